#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>
#include <QString>
#include <vector>

class DataSource;
class Dataset;
class DatasetGridModel;
class QCheckBox;
class QFrame;
class QLabel;

// One control repeated in every panel of a record-panel grid.
struct PanelControl {
    enum class Kind { Text, CheckBox };

    Kind kind = Kind::Text;
    QString field;
    // Object name of the control in each panel.
    QString name;
    // Caption of a check box.
    QString caption;
    // Width in pixels; 0: the field's display width in characters.
    int width = 0;
    // A read-only check box shows the value and selects its record when clicked.
    bool readOnly = true;
    // Texts only; empty: numbers right, the rest left.
    Qt::Alignment alignment;
};

// A scrolling column of record panels over a data source: every panel shows
// one record through the same set of controls (texts and check boxes), one
// panel per visible row. Only the panels on screen exist, so a long list costs
// what it shows. The dataset's current record is the highlighted panel.
//
// Clicking a panel, or the arrow, page, Home and End keys, move the dataset
// there, posting a pending change first (save-on-move). Clicking an editable
// check box, or Space for the current panel's first one, moves there and
// writes the new value into the record, which stays in edit state until the
// dataset moves or is posted. The grid never inserts or deletes records.
class DBCtrlGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit DBCtrlGrid(QWidget *parent = nullptr);

    // Throws EngineError for a control naming a field the dataset lacks.
    void bind(DataSource *source, const QList<PanelControl> &controls);
    DataSource *dataSource() const { return m_source; }
    Dataset *dataset() const;

    // Panels visible at a time and the height of each.
    void setRowCount(int panels);
    int rowCount() const { return m_rowCount; }
    void setPanelHeight(int pixels);
    int panelHeight() const { return m_panelHeight; }

    // The record shown in the first panel.
    int topRow() const;
    void setTopRow(int row);
    // Records in the list.
    int recordCount() const;

    // The panel on screen that shows the view row, or nullptr.
    QWidget *panelFor(int viewRow) const;
    // A control of the panel that shows the view row, or nullptr.
    QWidget *control(int viewRow, const QString &name) const;
    // Left edge and width of each control inside a panel, in order, for a
    // header of labels above the grid.
    QList<QPair<int, int>> columnGeometry() const;
    // A row of labels lined up with the controls.
    QWidget *makeHeader(const QStringList &titles, QWidget *parent) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Panel {
        QFrame *frame = nullptr;
        QList<QWidget *> controls;
    };

    void buildPanels();
    void updatePanels();
    void updateScrollRange();
    void showCurrent(int row);
    void ensureVisible(int row);
    int panelIndexAt(const QPoint &viewportPos) const;
    // Moves the dataset to the view row, posting a change first; true when
    // the row is current afterwards.
    bool moveTo(int viewRow);
    void toggle(int panelIndex, int controlIndex, bool checked);
    int controlWidth(int index) const;

    QPointer<DataSource> m_source;
    DatasetGridModel *m_model = nullptr;
    QList<PanelControl> m_controls;
    std::vector<Panel> m_panels;
    int m_rowCount = 10;
    int m_panelHeight = 22;
    bool m_updating = false;
};
