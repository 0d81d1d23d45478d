/*
 * Implements the test fixtures: a message service that answers from a queue, a temporary base
 * folder from which the data and application fixtures take their paths, timer-driven helpers that
 * act on modal windows shown with exec(), a runner that starts the program as a child process, and
 * helpers that read and insert rows with plain SQL. The message service and the modal helpers only
 * react to what comes after them, so they are set up before the code that shows a box or window.
 * In both fixtures the home folder is declared before the data module or context, so the folder is
 * made first and removed last. Each insert helper calls notifyChanged after its statement.
 */
#include "support/testsupport.h"

#include "app/context.h"
#include "data/datalar.h"
#include "data/demodata.h"
#include "dataset/database.h"
#include "dataset/statement.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#ifdef Q_OS_WIN
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#endif

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

// Registers this object as the message service for its lifetime; the destructor sets the service
// to null rather than restoring any earlier one.
ScriptedMessages::ScriptedMessages() { setMessageService(this); }

ScriptedMessages::~ScriptedMessages() { setMessageService(nullptr); }

// Every box is recorded and onShow runs before any answer is taken, so onShow can still queue the
// answer for this very box.
MsgAnswer ScriptedMessages::show(const MessageBoxRecord &box)
{
    boxes << box;
    if (onShow)
        onShow(box);
    // A plain Ok box takes a queued answer if there is one but is never counted as unanswered;
    // with an empty queue it returns Ok.
    if (box.buttons == MsgButtons::Ok)
        return answers.isEmpty() ? MsgAnswer::Ok : answers.takeFirst();
    // A question met with an empty queue gets the cautious choice, No for Yes/No and Cancel for
    // any other button set, and is counted.
    if (answers.isEmpty()) {
        ++unanswered;
        return box.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
    }
    return answers.takeFirst();
}

void ScriptedMessages::clear()
{
    boxes.clear();
    answers.clear();
    unanswered = 0;
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const MessageBoxRecord &b : boxes)
        out << b.text;
    return out;
}

TempHome::TempHome() { Q_ASSERT(m_dir.isValid()); }

// Only base is filled in; everything else in AppPaths keeps its default.
AppPaths TempHome::paths() const
{
    AppPaths p;
    p.base = m_dir.path();
    return p;
}

// Tdatalar opens the data folder under the temporary base; home is declared before m_data, so the
// folder exists before the module and outlives it.
DataFixture::DataFixture() : m_data(std::make_unique<Tdatalar>(home.paths().data())) {}

DataFixture::~DataFixture() = default;

Database &DataFixture::db() { return m_data->database(); }

AppFixture::AppFixture(bool demo)
{
    // The demo data goes in through a short-lived Tdatalar that is destroyed before AppContext
    // opens the same folder, so the two never hold it together.
    if (demo) {
        Tdatalar data(home.paths().data());
        demodata::fill(data);
    }
    m_context = std::make_unique<AppContext>(home.paths());
}

AppFixture::~AppFixture()
{
    // Close whatever a test left open before the windows go.
    QApplication::closeAllWindows();
    // The context goes only after every window is closed, and before the messages and home members
    // are destroyed.
    m_context.reset();
}

Tdatalar &AppFixture::data() { return *m_context->datalar; }

Database &AppFixture::db() { return m_context->datalar->database(); }

// Polls for the modal window instead of waiting for it, because exec() shows the window and then
// runs its own event loop, inside which this timer fires. The timer lives on the heap and deletes
// itself once it has found a window or timed out.
void onNextModal(std::function<void(QWidget *)> action, int timeoutMs)
{
    auto *timer = new QTimer;
    // Shared so every copy of the lambda sees one count; it grows by 10 per empty poll, so with
    // the default 5000 ms the failure comes on the 501st empty poll (5010 > 5000).
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, action, timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            *elapsed += 10;
            if (*elapsed > timeoutMs) {
                timer->stop();
                timer->deleteLater();
                // QFAIL records the failure and returns from this lambda.
                QFAIL("no modal window appeared");
            }
            return;
        }
        // Stopped before action runs, since action may run an event loop of its own and the timer
        // must not fire into the same window again.
        timer->stop();
        timer->deleteLater();
        // The QPointer turns null if action deletes the window, so the check below never touches a
        // deleted widget.
        QPointer<QWidget> guard(modal);
        action(modal);
        if (guard && guard->isVisible()) {
            // A dialog is rejected so that its exec() returns; any other widget is simply closed.
            if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
                dialog->reject();
            else
                guard->close();
        }
    });
    timer->start(10);
}

