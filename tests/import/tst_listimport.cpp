// Class lists from spreadsheets: the readers on files written by Debian's xlwt
// and openpyxl, the blocks and headings found by their texts, the school's
// class names, the skip reasons, updates of students already there and the
// one write step.

#include "support/listfixtures.h"
#include "support/testsupport.h"

#include "data/backup.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "import/listimport.h"
#include "sheets/sheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace listimport;
namespace fx = listfixtures;

Q_DECLARE_METATYPE(listimport::Field)
Q_DECLARE_METATYPE(listimport::Action)

namespace {

// Runs the read-then-plan path that most tests share. The sheet is read, its class titles are
// resolved against the classes already in db, and unknown headings are looked up in the mapping
// store under dataFolder; the reading then becomes a plan. A non-empty onlyClass narrows the plan
// to that one class. Any EngineError from reading passes straight through to the caller, which
// refusedFiles relies on.
Plan planOf(Database &db, const QString &dataFolder, const QString &file,
            const QString &onlyClass = QString())
{
    // Built on the data folder, so mappings remembered by unknownHeadingsAreMappedOnce are found
    // when the same file is read again.
    const MappingStore store(dataFolder);
    const Reading reading = read(sheets::readFile(file), ClassStyle::ofSchool(db), &store);
    Options options;
    options.onlyClass = onlyClass;
    return makePlan(db, reading, options);
}

// One line per row: "row|action|number|name|class|sex|identity|birth|place|reason".
QStringList dump(const Plan &plan)
{
    QStringList out;
    for (const Row &r : plan.rows) {
        // sheetRow counts from zero and is printed one higher. The national layout's first
        // student, at sheetRow 8, prints as "9", the row number a spreadsheet shows.
        QStringList cells{QString::number(r.sheetRow + 1), actionText(r.action)};
        // Items are appended in the plan's column order: number, name, class, sex, identity, birth
        // date, birth place. Empty items and an empty reason still add their separators, which
        // gives the trailing "||||" seen in the expected rows.
        for (const Item &item : r.items)
            cells << item.text;
        cells << r.reason;
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A CSV list in UTF-8 with the usual headings and the given rows.
QString writeCsv(const QTemporaryDir &dir, const QStringList &rows)
{
    // The name is fixed, so a second call with the same dir writes over the first list.
    const QString path = dir.filePath(QStringLiteral("liste.csv"));
    QFile f(path);
    // If the file cannot be opened, an empty path is returned, and callers pass it on unchecked.
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    // The headings are written as raw UTF-8 bytes, so the file's encoding does not depend on how
    // this source file is saved. The seven ';'-separated headings line up with the seven fields of
    // every row in skipReasons_data.
    f.write("Okul No;Ad\xC4\xB1 Soyad\xC4\xB1;S\xC4\xB1n\xC4\xB1\x66\xC4\xB1;Cinsiyeti;"
            "T.C. Kimlik No;Do\xC4\x9Fum Tarihi;Do\xC4\x9Fum Yeri\n");
    // Each row is converted to UTF-8 and ends with '\n'. No byte order mark is written.
    for (const QString &r : rows)
        f.write(r.toUtf8() + '\n');
    return path;
}

} // namespace

// Each slot that has a _data partner runs once per row of that table, and QFETCH picks up the
// row's values.
class TestListImport : public QObject {
    Q_OBJECT
private slots:
    void nationalLayout_data();
    void nationalLayout();
    void otherLayouts_data();
    void otherLayouts();
    void refusedFiles_data();
    void refusedFiles();
    void headings_data();
    void headings();
    void classNames_data();
    void classNames();
    void identityNumbers();
    void skipReasons_data();
    void skipReasons();
    void updatesFillEmptyFieldsAndKeepDifferingOnes();
    void unknownHeadingsAreMappedOnce();
    void oneClassOfTheFile();
    void aNumberTakenSinceThePreviewChangesNothing();
};

void TestListImport::nationalLayout_data()
{
    QTest::addColumn<QString>("file");
    // Both rows share every expectation below, so the two spreadsheet formats must give the same
    // reading and the same plan.
    QTest::newRow("xls") << QStringLiteral("eokul.XLS");
    QTest::newRow("xlsx") << QStringLiteral("eokul.xlsx");
}

void TestListImport::nationalLayout()
{
    QFETCH(QString, file);
    DataFixture f;
    const MappingStore store(f.data().dataFolder());
    // The file is read directly rather than through planOf, so the blocks can be inspected before
    // any plan is made.
    const Reading reading =
        read(sheets::readFile(fx::path(file)), ClassStyle::ofSchool(f.db()), &store);
    // Blocks are found by their title texts. Each block carries its own class name and teacher.
    QCOMPARE(reading.blocks.size(), 2);
    QCOMPARE(reading.blocks[0].className, QStringLiteral("9-A"));
    QCOMPARE(reading.blocks[0].teacher, QStringLiteral("AYTEN KORKMAZ"));
    QCOMPARE(reading.blocks[1].className, QStringLiteral("9-B"));
    QCOMPARE(reading.blocks[1].teacher, QStringLiteral("MURAT ÖZDEMİR"));
    // The second block's table starts at column index 1, so a block's columns are found for that
    // block alone and not copied from the first.
    QCOMPARE(reading.blocks[1].firstColumn, 1);
    // Every heading in the file is recognised, so nothing needs mapping by hand.
    QVERIFY(reading.unmapped().isEmpty());

    // Default options, meaning no class filter: both blocks go into the plan.
    const Plan plan = makePlan(f.db(), reading, {});
    // Numbers as numbers and as text, trailing spaces gone, Turkish capitals kept.
    QCOMPARE(dump(plan),
             QStringList(
                 {"9|Yeni|101|İLKNUR IŞIK|9-A|Kız||||", "10|Yeni|102|ŞÜKRÜ DOĞAN|9-A|Erkek||||",
                  "11|Yeni|103|ÇAĞLA İPEK YILDIRIM|9-A|Kız||||",
                  "22|Yeni|201|YİĞİT ARSLAN|9-B|Erkek||||", "23|Yeni|202|IRMAK GÜNEŞ|9-B|Kız||||",
                  "24|Yeni|203|ĞÜLİZAR ÖZTÜRK|9-B|Kız||||"}));
    QCOMPARE(plan.fileClasses, QStringList({"9-A", "9-B"}));
    // The data folder starts empty, so both classes are missing. The plan offers to create them
    // with the block's teacher and its full title.
    QCOMPARE(plan.classes.size(), 2);
    QVERIFY(plan.classes[0].missing);
    QCOMPARE(plan.classes[0].teacher, QStringLiteral("AYTEN KORKMAZ"));
    QCOMPARE(plan.classes[0].title,
             QStringLiteral("15 - 9. Sınıf / A Şubesi (Sayısal) Sınıf Listesi"));

    // apply writes the planned changes and returns counts: six students, two classes and two
    // teachers here. It also returns the path of the backup taken for this write.
    const Outcome outcome = apply(f.db(), f.data().dataFolder(), changesOf(plan));
    QCOMPARE(outcome.inserted, 6);
    QCOMPARE(outcome.classesCreated, 2);
    QCOMPARE(outcome.teachersAdded, 2);
    QVERIFY(QFileInfo(outcome.backupPath).fileName().endsWith(QStringLiteral("-liste.sqlite")));
    // The first entry that backup::list reports is tagged with the class-list reason.
    QCOMPARE(backup::list(f.data().dataFolder()).first().reason, backup::Reason::ClassList);
    QCOMPARE(sqlValue(f.db(), "SELECT OB_ADI_SOYADI FROM Veriler WHERE OB_OKUL_NO = 203"),
             QVariant(QStringLiteral("ĞÜLİZAR ÖZTÜRK")));
    QCOMPARE(sqlValue(f.db(), "SELECT OB_CINSIYETI FROM Veriler WHERE OB_OKUL_NO = 102"),
             QVariant(QStringLiteral("Erkek")));
    // The block's teacher is stored against the class it heads.
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM ogretmenler WHERE SINIFI = '9-B' AND "
                              "OGRETMEN_ADI = 'MURAT ÖZDEMİR' AND KAYIT_DURUMU = 1"),
             1);

