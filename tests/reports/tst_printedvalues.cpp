// Values on paper: whatever a field holds, every word of the three forms stays
// inside its cell and on the paper. Checked on the PDF itself, read back with
// poppler's pdftotext, so what is measured is what a printer or a reader gets.

#include "support/testsupport.h"

#include "data/datalar.h"
#include "data/demodata.h"
#include "data/schema.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "reportengine/pagelist.h"
#include "reportengine/pagepainter.h"
#include "reportengine/report.h"
#include "reports/formtable.h"
#include "reports/raporlar.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <memory>

using report::PageList;
using report::Primitive;
using report::PrimitiveKind;

namespace {

constexpr double mmPerPoint = 25.4 / 72.0;
// Positions in a PDF are rounded; a word may touch its cell's inner edge.
constexpr double tolerance = 0.05;

struct Word {
    QString text;
    QRectF box; // millimetres from the paper's top-left corner
};

// Every word of every page, as pdftotext finds them.
QList<QList<Word>> wordsOf(const QString &pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-bbox", pdf, "-"});
    if (!p.waitForFinished(120000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
        "yMax=\"([\\d.]+)\">([^<]*)</word>");
    QList<QList<Word>> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith("<page")) {
            pages.append(QList<Word>());
            continue;
        }
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
        pages.last().append({m.captured(5), QRectF(from * mmPerPoint, to * mmPerPoint)});
    }
    return pages;
}

// The inside of a cell a word starts in: of neighbouring cells, whose outlines
// overlap, the one that starts nearest above and left of it.
std::optional<QRectF> cellOf(const PageList &list, int page, const Word &w)
{
    const QPointF start(w.box.left() + 0.2, w.box.center().y());
    std::optional<QRectF> found;
    for (const Primitive &p : list.pages[size_t(page)].items) {
        const QRectF r = p.rect();
        if (p.kind != PrimitiveKind::Cell || !r.contains(start))
            continue;
        if (!found || r.top() > found->top() ||
            (r.top() == found->top() && r.left() > found->left()))
            found = r;
    }
    return found;
}

// Every word inside its cell, or inside the printable area when it is in none;
// the list of those that are not.
QStringList wordsOutside(const PageList &list, const QString &pdf, const QMarginsF &margins)
{
    const QList<QList<Word>> pages = wordsOf(pdf);
    if (pages.size() != list.pageCount())
        return {QStringLiteral("%1 pages in the PDF, %2 built")
                    .arg(pages.size())
                    .arg(list.pageCount())};
    const QRectF printable = QRectF(QPointF(0, 0), list.paperSize).marginsRemoved(margins);
    QStringList out;
    for (int page = 0; page < pages.size(); ++page) {
        for (const Word &w : pages[page]) {
            const std::optional<QRectF> cell = cellOf(list, page, w);
            const QRectF room = cell ? *cell : printable;
            // Vertically the word's line must lie in the cell; pdftotext's boxes
            // reach from the font's ascent to its descent.
            const bool inside = w.box.left() >= room.left() - tolerance &&
                                w.box.right() <= room.right() + tolerance &&
                                w.box.center().y() > room.top() &&
                                w.box.center().y() < room.bottom() &&
                                w.box.right() <= list.paperSize.width() - margins.right();
            if (!inside) {
                out << QStringLiteral(
                           "page %1: '%2' at x %3-%4, y %5-%6; its room x %7-%8, y %9-%10")
                           .arg(page + 1)
                           .arg(w.text)
                           .arg(w.box.left(), 0, 'f', 2)
                           .arg(w.box.right(), 0, 'f', 2)
                           .arg(w.box.top(), 0, 'f', 2)
                           .arg(w.box.bottom(), 0, 'f', 2)
                           .arg(room.left(), 0, 'f', 2)
                           .arg(room.right(), 0, 'f', 2)
                           .arg(room.top(), 0, 'f', 2)
                           .arg(room.bottom(), 0, 'f', 2);
            }
        }
    }
    return out;
}

