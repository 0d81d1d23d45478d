#include "dataset/dataset.h"

#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "dataset/fieldformat.h"
#include "dataset/statement.h"
#include "dataset/turkish.h"

#include <QStringList>
#include <QtAlgorithms>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <sqlite3.h>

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

// Length and three letters tell nearly all field names apart; the slot table
// settles the rest.
quint32 nameHash(QStringView name)
{
    const qsizetype n = name.size();
    if (n == 0)
        return 0;
    return quint32(n) * 31u + name[0].unicode() * 7u + name[n / 2].unicode() * 3u +
           name[n - 1].unicode();
}

bool sameName(const QString &a, const QString &b)
{
    return a.size() == b.size() &&
           std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0;
}

QString placeholders(int first, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("?%1").arg(first + i);
    return list.join(QLatin1Char(','));
}

} // namespace

Dataset::Dataset(Database &db, const QString &table, const FieldList &fields,
                 const QString &primaryOrder, QObject *parent)
    : QObject(parent), m_db(db), m_table(table), m_quotedTable(quoted(table)), m_fields(fields),
      m_primaryOrder(primaryOrder)
{
    QStringList columns;
    for (int i = 0; i < m_fields.size(); ++i) {
        m_fieldIndex.insert(m_fields[i].name.toUpper(), i);
        columns << quoted(m_fields[i].name);
    }
    m_readRecordSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?1")
                          .arg(columns.join(QLatin1Char(',')), m_quotedTable);
    size_t slotCount = 8;
    while (slotCount < size_t(m_fields.size()) * 4)
        slotCount *= 2;
    m_nameSlots.assign(slotCount, -1);
    for (int i = 0; i < m_fields.size(); ++i) {
        size_t slot = nameHash(m_fields[i].name) & (slotCount - 1);
        while (m_nameSlots[slot] >= 0)
            slot = (slot + 1) & (slotCount - 1);
        m_nameSlots[slot] = i;
    }
    m_hot = QBitArray(int(m_fields.size()));
    m_dirty = QBitArray(int(m_fields.size()));
}

Dataset::~Dataset() = default;

int Dataset::fieldIndex(const QString &name) const
{
    // Code names fields as they are declared; only other spellings need work.
    const size_t mask = m_nameSlots.size() - 1;
    for (size_t slot = nameHash(name) & mask; m_nameSlots[slot] >= 0; slot = (slot + 1) & mask) {
        if (sameName(m_fields[m_nameSlots[slot]].name, name))
            return m_nameSlots[slot];
    }
    QString key = name.trimmed();
    if (key.startsWith(QLatin1Char('[')) && key.endsWith(QLatin1Char(']')))
        key = key.mid(1, key.size() - 2).trimmed();
    return m_fieldIndex.value(key.toUpper(), -1);
}

int Dataset::checkedFieldIndex(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw EngineError(
            QStringLiteral("'%1' alanı bu veri kümesinde (%2) yok.").arg(name, m_table));
    return index;
}

// ---------------------------------------------------------------- opening

void Dataset::open()
{
    if (isActive())
        return;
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
    applySelection(compileSelection(m_filtered, m_filterText, m_filterOptions, m_indexFieldNames));
    m_state = State::Browse;
    rebuild();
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
    std::vector<qint64>().swap(m_spareIds);
    m_posOf.clear();
    m_posOfValid = false;
    dropCache();
    m_pos = -1;
    m_eof = m_bof = true;
    m_modified = false;
    emit stateChanged();
    emit rowsChanged();
    emit recordChanged();
}

// ---------------------------------------------------------------- selection

