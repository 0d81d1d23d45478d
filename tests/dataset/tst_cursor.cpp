/*
 * Tests the Dataset cursor over the student table: index orders, Turkish text order, walking with
 * First/Next/Eof, the edit, insert, post and cancel states, deletion, Locate options, and reading
 * values across many rows, repeated texts, scattered row ids and statements pushed out of the
 * connection's cache. Each test builds a fresh DataFixture, fills it with seed() or a bulk loop
 * inside a SeedBatch, then drives a dataset of f.data(). Results are checked both on the cursor
 * and directly in the table through sqlValue and sqlCount, so a change held only in the cursor
 * does not pass. The data-driven slots pair a _data function that fills QTest columns with a body
 * that QFETCHes them.
 */
#include "support/testsupport.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/statement.h"
#include "dataset/turkish.h"
#include "enginecases.h"

using Numbers = QList<int>;
// Lets LocateOptions serve as a QTest column type in locate_data and be read back with QFETCH.
Q_DECLARE_METATYPE(Dataset::LocateOptions)

namespace {

// School numbers out of alphabetical and class order, so each order shows.
void seed(Database &db)
{
    // The batch commits when it goes out of scope at the end of seed(), so all fifteen rows are in
    // the table before any test opens a cursor.
    SeedBatch batch(db);
    const struct {
        int no;
        const char *name;
        const char *className;
    } rows[] = {
        {7, "Zeynep Ak", "9-B"},  {3, "Ümit Er", "9-A"},   {12, "Uğur Tan", "10-A"},
        {1, "Şule Ay", "9-A"},    {9, "Sinan Oy", "10-A"}, {4, "Ömer Us", "9-B"},
        {14, "Osman İz", "9-A"},  {2, "İlker Al", "10-B"}, {11, "Işıl Bal", "9-A"},
        {6, "Ilgaz Can", "10-B"}, {5, "Hakan Öz", "9-B"},  {13, "Çağrı Su", "10-A"},
        {8, "Can Kılıç", "10-B"}, {10, "ayşe Gül", "9-A"}, {15, "Burak Şen", "10-A"},
    };
    for (const auto &r : rows)
        insertStudent(db, r.no, QString::fromUtf8(r.name), QString::fromUtf8(r.className));
}

// The expected walk in primary key order, school number ascending; also the order moveTo positions
// follow when no index is set.
const Numbers byNumber{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Reads the stored address straight from the table, not through a cursor, so only posted changes
// show; a null address comes back as an empty QString.
QString addressOf(Database &db, int no)
{
    return sqlValue(db, QStringLiteral("SELECT OB_EV_ADRESI FROM Veriler WHERE OB_OKUL_NO=?1"),
                    {no})
        .toString();
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data fills the rows for the slot of
// the same name.
class TestCursor : public QObject {
    Q_OBJECT
private slots:
    void orders_data();
    void orders();
    void turkishOrder_data();
    void turkishOrder();
    void walkingAndEof();
    void newRecordsGetDefaults();
    void postCancelModified();
    void deleteRecord();
    void locate_data();
    void locate();
    void movingEndsEdit_data();
    void movingEndsEdit();
    void valuesOfManyRows();
    void textsAFieldRepeats();
    void locateOverScatteredRowIds();
    void statementsLetGoAreMadeAgain();
};

void TestCursor::orders_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<Numbers>("expected");
    // Worked example for "class, number": TKayitlar compares the class as text, so "10-A" < "10-B"
    // < "9-A" < "9-B" and walks 9, 12, 13, 15, then 2, 6, 8, then 1, 3, 10, 11, 14, then 4, 5, 7;
    // TSorgulama puts 9-A first.
    QTest::addColumn<Numbers>("expectedSearch"); // TSorgulama; empty: as TKayitlar
    QTest::newRow("primary") << "" << byNumber << Numbers{};
    // The search cursor (the year-end lists, the record browser) puts the
    // classes in the school's order, 9-B before 10-A.
    QTest::newRow("class, number")
        << "OB_SINIFI;OB_OKUL_NO" << Numbers{9, 12, 13, 15, 2, 6, 8, 1, 3, 10, 11, 14, 4, 5, 7}
        << Numbers{1, 3, 10, 11, 14, 4, 5, 7, 9, 12, 13, 15, 2, 6, 8};
    // a b c ç ... h ı i ... o ö ... s ş ... u ü ... z; letter case does not decide.
    QTest::newRow("name") << "OB_ADI_SOYADI"
                          << Numbers{10, 15, 8, 13, 5, 6, 11, 2, 14, 4, 9, 1, 12, 3, 7}
                          << Numbers{};
}

void TestCursor::orders()
{
    QFETCH(QString, order);
    QFETCH(Numbers, expected);
    QFETCH(Numbers, expectedSearch);
    DataFixture f;
    seed(f.db());
    // Both datasets are sorted and walked over the same seeded table; the search cursor falls back
    // to the TKayitlar numbers when its own column is empty.
    for (Dataset *ds : {f.data().TKayitlar, f.data().TSorgulama}) {
        const Numbers &numbers =
            ds == f.data().TSorgulama && !expectedSearch.isEmpty() ? expectedSearch : expected;
        ds->setIndexFieldNames(order);
        QCOMPARE(walkNumbers(*ds), numbers);
        // The count reported by the dataset must equal the number of records a full walk visits.
        QCOMPARE(ds->recordCount(), int(numbers.size()));
    }
    // OB_YOK is not a field of the table, so setting it must raise an EngineError.
    QVERIFY(!engineError([&] { f.data().TKayitlar->setIndexFieldNames("OB_YOK"); }).isEmpty());
    // The failed call leaves the previous index field names in place.
    QCOMPARE(f.data().TKayitlar->indexFieldNames(), order);
}

void TestCursor::turkishOrder_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("g ğ h") << "Dağ"
                           << "Dah";
    QTest::newRow("ı before i") << "Işık"
                                << "İçli";
    QTest::newRow("c ç d") << "Cem"
                           << "Çam";
    QTest::newRow("o ö p") << "Oz"
                           << "Öz";
    QTest::newRow("s ş t") << "Su"
                           << "Şu";
    QTest::newRow("u ü v") << "Uz"
                           << "Üz";
    QTest::newRow("letters before case") << "AYŞE"
                                         << "ayten";
    QTest::newRow("case breaks a tie") << "ayşe"
                                       << "AYŞE";
    QTest::newRow("shorter first") << "Ali"
                                   << "Ali Can";
    QTest::newRow("digits before letters") << "9-A"
                                           << "A";
    QTest::newRow("an accent breaks a tie") << "kar"
                                            << "kâr";
    QTest::newRow("an accented letter with its base") << "kâr"
                                                      << "kas";
    QTest::newRow("blank before letters") << "Ali Can"
                                          << "AliCan";
    QTest::newRow("nothing first") << ""
                                   << " ";
}

void TestCursor::turkishOrder()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    // Each pair is listed in ascending order, so compare must be negative one way, positive the
    // other and zero against itself.
    QVERIFY(turkish::compare(before, after) < 0);
    QVERIFY(turkish::compare(after, before) > 0);
    QCOMPARE(turkish::compare(before, before), 0);
    // Sort keys put texts in the same order, byte by byte.
    const auto key = [](const QString &text) {
        const QByteArray utf8 = text.toUtf8();
        // sortKey works on UTF-8 bytes and a length, so the QString is converted first and the
        // byte array kept alive while the key is built.
        return turkish::sortKey(utf8.constData(), int(utf8.size()));
    };
    // Keys compared as plain values must agree with compare, so sorting by key gives the same
    // order.
    QVERIFY(key(before) < key(after));
    QCOMPARE(key(before), key(before));
}

