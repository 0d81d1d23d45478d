/*
 * Shows one page of a page list it does not own inside a scroll area. The scroll bars span the
 * zoomed page plus a border, pageOrigin turns their values into the paper's top-left corner, and
 * paintEvent fills the desk, a shadow and white paper before handing the exposed part to
 * pagepainter::paint. Each change of list, page or zoom recomputes the ranges, goes back to the
 * top-left, repaints and emits viewChanged. The list is held through a QPointer, so once it is
 * destroyed the control paints only the desk.
 */
#include "reportengine/previewcontrol.h"

#include "reportengine/pagelist.h"
#include "reportengine/pagepainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace report {

namespace {

// Grey around the page, like a desk under the paper.
const QColor desk(128, 128, 128);
constexpr int border = 12; // pixels around the page
// Offset in pixels of the dark shadow below and right of the paper.
constexpr int shadow = 4;

} // namespace

PreviewControl::PreviewControl(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::StyledPanel);
    // The paint event fills every exposed pixel itself, so Qt need not clear the viewport first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    // With no list yet, the ranges are worked out for an A4 page (see pageSizePixels).
    updateScrollBars();
}

void PreviewControl::setPageList(PageList *list)
{
    // Drops the connection to the old list, so its later destruction no longer repaints this
    // control.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    if (list) {
        // Repaints and reports the change when the shown list is destroyed.
        connect(list, &QObject::destroyed, this, [this] {
            updateScrollBars();
            viewport()->update();
            emit viewChanged();
        });
    }
    m_page = 1;
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit viewChanged();
}

int PreviewControl::pageCount() const
{
    return m_list ? m_list->pageCount() : 0;
}

bool PreviewControl::setPageNumber(int page)
{
    // Also rejects every page while there is no list, since the count is then 0.
    if (page < 1 || page > pageCount())
        return false;
    m_page = page;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit viewChanged();
    return true;
}

bool PreviewControl::setZoom(int zoom)
{
    if (zoom < minZoom || zoom > maxZoom)
        return false;
    m_zoom = zoom;
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit viewChanged();
    return true;
}

double PreviewControl::pixelsPerMm() const
{
    // For example, at 100 percent on a 96 dpi screen this is 96 / 25.4, about 3.78 pixels per mm,
    // so a 210 mm wide page is about 794 pixels.
    return logicalDpiX() / 25.4 * m_zoom / 100.0;
}

QSizeF PreviewControl::pageSizePixels() const
{
    // Without a list an A4 sheet is assumed.
    const QSizeF paper = m_list ? m_list->paperSize : QSizeF(210, 297);
    return paper * pixelsPerMm();
}

void PreviewControl::updateScrollBars()
{
    const QSizeF page = pageSizePixels();
    const QSize area = viewport()->size();
    const int wide = qCeil(page.width()) + 2 * border;
    const int high = qCeil(page.height()) + 2 * border;
    // The range lets the border show on both sides; a page 800 pixels wide needs 824, so a
    // 600-pixel viewport scrolls from 0 to 224.
    horizontalScrollBar()->setRange(0, qMax(0, wide - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, qMax(0, high - area.height()));
    verticalScrollBar()->setPageStep(area.height());
}

QPointF PreviewControl::pageOrigin() const
{
    const QSizeF page = pageSizePixels();
    const QSize area = viewport()->size();
    // Centred while the page is smaller than the control, scrolled otherwise.
    const double x = page.width() + 2 * border <= area.width()
                         ? (area.width() - page.width()) / 2.0
                         : border - horizontalScrollBar()->value();
    const double y = page.height() + 2 * border <= area.height()
                         ? (area.height() - page.height()) / 2.0
                         : border - verticalScrollBar()->value();
    // Whole pixels make the paper, its shadow and the drawn page start at the same pixel.
    return QPointF(qRound(x), qRound(y));
}

void PreviewControl::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), desk);
    if (!m_list || m_list->pageCount() == 0)
        return;
    const QPointF origin = pageOrigin();
    const QRectF paper(origin, pageSizePixels());
    painter.fillRect(paper.translated(shadow, shadow), QColor(60, 60, 60));
    painter.fillRect(paper, Qt::white);
    // Clamped in case the list now has fewer pages than the number set earlier; page 5 of a 3-page
    // list shows page 3.
    const int index = qBound(1, m_page, m_list->pageCount()) - 1;
    // Passing the exposed rectangle lets the painter skip primitives outside it.
    pagepainter::paint(painter, *m_list, index, origin, pixelsPerMm(), event->rect());
}

void PreviewControl::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The viewport's new size changes both the scroll ranges and the page steps.
    updateScrollBars();
}

void PreviewControl::mousePressEvent(QMouseEvent *event)
{
    emit mousePressed(event->button());
    // Accepted so the press does not travel on to the parent widget.
    event->accept();
}

void PreviewControl::scrollContentsBy(int, int)
{
    // The origin is read from the scroll bars while painting, so a full repaint replaces moving
    // the pixels.
    viewport()->update();
}

} // namespace report
