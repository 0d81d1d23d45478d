/*
 * Starts the built program as a separate process, as a user would, and checks its exit status, its
 * standard output and error, and the files it leaves in a temporary home folder. Most cases are
 * about the data folder's lock. A second program on the same folder must stop without touching it,
 * a copied folder with its copied lock file must still open, and a folder or file the user cannot
 * write must give a message rather than a report of a running program. Progress is watched from
 * outside by polling with waitFor, and the help file "yardim" appearing in the data folder is
 * taken as the sign that the data is open. The permission cases run the program as uid 65534
 * through setpriv when the test runs as root, and are skipped when that cannot start.
 */
#include "support/testsupport.h"

#include "data/datalar.h"
#include "dataset/database.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <unistd.h>

// The program itself, started as a user starts it.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void help();
    void unknownOption();
    void demoFillsEmptyFolderAndRefusesFilledOne();
    void secondProgramOnSameFolderLeavesIt();
    void copiedFolderOpensBesideItsOriginal();
    void folderOfAnotherUserIsNotARunningProgram();
    void readOnlyFileLeavesNothingBehindAndStartsOnceFixed();

private:
    // The program as an ordinary user starts it: the superuser writes through
    // any permission, so tests of permissions run it as "nobody" then.
    static QStringList asUser(const QStringList &arguments);
    // This is true only when the asUser command for --help ends normally within 10 s with status
    // 0.
    static bool canRunAsUser();
    // Under root this hands the tree to uid and gid 65534, so the program started by asUser owns
    // its files. For an ordinary user it does nothing.
    static void giveToUser(const QString &path);
    static QProcessEnvironment environment();
    static bool waitFor(const std::function<bool()> &condition, int ms = 20000);
};

// The offscreen platform lets the windowed program run without a display. Removing VELMORA_HOME
// keeps a value set in the test's own environment from reaching the program.
QProcessEnvironment TestCommandLine::environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("VELMORA_HOME");
    return env;
}

// Checks the condition, then waits 50 ms, until ms have passed. The default 20000 ms gives about
// 400 checks. One last check after the deadline still counts a condition that turned true during
// the final wait.
bool TestCommandLine::waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (condition())
            return true;
        // qWait processes events, so process output and signals keep arriving between checks.
        QTest::qWait(50);
    }
    return condition();
}

void TestCommandLine::help()
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(VELMORA_EXECUTABLE, {"--help"});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    QVERIFY(out.contains("--home"));
    QVERIFY(out.contains("--demo"));
    QVERIFY(out.contains("VELMORA_HOME"));
}

void TestCommandLine::unknownOption()
{
    QProcess p;
    p.setProcessEnvironment(environment());
    // A near miss of --home is not taken for it. The run ends with status 2 and an error message.
    p.start(VELMORA_EXECUTABLE, {"--hmoe", "x"});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains("Bilinmeyen seçenek"));
}

void TestCommandLine::demoFillsEmptyFolderAndRefusesFilledOne()
{
    TempHome home;
    const QString file = QDir(home.paths().data()).filePath("Velmora.sqlite");
    QProcess first;
    first.setProcessEnvironment(environment());
    first.start(VELMORA_EXECUTABLE, {"--home", home.base(), "--demo"});
    QVERIFY(first.waitForStarted());
    // This returns 0 until the file exists and its Veriler rows can be counted. An exception while
    // the first program is still writing also counts as 0, so the wait just retries.
    auto students = [&] {
        if (!QFileInfo::exists(file))
            return 0;
        try {
            Database db(file);
            return sqlCount(db, "SELECT count(*) FROM Veriler");
        } catch (...) {
            return 0;
        }
    };
    // The demo school has 300 rows in Veriler. Once they are all there the first program is
    // stopped.
    QVERIFY(waitFor([&] { return students() >= 300; }));
    first.terminate();
    first.waitForFinished(5000);

    QProcess second;
    second.setProcessEnvironment(environment());
    second.start(VELMORA_EXECUTABLE, {"--home", home.base(), "--demo"});
    // A second --demo on the filled folder ends by itself with status 2 and a message. The count
    // stays exactly 300, so nothing was added.
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 2);
    QVERIFY(!QString::fromLocal8Bit(second.readAllStandardError()).isEmpty());
    QCOMPARE(students(), 300);
}

