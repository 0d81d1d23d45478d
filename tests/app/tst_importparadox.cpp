// velmora --import-paradox DIR, started as a user starts it: counts on
// standard output, messages on standard error, no window, and nothing
// written when it fails.

#include "support/paradoxschool.h"
#include "support/testsupport.h"

#include "dataset/database.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace px = paradoxfixture;

class TestImportParadoxCommand : public QObject {
    Q_OBJECT
private slots:
    void importsAndPrintsTheCounts();
    void refusesAFolderWithData();
    void badSourceWritesNothing();
    void helpAndMissingFolder();
    void refusedWithTheDemoSchool();

private:
    static int students(const QString &home);
};

// Counts every Veriler row in the home's database.
int TestImportParadoxCommand::students(const QString &home)
{
    Database db(QDir(home).filePath("Veriler/Velmora.sqlite"));
    return sqlCount(db, "SELECT count(*) FROM Veriler");
}

void TestImportParadoxCommand::importsAndPrintsTheCounts()
{
    QTemporaryDir source;
    px::SchoolTables school = px::makeSchool(40);
    // Row 7 gets a school number that another row already has. The first count line shows it: 40
    // read, 39 transferred, 1 set aside.
    school.students[7]["OB_OKUL_NO"] = 1003.0; // a second 1003
    school.writeTo(source.path());
    TempHome home;
    const BatchRun r = runBatch({"--home", home.base(), "--import-paradox", source.path()});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // There is one line per source table in a fixed order. The counts of the other tables are
    // those that makeSchool writes.
    QCOMPARE(lines.mid(0, 5), QStringList({"Veriler.DB: 40 okundu, 39 aktarıldı, 1 ayrıldı",
                                           "Okul_Blg.db: 1 okundu, 1 aktarıldı, 0 ayrıldı",
                                           "Siniflar.db: 24 okundu, 24 aktarıldı, 0 ayrıldı",
                                           "ogretmenler.db: 24 okundu, 24 aktarıldı, 0 ayrıldı",
                                           "yilsonu.db: 6 okundu, 6 aktarıldı, 0 ayrıldı"}));
    QVERIFY(lines.value(5).startsWith("Rapor: "));
    // "Rapor: " is 7 characters, so mid(7) is the report path. The report must lie in the home's
    // Veriler folder.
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
    // The first import must succeed, so that the data folder holds data for the second attempt.
    QCOMPARE(runBatch({"--home", home.base(), "--import-paradox", source.path()}).status, 0);
    const QStringList before = QDir(home.paths().data()).entryList(QDir::Files);
    // Importing into a folder that holds data gives status 2 with no output. The files are
    // unchanged and there are still 10 students.
    const BatchRun again = runBatch({"--home", home.base(), "--import-paradox", source.path()});
    QCOMPARE(again.status, 2);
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
    // Without this one table file the source is incomplete.
    QVERIFY(QFile::remove(QDir(source.path()).filePath("ogretmenler.db")));
    TempHome home;
    const BatchRun r = runBatch({"--home", home.base(), "--import-paradox", source.path()});
    QCOMPARE(r.status, 1);
    QVERIFY(r.out.isEmpty());
    // The error names the missing file, with native separators.
    QVERIFY2(
        r.err.contains(QDir::toNativeSeparators(QDir(source.path()).filePath("ogretmenler.db"))),
        qPrintable(r.err));
    QVERIFY2(r.err.contains("Dosya bulunamadı"), qPrintable(r.err));
    // The failed import leaves no students, no aktarim-* file and no Yedekler folder.
    QCOMPARE(students(home.base()), 0);
    QVERIFY(QDir(home.paths().data()).entryList({"aktarim-*"}, QDir::Files).isEmpty());
    QVERIFY(!QFileInfo::exists(QDir(home.paths().data()).filePath("Yedekler")));
}

void TestImportParadoxCommand::helpAndMissingFolder()
{
    const BatchRun help = runBatch({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.contains("--import-paradox KLASÖR"));
    const BatchRun missing = runBatch({"--import-paradox"});
    QCOMPARE(missing.status, 2);
    QVERIFY(missing.err.contains("--import-paradox seçeneğinden sonra"));
}

void TestImportParadoxCommand::refusedWithTheDemoSchool()
{
    // One job per run, in either order: nothing is read or made.
    QTemporaryDir source;
    px::makeSchool(10).writeTo(source.path());
    const QStringList sourceFiles = QDir(source.path()).entryList(QDir::Files);
    // --demo is given both before and after the import, and both orders are refused the same way.
    for (const QStringList &options : {QStringList{"--demo", "--import-paradox", source.path()},
                                       QStringList{"--import-paradox", source.path(), "--demo"}}) {
        TempHome home;
        const BatchRun r = runBatch(QStringList{"--home", home.base()} + options);
        QCOMPARE(r.status, 2);
        // The whole of standard error is compared, with its trailing newline.
        QCOMPARE(r.err, QString("--import-paradox, --demo ile birlikte kullanılamaz.\n"));
        QVERIFY(r.out.isEmpty());
        // Nothing at all is created in the home folder.
        QVERIFY(QDir(home.base()).isEmpty());
    }
    // The source folder keeps exactly its files.
    QCOMPARE(QDir(source.path()).entryList(QDir::Files), sourceFiles);
    // The import alone goes ahead.
    TempHome home;
    QCOMPARE(runBatch({"--home", home.base(), "--import-paradox", source.path()}).status, 0);
    QCOMPARE(students(home.base()), 10);
}

VELMORA_TEST_MAIN(TestImportParadoxCommand)
#include "tst_importparadox.moc"
