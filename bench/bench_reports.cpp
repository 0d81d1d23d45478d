// The report engine against a baseline doing the same job by hand in the same
// run: the bulk forms over the whole student file, in class and school-number
// order.
//  (a) prepare: the engine builds its page list; the baseline reads the same
//      fields with raw SQL and paints the same primitives straight onto a
//      QPainter recording each page (QPicture, the baseline's page list).
//  (b) PDF: the engine prepares and writes its page list to a PDF; the
//      baseline reads with raw SQL and paints straight onto a QPdfWriter.
// Every iteration runs the engine and then the baseline, each timed on its
// own. Then the memory a 1,000-page page list takes and the time the preview
// takes to turn a page at 100 %.
//
// VELMORA_BENCH_SIZES=100,1000 limits the school sizes (default 100, 1k, 5k).

#include "benchdata.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/turkish.h"
#include "reportengine/pagelist.h"
#include "reportengine/pagepainter.h"
#include "reportengine/previewcontrol.h"
#include "reportengine/report.h"
#include "reports/raporlar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

using report::Element;
using report::ElementKind;

// A PDF goes nowhere: the benchmark times making it, not the disk.
class NullDevice : public QIODevice {
public:
    // Compares the report engine with a hand-painted baseline on the same student data, for the
    // two bulk forms built by Tfrm_raporlartoplu. A School holds, for one size, the data set, the
    // report sets with the records ordered by class and school number, and a second read-only
    // SQLite connection. Baseline prepares one SELECT over every field the report's elements use
    // and paints each result row as a page. prepareCase and pdfCase time the engine and then the
    // baseline in every iteration, sending totals into a global map that printTable turns into
    // ratios against 1.5x. printMemoryAndPaging then measures the page list of the 1,000-student
    // school and page turns in the preview.
    NullDevice() { open(QIODevice::WriteOnly); }
    qint64 written = 0;

protected:
    // The device is opened write-only, so reading always fails.
    qint64 readData(char *, qint64) override { return -1; }
    // Every byte counts as written, so the PDF writer never sees a short write.
    qint64 writeData(const char *, qint64 len) override
    {
        written += len;
        return len;
    }
};

// key goes into the benchmark case names and title into the printed table.
struct Form {
    const char *key;
    const char *title;
    // The report of the bulk set this form is.
    report::Report *(*pick)(Tfrm_raporlar &);
};

// The order here decides the order of registration and of the printed rows.
const Form forms[] = {
    {"tanima", "identification form", [](Tfrm_raporlar &s) { return s.QuickRep2; }},
    {"gozlem", "observation notebook", [](Tfrm_raporlar &s) { return s.QuickRep1; }},
};

// The notebook's answer boxes as the baseline ticks them: box n is ticked when
// its field holds its word.
struct AnswerRule {
    const char *field;
    const char *word;
};
// Indexed by box number minus one: Baseline takes the box number from the element name after its
// first 10 characters, so box 1 uses entry 0 and box 20 uses entry 19.
const AnswerRule answerRules[20] = {
    {"GB_BEDEN_ARIZA", "Evet"},         {"GB_BEDEN_ARIZA", "Hayır"},
    {"GB_EKONOMIK_DURUM", "Zayıf"},     {"GB_EKONOMIK_DURUM", "Orta"},
    {"GB_EKONOMIK_DURUM", "İyi"},       {"GB_EKONOMIK_DURUM", "Çok İyi"},
    {"GB_DERLERLE_ILGISI", "Çok az"},   {"GB_DERLERLE_ILGISI", "Az"},
    {"GB_DERLERLE_ILGISI", "Orta"},     {"GB_DERLERLE_ILGISI", "İyi"},
    {"GB_DERLERLE_ILGISI", "Çok iyi"},  {"GB_AILENEN_ILGISI", "Çok az"},
    {"GB_AILENEN_ILGISI", "Az"},        {"GB_AILENEN_ILGISI", "Orta"},
    {"GB_AILENEN_ILGISI", "İyi"},       {"GB_AILENEN_ILGISI", "Çok iyi"},
    {"GB_ARKADASLARI_ILGISI", "Zayıf"}, {"GB_ARKADASLARI_ILGISI", "Orta"},
    {"GB_ARKADASLARI_ILGISI", "İyi"},   {"GB_ARKADASLARI_ILGISI", "Çok İyi"},
};

