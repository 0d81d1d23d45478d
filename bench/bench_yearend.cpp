// The year-end runs of the year-end window against raw SQLite making the same
// changes in one transaction on the same file, in the same run:
//  (a) the automatic promotion of a 5,000-student school over a 12-row plan
//      (every class up one, the last classes to MEZUN), progress panel and
//      all, through the window's own run;
//  (b) the free promotion of one 500-student class, every student ticked;
//  (c) the summary under the plan grid for that plan (what it will do, the
//      classes it leaves out, its warnings), worked out as the window does
//      after each change, against one SQL query counting the same moves,
//      graduations and stays: within 2x and under 50 ms;
// and the backup every run takes first, timed on its own. Before every run the
// school is put back as it was (not timed). Prints the ratios at the end.

#include "benchdata.h"

#include "app/context.h"
#include "data/backup.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/turkish.h"
#include "dbui/messages.h"
#include "yearend/yilsonu.h"

#include <QLabel>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

const QStringList yearEndClasses{"9-A",  "9-B",  "9-C",  "10-A", "10-B", "10-C",
                                 "11-A", "11-B", "11-C", "12-A", "12-B", "12-C"};
constexpr int schoolSize = 5000;
constexpr int freeClassSize = 500;
constexpr double goal = 2.0;
constexpr double summaryLimitMs = 50.0;

// The plan a teacher makes: highest classes first, each class up one.
QList<QPair<QString, QString>> plan()
{
    QList<QPair<QString, QString>> rows;
    for (const char *section : {"A", "B", "C"})
        rows << qMakePair(QStringLiteral("12-%1").arg(section), QStringLiteral("MEZUN"));
    for (int grade = 11; grade >= 9; --grade) {
        for (const char *section : {"A", "B", "C"})
            rows << qMakePair(QStringLiteral("%1-%2").arg(grade).arg(section),
                              QStringLiteral("%1-%2").arg(grade + 1).arg(section));
    }
    return rows;
}

// A teacher who confirms every box at once.
class Confirming : public MessageService {
public:
    MsgAnswer show(const MessageBoxRecord &box) override
    {
        return box.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
    }
};

void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        std::fprintf(stderr, "baseline %s: %s\n", what, sqlite3_errmsg(db));
}

// Plain SQLite on its own connection to the program's file, set up as the
// engine's connection is.
class Baseline {
public:
    explicit Baseline(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE,
                        nullptr);
        turkish::registerWith(m_db);
        sqlite3_busy_timeout(m_db, 3000);
        exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    }
    ~Baseline()
    {
        for (sqlite3_stmt *st : {m_students, m_update, m_delete, m_done, m_summary})
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }

    void exec(const char *sql)
    {
        check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), m_db, sql);
    }

    // The students of each class in name order, read before anything
    // changes; then every move, graduation and plan row mark in one
    // transaction.
    void automatic(const QList<QPair<QString, QString>> &rows)
    {
        prepare();
        std::vector<std::vector<std::pair<sqlite3_int64, bool>>> classes;
        for (const auto &row : rows)
            classes.push_back(studentsOf(row.first, 2));
        exec("BEGIN IMMEDIATE");
        for (size_t r = 0; r < size_t(rows.size()); ++r) {
            const QByteArray to = rows[int(r)].second.toUtf8();
            const bool graduate = rows[int(r)].second == QLatin1String("MEZUN");
            for (const auto &[id, stayedBack] : classes[r]) {
                if (stayedBack)
                    continue;
                if (graduate) {
                    sqlite3_bind_int64(m_delete, 1, id);
                    check(sqlite3_step(m_delete), m_db, "delete");
                    sqlite3_reset(m_delete);
                } else {
                    sqlite3_bind_text(m_update, 1, to.constData(), int(to.size()), SQLITE_STATIC);
                    sqlite3_bind_int64(m_update, 2, id);
                    check(sqlite3_step(m_update), m_db, "update");
                    sqlite3_reset(m_update);
                }
            }
            sqlite3_bind_int64(m_done, 1, sqlite3_int64(r + 1));
            check(sqlite3_step(m_done), m_db, "plan");
            sqlite3_reset(m_done);
        }
        exec("COMMIT");
    }

    // The ticked students of one class to another class.
    void free(const QString &from, const QString &to)
    {
        prepare();
        const auto students = studentsOf(from, 3);
        const QByteArray target = to.toUtf8();
        exec("BEGIN IMMEDIATE");
        for (const auto &[id, ticked] : students) {
            if (!ticked)
                continue;
            sqlite3_bind_text(m_update, 1, target.constData(), int(target.size()), SQLITE_STATIC);
            sqlite3_bind_int64(m_update, 2, id);
            check(sqlite3_step(m_update), m_db, "update");
            sqlite3_reset(m_update);
        }
        exec("COMMIT");
    }

    // Students who will move, graduate and stay under the plan in the plan
    // table: each class by its first row.
    std::array<int, 3> summary()
    {
        if (!m_summary)
            sqlite3_prepare_v2(
                m_db,
                "SELECT count(CASE WHEN NOT coalesce(v.\"OB_GECDI_KALDI\", 0) AND "
                "p.\"A3\" <> 'MEZUN' THEN 1 END), "
                "count(CASE WHEN NOT coalesce(v.\"OB_GECDI_KALDI\", 0) AND p.\"A3\" = 'MEZUN' "
                "THEN 1 END), "
                "count(CASE WHEN coalesce(v.\"OB_GECDI_KALDI\", 0) THEN 1 END) "
                "FROM \"yilsonu\" p JOIN \"Veriler\" v ON v.\"OB_SINIFI\" = p.\"A1\" "
                "WHERE p.\"SN\" = (SELECT min(q.\"SN\") FROM \"yilsonu\" q WHERE q.\"A1\" = "
                "p.\"A1\")",
                -1, &m_summary, nullptr);
        std::array<int, 3> counts{};
        if (sqlite3_step(m_summary) == SQLITE_ROW) {
            for (int i = 0; i < 3; ++i)
                counts[size_t(i)] = sqlite3_column_int(m_summary, i);
        }
        sqlite3_reset(m_summary);
        return counts;
    }

