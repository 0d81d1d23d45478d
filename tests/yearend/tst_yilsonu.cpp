/*
 * Drives the year-end window end to end through its own widgets, on a school of six students. Each
 * test builds a YearEnd fixture and opens the window the way the main window does. It then clicks
 * buttons, picks combo entries and queues answers for the recorded message boxes, and checks the
 * Veriler and yilsonu tables, the backup folder and the window state. The helpers turn database
 * state into short strings, classes and snapshot, so a before/after check is one QCOMPARE.
 * failOnUpdate and stopFailing add and remove temp triggers that abort a chosen update, so the
 * failure tests can show a run rolls back whole. Answers are queued before the click that raises
 * the boxes, in the order the boxes appear.
 */
#include "support/testsupport.h"
#include "yearendtesting.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/backup.h"
#include "data/datalar.h"
#include "data/restore.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/statement.h"
#include "dbui/dbctrlgrid.h"
#include "dbui/dbgrid.h"
#include "dbui/linklabel.h"
#include "yearend/planpreview.h"
#include "yearend/promotion.h"
#include "yearend/yilsonu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The window's normal title; verifyIdle checks it to confirm a run or a failure put the title
// back.
const QString caption = QStringLiteral("Sene Sonu İşlemleri");
// Expected both when source and target are the same class and when both boxes are empty, because
// two empty names compare equal (the "both empty" rows of classChecks).
const QString sameClass =
    QStringLiteral("işlem durduruldu.\r\n\r\nEski ve Yeni sınıflar aynı olamaz.");
// Expected when only the source box is empty while a target is chosen.
const QString noSource =
    QStringLiteral("İşlem durduruldu.\r\n\r\nişlem yapılacak sınıfı listeden seçiniz.");
// Expected when only the target box is empty; this is the one case where classChecks expects focus
// on the target box rather than the source.
const QString noTarget = QStringLiteral("İşlem durduruldu.\r\n\r\nYeni sınıfı listeden seçiniz.");
// The first box of every run. Declining it must leave the data and the backup folder untouched.
const QString startQuestion = QStringLiteral("SINIF ATLATMA İŞLEMİ BAŞLATILSIN mı?");
// Asked only at the end of a successful free promotion: Yes keeps the processed class listed, No
// lists every student. runFailureChangesNothing checks it never follows a failure.
const QString lastState = QStringLiteral("İşlem yapılan sınıfın Son halini görmek istermisiniz.?");

// The box that ends a run: what it did and where the data as it was lies.
QString endText(const QString &what, const QString &done, const QString &copy)
{
    // Builds the expected text of the final box. Only the file name of the copy appears, so tests
    // pass the full path from backup::list and QFileInfo strips the folder: for "folder/copy.db"
    // the text names "copy.db".
    return what + " bitti.\r\n\r\n" + done +
           "\r\n\r\nİşlemden önceki verilerin yedeği: " + QFileInfo(copy).fileName() +
           "\r\nGeri yüklemek için: ana sayfada farenin sağ tuşuyla açılan menüden YEDEKTEN GERİ "
           "YÜKLE.";
}

// free adds the wording for a free promotion, where students stay because they were not ticked;
// the pass/fail mark plays no part there. Example: doneText(2, 0, 1, true) is the "to a class" row
// of freePromotion, two ticked students moved and one unticked one left.
QString doneText(int moved, int graduated, int stayed, bool free = false)
{
    return QStringLiteral("%1 öğrenci sınıf geçti, %2 öğrenci mezun oldu (kayıtları silindi), %3 "
                          "öğrenci %4sınıfında kaldı.")
        .arg(moved)
        .arg(graduated)
        .arg(stayed)
        .arg(free ? "işaretli olmadığı için " : "");
}

// The counts a repeated run would produce, embedded in the DİKKAT question. For
// planRunAgainAsksFirst, (1, 2): student 6, now in 11-A, would move again, and students 1 and 3,
// just moved into 12-A, would graduate, while student 5 stays back.
QString againCounts(int moved, int graduated)
{
    return QStringLiteral("Bu kez %1 öğrenci sınıf geçecek, %2 öğrenci mezun olacak (kayıtları "
                          "silinecek).")
        .arg(moved)
        .arg(graduated);
}

// The texts of the plan grid's state column.
QStringList planStates(DBGrid *grid)
{
    // Reads column 1 of the plan grid, the state column, which holds "OK" for each row a run has
    // carried out.
    QStringList out;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        out << grid->model()->index(row, 1).data().toString();
    return out;
}

// Item texts in display order, the empty first entry included, so a list can be compared whole.
QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

using yearend::choose;

// Every student's class after a run, '-' for a record that is gone.
QString classes(Database &db)
{
    // Only numbers 1 to 6, the fixture's students, are reported; students added with higher
    // numbers (7 and 8 in classesInSchoolOrder) never appear here.
    QStringList out;
    for (int no = 1; no <= 6; ++no) {
        const QVariant c = sqlValue(db, "SELECT OB_SINIFI FROM Veriler WHERE OB_OKUL_NO=?1", {no});
        // An invalid QVariant means no row was found, so a deleted (graduated) record prints as
        // '-'.
        out << QStringLiteral("%1:%2").arg(no).arg(c.isValid() ? c.toString()
                                                               : QStringLiteral("-"));
    }
    return out.join(' ');
}

// Everything a run may change, to compare before and after.
QString snapshot(Database &db)
{
    // Covers every field a run may touch: class, pass/fail mark, tick (ONAY) and class teacher of
    // each student, then each plan row's number and A1–A3. A refused or rolled-back run must leave
    // all of it equal.
    QStringList rows;
    Statement st(db.sqliteHandle(), "SELECT OB_OKUL_NO, OB_SINIFI, OB_GECDI_KALDI, ONAY, "
                              "OG1_SINIF_OGRETMENI FROM Veriler ORDER BY OB_OKUL_NO");
    while (st.step())
        rows << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(st.text(0), st.text(1), st.text(2), st.text(3), st.text(4));
    // Plan lines come after the student lines, each starting "plan", so cutting at "\nplan" leaves
    // the students only; demoSchoolPromotedAndRestored uses that cut.
    Statement plan(db.sqliteHandle(), "SELECT SN, A1, A2, A3 FROM yilsonu ORDER BY SN");
    while (plan.step())
        rows << QStringLiteral("plan %1 %2 %3 %4")
                    .arg(plan.text(0), plan.text(1), plan.text(2), plan.text(3));
    return rows.join('\n');
}

// The program on a small school, with the year-end window opened from the
// main window as the user does.
struct YearEnd {
    // Owns the database, the data module, the context and the recorded message boxes that every
    // helper and test goes through.
    AppFixture f;
    // A QPointer, so once the closed window is deleted it reads null, which opensFreshAndCloses
    // checks.
    QPointer<Tfrm_yilsonu> w;

    YearEnd()
    {
        // Inserted in this order, which the teacher tab's lookup lists as it stands. 11-B gets no
        // teacher below, so it is left out of the window's class lists.
        for (const char *c : {"9-A", "10-A", "11-A", "11-B", "12-A", "9-B"})
            insertClass(f.db(), c);
        insertTeacher(f.db(), "Ayten KORKMAZ", "9-A");
        insertTeacher(f.db(), "Murat ÖZDEMİR", "10-A");
        // A teacher without a class; the class lists must not gain an entry for it.
        insertTeacher(f.db(), "Hakan ÇELİK", QString());
        insertTeacher(f.db(), "Gülşen AKSOY", "11-A");
        insertTeacher(f.db(), "Nilgün ERDEM", "12-A");
        insertTeacher(f.db(), "Levent ŞAHİN", "9-B");
        // 11-A: passed, stayed back, never marked; 12-A: passed, stayed back; 10-A: passed.
        insertStudent(f.db(), 1, "Ayşe KAYA", "11-A", {{"OB_GECDI_KALDI", 0}});
        insertStudent(f.db(), 2, "Çağrı ŞEN", "11-A", {{"OB_GECDI_KALDI", 1}});
        // Student 3 has no pass/fail mark, and the plan counts an unset mark as passed.
        insertStudent(f.db(), 3, "Ümit ÖZ", "11-A");
        insertStudent(f.db(), 4, "Berk EL", "12-A", {{"OB_GECDI_KALDI", 0}});
        insertStudent(f.db(), 5, "Deniz AK", "12-A", {{"OB_GECDI_KALDI", 1}});
        insertStudent(f.db(), 6, "Ece UÇAR", "10-A", {{"OB_GECDI_KALDI", 0}});
    }