struct School {
    explicit School(int size)
        : students(size), data(std::make_unique<Tdatalar>(benchdata::folderFor(size)))
    {
        // A second connection to the same file, read-only and with a private cache, so the
        // baseline's reads share no page cache with the connection the data set uses.
        sqlite3_open_v2(data->database().filePath().toUtf8().constData(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE,
                        nullptr);
        turkish::registerWith(db);
        Dataset *ds = data->TKayitlar;
        // This order must match the baseline's ORDER BY, so both paint the students in the same
        // sequence.
        ds->setIndexFieldNames(QStringLiteral("OB_SINIFI;OB_OKUL_NO"));
        sets = std::make_unique<Tfrm_raporlartoplu>(ds);
    }
    ~School()
    {
        // The sets go first, while data, whose dataset they were built on, still exists, then the
        // raw connection is closed.
        sets.reset();
        sqlite3_close(db);
    }
    int students;
    std::unique_ptr<Tdatalar> data;
    std::unique_ptr<Tfrm_raporlartoplu> sets;
    sqlite3 *db = nullptr;
};

std::map<int, std::unique_ptr<School>> schools;

School &school(int size)
{
    // operator[] inserts an empty slot the first time a size is asked for, and the School is built
    // then. The prepare case, the PDF case and the memory measurement all reuse it.
    auto &slot = schools[size];
    if (!slot)
        slot = std::make_unique<School>(size);
    return *slot;
}

// The baseline: the report's elements painted by hand, the field values read
// with one SQL statement over the students in order.
class Baseline {
public:
    Baseline(School &s, const report::Report &r) : m_report(r)
    {
        // The three vectors filled here run parallel to r.elements: element i reads column
        // m_column[i] (-1 for none) and ticks on m_word[i].
        QStringList columns;
        for (const Element &e : r.elements) {
            QString field = e.field;
            if (e.kind == ElementKind::AnswerBox) {
                // An answer box reads the field of its rule instead of its own. For box 3, entry 2
                // says GB_EKONOMIK_DURUM, and the box is ticked when that column holds the entry's
                // word.
                const AnswerRule &rule = answerRules[e.name.mid(10).toInt() - 1];
                field = QString::fromLatin1(rule.field);
                m_word.push_back(QByteArray(rule.word));
            } else {
                m_word.push_back(QByteArray());
            }
            if (!field.isEmpty()) {
                m_column.push_back(int(columns.size()));
                // Each field gets its own double-quoted column, even when it repeats.
                columns << QStringLiteral("\"%1\"").arg(field);
            } else {
                m_column.push_back(-1);
            }
        }
        // rowid settles ties between equal class and number, so the order is fixed. The TURKCE
        // collation must be known to s.db, or the prepare fails.
        const QByteArray sql = QStringLiteral("SELECT %1 FROM Veriler ORDER BY OB_SINIFI COLLATE "
                                              "TURKCE, OB_OKUL_NO, rowid")
                                   .arg(columns.join(QLatin1Char(',')))
                                   .toUtf8();
        sqlite3_prepare_v2(s.db, sql.constData(), -1, &m_statement, nullptr);
        for (const Element &e : r.elements)
            m_fonts.push_back(report::deviceFont(e.font ? *e.font : r.baseFont));
    }
    ~Baseline() { sqlite3_finalize(m_statement); }

