#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// The order of class names wherever classes are listed: by grade, then by
// section, as a school counts them (9-A, 9-B, 10-A, 11-A, not 10-A before
// 9-A). The number a name begins with is its grade, read as a number; the rest,
// after one separator ("10-A", "10A", "10/A" and "10 A" stand in one place), is
// its section in Turkish alphabetical order. Names that do not begin with a
// number (ANA-A for the nursery class, HAZ-A for the preparatory year) come
// before grade 1, as those classes do in a school, alphabetically among
// themselves; an empty name comes first of all. Names in one place are put in
// the Turkish order of the whole name.

// A key whose byte order is that order.
QByteArray classSortKey(const QString &className);

// True when class `a` is listed before class `b`.
bool classBefore(const QString &a, const QString &b);

// Name of the SQL function that gives a class name's key on a connection
// where registerClassOrder() ran: ORDER BY sinif_sirasi(OB_SINIFI).
inline constexpr const char *classOrderFunction = "sinif_sirasi";
void registerClassOrder(sqlite3 *db);
