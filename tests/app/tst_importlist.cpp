// velmora --import-list FILE [--sinif CLASS], started as a user starts it: the
// counts on standard output, messages on standard error, and on a failure a
// non-zero status with nothing written.

#include "support/listfixtures.h"
#include "support/testsupport.h"

#include "dataset/database.h"

#include <QDir>
#include <QFileInfo>

namespace fx = listfixtures;

// Each case runs the program in batch mode on a fresh TempHome and checks its status, its output
// and the students table afterwards.
class TestImportListCommand : public QObject {
    Q_OBJECT
private slots:
    void importsAndPrintsTheCounts();
    void oneClass();
    void badFilesWriteNothing_data();
    void badFilesWriteNothing();
    void options();

private:
    static int students(const QString &home, const QString &where = QStringLiteral("1"));
};

// Counts the Veriler rows of the home's database that match where, which is spliced into the SQL
// as given. The default "1" counts every row.
int TestImportListCommand::students(const QString &home, const QString &where)
{
    Database db(QDir(home).filePath("Veriler/Velmora.sqlite"));
    return sqlCount(db, "SELECT count(*) FROM Veriler WHERE " + where);
}

void TestImportListCommand::importsAndPrintsTheCounts()
{
    TempHome home;
    const BatchRun r =
        runBatch({"--home", home.base(), "--import-list", fx::path(QStringLiteral("eokul.XLS"))});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // The first five lines are compared exactly. The sixth is "Yedek: " followed by the backup
    // path; that prefix is 7 characters, so mid(7) leaves the path, which must exist.
    QCOMPARE(lines.mid(0, 5),
             QStringList({"Yeni öğrenci: 6", "Güncellenen öğrenci: 0", "Atlanan satır: 0",
                          "Oluşturulan sınıf: 2", "Eklenen sınıf öğretmeni: 2"}));
    QVERIFY(lines.value(5).startsWith("Yedek: "));
    QVERIFY(lines.value(5).endsWith("-liste.sqlite"));
    QVERIFY(QFileInfo::exists(lines.value(5).mid(7)));
    // Three of the six imported students are in 9-B.
    QCOMPARE(students(home.base(), "OB_SINIFI = '9-B'"), 3);

    // The same school from the .xlsx: the same students, nothing to write.
    const BatchRun again =
        runBatch({"--home", home.base(), "--import-list", fx::path(QStringLiteral("eokul.xlsx"))});
    // The same six students from the .xlsx change nothing. Only the three count lines are printed:
    // no class, teacher or backup lines.
    QCOMPARE(again.status, 0);
    QCOMPARE(again.out, QString("Yeni öğrenci: 0\nGüncellenen öğrenci: 0\nAtlanan satır: 0\n"));
    QCOMPARE(students(home.base()), 6);
}

void TestImportListCommand::oneClass()
{
    TempHome home;
    // --sinif before or after the file.
    const BatchRun r = runBatch({"--home", home.base(), "--sinif", "9-B", "--import-list",
                                 fx::path(QStringLiteral("eokul.xlsx"))});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith("Yeni öğrenci: 3\n"));
    QCOMPARE(students(home.base()), 3);
    QCOMPARE(students(home.base(), "OB_SINIFI = '9-B'"), 3);

    const BatchRun none = runBatch({"--home", home.base(), "--import-list",
                                    fx::path(QStringLiteral("eokul.xlsx")), "--sinif", "12-F"});
    // A class the file does not contain gives status 1 and no output. The message lists the
    // classes the file has, and the count stays at 3.
    QCOMPARE(none.status, 1);
    QVERIFY(none.out.isEmpty());
    QVERIFY2(none.err.contains("Dosyada 12-F sınıfının öğrencisi yok (dosyadaki sınıflar: 9-A, "
                               "9-B)"),
             qPrintable(none.err));
    QCOMPARE(students(home.base()), 3);
}

void TestImportListCommand::badFilesWriteNothing_data()
{
    // Each row gives a fixture file and a part of the error message it must produce.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("picture") << "resim.xls"
                             << "hesap tablosu değil";
    QTest::newRow("password") << "parolali.xls"
                              << "parola ile korunuyor";
    QTest::newRow("cut") << "bozuk.xlsx"
                         << "bozuk ya da eksik";
    QTest::newRow("empty") << "bos.xlsx"
                           << "sayfası boş";
    QTest::newRow("missing") << "yok.xls"
                             << "Dosya açılamadı";
    QTest::newRow("unknown headings") << "bilinmeyen.csv"
                                      << "sütun başlıkları tanınmadı";
}

void TestImportListCommand::badFilesWriteNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    TempHome home;
    const BatchRun r = runBatch({"--home", home.base(), "--import-list", fx::path(file)});
    QCOMPARE(r.status, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // The message names the file in the platform's native separators.
    QVERIFY2(r.err.contains(QDir::toNativeSeparators(fx::path(file))), qPrintable(r.err));
    // There must be no Yedekler backup folder, and either no database file or one with no
    // students.
    QVERIFY(!QFileInfo::exists(QDir(home.paths().data()).filePath("Yedekler")));
    QVERIFY(QDir(home.paths().data()).entryList({"*.sqlite*"}, QDir::Files).isEmpty() ||
            students(home.base()) == 0);
}

void TestImportListCommand::options()
{
    const BatchRun help = runBatch({"--help"});
    QVERIFY(help.out.contains("--import-list DOSYA [--sinif SINIF]"));
    const BatchRun missing = runBatch({"--import-list"});
    QCOMPARE(missing.status, 2);
    QVERIFY(missing.err.contains("--import-list seçeneğinden sonra"));
    TempHome home;
    // Asking for two jobs, --import-list and --pdf, in one run gives status 2 and leaves the home
    // folder empty.
    const BatchRun both = runBatch(
        {"--home", home.base(), "--import-list", "a.xls", "--pdf", "b.pdf", "--form", "tanima"});
    QCOMPARE(both.status, 2);
    QVERIFY(both.err.contains("--import-list, --demo, --import-paradox, --restore ya da --pdf"));
    QVERIFY(QDir(home.base()).isEmpty());
}

VELMORA_TEST_MAIN(TestImportListCommand)
#include "tst_importlist.moc"