ModalWatch::ModalWatch(Kind kind) : m_timer(std::make_unique<QTimer>())
{
    // The timer belongs to the watch, so polling stops when the watch is destroyed and the
    // captured this never outlives it.
    QObject::connect(m_timer.get(), &QTimer::timeout, [this, kind] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || (kind == AllButFileDialogs && qobject_cast<QFileDialog *>(modal)))
            return;
        // An unnamed window is named by its class, e.g. a QMessageBox without an object name is
        // recorded as "QMessageBox".
        seen << (modal->objectName().isEmpty() ? QString::fromLatin1(modal->metaObject()->className())
                                               : modal->objectName());
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
    m_timer->start(5);
}

ModalWatch::~ModalWatch() = default;

void chooseInFileDialog(QWidget *modal, const QString &path)
{
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    // QVERIFY2 returns from this function when it fails, so the later steps never run on a null
    // dialog.
    QVERIFY2(dialog, "the modal window is not a file dialog");
    // The name box's completion list would take an Enter for itself: the
    // dialog is confirmed as its button does.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    // The dialog may add its default suffix.
    QVERIFY2(dialog->selectedFiles().value(0).startsWith(path),
             qPrintable(dialog->selectedFiles().value(0)));
    static_cast<QDialog *>(dialog)->accept();
}

// The child inherits the test's environment minus these variables, so neither a test's base folder
// nor its platform or display setting reaches the batch run.
BatchRun runBatch(const QString &program, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VELMORA_HOME"));
    // A batch mode needs no display at all.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    BatchRun r;
    if (!p.waitForStarted()) {
        // Returns with the default status -1 and no output read.
        r.err = QStringLiteral("the program did not start: %1\n").arg(p.errorString());
        return r;
    }
    // The longest batch job here (300 forms into a PDF) takes a few seconds.
    if (!p.waitForFinished(60000)) {
        p.kill();
        // This second wait collects the killed child, so its output can still be read below.
        p.waitForFinished();
        r.status = -1;
        r.err = QStringLiteral("the program did not end within a minute\n");
    } else if (p.exitStatus() == QProcess::CrashExit) {
        r.status = -2;
        r.err = QStringLiteral("the program crashed\n");
    } else {
        r.status = p.exitCode();
    }
    // The program writes UTF-8 wherever it runs; Windows ends its lines with CR LF.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err += QString::fromUtf8(p.readAllStandardError());
#ifdef Q_OS_WIN
    r.out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.err.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    return r;
}

// Windows has no file-creation mask, so the call is compiled out there.
void useCommonFileMask()
{
#ifndef Q_OS_WIN
    ::umask(0022);
#endif
}

// Only the group and other bits count; the owner's bits may be anything, and a missing file fails.
// E.g. mode 0600 passes, 0644 fails on ReadGroup and ReadOther.
bool ownerOnly(const QString &path)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return QFile::exists(path) && (QFile::permissions(path) & others) == QFile::Permissions();
}

// Only the first column of the first row is returned; no row gives a null QVariant, which sqlCount
// turns into 0.
QVariant sqlValue(Database &db, const QString &sql, const QVariantList &binds)
{
    Statement st(db.sqliteHandle(), sql);
    st.bindAll(binds);
    return st.step() ? st.value(0) : QVariant();
}

int sqlCount(Database &db, const QString &sql, const QVariantList &binds)
{
    return sqlValue(db, sql, binds).toInt();
}

