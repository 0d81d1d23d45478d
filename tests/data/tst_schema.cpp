#include "support/testsupport.h"

#include "data/datalar.h"
#include "data/schema.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/query.h"
#include "dataset/statement.h"

#include <functional>

namespace {

// The stored layout of each table, field by field in order: A<n> text of n
// characters, M<n> memo, N number, D date, L logical, I long, S short, + autoinc.
const char *const studentLayout =
    "OB_OKUL_NO N, OB_ADI_SOYADI A40, OB_SINIFI A5, OB_DOGUM_YERI A20, OB_DOGUM_YILI D, "
    "OB_CINSIYETI A7, OB_KAN_GRUBU A7, OB_EV_ADRESI A30, OB_KAYIT_TARIHI D, "
    "OB_TCKIMLIK_NO A15, OB_ILI A15, OB_ILCESI A15, OB_MAHALLESI A15, OB_CILTNO I, "
    "OB_AILE_SIRANO I, OB_SIRANO I, OB_VERILDIGI_NUF_IDR A20, OB_VERILIS_NEDENI A12, "
    "OB_KAYIT_NUM A6, OB_VERILIS_TAR D, OB_GECDI_KALDI L, "
    "VB_ADI_SOYADI A40, VB_DOGUM_YERI A20, VB_DOGUM_YILI D, VB_OGRENIMI A15, VB_YAKINLIGI A15, "
    "VB_MESLEGI A25, VB_EV_ADRESI A30, VB_EV_TELEFON A15, VB_IS_ADRESI A30, VB_IS_TELEFON A15, "
    "AN_ADI_SOYADI A40, AN_DOGUM_YERI A20, AN_DOGUM_TARIHI D, AN_OGRENIMI A15, AN_MESLEGI A25, "
    "AN_OZ_UVEY A5, AN_SAG_OLU A5, AN_BIRLIK_AYRI A10, AN_AYLIK_GELIR N, AN_EVADRESI A30, "
    "AN_EV_TELEFONU A15, AN_IS_ADRESI A30, AN_IS_TELEFONU A15, "
    "BA_ADI_SOYADI A40, BA_DOGUM_YERI A20, BA_DOGUM_TARIHI D, BA_OGRENIMI A15, BA_MESLEGI A25, "
    "BA_OZ_UVEY A5, BA_SAG_OLU A5, BA_BIRLIK_AYRI A10, BA_AYLIK_GELIR N, BA_EV_ADRESI A30, "
    "BA_EV_TELEFONU A15, BA_IS_ADRESI A30, BA_IS_TELEFONU A15, "
    "DI_KAC_KARDES I, DI_KIZ I, DI_ERKEK I, DI_OKUYAN I, DI_CALISAN I, DI_OZURLU_VARMI A5, "
    "DI_ACIKLAMA A30, "
    "OS_BOY I, OS_AGIRLIK I, OS_ENGELI_VARMI A5, OS_ENGEL_ACIKLAMA A30, OS_SAG_GOZ A8, "
    "OS_SAG_GOZ_A A40, OS_SOL_GOZ A8, OS_SOL_GOZ_A A40, OS_SAG_KULAK A8, OS_SAG_KULAK_A A40, "
    "OS_SOL_KULAK A8, OS_SOL_KULAK_A A40, OS_MENENJIT L, OS_KABAKULAK L, OS_KIZAMIK L, "
    "OS_SARILIK L, OS_DIFTERI L, OS_BOGMACA L, OS_DIGER_HASTALIK A20, OS_GECIRDIGI_KAZA A30, "
    "OG1_ARA_VERDIMI A5, OG1_KALDIMI A5, OG1_KACINCI_SINIFTAKAL S, OG1_BASARILI_DERSLERI A50, "
    "OG1_BASARISIZ_DERSLER A50, OG1_SEVDIGI_DERSLER A50, OG1_SEVMEDIGI_DERSLER A50, "
    "OG1_KAT_EGITSEL_KOL A15, OG1_ILERIDE_IST_MES A20, OG1_BOS_ZAMAN A30, "
    "OG1_SINIF_OGRETMENI A40, OG1_ACIKLAMA A250, "
    "OG2_KIMLE_OTURUYOR A20, OG2_CALISIYORMU A5, OG2_KIRALIKMI A5, OG2_NASIL_ISITILIR A15, "
    "OG2_CALISMA_ODASI A5, OG2_SUREKLI_KALAN A5, OG2_SUREKLI_KALAN_A A30, OG2_ALIK_GELIR A50, "
    "OG2_KALITSAL_HAS A5, OG2_ENGELLI A5, OG2_BU_OKULDA_OK A5, "
    "GB_BEDEN_ARIZA A5, GB_BEDEN_ACIKLAMA A30, GB_EKONOMIK_DURUM A8, GB_NESELI L, GB_TELASLI L, "
    "GB_DURGUN L, GB_ATILGAN L, GB_SINIRLI L, GB_SAMIMI L, GB_DIKKATLI L, GB_KORUYUCU L, "
    "YARATICI L, GB_LIDER L, REKABETCI L, GB_BAGIMLI L, GB_DERLERLE_ILGISI A8, "
    "GB_AILENEN_ILGISI A8, GB_ARKADASLARI_ILGISI A8, "
    "ONAY L, YENI_1 A30, YENI_2 A30, YENI_3 A30, YENI_4 N";

struct Expected {
    QString name;
    FieldType type;
    int size;
    QString sqliteType;
};

QList<Expected> parseLayout(const QString &layout)
{
    QList<Expected> out;
    for (const QString &item : layout.split(QLatin1Char(','))) {
        const QStringList parts = item.trimmed().split(QLatin1Char(' '));
        const QChar kind = parts[1][0];
        const int size = parts[1].mid(1).toInt();
        switch (kind.toLatin1()) {
        case 'A':
            out.append({parts[0], FieldType::Text, size, "TEXT"});
            break;
        case 'M':
            out.append({parts[0], FieldType::Memo, size, "TEXT"});
            break;
        case 'N':
            out.append({parts[0], FieldType::Float, 0, "REAL"});
            break;
        case 'D':
            out.append({parts[0], FieldType::Date, 0, "TEXT"});
            break;
        case 'L':
            out.append({parts[0], FieldType::Logical, 0, "INTEGER"});
            break;
        case 'I':
            out.append({parts[0], FieldType::Long, 0, "INTEGER"});
            break;
        case 'S':
            out.append({parts[0], FieldType::Short, 0, "INTEGER"});
            break;
        case '+':
            out.append({parts[0], FieldType::AutoInc, 0, "INTEGER"});
            break;
        }
    }
    return out;
}

QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EngineError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void tablesHoldEveryFieldInOrder_data();
    void tablesHoldEveryFieldInOrder();
    void studentIndexes();
    void schoolNumberIsUnique_data();
    void schoolNumberIsUnique();
    void planRowsAreNumberedByTheTable();
    void classNamesHoldFiveCharacters_data();
    void classNamesHoldFiveCharacters();
    void planStateTakesItsMarks();
    void sqlCannotStoreLongerTexts_data();
    void sqlCannotStoreLongerTexts();
    void sqlSortsAndMatchesInTurkish_data();
    void sqlSortsAndMatchesInTurkish();
};

void TestSchema::tablesHoldEveryFieldInOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("count");
    QTest::newRow("Veriler") << "Veriler" << studentLayout << 130;
    QTest::newRow("Okul_Blg") << "Okul_Blg"
                              << "OKUL_KODU A20, ILCE_KODU A20, OKUL_ADI A40, ADRES M240, "
                                 "TELEFON A15, MUDUR A40, MUDUR_YUDR A40"
                              << 7;
    QTest::newRow("Siniflar") << "Siniflar"
                              << "SINIF_ADI A5" << 1;
    QTest::newRow("ogretmenler") << "ogretmenler"
                                 << "OGRETMEN_ADI A40, ESKI_ADI_SOYADI A40, SINIFI A5, "
                                    "KAYIT_DURUMU L, YENI_2 A30, YENI_3 N"
                                 << 6;
    QTest::newRow("yilsonu") << "yilsonu"
                             << "SN +, A1 A5, A2 A3, A3 A5, SQL_KOD A100, OGRETMEN A40" << 6;
}

void TestSchema::tablesHoldEveryFieldInOrder()
{
    QFETCH(QString, table);
    QFETCH(QString, layout);
    QFETCH(int, count);
    DataFixture f;
    const QList<Expected> expected = parseLayout(layout);
    QCOMPARE(expected.size(), count);

    // What the file holds.
    Statement info(f.db().sqliteHandle(), QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
    info.bind(1, table);
    int i = 0;
    for (; info.step(); ++i) {
        QVERIFY2(i < expected.size(), qPrintable(info.text(0)));
        QCOMPARE(info.text(0), expected[i].name);
        QCOMPARE(info.text(1), expected[i].sqliteType);
    }
    QCOMPARE(i, expected.size());

    // What the engine enforces: types and text sizes.
    const FieldList defs = table == "Veriler"       ? schema::studentFields()
                           : table == "Okul_Blg"    ? schema::schoolFields()
                           : table == "Siniflar"    ? schema::classFields()
                           : table == "ogretmenler" ? schema::teacherFields()
                                                    : schema::yearEndFields();
    QCOMPARE(defs.size(), expected.size());
    for (int k = 0; k < defs.size(); ++k) {
        QCOMPARE(defs[k].name, expected[k].name);
        QVERIFY2(defs[k].type == expected[k].type, qPrintable(defs[k].name));
        if (expected[k].type == FieldType::Text || expected[k].type == FieldType::Memo)
            QCOMPARE(defs[k].size, expected[k].size);
    }

    // SQL reaches the table in any letter case.
    QCOMPARE(sqlCount(f.db(), QStringLiteral("SELECT count(*) FROM %1").arg(table.toUpper())), 0);
}

void TestSchema::studentIndexes()
{
    DataFixture f;
    QMap<QString, QStringList> indexes;
    QString primary;
    Statement list(f.db().sqliteHandle(),
                   "SELECT name, \"unique\", origin FROM pragma_index_list('Veriler')");
    while (list.step()) {
        Statement cols(f.db().sqliteHandle(), "SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
        cols.bind(1, list.text(0));
        QStringList names;
        while (cols.step())
            names << cols.text(0);
        if (list.text(2) == "pk") {
            QCOMPARE(list.int64(1), 1);
            primary = names.join(',');
        } else {
            indexes.insert(list.text(0), names);
        }
    }
    QCOMPARE(primary, QString("OB_OKUL_NO"));
    const QMap<QString, QStringList> expected{
        {"SINIF_OKULNO", {"OB_SINIFI", "OB_OKUL_NO"}},
        {"OB_SINIFI", {"OB_SINIFI"}},
        {"OB_OKUL_NO", {"OB_OKUL_NO"}},
        {"OB_ADI_SOYADI", {"OB_ADI_SOYADI"}},
    };
    QCOMPARE(indexes, expected);
}

void TestSchema::schoolNumberIsUnique_data()
{
    QTest::addColumn<bool>("throughSql");
    QTest::newRow("entry dataset") << false;
    QTest::newRow("free SQL") << true;
}

void TestSchema::schoolNumberIsUnique()
{
    QFETCH(bool, throughSql);
    DataFixture f;
    Dataset *students = f.data().TKayitlar;
    // A record holding nothing but its number is a valid record.
    students->append();
    students->setValue("OB_OKUL_NO", 125);
    students->post();
    QCOMPARE(students->asInteger("OB_OKUL_NO"), 125);

    QString error;
    if (throughSql) {
        Query q(f.db());
        q.setSql("INSERT INTO veriler (OB_OKUL_NO, OB_ADI_SOYADI) VALUES (125, 'Ali KAYA')");
        error = errorOf([&] { q.execSQL(); });
    } else {
        students->append();
        students->setValue("OB_OKUL_NO", 125.0);
        students->setValue("OB_ADI_SOYADI", "Ali KAYA");
        error = errorOf([&] { students->post(); });
        // The refused record stays in the form, nothing of it lost.
        QCOMPARE(students->state(), Dataset::State::Insert);
        QCOMPARE(students->asString("OB_ADI_SOYADI"), QString("Ali KAYA"));
        students->cancel();
    }
    QVERIFY2(error.contains("Anahtar ihlali") && error.contains("OB_OKUL_NO"), qPrintable(error));
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler"), 1);
    QVERIFY(sqlValue(f.db(), "SELECT OB_ADI_SOYADI FROM Veriler").isNull());
}

void TestSchema::planRowsAreNumberedByTheTable()
{
    DataFixture f;
    Dataset plan(f.db(), schema::yearEndPlan, schema::yearEndFields());
    plan.open();
    for (const char *from : {"9-A", "9-B", "10-A"}) {
        plan.append();
        plan.setValue("A1", from);
        plan.post();
    }
    QCOMPARE(sqlValue(f.db(), "SELECT group_concat(SN) FROM (SELECT SN FROM yilsonu ORDER BY SN)")
                 .toString(),
             QString("1,2,3"));
    // Numbers are never given twice, even after the plan was emptied.
    Query empty(f.db());
    empty.setSql("DELETE FROM yilsonu");
    empty.execSQL();
    plan.refresh();
    plan.append();
    plan.setValue("A1", "11-A");
    plan.post();
    QCOMPARE(plan.asInteger("SN"), 4);
}

void TestSchema::classNamesHoldFiveCharacters_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::newRow("classes") << "Siniflar"
                             << "SINIF_ADI";
    QTest::newRow("teachers") << "ogretmenler"
                              << "SINIFI";
    QTest::newRow("students") << "Veriler"
                              << "OB_SINIFI";
    QTest::newRow("plan from") << "yilsonu"
                               << "A1";
    QTest::newRow("plan to") << "yilsonu"
                             << "A3";
}

void TestSchema::classNamesHoldFiveCharacters()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    DataFixture f;
    Dataset plan(f.db(), schema::yearEndPlan, schema::yearEndFields());
    plan.open();
    Dataset *ds = table == "Siniflar"      ? f.data().TSiniflar
                  : table == "ogretmenler" ? f.data().TOgretmenler
                  : table == "Veriler"     ? f.data().TKayitlar
                                           : &plan;
    ds->append();
    if (table == "Veriler")
        ds->setValue("OB_OKUL_NO", 7);
    const QString error = errorOf([&] { ds->setValue(field, "MEZUNX"); });
    QVERIFY2(error.contains("en çok 5 karakter"), qPrintable(error));
    ds->setValue(field, "MEZUN");
    ds->post();
    QCOMPARE(sqlValue(f.db(), QStringLiteral("SELECT %1 FROM %2").arg(field, table)).toString(),
             QString("MEZUN"));
}

