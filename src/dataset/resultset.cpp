#include "dataset/resultset.h"

#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "dataset/statement.h"

#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <sqlite3.h>

namespace {

// Blocks read while counting, so the first screen of a result needs no second pass.
constexpr int blocksReadWhileCounting = 2;

const QString parametersText = QStringLiteral(
    "SQL ifadesinde parametre (:AD ya da ?) var; burada parametreye değer verilemez. Değerleri "
    "ifadenin içine doğrudan yazın, metinleri tek tırnak içinde ('9-A' gibi).");
const QString transactionText = QStringLiteral(
    "BEGIN, COMMIT, ROLLBACK, SAVEPOINT ve RELEASE ifadeleri burada kullanılamaz: her ifade "
    "çalıştırıldığı anda kendi başına kaydedilir. İfadeyi bunlar olmadan çalıştırın.");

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

ResultSet::ResultSet(Database &db) : m_db(db) {}

ResultSet::~ResultSet() = default;

void ResultSet::setCacheLimit(int blocks)
{
    m_cacheLimit = std::max(2, blocks);
}

ResultSet::Outcome ResultSet::run(const QString &sql)
{
    close();
    auto stmt = std::make_unique<Statement>(m_db.handle(), sql);
    if (stmt->parameterCount() > 0)
        throw EngineError(parametersText);
    if (stmt->isReadOnly() && isTransactionControl(sql))
        throw EngineError(transactionText);

    if (stmt->columnCount() == 0) {
        const bool readOnly = stmt->isReadOnly();
        stmt.reset();
        execute(sql, readOnly);
        m_outcome = Outcome::Executed;
        return m_outcome;
    }

    QStringList columns;
    for (int c = 0; c < stmt->columnCount(); ++c)
        columns << stmt->columnName(c);
    m_stmt = std::move(stmt);
    m_columns = columns;
    m_position = 0;
    try {
        if (m_stmt->isReadOnly())
            count();
        else
            readAll();
    } catch (...) {
        close();
        throw;
    }
    m_outcome = Outcome::Rows;
    return m_outcome;
}

void ResultSet::execute(const QString &sql, bool readOnly)
{
    sqlite3 *h = m_db.handle();
    const bool wasAutocommit = sqlite3_get_autocommit(h) != 0;
    const sqlite3_int64 before = sqlite3_total_changes64(h);
    // Run through the engine's script runner, which also counts schema
    // changes (CREATE, DROP, ALTER), so every cursor rereads its rows.
    m_db.execScript(sql);
    m_changed = int(sqlite3_total_changes64(h) - before);
    refuseOpenTransaction(wasAutocommit);
    if (!readOnly)
        m_db.notifyChanged();
}

void ResultSet::readAll()
{
    sqlite3 *h = m_db.handle();
    const bool wasAutocommit = sqlite3_get_autocommit(h) != 0;
    Block rows;
    while (m_stmt->step()) {
        rows.push_back(currentRow());
        if (rows.size() == size_t(blockSize)) {
            m_blocks.emplace(m_rowCount / blockSize, std::move(rows));
            rows = Block();
        }
        m_rowCount = int(std::min<qint64>(qint64(m_rowCount) + 1, INT_MAX));
    }
    if (!rows.empty())
        m_blocks.emplace(m_rowCount / blockSize, std::move(rows));
    m_stmt.reset();
    m_readOnce = true;
    refuseOpenTransaction(wasAutocommit);
    m_db.notifyChanged();
}

void ResultSet::count()
{
    const int keepRows = blocksReadWhileCounting * blockSize;
    Block rows;
    qint64 n = 0;
    while (m_stmt->step()) {
        if (n < keepRows) {
            rows.push_back(currentRow());
            if (rows.size() == size_t(blockSize)) {
                keep(int(n / blockSize), std::move(rows));
                rows = Block();
            }
        }
        ++n;
    }
    if (!rows.empty())
        keep(int(n / blockSize), std::move(rows));
    m_rowCount = int(std::min<qint64>(n, INT_MAX));
    release();
}

void ResultSet::close()
{
    m_stmt.reset();
    m_outcome = Outcome::Closed;
    m_columns.clear();
    m_rowCount = 0;
    m_position = 0;
    m_readOnce = false;
    m_blocks.clear();
    m_recent.clear();
}

void ResultSet::release()
{
    if (m_stmt)
        m_stmt->reset();
    m_position = 0;
}

QVariant ResultSet::value(int row, int column)
{
    if (m_outcome != Outcome::Rows || row < 0 || row >= m_rowCount || column < 0 ||
        column >= m_columns.size())
        return QVariant();
    const Block &rows = block(row / blockSize);
    const size_t i = size_t(row % blockSize);
    // A result that came out shorter on a second pass has no such row any more.
    return i < rows.size() ? rows[i].value(column) : QVariant();
}

const ResultSet::Block &ResultSet::block(int index)
{
    static const Block none;
    auto it = m_blocks.find(index);
    if (it == m_blocks.end()) {
        // A result read in full has every row; there is nothing to step again.
        if (m_readOnce)
            return none;
        loadBlock(index);
        it = m_blocks.find(index);
    } else if (!m_readOnce) {
        m_recent.remove(index);
        m_recent.push_front(index);
    }
    return it->second;
}

void ResultSet::loadBlock(int index)
{
    const int start = index * blockSize;
    Block rows;
    try {
        if (m_position > start)
            release();
        if (m_position == 0)
            ++m_restarts;
        bool more = true;
        while (m_position < start && (more = m_stmt->step()))
            ++m_position;
        while (more && rows.size() < size_t(blockSize) && (more = m_stmt->step())) {
            rows.push_back(currentRow());
            ++m_position;
        }
        if (!more || m_position >= m_rowCount)
            release();
    } catch (...) {
        m_position = 0;
        throw;
    }
    keep(index, std::move(rows));
}

void ResultSet::keep(int index, Block &&rows)
{
    m_blocks[index] = std::move(rows);
    m_recent.remove(index);
    m_recent.push_front(index);
    while (int(m_recent.size()) > m_cacheLimit) {
        m_blocks.erase(m_recent.back());
        m_recent.pop_back();
    }
}

QVariantList ResultSet::currentRow() const
{
    QVariantList row;
    row.reserve(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        row << m_stmt->value(c);
    return row;
}

void ResultSet::refuseOpenTransaction(bool wasAutocommit)
{
    // A transaction left open would hold every later save of the program
    // uncommitted; it is rolled back at once.
    if (!wasAutocommit || sqlite3_get_autocommit(m_db.handle()) != 0)
        return;
    m_db.execScript(QStringLiteral("ROLLBACK"));
    throw EngineError(transactionText);
}
