// Free SQL over the student file: the time until the first rows show and the
// time until the whole result is counted, against a plain SQLite loop that
// steps the same statement (reading the values of the rows a first screen
// shows, counting the others). The engine's side runs the statement on its
// worker thread and connection, as the window does, and is timed from the
// request until this thread has the answer. The two sides take turns at going
// first (the one that goes second finds the file's pages warmer), and the
// ratio compares the medians of their runs, so a moment the machine was busy
// elsewhere does not decide it; the ratio of the totals follows. Both run on
// one processor (the worker's thread included): the processors of a virtual
// machine need not be equally fast at a given moment.

#include "benchdata.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/sqlworker.h"
#include "dataset/turkish.h"

#include <QDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif
#include <vector>

namespace {

const char *const everyStudent = "SELECT * FROM Veriler ORDER BY OB_SINIFI, OB_OKUL_NO";
constexpr int firstScreen = 2 * ResultSet::blockSize;
constexpr int waitMs = 60000;

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Steps the statement on a connection of its own; reads the values of the
// first rows and counts the others. Stops after `rows` rows when it is > 0.
int plainSqlite(sqlite3 *db, int rows)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, everyStudent, -1, &st, nullptr);
    const int columns = sqlite3_column_count(st);
    int n = 0;
    while ((rows == 0 || n < rows) && sqlite3_step(st) == SQLITE_ROW) {
        if (n < firstScreen)
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++n;
    }
    sqlite3_finalize(st);
    return n;
}

// Keeps this thread, and the threads it starts, on the processor it runs on
// while it lives.
class OneProcessor {
public:
    OneProcessor()
    {
#ifdef Q_OS_LINUX
        m_kept = sched_getaffinity(0, sizeof m_before, &m_before) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
#endif
    }
    ~OneProcessor()
    {
#ifdef Q_OS_LINUX
        if (m_kept)
            sched_setaffinity(0, sizeof m_before, &m_before);
#endif
    }
    OneProcessor(const OneProcessor &) = delete;
    OneProcessor &operator=(const OneProcessor &) = delete;

private:
#ifdef Q_OS_LINUX
    cpu_set_t m_before;
    bool m_kept = false;
#endif
};

void freeSql(benchmark::State &state, bool wholeResult)
{
    const OneProcessor pinned;
    const int size = int(state.range(0));
    const QString file = QDir(benchdata::folderFor(size)).filePath(Tdatalar::databaseFileName());
    Database db(file);
    SqlWorker set(db);
    sqlite3 *plain = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr);
    // The statement sorts by text columns: without the Turkish collation it
    // would not even be prepared, and the baseline would time nothing.
    turkish::registerWith(plain);
    std::vector<double> engine, baseline;
    int rows = 0;
    bool engineFirst = true;
    for (auto _ : state) {
        const auto runEngine = [&] {
            const auto t0 = Clock::now();
            set.run(QString::fromLatin1(everyStudent));
            if (wholeResult)
                set.waitUntilIdle(waitMs);
            else
                set.waitForAnswer(waitMs);
            rows = set.rowCount();
            engine.push_back(seconds(t0, Clock::now()));
        };
        // The first rows of the baseline are as many as the engine showed.
        const auto runBaseline = [&] {
            const auto t0 = Clock::now();
            plainSqlite(plain, wholeResult ? 0 : (rows > 0 ? rows : firstScreen));
            baseline.push_back(seconds(t0, Clock::now()));
        };
        if (engineFirst) {
            runEngine();
            runBaseline();
        } else {
            runBaseline();
            runEngine();
        }
        engineFirst = !engineFirst;
        state.SetIterationTime(engine.back());
        set.close();
    }
    sqlite3_close(plain);
    const auto total = [](const std::vector<double> &v) {
        double sum = 0;
        for (double x : v)
            sum += x;
        return sum;
    };
    const double m = median(baseline);
    state.counters["rows"] = rows;
    state.counters["baseline_us"] = m * 1e6;
    state.counters["ratio"] = m > 0 ? median(engine) / m : 0.0;
    state.counters["ratio_of_totals"] = total(baseline) > 0 ? total(engine) / total(baseline) : 0.0;
}

void firstRows(benchmark::State &state)
{
    freeSql(state, false);
}

void wholeCount(benchmark::State &state)
{
    freeSql(state, true);
}

} // namespace

BENCHMARK(firstRows)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(wholeCount)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.5);
