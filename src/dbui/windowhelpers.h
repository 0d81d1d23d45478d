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

} // namespace windowhelpers