    Tfrm_yilsonu *open()
    {
        // Kept in w and returned, so QVERIFY(y.open()) fails when no window comes up.
        w = yearend::open(f);
        return w;
    }

    Dataset *students() { return f.data().TSorgulama; }
    // Each run that gets past the start question adds one copy; declined questions and failed
    // checks add none.
    int backups() { return int(backup::list(f.data().dataFolder()).size()); }

    void addRow(const QString &from, const QString &to)
    {
        // Picks source and target, then presses the add-row button; planRows shows each row stored
        // with the filter [OB_SINIFI]='from'.
        choose(w->L1, from);
        choose(w->L2, to);
        QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    }

    // Ticks "İşlem" of the listed students at these rows, by clicking.
    void tick(const QList<int> &rows)
    {
        // The control grid with the tick boxes sits on tab 2, so the tab is switched first. A
        // click leaves the last ticked record still in edit until the record changes, which is why
        // callers run checkBrowseMode when the ticks must be posted. A failed QVERIFY here returns
        // from tick only.
        w->PageControl1->setCurrentIndex(2);
        for (int row : rows) {
            auto *box = qobject_cast<QCheckBox *>(w->DBCtrlGrid1->control(row, "DBCheckBox2"));
            QVERIFY(box);
            QTest::mouseClick(box, Qt::LeftButton);
        }
    }

    // The window is back in its normal state after a run or a failure.
    void verifyIdle()
    {
        // The four signs that the window is idle again: enabled, normal title, progress panel
        // hidden and isRunning false.
        QVERIFY(w->isEnabled());
        QCOMPARE(w->windowTitle(), caption);
        QVERIFY(w->Panel1->isHidden());
        QVERIFY(!w->isRunning());
    }
};

// Makes the N-th change of a student record fail inside the engine, as a full
// disk would, without touching the code under test.
void failOnUpdate(Database &db, int n)
{
    // count_hits (AFTER UPDATE) counts completed updates; fail_hit (BEFORE UPDATE) aborts once
    // that count reaches n-1. For n=2 the first update passes and the count becomes 1, and the
    // second sees 1 ≥ 1 and raises, so one change is already made and has to be rolled back.
    // Deletes are not counted. TEMP objects live on this connection only.
    db.execScript(
        QStringLiteral("CREATE TEMP TABLE hits(n INTEGER); INSERT INTO hits VALUES (0);"
                       "CREATE TEMP TRIGGER count_hits AFTER UPDATE ON main.Veriler BEGIN "
                       "UPDATE hits SET n = n + 1; END;"
                       "CREATE TEMP TRIGGER fail_hit BEFORE UPDATE ON main.Veriler "
                       "WHEN (SELECT n FROM hits) >= %1 BEGIN "
                       "SELECT RAISE(ABORT, 'disk dolu (deneme)'); END;")
            .arg(n - 1));
}

void stopFailing(Database &db)
{
    // Drops the triggers and the counter table so the same run can succeed afterwards.
    db.execScript(
        "DROP TRIGGER temp.fail_hit; DROP TRIGGER temp.count_hits; DROP TABLE temp.hits;");
}

} // namespace

class TestYilsonu : public QObject {
    Q_OBJECT
private slots:
    void opensFreshAndCloses();
    // Each _data slot feeds rows to the slot of the same name, which QtTest runs once per row.
    void classChecks_data();
    void classChecks();
    void planRows();
    void classesInSchoolOrder();
    void automaticRun_data();
    void automaticRun();
    void planRunAgainAsksFirst_data();
    void planRunAgainAsksFirst();
    void runFailureChangesNothing_data();
    void runFailureChangesNothing();
    void noBackupNoRun();
    void freePromotion_data();
    void freePromotion();
    void freePromotionOfAnEmptyClass();
    void freePromotionOfAClassJustProcessed_data();
    void freePromotionOfAClassJustProcessed();
    void ticksAndListing();
    void passFailMarks();
    void teachersForTheNewYear();
    void studentGridAsksBeforeDeleting();
    void demoSchoolPromotedAndRestored();
    void closingAfterARefusedSaveShowsTheMainWindow();
    void classWithAnApostrophe_data();
    void classWithAnApostrophe();
};

void TestYilsonu::opensFreshAndCloses()
{
    // Opening must clear what an earlier session left: the plan rows, every tick and the student
    // filter.
    YearEnd y;
    // Left from an earlier opening: a plan, ticks, a filter.
    y.f.db().execScript("INSERT INTO yilsonu (A1, A2, A3, SQL_KOD) VALUES "
                        "('9-A', 'OK', '10-A', '[OB_SINIFI]=''9-A'''), "
                        "('10-A', '->', '11-A', '[OB_SINIFI]=''10-A''');"
                        "UPDATE Veriler SET ONAY=1;");
    // Set before opening so the test can see open drop the filter.
    y.students()->setFilter("[OB_SINIFI]='11-A'");
    y.students()->setFiltered(true);

    QVERIFY(y.open());
    Tfrm_yilsonu *w = y.w;
    // Opening hides the main window; closing must show it again.
    QVERIFY(!y.f.context().frm_anasayfa->isVisible());
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->PageControl1->count(), 4);
    const QStringList tabs{"Otomatik Sınıf Geçirme", "Öğretmen Düzenleme", "Serbest Sınıf Geçirme",
                           "Öğrenci İşlemleri"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(w->PageControl1->tabText(i), tabs[i]);
    QCOMPARE(w->PageControl1->currentIndex(), 0);

    // The classes teachers lead, in the school's order, each once; a teacher
    // without a class adds nothing.
    const QStringList classList{"", "9-A", "9-B", "10-A", "11-A", "12-A"};
    // An empty entry first, then each class a teacher leads, once, by grade and then section, so
    // 9-B comes before 10-A. 11-B is missing because no teacher leads it. L2 adds MEZUN as a
    // target only.
    QCOMPARE(items(w->L1), classList);
    QCOMPARE(items(w->L2), classList + QStringList{"MEZUN"});
    QCOMPARE(items(w->G1), items(w->L1));
    QCOMPARE(items(w->G2), items(w->L2));
    QCOMPARE(items(w->Lis1), items(w->L1));
    for (QComboBox *box : {w->L1, w->L2, w->G1, w->G2})
        QCOMPARE(box->currentIndex(), 0);
    // Lis1 starts with nothing selected; passFailMarks relies on that for its filter naming an
    // empty class.
    QCOMPARE(w->Lis1->currentIndex(), -1);

    QCOMPARE(y.f.db().generation() > 0, true);
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM yilsonu"), 0);
    QCOMPARE(w->TPlan->recordCount(), 0);
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM Veriler WHERE ONAY"), 0);
    QVERIFY(!y.students()->filtered());
    // Students are sorted by class and then school number while the window is open; closing drops
    // this order.
    QCOMPARE(y.students()->indexFieldNames(), QString("OB_SINIFI;OB_OKUL_NO"));
    QCOMPARE(y.students()->recordCount(), 6);

    // The teacher option is never offered; its label still toggles it.
    QVERIFY(w->CheckBox1->isHidden());
    QVERIFY(w->Label5->isHidden());
    QVERIFY(!w->CheckBox1->isChecked());
    // Called directly because the label is hidden and cannot be clicked; the second call puts the
    // box back to unchecked.
    w->Label5Click();
    QVERIFY(w->CheckBox1->isChecked());
    w->Label5Click();

    QCOMPARE(w->SpeedButton6->text(), QString("TÜM KAYITLARI\nGÖSTER"));
    QCOMPARE(w->Label28->text(),
             QString("Açıklama: Bu bölümü kullanarak öğrencilerin Geçti/Kaldı durumlarını\n"
                     "rahatlık girebilirsiniz.\n\nOnaylı  -> Kaldı\nOaysız -> Geçti"));
    // Both control grids show 17 panel rows, however many records there are (six here).
    QCOMPARE(w->DBCtrlGrid1->rowCount(), 17);
    QCOMPARE(w->DBCtrlGrid2->rowCount(), 17);

    // Closing shows the main window, drops the order, keeps the filter and
    // frees the window; the next opening makes a new one.
    y.students()->setFilter("[OB_SINIFI]='11-A'");
    y.students()->setFiltered(true);
    w->close();
    // The window is deleted by a deferred delete after close; delivering those events is what lets
    // the QPointer go null before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(y.w.isNull());
    QVERIFY(y.f.context().frm_anasayfa->isVisible());
    QCOMPARE(y.students()->indexFieldNames(), QString());
    // The filter set just before closing must survive the close, unlike the sort order.
    QVERIFY(y.students()->filtered());
    QVERIFY(y.open());
}

