/*
 * Derives the data and launcher paths from one base folder, chosen from the option, then the
 * environment variable, then a platform default.
 */
#include "app/paths.h"

#include <QDir>

QString AppPaths::data() const { return QDir(base).filePath(QStringLiteral("Veriler")); }

QString AppPaths::launcher() const { return QDir(base).filePath(QStringLiteral("about.exe")); }

QString AppPaths::defaultBase()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:/Velmora Programi");
#else
    return QDir(QDir::homePath()).filePath(QStringLiteral("Velmora Programi"));
#endif
}

AppPaths AppPaths::resolve(const QString &homeOption)
{
    AppPaths p;
    if (!homeOption.isEmpty())
        p.base = homeOption;
    else if (!qEnvironmentVariableIsEmpty("VELMORA_HOME"))
        p.base = qEnvironmentVariable("VELMORA_HOME");
    else
        p.base = defaultBase();
    // Made absolute against the current directory and cleaned, so a relative or trailing-slash
    // path becomes one canonical path.
    p.base = QDir::cleanPath(QDir(p.base).absolutePath());
    return p;
}
