#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <utility>

// Fonts of printed pages and their measures in millimetres. Layouts are made
// for Arial; where Arial itself is missing its metric-compatible stand-in
// (Liberation Sans, Arimo) draws it, so texts take the room they were laid out
// for. Measures come from the outlines, not from any screen or printer, so a
// page breaks its lines alike in the preview, on paper and in a PDF.
namespace report {

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec &) const = default;
};

// Registers the stand-ins for Arial once; called by everything that measures
// or draws.
void ensureFontSubstitutes();

// The font to draw with on a device, `scale` times its true size there.
QFont deviceFont(const FontSpec &spec, double scale = 1.0);

// The measures of one font, looked up once: for code that measures many texts.
class Measure {
public:
    explicit Measure(const FontSpec &spec);
    double width(const QString &text) const;
    double lineHeight() const { return m_lineHeight; }
    double ascent() const { return m_ascent; }

private:
    const QFontMetricsF *m_metrics;
    double m_mmPerUnit;
    double m_lineHeight;
    double m_ascent;
};

// Width of one line of text, in millimetres.
double textWidth(const FontSpec &spec, const QString &text);
// Height of one line (ascent + descent) and the ascent alone, in millimetres.
double lineHeight(const FontSpec &spec);
double ascent(const FontSpec &spec);

// The longest start of a one-line text that is at most `width` millimetres
// wide, cut between letters as a reader sees them and not after a space: its
// length in characters and its width.
std::pair<int, double> longestStart(const FontSpec &spec, const QString &text, double width);

// The lines a text breaks into in a box `width` millimetres wide: at spaces
// where it can, inside a word only when the word alone is wider than the box.
// Line breaks in the text are kept.
QStringList wrapLines(const FontSpec &spec, const QString &text, double width);

} // namespace report
