#pragma once

#include <QString>
#include <optional>

// Every message box of the program goes through one service, in three kinds:
//  - Standard: the standard dialog, captioned "Error" or "Warning", one OK button;
//  - System:   a box with the program's own caption ("Dikkat", "UYARI" ...),
//              an icon and OK, Yes/No or Yes/No/Cancel;
//  - Notice:   a plain notice captioned with the application's title.
// Texts are kept exactly as written, line breaks included ("\r\n", "\r\r\n");
// the service turns them into line breaks on the screen. Tests replace the
// service with a scripted one that records every box and answers from a queue.
enum class MsgKind { Standard, System, Notice };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

struct MessageBoxRecord {
    MsgKind kind = MsgKind::Standard;
    QString caption;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    // The button that Enter presses; none: the first (OK or Yes).
    std::optional<MsgAnswer> defaultAnswer;
};

class MessageService {
public:
    virtual ~MessageService() = default;

    // Standard dialogs.
    void error(const QString &text);
    void warning(const QString &text);
    // System box with a caption of the program's own; `defaultAnswer` is the
    // button Enter presses (No where a hasty Yes would do harm).
    MsgAnswer ask(const QString &caption, const QString &text, MsgIcon icon, MsgButtons buttons,
                  std::optional<MsgAnswer> defaultAnswer = std::nullopt);
    // Plain notice captioned with the application title.
    void notice(const QString &text);

    virtual MsgAnswer show(const MessageBoxRecord &box) = 0;

    // The text as the screen shows it: "\r\r\n", "\r\n" and "\r" become "\n".
    static QString screenText(const QString &text);
};

// The service in use; the Qt one unless a test installed its own.
MessageService &messages();
// Installs a service (nullptr goes back to the Qt one). The caller keeps ownership.
void setMessageService(MessageService *service);

// Caption of the program's notices and of its launcher.
QString applicationTitle();
