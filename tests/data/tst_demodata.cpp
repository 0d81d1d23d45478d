/*
 * Tests demodata, which fills an empty data folder with a made-up school. initTestCase fills one
 * fixture with the default school once and times it. Most tests then read that shared database by
 * SQL, while others make fixtures of their own to compare seeds, sizes and refusals. The checks
 * cover counts, the entry window's answer lists, field sizes and types, how records agree with one
 * another, repeatability of a seed, and the refusal to fill a folder that already holds data.
 */
#include "support/testsupport.h"

#include "data/datalar.h"
#include "data/demodata.h"
#include "data/schema.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/statement.h"

#include <QCryptographicHash>
#include <QDate>
#include <QElapsedTimer>

namespace {

// Reads the first column of every result row; SQL NULL becomes an empty QString.
QStringList column(Database &db, const QString &sql)
{
    Statement st(db.sqliteHandle(), sql);
    QStringList out;
    while (st.step())
        out << (st.isNull(0) ? QString() : st.text(0));
    return out;
}

// Every row of every table, as one fingerprint.
QByteArray fingerprint(Database &db)
{
    // Each value is followed by a separator byte so adjacent values cannot run together: "ab","c"
    // and "a","bc" hash differently. Rows are read in rowid order, so equal contents give equal
    // hashes.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &table :
         {schema::school, schema::classes, schema::teachers, schema::students}) {
        Statement st(db.sqliteHandle(), QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c)
                hash.addData(st.value(c).toString().toUtf8() + '\x1f');
        }
    }
    return hash.result();
}

bool validIdentityNumber(const QString &id)
{
    // Anything other than eleven digits, or a leading zero, is rejected.
    if (id.size() != 11 || id[0] == QLatin1Char('0'))
        return false;
    int d[11];
    for (int i = 0; i < 11; ++i) {
        if (!id[i].isDigit())
            return false;
        d[i] = id[i].digitValue();
    }
    // d[9] must be seven times the sum of the 1st, 3rd, 5th, 7th and 9th digits, minus the sum of
    // the 2nd, 4th, 6th and 8th, mod 10. d[10] must be the sum of the first ten digits mod 10. For
    // 123456789 the sums are 25 and 20; 175 − 20 = 155 gives 5, and 45 + 5 = 50 gives 0, so
    // 12345678950 passes.
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d[i];
    // Adding 10 before the second modulo keeps the result in 0..9 when the difference is negative:
    // 7 − 36 = −29 gives −9 under C++ %, then 1.
    return ((odd * 7 - even) % 10 + 10) % 10 == d[9] && sum % 10 == d[10];
}

} // namespace

class TestDemoData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fillsAnEmptyFolder();
    void storesOnlyTheEntryWindowsAnswers_data();
    void storesOnlyTheEntryWindowsAnswers();
    void fillsEveryFieldWithinItsSize();
    void recordsHangTogether();
    void sameSeedSameSchool();
    void refusesAFolderThatHoldsData();
    void keepsSchoolDetailsAlreadyTyped();

private:
    // The shared school, made in initTestCase and read by most slots. It is held in a unique_ptr
    // because it is built there rather than with the test object.
    std::unique_ptr<DataFixture> m_demo;
    // Time the default fill took; it is only logged.
    qint64 m_fillMs = 0;
};

void TestDemoData::initTestCase()
{
    m_demo = std::make_unique<DataFixture>();
    // The fixture starts empty, so fill has no reason to refuse.
    QVERIFY(!demodata::hasData(m_demo->data()));
    QElapsedTimer timer;
    timer.start();
    demodata::fill(m_demo->data());
    m_fillMs = timer.elapsed();
    qInfo("300 students filled in %lld ms", m_fillMs);
}

