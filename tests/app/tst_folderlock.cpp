// The data folder's lock: held by one holder at a time, whatever the lock file
// holds, and free again once its holder lets go.

#include "support/testsupport.h"

#include "app/folderlock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TestFolderLock : public QObject {
    Q_OBJECT
private slots:
    void oneHolderAtATime();
    void aLeftOverFileLocksNothing();
};

void TestFolderLock::oneHolderAtATime()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(".velmora.lock");
    auto first = std::make_unique<FolderLock>(path);
    QCOMPARE(first->tryLock(), FolderLock::Result::Locked);
    FolderLock second(path);
    QCOMPARE(second.tryLock(0), FolderLock::Result::HeldByAnother);
    QVERIFY(!second.isLocked());
    // Let go, the lock is free; the file goes with its holder.
    first.reset();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(second.tryLock(0), FolderLock::Result::Locked);
    QVERIFY(second.isLocked());
}

void TestFolderLock::aLeftOverFileLocksNothing()
{
    // A file as a killed program, a copied folder or an earlier version left
    // it, naming a process that still runs (this one).
    QTemporaryDir dir;
    const QString path = dir.filePath(".velmora.lock");
    {
        QFile left(path);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write(QByteArray::number(QCoreApplication::applicationPid()) + "\nVelmora\n");
    }
    FolderLock lock(path);
    QCOMPARE(lock.tryLock(0), FolderLock::Result::Locked);
    FolderLock again(path);
    QCOMPARE(again.tryLock(0), FolderLock::Result::HeldByAnother);
}

VELMORA_TEST_MAIN(TestFolderLock)
#include "tst_folderlock.moc"
