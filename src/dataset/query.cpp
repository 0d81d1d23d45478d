/*
 * Keeps an SQL text and named text parameters. Each open() or execSQL() prepares a fresh
 * Statement, binds every parameter it names and runs it: open() copies all rows into memory, while
 * execSQL() only counts changes. Parameters outlive setSql and close, so they can be set before or
 * after the text.
 */
#include "dataset/query.h"

#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "dataset/statement.h"

Query::Query(Database &db) : m_db(db) {}

// Closing drops the rows of the earlier text; the parameters are kept.
void Query::setSql(const QString &text)
{
    close();
    m_sql = text;
}

void Query::setParam(const QString &name, const QString &text)
{
    // Names are stored trimmed, without the colon and in upper case, so ":ad", "AD" and " ad" set
    // the same parameter; a later value replaces an earlier one.
    QString key = name.trimmed();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    m_params.insert(key.toUpper(), text);
}

void Query::bindParameters(Statement &st) const
{
    // Parameter indices are 1-based. The first character of each name is removed before the
    // lookup.
    for (int i = 1; i <= st.parameterCount(); ++i) {
        QString name = st.parameterName(i);
        if (name.isEmpty())
            throw EngineError(QStringLiteral("SQL ifadesinde adsız parametre (?) var; "
                                             "parametreler :AD biçiminde yazılmalı."));
        name.remove(0, 1);
        const auto it = m_params.constFind(name.toUpper());
        if (it == m_params.constEnd())
            throw EngineError(QStringLiteral("':%1' parametresine değer verilmedi.").arg(name));
        st.bind(i, it.value());
    }
}

bool Query::returnsRows() const
{
    // Only prepares the text and does not run it.
    Statement st(m_db, m_sql);
    return st.columnCount() > 0;
}

void Query::open()
{
    close();
    Statement st(m_db, m_sql);
    // The column count is checked before binding, so a statement without rows is refused even when
    // parameters are missing.
    if (st.columnCount() == 0)
        throw EngineError(QStringLiteral("Bu SQL ifadesi kayıt döndürmüyor; açılamaz."));
    bindParameters(st);
    QStringList columns;
    for (int c = 0; c < st.columnCount(); ++c)
        columns << st.columnName(c);
    std::vector<QVariantList> rows;
    while (st.step()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c)
            row << st.value(c);
        rows.push_back(std::move(row));
    }
    // Members are set only after every row is read; a failure midway leaves the query closed by
    // the close() above.
    m_columns = columns;
    m_rows = std::move(rows);
    m_open = true;
    if (!st.isReadOnly())
        m_db.notifyChanged();
}

QVariant Query::value(int row, int column) const
{
    // A row or column out of range gives an invalid QVariant instead of throwing.
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_columns.size())
        return QVariant();
    return m_rows[size_t(row)][column];
}

QVariant Query::value(int row, const QString &column) const
{
    // The first column whose name matches, case ignored, is used.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].compare(column, Qt::CaseInsensitive) == 0)
            return value(row, c);
    }
    throw EngineError(QStringLiteral("Sorgu sonucunda '%1' alanı yok.").arg(column));
}

int Query::execSQL()
{
    close();
    Statement st(m_db, m_sql);
    bindParameters(st);
    const bool readOnly = st.isReadOnly();
    const int changed = st.execute();
    if (!readOnly)
        m_db.notifyChanged();
    // A read-only statement reports 0 changes.
    return readOnly ? 0 : changed;
}

void Query::close()
{
    m_open = false;
    m_columns.clear();
    m_rows.clear();
}
