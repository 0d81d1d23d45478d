#pragma once

#include <QByteArray>
#include <QString>

// The text of a Paradox table in the code page its header names: Turkish
// Windows (1254) and Turkish DOS (857) from tables of our own, any other code
// page through the system's converter where it has one.
namespace paradox {

class CodePage {
public:
    // 0 (older tables name none) reads as Turkish DOS.
    explicit CodePage(int number);
    ~CodePage();
    CodePage(const CodePage &) = delete;
    CodePage &operator=(const CodePage &) = delete;

    int number() const { return m_number; }
    // False when neither our tables nor the system know the code page.
    bool isSupported() const;

    // Decodes the bytes. A byte the code page leaves undefined becomes U+FFFD
    // and sets *unreadable; the rest of the text is still decoded.
    QString decode(const char *data, int size, bool *unreadable = nullptr) const;
    QString decode(const QByteArray &bytes, bool *unreadable = nullptr) const
    {
        return decode(bytes.constData(), int(bytes.size()), unreadable);
    }

private:
    int m_number;
    const char16_t *m_high = nullptr; // bytes 0x80 to 0xFF, when a table of ours covers it
    void *m_converter = nullptr;      // the system's converter otherwise
};

} // namespace paradox
