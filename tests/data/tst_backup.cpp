#include "support/testsupport.h"

#include "data/backup.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/engineerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>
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
    void nameSaysWhyTheCopyWasTaken();
    void yearEndCopiesOutlastTheNewestTen();
    void failureLeavesNoFileAndSaysWhy();
    void copiesOfOneBusySecondAreKept();
    void leftoversOfACutCopyGoAtStart();
};

void TestBackup::copyHoldsTheDataAndIsPrivate()
{
    DataFixture f;
    insertStudent(f.db(), 1, "Ayşe Yılmaz", "9-A");
    insertStudent(f.db(), 2, "Çağrı Öztürk", "9-A");
    const QString path = backup::make(f.db(), f.data().dataFolder(), backup::Reason::YearEnd);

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

void TestBackup::nameSaysWhyTheCopyWasTaken()
{
    DataFixture f;
    const QString folder = backup::folder(f.data().dataFolder());
    // Copies of one second, for different reasons, newest last.
    const QList<backup::Reason> reasons{backup::Reason::YearEnd, backup::Reason::FreePromotion,
                                        backup::Reason::Restore, backup::Reason::Import,
                                        backup::Reason::SchemaUpgrade};
    QStringList made;
    for (backup::Reason reason : reasons)
        made << backup::make(f.db(), f.data().dataFolder(), reason);
    // A copy named before reasons were kept.
    QVERIFY(QFile::copy(made[0], QDir(folder).filePath("Velmora-20240102-080000.sqlite")));

    // The reason travels with the file: a copy of the folder elsewhere still
    // says why each copy was taken.
    const QString elsewhere = QDir(f.home.base()).filePath("tasinan/Veriler");
    QVERIFY(QDir().mkpath(backup::folder(elsewhere)));
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        QVERIFY(QFile::copy(QDir(folder).filePath(name),
                            QDir(backup::folder(elsewhere)).filePath(name)));

    // Newest first, copies of one second by their number whatever their reason.
    QStringList listed;
    for (const backup::Entry &e : backup::list(elsewhere)) {
        listed << backup::reasonText(e.reason);
        QCOMPARE(backup::students(e.path), 0);
    }
    QCOMPARE(listed, (QStringList{"Yeni sürüme geçmeden önce", "Paradox verilerini aktarmadan önce",
                                  "Yedekten geri yüklemeden önce", "Serbest sınıf geçirmeden önce",
                                  "Yıl sonu sınıf geçirmeden önce", "Belirtilmemiş"}));
    QVERIFY2(QRegularExpression("^Velmora-\\d{8}-\\d{6}-yilsonu\\.sqlite$")
                 .match(QFileInfo(made[0]).fileName())
                 .hasMatch(),
             qPrintable(made[0]));
    QVERIFY2(QFileInfo(made[1]).fileName().contains("-serbest"), qPrintable(made[1]));
}

void TestBackup::yearEndCopiesOutlastTheNewestTen()
{
    DataFixture f;
    insertStudent(f.db(), 1, "Ayşe Yılmaz", "9-A");
    const QString folder = backup::folder(f.data().dataFolder());
    QVERIFY(QDir().mkpath(folder));
    QTemporaryDir material;
    const QString good = QDir(material.path()).filePath("iyi.sqlite");
    QVERIFY(
        QFile::rename(backup::make(f.db(), f.data().dataFolder(), backup::Reason::Unknown), good));

    // Copies left by earlier work, `days` old; a damaged one holds no data.
    const QDateTime now = QDateTime::currentDateTime();
    auto place = [&](int days, const char *word, bool readable) {
        QString name = "Velmora-" + now.addDays(-days).toString("yyyyMMdd-HHmmss");
        if (*word)
            name += QStringLiteral("-") + word;
        name += ".sqlite";
        const QString path = QDir(folder).filePath(name);
        if (readable) {
            QFile::copy(good, path);
        } else {
            QFile bad(path);
            bad.open(QIODevice::WriteOnly);
            bad.write("yarım kalmış kopya");
        }
        return name;
    };
    // The run's copy and ten free promotions and restores after it.
    const QStringList kept{
        place(60, "yilsonu", true),    place(300, "yilsonu", true), place(1, "serbest", true),
        place(2, "geriyukleme", true), place(3, "", true),          place(4, "serbest", true),
        place(5, "serbest", false), // damaged: not one of the ten
        place(6, "aktarim", true),     place(7, "surum", true),     place(8, "serbest", true),
        place(9, "serbest", true),     place(10, "serbest", true)};
    const QStringList removed{place(11, "serbest", true), place(20, "serbest", false),
                              place(400, "yilsonu", true)};
    QFile stranger(QDir(folder).filePath("notlar.txt"));
    QVERIFY(stranger.open(QIODevice::WriteOnly));
    stranger.close();

    const QString newest =
        QFileInfo(backup::make(f.db(), f.data().dataFolder(), backup::Reason::Restore)).fileName();

    QStringList left = QDir(folder).entryList(QDir::Files);
    QStringList expected = kept + QStringList{newest, "notlar.txt"};
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
    for (const QString &name : removed)
        QVERIFY2(!left.contains(name), qPrintable(name));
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
        backup::make(f.db(), f.data().dataFolder(), backup::Reason::YearEnd);
        QFAIL("a backup into an impossible folder must fail");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains("yedeği alınamadı"), qPrintable(e.message()));
        QVERIFY(e.message().contains("hiçbir kayıt değişmedi"));
        // The cause is the file, not a permission.
        QVERIFY2(e.message().contains("Yedek klasörünün yerinde aynı adlı bir dosya var"),
                 qPrintable(e.message()));
        QVERIFY(!e.message().contains("izni"));
    }
    QVERIFY(QFileInfo(dir).isFile());
    QVERIFY(backup::list(f.data().dataFolder()).isEmpty());
}

