/*
 * Builds an in-memory school of Paradox rows with deterministic Turkish values and writes them as
 * five tables through TableWriter. It also gives the normalised form a reader should return for
 * each written value. makeSchool derives every value from indices alone, so the same student count
 * always yields the same data. A test may edit rows or layouts before calling writeTo, then apply
 * storedForm field by field to the same rows to build its expected result.
 */
#include "support/paradoxschool.h"

#include "data/schema.h"

#include <QDate>
#include <QDir>

namespace paradoxfixture {

namespace {

const char *const words[] = {"Ayşe",     "Çağrı",  "Gülşen", "Işık",     "İsmail", "Öykü",
                             "Şükrü",    "Ümran",  "Doğan",  "Ilgaz",    "Yağmur", "Çınar",
                             "Keçiören", "Çorum",  "Muğla",  "Iğdır",    "Şırnak", "Ağrı",
                             "öğretmen", "çiftçi", "işçi",   "mühendis", "şoför",  "aşçı"};

// The double modulo keeps negative indices in range: -1 gives entry 23.
QString word(int i)
{
    return QString::fromUtf8(words[((i % 24) + 24) % 24]);
}

// A text that fits `size` characters, different for every record and field.
QString textFor(int record, int field, int size)
{
    QString t = word(record + field) + QLatin1Char(' ') + word(record * 7 + field * 3);
    if (size > 30)
        t += QStringLiteral(" %1 ").arg(record) + word(record + 11);
    // Cutting to size can end on a space, which trimmed removes, so the text may come out shorter
    // than size: record 0, field 0 gives "Ayşe Ayşe", and a size of 5 gives "Ayşe".
    return t.left(size).trimmed();
}

void writeTable(const QString &folder, const QString &file, const FieldList &fields,
                const QMap<QString, QList<Column>> &layouts, const QList<Row> &rows, int codePage,
                bool keyed = false)
{
    // A layout stored under the file name replaces the one derived from the fields.
    const QList<Column> columns = layouts.value(file, layoutOf(fields));
    // The key is set only when the first stored column is the first field, so a layout that
    // reorders the columns writes an unkeyed table.
    TableWriter w(QDir(folder).filePath(file), columns, codePage,
                  keyed && columns.first().name == fields.first().name);
    for (const Row &r : rows)
        w.add(r);
}

} // namespace

SchoolTables makeSchool(int students)
{
    SchoolTables s;
    // The address is repeated six times with CRLF line ends, which makes a long memo whose line
    // ends storedForm turns into "\n".
    s.school = {{QStringLiteral("OKUL_KODU"), QStringLiteral("736512")},
                {QStringLiteral("ILCE_KODU"), QStringLiteral("06.11")},
                {QStringLiteral("OKUL_ADI"), QStringLiteral("Şehit Öğretmen Ümit Işık İlkokulu")},
                {QStringLiteral("ADRES"),
                 QString(QStringLiteral("Ayvalı Mah. Çiğdem Sk. No: 27\r\n06010 Keçiören / "
                                        "ANKARA\r\n"))
                     .repeated(6)},
                {QStringLiteral("TELEFON"), QStringLiteral("0312 555 12 34")},
                {QStringLiteral("MUDUR"), QStringLiteral("Gülşen Çağlayan")}};
    QStringList classNames;
    // Four grades of six sections, including Ç, give 24 classes, from 1-A to 4-Ç.
    for (int grade = 1; grade <= 4; ++grade) {
        for (const char *section : {"A", "B", "C", "D", "E", "Ç"})
            classNames << QStringLiteral("%1-%2").arg(grade).arg(QString::fromUtf8(section));
    }
    for (int i = 0; i < classNames.size(); ++i) {
        s.classes << Row{{QStringLiteral("SINIF_ADI"), classNames[i]}};
        // Each teacher's name is also written as the old name. KAYIT_DURUMU is false when i is a
        // multiple of 5. YENI_3 is null for multiples of 3 and i * 1.5 otherwise, so teacher 1
        // gets 1.5.
        const QString teacher =
            word(i) + QLatin1Char(' ') + word(i * 5 + 3) + QStringLiteral("oğlu");
        s.teachers << Row{{QStringLiteral("OGRETMEN_ADI"), teacher},
                          {QStringLiteral("ESKI_ADI_SOYADI"), teacher},
                          {QStringLiteral("SINIFI"), classNames[i]},
                          {QStringLiteral("KAYIT_DURUMU"), i % 5 != 0},
                          {QStringLiteral("YENI_3"), i % 3 == 0 ? QVariant() : QVariant(i * 1.5)}};
    }
    // The plan covers the first six classes, 1-A to 1-Ç. The first three are marked OK. The first
    // four move to the same section of the next grade (1-A to 2-A), and the last two are marked
    // MEZUN.
    for (int i = 0; i < 6; ++i) {
        const QString from = classNames[i];
        s.plan << Row{{QStringLiteral("SN"), i + 1},
                      {QStringLiteral("A1"), from},
                      {QStringLiteral("A2"), i < 3 ? QStringLiteral("OK") : QStringLiteral("->")},
                      {QStringLiteral("A3"), i < 4 ? classNames[i + 6] : QStringLiteral("MEZUN")},
                      {QStringLiteral("SQL_KOD"), QStringLiteral("[OB_SINIFI]='%1'").arg(from)},
                      {QStringLiteral("OGRETMEN"), s.teachers[i][QStringLiteral("OGRETMEN_ADI")]}};
    }

    const FieldList fields = schema::studentFields();
    for (int r = 0; r < students; ++r) {
        Row row;
        for (int f = 0; f < fields.size(); ++f) {
            // The first four fields are always filled; a later field is left unset when (r + f) %
            // 9 == 0, so record 0 skips fields 9, 18 and so on.
            const FieldDef &def = fields[f];
            // Some fields of every record stay empty, others in turn.
            if (f > 3 && (r + f) % 9 == 0)
                continue;
            switch (def.type) {
            case FieldType::Text:
            case FieldType::Memo:
                // Students cycle through the 24 classes, so student 25 is in 1-B.
                if (def.name == QLatin1String("OB_SINIFI"))
                    row[def.name] = classNames[r % classNames.size()];
                else if (def.name == QLatin1String("OG1_ACIKLAMA"))
                    row[def.name] = QStringLiteral("%1 derslerde %2.\r\n%3 ile ilgili notlar: %4")
                                        .arg(word(r), word(r + 5), word(r + 9), QString::number(r));
                else
                    row[def.name] = textFor(r, f, def.size);
                break;
            case FieldType::Float:
                // School numbers are 1000 plus the record index, so no two students share one;
                // other floats are 0.0 in every fourth record.
                if (def.name == QLatin1String("OB_OKUL_NO"))
                    row[def.name] = double(1000 + r);
                else
                    row[def.name] = (r % 4 == 0) ? 0.0 : (r * 250.5 + f);
                break;
            case FieldType::Long:
                // Fields whose index is a multiple of 5 are lowered by 50, so negative values
                // occur: record 0, field 0 gives -50.
                row[def.name] = (r * 37 + f) % 400 - (f % 5 == 0 ? 50 : 0);
                break;
            case FieldType::Short:
                row[def.name] = r % 12;
                break;
            case FieldType::Logical:
                row[def.name] = (r + f) % 3 != 0;
                break;
            case FieldType::Date:
                // Years run from 1950 to 2019 and days stop at 28, so every month yields a valid
                // date: r = 0, f = 0 gives 1950-01-01.
                row[def.name] = QDate(1950 + (r + f) % 70, 1 + (r + f) % 12, 1 + (r * 3 + f) % 28);
                break;
            // Auto-increment fields are given no value.
            case FieldType::AutoInc:
                break;
            }
        }
        s.students << row;
    }
    return s;
}

void SchoolTables::writeTo(const QString &folder) const
{
    QDir().mkpath(folder);
    // The student and year-end tables are written keyed.
    writeTable(folder, QStringLiteral("Veriler.DB"), schema::studentFields(), layouts, students,
               codePage, true);
    // The school table gets a single row, or none when the school map has been emptied.
    writeTable(folder, QStringLiteral("Okul_Blg.db"), schema::schoolFields(), layouts,
               school.isEmpty() ? QList<Row>() : QList<Row>{school}, codePage);
    writeTable(folder, QStringLiteral("Siniflar.db"), schema::classFields(), layouts, classes,
               codePage);
    writeTable(folder, QStringLiteral("ogretmenler.db"), schema::teacherFields(), layouts, teachers,
               codePage);
    writeTable(folder, QStringLiteral("yilsonu.db"), schema::yearEndFields(), layouts, plan,
               codePage, true);
}

QVariant storedForm(const FieldDef &field, const QVariant &written)
{
    // Unwritten and null values are expected back as null, and so is a text that is empty after
    // conversion; "a\r\nb" is expected as "a\nb".
    if (!written.isValid() || written.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        QString t = written.toString();
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case FieldType::Float:
        return written.toDouble();
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::AutoInc:
        return written.toLongLong();
    case FieldType::Logical:
        // Logicals are compared as the integers 0 and 1, and dates as ISO "yyyy-MM-dd" strings.
        return qint64(written.toBool() ? 1 : 0);
    case FieldType::Date:
        return written.toDate().toString(Qt::ISODate);
    }
    return QVariant();
}

} // namespace paradoxfixture
