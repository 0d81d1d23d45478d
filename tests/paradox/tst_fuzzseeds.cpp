// The fuzzer's committed seed inputs, replayed through the same readers on
// every build, so CI exercises them without clang.

#include "support/paradoxfuzz.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

class TestFuzzSeeds : public QObject {
    Q_OBJECT
private slots:
    void seeds_data();
    void seeds();
};

void TestFuzzSeeds::seeds_data()
{
    QTest::addColumn<QString>("path");
    const QString folder = QFINDTESTDATA("../../fuzz/corpus/paradox");
    QVERIFY(!folder.isEmpty());
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    QVERIFY(files.size() >= 5);
    for (const QString &name : files)
        QTest::newRow(qPrintable(name)) << QDir(folder).filePath(name);
}

void TestFuzzSeeds::seeds()
{
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Every prefix too: a cut file is what a truncated table looks like.
    for (qsizetype n : {bytes.size(), bytes.size() / 2, qsizetype(100), qsizetype(9), qsizetype(0)}) {
        if (n <= bytes.size())
            paradoxfuzz::exercise(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                  size_t(n));
    }
}

VELMORA_TEST_MAIN(TestFuzzSeeds)
#include "tst_fuzzseeds.moc"
