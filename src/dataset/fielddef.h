#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Stored types of the tables. Text and memo are TEXT in SQLite (the engine
// enforces the size of text fields), numbers REAL, long/short INTEGER, logical
// INTEGER 0/1, dates TEXT "YYYY-MM-DD".
enum class FieldType { Text, Memo, Float, Long, Short, Logical, Date, AutoInc };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;          // characters a text field holds; informational for memos
    QString displayLabel;  // column title in grids; empty means the field name
    int displayWidth = 0;  // in characters, 0 for the default
    QString displayFormat; // e.g. "###,###,### TL"; applies to numbers
    QString editFormat;    // e.g. "###"; the bare number shown while editing
    QVariant defaultValue; // value of a new record
    bool visible = true;   // shown in grids that list every field
    QString boolTexts;     // "true text;false text" for logical fields; empty = "Evet;Hayır"
    // An SQL function of one argument whose value a cursor sorts this field by
    // (a key in byte order, registered on the connection); empty sorts a text
    // field by the Turkish collation and any other by its value.
    QString orderFunction;

    QString title() const { return displayLabel.isEmpty() ? name : displayLabel; }
    bool isTextual() const { return type == FieldType::Text || type == FieldType::Memo; }
    bool isNumeric() const
    {
        return type == FieldType::Float || type == FieldType::Long || type == FieldType::Short ||
               type == FieldType::AutoInc;
    }
    bool isInteger() const
    {
        return type == FieldType::Long || type == FieldType::Short || type == FieldType::AutoInc;
    }
};

using FieldList = QList<FieldDef>;

// Builders that keep the data module's field tables short and readable.
FieldDef textField(const QString &name, int size);
FieldDef memoField(const QString &name, int size);
FieldDef floatField(const QString &name);
FieldDef longField(const QString &name);
FieldDef shortField(const QString &name);
FieldDef logicalField(const QString &name);
FieldDef dateField(const QString &name);
FieldDef autoIncField(const QString &name);

// Index of a field by name, ignoring letter case; -1 when the list lacks it.
int indexOfField(const FieldList &fields, const QString &name);
