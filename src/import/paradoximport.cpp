/*
 * Imports the old program's five Paradox tables into an empty data folder. The constructor does
 * every check that needs no writing: it finds each file, refuses an unknown code page or a field
 * whose Paradox kind cannot hold ours, and matches our fields to the file's by name into a Source.
 * run() then makes a backup and, inside one write transaction, reads each record through a Reader
 * and keys it by its table's Rule. A clean record is inserted; one with problems is set aside with
 * its reasons and values. The report file is written before the commit and is removed again if the
 * commit throws.
 */
#include "import/paradoximport.h"

#include "data/backup.h"
#include "data/schema.h"
#include "data/transaction.h"
#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "dataset/privatefile.h"
#include "dataset/statement.h"
#include "paradox/codepage.h"
#include "paradox/table.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <cmath>
#include <sqlite3.h>

namespace paradoximport {

namespace {

// How a table's records are keyed on the way in.
enum class Rule {
    None,         // every record goes in, in the file's order
    SchoolNumber, // a whole, unique school number is required
    RowNumber,    // the plan's row number stays unique
    OneRecord,    // the school's details: one record
};

// One table to import: the Paradox file name, the table it fills, our field list for it and the
// rule that keys its records.
struct Spec {
    QString file;
    QString table;
    FieldList fields;
    Rule rule;
};

// The five tables, in the order the constructor opens them and run() imports them; tableFiles()
// lists them in this order for the missing-file message.
QList<Spec> specs()
{
    return {
        {QStringLiteral("Veriler.DB"), schema::students, schema::studentFields(),
         Rule::SchoolNumber},
        {QStringLiteral("Okul_Blg.db"), schema::school, schema::schoolFields(), Rule::OneRecord},
        {QStringLiteral("Siniflar.db"), schema::classes, schema::classFields(), Rule::None},
        {QStringLiteral("ogretmenler.db"), schema::teachers, schema::teacherFields(), Rule::None},
        {QStringLiteral("yilsonu.db"), schema::yearEndPlan, schema::yearEndFields(),
         Rule::RowNumber},
    };
}

// Paradox kinds that hold a field of ours without loss; others refuse the table.
bool holds(FieldType type, int code)
{
    using namespace paradox;
    // Integer fields also accept Number and Currency here because Reader::number() sets aside a
    // fractional or out-of-range value rather than refusing the whole table; Float accepts every
    // numeric kind, the whole-number ones included.
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return code == Alpha || code == Memo || code == FormattedMemo;
    case FieldType::Float:
        return code == Number || code == Currency || code == Short || code == Long ||
               code == AutoInc;
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::AutoInc:
        return code == Short || code == Long || code == AutoInc || code == Number ||
               code == Currency;
    case FieldType::Logical:
        return code == Logical;
    case FieldType::Date:
        return code == Date;
    }
    // Reached only for a type the switch does not name; such a field refuses the table.
    return false;
}

// The field kind in words, used only in the constructor's refusal when holds() fails.
QString kindName(const FieldDef &f)
{
    switch (f.type) {
    case FieldType::Text:
        return QStringLiteral("metin");
    case FieldType::Memo:
        return QStringLiteral("not");
    case FieldType::Float:
        return QStringLiteral("sayı");
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::AutoInc:
        return QStringLiteral("tam sayı");
    case FieldType::Logical:
        return QStringLiteral("mantıksal");
    case FieldType::Date:
        return QStringLiteral("tarih");
    }
    return QString();
}

bool tableHasRows(Database &db, const QString &table)
{
    // EXISTS yields 0 or 1 in one row, so this is true only when the table has at least one row.
    Statement st(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"%1\")").arg(table));
    return st.step() && st.int64(0) != 0;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A source table with the program's fields matched to the file's by name.
struct Source {
    Spec spec;
    std::unique_ptr<paradox::Table> table;
    std::unique_ptr<paradox::CodePage> codePage;
    // Parallel to spec.fields; a -1 leaves that value null in every record read.
    QList<int> sourceOf; // per field of ours: the file's field, or -1
    QStringList missing; // our fields the file lacks
    QStringList extra;   // the file's fields we do not have
    // Filled during run() and copied into Outcome::tables once the table's records are done.
    TableCount count;
};

// One record of a table, read and checked.
struct Record {
    QVariantList values; // stored form, per field of ours
    QStringList problems;
};

// Whole values below 1e15 print as integers (1234.0 -> "1234"); others use the Turkish decimal
// comma with 15 significant digits and no grouping (12.5 -> "12,5").
QString numberText(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    turkish.setNumberOptions(QLocale::OmitGroupSeparator);
    return turkish.toString(v, 'g', 15);
}

class Reader {
public:
    explicit Reader(Source &s) : m_s(s) {}

