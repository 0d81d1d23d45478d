/*
 * Checks how a Dataset field turns stored SQL values into typed values and text, how typed text is
 * parsed back, which writes are refused, and what storage type each write lands in. Each case
 * builds a fresh DataFixture and works on f.data().TKayitlar. Reading cases insert a row straight
 * into the database and compare value, isNull, displayText and editText, first in browse state and
 * then in edit state. Writing cases go through setValue or setText, which need append or edit
 * state, and call post before the stored SQL value is checked.
 */
#include "support/testsupport.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "enginecases.h"

// Each slot with a _data twin runs once per row that twin adds, and QFETCH in the slot reads that
// row's columns by name.
class TestFields : public QObject {
    Q_OBJECT
private slots:
    void storedValuesReadBack_data();
    void storedValuesReadBack();
    void typedTextIsParsed_data();
    void typedTextIsParsed();
    void badValuesAreRefused_data();
    void badValuesAreRefused();
    void writtenValuesAreStoredInTheirTypes();
};

void TestFields::storedValuesReadBack_data()
{
    // Columns: the field name, the raw value written to SQL, the QVariant value() must return, and
    // the expected displayText and editText.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("natural");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("edit");

    // A default-constructed QVariant is invalid, so rows using it expect isNull to be true,
    // because the slot compares isNull with !natural.isValid().
    const QVariant null;
    // Money shows with dot grouping and a TL suffix but edits without grouping: 1250000.0 shows as
    // 1.250.000 TL and edits as 1250000.
    QTest::newRow("income") << "AN_AYLIK_GELIR" << QVariant(1250000.0) << QVariant(1250000.0)
                            << "1.250.000 TL"
                            << "1250000";
    QTest::newRow("small income") << "BA_AYLIK_GELIR" << QVariant(950.0) << QVariant(950.0)
                                  << "950 TL"
                                  << "950";
    // A zero is not null, yet it shows only the unit suffix and edits as an empty string; the
    // weight zero row expects the same with KG.
    QTest::newRow("income zero") << "AN_AYLIK_GELIR" << QVariant(0.0) << QVariant(0.0) << " TL"
                                 << "";
    QTest::newRow("income empty") << "AN_AYLIK_GELIR" << null << null << ""
                                  << "";
    // Whole-number fields are stored as a plain int, but value() must return qint64, so the
    // expected value is wrapped in qint64 for the variant types to compare equal.
    QTest::newRow("height") << "OS_BOY" << QVariant(172) << QVariant(qint64(172)) << "172 CM"
                            << "172";
    QTest::newRow("weight zero") << "OS_AGIRLIK" << QVariant(0) << QVariant(qint64(0)) << " KG"
                                 << "";
    QTest::newRow("weight") << "OS_AGIRLIK" << QVariant(48) << QVariant(qint64(48)) << "48 KG"
                            << "48";
    // OB_OKUL_NO is stored as a double yet shows with no decimals and no unit.
    QTest::newRow("school number") << "OB_OKUL_NO" << QVariant(125.0) << QVariant(125.0) << "125"
                                   << "125";
    QTest::newRow("text") << "OB_DOGUM_YERI" << QVariant("Eskişehir") << QVariant("Eskişehir")
                          << "Eskişehir"
                          << "Eskişehir";
    QTest::newRow("text empty") << "OB_DOGUM_YERI" << null << null << ""
                                << "";
    QTest::newRow("long") << "DI_KAC_KARDES" << QVariant(3) << QVariant(qint64(3)) << "3"
                          << "3";
    // An int 1 or 0 in these fields comes back as bool, and both display and edit text are a word
    // chosen per field rather than the number.
    QTest::newRow("stayed back") << "OB_GECDI_KALDI" << QVariant(1) << QVariant(true) << "Kaldı"
                                 << "Kaldı";
    QTest::newRow("passed") << "OB_GECDI_KALDI" << QVariant(0) << QVariant(false) << "Geçti"
                            << "Geçti";
    QTest::newRow("logical") << "GB_NESELI" << QVariant(1) << QVariant(true) << "Evet"
                             << "Evet";
    QTest::newRow("logical empty") << "GB_NESELI" << null << null << ""
                                   << "";
    // Dates stored as ISO text come back as QDate and are shown and edited as day.month.year with
    // leading zeros.
    QTest::newRow("date") << "OB_DOGUM_YILI" << QVariant("2010-03-05")
                          << QVariant(QDate(2010, 3, 5)) << "05.03.2010"
                          << "05.03.2010";
}

