/*
 * Tests Tdatalar, the data module that opens or creates the data folder and its SQLite file and
 * exposes the tables through named Dataset cursors. The helpers in the anonymous namespace write,
 * read and snapshot files, and run SQL through a separate plain SQLite connection. This lets each
 * test build a folder the way an earlier build or another program would leave it, before Tdatalar
 * opens it. The tests then check the cursors' fields and defaults, the folder's permissions, the
 * upgrade of old files with its backup copy and notice, and waiting on another program's lock.
 * They also check that a refused opening throws EngineError with a telling message and leaves the
 * folder's files byte for byte as they were.
 */
#include "support/testsupport.h"

#include "app/context.h"
#include "data/backup.h"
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
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace {

// Group and other permission bits. A fresh data folder, and each file in it, must have none of
// these set, so only the owner has access.
constexpr QFile::Permissions notOwner = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Finds a cursor by object name among the module's children; findChild searches recursively by
// default. Returns null when no child has that name, and the caller checks for that.
Dataset *datasetNamed(Tdatalar &data, const QString &name)
{
    return data.findChild<Dataset *>(name);
}

// Creates or truncates the file. A failed open fails the test through QVERIFY, which returns only
// from this helper.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Path of the data file inside the folder, under the file name Tdatalar itself reports.
QString databaseIn(const QString &folder)
{
    return QDir(folder).filePath(Tdatalar::databaseFileName());
}

// Constructing the module creates the folder and a current data file. The object is gone again
// when the function returns, so the caller can alter the file it left.
void makeDataFolder(const QString &folder)
{
    Tdatalar data(folder);
}

// SQL on a file through a plain SQLite connection, as another program would run it.
void rawSql(const QString &path, const QString &sql)
{
    // READWRITE with CREATE makes the file when it does not exist yet, so the damage cases can
    // start from an empty folder.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
             SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The error text is copied before sqlite3_free releases it, so the failure message below can
    // still show it.
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

// The tables exactly as earlier builds of the program made them: no mark, no
// version, plain text columns, WAL journal.
QString earlierBuildTables(const QString &withoutField = QString())
{
    // Builds one CREATE TABLE from a field list: Float becomes REAL, integer and logical fields
    // become INTEGER, and everything else is TEXT, with no size limits. An AutoInc field becomes
    // the autoincrement key; otherwise the field named by key becomes the primary key. The field
    // named without is left out, so earlierBuildTables("OB_CINSIYETI") gives a student table
    // lacking that column.
    auto table = [](const QString &name, const FieldList &fields, const QString &key,
                    const QString &without) {
        QStringList columns;
        for (const FieldDef &f : fields) {
            if (f.name == without)
                continue;
            QString type = QStringLiteral("TEXT");
            if (f.type == FieldType::Float)
                type = QStringLiteral("REAL");
            else if (f.isInteger() || f.type == FieldType::Logical)
                type = QStringLiteral("INTEGER");
            QString column = QStringLiteral("\"%1\" %2").arg(f.name, type);
            if (f.type == FieldType::AutoInc)
                column += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
            else if (f.name == key)
                column += QStringLiteral(" NOT NULL PRIMARY KEY");
            columns << column;
        }
        return QStringLiteral("CREATE TABLE \"%1\" (%2);").arg(name, columns.join(", "));
    };
    return QStringLiteral("PRAGMA journal_mode=WAL;") +
           table("Veriler", schema::studentFields(), "OB_OKUL_NO", withoutField) +
           "CREATE INDEX SINIF_OKULNO ON Veriler (OB_SINIFI, OB_OKUL_NO);"
           "CREATE INDEX OB_SINIFI ON Veriler (OB_SINIFI);"
           "CREATE INDEX OB_OKUL_NO ON Veriler (OB_OKUL_NO);"
           "CREATE INDEX OB_ADI_SOYADI ON Veriler (OB_ADI_SOYADI);" +
           table("Okul_Blg", schema::schoolFields(), "", "") +
           table("Siniflar", schema::classFields(), "", "") +
           table("ogretmenler", schema::teacherFields(), "", "") +
           table("yilsonu", schema::yearEndFields(), "", "");
}

// The data file and whatever the engine keeps beside it, byte for byte.
QMap<QString, QByteArray> filesOf(const QString &folder)
{
    // Hidden files are included, so any companion file the engine leaves beside the database
    // counts as a change.
    QMap<QString, QByteArray> out;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        out.insert(info.fileName(), readFile(info.filePath()));
    return out;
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
    void earlierBuildsFileIsUpgraded();
    void currentFileOpensWithoutCopy();
    void openingWaitsForAnotherProgramsLock();
    void openingFailures_data();
    void openingFailures();
    void noWindowWhenOpeningFails();
};

// One row per cursor: its object name, the fields it exposes in order, their titles and display
// widths, and the one field shown hidden, or an empty name when all fields are visible.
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
    // A missing or inactive cursor fails here, before any field is read.
    Dataset *ds = datasetNamed(f.data(), dataset);
    QVERIFY(ds && ds->isActive());
    QCOMPARE(ds->fieldCount(), fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef &def = ds->field(i);
        QCOMPARE(def.name, fields[i]);
        QCOMPARE(def.title(), titles[i]);
        QCOMPARE(def.displayWidth, widths[i]);
        // With an empty hidden name every comparison is true, so every field must be visible.
        QCOMPARE(def.visible, def.name != hidden);
        QVERIFY(def.displayFormat.isEmpty() && def.editFormat.isEmpty());
    }
    // A field of the table that the cursor does not expose cannot filter it.
    if (dataset == "TSorgulama") {
        // OB_KAN_GRUBU is a column of the student table but not one of TSorgulama's seven fields.
        // The filter text may be set, but switching the filter on must throw.
        ds->setFilter("[OB_KAN_GRUBU] = 'A*'");
        try {
            ds->setFiltered(true);
            QFAIL("a filter on an unexposed field was accepted");
        } catch (const EngineError &) {
        }
        // After the refusal the cursor must still report itself unfiltered.
        QVERIFY(!ds->filtered());
    }
}

void TestDatalar::editDatasetExposesTheStudentFields()
{
    DataFixture f;
    Dataset *ds = f.data().TKayitlar;
    // The student table's columns in table order. The last four are reserved columns the edit
    // cursor does not expose; the first 126 must match its fields one for one, in the same order.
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
    // Fields whose title differs from their name or that carry formats. Income shows as grouped
    // digits with TL, height with CM and weight with KG, each edited as plain digits. Every other
    // field is titled by its name and has no format.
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
        // Only OB_GECDI_KALDI has a default value; the next test shows it is false.
        QCOMPARE(def.defaultValue.isValid(), def.name == "OB_GECDI_KALDI");
        QVERIFY(def.visible);
    }
}

