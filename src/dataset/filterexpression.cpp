/*
 * Turns a typed filter into an SQL WHERE condition in two stages. The Lexer cuts the text into
 * tokens, and the Parser builds a tree of Node from them: OR binds loosest, then AND, then NOT and
 * brackets, then single comparisons of the form field, operator, literal. toSql then hands the
 * tree to a Translator, which writes the condition with ?N placeholders and collects the values in
 * the same order in binds. Text errors are thrown while parsing. Fields that are unknown, or that
 * do not suit the literal, are thrown only when translating.
 */
#include "dataset/filterexpression.h"

#include "dataset/engineerror.h"
#include "dataset/fieldformat.h"
#include "dataset/turkish.h"

#include <QStringList>
#include <cmath>

// And and Or nodes always get exactly two children from the parser, Not gets one, and Compare gets
// none and uses the fields below instead.
struct FilterExpression::Node {
    enum Kind { And, Or, Not, Compare } kind = Compare;
    std::vector<std::unique_ptr<Node>> children;
    // Compare
    QString field;
    QString op; // = <> < > <= >=
    // Word: an unquoted word other than TRUE/FALSE, which only a logical field
    // may take ("ONAY = Evet"); elsewhere it is a forgotten quote or a typing slip.
    enum LiteralKind { Text, Number, Boolean, Word } literalKind = Text;
    // For a text ending in '*' the star is already removed here, so '9-A*' gives "9-A" with prefix
    // set, and '*' alone gives an empty text with prefix set.
    QString text; // Text literal without the trailing '*', the number or the word as written
    bool prefix = false;
    // Read only when literalKind is Boolean; the other kinds leave it false.
    bool boolean = false;
};

namespace {

using Node = FilterExpression::Node;

// pos is the zero-based index of the token's first character; an End token has the source length
// as its pos.
struct Token {
    enum Kind { End, Ident, Field, String, Number, Op, LParen, RParen } kind = End;
    QString text;
    int pos = 0;
};

// pos is zero-based and shown one-based, so an error at index 4 reads "5.". The quote hint is
// added when the quotes are unbalanced; a doubled quote adds two, so 'O''Neil' does not trigger
// it.
[[noreturn]] void syntaxError(const QString &source, int pos, const QString &what)
{
    // A very long text is shown by its beginning only.
    constexpr int shown = 200;
    const QString quoted =
        source.size() > shown ? source.left(shown) + QStringLiteral("...") : source;
    QString text = QStringLiteral("Filtre ifadesi çözümlenemedi: %1 (%2. karakter).\n%3")
                       .arg(what, QString::number(pos + 1), quoted);
    if (source.count(QLatin1Char('\'')) % 2 != 0 || what.contains(QStringLiteral("tırnak")))
        text += QStringLiteral("\nAranan metinde tek tırnak (') işareti varsa çıkarın.");
    throw EngineError(text);
}

class Lexer {
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    // Skips blanks and chooses the token by its first character; at the end of the text it returns
    // an End token, and every later call does the same.
    Token next()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
        Token t;
        t.pos = m_i;
        if (m_i >= m_s.size())
            return t;
        const QChar c = m_s.at(m_i);
        if (c == QLatin1Char('(')) {
            ++m_i;
            t.kind = Token::LParen;
        } else if (c == QLatin1Char(')')) {
            ++m_i;
            t.kind = Token::RParen;
        } else if (c == QLatin1Char('[')) {
            // The field name runs to the first ']', so a name cannot contain ']'; "[ ]" yields an
            // empty name, which parseComparison refuses.
            const int close = int(m_s.indexOf(QLatin1Char(']'), m_i));
            if (close < 0)
                syntaxError(m_s, m_i, QStringLiteral("']' ile kapanmamış alan adı"));
            t.kind = Token::Field;
            t.text = m_s.mid(m_i + 1, close - m_i - 1).trimmed();
            m_i = close + 1;
        } else if (c == QLatin1Char('\'')) {
            // A doubled quote inside the text stands for one quote: 'O''Neil' gives O'Neil, and
            // m_i ends just past the closing quote.
            QString value;
            int i = m_i + 1;
            for (;;) {
                if (i >= m_s.size())
                    syntaxError(m_s, m_i, QStringLiteral("kapanmamış tırnak"));
                if (m_s.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < m_s.size() && m_s.at(i + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    break;
                }
                value += m_s.at(i++);
            }
            t.kind = Token::String;
            t.text = value;
            m_i = i + 1;
        } else if (c == QLatin1Char('=')) {
            ++m_i;
            t.kind = Token::Op;
            t.text = QStringLiteral("=");
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            t.kind = Token::Op;
            t.text = c;
            ++m_i;
            if (m_i < m_s.size() && (m_s.at(m_i) == QLatin1Char('=') ||
                                     (c == QLatin1Char('<') && m_s.at(m_i) == QLatin1Char('>')))) {
                t.text += m_s.at(m_i);
                ++m_i;
            }
        } else if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') ||
                   c == QLatin1Char('.')) {
            int i = m_i + 1;
            while (i < m_s.size() && (m_s.at(i).isDigit() || m_s.at(i) == QLatin1Char('.')))
                ++i;
            // A number runs into letters ("12a"): not a number at all.
            if (i < m_s.size() && (m_s.at(i).isLetter() || m_s.at(i) == QLatin1Char('_')))
                syntaxError(m_s, m_i,
                            QStringLiteral("'%1' bir sayı değil")
                                .arg(m_s.mid(m_i).section(QLatin1Char(' '), 0, 0)));
            t.kind = Token::Number;
            t.text = m_s.mid(m_i, i - m_i);
            m_i = i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int i = m_i + 1;
            while (i < m_s.size() &&
                   (m_s.at(i).isLetterOrNumber() || m_s.at(i) == QLatin1Char('_')))
                ++i;
            t.kind = Token::Ident;
            t.text = m_s.mid(m_i, i - m_i);
            m_i = i;
        } else {
            syntaxError(m_s, m_i, QStringLiteral("beklenmeyen '%1' işareti").arg(c));
        }
        return t;
    }

private:
    // Holds a reference, so the text must outlive the lexer; the Parser passes its own source,
    // which it also holds by reference.
    const QString &m_s;
    int m_i = 0;
};

