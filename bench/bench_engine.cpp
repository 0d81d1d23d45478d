// The table engine against raw SQLite doing the same SQL work on the same file
// in the same run: a class filter as the query window sets it, Locate by
// school number, Edit + Post of one record, and a First/Next walk. Every
// iteration runs the engine's operation and then the baseline's, each timed on
// its own; the benchmark's time is the engine's, the baseline's is a counter.
// Prints a table of the ratios at the end, then the memory that opening the
// data module over the largest file takes.
//
// VELMORA_BENCH_SIZES=1000,10000 limits the school sizes (default 1k, 10k, 100k).
//
// For a profiler, `velmora_bench --profile CASE SIZE engine|baseline N` runs
// one side of one case N times and nothing else, inside profiledRun(), e.g.
//   valgrind --tool=callgrind --toggle-collect='*profiledRun*'
//            velmora_bench --profile d 10000 engine 20

#include "benchdata.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/turkish.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// The highest code point: a text beginning with p sorts below p + this, the
// bound the engine uses for a case-sensitive prefix.
constexpr const char *prefixCeiling = "\xF4\x8F\xBF\xBF";

struct Case {
    const char *key;
    const char *title;
    double goal;
};

const Case cases[] = {
    {"a", "(a) class filter + RecordCount + First + 1 field", 1.25},
    {"b", "(b) Locate by school number", 1.25},
    {"c", "(c) Edit + Post of one record", 1.1},
    {"d", "(d) walk First/Next reading 3 fields", 1.25},
};

// Plain SQLite on its own connection, opened and set up as the engine's own
// (Qt opens it without SQLite's mutex and with a private cache).
class Baseline {
public:
    explicit Baseline(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE,
                        nullptr);
        turkish::registerWith(m_db);
        exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;");
        sqlite3_busy_timeout(m_db, 3000);
    }
    ~Baseline()
    {
        for (sqlite3_stmt *st : m_statements)
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }
    Baseline(const Baseline &) = delete;
    Baseline &operator=(const Baseline &) = delete;

    void exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "baseline: %s\n", sqlite3_errmsg(m_db));
    }

    sqlite3_stmt *prepare(const QString &sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "baseline: %s\n", sqlite3_errmsg(m_db));
        m_statements.push_back(st);
        return st;
    }

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
};

// One school of a given size, opened once for the whole run.
struct School {
    explicit School(int size)
        : students(size), folder(benchdata::folderFor(size)),
          data(std::make_unique<Tdatalar>(folder)), base(data->database().filePath()),
          numbers(benchdata::schoolNumbers(size))
    {
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
    }
    int students;
    QString folder;
    std::unique_ptr<Tdatalar> data;
    Baseline base;
    std::vector<double> numbers; // in random order, for Locate
};

// Closed by main() before the application object goes.
std::map<int, std::unique_ptr<School>> schools;

School &school(int size)
{
    auto &slot = schools[size];
    if (!slot)
        slot = std::make_unique<School>(size);
    return *slot;
}

void reset(Dataset *ds)
{
    ds->setFiltered(false);
    ds->setFilter(QString());
    ds->setFilterOptions({});
    ds->setIndexFieldNames(QString());
}

const QStringList &classes()
{
    static const QStringList names = benchdata::classNames();
    return names;
}

void bindText(sqlite3_stmt *st, int index, const QByteArray &utf8)
{
    sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
}

// Touches a text column without taking its value.
size_t readText(sqlite3_stmt *st, int column)
{
    const unsigned char *p = sqlite3_column_text(st, column);
    const int n = sqlite3_column_bytes(st, column);
    benchmark::DoNotOptimize(p);
    return size_t(n);
}

// Takes a text column's value as a program over the engine's API would: as a
// QString, what asString() gives.
void takeText(sqlite3_stmt *st, int column)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
    const QString text = QString::fromUtf8(p, sqlite3_column_bytes(st, column));
    benchmark::DoNotOptimize(text.constData());
}

// One case at one size: the engine's operation and the baseline's, run one
// after the other in every iteration so both meet the same machine load.
struct Pair {
    std::function<void()> engine;
    std::function<void()> baseline;
    std::function<void()> done; // puts the dataset back as the other cases expect it
};