private:
    void prepare()
    {
        if (m_students)
            return;
        sqlite3_prepare_v2(m_db,
                           "SELECT rowid, \"OB_ADI_SOYADI\", \"OB_GECDI_KALDI\", \"ONAY\" FROM "
                           "\"Veriler\" WHERE \"OB_SINIFI\" = ?1 ORDER BY \"OB_ADI_SOYADI\" "
                           "COLLATE TURKCE, rowid",
                           -1, &m_students, nullptr);
        sqlite3_prepare_v2(m_db, "UPDATE \"Veriler\" SET \"OB_SINIFI\"=?1 WHERE rowid=?2", -1,
                           &m_update, nullptr);
        sqlite3_prepare_v2(m_db, "DELETE FROM \"Veriler\" WHERE rowid=?1", -1, &m_delete, nullptr);
        sqlite3_prepare_v2(m_db, "UPDATE \"yilsonu\" SET \"A2\"='OK' WHERE \"SN\"=?1", -1, &m_done,
                           nullptr);
    }

    // Row id and one logical column (pass/fail mark or tick) of a class.
    std::vector<std::pair<sqlite3_int64, bool>> studentsOf(const QString &className, int column)
    {
        std::vector<std::pair<sqlite3_int64, bool>> out;
        const QByteArray c = className.toUtf8();
        sqlite3_bind_text(m_students, 1, c.constData(), int(c.size()), SQLITE_STATIC);
        while (sqlite3_step(m_students) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(m_students, 1));
            out.emplace_back(sqlite3_column_int64(m_students, 0),
                             sqlite3_column_int(m_students, column) != 0);
        }
        sqlite3_reset(m_students);
        return out;
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_students = nullptr;
    sqlite3_stmt *m_update = nullptr;
    sqlite3_stmt *m_delete = nullptr;
    sqlite3_stmt *m_done = nullptr;
    sqlite3_stmt *m_summary = nullptr;
};

// The program on a working copy of the generated school, with the year-end
// window open, and the school as generated to put back before every run.
struct School {
    QTemporaryDir home;
    std::unique_ptr<Database> pristine;
    std::unique_ptr<AppContext> context;
    Tfrm_yilsonu *window = nullptr;
    std::unique_ptr<Baseline> base;

