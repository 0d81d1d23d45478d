#pragma once

// Fixtures shared by the tests: a temporary base folder per test, the scripted
// message service, the running program on that folder, and a helper that
// drives a window shown with exec().

#include <QList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <functional>
#include <memory>

#include "app/paths.h"
#include "dbui/guard.h"
#include "dbui/messages.h"

#ifdef Q_OS_WIN
// Windows keeps no owner bits: what keeps a folder from others there is its
// NTFS access list, allowing only the user and the system account, and, for
// `ownList`, inheriting nothing from the folder above. Empty when so, else
// what is wrong.
QString windowsAccessProblem(const QString &folder, bool ownList);
#endif

class AppContext;
class Database;
class Tdatalar;
class QTimer;
class QWidget;

// Records every message box and answers from a queue. A box that asks a
// question while the queue is empty is answered No (Cancel for Yes/No/Cancel)
// and counted in `unanswered`, so a test notices a question it did not expect.
class ScriptedMessages : public MessageService {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    MsgAnswer show(const MessageBoxRecord &box) override;

    void answer(MsgAnswer a) { answers << a; }
    void clear();
    int count() const { return int(boxes.size()); }
    const MessageBoxRecord &last() const { return boxes.last(); }
    // Texts of the boxes shown so far, in order.
    QStringList texts() const;

    QList<MessageBoxRecord> boxes;
    QList<MsgAnswer> answers;
    int unanswered = 0;
    // Runs while a box is "open", as the user's reaction would.
    std::function<void(const MessageBoxRecord &)> onShow;
};

// A fresh base folder ("--home") that disappears with the test.
class TempHome {
public:
    TempHome();
    AppPaths paths() const;
    QString base() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The data module alone on a temporary data folder.
class DataFixture {
public:
    DataFixture();
    ~DataFixture();
    Tdatalar &data() { return *m_data; }
    Database &db();
    TempHome home;

private:
    std::unique_ptr<Tdatalar> m_data;
};

// The whole program (data module and long-lived windows) on a temporary data
// folder, with the scripted message service installed.
class AppFixture {
public:
    explicit AppFixture(bool demo = false);
    ~AppFixture();
    AppContext &context() { return *m_context; }
    Tdatalar &data();
    Database &db();
    TempHome home;
    ScriptedMessages messages;

private:
    std::unique_ptr<AppContext> m_context;
};

// Runs `action` once the next modal window is up (it may close the window
// itself); the window is closed afterwards if it is still open. Call before the
// code that shows the window with exec().
void onNextModal(std::function<void(QWidget *modal)> action, int timeoutMs = 5000);

// Closes every modal window that comes up while it lives and names it in
// `seen` (its object name, else its class), so that a command that must not
// open one fails its test at once instead of waiting for a user that never
// comes. File dialogs can be let through for a test that answers them itself
// (onNextModal).
class ModalWatch {
public:
    enum Kind { EveryWindow, AllButFileDialogs };
    explicit ModalWatch(Kind kind = EveryWindow);
    ~ModalWatch();
    ModalWatch(const ModalWatch &) = delete;
    ModalWatch &operator=(const ModalWatch &) = delete;

    QStringList seen;

private:
    std::unique_ptr<QTimer> m_timer;
};

// In a file dialog that is up (`modal`), types the whole path of a file or a
// folder into its name box and confirms, as a user does. A path typed whole
// does not depend on the folder the dialog is still reading in the background.
void chooseInFileDialog(QWidget *modal, const QString &path);

// What a run of the program in one of its batch modes gave: the exit status,
// its standard output and its standard error. A run that did not start or did
// not end within a minute (it is stopped) has status -1, a crash -2; `err` then
// says so.
struct BatchRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs the program as a school office starts a batch mode: without a display
// and without VELMORA_HOME.
BatchRun runBatch(const QString &program, const QStringList &arguments);
#ifdef VELMORA_EXECUTABLE
inline BatchRun runBatch(const QStringList &arguments)
{
    return runBatch(QStringLiteral(VELMORA_EXECUTABLE), arguments);
}
#endif

// Sets the file-creation mask most desktops use (022) for the rest of the test
// program and its children: a file made without care is readable by everyone.
void useCommonFileMask();
// Whether only its owner may read or write the file (a school's data).
bool ownerOnly(const QString &path);

// Single values and counts straight from the database file, by SQL.
QVariant sqlValue(Database &db, const QString &sql, const QVariantList &binds = {});
int sqlCount(Database &db, const QString &sql, const QVariantList &binds = {});

// Inserts a student with the given fields straight into the table.
void insertStudent(Database &db, double schoolNo, const QString &name, const QString &className,
                   const QVariantMap &more = {});
void insertTeacher(Database &db, const QString &name, const QString &className, bool saved = true);
void insertClass(Database &db, const QString &name);

// Tests draw off screen; Windows always has a screen, and there only its own
// platform finds the system's fonts.
#ifdef Q_OS_WIN
#define VELMORA_TEST_HEADLESS()
#else
#define VELMORA_TEST_HEADLESS() qputenv("QT_QPA_PLATFORM", "offscreen")
#endif

// main() of a test program: a guarded application, headless.
#define VELMORA_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        VELMORA_TEST_HEADLESS();                                                                   \
        GuardedApplication app(argc, argv);                                                        \
        TestClass tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
