#include "tools/helpfile.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QTextDocument>
#include <QVector>

namespace {

// Code page of Turkish Windows, the one older help files were written in.
constexpr int turkishCodePage = 1254;

// Falls back from the requested windows-N code page to 1254 and then to the system codec, so a
// decoder is returned even for an unknown number.
QStringDecoder codePageDecoder(int codePage)
{
    QStringDecoder decoder(QStringLiteral("windows-%1").arg(codePage).toLatin1().constData());
    if (decoder.isValid())
        return decoder;
    QStringDecoder turkish("windows-1254");
    if (turkish.isValid())
        return turkish;
    return QStringDecoder(QStringDecoder::System);
}

QString decodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The test is strict: any byte sequence that is not valid UTF-8 sends the whole file through
    // code page 1254, not just the bad part.
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return codePageDecoder(turkishCodePage)(bytes);
}

bool isRtf(const QByteArray &bytes)
{
    // Leading white space is ignored, so "  {\rtf1..." still counts as RTF.
    return bytes.trimmed().startsWith("{\\rtf");
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

QString rtfToPlainText(const QByteArray &rtf)
{
    // Groups whose content is formatting data, not text.
    static const QSet<QByteArray> hidden{"fonttbl",      "colortbl",  "stylesheet",
                                         "info",         "pict",      "header",
                                         "headerl",      "headerr",   "headerf",
                                         "footer",       "footerl",   "footerr",
                                         "footerf",      "listtable", "listoverridetable",
                                         "generator",    "themedata", "colorschememapping",
                                         "latentstyles", "datastore", "xmlnstbl",
                                         "rsidtbl",      "filetbl",   "revtbl",
                                         "object",       "fldinst",   "pgdsctbl",
                                         "mmathPr"};
    static const QHash<QByteArray, QString> symbols{
        {"par", QStringLiteral("\n")},           {"line", QStringLiteral("\n")},
        {"sect", QStringLiteral("\n")},          {"page", QStringLiteral("\n")},
        {"tab", QStringLiteral("\t")},           {"emdash", QStringLiteral("\u2014")},
        {"endash", QStringLiteral("\u2013")},    {"bullet", QStringLiteral("\u2022")},
        {"lquote", QStringLiteral("\u2018")},    {"rquote", QStringLiteral("\u2019")},
        {"ldblquote", QStringLiteral("\u201C")}, {"rdblquote", QStringLiteral("\u201D")},
        {"emspace", QStringLiteral(" ")},        {"enspace", QStringLiteral(" ")}};

    struct Group {
        bool hidden = false;
        int unicodeSkip = 1; // characters that follow \uN as its stand-in
    };
    // One entry per open brace plus the document level. The document level is never popped, so
    // groups.last() always exists.
    QVector<Group> groups{Group()};
    QStringDecoder decoder = codePageDecoder(turkishCodePage);
    QString out;
    int standIns = 0;
    const auto put = [&](const QString &text) {
        if (standIns > 0) {
            --standIns;
            return;
        }
        if (!groups.last().hidden)
            out += text;
    };
    // Each byte goes through the decoder on its own.
    const auto putByte = [&](char byte) { put(decoder(QByteArray(1, byte))); };

    const int n = int(rtf.size());
    int i = 0;
    while (i < n) {
        const char c = rtf[i];
        if (c == '{') {
            groups.append(groups.last());
            ++i;
        } else if (c == '}') {
            if (groups.size() > 1)
                groups.removeLast();
            ++i;
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else if (c != '\\') {
            putByte(c);
            ++i;
        } else if (i + 1 >= n) {
            break;
        } else {
            const char d = rtf[i + 1];
            if (d == '\\' || d == '{' || d == '}') {
                putByte(d);
                i += 2;
            } else if (d == '\'') {
                bool ok = false;
                // \'hh is one byte in hex. The four characters are skipped even when the digits do
                // not parse.
                const int byte = rtf.mid(i + 2, 2).toInt(&ok, 16);
                if (ok)
                    putByte(char(byte));
                i += 4;
            } else if (d == '*') {
                // \* marks a destination to ignore, so the rest of its group is hidden.
                groups.last().hidden = true;
                i += 2;
            } else if (d == '~') {
                put(QStringLiteral("\u00A0"));
                i += 2;
            } else if (d == '_') {
                put(QStringLiteral("-"));
                i += 2;
            } else if (d == '\r' || d == '\n') {
                put(QStringLiteral("\n"));
                i += 2;
            } else if (!isLetter(d)) {
                i += 2;
            } else {
                // A control word is letters, then an optional signed number, then one space that
                // belongs to the word and is dropped. Example: "\ansicpg1252 Hello" gives the word
                // ansicpg with parameter 1252, and the text starts at H.
                int j = i + 1;
                while (j < n && isLetter(rtf[j]))
                    ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                bool hasParam = false;
                int param = 0;
                if (j < n && (rtf[j] == '-' || isDigit(rtf[j]))) {
                    const int start = j++;
                    while (j < n && isDigit(rtf[j]))
                        ++j;
                    param = rtf.mid(start, j - start).toInt(&hasParam);
                }
                if (j < n && rtf[j] == ' ')
                    ++j;
                i = j;
                if (hidden.contains(word)) {
                    groups.last().hidden = true;
                } else if (word == "u" && hasParam) {
                    put(QString(QChar(char16_t(param < 0 ? param + 65536 : param))));
                    standIns = groups.last().unicodeSkip;
                } else if (word == "uc" && hasParam) {
                    groups.last().unicodeSkip = param;
                } else if (word == "ansicpg" && hasParam) {
                    decoder = codePageDecoder(param);
                } else if (const auto it = symbols.constFind(word); it != symbols.constEnd()) {
                    put(it.value());
                }
            }
        }
    }
    // Trailing paragraph marks would leave empty lines at the end.
    while (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

HelpText helpTextFromBytes(const QByteArray &bytes)
{
    if (isRtf(bytes))
        return {rtfToPlainText(bytes), false};
    const QString text = decodeText(bytes);
    return {text, Qt::mightBeRichText(text)};
}

std::optional<HelpText> readHelpFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return helpTextFromBytes(file.readAll());
}
