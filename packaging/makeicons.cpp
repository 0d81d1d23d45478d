// Writes the program's icon at every size of the desktop's icon theme:
// makeicons DIR writes DIR/hicolor/<n>x<n>/apps/velmora.png.

#include "app/appicon.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "kullanım: makeicons KLASÖR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int size : appicon::sizes) {
        const QString dir = out.filePath(QStringLiteral("hicolor/%1x%1/apps").arg(size));
        if (!QDir().mkpath(dir) ||
            !appicon::image(size).save(QDir(dir).filePath(QStringLiteral("velmora.png")))) {
            std::fprintf(stderr, "yazılamadı: %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