// A student whose every text field is full: `wide`, of the widest capitals
// without a space to break at; otherwise of long words as people write them.
QVariantMap fullStudent(bool wide)
{
    const QString words =
        QStringLiteral("Kahramanmaraşlıoğulları Mühendisliği Gerçekleştiremeyeceklerimizden "
                       "Çekoslovakyalılaştıramadıklarımızdan "
                       "Şehitkamil Büyükçekmece Afyonkarahisar Değerlendirilmeyecek ");
    QVariantMap values;
    for (const FieldDef &f : schema::studentFields()) {
        switch (f.type) {
        case FieldType::Text:
        case FieldType::Memo: {
            QString text;
            while (text.size() < f.size)
                text += wide ? (text.size() % 2 ? QStringLiteral("W") : QStringLiteral("Ğ"))
                             : words.mid(text.size() % words.size());
            values[f.name] = text.left(f.size).trimmed();
            break;
        }
        case FieldType::Date:
            values[f.name] = QStringLiteral("2009-12-28");
            break;
        case FieldType::Logical:
            values[f.name] = 1;
            break;
        case FieldType::Short:
            values[f.name] = 32767;
            break;
        case FieldType::Long:
            values[f.name] = 2147483647;
            break;
        default:
            values[f.name] = 999999999;
        }
    }
    return values;
}

} // namespace

class TestPrintedValues : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fullFieldsStayInTheirCells_data();
    void fullFieldsStayInTheirCells();
    void demoSchoolStaysOnThePaper();
};

void TestPrintedValues::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
             "poppler-utils is needed (scripts/install-deps.sh installs it)");
}

void TestPrintedValues::fullFieldsStayInTheirCells_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("bulk");
    // Every form of the forms table.
    for (int i = 0; i < int(forms::all().size()); ++i) {
        for (bool bulk : {false, true}) {
            QTest::addRow("%s, %s", qPrintable(forms::all()[i].id),
                          bulk ? "all found" : "one student")
                << i << bulk;
        }
    }
}

void TestPrintedValues::fullFieldsStayInTheirCells()
{
    QFETCH(int, form);
    QFETCH(bool, bulk);
    DataFixture f;
    for (bool wide : {true, false}) {
        const QVariantMap values = fullStudent(wide);
        insertStudent(f.db(), wide ? 1 : 2, values["OB_ADI_SOYADI"].toString(),
                      values["OB_SINIFI"].toString(), values);
    }
    Dataset *ds = f.data().TKayitlar;
    ds->setIndexFieldNames("OB_OKUL_NO");
    ds->refresh();
    std::unique_ptr<Tfrm_raporlar> set(bulk ? new Tfrm_raporlartoplu(ds) : new Tfrm_raporlar(ds));
    report::Report *r = set->report(forms::all()[form].id);
    // One student's form for each of the two, or both in one run.
    const int runs = bulk ? 1 : 2;
    for (int run = 0; run < runs; ++run) {
        if (run == 0)
            ds->first();
        else
            ds->next();
        const PageList *list = r->prepare();
        const QString pdf = f.home.base() + QStringLiteral("/form%1.pdf").arg(run);
        report::pagepainter::writePdfFile(*list, pdf);
        const QStringList outside = wordsOutside(*list, pdf, r->page.margins);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join('\n')));
        // However long the values, every caption is printed whole on every page.
        for (const report::Page &page : list->pages) {
            QStringList printed;
            for (const Primitive &p : page.items) {
                if (p.kind == PrimitiveKind::Text || p.kind == PrimitiveKind::RotatedText)
                    printed << QString(list->string(p.ref)).replace('\n', ' ');
            }
            for (const report::Element &e : r->elements) {
                if (e.kind == report::ElementKind::FixedText ||
                    e.kind == report::ElementKind::RotatedText)
                    QVERIFY2(printed.contains(QString(e.text).replace('\n', ' ')),
                             qPrintable(e.text));
            }
        }
    }
}

void TestPrintedValues::demoSchoolStaysOnThePaper()
{
    DataFixture f;
    demodata::fill(f.data());
    Dataset *ds = f.data().TKayitlar;
    ds->setIndexFieldNames("OB_SINIFI;OB_OKUL_NO");
    Tfrm_raporlartoplu set(ds);
    const PageList *list = set.QuickRep2->prepare();
    QCOMPARE(list->pageCount(), 300);
    const QString pdf = f.home.base() + "/demo.pdf";
    report::pagepainter::writePdfFile(*list, pdf);
    const QStringList outside = wordsOutside(*list, pdf, set.QuickRep2->page.margins);
    QVERIFY2(outside.isEmpty(),
             qPrintable(QStringLiteral("%1 words outside:\n").arg(outside.size()) +
                        outside.mid(0, 40).join('\n')));
}

VELMORA_TEST_MAIN(TestPrintedValues)
#include "tst_printedvalues.moc"
