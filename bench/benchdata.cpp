/*
 * Builds the student databases the benchmarks read and returns their folders, reusing any already
 * made. folderOf names a folder from the generator version, a key and the student count; if that
 * folder has no database yet, generate fills a sibling ".partial" folder and it is renamed into
 * place, so only a finished database ever sits under the final name. generate inserts every row
 * through one prepared statement inside one transaction, drawing all values from a Filler seeded
 * by the student count, so the same size and class rule give the same rows. The two folderFor
 * overloads differ only in how each row's class is chosen.
 */
#include "benchdata.h"

#include "data/datalar.h"
#include "data/schema.h"
#include "dataset/database.h"
#include "dataset/engineerror.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <random>
#include <sqlite3.h>

namespace benchdata {

namespace {

// Raised whenever the generated rows change, so stale files are made again.
constexpr int generatorVersion = 3;

const char *const firstNames[] = {
    "Ayşe",    "Fatma",  "Zeynep",  "Elif",   "Emine", "Hatice", "Merve",   "Büşra",
    "Şeyma",   "Özge",   "Gül",     "İrem",   "Ceren", "Ebru",   "Dilek",   "Çiğdem",
    "Ümran",   "Yağmur", "Işıl",    "Nur",    "Ahmet", "Mehmet", "Mustafa", "Ali",
    "Hüseyin", "Hasan",  "İbrahim", "İsmail", "Ömer",  "Yusuf",  "Murat",   "Emre",
    "Burak",   "Çağrı",  "Oğuz",    "Uğur",   "Şükrü", "Ümit",   "Gökhan",  "Tolga"};
const char *const surnames[] = {"YILMAZ",   "KAYA",   "DEMİR", "ŞAHİN",   "ÇELİK",   "YILDIZ",
                                "YILDIRIM", "ÖZTÜRK", "AYDIN", "ÖZDEMİR", "ARSLAN",  "DOĞAN",
                                "KILIÇ",    "ASLAN",  "ÇETİN", "KARA",    "KOÇ",     "KURT",
                                "ÖZKAN",    "ŞİMŞEK", "POLAT", "ÖZCAN",   "KORKMAZ", "ÇAKIR",
                                "ERDOĞAN",  "YAVUZ",  "CAN",   "ACAR",    "AKTAŞ",   "GÜNEŞ"};
const char *const places[] = {"Ankara",    "İstanbul", "İzmir", "Eskişehir", "Çorum", "Muğla",
                              "Şanlıurfa", "Kütahya",  "Ağrı",  "Iğdır",     "Düzce", "Bolu"};
const char *const words[] = {"Atatürk", "Cumhuriyet", "İnönü",    "Gazi",     "Fatih",    "Çamlık",
                             "Bağlar",  "Yeşiltepe",  "Gülbahçe", "Şehitler", "Öğretmen", "Ilıca",
                             "mahalle", "sokak",      "cadde",    "no",       "daire",    "kat"};
const char *const answers[] = {"Evet", "Hayır"};

class Filler {
public:
    explicit Filler(unsigned seed) : m_rng(seed) {}

    // Returns 0..n-1, for example below(12) gives 0 to 11; n must be above zero, since the
    // remainder by zero is undefined.
    int below(int n) { return int(m_rng() % unsigned(n)); }
    // chance(90) is true for the 90 draws 0..89 out of 0..99.
    bool chance(int percent) { return below(100) < percent; }

    template <size_t N> QString pick(const char *const (&list)[N])
    {
        return QString::fromUtf8(list[below(int(N))]);
    }

    // Words up to the field's size, as a typed address or remark would be.
    QString text(int size)
    {
        // Up to five characters takes a yes/no answer, up to eight one of two short words; both
        // fit those sizes.
        if (size <= 5)
            return pick(answers);
        if (size <= 8)
            return QString::fromUtf8(below(2) ? "Normal" : "Orta");
        QString out = pick(words);
        // Grows only while under two thirds of the size and never adds a piece that would pass the
        // size: for size 30 it stops once 20 characters are reached. left() still trims a first
        // word longer than the field, e.g. a ten-letter word in a size-9 field.
        while (out.size() < size * 2 / 3) {
            const QString next = below(3) ? pick(words) : QString::number(below(200) + 1);
            if (out.size() + 1 + next.size() > size)
                break;
            out += QLatin1Char(' ') + next;
        }
        return out.left(size);
    }

