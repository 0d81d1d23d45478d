/*
 * Checks ResultSet, which runs one SQL text on a Database and ends as Rows, Executed, Stopped or
 * Closed, or throws EngineError when the text is refused. Each test builds a fresh DataFixture,
 * seeds students or numbered rows, runs text through a ResultSet and reads back its counts, cells
 * and outcome. Rows are counted on the run, then read in blocks; restartCount tells how often the
 * statement was stepped again from its first row. busyStatements checks on the raw sqlite handle
 * that no statement is left holding a read. The stop tests interrupt a run from a second thread,
 * or stop between read slices.
 */
#include "support/testsupport.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/resultset.h"
#include "dataset/statement.h"

#include <QElapsedTimer>
#include <sqlite3.h>
#include <thread>

namespace {

// Statements of the connection that stand between two steps, holding a read.
int busyStatements(Database &db)
{
    int busy = 0;
    // sqlite3_next_stmt walks every prepared statement on the handle, including ones the program
    // keeps for itself. sqlite3_stmt_busy is true only for one that has been stepped and is
    // neither finished nor reset, so a result of 0 means no read is held open on the connection.
    for (sqlite3_stmt *s = sqlite3_next_stmt(db.sqliteHandle(), nullptr); s;
         s = sqlite3_next_stmt(db.sqliteHandle(), s))
        busy += sqlite3_stmt_busy(s) ? 1 : 0;
    return busy;
}

// The recursive CTE yields 1, 2, ... count, and one row is inserted per number: count 3 gives
// school numbers 1 to 3, named 'Öğrenci 1' to 'Öğrenci 3', all in class '9-A'.
void insertNumbered(Database &db, int count)
{
    Statement st(db.sqliteHandle(),
                 QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < ?1) INSERT INTO Veriler (OB_OKUL_NO, OB_ADI_SOYADI, "
                                "OB_SINIFI) SELECT i, 'Öğrenci ' || i, '9-A' FROM n"));
    // ?1 only stops the recursion; the anchor row 1 is produced regardless, so a count below 1
    // still inserts one row.
    st.bind(1, count);
    st.execute();
    // The insert goes straight through the sqlite handle, so the database's change notice is
    // raised by hand.
    db.notifyChanged();
}

} // namespace

class TestResultSet : public QObject {
    Q_OBJECT
private slots:
    void selectCountsEveryRow_data();
    void selectCountsEveryRow();
    void rowsAreReadInBlocksAndAgainAfterGoingBack();
    void changesAreExecutedAndCounted_data();
    void changesAreExecutedAndCounted();
    void cursorsSeeTheChangeWithoutStaleRows();
    void refusedTextChangesNothing_data();
    void refusedTextChangesNothing();
    void writingStatementWithRowsRunsOnce();
    void endlessRowsShowAtOnceAndReadOn();
    void runningStatementStops_data();
    void runningStatementStops();
};

void TestResultSet::selectCountsEveryRow_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // 130 is the column count of Veriler as the fixture creates it; "SELECT *" must report all of
    // them.
    QTest::newRow("every column") << "SELECT * FROM Veriler" << 3 << 130;
    // CRLF and LF line breaks, a lower-case table name and one trailing semicolon must still count
    // as a single statement; the two students of 9-A give 2 rows.
    QTest::newRow("several lines, lower-case table")
        << "SELECT OB_OKUL_NO,\r\n       OB_ADI_SOYADI\r\nFROM veriler\nWHERE OB_SINIFI = '9-A'\n;"
        << 2 << 2;
    // A select that matches nothing is still Rows, and its columns come from the statement rather
    // than from any row.
    QTest::newRow("no match") << "SELECT * FROM Veriler WHERE OB_OKUL_NO > 100" << 0 << 130;
    // The three seeded students sit in two classes, so the grouping gives 2 rows of 2 columns.
    QTest::newRow("aggregate") << "SELECT OB_SINIFI, COUNT(*) FROM Veriler GROUP BY OB_SINIFI" << 2
                               << 2;
}

