/*
 * Shows a fixed number of record panels over a DatasetGridModel built from the controls' fields.
 * It reuses those panels as the vertical scroll bar moves: the bar's value is the view row in the
 * first panel, and updatePanels refills every panel from the model for the rows from there on. The
 * model's reset, data and current-row signals trigger that refill. Mouse clicks, keys and editable
 * check boxes all move the dataset through moveTo, which commits pending edits in the window
 * before it moves. m_updating marks a refill, so clicks reported during it are not written.
 */
#include "dbui/dbctrlgrid.h"

#include "dataset/dataset.h"
#include "dbui/datasetgridmodel.h"
#include "dbui/datasource.h"
#include "dbui/fieldlink.h"
#include "dbui/guard.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace {

// Pixels before the first control of a panel; sizeHint adds the same after the last.
constexpr int leftMargin = 6;
// The panel a read-only check box belongs to.
constexpr const char *panelProperty = "dbctrlgridPanel";
// Pixels between neighbouring controls.
constexpr int spacing = 8;

QColor blend(const QColor &a, const QColor &b, double share)
{
    // Mixes two colours channel by channel; share 0 gives a and 1 gives b, and the alpha is always
    // 1. Example: white and pure blue at 0.35 give red and green 0.65 and blue 1.
    return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                            float(a.greenF() * (1 - share) + b.greenF() * share),
                            float(a.blueF() * (1 - share) + b.blueF() * share));
}

} // namespace

DBCtrlGrid::DBCtrlGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    // One text line plus 8 pixels, until setPanelHeight is called.
    m_panelHeight = fontMetrics().height() + 8;
}

Dataset *DBCtrlGrid::dataset() const
{
    return m_source ? m_source->dataset() : nullptr;
}

void DBCtrlGrid::bind(DataSource *source, const QList<PanelControl> &controls)
{
    // One model column per control, in the same order, so model column i always belongs to control
    // i.
    QList<GridColumn> columns;
    for (const PanelControl &c : controls)
        columns << GridColumn(c.field, QString(), c.alignment);
    // The new model is built before the old one is deleted and before any member changes, so if
    // its constructor throws, the grid keeps its previous binding. A null source gives a model
    // over a null dataset.
    auto *model = new DatasetGridModel(source ? source->dataset() : nullptr, columns, this);
    delete m_model;
    m_model = model;
    m_source = source;
    m_controls = controls;
    for (int i = 0; i < m_controls.size(); ++i) {
        // A control with no horizontal alignment of its own takes the horizontal alignment of its
        // model column.
        if (!(m_controls[i].alignment & Qt::AlignHorizontal_Mask))
            m_controls[i].alignment |= m_model->column(i).alignment & Qt::AlignHorizontal_Mask;
    }
    // These connections belong to the model and go away with it when the next bind deletes it.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        updateScrollRange();
        updatePanels();
    });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { updatePanels(); });
    // A new current row scrolls it into view and then refills the panels.
    connect(model, &DatasetGridModel::currentRowChanged, this, &DBCtrlGrid::showCurrent);
    // The controls may have changed, so the panels are rebuilt from scratch.
    buildPanels();
    updateScrollRange();
    // With no dataset the row is -1: nothing is scrolled, and the panels are only refilled.
    showCurrent(dataset() ? dataset()->currentViewRow() : -1);
}

void DBCtrlGrid::setRowCount(int panels)
{
    // At least one panel.
    m_rowCount = std::max(1, panels);
    buildPanels();
    updateScrollRange();
    updatePanels();
    updateGeometry();
}

void DBCtrlGrid::setPanelHeight(int pixels)
{
    // At least 8 pixels.
    m_panelHeight = std::max(8, pixels);
    buildPanels();
    updatePanels();
    updateGeometry();
}

int DBCtrlGrid::topRow() const
{
    // The scroll bar's value is the view row shown in the first panel; updateScrollRange sets its
    // range.
    return verticalScrollBar()->value();
}

void DBCtrlGrid::setTopRow(int row)
{
    // The scroll bar clamps the row to its range, and a change in value reaches scrollContentsBy,
    // which refills the panels.
    verticalScrollBar()->setValue(row);
}

int DBCtrlGrid::recordCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

int DBCtrlGrid::controlWidth(int index) const
{
    const PanelControl &c = m_controls[index];
    // An explicit width always wins.
    if (c.width > 0)
        return c.width;
    const int charWidth = fontMetrics().averageCharWidth();
    if (c.kind == PanelControl::Kind::CheckBox)
        return fontMetrics().horizontalAdvance(c.caption) + 28;
    // A text's width is the model column's width in characters times the average character width,
    // plus 8; without a model, 10 characters are assumed. Example: 12 characters at 7 pixels give
    // 92.
    const int chars = m_model ? m_model->column(index).width : 10;
    return chars * charWidth + 8;
}

