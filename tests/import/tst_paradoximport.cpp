// Bringing an earlier program's Paradox data folder into an empty data folder:
// every field of every record, the records set aside with their report, the
// files that stop the import, and a folder left as it was after a failure.

#include "support/paradoxschool.h"
#include "support/testsupport.h"

#include "data/backup.h"
#include "data/datalar.h"
#include "data/schema.h"
#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "dataset/statement.h"
#include "import/paradoximport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace px = paradoxfixture;
using paradoximport::Import;

namespace {

// Reads every row in rowid order, which is the order of insertion, with each column as a QVariant.
// The table name is double-quoted for SQL.
QList<QVariantList> rowsOf(Database &db, const QString &table)
{
    QList<QVariantList> rows;
    Statement st(db.sqliteHandle(), QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    while (st.step()) {
        QVariantList row;
        for (int c = 0; c < st.columnCount(); ++c)
            row << st.value(c);
        rows << row;
    }
    return rows;
}

// Gives each field the value the fixture expects to be stored for it. A field that is missing from
// the fixture row reaches storedForm as an invalid QVariant.
QList<QVariantList> expectedRows(const FieldList &fields, const QList<px::Row> &rows)
{
    QList<QVariantList> out;
    for (const px::Row &r : rows) {
        QVariantList row;
        for (const FieldDef &f : fields)
            row << px::storedForm(f, r.value(f.name));
        out << row;
    }
    return out;
}

// Compares table contents field by field, naming the first difference.
void compareTable(Database &db, const QString &table, const FieldList &fields,
                  const QList<px::Row> &written)
{
    const QList<QVariantList> actual = rowsOf(db, table);
    const QList<QVariantList> expected = expectedRows(fields, written);
    // The row counts are compared first, so the field loop below never reads past either list.
    QCOMPARE(actual.size(), expected.size());
    for (int r = 0; r < actual.size(); ++r) {
        // SELECT * columns are indexed by the position of each field in fields, so the table's
        // column order must follow the FieldList order.
        for (int f = 0; f < fields.size(); ++f) {
            // The first mismatch fails the test and names the table, the 1-based record and the
            // field, with both values.
            if (actual[r][f] != expected[r][f])
                QFAIL(qPrintable(
                    QStringLiteral("%1 record %2, %3: %4 instead of %5")
                        .arg(table)
                        .arg(r + 1)
                        .arg(fields[f].name, actual[r][f].toString(), expected[r][f].toString())));
        }
    }
}

// Every file of a folder with a digest of its bytes.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden files and subfolders are included, and entries are keyed by full path. Two equal
    // snapshots mean the same set of files with the same contents.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // The open result is not checked. A file that cannot be read is hashed as empty bytes.
        f.open(QIODevice::ReadOnly);
        files[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    return files;
}

QString readReport(const QString &path)
{
    QFile f(path);
    // Returns an empty string if the file cannot be opened, so every contains() check on the
    // report then fails.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QStringList reportsIn(const QString &dataFolder)
{
    // Only report files directly in the data folder are counted. Subfolders are not searched.
    return QDir(dataFolder).entryList({QStringLiteral("aktarim-*.txt")}, QDir::Files);
}

} // namespace

class TestParadoxImport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void completeSchool_data();
    void completeSchool();
    void fieldsInAnotherOrder();
    void setAsideRecords_data();
    void setAsideRecords();
    void filesThatStopTheImport_data();
    void filesThatStopTheImport();
    void failureHalfwayLeavesTheFolderAsItWas();
    void onlyIntoAnEmptyFolder();
    void stoppedByTheUser();
};

// Files are made under the mask most desktops use, which leaves a careless
// file readable by everyone.
void TestParadoxImport::initTestCase()
{
    // The mask is set once for the whole run. ownerOnly passing in completeSchool therefore shows
    // that the report's permissions do not come from this mask.
    useCommonFileMask();
}

void TestParadoxImport::completeSchool_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<bool>("remarksAsMemo");
    // The two code pages the Turkish tables are written in. In the second row the remarks field is
    // also moved out into the memo file.
    QTest::newRow("Windows Turkish") << 1254 << false;
    QTest::newRow("DOS Turkish, remarks in the memo file") << 857 << true;
}