// ---------------------------------------------------------------- (a)

Pair classFilter(School &s)
{
    Dataset *ds = s.data->TKayitlar;
    reset(ds);
    ds->setIndexFieldNames(QStringLiteral("OB_SINIFI;OB_OKUL_NO"));
    ds->setFiltered(true);
    // The column is in Turkish order, where a range of texts also holds their
    // other letter cases: an exact prefix needs the byte-wise range as well.
    sqlite3_stmt *ids = s.base.prepare(QStringLiteral(
        "SELECT rowid FROM \"Veriler\" WHERE (\"OB_SINIFI\" >= ?1 AND \"OB_SINIFI\" < ?2 AND "
        "\"OB_SINIFI\" COLLATE BINARY >= ?1 AND \"OB_SINIFI\" COLLATE BINARY < ?2) ORDER BY "
        "\"OB_SINIFI\" COLLATE TURKCE, \"OB_OKUL_NO\", rowid"));
    sqlite3_stmt *field =
        s.base.prepare(QStringLiteral("SELECT \"OB_ADI_SOYADI\" FROM \"Veriler\" WHERE rowid=?1"));
    auto low = std::make_shared<std::vector<QByteArray>>();
    auto high = std::make_shared<std::vector<QByteArray>>();
    for (const QString &c : classes()) {
        low->push_back(c.toUtf8());
        high->push_back(c.toUtf8() + prefixCeiling);
    }
    auto engineTurn = std::make_shared<qsizetype>(0);
    auto baseTurn = std::make_shared<size_t>(0);
    auto rows = std::make_shared<std::vector<sqlite3_int64>>();
    return {
        [ds, engineTurn] {
            const QString c = classes()[(*engineTurn)++ % classes().size()];
            ds->setFilter(QStringLiteral("[OB_SINIFI] = '%1*'").arg(c));
            benchmark::DoNotOptimize(ds->recordCount());
            ds->first();
            benchmark::DoNotOptimize(ds->asString(QStringLiteral("OB_ADI_SOYADI")).constData());
        },
        [=] {
            const size_t k = (*baseTurn)++ % low->size();
            bindText(ids, 1, (*low)[k]);
            bindText(ids, 2, (*high)[k]);
            rows->clear();
            while (sqlite3_step(ids) == SQLITE_ROW)
                rows->push_back(sqlite3_column_int64(ids, 0));
            sqlite3_reset(ids);
            benchmark::DoNotOptimize(rows->size());
            if (!rows->empty()) {
                sqlite3_bind_int64(field, 1, rows->front());
                if (sqlite3_step(field) == SQLITE_ROW)
                    takeText(field, 0);
                sqlite3_reset(field);
            }
        },
        [ds] { reset(ds); },
    };
}

// ---------------------------------------------------------------- (b)