void TestSchema::planStateTakesItsMarks()
{
    DataFixture f;
    Dataset plan(f.db(), schema::yearEndPlan, schema::yearEndFields());
    plan.open();
    for (const char *mark : {"->", "OK"}) {
        plan.append();
        plan.setValue("A2", mark);
        plan.post();
    }
    QCOMPARE(sqlValue(f.db(), "SELECT group_concat(A2, ' ') FROM yilsonu").toString(),
             QString("-> OK"));
    plan.append();
    QVERIFY(!errorOf([&] { plan.setValue("A2", "TAMAM"); }).isEmpty());
    plan.cancel();
}

void TestSchema::sqlCannotStoreLongerTexts_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("refusal"); // empty: the statement is taken
    const QString classTooLong = "Veriler tablosunun OB_SINIFI alanı en çok 5 karakter";
    QTest::newRow("update, class of seven")
        << "UPDATE Veriler SET OB_SINIFI = 'ABCDEFG'" << classTooLong;
    QTest::newRow("update, class of five") << "UPDATE Veriler SET OB_SINIFI = 'MEZUN'"
                                           << "";
    // Characters are counted, not bytes or UTF-16 units.
    QTest::newRow("five Turkish letters") << "UPDATE Veriler SET OB_SINIFI = 'ÇĞİÖŞ'"
                                          << "";
    QTest::newRow("five emoji") << "UPDATE Veriler SET OB_SINIFI = '😀😀😀😀😀'"
                                << "";
    QTest::newRow("insert, long name")
        << "INSERT INTO veriler (OB_OKUL_NO, OB_ADI_SOYADI) VALUES (9, '" + QString(41, 'a') + "')"
        << "Veriler tablosunun OB_ADI_SOYADI alanı en çok 40 karakter";
    QTest::newRow("remark of 250")
        << "UPDATE Veriler SET OG1_ACIKLAMA = '" + QString(250, 'x') + "'"
        << "";
    QTest::newRow("remark of 251")
        << "UPDATE Veriler SET OG1_ACIKLAMA = '" + QString(251, 'x') + "'"
        << "OG1_ACIKLAMA alanı en çok 250 karakter";
    QTest::newRow("number into a class")
        << "UPDATE Veriler SET OB_SINIFI = 1234567" << classTooLong;
    QTest::newRow("teacher's class") << "UPDATE ogretmenler SET SINIFI = SINIFI || 'XYZ'"
                                     << "ogretmenler tablosunun SINIFI alanı en çok 5 karakter";
    QTest::newRow("plan state") << "INSERT INTO yilsonu (A2) VALUES ('OKK!')"
                                << "yilsonu tablosunun A2 alanı en çok 3 karakter";
    QTest::newRow("school address is a memo")
        << "INSERT INTO Okul_Blg (ADRES) VALUES ('" + QString(600, 'x') + "')"
        << "";
}

