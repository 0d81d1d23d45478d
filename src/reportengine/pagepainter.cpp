#include "reportengine/pagepainter.h"

#include "dataset/engineerror.h"
#include "dataset/privatefile.h"
#include "reportengine/pagelist.h"

#include <QDir>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTransform>
#include <cmath>
#include <optional>
#include <vector>

namespace report::pagepainter {

namespace {

// Pen widths of outlines and lines.
constexpr double thinMm = 0.2;
constexpr double doubleMm = 0.5;
// Resolution of PDF files: fine enough for any printer, and 16 pixels to the
// point, so every size a text is laid out or shrunk to (quarters of a point)
// is a font of whole pixels, drawn as it is.
constexpr int pdfDpi = 1152;
constexpr double mmPerPoint = 25.4 / 72.0;

// Fonts made for a pixel size are kept: building a font engine costs more
// than drawing a page. Fonts come in whole pixels only; the painter stretches
// the rest (see Painter::line).
const QFont &cachedFont(const FontSpec &spec, int pixels)
{
    static QHash<QString, QFont> fonts;
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(spec.family)
                            .arg(pixels)
                            .arg(int(spec.bold))
                            .arg(int(spec.italic))
                            .arg(int(spec.underline));
    auto it = fonts.constFind(key);
    if (it == fonts.constEnd()) {
        if (fonts.size() > 512)
            fonts.clear();
        QFont f = deviceFont(spec);
        f.setPixelSize(pixels);
        it = fonts.insert(key, f);
    }
    return *it;
}

class Painter {
public:
    Painter(QPainter &p, const PageList &list, double pxPerMm)
        : m_p(p), m_list(list), m_scale(pxPerMm), m_fonts(list.fonts.size())
    {
        for (const FontSpec &f : list.fonts)
            m_measures.emplace_back(f);
        m_thin = QPen(Qt::black, qMax(1.0, thinMm * pxPerMm));
        m_thin.setJoinStyle(Qt::MiterJoin);
        m_thick = QPen(Qt::black, qMax(1.0, doubleMm * pxPerMm));
        m_thick.setJoinStyle(Qt::MiterJoin);
    }

    void setOrigin(const QPointF &origin) { m_origin = origin; }

    QRectF toDevice(const Primitive &pr) const
    {
        return QRectF(m_origin.x() + pr.x * m_scale, m_origin.y() + pr.y * m_scale, pr.w * m_scale,
                      pr.h * m_scale);
    }

    void draw(const Primitive &pr)
    {
        const QRectF r = toDevice(pr);
        switch (pr.kind) {
        case PrimitiveKind::Cell:
            usePen(pr.flags & primflag::DoubleLine ? Pen::Thick : Pen::Thin);
            useBrush(true);
            m_p.drawRect(r);
            break;
        case PrimitiveKind::Line: {
            usePen(pr.flags & primflag::DoubleLine ? Pen::Thick : Pen::Thin);
            if (r.width() >= r.height())
                m_p.drawLine(QLineF(r.left(), r.center().y(), r.right(), r.center().y()));
            else
                m_p.drawLine(QLineF(r.center().x(), r.top(), r.center().x(), r.bottom()));
            break;
        }
        case PrimitiveKind::Box:
            usePen(Pen::Thin);
            useBrush(true);
            m_p.drawRect(r);
            if (pr.flags & primflag::Checked) {
                // Only the slanting strokes of the cross need smoothing.
                m_p.setRenderHint(QPainter::Antialiasing, true);
                m_p.drawLine(r.topLeft(), r.bottomRight());
                m_p.drawLine(r.bottomLeft(), r.topRight());
                m_p.setRenderHint(QPainter::Antialiasing, false);
            }
            break;
        case PrimitiveKind::Text:
            lines(pr, r);
            break;
        case PrimitiveKind::RotatedText:
            rotated(pr, r);
            break;
        case PrimitiveKind::Picture:
            if (pr.ref < m_list.images.size())
                m_p.drawImage(r, m_list.image(pr.ref));
            break;
        }
    }

private:
    enum class Pen { None, Thin, Thick, Text };

    void usePen(Pen pen)
    {
        if (pen == m_pen)
            return;
        m_pen = pen;
        m_p.setPen(pen == Pen::Thin ? m_thin : pen == Pen::Thick ? m_thick : QPen(Qt::black));
    }

    void useBrush(bool white)
    {
        if (m_brushSet && m_white == white)
            return;
        m_brushSet = true;
        m_white = white;
        m_p.setBrush(white ? QBrush(Qt::white) : QBrush());
    }

    void useFont(quint16 index)
    {
        if (m_font == index)
            return;
        std::optional<DeviceFont> &slot = m_fonts[index];
        if (!slot) {
            const FontSpec &spec = m_list.font(index);
            const double pixels = spec.pointSize * mmPerPoint * m_scale;
            const int whole = qMax(1, qRound(pixels));
            const double stretch = pixels / whole;
            slot = DeviceFont{cachedFont(spec, whole),
                              std::fabs(stretch - 1.0) < 1e-6 ? 1.0 : stretch};
        }
        m_p.setFont(slot->font);
        m_font = index;
    }

    // Line height and ascent of a font, in device pixels, from the outlines.
    double lineHeightOf(quint16 index) const { return m_measures[index].lineHeight() * m_scale; }
    double ascentOf(quint16 index) const { return m_measures[index].ascent() * m_scale; }

