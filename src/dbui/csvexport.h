#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "dataset/fielddef.h"

class Database;
class DBGrid;
class QIODevice;
class QWidget;

// Lists written as CSV files that a spreadsheet on a Turkish system opens as
// they are: UTF-8 with a byte-order mark, ";" between fields, CRLF between
// rows, the column titles as the first row, dates as dd.MM.yyyy, fractions
// with a decimal comma. A field holding ";", a quote or a line break is
// quoted; a text that a spreadsheet would take for a formula (=, +, -, @)
// starts with an apostrophe so it stays text.
namespace csvexport {

// Rows to write, read one at a time so a long list is never held whole.
class Rows {
public:
    virtual ~Rows() = default;
    virtual QStringList titles() const = 0;
    // How many rows there are when known in advance, -1 otherwise.
    virtual qint64 count() const = 0;
    // The cells of the next row as the file shows them; false after the last.
    virtual bool next(QStringList &cells) = 0;
};

// Every row of the dataset a grid shows, in its order, not only those the
// grid has read: the grid's column titles and fields.
std::unique_ptr<Rows> gridRows(DBGrid *grid);

// Every row of an SQL statement, run again on its own statement. Throws
// EngineError for a statement that changes records, which must not run twice.
std::unique_ptr<Rows> statementRows(Database &db, const QString &sql);

// A value as a cell shows it: null empty, whole numbers plainly, fractions
// with a comma, "yyyy-MM-dd" texts and dates as dd.MM.yyyy.
QString cellText(const QVariant &value);
// A field's value: as above, logicals with the field's own words.
QString fieldText(const FieldDef &field, const QVariant &value);
// One field of a row, quoted where it must be.
QString quoted(const QString &cell, bool text);

// Writes the rows; `progress` hears the rows written now and then and stops
// the writing by returning false. Returns the rows written, -1 when stopped.
qint64 write(QIODevice &out, Rows &rows, const std::function<bool(qint64)> &progress = {});

// Rows past which a progress bar is shown.
constexpr qint64 progressFrom = 2000;

// The whole command: a save dialog (asking before a file is replaced), the
// file written through a temporary one so a stopped or failed export leaves an
// existing file as it was, a progress bar with "Durdur" past a few thousand
// rows, and a notice of how many rows were written. Throws EngineError when
// the file cannot be written.
void exportRows(QWidget *parent, Rows &rows, const QString &suggestedName);

} // namespace csvexport
