#include "dataset/privatefile.h"

#include <QFile>
#include <QSaveFile>

#ifndef Q_OS_WIN
#include <QMutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace privatefile {

bool create(QFile &file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, fileRights);
}

bool open(QSaveFile &file, QIODevice::OpenMode mode)
{
#ifdef Q_OS_WIN
    return file.open(mode);
#else
    // The file written is made when the save file opens, with the rights the
    // process's mask leaves; the mask is narrowed for that moment only. It
    // belongs to the whole process, so two threads opening at once take turns
    // and leave it as it was.
    static QMutex maskGuard;
    bool opened = false;
    {
        QMutexLocker lock(&maskGuard);
        const mode_t previous = ::umask(0077);
        opened = file.open(mode);
        ::umask(previous);
    }
    // The save file gives a file it replaces the old file's rights; they are
    // taken back before anything is written. A disk that keeps no rights (a
    // memory stick) refuses the change and is written all the same.
    if (opened)
        file.setPermissions(fileRights);
    return opened;
#endif
}

void syncFolder(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

} // namespace privatefile
