#pragma once

#include <QString>

// Class-list spreadsheets written by tests/import/listfixtures.py with
// Debian's xlwt and openpyxl (never with the program's own readers): the
// national system's layout as .xls and .xlsx, a student-screen copy, CSV in
// UTF-8 and Windows-1254, unknown headings, a password-protected .xls and
// .xlsx, an empty, a cut and a foreign file. Written once per test program
// into a temporary folder; the test fails when they cannot be written.
namespace listfixtures {

// The folder holding them; empty (and the test failed) when the script failed.
QString folder();
// The path of one of them ("eokul.XLS").
QString path(const QString &name);
// Writes buyuk.xls and buyuk.xlsx (one school of `students`) into `folder`.
bool writeBig(const QString &folder, int students);

} // namespace listfixtures
