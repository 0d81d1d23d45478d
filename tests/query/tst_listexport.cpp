// "Dışa Aktar (CSV)..." in the query window and the free SQL window: the save
// dialog, the file a spreadsheet reads, the question before a file is
// replaced, the progress bar's stop, and the refusals.

#include "support/testsupport.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/statement.h"
#include "dbui/linklabel.h"
#include "query/sorgulama.h"
#include "tools/serbestsql.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Clicks the button and saves under `path` in the dialog that opens.
void exportTo(QAbstractButton *button, const QString &path)
{
    // The handler is set before the click because the save dialog opens while the click is
    // handled. asked proves that a dialog came, and the check inside proves it was a save dialog.
    bool asked = false;
    onNextModal([&](QWidget *modal) {
        auto *chooser = qobject_cast<QFileDialog *>(modal);
        QVERIFY(chooser);
        QCOMPARE(chooser->acceptMode(), QFileDialog::AcceptSave);
        asked = true;
        chooseInFileDialog(chooser, path);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(asked);
}

QStringList fileLines(const QString &path)
{
    QFile f(path);
    // A missing file gives an empty list.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    // Without the UTF-8 byte-order mark the result is one marker line, which lets tests see that
    // an old file was left as it was.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {QStringLiteral("<no byte-order mark>")};
    // Lines are split at CRLF, and the empty piece after the final CRLF is dropped.
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A small school written straight into the file, with names a spreadsheet
// would split or misread unless the file quotes them.
void smallSchool(Database &db)
{
    // Students go in out of number order, with a double quote and a semicolon in names and no
    // gender for 31. This lets the export's ordering, quoting and empty fields be checked.
    for (const QString &name : {QStringLiteral("9-A"), QStringLiteral("9-B")}) {
        insertClass(db, name);
        insertTeacher(db, QStringLiteral("Öğretmen ") + name, name);
    }
    insertStudent(db, 12, QStringLiteral("Şule Ünal"), QStringLiteral("9-B"),
                  {{"OB_CINSIYETI", QStringLiteral("Kız")}});
    insertStudent(db, 7, QStringLiteral("Çağrı \"Can\" Öz"), QStringLiteral("9-B"),
                  {{"OB_CINSIYETI", QStringLiteral("Erkek")}});
    insertStudent(db, 31, QStringLiteral("Ayşe; Nur Işık"), QStringLiteral("9-B"));
    insertStudent(db, 3, QStringLiteral("İlkay Ünlü"), QStringLiteral("9-A"),
                  {{"OB_CINSIYETI", QStringLiteral("Kız")}});
}

} // namespace

class TestListExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void foundStudents_data();
    void foundStudents();
    void replacingAsksFirst();
    void stopAtTheProgressBar();
    void freeSqlRows();
    void freeSqlRefusals();
};

// Files are made under the mask most desktops use, which leaves a careless
// file readable by everyone.
void TestListExport::initTestCase()
{
    useCommonFileMask();
}

void TestListExport::foundStudents_data()
{
    QTest::addColumn<bool>("reporting");
    QTest::newRow("search variant") << false;
    QTest::newRow("reporting variant") << true;
}

void TestListExport::foundStudents()
{
    QFETCH(bool, reporting);
    AppFixture f;
    smallSchool(f.db());
    QTemporaryDir dir;
    Tfrm_anasayfa *main = f.context().frm_anasayfa;
    Tfrm_sorgulama *w = f.context().frm_sorgulama;
    main->show();
    // RzLabel6 opens the reporting variant and RzLabel5 the search variant. Each variant has its
    // own export button, and both must carry the same text.
    QTest::mouseClick(reporting ? main->RzLabel6 : main->RzLabel5, Qt::LeftButton);
    QToolButton *button = reporting ? w->RzToolbarButton5 : w->SpeedButton6;
    QCOMPARE(button->text(), QStringLiteral("Dışa Aktar (CSV)..."));
    QVERIFY(button->isVisible());
    // Searching class 9-B leaves three students in TKayitlar, the dataset the export writes out.
    w->Siniflar->setCurrentIndex(w->Siniflar->findText("9-B"));
    QTest::mouseClick(reporting ? w->RzToolbarButton2 : w->SpeedButton2, Qt::LeftButton);
    Dataset *ds = f.data().TKayitlar;
    QCOMPARE(ds->recordCount(), 3);

    const QString path = dir.filePath("liste.csv");
    exportTo(button, path);
    // Fields are separated by semicolons. A field holding a quote or a semicolon is quoted, with
    // inner quotes doubled: Çağrı "Can" Öz becomes "Çağrı ""Can"" Öz". Rows come 7, 12, 31
    // although they were inserted 12, 7, 31.
    QCOMPARE(fileLines(path), QStringList({"OKUL NO;ADI SOYADI;CİNSİYETİ;SINIFI",
                                           "7;\"Çağrı \"\"Can\"\" Öz\";Erkek;9-B",
                                           "12;Şule Ünal;Kız;9-B", "31;\"Ayşe; Nur Işık\";;9-B"}));
    QVERIFY(ownerOnly(path));
    // Success is reported as a Notice giving the count, then a CRLF, then the native path.
    QCOMPARE(f.messages.last().kind, MsgKind::Notice);
    QCOMPARE(f.messages.last().text,
             QStringLiteral("3 kayıt dışa aktarıldı:\r\n%1").arg(QDir::toNativeSeparators(path)));
    // The window goes on as before: the filter is still there.
    QVERIFY(ds->filtered());
    QCOMPARE(ds->recordCount(), 3);
}

void TestListExport::replacingAsksFirst()
{
    AppFixture f;
    insertStudent(f.db(), 1, "Ayşe Işık", "9-A");
    insertStudent(f.db(), 2, "Çağrı Öz", "9-A");
    QTemporaryDir dir;
    f.context().frm_anasayfa->show();
    QTest::mouseClick(f.context().frm_anasayfa->RzLabel5, Qt::LeftButton);
    Tfrm_sorgulama *w = f.context().frm_sorgulama;
    const QString path = dir.filePath("liste.csv");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("eski");
    old.close();

    // The answer is set before the click so the overwrite question gets No. The old four-byte
    // file, which has no byte-order mark, must remain as it was.
    f.messages.answer(MsgAnswer::No);
    exportTo(w->SpeedButton6, path);
    QCOMPARE(f.messages.last().caption, QStringLiteral("DİKKAT"));
    QVERIFY(f.messages.last().text.contains(QStringLiteral("Üzerine yazılsın mı?")));
    QCOMPARE(fileLines(path), QStringList({QStringLiteral("<no byte-order mark>")}));

    // Replaced, the file is its owner's only, whoever could read the old one.
    QVERIFY(!ownerOnly(path));
    // The old file was made under the common mask and is readable by others. After a Yes, the
    // export replaces it and ownerOnly holds.
    f.messages.answer(MsgAnswer::Yes);
    exportTo(w->SpeedButton6, path);
    QCOMPARE(fileLines(path), QStringList({"OKUL NO;ADI SOYADI;CİNSİYETİ;SINIFI",
                                           "1;Ayşe Işık;;9-A", "2;Çağrı Öz;;9-A"}));
    QVERIFY(ownerOnly(path));
}

void TestListExport::stopAtTheProgressBar()
{
    AppFixture f;
    // A recursive CTE inserts students 1 to 10,000, all in 9-A, enough rows for the progress
    // dialog to be shown and stopped.
    f.db().execScript(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "INSERT INTO Veriler (OB_OKUL_NO, OB_ADI_SOYADI, OB_SINIFI) SELECT i, 'Öğrenci ' || i, "
        "'9-A' FROM n");
    QTemporaryDir dir;
    f.context().frm_anasayfa->show();
    QTest::mouseClick(f.context().frm_anasayfa->RzLabel5, Qt::LeftButton);
    Tfrm_sorgulama *w = f.context().frm_sorgulama;
    QCOMPARE(f.data().TKayitlar->recordCount(), 10000);
    const QString path = dir.filePath("liste.csv");
    // An existing file brings the overwrite question, answered Yes below. Its old content also
    // shows whether stopping left it untouched.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("eski");
    old.close();

    // "Durdur" on the progress bar as soon as it is up.
    bool stopped = false;
    // A zero-interval timer fires each time control returns to the event loop during the export.
    // stopped limits it to a single cancel, and the bar's maximum must equal the row count.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *bar = qobject_cast<QProgressDialog *>(top);
            if (bar && bar->isVisible() && !stopped) {
                QCOMPARE(bar->maximum(), 10000);
                stopped = true;
                bar->cancel();
            }
        }
    });
    watch.start(0);
    f.messages.answer(MsgAnswer::Yes);
    exportTo(w->SpeedButton6, path);
    watch.stop();
    QVERIFY(stopped);
    QCOMPARE(f.messages.last().text, QStringLiteral("Dışa aktarma durduruldu; dosya yazılmadı."));
    QCOMPARE(fileLines(path), QStringList({QStringLiteral("<no byte-order mark>")}));

    // Again without stopping: all 10,000 rows, in school-number order.
    f.messages.answer(MsgAnswer::Yes);
    exportTo(w->SpeedButton6, path);
    QStringList expected{"OKUL NO;ADI SOYADI;CİNSİYETİ;SINIFI"};
    for (int no = 1; no <= 10000; ++no)
        expected << QStringLiteral("%1;Öğrenci %1;;9-A").arg(no);
    QCOMPARE(fileLines(path), expected);
}