void TestSchema::sqlCannotStoreLongerTexts()
{
    QFETCH(QString, sql);
    QFETCH(QString, refusal);
    DataFixture f;
    insertStudent(f.db(), 1, "Ali KAYA", "9-A");
    insertStudent(f.db(), 2, "Ayşe SU", "9-B");
    insertTeacher(f.db(), "Zeki ARAS", "9-A");
    const auto snapshot = [&] {
        return sqlValue(f.db(), "SELECT group_concat(OB_OKUL_NO || OB_SINIFI || "
                                "ifnull(OG1_ACIKLAMA, '')) FROM Veriler")
                   .toString() +
               sqlValue(f.db(), "SELECT group_concat(SINIFI) FROM ogretmenler").toString() +
               sqlValue(f.db(), "SELECT count(*) FROM yilsonu").toString();
    };
    const QString before = snapshot();
    Query q(f.db());
    q.setSql(sql);
    const QString error = errorOf([&] { q.execSQL(); });
    if (refusal.isEmpty()) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        return;
    }
    QVERIFY2(error.contains(refusal), qPrintable(error));
    QVERIFY(error.contains("Hiçbir kayıt değiştirilmedi"));
    // The whole statement is undone, not only the row that failed.
    QCOMPARE(snapshot(), before);
    // The next ordinary save works.
    Dataset *students = f.data().TKayitlar;
    QVERIFY(students->locate("OB_OKUL_NO", 2));
    students->edit();
    students->setValue("OB_SINIFI", "10-A");
    students->post();
    QCOMPARE(sqlValue(f.db(), "SELECT OB_SINIFI FROM Veriler WHERE OB_OKUL_NO = 2").toString(),
             QString("10-A"));
}

