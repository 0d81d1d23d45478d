/*
 * Builds PageList pages. PageBuilder appends primitives to the last page and stores their texts,
 * fonts and images in the list's tables, referring to them by index and reusing equal entries.
 * Texts that do not fit their room go through fit, which caches the results of fitNow. fitNow
 * tries sizes from the font's own down to minFitPoints in quarter-point steps and then wraps or
 * cuts with "…". The builder keeps caches of widths, wrapped lines and fit results, keyed by
 * indices into its own list. finishBuilding drops the string look-up table and trims each page's
 * storage.
 */
#include "reportengine/pagelist.h"

#include <QBuffer>
#include <QByteArray>
#include <functional>

namespace report {

namespace {

// Centre is tested before right, so an alignment carrying both centres.
quint8 alignFlag(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return primflag::AlignCenter;
    if (alignment & Qt::AlignRight)
        return primflag::AlignRight;
    return primflag::AlignLeft;
}

// Texts shrink in these steps, in points.
constexpr double fitStep = 0.25;
// Measures are exact; positions are kept as floats.
constexpr double slack = 0.005; // millimetres
const QString ellipsis = QStringLiteral("\u2026");
// A cut line is measured as the letters lie in the whole line; the mark after
// them may sit a little closer or wider than that.
constexpr double cutMargin = 0.05; // millimetres

// The longest start of `text` that fits `width` with "…" after it, and its
// width. `known`: the text's whole width when it is known already; with none
// the mark is added even when the whole text fits, because more follows.
std::pair<QString, double> cutToWidth(const FontSpec &font, const Measure &m, const QString &text,
                                      double width, double known = -1)
{
    // When the whole text is known to fit, it is returned unchanged with no mark.
    if (known >= 0 && known <= width + slack)
        return {text, known};
    const double mark = m.width(ellipsis);
    // When even the mark alone is wider than the room, nothing is printed.
    if (mark > width + slack)
        return {QString(), 0.0};
    // The letters as they lie in the whole line; the mark after them may sit
    // a little closer or wider than that.
    const auto [length, letters] = longestStart(font, text, width - mark - cutMargin);
    // Example: with a width of 20 mm and a mark of 1 mm, the letters get 18.95 mm. The width
    // returned adds the mark's own width to the letters' width.
    return {text.left(length) + ellipsis, letters + mark};
}

qsizetype stringBytes(const QString &s)
{
    // Shared text is counted where it is used; QString's own block header.
    return s.isEmpty() ? 0 : qsizetype(s.capacity()) * 2 + 24;
}

} // namespace

PageList::PageList(QObject *parent) : QObject(parent)
{
    // String 0 is the empty text, so a Primitive with ref 0 prints nothing and addString can
    // answer 0 without a look-up.
    strings.emplace_back();
    m_stringIndex.insert(QString(), 0);
}

PageList::~PageList() = default;

quint32 PageList::addString(const QString &text)
{
    if (text.isEmpty())
        return 0;
    auto it = m_stringIndex.constFind(text);
    if (it != m_stringIndex.constEnd())
        return *it;
    // The new index is the table's current size, so indices stay dense and in order of first use.
    const auto index = quint32(strings.size());
    strings.push_back(text);
    m_stringIndex.insert(text, index);
    return index;
}

void PageList::dropLastString()
{
    // String 0 is never removed.
    if (strings.size() <= 1)
        return;
    // The index entry is removed together with the string, so the next addString hands the same
    // index to a new text.
    m_stringIndex.remove(strings.back());
    strings.pop_back();
}

quint16 PageList::addFont(const FontSpec &spec)
{
    // This is a linear search, so a font's index is fixed at its first use. The index is returned
    // as 16 bits because Primitive::font holds 16 bits.
    for (size_t i = 0; i < fonts.size(); ++i) {
        // Sizes differ more often than names: the cheap fields first.
        const FontSpec &f = fonts[i];
        if (f.pointSize == spec.pointSize && f.bold == spec.bold && f.italic == spec.italic &&
            f.underline == spec.underline && f.family == spec.family)
            return quint16(i);
    }
    fonts.push_back(spec);
    return quint16(fonts.size() - 1);
}

quint32 PageList::addImage(const QImage &image)
{
    for (size_t i = 0; i < images.size(); ++i) {
        // Equality is by cacheKey, so only the same image or a shared copy of it is reused; an
        // equal picture in a separate buffer is added again.
        if (images[i].cacheKey() == image.cacheKey())
            return quint32(i);
    }
    images.push_back(image);
    return quint32(images.size() - 1);
}

void PageList::finishBuilding()
{
    // Clears the string look-up table to free its memory, and trims each page's spare capacity.
    m_stringIndex = {};
    for (Page &p : pages)
        p.items.shrink_to_fit();
    complete = true;
}

bool PageList::sameContent(const PageList &other) const
{
    if (title != other.title || paperSize != other.paperSize || pages != other.pages ||
        strings != other.strings || fonts != other.fonts || images.size() != other.images.size())
        return false;
    for (size_t i = 0; i < images.size(); ++i) {
        // Both sides are converted to one format so that equal pixels held in different formats
        // compare equal.
        if (images[i].convertToFormat(QImage::Format_ARGB32) !=
            other.images[i].convertToFormat(QImage::Format_ARGB32))
            return false;
    }
    return true;
}

qsizetype PageList::memoryUse() const
{
    // Counts capacities rather than sizes, since capacity is what is held. Each hash entry is
    // estimated at 48 bytes.
    qsizetype bytes = sizeof(*this);
    for (const Page &p : pages)
        bytes += qsizetype(sizeof(Page) + p.items.capacity() * sizeof(Primitive));
    bytes += qsizetype(strings.capacity() * sizeof(QString));
    for (const QString &s : strings)
        bytes += stringBytes(s);
    for (const QImage &i : images)
        bytes += i.sizeInBytes();
    bytes += m_stringIndex.size() * 48;
    return bytes;
}

PageBuilder::PageBuilder(PageList &list) : m_list(list)
{
    ensureFontSubstitutes();
}

void PageBuilder::newPage()
{
    m_list.pages.emplace_back();
}

Primitive &PageBuilder::add(PrimitiveKind kind, const QRectF &rect, quint8 flags)
{
    // The first primitive opens a page when none has been started.
    if (m_list.pages.empty())
        newPage();
    Primitive &p = page().items.emplace_back();
    p.kind = kind;
    p.x = float(rect.x());
    p.y = float(rect.y());
    p.w = float(rect.width());
    p.h = float(rect.height());
    p.flags = flags;
    return p;
}

const Measure &PageBuilder::measure(quint16 font)
{
    // m_measures is indexed by font index, so every font up to the one asked for gets its Measure,
    // in order.
    while (m_measures.size() <= font)
        m_measures.emplace_back(m_list.font(quint16(m_measures.size())));
    return m_measures[font];
}

QRectF PageBuilder::roomOrPaper(const QRectF &room) const
{
    // A null room stands for the whole sheet, from the origin to paperSize.
    return room.isNull() ? QRectF(QPointF(0, 0), m_list.paperSize) : room;
}

double PageBuilder::widthOf(quint32 ref, quint16 font)
{
    // The font index fills the low 16 bits and the string index the bits above, so no two pairs
    // share a key.
    const quint64 key = (quint64(ref) << 16) | font;
    auto it = m_widths.constFind(key);
    if (it == m_widths.constEnd())
        it = m_widths.insert(key, measure(font).width(m_list.string(ref)));
    return *it;
}

QStringList PageBuilder::wrapped(const FontSpec &font, const QString &text, double width)
{
    // The key holds the font's index, the width to six significant digits and the text.
    const QString key = QString::number(m_list.addFont(font)) + QLatin1Char('|') +
                        QString::number(width, 'g', 6) + QLatin1Char('|') + text;
    auto cached = m_wraps.constFind(key);
    if (cached == m_wraps.constEnd()) {
        // The cache is emptied whole once it passes 4096 entries, which keeps it bounded on long
        // reports.
        if (m_wraps.size() > 4096)
            m_wraps.clear();
        cached = m_wraps.insert(key, wrapLines(font, text, width));
    }
    return *cached;
}

PageBuilder::Fitted PageBuilder::fit(const QString &text, quint16 font, bool oneLine, double width,
                                     double height, double textWidth)
{
    // Width and height are rounded to hundredths of a millimetre, so rooms that differ by less
    // than that share a result. textWidth is not part of the key.
    const FitKey key{text, font, oneLine, qint32(qRound(width * 100)),
                     qint32(qRound(height * 100))};
    auto it = m_fits.constFind(key);
    if (it == m_fits.constEnd()) {
        if (m_fits.size() > 4096)
            m_fits.clear();
        it = m_fits.insert(key, fitNow(text, font, oneLine, width, height, textWidth));
    }
    return *it;
}

PageBuilder::Fitted PageBuilder::fitNow(const QString &given, quint16 font, bool oneLine,
                                        double width, double height, double textWidth)
{
    QString text = given;
    if (oneLine) {
        // A one-line text turns its line breaks into spaces before measuring.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    const FontSpec base = m_list.font(font);
    const double full = base.pointSize;
    // A font already smaller than minFitPoints is never shrunk; it is only wrapped or cut.
    const double smallest = qMin(full, minFitPoints);
    // Widths and heights grow in proportion to the size: the outlines are not hinted.
    const double fullWidth =
        textWidth >= 0 && text == given ? textWidth : measure(font).width(text);
    const double fullHeight = measure(font).lineHeight();
    std::vector<double> sizes;
    // Example: at 10 pt this gives 10, 9.75 … 7.25, and the push after the loop adds 7, for 13
    // sizes in descending order. The 1e-9 keeps rounding from adding a near-duplicate of the
    // smallest size. A 6 pt font gets the single size 6.
    for (int step = 0; full - step * fitStep > smallest + 1e-9; ++step)
        sizes.push_back(full - step * fitStep);
    sizes.push_back(smallest);
    const auto sized = [&](double points) {
        FontSpec f = base;
        f.pointSize = points;
        return m_list.addFont(f);
    };
    const auto done = [&](quint16 f, const QStringList &lines, double known = -1) {
        Fitted out;
        out.font = f;
        out.lines = int(lines.size());
        out.ref = m_list.addString(lines.join(QLatin1Char('\n')));
        out.width = known;
        // When no width is known, the widest line at the chosen font is used.
        for (int i = 0; known < 0 && i < lines.size(); ++i)
            out.width = qMax(out.width, measure(f).width(lines[i]));
        return out;
    };
    const auto linesAt = [&](double points) {
        return wrapped(m_list.font(sized(points)), text, width);
    };
    // Heights scale with the point size, so only the full size is measured.
    const auto heightAt = [&](double points) { return fullHeight * points / full; };

    // The largest size at which the lines fit: smaller sizes never need more
    // lines, so the sizes are halved rather than tried one by one.
    const auto largestWrapped = [&](const std::function<bool(double, int)> &fits) {
        int lo = 0, hi = int(sizes.size()) - 1;
        // The smallest size is checked first, and -1 means that not even it fits.
        if (!fits(sizes[hi], int(linesAt(sizes[hi]).size())))
            return -1;
        while (lo < hi) {
            // This finds the first index that fits, which is the largest size that fits, because
            // later entries are smaller.
            const int mid = (lo + hi) / 2;
            if (fits(sizes[mid], int(linesAt(sizes[mid]).size())))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };

    if (oneLine) {
        for (double points : sizes) {
            // The first size that fits is the largest, since sizes run from large to small.
            if (fullWidth * points / full <= width + slack && heightAt(points) <= height + slack)
                return done(sized(points), {text}, fullWidth * points / full);
        }
        // Too wide even at the smallest size: more lines where there is room for them.
        if (2 * heightAt(smallest) > height + slack) {
            const quint16 f = sized(smallest);
            const auto [cut, cutWidth] =
                cutToWidth(m_list.font(f), measure(f), text, width, fullWidth * smallest / full);
            return done(f, {cut}, cutWidth);
        }
        const int at = largestWrapped(
            [&](double points, int lines) { return lines * heightAt(points) <= height + slack; });
        if (at >= 0)
            return done(sized(sizes[at]), linesAt(sizes[at]));
    } else {
        const int at = largestWrapped([&](double points, int lines) {
            // Lines allowed is the room's height over one line's height, rounded down but at least
            // 1. The 0.01 keeps float error from losing a line: a height of 11.999 with 4 mm lines
            // still allows 3.
            return lines <= qMax(1, int((height + 0.01) / heightAt(points)));
        });
        if (at >= 0)
            return done(sized(sizes[at]), linesAt(sizes[at]));
    }
    // The lines that fit at the smallest size, the last one cut.
    const quint16 f = sized(smallest);
    QStringList lines = wrapped(m_list.font(f), text, width);
    // With no size fitting, the text is wrapped at the smallest size and only as many lines as the
    // room holds are kept.
    const int room = qMax(1, int((height + 0.01) / heightAt(smallest)));
    if (lines.size() > room) {
        lines = lines.mid(0, room);
        // No known width is passed here, so "…" is always added, marking that lines were dropped.
        lines.last() = cutToWidth(m_list.font(f), measure(f), lines.last(), width).first;
    }
    return done(f, lines);
}

QRectF PageBuilder::autoText(const QPointF &topLeft, const QString &text, const FontSpec &font,
                             bool opaque, const QRectF &room)
{
    QString line = text;
    // Line breaks become spaces, because an autoText box is a single line.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const quint16 fontIndex = m_list.addFont(font);
    // The table's size is noted here so that the code below can tell whether addString created a
    // new entry.
    const size_t stringsBefore = m_list.strings.size();
    const quint32 ref = m_list.addString(line);
    const double width = widthOf(ref, fontIndex);
    const double height = measure(fontIndex).lineHeight();
    const QRectF limit = roomOrPaper(room);
    const double roomWidth = limit.right() - topLeft.x();
    const double roomHeight = limit.bottom() - topLeft.y();
    // An empty text is added as a zero-width primitive of one line's height whatever its room.
    if (line.isEmpty() || (width <= roomWidth + slack && height <= roomHeight + slack)) {
        const QRectF rect(topLeft, QSizeF(width, height));
        Primitive &p = add(PrimitiveKind::Text, rect, opaque ? primflag::Opaque : 0);
        p.ref = ref;
        p.font = fontIndex;
        return rect;
    }
    // What is printed is the fitted text; the text as given is not kept.
    if (m_list.strings.size() > stringsBefore) {
        // The dropped index will be handed to the next new string, so its cached width must go too
        // or that string would get this one's width.
        m_widths.remove((quint64(ref) << 16) | fontIndex);
        m_list.dropLastString();
    }
    const Fitted f = fit(line, fontIndex, true, roomWidth, roomHeight, width);
    const double lh = measure(f.font).lineHeight();
    // A wrapped text takes the room's whole width; a single line is as wide as its fitted text.
    const QRectF rect(topLeft, QSizeF(f.lines > 1 ? roomWidth : f.width, lh * f.lines));
    quint8 flags = opaque ? primflag::Opaque : 0;
    if (f.lines > 1)
        flags |= primflag::Wrapped;
    Primitive &p = add(PrimitiveKind::Text, rect, flags);
    p.ref = f.ref;
    p.font = f.font;
    return rect;
}

QRectF PageBuilder::boxText(const QRectF &box, const QString &text, const FontSpec &font,
                            Qt::Alignment alignment, bool opaque, const QRectF &room)
{
    const quint16 fontIndex = m_list.addFont(font);
    const double lh = measure(fontIndex).lineHeight();
    const QRectF limit = roomOrPaper(room);
    QRectF rect = box;
    // A box reaching past its room is narrowed to it.
    rect.setWidth(qMax(0.0, qMin(rect.right(), limit.right()) - rect.left()));
    // A box with no height counts as one line: its height is set to one line, but fit may use the
    // room below it for more.
    const bool oneLine = rect.height() <= 0;
    if (oneLine)
        rect.setHeight(lh);
    const double height =
        oneLine ? limit.bottom() - rect.top() : qMin(rect.height(), limit.bottom() - rect.top());
    const QStringList all = wrapped(font, text, rect.width());
    // For a one-line box, rect.height() is one line, so roomFor is 1 here.
    const int roomFor = qMax(1, int((qMin(rect.height(), height) + 0.01) / lh));
    quint8 flags = alignFlag(alignment);
    if (opaque)
        flags |= primflag::Opaque;
    quint32 ref = 0;
    quint16 used = fontIndex;
    int lines = int(all.size());
    if (lines <= roomFor) {
        // When all lines fit at the given font, they are stored joined with '\n' as the Wrapped
        // flag expects.
        ref = m_list.addString(all.join(QLatin1Char('\n')));
    } else {
        const Fitted f = fit(text, fontIndex, oneLine, rect.width(), height);
        ref = f.ref;
        used = f.font;
        lines = f.lines;
        if (oneLine)
            rect.setHeight(measure(used).lineHeight() * lines);
    }
    if (lines > 1)
        flags |= primflag::Wrapped;
    Primitive &p = add(PrimitiveKind::Text, rect, flags);
    p.ref = ref;
    p.font = used;
    return rect;
}

void PageBuilder::cell(const QRectF &rect, bool doubleWidth)
{
    add(PrimitiveKind::Cell, rect, doubleWidth ? primflag::DoubleLine : 0);
}

void PageBuilder::line(const QRectF &box, bool doubleWidth)
{
    add(PrimitiveKind::Line, box, doubleWidth ? primflag::DoubleLine : 0);
}

void PageBuilder::box(const QRectF &rect, bool checked)
{
    add(PrimitiveKind::Box, rect, checked ? primflag::Checked : 0);
}

QRectF PageBuilder::rotatedText(const QRectF &box, const QString &text, const FontSpec &font,
                                bool opaque)
{
    FontSpec f = font;
    QStringList lines = text.split(QLatin1Char('\n'));
    QRectF rect = box;
    // With no size given, the box's width holds the lines side by side and its height is the
    // longest line.
    if (box.width() <= 0 || box.height() <= 0) {
        double longest = 0;
        for (const QString &l : lines)
            longest = qMax(longest, textWidth(f, l));
        rect.setSize(QSizeF(lineHeight(f) * lines.size(), longest));
    } else {
        // Turned, the box's height is the length of a line and its width holds
        // the lines side by side.
        for (int step = 0; step < 200 && f.pointSize > 1.0; ++step) {
            double longest = 0;
            for (const QString &l : lines)
                longest = qMax(longest, textWidth(f, l));
            if (longest <= box.height() && lineHeight(f) * lines.size() <= box.width())
                break;
            f.pointSize -= 0.25;
        }
    }
    quint8 flags = primflag::AlignCenter;
    if (opaque)
        flags |= primflag::Opaque;
    if (lines.size() > 1)
        flags |= primflag::Wrapped;
    Primitive &p = add(PrimitiveKind::RotatedText, rect, flags);
    // Lines are joined again with '\n' so that the table holds the same text that was split.
    p.ref = m_list.addString(lines.join(QLatin1Char('\n')));
    p.font = m_list.addFont(f);
    return rect;
}

void PageBuilder::picture(const QRectF &rect, const QImage &image)
{
    Primitive &p = add(PrimitiveKind::Picture, rect, 0);
    p.ref = m_list.addImage(image);
}

} // namespace report
