/*
 * Builds a paged container in which a QStackedWidget holds the pages and a chooser picks among
 * them: either the multi-row tab strip TabRows or an exclusive group of checkable tool buttons.
 * TabRows keeps no cached geometry. It recomputes row packing and tab rectangles from font metrics
 * on every query, so painting, hit-testing and size hints agree at the present width. A click in
 * either chooser reaches PageControl::choose, which refuses disabled pages and otherwise calls
 * setCurrentIndex to move chooser and stack together. The stack's currentChanged is forwarded as
 * the control's own signal. Page index, tab index and button id are the same number because pages
 * are only ever appended.
 */
#include "records/pagecontrol.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace {

// Room beside a caption inside its tab.
constexpr int tabPadding = 14;

} // namespace

// Height-for-width lets the parent layout give the strip as many rows as its width needs; mouse
// tracking delivers moves with no button pressed, so the hovered tab can light up.
TabRows::TabRows(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TabRows::addTab(const QString &caption)
{
    // The first tab added becomes current, matching the stack, which shows its first page.
    m_tabs.append({caption, true});
    if (m_current < 0)
        m_current = 0;
    // A new tab may need another row, so the layout must ask for the height again.
    updateGeometry();
    update();
}

void TabRows::setTabEnabled(int index, bool enabled)
{
    if (index < 0 || index >= count())
        return;
    m_tabs[index].enabled = enabled;
    update();
}

bool TabRows::isTabEnabled(int index) const
{
    return index >= 0 && index < count() && m_tabs[index].enabled;
}

void TabRows::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    // The chosen row moves next to the page.
    update();
}

int TabRows::rowHeight() const
{
    return fontMetrics().height() + 12;
}

int TabRows::tabWidth(int index) const
{
    return fontMetrics().horizontalAdvance(m_tabs[index].caption) + 2 * tabPadding;
}

// Every packing, layout and height query comes through here, so rows are rebuilt from the current
// font on each call.
QList<QList<int>> TabRows::rowsFor(int width) const
{
    // As few rows as the width allows ...
    const auto fill = [this, width](int target) {
        QList<QList<int>> rows;
        QList<int> row;
        int used = 0;
        for (int i = 0; i < count(); ++i) {
            const int w = tabWidth(i);
            // A row closes when the next tab would overflow the width or when its midpoint would
            // pass the target; an empty row always takes the next tab, so a tab wider than the
            // strip still gets a row of its own.
            if (!row.isEmpty() && (used + w > width || used + w / 2 > target)) {
                rows << row;
                row.clear();
                used = 0;
            }
            row << i;
            used += w;
        }
        if (!row.isEmpty())
            rows << row;
        return rows;
    };
    // Example: width 300 and four 100-pixel tabs pack as [0,1,2],[3]; the total 400 gives a target
    // of 200, and tab 2's midpoint at 250 passes it, so the even fill is [0,1],[2,3].
    const QList<QList<int>> packed = fill(std::numeric_limits<int>::max());
    if (packed.size() < 2)
        return packed;
    // ... sharing the tabs evenly between them, so that no tab is left alone
    // on a row of its own.
    int total = 0;
    for (int i = 0; i < count(); ++i)
        total += tabWidth(i);
    const QList<QList<int>> even = fill(total / int(packed.size()));
    // If the even target needs more rows than packing did, the packed rows are kept.
    return even.size() == packed.size() ? even : packed;
}

int TabRows::rowCount() const
{
    return std::max(1, int(rowsFor(width()).size()));
}

