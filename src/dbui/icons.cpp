/*
 * Builds each of the program's icons as a QIcon whose engine runs a drawing function whenever a
 * size is asked for, so no bitmap is stored. A drawing works in units of a 32 x 32 grid. The
 * engine's render fits and centres that grid in a square the size of the shorter side, leaves the
 * rest transparent, and rewrites every pixel to a pale grey for the Disabled mode. painted() wraps
 * a drawing in the engine, and each named icon function hands it a lambda. The lambdas share the
 * outline colour and pen and the helpers for a folded sheet, a plus badge and an arrow; they paint
 * back to front, so a later shape covers an earlier one where they overlap.
 */
#include "dbui/icons.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace icons {

namespace {

// Every picture is drawn on a 32 x 32 grid and scaled to the size asked for.
constexpr qreal grid = 32.0;

using Drawing = std::function<void(QPainter &)>;

// Dark stroke colour shared by every outline and by the wide under-strokes that frame the cancel
// curve and the find handle.
const QColor outline(40, 44, 52);

// Pen for the dark outlines. Round joins and caps keep the cut corners of the sheet and disk, and
// the ends of open strokes, from ending in sharp points. The width is in grid units, so the
// default 1.6 becomes 0.8 px at 16 px.
QPen outlinePen(qreal width = 1.6)
{
    QPen pen(outline, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Draws the picture into an image of the size asked for; the disabled look
// is the same picture in faded grey.
class PaintedIconEngine : public QIconEngine {
public:
    // The drawing is kept for the engine's lifetime and passed on by clone(), so every copy of the
    // QIcon draws the same picture.
    explicit PaintedIconEngine(Drawing drawing) : m_drawing(std::move(drawing)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // The image needs as many pixels as the device shows. A 16 x 16 rect at ratio 2 renders a
        // 32 x 32 image, drawn at scale 1 of the grid, so nothing is blown up afterwards.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QImage image = render(rect.size() * ratio, mode);
        QImage scaled = image;
        scaled.setDevicePixelRatio(ratio);
        painter->drawImage(rect, scaled);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        // Renders exactly the size asked for, with no device pixel ratio applied.
        return QPixmap::fromImage(render(size, mode));
    }

    QIconEngine *clone() const override { return new PaintedIconEngine(m_drawing); }

    // A fixed string naming this engine type; it is the same for every drawing.
    QString key() const override { return QStringLiteral("velmora-painted"); }

private:
    QImage render(const QSize &size, QIcon::Mode mode) const
    {
        // An empty size still gets a 1 x 1 image, so QPainter always has a valid device to open.
        // fade() reads these pixels as premultiplied because of this format.
        QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        // Starting fully transparent keeps everything outside the shapes see-through, including
        // the margins of a size that is not square.
        image.fill(Qt::transparent);
        {
            // The painter lives only in this block, so it has finished with the image before
            // fade() edits its pixels directly.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            // The grid is fitted to the shorter side and centred on the longer one. For 48 x 32
            // the side is 32, the origin moves to (8, 0) and the scale is 1; for 16 x 16 the scale
            // is 0.5.
            const qreal side = qMin(size.width(), size.height());
            p.translate((size.width() - side) / 2.0, (size.height() - side) / 2.0);
            p.scale(side / grid, side / grid);
            m_drawing(p);
        }
        if (mode == QIcon::Disabled)
            fade(image);
        return image;
    }

    // Turns each pixel into a grey between 100 and 227 at 45% of its alpha. An opaque white pixel
    // gives qGray 255, then 255 / 2 + 100 = 227, with alpha 255 * 45 / 100 = 114. A transparent
    // pixel keeps alpha 0. Colours are unpremultiplied before they are read and premultiplied
    // again before they are written, as the image format requires.
    static void fade(QImage &image)
    {
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(qUnpremultiply(line[x]));
                const int grey = qGray(c.rgb()) / 2 + 100;
                line[x] = qPremultiply(qRgba(grey, grey, grey, c.alpha() * 45 / 100));
            }
        }
    }

    Drawing m_drawing;
};

// Draws a white page inside r whose top-right corner is cut at 45° by fold units, then the
// turned-down corner as a grey triangle. For newRecord, r = (5, 3, 18, 24) and fold 6, so the cut
// runs from (17, 3) to (23, 9).
void sheet(QPainter &p, const QRectF &r, qreal fold)
{
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(outlinePen());
    p.setBrush(Qt::white);
    p.drawPath(page);
    // The corner path is left open. The brush fills it as a closed triangle, but the pen strokes
    // only its two inner edges, since the diagonal already carries the page's outline.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(210, 214, 222));
    p.drawPath(corner);
}

// Green disc with a white cross, both sized from radius. With radius 7 each bar is 2.94 wide and
// reaches 3.85 from the centre.
void plusBadge(QPainter &p, const QPointF &centre, qreal radius)
{
    p.setPen(outlinePen(1.4));
    p.setBrush(QColor(46, 160, 67));
    p.drawEllipse(centre, radius, radius);
    QPen bar(Qt::white, radius * 0.42);
    bar.setCapStyle(Qt::RoundCap);
    p.setPen(bar);
    const qreal arm = radius * 0.55;
    p.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
    p.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
}

// An arrow pointing left, its tip at (left, middle).
QPainterPath leftArrow(qreal left, qreal right, qreal middle, qreal head, qreal shaft)
{
    // The head is `head` long and reaches `head` above and below the middle; the shaft is `shaft`
    // thick. back() passes 3, 28, 16, 11, 10: tip at (3, 16), head corners at (14, 5) and (14,
    // 27), and a shaft from y 11 to 21 out to x 28.
    const qreal neck = left + head;
    QPainterPath path;
    path.moveTo(left, middle);
    path.lineTo(neck, middle - head);
    path.lineTo(neck, middle - shaft / 2);
    path.lineTo(right, middle - shaft / 2);
    path.lineTo(right, middle + shaft / 2);
    path.lineTo(neck, middle + shaft / 2);
    path.lineTo(neck, middle + head);
    path.closeSubpath();
    return path;
}

} // namespace

