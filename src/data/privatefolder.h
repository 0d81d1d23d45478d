#pragma once

#include <QString>

// The data folder is for its owner only. On Linux its permission bits allow
// only the owner; on Windows its NTFS access list stops inheriting from the
// folder above and allows only the user running the program and the system
// account (that backups and virus scanners run as), and files made in it
// later inherit that. Drives without access lists (FAT, some network shares)
// are left as they are. False when the folder's access could not be set.
bool makeFolderPrivate(const QString &folder);

// Makes the data folder when it is missing and gives it and what it holds
// (the data file and its journals, the help file, the backups) to their owner
// alone, also where the folder was put back by hand with files others can
// read. Throws EngineError with a Turkish message when the folder cannot be
// made; a folder it cannot tighten is left as it is.
void prepareDataFolder(const QString &folder);
