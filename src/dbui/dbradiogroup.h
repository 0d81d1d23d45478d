#pragma once

#include <QGroupBox>
#include <QStringList>

#include "dbui/fieldlink.h"

class QButtonGroup;
class QRadioButton;

// A group box of radio buttons bound to one field; it stores the caption of the
// chosen button exactly. A stored value that matches no caption (letter case
// counts) shows no button chosen. The buttons fill the columns top to bottom,
// one column after the other. The group is one stop for Tab (the chosen
// button, or the first; setFocus() on the group focuses it too); the arrow
// keys move between the buttons.
// clicked() is emitted whenever the user chooses a button.
class DBRadioGroup : public QGroupBox, public DataAware {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget *parent = nullptr);
    explicit DBRadioGroup(const QString &title, QWidget *parent = nullptr);

    void setItems(const QStringList &captions);
    QStringList items() const { return m_items; }
    void setColumns(int columns);
    int columns() const { return m_columns; }

    // The chosen button, -1 when none.
    int itemIndex() const;
    QRadioButton *button(int index) const;

    void bind(DataSource *source, const QString &field);

    DataSource *dataSource() const override { return m_link->source(); }
    QString dataField() const override { return m_link->fieldName(); }
    bool commitPending() override { return true; }
    void showFieldValue() override;

private:
    void layOut();
    void placeButtonsInTabOrder();
    void choose(int index);
    void setChecked(int index);
    void updateTabStop();

    FieldLink *m_link;
    QButtonGroup *m_group;
    QStringList m_items;
    int m_columns = 1;
};
