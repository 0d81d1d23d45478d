/*
 * Runs user statements on a second connection owned by a worker thread and hands the results back
 * to the window's thread. SqlWorker methods post queued calls to an Engine on that thread;
 * statement calls carry a ticket number. The Engine drives a ResultSet and writes what it learned
 * into a Shared record under one mutex, bumps its version and queues a single sync() on the
 * window's side. sync() copies that record only when its ticket is the current one, so answers for
 * a statement that was already replaced or closed are ignored. Jobs use the same connection and
 * report through their own fields, with an atomic stop flag and progress count.
 */
#include "dataset/sqlworker.h"

#include "dataset/database.h"
#include "dataset/engineerror.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>
#include <algorithm>
#include <mutex>
#include <sqlite3.h>

namespace {

// The first rows are read this long before the window hears of them.
constexpr int firstReadMs = 50;
// Rows are read on in slices this long; requests for cells are served between.
constexpr int sliceMs = 40;

// Shown in place of the engine's message when a statement fails because another writer kept the
// file locked past the busy timeout.
const QString busyText = QStringLiteral(
    "Veri dosyasına şu anda yazılamıyor: başka bir işlem ya da program dosyaya yazıyor ve "
    "beklenen süre içinde bitirmedi. SQL ifadesi çalıştırılmadı; hiçbir kayıt değiştirilmedi. "
    "Biraz bekleyip yeniden çalıştırın.");

} // namespace

// What the worker thread tells the window's side, under one lock.
struct SqlWorker::Shared {
    // Guards every plain field below except jobStepping, which has jobLock. wake is signalled
    // after each change so that a wait on the window's side checks its condition again.
    QMutex lock;
    QWaitCondition wake;
    // Set once by Engine::open; the constructor blocks until opened turns true and then reads
    // openError.
    bool opened = false;
    QString openError;

    // The run the fields below describe.
    quint64 ticket = 0;
    // Grows with every change of the fields below.
    quint64 version = 0;
    // These fields are copied into the window's members by sync().
    Phase phase = Phase::Idle;
    Outcome outcome = Outcome::Closed;
    QStringList columns;
    int rowCount = 0;
    int changed = 0;
    int restarts = 0;
    bool complete = false;
    bool stopped = false;
    bool writes = false;
    // The statement changed the file; the program's connection is told once.
    bool changedData = false;
    // The run, or a later read of its rows, failed; the result is closed.
    QString error;
    // Blocks read since the window's side last took them.
    std::map<int, Block> arrived;
    // True while a sync() is queued and has not yet run, so a burst of publishes posts one call;
    // sync() clears it under the lock.
    bool notifyQueued = false;

    // jobDone is set by the engine when the job returns and cleared by sync() when it emits
    // jobFinished.
    bool jobRunning = false;
    bool jobDone = false;
    qint64 jobResult = 0;
    QString jobError;
    // Atomics because the window's side sets jobStop and reads jobProgress without taking the lock
    // while the job runs.
    std::atomic<bool> jobStop = false;
    std::atomic<qint64> jobProgress = 0;
    // A job's statement is interrupted only while the job runs.
    std::mutex jobLock;
    // Set and cleared by Engine::job around the job call. stopJob() and the destructor read it
    // under jobLock before interrupting, so the interrupt is not sent once the engine has cleared
    // it.
    bool jobStepping = false;
    // Published by open() so the window's side can interrupt a job; null when opening failed.
    Connection *connection = nullptr;
};

// Lives on the worker thread and is the only user of its connection.
class SqlWorker::Engine : public QObject {
public:
    // m_source is used only by open(), to open another connection to the same file.
    Engine(const Database &source, std::shared_ptr<Shared> shared, SqlWorker *owner)
        : m_source(source), m_shared(std::move(shared)), m_owner(owner)
    {
    }

    ResultSet *set() const { return m_set.get(); }

    // Any EngineError while opening becomes openError. The result is written directly rather than
    // through publish(), since the constructor waits on wake for it and no sync() is needed.
    void open()
    {
        QString error;
        try {
            m_db = m_source.openAnother();
            m_db->connection().guardUserStatements();
            m_set = std::make_unique<ResultSet>(*m_db);
        } catch (const EngineError &e) {
            error = e.message();
        }
        QMutexLocker lock(&m_shared->lock);
        m_shared->opened = true;
        m_shared->openError = error;
        m_shared->connection = m_db ? &m_db->connection() : nullptr;
        m_shared->wake.wakeAll();
    }

    // The result set is released before the database it was made from.
    void shutdown()
    {
        m_set.reset();
        m_db.reset();
    }

