// The Turkish order and folding where the engine leans on them, on a school of
// 10,000 students: a sort by a text column that has no index (every
// comparison goes through the TURKCE collation), a filter that ignores letter
// case (tr_fold() on every row), LIKE in free SQL (the Turkish LIKE on every
// row) and the sort keys the year-end lists are put in order by.

#include "benchdata.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/turkish.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

void sortByText(benchmark::State &state)
{
    Tdatalar data(benchdata::folderFor(int(state.range(0))));
    Dataset *ds = data.TKayitlar;
    ds->setIndexFieldNames(QStringLiteral("OB_EV_ADRESI"));
    for (auto _ : state) {
        ds->refresh();
        benchmark::DoNotOptimize(ds->recordCount());
    }
}

void filterIgnoringCase(benchmark::State &state)
{
    Tdatalar data(benchdata::folderFor(int(state.range(0))));
    Dataset *ds = data.TKayitlar;
    ds->setFilterOptions(Dataset::FoCaseInsensitive);
    ds->setFiltered(true);
    const QString filters[] = {
        QStringLiteral("[OB_ADI_SOYADI] = 'şe*'"), QStringLiteral("[OB_DOGUM_YERI] = 'IĞDIR'"),
        QStringLiteral("[OB_ADI_SOYADI] = 'ı*'"), QStringLiteral("[OB_DOGUM_YERI] = 'istanbul'")};
    size_t turn = 0;
    for (auto _ : state) {
        ds->setFilter(filters[turn++ % 4]);
        benchmark::DoNotOptimize(ds->recordCount());
    }
}

void likeInFreeSql(benchmark::State &state)
{
    Tdatalar data(benchdata::folderFor(int(state.range(0))));
    sqlite3 *db = data.database().sqliteHandle();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT count(*) FROM Veriler WHERE OB_ADI_SOYADI LIKE '%şa%' OR "
                       "OB_EV_ADRESI LIKE 'gül%'",
                       -1, &st, nullptr);
    for (auto _ : state) {
        if (sqlite3_step(st) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

void sortKeys(benchmark::State &state)
{
    Tdatalar data(benchdata::folderFor(int(state.range(0))));
    sqlite3 *db = data.database().sqliteHandle();
    std::vector<QByteArray> names;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT OB_ADI_SOYADI FROM Veriler", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                           sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    for (auto _ : state) {
        for (const QByteArray &name : names)
            benchmark::DoNotOptimize(turkish::sortKey(name.constData(), int(name.size())));
    }
}

} // namespace

BENCHMARK(sortByText)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(filterIgnoringCase)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(3);
BENCHMARK(likeInFreeSql)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(sortKeys)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
