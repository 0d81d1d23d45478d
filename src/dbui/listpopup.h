#pragma once

class QComboBox;

namespace dbui_detail {

// Drop-down lists open below their box and show maxVisibleItems() rows, as a
// user expects, whatever the style's habit (Fusion opens a list over the box,
// as long as it has items).
void useDropDownList(QComboBox *box);

} // namespace dbui_detail