void TestDatalar::newRecordsStartWithTheirDefaults()
{
    DataFixture f;
    Dataset *students = f.data().TKayitlar;
    // append starts a new record without writing it, and cancel throws it away, so no student or
    // teacher row is left behind.
    students->append();
    QCOMPARE(students->value("OB_GECDI_KALDI"), QVariant(false));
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
    // The second post, with nothing changed, must not insert a second school row; the count stays
    // at one.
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
        // A fresh folder gets its SQL help file beside the database, filled with the default help
        // text.
        QCOMPARE(QFileInfo(data.helpFile()).fileName(), QString("yardim"));
        QCOMPARE(QString::fromUtf8(readFile(data.helpFile())), defaultSqlHelpText());

        const QFileInfo dir(folder);
        QVERIFY(dir.isDir());
#ifdef Q_OS_WIN
        // Windows keeps no owner bits: the folder's access list does it.
        QCOMPARE(windowsAccessProblem(folder, true), QString());
#else
        QCOMPARE(dir.permissions() & notOwner, QFile::Permissions());
        QVERIFY(
            dir.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The database and the files the engine keeps beside it while open.
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
        // Checked while the module is still open, so at least two files must be present, and the
        // loop holds each one to the owner-only rule.
        QVERIFY(files.size() >= 2);
        for (const QFileInfo &file : files) {
            QVERIFY2((file.permissions() & notOwner) == QFile::Permissions(),
                     qPrintable(file.fileName()));
        }
        // The owner must still be able to read and write the database, so privacy does not come
        // from taking everyone's rights away.
        QVERIFY(QFileInfo(databaseIn(folder))
                    .permissions()
                    .testFlags(QFile::ReadOwner | QFile::WriteOwner));
#endif
    }
    // Reopened, the data is there.
    Tdatalar again(folder);
    // Opened after the first module went out of scope, the class inserted before is read back.
    QCOMPARE(again.TSiniflar->recordCount(), 1);
}

