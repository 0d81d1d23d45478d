#include "data/classorder.h"

#include "dataset/turkish.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

// The place groups: an empty name, a name without a grade, a graded name.
constexpr char emptyName = 1;
constexpr char ungraded = 2;
constexpr char graded = 3;

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

bool isSeparator(char c)
{
    return c == '-' || c == '/' || c == '.' || isSpace(c);
}

QByteArray keyOf(const char *utf8, int size)
{
    const char *begin = utf8;
    const char *end = utf8 + size;
    while (begin < end && isSpace(*begin))
        ++begin;
    while (end > begin && isSpace(end[-1]))
        --end;
    QByteArray key;
    if (begin == end) {
        key.append(emptyName);
        return key;
    }
    const QByteArray whole = turkish::sortKey(begin, int(end - begin));
    const char *p = begin;
    while (p < end && *p >= '0' && *p <= '9')
        ++p;
    if (p == begin) {
        key.append(ungraded);
        key.append(whole);
        return key;
    }
    // The grade as a number: without its leading zeros, a longer number is a
    // larger one, and numbers of one length compare digit by digit.
    const char *digits = begin;
    while (digits < p - 1 && *digits == '0')
        ++digits;
    key.append(graded);
    key.append(char(std::min<qsizetype>(p - digits, 255)));
    key.append(digits, p - digits);
    // The section after one separator, with spaces around it.
    while (p < end && isSpace(*p))
        ++p;
    if (p < end && isSeparator(*p))
        ++p;
    while (p < end && isSpace(*p))
        ++p;
    // A Turkish key ends its letters with a 0 that no letter weighs, so a
    // shorter section comes first and the name after it decides only a tie.
    key.append(turkish::sortKey(p, int(end - p)));
    key.append(whole);
    return key;
}

void sqlClassKey(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray key = keyOf(text, sqlite3_value_bytes(argv[0]));
    sqlite3_result_blob(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

} // namespace

QByteArray classSortKey(const QString &className)
{
    const QByteArray utf8 = className.toUtf8();
    return keyOf(utf8.constData(), int(utf8.size()));
}

bool classBefore(const QString &a, const QString &b)
{
    return classSortKey(a) < classSortKey(b);
}

void registerClassOrder(sqlite3 *db)
{
    sqlite3_create_function_v2(db, classOrderFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               nullptr, sqlClassKey, nullptr, nullptr, nullptr);
}
