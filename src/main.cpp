#include "app/appicon.h"
#include "app/startup.h"
#include "dbui/guard.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>
#ifdef Q_OS_WIN
// windows.h first: the others build on it.
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

#ifdef Q_OS_WIN
UINT consoleCodePage = 0;

void restoreConsoleCodePage()
{
    SetConsoleOutputCP(consoleCodePage);
}

// The program is a window program; started from a command prompt it writes
// its help, errors and batch results to that prompt's console, and where they
// go to a file or pipe they stay there. Text goes out as UTF-8 everywhere.
void attachToConsole()
{
    const auto unset = [](DWORD which) {
        const HANDLE h = GetStdHandle(which);
        return h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) == FILE_TYPE_UNKNOWN;
    };
    const bool outUnset = unset(STD_OUTPUT_HANDLE);
    const bool errUnset = unset(STD_ERROR_HANDLE);
    if ((outUnset || errUnset) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (outUnset)
            std::freopen("CONOUT$", "w", stdout);
        if (errUnset)
            std::freopen("CONOUT$", "w", stderr);
    }
    consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        std::atexit(restoreConsoleCodePage);
}

// The arguments as typed, in UTF-16: argv holds them in the ANSI code page,
// which cannot spell every Turkish letter on every Windows.
QStringList commandLine(int argc, char *argv[])
{
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        count = 0;
    QStringList arguments;
    for (int i = 0; i < count; ++i)
        arguments << QString::fromWCharArray(wide[i]);
    LocalFree(wide);
    if (arguments.isEmpty()) {
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}
#else
QStringList commandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    // Options are read before any window system is touched, so --help works
    // on a machine without a display.
#ifdef Q_OS_WIN
    attachToConsole();
#endif
    const QStringList arguments = commandLine(argc, argv);
    StartupOptions options;
    QString error;
    if (!parseStartupOptions(arguments, options, error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 2;
    }
    if (options.help) {
        std::fprintf(stdout, "%s", startupHelpText().toUtf8().constData());
        return 0;
    }

    // A batch mode shows no window, so it needs no display either (Windows
    // always has one, and its fonts come through its own platform).
#ifndef Q_OS_WIN
    if (isBatchMode(options) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    GuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setWindowIcon(appicon::icon());
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    installTurkishTranslations(application);
    return runProgram(application, options);
}
