#include "dataset/blockcache.h"

#include "dataset/database.h"
#include "dataset/statement.h"

#include <QStringList>
#include <QtAlgorithms>
#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Rows read together when a field value is needed: the one row after a jump,
// `growth` times as many each time reading goes on in the same direction, up
// to maxWindow, so a walk or a scrolling grid costs one query per window.
constexpr int firstWindow = 1;
constexpr int growth = 4;
constexpr int maxWindow = 256;
// Values kept in memory per cursor; the segments farthest from the one being
// read make room for it.
constexpr qsizetype cacheValueLimit = 1 << 17;

QString quoted(const QString &name)
{
    return QStringLiteral("\"%1\"").arg(name);
}

QString placeholders(int first, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("?%1").arg(first + i);
    return list.join(QLatin1Char(','));
}

} // namespace

BlockCache::BlockCache(Database &db, const QString &quotedTable, const FieldList &fields)
    : m_db(db), m_quotedTable(quotedTable), m_fields(fields), m_slotOf(size_t(fields.size()), -1),
      m_memos(size_t(fields.size()))
{
}

BlockCache::~BlockCache() = default;

void BlockCache::clear()
{
    m_segments.clear();
    m_lastSegment = m_segments.end();
    m_cachedValues = 0;
    m_generation = m_db.generation();
}

void BlockCache::clearIfStale()
{
    if (m_db.generation() != m_generation)
        clear();
}

const CachedColumn &BlockCache::read(const std::vector<qint64> &ids, int pos, int field, int &row)
{
    int &slot = m_slotOf[size_t(field)];
    if (slot < 0) {
        slot = int(m_hot.size());
        m_hot.insert(std::upper_bound(m_hot.begin(), m_hot.end(), field), field);
    }
    auto it = segmentAt(pos);
    if (it == m_segments.end())
        it = newSegment(ids, pos);
    std::vector<CachedColumn> &columns = it->second.columns;
    if (size_t(slot) >= columns.size() || !columns[size_t(slot)].loaded())
        loadSegment(ids, it);
    row = pos - it->first;
    return it->second.columns[size_t(slot)];
}

BlockCache::Segments::iterator BlockCache::segmentAt(int pos)
{
    // Reads come mostly from the segment read last.
    const auto holds = [pos](Segments::iterator it) {
        return pos >= it->first && pos < it->first + it->second.count;
    };
    if (m_lastSegment != m_segments.end() && holds(m_lastSegment))
        return m_lastSegment;
    auto it = m_segments.upper_bound(pos);
    if (it == m_segments.begin())
        return m_segments.end();
    --it;
    if (!holds(it))
        return m_segments.end();
    m_lastSegment = it;
    return it;
}

BlockCache::Segments::iterator BlockCache::newSegment(const std::vector<qint64> &ids, int pos)
{
    // Read ahead: more rows than last time while the reads go on forwards or
    // backwards from a segment already read.
    const auto after = m_segments.upper_bound(pos);
    const auto before = after == m_segments.begin() ? m_segments.end() : std::prev(after);
    const int lo = before == m_segments.end() ? 0 : before->first + before->second.count;
    const int hi = after == m_segments.end() ? int(ids.size()) : after->first;
    int start = pos;
    int end = std::min(hi, pos + firstWindow);
    if (before != m_segments.end() && lo == pos) {
        end = std::min(hi, pos + std::min(growth * before->second.count, maxWindow));
    } else if (after != m_segments.end() && hi == pos + 1) {
        start = std::max(lo, pos + 1 - std::min(growth * after->second.count, maxWindow));
        end = pos + 1;
    }
    Segment segment;
    segment.count = end - start;
    return m_segments.emplace_hint(after, start, std::move(segment));
}

