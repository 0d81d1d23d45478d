#pragma once

#include "turkce/turkce.h"

#include <QByteArray>
#include <QString>

struct sqlite3;

// Turkish letter case and alphabetical order, for filters, Locate and sorting:
// the Qt face of turkce/turkce.h, which the SQLite extension velmora_turkce
// shares. Folding follows Turkish rules: I goes to dotless ı, İ to i; Ç Ğ Ö Ş
// Ü to their small forms. The order is the Turkish alphabet
// (A B C Ç D E F G Ğ H I İ J K L M N O Ö P R S Ş T U Ü V Y Z), letter case and
// accents deciding only between otherwise equal texts.
namespace turkish {

QString fold(const QString &text);
QString upper(const QString &text);
int compare(const QString &a, const QString &b);
// A key of a UTF-8 text whose byte order is that order: sorting many texts
// by their keys weighs each letter once instead of at every comparison.
QByteArray sortKey(const char *utf8, int size);
// Characters as SQLite's length() and substr() count them: a character
// beyond the Basic Multilingual Plane is one, not two UTF-16 units.
qsizetype characterCount(const QString &text);

// Name of the collation registered on the connection.
inline constexpr const char *collationName = turkce::collationName;

// Registers tr_fold(x), the TURKCE collation and a LIKE that folds Turkish
// letters on an SQLite connection.
void registerWith(sqlite3 *db);

} // namespace turkish
