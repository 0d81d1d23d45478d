/*
 * Implements a cursor over one table. It keeps an ordered list of row ids chosen by a compiled
 * filter and order, a current position with Bof and Eof flags, and an edit buffer for the record
 * being changed or inserted. Selections are compiled to SQL once per order, filter and letter-case
 * mode and cached per cursor; rebuild() reads the row ids through the selection's held statement
 * and records the database's generation. Moves, reads and edits call sync() first, which rebuilds
 * the list when the generation has moved and keeps the current record by its row id. Writes go
 * through post() and deleteRecord(), which then signal the database so other cursors resync.
 */
#include "dataset/dataset.h"

#include "dataset/blockcache.h"
#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "dataset/fieldformat.h"
#include "dataset/statement.h"
#include "dataset/turkish.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

namespace {

// Double-quotes a name for SQL, using the name as it stands inside the quotes.
QString quoted(const QString &name)
{
    return QStringLiteral("\"%1\"").arg(name);
}

// Length and three letters tell nearly all field names apart; the slot table
// settles the rest.
quint32 nameHash(QStringView name)
{
    const qsizetype n = name.size();
    if (n == 0)
        return 0;
    // Example: for "Ad", n is 2 and n/2 is 1, so the hash is 2*31 + 'A'*7 + 'd'*3 + 'd' = 62 + 455
    // + 300 + 100 = 917. An empty name hashes to 0.
    return quint32(n) * 31u + name[0].unicode() * 7u + name[n / 2].unicode() * 3u +
           name[n - 1].unicode();
}

// Builds numbered SQLite parameters: first 3 with count 2 gives ?3,?4, and count 0 gives an empty
// string.
QString placeholders(int first, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("?%1").arg(first + i);
    return list.join(QLatin1Char(','));
}

// Compiled selections kept per cursor; more are seldom in use at once.
constexpr qsizetype selectionCacheSize = 64;

} // namespace

// One compiled view of the table. It holds the WHERE text and its values, the ORDER BY text ending
// in rowid, the fields that decide membership or order, and the statements built from them. The
// compiled cache and m_selection share it, so a selection in use survives a cache clear.
struct Dataset::Selection {
    QString where;
    QVariantList binds;
    // The UTF-8 of each text value, bound without a copy; empty for others.
    QList<QByteArray> utf8;
    QString order;
    // One bit per field, set for fields named by the filter or the order. post() rereads the row
    // list only when one of these fields was written.
    QBitArray keyFields;
    // The row list, and Locate by field and kind of match.
    HeldStatement rows;
    // Keyed by the number locate() derives from the field, the kind of match and the letter-case
    // flag.
    std::map<int, HeldStatement> locate;

    // Binds the values from parameter `first` on.
    void bind(Statement &st, int first = 1) const
    {
        // Text values are bound from the UTF-8 bytes kept in utf8, without a copy, so those bytes
        // live as long as this Selection. utf8 has one entry per value, and a default-constructed
        // array marks a value bound through its QVariant.
        for (int i = 0; i < binds.size(); ++i) {
            if (utf8[i].isNull())
                st.bind(first + i, binds[i]);
            else
                st.bindStaticText(first + i, utf8[i]);
        }
    }
};

// Compiled selections by what they were compiled from.
struct Dataset::Compiled {
    struct Key {
        QString order;
        QString filter; // empty when no filter applies
        int mode = 0;   // 0: no filter, 1: filter, 2: filter ignoring letter case
        bool operator==(const Key &o) const
        {
            return mode == o.mode && order == o.order && filter == o.filter;
        }
    };
    struct KeyHash {
        size_t operator()(const Key &k) const { return qHashMulti(0, k.order, k.filter, k.mode); }
    };
    // Maps each key to its shared selection. compileSelection() clears the whole map once it
    // reaches selectionCacheSize.
    std::unordered_map<Key, std::shared_ptr<Selection>, KeyHash> selections;
};

Dataset::Dataset(Database &db, const QString &table, const FieldList &fields,
                 const QString &primaryOrder, QObject *parent)
    : QObject(parent), m_db(db), m_table(table), m_quotedTable(quoted(table)), m_fields(fields),
      m_primaryOrder(primaryOrder)
{
    // m_fieldIndex maps upper-cased names to positions for the slower spellings. The column list
    // fixes the order in which readRecord() reads fields, which is the field list's order.
    QStringList columns;
    for (int i = 0; i < m_fields.size(); ++i) {
        m_fieldIndex.insert(m_fields[i].name.toUpper(), i);
        columns << quoted(m_fields[i].name);
    }
    m_readRecord =
        std::make_unique<HeldStatement>(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?1")
                                            .arg(columns.join(QLatin1Char(',')), m_quotedTable));
    // The slot table is a power of two, at least 8 and at least four times the field count, so
    // probes stay short and masking works. Example: 10 fields need 40 slots, so 8 doubles up to
    // 64.
    size_t slotCount = 8;
    while (slotCount < size_t(m_fields.size()) * 4)
        slotCount *= 2;
    m_nameSlots.assign(slotCount, NameSlot());
    for (int i = 0; i < m_fields.size(); ++i) {
        // The names stay where they are: the field list never changes.
        const QString &name = m_fields.at(i).name;
        size_t slot = nameHash(name) & (slotCount - 1);
        // Linear probing: a taken slot moves on to the next, wrapping through the mask. Slots
        // outnumber fields, so a free slot is always found.
        while (m_nameSlots[slot].index >= 0)
            slot = (slot + 1) & (slotCount - 1);
        m_nameSlots[slot] = {name.constData(), name.size(), i};
    }
    // The block cache reads column values by row id for browsing. Both bit arrays have one bit per
    // field: one marks fields written, the other fields still held only in the raw image.
    m_compiled = std::make_unique<Compiled>();
    m_cache = std::make_unique<BlockCache>(m_db, m_quotedTable, m_fields);
    m_dirty = QBitArray(int(m_fields.size()));
    m_inImage = QBitArray(int(m_fields.size()));
}

Dataset::~Dataset() = default;

