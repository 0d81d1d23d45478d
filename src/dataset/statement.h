#pragma once

#include <QString>
#include <QVariant>
#include <memory>

#include "dataset/connection.h"

class Database;
struct sqlite3;

// One prepared statement of a database, whichever its back end. Values are
// bound by position (1-based) or by name; text is bound as text, never pasted
// into the SQL.
class Statement {
public:
    // One of the engine's own statements on the database.
    Statement(Database &db, const QString &sql);
    // A statement typed by the user, run as written.
    struct UserText {};
    Statement(Database &db, const QString &sql, UserText);
    // A statement on an SQLite connection opened outside a Database (a file
    // looked at without changing it).
    Statement(sqlite3 *db, const QString &sql);
    explicit Statement(std::unique_ptr<StatementBackend> backend, QString sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    const QString &sql() const { return m_sql; }

    void reset() { m_b->reset(); }
    void bind(int index, const QVariant &value);
    void bindAll(const QVariantList &values, int first = 1);
    // The same without a QVariant in between. bindStaticText does not copy:
    // the bytes must stay until the statement is reset (StatementScope).
    void bindInt64(int index, qint64 value) { m_b->bindInt64(index, value); }
    void bindDouble(int index, double value) { m_b->bindDouble(index, value); }
    void bindStaticText(int index, const QByteArray &utf8) { m_b->bindText(index, utf8, true); }
    int parameterCount() const { return m_b->parameterCount(); }
    QString parameterName(int index) const { return m_b->parameterName(index); }

    // Steps once; true while a row is available. Errors throw EngineError.
    bool step() { return m_b->step(); }
    // Runs a statement that returns no rows and gives the changed row count.
    int execute() { return m_b->execute(); }
    // After an INSERT of one row: its row id.
    qint64 insertedRowId() const { return m_b->insertedRowId(); }

    int columnCount() const { return m_b->columnCount(); }
    QString columnName(int column) const { return m_b->columnName(column); }
    ColumnType columnType(int column) const { return m_b->columnType(column); }
    bool isNull(int column) const { return m_b->columnType(column) == ColumnType::Null; }
    qint64 int64(int column) const { return m_b->int64(column); }
    double real(int column) const { return m_b->real(column); }
    // A text's UTF-8 bytes or a blob's, valid until the next step.
    QByteArrayView bytes(int column) const { return m_b->bytes(column); }
    QString text(int column) const;
    QVariant value(int column) const;
    bool isReadOnly() const { return m_b->isReadOnly(); }

private:
    std::unique_ptr<StatementBackend> m_b;
    QString m_sql;
};

// Resets a statement when the scope ends, so a cached statement never keeps a
// read transaction open.
class StatementScope {
public:
    explicit StatementScope(Statement &s) : m_s(s) {}
    ~StatementScope() { m_s.reset(); }
    Statement *operator->() { return &m_s; }
    Statement &operator*() { return m_s; }

private:
    Statement &m_s;
};