void TestYilsonu::classChecks_data()
{
    QTest::addColumn<bool>("free");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focusTarget");
    // The same four cases are run on the plan page and on the free promotion page.
    for (bool free : {false, true}) {
        const char *page = free ? "free: " : "plan: ";
        // Equality is checked before emptiness, so two empty boxes give sameClass rather than
        // noSource.
        QTest::addRow("%sboth empty", page) << free << ""
                                            << "" << sameClass << false;
        QTest::addRow("%ssame class", page) << free << "11-A"
                                            << "11-A" << sameClass << false;
        QTest::addRow("%sno source", page) << free << ""
                                           << "12-A" << noSource << false;
        QTest::addRow("%sno target", page) << free << "11-A"
                                           << "" << noTarget << true;
    }
}

void TestYilsonu::classChecks()
{
    QFETCH(bool, free);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    QFETCH(bool, focusTarget);
    YearEnd y;
    QVERIFY(y.open());
    // The free page uses G1/G2 and SpeedButton9, the plan page L1/L2 and SpeedButton2.
    QComboBox *source = free ? y.w->G1 : y.w->L1;
    QComboBox *target = free ? y.w->G2 : y.w->L2;
    y.w->PageControl1->setCurrentIndex(free ? 2 : 0);
    choose(source, from);
    choose(target, to);
    QTest::mouseClick(free ? y.w->SpeedButton9 : y.w->SpeedButton2, Qt::LeftButton);

    // Exactly one box: a failed check stops before the start question, so no plan row and no
    // backup are made.
    QCOMPARE(y.f.messages.count(), 1);
    QCOMPARE(y.f.messages.last().kind, MsgKind::Standard);
    QCOMPARE(y.f.messages.last().caption, QString("Error"));
    QCOMPARE(y.f.messages.last().text, message);
    QCOMPARE(y.w->focusWidget(), focusTarget ? target : source);
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM yilsonu"), 0);
    QCOMPARE(y.backups(), 0);
}

void TestYilsonu::planRows()
{
    YearEnd y;
    QVERIFY(y.open());
    Tfrm_yilsonu *w = y.w;
    // With an empty plan SİL and BAŞLA do nothing and ask nothing.
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);
    QCOMPARE(y.f.messages.count(), 0);

    // The same move may be added twice.
    y.addRow("11-A", "12-A");
    y.addRow("12-A", "MEZUN");
    y.addRow("11-A", "12-A");
    QCOMPARE(y.f.messages.count(), 0);
    // A2 holds "->" for a row not yet run, SQL_KOD the filter built from the source class, and
    // OGRETMEN stays empty.
    Statement st(y.f.db().sqliteHandle(),
                 "SELECT A1, A2, A3, SQL_KOD, OGRETMEN FROM yilsonu ORDER BY SN");
    QStringList rows;
    while (st.step())
        rows << QStringList{st.text(0), st.text(1), st.text(2), st.text(3), st.text(4)}.join('|');
    QCOMPARE(rows,
             (QStringList{"11-A|->|12-A|[OB_SINIFI]='11-A'|", "12-A|->|MEZUN|[OB_SINIFI]='12-A'|",
                          "11-A|->|12-A|[OB_SINIFI]='11-A'|"}));
    QCOMPARE(w->DBGrid2->model()->rowCount(), 3);

    // SİL asks about the selected row; No keeps it.
    w->TPlan->moveTo(1);
    // No answer is queued yet, so the question is not answered Yes and the three rows remain.
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    QCOMPARE(y.f.messages.last().caption, QString("Dikkat"));
    QCOMPARE(y.f.messages.last().text, QString("Seçili (Aktif) İşlemi silmek istiyor musunuz."));
    QCOMPARE(y.f.messages.last().icon, MsgIcon::Warning);
    QCOMPARE(y.f.messages.last().buttons, MsgButtons::YesNo);
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM yilsonu"), 3);
    y.f.messages.answer(MsgAnswer::Yes);
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM yilsonu WHERE A1='12-A'"), 0);
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM yilsonu"), 2);

    y.f.messages.clear();
    // SpeedButton15 only shows the advice about ordering rows from the highest class down.
    QTest::mouseClick(w->SpeedButton15, Qt::LeftButton);
    QCOMPARE(y.f.messages.last().caption, QString("Warning"));
    QCOMPARE(y.f.messages.last().text,
             QString("SIRALAMAYI BÜYÜK SINIFTAN KÜÇÜK SINIFA DOĞRU YAPIN."));

    // Listing a class on this tab, then every student.
    choose(w->L1, "12-A");
    // SpeedButton5 lists the class chosen in L1: 12-A has students 4 and 5. An empty choice
    // removes the filter, and SpeedButton6 lists everyone and also empties the filter text.
    QTest::mouseClick(w->SpeedButton5, Qt::LeftButton);
    QCOMPARE(y.students()->recordCount(), 2);
    choose(w->L1, "");
    QTest::mouseClick(w->SpeedButton5, Qt::LeftButton);
    QVERIFY(!y.students()->filtered());
    choose(w->L1, "12-A");
    QTest::mouseClick(w->SpeedButton5, Qt::LeftButton);
    QTest::mouseClick(w->SpeedButton6, Qt::LeftButton);
    QCOMPARE(y.students()->recordCount(), 6);
    QCOMPARE(y.students()->filter(), QString());
}

void TestYilsonu::automaticRun_data()
{
    // Each plan entry is "from>to"; done is the expected middle part of the final box.
    QTest::addColumn<QStringList>("plan");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("done");
    QTest::newRow("one row") << QStringList{"10-A>11-A"}
                             << "1:11-A 2:11-A 3:11-A 4:12-A 5:12-A 6:11-A" << doneText(1, 0, 0);
    QTest::newRow("graduation keeps who stayed back")
        << QStringList{"12-A>MEZUN"} << "1:11-A 2:11-A 3:11-A 4:- 5:12-A 6:10-A"
        << doneText(0, 1, 1);
    // Both orders give the same result because a run moves each student once: with the lowest
    // class first, student 6 reaches 11-A but is not moved on to 12-A, and students 1 and 3 are
    // not graduated. Counts: 12-A graduates 4 and keeps 5; 11-A moves 1 and 3 and keeps 2; 10-A
    // moves 6. That gives doneText(3, 1, 2).
    QTest::newRow("highest class first")
        << QStringList{"12-A>MEZUN", "11-A>12-A", "10-A>11-A"}
        << "1:12-A 2:11-A 3:12-A 4:- 5:12-A 6:11-A" << doneText(3, 1, 2);
    QTest::newRow("lowest class first")
        << QStringList{"10-A>11-A", "11-A>12-A", "12-A>MEZUN"}
        << "1:12-A 2:11-A 3:12-A 4:- 5:12-A 6:11-A" << doneText(3, 1, 2);
    // A class with no students still completes a run and reports zeros.
    QTest::newRow("a class without students")
        << QStringList{"9-B>10-A"} << "1:11-A 2:11-A 3:11-A 4:12-A 5:12-A 6:10-A"
        << doneText(0, 0, 0);
}

