/*
 * Reads the first worksheet of an .xls workbook into a Sheet with FreeXL. readXls first checks for
 * a password through a separate info-only open. It then opens the workbook, selects worksheet 0,
 * checks its dimensions against the limits and fetches every cell, mapping FreeXL's cell types to
 * Cell kinds. Workbook closes its handle when it leaves scope, so each throw on the way releases
 * the handle. failOpen turns FreeXL result codes into EngineError messages.
 */
#include "dataset/engineerror.h"
#include "sheets/builder.h"
#include "sheets/sheet.h"

#include <QFile>
#include <freexl.h>

namespace sheets {

namespace {

class Workbook {
public:
    // Closes only a handle that an open call has set.
    ~Workbook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void *m_handle = nullptr;
};

[[noreturn]] void failPassword()
{
    throw EngineError(QStringLiteral("Çalışma kitabı parola ile korunuyor; okunamaz. Excel'de "
                                     "açıp parolasını kaldırarak yeniden kaydedin."));
}

// Returns only for FREEXL_OK; every other code throws, so code after a wrapped call runs only on
// success.
void failOpen(int code)
{
    switch (code) {
    case FREEXL_OK:
        return;
    case FREEXL_FILE_NOT_FOUND:
        throw EngineError(QStringLiteral("Dosya açılamadı."));
    case FREEXL_INSUFFICIENT_MEMORY:
        failTooLarge();
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        throw EngineError(QStringLiteral("Bu dosya bir Excel çalışma kitabı değil (Word ya da "
                                         "başka bir Office belgesi olabilir); okunamaz."));
    case FREEXL_UNSUPPORTED_CHARSET:
        throw EngineError(QStringLiteral("Çalışma kitabının karakter kümesi tanınmıyor. Excel'de "
                                         "açıp Excel Çalışma Kitabı (.xlsx) olarak kaydedin."));
    default:
        // Any code not listed is reported as a damaged file, with its number shown.
        failDamaged(QStringLiteral("(FreeXL hata kodu %1)").arg(code));
    }
}

QDate isoDate(const char *text)
{
    // Only the first ten characters are parsed as an ISO date, so anything after them, such as a
    // time, is ignored.
    return QDate::fromString(QString::fromLatin1(text).left(10), Qt::ISODate);
}

} // namespace

Sheet readXls(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    {
        // A workbook saved with a password keeps only its first records plain:
        // asked before the cells are read.
        Workbook info;
        // A failed info open is not reported here; the full open below reports it through
        // failOpen. The info handle is closed at the end of this block, before the full open.
        const int rc = freexl_open_info(name.constData(), &info.m_handle);
        unsigned int password = 0;
        if (rc == FREEXL_OK &&
            freexl_get_info(info.m_handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
            password == FREEXL_BIFF_OBFUSCATED)
            failPassword();
    }
    Workbook book;
    failOpen(freexl_open(name.constData(), &book.m_handle));
    unsigned int password = 0;
    // The password is checked again on the full open.
    if (freexl_get_info(book.m_handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED)
        failPassword();
    unsigned int sheetsInBook = 0;
    if (freexl_get_info(book.m_handle, FREEXL_BIFF_SHEET_COUNT, &sheetsInBook) != FREEXL_OK ||
        sheetsInBook == 0)
        failDamaged(QStringLiteral("Çalışma kitabında çalışma sayfası yok."));
    failOpen(freexl_select_active_worksheet(book.m_handle, 0));
    unsigned int rows = 0;
    unsigned short columns = 0;
    failOpen(freexl_worksheet_dimensions(book.m_handle, &rows, &columns));
    // Checked before any cell is read: 2000 rows by 3000 columns makes 6,000,000 cells, over
    // maxCells, and fails at once.
    if (rows > unsigned(maxRows) || columns > maxColumns || qint64(rows) * columns > maxCells)
        failTooLarge();

    SheetBuilder out;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(book.m_handle, r, c, &value) != FREEXL_OK)
                failDamaged(
                    QStringLiteral("%1 hücresi okunamadı.").arg(Sheet::cellName(int(r), c)));
            Cell cell;
            switch (value.type) {
            case FREEXL_CELL_INT:
                cell.kind = Cell::Kind::Number;
                cell.number = value.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                cell.kind = Cell::Kind::Number;
                cell.number = value.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            // A time is kept as the text FreeXL gives.
            case FREEXL_CELL_TIME:
                cell.kind = Cell::Kind::Text;
                cell.text = QString::fromUtf8(value.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                cell.date = isoDate(value.value.text_value);
                // A date text that does not parse as ISO is kept as text.
                if (cell.date.isValid()) {
                    cell.kind = Cell::Kind::Date;
                } else {
                    cell.kind = Cell::Kind::Text;
                    cell.text = QString::fromUtf8(value.value.text_value);
                }
                break;
            // Other types leave the cell Empty, and set does not store it.
            default:
                break;
            }
            out.set(int(r), c, std::move(cell));
        }
    }
    return out.take();
}

} // namespace sheets
