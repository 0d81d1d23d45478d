// The CSV writer: the bytes a spreadsheet on a Turkish system reads, the rows
// of a grid's dataset and of an SQL statement read in full.

#include "support/testsupport.h"

#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/statement.h"
#include "dbui/csvexport.h"
#include "dbui/datasource.h"
#include "dbui/dbgrid.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <memory>

namespace {

// Writes the rows into an in-memory buffer and returns every byte produced, byte-order mark
// included, so callers can check the exact output.
QByteArray written(csvexport::Rows &rows)
{
    QBuffer out;
    // A QBuffer that is not open refuses writes, so it is opened before csvexport::write gets it.
    out.open(QIODevice::WriteOnly);
    csvexport::write(out, rows);
    return out.data();
}

// A table made with plain SQL and a grid showing it, as a window does.
struct GridOverTable {
    // Declared before db because members are built in declaration order, so the temporary
    // directory exists when db takes a path inside it; they are destroyed in reverse, grid first
    // and dir last.
    QTemporaryDir dir;
    Database db{dir.filePath("t.sqlite")};
    std::unique_ptr<Dataset> ds;
    std::unique_ptr<DataSource> source;
    DBGrid grid;

    GridOverTable(const FieldList &fields, const QList<QVariantList> &rows)
    {
        db.createTable("T", fields);
        // One numbered placeholder per field: two fields give "?1,?2", so the statement reads
        // INSERT INTO T VALUES (?1,?2).
        QStringList marks;
        for (int i = 1; i <= fields.size(); ++i)
            marks << QStringLiteral("?%1").arg(i);
        for (const QVariantList &row : rows) {
            // A fresh statement for each row, its values bound in field order.
            Statement insert(db.sqliteHandle(),
                             QStringLiteral("INSERT INTO T VALUES (%1)").arg(marks.join(',')));
            insert.bindAll(row);
            insert.execute();
        }
        // The dataset gets the first field's name as its fourth argument and is opened here, so
        // the grid bound in file() has rows to read.
        ds = std::make_unique<Dataset>(db, "T", fields, fields[0].name);
        ds->open();
        source = std::make_unique<DataSource>(ds.get());
    }
    // The file the grid's rows make, without its byte-order mark.
    QString file(const QList<GridColumn> &columns)
    {
        // The grid is bound again on each call, so the columns given here decide which fields
        // appear, in what order and under which titles.
        grid.bind(source.get(), columns);
        const std::unique_ptr<csvexport::Rows> rows = csvexport::gridRows(&grid);
        const QByteArray bytes = written(*rows);
        // The UTF-8 byte-order mark must lead the file; without it a marker text comes back that
        // can never equal an expected file, so the comparison fails visibly.
        return bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3))
                                                 : QStringLiteral("<no byte-order mark>");
    }
};

} // namespace

// Each slot is run by QTest; a slot ending in _data supplies the rows its partner runs once per
// row.
class TestCsvWriter : public QObject {
    Q_OBJECT
private slots:
    void cells_data();
    void cells();
    void statementCells_data();
    void statementCells();
    void smallSchool();
    void everyRowOfAGrid();
    void statementRows();
};

// A value of a field as a grid shows it, and the cell the file holds.
void TestCsvWriter::cells_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("cell");
    QTest::newRow("Turkish letters") << "text" << QVariant("Işık Çağlar Öğüt") << "Işık Çağlar Öğüt";
    // A semicolon is the separator, so a cell holding one is wrapped in quotes.
    QTest::newRow("separator inside")
        << "text" << QVariant("Ankara; Keçiören") << "\"Ankara; Keçiören\"";
    // Inner quotes are doubled and the whole cell quoted: "Çınar" Sınıfı becomes """Çınar""
    // Sınıfı".
    QTest::newRow("quotes inside")
        << "text" << QVariant("\"Çınar\" Sınıfı") << "\"\"\"Çınar\"\" Sınıfı\"";
    QTest::newRow("line break inside")
        << "text" << QVariant("Satır 1\nSatır 2") << "\"Satır 1\nSatır 2\"";
    QTest::newRow("blank around") << "text" << QVariant(" boşluklu ") << "\" boşluklu \"";
    QTest::newRow("empty text") << "text" << QVariant(QString("")) << "";
    // Empty text and null both give an empty cell, with nothing to tell them apart.
    QTest::newRow("null text") << "text" << QVariant() << "";
    // A text starting with =, +, - or @ gets a leading apostrophe so the spreadsheet keeps it as
    // text.
    QTest::newRow("formula kept as text") << "text" << QVariant("=1+1") << "'=1+1";
    QTest::newRow("telephone with plus")
        << "text" << QVariant("+90 312 555 12 34") << "'+90 312 555 12 34";
    QTest::newRow("minus first") << "text" << QVariant("-5 kg") << "'-5 kg";
    QTest::newRow("at sign") << "text" << QVariant("@dikkat") << "'@dikkat";
    // A text field is written as stored even when it looks like a date; only date fields are
    // reformatted.
    QTest::newRow("date-like text stays") << "text" << QVariant("2012-03-09") << "2012-03-09";
    QTest::newRow("whole number") << "number" << QVariant(1203.0) << "1203";
    // Whole numbers lose their decimals (1203.0 gives 1203) and fractions take a decimal comma.
    QTest::newRow("fraction") << "number" << QVariant(1250.75) << "1250,75";
    QTest::newRow("negative number") << "number" << QVariant(-42.0) << "-42";
    QTest::newRow("null number") << "number" << QVariant() << "";
    QTest::newRow("date") << "date" << QVariant("2012-03-09") << "09.03.2012";
    // With boolTexts "Geçti;Kaldı" the text before the semicolon stands for 1 and the one after
    // for 0.
    QTest::newRow("true") << "logical" << QVariant(1) << "Geçti";
    QTest::newRow("false") << "logical" << QVariant(0) << "Kaldı";
}

