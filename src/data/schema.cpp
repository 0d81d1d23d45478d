/*
 * Describes the data file's tables and fields and classifies any file offered as data. inspect
 * reads the header without the engine, opens the file read-only through ReadOnlyLook, then reads
 * the application mark, the layout version and the object count. From these it names the file
 * Current, Older, Newer, Empty, Foreign or Damaged. create adds the tables a file lacks and marks
 * a file that was blank. upgrade rebuilds every table to the current field lists, adds the student
 * indexes and marks the file. It also returns one note for each stored text longer than its
 * field's size.
 */
#include "data/schema.h"

#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "dataset/statement.h"
#include "dataset/turkish.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sqlite3.h>

namespace schema {

namespace {

// name refers to one of the namespace's table-name strings, so that string must outlive the table
// array. fields is called anew each time a list is needed. An empty primaryKey means the table has
// no key column.
struct TableDef {
    const QString &name;
    FieldList (*fields)();
    const char *primaryKey;
};

// This order drives create, upgrade and layoutDifference alike. Only the students table has a key.
const TableDef tables[] = {
    {students, studentFields, "OB_OKUL_NO"},
    {school, schoolFields, ""},
    {classes, classFields, ""},
    {teachers, teacherFields, ""},
    {yearEndPlan, yearEndFields, ""},
};

// The orders the program asks for: class then number, and name.
const char *const studentIndexes =
    "CREATE INDEX IF NOT EXISTS SINIF_OKULNO ON Veriler (OB_SINIFI, OB_OKUL_NO);"
    "CREATE INDEX IF NOT EXISTS OB_SINIFI ON Veriler (OB_SINIFI);"
    "CREATE INDEX IF NOT EXISTS OB_OKUL_NO ON Veriler (OB_OKUL_NO);"
    "CREATE INDEX IF NOT EXISTS OB_ADI_SOYADI ON Veriler (OB_ADI_SOYADI);";

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A read-only look through the engine. On a file in WAL mode the engine makes
// the -wal and -shm files even for reading; those it made are removed again.
class ReadOnlyLook {
public:
    // Side files are checked before the file is opened, so only those the engine makes during this
    // look are ever removed.
    explicit ReadOnlyLook(const QString &path) : m_path(path)
    {
        for (const char *suffix : {"-wal", "-shm", "-journal"}) {
            const QString side = path + QLatin1String(suffix);
            if (!QFileInfo::exists(side))
                m_madeHere << side;
        }
        // The file is opened without a create flag, so a missing file fails instead of being
        // created. The engine usually fills m_db even when opening fails.
        m_rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        // Another program reading the file at the same moment (the sqlite3
        // shell, a second connection closing) is waited for, as the program's
        // own connection waits.
        if (m_rc == SQLITE_OK)
            sqlite3_busy_timeout(m_db, Database::busyTimeoutMs);
    }
    ~ReadOnlyLook()
    {
        // The connection is closed before side files are removed, so the engine no longer holds
        // them. close_v2 accepts a null handle.
        sqlite3_close_v2(m_db);
        // Side files of the program's own file stay: another program may have
        // opened the file since and be using them.
        if (m_keepSideFiles)
            return;
        for (const QString &side : m_madeHere) {
            // A reader writes nothing into a journal it made: only empty ones go.
            const QFileInfo info(side);
            // A -shm file holds only shared-memory state, so it is removed whatever its size. A
            // -wal or -journal file is removed only when empty.
            if (info.exists() && (info.size() == 0 || side.endsWith(QLatin1String("-shm"))))
                QFile::remove(side);
        }
    }
    ReadOnlyLook(const ReadOnlyLook &) = delete;
    ReadOnlyLook &operator=(const ReadOnlyLook &) = delete;

