#pragma once

#include <QList>
#include <QTableView>

#include "dbui/datasetgridmodel.h"

class DataSource;
class Dataset;

// Read-only grid over a data source: one row per record, the dataset's current
// record is the selected row (whole-row selection that stays visible when the
// grid has no focus). Clicking a row, dragging over rows or the arrow and page
// keys move the dataset there; a pending edit is posted first (save-on-move),
// and when that fails the grid stays on the edited record. Tab leaves the grid.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    // No columns: every field the dataset shows in grids. Throws EngineError
    // for a column naming a field the dataset lacks.
    void bind(DataSource *source, const QList<GridColumn> &columns = {});
    DataSource *dataSource() const { return m_source; }
    Dataset *dataset() const;
    DatasetGridModel *gridModel() const { return m_model; }

    // Typing letters does not jump between rows.
    void keyboardSearch(const QString &search) override;

    // Whether Tab stops at the grid; a click always focuses it.
    void setTabStop(bool on);
    bool tabStop() const { return m_tabStop; }

signals:
    // The user double-clicked a row; it is the dataset's current record.
    void recordDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void moveToRow(int row, bool focusGrid);
    void showCurrentRow(int row);
    void applyColumnWidths();
    void keepSelectionVisible();
    int pageRows() const;

    DataSource *m_source = nullptr;
    DatasetGridModel *m_model = nullptr;
    bool m_tabStop = true;
    bool m_pressOnRow = false;
};
