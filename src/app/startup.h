#pragma once

#include <QString>
#include <QStringList>

class QApplication;

struct StartupOptions {
    QString home;
    bool demo = false;
    bool help = false;
    // --restore FILE: put a backup in place of the data, without windows.
    QString restoreFile;
};

// Reads the command line (--home DIR, --demo, --help). Returns false with a
// Turkish reason for an unknown option or a missing folder name.
bool parseStartupOptions(const QStringList &arguments, StartupOptions &options, QString &error);
QString startupHelpText();

// Qt's own dialogs and buttons in Turkish.
void installTurkishTranslations(QApplication &application);

// Start-up: the single-instance guard, --demo, the data module and the
// long-lived windows in their order, then the message loop until the main
// window closes. Returns the exit status.
int runProgram(QApplication &application, const StartupOptions &options);

// --restore FILE: checks the file, backs up the current data and restores the
// file in its place, printing what it did; no window and no message box.
// Needs only a QCoreApplication. Returns the exit status (0 when restored).
int runRestore(const StartupOptions &options);
