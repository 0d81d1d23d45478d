#include "dataset/turkish.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Decodes one UTF-8 code point; malformed bytes are taken one at a time.
char32_t nextCodePoint(const unsigned char *&p, const unsigned char *end)
{
    unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return c;
    }
    for (int i = 0; i < extra; ++i) {
        if (p >= end || (*p & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

char32_t foldCodePoint(char32_t cp)
{
    if (cp < 0x80) {
        if (cp == 'I')
            return 0x0131; // ı
        if (cp >= 'A' && cp <= 'Z')
            return cp + 32;
        return cp;
    }
    if (cp == 0x0130) // İ
        return 'i';
    if (cp < 0x10000)
        return QChar(char16_t(cp)).toLower().unicode();
    return cp;
}

// Rank of a small letter in the Turkish alphabet (with q, w, x in their Latin
// places), 0 for anything else.
int alphabetRank(char32_t small)
{
    static const char32_t alphabet[] = {'a',    'b', 'c',    0x00E7, 'd', 'e', 'f', 'g',
                                        0x011F, 'h', 0x0131, 'i',    'j', 'k', 'l', 'm',
                                        'n',    'o', 0x00F6, 'p',    'q', 'r', 's', 0x015F,
                                        't',    'u', 0x00FC, 'v',    'w', 'x', 'y', 'z'};
    for (size_t i = 0; i < sizeof(alphabet) / sizeof(alphabet[0]); ++i) {
        if (alphabet[i] == small)
            return int(i) + 1;
    }
    return 0;
}

struct Weights {
    quint32 primary;
    quint32 secondary; // accent
    quint32 tertiary;  // letter case
};

Weights weighOne(char32_t cp)
{
    const char32_t small = foldCodePoint(cp);
    const quint32 upperCase = (small != cp) ? 1 : 0;
    if (cp >= '0' && cp <= '9')
        return {0x200000u + quint32(cp - '0'), 0, 0};
    if (int rank = alphabetRank(small))
        return {0x300000u + quint32(rank), 0, upperCase};
    if (cp < 0x10000) {
        const QChar ch{char16_t(cp)};
        if (ch.isLetter()) {
            // Accented letters outside the Turkish alphabet (â, î, û ...) sort
            // with their base letter; the accent only breaks ties.
            const QString decomposed = ch.decomposition();
            if (!decomposed.isEmpty()) {
                const char32_t base = foldCodePoint(decomposed.at(0).unicode());
                if (int rank = alphabetRank(base == 0x0131 ? char32_t('i') : base))
                    return {0x300000u + quint32(rank), quint32(cp), upperCase};
            }
            return {0x400000u + quint32(small), 0, upperCase};
        }
    }
    if (cp >= 0x10000)
        return {0x400000u + quint32(cp), 0, 0};
    return {1u + quint32(cp), 0, 0}; // blanks and punctuation first
}

// Weights of the Latin letters (Turkish ones included), digits and
// punctuation worked out once: names are made of little else.
constexpr char32_t weighedAhead = 0x250;

Weights weigh(char32_t cp)
{
    static const std::vector<Weights> table = [] {
        std::vector<Weights> t(weighedAhead);
        for (char32_t c = 0; c < weighedAhead; ++c)
            t[c] = weighOne(c);
        return t;
    }();
    return cp < weighedAhead ? table[cp] : weighOne(cp);
}

char *putBigEndian(char *out, quint32 value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        *out++ = char((value >> shift) & 0xFF);
    return out;
}

int compareUtf8(const unsigned char *a, int na, const unsigned char *b, int nb)
{
    for (int level = 0; level < 3; ++level) {
        const unsigned char *pa = a, *ea = a + na;
        const unsigned char *pb = b, *eb = b + nb;
        while (pa < ea && pb < eb) {
            // Plain ASCII letters and digits that are equal need no weighing.
            if (*pa == *pb && *pa < 0x80) {
                ++pa;
                ++pb;
                continue;
            }
            const Weights wa = weigh(nextCodePoint(pa, ea));
            const Weights wb = weigh(nextCodePoint(pb, eb));
            const quint32 va = level == 0 ? wa.primary : level == 1 ? wa.secondary : wa.tertiary;
            const quint32 vb = level == 0 ? wb.primary : level == 1 ? wb.secondary : wb.tertiary;
            if (va != vb)
                return va < vb ? -1 : 1;
        }
        if (pa < ea || pb < eb)
            return pa < ea ? 1 : -1;
    }
    const int n = std::min(na, nb);
    const int c = std::memcmp(a, b, size_t(n));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

int collate(void *, int na, const void *a, int nb, const void *b)
{
    return compareUtf8(static_cast<const unsigned char *>(a), na,
                       static_cast<const unsigned char *>(b), nb);
}

void sqlFold(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char *p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    const unsigned char *end = p + n;
    std::string out;
    out.reserve(size_t(n) + 4);
    while (p < end)
        appendUtf8(out, foldCodePoint(nextCodePoint(p, end)));
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

// LIKE with Turkish letter case: 'şu%' finds "Şule", 'i%' finds "İpek" and not
// "Irmak". '%' stands for any run of characters, '_' for one character; an
// ESCAPE character makes the next one literal.
struct PatternItem {
    enum Kind { Literal, One, Any } kind;
    char32_t folded;
};

bool likeMatch(const std::vector<PatternItem> &pattern, const std::u32string &text)
{
    // Greedy match that goes back only to the last '%': linear in practice,
    // never worse than pattern length times text length.
    size_t p = 0, t = 0;
    size_t starP = std::string::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p].kind == PatternItem::Any) {
            starP = ++p;
            starT = t;
        } else if (p < pattern.size() &&
                   (pattern[p].kind == PatternItem::One || pattern[p].folded == text[t])) {
            ++p;
            ++t;
        } else if (starP != std::string::npos) {
            p = starP;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p].kind == PatternItem::Any)
        ++p;
    return p == pattern.size();
}

void sqlLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, text[, escape]), as SQLite calls it for "text LIKE pattern".
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const unsigned char *p = sqlite3_value_text(argv[0]);
    const int np = sqlite3_value_bytes(argv[0]);
    if (np > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    char32_t escape = 0;
    bool hasEscape = false;
    if (argc == 3) {
        const unsigned char *e = sqlite3_value_text(argv[2]);
        const int ne = sqlite3_value_bytes(argv[2]);
        const unsigned char *ee = e + ne;
        if (ne > 0)
            escape = nextCodePoint(e, ee);
        if (ne == 0 || e != ee) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        hasEscape = true;
    }
    thread_local std::vector<PatternItem> pattern;
    thread_local std::u32string text;
    pattern.clear();
    text.clear();
    for (const unsigned char *pe = p + np; p < pe;) {
        char32_t cp = nextCodePoint(p, pe);
        if (hasEscape && cp == escape) {
            if (p >= pe)
                break; // a trailing escape stands for nothing, as in SQLite
            pattern.push_back({PatternItem::Literal, foldCodePoint(nextCodePoint(p, pe))});
        } else if (cp == '%') {
            if (pattern.empty() || pattern.back().kind != PatternItem::Any)
                pattern.push_back({PatternItem::Any, 0});
        } else if (cp == '_') {
            pattern.push_back({PatternItem::One, 0});
        } else {
            pattern.push_back({PatternItem::Literal, foldCodePoint(cp)});
        }
    }
    const unsigned char *s = sqlite3_value_text(argv[1]);
    const int ns = sqlite3_value_bytes(argv[1]);
    for (const unsigned char *se = s + ns; s < se;)
        text.push_back(foldCodePoint(nextCodePoint(s, se)));
    sqlite3_result_int(ctx, likeMatch(pattern, text) ? 1 : 0);
}

} // namespace

