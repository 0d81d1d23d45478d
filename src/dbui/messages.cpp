/*
 * Implements the message service. error, warning, ask and notice fill a MessageBoxRecord and hand
 * it to the virtual show, and messages() picks which service receives it. The Qt service builds a
 * modal QMessageBox owned by the window dialogOwner() finds. It maps the record's icon, buttons
 * and default answer onto that box, runs it, and maps the result back to a MsgAnswer. A service
 * installed with setMessageService takes its place until nullptr is installed again.
 */
#include "dbui/messages.h"

#include "dbui/windowhelpers.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class QtMessageService : public MessageService {
public:
    MsgAnswer show(const MessageBoxRecord &box) override
    {
        // The box belongs to the window the user is looking at, and stands
        // over it even where that window is kept on top of the others.
        QWidget *owner = windowhelpers::dialogOwner();
        // The box lives on the stack and is run with exec, so show blocks until the user answers.
        QMessageBox mb(owner);
        windowhelpers::keepAboveOwner(&mb, owner);
        mb.setWindowTitle(box.caption);
        // Stored texts keep their own line breaks; they are converted only here, for display.
        mb.setText(screenText(box.text));
        switch (box.icon) {
        case MsgIcon::Information:
            mb.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Warning:
            mb.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Error:
            mb.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            mb.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::None:
            break;
        }
        switch (box.buttons) {
        case MsgButtons::Ok:
            mb.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgButtons::YesNo:
            mb.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MsgButtons::YesNoCancel:
            mb.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        if (box.defaultAnswer) {
            // A default answer of Ok, or any value not matched above, selects the Ok button.
            const QMessageBox::StandardButton chosen =
                *box.defaultAnswer == MsgAnswer::Yes      ? QMessageBox::Yes
                : *box.defaultAnswer == MsgAnswer::No     ? QMessageBox::No
                : *box.defaultAnswer == MsgAnswer::Cancel ? QMessageBox::Cancel
                                                          : QMessageBox::Ok;
            mb.setDefaultButton(chosen);
        }
        // Yes, No and Cancel map straight back. Every other result, including the Ok button, falls
        // to default, where the buttons shown decide the answer: Ok for an OK box, Cancel for a
        // Yes/No/Cancel box.
        switch (mb.exec()) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        default:
            // Closing a Yes/No box by its title bar or Escape counts as No.
            return box.buttons == MsgButtons::Ok      ? MsgAnswer::Ok
                   : box.buttons == MsgButtons::YesNo ? MsgAnswer::No
                                                      : MsgAnswer::Cancel;
        }
    }
};

QtMessageService &qtService()
{
    // Made on first use and kept for the rest of the program.
    static QtMessageService service;
    return service;
}

// Null while no other service is installed; messages() then falls back to qtService().
MessageService *current = nullptr;

} // namespace

void MessageService::error(const QString &text)
{
    show({MsgKind::Standard, QStringLiteral("Error"), text, MsgIcon::Error, MsgButtons::Ok,
          std::nullopt});
}

void MessageService::warning(const QString &text)
{
    show({MsgKind::Standard, QStringLiteral("Warning"), text, MsgIcon::Warning, MsgButtons::Ok,
          std::nullopt});
}

MsgAnswer MessageService::ask(const QString &caption, const QString &text, MsgIcon icon,
                              MsgButtons buttons, std::optional<MsgAnswer> defaultAnswer)
{
    // Only ask uses the System kind, and only ask passes the caller's caption and default button.
    return show({MsgKind::System, caption, text, icon, buttons, defaultAnswer});
}

void MessageService::notice(const QString &text)
{
    show({MsgKind::Notice, applicationTitle(), text, MsgIcon::None, MsgButtons::Ok, std::nullopt});
}

QString MessageService::screenText(const QString &text)
{
    // The order matters: "\r\r\n" must be replaced first. If "\r\n" went first, "\r\r\n" would
    // become "\r\n" and then "\n\n", two breaks instead of one.
    QString s = text;
    s.replace(QStringLiteral("\r\r\n"), QStringLiteral("\n"));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

MessageService &messages()
{
    return current ? *current : qtService();
}

void setMessageService(MessageService *service)
{
    // Only the pointer is stored, so the caller must keep the service alive while it is installed.
    current = service;
}

QString applicationTitle()
{
    return QStringLiteral("Velmora");
}
