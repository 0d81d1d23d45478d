#include "app/folderlock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

FolderLock::FolderLock(const QString &lockFile) : m_path(lockFile) {}

FolderLock::~FolderLock()
{
    unlock();
}

#ifdef Q_OS_WIN

FolderLock::Result FolderLock::tryLock(int waitMs)
{
    if (isLocked())
        return Result::Locked;
    const QString native = QDir::toNativeSeparators(m_path);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // Opened by nobody else, and removed by the system when the handle
        // closes, however the program ends.
        HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()),
                               GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
            DWORD written = 0;
            WriteFile(h, pid.constData(), DWORD(pid.size()), &written, nullptr);
            m_handle = h;
            return Result::Locked;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT)
            return Result::NotWritable;
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION)
            return Result::Failed;
        if (deadline.hasExpired())
            return Result::HeldByAnother;
        QThread::msleep(10);
    }
}

bool FolderLock::isLocked() const
{
    return m_handle != nullptr;
}

void FolderLock::unlock()
{
    if (m_handle)
        CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
}

#else

FolderLock::Result FolderLock::tryLock(int waitMs)
{
    if (isLocked())
        return Result::Locked;
    const QByteArray name = QFile::encodeName(m_path);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // Not handed on to programs started from this one (a report opened in
        // its viewer), which would otherwise keep the lock after it ends.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EACCES || errno == EPERM || errno == EROFS)
                return Result::NotWritable;
            return Result::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                // A file system that keeps no locks (some network shares):
                // the program runs there unguarded, as the data file's own
                // engine will tell if it cannot work there either.
                m_fd = fd;
                return Result::Locked;
            }
            ::close(fd);
            if (deadline.hasExpired())
                return Result::HeldByAnother;
            QThread::msleep(10);
            continue;
        }
        // The program that held the lock removes the file as it ends; a lock
        // taken on the file it removed would lock nothing, so it is taken again
        // on the file now in the folder.
        struct stat held, named;
        if (::fstat(fd, &held) != 0 || ::stat(name.constData(), &named) != 0 ||
            held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        // Who holds it, for someone looking into the folder.
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t written =
                ::write(fd, pid.constData(), size_t(pid.size()));
        }
        m_fd = fd;
        return Result::Locked;
    }
}

bool FolderLock::isLocked() const
{
    return m_fd >= 0;
}

void FolderLock::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so no program takes a lock on it afterwards.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

#endif
