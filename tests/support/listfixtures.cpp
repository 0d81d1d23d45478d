/*
 * Runs a Python script as a child process to write class-list spreadsheets into a temporary
 * folder, once per test program for the shared set and again on each call for the large set. It
 * then hands out paths inside that folder.
 */
#include "support/listfixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace listfixtures {

namespace {

bool run(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(VELMORA_FIXTURE_PYTHON),
            QStringList{QStringLiteral(VELMORA_TESTS_DIR "/import/listfixtures.py")} + arguments);
    // Failing to start, running past two minutes, crashing and a non-zero exit all count as
    // failure, with the process error and its stderr logged.
    if (!p.waitForStarted() || !p.waitForFinished(120000) ||
        p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("listfixtures.py failed: %s %s", qPrintable(p.errorString()),
                 p.readAllStandardError().constData());
        return false;
    }
    return true;
}

} // namespace

QString folder()
{
    static QTemporaryDir dir;
    // Both are function statics, so the script runs only on the first call and a failure is never
    // retried.
    static const bool written = dir.isValid() && run({dir.path()});
    if (!written) {
        QTest::qFail("the class-list fixtures could not be written (python3-xlwt, "
                     "python3-openpyxl: scripts/install-deps.sh)",
                     __FILE__, __LINE__);
        return QString();
    }
    return dir.path();
}

QString path(const QString &name)
{
    const QString f = folder();
    return f.isEmpty() ? QString() : QDir(f).filePath(name);
}

bool writeBig(const QString &folder, int students)
{
    return run({folder, QStringLiteral("--big"), QString::number(students)});
}

} // namespace listfixtures