void TestYilsonu::automaticRun()
{
    QFETCH(QStringList, plan);
    QFETCH(QString, after);
    QFETCH(QString, done);
    YearEnd y;
    QVERIFY(y.open());
    Tfrm_yilsonu *w = y.w;
    for (const QString &move : plan)
        y.addRow(move.section('>', 0, 0), move.section('>', 1, 1));

    // No: nothing is copied or changed.
    const QString before = classes(y.f.db());
    // No answer is queued, so the start question is declined; the checks below show nothing was
    // copied or changed.
    QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);
    QCOMPARE(y.f.messages.last().caption, QString("ONAY"));
    QCOMPARE(y.f.messages.last().text, startQuestion);
    QCOMPARE(y.f.messages.last().icon, MsgIcon::Information);
    QCOMPARE(classes(y.f.db()), before);
    QCOMPARE(y.backups(), 0);

    int progressSeen = 0;
    // Runs on every progress update: the window must be disabled, show the running title and the
    // panel, and the bar's maximum is the six students of the school rather than those of one
    // class.
    const auto watch = connect(w, &Tfrm_yilsonu::progressShown, w, [&] {
        ++progressSeen;
        QVERIFY(!w->isEnabled());
        QCOMPARE(w->windowTitle(), QString("OTOMATİK SINIF GEÇİRME İŞLEMLERİ DEVAM EDİYOR..."));
        QVERIFY(w->Panel1->isVisible());
        // The bar counts against the whole school.
        QCOMPARE(w->ilerleme->maximum(), 6);
    });
    y.f.messages.clear();
    y.f.messages.answer(MsgAnswer::Yes);
    // The end of the run is said once the window is back, with the plan's
    // rows "OK".
    QStringList statesAtTheEnd;
    // Called for each box shown after the clear. The start question also triggers it, but the end
    // box comes last and its states overwrite the list, so statesAtTheEnd holds what the grid
    // showed at the end.
    y.f.messages.onShow = [&](const MessageBoxRecord &) {
        QVERIFY(w->isEnabled());
        statesAtTheEnd = planStates(w->DBGrid2);
    };
    QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);
    // Two boxes: the start question and the end box.
    QCOMPARE(y.f.messages.count(), 2);
    // At least one progress update for each plan row.
    QVERIFY(progressSeen >= plan.size());
    QCOMPARE(classes(y.f.db()), after);
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM yilsonu WHERE A2='OK'"), plan.size());
    QCOMPARE(statesAtTheEnd, QStringList(plan.size(), "OK"));
    y.verifyIdle();
    QVERIFY(!y.students()->filtered());
    QCOMPARE(y.students()->indexFieldNames(), QString("OB_SINIFI;OB_OKUL_NO"));
    // The plan cursor is back on its first row.
    QCOMPARE(w->TPlan->recNo(), 0);

    // The school as it was stands in the backup folder, named for the run.
    const QList<backup::Entry> copies = backup::list(y.f.data().dataFolder());
    QCOMPARE(copies.size(), 1);
    QCOMPARE(copies[0].reason, backup::Reason::YearEnd);
    {
        // The copy holds the classes as they were before the run.
        Database copy(copies[0].path);
        QCOMPARE(classes(copy), before);
    }
    // The end box is a System box; check failures and errors are Standard boxes captioned "Error".
    QCOMPARE(y.f.messages.last().kind, MsgKind::System);
    QCOMPARE(y.f.messages.last().caption, QString("İŞLEM SONU"));
    QCOMPARE(y.f.messages.last().icon, MsgIcon::Information);
    QCOMPARE(y.f.messages.last().buttons, MsgButtons::Ok);
    QCOMPARE(y.f.messages.last().text, endText("Otomatik sınıf geçirme", done, copies[0].path));
}

void TestYilsonu::planRunAgainAsksFirst_data()
{
    // Empty means the plan is run again unchanged; otherwise the row is added after the first run,
    // so it is not yet "OK".
    QTest::addColumn<QString>("added"); // a row added after the run
    QTest::addColumn<QString>("state");
    QTest::newRow("the same plan")
        << QString() << "Bu plan az önce çalıştırıldı; bütün satırları \"OK\".";
    QTest::newRow("a row added") << "9-B>10-A"
                                 << "Bu planın \"OK\" olan satırları az önce çalıştırıldı; BAŞLA "
                                    "bütün satırları yeniden çalıştırır.";
}

void TestYilsonu::planRunAgainAsksFirst()
{
    QFETCH(QString, added);
    QFETCH(QString, state);
    YearEnd y;
    QVERIFY(y.open());
    Tfrm_yilsonu *w = y.w;
    for (const char *move : {"12-A>MEZUN", "11-A>12-A", "10-A>11-A"})
        y.addRow(QString(move).section('>', 0, 0), QString(move).section('>', 1, 1));
    // The first run, answered Yes, gives the classes shown below and one backup.
    y.f.messages.answer(MsgAnswer::Yes);
    QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);
    QCOMPARE(classes(y.f.db()), QString("1:12-A 2:11-A 3:12-A 4:- 5:12-A 6:11-A"));
    if (!added.isEmpty())
        y.addRow(added.section('>', 0, 0), added.section('>', 1, 1));

    // Pressed again: after the usual question, what a second run would do,
    // with No as the answer Enter gives.
    const QString before = snapshot(y.f.db());
    y.f.messages.clear();
    // Only one Yes: the start question takes it, and the DİKKAT question that follows gets no Yes,
    // so nothing is run.
    y.f.messages.answer(MsgAnswer::Yes);
    QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);
    QCOMPARE(y.f.messages.count(), 2);
    QCOMPARE(y.f.messages.boxes[0].text, startQuestion);
    const MessageBoxRecord again = y.f.messages.boxes[1];
    QCOMPARE(again.caption, QString("DİKKAT"));
    QCOMPARE(again.icon, MsgIcon::Warning);
    QCOMPARE(again.buttons, MsgButtons::YesNo);
    // No is the default, so Enter declines the repeat.
    QCOMPARE(again.defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
    // The students just moved into 12-A would graduate, Ece move once more.
    QCOMPARE(again.text, state +
                             "\r\n\r\nYeniden çalıştırılırsa az önce sınıf geçen öğrenciler bir "
                             "sınıf daha geçer ya da mezun sayılıp kayıtları silinir. " +
                             againCounts(1, 2) + "\r\n\r\nPlan yeniden çalıştırılsın mı?");
    // Declining the repeat changes no data and takes no second copy.
    QCOMPARE(snapshot(y.f.db()), before);
    QCOMPARE(y.backups(), 1);
    y.verifyIdle();

    // Yes runs every row again, from a copy of its own.
    y.f.messages.clear();
    // Two answers: one for the start question and one for the DİKKAT question.
    y.f.messages.answer(MsgAnswer::Yes);
    y.f.messages.answer(MsgAnswer::Yes);
    QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);
    // Students 1 and 3, moved into 12-A by the first run, now graduate; student 6 moves from 11-A
    // to 12-A; students 2 and 5 stay back. That gives doneText(1, 2, 2).
    QCOMPARE(classes(y.f.db()), QString("1:- 2:11-A 3:- 4:- 5:12-A 6:12-A"));
    QCOMPARE(y.backups(), 2);
    // The end box names this run's copy, which the test expects backup::list to return first.
    QCOMPARE(y.f.messages.last().text, endText("Otomatik sınıf geçirme", doneText(1, 2, 2),
                                               backup::list(y.f.data().dataFolder()).first().path));
}

void TestYilsonu::classesInSchoolOrder()
{
    YearEnd y;
    // Added before opening. 10-B is a class no row of Siniflar names, yet it still sorts by grade
    // and section.
    insertStudent(y.f.db(), 7, "Zeki AY", "9-B");
    insertStudent(y.f.db(), 8, "Can ER", "10-B");
    QVERIFY(y.open());
    // Grade by grade, then by section, in every list of students: 9-B before
    // 10-A, as in the lists of classes.
    auto gridClasses = [](QAbstractItemModel *model) {
        QStringList out;
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, 0).data().toString();
        return out;
    };
    // Grade compared as a number and then section, so "9-B" comes before "10-A", although string
    // order would put it after.
    const QStringList inOrder{"9-B", "10-A", "10-B", "11-A", "11-A", "11-A", "12-A", "12-A"};
    QCOMPARE(gridClasses(y.w->DBGrid1->model()), inOrder);
    QStringList panels;
    // recordCount, not rowCount, because the control grid always shows 17 panel rows.
    for (int row = 0; row < y.w->DBCtrlGrid2->recordCount(); ++row) {
        auto *text = qobject_cast<QLabel *>(y.w->DBCtrlGrid2->control(row, "DBText1"));
        QVERIFY(text);
        panels << text->text();
    }
    QCOMPARE(panels, inOrder);
    // Listed again after a change, still in that order.
    QTest::mouseClick(y.w->SpeedButton6, Qt::LeftButton);
    QCOMPARE(gridClasses(y.w->DBGrid1->model()), inOrder);
}