void BlockCache::makeRoom(Segments::iterator keep, qsizetype values)
{
    // The segments farthest from the one being read go first.
    while (m_cachedValues + values > cacheValueLimit && m_segments.size() > 1) {
        const auto first = m_segments.begin();
        const auto last = std::prev(m_segments.end());
        const auto victim = first == keep                                              ? last
                            : last == keep                                             ? first
                            : (keep->first - first->first > last->first - keep->first) ? first
                                                                                       : last;
        m_cachedValues -= victim->second.values;
        if (victim == m_lastSegment)
            m_lastSegment = m_segments.end();
        m_segments.erase(victim);
    }
}

void BlockCache::loadSegment(const std::vector<qint64> &ids, Segments::iterator segmentIt)
{
    Segment &segment = segmentIt->second;
    if (segment.columns.size() < m_hot.size())
        segment.columns.resize(m_hot.size());
    std::vector<int> wanted;
    for (int field : m_hot) {
        if (!segment.columns[size_t(m_slotOf[size_t(field)])].loaded())
            wanted.push_back(field);
    }
    if (wanted.empty() || segment.count <= 0)
        return;
    const qsizetype added = qsizetype(wanted.size()) * segment.count;
    makeRoom(segmentIt, added);
    std::vector<CachedColumn *> targets;
    for (int field : wanted) {
        CachedColumn &column = segment.columns[size_t(m_slotOf[size_t(field)])];
        column.spans.assign(size_t(segment.count), {0, -2});
        const FieldDef &f = m_fields[field];
        if (f.isTextual() || f.type == FieldType::Date) {
            const int typical = f.isTextual() ? qMin(f.size, 24) : 10;
            column.text.reserve(size_t(segment.count) * size_t(typical));
            auto &memo = m_memos[size_t(field)];
            if (!memo)
                memo = std::make_unique<TextMemo>();
            column.memo = memo.get();
        } else {
            if (f.type == FieldType::Float)
                column.reals.reserve(size_t(segment.count));
            else
                column.values.reserve(size_t(segment.count));
        }
        targets.push_back(&column);
    }
    segment.values += added;
    m_cachedValues += added;

    // Rows come back in the engine's order, not the view's: each is put in its
    // place by its row id. A view in the table's own order needs no sorting.
    const int start = segmentIt->first;
    std::vector<std::pair<qint64, int>> &places = m_places;
    places.clear();
    places.reserve(size_t(segment.count));
    bool ascending = true;
    for (int i = 0; i < segment.count; ++i) {
        places.emplace_back(ids[size_t(start + i)], i);
        ascending = ascending && (i == 0 || places[size_t(i - 1)].first < places[size_t(i)].first);
    }
    if (!ascending)
        std::sort(places.begin(), places.end());

    // Rows whose ids lie close together (the table's own order) are read as a
    // range; scattered ones by their ids, one statement per window size padded
    // with ids that do not exist.
    const qint64 lowest = places.front().first;
    const qint64 highest = places.back().first;
    const bool range = highest - lowest < 2 * qint64(segment.count);
    int marks = 1;
    while (marks < segment.count)
        marks *= 2;
    const int sizeClass = range ? 0 : 1 + int(qCountTrailingZeroBits(quint32(marks)));
    // A walk reads the same fields block after block: the statement of the
    // last block is tried first.
    if (sizeClass != m_lastSizeClass || wanted != m_lastWanted) {
        QByteArray key(1, char(sizeClass));
        for (int field : wanted)
            key.append(char(field)); // a table has far fewer than 256 fields
        auto held = m_segmentSql.constFind(key);
        if (held == m_segmentSql.constEnd()) {
            QStringList names;
            for (int field : wanted)
                names << quoted(m_fields[field].name);
            const QString columns = names.join(QLatin1Char(','));
            held = m_segmentSql.insert(
                key, HeldStatement(
                         range ? QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid BETWEEN ?1 "
                                                "AND ?2")
                                     .arg(columns, m_quotedTable)
                               : QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                                     .arg(columns, m_quotedTable, placeholders(1, marks))));
        }
        m_lastStatement = held.value();
        m_lastSizeClass = sizeClass;
        m_lastWanted = wanted;
    }
    Statement &st = m_lastStatement.in(m_db);
    StatementScope scope(st);
    if (range) {
        st.bindInt64(1, lowest);
        st.bindInt64(2, highest);
    } else {
        for (int i = 0; i < marks; ++i)
            st.bindInt64(i + 1, i < segment.count ? places[size_t(i)].first : -1);
    }
    // Rows come in ascending row ids in practice, so the next place is
    // usually the one after the last.
    auto place = places.begin();
    while (st.step()) {
        const qint64 id = st.int64(0);
        if (place == places.end() || place->first != id)
            place = std::lower_bound(places.begin(), places.end(), std::pair{id, 0});
        if (place == places.end() || place->first != id)
            continue; // a row in the range that the view leaves out
        for (size_t c = 0; c < targets.size(); ++c) {
            CachedColumn &column = *targets[c];
            auto &span = column.spans[size_t(place->second)];
            const int k = int(c) + 1;
            switch (st.columnType(k)) {
            case ColumnType::Null:
                break;
            case ColumnType::Text: {
                const QByteArrayView text = st.bytes(k);
                const int n = int(text.size());
                span = {qint32(column.text.size()), n};
                column.text.append(text.data(), size_t(n));
                break;
            }
            case ColumnType::Integer:
                span = {qint32(column.values.size()), -1};
                column.values.emplace_back(st.int64(k));
                break;
            case ColumnType::Real:
                span = {qint32(column.reals.size()), -3};
                column.reals.push_back(st.real(k));
                break;
            case ColumnType::Blob:
                span = {qint32(column.values.size()), -1};
                column.values.push_back(st.value(k));
            }
        }
        ++place;
    }
}

