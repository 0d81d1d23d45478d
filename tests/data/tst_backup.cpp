#include "support/testsupport.h"

#include "data/backup.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/engineerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// Reads a copy with a plain SQLite connection, not through the program.
int studentsIn(const QString &path)
{
    sqlite3 *db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM Veriler", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            count = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return count;
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void copyHoldsTheDataAndIsPrivate();
    void newestTenAreKept();
    void failureLeavesNoFileAndSaysWhy();
};

void TestBackup::copyHoldsTheDataAndIsPrivate()
{
    DataFixture f;
    insertStudent(f.db(), 1, "Ayşe Yılmaz", "9-A");
    insertStudent(f.db(), 2, "Çağrı Öztürk", "9-A");
    const QString path = backup::make(f.db(), f.data().dataFolder());

    QCOMPARE(QFileInfo(path).dir().absolutePath(),
             QDir(backup::folder(f.data().dataFolder())).absolutePath());
    QVERIFY(QFileInfo(path).fileName().startsWith("Velmora-"));
    QCOMPARE(studentsIn(path), 2);
    // A self-contained file: no journal beside it.
    QVERIFY(!QFileInfo::exists(path + "-wal"));
#ifdef Q_OS_WIN
    // The copies inherit the data folder's owner-only access list.
    QCOMPARE(windowsAccessProblem(backup::folder(f.data().dataFolder()), false), QString());
    QCOMPARE(windowsAccessProblem(path, false), QString());
#else
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(QFile::permissions(backup::folder(f.data().dataFolder())) &
                 ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif

    // Later changes do not reach the copy.
    insertStudent(f.db(), 3, "Şule İnce", "9-B");
    QCOMPARE(studentsIn(path), 2);
}

void TestBackup::newestTenAreKept()
{
    DataFixture f;
    // Copies left by earlier runs, oldest first.
    QDir().mkpath(backup::folder(f.data().dataFolder()));
    for (int day = 1; day <= 11; ++day) {
        QFile old(
            QDir(backup::folder(f.data().dataFolder()))
                .filePath(QString("Velmora-202501%1-080000.sqlite").arg(day, 2, 10, QChar('0'))));
        QVERIFY(old.open(QIODevice::WriteOnly));
    }
    QFile stranger(QDir(backup::folder(f.data().dataFolder())).filePath("notlar.txt"));
    QVERIFY(stranger.open(QIODevice::WriteOnly));
    stranger.close();

    const QString first = backup::make(f.db(), f.data().dataFolder());
    const QString second = backup::make(f.db(), f.data().dataFolder()); // same second
    QVERIFY(first != second);

    const QList<backup::Entry> copies = backup::list(f.data().dataFolder());
    QCOMPARE(copies.size(), backup::keptCopies);
    QCOMPARE(copies[0].path, second);
    QCOMPARE(copies[1].path, first);
    QVERIFY(copies.last().path.endsWith("Velmora-20250104-080000.sqlite"));
    QVERIFY(!QFileInfo::exists(
        QDir(backup::folder(f.data().dataFolder())).filePath("Velmora-20250103-080000.sqlite")));
    QVERIFY(stranger.exists()); // files that are not copies are left alone
}

void TestBackup::failureLeavesNoFileAndSaysWhy()
{
    DataFixture f;
    const QString dir = backup::folder(f.data().dataFolder());
    // A file standing where the backup folder should be.
    QFile blocker(dir);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        backup::make(f.db(), f.data().dataFolder());
        QFAIL("a backup into an impossible folder must fail");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains("yedeği alınamadı"), qPrintable(e.message()));
        QVERIFY(e.message().contains("hiçbir kayıt değişmedi"));
    }
    QVERIFY(QFileInfo(dir).isFile());
    QVERIFY(backup::list(f.data().dataFolder()).isEmpty());
}

VELMORA_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