    // The same list again: every student is there, nothing to write.
    const Plan again = planOf(f.db(), f.data().dataFolder(), fx::path(file));
    // A second pass over the same file finds every student stored and every class present. Nothing
    // is planned, so changesOf is empty.
    QCOMPARE(again.count(Action::Unchanged), 6);
    QVERIFY(again.classes.isEmpty());
    QVERIFY(changesOf(again).isEmpty());
}

void TestListImport::otherLayouts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("rows");
    // <tc>: an identity number that passed the check (the fixture makes them).
    const QStringList csv{"2|Yeni|401|ŞEYMA IŞIKGÜN|11-C|Kız|<tc>|01.02.2008|MUĞLA|",
                          "3|Yeni|402|ÖMER, ÇİFTÇİ|11-C|Erkek|||İSTANBUL|"};
    // Identity as a number and as text, a date cell and a date text, the class
    // as the title writes it and as 10/A.
    QTest::newRow("student screen copy")
        << QStringLiteral("ogrenci-ekrani.xlsx")
        << QStringList{"2|Yeni|301|ELİF KAYA|10-A|Kız|<tc>|14.03.2010|ANKARA|",
                       "3|Yeni|302|BURAK ŞAHİN|10-A|Erkek|<tc>|05.11.2009|İZMİR|"};
    // Both CSV files must give identical rows. The separator (';' or ',') and the encoding (UTF-8
    // or code page 1254) therefore have to be recognised, and the comma inside "ÖMER, ÇİFTÇİ" must
    // stay inside one field.
    QTest::newRow("csv utf-8 ;") << QStringLiteral("liste-utf8.csv") << csv;
    QTest::newRow("csv 1254 ,") << QStringLiteral("liste-1254.csv") << csv;
}