void TestDatalar::earlierBuildsFileIsUpgraded()
{
    TempHome home;
    const QString folder = QDir(home.base()).filePath("Veriler");
    // The folder is made by hand and filled through rawSql, so Tdatalar meets a file it did not
    // create: no application id, user_version 0, no size limits and a WAL journal.
    QDir().mkpath(folder);
    const QString help = QDir(folder).filePath("yardim");
    // A help file the user already edited; the upgrade must leave it byte for byte.
    writeFile(help, "Kendi notlarım: SELECT * FROM Veriler");
    const QString file = databaseIn(folder);
    rawSql(file, earlierBuildTables());
    // What a school's file of an earlier build holds: students (one class
    // name too long, stored once through free SQL), teachers in the order they
    // were added, a column, an index and a view the teacher made with free SQL.
    rawSql(file,
           "INSERT INTO Veriler (OB_OKUL_NO, OB_ADI_SOYADI, OB_SINIFI) VALUES "
           "(12, 'Şule İNCE', '9-A'), (7, 'Çağla ÖZ', 'ABCDEFG'), (30, 'Ümit AK', '10-B');"
           "INSERT INTO ogretmenler (rowid, OGRETMEN_ADI, SINIFI) VALUES "
           "(5, 'Zeki ARAS', '9-A'), (9, 'Ayla TUNÇ', '10-B');"
           "INSERT INTO yilsonu (SN, A1, A2, A3) VALUES (41, '9-A', '->', '10-A');"
           "DELETE FROM yilsonu;"
           "ALTER TABLE ogretmenler ADD COLUMN NOTLAR TEXT;"
           "UPDATE ogretmenler SET NOTLAR = 'nöbetçi' WHERE SINIFI = '9-A';"
           "CREATE INDEX kendi_dizinim ON Veriler (OB_DOGUM_YERI);"
           "CREATE VIEW sinif9 AS SELECT OB_ADI_SOYADI FROM Veriler WHERE OB_SINIFI = '9-A';");

    Tdatalar data(folder);
    Database &db = data.database();
    // After opening, the file carries the program's mark and the current schema version.
    QCOMPARE(sqlValue(db, "PRAGMA application_id").toInt(), schema::applicationId);
    QCOMPARE(sqlValue(db, "PRAGMA user_version").toInt(), schema::schemaVersion);
    QCOMPARE(readFile(help), QByteArray("Kendi notlarım: SELECT * FROM Veriler"));

    // A copy of the file as it was, before anything changed.
    const QList<backup::Entry> copies = backup::list(folder);
    // Exactly one backup is made, and it holds the file as it was before the upgrade: version and
    // mark still zero, and all three students.
    QCOMPARE(copies.size(), 1);
    {
        Database copy(copies[0].path);
        QCOMPARE(sqlValue(copy, "PRAGMA user_version").toInt(), 0);
        QCOMPARE(sqlValue(copy, "PRAGMA application_id").toInt(), 0);
        QCOMPARE(sqlCount(copy, "SELECT count(*) FROM Veriler"), 3);
    }
    // The notice shows the backup's path with native separators, so the user can find the copy.
    QVERIFY(data.upgradeNotice().contains(QDir::toNativeSeparators(copies[0].path)));

    // Every row and the teacher's own additions are kept; the too-long class
    // stays and is named in the notice.
    QCOMPARE(
        sqlValue(db,
                 "SELECT group_concat(CAST(OB_OKUL_NO AS INTEGER) || '=' || OB_SINIFI, ' ') FROM "
                 "(SELECT * FROM Veriler ORDER BY OB_OKUL_NO)")
            .toString(),
        QString("7=ABCDEFG 12=9-A 30=10-B"));
    // The notice names the student by school number, the field, its limit of five characters and
    // the stored value. The query above shows the seven-letter value is kept, not cut.
    QVERIFY2(data.upgradeNotice().contains("Okul No 7, OB_SINIFI alanı (en çok 5 karakter): "
                                           "\"ABCDEFG\""),
             qPrintable(data.upgradeNotice()));
    // Teachers keep their rowids 5 and 9 in that order, and the NOTLAR column added by hand
    // survives with its value.
    QCOMPARE(sqlValue(db, "SELECT group_concat(rowid || ':' || OGRETMEN_ADI || ':' || "
                          "ifnull(NOTLAR, ''), ' ') FROM ogretmenler")
                 .toString(),
             QString("5:Zeki ARAS:nöbetçi 9:Ayla TUNÇ:"));
    QCOMPARE(sqlValue(db, "SELECT OB_ADI_SOYADI FROM sinif9").toString(), QString("Şule İNCE"));
    QCOMPARE(sqlCount(db, "SELECT count(*) FROM sqlite_master WHERE name = 'kendi_dizinim'"), 1);
    // The plan's row numbers go on where they stopped.
    db.execScript("INSERT INTO yilsonu (A1) VALUES ('9-B')");
    // yilsonu is empty after the DELETE, yet the new row gets SN 42, one past the 41 used before.
    // So the upgrade carried the autoincrement counter over instead of restarting it.
    QCOMPARE(sqlValue(db, "SELECT SN FROM yilsonu").toInt(), 42);

    // The student with the long class can still be saved while the class is
    // left alone; changing it to another long text is refused.
    Dataset *students = data.TKayitlar;
    // Student 7 is the one holding the seven-letter class.
    QVERIFY(students->locate("OB_OKUL_NO", 7));
    students->edit();
    students->setValue("OB_DOGUM_YERI", "Ilgın");
    // The post must succeed even though OB_SINIFI of this row still holds seven letters.
    students->post();
    QCOMPARE(sqlValue(db, "SELECT OB_DOGUM_YERI FROM Veriler WHERE OB_OKUL_NO = 7").toString(),
             QString("Ilgın"));
    try {
        // Six letters is over the five-character limit. The engine must refuse it with an error
        // naming the field.
        db.execScript("UPDATE Veriler SET OB_SINIFI = 'XYZXYZ' WHERE OB_OKUL_NO = 7");
        QFAIL("a text longer than its field was stored");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains("OB_SINIFI"), qPrintable(e.message()));
    }
}

