#include "support/testsupport.h"

#include "app/context.h"
#include "data/datalar.h"
#include "data/schema.h"
#include "data/sqlhelp.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/statement.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <unistd.h>

namespace {

constexpr QFile::Permissions notOwner = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

Dataset *datasetNamed(Tdatalar &data, const QString &name)
{
    return data.findChild<Dataset *>(name);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString databaseIn(const QString &folder)
{
    return QDir(folder).filePath(Tdatalar::databaseFileName());
}

void makeDataFolder(const QString &folder)
{
    Tdatalar data(folder);
}

// A student table as an older copy of the program left it, without one field.
void createStudentsWithout(const QString &folder, const QString &missing)
{
    QDir().mkpath(folder);
    Database db(databaseIn(folder));
    FieldList fields = schema::studentFields();
    fields.removeAt(indexOfField(fields, missing));
    db.createTable(schema::students, fields, "OB_OKUL_NO");
}

} // namespace

class TestDatalar : public QObject {
    Q_OBJECT
private slots:
    void datasetsExposeTheirFields_data();
    void datasetsExposeTheirFields();
    void editDatasetExposesTheStudentFields();
    void newRecordsStartWithTheirDefaults();
    void freshFolderIsPrivate();
    void existingTablesAndHelpAreKept();
    void openingFailures_data();
    void openingFailures();
    void noWindowWhenOpeningFails();
};

void TestDatalar::datasetsExposeTheirFields_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QString>("hidden");
    QTest::newRow("TSorgulama")
        << "TSorgulama"
        << QStringList{"OB_SINIFI",      "OB_OKUL_NO", "OB_ADI_SOYADI",      "OB_CINSIYETI",
                       "OB_GECDI_KALDI", "ONAY",       "OG1_SINIF_OGRETMENI"}
        << QStringList{"Sınıfı",      "Okul No", "Adı Soyadı",         "Cinsiyeti",
                       "Geçti/Kaldı", "ONAY",    "OG1_SINIF_OGRETMENI"}
        << QList<int>{7, 8, 33, 8, 10, 7, 0} << "OG1_SINIF_OGRETMENI";
    QTest::newRow("TOkul_Blg") << "TOkul_Blg"
                               << QStringList{"OKUL_KODU", "ILCE_KODU", "OKUL_ADI",  "ADRES",
                                              "TELEFON",   "MUDUR",     "MUDUR_YUDR"}
                               << QStringList{"OKUL KODU", "İLÇE KODU", "OKUL ADI",        "ADRES",
                                              "TELEFON",   "MÜDÜR",     "MÜDÜR YARDIMCISI"}
                               << QList<int>{0, 0, 0, 0, 0, 0, 0} << "";
    QTest::newRow("TSiniflar") << "TSiniflar" << QStringList{"SINIF_ADI"}
                               << QStringList{"SINIF ADI"} << QList<int>{11} << "";
    QTest::newRow("TOgretmenler") << "TOgretmenler"
                                  << QStringList{"OGRETMEN_ADI", "ESKI_ADI_SOYADI", "KAYIT_DURUMU",
                                                 "SINIFI"}
                                  << QStringList{"ADI SOYADI", "ESKI_ADI_SOYADI", "KAYIT_DURUMU",
                                                 "SINIFI"}
                                  << QList<int>{48, 0, 0, 9} << "";
}

void TestDatalar::datasetsExposeTheirFields()
{
    QFETCH(QString, dataset);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, widths);
    QFETCH(QString, hidden);
    DataFixture f;
    Dataset *ds = datasetNamed(f.data(), dataset);
    QVERIFY(ds && ds->isActive());
    QCOMPARE(ds->fieldCount(), fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef &def = ds->field(i);
        QCOMPARE(def.name, fields[i]);
        QCOMPARE(def.title(), titles[i]);
        QCOMPARE(def.displayWidth, widths[i]);
        QCOMPARE(def.visible, def.name != hidden);
        QVERIFY(def.displayFormat.isEmpty() && def.editFormat.isEmpty());
    }
    // A field of the table that the cursor does not expose cannot filter it.
    if (dataset == "TSorgulama") {
        ds->setFilter("[OB_KAN_GRUBU] = 'A*'");
        try {
            ds->setFiltered(true);
            QFAIL("a filter on an unexposed field was accepted");
        } catch (const EngineError &) {
        }
        QVERIFY(!ds->filtered());
    }
}

