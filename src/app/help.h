#pragma once

#include <QString>

class QApplication;
class QWidget;

// Which page of the user guide tells about which window, and F1 for every
// window of the program.
namespace help {

// The guide's page of a window; a null string for a window that answers F1
// itself (free SQL shows its SQL help).
QString pageOf(QWidget *window);

// F1 opens the guide at the page of the window it is pressed in.
void install(QApplication &application);

} // namespace help
