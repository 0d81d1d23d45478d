#pragma once

#include <QFileDevice>
#include <QIODevice>

class QFile;
class QSaveFile;

// Files that hold a school's data (the data file and its backups, saved
// reports and PDFs, exported lists, the import's report) are readable and
// writable by their owner only from the moment they exist, like the folders
// they live in. On Windows a new file takes the rights of its folder, as the
// data folder's files do.
namespace privatefile {

constexpr QFileDevice::Permissions fileRights = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions folderRights = fileRights | QFileDevice::ExeOwner;

// Makes a new file, owner-only, and opens it for writing; false (the reason in
// file.errorString()) when something stands at its path already.
bool create(QFile &file);

// Opens a file to be written whole and put in place by commit(). The file
// written is the owner's only from its start, also where it replaces a file
// that others could read.
bool open(QSaveFile &file, QIODevice::OpenMode mode = QIODevice::WriteOnly);

// Makes the folder's list of names durable (a file just renamed into it
// keeps its new name after a power cut); nothing to do on Windows.
void syncFolder(const QString &path);

} // namespace privatefile
