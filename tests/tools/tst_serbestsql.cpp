#include "support/testsupport.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/datalar.h"
#include "data/schema.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/sqlworker.h"
#include "dataset/statement.h"
#include "dbui/dbedit.h"
#include "dbui/dbgrid.h"
#include "query/sorgulama.h"
#include "records/entrytesting.h"
#include "tools/resultgridmodel.h"
#include "tools/serbestsql.h"
#include "tools/sqlyardim.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <sqlite3.h>

namespace {

// Panel 0 prefix; the count follows with no space, so three rows read as this text followed by
// "3".
const QString rowCount = QStringLiteral("Görüntülenen Kayıt Sayısı :");

// Two students in 9-A and one in 9-B; the counts 2 and 3 checked below follow from this.
void seedStudents(Database &db)
{
    insertStudent(db, 1, "Ayşe Yılmaz", "9-A");
    insertStudent(db, 2, "Mehmet Öz", "9-A");
    insertStudent(db, 3, "Zeynep Kaya", "9-B");
}

// Sets the text and clicks the run button; what the click handler did is checked right after,
// while results the worker delivers later are waited for with QTRY_.
void run(TSerbestSQL &w, const QString &sql)
{
    w.KOD->setPlainText(sql);
    QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
}

// Statements of the connection that stand between two steps, holding a read.
int busyStatements(Database &db)
{
    // Walks every prepared statement of the program's connection; 0 means none is stepped and
    // unfinished, so none holds a read.
    int busy = 0;
    for (sqlite3_stmt *s = sqlite3_next_stmt(db.sqliteHandle(), nullptr); s;
         s = sqlite3_next_stmt(db.sqliteHandle(), s))
        busy += sqlite3_stmt_busy(s) ? 1 : 0;
    return busy;
}

QString cell(TSerbestSQL &w, int row, int column)
{
    // index().data() takes the display role, so the text is the one the grid shows, formatted for
    // the current default locale.
    return w.DSerbest->index(row, column).data().toString();
}

// Last blocked state a window was told about.
class BlockWatch : public QObject {
public:
    // Set by WindowBlocked and cleared by WindowUnblocked; the filter returns false so every event
    // goes on to the window.
    bool blocked = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowBlocked)
            blocked = true;
        else if (event->type() == QEvent::WindowUnblocked)
            blocked = false;
        return false;
    }
};

} // namespace

class TestSerbestSql : public QObject {
    Q_OBJECT
private slots:
    void selectShowsRowsAndCount();
    void changeIsExecutedAndCounted();
    void rejectedTextKeepsCountAndEmptiesGrid_data();
    void rejectedTextKeepsCountAndEmptiesGrid();
    void newStatementKeepsLastCount();
    void fieldListAndAddButtons();
    void largeResultIsReadAsScrolled();
    void failedReadIsReportedOnce();
    void endlessQueryShowsRowsAndStops();
    void runningStatementIsStopped_data();
    void runningStatementIsStopped();
    void closingStopsRunningStatement();
    void doubleClickRunsTheStatementOnce();
    void changeThenEndlessSelectLeaveTheProgramsConnectionFree();
    void changeWhileTheEntryWindowHasTheStudentOpen();
    void changeWaitsForAnotherWriterAndSaysSo();
    void pragmasThatOutlastTheWindowAreRefused_data();
    void pragmasThatOutlastTheWindowAreRefused();
    void pragmasThatOnlyReportRun();
    void shortColumnNamesAreSizedToTheirValues();
    void exportRunsOnTheWorkerAndStops();
    void exportWritesSmallNumbersAsDecimals();
    void menuOpensModalWithApplicationMinimised();
    void f1OpensUsableHelpWindow_data();
    void f1OpensUsableHelpWindow();
};

void TestSerbestSql::selectShowsRowsAndCount()
{
    AppFixture f;
    seedStudents(f.db());
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    QCOMPARE(w.windowTitle(), QString("SerbestSQL"));
    // Before any run, panel 0 holds the bare label and panel 1 the help hint.
    QCOMPARE(w.panelText(0), QString("Görüntülenen Kayıt Sayısı"));
    QCOMPARE(w.panelText(1), QString("SQL Yardımı için F1 Tuşunu kullanın..."));

    run(w, "SELECT * FROM Veriler");
    QCOMPARE(w.panelText(0), rowCount + "3");
    QCOMPARE(w.DSerbest->rowCount(), 3);
    QCOMPARE(w.DSerbest->columnCount(), 130);
    QCOMPARE(w.DSerbest->headerData(1, Qt::Horizontal).toString(), QString("OB_ADI_SOYADI"));
    QCOMPARE(cell(w, 0, 0), QString("1"));
    QCOMPARE(cell(w, 2, 1), QString("Zeynep Kaya"));
    // The result grid allows no editing.
    QVERIFY(!(w.DSerbest->flags(w.DSerbest->index(0, 0)) & Qt::ItemIsEditable));

    // A select over several CRLF lines and a lower-case table name runs like any other: 2 rows, 1
    // column.
    run(w, "SELECT OB_ADI_SOYADI\r\n  FROM veriler\r\n WHERE OB_SINIFI = '9-A'\r\n");
    QCOMPARE(w.panelText(0), rowCount + "2");
    QCOMPARE(w.DSerbest->columnCount(), 1);
    QCOMPARE(f.messages.count(), 0);
}

