/*
 * Keeps a check box and its field in step through a FieldLink: user clicks write the ticked state,
 * and showFieldValue shows the stored one.
 */
#include "dbui/dbcheckbox.h"

DBCheckBox::DBCheckBox(QWidget *parent) : DBCheckBox(QString(), parent) {}

DBCheckBox::DBCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent), m_link(new FieldLink(this, this))
{
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        // A refused write refreshes the box, so the tick goes back to the stored value.
        if (!m_link->isUpdating() && !m_link->writeValue(checked))
            m_link->refresh();
    });
}

void DBCheckBox::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DBCheckBox::showFieldValue()
{
    setChecked(m_link->value().toBool());
}
