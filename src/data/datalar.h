#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "dbui/datasource.h"

class ClassList;
class Database;
class Dataset;

// The data module: every dataset that more than one window uses. It opens the
// data folder's database (creating the folder, the tables and the SQL help file
// on a fresh machine) and the five datasets in their fixed order. Any failure
// throws EngineError before a window is shown.
class Tdatalar : public QObject {
    Q_OBJECT
public:
    explicit Tdatalar(const QString &dataFolder, QObject *parent = nullptr);
    ~Tdatalar() override;

    Database &database() const { return *m_db; }
    const QString &dataFolder() const { return m_dataFolder; }
    QString helpFile() const;
    // The classes teachers lead, as the windows list them.
    ClassList &classList() const { return *m_classList; }

    Dataset *TOkul_Blg = nullptr;
    Dataset *TSiniflar = nullptr;
    Dataset *TOgretmenler = nullptr;
    Dataset *TKayitlar = nullptr;
    Dataset *TSorgulama = nullptr;

    DataSource *DOkul_Blg = nullptr;
    DataSource *DSiniflar = nullptr;
    DataSource *DOgretmenler = nullptr;
    DataSource *DKayitlar = nullptr;
    DataSource *DSorgulama = nullptr;

    // File name of the database inside the data folder.
    static QString databaseFileName() { return QStringLiteral("Velmora.sqlite"); }

    // Set when opening brought a file of an earlier version up to date: what
    // the user should know (where the copy of the old file is, texts longer
    // than their fields that were kept). Also written to standard error.
    const QString &upgradeNotice() const { return m_upgradeNotice; }

private:
    QString m_dataFolder;
    QString m_upgradeNotice;
    std::unique_ptr<Database> m_db;
    ClassList *m_classList = nullptr;
};