void TestListImport::otherLayouts()
{
    QFETCH(QString, file);
    QFETCH(QStringList, rows);
    DataFixture f;
    QStringList got = dump(planOf(f.db(), f.data().dataFolder(), fx::path(file)));
    for (QString &row : got) {
        QStringList cells = row.split(QLatin1Char('|'));
        // Index 6 is the identity cell in dump's layout: row, action, number, name, class, sex,
        // identity.
        if (validIdentityNumber(cells[6]))
            cells[6] = QStringLiteral("<tc>");
        row = cells.join(QLatin1Char('|'));
    }
    QCOMPARE(got, rows);
}

void TestListImport::refusedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // Each message is a fragment that the error text must contain, not the whole text.
    QTest::newRow("password xls") << "parolali.xls"
                                  << "parola ile korunuyor";
    QTest::newRow("password xlsx") << "parolali.xlsx"
                                   << "parola ile korunuyor";
    QTest::newRow("empty sheet") << "bos.xlsx"
                                 << "ilk çalışma sayfası boş";
    QTest::newRow("cut file") << "bozuk.xlsx"
                              << "bozuk ya da eksik";
    QTest::newRow("a picture named .xls") << "resim.xls"
                                          << "hesap tablosu değil";
}

void TestListImport::refusedFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    DataFixture f;
    try {
        // planOf must throw. QFAIL is reached only if the file was read. The error must also name
        // the file by its native path.
        planOf(f.db(), f.data().dataFolder(), fx::path(file));
        QFAIL("the file was read");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(fx::path(file))),
                 qPrintable(e.message()));
    }
}