void TestCommandLine::secondProgramOnSameFolderLeavesIt()
{
    TempHome home;
    const QString data = home.paths().data();
    QProcess first;
    first.setProcessEnvironment(environment());
    first.start(VELMORA_EXECUTABLE, {"--home", home.base()});
    QVERIFY(first.waitForStarted());
    // The help file is written once the data is open, long after the lock is
    // taken. The first program is then held still, so that whatever changes in
    // the folder from here on is the second one's doing.
    QVERIFY(waitFor([&] { return QFileInfo::exists(QDir(data).filePath("yardim")); }));
    QCOMPARE(::kill(pid_t(first.processId()), SIGSTOP), 0);
    // Hidden files are listed too, so the lock file is part of the before/after comparison.
    const QFileInfoList before = QDir(data).entryInfoList(QDir::Files | QDir::Hidden);

    QProcess second;
    second.setProcessEnvironment(environment());
    second.start(VELMORA_EXECUTABLE, {"--home", home.base()});
    QVERIFY(second.waitForStarted());
    QString error;
    // Standard error arrives in pieces. Appending keeps the earlier pieces, so the phrase is found
    // even when a read splits it.
    QVERIFY(waitFor([&] {
        error += QString::fromLocal8Bit(second.readAllStandardError());
        return error.contains("zaten çalışıyor");
    }));
    // Its notice box waits for the user; the folder must already be untouched.
    second.kill();
    second.waitForFinished();
    const QFileInfoList after = QDir(data).entryInfoList(QDir::Files | QDir::Hidden);
    // The entries are paired by position: the same count, names and modification times mean the
    // second program created, removed and wrote nothing.
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        QCOMPARE(after[i].fileName(), before[i].fileName());
        QCOMPARE(after[i].lastModified(), before[i].lastModified());
    }
    ::kill(pid_t(first.processId()), SIGCONT);
    first.terminate();
    first.waitForFinished(5000);
}

void TestCommandLine::copiedFolderOpensBesideItsOriginal()
{
    TempHome home;
    QProcess first;
    first.setProcessEnvironment(environment());
    first.start(VELMORA_EXECUTABLE, {"--home", home.base()});
    QVERIFY(first.waitForStarted());
    const QDir data(home.paths().data());
    QVERIFY(waitFor([&] { return QFileInfo::exists(data.filePath("yardim")); }));

    // The folder copied while its program runs, lock file and all.
    TempHome copy;
    const QDir copied(copy.paths().data());
    QVERIFY(QDir().mkpath(copied.path()));
    const QStringList files = data.entryList(QDir::Files | QDir::Hidden);
    // The copy must carry the lock file, so the case covers a lock file whose program runs on
    // another folder.
    QVERIFY(files.contains(".velmora.lock"));
    for (const QString &name : files)
        QVERIFY(QFile::copy(data.filePath(name), copied.filePath(name)));

    // The copy opens (it is filled with the demo school) while the first runs.
    const QString file = copied.filePath("Velmora.sqlite");
    auto students = [&] {
        try {
            Database db(file);
            return sqlCount(db, "SELECT count(*) FROM Veriler");
        } catch (...) {
            return 0;
        }
    };
    QProcess beside;
    beside.setProcessEnvironment(environment());
    beside.start(VELMORA_EXECUTABLE, {"--home", copy.base(), "--demo"});
    QVERIFY(beside.waitForStarted());
    QString error;
    // The wait ends either when the copy is filled or when a refusal appears. A wrong refusal then
    // fails at once with standard error shown, instead of timing out.
    QVERIFY2(waitFor([&] {
                 error += QString::fromLocal8Bit(beside.readAllStandardError());
                 return students() >= 300 || error.contains("zaten çalışıyor");
             }),
             qPrintable(error));
    QVERIFY2(!error.contains("zaten çalışıyor"), qPrintable(error));
    QCOMPARE(students(), 300);

    // Each folder now has its program: a second one on either is turned away.
    for (const QString &base : {home.base(), copy.base()}) {
        // With a program now running on each folder, a batch --restore on either one ends with
        // status 3 and the running-program message.
        const BatchRun refused = runBatch({"--home", base, "--restore", file});
        QCOMPARE(refused.status, 3);
        QVERIFY2(refused.err.contains("Velmora bu veri klasörüyle zaten çalışıyor"),
                 qPrintable(refused.err));
    }
    beside.terminate();
    beside.waitForFinished(5000);
    first.terminate();
    first.waitForFinished(5000);
}

QStringList TestCommandLine::asUser(const QStringList &arguments)
{
    // An ordinary user already meets the permissions, so the program is started directly.
    if (geteuid() != 0)
        return QStringList{VELMORA_EXECUTABLE} + arguments;
    // setpriv sets the real and effective user and group to 65534 and clears the supplementary
    // groups before running the program.
    return QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                       VELMORA_EXECUTABLE} +
           arguments;
}

