/*
 * Drives the report preview window through a ReportFixture. Each test opens the reporting query
 * window and triggers a menu item that previews the identification form, either for the current
 * student (one page) or for all found students (twelve pages). It then clicks toolbar buttons by
 * object name and reads the status panels, the zoom, the recording printer and the recorded
 * message boxes. Printer presence, failure results and message answers are set before the click
 * that needs them. File dialogs are modal, so chooseFile must arm its handler through onNextModal
 * before the click that opens one.
 */
#include "reportfixture.h"

#include "dataset/engineerror.h"
#include "reportengine/report.h"
#include "reportengine/reportfile.h"
#include "reports/raporlar.h"
#include "reports/standardpreview.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

using namespace reporttest;

namespace {

// Title carried by the identification form's pages; the third panel and the print job's document
// name show it.
const QString identificationTitle = "ÖĞRENCİ TANIMA FİŞİ ÖNİZLEME GÖRÜNÜMÜ";

// Chooses `file` in the next file dialog, or cancels it when empty; `then`
// runs on the modal window that comes up after it.
void chooseFile(const QString &file, std::function<void(QWidget *)> then = {})
{
    onNextModal([file, then](QWidget *modal) {
        if (then)
            onNextModal(then);
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        chooseInFileDialog(dialog, file);
    });
}

// The preview of one student's identification form, or of all found ones.
struct Previewed : ReportFixture {
    // Item renciTanmaFii1 previews all found students and renciTanmaFii3 the current one, as the
    // page counts of 12 and 1 in the tests show.
    explicit Previewed(bool all = false)
    {
        openReporting();
        if (all)
            item(query, "renciTanmaFii1")->trigger();
        else
            item(query, "renciTanmaFii3")->trigger();
    }
};

} // namespace

class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void hiddenUntilAReportIsShown();
    void onePageForm();
    void pagingThroughFoundStudents();
    void zoomByButtonsAndMouse_data();
    void zoomByButtonsAndMouse();
    void showingAgainStartsAtActualSize();
    void printsTheShownPagesInCopies();
    void withoutPrinterOffersPdf_data();
    void withoutPrinterOffersPdf();
    void failedPrintIsReported();
    void printerSetup();
    void savedReportReopensInItsOwnViewer();
    void cancelledOrMissingFilesDoNothing();
    void damagedReportFileIsRefused();
    void pdfButtonWritesTheShownPages();
    void f12AndExitHide();
    void closingTheReportsEmptiesThePreview();
};

// Files are made under the mask most desktops use, which leaves a careless
// file readable by everyone.
void TestPreview::initTestCase()
{
    // Set once before every other slot. The save and PDF tests then check with ownerOnly() that
    // the written files are owner-only even under this mask.
    useCommonFileMask();
}