void TestDatalar::editDatasetExposesTheStudentFields()
{
    DataFixture f;
    Dataset *ds = f.data().TKayitlar;
    QStringList columns = f.db().columnNames(schema::students);
    QCOMPARE(columns.mid(126), QStringList({"YENI_1", "YENI_2", "YENI_3", "YENI_4"}));
    columns = columns.mid(0, 126);
    QStringList exposed;
    for (const FieldDef &def : ds->fields())
        exposed << def.name;
    QCOMPARE(exposed, columns);

    struct Special {
        const char *field, *title, *display, *edit;
    };
    const Special specials[] = {
        {"OB_OKUL_NO", "OKUL NO", "", ""},
        {"OB_ADI_SOYADI", "ADI SOYADI", "", ""},
        {"OB_SINIFI", "SINIFI", "", ""},
        {"OB_CINSIYETI", "CİNSİYETİ", "", ""},
        {"AN_AYLIK_GELIR", "AN_AYLIK_GELIR", "###,###,### TL", "###"},
        {"BA_AYLIK_GELIR", "BA_AYLIK_GELIR", "###,###,### TL", "###"},
        {"OS_BOY", "OS_BOY", "### CM", "###"},
        {"OS_AGIRLIK", "OS_AGIRLIK", "### KG", "###"},
    };
    for (const FieldDef &def : ds->fields()) {
        const auto special = std::find_if(std::begin(specials), std::end(specials),
                                          [&](const Special &s) { return def.name == s.field; });
        const bool isSpecial = special != std::end(specials);
        QCOMPARE(def.title(), isSpecial ? QString(special->title) : def.name);
        QCOMPARE(def.displayFormat, isSpecial ? QString(special->display) : QString());
        QCOMPARE(def.editFormat, isSpecial ? QString(special->edit) : QString());
        QCOMPARE(def.defaultValue.isValid(), def.name == "OB_GECDI_KALDI");
        QVERIFY(def.visible);
    }
}

void TestDatalar::newRecordsStartWithTheirDefaults()
{
    DataFixture f;
    Dataset *students = f.data().TKayitlar;
    students->append();
    QCOMPARE(students->value("OB_GECDI_KALDI"), QVariant(true));
    QVERIFY(students->isNull("ONAY"));
    students->cancel();

    Dataset *teachers = f.data().TOgretmenler;
    teachers->append();
    QCOMPARE(teachers->value("KAYIT_DURUMU"), QVariant(false));
    teachers->cancel();

    // Edit on the empty school table starts its first record.
    Dataset *school = f.data().TOkul_Blg;
    school->edit();
    school->setValue("OKUL_ADI", "Deneme Lisesi");
    school->post();
    school->post();
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Okul_Blg"), 1);
}

