#include "app/appicon.h"
#include "app/startup.h"
#include "dbui/guard.h"

#include <QStringList>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Options are read before any window system is touched, so --help works
    // on a machine without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    StartupOptions options;
    QString error;
    if (!parseStartupOptions(arguments, options, error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 2;
    }
    if (options.help) {
        std::fprintf(stdout, "%s", startupHelpText().toLocal8Bit().constData());
        return 0;
    }

    // A batch mode shows no window, so it needs no display either.
    if (isBatchMode(options) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setWindowIcon(appicon::icon());
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    installTurkishTranslations(application);
    return runProgram(application, options);
}