QList<QPair<int, int>> DBCtrlGrid::columnGeometry() const
{
    QList<QPair<int, int>> out;
    int x = leftMargin;
    for (int c = 0; c < m_controls.size(); ++c) {
        const int w = controlWidth(c);
        out << qMakePair(x, w);
        // Example: widths 92 and 60 give (6, 92) and (106, 60), since 6 + 92 + 8 = 106.
        x += w + spacing;
    }
    return out;
}

QWidget *DBCtrlGrid::makeHeader(const QStringList &titles, QWidget *parent) const
{
    auto *header = new QWidget(parent);
    const QList<QPair<int, int>> columns = columnGeometry();
    // Controls sit inside the viewport, which lies inside the frame, so each label is shifted by
    // the frame width; this lines it up with its control when the header's left edge matches the
    // grid's.
    const int offset = frameWidth();
    int height = 0;
    // Titles beyond the controls, or controls beyond the titles, are skipped.
    for (int i = 0; i < titles.size() && i < columns.size(); ++i) {
        auto *label = new QLabel(titles[i], header);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        // Check box titles are left-aligned; text titles follow their control's horizontal
        // alignment. All of them sit on the bottom edge.
        label->setAlignment((m_controls[i].kind == PanelControl::Kind::CheckBox
                                 ? Qt::AlignLeft
                                 : m_controls[i].alignment & Qt::AlignHorizontal_Mask) |
                            Qt::AlignBottom);
        // A title wider than its column may run into the space after it.
        const int width = std::max(columns[i].second, label->sizeHint().width());
        label->setGeometry(offset + columns[i].first, 0, width, label->sizeHint().height());
        height = std::max(height, label->sizeHint().height());
    }
    // Tall enough for the tallest label, plus 2 pixels.
    header->setFixedHeight(height + 2);
    return header;
}

QSize DBCtrlGrid::sizeHint() const
{
    int width = leftMargin;
    // The width ends at the last control's right edge plus the margin; with no controls it stays
    // leftMargin.
    for (const QPair<int, int> &c : columnGeometry())
        width = c.first + c.second + leftMargin;
    // The scroll bar is always shown, so its width is always added, along with both frame edges;
    // the height fits exactly m_rowCount panels.
    width += verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    return QSize(width, m_rowCount * m_panelHeight + 2 * frameWidth());
}

QSize DBCtrlGrid::minimumSizeHint() const
{
    // The width is a fixed 120 pixels, but the height still fits every panel.
    return QSize(120, m_rowCount * m_panelHeight + 2 * frameWidth());
}

