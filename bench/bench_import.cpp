// Importing a school's Paradox tables of 10,000 students against the least
// any import has to do: reading the same tables with pxlib alone and putting
// the same rows into the same tables with one prepared INSERT in one
// transaction. Every iteration runs both on fresh data folders, each timed on
// its own; the benchmark's time is the import's, the baseline's a counter.
// The goal: the import takes under twice the baseline's time.
//
// VELMORA_BENCH_STUDENTS=N changes the school's size (default 10000).

#include "data/datalar.h"
#include "data/schema.h"
#include "dataset/database.h"
#include "dataset/turkish.h"
#include "import/paradoximport.h"
#include "support/paradoxschool.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

extern "C" {
#include <paradox.h>
}

namespace {

constexpr double goal = 2.0;

int studentCount()
{
    const int n = qEnvironmentVariableIntValue("VELMORA_BENCH_STUDENTS");
    return n > 0 ? n : 10000;
}

// The Paradox folder, written once and kept under /tmp between runs.
QString sourceFolder(int students)
{
    const QString folder = QStringLiteral("/tmp/velmora-bench-paradox-%1").arg(students);
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("yilsonu.db")))) {
        std::printf("Paradox tables of %d students are being written to %s ...\n", students,
                    qPrintable(folder));
        std::fflush(stdout);
        QDir(folder).removeRecursively();
        paradoxfixture::makeSchool(students).writeTo(folder);
    }
    return folder;
}

