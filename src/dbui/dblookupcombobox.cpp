/*
 * Keeps a combo box's items in step with a field of a second dataset, while its current item
 * mirrors the bound field through a FieldLink. Changes in the lookup dataset or its database only
 * mark the list stale and queue one refresh. The rebuild runs inside showFieldValue, or at once
 * from showPopup and listItems. Choosing an item writes its text through the link, and a refused
 * write shows the stored value again through refresh.
 */
#include "dbui/dblookupcombobox.h"

#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dbui/datasource.h"
#include "dbui/listpopup.h"

#include <QSet>
#include <QStyleOptionComboBox>

DBLookupComboBox::DBLookupComboBox(QWidget *parent)
    : QComboBox(parent), m_link(new FieldLink(this, this))
{
    dbui_detail::setUpDataBox(this);
    // activated fires for user choices; anything arriving while the link is updating the box is
    // ignored.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_link->isUpdating() || index < 0)
            return;
        if (!m_link->writeText(itemText(index)))
            m_link->refresh();
    });
}

void DBLookupComboBox::bind(DataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DBLookupComboBox::setListSource(DataSource *source, const QString &listField)
{
    // The previous list dataset and its database are disconnected first, so a replaced source no
    // longer marks this list stale.
    if (m_listSource && m_listSource->dataset()) {
        disconnect(m_listSource->dataset(), nullptr, this, nullptr);
        disconnect(&m_listSource->dataset()->database(), nullptr, this, nullptr);
    }
    m_listSource = source;
    m_listField = -1;
    Dataset *ds = source ? source->dataset() : nullptr;
    if (ds) {
        // Throws for a missing field before any signal is connected.
        m_listField = ds->checkedFieldIndex(listField);
        connect(ds, &Dataset::rowsChanged, this, &DBLookupComboBox::listChanged);
        connect(ds, &Dataset::afterPost, this, &DBLookupComboBox::listChanged);
        connect(ds, &Dataset::stateChanged, this, &DBLookupComboBox::listChanged);
        // Only a change to the listed field marks the list stale.
        connect(ds, &Dataset::fieldChanged, this, [this](int index) {
            if (index == m_listField)
                listChanged();
        });
        // Changes made behind the cursor (another cursor, SQL).
        connect(&ds->database(), &Database::changed, this, &DBLookupComboBox::listChanged);
    }
    listChanged();
}

void DBLookupComboBox::listChanged()
{
    // Several signals before the event loop runs again collapse into one queued refresh through
    // m_updateQueued.
    m_listStale = true;
    // The box catches up once the change that made the list stale is over,
    // never from inside the lookup dataset's own signal.
    if (m_updateQueued)
        return;
    m_updateQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_updateQueued = false;
            // The queued refresh is skipped when showPopup or listItems have already rebuilt the
            // list in the meantime.
            if (m_listStale)
                m_link->refresh();
        },
        Qt::QueuedConnection);
}

void DBLookupComboBox::rebuildList()
{
    QStringList values;
    Dataset *ds = m_listSource ? m_listSource->dataset() : nullptr;
    if (ds && m_listField >= 0) {
        try {
            // Rereading the rows signals a change of the list, which this
            // rebuild already takes in.
            if (ds != m_link->dataset())
                ds->resyncIfStale();
            // Cleared after the resync, since the resync can itself signal listChanged and set the
            // flag again.
            m_listStale = false;
            QSet<QString> seen;
            const int rows = ds->viewRowCount();
            for (int row = 0; row < rows; ++row) {
                const QString text = ds->cellText(row, m_listField);
                if (text.isEmpty() || seen.contains(text))
                    continue;
                seen.insert(text);
                values << text;
            }
        } catch (const EngineError &) {
            // An unreadable lookup table gives an empty list; the operation
            // that broke it reports the error.
            values.clear();
        }
    }
    m_listStale = false;
    // An unchanged list keeps the items and the current index untouched.
    if (values == currentItems())
        return;
    // The scope marks the link as updating, so whatever clear and addItems emit is not taken as a
    // user choice.
    FieldLink::UpdateScope scope(*m_link);
    clear();
    addItems(values);
}

QStringList DBLookupComboBox::listItems()
{
    if (m_listStale)
        rebuildList();
    return currentItems();
}

QStringList DBLookupComboBox::currentItems() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << itemText(i);
    return list;
}

void DBLookupComboBox::showFieldValue()
{
    if (m_listStale)
        rebuildList();
    const QString value = m_link->displayText();
    // An empty value, or one missing from the list, gives index -1 and an empty box; the stored
    // value is not touched.
    const int index =
        value.isEmpty() ? -1 : findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (currentIndex() != index)
        setCurrentIndex(index);
}

void DBLookupComboBox::showPopup()
{
    // A pending change is applied before the list opens, so the user never picks from an outdated
    // list.
    if (m_listStale)
        m_link->refresh();
    QComboBox::showPopup();
}

void DBLookupComboBox::paintEvent(QPaintEvent *)
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    dbui_detail::paintAsEntryBox(this, option);
}

void DBLookupComboBox::wheelEvent(QWheelEvent *event)
{
    if (dbui_detail::wheelMayChange(this, event))
        QComboBox::wheelEvent(event);
}