void TestListImport::headings_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<Field>("field");
    // Headings are matched on their text. Letter case, a trailing space ("Soyadı ") and ASCII
    // spellings ("Adi") are all accepted. A row counter such as "S.No" and unrelated columns map
    // to Field::None.
    QTest::newRow("e-Okul number") << "Öğrenci No" << Field::SchoolNo;
    QTest::newRow("capitals") << "ÖĞRENCİ NO" << Field::SchoolNo;
    QTest::newRow("school number") << "Okul Numarası" << Field::SchoolNo;
    QTest::newRow("row counter is not the number") << "S.No" << Field::None;
    QTest::newRow("first name") << "ADI" << Field::FirstName;
    QTest::newRow("ascii first name") << "Adi" << Field::FirstName;
    QTest::newRow("surname") << "Soyadı " << Field::Surname;
    QTest::newRow("full name") << "Adı Soyadı" << Field::FullName;
    QTest::newRow("identity dotted") << "T.C. Kimlik No" << Field::Identity;
    QTest::newRow("identity plain") << "TC KİMLİK NO" << Field::Identity;
    QTest::newRow("sex") << "Cinsiyeti" << Field::Sex;
    QTest::newRow("class") << "Sınıfı" << Field::ClassName;
    QTest::newRow("birth date") << "Doğum Tarihi" << Field::BirthDate;
    QTest::newRow("birth place") << "DOĞUM YERİ" << Field::BirthPlace;
    QTest::newRow("boarding") << "Pansiyon Durum" << Field::None;
}

void TestListImport::headings()
{
    QFETCH(QString, heading);
    QFETCH(Field, field);
    QCOMPARE(fieldOfHeading(heading), field);
}

void TestListImport::classNames_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    const QStringList none;
    // ClassStyle is built from the classes already stored, and new names follow their pattern.
    // With none stored, the "9-A" form is used. A title such as "9. Sınıf / D Şubesi" becomes
    // "9/D" in a school that writes "9/A", and "12E" in a school that writes "9A". A class that
    // already exists keeps its stored spelling ("9 b"). Text that names no class gives an empty
    // string.
    QTest::newRow("title, no classes yet") << none << "15 - 9. Sınıf / A Şubesi (Sayısal)"
                                           << "9-A";
    QTest::newRow("title in capitals") << none << "10. SINIF / Ç ŞUBESİ SINIF LİSTESİ"
                                       << "10-Ç";
    QTest::newRow("school writes 9/A")
        << QStringList{"9/A", "10/B", "11-C"} << "9. Sınıf / D Şubesi"
        << "9/D";
    QTest::newRow("school writes 9A") << QStringList{"9A", "10B"} << "12. Sınıf / E Şubesi"
                                      << "12E";
    QTest::newRow("existing spelling kept") << QStringList{"9-A", "9 b"} << "9. Sınıf / B Şubesi"
                                            << "9 b";
    QTest::newRow("class cell 10/a") << QStringList{"10-A"} << "10/a"
                                     << "10-A";
    QTest::newRow("nursery") << none << "Anasınıfı / A Şubesi"
                             << "ANA-A";
    QTest::newRow("not a class") << none << "Sınıf Müdür Yrd : HASAN ÇELİK"
                                 << "";
}

void TestListImport::classNames()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, text);
    QFETCH(QString, name);
    QCOMPARE(ClassStyle(existing).name(text), name);
}

void TestListImport::identityNumbers()
{
    // "10000000146" is the valid number used across these tests. Changing its last or tenth digit
    // breaks a check digit, and a leading zero or ten digits are refused outright.
    QVERIFY(validIdentityNumber(QStringLiteral("10000000146")));
    QVERIFY(!validIdentityNumber(QStringLiteral("10000000147"))); // last digit
    QVERIFY(!validIdentityNumber(QStringLiteral("10000000156"))); // tenth digit
    QVERIFY(!validIdentityNumber(QStringLiteral("01000000146"))); // leading zero
    QVERIFY(!validIdentityNumber(QStringLiteral("1000000014")));  // ten digits
    QVERIFY(!validIdentityNumber(QStringLiteral("1000000014a")));
}