    // The bytes of field `i` of the file, decoded; memos come from the memo file.
    paradox::Value value(const char *rec, int i)
    {
        const paradox::Field &f = m_s.table->fields()[i];
        paradox::Value v = paradox::decodeField(f.code, rec + f.offset, f.length);
        // A memo field holds only a reference; its text is read from the memo file, and a failed
        // read becomes Bad carrying the memo file's own problem text.
        if (v.kind == paradox::Value::Kind::BlobRef) {
            QByteArray bytes;
            QString problem;
            if (!m_s.table->memoFile().read(v.blobOffset, v.blobSize, bytes, problem)) {
                v.kind = paradox::Value::Kind::Bad;
                v.problem = problem;
            } else {
                v.kind = paradox::Value::Kind::Text;
                v.bytes = bytes;
            }
        }
        // Blob-coded text can end in zero bytes; they are cut so they never reach the decoded
        // string.
        if (v.kind == paradox::Value::Kind::Text && paradox::isBlobCode(f.code)) {
            while (v.bytes.endsWith('\0'))
                v.bytes.chop(1);
        }
        return v;
    }

    QString text(const paradox::Value &v, bool *unreadable)
    {
        // unreadable may be null, as describe() passes it, when the caller does not need to know.
        QString t = m_s.codePage->decode(v.bytes, unreadable);
        // Lines end as the program's own text boxes end them.
        if (t.contains(QLatin1Char('\r'))) {
            // CRLF is folded first, so "a\r\nb" becomes "a\nb" and not "a\n\nb"; any lone CR left
            // is then a line end of its own.
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        }
        return t;
    }

    // Fills one value per field of ours, in spec.fields order, for insertSql()'s numbered marks.
    // Problems are collected rather than thrown, so a record can gather several and the caller
    // decides whether it goes in.
    void read(const char *rec, Record &out)
    {
        const FieldList &fields = m_s.spec.fields;
        out.values.resize(fields.size());
        out.problems.clear();
        for (int i = 0; i < fields.size(); ++i) {
            // The same Record is reused for every record of a table, so each slot is reset; a
            // missing field or a Null value stays an invalid QVariant.
            out.values[i] = QVariant();
            const int src = m_s.sourceOf[i];
            if (src < 0)
                continue;
            const FieldDef &f = fields[i];
            const paradox::Value v = value(rec, src);
            switch (v.kind) {
            case paradox::Value::Kind::Null:
                break;
            case paradox::Value::Kind::Bad:
                out.problems << QStringLiteral("%1: %2").arg(f.name, v.problem);
                break;
            case paradox::Value::Kind::Text: {
                bool unreadable = false;
                const QString t = text(v, &unreadable);
                if (unreadable)
                    out.problems << QStringLiteral("%1: tablonun kod sayfasında (%2) karşılığı "
                                                   "olmayan karakter var")
                                        .arg(f.name)
                                        .arg(m_s.codePage->number());
                // Measured in characters after decoding; a field of size 0 has no limit here.
                if (f.type == FieldType::Text && f.size > 0 && t.size() > f.size)
                    out.problems << QStringLiteral("%1: metin alana sığmıyor (%2 karakter; alan "
                                                   "en çok %3 karakter alır)")
                                        .arg(f.name)
                                        .arg(t.size())
                                        .arg(f.size);
                // Empty text is stored as null, the same as a Null value.
                if (!t.isEmpty())
                    out.values[i] = t;
                break;
            }
            case paradox::Value::Kind::Integer:
            case paradox::Value::Kind::Real:
                number(f, v, out, i);
                break;
            case paradox::Value::Kind::Boolean:
                out.values[i] = qint64(v.boolean ? 1 : 0);
                break;
            case paradox::Value::Kind::Date:
                // Stored as ISO text, e.g. 14 March 2005 -> "2005-03-14"; describe() shows the
                // same date as "14.03.2005".
                out.values[i] = v.date.toString(Qt::ISODate);
                break;
            // value() has already resolved every reference, so one left here is skipped.
            case paradox::Value::Kind::BlobRef:
                break;
            }
        }
    }