void TestSerbestSql::changeIsExecutedAndCounted()
{
    AppFixture f;
    seedStudents(f.db());
    Dataset *students = f.data().TKayitlar;
    // The cursor stands on student 3, which the update leaves alone; the locate at 711 then shows
    // student 1 changed.
    QVERIFY(students->locate("OB_OKUL_NO", 3));
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);

    run(w, "UPDATE Veriler SET OB_SINIFI = '10-A' WHERE OB_SINIFI = '9-A'");
    QCOMPARE(f.messages.count(), 0);
    // A change shows its affected count under a different label and empties the grid.
    QCOMPARE(w.panelText(0), QString("Etkilenen Kayıt Sayısı :2"));
    QCOMPARE(w.DSerbest->rowCount(), 0);
    QCOMPARE(sqlCount(f.db(), "SELECT COUNT(*) FROM Veriler WHERE OB_SINIFI = '10-A'"), 2);
    QVERIFY(students->locate("OB_OKUL_NO", 1));
    QCOMPARE(students->asString("OB_SINIFI"), QString("10-A"));

    run(w, "DELETE FROM Veriler WHERE OB_OKUL_NO = 1");
    QCOMPARE(f.messages.count(), 0);
    QCOMPARE(w.panelText(0), QString("Etkilenen Kayıt Sayısı :1"));
    // Deleting student 1 leaves 2 records and puts student 2 first.
    QCOMPARE(students->recordCount(), 2);
    students->first();
    QCOMPARE(students->asString("OB_ADI_SOYADI"), QString("Mehmet Öz"));
}

void TestSerbestSql::rejectedTextKeepsCountAndEmptiesGrid_data()
{
    QTest::addColumn<QString>("sql");
    // Texts the window must refuse: two statements, a syntax error, an unknown table and an empty
    // text.
    QTest::newRow("two statements") << "DELETE FROM Veriler WHERE OB_OKUL_NO = 1;\r\n"
                                       "DELETE FROM Veriler WHERE OB_OKUL_NO = 2";
    QTest::newRow("syntax error") << "SELECT * FROM Veriler WHER OB_OKUL_NO = 1";
    QTest::newRow("unknown table") << "SELECT * FROM ogrenci";
    QTest::newRow("empty") << "";
}

void TestSerbestSql::rejectedTextKeepsCountAndEmptiesGrid()
{
    QFETCH(QString, sql);
    AppFixture f;
    seedStudents(f.db());
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    run(w, "SELECT * FROM Veriler");
    QCOMPARE(w.DSerbest->rowCount(), 3);

    // The earlier select's count stays in panel 0 while the grid empties, one Error message is
    // shown and the text stays for correcting.
    run(w, sql);
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().caption, QString("Error"));
    QVERIFY(!f.messages.last().text.isEmpty());
    QCOMPARE(w.panelText(0), rowCount + "3");
    QCOMPARE(w.DSerbest->rowCount(), 0);
    QCOMPARE(w.DSerbest->columnCount(), 0);
    // The editor gives its text back with LF line breaks, so the expected text is the input with
    // CRLF replaced.
    QCOMPARE(w.KOD->toPlainText(), QString(sql).replace("\r\n", "\n"));
    // 3 rows still there: neither delete of the two-statement text ran.
    QCOMPARE(sqlCount(f.db(), "SELECT COUNT(*) FROM Veriler"), 3);
}

void TestSerbestSql::newStatementKeepsLastCount()
{
    AppFixture f;
    seedStudents(f.db());
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    // Shown and activated, since hasFocus is only true in the active window.
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    run(w, "SELECT * FROM Veriler");
    // SpeedButton2 empties the grid and the editor and puts the focus in the editor, but the panel
    // keeps the last count.
    QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
    QCOMPARE(w.DSerbest->rowCount(), 0);
    QCOMPARE(w.KOD->toPlainText(), QString());
    QVERIFY(w.KOD->hasFocus());
    QCOMPARE(w.panelText(0), rowCount + "3");
}