class Parser {
public:
    // Reads the first token at once, so an error in it throws from the constructor.
    explicit Parser(const QString &s) : m_source(s), m_lexer(s) { advance(); }

    // The whole text must be used: in "A = 1 B = 2" parseOr stops at B, which is then reported as
    // unexpected.
    std::unique_ptr<Node> parseAll()
    {
        auto root = parseOr();
        if (m_tok.kind != Token::End)
            unexpected();
        return root;
    }

private:
    void advance() { m_tok = m_lexer.next(); }

    // Only bare words count as keywords, case ignored, so "and" works while "[AND]" stays a field
    // name.
    bool isKeyword(const char *word) const
    {
        return m_tok.kind == Token::Ident &&
               m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    [[noreturn]] void unexpected()
    {
        if (m_tok.kind == Token::End)
            syntaxError(m_source, m_tok.pos, QStringLiteral("ifade eksik bitiyor"));
        // A text token is shown by its unescaped value in quotes; anything else is shown as the
        // source from the token up to the next space.
        const QString shown = m_tok.kind == Token::String
                                  ? QStringLiteral("'%1'").arg(m_tok.text)
                                  : m_source.mid(m_tok.pos).section(QLatin1Char(' '), 0, 0);
        syntaxError(m_source, m_tok.pos, QStringLiteral("beklenmeyen \"%1\"").arg(shown));
    }

    // Builds a left-leaning tree: a OR b OR c gives Or(Or(a, b), c). Because each side is a
    // parseAnd, a OR b AND c gives Or(a, And(b, c)).
    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (isKeyword("OR")) {
            advance();
            auto node = std::make_unique<Node>();
            node->kind = Node::Or;
            node->children.push_back(std::move(left));
            node->children.push_back(parseAnd());
            left = std::move(node);
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseUnary();
        while (isKeyword("AND")) {
            advance();
            auto node = std::make_unique<Node>();
            node->kind = Node::And;
            node->children.push_back(std::move(left));
            node->children.push_back(parseUnary());
            left = std::move(node);
        }
        return left;
    }

    // Nesting (brackets and NOT) and terms are limited, so a filter can neither
    // exhaust the stack nor grow beyond what SQLite takes in one statement.
    // SQLite's parser takes about 35 brackets around operators; 30 leaves room.
    static constexpr int maxDepth = 30;
    // Counts comparisons over the whole expression, not per bracket.
    static constexpr int maxTerms = 500;

    // Callers undo the increment after their inner parse; after a throw the parser is dropped, so
    // the count no longer matters.
    void enter()
    {
        if (++m_depth > maxDepth)
            syntaxError(m_source, m_tok.pos,
                        QStringLiteral("ifade çok derin; en çok %1 iç içe parantez ya da NOT "
                                       "kullanılabilir")
                            .arg(maxDepth));
    }

    // Only brackets and NOT count towards the depth: the limit the message
    // names is the number a user can write.
    std::unique_ptr<Node> parseUnary()
    {
        // NOT covers only the next unary, so NOT a = 1 AND b = 2 gives And(Not(a = 1), b = 2).
        if (isKeyword("NOT")) {
            enter();
            advance();
            auto node = std::make_unique<Node>();
            node->kind = Node::Not;
            node->children.push_back(parseUnary());
            --m_depth;
            return node;
        }
        // Brackets leave no node of their own; the inner tree is returned as it is.
        if (m_tok.kind == Token::LParen) {
            enter();
            advance();
            auto inner = parseOr();
            --m_depth;
            if (m_tok.kind != Token::RParen) {
                if (m_tok.kind == Token::End)
                    syntaxError(m_source, m_tok.pos, QStringLiteral("')' eksik"));
                unexpected();
            }
            advance();
            return inner;
        }
        return parseComparison();
    }

    // The field may be a bracketed name or a bare word; the term limit is checked before anything
    // else of the comparison is read.
    std::unique_ptr<Node> parseComparison()
    {
        if (m_tok.kind != Token::Field && m_tok.kind != Token::Ident)
            unexpected();
        if (++m_terms > maxTerms)
            syntaxError(m_source, m_tok.pos,
                        QStringLiteral("ifade çok uzun; en çok %1 karşılaştırma kullanılabilir")
                            .arg(maxTerms));
        if (m_tok.text.isEmpty())
            syntaxError(m_source, m_tok.pos, QStringLiteral("alan adı boş"));
        auto node = std::make_unique<Node>();
        node->field = m_tok.text;
        advance();
        if (m_tok.kind != Token::Op)
            unexpected();
        node->op = m_tok.text;
        advance();
        switch (m_tok.kind) {
        case Token::String:
            node->literalKind = Node::Text;
            node->text = m_tok.text;
            // Only the last '*' is taken off: 'a**' compares as a prefix "a*".
            if (node->text.endsWith(QLatin1Char('*'))) {
                node->prefix = true;
                node->text.chop(1);
            }
            break;
        case Token::Number: {
            bool ok = false;
            // The number is only checked here; the text is kept as written and converted again, by
            // field type, in the Translator.
            m_tok.text.toDouble(&ok);
            if (!ok)
                syntaxError(m_source, m_tok.pos,
                            QStringLiteral("'%1' bir sayı değil").arg(m_tok.text));
            node->literalKind = Node::Number;
            node->text = m_tok.text;
            break;
        }
        case Token::Ident:
            // TRUE and FALSE are matched in any case; any other bare word is kept as Word, and
            // whether it is allowed is decided later by the field's type.
            if (isKeyword("TRUE") || isKeyword("FALSE")) {
                node->literalKind = Node::Boolean;
                node->boolean = isKeyword("TRUE");
            } else {
                node->literalKind = Node::Word;
                node->text = m_tok.text;
            }
            break;
        default:
            unexpected();
        }
        advance();
        return node;
    }

    const QString &m_source;
    Lexer m_lexer;
    Token m_tok;
    int m_depth = 0;
    int m_terms = 0;
};

// Largest code point: a text that begins with p sorts before p + this.
const QString prefixCeiling = QString::fromUcs4(U"\U0010FFFF", 1);

// Made once per toSql call. Each bind() appends a value and returns its 1-based placeholder, so
// the values are numbered in the order the tree is walked. m_ci selects the tr_fold comparisons.
class Translator {
public:
    Translator(const FieldList &fields, bool ci) : m_fields(fields), m_ci(ci) {}

