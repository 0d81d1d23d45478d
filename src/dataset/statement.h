#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQLite statement. Values are bound by position (1-based) or by
// name; text is bound as text, never pasted into the SQL.
class Statement {
public:
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    const QString &sql() const { return m_sql; }
    sqlite3_stmt *raw() const { return m_stmt; }

    void reset();
    void bind(int index, const QVariant &value);
    void bindAll(const QVariantList &values, int first = 1);
    // The same without a QVariant in between. bindStaticText does not copy:
    // the bytes must stay until the statement is reset (StatementScope).
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindStaticText(int index, const QByteArray &utf8);
    int parameterCount() const;
    QString parameterName(int index) const;

    // Steps once; true while a row is available. Errors throw EngineError.
    bool step();
    // Runs a statement that returns no rows and gives the changed row count.
    int execute();

    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QVariant value(int column) const;
    bool isReadOnly() const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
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