void TestCursor::walkingAndEof()
{
    DataFixture f;
    seed(f.db());
    Dataset *ds = f.data().TKayitlar;
    ds->setIndexFieldNames("OB_SINIFI;OB_OKUL_NO");
    // The trailing * makes the filter match by prefix: only 9-B, giving 4, 5, 7 in
    // class-then-number order.
    ds->setFilter("[OB_SINIFI] = '9-B*'");
    ds->setFiltered(true);
    QCOMPARE(ds->recordCount(), 3);
    ds->first();
    // First sets Bof at once, while Eof stays false as long as a record exists.
    QVERIFY(ds->bof() && !ds->eof());
    QCOMPARE(ds->asInteger("OB_OKUL_NO"), 4);
    ds->next();
    ds->next();
    QVERIFY(!ds->eof());
    QCOMPARE(ds->asInteger("OB_OKUL_NO"), 7);
    ds->next();
    QVERIFY(ds->eof());
    // Stepping past the end sets Eof but leaves the cursor on 7, so the next Prior lands on 5, not
    // on 7 again.
    QCOMPARE(ds->asInteger("OB_OKUL_NO"), 7); // the last record stays current
    ds->prior();
    QCOMPARE(ds->asInteger("OB_OKUL_NO"), 5);

    // An empty view is at Eof at once and reads as empty.
    ds->setFilter("[OB_SINIFI] = 'X*'");
    QCOMPARE(ds->recordCount(), 0);
    QVERIFY(ds->isEmpty());
    ds->first();
    QVERIFY(ds->eof() && ds->bof());
    // With no record current, fields read as null and display as empty text.
    QVERIFY(ds->isNull("OB_ADI_SOYADI"));
    QCOMPARE(ds->displayText("OB_OKUL_NO"), QString());
    // Moving on an empty view raises nothing and leaves it at Eof.
    ds->next();
    ds->prior();
    ds->last();
    QVERIFY(ds->eof());
    QCOMPARE(walkNumbers(*ds), Numbers{});
}