Pair locateNumber(School &s)
{
    Dataset *ds = s.data->TKayitlar;
    reset(ds);
    sqlite3_stmt *st = s.base.prepare(
        QStringLiteral("SELECT rowid FROM \"Veriler\" WHERE (1) AND (\"OB_OKUL_NO\" = ?1) ORDER "
                       "BY \"OB_OKUL_NO\", rowid LIMIT 1"));
    const std::vector<double> *numbers = &s.numbers;
    auto engineTurn = std::make_shared<size_t>(0);
    auto baseTurn = std::make_shared<size_t>(0);
    return {
        [=] {
            const double no = (*numbers)[(*engineTurn)++ % numbers->size()];
            if (!ds->locate(QStringLiteral("OB_OKUL_NO"), no))
                std::fprintf(stderr, "engine: %g not found\n", no);
        },
        [=] {
            sqlite3_bind_double(st, 1, (*numbers)[(*baseTurn)++ % numbers->size()]);
            if (sqlite3_step(st) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
            sqlite3_reset(st);
        },
        [] {},
    };
}

// ---------------------------------------------------------------- (c)

const char *const addresses[] = {"Çarşı Mah. Gül Sok. No 5", "Yeni Mah. Şehitler Cad. 12/3"};

Pair editPost(School &s)
{
    // Each side edits a record of its own, so neither writes over the other.
    Dataset *ds = s.data->TKayitlar;
    reset(ds);
    ds->locate(QStringLiteral("OB_OKUL_NO"), s.numbers[s.numbers.size() / 2]);
    QStringList columns;
    for (const FieldDef &f : ds->fields())
        columns << QStringLiteral("\"%1\"").arg(f.name);
    // Edit reads the whole record; Post writes the changed field in its own
    // committed transaction.
    sqlite3_stmt *read = s.base.prepare(
        QStringLiteral("SELECT %1 FROM \"Veriler\" WHERE rowid=?1").arg(columns.join(',')));
    sqlite3_stmt *write =
        s.base.prepare(QStringLiteral("UPDATE \"Veriler\" SET \"OB_EV_ADRESI\"=?1 WHERE rowid=?2"));
    sqlite3_stmt *find =
        s.base.prepare(QStringLiteral("SELECT rowid FROM \"Veriler\" WHERE \"OB_OKUL_NO\"=?1"));
    sqlite3_bind_double(find, 1, s.numbers[s.numbers.size() / 2 + 1]);
    sqlite3_step(find);
    const sqlite3_int64 id = sqlite3_column_int64(find, 0);
    sqlite3_reset(find);
    const int n = int(columns.size());
    sqlite3 *db = s.base.handle();
    auto engineTurn = std::make_shared<int>(0);
    auto baseTurn = std::make_shared<int>(0);
    return {
        [=] {
            ds->edit();
            ds->setValue(QStringLiteral("OB_EV_ADRESI"),
                         QString::fromUtf8(addresses[(*engineTurn)++ % 2]));
            ds->post();
        },
        [=] {
            sqlite3_bind_int64(read, 1, id);
            if (sqlite3_step(read) == SQLITE_ROW) {
                for (int c = 0; c < n; ++c) {
                    switch (sqlite3_column_type(read, c)) {
                    case SQLITE_INTEGER:
                        benchmark::DoNotOptimize(sqlite3_column_int64(read, c));
                        break;
                    case SQLITE_FLOAT:
                        benchmark::DoNotOptimize(sqlite3_column_double(read, c));
                        break;
                    case SQLITE_TEXT:
                        benchmark::DoNotOptimize(readText(read, c));
                        break;
                    default:
                        break;
                    }
                }
            }
            sqlite3_reset(read);
            const char *text = addresses[(*baseTurn)++ % 2];
            sqlite3_bind_text(write, 1, text, -1, SQLITE_STATIC);
            sqlite3_bind_int64(write, 2, id);
            if (sqlite3_step(write) != SQLITE_DONE || sqlite3_changes(db) != 1)
                std::fprintf(stderr, "baseline: update failed\n");
            sqlite3_reset(write);
        },
        [] {},
    };
}

// ---------------------------------------------------------------- (d)

Pair walk(School &s)
{
    Dataset *ds = s.data->TKayitlar;
    reset(ds);
    sqlite3_stmt *st = s.base.prepare(QStringLiteral(
        "SELECT \"OB_OKUL_NO\", \"OB_ADI_SOYADI\", \"OB_SINIFI\" FROM \"Veriler\" WHERE 1 ORDER "
        "BY \"OB_OKUL_NO\", rowid"));
    return {
        [ds] {
            // The walk rereads the row list, as the baseline's query reads the
            // order of its rows, and starts with no values kept.
            ds->refresh();
            const QString no = QStringLiteral("OB_OKUL_NO");
            const QString name = QStringLiteral("OB_ADI_SOYADI");
            const QString cls = QStringLiteral("OB_SINIFI");
            for (ds->first(); !ds->eof(); ds->next()) {
                benchmark::DoNotOptimize(ds->asInteger(no));
                benchmark::DoNotOptimize(ds->asString(name).constData());
                benchmark::DoNotOptimize(ds->asString(cls).constData());
            }
        },
        [st] {
            while (sqlite3_step(st) == SQLITE_ROW) {
                benchmark::DoNotOptimize(std::llround(sqlite3_column_double(st, 0)));
                takeText(st, 1);
                takeText(st, 2);
            }
            sqlite3_reset(st);
        },
        [] {},
    };
}

// ---------------------------------------------------------------- running

// Seconds over the iterations kept (see runPair) and over all of them.
struct Totals {
    double engine = 0;
    double baseline = 0;
    qint64 iterations = 0;
    double allEngine = 0;
    double allBaseline = 0;
    qint64 allIterations = 0;
};

std::map<std::string, Totals> totals;

std::string caseName(const Case &c, int size)
{
    return std::string(c.key) + "/" + std::to_string(size);
}

void runPair(benchmark::State &state, const std::string &name, Pair (*make)(School &), int size)
{
    using Clock = std::chrono::steady_clock;
    const Pair pair = make(school(size));
    std::vector<double> engine, baseline;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        pair.engine();
        const auto t1 = Clock::now();
        pair.baseline();
        const auto t2 = Clock::now();
        const double e = std::chrono::duration<double>(t1 - t0).count();
        engine.push_back(e);
        baseline.push_back(std::chrono::duration<double>(t2 - t1).count());
        state.SetIterationTime(e);
    }
    pair.done();
    if (engine.empty())
        return;
    // On a machine others are compiling on, an operation of microseconds now
    // and then waits milliseconds for the processor. An iteration in which
    // either side took over four times its usual (median) time held such a
    // wait and is left out of both sums; what remains is the work.
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + qsizetype(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double engineLimit = 4 * median(engine), baselineLimit = 4 * median(baseline);
    Totals &t = totals[name];
    double keptEngine = 0, keptBaseline = 0;
    for (size_t i = 0; i < engine.size(); ++i) {
        t.allEngine += engine[i];
        t.allBaseline += baseline[i];
        ++t.allIterations;
        if (engine[i] > engineLimit || baseline[i] > baselineLimit)
            continue;
        keptEngine += engine[i];
        keptBaseline += baseline[i];
        ++t.iterations;
    }
    t.engine += keptEngine;
    t.baseline += keptBaseline;
    const double n = double(engine.size());
    state.counters["baseline_us"] =
        std::accumulate(baseline.begin(), baseline.end(), 0.0) / n * 1e6;
    state.counters["ratio"] = keptBaseline > 0 ? keptEngine / keptBaseline : 0.0;
}

void registerAll(const std::vector<int> &sizes)
{
    const struct {
        const char *key;
        Pair (*make)(School &);
        double minTime;
    } table[] = {
        {"a", classFilter, 0.2},
        {"b", locateNumber, 0.2},
        {"c", editPost, 0.3},
        {"d", walk, 0.4},
    };
    for (int size : sizes) {
        for (const auto &row : table) {
            const Case &c = *std::find_if(std::begin(cases), std::end(cases), [&](const Case &x) {
                return std::string(x.key) == row.key;
            });
            const std::string name = caseName(c, size);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [name, make = row.make, size](benchmark::State &st) {
                                             runPair(st, name, make, size);
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(row.minTime)
                ->Repetitions(3);
        }
    }
}

// The ratio of the total times of the iterations kept: engine and baseline
// ran side by side, so a busy machine weighs on both alike. The ratio over
// every iteration follows, and how many were left out.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll())
                                          : QStringLiteral("?\n");
}

void printTable(const std::vector<int> &sizes)
{
    std::printf("\n%-50s %7s %13s %13s %7s %6s  %9s %8s\n", "case", "size", "engine (us)",
                "baseline (us)", "ratio", "goal", "all iter.", "left out");
    int missed = 0;
    for (const Case &c : cases) {
        for (int size : sizes) {
            const auto it = totals.find(caseName(c, size));
            if (it == totals.end() || it->second.iterations == 0 || it->second.baseline <= 0)
                continue;
            const Totals &t = it->second;
            const double engine = t.engine / double(t.iterations) * 1e6;
            const double base = t.baseline / double(t.iterations) * 1e6;
            const double ratio = t.engine / t.baseline;
            const bool ok = ratio <= c.goal;
            missed += ok ? 0 : 1;
            std::printf("%-50s %7d %13.1f %13.1f %7.2f %5.2fx  %9.2f %3lld/%-5lld%s\n", c.title,
                        size, engine, base, ratio, c.goal, t.allEngine / t.allBaseline,
                        static_cast<long long>(t.allIterations - t.iterations),
                        static_cast<long long>(t.allIterations), ok ? "" : "  MISSED");
        }
    }
    std::printf("%s\n", missed ? "Some goals were missed." : "Every goal met.");
    std::printf("load average at the end: %s", qPrintable(loadAverage()));
}

long residentKb()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Child process: resident memory before and after opening the data module on
// the folder, and after walking every student once.
int measureOpen(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const long before = residentKb();
    Tdatalar data(QString::fromLocal8Bit(argv[2]));
    const long opened = residentKb();
    Dataset *ds = data.TKayitlar;
    for (ds->first(); !ds->eof(); ds->next()) {
        benchmark::DoNotOptimize(ds->asString(QStringLiteral("OB_ADI_SOYADI")).constData());
        benchmark::DoNotOptimize(ds->asString(QStringLiteral("OB_SINIFI")).constData());
    }
    const long walked = residentKb();
    std::printf("%ld %ld %ld\n", before, opened, walked);
    return 0;
}

void printMemory(int size)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--measure-open"), benchdata::folderFor(size)});
    child.waitForFinished(120000);
    const QStringList kb = QString::fromLatin1(child.readAllStandardOutput()).split(' ');
    if (kb.size() < 3) {
        std::printf("memory: measurement failed\n");
        return;
    }
    const double opened = (kb[1].toDouble() - kb[0].toDouble()) / 1024.0;
    const double walked = (kb[2].toDouble() - kb[0].toDouble()) / 1024.0;
    constexpr double goalMb = 20.0;
    std::printf("\nmemory, %d students: opening the data module adds %.1f MB, after walking every "
                "record reading two fields %.1f MB (goal < %.0f MB)%s\n",
                size, opened, walked, goalMb, walked < goalMb ? "" : "  MISSED");
}

