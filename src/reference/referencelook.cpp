/*
 * Builds the controls the reference windows share. These are bold labels, command buttons of at
 * least 112 by 46 with 24-pixel icons and captions passed through MessageService::screenText, and
 * auto-raised toolbar buttons that show only a 28-pixel icon and never take focus.
 */
#include "reference/referencelook.h"

#include "dbui/messages.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace referencelook {

void boldLabel(QLabel *label)
{
    // The label's own font is copied, so only the weight changes and the family and size are kept.
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
}

QPushButton *commandButton(const char *name, const QString &caption, const QIcon &icon,
                           QWidget *parent)
{
    auto *button = new QPushButton(MessageService::screenText(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setMinimumSize(112, 46);
    return button;
}

QToolButton *toolbarButton(const char *name, const QString &hint, const QIcon &icon,
                           QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    // Not shown, but read out by screen readers.
    button->setText(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(28, 28));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    // With NoFocus, a click leaves the keyboard focus in whatever box the user was typing in.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace referencelook