// pxlib's own reading of one table, every record's values bound into one
// prepared INSERT of the same columns. A failed insert is reported: a
// baseline that stores nothing is no measure.
void baselineTable(sqlite3 *db, const QString &path, const QString &table, const FieldList &fields)
{
    pxdoc_t *doc = PX_new();
    PX_open_file(doc, QFile::encodeName(path).constData());
    PX_set_parameter(doc, "targetencoding", "UTF-8");
    const int count = PX_get_num_fields(doc);
    QStringList names, marks;
    for (int i = 0; i < count; ++i) {
        names << QStringLiteral("\"%1\"").arg(QString::fromLatin1(PX_get_field(doc, i)->px_fname));
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                               .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                               .toUtf8();
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "baseline %s: %s\n", qPrintable(table), sqlite3_errmsg(db));
    int failed = 0;
    const int records = PX_get_num_records(doc);
    for (int r = 0; r < records; ++r) {
        pxval_t **values = PX_retrieve_record(doc, r);
        if (!values)
            continue;
        for (int i = 0; i < count; ++i) {
            pxval_t *v = values[i];
            if (v->isnull) {
                sqlite3_bind_null(insert, i + 1);
            } else {
                switch (v->type) {
                case pxfAlpha:
                    sqlite3_bind_text(insert, i + 1, v->value.str.val, -1, SQLITE_TRANSIENT);
                    break;
                case pxfNumber:
                case pxfCurrency:
                    sqlite3_bind_double(insert, i + 1, v->value.dval);
                    break;
                case pxfDate: {
                    const QByteArray iso =
                        QDate::fromJulianDay(1721425 + v->value.lval).toString(Qt::ISODate).toLatin1();
                    sqlite3_bind_text(insert, i + 1, iso.constData(), int(iso.size()),
                                      SQLITE_TRANSIENT);
                    break;
                }
                case pxfLong:
                case pxfShort:
                case pxfAutoInc:
                case pxfLogical:
                    sqlite3_bind_int64(insert, i + 1, v->value.lval);
                    break;
                default:
                    sqlite3_bind_null(insert, i + 1);
                    break;
                }
            }
            if (v->type == pxfAlpha || v->type == pxfMemoBLOb)
                doc->free(doc, v->value.str.val);
            doc->free(doc, v);
        }
        doc->free(doc, values);
        if (sqlite3_step(insert) != SQLITE_DONE && failed++ == 0)
            std::fprintf(stderr, "baseline %s: %s\n", qPrintable(table), sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    if (failed > 0)
        std::fprintf(stderr, "baseline %s: %d of %d records not stored\n", qPrintable(table),
                     failed, records);
    sqlite3_finalize(insert);
    PX_delete(doc);
}

void baseline(const QString &source, const QString &dataFolder)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QDir(dataFolder).filePath(Tdatalar::databaseFileName()).toUtf8().constData(), &db);
    // Text columns are ordered by the Turkish collation: without it no row
    // goes into an indexed table.
    turkish::registerWith(db);
    sqlite3_exec(db, "PRAGMA synchronous=FULL; BEGIN", nullptr, nullptr, nullptr);
    const QDir dir(source);
    baselineTable(db, dir.filePath("Veriler.DB"), schema::students, schema::studentFields());
    baselineTable(db, dir.filePath("Okul_Blg.db"), schema::school, schema::schoolFields());
    baselineTable(db, dir.filePath("Siniflar.db"), schema::classes, schema::classFields());
    baselineTable(db, dir.filePath("ogretmenler.db"), schema::teachers, schema::teacherFields());
    baselineTable(db, dir.filePath("yilsonu.db"), schema::yearEndPlan, schema::yearEndFields());
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Rows of every table in the data folder, to check that both sides stored the
// same school.
QString rowCounts(const QString &dataFolder)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QDir(dataFolder).filePath(Tdatalar::databaseFileName()).toUtf8().constData(),
                    &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList counts;
    for (const QString &table : {schema::students, schema::school, schema::classes,
                                 schema::teachers, schema::yearEndPlan}) {
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table).toUtf8();
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        counts << QStringLiteral("%1 %2").arg(table).arg(
                      sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return counts.join(QStringLiteral(", "));
}

double importSeconds = 0, baselineSeconds = 0;
qint64 rounds = 0;

void importBenchmark(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const int students = studentCount();
    const QString source = sourceFolder(students);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir ours, theirs;
        // Both start from a data folder as the program makes it: empty tables.
        auto data = std::make_unique<Tdatalar>(ours.path());
        { Tdatalar empty(theirs.path()); }
        state.ResumeTiming();

        const auto t0 = Clock::now();
        paradoximport::Import import(data->database(), data->dataFolder(), source);
        const auto outcome = import.run();
        const auto t1 = Clock::now();
        baseline(source, theirs.path());
        const auto t2 = Clock::now();

        benchmark::DoNotOptimize(outcome->tables.size());
        const QString imported = rowCounts(ours.path());
        const QString stored = rowCounts(theirs.path());
        if (imported != stored)
            std::fprintf(stderr, "rows differ: import %s; baseline %s\n", qPrintable(imported),
                         qPrintable(stored));
        const double e = std::chrono::duration<double>(t1 - t0).count();
        importSeconds += e;
        baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++rounds;
        state.SetIterationTime(e);
    }
    state.counters["baseline_ms"] = rounds ? baselineSeconds / double(rounds) * 1e3 : 0.0;
    state.counters["ratio"] = baselineSeconds > 0 ? importSeconds / baselineSeconds : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    sourceFolder(studentCount());
    benchmark::RegisterBenchmark("import Paradox school", importBenchmark)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->Repetitions(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (rounds > 0) {
        const double ratio = importSeconds / baselineSeconds;
        std::printf("\n%-46s %8s %12s %13s %7s %6s\n", "case", "students", "import (ms)",
                    "baseline (ms)", "ratio", "goal");
        std::printf("%-46s %8d %12.1f %13.1f %7.2f %5.1fx%s\n",
                    "Paradox tables -> data folder (all 5 tables)", studentCount(),
                    importSeconds / double(rounds) * 1e3, baselineSeconds / double(rounds) * 1e3,
                    ratio, goal, ratio <= goal ? "" : "  MISSED");
    }
    return 0;
}