void TestCursor::newRecordsGetDefaults()
{
    DataFixture f;
    Tdatalar &d = f.data();

    // Edit on the empty school table starts its first record.
    d.TOkul_Blg->edit();
    // Edit on a table with no records starts an insert, not an edit.
    QCOMPARE(d.TOkul_Blg->state(), Dataset::State::Insert);
    d.TOkul_Blg->setValue("OKUL_ADI", "Atatürk Ortaokulu");
    d.TOkul_Blg->post();
    QCOMPARE(d.TOkul_Blg->state(), Dataset::State::Browse);
    QCOMPARE(sqlValue(f.db(), "SELECT OKUL_ADI FROM Okul_Blg").toString(),
             QString("Atatürk Ortaokulu"));
    QCOMPARE(d.TOkul_Blg->recordCount(), 1);

    // A new student has passed until marked otherwise; a new teacher is not saved yet.
    Dataset *k = d.TKayitlar;
    for (bool appending : {false, true}) {
        // Both ways of adding a record fill the same defaults.
        appending ? k->append() : k->insert();
        QCOMPARE(k->state(), Dataset::State::Insert);
        QCOMPARE(k->value("OB_GECDI_KALDI"), QVariant(false));
        QCOMPARE(k->displayText("OB_GECDI_KALDI"), QString("Geçti"));
        // Defaults alone do not count as a change.
        QVERIFY(!k->modified());
        QVERIFY(k->isNull("OB_ADI_SOYADI"));
        k->cancel();
    }
    k->append();
    k->setValue("OB_OKUL_NO", 500);
    // Posting with only the number set stores the default, so the count of 500 with
    // OB_GECDI_KALDI=0 is 1.
    k->post();
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler WHERE OB_OKUL_NO=500 AND OB_GECDI_KALDI=0"),
             1);

    d.TOgretmenler->insert();
    QCOMPARE(d.TOgretmenler->value("KAYIT_DURUMU"), QVariant(false));
    // The teacher default is a stored false, not null, and is written as 0.
    QVERIFY(!d.TOgretmenler->isNull("KAYIT_DURUMU"));
    d.TOgretmenler->setValue("OGRETMEN_ADI", "Ali Veli");
    d.TOgretmenler->post();
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM ogretmenler WHERE KAYIT_DURUMU=0"), 1);
}