void TestPreview::hiddenUntilAReportIsShown()
{
    // A fixture alone creates the preview window without showing it. The panels hold their
    // placeholder texts, zoom starts at 100 and the window is kept on top and maximized.
    ReportFixture r;
    TRAPOR_GORUNUMLERI *w = r.preview;
    QVERIFY(!w->isVisible());
    QCOMPARE(w->windowTitle(), QString("Rapor Önizlemesi"));
    QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(w->windowState() & Qt::WindowMaximized);
    QCOMPARE(w->panelText(0), QString("Görünüm :"));
    QCOMPARE(w->panelText(1), QString("Sayfa : xx / xx"));
    QCOMPARE(w->panelText(2), QString("Aktif Rapor :"));
    QCOMPARE(w->Sonuc->zoom(), 100);
    QCOMPARE(w->Sonuc->pageNumber(), 1);

    // The toolbar: buttons in order, groups between separators, every hint.
    const QStringList expected{"RzToolbarButton11:ilk sayfa",
                               "RzToolbarButton2:önceki sayfa",
                               "RzToolbarButton3:sonraki sayfa",
                               "RzToolbarButton12:son sayfa",
                               "|",
                               "RzToolbarButton5:rapor yazdır",
                               "|",
                               "RzToolbarButton8:standart görünüm",
                               "|",
                               "RzToolbarButton6:+25 Büyüt",
                               "RzToolbarButton7:-25 Küçült",
                               "|",
                               "RzToolbarButton9:Rapor Kaydet...",
                               "RzToolbarButton13:PDF olarak kaydet...",
                               "RzToolbarButton1:Kayıtlı Rapor Aç...",
                               "|",
                               "RzToolbarButton10:yazıcı ayarları",
                               "|",
                               "RzSpinEdit1:yazdırılacak kopya adeti",
                               "|",
                               "RzToolbarButton4:Çıkış"};
    QStringList actual;
    // Separators become "|" so that the grouping is compared too. Every tool button needs an icon
    // and may show no text beside it.
    for (QAction *a : w->RzToolbar1->actions()) {
        if (a->isSeparator()) {
            actual << "|";
            continue;
        }
        QWidget *widget = w->RzToolbar1->widgetForAction(a);
        actual << widget->objectName() + ":" + widget->toolTip();
        if (auto *b = qobject_cast<QToolButton *>(widget)) {
            QVERIFY(!b->icon().isNull());
            QVERIFY(b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly);
        }
    }
    QCOMPARE(actual, expected);
    // The copy count runs from 1 to 10 in steps of 1 and starts at 1.
    QCOMPARE(w->RzSpinEdit1->minimum(), 1);
    QCOMPARE(w->RzSpinEdit1->maximum(), 10);
    QCOMPARE(w->RzSpinEdit1->singleStep(), 1);
    QCOMPARE(w->RzSpinEdit1->value(), 1);
    QCOMPARE(w->SaveDialog1->nameFilters(), QStringList{"Rapor Dosyaları (*.QRP)"});
    QCOMPARE(w->SaveDialog1->defaultSuffix(), QString("QRP"));
    QCOMPARE(w->OpenDialog1->nameFilters(), QStringList{"Rapor Dosyaları (*.QRP) (*.QRP)"});
    QCOMPARE(w->OpenDialog1->defaultSuffix(), QString("QRP"));
}

void TestPreview::onePageForm()
{
    Previewed r;
    TRAPOR_GORUNUMLERI *w = r.preview;
    QVERIFY(w->isVisible());
    QCOMPARE(w->panelText(0), QString("Görünüm % 100"));
    QCOMPARE(w->panelText(1), QString("Sayfa : 1 / 1"));
    QCOMPARE(w->panelText(2), "Aktif Rapor :" + identificationTitle);
    // On a one-page report, next, last and previous all leave the view on page 1.
    for (const char *b : {"RzToolbarButton3", "RzToolbarButton12", "RzToolbarButton2"}) {
        r.click(b);
        QCOMPARE(w->panelText(1), QString("Sayfa : 1 / 1"));
        QCOMPARE(w->Sonuc->pageNumber(), 1);
    }
    // The query window stays open behind the preview.
    QVERIFY(r.query->isVisible());
}

void TestPreview::pagingThroughFoundStudents()
{
    Previewed r(true);
    TRAPOR_GORUNUMLERI *w = r.preview;
    const QStringList names = namesInOrder();
    // Twelve found students, one page each, in namesInOrder() order. Next on the last page and
    // previous on the first do not move.
    QCOMPARE(w->panelText(1), QString("Sayfa : 1 / 12"));
    QVERIFY(r.shownTexts().contains(names.first()));
    r.click("RzToolbarButton3");
    QCOMPARE(w->panelText(1), QString("Sayfa : 2 / 12"));
    QVERIFY(r.shownTexts().contains(names[1]));
    r.click("RzToolbarButton12");
    QCOMPARE(w->panelText(1), QString("Sayfa : 12 / 12"));
    QVERIFY(r.shownTexts().contains(names.last()));
    r.click("RzToolbarButton3");
    QCOMPARE(w->panelText(1), QString("Sayfa : 12 / 12"));
    r.click("RzToolbarButton11");
    QCOMPARE(w->panelText(1), QString("Sayfa : 1 / 12"));
    r.click("RzToolbarButton2");
    QCOMPARE(w->panelText(1), QString("Sayfa : 1 / 12"));
    // A new preview into the open window shows its own page count at once.
    r.item(r.query, "renciTanmaFii3")->trigger();
    QCOMPARE(w->panelText(1), QString("Sayfa : 1 / 1"));
}

