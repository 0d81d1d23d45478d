/*
 * Runs one byte buffer through the kind detector and both byte readers, folding each outcome into
 * a number; an EngineError refusal adds the length of its message instead of a sheet digest.
 */
#include "support/sheetsfuzz.h"

#include "dataset/engineerror.h"
#include "sheets/sheet.h"

#include <QByteArray>

namespace sheetsfuzz {

namespace {

// Starts from the row count; each cell multiplies by 31 and adds its kind and display length,
// wrapping as unsigned.
unsigned digest(const sheets::Sheet &sheet)
{
    unsigned h = unsigned(sheet.rowCount());
    for (const QList<sheets::Cell> &row : sheet.rows) {
        for (const sheets::Cell &c : row)
            h = h * 31 + unsigned(c.kind) + unsigned(c.display().size());
    }
    return h;
}

} // namespace

unsigned exercise(const unsigned char *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    unsigned h = unsigned(sheets::detect(bytes));
    try {
        h += digest(sheets::readXlsx(bytes));
    } catch (const EngineError &e) {
        h += unsigned(e.message().size());
    }
    try {
        h += digest(sheets::readCsv(bytes));
    } catch (const EngineError &e) {
        h += unsigned(e.message().size());
    }
    return h;
}

} // namespace sheetsfuzz