    bool opened() const { return m_rc == SQLITE_OK; }
    sqlite3 *handle() const { return m_db; }
    // The file is the program's own: the journals the look made are left.
    void keepSideFiles() { m_keepSideFiles = true; }
    QString error() const
    {
        // The extended code and message are taken from the handle when there is one. Otherwise the
        // result code of the open is used, with an empty message.
        return sqliteErrorText(m_db ? sqlite3_extended_errcode(m_db) : m_rc,
                               QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : ""),
                               nativePath(m_path));
    }

private:
    QString m_path;
    QStringList m_madeHere;
    sqlite3 *m_db = nullptr;
    int m_rc = SQLITE_OK;
    bool m_keepSideFiles = false;
};

// The detail, when given, is added on its own line after the advice.
QString foreignText(const QString &path, const QString &detail)
{
    QString text = QStringLiteral("Bu dosya Velmora'nın veri dosyası değil: %1\nBaşka bir "
                                  "programın veri tabanı olabilir. Dosyaya dokunulmadı. Dosyayı "
                                  "başka bir yere taşıyın ya da --home ile başka bir veri klasörü "
                                  "gösterin.")
                       .arg(nativePath(path));
    if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    return text;
}

// The first way an unmarked file's tables differ from those of the program's
// earlier builds: a missing table or field. Empty when they match.
QString layoutDifference(Statement &tablesOf, Statement &columnsOf)
{
    // Table names are compared in lower case and column names in upper case, so a difference in
    // letter case alone never counts as missing.
    QSet<QString> present;
    // reset lets the caller reuse the statement. columnsOf is reset for each table before its name
    // is bound to ?1.
    tablesOf.reset();
    while (tablesOf.step())
        present.insert(tablesOf.text(0).toLower());
    for (const TableDef &t : tables) {
        if (!present.contains(t.name.toLower()))
            return QStringLiteral("'%1' tablosu yok.").arg(t.name);
        columnsOf.reset();
        columnsOf.bind(1, t.name);
        QSet<QString> columns;
        while (columnsOf.step())
            columns.insert(columnsOf.text(0).toUpper());
        // Only the current field lists are checked, and a table with extra fields still matches.
        // Adding a field to a list makes an unmarked file that lacks it Foreign instead of Older.
        for (const FieldDef &f : t.fields()) {
            if (!columns.contains(f.name.toUpper()))
                return QStringLiteral("'%1' tablosunda '%2' alanı yok.").arg(t.name, f.name);
        }
    }
    return QString();
}

} // namespace