void TestSerbestSql::fieldListAndAddButtons()
{
    AppFixture f;
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.KOD->setPlainText("SELECT");

    // Before the list is filled the buttons do nothing.
    QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
    QTest::mouseClick(w.SpeedButton6, Qt::LeftButton);
    // With an empty list, SpeedButton3 and SpeedButton6 change nothing and show nothing.
    QCOMPARE(w.KOD->toPlainText(), QString("SELECT"));
    QCOMPARE(f.messages.count(), 0);

    QStringList expected;
    for (const FieldDef &field : f.data().TKayitlar->fields())
        expected << field.name;
    // Filling twice must give the same list, not the names twice over.
    for (int pass = 0; pass < 2; ++pass) {
        QTest::mouseClick(w.SpeedButton5, Qt::LeftButton);
        QStringList listed;
        for (int i = 0; i < w.ListBox1->count(); ++i)
            listed << w.ListBox1->item(i)->text();
        QCOMPARE(listed, expected);
    }

    // A filled list with nothing chosen is refused with a message.
    QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().caption, QString("Error"));
    QVERIFY(f.messages.last().text.startsWith("İşlem durduruldu."));
    // The refusal leaves the editor text as it was.
    QCOMPARE(w.KOD->toPlainText(), QString("SELECT"));

    const auto choose = [&](const QString &name) {
        w.ListBox1->setCurrentItem(w.ListBox1->findItems(name, Qt::MatchExactly).first());
    };
    choose("OB_OKUL_NO");
    QTest::mouseClick(w.SpeedButton6, Qt::LeftButton);
    choose("OB_ADI_SOYADI");
    QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
    // Each added name brings its own spaces, hence the double space; SpeedButton6 adds it with a
    // comma.
    QCOMPARE(w.KOD->toPlainText(), QString("SELECT OB_OKUL_NO,  OB_ADI_SOYADI "));

    choose("OB_SINIFI");
    QListWidgetItem *item = w.ListBox1->currentItem();
    const QPoint at = w.ListBox1->visualItemRect(item).center();
    // The single click only chooses the item; the double click then adds it like SpeedButton3, and
    // no new message appears.
    QTest::mouseClick(w.ListBox1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w.ListBox1->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(w.KOD->toPlainText(), QString("SELECT OB_OKUL_NO,  OB_ADI_SOYADI  OB_SINIFI "));
    QCOMPARE(f.messages.count(), 1);
}

void TestSerbestSql::largeResultIsReadAsScrolled()
{
    AppFixture f;
    Statement fill(f.db().sqliteHandle(),
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                   "20000) INSERT INTO Veriler (OB_OKUL_NO, OB_ADI_SOYADI) "
                   "SELECT i, 'Öğrenci ' || i FROM n");
    // Written straight through the handle, so the window sees the 20000 rows only by running its
    // own select.
    fill.execute();
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    run(w, "SELECT * FROM Veriler ORDER BY OB_OKUL_NO");
    // Waited for, since the count may arrive after the click returns.
    QTRY_COMPARE(w.panelText(0), rowCount + "20000");
    QCOMPARE(w.DSerbest->rowCount(), 20000);
    QApplication::processEvents();
    // The first screen was read while counting.
    QCOMPARE(w.Serbest->restartCount(), 0);

    w.DBGrid1->scrollToBottom();
    QTRY_COMPARE(cell(w, 19999, 1), QString("Öğrenci 20000"));
    // Scrolling to the bottom needs the rows past that screen and costs exactly one further pass.
    QCOMPARE(w.Serbest->restartCount(), 1);

    // Closing ends the read the result held.
    w.close();
    // Closing the window ends the worker's result.
    QCOMPARE(w.Serbest->outcome(), SqlWorker::Outcome::Closed);
    Statement write(f.db().sqliteHandle(), "DELETE FROM Veriler");
    // A delete on the program's connection removes all 20000 rows.
    QCOMPARE(write.execute(), 20000);
}

void TestSerbestSql::failedReadIsReportedOnce()
{
    AppFixture f;
    Statement fill(f.db().sqliteHandle(),
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                   "5000) INSERT INTO Siniflar (SINIF_ADI) SELECT 'S' || i FROM n");
    fill.execute();
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    run(w, "SELECT * FROM Siniflar");
    QTRY_COMPARE(w.panelText(0), rowCount + "5000");

    // The rows further down can no longer be read: the grid's paint must not
    // stop on it; the window reports it after the paint and empties the grid.
    Statement drop(f.db().sqliteHandle(), "DROP TABLE Siniflar");
    // The table is dropped under the open result, so any later read of it fails.
    drop.execute();
    // The scroll makes the grid's paint ask for unread rows; that paint must go on, and the
    // failure comes as one message afterwards.
    w.DBGrid1->scrollToBottom();
    QTRY_COMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().caption, QString("Error"));
    QVERIFY(f.messages.last().text.contains("Siniflar"));
    QCOMPARE(w.DSerbest->rowCount(), 0);
    // The grid empties but panel 0 keeps the count that was read.
    QCOMPARE(w.panelText(0), rowCount + "5000");
    // Another round of events must not report the same failure a second time.
    QApplication::processEvents();
    QCOMPARE(f.messages.count(), 1);
}

namespace {
const QString endless =
    QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ");
}

