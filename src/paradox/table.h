#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "paradox/blocks.h"
#include "paradox/format.h"

struct px_doc;

// One Paradox table file opened for reading with pxlib: the header checked by
// our own code first, then the field names and the records as pxlib finds them
// in the file's blocks (where the program is built without pxlib, as for
// Windows, paradox::BlockFile finds them the same way). The bytes of each field are read by
// paradox::decodeField and memos from the memo file by paradox::MemoFile, since pxlib's own readers
// take empty numbers and dates for values and cannot open memo files safely.
// The file is only ever read.
namespace paradox {

struct Field {
    QString name;
    int code = 0;
    int length = 0;
    int offset = 0; // in the record
};

class Table {
public:
    // Opens the file; throws EngineError with a Turkish message naming the file
    // when it is missing, unreadable, locked by the program that owns it, not a
    // Paradox table, truncated or protected by a password.
    explicit Table(const QString &path);
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    const QString &path() const { return m_path; }
    QString fileName() const;
    const QList<Field> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // ignoring letter case; -1 when missing
    int recordCount() const { return m_records; }
    int recordSize() const { return m_header.recordSize; }
    int codePage() const { return m_header.codePage; }
    bool hasBlobFields() const;

    // The bytes of record `index` (0 is the first in the file's order), valid
    // until the next call. Throws EngineError naming the file when pxlib cannot
    // read it.
    const char *record(int index);

    // Reads the memo file beside the table (same name, .MB). Throws EngineError
    // naming it when it is missing or no memo file.
    void openMemoFile();
    const MemoFile &memoFile() const { return m_memo; }
    QString memoPath() const { return m_memoPath; }

    // The path of a file in `folder` whose name matches `name` ignoring letter
    // case ("VERILER.DB" for "Veriler.DB"); empty when there is none.
    static QString findFile(const QString &folder, const QString &name);

private:
    [[noreturn]] void fail(const QString &reason) const;

    QString m_path;
    Header m_header;
    QList<Field> m_fields;
    int m_records = 0;
    struct Closer {
        void operator()(px_doc *doc) const;
    };
    std::unique_ptr<px_doc, Closer> m_doc; // with pxlib
    BlockFile m_blocks;                    // without pxlib (Windows)
    QByteArray m_record;
    QString m_lastError;
    MemoFile m_memo;
    QString m_memoPath;

    friend void collectError(px_doc *, int, const char *, void *);
};

} // namespace paradox
