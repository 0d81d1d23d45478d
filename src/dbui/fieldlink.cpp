#include "dbui/fieldlink.h"

#include <functional>

#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/fieldformat.h"
#include "dbui/datasource.h"
#include "dbui/guard.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

namespace {

// Counts a write in progress for as long as it lives, even when it throws.
class Counter {
public:
    explicit Counter(int &n) : m_n(n) { ++m_n; }
    ~Counter() { --m_n; }
    Counter(const Counter &) = delete;
    Counter &operator=(const Counter &) = delete;

private:
    int &m_n;
};

// A refusal shown while the focus leaves a control moves the focus again (to
// the message box and back); that second focus change must not report again.
bool reportingRefusal = false;

} // namespace

namespace {

// The caption of the label that names the box (its buddy), as the window
// shows it: "&Doğum Yılı:" reads "Doğum Yılı".
QString boxCaption(QWidget *box)
{
    if (!box)
        return QString();
    for (QLabel *label : box->window()->findChildren<QLabel *>()) {
        QWidget *buddy = label->buddy();
        if (buddy && (buddy == box || buddy->isAncestorOf(box))) {
            QString text = label->text();
            text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            text.replace(QStringLiteral("&&"), QStringLiteral("&"));
            text = text.simplified();
            if (text.endsWith(QLatin1Char(':')))
                text.chop(1);
            return text.trimmed();
        }
    }
    return QString();
}

} // namespace

bool commitPendingEdits(QWidget *window, const Dataset *only)
{
    if (!window)
        return true;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        auto *control = dynamic_cast<DataAware *>(w);
        if (!control)
            continue;
        if (only && (!control->dataSource() || control->dataSource()->dataset() != only))
            continue;
        if (!control->commitPending())
            return false;
    }
    return true;
}

FieldLink::FieldLink(QWidget *control, DataAware *owner)
    : QObject(control), m_control(control), m_owner(owner)
{
}

DataSource *FieldLink::source() const
{
    return m_source.data();
}

Dataset *FieldLink::dataset() const
{
    return m_dataset.data();
}

const FieldDef &FieldLink::field() const
{
    return m_dataset->field(m_index);
}

void FieldLink::unbind()
{
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = nullptr;
    m_dataset = nullptr;
    m_fieldName.clear();
    m_index = -1;
    m_pending = false;
}

void FieldLink::bind(DataSource *source, const QString &field)
{
    unbind();
    if (!source || !source->dataset()) {
        refresh();
        return;
    }
    Dataset *ds = source->dataset();
    const int index = ds->checkedFieldIndex(field);
    m_source = source;
    m_dataset = ds;
    m_index = index;
    m_fieldName = ds->field(index).name;
    connect(ds, &Dataset::recordChanged, this, [this] {
        if (!m_writing)
            refresh();
    });
    connect(ds, &Dataset::stateChanged, this, [this] {
        if (!m_writing)
            refresh();
    });
    connect(ds, &Dataset::fieldChanged, this, &FieldLink::fieldChangedInDataset);
    connect(ds, &QObject::destroyed, this, [this] {
        unbind();
        refresh();
    });
    connect(source, &QObject::destroyed, this, [this] {
        unbind();
        refresh();
    });
    refresh();
}

void FieldLink::fieldChangedInDataset(int index)
{
    if (index == m_index && !m_writing)
        refresh();
}

QVariant FieldLink::value() const
{
    if (!isBound())
        return QVariant();
    // A failing read leaves the box empty; the operation that broke the
    // table reports the error itself.
    try {
        return m_dataset->value(m_index);
    } catch (const EngineError &) {
        return QVariant();
    }
}

QString FieldLink::displayText() const
{
    return isBound() ? fieldformat::displayText(field(), value()) : QString();
}

QString FieldLink::editText() const
{
    return isBound() ? fieldformat::editText(field(), value()) : QString();
}

bool FieldLink::beginEdit()
{
    if (!isBound())
        return false;
    if (m_dataset->isEditing())
        return true;
    Counter writing(m_writing);
    return runGuarded([this] { m_dataset->edit(); });
}

bool FieldLink::writeValue(const QVariant &value)
{
    return write([&] { m_dataset->setValue(m_index, value); });
}

bool FieldLink::writeText(const QString &text)
{
    return write([&] { m_dataset->setText(m_index, text); });
}

bool FieldLink::write(const std::function<void()> &assign)
{
    if (!isBound())
        return false;
    Counter writing(m_writing);
    const bool ok = runGuarded([&] {
        if (!m_dataset->isEditing())
            m_dataset->edit();
        try {
            assign();
        } catch (const EngineError &e) {
            // The user knows the box by its caption, not by the field's name.
            const QString caption = boxCaption(m_control);
            if (e.field().isEmpty() || caption.isEmpty())
                throw;
            throw EngineError(QStringLiteral("%1 (%2)").arg(e.reason(), caption), e.sqliteCode());
        }
    });
    m_pending = !ok;
    return ok;
}

void FieldLink::typed(const QString &text)
{
    if (!isBound())
        return;
    QVariant parsed;
    try {
        parsed = fieldformat::parse(field(), text);
    } catch (const EngineError &) {
        // Half typed ("12.03.", "-"): the record keeps its value until the
        // text is complete or the user leaves the box.
        m_pending = true;
        beginEdit();
        return;
    }
    writeValue(parsed);
}

bool FieldLink::commitText(const QString &text)
{
    if (!m_pending)
        return true;
    return writeText(text);
}

void FieldLink::refresh()
{
    UpdateScope scope(*this);
    m_pending = false;
    m_owner->showFieldValue();
}

void FieldLink::focusLeft(Qt::FocusReason reason)
{
    if (!isBound() || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reportingRefusal)
        return;
    if (!m_pending) {
        refresh();
        return;
    }
    reportingRefusal = true;
    const bool ok = m_owner->commitPending();
    reportingRefusal = false;
    if (ok) {
        refresh();
        return;
    }
    // The refused text stays where the user typed it, and so does the focus.
    QTimer::singleShot(0, m_control, [control = QPointer<QWidget>(m_control)] {
        if (control && control->isVisible() && control->isEnabled())
            control->setFocus(Qt::OtherFocusReason);
    });
}
