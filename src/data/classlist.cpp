/*
 * Keeps the list of classes teachers lead, sorted by classBefore with an empty first entry, and
 * marks it stale whenever the database reports a change. A change queues one zero-delay refresh,
 * so several changes in one pass of the event loop are read once, after they end; names() reads at
 * once if the list is still stale. The model resets only when the newly read list differs.
 */
#include "data/classlist.h"

#include "data/classorder.h"
#include "dataset/database.h"
#include "dataset/statement.h"

#include <QTimer>
#include <algorithm>

ClassList::ClassList(Database &db, QObject *parent) : QAbstractListModel(parent), m_db(db)
{
    // Any change may be one of a teacher's class: the list is read again once
    // the change is over, never in the middle of it.
    connect(&db, &Database::changed, this, [this] {
        m_stale = true;
        if (m_refreshQueued)
            return;
        // Later changes before the queued call runs only set m_stale again; this flag keeps a
        // single call queued.
        m_refreshQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_refreshQueued = false;
            if (m_stale)
                refresh();
        });
    });
}

QStringList ClassList::names()
{
    if (m_stale)
        refresh();
    return m_names;
}

void ClassList::refresh()
{
    QStringList classes;
    {
        Statement read(m_db,
                       QStringLiteral("SELECT DISTINCT SINIFI FROM ogretmenler WHERE "
                                      "trim(coalesce(SINIFI, '')) <> ''"));
        while (read.step())
            classes << read.text(0);
    }
    std::sort(classes.begin(), classes.end(), classBefore);
    // Prepended after sorting, so the empty entry stays at row 0.
    classes.prepend(QString());
    m_stale = false;
    if (classes == m_names)
        return;
    beginResetModel();
    m_names = classes;
    endResetModel();
}

int ClassList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant ClassList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_names[index.row()];
    return QVariant();
}
