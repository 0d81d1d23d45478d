#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The first worksheet of a spreadsheet file as a grid of cells: Excel 97-2003
// workbooks (.xls, BIFF8, read by FreeXL), Excel 2007+ workbooks (.xlsx, a zip
// read by minizip, its XML by QXmlStreamReader) and CSV text. The kind of file
// is told by its first bytes, never by its name. Nothing here knows what the
// cells mean.
//
// Every failure throws EngineError with a Turkish message that says what the
// file is and what to do: a file that is no spreadsheet, a password-protected
// workbook, a damaged or cut file, one too large to be a list.
namespace sheets {

struct Cell {
    enum class Kind : unsigned char { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    double number = 0; // Number
    QDate date;        // Date
    QString text;      // Text, as the file holds it (spaces kept)

    bool isEmpty() const { return kind == Kind::Empty || (kind == Kind::Text && text.isEmpty()); }
    // The cell as a spreadsheet shows it, without surrounding spaces: a whole
    // number without decimals, a date as dd.MM.yyyy.
    QString display() const;
};

class Sheet {
public:
    // Rows top to bottom, cells left to right from column A; a row is as long
    // as its last cell that holds something.
    QList<QList<Cell>> rows;

    int rowCount() const { return int(rows.size()); }
    // An empty cell outside the grid.
    const Cell &at(int row, int column) const;
    bool isEmpty() const;
    // Where a cell stands, as the spreadsheet names it: "B12".
    static QString cellName(int row, int column);
};

enum class Format {
    Xls,       // a BIFF workbook in a compound file
    Xlsx,      // an Office Open XML workbook (zip)
    Encrypted, // a compound file holding an encrypted Office document
    Csv,       // text
    Unknown,   // none of these (a picture, a PDF, ...)
};

// The kind of file from its first bytes (a few kilobytes are enough).
Format detect(const QByteArray &head);

// Reads the first worksheet of the file.
Sheet readFile(const QString &path);

// The readers on their own, over bytes in memory (xlsx, CSV) or a file (xls).
Sheet readXlsx(const QByteArray &bytes);
Sheet readCsv(const QByteArray &bytes);
Sheet readXls(const QString &path);

// The day a spreadsheet's day count stands for (its 1900 or 1904 system);
// invalid outside the years a spreadsheet can show.
QDate serialDate(double serial, bool from1904 = false);

// Limits that keep a hostile or mistaken file from filling the memory.
constexpr qint64 maxFileBytes = 64LL * 1024 * 1024;
constexpr qint64 maxPartBytes = 128LL * 1024 * 1024; // one unpacked part of an .xlsx
constexpr qint64 maxCells = 4'000'000;
constexpr int maxColumns = 16384;
constexpr int maxRows = 1048576;

} // namespace sheets