void TestCsvWriter::cells()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, stored);
    QFETCH(QString, cell);
    // Any kind other than text, number or date falls through to a logical field.
    FieldDef field = kind == "text"     ? textField("A", 40)
                     : kind == "number" ? floatField("A")
                     : kind == "date"   ? dateField("A")
                                        : logicalField("A");
    // Set on every kind, though only the logical rows depend on it.
    field.boolTexts = QStringLiteral("Geçti;Kaldı");
    // NO comes first, so its name is the dataset's fourth argument; the one row stores 1 in NO and
    // the value under test in A, and only A is exported.
    GridOverTable t({autoIncField("NO"), field}, {{1, stored}});
    // Header line, then one data line, each ended with CR LF.
    QCOMPARE(t.file({{"A"}}), QStringLiteral("A\r\n") + cell + QStringLiteral("\r\n"));
}

// A value a typed statement gives, and the cell the file holds.
void TestCsvWriter::statementCells_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("cell");
    // The select text is pasted straight into the SQL, so it is a literal expression, not a bound
    // value.
    QTest::newRow("text") << "'Işık; Öğüt'" << "\"Işık; Öğüt\"";
    QTest::newRow("formula kept as text") << "'=1+1'" << "'=1+1";
    QTest::newRow("whole number") << "1203.0" << "1203";
    QTest::newRow("fraction") << "1250.75" << "1250,75";
    QTest::newRow("negative integer") << "-42" << "-42";
    // A text value the statement gives is written as a date when it reads as one.
    QTest::newRow("stored date") << "'2012-03-09'" << "09.03.2012";
    // Month 13 and day 40 are out of range, so the value is written unchanged.
    QTest::newRow("not a date") << "'2012-13-40'" << "2012-13-40";
    QTest::newRow("null") << "NULL" << "";
}

void TestCsvWriter::statementCells()
{
    QFETCH(QString, select);
    QFETCH(QString, cell);
    QTemporaryDir dir;
    Database db(dir.filePath("t.sqlite"));
    // No table is needed; the alias A becomes the header cell.
    const std::unique_ptr<csvexport::Rows> rows =
        csvexport::statementRows(db, QStringLiteral("SELECT %1 AS A").arg(select));
    // mid(3) drops the first three bytes without checking them as GridOverTable::file does.
    QCOMPARE(QString::fromUtf8(written(*rows).mid(3)),
             QStringLiteral("A\r\n") + cell + QStringLiteral("\r\n"));
}

void TestCsvWriter::smallSchool()
{
    // Four students of a small school through a grid with titles of its own;
    // the whole file as a spreadsheet reads it.
    FieldList fields{floatField("OKUL_NO"), textField("AD", 40), textField("SINIF", 5),
                     dateField("DOGUM"), floatField("BOY"), logicalField("SAGLIK")};
    // Each of the last four columns has a null somewhere, and every null becomes an empty cell
    // between two separators.
    GridOverTable t(fields, {{1001.0, "Şule Ünal", "9-A", "2009-01-31", 1.62, 1},
                             {1002.0, "Ayşe; Nur Işık", "9-A", QVariant(), 1.5, 0},
                             {1003.0, "Çağrı \"Can\" Öz", "9-B", "2008-12-05", QVariant(), 1},
                             {1004.0, "İlkay Ünlü", QVariant(), "2009-07-14", 1.705, QVariant()}});
    // A column with no title ({"BOY"}) is headed by its field name; a title holding a semicolon is
    // quoted like data.
    const QString file = t.file({{"OKUL_NO", "OKUL NO"},
                                 {"AD", "ADI SOYADI"},
                                 {"SINIF", "SINIFI"},
                                 {"DOGUM", "DOĞUM; TARİHİ"},
                                 {"BOY"},
                                 {"SAGLIK", "SAĞLIK"}});
    // No boolTexts are set here, so 1 and 0 come out as Evet and Hayır and the null logical value
    // stays empty; 1.705 keeps all three decimals as 1,705.
    QCOMPARE(file, QStringLiteral("OKUL NO;ADI SOYADI;SINIFI;\"DOĞUM; TARİHİ\";BOY;SAĞLIK\r\n"
                                  "1001;Şule Ünal;9-A;31.01.2009;1,62;Evet\r\n"
                                  "1002;\"Ayşe; Nur Işık\";9-A;;1,5;Hayır\r\n"
                                  "1003;\"Çağrı \"\"Can\"\" Öz\";9-B;05.12.2008;;Evet\r\n"
                                  "1004;İlkay Ünlü;;14.07.2009;1,705;\r\n"));
}

