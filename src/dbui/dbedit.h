#pragma once

#include <QLineEdit>

#include "dbui/fieldlink.h"

// Edit box bound to one field. A text field's box takes at most the field's
// size; a number field's box takes what it shows (digits, a sign, thousands
// dots, a decimal comma, the unit of its format) and shows the display format
// ("1.250 TL") while it does not hold the focus, the bare number while it does.
// A number it cannot read is refused with the field's message when the box is
// left, never stored as another number.
class DBEdit : public QLineEdit, public DataAware {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);

    // Writes the text back without the blanks around it (into the record too,
    // when they were there) and returns it.
    QString trimText();

    DataSource *dataSource() const override { return m_link->source(); }
    QString dataField() const override { return m_link->fieldName(); }
    bool commitPending() override;
    void showFieldValue() override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void configureForField();
    void setWholeText(const QString &text);

    FieldLink *m_link;
};
