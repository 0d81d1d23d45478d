#include "support/testsupport.h"

#include "app/folderlock.h"
#include "data/backup.h"
#include "data/datalar.h"
#include "dataset/database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sqlite3.h>

namespace {

QByteArray digest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

// A backup of a school of three students, kept outside any data folder.
QString schoolBackup(const QString &dir)
{
    TempHome home;
    Tdatalar data(home.paths().data());
    insertTeacher(data.database(), "Ayten KORKMAZ", "9-A");
    for (int no = 1; no <= 3; ++no)
        insertStudent(data.database(), no, QString("Öğrenci %1").arg(no), "9-A");
    const QString target = QDir(dir).filePath("okul-yedek.sqlite");
    QFile::copy(backup::make(data.database(), data.dataFolder(), backup::Reason::Unknown), target);
    return target;
}

int studentsIn(const QString &dataFolder)
{
    Database db(QDir(dataFolder).filePath(Tdatalar::databaseFileName()));
    return sqlCount(db, "SELECT count(*) FROM Veriler");
}

} // namespace

class TestRestoreCommand : public QObject {
    Q_OBJECT
private slots:
    void restoresAndSaysWhat();
    void refusesWithoutWriting();
    void leavesARunningProgramAlone();
    void copiedLiveFileLeavesNothingBeside();
    void copyCutShortIsNeverListed();
};

void TestRestoreCommand::restoresAndSaysWhat()
{
    QTemporaryDir dir;
    const QString file = schoolBackup(dir.path());
    TempHome home;
    {
        Tdatalar data(home.paths().data());
        insertStudent(data.database(), 99, "Başka Öğrenci", "10-A");
    }
    const BatchRun r = runBatch({"--home", home.base(), "--restore", file});
    QCOMPARE(r.status, 0);
    QVERIFY2(
        r.out.contains("Yedek geri yüklendi: " + QDir::toNativeSeparators(file) + " (3 öğrenci)"),
        qPrintable(r.out + r.err));
    QCOMPARE(studentsIn(home.paths().data()), 3);
    // The data it replaced was copied first.
    const QList<backup::Entry> copies = backup::list(home.paths().data());
    QCOMPARE(copies.size(), 1);
    QVERIFY(r.out.contains(QDir::toNativeSeparators(copies[0].path)));
    QCOMPARE(backup::students(copies[0].path), 1);

    // --restore=FILE, into a folder that has no data yet.
    TempHome fresh;
    QCOMPARE(runBatch({"--home", fresh.base(), "--restore=" + file}).status, 0);
    QCOMPARE(studentsIn(fresh.paths().data()), 3);
}

void TestRestoreCommand::refusesWithoutWriting()
{
    QTemporaryDir dir;
    const QString junk = QDir(dir.path()).filePath("notlar.sqlite");
    {
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    // No data folder yet: none is made.
    TempHome home;
    BatchRun r = runBatch({"--home", home.base(), "--restore", junk});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("Yedek geri yüklenemedi") && r.err.contains("Veriler değişmedi"),
             qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QVERIFY(QDir(home.base()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // Existing data stays byte for byte.
    {
        Tdatalar data(home.paths().data());
        insertStudent(data.database(), 1, "Kalan Öğrenci", "9-A");
    }
    const QString live = QDir(home.paths().data()).filePath(Tdatalar::databaseFileName());
    const QByteArray before = digest(live);
    r = runBatch({"--home", home.base(), "--restore", junk});
    QCOMPARE(r.status, 1);
    QCOMPARE(digest(live), before);
    QVERIFY(backup::list(home.paths().data()).isEmpty());

    r = runBatch({"--restore"});
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.contains("--restore"));
}

void TestRestoreCommand::leavesARunningProgramAlone()
{
    QTemporaryDir dir;
    const QString file = schoolBackup(dir.path());
    TempHome home;
    QDir().mkpath(home.paths().data());
    // The running program's lock, held here.
    FolderLock lock(QDir(home.paths().data()).filePath(".velmora.lock"));
    QCOMPARE(lock.tryLock(), FolderLock::Result::Locked);
    const BatchRun r = runBatch({"--home", home.base(), "--restore", file});
    QCOMPARE(r.status, 3);
    QVERIFY2(r.err.contains("zaten çalışıyor"), qPrintable(r.err));
    QVERIFY(!QFile::exists(QDir(home.paths().data()).filePath(Tdatalar::databaseFileName())));
}

// A data file copied by hand while its program ran keeps the mark of its
// journal; restoring it reads it without leaving a journal beside it.
void TestRestoreCommand::copiedLiveFileLeavesNothingBeside()
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("kopya.sqlite");
    {
        TempHome source;
        {
            Tdatalar data(source.paths().data());
            insertStudent(data.database(), 1, "Kopyalanan Öğrenci", "9-A");
        }
        QVERIFY(QFile::copy(QDir(source.paths().data()).filePath(Tdatalar::databaseFileName()),
                            file));
    }
    const QByteArray before = digest(file);
    TempHome home;
    const BatchRun r = runBatch({"--home", home.base(), "--restore", file});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(studentsIn(home.paths().data()), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"kopya.sqlite"});
    QCOMPARE(digest(file), before);
}

// The program killed while it copies the data before a restore: no copy of
// the backup folder is ever a part of one, and the next start clears what the
// cut copy left.
void TestRestoreCommand::copyCutShortIsNeverListed()
{
    QTemporaryDir dir;
    const QString file = schoolBackup(dir.path());
    TempHome home;
    const QString data = home.paths().data();
    constexpr int students = 30000;
    {
        // A school large enough that copying it takes a while.
        Tdatalar made(data);
        made.database().execScript(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < %1) INSERT INTO Veriler (OB_OKUL_NO, OB_ADI_SOYADI, "
                           "OB_SINIFI, OG1_ACIKLAMA, OG1_BOS_ZAMAN) SELECT i, 'Öğrenci ' || i, "
                           "'9-A', hex(randomblob(125)), hex(randomblob(15)) FROM n")
                .arg(students));
    }
    const QDir copies(backup::folder(data));
    int cut = 0;
    for (int attempt = 0; attempt < 20 && cut < 3; ++attempt) {
        QProcess p;
        p.start(VELMORA_EXECUTABLE, {"--home", home.base(), "--restore", file});
        QVERIFY(p.waitForStarted());
        // Killed the moment a new copy is being written, under whatever name.
        const QStringList before = copies.entryList(QDir::Files);
        bool writing = false;
        while (!writing && !p.waitForFinished(0)) {
            for (const QString &name : copies.entryList(QDir::Files))
                writing = writing || (name.startsWith("Velmora-") && !before.contains(name));
            if (!writing)
                QThread::usleep(200);
        }
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
        if (writing)
            ++cut;
        for (const backup::Entry &copy : backup::list(data)) {
            const int inCopy = backup::students(copy.path);
            QVERIFY2(inCopy == students || inCopy == 3, qPrintable(copy.path));
        }
        // The restore itself is one step: the data is whole, before or after.
        const int now = studentsIn(data);
        QVERIFY(now == students || now == 3);
        if (now == 3)
            break;
    }
    QVERIFY2(cut > 0, "no kill landed during a copy");
    {
        Tdatalar next(data);
    }
    for (const QString &name : copies.entryList(QDir::Files))
        QVERIFY2(!name.endsWith(".part") && !name.endsWith("-journal"), qPrintable(name));
}

VELMORA_TEST_MAIN(TestRestoreCommand)
#include "tst_restorecommand.moc"
