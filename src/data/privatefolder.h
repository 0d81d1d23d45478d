#pragma once

#include <QString>

// The data folder is for its owner only. On Linux its permission bits allow
// only the owner; on Windows its NTFS access list stops inheriting from the
// folder above and allows only the user running the program and the system
// account (that backups and virus scanners run as), and files made in it
// later inherit that. Drives without access lists (FAT, some network shares)
// are left as they are. False when the folder's access could not be set.
bool makeFolderPrivate(const QString &folder);