void TestYilsonu::runFailureChangesNothing_data()
{
    QTest::addColumn<bool>("free");
    QTest::newRow("automatic") << false;
    QTest::newRow("free") << true;
}

void TestYilsonu::runFailureChangesNothing()
{
    QFETCH(bool, free);
    YearEnd y;
    QVERIFY(y.open());
    Tfrm_yilsonu *w = y.w;
    if (free) {
        // The free branch sets every mark to passed before the snapshot, and the success path
        // expects all three students in 12-A.
        y.f.db().execScript("UPDATE Veriler SET OB_GECDI_KALDI=0");
        w->PageControl1->setCurrentIndex(2);
        choose(w->G1, "11-A");
        QTest::mouseClick(w->SpeedButton7, Qt::LeftButton);
        // All three 11-A students are ticked, and checkBrowseMode posts the last tick so it is
        // part of the before snapshot.
        y.tick({0, 1, 2});
        y.students()->checkBrowseMode();
        choose(w->G2, "12-A");
    } else {
        // The first row's deletions come back too.
        y.addRow("12-A", "MEZUN");
        y.addRow("11-A", "12-A");
    }
    const QString before = snapshot(y.f.db());
    // Installed after the snapshot, so ticking and setup updates are not counted.
    failOnUpdate(y.f.db(), 2);

    y.f.messages.clear();
    y.f.messages.answer(MsgAnswer::Yes);
    QTest::mouseClick(free ? w->SpeedButton9 : w->SpeedButton4, Qt::LeftButton);
    QCOMPARE(y.f.messages.last().kind, MsgKind::Standard);
    QCOMPARE(y.f.messages.last().caption, QString("Error"));
    // The error box must carry the engine's own message and say that no record changed.
    QVERIFY2(y.f.messages.last().text.contains("disk dolu (deneme)"),
             qPrintable(y.f.messages.last().text));
    QVERIFY2(y.f.messages.last().text.contains("hiçbir kayıt değişmedi"),
             qPrintable(y.f.messages.last().text));
    // No final question after a failure.
    QVERIFY(!y.f.messages.texts().contains(lastState));
    QCOMPARE(snapshot(y.f.db()), before);
    y.verifyIdle();
    // The student dataset is not left in edit after the rollback.
    QCOMPARE(y.students()->state(), Dataset::State::Browse);

    // The window goes on working: the same run succeeds once the disk is fine.
    stopFailing(y.f.db());
    y.f.messages.clear();
    y.f.messages.answer(MsgAnswer::Yes);
    if (free) {
        for (int i = 0; i < 3; ++i)
            y.f.messages.answer(MsgAnswer::Ok);
        y.f.messages.answer(MsgAnswer::No);
    }
    QTest::mouseClick(free ? w->SpeedButton9 : w->SpeedButton4, Qt::LeftButton);
    // Free moves every ticked student, including those a plan would keep; automatic keeps student
    // 2, who stayed back, and graduates student 4.
    QCOMPARE(classes(y.f.db()), free ? QString("1:12-A 2:12-A 3:12-A 4:12-A 5:12-A 6:10-A")
                                     : QString("1:12-A 2:11-A 3:12-A 4:- 5:12-A 6:10-A"));
    y.verifyIdle();
}

void TestYilsonu::noBackupNoRun()
{
    YearEnd y;
    QVERIFY(y.open());
    y.addRow("12-A", "MEZUN");
    // A file where the backup folder should be.
    QFile blocker(backup::folder(y.f.data().dataFolder()));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString before = snapshot(y.f.db());
    y.f.messages.answer(MsgAnswer::Yes);
    QTest::mouseClick(y.w->SpeedButton4, Qt::LeftButton);
    QVERIFY2(y.f.messages.last().text.contains("yedeği alınamadı"),
             qPrintable(y.f.messages.last().text));
    QCOMPARE(snapshot(y.f.db()), before);
    y.verifyIdle();
}

void TestYilsonu::freePromotion_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("showClass");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QString>("done");
    // Ayşe (passed) and Çağrı (stayed back) ticked, Ümit not.
    QTest::newRow("to a class") << "12-A" << true << "1:12-A 2:12-A 3:11-A 4:12-A 5:12-A 6:10-A"
                                << QStringList{"Ayşe KAYA sınıf atlatılacak",
                                               "Çağrı ŞEN sınıf atlatılacak",
                                               "Ümit ÖZ adlı kayıt onaysız"}
                                << doneText(2, 0, 1, true);
    // When graduating, ticked students get no notice box; only the unticked one is reported.
    QTest::newRow("graduation") << "MEZUN" << false << "1:- 2:- 3:11-A 4:12-A 5:12-A 6:10-A"
                                << QStringList{"Ümit ÖZ adlı kayıt onaysız"}
                                << doneText(0, 2, 1, true);
}

void TestYilsonu::freePromotion()
{
    QFETCH(QString, to);
    QFETCH(bool, showClass);
    QFETCH(QString, after);
    QFETCH(QStringList, notices);
    QFETCH(QString, done);
    YearEnd y;
    QVERIFY(y.open());
    Tfrm_yilsonu *w = y.w;
    w->PageControl1->setCurrentIndex(2);
    choose(w->G1, "11-A");
    // SpeedButton7 lists the class chosen in G1, ordered by class and number, and per
    // ticksAndListing clears every tick.
    QTest::mouseClick(w->SpeedButton7, Qt::LeftButton);
    y.tick({0, 1}); // listed by class and number: Ayşe, Çağrı, Ümit
    choose(w->G2, to);

    // Answer order: Yes to the start question, one Ok per notice and one for the end box, then Yes
    // or No to lastState.
    y.f.messages.answer(MsgAnswer::Yes);
    for (int i = 0; i < notices.size() + 1; ++i) // each student's notice, then the end
        y.f.messages.answer(MsgAnswer::Ok);
    y.f.messages.answer(showClass ? MsgAnswer::Yes : MsgAnswer::No);
    QStringList running;
    // Records the title for each notice box. Without the " enabled" suffix, the window was still
    // disabled and running while the notice was shown.
    y.f.messages.onShow = [&](const MessageBoxRecord &box) {
        if (box.kind == MsgKind::Notice)
            running << w->windowTitle() + (w->isEnabled() ? " enabled" : "");
    };
    QTest::mouseClick(w->SpeedButton9, Qt::LeftButton);

    QStringList shown;
    for (const MessageBoxRecord &box : y.f.messages.boxes) {
        if (box.kind == MsgKind::Notice)
            shown << box.text;
    }
    QCOMPARE(shown, notices);
    QVERIFY(running.size() == notices.size() &&
            running.count("SINIF GEÇİRME İŞLEMLERİ DEVAM EDİYOR...") == notices.size());
    // Every queued answer was used, so exactly the expected boxes appeared.
    QCOMPARE(y.f.messages.unanswered, 0);
    QCOMPARE(y.f.messages.last().text, lastState);
    QCOMPARE(y.f.messages.last().caption, QString("ONAY"));
    // Before that question, what the run did and the copy taken first.
    const QList<backup::Entry> copies = backup::list(y.f.data().dataFolder());
    QCOMPARE(copies.size(), 1);
    QCOMPARE(copies[0].reason, backup::Reason::FreePromotion);
    // The end box is second-to-last, just before lastState.
    const MessageBoxRecord end = y.f.messages.boxes[y.f.messages.count() - 2];
    QCOMPARE(end.caption, QString("İŞLEM SONU"));
    QCOMPARE(end.icon, MsgIcon::Information);
    QCOMPARE(end.text, endText("Serbest sınıf geçirme", done, copies[0].path));
    QCOMPARE(classes(y.f.db()), after);
    // The pass/fail mark and the class teacher are left alone.
    QCOMPARE(
        sqlCount(y.f.db(), "SELECT count(*) FROM Veriler WHERE OB_OKUL_NO=2 AND OB_GECDI_KALDI"),
        to == "MEZUN" ? 0 : 1);
    // A finished free promotion clears every tick.
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM Veriler WHERE ONAY"), 0);
    y.verifyIdle();
    // Yes lists the class that was processed, No every student.
    QCOMPARE(y.students()->filtered(), showClass);
    if (showClass) {
        // Yes lists the processed class again and selects it in G1.
        QCOMPARE(y.students()->filter(), QString("[OB_SINIFI]='11-A'"));
        QCOMPARE(w->G1->currentText(), QString("11-A"));
    }
}

