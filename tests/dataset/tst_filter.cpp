/*
 * Checks the filter text a Dataset accepts: which student numbers survive each filter, case option
 * and order, and that a refused filter leaves the filter text, the visible rows and the current
 * record as they were. seed fills the table with fourteen students whose names probe Turkish
 * letter case, quotes and SQL wildcards, and each case seeds a fresh DataFixture. Filtering needs
 * both setFilter and setFiltered(true). setFilterOptions and setIndexFieldNames change the result
 * of a filter already in force, and walkNumbers reads the visible student numbers in walk order.
 */
#include "support/testsupport.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "enginecases.h"

using Numbers = QList<int>;

namespace {

// Names chosen for the traps of Turkish letter case: dotted and dotless i,
// the other five letter pairs, an apostrophe and the SQL wildcards.
void seed(Database &db)
{
    SeedBatch batch(db);
    // Rows are inserted with 125 before 13, yet the expected lists with no order put 13 before
    // 125, so a walk with no index fields follows student number rather than insertion order.
    const struct {
        int no;
        const char *name;
        const char *className;
    } rows[] = {
        {1, "AYŞE YILMAZ", "9-A"},  {2, "Ayşe Kaya", "9-AB"},    {3, "ayten su", "9-B"},
        {4, "IŞIK ARSLAN", "10-A"}, {5, "İsmail Çelik", "10-A"}, {6, "ÇAĞLA ÖZTÜRK", "10-B"},
        {7, "ŞÜKRÜ GÜNEŞ", "10-B"}, {8, "O'NEİL", "11-A"},       {9, "A%B", "11-A"},
        {10, "A_C", "11-A"},        {11, "AXC", "11-A"},         {12, "irmak", "12-A"},
        {125, "Can Öz", "9-A"},     {13, "😀Ali Can", "12-B"},
    };
    // Names and classes are UTF-8 literals and are decoded with fromUtf8 to keep the Turkish
    // letters and the emoji intact.
    for (const auto &r : rows)
        insertStudent(db, r.no, QString::fromUtf8(r.name), QString::fromUtf8(r.className));
}

// Every seeded number in the order a walk with no filter and no index fields gives them.
const Numbers everyone{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 125};

// Maps a dataset name from a data row to a fixture dataset; any name other than TSorgulama gives
// TKayitlar.
Dataset *pick(Tdatalar &data, const QString &name)
{
    return name == QLatin1String("TSorgulama") ? data.TSorgulama : data.TKayitlar;
}

} // namespace

class TestFilter : public QObject {
    Q_OBJECT
private slots:
    void findsTheRightStudents_data();
    void findsTheRightStudents();
    void badFilterLeavesDatasetAsItWas_data();
    void badFilterLeavesDatasetAsItWas();
    void filteredSwitchAndOptions();
    void sameFilterUnderOtherOptionsAndOrders();
    void locateCountsCharactersLikeSqlite();
};

