/*
 * Checks that two dataset cursors over the same student table, and SQL run around them, keep each
 * other's views correct. seed writes seven students in two classes. Most tests then take TKayitlar
 * and TSorgulama from a DataFixture and change rows through one cursor, through behindTheBack on
 * the program's own connection, or through a SecondConnection opened on the same file. They then
 * compare what the other cursor reads, its record count, eof and state. Each test builds its own
 * fixture, so nothing carries over from one test to the next.
 */
#include "support/testsupport.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/turkish.h"
#include "enginecases.h"

#include <sqlite3.h>

using Numbers = QList<int>;

namespace {

// Class 9-A holds 1 to 5, class 9-B holds 6 and 7.
void seed(Database &db)
{
    // The batch object lives until the function returns, so its scope spans all seven
    // insertStudent calls.
    SeedBatch batch(db);
    for (int no = 1; no <= 7; ++no)
        insertStudent(db, no, QStringLiteral("Öğrenci %1").arg(no),
                      no <= 5 ? QStringLiteral("9-A") : QStringLiteral("9-B"));
}

// A connection of its own on the same file, as another program would open it.
class SecondConnection {
public:
    explicit SecondConnection(const QString &path)
    {
        // Opens read-write without SQLITE_OPEN_CREATE, so the file must already exist; the test
        // passes the path of the fixture's database.
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // Waits up to 3000 ms for a lock held by the program's connection instead of failing at
        // once with SQLITE_BUSY.
        sqlite3_busy_timeout(m_db, 3000);
        // The text columns are in Turkish order: a program writing to them
        // needs the collation as well.
        turkish::registerWith(m_db);
    }
    ~SecondConnection() { sqlite3_close(m_db); }
    // Returns the first column of the first row as text; a statement that fails to prepare or
    // yields no row gives an empty QString.
    QString text(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
        QString out;
        if (st && sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }
    // True only when sqlite3_exec returns SQLITE_OK, which is 0; several statements separated by
    // semicolons run in one call.
    bool exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == 0; }

private:
    sqlite3 *m_db = nullptr;
};

// SQL run straight on the program's connection, telling no cursor.
void behindTheBack(Database &db, const QString &sql)
{
    QCOMPARE(sqlite3_exec(db.sqliteHandle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr),
             SQLITE_OK);
}

} // namespace

class TestTwoCursors : public QObject {
    Q_OBJECT
private slots:
    void postedRecordIsSeenByTheOtherCursor();
    void filteredWalkChangingEachRecord_data();
    void filteredWalkChangingEachRecord();
    void rowsDeletedBehindTheCursor_data();
    void rowsDeletedBehindTheCursor();
    void editedRecordDeletedMeanwhile();
    void editKeepsTheRecordAsItFoundIt();
    void rolledBackChangesAreUndoneInTheView();
    void anotherConnection();
};

void TestTwoCursors::postedRecordIsSeenByTheOtherCursor()
{
    DataFixture f;
    seed(f.db());
    Dataset *k = f.data().TKayitlar;
    Dataset *s = f.data().TSorgulama;
    s->setIndexFieldNames("OB_SINIFI;OB_OKUL_NO");
    s->setFilter("[OB_SINIFI]='9-A'");
    s->setFiltered(true);
    // Students 1 to 5 are in 9-A, so the filtered view holds 5.
    QCOMPARE(s->recordCount(), 5);

    // A row appended through TKayitlar that passes TSorgulama's filter must appear there at its
    // sorted place: number 500 in 9-A comes after 5.
    k->append();
    k->setValue("OB_OKUL_NO", 500);
    k->setValue("OB_ADI_SOYADI", "Yeni Öğrenci");
    k->setValue("OB_SINIFI", "9-A");
    k->post();
    QVERIFY(s->locate("OB_OKUL_NO", 500));
    QCOMPARE(s->asString("OB_ADI_SOYADI"), QString("Yeni Öğrenci"));
    QCOMPARE(walkNumbers(*s), (Numbers{1, 2, 3, 4, 5, 500}));

    // And the other way round, for a field that decides neither filter nor order.
    QVERIFY(s->locate("OB_OKUL_NO", 3));
    // ONAY is neither the filter field nor an index field, so this post changes no record's place
    // in either view.
    s->edit();
    s->setValue("ONAY", true);
    s->post();
    QVERIFY(k->locate("OB_OKUL_NO", 3));
    QCOMPARE(k->value("ONAY"), QVariant(true));
    k->edit();
    k->setValue("ONAY", false);
    k->post();
    // s reads false with no refresh, so a post on one cursor updates the row the other cursor
    // stands on.
    QCOMPARE(s->asBoolean("ONAY"), false);
}

