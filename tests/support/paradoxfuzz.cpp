/*
 * Drives the Paradox readers over one buffer of arbitrary bytes, read in place without copying.
 * The bytes are tried as a table header plus its first record, as each field kind at several
 * widths, as a memo file, and as text in two code pages. Every result is folded into an unsigned
 * sum that is returned, so each reader's output is used. No step depends on an earlier one
 * succeeding. Each step guards only against reading past the buffer.
 */
#include "support/paradoxfuzz.h"

#include "paradox/codepage.h"
#include "paradox/format.h"

#include <QByteArray>

namespace paradoxfuzz {

namespace {

// Adds up every member of a decoded value; unsigned arithmetic wraps, so an overflow does no harm.
unsigned fold(const paradox::Value &v)
{
    return unsigned(v.kind) + unsigned(v.bytes.size()) + unsigned(v.integer) +
           unsigned(v.date.isValid()) + v.blobOffset + v.blobSize + unsigned(v.problem.size());
}

quint32 le32(const unsigned char *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

} // namespace

unsigned exercise(const unsigned char *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     qsizetype(size));
    unsigned sum = 0;

    // A table: its header, then its first record where the header puts it.
    paradox::Header header;
    const paradox::HeaderCheck check = paradox::readHeader(bytes, qint64(size), header);
    sum += unsigned(check);
    if (check == paradox::HeaderCheck::Ok || check == paradox::HeaderCheck::Truncated) {
        // The record is decoded only when the whole record fits in the input, with the fields laid
        // end to end at their running offset.
        const qint64 start = qint64(header.headerSize) + 6;
        if (start + header.recordSize <= qint64(size)) {
            int offset = 0;
            for (int i = 0; i < header.codes.size(); ++i) {
                sum += fold(paradox::decodeField(header.codes[i],
                                                 bytes.constData() + start + offset,
                                                 header.lengths[i]));
                offset += header.lengths[i];
            }
        }
    }

    // Every field kind over the leading bytes.
    static const int codes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x09, 0x0C,
                                0x0D, 0x0E, 0x14, 0x15, 0x16, 0x17, 0x18, 0x00};
    for (int code : codes) {
        // Lengths over the input size are skipped, so a 10-byte input is tried with lengths 1, 2,
        // 4 and 8.
        for (int length : {1, 2, 4, 8, 11, 17, 40}) {
            if (size_t(length) <= size)
                sum += fold(paradox::decodeField(code, bytes.constData(), length));
        }
    }

    // A memo file, asked for the blob its first eight bytes name.
    if (size >= 8) {
        // Eight bytes are required because two little-endian words are read from the start of the
        // input and passed as the blob's locators.
        const paradox::MemoFile memo(bytes);
        QByteArray out;
        QString problem;
        sum += unsigned(memo.isValid());
        sum += unsigned(memo.read(le32(data), le32(data + 4), out, problem));
        sum += unsigned(out.size() + problem.size());
        // And every entry of the first shared block.
        for (quint32 index = 0; index < 64; ++index)
            sum += unsigned(memo.read(0x1000 | index, le32(data + 4) & 0xFFF, out, problem));
    }

    // The code pages.
    for (int page : {1254, 857}) {
        // Each page decodes the whole input, and the unreadable flag adds one to the sum when it
        // is set.
        const paradox::CodePage cp(page);
        bool unreadable = false;
        sum += unsigned(cp.decode(bytes, &unreadable).size()) + unsigned(unreadable);
    }
    return sum;
}

} // namespace paradoxfuzz