// Scripted restores can take more copies in one second than are kept: each
// new copy is the newest, and the copy just taken is never pruned.
void TestBackup::copiesOfOneBusySecondAreKept()
{
    DataFixture f;
    insertStudent(f.db(), 1, "Ayşe Yılmaz", "9-A");
    for (int attempt = 0; attempt < 5; ++attempt) {
        while (QTime::currentTime().msec() > 300)
            QThread::msleep(5);
        const QString second = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
        QStringList made;
        for (int i = 0; i < backup::keptCopies + 3; ++i) {
            made << backup::make(f.db(), f.data().dataFolder(), backup::Reason::Restore);
            QVERIFY2(QFileInfo::exists(made.last()), qPrintable(made.last()));
            QCOMPARE(backup::list(f.data().dataFolder()).first().path, made.last());
        }
        if (QFileInfo(made.last()).fileName().contains(second))
            return;
        // The second turned while copying: the copies did not all fall in it.
        for (const QString &path : made)
            QFile::remove(path);
    }
    QFAIL("no second was quiet enough for the copies");
}

void TestBackup::leftoversOfACutCopyGoAtStart()
{
    TempHome home;
    const QString data = home.paths().data();
    const QDir copies(backup::folder(data));
    QVERIFY(QDir().mkpath(copies.path()));
    auto write = [&](const QString &name) {
        QFile file(copies.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    };
    // Cut copies of this and of an earlier version, a complete copy that
    // cannot be read, and a file of the user's.
    write("Velmora-20261001-101500-yilsonu.sqlite.part");
    write("Velmora-20261001-101500-yilsonu.sqlite.part-journal");
    write("Velmora-20250601-090000-yilsonu.sqlite");
    write("Velmora-20250601-090000-yilsonu.sqlite-journal");
    write("Velmora-20250501-090000-serbest.sqlite");
    write("notlar.txt");
    {
        Tdatalar data(home.paths().data());
    }
    QStringList left = copies.entryList(QDir::Files);
    left.sort();
    QCOMPARE(left, (QStringList{"Velmora-20250501-090000-serbest.sqlite", "notlar.txt"}));
}

VELMORA_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
