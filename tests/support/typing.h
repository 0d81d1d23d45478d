#pragma once

// Typing into the windows as the user does, Turkish letters included.

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace typing {

// Key by key; a line break is typed as Ctrl+Enter.
inline void type(QWidget *box, const QString &text)
{
    for (QChar c : text) {
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
            continue;
        }
        const Qt::Key key = c.unicode() < 128 && c.isLetterOrNumber()
                                ? Qt::Key(c.toUpper().unicode())
                                : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, box, key, QString(c), Qt::NoModifier);
    }
}

// Focuses the box and types over what it holds, as select-all and typing does.
inline void retype(QWidget *box, const QString &text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        type(box, text);
}

// A key pressed wherever the focus is.
inline void press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

} // namespace typing
