/*
 * Holds the parts the spreadsheet readers share: format detection from the first bytes, date
 * serial conversion, cell display, Sheet's grid lookups, the SheetBuilder that enforces the size
 * limits, and the common failure messages. readFile ties them together. It opens and size-checks
 * the file, detects the format and hands the bytes or the path to the matching reader. Any
 * EngineError is rethrown with the file's native path on its first line.
 */
#include "sheets/sheet.h"

#include "dataset/engineerror.h"
#include "sheets/builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace sheets {

namespace {

// Compared with the first eight bytes to recognise a compound file.
const QByteArray compoundMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// The name of the stream an encrypted Office document keeps its package in,
// as a compound file's directory spells it (UTF-16LE).
QByteArray encryptedPackageName()
{
    // Each ASCII letter is followed by a zero byte, so the name can be found with a plain byte
    // search.
    QByteArray name;
    for (char c : QByteArrayLiteral("EncryptedPackage")) {
        name.append(c);
        name.append('\0');
    }
    return name;
}

bool looksLikeText(const QByteArray &head)
{
    // UTF-16 holds zero bytes, so its marks are accepted before the byte test. Otherwise any zero
    // byte, or any control byte other than tab, LF, CR or form feed, means binary.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return true;
    for (char c : head) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u == 0 || (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != 0x0C))
            return false;
    }
    return true;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QDate serialDate(double serial, bool from1904)
{
    // A non-finite, negative or too large serial gives an invalid QDate. floor drops the fraction
    // of a day.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465)
        return QDate();
    const qint64 days = qint64(std::floor(serial));
    // Serials count from 1899-12-31 as day 1 and take 1900 for a leap year:
    // from 1 March 1900 on they run one day ahead.
    if (from1904)
        return QDate(1904, 1, 1).addDays(days);
    // Below 61, days count from 1899-12-31, so 60 gives 1900-02-28. From 61 on they count from
    // 1899-12-30, so 61 gives 1900-03-01. In the 1904 system 0 gives 1904-01-01.
    if (days < 61)
        return QDate(1899, 12, 31).addDays(days - 1);
    return QDate(1899, 12, 30).addDays(days);
}

QString Cell::display() const
{
    switch (kind) {
    case Kind::Empty:
        return QString();
    case Kind::Text:
        return text.trimmed();
    case Kind::Date:
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    case Kind::Number:
        // Whole numbers under 1e15 print without decimals, so 42.0 gives "42". Other numbers keep
        // up to 15 significant digits, so 3.5 gives "3.5".
        if (number == std::floor(number) && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    return QString();
}

const Cell &Sheet::at(int row, int column) const
{
    // One static empty cell is returned for any position outside the grid, including past the end
    // of a short row.
    static const Cell empty;
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return empty;
    return rows[row][column];
}

bool Sheet::isEmpty() const
{
    for (const QList<Cell> &row : rows) {
        for (const Cell &c : row) {
            // A sheet holding only blank text counts as empty, because display trims the text.
            if (!c.display().isEmpty())
                return false;
        }
    }
    return true;
}

QString Sheet::cellName(int row, int column)
{
    QString letters;
    // Bijective base 26: column 25 gives Z and column 27 gives AB, so cellName(11, 27) is AB12.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

void SheetBuilder::set(int row, int column, Cell cell)
{
    // Empty cells are not stored, so the grid grows only as far as the last cell that holds
    // something.
    if (cell.isEmpty())
        return;
    if (row < 0 || column < 0 || row >= maxRows || column >= maxColumns)
        failDamaged(QStringLiteral("Hücre çalışma sayfasının sınırları dışında."));
    if (row >= m_sheet.rows.size()) {
        // m_cells counts grid slots, padding included. Each new row adds one and each new column
        // slot adds one, so set(2, 3) on an empty builder adds 3 and then 4, giving 7. Only column
        // growth is checked against maxCells, and a new row always goes through it.
        m_cells += row + 1 - m_sheet.rows.size();
        m_sheet.rows.resize(row + 1);
    }
    QList<Cell> &cells = m_sheet.rows[row];
    if (column >= cells.size()) {
        m_cells += column + 1 - cells.size();
        if (m_cells > maxCells)
            failTooLarge();
        cells.resize(column + 1);
    }
    cells[column] = std::move(cell);
}

Sheet SheetBuilder::take()
{
    // Moves the grid out; call it after the last set.
    return std::move(m_sheet);
}

void failDamaged(const QString &detail)
{
    QString text = QStringLiteral("Dosya bozuk ya da eksik; okunamadı.");
    if (!detail.isEmpty())
        text += QLatin1Char(' ') + detail;
    text += QStringLiteral(" Dosyayı yeniden indirin ya da hesap tablosu programında "
                           "açıp yeniden kaydedin.");
    throw EngineError(text);
}

void failTooLarge()
{
    throw EngineError(QStringLiteral("Dosya bir sınıf listesi için çok büyük; okunmadı. İlk "
                                     "çalışma sayfasında yalnızca öğrenci listesi olmalı."));
}

Format detect(const QByteArray &head)
{
    // Only the head is searched for the encrypted stream name here; readFile searches the whole
    // file again.
    if (head.startsWith(compoundMagic))
        return head.contains(encryptedPackageName()) ? Format::Encrypted : Format::Xls;
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return Format::Xlsx;
    // Anything that is neither a compound file nor a zip, and whose first 4096 bytes look like
    // text, is taken for CSV.
    if (!head.isEmpty() && looksLikeText(head.left(4096)))
        return Format::Csv;
    return Format::Unknown;
}

Sheet readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(
            QStringLiteral("%1\nDosya açılamadı: %2").arg(native(path), file.errorString()));
    // Checked on the file's size before reading, so an oversized file is never loaded.
    if (file.size() > maxFileBytes)
        throw EngineError(QStringLiteral("%1\nDosya bir sınıf listesi için çok büyük (%2 MB); "
                                         "okunmadı.")
                              .arg(native(path))
                              .arg(file.size() / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty())
        throw EngineError(QStringLiteral("%1\nDosya boş.").arg(native(path)));

    try {
        Format format = detect(bytes);
        // The directory of a compound file may lie anywhere in it.
        if (format == Format::Xls && bytes.contains(encryptedPackageName()))
            format = Format::Encrypted;
        Sheet sheet;
        switch (format) {
        case Format::Xls:
            // The .xls reader opens the file again by its path; the other readers use the bytes
            // already read.
            sheet = readXls(path);
            break;
        case Format::Xlsx:
            sheet = readXlsx(bytes);
            break;
        case Format::Csv:
            sheet = readCsv(bytes);
            break;
        case Format::Encrypted:
            throw EngineError(QStringLiteral("Çalışma kitabı parola ile korunuyor; okunamaz. "
                                             "Excel'de açıp parolasını kaldırarak yeniden "
                                             "kaydedin."));
        case Format::Unknown:
            throw EngineError(QStringLiteral("Bu dosya bir hesap tablosu değil (Excel .xls, .xlsx "
                                             "ya da CSV); okunamaz."));
        }
        if (sheet.isEmpty())
            throw EngineError(QStringLiteral("Dosyanın ilk çalışma sayfası boş."));
        return sheet;
    } catch (const EngineError &e) {
        throw EngineError(native(path) + QLatin1Char('\n') + e.message());
    }
}

} // namespace sheets