    QString date(int fromYear, int toYear)
    {
        // The day stays within 1..28 so every month gives a valid date; the year range is
        // inclusive, so 2005..2012 is eight years.
        return QDate(fromYear + below(toYear - fromYear + 1), 1 + below(12), 1 + below(28))
            .toString(Qt::ISODate);
    }

private:
    std::mt19937 m_rng;
};

// Any result other than OK, ROW or DONE throws, which abandons the generation before the folder is
// renamed.
void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw EngineError(QString::fromUtf8(sqlite3_errmsg(db)));
}

void bindText(sqlite3_stmt *st, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because utf8 is destroyed when
    // this function returns.
    sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void generate(const QString &folder, int students,
              const std::function<QString(int row, Filler &fill)> &classOf)
{
    Tdatalar data(folder);
    sqlite3 *db = data.database().sqliteHandle();
    const FieldList fields = schema::studentFields();
    QStringList marks;
    // Placeholders are numbered ?1..?n in field order, so field i is bound at index i+1 below.
    for (int i = 1; i <= fields.size(); ++i)
        marks << QStringLiteral("?%1").arg(i);
    QStringList names;
    for (const FieldDef &f : fields)
        names << QStringLiteral("\"%1\"").arg(f.name);
    const QByteArray sql = QStringLiteral("INSERT INTO Veriler (%1) VALUES (%2)")
                               .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                               .toUtf8();
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);

    // The seed depends only on the student count, so rows are reproducible for a given size.
    Filler fill(2026u + unsigned(students));
    const std::vector<double> numbers = schoolNumbers(students);
    for (int row = 0; row < students; ++row) {
        const QString className = classOf(row, fill);
        for (int i = 0; i < fields.size(); ++i) {
            const FieldDef &f = fields[i];
            const int index = i + 1;
            const QString &name = f.name;
            // The name rules run before the NULL test, so the number, names, class, teacher and
            // gender are never left empty; every other field not starting with YENI_ is NULL about
            // one time in ten.
            if (name == QLatin1String("OB_OKUL_NO")) {
                sqlite3_bind_double(st, index, numbers[size_t(row)]);
            } else if (name.endsWith(QLatin1String("ADI_SOYADI"))) {
                bindText(st, index, fill.pick(firstNames) + QLatin1Char(' ') + fill.pick(surnames));
            } else if (name == QLatin1String("OB_SINIFI")) {
                bindText(st, index, className);
            } else if (name == QLatin1String("OG1_SINIF_OGRETMENI")) {
                bindText(st, index, QStringLiteral("Öğretmen %1").arg(className));
            } else if (name == QLatin1String("OB_CINSIYETI")) {
                bindText(st, index,
                         fill.below(2) ? QStringLiteral("Kız") : QStringLiteral("Erkek"));
            } else if (name.startsWith(QLatin1String("YENI_")) || !fill.chance(90)) {
                sqlite3_bind_null(st, index); // reserved, or left empty by the teacher
            } else if (name.endsWith(QLatin1String("DOGUM_YERI")) || name == "OB_ILI") {
                bindText(st, index, fill.pick(places));
            } else if (name.contains(QLatin1String("TELEFON"))) {
                bindText(st, index,
                         QStringLiteral("0%1 %2 %3")
                             .arg(fill.below(400) + 200)
                             .arg(fill.below(900) + 100)
                             .arg(fill.below(9000) + 1000));
            } else {
                switch (f.type) {
                case FieldType::Text:
                case FieldType::Memo:
                    bindText(st, index, fill.text(f.size));
                    break;
                case FieldType::Date:
                    bindText(st, index,
                             name.startsWith(QLatin1String("OB_")) ? fill.date(2005, 2012)
                                                                   : fill.date(1960, 1990));
                    break;
                case FieldType::Logical:
                    sqlite3_bind_int(st, index, fill.below(2));
                    break;
                case FieldType::Float:
                    // Multiples of 500, from 0 to 59,500.
                    sqlite3_bind_double(st, index, 500.0 * fill.below(120));
                    break;
                default:
                    // Fields starting with OS_ get 30..179, every other integer 0..5.
                    sqlite3_bind_int(st, index,
                                     name.startsWith(QLatin1String("OS_")) ? 30 + fill.below(150)
                                                                           : fill.below(6));
                }
            }
        }
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    // Folding the write-ahead log back into the main file lets a copy of that one file, as the
    // year-end benchmark makes, carry every row.
    check(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), db);
}

} // namespace

