#pragma once

class QComboBox;
class QStyleOptionComboBox;
class QWheelEvent;

namespace dbui_detail {

// Drop-down lists open below their box and show maxVisibleItems() rows, as a
// user expects, whatever the style's habit (Fusion opens a list over the box,
// as long as it has items).
void useDropDownList(QComboBox *box);

// Sets up a data drop-down: it opens below (useDropDownList) and takes the
// focus by click or Tab, not by the mouse wheel.
void setUpDataBox(QComboBox *box);

// Paints a drop-down list (a box that cannot be typed into) as an entry box
// with its arrow: its Base colour fills it, as it fills the edits beside it,
// instead of the button face some styles give it. `option` is the box's own
// (initStyleOption).
void paintAsEntryBox(QComboBox *box, const QStyleOptionComboBox &option);

// The wheel turns a box's items only while it holds the focus: scrolling a
// window over a box must not change the record. True when the box may take it.
bool wheelMayChange(QComboBox *box, QWheelEvent *event);

} // namespace dbui_detail