void TestCursor::postCancelModified()
{
    DataFixture f;
    seed(f.db());
    Dataset *ds = f.data().TKayitlar;
    ds->first();

    // Post in browse state does nothing, twice over.
    const quint64 generation = f.db().generation();
    ds->post();
    ds->post();
    QCOMPARE(f.db().generation(), generation);

    ds->edit();
    QVERIFY(!ds->modified());
    ds->setValue("OB_EV_ADRESI", "Çarşı Mah. 5");
    QVERIFY(ds->modified());
    // Edit while already editing must not reload the record and lose the value just set.
    ds->edit(); // already editing: keeps the change
    QCOMPARE(ds->asString("OB_EV_ADRESI"), QString("Çarşı Mah. 5"));
    ds->cancel();
    QCOMPARE(ds->state(), Dataset::State::Browse);
    QVERIFY(!ds->modified());
    // Cancel brings back the stored null address, and the table never saw the change.
    QVERIFY(ds->isNull("OB_EV_ADRESI"));
    QCOMPARE(addressOf(f.db(), 1), QString());
    ds->cancel(); // browse: nothing

    ds->edit();
    ds->setValue("OB_EV_ADRESI", "Çarşı Mah. 5");
    ds->post();
    QVERIFY(!ds->modified());
    QCOMPARE(addressOf(f.db(), 1), QString("Çarşı Mah. 5"));
    ds->post();

    // A cancelled insert returns to the record the cursor stood on.
    ds->moveTo(3);
    ds->insert();
    ds->setValue("OB_OKUL_NO", 77);
    ds->cancel();
    QCOMPARE(ds->asInteger("OB_OKUL_NO"), 4);
    QVERIFY(!ds->eof());
    QCOMPARE(ds->recordCount(), 15);

    // A failing post keeps the record in edit, unchanged in the table.
    ds->insert();
    // Number 4 is already taken, so the post fails with the key violation message.
    ds->setValue("OB_OKUL_NO", 4);
    QVERIFY(engineError([&] { ds->post(); }).contains("Anahtar ihlali"));
    // After the failure the insert stays open, letting the user correct it; cancel then leaves the
    // table at 15 rows.
    QCOMPARE(ds->state(), Dataset::State::Insert);
    ds->cancel();
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler"), 15);
}

void TestCursor::deleteRecord()
{
    DataFixture f;
    seed(f.db());
    Dataset *ds = f.data().TKayitlar;
    // Without a trailing * the filter matches 9-B exactly.
    ds->setFilter("[OB_SINIFI]='9-B'");
    ds->setFiltered(true);
    QCOMPARE(walkNumbers(*ds), (Numbers{4, 5, 7}));

    // Position 1 of 4, 5, 7 is student 5; deleting it makes the following record, 7, current.
    ds->moveTo(1);
    ds->deleteRecord();
    QCOMPARE(ds->asInteger("OB_OKUL_NO"), 7); // the following record
    QVERIFY(!ds->eof());
    QCOMPARE(ds->recordCount(), 2);

    // Deleting 7, the last record, moves back to 4.
    ds->deleteRecord(); // the last one: the one before becomes current
    QCOMPARE(ds->asInteger("OB_OKUL_NO"), 4);
    QCOMPARE(ds->recordCount(), 1);

    ds->edit();
    ds->setValue("OB_EV_ADRESI", "x");
    ds->deleteRecord(); // deleting the record being edited drops the edit
    QCOMPARE(ds->state(), Dataset::State::Browse);
    QVERIFY(ds->eof() && ds->isEmpty());
    // Deleting again on the emptied view raises an EngineError with the "no record to delete"
    // message.
    const QString message = engineError([&] { ds->deleteRecord(); });
    QVERIFY2(message.contains("Silinecek kayıt yok"), qPrintable(message));

    // Deleting a record being inserted only drops the insertion.
    ds->setFiltered(false);
    ds->insert();
    ds->deleteRecord();
    QCOMPARE(ds->state(), Dataset::State::Browse);
    // Worked count: 15 seeded minus the three 9-B records is 12; the dropped insertion adds none.
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler"), 12);
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler WHERE OB_SINIFI='9-B'"), 0);
}