void TestTwoCursors::filteredWalkChangingEachRecord_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("order");
    for (const char *order : {"OB_SINIFI;OB_OKUL_NO", "OB_ADI_SOYADI", ""}) {
        QTest::addRow("move to next class, %s", order) << "move" << QString(order);
        QTest::addRow("delete, %s", order) << "delete" << QString(order);
        QTest::addRow("mark and Next, %s", order) << "mark" << QString(order);
    }
}

// The year-end loops: a record that leaves the filter drops out and the
// following one becomes current, so those loops call no Next.
void TestTwoCursors::filteredWalkChangingEachRecord()
{
    QFETCH(QString, how);
    QFETCH(QString, order);
    DataFixture f;
    seed(f.db());
    Dataset *s = f.data().TSorgulama;
    s->setIndexFieldNames(order);
    s->setFilter("[OB_SINIFI]='9-A'");
    s->setFiltered(true);

    // The cap of 20 makes a cursor that never reaches eof end the loop with a failed comparison
    // instead of hanging.
    Numbers visited;
    s->first();
    while (!s->eof() && visited.size() < 20) {
        visited << int(s->asInteger("OB_OKUL_NO"));
        // "move" and "delete" take the record out of the 9-A view, so the next record becomes
        // current without next(); "mark" keeps it in view and has to step on.
        if (how == "move") {
            s->edit();
            s->setValue("OB_SINIFI", "10-A");
            s->post();
        } else if (how == "delete") {
            s->deleteRecord();
        } else {
            s->edit();
            s->setValue("ONAY", true);
            s->post();
            s->next();
        }
    }
    // In every mode and every order, each of 1 to 5 is visited exactly once.
    QCOMPARE(visited, (Numbers{1, 2, 3, 4, 5}));
    Database &db = f.db();
    QCOMPARE(sqlCount(db, "SELECT count(*) FROM Veriler WHERE OB_SINIFI='9-B'"), 2);
    if (how == "move")
        QCOMPARE(sqlCount(db, "SELECT count(*) FROM Veriler WHERE OB_SINIFI='10-A'"), 5);
    if (how == "delete")
        QCOMPARE(sqlCount(db, "SELECT count(*) FROM Veriler"), 2);
    if (how == "mark")
        QCOMPARE(sqlCount(db, "SELECT count(*) FROM Veriler WHERE ONAY=1"), 5);
    // Only marked records stay in the filtered view. TKayitlar keeps 7 rows unless five were
    // deleted, which leaves the two 9-B students.
    QCOMPARE(s->recordCount(), how == "mark" ? 5 : 0);
    QCOMPARE(f.data().TKayitlar->recordCount(), how == "delete" ? 2 : 7);
}

void TestTwoCursors::rowsDeletedBehindTheCursor_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<int>("readsAs"); // 0: empty view
    QTest::addColumn<bool>("eof");
    // For example, in "current and following" the cursor stands on 3; deleting 3 and 4 makes it
    // read 5. Deleting the last row, 7, makes it read 6 with eof set.
    QTest::newRow("current row") << 3 << "3" << 4 << false;
    QTest::newRow("current and following") << 3 << "3,4" << 5 << false;
    QTest::newRow("last row") << 7 << "7" << 6 << true;
    QTest::newRow("a row before") << 3 << "1" << 3 << false;
    QTest::newRow("every row") << 3 << "1,2,3,4,5,6,7" << 0 << true;
}

