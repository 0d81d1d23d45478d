// The table engine against raw SQLite doing the same SQL work on the same file
// in the same run: a class filter as the query window sets it, Locate by
// school number, Edit + Post of one record, and a First/Next walk. Prints a
// table of the ratios at the end, then the memory that opening the data
// module over the largest file takes.

#include "benchdata.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/turkish.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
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
    {"a", "(a) class filter + RecordCount + First + 1 field", 1.5},
    {"b", "(b) Locate by school number", 1.5},
    {"c", "(c) Edit + Post of one record", 1.2},
    {"d", "(d) walk First/Next reading 3 fields", 1.5},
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

// Touches a text column the way a caller reading it would.
size_t readText(sqlite3_stmt *st, int column)
{
    const unsigned char *p = sqlite3_column_text(st, column);
    const int n = sqlite3_column_bytes(st, column);
    benchmark::DoNotOptimize(p);
    return size_t(n);
}

// ---------------------------------------------------------------- (a)

void engineFilter(benchmark::State &state, int size)
{
    Dataset *ds = school(size).data->TKayitlar;
    reset(ds);
    ds->setIndexFieldNames(QStringLiteral("OB_SINIFI;OB_OKUL_NO"));
    ds->setFiltered(true);
    int i = 0, count = 0;
    for (auto _ : state) {
        ds->setFilter(QStringLiteral("[OB_SINIFI] = '%1*'").arg(classes()[i++ % classes().size()]));
        count = ds->recordCount();
        ds->first();
        const QString name = ds->asString(QStringLiteral("OB_ADI_SOYADI"));
        benchmark::DoNotOptimize(name.constData());
    }
    state.counters["rows"] = count;
    reset(ds);
}

void baselineFilter(benchmark::State &state, int size)
{
    Baseline &b = school(size).base;
    sqlite3_stmt *ids = b.prepare(QStringLiteral(
        "SELECT rowid FROM \"Veriler\" WHERE (\"OB_SINIFI\" >= ?1 AND \"OB_SINIFI\" < ?2) ORDER BY "
        "\"OB_SINIFI\" COLLATE TURKCE, \"OB_OKUL_NO\", rowid"));
    sqlite3_stmt *field =
        b.prepare(QStringLiteral("SELECT \"OB_ADI_SOYADI\" FROM \"Veriler\" WHERE rowid=?1"));
    std::vector<QByteArray> low, high;
    for (const QString &c : classes()) {
        low.push_back(c.toUtf8());
        high.push_back(c.toUtf8() + prefixCeiling);
    }
    std::vector<sqlite3_int64> rows;
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ % low.size();
        bindText(ids, 1, low[k]);
        bindText(ids, 2, high[k]);
        rows.clear();
        while (sqlite3_step(ids) == SQLITE_ROW)
            rows.push_back(sqlite3_column_int64(ids, 0));
        sqlite3_reset(ids);
        if (!rows.empty()) {
            sqlite3_bind_int64(field, 1, rows.front());
            if (sqlite3_step(field) == SQLITE_ROW)
                benchmark::DoNotOptimize(readText(field, 0));
            sqlite3_reset(field);
        }
    }
    state.counters["rows"] = double(rows.size());
}

// ---------------------------------------------------------------- (b)

void engineLocate(benchmark::State &state, int size)
{
    School &s = school(size);
    Dataset *ds = s.data->TKayitlar;
    reset(ds);
    size_t i = 0;
    for (auto _ : state) {
        const bool found =
            ds->locate(QStringLiteral("OB_OKUL_NO"), s.numbers[i++ % s.numbers.size()]);
        benchmark::DoNotOptimize(found);
    }
}

void baselineLocate(benchmark::State &state, int size)
{
    School &s = school(size);
    sqlite3_stmt *st = s.base.prepare(
        QStringLiteral("SELECT rowid FROM \"Veriler\" WHERE (1) AND (\"OB_OKUL_NO\" = ?1) ORDER "
                       "BY \"OB_OKUL_NO\", rowid LIMIT 1"));
    size_t i = 0;
    for (auto _ : state) {
        sqlite3_bind_double(st, 1, s.numbers[i++ % s.numbers.size()]);
        if (sqlite3_step(st) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
        sqlite3_reset(st);
    }
}

// ---------------------------------------------------------------- (c)

const char *const addresses[] = {"Çarşı Mah. Gül Sok. No 5", "Yeni Mah. Şehitler Cad. 12/3"};

void engineEditPost(benchmark::State &state, int size)
{
    School &s = school(size);
    Dataset *ds = s.data->TKayitlar;
    reset(ds);
    ds->locate(QStringLiteral("OB_OKUL_NO"), s.numbers[s.numbers.size() / 2]);
    const QString texts[] = {QString::fromUtf8(addresses[0]), QString::fromUtf8(addresses[1])};
    int i = 0;
    for (auto _ : state) {
        ds->edit();
        ds->setValue(QStringLiteral("OB_EV_ADRESI"), texts[i++ % 2]);
        ds->post();
    }
}

void baselineEditPost(benchmark::State &state, int size)
{
    School &s = school(size);
    Dataset *ds = s.data->TKayitlar;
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
    const QByteArray texts[] = {QByteArray(addresses[0]), QByteArray(addresses[1])};
    const int n = int(columns.size());
    int i = 0;
    for (auto _ : state) {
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
        bindText(write, 1, texts[i++ % 2]);
        sqlite3_bind_int64(write, 2, id);
        if (sqlite3_step(write) != SQLITE_DONE || sqlite3_changes(s.base.handle()) != 1)
            state.SkipWithError("update failed");
        sqlite3_reset(write);
    }
}

// ---------------------------------------------------------------- (d)

void engineWalk(benchmark::State &state, int size)
{
    Dataset *ds = school(size).data->TKayitlar;
    reset(ds);
    const QString no = QStringLiteral("OB_OKUL_NO"), name = QStringLiteral("OB_ADI_SOYADI"),
                  cls = QStringLiteral("OB_SINIFI");
    qint64 rows = 0;
    for (auto _ : state) {
        // The walk rereads the row list, as the baseline's query reads its rows.
        ds->refresh();
        rows = 0;
        ds->first();
        while (!ds->eof()) {
            benchmark::DoNotOptimize(ds->asInteger(no));
            benchmark::DoNotOptimize(ds->asString(name).constData());
            benchmark::DoNotOptimize(ds->asString(cls).constData());
            ++rows;
            ds->next();
        }
    }
    state.counters["rows"] = double(rows);
}

void baselineWalk(benchmark::State &state, int size)
{
    sqlite3_stmt *st = school(size).base.prepare(QStringLiteral(
        "SELECT \"OB_OKUL_NO\", \"OB_ADI_SOYADI\", \"OB_SINIFI\" FROM \"Veriler\" WHERE 1 ORDER "
        "BY \"OB_OKUL_NO\", rowid"));
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(std::llround(sqlite3_column_double(st, 0)));
            benchmark::DoNotOptimize(readText(st, 1));
            benchmark::DoNotOptimize(readText(st, 2));
            ++rows;
        }
        sqlite3_reset(st);
    }
    state.counters["rows"] = double(rows);
}