void TestResultSet::selectCountsEveryRow()
{
    QFETCH(QString, sql);
    QFETCH(int, rows);
    QFETCH(int, columns);
    DataFixture f;
    insertStudent(f.db(), 1, "Ayşe Yılmaz", "9-A");
    insertStudent(f.db(), 2, "Mehmet Öz", "9-A");
    insertStudent(f.db(), 3, "Zeynep Kaya", "9-B");
    ResultSet set(f.db());
    QCOMPARE(set.run(sql), ResultSet::Outcome::Rows);
    QCOMPARE(set.rowCount(), rows);
    QCOMPARE(set.columnCount(), columns);
    if (rows > 0)
        QVERIFY(!set.value(0, 0).isNull());
    // Row index rowCount is one past the end and must read as null rather than fail; for "no
    // match" that is row 0.
    QVERIFY(set.value(rows, 0).isNull());
    // The counting pass must have ended its read once run returns.
    QCOMPARE(busyStatements(f.db()), 0);
}

void TestResultSet::rowsAreReadInBlocksAndAgainAfterGoingBack()
{
    DataFixture f;
    const int total = 1000;
    insertNumbered(f.db(), total);
    ResultSet set(f.db());
    // Only two blocks are kept, so after the forward walk the read back at row 300 falls outside
    // them and forces another pass.
    set.setCacheLimit(2);
    set.run("SELECT OB_OKUL_NO, OB_ADI_SOYADI FROM Veriler ORDER BY OB_OKUL_NO");
    // The count is known as soon as run returns, before any row has been asked for.
    QCOMPARE(set.rowCount(), total);
    // The first screen comes from the counting pass.
    QCOMPARE(set.value(5, 1).toString(), QString("Öğrenci 6"));
    QCOMPARE(set.restartCount(), 0);

    // Forward: one more pass, the statement stepped on from block to block
    // and holding its read only until the last row.
    for (int row = 0; row < total; ++row) {
        // Reading past the first screen starts one further pass, which is then stepped on block by
        // block rather than restarted for each block.
        QCOMPARE(set.value(row, 0).toInt(), row + 1);
        // At row 600 of 1000 that pass is half done, so its statement is still busy.
        if (row == 600)
            QCOMPARE(busyStatements(f.db()), 1);
    }
    // The whole forward walk cost exactly one extra pass.
    QCOMPARE(set.restartCount(), 1);
    QCOMPARE(busyStatements(f.db()), 0);

    // Back past the kept blocks: stepped again from the first row.
    QCOMPARE(set.value(300, 1).toString(), QString("Öğrenci 301"));
    // Going back is the second restart.
    QCOMPARE(set.restartCount(), 2);
    // release ends the read; the value read at 999 afterwards shows the set can still step again
    // on demand.
    set.release();
    QCOMPARE(busyStatements(f.db()), 0);
    QCOMPARE(set.value(999, 0).toInt(), 1000);
    set.close();
    QCOMPARE(busyStatements(f.db()), 0);
}

void TestResultSet::changesAreExecutedAndCounted_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("changed");
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("checkValue");
    QTest::newRow("update") << "UPDATE Veriler SET ONAY = 1 WHERE OB_SINIFI = '9-A'" << 2
                            << "SELECT COUNT(*) FROM Veriler WHERE ONAY = 1" << 2;
    QTest::newRow("update over lines")
        << "UPDATE Veriler\r\nSET OB_SINIFI = '10-A'\r\n"
        << 3 << "SELECT COUNT(*) FROM Veriler WHERE OB_SINIFI='10-A'" << 3;
    QTest::newRow("delete all") << "DELETE FROM Veriler" << 3 << "SELECT COUNT(*) FROM Veriler"
                                << 0;
    QTest::newRow("insert") << "INSERT INTO Siniflar (SINIF_ADI) VALUES ('11-C')" << 1
                            << "SELECT COUNT(*) FROM Siniflar" << 1;
    // CREATE TABLE AS reports 0 changed rows, yet the copy holds all 3 students.
    QTest::newRow("create") << "CREATE TABLE yedek AS SELECT * FROM Veriler" << 0
                            << "SELECT COUNT(*) FROM yedek" << 3;
}

