#include "reportengine/pagelist.h"

#include <QBuffer>
#include <QByteArray>

namespace report {

namespace {

quint8 alignFlag(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return primflag::AlignCenter;
    if (alignment & Qt::AlignRight)
        return primflag::AlignRight;
    return primflag::AlignLeft;
}

qsizetype stringBytes(const QString &s)
{
    // Shared text is counted where it is used; QString's own block header.
    return s.isEmpty() ? 0 : qsizetype(s.capacity()) * 2 + 24;
}

} // namespace

PageList::PageList(QObject *parent) : QObject(parent)
{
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
    const auto index = quint32(strings.size());
    strings.push_back(text);
    m_stringIndex.insert(text, index);
    return index;
}

quint16 PageList::addFont(const FontSpec &spec)
{
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i] == spec)
            return quint16(i);
    }
    fonts.push_back(spec);
    return quint16(fonts.size() - 1);
}

quint32 PageList::addImage(const QImage &image)
{
    for (size_t i = 0; i < images.size(); ++i) {
        if (images[i].cacheKey() == image.cacheKey())
            return quint32(i);
    }
    images.push_back(image);
    return quint32(images.size() - 1);
}

void PageList::finishBuilding()
{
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
        if (images[i].convertToFormat(QImage::Format_ARGB32) !=
            other.images[i].convertToFormat(QImage::Format_ARGB32))
            return false;
    }
    return true;
}

qsizetype PageList::memoryUse() const
{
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
    while (m_measures.size() <= font)
        m_measures.emplace_back(m_list.font(quint16(m_measures.size())));
    return m_measures[font];
}

QRectF PageBuilder::autoText(const QPointF &topLeft, const QString &text, const FontSpec &font,
                             bool opaque)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const quint32 ref = m_list.addString(line);
    const quint16 fontIndex = m_list.addFont(font);
    const quint64 key = (quint64(ref) << 16) | fontIndex;
    auto it = m_widths.constFind(key);
    const Measure &m = measure(fontIndex);
    if (it == m_widths.constEnd())
        it = m_widths.insert(key, m.width(line));
    const QRectF rect(topLeft, QSizeF(*it, m.lineHeight()));
    Primitive &p = add(PrimitiveKind::Text, rect, opaque ? primflag::Opaque : 0);
    p.ref = ref;
    p.font = fontIndex;
    return rect;
}

QRectF PageBuilder::boxText(const QRectF &box, const QString &text, const FontSpec &font,
                            Qt::Alignment alignment, bool opaque)
{
    const quint16 fontIndex = m_list.addFont(font);
    const double lh = measure(fontIndex).lineHeight();
    QRectF rect = box;
    if (rect.height() <= 0)
        rect.setHeight(lh);
    const QString key = QString::number(fontIndex) + QLatin1Char('|') +
                        QString::number(rect.width(), 'g', 6) + QLatin1Char('|') + text;
    auto cached = m_wraps.constFind(key);
    if (cached == m_wraps.constEnd()) {
        if (m_wraps.size() > 4096)
            m_wraps.clear();
        cached = m_wraps.insert(key, wrapLines(font, text, rect.width()));
    }
    QStringList lines = *cached;
    const int fit = qMax(1, int((rect.height() + 0.01) / lh));
    if (lines.size() > fit)
        lines = lines.mid(0, fit);
    quint8 flags = alignFlag(alignment);
    if (opaque)
        flags |= primflag::Opaque;
    if (lines.size() > 1)
        flags |= primflag::Wrapped;
    Primitive &p = add(PrimitiveKind::Text, rect, flags);
    p.ref = m_list.addString(lines.join(QLatin1Char('\n')));
    p.font = fontIndex;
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
