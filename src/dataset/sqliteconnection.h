#pragma once

#include "dataset/connection.h"

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQLite statement.
class SqliteStatement : public StatementBackend {
public:
    // Throws EngineError when the text does not prepare, is empty or holds
    // more than one statement.
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    void reset() override;
    void bindNull(int index) override;
    void bindInt64(int index, qint64 value) override;
    void bindDouble(int index, double value) override;
    void bindText(int index, const QByteArray &utf8, bool lasting) override;
    void bindBlob(int index, const QByteArray &bytes) override;
    int parameterCount() const override;
    QString parameterName(int index) const override;

    bool step() override;
    int execute() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    ColumnType columnType(int column) const override;
    qint64 int64(int column) const override;
    double real(int column) const override;
    QByteArrayView bytes(int column) const override;
    bool isReadOnly() const override;
    qint64 insertedRowId() const override;

private:
    [[noreturn]] void fail(int rc) const;

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// A connection to one SQLite file, with the Turkish functions and collation
// registered on it. Journal WAL, synchronous FULL: a committed write is on
// disk.
class SqliteConnection : public Connection {
public:
    // How long the connection waits for another's lock before it reports the
    // file as in use.
    static constexpr int busyTimeoutMs = 3000;

    // Opens (and creates when missing) the file. Throws EngineError with a
    // Turkish message when it cannot be opened or is not a database.
    explicit SqliteConnection(const QString &path);
    ~SqliteConnection() override;

    sqlite3 *handle() const { return m_db; }
    const QString &path() const { return m_path; }

    Backend backend() const override { return Backend::Sqlite; }
    std::unique_ptr<Connection> reopen() const override;
    std::unique_ptr<StatementBackend> prepare(const QString &sql, bool userText) override;
    void execScript(const QString &sql, bool userText = false) override;
    quint64 totalChanges() const override;
    bool isAutocommit() const override;
    void interrupt() override;
    void setStopFlag(const std::atomic<bool> *flag) override;
    void guardUserStatements() override;
    bool tableExists(const QString &table) override;
    QStringList columnNames(const QString &table) override;
    QString lastErrorText() const override;

private:
    QString m_path;
    sqlite3 *m_db = nullptr;
};