void TestListExport::freeSqlRows()
{
    AppFixture f(true);
    QTemporaryDir dir;
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    w.show();
    QCOMPARE(w.SpeedButton7->text(), QStringLiteral("Dışa Aktar (CSV)..."));
    w.KOD->setPlainText("SELECT OB_OKUL_NO, OB_ADI_SOYADI, OB_DOGUM_YILI, OS_BOY\nFROM Veriler\n"
                        "ORDER BY OB_OKUL_NO");
    // SpeedButton1 runs the statement in KOD; its rows are what the export later repeats.
    QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
    // A statement typed after the run does not change what is exported.
    w.KOD->setPlainText("SELECT 1");
    const QString path = dir.filePath("sonuc.csv");
    exportTo(w.SpeedButton7, path);
    // The statement runs again on the window's worker.
    QTRY_VERIFY(!w.isBusy());
    const QStringList lines = fileLines(path);
    // 301 lines: the header with the selected column names, then 300 rows.
    QCOMPARE(lines.size(), 301);
    QCOMPARE(lines[0], QStringLiteral("OB_OKUL_NO;OB_ADI_SOYADI;OB_DOGUM_YILI;OS_BOY"));
    // The expected first row is built from a direct query. The date column, held as ISO text, must
    // appear as dd.MM.yyyy, and a null OS_BOY as an empty field.
    Statement first(f.db().sqliteHandle(), "SELECT OB_OKUL_NO, OB_ADI_SOYADI, OB_DOGUM_YILI, OS_BOY "
                                     "FROM Veriler ORDER BY OB_OKUL_NO LIMIT 1");
    QVERIFY(first.step());
    QCOMPARE(lines[1],
             QStringLiteral("%1;%2;%3;%4")
                 .arg(first.int64(0))
                 .arg(first.text(1),
                      QDate::fromString(first.text(2), Qt::ISODate).toString("dd.MM.yyyy"),
                      first.isNull(3) ? QString() : QString::number(first.int64(3))));
}