    School()
    {
        const QString generated =
            QDir(benchdata::folderFor(schoolSize, yearEndClasses, freeClassSize))
                .filePath(Tdatalar::databaseFileName());
        AppPaths paths;
        paths.base = home.path();
        QDir().mkpath(paths.data());
        QFile::copy(generated, QDir(paths.data()).filePath(Tdatalar::databaseFileName()));
        QFile::copy(generated, home.filePath(QStringLiteral("pristine.sqlite")));
        pristine = std::make_unique<Database>(home.filePath(QStringLiteral("pristine.sqlite")));
        context = std::make_unique<AppContext>(paths);
        window = new Tfrm_yilsonu(*context->datalar);
        window->show();
        QApplication::processEvents();
        base = std::make_unique<Baseline>(context->datalar->database().filePath());
    }
    ~School()
    {
        base.reset();
        delete window;
        context.reset();
    }

    Database &db() { return context->datalar->database(); }

    // The school as generated, and for the automatic promotion the plan.
    void putBack(bool withPlan, bool ticked)
    {
        db().replaceContent(pristine->sqliteHandle());
        if (withPlan) {
            QStringList values;
            for (const auto &[from, to] : plan())
                values << QStringLiteral("('%1', '->', '%2', '[OB_SINIFI]=''%1''')").arg(from, to);
            db().execScript(QStringLiteral("INSERT INTO yilsonu (A1, A2, A3, SQL_KOD) VALUES %1")
                                .arg(values.join(QStringLiteral(", "))));
        }
        if (ticked)
            db().execScript(QStringLiteral("UPDATE Veriler SET ONAY=1 WHERE OB_SINIFI='%1'")
                                .arg(yearEndClasses.first()));
        for (Dataset *ds : context->datalar->findChildren<Dataset *>(Qt::FindDirectChildrenOnly))
            ds->refresh();
        window->TPlan->refresh();
        db().notifyChanged();
        QApplication::processEvents();
    }

    // Students per class, to see both sides did the same.
    QString outcome()
    {
        QStringList out;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db().sqliteHandle(),
                           "SELECT OB_SINIFI, count(*) FROM Veriler GROUP BY OB_SINIFI ORDER BY 1",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QStringLiteral("%1:%2")
                       .arg(QString::fromUtf8(
                           reinterpret_cast<const char *>(sqlite3_column_text(st, 0))))
                       .arg(sqlite3_column_int(st, 1));
        sqlite3_finalize(st);
        return out.join(QLatin1Char(' '));
    }
};

std::unique_ptr<School> school;

struct Totals {
    double engine = 0;
    double baseline = 0;
    qint64 iterations = 0;
};
std::map<std::string, Totals> totals;
double backupSeconds = 0;
qint64 backups = 0;

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void runPair(benchmark::State &state, const std::string &name, bool automatic)
{
    School &s = *school;
    double engine = 0, baseline = 0;
    QString engineOutcome, baseOutcome;
    for (auto _ : state) {
        s.putBack(automatic, !automatic);
        auto t0 = Clock::now();
        if (automatic)
            s.window->runPlan();
        else
            s.window->runFreePromotion(yearEndClasses.first(), QStringLiteral("10-A"));
        auto t1 = Clock::now();
        engineOutcome = s.outcome();

        s.putBack(automatic, !automatic);
        auto t2 = Clock::now();
        if (automatic)
            s.base->automatic(plan());
        else
            s.base->free(yearEndClasses.first(), QStringLiteral("10-A"));
        auto t3 = Clock::now();
        baseOutcome = s.outcome();

        const double e = seconds(t0, t1);
        engine += e;
        baseline += seconds(t2, t3);
        state.SetIterationTime(e);
    }
    if (engineOutcome != baseOutcome)
        state.SkipWithError(qPrintable("the engine and the baseline left different schools: " +
                                       engineOutcome + " / " + baseOutcome));
    const double n = double(state.iterations());
    state.counters["baseline_ms"] = n > 0 ? baseline / n * 1e3 : 0.0;
    state.counters["ratio"] = baseline > 0 ? engine / baseline : 0.0;
    Totals &t = totals[name];
    t.engine += engine;
    t.baseline += baseline;
    t.iterations += state.iterations();
}

