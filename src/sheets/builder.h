#pragma once

#include "sheets/sheet.h"

// Fills a Sheet cell by cell within the limits of sheet.h; the readers use it.
namespace sheets {

class SheetBuilder {
public:
    // Puts a cell; an empty one is not stored. Throws EngineError when the
    // grid grows past the limits.
    void set(int row, int column, Cell cell);
    Sheet take();

private:
    Sheet m_sheet;
    qint64 m_cells = 0;
};

// The messages the readers share.
[[noreturn]] void failDamaged(const QString &detail = QString());
[[noreturn]] void failTooLarge();

} // namespace sheets