namespace {

// Compared in place: names are short, a call to memcmp costs more.
bool sameBytes(const void *a, const void *b, size_t size)
{
    const auto *x = static_cast<const char *>(a);
    const auto *y = static_cast<const char *>(b);
    // Compares eight bytes at a time through memcpy, which reads unaligned memory within the
    // language's aliasing rules, then the rest one byte at a time. Example: 10 bytes take one
    // 8-byte round and two single-byte steps.
    for (; size >= 8; size -= 8, x += 8, y += 8) {
        quint64 u, v;
        std::memcpy(&u, x, 8);
        std::memcpy(&v, y, 8);
        if (u != v)
            return false;
    }
    for (; size > 0; --size, ++x, ++y) {
        if (*x != *y)
            return false;
    }
    return true;
}

// Other spellings of a field name: blanks, brackets, letter case.
[[gnu::noinline]] int spelledIndex(const QHash<QString, int> &byUpperName, const QString &name)
{
    QString key = name.trimmed();
    // Example: " [Ad] " trims to "[Ad]", loses its brackets to become "Ad", and is looked up as
    // "AD". An unknown name gives -1.
    if (key.startsWith(QLatin1Char('[')) && key.endsWith(QLatin1Char(']')))
        key = key.mid(1, key.size() - 2).trimmed();
    return byUpperName.value(key.toUpper(), -1);
}

} // namespace

// The fast path probes from the name's hash and compares the UTF-16 code units byte for byte with
// the declared names. A match is also recorded in m_nameMemo with the caller's string data, the
// declared name, the size and the index.
int Dataset::lookUpFieldIndex(const QString &name) const
{
    const qsizetype size = name.size();
    // Code names fields as they are declared; only other spellings need work.
    const size_t mask = m_nameSlots.size() - 1;
    // The probe stops at the first empty slot. The table always has one, since it holds at least
    // four slots per field.
    for (size_t slot = nameHash(name) & mask; m_nameSlots[slot].index >= 0;
         slot = (slot + 1) & mask) {
        const NameSlot &s = m_nameSlots[slot];
        if (s.size == size && sameBytes(s.name, name.constData(), size_t(size) * sizeof(QChar))) {
            m_nameMemo[nameMemoSlot(name)] = {name.constData(), s.name, size, s.index};
            return s.index;
        }
    }
    // Probing found no exact spelling, so the look-up falls back to the trimmed, unbracketed name
    // without letter case.
    return spelledIndex(m_fieldIndex, name);
}

void Dataset::missingField(const QString &name) const
{
    throw EngineError(QStringLiteral("'%1' alanı bu veri kümesinde (%2) yok.").arg(name, m_table));
}

// ---------------------------------------------------------------- opening

void Dataset::open()
{
    // Opening an active dataset does nothing.
    if (isActive())
        return;
    // The table and every field are checked before anything changes, so a failure leaves the
    // dataset inactive. Field names are matched to columns without letter case.
    if (!m_db.tableExists(m_table))
        throw EngineError(QStringLiteral("'%1' tablosu veri dosyasında yok (%2). Veri dosyası "
                                         "bozulmuş ya da başka bir programa ait olabilir.")
                              .arg(m_table, m_db.filePath()));
    const QStringList columns = m_db.columnNames(m_table);
    for (const FieldDef &f : m_fields) {
        const bool present = std::any_of(columns.begin(), columns.end(), [&](const QString &c) {
            return c.compare(f.name, Qt::CaseInsensitive) == 0;
        });
        if (!present)
            throw EngineError(QStringLiteral("'%1' tablosunda '%2' alanı yok. Veri dosyası bu "
                                             "programın beklediği yapıda değil.")
                                  .arg(m_table, f.name));
    }
    // The selection is compiled from the filter and order set while inactive. An unusable filter
    // or order throws here, before the state changes, so the dataset stays inactive.
    applySelection(compileSelection(m_filtered, m_filterText, m_filterOptions, m_indexFieldNames));
    m_state = State::Browse;
    rebuild();
    // The dataset opens on the first record with Bof set. An empty list gives position -1 with Eof
    // set as well.
    m_pos = m_ids.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_ids.empty();
    emit stateChanged();
    emit rowsChanged();
    emit recordChanged();
}

void Dataset::close()
{
    if (!isActive())
        return;
    m_state = State::Inactive;
    m_ids.clear();
    // The spare list and the position index give their memory back by swapping with empty vectors.
    // The compiled selections and m_selection are kept for the next open().
    std::vector<qint64>().swap(m_spareIds);
    std::vector<qint32>().swap(m_posIndex);
    m_posOfValid = false;
    m_cache->clear();
    m_pos = -1;
    m_eof = m_bof = true;
    m_modified = false;
    emit stateChanged();
    emit rowsChanged();
    emit recordChanged();
}

// ---------------------------------------------------------------- selection