void TestDemoData::fillsAnEmptyFolder()
{
    Tdatalar &data = m_demo->data();
    QVERIFY(demodata::hasData(data));
    // The cursors opened before the fill see the school without a refresh.
    QCOMPARE(data.TKayitlar->recordCount(), 300);
    QCOMPARE(data.TSorgulama->recordCount(), 300);
    // At least six classes, exactly one teacher per class, and one school record.
    QVERIFY(data.TSiniflar->recordCount() >= 6);
    QCOMPARE(data.TOgretmenler->recordCount(), data.TSiniflar->recordCount());
    QCOMPARE(data.TOkul_Blg->recordCount(), 1);
    for (const char *field :
         {"OKUL_KODU", "ILCE_KODU", "OKUL_ADI", "TELEFON", "MUDUR", "MUDUR_YUDR"})
        QVERIFY2(!data.TOkul_Blg->asString(QString::fromLatin1(field)).isEmpty(), field);
    // The address has exactly two lines.
    QCOMPARE(data.TOkul_Blg->asString("ADRES").count(QLatin1Char('\n')), 1);

    // Every class has one saved teacher, listed in the order of the classes.
    Database &db = m_demo->db();
    // Teachers were written in class order, so both columns line up row by row.
    QCOMPARE(column(db, "SELECT SINIFI FROM ogretmenler ORDER BY rowid"),
             column(db, "SELECT SINIF_ADI FROM Siniflar ORDER BY rowid"));
    // Every teacher is marked saved, has an old name equal to the current one and a name longer
    // than five characters, and no two teachers share a name.
    QCOMPARE(sqlCount(db, "SELECT count(*) FROM ogretmenler WHERE KAYIT_DURUMU = 1 AND "
                          "ESKI_ADI_SOYADI = OGRETMEN_ADI AND length(OGRETMEN_ADI) > 5"),
             data.TOgretmenler->recordCount());
    QCOMPARE(sqlCount(db, "SELECT count(DISTINCT OGRETMEN_ADI) FROM ogretmenler"),
             data.TOgretmenler->recordCount());

    // A smaller school on another folder.
    DataFixture small;
    // 25 students with seed 7: the second argument is the student count and the third the seed.
    demodata::fill(small.data(), 25, 7);
    QCOMPARE(small.data().TKayitlar->recordCount(), 25);
}

void TestDemoData::storesOnlyTheEntryWindowsAnswers_data()
{
    // Each row pairs fields with the only answers the entry window offers for them.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("answers");
    const QStringList yesNo{"Evet", "Hayır"};
    const QStringList education{"Yok", "İlkokul", "Ortaokul", "Lise", "Yüksek Okul", "Üniversite"};
    const QStringList ratings{"Zayıf", "Orta", "İyi", "Çok İyi"};
    const QStringList interest{"Çok az", "Az", "Orta", "İyi", "Çok iyi"};
    QTest::newRow("sex") << QStringList{"OB_CINSIYETI"} << QStringList{"Kız", "Erkek"};
    QTest::newRow("blood group") << QStringList{"OB_KAN_GRUBU"}
                                 << QStringList{"A RH+",  "A RH-",  "B RH+", "B RH-",
                                                "AB RH+", "AB RH-", "0 RH+", "0 RH-"};
    QTest::newRow("card reason") << QStringList{"OB_VERILIS_NEDENI"}
                                 << QStringList{"Değiştirme", "Kayıp", "Yenileme", "Yeniden"};
    QTest::newRow("education") << QStringList{"VB_OGRENIMI", "AN_OGRENIMI", "BA_OGRENIMI"}
                               << education;
    QTest::newRow("birth or step")
        << QStringList{"AN_OZ_UVEY", "BA_OZ_UVEY"} << QStringList{"Öz", "Üvey"};
    QTest::newRow("alive") << QStringList{"AN_SAG_OLU", "BA_SAG_OLU"} << QStringList{"Sağ", "Ölü"};
    QTest::newRow("together") << QStringList{"AN_BIRLIK_AYRI", "BA_BIRLIK_AYRI"}
                              << QStringList{"Birlikte", "Ayrı"};
    QTest::newRow("yes or no") << QStringList{"DI_OZURLU_VARMI",   "OS_ENGELI_VARMI",
                                              "OG1_ARA_VERDIMI",   "OG1_KALDIMI",
                                              "OG2_CALISIYORMU",   "OG2_KIRALIKMI",
                                              "OG2_CALISMA_ODASI", "OG2_SUREKLI_KALAN",
                                              "OG2_KALITSAL_HAS",  "OG2_ENGELLI",
                                              "OG2_BU_OKULDA_OK",  "GB_BEDEN_ARIZA"}
                               << yesNo;
    QTest::newRow("eyes and ears")
        << QStringList{"OS_SAG_GOZ", "OS_SOL_GOZ", "OS_SAG_KULAK", "OS_SOL_KULAK"}
        << QStringList{"Normal", "Kusurlu"};
    QTest::newRow("income bracket")
        << QStringList{"OG2_ALIK_GELIR"}
        << QStringList{"100.000.000 TL'den Az", "100.000.000 ile 200.000.000 TL Arası",
                       "250.000.00.000 ile 500.000.000 TL Arası", "500.000.000  TL'den çok."};
    QTest::newRow("ratings") << QStringList{"GB_EKONOMIK_DURUM", "GB_ARKADASLARI_ILGISI"}
                             << ratings;
    QTest::newRow("interest") << QStringList{"GB_DERLERLE_ILGISI", "GB_AILENEN_ILGISI"} << interest;
}