// A query that never ends shows its first rows at once and reads on while the
// window answers, the count following; Escape stops it with a message and the
// rows read stay.
void TestSerbestSql::endlessQueryShowsRowsAndStops()
{
    AppFixture f;
    seedStudents(f.db());
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The stop button is looked up by object name; it stays disabled while nothing runs.
    auto *stop = w.findChild<QToolButton *>("SpeedButton8");
    QVERIFY(stop);
    QCOMPARE(stop->text(), QString("Durdur"));
    QVERIFY(!stop->isEnabled());

    run(w, endless + "SELECT x FROM c");
    const int first = w.DSerbest->rowCount();
    QVERIFY(first > 0);
    QCOMPARE(cell(w, 0, 0), QString("1"));
    // run returns with the first rows shown and a "reading" note after the count, while the run
    // button stays usable.
    QCOMPARE(w.panelText(0), rowCount + QString::number(first) + " (okunuyor...)");
    QVERIFY(stop->isEnabled());
    QVERIFY(w.SpeedButton1->isEnabled());
    // The count grows while the test only waits in the event loop, so reading goes on between
    // events.
    QTRY_VERIFY(w.DSerbest->rowCount() > first);

    w.KOD->setFocus();
    QTest::keyClick(w.KOD, Qt::Key_Escape);
    // Escape in the editor stops the query instead of closing the window; the Warning states how
    // many rows were read.
    QVERIFY(w.isVisible());
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().caption, QString("Warning"));
    const int read = w.DSerbest->rowCount();
    QCOMPARE(f.messages.last().text,
             QString("İşlem durduruldu.\r\n\r\nSorgunun okunan ilk %1 kaydı gösteriliyor; kalan "
                     "kayıtlar okunmadı.")
                 .arg(read));
    QCOMPARE(w.panelText(0), rowCount + QString::number(read) + " (durduruldu)");
    QVERIFY(!stop->isEnabled());
    QApplication::processEvents();
    // After the stop no more rows come, even with events processed.
    QCOMPARE(w.DSerbest->rowCount(), read);
    w.DBGrid1->scrollToBottom();
    // x counts from 1, so the last row read holds its own row count.
    QTRY_COMPARE(cell(w, read - 1, 0), QString::number(read));

    // The next statement runs, and the data file takes writes.
    run(w, "SELECT COUNT(*) FROM Veriler");
    // The next statement runs, and the 3 from the delete shows the file took the write: the
    // stopped query left no lock.
    QCOMPARE(w.panelText(0), rowCount + "1");
    Statement write(f.db().sqliteHandle(), "DELETE FROM Veriler");
    QCOMPARE(write.execute(), 3);
}

void TestSerbestSql::runningStatementIsStopped_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("button"); // the button, else Escape
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("panel");
    // max() over the endless source never gives a row, so panel 0 reads 0; the change row keeps
    // the earlier select's 3 because nothing changed.
    QTest::newRow("no row ever, button")
        << endless + "SELECT max(x) FROM c" << true
        << "İşlem durduruldu.\r\n\r\nSorgu durdurulana kadar hiçbir kayıt vermedi."
        << rowCount + "0 (durduruldu)";
    QTest::newRow("change, Escape")
        << endless + "UPDATE Veriler SET OB_ADI_SOYADI = (SELECT max(x) FROM c)" << false
        << "İşlem durduruldu.\r\n\r\nSQL ifadesi bitmeden durduruldu; veri tabanında hiçbir "
           "değişiklik yapılmadı."
        << rowCount + "3";
}

// A statement whose first step never ends keeps the window answering while
// it runs: the run buttons wait, "Durdur" and Escape stop it.
void TestSerbestSql::runningStatementIsStopped()
{
    QFETCH(QString, sql);
    QFETCH(bool, button);
    QFETCH(QString, message);
    QFETCH(QString, panel);
    AppFixture f;
    seedStudents(f.db());
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    run(w, "SELECT * FROM Veriler");
    auto *stop = w.findChild<QToolButton *>("SpeedButton8");
    QVERIFY(stop);
    bool fired = false;
    bool answered = false;
    // Fires while the statement runs; that it runs at all shows the event loop is served. The stop
    // button must be enabled, the run, new and export buttons disabled, panel 0 must show the
    // running text, and no message may have appeared.
    QTimer::singleShot(150, &w, [&] {
        fired = true;
        answered = stop->isEnabled() && !w.SpeedButton1->isEnabled() &&
                   !w.SpeedButton2->isEnabled() && !w.SpeedButton7->isEnabled() &&
                   w.panelText(0).startsWith("SQL çalışıyor") && f.messages.count() == 0;
        // The export is no way around the disabled button either.
        w.SpeedButton7Click();
        // SpeedButton7Click, called directly above, must start no export: the single message
        // checked below is the stop warning alone.
        if (button)
            QTest::mouseClick(stop, Qt::LeftButton);
        else
            QTest::keyClick(&w, Qt::Key_Escape);
    });
    // run may return while the statement is still on the worker; QTRY waits for the timer, whose
    // stop is done by the time it returns.
    run(w, sql);
    QTRY_VERIFY(fired);
    QVERIFY(answered);
    QVERIFY(w.isVisible());
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().caption, QString("Warning"));
    QCOMPARE(f.messages.last().text, message);
    QCOMPARE(w.panelText(0), panel);
    QVERIFY(!stop->isEnabled());
    QVERIFY(w.SpeedButton1->isEnabled());
    QCOMPARE(sqlValue(f.db(), "SELECT OB_ADI_SOYADI FROM Veriler WHERE OB_OKUL_NO = 1").toString(),
             QString("Ayşe Yılmaz"));
    // The next change reaches all 3 students, so nothing stays locked after the stop.
    run(w, "UPDATE Veriler SET ONAY = 1");
    QCOMPARE(w.panelText(0), QString("Etkilenen Kayıt Sayısı :3"));
}

