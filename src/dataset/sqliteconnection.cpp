#include "dataset/sqliteconnection.h"

#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "dataset/sqlguard.h"
#include "dataset/turkish.h"

#include <sqlite3.h>

namespace {

// Virtual machine steps between two looks at a stop flag.
constexpr int progressOpcodes = 1000;

// A nonzero return makes SQLite abort the running step with SQLITE_INTERRUPT; the flag is read
// atomically because another thread sets it.
int lookAtStopFlag(void *flag)
{
    return static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0;
}

// True when the text after the first statement holds another statement, even a
// broken one; blanks, semicolons and comments do not count.
bool hasFurtherStatement(sqlite3 *db, const char *rest)
{
    // Each remaining piece is prepared in turn. For "SELECT 1; -- note", the tail " -- note"
    // prepares to a null statement and `after` reaches the end, so the answer is false.
    while (rest && *rest) {
        sqlite3_stmt *next = nullptr;
        const char *after = nullptr;
        const int rc = sqlite3_prepare_v2(db, rest, -1, &next, &after);
        // A failed prepare also counts, so a broken second statement is still refused. The refusal
        // a guarded second statement may have left is taken here so it cannot be reported for a
        // later, different error.
        if (rc != SQLITE_OK || next) {
            sqlite3_finalize(next);
            sqlguard::takeRefusal();
            return true;
        }
        // No progress through the text would loop forever, so it ends the search.
        if (!after || after == rest)
            return false;
        rest = after;
    }
    return false;
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql) : m_db(db)
{
    // The UTF-8 buffer must outlive `tail`, which points into it and is read below by
    // hasFurtherStatement.
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        // A statement the connection's guard refused says why in its own words.
        const QString refusal = (rc & 0xFF) == SQLITE_AUTH ? sqlguard::takeRefusal() : QString();
        throw EngineError(refusal.isEmpty()
                              ? sqliteErrorText(rc, QString::fromUtf8(sqlite3_errmsg(db)))
                              : refusal,
                          rc);
    }
    // Text that is empty or only comments prepares successfully but yields no statement.
    if (!m_stmt)
        throw EngineError(QStringLiteral("SQL ifadesi boş. Çalıştırılacak bir ifade yazın."));
    if (hasFurtherStatement(db, tail)) {
        // The destructor does not run when a constructor throws, so the statement is finalized
        // here.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw EngineError(QStringLiteral(
            "SQL metninde birden çok ifade var. Bir seferde yalnızca tek ifade çalıştırılabilir; "
            "ifadeleri ayrı ayrı çalıştırın. Hiçbir ifade çalıştırılmadı."));
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::fail(int rc) const
{
    throw EngineError(sqliteErrorText(rc, QString::fromUtf8(sqlite3_errmsg(m_db))), rc);
}