// ---------------------------------------------------------------- report

// Keeps the time of every run besides printing it, for the table at the end.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // With repetitions the median stands for the case.
            if (run.error_occurred ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_micros[run.run_name.function_name] = seconds * 1e6;
        }
    }

    double micros(const std::string &name) const
    {
        const auto it = m_micros.find(name);
        return it == m_micros.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_micros;
};

std::string benchName(const Case &c, int size, const char *side)
{
    return std::string(c.key) + "/" + std::to_string(size) + "/" + side;
}

using BenchFn = void (*)(benchmark::State &, int);

void registerAll(const std::vector<int> &sizes)
{
    const struct {
        const char *key;
        BenchFn engine;
        BenchFn baseline;
        double minTime;
    } table[] = {
        {"a", engineFilter, baselineFilter, 0.3},
        {"b", engineLocate, baselineLocate, 0.3},
        {"c", engineEditPost, baselineEditPost, 0.5},
        {"d", engineWalk, baselineWalk, 0.5},
    };
    for (int size : sizes) {
        for (const auto &row : table) {
            const Case &c = *std::find_if(std::begin(cases), std::end(cases), [&](const Case &x) {
                return std::string(x.key) == row.key;
            });
            for (const auto &[side, fn] :
                 {std::pair{"engine", row.engine}, std::pair{"baseline", row.baseline}}) {
                benchmark::RegisterBenchmark(
                    benchName(c, size, side).c_str(),
                    [fn = fn, size](benchmark::State &st) { fn(st, size); })
                    ->Unit(benchmark::kMicrosecond)
                    ->MinTime(row.minTime)
                    ->Repetitions(3)
                    ->ReportAggregatesOnly(true);
            }
        }
    }
}

void printTable(const TableReporter &reporter, const std::vector<int> &sizes)
{
    std::printf("\n%-50s %7s %13s %13s %7s %6s\n", "case", "size", "engine (us)", "baseline (us)",
                "ratio", "goal");
    int missed = 0;
    for (const Case &c : cases) {
        for (int size : sizes) {
            const double engine = reporter.micros(benchName(c, size, "engine"));
            const double base = reporter.micros(benchName(c, size, "baseline"));
            if (engine <= 0 || base <= 0)
                continue;
            const double ratio = engine / base;
            const bool ok = ratio <= c.goal;
            missed += ok ? 0 : 1;
            std::printf("%-50s %7d %13.1f %13.1f %7.2f %5.1fx%s\n", c.title, size, engine, base,
                        ratio, c.goal, ok ? "" : "  MISSED");
        }
    }
    std::printf("%s\n", missed ? "Some goals were missed." : "Every goal met.");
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
    std::printf("\nmemory, %d students: opening the data module adds %.1f MB (goal < 50 MB)%s;\n"
                "after walking every record reading two fields: %.1f MB\n",
                size, opened, opened < 50.0 ? "" : "  MISSED", walked);
}

std::vector<int> sizesToRun()
{
    std::vector<int> sizes;
    const QByteArray env = qgetenv("VELMORA_BENCH_SIZES");
    for (const QByteArray &part : env.split(',')) {
        if (part.toInt() > 0)
            sizes.push_back(part.toInt());
    }
    if (sizes.empty())
        sizes = {1000, 10000, 100000};
    return sizes;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--measure-open") == 0)
        return measureOpen(argc, argv);
    QCoreApplication app(argc, argv);
    const std::vector<int> sizes = sizesToRun();
    for (int size : sizes)
        benchdata::folderFor(size);
    registerAll(sizes);
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    schools.clear();
    printTable(reporter, sizes);
    printMemory(*std::max_element(sizes.begin(), sizes.end()));
    benchmark::Shutdown();
    return 0;
}
