/*
 * Checks the report menus of the query window and the record entry window: their layout, the
 * report, title and page count each item runs, whether it previews or prints, and when the single
 * and bulk report sets are created and dropped. Each test builds a ReportFixture, which supplies
 * the program, a recording printer and scripted message answers. The data-driven tests instead
 * keep one fixture in a member across all their rows, made on the first row and released in
 * cleanupTestCase. Before creating its own, the entry test drops the query fixture.
 */
#include "reportfixture.h"

#include "../records/entrytesting.h"

#include "dataset/database.h"
#include "reportengine/report.h"
#include "reports/raporlar.h"

#include "dbui/dbedit.h"
#include "dbui/dbgrid.h"

#include <QMenuBar>
#include <memory>

using namespace reporttest;

namespace {

// Used as the expected report title, the preview's "Aktif Rapor :" panel text and the printed
// job's document name.
const QString identificationTitle = "ÖĞRENCİ TANIMA FİŞİ ÖNİZLEME GÖRÜNÜMÜ";

// A menu as "caption[name]" lines, sub-menus indented, separators as "-".
QStringList outline(const QMenu *menu, const QString &indent = QString())
{
    // Walks the actions recursively, adding two spaces of indent per level; a disabled action two
    // levels down comes out as "    Nüfus Cüzdan Örneği[NfusCzdanrnei1] off".
    QStringList out;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator()) {
            out << indent + "-";
            continue;
        }
        // Enabled actions get no suffix, so the expected lists check each item's enabled state as
        // well as its caption and object name.
        out << indent + a->text() + "[" + a->objectName() + "]" + (a->isEnabled() ? "" : " off");
        if (a->menu())
            out << outline(a->menu(), indent + "  ");
    }
    return out;
}

} // namespace

class TestReportMenus : public QObject {
    Q_OBJECT
private slots:
    void queryMenuStructure();
    void entryMenuStructure();
    void reportSetsLiveWithTheirWindows();
    void noStudentNoReportSets();
    void selectedStudentPreviewAndPrint();
    void foundStudentsPreviewAndPrint();
    void entryPreviewShowsUnsavedValues();
    void entryPrintGoesStraightToPrinter();
    // Last: these keep one program open across their rows, and only one
    // program runs at a time.
    void everyQueryItemRunsItsReport_data();
    void everyQueryItemRunsItsReport();
    void everyEntryItemRunsItsReport_data();
    void everyEntryItemRunsItsReport();
    void cleanupTestCase();

private:
    // Created lazily on a data-driven test's first row and kept for the following rows; null until
    // then.
    std::unique_ptr<ReportFixture> m_query;
    std::unique_ptr<ReportFixture> m_entry;
};

// Releases whichever fixtures the data-driven tests left open; a pointer never set is already null
// and resetting it does nothing.
void TestReportMenus::cleanupTestCase()
{
    m_query.reset();
    m_entry.reset();
}

void TestReportMenus::queryMenuStructure()
{
    ReportFixture r;
    // The toolbar button carries this exact menu object, so the outline below is what that button
    // opens.
    QCOMPARE(r.query->RzMenuToolbarButton1->menu(), r.query->PopupMenu1);
    const QStringList expected{
        "Aktif (Seçili) Kayıt İçin[AktifSeiliKaytin1]",
        "  Rapor Göster[RaporGster1]",
        "    Öğrenci Tanıma Fişi[renciTanmaFii3]",
        "    Öğrenci Gözlem Defteri[renciGzlemDefteri3]",
        "    -",
        "    Nüfus Cüzdan Örneği[NfusCzdanrnei3]",
        "  -",
        "  Rapor Yazdır[RaporYazdr1]",
        "    Öğrenci Tanıma Fişi[renciTanmaFii4]",
        "    Öğrenci Gözlem Defteri[renciGzlemDefteri4]",
        "    -",
        "    Nüfus Cüzdan Örneği[NfusCzdanrnei4]",
        "-",
        "Bulunan Tüm Kayıtlar İçin[BulunanTmKaytlarin1]",
        "  Rapor Göster[RaporGster2]",
        "    Öğrenci Tanıma Fişi[renciTanmaFii1]",
        "    Öğrenci Gözlem Defteri[renciGzlemDefteri1]",
        "    -",
        "    Nüfus Cüzdan Örneği[NfusCzdanrnei1] off",
        "  -",
        "  Rapor Yazdır[RaporYazdr2]",
        "    Öğrenci Tanıma Fişi[renciTanmaFii2]",
        "    Öğrenci Gözlem Defteri[renciGzlemDefteri2]",
        "    -",
        "    Nüfus Cüzdan Örneği[NfusCzdanrnei2] off",
    };
    QCOMPARE(outline(r.query->PopupMenu1), expected);
}