void TestResultSet::changesAreExecutedAndCounted()
{
    QFETCH(QString, sql);
    QFETCH(int, changed);
    QFETCH(QString, check);
    QFETCH(int, checkValue);
    DataFixture f;
    insertStudent(f.db(), 1, "Ayşe Yılmaz", "9-A");
    insertStudent(f.db(), 2, "Mehmet Öz", "9-A");
    insertStudent(f.db(), 3, "Zeynep Kaya", "9-B");
    ResultSet set(f.db());
    int notified = 0;
    // Counts Database::changed; an executed change must raise it exactly once.
    QObject::connect(&f.db(), &Database::changed, [&] { ++notified; });
    // The generation read before the run must have moved afterwards.
    const quint64 generation = f.db().generation();
    QCOMPARE(set.run(sql), ResultSet::Outcome::Executed);
    QCOMPARE(set.changedCount(), changed);
    // An executed change leaves no rows in the set.
    QCOMPARE(set.rowCount(), 0);
    QCOMPARE(sqlCount(f.db(), check), checkValue);
    QVERIFY(f.db().generation() != generation);
    QCOMPARE(notified, 1);
}

void TestResultSet::cursorsSeeTheChangeWithoutStaleRows()
{
    DataFixture f;
    insertStudent(f.db(), 1, "Ayşe Yılmaz", "9-A");
    insertStudent(f.db(), 2, "Mehmet Öz", "9-A");
    insertStudent(f.db(), 3, "Zeynep Kaya", "9-B");
    Dataset *students = f.data().TKayitlar;
    // The cursor stands on student 2 before the change, so the next check reads the changed record
    // in place, with no new locate.
    QVERIFY(students->locate("OB_OKUL_NO", 2));
    QCOMPARE(students->asString("OB_ADI_SOYADI"), QString("Mehmet Öz"));

    ResultSet set(f.db());
    set.run("UPDATE Veriler SET OB_ADI_SOYADI = 'Mehmet Öztürk' WHERE OB_OKUL_NO = 2");
    QCOMPARE(students->asString("OB_ADI_SOYADI"), QString("Mehmet Öztürk"));

    // The current record goes; the cursor stands on what is left.
    set.run("DELETE FROM Veriler WHERE OB_OKUL_NO = 2");
    // Deleting the current record must drop it from the cursor's count and leave the cursor on a
    // remaining record.
    QCOMPARE(students->recordCount(), 2);
    QStringList names;
    for (students->first(); !students->eof(); students->next())
        names << students->asString("OB_ADI_SOYADI");
    QCOMPARE(names, QStringList({"Ayşe Yılmaz", "Zeynep Kaya"}));
    // TSorgulama, a second dataset on the same table, must see the delete too.
    QCOMPARE(f.data().TSorgulama->recordCount(), 2);
}

void TestResultSet::refusedTextChangesNothing_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // Each row pairs a text the engine refuses with a fragment its message must contain; "key
    // violation" inserts number 1, which the test seeds.
    QTest::newRow("two statements") << "UPDATE Veriler SET ONAY = 1; DELETE FROM Veriler"
                                    << "birden çok ifade";
    QTest::newRow("select then delete") << "SELECT * FROM Veriler;\nDELETE FROM Veriler"
                                        << "birden çok ifade";
    QTest::newRow("empty") << "  \r\n  "
                           << "boş";
    QTest::newRow("only a comment") << "-- yalnızca not"
                                    << "boş";
    QTest::newRow("syntax") << "SELEC * FROM Veriler"
                            << "sözdizimi";
    QTest::newRow("unknown table") << "SELECT * FROM Ogrenciler"
                                   << "'Ogrenciler' adlı bir tablo";
    QTest::newRow("unknown field") << "UPDATE Veriler SET YAS = 1"
                                   << "'YAS' adlı bir alan";
    QTest::newRow("parameter") << "DELETE FROM Veriler WHERE OB_OKUL_NO = :NO"
                               << "parametre";
    QTest::newRow("transaction") << "BEGIN"
                                 << "BEGIN, COMMIT";
    QTest::newRow("key violation") << "INSERT INTO Veriler (OB_OKUL_NO) VALUES (1)"
                                   << "Anahtar ihlali";
}

