/*
 * Runs the program in batch mode with --pdf, --form, --sinif and --okul-no, then reads the written
 * PDF back with pdftotext and pdfinfo. initTestCase fills one home with demo data and records the
 * first class, its student count and every student name in class and school-number order. It must
 * run before the other tests, which compare the printed count, the page count and the text of each
 * page against those values. The failure rows check a nonzero exit, the message, an empty stdout
 * and that no file or folder was made.
 */
#include "support/testsupport.h"

#include "data/datalar.h"
#include "data/demodata.h"
#include "dataset/database.h"
#include "dataset/statement.h"
#include "reports/formtable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

// The forms written to a PDF from the command line, as a school office runs it.
class TestPdfCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyStudentClassOrOne_data();
    void everyStudentClassOrOne();
    void failuresWriteNothing_data();
    void failuresWriteNothing();
    void helpNamesTheOption();
    void classWithAnApostrophe();

private:
    static QString pdfText(const QString &file);
    static int pdfPages(const QString &file);

    TempHome m_home;
    TempHome m_out;
    QStringList m_names; // in class and school-number order
    QString m_class;
    int m_classCount = 0;
};

// Passing "-" makes pdftotext write the text to stdout, with a form feed between pages;
// everyStudentClassOrOne splits on that form feed. If the tool fails or runs past 60 seconds, the
// result is empty or cut short.
QString TestPdfCommand::pdfText(const QString &file)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {file, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Parses the "Pages:" line of pdfinfo. It returns -1 when there is no such line, so a missing or
// unreadable file can never match an expected count.
int TestPdfCommand::pdfPages(const QString &file)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdfinfo"), {file});
    p.waitForFinished(60000);
    const QRegularExpressionMatch m =
        QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

void TestPdfCommand::initTestCase()
{
    // Only pdftotext is checked here; pdfPages needs pdfinfo from the same package.
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
             "poppler-utils is needed (scripts/install-deps.sh installs it)");
    useCommonFileMask();
    Tdatalar data(m_home.paths().data());
    demodata::fill(data);
    Database &db = data.database();
    // The first class by plain sort order becomes the value substituted for CLASS in the data
    // rows.
    m_class = sqlValue(db, "SELECT OB_SINIFI FROM Veriler ORDER BY OB_SINIFI LIMIT 1").toString();
    m_classCount = sqlCount(db, "SELECT count(*) FROM Veriler WHERE OB_SINIFI = ?1", {m_class});
    // Ordered with TURKCE collation and then school number, the order the PDF pages are expected
    // to follow. A class run compares page i with m_names[i], so m_class must also come first in
    // this collated order.
    Statement st(db.sqliteHandle(), "SELECT OB_ADI_SOYADI FROM Veriler ORDER BY OB_SINIFI COLLATE "
                              "TURKCE, OB_OKUL_NO");
    while (st.step())
        m_names << st.value(0).toString();
}

// CLASS, class and NUMBER are placeholders, filled in by everyStudentClassOrOne. Both card rows
// expect a single page, with or without a class.
void TestPdfCommand::everyStudentClassOrOne_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("scope");
    QTest::newRow("every student") << "tanima" << QStringList{} << "all";
    QTest::newRow("one class") << "tanima" << QStringList{"--sinif", "CLASS"} << "class";
    QTest::newRow("one class, typed in small letters")
        << "tanima" << QStringList{"--sinif=class"} << "class";
    QTest::newRow("one student") << "tanima" << QStringList{"--okul-no", "NUMBER"} << "one";
    QTest::newRow("notebook of one class")
        << "gozlem" << QStringList{"--sinif", "CLASS"} << "class";
    QTest::newRow("card") << "cuzdan" << QStringList{} << "card";
    QTest::newRow("card, a class chosen") << "cuzdan" << QStringList{"--sinif", "CLASS"} << "card";
}

