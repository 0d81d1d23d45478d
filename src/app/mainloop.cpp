#include "app/mainloop.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

class EndWithWindow : public QObject {
public:
    explicit EndWithWindow(QWidget *window) : m_window(window) { window->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Whether the close was accepted shows once it has been handled; a
        // window that is only hidden (while a working window is open) gets no
        // close event.
        if (watched == m_window && event->type() == QEvent::Close)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_window && !m_window->isVisible())
                        QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

int runUntilClosed(QApplication &application, QWidget *mainWindow)
{
    EndWithWindow end(mainWindow);
    return application.exec();
}