    // Paints every page, calling `page(painter)` to start each.
    int run(const std::function<QPainter &(int)> &startPage, double pxPerMm)
    {
        int pages = 0;
        // Element coordinates are in tenths of a millimetre and the margins in millimetres. For
        // example, x = 250 with a 10 mm margin is 35 mm, which at 1200 dpi (about 47.24 px/mm) is
        // about 1653 px.
        const double left = m_report.page.margins.left(), top = m_report.page.margins.top();
        // Each result row is one page. The statement is reset afterwards so the next iteration can
        // call run again.
        while (sqlite3_step(m_statement) == SQLITE_ROW) {
            QPainter &p = startPage(pages++);
            for (size_t i = 0; i < m_report.elements.size(); ++i) {
                const Element &e = m_report.elements[i];
                const QRectF r((left + e.x / 10.0) * pxPerMm, (top + e.y / 10.0) * pxPerMm,
                               e.w / 10.0 * pxPerMm, e.h / 10.0 * pxPerMm);
                switch (e.kind) {
                case ElementKind::Cell:
                    // The pen and brush set here stay on the painter, so lines and boxes drawn
                    // after a cell use them until a text element changes the pen.
                    p.setPen(QPen(Qt::black, 0.2 * pxPerMm));
                    p.setBrush(Qt::white);
                    p.drawRect(r);
                    break;
                case ElementKind::Line:
                    p.drawLine(r.topLeft(), r.bottomRight());
                    break;
                case ElementKind::FieldBox:
                case ElementKind::AnswerBox: {
                    p.drawRect(r);
                    // A field box is ticked when its column is a non-zero integer; an answer box
                    // when its column text equals the rule's word byte for byte.
                    const bool ticked =
                        e.kind == ElementKind::FieldBox
                            ? sqlite3_column_int(m_statement, m_column[i]) != 0
                            : m_word[i] == reinterpret_cast<const char *>(
                                               sqlite3_column_text(m_statement, m_column[i]));
                    if (ticked) {
                        // A tick is drawn as a cross over both diagonals.
                        p.drawLine(r.topLeft(), r.bottomRight());
                        p.drawLine(r.bottomLeft(), r.topRight());
                    }
                    break;
                }
                case ElementKind::FixedText:
                case ElementKind::FieldText: {
                    QString text = e.text;
                    if (e.kind == ElementKind::FieldText) {
                        const auto *utf8 = reinterpret_cast<const char *>(
                            sqlite3_column_text(m_statement, m_column[i]));
                        // The length comes from sqlite3_column_bytes after sqlite3_column_text, so
                        // it counts the UTF-8 bytes just read.
                        text =
                            QString::fromUtf8(utf8, sqlite3_column_bytes(m_statement, m_column[i]));
                    }
                    p.setFont(m_fonts[i]);
                    p.setPen(Qt::black);
                    // Auto-sized text is drawn from one point 3 mm below the top-left corner,
                    // without wrapping; any other text is wrapped inside its box with its
                    // alignment.
                    if (e.autoSize)
                        p.drawText(r.topLeft() + QPointF(0, 3 * pxPerMm), text);
                    else
                        p.drawText(r, int(e.alignment) | Qt::TextWordWrap, text);
                    break;
                }
                case ElementKind::RotatedText:
                    // save/restore keeps the translation and the -90 degree turn, which makes the
                    // text run upward, from reaching later elements.
                    p.save();
                    p.setFont(m_fonts[i]);
                    p.translate(r.topLeft());
                    p.rotate(-90);
                    p.drawText(QPointF(0, 3 * pxPerMm), e.text);
                    p.restore();
                    break;
                case ElementKind::Picture:
                    break;
                }
            }
        }
        sqlite3_reset(m_statement);
        return pages;
    }

private:
    const report::Report &m_report;
    sqlite3_stmt *m_statement = nullptr;
    std::vector<int> m_column;
    std::vector<QByteArray> m_word;
    std::vector<QFont> m_fonts;
};

// Summed seconds per case name. The PDF cases also get a second entry with the suffix
// "/end-to-end" that includes prepare.
struct Totals {
    double engine = 0, baseline = 0;
    qint64 iterations = 0;
};
std::map<std::string, Totals> totals;

void record(benchmark::State &state, const std::string &name, double engine, double baseline)
{
    const double n = double(state.iterations());
    // Per-run counters: the baseline's milliseconds per iteration and the engine-to-baseline
    // ratio. The map keeps adding across all three repetitions, so the table averages all of them.
    state.counters["baseline_ms"] = n > 0 ? baseline / n * 1e3 : 0.0;
    state.counters["ratio"] = baseline > 0 ? engine / baseline : 0.0;
    Totals &t = totals[name];
    t.engine += engine;
    t.baseline += baseline;
    t.iterations += state.iterations();
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void prepareCase(benchmark::State &state, const std::string &name, const Form &form, int size)
{
    School &s = school(size);
    report::Report *r = form.pick(*s.sets);
    Baseline base(s, *r);
    double engine = 0, baseline = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // DoNotOptimize keeps the prepare call and its page count from being discarded.
        benchmark::DoNotOptimize(r->prepare()->pageCount());
        const auto t1 = Clock::now();
        // One picture per student, indexed by page number. Making them is part of the baseline's
        // timed span.
        std::vector<QPicture> pictures(static_cast<size_t>(size));
        QPainter painter;
        base.run(
            [&](int page) -> QPainter & {
                // A QPainter can be active on only one device, so the previous picture is ended
                // before the next begins; the last one is ended after run.
                if (painter.isActive())
                    painter.end();
                painter.begin(&pictures[size_t(page)]);
                return painter;
            },
            1.0 / 0.254);
        painter.end();
        const auto t2 = Clock::now();
        engine += seconds(t0, t1);
        baseline += seconds(t1, t2);
        // The framework times only the engine; the baseline goes to the totals and the counter.
        state.SetIterationTime(seconds(t0, t1));
    }
    record(state, name, engine, baseline);
}

void pdfCase(benchmark::State &state, const std::string &name, const Form &form, int size)
{
    School &s = school(size);
    report::Report *r = form.pick(*s.sets);
    Baseline base(s, *r);
    double engine = 0, endToEnd = 0, baseline = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Prepare is timed on its own (t0–t1). The engine's time for this case is only writing the
        // PDF (t1–t2), and t0–t2 goes to the end-to-end total.
        report::PageList *pages = r->prepare();
        const auto t1 = Clock::now();
        {
            NullDevice out;
            report::pagepainter::writePdf(*pages, &out);
        }
        const auto t2 = Clock::now();
        {
            NullDevice out;
            QPdfWriter writer(&out);
            // 1200 dpi matches the 1200/25.4 px per mm passed to run. Zero page margins are needed
            // because run already adds the report's own margins.
            writer.setResolution(1200);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&writer);
            base.run(
                [&](int page) -> QPainter & {
                    // The writer already has a first page, so only later pages need newPage.
                    if (page > 0)
                        writer.newPage();
                    return painter;
                },
                1200 / 25.4);
        }
        const auto t3 = Clock::now();
        engine += seconds(t1, t2);
        endToEnd += seconds(t0, t2);
        baseline += seconds(t2, t3);
        state.SetIterationTime(seconds(t1, t2));
    }
    record(state, name, engine, baseline);
    // End-to-end is compared against the same baseline time as the PDF-only row.
    Totals &t = totals[name + "/end-to-end"];
    t.engine += endToEnd;
    t.baseline += baseline;
    t.iterations += state.iterations();
}

