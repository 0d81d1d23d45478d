/*
 * Binds a plain-text editor to one field through a FieldLink and keeps its text within a Text
 * field's size. Each text change goes to the link as typing, focus loss is reported to it, and
 * commitPending hands it the whole text. Typed keys, input-method commits and pastes are checked
 * against room(), which counts selected text as freed space. Input that does not fit is refused or
 * cut with a beep.
 */
#include "dbui/dbmemo.h"

#include "dataset/fielddef.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace {

// Stored memos may carry Windows line breaks; the box works with '\n'.
QString withPlainBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CRLF pairs are replaced first, so each pair gives one break, and a lone carriage return then
    // becomes a line feed too.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

bool insertsText(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return true;
    // Ctrl and Meta shortcuts insert nothing and pass unchecked; Enter counts as one character.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent), m_link(new FieldLink(this, this))
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_link->isUpdating())
            m_link->typed(toPlainText());
    });
}

void DBMemo::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

int DBMemo::maxLength() const
{
    // 0 means no limit: the memo is unbound or the field is not Text.
    if (!m_link->isBound())
        return 0;
    const FieldDef &f = m_link->field();
    return f.type == FieldType::Text ? f.size : 0;
}

int DBMemo::room() const
{
    const int limit = maxLength();
    if (limit <= 0)
        return -1;
    const int length = int(toPlainText().size());
    const int selected = int(textCursor().selectedText().size());
    // Selected text will be replaced, so it counts as free. Example: limit 100, 98 characters and
    // 3 selected leave room for 5.
    return std::max(0, limit - length + selected);
}

void DBMemo::showFieldValue()
{
    const QString text = withPlainBreaks(m_link->value().toString());
    // Unchanged text is not set again, which keeps the cursor and undo history.
    if (text != toPlainText())
        setPlainText(text);
}

bool DBMemo::commitPending()
{
    return m_link->commitText(toPlainText());
}

void DBMemo::keyPressEvent(QKeyEvent *event)
{
    if (insertsText(event)) {
        const int left = room();
        const int wanted = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                               ? 1
                               : int(event->text().size());
        // A room of -1 means unlimited.
        if (left >= 0 && wanted > left) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const int left = room();
    if (left >= 0 && event->commitString().size() > left) {
        QApplication::beep();
        // Keeps the preedit text and attributes but cuts the committed text to what fits.
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(event->commitString().left(left), event->replacementStart(),
                            event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cut);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void DBMemo::insertFromMimeData(const QMimeData *source)
{
    const int left = room();
    if (left < 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Only what fits goes in; the box never holds more than the field stores.
    const QString text = withPlainBreaks(source->text());
    if (text.size() > left)
        QApplication::beep();
    QTextCursor cursor = textCursor();
    // With no room left nothing is inserted, but a selection is still replaced by the empty text.
    cursor.insertText(text.left(left));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    m_link->focusLeft(event->reason());
}