void TestReportMenus::entryMenuStructure()
{
    ReportFixture r;
    Tfrm_kayit_girisi *w = r.f.context().frm_kayit_girisi;
    // QVERIFY stops the test here when no such child exists, so outline is never given a null
    // menu.
    QMenu *menu = w->findChild<QMenu *>("Raporlamalemleri1");
    QVERIFY(menu);
    // The reporting menu must be the last entry of the entry window's menu bar.
    QCOMPARE(w->menuBar()->actions().last()->text(), QString("Raporlama İşlemleri"));
    const QStringList expected{
        "Rapor Göster[RaporGster1]",
        "  Öğrenci Tanıma Fişi[renciTanmaFii3]",
        "  Öğrenci Gözlem Defteri[renciGzlemDefteri2]",
        "  -",
        "  Nüfus Cüzdan Örneği[NfusCzdanrnei2]",
        "-",
        "Rapor Yazdır[RaporYazdr1]",
        "  Öğrenci Tanıma Fişi[renciTanmaFii2]",
        "  Öğrenci Gözlem Defteri[renciGzlemDefteri1]",
        "  -",
        "  Nüfus Cüzdan Örneği[NfusCzdanrnei1]",
    };
    QCOMPARE(outline(menu), expected);
    // Each action found below the menu must have no keyboard shortcut; the object name in the
    // failure message says which one had one.
    for (QAction *a : menu->findChildren<QAction *>())
        QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->objectName()));
}

void TestReportMenus::reportSetsLiveWithTheirWindows()
{
    ReportFixture r;
    AppContext &a = r.f.context();
    // The sets exist only while the query window is open.
    QVERIFY(!a.SingleReports && !a.BulkReports);
    r.openReporting();
    QVERIFY(a.SingleReports && a.BulkReports);
    QVERIFY(a.SingleReports->QuickRep2 && a.BulkReports->QuickRep2);
    // The single set's identification form is not laid out one band per record; the bulk set's is.
    QVERIFY(!a.SingleReports->QuickRep2->bandPerRecord);
    QVERIFY(a.BulkReports->QuickRep2->bandPerRecord);
    // RzToolbarButton3 and RzToolbarButton4 are each checked to drop both sets; reopening between
    // the two clicks shows the sets are created anew each time.
    QTest::mouseClick(r.query->RzToolbarButton3, Qt::LeftButton);
    QVERIFY(!a.SingleReports && !a.BulkReports);
    r.openReporting();
    QVERIFY(a.SingleReports && a.BulkReports);
    QTest::mouseClick(r.query->RzToolbarButton4, Qt::LeftButton);
    QVERIFY(!a.SingleReports && !a.BulkReports);

    // The search variant leaves them alone; the entry window has a single set
    // of its own while it is open.
    QTest::mouseClick(r.main->RzLabel5, Qt::LeftButton);
    QVERIFY(!a.SingleReports);
    // A record has to be current for SpeedButton3 to open the entry window on it.
    r.ds->moveTo(0);
    QTest::mouseClick(r.query->SpeedButton3, Qt::LeftButton);
    QVERIFY(r.f.context().frm_kayit_girisi->isVisible());
    QVERIFY(a.SingleReports && !a.BulkReports);
    r.f.context().frm_kayit_girisi->close();
    QVERIFY(!a.SingleReports && !a.BulkReports);
}

void TestReportMenus::noStudentNoReportSets()
{
    AppFixture f;
    f.context().frm_anasayfa->show();
    QTest::mouseClick(f.context().frm_anasayfa->RzLabel6, Qt::LeftButton);
    // With no saved student, RzLabel6 only raises this message: neither set is created and the
    // query window stays hidden.
    QCOMPARE(f.messages.texts(),
             QStringList{"İşlem durduruldu.\r\n\r\nHiçbir kayıtlı öğrenci bulunamadı."});
    QVERIFY(!f.context().SingleReports && !f.context().BulkReports);
    QVERIFY(!f.context().frm_sorgulama->isVisible());
}

