#pragma once

#include <QString>
#include <QStringList>

#include "reports/batchpdf.h"

class QApplication;

struct StartupOptions {
    QString home;
    bool demo = false;
    bool help = false;
    QString importParadox;   // folder of Paradox tables to bring in, then exit
    QString restoreFile;     // backup to put in place of the data, then exit
    QString importList;      // class list spreadsheet to bring in, then exit
    QString importListClass; // --sinif with --import-list: only this class
    // --pdf FILE --form ...: forms into a PDF without a window.
    batchpdf::Options pdf;
};

// Modes that do one job without a window and exit.
bool isBatchMode(const StartupOptions &options);

// Reads the command line (--home DIR, --demo, --import-paradox DIR,
// --import-list FILE [--sinif CLASS], --restore FILE, --pdf ..., --help). Returns false with a
// Turkish reason for an unknown option or a missing folder name.
bool parseStartupOptions(const QStringList &arguments, StartupOptions &options, QString &error);
QString startupHelpText();

// Qt's own dialogs and buttons in Turkish.
void installTurkishTranslations(QApplication &application);

// Start-up: the single-instance guard, --demo, the data module and the
// long-lived windows in their order, then the message loop until the main
// window closes. Returns the exit status.
int runProgram(QApplication &application, const StartupOptions &options);