void TestCursor::locate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<Dataset::LocateOptions>("options");
    QTest::addColumn<int>("found"); // school number, 0 for none

    using O = Dataset::LocateOptions;
    // Options: none is exact and case-sensitive; ci folds case the Turkish way; partial matches
    // the start of the text.
    const O none;
    const O ci(Dataset::LoCaseInsensitive);
    const O partial(Dataset::LoPartialKey);
    const O both = ci | partial;
    QTest::newRow("exact") << "OB_ADI_SOYADI" << QVariant("Işıl Bal") << none << 11;
    QTest::newRow("case differs") << "OB_ADI_SOYADI" << QVariant("IŞIL BAL") << none << 0;
    QTest::newRow("any case, Turkish") << "OB_ADI_SOYADI" << QVariant("IŞIL BAL") << ci << 11;
    QTest::newRow("any case, not i for I") << "OB_ADI_SOYADI" << QVariant("isil bal") << ci << 0;
    // Case-sensitive partial: no name starts with "Ay"; Şule Ay contains it only later and ayşe is
    // lowercase.
    QTest::newRow("partial") << "OB_ADI_SOYADI" << QVariant("Ay") << partial << 0;
    QTest::newRow("partial, any case") << "OB_ADI_SOYADI" << QVariant("AYŞ") << both << 10;
    QTest::newRow("partial needs the start") << "OB_ADI_SOYADI" << QVariant("Gül") << both << 0;
    // Student 1 is filtered out in locate(), so the first 9-A record in number order is 3.
    QTest::newRow("first in order") << "OB_SINIFI" << QVariant("9-a") << ci << 3;
    QTest::newRow("number") << "OB_OKUL_NO" << QVariant(12) << both << 12;
    // Partial does not apply to a number: "1" does not match 10 to 15, and 1 is filtered out.
    QTest::newRow("number is exact") << "OB_OKUL_NO" << QVariant("1") << partial << 0;
    QTest::newRow("number as text") << "OB_OKUL_NO" << QVariant("14") << none << 14;
    QTest::newRow("no such number") << "OB_OKUL_NO" << QVariant(99) << ci << 0;
    QTest::newRow("filtered out") << "OB_ADI_SOYADI" << QVariant("Şule Ay") << none << 0;
}

void TestCursor::locate()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(Dataset::LocateOptions, options);
    QFETCH(int, found);
    DataFixture f;
    seed(f.db());
    Dataset *ds = f.data().TKayitlar;
    // Every case runs with student 1 hidden and the cursor first placed on 5, so a failed search
    // can be seen to leave it there.
    ds->setFilter("[OB_OKUL_NO] <> 1");
    ds->setFiltered(true);
    ds->locate("OB_OKUL_NO", 5);
    QCOMPARE(ds->locate(field, value, options), found != 0);
    // A failed Locate must neither move the cursor nor leave it at Eof.
    QCOMPARE(ds->asInteger("OB_OKUL_NO"), found ? found : 5);
    QVERIFY(!ds->eof());
}

void TestCursor::movingEndsEdit_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("modified");
    for (const char *how :
         {"next", "first", "last", "prior", "moveTo", "locate", "setFilter", "setFiltered",
          "setFilterOptions", "setIndexFieldNames", "refresh", "insert"}) {
        // 12 ways of moving, each once with a changed record and once with an unchanged one: 24
        // rows.
        QTest::addRow("%s, changed", how) << QString(how) << true;
        QTest::addRow("%s, unchanged", how) << QString(how) << false;
    }
}

void TestCursor::movingEndsEdit()
{
    QFETCH(QString, how);
    QFETCH(bool, modified);
    DataFixture f;
    seed(f.db());
    Dataset *ds = f.data().TKayitlar;
    ds->setFilter("[OB_SINIFI] = '9*'");
    ds->locate("OB_OKUL_NO", 3);
    ds->edit();
    ds->setValue("OB_EV_ADRESI", "Yeni adres");
    // Cancel then Edit leaves the record in edit with nothing modified.
    if (!modified) {
        ds->cancel();
        ds->edit();
    }
    // The keys must match the names in movingEndsEdit_data; a missing one would give an empty
    // function to call.
    const QHash<QString, std::function<void()>> moves{
        {"next", [&] { ds->next(); }},
        {"first", [&] { ds->first(); }},
        {"last", [&] { ds->last(); }},
        {"prior", [&] { ds->prior(); }},
        {"moveTo", [&] { ds->moveTo(0); }},
        {"locate", [&] { ds->locate("OB_OKUL_NO", 9); }},
        {"setFilter", [&] { ds->setFilter("[OB_SINIFI] = '10*'"); }},
        {"setFiltered", [&] { ds->setFiltered(true); }},
        {"setFilterOptions", [&] { ds->setFilterOptions(Dataset::FoCaseInsensitive); }},
        {"setIndexFieldNames", [&] { ds->setIndexFieldNames("OB_ADI_SOYADI"); }},
        {"refresh", [&] { ds->refresh(); }},
        {"insert", [&] { ds->insert(); }},
    };
    moves.value(how)();
    // Every move ends the edit; insert then opens a new record, so only it leaves the state at
    // Insert.
    QCOMPARE(ds->state(), how == "insert" ? Dataset::State::Insert : Dataset::State::Browse);
    // A changed record is posted by the move; an unchanged one writes nothing and the address
    // stays empty.
    QCOMPARE(addressOf(f.db(), 3), modified ? QString("Yeni adres") : QString());
    QVERIFY(!ds->modified());
}