void TestYilsonu::freePromotionOfAnEmptyClass()
{
    YearEnd y;
    QVERIFY(y.open());
    Tfrm_yilsonu *w = y.w;
    w->PageControl1->setCurrentIndex(2);
    choose(w->G1, "9-B");
    choose(w->G2, "10-A");
    const QString before = snapshot(y.f.db());
    y.f.messages.answer(MsgAnswer::Yes);
    QTest::mouseClick(w->SpeedButton9, Qt::LeftButton);
    QCOMPARE(y.f.messages.last().kind, MsgKind::System);
    QCOMPARE(y.f.messages.last().caption, QString("İŞLEM SONU"));
    // An empty source class ends with this warning instead of a run: no copy, no change. The class
    // stays filtered and sorted by name.
    QCOMPARE(y.f.messages.last().text, QString("9-B Sınıfıda Hiçbir Kayıt Bulunamadı."));
    QCOMPARE(y.f.messages.last().icon, MsgIcon::Warning);
    QCOMPARE(y.f.messages.last().buttons, MsgButtons::Ok);
    QCOMPARE(snapshot(y.f.db()), before);
    QCOMPARE(y.backups(), 0);
    QCOMPARE(y.students()->filter(), QString("[OB_SINIFI]='9-B'"));
    QCOMPARE(y.students()->indexFieldNames(), QString("OB_ADI_SOYADI"));
    y.verifyIdle();
}

void TestYilsonu::freePromotionOfAClassJustProcessed_data()
{
    QTest::addColumn<QString>("first");  // "plan:" or "free:", then from>to
    QTest::addColumn<QString>("second"); // a free promotion of every student of the class
    QTest::addColumn<int>("notices");    // boxes of the second run before its end
    // A question appears only when the second run's class was a source or target of a run just
    // done in this window.
    QTest::addColumn<QString>("counts"); // what the question says; empty: no question
    QTest::addColumn<QString>("after");
    // Ayşe and Çağrı moved first, Ümit left in 11-A.
    QTest::newRow("the class just filled")
        << "free:11-A>12-A"
        << "12-A>MEZUN" << 0 << againCounts(0, 4) << "1:- 2:- 3:11-A 4:- 5:- 6:10-A";
    QTest::newRow("the class just emptied")
        << "free:11-A>12-A"
        << "11-A>12-A" << 1 << againCounts(1, 0) << "1:12-A 2:12-A 3:12-A 4:12-A 5:12-A 6:10-A";
    // The plan moves 1 and 3 (2 stayed back), so 12-A holds 1, 3, 4 and 5, again four to graduate.
    QTest::newRow("a class the plan filled")
        << "plan:11-A>12-A"
        << "12-A>MEZUN" << 0 << againCounts(0, 4) << "1:- 2:11-A 3:- 4:- 5:- 6:10-A";
    // 10-A took no part in the first run, so no question: student 6 simply moves.
    QTest::newRow("a class no run touched")
        << "free:11-A>12-A"
        << "10-A>11-A" << 1 << QString() << "1:12-A 2:12-A 3:11-A 4:12-A 5:12-A 6:11-A";
}

void TestYilsonu::freePromotionOfAClassJustProcessed()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, notices);
    QFETCH(QString, counts);
    QFETCH(QString, after);
    YearEnd y;
    QVERIFY(y.open());
    Tfrm_yilsonu *w = y.w;
    const QString move = first.section(':', 1);
    if (first.startsWith("plan:")) {
        y.addRow(move.section('>', 0, 0), move.section('>', 1, 1));
        y.f.messages.answer(MsgAnswer::Yes);
        QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);
    } else {
        w->PageControl1->setCurrentIndex(2);
        choose(w->G1, move.section('>', 0, 0));
        QTest::mouseClick(w->SpeedButton7, Qt::LeftButton);
        y.tick({0, 1});
        choose(w->G2, move.section('>', 1, 1));
        y.f.messages.answer(MsgAnswer::Yes);
        // Two ticked and one unticked student give three notices, then the end box; No to
        // lastState lists every student.
        for (int i = 0; i < 4; ++i) // three students, then the end
            y.f.messages.answer(MsgAnswer::Ok);
        y.f.messages.answer(MsgAnswer::No);
        QTest::mouseClick(w->SpeedButton9, Qt::LeftButton);
    }
    QCOMPARE(y.f.messages.unanswered, 0);
    QCOMPARE(y.backups(), 1);

    // Every student of the second class ticked.
    const QString from = second.section('>', 0, 0);
    w->PageControl1->setCurrentIndex(2);
    choose(w->G1, from);
    QTest::mouseClick(w->SpeedButton7, Qt::LeftButton);
    // SpeedButton11 ticks every listed student of the second class.
    QTest::mouseClick(w->SpeedButton11, Qt::LeftButton);
    choose(w->G2, second.section('>', 1, 1));
    const QString before = snapshot(y.f.db());
    // again adds the Yes for the DİKKAT question; notices+1 Oks cover the notices and the end box,
    // and No answers lastState.
    auto run = [&](bool again) {
        y.f.messages.clear();
        y.f.messages.answer(MsgAnswer::Yes);
        if (again)
            y.f.messages.answer(MsgAnswer::Yes);
        for (int i = 0; i < notices + 1; ++i)
            y.f.messages.answer(MsgAnswer::Ok);
        y.f.messages.answer(MsgAnswer::No);
        QTest::mouseClick(w->SpeedButton9, Qt::LeftButton);
    };
    if (!counts.isEmpty()) {
        // Enter gives No: nothing changes and no copy is taken.
        y.f.messages.clear();
        // One Yes only: the DİKKAT question gets no Yes, so the run stops there.
        y.f.messages.answer(MsgAnswer::Yes);
        QTest::mouseClick(w->SpeedButton9, Qt::LeftButton);
        QCOMPARE(y.f.messages.count(), 2);
        const MessageBoxRecord question = y.f.messages.last();
        QCOMPARE(question.caption, QString("DİKKAT"));
        QCOMPARE(question.icon, MsgIcon::Warning);
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        QCOMPARE(question.defaultAnswer, std::optional<MsgAnswer>(MsgAnswer::No));
        QCOMPARE(question.text, from +
                                    " sınıfı bu pencerede az önce işlendi.\r\n\r\nYeniden "
                                    "işlenirse az önce sınıf geçen öğrenciler bir sınıf daha "
                                    "geçer ya da mezun sayılıp kayıtları silinir. " +
                                    counts + "\r\n\r\nİşlem yine de başlatılsın mı?");
        QCOMPARE(snapshot(y.f.db()), before);
        QCOMPARE(y.backups(), 1);
        y.verifyIdle();
    }
    run(!counts.isEmpty());
    QCOMPARE(y.f.messages.unanswered, 0);
    int asked = 0;
    for (const MessageBoxRecord &box : y.f.messages.boxes)
        asked += box.caption == "DİKKAT" ? 1 : 0;
    // Counted over the boxes of the final run only, since run clears the record first.
    QCOMPARE(asked, counts.isEmpty() ? 0 : 1);
    QCOMPARE(classes(y.f.db()), after);
    // The declined attempt took no copy; only the final run added the second one.
    QCOMPARE(y.backups(), 2);
}

