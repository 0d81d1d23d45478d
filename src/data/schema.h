#pragma once

#include <QString>
#include <QStringList>

#include "dataset/fielddef.h"

class Database;

// The five tables of the data folder, every field in its stored order with its
// type and size. Table names are used as written; SQL reaches them in any
// letter case.
namespace schema {

// The program's mark in the database header (PRAGMA application_id, "VLMR"),
// and the version of its table layout (PRAGMA user_version). A file that
// carries another mark is not this program's and is never changed.
constexpr int applicationId = 0x564C4D52;

inline const QString students = QStringLiteral("Veriler");
inline const QString school = QStringLiteral("Okul_Blg");
inline const QString classes = QStringLiteral("Siniflar");
inline const QString teachers = QStringLiteral("ogretmenler");
inline const QString yearEndPlan = QStringLiteral("yilsonu");

FieldList studentFields();   // 130 fields, OB_OKUL_NO to YENI_4
FieldList schoolFields();    // 7
FieldList classFields();     // 1
FieldList teacherFields();   // 6
FieldList yearEndFields();   // 6

// Creates every missing table with its indexes. Existing tables are left
// exactly as they are.
void create(Database &db);

} // namespace schema