void TestSchema::sqlSortsAndMatchesInTurkish_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("names");
    QTest::newRow("every name, alphabetical") << "1"
                                              << "Ali,Çağla,Irmak,İpek,Özge,Şule,Ümit,Zeynep";
    QTest::newRow("ş finds Ş") << "OB_ADI_SOYADI LIKE 'şu%'"
                               << "Şule";
    QTest::newRow("capitals") << "OB_ADI_SOYADI LIKE 'ŞULE'"
                              << "Şule";
    QTest::newRow("i finds İ, not I") << "OB_ADI_SOYADI LIKE 'i%'"
                                      << "İpek";
    QTest::newRow("I finds ı") << "OB_ADI_SOYADI LIKE 'ır%'"
                               << "Irmak";
    QTest::newRow("underscore is one letter") << "OB_ADI_SOYADI LIKE 'ça_la'"
                                              << "Çağla";
    QTest::newRow("percent inside") << "OB_ADI_SOYADI LIKE '%M%T'"
                                    << "Ümit";
    QTest::newRow("NOT LIKE") << "OB_ADI_SOYADI NOT LIKE '%e%'"
                              << "Ali,Çağla,Irmak,Ümit";
    QTest::newRow("escaped percent") << "OB_DOGUM_YERI LIKE '%\\%%' ESCAPE '\\'"
                                     << "Zeynep";
    QTest::newRow("empty field never matches") << "OB_EV_ADRESI LIKE '%'"
                                               << "";
    QTest::newRow("ordering comparison") << "OB_ADI_SOYADI > 'Ç' AND OB_ADI_SOYADI < 'İ'"
                                         << "Çağla,Irmak";
}

void TestSchema::sqlSortsAndMatchesInTurkish()
{
    QFETCH(QString, where);
    QFETCH(QString, names);
    DataFixture f;
    int no = 0;
    for (const char *name : {"Zeynep", "Çağla", "Özge", "Ümit", "İpek", "Şule", "Irmak", "Ali"})
        insertStudent(f.db(), ++no, QString::fromUtf8(name), "9-A");
    f.db().execScript("UPDATE Veriler SET OB_DOGUM_YERI = 'yüzde 100% Ankara' "
                      "WHERE OB_ADI_SOYADI = 'Zeynep'");
    // Plain SQL as a teacher writes it, without naming a collation.
    const QString found =
        sqlValue(f.db(), "SELECT group_concat(OB_ADI_SOYADI) FROM (SELECT OB_ADI_SOYADI FROM "
                         "Veriler WHERE " +
                             where + " ORDER BY OB_ADI_SOYADI)")
            .toString();
    QCOMPARE(found, names);
}

VELMORA_TEST_MAIN(TestSchema)
#include "tst_schema.moc"
