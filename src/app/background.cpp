/*
 * Paints the main window's background scene into a pixmap of the requested size: a night-sky
 * gradient with a warm glow and stars, green ground, a school building with a flag on its
 * pediment, a stack of books with an apple, and a dark band over the left half. All positions are
 * fractions of the width and height, so the scene scales with the size. Shapes are drawn in order,
 * each later one covering the earlier ones. mainWindowBackground is the entry point, and the
 * helpers take the painter it has already set up with antialiasing and no pen.
 */
#include "app/background.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// The body takes the lower 72% of r, the roof and pediment rise into the upper part, and a central
// block 28% of r's width stands above the body line.
void drawBuilding(QPainter &p, const QRectF &r)
{
    // Main block with a pediment over the entrance.
    const QColor wall(236, 228, 210);
    const QColor shade(206, 196, 176);
    const QColor roof(150, 62, 52);
    const QColor window(84, 128, 170);
    const QColor windowLit(250, 214, 120);

    // At the main window's 640×470 size, r is 281.6×220.9 at (320, 169.2), so the body starts 61.9
    // below r's top and is 159 high.
    const QRectF body(r.left(), r.top() + r.height() * 0.28, r.width(), r.height() * 0.72);
    p.setPen(Qt::NoPen);
    p.setBrush(wall);
    p.drawRect(body);
    p.setBrush(shade);
    // A shaded strip on the bottom 8% of the body forms a plinth.
    p.drawRect(QRectF(body.left(), body.bottom() - body.height() * 0.08, body.width(),
                      body.height() * 0.08));

    QPainterPath roofPath;
    // The roof overhangs the body by 4% of r's width on each side and narrows to a top edge 10% of
    // r's height above the body.
    roofPath.moveTo(r.left() - r.width() * 0.04, body.top());
    roofPath.lineTo(r.right() + r.width() * 0.04, body.top());
    roofPath.lineTo(r.right() - r.width() * 0.06, body.top() - r.height() * 0.10);
    roofPath.lineTo(r.left() + r.width() * 0.06, body.top() - r.height() * 0.10);
    roofPath.closeSubpath();
    p.setBrush(roof);
    p.drawPath(roofPath);

    // The central block starts 6% of r's height above the body top, so the pediment on it peaks at
    // 20% above the body, clear of the 10% roof line.
    const QRectF centre(r.center().x() - r.width() * 0.14, body.top() - r.height() * 0.06,
                        r.width() * 0.28, body.height() + r.height() * 0.06);
    p.setBrush(wall.lighter(104));
    p.drawRect(centre);
    QPainterPath pediment;
    pediment.moveTo(centre.left() - 6, centre.top());
    pediment.lineTo(centre.right() + 6, centre.top());
    pediment.lineTo(centre.center().x(), centre.top() - r.height() * 0.14);
    pediment.closeSubpath();
    p.setBrush(roof.darker(110));
    p.drawPath(pediment);

    // Clock in the pediment.
    const QPointF clock(centre.center().x(), centre.top() - r.height() * 0.05);
    p.setBrush(QColor(250, 246, 236));
    p.drawEllipse(clock, r.height() * 0.03, r.height() * 0.03);
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.drawLine(clock, clock + QPointF(0, -r.height() * 0.022));
    p.drawLine(clock, clock + QPointF(r.height() * 0.016, 0));
    p.setPen(Qt::NoPen);

    // Door.
    const QRectF door(centre.center().x() - r.width() * 0.045, body.bottom() - body.height() * 0.42,
                      r.width() * 0.09, body.height() * 0.42);
    p.setBrush(QColor(110, 72, 48));
    p.drawRoundedRect(door, 3, 3);
    p.setBrush(QColor(90, 58, 38));
    // A thin dark line down the middle of the door splits it into two leaves.
    p.drawRect(QRectF(door.center().x() - 0.6, door.top() + 3, 1.2, door.height() - 3));

    // Two rows of windows on each wing, a few of them lit.
    const int columns = 3;
    // Each wing is the span between a body edge and the central block; because the block is
    // centred, both wings are 36% of r's width.
    for (int side = 0; side < 2; ++side) {
        const double wingLeft = side == 0 ? body.left() : centre.right();
        const double wingWidth = side == 0 ? centre.left() - body.left() : body.right() - centre.right();
        for (int row = 0; row < 2; ++row) {
            for (int c = 0; c < columns; ++c) {
                // Each window is wingWidth / 5.1 wide, and four equal gaps share the rest: at
                // 640×470 a wing is 101.4 wide, so a window is 19.9 and a gap 10.4.
                const double w = wingWidth / (columns * 1.7);
                const double gap = (wingWidth - columns * w) / (columns + 1);
                const QRectF win(wingLeft + gap + c * (w + gap),
                                 body.top() + body.height() * (0.14 + row * 0.42), w,
                                 body.height() * 0.26);
                // The rule lights two windows per wing: row 0 column 0 and row 1 column 2 on the
                // left, and row 0 column 2 and row 1 column 1 on the right.
                p.setBrush((row + c + side) % 3 == 0 ? windowLit : window);
                p.drawRect(win);
                p.setBrush(wall);
                // Wall-coloured bars across the middle in both directions form the window crosses.
                p.drawRect(QRectF(win.left(), win.center().y() - 0.8, win.width(), 1.6));
                p.drawRect(QRectF(win.center().x() - 0.8, win.top(), 1.6, win.height()));
            }
        }
    }
}