void TestPreview::zoomByButtonsAndMouse_data()
{
    QTest::addColumn<QString>("steps"); // + - = (buttons), L R M (mouse buttons)
    QTest::addColumn<QList<int>>("zooms");
    // Zoom moves in steps of 25 between 25 and 2000: left click and + add, right click and -
    // subtract, = returns to 100 and middle click changes nothing. Worked: LLRM gives 125, 150,
    // 125, 125.
    QTest::newRow("smaller four times") << "----" << QList<int>{75, 50, 25, 25};
    QTest::newRow("bigger") << "++" << QList<int>{125, 150};
    QTest::newRow("back to 100") << "++=" << QList<int>{125, 150, 100};
    QTest::newRow("left and right click") << "LLRM" << QList<int>{125, 150, 125, 125};
    QTest::newRow("right click at the floor") << "---RR" << QList<int>{75, 50, 25, 25, 25};
}

void TestPreview::zoomByButtonsAndMouse()
{
    QFETCH(QString, steps);
    QFETCH(QList<int>, zooms);
    Previewed r;
    TRAPOR_GORUNUMLERI *w = r.preview;
    QWidget *page = w->Sonuc->viewport();
    // Mouse clicks land at the centre of the page view, and no step may change the page panel's 1
    // / 1.
    const QPoint centre = page->rect().center();
    for (int i = 0; i < steps.size(); ++i) {
        switch (steps[i].toLatin1()) {
        case '+':
            r.click("RzToolbarButton6");
            break;
        case '-':
            r.click("RzToolbarButton7");
            break;
        case '=':
            r.click("RzToolbarButton8");
            break;
        case 'L':
            QTest::mouseClick(page, Qt::LeftButton, {}, centre);
            break;
        case 'R':
            QTest::mouseClick(page, Qt::RightButton, {}, centre);
            break;
        case 'M':
            QTest::mouseClick(page, Qt::MiddleButton, {}, centre);
            break;
        }
        QCOMPARE(w->Sonuc->zoom(), zooms[i]);
        QCOMPARE(w->panelText(0), QString("Görünüm % %1").arg(zooms[i]));
        QCOMPARE(w->panelText(1), QString("Sayfa : 1 / 1"));
    }
}

void TestPreview::showingAgainStartsAtActualSize()
{
    Previewed r;
    TRAPOR_GORUNUMLERI *w = r.preview;
    // 80 clicks would reach 100 + 80 * 25 = 2100. The 76th click reaches 2000 and the rest are
    // refused.
    for (int i = 0; i < 80; ++i)
        r.click("RzToolbarButton6");
    QCOMPARE(w->Sonuc->zoom(), 2000); // 2000 + 25 is refused
    QCOMPARE(w->panelText(0), QString("Görünüm % 2000"));
    // At 2000 % the page is far larger than the window: scroll bars, top-left corner.
    QVERIFY(w->Sonuc->verticalScrollBar()->maximum() > 0);
    QCOMPARE(w->Sonuc->verticalScrollBar()->value(), 0);
    // Exit hides the window, and triggering the preview again resets zoom to 100.
    r.click("RzToolbarButton4");
    QVERIFY(!w->isVisible());
    r.item(r.query, "renciTanmaFii3")->trigger();
    QCOMPARE(w->Sonuc->zoom(), 100);
    QCOMPARE(w->panelText(0), QString("Görünüm % 100"));
}