std::shared_ptr<Dataset::Selection> Dataset::compileSelection(bool filtered,
                                                              const QString &filterText,
                                                              FilterOptions options,
                                                              const QString &indexNames) const
{
    // A filter applies only when filtering is on and its text is not blank. Otherwise the key
    // ignores the text, so every unfiltered selection with the same order shares one entry:
    // setFiltered(false) with text "Ad='A'" gives the key {order, "", 0}.
    const bool applied = filtered && !filterText.trimmed().isEmpty();
    Compiled::Key key{indexNames, applied ? filterText : QString(),
                      applied ? (options.testFlag(FoCaseInsensitive) ? 2 : 1) : 0};
    auto &selections = m_compiled->selections;
    if (const auto found = selections.find(key); found != selections.end())
        return found->second;

    auto compiled = std::make_shared<Selection>();
    Selection &s = *compiled;
    s.keyFields = QBitArray(int(m_fields.size()));
    // The filter text is parsed and turned into a WHERE clause with numbered values. The fields it
    // names become key fields, and an unknown name throws through checkedFieldIndex().
    if (applied) {
        const FilterExpression expr = FilterExpression::parse(filterText);
        const FilterExpression::Sql sql = expr.toSql(m_fields, options.testFlag(FoCaseInsensitive));
        s.where = sql.where;
        s.binds = sql.binds;
        for (const QString &name : expr.fieldNames())
            s.keyFields.setBit(checkedFieldIndex(name));
    } else {
        // "1" keeps the WHERE clause valid when there is no filter.
        s.where = QStringLiteral("1");
    }
    QStringList order;
    // A blank order falls back to the primary order. Parts are separated by semicolons, so "A;B"
    // orders by A, then by B.
    const QString names = indexNames.trimmed().isEmpty() ? m_primaryOrder : indexNames;
    for (const QString &part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int index = fieldIndex(part);
        if (index < 0)
            throw EngineError(QStringLiteral("Sıralama için verilen '%1' alanı bu veri kümesinde "
                                             "(%2) yok.")
                                  .arg(part.trimmed(), m_table));
        s.keyFields.setBit(index);
        const FieldDef &f = m_fields[index];
        // A field's own order function comes first. Otherwise textual fields use the Turkish
        // collation and all other fields compare by value.
        if (!f.orderFunction.isEmpty())
            order << f.orderFunction + QLatin1Char('(') + quoted(f.name) + QLatin1Char(')');
        else if (f.isTextual())
            order << quoted(f.name) + QStringLiteral(" COLLATE ") +
                         QLatin1String(turkish::collationName);
        else
            order << quoted(f.name);
    }
    // rowid closes every order, so ties keep the order in which records were added and the order
    // is total. The row list and locate() use this same order.
    order << QStringLiteral("rowid");
    s.order = order.join(QStringLiteral(", "));
    // utf8 gets one entry per value, in the same order, so Selection::bind can walk both lists
    // together.
    for (const QVariant &v : std::as_const(s.binds)) {
        const bool text = v.isValid() && !v.isNull() && v.typeId() == QMetaType::QString;
        s.utf8 << (text ? v.toString().toUtf8() : QByteArray());
    }
    s.rows = HeldStatement(QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3")
                               .arg(m_quotedTable, s.where, s.order));
    // When the cache is full, the whole cache is dropped rather than a single entry. Selections
    // still in use survive through their shared pointers.
    if (qsizetype(selections.size()) >= selectionCacheSize)
        selections.clear();
    selections.emplace(std::move(key), compiled);
    return compiled;
}

void Dataset::applySelection(std::shared_ptr<Selection> s)
{
    m_selection = std::move(s);
}

void Dataset::rebuild()
{
    Selection &selection = *m_selection;
    // Needs a selection to be applied, which open() and the filter and order setters do.
    // StatementScope resets the held statement when the scope ends, also when an exception leaves
    // it.
    Statement &st = selection.rows.in(m_db);
    StatementScope scope(st);
    selection.bind(st);
    // Read into the spare list, so a failure leaves the current one intact.
    std::vector<qint64> &ids = m_spareIds;
    ids.clear();
    while (st.step())
        ids.push_back(st.int64(0));
    // After the swap the new list is current and the old one becomes the next call's spare, so its
    // memory is reused.
    m_ids.swap(ids);
    m_posOfValid = false;
    // Records the generation read, which isStale() compares against. The position index and the
    // block cache are invalidated, since positions may have moved.
    m_syncedGeneration = m_db.generation();
    m_cache->clear(); // positions may have moved
}

bool Dataset::isStale() const
{
    return isActive() && m_syncedGeneration != m_db.generation();
}

bool Dataset::sync()
{
    // Returns true only when a record was current and the rebuild left a different one current,
    // meaning it left the view. No rebuild, or no current record, gives false.
    if (!isStale())
        return false;
    const qint64 keep = currentId();
    // The old position is the fallback: if the record is gone, the one that slid into its place
    // takes over.
    const int oldPos = m_pos;
    rebuild();
    positionOn(keep, oldPos);
    emit rowsChanged();
    emit recordChanged();
    return keep != 0 && currentId() != keep;
}

void Dataset::resyncIfStale()
{
    sync();
}

void Dataset::positionOn(qint64 id, int fallback)
{
    // Example: with ids [5,9,12] and id 9 current at position 1, a rebuild gives [5,12], so
    // position 1 (id 12) becomes current. If 12 at position 2 was current, the rebuild gives
    // [5,9], position 2 is past the end, and position 1 becomes current with Eof set.
    if (m_ids.empty()) {
        m_pos = -1;
        m_eof = m_bof = true;
        return;
    }
    // Id 0 stands for no record and skips the search.
    const int found = id ? positionOf(id, fallback) : -1;
    if (found >= 0) {
        m_pos = found;
        m_eof = m_bof = false;
        return;
    }
    // The record is gone from the view: the one that followed it takes its
    // place; past the end the last record is current and Eof is set.
    if (fallback < 0)
        fallback = 0;
    if (fallback >= int(m_ids.size())) {
        m_pos = int(m_ids.size()) - 1;
        m_eof = true;
        m_bof = false;
    } else {
        m_pos = fallback;
        m_eof = m_bof = false;
    }
}

int Dataset::positionOf(qint64 id, int hint)
{
    // A valid hint is checked first, at the cost of one comparison.
    if (hint >= 0 && hint < int(m_ids.size()) && m_ids[size_t(hint)] == id)
        return hint;
    // Once an index exists it is used. Otherwise a single linear search runs and the index stays
    // unbuilt.
    if (m_posOfValid)
        return indexOfId(id);
    // One look-up does not pay for building the index of every row.
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : int(it - m_ids.begin());
}

