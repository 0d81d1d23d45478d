#pragma once

#include <QComboBox>
#include <QStringList>

#include "dbui/fieldlink.h"

// Drop-down box bound to one field, in two kinds:
//  - DropDownList: only an item can be chosen, nothing typed; a stored value
//    that is not an item shows an empty box (and stays stored);
//  - DropDown: an item or any typed text, at most the field's size.
// The box stores the item's text exactly.
class DBComboBox : public QComboBox, public DataAware {
    Q_OBJECT
public:
    enum class Kind { DropDownList, DropDown };

    explicit DBComboBox(QWidget *parent = nullptr);

    void setKind(Kind kind);
    Kind kind() const { return m_kind; }
    void setItems(const QStringList &items);
    QStringList items() const;

    void bind(DataSource *source, const QString &field);

    DataSource *dataSource() const override { return m_link->source(); }
    QString dataField() const override { return m_link->fieldName(); }
    bool commitPending() override;
    void showFieldValue() override;

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void configureEditor();

    FieldLink *m_link;
    Kind m_kind = Kind::DropDownList;
    // The user has typed or chosen since the box last showed the record.
    bool m_touched = false;
};