    // Every field of the file as "NAME: value", for the report.
    QStringList describe(const char *rec)
    {
        QStringList lines;
        const QList<paradox::Field> &fields = m_s.table->fields();
        for (int i = 0; i < fields.size(); ++i) {
            const paradox::Value v = value(rec, i);
            QString text;
            switch (v.kind) {
            case paradox::Value::Kind::Null:
            case paradox::Value::Kind::BlobRef:
                continue;
            case paradox::Value::Kind::Bad: {
                const paradox::Field &f = fields[i];
                text =
                    QStringLiteral("(okunamadı: %1; baytlar %2)")
                        .arg(v.problem,
                             QString::fromLatin1(QByteArray(rec + f.offset, f.length).toHex(' ')));
                break;
            }
            case paradox::Value::Kind::Text:
                text = this->text(v, nullptr);
                break;
            case paradox::Value::Kind::Integer:
                text = QString::number(v.integer);
                break;
            case paradox::Value::Kind::Real:
                text = numberText(v.real);
                break;
            case paradox::Value::Kind::Boolean:
                text = v.boolean ? QStringLiteral("Evet") : QStringLiteral("Hayır");
                break;
            case paradox::Value::Kind::Date:
                text = v.date.toString(QStringLiteral("dd.MM.yyyy"));
                break;
            }
            if (text.isEmpty())
                continue;
            // run() puts each line two spaces in, so continuation lines get six to stay within the
            // record's block.
            text.replace(QLatin1Char('\n'), QStringLiteral("\n      "));
            lines << QStringLiteral("%1: %2").arg(fields[i].name, text);
        }
        return lines;
    }

private:
    // Float fields take the value as a double. Whole-number fields must get a whole value within
    // their range: 12.5 is set aside as "12,5 tam sayı değil", and 40000 for a Short field
    // (-32768..32767) is set aside as too big.
    void number(const FieldDef &f, const paradox::Value &v, Record &out, int i)
    {
        const bool real = v.kind == paradox::Value::Kind::Real;
        if (f.type == FieldType::Float) {
            out.values[i] = real ? v.real : double(v.integer);
            return;
        }
        // Whole-number fields: a stored fraction or a number out of range is
        // not rounded or cut but set aside.
        if (real && (v.real != std::floor(v.real) || std::fabs(v.real) > 9e15)) {
            out.problems << QStringLiteral("%1: %2 tam sayı değil").arg(f.name, numberText(v.real));
            return;
        }
        const qint64 n = real ? qint64(v.real) : v.integer;
        // Every whole-number type that is not Short, Long and AutoInc included, gets the 32-bit
        // range.
        const qint64 low = f.type == FieldType::Short ? -32768 : -2147483648LL;
        const qint64 high = f.type == FieldType::Short ? 32767 : 2147483647LL;
        if (n < low || n > high) {
            out.problems << QStringLiteral("%1: %2 bu alana sığmıyor (en az %3, en çok %4)")
                                .arg(f.name)
                                .arg(n)
                                .arg(low)
                                .arg(high);
            return;
        }
        out.values[i] = n;
    }

