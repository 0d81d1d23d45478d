#pragma once

#include <QString>

struct sqlite3;

// What a statement typed by the user may do to the file beyond its rows.
// Reading any PRAGMA and running those that only report (table_info,
// integrity_check, foreign_key_list, ...) is allowed; a PRAGMA that would
// change the file's marks (user_version, application_id), its checks, its
// locking or the connection's behaviour is refused while the statement is
// prepared, before anything runs. The rules are an allow-list: a PRAGMA not
// named here is refused.
namespace sqlguard {

// Checks every statement later prepared on the connection.
void install(sqlite3 *db);

// The Turkish reason of the last refusal made on this thread, given once;
// empty when the guard refused nothing since.
QString takeRefusal();

// True when the guard lets "PRAGMA name" (no value) or "PRAGMA name = value"
// / "PRAGMA name(value)" run.
bool pragmaAllowed(const QString &name, bool hasValue);

} // namespace sqlguard
