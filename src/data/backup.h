#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Database;

// Copies of the data file taken before any work that changes many records at
// once (a year-end run, a schema upgrade, a restore, an import). Each copy is
// a complete SQLite file made with the engine's online backup, so it is
// consistent even while the program has the file open. Copies live in
// Veriler/Yedekler, readable by their owner only; the newest ten are kept.
namespace backup {

struct Entry {
    QString path;
    QDateTime taken; // from the file name, local time
};

// How many copies are kept; older ones are removed after a new one is made.
constexpr int keptCopies = 10;

QString folder(const QString &dataFolder);

// Writes a copy of the open database and returns its path. Throws EngineError
// with a Turkish message (nothing else changes) when the copy cannot be made:
// the caller then does not start its work.
QString make(Database &db, const QString &dataFolder);

// The copies in the backup folder, newest first.
QList<Entry> list(const QString &dataFolder);

// Students in a copy, read without changing it; -1 when the copy is not a
// readable data file of this program.
int students(const QString &copyPath);

} // namespace backup