void TestSerbestSql::closingStopsRunningStatement()
{
    AppFixture f;
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // SpeedButton4 closes the window while the endless statement runs.
    QTimer::singleShot(100, &w, [&] { QTest::mouseClick(w.SpeedButton4, Qt::LeftButton); });
    run(w, endless + "SELECT max(x) FROM c");
    QTRY_VERIFY(!w.isVisible());
    // The close ends the statement, and as a close it is not reported: no message.
    QCOMPARE(w.Serbest->outcome(), SqlWorker::Outcome::Closed);
    QCOMPARE(f.messages.count(), 0);
}

// The statement: quick the first time (it sets the telephone), long
// the second. A double click runs it once.
void TestSerbestSql::doubleClickRunsTheStatementOnce()
{
    AppFixture f(true);
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // First run: TELEFON is not 'x', so the statement just sets 'x'. A second run would find 'x'
    // and compute a four-way cross join count, taking long and overwriting 'x'.
    w.KOD->setPlainText(
        "UPDATE Okul_Blg SET TELEFON = CASE WHEN TELEFON='x' THEN (SELECT count(*) FROM "
        "Veriler a, Veriler b, Veriler c, Veriler d) ELSE 'x' END");
    const QPoint at = w.SpeedButton1->mapTo(&w, w.SpeedButton1->rect().center());
    // Sent to the window at the button's spot rather than to the button, so Qt routes each press
    // the way it routes real input.
    QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!w.isBusy());
    QApplication::processEvents();
    // Still idle after a further round of events: no second run was left queued.
    QVERIFY(!w.isBusy());
    QCOMPARE(f.messages.count(), 0);
    QCOMPARE(w.panelText(0), QString("Etkilenen Kayıt Sayısı :1"));
    // TELEFON still 'x' shows the statement ran once.
    QCOMPARE(sqlValue(f.db(), "SELECT TELEFON FROM Okul_Blg").toString(), QString("x"));

    // Pressed again on purpose, it runs long on the worker while the window
    // answers, and stops.
    QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
    // The deliberate second run keeps the worker busy and the run button disabled, so the next
    // click is ignored.
    QVERIFY(w.isBusy());
    QVERIFY(!w.SpeedButton1->isEnabled());
    QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
    QTest::keyClick(&w, Qt::Key_Escape);
    QTRY_VERIFY(!w.isBusy());
    QCOMPARE(f.messages.count(), 1);
    // The stopped long run leaves TELEFON 'x' and reports the stopped-change text.
    QCOMPARE(f.messages.last().text, ResultSet::stoppedChangeText());
    QCOMPARE(sqlValue(f.db(), "SELECT TELEFON FROM Okul_Blg").toString(), QString("x"));
}

// A change, and at once a query that never ends, with every window of the
// program alive and a grid on the students shown: the grids read the change
// on the program's connection while the query reads on its own.
void TestSerbestSql::changeThenEndlessSelectLeaveTheProgramsConnectionFree()
{
    AppFixture f(true);
    Dataset *students = f.data().TKayitlar;
    students->first();
    // Passed through QString::arg(double), whose default format writes a whole number such as 1.0
    // as "1".
    const double firstNo = students->asFloat("OB_OKUL_NO");
    // The grid of frm_sorgulama shows the students on the program's connection.
    DBGrid *grid = f.context().frm_sorgulama->DBGrid1;
    f.context().frm_sorgulama->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.context().frm_sorgulama));

    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    run(w,
        QString("UPDATE Veriler SET OB_ADI_SOYADI = 'Değişti' WHERE OB_OKUL_NO = %1").arg(firstNo));
    run(w, endless + "SELECT x FROM c");
    QVERIFY(w.isBusy());
    const int first = w.DSerbest->rowCount();
    // Over 1000 further rows, read while the program's connection holds no busy statement: the
    // query reads on a connection of its own.
    QTRY_VERIFY(w.DSerbest->rowCount() > first + 1000);
    QCOMPARE(busyStatements(f.db()), 0);
    QVERIFY(students->locate("OB_OKUL_NO", firstNo));
    QCOMPARE(students->asString("OB_ADI_SOYADI"), QString("Değişti"));
    // A forced, synchronous paint reads the grid's rows through the program's connection while the
    // query still runs.
    grid->viewport()->repaint();
    QVERIFY(w.isBusy());

    QTest::mouseClick(w.SpeedButton8, Qt::LeftButton);
    // The stop button ends the query within its click.
    QVERIFY(!w.isBusy());
    QCOMPARE(f.messages.count(), 1);
    QVERIFY(w.panelText(0).endsWith(" (durduruldu)"));
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler WHERE OB_ADI_SOYADI = 'Değişti'"), 1);
}