void SqliteStatement::reset()
{
    // After this the statement steps from its first row again, with every parameter NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void SqliteStatement::bindNull(int index)
{
    if (const int rc = sqlite3_bind_null(m_stmt, index); rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bindInt64(int index, qint64 value)
{
    if (const int rc = sqlite3_bind_int64(m_stmt, index, value); rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bindDouble(int index, double value)
{
    if (const int rc = sqlite3_bind_double(m_stmt, index, value); rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bindText(int index, const QByteArray &utf8, bool lasting)
{
    const int rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()),
                                     lasting ? SQLITE_STATIC : SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bindBlob(int index, const QByteArray &bytes)
{
    const int rc =
        sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(rc);
}

int SqliteStatement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

QString SqliteStatement::parameterName(int index) const
{
    return QString::fromUtf8(sqlite3_bind_parameter_name(m_stmt, index));
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Message and extended code are read before the reset so they describe the failed step.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    const int code = sqlite3_extended_errcode(m_db);
    // The reset leaves the statement able to run again after the throw.
    sqlite3_reset(m_stmt);
    throw EngineError(sqliteErrorText(code, message), code);
}

int SqliteStatement::execute()
{
    // The rows the statement changed itself, not those its triggers changed
    // (the operations log); 0 for a statement that changes no rows, for which
    // sqlite3_changes would repeat the count of an earlier statement.
    const sqlite3_int64 before = sqlite3_total_changes64(m_db);
    // Any rows the statement gives are stepped through and discarded.
    while (step()) {
    }
    // For an UPDATE touching 3 rows the total grows and the result is 3. For CREATE TABLE the
    // total stays put, giving 0.
    return sqlite3_total_changes64(m_db) == before ? 0 : int(sqlite3_changes64(m_db));
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

ColumnType SqliteStatement::columnType(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return ColumnType::Integer;
    case SQLITE_FLOAT:
        return ColumnType::Real;
    case SQLITE_TEXT:
        return ColumnType::Text;
    case SQLITE_BLOB:
        return ColumnType::Blob;
    default:
        return ColumnType::Null;
    }
}

qint64 SqliteStatement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView SqliteStatement::bytes(int column) const
{
    // The pointer first, then the size, as SQLite asks.
    const void *p = sqlite3_column_type(m_stmt, column) == SQLITE_BLOB
                        ? sqlite3_column_blob(m_stmt, column)
                        : static_cast<const void *>(sqlite3_column_text(m_stmt, column));
    // For NULL or an empty value the pointer may be null with size 0, giving an empty view.
    return QByteArrayView(static_cast<const char *>(p), sqlite3_column_bytes(m_stmt, column));
}

bool SqliteStatement::isReadOnly() const
{
    return sqlite3_stmt_readonly(m_stmt) != 0;
}

qint64 SqliteStatement::insertedRowId() const
{
    // The rowid is the connection's last insert, whichever statement made it.
    return sqlite3_last_insert_rowid(m_db);
}

SqliteConnection::SqliteConnection(const QString &path) : m_path(path)
{
    // The engine's own C interface: no driver of a toolkit in between, so the
    // process holds one SQLite library, whichever it is built with.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The handle can be null when SQLite could not allocate it; the text then comes from the
        // result code.
        const QString reason = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        // Even a failed open leaves a handle to release; sqlite3_close_v2 on null does nothing.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw EngineError(QStringLiteral("Veri dosyası açılamadı (%1). Klasörün var olduğunu ve "
                                         "yazılabilir olduğunu denetleyin.\n%2")
                              .arg(path, reason),
                          rc);
    }
    // From here on errors carry extended codes, which is why callers mask with 0xFF.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    turkish::registerWith(m_db);
    try {
        // The first statement reads the file header: a damaged or foreign file
        // fails here, before anything is written.
        execScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                                  "PRAGMA foreign_keys=OFF;"));
        SqliteStatement check(m_db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        check.step();
    } catch (const EngineError &) {
        // Closed here because the destructor will not run for a constructor that throws.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(m_db);
}

std::unique_ptr<Connection> SqliteConnection::reopen() const
{
    // A fresh handle on the same file with the same setup, so another thread can use a connection
    // of its own.
    return std::make_unique<SqliteConnection>(m_path);
}

std::unique_ptr<StatementBackend> SqliteConnection::prepare(const QString &sql, bool)
{
    return std::make_unique<SqliteStatement>(m_db, sql);
}

void SqliteConnection::execScript(const QString &sql, bool)
{
    char *error = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first error; those before it stay
    // done.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc == SQLITE_OK)
        return;
    QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    const int code = sqlite3_extended_errcode(m_db);
    // An SQLITE_AUTH with no stored refusal falls through to the general engine text.
    if ((code & 0xFF) == SQLITE_AUTH) {
        const QString refusal = sqlguard::takeRefusal();
        if (!refusal.isEmpty())
            throw EngineError(refusal, code);
    }
    throw EngineError(sqliteErrorText(code, message, m_path), code);
}

quint64 SqliteConnection::totalChanges() const
{
    return quint64(sqlite3_total_changes64(m_db));
}

bool SqliteConnection::isAutocommit() const
{
    // False while a transaction is open on this connection.
    return sqlite3_get_autocommit(m_db) != 0;
}

void SqliteConnection::interrupt()
{
    // Callable from any thread; operations running on the connection end with SQLITE_INTERRUPT.
    sqlite3_interrupt(m_db);
}

void SqliteConnection::setStopFlag(const std::atomic<bool> *flag)
{
    // A connection has one progress handler; a null flag removes it. The const_cast is needed only
    // because the callback takes void*, and lookAtStopFlag only loads the flag.
    if (flag)
        sqlite3_progress_handler(m_db, progressOpcodes, &lookAtStopFlag,
                                 const_cast<std::atomic<bool> *>(flag));
    else
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

void SqliteConnection::guardUserStatements()
{
    sqlguard::install(m_db);
}

bool SqliteConnection::tableExists(const QString &table)
{
    // The name is bound as ?1 and compared case-insensitively with lower() on both sides.
    SqliteStatement s(m_db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND "
                                           "lower(name)=lower(?1)"));
    s.bindText(1, table.toUtf8(), false);
    return s.step();
}

QStringList SqliteConnection::columnNames(const QString &table)
{
    SqliteStatement s(m_db, QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    s.bindText(1, table.toUtf8(), false);
    QStringList names;
    while (s.step()) {
        const QByteArrayView name = s.bytes(0);
        names << QString::fromUtf8(name.data(), name.size());
    }
    return names;
}

QString SqliteConnection::lastErrorText() const
{
    return sqliteErrorText(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)),
                           m_path);
}