namespace turkish {

QString fold(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char32_t f = foldCodePoint(ch.unicode());
        out.append(QChar(char16_t(f)));
    }
    return out;
}

QString upper(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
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
    return compareUtf8(reinterpret_cast<const unsigned char *>(ua.constData()), int(ua.size()),
                       reinterpret_cast<const unsigned char *>(ub.constData()), int(ub.size()));
}

QByteArray sortKey(const char *utf8, int size)
{
    // The three levels of the order one after another, each weight at a
    // fixed width, then the bytes themselves: what compare() decides level by
    // level, a byte comparison of two keys decides at once. Primary
    // weights are never 0, so the 0 that ends them puts a text before any
    // longer text it begins.
    const auto *begin = reinterpret_cast<const unsigned char *>(utf8);
    const unsigned char *end = begin + size;
    thread_local std::vector<Weights> weights;
    weights.clear();
    for (const unsigned char *p = begin; p < end;)
        weights.push_back(weigh(nextCodePoint(p, end)));
    const qsizetype n = qsizetype(weights.size());
    QByteArray key(n * 7 + 3 + size, Qt::Uninitialized);
    char *out = key.data();
    for (const Weights &w : weights)
        out = putBigEndian(out, w.primary, 3);
    out = putBigEndian(out, 0, 3);
    for (const Weights &w : weights)
        out = putBigEndian(out, w.secondary, 3);
    for (const Weights &w : weights)
        *out++ = char(w.tertiary);
    std::memcpy(out, utf8, size_t(size));
    return key;
}

qsizetype characterCount(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++n;
    }
    return n;
}

void registerWith(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "tr_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               sqlFold, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db, collationName, SQLITE_UTF8, nullptr, collate, nullptr);
    // Replaces SQLite's LIKE, which folds only ASCII letters, on this connection.
    for (int args : {2, 3})
        sqlite3_create_function_v2(db, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   sqlLike, nullptr, nullptr, nullptr);
}

} // namespace turkish
