#pragma once

#include <QAbstractListModel>
#include <QStringList>

class Database;

// The class list the windows offer for finding students: an empty first entry,
// then every class a teacher leads, once each, by grade and then section (9-A,
// 9-B, 10-A). It is read from the teachers table with a statement of its own,
// so the teachers' shared cursor stays where it is, and read again once the
// data changed. Kept by the data module; windows take a copy when they open
// (names()) or show it as a model.
class ClassList : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ClassList(Database &db, QObject *parent = nullptr);

    // The list as the data stands now.
    QStringList names();
    // Reads the list again; the model resets only when it changed.
    void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    Database &m_db;
    QStringList m_names;
    bool m_stale = true;
    bool m_refreshQueued = false;
};