void TestFields::storedValuesReadBack()
{
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, natural);
    QFETCH(QString, display);
    QFETCH(QString, edit);
    DataFixture f;
    // OB_OKUL_NO is the student number insertStudent takes as its own argument, so the stored
    // value goes in there; every other field goes in through the extra-values map on student 1.
    if (field == "OB_OKUL_NO")
        insertStudent(f.db(), stored.toDouble(), "Ali", "9-A");
    else
        insertStudent(f.db(), 1, "Ali", "9-A", {{field, stored}});
    Dataset *ds = f.data().TKayitlar;
    // first() moves to the only inserted row so that the reads below see it.
    ds->first();
    QCOMPARE(ds->value(field), natural);
    QCOMPARE(ds->isNull(field), !natural.isValid());
    QCOMPARE(ds->displayText(field), display);
    QCOMPARE(ds->editText(field), edit);
    // The same while the record is being edited.
    ds->edit();
    // The reads in edit state must match the browse-state reads, so putting a record in edit state
    // must not change how its values come back.
    QCOMPARE(ds->value(field), natural);
    QCOMPARE(ds->displayText(field), display);
    QCOMPARE(ds->editText(field), edit);
}

void TestFields::typedTextIsParsed_data()
{
    // Columns: the field, the text passed to setText, and the value() expected both before and
    // after post.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("natural");

    QTest::newRow("date") << "OB_DOGUM_YILI"
                          << "05.03.2010" << QVariant(QDate(2010, 3, 5));
    QTest::newRow("short date") << "OB_DOGUM_YILI"
                                << "5.3.10" << QVariant(QDate(2010, 3, 5));
    // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950.
    QTest::newRow("year 49") << "OB_KAYIT_TARIHI"
                             << "01.09.49" << QVariant(QDate(2049, 9, 1));
    QTest::newRow("year 50") << "OB_KAYIT_TARIHI"
                             << "01.09.50" << QVariant(QDate(1950, 9, 1));
    // Slashes work as date separators too, and empty text gives an invalid QVariant, that is null.
    QTest::newRow("slashes") << "OB_VERILIS_TAR"
                             << "1/9/2015" << QVariant(QDate(2015, 9, 1));
    QTest::newRow("empty date") << "OB_VERILIS_TAR"
                                << "" << QVariant();
    QTest::newRow("income") << "AN_AYLIK_GELIR"
                            << "1250000" << QVariant(1250000.0);
    // Dots are read as grouping and a comma as the decimal point, so 1.250.000 gives 1250000.0 and
    // 12,5 gives 12.5; surrounding spaces are trimmed.
    QTest::newRow("income grouped") << "AN_AYLIK_GELIR"
                                    << "1.250.000" << QVariant(1250000.0);
    QTest::newRow("decimal comma") << "OB_OKUL_NO"
                                   << "12,5" << QVariant(12.5);
    QTest::newRow("school number") << "OB_OKUL_NO"
                                   << " 125 " << QVariant(125.0);
    QTest::newRow("height") << "OS_BOY"
                            << "172" << QVariant(qint64(172));
    QTest::newRow("empty number") << "OS_BOY"
                                  << "" << QVariant();
    // 32767, the largest signed 16-bit value, is accepted here, while badValuesAreRefused rejects
    // 40000 in the same field.
    QTest::newRow("short at its limit") << "OG1_KACINCI_SINIFTAKAL"
                                        << "32767" << QVariant(qint64(32767));
    QTest::newRow("logical") << "GB_LIDER"
                             << "Evet" << QVariant(true);
    // Five characters fill OB_SINIFI exactly; six are refused in badValuesAreRefused.
    QTest::newRow("class of five") << "OB_SINIFI"
                                   << "MEZUN" << QVariant("MEZUN");
}

void TestFields::typedTextIsParsed()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QVariant, natural);
    DataFixture f;
    Dataset *ds = f.data().TKayitlar;
    // append() opens a new record; OB_OKUL_NO is given before the tested field so the row has a
    // student number when it is posted.
    ds->append();
    ds->setValue("OB_OKUL_NO", 1);
    ds->setText(field, typed);
    // The value is checked right after setText and again after post, so parsing happens at
    // assignment and the result must survive the round trip through storage.
    QCOMPARE(ds->value(field), natural);
    ds->post();
    QCOMPARE(ds->value(field), natural);
}

void TestFields::badValuesAreRefused_data()
{
    // Columns: the field, the bad value, whether it goes in as text through setText or as a
    // variant through setValue, and a fragment the error message must contain.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("typed"); // through setText
    QTest::addColumn<QString>("hint");

    QTest::newRow("class of six") << "OB_SINIFI" << QVariant("9-ABCD") << false << "en çok 5";
    QTest::newRow("name of 41") << "OB_ADI_SOYADI" << QVariant(QString(41, 'A')) << true
                                << "en çok 40";
    // 3000000000 is outside the signed 32-bit range, so the hint names 2147483647; the negative
    // text row names -2147483648.
    QTest::newRow("long too large")
        << "OS_BOY" << QVariant(qint64(3000000000)) << false << "2147483647";
    QTest::newRow("long too small") << "OS_BOY" << QVariant("-3000000000") << true << "-2147483648";
    QTest::newRow("short too large")
        << "OG1_KACINCI_SINIFTAKAL" << QVariant(40000) << false << "32767";
    // A fraction in a whole-number field is refused rather than rounded.
    QTest::newRow("fraction in a long") << "DI_KIZ" << QVariant(1.5) << false << "tam sayı";
    QTest::newRow("letters in a long") << "OS_BOY" << QVariant("12a") << true << "tam sayı";
    QTest::newRow("letters in a number")
        << "AN_AYLIK_GELIR" << QVariant("on bin") << true << "sayı değil";
    // A 1 followed by 400 zeros is all digits but beyond the range of a double, so it is refused
    // as too large.
    QTest::newRow("number too large")
        << "AN_AYLIK_GELIR" << QVariant("1" + QString(400, '0')) << true << "çok büyük";
    // February 31 is well formed but is no real day, so it is refused rather than moved into
    // March.
    QTest::newRow("no such day") << "OB_DOGUM_YILI" << QVariant("31.02.2010") << true
                                 << "tarih değil";
    QTest::newRow("no date") << "OB_DOGUM_YILI" << QVariant("dün") << false << "tarih değil";
    QTest::newRow("no logical") << "GB_LIDER" << QVariant("belki") << true << "mantıksal";
}