Dataset::Selection Dataset::compileSelection(bool filtered, const QString &filterText,
                                             FilterOptions options, const QString &indexNames) const
{
    Selection s;
    s.keyFields = QBitArray(int(m_fields.size()));
    if (filtered && !filterText.trimmed().isEmpty()) {
        const FilterExpression expr = FilterExpression::parse(filterText);
        const FilterExpression::Sql sql = expr.toSql(m_fields, options.testFlag(FoCaseInsensitive));
        s.where = sql.where;
        s.binds = sql.binds;
        for (const QString &name : expr.fieldNames())
            s.keyFields.setBit(checkedFieldIndex(name));
    } else {
        s.where = QStringLiteral("1");
    }
    QStringList order;
    const QString names = indexNames.trimmed().isEmpty() ? m_primaryOrder : indexNames;
    for (const QString &part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int index = fieldIndex(part);
        if (index < 0)
            throw EngineError(QStringLiteral("Sıralama için verilen '%1' alanı bu veri kümesinde "
                                             "(%2) yok.")
                                  .arg(part.trimmed(), m_table));
        s.keyFields.setBit(index);
        const FieldDef &f = m_fields[index];
        if (!f.orderFunction.isEmpty())
            order << f.orderFunction + QLatin1Char('(') + quoted(f.name) + QLatin1Char(')');
        else if (f.isTextual())
            order << quoted(f.name) + QStringLiteral(" COLLATE ") +
                         QLatin1String(turkish::collationName);
        else
            order << quoted(f.name);
    }
    order << QStringLiteral("rowid");
    s.order = order.join(QStringLiteral(", "));
    return s;
}

void Dataset::applySelection(const Selection &s)
{
    m_selection = s;
    m_locateSql.clear();
}

void Dataset::rebuild()
{
    Statement &st = m_db.cached(QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3")
                                    .arg(m_quotedTable, m_selection.where, m_selection.order));
    StatementScope scope(st);
    st.bindAll(m_selection.binds);
    // Read into the spare list, so a failure leaves the current one intact.
    std::vector<qint64> &ids = m_spareIds;
    ids.clear();
    sqlite3_stmt *raw = st.raw();
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int64(raw, 0));
        } else if (rc == SQLITE_DONE) {
            break;
        } else {
            m_db.fail(rc);
        }
    }
    m_ids.swap(ids);
    m_posOfValid = false;
    m_syncedGeneration = m_db.generation();
    dropCache(); // positions may have moved
}

bool Dataset::isStale() const
{
    return isActive() && m_syncedGeneration != m_db.generation();
}

bool Dataset::sync()
{
    if (!isStale())
        return false;
    const qint64 keep = currentId();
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
    if (m_ids.empty()) {
        m_pos = -1;
        m_eof = m_bof = true;
        return;
    }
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
    if (hint >= 0 && hint < int(m_ids.size()) && m_ids[size_t(hint)] == id)
        return hint;
    if (m_posOfValid)
        return m_posOf.value(id, -1);
    // One look-up does not pay for building the index of every row.
    const auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : int(it - m_ids.begin());
}

int Dataset::indexOfId(qint64 id)
{
    if (!m_posOfValid) {
        m_posOf.clear();
        m_posOf.reserve(qsizetype(m_ids.size()));
        for (int i = 0; i < int(m_ids.size()); ++i)
            m_posOf.insert(m_ids[size_t(i)], i);
        m_posOfValid = true;
    }
    return m_posOf.value(id, -1);
}

qint64 Dataset::currentId() const
{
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
    Selection selection;
    if (isActive() && (willApply || wasApplied))
        selection = compileSelection(filtered, text, options, m_indexFieldNames);
    checkBrowseMode();
    m_filterText = text;
    m_filterOptions = options;
    m_filtered = filtered;
    if (!isActive() || (!willApply && !wasApplied))
        return;
    applySelection(selection);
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
    checkBrowseMode();
    const Selection s = compileSelection(m_filtered, m_filterText, m_filterOptions, names);
    m_indexFieldNames = names;
    applySelection(s);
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
    if (m_state == State::Insert) {
        const int insertRow = currentViewRow();
        if (row == insertRow)
            return;
        if (row > insertRow)
            --pos;
    }
    if (pos < 0 || pos >= int(m_ids.size()))
        return;
    const qint64 target = m_ids[size_t(pos)];
    checkBrowseMode();
    sync();
    const int found = positionOf(target, pos);
    if (found < 0 || (found == m_pos && !m_eof))
        return;
    m_pos = found;
    m_eof = m_bof = false;
    emit recordChanged();
}

