#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

// What the engine needs of a database back end: a connection that prepares
// statements and runs scripts, and statements that are bound, stepped and
// read column by column. The SQLite file and the school's PostgreSQL server
// are the two back ends; everything above (cursors, queries, result sets, the
// data module and every window) uses only this, through Database and
// Statement.

// The kind of value a column holds in the current row.
enum class ColumnType { Null, Integer, Real, Text, Blob };

class StatementBackend {
public:
    virtual ~StatementBackend() = default;

    // Back to before the first step, with no value bound.
    virtual void reset() = 0;
    // Parameters are numbered from 1. A text bound as lasting is not copied:
    // its bytes stay until the statement is reset.
    virtual void bindNull(int index) = 0;
    virtual void bindInt64(int index, qint64 value) = 0;
    virtual void bindDouble(int index, double value) = 0;
    virtual void bindText(int index, const QByteArray &utf8, bool lasting) = 0;
    virtual void bindBlob(int index, const QByteArray &bytes) = 0;
    virtual int parameterCount() const = 0;
    // ":NAME" for a named parameter, empty for "?N".
    virtual QString parameterName(int index) const = 0;

    // One row further; false once no row is left. Errors throw EngineError.
    virtual bool step() = 0;
    // Runs a statement to its end and gives the rows it changed (0 for one
    // that changes none).
    virtual int execute() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual ColumnType columnType(int column) const = 0;
    virtual qint64 int64(int column) const = 0;
    virtual double real(int column) const = 0;
    // A text (UTF-8) or a blob; valid until the next step or reset.
    virtual QByteArrayView bytes(int column) const = 0;
    // The statement changes nothing in the database.
    virtual bool isReadOnly() const = 0;
    // After an INSERT of one row: that row's id.
    virtual qint64 insertedRowId() const = 0;
};

class Connection {
public:
    enum class Backend { Sqlite, Postgres };

    virtual ~Connection() = default;

    virtual Backend backend() const = 0;
    // A second connection to the same database, opened as this one was (for
    // work on a thread of its own). Throws EngineError.
    virtual std::unique_ptr<Connection> reopen() const = 0;

    // `userText`: a statement typed by the user, run as written; otherwise
    // one of the engine's own, which a back end may adapt to its dialect.
    // Refuses a text holding more than one statement.
    virtual std::unique_ptr<StatementBackend> prepare(const QString &sql, bool userText) = 0;
    // Runs one or more statements that return no rows; `userText` as for
    // prepare().
    virtual void execScript(const QString &sql, bool userText) = 0;

    // Rows changed by this connection since it opened, by whatever statement.
    virtual quint64 totalChanges() const = 0;
    // No transaction is open.
    virtual bool isAutocommit() const = 0;
    // Stops what runs on the connection now; callable from any thread.
    virtual void interrupt() = 0;
    // While set, a long step looks at the flag now and then and ends as
    // interrupted once it turns true. The flag must outlive the setting.
    virtual void setStopFlag(const std::atomic<bool> *flag) = 0;

    // From now on the connection runs statements typed by the user: what
    // would change the file's marks or checks, or the connection's own
    // behaviour, beyond the rows is refused before it runs.
    virtual void guardUserStatements() = 0;

    virtual bool tableExists(const QString &table) = 0;
    virtual QStringList columnNames(const QString &table) = 0;

    // Turkish text for the connection's last error.
    virtual QString lastErrorText() const = 0;
};
