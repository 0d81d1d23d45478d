/*
 * Reads the fixed parts of Paradox table files. readHeader checks the header's fixed part and
 * field list and unpacks them into a Header. decodeField turns one field's bytes from a record
 * into a Value, and MemoFile::read fetches memo text from the blocks of a memo file. Header
 * numbers and memo pointers are little-endian, while integers and dates in records are big-endian
 * with the sign bit flipped. A field of only zero bytes is an empty Value; bytes that cannot be a
 * value of their type give a Bad value with a Turkish reason instead of failing the record.
 */
#include "paradox/format.h"

#include <cmath>
#include <cstring>

namespace paradox {

namespace {

// Lowest byte first: bytes 0x34 0x12 give 0x1234.
quint16 le16(const char *p)
{
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}

quint32 le32(const char *p)
{
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) |
           (quint32(quint8(p[3])) << 24);
}

// First byte highest, for up to eight bytes: {0x80,0x00,0x00,0x05} with n 4 gives 0x80000005.
quint64 be(const char *p, int n)
{
    quint64 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

// decodeField uses this to treat a field of only zero bytes as blank, whatever its type.
bool allZero(const char *p, int n)
{
    for (int i = 0; i < n; ++i) {
        if (p[i])
            return false;
    }
    return true;
}

// Day 1 is 1 January of the year 1; Paradox accepts 1 January 100 to
// 31 December 9999.
constexpr qint64 julianOfDayZero = 1721425;
constexpr qint64 firstDay = 36160;
constexpr qint64 lastDay = 3652059;

// Bytes a field of the type takes in a record, or the range for the kinds
// whose length is chosen per field.
bool lengthFits(int code, int length)
{
    // An unknown type code falls to default and returns false, so readHeader reports the file as
    // not a table.
    switch (code) {
    case Alpha:
    case Bytes:
        return length >= 1 && length <= 255;
    case Date:
    case Long:
    case AutoInc:
    case Time:
        return length == 4;
    case Short:
        return length == 2;
    case Currency:
    case Number:
    case Timestamp:
        return length == 8;
    case Logical:
        return length == 1;
    case Memo:
    case FormattedMemo:
        return length >= 11 && length <= 250;
    case Binary:
    case Ole:
    case Graphic:
        return length >= 10 && length <= 250;
    case Bcd:
        return length == 17;
    default:
        return false;
    }
}

// Only kind and problem are set; the other members keep their defaults.
Value bad(const QString &problem)
{
    Value v;
    v.kind = Value::Kind::Bad;
    v.problem = problem;
    return v;
}

} // namespace

// Used in messages: the type letter with a Turkish word, or the bare number for a code not listed.
QString codeName(int code)
{
    switch (code) {
    case Alpha:
        return QStringLiteral("A (metin)");
    case Date:
        return QStringLiteral("D (tarih)");
    case Short:
        return QStringLiteral("S (kısa tam sayı)");
    case Long:
        return QStringLiteral("I (tam sayı)");
    case Currency:
        return QStringLiteral("$ (para)");
    case Number:
        return QStringLiteral("N (sayı)");
    case Logical:
        return QStringLiteral("L (mantıksal)");
    case Memo:
        return QStringLiteral("M (not)");
    case Binary:
        return QStringLiteral("B (ikili)");
    case FormattedMemo:
        return QStringLiteral("F (biçimli not)");
    case Ole:
        return QStringLiteral("O (OLE)");
    case Graphic:
        return QStringLiteral("G (resim)");
    case Time:
        return QStringLiteral("T (saat)");
    case Timestamp:
        return QStringLiteral("@ (tarih ve saat)");
    case AutoInc:
        return QStringLiteral("+ (otomatik sayı)");
    case Bcd:
        return QStringLiteral("# (BCD)");
    case Bytes:
        return QStringLiteral("Y (bayt)");
    default:
        return QStringLiteral("bilinmeyen tür %1").arg(code);
    }
}

// Of these five, decodeField reads only Memo and FormattedMemo; the other three end in its Bad
// value.
bool isBlobCode(int code)
{
    return code == Memo || code == FormattedMemo || code == Binary || code == Ole ||
           code == Graphic;
}

// out is reset first, but a failed check returns with the values read up to that point still in
// it.
HeaderCheck readHeader(const QByteArray &head, qint64 fileSize, Header &out)
{
    out = Header();
    const char *p = head.constData();
    constexpr int fixedPart = 0x58;
    // Both the bytes passed in and the file itself must cover the fixed part before any offset in
    // it is read.
    if (head.size() < fixedPart || fileSize < fixedPart)
        return HeaderCheck::NotATable;

    out.recordSize = le16(p);
    out.headerSize = le16(p + 2);
    out.fileType = quint8(p[4]);
    const int sizeCode = quint8(p[5]);
    out.records = le32(p + 6);
    out.fileBlocks = le16(p + 0x0C);
    const int fields = le16(p + 0x21);
    // Tables without a password carry 0 or FF00FF00 here.
    const quint32 encryption = le32(p + 0x25);
    out.encrypted = encryption != 0 && encryption != 0xFF00FF00u;
    out.fileVersion = quint8(p[0x39]);

    // Data files of keyed (0) and unkeyed (2) tables only.
    if (out.fileType != 0 && out.fileType != 2)
        return HeaderCheck::NotATable;
    // The size code counts kilobytes: code 2 gives a block of 2048 bytes.
    if (sizeCode != 1 && sizeCode != 2 && sizeCode != 3 && sizeCode != 4 && sizeCode != 8 &&
        sizeCode != 16 && sizeCode != 32)
        return HeaderCheck::NotATable;
    out.blockSize = sizeCode * 1024;
    if (out.fileVersion < 3 || out.fileVersion > 12)
        return HeaderCheck::NotATable;
    if (fields < 1 || fields > 255)
        return HeaderCheck::NotATable;
    // Tables of version 4.0 and later carry a second header part with the code page.
    const int fieldInfo = out.fileVersion >= 5 ? 0x78 : fixedPart;
    // One type byte and one length byte per field must fit both in the stated header and in the
    // bytes given. For example, version 5 with three fields needs at least 0x78 + 6 = 126 bytes.
    if (out.headerSize < fieldInfo + 2 * fields || head.size() < fieldInfo + 2 * fields)
        return HeaderCheck::NotATable;

    int sum = 0;
    for (int i = 0; i < fields; ++i) {
        const quint8 code = quint8(p[fieldInfo + 2 * i]);
        const int length = quint8(p[fieldInfo + 2 * i + 1]);
        if (!lengthFits(code, length))
            return HeaderCheck::NotATable;
        out.codes << code;
        out.lengths << length;
        sum += length;
    }
    // The record size must equal the sum of the field lengths, and one record plus the six-byte
    // block head must fit a block. For example, records of 100 bytes in 2048-byte blocks give
    // (2048 - 6) / 100 = 20 per block.
    if (sum != out.recordSize || out.recordSize + 6 > out.blockSize)
        return HeaderCheck::NotATable;
    const qint64 perBlock = (out.blockSize - 6) / out.recordSize;
    // The stated record count cannot exceed what the stated blocks can hold.
    if (out.records > qint64(out.fileBlocks) * perBlock)
        return HeaderCheck::NotATable;
    if (out.fileVersion >= 5) {
        out.codePage = le16(p + 0x6A);
        // The second header part has its own password mark.
        out.encrypted |= le32(p + 0x5C) != 0;
    }

    // Encryption is reported before the size check, so an encrypted table is never called
    // truncated.
    if (out.encrypted)
        return HeaderCheck::Encrypted;
    // The file must reach the end of the last block the header counts. For example, a header of
    // 2048 bytes and three blocks of 2048 need 8192 bytes.
    if (fileSize < qint64(out.headerSize) + qint64(out.fileBlocks) * out.blockSize)
        return HeaderCheck::Truncated;
    return HeaderCheck::Ok;
}

Value decodeField(int code, const char *data, int length)
{
    Value v;
    // A zero length or an all-zero field returns the default Value, the blank field.
    if (length <= 0 || allZero(data, length))
        return v;
    switch (code) {
    case Alpha: {
        // Unused places on the right are zero bytes.
        int n = 0;
        // The text ends at the first zero byte or at the field's length and is kept as raw bytes,
        // not decoded.
        while (n < length && data[n])
            ++n;
        v.kind = Value::Kind::Text;
        v.bytes = QByteArray(data, n);
        return v;
    }
    case Short: {
        if (length != 2)
            break;
        v.kind = Value::Kind::Integer;
        // For example, stored 0x80 0x05 gives 0x8005 ^ 0x8000 = 5, and 0x7F 0xFF gives 0xFFFF,
        // read as -1.
        v.integer = qint16(quint16(be(data, 2) ^ 0x8000u));
        return v;
    }
    case Long:
    case AutoInc: {
        if (length != 4)
            break;
        v.kind = Value::Kind::Integer;
        v.integer = qint32(quint32(be(data, 4) ^ 0x80000000u));
        return v;
    }
    case Date: {
        if (length != 4)
            break;
        // A date is a day count stored like a Long; counts outside firstDay to lastDay give Bad.
        const qint64 day = qint32(quint32(be(data, 4) ^ 0x80000000u));
        if (day < firstDay || day > lastDay)
            return bad(QStringLiteral("geçersiz tarih (gün sayısı %1)").arg(day));
        v.kind = Value::Kind::Date;
        v.date = QDate::fromJulianDay(julianOfDayZero + day);
        return v;
    }
    case Number:
    case Currency: {
        if (length != 8)
            break;
        quint64 bits = be(data, 8);
        // Positive numbers are stored with the sign bit set, negative ones
        // with every bit inverted, so that the bytes sort like the numbers.
        if (bits & 0x8000000000000000ull)
            bits ^= 0x8000000000000000ull;
        else
            bits = ~bits;
        // After the flip, bits hold the IEEE double; memcpy moves them into d without breaking
        // aliasing rules. For example, 1.0 is 0x3FF0000000000000, stored with the top bit set, and
        // the flip clears it again.
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Infinities and NaN give Bad rather than a number.
        if (!std::isfinite(d))
            return bad(QStringLiteral("geçersiz sayı"));
        v.kind = Value::Kind::Real;
        v.real = d;
        return v;
    }
    case Logical: {
        // Reading data[0] is in range: a zero length has already returned.
        const quint8 b = quint8(data[0]);
        // 0x80 is false and 0x81 is true; any other byte gives Bad with its value in hex. A zero
        // byte has already returned as blank.
        if (length != 1 || (b != 0x80 && b != 0x81))
            return bad(
                QStringLiteral("geçersiz mantıksal değer (%1)").arg(b, 2, 16, QLatin1Char('0')));
        v.kind = Value::Kind::Boolean;
        v.boolean = b == 0x81;
        return v;
    }
    case Memo:
    case FormattedMemo: {
        // The field is leader text followed by a pointer of blobPointerSize bytes, holding the
        // offset at its start and the size four bytes on, so at least one leader byte is needed.
        if (length < blobPointerSize + 1)
            break;
        const int leader = length - blobPointerSize;
        const char *pointer = data + leader;
        const quint32 offset = le32(pointer);
        const quint32 size = le32(pointer + 4);
        if (size == 0)
            return v;
        // Offset 0 means the memo lives only in the leader, so its size must fit the leader.
        if (offset == 0) {
            // A memo short enough for the leader is stored there alone.
            if (size > quint32(leader))
                return bad(QStringLiteral("not alanının uzunluğu (%1 bayt) kayıttaki yerinden "
                                          "büyük, ama not dosyasında yeri yok")
                               .arg(size));
            v.kind = Value::Kind::Text;
            v.bytes = QByteArray(data, int(size));
            return v;
        }
        // Otherwise the memo is left as a reference for MemoFile::read, with the offset and size
        // as stored.
        v.kind = Value::Kind::BlobRef;
        v.blobOffset = offset;
        v.blobSize = size;
        return v;
    }
    default:
        break;
    }
    // Every type not handled above, and every length wrong for its type, ends here.
    return bad(QStringLiteral("%1 türündeki alan okunamadı").arg(codeName(code)));
}

bool MemoFile::isValid() const
{
    return m_bytes.size() >= blockSize && m_bytes[0] == 0;
}

bool MemoFile::read(quint32 offset, quint32 size, QByteArray &out, QString &problem) const
{
    out.clear();
    // The low byte is the entry number within the block, with 0xFF for a block of its own; the
    // rest is the block's byte position. For example, offset 0x1203 gives block 0x1200 and entry
    // 3.
    const int index = int(offset & 0xFF);
    const qint64 block = qint64(offset & ~quint32(0xFF));
    const qint64 fileSize = m_bytes.size();
    const char *p = m_bytes.constData();
    // A position inside the file's first block, one that is not a whole number of blocks, or a
    // block running past the end of the file is refused.
    if (block < blockSize || block % blockSize != 0 || block + blockSize > fileSize) {
        problem = QStringLiteral("not dosyasında %1 konumunda blok yok").arg(block);
        return false;
    }
    const quint8 type = quint8(p[block]);
    if (index == 0xFF) {
        // A block of its own for a long memo: type, size in 4k chunks,
        // length, modification number, then the text.
        constexpr int head = 9;
        const qint64 chunks = le16(p + block + 1);
        const quint32 stored = le32(p + block + 3);
        // The block must be of type 2, store the same length as the record, hold the text within
        // its chunks, and end inside the file.
        if (type != 2 || chunks < 1 || stored != size || qint64(size) + head > chunks * blockSize ||
            block + head + qint64(size) > fileSize) {
            problem =
                QStringLiteral("not dosyasındaki %1 konumlu blok bu notu tutmuyor").arg(block);
            return false;
        }
        out = QByteArray(p + block + head, int(size));
        return true;
    }
    // A block shared by up to 64 short memos, each reached through a five-byte
    // entry: offset / 16, length / 16 rounded up, modification number, length % 16.
    constexpr int entries = 64;
    constexpr int head = 12;
    // A shared block is of type 3 and has entries 0 to 63.
    if (type != 3 || index >= entries) {
        problem = QStringLiteral("not dosyasındaki %1 konumlu blokta %2 numaralı not yok")
                      .arg(block)
                      .arg(index);
        return false;
    }
    // Entry i starts after the twelve-byte block head, at 12 + 5 * i.
    const char *entry = p + block + head + 5 * index;
    const int start = quint8(entry[0]) * 16;
    const int chunks = quint8(entry[1]);
    const int last = quint8(entry[4]);
    // A zero start, zero chunk count, zero remainder or a remainder over 16 marks an entry with no
    // memo.
    if (start == 0 || chunks == 0 || last == 0 || last > 16) {
        problem = QStringLiteral("not dosyasındaki %1 numaralı not silinmiş").arg(index);
        return false;
    }
    // For example, 3 chunks and a remainder of 5 give 2 * 16 + 5 = 37 bytes. The length must equal
    // the record's size, start past the table of 64 entries (332 bytes), and end inside the block.
    const qint64 length = qint64(chunks - 1) * 16 + last;
    if (length != qint64(size) || start < head + 5 * entries || start + length > blockSize) {
        problem = QStringLiteral("not dosyasındaki %1 numaralı notun uzunluğu kayıttakiyle "
                                 "uyuşmuyor")
                      .arg(index);
        return false;
    }
    out = QByteArray(p + block + start, int(length));
    return true;
}

} // namespace paradox
