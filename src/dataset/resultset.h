#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <list>
#include <memory>
#include <unordered_map>

class Database;
class Statement;

// The rows of one statement typed by the user, read as a view needs them.
//
// A statement that gives rows is stepped through once to count them, keeping
// only the first rows; later rows are read a block at a time by stepping on
// from where the statement stands, or from its first row again when the view
// goes back past the blocks still kept. A statement that gives rows but also
// writes (INSERT ... RETURNING) is read in full at once, so it never runs twice.
// A statement that gives no rows (UPDATE, DELETE, CREATE ...) is executed and
// the number of records it changed is kept.
//
// Stepping holds a read of the database; release() (and close(), run()) end it,
// so nothing stays open once the window that shows the rows is done with them.
// Every failure throws EngineError with a Turkish message and leaves the set
// closed.
class ResultSet {
public:
    enum class Outcome { Closed, Rows, Executed };

    explicit ResultSet(Database &db);
    ~ResultSet();
    ResultSet(const ResultSet &) = delete;
    ResultSet &operator=(const ResultSet &) = delete;

    // Runs the text, line breaks included, as exactly one statement. A text
    // with several statements, no statement or parameters is refused before
    // anything runs.
    Outcome run(const QString &sql);
    void close();
    // Ends the read the stepping position holds; kept rows stay readable.
    void release();

    Outcome outcome() const { return m_outcome; }
    bool isOpen() const { return m_outcome == Outcome::Rows; }
    int rowCount() const { return m_rowCount; }
    int columnCount() const { return int(m_columns.size()); }
    const QStringList &columnNames() const { return m_columns; }
    // Null (an invalid QVariant) outside the result. May throw when a block has
    // to be read again and the engine fails.
    QVariant value(int row, int column);
    // Records changed by the last executed statement.
    int changedCount() const { return m_changed; }

    static constexpr int blockSize = 128;
    // Blocks kept in memory besides the first ones, at least two.
    void setCacheLimit(int blocks);
    // How often the statement was stepped again from its first row.
    int restartCount() const { return m_restarts; }

private:
    using Block = std::vector<QVariantList>;

    void execute(const QString &sql, bool readOnly);
    void readAll();
    void count();
    const Block &block(int index);
    void loadBlock(int index);
    void keep(int index, Block &&rows);
    QVariantList currentRow() const;
    void refuseOpenTransaction(bool wasAutocommit);

    Database &m_db;
    std::unique_ptr<Statement> m_stmt;
    Outcome m_outcome = Outcome::Closed;
    QStringList m_columns;
    int m_rowCount = 0;
    int m_changed = 0;
    // Index of the row the next step gives; -1 when the statement stands reset.
    int m_position = -1;
    bool m_readOnce = false;
    int m_cacheLimit = 16;
    int m_restarts = 0;
    std::unordered_map<int, Block> m_blocks;
    std::list<int> m_recent;
};
