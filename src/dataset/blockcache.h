#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dataset/database.h"
#include "dataset/fielddef.h"

// The texts of one field made lately from their stored bytes, by a hash of
// the bytes. A field often holds one text in many rows (a class, a place,
// Evet), which is then made once for all of them; a field whose texts seldom
// come again stops being looked up here.
class TextMemo {
public:
    QString text(const char *utf8, qsizetype size)
    {
        // A field whose texts are nearly all different makes them each time:
        // looking up costs more than it saves there.
        if (size > longest || size == 0 || m_misses > 8 * m_hits + 256)
            return QString::fromUtf8(utf8, size);
        return lookUp(utf8, size);
    }

private:
    static constexpr int slotCount = 64;
    static constexpr qsizetype longest = 40; // bytes; longer texts are made each time
    struct Slot {
        int size = -1;
        char bytes[longest];
        QString text;
    };
    QString lookUp(const char *utf8, qsizetype size);

    Slot m_slots[slotCount];
    qint64 m_hits = 0;
    qint64 m_misses = 0;
};

// Stored values of one field for the rows of a block. Texts stay UTF-8, back
// to back, until they are read: one buffer instead of a string each.
struct CachedColumn {
    // Per row: start and length of its text; length -1: `values[start]`;
    // length -2: null; length -3: `reals[start]`.
    std::vector<std::pair<qint32, qint32>> spans;
    std::string text;
    std::vector<QVariant> values;
    std::vector<double> reals; // numbers with a fraction or beyond 64 bits: most of them
    // The field's texts made lately, shared by every block of the cache.
    TextMemo *memo = nullptr;
    bool loaded() const { return !spans.empty(); }
    QVariant at(int row) const;
    QString textAt(int row) const;
    double numberAt(int row) const;

private:
    QString make(qint32 start, qint32 length) const;
};

// The field values a cursor has read, kept by blocks of neighbouring rows of
// its view. A block is read with one statement for every field read so far
// ("hot" fields), the one row after a jump and more rows each time reading
// goes on in the same direction; the blocks farthest from the one being read
// make room when the cache is full. The cache is valid for one row list and
// one table generation: the cursor clears it when either changes.
class BlockCache {
public:
    BlockCache(Database &db, const QString &quotedTable, const FieldList &fields);
    ~BlockCache();
    BlockCache(const BlockCache &) = delete;
    BlockCache &operator=(const BlockCache &) = delete;

    // The column of `field` holding the row at position `pos` of the view
    // `ids`, read first when missing; `row` is the row's place in it. Valid
    // until the next call.
    const CachedColumn &column(const std::vector<qint64> &ids, int pos, int field, int &row)
    {
        // Reads come mostly from the segment read last.
        const int slot = m_slotOf[size_t(field)];
        if (m_lastSegment != m_segments.end() && slot >= 0) {
            const int first = m_lastSegment->first;
            const Segment &segment = m_lastSegment->second;
            if (pos >= first && pos < first + segment.count &&
                size_t(slot) < segment.columns.size() && segment.columns[size_t(slot)].loaded()) {
                row = pos - first;
                return segment.columns[size_t(slot)];
            }
        }
        return read(ids, pos, field, row);
    }
    // Forgets every value, as of the table's present generation.
    void clear();
    // Clears the cache when the table changed since it was filled.
    void clearIfStale();
    // The table generation the values belong to.
    quint64 generation() const { return m_generation; }

private:
    struct Segment {
        int count = 0;
        std::vector<CachedColumn> columns; // by slot of the hot field, empty until read
        qsizetype values = 0;
    };
    using Segments = std::map<int, Segment>; // by position of the first row

    const CachedColumn &read(const std::vector<qint64> &ids, int pos, int field, int &row);
    Segments::iterator segmentAt(int pos);
    Segments::iterator newSegment(const std::vector<qint64> &ids, int pos);
    // Reads the hot fields the segment lacks.
    void loadSegment(const std::vector<qint64> &ids, Segments::iterator segment);
    void makeRoom(Segments::iterator keep, qsizetype values);

    Database &m_db;
    QString m_quotedTable;
    FieldList m_fields;
    // Statements made once, by the fields read and the size of the id list,
    // and the one used last.
    QHash<QByteArray, HeldStatement> m_segmentSql;
    HeldStatement m_lastStatement;
    int m_lastSizeClass = -1;
    std::vector<int> m_lastWanted;
    std::vector<std::pair<qint64, int>> m_places; // kept for its memory
    Segments m_segments;
    Segments::iterator m_lastSegment = m_segments.end();
    qsizetype m_cachedValues = 0;
    quint64 m_generation = 0;
    // Fields read so far ("hot"), in field order: a segment is read with all
    // of them at once. Each has a slot, its column's place in a segment.
    std::vector<int> m_hot;
    std::vector<int> m_slotOf; // by field; -1 until the field is first read
    // Per field, made when its texts are first read.
    std::vector<std::unique_ptr<TextMemo>> m_memos;
};