void TestPdfCommand::everyStudentClassOrOne()
{
    QFETCH(QString, form);
    QFETCH(QStringList, selection);
    QFETCH(QString, scope);
    Tdatalar data(m_home.paths().data());
    // Takes the highest school number so that the number surely exists, along with that student's
    // name for the one-student check.
    const QVariant number = sqlValue(data.database(), "SELECT OB_OKUL_NO FROM Veriler ORDER BY "
                                                      "OB_OKUL_NO DESC LIMIT 1");
    const QString numberName = sqlValue(data.database(),
                                        "SELECT OB_ADI_SOYADI FROM Veriler "
                                        "WHERE OB_OKUL_NO = ?1",
                                        {number})
                                   .toString();
    for (QString &s : selection) {
        s.replace("CLASS", m_class);
        // The lower-case row checks that a class typed in small letters still matches. CLASS is
        // replaced first, so the class name itself is not lower-cased a second time.
        s.replace("class", m_class.toLower());
        s.replace("NUMBER", QString::number(number.toLongLong()));
    }
    // Each row writes to its own file, named after the data tag.
    const QString file = m_out.base() + "/" + QTest::currentDataTag() + ".pdf";
    const BatchRun r =
        runBatch(QStringList{"--home", m_home.base(), "--pdf", file, "--form", form} + selection);
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // With no selection, 300 pages are expected, which is the number of students the demo data
    // must hold. A class expects its recorded count, and one student or a card expects 1.
    const int expected = scope == "all" ? 300 : scope == "class" ? m_classCount : 1;
    const QString heading = form == "tanima"   ? "ÖĞRENCİ TANIMA FİŞİ"
                            : form == "gozlem" ? "ÖĞRENCİ GÖZLEM DEFTERİ"
                                               : "NÜFUS CÜZDAN";
    // Stdout carries only the number of pages written, followed by a newline.
    QCOMPARE(r.out, QString::number(expected) + "\n");
    QVERIFY(ownerOnly(file));
    QCOMPARE(pdfPages(file), expected);
    // Searchable text, one student per page in class and school-number order.
    const QStringList pages = pdfText(file).split('\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), expected);
    // A card is a blank form: it has the heading and the series-number label but not the first
    // student's name.
    if (scope == "card") {
        QVERIFY(pages[0].contains(heading));
        QVERIFY(pages[0].contains("Cüzdan Seri Numarası"));
        QVERIFY(!pages[0].contains(m_names[0]));
        return;
    }
    if (scope == "one") {
        QVERIFY(pages[0].contains(numberName));
        return;
    }
    // Each page i must hold both the heading and m_names[i]; a failure reports that student's
    // name.
    for (int i = 0; i < expected; ++i)
        QVERIFY2(pages[i].contains(m_names[i]) && pages[i].contains(heading),
                 qPrintable(m_names[i]));
}

// EMPTY, HOME, OUT and MISSING are placeholders that failuresWriteNothing swaps for real paths.
// Every row expects an error text and no output.
void TestPdfCommand::failuresWriteNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    QTest::newRow("no data folder")
        << QStringList{"--home", "EMPTY", "--pdf", "OUT", "--form", "tanima"}
        << "Veri klasörü bulunamadı";
    QTest::newRow("unknown class")
        << QStringList{"--home", "HOME", "--pdf", "OUT", "--form", "tanima", "--sinif", "13-Z"}
        << "13-Z sınıfında kayıtlı öğrenci bulunamadı";
    QTest::newRow("unknown number")
        << QStringList{"--home", "HOME", "--pdf", "OUT", "--form", "tanima", "--okul-no", "99999"}
        << "99999 okul numaralı öğrenci bulunamadı";
    QTest::newRow("number that is no number")
        << QStringList{"--home", "HOME", "--pdf", "OUT", "--form", "tanima", "--okul-no", "12a"}
        << "--okul-no bir tam sayı olmalı";
    // MISSING becomes a file inside the folder yok, which does not exist, so the PDF cannot be
    // written. The test then checks that yok was not created.
    QTest::newRow("unwritable file")
        << QStringList{"--home", "HOME", "--pdf", "MISSING/x.pdf", "--form", "tanima"}
        << "PDF dosyası yazılamadı";
    QTest::newRow("no form") << QStringList{"--home", "HOME", "--pdf", "OUT"} << "--form ile";
    QTest::newRow("unknown form") << QStringList{"--home", "HOME",   "--pdf",
                                                 "OUT",    "--form", "karne"}
                                  << "Bilinmeyen form: karne";
    // --sinif without --pdf is rejected.
    QTest::newRow("class without a file")
        << QStringList{"--home", "HOME", "--sinif", "9-A"} << "yalnızca --pdf";
    QTest::newRow("file name missing")
        << QStringList{"--home", "HOME", "--pdf"} << "--pdf seçeneğinden sonra";
}

void TestPdfCommand::failuresWriteNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    // A new empty home is made for each row, so the no-data-folder row starts from an empty
    // directory.
    TempHome empty;
    const QString out = m_out.base() + "/failed.pdf";
    for (QString &a : args) {
        if (a == "EMPTY")
            a = empty.base();
        else if (a == "HOME")
            a = m_home.base();
        else if (a == "OUT")
            a = out;
        else if (a.startsWith("MISSING"))
            a = m_out.base() + "/yok/x.pdf";
    }
    const BatchRun r = runBatch(args);
    // Any nonzero status passes; the rows are told apart by the message alone.
    QVERIFY(r.status > 0);
    QVERIFY2(r.err.contains(says), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QVERIFY(!QFile::exists(out));
    QVERIFY(!QFile::exists(m_out.base() + "/yok"));
    // No data folder is made where there was none.
    QVERIFY(QDir(empty.base()).isEmpty());
}

void TestPdfCommand::helpNamesTheOption()
{
    const BatchRun r = runBatch({"--help"});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.contains("--pdf DOSYA --form FORM [--sinif SINIF] [--okul-no NO]"));
    // Every form of the forms table, by its name and its caption.
    const QString help = QString(r.out).simplified();
    for (const forms::Form &form : forms::all())
        QVERIFY2(help.contains(form.id + " (" + form.caption), qPrintable(form.id));
}

// A class name holding a quote is one class, not a broken filter.
void TestPdfCommand::classWithAnApostrophe()
{
    // Two students are in 9-A' and one is in 9-A. A count of 2, together with Can ER missing from
    // the text, shows that the quote was kept as part of the class name and not dropped.
    TempHome home;
    {
        // The inner scope ends this Tdatalar before the program runs on the same folder.
        Tdatalar data(home.paths().data());
        insertStudent(data.database(), 1, "Ali O'NEİL", "9-A'");
        insertStudent(data.database(), 2, "Ayşe KAYA", "9-A'");
        insertStudent(data.database(), 3, "Can ER", "9-A");
    }
    const QString file = m_out.base() + "/kesme.pdf";
    const BatchRun r =
        runBatch({"--home", home.base(), "--pdf", file, "--form", "tanima", "--sinif", "9-A'"});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(r.out, QString("2\n"));
    const QString text = pdfText(file);
    QVERIFY(text.contains("O'NEİL") && text.contains("Ayşe KAYA") && !text.contains("Can ER"));
}

VELMORA_TEST_MAIN(TestPdfCommand)
#include "tst_pdfcommand.moc"