void TestFilter::findsTheRightStudents_data()
{
    // Columns: which dataset to filter, the filter text, whether FoCaseInsensitive is set, and the
    // student numbers expected in walk order.
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<Numbers>("expected");

    const QString k = QStringLiteral("TKayitlar");
    const QString s = QStringLiteral("TSorgulama");
    // all125 is everyone without 125, the result expected for the not-equal row.
    Numbers all125 = everyone;
    all125.removeOne(125);

    // The forms the windows write.
    QTest::newRow("class prefix finds 9-AB")
        << k << "[OB_SINIFI] = '9-A*'" << false << Numbers{1, 2, 125};
    // A trailing * makes a prefix match, so 9-A* takes 9-AB too, while without it the match is
    // exact and gives only 1 and 125.
    QTest::newRow("class exact") << s << "[OB_SINIFI]='9-A'" << false << Numbers{1, 125};
    // Square brackets around the field name are optional.
    QTest::newRow("brackets optional") << k << "OB_SINIFI = '9-A'" << false << Numbers{1, 125};
    QTest::newRow("number") << k << "OB_OKUL_NO = 125" << false << Numbers{125};
    QTest::newRow("number in brackets") << s << "[OB_OKUL_NO] = 125" << false << Numbers{125};
    QTest::newRow("every other number") << s << "[OB_OKUL_NO] <> 125" << false << all125;
    // Without FoCaseInsensitive the case must match, so ay* finds only 3 and AY* only 1; with the
    // option set, ay* finds 1, 2 and 3.
    QTest::newRow("name prefix, exact case")
        << k << "[OB_ADI_SOYADI] = 'ay*'" << false << Numbers{3};
    QTest::newRow("name prefix, capitals") << k << "[OB_ADI_SOYADI] = 'AY*'" << false << Numbers{1};
    QTest::newRow("name prefix, any case")
        << k << "[OB_ADI_SOYADI] = 'ay*'" << true << Numbers{1, 2, 3};
    // Bracketed terms joined by AND must all hold.
    QTest::newRow("two terms") << k << "([OB_SINIFI] = '9-A*') AND ([OB_ADI_SOYADI] = 'ay*')"
                               << true << Numbers{1, 2};
    QTest::newRow("three terms")
        << s << "([OB_SINIFI] = '9-A*') AND (OB_OKUL_NO = 125) AND ([OB_ADI_SOYADI] = 'c*')" << true
        << Numbers{125};
    // A lone * matches every class.
    QTest::newRow("star alone") << k << "[OB_SINIFI] = '*'" << false << everyone;
    QTest::newRow("class prefix, any case")
        << k << "[OB_SINIFI] = '10-a*'" << true << Numbers{4, 5};

    // Typed characters that mean something to SQL are plain characters.
    QTest::newRow("percent") << k << "[OB_ADI_SOYADI] = 'A%*'" << false << Numbers{9};
    // Percent and underscore match only themselves, not as LIKE wildcards, so A_* finds A_C but
    // not AXC, even ignoring case.
    QTest::newRow("underscore") << k << "[OB_ADI_SOYADI] = 'A_*'" << true << Numbers{10};
    // A doubled quote inside quoted text stands for one apostrophe, so O''NEİL* finds O'NEİL; a
    // single apostrophe is refused in the bad-filter cases.
    QTest::newRow("doubled quote") << k << "[OB_ADI_SOYADI] = 'O''NEİL*'" << false << Numbers{8};

    // Turkish letter case.
    QTest::newRow("dotless ı finds I") << k << "[OB_ADI_SOYADI] = 'ış*'" << true << Numbers{4};
    QTest::newRow("dotted i misses I") << k << "[OB_ADI_SOYADI] = 'iş*'" << true << Numbers{};
    QTest::newRow("i finds İ") << k << "[OB_ADI_SOYADI] = 'i*'" << true << Numbers{5, 12};
    QTest::newRow("İ finds i") << k << "[OB_ADI_SOYADI] = 'İS*'" << true << Numbers{5};
    QTest::newRow("i exact case") << k << "[OB_ADI_SOYADI] = 'i*'" << false << Numbers{12};
    // Letters outside ASCII fold as well, and a pattern with no * must match the whole name.
    QTest::newRow("ç ğ ö ü") << k << "[OB_ADI_SOYADI] = 'çağla öztürk'" << true << Numbers{6};
    // A character beyond the Basic Multilingual Plane counts once, in SQLite
    // and in the typed text alike.
    QTest::newRow("emoji, any case") << k << "[OB_ADI_SOYADI] = '😀ali*'" << true << Numbers{13};
    // The emoji row also matches with exact case, so the case option only changes how the letters
    // after the emoji compare.
    QTest::newRow("emoji, exact case") << k << "[OB_ADI_SOYADI] = '😀Ali*'" << false << Numbers{13};
    QTest::newRow("ş ü") << k << "[OB_ADI_SOYADI] = 'şükrü güneş'" << true << Numbers{7};
    // Without the case option, lower-case text finds nothing, because the seeded names 6 and 7 are
    // upper case.
    QTest::newRow("small letters, exact case")
        << k << "[OB_ADI_SOYADI] = 'çağla öztürk'" << false << Numbers{};

    // As deep and as long as the refusals say a filter may go, in the shapes
    // that nest deepest in SQL.
    QTest::newRow("30 brackets") << k << QString(30, '(') + "OB_OKUL_NO = 125" + QString(30, ')')
                                 << false << Numbers{125};
    // Thirty NOTs is an even count, so they cancel and leave OB_OKUL_NO = 125.
    QTest::newRow("30 NOTs") << k << QString("NOT ").repeated(30) + "OB_OKUL_NO = 125" << false
                             << Numbers{125};
    // Thirty levels, each "NOT (" two: NOT (false OR NOT (X)) is X.
    QString deep = "OB_OKUL_NO = 125";
    // Each of the 7 rounds wraps deep as NOT (OB_OKUL_NO = -level OR NOT (deep)); since no student
    // has a negative number, every wrap keeps the meaning of deep.
    for (int level = 1; level <= 7; ++level)
        deep = QString("NOT (OB_OKUL_NO = -%1 OR NOT (%2))").arg(level).arg(deep);
    // The outer (( )) adds two more levels of nesting around the wrapped expression.
    QTest::newRow("30 levels of OR and NOT") << k << "((" + deep + "))" << false << Numbers{125};
    QStringList terms;
    // 499 not-equal terms plus the final equality make 500 AND terms, and because no number is
    // negative only the last term narrows the rows.
    for (int i = 1; i < 500; ++i)
        terms << QString("OB_OKUL_NO <> -%1").arg(i);
    QTest::newRow("500 AND terms")
        << k << terms.join(" AND ") + " AND OB_OKUL_NO = 125" << false << Numbers{125};
}

