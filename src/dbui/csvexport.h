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
class QProgressDialog;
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

// Writes the rows to the file at `path` through a temporary one, so a stopped
// or failed export leaves an existing file as it was. Returns the rows
// written, -1 when `progress` stopped it. Uses no window: it may run on any
// thread. Throws EngineError when the file cannot be written.
qint64 writeFile(const QString &path, Rows &rows, const std::function<bool(qint64)> &progress = {});

// Rows past which a progress bar is shown.
constexpr qint64 progressFrom = 2000;

// The save dialog of an export, asking before a file is replaced. Empty when
// the user gave up.
QString chooseFile(QWidget *parent, const QString &suggestedName);

// The progress window of an export, with "Durdur": a bar when the number of
// rows is known, else the rows written so far and a line saying the writing
// goes on until the last row or until it is stopped.
class Progress {
public:
    Progress(QWidget *parent, qint64 total);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    void show();
    void close();
    bool isShown() const;
    void setDone(qint64 done);
    bool wasStopped() const;
    // The window, for connecting its "Durdur".
    QProgressDialog *dialog() const { return m_dialog.get(); }

    static QString unknownCountText(qint64 done);

private:
    QWidget *m_parent;
    qint64 m_total;
    std::unique_ptr<QProgressDialog> m_dialog;
};

// The notice at the end of an export: how many rows went into which file, or
// that it was stopped and nothing was written.
void tellResult(qint64 written, const QString &path);

// The whole command: the save dialog, the file written with a progress bar
// past a few thousand rows, and the notice. Throws EngineError when the file
// cannot be written.
void exportRows(QWidget *parent, Rows &rows, const QString &suggestedName);

} // namespace csvexport