    void line(const QString &text, quint16 font, quint8 flags, const QRectF &box)
    {
        double x = box.left();
        const quint8 align = flags & primflag::AlignMask;
        if (align != primflag::AlignLeft) {
            const double width = m_measures[font].width(text) * m_scale;
            x += align == primflag::AlignCenter ? (box.width() - width) / 2 : box.width() - width;
        }
        const QPointF baseline(x, box.top() + ascentOf(font));
        const double stretch = m_fonts[font]->stretch;
        if (stretch == 1.0) {
            m_p.drawText(baseline, text);
            return;
        }
        // A font of whole pixels drawn to the size the text was measured at,
        // so a line is as long on the screen as on paper and in its room.
        const QTransform before = m_p.transform();
        m_p.setTransform(QTransform::fromScale(stretch, stretch) *
                         QTransform::fromTranslate(baseline.x(), baseline.y()) * before);
        m_p.drawText(QPointF(0, 0), text);
        m_p.setTransform(before);
    }

    // Lines of a text, one under the other from the top of `r`.
    void lines(const Primitive &pr, const QRectF &r)
    {
        if (pr.flags & primflag::Opaque) {
            m_p.fillRect(r, Qt::white);
        }
        const QString &s = m_list.string(pr.ref);
        if (s.isEmpty())
            return;
        useFont(pr.font);
        usePen(Pen::Text);
        if (!(pr.flags & primflag::Wrapped)) {
            line(s, pr.font, pr.flags, r);
            return;
        }
        const double lh = lineHeightOf(pr.font);
        QRectF box(r.left(), r.top(), r.width(), lh);
        for (const QString &l : s.split(QLatin1Char('\n'))) {
            line(l, pr.font, pr.flags, box);
            box.translate(0, lh);
        }
    }

    void rotated(const Primitive &pr, const QRectF &r)
    {
        m_p.save();
        // Turned a quarter to the left: the text runs up from the box's bottom.
        m_p.translate(r.left(), r.bottom());
        m_p.rotate(-90);
        lines(pr, QRectF(0, 0, r.height(), r.width()));
        m_p.restore();
        // What restore brought back is not what was last set here.
        m_pen = Pen::None;
        m_brushSet = false;
        m_font = 0xFFFF;
    }

    QPainter &m_p;
    const PageList &m_list;
    QPointF m_origin;
    struct DeviceFont {
        QFont font;
        double stretch; // the size wanted over the font's whole pixels
    };
    double m_scale;
    QPen m_thin, m_thick;
    std::vector<std::optional<DeviceFont>> m_fonts; // copies: the cache may be cleared
    std::vector<Measure> m_measures;
    Pen m_pen = Pen::None;
    bool m_brushSet = false;
    bool m_white = false;
    quint16 m_font = 0xFFFF;
};

void paintWith(Painter &p, const PageList &list, int index, const QRectF &exposed)
{
    const bool clip = exposed.isValid();
    // Outlines reach half a pen beyond their rectangle.
    const QRectF area = clip ? exposed.adjusted(-4, -4, 4, 4) : QRectF();
    for (const Primitive &pr : list.pages[size_t(index)].items) {
        if (clip) {
            QRectF r = p.toDevice(pr);
            if (pr.kind == PrimitiveKind::Text && !(pr.flags & primflag::Wrapped))
                r.setRight(qMax(r.right(), r.left() + 2000)); // a line may run past its box
            if (!r.normalized().adjusted(-1, -1, 1, 1).intersects(area))
                continue;
        }
        p.draw(pr);
    }
}

} // namespace

void paint(QPainter &painter, const PageList &list, int index, const QPointF &origin,
           double pixelsPerMm, const QRectF &exposed)
{
    if (index < 0 || index >= list.pageCount())
        return;
    painter.save();
    // Outlines run along the axes and stay sharp without smoothing.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    Painter p(painter, list, pixelsPerMm);
    p.setOrigin(origin);
    paintWith(p, list, index, exposed);
    painter.restore();
}

QImage render(const PageList &list, int index, double dpi)
{
    const double pxPerMm = dpi / 25.4;
    const QSize size(qCeil(list.paperSize.width() * pxPerMm),
                     qCeil(list.paperSize.height() * pxPerMm));
    QImage image(size, QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, list, index, QPointF(0, 0), pxPerMm);
    return image;
}

bool writePdf(const PageList &list, QIODevice *device, QString *error)
{
    QPdfWriter writer(device);
    writer.setResolution(pdfDpi);
    writer.setTitle(list.title);
    writer.setCreator(QStringLiteral("Velmora"));
    writer.setPageLayout(QPageLayout(QPageSize(list.paperSize, QPageSize::Millimeter),
                                     list.paperSize.width() <= list.paperSize.height()
                                         ? QPageLayout::Portrait
                                         : QPageLayout::Landscape,
                                     QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = device->errorString();
        return false;
    }
    // One painter for every page, so fonts and measures are made once.
    Painter p(painter, list, pdfDpi / 25.4);
    for (int i = 0; i < list.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        paintWith(p, list, i, QRectF());
    }
    return painter.end();
}

void writePdfFile(const PageList &list, const QString &path)
{
    QSaveFile file(path);
    if (!privatefile::open(file))
        throw EngineError(QStringLiteral("PDF dosyası yazılamadı: %1\n%2\nBaşka bir klasör ya da "
                                         "dosya adı seçin.")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    QString reason;
    if (!writePdf(list, &file, &reason) || !file.commit())
        throw EngineError(QStringLiteral("PDF dosyası yazılamadı: %1\n%2\nDiskte yer olduğunu ve "
                                         "klasöre yazılabildiğini denetleyin.")
                              .arg(QDir::toNativeSeparators(path),
                                   reason.isEmpty() ? file.errorString() : reason));
}

} // namespace report::pagepainter