void TestListImport::skipReasons_data()
{
    QTest::addColumn<QStringList>("rows");
    // Each expected entry holds the action text, a '|', and a fragment of the reason. An empty
    // fragment means the reason must itself be empty.
    QTest::addColumn<QStringList>("expected"); // "action|reason part" per row
    QTest::newRow("complete") << QStringList{"7;ALİ VELİ;9-A;Erkek;10000000146;01.02.2010;SİNOP"}
                              << QStringList{"Yeni|"};
    QTest::newRow("no number") << QStringList{";ALİ VELİ;9-A;Erkek;;;"}
                               << QStringList{"Atlanacak|okul numarası yok"};
    QTest::newRow("number not whole")
        << QStringList{"7,5;ALİ VELİ;9-A;;;;"} << QStringList{"Atlanacak|bir tam sayı değil"};
    // Number 7 is on two rows with different names, so both are skipped. The first reason names
    // rows 2 and 3, counted with the heading as row 1. Number 8 is unaffected.
    QTest::newRow("number twice, two students")
        << QStringList{"7;ALİ VELİ;9-A;;;;", "7;AYŞE KAYA;9-A;;;;", "8;EGE SU;9-A;;;;"}
        << QStringList{"Atlanacak|dosyada birden çok kez var (2, 3. satırlar)",
                       "Atlanacak|dosyada birden çok kez var", "Yeni|"};
    // The same number with the same name: the first row is kept and only the repeat is skipped,
    // naming row 2.
    QTest::newRow("the same student twice")
        << QStringList{"7;ALİ VELİ;9-A;;;;", "7;ALİ VELİ;9-A;;;;"}
        << QStringList{"Yeni|", "Atlanacak|bir kez daha var (2. satır)"};
    // 41 letters are refused with the length quoted, while exactly 40 pass. This is the boundary
    // of the name field.
    QTest::newRow("name too long") << QStringList{"7;" + QString(41, u'Ş') + ";9-A;;;;"}
                                   << QStringList{"Atlanacak|adı soyadı alana sığmıyor (41"};
    QTest::newRow("name of exactly 40")
        << QStringList{"7;" + QString(40, u'Ş') + ";9-A;;;;"} << QStringList{"Yeni|"};
    QTest::newRow("identity check digit") << QStringList{"7;ALİ VELİ;9-A;;10000000147;;"}
                                          << QStringList{"Atlanacak|T.C. kimlik numarası"};
    QTest::newRow("not a date") << QStringList{"7;ALİ VELİ;9-A;;;31.02.2010;"}
                                << QStringList{"Atlanacak|doğum tarihi (31.02.2010) bir tarih"};
    QTest::newRow("sex unknown") << QStringList{"7;ALİ VELİ;9-A;X;;;"}
                                 << QStringList{"Atlanacak|cinsiyet (X)"};
    // The single letter "K" is taken as a sex, while "X" is refused.
    QTest::newRow("sex as a letter") << QStringList{"7;ALİ VELİ;9-A;K;;;"} << QStringList{"Yeni|"};
    QTest::newRow("class name too long")
        << QStringList{"7;ALİ VELİ;HAZIRLIK;;;;"} << QStringList{"Atlanacak|sınıf adı (HAZIRLIK)"};
    QTest::newRow("no class") << QStringList{"7;ALİ VELİ;;;;;"}
                              << QStringList{"Atlanacak|sınıfı belli değil"};
    QTest::newRow("birth place too long") << QStringList{"7;ALİ VELİ;9-A;;;;" + QString(21, u'A')}
                                          << QStringList{"Atlanacak|doğum yeri alana sığmıyor"};
}

void TestListImport::skipReasons()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    DataFixture f;
    const Plan plan = planOf(f.db(), f.data().dataFolder(), writeCsv(dir, rows));
    QCOMPARE(plan.rows.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const Row &r = plan.rows[i];
        // section(0, 0) is the action text. section(1) is everything after the first '|', so a
        // reason fragment may itself contain '|'.
        QCOMPARE(actionText(r.action), expected[i].section(QLatin1Char('|'), 0, 0));
        const QString reason = expected[i].section(QLatin1Char('|'), 1);
        QVERIFY2(reason.isEmpty() ? r.reason.isEmpty() : r.reason.contains(reason),
                 qPrintable(r.reason));
    }
    // Skipped rows are never written.
    apply(f.db(), f.data().dataFolder(), changesOf(plan));
    // The database starts empty, so no rows are updates. The stored count must equal the New rows
    // alone, which shows that no skipped row was written.
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler"), plan.count(Action::New));
}

