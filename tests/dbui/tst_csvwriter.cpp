// The CSV writer: the bytes a spreadsheet on a Turkish system reads, the rows
// of a grid's dataset and of an SQL statement read in full.

#include "support/testsupport.h"

#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dbui/csvexport.h"
#include "dbui/datasource.h"
#include "dbui/dbgrid.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <memory>

namespace {

class ListRows : public csvexport::Rows {
public:
    ListRows(QStringList titles, QList<QVariantList> rows)
        : m_titles(std::move(titles)), m_rows(std::move(rows))
    {
    }
    QStringList titles() const override { return m_titles; }
    qint64 count() const override { return m_rows.size(); }
    bool next(QStringList &cells) override
    {
        if (m_at >= m_rows.size())
            return false;
        cells.clear();
        for (const QVariant &v : m_rows[m_at])
            cells << csvexport::quoted(csvexport::cellText(v), v.typeId() == QMetaType::QString);
        ++m_at;
        return true;
    }

private:
    QStringList m_titles;
    QList<QVariantList> m_rows;
    int m_at = 0;
};

QByteArray written(csvexport::Rows &rows)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    csvexport::write(out, rows);
    return out.data();
}

} // namespace

class TestCsvWriter : public QObject {
    Q_OBJECT
private slots:
    void cells_data();
    void cells();
    void fileLayout();
    void everyRowOfAGrid();
    void statementRows();
};

void TestCsvWriter::cells_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("cell");
    QTest::newRow("Turkish letters") << QVariant("Işık Çağlar Öğüt") << "Işık Çağlar Öğüt";
    QTest::newRow("separator inside") << QVariant("Ankara; Keçiören") << "\"Ankara; Keçiören\"";
    QTest::newRow("quotes inside") << QVariant("\"Çınar\" Sınıfı") << "\"\"\"Çınar\"\" Sınıfı\"";
    QTest::newRow("line break inside") << QVariant("Satır 1\nSatır 2") << "\"Satır 1\nSatır 2\"";
    QTest::newRow("blank around") << QVariant(" boşluklu ") << "\" boşluklu \"";
    QTest::newRow("empty text") << QVariant(QString("")) << "";
    QTest::newRow("null") << QVariant() << "";
    QTest::newRow("whole number") << QVariant(1203.0) << "1203";
    QTest::newRow("fraction") << QVariant(1250.75) << "1250,75";
    QTest::newRow("negative integer") << QVariant(qint64(-42)) << "-42";
    QTest::newRow("stored date") << QVariant("2012-03-09") << "09.03.2012";
    QTest::newRow("not a date") << QVariant("2012-13-40") << "2012-13-40";
    QTest::newRow("formula kept as text") << QVariant("=1+1") << "'=1+1";
    QTest::newRow("telephone with plus") << QVariant("+90 312 555 12 34") << "'+90 312 555 12 34";
    QTest::newRow("at sign") << QVariant("@dikkat") << "'@dikkat";
}

void TestCsvWriter::cells()
{
    QFETCH(QVariant, value);
    QFETCH(QString, cell);
    ListRows rows({"A"}, {{value}});
    const QByteArray bytes = written(rows);
    QCOMPARE(QString::fromUtf8(bytes.mid(3)),
             QStringLiteral("A\r\n") + cell + QStringLiteral("\r\n"));
}

void TestCsvWriter::fileLayout()
{
    ListRows rows({"OKUL NO", "ADI SOYADI", "DOĞUM; YERİ"},
                  {{1001.0, "Şule Ünal", QVariant()}, {1002.0, QVariant(), "İzmir"}});
    const QByteArray bytes = written(rows);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(QString::fromUtf8(bytes.mid(3)),
             QStringLiteral("OKUL NO;ADI SOYADI;\"DOĞUM; YERİ\"\r\n"
                            "1001;Şule Ünal;\r\n"
                            "1002;;İzmir\r\n"));
}

void TestCsvWriter::everyRowOfAGrid()
{
    // A grid has read only its first screen; the file has all 10,000 rows in
    // the dataset's order, with the grid's titles and the fields' own words.
    QTemporaryDir dir;
    Database db(dir.filePath("t.sqlite"));
    FieldList fields{floatField("NO"), textField("AD", 40), dateField("TARIH"),
                     logicalField("GECTI")};
    fields[3].boolTexts = QStringLiteral("Kaldı;Geçti");
    db.createTable("T", fields);
    db.execScript(
        "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
        "10000) INSERT INTO T SELECT i, 'Öğrenci ' || i, '2010-05-0' || (i % 9 + 1), i % 2 "
        "FROM n; COMMIT;");
    Dataset ds(db, "T", fields, "NO");
    ds.open();
    ds.setIndexFieldNames("AD");
    DataSource source(&ds);
    DBGrid grid;
    grid.bind(&source, {{"NO", "Numara"}, {"AD"}, {"TARIH", "Tarih"}, {"GECTI", "Durum"}});
    grid.resize(400, 200);
    grid.show();
    QCoreApplication::processEvents();
    ds.moveTo(17);

    const std::unique_ptr<csvexport::Rows> rows = csvexport::gridRows(&grid);
    QCOMPARE(rows->count(), 10000);
    const QStringList lines = QString::fromUtf8(written(*rows).mid(3)).split("\r\n");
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
    db.execScript("CREATE TABLE T (A TEXT, B REAL); INSERT INTO T VALUES ('Ğ', 2.5), (NULL, 3);");
    std::unique_ptr<csvexport::Rows> rows =
        csvexport::statementRows(db, "SELECT A, B AS \"B;x\" FROM T");
    QCOMPARE(QString::fromUtf8(written(*rows).mid(3)),
             QStringLiteral("A;\"B;x\"\r\nĞ;2,5\r\n;3\r\n"));
    // A statement that changes records is not run a second time.
    QVERIFY_THROWS_EXCEPTION(
        EngineError, csvexport::statementRows(db, "INSERT INTO T VALUES ('x', 1) RETURNING A"));
    QCOMPARE(sqlCount(db, "SELECT count(*) FROM T"), 2);
}

VELMORA_TEST_MAIN(TestCsvWriter)
#include "tst_csvwriter.moc"
