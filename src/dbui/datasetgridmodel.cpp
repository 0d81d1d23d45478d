/*
 * Shows a dataset's view rows as a Qt table model. Each request reads cells from the dataset by
 * view row and by the field index that setColumns resolved for each column. m_rows is the row
 * count views were last told about, and it can lag behind the dataset until rowsReset. The
 * dataset's signals become resets or dataChanged. A Database::changed signal queues one resync for
 * later, and that resync is skipped while a record is being edited.
 */
#include "dbui/datasetgridmodel.h"

#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/fieldformat.h"
#include "dbui/guard.h"

#include <algorithm>

namespace {

// Characters a column needs when nobody said, from the field's type and size.
int naturalWidth(const FieldDef &f)
{
    // A field's own displayWidth always wins. Text sizes are clamped to 4..40, so size 2 gives 4
    // and size 100 gives 40, and a logical field is as wide as the longer of its two words.
    if (f.displayWidth > 0)
        return f.displayWidth;
    switch (f.type) {
    case FieldType::Text:
        return std::clamp(f.size, 4, 40);
    case FieldType::Memo:
        return 30;
    case FieldType::Logical:
        return int(std::max(fieldformat::boolText(f, true).size(),
                            fieldformat::boolText(f, false).size()));
    case FieldType::Date:
    case FieldType::Float:
    case FieldType::Long:
    case FieldType::AutoInc:
        return 10;
    case FieldType::Short:
        return 6;
    }
    return 10;
}

} // namespace

DatasetGridModel::DatasetGridModel(Dataset *dataset, const QList<GridColumn> &columns,
                                   QObject *parent)
    : QAbstractTableModel(parent), m_dataset(dataset)
{
    // Columns are set before the null check, so a null dataset gives a model with no columns and
    // no rows.
    setColumns(columns);
    if (!dataset)
        return;
    m_rows = dataset->viewRowCount();
    connect(dataset, &Dataset::rowsChanged, this, &DatasetGridModel::rowsReset);
    connect(dataset, &Dataset::recordChanged, this, &DatasetGridModel::recordChanged);
    connect(dataset, &Dataset::stateChanged, this, &DatasetGridModel::stateChanged);
    connect(dataset, &Dataset::fieldChanged, this, &DatasetGridModel::fieldChanged);
    connect(&dataset->database(), &Database::changed, this, &DatasetGridModel::scheduleResync);
    // When the dataset is deleted, the model is reset to zero rows so views stop asking for its
    // cells.
    connect(dataset, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_rows = 0;
        endResetModel();
    });
}

// An empty list means every visible field. Title, alignment and width are filled in only where the
// column left them empty. A lookup that throws does so before the reset, so the old columns stay
// in place.
void DatasetGridModel::setColumns(const QList<GridColumn> &columns)
{
    QList<GridColumn> resolved;
    QList<int> indexes;
    if (m_dataset) {
        QList<GridColumn> wanted = columns;
        if (wanted.isEmpty()) {
            for (const FieldDef &f : m_dataset->fields())
                if (f.visible)
                    wanted << GridColumn(f.name);
        }
        for (GridColumn c : wanted) {
            const int index = m_dataset->checkedFieldIndex(c.field);
            const FieldDef &f = m_dataset->field(index);
            if (c.title.isEmpty())
                c.title = f.title();
            // Only a missing part is filled in: Qt::AlignCenter already has both its horizontal
            // and vertical parts and is left as it is.
            if (!(c.alignment & Qt::AlignHorizontal_Mask))
                c.alignment |= f.isNumeric() ? Qt::AlignRight : Qt::AlignLeft;
            if (!(c.alignment & Qt::AlignVertical_Mask))
                c.alignment |= Qt::AlignVCenter;
            if (c.width <= 0)
                c.width = std::max(naturalWidth(f), int(c.title.size()));
            resolved << c;
            indexes << index;
        }
    }
    beginResetModel();
    m_columns = resolved;
    m_fieldIndexes = indexes;
    endResetModel();
}

int DatasetGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Rows are checked against the dataset's current count rather than m_rows, because a list that
// shrank is still reported at its old size until the reset.
QVariant DatasetGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataset || index.column() >= m_columns.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Reading a cell never resyncs the cursor: a row list that grew
        // stale shows what it holds until the queued resync.
        if (index.row() >= m_dataset->viewRowCount())
            return QVariant();
        return m_dataset->cellText(index.row(), m_fieldIndexes[index.column()]);
    case Qt::EditRole:
        if (index.row() >= m_dataset->viewRowCount())
            return QVariant();
        return fieldformat::editText(
            m_dataset->field(m_fieldIndexes[index.column()]),
            m_dataset->cellValue(index.row(), m_fieldIndexes[index.column()]));
    case ValueRole:
        if (index.row() >= m_dataset->viewRowCount())
            return QVariant();
        return m_dataset->cellValue(index.row(), m_fieldIndexes[index.column()]);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[index.column()].alignment);
    default:
        return QVariant();
    }
}

QVariant DatasetGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    // Headers keep the column's horizontal alignment but are always centred vertically.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((m_columns[section].alignment & Qt::AlignHorizontal_Mask) |
                                   Qt::AlignVCenter);
    return QVariant();
}

// AutoInc fields are never editable, even in an editable model.
Qt::ItemFlags DatasetGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editable && m_dataset && index.column() < m_columns.size() &&
        m_dataset->field(m_fieldIndexes[index.column()]).type != FieldType::AutoInc)
        f |= Qt::ItemIsEditable;
    return f;
}

void DatasetGridModel::setEditable(bool on)
{
    m_editable = on;
}

// Only the dataset's current view row takes writes, so typing cannot change any other record. Text
// goes through setText so it is parsed as typed, other values go through setValue, and
// runGuarded's result is returned.
bool DatasetGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || !m_dataset || role != Qt::EditRole || !index.isValid() ||
        index.column() >= m_columns.size() || index.row() != m_dataset->currentViewRow())
        return false;
    const int field = m_fieldIndexes[index.column()];
    return runGuarded([&] {
        if (!m_dataset->isEditing())
            m_dataset->edit();
        if (value.typeId() == QMetaType::QString)
            m_dataset->setText(field, value.toString());
        else
            m_dataset->setValue(field, value);
    });
}

// Rereads the count and then reports the current row, so views can reselect it after the reset.
void DatasetGridModel::rowsReset()
{
    beginResetModel();
    m_rows = m_dataset ? m_dataset->viewRowCount() : 0;
    endResetModel();
    emit currentRowChanged(m_dataset ? m_dataset->currentViewRow() : -1);
}

void DatasetGridModel::allCellsChanged()
{
    if (m_rows > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
}

// A record change that also changed the row count, such as an insert or a delete, becomes a full
// reset instead of a repaint.
void DatasetGridModel::recordChanged()
{
    if (m_dataset && m_dataset->viewRowCount() != m_rows) {
        rowsReset();
        return;
    }
    allCellsChanged();
    emit currentRowChanged(m_dataset ? m_dataset->currentViewRow() : -1);
}

// Leaving edit state queues a resync, because the queued resync skips any run made while editing.
void DatasetGridModel::stateChanged()
{
    // The row count is taken over when the dataset announces its rows; an
    // insert shows its row from then on.
    if (m_dataset && m_dataset->viewRowCount() == m_rows)
        allCellsChanged();
    if (m_dataset && !m_dataset->isEditing())
        scheduleResync();
}

// Only the current row's cell is repainted, and only when the field is shown in a column and the
// row lies within the rows views know.
void DatasetGridModel::fieldChanged(int fieldIndex)
{
    if (!m_dataset || !m_fieldIndexes.contains(fieldIndex))
        return;
    const int row = m_dataset->currentViewRow();
    if (row < 0 || row >= m_rows)
        return;
    const int column = int(m_fieldIndexes.indexOf(fieldIndex));
    emit dataChanged(index(row, column), index(row, column));
}

// Many change signals are merged into one queued call. The flag is cleared when the call starts,
// so a change made during the resync queues another.
void DatasetGridModel::scheduleResync()
{
    if (m_resyncQueued)
        return;
    m_resyncQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_resyncQueued = false;
            // An edit in progress keeps its rows; the end of the edit asks again.
            if (m_dataset && m_dataset->isActive() && !m_dataset->isEditing() &&
                m_dataset->isStale())
                runGuarded([this] { m_dataset->resyncIfStale(); });
        },
        Qt::QueuedConnection);
}
