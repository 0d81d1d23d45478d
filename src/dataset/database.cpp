#include "dataset/database.h"

#include "dataset/engineerror.h"
#include "dataset/statement.h"
#include "dataset/turkish.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace {

constexpr size_t statementCacheSize = 96;

QString sqlType(const FieldDef &f)
{
    switch (f.type) {
    case FieldType::Float:
        return QStringLiteral("REAL");
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::Logical:
    case FieldType::AutoInc:
        return QStringLiteral("INTEGER");
    default:
        return QStringLiteral("TEXT");
    }
}

// Turkish wording of SQLite's own English messages for the errors a user meets.
QString translateMessage(const QString &message)
{
    static const struct {
        const char *pattern;
        const char *text;
    } rules[] = {
        {"^no such table: (.+)$", "'%1' adlı bir tablo yok. Tablo adını denetleyin "
                                  "(Veriler, Okul_Blg, Siniflar, ogretmenler, yilsonu)."},
        {"^no such column: (.+)$", "'%1' adlı bir alan yok. Alan adını denetleyin."},
        {"^near \"(.+)\": syntax error$",
         "SQL sözdizimi hatası: \"%1\" yakınında bir yanlışlık var."},
        {"^incomplete input$", "SQL ifadesi eksik; ifadenin sonunu denetleyin."},
        {"^unrecognized token: (.+)$", "SQL ifadesinde tanınmayan simge: %1. Kapanmamış bir tırnak "
                                       "olabilir."},
        {"^no such function: (.+)$", "'%1' adlı bir SQL işlevi yok."},
        {"^ambiguous column name: (.+)$", "'%1' alan adı birden çok tabloda var; tablo adıyla "
                                          "birlikte yazın."},
        {"^table (.+) already exists$", "'%1' adlı tablo zaten var."},
        {"^(.+) has no column named (.+)$", "'%1' tablosunda '%2' adlı bir alan yok."},
        {"^UNIQUE constraint failed: (.+)$", "Anahtar ihlali: %1 değeri başka bir kayıtta zaten "
                                             "var. Aynı değerle ikinci bir kayıt yazılamaz."},
        {"^NOT NULL constraint failed: (.+)$", "%1 alanı boş bırakılamaz."},
        {"^datatype mismatch$", "Veri türü uyuşmazlığı: alanın türüne uymayan bir değer "
                                "yazılmak istendi."},
    };
    for (const auto &rule : rules) {
        const QRegularExpression re(QString::fromLatin1(rule.pattern));
        const QRegularExpressionMatch m = re.match(message);
        if (m.hasMatch()) {
            QString text = QString::fromUtf8(rule.text);
            for (int i = 1; i <= m.lastCapturedIndex(); ++i)
                text = text.arg(m.captured(i));
            return text;
        }
    }
    return QString();
}

