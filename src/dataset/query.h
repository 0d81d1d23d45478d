#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class Database;

// A parameterised SQL statement of a window: text of several lines, named
// parameters written ":NAME" and set as text (bound, never pasted), Open for a
// statement that returns rows, ExecSQL for one that changes rows, Close.
// A text holding more than one statement is refused before anything runs.
class Query {
public:
    explicit Query(Database &db);

    void setSql(const QString &text);
    void setSql(const QStringList &lines) { setSql(lines.join(QLatin1Char('\n'))); }
    const QString &sql() const { return m_sql; }

    // Parameter name with or without the leading colon; letter case is ignored.
    void setParam(const QString &name, const QString &text);

    // True when the statement gives rows (SELECT and the like). Throws for a
    // text that does not prepare.
    bool returnsRows() const;

    // Runs a statement that returns rows and keeps them.
    void open();
    bool isOpen() const { return m_open; }
    int recordCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_columns.size()); }
    const QStringList &columnNames() const { return m_columns; }
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;

    // Runs a statement that changes rows; returns how many it changed.
    int execSQL();

    void close();

private:
    void bindParameters(class Statement &st) const;

    Database &m_db;
    QString m_sql;
    QHash<QString, QString> m_params;
    bool m_open = false;
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
};
