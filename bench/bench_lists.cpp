// A school's class lists from the national system: one file of 2,000
// students in classes of 40, as .xls and .xlsx (written by the tests' fixture
// script with xlwt and openpyxl).
//
// Preview: the window's openFile (read the file, find the blocks, work out
// every row against the data, fill the grid) and the window shown, on a fresh
// data folder. Goal: under 1 s.
//
// Import: the write step (backup, classes, teachers and students in one
// transaction) against the same rows put into the same tables by one prepared
// INSERT per table in one transaction of raw SQL. Every iteration runs both
// on fresh data folders, each timed on its own. Goal: under twice the raw SQL.
//
// VELMORA_BENCH_STUDENTS=N changes the school's size (default 2000).

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/turkish.h"
#include "import/listimport.h"
#include "import/sinifliste.h"
#include "sheets/sheet.h"
#include "support/listfixtures.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;
// Times two jobs on a generated class-list file and prints a table of averages against fixed
// goals. The preview benchmark builds a fresh data folder with the clock paused, then times
// constructing the list window, opening the file and showing it. The import benchmark reads and
// plans the changes with the clock paused, then times listimport::apply and, right after it, a
// hand-written raw SQL insert of the same changes into a second fresh folder. Each benchmark adds
// its durations to a global Totals, which main reads after every run to print averages, the ratio
// and MISSED where a goal is exceeded.
constexpr double previewGoalMs = 1000.0;
// This is a ratio of our write time to the raw SQL time, not a duration.
constexpr double importGoal = 2.0;

int studentCount()
{
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so 0 and
    // negatives fall back to 2000; VELMORA_BENCH_STUDENTS=500 gives 500.
    const int n = qEnvironmentVariableIntValue("VELMORA_BENCH_STUDENTS");
    return n > 0 ? n : 2000;
}

// The files, written once and kept under /tmp between runs.
QString fileOf(const QString &suffix)
{
    const int students = studentCount();
    // The student count is part of the folder name, so each school size keeps its own cached pair
    // of files.
    const QString folder = QStringLiteral("/tmp/velmora-bench-lists-%1").arg(students);
    // Only the .xlsx is checked; finding it is taken to mean both files were written.
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("buyuk.xlsx")))) {
        std::printf("Class lists of %d students are being written to %s ...\n", students,
                    qPrintable(folder));
        std::fflush(stdout);
        QDir().mkpath(folder);
        // Nothing can be measured without the files, so a failed write ends the whole process with
        // status 1.
        if (!listfixtures::writeBig(folder, students)) {
            std::fprintf(stderr, "the class lists could not be written\n");
            std::exit(1);
        }
    }
    return QDir(folder).filePath(QStringLiteral("buyuk.") + suffix);
}

// The sums are kept in whatever unit the filling benchmark uses: the preview totals hold
// milliseconds, writes holds seconds, and main converts each accordingly. The preview benchmarks
// never fill raw; rounds is the divisor for the averages.
struct Totals {
    double ours = 0, raw = 0;
    qint64 rounds = 0;
};
// These are filled during RunSpecifiedBenchmarks and only read by main afterwards.
Totals previewXls, previewXlsx, writes;

void previewBenchmark(benchmark::State &state, const QString &suffix, Totals &totals)
{
    const QString file = fileOf(suffix);
    for (auto _ : state) {
        // The temporary folder and the empty data set are made with the clock paused, so each
        // iteration starts from empty data without paying for it; QTemporaryDir removes the folder
        // when the iteration's scope ends.
        state.PauseTiming();
        QTemporaryDir home;
        Tdatalar data(home.path());
        state.ResumeTiming();
        // A separate clock is needed because the benchmark is registered with UseManualTime, so
        // the framework's own timer is not used.
        const auto t0 = Clock::now();
        Tfrm_sinif_listesi window(data);
        const bool opened = window.openFile(file);
        window.show();
        // Handles the events that show() queued, so painting the window falls inside the measured
        // span.
        QCoreApplication::processEvents();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        // On a fresh data folder every student in the file should be planned as New. A mismatch is
        // only printed; the timing still counts.
        if (!opened || window.plan().count(listimport::Action::New) != studentCount())
            std::fprintf(stderr, "preview of %s: %lld new students, %d expected\n",
                         qPrintable(file), qlonglong(window.plan().count(listimport::Action::New)),
                         studentCount());
        totals.ours += ms;
        ++totals.rounds;
        // SetIterationTime takes seconds, so the milliseconds are divided by 1e3.
        state.SetIterationTime(ms / 1e3);
    }
}

