#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "dataset/resultset.h"

class Database;
class QThread;

// Statements typed by the user, run on a connection of their own on a thread
// of their own. The program's connection is never used while such a statement
// runs, however long it runs, and the window that shows the rows keeps
// answering without running events from inside the engine.
//
// One statement at a time: run() starts it and the worker answers through
// updated(): rows to show (the first ones at once, then counted on until the
// last or until stopped), the records a change changed, a stop, or failed()
// with the engine's Turkish message. Cells are read on the worker too: value()
// gives what is in memory here and asks for the rest, and cellsArrived() tells
// when it came. requestStop() interrupts the statement (the interrupt of
// the worker's connection); a stopped change changes nothing.
//
// A change waits for the file's write lock as long as the connection's busy
// timeout, then fails with a message saying the file is in use. After a
// change the program's own connection is told (Database::noteOutsideChange),
// so every cursor reads its rows again.
class SqlWorker : public QObject {
    Q_OBJECT
public:
    using Outcome = ResultSet::Outcome;
    using Block = ResultSet::Block;
    enum class Phase {
        Idle,    // nothing run, or closed
        Running, // run and not answered yet
        Reading, // rows shown, more are being counted
        Done     // rows all read or stopped, a change executed or stopped
    };

    // Opens a second connection to the file of `db` on a new thread. Throws
    // EngineError when it cannot be opened.
    explicit SqlWorker(Database &db, QObject *parent = nullptr);
    // Stops what runs and waits for the thread to end.
    ~SqlWorker() override;

    // Starts the statement. Ignored while one runs or rows are being read.
    void run(const QString &sql);
    // Waits at most `ms` for the statement to give its first answer (shown at
    // once through updated()); true when it has. A statement that finishes at
    // once so shows as though it had run here.
    bool waitForAnswer(int ms);
    // Waits at most `ms` until nothing runs: the answer given, rows all read
    // or stopped, a job finished.
    bool waitUntilIdle(int ms);
    // Stops the running statement or the reading of rows.
    void requestStop();
    // Drops the result; what runs is stopped.
    void close();

    // As the worker last told; the same throughout one event handler.
    Phase phase() const { return m_phase; }
    Outcome outcome() const { return m_outcome; }
    bool isBusy() const
    {
        return m_phase == Phase::Running || m_phase == Phase::Reading || m_runningJob;
    }
    bool isOpen() const { return m_outcome == Outcome::Rows; }
    bool isComplete() const { return m_complete; }
    bool wasStopped() const { return m_stopped; }
    int rowCount() const { return m_rowCount; }
    int columnCount() const { return int(m_columns.size()); }
    const QStringList &columnNames() const { return m_columns; }
    int changedCount() const { return m_changed; }
    // The statement last run changes the file (rows it gave included), so it
    // must not run a second time.
    bool writes() const { return m_writes; }
    const QString &statement() const { return m_sql; }
    // Times the worker stepped the statement again from its first row to read
    // rows no longer in memory.
    int restartCount() const { return m_restarts; }
    // Null outside the rows read and while a row's block is being read.
    QVariant value(int row, int column);

    // A job on the worker's connection, such as writing the rows of a
    // statement to a file. It runs on the worker thread: `stop` turns true on
    // requestStop() (a statement it steps is interrupted then) and `progress`
    // holds a count the window may show. It returns what it made; an
    // EngineError it throws is reported by jobFinished().
    struct JobControl {
        const std::atomic<bool> &stop;
        std::atomic<qint64> &progress;
    };
    using Job = std::function<qint64(Database &db, JobControl &control)>;
    // Starts the job. Ignored while a job or a statement runs; rows still
    // being counted wait until it ends.
    void runJob(Job job);
    // Stops the job: a statement it steps is interrupted.
    void stopJob();
    bool isRunningJob() const { return m_runningJob; }
    // The job's count so far; safe to read at any time.
    qint64 jobProgress() const;

    // Blocks kept here besides the first ones, at least two.
    void setCacheLimit(int blocks);

signals:
    // The phase, the count or the outcome changed.
    void updated();
    // The statement or a later read of its rows failed; the result is closed.
    void failed(const QString &message);
    // Rows first to last (inclusive) can now be read.
    void cellsArrived(int first, int last);
    // The job ended with what it returned; `error` holds the message of the
    // EngineError it threw, or is empty.
    void jobFinished(qint64 result, const QString &error);

private:
    class Engine;
    struct Shared;

    void sync();
    void request(int block);
    // No result any more: the window's copy of the last one is let go.
    void forgetResult(Phase phase);

    Database &m_db;
    QThread *m_thread = nullptr;
    Engine *m_engine = nullptr;
    std::shared_ptr<Shared> m_shared;

    // What this side shows, copied from the shared state by sync().
    quint64 m_ticket = 0;
    quint64 m_seenVersion = 0;
    Phase m_phase = Phase::Idle;
    Outcome m_outcome = Outcome::Closed;
    QString m_sql;
    QStringList m_columns;
    int m_rowCount = 0;
    int m_changed = 0;
    int m_restarts = 0;
    bool m_complete = false;
    bool m_stopped = false;
    bool m_writes = false;
    bool m_runningJob = false;
    RowBlocks m_blocks;
    std::set<int> m_requested;
};
