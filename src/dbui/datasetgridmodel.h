#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>

class Dataset;

// One column of a grid over a dataset: {"OB_OKUL_NO", {}, Qt::AlignCenter}.
struct GridColumn {
    GridColumn() = default;
    GridColumn(const QString &field, const QString &title = QString(), Qt::Alignment alignment = {},
               int width = 0)
        : field(field), title(title), alignment(alignment), width(width)
    {
    }

    QString field;
    // Empty: the field's display label, or its name when it has none.
    QString title;
    // Empty: numbers to the right, everything else to the left.
    Qt::Alignment alignment;
    // In characters; 0: the field's display width, or one from its size.
    int width = 0;
};

// The rows of a dataset's view as a table, read on demand: only the cells a
// view asks for are read, a block of neighbouring rows at a time, so a grid
// over a large table costs what it shows. The model follows the dataset's
// signals and rereads a cursor whose table changed behind it (another cursor,
// SQL) once the change is over, never while a view is painting. Read-only.
class DatasetGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // No columns: every field the dataset shows in grids, in its order.
    // Throws EngineError for a column naming a field the dataset lacks.
    explicit DatasetGridModel(Dataset *dataset, const QList<GridColumn> &columns = {},
                              QObject *parent = nullptr);

    // The cell's value in its natural type (bool for logical fields, null
    // invalid), beside the display text of Qt::DisplayRole.
    static constexpr int ValueRole = Qt::UserRole + 1;

    // Cells of an editable model take typed text (Qt::EditRole shows the bare
    // number); only the dataset's current record can be written, which the
    // first change puts into edit state. Off by default.
    void setEditable(bool on);
    bool isEditable() const { return m_editable; }

    Dataset *dataset() const { return m_dataset; }
    void setColumns(const QList<GridColumn> &columns);
    // The column with its title, alignment and width worked out.
    const GridColumn &column(int column) const { return m_columns[column]; }
    int fieldIndex(int column) const { return m_fieldIndexes[column]; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes the text into the current record's field; the engine's refusal
    // is shown and gives false.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // The dataset's current record is now this row (-1: none), after a move,
    // an insert or a fresh read of the rows.
    void currentRowChanged(int row);

private:
    void rowsReset();
    void recordChanged();
    void stateChanged();
    void fieldChanged(int fieldIndex);
    void scheduleResync();
    void allCellsChanged();

    QPointer<Dataset> m_dataset;
    QList<GridColumn> m_columns;
    QList<int> m_fieldIndexes;
    int m_rows = 0;
    bool m_resyncQueued = false;
    bool m_editable = false;
};
