#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <list>
#include <memory>

#include "dataset/connection.h"
#include "dataset/fielddef.h"

struct sqlite3;
class Statement;

// One open database: the connection to its back end (an SQLite file, with the
// Turkish functions and collation on it, or a school's server), a cache of
// prepared statements and the change signal every cursor listens to.
// How a table is made: its text columns compared and ordered by a collation,
// and the size of every sized text field enforced by the file itself (a CHECK
// constraint per field), so no statement, free SQL included, can store a text
// longer than its field.
struct TableOptions {
    QString textCollation;
    bool enforceSizes = false;
};

class Database : public QObject {
    Q_OBJECT
public:
    // Opens (and creates when missing) the SQLite file; throws EngineError
    // with a Turkish message when the file cannot be opened or is not a
    // database.
    explicit Database(const QString &filePath, QObject *parent = nullptr);
    // A database on an open connection; `location` names it to the user.
    Database(std::unique_ptr<Connection> connection, const QString &location,
             QObject *parent = nullptr);
    ~Database() override;

    // How long a connection waits for another's lock before it reports the
    // file as in use.
    static constexpr int busyTimeoutMs = 3000;

    // The file's path, or the server's name.
    const QString &filePath() const { return m_path; }
    Connection &connection() const { return *m_connection; }
    Connection::Backend backend() const { return m_connection->backend(); }
    bool isFile() const { return backend() == Connection::Backend::Sqlite; }
    // The SQLite connection of a file; null on another back end.
    sqlite3 *sqliteHandle() const { return m_sqlite; }
    // A second connection to the same database, for a thread of its own.
    std::unique_ptr<Database> openAnother() const;

    // A prepared statement for the SQL text, kept for reuse. The caller
    // resets it when done (StatementScope).
    Statement &cached(const QString &sql);
    // Grows whenever the cache lets a statement go (to make room, or all of
    // them at once): a statement had from cached() is valid while this stays
    // the same (HeldStatement).
    quint64 statementEpoch() const { return m_statementEpoch; }
    // Runs one or more statements that return nothing (schema set-up);
    // `userText`: typed by the user, run as written.
    void execScript(const QString &sql, bool userText = false);

    bool tableExists(const QString &table) const;
    QStringList columnNames(const QString &table) const;

    using TableOptions = ::TableOptions;
    // Creates the table with its fields in order when it does not exist yet.
    void createTable(const QString &table, const FieldList &fields,
                     const QString &primaryKey = QString(),
                     const TableOptions &options = TableOptions());
    // Makes an existing table anew with these definitions, keeping every row
    // (row ids included), every column it has beyond the fields, and the
    // indexes, triggers and views made on it. Runs inside the caller's
    // transaction.
    void rebuildTable(const QString &table, const FieldList &fields, const QString &primaryKey,
                      const TableOptions &options);

    // Grows with every change made on this connection, however it was made
    // (cursor posts, parameterised queries, free SQL). Cursors compare it with
    // the value they last read to know their rows may be stale.
    quint64 generation() const;

    // Tells every cursor that the tables changed; the engine calls it after
    // each write it makes.
    void notifyChanged();
    // The file was changed through another connection (a statement of the
    // free SQL window's worker): every cursor reads its rows again.
    void noteOutsideChange();

    // Replaces everything in the file with the content of another open
    // database, in one step (SQLite's online backup into this connection):
    // a failure leaves the file as it was. Every statement is prepared anew
    // and every cursor rereads its rows afterwards. Throws EngineError.
    void replaceContent(sqlite3 *source);

    // Turkish text for the connection's last error.
    QString lastErrorText() const;
    [[noreturn]] void fail(int code, const QString &context = QString()) const;

signals:
    void changed();

private:
    QString m_path;
    std::unique_ptr<Connection> m_connection;
    sqlite3 *m_sqlite = nullptr;
    quint64 m_schemaChanges = 0;
    quint64 m_statementEpoch = 0;
    std::list<std::unique_ptr<Statement>> m_lru;
    QHash<QString, std::list<std::unique_ptr<Statement>>::iterator> m_cache;
};

// A statement of the cache kept at hand by the code that runs it again and
// again (a cursor's row list, its Locate, its reading of a block): looked up
// by its text only the first time and after the cache let a statement go.
class HeldStatement {
public:
    HeldStatement() = default;
    explicit HeldStatement(QString sql) : m_sql(std::move(sql)) {}

    const QString &sql() const { return m_sql; }
    // The statement, from the cache of the given connection.
    Statement &in(Database &db);

private:
    QString m_sql;
    Statement *m_statement = nullptr;
    quint64 m_epoch = 0;
};

// Translates an SQLite result code and message into a Turkish sentence that says
// what went wrong and what to do.
QString sqliteErrorText(int code, const QString &message, const QString &path = QString());

// What the user can do about a damaged data file, said after the engine's
// message; the program tells where its backups are put back.
void setDamagedFileAdvice(const QString &advice);
QString &damagedFileAdvice();
