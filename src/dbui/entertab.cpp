#include "dbui/windowhelpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace windowhelpers {

namespace {

bool isMemo(QWidget *w)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        return !memo->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(w))
        return !text->isReadOnly();
    return false;
}

// Sees every key before the control of the window that has the focus, as the
// window's own key preview would.
class EnterAsTab : public QObject {
public:
    explicit EnterAsTab(QWidget *window) : QObject(window), m_window(window)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || m_forwarding || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        auto *w = static_cast<QWidget *>(watched);
        // Popups (a dropped-down list, a calendar) are windows of their own.
        if (w->window() != m_window)
            return false;
        if (key->modifiers() & Qt::ControlModifier) {
            if (!isMemo(w))
                return false;
            // The memo gets a plain Enter: its own line break, its own limit.
            QKeyEvent plain(QEvent::KeyPress, key->key(), Qt::NoModifier, QStringLiteral("\r"));
            m_forwarding = true;
            QCoreApplication::sendEvent(w, &plain);
            m_forwarding = false;
            return true;
        }
        if (auto *button = qobject_cast<QPushButton *>(w)) {
            button->animateClick();
            return true;
        }
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &tab);
        return true;
    }

private:
    QWidget *m_window;
    bool m_forwarding = false;
};

} // namespace

void installEnterAsTab(QWidget *window)
{
    new EnterAsTab(window);
}

} // namespace windowhelpers