QIcon painted(Drawing drawing)
{
    // QIcon takes ownership of the engine it is given.
    return QIcon(new PaintedIconEngine(std::move(drawing)));
}

QIcon newRecord()
{
    return painted([](QPainter &p) {
        // The sheet ends at x 23, so the badge centred at (23, 23) covers its lower-right corner.
        // With radius 7 the badge reaches 30, still inside the grid.
        sheet(p, QRectF(5, 3, 18, 24), 6);
        p.setPen(QPen(QColor(160, 168, 180), 1.4));
        for (qreal y : {12.0, 16.0, 20.0})
            p.drawLine(QPointF(9, y), QPointF(17, y));
        plusBadge(p, QPointF(23, 23), 7);
    });
}

QIcon save()
{
    return painted([](QPainter &p) {
        QPainterPath disk;
        // The disk outline cuts its top-right corner from (24, 4) to (28, 8).
        disk.moveTo(4, 4);
        disk.lineTo(24, 4);
        disk.lineTo(28, 8);
        disk.lineTo(28, 28);
        disk.lineTo(4, 28);
        disk.closeSubpath();
        p.setPen(outlinePen());
        p.setBrush(QColor(45, 110, 200));
        p.drawPath(disk);
        // Metal shutter with its window, and the white label.
        p.setBrush(QColor(200, 206, 214));
        p.drawRect(QRectF(9, 4, 13, 8));
        // The shutter window is painted in the disk colour with no pen, so it reads as an opening
        // through to the disk.
        p.setBrush(QColor(45, 110, 200));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(17, 5.5, 3, 5));
        p.setPen(outlinePen(1.2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(8, 16, 16, 10), 1.5, 1.5);
        p.setPen(QPen(QColor(150, 160, 175), 1.2));
        p.drawLine(QPointF(11, 19.5), QPointF(21, 19.5));
        p.drawLine(QPointF(11, 22.5), QPointF(21, 22.5));
    });
}

