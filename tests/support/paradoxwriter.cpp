/*
 * Writes Paradox tables for tests through pxlib and writes their memo files itself. TableWriter
 * builds the whole table in a memory buffer reached through a cookie FILE and lays out each record
 * column by column from a QVariantMap. Texts too long for a memo column's leader go to a
 * MemoFileWriter that grows the memo file in 4 KiB blocks. Nothing reaches disk until close, which
 * finishes pxlib, then writes the table and, when any column is a memo, the memo file beside it.
 * Texts are converted to the table's code page with iconv, and a character outside the page
 * throws.
 */
#include "paradoxwriter.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <iconv.h>
// pxlib declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}
#include <stdexcept>
#include <vector>

namespace paradoxfixture {

namespace {

// Stores a little-endian 16-bit value at an index of a QByteArray.
void putLe16(QByteArray &b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

// Stores a little-endian 32-bit value through a raw pointer, low byte first.
void putLe32(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

// The memo file as the table's program writes it: a 4 KiB header block, short
// memos together in shared 4 KiB blocks, long ones in blocks of their own.
class MemoFileWriter {
public:
    // The first 4 KiB block is the header; only its first five bytes are set and the rest stay
    // zero.
    MemoFileWriter() : m_file(4096, '\0')
    {
        m_file[0] = 0;
        putLe16(m_file, 1, 1);
        putLe16(m_file, 3, 1);
    }

    // Where the memo went: block offset with the entry index in the low byte.
    quint32 add(const QByteArray &data)
    {
        m_used = true;
        // Memos over 2048 bytes get whole blocks of their own, sized for a 9-byte block header
        // plus the data and rounded up to 4 KiB: 5000 bytes take (5000 + 9 + 4095) / 4096 = 2
        // blocks. The returned offset is the block's start with 0xFF in the low byte.
        if (data.size() > 2048) {
            const int chunks = int((data.size() + 9 + 4095) / 4096);
            const quint32 at = quint32(m_file.size());
            QByteArray block(chunks * 4096, '\0');
            block[0] = 2;
            putLe16(block, 1, quint16(chunks));
            putLe32(block.data() + 3, quint32(data.size()));
            putLe16(block, 7, 1);
            std::memcpy(block.data() + 9, data.constData(), size_t(data.size()));
            m_file += block;
            return at | 0xFF;
        }
        // Shorter memos are stored in 16-byte chunks, so 20 bytes take 2 chunks.
        const int chunks = int((data.size() + 15) / 16);
        // A new shared block is started for the first short memo, after entry 0 has been used (the
        // count reaches -1), or when the data would run past the block's end.
        if (m_shared < 0 || m_nextEntry < 0 || m_nextChunk + chunks * 16 > 4096) {
            m_shared = int(m_file.size());
            QByteArray block(4096, '\0');
            block[0] = 3;
            putLe16(block, 1, 1);
            m_file += block;
            m_nextEntry = 63; // entries are taken from the last one down
            // Data starts at 0x150, after the 64 five-byte entries that begin at byte 12 and end
            // at 12 + 5 * 64 = 332.
            m_nextChunk = 0x150;
        }
        const int entry = m_nextEntry--;
        // Each entry holds the first chunk of the data in 16-byte units and the chunk count. Byte
        // 4 is the number of bytes used in the last chunk, or 16 when the size is a multiple of
        // 16, so 20 bytes give 4 and 32 give 16.
        char *e = m_file.data() + m_shared + 12 + 5 * entry;
        e[0] = char(m_nextChunk / 16);
        e[1] = char(chunks);
        e[2] = 1;
        e[3] = 0;
        const int last = int(data.size() % 16);
        e[4] = char(last == 0 ? 16 : last);
        std::memcpy(m_file.data() + m_shared + m_nextChunk, data.constData(), size_t(data.size()));
        m_nextChunk += chunks * 16;
        // The shared block's offset is a multiple of 4096, so the entry index ORed into the low
        // byte leaves both recoverable.
        return quint32(m_shared) | quint32(entry);
    }

    bool used() const { return m_used; }
    const QByteArray &bytes() const { return m_file; }

private:
    QByteArray m_file;
    int m_shared = -1;
    int m_nextEntry = -1;
    int m_nextChunk = 0;
    bool m_used = false;
};

// The table is built in memory and written out whole when closed: pxlib reads
// back its block headers for every record it adds, which costs a system call
// each on a real file.
struct MemoryFile {
    QByteArray data;
    qint64 pos = 0;

    // Reads are clamped to what remains after the position and return 0 at or past the end.
    static ssize_t read(void *cookie, char *buf, size_t size)
    {
        auto *m = static_cast<MemoryFile *>(cookie);
        const qint64 n = qBound<qint64>(0, m->data.size() - m->pos, qint64(size));
        std::memcpy(buf, m->data.constData() + m->pos, size_t(n));
        m->pos += n;
        return ssize_t(n);
    }
    static ssize_t write(void *cookie, const char *buf, size_t size)
    {
        auto *m = static_cast<MemoryFile *>(cookie);
        // A write past the end grows the buffer and zero-fills any gap left by an earlier seek.
        if (m->pos + qint64(size) > m->data.size())
            m->data.resize(m->pos + qint64(size), '\0');
        std::memcpy(m->data.data() + m->pos, buf, size);
        m->pos += qint64(size);
        return ssize_t(size);
    }
    static int seek(void *cookie, off64_t *offset, int whence)
    {
        auto *m = static_cast<MemoryFile *>(cookie);
        // Any whence other than SEEK_SET or SEEK_CUR counts from the end. A seek before the start
        // fails and leaves the position unchanged, while a seek past the end is allowed.
        const qint64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : m->data.size();
        if (base + *offset < 0)
            return -1;
        m->pos = base + *offset;
        *offset = m->pos;
        return 0;
    }
};

} // namespace

// Maps each field type to a pxlib column code with a fixed width; a memo column gets its text size
// plus ten bytes, which add uses for the memo's location and length.
QList<Column> layoutOf(const FieldList &fields)
{
    QList<Column> out;
    for (const FieldDef &f : fields) {
        switch (f.type) {
        case FieldType::Text:
            out << Column{f.name, A, f.size};
            break;
        case FieldType::Memo:
            out << Column{f.name, M, f.size + 10};
            break;
        case FieldType::Float:
            out << Column{f.name, N, 8};
            break;
        case FieldType::Long:
            out << Column{f.name, I, 4};
            break;
        case FieldType::Short:
            out << Column{f.name, S, 2};
            break;
        case FieldType::Logical:
            out << Column{f.name, L, 1};
            break;
        case FieldType::Date:
            out << Column{f.name, D, 4};
            break;
        case FieldType::AutoInc:
            out << Column{f.name, AutoInc, 4};
            break;
        }
    }
    return out;
}

QByteArray encode(const QString &text, int codePage)
{
    // The converter is named "CP" followed by the page number, such as CP1254.
    const QByteArray name = "CP" + QByteArray::number(codePage);
    iconv_t cd = iconv_open(name.constData(), "UTF-8");
    if (cd == iconv_t(-1))
        throw std::runtime_error("no converter for the code page");
    QByteArray in = text.toUtf8();
    // The output buffer is twice the UTF-8 length plus four. "Ayşe" is 5 UTF-8 bytes, so the
    // buffer is 14 bytes; CP1254 uses 4 of them, leaving ol = 10, and the buffer is resized to 4.
    QByteArray out(in.size() * 2 + 4, '\0');
    char *ip = in.data();
    size_t il = size_t(in.size());
    char *op = out.data();
    size_t ol = size_t(out.size());
    const size_t rc = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // A character the page cannot hold makes iconv return -1, and the call throws instead of
    // dropping the character.
    if (rc == size_t(-1))
        throw std::runtime_error("text not in the code page");
    out.resize(out.size() - qsizetype(ol));
    return out;
}

// State for one table: the pxlib document, the FILE over the memory buffer, a record buffer reused
// for every row and sized to the sum of the column lengths, and the memo file built alongside.
struct TableWriter::Private {
    QString path;
    QList<Column> columns;
    int codePage = 1254;
    pxdoc_t *doc = nullptr;
    FILE *file = nullptr;
    MemoryFile memory;
    std::vector<pxfield_t> fields;
    QByteArray record;
    MemoFileWriter memo;
    bool closed = false;
};

TableWriter::TableWriter(const QString &path, const QList<Column> &columns, int codePage,
                         bool keyed)
    : d(std::make_unique<Private>())
{
    d->path = path;
    d->columns = columns;
    d->codePage = codePage;
    d->doc = PX_new();
    // pxlib keeps the field array and frees the names itself.
    pxfield_t *fields = static_cast<pxfield_t *>(
        d->doc->malloc(d->doc, sizeof(pxfield_t) * size_t(columns.size()), "fixture fields"));
    int size = 0;
    for (int i = 0; i < columns.size(); ++i) {
        fields[i].px_fname = PX_strdup(d->doc, columns[i].name.toLatin1().constData());
        fields[i].px_ftype = char(columns[i].code);
        fields[i].px_flen = columns[i].length;
        fields[i].px_fdc = 0;
        size += columns[i].length;
    }
    // Our own FILE, since pxlib does not close one it opened for writing.
    d->file = fopencookie(&d->memory, "w+",
                          {MemoryFile::read, MemoryFile::write, MemoryFile::seek, nullptr});
    // The stream is opened read-write over MemoryFile with no close callback, so fclose leaves the
    // buffer in place for close to copy out.
    if (!d->file ||
        PX_create_fp(d->doc, fields, int(columns.size()), d->file, pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error("pxlib could not create the table");
    // The code page is set in the header after creation, and the header rewrite below saves it.
    d->doc->px_head->px_doscodepage = codePage;
    // A keyed table declares one primary-key field, its first column.
    if (keyed)
        PX_set_value(d->doc, "numprimkeys", 1);
    // Writes the header again, now with the code page.
    PX_set_parameter(d->doc, "tablename",
                     QFileInfo(path).completeBaseName().toLatin1().constData());
    d->record = QByteArray(size, '\0');
}

TableWriter::~TableWriter()
{
    close();
}

void TableWriter::add(const QVariantMap &values, const QMap<QString, QByteArray> &raw)
{
    // The buffer is zeroed for every record, so any column left unset or null is written as zero
    // bytes.
    char *rec = d->record.data();
    std::memset(rec, 0, size_t(d->record.size()));
    int offset = 0;
    for (const Column &c : d->columns) {
        char *p = rec + offset;
        // The offset moves on before any skip, so each column keeps its place whether or not it
        // gets a value.
        offset += c.length;
        // Raw bytes for a column take priority over its value and are copied as they are, cut to
        // the column width; a QByteArray value is treated the same way.
        if (raw.contains(c.name)) {
            const QByteArray bytes = raw.value(c.name);
            std::memcpy(p, bytes.constData(), size_t(qMin<qsizetype>(bytes.size(), c.length)));
            continue;
        }
        const QVariant v = values.value(c.name);
        if (!v.isValid() || v.isNull())
            continue;
        if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = v.toByteArray();
            std::memcpy(p, bytes.constData(), size_t(qMin<qsizetype>(bytes.size(), c.length)));
            continue;
        }
        switch (c.code) {
        case A: {
            QByteArray bytes = encode(v.toString(), d->codePage);
            // The cut counts encoded bytes, after conversion.
            bytes.truncate(c.length);
            PX_put_data_alpha(d->doc, p, c.length, bytes.data());
            break;
        }
        case M: {
            const QByteArray bytes = encode(v.toString(), d->codePage);
            // The text fills the leader, and only a text longer than the leader goes to the memo
            // file; a memo that fits gets location 0. The ten trailing bytes hold the location,
            // the full encoded length, then the bytes 1 and 0.
            const int leader = c.length - 10;
            std::memcpy(p, bytes.constData(), size_t(qMin<qsizetype>(bytes.size(), leader)));
            const quint32 at = bytes.size() <= leader ? 0 : d->memo.add(bytes);
            putLe32(p + leader, at);
            putLe32(p + leader + 4, quint32(bytes.size()));
            p[leader + 8] = 1;
            p[leader + 9] = 0;
            break;
        }
        case N:
            PX_put_data_double(d->doc, p, 8, v.toDouble());
            break;
        case I:
        case AutoInc:
            PX_put_data_long(d->doc, p, 4, v.toInt());
            break;
        case S:
            PX_put_data_short(d->doc, p, 2, short(v.toInt()));
            break;
        case L:
            // True and false are written as two distinct flag bytes.
            p[0] = char(v.toBool() ? 0x81 : 0x80);
            break;
        case D: {
            // Days since 1 January of the year 1, that day being day 1.
            const qint64 days = v.toDate().toJulianDay() - 1721425;
            PX_put_data_long(d->doc, p, 4, int(days));
            break;
        }
        default:
            // Any other column code throws, so a layout may use only the codes handled above.
            throw std::runtime_error("field type not written by the fixture");
        }
    }
    if (PX_put_record(d->doc, rec) < 0)
        throw std::runtime_error("pxlib could not write the record");
}

void TableWriter::close()
{
    // A second call returns at once, so the destructor's call after an explicit close does
    // nothing.
    if (d->closed)
        return;
    d->closed = true;
    // pxlib and the stream are closed first so that every buffered write has reached the memory
    // buffer before it is copied to the path.
    PX_close(d->doc);
    std::fclose(d->file);
    PX_delete(d->doc);
    d->doc = nullptr;
    QFile table(d->path);
    if (!table.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        table.write(d->memory.data) != d->memory.data.size())
        throw std::runtime_error("table file not written");
    // The memo file is written whenever any column is a memo, even if no memo was added; in that
    // case it holds only the header block.
    bool hasMemo = false;
    for (const Column &c : d->columns)
        hasMemo |= c.code == M;
    if (!hasMemo)
        return;
    const QFileInfo info(d->path);
    const QString suffix = info.suffix();
    // The memo suffix follows the case of the table's suffix: Veriler.DB gets Veriler.MB and
    // Okul_Blg.db gets Okul_Blg.mb, while an empty suffix gives .MB.
    const QString mb =
        info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
        (suffix.isEmpty() || suffix[0].isUpper() ? QStringLiteral(".MB") : QStringLiteral(".mb"));
    QFile file(mb);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(d->memo.bytes()) != d->memo.bytes().size())
        throw std::runtime_error("memo file not written");
}

} // namespace paradoxfixture
