#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

namespace report {

class PageList;

// Shows one page of a page list at a zoom percentage of its true size (100
// is true size on the screen), centred when the page is smaller than the
// control and with scroll bars otherwise; turning the page or changing the
// zoom goes back to the page's top-left corner. The control shows a page list
// it does not own: when the list goes, the control shows no page.
class PreviewControl : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int minZoom = 2;
    static constexpr int maxZoom = 2000;

    explicit PreviewControl(QWidget *parent = nullptr);

    // Lets go of the list shown before and shows page 1 of this one.
    void setPageList(PageList *list);
    PageList *pageList() const { return m_list; }
    int pageCount() const;

    int pageNumber() const { return m_page; }
    // Accepts 1 to the page count; otherwise keeps the page and returns false.
    bool setPageNumber(int page);
    int zoom() const { return m_zoom; }
    // Accepts minZoom to maxZoom; otherwise keeps the zoom and returns false.
    bool setZoom(int zoom);

    // Size of the page on the screen at the current zoom, in pixels.
    QSizeF pageSizePixels() const;

signals:
    // A mouse button went down on the control or its page.
    void mousePressed(Qt::MouseButton button);
    // The page, the zoom or the page list changed.
    void viewChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double pixelsPerMm() const;
    void updateScrollBars();
    QPointF pageOrigin() const;

    QPointer<PageList> m_list;
    int m_page = 1;
    int m_zoom = 100;
};

} // namespace report