int Dataset::recordCount()
{
    sync();
    return int(m_ids.size());
}

// ---------------------------------------------------------------- editing

void Dataset::setState(State s)
{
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
    sync();
    if (m_ids.empty()) {
        insert();
        return;
    }
    if (m_pos < 0)
        m_pos = 0;
    const qint64 id = currentId();
    QVector<QVariant> record = readRecord(id);
    if (record.isEmpty())
        throw EngineError(QStringLiteral("Düzenlenecek kayıt artık tabloda yok; listeyi yenileyip "
                                         "yeniden deneyin."));
    m_buffer = std::move(record);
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

void Dataset::startInsert(bool appending)
{
    if (!isActive())
        throw EngineError(QStringLiteral("'%1' tablosu açık değil.").arg(m_table));
    checkBrowseMode();
    sync();
    m_posBeforeInsert = m_pos;
    m_appending = appending;
    m_buffer = QVector<QVariant>(m_fields.size());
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
    const bool wasSynced = m_syncedGeneration == m_db.generation();
    const bool inserting = m_state == State::Insert;
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_dirty.testBit(i) || m_fields[i].type == FieldType::AutoInc)
            continue;
        if (inserting && !m_buffer[i].isValid())
            continue;
        columns << quoted(m_fields[i].name);
        values << m_buffer[i];
    }

    qint64 id = m_editId;
    bool wrote = false;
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
        id = sqlite3_last_insert_rowid(m_db.handle());
        wrote = true;
    } else if (!columns.isEmpty()) {
        QStringList sets;
        for (int i = 0; i < columns.size(); ++i)
            sets << QStringLiteral("%1=?%2").arg(columns[i]).arg(i + 1);
        Statement &st = m_db.cached(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?%3")
                                        .arg(m_quotedTable, sets.join(QLatin1Char(',')))
                                        .arg(columns.size() + 1));
        StatementScope scope(st);
        st.bindAll(values);
        st.bind(int(columns.size()) + 1, m_editId);
        if (st.execute() == 0)
            throw EngineError(QStringLiteral(
                "Düzenlenen kayıt bu arada tablodan silinmiş; değişiklikler yazılamadı. "
                "Değişiklikleri iptal edin."));
        wrote = true;
    }

    // Only when the written fields decide the view (filter or order), or the
    // table changed behind this cursor, is the row list read again.
    bool keyTouched = inserting || !wasSynced;
    for (int i = 0; i < m_fields.size() && !keyTouched; ++i)
        keyTouched = m_dirty.testBit(i) && m_selection.keyFields.testBit(i);

    const int oldPos = inserting ? m_posBeforeInsert : m_pos;
    m_buffer.clear();
    m_dirty.fill(false);
    m_modified = false;
    m_editId = 0;
    m_state = State::Browse;
    if (keyTouched) {
        rebuild();
        positionOn(id, oldPos);
    } else {
        m_syncedGeneration = m_db.generation();
    }
    emit stateChanged();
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
    m_buffer.clear();
    m_dirty.fill(false);
    m_modified = false;
    m_editId = 0;
    m_state = State::Browse;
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
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

