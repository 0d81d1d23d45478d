#pragma once

class QComboBox;

namespace dbui_detail {

// Drop-down lists open below their box and show maxVisibleItems() rows, as a
// user expects, whatever the style's habit (Fusion opens a list over the box,
// as long as it has items).
void useDropDownList(QComboBox *box);

// Paints a drop-down list (a box that cannot be typed into) as an entry box
// with its arrow: its Base colour fills it, as it fills the edits beside it,
// instead of the button face some styles give it.
void paintAsEntryBox(QComboBox *box);

} // namespace dbui_detail