    QString translate(const Node &n)
    {
        switch (n.kind) {
        case Node::And:
        case Node::Or: {
            // A chain of one operator is written flat: SQLite's parser takes
            // "a AND b AND c" at any length, but only so many brackets deep.
            const QString glue =
                n.kind == Node::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
            // A child of the same kind is flattened into one chain: Or(Or(a, b), c) gives "(a OR b
            // OR c)", while And(Or(a, b), c) gives "((a OR b) AND c)".
            const auto side = [&](const Node &child) {
                return child.kind == n.kind ? chain(child, glue) : translate(child);
            };
            return QLatin1Char('(') + side(*n.children[0]) + glue + side(*n.children[1]) +
                   QLatin1Char(')');
        }
        case Node::Not:
            return QStringLiteral("(NOT %1)").arg(translate(*n.children[0]));
        case Node::Compare:
            return compare(n);
        }
        // Falls back to "1", a condition every row meets.
        return QStringLiteral("1");
    }

    QVariantList binds;

private:
    // The terms of a chain of one operator, without the brackets around it.
    QString chain(const Node &n, const QString &glue)
    {
        const auto side = [&](const Node &child) {
            return child.kind == n.kind ? chain(child, glue) : translate(child);
        };
        return side(*n.children[0]) + glue + side(*n.children[1]);
    }