void TestFields::badValuesAreRefused()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(bool, typed);
    QFETCH(QString, hint);
    DataFixture f;
    // OS_BOY is set to 150 so that at least one tested field has a non-null value that must be
    // kept.
    insertStudent(f.db(), 1, "Ali", "9-A", {{"OS_BOY", 150}});
    Dataset *ds = f.data().TKayitlar;
    ds->first();
    const QVariant before = ds->value(field);

    // Writing needs edit state.
    QVERIFY(engineError([&] { ds->setValue(field, value); }).contains("düzenleme durumunda"));

    // Only after the first refusal is the record put in edit state, so the error below comes from
    // the value itself.
    ds->edit();
    const QString message = engineError([&] {
        if (typed)
            ds->setText(field, value.toString());
        else
            ds->setValue(field, value);
    });
    // QVERIFY2 prints the whole message on failure; the message must hold the hint and name the
    // field, either by column name or by title.
    QVERIFY2(message.contains(hint), qPrintable(message));
    QVERIFY2(message.contains(field) || message.contains(ds->field(field).title()),
             qPrintable(message));
    // A refused write must leave both the old value and the modified flag as they were.
    QCOMPARE(ds->value(field), before);
    QVERIFY(!ds->modified());
}

void TestFields::writtenValuesAreStoredInTheirTypes()
{
    // A new record is written through both setText and setValue and posted, and then the raw
    // SQLite columns are read back to check the storage each kind of value gets.
    DataFixture f;
    Dataset *ds = f.data().TKayitlar;
    ds->append();
    ds->setText("OB_OKUL_NO", "125");
    ds->setValue("OB_ADI_SOYADI", "Gülşen Öztürk");
    ds->setValue("OB_DOGUM_YILI", QDate(2011, 12, 31));
    ds->setValue("GB_NESELI", true);
    ds->setValue("OB_GECDI_KALDI", false);
    ds->setText("AN_AYLIK_GELIR", "15000");
    ds->setValue("OB_DOGUM_YERI", QString()); // empty text is stored as empty
    ds->post();

    Database &db = f.db();
    // Each query reads back the posted row by its student number 125.
    const QString where = " FROM Veriler WHERE OB_OKUL_NO=125";
    // typeof gives SQLite's storage class: the student number typed as 125 is stored as real, yet
    // asInteger and asString below still give 125 with no decimals.
    QCOMPARE(sqlValue(db, "SELECT typeof(OB_OKUL_NO)" + where).toString(), QString("real"));
    // Dates are stored as ISO yyyy-MM-dd text, and booleans as 1 and 0.
    QCOMPARE(sqlValue(db, "SELECT OB_DOGUM_YILI" + where).toString(), QString("2011-12-31"));
    QCOMPARE(sqlValue(db, "SELECT GB_NESELI" + where).toInt(), 1);
    QCOMPARE(sqlValue(db, "SELECT OB_GECDI_KALDI" + where).toInt(), 0);
    QCOMPARE(sqlValue(db, "SELECT AN_AYLIK_GELIR" + where).toDouble(), 15000.0);
    // The empty QString written to OB_DOGUM_YERI is stored as SQL NULL, not as empty text.
    QCOMPARE(sqlValue(db, "SELECT typeof(OB_DOGUM_YERI)" + where).toString(), QString("null"));
    QCOMPARE(ds->asInteger("OB_OKUL_NO"), 125);
    QCOMPARE(ds->asString("OB_OKUL_NO"), QString("125"));
    QCOMPARE(ds->asString("AN_AYLIK_GELIR"), QString("15000"));
    // asString gives no grouping or unit, while displayText for the same value adds dot grouping
    // and TL.
    QCOMPARE(ds->displayText("AN_AYLIK_GELIR"), QString("15.000 TL"));
    QCOMPARE(ds->asDate("OB_DOGUM_YILI"), QDate(2011, 12, 31));
    QCOMPARE(ds->asFloat("OB_OKUL_NO"), 125.0);
    QCOMPARE(ds->asBoolean("OB_GECDI_KALDI"), false);
}

// Runs every slot of TestFields; the moc include supplies the meta-object code a Q_OBJECT class
// declared in a .cpp file needs.
VELMORA_TEST_MAIN(TestFields)
#include "tst_fields.moc"
