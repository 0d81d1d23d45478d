#include "reportengine/report.h"

#include "dataset/dataset.h"
#include "reportengine/pagelist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>

namespace report {

namespace {

// Pending window messages run this often during a long run.
constexpr int eventInterval = 50; // milliseconds

double mm(int tenthsValue)
{
    return tenthsValue / 10.0;
}

// A text keeps clear of its cell's outline: a little white on the right
// before the line, and nothing on the bottom line itself.
constexpr double rightGap = 0.3;
constexpr double bottomGap = 0.1;

bool isText(const Element &e)
{
    return e.kind == ElementKind::FixedText || e.kind == ElementKind::FieldText;
}

} // namespace

Report::Report(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

Report::~Report() = default;

Element &Report::add(Element element)
{
    return elements.emplace_back(std::move(element));
}

Element *Report::element(const QString &name)
{
    for (Element &e : elements) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

void Report::setChecked(const QString &name, bool checked)
{
    if (Element *e = element(name))
        e->checked = checked;
}

PageList *Report::prepare()
{
    std::vector<int> fieldIndex(elements.size(), -1);
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element &e = elements[i];
        if ((e.kind == ElementKind::FieldText || e.kind == ElementKind::FieldBox) && dataset)
            fieldIndex[i] = dataset->checkedFieldIndex(e.field);
    }

    delete m_pageList;
    auto *list = new PageList(this);
    list->setObjectName(objectName() + QStringLiteral("Pages"));
    list->title = title;
    list->paperSize = page.paper;
    m_pageList = list;
    PageBuilder builder(*list);
    const std::vector<QRectF> rooms = textRooms();

    if (!bandPerRecord || !dataset) {
        m_row = -1;
        builder.newPage();
        printBand(builder, fieldIndex, rooms);
    } else {
        // First ends an edit and brings the row list up to date, as a walk does.
        dataset->first();
        const int rows = dataset->recordCount();
        // Most field texts of a page are its own; the look-up of strings
        // then never grows while the pages are built.
        const auto fieldTexts =
            std::count_if(elements.begin(), elements.end(),
                          [](const Element &e) { return e.kind == ElementKind::FieldText; });
        list->expectStrings(qsizetype(rows) * fieldTexts);
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        for (m_row = 0; m_row < qMax(rows, 1); ++m_row) {
            builder.newPage();
            printBand(builder, fieldIndex, rooms);
            if (sinceEvents.elapsed() >= eventInterval) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                sinceEvents.restart();
            }
        }
        m_row = -1;
        // The run ends on the last record, as a walk to the end does.
        if (rows > 0)
            dataset->last();
    }
    list->finishBuilding();
    return list;
}

bool Report::haveRecord() const
{
    if (!dataset)
        return false;
    if (m_row >= 0)
        return m_row < dataset->viewRowCount();
    return dataset->isEditing() || dataset->recNo() >= 0;
}

QVariant Report::valueAt(int fieldIndex)
{
    if (!haveRecord() || fieldIndex < 0)
        return QVariant();
    return m_row >= 0 ? dataset->cellValue(m_row, fieldIndex) : dataset->value(fieldIndex);
}

QString Report::textAt(int fieldIndex)
{
    if (!haveRecord() || fieldIndex < 0)
        return QString();
    return m_row >= 0 ? dataset->cellText(m_row, fieldIndex) : dataset->displayText(fieldIndex);
}

QVariant Report::fieldValue(const QString &field)
{
    return dataset ? valueAt(dataset->checkedFieldIndex(field)) : QVariant();
}

QString Report::fieldText(const QString &field)
{
    return dataset ? textAt(dataset->checkedFieldIndex(field)) : QString();
}

std::vector<QRectF> Report::textRooms() const
{
    const double left = page.margins.left();
    const double top = page.margins.top();
    const QRectF printable(left, top, page.paper.width() - left - page.margins.right(),
                           page.paper.height() - top - page.margins.bottom());
    std::vector<QRectF> rooms(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element &e = elements[i];
        if (!isText(e))
            continue;
        // A text is in the cell its top-left corner lies in. Neighbouring
        // cells share their outlines, so of two the text belongs to the one
        // that starts nearest above and left of it; of nested cells, to the
        // inner one.
        const Element *in = nullptr;
        for (const Element &c : elements) {
            if (c.kind != ElementKind::Cell || e.x < c.x || e.x >= c.x + c.w || e.y < c.y ||
                e.y >= c.y + c.h)
                continue;
            if (!in || c.y > in->y || (c.y == in->y && c.x > in->x) ||
                (c.y == in->y && c.x == in->x && qint64(c.w) * c.h < qint64(in->w) * in->h))
                in = &c;
        }
        QRectF room = printable;
        if (in) {
            room &= QRectF(left + mm(in->x), top + mm(in->y), mm(in->w) - rightGap,
                           mm(in->h) - bottomGap);
        }
        rooms[i] = room;
    }
    return rooms;
}

void Report::printBand(PageBuilder &builder, const std::vector<int> &fieldIndex,
                       const std::vector<QRectF> &rooms)
{
    for (Element &e : elements) {
        if (e.beforePrint)
            e.beforePrint();
    }
    const double left = page.margins.left();
    const double top = page.margins.top();
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element &e = elements[i];
        const QRectF rect(left + mm(e.x), top + mm(e.y), mm(e.w), mm(e.h));
        const FontSpec &font = e.font ? *e.font : baseFont;
        switch (e.kind) {
        case ElementKind::FixedText:
        case ElementKind::FieldText: {
            QString text = e.text;
            if (e.kind == ElementKind::FieldText)
                text = textAt(fieldIndex[i]);
            if (e.autoSize)
                builder.autoText(rect.topLeft(), text, font, e.opaque, rooms[i]);
            else
                builder.boxText(rect, text, font, e.alignment, e.opaque, rooms[i]);
            break;
        }
        case ElementKind::FieldBox: {
            const QVariant v = valueAt(fieldIndex[i]);
            builder.box(rect, v.isValid() && v.toBool());
            break;
        }
        case ElementKind::AnswerBox:
            builder.box(rect, e.checked);
            break;
        case ElementKind::Cell:
            builder.cell(rect, e.doubleWidth);
            break;
        case ElementKind::Line:
            builder.line(rect, e.doubleWidth);
            break;
        case ElementKind::RotatedText:
            builder.rotatedText(rect, e.text, font, e.opaque);
            break;
        case ElementKind::Picture:
            builder.picture(rect, e.picture);
            break;
        }
    }
}

} // namespace report
