#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QStackedWidget;
class QStyleOptionTab;

// The tab strip of a page control with tabs on as many rows as its width
// needs. Rows are justified to the full width, and the row holding the chosen
// tab stands next to the page, as multi-row tabs do on the desktop. A tab
// lights up under the mouse; a disabled tab cannot be chosen.
class TabRows : public QWidget {
    Q_OBJECT
public:
    explicit TabRows(QWidget *parent = nullptr);

    void addTab(const QString &caption);
    int count() const { return int(m_tabs.size()); }
    QString tabText(int index) const { return m_tabs.value(index).caption; }
    void setTabEnabled(int index, bool enabled);
    bool isTabEnabled(int index) const;
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    // Where a tab is drawn at the strip's present width.
    QRect tabRect(int index) const;
    int rowCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // The user chose a tab.
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Tab {
        QString caption;
        bool enabled = true;
    };
    // Tabs of each row, in order, for a strip of the given width.
    QList<QList<int>> rowsFor(int width) const;
    QList<QRect> layOut(int width) const;
    int tabWidth(int index) const;
    int rowHeight() const;
    int tabAt(const QPoint &pos) const;
    void initOption(QStyleOptionTab *option, int index, const QRect &rect, int row, int rows) const;

    QList<Tab> m_tabs;
    int m_current = -1;
    int m_hovered = -1;
};

// A set of pages of which one shows at a time, chosen by its tab: painted tabs
// on several rows (Tabs) or a row of flat buttons whose underlined letter
// chooses them with Alt (FlatButtons). When the focus was on the page that
// goes, it moves to the first control of the page that comes.
class PageControl : public QWidget {
    Q_OBJECT
public:
    enum class Style { Tabs, FlatButtons };

    explicit PageControl(Style style, QWidget *parent = nullptr);

    // The page becomes a child of the control; "&" in the caption marks the
    // Alt letter of a flat button.
    int addPage(QWidget *page, const QString &caption);
    int count() const;
    QWidget *page(int index) const;
    QString pageCaption(int index) const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    // A disabled page keeps its tab, greyed, and cannot be chosen by the user.
    void setPageEnabled(int index, bool enabled);
    bool isPageEnabled(int index) const;

signals:
    void currentChanged(int index);

private:
    void choose(int index);

    Style m_style;
    TabRows *m_tabRows = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    QButtonGroup *m_buttons = nullptr;
    QStackedWidget *m_stack;
    QStringList m_captions;
};