// Item, whether it previews (or prints), the report it runs (its set's
// QuickRep1 notebook, QuickRep2 identification form or Cuzdan_Ornegi card) and
// that report's title, the pages: 1 for the selected student (Oğuz Kaya of
// 9-B), 4 for the found students of 9-B; whether the set is the bulk one.
void TestReportMenus::everyQueryItemRunsItsReport_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("bulk");
    const QString gozlem = "ÖĞRENCİ GÖZLEM DEFTERİ ÖNİZLEME GÖRÜNÜMÜ";
    const QString cuzdan = "Erkek Nüfus Cüzdanı Örneği";
    // There are no found-students card rows because those items are disabled;
    // foundStudentsPreviewAndPrint checks that they run nothing.
    QTest::newRow("selected, show, identification")
        << "renciTanmaFii3" << true << "QuickRep2" << identificationTitle << 1 << false;
    QTest::newRow("selected, show, notebook")
        << "renciGzlemDefteri3" << true << "QuickRep1" << gozlem << 1 << false;
    QTest::newRow("selected, show, card")
        << "NfusCzdanrnei3" << true << "Cuzdan_Ornegi" << cuzdan << 1 << false;
    QTest::newRow("selected, print, identification")
        << "renciTanmaFii4" << false << "QuickRep2" << identificationTitle << 1 << false;
    QTest::newRow("selected, print, notebook")
        << "renciGzlemDefteri4" << false << "QuickRep1" << gozlem << 1 << false;
    QTest::newRow("selected, print, card")
        << "NfusCzdanrnei4" << false << "Cuzdan_Ornegi" << cuzdan << 1 << false;
    QTest::newRow("found, show, identification")
        << "renciTanmaFii1" << true << "QuickRep2" << identificationTitle << 4 << true;
    QTest::newRow("found, show, notebook")
        << "renciGzlemDefteri1" << true << "QuickRep1" << gozlem << 4 << true;
    QTest::newRow("found, print, identification")
        << "renciTanmaFii2" << false << "QuickRep2" << identificationTitle << 4 << true;
    QTest::newRow("found, print, notebook")
        << "renciGzlemDefteri2" << false << "QuickRep1" << gozlem << 4 << true;
}

void TestReportMenus::everyQueryItemRunsItsReport()
{
    QFETCH(QString, item);
    QFETCH(bool, preview);
    QFETCH(QString, report);
    QFETCH(QString, title);
    QFETCH(int, pages);
    QFETCH(bool, bulk);
    // One program for every row: the query window stays open between them.
    if (!m_query) {
        m_query = std::make_unique<ReportFixture>();
        m_query->openReporting();
    }
    ReportFixture &r = *m_query;
    // Clears what the previous row left behind, so each row's checks see only its own run.
    r.preview->hide();
    r.printer.jobs.clear();
    r.f.messages.clear();
    r.searchClass("9-B");
    // Rows moving other records would change this; every row starts from the same student.
    r.ds->moveTo(2); // Oğuz Kaya
    QAction *a = r.item(r.query, qPrintable(item));
    QVERIFY(a && a->isEnabled());
    a->trigger();
    const bool card = report == "Cuzdan_Ornegi";
    AppContext &c = r.f.context();
    // The static_cast gives both branches the base set type; bulk items must land in BulkReports
    // and selected items in SingleReports.
    Tfrm_raporlar *set = bulk ? static_cast<Tfrm_raporlar *>(c.BulkReports) : c.SingleReports;
    QVERIFY(set);
    // The report has to be a direct child of the set with exactly this object name; a nested
    // object with the same name would not count.
    auto *expected = set->findChild<report::Report *>(report, Qt::FindDirectChildrenOnly);
    QVERIFY(expected);
    QCOMPARE(expected->title, title);
    QVERIFY(expected->pageList());
    if (preview) {
        QVERIFY(r.preview->isVisible());
        // Pointer equality: the preview shows the very page list the report produced.
        QVERIFY(r.preview->Sonuc->pageList() == expected->pageList());
        QCOMPARE(r.preview->panelText(2), "Aktif Rapor :" + title);
        // Page totals come from the rows: 1 for the selected student, 4 for the found students of
        // 9-B.
        QCOMPARE(r.preview->panelText(1), QString("Sayfa : 1 / %1").arg(pages));
        QVERIFY(r.printer.jobs.isEmpty());
    } else {
        QVERIFY(!r.preview->isVisible());
        QCOMPARE(r.printer.jobs.size(), 1);
        QVERIFY(r.printer.jobs[0].pages == expected->pageList());
        QCOMPARE(r.printer.jobs[0].pageCount, pages);
        QCOMPARE(r.printer.jobs[0].copies, 1);
        QCOMPARE(r.printer.jobs[0].documentName, title);
    }
    // Texts come from whichever output the item produced, the preview or the first printed page.
    const QStringList texts =
        r.preview->isVisible() ? r.shownTexts() : r.printer.jobs[0].firstPageTexts;
    // The selected student, or the first found (Ece Yıldız, 9); the card names nobody.
    const QString student = bulk ? "Ece Yıldız" : "Oğuz Kaya";
    // The student's name must appear on every report except the card, and must be absent there.
    QCOMPARE(texts.contains(student), !card);
    // A report run that raised any message box fails the row.
    QCOMPARE(r.f.messages.count(), 0);
}

