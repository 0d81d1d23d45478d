/*
 * Runs each registered screenshot function, or only those named after the output folder on the
 * command line, against a throwaway home filled with the demo school, and saves each window as a
 * PNG in the output folder. ShotRegistrar stores each function in a std::map keyed by name, so the
 * shots run in name order. After each shot all windows are closed and pending events processed, so
 * the next shot starts from the shared AppContext without the previous shot's windows open.
 */
#include "shots.h"

#include "app/context.h"
#include "app/startup.h"
#include "data/datalar.h"
#include "data/demodata.h"
#include "dbui/guard.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <map>
#include <string>

namespace {
// A function-local static is built on first use, so it exists whenever a registrar first calls in.
std::map<std::string, ShotFunction> &registry()
{
    static std::map<std::string, ShotFunction> shots;
    return shots;
}
} // namespace

ShotRegistrar::ShotRegistrar(const char *name, ShotFunction function)
{
    // A second registration under the same name replaces the first.
    registry()[name] = function;
}

void ShotContext::save(QWidget *window, const QString &name)
{
    window->show();
    window->raise();
    window->activateWindow();
    // Several rounds of event processing let the show, raise and activation take effect before the
    // window is grabbed.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QString file = QDir(outDir).filePath(name + QStringLiteral(".png"));
    // A failed write is reported on stderr but does not stop the run; each saved path is printed
    // on stdout.
    if (!window->grab().save(file))
        std::fprintf(stderr, "yazılamadı: %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}

// velmora_screenshots OUTDIR [shot-name ...]
int main(int argc, char *argv[])
{
    // The platform must be chosen before the application object is built, because that is when Qt
    // picks it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication application(argc, argv);
    installTurkishTranslations(application);
    const QStringList args = QApplication::arguments();
    const QString outDir = args.size() > 1 ? args[1] : QStringLiteral("docs/screenshots");
    QDir().mkpath(outDir);
    const QStringList only = args.mid(2);

    // The temporary home keeps real data untouched; the inner scope fills the demo database and
    // destroys its Tdatalar before AppContext opens the same folder.
    QTemporaryDir home;
    AppPaths paths;
    paths.base = home.path();
    {
        Tdatalar data(paths.data());
        demodata::fill(data);
    }
    AppContext context(paths);
    ShotContext ctx{context, outDir};
    for (const auto &[name, function] : registry()) {
        // An empty name list runs every shot.
        if (!only.isEmpty() && !only.contains(QString::fromStdString(name)))
            continue;
        function(ctx);
        QApplication::closeAllWindows();
        QApplication::processEvents();
    }
    return 0;
}