// Values are read a window of rows at a time and only so many are kept: every
// way of moving over a large view must still read each record's own values.
void TestCursor::valuesOfManyRows()
{
    DataFixture f;
    const int rows = 1500;
    {
        SeedBatch batch(f.db());
        for (int no = 1; no <= rows; ++no)
            insertStudent(f.db(), no, QString("Öğrenci %1").arg(no), "9-A",
                          {{"OB_EV_ADRESI", QString("Adres %1").arg(no)}, {"OS_BOY", no % 200}});
    }
    Dataset *ds = f.data().TKayitlar;
    auto check = [&](int no) {
        const QString where = QString(" at %1").arg(no);
        QVERIFY2(ds->asInteger("OB_OKUL_NO") == no, qPrintable(where));
        QVERIFY2(ds->asString("OB_ADI_SOYADI") == QString("Öğrenci %1").arg(no), qPrintable(where));
        QVERIFY2(ds->asString("OB_EV_ADRESI") == QString("Adres %1").arg(no), qPrintable(where));
        QVERIFY2(ds->asInteger("OS_BOY") == no % 200, qPrintable(where));
    };

    int no = 0;
    for (ds->first(); !ds->eof(); ds->next())
        check(++no);
    QCOMPARE(no, rows);

    // Every field read, then backwards: more values than the cursor keeps.
    for (int i = 0; i < ds->fieldCount(); ++i)
        ds->displayText(i);
    // Bof only turns true after Prior tries to go before the first record, so check(1) still runs
    // and no ends at 0.
    for (ds->last(); !ds->bof(); ds->prior())
        check(no--);
    QCOMPARE(no, 0);

    // Jumps, and a grid reading cells without moving the cursor.
    for (int pos : {1400, 3, 777, 1499, 0, 640, 641, 639}) {
        // Position pos holds student pos + 1; for example moveTo(1400) must show student 1401.
        ds->moveTo(pos);
        check(pos + 1);
        // Worked cell: pos 1400 reads row 99, field 1, which must be "Öğrenci 100".
        QCOMPARE(ds->cellValue(rows - 1 - pos, 1).toString(),
                 QString("Öğrenci %1").arg(rows - pos));
    }
}

void TestCursor::textsAFieldRepeats()
{
    // Texts that come again and again, some alike in length and in their
    // first and last eight bytes, some longer than any kept, an empty one:
    // every row reads its own.
    DataFixture f;
    const QStringList lessons{
        "Matematik",
        "Türkçe",
        "Fizik ve Kimya dersleri: iyi",
        "Fizik ve Kimya dersleri: az",
        "Biyoloji, Coğrafya, Tarih ve Din Kültürü ve Ahlak",
        "Biyoloji, Coğrafya, Tarih ve Din Kültürü ve AhlaK",
        "",
        "AAAAAAAA-1-ZZZZZZZZ",
        "AAAAAAAA-2-ZZZZZZZZ",
    };
    const int rows = 700;
    // Numbers not divisible by 3 take lessons[no % 9], others "Ders (no % 120)": no 7 gets
    // "AAAAAAAA-1-ZZZZZZZZ", no 6 gets "Ders 6".
    auto lessonOf = [&](int no) {
        // Beyond the listed ones, 120 more texts: more than one field keeps.
        return no % 3 ? lessons[no % lessons.size()] : QString("Ders %1").arg(no % 120);
    };
    {
        SeedBatch batch(f.db());
        for (int no = 1; no <= rows; ++no)
            insertStudent(f.db(), no, QString("Öğrenci %1").arg(no), no % 2 ? "9-A" : "10-B",
                          {{"OG1_BASARILI_DERSLERI", lessonOf(no)}});
    }
    Dataset *ds = f.data().TKayitlar;
    // A second round reads the same rows again after the first has filled what the cursor keeps.
    for (int round = 0; round < 2; ++round) {
        int no = 0;
        for (ds->first(); !ds->eof(); ds->next()) {
            ++no;
            QCOMPARE(ds->asString("OB_SINIFI"), QString(no % 2 ? "9-A" : "10-B"));
            QCOMPARE(ds->asString("OG1_BASARILI_DERSLERI"), lessonOf(no));
        }
        QCOMPARE(no, rows);
    }
    const int field = ds->fieldIndex("OG1_BASARILI_DERSLERI");
    // Rows are zero-based: row 7 is student 8 with "AAAAAAAA-2-ZZZZZZZZ", row 8 is student 9 with
    // "Ders 9".
    for (int row : {0, 5, 6, 7, 8, 401, 699})
        QCOMPARE(ds->cellValue(row, field).toString(), lessonOf(row + 1));
}

