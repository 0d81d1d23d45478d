#pragma once

#include <QImage>
#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "reportengine/fonts.h"
#include "reportengine/pagelist.h"

class Dataset;

namespace report {

class PageBuilder;

enum class ElementKind {
    FixedText,   // a constant caption
    FieldText,   // the display text of a field of the current record
    FieldBox,    // answer box ticked when a logical field is true
    AnswerBox,   // answer box whose state program code sets before it is drawn
    Cell,        // thin black outline, white interior
    Line,        // through the middle of its box, thin or double width
    RotatedText, // a caption reading from bottom to top
    Picture,     // a bitmap at its position and size
};

// One printable element of a band. Positions and sizes are tenths of a
// millimetre from the band's top-left corner, so layouts are exact numbers.
struct Element {
    ElementKind kind = ElementKind::FixedText;
    QString name;
    int x = 0, y = 0, w = 0, h = 0;
    QString text;  // fixed and rotated text
    QString field; // field text and field box
    // Unset: the report's base font.
    std::optional<FontSpec> font;
    Qt::Alignment alignment = Qt::AlignLeft;
    // Texts: one line, the box growing to the text; otherwise a fixed box in
    // which the text breaks into lines.
    bool autoSize = true;
    bool opaque = false;
    bool doubleWidth = false;
    // Answer boxes: ticked or not, as program code last set it.
    bool checked = false;
    QImage picture;
    // The element's print handler: runs before anything of the band is drawn,
    // each time the band is printed.
    std::function<void()> beforePrint;
};

// Millimetres to the tenths an element keeps.
constexpr int tenths(double mm)
{
    return int(mm * 10.0 + (mm >= 0 ? 0.5 : -0.5));
}

struct PageSetup {
    QSizeF paper{210.0, 297.0}; // millimetres, portrait
    QMarginsF margins{10.0, 10.0, 10.0, 10.0};
};

// A report definition: a name, a title, the page set-up, a base font and one
// band of elements. Unbound, the band prints once on one page from the
// dataset's current record (its edit buffer while it is being edited); bound,
// the band prints once per record of the dataset, each on a page of its own,
// in the dataset's filter and order, and the run leaves the dataset on its
// last record (a run reads the rows where they stand and moves the cursor
// once, at the end, so nothing that follows the cursor works for every
// record). An empty dataset prints the band once with empty fields.
//
// The report owns the page list of its latest preparation; it goes when the
// report goes, and anything showing it sees it disappear.
class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(const QString &name, QObject *parent = nullptr);
    ~Report() override;

    QString title;
    PageSetup page;
    FontSpec baseFont;
    QSizeF band{190.0, 277.0}; // millimetres
    std::vector<Element> elements;

    Dataset *dataset = nullptr;
    bool bandPerRecord = false;

    Element &add(Element element);
    // The element of that name; nullptr when there is none.
    Element *element(const QString &name);
    // Sets an answer box, as a print handler does.
    void setChecked(const QString &name, bool checked);
    // The record being printed: a field's value and its display text, for
    // print handlers. Null and empty when there is no record.
    QVariant fieldValue(const QString &field);
    QString fieldText(const QString &field);

    // Builds the pages anew into a fresh page list owned by the report,
    // replacing the previous one, titled with the report's title. Throws
    // EngineError for a field the dataset lacks.
    PageList *prepare();
    PageList *pageList() const { return m_pageList; }

    // Where each text of the band may print, in millimetres on the paper: the
    // inside of the cell it is written in, within the printable area. Null for
    // elements that are not texts.
    std::vector<QRectF> textRooms() const;

private:
    void printBand(PageBuilder &builder, const std::vector<int> &fieldIndex,
                   const std::vector<QRectF> &rooms);
    bool haveRecord() const;
    QVariant valueAt(int fieldIndex);
    QString textAt(int fieldIndex);

    QPointer<PageList> m_pageList;
    // The row of the dataset's view being printed by a bound run; -1 while
    // the band prints the current record.
    int m_row = -1;
};

} // namespace report
