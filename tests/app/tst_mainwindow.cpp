/*
 * Drives the main window Tfrm_anasayfa inside an AppFixture, which records every message box in
 * f.messages and can have answers queued for them. The cases check the fixed window and its nine
 * link labels, the class list built from the teachers' classes, and the messages shown before jobs
 * that need students, classes or teachers. They also check the launcher, the hover colours and the
 * exit link. The last case starts the whole program with runProgram on a temporary home instead.
 * It checks that closing the main window ends the message loop while other top-level windows are
 * still open.
 */
#include "support/testsupport.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "app/startup.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "dbui/linklabel.h"
#include "records/kayit_girisi.h"
#include "records/takvim.h"
#include "tools/sqlyardim.h"

#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>

namespace {

// These texts are compared verbatim, including their \r\n breaks.
const QString noStudent = QStringLiteral("İşlem durduruldu.\r\n\r\nHiçbir kayıtlı öğrenci bulunamadı.");
const QString noClass =
    QStringLiteral("Hiçbir tanımlı sınıf bulunamadı. Tanımlamak istermisiniz. (ÖNERİLİR)");
const QString noTeacher =
    QStringLiteral("Hiçbir tanımlı Öğretmen bulunamadı. Tanımlamak istermisiniz. (ÖNERİLİR)");

// Returns every entry in order, empty ones included.
QStringList items(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// QTest clicks at the centre of the label.
void click(LinkLabel *label) { QTest::mouseClick(label, Qt::LeftButton); }

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void window();
    void classListFollowsTeachers();
    void linksRefuseWithoutStudents_data();
    void linksRefuseWithoutStudents();
    void newStudentOffersClassesAndTeachers();
    void reportsAskNothing();
    void launcher();
    void hoverColours();
    void exitCloses();
    void exitEndsProgramWithSideWindowsOpen();
};

void TestMainWindow::window()
{
    AppFixture f;
    Tfrm_anasayfa *w = f.context().frm_anasayfa;
    QCOMPARE(w->windowTitle(), QStringLiteral("Velmora Programı 1.0  [ Ücretsiz ve Sınırsız ]"));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    const QStringList captions{"Okul Bilgileri",     "Öğretmen Bilgileri",        "Sınıf Bilgileri",
                               "Yeni Öğrenci Girişi", "Kayıtlı Öğrenci Düzenleme", "Raporlama İşlemleri",
                               "Diğer Programlar",   "Programdan ÇIKIŞ",          "Yılsonu İşlemleri"};
    // RzLabel1 to RzLabel9 match captions[0] to captions[8].
    for (int i = 1; i <= 9; ++i) {
        auto *label = w->findChild<LinkLabel *>(QStringLiteral("RzLabel%1").arg(i));
        QVERIFY(label);
        QCOMPARE(label->text(), captions[i - 1]);
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    }
    QCOMPARE(w->SERBESTSQL1->text(), QStringLiteral("SERBEST SQL"));
    QVERIFY(!w->Sinif_List->isVisible());
}

void TestMainWindow::classListFollowsTeachers()
{
    AppFixture f;
    Tfrm_anasayfa *w = f.context().frm_anasayfa;
    w->show();
    // With no teachers the list holds one empty entry.
    QCOMPARE(items(w->Sinif_List), QStringList{QString()});

    // By grade, then section; each class once, and a teacher without a class
    // adds nothing.
    insertTeacher(f.db(), "AYŞE KAYA", "9-B");
    insertTeacher(f.db(), "ALİ VURAL", QString());
    insertTeacher(f.db(), "EMRE ŞAHİN", "9-B");
    insertTeacher(f.db(), "CAN ÖZ", "10-A");
    // Hiding and showing again is what makes the window read the list afresh.
    w->hide();
    w->show();
    // AYŞE and EMRE share 9-B, which appears once, and ALİ adds nothing. 10-A comes after 9-B,
    // although as text "10-A" sorts first, so the grade is ordered as a number.
    QCOMPARE(items(w->Sinif_List), (QStringList{"", "9-B", "10-A"}));
}

void TestMainWindow::linksRefuseWithoutStudents_data()
{
    QTest::addColumn<QString>("link");
    // Each of these links needs at least one student.
    QTest::newRow("edit") << "RzLabel5";
    QTest::newRow("reports") << "RzLabel6";
    QTest::newRow("year-end") << "RzLabel9";
}

void TestMainWindow::linksRefuseWithoutStudents()
{
    QFETCH(QString, link);
    AppFixture f;
    Tfrm_anasayfa *w = f.context().frm_anasayfa;
    w->show();
    click(w->findChild<LinkLabel *>(link));
    QCOMPARE(f.messages.count(), 1);
    const MessageBoxRecord &box = f.messages.last();
    QCOMPARE(box.kind, MsgKind::Standard);
    QCOMPARE(box.caption, QStringLiteral("Error"));
    QCOMPARE(box.text, noStudent);
    QCOMPARE(box.icon, MsgIcon::Error);
    QCOMPARE(box.buttons, MsgButtons::Ok);
    // After the refusal the main window stays open.
    QVERIFY(w->isVisible());
}

void TestMainWindow::newStudentOffersClassesAndTeachers()
{
    AppFixture f;
    Tfrm_anasayfa *w = f.context().frm_anasayfa;
    w->show();
    // Two No answers are queued, one for each question.
    f.messages.answer(MsgAnswer::No);
    f.messages.answer(MsgAnswer::No);
    click(w->RzLabel4);
    QCOMPARE(f.messages.texts(), (QStringList{noClass, noTeacher}));
    for (const MessageBoxRecord &box : f.messages.boxes) {
        QCOMPARE(box.kind, MsgKind::System);
        QCOMPARE(box.caption, QStringLiteral("DİKKAT"));
        QCOMPARE(box.icon, MsgIcon::Warning);
        QCOMPARE(box.buttons, MsgButtons::YesNo);
    }
    // After No to both the new-record job still goes on.
    QCOMPARE(f.context().values.EntryMode, QLatin1Char('1'));

    // With classes and teachers present nothing is asked.
    insertClass(f.db(), "9-A");
    insertTeacher(f.db(), "AYŞE KAYA", "9-A");
    f.messages.clear();
    // The reset to '0' makes the next click's change to '1' visible.
    f.context().values.EntryMode = QLatin1Char('0');
    // The first click may have hidden the window, so it is shown again only if needed.
    if (!w->isVisible())
        w->show();
    click(w->RzLabel4);
    QCOMPARE(f.messages.count(), 0);
    QCOMPARE(f.context().values.EntryMode, QLatin1Char('1'));
}

void TestMainWindow::reportsAskNothing()
{
    AppFixture f;
    insertStudent(f.db(), 1, "ALİ KAYA", "9-A");
    Tfrm_anasayfa *w = f.context().frm_anasayfa;
    w->show();
    click(w->RzLabel6);
    QCOMPARE(f.messages.count(), 0);
}

void TestMainWindow::launcher()
{
    AppFixture f;
    Tfrm_anasayfa *w = f.context().frm_anasayfa;
    w->show();
    QStringList started;
    // Starting a program is replaced by recording its path and arguments and reporting success.
    f.context().startDetached = [&](const QString &program, const QStringList &args) {
        started << program << args;
        return true;
    };
    click(w->RzLabel7);
    QCOMPARE(f.messages.count(), 1);
    // With the launcher file missing, an error naming about.exe appears and nothing is started.
    QCOMPARE(f.messages.last().text, QStringLiteral("\r\nDosya bulunamadı.\r\n\r\nabout.exe"));
    QCOMPARE(f.messages.last().caption, QStringLiteral("Error"));
    QVERIFY(started.isEmpty());
    QVERIFY(w->isVisible());

    // An empty file at the launcher path is enough for the launch to go ahead.
    QFile exe(f.context().paths.launcher());
    QVERIFY(exe.open(QIODevice::WriteOnly));
    exe.close();
    f.messages.clear();
    click(w->RzLabel7);
    QCOMPARE(f.messages.count(), 0);
    // The argument " Velmora.exe", leading space included, is passed as it stands.
    QCOMPARE(started, (QStringList{f.context().paths.launcher(), " Velmora.exe"}));
    QVERIFY(w->isVisible());
}

void TestMainWindow::hoverColours()
{
    AppFixture f;
    LinkLabel *label = f.context().frm_anasayfa->RzLabel2;
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Entering at (2,2) turns the text yellow, and leaving turns it back to white.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(label, &enter);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::yellow));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
}