// The entry window holds a student with an unsaved change; free SQL changes
// other fields of the same student and adds another. Saving keeps both, and
// the save's checks see the student free SQL added.
void TestSerbestSql::changeWhileTheEntryWindowHasTheStudentOpen()
{
    AppFixture f;
    entry::seedSchool(f.db());
    Tfrm_kayit_girisi *entryWindow = entry::window(f);
    // The entry window is opened on student 1 and its name is retyped without saving.
    QVERIFY(entry::openOn(f, 1));
    entry::retype(entryWindow->DBEdit16, "Ayşe YILDIZ");

    {
        // Scoped so the free SQL window is gone before the save below.
        TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
        run(w, "UPDATE Veriler SET OB_DOGUM_YERI = 'Konya' WHERE OB_OKUL_NO = 1");
        QCOMPARE(w.panelText(0), QString("Etkilenen Kayıt Sayısı :1"));
        run(w, "INSERT INTO Veriler (OB_OKUL_NO, OB_ADI_SOYADI, OB_SINIFI, OG1_SINIF_OGRETMENI) "
               "VALUES (4, 'Can ÖZ', '9-A', 'Murat DEMİR')");
        QCOMPARE(f.messages.count(), 0);
    }
    // The change from free SQL must not overwrite the unsaved typing.
    QCOMPARE(entryWindow->DBEdit16->text(), QString("Ayşe YILDIZ"));

    entryWindow->Kaydet1->trigger();
    QCOMPARE(f.messages.count(), 0);
    QCOMPARE(entry::stored(f.db(), 1, "OB_ADI_SOYADI").toString(), QString("Ayşe YILDIZ"));
    // The save keeps both its own name and the birthplace free SQL wrote.
    QCOMPARE(entry::stored(f.db(), 1, "OB_DOGUM_YERI").toString(), QString("Konya"));

    entry::retype(entryWindow->DBEdit18, "4");
    // The next save's question is answered No.
    f.messages.answer(MsgAnswer::No);
    entryWindow->Kaydet1->trigger();
    QCOMPARE(f.messages.count(), 1);
    // Typing 4 into DBEdit18 makes the save's check meet the student free SQL inserted, and the
    // message names that student.
    QVERIFY2(f.messages.last().text.contains("[Can ÖZ]"), qPrintable(f.messages.last().text));
    QCOMPARE(entry::stored(f.db(), 1, "OB_ADI_SOYADI").toString(), QString("Ayşe YILDIZ"));
    // The refused save leaves the name and the four students as they were.
    QCOMPARE(entry::studentCount(f.db()), 4);
}

