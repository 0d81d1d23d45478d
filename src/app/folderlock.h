#pragma once

#include <QString>

// One program per data folder. The lock is the operating system's lock on a
// file in the folder, held as long as the program runs and released by the
// system however the program ends. The file itself means nothing: one copied
// with the folder, or left behind by a program that was killed, locks nothing.
class FolderLock {
public:
    enum class Result {
        Locked,
        HeldByAnother, // another program has the folder
        NotWritable,   // the file cannot be made or opened: the folder is not ours
        Failed,        // any other reason, out of disk space for one
    };

    explicit FolderLock(const QString &lockFile);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Takes the lock, waiting up to `waitMs` for a program that is ending.
    Result tryLock(int waitMs = 100);
    bool isLocked() const;

private:
    void unlock();

    QString m_path;
#ifdef Q_OS_WIN
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};
