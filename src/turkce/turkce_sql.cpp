#include "turkce/turkce_sql.h"

#include "turkce/turkce.h"

#ifdef VELMORA_TURKCE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <memory>
#include <new>

namespace turkce {

namespace {

// Pure functions of their arguments: allowed in indexes, views and triggers
// also where the schema is not trusted.
constexpr int functionFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;

int collate(void *, int na, const void *a, int nb, const void *b)
{
    return compareUtf8(static_cast<const unsigned char *>(a), na,
                       static_cast<const unsigned char *>(b), nb);
}

// The room tr_fold() folds into, kept with the function: a connection runs
// one call at a time, and SQLite copies the result.
struct FoldBuffer {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t capacity = 0;
};

void sqlFold(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char *text = sqlite3_value_text(argv[0]);
    const int size = sqlite3_value_bytes(argv[0]);
    auto *buffer = static_cast<FoldBuffer *>(sqlite3_user_data(ctx));
    const std::size_t needed = foldedUtf8Capacity(std::size_t(size));
    if (buffer->capacity < needed) {
        buffer->bytes.reset(new (std::nothrow) unsigned char[needed]);
        buffer->capacity = buffer->bytes ? needed : 0;
        if (!buffer->bytes) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    const std::size_t n = foldUtf8(text, std::size_t(size), buffer->bytes.get());
    sqlite3_result_text64(ctx, reinterpret_cast<const char *>(buffer->bytes.get()),
                          sqlite3_uint64(n), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void dropFoldBuffer(void *buffer)
{
    delete static_cast<FoldBuffer *>(buffer);
}

// like(pattern, text[, escape]), as SQLite calls it for "text LIKE pattern".
// Each of the two registrations keeps the pattern it read last: a connection
// runs one call at a time, and a statement's pattern is mostly the same on
// every row.
void sqlLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const unsigned char *pattern = sqlite3_value_text(argv[0]);
    const int patternSize = sqlite3_value_bytes(argv[0]);
    if (patternSize >
        sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    char32_t escape = 0;
    if (argc == 3) {
        const unsigned char *e = sqlite3_value_text(argv[2]);
        if (!LikePattern::escapeCharacter(e, std::size_t(sqlite3_value_bytes(argv[2])), escape)) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    auto *like = static_cast<LikePattern *>(sqlite3_user_data(ctx));
    try {
        like->set(pattern, std::size_t(patternSize), argc == 3, escape);
        const unsigned char *text = sqlite3_value_text(argv[1]);
        const int textSize = sqlite3_value_bytes(argv[1]);
        sqlite3_result_int(ctx, like->matches(text, std::size_t(textSize)) ? 1 : 0);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(ctx);
    }
}

void dropLike(void *like)
{
    delete static_cast<LikePattern *>(like);
}

} // namespace

int registerFunctions(sqlite3 *db)
{
    // SQLite drops the user data with the function, also when it refuses it.
    auto *buffer = new (std::nothrow) FoldBuffer;
    if (!buffer)
        return SQLITE_NOMEM;
    int rc = sqlite3_create_function_v2(db, "tr_fold", 1, functionFlags, buffer, sqlFold, nullptr,
                                        nullptr, dropFoldBuffer);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(db, collationName, SQLITE_UTF8, nullptr, collate, nullptr);
    for (int args : {2, 3}) {
        if (rc != SQLITE_OK)
            break;
        auto *like = new (std::nothrow) LikePattern;
        if (!like)
            return SQLITE_NOMEM;
        rc = sqlite3_create_function_v2(db, "like", args, functionFlags, like, sqlLike, nullptr,
                                        nullptr, dropLike);
    }
    return rc;
}

} // namespace turkce
