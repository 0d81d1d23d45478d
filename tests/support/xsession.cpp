/*
 * Starts a private X server (Xvfb) and, when asked, an openbox window manager as child processes,
 * and reads root-window properties through xprop for tests that need real stacking and focus. The
 * constructor either leaves a display name in m_display or records the reason in m_problem;
 * useForApplication reads that outcome through ready() to choose the xcb or offscreen platform, so
 * it belongs before the application object is created. The destructor stops the manager before the
 * server.
 */
#include "support/xsession.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The parent gets the child's pid back (-1 if fork failed); the child silences its output, closes
// descriptors 3 to 255 except keepFd so Xvfb can still write its display number into the pipe, and
// exits with 127 if the program cannot be run.
pid_t startQuietly(const QByteArray &program, const std::vector<std::string> &args, int keepFd,
                   const QByteArray &display)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    for (int fd = 3; fd < 256; ++fd) {
        if (fd != keepFd)
            close(fd);
    }
    if (!display.isEmpty())
        setenv("DISPLAY", display.constData(), 1);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.constData()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.constData(), argv.data());
    _exit(127);
}

// Skips 0 and -1 so a child that never started is ignored; waitpid collects the stopped child so
// it leaves no zombie.
void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

} // namespace

XSession::XSession(bool windowManager)
{
    const QByteArray xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb")).toLocal8Bit();
    if (xvfb.isEmpty()) {
        m_problem = QStringLiteral("Xvfb is not installed");
        return;
    }
    const QByteArray openbox =
        QStandardPaths::findExecutable(QStringLiteral("openbox")).toLocal8Bit();
    if (windowManager && openbox.isEmpty()) {
        m_problem = QStringLiteral("openbox is not installed");
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        m_problem = QStringLiteral("no pipe");
        return;
    }
    m_server = startQuietly(
        xvfb,
        {"-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        fds[1], QByteArray());
    // The parent closes its write end so the read below sees end of file if Xvfb exits without
    // writing.
    close(fds[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    // Reads one character at a time up to the newline, giving up after 10 s of silence or at end
    // of file; e.g. "99\n" leaves number "99" and display ":99".
    while (m_server > 0 && poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        m_problem = QStringLiteral("Xvfb did not start");
        return;
    }
    const QByteArray display = ":" + QByteArray::fromStdString(number);
    if (windowManager) {
        m_manager = startQuietly(openbox, {}, -1, display);
        // The manager is ready once it has named itself on the root window.
        QElapsedTimer clock;
        clock.start();
        // Set early because rootProperty hands m_display to xprop; it is cleared again if openbox
        // has not announced itself within 10 s.
        m_display = display;
        while (rootProperty("_NET_SUPPORTING_WM_CHECK").isEmpty() && clock.elapsed() < 10000)
            QThread::msleep(20);
        if (rootProperty("_NET_SUPPORTING_WM_CHECK").isEmpty()) {
            m_display.clear();
            m_problem = QStringLiteral("openbox did not start");
            return;
        }
    }
    m_display = display;
}

XSession::~XSession()
{
    stop(m_manager);
    stop(m_server);
}

void XSession::useForApplication() const
{
    if (ready()) {
        qputenv("DISPLAY", m_display);
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

// Returns every hexadecimal number in xprop's output, in order, or an empty list if xprop does not
// finish within 5 s.
QList<quint64> XSession::rootProperty(const char *name) const
{
    QProcess xprop;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(m_display));
    xprop.setProcessEnvironment(env);
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(name)});
    QList<quint64> ids;
    if (!xprop.waitForFinished(5000))
        return ids;
    const QString out = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(out); it.hasNext();)
        ids << it.next().captured(0).toULongLong(nullptr, 16);
    return ids;
}

QList<quint64> XSession::stacking() const
{
    return rootProperty("_NET_CLIENT_LIST_STACKING");
}

quint64 XSession::activeWindow() const
{
    const QList<quint64> ids = rootProperty("_NET_ACTIVE_WINDOW");
    // 0 stands for no active window or a failed query.
    return ids.isEmpty() ? 0 : ids.first();
}