void TestTwoCursors::rowsDeletedBehindTheCursor()
{
    QFETCH(int, current);
    QFETCH(QString, deleted);
    QFETCH(int, readsAs);
    QFETCH(bool, eof);
    DataFixture f;
    seed(f.db());
    Dataset *s = f.data().TSorgulama;
    QVERIFY(s->locate("OB_OKUL_NO", current));
    QCOMPARE(s->asString("OB_ADI_SOYADI"), QString("Öğrenci %1").arg(current));
    behindTheBack(f.db(), QString("DELETE FROM Veriler WHERE OB_OKUL_NO IN (%1)").arg(deleted));

    QCOMPARE(s->asInteger("OB_OKUL_NO"), readsAs);
    QCOMPARE(s->eof(), eof);
    QCOMPARE(s->isNull("OB_ADI_SOYADI"), readsAs == 0);
    // The count follows the SQL deletion: "3,4" splits into 2 parts, so 7 - 2 = 5 records remain.
    QCOMPARE(s->recordCount(), 7 - int(deleted.split(',').size()));
    // Stepping forward and back must work on the changed view, even when it is empty.
    s->next();
    s->prior();
    if (readsAs == 0) {
        s->edit(); // on an empty view Edit starts an insert
        QCOMPARE(s->state(), Dataset::State::Insert);
        s->cancel();
    }
}

void TestTwoCursors::editedRecordDeletedMeanwhile()
{
    DataFixture f;
    seed(f.db());
    Dataset *k = f.data().TKayitlar;
    Dataset *s = f.data().TSorgulama;

    // A walk whose work deletes the current record by SQL still visits every record.
    Numbers visited;
    s->first();
    while (!s->eof() && visited.size() < 20) {
        const int no = int(s->asInteger("OB_OKUL_NO"));
        visited << no;
        // Numbers 1, 3, 5 and 7 are deleted while the cursor stands on them; the next() after each
        // must still reach the following number.
        if (no % 2)
            behindTheBack(f.db(), QString("DELETE FROM Veriler WHERE OB_OKUL_NO=%1").arg(no));
        s->next();
    }
    QCOMPARE(visited, (Numbers{1, 2, 3, 4, 5, 6, 7}));

    // A record deleted while it is being edited: the post fails clearly and
    // the edit can be dropped.
    QVERIFY(k->locate("OB_OKUL_NO", 4));
    k->edit();
    k->setValue("OB_EV_ADRESI", "Yeni");
    // The row is removed after edit() has read it, so the post finds no row to update.
    behindTheBack(f.db(), "DELETE FROM Veriler WHERE OB_OKUL_NO=4");
    QVERIFY(engineError([&] { k->post(); }).contains("silinmiş"));
    // The failed post leaves the dataset in Edit, so the typed changes remain until cancel.
    QCOMPARE(k->state(), Dataset::State::Edit);
    k->cancel();
    // The walk removed the odd numbers and this step removed 4, which leaves 2 and 6.
    QCOMPARE(walkNumbers(*k), (Numbers{2, 6}));
}

void TestTwoCursors::editKeepsTheRecordAsItFoundIt()
{
    // Fields changed by SQL after Edit read the record: the edit shows them
    // as Edit found them, and Post writes only the fields it changed.
    DataFixture f;
    seed(f.db());
    Dataset *k = f.data().TKayitlar;
    QVERIFY(k->locate("OB_OKUL_NO", 3));
    k->edit();
    behindTheBack(f.db(), "UPDATE Veriler SET OB_ADI_SOYADI='Başka Ad', OB_EV_ADRESI='Başka "
                          "Mah.', OS_BOY=150 WHERE OB_OKUL_NO=3");
    // The edit buffer keeps the old name, and the address and height, which seed left empty, still
    // read as null.
    QCOMPARE(k->asString("OB_ADI_SOYADI"), QString("Öğrenci 3"));
    QCOMPARE(k->cellValue(k->currentViewRow(), k->fieldIndex("OB_EV_ADRESI")), QVariant());
    QCOMPARE(k->value("OS_BOY"), QVariant());
    k->setValue("VB_ADI_SOYADI", "Ali");
    QCOMPARE(k->asString("VB_ADI_SOYADI"), QString("Ali"));
    k->post();
    const QString record = "SELECT OB_ADI_SOYADI || '/' || OB_EV_ADRESI || '/' || OS_BOY || '/' "
                           "|| ifnull(VB_ADI_SOYADI, '') || '/' || ifnull(OB_ILI, '') FROM "
                           "Veriler WHERE OB_OKUL_NO=3";
    // Post wrote only VB_ADI_SOYADI. The name, address and height set by SQL survive, and OB_ILI
    // reads as empty through ifnull.
    QCOMPARE(sqlValue(f.db(), record).toString(), QString("Başka Ad/Başka Mah./150/Ali/"));

    // Posts of other fields, one after the other, each writes its own.
    for (const char *field : {"OB_ILI", "VB_ADI_SOYADI", "OB_ILI"}) {
        // Each new edit() reads the row afresh and so sees "Başka Ad". OB_ILI is posted twice, and
        // the last value of each field is what remains.
        k->edit();
        QCOMPARE(k->asString("OB_ADI_SOYADI"), QString("Başka Ad"));
        k->setValue(field, QString("Yeni %1").arg(field));
        k->post();
    }
    QCOMPARE(sqlValue(f.db(), record).toString(),
             QString("Başka Ad/Başka Mah./150/Yeni VB_ADI_SOYADI/Yeni OB_ILI"));
}

