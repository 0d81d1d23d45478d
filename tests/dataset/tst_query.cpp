/*
 * Checks Query, which runs one SQL statement against the fixture's database, with named parameters
 * bound as text. setSql takes a string or a list of lines and setParam fills the :NAME
 * placeholders. open reads rows into the query, while execSQL runs a change and returns the number
 * of records changed. A refused statement must raise an error, leave the query closed and leave
 * the database generation and rows untouched. The TKayitlar dataset reads changes made through
 * Query without a refresh.
 */
#include "support/testsupport.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/query.h"
#include "enginecases.h"

namespace {

// Five students: three have a teacher name that holds an apostrophe, and two have ONAY set to 1.
// The refusal cases rely on those two ONAY rows and the five records.
void seed(Database &db)
{
    SeedBatch batch(db);
    const QString ali = QStringLiteral("Ali O'Neil");
    const QString ayse = QStringLiteral("Ayşe Kaya");
    insertStudent(db, 1, "Can", "9-A", {{"OG1_SINIF_OGRETMENI", ali}});
    insertStudent(db, 2, "Ece", "9-A", {{"OG1_SINIF_OGRETMENI", ali}, {"ONAY", 1}});
    insertStudent(db, 3, "Efe", "9-B", {{"OG1_SINIF_OGRETMENI", ali}});
    insertStudent(db, 4, "Naz", "9-B", {{"OG1_SINIF_OGRETMENI", ayse}, {"ONAY", 1}});
    insertStudent(db, 5, "Ada", "9-B", {{"OG1_SINIF_OGRETMENI", ayse}});
}

} // namespace

class TestQuery : public QObject {
    Q_OBJECT
private slots:
    void parametersAreBoundAsText();
    void refusedStatements_data();
    void refusedStatements();
    void oneStatementWithItsEnding_data();
    void oneStatementWithItsEnding();
};

void TestQuery::parametersAreBoundAsText()
{
    DataFixture f;
    seed(f.db());
    Dataset *k = f.data().TKayitlar;
    QVERIFY(k->locate("OB_OKUL_NO", 3));
    QCOMPARE(k->asString("OG1_SINIF_OGRETMENI"), QString("Ali O'Neil"));

    // The two lines make one statement; parameter names match whatever their case and with or
    // without a leading colon, as ADS and :snf show.
    Query find(f.db());
    find.setSql(QStringList{"SELECT * FROM veriler",
                            " WHERE  (OG1_SINIF_OGRETMENI = :ADS ) AND (OB_SINIFI = :SNF )"});
    // Text bound as a parameter needs no quoting around its apostrophe, and it matches students 1
    // and 2 in 9-A.
    find.setParam("ADS", "Ali O'Neil");
    find.setParam(":snf", "9-A");
    find.open();
    QVERIFY(find.isOpen());
    QCOMPARE(find.recordCount(), 2);
    QCOMPARE(find.value(1, "OB_ADI_SOYADI").toString(), QString("Ece"));
    // Reading a field the result does not have raises an error.
    QVERIFY(!engineError([&] { find.value(0, "YOK"); }).isEmpty());
    find.close();
    // close empties the result, so recordCount drops to 0.
    QCOMPARE(find.recordCount(), 0);

    Query rename(f.db());
    rename.setSql(QStringList{"UPDATE Veriler Set", " OG1_SINIF_OGRETMENI = :Yeni",
                              "WHERE  OG1_SINIF_OGRETMENI= :Eski"});
    rename.setParam("Yeni", "Ali O'Neil Yılmaz");
    rename.setParam("Eski", "Ali O'Neil");
    // execSQL returns the number of rows changed, here the three students with the old name.
    QCOMPARE(rename.execSQL(), 3);
    QCOMPARE(rename.execSQL(), 0); // nothing left to rename
    // The open cursor reads the new text without a Refresh.
    QCOMPARE(k->asString("OG1_SINIF_OGRETMENI"), QString("Ali O'Neil Yılmaz"));

    Query clear(f.db());
    // False is stored as 0 in all five rows, and the dataset, which is still positioned on student
    // 3, reads false.
    clear.setSql(QStringList{"UPDATE Veriler Set", "ONAY = False"});
    QCOMPARE(clear.execSQL(), 5);
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler WHERE ONAY=0"), 5);
    QCOMPARE(k->asBoolean("ONAY"), false);
}