void TestListImport::updatesFillEmptyFieldsAndKeepDifferingOnes()
{
    QTemporaryDir dir;
    DataFixture f;
    // Stored students: 7 has a birth place but no sex, identity or date. 8 is stored as Kız in
    // 9-A. 9 matches its list row exactly.
    insertClass(f.db(), QStringLiteral("9-A"));
    insertStudent(f.db(), 7, QStringLiteral("Ali Veli"), QStringLiteral("9-A"),
                  {{"OB_DOGUM_YERI", QStringLiteral("SİNOP")}});
    insertStudent(f.db(), 8, QStringLiteral("EGE SU"), QStringLiteral("9-A"),
                  {{"OB_CINSIYETI", QStringLiteral("Kız")}});
    insertStudent(f.db(), 9, QStringLiteral("CAN ER"), QStringLiteral("9-A"));
    // Student 7's name differs from the stored one only in letter case, and its place is the same.
    // Student 8's row moves it to 10-A and gives the other sex.
    const QString path = writeCsv(dir, {"7;ALİ VELİ;9-A;Erkek;10000000146;01.02.2010;SİNOP",
                                        "8;EGE SU;10-A;Erkek;;;", "9;CAN ER;9-A;;;;"});
    Plan plan = planOf(f.db(), f.data().dataFolder(), path);
    QCOMPARE(plan.rows.size(), 3);
    // 7: the same name in other letter case and place; sex, identity and date filled.
    const Row &ali = plan.rows[0];
    QCOMPARE(ali.action, Action::Update);
    QCOMPARE(ali.items[NameColumn].state, Item::Same);
    QCOMPARE(ali.items[BirthPlaceColumn].state, Item::Same);
    QCOMPARE(ali.items[SexColumn].state, Item::Fill);
    QCOMPARE(ali.items[IdentityColumn].state, Item::Fill);
    QCOMPARE(ali.items[BirthDateColumn].state, Item::Fill);
    // 8: class and sex differ from the stored ones, which stay unless ticked.
    Row &ege = plan.rows[1];
    QCOMPARE(ege.action, Action::Update);
    QCOMPARE(ege.items[ClassColumn].state, Item::Differs);
    QCOMPARE(ege.items[ClassColumn].storedText, QStringLiteral("9-A"));
    QCOMPARE(ege.items[SexColumn].state, Item::Differs);
    // Differing items are not applied unless ticked. Row 8 is an Update only for what it offers,
    // and with nothing ticked it changes nothing.
    QVERIFY(!ege.changes());
    QCOMPARE(plan.rows[2].action, Action::Unchanged);
    // 10-A is named by a row that only differs: still offered, as any class of the list.
    ege.items[ClassColumn].replace = true;

    const Changes changes = changesOf(plan);
    QCOMPARE(changes.inserts.size(), 0);
    // The two updates are 7 with its filled fields and 8 with its ticked class. Row 9 is Unchanged
    // and adds nothing.
    QCOMPARE(changes.updates.size(), 2);
    const Outcome outcome = apply(f.db(), f.data().dataFolder(), changes);
    QCOMPARE(outcome.updated, 2);
    // The stored spelling "Ali Veli" survives, because the name counts as the same. The date
    // 01.02.2010 from the list is stored as 2010-02-01.
    QCOMPARE(sqlValue(f.db(), "SELECT OB_ADI_SOYADI || '|' || OB_CINSIYETI || '|' || "
                              "OB_TCKIMLIK_NO || '|' || OB_DOGUM_YILI FROM Veriler WHERE "
                              "OB_OKUL_NO = 7"),
             QVariant(QStringLiteral("Ali Veli|Erkek|10000000146|2010-02-01")));
    QCOMPARE(sqlValue(f.db(), "SELECT OB_SINIFI || '|' || OB_CINSIYETI FROM Veriler WHERE "
                              "OB_OKUL_NO = 8"),
             QVariant(QStringLiteral("10-A|Kız")));
}

