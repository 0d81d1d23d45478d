#pragma once

#include <QString>
#include <QStringList>

#include "dataset/database.h"
#include "dataset/fielddef.h"

// The five tables of the data folder, every field in its stored order with its
// type and size. Table names are used as written; SQL reaches them in any
// letter case.
namespace schema {

// The program's mark in the database header (PRAGMA application_id, "VLMR"),
// and the version of its table layout (PRAGMA user_version). A file that
// carries another mark is not this program's and is never changed.
constexpr int applicationId = 0x564C4D52;
// 1: text columns in Turkish alphabetical order and case-insensitive LIKE,
// every sized text field's size enforced by the file. Files of earlier builds
// carry no mark and version 0.
constexpr int schemaVersion = 1;

inline const QString students = QStringLiteral("Veriler");
inline const QString school = QStringLiteral("Okul_Blg");
inline const QString classes = QStringLiteral("Siniflar");
inline const QString teachers = QStringLiteral("ogretmenler");
inline const QString yearEndPlan = QStringLiteral("yilsonu");

FieldList studentFields(); // 130 fields, OB_OKUL_NO to YENI_4
FieldList schoolFields();  // 7
FieldList classFields();   // 1
FieldList teacherFields(); // 6
FieldList yearEndFields(); // 6

// What a database file is to this program, found without changing the file
// and without leaving anything beside it.
struct FileIdentity {
    enum Kind {
        Empty,   // no tables yet: a new or zero-length file
        Current, // this program's, in this version's layout
        Older,   // this program's, from an earlier version: upgraded after a backup
        Newer,   // this program's, from a later version: not opened
        Foreign, // another program's database: not opened, never changed
        Damaged, // not a database file, or unreadable
    };
    Kind kind = Empty;
    int version = 0;
    QString reason; // Turkish, for the kinds that are not opened
    bool opens() const { return kind == Empty || kind == Current || kind == Older; }
};
FileIdentity inspect(const QString &path);

// How the program makes its tables: text columns compared and ordered in
// Turkish, the sizes of text fields enforced by the file.
Database::TableOptions tableOptions();

// Creates every missing table with its indexes and, on a file without
// tables, puts the program's mark and version on it. Existing tables are left
// as they are. Runs inside the caller's transaction.
void create(Database &db);

// Brings a file of an earlier version to this one inside the caller's
// transaction: every table made anew in the current layout with all its rows.
// Texts already longer than their field stay as they are; the returned lines
// name each of them (table, record, field, size, value).
QStringList upgrade(Database &db);

} // namespace schema
