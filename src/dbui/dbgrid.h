#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTableView>
#include <functional>

#include "dbui/datasetgridmodel.h"
#include "dbui/fieldlink.h"

class DataSource;
class Dataset;

// Grid over a data source: one row per record, the dataset's current record is
// the selected row (whole-row selection that stays visible when the grid has no
// focus). Clicking a row, dragging over rows or the arrow and page keys move
// the dataset there; a pending edit is posted first (save-on-move), and when
// that fails the grid stays on the edited record. Tab leaves the grid.
//
// Read-only unless made editable: then typing, F2 or a double click edits the
// current cell, Enter or leaving the cell writes the text into the record (the
// engine's refusal is shown and the text stays in the cell), Esc drops the
// cell's text and, outside a cell, the record's changes. With inserting and
// deleting allowed, Insert starts a new record, Down on the last row appends
// one and Ctrl+Delete deletes the current record after the window's question.
class DBGrid : public QTableView, public DataAware {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    // No columns: every field the dataset shows in grids. Throws EngineError
    // for a column naming a field the dataset lacks.
    void bind(DataSource *source, const QList<GridColumn> &columns = {});
    Dataset *dataset() const;
    DatasetGridModel *gridModel() const { return m_model; }

    // Typing letters does not jump between rows.
    void keyboardSearch(const QString &search) override;

    // Whether Tab stops at the grid; a click always focuses it.
    void setTabStop(bool on);
    bool tabStop() const { return m_tabStop; }

    void setEditable(bool on);
    bool isEditable() const;
    // Insert, Down on the last row and Ctrl+Delete; the question is asked
    // before a record is deleted and a false answer keeps it.
    void setInsertDelete(bool on, std::function<bool()> confirmDelete = {});
    // Enter moves to the next cell (the first cell of the next row after the
    // last), writing the cell first.
    void setEnterMovesToNextCell(bool on) { m_enterToNextCell = on; }
    // The column's cells are chosen from the values of a field of another data
    // source, in that dataset's order, each once: a drop-down list that cannot
    // be typed into and that the Delete and Backspace keys do not empty. The
    // list box is named `editorName` while it is open.
    void setColumnLookup(int column, DataSource *list, const QString &listField,
                         const QString &editorName = QString());

    // The open cell editor, or nullptr.
    QWidget *cellEditor() const;
    // The current cell's column.
    int currentColumn() const;
    void setCurrentColumn(int column);
    // Opens the editor of the current cell, as F2 does.
    bool editCurrentCell();
    // Writes the open cell editor's text into the record and closes it. False
    // when the engine refused it (the message has been shown; the editor stays).
    bool commitCellEditor();

    // DataAware: an open cell is written by commitPendingEdits().
    DataSource *dataSource() const override { return m_source; }
    QString dataField() const override;
    bool commitPending() override { return commitCellEditor(); }
    void showFieldValue() override {}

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
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class DBGridDelegate;
    struct Lookup {
        QPointer<DataSource> source;
        QString field;
        QString editorName;
    };
    bool writeEditor(QWidget *editor);
    void moveToNextCell();
    QStringList lookupItems(int column) const;

    void moveToRow(int row, bool focusGrid);
    void showCurrentRow(int row);
    void applyColumnWidths();
    void keepSelectionVisible();
    int pageRows() const;

    DataSource *m_source = nullptr;
    DatasetGridModel *m_model = nullptr;
    bool m_tabStop = true;
    bool m_pressOnRow = false;
    bool m_editable = false;
    bool m_insertDelete = false;
    bool m_enterToNextCell = false;
    std::function<bool()> m_confirmDelete;
    QHash<int, Lookup> m_lookups;
    // A refused cell keeps its editor open instead of the close that follows.
    bool m_keepEditor = false;
    bool m_writing = false;
    int m_column = 0;
};