void TestTwoCursors::rolledBackChangesAreUndoneInTheView()
{
    DataFixture f;
    seed(f.db());
    Dataset *s = f.data().TSorgulama;
    s->setFilter("[OB_SINIFI]='9-A'");
    s->setFiltered(true);
    QCOMPARE(walkNumbers(*s), (Numbers{1, 2, 3, 4, 5}));

    // The transaction is opened on the program's own connection, so the delete and post below fall
    // inside it.
    f.db().execScript("BEGIN");
    s->first();
    // Deleting record 1 makes 2 current, and the edit moves 2 to 10-A, which leaves 3, 4 and 5.
    s->deleteRecord();
    s->edit();
    s->setValue("OB_SINIFI", "10-A");
    s->post();
    QCOMPARE(walkNumbers(*s), (Numbers{3, 4, 5}));
    f.db().execScript("ROLLBACK");
    // After ROLLBACK both changes vanish from the view without a refresh, and TKayitlar counts all
    // 7 rows again.
    QCOMPARE(walkNumbers(*s), (Numbers{1, 2, 3, 4, 5}));
    QCOMPARE(f.data().TKayitlar->recordCount(), 7);
}

void TestTwoCursors::anotherConnection()
{
    DataFixture f;
    seed(f.db());
    const QString path = f.db().filePath();
    // Both settings are read on the program's connection before a second connection reads the same
    // file.
    QCOMPARE(sqlValue(f.db(), "PRAGMA synchronous").toInt(), 2); // FULL
    QCOMPARE(sqlValue(f.db(), "PRAGMA journal_mode").toString(), QString("wal"));

    // Every post is committed when it returns: another connection reads it.
    SecondConnection other(path);
    Dataset *k = f.data().TKayitlar;
    k->append();
    k->setValue("OB_OKUL_NO", 42);
    k->setValue("OB_ADI_SOYADI", "Deniz Yıldız");
    k->post();
    QCOMPARE(other.text("SELECT OB_ADI_SOYADI FROM Veriler WHERE OB_OKUL_NO=42"),
             QString("Deniz Yıldız"));
    k->edit();
    k->setValue("OB_ADI_SOYADI", "Deniz Yıldırım");
    k->post();
    QCOMPARE(other.text("SELECT OB_ADI_SOYADI FROM Veriler WHERE OB_OKUL_NO=42"),
             QString("Deniz Yıldırım"));
    // A post to the other table, Okul_Blg, is likewise readable at once from the second
    // connection.
    f.data().TOkul_Blg->edit();
    f.data().TOkul_Blg->setValue("OKUL_ADI", "Cumhuriyet Lisesi");
    f.data().TOkul_Blg->post();
    QCOMPARE(other.text("SELECT OKUL_ADI FROM Okul_Blg"), QString("Cumhuriyet Lisesi"));

    // Rows removed and added by another program: nothing breaks, Refresh shows them.
    Dataset *s = f.data().TSorgulama;
    QVERIFY(s->locate("OB_OKUL_NO", 3));
    // One exec call runs both statements: three rows are removed, including 3, on which s stands,
    // and one is added.
    QVERIFY(other.exec("DELETE FROM Veriler WHERE OB_OKUL_NO IN (2,3,4);"
                       "INSERT INTO Veriler (OB_OKUL_NO, OB_ADI_SOYADI) VALUES (99, 'Dış')"));
    // The walk runs over rows that changed since the view was read; only that it gets through is
    // checked.
    walkNames(*s);
    s->refresh();
    // After refresh the view holds 1 and 5 to 7 from seed, 42 from the append and 99 from the
    // other connection.
    QCOMPARE(walkNumbers(*s), (Numbers{1, 5, 6, 7, 42, 99}));
}

VELMORA_TEST_MAIN(TestTwoCursors)
#include "tst_twocursors.moc"