// The summary as the window shows it, the plan in place and nothing changed
// in between: every iteration works it all out again.
void summaryRun(benchmark::State &state)
{
    School &s = *school;
    s.putBack(true, false);
    double engine = 0, baseline = 0;
    std::array<int, 3> counts{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        s.window->updateSummaries();
        const auto t1 = Clock::now();
        counts = s.base->summary();
        const auto t2 = Clock::now();
        const double e = seconds(t0, t1);
        engine += e;
        baseline += seconds(t1, t2);
        state.SetIterationTime(e);
    }
    const QString expected =
        QStringLiteral("Bu plan: %1 öğrenci sınıf geçecek, %2 öğrenci mezun olacak (kayıtları "
                       "silinecek), %3 öğrenci sınıfında kalacak.")
            .arg(counts[0])
            .arg(counts[1])
            .arg(counts[2]);
    if (s.window->PlanOzeti->text().section(QLatin1Char('\n'), 0, 0) != expected)
        state.SkipWithError(qPrintable("the summary and the query disagree: " +
                                       s.window->PlanOzeti->text() + " / " + expected));
    const double n = double(state.iterations());
    state.counters["baseline_ms"] = n > 0 ? baseline / n * 1e3 : 0.0;
    state.counters["ratio"] = baseline > 0 ? engine / baseline : 0.0;
    Totals &t = totals["c"];
    t.engine += engine;
    t.baseline += baseline;
    t.iterations += state.iterations();
}

void backupRun(benchmark::State &state)
{
    School &s = *school;
    const QString folder = s.context->datalar->dataFolder();
    // As a school's folder stands after a few years: ten copies beside the
    // new one, which each new copy looks at to keep the newest ten.
    for (const backup::Entry &e : backup::list(folder))
        QFile::remove(e.path);
    for (int i = 0; i < backup::keptCopies; ++i)
        backup::make(s.db(), folder, backup::Reason::FreePromotion);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        backup::make(s.db(), folder, backup::Reason::FreePromotion);
        const double e = seconds(t0, Clock::now());
        state.SetIterationTime(e);
        backupSeconds += e;
        ++backups;
    }
}

void printTable()
{
    std::printf("\n%-58s %12s %14s %7s %6s\n", "case", "engine (ms)", "baseline (ms)", "ratio",
                "goal");
    bool missed = false;
    for (const auto &[name, title] : std::map<std::string, const char *>{
             {"a", "(a) automatic promotion, 5,000 students, 12-row plan"},
             {"b", "(b) free promotion of one 500-student class"},
             {"c", "(c) summary of the 12-row plan, 5,000 students"}}) {
        const Totals &t = totals[name];
        if (t.iterations == 0 || t.baseline <= 0)
            continue;
        const double ratio = t.engine / t.baseline;
        const double ms = t.engine / double(t.iterations) * 1e3;
        // The summary follows every change: it must also stay under 50 ms.
        const bool met = ratio <= goal && (name != "c" || ms < summaryLimitMs);
        missed = missed || !met;
        std::printf("%-58s %12.1f %14.1f %7.2f %5.1fx%s%s\n", title, ms,
                    t.baseline / double(t.iterations) * 1e3, ratio, goal,
                    name == "c" ? ", <50 ms" : "", met ? "" : "  MISSED");
    }
    if (backups > 0)
        std::printf("%-58s %12.1f   (taken before each run, not in the ratios)\n",
                    "backup of the 5,000-student file, ten copies kept",
                    backupSeconds / double(backups) * 1e3);
    std::printf("%s\n", missed ? "Some goals were missed." : "Every goal met.");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Confirming confirming;
    setMessageService(&confirming);
    school = std::make_unique<School>();

    benchmark::RegisterBenchmark("a/automatic",
                                 [](benchmark::State &st) { runPair(st, "a", true); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->Repetitions(3);
    benchmark::RegisterBenchmark("b/free", [](benchmark::State &st) { runPair(st, "b", false); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->Repetitions(3);
    benchmark::RegisterBenchmark("c/summary", summaryRun)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20)
        ->Repetitions(3);
    benchmark::RegisterBenchmark("backup", backupRun)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->Repetitions(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    school.reset();
    setMessageService(nullptr);
    printTable();
    benchmark::Shutdown();
    return 0;
}
