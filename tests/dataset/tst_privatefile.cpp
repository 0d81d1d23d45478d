// Files of a school's data are their owner's only from their first byte: a
// new file, a file that replaces one others could read, and a file made anew.

#include "support/testsupport.h"

#include "dataset/privatefile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

// Every file in the folder but `except`.
QStringList filesIn(const QString &folder, const QString &except = {})
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(except);
    return names;
}

#ifndef Q_OS_WIN
mode_t currentMask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}
#endif

} // namespace

class TestPrivateFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void savedFileIsTheOwnersFromItsStart_data();
    void savedFileIsTheOwnersFromItsStart();
    void newFileIsTheOwnersAndNeverReplacesOne();
};

void TestPrivateFile::initTestCase()
{
#ifdef Q_OS_WIN
    QSKIP("Windows files take the rights of their folder");
#endif
    useCommonFileMask();
}

void TestPrivateFile::savedFileIsTheOwnersFromItsStart_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::newRow("new file") << false;
    QTest::newRow("replacing a file others could read") << true;
}

void TestPrivateFile::savedFileIsTheOwnersFromItsStart()
{
#ifndef Q_OS_WIN
    QFETCH(bool, replacing);
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.csv");
    if (replacing) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("eski");
        old.close();
        QVERIFY(!ownerOnly(path));
    }
    QSaveFile file(path);
    QVERIFY(privatefile::open(file));
    // Opened, nothing written yet: the file being written (which may have no
    // name before it is put in place) is the owner's.
    struct stat writing;
    QCOMPARE(::fstat(file.handle(), &writing), 0);
    QCOMPARE(writing.st_mode & 07777, mode_t(0600));
    QCOMPARE(currentMask(), mode_t(0022));
    file.write("Ad;Soyad\r\n");
    QVERIFY(file.commit());
    QCOMPARE(filesIn(dir.path()), QStringList{"liste.csv"});
    QVERIFY(ownerOnly(path));
    QVERIFY(QFile::permissions(path).testFlags(QFile::ReadOwner | QFile::WriteOwner));

    // Files made afterwards without the helper follow the mask as before.
    QFile plain(dir.filePath("baska"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    QVERIFY(!ownerOnly(plain.fileName()));
#endif
}

void TestPrivateFile::newFileIsTheOwnersAndNeverReplacesOne()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kopya.sqlite");
    QFile made(path);
    QVERIFY(privatefile::create(made));
    QVERIFY(ownerOnly(path));
    made.write("veri");
    made.close();
    QFile again(path);
    QVERIFY(!privatefile::create(again));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("veri"));
}

VELMORA_TEST_MAIN(TestPrivateFile)
#include "tst_privatefile.moc"
