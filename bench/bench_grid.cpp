// A grid over a large student file as a user meets it: bind the grid to the
// students, show it, End to the last row, click the first row shown, PageUp,
// Home. The grid reads only the rows on screen, so the whole round stays well
// under the goal of 3 s at 100,000 students.
//
// VELMORA_BENCH_SIZES=10000 limits the school sizes (default 10k, 100k).

#include "benchdata.h"

#include "data/datalar.h"
#include "dataset/dataset.h"
#include "dbui/datasource.h"
#include "dbui/dbgrid.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr double goalSeconds = 3.0;

std::map<int, double> slowest; // seconds, by school size

void bindShowAndMove(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const int size = int(state.range(0));
    Tdatalar data(benchdata::folderFor(size));
    Dataset *ds = data.TKayitlar;
    double worst = 0;
    for (auto _ : state) {
        ds->first();
        QWidget window;
        auto *grid = new DBGrid(&window);
        (new QVBoxLayout(&window))->addWidget(grid);
        window.resize(500, 400);
        const auto t0 = Clock::now();
        grid->bind(data.DKayitlar, {{"OB_OKUL_NO"}, {"OB_ADI_SOYADI"}, {"OB_SINIFI"}});
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            state.SkipWithError("the grid was not shown");
            break;
        }
        QTest::keyClick(grid, Qt::Key_End);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QPoint(grid->columnViewportPosition(0) + 5,
                                 grid->rowViewportPosition(grid->rowAt(5)) + 5));
        QTest::keyClick(grid, Qt::Key_PageUp);
        QTest::keyClick(grid, Qt::Key_Home);
        const auto t1 = Clock::now();
        if (ds->recNo() != 0) {
            state.SkipWithError("Home did not reach the first row");
            break;
        }
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = ds->recordCount();
    slowest[size] = std::max(slowest[size], worst);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::vector<int> sizes = benchdata::sizesToRun({10000, 100000});
    for (int size : sizes) {
        benchdata::folderFor(size);
        benchmark::RegisterBenchmark("grid: bind, show, End, click, PageUp, Home", bindShowAndMove)
            ->Arg(size)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-10s %14s %8s\n", "students", "slowest (ms)", "goal");
    for (const auto &[size, seconds] : slowest)
        std::printf("%-10d %14.1f %6.0f s%s\n", size, seconds * 1000, goalSeconds,
                    seconds <= goalSeconds ? "" : "  MISSED");
    benchmark::Shutdown();
    return 0;
}
