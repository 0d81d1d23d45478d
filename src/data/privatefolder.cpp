/*
 * Keeps the data folder and its backups readable by their owner alone. On Windows,
 * makeFolderPrivate puts a protected access list, built from an SDDL string, on the folder; it
 * grants full access only to the current user's SID and the system account. On other systems it
 * sets the owner-only permission bits instead. prepareDataFolder checks that the path is usable,
 * creates the folder when it is missing, then tightens the folder and its files. If the backup
 * folder already exists, it does the same there.
 */
#include "data/privatefolder.h"

#include "data/backup.h"
#include "dataset/engineerror.h"
#include "dataset/privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace {

// The SID of the user running the program, as text ("S-1-5-21-...").
QString currentUserSid()
{
    // The token is opened for query only. Every path that follows a successful open closes it at
    // the end.
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return QString();
    DWORD size = 0;
    // This first call passes no buffer and is expected to fail; it only fills size with the byte
    // count the user data needs.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray buffer(int(size), '\0');
    QString sid;
    // size is tested first, so a first call that reported nothing does not lead to a second call
    // with an empty buffer.
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        LPWSTR text = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid,
                                   &text)) {
            sid = QString::fromWCharArray(text);
            // The string from ConvertSidToStringSidW is allocated by the system and must be
            // released with LocalFree.
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return sid;
}

// The drive root is looked up first, then its flags. A failure of either call returns false, just
// as a file system without persistent access lists does.
bool keepsAccessLists(const std::wstring &path)
{
    wchar_t root[MAX_PATH];
    DWORD flags = 0;
    return GetVolumePathNameW(path.c_str(), root, MAX_PATH) &&
           GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
           (flags & FILE_PERSISTENT_ACLS);
}

} // namespace

bool makeFolderPrivate(const QString &folder)
{
    const std::wstring path = QDir::toNativeSeparators(QDir(folder).absolutePath()).toStdWString();
    // When no access list can be kept, this counts as success, so callers see nothing to report
    // for such drives.
    if (!keepsAccessLists(path))
        return true;
    const QString sid = currentUserSid();
    // Without the user's SID no access list is built, and the folder keeps its present rights.
    if (sid.isEmpty())
        return false;
    // Protected (P): nothing inherited from above. Full access (FA) for the
    // user and the system account (SY), passed on to files and folders (OICI).
    const std::wstring sddl =
        QStringLiteral("D:P(A;OICI;FA;;;%1)(A;OICI;FA;;;SY)").arg(sid).toStdWString();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return false;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    bool done = false;
    // dacl points into descriptor, so descriptor may be freed only after SetNamedSecurityInfoW has
    // used it.
    if (GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) && present) {
        // A copy is made because SetNamedSecurityInfoW takes a writable wide string.
        std::wstring name = path;
        done =
            SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, dacl, nullptr) == ERROR_SUCCESS;
    }
    LocalFree(descriptor);
    return done;
}

#else

bool makeFolderPrivate(const QString &folder)
{
    // The result is exactly read, write and search for the owner, which clears every group and
    // other bit. The return value is QFile's success flag.
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

#endif

namespace {

// Files of the folder that others may read lose those rights. Windows keeps
// the folder's access list on the files made in it; nothing to do there.
void tightenFiles(const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
#else
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QDir dir(folder);
    // Hidden is included so that dot files are checked too. Subfolders are not listed.
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        // Symbolic links are skipped so that the file they point to keeps its rights. Files that
        // already deny group and others are left untouched.
        if (file.isSymLink() || !(file.permissions() & others))
            continue;
        // The owner's own bits are kept, and privatefile::fileRights is added to them.
        QFile::setPermissions(file.filePath(),
                              (file.permissions() & ~others) | privatefile::fileRights);
    }
#endif
}

} // namespace

void prepareDataFolder(const QString &folder)
{
    // If a plain file sits where the folder belongs, the call throws instead of removing or
    // replacing that file.
    if (QFileInfo(folder).exists() && !QFileInfo(folder).isDir())
        throw EngineError(QStringLiteral("Veri klasörü yerinde bir dosya var: %1")
                              .arg(QDir::toNativeSeparators(folder)));
    // mkpath also creates any missing parent folders.
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        throw EngineError(QStringLiteral("Veri klasörü oluşturulamadı: %1\nÜst klasörün yazma "
                                         "iznini denetleyin ya da --home ile başka bir "
                                         "klasör gösterin.")
                              .arg(QDir::toNativeSeparators(folder)));
    // The result is ignored: a folder whose access cannot be set is used as it is.
    makeFolderPrivate(folder);
    tightenFiles(folder);
    // The backup folder is tightened only if it already exists as a folder. It is never created
    // here.
    const QString copies = backup::folder(folder);
    if (QFileInfo(copies).isDir()) {
        makeFolderPrivate(copies);
        tightenFiles(copies);
    }
}
