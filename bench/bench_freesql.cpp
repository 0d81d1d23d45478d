// Free SQL over the student file: the time until the first rows show and the
// time until the whole result is counted, against a plain SQLite loop that
// steps the same statement (reading the values of the rows a first screen
// shows, counting the others). The engine's side runs the statement on its
// worker thread and connection, as the window does, and is timed from the
// request until this thread has the answer.

#include "benchdata.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/sqlworker.h"
#include "dataset/turkish.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

namespace {

const char *const everyStudent = "SELECT * FROM Veriler ORDER BY OB_SINIFI, OB_OKUL_NO";
constexpr int firstScreen = 2 * ResultSet::blockSize;
constexpr int waitMs = 60000;

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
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

void freeSql(benchmark::State &state, bool wholeResult)
{
    const int size = int(state.range(0));
    const QString file = QDir(benchdata::folderFor(size)).filePath(Tdatalar::databaseFileName());
    Database db(file);
    SqlWorker set(db);
    sqlite3 *plain = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr);
    // The statement sorts by text columns: without the Turkish collation it
    // would not even be prepared, and the baseline would time nothing.
    turkish::registerWith(plain);
    double engine = 0, baseline = 0;
    int rows = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        set.run(QString::fromLatin1(everyStudent));
        if (wholeResult)
            set.waitUntilIdle(waitMs);
        else
            set.waitForAnswer(waitMs);
        rows = set.rowCount();
        const auto t1 = Clock::now();
        plainSqlite(plain, wholeResult ? 0 : rows);
        const auto t2 = Clock::now();
        engine += seconds(t0, t1);
        baseline += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
        set.close();
    }
    sqlite3_close(plain);
    state.counters["rows"] = rows;
    state.counters["baseline_us"] = baseline / double(state.iterations()) * 1e6;
    state.counters["ratio"] = baseline > 0 ? engine / baseline : 0.0;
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

BENCHMARK(firstRows)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(wholeCount)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
