/*
 * Implements the formlayout Writer: each method builds one report Element of a given kind at a
 * millimetre position, converts positions and sizes with report::tenths, sets the fields that kind
 * needs and appends it to the report. Every method returns a reference to the stored element, so
 * callers can set more fields, such as name or opaque, after the call. Widths of cells and lines
 * are differences of converted edges, not converted differences.
 */
#include "reports/formlayout.h"

namespace formlayout {

using report::ElementKind;
using report::tenths;

// The family is always Arial; only size, weight and underline vary between callers.
FontSpec arial(double points, bool bold, bool underline)
{
    FontSpec f;
    f.family = QStringLiteral("Arial");
    f.pointSize = points;
    f.bold = bold;
    f.underline = underline;
    return f;
}

namespace {

// Width and height default to 0 for the auto-sized kinds; the fixed-box methods pass their own
// sizes.
Element at(ElementKind kind, double x, double y, double w = 0, double h = 0)
{
    Element e;
    e.kind = kind;
    e.x = tenths(x);
    e.y = tenths(y);
    e.w = tenths(w);
    e.h = tenths(h);
    return e;
}

} // namespace

// Returns the reference Report::add gives for the moved element; the Writer keeps no elements of
// its own.
Element &Writer::add(Element e)
{
    return m_report.add(std::move(e));
}

Element &Writer::cell(double x1, double x2, double y, double height)
{
    // Tenths of both edges, so a cell ends exactly where the layout says.
    Element e = at(ElementKind::Cell, x1, y);
    e.w = tenths(x2) - tenths(x1);
    e.h = tenths(height);
    return add(std::move(e));
}

Element &Writer::text(double x, double y, const QString &caption, std::optional<FontSpec> font)
{
    // autoSize is left untouched here, while boxText sets it false; this is the only difference
    // from a boxed caption besides the size.
    Element e = at(ElementKind::FixedText, x, y);
    e.text = caption;
    e.font = font;
    return add(std::move(e));
}

Element &Writer::boxText(double x, double y, double width, double height, const QString &caption,
                         Qt::Alignment alignment, std::optional<FontSpec> font)
{
    Element e = at(ElementKind::FixedText, x, y, width, height);
    e.text = caption;
    e.font = font;
    // A fixed box: the caption is broken and aligned inside width by height instead of sizing
    // itself.
    e.autoSize = false;
    e.alignment = alignment;
    return add(std::move(e));
}

Element &Writer::field(double x, double y, const QString &field, std::optional<FontSpec> font)
{
    Element e = at(ElementKind::FieldText, x, y);
    e.field = field;
    e.font = font;
    return add(std::move(e));
}

Element &Writer::boxField(double x, double y, double width, double height, const QString &field,
                          Qt::Alignment alignment)
{
    // Unlike boxText no font is taken, so the element's font stays unset.
    Element e = at(ElementKind::FieldText, x, y, width, height);
    e.field = field;
    e.autoSize = false;
    e.alignment = alignment;
    return add(std::move(e));
}

Element &Writer::fieldBox(double x, double y, double width, double height, const QString &field)
{
    // Only the field name is set; no text, font or alignment, so the box's look comes from its
    // FieldBox kind.
    Element e = at(ElementKind::FieldBox, x, y, width, height);
    e.field = field;
    return add(std::move(e));
}

Element &Writer::answerBox(const QString &name, double x, double y, double side)
{
    // The box is square, side used for both width and height; its name is what gozlemdefteri's
    // rules pass to setChecked.
    Element e = at(ElementKind::AnswerBox, x, y, side, side);
    e.name = name;
    return add(std::move(e));
}

Element &Writer::hline(double x1, double x2, double y, bool doubleWidth)
{
    Element e = at(ElementKind::Line, x1, y);
    // A horizontal line keeps h at 0 and gets w from the converted edges; vline below is the
    // mirror, with w 0 and h from y2 minus y1.
    e.w = tenths(x2) - tenths(x1);
    e.doubleWidth = doubleWidth;
    return add(std::move(e));
}

Element &Writer::vline(double x, double y1, double y2, bool doubleWidth)
{
    Element e = at(ElementKind::Line, x, y1);
    e.h = tenths(y2) - tenths(y1);
    e.doubleWidth = doubleWidth;
    return add(std::move(e));
}

Element &Writer::rotated(double x, double y, const QString &caption, const FontSpec &font,
                         bool opaque)
{
    // Only the rotated caption takes opaque as an argument; other kinds have it set on the
    // returned reference.
    Element e = at(ElementKind::RotatedText, x, y);
    e.text = caption;
    e.font = font;
    e.opaque = opaque;
    return add(std::move(e));
}

Element &Writer::rotatedBox(double x, double y, double width, double height, const QString &lines,
                            const FontSpec &font)
{
    Element e = at(ElementKind::RotatedText, x, y, width, height);
    e.text = lines;
    e.font = font;
    // autoSize false, so the lines are fitted to the given box rather than sizing it.
    e.autoSize = false;
    return add(std::move(e));
}

} // namespace formlayout