namespace {

size_t idSlot(qint64 id, size_t mask)
{
    // Spreads row ids, which are often consecutive, over the table by multiplying with a fixed
    // constant and taking the bits from 32 upward before masking.
    return size_t((quint64(id) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

} // namespace

// Builds one of two layouts. When the ids are dense it is a direct array indexed by id minus the
// smallest id; otherwise it is an open-addressing hash of positions. Dense means a span below four
// times the count plus 64: ids 100..199 (100 rows, span 99) go direct into 100 entries, while ids
// 1 and 1000000 (2 rows) go into a 16-slot hash.
void Dataset::buildPositionIndex()
{
    m_posOfValid = true;
    m_posIndex.clear();
    if (m_ids.empty()) {
        m_posDirect = true;
        m_posBase = 0;
        return;
    }
    const auto [low, high] = std::minmax_element(m_ids.begin(), m_ids.end());
    const quint64 span = quint64(*high) - quint64(*low);
    m_posDirect = span < quint64(m_ids.size()) * 4 + 64;
    if (m_posDirect) {
        m_posBase = *low;
        m_posIndex.assign(size_t(span) + 1, -1);
        for (size_t i = 0; i < m_ids.size(); ++i)
            m_posIndex[size_t(m_ids[i] - m_posBase)] = qint32(i);
        return;
    }
    // The slot count is a power of two, at least 16 and at least twice the row count, so masking
    // works and probing always ends at a free slot.
    size_t slotCount = 16;
    while (slotCount < m_ids.size() * 2)
        slotCount *= 2;
    m_posIndex.assign(slotCount, -1);
    const size_t mask = slotCount - 1;
    for (size_t i = 0; i < m_ids.size(); ++i) {
        size_t slot = idSlot(m_ids[i], mask);
        while (m_posIndex[slot] >= 0)
            slot = (slot + 1) & mask;
        m_posIndex[slot] = qint32(i);
    }
}

int Dataset::indexOfId(qint64 id)
{
    // The index is built lazily, on first use after any change marked it invalid.
    if (!m_posOfValid)
        buildPositionIndex();
    if (m_posDirect) {
        // Unsigned subtraction turns ids below the base into huge values, so one comparison
        // rejects ids on both sides of the range.
        const quint64 at = quint64(id) - quint64(m_posBase);
        return at < m_posIndex.size() ? m_posIndex[size_t(at)] : -1;
    }
    const size_t mask = m_posIndex.size() - 1;
    // Slots hold positions; the id at each position is compared, and the first empty slot ends the
    // search.
    for (size_t slot = idSlot(id, mask); m_posIndex[slot] >= 0; slot = (slot + 1) & mask) {
        if (m_ids[size_t(m_posIndex[slot])] == id)
            return m_posIndex[slot];
    }
    return -1;
}

qint64 Dataset::currentId() const
{
    // 0 stands for no current record, and positionOn() and sync() read it that way.
    if (m_pos < 0 || m_pos >= int(m_ids.size()))
        return 0;
    return m_ids[size_t(m_pos)];
}

void Dataset::goFirstAfterChange()
{
    m_pos = m_ids.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_ids.empty();
    emit rowsChanged();
    emit recordChanged();
}

void Dataset::applyFilterChange(bool filtered, const QString &text, FilterOptions options)
{
    const bool wasApplied = m_filtered && !m_filterText.trimmed().isEmpty();
    const bool willApply = filtered && !text.trimmed().isEmpty();
    // A filter that cannot be used is refused before anything changes: the
    // dataset keeps its filter, its rows, its current record and any edit.
    std::shared_ptr<Selection> selection;
    // Compiles only when the dataset is active and a filter is or was in effect. Changing the
    // options of a filter that does not apply compiles nothing.
    if (isActive() && (willApply || wasApplied))
        selection = compileSelection(filtered, text, options, m_indexFieldNames);
    // Compiling comes first, so a throw leaves everything as it was. Only after that may a pending
    // edit be posted or cancelled.
    checkBrowseMode();
    m_filterText = text;
    m_filterOptions = options;
    m_filtered = filtered;
    // When inactive, or with no filter before or after, only the settings change and the rows
    // stay; open() compiles from these settings later.
    if (!isActive() || (!willApply && !wasApplied))
        return;
    applySelection(std::move(selection));
    rebuild();
    goFirstAfterChange();
}

void Dataset::setFilter(const QString &text)
{
    if (text == m_filterText)
        return;
    applyFilterChange(m_filtered, text, m_filterOptions);
}

void Dataset::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    applyFilterChange(on, m_filterText, m_filterOptions);
}

void Dataset::setFilterOptions(FilterOptions options)
{
    if (options == m_filterOptions)
        return;
    applyFilterChange(m_filtered, m_filterText, options);
}

void Dataset::setIndexFieldNames(const QString &names)
{
    // Unlike the filter setters, this posts or cancels an edit before compiling, and it compiles
    // even when the dataset is inactive, so an unknown field throws at once. The current record is
    // kept by id, with the first row as the fallback.
    checkBrowseMode();
    auto s = compileSelection(m_filtered, m_filterText, m_filterOptions, names);
    m_indexFieldNames = names;
    applySelection(std::move(s));
    if (!isActive())
        return;
    const qint64 keep = currentId();
    rebuild();
    positionOn(keep, 0);
    emit rowsChanged();
    emit recordChanged();
}

void Dataset::refresh()
{
    if (!isActive())
        return;
    // Rereads the rows even when the generation has not moved. The current record stays current,
    // or its successor takes its place.
    checkBrowseMode();
    const qint64 keep = currentId();
    const int oldPos = m_pos;
    rebuild();
    positionOn(keep, oldPos);
    emit rowsChanged();
    emit recordChanged();
}

// ---------------------------------------------------------------- walking

void Dataset::first()
{
    // The edit is posted or cancelled before the resync, so a posted change is already in the rows
    // the move sees.
    checkBrowseMode();
    sync();
    m_pos = m_ids.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_ids.empty();
    emit recordChanged();
}

void Dataset::next()
{
    checkBrowseMode();
    // When the current record went away meanwhile, the one that followed it
    // has taken its place: that is the next record.
    if (sync() && !m_eof)
        return;
    // next() on an empty list, or on the last record, only sets Eof, without a signal; the current
    // record stays.
    if (m_ids.empty()) {
        m_eof = true;
        return;
    }
    if (m_pos < int(m_ids.size()) - 1) {
        ++m_pos;
        m_bof = false;
        emit recordChanged();
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    checkBrowseMode();
    // A current record that went away from the end leaves its predecessor
    // current already.
    if (sync() && m_eof && !m_ids.empty()) {
        m_eof = false;
        return;
    }
    if (m_ids.empty()) {
        m_bof = true;
        return;
    }
    if (m_pos > 0) {
        --m_pos;
        m_eof = false;
        emit recordChanged();
    } else {
        m_bof = true;
    }
}

void Dataset::last()
{
    checkBrowseMode();
    sync();
    // Eof is set on the last record itself, as positionOn() does past the end. On an empty list
    // the position is -1 and both flags are set.
    m_pos = int(m_ids.size()) - 1;
    m_eof = true;
    m_bof = m_ids.empty();
    emit recordChanged();
}

void Dataset::moveTo(int row)
{
    // The row is taken by its record, since posting a pending change first
    // may reorder the view.
    int pos = row;
    // While inserting, the view shows an extra row at the insert position, so rows after it map
    // one lower in the list: with the insert row at 2, row 4 is position 3. Picking the insert row
    // itself changes nothing.
    if (m_state == State::Insert) {
        const int insertRow = currentViewRow();
        if (row == insertRow)
            return;
        if (row > insertRow)
            --pos;
    }
    if (pos < 0 || pos >= int(m_ids.size()))
        return;
    // The target id is taken before checkBrowseMode() may post and reorder the list. positionOf()
    // then finds it in the new list, using the old position as a hint.
    const qint64 target = m_ids[size_t(pos)];
    checkBrowseMode();
    sync();
    const int found = positionOf(target, pos);
    // A target that is no longer in the view, or is already current and not past the end, leaves
    // everything as it is.
    if (found < 0 || (found == m_pos && !m_eof))
        return;
    m_pos = found;
    m_eof = m_bof = false;
    emit recordChanged();
}

int Dataset::recordCount()
{
    // Syncs first, so the count includes changes made through other cursors or free SQL.
    sync();
    return int(m_ids.size());
}

// ---------------------------------------------------------------- editing

void Dataset::setState(State s)
{
    // stateChanged is emitted only on a real change.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void Dataset::requireEditing() const
{
    if (!isEditing())
        throw EngineError(
            QStringLiteral("Kayıt düzenleme durumunda değil; değer yazılamadı (%1).").arg(m_table));
}

void Dataset::edit()
{
    if (!isActive())
        throw EngineError(QStringLiteral("'%1' tablosu açık değil.").arg(m_table));
    if (isEditing())
        return;
    // Editing an empty view starts an insert instead. The record is read fresh by row id into the
    // image, so the buffer starts from the stored values rather than the block cache.
    sync();
    if (m_ids.empty()) {
        insert();
        return;
    }
    if (m_pos < 0)
        m_pos = 0;
    const qint64 id = currentId();
    if (!readRecord(id))
        throw EngineError(QStringLiteral("Düzenlenecek kayıt artık tabloda yok; listeyi yenileyip "
                                         "yeniden deneyin."));
    m_dirty.fill(false);
    m_modified = false;
    m_editId = id;
    setState(State::Edit);
}

void Dataset::insert()
{
    startInsert(false);
}

void Dataset::append()
{
    startInsert(true);
}

// Remembers the position to go back to on cancel, which is also where the insert row shows. Fields
// with a default are normalised into the buffer and marked dirty so post() writes them, but
// m_modified stays false, so checkBrowseMode() cancels an insert nobody typed into.
void Dataset::startInsert(bool appending)
{
    if (!isActive())
        throw EngineError(QStringLiteral("'%1' tablosu açık değil.").arg(m_table));
    checkBrowseMode();
    sync();
    m_posBeforeInsert = m_pos;
    m_appending = appending;
    m_buffer = QVector<QVariant>(m_fields.size());
    m_inImage.fill(false);
    m_dirty.fill(false);
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].defaultValue.isValid()) {
            m_buffer[i] = fieldformat::normalise(m_fields[i], m_fields[i].defaultValue);
            m_dirty.setBit(i);
        }
    }
    m_modified = false;
    m_editId = 0;
    setState(State::Insert);
    emit rowsChanged();
    emit recordChanged();
}

void Dataset::post()
{
    if (!isEditing())
        return;
    // Records whether the rows were current before this write. If another change came in
    // meanwhile, the list is rebuilt whatever was written.
    const bool wasSynced = m_syncedGeneration == m_db.generation();
    const bool inserting = m_state == State::Insert;
    QStringList columns;
    QVariantList values;
    // Collects the dirty fields in field order. AutoInc fields are never written, and an insert
    // also skips fields whose buffer is invalid, leaving them to the column default or NULL.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_dirty.testBit(i) || m_fields[i].type == FieldType::AutoInc)
            continue;
        if (inserting && !buffered(i).isValid())
            continue;
        columns << quoted(m_fields[i].name);
        values << buffered(i);
    }

