/*
 * Sends plain function keys to buttons. The filter watches the window and each child that already
 * belongs to it. At ShortcutOverride it claims a bound key or Escape, so no shortcut of a control
 * runs it. At KeyPress it clicks the bound button once.
 */
#include "reference/functionkeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

FunctionKeys::FunctionKeys(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
    for (QWidget *child : window->findChildren<QWidget *>()) {
        // A drop-down's list is a window of its own and keeps its keys.
        if (child->window() == window)
            child->installEventFilter(this);
    }
}

void FunctionKeys::bind(int key, QAbstractButton *button)
{
    m_keys.insert(key, button);
}

bool FunctionKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is dropped, so a key on the number pad still counts as plain. With Shift,
    // Ctrl or Alt held, the key passes on to the control.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier;
    const auto bound = m_keys.constFind(key->key());
    const bool ours = plain && (bound != m_keys.constEnd() || key->key() == Qt::Key_Escape);
    if (!ours)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key before any shortcut of the control can take it.
        event->accept();
        return true;
    }
    if (key->key() == Qt::Key_Escape || key->isAutoRepeat())
        return true;
    QAbstractButton *button = bound.value();
    // The QPointer reads null once its button is deleted. When the button or the window is
    // disabled, the key is swallowed without a click.
    if (button && button->isEnabled() && m_window->isEnabled())
        button->click();
    return true;
}
