#include "support/testsupport.h"

#include "data/classorder.h"
#include "dataset/database.h"
#include "dataset/statement.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>

class TestClassOrder : public QObject {
    Q_OBJECT
private slots:
    void schoolOrder_data();
    void schoolOrder();
};

void TestClassOrder::schoolOrder_data()
{
    // Each list in the order a school counts its classes.
    QTest::addColumn<QStringList>("ordered");
    QTest::newRow("grades as numbers")
        << QStringList{"9-A", "9-B", "10-A", "10-B", "11-A", "12-A", "100-A"};
    QTest::newRow("sections in the Turkish alphabet")
        << QStringList{"9-C", "9-Ç", "9-D", "9-G", "9-Ğ", "9-I", "9-İ",
                       "9-O", "9-Ö", "9-S", "9-Ş", "9-U", "9-Ü", "9-Z"};
    // The separator does not move a class out of its place;
    // the name as written decides only between names of one place.
    QTest::newRow("written in other ways")
        << QStringList{"5", "5-A", "5B", "5/C", "5 D", "05-E", "5-EA", "6-A"};
    QTest::newRow("leading zeros") << QStringList{"09-A", "9-A", "9-B", "010-A", "10-A"};
    // Names without a grade are the classes below the first grade (the
    // nursery class, the preparatory year): before it, alphabetically; an
    // empty name first of all.
    QTest::newRow("names without a grade")
        << QStringList{"", "ANA-A", "ANA-B", "HAZ-A", "ÖZEL", "1-A", "2-A"};
}

void TestClassOrder::schoolOrder()
{
    QFETCH(QStringList, ordered);
    QStringList shuffled = ordered;
    for (int round = 0; round < 5; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
        QStringList sorted = shuffled;
        std::sort(sorted.begin(), sorted.end(), classBefore);
        QCOMPARE(sorted, ordered);
    }
    for (int i = 0; i + 1 < ordered.size(); ++i) {
        QVERIFY2(classSortKey(ordered[i]) < classSortKey(ordered[i + 1]),
                 qPrintable(ordered[i] + " < " + ordered[i + 1]));
        QVERIFY(!classBefore(ordered[i + 1], ordered[i]));
    }

    // SQL orders by the same key where the function is registered.
    QTemporaryDir dir;
    Database db(dir.filePath("siralama.sqlite"));
    registerClassOrder(db.sqliteHandle());
    db.execScript("CREATE TABLE s (c TEXT)");
    for (const QString &name : shuffled) {
        Statement insert(db.sqliteHandle(), "INSERT INTO s VALUES (?1)");
        insert.bind(1, name);
        insert.step();
    }
    Statement read(db.sqliteHandle(), "SELECT c FROM s ORDER BY sinif_sirasi(c)");
    QStringList fromSql;
    while (read.step())
        fromSql << read.text(0);
    QCOMPARE(fromSql, ordered);
}

VELMORA_TEST_MAIN(TestClassOrder)
#include "tst_classorder.moc"