    qint64 id = m_editId;
    bool wrote = false;
    // An insert with no columns uses DEFAULT VALUES. The new row's id comes from the statement,
    // and the cursor lands on it after the rebuild.
    if (inserting) {
        const QString sql = columns.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_quotedTable)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(m_quotedTable, columns.join(QLatin1Char(',')),
                                           placeholders(1, int(columns.size())));
        Statement &st = m_db.cached(sql);
        StatementScope scope(st);
        st.bindAll(values);
        st.execute();
        id = st.insertedRowId();
        wrote = true;
    } else if (!columns.isEmpty()) {
        // An edit form changes the same few fields again and again: the
        // UPDATE for a set of fields is written once.
        QString &sql = m_updateSql[m_dirty];
        if (sql.isEmpty()) {
            QStringList sets;
            for (int i = 0; i < columns.size(); ++i)
                sets << QStringLiteral("%1=?%2").arg(columns[i]).arg(i + 1);
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?%3")
                      .arg(m_quotedTable, sets.join(QLatin1Char(',')))
                      .arg(columns.size() + 1);
        }
        Statement &st = m_db.cached(sql);
        StatementScope scope(st);
        st.bindAll(values);
        st.bind(int(columns.size()) + 1, m_editId);
        // Zero rows changed means the row id no longer exists. The throw comes before the state is
        // reset, so the edit stays open for the user to cancel.
        if (st.execute() == 0)
            throw EngineError(QStringLiteral(
                "Düzenlenen kayıt bu arada tablodan silinmiş; değişiklikler yazılamadı. "
                "Değişiklikleri iptal edin."));
        wrote = true;
    }

    // Only when the written fields decide the view (filter or order), or the
    // table changed behind this cursor, is the row list read again.
    bool keyTouched = inserting || !wasSynced;
    // Stops at the first dirty field that is also a key field.
    for (int i = 0; i < m_fields.size() && !keyTouched; ++i)
        keyTouched = m_dirty.testBit(i) && m_selection->keyFields.testBit(i);

    const int oldPos = inserting ? m_posBeforeInsert : m_pos;
    // The state is reset before the rebuild and before any signal, so handlers see Browse mode.
    m_inImage.fill(false);
    m_dirty.fill(false);
    m_modified = false;
    m_editId = 0;
    m_state = State::Browse;
    if (keyTouched) {
        rebuild();
        positionOn(id, oldPos);
    } else {
        // The row list is still right. Taking the generation now keeps this cursor's own write
        // from marking it stale.
        m_syncedGeneration = m_db.generation();
    }
    emit stateChanged();
    // notifyChanged() comes after this cursor has synced, so its own handlers find nothing stale.
    // rowsChanged is emitted only when the list was reread.
    if (wrote)
        m_db.notifyChanged();
    emit afterPost();
    if (keyTouched)
        emit rowsChanged();
    emit recordChanged();
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    const bool inserting = m_state == State::Insert;
    m_inImage.fill(false);
    m_dirty.fill(false);
    m_modified = false;
    m_editId = 0;
    m_state = State::Browse;
    // Nothing was written, so cancelling an edit only drops the buffer. An insert returns, after a
    // resync, to the position held before it, and Eof, which positionOn() sets when that position
    // is now past the end, is cleared when any rows remain.
    if (inserting) {
        sync();
        positionOn(0, m_posBeforeInsert);
        if (!m_ids.empty())
            m_eof = false;
    }
    emit stateChanged();
    if (inserting)
        emit rowsChanged();
    emit recordChanged();
}