// The same rows with raw SQL: one prepared INSERT per table, one transaction.
void rawInserts(const QString &dataFolder, const listimport::Changes &changes)
{
    sqlite3 *db = nullptr;
    // Opens the database file that Tdatalar created in this folder, so the tables already exist.
    sqlite3_open(QDir(dataFolder).filePath(Tdatalar::databaseFileName()).toUtf8().constData(), &db);
    turkish::registerWith(db);
    // All rows go into one transaction ended by the single COMMIT, with full sync, so the baseline
    // pays for one durable commit just as the single transaction of the write step does.
    sqlite3_exec(db, "PRAGMA synchronous=FULL; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *cls = nullptr, *teacher = nullptr, *student = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Siniflar (SINIF_ADI) VALUES (?1)", -1, &cls, nullptr);
    // ?2 is bound once and used for both name columns, ?1 is the class, and KAYIT_DURUMU is fixed
    // to 1. So in the loop below t.first goes to SINIFI and t.second to both name columns.
    sqlite3_prepare_v2(db,
                       "INSERT INTO ogretmenler (OGRETMEN_ADI, ESKI_ADI_SOYADI, SINIFI, "
                       "KAYIT_DURUMU) VALUES (?2, ?2, ?1, 1)",
                       -1, &teacher, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO Veriler (OB_OKUL_NO, OB_ADI_SOYADI, OB_SINIFI, OB_CINSIYETI, "
                       "OB_TCKIMLIK_NO, OB_DOGUM_YILI, OB_DOGUM_YERI) VALUES (?1, ?2, ?3, ?4, ?5, "
                       "?6, ?7)",
                       -1, &student, nullptr);
    // An invalid QVariant becomes NULL. Text is copied by SQLite (SQLITE_TRANSIENT) because utf8
    // is a local destroyed when the lambda returns.
    auto text = [](sqlite3_stmt *st, int i, const QVariant &v) {
        if (!v.isValid()) {
            sqlite3_bind_null(st, i);
            return;
        }
        const QByteArray utf8 = v.toString().toUtf8();
        sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    for (const QString &c : changes.classes) {
        text(cls, 1, c);
        // Each statement is reset after its step so it can run again. The old bindings stay but
        // are overwritten on the next row.
        sqlite3_step(cls);
        sqlite3_reset(cls);
    }
    for (const auto &t : changes.teachers) {
        text(teacher, 1, t.first);
        text(teacher, 2, t.second);
        sqlite3_step(teacher);
        sqlite3_reset(teacher);
    }
    int failed = 0;
    for (const listimport::Changes::Insert &row : changes.inserts) {
        // The first value, the school number, is bound as a number; values[i] then goes to
        // parameter i+1, so values[3] lands in ?4, OB_CINSIYETI.
        sqlite3_bind_double(student, 1, row.values[0].toDouble());
        for (int i = 1; i < row.values.size(); ++i)
            text(student, i + 1, row.values[i]);
        // Counts every step that does not finish with SQLITE_DONE, for example a rejected row,
        // without stopping the loop.
        failed += sqlite3_step(student) != SQLITE_DONE;
        sqlite3_reset(student);
    }
    if (failed > 0)
        std::fprintf(stderr, "raw SQL: %d rows not stored\n", failed);
    // The statements are finalized before COMMIT and close.
    for (sqlite3_stmt *st : {cls, teacher, student})
        sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void importBenchmark(benchmark::State &state)
{
    const QString file = fileOf(QStringLiteral("xls"));
    for (auto _ : state) {
        state.PauseTiming();
        // ours is the folder the write step uses; theirs gets its schema by building a Tdatalar in
        // the inner block and destroying it before rawInserts opens the file with its own
        // connection.
        QTemporaryDir ours, theirs;
        auto data = std::make_unique<Tdatalar>(ours.path());
        {
            Tdatalar empty(theirs.path());
        }
        // Reading the file and planning against the empty database stay outside the timing, so
        // only the write is measured.
        const listimport::MappingStore store(ours.path());
        const listimport::Reading reading =
            listimport::read(sheets::readFile(file), listimport::ClassStyle(), &store);
        const listimport::Changes changes =
            listimport::changesOf(listimport::makePlan(data->database(), reading, {}));
        state.ResumeTiming();

        const auto t0 = Clock::now();
        // Ours is timed from t0 to t1 and the raw SQL from t1 to t2, one after the other in the
        // same iteration.
        const listimport::Outcome outcome =
            listimport::apply(data->database(), data->dataFolder(), changes);
        const auto t1 = Clock::now();
        rawInserts(theirs.path(), changes);
        const auto t2 = Clock::now();
        // A wrong count is only printed; the iteration still counts.
        if (outcome.inserted != studentCount())
            std::fprintf(stderr, "import: %d students, %d expected\n", outcome.inserted,
                         studentCount());
        const double e = std::chrono::duration<double>(t1 - t0).count();
        writes.ours += e;
        writes.raw += std::chrono::duration<double>(t2 - t1).count();
        ++writes.rounds;
        // The framework sees only the write step's time; the raw SQL time goes to writes.raw
        // alone.
        state.SetIterationTime(e);
    }
}

double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    // The first field of /proc/loadavg is the one-minute load. -1 means the file could not be
    // opened, for example on a system without /proc.
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is built, so windows can be created without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Writes the files up front, so their progress message comes before any benchmark output.
    fileOf(QStringLiteral("xls"));
    benchmark::RegisterBenchmark(
        "class list preview .xls",
        [](benchmark::State &s) { previewBenchmark(s, QStringLiteral("xls"), previewXls); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(
        "class list preview .xlsx",
        [](benchmark::State &s) { previewBenchmark(s, QStringLiteral("xlsx"), previewXlsx); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    // Five iterations times three repetitions puts 15 rounds into writes.
    benchmark::RegisterBenchmark("class list import", importBenchmark)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->Repetitions(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-34s %8s %10s %10s %7s %7s\n", "case", "students", "ours (ms)", "raw (ms)",
                "ratio", "goal");
    for (const auto &[name, t] : {std::pair{"preview .xls (window shown)", &previewXls},
                                  std::pair{"preview .xlsx (window shown)", &previewXlsx}}) {
        if (t->rounds == 0)
            continue;
        // The average milliseconds over every round of this preview.
        const double ms = t->ours / double(t->rounds);
        std::printf("%-34s %8d %10.1f %10s %7s %5.0fms%s\n", name, studentCount(), ms, "-", "-",
                    previewGoalMs, ms <= previewGoalMs ? "" : "  MISSED");
    }
    if (writes.rounds > 0) {
        // A ratio of sums; both sums cover the same rounds, so it equals the ratio of the
        // averages. writes holds seconds, hence the factor 1e3 below.
        const double ratio = writes.ours / writes.raw;
        std::printf("%-34s %8d %10.1f %10.1f %7.2f %5.1fx%s\n", "import (backup + transaction)",
                    studentCount(), writes.ours / double(writes.rounds) * 1e3,
                    writes.raw / double(writes.rounds) * 1e3, ratio, importGoal,
                    ratio <= importGoal ? "" : "  MISSED");
    }
    std::printf("load average at the end: %.2f\n", loadAverage());
    return 0;
}
