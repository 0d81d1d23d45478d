/*
 * Checks that the twenty answer boxes of a student report page tick from the stored words of five
 * graded fields. A listed word ticks its one box, and empty, null, unknown, blank-padded or
 * differently cased text ticks none. Pages are prepared through Tfrm_raporlar for one record or
 * Tfrm_raporlartoplu for a run. answerBoxes reads a prepared page back as twenty 0s and 1s, which
 * is compared with a string built by ticked. Further cases reuse one set across records and check
 * that each set keeps its own box state.
 */
#include "support/testsupport.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "reportengine/pagelist.h"
#include "reportengine/report.h"
#include "reports/raporlar.h"

#include <algorithm>
#include <memory>

using report::PageList;
using report::Primitive;

namespace {

// The twenty answer boxes of a notebook page in reading order, the order of
// QRCheckBox1 to QRCheckBox20, as "1" for ticked and "0" for empty. They are
// the boxes above the illness row (136.5 mm below the band, 15 mm margin).
QString answerBoxes(const PageList &list, int page)
{
    // Boxes at 151.5 mm or lower (15 + 136.5) belong to later rows and are left out.
    std::vector<const Primitive *> boxes;
    for (const Primitive &p : list.pages[size_t(page)].items) {
        if (p.kind == report::PrimitiveKind::Box && p.y < 15 + 136.5)
            boxes.push_back(&p);
    }
    // Tops within 0.5 mm count as one row, so boxes in a printed row sort left to right even when
    // their y differs slightly.
    std::sort(boxes.begin(), boxes.end(), [](const Primitive *a, const Primitive *b) {
        return qAbs(a->y - b->y) > 0.5 ? a->y < b->y : a->x < b->x;
    });
    QString out;
    for (const Primitive *p : boxes)
        out += (p->flags & report::primflag::Checked) ? '1' : '0';
    return out;
}

// Twenty places, the given boxes ticked.
QString ticked(std::initializer_list<int> boxes)
{
    // Box numbers start at 1: ticked({1, 20}) gives 1, eighteen 0s, then 1.
    QString s(20, '0');
    for (int b : boxes)
        s[b - 1] = '1';
    return s;
}

} // namespace

class TestAnswerBoxes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void wordTicksItsBox_data();
    void wordTicksItsBox();
    void nextRecordClearsWhatTheLastTicked();
    void bulkPagesShowOnlyTheirStudentsTicks();
    void eachSetHasItsOwnBoxes();

private:
    // One student whose graded fields each row of the table sets.
    std::unique_ptr<DataFixture> m_data;
};

void TestAnswerBoxes::initTestCase()
{
    m_data = std::make_unique<DataFixture>();
    insertStudent(m_data->db(), 1, "Ada Işık", "9-A");
}

void TestAnswerBoxes::cleanupTestCase()
{
    m_data.reset();
}

void TestAnswerBoxes::wordTicksItsBox_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("boxes");
    // Each field owns the boxes from first on: 1-2, 3-6, 7-11, 12-16 and 17-20, twenty in all. For
    // example GB_DERLERLE_ILGISI "Orta" is word 2, so box 7 + 2 = 9.
    const struct {
        const char *field;
        QList<const char *> words;
        int first;
    } rows[] = {
        {"GB_BEDEN_ARIZA", {"Evet", "Hayır"}, 1},
        {"GB_EKONOMIK_DURUM", {"Zayıf", "Orta", "İyi", "Çok İyi"}, 3},
        {"GB_DERLERLE_ILGISI", {"Çok az", "Az", "Orta", "İyi", "Çok iyi"}, 7},
        {"GB_AILENEN_ILGISI", {"Çok az", "Az", "Orta", "İyi", "Çok iyi"}, 12},
        {"GB_ARKADASLARI_ILGISI", {"Zayıf", "Orta", "İyi", "Çok İyi"}, 17},
    };
    for (const auto &row : rows) {
        for (int i = 0; i < row.words.size(); ++i)
            QTest::addRow("%s %s", row.field, row.words[i])
                << row.field << QVariant(QString::fromUtf8(row.words[i]))
                << ticked({row.first + i});
        // Matching is on the exact word, so empty, null, unknown and a trailing blank leave the
        // row unticked.
        QTest::addRow("%s empty", row.field) << row.field << QVariant(QString()) << ticked({});
        QTest::addRow("%s null", row.field) << row.field << QVariant() << ticked({});
        QTest::addRow("%s unknown", row.field) << row.field << QVariant("Yok") << ticked({});
        QTest::addRow("%s with a blank", row.field)
            << row.field << QVariant(QString::fromUtf8(row.words[0]) + " ") << ticked({});
    }
    // Letter case counts: the interest rows store "Çok az" and "Çok iyi".
    for (const char *interest : {"GB_DERLERLE_ILGISI", "GB_AILENEN_ILGISI"}) {
        for (const char *other : {"Çok Az", "Çok İyi", "orta", "Zayıf"})
            QTest::addRow("%s %s", interest, other)
                << interest << QVariant(QString::fromUtf8(other)) << ticked({});
    }
    // The rating rows store "Çok İyi" with a capital İ, so the interest rows' spelling ticks
    // nothing there.
    for (const char *rating : {"GB_EKONOMIK_DURUM", "GB_ARKADASLARI_ILGISI"}) {
        for (const char *other : {"Çok iyi", "Çok az", "iyi"})
            QTest::addRow("%s %s", rating, other)
                << rating << QVariant(QString::fromUtf8(other)) << ticked({});
    }
    QTest::newRow("GB_BEDEN_ARIZA evet") << "GB_BEDEN_ARIZA" << QVariant("evet") << ticked({});
}

