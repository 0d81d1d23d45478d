#pragma once

#include <QString>
#include <optional>

#include "reportengine/report.h"

// Short ways of writing the forms' layouts as tables: every position in
// millimetres from the band's top-left corner, as the layouts give them.
namespace formlayout {

using report::Element;
using report::FontSpec;

// Captions and values start this far right of their cell's left edge and
// this far below its top.
constexpr double indent = 0.8;
constexpr double drop = 0.3;
// Height of a standard cell.
constexpr double rowHeight = 5.0;

FontSpec arial(double points, bool bold = false, bool underline = false);

class Writer {
public:
    explicit Writer(report::Report &report) : m_report(report) {}

    // A cell from x1 to x2 at the given top, `height` high.
    Element &cell(double x1, double x2, double y, double height = rowHeight);
    // An auto-sized caption at (x, y).
    Element &text(double x, double y, const QString &caption,
                  std::optional<FontSpec> font = std::nullopt);
    // A caption centred and broken into lines in a fixed box.
    Element &boxText(double x, double y, double width, double height, const QString &caption,
                     Qt::Alignment alignment = Qt::AlignHCenter,
                     std::optional<FontSpec> font = std::nullopt);
    // An auto-sized field text at (x, y).
    Element &field(double x, double y, const QString &field,
                   std::optional<FontSpec> font = std::nullopt);
    // A field text in a fixed box; a height of 0 is one line.
    Element &boxField(double x, double y, double width, double height, const QString &field,
                      Qt::Alignment alignment = Qt::AlignLeft);
    Element &fieldBox(double x, double y, double width, double height, const QString &field);
    Element &answerBox(const QString &name, double x, double y, double side);
    // A line through the middle of its box: from (x1, y) to (x2, y) or, with
    // x1 == x2, from (x1, y) down to (x1, y2).
    Element &hline(double x1, double x2, double y, bool doubleWidth = false);
    Element &vline(double x, double y1, double y2, bool doubleWidth = false);
    Element &rotated(double x, double y, const QString &caption, const FontSpec &font,
                     bool opaque = false);
    // Rotated lines fitted into a fixed box.
    Element &rotatedBox(double x, double y, double width, double height, const QString &lines,
                        const FontSpec &font);

private:
    Element &add(Element e);
    report::Report &m_report;
};

} // namespace formlayout
