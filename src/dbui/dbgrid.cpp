/*
 * Implements a record grid where the dataset's current record is the only selected row. Every row
 * change goes through moveToRow, which first calls commitPendingEdits for the window and stays put
 * when that returns false. Mouse and key handlers only work out a target row and hand it to
 * moveToRow. showCurrentRow then copies the dataset's current view row and m_column into the
 * view's current index. DBGridDelegate creates the cell editors but writes nothing, so writeEditor
 * alone writes text through the model's setData. commitData and closeEditor share m_writing and
 * m_keepEditor, so a refused write keeps its editor open.
 */
#include "dbui/dbgrid.h"

#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dbui/datasource.h"
#include "dbui/fieldlink.h"
#include "dbui/guard.h"
#include "dbui/listpopup.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>

// Cell editors of an editable grid: a line edit limited to the field's size,
// or the drop-down list of a lookup column. Writing is the grid's own work
// (DBGrid::commitData), so a refused text can stay in its cell.
class DBGridDelegate : public QStyledItemDelegate {
public:
    // The grid is kept to reach its lookups, model and dataset; it is also the delegate's QObject
    // parent, so the delegate is destroyed with it.
    explicit DBGridDelegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        QWidget *editor = makeEditor(parent, index);
        // Tags the editor with its view column so writeEditor can find the cell even after the
        // view's current index has moved; writeEditor falls back to m_column when the property is
        // missing.
        editor->setProperty(columnProperty, index.column());
        return editor;
    }

    static constexpr const char *columnProperty = "dbgridColumn";

    // A column registered with setColumnLookup gets a non-editable combo box filled from
    // lookupItems; every other column gets a frameless line edit.
    QWidget *makeEditor(QWidget *parent, const QModelIndex &index) const
    {
        const auto lookup = m_grid->m_lookups.constFind(index.column());
        if (lookup != m_grid->m_lookups.constEnd()) {
            auto *box = new QComboBox(parent);
            box->setObjectName(lookup->editorName);
            box->setEditable(false);
            dbui_detail::useDropDownList(box);
            box->addItems(m_grid->lookupItems(index.column()));
            // The delegate watches the box's keys so that eventFilter can swallow Delete and
            // Backspace.
            box->installEventFilter(const_cast<DBGridDelegate *>(this));
            return box;
        }
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        const Dataset *ds = m_grid->dataset();
        const int field = m_grid->gridModel()->fieldIndex(index.column());
        // Only a Text field with a positive size limits the input, so a size of 0 or another type
        // leaves the edit unlimited. Example: a Text field of size 20 stops typing at 20
        // characters.
        if (ds && ds->field(field).type == FieldType::Text && ds->field(field).size > 0)
            edit->setMaxLength(ds->field(field).size);
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // A text absent from the list makes findText return -1, so the box opens with nothing
            // chosen and writeEditor then leaves the cell as it was.
            box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            // What the user typed is never overwritten by a re-read.
            if (!edit->isModified())
                edit->setText(text);
        }
    }

    // Does nothing, so the view's own commit path never writes. DBGrid::commitData calls
    // writeEditor instead, which can report a refusal.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // The clear keys do not empty a lookup cell.
        if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox *>(object)) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DBGrid *m_grid;
};

// Starts read-only with no edit triggers and a single whole-row selection. Tab leaves the grid
// instead of moving between cells, and rows have a fixed height of the font height plus 6 pixels.
DBGrid::DBGrid(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setItemDelegate(new DBGridDelegate(this));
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
    // The new model is built before the old one is detached and takes over the editable flag, so a
    // grid made editable before bind stays editable.
    auto *model = new DatasetGridModel(source ? source->dataset() : nullptr, columns, this);
    model->setEditable(m_editable);
    QAbstractItemModel *oldModel = QTableView::model();
    QItemSelectionModel *oldSelection = selectionModel();
    m_source = source;
    m_model = model;
    setModel(model);
    // setModel installs a new selection model without deleting the old one, so the old selection
    // model and the old model are both deleted here after the switch.
    delete oldSelection;
    delete oldModel;
    // currentRowChanged keeps the selection on the dataset's current record when the dataset moves
    // by other means.
    connect(model, &DatasetGridModel::currentRowChanged, this, &DBGrid::showCurrentRow);
    applyColumnWidths();
    // Without a dataset the row is -1, which clears the selection.
    showCurrentRow(dataset() ? dataset()->currentViewRow() : -1);
}