void TestAnswerBoxes::wordTicksItsBox()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, boxes);
    // Written with SQL, as any stored word would come (free SQL, an import).
    Database &db = m_data->db();
    // The one student is shared by every row, so all five fields are cleared first; otherwise a
    // value left by an earlier row would tick a second box.
    sqlValue(db, "UPDATE Veriler SET GB_BEDEN_ARIZA = NULL, GB_EKONOMIK_DURUM = NULL, "
                 "GB_DERLERLE_ILGISI = NULL, GB_AILENEN_ILGISI = NULL, "
                 "GB_ARKADASLARI_ILGISI = NULL");
    // The field name is put into the SQL text because a column cannot be a parameter; the value
    // goes in as ?1, so null and empty strings reach the table unchanged.
    sqlValue(db, QString("UPDATE Veriler SET %1 = ?1").arg(field), {value});
    db.notifyChanged();
    Dataset *ds = m_data->data().TKayitlar;
    ds->refresh();
    ds->first();
    Tfrm_raporlar set(ds);
    QCOMPARE(answerBoxes(*set.QuickRep1->prepare(), 0), boxes);
}

void TestAnswerBoxes::nextRecordClearsWhatTheLastTicked()
{
    DataFixture f;
    insertStudent(f.db(), 1, "Ada", "9-A",
                  {{"GB_BEDEN_ARIZA", "Evet"},
                   {"GB_EKONOMIK_DURUM", "Orta"},
                   {"GB_DERLERLE_ILGISI", "Çok az"},
                   {"GB_AILENEN_ILGISI", "Çok iyi"},
                   {"GB_ARKADASLARI_ILGISI", "Çok İyi"}});
    insertStudent(f.db(), 2, "Efe", "9-A",
                  {{"GB_BEDEN_ARIZA", "Hayır"},
                   {"GB_EKONOMIK_DURUM", "İyi"},
                   {"GB_DERLERLE_ILGISI", "Az"},
                   {"GB_AILENEN_ILGISI", "Orta"},
                   {"GB_ARKADASLARI_ILGISI", "Zayıf"}});
    insertStudent(f.db(), 3, "Naz", "9-A");
    Dataset *ds = f.data().TKayitlar;
    ds->refresh();
    // One set serves all four runs, so whatever one prepare ticked must be cleared by the next.
    Tfrm_raporlar set(ds);
    const struct {
        double no;
        QString boxes;
    } runs[] = {{1, ticked({1, 4, 7, 16, 20})},
                {2, ticked({2, 5, 8, 14, 17})},
                {3, ticked({})},
                {1, ticked({1, 4, 7, 16, 20})}};
    for (const auto &run : runs) {
        QVERIFY(ds->locate("OB_OKUL_NO", run.no));
        QCOMPARE(answerBoxes(*set.QuickRep1->prepare(), 0), run.boxes);
    }
}

