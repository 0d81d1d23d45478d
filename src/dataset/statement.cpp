/*
 * Wraps one back-end statement and converts between QVariant values and typed binds and columns.
 * The constructors choose the back end: the Database's own connection (for the engine's own
 * statements or user text), a bare SQLite handle through SqliteStatement, or a back end handed in.
 */
#include "dataset/statement.h"

#include "dataset/database.h"
#include "dataset/sqliteconnection.h"

#include <QDate>

Statement::Statement(Database &db, const QString &sql)
    : m_b(db.connection().prepare(sql, false)), m_sql(sql)
{
}

Statement::Statement(Database &db, const QString &sql, UserText)
    : m_b(db.connection().prepare(sql, true)), m_sql(sql)
{
}

Statement::Statement(sqlite3 *db, const QString &sql)
    : m_b(std::make_unique<SqliteStatement>(db, sql)), m_sql(sql)
{
}

Statement::Statement(std::unique_ptr<StatementBackend> backend, QString sql)
    : m_b(std::move(backend)), m_sql(std::move(sql))
{
}

Statement::~Statement() = default;

void Statement::bind(int index, const QVariant &value)
{
    // Invalid and null variants both bind SQL NULL.
    if (!value.isValid() || value.isNull()) {
        m_b->bindNull(index);
        return;
    }
    switch (value.typeId()) {
    // Booleans are stored as the integers 1 and 0.
    case QMetaType::Bool:
        m_b->bindInt64(index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        m_b->bindInt64(index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        m_b->bindDouble(index, value.toDouble());
        break;
    // Dates bind as ISO text, yyyy-MM-dd.
    case QMetaType::QDate:
        m_b->bindText(index, value.toDate().toString(Qt::ISODate).toUtf8(), false);
        break;
    // Every other type binds as its string form, copied by the back end since lasting is false.
    default:
        m_b->bindText(index, value.toString().toUtf8(), false);
    }
}

void Statement::bindAll(const QVariantList &values, int first)
{
    for (int i = 0; i < values.size(); ++i)
        bind(first + i, values[i]);
}

// Decodes the column's UTF-8 bytes; they stay valid only until the next step.
QString Statement::text(int column) const
{
    const QByteArrayView b = m_b->bytes(column);
    return QString::fromUtf8(b.data(), b.size());
}

QVariant Statement::value(int column) const
{
    switch (m_b->columnType(column)) {
    case ColumnType::Integer:
        return QVariant(m_b->int64(column));
    case ColumnType::Real:
        return QVariant(m_b->real(column));
    case ColumnType::Text:
        return QVariant(text(column));
    case ColumnType::Blob:
        return QVariant(m_b->bytes(column).toByteArray());
    // Null, and any type not listed, gives an invalid QVariant.
    case ColumnType::Null:
        break;
    }
    return QVariant();
}