QIcon remove()
{
    return painted([](QPainter &p) {
        const QColor red(214, 48, 49);
        p.setPen(outlinePen());
        p.setBrush(red);
        // Lid with its handle.
        p.drawRoundedRect(QRectF(12.5, 3, 7, 4), 1.5, 1.5);
        // Drawn after the handle, the lid covers the handle's lower edge: the handle spans y 3 to
        // 7 and the lid starts at 6.5.
        p.drawRoundedRect(QRectF(5, 6.5, 22, 4), 1.5, 1.5);
        QPainterPath bin;
        // The bin narrows from 17 units wide at y 11 to 13 wide at y 29.
        bin.moveTo(7.5, 11);
        bin.lineTo(24.5, 11);
        bin.lineTo(22.5, 29);
        bin.lineTo(9.5, 29);
        bin.closeSubpath();
        p.drawPath(bin);
        QPen groove(QColor(255, 220, 220), 1.8);
        groove.setCapStyle(Qt::RoundCap);
        p.setPen(groove);
        for (qreal x : {12.5, 16.0, 19.5})
            p.drawLine(QPointF(x, 14.5), QPointF(x, 25.5));
    });
}

QIcon cancel()
{
    return painted([](QPainter &p) {
        // A thick curve from the right back to the left, ending in a head.
        QPainterPath curve;
        curve.moveTo(10, 12);
        curve.cubicTo(QPointF(24, 6), QPointF(32, 20), QPointF(18, 28));
        // The curve is stroked twice, first 8.6 wide in the outline colour, then 5.4 wide in
        // orange on top. That leaves a 1.6 dark rim on each side, the width of outlinePen. Flat
        // caps end both strokes flush.
        QPen body(outline, 8.6);
        body.setCapStyle(Qt::FlatCap);
        p.setPen(body);
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        QPen fill(QColor(240, 140, 20), 5.4);
        fill.setCapStyle(Qt::FlatCap);
        p.setPen(fill);
        p.drawPath(curve);
        // The head is drawn last, with its own outline, over the start of the curve at (10, 12).
        QPainterPath head;
        head.moveTo(2, 12.5);
        head.lineTo(12.5, 3.5);
        head.lineTo(13, 21);
        head.closeSubpath();
        p.setPen(outlinePen());
        p.setBrush(QColor(240, 140, 20));
        p.drawPath(head);
    });
}

QIcon find()
{
    return painted([](QPainter &p) {
        // As with cancel, a 6 wide dark stroke under a 3.4 wide brown one leaves a 1.3 dark rim
        // around the grip.
        QPen handle(outline, 6);
        handle.setCapStyle(Qt::RoundCap);
        p.setPen(handle);
        p.drawLine(QPointF(19, 19), QPointF(27.5, 27.5));
        QPen grip(QColor(140, 90, 40), 3.4);
        grip.setCapStyle(Qt::RoundCap);
        p.setPen(grip);
        p.drawLine(QPointF(20.5, 20.5), QPointF(27, 27));
        // The lens is drawn after the handle, so it covers the handle's inner end.
        p.setPen(outlinePen(2.6));
        p.setBrush(QColor(190, 225, 250));
        p.drawEllipse(QPointF(13, 13), 9, 9);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree, so the glint starts at 100° and spans 80°, across
        // the upper left of the lens.
        p.drawArc(QRectF(8, 8, 10, 10), 100 * 16, 80 * 16);
    });
}

QIcon back()
{
    return painted([](QPainter &p) {
        p.setPen(outlinePen());
        p.setBrush(QColor(46, 160, 67));
        p.drawPath(leftArrow(3, 28, 16, 11, 10));
    });
}