void TestResultSet::refusedTextChangesNothing()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    DataFixture f;
    insertStudent(f.db(), 1, "Ayşe Yılmaz", "9-A");
    insertStudent(f.db(), 2, "Mehmet Öz", "9-A");
    ResultSet set(f.db());
    // A result is open before the refused run, so the checks below show a refusal also closes what
    // was there.
    set.run("SELECT * FROM Veriler");
    // run must throw; reaching QFAIL means it accepted the text.
    try {
        set.run(sql);
        QFAIL("the text was run");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(set.outcome(), ResultSet::Outcome::Closed);
    QCOMPARE(set.rowCount(), 0);
    // No ONAY set to 1 shows the first statement of a two-statement text did not run either.
    QCOMPARE(sqlCount(f.db(), "SELECT COUNT(*) FROM Veriler WHERE ONAY = 1"), 0);
    QCOMPARE(sqlCount(f.db(), "SELECT COUNT(*) FROM Veriler"), 2);
    // Autocommit still on means no transaction was left open, for example by the BEGIN row.
    QVERIFY(sqlite3_get_autocommit(f.db().sqliteHandle()));
}

void TestResultSet::writingStatementWithRowsRunsOnce()
{
    DataFixture f;
    insertNumbered(f.db(), 300);
    ResultSet set(f.db());
    set.setCacheLimit(2);
    // An INSERT with RETURNING yields rows, so its outcome is Rows while the insert still happens.
    QCOMPARE(set.run("INSERT INTO Siniflar (SINIF_ADI) SELECT 'S' || CAST(OB_OKUL_NO AS INTEGER) "
                     "FROM Veriler RETURNING SINIF_ADI"),
             ResultSet::Outcome::Rows);
    QCOMPARE(set.rowCount(), 300);
    // The read order jumps back past the two kept blocks, which for a plain select would restart
    // the statement.
    for (int row : {299, 0, 150, 299})
        QVERIFY(set.value(row, 0).toString().startsWith('S'));
    // No restart: the writing statement is stepped only once, so its 300 rows are inserted once
    // and not again on a re-read.
    QCOMPARE(set.restartCount(), 0);
    QCOMPARE(sqlCount(f.db(), "SELECT COUNT(*) FROM Siniflar"), 300);
    // The program's own dataset on Siniflar sees the 300 new rows.
    QCOMPARE(f.data().TSiniflar->recordCount(), 300);
}

namespace {
// A recursive CTE with no stop condition; any statement on it counts 1, 2, 3, ... without end.
const QString endless =
    QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ");
}

void TestResultSet::endlessRowsShowAtOnceAndReadOn()
{
    DataFixture f;
    ResultSet set(f.db());
    set.setCacheLimit(2);
    QElapsedTimer clock;
    clock.start();
    // With the extra argument, run returns before the rows end; the 2 second bound checks that it
    // returned early on an endless source.
    QCOMPARE(set.run(endless + "SELECT x, 'satır ' || x FROM c", 50), ResultSet::Outcome::Rows);
    QVERIFY(clock.elapsed() < 2000);
    QVERIFY(!set.isComplete());
    const int first = set.rowCount();
    QVERIFY(first > 0);
    QCOMPARE(set.value(0, 1).toString(), QString("satır 1"));

    // The count follows what has been read.
    QVERIFY(set.readOn(20));
    // readOn reads a further slice and must raise the count while the result stays incomplete.
    QVERIFY(set.rowCount() > first);
    QVERIFY(!set.isComplete());

    // Stopped between two slices: the rows read stay readable, nothing more
    // comes and nothing holds the database.
    set.requestStop();
    // After requestStop, wasStopped holds and readOn gives false, reading nothing more.
    QVERIFY(set.wasStopped());
    QVERIFY(!set.readOn(20));
    const int read = set.rowCount();
    // x counts from 1, so the last row read has value equal to the count read, and the next index
    // is an empty QVariant.
    QCOMPARE(set.value(read - 1, 0).toInt(), read);
    QCOMPARE(set.value(read, 0), QVariant());
    set.release();
    // Once released, the stopped set holds no read.
    QCOMPARE(busyStatements(f.db()), 0);
}