FileIdentity inspect(const QString &path)
{
    FileIdentity id;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        id.kind = FileIdentity::Damaged;
        id.reason = QStringLiteral("Veri dosyası okunamadı: %1\n%2\nDosyanın okuma iznini "
                                   "denetleyin.")
                        .arg(nativePath(path), file.errorString());
        return id;
    }
    // A file of zero bytes returns the identity as it was constructed, with no reason, and no side
    // files are made.
    if (file.size() == 0)
        return id;
    // The first 100 bytes are the SQLite file header; the 16-byte magic includes its trailing NUL.
    const QByteArray header = file.read(100);
    file.close();
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16))) {
        id.kind = FileIdentity::Damaged;
        id.reason = sqliteErrorText(SQLITE_NOTADB, QString(), nativePath(path));
        return id;
    }

    // When inspect returns, the look's destructor removes the side files it made, unless
    // keepSideFiles was called.
    ReadOnlyLook look(path);
    if (!look.opened()) {
        id.kind = FileIdentity::Damaged;
        id.reason = look.error();
        return id;
    }
    int mark = 0;
    int objects = 0;
    QString difference;
    try {
        Statement appId(look.handle(), QStringLiteral("PRAGMA application_id"));
        appId.step();
        mark = int(appId.int64(0));
        Statement version(look.handle(), QStringLiteral("PRAGMA user_version"));
        version.step();
        id.version = int(version.int64(0));
        Statement count(look.handle(), QStringLiteral("SELECT count(*) FROM sqlite_master"));
        count.step();
        objects = int(count.int64(0));
        // Layouts are compared only for unmarked files that already hold objects; a marked file is
        // judged by its mark alone.
        if (mark == 0 && objects > 0) {
            Statement tablesOf(look.handle(),
                               QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
            Statement columnsOf(look.handle(),
                                QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
            difference = layoutDifference(tablesOf, columnsOf);
        }
    } catch (const EngineError &e) {
        id.kind = FileIdentity::Damaged;
        id.reason = e.message();
        return id;
    }

    // For example, take a file carrying applicationId. With version 4 under schemaVersion 4 it is
    // Current, with 3 it is Older, and with 5 it is Newer. A file with any other nonzero mark is
    // Foreign. An unmarked file with no objects is Empty. An unmarked file whose layout matches is
    // Older; any other unmarked file is Foreign, and its first difference is given.
    if (mark == applicationId) {
        if (id.version > schemaVersion) {
            id.kind = FileIdentity::Newer;
            id.reason = QStringLiteral("Bu veri dosyası Velmora'nın daha yeni bir sürümüyle "
                                       "yazılmış: %1\n(dosyanın biçimi %2, bu sürümün biçimi %3.) "
                                       "Dosyaya dokunulmadı. Programın yeni sürümünü kurun.")
                            .arg(nativePath(path))
                            .arg(id.version)
                            .arg(schemaVersion);
        } else {
            id.kind = id.version == schemaVersion ? FileIdentity::Current : FileIdentity::Older;
            // Only files carrying this program's mark and a version it can read keep their side
            // files.
            look.keepSideFiles();
        }
    } else if (mark != 0) {
        id.kind = FileIdentity::Foreign;
        id.reason = foreignText(path, QString());
    } else if (objects == 0) {
        id.kind = FileIdentity::Empty; // a database with nothing in it yet
    } else if (difference.isEmpty()) {
        id.kind = FileIdentity::Older; // made by an earlier build, before files were marked
    } else {
        id.kind = FileIdentity::Foreign;
        id.reason = foreignText(path, difference);
    }
    return id;
}

// Every createTable and rebuildTable call here passes these same options: the Turkish collation
// for text and size enforcement turned on.
Database::TableOptions tableOptions()
{
    Database::TableOptions options;
    options.textCollation = QLatin1String(turkish::collationName);
    options.enforceSizes = true;
    return options;
}

// The list is built anew on each call; reaching it through a TableDef is what keeps each table
// tied to its fields.
FieldList studentFields()
{
    return {
        // Student and civil registry
        floatField("OB_OKUL_NO"),
        textField("OB_ADI_SOYADI", 40),
        textField("OB_SINIFI", 5),
        textField("OB_DOGUM_YERI", 20),
        dateField("OB_DOGUM_YILI"),
        textField("OB_CINSIYETI", 7),
        textField("OB_KAN_GRUBU", 7),
        textField("OB_EV_ADRESI", 30),
        dateField("OB_KAYIT_TARIHI"),
        textField("OB_TCKIMLIK_NO", 15),
        textField("OB_ILI", 15),
        textField("OB_ILCESI", 15),
        textField("OB_MAHALLESI", 15),
        longField("OB_CILTNO"),
        longField("OB_AILE_SIRANO"),
        longField("OB_SIRANO"),
        textField("OB_VERILDIGI_NUF_IDR", 20),
        textField("OB_VERILIS_NEDENI", 12),
        textField("OB_KAYIT_NUM", 6),
        dateField("OB_VERILIS_TAR"),
        logicalField("OB_GECDI_KALDI"),
        // Guardian
        textField("VB_ADI_SOYADI", 40),
        textField("VB_DOGUM_YERI", 20),
        dateField("VB_DOGUM_YILI"),
        textField("VB_OGRENIMI", 15),
        textField("VB_YAKINLIGI", 15),
        textField("VB_MESLEGI", 25),
        textField("VB_EV_ADRESI", 30),
        textField("VB_EV_TELEFON", 15),
        textField("VB_IS_ADRESI", 30),
        textField("VB_IS_TELEFON", 15),
        // Mother
        textField("AN_ADI_SOYADI", 40),
        textField("AN_DOGUM_YERI", 20),
        dateField("AN_DOGUM_TARIHI"),
        textField("AN_OGRENIMI", 15),
        textField("AN_MESLEGI", 25),
        textField("AN_OZ_UVEY", 5),
        textField("AN_SAG_OLU", 5),
        textField("AN_BIRLIK_AYRI", 10),
        floatField("AN_AYLIK_GELIR"),
        textField("AN_EVADRESI", 30),
        textField("AN_EV_TELEFONU", 15),
        textField("AN_IS_ADRESI", 30),
        textField("AN_IS_TELEFONU", 15),
        // Father
        textField("BA_ADI_SOYADI", 40),
        textField("BA_DOGUM_YERI", 20),
        dateField("BA_DOGUM_TARIHI"),
        textField("BA_OGRENIMI", 15),
        textField("BA_MESLEGI", 25),
        textField("BA_OZ_UVEY", 5),
        textField("BA_SAG_OLU", 5),
        textField("BA_BIRLIK_AYRI", 10),
        floatField("BA_AYLIK_GELIR"),
        textField("BA_EV_ADRESI", 30),
        textField("BA_EV_TELEFONU", 15),
        textField("BA_IS_ADRESI", 30),
        textField("BA_IS_TELEFONU", 15),
        // Siblings
        longField("DI_KAC_KARDES"),
        longField("DI_KIZ"),
        longField("DI_ERKEK"),
        longField("DI_OKUYAN"),
        longField("DI_CALISAN"),
        textField("DI_OZURLU_VARMI", 5),
        textField("DI_ACIKLAMA", 30),
        // Health
        longField("OS_BOY"),
        longField("OS_AGIRLIK"),
        textField("OS_ENGELI_VARMI", 5),
        textField("OS_ENGEL_ACIKLAMA", 30),
        textField("OS_SAG_GOZ", 8),
        textField("OS_SAG_GOZ_A", 40),
        textField("OS_SOL_GOZ", 8),
        textField("OS_SOL_GOZ_A", 40),
        textField("OS_SAG_KULAK", 8),
        textField("OS_SAG_KULAK_A", 40),
        textField("OS_SOL_KULAK", 8),
        textField("OS_SOL_KULAK_A", 40),
        logicalField("OS_MENENJIT"),
        logicalField("OS_KABAKULAK"),
        logicalField("OS_KIZAMIK"),
        logicalField("OS_SARILIK"),
        logicalField("OS_DIFTERI"),
        logicalField("OS_BOGMACA"),
        textField("OS_DIGER_HASTALIK", 20),
        textField("OS_GECIRDIGI_KAZA", 30),
        // School situation
        textField("OG1_ARA_VERDIMI", 5),
        textField("OG1_KALDIMI", 5),
        shortField("OG1_KACINCI_SINIFTAKAL"),
        textField("OG1_BASARILI_DERSLERI", 50),
        textField("OG1_BASARISIZ_DERSLER", 50),
        textField("OG1_SEVDIGI_DERSLER", 50),
        textField("OG1_SEVMEDIGI_DERSLER", 50),
        textField("OG1_KAT_EGITSEL_KOL", 15),
        textField("OG1_ILERIDE_IST_MES", 20),
        textField("OG1_BOS_ZAMAN", 30),
        textField("OG1_SINIF_OGRETMENI", 40),
        textField("OG1_ACIKLAMA", 250),
        // Home situation
        textField("OG2_KIMLE_OTURUYOR", 20),
        textField("OG2_CALISIYORMU", 5),
        textField("OG2_KIRALIKMI", 5),
        textField("OG2_NASIL_ISITILIR", 15),
        textField("OG2_CALISMA_ODASI", 5),
        textField("OG2_SUREKLI_KALAN", 5),
        textField("OG2_SUREKLI_KALAN_A", 30),
        textField("OG2_ALIK_GELIR", 50),
        textField("OG2_KALITSAL_HAS", 5),
        textField("OG2_ENGELLI", 5),
        textField("OG2_BU_OKULDA_OK", 5),
        // Teacher's observations
        textField("GB_BEDEN_ARIZA", 5),
        textField("GB_BEDEN_ACIKLAMA", 30),
        textField("GB_EKONOMIK_DURUM", 8),
        logicalField("GB_NESELI"),
        logicalField("GB_TELASLI"),
        logicalField("GB_DURGUN"),
        logicalField("GB_ATILGAN"),
        logicalField("GB_SINIRLI"),
        logicalField("GB_SAMIMI"),
        logicalField("GB_DIKKATLI"),
        logicalField("GB_KORUYUCU"),
        logicalField("YARATICI"),
        logicalField("GB_LIDER"),
        logicalField("REKABETCI"),
        logicalField("GB_BAGIMLI"),
        textField("GB_DERLERLE_ILGISI", 8),
        textField("GB_AILENEN_ILGISI", 8),
        textField("GB_ARKADASLARI_ILGISI", 8),
        // Year-end mark and reserved fields
        logicalField("ONAY"),
        textField("YENI_1", 30),
        textField("YENI_2", 30),
        textField("YENI_3", 30),
        floatField("YENI_4"),
    };
}

FieldList schoolFields()
{
    return {textField("OKUL_KODU", 20), textField("ILCE_KODU", 20), textField("OKUL_ADI", 40),
            memoField("ADRES", 240),    textField("TELEFON", 15),   textField("MUDUR", 40),
            textField("MUDUR_YUDR", 40)};
}

FieldList classFields()
{
    return {textField("SINIF_ADI", 5)};
}

FieldList teacherFields()
{
    return {textField("OGRETMEN_ADI", 40), textField("ESKI_ADI_SOYADI", 40), textField("SINIFI", 5),
            logicalField("KAYIT_DURUMU"),  textField("YENI_2", 30),          floatField("YENI_3")};
}

FieldList yearEndFields()
{
    // SN is the only auto-increment field among these tables.
    return {autoIncField("SN"), textField("A1", 5),        textField("A2", 3),
            textField("A3", 5), textField("SQL_KOD", 100), textField("OGRETMEN", 40)};
}

namespace {

void mark(Database &db)
{
    db.execScript(QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2;")
                      .arg(applicationId)
                      .arg(schemaVersion));
}

int pragmaValue(Database &db, const char *pragma)
{
    Statement s(db, QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma)));
    s.step();
    return int(s.int64(0));
}

} // namespace

