// Message boxes as a real X server shows them: what the server holds where a
// box stands must be what the box paints. The program runs on its own Xvfb;
// without Xvfb the tests are skipped.

#include "support/testsupport.h"
#include "support/typing.h"
#include "support/xsession.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "reference/siniflar.h"
#include "tools/serbestsql.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

XSession *session = nullptr;

// Share of the box's pixels that the screen shows otherwise than the box
// paints them (0: the same, 1: nothing alike).
double unlikeShare(QWidget *box)
{
    const QImage painted = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect where(box->mapToGlobal(QPoint(0, 0)), box->size());
    const QImage shown = box->screen()
                             ->grabWindow(0, where.x(), where.y(), where.width(), where.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (shown.size() != painted.size() || painted.isNull())
        return 1.0;
    qint64 unlike = 0;
    for (int y = 0; y < painted.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(painted.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        for (int x = 0; x < painted.width(); ++x)
            if (qAbs(qRed(a[x]) - qRed(b[x])) + qAbs(qGreen(a[x]) - qGreen(b[x])) +
                    qAbs(qBlue(a[x]) - qBlue(b[x])) >
                24)
                ++unlike;
    }
    return double(unlike) / (painted.width() * painted.height());
}

// Watches for the next message box; once it is on the screen, measures how
// unlike the screen is to it (waiting a while for it to be painted), then
// closes it.
struct BoxOnScreen {
    QString caption;
    double unlike = 1.0;
    bool seen = false;

    void watch()
    {
        auto *timer = new QTimer;
        auto *clock = new QElapsedTimer;
        clock->start();
        QObject::connect(timer, &QTimer::timeout, [this, timer, clock] {
            QMessageBox *box = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                    box = b;
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed()) {
                if (clock->elapsed() > 5000) {
                    timer->deleteLater();
                    delete clock;
                }
                return;
            }
            seen = true;
            caption = box->windowTitle();
            unlike = unlikeShare(box);
            // A box not painted yet gets a moment more.
            if (unlike > 0.02 && clock->elapsed() < 3000)
                return;
            timer->stop();
            timer->deleteLater();
            delete clock;
            box->accept();
        });
        timer->start(20);
    }
};

} // namespace

class TestBoxesOnScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void errorBoxesArePainted_data();
    void errorBoxesArePainted();
};

void TestBoxesOnScreen::init()
{
    if (!session->ready())
        QSKIP(qPrintable(session->problem()));
}

void TestBoxesOnScreen::errorBoxesArePainted_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("free SQL, statement refused") << "sql";
    QTest::newRow("free SQL, no field chosen") << "field";
    QTest::newRow("classes window, empty name") << "classes";
}

// The boxes of the free SQL window stand over the big window and the main
// window, as the user opens them; each is on the screen as it paints itself.
void TestBoxesOnScreen::errorBoxesArePainted()
{
    QFETCH(QString, how);
    AppFixture f;
    // The real boxes, not the scripted ones.
    setMessageService(nullptr);
    Tfrm_anasayfa *main = f.context().frm_anasayfa;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));

    BoxOnScreen box;
    onNextModal([&](QWidget *modal) {
        QVERIFY(QTest::qWaitForWindowExposed(modal));
        box.watch();
        if (auto *sql = qobject_cast<TSerbestSQL *>(modal)) {
            if (how == "sql") {
                sql->KOD->setFocus();
                typing::type(sql->KOD, "SELEC * FROM Veriler");
                QTest::mouseClick(sql->SpeedButton1, Qt::LeftButton);
            } else {
                QTest::mouseClick(sql->SpeedButton5, Qt::LeftButton);
                QTest::mouseClick(sql->SpeedButton3, Qt::LeftButton);
            }
        } else if (auto *classes = qobject_cast<Tfrm_siniflar *>(modal)) {
            classes->RzToolbarButton1Click();
            classes->RzToolbarButton2Click();
        }
    });
    if (how == "classes")
        main->RzLabel3Click();
    else
        main->SERBESTSQL1->trigger();

    QVERIFY(box.seen);
    QCOMPARE(box.caption, QString("Error"));
    QVERIFY2(box.unlike <= 0.02,
             qPrintable(QString("%1% of the box differs on the screen").arg(box.unlike * 100)));
}

int main(int argc, char **argv)
{
    XSession x;
    session = &x;
    x.useForApplication();
    GuardedApplication app(argc, argv);
    TestBoxesOnScreen tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_boxesonscreen.moc"