void TestParadoxImport::completeSchool()
{
    QFETCH(int, codePage);
    QFETCH(bool, remarksAsMemo);
    QTemporaryDir source;
    px::SchoolTables school = px::makeSchool(300);
    school.codePage = codePage;
    if (remarksAsMemo) {
        QList<px::Column> columns = px::layoutOf(schema::studentFields());
        for (px::Column &c : columns) {
            // The remarks field becomes a memo of width 30 while the other columns keep their
            // layout. The long remarks then have to be joined from the table and the memo file.
            if (c.name == QLatin1String("OG1_ACIKLAMA"))
                c = {c.name, px::M, 30};
        }
        // A layout under a file name replaces the default layout that writeTo uses for that table.
        school.layouts[QStringLiteral("Veriler.DB")] = columns;
    }
    school.writeTo(source.path());
    // The source is hashed before the import, so the comparison at the end proves that it was only
    // read.
    const QMap<QString, QByteArray> before = snapshot(source.path());

    DataFixture fx;
    Import import(fx.db(), fx.data().dataFolder(), source.path());
    // The total is counted before run: 300 students, 1 school record, 24 classes, 24 teachers and
    // 6 plan rows, 355 in all.
    QCOMPARE(import.recordCount(), 300 + 1 + 24 + 24 + 6);
    // run returns an outcome only when the import finished. stoppedByTheUser shows the empty case.
    const std::optional<paradoximport::Outcome> outcome = import.run();
    QVERIFY(outcome);

    compareTable(fx.db(), schema::students, schema::studentFields(), school.students);
    compareTable(fx.db(), schema::school, schema::schoolFields(), {school.school});
    compareTable(fx.db(), schema::classes, schema::classFields(), school.classes);
    compareTable(fx.db(), schema::teachers, schema::teacherFields(), school.teachers);
    compareTable(fx.db(), schema::yearEndPlan, schema::yearEndFields(), school.plan);
    // A stored name with Turkish letters, which must come through the chosen code page unchanged.
    QCOMPARE(sqlValue(fx.db(), QStringLiteral("SELECT OB_ADI_SOYADI FROM Veriler WHERE "
                                              "OB_OKUL_NO = 1003")),
             QVariant(QStringLiteral("İsmail Ayşe 3 Muğla")));

    // One line per table, in the order students, school, classes, teachers, plan. Record counts
    // are given as read, transferred and set aside.
    QCOMPARE(paradoximport::summaryLines(*outcome),
             QStringList({QStringLiteral("Veriler.DB: 300 okundu, 300 aktarıldı, 0 ayrıldı"),
                          QStringLiteral("Okul_Blg.db: 1 okundu, 1 aktarıldı, 0 ayrıldı"),
                          QStringLiteral("Siniflar.db: 24 okundu, 24 aktarıldı, 0 ayrıldı"),
                          QStringLiteral("ogretmenler.db: 24 okundu, 24 aktarıldı, 0 ayrıldı"),
                          QStringLiteral("yilsonu.db: 6 okundu, 6 aktarıldı, 0 ayrıldı")}));
    // The report is kept beside the data, readable by its owner only.
    QCOMPARE(QFileInfo(outcome->reportPath).absolutePath(), fx.data().dataFolder());
    QVERIFY(QFileInfo(outcome->reportPath).fileName().startsWith(QStringLiteral("aktarim-")));
    QVERIFY(ownerOnly(outcome->reportPath));
    const QString report = readReport(outcome->reportPath);
    QVERIFY(report.contains(QStringLiteral("Ayrılan kayıt yok")));
    // A backup is made even when no record is set aside.
    QVERIFY(QFileInfo::exists(outcome->backupPath));
    // The source folder was only read.
    QCOMPARE(snapshot(source.path()), before);
}