QString quotedName(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString sqlLiteral(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString columnDefinition(const FieldDef &f, const QString &primaryKey,
                         const Database::TableOptions &options)
{
    QString column = quotedName(f.name) + QLatin1Char(' ') + sqlType(f);
    if (f.isTextual() && !options.textCollation.isEmpty())
        column += QStringLiteral(" COLLATE ") + options.textCollation;
    if (f.type == FieldType::AutoInc)
        column += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    else if (f.name.compare(primaryKey, Qt::CaseInsensitive) == 0)
        column += QStringLiteral(" NOT NULL PRIMARY KEY");
    return column;
}

QString sizeMessage(const QString &table, const FieldDef &f)
{
    return QStringLiteral("Metin çok uzun: %1 tablosunun %2 alanı en çok %3 karakter alabilir. "
                          "Hiçbir kayıt değiştirilmedi; metni kısaltıp yeniden deneyin.")
        .arg(table, f.name)
        .arg(f.size);
}

// Two triggers per table: one for new rows, one for changed values. A stored
// text that was already too long before the checks existed stays savable as
// long as it is not changed; a change must fit. The WHEN clause is one cheap
// test per row; the body, which names the field, runs only when it fails.
QString sizeTriggers(const QString &table, const FieldList &fields)
{
    QStringList insertTests, updateTests, insertBody, updateBody;
    for (const FieldDef &f : fields) {
        if (f.type != FieldType::Text || f.size <= 0)
            continue;
        const QString col = QStringLiteral("NEW.") + quotedName(f.name);
        const QString tooLong = QStringLiteral("length(%1) > %2").arg(col).arg(f.size);
        const QString changed =
            QStringLiteral("(%1 IS NOT OLD.%2 AND %3)").arg(col, quotedName(f.name), tooLong);
        const QString raise = QStringLiteral("SELECT RAISE(ABORT, %1) WHERE %2;")
                                  .arg(sqlLiteral(sizeMessage(table, f)));
        insertTests << tooLong;
        updateTests << changed;
        insertBody << raise.arg(tooLong);
        updateBody << raise.arg(changed);
    }
    if (insertTests.isEmpty())
        return QString();
    return QStringLiteral(
               "CREATE TRIGGER IF NOT EXISTS %1 BEFORE INSERT ON %2 WHEN %3 BEGIN %4 END;"
               "CREATE TRIGGER IF NOT EXISTS %5 BEFORE UPDATE ON %2 WHEN %6 BEGIN %7 "
               "END;")
        .arg(quotedName(table + QStringLiteral("_metin_boyu_ekle")), quotedName(table),
             insertTests.join(QStringLiteral(" OR ")), insertBody.join(QLatin1Char(' ')),
             quotedName(table + QStringLiteral("_metin_boyu_degistir")),
             updateTests.join(QStringLiteral(" OR ")), updateBody.join(QLatin1Char(' ')));
}

} // namespace

QString sqliteErrorText(int code, const QString &message, const QString &path)
{
    // The file's own checks (the text sizes) raise messages already written
    // for the user.
    if (code == SQLITE_CONSTRAINT_TRIGGER && !message.isEmpty())
        return message;
    const QString where = path.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(path);
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Veri dosyası başka bir işlem tarafından kullanılıyor%1. Biraz "
                              "bekleyip yeniden deneyin.")
            .arg(where);
    case SQLITE_READONLY:
        return QStringLiteral("Veri dosyasına yazılamıyor%1: dosya ya da klasör salt okunur. "
                              "Veri klasörünün yazma iznini denetleyin.")
            .arg(where);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("Veri dosyası bozuk ya da bir veri tabanı dosyası değil%1. "
                              "Dosyanın yedeğini geri yükleyin.")
            .arg(where);
    case SQLITE_FULL:
        return QStringLiteral("Diskte yer kalmadı; değişiklik yazılamadı%1. Diskte yer açıp "
                              "yeniden deneyin.")
            .arg(where);
    case SQLITE_CANTOPEN:
        return QStringLiteral("Veri dosyası açılamadı%1. Klasörün var olduğunu ve erişim "
                              "izinlerini denetleyin.")
            .arg(where);
    case SQLITE_IOERR:
        return QStringLiteral("Diske okuma/yazma hatası%1. Diski ve dosya izinlerini denetleyin.")
            .arg(where);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Bu işlem için izin yok%1.").arg(where);
    default:
        break;
    }
    const QString translated = translateMessage(message);
    if (!translated.isEmpty())
        return translated;
    return QStringLiteral("Veri tabanı hatası: %1").arg(message);
}

Database::Database(const QString &filePath, QObject *parent) : QObject(parent), m_path(filePath)
{
    static QAtomicInt counter;
    m_connectionName = QStringLiteral("velmora-%1").arg(counter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(filePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open()) {
            const QString reason = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw EngineError(
                QStringLiteral("Veri dosyası açılamadı (%1). Klasörün var olduğunu ve "
                               "yazılabilir olduğunu denetleyin.\n%2")
                    .arg(filePath, reason));
        }
        const QVariant h = db.driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            m_handle = *static_cast<sqlite3 *const *>(h.constData());
    }
    if (!m_handle) {
        QSqlDatabase::removeDatabase(m_connectionName);
        throw EngineError(QStringLiteral("SQLite sürücüsüne erişilemedi."));
    }
    turkish::registerWith(m_handle);
    try {
        // The first statement reads the file header: a damaged or foreign file
        // fails here, before anything is written.
        execScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                                  "PRAGMA foreign_keys=OFF;"));
        Statement check(m_handle, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        check.step();
    } catch (const EngineError &e) {
        const QString reason = e.message();
        m_lru.clear();
        m_cache.clear();
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
        throw EngineError(reason);
    }
}