void create(Database &db)
{
    Statement count(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    count.step();
    // Blankness is decided before any table is made: once tables exist the count is no longer
    // zero. Only a file that had no objects and no mark is marked.
    const bool blank = count.int64(0) == 0 && pragmaValue(db, "application_id") == 0;
    for (const TableDef &t : tables) {
        // An existing table is left exactly as it is, even when its fields differ from the current
        // list.
        if (db.tableExists(t.name))
            continue;
        db.createTable(t.name, t.fields(), QLatin1String(t.primaryKey), tableOptions());
        // The indexes are made only together with a new students table. An existing students table
        // gets none here.
        if (t.name == students)
            db.execScript(QLatin1String(studentIndexes));
    }
    if (blank)
        mark(db);
}

QStringList upgrade(Database &db)
{
    // Every existing table is rebuilt to the current field list, and any missing table is created.
    // restore calls this inside a write transaction on its private copy.
    for (const TableDef &t : tables) {
        if (db.tableExists(t.name))
            db.rebuildTable(t.name, t.fields(), QLatin1String(t.primaryKey), tableOptions());
        else
            db.createTable(t.name, t.fields(), QLatin1String(t.primaryKey), tableOptions());
    }
    // The index script runs after all rebuilds; IF NOT EXISTS makes it do nothing where the
    // indexes are already present.
    db.execScript(QLatin1String(studentIndexes));

    QStringList notes;
    for (const TableDef &t : tables) {
        // Rows of the keyed table are named by their key, and rows of the other tables by rowid.
        const bool keyed = *t.primaryKey != '\0';
        for (const FieldDef &f : t.fields()) {
            // Only text fields with a positive size can hold a value that is too long.
            if (f.type != FieldType::Text || f.size <= 0)
                continue;
            // For example, a 40-character name field in the keyed table gives this query. SELECT
            // "OB_OKUL_NO", "OB_ADI_SOYADI" FROM "<table>" WHERE length("OB_ADI_SOYADI") > 40
            // ORDER BY 1. The first arg call fills %1 to %3 and the second fills %4.
            Statement s(db,
                        QStringLiteral("SELECT %1, \"%2\" FROM \"%3\" WHERE "
                                       "length(\"%2\") > %4 ORDER BY 1")
                            .arg(keyed ? QStringLiteral("\"%1\"").arg(QLatin1String(t.primaryKey))
                                       : QStringLiteral("rowid"),
                                 f.name, t.name)
                            .arg(f.size));
            while (s.step()) {
                // The key is read with int64, so the number is shown without a fractional part.
                const QString record = keyed ? QStringLiteral("Okul No %1").arg(s.int64(0))
                                             : QStringLiteral("%1. kayıt").arg(s.int64(0));
                notes << QStringLiteral("%1 tablosu, %2, %3 alanı (en çok %4 karakter): \"%5\"")
                             .arg(t.name, record, f.name)
                             .arg(f.size)
                             .arg(s.text(1));
            }
        }
    }
    // The mark is written last, so an exception thrown earlier leaves the file's application mark
    // and version as they were.
    mark(db);
    return notes;
}

} // namespace schema
