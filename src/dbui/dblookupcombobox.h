#pragma once

#include <QComboBox>
#include <QPointer>
#include <QStringList>

#include "dbui/fieldlink.h"

// Drop-down list bound to one field whose items are the values of a field of
// another data source (the classes the teachers lead, the teachers' names), in
// that dataset's order, each value once. Choosing an item stores its text.
// A stored value that is not in the list shows an empty box and stays stored
// until the user picks another. The list follows the lookup dataset: a change
// there shows in the box soon after, and at the latest when it drops down.
class DBLookupComboBox : public QComboBox, public DataAware {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);
    // Throws EngineError for a field the lookup dataset does not expose.
    void setListSource(DataSource *source, const QString &listField);
    DataSource *listSource() const { return m_listSource; }

    // The items as the list stands now.
    QStringList listItems();

    void showPopup() override;

    DataSource *dataSource() const override { return m_link->source(); }
    QString dataField() const override { return m_link->fieldName(); }
    bool commitPending() override { return true; }
    void showFieldValue() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void listChanged();
    void rebuildList();
    QStringList currentItems() const;

    FieldLink *m_link;
    QPointer<DataSource> m_listSource;
    int m_listField = -1;
    bool m_listStale = true;
    bool m_updateQueued = false;
};
