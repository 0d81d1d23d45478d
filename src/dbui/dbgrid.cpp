#include "dbui/dbgrid.h"

#include "dataset/dataset.h"
#include "dbui/datasource.h"
#include "dbui/fieldlink.h"
#include "dbui/guard.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

DBGrid::DBGrid(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    setTabStop(true);
    keepSelectionVisible();
}

Dataset *DBGrid::dataset() const
{
    return m_model ? m_model->dataset() : nullptr;
}

void DBGrid::bind(DataSource *source, const QList<GridColumn> &columns)
{
    auto *model = new DatasetGridModel(source ? source->dataset() : nullptr, columns, this);
    QAbstractItemModel *oldModel = QTableView::model();
    QItemSelectionModel *oldSelection = selectionModel();
    m_source = source;
    m_model = model;
    setModel(model);
    delete oldSelection;
    delete oldModel;
    connect(model, &DatasetGridModel::currentRowChanged, this, &DBGrid::showCurrentRow);
    applyColumnWidths();
    showCurrentRow(dataset() ? dataset()->currentViewRow() : -1);
}

void DBGrid::setTabStop(bool on)
{
    m_tabStop = on;
    // A click never takes the focus by itself: the grid first lets the
    // window's boxes write what they hold, then focuses itself.
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

void DBGrid::applyColumnWidths()
{
    if (!m_model)
        return;
    const int charWidth = fontMetrics().averageCharWidth();
    for (int c = 0; c < m_model->columnCount(); ++c)
        setColumnWidth(c, m_model->column(c).width * charWidth + 12);
}

void DBGrid::keepSelectionVisible()
{
    QPalette p = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
}

void DBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        keepSelectionVisible();
}

void DBGrid::showCurrentRow(int row)
{
    if (!selectionModel())
        return;
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clear();
        return;
    }
    int column = currentIndex().isValid() ? currentIndex().column() : columnAt(0);
    if (column < 0)
        column = 0;
    const QModelIndex index = m_model->index(row, column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
}

void DBGrid::moveToRow(int row, bool focusGrid)
{
    Dataset *ds = dataset();
    if (!ds || row < 0 || row >= m_model->rowCount())
        return;
    if (!commitPendingEdits(window(), ds)) {
        showCurrentRow(ds->currentViewRow());
        return;
    }
    if (focusGrid && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (row != ds->currentViewRow())
        runGuarded([&] { ds->moveTo(row); });
    showCurrentRow(ds->currentViewRow());
}

int DBGrid::pageRows() const
{
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / rowHeight - 1);
}

void DBGrid::mousePressEvent(QMouseEvent *event)
{
    // The selection is the dataset's current record and nothing else: rows
    // are only ever chosen through the dataset.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        m_pressOnRow = false;
        QTableView::mousePressEvent(event);
        return;
    }
    event->accept();
    m_pressOnRow = event->button() == Qt::LeftButton;
    if (m_pressOnRow)
        moveToRow(index.row(), true);
}

void DBGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressOnRow || !(event->buttons() & Qt::LeftButton)) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && dataset() && index.row() != dataset()->currentViewRow())
        moveToRow(index.row(), false);
    event->accept();
}

void DBGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (m_pressOnRow && event->button() == Qt::LeftButton)
        emit clicked(index);
    m_pressOnRow = false;
}

void DBGrid::keyboardSearch(const QString &) {}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    event->accept();
    if (event->button() != Qt::LeftButton || !index.isValid() || !dataset())
        return;
    moveToRow(index.row(), true);
    if (dataset()->currentViewRow() == index.row())
        emit recordDoubleClicked();
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    Dataset *ds = dataset();
    const int rows = m_model ? m_model->rowCount() : 0;
    if (!ds || rows == 0) {
        QTableView::keyPressEvent(event);
        return;
    }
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
        target = current - pageRows();
        break;
    case Qt::Key_PageDown:
        target = current + pageRows();
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = rows - 1;
        break;
    default:
        QTableView::keyPressEvent(event);
        return;
    }
    moveToRow(std::clamp(target, 0, rows - 1), false);
    event->accept();
}