void TestDemoData::storesOnlyTheEntryWindowsAnswers()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, answers);
    for (const QString &field : fields) {
        // The field names go into the SQL unquoted. NULL rows are left out, since an unanswered
        // field is allowed.
        const QStringList stored =
            column(m_demo->db(), QStringLiteral("SELECT DISTINCT %1 FROM Veriler WHERE %1 IS NOT "
                                                "NULL")
                                     .arg(field));
        for (const QString &value : stored)
            QVERIFY2(answers.contains(value), qPrintable(field + ": '" + value + "'"));
        // Varied answers, not one value everywhere.
        QVERIFY2(stored.size() >= 2, qPrintable(field));
    }
}

void TestDemoData::fillsEveryFieldWithinItsSize()
{
    Database &db = m_demo->db();
    int partlyEmpty = 0;
    // Walks every student field, counting the rows in which it is filled.
    for (const FieldDef &f : schema::studentFields()) {
        const QString name = f.name;
        const int filled = sqlCount(
            db, QStringLiteral("SELECT count(*) FROM Veriler WHERE %1 IS NOT NULL").arg(name));
        // The reserved YENI_ columns must stay empty in every row.
        if (name.startsWith(QLatin1String("YENI_"))) {
            QVERIFY2(filled == 0, qPrintable(name)); // reserved, nobody writes them
            continue;
        }
        QVERIFY2(filled > 0, qPrintable(name + " is never filled"));
        // A field filled in fewer than all 300 rows counts as partly empty.
        if (filled < 300)
            ++partlyEmpty;
        if (f.type == FieldType::Text) {
            // The longest length is never NULL here, because the check above proved at least one
            // row is filled.
            const int longest =
                sqlCount(db, QStringLiteral("SELECT max(length(%1)) FROM Veriler").arg(name));
            QVERIFY2(longest <= f.size, qPrintable(name));
            // No empty strings and no surrounding blanks, so an unanswered text field must be
            // NULL.
            QCOMPARE(sqlCount(db, QStringLiteral("SELECT count(*) FROM Veriler WHERE %1 = '' OR "
                                                 "%1 <> trim(%1)")
                                      .arg(name)),
                     0);
        } else if (f.type == FieldType::Logical) {
            // Logical values are 0 or 1 only; NULL rows are not counted, because NOT IN on NULL is
            // not true.
            QCOMPARE(sqlCount(db, QStringLiteral("SELECT count(*) FROM Veriler WHERE %1 NOT IN "
                                                 "(0, 1)")
                                      .arg(name)),
                     0);
        } else if (f.type == FieldType::Date) {
            for (const QString &d : column(db, QStringLiteral("SELECT DISTINCT %1 FROM Veriler "
                                                              "WHERE %1 IS NOT NULL")
                                                   .arg(name))) {
                // Dates are ISO text, valid, and not in the future.
                const QDate date = QDate::fromString(d, Qt::ISODate);
                QVERIFY2(date.isValid() && date <= QDate::currentDate(), qPrintable(name + d));
            }
        }
    }
    // A realistic share of optional fields is left empty somewhere.
    QVERIFY(partlyEmpty > 60);
}

