/*
 * Turns field definitions into SQLite tables, runs and caches prepared statements for one
 * connection, and puts SQLite's errors into Turkish sentences. Database owns the Connection. For a
 * file back end it also keeps the raw sqlite3 handle, which rebuildTable() and replaceContent()
 * need. cached() keeps a bounded, most-recently-used list of statements and raises the statement
 * epoch whenever one leaves, which is how a HeldStatement learns that its pointer must be looked
 * up again. generation() adds the connection's total changes to a counter raised by execScript(),
 * noteOutsideChange() and replaceContent(), so cursors can tell that their rows may be stale.
 */
#include "dataset/database.h"

#include "dataset/engineerror.h"
#include "dataset/sqliteconnection.h"
#include "dataset/statement.h"
#include "dataset/turkish.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace {

// Upper bound on the statements cached() keeps: the 97th distinct SQL text evicts the least
// recently used statement and raises the epoch.
constexpr size_t statementCacheSize = 96;

// Gives the column type for a field: Float becomes REAL, the integer-like and logical types become
// INTEGER, and every other type, dates included, becomes TEXT.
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
    // Each rule pairs an anchored regular expression over SQLite's message with a sentence whose
    // %1, %2 and %3 take the captured groups in order.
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
        // The size checks' names, "<table>.<field> en çok <n> karakter".
        {"^CHECK constraint failed: ([^.]+)\\.(\\S+) en \\S+ (\\d+) karakter$",
         "Metin çok uzun: %1 tablosunun %2 alanı en çok %3 karakter alabilir. Hiçbir kayıt "
         "değiştirilmedi; metni kısaltıp yeniden deneyin."},
        {"^datatype mismatch$", "Veri türü uyuşmazlığı: alanın türüne uymayan bir değer "
                                "yazılmak istendi."},
    };
    // The rules are tried in the order listed and the first match wins. Example: "no such column:
    // Ad" matches the second rule, group 1 is "Ad", and it fills %1.
    for (const auto &rule : rules) {
        const QRegularExpression re(QString::fromLatin1(rule.pattern));
        const QRegularExpressionMatch m = re.match(message);
        if (m.hasMatch()) {
            QString text = QString::fromUtf8(rule.text);
            // Each arg() fills the lowest-numbered %n still left, so the captures land in %1, %2,
            // %3 in order. For the size check these are the table, the field and the size.
            for (int i = 1; i <= m.lastCapturedIndex(); ++i)
                text = text.arg(m.captured(i));
            return text;
        }
    }
    // The empty string tells sqliteErrorText() that no rule matched, so it falls back to quoting
    // the raw message.
    return QString();
}

// Quotes an SQL identifier by doubling every double quote inside it and wrapping the result in
// double quotes: a"b becomes "a""b".
QString quotedName(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The size check of a text field is a named CHECK constraint: SQLite
// evaluates it only when a statement writes that field, so a value stored
// before the check existed keeps its record savable until it is changed. The
// name carries table, field and size into SQLite's message, which
// sqliteErrorText() puts into words.
QString sizeCheck(const QString &table, const FieldDef &f)
{
    // The constraint's name is itself a quoted identifier, so it may hold blanks and a dot. For
    // table Veriler, field Ad and size 20 the clause reads CONSTRAINT "Veriler.Ad en çok 20
    // karakter" CHECK (length("Ad") <= 20). The CHECK rule in translateMessage() parses that name
    // back out of SQLite's message.
    return QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
        .arg(quotedName(QStringLiteral("%1.%2 en çok %3 karakter").arg(table, f.name).arg(f.size)),
             quotedName(f.name))
        .arg(f.size);
}

// Builds one column clause in this order: the quoted name and type, then a collation for textual
// fields when one is given, then the size check, only for Text fields with a positive size and
// only when sizes are enforced. Last comes the key: an AutoInc field becomes the AUTOINCREMENT
// primary key, otherwise the field named by primaryKey, compared without letter case, becomes a
// NOT NULL primary key.
QString columnDefinition(const QString &table, const FieldDef &f, const QString &primaryKey,
                         const Database::TableOptions &options)
{
    QString column = quotedName(f.name) + QLatin1Char(' ') + sqlType(f);
    if (f.isTextual() && !options.textCollation.isEmpty())
        column += QStringLiteral(" COLLATE ") + options.textCollation;
    if (options.enforceSizes && f.type == FieldType::Text && f.size > 0)
        column += sizeCheck(table, f);
    if (f.type == FieldType::AutoInc)
        column += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    else if (f.name.compare(primaryKey, Qt::CaseInsensitive) == 0)
        column += QStringLiteral(" NOT NULL PRIMARY KEY");
    return column;
}

} // namespace

