// The yardstick of the start-up benchmark: a Qt Widgets program that shows one
// label and ends at the first turn of its event loop.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Velmora"));
    label.show();
    QTimer::singleShot(0, &application, [] {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return application.exec();
}