void TestListExport::freeSqlRefusals()
{
    AppFixture f;
    QTemporaryDir dir;
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    w.show();
    // Nothing run yet.
    QTest::mouseClick(w.SpeedButton7, Qt::LeftButton);
    QCOMPARE(
        f.messages.last().text,
        QStringLiteral("İşlem durduruldu.\r\n\r\nDışa aktarılacak sonuç yok; önce satır getiren "
                       "bir SQL çalıştırın."));
    // A statement that changed records and gave rows is not run again.
    const int before = sqlCount(f.db(), "SELECT count(*) FROM Siniflar");
    w.KOD->setPlainText("INSERT INTO Siniflar (SINIF_ADI) VALUES ('X') RETURNING SINIF_ADI");
    QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Siniflar"), before + 1);
    QTest::mouseClick(w.SpeedButton7, Qt::LeftButton);
    QVERIFY(f.messages.last().text.contains(QStringLiteral("yeniden çalıştırılamaz")));
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Siniflar"), before + 1);
    QVERIFY(QDir(dir.path()).isEmpty());
    // After "YENİ SQL" the grid is empty and there is nothing to export.
    QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
    QTest::mouseClick(w.SpeedButton7, Qt::LeftButton);
    QVERIFY(f.messages.last().text.contains(QStringLiteral("Dışa aktarılacak sonuç yok")));
}

VELMORA_TEST_MAIN(TestListExport)
#include "tst_listexport.moc"