// One side of one case, run `times` times: the only function a profiler needs
// to look inside (see the top of the file).
[[gnu::noinline]] void profiledRun(const std::function<void()> &side, int times)
{
    for (int i = 0; i < times; ++i)
        side();
}

int profile(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s --profile a|b|c|d SIZE engine|baseline N\n", argv[0]);
        return 2;
    }
    const struct {
        const char *key;
        Pair (*make)(School &);
    } table[] = {{"a", classFilter}, {"b", locateNumber}, {"c", editPost}, {"d", walk}};
    const auto row = std::find_if(std::begin(table), std::end(table),
                                  [&](const auto &r) { return qstrcmp(r.key, argv[2]) == 0; });
    if (row == std::end(table))
        return 2;
    const int size = QByteArray(argv[3]).toInt();
    benchdata::folderFor(size);
    {
        const Pair pair = row->make(school(size));
        const bool engine = qstrcmp(argv[4], "engine") == 0;
        // One turn first, so both sides start with their statements made.
        (engine ? pair.engine : pair.baseline)();
        const int times = QByteArray(argv[5]).toInt();
        timespec t0{}, t1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
        profiledRun(engine ? pair.engine : pair.baseline, times);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
        const double us =
            double(t1.tv_sec - t0.tv_sec) * 1e6 + double(t1.tv_nsec - t0.tv_nsec) / 1e3;
        std::printf("%s %s %d: %.2f us of CPU time per run\n", argv[2], argv[4], size,
                    times > 0 ? us / times : 0.0);
        pair.done();
    }
    schools.clear();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--measure-open") == 0)
        return measureOpen(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--profile") == 0)
        return profile(argc, argv);
    QCoreApplication app(argc, argv);
    const std::vector<int> sizes = benchdata::sizesToRun({1000, 10000, 100000});
    for (int size : sizes)
        benchdata::folderFor(size);
    registerAll(sizes);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    schools.clear();
    printTable(sizes);
    printMemory(*std::max_element(sizes.begin(), sizes.end()));
    benchmark::Shutdown();
    return 0;
}
