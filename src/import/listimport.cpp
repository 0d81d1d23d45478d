/*
 * Turns the first sheet of a student-list spreadsheet into a preview plan, then into database
 * changes. read() splits the sheet into blocks: each is a heading row with its column mapping,
 * plus the class title and teacher seen above it and the data rows below. Saved mappings come from
 * MappingStore. makePlan() checks every row, marks repeated school numbers, compares rows with
 * stored students and offers missing classes and teachers. changesOf() reduces the plan, after the
 * user's choices on it, to inserts, updates and new classes. apply() writes them in one
 * transaction after a backup. ClassStyle writes class names as the school does.
 */
#include "import/listimport.h"

#include "data/backup.h"
#include "data/picklists.h"
#include "data/schema.h"
#include "data/transaction.h"
#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "dataset/privatefile.h"
#include "dataset/statement.h"
#include "dataset/turkish.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <cmath>
#include <map>
#include <memory>

namespace listimport {

namespace {

// Field sizes of the student record that a list fills.
constexpr int nameSize = 40;
constexpr int classSize = 5;
constexpr int sexSize = 7;
constexpr int identitySize = 15;
constexpr int placeSize = 20;
// Bounds the class teacher name makePlan will offer; a longer name is not offered.
constexpr int teacherSize = 40;

// Links a field to the word that stands for it in the saved mapping file and to the caption shown
// to the user; MappingStore::find reads the words back, so renaming one makes saved mappings that
// use it fall back to no field.
struct FieldName {
    Field field;
    const char *word; // in the mapping file
    const char *caption;
};
// Its order is the order mappableFields() returns.
const FieldName fieldNames[] = {
    {Field::SchoolNo, "okulno", "Okul No"},
    {Field::FullName, "adisoyadi", "Adı Soyadı"},
    {Field::FirstName, "adi", "Adı"},
    {Field::Surname, "soyadi", "Soyadı"},
    {Field::ClassName, "sinifi", "Sınıfı"},
    {Field::Sex, "cinsiyeti", "Cinsiyeti"},
    {Field::Identity, "tckimlikno", "T.C. Kimlik No"},
    {Field::BirthDate, "dogumtarihi", "Doğum Tarihi"},
    {Field::BirthPlace, "dogumyeri", "Doğum Yeri"},
};

// Headings as the national system and spreadsheets write them, in key form.
struct KnownHeading {
    // Keys are compared with headingKey of a cell's text, so they are written with no spaces, dots
    // or Turkish letters, and they match only as a whole.
    const char *key;
    Field field;
};
// Several keys may name one field; fieldOfHeading returns the field of the first key equal to the
// heading's key.
const KnownHeading knownHeadings[] = {
    {"ogrencino", Field::SchoolNo},
    {"okulno", Field::SchoolNo},
    {"okulnumarasi", Field::SchoolNo},
    {"ogrencinumarasi", Field::SchoolNo},
    {"numarasi", Field::SchoolNo},
    {"numara", Field::SchoolNo},
    {"adisoyadi", Field::FullName},
    {"adsoyad", Field::FullName},
    {"adisoyad", Field::FullName},
    {"adsoyadi", Field::FullName},
    {"adivesoyadi", Field::FullName},
    {"ogrenciadisoyadi", Field::FullName},
    {"adi", Field::FirstName},
    {"ad", Field::FirstName},
    {"ogrenciadi", Field::FirstName},
    {"soyadi", Field::Surname},
    {"soyad", Field::Surname},
    {"ogrencisoyadi", Field::Surname},
    {"sinifi", Field::ClassName},
    {"sinif", Field::ClassName},
    {"sinifsube", Field::ClassName},
    {"sinifisubesi", Field::ClassName},
    {"sinifvesube", Field::ClassName},
    {"cinsiyeti", Field::Sex},
    {"cinsiyet", Field::Sex},
    {"tckimlikno", Field::Identity},
    {"tckimliknumarasi", Field::Identity},
    {"kimlikno", Field::Identity},
    {"tcno", Field::Identity},
    {"tckn", Field::Identity},
    {"dogumtarihi", Field::BirthDate},
    {"dogumyeri", Field::BirthPlace},
};
// Headings of columns the program has no field for; they mark a heading row.
const char *const ignoredHeadings[] = {
    "sno",   "sirano",        "sira",    "pansiyondurum", "pansiyondurumu", "pansiyon", "subesi",
    "alani", "veliadisoyadi", "telefon", "adres",         "babaadi",        "anneadi",  "durumu"};

// Indexed by the column constants; storedStudents reads result column 0 as the school number and
// apply binds values in this order, so OB_OKUL_NO has to stay first.
const char *const columnFields[ColumnCount] = {"OB_OKUL_NO",   "OB_ADI_SOYADI",  "OB_SINIFI",
                                               "OB_CINSIYETI", "OB_TCKIMLIK_NO", "OB_DOGUM_YILI",
                                               "OB_DOGUM_YERI"};
// Same order as columnFields.
const char *const columnCaptions[ColumnCount] = {
    "Okul No", "Adı Soyadı", "Sınıfı", "Cinsiyeti", "T.C. Kimlik No", "Doğum Tarihi", "Doğum Yeri"};

// Folds the text with turkish::fold and then maps the Turkish letters to plain ASCII ones, so
// headings typed with or without them give the same key.
QString asciiFold(const QString &text)
{
    QString out = turkish::fold(text);
    for (QChar &c : out) {
        switch (c.unicode()) {
        case u'ı':
        case u'î':
            c = u'i';
            break;
        case u'ğ':
            c = u'g';
            break;
        case u'ü':
        case u'û':
            c = u'u';
            break;
        case u'ş':
            c = u's';
            break;
        case u'ö':
            c = u'o';
            break;
        case u'ç':
            c = u'c';
            break;
        case u'â':
            c = u'a';
            break;
        default:
            break;
        }
    }
    return out;
}

QString simplified(const QString &text)
{
    return text.simplified();
}

// The texts of a row's cells, as shown, from its first to its last filled one.
QStringList rowTexts(const sheets::Sheet &sheet, int row, int *first = nullptr)
{
    const QList<sheets::Cell> &cells = sheet.rows[row];
    // from and to stay -1 on a row with no shown text; that gives an empty list and sets *first to
    // -1.
    int from = -1, to = -1;
    for (int c = 0; c < cells.size(); ++c) {
        if (!cells[c].display().isEmpty()) {
            if (from < 0)
                from = c;
            to = c;
        }
    }
    QStringList texts;
    // Empty cells between the first and last filled ones are kept as empty texts, so the i-th text
    // stays in column from + i, which makePlan relies on through Block::firstColumn.
    for (int c = from; from >= 0 && c <= to; ++c)
        texts << simplified(cells[c].display());
    if (first)
        *first = from;
    return texts;
}

const QRegularExpression &titlePattern()
{
    // Matched against folded text, hence written in lower case: a grade of one or two digits, an
    // optional dot, the word for class, a slash, then a section word before the word for branch;
    // '9. sınıf / a şubesi' gives grade 9 and section a.
    static const QRegularExpression re(
        QStringLiteral("(\\d{1,2})\\s*\\.?\\s*s[ıi]n[ıi]f[ıi]?\\s*/\\s*([^\\s/()]+)\\s*[şs]ube"));
    return re;
}

const QRegularExpression &earlyTitlePattern()
{
    // Pre-school and preparation titles such as 'ana sınıfı / b şubesi', which have no numeric
    // grade.
    static const QRegularExpression re(QStringLiteral(
        "(ana\\s*s[ıi]n[ıi]f[ıi]|haz[ıi]rl[ıi]k(?:\\s*s[ıi]n[ıi]f[ıi])?)\\s*/\\s*([^\\s/()]+)"
        "\\s*[şs]ube"));
    return re;
}

ClassParts titleParts(const QString &text)
{
    // The grade goes through toInt, so '09' becomes '9'; early titles get the grade ANA or HAZ,
    // and no match gives an invalid ClassParts.
    const QString folded = turkish::fold(text);
    QRegularExpressionMatch m = titlePattern().match(folded);
    if (m.hasMatch())
        return {QString::number(m.captured(1).toInt()), turkish::upper(m.captured(2))};
    m = earlyTitlePattern().match(folded);
    if (m.hasMatch())
        return {m.captured(1).startsWith(QLatin1String("ana")) ? QStringLiteral("ANA")
                                                               : QStringLiteral("HAZ"),
                turkish::upper(m.captured(2))};
    return {};
}

// "Sınıf Öğretmeni: AYTEN KORKMAZ" in one cell, or the name in a cell after it.
bool teacherLine(const QStringList &texts, QString &teacher)
{
    // Matches only at the start of a cell, on its folded text.
    static const QRegularExpression re(
        QStringLiteral("^s[ıi]n[ıi]f\\s*[öo][ğg]retmen[ıi]\\s*:?\\s*"));
    for (int i = 0; i < texts.size(); ++i) {
        const QString folded = turkish::fold(texts[i]);
        const QRegularExpressionMatch m = re.match(folded);
        if (!m.hasMatch())
            continue;
        // The match length fits the original text only when folding kept its length; otherwise
        // rest starts empty and the name is taken from the cells that follow.
        QString rest =
            folded.size() == texts[i].size() ? texts[i].mid(m.capturedLength()) : QString();
        // The name in a cell of its own; a cell with a label of its own
        // ("Sınıf Müdür Yrd : ...") is another line's.
        for (int j = i + 1; rest.trimmed().isEmpty() && j < texts.size(); ++j) {
            if (texts[j].contains(QLatin1Char(':')))
                break;
            rest = texts[j];
        }
        // Any colons still at the start of the name are dropped.
        while (rest.startsWith(QLatin1Char(':')))
            rest = rest.mid(1);
        // A teacher line counts even when no name follows it; teacher is then empty.
        teacher = simplified(rest);
        return true;
    }
    return false;
}

bool footerLine(const QStringList &texts)
{
    // A print stamp at the start of a cell: day and month of one or two digits, a four-digit year
    // and a time.
    static const QRegularExpression printed(
        QStringLiteral("^\\d{1,2}[./]\\d{1,2}[./]\\d{4}\\s+\\d{1,2}:\\d{2}"));
    for (const QString &t : texts) {
        // One cell is enough: a student count, a total, or a printing or reporting note ends a
        // list.
        const QString key = headingKey(t);
        if (key.contains(QLatin1String("ogrencisayisi")) ||
            key.startsWith(QLatin1String("toplam")) || key.contains(QLatin1String("yazdirma")) ||
            key.contains(QLatin1String("raporlama")) || printed.match(t).hasMatch())
            return true;
    }
    return false;
}

bool isIgnoredHeading(const QString &key)
{
    for (const char *k : ignoredHeadings) {
        if (key == QLatin1String(k))
            return true;
    }
    return false;
}

// The mapping the headings give by themselves; `known` counts the headings
// that mark a heading row.
QList<Field> autoMapping(const QStringList &headings, int *known)
{
    QList<Field> mapping;
    int count = 0;
    for (const QString &h : headings) {
        const QString key = headingKey(h);
        const Field f = fieldOfHeading(h);
        mapping << f;
        // A heading counts as known when it names a field or is an ignored heading; 'S.No', 'Okul
        // No', 'Adı Soyadı' give 3, and read() takes a row with at least 2 as headings.
        if (f != Field::None || isIgnoredHeading(key))
            ++count;
    }
    if (known)
        *known = count;
    return mapping;
}

bool usable(const QList<Field> &mapping)
{
    // A mapping is worth using only with a school number and at least one name field.
    return mapping.contains(Field::SchoolNo) &&
           (mapping.contains(Field::FullName) || mapping.contains(Field::FirstName) ||
            mapping.contains(Field::Surname));
}

// Joins the heading keys with '|', so 'Okul No' and 'Adı Soyadı' give 'okulno|adisoyadi';
// MappingStore keeps each mapping under such a key, empty middle cells adding empty keys.
QString keyOf(const QStringList &headings)
{
    QStringList keys;
    for (const QString &h : headings)
        keys << headingKey(h);
    return keys.join(QLatin1Char('|'));
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString fieldCaption(Field field)
{
    // Field::None and any field without an entry get the caption for a column that is not taken.
    for (const FieldName &f : fieldNames) {
        if (f.field == field)
            return QString::fromUtf8(f.caption);
    }
    return QStringLiteral("(alınmaz)");
}

// In fieldNames order.
QList<Field> mappableFields()
{
    QList<Field> out;
    for (const FieldName &f : fieldNames)
        out << f.field;
    return out;
}

// Keeps only the letters and digits of the ASCII-folded text.
QString headingKey(const QString &text)
{
    QString out;
    for (QChar c : asciiFold(text)) {
        if (c.isLetterOrNumber())
            out += c;
    }
    return out;
}

// Whole-key match only: 'Okul No' finds SchoolNo, while 'Okul No (Yeni)' gives a longer key and
// Field::None.
Field fieldOfHeading(const QString &text)
{
    const QString key = headingKey(text);
    for (const KnownHeading &h : knownHeadings) {
        if (key == QLatin1String(h.key))
            return h.field;
    }
    return Field::None;
}

bool validIdentityNumber(const QString &digits)
{
    // An identity number has exactly 11 digits and does not start with 0.
    if (digits.size() != 11 || digits[0] == u'0')
        return false;
    int d[11];
    for (int i = 0; i < 11; ++i) {
        // isDigit alone would also pass other scripts' digits; the comparison with '9' keeps to 0
        // to 9.
        if (!digits[i].isDigit() || digits[i].unicode() > u'9')
            return false;
        d[i] = digits[i].unicode() - u'0';
    }
    // The tenth digit must be (7 times digits 1,3,5,7,9 minus digits 2,4,6,8) mod 10, and the
    // eleventh the sum of the first ten mod 10; for 10000000146, odd 2 and even 0 give 4, and the
    // sum 6 matches the last digit.
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    // The difference can be negative, so 10 is added between the two modulos: odd 1 and even 36
    // give -29, then -9, then 1.
    const int tenth = ((odd * 7 - even) % 10 + 10) % 10;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d[i];
    return d[9] == tenth && d[10] == sum % 10;
}

ClassParts classParts(const QString &text)
{
    // A full title is tried first, then a short name such as '10-b' or '9 A': a grade of one or
    // two digits, ana or haz, an optional separator and a section of one to three letters.
    const ClassParts title = titleParts(text);
    if (title.isValid())
        return title;
    static const QRegularExpression shortName(
        QStringLiteral("^(\\d{1,2}|ana|haz)\\s*[-/. ]?\\s*(\\p{L}{1,3})$"));
    const QRegularExpressionMatch m = shortName.match(turkish::fold(simplified(text)));
    if (!m.hasMatch())
        return {};
    const QString grade = m.captured(1);
    // Digit grades lose leading zeros, so '09 a' gives grade 9; ana and haz are upper-cased.
    return {grade[0].isDigit() ? QString::number(grade.toInt()) : turkish::upper(grade),
            turkish::upper(m.captured(2))};
}

ClassStyle::ClassStyle(const QStringList &existing) : m_existing(existing)
{
    // Captures the separator after the grade in each name classParts accepts: '9-A' gives '-',
    // '9A' an empty separator.
    static const QRegularExpression re(QStringLiteral("^(?:\\d{1,2}|[^\\d\\s]{2,3})([-/. ]?)\\S"));
    QHash<QString, int> separators;
    for (const QString &name : existing) {
        if (!classParts(name).isValid())
            continue;
        const QRegularExpressionMatch m = re.match(name.trimmed());
        if (m.hasMatch())
            ++separators[m.captured(1)];
    }
    // The separator most names use wins, and on a tie '-' is taken; for 9-A, 9/B and 10-C the
    // counts are '-' 2 and '/' 1, so '-' is used. With no accepted names m_separator keeps its
    // initial value.
    int best = 0;
    for (auto it = separators.cbegin(); it != separators.cend(); ++it) {
        if (it.value() > best || (it.value() == best && it.key() == QLatin1String("-"))) {
            best = it.value();
            m_separator = it.key();
        }
    }
}

ClassStyle ClassStyle::ofSchool(Database &db)
{
    QStringList names;
    // Reads both the class table and the classes teachers lead, so a class known only through its
    // teacher still shapes the style; UNION and the contains check drop repeats.
    Statement st(db, QStringLiteral("SELECT SINIF_ADI FROM Siniflar UNION SELECT SINIFI "
                                             "FROM ogretmenler"));
    while (st.step()) {
        const QString name = st.text(0).trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return ClassStyle(names);
}

QString ClassStyle::name(const QString &text) const
{
    const ClassParts parts = classParts(text);
    if (!parts.isValid())
        return QString();
    // A class the school already has, with the same grade and folded section, is returned as
    // written there: '9/a' becomes an existing '9-A'.
    for (const QString &existing : m_existing) {
        const ClassParts e = classParts(existing);
        if (e.isValid() && e.grade == parts.grade &&
            turkish::fold(e.section) == turkish::fold(parts.section))
            return existing.trimmed();
    }
    // Otherwise grade, the school's separator and section, so '9/a' comes out with '-' between
    // grade and section when the school uses '-'.
    return parts.grade + m_separator + parts.section;
}

MappingStore::MappingStore(const QString &dataFolder)
    : m_path(QDir(dataFolder).filePath(fileName()))
{
    // A missing or unreadable file leaves the store empty, and text that is not a JSON object
    // gives an empty object and so no mappings.
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = all.begin(); it != all.end(); ++it) {
        QStringList words;
        for (const QJsonValue &v : it.value().toArray())
            words << v.toString();
        m_mappings.insert(it.key(), words);
    }
}

QList<Field> MappingStore::find(const QStringList &headings) const
{
    // A saved mapping is used only when its length equals the number of headings and it is still
    // usable; otherwise an empty list comes back, as for an unknown heading row.
    const auto found = m_mappings.constFind(keyOf(headings));
    if (found == m_mappings.cend() || found->size() != headings.size())
        return {};
    QList<Field> mapping;
    for (const QString &word : *found) {
        Field field = Field::None;
        // Words not in fieldNames, the empty word included, stand for Field::None.
        for (const FieldName &f : fieldNames) {
            if (word == QLatin1String(f.word))
                field = f.field;
        }
        mapping << field;
    }
    return usable(mapping) ? mapping : QList<Field>();
}

void MappingStore::remember(const QStringList &headings, const QList<Field> &mapping)
{
    QStringList words;
    // Field::None has no word, so it is saved as an empty string, which find reads back as
    // Field::None.
    for (Field field : mapping) {
        QString word;
        for (const FieldName &f : fieldNames) {
            if (f.field == field)
                word = QString::fromLatin1(f.word);
        }
        words << word;
    }
    // The new entry goes into a copy, and m_mappings takes it only after the file is committed, so
    // a failed write leaves memory matching the file; QSaveFile keeps the old file until commit.
    QHash<QString, QStringList> mappings = m_mappings;
    mappings.insert(keyOf(headings), words);
    QJsonObject all;
    for (auto it = mappings.cbegin(); it != mappings.cend(); ++it)
        all.insert(it.key(), QJsonArray::fromStringList(it.value()));
    QSaveFile out(m_path);
    // A failure to open, write or commit throws with the file path and the error text.
    if (!privatefile::open(out) ||
        out.write(QJsonDocument(all).toJson(QJsonDocument::Indented)) < 0 || !out.commit())
        throw EngineError(QStringLiteral("%1\nSütun eşlemesi kaydedilemedi: %2")
                              .arg(native(m_path), out.errorString()));
    m_mappings = mappings;
}

QList<QStringList> Reading::unmapped() const
{
    QList<QStringList> out;
    for (const Block &b : blocks) {
        // Each heading list without a mapping is named once, however many blocks share it.
        if (b.mapping.isEmpty() && !out.contains(b.headings))
            out << b.headings;
    }
    return out;
}

void Reading::setMapping(const QStringList &headings, const QList<Field> &mapping)
{
    for (Block &b : blocks) {
        // Every block with these headings gets the mapping, and recognised is cleared because the
        // mapping did not come from the headings themselves.
        if (b.headings == headings) {
            b.mapping = mapping;
            b.recognised = false;
        }
    }
}

Reading read(sheets::Sheet sheet, const ClassStyle &style, const MappingStore *store)
{
    Reading reading;
    // The sheet is moved into the reading, and blocks refer to it by row number.
    reading.sheet = std::move(sheet);
    const sheets::Sheet &s = reading.sheet;
    if (s.isEmpty())
        throw EngineError(QStringLiteral("Dosyanın ilk çalışma sayfası boş; alınacak öğrenci "
                                         "yok."));

    // The title seen last, with its row, class name and teacher; a new heading row copies them
    // into its block.
    struct Context {
        int titleRow = -1;
        QString title;
        QString className;
        QString teacher;
    } context;
    // open says whether data rows still belong to the last block; a title, teacher line or footer
    // closes it, so rows between them are not taken as students.
    bool open = false;
    int firstFilled = -1;
    for (int r = 0; r < s.rowCount(); ++r) {
        int first = -1;
        const QStringList texts = rowTexts(s, r, &first);
        if (texts.isEmpty())
            continue;
        if (firstFilled < 0)
            firstFilled = r;
        const QString joined = texts.join(QLatin1Char(' '));
        // A title stands alone on its row (a student's class cell does not).
        if (texts.size() <= 2 && titleParts(joined).isValid()) {
            // A title starts a fresh context, so a teacher from an earlier class does not carry
            // over.
            context = Context{r, simplified(joined), style.name(joined), QString()};
            open = false;
            continue;
        }
        QString teacher;
        if (teacherLine(texts, teacher)) {
            context.teacher = teacher;
            open = false;
            continue;
        }
        int known = 0;
        const QList<Field> automatic = autoMapping(texts, &known);
        const QList<Field> remembered = store ? store->find(texts) : QList<Field>();
        // A row is a heading row when at least 2 of its cells are known headings or a saved
        // mapping fits it exactly.
        if (known >= 2 || !remembered.isEmpty()) {
            Block b;
            b.titleRow = context.titleRow;
            b.title = context.title;
            b.className = context.className;
            b.teacher = context.teacher;
            b.headingRow = r;
            b.firstColumn = first;
            b.headings = texts;
            // A saved mapping is preferred; the automatic one is kept only if usable, otherwise
            // the block waits for the user through Reading::unmapped.
            b.recognised = remembered.isEmpty() && usable(automatic);
            b.mapping = !remembered.isEmpty() ? remembered
                        : b.recognised        ? automatic
                                              : QList<Field>();
            reading.blocks << b;
            open = true;
            continue;
        }
        // The footer test comes after the heading test, so a heading row is not taken for a
        // footer.
        if (footerLine(texts)) {
            open = false;
            continue;
        }
        // Rows that are none of the above are data rows of the open block; before the first
        // heading row they are dropped.
        if (open)
            reading.blocks.last().rows << r;
    }

    // A list without any heading the program knows: its first row names the
    // columns, and the teacher says what they are.
    if (reading.blocks.isEmpty()) {
        // The first filled row becomes the headings and each filled row after it, up to a footer,
        // a data row; the mapping comes only from the store and may be empty.
        Block b;
        b.headingRow = firstFilled;
        b.headings = rowTexts(s, firstFilled, &b.firstColumn);
        b.mapping = store ? store->find(b.headings) : QList<Field>();
        for (int r = firstFilled + 1; r < s.rowCount(); ++r) {
            const QStringList texts = rowTexts(s, r);
            if (texts.isEmpty())
                continue;
            if (footerLine(texts))
                break;
            b.rows << r;
        }
        reading.blocks << b;
    }
    return reading;
}

QString actionText(Action action)
{
    switch (action) {
    case Action::New:
        return QStringLiteral("Yeni");
    case Action::Update:
        return QStringLiteral("Güncelleme");
    case Action::Unchanged:
        return QStringLiteral("Değişiklik yok");
    case Action::Skip:
        return QStringLiteral("Atlanacak");
    }
    // Reached only for a value outside the enum.
    return QString();
}

// Indexes columnFields directly, so column must lie in 0 to ColumnCount - 1.
QString columnField(int column)
{
    return QString::fromLatin1(columnFields[column]);
}

QString columnCaption(int column)
{
    return QString::fromUtf8(columnCaptions[column]);
}

bool Row::changes() const
{
    // A new row always changes something; an update only when an item fills an empty stored field
    // or a differing item has replace set; Unchanged and Skip never do.
    if (action == Action::New)
        return true;
    if (action != Action::Update)
        return false;
    for (const Item &item : items) {
        if (item.state == Item::Fill || (item.state == Item::Differs && item.replace))
            return true;
    }
    return false;
}

int Plan::count(Action action) const
{
    int n = 0;
    // The comparison adds as 0 or 1.
    for (const Row &r : rows)
        n += r.action == action;
    return n;
}

namespace {

// The raw values of a row, by field.
struct RawRow {
    // cells holds the first filled cell mapped to each field, while first names and surnames are
    // gathered as texts because several columns may add to them.
    int sheetRow = -1;
    QHash<Field, const sheets::Cell *> cells;
    QString firstName, surname;
    QString blockClass;
    QString blockTitle;
};

QString cellText(const sheets::Cell *cell)
{
    // A missing cell gives an empty text.
    return cell ? simplified(cell->display()) : QString();
}

QDate parseDate(const sheets::Cell &cell, bool &ok)
{
    ok = true;
    // A Date cell is used as it is, without the year check.
    if (cell.kind == sheets::Cell::Kind::Date)
        return cell.date;
    if (cell.kind == sheets::Cell::Kind::Number) {
        // A date whose cell lost its format: a day count as the spreadsheet keeps it.
        const QDate d = sheets::serialDate(cell.number, false);
        // The day count must be whole and give a year from 1900 to 2100, so an ordinary number in
        // a date column is refused instead of read as a far-off date.
        ok = d.isValid() && d.year() >= 1900 && d.year() <= 2100 &&
             cell.number == std::floor(cell.number);
        return ok ? d : QDate();
    }
    const QString text = simplified(cell.display());
    // Formats are tried in order and the first valid date in the year range wins; day and month
    // may have one or two digits.
    for (const char *format : {"d.M.yyyy", "d/M/yyyy", "yyyy-MM-dd", "d-M-yyyy", "d.M.yyyy H:mm:ss",
                               "d.M.yyyy H:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(format));
        if (d.isValid() && d.year() >= 1900 && d.year() <= 2100)
            return d;
    }
    ok = false;
    return QDate();
}

// The stored texts of the students the file names, by school number.
QHash<qint64, QStringList> storedStudents(Database &db)
{
    QHash<qint64, QStringList> out;
    QStringList names;
    for (int c = 0; c < ColumnCount; ++c)
        names << QStringLiteral("\"%1\"").arg(columnField(c));
    // Reads the seven list columns of every student with a school number, in column order; nulls
    // become empty texts.
    Statement st(db, QStringLiteral("SELECT %1 FROM Veriler WHERE OB_OKUL_NO IS NOT NULL")
                                  .arg(names.join(QLatin1Char(','))));
    while (st.step()) {
        QStringList values;
        for (int c = 0; c < ColumnCount; ++c)
            values << (st.isNull(c) ? QString() : st.text(c));
        // Column 0 is the school number; only whole values are kept, as the key that a row's
        // schoolNo is looked up by.
        const double n = st.real(0);
        if (n == std::floor(n))
            out.insert(qint64(n), values);
    }
    return out;
}

QSet<QString> foldedNames(Database &db, const QString &sql)
{
    QSet<QString> out;
    Statement st(db, sql);
    // Names are trimmed and folded so that later membership tests compare folded forms.
    while (st.step())
        out.insert(turkish::fold(st.text(0).trimmed()));
    return out;
}

bool sameValue(int column, const QString &stored, const Item &item)
{
    switch (column) {
    case NumberColumn:
        // School numbers compare as numbers, so a stored '123.0' equals 123.
        return stored.toDouble() == item.value.toDouble();
    case IdentityColumn:
    case BirthDateColumn:
        // Identity numbers and ISO birth dates must match exactly after trimming the stored text.
        return stored.trimmed() == item.value.toString();
    default:
        // Other texts compare in folded form, with spaces collapsed on the stored side.
        return turkish::fold(simplified(stored)) == turkish::fold(item.value.toString());
    }
}

QString storedShown(int column, const QString &stored)
{
    // Stored birth dates are ISO text and are shown day first with dots; whole stored numbers lose
    // their fraction, '123.0' showing as 123.
    if (column == BirthDateColumn) {
        const QDate d = QDate::fromString(stored, Qt::ISODate);
        if (d.isValid())
            return d.toString(QStringLiteral("dd.MM.yyyy"));
    }
    if (column == NumberColumn) {
        const double n = stored.toDouble();
        if (n == std::floor(n))
            return QString::number(qint64(n));
    }
    return stored;
}

void setItem(Row &row, int column, const QVariant &value, const QString &text)
{
    // Marks a column as given by the file; makePlan later turns New into Fill, Same or Differs for
    // a student already stored.
    row.items[column].state = Item::New;
    row.items[column].value = value;
    row.items[column].text = text;
}

// Reads and checks one row's values; the reasons it cannot be taken go to `reasons`.
Row readRow(const RawRow &raw, const ClassStyle &style, QStringList &reasons, QString &rowClass,
            QString &classText)
{
    Row row;
    row.sheetRow = raw.sheetRow;
    const sheets::Cell *number = raw.cells.value(Field::SchoolNo);
    const QString numberText = cellText(number);
    // The school number is required; without it the row gets a reason and will be skipped.
    if (numberText.isEmpty()) {
        reasons << QStringLiteral("okul numarası yok");
    } else {
        bool ok = false;
        qint64 n = 0;
        if (number->kind == sheets::Cell::Kind::Number) {
            // A numeric cell must hold a whole number above 0 and below one billion.
            ok = number->number == std::floor(number->number) && number->number > 0 &&
                 number->number < 1e9;
            n = ok ? qint64(number->number) : 0;
        } else {
            // Text may have spaces between digits, '12 345' giving 12345; a leading '+' is
            // refused, while leading zeros pass, '0012' giving 12.
            QString digits = numberText;
            digits.remove(QLatin1Char(' '));
            n = digits.toLongLong(&ok);
            ok = ok && n > 0 && n < 1000000000LL && !digits.startsWith(QLatin1Char('+'));
        }
        if (!ok) {
            reasons << QStringLiteral("okul numarası (%1) bir tam sayı değil").arg(numberText);
        } else {
            row.schoolNo = n;
            setItem(row, NumberColumn, double(n), QString::number(n));
        }
    }

    QString name = cellText(raw.cells.value(Field::FullName));
    // Without a full-name cell, first names and surnames are joined; when both are empty the join
    // simplifies to empty and no name item is set.
    if (name.isEmpty())
        name = simplified(raw.firstName + QLatin1Char(' ') + raw.surname);
    if (!name.isEmpty()) {
        // Lengths are counted with turkish::characterCount against the student record's field
        // sizes.
        if (turkish::characterCount(name) > nameSize)
            reasons << QStringLiteral("adı soyadı alana sığmıyor (%1 karakter; en çok %2)")
                           .arg(turkish::characterCount(name))
                           .arg(nameSize);
        else
            setItem(row, NameColumn, name, name);
    }

    classText = cellText(raw.cells.value(Field::ClassName));
    // The row's own class cell wins over the block's class; a text ClassStyle cannot read is kept
    // as written and has its length checked later in makePlan.
    rowClass = raw.blockClass;
    if (!classText.isEmpty()) {
        const QString named = style.name(classText);
        rowClass = named.isEmpty() ? classText : named;
    }

    const QString sexText = cellText(raw.cells.value(Field::Sex));
    if (!sexText.isEmpty()) {
        // Compared as heading keys: 'Kız', 'K' and 'Kadın' give the first entry of
        // picklists::sexes(), 'Erkek' and 'E' the second; any other text becomes a reason.
        const QString key = headingKey(sexText);
        QString sex;
        if (key == QLatin1String("kiz") || key == QLatin1String("k") ||
            key == QLatin1String("kadin"))
            sex = picklists::sexes().value(0);
        else if (key == QLatin1String("erkek") || key == QLatin1String("e"))
            sex = picklists::sexes().value(1);
        if (sex.isEmpty() || sex.size() > sexSize)
            reasons << QStringLiteral("cinsiyet (%1) Kız ya da Erkek değil").arg(sexText);
        else
            setItem(row, SexColumn, sex, sex);
    }

    const sheets::Cell *identity = raw.cells.value(Field::Identity);
    QString digits = cellText(identity);
    // Spaces are removed before the check, and the number is kept as its digit text.
    digits.remove(QLatin1Char(' '));
    if (!digits.isEmpty()) {
        if (digits.size() > identitySize || !validIdentityNumber(digits))
            reasons << QStringLiteral("T.C. kimlik numarası (%1) geçerli değil").arg(digits);
        else
            setItem(row, IdentityColumn, digits, digits);
    }

    const sheets::Cell *birth = raw.cells.value(Field::BirthDate);
    if (birth && !cellText(birth).isEmpty()) {
        bool ok = false;
        // Birth dates are kept as ISO text and shown as dd.MM.yyyy.
        const QDate d = parseDate(*birth, ok);
        if (!ok)
            reasons << QStringLiteral("doğum tarihi (%1) bir tarih değil").arg(cellText(birth));
        else
            setItem(row, BirthDateColumn, d.toString(Qt::ISODate),
                    d.toString(QStringLiteral("dd.MM.yyyy")));
    }

    const QString place = cellText(raw.cells.value(Field::BirthPlace));
    if (!place.isEmpty()) {
        if (turkish::characterCount(place) > placeSize)
            reasons << QStringLiteral("doğum yeri alana sığmıyor (%1 karakter; en çok %2)")
                           .arg(turkish::characterCount(place))
                           .arg(placeSize);
        else
            setItem(row, BirthPlaceColumn, place, place);
    }
    return row;
}

bool sameRowValues(const Row &a, const Row &b)
{
    for (int c = 0; c < ColumnCount; ++c) {
        // Compares state and value of every column; it runs before rows are compared with stored
        // data, when setItem has set only New on any item.
        if (a.items[c].state != b.items[c].state || a.items[c].value != b.items[c].value)
            return false;
    }
    return true;
}

} // namespace

Plan makePlan(Database &db, const Reading &reading, const Options &options)
{
    Plan plan;
    const ClassStyle style = ClassStyle::ofSchool(db);
    QString only = options.onlyClass.trimmed();
    // The only-class option is renamed in the school's style when it reads as a class, so '9/a'
    // matches rows named '9-A'.
    if (!only.isEmpty() && !style.name(only).isEmpty())
        only = style.name(only);
    const QString onlyFolded = turkish::fold(only);
    const sheets::Sheet &sheet = reading.sheet;

    // Classes and class teachers the file names, in its order.
    QHash<QString, int> offerOf;
    // Returns the offer for a class, adding it on first sight; offerOf maps the folded name to its
    // index in plan.classes.
    auto offer = [&](const QString &className, const QString &title) -> ClassOffer & {
        const QString key = turkish::fold(className);
        if (!offerOf.contains(key)) {
            offerOf.insert(key, int(plan.classes.size()));
            ClassOffer o;
            o.className = className;
            o.title = title;
            plan.classes << o;
        }
        return plan.classes[offerOf.value(key)];
    };
    QHash<QString, QString> teacherOf; // folded class -> teacher from the file

    for (const Block &block : reading.blocks) {
        // Blocks still without a mapping give no rows.
        if (block.mapping.isEmpty())
            continue;
        if (!block.className.isEmpty()) {
            if (!plan.fileClasses.contains(block.className))
                plan.fileClasses << block.className;
            if (!block.teacher.isEmpty())
                teacherOf.insert(turkish::fold(block.className), block.teacher);
        }
        for (int r : block.rows) {
            RawRow raw;
            raw.sheetRow = r;
            // Each row takes its block's class and title as defaults.
            raw.blockClass = block.className;
            raw.blockTitle = block.title;
            bool any = false;
            // Mapping entry i lies in sheet column firstColumn + i; unmapped and empty cells are
            // passed over.
            for (int i = 0; i < block.mapping.size(); ++i) {
                const Field f = block.mapping[i];
                if (f == Field::None)
                    continue;
                const sheets::Cell *cell = &sheet.at(r, block.firstColumn + i);
                if (cell->display().isEmpty())
                    continue;
                any = true;
                if (f == Field::FirstName)
                    raw.firstName = simplified(raw.firstName + QLatin1Char(' ') + cell->display());
                else if (f == Field::Surname)
                    raw.surname = simplified(raw.surname + QLatin1Char(' ') + cell->display());
                else if (!raw.cells.contains(f))
                    raw.cells.insert(f, cell);
            }
            // A row with nothing in any mapped column is left out of the plan entirely.
            if (!any)
                continue;
            QStringList reasons;
            QString rowClass, classText;
            Row row = readRow(raw, style, reasons, rowClass, classText);
            // Classes that rows name are recorded before the only-class filter, so fileClasses
            // lists every readable class in the file.
            if (!rowClass.isEmpty() && !plan.fileClasses.contains(rowClass) &&
                classParts(rowClass).isValid())
                plan.fileClasses << rowClass;
            // With an only class set, rows of another class are counted and dropped, and rows
            // without a class of their own take the only class.
            if (!onlyFolded.isEmpty() && !rowClass.isEmpty() &&
                turkish::fold(rowClass) != onlyFolded) {
                ++plan.otherClassRows;
                continue;
            }
            if (rowClass.isEmpty())
                rowClass = only;
            if (!rowClass.isEmpty()) {
                // A class longer than 5 characters becomes a reason, quoting the class cell's own
                // text when there is one.
                if (turkish::characterCount(rowClass) > classSize)
                    reasons << QStringLiteral("sınıf adı (%1) alana sığmıyor (en çok %2 karakter)")
                                   .arg(classText.isEmpty() ? rowClass : classText)
                                   .arg(classSize);
                else
                    setItem(row, ClassColumn, rowClass, rowClass);
            }
            // Rows with any reason stay in the plan as Skip with all reasons joined, so the
            // preview can show them.
            if (!reasons.isEmpty()) {
                row.action = Action::Skip;
                row.reason = reasons.join(QStringLiteral("; "));
            }
            plan.rows << row;
        }
    }

    // A number the file gives twice: the same student twice is taken once; two
    // different students under one number are both left for the teacher.
    QHash<qint64, QList<int>> byNumber;
    for (int i = 0; i < plan.rows.size(); ++i) {
        // Only rows with a positive school number are grouped.
        if (plan.rows[i].schoolNo > 0)
            byNumber[plan.rows[i].schoolNo] << i;
    }
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
        const QList<int> &rows = it.value();
        if (rows.size() < 2)
            continue;
        bool alike = true;
        for (int i : rows)
            alike = alike && sameRowValues(plan.rows[i], plan.rows[rows.first()]);
        QStringList where;
        for (int i : rows)
            where << QString::number(plan.rows[i].sheetRow + 1);
        // Alike rows keep the first and skip the rest; unlike ones all skip. Rows at indexes 5 and
        // 9 with equal values keep the first, and the second is told row 6 has it. Rows already
        // skipped get the reason appended.
        for (int k = alike ? 1 : 0; k < rows.size(); ++k) {
            Row &row = plan.rows[rows[k]];
            const QString reason =
                alike ? QStringLiteral("aynı öğrenci dosyada bir kez daha var (%1. satır); bir "
                                       "kez alınır")
                            .arg(plan.rows[rows.first()].sheetRow + 1)
                      : QStringLiteral("okul numarası %1 dosyada birden çok kez var (%2. "
                                       "satırlar); hangisinin doğru olduğu belli değil")
                            .arg(it.key())
                            .arg(where.join(QStringLiteral(", ")));
            row.reason = row.reason.isEmpty() ? reason : row.reason + QStringLiteral("; ") + reason;
            row.action = Action::Skip;
        }
    }

    // New student or an update of one the school has.
    const QHash<qint64, QStringList> stored = storedStudents(db);
    for (Row &row : plan.rows) {
        if (row.action == Action::Skip)
            continue;
        const auto found = stored.constFind(row.schoolNo);
        if (found == stored.cend()) {
            QStringList reasons;
            // A new student needs a name and a class; an existing one may take any subset of the
            // columns.
            if (row.items[NameColumn].state == Item::Absent)
                reasons << QStringLiteral("adı soyadı yok");
            if (row.items[ClassColumn].state == Item::Absent)
                reasons << QStringLiteral("sınıfı belli değil; bir sınıf seçin");
            if (!reasons.isEmpty()) {
                row.action = Action::Skip;
                row.reason = reasons.join(QStringLiteral("; "));
            } else {
                row.action = Action::New;
            }
            continue;
        }
        bool changes = false;
        for (int c = 0; c < ColumnCount; ++c) {
            Item &item = row.items[c];
            if (item.state == Item::Absent)
                continue;
            // The stored text for column c, empty for a null field.
            const QString now = found->value(c);
            item.storedText = storedShown(c, now);
            // An empty stored field is Fill, an equal one Same, another Differs; a Differs item is
            // written only if its replace flag is set later.
            if (now.trimmed().isEmpty()) {
                item.state = Item::Fill;
                changes = true;
            } else if (sameValue(c, now, item)) {
                item.state = Item::Same;
            } else {
                item.state = Item::Differs;
                changes = true;
            }
        }
        // An Update whose only changes are Differs items gives no update in changesOf unless some
        // replace is set.
        row.action = changes ? Action::Update : Action::Unchanged;
    }

    // The classes the rows go into that the school lacks, and their teachers.
    const QSet<QString> classes = foldedNames(
        db, QStringLiteral("SELECT SINIF_ADI FROM Siniflar WHERE SINIF_ADI IS NOT NULL"));
    const QSet<QString> led = foldedNames(
        db, QStringLiteral("SELECT SINIFI FROM ogretmenler WHERE trim(ifnull(SINIFI, '')) <> ''"));
    // Offers follow the first non-skipped row of each class and take the title of the first block
    // of that class that has one.
    for (const Row &row : plan.rows) {
        if (row.action == Action::Skip || row.items[ClassColumn].state == Item::Absent)
            continue;
        const QString className = row.items[ClassColumn].value.toString();
        const QString key = turkish::fold(className);
        QString title;
        for (const Block &b : reading.blocks) {
            if (turkish::fold(b.className) == key && !b.title.isEmpty()) {
                title = b.title;
                break;
            }
        }
        ClassOffer &o = offer(className, title);
        o.missing = !classes.contains(key);
        const QString teacher = teacherOf.value(key);
        // A teacher is offered only for a class no teacher leads yet, and only if the name fits 40
        // characters.
        if (!led.contains(key) && !teacher.isEmpty() &&
            turkish::characterCount(teacher) <= teacherSize)
            o.teacher = teacher;
    }
    // Walks backwards so a removal does not move the offers still to be visited; offers for a
    // class that exists and needs no teacher are dropped, and offerOf is not used after this.
    for (qsizetype i = plan.classes.size() - 1; i >= 0; --i) {
        if (!plan.classes[i].missing && plan.classes[i].teacher.isEmpty())
            plan.classes.removeAt(i);
    }
    return plan;
}

Changes changesOf(const Plan &plan)
{
    Changes out;
    for (const ClassOffer &o : plan.classes) {
        // create and addTeacher hold the user's choices on each offer.
        if (o.missing && o.create)
            out.classes << o.className;
        if (!o.teacher.isEmpty() && o.addTeacher)
            out.teachers << qMakePair(o.className, o.teacher);
    }
    for (const Row &row : plan.rows) {
        if (row.action == Action::New) {
            Changes::Insert insert;
            // Absent items become null values, so each insert carries one value per column in
            // column order.
            for (const Item &item : row.items)
                insert.values << (item.state == Item::Absent ? QVariant() : item.value);
            out.inserts << insert;
        } else if (row.action == Action::Update && row.changes()) {
            Changes::Update update;
            update.schoolNo = row.schoolNo;
            for (int c = 0; c < ColumnCount; ++c) {
                const Item &item = row.items[c];
                // Fill items carry onlyIfEmpty so apply writes them only while the stored field is
                // still empty.
                if (item.state == Item::Fill || (item.state == Item::Differs && item.replace)) {
                    update.fields << columnField(c);
                    update.values << item.value;
                    update.onlyIfEmpty << (item.state == Item::Fill);
                }
            }
            out.updates << update;
        }
    }
    return out;
}

Outcome apply(Database &db, const QString &dataFolder, const Changes &changes)
{
    Outcome outcome;
    // No changes means no backup and no transaction.
    if (changes.isEmpty())
        return outcome;
    // The backup is made before the transaction opens.
    outcome.backupPath = backup::make(db, dataFolder, backup::Reason::ClassList);
    {
        WriteTransaction transaction(db);
        // ?1 is used twice, so a class that already exists is left alone and adds 0 to the count.
        Statement addClass(db,
                           QStringLiteral("INSERT INTO Siniflar (SINIF_ADI) SELECT ?1 WHERE NOT "
                                          "EXISTS (SELECT 1 FROM Siniflar WHERE SINIF_ADI = ?1)"));
        for (const QString &name : changes.classes) {
            addClass.reset();
            addClass.bind(1, name);
            outcome.classesCreated += addClass.execute();
        }
        // The teacher name goes into both name columns and the class into SINIFI, only when no
        // teacher has that class yet.
        Statement addTeacher(
            db,
            QStringLiteral("INSERT INTO ogretmenler (OGRETMEN_ADI, ESKI_ADI_SOYADI, SINIFI, "
                           "KAYIT_DURUMU) SELECT ?2, ?2, ?1, 1 WHERE NOT EXISTS (SELECT 1 FROM "
                           "ogretmenler WHERE SINIFI = ?1)"));
        for (const auto &t : changes.teachers) {
            addTeacher.reset();
            addTeacher.bindAll({t.first, t.second});
            outcome.teachersAdded += addTeacher.execute();
        }

        QStringList names, marks;
        for (int c = 0; c < ColumnCount; ++c) {
            names << QStringLiteral("\"%1\"").arg(columnField(c));
            marks << QStringLiteral("?%1").arg(c + 1);
        }
        Statement exists(
            db,
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM Veriler WHERE OB_OKUL_NO = ?1)"));
        Statement insert(db,
                         QStringLiteral("INSERT INTO Veriler (%1) VALUES (%2)")
                             .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        for (const Changes::Insert &row : changes.inserts) {
            exists.reset();
            exists.bind(1, row.values.value(NumberColumn));
            // A school number the preview saw as new but that now exists throws before commit; the
            // message asks for the list to be opened again.
            if (exists.step() && exists.int64(0) != 0)
                throw EngineError(QStringLiteral("%1 okul numaralı öğrenci önizlemeden sonra "
                                                 "başka bir yerden kaydedilmiş. Hiçbir şey "
                                                 "değiştirilmedi; listeyi yeniden açın.")
                                      .arg(qint64(row.values.value(NumberColumn).toDouble())));
            insert.reset();
            insert.bindAll(row.values);
            insert.execute();
            ++outcome.inserted;
        }

        // Update statements are prepared once per field and onlyIfEmpty pair and reused for every
        // student.
        std::map<std::pair<QString, bool>, std::unique_ptr<Statement>> setters;
        for (const Changes::Update &u : changes.updates) {
            int changed = 0;
            for (int i = 0; i < u.fields.size(); ++i) {
                auto &st = setters[{u.fields[i], u.onlyIfEmpty[i]}];
                if (!st) {
                    QString sql = QStringLiteral("UPDATE Veriler SET \"%1\" = ?2 WHERE OB_OKUL_NO "
                                                 "= ?1")
                                      .arg(u.fields[i]);
                    if (u.onlyIfEmpty[i])
                        sql +=
                            QStringLiteral(" AND trim(ifnull(\"%1\", '')) = ''").arg(u.fields[i]);
                    st = std::make_unique<Statement>(db, sql);
                }
                st->reset();
                // ?1 is the school number, bound as a double like the stored numbers, and ?2 the
                // new value.
                st->bindAll({double(u.schoolNo), u.values[i]});
                changed += st->execute();
            }
            // A student counts as updated once at least one of its statements changed a row.
            outcome.updated += changed > 0;
        }
        transaction.commit();
    }
    // Listeners are told only after the commit has succeeded.
    db.notifyChanged();
    return outcome;
}

QString summary(const Plan &plan)
{
    QStringList parts;
    // Counts of each action; rows of other classes are added only when there are any.
    parts << QStringLiteral("%1 yeni öğrenci").arg(plan.count(Action::New))
          << QStringLiteral("%1 güncelleme").arg(plan.count(Action::Update))
          << QStringLiteral("%1 değişmeyen").arg(plan.count(Action::Unchanged))
          << QStringLiteral("%1 atlanacak satır").arg(plan.count(Action::Skip));
    QString text = parts.join(QStringLiteral(", "));
    if (plan.otherClassRows > 0)
        text += QStringLiteral(" (başka sınıflardan %1 satır alınmıyor)").arg(plan.otherClassRows);
    return text;
}

QStringList outcomeLines(const Outcome &outcome, int skipped)
{
    QStringList lines;
    lines << QStringLiteral("Yeni öğrenci: %1").arg(outcome.inserted)
          << QStringLiteral("Güncellenen öğrenci: %1").arg(outcome.updated)
          << QStringLiteral("Atlanan satır: %1").arg(skipped);
    // Class, teacher and backup lines appear only when something was created or a backup was made.
    if (outcome.classesCreated > 0)
        lines << QStringLiteral("Oluşturulan sınıf: %1").arg(outcome.classesCreated);
    if (outcome.teachersAdded > 0)
        lines << QStringLiteral("Eklenen sınıf öğretmeni: %1").arg(outcome.teachersAdded);
    if (!outcome.backupPath.isEmpty())
        lines << QStringLiteral("Yedek: %1").arg(native(outcome.backupPath));
    return lines;
}

} // namespace listimport