void Dataset::deleteRecord()
{
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    sync();
    if (m_ids.empty() || m_pos < 0)
        throw EngineError(
            QStringLiteral("Silinecek kayıt yok: '%1' tablosunda görünen kayıt yok.").arg(m_table));
    const bool wasSynced = m_syncedGeneration == m_db.generation();
    const qint64 id = currentId();
    {
        Statement &st =
            m_db.cached(QStringLiteral("DELETE FROM %1 WHERE rowid=?1").arg(m_quotedTable));
        StatementScope scope(st);
        st.bind(1, id);
        st.execute();
    }
    if (m_state == State::Edit) {
        m_buffer.clear();
        m_dirty.fill(false);
        m_modified = false;
        m_editId = 0;
        m_state = State::Browse;
        emit stateChanged();
    }
    const int oldPos = m_pos;
    if (wasSynced) {
        m_ids.erase(m_ids.begin() + oldPos);
        m_posOfValid = false;
        m_syncedGeneration = m_db.generation();
        dropCache();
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
    const bool missing = !value.isValid() || value.isNull() ||
                         (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    // Numbers, dates and logical values match exactly, whatever the options.
    const bool ci = f.isTextual() && options.testFlag(LoCaseInsensitive);
    const Kind kind = missing                                           ? Missing
                      : f.isTextual() && options.testFlag(LoPartialKey) ? Prefix
                                                                        : Equal;
    QString text;
    QVariant key;
    if (kind != Missing && f.isTextual())
        text = ci ? turkish::fold(value.toString()) : value.toString();
    else if (kind != Missing)
        key = value.typeId() == QMetaType::QString ? fieldformat::parse(f, value.toString())
                                                   : fieldformat::normalise(f, value);

    // The statement depends only on the field, the kind of match and the
    // selection, so it is made once per selection.
    const int sqlKey = (index * 4 + kind) * 2 + (ci ? 1 : 0);
    auto sql = m_locateSql.constFind(sqlKey);
    if (sql == m_locateSql.constEnd()) {
        const QString col = quoted(f.name);
        const QString lhs = ci ? QStringLiteral("tr_fold(%1)").arg(col) : col;
        const int first = int(m_selection.binds.size()) + 1;
        QString cond;
        if (kind == Missing)
            cond = f.isTextual() ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(col)
                                 : QStringLiteral("%1 IS NULL").arg(col);
        else if (kind == Prefix)
            cond = QStringLiteral("substr(%1, 1, ?%2) = ?%3").arg(lhs).arg(first).arg(first + 1);
        else
            cond = QStringLiteral("%1 = ?%2").arg(lhs).arg(first);
        sql = m_locateSql.insert(
            sqlKey, QStringLiteral("SELECT rowid FROM %1 WHERE (%2) AND (%3) "
                                   "ORDER BY %4 LIMIT 1")
                        .arg(m_quotedTable, m_selection.where, cond, m_selection.order));
    }
    Statement &st = m_db.cached(*sql);
    qint64 id = 0;
    {
        StatementScope scope(st);
        st.bindAll(m_selection.binds);
        const int first = int(m_selection.binds.size()) + 1;
        if (kind == Prefix) {
            st.bind(first, qint64(turkish::characterCount(text)));
            st.bind(first + 1, text);
        } else if (kind == Equal) {
            st.bind(first, f.isTextual() ? QVariant(text) : key);
        }
        if (!st.step())
            return false;
        id = st.int64(0);
    }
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

void Dataset::dropCache()
{
    m_segments.clear();
    m_lastSegment = m_segments.end();
    m_cachedValues = 0;
    m_cacheGeneration = m_db.generation();
}

void Dataset::dropCacheIfStale()
{
    if (m_db.generation() != m_cacheGeneration)
        dropCache();
}

Dataset::Segments::iterator Dataset::segmentAt(int pos)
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

Dataset::Segments::iterator Dataset::newSegment(int pos)
{
    // Read ahead: more rows than last time while the reads go on forwards or
    // backwards from a segment already read.
    const auto after = m_segments.upper_bound(pos);
    const auto before = after == m_segments.begin() ? m_segments.end() : std::prev(after);
    const int lo = before == m_segments.end() ? 0 : before->first + before->second.count;
    const int hi = after == m_segments.end() ? int(m_ids.size()) : after->first;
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
    segment.columns.resize(size_t(m_fields.size()));
    return m_segments.emplace_hint(after, start, std::move(segment));
}

void Dataset::makeRoom(Segments::iterator keep, qsizetype values)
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

void Dataset::loadSegment(Segments::iterator segmentIt)
{
    Segment &segment = segmentIt->second;
    std::vector<int> wanted;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_hot.testBit(i) && !segment.columns[size_t(i)].loaded())
            wanted.push_back(i);
    }
    if (wanted.empty() || segment.count <= 0)
        return;
    const qsizetype added = qsizetype(wanted.size()) * segment.count;
    makeRoom(segmentIt, added);
    std::vector<Column *> targets;
    for (int field : wanted) {
        Column &column = segment.columns[size_t(field)];
        column.spans.assign(size_t(segment.count), {0, -2});
        const FieldDef &f = m_fields[field];
        if (f.isTextual() || f.type == FieldType::Date) {
            const int typical = f.isTextual() ? qMin(f.size, 24) : 10;
            column.text.reserve(size_t(segment.count) * size_t(typical));
        } else {
            column.values.reserve(size_t(segment.count));
        }
        targets.push_back(&column);
    }
    segment.values += added;
    m_cachedValues += added;

    // Rows come back in the engine's order, not the view's: each is put in its
    // place by its row id.
    const int start = segmentIt->first;
    std::vector<std::pair<qint64, int>> places;
    places.reserve(size_t(segment.count));
    for (int i = 0; i < segment.count; ++i)
        places.emplace_back(m_ids[size_t(start + i)], i);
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
    QByteArray key(1, char(sizeClass));
    for (int field : wanted)
        key.append(char(field)); // a table has far fewer than 256 fields
    auto sql = m_segmentSql.constFind(key);
    if (sql == m_segmentSql.constEnd()) {
        QStringList names;
        for (int field : wanted)
            names << quoted(m_fields[field].name);
        const QString columns = names.join(QLatin1Char(','));
        sql = m_segmentSql.insert(
            key, range ? QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid BETWEEN ?1 AND ?2")
                             .arg(columns, m_quotedTable)
                       : QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                             .arg(columns, m_quotedTable, placeholders(1, marks)));
    }
    Statement &st = m_db.cached(*sql);
    StatementScope scope(st);
    sqlite3_stmt *raw = st.raw();
    if (range) {
        sqlite3_bind_int64(raw, 1, lowest);
        sqlite3_bind_int64(raw, 2, highest);
    } else {
        for (int i = 0; i < marks; ++i)
            sqlite3_bind_int64(raw, i + 1, i < segment.count ? places[size_t(i)].first : -1);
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
            Column &column = *targets[c];
            auto &span = column.spans[size_t(place->second)];
            const int k = int(c) + 1;
            sqlite3_value *v = sqlite3_column_value(raw, k);
            switch (sqlite3_value_type(v)) {
            case SQLITE_NULL:
                break;
            case SQLITE_TEXT: {
                const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
                const int n = sqlite3_value_bytes(v);
                span = {qint32(column.text.size()), n};
                column.text.append(p, size_t(n));
                break;
            }
            case SQLITE_INTEGER:
                span = {qint32(column.values.size()), -1};
                column.values.emplace_back(qint64(sqlite3_value_int64(v)));
                break;
            case SQLITE_FLOAT:
                span = {qint32(column.values.size()), -1};
                column.values.emplace_back(sqlite3_value_double(v));
                break;
            default:
                span = {qint32(column.values.size()), -1};
                column.values.push_back(st.value(k));
            }
        }
        ++place;
    }
}