// Another program holds the file's write lock: a change waits for it, then
// says why it could not run, and runs once the lock is free.
void TestSerbestSql::changeWaitsForAnotherWriterAndSaysSo()
{
    AppFixture f;
    seedStudents(f.db());
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(f.db().filePath().toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once and keeps it; readers go on, other writers are
    // refused.
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    run(w, "SELECT OB_ADI_SOYADI FROM Veriler");
    // The select still works under the foreign lock.
    QCOMPARE(w.DSerbest->rowCount(), 3);
    run(w, "UPDATE Veriler SET ONAY = 1");
    QVERIFY(w.isBusy());
    // Long timeout: the change waits for the lock before it gives up with an Error message.
    QTRY_VERIFY_WITH_TIMEOUT(f.messages.count() == 1, 20000);
    QCOMPARE(f.messages.last().caption, QString("Error"));
    QVERIFY2(f.messages.last().text.contains("hiçbir kayıt değiştirilmedi"),
             qPrintable(f.messages.last().text));
    QVERIFY(!w.isBusy());
    // The failed change keeps the earlier select's count.
    QCOMPARE(w.panelText(0), rowCount + "3");

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // With the lock released, the same change reaches all 3 students.
    run(w, "UPDATE Veriler SET ONAY = 1");
    QTRY_COMPARE(w.panelText(0), QString("Etkilenen Kayıt Sayısı :3"));
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler WHERE ONAY = 1"), 3);
}

void TestSerbestSql::pragmasThatOutlastTheWindowAreRefused_data()
{
    QTest::addColumn<QString>("pragma");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("change");
    const QString update = "UPDATE Veriler SET OB_SINIFI = '9-C' WHERE OB_OKUL_NO = 1";
    QTest::newRow("user_version") << "PRAGMA user_version = 99"
                                  << "user_version" << update;
    QTest::newRow("application_id") << "PRAGMA application_id = 0"
                                    << "application_id" << update;
    // Its change writes a class name too long for the table's check, to show the checks still
    // apply after the refusal.
    QTest::newRow("ignore_check_constraints")
        << "PRAGMA ignore_check_constraints = ON"
        << "ignore_check_constraints"
        << "UPDATE Veriler SET OB_SINIFI = 'ÇOK UZUN SINIF ADI' WHERE OB_OKUL_NO = 1";
    QTest::newRow("locking_mode") << "PRAGMA locking_mode = EXCLUSIVE"
                                  << "locking_mode" << update;
    // Lower case, mixed case and call form: the message must still quote the name in lower case.
    QTest::newRow("query_only") << "pragma Query_Only(1)"
                                << "query_only" << update;
    QTest::newRow("schema name") << "PRAGMA main.user_version = 7"
                                 << "user_version" << update;
    QTest::newRow("case_sensitive_like") << "PRAGMA case_sensitive_like = 1"
                                         << "case_sensitive_like" << update;
    QTest::newRow("wal_checkpoint") << "PRAGMA wal_checkpoint(TRUNCATE)"
                                    << "wal_checkpoint" << update;
}

// A PRAGMA that would change the file's marks, checks or locking, or the
// worker connection's behaviour, is refused before it runs; the next ordinary
// change works as ever and the program still takes the folder as its own.
void TestSerbestSql::pragmasThatOutlastTheWindowAreRefused()
{
    QFETCH(QString, pragma);
    QFETCH(QString, name);
    QFETCH(QString, change);
    AppFixture f;
    seedStudents(f.db());
    const QVariant version = sqlValue(f.db(), "PRAGMA user_version");
    const QVariant mark = sqlValue(f.db(), "PRAGMA application_id");
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);

    run(w, pragma);
    QTRY_COMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().caption, QString("Error"));
    QVERIFY2(f.messages.last().text.contains("PRAGMA " + name), qPrintable(f.messages.last().text));
    // The message must also say that nothing changed.
    QVERIFY(f.messages.last().text.contains("Hiçbir şey değişmedi"));
    QVERIFY(!w.isBusy());

    run(w, change);
    QTRY_VERIFY(!w.isBusy());
    // For the check row the old class 9-A must stay and a message about the length limit appear;
    // otherwise the class becomes 9-C with no new message.
    const QString wanted = change.contains("ÇOK UZUN") ? QString("9-A") : QString("9-C");
    QCOMPARE(sqlValue(f.db(), "SELECT OB_SINIFI FROM Veriler WHERE OB_OKUL_NO = 1").toString(),
             wanted);
    if (wanted == "9-A")
        QVERIFY(f.messages.last().text.contains("en çok 5 karakter"));
    else
        QCOMPARE(f.messages.count(), 1);

    // Another connection writes at once: no lock outlasted the statement.
    sqlite3 *other = nullptr;
    // A fresh sqlite3 connection has no busy timeout, so any lock still held would make this exec
    // fail at once instead of returning SQLITE_OK.
    QCOMPARE(sqlite3_open(f.db().filePath().toUtf8().constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "UPDATE Veriler SET ONAY = 1 WHERE OB_OKUL_NO = 2", nullptr,
                          nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(other);

    QCOMPARE(sqlValue(f.db(), "PRAGMA user_version"), version);
    QCOMPARE(sqlValue(f.db(), "PRAGMA application_id"), mark);
    // The file must still be taken as the program's current format.
    QCOMPARE(schema::inspect(f.db().filePath()).kind, schema::FileIdentity::Current);
}

void TestSerbestSql::pragmasThatOnlyReportRun()
{
    AppFixture f;
    seedStudents(f.db());
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    const struct {
        const char *sql;
        int rows;
    } cases[] = {
        {"PRAGMA user_version", 1},
        {"PRAGMA locking_mode", 1},
        {"PRAGMA table_info(Veriler)", 130},
        {"PRAGMA integrity_check", 1},
        {"SELECT * FROM pragma_index_list('Veriler')", -1},
        {"PRAGMA foreign_key_list(Veriler)", 0},
    };
    for (const auto &c : cases) {
        run(w, c.sql);
        QTRY_VERIFY(!w.isBusy());
        QVERIFY2(f.messages.count() == 0, c.sql);
        // table_info gives one row per column, 130 for Veriler, and foreign_key_list none.
        if (c.rows >= 0)
            QCOMPARE(w.DSerbest->rowCount(), c.rows);
    }
}

void TestSerbestSql::shortColumnNamesAreSizedToTheirValues()
{
    AppFixture f;
    seedStudents(f.db());
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The aliases a and b are far shorter than their values, so the values, not the names, must
    // set the column widths.
    run(w, "SELECT OB_ADI_SOYADI AS a, OB_SINIFI || ' ' || OB_ADI_SOYADI AS b FROM Veriler");
    QTRY_COMPARE(cell(w, 2, 0), QString("Zeynep Kaya"));
    const QFontMetrics metrics(w.DBGrid1->font());
    // Waited for, since the widths may be set after the rows arrive.
    QTRY_VERIFY(w.DBGrid1->columnWidth(0) > metrics.horizontalAdvance("Zeynep Kaya"));
    QVERIFY(w.DBGrid1->columnWidth(1) > metrics.horizontalAdvance("9-B Zeynep Kaya"));
}

namespace {

// Clicks "Dışa Aktar (CSV)..." and saves under `path`.
void exportTo(TSerbestSQL &w, const QString &path)
{
    // Armed before the click, since the click opens a modal file dialog and returns only once that
    // dialog closes.
    onNextModal([&](QWidget *modal) { chooseInFileDialog(modal, path); });
    QTest::mouseClick(w.SpeedButton7, Qt::LeftButton);
}

} // namespace

// The rows of a statement without end are written until "Durdur"; the
// progress says so, and a file already there stays as it was.
void TestSerbestSql::exportRunsOnTheWorkerAndStops()
{
    AppFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath("sonuc.csv");
    {
        // A file already stands at the target, so the test can show a stopped export leaves it
        // untouched.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("eski");
    }
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    run(w, endless + "SELECT x, 'satır ' || x FROM c");
    QVERIFY(w.isBusy());
    QTest::mouseClick(w.SpeedButton8, Qt::LeftButton);
    // The one message is the stop warning.
    QCOMPARE(f.messages.count(), 1);

    // Queued as the answer to the question about replacing the existing file.
    f.messages.answer(MsgAnswer::Yes); // replace the file
    exportTo(w, path);
    QProgressDialog *bar = nullptr;
    QTRY_VERIFY((bar = w.findChild<QProgressDialog *>("CsvIlerleme")) && bar->isVisible());
    QVERIFY(!w.SpeedButton1->isEnabled());
    QVERIFY(!w.SpeedButton7->isEnabled());
    // The progress passes 10000 rows while the test waits in the event loop, so the export runs
    // off the window's thread.
    QTRY_VERIFY(w.Serbest->jobProgress() > 10000);
    QTRY_VERIFY(bar->labelText().contains("kayıt yazıldı"));
    QVERIFY(bar->labelText().contains("Durdur'a basılana dek"));
    auto *stopButton = bar->findChild<QPushButton *>();
    QVERIFY(stopButton);
    QCOMPARE(stopButton->text(), QString("Durdur"));
    // The progress dialog's own button stops the export.
    QTest::mouseClick(stopButton, Qt::LeftButton);
    QTRY_VERIFY(!w.isBusy());
    QCOMPARE(f.messages.last().text, QString("Dışa aktarma durduruldu; dosya yazılmadı."));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The stopped export left the old file's content as it was.
    QCOMPARE(kept.readAll(), QByteArray("eski"));

    // The window goes on: a statement runs.
    run(w, "SELECT 1");
    QCOMPARE(w.panelText(0), rowCount + "1");
}

void TestSerbestSql::exportWritesSmallNumbersAsDecimals()
{
    AppFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath("sayilar.csv");
    TSerbestSQL w(f.data(), *f.context().frmsqlyardim);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // 0.0000001 would come out in exponent form from a default number conversion; the grid and the
    // file must both write it out in full.
    run(w, "SELECT 0.0000001 AS kucuk, 1.5 AS bucuk, -0.00025 AS eksi, 3 AS tam");
    // The grid in the program's Turkish numbers, as start-up sets them.
    const QLocale before;
    // The cell formats its text when read, so the Turkish locale is set only around the read and
    // then restored for the tests after.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString shown = cell(w, 0, 0);
    QLocale::setDefault(before);
    QCOMPARE(shown, QString("0,0000001"));
    exportTo(w, path);
    QTRY_VERIFY(!w.isBusy());
    QCOMPARE(f.messages.last().text,
             QString("1 kayıt dışa aktarıldı:\r\n%1").arg(QDir::toNativeSeparators(path)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A UTF-8 byte order mark, then semicolon-separated lines ending in CRLF, with comma decimals
    // and no exponent.
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBFkucuk;bucuk;eksi;tam\r\n"
                                        "0,0000001;1,5;-0,00025;3\r\n"));
}

void TestSerbestSql::menuOpensModalWithApplicationMinimised()
{
    AppFixture f;
    Tfrm_anasayfa *main = f.context().frm_anasayfa;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QPointer<TSerbestSQL> seen;
    bool mainMinimised = false;
    onNextModal([&](QWidget *modal) {
        seen = qobject_cast<TSerbestSQL *>(modal);
        // Noted inside the modal, while it shows: the main window must be minimised then.
        mainMinimised = main->isMinimized();
        if (seen)
            QTest::mouseClick(seen->SpeedButton4, Qt::LeftButton);
    });
    main->SERBESTSQL1->trigger();
    QVERIFY(mainMinimised);
    // The QPointer turning null shows the window was deleted once closed.
    QVERIFY(seen.isNull()); // made and shown, then freed on close
    // The main window comes back once the modal closes.
    QVERIFY(!main->isMinimized());
    QVERIFY(main->isVisible());
}

void TestSerbestSql::f1OpensUsableHelpWindow_data()
{
    // F1 opens help with no modifier, with Shift, and with Ctrl+Alt.
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F1") << int(Qt::NoModifier);
    QTest::newRow("Shift+F1") << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Alt+F1") << int(Qt::ControlModifier | Qt::AltModifier);
}

void TestSerbestSql::f1OpensUsableHelpWindow()
{
    QFETCH(int, modifiers);
    AppFixture f;
    Tfrmsqlyardim *help = f.context().frmsqlyardim;
    BlockWatch watch;
    // Records whether the modal free SQL window blocks the help window.
    help->installEventFilter(&watch);
    bool helpShown = false;
    // Starts true so a handler that never ran fails the check.
    bool helpBlocked = true;
    onNextModal([&](QWidget *modal) {
        auto *w = qobject_cast<TSerbestSQL *>(modal);
        QVERIFY(w);
        w->KOD->setFocus();
        QTest::keyClick(w->KOD, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
        QApplication::processEvents();
        helpShown = help->isVisible();
        helpBlocked = watch.blocked;
        // The key must open help and type nothing into the editor.
        QCOMPARE(w->KOD->toPlainText(), QString());
        w->close();
    });
    TSerbestSQL sql(f.data(), *f.context().frmsqlyardim);
    // exec runs the window modally; the handler armed above runs inside it and closes it.
    sql.exec();
    QVERIFY(helpShown);
    // The help window must not be blocked by the modal window, so it can be used while that window
    // is open.
    QVERIFY(!helpBlocked);
    QVERIFY(help->isVisible()); // stays open after the free SQL window
    QVERIFY(!help->RichEdit1->toPlainText().isEmpty());
    QCOMPARE(f.messages.count(), 0);
}

VELMORA_TEST_MAIN(TestSerbestSql)
#include "tst_serbestsql.moc"
