#include "dataset/sqlguard.h"

#include <QSet>
#include <sqlite3.h>

namespace sqlguard {

namespace {

// Read without a value, these only tell a setting or report on the file.
// Pragmas that act when named alone (wal_checkpoint, optimize,
// shrink_memory, incremental_vacuum) are not among them.
const QSet<QString> &readable()
{
    // A function-local static is built once, on first use, and its initialisation is thread-safe;
    // entries are lowercase because lookups lowercase the name first.
    static const QSet<QString> names = {
        QStringLiteral("analysis_limit"),
        QStringLiteral("application_id"),
        QStringLiteral("auto_vacuum"),
        QStringLiteral("automatic_index"),
        QStringLiteral("busy_timeout"),
        QStringLiteral("cache_size"),
        QStringLiteral("cache_spill"),
        QStringLiteral("cell_size_check"),
        QStringLiteral("checkpoint_fullfsync"),
        QStringLiteral("collation_list"),
        QStringLiteral("compile_options"),
        QStringLiteral("data_version"),
        QStringLiteral("database_list"),
        QStringLiteral("defer_foreign_keys"),
        QStringLiteral("encoding"),
        QStringLiteral("foreign_key_check"),
        QStringLiteral("foreign_keys"),
        QStringLiteral("freelist_count"),
        QStringLiteral("fullfsync"),
        QStringLiteral("function_list"),
        QStringLiteral("hard_heap_limit"),
        QStringLiteral("ignore_check_constraints"),
        QStringLiteral("integrity_check"),
        QStringLiteral("journal_mode"),
        QStringLiteral("journal_size_limit"),
        QStringLiteral("legacy_alter_table"),
        QStringLiteral("locking_mode"),
        QStringLiteral("max_page_count"),
        QStringLiteral("mmap_size"),
        QStringLiteral("module_list"),
        QStringLiteral("page_count"),
        QStringLiteral("page_size"),
        QStringLiteral("pragma_list"),
        QStringLiteral("query_only"),
        QStringLiteral("quick_check"),
        QStringLiteral("read_uncommitted"),
        QStringLiteral("recursive_triggers"),
        QStringLiteral("reverse_unordered_selects"),
        QStringLiteral("schema_version"),
        QStringLiteral("secure_delete"),
        QStringLiteral("soft_heap_limit"),
        QStringLiteral("synchronous"),
        QStringLiteral("table_list"),
        QStringLiteral("temp_store"),
        QStringLiteral("threads"),
        QStringLiteral("trusted_schema"),
        QStringLiteral("user_version"),
        QStringLiteral("wal_autocheckpoint"),
        QStringLiteral("writable_schema"),
    };
    return names;
}

// With a value, these still only report: the value names what to report on.
const QSet<QString> &reportingWithValue()
{
    // Names found in both sets, such as integrity_check or table_list, are allowed with or without
    // a value.
    static const QSet<QString> names = {
        QStringLiteral("foreign_key_check"), QStringLiteral("foreign_key_list"),
        QStringLiteral("index_info"),        QStringLiteral("index_list"),
        QStringLiteral("index_xinfo"),       QStringLiteral("integrity_check"),
        QStringLiteral("quick_check"),       QStringLiteral("table_info"),
        QStringLiteral("table_list"),        QStringLiteral("table_xinfo"),
    };
    return names;
}

// Thread-local because the authorizer runs on the thread that prepares the statement, which reads
// the message right after the failure; a refusal on another thread cannot overwrite it.
thread_local QString lastRefusal;

QString refusalText(const QString &pragma, bool hasValue)
{
    // The value itself is not quoted in the message; %2 repeats the bare name as an example of the
    // read form that is allowed.
    const QString what = hasValue ? QStringLiteral("PRAGMA %1 = …").arg(pragma)
                                  : QStringLiteral("PRAGMA %1").arg(pragma);
    return QStringLiteral(
               "İşlem durduruldu. Serbest SQL'de \"%1\" çalıştırılamaz: veri dosyasının "
               "işaretlerini, denetimlerini, kilitlenmesini ya da bağlantının davranışını "
               "değiştirir ve programın dosyayı açmasını, kayıtları denetlemesini ya da başka "
               "kullanıcıların çalışmasını bozabilir.\r\nAyarların değerleri okunabilir (örneğin "
               "\"PRAGMA %2\"), bilgi veren PRAGMA'lar (table_info, integrity_check, "
               "foreign_key_list …) çalıştırılabilir. Hiçbir şey değişmedi.")
        .arg(what, pragma);
}

int authorize(void *, int action, const char *a, const char *b, const char *, const char *)
{
    if (action != SQLITE_PRAGMA)
        return SQLITE_OK;
    // A null name becomes empty, which no set holds, so it is refused.
    const QString name = QString::fromUtf8(a ? a : "").toLower();
    const bool hasValue = b != nullptr;
    if (pragmaAllowed(name, hasValue))
        return SQLITE_OK;
    lastRefusal = refusalText(name, hasValue);
    return SQLITE_DENY;
}

} // namespace

void install(sqlite3 *db)
{
    sqlite3_set_authorizer(db, authorize, nullptr);
}

QString takeRefusal()
{
    // Returns the message and leaves it empty, so a later SQLITE_AUTH without a fresh refusal
    // yields an empty string, and callers fall back to the engine's text.
    return std::exchange(lastRefusal, QString());
}

bool pragmaAllowed(const QString &name, bool hasValue)
{
    const QString lower = name.toLower();
    // The value decides which set applies; a name in neither set is refused in both forms.
    return hasValue ? reportingWithValue().contains(lower) : readable().contains(lower);
}

} // namespace sqlguard
