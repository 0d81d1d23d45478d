#include "turkce/turkce.h"

#include "turkce/turkce_unicode.h"

#include <algorithm>
#include <cstring>

namespace turkce {

namespace {

using Weights = SortKey::Weights;

// Decodes one UTF-8 code point; malformed bytes are taken one at a time.
inline char32_t nextCodePoint(const unsigned char *&p, const unsigned char *end)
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

inline unsigned char *putUtf8(unsigned char *out, char32_t cp)
{
    if (cp < 0x80) {
        *out++ = (unsigned char)cp;
    } else if (cp < 0x800) {
        *out++ = (unsigned char)(0xC0 | (cp >> 6));
        *out++ = (unsigned char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = (unsigned char)(0xE0 | (cp >> 12));
        *out++ = (unsigned char)(0x80 | ((cp >> 6) & 0x3F));
        *out++ = (unsigned char)(0x80 | (cp & 0x3F));
    } else {
        *out++ = (unsigned char)(0xF0 | (cp >> 18));
        *out++ = (unsigned char)(0x80 | ((cp >> 12) & 0x3F));
        *out++ = (unsigned char)(0x80 | ((cp >> 6) & 0x3F));
        *out++ = (unsigned char)(0x80 | (cp & 0x3F));
    }
    return out;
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

// Weights of the Latin letters (Turkish ones included), digits and
// punctuation worked out once: names are made of little else.
constexpr char32_t weighedAhead = 0x250;

// The character data spread out for lookups by code point, made on first use.
struct Tables {
    char16_t lower[0x10000];
    std::uint64_t letter[0x10000 / 64];
    Weights latin[weighedAhead];

    Tables()
    {
        for (char32_t c = 0; c < 0x10000; ++c)
            lower[c] = char16_t(c);
        for (int i = 0; i < unicode::lowerRunCount; ++i) {
            const unicode::CaseRun &run = unicode::lowerRuns[i];
            for (char32_t c = run.first; c <= run.last; c += char32_t(run.step))
                lower[c] = char16_t(int(c) + run.delta);
        }
        std::memset(letter, 0, sizeof letter);
        for (int i = 0; i < unicode::letterRangeCount; ++i) {
            for (char32_t c = unicode::letters[i].first; c <= unicode::letters[i].last; ++c)
                letter[c / 64] |= std::uint64_t(1) << (c % 64);
        }
        for (char32_t c = 0; c < weighedAhead; ++c)
            latin[c] = weighOne(c);
    }

    char32_t fold(char32_t cp) const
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
            return lower[cp];
        return cp;
    }

    bool isLetter(char32_t cp) const { return (letter[cp / 64] >> (cp % 64)) & 1; }

    // The first character of a letter's decomposition, 0 when it has none
    // that can be a letter of the alphabet.
    static char16_t decompositionBase(char32_t cp)
    {
        const unicode::Decomposition *end = unicode::bases + unicode::baseCount;
        const unicode::Decomposition *d = std::lower_bound(
            unicode::bases, end, cp,
            [](const unicode::Decomposition &x, char32_t c) { return x.letter < c; });
        return d != end && d->letter == cp ? d->base : 0;
    }

    Weights weighOne(char32_t cp) const
    {
        const char32_t small = fold(cp);
        const std::uint32_t upperCase = (small != cp) ? 1 : 0;
        if (cp >= '0' && cp <= '9')
            return {0x200000u + std::uint32_t(cp - '0'), 0, 0};
        if (int rank = alphabetRank(small))
            return {0x300000u + std::uint32_t(rank), 0, upperCase};
        if (cp < 0x10000 && isLetter(cp)) {
            // Accented letters outside the Turkish alphabet (â, î, û ...) sort
            // with their base letter; the accent only breaks ties.
            if (const char16_t base = decompositionBase(cp)) {
                const char32_t b = fold(base);
                if (int rank = alphabetRank(b == 0x0131 ? char32_t('i') : b))
                    return {0x300000u + std::uint32_t(rank), std::uint32_t(cp), upperCase};
            }
            return {0x400000u + std::uint32_t(small), 0, upperCase};
        }
        if (cp >= 0x10000)
            return {0x400000u + std::uint32_t(cp), 0, 0};
        return {1u + std::uint32_t(cp), 0, 0}; // blanks and punctuation first
    }

    Weights weigh(char32_t cp) const { return cp < weighedAhead ? latin[cp] : weighOne(cp); }
};

const Tables &tables()
{
    static const Tables t;
    return t;
}

// The tables fetched at the first character that needs weighing: most
// comparisons of class names and numbers never get there.
Weights weigh(char32_t cp)
{
    return tables().weigh(cp);
}

char *putBigEndian(char *out, std::uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        *out++ = char((value >> shift) & 0xFF);
    return out;
}

} // namespace

const char *unicodeVersion()
{
    return unicode::version;
}

char32_t foldCodePoint(char32_t cp)
{
    return tables().fold(cp);
}

void foldUtf16(const char16_t *text, std::size_t size, char16_t *out)
{
    const Tables &t = tables();
    for (std::size_t i = 0; i < size; ++i)
        out[i] = char16_t(t.fold(text[i]));
}

std::size_t foldUtf8(const unsigned char *text, std::size_t size, unsigned char *out)
{
    const Tables &t = tables();
    const unsigned char *end = text + size;
    unsigned char *o = out;
    while (text < end)
        o = putUtf8(o, t.fold(nextCodePoint(text, end)));
    return std::size_t(o - out);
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
            const std::uint32_t va = level == 0   ? wa.primary
                                     : level == 1 ? wa.secondary
                                                  : wa.tertiary;
            const std::uint32_t vb = level == 0   ? wb.primary
                                     : level == 1 ? wb.secondary
                                                  : wb.tertiary;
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

std::size_t SortKey::weigh(const char *utf8, std::size_t size)
{
    const Tables &t = tables();
    const auto *begin = reinterpret_cast<const unsigned char *>(utf8);
    const unsigned char *end = begin + size;
    m_weights.clear();
    for (const unsigned char *p = begin; p < end;)
        m_weights.push_back(t.weigh(nextCodePoint(p, end)));
    m_text = utf8;
    m_size = size;
    return m_weights.size() * 7 + 3 + size;
}

void SortKey::write(char *out) const
{
    // The three levels of the order one after another, each weight at a
    // fixed width, then the bytes themselves: what compareUtf8() decides level
    // by level, a byte comparison of two keys decides at once. Primary
    // weights are never 0, so the 0 that ends them puts a text before any
    // longer text it begins.
    for (const Weights &w : m_weights)
        out = putBigEndian(out, w.primary, 3);
    out = putBigEndian(out, 0, 3);
    for (const Weights &w : m_weights)
        out = putBigEndian(out, w.secondary, 3);
    for (const Weights &w : m_weights)
        *out++ = char(w.tertiary);
    if (m_size)
        std::memcpy(out, m_text, m_size);
}

bool LikePattern::escapeCharacter(const unsigned char *text, std::size_t size, char32_t &escape)
{
    if (size == 0)
        return false;
    const unsigned char *end = text + size;
    escape = nextCodePoint(text, end);
    return text == end;
}

void LikePattern::set(const unsigned char *pattern, std::size_t size, bool hasEscape,
                      char32_t escape)
{
    if (m_valid && m_hasEscape == hasEscape && (!hasEscape || m_escape == escape) &&
        m_source.size() == size && std::memcmp(m_source.data(), pattern, size) == 0)
        return;
    m_valid = false;
    m_source.assign(reinterpret_cast<const char *>(pattern), size);
    m_hasEscape = hasEscape;
    m_escape = escape;
    m_items.clear();
    const Tables &t = tables();
    for (const unsigned char *p = pattern, *pe = pattern + size; p < pe;) {
        char32_t cp = nextCodePoint(p, pe);
        if (hasEscape && cp == escape) {
            if (p >= pe)
                break; // a trailing escape stands for nothing, as in SQLite
            m_items.push_back({Item::Literal, t.fold(nextCodePoint(p, pe))});
        } else if (cp == '%') {
            if (m_items.empty() || m_items.back().kind != Item::Any)
                m_items.push_back({Item::Any, 0});
        } else if (cp == '_') {
            m_items.push_back({Item::One, 0});
        } else {
            m_items.push_back({Item::Literal, t.fold(cp)});
        }
    }
    m_valid = true;
}

bool LikePattern::matches(const unsigned char *text, std::size_t size)
{
    const Tables &t = tables();
    m_text.clear();
    for (const unsigned char *s = text, *se = text + size; s < se;)
        m_text.push_back(t.fold(nextCodePoint(s, se)));
    // Greedy match that goes back only to the last '%': linear in practice,
    // never worse than pattern length times text length.
    const std::vector<Item> &pattern = m_items;
    size_t p = 0, i = 0;
    size_t starP = std::string::npos, starT = 0;
    while (i < m_text.size()) {
        if (p < pattern.size() && pattern[p].kind == Item::Any) {
            starP = ++p;
            starT = i;
        } else if (p < pattern.size() &&
                   (pattern[p].kind == Item::One || pattern[p].folded == m_text[i])) {
            ++p;
            ++i;
        } else if (starP != std::string::npos) {
            p = starP;
            i = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p].kind == Item::Any)
        ++p;
    return p == pattern.size();
}

} // namespace turkce
