#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

// The bytes of Paradox table (.DB) and memo (.MB) files, read by our own code:
// the fixed part of a table's header, every field kind the tables use, and the
// blocks of a memo file. Nothing here trusts a byte: every length and offset is
// checked against the data it points into, and a value that cannot be read is
// reported as such, never guessed.
namespace paradox {

// Field type codes as the header stores them.
enum FieldCode : quint8 {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Binary = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

// A field kind as a person knows it ("A (metin)"), for messages.
QString codeName(int code);
bool isBlobCode(int code);

// Bytes of a blob field that follow its leader: offset, length, modification number.
constexpr int blobPointerSize = 10;

// The fixed part of a table header: enough to know the file is a Paradox
// table, how its records are laid out and whether all of its blocks are there.
struct Header {
    int recordSize = 0;
    int headerSize = 0;
    int fileType = 0;
    int blockSize = 0; // bytes
    qint64 records = 0;
    int fileBlocks = 0;
    int fileVersion = 0; // 3 (3.0) to 12 (7.x)
    int codePage = 0;    // 0 when the header names none
    bool encrypted = false;
    QList<quint8> codes;
    QList<int> lengths;
};

enum class HeaderCheck { Ok, NotATable, Truncated, Encrypted };

// Checks the first bytes of a file (at least its whole header when the file
// has one) against everything the format fixes. fileSize is the size of the
// whole file, for the truncation check.
HeaderCheck readHeader(const QByteArray &head, qint64 fileSize, Header &out);

// One field of a record, read from its bytes.
struct Value {
    enum class Kind { Null, Text, Integer, Real, Boolean, Date, BlobRef, Bad };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    bool boolean = false;
    QDate date;
    QByteArray bytes;       // text and memo bytes, in the table's code page
    quint32 blobOffset = 0; // BlobRef: where the memo file holds it
    quint32 blobSize = 0;
    QString problem; // Bad: why, in Turkish
};

// Reads the bytes of one field of the given type code. All-zero bytes are
// an empty (null) field for every type.
Value decodeField(int code, const char *data, int length);

// The blocks of a table's memo file, held in memory.
class MemoFile {
public:
    MemoFile() = default;
    explicit MemoFile(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // True when the file starts with a memo file's header block.
    bool isValid() const;
    qint64 size() const { return m_bytes.size(); }

    // The bytes of the blob a record points at. False, with the reason in
    // Turkish, when the pointer leads to no blob of that length.
    bool read(quint32 offset, quint32 size, QByteArray &out, QString &problem) const;

    static constexpr int blockSize = 4096;

private:
    QByteArray m_bytes;
};

} // namespace paradox