void TestReportMenus::everyEntryItemRunsItsReport_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("title");
    const QString gozlem = "ÖĞRENCİ GÖZLEM DEFTERİ ÖNİZLEME GÖRÜNÜMÜ";
    const QString cuzdan = "Erkek Nüfus Cüzdanı Örneği";
    QTest::newRow("show, identification")
        << "renciTanmaFii3" << true << "QuickRep2" << identificationTitle;
    QTest::newRow("show, notebook") << "renciGzlemDefteri2" << true << "QuickRep1" << gozlem;
    QTest::newRow("show, card") << "NfusCzdanrnei2" << true << "Cuzdan_Ornegi" << cuzdan;
    QTest::newRow("print, identification")
        << "renciTanmaFii2" << false << "QuickRep2" << identificationTitle;
    QTest::newRow("print, notebook") << "renciGzlemDefteri1" << false << "QuickRep1" << gozlem;
    QTest::newRow("print, card") << "NfusCzdanrnei1" << false << "Cuzdan_Ornegi" << cuzdan;
}

void TestReportMenus::everyEntryItemRunsItsReport()
{
    QFETCH(QString, item);
    QFETCH(bool, preview);
    QFETCH(QString, report);
    QFETCH(QString, title);
    if (!m_entry) {
        m_query.reset();
        m_entry = std::make_unique<ReportFixture>();
        // Every row then runs against this record, whose printed name is expected to be Gül Demir.
        QVERIFY(entry::openOn(m_entry->f, 30));
    }
    ReportFixture &r = *m_entry;
    r.preview->hide();
    r.printer.jobs.clear();
    Tfrm_kayit_girisi *w = r.f.context().frm_kayit_girisi;
    r.item(w, qPrintable(item))->trigger();
    // The entry window's own single set; no bulk set exists here.
    QVERIFY(r.f.context().SingleReports && !r.f.context().BulkReports);
    auto *expected = r.f.context().SingleReports->findChild<report::Report *>(
        report, Qt::FindDirectChildrenOnly);
    QVERIFY(expected);
    QCOMPARE(expected->title, title);
    QStringList texts;
    if (preview) {
        QVERIFY(r.preview->isVisible());
        QVERIFY(r.preview->Sonuc->pageList() == expected->pageList());
        QCOMPARE(r.preview->panelText(2), "Aktif Rapor :" + title);
        QCOMPARE(r.preview->panelText(1), QString("Sayfa : 1 / 1"));
        texts = r.shownTexts();
    } else {
        QCOMPARE(r.printer.jobs.size(), 1);
        QVERIFY(r.printer.jobs[0].pages == expected->pageList());
        QCOMPARE(r.printer.jobs[0].documentName, title);
        QCOMPARE(r.printer.jobs[0].pageCount, 1);
        texts = r.printer.jobs[0].firstPageTexts;
    }
    // Same rule as the query rows: the name appears on every report but the card.
    QCOMPARE(texts.contains("Gül Demir"), report != "Cuzdan_Ornegi");
}

void TestReportMenus::selectedStudentPreviewAndPrint()
{
    ReportFixture r;
    r.openReporting();
    r.searchClass("9-B");
    r.ds->moveTo(2); // the third of 9-B: Oğuz Kaya, number 15
    r.item(r.query, "renciTanmaFii3")->trigger();
    QVERIFY(r.preview->isVisible());
    QCOMPARE(r.preview->panelText(2), "Aktif Rapor :" + identificationTitle);
    QCOMPARE(r.preview->Sonuc->pageCount(), 1);
    QVERIFY(r.shownTexts().contains("Oğuz Kaya"));
    QVERIFY(r.shownTexts().contains("15"));
    // The preview shows the single set's identification page list itself.
    QVERIFY(r.preview->Sonuc->pageList() == r.f.context().SingleReports->QuickRep2->pageList());

    r.preview->hide();
    // The print item sends one copy straight to the printer and does not open the preview.
    r.item(r.query, "renciTanmaFii4")->trigger();
    QVERIFY(!r.preview->isVisible());
    QCOMPARE(r.printer.jobs.size(), 1);
    QCOMPARE(r.printer.jobs[0].copies, 1);
    QCOMPARE(r.printer.jobs[0].pageCount, 1);
    QCOMPARE(r.printer.jobs[0].documentName, identificationTitle);
    QVERIFY(r.printer.jobs[0].firstPageTexts.contains("Oğuz Kaya"));
    // The grid still stands on the student chosen.
    QCOMPARE(r.ds->asString("OB_ADI_SOYADI"), QString("Oğuz Kaya"));
}