void insertStudent(Database &db, double schoolNo, const QString &name, const QString &className,
                   const QVariantMap &more)
{
    QStringList columns{QStringLiteral("OB_OKUL_NO"), QStringLiteral("OB_ADI_SOYADI"),
                        QStringLiteral("OB_SINIFI")};
    // An empty class name is stored as NULL, not as an empty string.
    QVariantList values{schoolNo, name, className.isEmpty() ? QVariant() : QVariant(className)};
    // QVariantMap runs in key order, so extra columns follow alphabetically; columns and values
    // grow together, keeping positions aligned for bindAll.
    for (auto it = more.begin(); it != more.end(); ++it) {
        columns << it.key();
        values << it.value();
    }
    // Numbered placeholders match the columns by position, e.g. one extra field gives four columns
    // and ?1,?2,?3,?4. The keys of more go into the SQL text as column names.
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?%1").arg(i + 1);
    Statement st(db.sqliteHandle(), QStringLiteral("INSERT INTO Veriler (%1) VALUES (%2)")
                                  .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    st.bindAll(values);
    st.execute();
    db.notifyChanged();
}

// A saved teacher also gets its name in ESKI_ADI_SOYADI and KAYIT_DURUMU 1; an unsaved one gets
// NULL and 0. An empty class becomes NULL.
void insertTeacher(Database &db, const QString &name, const QString &className, bool saved)
{
    Statement st(db.sqliteHandle(), QStringLiteral("INSERT INTO ogretmenler (OGRETMEN_ADI, "
                                             "ESKI_ADI_SOYADI, SINIFI, KAYIT_DURUMU) VALUES "
                                             "(?1, ?2, ?3, ?4)"));
    st.bindAll({name, saved ? QVariant(name) : QVariant(), className.isEmpty() ? QVariant() : QVariant(className),
                saved ? 1 : 0});
    st.execute();
    db.notifyChanged();
}

void insertClass(Database &db, const QString &name)
{
    Statement st(db.sqliteHandle(), QStringLiteral("INSERT INTO Siniflar (SINIF_ADI) VALUES (?1)"));
    st.bind(1, name);
    st.execute();
    db.notifyChanged();
}

#ifdef Q_OS_WIN
namespace {

// Whether the file system under the temporary folder keeps the access lists
// given to it: wine, for one, takes them and reads back lists made from the
// Unix mode bits instead.
bool accessListsKept()
{
    // Computed once per test program, on first use: a protected list with one entry is written to
    // a fresh temporary folder and read back, and the lists count as kept only if the read-back
    // list is still protected and has exactly one entry.
    static const bool kept = [] {
        QTemporaryDir probe;
        const std::wstring path = QDir::toNativeSeparators(probe.path()).toStdWString();
        PSECURITY_DESCRIPTOR given = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;SY)",
                                                                  SDDL_REVISION_1, &given, nullptr))
            return false;
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        PACL dacl = nullptr;
        GetSecurityDescriptorDacl(given, &present, &dacl, &defaulted);
        std::wstring name = path;
        // A write that does not take effect shows up as a mismatch in the read-back check below.
        SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, dacl, nullptr);
        LocalFree(given);
        PSECURITY_DESCRIPTOR read = nullptr;
        PACL readDacl = nullptr;
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        const bool ok =
            GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, &readDacl, nullptr, &read) == ERROR_SUCCESS &&
            GetSecurityDescriptorControl(read, &control, &revision) &&
            (control & SE_DACL_PROTECTED) && readDacl && readDacl->AceCount == 1;
        LocalFree(read);
        // Give the probe's folder back to its user, so it can be removed.
        SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, nullptr, nullptr);
        if (!ok)
            qInfo("This file system does not keep access lists: they are not checked here.");
        return ok;
    }();
    return kept;
}

} // namespace

// Where the lists are not kept, any folder passes. Otherwise a later finding overwrites an earlier
// one, so a list that both inherits and allows someone else is reported only as "allows someone
// else".
QString windowsAccessProblem(const QString &folder, bool ownList)
{
    if (!accessListsKept())
        return QString();
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    const std::wstring path = QDir::toNativeSeparators(folder).toStdWString();
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
        return QStringLiteral("no access list");
    QString problem;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(sd, &control, &revision);
    if (ownList && !(control & SE_DACL_PROTECTED))
        problem = QStringLiteral("inherits from the folder above");
    // The process token gives the current user's SID; together with the system SID it is the only
    // identity an allowing entry may name.
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    char buffer[256];
    DWORD size = sizeof buffer;
    GetTokenInformation(token, TokenUser, buffer, size, &size);
    CloseHandle(token);
    const PSID user = reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid;
    PSID system = nullptr;
    ConvertStringSidToSidW(L"SY", &system);
    // Only allowing entries are judged; other entry types may name anyone. With a null list the
    // loop does not run.
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE *ace = nullptr;
        GetAce(dacl, i, reinterpret_cast<void **>(&ace));
        const PSID sid = &ace->SidStart;
        if (ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && !EqualSid(sid, user) &&
            !EqualSid(sid, system))
            problem = QStringLiteral("allows someone else");
    }
    LocalFree(system);
    LocalFree(sd);
    return problem;
}
#endif
