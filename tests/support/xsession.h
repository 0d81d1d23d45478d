#pragma once

// A real X display of the test's own: an Xvfb on a display it picks itself
// and, when asked, openbox managing its windows, since stacking, focus and
// "stay on top" show only where a window manager runs. The session outlives
// the application that draws on it: make it before the QApplication.

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

class XSession {
public:
    explicit XSession(bool windowManager = false);
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // Empty when Xvfb (or the window manager that was asked for) is missing.
    const QByteArray &display() const { return m_display; }
    bool ready() const { return !m_display.isEmpty(); }
    // Why the session is not ready.
    const QString &problem() const { return m_problem; }

    // Points the QApplication made next at this session (xcb platform), or
    // at the off-screen platform when the session is not ready.
    void useForApplication() const;

    // The managed windows from the bottom of the stack to its top, and the
    // active one, as the window manager tells (_NET_CLIENT_LIST_STACKING,
    // _NET_ACTIVE_WINDOW).
    QList<quint64> stacking() const;
    quint64 activeWindow() const;

private:
    QList<quint64> rootProperty(const char *name) const;

    pid_t m_server = -1;
    pid_t m_manager = -1;
    QByteArray m_display;
    QString m_problem;
};
