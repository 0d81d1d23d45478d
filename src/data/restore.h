#pragma once

#include <QString>
#include <memory>

class Database;
class QTemporaryDir;
class Tdatalar;

// Putting a backup of the data file back in place of the current data.
namespace restore {

// A backup file checked and made ready in a private temporary folder: a copy
// of it that is this program's data, undamaged, in this version's layout (a
// copy from an earlier version is brought up to date; the file itself is never
// changed). The current data is untouched until apply().
class Source {
public:
    // Throws EngineError with a Turkish message when the file cannot be read,
    // is damaged, is empty or is not this program's.
    explicit Source(const QString &path);
    ~Source();
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;

    const QString &path() const { return m_path; }
    int students() const { return m_students; }
    Database &database() const { return *m_db; }

private:
    QString m_path;
    int m_students = 0;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

struct Result {
    int students = 0;
    // The copy of the data as it was before the restore.
    QString previousData;
};

// Backs up the current data the way every large change does, then replaces
// it with the source's in one step. Every dataset of the data module shows the
// restored records afterwards (changes not yet saved are dropped). When the
// backup or the copy cannot be made nothing changes and EngineError says why.
Result apply(Tdatalar &data, Source &source);

} // namespace restore
