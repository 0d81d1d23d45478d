#pragma once

// Paradox tables written for the tests: the table file with pxlib's writing
// functions, the memo file (.MB) by hand, texts encoded with the system's
// converter into the code page asked for. Nothing here shares code with the
// program's reader.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>

#include "dataset/fielddef.h"

namespace paradoxfixture {

// Paradox type codes (as pxlib's header names them).
enum : int {
    A = 0x01, // alpha
    D = 0x02, // date
    S = 0x03, // short
    I = 0x04, // long
    N = 0x06, // number
    L = 0x09, // logical
    M = 0x0C, // memo
    AutoInc = 0x16,
};

struct Column {
    QString name;
    int code = A;
    int length = 0; // bytes in the record; a memo's leader plus ten
};

// The stored layout of one of the program's tables: text(n) as A n, memo(n)
// as M n (a leader of n bytes), number N, long I, short S, logical L, date D,
// autoinc +.
QList<Column> layoutOf(const FieldList &fields);

// Text in a code page, through iconv.
QByteArray encode(const QString &text, int codePage);

// Writes one table. Values go by field name: QString for A and M, double for
// N, integers for I, S and +, bool for L, QDate for D; a missing name or a
// null QVariant is an empty field. A QByteArray (or `raw`) puts exact bytes
// into a field.
class TableWriter {
public:
    TableWriter(const QString &path, const QList<Column> &columns, int codePage = 1254,
                bool keyed = false);
    ~TableWriter();
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

    void add(const QVariantMap &values, const QMap<QString, QByteArray> &raw = {});
    // Writes the header and the memo file; the destructor does it otherwise.
    void close();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace paradoxfixture