void TestReportMenus::foundStudentsPreviewAndPrint()
{
    ReportFixture r;
    r.openReporting();
    r.searchClass("9-A");
    r.ds->moveTo(0);
    r.item(r.query, "renciTanmaFii1")->trigger();
    // Page n is expected to show only nineA[n-1]: the nested loop requires each page to hold
    // exactly one of the four names.
    const QStringList nineA{"Şükrü Öğüt", "Çağla Işık", "Zeynep Ay", "İlkay Ünlü"};
    QCOMPARE(r.preview->panelText(1), QString("Sayfa : 1 / 4"));
    for (int page = 1; page <= 4; ++page) {
        QVERIFY(r.preview->Sonuc->setPageNumber(page));
        for (int other = 0; other < 4; ++other)
            QCOMPARE(r.shownTexts().contains(nineA[other]), other == page - 1);
    }
    // The run leaves the grid on the last student found.
    QCOMPARE(r.ds->recNo(), 3);
    // The grid's current row follows the dataset record.
    QCOMPARE(r.query->DBGrid1->currentIndex().row(), 3);

    // The identity card items for all found students stay disabled and run nothing.
    r.preview->hide();
    for (const char *card : {"NfusCzdanrnei1", "NfusCzdanrnei2"}) {
        QVERIFY(!r.item(r.query, card)->isEnabled());
        // Disabled actions ignore trigger, so neither a preview nor a print job may appear
        // afterwards.
        r.item(r.query, card)->trigger();
    }
    QVERIFY(!r.preview->isVisible());
    QVERIFY(r.printer.jobs.isEmpty());

    // An empty class search finds all students; the bulk print then has 12 pages and starts with
    // the first name in namesInOrder.
    r.searchClass(QString()); // every student
    r.item(r.query, "renciTanmaFii2")->trigger();
    QCOMPARE(r.printer.jobs.size(), 1);
    QCOMPARE(r.printer.jobs[0].pageCount, 12);
    QCOMPARE(r.printer.jobs[0].copies, 1);
    QVERIFY(r.printer.jobs[0].firstPageTexts.contains(namesInOrder().first()));
}

void TestReportMenus::entryPreviewShowsUnsavedValues()
{
    ReportFixture r;
    QVERIFY(entry::openOn(r.f, 7));
    Tfrm_kayit_girisi *w = r.f.context().frm_kayit_girisi;
    // The edits are typed but not posted, so the preview can only show them by reading what the
    // edit boxes hold.
    entry::retype(w->DBEdit16, "İlkay Ünlü Yılmaz");
    entry::retype(w->DBEdit19, "Eskişehir"); // still in its box when the menu is used
    r.item(w, "renciTanmaFii3")->trigger();
    QVERIFY(r.preview->isVisible());
    QCOMPARE(r.preview->panelText(2), "Aktif Rapor :" + identificationTitle);
    QVERIFY(r.shownTexts().contains("İlkay Ünlü Yılmaz"));
    QVERIFY(r.shownTexts().contains("Eskişehir"));
    // Nothing was saved; the record is still being edited.
    QCOMPARE(entry::stored(r.f.db(), 7, "OB_ADI_SOYADI").toString(), QString("İlkay Ünlü"));
    QVERIFY(r.ds->modified());
    r.preview->hide();
    // Answering No to the prompt shown on close discards the edits, which the stored name confirms
    // afterwards.
    r.f.messages.answer(MsgAnswer::No);
    w->close();
    QCOMPARE(entry::stored(r.f.db(), 7, "OB_ADI_SOYADI").toString(), QString("İlkay Ünlü"));
}

void TestReportMenus::entryPrintGoesStraightToPrinter()
{
    ReportFixture r;
    QVERIFY(entry::openOn(r.f, 25));
    Tfrm_kayit_girisi *w = r.f.context().frm_kayit_girisi;
    // From the entry window the print item also skips the preview and sends the record to the
    // printer without any message.
    r.item(w, "renciTanmaFii2")->trigger();
    QVERIFY(!r.preview->isVisible());
    QCOMPARE(r.printer.jobs.size(), 1);
    QCOMPARE(r.printer.jobs[0].pageCount, 1);
    QVERIFY(r.printer.jobs[0].firstPageTexts.contains("Deniz Ak"));
    QCOMPARE(r.f.messages.count(), 0);
}

VELMORA_TEST_MAIN(TestReportMenus)
#include "tst_reportmenus.moc"