void TestFilter::findsTheRightStudents()
{
    QFETCH(QString, dataset);
    QFETCH(QString, filter);
    QFETCH(bool, caseInsensitive);
    QFETCH(Numbers, expected);

    // Each case gets a fresh, freshly seeded fixture, so options and filters from earlier rows
    // never carry over.
    DataFixture f;
    seed(f.db());
    Dataset *ds = pick(f.data(), dataset);
    // An empty FilterOptions means case must match exactly.
    ds->setFilterOptions(caseInsensitive ? Dataset::FilterOptions(Dataset::FoCaseInsensitive)
                                         : Dataset::FilterOptions());
    ds->setFilter(filter);
    ds->setFiltered(true);
    QCOMPARE(walkNumbers(*ds), expected);
    QCOMPARE(ds->recordCount(), int(expected.size()));
}

void TestFilter::badFilterLeavesDatasetAsItWas_data()
{
    // Columns: the dataset, a filter text that must be refused, and a fragment the error must
    // contain.
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("hint");

    const QString k = QStringLiteral("TKayitlar");
    // A single apostrophe inside quotes ends the string early, so the text is refused over its
    // quote.
    QTest::newRow("apostrophe in a name") << k << "[OB_ADI_SOYADI] = 'O'NEİL*'"
                                          << "tırnak";
    QTest::newRow("apostrophe, two terms")
        << k << "([OB_SINIFI] = '9-A*') AND ([OB_ADI_SOYADI] = 'O'NEİL*')"
        << "tırnak";
    QTest::newRow("unclosed quote") << k << "[OB_SINIFI] = '9-A"
                                    << "tırnak";
    // A number field needs a plain number: letters, quoted letters and a decimal comma are all
    // refused.
    QTest::newRow("letters after digits") << k << "OB_OKUL_NO = 12a"
                                          << "sayı değil";
    QTest::newRow("letters for a number") << k << "OB_OKUL_NO = abc"
                                          << "sayı değil";
    QTest::newRow("quoted letters for a number") << k << "OB_OKUL_NO = 'abc'"
                                                 << "sayı değil";
    QTest::newRow("number with a comma") << k << "OB_OKUL_NO = 12,5"
                                         << "Filtre";
    // A missing right-hand side or a trailing AND is refused as incomplete.
    QTest::newRow("number missing") << k << "OB_OKUL_NO = "
                                    << "eksik";
    QTest::newRow("dangling AND") << k << "([OB_SINIFI] = '9-A*') AND"
                                  << "eksik";
    QTest::newRow("no operator") << k << "[OB_SINIFI] '9-A'"
                                 << "Filtre";
    QTest::newRow("unclosed bracket") << k << "[OB_SINIFI = '9'"
                                      << "]";
    QTest::newRow("stray symbol") << k << "OB_OKUL_NO = 12;"
                                  << "Filtre";
    // An unknown field name must appear in the message.
    QTest::newRow("unknown field") << k << "[YOK_BOYLE] = 'a'"
                                   << "YOK_BOYLE";
    // Filters too deep or too long for the stack or for SQLite.
    QTest::newRow("5000 NOTs") << k << QString("NOT ").repeated(5000) + "OB_OKUL_NO = 1"
                               << "çok derin";
    // 5000 bracketed terms go past the length limit, while 5000 NOTs and 30000 brackets go past
    // the nesting limit.
    QStringList terms;
    for (int i = 0; i < 5000; ++i)
        terms << QString("(OB_OKUL_NO = %1)").arg(i);
    QTest::newRow("5000 AND terms") << k << terms.join(" AND ") << "çok uzun";
    QTest::newRow("30000 brackets")
        << k << QString(30000, '(') + "OB_OKUL_NO = 1" + QString(30000, ')') << "çok derin";
    // The limit the message names is the limit that holds.
    QTest::newRow("31 brackets") << k << QString(31, '(') + "OB_OKUL_NO = 1" + QString(31, ')')
                                 << "en çok 30 iç içe";
    // 31 brackets or 31 NOTs is one over the 30 the message names, the same depth the found-rows
    // cases accept.
    QTest::newRow("31 NOTs") << k << QString("NOT ").repeated(31) + "OB_OKUL_NO = 1"
                             << "en çok 30 iç içe";
    // TSorgulama has no OB_DOGUM_YERI, although TKayitlar does, so the same filter is refused on
    // it.
    QTest::newRow("field TSorgulama lacks") << "TSorgulama"
                                            << "[OB_DOGUM_YERI] = 'A*'"
                                            << "OB_DOGUM_YERI";
}