QIcon home()
{
    return painted([](QPainter &p) {
        p.setPen(outlinePen());
        p.setBrush(QColor(240, 236, 226));
        p.drawRect(QRectF(7, 14, 18, 14));
        // The roof is a band shaped like an upturned V. It runs out along the outer edge to (29.5,
        // 16) and back along the inner edge through (16, 7.5). Drawn after the walls, it covers
        // their top edge at y 14.
        QPainterPath roof;
        roof.moveTo(2.5, 16);
        roof.lineTo(16, 3.5);
        roof.lineTo(29.5, 16);
        roof.lineTo(25.5, 16);
        roof.lineTo(16, 7.5);
        roof.lineTo(6.5, 16);
        roof.closeSubpath();
        p.setBrush(QColor(200, 60, 50));
        p.drawPath(roof);
        p.setBrush(QColor(140, 90, 40));
        p.drawRect(QRectF(13, 19, 6, 9));
    });
}

QIcon listToggle()
{
    return painted([](QPainter &p) {
        p.setPen(outlinePen());
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(2.5, 5, 18, 22), 1.5, 1.5);
        // Rows sit at y 10, 14.5, 19 and 23.5. The pen is switched off for each bullet and set
        // again for its line.
        for (int i = 0; i < 4; ++i) {
            const qreal y = 10 + i * 4.5;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(45, 110, 200));
            p.drawEllipse(QPointF(6.5, y), 1.5, 1.5);
            p.setPen(QPen(QColor(110, 118, 130), 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(9.5, y), QPointF(17.5, y));
        }
        // Up and down: the list opens and closes.
        p.setPen(outlinePen(1.2));
        p.setBrush(QColor(240, 140, 20));
        QPainterPath up;
        up.moveTo(26, 3);
        up.lineTo(31, 11);
        up.lineTo(21, 11);
        up.closeSubpath();
        QPainterPath down;
        down.moveTo(26, 29);
        down.lineTo(31, 21);
        down.lineTo(21, 21);
        down.closeSubpath();
        p.drawPath(up);
        p.drawPath(down);
        // The shaft is drawn after both triangles and runs from the base of one to the base of the
        // other. Flat caps keep it from poking past them.
        p.setPen(QPen(outline, 2.6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(26, 11), QPointF(26, 21));
    });
}

