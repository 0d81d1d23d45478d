// Writes the Paradox tables of a school as the tests write them, for an import
// checked outside the tests (scripts/windows/test.sh imports them with the
// Windows program and with this build and compares the two):
//   velmora_write_school FOLDER [STUDENTS]

#include "support/paradoxschool.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "kullanım: velmora_write_school KLASÖR [ÖĞRENCİ_SAYISI]\n");
        return 2;
    }
    const int students = args.size() > 2 ? args[2].toInt() : 40;
    try {
        QDir().mkpath(args[1]);
        paradoxfixture::makeSchool(students).writeTo(args[1]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
