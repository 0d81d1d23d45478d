/*
 * Checks the report engine from fonts to paper. Elements added to a Report are laid out by
 * prepare() into a PageList of primitives, which pagepainter renders to images or writes to PDF,
 * and which PreviewControl shows. Small helpers build field elements and read back a page's texts
 * and box ticks in drawing order. Some tests bind a seeded Dataset to the report; others drive
 * PageBuilder directly, calling newPage() first and finishBuilding() before reading or painting.
 * PDF output is checked by running poppler's pdfinfo and pdftotext as child processes.
 */
#include "support/testsupport.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "reportengine/fonts.h"
#include "reportengine/pagelist.h"
#include "reportengine/pagepainter.h"
#include "reportengine/previewcontrol.h"
#include "reportengine/report.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QStandardPaths>

using namespace report;

namespace {

// A field element that prints its field's display text at the given position, converted with
// tenths like every other element coordinate.
Element field(const QString &name, double x, double y)
{
    Element e;
    e.kind = ElementKind::FieldText;
    e.field = name;
    e.x = tenths(x);
    e.y = tenths(y);
    return e;
}

Element fieldBox(const QString &name, double x, double y)
{
    Element e;
    e.kind = ElementKind::FieldBox;
    e.field = name;
    e.x = tenths(x);
    e.y = tenths(y);
    // Fixed at 30 by 30 in element units; prepare() turns it into the Box primitive that ticks()
    // reads.
    e.w = e.h = 30;
    return e;
}

// Texts of a page in drawing order.
QStringList texts(const PageList &list, int page)
{
    QStringList out;
    // Only plain and rotated text primitives count, so boxes and other primitives drawn between
    // them do not shift the compared indexes.
    for (const Primitive &p : list.pages[size_t(page)].items) {
        if (p.kind == PrimitiveKind::Text || p.kind == PrimitiveKind::RotatedText)
            out << list.string(p.ref);
    }
    return out;
}

QList<bool> ticks(const PageList &list, int page)
{
    QList<bool> out;
    for (const Primitive &p : list.pages[size_t(page)].items) {
        // One entry per box in drawing order, true where the Checked flag is set.
        if (p.kind == PrimitiveKind::Box)
            out << bool(p.flags & primflag::Checked);
    }
    return out;
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // Gives up after 20 seconds and returns an empty string, so a hung tool fails the contains()
    // checks instead of stalling the run.
    if (!p.waitForFinished(20000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestEngine : public QObject {
    Q_OBJECT
private slots:
    void arialOrItsStandInDrawsTurkishLetters();
    void fieldTextsUseDisplayFormats_data();
    void fieldTextsUseDisplayFormats();
    void textsFitTheirRoom_data();
    void textsFitTheirRoom();
    void textsAreInTheCellsTheyAreWrittenIn();
    void recordBeingEditedPrintsItsUnsavedValues();
    void boundReportPrintsAPagePerRecordInOrder();
    void emptyBoundReportPrintsOneEmptyPage();
    void printHandlersRunBeforeTheBandIsDrawn();
    void previewLetsGoOfAFreedPageList();
    void screenLinesAreAsLongAsOnPaper_data();
    void screenLinesAreAsLongAsOnPaper();
    void painterCrossesTickedBoxes();
    void pdfHoldsSearchableTurkishText();
    void pdfToUnwritablePlaceWritesNothing();
};

void TestEngine::arialOrItsStandInDrawsTurkishLetters()
{
    // The default FontSpec is resolved to a real family, and either Arial or Liberation Sans is
    // accepted.
    const QFont f = deviceFont(FontSpec{});
    const QString family = QFontInfo(f).family();
    QVERIFY2(family == "Arial" || family == "Liberation Sans", qPrintable(family));
    const QFontMetricsF metrics(f);
    for (QChar c : QStringLiteral("çğıİöşüÇĞÖŞÜ"))
        QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
    // Measures are the outlines', whatever the size: twice the points, twice the width.
    FontSpec big;
    // The default spec is 10 pt, since the fit test's first row expects 10.0 untouched, so 20 pt
    // must give exactly double. Both sides are scaled to hundredths and rounded to absorb float
    // noise.
    big.pointSize = 20;
    QCOMPARE(qRound(textWidth(big, "ÖĞRENCİ") * 100),
             qRound(textWidth(FontSpec{}, "ÖĞRENCİ") * 200));
}

void TestEngine::fieldTextsUseDisplayFormats_data()
{
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QList<bool>>("boxes");
    // The filled row expects 172 as "172 CM", 28000 grouped with dots as "28.000 TL", and the date
    // as day.month.year. Zeros keep only the unit suffix, and a missing date prints empty.
    QTest::newRow("filled") << QVariantMap{{"OS_BOY", 172},
                                           {"AN_AYLIK_GELIR", 28000},
                                           {"OB_DOGUM_YILI", "2009-05-01"},
                                           {"OS_KIZAMIK", 1}}
                            << QStringList{"172 CM", "28.000 TL", "01.05.2009", "Işık Çağrı"}
                            << QList<bool>{true};
    QTest::newRow("zero") << QVariantMap{{"OS_BOY", 0}, {"AN_AYLIK_GELIR", 0}, {"OS_KIZAMIK", 0}}
                          << QStringList{" CM", " TL", "", "Işık Çağrı"} << QList<bool>{false};
    // With no values the name still prints because insertStudent takes it separately, and the box
    // stays unticked.
    QTest::newRow("null") << QVariantMap{} << QStringList{"", "", "", "Işık Çağrı"}
                          << QList<bool>{false};
}

void TestEngine::fieldTextsUseDisplayFormats()
{
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, printed);
    QFETCH(QList<bool>, boxes);
    DataFixture f;
    insertStudent(f.db(), 5, "Işık Çağrı", "9-A", values);
    Dataset *ds = f.data().TKayitlar;
    // refresh() makes the dataset see the row just inserted, and first() puts the report on it.
    ds->refresh();
    ds->first();
    Report r("Test");
    r.dataset = ds;
    r.add(field("OS_BOY", 1, 1));
    r.add(field("AN_AYLIK_GELIR", 1, 8));
    r.add(field("OB_DOGUM_YILI", 1, 16));
    r.add(field("OB_ADI_SOYADI", 1, 24));
    r.add(fieldBox("OS_KIZAMIK", 1, 32));
    // Without bandPerRecord a single page is expected, drawn from the current record.
    PageList *list = r.prepare();
    QCOMPARE(list->pageCount(), 1);
    QCOMPARE(texts(*list, 0), printed);
    QCOMPARE(ticks(*list, 0), boxes);
}

void TestEngine::textsFitTheirRoom_data()
{
    QTest::addColumn<bool>("autoSized");
    QTest::addColumn<QRectF>("box"); // auto-sized: only its corner counts
    QTest::addColumn<QRectF>("room");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("points"); // 0: smaller than 10, not below 7
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("cut");
    const QRectF low(10, 10, 23.0, 4.7);  // a 5 mm cell, less its outline
    const QRectF high(10, 10, 53.2, 5.7); // a 6.6 mm cell: room for two small lines
    const QString address = "Cumhuriyet Mahallesi Atatürk Bulvarı Şehitler Sokak No 12 Daire 4";
    QTest::newRow("fits: as it is")
        << true << QRectF(10, 10, 0, 0) << low << "Doğum Yeri" << 10.0 << 1 << false;
    QTest::newRow("a little too wide: smaller")
        << true << QRectF(10, 10, 0, 0) << low << "Annesi ve babası" << 0.0 << 1 << false;
    QTest::newRow("too wide at 7 pt in a low cell: cut")
        << true << QRectF(10, 10, 0, 0) << low << "100.000.000 ile 200.000.000 TL Arası" << 7.0 << 1
        << true;
    QTest::newRow("too wide at 7 pt in a high cell: two lines")
        << true << QRectF(10, 10, 0, 0) << high << "Muhammed Mustafa Abdurrahman Karaosmanoğlu"
        << 0.0 << 2 << false;
    QTest::newRow("too wide for two lines: the second cut")
        << true << QRectF(10, 10, 0, 0) << high << address + " " + address << 7.0 << 2 << true;
    // A null room falls back to the paper: the text starts at x 150 and is checked against a 210
    // by 297 page, so it wraps.
    QTest::newRow("no room given: the paper")
        << true << QRectF(150, 10, 0, 0) << QRectF() << address << 10.0 << 2 << false;
    QTest::newRow("fixed box: its lines as they come")
        << false << QRectF(10, 10, 56.6, 11.1) << QRectF(10, 10, 57, 12)
        << "Cumhuriyet Mah. Atatürk Bulvarı No 12" << 10.0 << 2 << false;
    QTest::newRow("fixed box: smaller, every word kept")
        << false << QRectF(10, 10, 56.6, 11.1) << QRectF(10, 10, 57, 12) << address << 0.0 << 2
        << false;
    QTest::newRow("fixed box: the last line cut")
        << false << QRectF(10, 10, 56.6, 11.1) << QRectF(10, 10, 57, 12)
        << address + " " + address + " " + address << 7.0 << 4 << true;
    // The right limit is min(33, 21.9) = 21.9, the box's own edge. With zero height, the room's
    // bottom limits the lines.
    QTest::newRow("one-line box: smaller")
        << false << QRectF(10, 10, 11.9, 0) << low << "ĞĞĞĞĞ" << 0.0 << 1 << false;
    // The box reaches 50 but the room ends at 33, and the smaller of the two right edges is the
    // limit.
    QTest::newRow("one-line box narrowed to its cell")
        << false << QRectF(10, 10, 40, 0) << low << "Kız Kardeş Sayısı" << 0.0 << 1 << false;
}

// A text that does not fit shrinks down to 7 pt, then breaks into lines where
// its room has space for two, and is otherwise cut with "…": inside its room
// whatever it says.
void TestEngine::textsFitTheirRoom()
{
    QFETCH(bool, autoSized);
    QFETCH(QRectF, box);
    QFETCH(QRectF, room);
    QFETCH(QString, text);
    QFETCH(double, points);
    QFETCH(int, lines);
    QFETCH(bool, cut);
    PageList list;
    PageBuilder b(list);
    b.newPage();
    const FontSpec font;
    if (autoSized)
        b.autoText(box.topLeft(), text, font, false, room);
    else
        b.boxText(box, text, font, Qt::AlignHCenter, false, room);
    list.finishBuilding();
    const Primitive &p = list.pages[0].items[0];
    const FontSpec &used = list.font(p.font);
    const QStringList printed = list.string(p.ref).split('\n');

    if (points > 0)
        QCOMPARE(used.pointSize, points);
    else
        QVERIFY2(used.pointSize < 10 && used.pointSize >= 7,
                 qPrintable(QString::number(used.pointSize)));
    QCOMPARE(printed.size(), lines);
    QCOMPARE(bool(p.flags & primflag::Wrapped), lines > 1);
    // U+2026 is the ellipsis appended where a text is cut.
    QCOMPARE(printed.last().endsWith(QChar(0x2026)), cut);
    QString whole = printed.join(' ');
    if (cut) {
        // Drops the ellipsis; what remains must be a leading part of the text.
        whole.chop(1);
        QVERIFY2(text.startsWith(whole), qPrintable(whole));
    } else {
        // Spaces are removed on both sides because wrapping turns a space into a line break, and
        // join() puts back a single space.
        QVERIFY2(QString(text).remove(' ') == QString(whole).remove(' '), qPrintable(whole));
    }
    // Inside the room, and inside the box where it has one.
    const QRectF limit = room.isNull() ? QRectF(0, 0, 210, 297) : room;
    const double right = autoSized ? limit.right() : qMin(limit.right(), box.right());
    for (const QString &l : printed)
        QVERIFY2(p.x + textWidth(used, l) <= right + 0.01, qPrintable(l));
    // A fixed box with zero height has no bottom of its own, so the room's bottom applies.
    const double bottom = autoSized || box.height() == 0 ? limit.bottom() : box.bottom();
    QVERIFY(p.y + lines * lineHeight(used) <= bottom + 0.01);
    if (!cut && points == 0 && lines == 1) {
        // As large as fits.
        FontSpec larger = used;
        // A quarter point larger must overflow, which shows the shrink stopped at the largest size
        // that fits, not lower.
        larger.pointSize += 0.25;
        QVERIFY(p.x + textWidth(larger, text) > right);
    }
    // Auto-sized text is aligned left; box text is centred as requested with AlignHCenter.
    QCOMPARE(p.flags & primflag::AlignMask,
             autoSized ? primflag::AlignLeft : primflag::AlignCenter);
}

void TestEngine::textsAreInTheCellsTheyAreWrittenIn()
{
    Report r("Test");
    // Adds a Cell element spanning x1 to x2 at y with height h; its width is the difference of the
    // converted edges.
    const auto cell = [&r](double x1, double x2, double y, double h) {
        Element e;
        e.kind = ElementKind::Cell;
        e.x = tenths(x1);
        e.y = tenths(y);
        e.w = tenths(x2) - tenths(x1);
        e.h = tenths(h);
        r.add(e);
    };
    const auto caption = [&r](double x, double y) {
        Element e;
        e.text = "Okul No";
        e.x = tenths(x);
        e.y = tenths(y);
        r.add(e);
    };
    // Two rows of a caption and a value cell; the outlines overlap.
    cell(1.6, 35.7, 17.2, 5.0);
    cell(35.5, 93.7, 17.2, 5.0);
    cell(1.6, 35.7, 22.0, 5.0);
    cell(1.6, 93.7, 40.0, 20.0);
    cell(30.0, 50.0, 45.0, 5.0);
    caption(2.4, 17.5);  // 4
    caption(36.3, 17.5); // 5: the value cell, not the caption cell it touches
    caption(2.4, 22.3);  // 6: its own row, not the row above reaching down to 22.2
    caption(31.0, 45.3); // 7: the inner of two nested cells
    caption(120.0, 1.3); // 8: in no cell
    // One room per element in the order added: the five cells come first at 0 to 4, and the five
    // captions at 5 to 9.
    const std::vector<QRectF> rooms = r.textRooms();
    const auto inside = [](double x1, double x2, double y, double h) {
        // A cell's room is shifted by 10 on both axes and inset 0.3 in width and 0.1 in height, so
        // inside(1.6, 35.7, 17.2, 5.0) is QRectF(11.6, 27.2, 33.8, 4.9).
        return QRectF(10 + x1, 10 + y, x2 - x1 - 0.3, h - 0.1);
    };
    // Cells themselves get no room.
    QVERIFY(rooms[0].isNull());
    QCOMPARE(rooms[5], inside(1.6, 35.7, 17.2, 5.0));
    QCOMPARE(rooms[6], inside(35.5, 93.7, 17.2, 5.0));
    QCOMPARE(rooms[7], inside(1.6, 35.7, 22.0, 5.0));
    QCOMPARE(rooms[8], inside(30.0, 50.0, 45.0, 5.0));
    // A caption in no cell gets the printable area: 210 by 297 less 10 on each side, which is 190
    // by 277.
    QCOMPARE(rooms[9], QRectF(10, 10, 190, 277)); // the printable area
}

void TestEngine::recordBeingEditedPrintsItsUnsavedValues()
{
    DataFixture f;
    insertStudent(f.db(), 5, "Eski Ad", "9-A");
    Dataset *ds = f.data().TKayitlar;
    ds->refresh();
    ds->first();
    // Put in edit mode with a changed name that is never posted.
    ds->edit();
    ds->setValue("OB_ADI_SOYADI", "Yeni Ad");
    Report r("Test");
    r.dataset = ds;
    r.add(field("OB_ADI_SOYADI", 1, 1));
    QCOMPARE(texts(*r.prepare(), 0), QStringList{"Yeni Ad"});
    // prepare() reads the edit buffer but neither posts nor cancels it, so the table still holds
    // the old name.
    QVERIFY(ds->isEditing());
    QCOMPARE(sqlValue(f.db(), "SELECT OB_ADI_SOYADI FROM Veriler").toString(), "Eski Ad");
}

void TestEngine::boundReportPrintsAPagePerRecordInOrder()
{
    DataFixture f;
    insertStudent(f.db(), 7, "Cem", "9-B");
    insertStudent(f.db(), 3, "Ada", "9-B");
    insertStudent(f.db(), 1, "Naz", "10-A");
    insertStudent(f.db(), 2, "Efe", "9-A");
    Dataset *ds = f.data().TKayitlar;
    // Sorted on OB_SINIFI then OB_OKUL_NO and filtered to classes starting with 9. This keeps Efe
    // (9-A, 2), Ada (9-B, 3) and Cem (9-B, 7) in that order and drops Naz of 10-A.
    ds->setIndexFieldNames("OB_SINIFI;OB_OKUL_NO");
    ds->setFilter("[OB_SINIFI] = '9*'");
    ds->setFiltered(true);
    Report r("Test");
    r.dataset = ds;
    r.bandPerRecord = true;
    r.add(field("OB_ADI_SOYADI", 1, 1));
    const PageList *list = r.prepare();
    QCOMPARE(list->pageCount(), 3);
    QCOMPARE(texts(*list, 0), QStringList{"Efe"});
    QCOMPARE(texts(*list, 1), QStringList{"Ada"});
    QCOMPARE(texts(*list, 2), QStringList{"Cem"});
    // The run leaves the dataset on its last record.
    QCOMPARE(ds->asString("OB_ADI_SOYADI"), QString("Cem"));
    // Preparing again replaces the list the report owned.
    QPointer<PageList> old = r.pageList();
    r.prepare();
    QVERIFY(old.isNull());
}

void TestEngine::emptyBoundReportPrintsOneEmptyPage()
{
    DataFixture f;
    insertStudent(f.db(), 1, "Naz", "10-A", {{"OS_KIZAMIK", 1}});
    Dataset *ds = f.data().TKayitlar;
    // No class starts with 12, so the filtered dataset is empty.
    ds->setFilter("[OB_SINIFI] = '12*'");
    ds->setFiltered(true);
    Report r("Test");
    r.dataset = ds;
    r.bandPerRecord = true;
    Element caption;
    caption.text = "Adı";
    r.add(caption);
    r.add(field("OB_ADI_SOYADI", 10, 1));
    r.add(fieldBox("OS_KIZAMIK", 1, 10));
    const PageList *list = r.prepare();
    QCOMPARE(list->pageCount(), 1);
    // The caption still prints and the field prints an empty text, rather than the report
    // producing no page at all.
    QCOMPARE(texts(*list, 0), (QStringList{"Adı", ""}));
    QCOMPARE(ticks(*list, 0), QList<bool>{false});
}

void TestEngine::printHandlersRunBeforeTheBandIsDrawn()
{
    DataFixture f;
    insertStudent(f.db(), 1, "Naz", "10-A", {{"GB_BEDEN_ARIZA", "Evet"}});
    insertStudent(f.db(), 2, "Efe", "10-A", {{"GB_BEDEN_ARIZA", "Hayır"}});
    Dataset *ds = f.data().TKayitlar;
    Report r("Test");
    r.dataset = ds;
    r.bandPerRecord = true;
    Element yes;
    yes.kind = ElementKind::AnswerBox;
    yes.name = "Box1";
    r.add(yes);
    Element caption;
    caption.text = "Evet";
    // The caption after the box sets it, as the notebook's rows do.
    caption.beforePrint = [&r] {
        r.setChecked("Box1", r.fieldValue("GB_BEDEN_ARIZA") == QLatin1String("Evet"));
    };
    r.add(caption);
    const PageList *list = r.prepare();
    QCOMPARE(ticks(*list, 0), QList<bool>{true});
    QCOMPARE(ticks(*list, 1), QList<bool>{false});
}

void TestEngine::previewLetsGoOfAFreedPageList()
{
    auto *r = new Report("Test");
    Element caption;
    caption.text = "Sayfa";
    r->add(caption);
    PreviewControl preview;
    // The preview is given the report's own list. Deleting the report must leave the preview with
    // no list and zero pages.
    preview.setPageList(r->prepare());
    QCOMPARE(preview.pageCount(), 1);
    // With one page, page 2 is refused and the current page stays 1.
    QVERIFY(!preview.setPageNumber(2));
    QCOMPARE(preview.pageNumber(), 1);
    delete r;
    QCOMPARE(preview.pageCount(), 0);
    QVERIFY(preview.pageList() == nullptr);
    preview.resize(300, 300);
    preview.grab(); // paints nothing, crashes nothing
}

void TestEngine::screenLinesAreAsLongAsOnPaper_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("points");
    // Sizes that fall between whole pixels of the screen, the preview's
    // zooms and the screenshots.
    for (double dpi : {72.0, 96.0, 110.0, 120.0, 600.0}) {
        for (double points : {7.0, 9.5, 10.0, 10.75})
            QTest::addRow("%g dpi, %g pt", dpi, points) << dpi << points;
    }
}

// A line drawn on a screen or a printer ends where it was measured to end, so
// a text that fits its cell on paper fits it in the preview too.
void TestEngine::screenLinesAreAsLongAsOnPaper()
{
    QFETCH(double, dpi);
    QFETCH(double, points);
    PageList list;
    list.paperSize = QSizeF(150, 20);
    PageBuilder b(list);
    b.newPage();
    FontSpec font;
    font.pointSize = points;
    const QString text = "Kahramanmaraşlıoğulları Mühendisliği ĞWĞWĞWĞW Değerlendirir";
    const QRectF line = b.autoText(QPointF(5, 5), text, font);
    list.finishBuilding();
    const QImage page = pagepainter::render(list, 0, dpi);
    // Finds the rightmost column with any pixel darker than gray 160. Each row scans only from the
    // best column found so far, so the loop ends with the maximum.
    int right = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = right; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 160)
                right = x;
        }
    }
    // Converts the pixel edge to millimetres; at 96 dpi one pixel is 25.4 / 96, about 0.26 mm.
    const double inkEnd = (right + 1) * 25.4 / dpi;
    const double pixel = 25.4 / dpi;
    // The last letter's ink ends within its advance; a pixel of rounding either way.
    QVERIFY2(
        inkEnd <= line.right() + pixel && inkEnd >= line.right() - 0.6 - pixel,
        qPrintable(QString("ink ends at %1 mm, the line at %2 mm").arg(inkEnd).arg(line.right())));
}

