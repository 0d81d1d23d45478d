#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

// A window's own key handler, which sees a key before the control holding the
// focus: a bound function key clicks its button wherever the focus is in the
// window, a memo or a drop-down box included. Held keys do not repeat the
// command (one Delete question per press). Escape is kept from closing the
// window, so a slip of the finger loses nothing typed.
class FunctionKeys : public QObject {
    Q_OBJECT
public:
    // Call once the window's controls exist.
    explicit FunctionKeys(QWidget *window);

    void bind(int key, QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QHash<int, QPointer<QAbstractButton>> m_keys;
};
