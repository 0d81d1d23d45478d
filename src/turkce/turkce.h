#pragma once

// Turkish letter case and alphabetical order on UTF-8 and UTF-16 text, with no
// library but the C++ one. The program's engine uses it through
// dataset/turkish.h and the SQLite extension velmora_turkce registers it in
// other programs (the sqlite3 shell, DB Browser for SQLite, scripts), so a
// TURKCE index reads and changes alike everywhere.
//
// Folding follows Turkish rules: I goes to dotless ı, İ to i; Ç Ğ Ö Ş Ü to
// their small forms. The order is the Turkish alphabet
// (A B C Ç D E F G Ğ H I İ J K L M N O Ö P R S Ş T U Ü V Y Z), letter case and
// accents deciding only between otherwise equal texts. Malformed UTF-8 bytes
// are taken one at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace turkce {

// Name of the collation.
inline constexpr const char *collationName = "TURKCE";

// The Unicode version of the character data, "14.0".
const char *unicodeVersion();

// The small letter of a code point under Turkish rules.
char32_t foldCodePoint(char32_t cp);

// Folds `size` UTF-16 units one by one into `out` (room for `size` units); a
// surrogate stays as it is, as does any character beyond the Basic
// Multilingual Plane.
void foldUtf16(const char16_t *text, std::size_t size, char16_t *out);

// The longest folded UTF-8 text of `size` bytes: every byte may become three.
inline std::size_t foldedUtf8Capacity(std::size_t size)
{
    return 3 * size;
}
// Folds UTF-8 text into `out` (room for foldedUtf8Capacity(size) bytes) and
// returns the number of bytes written.
std::size_t foldUtf8(const unsigned char *text, std::size_t size, unsigned char *out);

// <0, 0 or >0 as `a` sorts before, with or after `b`. Texts that differ only
// in their bytes (a malformed byte, a different form of one letter) are put in
// the order of their bytes, so only equal texts compare equal.
int compareUtf8(const unsigned char *a, int na, const unsigned char *b, int nb);

// A key of a UTF-8 text whose byte order is that order: sorting many texts by
// their keys weighs each letter once instead of at every comparison. weigh()
// reads the text (which must stay until write()) and gives the key's length;
// write() puts the key there.
class SortKey {
public:
    std::size_t weigh(const char *utf8, std::size_t size);
    void write(char *out) const;

    struct Weights {
        std::uint32_t primary;
        std::uint32_t secondary; // accent
        std::uint32_t tertiary;  // letter case
    };

private:
    std::vector<Weights> m_weights;
    const char *m_text = nullptr;
    std::size_t m_size = 0;
};

// LIKE with Turkish letter case: 'şu%' finds "Şule", 'i%' finds "İpek" and not
// "Irmak". '%' stands for any run of characters, '_' for one character; an
// ESCAPE character makes the next one literal, and a trailing one stands for
// nothing. The pattern read last is kept: reading the same one again costs a
// comparison.
class LikePattern {
public:
    void set(const unsigned char *pattern, std::size_t size, bool hasEscape, char32_t escape);
    bool matches(const unsigned char *text, std::size_t size);

    // The character of an ESCAPE text: false unless it is exactly one.
    static bool escapeCharacter(const unsigned char *text, std::size_t size, char32_t &escape);

private:
    struct Item {
        enum Kind { Literal, One, Any } kind;
        char32_t folded;
    };
    std::string m_source;
    bool m_hasEscape = false;
    char32_t m_escape = 0;
    bool m_valid = false;
    std::vector<Item> m_items;
    std::u32string m_text;
};

} // namespace turkce
