#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

#include "reportengine/fonts.h"

// A prepared report: its pages as drawing primitives in millimetres from the
// paper's top-left corner, with every text already fetched and formatted,
// every box already ticked or not. A page list never reads a database again;
// the preview, the printer and PDF files all draw it through the page painter.
namespace report {

enum class PrimitiveKind : quint8 {
    Text = 1,    // one line, or lines broken for a fixed box
    Cell,        // thin black outline, white interior
    Line,        // through the middle of its box, along its longer side
    Box,         // square answer box, crossed when ticked
    RotatedText, // reads from bottom to top; the rectangle is the turned box
    Picture,     // a bitmap scaled to its rectangle
};

namespace primflag {
enum : quint8 {
    AlignLeft = 0,
    AlignCenter = 1,
    AlignRight = 2,
    AlignMask = 3,
    Wrapped = 4,    // the text holds the lines it was broken into, '\n' between
    Opaque = 8,     // white background behind the text
    Checked = 16,   // a ticked box
    DoubleLine = 32 // a line or outline of double width
};
constexpr quint8 known = AlignMask | Wrapped | Opaque | Checked | DoubleLine;
} // namespace primflag

// 24 bytes: a thousand pages of a dense form stay a few megabytes.
struct Primitive {
    float x = 0, y = 0, w = 0, h = 0;
    quint32 ref = 0;  // string (texts) or picture (pictures) of the page list
    quint16 font = 0; // font of the page list (texts)
    PrimitiveKind kind = PrimitiveKind::Text;
    quint8 flags = 0;

    QRectF rect() const { return QRectF(x, y, w, h); }
    bool operator==(const Primitive &) const = default;
};

struct Page {
    std::vector<Primitive> items;
    bool operator==(const Page &) const = default;
};

class PageList : public QObject {
    Q_OBJECT
public:
    explicit PageList(QObject *parent = nullptr);
    ~PageList() override;

    QString title;
    QSizeF paperSize{210.0, 297.0}; // millimetres
    // False while the pages are being built; only a complete list is saved.
    bool complete = false;

    int pageCount() const { return int(pages.size()); }
    const QString &string(quint32 index) const { return strings[index]; }
    const FontSpec &font(quint16 index) const { return fonts[index]; }
    const QImage &image(quint32 index) const { return images[index]; }

    // Tables the primitives refer to. Strings are kept once however often they
    // are printed; string 0 is the empty text.
    quint32 addString(const QString &text);
    // Takes back the string added last, which nothing refers to.
    void dropLastString();
    // Room for about this many different strings while the pages are built.
    void expectStrings(qsizetype count) { m_stringIndex.reserve(count); }
    quint16 addFont(const FontSpec &spec);
    quint32 addImage(const QImage &image);
    // Forgets the look-up tables used while building; the lists stay.
    void finishBuilding();

    // Same title, paper, pages and everything they refer to.
    bool sameContent(const PageList &other) const;
    // Bytes the list holds, for measuring.
    qsizetype memoryUse() const;

    std::vector<Page> pages;
    std::vector<QString> strings;
    std::vector<FontSpec> fonts;
    std::vector<QImage> images;

private:
    QHash<QString, quint32> m_stringIndex;
};

// The smallest size a text is shrunk to when it does not fit its room.
constexpr double minFitPoints = 7.0;

// Adds primitives to the pages of a list; measures texts in millimetres for
// boxes that grow to their text and breaks texts into the lines of fixed boxes.
// The report engine builds its pages with it, and so can any window that puts
// a list of its own on paper.
//
// Every text stays inside its room: the inside of the cell it is written in,
// or the paper when none is given. What does not fit is settled here, once,
// so the preview, the printer and a PDF all show the same: a one-line text
// shrinks, down to minFitPoints; if it is still too wide it breaks into lines
// where the room is high enough for a second line, and otherwise it is cut
// with "…". A fixed box keeps its lines within its height the same way: it
// shrinks, and then its last line is cut with "…".
class PageBuilder {
public:
    explicit PageBuilder(PageList &list);

    PageList &list() { return m_list; }
    // Starts a new page; primitives go onto the last page.
    void newPage();
    Page &page() { return m_list.pages.back(); }

    // One line of text at `topLeft`, its box as wide as the text.
    QRectF autoText(const QPointF &topLeft, const QString &text, const FontSpec &font,
                    bool opaque = false, const QRectF &room = QRectF());
    // Text in a fixed box, broken into lines at the box's width. A box of no
    // height is one line high, or as high as its room where a line must wrap.
    QRectF boxText(const QRectF &box, const QString &text, const FontSpec &font,
                   Qt::Alignment alignment = Qt::AlignLeft, bool opaque = false,
                   const QRectF &room = QRectF());
    void cell(const QRectF &rect, bool doubleWidth = false);
    void line(const QRectF &box, bool doubleWidth = false);
    void box(const QRectF &rect, bool checked);
    // Text turned to read upwards with its left end at the bottom of the box.
    // Without a box size the box fits the text; a given box takes every line
    // of the text, smaller if they would not fit at the font's size.
    QRectF rotatedText(const QRectF &box, const QString &text, const FontSpec &font,
                       bool opaque = false);
    void picture(const QRectF &rect, const QImage &image);

private:
    // A text as it is printed once it fits its room.
    struct Fitted {
        quint32 ref = 0;
        quint16 font = 0;
        int lines = 1;
        double width = 0; // of the widest line
    };
    struct FitKey {
        QString text;
        quint16 font;
        bool oneLine;
        qint32 width, height; // hundredths of a millimetre
        bool operator==(const FitKey &) const = default;
    };
    friend size_t qHash(const FitKey &key, size_t seed)
    {
        return qHashMulti(seed, key.text, key.font, key.oneLine, key.width, key.height);
    }

    Primitive &add(PrimitiveKind kind, const QRectF &rect, quint8 flags);
    const Measure &measure(quint16 font);
    QRectF roomOrPaper(const QRectF &room) const;
    double widthOf(quint32 ref, quint16 font);
    QStringList wrapped(const FontSpec &font, const QString &text, double width);
    // `textWidth`: the text's width at its own size when it is known already.
    Fitted fit(const QString &text, quint16 font, bool oneLine, double width, double height,
               double textWidth = -1);
    Fitted fitNow(const QString &text, quint16 font, bool oneLine, double width, double height,
                  double textWidth);

    PageList &m_list;
    std::vector<Measure> m_measures;     // by font of the list
    QHash<quint64, double> m_widths;     // by string and font: captions repeat on every page
    QHash<QString, QStringList> m_wraps; // by font, width and text
    QHash<FitKey, Fitted> m_fits;        // texts that needed fitting: values repeat too
};

} // namespace report