void TestYilsonu::ticksAndListing()
{
    YearEnd y;
    QVERIFY(y.open());
    Tfrm_yilsonu *w = y.w;
    w->PageControl1->setCurrentIndex(2);
    choose(w->G1, "11-A");
    QTest::mouseClick(w->SpeedButton7, Qt::LeftButton);
    QCOMPARE(w->DBCtrlGrid1->recordCount(), 3);

    // "Tümünü Onayla" ticks the listed students only, with its running caption.
    QStringList captions;
    // Collects the title at each progress update; the first shows the tick-all caption.
    connect(w, &Tfrm_yilsonu::progressShown, w, [&] { captions << w->windowTitle(); });
    QTest::mouseClick(w->SpeedButton11, Qt::LeftButton);
    QCOMPARE(captions.value(0), QString("GÖRÜNTÜLENEN KAYITLAR ONAYLANIYOR..."));
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM Veriler WHERE ONAY"), 3);
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM Veriler WHERE ONAY AND OB_SINIFI='11-A'"), 3);
    // After ticking all, the cursor is back on the first listed student.
    QCOMPARE(y.students()->recNo(), 0);
    y.verifyIdle();
    captions.clear();
    // SpeedButton10 removes every tick, with its own running title.
    QTest::mouseClick(w->SpeedButton10, Qt::LeftButton);
    QCOMPARE(captions.value(0), QString("ONAYLAR KALDIRILIYOR..."));
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM Veriler WHERE ONAY"), 0);

    // A tick clicked in a panel is posted when the record changes; listing
    // again clears every tick, the one still being edited included.
    y.tick({0, 2});
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM Veriler WHERE ONAY"), 1);
    QVERIFY(y.students()->isEditing());
    QTest::mouseClick(w->SpeedButton7, Qt::LeftButton);
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM Veriler WHERE ONAY"), 0);
    for (int row = 0; row < 3; ++row)
        QVERIFY(
            !qobject_cast<QCheckBox *>(w->DBCtrlGrid1->control(row, "DBCheckBox2"))->isChecked());

    // The read-only pass/fail box selects its record and changes nothing.
    auto *mark = qobject_cast<QCheckBox *>(w->DBCtrlGrid1->control(1, "DBCheckBox1"));
    QVERIFY(mark->isChecked()); // Çağrı stayed back
    QTest::mouseClick(mark, Qt::LeftButton);
    QCOMPARE(y.students()->recNo(), 1);
    QVERIFY(!y.students()->isEditing());
    // Two marks remain, students 2 and 5, as the fixture made them.
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM Veriler WHERE OB_GECDI_KALDI"), 2);

    // Every student, ticks cleared again.
    y.tick({2});
    // SpeedButton8 lists every student and clears the ticks, the pending one included.
    QTest::mouseClick(w->SpeedButton8, Qt::LeftButton);
    QCOMPARE(y.students()->recordCount(), 6);
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM Veriler WHERE ONAY"), 0);
}

void TestYilsonu::passFailMarks()
{
    YearEnd y;
    QVERIFY(y.open());
    Tfrm_yilsonu *w = y.w;
    w->PageControl1->setCurrentIndex(3);
    // Nothing chosen yet: the filter names an empty class.
    QTest::mouseClick(w->SpeedButton12, Qt::LeftButton);
    QVERIFY(y.students()->filtered());
    QCOMPARE(y.students()->filter(), QString("[OB_SINIFI]=''"));
    QCOMPARE(w->DBCtrlGrid2->recordCount(), 0);

    choose(w->Lis1, "12-A");
    QTest::mouseClick(w->SpeedButton12, Qt::LeftButton);
    QCOMPARE(w->DBCtrlGrid2->recordCount(), 2);
    // Berk passed: tick him as stayed back and store without leaving the row.
    auto *mark = qobject_cast<QCheckBox *>(w->DBCtrlGrid2->control(0, "DBCheckBox3"));
    QVERIFY(mark && !mark->isChecked());
    QTest::mouseClick(mark, Qt::LeftButton);
    QVERIFY(y.students()->isEditing());
    QCOMPARE(sqlCount(y.f.db(), "SELECT OB_GECDI_KALDI FROM Veriler WHERE OB_OKUL_NO=4"), 0);
    // SpeedButton14 stores the pending edit without moving the cursor and stays usable afterwards.
    QTest::mouseClick(w->SpeedButton14, Qt::LeftButton);
    QCOMPARE(sqlCount(y.f.db(), "SELECT OB_GECDI_KALDI FROM Veriler WHERE OB_OKUL_NO=4"), 1);
    QVERIFY(w->SpeedButton14->isEnabled());
    QCOMPARE(y.students()->recNo(), 0);
    // Listing here leaves the ticks of the free promotion alone.
    y.f.db().execScript("UPDATE Veriler SET ONAY=1 WHERE OB_OKUL_NO=6");
    QTest::mouseClick(w->SpeedButton13, Qt::LeftButton);
    QCOMPARE(y.students()->recordCount(), 6);
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM Veriler WHERE ONAY"), 1);

    // Space ticks the current student's box from the keyboard.
    w->DBCtrlGrid2->setFocus();
    y.students()->first();
    // Space toggles the first listed student's mark, and Down moves on and posts it. With the
    // marks already on students 2, 5 and 4, that makes four.
    QTest::keyClick(w->DBCtrlGrid2, Qt::Key_Space);
    QTest::keyClick(w->DBCtrlGrid2, Qt::Key_Down);
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM Veriler WHERE OB_GECDI_KALDI"), 4);
}

void TestYilsonu::teachersForTheNewYear()
{
    YearEnd y;
    QVERIFY(y.open());
    Tfrm_yilsonu *w = y.w;
    // Key clicks need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->PageControl1->setCurrentIndex(1);
    QCOMPARE(w->Label6->text(),
             QString("YENİ DÖNEMDE HANGİ SINIF ÖĞRETMENİNİN\nHANGİ SINIFA GİRECEĞİNİ AYARLAYINIZ"));
    QCOMPARE(w->Label7->text(),
             QString("Dikkat :Bu işlemi Sınıf Geçirme İşleminden Sonra Yapmanız önerilir."));
    DBGrid *grid = w->wwDBGrid1;
    Dataset *teachers = y.f.data().TOgretmenler;
    grid->setFocus();
    teachers->first();
    // Column 1 is the teacher's class.
    grid->setCurrentColumn(1);

    // The class is chosen from the classes table; the clear keys leave it.
    QTest::keyClick(grid, Qt::Key_F2);
    auto *box = w->findChild<QComboBox *>("wwDBLookupCombo1");
    QVERIFY(box && box->isVisible());
    QCOMPARE(items(box), (QStringList{"9-A", "10-A", "11-A", "11-B", "12-A", "9-B"}));
    QCOMPARE(box->currentText(), QString("9-A"));
    // Neither clearing key empties the class, so a teacher cannot be left without a choice from
    // the list.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->currentText(), QString("9-A"));
    box->setCurrentIndex(box->findText("11-B"));
    // Enter writes the cell and moves on: past the last column to the next
    // teacher, which posts the first.
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_COMPARE(teachers->recNo(), 1);
    QCOMPARE(grid->currentColumn(), 0);
    QCOMPARE(sqlValue(y.f.db(), "SELECT SINIFI FROM ogretmenler WHERE OGRETMEN_ADI='Ayten KORKMAZ'")
                 .toString(),
             QString("11-B"));

    // Enter outside an editor moves to the next cell as well.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentColumn(), 1);
    // A change left in its row is stored by "Değişiklikleri Kaydet".
    QTest::keyClick(grid, Qt::Key_F2);
    box = w->findChild<QComboBox *>("wwDBLookupCombo1");
    QVERIFY(box);
    box->setCurrentIndex(box->findText("12-A"));
    // SpeedButton3 stores the change still pending in the current row and leaves the dataset in
    // browse.
    QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
    QCOMPARE(sqlValue(y.f.db(), "SELECT SINIFI FROM ogretmenler WHERE OGRETMEN_ADI='Murat ÖZDEMİR'")
                 .toString(),
             QString("12-A"));
    QCOMPARE(teachers->state(), Dataset::State::Browse);
    // No student's class teacher changes.
    QCOMPARE(
        sqlCount(y.f.db(), "SELECT count(*) FROM Veriler WHERE OG1_SINIF_OGRETMENI IS NOT NULL"),
        0);

    // The class lists change at the next opening only.
    QCOMPARE(items(w->L1).value(1), QString("9-A"));
    w->close();
    QVERIFY(y.open());
    QCOMPARE(items(y.w->L1), (QStringList{"", "9-B", "11-A", "11-B", "12-A"}));
}

