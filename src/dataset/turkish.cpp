/*
 * Turkish text helpers built on the turkce library: folding, upper-casing, comparing, sort keys,
 * character counting, and registering the SQL functions on a connection.
 */
#include "dataset/turkish.h"

#include "turkce/turkce_sql.h"

namespace turkish {

QString fold(const QString &text)
{
    // The output has the input's length and foldUtf16 writes into it directly, so folding must
    // keep the number of UTF-16 units.
    QString out(text.size(), Qt::Uninitialized);
    turkce::foldUtf16(reinterpret_cast<const char16_t *>(text.constData()), size_t(text.size()),
                      reinterpret_cast<char16_t *>(out.data()));
    return out;
}

QString upper(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        // Turkish casing: i becomes İ and ı becomes I; other characters use Qt's upper case.
        if (ch == QLatin1Char('i'))
            out.append(QChar(0x0130));
        else if (ch.unicode() == 0x0131)
            out.append(QLatin1Char('I'));
        else
            out.append(ch.toUpper());
    }
    return out;
}

int compare(const QString &a, const QString &b)
{
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return turkce::compareUtf8(
        reinterpret_cast<const unsigned char *>(ua.constData()), int(ua.size()),
        reinterpret_cast<const unsigned char *>(ub.constData()), int(ub.size()));
}

QByteArray sortKey(const char *utf8, int size)
{
    // One key per thread is reused across calls; weigh gives the key's byte length before write
    // fills it.
    thread_local turkce::SortKey key;
    QByteArray out(qsizetype(key.weigh(utf8, size_t(size))), Qt::Uninitialized);
    key.write(out.data());
    return out;
}

qsizetype characterCount(const QString &text)
{
    qsizetype n = 0;
    // Counts code points: a low surrogate right after a high one is not counted again, so "a"
    // followed by one surrogate pair gives 2.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++n;
    }
    return n;
}

void registerWith(sqlite3 *db)
{
    turkce::registerFunctions(db);
}

} // namespace turkish