    // The ticket is taken first so queued readOn and load calls of the previous statement return
    // at once; m_sentRows is reset so the first blocks of the new result are sent again.
    void run(quint64 ticket, const QString &sql)
    {
        m_ticket = ticket;
        m_sentRows = 0;
        Outcome outcome = Outcome::Closed;
        try {
            // An EngineError's code masked with 0xFF gives the primary SQLite code, so an extended
            // busy code such as 517 (517 & 0xFF = 5) also gets busyText.
            outcome = m_set->run(sql, firstReadMs);
        } catch (const EngineError &e) {
            // The file stayed locked by another writer longer than the
            // connection waits: the statement did not run at all.
            fail(ticket, (e.sqliteCode() & 0xFF) == SQLITE_BUSY ? busyText : e.message());
            return;
        }
        // Replaces the whole state for the new ticket, including blocks that the previous
        // statement left unread; fillState then adds phase, count and the first blocks.
        publish([&](Shared &s) {
            s.ticket = ticket;
            s.columns = m_set->columnNames();
            s.outcome = outcome;
            s.changed = m_set->changedCount();
            s.changedData = m_set->changedData();
            s.writes = m_set->changedData();
            s.arrived.clear();
            s.restarts = 0;
            fillState(s);
        });
        // Continues counting rows in later slices only when some are left.
        readOnLater(ticket);
    }

    // Each slice reads for sliceMs and then queues the next one through the worker's event loop,
    // so load requests queued meanwhile are served between slices.
    void readOn(quint64 ticket)
    {
        if (ticket != m_ticket)
            return;
        try {
            m_set->readOn(sliceMs);
        } catch (const EngineError &e) {
            fail(ticket, e.message());
            return;
        }
        publish([&](Shared &s) { fillState(s); });
        readOnLater(ticket);
    }

    // Ignored for an old ticket or when nothing is left to read. After requestStop the set reports
    // wasStopped, so readOnLater queues no more slices.
    void stopReading(quint64 ticket)
    {
        if (ticket != m_ticket || !m_set->isOpen() || m_set->isComplete() || m_set->wasStopped())
            return;
        m_set->requestStop();
        publish([&](Shared &s) { fillState(s); });
    }

    // Reads one block on request from value(); the restart count is published with it, because
    // reading a block no longer in memory may step the statement again from its first row.
    void load(quint64 ticket, int index)
    {
        if (ticket != m_ticket)
            return;
        Block rows;
        try {
            rows = m_set->blockRows(index);
        } catch (const EngineError &e) {
            fail(ticket, e.message());
            return;
        }
        publish([&](Shared &s) {
            s.arrived[index] = std::move(rows);
            s.restarts = m_set->restartCount();
        });
    }

    // Clears the shared state and its error too, unlike fail(), which leaves an error for sync()
    // to report.
    void close(quint64 ticket)
    {
        m_ticket = ticket;
        m_set->close();
        publish([&](Shared &s) {
            s.ticket = ticket;
            s.phase = Phase::Idle;
            s.outcome = Outcome::Closed;
            s.columns.clear();
            s.rowCount = s.changed = s.restarts = 0;
            s.complete = s.stopped = s.changedData = s.writes = false;
            s.error.clear();
            s.arrived.clear();
        });
    }

    // The connection holds the job's stop flag only while the job runs, and jobStepping brackets
    // the call, so a stop from the window's side can interrupt a statement the job steps.
    void job(const Job &job)
    {
        qint64 result = 0;
        QString error;
        m_db->connection().setStopFlag(&m_shared->jobStop);
        {
            std::lock_guard<std::mutex> lock(m_shared->jobLock);
            m_shared->jobStepping = true;
        }
        try {
            JobControl control{m_shared->jobStop, m_shared->jobProgress};
            result = job(*m_db, control);
        } catch (const EngineError &e) {
            // A statement interrupted by the stop ends the job as stopped.
            if (m_shared->jobStop)
                result = -1;
            else
                error = e.message();
        }
        {
            std::lock_guard<std::mutex> lock(m_shared->jobLock);
            m_shared->jobStepping = false;
        }
        m_db->connection().setStopFlag(nullptr);
        // The job's end is published even when it threw; -1 means the job was stopped.
        publish([&](Shared &s) {
            s.jobRunning = false;
            s.jobDone = true;
            s.jobResult = result;
            s.jobError = error;
        });
    }

private:
    // Queued on this object, so the call runs later on the worker thread, after events already
    // waiting there.
    void readOnLater(quint64 ticket)
    {
        if (m_set->isOpen() && !m_set->isComplete() && !m_set->wasStopped())
            QMetaObject::invokeMethod(
                this, [this, ticket] { readOn(ticket); }, Qt::QueuedConnection);
    }

