/*
 * Draws the preview toolbar's icons in code with QPainter through icons::painted, on a square
 * whose width the mirroring in turn takes as 32. Shared helpers keep the icons alike: pen gives
 * the dark outline with round joins and caps, paper draws a ruled white sheet, triangle builds an
 * arrowhead, and turn and magnifier produce the page-turning and zoom families from one or two
 * flags. Later shapes are painted over earlier ones, so the drawing order inside each icon decides
 * what overlaps.
 */
#include "reports/previewicons.h"

#include "dbui/icons.h"

#include <QPainter>
#include <QPainterPath>

namespace previewicons {

namespace {

// The palette shared by the icons: outline for strokes, blue for the arrows and the disk, green
// for the zoom-in mark and the printer's dot.
const QColor outline(40, 44, 52);
const QColor blue(45, 110, 200);
const QColor green(46, 160, 67);

// Round joins and caps soften the corners of the small shapes; callers pass a thinner or heavier
// width where 1.6 doesn't suit.
QPen pen(qreal width = 1.6)
{
    QPen p(outline, width);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

// A triangle pointing right (or left) with its tip at x.
QPainterPath triangle(qreal tip, qreal back, qreal middle, qreal half)
{
    // tip and back are x positions, middle the y of the tip and half the half-height of the base;
    // a tip left of back makes it point left.
    QPainterPath path;
    path.moveTo(tip, middle);
    path.lineTo(back, middle - half);
    path.lineTo(back, middle + half);
    path.closeSubpath();
    return path;
}

// Page-turning arrows: one or two triangles, with a bar at the end for the
// first and last page.
QIcon turn(bool forward, bool toEnd)
{
    return icons::painted([forward, toEnd](QPainter &p) {
        p.setPen(pen());
        p.setBrush(blue);
        // Mirrors an x across the 32-unit width for backward arrows: x(22) is 22 going forward and
        // 10 going back.
        const auto x = [forward](qreal v) { return forward ? v : 32 - v; };
        if (toEnd) {
            // The end-page triangle is smaller, tip 22, back 8, half-height 10, to leave room for
            // the bar.
            p.drawPath(triangle(x(22), x(8), 16, 10));
            // The bar is placed by hand rather than through x: at 23 going forward, just past the
            // tip at 22, and at 5 going back, ending at 9 just before the mirrored tip at 10.
            p.drawRect(QRectF(forward ? 23 : 5, 6, 4, 20));
        } else {
            // A single arrow is larger, tip 24, back 9, half-height 11, filling the room the bar
            // would take.
            p.drawPath(triangle(x(24), x(9), 16, 11));
        }
    });
}

void paper(QPainter &p, const QRectF &r)
{
    p.setPen(pen(1.4));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 160, 175), 1.2));
    // Grey rules 3.5 apart, starting 4 below the top, stopping short of 2 above the bottom and 3
    // in from each side; the printer's sheet from 2.5 to 14.5 gets rules at 6.5 and 10.0 only.
    for (qreal y = r.top() + 4; y < r.bottom() - 2; y += 3.5)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// sign above zero draws a green plus, below zero a red minus; at zero the red bar is still drawn
// and the 1:1 text is written across it.
QIcon magnifier(int sign)
{
    return icons::painted([sign](QPainter &p) {
        // The handle goes first so the filled lens, reaching about 20.07 along the diagonal,
        // covers its inner end at (20, 20).
        QPen handle(outline, 6);
        handle.setCapStyle(Qt::RoundCap);
        p.setPen(handle);
        p.drawLine(QPointF(20, 20), QPointF(28, 28));
        p.setPen(pen(2.4));
        p.setBrush(QColor(225, 240, 252));
        p.drawEllipse(QPointF(13, 13), 10, 10);
        QPen mark(sign > 0 ? green : QColor(214, 48, 49), 3);
        mark.setCapStyle(Qt::RoundCap);
        p.setPen(mark);
        p.drawLine(QPointF(8, 13), QPointF(18, 13));
        if (sign > 0)
            p.drawLine(QPointF(13, 8), QPointF(13, 18));
        if (sign == 0) {
            p.setPen(QPen(outline, 1));
            QFont f;
            f.setPixelSize(9);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(3, 8, 20, 10), Qt::AlignCenter, QStringLiteral("1:1"));
        }
    });
}

} // namespace

QIcon firstPage()
{
    return turn(false, true);
}
QIcon previousPage()
{
    return turn(false, false);
}
QIcon nextPage()
{
    return turn(true, false);
}
QIcon lastPage()
{
    return turn(true, true);
}