Database::~Database()
{
    m_cache.clear();
    m_lru.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

Statement &Database::cached(const QString &sql)
{
    auto it = m_cache.find(sql);
    if (it != m_cache.end()) {
        m_lru.splice(m_lru.begin(), m_lru, it.value());
        return *m_lru.front();
    }
    auto stmt = std::make_unique<Statement>(m_handle, sql);
    m_lru.push_front(std::move(stmt));
    m_cache.insert(sql, m_lru.begin());
    if (m_lru.size() > statementCacheSize) {
        m_cache.remove(m_lru.back()->sql());
        m_lru.pop_back();
    }
    return *m_lru.front();
}

void Database::execScript(const QString &sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        throw EngineError(sqliteErrorText(sqlite3_extended_errcode(m_handle), message, m_path));
    }
    // Starting or committing a transaction changes no rows (those inside were
    // counted as they were made); anything else may have, a rollback included.
    static const QRegularExpression transactionEdge(
        QStringLiteral("^\\s*(BEGIN|COMMIT|END)\\b[\\w\\s]*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!transactionEdge.match(sql).hasMatch())
        ++m_schemaChanges;
}

bool Database::tableExists(const QString &table) const
{
    Statement s(m_handle, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND "
                                         "lower(name)=lower(?1)"));
    s.bind(1, table);
    return s.step();
}

QStringList Database::columnNames(const QString &table) const
{
    Statement s(m_handle, QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    s.bind(1, table);
    QStringList names;
    while (s.step())
        names << s.text(0);
    return names;
}

void Database::createTable(const QString &table, const FieldList &fields, const QString &primaryKey,
                           const TableOptions &options)
{
    QStringList columns;
    for (const FieldDef &f : fields)
        columns << columnDefinition(f, primaryKey, options);
    execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                   .arg(quotedName(table), columns.join(QStringLiteral(", "))));
    if (options.enforceSizes) {
        const QString triggers = sizeTriggers(table, fields);
        if (!triggers.isEmpty())
            execScript(triggers);
    }
}

void Database::rebuildTable(const QString &table, const FieldList &fields,
                            const QString &primaryKey, const TableOptions &options)
{
    // The columns the table has now, with their declared types: those that are
    // not fields of the program stay, after the fields.
    QStringList oldColumns, extraColumns;
    {
        Statement s(m_handle, QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
        s.bind(1, table);
        while (s.step()) {
            const QString name = s.text(0);
            oldColumns << name;
            if (indexOfField(fields, name) < 0)
                extraColumns << quotedName(name) + QLatin1Char(' ') + s.text(1);
        }
    }
    // Indexes and triggers go with the old table and views are checked when a
    // table is renamed: all are kept as text and made again at the end.
    QStringList objects;
    {
        Statement s(m_handle, QStringLiteral(
                                  "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                                  "AND ((type IN ('index', 'trigger') AND lower(tbl_name) = "
                                  "lower(?1)) OR type = 'view') ORDER BY rowid"));
        s.bind(1, table);
        QStringList views;
        while (s.step()) {
            if (s.text(0) == QLatin1String("view"))
                views << quotedName(s.text(1));
            objects << s.text(2);
        }
        for (const QString &view : views)
            execScript(QStringLiteral("DROP VIEW %1").arg(view));
    }
    qint64 sequence = -1;
    if (tableExists(QStringLiteral("sqlite_sequence"))) {
        Statement s(m_handle, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
        s.bind(1, table);
        if (s.step())
            sequence = s.int64(0);
    }

    const QString scratch = table + QStringLiteral("__yeni");
    QStringList columns, copied;
    bool hasRowidAlias = false;
    for (const FieldDef &f : fields) {
        columns << columnDefinition(f, primaryKey, options);
        hasRowidAlias = hasRowidAlias || f.type == FieldType::AutoInc;
        if (oldColumns.contains(f.name, Qt::CaseInsensitive))
            copied << quotedName(f.name);
    }
    columns << extraColumns;
    for (const QString &extra : oldColumns) {
        if (indexOfField(fields, extra) < 0)
            copied << quotedName(extra);
    }
    // Row ids are kept: they give the order records were added in.
    const QString rowid = hasRowidAlias ? QString() : QStringLiteral("rowid, ");
    execScript(QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TABLE %1 (%2);"
                              "INSERT INTO %1 (%3%4) SELECT %3%4 FROM %5;"
                              "DROP TABLE %5; ALTER TABLE %1 RENAME TO %5;")
                   .arg(quotedName(scratch), columns.join(QStringLiteral(", ")), rowid,
                        copied.join(QStringLiteral(", ")), quotedName(table)));
    if (sequence >= 0) {
        Statement del(m_handle, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?1"));
        del.bind(1, table);
        del.execute();
        Statement put(m_handle,
                      QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"));
        put.bind(1, table);
        put.bind(2, sequence);
        put.execute();
    }
    for (const QString &sql : objects)
        execScript(sql);
    if (options.enforceSizes) {
        const QString triggers = sizeTriggers(table, fields);
        if (!triggers.isEmpty())
            execScript(triggers);
    }
}

quint64 Database::generation() const
{
    return quint64(sqlite3_total_changes64(m_handle)) + m_schemaChanges;
}

void Database::notifyChanged()
{
    emit changed();
}

QString Database::lastErrorText() const
{
    return sqliteErrorText(sqlite3_extended_errcode(m_handle),
                           QString::fromUtf8(sqlite3_errmsg(m_handle)), m_path);
}

void Database::fail(int code, const QString &context) const
{
    QString text = sqliteErrorText(code, QString::fromUtf8(sqlite3_errmsg(m_handle)), m_path);
    if (!context.isEmpty())
        text = context + QLatin1Char('\n') + text;
    throw EngineError(text);
}