    // Phase, count and the first blocks as the result set stands.
    void fillState(Shared &s)
    {
        // A set that is not open (a change, or no rows) is Done at once; otherwise it stays
        // Reading until every row is counted or the reading is stopped.
        s.rowCount = m_set->rowCount();
        s.complete = m_set->isComplete();
        s.stopped = m_set->wasStopped();
        if (!m_set->isOpen())
            s.phase = Phase::Done;
        else
            s.phase = s.complete || s.stopped ? Phase::Done : Phase::Reading;
        // Only the first pinnedBlocks blocks are pushed without being asked for. With a block size
        // of 100, after 150 rows are counted block 0 is sent full and block 1 with 50 rows, so
        // m_sentRows is 150; on the next slice, index 150 / 100 = 1 is read and sent again with
        // its new rows.
        const int firstRows = std::min(s.rowCount, RowBlocks::pinnedBlocks * ResultSet::blockSize);
        while (m_sentRows < firstRows) {
            const int index = m_sentRows / ResultSet::blockSize;
            Block rows = m_set->blockRows(index);
            // An empty block ends the loop, so it cannot spin when the set gives no rows for the
            // index.
            if (rows.empty())
                break;
            m_sentRows = index * ResultSet::blockSize + int(rows.size());
            s.arrived[index] = std::move(rows);
        }
    }

    // The result set is closed and the shared state emptied; sync() sees the error, drops the
    // window's copy and emits failed().
    void fail(quint64 ticket, const QString &message)
    {
        m_set->close();
        publish([&](Shared &s) {
            s.ticket = ticket;
            s.phase = Phase::Idle;
            s.outcome = Outcome::Closed;
            s.columns.clear();
            s.rowCount = s.changed = 0;
            s.complete = s.stopped = s.writes = false;
            s.arrived.clear();
            s.error = message;
        });
    }

    // The version grows with each change, so sync() can tell new state from state it has already
    // copied.
    template <typename Change> void publish(Change change)
    {
        QMutexLocker lock(&m_shared->lock);
        change(*m_shared);
        ++m_shared->version;
        m_shared->wake.wakeAll();
        if (!m_shared->notifyQueued) {
            m_shared->notifyQueued = true;
            QMetaObject::invokeMethod(
                m_owner, [owner = m_owner] { owner->sync(); }, Qt::QueuedConnection);
        }
    }

    const Database &m_source;
    std::shared_ptr<Shared> m_shared;
    SqlWorker *m_owner;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<ResultSet> m_set;
    // Ticket of the statement the engine serves now; readOn, stopReading and load return at once
    // for any other one.
    quint64 m_ticket = 0;
    // Rows of the first blocks already sent to the window.
    int m_sentRows = 0;
};

// The constructor blocks until open() has run on the new thread. When opening failed, the engine
// is shut down on its own thread and the thread is joined before both are deleted and the error is
// thrown.
SqlWorker::SqlWorker(Database &db, QObject *parent)
    : QObject(parent), m_db(db), m_shared(std::make_shared<Shared>())
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("SqlWorker"));
    m_engine = new Engine(db, m_shared, this);
    m_engine->moveToThread(m_thread);
    m_thread->start();
    QMetaObject::invokeMethod(
        m_engine, [engine = m_engine] { engine->open(); }, Qt::QueuedConnection);
    QString error;
    {
        QMutexLocker lock(&m_shared->lock);
        while (!m_shared->opened)
            m_shared->wake.wait(&m_shared->lock);
        error = m_shared->openError;
    }
    if (!error.isEmpty()) {
        QMetaObject::invokeMethod(
            m_engine, [engine = m_engine] { engine->shutdown(); }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        delete m_engine;
        delete m_thread;
        throw EngineError(error);
    }
}

