/*
 * Turns CSV bytes into a Sheet. readCsv rejects oversized input, decodes the bytes to text and
 * refuses text that starts like a web page. It then picks a separator from the first lines and
 * splits fields and rows, handling quotes. Each field is stored as a Text cell through a
 * SheetBuilder. Nothing here is read as a number or a date: every value stays text as written,
 * spaces kept.
 */
#include "dataset/engineerror.h"
#include "paradox/codepage.h"
#include "sheets/builder.h"
#include "sheets/sheet.h"

#include <QStringDecoder>

namespace sheets {

namespace {

// UTF-8 (with or without its mark) when the bytes are valid UTF-8, UTF-16 with
// its mark, else Turkish Windows (1254), which a spreadsheet on a Turkish
// Windows writes.
QString decode(const QByteArray &bytes)
{
    // A UTF-8 mark is stripped before decoding. UTF-16 is taken only when its mark is present, and
    // the mark picks the byte order.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                          : QStringConverter::Utf16BE);
        return utf16(bytes.mid(2));
    }
    // A stateless decoder reports invalid sequences through hasError, and that error is what sends
    // the bytes to code page 1254.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return paradox::CodePage(1254).decode(bytes);
}

// The separator that splits the first lines into the most fields alike:
// ';' (a Turkish spreadsheet's), ',' or a tab.
QChar separatorOf(const QString &text)
{
    const QChar candidates[] = {u';', u',', u'\t'};
    // ';' is the starting answer and wins ties, because a later candidate must score strictly
    // more. When no separator appears anywhere, every score is 0 and ';' stays.
    QChar best = u';';
    int bestScore = -1;
    for (QChar sep : candidates) {
        int lines = 0, score = 0, first = -1;
        bool quoted = false;
        int count = 0;
        for (qsizetype i = 0; i < text.size() && lines < 20; ++i) {
            const QChar c = text[i];
            if (c == u'"') {
                quoted = !quoted;
            } else if (!quoted && c == sep) {
                ++count;
            } else if (!quoted && c == u'\n') {
                if (count > 0) {
                    if (first < 0)
                        first = count;
                    // Each line holding the separator scores 2 if its count matches the first such
                    // line's count, else 1. For "a;b;c\n1;2;3\n", ';' scores 4 and ',' scores 0.
                    // Separators and newlines inside quotes are not counted.
                    score += count == first ? 2 : 1;
                }
                count = 0;
                ++lines;
            }
        }
        // A last line with no newline still counts.
        if (count > 0)
            score += first < 0 || count == first ? 2 : 1;
        if (score > bestScore) {
            bestScore = score;
            best = sep;
        }
    }
    return best;
}

bool isWebPage(const QString &text)
{
    // Only the first 64 characters after leading blanks are compared, in lower case.
    const QString start = text.left(512).trimmed().left(64).toLower();
    return start.startsWith(QLatin1String("<!doctype")) ||
           start.startsWith(QLatin1String("<html")) || start.startsWith(QLatin1String("<table")) ||
           start.startsWith(QLatin1String("<?xml"));
}

} // namespace

Sheet readCsv(const QByteArray &bytes)
{
    if (bytes.size() > maxFileBytes)
        failTooLarge();
    const QString text = decode(bytes);
    if (isWebPage(text))
        throw EngineError(QStringLiteral("Bu dosya bir web sayfası (HTML ya da XML), hesap tablosu "
                                         "değil. Excel'de açıp Excel Çalışma Kitabı (.xlsx) "
                                         "olarak kaydedin, sonra o dosyayı seçin."));
    const QChar sep = separatorOf(text);

    SheetBuilder out;
    int row = 0, column = 0;
    QString field;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the field began with a quote
    auto endField = [&] {
        Cell cell;
        cell.kind = Cell::Kind::Text;
        cell.text = field;
        out.set(row, column, std::move(cell));
        field.clear();
        wasQuoted = false;
        ++column;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote is one literal quote. A single quote closes the
                // quoting but not the field.
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens quoting only at the start of a field, and blanks before it are dropped. A
        // quote anywhere else is kept as a character. Text after a closing quote is appended, so
        // "ab"cd gives abcd.
        if (c == u'"' && field.trimmed().isEmpty() && !wasQuoted) {
            field.clear();
            quoted = true;
            wasQuoted = true;
        } else if (c == sep) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CR LF ends one row, as does a lone CR or LF. set drops empty fields, so a blank line
            // leaves an empty row.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            endField();
            ++row;
            column = 0;
            // Checked after each line end, which keeps the row index passed to set below maxRows.
            if (row >= maxRows)
                failTooLarge();
        } else {
            field += c;
        }
    }
    // Flushes a last line that has no line end. After a final newline, column is 0 and field is
    // empty, so no extra row is added.
    if (!field.isEmpty() || wasQuoted || column > 0)
        endField();
    return out.take();
}

} // namespace sheets