void TestParadoxImport::fieldsInAnotherOrder()
{
    // Fields are found by name: the file stores them backwards, lacks one and
    // has one the program does not know.
    QTemporaryDir source;
    px::SchoolTables school = px::makeSchool(20);
    QList<px::Column> columns = px::layoutOf(schema::studentFields());
    // Reversed order, one known field dropped and one unknown field added: only matching by name
    // can still fill each column.
    std::reverse(columns.begin(), columns.end());
    columns.removeIf([](const px::Column &c) { return c.name == QLatin1String("YENI_4"); });
    columns << px::Column{QStringLiteral("ESKI_NOT"), px::A, 10};
    school.layouts[QStringLiteral("Veriler.DB")] = columns;
    // The fixture rows lose YENI_4 as well, so compareTable expects YENI_4's stored form for an
    // absent value. ESKI_NOT has no column to land in.
    for (px::Row &r : school.students) {
        r.remove(QStringLiteral("YENI_4"));
        r[QStringLiteral("ESKI_NOT")] = QStringLiteral("eski");
    }
    school.writeTo(source.path());

    DataFixture fx;
    Import import(fx.db(), fx.data().dataFolder(), source.path());
    const auto outcome = import.run();
    compareTable(fx.db(), schema::students, schema::studentFields(), school.students);
    const QString report = readReport(outcome->reportPath);
    // The report lists both the fields that were left empty and the fields that were not brought
    // in, each under its file name.
    QVERIFY(report.contains(QStringLiteral("Veriler.DB: dosyada bulunmayan alanlar boş bırakıldı: "
                                           "YENI_4")));
    QVERIFY(report.contains(
        QStringLiteral("Veriler.DB: programda karşılığı olmayan alanlar aktarılmadı: ESKI_NOT")));
}

void TestParadoxImport::setAsideRecords_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("value");
    // The records of the fixture below that cannot be taken as they are.
    QTest::newRow("duplicate school number")
        << "Veriler.DB" << 4 << "okul numarası 1001 dosyanın 2. kaydında da var; o kayıt aktarıldı"
        << "OB_ADI_SOYADI: İkinci Ayşe";
    // The 48-character name fits the 60-wide field set below but not the program's 40, so it is
    // set aside rather than cut short.
    QTest::newRow("name longer than its field")
        << "Veriler.DB" << 5
        << "OB_ADI_SOYADI: metin alana sığmıyor (48 karakter; alan en çok 40 karakter alır)"
        << "OB_ADI_SOYADI: Çok Uzun Adlı Öğrenci Şükriye Gülizar Işıklıoğlu";
    QTest::newRow("unreadable date") << "Veriler.DB" << 6 << "OB_DOGUM_YILI: geçersiz tarih"
                                     << "OB_DOGUM_YILI: (okunamadı: geçersiz tarih";
    QTest::newRow("no school number") << "Veriler.DB" << 7 << "okul numarası boş"
                                      << "OB_ADI_SOYADI: Numarasız Öğrenci";
    QTest::newRow("school number with a fraction")
        << "Veriler.DB" << 8 << "okul numarası (1007,5) tam sayı değil"
        << "OB_OKUL_NO: 1007,5";
    QTest::newRow("unreadable logical")
        << "Veriler.DB" << 9 << "GB_NESELI: geçersiz mantıksal değer (41)"
        << "OB_ADI_SOYADI: Mantıksız Öğrenci";
    // The test expects this byte to have no letter in code page 1254. The report then shows it as
    // the replacement character.
    QTest::newRow("letter outside the code page")
        << "Veriler.DB" << 10 << "OB_DOGUM_YERI: tablonun kod sayfasında (1254) karşılığı olmayan"
        << "OB_DOGUM_YERI: Kars\uFFFD";
    // The class name fits this file's 10-wide field but is set aside as too long for the program's
    // field.
    QTest::newRow("class name too long") << "Siniflar.db" << 3 << "SINIF_ADI: metin alana sığmıyor"
                                         << "SINIF_ADI: HAZIRLIK";
    QTest::newRow("second school record")
        << "Okul_Blg.db" << 2 << "okul bilgileri tek kayıttır; dosyanın ilk kaydı aktarıldı"
        << "OKUL_ADI: Eski Ad İlkokulu";
    QTest::newRow("duplicate plan row")
        << "yilsonu.db" << 2 << "sıra numarası 1 dosyanın 1. kaydında da var"
        << "A1: 1-B";
    QTest::newRow("memo not in the memo file")
        << "ogretmenler.db" << 2 << "ESKI_ADI_SOYADI: not dosyasında"
        << "OGRETMEN_ADI: Hatice Öz";
}

