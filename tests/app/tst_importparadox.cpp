// velmora --import-paradox DIR, started as a user starts it: counts on
// standard output, messages on standard error, no window, and nothing
// written when it fails.

#include "support/paradoxschool.h"
#include "support/testsupport.h"

#include "dataset/database.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace px = paradoxfixture;

class TestImportParadoxCommand : public QObject {
    Q_OBJECT
private slots:
    void importsAndPrintsTheCounts();
    void refusesAFolderWithData();
    void badSourceWritesNothing();
    void helpAndMissingFolder();

private:
    struct Run {
        int code = -1;
        QString out;
        QString err;
    };
    static Run run(const QStringList &arguments);
    static int students(const QString &home);
};

TestImportParadoxCommand::Run TestImportParadoxCommand::run(const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VELMORA_HOME");
    // No display: a batch mode must not need one.
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(VELMORA_EXECUTABLE, arguments);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

int TestImportParadoxCommand::students(const QString &home)
{
    Database db(QDir(home).filePath("Veriler/Velmora.sqlite"));
    return sqlCount(db, "SELECT count(*) FROM Veriler");
}

void TestImportParadoxCommand::importsAndPrintsTheCounts()
{
    QTemporaryDir source;
    px::SchoolTables school = px::makeSchool(40);
    school.students[7]["OB_OKUL_NO"] = 1003.0; // a second 1003
    school.writeTo(source.path());
    TempHome home;
    const Run r = run({"--home", home.base(), "--import-paradox", source.path()});
    QCOMPARE(r.code, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.mid(0, 5), QStringList({"Veriler.DB: 40 okundu, 39 aktarıldı, 1 ayrıldı",
                                           "Okul_Blg.db: 1 okundu, 1 aktarıldı, 0 ayrıldı",
                                           "Siniflar.db: 24 okundu, 24 aktarıldı, 0 ayrıldı",
                                           "ogretmenler.db: 24 okundu, 24 aktarıldı, 0 ayrıldı",
                                           "yilsonu.db: 6 okundu, 6 aktarıldı, 0 ayrıldı"}));
    QVERIFY(lines.value(5).startsWith("Rapor: "));
    const QString report = lines.value(5).mid(7);
    QVERIFY(QFileInfo::exists(report));
    QCOMPARE(QFileInfo(report).absolutePath(), QDir(home.base()).filePath("Veriler"));
    QCOMPARE(students(home.base()), 39);
}

void TestImportParadoxCommand::refusesAFolderWithData()
{
    QTemporaryDir source;
    px::makeSchool(10).writeTo(source.path());
    TempHome home;
    QCOMPARE(run({"--home", home.base(), "--import-paradox", source.path()}).code, 0);
    const QStringList before = QDir(home.paths().data()).entryList(QDir::Files);
    const Run again = run({"--home", home.base(), "--import-paradox", source.path()});
    QCOMPARE(again.code, 2);
    QVERIFY(again.out.isEmpty());
    QVERIFY2(again.err.contains("yalnızca boş bir veri klasörüne aktarılabilir"),
             qPrintable(again.err));
    QCOMPARE(QDir(home.paths().data()).entryList(QDir::Files), before);
    QCOMPARE(students(home.base()), 10);
}

void TestImportParadoxCommand::badSourceWritesNothing()
{
    QTemporaryDir source;
    px::makeSchool(10).writeTo(source.path());
    QVERIFY(QFile::remove(QDir(source.path()).filePath("ogretmenler.db")));
    TempHome home;
    const Run r = run({"--home", home.base(), "--import-paradox", source.path()});
    QCOMPARE(r.code, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(
        r.err.contains(QDir::toNativeSeparators(QDir(source.path()).filePath("ogretmenler.db"))),
        qPrintable(r.err));
    QVERIFY2(r.err.contains("Dosya bulunamadı"), qPrintable(r.err));
    QCOMPARE(students(home.base()), 0);
    QVERIFY(QDir(home.paths().data()).entryList({"aktarim-*"}, QDir::Files).isEmpty());
    QVERIFY(!QFileInfo::exists(QDir(home.paths().data()).filePath("Yedekler")));
}

void TestImportParadoxCommand::helpAndMissingFolder()
{
    const Run help = run({"--help"});
    QCOMPARE(help.code, 0);
    QVERIFY(help.out.contains("--import-paradox KLASÖR"));
    const Run missing = run({"--import-paradox"});
    QCOMPARE(missing.code, 2);
    QVERIFY(missing.err.contains("--import-paradox seçeneğinden sonra"));
}

VELMORA_TEST_MAIN(TestImportParadoxCommand)
#include "tst_importparadox.moc"
