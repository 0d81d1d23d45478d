#pragma once

struct sqlite3;

namespace turkce {

// Registers on an SQLite connection what the program's SQL uses: tr_fold(x),
// the Turkish small letters of a text; the TURKCE collation; and a LIKE that
// folds Turkish letters in place of SQLite's, which folds only ASCII. Gives
// SQLite's result code.
//
// The program compiles this file against SQLite's library and the extension
// against the routines the loading program hands over (sqlite3ext.h): the
// same functions either way.
int registerFunctions(sqlite3 *db);

} // namespace turkce