    // The third value bound returns "?3"; because the number depends on the order of calls,
    // callers bind in the order the placeholders appear.
    QString bind(const QVariant &v)
    {
        binds << v;
        return QStringLiteral("?%1").arg(binds.size());
    }

    [[noreturn]] void fail(const QString &what) const
    {
        throw EngineError(QStringLiteral("Filtre ifadesi kullanılamıyor: %1").arg(what));
    }

    // The column is named from the FieldDef, not as typed. Numeric fields are checked first, then
    // logical and date; every other type is compared as text.
    QString compare(const Node &n)
    {
        const int index = indexOfField(m_fields, n.field);
        if (index < 0)
            fail(QStringLiteral("'%1' alanı bu veri kümesinde yok.").arg(n.field));
        const FieldDef &f = m_fields[index];
        const QString col = QStringLiteral("\"%1\"").arg(f.name);
        if (f.isNumeric())
            return numeric(n, f, col);
        if (f.type == FieldType::Logical)
            return logical(n, f, col);
        if (f.type == FieldType::Date)
            return date(n, f, col);
        return text(n, col);
    }

    // In SQL, NULL <> x is not true, so without the IS NULL alternative a "not equal" would drop
    // the records whose field is empty.
    static QString nullable(const QString &op, const QString &col, const QString &cond)
    {
        // "Not equal" lets empty fields through, as a user reading "every
        // record except ..." expects.
        if (op == QLatin1String("<>"))
            return QStringLiteral("(%1 IS NULL OR %2)").arg(col, cond);
        return cond;
    }

    QString text(const Node &n, const QString &col)
    {
        if (n.literalKind == Node::Word)
            fail(QStringLiteral("'%1' tırnak içinde değil; metinleri tek tırnak içine yazın.")
                     .arg(n.text));
        // On a text field, TRUE and FALSE are compared as the texts "True" and "False".
        QString value = n.literalKind == Node::Boolean
                            ? (n.boolean ? QStringLiteral("True") : QStringLiteral("False"))
                            : n.text;
        const bool negate = n.op == QLatin1String("<>");
        if (n.prefix && n.op != QLatin1String("=") && !negate)
            fail(QStringLiteral("'*' yalnızca = ve <> ile kullanılabilir."));
        if (n.prefix) {
            // '*' alone gives "1" under = and "0" under <>.
            if (value.isEmpty())
                return negate ? QStringLiteral("0") : QStringLiteral("1");
            QString cond;
            // Each bind() numbers its value, so they are called one by one.
            // SQLite's substr() counts characters, not UTF-16 units.
            if (m_ci) {
                const QString folded = turkish::fold(value);
                const QString length = bind(qint64(turkish::characterCount(folded)));
                const QString text = bind(folded);
                cond = QStringLiteral("substr(tr_fold(%1), 1, %2) = %3").arg(col, length, text);
            } else {
                // The range finds the candidates through the column's index;
                // under the column's Turkish collation it also holds other
                // letter cases, so the same range is checked byte for byte.
                const QString low = bind(value);
                // Every text that begins with value lies in [value, value + U+10FFFF), so "9-A"
                // matches "9-A" and "9-AB" but not "9-B".
                const QString high = bind(value + prefixCeiling);
                cond = QStringLiteral("(%1 >= %2 AND %1 < %3 AND %1 COLLATE BINARY >= %2 AND %1 "
                                      "COLLATE BINARY < %3)")
                           .arg(col, low, high);
            }
            // Under <> a NULL field and any text outside the prefix both pass.
            return negate ? QStringLiteral("(%1 IS NULL OR NOT %2)").arg(col, cond) : cond;
        }
        // An empty text means "no value" for = and <>, where NULL and '' count alike; the
        // orderings fall through to the general comparison.
        if (value.isEmpty()) {
            if (n.op == QLatin1String("="))
                return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(col);
            if (negate)
                return QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(col);
        }
        // With m_ci both sides are folded. = and <> compare directly, while the orderings use the
        // Turkish collation named by turkish::collationName.
        const QString lhs = m_ci ? QStringLiteral("tr_fold(%1)").arg(col) : col;
        const QString rhs = bind(m_ci ? turkish::fold(value) : value);
        QString cond;
        if (n.op == QLatin1String("=") || negate)
            cond = QStringLiteral("%1 %2 %3").arg(lhs, n.op, rhs);
        else
            cond = QStringLiteral("%1 %2 %3 COLLATE %4")
                       .arg(lhs, n.op, rhs, QLatin1String(turkish::collationName));
        return nullable(n.op, col, cond);
    }

