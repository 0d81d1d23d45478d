/*
 * Makes a label act as a link. The constructor sets bold text, a hand cursor and hover handling.
 * Enter and leave flip m_hovered and recolour the text, and the press and release handlers
 * together decide when to emit clicked().
 */
#include "dbui/linklabel.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setAttribute(Qt::WA_Hover);
    // Applies the normal colour at once, so the text never shows the inherited palette colour.
    applyColor();
}

void LinkLabel::setColors(const QColor &normal, const QColor &hover)
{
    m_normal = normal;
    m_hover = hover;
    applyColor();
}

void LinkLabel::applyColor()
{
    QPalette p = palette();
    // QLabel paints its text in the WindowText role, so changing that role recolours it.
    p.setColor(QPalette::WindowText, m_hovered ? m_hover : m_normal);
    setPalette(p);
}

void LinkLabel::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    applyColor();
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent *event)
{
    m_hovered = false;
    applyColor();
    QLabel::leaveEvent(event);
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press recorded by this label and a left release inside it, so dragging
    // off before releasing gives none. Every release clears m_pressed, so a right-button release
    // between a left press and its release also cancels the click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->pos());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    // clicked is emitted only after QLabel has handled the release.
    if (click)
        emit clicked();
}