void TestQuery::refusedStatements_data()
{
    // Columns: the statement text, whether to call open or execSQL, and a fragment the error must
    // contain.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("open"); // Open, otherwise ExecSQL
    QTest::addColumn<QString>("hint");

    // A second statement is refused even when the first is valid or the second is broken, so no
    // part of the text runs.
    QTest::newRow("two statements")
        << "UPDATE Veriler SET ONAY=1;\r\nDELETE FROM Veriler" << false << "birden çok ifade";
    QTest::newRow("two selects") << "SELECT 1; SELECT 2" << true << "birden çok ifade";
    QTest::newRow("second one broken")
        << "DELETE FROM Veriler; SELEC" << false << "birden çok ifade";
    QTest::newRow("syntax") << "SELEC * FROM Veriler" << true << "sözdizimi";
    QTest::newRow("unknown table")
        << "SELECT * FROM Ogrenciler" << true << "'Ogrenciler' adlı bir tablo yok";
    QTest::newRow("unknown field")
        << "UPDATE Veriler SET YOK_ALAN = 1" << false << "'YOK_ALAN' adlı bir alan yok";
    QTest::newRow("unclosed quote")
        << "SELECT * FROM Veriler WHERE OB_SINIFI = '9-A" << true << "tırnak";
    QTest::newRow("empty") << "  \r\n " << false << "boş";
    QTest::newRow("missing parameter") << "SELECT * FROM Veriler WHERE OB_SINIFI = :SNF" << true
                                       << "':SNF' parametresine değer verilmedi";
    // Student 1 already exists, so inserting number 1 again is refused as a key violation.
    QTest::newRow("duplicate key")
        << "INSERT INTO Veriler (OB_OKUL_NO) VALUES (1)" << false << "Anahtar ihlali";
    // open refuses a statement that gives no rows, and the checks below show it deleted nothing.
    QTest::newRow("open gives no rows") << "DELETE FROM Veriler" << true << "kayıt döndürmüyor";
}

void TestQuery::refusedStatements()
{
    QFETCH(QString, sql);
    QFETCH(bool, open);
    QFETCH(QString, hint);
    DataFixture f;
    seed(f.db());
    // generation is compared after the refusal; together with the ONAY count and the five records,
    // it must show that nothing changed.
    const quint64 generation = f.db().generation();
    Query q(f.db());
    q.setSql(sql);
    // void() gives both branches of the conditional the same type, because execSQL returns a count
    // while open is called as a plain statement.
    const QString message = engineError([&] { open ? q.open() : void(q.execSQL()); });
    QVERIFY2(message.contains(hint), qPrintable(message));
    QVERIFY(!q.isOpen());
    // Nothing ran.
    QCOMPARE(f.db().generation(), generation);
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler WHERE ONAY=1"), 2);
    QCOMPARE(f.data().TKayitlar->recordCount(), 5);
}

void TestQuery::oneStatementWithItsEnding_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("result"); // rows given or records changed

    // A trailing semicolon, line breaks and a comment after it all stay within one statement and
    // are accepted.
    QTest::newRow("semicolon") << "SELECT * FROM Veriler;" << true << 5;
    QTest::newRow("line breaks") << "SELECT *\r\nFROM Veriler\r\n;\r\n" << true << 5;
    QTest::newRow("comment after") << "SELECT * FROM Veriler; -- hepsi" << true << 5;
    QTest::newRow("block comment")
        << "DELETE FROM Veriler WHERE ONAY=1; /* seçilenler */" << false << 2;
    // Run through execSQL, a SELECT changes nothing and returns 0.
    QTest::newRow("select run as change") << "SELECT * FROM Veriler" << false << 0;
}

void TestQuery::oneStatementWithItsEnding()
{
    QFETCH(QString, sql);
    QFETCH(bool, open);
    QFETCH(int, result);
    DataFixture f;
    seed(f.db());
    Query q(f.db());
    q.setSql(sql);
    if (open) {
        q.open();
        QCOMPARE(q.recordCount(), result);
    } else {
        QCOMPARE(q.execSQL(), result);
    }
    // After a change the dataset holds 5 minus the count changed, for example 3 after the
    // block-comment delete of the two ONAY rows; open changes nothing, so 5 remain.
    QCOMPARE(f.data().TKayitlar->recordCount(), open ? 5 : 5 - result);
}

VELMORA_TEST_MAIN(TestQuery)
#include "tst_query.moc"
