/*
 * Binds a combo box to one field through a FieldLink, in a fixed-list kind and an editable kind.
 * In the list kind each user choice is written at once with writeText. In the editable kind,
 * choices and typed text go to the link through typed, and commitPending later writes the box's
 * text with commitText. Changes the program makes run inside an UpdateScope or are skipped through
 * isUpdating, so they never write back. m_touched marks user input since showFieldValue last reset
 * it.
 */
#include "dbui/dbcombobox.h"

#include "dataset/fielddef.h"
#include "dbui/listpopup.h"

#include <QCompleter>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStyleOptionComboBox>

DBComboBox::DBComboBox(QWidget *parent) : QComboBox(parent), m_link(new FieldLink(this, this))
{
    dbui_detail::setUpDataBox(this);
    setInsertPolicy(QComboBox::NoInsert);
    // Only the user's choices write; the program setting the box does not.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_link->isUpdating() || index < 0)
            return;
        if (m_kind == Kind::DropDown) {
            m_touched = true;
            m_link->typed(itemText(index));
        } else if (!m_link->writeText(itemText(index))) {
            m_link->refresh();
        }
    });
}

void DBComboBox::setKind(Kind kind)
{
    // Returns early only when the kind and the editable state already agree. setEditable runs
    // inside an UpdateScope, so any signals it raises are ignored by the handlers.
    if (kind == m_kind && isEditable() == (kind == Kind::DropDown))
        return;
    m_kind = kind;
    {
        FieldLink::UpdateScope scope(*m_link);
        setEditable(kind == Kind::DropDown);
    }
    // The editable kind brings a new line edit, so its connections and length limit are set up
    // again before the stored value is redrawn.
    configureEditor();
    m_link->refresh();
}

void DBComboBox::configureEditor()
{
    QLineEdit *editor = lineEdit();
    if (!editor)
        return;
    // Drops the earlier connections, so that calling this again (from bind and setKind) does not
    // pass the same text to the link twice.
    disconnect(editor, nullptr, this, nullptr);
    connect(editor, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_link->isUpdating())
            return;
        m_touched = true;
        m_link->typed(text);
    });
    // Completion fills in the rest of an item after the letters typed.
    connect(editor, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Reacts only after user input, and only when the text differs from what the link shows,
        // so redrawing the record is never taken as typing.
        if (m_touched && !m_link->isUpdating() && text != m_link->displayText())
            m_link->typed(text);
    });
    // Completion keeps the letters as typed, so it must not match another
    // case: "el" becoming "elektrik" would be no item at all.
    if (completer())
        completer()->setCaseSensitivity(Qt::CaseSensitive);
    const bool sized =
        m_link->isBound() && m_link->field().type == FieldType::Text && m_link->field().size > 0;
    // Example: a Text field of size 20 limits the box to 20 characters; any other field, or no
    // field, gets QLineEdit's own limit of 32767.
    editor->setMaxLength(sized ? m_link->field().size : 32767);
}

void DBComboBox::setItems(const QStringList &items)
{
    {
        FieldLink::UpdateScope scope(*m_link);
        // clear and addItems change the current item; the scope keeps that from writing, and
        // refresh then selects the stored value again.
        clear();
        addItems(items);
    }
    m_link->refresh();
}

QStringList DBComboBox::items() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << itemText(i);
    return list;
}

void DBComboBox::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
    configureEditor();
    m_link->refresh();
}

void DBComboBox::showFieldValue()
{
    m_touched = false;
    const QString value = m_link->displayText();
    // Exact and case-sensitive, as the box stores item texts exactly; -1 when no item matches.
    const int index = findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (m_kind == Kind::DropDownList) {
        // An empty value shows no item, even if an empty item exists; a value that is no item also
        // gives -1, and the field keeps its value.
        setCurrentIndex(value.isEmpty() ? -1 : index);
        return;
    }
    // Editable kind: choosing index -1 may clear the text, so a value that is no item is put back
    // as edit text afterwards.
    if (currentIndex() != index)
        setCurrentIndex(index);
    if (currentText() != value)
        setEditText(value);
}

bool DBComboBox::commitPending()
{
    // The list kind has already written each choice, so it never has anything pending.
    return m_kind == Kind::DropDown ? m_link->commitText(currentText()) : true;
}

void DBComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    m_link->focusLeft(event->reason());
}

void DBComboBox::paintEvent(QPaintEvent *event)
{
    if (isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // A box that cannot be typed into is painted as an entry box by the shared helper.
    dbui_detail::paintAsEntryBox(this, option);
}

void DBComboBox::wheelEvent(QWheelEvent *event)
{
    // The wheel changes the item only when the shared helper allows it; otherwise the event is
    // dropped.
    if (dbui_detail::wheelMayChange(this, event))
        QComboBox::wheelEvent(event);
}
