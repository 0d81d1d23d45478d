/*
 * Runs commands and every application event inside a catch of engine and standard exceptions,
 * showing their message in an error box instead of letting them escape.
 */
#include "dbui/guard.h"

#include "dataset/engineerror.h"
#include "dbui/messages.h"
#include "dbui/windowhelpers.h"

#include <QWidget>

#include <exception>

bool runGuarded(const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const EngineError &e) {
        messages().error(e.message());
    } catch (const std::exception &e) {
        messages().error(QStringLiteral("Beklenmeyen bir hata oluştu: %1")
                             .arg(QString::fromLocal8Bit(e.what())));
    }
    return false;
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    // Each top-level window is noted on activation before the event itself is dispatched.
    if (event->type() == QEvent::WindowActivate && receiver->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(receiver);
        if (widget->isWindow())
            windowhelpers::noteActivated(widget);
    }
    bool result = false;
    // An event whose handling threw reports false, as not handled.
    runGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}
