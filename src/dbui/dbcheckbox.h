#pragma once

#include <QCheckBox>

#include "dbui/fieldlink.h"

// Check box bound to a logical field: ticked stores true, unticked false; an
// empty field shows unticked.
class DBCheckBox : public QCheckBox, public DataAware {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget *parent = nullptr);
    explicit DBCheckBox(const QString &text, QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);

    DataSource *dataSource() const override { return m_link->source(); }
    QString dataField() const override { return m_link->fieldName(); }
    bool commitPending() override { return true; }
    void showFieldValue() override;

private:
    FieldLink *m_link;
};