void TestPreview::printsTheShownPagesInCopies()
{
    Previewed r(true);
    const report::PageList *shown = r.preview->Sonuc->pageList();
    // Three copies of all twelve pages must go out as a single job.
    r.preview->RzSpinEdit1->setValue(3);
    r.click("RzToolbarButton5");
    QCOMPARE(r.printer.jobs.size(), 1);
    const RecordingPrinter::Job &job = r.printer.jobs.first();
    QCOMPARE(job.copies, 3);
    QCOMPARE(job.pageCount, 12);
    QCOMPARE(job.documentName, identificationTitle);
    // The pages shown, not built again.
    QVERIFY(job.pages == shown);
    // The bulk set's QuickRep2 holds the same page list object that the preview shows and the
    // printer got.
    QVERIFY(r.f.context().BulkReports->QuickRep2->pageList() == shown);
    QCOMPARE(r.f.messages.count(), 0);
}

void TestPreview::withoutPrinterOffersPdf_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("PDF wanted") << true;
    QTest::newRow("PDF not wanted") << false;
}

void TestPreview::withoutPrinterOffersPdf()
{
    QFETCH(bool, yes);
    Previewed r;
    // With no printer, the print button asks in a UYARI Yes/No box whether to write a PDF instead.
    // The answer is queued before the click, and a file is chosen only when the answer is yes.
    r.printer.printerInstalled = false;
    TempHome out;
    const QString pdf = out.base() + "/tanima.pdf";
    r.f.messages.answer(yes ? MsgAnswer::Yes : MsgAnswer::No);
    if (yes)
        chooseFile(pdf);
    r.click("RzToolbarButton5");
    QVERIFY(r.printer.jobs.isEmpty());
    QVERIFY(r.f.messages.count() >= 1);
    const MessageBoxRecord &asked = r.f.messages.boxes.first();
    QCOMPARE(asked.caption, QString("UYARI"));
    QCOMPARE(asked.buttons, MsgButtons::YesNo);
    QVERIFY(asked.text.contains("yazıcı bulunamadı"));
    QVERIFY(asked.text.contains("PDF"));
    QCOMPARE(QFile::exists(pdf), yes);
    // The file starts with the PDF header. A second message, a notice, names the path with native
    // separators.
    if (yes) {
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        QCOMPARE(r.f.messages.count(), 2);
        QCOMPARE(r.f.messages.last().kind, MsgKind::Notice);
        QVERIFY(r.f.messages.last().text.contains(QDir::toNativeSeparators(pdf)));
    } else {
        QCOMPARE(r.f.messages.count(), 1); // no word of success
    }
}

void TestPreview::failedPrintIsReported()
{
    Previewed r;
    // A failed job is still recorded once and is then reported in one standard message.
    r.printer.result = report::PrintResult::Failed;
    r.click("RzToolbarButton5");
    QCOMPARE(r.printer.jobs.size(), 1);
    QCOMPARE(r.f.messages.count(), 1);
    QCOMPARE(r.f.messages.last().kind, MsgKind::Standard);
    QVERIFY(r.f.messages.last().text.startsWith("Rapor yazdırılamadı"));
}

void TestPreview::printerSetup()
{
    Previewed r;
    r.click("RzToolbarButton10");
    // Setup is counted only while a printer is installed; without one, a message containing
    // "yazıcı bulunamadı" is shown instead.
    QCOMPARE(r.printer.setups, 1);
    r.printer.printerInstalled = false;
    r.click("RzToolbarButton10");
    QCOMPARE(r.printer.setups, 1);
    QCOMPARE(r.f.messages.count(), 1);
    QVERIFY(r.f.messages.last().text.contains("yazıcı bulunamadı"));
}

