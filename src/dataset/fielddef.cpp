/*
 * Builds field definitions that set only name, type and size, leaving every display setting at its
 * default, and finds a field by name. Each builder goes through make, so numeric, logical, date
 * and autoincrement fields get a size of zero.
 */
#include "dataset/fielddef.h"

namespace {
FieldDef make(const QString &name, FieldType type, int size = 0)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    return f;
}
} // namespace

FieldDef textField(const QString &name, int size)
{
    return make(name, FieldType::Text, size);
}
FieldDef memoField(const QString &name, int size)
{
    return make(name, FieldType::Memo, size);
}
FieldDef floatField(const QString &name)
{
    return make(name, FieldType::Float);
}
FieldDef longField(const QString &name)
{
    return make(name, FieldType::Long);
}
FieldDef shortField(const QString &name)
{
    return make(name, FieldType::Short);
}
FieldDef logicalField(const QString &name)
{
    return make(name, FieldType::Logical);
}
FieldDef dateField(const QString &name)
{
    return make(name, FieldType::Date);
}
FieldDef autoIncField(const QString &name)
{
    return make(name, FieldType::AutoInc);
}

// Scans in list order and returns the first match, so when two names differ only in case the
// earlier one wins; an empty list gives -1.
int indexOfField(const FieldList &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