void TestCursor::locateOverScatteredRowIds()
{
    // Row ids far apart, as a file written by other programs may have them,
    // and then close together again.
    DataFixture f;
    seed(f.db());
    Dataset *ds = f.data().TKayitlar;
    // The second expression undoes the first: (r * 1000003 + 7 - 7) / 1000003 is r again.
    for (const char *move : {"rowid * 1000003 + 7", "(rowid - 7) / 1000003"}) {
        f.db().execScript(QString("UPDATE Veriler SET rowid = %1").arg(move));
        // The rowids were changed behind the cursor's back, so it must read the table again.
        ds->refresh();
        for (int no : {15, 1, 8, 2, 14, 7, 9}) {
            QVERIFY(ds->locate("OB_OKUL_NO", no));
            QCOMPARE(ds->asInteger("OB_OKUL_NO"), no);
            // recNo is zero-based in number order, so student 15 is at 14.
            QCOMPARE(ds->recNo(), no - 1);
        }
        QVERIFY(!ds->locate("OB_OKUL_NO", 16));
    }
}

void TestCursor::statementsLetGoAreMadeAgain()
{
    // Between two reads, enough other statements pass through the
    // connection's cache to push out every one the cursor keeps at hand.
    DataFixture f;
    seed(f.db());
    Dataset *ds = f.data().TKayitlar;
    auto crowd = [&](int from) {
        for (int i = from; i < from + 200; ++i) {
            // Each round uses 200 new texts, so none of them are already in the cache.
            Statement &st = f.db().cached(QString("SELECT %1").arg(i));
            StatementScope scope(st);
            st.step();
        }
    };
    ds->setIndexFieldNames("OB_SINIFI;OB_OKUL_NO");
    ds->setFilter("[OB_SINIFI] = '9-A'");
    ds->setFiltered(true);
    QVERIFY(ds->locate("OB_OKUL_NO", 11));
    QCOMPARE(ds->asString("OB_ADI_SOYADI"), QString("Işıl Bal"));
    crowd(0);
    QVERIFY(ds->locate("OB_OKUL_NO", 14));
    QCOMPARE(ds->asString("OB_ADI_SOYADI"), QString("Osman İz"));
    // Student 12 is in 10-A, outside the filter, so it is not found.
    QVERIFY(!ds->locate("OB_OKUL_NO", 12));
    ds->edit();
    ds->setValue("OB_EV_ADRESI", QString("Yeni Mah."));
    crowd(1000);
    // The post runs after the crowd, so it must work even if its statement was pushed out.
    ds->post();
    QCOMPARE(addressOf(f.db(), 14), QString("Yeni Mah."));
    crowd(2000);
    ds->setFiltered(false);
    crowd(3000);
    ds->setFiltered(true);
    // Filtering off and back on must rebuild the 9-A view in class-then-number order.
    QCOMPARE(walkNumbers(*ds), (Numbers{1, 3, 10, 11, 14}));
    crowd(4000);
    ds->refresh();
    // The names follow the same numbers: Şule Ay 1, Ümit Er 3, ayşe Gül 10, Işıl Bal 11 and Osman
    // İz 14, with the address of 14 posted earlier.
    QCOMPARE(walkNames(*ds),
             (QStringList{"Şule Ay", "Ümit Er", "ayşe Gül", "Işıl Bal", "Osman İz"}));
}

VELMORA_TEST_MAIN(TestCursor)
#include "tst_cursor.moc"
