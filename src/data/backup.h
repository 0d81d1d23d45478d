#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Database;

// Copies of the data file taken before any work that changes many records at
// once (a year-end run, a schema upgrade, a restore, an import). Each copy is
// a complete SQLite file made with the engine's online backup, so it is
// consistent even while the program has the file open. Copies live in
// Veriler/Yedekler, readable by their owner only.
//
// Why a copy was taken is part of its file name
// (Velmora-20250614-101500-yilsonu.sqlite), so a copy keeps it when the folder
// is copied elsewhere; copies named before reasons were kept have none.
//
// The copy taken before each automatic promotion is kept for a year, whatever
// comes after it: it is the one a school needs when a run went wrong. Of the
// other copies the newest ten that can be read are kept; a copy that cannot be
// read does not count among them.
namespace backup {

enum class Reason {
    Unknown,       // a copy named without a reason
    YearEnd,       // before the automatic promotion (the year-end plan)
    FreePromotion, // before moving chosen students of one class
    Restore,       // the data a restore replaced
    Import,        // before bringing in Paradox tables
    SchemaUpgrade, // before bringing a file of an earlier version up to date
    ClassList,     // before bringing in class lists from spreadsheets
};

struct Entry {
    QString path;
    QDateTime taken; // from the file name, local time
    Reason reason = Reason::Unknown;
};

// How many copies are kept besides the year-end copies of the last year;
// older ones are removed after a new one is made.
constexpr int keptCopies = 10;
// How long a copy taken before an automatic promotion is kept.
constexpr int yearEndKeptYears = 1;

// Where the user puts a copy back, as every message that speaks of
// restoring says it.
QString whereToRestore();
// The same for a data file found damaged, which may keep the program from
// starting at all.
QString damagedFileAdvice();

// Why a copy was taken, as the restore list says it.
QString reasonText(Reason reason);

QString folder(const QString &dataFolder);

// Writes a copy of the open database and returns its path. Throws EngineError
// with a Turkish message (nothing else changes) when the copy cannot be made:
// the caller then does not start its work.
QString make(Database &db, const QString &dataFolder, Reason reason);

// Removes what a copy cut short by a kill or a power cut left in the backup
// folder; start-up calls it, while no copy can be under way.
void removeLeftovers(const QString &dataFolder);

// The copies in the backup folder, newest first.
QList<Entry> list(const QString &dataFolder);

// Students in a copy, read without changing it; -1 when the copy is not a
// readable data file of this program.
int students(const QString &copyPath);

} // namespace backup