QList<QRect> TabRows::layOut(int width) const
{
    QList<QRect> rects(count());
    const QList<QList<int>> rows = rowsFor(width);
    const int n = int(rows.size());
    // With no current tab, row 0 counts as the chosen one.
    int chosenRow = 0;
    for (int r = 0; r < n; ++r) {
        if (rows[r].contains(m_current))
            chosenRow = r;
    }
    const int h = rowHeight();
    for (int r = 0; r < n; ++r) {
        const QList<int> &row = rows[r];
        // Rows turn round so that the chosen one is the lowest.
        const int place = (r - chosenRow - 1 + 2 * n) % n;
        int natural = 0;
        for (int i : row)
            natural += tabWidth(i);
        // Every row but a lone one is stretched to the full width.
        const int extra = n > 1 ? std::max(0, width - natural) : 0;
        int x = 0;
        for (int k = 0; k < row.size(); ++k) {
            const int i = row[k];
            // Each tab gets an even share of the spare width, and the last tab takes what is left
            // so the row ends exactly at the right edge. Example: width 310 with two 100-pixel
            // tabs gives extra 110, so the first tab is 155 wide and the last gets 310-155=155.
            int w = tabWidth(i) + extra / int(row.size());
            if (k == row.size() - 1 && n > 1)
                w = width - x;
            // The vertical position comes from the display place, not the packing row.
            rects[i] = QRect(x, place * h, w, h);
            x += w;
        }
    }
    return rects;
}

QRect TabRows::tabRect(int index) const
{
    if (index < 0 || index >= count())
        return QRect();
    return layOut(width()).value(index);
}

QSize TabRows::sizeHint() const
{
    // The strip takes the width its window gives it and wraps into rows; it
    // asks for no more than its widest tab.
    return minimumSizeHint();
}

QSize TabRows::minimumSizeHint() const
{
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, tabWidth(i));
    // The hint height is the height needed at the widest tab's width.
    return QSize(widest, heightForWidth(widest));
}

int TabRows::heightForWidth(int width) const
{
    return std::max(1, int(rowsFor(width).size())) * rowHeight();
}

int TabRows::tabAt(const QPoint &pos) const
{
    // Hit-testing uses the same layout as painting, so a click lands on the tab drawn under it.
    const QList<QRect> rects = layOut(width());
    for (int i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(pos))
            return i;
    }
    return -1;
}

void TabRows::initOption(QStyleOptionTab *option, int index, const QRect &rect, int row,
                         int rows) const
{
    option->initFrom(this);
    option->shape = QTabBar::RoundedNorth;
    option->rect = rect;
    option->text = m_tabs[index].caption;
    option->row = row;
    // Focus and hover from the widget's own state are cleared so that only the tracked hovered tab
    // shows as lit.
    option->state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (!m_tabs[index].enabled) {
        option->state &= ~QStyle::State_Enabled;
        option->palette.setCurrentColorGroup(QPalette::Disabled);
    }
    if (index == m_current)
        option->state |= QStyle::State_Selected;
    if (index == m_hovered && m_tabs[index].enabled)
        option->state |= QStyle::State_MouseOver;
    // Position follows the drawn rectangle: a tab at the left edge is Beginning and one reaching
    // the right edge is End; only a single tab on a single row is OnlyOneTab.
    const bool first = rect.left() == 0;
    const bool last = rect.right() >= width() - 1 || rows == 1;
    if (first && last && rows == 1 && count() == 1)
        option->position = QStyleOptionTab::OnlyOneTab;
    else if (first)
        option->position = QStyleOptionTab::Beginning;
    else if (rect.right() >= width() - 1)
        option->position = QStyleOptionTab::End;
    else
        option->position = QStyleOptionTab::Middle;
    option->selectedPosition = QStyleOptionTab::NotAdjacent;
}