void TestCsvWriter::everyRowOfAGrid()
{
    // A grid has read only its first screen; the file has all 10,000 rows in
    // the dataset's order, with the grid's titles and the fields' own words.
    QTemporaryDir dir;
    Database db(dir.filePath("t.sqlite"));
    FieldList fields{floatField("NO"), textField("AD", 40), dateField("TARIH"),
                     logicalField("GECTI")};
    // The text before the semicolon stands for 1, so odd i gives Kaldı and even i gives Geçti.
    fields[3].boolTexts = QStringLiteral("Kaldı;Geçti");
    db.createTable("T", fields);
    // One transaction inserts rows 1 to 10000; the day is i % 9 + 1, so i = 1 gives 02.05.2010, i
    // = 10 also 02, and i = 9999 gives 01.
    db.execScript(
        "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
        "10000) INSERT INTO T SELECT i, 'Öğrenci ' || i, '2010-05-0' || (i % 9 + 1), i % 2 "
        "FROM n; COMMIT;");
    Dataset ds(db, "T", fields, "NO");
    ds.open();
    // Ordering by AD sorts the names as text, so "Öğrenci 10" follows "Öğrenci 1" and "Öğrenci
    // 9999" comes last.
    ds.setIndexFieldNames("AD");
    DataSource source(&ds);
    DBGrid grid;
    grid.bind(&source, {{"NO", "Numara"}, {"AD"}, {"TARIH", "Tarih"}, {"GECTI", "Durum"}});
    // A small, shown window makes the grid read only one screenful before the export.
    grid.resize(400, 200);
    grid.show();
    QCoreApplication::processEvents();
    // The cursor is moved away from the first record so the last check can tell whether exporting
    // moved it.
    ds.moveTo(17);

    const std::unique_ptr<csvexport::Rows> rows = csvexport::gridRows(&grid);
    QCOMPARE(rows->count(), 10000);
    const QStringList lines = QString::fromUtf8(written(*rows).mid(3)).split("\r\n");
    // 10000 data lines plus the header plus the empty piece after the final CR LF gives 10002.
    QCOMPARE(lines.size(), 10002);
    QCOMPARE(lines[0], QStringLiteral("Numara;AD;Tarih;Durum"));
    QCOMPARE(lines[1], QStringLiteral("1;Öğrenci 1;02.05.2010;Kaldı"));
    QCOMPARE(lines[2], QStringLiteral("10;Öğrenci 10;02.05.2010;Geçti"));
    QCOMPARE(lines[10000], QStringLiteral("9999;Öğrenci 9999;01.05.2010;Kaldı"));
    QCOMPARE(lines[10001], QString());
    // Reading every row did not move the cursor.
    QCOMPARE(ds.recNo(), 17);
}

void TestCsvWriter::statementRows()
{
    QTemporaryDir dir;
    Database db(dir.filePath("t.sqlite"));
    // The second row has a null text, which gives an empty cell, and 3 in a REAL column, which is
    // written as 3 with no decimals.
    db.execScript("CREATE TABLE T (A TEXT, B REAL); INSERT INTO T VALUES ('Ğ', 2.5), (NULL, 3);");
    std::unique_ptr<csvexport::Rows> rows =
        csvexport::statementRows(db, "SELECT A, B AS \"B;x\" FROM T");
    QCOMPARE(QString::fromUtf8(written(*rows).mid(3)),
             QStringLiteral("A;\"B;x\"\r\nĞ;2,5\r\n;3\r\n"));
    // A statement that changes records is not run a second time.
    QVERIFY_THROWS_EXCEPTION(
        EngineError, csvexport::statementRows(db, "INSERT INTO T VALUES ('x', 1) RETURNING A"));
    // A count of 2 shows that the refused INSERT left no row behind.
    QCOMPARE(sqlCount(db, "SELECT count(*) FROM T"), 2);
}

VELMORA_TEST_MAIN(TestCsvWriter)
#include "tst_csvwriter.moc"