void TestEngine::painterCrossesTickedBoxes()
{
    PageList list;
    list.paperSize = QSizeF(40, 20);
    PageBuilder b(list);
    b.newPage();
    b.box(QRectF(5, 5, 10, 10), true);
    b.box(QRectF(25, 5, 10, 10), false);
    list.finishBuilding();
    const QImage page = pagepainter::render(list, 0, 254); // 10 pixels to the millimetre
    // 40 by 20 mm at 10 pixels per millimetre.
    QCOMPARE(page.size(), QSize(400, 200));
    const auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    QVERIFY(dark(100, 100));                  // centre of the ticked box: the cross
    QVERIFY(!dark(300, 100));                 // centre of the empty one
    QVERIFY(dark(50, 100) && dark(250, 100)); // both framed
}

void TestEngine::pdfHoldsSearchableTurkishText()
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
#ifdef Q_OS_WIN
    // Poppler's tools are seldom on a Windows machine; the Windows build's PDF
    // text is compared with the Linux build's where they are.
    if (pdftotext.isEmpty() || pdfinfo.isEmpty())
        QSKIP("poppler's pdftotext and pdfinfo are not installed");
#endif
    // Outside Windows a missing tool fails the test instead of skipping it.
    QVERIFY2(!pdftotext.isEmpty() && !pdfinfo.isEmpty(),
             "poppler-utils is needed (scripts/install-deps.sh installs it)");
    PageList list;
    // The title goes into the PDF's document info, which pdfinfo prints.
    list.title = "ÖĞRENCİ LİSTESİ";
    PageBuilder b(list);
    for (const char *name : {"Çağla Işık", "Şükrü Öğüt", "İlkay Ünlü"}) {
        b.newPage();
        b.autoText(QPointF(20, 20), QString::fromUtf8(name), FontSpec{});
        b.cell(QRectF(15, 15, 80, 10));
    }
    list.finishBuilding();
    TempHome home;
    const QString file = home.base() + "/liste.pdf";
    pagepainter::writePdfFile(list, file);

    const QString info = run(pdfinfo, {file});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+3\\n")), qPrintable(info));
    QVERIFY(info.contains("ÖĞRENCİ LİSTESİ"));
    // 595 by 842 points is A4; the width may carry decimals.
    QVERIFY(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 842")));
    const QString text = run(pdftotext, {file, "-"});
    QVERIFY2(text.contains("Çağla Işık") && text.contains("Şükrü Öğüt") &&
                 text.contains("İlkay Ünlü"),
             qPrintable(text));
}

void TestEngine::pdfToUnwritablePlaceWritesNothing()
{
    PageList list;
    PageBuilder b(list);
    b.newPage();
    list.finishBuilding();
    TempHome home;
    // The yok folder is never created, so the write cannot open its file.
    const QString file = home.base() + "/yok/liste.pdf";
    QVERIFY_THROWS_EXCEPTION(EngineError, pagepainter::writePdfFile(list, file));
    // The failure throws EngineError and leaves no partial file behind.
    QVERIFY(!QFile::exists(file));
}

VELMORA_TEST_MAIN(TestEngine)
#include "tst_engine.moc"