void TestListImport::unknownHeadingsAreMappedOnce()
{
    DataFixture f;
    const QString file = fx::path(QStringLiteral("bilinmeyen.csv"));
    MappingStore store(f.data().dataFolder());
    Reading reading = read(sheets::readFile(file), ClassStyle::ofSchool(f.db()), &store);
    // unmapped() returns one list of heading texts per block whose headings were not recognised;
    // here there is one block.
    QCOMPARE(reading.unmapped(),
             QList<QStringList>({{QStringLiteral("Numara"), QStringLiteral("İsim Soyisim"),
                                  QStringLiteral("Cins")}}));
    const QList<Field> mapping{Field::SchoolNo, Field::FullName, Field::Sex};
    // The mapping is saved per heading list, one field for each heading in order. The store's file
    // must be readable by its owner only.
    store.remember(reading.unmapped().first(), mapping);
    QVERIFY(ownerOnly(QDir(f.data().dataFolder()).filePath(MappingStore::fileName())));

    // Read again: the mapping is found by the heading texts.
    const Plan plan = planOf(f.db(), f.data().dataFolder(), file, QStringLiteral("9-C"));
    QCOMPARE(dump(plan), QStringList({"2|Yeni|501|NAZLI ERDOĞAN|9-C|Kız||||",
                                      "3|Yeni|502|ONUR İNCE|9-C|Erkek||||"}));
    // Other headings are not taken for them.
    QVERIFY(store.find({QStringLiteral("Numara"), QStringLiteral("Ad")}).isEmpty());
}

void TestListImport::oneClassOfTheFile()
{
    DataFixture f;
    // The school writes classes as "9/A" and has a teacher for 9/B but no 9/B class row. The
    // filter "9/b" is given in lower case.
    insertClass(f.db(), QStringLiteral("9/A"));
    insertTeacher(f.db(), QStringLiteral("Ayşe Yılmaz"), QStringLiteral("9/B"));
    const Plan plan =
        planOf(f.db(), f.data().dataFolder(), fx::path(QStringLiteral("eokul.xlsx")), "9/b");
    // The school's spelling; the other class's rows are left out.
    QCOMPARE(plan.rows.size(), 3);
    QCOMPARE(plan.otherClassRows, 3);
    // The class is written in the school's spelling, "9/B", not as the filter or the file gives
    // it. The other block's three rows are counted but left out of the plan.
    QCOMPARE(plan.rows[0].items[ClassColumn].text, QStringLiteral("9/B"));
    // 9/B has a teacher: only its creation is offered.
    QCOMPARE(plan.classes.size(), 1);
    QVERIFY(plan.classes[0].missing);
    // The class row is missing, so its creation is offered. A teacher is already stored for it, so
    // no teacher is offered.
    QVERIFY(plan.classes[0].teacher.isEmpty());
}

void TestListImport::aNumberTakenSinceThePreviewChangesNothing()
{
    DataFixture f;
    const Plan plan = planOf(f.db(), f.data().dataFolder(), fx::path(QStringLiteral("eokul.XLS")));
    // Number 203 is taken after the plan was made, while the plan still treats it as a new
    // student.
    insertStudent(f.db(), 203, QStringLiteral("BAŞKA BİRİ"), QStringLiteral("9-B"));
    try {
        apply(f.db(), f.data().dataFolder(), changesOf(plan));
        QFAIL("the import went ahead");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("203 okul numaralı")),
                 qPrintable(e.message()));
    }
    // Only the student inserted above is stored, and no class or teacher rows exist. The whole
    // write was refused, not just the clashing row.
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler"), 1);
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Siniflar"), 0);
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM ogretmenler"), 0);
}

VELMORA_TEST_MAIN(TestListImport)
#include "tst_listimport.moc"
