#include "dbui/windowhelpers.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace windowhelpers {

namespace {

const char *keepProperty = "velmoraKeepEntryColor";

void paint(QWidget *box, const QColor &color)
{
    QPalette p = box->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // Base fills edits and memos; a drop-down list is drawn as a button.
        p.setColor(group, QPalette::Base, color);
        p.setColor(group, QPalette::Button, color);
        p.setColor(group, QPalette::Text, Qt::black);
        p.setColor(group, QPalette::ButtonText, Qt::black);
    }
    box->setPalette(p);
}

// One filter for every coloured box of the program.
class EntryColorFilter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        auto *box = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::FocusIn) {
            // One box is white, the one with the focus. A box left white by a
            // window that lost the focus, then hid, gets no focus-out when
            // the focus moved on while the window was away.
            if (m_white && m_white != box)
                paint(m_white, entryColor);
            m_white = nullptr;
            if (!box->property(keepProperty).toBool()) {
                paint(box, focusColor);
                m_white = box;
            }
            return false;
        }
        // A popup (the box's own list, a menu) or another window taking the
        // focus leaves the box holding it.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            paint(box, entryColor);
            if (m_white == box)
                m_white = nullptr;
        }
        return false;
    }

private:
    QPointer<QWidget> m_white;
};

EntryColorFilter *filter()
{
    static QPointer<EntryColorFilter> instance;
    if (!instance) {
        instance = new EntryColorFilter;
        instance->setParent(qApp);
    }
    return instance;
}

bool isEntryBox(QWidget *w)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // The editor inside a drop-down or spin box follows its owner.
        QWidget *parent = w->parentWidget();
        if (qobject_cast<QComboBox *>(parent) || qobject_cast<QAbstractSpinBox *>(parent))
            return false;
        return !edit->isReadOnly();
    }
    if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        return !memo->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(w))
        return !text->isReadOnly();
    return qobject_cast<QComboBox *>(w) != nullptr;
}

} // namespace

void useEntryColor(QWidget *box)
{
    box->removeEventFilter(filter());
    box->installEventFilter(filter());
    const bool white = box->hasFocus() && !box->property(keepProperty).toBool();
    paint(box, white ? focusColor : entryColor);
}

void useEntryColors(QWidget *root)
{
    for (QWidget *w : root->findChildren<QWidget *>())
        if (isEntryBox(w))
            useEntryColor(w);
}

void keepEntryColor(QWidget *box)
{
    box->setProperty(keepProperty, true);
    useEntryColor(box);
}

} // namespace windowhelpers
