#pragma once

#include <QAbstractTableModel>

class ResultSet;

// Read-only table model over the rows of a free SQL statement: one column per
// result column, titled with its name. Cells are read from the result set as
// the view asks for them, so only the rows scrolled into view are read. The
// model shows the rows the set had read when it was last told, and grows as
// it is told of more.
class ResultGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultGridModel(ResultSet &rows, QObject *parent = nullptr);

    // Call around every change of the result set (run, close).
    void beginChange();
    void endChange();
    // Shows the rows the set has read since the model was last told.
    void showReadRows();
    // Cells that could not be read while a statement was running are read
    // again.
    void refreshCells();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // How a stored value reads in a cell: whole numbers without decimals or
    // group separators, fractions with the Turkish decimal comma, null empty.
    static QString cellText(const QVariant &value);

signals:
    // A block of rows could not be read again; the message says why. Emitted
    // once per result, after the paint that met it.
    void readFailed(const QString &message);

private:
    QVariant cell(int row, int column) const;

    ResultSet &m_rows;
    int m_rowCount = 0;
    int m_columnCount = 0;
    mutable bool m_failed = false;
};
