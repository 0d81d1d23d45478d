#include "reportengine/fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextBoundaryFinder>
#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#endif
#include <QTextLayout>
#include <QTextOption>
#include <memory>
#include <vector>

namespace report {

namespace {

// Outlines are measured at this pixel size, where hinting no longer rounds.
constexpr double referencePixels = 1000.0;
// One point is 1/72 inch and an inch is 25.4 mm, so this is about 0.3528 mm per point.
constexpr double mmPerPoint = 25.4 / 72.0;

// Millimetres per reference pixel of a font of the given size.
double mmPerUnit(const FontSpec &spec)
{
    // A point size is the em height, and the em is laid out as referencePixels units. Example: at
    // 10 pt this gives 10 × 0.3528 / 1000 ≈ 0.00353 mm per unit, so an advance of 500 units is
    // about 1.76 mm.
    return spec.pointSize * mmPerPoint / referencePixels;
}

QFont referenceFont(const FontSpec &spec)
{
    QFont f = deviceFont(spec);
    // Setting the pixel size replaces the point size, so every size of a face gives the same
    // reference font here.
    f.setPixelSize(int(referencePixels));
    return f;
}

// Metrics of one face (family and style), at the reference size.
const QFontMetricsF &metricsOf(const FontSpec &spec)
{
    // Values are held through shared_ptr so that the address returned stays put when the hash
    // grows. Measure keeps that pointer for its whole life.
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    // The point size is left out of the key because metrics are always taken at the reference
    // size. Each bool adds 0 or 1 to '0', giving a digit.
    const QString key = spec.family + QLatin1Char('|') + QChar(u'0' + spec.bold) +
                        QChar(u'0' + spec.italic) + QChar(u'0' + spec.underline);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::make_shared<QFontMetricsF>(referenceFont(spec)));
    return **it;
}

} // namespace

void ensureFontSubstitutes()
{
    // A static local is initialised once, so the fonts are loaded and the substitutions inserted
    // only on the first call.
    static const bool done = [] {
#ifdef Q_OS_WIN
        // Windows has Arial; where it does not, the Liberation Sans files
        // installed beside the program stand in.
        if (!QFontDatabase::families().contains(QStringLiteral("Arial"), Qt::CaseInsensitive)) {
            const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
            for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
                QFontDatabase::addApplicationFont(fonts.filePath(file));
        }
#endif
        QFont::insertSubstitutions(QStringLiteral("Arial"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("Helvetica")});
        return true;
    }();
    Q_UNUSED(done);
}

QFont deviceFont(const FontSpec &spec, double scale)
{
    ensureFontSubstitutes();
    QFont f(spec.family);
    // Keeps the size positive when pointSize or scale is zero or negative.
    f.setPointSizeF(qMax(0.1, spec.pointSize * scale));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStyleHint(QFont::SansSerif);
    // Outline widths everywhere, so lines measured in millimetres fit at any zoom.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

// These initialisers run in declaration order, so m_metrics and m_mmPerUnit are set before the
// line height and ascent use them.
Measure::Measure(const FontSpec &spec)
    : m_metrics(&metricsOf(spec)), m_mmPerUnit(mmPerUnit(spec)),
      m_lineHeight((m_metrics->ascent() + m_metrics->descent()) * m_mmPerUnit),
      m_ascent(m_metrics->ascent() * m_mmPerUnit)
{
}

double Measure::width(const QString &text) const
{
    return text.isEmpty() ? 0.0 : m_metrics->horizontalAdvance(text) * m_mmPerUnit;
}

double textWidth(const FontSpec &spec, const QString &text)
{
    if (text.isEmpty())
        return 0.0;
    return metricsOf(spec).horizontalAdvance(text) * mmPerUnit(spec);
}

double lineHeight(const FontSpec &spec)
{
    const QFontMetricsF &m = metricsOf(spec);
    return (m.ascent() + m.descent()) * mmPerUnit(spec);
}

double ascent(const FontSpec &spec)
{
    return metricsOf(spec).ascent() * mmPerUnit(spec);
}

std::pair<int, double> longestStart(const FontSpec &spec, const QString &text, double width)
{
    if (text.isEmpty() || width <= 0)
        return {0, 0.0};
    // A line given no width holds the whole text, so cursorToX gives each position as it lies in
    // the full line, kerning included.
    QTextLayout layout(text, referenceFont(spec));
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const double unit = mmPerUnit(spec);
    std::vector<int> ends;
    // The ends collected are grapheme boundaries not preceded by whitespace, so a start never
    // splits a letter and never ends in a space.
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = letters.toNextBoundary(); at > 0; at = letters.toNextBoundary()) {
        if (!text.at(at - 1).isSpace())
            ends.push_back(int(at));
    }
    // The letters' right edges only grow along the line.
    const auto x = [&](int end) { return line.cursorToX(end) * unit; };
    // This is a binary search for the number of fitting ends. mid rounds up so that lo = mid
    // always moves forward. Example: with three ends, lo 0 and hi 3, mid is 2 and tests ends[1];
    // if that fits, lo becomes 2 and the next mid, 3, tests ends[2].
    int lo = 0, hi = int(ends.size()); // ends[0..lo) fit
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (x(ends[mid - 1]) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo == 0 ? std::pair<int, double>{0, 0.0}
                   : std::pair<int, double>{ends[lo - 1], x(ends[lo - 1])};
}

QStringList wrapLines(const FontSpec &spec, const QString &text, double width)
{
    QStringList lines;
    // QTextLayout works in reference pixels, so the box width is converted to them once.
    const double units = width / mmPerUnit(spec);
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString para = paragraph;
        // Stray carriage returns from "\r\n" breaks are removed. A paragraph that ends up empty
        // still gives an empty line, so blank lines are kept.
        para.remove(QLatin1Char('\r'));
        if (para.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(para, referenceFont(spec));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(units);
            QString piece = para.mid(line.textStart(), line.textLength());
            // Trailing spaces before a break are dropped so that a line's width counts only its
            // visible letters.
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace report