void Dataset::checkBrowseMode()
{
    // A modified edit or insert is posted and an untouched one is cancelled. If post() throws, the
    // edit stays and the caller's step does not happen.
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

void Dataset::deleteRecord()
{
    // In Insert state, deleting means discarding the new record.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    sync();
    if (m_ids.empty() || m_pos < 0)
        throw EngineError(
            QStringLiteral("Silinecek kayıt yok: '%1' tablosunda görünen kayıt yok.").arg(m_table));
    // Records whether the list was current before the delete, so the generation taken after the
    // delete keeps this cursor's own delete from showing as stale.
    const bool wasSynced = m_syncedGeneration == m_db.generation();
    const qint64 id = currentId();
    {
        Statement &st =
            m_db.cached(QStringLiteral("DELETE FROM %1 WHERE rowid=?1").arg(m_quotedTable));
        StatementScope scope(st);
        st.bind(1, id);
        st.execute();
    }
    // A pending edit of the deleted record is dropped without being written.
    if (m_state == State::Edit) {
        m_inImage.fill(false);
        m_dirty.fill(false);
        m_modified = false;
        m_editId = 0;
        m_state = State::Browse;
        emit stateChanged();
    }
    const int oldPos = m_pos;
    if (wasSynced) {
        // Erasing moves later rows down, so oldPos now holds the following record. When the last
        // record was deleted, oldPos is past the end, and positionOn() makes the new last record
        // current with Eof set.
        m_ids.erase(m_ids.begin() + oldPos);
        m_posOfValid = false;
        m_syncedGeneration = m_db.generation();
        m_cache->clear();
        positionOn(0, oldPos);
    } else {
        rebuild();
        positionOn(0, oldPos);
    }
    m_db.notifyChanged();
    emit rowsChanged();
    emit recordChanged();
}

bool Dataset::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    const int index = checkedFieldIndex(fieldName);
    checkBrowseMode();
    sync();
    const FieldDef &f = m_fields[index];
    enum Kind { Missing, Equal, Prefix };
    // An invalid or null value, or an empty string, searches for a missing value: NULL, and for
    // textual fields also ''.
    const bool missing = !value.isValid() || value.isNull() ||
                         (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    // Numbers, dates and logical values match exactly, whatever the options.
    const bool ci = f.isTextual() && options.testFlag(LoCaseInsensitive);
    const Kind kind = missing                                           ? Missing
                      : f.isTextual() && options.testFlag(LoPartialKey) ? Prefix
                                                                        : Equal;
    QString text;
    QVariant key;
    // A number given as a number (a school number) is bound as it is.
    const bool plainNumber = kind == Equal && f.type == FieldType::Float &&
                             value.typeId() == QMetaType::Double &&
                             std::isfinite(*static_cast<const double *>(value.constData()));
    // Text is folded by turkish::fold() when letter case is ignored, matching the tr_fold()
    // applied to the column. Other types are parsed from text, or normalised to the field's stored
    // form.
    if (kind != Missing && f.isTextual())
        text = ci ? turkish::fold(value.toString()) : value.toString();
    else if (kind != Missing && !plainNumber)
        key = value.typeId() == QMetaType::QString ? fieldformat::parse(f, value.toString())
                                                   : fieldformat::normalise(f, value);

    // The statement depends only on the field, the kind of match and the
    // selection, so it is made once per selection and kept at hand.
    Selection &selection = *m_selection;
    // Packs the field index, the kind (0 to 2, with room for 4) and the case flag into one number.
    // Example: field 3, Prefix (2) with case ignored gives (3*4+2)*2+1 = 29.
    const int sqlKey = (index * 4 + kind) * 2 + (ci ? 1 : 0);
    auto held = selection.locate.find(sqlKey);
    if (held == selection.locate.end()) {
        const QString col = quoted(f.name);
        const QString lhs = ci ? QStringLiteral("tr_fold(%1)").arg(col) : col;
        // Locate's values follow the selection's own, so the filter's ?1..?n keep their numbers:
        // with two filter values, the searched value is ?3.
        const int first = int(selection.binds.size()) + 1;
        QString cond;
        if (kind == Missing)
            cond = f.isTextual() ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(col)
                                 : QStringLiteral("%1 IS NULL").arg(col);
        else if (kind == Prefix)
            cond = QStringLiteral("substr(%1, 1, ?%2) = ?%3").arg(lhs).arg(first).arg(first + 1);
        else
            cond = QStringLiteral("%1 = ?%2").arg(lhs).arg(first);
        // Uses the same WHERE and ORDER BY as the row list plus the condition, with LIMIT 1, so
        // the result is the first match in view order.
        const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE (%2) AND (%3) "
                                           "ORDER BY %4 LIMIT 1")
                                .arg(m_quotedTable, selection.where, cond, selection.order);
        held = selection.locate.emplace(sqlKey, HeldStatement(sql)).first;
    }
    Statement &st = held->second.in(m_db);
    qint64 id = 0;
    {
        StatementScope scope(st);
        selection.bind(st);
        const int first = int(selection.binds.size()) + 1;
        // Prefix binds the count from turkish::characterCount() and the text, and substr compares
        // that many characters. Missing binds nothing beyond the filter's values.
        if (kind == Prefix) {
            st.bind(first, qint64(turkish::characterCount(text)));
            st.bind(first + 1, text);
        } else if (kind == Equal && f.isTextual()) {
            st.bind(first, QVariant(text));
        } else if (plainNumber) {
            st.bindDouble(first, *static_cast<const double *>(value.constData()));
        } else if (kind == Equal) {
            st.bind(first, key);
        }
        if (!st.step())
            return false;
        id = st.int64(0);
    }
    // The match is looked up in the row list. If it is absent, the list lags the table, so it is
    // rebuilt once, keeping the current record, and searched again.
    int pos = indexOfId(id);
    if (pos < 0) {
        // Not in the row list although the table has it: the list is behind.
        const qint64 keep = currentId();
        rebuild();
        positionOn(keep, m_pos);
        emit rowsChanged();
        pos = indexOfId(id);
        if (pos < 0) {
            emit recordChanged();
            return false;
        }
    }
    m_pos = pos;
    m_eof = m_bof = false;
    emit recordChanged();
    return true;
}