void TestFilter::badFilterLeavesDatasetAsItWas()
{
    QFETCH(QString, dataset);
    QFETCH(QString, filter);
    QFETCH(QString, hint);

    DataFixture f;
    seed(f.db());
    Dataset *ds = pick(f.data(), dataset);

    // Assigned while a good filter is in force: the filter, its rows and the
    // current record stay; nothing becomes visible that was filtered out.
    const QString good = QStringLiteral("[OB_SINIFI]='9-A'");
    // A good filter showing students 1 and 125 is put in force first and the cursor is left on the
    // last of them, so the refused setFilter can be checked for changing nothing.
    ds->setFilter(good);
    ds->setFiltered(true);
    QCOMPARE(ds->recordCount(), 2);
    ds->last();
    const qint64 current = ds->asInteger("OB_OKUL_NO");
    // engineError returns the text of the error the call raises; afterwards the good filter must
    // still be assigned and active.
    const QString message = engineError([&] { ds->setFilter(filter); });
    QVERIFY2(message.contains(hint), qPrintable(message));
    QVERIFY(ds->filtered());
    QCOMPARE(ds->filter(), good);
    QCOMPARE(ds->asInteger("OB_OKUL_NO"), current);
    QCOMPARE(ds->recordCount(), 2);

    // Switched on after the text was assigned, as the query window does: the
    // switch stays off.
    ds->setFiltered(false);
    // With filtering off, the bad text is stored as it stands and every row stays visible; the
    // error comes only when setFiltered(true) parses it, and the switch then stays off.
    ds->setFilter(filter);
    QCOMPARE(ds->recordCount(), int(everyone.size()));
    QVERIFY(engineError([&] { ds->setFiltered(true); }).contains(hint));
    QVERIFY(!ds->filtered());
    QCOMPARE(walkNumbers(*ds), everyone);
}