void TestAnswerBoxes::bulkPagesShowOnlyTheirStudentsTicks()
{
    DataFixture f;
    const QStringList economic{"", "Zayıf", "Orta", "İyi", "Çok İyi", "Kötü"};
    const QStringList interest{"Çok az", "Az", "", "Orta", "İyi", "Çok iyi"};
    for (int i = 0; i < 12; ++i) {
        // Cycling the lists gives pages with each listed word, an empty string, and the unlisted
        // "Kötü"; GB_BEDEN_ARIZA repeats Evet, Hayır, empty.
        QVariantMap values{{"GB_EKONOMIK_DURUM", economic[i % 6]},
                           {"GB_AILENEN_ILGISI", interest[(i + 1) % 6]},
                           {"GB_BEDEN_ARIZA", i % 3 == 0   ? "Evet"
                                              : i % 3 == 1 ? "Hayır"
                                                           : ""}};
        // Numbers in reverse order of entry: the run goes by class and number.
        insertStudent(f.db(), 100 - i, QString("Öğrenci %1").arg(i), i < 6 ? "9-B" : "9-A", values);
    }
    Dataset *ds = f.data().TKayitlar;
    // Class then number puts 9-A first, and there numbers 100 - i rise as i falls. So page p shows
    // entry 11 - p: entry 11 (no. 89) on page 0 down to entry 0 (no. 100) on page 11.
    ds->setIndexFieldNames("OB_SINIFI;OB_OKUL_NO");
    Tfrm_raporlartoplu set(ds);
    const PageList *list = set.QuickRep1->prepare();
    QCOMPARE(list->pageCount(), 12);
    // Page order: 9-A (entries 11 down to 6), then 9-B (entries 5 down to 0).
    for (int page = 0; page < 12; ++page) {
        const int i = 11 - page;
        QList<int> boxes;
        if (i % 3 == 0)
            boxes << 1;
        else if (i % 3 == 1)
            boxes << 2;
        // indexOf gives -1 for an empty or unlisted word, so that run expects no tick.
        const int e = int(QStringList{"Zayıf", "Orta", "İyi", "Çok İyi"}.indexOf(economic[i % 6]));
        if (e >= 0)
            boxes << 3 + e;
        const int a = int(
            QStringList{"Çok az", "Az", "Orta", "İyi", "Çok iyi"}.indexOf(interest[(i + 1) % 6]));
        if (a >= 0)
            boxes << 12 + a;
        QString expected(20, '0');
        for (int b : boxes)
            expected[b - 1] = '1';
        QCOMPARE(answerBoxes(*list, page), expected);
        // Each page must also print its own student's name, which ties the ticks to the right
        // record.
        bool named = false;
        for (const Primitive &p : list->pages[size_t(page)].items)
            named = named || (p.kind == report::PrimitiveKind::Text &&
                              list->string(p.ref) == QString("Öğrenci %1").arg(i));
        QVERIFY2(named, qPrintable(QString::number(page)));
    }
    // Right after a "Zayıf" page comes one with no economic word: no tick there.
    for (int page : {4, 10}) {
        QCOMPARE(answerBoxes(*list, page).mid(2, 4), QString("1000"));
        QCOMPARE(answerBoxes(*list, page + 1).mid(2, 4), QString("0000"));
    }
}

void TestAnswerBoxes::eachSetHasItsOwnBoxes()
{
    DataFixture f;
    insertStudent(f.db(), 1, "Ada", "9-A", {{"GB_BEDEN_ARIZA", "Evet"}});
    Dataset *ds = f.data().TKayitlar;
    ds->refresh();
    ds->first();
    Tfrm_raporlar single(ds);
    Tfrm_raporlartoplu bulk(ds);
    single.QuickRep1->prepare();
    QVERIFY(single.QuickRep1->element("QRCheckBox1")->checked);
    // The bulk set has not been prepared, so its first box is unticked even though the record says
    // Evet.
    QVERIFY(!bulk.QuickRep1->element("QRCheckBox1")->checked);
    ds->first();
    ds->edit();
    ds->setValue("GB_BEDEN_ARIZA", "Hayır");
    ds->post();
    bulk.QuickRep1->prepare();
    QVERIFY(bulk.QuickRep1->element("QRCheckBox2")->checked);
    // The single set is not prepared again, so it still shows the Evet tick: a set's boxes change
    // only when that set prepares.
    QVERIFY(single.QuickRep1->element("QRCheckBox1")->checked);
    QVERIFY(!single.QuickRep1->element("QRCheckBox2")->checked);
}

VELMORA_TEST_MAIN(TestAnswerBoxes)
#include "tst_answerboxes.moc"