void TestDemoData::recordsHangTogether()
{
    Database &db = m_demo->db();
    // School numbers: whole and unique.
    QCOMPARE(sqlCount(db, "SELECT count(DISTINCT OB_OKUL_NO) FROM Veriler"), 300);
    // A number that differs from its rounded value would have a fraction.
    QCOMPARE(sqlCount(db, "SELECT count(*) FROM Veriler WHERE OB_OKUL_NO <> round(OB_OKUL_NO)"), 0);
    // Each student's class is a teacher's class, and the class teacher is that teacher.
    QCOMPARE(sqlCount(db, "SELECT count(*) FROM Veriler v JOIN ogretmenler o ON o.SINIFI = "
                          "v.OB_SINIFI AND o.OGRETMEN_ADI = v.OG1_SINIF_OGRETMENI"),
             300);
    // Girls and boys in about equal numbers; a few stay back; none chosen for promotion.
    const int girls = sqlCount(db, "SELECT count(*) FROM Veriler WHERE OB_CINSIYETI = 'Kız'");
    // Bounds of 110 and 190 out of 300 allow random spread around an even split.
    QVERIFY2(girls > 110 && girls < 190, qPrintable(QString::number(girls)));
    const int stayBack = sqlCount(db, "SELECT count(*) FROM Veriler WHERE OB_GECDI_KALDI = 1");
    // Between 1 and 29 students stay back.
    QVERIFY2(stayBack > 0 && stayBack < 30, qPrintable(QString::number(stayBack)));
    QCOMPARE(sqlCount(db, "SELECT count(*) FROM Veriler WHERE ONAY = 0"), 300);
    // Siblings add up.
    QCOMPARE(sqlCount(db, "SELECT count(*) FROM Veriler WHERE DI_KIZ + DI_ERKEK <> DI_KAC_KARDES "
                          "OR DI_OKUYAN + DI_CALISAN > DI_KAC_KARDES"),
             0);
    // A repeated grade lies below the current one.
    QCOMPARE(sqlCount(db, "SELECT count(*) FROM Veriler WHERE OG1_KACINCI_SINIFTAKAL >= "
                          "CAST(OB_SINIFI AS INTEGER) OR (OG1_KACINCI_SINIFTAKAL IS NOT NULL AND "
                          "OG1_KALDIMI <> 'Evet')"),
             0);
    // Identity numbers: eleven digits with a valid checksum, each once.
    const QStringList ids = column(db, "SELECT OB_TCKIMLIK_NO FROM Veriler WHERE OB_TCKIMLIK_NO "
                                       "IS NOT NULL");
    // More than 270 of the 300 students must carry a number, so only a few are left blank.
    QVERIFY(ids.size() > 270);
    // A set of the numbers as large as the list proves that no number repeats.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    for (const QString &id : ids)
        QVERIFY2(validIdentityNumber(id), qPrintable(id));

    // Ages fit the class: a 9th-grader is 14 or 15 when the school year begins.
    const QDate today = QDate::currentDate();
    // The school year begins on 1 September: from September on it is this year's, and in any
    // earlier month it lies in the previous year.
    const QDate yearBegins(today.month() >= 9 ? today.year() : today.year() - 1, 9, 1);
    Statement st(db.sqliteHandle(), "SELECT OB_SINIFI, OB_DOGUM_YILI, OS_BOY, OS_AGIRLIK, "
                              "OB_KAYIT_TARIHI FROM Veriler");
    while (st.step()) {
        // The grade is the text before the first dash, e.g. 9 for "9-A".
        const int grade = st.text(0).section(QLatin1Char('-'), 0, 0).toInt();
        const QDate born = QDate::fromString(st.text(1), Qt::ISODate);
        // Age in years at the start of the school year; for grade 9 it must lie strictly between
        // 13 and 17.
        const double age = born.daysTo(yearBegins) / 365.25;
        QVERIFY2(age > grade + 4 && age < grade + 8, qPrintable(st.text(0) + " " + st.text(1)));
        // The registration date comes after the thirteenth birthday.
        QVERIFY(QDate::fromString(st.text(4), Qt::ISODate) > born.addYears(13));
        if (!st.isNull(2)) {
            // A height must be 135..200 cm. A student with a height also needs a weight, or
            // int64(3) reads 0 and the ratio below fails.
            QVERIFY2(st.int64(2) >= 135 && st.int64(2) <= 200, qPrintable(st.text(2)));
            // Weight in kg over height in metres squared: 170 cm and 60 kg give 600000 / 28900 ≈
            // 20.8, inside 14..28.
            const double bmi = st.int64(3) * 10000.0 / (st.int64(2) * st.int64(2));
            QVERIFY2(bmi > 14 && bmi < 28, qPrintable(st.text(2) + " " + st.text(3)));
        }
    }
}