// ---------------------------------------------------------------- values

bool Dataset::readRecord(qint64 id)
{
    // Reads every field of one row by id into a compact image. Numbers go into the cell; text and
    // blob bytes are appended to one shared byte buffer, recorded by offset and size. When the row
    // no longer exists, it returns false before the image changes.
    Statement &st = m_readRecord->in(m_db);
    StatementScope scope(st);
    st.bindInt64(1, id);
    if (!st.step())
        return false;
    const int n = int(m_fields.size());
    m_image.resize(size_t(n));
    m_imageBytes.clear();
    for (int i = 0; i < n; ++i) {
        ImageCell &cell = m_image[size_t(i)];
        cell.type = st.columnType(i);
        switch (cell.type) {
        case ColumnType::Integer:
            cell.integer = st.int64(i);
            break;
        case ColumnType::Real:
            cell.real = st.real(i);
            break;
        case ColumnType::Text:
        case ColumnType::Blob: {
            const QByteArrayView bytes = st.bytes(i);
            cell.size = int(bytes.size());
            cell.offset = qsizetype(m_imageBytes.size());
            // An empty value adds no bytes; its size of 0 keeps buffered() from reading any.
            if (cell.size > 0)
                m_imageBytes.insert(m_imageBytes.end(), bytes.begin(), bytes.end());
            break;
        }
        case ColumnType::Null:
            break;
        }
    }
    // The buffer keeps its memory from one edit to the next: a field is
    // read through buffered(), which takes it from the image first.
    if (m_buffer.size() != n)
        m_buffer = QVector<QVariant>(n);
    // This fill also resizes the bit array to n bits.
    m_inImage.fill(true, n);
    return true;
}

const QVariant &Dataset::buffered(int index)
{
    // Converts a field from the image at most once per read and then clears its bit, so a later
    // read does not overwrite a value set by setValue(). Text is decoded from UTF-8 here.
    if (m_inImage.testBit(index)) {
        m_inImage.clearBit(index);
        const ImageCell &cell = m_image[size_t(index)];
        const char *bytes = m_imageBytes.data() + cell.offset;
        QVariant &v = m_buffer[index];
        switch (cell.type) {
        case ColumnType::Integer:
            v = QVariant(cell.integer);
            break;
        case ColumnType::Real:
            v = QVariant(cell.real);
            break;
        case ColumnType::Text:
            v = QVariant(QString::fromUtf8(bytes, cell.size));
            break;
        case ColumnType::Blob:
            v = QVariant(QByteArray(bytes, cell.size));
            break;
        case ColumnType::Null:
            v = QVariant();
            break;
        }
    }
    return m_buffer[index];
}

QVariant Dataset::stored(int pos, int field)
{
    if (pos < 0 || pos >= int(m_ids.size()))
        return QVariant();
    // The cache is asked to drop stale contents first. column() then returns the field's cached
    // column and sets row to pos's place in it.
    m_cache->clearIfStale();
    int row = 0;
    return m_cache->column(m_ids, pos, field, row).at(row);
}

const CachedColumn *Dataset::currentColumn(int index, int &row)
{
    // Returns null while editing, since values then come from the buffer, and when there is no
    // current record. A moved generation first syncs the row list, and the cache is cleared when
    // its generation differs.
    if (isEditing())
        return nullptr;
    const quint64 generation = m_db.generation();
    if (generation != m_syncedGeneration)
        sync();
    if (generation != m_cache->generation())
        m_cache->clear();
    if (m_pos < 0 || m_pos >= int(m_ids.size()))
        return nullptr;
    return &m_cache->column(m_ids, m_pos, index, row);
}

QVariant Dataset::current(int index)
{
    // An index out of range throws. While browsing the value comes from the cached column and
    // while editing from the buffer; with no current record it is an invalid QVariant.
    if (index < 0 || index >= m_fields.size())
        throw EngineError(QStringLiteral("Geçersiz alan sırası: %1").arg(index));
    int row = 0;
    if (const CachedColumn *column = currentColumn(index, row))
        return column->at(row);
    return isEditing() ? buffered(index) : QVariant();
}