void TestYilsonu::studentGridAsksBeforeDeleting()
{
    YearEnd y;
    QVERIFY(y.open());
    DBGrid *grid = y.w->DBGrid1;
    QVERIFY(grid->isEditable());
    grid->setFocus();
    y.students()->first();
    // Ctrl+Delete asks first. With no answer queued the record stays, and after a Yes one record
    // goes.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(y.f.messages.last().caption, QString("ONAY"));
    QCOMPARE(y.f.messages.last().text, QString("Kayıt silinsin mi?"));
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM Veriler"), 6);
    y.f.messages.answer(MsgAnswer::Yes);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(sqlCount(y.f.db(), "SELECT count(*) FROM Veriler"), 5);
}

void TestYilsonu::demoSchoolPromotedAndRestored()
{
    AppFixture f(true);
    // Every student's class and mark as the year ends.
    struct Student {
        QString className;
        bool stayedBack;
    };
    QMap<qint64, Student> before;
    {
        Statement st(f.db().sqliteHandle(), "SELECT OB_OKUL_NO, OB_SINIFI, OB_GECDI_KALDI FROM Veriler");
        while (st.step())
            before.insert(qint64(st.real(0)), {st.text(1), st.int64(2) != 0});
    }
    // Each class's target in the new year; 12-A and 12-B graduate.
    const QMap<QString, QString> next{{"12-A", "MEZUN"}, {"12-B", "MEZUN"}, {"11-A", "12-A"},
                                      {"11-B", "12-B"},  {"10-A", "11-A"},  {"10-B", "11-B"},
                                      {"9-A", "10-A"},   {"9-B", "10-B"}};
    int stayed = 0;
    for (const Student &s : before)
        stayed += s.stayedBack ? 1 : 0;
    // Otherwise the stayed-back branch below would never be checked.
    QVERIFY(stayed > 0); // the demo school has students who stayed back

    Tfrm_anasayfa *main = f.context().frm_anasayfa;
    main->show();
    // Opening through the main window's label; the year-end window is then found among the visible
    // top-level widgets.
    QTest::mouseClick(main->RzLabel9, Qt::LeftButton);
    Tfrm_yilsonu *w = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *y = qobject_cast<Tfrm_yilsonu *>(top); y && y->isVisible())
            w = y;
    QVERIFY(w);
    const QString snapshotBefore = snapshot(f.db());
    // The plan in the order the warning asks for.
    for (const char *from : {"12-A", "12-B", "11-A", "11-B", "10-A", "10-B", "9-A", "9-B"}) {
        choose(w->L1, from);
        choose(w->L2, next[QString::fromLatin1(from)]);
        QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    }
    f.messages.answer(MsgAnswer::Yes);
    QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);

    QMap<qint64, QString> after;
    {
        Statement st(f.db().sqliteHandle(), "SELECT OB_OKUL_NO, OB_SINIFI FROM Veriler");
        while (st.step())
            after.insert(qint64(st.real(0)), st.text(1));
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
        // A student who stayed back keeps the class; any other takes the next one. MEZUN means the
        // record must be gone.
        const QString expected = it->stayedBack ? it->className : next[it->className];
        if (expected == "MEZUN")
            QVERIFY2(!after.contains(it.key()), qPrintable(QString::number(it.key())));
        else
            QCOMPARE(after.value(it.key()), expected);
    }
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM yilsonu WHERE A2='OK'"), 8);

    // The school as it was stands in the backup folder and comes back whole.
    const QList<backup::Entry> copies = backup::list(f.data().dataFolder());
    QCOMPARE(copies.size(), 1);
    // The year-end copy must hold every student that existed before the run.
    restore::Source source(copies[0].path);
    QCOMPARE(source.students(), int(before.size()));
    // The window is closed before restoring the copy.
    w->close();
    restore::apply(f.data(), source);
    // Only the student lines are compared, because the plan rows were written after the copy was
    // taken.
    QCOMPARE(snapshot(f.db()).section("\nplan", 0, 0), snapshotBefore.section("\nplan", 0, 0));
}

void TestYilsonu::closingAfterARefusedSaveShowsTheMainWindow()
{
    YearEnd y;
    QVERIFY(y.open());
    // Every update of ogretmenler now aborts, so the pending teacher edit cannot be saved on
    // close.
    y.f.db().execScript("CREATE TEMP TRIGGER refuse_teacher BEFORE UPDATE ON main.ogretmenler "
                        "BEGIN SELECT RAISE(ABORT, 'kayıt kilitli (deneme)'); END;");
    Dataset *teachers = y.f.data().TOgretmenler;
    teachers->first();
    teachers->edit();
    teachers->setValue("SINIFI", "11-B");
    y.w->close();
    // Closing still goes ahead: the engine's message is shown and the main window comes back.
    QVERIFY(y.f.messages.last().text.contains("kayıt kilitli (deneme)"));
    QVERIFY(y.f.context().frm_anasayfa->isVisible());
}

// A class whose name holds a quote goes through the plan, its summary and
// preview, and the free promotion like any other.
void TestYilsonu::classWithAnApostrophe_data()
{
    QTest::addColumn<bool>("free");
    QTest::newRow("plan") << false;
    QTest::newRow("free promotion") << true;
}

void TestYilsonu::classWithAnApostrophe()
{
    QFETCH(bool, free);
    {
        YearEnd y;
        // The doubled quote stores 11-A' in every table, so class lists, filters and the plan all
        // see the quoted name.
        y.f.db().execScript("UPDATE Veriler SET OB_SINIFI = '11-A''' WHERE OB_SINIFI = '11-A';"
                            "UPDATE ogretmenler SET SINIFI = '11-A''' WHERE SINIFI = '11-A';"
                            "UPDATE Siniflar SET SINIF_ADI = '11-A''' WHERE SINIF_ADI = '11-A';");
        QVERIFY(y.open());
        Tfrm_yilsonu *w = y.w;
        y.f.messages.clear();
        if (free) {
            y.f.db().execScript("UPDATE Veriler SET OB_GECDI_KALDI = 0");
            w->PageControl1->setCurrentIndex(2);
            choose(w->G1, "11-A'");
            QTest::mouseClick(w->SpeedButton7, Qt::LeftButton);
            QCOMPARE(y.students()->recordCount(), 3);
            // Rows 0 and 2 are students 1 and 3; student 2 stays unticked in 11-A'.
            y.tick({0, 2});
            y.students()->checkBrowseMode();
            choose(w->G2, "12-A");
            // Built directly from the students, the preview must count both moves, so its filter
            // for 11-A' still matches.
            const planpreview::Preview preview =
                planpreview::ofFreePromotion(*y.students(), "11-A'", "12-A");
            QCOMPARE(preview.summary.moved, 2);
            y.f.messages.answer(MsgAnswer::Yes);
            for (int i = 0; i < 3; ++i)
                y.f.messages.answer(MsgAnswer::Ok);
            y.f.messages.answer(MsgAnswer::No);
            QTest::mouseClick(w->SpeedButton9, Qt::LeftButton);
            QCOMPARE(classes(y.f.db()), QString("1:12-A 2:11-A' 3:12-A 4:12-A 5:12-A 6:10-A"));
        } else {
            y.addRow("11-A'", "12-A");
            const planpreview::Preview preview =
                planpreview::ofPlan(*y.students(), promotion::readPlan(y.f.db()), false, true);
            QCOMPARE(preview.summary.moved, 2);
            y.f.messages.answer(MsgAnswer::Yes);
            QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);
            // A failed quote in a filter would show as an Error box here.
            QVERIFY2(y.f.messages.last().caption != "Error", qPrintable(y.f.messages.last().text));
            // On the plan page the marks are not reset, so student 2, who stayed back, stays in
            // 11-A'.
            QCOMPARE(classes(y.f.db()), QString("1:12-A 2:11-A' 3:12-A 4:12-A 5:12-A 6:10-A"));
        }
    }
}

VELMORA_TEST_MAIN(TestYilsonu)
#include "tst_yilsonu.moc"