void TestDatalar::freshFolderIsPrivate()
{
    TempHome home;
    // Missing folders on the way are made too.
    const QString folder = QDir(home.base()).filePath("ic/ice/Veriler");
    {
        Tdatalar data(folder);
        insertClass(data.database(), "9-A");
        QCOMPARE(QFileInfo(data.helpFile()).fileName(), QString("yardim"));
        QCOMPARE(QString::fromUtf8(readFile(data.helpFile())), defaultSqlHelpText());

        const QFileInfo dir(folder);
        QVERIFY(dir.isDir());
        QCOMPARE(dir.permissions() & notOwner, QFile::Permissions());
        QVERIFY(
            dir.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The database and the files the engine keeps beside it while open.
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
        QVERIFY(files.size() >= 2);
        for (const QFileInfo &file : files) {
            QVERIFY2((file.permissions() & notOwner) == QFile::Permissions(),
                     qPrintable(file.fileName()));
        }
        QVERIFY(QFileInfo(databaseIn(folder))
                    .permissions()
                    .testFlags(QFile::ReadOwner | QFile::WriteOwner));
    }
    // Reopened, the data is there.
    Tdatalar again(folder);
    QCOMPARE(again.TSiniflar->recordCount(), 1);
}

void TestDatalar::existingTablesAndHelpAreKept()
{
    TempHome home;
    const QString folder = QDir(home.base()).filePath("Veriler");
    QDir().mkpath(folder);
    const QString help = QDir(folder).filePath("yardim");
    writeFile(help, "Kendi notlarım: SELECT * FROM Veriler");
    {
        Database db(databaseIn(folder));
        db.createTable(schema::teachers, schema::teacherFields() << textField("NOTLAR", 30));
        db.execScript("INSERT INTO ogretmenler (OGRETMEN_ADI, SINIFI, NOTLAR) VALUES "
                      "('Ayla TUNÇ', '9-A', 'eski kayıt')");
        db.createTable(schema::students, schema::studentFields(), "OB_OKUL_NO");
        db.execScript("INSERT INTO Veriler (OB_OKUL_NO, OB_ADI_SOYADI) VALUES (12, 'Ali KAYA')");
    }
    Tdatalar data(folder);
    QCOMPARE(readFile(help), QByteArray("Kendi notlarım: SELECT * FROM Veriler"));
    QCOMPARE(data.database().columnNames(schema::teachers).size(), 7);
    QCOMPARE(sqlValue(data.database(), "SELECT NOTLAR FROM ogretmenler").toString(),
             QString("eski kayıt"));
    QCOMPARE(data.TOgretmenler->asString("OGRETMEN_ADI"), QString("Ayla TUNÇ"));
    QCOMPARE(data.TKayitlar->asString("OB_ADI_SOYADI"), QString("Ali KAYA"));
    // Nothing was added to the student table either, not even an index.
    QCOMPARE(sqlCount(data.database(),
                      "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                      "'Veriler' AND sql IS NOT NULL"),
             0);
    // The tables that were missing are there now.
    for (const QString &table : {schema::school, schema::classes, schema::yearEndPlan})
        QVERIFY2(data.database().tableExists(table), qPrintable(table));
}

enum class Damage {
    File,
    ForeignTable,
    MissingColumn,
    FolderIsFile,
    ParentIsFile,
    ReadOnlyFolder,
    ReadOnlyFile
};
Q_DECLARE_METATYPE(Damage)

void TestDatalar::openingFailures_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("expected");
    QTest::newRow("damaged database") << Damage::File << "bozuk";
    QTest::newRow("foreign class table")
        << Damage::ForeignTable << "'Siniflar' tablosunda 'SINIF_ADI' alanı yok";
    QTest::newRow("missing column")
        << Damage::MissingColumn << "'Veriler' tablosunda 'OB_CINSIYETI' alanı yok";
    QTest::newRow("folder is a file") << Damage::FolderIsFile << "yerinde bir dosya var";
    QTest::newRow("parent is a file") << Damage::ParentIsFile << "oluşturulamadı";
    QTest::newRow("read-only folder") << Damage::ReadOnlyFolder << "salt okunur";
    QTest::newRow("read-only database") << Damage::ReadOnlyFile << "salt okunur";
}

void TestDatalar::openingFailures()
{
    QFETCH(Damage, damage);
    QFETCH(QString, expected);
    if ((damage == Damage::ReadOnlyFolder || damage == Damage::ReadOnlyFile) && geteuid() == 0)
        QSKIP("the superuser writes through any permission");
    TempHome home;
    QString folder = QDir(home.base()).filePath("Veriler");
    const QByteArray garbage = QByteArray("Bu bir veri tabanı değil. ").repeated(200);
    switch (damage) {
    case Damage::File:
        QDir().mkpath(folder);
        writeFile(databaseIn(folder), garbage);
        break;
    case Damage::ForeignTable: {
        QDir().mkpath(folder);
        Database db(databaseIn(folder));
        db.execScript("CREATE TABLE Siniflar (AD TEXT)");
        break;
    }
    case Damage::MissingColumn:
        createStudentsWithout(folder, "OB_CINSIYETI");
        break;
    case Damage::FolderIsFile:
        writeFile(folder, "x");
        break;
    case Damage::ParentIsFile:
        writeFile(QDir(home.base()).filePath("dosya"), "x");
        folder = QDir(home.base()).filePath("dosya/Veriler");
        break;
    case Damage::ReadOnlyFolder:
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        break;
    case Damage::ReadOnlyFile:
        makeDataFolder(folder);
        QFile::setPermissions(databaseIn(folder), QFile::ReadOwner);
        break;
    }
    const QByteArray before = readFile(databaseIn(folder));
    try {
        Tdatalar data(folder);
        QFAIL("the data module opened");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
    }
    // A failed start changes nothing on disk.
    QCOMPARE(readFile(databaseIn(folder)), before);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestDatalar::noWindowWhenOpeningFails()
{
    TempHome home;
    QDir().mkpath(home.paths().data());
    writeFile(databaseIn(home.paths().data()), QByteArray(4096, 'x'));
    try {
        AppContext context(home.paths());
        QFAIL("the program started on a damaged file");
    } catch (const EngineError &e) {
        QVERIFY(e.message().contains("bozuk"));
    }
    QVERIFY(!hasApp());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

VELMORA_TEST_MAIN(TestDatalar)
#include "tst_datalar.moc"