QVariant Dataset::natural(int field, const QVariant &v) const
{
    // Converts a stored value to its field's type. NULL gives an invalid QVariant, and a value
    // stored in another type, such as a REAL 5.0 in a Long field, is converted.
    if (!v.isValid() || v.isNull())
        return QVariant();
    // Values stored in their natural type (nearly all) are passed on as they are.
    const int type = v.typeId();
    switch (m_fields[field].type) {
    case FieldType::Float:
        return type == QMetaType::Double ? v : QVariant(v.toDouble());
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::AutoInc:
        return type == QMetaType::LongLong ? v : QVariant(v.toLongLong());
    case FieldType::Logical:
        // Logical values are converted whatever their stored type.
        return QVariant(v.toBool());
    case FieldType::Date: {
        // Dates are stored as yyyy-MM-dd; one written by free SQL in the
        // user's own dd.MM.yyyy still reads as a date.
        const QString text = v.toString();
        // The ISO form is tried first, then fieldformat::parseDate(). A text that is neither reads
        // as invalid, the same as NULL.
        QDate d = QDate::fromString(text, Qt::ISODate);
        if (!d.isValid())
            d = fieldformat::parseDate(text);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    default:
        return type == QMetaType::QString ? v : QVariant(v.toString());
    }
}

QVariant Dataset::value(int index)
{
    return natural(index, current(index));
}

bool Dataset::isNull(const QString &name)
{
    // A date that does not parse also counts as null here.
    return !value(name).isValid();
}

QString Dataset::asString(const QString &name)
{
    const int index = checkedFieldIndex(name);
    const FieldDef &f = m_fields.at(index);
    int row = 0;
    // Textual fields come straight from the cached column's text, without natural(). Other fields
    // are formatted with their display format removed, so they show plain text rather than the
    // mask.
    if (f.isTextual()) {
        const CachedColumn *column = currentColumn(index, row);
        return column ? column->textAt(row) : current(index).toString();
    }
    if (f.displayFormat.isEmpty())
        return fieldformat::displayText(f, value(index));
    FieldDef plain = f;
    plain.displayFormat.clear();
    return fieldformat::displayText(plain, value(index));
}

qint64 Dataset::asInteger(const QString &name)
{
    // A school number is a float field holding a whole number.
    const int index = checkedFieldIndex(name);
    int row = 0;
    if (m_fields.at(index).type == FieldType::Float) {
        const CachedColumn *column = currentColumn(index, row);
        // Rounded to the nearest whole number: 12.6 gives 13.
        return qint64(std::llround(column ? column->numberAt(row) : current(index).toDouble()));
    }
    // Integer fields take the stored value directly. Anything else goes through natural() and is
    // rounded when it is a double.
    if (m_fields[index].isInteger())
        return current(index).toLongLong();
    const QVariant v = value(index);
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(v.toDouble()));
    return v.toLongLong();
}

double Dataset::asFloat(const QString &name)
{
    const int index = checkedFieldIndex(name);
    // Numeric fields skip natural(); other fields are converted first.
    return m_fields[index].isNumeric() ? current(index).toDouble() : value(index).toDouble();
}

bool Dataset::asBoolean(const QString &name)
{
    const int index = checkedFieldIndex(name);
    // Logical fields skip natural(); any other field is converted first.
    return m_fields[index].type == FieldType::Logical ? current(index).toBool()
                                                      : value(index).toBool();
}

QDate Dataset::asDate(const QString &name)
{
    return value(name).toDate();
}

QString Dataset::displayText(int index)
{
    return fieldformat::displayText(m_fields[index], value(index));
}

QString Dataset::editText(int index)
{
    return fieldformat::editText(m_fields[index], value(index));
}

void Dataset::setValue(int index, const QVariant &v)
{
    // requireEditing() comes first. The value is normalised to the field's stored form and its
    // image bit is cleared so buffered() keeps the new value; the field is marked dirty and the
    // record modified.
    requireEditing();
    if (index < 0 || index >= m_fields.size())
        throw EngineError(QStringLiteral("Geçersiz alan sırası: %1").arg(index));
    const FieldDef &f = m_fields[index];
    if (f.type == FieldType::AutoInc)
        throw EngineError(
            QStringLiteral("%1 alanı tablo tarafından verilir; değiştirilemez.").arg(f.name));
    m_buffer[index] = fieldformat::normalise(f, v);
    m_inImage.clearBit(index);
    m_dirty.setBit(index);
    m_modified = true;
    emit fieldChanged(index);
}

void Dataset::setText(int index, const QString &text)
{
    requireEditing();
    // The text is parsed with fieldformat::parse(), and the result is stored as setValue() stores
    // it.
    setValue(index, fieldformat::parse(m_fields[index], text));
}

// ---------------------------------------------------------------- grid rows

int Dataset::viewRowCount() const
{
    // One extra row shows the record being inserted.
    return int(m_ids.size()) + (m_state == State::Insert ? 1 : 0);
}

int Dataset::currentViewRow() const
{
    // An append, or an insert into an empty view (position -1), shows at the end. Any other insert
    // shows at the position it began at and pushes that row down.
    if (m_state == State::Insert) {
        if (m_appending || m_posBeforeInsert < 0)
            return int(m_ids.size());
        return m_posBeforeInsert;
    }
    return m_pos;
}

QVariant Dataset::cellValue(int viewRow, int fieldIndex)
{
    if (fieldIndex < 0 || fieldIndex >= m_fields.size())
        return QVariant();
    // Maps a grid row to a list position: the insert row and the edited row show the buffer, and
    // rows after the insert row are one lower in the list. Example: inserting at row 2, row 5
    // shows list position 4.
    int pos = viewRow;
    if (m_state == State::Insert) {
        const int insertRow = currentViewRow();
        if (viewRow == insertRow)
            return natural(fieldIndex, buffered(fieldIndex));
        if (viewRow > insertRow)
            --pos;
    } else if (m_state == State::Edit && viewRow == m_pos) {
        return natural(fieldIndex, buffered(fieldIndex));
    }
    return natural(fieldIndex, stored(pos, fieldIndex));
}

QString Dataset::cellText(int viewRow, int fieldIndex)
{
    if (fieldIndex < 0 || fieldIndex >= m_fields.size())
        return QString();
    // Formats the value with the field's display format.
    return fieldformat::displayText(m_fields[fieldIndex], cellValue(viewRow, fieldIndex));
}