QStringList classNames()
{
    QStringList names;
    // Four grades of six sections each, 9-A to 12-F, 24 names in all.
    for (int grade = 9; grade <= 12; ++grade) {
        for (char section = 'A'; section <= 'F'; ++section)
            names << QStringLiteral("%1-%2").arg(grade).arg(QLatin1Char(section));
    }
    return names;
}

std::vector<double> schoolNumbers(int students)
{
    // Numbers given in order of enrolment, with the gaps of students who left.
    std::vector<double> numbers;
    numbers.reserve(size_t(students));
    for (int i = 0; i < students; ++i)
        numbers.push_back(100.0 + i + i / 7);
    return numbers;
}

namespace {

// The folder of a generated school: made once and kept between runs.
QString folderOf(const QString &key, int students,
                 const std::function<QString(int row, Filler &fill)> &classOf)
{
    // The plain overload passes an empty key, giving for example v3-10000; the other adds its key
    // before the count.
    const QString folder =
        QStringLiteral("/tmp/velmora-bench/v%1-%2%3").arg(generatorVersion).arg(key).arg(students);
    // The database file alone marks the folder as done; nothing checks its row count.
    if (QFileInfo::exists(QDir(folder).filePath(Tdatalar::databaseFileName())))
        return folder;
    const QString partial = folder + QStringLiteral(".partial");
    // Clears whatever an interrupted earlier run left in the partial folder before generating
    // again.
    QDir(partial).removeRecursively();
    QElapsedTimer timer;
    timer.start();
    std::fprintf(stderr, "Generating %d students in %s ...\n", students, qPrintable(folder));
    generate(partial, students, classOf);
    if (!QDir().rename(partial, folder))
        throw EngineError(QStringLiteral("Cannot move %1 to %2").arg(partial, folder));
    std::fprintf(stderr, "  done in %.1f s\n", double(timer.elapsed()) / 1000.0);
    return folder;
}

} // namespace

QString folderFor(int students)
{
    const QStringList classes = classNames();
    // Each row takes one of the 24 class names at random.
    return folderOf(QString(), students, [classes](int, Filler &fill) {
        return classes[fill.below(int(classes.size()))];
    });
}

QString folderFor(int students, const QStringList &classes, int firstClassSize)
{
    // The key is the hash of the joined class list in hex and the first class size, so a different
    // list or size gets its own folder.
    const QString key = QStringLiteral("c%1-%2-")
                            .arg(qHash(classes.join(QLatin1Char(','))), 0, 16)
                            .arg(firstClassSize);
    return folderOf(key, students, [classes, firstClassSize](int row, Filler &fill) {
        // The first firstClassSize rows go to the first class and the rest are spread at random
        // over the others; the list needs at least two names, or below() is called with zero.
        if (row < firstClassSize)
            return classes.first();
        return classes[1 + fill.below(int(classes.size()) - 1)];
    });
}

std::vector<int> sizesToRun(std::vector<int> defaults)
{
    std::vector<int> sizes;
    // For example "1000,abc,5000" gives 1000 and 5000; parts that do not parse to a positive
    // number are dropped, and if none remain the defaults are returned.
    for (const QByteArray &part : qgetenv("VELMORA_BENCH_SIZES").split(',')) {
        if (part.toInt() > 0)
            sizes.push_back(part.toInt());
    }
    return sizes.empty() ? defaults : sizes;
}

} // namespace benchdata
