#include "dbui/dbedit.h"

#include "dataset/fielddef.h"
#include "dataset/fieldformat.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>

namespace {

// A box that takes "any" text still stops somewhere; QLineEdit's own limit.
constexpr int unlimited = 32767;
// dd.MM.yyyy
constexpr int dateLength = 10;

} // namespace

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent), m_link(new FieldLink(this, this))
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_link->isUpdating())
            m_link->typed(text);
    });
}

void DBEdit::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
    configureForField();
    m_link->refresh();
}

void DBEdit::configureForField()
{
    delete validator();
    setValidator(nullptr);
    setMaxLength(unlimited);
    setReadOnly(false);
    if (!m_link->isBound())
        return;
    const FieldDef &f = m_link->field();
    QString pattern;
    switch (f.type) {
    case FieldType::Text:
        if (f.size > 0)
            setMaxLength(f.size);
        break;
    case FieldType::Memo:
    case FieldType::Logical:
        break;
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::Float: {
        // Every sign the box shows goes in, as it shows it: thousands dots, a
        // decimal comma, the unit. A comma in a whole-number field is let in
        // too, so the field refuses it with a message instead of the box
        // dropping it silently and making 12,5 into 125.
        QStringList units;
        for (const QString &unit : fieldformat::unitTexts(f))
            units << QRegularExpression::escape(unit);
        pattern = QStringLiteral("\\s*[+-]?[0-9.]*(,[0-9]*)?");
        if (!units.isEmpty())
            pattern += QStringLiteral("\\s*(%1)?").arg(units.join(QLatin1Char('|')));
        pattern += QStringLiteral("\\s*");
        break;
    }
    case FieldType::Date:
        pattern = QStringLiteral("[0-9./-]*");
        setMaxLength(dateLength);
        break;
    case FieldType::AutoInc:
        setReadOnly(true);
        break;
    }
    if (!pattern.isEmpty())
        setValidator(new QRegularExpressionValidator(
            QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption), this));
}

void DBEdit::showFieldValue()
{
    const QString text = hasFocus() ? m_link->editText() : m_link->displayText();
    if (text != this->text())
        setWholeText(text);
}

void DBEdit::setWholeText(const QString &text)
{
    // A stored text longer than its field (kept from before the file checked
    // sizes) is shown whole, not cut at the box's limit: the user sees what
    // the record holds, and saving it must shorten it to fit.
    if (m_link->isBound() && m_link->field().type == FieldType::Text && m_link->field().size > 0)
        setMaxLength(std::max(int(text.size()), m_link->field().size));
    setText(text);
}

QString DBEdit::trimText()
{
    const QString typed = text();
    const QString trimmed = typed.trimmed();
    if (trimmed != typed && m_link->writeText(trimmed))
        setText(trimmed);
    return trimmed;
}

bool DBEdit::commitPending()
{
    return m_link->commitText(text());
}

void DBEdit::focusInEvent(QFocusEvent *event)
{
    // The bare number replaces the display format before the box selects its
    // text for a Tab, so the selection covers what the user will overwrite.
    if (m_link->isBound() && !m_link->isPending()) {
        FieldLink::UpdateScope scope(*m_link);
        const QString text = m_link->editText();
        if (text != this->text())
            setWholeText(text);
    }
    QLineEdit::focusInEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_link->focusLeft(event->reason());
}