QIcon print()
{
    return icons::painted([](QPainter &p) {
        paper(p, QRectF(9, 2.5, 14, 12));
        p.setPen(pen());
        p.setBrush(QColor(120, 128, 140));
        // The printer body covers the sheet's lower edge from 12 to 14.5, so the paper seems to
        // come out of it; the white rectangle drawn next is the output tray.
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 20, 16, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawEllipse(QPointF(25, 16), 1.5, 1.5);
    });
}

QIcon actualSize()
{
    return magnifier(0);
}
QIcon zoomIn()
{
    return magnifier(1);
}
QIcon zoomOut()
{
    return magnifier(-1);
}

QIcon saveReport()
{
    return icons::painted([](QPainter &p) {
        paper(p, QRectF(4, 3, 17, 22));
        // A blue disk in front of the page.
        p.setPen(pen(1.4));
        p.setBrush(blue);
        // The disk overlaps the page's lower right from 14 to 29; the white label and grey shutter
        // are drawn over it afterwards.
        p.drawRoundedRect(QRectF(14, 14, 15, 15), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(17, 21, 9, 6));
        p.setBrush(QColor(200, 206, 214));
        p.drawRect(QRectF(17.5, 14, 8, 4.5));
    });
}

QIcon openReport()
{
    return icons::painted([](QPainter &p) {
        paper(p, QRectF(9, 3, 15, 16));
        p.setPen(pen());
        p.setBrush(QColor(240, 190, 70));
        QPainterPath folder;
        // The folder, with its tab at the top left and a slanted right edge, is drawn after the
        // sheet so the sheet from 3 to 19 sticks out above it.
        folder.moveTo(3, 12);
        folder.lineTo(11, 12);
        folder.lineTo(13, 14.5);
        folder.lineTo(29, 14.5);
        folder.lineTo(27, 28);
        folder.lineTo(4, 28);
        folder.closeSubpath();
        p.drawPath(folder);
    });
}

QIcon pdf()
{
    return icons::painted([](QPainter &p) {
        paper(p, QRectF(6, 2.5, 20, 27));
        p.setPen(pen(1.2));
        p.setBrush(QColor(200, 40, 40));
        // The red band crosses the sheet's lower half, and the PDF label is centred in the same
        // rectangle.
        p.drawRoundedRect(QRectF(2.5, 15, 27, 10), 2, 2);
        p.setPen(Qt::white);
        QFont f;
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(2.5, 15, 27, 10), Qt::AlignCenter, QStringLiteral("PDF"));
    });
}

QIcon printerSetup()
{
    return icons::painted([](QPainter &p) {
        p.setPen(pen());
        p.setBrush(QColor(120, 128, 140));
        p.drawRoundedRect(QRectF(2, 10, 22, 11), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 4, 14, 7));
        p.drawRect(QRectF(6, 18, 14, 7));
        // A cog in front: the settings.
        p.setBrush(QColor(240, 140, 20));
        QPainterPath cog;
        const QPointF c(24, 24);
        // Sixteen points every 22.5 degrees alternating between radius 5.2 and 7.0 give eight
        // teeth around (24, 24).
        for (int i = 0; i < 16; ++i) {
            const qreal r = (i % 2) ? 7.0 : 5.2;
            const qreal a = i * M_PI / 8;
            const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            if (i == 0)
                cog.moveTo(pt);
            else
                cog.lineTo(pt);
        }
        cog.closeSubpath();
        p.drawPath(cog);
        p.setBrush(Qt::white);
        // The white hole is painted over the filled cog's centre.
        p.drawEllipse(c, 2.2, 2.2);
    });
}

QIcon exit()
{
    return icons::painted([](QPainter &p) {
        p.setPen(pen());
        p.setBrush(QColor(150, 100, 60));
        p.drawRect(QRectF(4, 3, 14, 26));
        p.setBrush(QColor(214, 48, 49));
        // An arrow pointing right, tip at 30, head from 22 and shaft from 12, so it starts inside
        // the brown door drawn from 4 to 18.
        QPainterPath arrow;
        arrow.moveTo(30, 16);
        arrow.lineTo(22, 8);
        arrow.lineTo(22, 12.5);
        arrow.lineTo(12, 12.5);
        arrow.lineTo(12, 19.5);
        arrow.lineTo(22, 19.5);
        arrow.lineTo(22, 24);
        arrow.closeSubpath();
        p.drawPath(arrow);
    });
}

} // namespace previewicons