// Draws a pole of the given height up from base and a waving flag at its top, 0.42 × height wide
// and 0.26 × height tall, with a white crescent and star.
void drawFlag(QPainter &p, const QPointF &base, double height)
{
    p.setPen(QPen(QColor(225, 225, 225), 2.2));
    p.drawLine(base, base - QPointF(0, height));
    p.setPen(Qt::NoPen);
    QPainterPath flag;
    const QPointF top = base - QPointF(0, height);
    const double w = height * 0.42, h = height * 0.26;
    flag.moveTo(top);
    flag.cubicTo(top + QPointF(w * 0.35, -h * 0.18), top + QPointF(w * 0.65, h * 0.18),
                 top + QPointF(w, 0));
    flag.lineTo(top + QPointF(w, h));
    flag.cubicTo(top + QPointF(w * 0.65, h * 1.18), top + QPointF(w * 0.35, h * 0.82),
                 top + QPointF(0, h));
    flag.closeSubpath();
    p.setBrush(QColor(212, 30, 40));
    p.drawPath(flag);
    // Crescent and star.
    const QPointF c = top + QPointF(w * 0.40, h * 0.5);
    const double rr = h * 0.26;
    p.setBrush(Qt::white);
    p.drawEllipse(c, rr, rr);
    p.setBrush(QColor(212, 30, 40));
    // The crescent is a white disc partly covered by a smaller red disc shifted to the right.
    p.drawEllipse(c + QPointF(rr * 0.26, 0), rr * 0.8, rr * 0.8);
    QPainterPath star;
    const QPointF s = c + QPointF(rr * 1.25, 0);
    // Ten points alternate between the outer and inner radius, 0.42 and 0.17 of rr, 36 degrees
    // apart and starting straight up; the sine is negated because screen y grows downward.
    for (int i = 0; i < 10; ++i) {
        const double angle = M_PI / 2 + i * M_PI / 5;
        const double radius = (i % 2 == 0) ? rr * 0.42 : rr * 0.17;
        const QPointF pt = s + QPointF(std::cos(angle) * radius, -std::sin(angle) * radius);
        i == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    p.setBrush(Qt::white);
    // The star is turned -90 degrees about its own centre, so the point that started straight up
    // faces left toward the crescent; save and restore keep the rotation out of later drawing.
    p.save();
    p.translate(s);
    p.rotate(-90);
    p.translate(-s);
    p.drawPath(star);
    p.restore();
}

// Stacks three books upward from origin, each 12 units shorter and shifted 6 units right, with
// pages showing at the right end, then sets an apple on top; every size is multiplied by scale.
void drawBooks(QPainter &p, const QPointF &origin, double scale)
{
    const QColor colours[] = {QColor(70, 130, 90), QColor(196, 120, 50), QColor(90, 90, 160)};
    double y = origin.y();
    for (int i = 0; i < 3; ++i) {
        const double w = (110 - i * 12) * scale, h = 16 * scale;
        const QRectF book(origin.x() + i * 6 * scale, y - h, w, h);
        p.setBrush(colours[i]);
        p.drawRoundedRect(book, 2, 2);
        p.setBrush(QColor(245, 240, 225));
        p.drawRect(QRectF(book.right() - 6 * scale, book.top() + 2 * scale, 4 * scale,
                          h - 4 * scale));
        y -= h;
    }
    // An apple on top.
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QPointF(origin.x() + 50 * scale, y - 9 * scale), 10 * scale, 9 * scale);
    p.setBrush(QColor(80, 150, 60));
    p.drawEllipse(QPointF(origin.x() + 55 * scale, y - 20 * scale), 5 * scale, 2.5 * scale);
}

} // namespace

QPixmap mainWindowBackground(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(16, 37, 66));
    sky.setColorAt(0.55, QColor(36, 78, 122));
    sky.setColorAt(1.0, QColor(64, 116, 150));
    p.fillRect(pixmap.rect(), sky);

    // Soft light behind the building.
    QRadialGradient glow(QPointF(w * 0.72, h * 0.55), w * 0.42);
    glow.setColorAt(0.0, QColor(255, 214, 150, 90));
    glow.setColorAt(1.0, QColor(255, 214, 150, 0));
    p.fillRect(pixmap.rect(), glow);

    // A few stars.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    const QPointF stars[] = {{0.52, 0.08}, {0.63, 0.16}, {0.78, 0.07}, {0.90, 0.20},
                             {0.57, 0.28}, {0.95, 0.10}, {0.70, 0.24}, {0.84, 0.30}};
    for (const QPointF &s : stars)
        p.drawEllipse(QPointF(s.x() * w, s.y() * h), 1.3, 1.3);

    // Ground and a path to the door.
    QLinearGradient ground(0, h * 0.80, 0, h);
    ground.setColorAt(0.0, QColor(52, 104, 70));
    ground.setColorAt(1.0, QColor(30, 70, 48));
    p.setBrush(ground);
    p.drawRect(QRectF(0, h * 0.82, w, h * 0.18));

    const QRectF building(w * 0.50, h * 0.36, w * 0.44, h * 0.47);
    drawBuilding(p, building);
    // The flag flies from a pole on the pediment.
    const double pedimentTop = building.top() + building.height() * 0.28 - building.height() * 0.06 -
                               building.height() * 0.14;
    drawFlag(p, QPointF(building.center().x(), pedimentTop + 2), h * 0.20);
    // The book scale follows the width and never falls below 0.6: at width 640 it is 640/900 =
    // 0.71.
    drawBooks(p, QPointF(w * 0.37, h * 0.96), std::max(0.6, w / 900.0));

    // Darker band on the left keeps the white links readable.
    QLinearGradient band(0, 0, w * 0.5, 0);
    band.setColorAt(0.0, QColor(8, 20, 40, 170));
    band.setColorAt(0.75, QColor(8, 20, 40, 110));
    band.setColorAt(1.0, QColor(8, 20, 40, 0));
    p.fillRect(QRectF(0, 0, w * 0.5, h), band);
    return pixmap;
}
