// The Turkish collation, LIKE and tr_fold() as a loadable SQLite extension, so
// other programs can read and change Velmora's data file:
//   sqlite3 Velmora.sqlite   then   .load /usr/lib/velmora/velmora_turkce
// It holds the same code as the program (turkce.cpp, turkce_sql.cpp) and needs
// nothing but the C++ library: no Qt comes into the loading program.

#include "turkce/turkce_sql.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#if defined(_WIN32)
#define VELMORA_TURKCE_EXPORT extern "C" __declspec(dllexport)
#else
#define VELMORA_TURKCE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The entry point SQLite looks for in a file named velmora_turkce (or
// libvelmora_turkce) when none is given.
VELMORA_TURKCE_EXPORT int sqlite3_velmoraturkce_init(sqlite3 *db, char **error,
                                                     const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    const int rc = turkce::registerFunctions(db);
    if (rc != SQLITE_OK && error)
        *error = sqlite3_mprintf("velmora_turkce: %s", sqlite3_errstr(rc));
    return rc;
}

// The name SQLite tries first, for a copy of the file under another name.
VELMORA_TURKCE_EXPORT int sqlite3_extension_init(sqlite3 *db, char **error,
                                                 const sqlite3_api_routines *api)
{
    return sqlite3_velmoraturkce_init(db, error, api);
}