    Source &m_s;
};

// For fields A and B of table T this gives INSERT INTO "T" ("A","B") VALUES (?1,?2); the numbered
// marks follow spec.fields, the order of Record::values that run() binds.
QString insertSql(const Spec &spec)
{
    QStringList names, marks;
    for (int i = 0; i < spec.fields.size(); ++i) {
        names << QStringLiteral("\"%1\"").arg(spec.fields[i].name);
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
        .arg(spec.table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// The name carries the start time to the second; if that file already exists, "-2", "-3" and so on
// are added until a free name is found.
QString reportName(const QDir &dir, const QDateTime &when)
{
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = QStringLiteral("aktarim-%1.txt").arg(stamp);
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("aktarim-%1-%2.txt").arg(stamp).arg(n);
    return dir.filePath(name);
}

} // namespace

// Sums the set-aside counts of the tables that finished; the report uses it in its heading and its
// closing note.
int Outcome::setAside() const
{
    int n = 0;
    for (const TableCount &t : tables)
        n += t.setAside;
    return n;
}

// Only students, classes and teachers are checked; a school record or year-end rows already
// present are handled in run() by the OneRecord and RowNumber rules.
bool targetHasData(Database &db)
{
    return tableHasRows(db, schema::students) || tableHasRows(db, schema::classes) ||
           tableHasRows(db, schema::teachers);
}

QString notEmptyText()
{
    return QStringLiteral("İşlem durduruldu.\r\n\r\nParadox verileri yalnızca boş bir veri "
                          "klasörüne aktarılabilir; bu klasörde zaten öğrenci, sınıf ya da "
                          "öğretmen var. Hiçbir şey değiştirilmedi.");
}

QStringList tableFiles()
{
    QStringList files;
    for (const Spec &s : specs())
        files << s.file;
    return files;
}

QStringList summaryLines(const Outcome &outcome)
{
    QStringList lines;
    for (const TableCount &t : outcome.tables)
        lines << QStringLiteral("%1: %2 okundu, %3 aktarıldı, %4 ayrıldı")
                     .arg(t.file)
                     .arg(t.read)
                     .arg(t.imported)
                     .arg(t.setAside);
    return lines;
}

// The Sources are built by the constructor and kept, open, until run() reads them.
struct Import::Private {
    Database *db = nullptr;
    QString dataFolder;
    QString sourceFolder;
    std::vector<std::unique_ptr<Source>> sources;
};

// Every refusal that needs no writing happens here, before run(), so an EngineError from the
// constructor leaves the data folder as it was.
Import::Import(Database &db, const QString &dataFolder, const QString &sourceFolder)
    : d(std::make_unique<Private>())
{
    d->db = &db;
    d->dataFolder = dataFolder;
    d->sourceFolder = QFileInfo(sourceFolder).absoluteFilePath();
    if (!QFileInfo(d->sourceFolder).isDir())
        throw EngineError(QStringLiteral("%1\nKlasör bulunamadı. Paradox tablolarının bulunduğu "
                                         "klasörü gösterin.")
                              .arg(native(d->sourceFolder)));
    // Canonical paths resolve relative paths and links, so the data folder is recognised however
    // the source folder was given.
    if (QDir(d->sourceFolder).canonicalPath() == QDir(dataFolder).canonicalPath())
        throw EngineError(QStringLiteral("%1\nBu klasör programın kendi veri klasörü. Paradox "
                                         "tablolarının bulunduğu klasörü gösterin.")
                              .arg(native(d->sourceFolder)));

    for (const Spec &spec : specs()) {
        auto s = std::make_unique<Source>();
        s->spec = spec;
        s->count.file = spec.file;
        // All five files are required; a missing one refuses the whole import.
        QString path = paradox::Table::findFile(d->sourceFolder, spec.file);
        if (path.isEmpty())
            throw EngineError(QStringLiteral("%1\nDosya bulunamadı. Eski programın veri "
                                             "klasöründeki beş tablonun (%2) hepsi gerekir.")
                                  .arg(native(QDir(d->sourceFolder).filePath(spec.file)),
                                       tableFiles().join(QStringLiteral(", "))));
        s->table = std::make_unique<paradox::Table>(path);
        s->codePage = std::make_unique<paradox::CodePage>(s->table->codePage());
        // A code page the decoder does not know refuses the table, since its texts could not be
        // read correctly.
        if (!s->codePage->isSupported())
            throw EngineError(QStringLiteral("%1\nTablonun kod sayfası (%2) tanınmıyor; metinleri "
                                             "doğru okunamaz.")
                                  .arg(native(path))
                                  .arg(s->codePage->number()));
        const QList<paradox::Field> &fields = s->table->fields();
        QSet<int> used;
        // Each of our fields is looked up by name in the file; an absent one is noted and left
        // null, a present one whose kind cannot hold ours refuses the whole import.
        for (const FieldDef &f : spec.fields) {
            const int src = s->table->fieldIndex(f.name);
            s->sourceOf << src;
            if (src < 0) {
                s->missing << f.name;
                continue;
            }
            used.insert(src);
            if (!holds(f.type, fields[src].code))
                throw EngineError(QStringLiteral("%1\n%2 alanı dosyada %3 türünde; bu alan %4 "
                                                 "olmalı. Tablo aktarılamaz.")
                                      .arg(native(path), f.name,
                                           paradox::codeName(fields[src].code), kindName(f)));
        }
        // The file's fields that no field of ours took are listed in the report's notes and not
        // imported.
        for (int i = 0; i < fields.size(); ++i) {
            if (!used.contains(i))
                s->extra << fields[i].name;
        }
        // When no field matches and the table has records, the file is refused as likely another
        // table; an empty table with no matching field passes.
        if (s->sourceOf.count(-1) == spec.fields.size() && s->table->recordCount() > 0)
            throw EngineError(QStringLiteral("%1\nBu tablonun alanlarından hiçbiri dosyada yok; "
                                             "dosya başka bir tabloya ait olabilir.")
                                  .arg(native(path)));
        // The memo file is opened only when the table has blob fields, as value() reads it only
        // for them.
        if (s->table->hasBlobFields())
            s->table->openMemoFile();
        d->sources.push_back(std::move(s));
    }
}

Import::~Import() = default;

// The total across all five tables: run() counts every record, inserted or set aside, towards this
// number when it calls progress.
int Import::recordCount() const
{
    int n = 0;
    for (const auto &s : d->sources)
        n += s->table->recordCount();
    return n;
}

std::optional<Outcome> Import::run(const std::function<bool(int)> &progress)
{
    Database &db = *d->db;
    // Checked before the backup so a refused import makes none, and again inside the transaction
    // so the check sees the data the writes will go into.
    if (targetHasData(db))
        throw EngineError(notEmptyText());

    Outcome outcome;
    const QDateTime started = QDateTime::currentDateTime();
    outcome.backupPath = backup::make(db, d->dataFolder, backup::Reason::Import);
    // The copy stays even when the import fails or is stopped: removing it
    // then would not bring back the oldest copy it made room for.

    QStringList setAside;
    QStringList notes;
    int done = 0;
    {
        WriteTransaction transaction(db);
        if (targetHasData(db))
            throw EngineError(notEmptyText());
        for (auto &sp : d->sources) {
            Source &s = *sp;
            Reader reader(s);
            Statement insert(db, insertSql(s.spec));
            // Students are keyed by OB_OKUL_NO and the year-end plan by SN; the other tables have
            // no key field.
            const int keyField = s.spec.rule == Rule::SchoolNumber
                                     ? indexOfField(s.spec.fields, QStringLiteral("OB_OKUL_NO"))
                                 : s.spec.rule == Rule::RowNumber
                                     ? indexOfField(s.spec.fields, QStringLiteral("SN"))
                                     : -1;
            // The value is the 1-based record number that took the key; 0 marks a key already in
            // the data folder, which picks the message for a repeated row number.
            QHash<qint64, int> keys; // key -> record number that holds it
            // Row numbers already in the table are taken beforehand, so a file row that repeats
            // one is set aside rather than inserted.
            if (s.spec.rule == Rule::RowNumber) {
                Statement existing(db,
                                   QStringLiteral("SELECT \"SN\" FROM \"%1\"").arg(s.spec.table));
                while (existing.step())
                    keys.insert(existing.int64(0), 0);
            }
            // schoolTaken starts true when the data folder already holds school details;
            // schoolExisted keeps that start value to choose the set-aside message.
            bool schoolTaken = s.spec.rule == Rule::OneRecord && tableHasRows(db, s.spec.table);
            const bool schoolExisted = schoolTaken;

            if (!s.missing.isEmpty())
                notes << QStringLiteral("%1: dosyada bulunmayan alanlar boş bırakıldı: %2")
                             .arg(s.spec.file, s.missing.join(QStringLiteral(", ")));
            if (!s.extra.isEmpty())
                notes << QStringLiteral("%1: programda karşılığı olmayan alanlar aktarılmadı: %2")
                             .arg(s.spec.file, s.extra.join(QStringLiteral(", ")));

            Record rec;
            const int records = s.table->recordCount();
            s.count.read = records;
            for (int r = 0; r < records; ++r) {
                const char *bytes = s.table->record(r);
                reader.read(bytes, rec);
                // Keys are checked only for records otherwise clean, so a record set aside for
                // another reason never claims a key. If records 3 and 7 both carry school number
                // 100 and both are clean, 3 goes in and 7 is set aside naming record 3.
                if (keyField >= 0 && rec.problems.isEmpty()) {
                    const QVariant key = rec.values[keyField];
                    if (s.spec.rule == Rule::SchoolNumber) {
                        if (!key.isValid()) {
                            rec.problems << QStringLiteral("okul numarası boş");
                        } else {
                            // The school number may come from a Float field, so it is read as a
                            // double and must be whole and below 1e15; 12.5 is set aside.
                            const double n = key.toDouble();
                            if (n != std::floor(n) || std::fabs(n) >= 1e15) {
                                rec.problems << QStringLiteral("okul numarası (%1) tam sayı değil")
                                                    .arg(numberText(n));
                            } else if (keys.contains(qint64(n))) {
                                rec.problems
                                    << QStringLiteral("okul numarası %1 dosyanın %2. kaydında da "
                                                      "var; o kayıt aktarıldı")
                                           .arg(qint64(n))
                                           .arg(keys.value(qint64(n)));
                            } else {
                                keys.insert(qint64(n), r + 1);
                            }
                        }
                    } else if (!key.isValid()) {
                        rec.problems << QStringLiteral("sıra numarası boş");
                    } else {
                        const qint64 n = key.toLongLong();
                        if (keys.contains(n))
                            rec.problems
                                << QStringLiteral("sıra numarası %1 %2")
                                       .arg(n)
                                       .arg(keys.value(n) > 0
                                                ? QStringLiteral("dosyanın %1. kaydında da var; o "
                                                                 "kayıt aktarıldı")
                                                      .arg(keys.value(n))
                                                : QStringLiteral("veri klasöründe zaten var"));
                        else
                            keys.insert(n, r + 1);
                    }
                }
                // Under OneRecord the first clean record goes in and every later one is set aside;
                // when school details already existed, every record of the file is set aside and
                // the stored ones stay.
                if (s.spec.rule == Rule::OneRecord && rec.problems.isEmpty() && schoolTaken)
                    rec.problems << (schoolExisted
                                         ? QStringLiteral("veri klasöründe okul bilgileri zaten "
                                                          "kayıtlı; onlar değiştirilmedi")
                                         : QStringLiteral("okul bilgileri tek kayıttır; dosyanın "
                                                          "ilk kaydı aktarıldı"));
                if (rec.problems.isEmpty()) {
                    insert.reset();
                    insert.bindAll(rec.values);
                    insert.execute();
                    ++s.count.imported;
                    // The table counts as taken only once a record has actually been inserted.
                    schoolTaken |= s.spec.rule == Rule::OneRecord;
                } else {
                    ++s.count.setAside;
                    // An empty line separates one set-aside record's entry from the next in the
                    // report.
                    setAside << QString();
                    setAside << QStringLiteral("%1, %2. kayıt").arg(s.spec.file).arg(r + 1);
                    setAside << QStringLiteral("  Neden: %1")
                                    .arg(rec.problems.join(QStringLiteral("; ")));
                    for (const QString &line : reader.describe(bytes))
                        setAside << QStringLiteral("  ") + line;
                }
                ++done;
                // progress is called every 64 records and at the end of each table; a false return
                // leaves run() with the transaction not committed and no report written, while the
                // backup stays.
                if (progress && (done % 64 == 0 || r + 1 == records) && !progress(done))
                    return std::nullopt;
            }
            outcome.tables << s.count;
        }

        // The report is on disk before the records are: a set-aside record is
        // never lost for want of its report.
        QStringList lines;
        // Report header, then a table of counts whose columns are padded to fixed widths, the file
        // name left-aligned in 16 characters.
        lines << QStringLiteral("VELMORA - PARADOX VERİLERİNİN AKTARIMI") << QString()
              << QStringLiteral("Tarih        : %1")
                     .arg(started.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")))
              << QStringLiteral("Kaynak klasör: %1").arg(native(d->sourceFolder))
              << QStringLiteral("Veri klasörü : %1").arg(native(d->dataFolder))
              << QStringLiteral("Yedek        : %1").arg(native(outcome.backupPath)) << QString()
              << QStringLiteral("%1 %2 %3 %4")
                     .arg(QStringLiteral("Tablo"), -16)
                     .arg(QStringLiteral("Okunan"), 8)
                     .arg(QStringLiteral("Aktarılan"), 10)
                     .arg(QStringLiteral("Ayrılan"), 8);
        for (const TableCount &t : outcome.tables)
            lines << QStringLiteral("%1 %2 %3 %4")
                         .arg(t.file, -16)
                         .arg(t.read, 8)
                         .arg(t.imported, 10)
                         .arg(t.setAside, 8);
        lines << QString() << QStringLiteral("NOTLAR");
        if (notes.isEmpty())
            lines << QStringLiteral("Her tablonun bütün alanları eşleşti.");
        lines << notes;
        lines << QString() << QStringLiteral("AYRILAN KAYITLAR (%1)").arg(outcome.setAside());
        if (outcome.setAside() == 0)
            lines << QStringLiteral("Ayrılan kayıt yok: her kayıt olduğu gibi aktarıldı.");
        else
            lines << QStringLiteral("Bu kayıtlar aktarılmadı. Her birinin nedeni ve dosyadaki "
                                    "değerleri aşağıda; düzeltip programa elle girebilirsiniz.");
        lines << setAside;

        QDir dir(d->dataFolder);
        // Named from the time run() started, so it matches the date in the report's header.
        outcome.reportPath = reportName(dir, started);
        // QSaveFile writes to a temporary file and puts it in place only on commit(), so a failed
        // write leaves no partial report behind.
        QSaveFile report(outcome.reportPath);
        if (!privatefile::open(report))
            throw EngineError(QStringLiteral("%1\nAktarım raporu yazılamadı: %2. Hiçbir şey "
                                             "değiştirilmedi.")
                                  .arg(native(outcome.reportPath), report.errorString()));
        report.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        if (!report.commit())
            throw EngineError(QStringLiteral("%1\nAktarım raporu yazılamadı: %2. Hiçbir şey "
                                             "değiştirilmedi.")
                                  .arg(native(outcome.reportPath), report.errorString()));
        // When the commit throws, the report is removed so that no report describes an import that
        // did not happen; the error then goes on to the caller.
        try {
            transaction.commit();
        } catch (...) {
            QFile::remove(outcome.reportPath);
            throw;
        }
    }
    // Called only after the transaction block has closed, once the commit has succeeded.
    db.notifyChanged();
    return outcome;
}

} // namespace paradoximport