QIcon classes()
{
    return painted([](QPainter &p) {
        // Easel legs behind the board.
        p.setPen(QPen(QColor(120, 80, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
        // The legs are drawn first and start at y 22, so the board, which ends at 24, hides their
        // tops.
        p.drawLine(QPointF(9, 22), QPointF(6, 30));
        p.drawLine(QPointF(23, 22), QPointF(26, 30));
        p.setPen(outlinePen());
        p.setBrush(QColor(160, 105, 50));
        p.drawRoundedRect(QRectF(2, 4, 28, 20), 2, 2);
        p.setBrush(QColor(30, 110, 70));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(4.5, 6.5, 23, 15));
        // Chalk writing.
        QPen chalk(QColor(245, 245, 235), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(chalk);
        p.setBrush(Qt::NoBrush);
        QPainterPath a;
        a.moveTo(8, 18);
        a.lineTo(10.5, 10);
        a.lineTo(13, 18);
        // The second moveTo starts the crossbar as a separate subpath. With no brush, the open
        // strokes are not filled.
        a.moveTo(9, 15);
        a.lineTo(12, 15);
        p.drawPath(a);
        p.drawLine(QPointF(16, 12), QPointF(24, 12));
        p.drawLine(QPointF(16, 16), QPointF(22, 16));
    });
}

QIcon teachers()
{
    return painted([](QPainter &p) {
        // A small board behind the person.
        p.setPen(outlinePen(1.3));
        p.setBrush(QColor(30, 110, 70));
        p.drawRoundedRect(QRectF(14, 2.5, 16, 12), 1.5, 1.5);
        p.setPen(QPen(QColor(245, 245, 235), 1.3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(17, 6.5), QPointF(26, 6.5));
        p.drawLine(QPointF(17, 10), QPointF(23, 10));
        // Head and shoulders.
        p.setPen(outlinePen());
        p.setBrush(QColor(45, 90, 170));
        // The two curves meet at the top of the shoulders at (12, 18), and the path closes along
        // the bottom at y 30.
        QPainterPath body;
        body.moveTo(2.5, 30);
        body.cubicTo(QPointF(2.5, 20), QPointF(6, 18), QPointF(12, 18));
        body.cubicTo(QPointF(18, 18), QPointF(21.5, 20), QPointF(21.5, 30));
        body.closeSubpath();
        p.drawPath(body);
        // The head is drawn after the body, so it covers the join at the neck.
        p.setBrush(QColor(245, 200, 160));
        p.drawEllipse(QPointF(12, 11.5), 5.5, 5.5);
        // Collar.
        p.setBrush(Qt::white);
        QPainterPath collar;
        collar.moveTo(9, 18.3);
        collar.lineTo(12, 22.5);
        collar.lineTo(15, 18.3);
        collar.closeSubpath();
        p.drawPath(collar);
    });
}

QIcon calendar()
{
    return painted([](QPainter &p) {
        p.setPen(outlinePen());
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(3, 6, 26, 23), 2, 2);
        p.setBrush(QColor(214, 48, 49));
        QPainterPath top;
        // The red band repeats the page's top 7 units with the same corner radius, so it follows
        // the page's rounded top corners.
        top.addRoundedRect(QRectF(3, 6, 26, 7), 2, 2);
        p.drawPath(top);
        // Rings.
        p.setPen(QPen(outline, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 3.5), QPointF(10, 9));
        p.drawLine(QPointF(22, 3.5), QPointF(22, 9));
        // Days, today marked.
        p.setPen(Qt::NoPen);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) {
                // Columns start at x 6.5, 11.7, 16.9 and 22.1, and rows at y 15.5, 19.8 and 24.1.
                // The last cell ends at (25.5, 26.9), inside the page. Row 1, column 2 is the
                // marked day.
                const QRectF day(6.5 + col * 5.2, 15.5 + row * 4.3, 3.4, 2.8);
                p.setBrush(row == 1 && col == 2 ? QColor(214, 48, 49) : QColor(120, 128, 140));
                p.drawRect(day);
            }
        }
    });
}

QIcon report()
{
    return painted([](QPainter &p) {
        sheet(p, QRectF(5, 2.5, 22, 27), 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(45, 110, 200));
        p.drawRect(QRectF(8.5, 7, 11, 4));
        // Boxes ticked and lines written, as on the forms.
        p.setPen(QPen(QColor(110, 118, 130), 1.4, Qt::SolidLine, Qt::RoundCap));
        for (qreal y : {15.0, 19.0, 23.0}) {
            p.setBrush(Qt::white);
            p.drawRect(QRectF(8.5, y - 1.6, 3.2, 3.2));
            p.drawLine(QPointF(14, y), QPointF(23.5, y));
        }
        p.setPen(QPen(QColor(46, 160, 67), 1.5, Qt::SolidLine, Qt::RoundCap));
        // The tick sits in the middle box, which spans x 8.5 to 11.7 and y 17.4 to 20.6.
        p.drawLine(QPointF(9, 19), QPointF(10, 20.2));
        p.drawLine(QPointF(10, 20.2), QPointF(12, 17.2));
    });
}

QIcon exportList()
{
    return painted([](QPainter &p) {
        sheet(p, QRectF(3, 3, 18, 25), 5);
        p.setPen(QPen(QColor(160, 168, 180), 1.4));
        for (qreal y : {10.0, 14.0, 18.0, 22.0})
            p.drawLine(QPointF(6.5, y), QPointF(15.5, y));
        // The arrow points right: the list goes out to a file.
        p.save();
        // The mirror maps x to 32 - x, which turns leftArrow into an arrow pointing right. Its tip
        // at 1.5 lands at x 30.5 and its tail at 16, so the arrow starts inside the sheet, whose
        // right edge is at 21.
        p.translate(32, 0);
        p.scale(-1, 1);
        p.setPen(outlinePen());
        p.setBrush(QColor(46, 160, 67));
        p.drawPath(leftArrow(1.5, 16, 19, 7.5, 6));
        p.restore();
    });
}

} // namespace icons
