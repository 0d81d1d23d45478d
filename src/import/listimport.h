#pragma once

#include "sheets/sheet.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

// Class lists from the national school system's spreadsheets ("SINIF LİSTESİ
// AL", --import-list). A sheet is read as blocks: a class title row ("15 - 9.
// Sınıf / A Şubesi (Sayısal) Sınıf Listesi"), its "Sınıf Öğretmeni: ..." line,
// a heading row, the students, a footer; the rows are found by their texts
// wherever they start. A heading row the program does not know is mapped to
// the fields by the teacher once and remembered by its texts.
//
// Working out what the import does (a Plan) reads the data and changes
// nothing. The teacher's choices turn it into plain Changes, and apply() alone
// writes them: a backup first, then one transaction.
namespace listimport {

// The student fields a column can be taken into.
enum class Field {
    None,
    SchoolNo,  // OB_OKUL_NO
    FullName,  // OB_ADI_SOYADI
    FirstName, // joined with the surname into OB_ADI_SOYADI
    Surname,
    ClassName,  // OB_SINIFI
    Sex,        // OB_CINSIYETI
    Identity,   // OB_TCKIMLIK_NO
    BirthDate,  // OB_DOGUM_YILI
    BirthPlace, // OB_DOGUM_YERI
};
QString fieldCaption(Field field);
// Every field but None, in the order the mapping window offers them.
QList<Field> mappableFields();

// A heading text in the form it is compared in: Turkish letters folded to
// their small Latin forms, everything but letters and digits left out
// ("T.C. Kimlik No" -> "tckimlikno").
QString headingKey(const QString &text);
// The field a heading names, None for one it does not know.
Field fieldOfHeading(const QString &text);

// True when the national identity number's two check digits are right.
bool validIdentityNumber(const QString &digits);

// How the school writes its class names, learnt from the names it has: the
// separator between grade and section ("9-A", "9/A", "9A") and the names
// themselves, which are kept as written.
class ClassStyle {
public:
    explicit ClassStyle(const QStringList &existing = {});
    static ClassStyle ofSchool(Database &db);

    // "9. Sınıf / A Şubesi", "9/A", "9 a" ... as the school writes the class;
    // an existing class of the same grade and section keeps its own spelling.
    // Empty when the text names no class this way.
    QString name(const QString &text) const;
    const QStringList &existing() const { return m_existing; }
    QString separator() const { return m_separator; }

private:
    QStringList m_existing;
    QString m_separator = QStringLiteral("-");
};

// The class a title row or a class cell names: its grade ("9", "ANA", "HAZ")
// and section ("A"), empty when it names none.
struct ClassParts {
    QString grade;
    QString section;
    bool isValid() const { return !grade.isEmpty() && !section.isEmpty(); }
};
ClassParts classParts(const QString &text);

// Column mappings the teacher made, by the heading texts they were made for.
// Kept in the data folder (sinif-listesi-sutunlari.json, readable by its owner
// only).
class MappingStore {
public:
    // Reads the file once; a missing or unreadable file holds no mapping.
    explicit MappingStore(const QString &dataFolder);
    static QString fileName() { return QStringLiteral("sinif-listesi-sutunlari.json"); }

    // The mapping for these heading texts, empty when none was made.
    QList<Field> find(const QStringList &headings) const;
    // Writes at once; throws EngineError when the file cannot be written.
    void remember(const QStringList &headings, const QList<Field> &mapping);

private:
    QString m_path;
    QHash<QString, QStringList> m_mappings; // heading keys -> field words
};

// One class list block of the sheet.
struct Block {
    int titleRow = -1; // -1 when the block has no title
    QString title;     // the title row's text
    QString className; // the school's name for it, empty when not known
    QString teacher;   // from "Sınıf Öğretmeni: ..."
    int headingRow = -1;
    int firstColumn = 0;     // of the heading row
    QStringList headings;    // from firstColumn on
    QList<Field> mapping;    // per heading; empty when it has to be made
    bool recognised = false; // the headings were known without a mapping
    QList<int> rows;         // the student rows
};

// The sheet read into blocks.
struct Reading {
    sheets::Sheet sheet;
    QList<Block> blocks;
    // Heading rows that need a mapping from the teacher (once per text).
    QList<QStringList> unmapped() const;
    // Puts a mapping on every block with these headings.
    void setMapping(const QStringList &headings, const QList<Field> &mapping);
};
Reading read(sheets::Sheet sheet, const ClassStyle &style, const MappingStore *store);

// What happens to one row.
enum class Action { New, Update, Unchanged, Skip };
QString actionText(Action action);

// The columns of a row, in the preview's order.
enum Column {
    NumberColumn,
    NameColumn,
    ClassColumn,
    SexColumn,
    IdentityColumn,
    BirthDateColumn,
    BirthPlaceColumn,
    ColumnCount
};
QString columnField(int column); // "OB_OKUL_NO", ...
QString columnCaption(int column);

struct Item {
    enum State { Absent, New, Same, Fill, Differs };
    State state = Absent;
    QVariant value;       // as the field stores it
    QString text;         // as the preview shows it
    QString storedText;   // the student's value now (updates)
    bool replace = false; // a differing value the teacher ticked
};

struct Row {
    int sheetRow = -1; // 0-based; the preview says "row sheetRow + 1"
    Action action = Action::New;
    qint64 schoolNo = 0;
    QString reason; // why it is skipped
    Item items[ColumnCount];
    // Would the row change anything, ticks included?
    bool changes() const;
};

// A class the file names that the school lacks, and a class teacher the file
// names where the school has none.
struct ClassOffer {
    QString className;
    QString title;        // as the file gives it
    bool missing = false; // no such class: offered for creation
    bool create = true;
    QString teacher; // offered when the class has no teacher yet
    bool addTeacher = true;
};

struct Options {
    // Only this class (--sinif, the window's choice); rows the file gives no
    // class go into it. Empty: every class of the file.
    QString onlyClass;
};

struct Plan {
    QList<Row> rows;
    QList<ClassOffer> classes;
    int otherClassRows = 0;  // left out by Options::onlyClass
    QStringList fileClasses; // every class the file names, in its order
    int count(Action action) const;
};
Plan makePlan(Database &db, const Reading &reading, const Options &options);

// What the import writes, nothing but data: the form the write step takes.
struct Changes {
    struct Insert {
        QVariantList values; // per Column
    };
    struct Update {
        qint64 schoolNo = 0;
        QStringList fields;
        QVariantList values;
        QList<bool> onlyIfEmpty; // false: a ticked replacement
    };
    QStringList classes;                     // to create
    QList<QPair<QString, QString>> teachers; // class, teacher name
    QList<Insert> inserts;
    QList<Update> updates;
    bool isEmpty() const
    {
        return classes.isEmpty() && teachers.isEmpty() && inserts.isEmpty() && updates.isEmpty();
    }
};
Changes changesOf(const Plan &plan);

struct Outcome {
    int inserted = 0;
    int updated = 0;
    int classesCreated = 0;
    int teachersAdded = 0;
    QString backupPath;
};

// The write: a backup of the data file (reason "liste"), then every change in
// one transaction. Throws EngineError having changed nothing when the backup
// cannot be made, a number taken by a new student is found in the data by
// now, or a write fails.
Outcome apply(Database &db, const QString &dataFolder, const Changes &changes);

// "12 yeni öğrenci, 3 güncelleme, 1 atlanan satır".
QString summary(const Plan &plan);
// The end message's lines.
QStringList outcomeLines(const Outcome &outcome, int skipped);

} // namespace listimport