// The result set and any job statement are interrupted first, so the blocking shutdown call, which
// waits behind whatever the worker is doing, is not held up by a long step.
SqlWorker::~SqlWorker()
{
    if (ResultSet *set = m_engine->set())
        set->interrupt();
    m_shared->jobStop = true;
    {
        std::lock_guard<std::mutex> lock(m_shared->jobLock);
        if (m_shared->jobStepping)
            m_shared->connection->interrupt();
    }
    // The connection is closed on the thread that made it.
    QMetaObject::invokeMethod(
        m_engine, [engine = m_engine] { engine->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_engine;
    delete m_thread;
}

// A statement whose rows are still being counted is interrupted. The new ticket makes the engine
// and sync() ignore anything still queued for the old one.
void SqlWorker::run(const QString &sql)
{
    if (m_phase == Phase::Running || m_runningJob)
        return;
    // Rows still being counted give way to the new statement.
    if (m_phase == Phase::Reading)
        if (ResultSet *set = m_engine->set())
            set->interrupt();
    ++m_ticket;
    forgetResult(Phase::Running);
    m_sql = sql;
    m_restarts = 0;
    m_writes = false;
    QMetaObject::invokeMethod(
        m_engine, [engine = m_engine, ticket = m_ticket, sql] { engine->run(ticket, sql); },
        Qt::QueuedConnection);
}

// Leaves the ticket, the SQL text, the restart count and writes to the caller.
void SqlWorker::forgetResult(Phase phase)
{
    m_phase = phase;
    m_outcome = Outcome::Closed;
    m_columns.clear();
    m_rowCount = m_changed = 0;
    m_complete = m_stopped = false;
    m_blocks.clear();
    m_requested.clear();
}

// Waits while the shared state still belongs to an older ticket or still says Running. sync() then
// copies it, so an answer that arrived in time is shown before this returns; on timeout m_phase
// stays Running and the result is false.
bool SqlWorker::waitForAnswer(int ms)
{
    QDeadlineTimer deadline(ms);
    {
        QMutexLocker lock(&m_shared->lock);
        while (m_phase == Phase::Running &&
               (m_shared->ticket != m_ticket || m_shared->phase == Phase::Running) &&
               !deadline.hasExpired())
            m_shared->wake.wait(&m_shared->lock, deadline);
    }
    sync();
    return m_phase != Phase::Running;
}

// Each wake or timeout rechecks both conditions. The statement counts as answered when this side
// is Idle, or when the shared state of the current ticket is neither Running nor Reading; the job,
// when there is one, must have set jobDone.
bool SqlWorker::waitUntilIdle(int ms)
{
    QDeadlineTimer deadline(ms);
    for (;;) {
        {
            QMutexLocker lock(&m_shared->lock);
            const bool answered = m_phase == Phase::Idle || (m_shared->ticket == m_ticket &&
                                                             m_shared->phase != Phase::Running &&
                                                             m_shared->phase != Phase::Reading);
            const bool jobEnded = !m_runningJob || m_shared->jobDone;
            if ((answered && jobEnded) || deadline.hasExpired())
                break;
            m_shared->wake.wait(&m_shared->lock, deadline);
        }
    }
    sync();
    return !isBusy();
}

// The interrupt is sent from this thread because the engine may be inside a step; the queued
// stopReading marks the set stopped when rows are being counted between slices.
void SqlWorker::requestStop()
{
    if (m_phase != Phase::Running && m_phase != Phase::Reading)
        return;
    if (ResultSet *set = m_engine->set())
        set->interrupt();
    QMetaObject::invokeMethod(
        m_engine, [engine = m_engine, ticket = m_ticket] { engine->stopReading(ticket); },
        Qt::QueuedConnection);
}

// jobStop is set before the check, so a job that has not reached a statement yet still sees the
// stop.
void SqlWorker::stopJob()
{
    if (!m_runningJob)
        return;
    m_shared->jobStop = true;
    std::lock_guard<std::mutex> lock(m_shared->jobLock);
    if (m_shared->jobStepping)
        m_shared->connection->interrupt();
}

// Nothing is done when there is no result and nothing runs; otherwise the ticket grows so late
// answers of the dropped statement are ignored.
void SqlWorker::close()
{
    if (m_phase == Phase::Idle && m_outcome == Outcome::Closed)
        return;
    if (ResultSet *set = m_engine->set())
        set->interrupt();
    ++m_ticket;
    forgetResult(Phase::Idle);
    m_sql.clear();
    m_restarts = 0;
    m_writes = false;
    QMetaObject::invokeMethod(
        m_engine, [engine = m_engine, ticket = m_ticket] { engine->close(ticket); },
        Qt::QueuedConnection);
}

// A job may start while rows are being counted: it runs on the engine thread between two slices,
// so counting pauses until it returns.
void SqlWorker::runJob(Job job)
{
    if (m_runningJob || m_phase == Phase::Running)
        return;
    m_runningJob = true;
    {
        QMutexLocker lock(&m_shared->lock);
        m_shared->jobRunning = true;
        m_shared->jobDone = false;
    }
    m_shared->jobStop = false;
    m_shared->jobProgress = 0;
    QMetaObject::invokeMethod(
        m_engine, [engine = m_engine, job = std::move(job)] { engine->job(job); },
        Qt::QueuedConnection);
}

// An atomic read, so it takes no lock.
qint64 SqlWorker::jobProgress() const
{
    return m_shared->jobProgress;
}

void SqlWorker::setCacheLimit(int blocks)
{
    m_blocks.setLimit(blocks);
}

// Rows outside the count, columns out of range, or a result without rows give a null value.
QVariant SqlWorker::value(int row, int column)
{
    if (m_outcome != Outcome::Rows || row < 0 || row >= m_rowCount || column < 0 ||
        column >= m_columns.size())
        return QVariant();
    // A missing block is requested and shows as null until cellsArrived() names its rows.
    const int index = row / ResultSet::blockSize;
    const Block *rows = m_blocks.find(index);
    if (!rows) {
        request(index);
        return QVariant();
    }
    // With a block size of 100, row 250 lies in block 2 at position 50.
    const size_t i = size_t(row % ResultSet::blockSize);
    // A block read while rows were still being counted may end short of them.
    if (i >= rows->size()) {
        // The pinned first blocks are replaced by fillState as counting goes on; a later block is
        // dropped and read again.
        if (index >= RowBlocks::pinnedBlocks) {
            m_blocks.drop(index);
            request(index);
        }
        return QVariant();
    }
    return (*rows)[i].value(column);
}

// The first blocks are not requested while rows are counted, since fillState sends them;
// m_requested keeps a block from being requested twice.
void SqlWorker::request(int index)
{
    // The first blocks come as they are read.
    if (index < RowBlocks::pinnedBlocks && !m_complete && !m_stopped)
        return;
    if (!m_requested.insert(index).second)
        return;
    QMetaObject::invokeMethod(
        m_engine, [engine = m_engine, ticket = m_ticket, index] { engine->load(ticket, index); },
        Qt::QueuedConnection);
}

// Copies what the worker published under the lock and emits signals only after releasing it,
// because slots may call back into this object. changedData, the error and the arrived blocks are
// taken and cleared so each is handled once; a result closed on this side copies no phase.
void SqlWorker::sync()
{
    bool changedData = false;
    bool jobEnded = false;
    qint64 jobResult = 0;
    QString jobError;
    QString error;
    bool stateChanged = false;
    std::map<int, Block> arrived;
    {
        QMutexLocker lock(&m_shared->lock);
        m_shared->notifyQueued = false;
        if (m_runningJob && m_shared->jobDone) {
            m_shared->jobDone = false;
            jobEnded = true;
            jobResult = m_shared->jobResult;
            jobError = m_shared->jobError;
        }
        if (m_shared->ticket == m_ticket && m_shared->version != m_seenVersion) {
            m_seenVersion = m_shared->version;
            changedData = m_shared->changedData;
            m_shared->changedData = false;
            error = m_shared->error;
            m_shared->error.clear();
            arrived.swap(m_shared->arrived);
            if (m_phase != Phase::Idle) {
                stateChanged = m_phase != m_shared->phase || m_rowCount != m_shared->rowCount ||
                               m_stopped != m_shared->stopped || m_complete != m_shared->complete;
                m_phase = m_shared->phase;
                m_outcome = m_shared->outcome;
                m_columns = m_shared->columns;
                m_rowCount = m_shared->rowCount;
                m_changed = m_shared->changed;
                m_restarts = m_shared->restarts;
                m_complete = m_shared->complete;
                m_stopped = m_shared->stopped;
                m_writes = m_shared->writes;
            }
        }
    }
    // Cursors of the program read their rows again after a change.
    if (changedData)
        m_db.noteOutsideChange();
    if (!error.isEmpty()) {
        forgetResult(Phase::Idle);
        emit failed(error);
    } else {
        const quint64 ticket = m_ticket;
        if (stateChanged)
            emit updated();
        for (auto &[index, rows] : arrived) {
            // What the window did on hearing of it (a message box, a new
            // statement run meanwhile) may have replaced the result.
            if (m_ticket != ticket || m_outcome != Outcome::Rows)
                break;
            m_requested.erase(index);
            const int first = index * ResultSet::blockSize;
            // A block with no rows gives last below first and no signal; the end is clamped to the
            // row count. Block 2 with 30 rows of size 100 covers rows 200 to 229.
            const int last = first + int(rows.size()) - 1;
            m_blocks.keep(index, std::move(rows));
            if (last >= first)
                emit cellsArrived(first, std::min(last, m_rowCount - 1));
        }
    }
    // Reported after the statement's news, whatever the statement's state.
    if (jobEnded) {
        m_runningJob = false;
        emit jobFinished(jobResult, jobError);
    }
}
