#pragma once

#include <QAbstractTableModel>

class SqlWorker;

// Read-only table model over the rows of a free SQL statement: one column per
// result column, titled with its name. Cells are asked of the worker as the
// view asks for them, so only the rows scrolled into view are read; a cell
// whose rows are still being read shows empty until they come. The model shows
// the rows the worker had counted when it was last told, and grows as it is
// told of more.
class ResultGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultGridModel(SqlWorker &rows, QObject *parent = nullptr);

    // Call around every change of the result set (run, close).
    void beginChange();
    void endChange();
    // Shows the rows the worker has counted since the model was last told.
    void showReadRows();
    // The cells of rows first to last came.
    void showCells(int first, int last);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // How a stored value reads in a cell: whole numbers without decimals or
    // group separators, fractions with the Turkish decimal comma, null empty.
    static QString cellText(const QVariant &value);

private:
    QVariant cell(int row, int column) const;

    SqlWorker &m_rows;
    int m_rowCount = 0;
    int m_columnCount = 0;
};
