#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <memory>
#include <mutex>

#include "dataset/rowblocks.h"

class Database;
class Statement;

// The rows of one statement typed by the user, read as a view needs them.
//
// A statement that gives rows is read for a moment when it runs, so the first
// rows show at once; readOn() reads further a slice at a time, and rowCount()
// follows what has been read until isComplete() says it is the full count.
// Only the first rows are kept as they are read; the others are counted, and
// read by a second pass over the statement when they are looked at, stepped on
// from block to block, or from its first row again when the view goes back. A
// statement that gives rows but also writes (INSERT ... RETURNING) is read in
// full at once, so it never runs twice. A statement that gives no rows
// (UPDATE, DELETE, CREATE ...) is executed and the number of records it
// changed is kept.
//
// A result set belongs to the thread that runs its statements, and its
// connection should be one of its own (SqlWorker gives it one on a thread of
// its own), so nothing else uses the connection while a statement runs long.
// interrupt() may be called from any thread and stops the statement under way
// (the connection's interrupt); requestStop() does the same from the set's own thread
// and also ends a reading that stands between two slices. A stopped statement
// that changes data changes nothing; one that gives rows keeps the rows read
// so far.
//
// Reading holds a read of the database until the last row is read or reading
// stops; release() (and close(), run()) end the read of the second pass, so
// nothing stays open once the window that shows the rows is done with them.
// Every failure throws EngineError with a Turkish message and leaves the set
// closed.
class ResultSet {
public:
    enum class Outcome { Closed, Rows, Executed, Stopped };

    explicit ResultSet(Database &db);
    ~ResultSet();
    ResultSet(const ResultSet &) = delete;
    ResultSet &operator=(const ResultSet &) = delete;

    // Runs the text, line breaks included, as exactly one statement. A text
    // with several statements, no statement or parameters is refused before
    // anything runs. Rows are read for about `firstReadMs`.
    Outcome run(const QString &sql, int firstReadMs = 100);
    // Reads on for about `budgetMs`; false once no more rows will come (all
    // read, or reading was stopped).
    bool readOn(int budgetMs);
    // Stops the statement: one that is running is interrupted, and no more
    // rows are read. The rows read so far stay readable.
    void requestStop();
    // Asks, from any thread, for the statement under way to stop: a running
    // step ends at once, and the next slice of reading ends as stopped.
    void interrupt();
    void close();
    // Ends the read the second pass holds; kept rows stay readable.
    void release();

    Outcome outcome() const { return m_outcome; }
    bool isOpen() const { return m_outcome == Outcome::Rows; }
    // True while a statement is being stepped.
    bool isRunning() const { return m_running; }
    // Every row has been read: rowCount() is the number of rows the statement gives.
    bool isComplete() const { return m_complete; }
    // Reading ended on requestStop() before the last row.
    bool wasStopped() const { return m_stopped; }
    // Rows read so far.
    int rowCount() const { return m_rowCount; }
    int columnCount() const { return int(m_columns.size()); }
    const QStringList &columnNames() const { return m_columns; }
    // Null (an invalid QVariant) outside the rows read, and for a row not in
    // memory while a statement is running. May throw when a block has to be
    // read again and the engine fails.
    QVariant value(int row, int column);
    // Records changed by the last executed statement.
    int changedCount() const { return m_changed; }
    // True when the last statement changed the file (rows, tables or indexes).
    bool changedData() const { return m_changedData; }

    static constexpr int blockSize = 128;
    using Block = RowBlocks::Block;
    // The rows of one block (rows index * blockSize on), read again when they
    // are no longer in memory; empty outside the rows read. May throw.
    Block blockRows(int index);
    // Blocks kept in memory besides the first ones, at least two.
    void setCacheLimit(int blocks);
    // How often the second pass was stepped from its first row.
    int restartCount() const { return m_restarts; }

    // Text of the message shown when the user stopped a statement that
    // changes data.
    static QString stoppedChangeText();

private:
    class Running;
    friend class Running;

    void execute(const QString &sql, bool readOnly);
    void readAll();
    bool readRows(int budgetMs);
    bool stopWasRequested();
    const Block &block(int index);
    void loadBlock(int index);
    QVariantList rowOf(const Statement &stmt) const;
    void refuseOpenTransaction(bool wasAutocommit);

    Database &m_db;
    QString m_sql;
    // The first pass: reads on, counting, until the last row.
    std::unique_ptr<Statement> m_stmt;
    // The second pass: reads again the blocks that went out of memory.
    std::unique_ptr<Statement> m_again;
    Outcome m_outcome = Outcome::Closed;
    QStringList m_columns;
    int m_rowCount = 0;
    int m_changed = 0;
    // Index of the row the second pass gives next.
    int m_position = 0;
    bool m_readOnce = false;
    bool m_complete = false;
    bool m_stopped = false;
    bool m_changedData = false;
    // Written by interrupt() from another thread; m_runLock keeps the
    // interruption to the statement it was meant for.
    std::atomic<bool> m_stopRequested = false;
    std::atomic<bool> m_running = false;
    std::mutex m_runLock;
    Block m_filling;
    int m_restarts = 0;
    RowBlocks m_blocks;
};
