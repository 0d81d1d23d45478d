#pragma once

#include <QColor>
#include <Qt>

class QWidget;

// Shared look and behaviour of the program's windows.
namespace windowhelpers {

// Pale yellow of data-entry boxes; white while they hold the focus.
inline const QColor entryColor(255, 255, 128);
inline const QColor focusColor(Qt::white);

// Window flags of a fixed dialog border (close button only) and of a fixed
// single border with minimise and close.
Qt::WindowFlags fixedDialogFlags();
Qt::WindowFlags fixedSingleFlags();

void centerOnScreen(QWidget *window);

// Gives the data-entry boxes under root (edits, memos, drop-downs, lookup and
// date boxes that can be typed into; not radio groups or check boxes) the
// entry colour, white while they hold the focus. A box added later gets it
// from useEntryColor.
void useEntryColors(QWidget *root);
void useEntryColor(QWidget *box);
// The box keeps the entry colour even while it holds the focus.
void keepEntryColor(QWidget *box);

// Enter and Return move the focus to the next control in tab order, in every
// control of the window, memos included; Ctrl+Enter breaks the line in a memo
// and Enter presses a focused push button. A dropped-down list or calendar
// keeps its own Enter.
void installEnterAsTab(QWidget *window);

// The window a box or a dialog raised now belongs to: the one the user is
// looking at. Just after a dialog closed no window is active yet; then it is
// the window most recently active that is still on the screen, else one kept
// on top of the others. Null when no window is up.
QWidget *dialogOwner();
// Tells dialogOwner() that a window became active (GuardedApplication calls it).
void noteActivated(QWidget *window);
// Makes a box or dialog stand over its owner also where the owner is kept on
// top of other windows.
void keepAboveOwner(QWidget *dialog, QWidget *owner);

} // namespace windowhelpers
