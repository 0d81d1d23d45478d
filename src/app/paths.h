#pragma once

#include <QString>

// Where the program keeps its files. The base folder ("C:\Velmora Programi" on
// Windows, "$HOME/Velmora Programi" elsewhere) holds the launcher about.exe and
// the data folder "Veriler". --home DIR or VELMORA_HOME replaces the base
// folder for one run; nothing is remembered between runs.
struct AppPaths {
    QString base;

    QString data() const;
    QString launcher() const;

    static QString defaultBase();
    // The --home option wins over VELMORA_HOME, which wins over the default.
    static AppPaths resolve(const QString &homeOption = QString());
};
