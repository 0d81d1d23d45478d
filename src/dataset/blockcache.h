#pragma once

#include <QBitArray>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <map>
#include <string>
#include <vector>

#include "dataset/fielddef.h"

class Database;

// Stored values of one field for the rows of a block. Texts stay UTF-8, back
// to back, until they are read: one buffer instead of a string each.
struct CachedColumn {
    // Per row: start and length of its text; length -1: `values[start]`;
    // length -2: null.
    std::vector<std::pair<qint32, qint32>> spans;
    std::string text;
    std::vector<QVariant> values;
    bool loaded() const { return !spans.empty(); }
    QVariant at(int row) const;
    QString textAt(int row) const;
    double numberAt(int row) const;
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
    // `ids`, read first when missing; `row` is the row's place in it.
    const CachedColumn &column(const std::vector<qint64> &ids, int pos, int field, int &row);
    // Forgets every value, as of the table's present generation.
    void clear();
    // Clears the cache when the table changed since it was filled.
    void clearIfStale();
    // The table generation the values belong to.
    quint64 generation() const { return m_generation; }

private:
    struct Segment {
        int count = 0;
        std::vector<CachedColumn> columns; // one per field, empty until read
        qsizetype values = 0;
    };
    using Segments = std::map<int, Segment>; // by position of the first row

    Segments::iterator segmentAt(int pos);
    Segments::iterator newSegment(const std::vector<qint64> &ids, int pos);
    // Reads the hot fields the segment lacks.
    void loadSegment(const std::vector<qint64> &ids, Segments::iterator segment);
    void makeRoom(Segments::iterator keep, qsizetype values);

    Database &m_db;
    QString m_quotedTable;
    FieldList m_fields;
    // Statements made once, by the fields read and the size of the id list.
    QHash<QByteArray, QString> m_segmentSql;
    Segments m_segments;
    Segments::iterator m_lastSegment = m_segments.end();
    qsizetype m_cachedValues = 0;
    quint64 m_generation = 0;
    // Fields read so far: a segment is read with all of them at once.
    QBitArray m_hot;
};