void TestPreview::savedReportReopensInItsOwnViewer()
{
    Previewed r(true);
    TRAPOR_GORUNUMLERI *w = r.preview;
    // Moving to page 2 first shows that the saved file still matches the whole shown list, not
    // only the current page.
    r.click("RzToolbarButton3");
    TempHome out;
    const QString file = out.base() + "/sinif";
    chooseFile(file);
    r.click("RzToolbarButton9");
    QVERIFY(QFile::exists(file + ".QRP")); // the default extension
    // The file must be owner-only even under the common mask set in initTestCase.
    QVERIFY(ownerOnly(file + ".QRP"));
    const report::PageList *shown = w->Sonuc->pageList();
    QVERIFY(report::reportfile::load(file + ".QRP")->sameContent(*shown));

    const QStringList panels{w->panelText(0), w->panelText(1), w->panelText(2)};
    QString caption;
    int pages = 0;
    bool samePages = false;
    // The viewer comes up once the open dialog has gone.
    chooseFile(file + ".QRP", [&](QWidget *viewer) {
        caption = viewer->windowTitle();
        auto *standard = qobject_cast<StandardPreview *>(viewer);
        QVERIFY(standard);
        pages = standard->preview()->pageCount();
        report::PageList *list = standard->preview()->pageList();
        // The viewer must hold its own list: a different object whose pages and strings are equal.
        samePages = list != shown && list->pages == shown->pages && list->strings == shown->strings;
        standard->reject();
    });
    r.click("RzToolbarButton1");
    QCOMPARE(caption, QString("Önizle : YAZICI ÇIKTI GÖRÜNÜMÜ - YEDEK RAPORLAMA"));
    QCOMPARE(pages, 12);
    QVERIFY(samePages);
    // The shared page list of StandardPreview now carries the viewer's title, while the preview
    // window's own list and panels are unchanged.
    QCOMPARE(StandardPreview::sharedPageList()->title,
             QString("YAZICI ÇIKTI GÖRÜNÜMÜ - YEDEK RAPORLAMA"));
    // The preview window itself is as it was.
    QCOMPARE((QStringList{w->panelText(0), w->panelText(1), w->panelText(2)}), panels);
    QVERIFY(w->Sonuc->pageList() == shown);
    QCOMPARE(shown->title, identificationTitle);
}

void TestPreview::cancelledOrMissingFilesDoNothing()
{
    Previewed r;
    TempHome out;
    // Cancelling the save writes nothing into the empty folder, and cancelling the open shows
    // nothing.
    chooseFile(QString());
    r.click("RzToolbarButton9");
    QVERIFY(QDir(out.base()).isEmpty());
    chooseFile(QString());
    r.click("RzToolbarButton1");
    // A name that is no file: the dialog takes it, nothing opens.
    r.preview->OpenDialog1->setFileMode(QFileDialog::AnyFile);
    // ModalWatch records any modal window other than a file dialog. None may appear for the
    // missing file, and no message either.
    ModalWatch watch(ModalWatch::AllButFileDialogs);
    chooseFile(out.base() + "/yok.QRP");
    r.click("RzToolbarButton1");
    // Puts the dialog back to accepting only existing files; result() still reports the accept of
    // the missing name.
    r.preview->OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    QCOMPARE(r.preview->OpenDialog1->result(), int(QDialog::Accepted));
    QCOMPARE(watch.seen, QStringList());
    QCOMPARE(r.f.messages.count(), 0);
}

void TestPreview::damagedReportFileIsRefused()
{
    Previewed r;
    TempHome out;
    const QString file = out.base() + "/bozuk.QRP";
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A report file cut to its first 300 bytes stands for a damaged one.
        f.write(report::reportfile::serialize(*r.preview->Sonuc->pageList()).left(300));
    }
    chooseFile(file);
    r.click("RzToolbarButton1");
    QCOMPARE(r.f.messages.count(), 1);
    QCOMPARE(r.f.messages.last().kind, MsgKind::Standard);
    QVERIFY(r.f.messages.last().text.contains("bozuk"));
    // No modal window stays open after the refusal, and the zoom button still works.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The preview goes on as before.
    r.click("RzToolbarButton6");
    QCOMPARE(r.preview->panelText(0), QString("Görünüm % 125"));
}

void TestPreview::pdfButtonWritesTheShownPages()
{
    Previewed r(true);
    TempHome out;
    // No extension is given, and the dialog adds .pdf.
    const QString pdf = out.base() + "/bulunanlar";
    chooseFile(pdf);
    r.click("RzToolbarButton13");
    QFile f(pdf + ".pdf");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(ownerOnly(f.fileName()));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    // Pages are counted as "/Type /Page" followed by a newline, carriage return or space, which
    // leaves out "/Type /Pages". Twelve found students give twelve pages.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                 bytes.count("/Type /Page "),
             qsizetype(12));
    QVERIFY(r.printer.jobs.isEmpty());
}

