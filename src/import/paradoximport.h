#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Database;

// Moving in: the five tables of an earlier program's data folder, stored as
// Paradox files (Veriler.DB with its memo file, Okul_Blg.db, Siniflar.db,
// ogretmenler.db, yilsonu.db), brought into an empty data folder of this
// program. Fields are matched by name, whatever order a file stores them in;
// texts are decoded from the table's code page.
//
// Nothing is dropped silently and nothing is cut: a record that cannot be
// taken as it is (a duplicate school number, a text longer than its field, an
// unreadable value) is set aside and listed with its reason and values in the
// report file Veriler/aktarim-<date-time>.txt. A backup of the data file is
// taken first, and all tables go in one transaction, so a failure leaves the
// folder as it was. The source folder is only read.
namespace paradoximport {

struct TableCount {
    QString file; // "Veriler.DB"
    int read = 0; // records in the file
    int imported = 0;
    int setAside = 0;
};

struct Outcome {
    QList<TableCount> tables;
    QString reportPath;
    QString backupPath;
    int setAside() const;
};

// True when the data folder already holds a student, class or teacher; an
// import is refused then.
bool targetHasData(Database &db);
QString notEmptyText();

// The file names the import looks for, in the order of its report.
QStringList tableFiles();

class Import {
public:
    // Opens and checks every table (and memo file) of the source folder.
    // Throws EngineError with a Turkish message naming the file when one is
    // missing, unreadable, locked, not a Paradox table, truncated, or has a
    // field of a kind that cannot hold the program's field.
    Import(Database &db, const QString &dataFolder, const QString &sourceFolder);
    ~Import();
    Import(const Import &) = delete;
    Import &operator=(const Import &) = delete;

    // Records in all tables, for a progress bar.
    int recordCount() const;

    // Backup, the tables in one transaction, the report file. `progress` is
    // told how many records have been read so far, now and then; when it
    // returns false the import stops and nothing changes (no outcome). Throws
    // EngineError, having changed nothing, when the folder holds data, the
    // backup cannot be made, a record cannot be read or a write fails.
    std::optional<Outcome> run(const std::function<bool(int done)> &progress = {});

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Per table: "Veriler.DB: 300 okundu, 297 aktarıldı, 3 ayrıldı", one line each.
QStringList summaryLines(const Outcome &outcome);

} // namespace paradoximport