bool TestCommandLine::canRunAsUser()
{
    const QStringList command = asUser({"--help"});
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(command.first(), command.mid(1));
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void TestCommandLine::giveToUser(const QString &path)
{
    if (geteuid() != 0)
        return;
    // The list holds path itself plus every entry below it, hidden ones included. Each one must
    // chown cleanly.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList all{path};
    while (it.hasNext())
        all << it.next();
    for (const QString &entry : all)
        QVERIFY(::chown(entry.toLocal8Bit().constData(), 65534, 65534) == 0);
}

void TestCommandLine::folderOfAnotherUserIsNotARunningProgram()
{
    if (!canRunAsUser())
        QSKIP("the program cannot be started as another user here");
    TempHome home;
    // The base and data folders belong to someone else: readable, not writable.
    QVERIFY(QDir().mkpath(home.paths().data()));
    // readable means rwx for the owner and r-x for group and others. Under root the folder's owner
    // is root and the program runs as an "other", so owner write can stay. Run as the same user,
    // owner write must be removed.
    const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(home.base(), readable);
    QFile::setPermissions(home.paths().data(),
                          geteuid() == 0 ? readable : readable & ~QFile::WriteOwner);
    const QStringList command = asUser({"--home", home.base()});
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(command.first(), command.mid(1));
    // The message box waits for the user; what it says is on standard error.
    QString error;
    // The test passes only on the unwritable-folder message. The check after it ensures the folder
    // was not also reported as in use by a running program.
    QVERIFY(waitFor([&] {
        error += QString::fromLocal8Bit(p.readAllStandardError());
        return error.contains("Veri klasörüne yazılamıyor");
    }));
    QVERIFY2(!error.contains("zaten çalışıyor"), qPrintable(error));
    p.kill();
    p.waitForFinished();
    // Owner write is given back, which removing the folder's contents afterwards needs.
    QFile::setPermissions(home.paths().data(), readable | QFile::WriteOwner);
}

void TestCommandLine::readOnlyFileLeavesNothingBehindAndStartsOnceFixed()
{
    if (!canRunAsUser())
        QSKIP("the program cannot be started as another user here");
    TempHome home;
    const QString data = home.paths().data();
    const QString file = QDir(data).filePath("Velmora.sqlite");
    {
        // A data file is made in its own scope, so it is closed before any program runs.
        Tdatalar made(data);
    }
    // With the help file gone, its later appearance signals that a started program opened the
    // data.
    QFile::remove(QDir(data).filePath("yardim"));
    giveToUser(home.base());
    // After the chown the file is read-only for its owner, so the program cannot open it for
    // writing.
    QFile::setPermissions(file, QFile::ReadOwner);
    const QStringList before = QDir(data).entryList(QDir::Files | QDir::Hidden);

    const QStringList command = asUser({"--home", home.base()});
    QProcess refused;
    refused.setProcessEnvironment(environment());
    refused.start(command.first(), command.mid(1));
    QString error;
    QVERIFY(waitFor([&] {
        error += QString::fromLocal8Bit(refused.readAllStandardError());
        return error.contains("salt okunur");
    }));
    refused.kill();
    refused.waitForFinished();
    // The lock is gone with the program; nothing new stands beside the file.
    QStringList after = QDir(data).entryList(QDir::Files | QDir::Hidden);
    // The lock file is left out, so the check is only that no other file appeared or vanished.
    after.removeAll(".velmora.lock");
    QCOMPARE(after, before);

    // Journal files an earlier build left write-protected, and the user makes
    // the file writable as the message asked: the program starts.
    for (const char *suffix : {"-wal", "-shm"}) {
        QFile side(file + suffix);
        QVERIFY(side.open(QIODevice::WriteOnly));
        if (QByteArray(suffix) == "-shm")
            side.write(QByteArray(32768, '\0'));
        side.close();
        QFile::setPermissions(side.fileName(), QFile::ReadOwner);
    }
    // The new journal files were made by the test's own user, so ownership is handed over again.
    giveToUser(home.base());
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QProcess started;
    started.setProcessEnvironment(environment());
    started.start(command.first(), command.mid(1));
    QVERIFY(started.waitForStarted());
    // The help file is written once the data is open.
    QVERIFY2(waitFor([&] { return QFileInfo::exists(QDir(data).filePath("yardim")); }),
             qPrintable(QString::fromLocal8Bit(started.readAllStandardError())));
    started.terminate();
    started.waitForFinished(5000);
}

VELMORA_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