void TestDatalar::currentFileOpensWithoutCopy()
{
    TempHome home;
    const QString folder = home.paths().data();
    {
        Tdatalar data(folder);
        // A folder made by this build is marked and versioned from the start.
        QCOMPARE(sqlValue(data.database(), "PRAGMA application_id").toInt(), schema::applicationId);
        QCOMPARE(sqlValue(data.database(), "PRAGMA user_version").toInt(), schema::schemaVersion);
        // A table the teacher dropped with free SQL.
        data.database().execScript("DROP TABLE yilsonu");
    }
    Tdatalar again(folder);
    // A file that is already current gets no notice and no backup copy, even with a table missing.
    QVERIFY(again.upgradeNotice().isEmpty());
    QVERIFY(backup::list(folder).isEmpty());
    // Made again like the others: sizes enforced.
    try {
        // The dropped yilsonu table is made again with the size limits of the current schema, so a
        // four-letter A2 is refused.
        again.database().execScript("INSERT INTO yilsonu (A2) VALUES ('OKAY')");
        QFAIL("a four-letter state was stored in a three-letter field");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains("yilsonu tablosunun A2 alanı en çok 3 karakter"),
                 qPrintable(e.message()));
    }
}

// Another program holds the file for a moment as the program starts (the
// sqlite3 shell, a connection running its recovery): start-up waits for it,
// as every later statement does, and leaves the journals the other uses.
void TestDatalar::openingWaitsForAnotherProgramsLock()
{
    TempHome home;
    const QString folder = home.paths().data();
    { Tdatalar made(folder); }
    const QString file = QDir(folder).filePath(Tdatalar::databaseFileName());
    sqlite3 *other = nullptr;
    // A second, independent connection to the same file.
    QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
    // Exclusive locking mode keeps the lock until this connection lets go, and BEGIN EXCLUSIVE
    // takes it now. Tdatalar therefore cannot use the file until the thread below commits and
    // closes.
    QCOMPARE(sqlite3_exec(other,
                          "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                          "SELECT count(*) FROM sqlite_master;",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    // After half a second the other side commits and closes, which ends its lock. The lambda owns
    // the handle from here on.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    try {
        // Construction must wait out the lock rather than throw a busy error during those 500 ms.
        Tdatalar data(folder);
        // The thread is joined on both paths, because destroying a std::thread that is still
        // joinable calls std::terminate.
        release.join();
        // The lock is gone, and the freshly made file holds no students.
        QCOMPARE(data.TKayitlar->recordCount(), 0);
    } catch (const EngineError &e) {
        release.join();
        QFAIL(qPrintable(e.message()));
    }
}

// Ways the data folder is spoiled before opening. openingFailures_data pairs each one with a piece
// of the message the refusal must carry.
enum class Damage {
    File,
    ForeignTable,
    OtherTables,
    OtherMark,
    ForeignWal,
    Newer,
    MissingColumn,
    FolderIsFile,
    ParentIsFile,
    ReadOnlyFolder,
    ReadOnlyFile
};
// Registers Damage with Qt's meta-type system, which QTest::addColumn and QFETCH need for a custom
// type.
Q_DECLARE_METATYPE(Damage)

void TestDatalar::openingFailures_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("expected");
    // Every file made by another program is refused with this same message.
    const QString foreign = "Velmora'nın veri dosyası değil";
    QTest::newRow("damaged database") << Damage::File << "bozuk";
    QTest::newRow("another program's Veriler table") << Damage::ForeignTable << foreign;
    QTest::newRow("another program's tables") << Damage::OtherTables << foreign;
    QTest::newRow("another program's mark") << Damage::OtherMark << foreign;
    QTest::newRow("another program's file in WAL mode") << Damage::ForeignWal << foreign;
    QTest::newRow("written by a later version") << Damage::Newer << "daha yeni bir sürümüyle";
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
#ifdef Q_OS_WIN
    if (damage == Damage::ReadOnlyFolder)
        QSKIP("a folder's read-only mark does not stop writing on Windows");
#else
    if ((damage == Damage::ReadOnlyFolder || damage == Damage::ReadOnlyFile) && geteuid() == 0)
        QSKIP("the superuser writes through any permission");
#endif
    TempHome home;
    QString folder = QDir(home.base()).filePath("Veriler");
    // The text repeated 200 times gives several kilobytes that do not begin with a SQLite header,
    // so the engine meets a damaged file rather than an empty one.
    const QByteArray garbage = QByteArray("Bu bir veri tabanı değil. ").repeated(200);
    // The two path cases need the folder absent, so a file, or a file's child, can stand in its
    // place.
    if (damage != Damage::FolderIsFile && damage != Damage::ParentIsFile)
        QDir().mkpath(folder);
    const QString file = databaseIn(folder);
    switch (damage) {
    case Damage::File:
        writeFile(file, garbage);
        break;
    case Damage::ForeignTable:
        rawSql(file, "CREATE TABLE Veriler (ad TEXT, tutar REAL); "
                     "INSERT INTO Veriler VALUES ('kira', 1500)");
        break;
    case Damage::OtherTables:
        rawSql(file, "CREATE TABLE notlar (metin TEXT); INSERT INTO notlar VALUES ('x')");
        break;
    case Damage::OtherMark:
        // The program's own tables under a foreign application id, so the mark alone must cause
        // the refusal.
        rawSql(file, "PRAGMA application_id = 1234; " + earlierBuildTables());
        break;
    case Damage::ForeignWal:
        // A foreign file in WAL mode. Refusing it must not leave WAL companion files, which the
        // file comparison below would catch.
        rawSql(file, "PRAGMA journal_mode=WAL; CREATE TABLE Veriler (ad TEXT)");
        break;
    case Damage::Newer:
        // The program's own mark with a schema version one higher than this build knows.
        rawSql(file, QString("PRAGMA application_id = %1; PRAGMA user_version = %2; ")
                             .arg(schema::applicationId)
                             .arg(schema::schemaVersion + 1) +
                         earlierBuildTables());
        break;
    case Damage::MissingColumn:
        rawSql(file, earlierBuildTables("OB_CINSIYETI"));
        break;
    case Damage::FolderIsFile:
        // A plain file sits where the data folder should be.
        writeFile(folder, "x");
        break;
    case Damage::ParentIsFile:
        // The folder path is placed under a file, so the folder cannot be created.
        writeFile(QDir(home.base()).filePath("dosya"), "x");
        folder = QDir(home.base()).filePath("dosya/Veriler");
        break;
    case Damage::ReadOnlyFolder:
        // The owner may list and enter the folder but not create files in it.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        break;
    case Damage::ReadOnlyFile:
        // A current data file is made first; then the owner loses write access to it.
        makeDataFolder(folder);
        QFile::setPermissions(file, QFile::ReadOwner);
        break;
    }
    // The snapshot is taken after the damage and before the open, so any file the refused open
    // creates, changes or removes shows as a difference.
    const QMap<QString, QByteArray> before = filesOf(folder);
    try {
        Tdatalar data(folder);
        QFAIL("the data module opened");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
    }
    // A refused start changes nothing on disk and leaves nothing beside the file.
    QCOMPARE(filesOf(folder), before);
    // Gives the owner back write access to the folder that the read-only case took away; it runs
    // for every case.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestDatalar::noWindowWhenOpeningFails()
{
    TempHome home;
    QDir().mkpath(home.paths().data());
    // 4096 bytes of one letter, not a database, placed where the program looks for its data file.
    writeFile(databaseIn(home.paths().data()), QByteArray(4096, 'x'));
    try {
        // AppContext is built before any window, and the damaged file must stop it in its
        // constructor.
        AppContext context(home.paths());
        QFAIL("the program started on a damaged file");
    } catch (const EngineError &e) {
        QVERIFY(e.message().contains("bozuk"));
        // Where a backup is put back, since the window that does it is not up.
        QVERIFY2(e.message().contains("YEDEKTEN GERİ YÜKLE") && e.message().contains("--restore"),
                 qPrintable(e.message()));
    }
    // hasApp must report false and no top-level widget may be visible, so the failure is reported
    // before any window shows.
    QVERIFY(!hasApp());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

VELMORA_TEST_MAIN(TestDatalar)
#include "tst_datalar.moc"
