#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "dataset/fielddef.h"

// A record filter as the windows write it:
//   [OB_SINIFI] = '9-A*'            text beginning with 9-A
//   OB_OKUL_NO = 125                number equal to 125
//   [OB_OKUL_NO] <> 125             every other number
//   (a) AND (b) AND (c)             all terms hold
// Brackets around field names are optional; texts are in single quotes (a
// doubled quote stands for one quote); a '*' at the end of a text makes it a
// "begins with" comparison and '*' alone matches every value. OR, NOT and the
// orderings <, >, <=, >= are understood too. The expression is parsed into a
// tree and translated to SQL with bound values: the typed text is never part
// of the SQL, and '%' or '_' in it are ordinary characters.
class FilterExpression {
public:
    struct Node;

    // Throws EngineError with a Turkish message when the text does not parse.
    static FilterExpression parse(const QString &text);
    // The text as a quoted text of a filter: 'O''Neil'. A '*' it ends with
    // still asks for the values beginning with the rest.
    static QString quote(const QString &text);

    bool isEmpty() const { return !m_root; }
    // Names of the fields the expression compares, as written.
    QStringList fieldNames() const;

    struct Sql {
        QString where;
        QVariantList binds;
    };
    // The WHERE condition over the given fields. A field that the list lacks
    // throws EngineError (a cursor exposes only its own fields).
    Sql toSql(const FieldList &fields, bool caseInsensitive) const;

    FilterExpression();
    ~FilterExpression();
    FilterExpression(FilterExpression &&) noexcept;
    FilterExpression &operator=(FilterExpression &&) noexcept;

private:
    std::unique_ptr<Node> m_root;
};
