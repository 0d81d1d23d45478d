#pragma once

class QApplication;
class QWidget;

// Runs the message loop until the main window has been closed, then closes
// whatever is still open and returns the loop's exit status. Windows of their
// own (calendars, the SQL help) do not keep the program, its open database and
// its lock alive once the main window is gone.
int runUntilClosed(QApplication &application, QWidget *mainWindow);