void DBGrid::setTabStop(bool on)
{
    m_tabStop = on;
    // A click never takes the focus by itself: the grid first lets the
    // window's boxes write what they hold, then focuses itself.
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

void DBGrid::setEditable(bool on)
{
    m_editable = on;
    if (m_model)
        m_model->setEditable(on);
    // F2 or any typed key opens an editor only while the grid is editable; double clicks are
    // handled in mouseDoubleClickEvent instead.
    setEditTriggers(on ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

bool DBGrid::isEditable() const
{
    return m_editable;
}

void DBGrid::setInsertDelete(bool on, std::function<bool()> confirmDelete)
{
    m_insertDelete = on;
    m_confirmDelete = std::move(confirmDelete);
}

void DBGrid::setColumnLookup(int column, DataSource *list, const QString &listField,
                             const QString &editorName)
{
    // checkedFieldIndex is called here only to check the field name; the index is not kept, and
    // lookupItems looks the field up again each time.
    if (list && list->dataset())
        list->dataset()->checkedFieldIndex(listField);
    // Registering the same column again replaces its lookup.
    m_lookups.insert(column, Lookup{list, listField, editorName});
}

// Collects the lookup field's non-empty texts in row order, each text once. Example: rows A, B, A
// and an empty one give the list A, B.
QStringList DBGrid::lookupItems(int column) const
{
    QStringList values;
    const Lookup lookup = m_lookups.value(column);
    Dataset *ds = lookup.source ? lookup.source->dataset() : nullptr;
    if (!ds)
        return values;
    try {
        // Only a separate lookup dataset is resynced before reading; the grid's own dataset is
        // read as it stands.
        if (ds != dataset())
            ds->resyncIfStale();
        const int field = ds->checkedFieldIndex(lookup.field);
        QSet<QString> seen;
        for (int row = 0; row < ds->viewRowCount(); ++row) {
            const QString text = ds->cellText(row, field);
            if (text.isEmpty() || seen.contains(text))
                continue;
            seen.insert(text);
            values << text;
        }
    } catch (const EngineError &) {
        // An unreadable list table gives an empty list; the operation that
        // broke it reports the error.
        values.clear();
    }
    return values;
}

// m_column is clamped into the model's range, so a column left over from an earlier binding still
// names a field.
QString DBGrid::dataField() const
{
    if (!m_model || m_model->columnCount() == 0 || !dataset())
        return QString();
    const int column = std::clamp(m_column, 0, m_model->columnCount() - 1);
    return dataset()->field(m_model->fieldIndex(column)).name;
}

int DBGrid::currentColumn() const
{
    return m_column;
}

void DBGrid::setCurrentColumn(int column)
{
    // An out-of-range column is ignored, and m_column keeps its value.
    if (!m_model || column < 0 || column >= m_model->columnCount())
        return;
    m_column = column;
    // Reapplies the selection so the view's current index moves to the new column on the dataset's
    // row.
    showCurrentRow(dataset() ? dataset()->currentViewRow() : -1);
}

QWidget *DBGrid::cellEditor() const
{
    // Only an editor open on the current index counts; outside the editing state there is none.
    if (state() != QAbstractItemView::EditingState || !currentIndex().isValid())
        return nullptr;
    return indexWidget(currentIndex());
}

bool DBGrid::editCurrentCell()
{
    if (!m_editable || !currentIndex().isValid())
        return false;
    // AllEditTriggers opens the editor whatever triggers are set, as long as the grid is editable.
    return edit(currentIndex(), QAbstractItemView::AllEditTriggers, nullptr);
}

// Returns true whenever nothing needs writing: a write already running, no model or dataset, an
// unknown editor type, nothing chosen or unchanged text. Returns false only when setData refuses
// the text.
bool DBGrid::writeEditor(QWidget *editor)
{
    Dataset *ds = dataset();
    if (m_writing || !m_model || !ds)
        return true;
    // Only the current record is ever edited; the editor knows its column.
    const QVariant column = editor->property(DBGridDelegate::columnProperty);
    const QModelIndex index =
        m_model->index(ds->currentViewRow(), column.isValid() ? column.toInt() : m_column);
    if (!index.isValid())
        return true;
    QString text;
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        if (box->currentIndex() < 0)
            return true; // nothing chosen: the cell keeps its value
        text = box->currentText();
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        text = edit->text();
    } else {
        return true;
    }
    // Unchanged text calls no setData, so closing an untouched cell writes nothing.
    if (text == m_model->data(index, Qt::EditRole).toString())
        return true;
    // m_writing is raised around setData. commitData and closeEditor fired during the write, for
    // instance by a message box taking focus, then do nothing, and a nested writeEditor returns
    // true at once.
    m_writing = true;
    const bool ok = m_model->setData(index, text, Qt::EditRole);
    m_writing = false;
    if (ok) {
        // Clearing the modified flag lets setEditorData refresh this line edit again after a
        // successful write.
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setModified(false);
    }
    return ok;
}

bool DBGrid::commitCellEditor()
{
    QWidget *editor = cellEditor();
    if (!editor)
        return true;
    // On refusal the editor stays open and gets the focus back, and the caller gets false to stop
    // what it was doing.
    if (!writeEditor(editor)) {
        editor->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Calls the base closeEditor directly, which skips DBGrid::closeEditor's cell moves and its
    // m_keepEditor handling.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void DBGrid::commitData(QWidget *editor)
{
    if (m_writing)
        return;
    // The result is kept for closeEditor, which the view calls next; a failed write keeps the
    // editor open.
    m_keepEditor = !writeEditor(editor);
}

void DBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A message box shown while the cell is written takes the focus from the
    // editor; that focus change ends nothing.
    if (m_writing)
        return;
    if (m_keepEditor) {
        m_keepEditor = false;
        // The refused text stays where the user typed it, and so does the focus.
        QTimer::singleShot(0, editor, [editor = QPointer<QWidget>(editor)] {
            if (editor && editor->isVisible())
                editor->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    // Read before the base close removes the editor; only when the editor held the focus does the
    // grid take it back.
    const bool hadFocus = editor->hasFocus();
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // EditNextItem always moves on a cell, and SubmitModelCache (Enter in Qt's default delegate)
    // moves only with setEnterMovesToNextCell. EditPreviousItem steps one column left.
    if (hint == QAbstractItemDelegate::EditNextItem ||
        (hint == QAbstractItemDelegate::SubmitModelCache && m_enterToNextCell))
        moveToNextCell();
    else if (hint == QAbstractItemDelegate::EditPreviousItem)
        setCurrentColumn(std::max(0, m_column - 1));
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

// Steps right within the row. After the last column it goes to column 0 of the next row. After the
// last row it appends a record when inserting is allowed, unless the current record is an
// unmodified new one.
void DBGrid::moveToNextCell()
{
    Dataset *ds = dataset();
    if (!ds || !m_model)
        return;
    if (m_column + 1 < m_model->columnCount()) {
        setCurrentColumn(m_column + 1);
        return;
    }
    const int row = ds->currentViewRow();
    if (row + 1 < m_model->rowCount()) {
        moveToRow(row + 1, false);
        // The column is reset only if the move happened; a refused commit leaves the grid on the
        // edited record and column.
        if (ds->currentViewRow() == row + 1)
            setCurrentColumn(0);
    } else if (m_insertDelete && !(ds->state() == Dataset::State::Insert && !ds->modified())) {
        if (commitPendingEdits(window(), ds) && runGuarded([ds] { ds->append(); }))
            setCurrentColumn(0);
    }
}

void DBGrid::applyColumnWidths()
{
    if (!m_model)
        return;
    const int charWidth = fontMetrics().averageCharWidth();
    // A column's width is counted in average characters plus 12 pixels. Example: width 10 with
    // 7-pixel characters gives 82 pixels.
    for (int c = 0; c < m_model->columnCount(); ++c)
        setColumnWidth(c, m_model->column(c).width * charWidth + 12);
}

void DBGrid::keepSelectionVisible()
{
    // Copies the active highlight colours into the inactive group, so the current record's row
    // looks the same when the grid lacks focus.
    QPalette p = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
}

void DBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // Reapplied after each style change so the inactive highlight keeps the active colours.
    if (event->type() == QEvent::StyleChange)
        keepSelectionVisible();
}

// A row outside the model clears the selection. Otherwise the whole row is selected, with the
// current index at m_column clamped into the columns.
void DBGrid::showCurrentRow(int row)
{
    if (!selectionModel())
        return;
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clear();
        return;
    }
    const int column = std::clamp(m_column, 0, std::max(0, m_model->columnCount() - 1));
    const QModelIndex index = m_model->index(row, column);
    // When the row is already current and selected it is only scrolled into view, and the
    // selection model is not touched.
    if (index == currentIndex() && selectionModel()->isRowSelected(row, QModelIndex())) {
        scrollTo(index);
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
}

void DBGrid::moveToRow(int row, bool focusGrid)
{
    Dataset *ds = dataset();
    if (!ds || row < 0 || row >= m_model->rowCount())
        return;
    // Save-on-move: when pending edits cannot be committed, the selection snaps back to the record
    // still being edited and nothing moves.
    if (!commitPendingEdits(window(), ds)) {
        showCurrentRow(ds->currentViewRow());
        return;
    }
    // Focus is taken only after the commit step, so a failed commit leaves the focus where it was.
    if (focusGrid && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (row != ds->currentViewRow())
        runGuarded([&] { ds->moveTo(row); });
    showCurrentRow(ds->currentViewRow());
}

int DBGrid::pageRows() const
{
    // The page is the number of rows fitting the viewport minus one, at least 1. Example: a
    // 300-pixel viewport with 20-pixel rows gives 14.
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
    // Only a left press on a cell starts a row drag; other buttons are accepted and do nothing.
    m_pressOnRow = event->button() == Qt::LeftButton;
    if (m_pressOnRow) {
        moveToRow(index.row(), true);
        // The column follows the click only when the move succeeded and no editor stayed open
        // after a refused write.
        if (dataset() && dataset()->currentViewRow() == index.row() && !cellEditor())
            setCurrentColumn(index.column());
    }
}

void DBGrid::mouseMoveEvent(QMouseEvent *event)
{
    // Unless a left press began on a row, the base class handles the move.
    if (!m_pressOnRow || !(event->buttons() & Qt::LeftButton)) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    // Dragging moves the dataset row by row without taking the focus.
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
    // clicked is emitted here because the base press handling is skipped for cells.
    if (m_pressOnRow && event->button() == Qt::LeftButton)
        emit clicked(index);
    m_pressOnRow = false;
}

void DBGrid::keyboardSearch(const QString &) {}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Every double click is accepted, so the base class never opens an editor or reacts to it.
    const QModelIndex index = indexAt(event->position().toPoint());
    event->accept();
    if (event->button() != Qt::LeftButton || !index.isValid() || !dataset())
        return;
    moveToRow(index.row(), true);
    // A move refused by the commit step ends here, with no signal and no editor.
    if (dataset()->currentViewRow() != index.row())
        return;
    emit recordDoubleClicked();
    if (m_editable) {
        setCurrentColumn(index.column());
        editCurrentCell();
    }
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    Dataset *ds = dataset();
    const int rows = m_model ? m_model->rowCount() : 0;
    // Editing keys count only when the grid is editable and has a dataset; any key not returned
    // here goes on to row navigation.
    if (m_editable && ds) {
        const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
        switch (event->key()) {
        case Qt::Key_Escape:
            // Esc cancels the record's changes only while the dataset is editing, and is swallowed
            // either way.
            if (ds->isEditing())
                runGuarded([ds] { ds->cancel(); });
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter in a cell editor comes here after the editor; the editor's
            // own close writes the cell and moves on.
            if (state() == QAbstractItemView::EditingState) {
                event->accept();
                return;
            }
            if (m_enterToNextCell) {
                moveToNextCell();
                event->accept();
                return;
            }
            break;
        case Qt::Key_Left:
            setCurrentColumn(std::max(0, m_column - 1));
            event->accept();
            return;
        case Qt::Key_Right:
            setCurrentColumn(std::min(m_model->columnCount() - 1, m_column + 1));
            event->accept();
            return;
        case Qt::Key_Insert:
            if (m_insertDelete) {
                if (commitPendingEdits(window(), ds))
                    runGuarded([ds] { ds->insert(); });
                event->accept();
                return;
            }
            break;
        case Qt::Key_Delete:
            if (ctrl && m_insertDelete) {
                event->accept();
                // With no rows there is nothing to delete, and a false answer from confirmDelete
                // keeps the record.
                if (!commitPendingEdits(window(), ds) || rows == 0)
                    return;
                if (m_confirmDelete && !m_confirmDelete())
                    return;
                runGuarded([ds] { ds->deleteRecord(); });
                return;
            }
            // Without Ctrl the clear key empties nothing.
            event->accept();
            return;
        case Qt::Key_Down:
            // Down on the last row appends a record, except when the current one is already an
            // unmodified new record, so empty rows do not pile up.
            if (m_insertDelete && rows > 0 && ds->currentViewRow() == rows - 1) {
                event->accept();
                if (ds->state() == Dataset::State::Insert && !ds->modified())
                    return;
                if (commitPendingEdits(window(), ds))
                    runGuarded([ds] { ds->append(); });
                return;
            }
            break;
        default:
            break;
        }
    }
    // Without a dataset or rows the base class handles every key.
    if (!ds || rows == 0) {
        QTableView::keyPressEvent(event);
        return;
    }
    // A dataset with no current row (-1) counts as row 0 for relative moves.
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
    // Targets are clamped into 0..rows-1. Example: row 3, PageUp and 14 page rows give -11,
    // clamped to 0.
    moveToRow(std::clamp(target, 0, rows - 1), false);
    event->accept();
}