void TestParadoxImport::setAsideRecords()
{
    QFETCH(QString, file);
    QFETCH(int, record);
    QFETCH(QString, reason);
    QFETCH(QString, value);

    QTemporaryDir source;
    // No generated students: the eleven below are the whole student table, so record numbers match
    // list positions plus one.
    px::SchoolTables s = px::makeSchool(0);
    auto student = [](double no, const QString &name) {
        return px::Row{{QStringLiteral("OB_OKUL_NO"), no},
                       {QStringLiteral("OB_ADI_SOYADI"), name},
                       {QStringLiteral("OB_SINIFI"), QStringLiteral("1-A")}};
    };
    // A wider name field than the program's, as an edited table might have.
    QList<px::Column> students = px::layoutOf(schema::studentFields());
    // Index 1 of the student layout is OB_ADI_SOYADI. It is widened so the 48-character name can
    // be written to the file at all.
    students[1].length = 60;
    s.layouts[QStringLiteral("Veriler.DB")] = students;
    s.students << student(1000, QStringLiteral("Birinci Öğrenci"))
               << student(1001, QStringLiteral("İlk Ayşe"))
               << student(1002, QStringLiteral("Üçüncü Öğrenci"))
               << student(1001, QStringLiteral("İkinci Ayşe"))
               << student(1003, QStringLiteral("Çok Uzun Adlı Öğrenci Şükriye Gülizar Işıklıoğlu"))
               << student(1004, QStringLiteral("Tarihsiz Öğrenci"))
               << student(1005, QStringLiteral("Numarasız Öğrenci"))
               << student(1007.5, QStringLiteral("Kesirli Öğrenci"))
               << student(1008, QStringLiteral("Mantıksız Öğrenci"))
               << student(1009, QStringLiteral("Kodsuz Öğrenci"))
               << student(1010, QStringLiteral("Son Öğrenci"));
    // Raw bytes stand in for a date value and are read back as an invalid date. The list positions
    // here are 0-based, so index 5 is record 6.
    s.students[5][QStringLiteral("OB_DOGUM_YILI")] = QByteArray::fromHex("80000005");
    // Without OB_OKUL_NO, record 7 has no school number.
    s.students[6].remove(QStringLiteral("OB_OKUL_NO"));
    s.students[8][QStringLiteral("GB_NESELI")] = QByteArray::fromHex("41");
    s.students[9][QStringLiteral("OB_DOGUM_YERI")] = QByteArray("Kars\x81");

    QList<px::Column> classes = {{QStringLiteral("SINIF_ADI"), px::A, 10}};
    s.layouts[QStringLiteral("Siniflar.db")] = classes;
    // The empty class name of record 2 is still transferred; the summary counts 3 read and 2
    // transferred, leaving only HAZIRLIK set aside.
    s.classes = {{{QStringLiteral("SINIF_ADI"), QStringLiteral("1-A")}},
                 {{QStringLiteral("SINIF_ADI"), QVariant()}},
                 {{QStringLiteral("SINIF_ADI"), QStringLiteral("HAZIRLIK")}}};

    // A second school record with another name. ADRES is removed from the first only, so the first
    // record lacks a field the second still has.
    px::Row second = s.school;
    second[QStringLiteral("OKUL_ADI")] = QStringLiteral("Eski Ad İlkokulu");
    s.school.remove(QStringLiteral("ADRES"));
    s.plan.resize(2);
    // The plan keeps two rows, and the second is given sequence number 1 again, which the reason
    // says record 1 already has.
    s.plan[1][QStringLiteral("SN")] = 1;

    // A teacher's old name kept in a memo whose pointer leads nowhere.
    QList<px::Column> teachers = px::layoutOf(schema::teacherFields());
    // The teacher layout's second column becomes a 15-wide memo. The short "Kısa" of the first
    // teacher is transferred, while the second teacher's value is a memo reference built below.
    teachers[1] = {QStringLiteral("ESKI_ADI_SOYADI"), px::M, 15};
    s.layouts[QStringLiteral("ogretmenler.db")] = teachers;
    s.teachers.resize(2);
    s.teachers[0][QStringLiteral("ESKI_ADI_SOYADI")] = QStringLiteral("Kısa");
    s.teachers[1][QStringLiteral("OGRETMEN_ADI")] = QStringLiteral("Hatice Öz");
    // Five bytes of "Hatice" and ten bytes from the hex make fifteen bytes, exactly the memo
    // field's width. Nothing in the memo file matches them.
    QByteArray pointer = QByteArray("Hatice", 5) + QByteArray::fromHex("ff100000"
                                                                       "28000000"
                                                                       "0100");
    s.teachers[1][QStringLiteral("ESKI_ADI_SOYADI")] = pointer;
    // writeTo first writes every table. The block below then writes Okul_Blg.db again with two
    // records, and the writer's life ends before the import reads it.
    s.writeTo(source.path());
    {
        // Okul_Blg.db with two records.
        px::TableWriter w(QDir(source.path()).filePath(QStringLiteral("Okul_Blg.db")),
                          px::layoutOf(schema::schoolFields()));
        w.add(s.school);
        w.add(second);
    }

    DataFixture fx;
    Import import(fx.db(), fx.data().dataFolder(), source.path());
    const auto outcome = import.run();
    QVERIFY(outcome);
    // Of the eleven students, four go in: the first 1001 and the three without faults. Every other
    // file loses one record.
    QCOMPARE(paradoximport::summaryLines(*outcome),
             QStringList({QStringLiteral("Veriler.DB: 11 okundu, 4 aktarıldı, 7 ayrıldı"),
                          QStringLiteral("Okul_Blg.db: 2 okundu, 1 aktarıldı, 1 ayrıldı"),
                          QStringLiteral("Siniflar.db: 3 okundu, 2 aktarıldı, 1 ayrıldı"),
                          QStringLiteral("ogretmenler.db: 2 okundu, 1 aktarıldı, 1 ayrıldı"),
                          QStringLiteral("yilsonu.db: 2 okundu, 1 aktarıldı, 1 ayrıldı")}));
    // The first of two equal numbers and every record without a fault went in.
    QCOMPARE(sqlValue(fx.db(), QStringLiteral("SELECT group_concat(OB_ADI_SOYADI, '|') FROM "
                                              "(SELECT OB_ADI_SOYADI FROM Veriler ORDER BY "
                                              "OB_OKUL_NO)")),
             QVariant(QStringLiteral("Birinci Öğrenci|İlk Ayşe|Üçüncü Öğrenci|Son Öğrenci")));
    // Only the first school record is stored.
    QCOMPARE(sqlValue(fx.db(), QStringLiteral("SELECT OKUL_ADI FROM Okul_Blg")),
             s.school.value(QStringLiteral("OKUL_ADI")));

    // Each set-aside record is in the report with its reason and values.
    const QString report = readReport(outcome->reportPath);
    // Each entry starts with the file, the record number and the reason line, and ends at the next
    // blank line or at the end of the report.
    const QString heading = QStringLiteral("%1, %2. kayıt\n  Neden: ").arg(file).arg(record);
    const qsizetype at = report.indexOf(heading);
    QVERIFY2(at >= 0, qPrintable(report));
    const qsizetype end = report.indexOf(QStringLiteral("\n\n"), at);
    const QString entry = report.mid(at, end < 0 ? -1 : end - at);
    QVERIFY2(entry.contains(reason), qPrintable(entry));
    QVERIFY2(entry.contains(value), qPrintable(entry));
    // Seven students plus one record from each of the four other files give the eleven set-aside
    // records in the heading.
    QVERIFY(report.contains(QStringLiteral("AYRILAN KAYITLAR (11)")));
}