void TestPreview::f12AndExitHide()
{
    Previewed r;
    // The key press needs the window exposed. Shift+F12 on the page view and plain F12 on the copy
    // spin box both hide it, as does the exit button.
    QVERIFY(QTest::qWaitForWindowExposed(r.preview));
    QTest::keyClick(r.preview->Sonuc, Qt::Key_F12, Qt::ShiftModifier);
    QVERIFY(!r.preview->isVisible());
    r.item(r.query, "renciTanmaFii3")->trigger();
    QVERIFY(r.preview->isVisible());
    QTest::keyClick(r.preview->RzSpinEdit1, Qt::Key_F12);
    QVERIFY(!r.preview->isVisible());
    r.item(r.query, "renciTanmaFii3")->trigger();
    r.click("RzToolbarButton4");
    QVERIFY(!r.preview->isVisible());
    // Hidden, not gone: its pages stay until the next preview.
    QCOMPARE(r.preview->Sonuc->pageCount(), 1);
    QVERIFY(r.query->isVisible());
}

void TestPreview::closingTheReportsEmptiesThePreview()
{
    Previewed r(true);
    TRAPOR_GORUNUMLERI *w = r.preview;
    // Buttons that act on the shown pages, and below them the ones that work without pages.
    const char *const needPages[] = {"RzToolbarButton11", "RzToolbarButton2", "RzToolbarButton3",
                                     "RzToolbarButton12", "RzToolbarButton5", "RzToolbarButton9",
                                     "RzToolbarButton13"};
    const char *const others[] = {"RzToolbarButton8", "RzToolbarButton6",  "RzToolbarButton7",
                                  "RzToolbarButton1", "RzToolbarButton10", "RzToolbarButton4"};
    for (const char *b : needPages)
        QVERIFY2(r.button(b)->isEnabled(), b);
    // Going back to the main window frees the report sets and their pages:
    // the preview says so at once, and what needs pages cannot be pressed.
    QTest::mouseClick(r.query->RzToolbarButton3, Qt::LeftButton);
    // With the report sets freed, the preview's page list is null, the page panel reads 0 / 0 and
    // the report title is cleared.
    QVERIFY(r.f.context().BulkReports == nullptr);
    QVERIFY(r.preview->Sonuc->pageList() == nullptr);
    QCOMPARE(w->panelText(1), QString("Sayfa : 0 / 0"));
    QCOMPARE(w->panelText(2), QString("Aktif Rapor :"));
    for (const char *b : needPages)
        QVERIFY2(!r.button(b)->isEnabled(), b);
    for (const char *b : others)
        QVERIFY2(r.button(b)->isEnabled(), b);
    // Clicking the disabled buttons must open no modal window, print nothing and show no message.
    ModalWatch watch;
    for (const char *b : needPages)
        r.click(b);
    QCOMPARE(watch.seen, QStringList());
    QVERIFY(r.printer.jobs.isEmpty());
    QCOMPARE(r.f.messages.count(), 0);
    QCOMPARE(w->panelText(1), QString("Sayfa : 0 / 0"));
    // Zoom still works with no pages.
    r.click("RzToolbarButton6");
    QCOMPARE(w->panelText(0), QString("Görünüm % 125"));

    // The next report shown brings them back.
    r.openReporting();
    // Previewing all found students again brings back the twelve pages, re-enables the page
    // buttons and makes printing work again.
    r.item(r.query, "renciTanmaFii1")->trigger();
    QCOMPARE(w->panelText(1), QString("Sayfa : 1 / 12"));
    QCOMPARE(w->panelText(2), "Aktif Rapor :" + identificationTitle);
    for (const char *b : needPages)
        QVERIFY2(r.button(b)->isEnabled(), b);
    r.click("RzToolbarButton5");
    QCOMPARE(r.printer.jobs.size(), 1);
}

VELMORA_TEST_MAIN(TestPreview)
#include "tst_preview.moc"
