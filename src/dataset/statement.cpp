#include "dataset/statement.h"

#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "dataset/sqlguard.h"

#include <QDate>
#include <sqlite3.h>

namespace {

// True when the text after the first statement holds another statement, even a
// broken one; blanks, semicolons and comments do not count.
bool hasFurtherStatement(sqlite3 *db, const char *rest)
{
    while (rest && *rest) {
        sqlite3_stmt *next = nullptr;
        const char *after = nullptr;
        const int rc = sqlite3_prepare_v2(db, rest, -1, &next, &after);
        if (rc != SQLITE_OK || next) {
            sqlite3_finalize(next);
            return true;
        }
        if (!after || after == rest)
            return false;
        rest = after;
    }
    return false;
}

} // namespace

Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db), m_sql(sql)
{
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
    if (!m_stmt)
        throw EngineError(QStringLiteral("SQL ifadesi boş. Çalıştırılacak bir ifade yazın."));
    if (hasFurtherStatement(db, tail)) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw EngineError(QStringLiteral(
            "SQL metninde birden çok ifade var. Bir seferde yalnızca tek ifade çalıştırılabilir; "
            "ifadeleri ayrı ayrı çalıştırın. Hiçbir ifade çalıştırılmadı."));
    }
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QDate:
            rc = sqlite3_bind_text(m_stmt, index,
                                   value.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
            break;
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()),
                                   SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        throw EngineError(sqliteErrorText(rc, QString::fromUtf8(sqlite3_errmsg(m_db))), rc);
}

void Statement::bindInt64(int index, qint64 value)
{
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        throw EngineError(sqliteErrorText(rc, QString::fromUtf8(sqlite3_errmsg(m_db))), rc);
}

void Statement::bindDouble(int index, double value)
{
    const int rc = sqlite3_bind_double(m_stmt, index, value);
    if (rc != SQLITE_OK)
        throw EngineError(sqliteErrorText(rc, QString::fromUtf8(sqlite3_errmsg(m_db))), rc);
}

void Statement::bindStaticText(int index, const QByteArray &utf8)
{
    const int rc =
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        throw EngineError(sqliteErrorText(rc, QString::fromUtf8(sqlite3_errmsg(m_db))), rc);
}

void Statement::bindAll(const QVariantList &values, int first)
{
    for (int i = 0; i < values.size(); ++i)
        bind(first + i, values[i]);
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(m_stmt); }

QString Statement::parameterName(int index) const
{
    return QString::fromUtf8(sqlite3_bind_parameter_name(m_stmt, index));
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    const int code = sqlite3_extended_errcode(m_db);
    sqlite3_reset(m_stmt);
    throw EngineError(sqliteErrorText(code, message), code);
}

int Statement::execute()
{
    // The difference of the connection's total: right for DML, 0 for a
    // statement that changes no rows (sqlite3_changes would repeat the count
    // of the last INSERT/UPDATE/DELETE).
    const sqlite3_int64 before = sqlite3_total_changes64(m_db);
    while (step()) {
    }
    return int(sqlite3_total_changes64(m_db) - before);
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 Statement::int64(int column) const { return sqlite3_column_int64(m_stmt, column); }

double Statement::real(int column) const { return sqlite3_column_double(m_stmt, column); }

QString Statement::text(int column) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column));
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(text(column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                                   sqlite3_column_bytes(m_stmt, column)));
    default:
        return QVariant();
    }
}

bool Statement::isReadOnly() const { return sqlite3_stmt_readonly(m_stmt) != 0; }
