#pragma once

// A school's data folder of Paradox tables, as an earlier program left it,
// written by the tests: every table of the program with every field, Turkish
// texts, empty values, dates, logicals and memos. What each record should
// become in the program's database is worked out from the same values.

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include "dataset/fielddef.h"
#include "support/paradoxwriter.h"

namespace paradoxfixture {

using Row = QVariantMap;

struct SchoolTables {
    int codePage = 1254;
    Row school;
    QList<Row> classes;
    QList<Row> teachers;
    QList<Row> students;
    QList<Row> plan;
    // The stored layout of a table, by file name; the program's fields in
    // their order when none is given.
    QMap<QString, QList<Column>> layouts;

    // Writes Veriler.DB (with Veriler.MB when it has memos), Okul_Blg.db,
    // Siniflar.db, ogretmenler.db and yilsonu.db into the folder.
    void writeTo(const QString &folder) const;
};

// A complete school of `students` students in 24 classes with a teacher each,
// the school's details (a long address in the memo file) and a year-end plan.
SchoolTables makeSchool(int students);

// The value the program should keep for a value written into a field: texts
// with their line ends as "\n", dates "yyyy-MM-dd", logicals 0/1, numbers.
QVariant storedForm(const FieldDef &field, const QVariant &written);

} // namespace paradoxfixture
