#include "support/testsupport.h"

#include "dataset/database.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

// The program itself, started as a user starts it.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void help();
    void unknownOption();
    void demoFillsEmptyFolderAndRefusesFilledOne();
    void secondProgramOnSameFolderLeavesIt();

private:
    static QProcessEnvironment environment();
    static bool waitFor(const std::function<bool()> &condition, int ms = 20000);
};

QProcessEnvironment TestCommandLine::environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("VELMORA_HOME");
    return env;
}

bool TestCommandLine::waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (condition())
            return true;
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
    QVERIFY(waitFor([&] { return students() >= 300; }));
    first.terminate();
    first.waitForFinished(5000);

    QProcess second;
    second.setProcessEnvironment(environment());
    second.start(VELMORA_EXECUTABLE, {"--home", home.base(), "--demo"});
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
    QVERIFY(waitFor([&] { return QFileInfo::exists(QDir(data).filePath("yardim")); }));
    QTest::qWait(300);
    const QFileInfoList before = QDir(data).entryInfoList(QDir::Files | QDir::Hidden);

    QProcess second;
    second.setProcessEnvironment(environment());
    second.start(VELMORA_EXECUTABLE, {"--home", home.base()});
    QVERIFY(second.waitForStarted());
    QString error;
    QVERIFY(waitFor([&] {
        error += QString::fromLocal8Bit(second.readAllStandardError());
        return error.contains("zaten çalışıyor");
    }));
    // Its notice box waits for the user; the folder must already be untouched.
    second.kill();
    second.waitForFinished();
    const QFileInfoList after = QDir(data).entryInfoList(QDir::Files | QDir::Hidden);
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(after[i].lastModified(), before[i].lastModified());
    first.terminate();
    first.waitForFinished(5000);
}

VELMORA_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