void DBCtrlGrid::buildPanels()
{
    // Deleting a frame also deletes its controls, which are its children, along with their
    // connections.
    for (Panel &p : m_panels)
        delete p.frame;
    m_panels.clear();
    const QList<QPair<int, int>> columns = columnGeometry();
    for (int i = 0; i < m_rowCount; ++i) {
        Panel panel;
        panel.frame = new QFrame(viewport());
        panel.frame->setObjectName(QStringLiteral("panel%1").arg(i));
        panel.frame->setAutoFillBackground(true);
        // The viewport's Base would otherwise be inherited as the background.
        panel.frame->setBackgroundRole(QPalette::Window);
        panel.frame->setForegroundRole(QPalette::WindowText);
        // Frames span the viewport's width, and resizeEvent keeps that up to date.
        panel.frame->setGeometry(0, i * m_panelHeight, viewport()->width(), m_panelHeight);
        for (int c = 0; c < m_controls.size(); ++c) {
            const PanelControl &pc = m_controls[c];
            QWidget *w = nullptr;
            if (pc.kind == PanelControl::Kind::CheckBox) {
                auto *box = new QCheckBox(pc.caption, panel.frame);
                // Check boxes never take focus, so keys stay with the grid, where Space toggles
                // the current panel's box.
                box->setFocusPolicy(Qt::NoFocus);
                if (pc.readOnly) {
                    // Shows the value; a click selects the record.
                    box->setProperty(panelProperty, i);
                    box->installEventFilter(this);
                } else {
                    // i and c are the positions of the panel and the control; they hold until the
                    // next buildPanels deletes this box and its connection.
                    connect(box, &QCheckBox::clicked, this, [this, i, c](bool checked) {
                        // Clicks reported while the panels are being refilled are not written.
                        if (!m_updating)
                            toggle(i, c, checked);
                    });
                }
                w = box;
            } else {
                auto *label = new QLabel(panel.frame);
                label->setAlignment((pc.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
                // Field values are shown as plain text, never read as rich text.
                label->setTextFormat(Qt::PlainText);
                w = label;
            }
            w->setObjectName(pc.name);
            // A 1-pixel gap above and below each control.
            w->setGeometry(columns[c].first, 1, columns[c].second, m_panelHeight - 2);
            panel.controls << w;
        }
        panel.frame->show();
        m_panels.push_back(panel);
    }
}

void DBCtrlGrid::updateScrollRange()
{
    const int rows = recordCount();
    QScrollBar *bar = verticalScrollBar();
    // A page step is one screenful of panels.
    bar->setPageStep(m_rowCount);
    bar->setSingleStep(1);
    // The top row can go no further than the last row that still fills every panel. Example: 25
    // records and 10 panels give 0 to 15; with fewer records than panels, only 0.
    bar->setRange(0, std::max(0, rows - m_rowCount));
}

void DBCtrlGrid::updatePanels()
{
    if (!m_model)
        return;
    // Marks the refill, so check box clicks reported during it are not written.
    m_updating = true;
    const int rows = recordCount();
    const int top = topRow();
    Dataset *ds = dataset();
    // -1 when there is no dataset.
    const int current = ds ? ds->currentViewRow() : -1;
    // Colours of the enabled look, whatever state the grid is in now: a
    // panel painted while the window was disabled must not stay grey.
    const QPalette base = palette();
    const QColor plain = base.color(QPalette::Active, QPalette::Base);
    const QColor text = base.color(QPalette::Active, QPalette::Text);
    const QColor highlight = base.color(QPalette::Active, QPalette::Highlight);
    // A grid with focus uses the highlight itself; without focus, the current panel gets a blend
    // that is 35% highlight, and its text keeps the normal colour.
    const QColor selected = hasFocus() ? highlight : blend(plain, highlight, 0.35);
    const QColor selectedText =
        hasFocus() ? base.color(QPalette::Active, QPalette::HighlightedText) : text;
    for (int i = 0; i < int(m_panels.size()); ++i) {
        Panel &panel = m_panels[size_t(i)];
        const int row = top + i;
        // Panels after the last record are hidden.
        if (row >= rows) {
            panel.frame->hide();
            continue;
        }
        QPalette p = panel.frame->palette();
        // The Active and Inactive groups get the same colours, so the look depends only on whether
        // the grid has focus, not on whether its window is active.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(group, QPalette::Window, row == current ? selected : plain);
            p.setColor(group, QPalette::WindowText, row == current ? selectedText : text);
        }
        // The Disabled group takes the grid's own disabled Base and Text, so a disabled grid shows
        // no highlighted panel.
        p.setColor(QPalette::Disabled, QPalette::Window,
                   base.color(QPalette::Disabled, QPalette::Base));
        p.setColor(QPalette::Disabled, QPalette::WindowText,
                   base.color(QPalette::Disabled, QPalette::Text));
        panel.frame->setPalette(p);
        for (int c = 0; c < panel.controls.size(); ++c) {
            const QModelIndex index = m_model->index(row, c);
            // Check boxes show the value as a bool, and labels show the display text.
            if (auto *box = qobject_cast<QCheckBox *>(panel.controls[c]))
                box->setChecked(m_model->data(index, DatasetGridModel::ValueRole).toBool());
            else if (auto *label = qobject_cast<QLabel *>(panel.controls[c]))
                label->setText(m_model->data(index, Qt::DisplayRole).toString());
        }
        panel.frame->show();
    }
    m_updating = false;
}

void DBCtrlGrid::showCurrent(int row)
{
    // A row of -1 only refills the panels.
    if (row >= 0)
        ensureVisible(row);
    updatePanels();
}

void DBCtrlGrid::ensureVisible(int row)
{
    const int top = topRow();
    // Scrolls as little as possible: a row above the view becomes the first panel, a row below it
    // the last. Example: 10 panels, top 0, row 14 sets the top to 5.
    if (row < top)
        setTopRow(row);
    else if (row >= top + m_rowCount)
        setTopRow(row - m_rowCount + 1);
}

QWidget *DBCtrlGrid::panelFor(int viewRow) const
{
    const int i = viewRow - topRow();
    // Only for panels that exist and that show a record.
    if (i < 0 || i >= int(m_panels.size()) || viewRow >= recordCount())
        return nullptr;
    return m_panels[size_t(i)].frame;
}

QWidget *DBCtrlGrid::control(int viewRow, const QString &name) const
{
    const int i = viewRow - topRow();
    if (i < 0 || i >= int(m_panels.size()) || viewRow >= recordCount())
        return nullptr;
    for (QWidget *w : m_panels[size_t(i)].controls) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

int DBCtrlGrid::panelIndexAt(const QPoint &viewportPos) const
{
    // Integer division truncates toward zero, so a y between -21 and -1 would still give panel 0;
    // that is why a negative y is rejected on its own.
    const int i = viewportPos.y() / m_panelHeight;
    // A point below the last record gives -1.
    if (viewportPos.y() < 0 || i >= int(m_panels.size()) || topRow() + i >= recordCount())
        return -1;
    return i;
}

bool DBCtrlGrid::moveTo(int viewRow)
{
    Dataset *ds = dataset();
    if (!ds || viewRow < 0 || viewRow >= recordCount())
        return false;
    // Already current: nothing is committed, and the call counts as a success.
    if (viewRow == ds->currentViewRow())
        return true;
    // A commit that fails keeps the dataset where it is.
    if (!commitPendingEdits(window(), ds))
        return false;
    runGuarded([&] { ds->moveTo(viewRow); });
    // Success means the row is actually current afterwards, so a move that was refused or failed
    // returns false.
    return ds->currentViewRow() == viewRow;
}

void DBCtrlGrid::toggle(int panelIndex, int controlIndex, bool checked)
{
    // Focus comes to the grid, so the panel uses the focused colours and keys come here.
    setFocus(Qt::MouseFocusReason);
    Dataset *ds = dataset();
    const int row = topRow() + panelIndex;
    // A failed move leaves the box showing what the click made of it, so the panels are refilled
    // from the model to show the stored value again.
    if (!ds || !moveTo(row)) {
        updatePanels();
        return;
    }
    const QString field = m_controls[controlIndex].field;
    // Puts the record in edit state only when it is not in it already; when runGuarded returns
    // false, the panels are refilled, so the box shows the stored value.
    if (!runGuarded([&] {
            if (!ds->isEditing())
                ds->edit();
            ds->setValue(field, checked);
        }))
        updatePanels();
}

void DBCtrlGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Frames keep the viewport's new width; their heights and positions do not change.
    for (int i = 0; i < int(m_panels.size()); ++i)
        m_panels[size_t(i)].frame->setGeometry(0, i * m_panelHeight, viewport()->width(),
                                               m_panelHeight);
}

// The distances passed in are ignored; updatePanels reads the top row straight from the scroll
// bar.
void DBCtrlGrid::scrollContentsBy(int, int)
{
    updatePanels();
}

void DBCtrlGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Focus changes the colours of the current panel.
    updatePanels();
}

void DBCtrlGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    updatePanels();
}

bool DBCtrlGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only read-only check boxes carry the property; every other watched object goes to the base
    // class.
    const QVariant panel = watched->property(panelProperty);
    if (panel.isValid()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A left press or double-click focuses the grid and selects the panel's record.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                setFocus(Qt::MouseFocusReason);
                moveTo(topRow() + panel.toInt());
            }
            // Every press is swallowed, whatever the button, so the box never toggles.
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            // Release and move events are swallowed too.
            return true;
        default:
            break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool DBCtrlGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const int i = panelIndexAt(mouse->position().toPoint());
            setFocus(Qt::MouseFocusReason);
            if (i >= 0)
                moveTo(topRow() + i);
            // A click below the last record still takes focus but moves nowhere; left clicks never
            // reach the base class.
            return true;
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void DBCtrlGrid::keyPressEvent(QKeyEvent *event)
{
    Dataset *ds = dataset();
    const int rows = recordCount();
    if (!ds || rows == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // No current record counts as row 0.
    const int current = std::max(0, ds->currentViewRow());
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Up:
        target = current - 1;
        break;
    case Qt::Key_Down:
        target = current + 1;
        break;
    case Qt::Key_PageUp:
        // Page keys move by one screenful of panels.
        target = current - m_rowCount;
        break;
    case Qt::Key_PageDown:
        target = current + m_rowCount;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = rows - 1;
        break;
    case Qt::Key_Space: {
        ensureVisible(current);
        // After ensureVisible, the current row lies between topRow and topRow + m_rowCount - 1, so
        // the panel index is valid.
        const int panel = current - topRow();
        for (int c = 0; c < m_controls.size(); ++c) {
            // Only the first editable check box is toggled; when there is none, Space does nothing
            // but is still accepted.
            if (m_controls[c].kind != PanelControl::Kind::CheckBox || m_controls[c].readOnly)
                continue;
            auto *box = static_cast<QCheckBox *>(m_panels[size_t(panel)].controls[c]);
            toggle(panel, c, !box->isChecked());
            break;
        }
        event->accept();
        return;
    }
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // The target is clamped to the list. Example: 25 records, current row 20 and 10 panels:
    // PageDown asks for 30 and moves to 24; Up on row 0 stays on 0, which moveTo treats as a
    // success without committing.
    moveTo(std::clamp(target, 0, rows - 1));
    event->accept();
}