void TestParadoxImport::filesThatStopTheImport_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // Each row names a kind of damage, the file it is done to, and a fragment the error must
    // contain.
    QTest::newRow("student table missing") << "missing"
                                           << "Veriler.DB"
                                           << "Dosya bulunamadı";
    QTest::newRow("plan table missing") << "missing"
                                        << "yilsonu.db"
                                        << "Dosya bulunamadı";
    QTest::newRow("not a Paradox table") << "text"
                                         << "ogretmenler.db"
                                         << "Paradox tablosu değil";
    QTest::newRow("truncated") << "truncated"
                               << "Veriler.DB"
                               << "Dosya eksik";
    QTest::newRow("locked") << "locked"
                            << "Siniflar.db"
                            << "kilitli";
    QTest::newRow("memo file missing") << "nomemo"
                                       << "Okul_Blg.mb"
                                       << "Not dosyası bulunamadı";
    QTest::newRow("memo file damaged") << "badmemo"
                                       << "Okul_Blg.mb"
                                       << "Paradox not dosyası değil";
    QTest::newRow("field of the wrong kind") << "kind"
                                             << "Veriler.DB"
                                             << "OB_ADI_SOYADI alanı dosyada N (sayı) türünde";
}

void TestParadoxImport::filesThatStopTheImport()
{
    QFETCH(QString, damage);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QTemporaryDir source;
    px::SchoolTables s = px::makeSchool(30);
    if (damage == "kind") {
        QList<px::Column> columns = px::layoutOf(schema::studentFields());
        // The name field becomes a numeric field of width 8, and every name is written as 1.0 to
        // fit it.
        columns[1] = {QStringLiteral("OB_ADI_SOYADI"), px::N, 8};
        s.layouts[QStringLiteral("Veriler.DB")] = columns;
        for (px::Row &r : s.students)
            r[QStringLiteral("OB_ADI_SOYADI")] = 1.0;
    }
    s.writeTo(source.path());
    const QString path = QDir(source.path()).filePath(file);
    QFile f(path);
    if (damage == "missing" || damage == "nomemo") {
        QVERIFY(f.remove());
    } else if (damage == "text" || damage == "badmemo") {
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file's bytes are replaced by repeated plain text.
        f.write(QString(QStringLiteral("Bu bir tablo değil.\n")).repeated(300).toUtf8());
        f.close();
    } else if (damage == "truncated") {
        // Half the bytes are cut off the end.
        QVERIFY(f.resize(f.size() / 2));
    } else if (damage == "locked") {
        // An empty .lck file next to the table is enough. The QFile closes when this block ends,
        // but the file stays.
        QFile lock(QDir(source.path()).filePath(QStringLiteral("Siniflar.lck")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
    }

    DataFixture fx;
    // Import is constructed inside the try as well, so the error may be thrown either there or by
    // run. Either way the data folder must be unchanged afterwards.
    const QMap<QString, QByteArray> before = snapshot(fx.data().dataFolder());
    try {
        Import import(fx.db(), fx.data().dataFolder(), source.path());
        import.run();
        QFAIL("the import went on");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        // The error names the damaged file by its native path.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
    }
    QCOMPARE(snapshot(fx.data().dataFolder()), before);
    QCOMPARE(sqlCount(fx.db(), QStringLiteral("SELECT count(*) FROM Veriler")), 0);
}

void TestParadoxImport::failureHalfwayLeavesTheFolderAsItWas()
{
    // The plan table, read last, says it holds one record more than its
    // blocks do: the students, school, classes and teachers were already in.
    QTemporaryDir source;
    px::makeSchool(50).writeTo(source.path());
    // The message expected below names record 7, one past the six plan rows that makeSchool
    // writes.
    QFile plan(QDir(source.path()).filePath(QStringLiteral("yilsonu.db")));
    QVERIFY(plan.open(QIODevice::ReadWrite));
    plan.seek(6);
    plan.write(QByteArray::fromHex("07000000"));
    plan.close();

    DataFixture fx;
    // After the insert and delete, Veriler is empty again when the baseline bytes are read.
    insertStudent(fx.db(), 1, QStringLiteral("x"), QStringLiteral("y"));
    fx.db().execScript(QStringLiteral("DELETE FROM Veriler"));
    // The file's bytes with every change written into it: a change the import
    // left behind would be written in by the second checkpoint.
    const auto fileBytes = [&] {
        // The first column says whether the checkpoint was kept from ending.
        if (sqlCount(fx.db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) != 0)
            return QByteArray();
        QFile f(fx.db().filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = fileBytes();
    QVERIFY(!before.isEmpty());
    // Constructed outside the try, so only run may throw here.
    Import import(fx.db(), fx.data().dataFolder(), source.path());
    try {
        import.run();
        QFAIL("the damaged table was read");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("yilsonu.db")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("7. kayıt okunamadı")),
                 qPrintable(e.message()));
    }
    // All five tables are empty again, including the four written before the plan table failed.
    for (const QString &table :
         {schema::students, schema::school, schema::classes, schema::teachers, schema::yearEndPlan})
        QCOMPARE(sqlCount(fx.db(), QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)), 0);
    QVERIFY(fileBytes() == before);
    QVERIFY(reportsIn(fx.data().dataFolder()).isEmpty());
    // No report is kept. The one backup taken before the import remains.
    QCOMPARE(backup::list(fx.data().dataFolder()).size(), 1);
    // The folder works on as before.
    insertClass(fx.db(), QStringLiteral("1-A"));
    QCOMPARE(sqlCount(fx.db(), QStringLiteral("SELECT count(*) FROM Siniflar")), 1);
}

void TestParadoxImport::onlyIntoAnEmptyFolder()
{
    QTemporaryDir source;
    px::makeSchool(5).writeTo(source.path());
    // Any one student, class or teacher row counts as data. run must then throw before any backup
    // or report is made.
    for (const char *kind : {"student", "class", "teacher"}) {
        DataFixture fx;
        if (qstrcmp(kind, "student") == 0)
            insertStudent(fx.db(), 7, QStringLiteral("Var Olan"), QStringLiteral("1-A"));
        else if (qstrcmp(kind, "class") == 0)
            insertClass(fx.db(), QStringLiteral("1-A"));
        else
            insertTeacher(fx.db(), QStringLiteral("Var Olan"), QStringLiteral("1-A"));
        QVERIFY(paradoximport::targetHasData(fx.db()));
        Import import(fx.db(), fx.data().dataFolder(), source.path());
        QVERIFY_THROWS_EXCEPTION(EngineError, import.run());
        QVERIFY(backup::list(fx.data().dataFolder()).isEmpty());
        QVERIFY(reportsIn(fx.data().dataFolder()).isEmpty());
    }
    // School details already typed in stay; the file's are in the report.
    DataFixture fx;
    // A school row alone does not stop the import. The stored row stays and the file's record is
    // set aside.
    fx.db().execScript(QStringLiteral("INSERT INTO Okul_Blg (OKUL_ADI) VALUES ('Yeni Okul')"));
    Import import(fx.db(), fx.data().dataFolder(), source.path());
    const auto outcome = import.run();
    QCOMPARE(sqlValue(fx.db(), QStringLiteral("SELECT group_concat(OKUL_ADI) FROM Okul_Blg")),
             QVariant(QStringLiteral("Yeni Okul")));
    // tables[1] is the school file, second in the summary order.
    QCOMPARE(outcome->tables[1].setAside, 1);
    QVERIFY(readReport(outcome->reportPath)
                .contains(QStringLiteral("veri klasöründe okul bilgileri zaten kayıtlı")));
    QCOMPARE(sqlCount(fx.db(), QStringLiteral("SELECT count(*) FROM Veriler")), 5);
}

void TestParadoxImport::stoppedByTheUser()
{
    QTemporaryDir source;
    px::makeSchool(300).writeTo(source.path());
    DataFixture fx;
    Import import(fx.db(), fx.data().dataFolder(), source.path());
    int calls = 0;
    // The callback gets the number of records done and returns whether to go on. It returns false
    // from 200 onward.
    const auto outcome = import.run([&](int done) {
        ++calls;
        return done < 200;
    });
    QVERIFY(!outcome);
    // Progress is reported more than once before the stop.
    QVERIFY(calls >= 2);
    QCOMPARE(sqlCount(fx.db(), QStringLiteral("SELECT count(*) FROM Veriler")), 0);
    QVERIFY(reportsIn(fx.data().dataFolder()).isEmpty());
    // The stop leaves no students and no report, but the backup from before the run remains.
    QCOMPARE(backup::list(fx.data().dataFolder()).size(), 1);
    // Going again afterwards brings everything in.
    const auto again = import.run();
    QVERIFY(again);
    QCOMPARE(sqlCount(fx.db(), QStringLiteral("SELECT count(*) FROM Veriler")), 300);
}

VELMORA_TEST_MAIN(TestParadoxImport)
#include "tst_paradoximport.moc"