void TestResultSet::runningStatementStops_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("outcome");
    // max() over an endless source never yields a row, so stopping it leaves Rows with none; the
    // three writing rows expect Stopped.
    QTest::newRow("no row ever") << endless + "SELECT max(x) FROM c"
                                 << int(ResultSet::Outcome::Rows);
    QTest::newRow("change") << endless + "UPDATE Veriler SET OB_ADI_SOYADI = (SELECT max(x) FROM c)"
                            << int(ResultSet::Outcome::Stopped);
    QTest::newRow("insert giving rows")
        << endless + "INSERT INTO Siniflar (SINIF_ADI) SELECT x FROM c RETURNING SINIF_ADI"
        << int(ResultSet::Outcome::Stopped);
    QTest::newRow("new table") << "CREATE TABLE sayilar AS " + endless + "SELECT x FROM c"
                               << int(ResultSet::Outcome::Stopped);
}

// A stop asked for from another thread while the statement runs ends it, and
// a statement that changes data changes nothing.
void TestResultSet::runningStatementStops()
{
    QFETCH(QString, sql);
    QFETCH(int, outcome);
    DataFixture f;
    insertStudent(f.db(), 1, "Ayşe Yılmaz", "9-A");
    ResultSet set(f.db());
    bool sawRunning = false;
    // The stopper waits until run is inside its statement, lets it run 30 ms longer, then
    // interrupts it from this second thread.
    std::thread stopper([&] {
        QElapsedTimer clock;
        clock.start();
        // yield, not sleep, so the running state is caught at once; the 10 s cap ends the wait if
        // run never starts, and sawRunning then fails the test instead of hanging it.
        while (!set.isRunning() && clock.elapsed() < 10000)
            std::this_thread::yield();
        sawRunning = set.isRunning();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        set.interrupt();
    });
    // run blocks this thread until the interrupt ends the statement.
    const int got = int(set.run(sql));
    // Joined before the checks, so sawRunning is fully written before it is read.
    stopper.join();
    QVERIFY(sawRunning);
    QCOMPARE(got, outcome);
    QVERIFY(!set.isRunning());
    if (outcome == int(ResultSet::Outcome::Rows)) {
        QVERIFY(set.wasStopped());
        QCOMPARE(set.rowCount(), 0);
    }
    // The name, the empty Siniflar and the missing table sayilar show that no stopped change left
    // anything behind.
    QCOMPARE(sqlValue(f.db(), "SELECT OB_ADI_SOYADI FROM Veriler").toString(),
             QString("Ayşe Yılmaz"));
    QCOMPARE(sqlCount(f.db(), "SELECT COUNT(*) FROM Siniflar"), 0);
    QVERIFY(!f.db().tableExists("sayilar"));
    // No transaction and no busy statement outlast the interrupt.
    QVERIFY(sqlite3_get_autocommit(f.db().sqliteHandle()));
    QCOMPARE(busyStatements(f.db()), 0);

    // The connection works on as before.
    QCOMPARE(set.run("INSERT INTO Siniflar (SINIF_ADI) VALUES ('9-A')"),
             ResultSet::Outcome::Executed);
    QCOMPARE(set.run("SELECT * FROM Siniflar"), ResultSet::Outcome::Rows);
    QCOMPARE(set.rowCount(), 1);
}

VELMORA_TEST_MAIN(TestResultSet)
#include "tst_resultset.moc"
