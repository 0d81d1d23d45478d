#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// While it lives, the main window's closing ends the message loop, whatever
// other windows are still open: windows of their own (calendars, the SQL
// help) do not keep the program, its open database and its lock alive once
// the main window is gone. A window that is only hidden (while a working
// window is open) ends nothing.
class EndWithWindow : public QObject {
public:
    explicit EndWithWindow(QWidget *mainWindow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
};
