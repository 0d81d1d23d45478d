#include "dataset/resultset.h"

#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "dataset/statement.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <climits>

namespace {

const QString parametersText = QStringLiteral(
    "SQL ifadesinde parametre (:AD ya da ?) var; burada parametreye değer verilemez. Değerleri "
    "ifadenin içine doğrudan yazın, metinleri tek tırnak içinde ('9-A' gibi).");
const QString transactionText = QStringLiteral(
    "BEGIN, COMMIT, ROLLBACK, SAVEPOINT ve RELEASE ifadeleri burada kullanılamaz: her ifade "
    "çalıştırıldığı anda kendi başına kaydedilir. İfadeyi bunlar olmadan çalıştırın.");
const QString stoppedText =
    QStringLiteral("İşlem durduruldu.\r\n\r\nSQL ifadesi bitmeden durduruldu; veri tabanında "
                   "hiçbir değişiklik yapılmadı.");
const QString busyText = QStringLiteral(
    "Çalışmakta olan bir SQL ifadesi var. Yeni bir ifade için önce onu durdurun (Esc).");

// First word of the statement, comments and blanks before it skipped.
QString firstKeyword(const QString &sql)
{
    static const QRegularExpression lead(
        QStringLiteral(R"(^(?:\s+|--[^\n]*(?:\n|$)|/\*.*?(?:\*/|$))*([A-Za-z]+))"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = lead.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

bool isTransactionControl(const QString &sql)
{
    static const QStringList words{QStringLiteral("BEGIN"),     QStringLiteral("COMMIT"),
                                   QStringLiteral("END"),       QStringLiteral("ROLLBACK"),
                                   QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE")};
    return words.contains(firstKeyword(sql));
}

} // namespace

// Marks a statement as running for as long as it lives: an interruption asked
// for meanwhile reaches it, and rows not in memory are not read meanwhile. The
// connection only looks at the stop flag; it never runs anything else then.
class ResultSet::Running {
public:
    explicit Running(ResultSet &set) : m_set(set)
    {
        m_set.m_db.connection().setStopFlag(&m_set.m_stopRequested);
        std::lock_guard<std::mutex> lock(m_set.m_runLock);
        m_set.m_running = true;
    }
    ~Running()
    {
        {
            std::lock_guard<std::mutex> lock(m_set.m_runLock);
            m_set.m_running = false;
        }
        m_set.m_db.connection().setStopFlag(nullptr);
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    ResultSet &m_set;
};

ResultSet::ResultSet(Database &db) : m_db(db) {}

ResultSet::~ResultSet() = default;

QString ResultSet::stoppedChangeText()
{
    return stoppedText;
}

void ResultSet::setCacheLimit(int blocks)
{
    m_blocks.setLimit(blocks);
}

ResultSet::Outcome ResultSet::run(const QString &sql, int firstReadMs)
{
    if (m_running)
        throw EngineError(busyText);
    close();
    auto stmt = std::make_unique<Statement>(m_db, sql, Statement::UserText{});
    if (stmt->parameterCount() > 0)
        throw EngineError(parametersText);
    if (stmt->isReadOnly() && isTransactionControl(sql))
        throw EngineError(transactionText);

    if (stmt->columnCount() == 0) {
        const bool readOnly = stmt->isReadOnly();
        stmt.reset();
        execute(sql, readOnly);
        return m_outcome;
    }

    QStringList columns;
    for (int c = 0; c < stmt->columnCount(); ++c)
        columns << stmt->columnName(c);
    m_sql = sql;
    m_stmt = std::move(stmt);
    m_columns = columns;
    m_outcome = Outcome::Rows;
    try {
        if (m_stmt->isReadOnly())
            readRows(firstReadMs);
        else
            readAll();
    } catch (...) {
        close();
        throw;
    }
    return m_outcome;
}

bool ResultSet::stopWasRequested()
{
    return m_stopRequested.exchange(false);
}

void ResultSet::interrupt()
{
    std::lock_guard<std::mutex> lock(m_runLock);
    m_stopRequested = true;
    // Only a statement under way is interrupted: the connection would hold an
    // interruption asked for between two statements until none runs.
    if (m_running)
        m_db.connection().interrupt();
}

void ResultSet::requestStop()
{
    if (m_running) {
        // The step under way ends with SQLITE_INTERRUPT; the code that runs
        // it sees the request and ends as stopped.
        interrupt();
        return;
    }
    m_stopRequested = false;
    if (m_outcome != Outcome::Rows || m_complete || m_stopped)
        return;
    m_stopped = true;
    if (!m_filling.empty())
        m_blocks.keep(m_rowCount / blockSize, std::move(m_filling));
    m_filling.clear();
    m_stmt.reset();
}

void ResultSet::execute(const QString &sql, bool readOnly)
{
    Connection &c = m_db.connection();
    const bool wasAutocommit = c.isAutocommit();
    const quint64 before = c.totalChanges();
    try {
        // Run through the engine's script runner, which also counts schema
        // changes (CREATE, DROP, ALTER), so every cursor rereads its rows.
        Running running(*this);
        m_db.execScript(sql, true);
    } catch (const EngineError &) {
        if (!stopWasRequested())
            throw;
        // An interrupted statement is rolled back as a whole.
        m_changed = 0;
        m_outcome = Outcome::Stopped;
        return;
    }
    stopWasRequested();
    m_changed = int(c.totalChanges() - before);
    refuseOpenTransaction(wasAutocommit);
    m_changedData = !readOnly;
    if (!readOnly)
        m_db.notifyChanged();
    m_outcome = Outcome::Executed;
}

void ResultSet::readAll()
{
    const bool wasAutocommit = m_db.connection().isAutocommit();
    Block rows;
    try {
        Running running(*this);
        while (m_stmt->step()) {
            rows.push_back(rowOf(*m_stmt));
            if (rows.size() == size_t(blockSize)) {
                m_blocks.hold(m_rowCount / blockSize, std::move(rows));
                rows = Block();
            }
            m_rowCount = int(std::min<qint64>(qint64(m_rowCount) + 1, INT_MAX));
        }
    } catch (const EngineError &) {
        if (!stopWasRequested())
            throw;
        // The statement's changes went with it; so do the rows it gave.
        close();
        m_outcome = Outcome::Stopped;
        return;
    }
    stopWasRequested();
    if (!rows.empty())
        m_blocks.hold(m_rowCount / blockSize, std::move(rows));
    m_stmt.reset();
    m_readOnce = true;
    m_complete = true;
    refuseOpenTransaction(wasAutocommit);
    m_changedData = true;
    m_db.notifyChanged();
}

bool ResultSet::readOn(int budgetMs)
{
    if (m_running)
        return true;
    if (m_outcome != Outcome::Rows || m_complete || m_stopped)
        return false;
    try {
        return readRows(budgetMs);
    } catch (...) {
        close();
        throw;
    }
}

bool ResultSet::readRows(int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    try {
        Running running(*this);
        while (!m_stopRequested) {
            if (!m_stmt->step()) {
                m_complete = true;
                break;
            }
            // Only the first rows are kept; the others are counted, which is
            // quicker, and read again when they are looked at.
            const bool kept = m_rowCount < RowBlocks::pinnedBlocks * blockSize;
            if (kept)
                m_filling.push_back(rowOf(*m_stmt));
            ++m_rowCount;
            if (kept && m_filling.size() == size_t(blockSize)) {
                m_blocks.keep(m_rowCount / blockSize - 1, std::move(m_filling));
                m_filling.clear();
            }
            // More rows than a view can count are not read.
            if (m_rowCount == INT_MAX) {
                m_complete = true;
                break;
            }
            if (clock.elapsed() >= budgetMs)
                break;
        }
    } catch (const EngineError &) {
        if (!m_stopRequested)
            throw;
    }
    if (stopWasRequested()) {
        // A stop that came as the last row was read ends nothing.
        m_stopped = !m_complete;
        // The interruption holds on the connection while any statement of
        // it is under way; the second pass starts again when needed.
        release();
    }
    if (m_complete || m_stopped) {
        if (!m_filling.empty())
            m_blocks.keep(m_rowCount / blockSize, std::move(m_filling));
        m_filling.clear();
        m_stmt.reset();
        return false;
    }
    return true;
}

void ResultSet::close()
{
    if (m_running) {
        requestStop();
        return;
    }
    m_stmt.reset();
    m_again.reset();
    m_sql.clear();
    m_outcome = Outcome::Closed;
    m_columns.clear();
    m_rowCount = 0;
    m_position = 0;
    m_readOnce = false;
    m_complete = false;
    m_stopped = false;
    m_changedData = false;
    m_stopRequested = false;
    m_filling.clear();
    m_blocks.clear();
}

void ResultSet::release()
{
    if (m_again)
        m_again->reset();
    m_position = 0;
}

QVariant ResultSet::value(int row, int column)
{
    if (m_outcome != Outcome::Rows || row < 0 || row >= m_rowCount || column < 0 ||
        column >= m_columns.size())
        return QVariant();
    const int index = row / blockSize;
    if (!m_filling.empty() && index == m_rowCount / blockSize)
        return m_filling[size_t(row % blockSize)].value(column);
    const Block &rows = block(index);
    const size_t i = size_t(row % blockSize);
    // A result that came out shorter on a second pass has no such row any more.
    return i < rows.size() ? rows[i].value(column) : QVariant();
}

ResultSet::Block ResultSet::blockRows(int index)
{
    if (m_outcome != Outcome::Rows || index < 0 || index * qint64(blockSize) >= m_rowCount)
        return Block();
    if (!m_filling.empty() && index == m_rowCount / blockSize)
        return m_filling;
    return block(index);
}

const ResultSet::Block &ResultSet::block(int index)
{
    static const Block none;
    // A result read in full holds every block and lets none go.
    if (const Block *rows = m_blocks.find(index, !m_readOnce))
        return *rows;
    // A result read in full has every row; there is nothing to step again.
    // While a statement runs the connection must not be used.
    if (m_readOnce || m_running)
        return none;
    loadBlock(index);
    const Block *rows = m_blocks.find(index, false);
    return rows ? *rows : none;
}

void ResultSet::loadBlock(int index)
{
    const int start = index * blockSize;
    Block rows;
    try {
        if (!m_again)
            m_again = std::make_unique<Statement>(m_db, m_sql, Statement::UserText{});
        if (m_position > start)
            release();
        if (m_position == 0)
            ++m_restarts;
        bool more = true;
        while (m_position < start && (more = m_again->step()))
            ++m_position;
        while (more && rows.size() < size_t(blockSize) && (more = m_again->step())) {
            rows.push_back(rowOf(*m_again));
            ++m_position;
        }
        if (!more || m_position >= m_rowCount)
            release();
    } catch (...) {
        m_position = 0;
        throw;
    }
    m_blocks.keep(index, std::move(rows));
}

QVariantList ResultSet::rowOf(const Statement &stmt) const
{
    QVariantList row;
    row.reserve(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        row << stmt.value(c);
    return row;
}

void ResultSet::refuseOpenTransaction(bool wasAutocommit)
{
    // A transaction left open would hold every later save of the program
    // uncommitted; it is rolled back at once.
    if (!wasAutocommit || m_db.connection().isAutocommit())
        return;
    m_db.execScript(QStringLiteral("ROLLBACK"));
    throw EngineError(transactionText);
}