void TestDemoData::sameSeedSameSchool()
{
    DataFixture again;
    // A default fill in another folder must hash the same as the shared one, so the defaults give
    // a fixed seed.
    demodata::fill(again.data());
    QCOMPARE(fingerprint(again.db()), fingerprint(m_demo->db()));
    DataFixture other;
    // Seed 11 must give a different school.
    demodata::fill(other.data(), 300, 11);
    QVERIFY(fingerprint(other.db()) != fingerprint(m_demo->db()));
    // Every value is checked against its field while the school is written, so
    // other seeds give a school that fits too.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        DataFixture f;
        // Only completion is checked: none of the twelve seeds may throw.
        demodata::fill(f.data(), 300, seed);
    }
}

void TestDemoData::refusesAFolderThatHoldsData()
{
    DataFixture f;
    // A single teacher is enough for hasData to see data.
    insertTeacher(f.db(), "Ayla TUNÇ", "9-A");
    QVERIFY(demodata::hasData(f.data()));
    const QByteArray before = fingerprint(f.db());
    try {
        demodata::fill(f.data());
        QFAIL("a folder with a teacher was filled");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains("boş bir veri klasörüne"), qPrintable(e.message()));
    }
    // The refusal left every row of the four hashed tables as it was.
    QCOMPARE(fingerprint(f.db()), before);
}

void TestDemoData::keepsSchoolDetailsAlreadyTyped()
{
    DataFixture f;
    Dataset *school = f.data().TOkul_Blg;
    school->edit();
    school->setValue("OKUL_ADI", "Gerçek Okulumuz");
    school->post();
    // Fill must succeed with the school record typed beforehand, add 10 students, and keep that
    // record instead of writing a second one.
    demodata::fill(f.data(), 10);
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Okul_Blg"), 1);
    QCOMPARE(sqlValue(f.db(), "SELECT OKUL_ADI FROM Okul_Blg").toString(),
             QString("Gerçek Okulumuz"));
    QCOMPARE(f.data().TKayitlar->recordCount(), 10);
}

VELMORA_TEST_MAIN(TestDemoData)
#include "tst_demodata.moc"
