// Start-up of the program on the demo school (300 students) until its event
// loop first turns, against a program that shows one QLabel, both offscreen
// and started as whole processes: the time a teacher waits for the main
// window, measured the same way for both, from starting the process until it
// writes "ready" at the first turn of its event loop (what it does on its way
// out is not counted). The two are started in turns, and the medians of the
// runs are compared.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

constexpr double goal = 3.0;

QProcessEnvironment offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The program ends at the first turn of its event loop.
    env.insert(QStringLiteral("VELMORA_QUIT_AT_EVENT_LOOP"), QStringLiteral("1"));
    return env;
}

double runOnce(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(offscreen());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray said;
    while (!said.contains("ready") && process.waitForReadyRead(60000))
        said += process.readAllStandardOutput();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (!process.waitForFinished(60000) || process.exitCode() != 0 || !said.contains("ready")) {
        std::fprintf(stderr, "%s did not start and end cleanly\n", qPrintable(program));
        return -1;
    }
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void startup(benchmark::State &state)
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString program = dir + QStringLiteral("/../velmora");
    const QString label = dir + QStringLiteral("/velmora_startup_label");
    QTemporaryDir home;
    // The demo school, made once and not timed.
    if (runOnce(program, {QStringLiteral("--home"), home.path(), QStringLiteral("--demo")}) < 0) {
        state.SkipWithError("the demo school could not be made");
        return;
    }
    std::vector<double> ours, yardstick;
    for (auto _ : state) {
        const double a = runOnce(label, {});
        const double b = runOnce(program, {QStringLiteral("--home"), home.path()});
        if (a < 0 || b < 0) {
            state.SkipWithError("a program failed");
            return;
        }
        yardstick.push_back(a);
        ours.push_back(b);
        state.SetIterationTime(b / 1000.0);
    }
    const double m = median(ours), l = median(yardstick);
    state.counters["label_ms"] = l;
    state.counters["median_ms"] = m;
    state.counters["ratio"] = l > 0 ? m / l : 0;
    std::printf("start-up to the event loop, median of %zu: %.1f ms against %.1f ms for one "
                "QLabel (%.2fx, goal <= %.1fx)\n",
                ours.size(), m, l, l > 0 ? m / l : 0.0, goal);
}

} // namespace

BENCHMARK(startup)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
