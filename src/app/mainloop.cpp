/*
 * Watches the main window's events and, on a close event, queues a check that quits the event loop
 * only if the window really ended up hidden.
 */
#include "app/mainloop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

EndWithWindow::EndWithWindow(QWidget *mainWindow) : m_window(mainWindow)
{
    mainWindow->installEventFilter(this);
}

bool EndWithWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Whether the close was accepted shows once it has been handled.
    if (watched == m_window && event->type() == QEvent::Close)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_window && !m_window->isVisible())
                    QCoreApplication::quit();
            },
            Qt::QueuedConnection);
    // The close event is never consumed, so the window handles it as it normally would.
    return false;
}