QVector<QVariant> Dataset::readRecord(qint64 id)
{
    Statement &st = m_db.cached(m_readRecordSql);
    StatementScope scope(st);
    st.bind(1, id);
    QVector<QVariant> values;
    if (!st.step())
        return values;
    values.resize(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        values[i] = st.value(i);
    return values;
}

QVariant Dataset::Column::at(int row) const
{
    const auto [start, length] = spans[size_t(row)];
    if (length >= 0)
        return QVariant(QString::fromUtf8(text.data() + start, length));
    return length == -1 ? values[size_t(start)] : QVariant();
}

QString Dataset::Column::textAt(int row) const
{
    const auto [start, length] = spans[size_t(row)];
    if (length >= 0)
        return QString::fromUtf8(text.data() + start, length);
    return length == -1 ? values[size_t(start)].toString() : QString();
}

double Dataset::Column::numberAt(int row) const
{
    const auto [start, length] = spans[size_t(row)];
    if (length == -1)
        return values[size_t(start)].toDouble();
    return length >= 0 ? QString::fromUtf8(text.data() + start, length).toDouble() : 0.0;
}

QVariant Dataset::stored(int pos, int field)
{
    if (pos < 0 || pos >= int(m_ids.size()))
        return QVariant();
    dropCacheIfStale();
    auto it = segmentAt(pos);
    if (it == m_segments.end() || !it->second.columns[size_t(field)].loaded()) {
        m_hot.setBit(field);
        if (it == m_segments.end())
            it = newSegment(pos);
        loadSegment(it);
    }
    return it->second.columns[size_t(field)].at(pos - it->first);
}

const Dataset::Column *Dataset::currentColumn(int index, int &row)
{
    if (isEditing())
        return nullptr;
    const quint64 generation = m_db.generation();
    if (generation != m_syncedGeneration)
        sync();
    if (generation != m_cacheGeneration)
        dropCache();
    if (m_pos < 0 || m_pos >= int(m_ids.size()))
        return nullptr;
    auto it = segmentAt(m_pos);
    if (it == m_segments.end() || !it->second.columns[size_t(index)].loaded()) {
        m_hot.setBit(index);
        if (it == m_segments.end())
            it = newSegment(m_pos);
        loadSegment(it);
    }
    row = m_pos - it->first;
    return &it->second.columns[size_t(index)];
}

QVariant Dataset::current(int index)
{
    if (index < 0 || index >= m_fields.size())
        throw EngineError(QStringLiteral("Geçersiz alan sırası: %1").arg(index));
    int row = 0;
    if (const Column *column = currentColumn(index, row))
        return column->at(row);
    return isEditing() ? m_buffer[index] : QVariant();
}

QVariant Dataset::natural(int field, const QVariant &v) const
{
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
        return QVariant(v.toBool());
    case FieldType::Date: {
        // Dates are stored as yyyy-MM-dd; one written by free SQL in the
        // user's own dd.MM.yyyy still reads as a date.
        const QString text = v.toString();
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
    return !value(name).isValid();
}

QString Dataset::asString(const QString &name)
{
    const int index = checkedFieldIndex(name);
    const FieldDef &f = m_fields[index];
    int row = 0;
    if (f.isTextual()) {
        const Column *column = currentColumn(index, row);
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
    if (m_fields[index].type == FieldType::Float) {
        const Column *column = currentColumn(index, row);
        return qint64(std::llround(column ? column->numberAt(row) : current(index).toDouble()));
    }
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
    return m_fields[index].isNumeric() ? current(index).toDouble() : value(index).toDouble();
}

bool Dataset::asBoolean(const QString &name)
{
    const int index = checkedFieldIndex(name);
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
    requireEditing();
    if (index < 0 || index >= m_fields.size())
        throw EngineError(QStringLiteral("Geçersiz alan sırası: %1").arg(index));
    const FieldDef &f = m_fields[index];
    if (f.type == FieldType::AutoInc)
        throw EngineError(
            QStringLiteral("%1 alanı tablo tarafından verilir; değiştirilemez.").arg(f.name));
    m_buffer[index] = fieldformat::normalise(f, v);
    m_dirty.setBit(index);
    m_modified = true;
    emit fieldChanged(index);
}

void Dataset::setText(int index, const QString &text)
{
    requireEditing();
    setValue(index, fieldformat::parse(m_fields[index], text));
}

// ---------------------------------------------------------------- grid rows

int Dataset::viewRowCount() const
{
    return int(m_ids.size()) + (m_state == State::Insert ? 1 : 0);
}

int Dataset::currentViewRow() const
{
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
    int pos = viewRow;
    if (m_state == State::Insert) {
        const int insertRow = currentViewRow();
        if (viewRow == insertRow)
            return natural(fieldIndex, m_buffer[fieldIndex]);
        if (viewRow > insertRow)
            --pos;
    } else if (m_state == State::Edit && viewRow == m_pos) {
        return natural(fieldIndex, m_buffer[fieldIndex]);
    }
    return natural(fieldIndex, stored(pos, fieldIndex));
}

QString Dataset::cellText(int viewRow, int fieldIndex)
{
    if (fieldIndex < 0 || fieldIndex >= m_fields.size())
        return QString();
    return fieldformat::displayText(m_fields[fieldIndex], cellValue(viewRow, fieldIndex));
}