    QString numeric(const Node &n, const FieldDef &f, const QString &col)
    {
        // Any literal except TRUE/FALSE is tried as a number, so a quoted text such as '125' also
        // works on a numeric field.
        QString literal = n.text.trimmed();
        if (n.literalKind == Node::Boolean)
            fail(QStringLiteral("%1 sayı alanıdır; TRUE/FALSE ile karşılaştırılamaz.").arg(f.name));
        if (n.prefix)
            fail(QStringLiteral("%1 sayı alanıdır; '*' ile karşılaştırılamaz.").arg(f.name));
        // A decimal comma is accepted: '3,5' compares as 3.5.
        literal.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = literal.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            fail(QStringLiteral("'%1' bir sayı değil (%2 sayı alanıdır).").arg(n.text, f.name));
        // Whole numbers are bound as integers; the range check keeps the
        // conversion defined.
        const bool whole = std::fabs(v) < 9.0e15 && v == std::floor(v);
        const QVariant bound = whole ? QVariant(qint64(v)) : QVariant(v);
        return nullable(n.op, col, QStringLiteral("%1 %2 %3").arg(col, n.op, bind(bound)));
    }

    QString logical(const Node &n, const FieldDef &f, const QString &col)
    {
        bool value = n.boolean;
        if (n.literalKind != Node::Boolean) {
            // Any literal other than TRUE/FALSE, including a bare word such as Evet, is read
            // through fieldformat::parse for this field and then turned into a truth value.
            const QVariant parsed = fieldformat::parse(f, n.text);
            if (!parsed.isValid())
                fail(QStringLiteral("%1 alanı için değer boş.").arg(f.name));
            value = parsed.toBool();
        }
        if (n.op != QLatin1String("=") && n.op != QLatin1String("<>"))
            fail(QStringLiteral("%1 mantıksal alandır; yalnızca = ve <> kullanılabilir.")
                     .arg(f.name));
        // The truth value is bound as 1 or 0.
        return nullable(n.op, col,
                        QStringLiteral("%1 %2 %3").arg(col, n.op, bind(qint64(value ? 1 : 0))));
    }

    QString date(const Node &n, const FieldDef &f, const QString &col)
    {
        if (n.prefix)
            fail(QStringLiteral("%1 tarih alanıdır; '*' ile karşılaştırılamaz.").arg(f.name));
        // When the field's format gives no value for the literal, = tests IS NULL and every other
        // operator tests IS NOT NULL.
        const QVariant stored = fieldformat::parse(f, n.text);
        if (!stored.isValid()) {
            if (n.op == QLatin1String("="))
                return QStringLiteral("%1 IS NULL").arg(col);
            return QStringLiteral("%1 IS NOT NULL").arg(col);
        }
        return nullable(n.op, col, QStringLiteral("%1 %2 %3").arg(col, n.op, bind(stored)));
    }

    const FieldList &m_fields;
    bool m_ci;
};

// Walks the tree depth-first, left to right; names are kept as written and repeated ones are
// listed again.
void collectFields(const Node &n, QStringList &out)
{
    if (n.kind == Node::Compare) {
        out << n.field;
        return;
    }
    for (const auto &child : n.children)
        collectFields(*child, out);
}

} // namespace

// Defined here, where Node is complete, because the unique_ptr member needs the full type to
// destroy it.
FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression &&) noexcept = default;
FilterExpression &FilterExpression::operator=(FilterExpression &&) noexcept = default;

// Doubles each single quote and adds the outer quotes, so the result lexes back to the same text:
// O'Neil gives 'O''Neil'.
QString FilterExpression::quote(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// A blank or all-space text gives an expression with no tree, which toSql turns into "1".
FilterExpression FilterExpression::parse(const QString &text)
{
    FilterExpression e;
    if (text.trimmed().isEmpty())
        return e;
    Parser parser(text);
    e.m_root = parser.parseAll();
    return e;
}

QStringList FilterExpression::fieldNames() const
{
    QStringList names;
    if (m_root)
        collectFields(*m_root, names);
    return names;
}

// With no tree, the condition is "1", which every record meets, and nothing is bound.
FilterExpression::Sql FilterExpression::toSql(const FieldList &fields, bool caseInsensitive) const
{
    Sql sql;
    if (!m_root) {
        sql.where = QStringLiteral("1");
        return sql;
    }
    Translator t(fields, caseInsensitive);
    sql.where = t.translate(*m_root);
    // Copied only after translate, since translate is what fills the list.
    sql.binds = t.binds;
    return sql;
}
