/*
 * Binds a group box of radio buttons to one field through a FieldLink. setItems rebuilds the
 * buttons, with ids equal to their caption indexes, puts them in the tab order, lays them out and
 * re-reads the field. Reading goes from showFieldValue to setChecked, which matches the field's
 * display text against the captions. Writing goes from QButtonGroup::idClicked to choose, which
 * writes the chosen caption. Both end in updateTabStop, so only the chosen button, or the first,
 * is a Tab stop.
 */
#include "dbui/dbradiogroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

DBRadioGroup::DBRadioGroup(QWidget *parent) : DBRadioGroup(QString(), parent) {}

DBRadioGroup::DBRadioGroup(const QString &title, QWidget *parent)
    : QGroupBox(title, parent), m_link(new FieldLink(this, this)), m_group(new QButtonGroup(this))
{
    new QGridLayout(this);
    connect(m_group, &QButtonGroup::idClicked, this, &DBRadioGroup::choose);
}

void DBRadioGroup::setItems(const QStringList &captions)
{
    m_items = captions;
    // Old buttons leave the group before deletion so ids 0 to n-1 are free for the new buttons,
    // keeping button ids equal to indexes into m_items.
    for (QAbstractButton *b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    for (int i = 0; i < m_items.size(); ++i)
        m_group->addButton(new QRadioButton(m_items[i], this), i);
    placeButtonsInTabOrder();
    layOut();
    // Re-reading the field checks the new button whose caption matches the stored value.
    m_link->refresh();
}

void DBRadioGroup::placeButtonsInTabOrder()
{
    // New buttons join the end of the window's tab order; they belong where
    // the group stands, however many controls the window made after it. The
    // group itself takes no focus, so they follow the control before it.
    QWidget *previous = previousInFocusChain();
    // Walks back past controls that take no focus and past the group's own buttons; reaching the
    // window means nothing focusable precedes the group, and the order is left alone.
    while (previous != window() &&
           (previous->focusPolicy() == Qt::NoFocus || isAncestorOf(previous)))
        previous = previous->previousInFocusChain();
    if (previous == window())
        return;
    for (QAbstractButton *b : m_group->buttons()) {
        QWidget::setTabOrder(previous, b);
        previous = b;
    }
}

void DBRadioGroup::setColumns(int columns)
{
    m_columns = std::max(1, columns);
    layOut();
}

void DBRadioGroup::layOut()
{
    auto *grid = static_cast<QGridLayout *>(layout());
    const QList<QAbstractButton *> buttons = m_group->buttons();
    for (QAbstractButton *b : buttons)
        grid->removeWidget(b);
    const int count = int(m_items.size());
    // With 7 items in 3 columns, perColumn is (7+2)/3 = 3, so items 0–2 fill column 0, 3–5 column
    // 1 and item 6 column 2; with no items perColumn stays 1.
    const int perColumn = std::max(1, (count + m_columns - 1) / m_columns);
    for (int i = 0; i < count; ++i)
        grid->addWidget(m_group->button(i), i % perColumn, i / perColumn);
    for (int c = 0; c < m_columns; ++c)
        grid->setColumnStretch(c, 1);
}

int DBRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

QRadioButton *DBRadioGroup::button(int index) const
{
    return static_cast<QRadioButton *>(m_group->button(index));
}

void DBRadioGroup::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DBRadioGroup::showFieldValue()
{
    const QString value = m_link->displayText();
    // An empty value, or one that indexOf finds in no caption (-1), leaves every button unchecked.
    setChecked(value.isEmpty() ? -1 : int(m_items.indexOf(value)));
}

void DBRadioGroup::setChecked(int index)
{
    if (index >= 0) {
        m_group->button(index)->setChecked(true);
    } else if (QAbstractButton *checked = m_group->checkedButton()) {
        // An exclusive group cannot uncheck its last button.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
    updateTabStop();
}

void DBRadioGroup::choose(int index)
{
    // Choices made while the link re-reads the field are not the user's and are never written
    // back.
    if (m_link->isUpdating())
        return;
    // Writes only when the caption differs from what is stored; a refused write re-reads the
    // field, so the button of the stored value is checked again.
    if (m_link->displayText() != m_items.value(index) && !m_link->writeText(m_items.value(index)))
        m_link->refresh();
    updateTabStop();
    emit clicked();
}

void DBRadioGroup::updateTabStop()
{
    // With no button checked, checkedId is -1 and button 0 becomes the Tab stop.
    const int chosen = std::max(0, m_group->checkedId());
    for (QAbstractButton *b : m_group->buttons())
        b->setFocusPolicy(m_group->id(b) == chosen ? Qt::StrongFocus : Qt::ClickFocus);
    // Focusing the group focuses that button, and the group then has the focus.
    setFocusProxy(m_group->button(chosen));
}
