// The spreadsheet fuzzer's committed seed inputs, replayed through the same
// readers on every build, so CI exercises them without clang.

#include "support/sheetsfuzz.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

class TestSheetFuzzSeeds : public QObject {
    Q_OBJECT
private slots:
    void seeds_data();
    void seeds();
};

void TestSheetFuzzSeeds::seeds_data()
{
    QTest::addColumn<QString>("path");
    const QString folder = QFINDTESTDATA("../../fuzz/corpus/sheets");
    QVERIFY(!folder.isEmpty());
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    QVERIFY(files.size() >= 5);
    for (const QString &name : files)
        QTest::newRow(qPrintable(name)) << QDir(folder).filePath(name);
}

void TestSheetFuzzSeeds::seeds()
{
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Every prefix too, and the bytes with one changed: a cut or damaged
    // download is what a teacher may choose.
    for (qsizetype n : {bytes.size(), bytes.size() * 2 / 3, bytes.size() / 2, qsizetype(100),
                        qsizetype(30), qsizetype(4), qsizetype(0)}) {
        if (n <= bytes.size())
            sheetsfuzz::exercise(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                 size_t(n));
    }
    for (qsizetype at = 0; at < bytes.size(); at += qMax<qsizetype>(1, bytes.size() / 64)) {
        QByteArray changed = bytes;
        changed[at] = char(changed[at] ^ 0x5A);
        sheetsfuzz::exercise(reinterpret_cast<const unsigned char *>(changed.constData()),
                             size_t(changed.size()));
    }
}

VELMORA_TEST_MAIN(TestSheetFuzzSeeds)
#include "tst_fuzzseeds.moc"
