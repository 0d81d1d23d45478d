/*
 * Paints the application icon with QPainter into a transparent square image of any size, drawing
 * on a fixed 256-unit grid that is scaled to the requested size. At 24 pixels and below, strokes
 * get thicker, the book and cap move up, and the page lines, bookmark and tassel are left out, so
 * the shape stays readable at small sizes. icon() gathers one pixmap per entry of appicon::sizes
 * into a single QIcon.
 */
#include "app/appicon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace appicon {

QImage image(int size)
{
    // Premultiplied ARGB is the format QPainter draws into most directly; the transparent fill
    // leaves everything outside the shapes see-through.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 256 grid and scaled, so every size keeps the same shapes.
    p.scale(size / 256.0, size / 256.0);
    // At 16 pixels the scale is 16/256 = 0.0625, so a 6-unit rim would be under half a pixel; the
    // small variant uses 10 units, which comes to 0.625 pixels.
    const bool small = size <= 24;

    // Background: a blue rounded square with a darker rim.
    QLinearGradient sky(0, 0, 0, 256);
    sky.setColorAt(0, QColor(52, 120, 200));
    sky.setColorAt(1, QColor(24, 70, 140));
    p.setPen(QPen(QColor(16, 48, 100), small ? 10 : 6));
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

    // An open book: two pages meeting at the spine.
    const qreal top = small ? 112 : 138;
    QPainterPath left;
    left.moveTo(128, top + 18);
    left.cubicTo(100, top - 4, 70, top - 6, 38, top + 6);
    left.lineTo(38, 214);
    left.cubicTo(70, 202, 100, 204, 128, 222);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(128, top + 18);
    right.cubicTo(156, top - 4, 186, top - 6, 218, top + 6);
    right.lineTo(218, 214);
    right.cubicTo(186, 202, 156, 204, 128, 222);
    right.closeSubpath();
    p.setPen(QPen(QColor(20, 40, 80), small ? 8 : 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(250, 250, 245));
    p.drawPath(left);
    p.drawPath(right);
    if (!small) {
        // Lines of writing on the pages.
        p.setPen(QPen(QColor(150, 170, 200), 5, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) {
            const qreal y = top + 34 + i * 18;
            p.drawLine(QPointF(56, y + 2), QPointF(112, y + 10));
            p.drawLine(QPointF(144, y + 10), QPointF(200, y + 2));
        }
        // A red bookmark hanging from the spine.
        QPainterPath mark;
        mark.moveTo(134, top + 22);
        mark.lineTo(150, top + 16);
        mark.lineTo(150, 236);
        mark.lineTo(142, 226);
        mark.lineTo(134, 236);
        mark.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 40, 40));
        p.drawPath(mark);
    }

    // The graduation cap above the book.
    const qreal capY = small ? 40 : 52;
    QPainterPath board;
    board.moveTo(128, capY);
    board.lineTo(226, capY + 36);
    board.lineTo(128, capY + 72);
    board.lineTo(30, capY + 36);
    board.closeSubpath();
    p.setPen(QPen(QColor(8, 16, 32), small ? 6 : 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(30, 34, 48));
    QPainterPath crown;
    crown.moveTo(74, capY + 52);
    crown.lineTo(74, capY + 86);
    crown.cubicTo(100, capY + 102, 156, capY + 102, 182, capY + 86);
    crown.lineTo(182, capY + 52);
    crown.closeSubpath();
    // The crown is drawn before the board, so the board's diamond covers the crown's top edge.
    p.drawPath(crown);
    p.drawPath(board);
    if (!small) {
        // The tassel in school yellow.
        p.setPen(QPen(QColor(250, 200, 40), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(128, capY + 36), QPointF(206, capY + 50));
        p.drawLine(QPointF(206, capY + 50), QPointF(206, capY + 96));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 200, 40));
        p.drawEllipse(QPointF(206, capY + 102), 9, 12);
        p.drawEllipse(QPointF(128, capY + 36), 8, 8);
    }
    p.end();
    return img;
}

QIcon icon()
{
    QIcon out;
    // Each size is painted on its own rather than scaled from one image, so the small-size changes
    // take effect.
    for (int s : sizes)
        out.addPixmap(QPixmap::fromImage(image(s)));
    return out;
}

} // namespace appicon
