#pragma once

#include <QApplication>
#include <functional>
#include <utility>

// Engine errors are not caught by handlers: a command runs through runGuarded,
// which shows the error's message in the standard error box ("Error", OK) and
// ends the command there, keeping whatever was already posted. Returns false
// when the command stopped on an error.
bool runGuarded(const std::function<void()> &command);

// Wraps a handler for connect(): the signal's arguments are dropped and the
// handler runs guarded.
template <typename F> auto guarded(F &&handler)
{
    return [handler = std::forward<F>(handler)](auto &&...) { runGuarded(handler); };
}

// The application object: every event runs guarded as well, so an error that
// escapes a handler connected without guarded() is still shown, never lost.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
};