QString TextMemo::lookUp(const char *utf8, qsizetype size)
{
    // Length, first and last eight bytes: enough to spread a field's texts.
    quint64 head = 0, tail = 0;
    if (size >= 8) {
        std::memcpy(&head, utf8, 8);
        std::memcpy(&tail, utf8 + size - 8, 8);
    } else {
        for (qsizetype i = 0; i < size; ++i)
            head = (head << 8) | quint8(utf8[i]);
    }
    const quint64 hash =
        (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ (quint64(size) << 32);
    Slot &slot = m_slots[(hash >> 58) % slotCount];
    if (slot.size == size && std::memcmp(slot.bytes, utf8, size_t(size)) == 0) {
        ++m_hits;
        return slot.text;
    }
    ++m_misses;
    slot.size = int(size);
    std::memcpy(slot.bytes, utf8, size_t(size));
    slot.text = QString::fromUtf8(utf8, size);
    return slot.text;
}

QString CachedColumn::make(qint32 start, qint32 length) const
{
    return memo ? memo->text(text.data() + start, length)
                : QString::fromUtf8(text.data() + start, length);
}

QVariant CachedColumn::at(int row) const
{
    const auto [start, length] = spans[size_t(row)];
    if (length >= 0)
        return QVariant(make(start, length));
    if (length == -3)
        return QVariant(reals[size_t(start)]);
    return length == -1 ? values[size_t(start)] : QVariant();
}

QString CachedColumn::textAt(int row) const
{
    const auto [start, length] = spans[size_t(row)];
    if (length >= 0)
        return make(start, length);
    if (length == -3)
        return QVariant(reals[size_t(start)]).toString();
    return length == -1 ? values[size_t(start)].toString() : QString();
}

double CachedColumn::numberAt(int row) const
{
    const auto [start, length] = spans[size_t(row)];
    if (length == -3)
        return reals[size_t(start)];
    if (length == -1) {
        const QVariant &v = values[size_t(start)];
        return v.typeId() == QMetaType::Double ? *static_cast<const double *>(v.constData())
                                               : v.toDouble();
    }
    return length >= 0 ? QString::fromUtf8(text.data() + start, length).toDouble() : 0.0;
}
