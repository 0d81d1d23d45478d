#include "paradox/blocks.h"

#include <algorithm>

namespace paradox {

namespace {

int le16At(const QByteArray &b, qint64 at)
{
    return quint8(b[at]) | (quint8(b[at + 1]) << 8);
}

} // namespace

bool BlockFile::open(const QString &path, const Header &header, const QByteArray &head,
                     QString &problem)
{
    m_header = header;
    m_names.clear();
    m_blocks.clear();
    m_total = 0;
    const int fields = header.codes.size();

    // After the field types: the table name's pointer, one pointer per field,
    // the table name in a fixed width (wider from version 7 on), then the
    // field names, each ending in a zero byte.
    const int fieldInfo = header.fileVersion >= 5 ? 0x78 : 0x58;
    const int tableNameWidth = header.fileVersion >= 12 ? 261 : 79;
    qint64 at = fieldInfo + 2 * fields + 4 + 4 * fields + tableNameWidth;
    const qint64 end = std::min<qint64>(head.size(), header.headerSize);
    for (int i = 0; i < fields; ++i) {
        const qint64 zero = at < end ? head.indexOf('\0', at) : -1;
        if (zero < 0 || zero >= end) {
            problem = QStringLiteral("%1. alanın adı başlıkta yok").arg(i + 1);
            return false;
        }
        m_names << head.mid(at, zero - at);
        at = zero + 1;
    }

    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        problem = m_file.errorString();
        return false;
    }
    const qint64 size = m_file.size();
    const int perBlock = (header.blockSize - 6) / header.recordSize;
    int number = le16At(head, 0x0E);
    // A chain longer than the file's block count goes in a circle.
    for (int seen = 0; seen < header.fileBlocks && number > 0; ++seen) {
        const qint64 pos = qint64(header.headerSize) + qint64(number - 1) * header.blockSize;
        QByteArray blockHead;
        if (pos + 6 <= size && m_file.seek(pos))
            blockHead = m_file.read(6);
        if (blockHead.size() != 6) {
            problem = QStringLiteral("%1. veri bloğu dosyada yok").arg(number);
            return false;
        }
        // The size of the records after the first: an empty block stores
        // minus one record.
        const int more = qint16(le16At(blockHead, 4));
        const int records = more < 0 ? 0 : more / header.recordSize + 1;
        if (records > perBlock) {
            problem =
                QStringLiteral("%1. veri bloğu sığabileceğinden çok kayıt gösteriyor").arg(number);
            return false;
        }
        m_blocks << Block{number, m_total, records};
        m_total += records;
        number = le16At(blockHead, 0);
    }
    return true;
}

bool BlockFile::read(qint64 index, char *out, QString &problem)
{
    // The last block whose first record is not after `index`.
    auto it = std::upper_bound(m_blocks.cbegin(), m_blocks.cend(), index,
                               [](qint64 i, const Block &b) { return i < b.firstRecord; });
    if (index < 0 || it == m_blocks.cbegin() ||
        index >= (it - 1)->firstRecord + (it - 1)->records) {
        problem = QStringLiteral("kayıt veri bloklarında yok");
        return false;
    }
    const Block &b = *(it - 1);
    const qint64 pos = qint64(m_header.headerSize) + qint64(b.number - 1) * m_header.blockSize + 6 +
                       (index - b.firstRecord) * m_header.recordSize;
    if (!m_file.seek(pos) || m_file.read(out, m_header.recordSize) != m_header.recordSize) {
        problem = QStringLiteral("dosya kaydın ortasında bitiyor");
        return false;
    }
    return true;
}

} // namespace paradox