// A function-local static exists before its first use. It stays empty until setDamagedFileAdvice()
// fills it, and it is returned by reference so the caller can also change it in place.
QString &damagedFileAdvice()
{
    static QString advice;
    return advice;
}

void setDamagedFileAdvice(const QString &advice)
{
    damagedFileAdvice() = advice;
}

// Chooses a sentence by the primary result code. Taking the low byte folds extended codes into
// their primary code, so SQLITE_IOERR_READ lands in SQLITE_IOERR. Only codes not listed fall
// through to the message-based translation, and after that to the raw message.
QString sqliteErrorText(int code, const QString &message, const QString &path)
{
    // When a path is given it appears in each sentence as " (path)". Without one the sentences
    // read without it.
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
    case SQLITE_NOTADB: {
        QString text =
            QStringLiteral("Veri dosyası bozuk ya da bir veri tabanı dosyası değil%1.").arg(where);
        // Only a damaged or foreign file gets the advice set through setDamagedFileAdvice(), and
        // only when that advice is not empty.
        if (!damagedFileAdvice().isEmpty())
            text += QLatin1Char(' ') + damagedFileAdvice();
        return text;
    }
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

// Delegates to the other constructor with a new SqliteConnection on the path. The path also serves
// as the location shown to the user.
Database::Database(const QString &filePath, QObject *parent)
    : Database(std::make_unique<SqliteConnection>(filePath), filePath, parent)
{
}

// The raw handle is taken only for the SQLite back end; on any other back end m_sqlite stays null,
// and rebuildTable() and replaceContent() throw on that. The static_cast relies on a connection
// that reports the SQLite back end being a SqliteConnection.
Database::Database(std::unique_ptr<Connection> connection, const QString &location, QObject *parent)
    : QObject(parent), m_path(location), m_connection(std::move(connection))
{
    if (m_connection->backend() == Connection::Backend::Sqlite)
        m_sqlite = static_cast<SqliteConnection &>(*m_connection).handle();
}

Database::~Database()
{
    // Statements go before their connection.
    m_cache.clear();
    // m_lru owns the statements, so clearing it destroys each one while m_connection is still
    // open.
    m_lru.clear();
}

// The new Database gets its own connection from reopen(), the same location and no parent. Its
// cache and counters start from zero.
std::unique_ptr<Database> Database::openAnother() const
{
    return std::make_unique<Database>(m_connection->reopen(), m_path);
}

// On a hit, splice moves the list node to the front without invalidating iterators, so the
// iterator stored in m_cache stays right and the hash needs no update.
Statement &Database::cached(const QString &sql)
{
    auto it = m_cache.find(sql);
    if (it != m_cache.end()) {
        m_lru.splice(m_lru.begin(), m_lru, it.value());
        return *m_lru.front();
    }
    // On a miss a new statement is prepared, placed at the front of the list, and its iterator is
    // recorded under the SQL text.
    auto stmt = std::make_unique<Statement>(*this, sql);
    m_lru.push_front(std::move(stmt));
    m_cache.insert(sql, m_lru.begin());
    // Over the limit, the back of the list, which is the least recently used statement, is removed
    // from both containers. The epoch grows because the statement dropped may be any
    // HeldStatement's. A reference returned by cached() stays valid until the next eviction or
    // clear.
    if (m_lru.size() > statementCacheSize) {
        m_cache.remove(m_lru.back()->sql());
        m_lru.pop_back();
        ++m_statementEpoch;
    }
    return *m_lru.front();
}

// Reuses the pointer while the database's epoch is unchanged. On first use, or after any eviction,
// it asks cached() again, which prepares anew only when this statement was the one dropped.
Statement &HeldStatement::in(Database &db)
{
    if (!m_statement || m_epoch != db.statementEpoch()) {
        m_statement = &db.cached(m_sql);
        m_epoch = db.statementEpoch();
    }
    return *m_statement;
}

void Database::execScript(const QString &sql, bool userText)
{
    m_connection->execScript(sql, userText);
    // Starting or committing a transaction changes no rows (those inside were
    // counted as they were made); anything else may have, a rollback included.
    static const QRegularExpression transactionEdge(
        QStringLiteral("^\\s*(BEGIN|COMMIT|END)\\b[\\w\\s]*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // Example: "COMMIT;" or "BEGIN IMMEDIATE" matches and leaves generation() where it is, while
    // "ROLLBACK" or a CREATE TABLE does not match and raises the counter. The script runs before
    // this check, so a script that throws raises nothing.
    if (!transactionEdge.match(sql).hasMatch())
        ++m_schemaChanges;
}

bool Database::tableExists(const QString &table) const
{
    return m_connection->tableExists(table);
}

QStringList Database::columnNames(const QString &table) const
{
    return m_connection->columnNames(table);
}

// Each field becomes one column clause, in list order. IF NOT EXISTS leaves an existing table as
// it is, even when its columns differ. The script goes through execScript(), so generation()
// grows.
void Database::createTable(const QString &table, const FieldList &fields, const QString &primaryKey,
                           const TableOptions &options)
{
    QStringList columns;
    for (const FieldDef &f : fields)
        columns << columnDefinition(table, f, primaryKey, options);
    execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                   .arg(quotedName(table), columns.join(QStringLiteral(", "))));
}

void Database::rebuildTable(const QString &table, const FieldList &fields,
                            const QString &primaryKey, const TableOptions &options)
{
    if (!m_sqlite)
        throw EngineError(QStringLiteral("Tablolar yalnızca bir veri dosyasında yeniden kurulur."));
    // The columns the table has now, with their declared types: those that are
    // not fields of the program stay, after the fields.
    QStringList oldColumns, extraColumns;
    {
        // Columns that match no field (indexOfField() returns a negative index) keep their
        // declared type. For example, a column Not TEXT added by hand becomes the extra column
        // "Not" TEXT.
        Statement s(*this, QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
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
        Statement s(
            *this, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                                  "AND ((type IN ('index', 'trigger') AND lower(tbl_name) = "
                                  "lower(?1)) OR type = 'view') ORDER BY rowid"));
        s.bind(1, table);
        QStringList views;
        while (s.step()) {
            if (s.text(0) == QLatin1String("view"))
                views << quotedName(s.text(1));
            objects << s.text(2);
        }
        // Dropping the views now means the DROP TABLE and the rename below meet no view that names
        // the table. Their saved SQL recreates them at the end, together with the indexes and
        // triggers, in sqlite_master rowid order.
        for (const QString &view : views)
            execScript(QStringLiteral("DROP VIEW %1").arg(view));
    }
    // -1 means the table has no autoincrement counter. In SQLite, sqlite_sequence exists only once
    // some AUTOINCREMENT table has been made, so its existence is checked first.
    qint64 sequence = -1;
    if (tableExists(QStringLiteral("sqlite_sequence"))) {
        Statement s(*this, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
        s.bind(1, table);
        if (s.step())
            sequence = s.int64(0);
    }

    // The scratch table is the table's name with __yeni added. Any table already bearing that name
    // is dropped before it is created.
    const QString scratch = table + QStringLiteral("__yeni");
    QStringList columns, copied;
    // An AutoInc column is INTEGER PRIMARY KEY, an alias of the rowid, so copying that field
    // already carries the row id. Only when there is no such field is rowid copied explicitly.
    bool hasRowidAlias = false;
    for (const FieldDef &f : fields) {
        columns << columnDefinition(table, f, primaryKey, options);
        hasRowidAlias = hasRowidAlias || f.type == FieldType::AutoInc;
        // Only fields the old table already has are copied; a new field gets its default or NULL
        // in every row. Extra columns follow the fields in both the scratch definition and the
        // copy list, so the INSERT list and the SELECT list match position by position.
        if (oldColumns.contains(f.name, Qt::CaseInsensitive))
            copied << quotedName(f.name);
    }
    columns << extraColumns;
    for (const QString &extra : oldColumns) {
        if (indexOfField(fields, extra) < 0)
            copied << quotedName(extra);
    }
    // Row ids are kept: they give the order records were added in. Values
    // stored before the table checked them (a text longer than its field)
    // are kept too: the checks apply to later changes, not to the copy.
    const QString rowid = hasRowidAlias ? QString() : QStringLiteral("rowid, ");
    execScript(QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TABLE %1 (%2);")
                   .arg(quotedName(scratch), columns.join(QStringLiteral(", "))));
    {
        // Check constraints are ignored only during the copy. The constructor turns ignoring on
        // through execScript(), which raises generation(). The destructor turns it off again with
        // a plain sqlite3_exec that reports no error, so the destructor also runs when the INSERT
        // throws.
        struct ChecksOff {
            Database &db;
            explicit ChecksOff(Database &d) : db(d)
            {
                db.execScript(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
            }
            ~ChecksOff()
            {
                sqlite3_exec(db.sqliteHandle(), "PRAGMA ignore_check_constraints = OFF", nullptr,
                             nullptr, nullptr);
            }
        } checksOff(*this);
        // Example: with fields Ad and Soyad over an old table X holding Ad and a hand-made column
        // Not, the statement is INSERT INTO "X__yeni" (rowid, "Ad", "Not") SELECT rowid, "Ad",
        // "Not" FROM "X".
        execScript(QStringLiteral("INSERT INTO %1 (%2%3) SELECT %2%3 FROM %4;")
                       .arg(quotedName(scratch), rowid, copied.join(QStringLiteral(", ")),
                            quotedName(table)));
    }
    // The old table is dropped only after the copy has succeeded. The caller's transaction is what
    // makes the whole sequence all-or-nothing.
    execScript(QStringLiteral("DROP TABLE %2; ALTER TABLE %1 RENAME TO %2;")
                   .arg(quotedName(scratch), quotedName(table)));
    // After the rename, the scratch table's own counter row carries the table's name, so it is
    // deleted before the saved value goes back. New AutoInc values then continue above the old
    // highest value, not above the highest copied row.
    if (sequence >= 0) {
        Statement del(*this, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?1"));
        del.bind(1, table);
        del.execute();
        Statement put(*this,
                      QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"));
        put.bind(1, table);
        put.bind(2, sequence);
        put.execute();
    }
    for (const QString &sql : objects)
        execScript(sql);
}

// Example: total changes of 10 plus two schema scripts give 12, and one UPDATE of three rows then
// makes it 15. A cursor holding 12 is then stale.
quint64 Database::generation() const
{
    return m_connection->totalChanges() + m_schemaChanges;
}

// Only emits the signal. No counter moves here: writes made through statements are counted by the
// connection.
void Database::notifyChanged()
{
    emit changed();
}

// Another connection's writes do not show in this connection's change count. Raising the counter
// makes every cursor stale before it hears changed().
void Database::noteOutsideChange()
{
    ++m_schemaChanges;
    emit changed();
}

void Database::replaceContent(sqlite3 *source)
{
    // No statement of this connection may hold a read open while the file is
    // written underneath it.
    if (!m_sqlite)
        throw EngineError(QStringLiteral("Bu veri tabanının içeriği bir dosyadan kopyalanamaz."));
    // Clearing both containers releases every cached statement. Raising the epoch makes each
    // HeldStatement fetch a fresh statement rather than keep its old pointer.
    m_cache.clear();
    m_lru.clear();
    ++m_statementEpoch;
    // Copies the source's main database over this connection's main database. A null result means
    // the copy could not start, and fail() throws with this connection's error.
    sqlite3_backup *copy = sqlite3_backup_init(m_sqlite, "main", source, "main");
    if (!copy)
        fail(sqlite3_extended_errcode(m_sqlite));
    // A step count of -1 copies every page in one step. The finish call releases the backup object
    // whatever the result, and the counter grows even on failure, so cursors reread their rows.
    const int rc = sqlite3_backup_step(copy, -1);
    sqlite3_backup_finish(copy);
    ++m_schemaChanges;
    // The error text is built from rc through sqlite3_errstr, since the failed step's code is the
    // one at hand.
    if (rc != SQLITE_DONE)
        throw EngineError(sqliteErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc)), m_path), rc);
    emit changed();
}

QString Database::lastErrorText() const
{
    return m_connection->lastErrorText();
}

// Puts the optional context on its own line before the connection's last error text, then throws
// an EngineError carrying the code. This function never returns.
void Database::fail(int code, const QString &context) const
{
    QString text = m_connection->lastErrorText();
    if (!context.isEmpty())
        text = context + QLatin1Char('\n') + text;
    throw EngineError(text, code);
}