void TestFilter::filteredSwitchAndOptions()
{
    DataFixture f;
    seed(f.db());
    Dataset *ds = f.data().TKayitlar;
    // Filter text alone leaves every row visible. setFiltered(true) applies it, a change of
    // options applies it again at once, and an empty filter switched on filters nothing.
    ds->setFilter(QStringLiteral("[OB_ADI_SOYADI] = 'ay*'"));
    QCOMPARE(ds->recordCount(), int(everyone.size())); // text alone filters nothing
    ds->setFiltered(true);
    QCOMPARE(walkNumbers(*ds), Numbers{3});
    ds->setFilterOptions(Dataset::FoCaseInsensitive);
    QCOMPARE(walkNumbers(*ds), (Numbers{1, 2, 3}));
    ds->setFiltered(false);
    QCOMPARE(ds->recordCount(), int(everyone.size()));
    ds->setFilter(QString());
    ds->setFiltered(true);
    QCOMPARE(ds->recordCount(), int(everyone.size()));
}

void TestFilter::sameFilterUnderOtherOptionsAndOrders()
{
    // A filter text met again, with each letter-case option and order, as a
    // window switching back and forth sets them.
    DataFixture f;
    seed(f.db());
    Dataset *ds = f.data().TKayitlar;
    ds->setFilter(QStringLiteral("[OB_ADI_SOYADI] = 'A*'"));
    ds->setFiltered(true);
    // With OB_SINIFI;OB_OKUL_NO the 11-A names come first, because as text 11-A sorts before 9-A.
    const struct {
        bool caseInsensitive;
        const char *order;
        Numbers expected;
    } steps[] = {
        {false, "", {1, 2, 9, 10, 11}},
        {true, "", {1, 2, 3, 9, 10, 11}},
        {true, "OB_SINIFI;OB_OKUL_NO", {9, 10, 11, 1, 2, 3}},
        {false, "OB_SINIFI;OB_OKUL_NO", {9, 10, 11, 1, 2}},
    };
    // Two rounds repeat the four steps, so the second round meets each option and order again
    // after the others have been set.
    for (int round = 0; round < 2; ++round) {
        for (const auto &step : steps) {
            ds->setFilterOptions(step.caseInsensitive
                                     ? Dataset::FilterOptions(Dataset::FoCaseInsensitive)
                                     : Dataset::FilterOptions());
            // An empty order string removes the index fields and brings back student-number order;
            // several field names are separated by semicolons.
            ds->setIndexFieldNames(QString::fromLatin1(step.order));
            QCOMPARE(walkNumbers(*ds), step.expected);
            QVERIFY(ds->locate("OB_OKUL_NO", 2));
            // recNo counts from zero, as indexOf does: with case folding and the class order,
            // student 2 sits at index 4 of {9, 10, 11, 1, 2, 3}.
            QCOMPARE(ds->recNo(), int(step.expected.indexOf(2)));
        }
    }
}

void TestFilter::locateCountsCharactersLikeSqlite()
{
    DataFixture f;
    seed(f.db());
    Dataset *ds = f.data().TSorgulama;
    ds->first();
    // LoPartialKey makes a prefix match, so 😀ALİ must match the seeded 😀Ali Can ignoring case; the
    // prefix length is counted in characters, the emoji as one, as SQLite counts it.
    QVERIFY(ds->locate("OB_ADI_SOYADI", QString("😀ALİ"),
                       Dataset::LoCaseInsensitive | Dataset::LoPartialKey));
    QCOMPARE(ds->asInteger("OB_OKUL_NO"), 13);
    ds->first();
    QVERIFY(ds->locate("OB_ADI_SOYADI", QString("😀Ali"), Dataset::LoPartialKey));
    QCOMPARE(ds->asInteger("OB_OKUL_NO"), 13);
}

VELMORA_TEST_MAIN(TestFilter)
#include "tst_filter.moc"
