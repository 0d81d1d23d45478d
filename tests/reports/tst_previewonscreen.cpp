// The report preview stays on top of the program's other windows. Every box
// and file dialog its commands raise must stand above it and take the focus,
// on a real X display with a window manager: where a box opened behind the
// preview, the preview stopped answering until Enter was pressed on a box
// nobody saw.

#include "reportfixture.h"
#include "support/xsession.h"

#include "reportengine/reportfile.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace reporttest;

namespace {

XSession *session = nullptr;

// Answers every modal window that comes up while it lives: a file dialog
// gets `file`, a message box is looked at on the screen (above the preview?
// holding the focus?) and answered Yes or OK.
class ModalDriver {
public:
    struct Seen {
        bool fileDialog = false;
        QString text;
        bool above = false;
        bool active = false;
    };

    ModalDriver(QWidget *preview, QString file) : m_preview(preview), m_file(std::move(file))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(20);
    }

    QList<Seen> boxes;
    QList<Seen> fileDialogs;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            // A box the window manager put behind another window is never
            // active: look for it among the visible ones too.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (qobject_cast<QMessageBox *>(w) && w->isVisible())
                    modal = w;
            }
        }
        if (!modal || m_busy || !modal->windowHandle() || !modal->windowHandle()->isExposed())
            return;
        m_busy = true;
        // The window manager gets a moment to stack and focus the window.
        Seen seen;
        seen.fileDialog = qobject_cast<QFileDialog *>(modal) != nullptr;
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            seen.text = box->text();
        QElapsedTimer clock;
        clock.start();
        do {
            const QList<quint64> stack = session->stacking();
            seen.above =
                stack.indexOf(quint64(modal->winId())) > stack.indexOf(quint64(m_preview->winId()));
            seen.active = session->activeWindow() == quint64(modal->winId());
            if (seen.above && seen.active)
                break;
            QTest::qWait(50);
        } while (clock.elapsed() < 3000);
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            fileDialogs << seen;
            chooseInFileDialog(dialog, m_file);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes << seen;
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->accept();
        }
        m_busy = false;
    }

    QWidget *m_preview;
    QString m_file;
    QTimer m_timer;
    bool m_busy = false;
};

} // namespace

class TestPreviewOnScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void boxesStandAboveThePreview_data();
    void boxesStandAboveThePreview();
};

void TestPreviewOnScreen::init()
{
    if (!session->ready())
        QSKIP(qPrintable(session->problem()));
}

void TestPreviewOnScreen::boxesStandAboveThePreview_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("printer");
    QTest::addColumn<bool>("printFails");
    QTest::addColumn<bool>("damagedFile");
    QTest::addColumn<int>("fileDialogs");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("PDF") << "RzToolbarButton13" << true << false << false << 1
                         << QStringList{"Rapor PDF dosyası olarak kaydedildi"};
    QTest::newRow("print without a printer, PDF instead")
        << "RzToolbarButton5" << false << false << false << 1
        << QStringList{"kurulu bir yazıcı bulunamadı", "Rapor PDF dosyası olarak kaydedildi"};
    QTest::newRow("print fails") << "RzToolbarButton5" << true << true << false << 0
                                 << QStringList{"Rapor yazdırılamadı"};
    QTest::newRow("printer set-up without a printer")
        << "RzToolbarButton10" << false << false << false << 0
        << QStringList{"kurulu bir yazıcı bulunamadı"};
    QTest::newRow("damaged report file")
        << "RzToolbarButton1" << true << false << true << 1 << QStringList{"bozuk"};
}

void TestPreviewOnScreen::boxesStandAboveThePreview()
{
    QFETCH(QString, button);
    QFETCH(bool, printer);
    QFETCH(bool, printFails);
    QFETCH(bool, damagedFile);
    QFETCH(int, fileDialogs);
    QFETCH(QStringList, texts);
    ReportFixture r;
    // The real boxes, not the scripted ones.
    setMessageService(nullptr);
    r.printer.printerInstalled = printer;
    if (printFails)
        r.printer.result = report::PrintResult::Failed;
    r.openReporting();
    QVERIFY(QTest::qWaitForWindowActive(r.query));
    r.item(r.query, "renciTanmaFii3")->trigger();
    QVERIFY(QTest::qWaitForWindowActive(r.preview));

    TempHome out;
    QString file = out.base() + "/rapor.pdf";
    if (damagedFile) {
        file = out.base() + "/bozuk.QRP";
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(report::reportfile::serialize(*r.preview->Sonuc->pageList()).left(300));
    }
    ModalDriver driver(r.preview, file);
    QTest::mouseClick(r.button(button.toLatin1()), Qt::LeftButton);
    QTRY_COMPARE(driver.boxes.size(), texts.size());
    QCOMPARE(driver.fileDialogs.size(), fileDialogs);
    for (int i = 0; i < texts.size(); ++i)
        QVERIFY2(driver.boxes[i].text.contains(texts[i]), qPrintable(driver.boxes[i].text));
    for (const ModalDriver::Seen &seen : driver.boxes + driver.fileDialogs) {
        const QString what = seen.fileDialog ? QStringLiteral("the file dialog") : seen.text;
        QVERIFY2(seen.above, qPrintable("behind the preview: " + what));
        QVERIFY2(seen.active, qPrintable("without the focus: " + what));
    }
    // The preview answers again at once.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    r.click("RzToolbarButton6");
    QCOMPARE(r.preview->panelText(0), QString("Görünüm % 125"));
}

int main(int argc, char **argv)
{
    XSession x(true);
    session = &x;
    x.useForApplication();
    GuardedApplication app(argc, argv);
    TestPreviewOnScreen tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_previewonscreen.moc"