void TestMainWindow::exitCloses()
{
    AppFixture f;
    Tfrm_anasayfa *w = f.context().frm_anasayfa;
    w->show();
    click(w->RzLabel8);
    // The exit link hides the window without asking anything.
    QVERIFY(!w->isVisible());
    QCOMPARE(f.messages.count(), 0);
}

// The program as it runs: its message loop ends with the main window, though a
// calendar and the SQL help window, windows of their own, are still open.
void TestMainWindow::exitEndsProgramWithSideWindowsOpen()
{
    TempHome home;
    ScriptedMessages messages;
    StartupOptions options;
    options.home = home.base();
    QPointer<QWidget> calendar;
    bool sideWindowsOpen = false;
    bool stillRunning = false;
    // This is queued before runProgram, so it runs inside the program's own event loop once that
    // starts.
    QTimer::singleShot(0, [&] {
        AppContext &c = app();
        c.frm_anasayfa->RzLabel4Click();
        c.frm_kayit_girisi->Takvim1Click();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<Tfrmtakvim *>(w))
                calendar = w;
        c.frmsqlyardim->show();
        c.frm_kayit_girisi->RzToolbarButton8Click();
        // This is recorded before the exit click, so the test can later prove the side windows
        // were open when the main window closed.
        sideWindowsOpen = calendar && calendar->isVisible() && c.frmsqlyardim->isVisible() &&
                          c.frm_anasayfa->isVisible();
        click(c.frm_anasayfa->RzLabel8);
    });
    // Only a program that did not end gets here; it is ended so that the test
    // goes on.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // After 5 s the watchdog hides every window and ends the loop with 0. stillRunning marks this,
    // so a zero result alone cannot pass the test.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        stillRunning = true;
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        QCoreApplication::exit(0);
    });
    watchdog.start(5000);
    QCOMPARE(runProgram(*qApp, options), 0);
    QVERIFY(sideWindowsOpen);
    QVERIFY(!stillRunning);
    // Once runProgram returns, the program's context must be gone.
    QVERIFY(!hasApp());
    // The QPointer is null if the calendar was already deleted, and deleting null does nothing.
    delete calendar;
}

VELMORA_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