std::string caseName(const char *what, const Form &form, int size)
{
    // For example "a_prepare/tanima/1000", the key printTable looks up again.
    return std::string(what) + "/" + form.key + "/" + std::to_string(size);
}

void registerAll(const std::vector<int> &sizes)
{
    for (const Form &form : forms) {
        for (int size : sizes) {
            const std::string a = caseName("a_prepare", form, size);
            const std::string b = caseName("b_pdf", form, size);
            // The name is captured by value so the lambda keeps its own copy after the loop. form
            // refers to an entry of the global forms array, which lives for the whole program.
            benchmark::RegisterBenchmark(
                a.c_str(),
                [a, &form, size](benchmark::State &st) { prepareCase(st, a, form, size); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5)
                ->Repetitions(3);
            benchmark::RegisterBenchmark(
                b.c_str(), [b, &form, size](benchmark::State &st) { pdfCase(st, b, form, size); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5)
                ->Repetitions(3);
        }
    }
}

void printTable(const std::vector<int> &sizes)
{
    std::printf("\n%-48s %6s %12s %14s %7s %6s\n", "case", "size", "engine (ms)", "baseline (ms)",
                "ratio", "goal");
    int missed = 0;
    // A goal of 0 means the row is printed without being judged. The end-to-end row reads the
    // totals saved under the suffixed key.
    const struct {
        const char *key, *suffix, *title;
        double goal;
    } rows[] = {
        {"a_prepare", "", "(a) prepare", 1.5},
        {"b_pdf", "", "(b) page list to PDF", 1.5},
        {"b_pdf", "/end-to-end", "    prepare + PDF (no goal)", 0},
    };
    for (const Form &form : forms) {
        for (const auto &row : rows) {
            for (int size : sizes) {
                const auto it = totals.find(caseName(row.key, form, size) + row.suffix);
                if (it == totals.end() || it->second.iterations == 0)
                    continue;
                const Totals &t = it->second;
                // A ratio of summed seconds, so the longer runs weigh more than in a mean of
                // per-run ratios.
                const double ratio = t.engine / t.baseline;
                const bool ok = row.goal == 0 || ratio <= row.goal;
                missed += ok ? 0 : 1;
                const std::string title = std::string(row.title) + ", " + form.title;
                std::printf("%-48s %6d %12.1f %14.1f %7.2f %6s%s\n", title.c_str(), size,
                            t.engine / double(t.iterations) * 1e3,
                            t.baseline / double(t.iterations) * 1e3, ratio,
                            row.goal > 0 ? "1.5x" : "-", ok ? "" : "  MISSED");
            }
        }
    }
    std::printf("%s\n", missed ? "Some goals were missed." : "Every goal met.");
}

// Heap in use, for the page list's share of it.
size_t heapBytes()
{
    // The glibc count of bytes in chunks currently allocated.
    return mallinfo2().uordblks;
}

void printMemoryAndPaging()
{
    // Built here if the chosen sizes left out 1000.
    School &s = school(1000);
    for (const Form &form : forms) {
        report::Report *r = form.pick(*s.sets);
        delete r->prepare(); // the report's own list goes; measured from nothing
        // Freed memory is handed back first, so before and after differ only by what the new list
        // keeps.
        malloc_trim(0);
        const size_t before = heapBytes();
        report::PageList *list = r->prepare();
        const size_t after = heapBytes();
        const double mb = double(after - before) / (1024.0 * 1024.0);
        std::printf("\nmemory, %s, %d pages: %.1f MB on the heap (goal < 30 MB)%s; the list "
                    "counts %.1f MB\n",
                    form.title, list->pageCount(), mb, mb < 30 ? "" : "  MISSED",
                    double(list->memoryUse()) / (1024.0 * 1024.0));

        report::PreviewControl preview;
        preview.resize(1280, 1000);
        preview.setPageList(list);
        preview.show();
        QImage screen(preview.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        // The first page makes the glyphs of every size once; the turns after it are timed.
        preview.viewport()->render(&screen);
        std::vector<double> ms;
        // Pages 2 to 201 give 200 timed turns.
        for (int page = 2; page <= 201; ++page) {
            QElapsedTimer t;
            t.start();
            preview.setPageNumber(page);
            preview.viewport()->render(&screen);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        // The 95th percentile: one turn slowed by another program on a shared
        // machine says nothing of the preview.
        const double p95 = ms[ms.size() * 95 / 100];
        std::printf("turning a page in the preview at 100 %%, %s: median %.2f ms, 95th "
                    "percentile %.2f ms (goal < 16 ms)%s, slowest %.2f ms\n",
                    form.title, ms[ms.size() / 2], p95, p95 < 16 ? "" : "  MISSED", ms.back());
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The default sizes, limited by VELMORA_BENCH_SIZES when it is set.
    const std::vector<int> sizes = benchdata::sizesToRun({100, 1000, 5000});
    // The data folders are made before registration, so no data is generated inside a timed
    // iteration.
    for (int size : sizes)
        benchdata::folderFor(size);
    registerAll(sizes);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printTable(sizes);
    printMemoryAndPaging();
    // The schools hold Qt objects and SQLite connections, so they are cleared here, before
    // benchmark::Shutdown and before QApplication is destroyed at the end of main.
    schools.clear();
    benchmark::Shutdown();
    return 0;
}