void TabRows::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    const QList<QRect> rects = layOut(width());
    const int rows = std::max(1, int(rowsFor(width()).size()));
    const int h = rowHeight();
    // The chosen tab last, so that it stands over its neighbours.
    for (int i = 0; i < count(); ++i) {
        if (i == m_current)
            continue;
        QStyleOptionTab option;
        // Each other tab is told the row it is drawn on, taken from its top edge.
        initOption(&option, i, rects[i], rects[i].top() / h, rows);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
    if (m_current >= 0 && m_current < count()) {
        QStyleOptionTab option;
        // The chosen tab's row is always drawn lowest, at rows-1.
        initOption(&option, m_current, rects[m_current], rows - 1, rows);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
}

void TabRows::mouseMoveEvent(QMouseEvent *event)
{
    // Repaint only when the hovered tab changes, not on every move.
    const int hovered = tabAt(event->position().toPoint());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TabRows::leaveEvent(QEvent *event)
{
    m_hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

void TabRows::mousePressEvent(QMouseEvent *event)
{
    // Other buttons return without reaching the base handler.
    if (event->button() != Qt::LeftButton)
        return;
    const int index = tabAt(event->position().toPoint());
    // The strip does not change its current tab itself; the owner does so through setCurrentIndex
    // after tabClicked.
    if (index >= 0 && m_tabs[index].enabled)
        emit tabClicked(index);
}

void TabRows::changeEvent(QEvent *event)
{
    // Font and style affect tab widths and row height, so the height for a given width must be
    // asked again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

PageControl::PageControl(Style style, QWidget *parent)
    : QWidget(parent), m_style(style), m_stack(new QStackedWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (style == Style::Tabs) {
        m_tabRows = new TabRows(this);
        layout->addWidget(m_tabRows);
        connect(m_tabRows, &TabRows::tabClicked, this, &PageControl::choose);
        m_stack->setFrameShape(QFrame::StyledPanel);
        m_stack->setFrameShadow(QFrame::Raised);
        m_stack->setAutoFillBackground(true);
    } else {
        m_buttons = new QButtonGroup(this);
        m_buttons->setExclusive(true);
        m_buttonRow = new QHBoxLayout;
        m_buttonRow->setContentsMargins(4, 4, 4, 4);
        m_buttonRow->setSpacing(4);
        // The trailing stretch keeps the buttons at the left; addPage inserts before it.
        m_buttonRow->addStretch(1);
        layout->addLayout(m_buttonRow);
        // Each button's id is its page index, so idClicked hands choose the index directly.
        connect(m_buttons, &QButtonGroup::idClicked, this, &PageControl::choose);
    }
    layout->addWidget(m_stack, 1);
    connect(m_stack, &QStackedWidget::currentChanged, this, &PageControl::currentChanged);
}

int PageControl::addPage(QWidget *page, const QString &caption)
{
    // This index also serves as the tab index and the button id.
    const int index = m_stack->addWidget(page);
    m_captions << caption;
    if (m_tabRows) {
        m_tabRows->addTab(caption);
    } else {
        auto *button = new QToolButton(this);
        button->setObjectName(page->objectName() + QStringLiteral("Tab"));
        button->setText(caption);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QFont f = button->font();
        f.setBold(true);
        button->setFont(f);
        button->setMinimumWidth(button->sizeHint().width() + 24);
        m_buttons->addButton(button, index);
        // count()-1 places the button just before the trailing stretch.
        m_buttonRow->insertWidget(m_buttonRow->count() - 1, button);
        // The stack shows its first page on its own, so the first button starts checked to match.
        if (index == 0)
            button->setChecked(true);
    }
    return index;
}

int PageControl::count() const
{
    return m_stack->count();
}

QWidget *PageControl::page(int index) const
{
    return m_stack->widget(index);
}

QString PageControl::pageCaption(int index) const
{
    return m_captions.value(index);
}

int PageControl::currentIndex() const
{
    return m_stack->currentIndex();
}

void PageControl::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    // No enabled check here: code can show a disabled page; only user clicks through choose are
    // refused.
    if (m_tabRows)
        m_tabRows->setCurrentIndex(index);
    else if (QAbstractButton *button = m_buttons->button(index))
        button->setChecked(true);
    m_stack->setCurrentIndex(index);
}

void PageControl::choose(int index)
{
    // The page widget's state decides, so a page disabled directly is refused even when its button
    // is still enabled.
    if (!isPageEnabled(index)) {
        // A greyed button must not stay pressed.
        if (m_buttons && m_buttons->button(currentIndex()))
            m_buttons->button(currentIndex())->setChecked(true);
        return;
    }
    setCurrentIndex(index);
}

void PageControl::setPageEnabled(int index, bool enabled)
{
    // Disabling the page greys its contents and makes isPageEnabled false, which is what choose
    // tests.
    if (QWidget *p = page(index))
        p->setEnabled(enabled);
    if (m_tabRows)
        m_tabRows->setTabEnabled(index, enabled);
    else if (QAbstractButton *button = m_buttons->button(index))
        button->setEnabled(enabled);
}

bool PageControl::isPageEnabled(int index) const
{
    QWidget *p = page(index);
    // isEnabledTo(this) ignores the control and its ancestors, so disabling the whole control does
    // not report its pages as disabled.
    return p && p->isEnabledTo(const_cast<PageControl *>(this));
}
