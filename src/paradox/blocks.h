#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include "paradox/format.h"

// The field names of a Paradox table and the places of its records, read by our
// own code: the header's name list, then the chain of data blocks from the
// first block on, each block holding as many records as its header says. The
// records come in the chain's order, the order pxlib gives them in, so a table
// reads the same where the program is built without pxlib (Windows).
namespace paradox {

class BlockFile {
public:
    // Reads the names from `head` (the file's whole header, already checked by
    // readHeader) and walks the block chain of the file at `path`. False, with
    // the reason in Turkish, when a name or a block lies outside the file or a
    // block claims more records than it can hold.
    bool open(const QString &path, const Header &header, const QByteArray &head, QString &problem);

    const QList<QByteArray> &names() const { return m_names; }
    // The records the block chain holds (the header's count is the caller's).
    qint64 chainRecords() const { return m_total; }

    // Copies record `index` (0 is the first in the chain) into `out`, which
    // holds the header's record size. False, with the reason, when the chain
    // holds no such record or the file ends inside it.
    bool read(qint64 index, char *out, QString &problem);

private:
    struct Block {
        int number = 0; // 1 is the first block after the header
        qint64 firstRecord = 0;
        int records = 0;
    };
    QFile m_file;
    Header m_header;
    QList<QByteArray> m_names;
    QList<Block> m_blocks;
    qint64 m_total = 0;
};

} // namespace paradox
