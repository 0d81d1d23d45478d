#include "dataset/dataset.h"

#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "dataset/fieldformat.h"
#include "dataset/statement.h"
#include "dataset/turkish.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace {

// Rows read together when a field value is needed: neighbours are read in the
// same query, so walking or showing a grid costs one query per block.
constexpr int blockSize = 128;
// Rows kept in memory per cursor before the cache starts over.
constexpr int cacheLimit = 8192;

QString quoted(const QString &name) { return QStringLiteral("\"%1\"").arg(name); }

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
    m_selectColumns = columns.join(QLatin1Char(','));
    m_hot = QBitArray(int(m_fields.size()));
    m_dirty = QBitArray(int(m_fields.size()));
}

Dataset::~Dataset() = default;

int Dataset::fieldIndex(const QString &name) const
{
    QString key = name.trimmed();
    if (key.startsWith(QLatin1Char('[')) && key.endsWith(QLatin1Char(']')))
        key = key.mid(1, key.size() - 2).trimmed();
    return m_fieldIndex.value(key.toUpper(), -1);
}

int Dataset::checkedFieldIndex(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw EngineError(QStringLiteral("'%1' alanı bu veri kümesinde (%2) yok.").arg(name, m_table));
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
    m_posOf.clear();
    m_posOfValid = false;
    m_cache.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    m_modified = false;
    emit stateChanged();
    emit rowsChanged();
    emit recordChanged();
}

// ---------------------------------------------------------------- selection

Dataset::Selection Dataset::compileSelection(bool filtered, const QString &filterText,
                                             FilterOptions options,
                                             const QString &indexNames) const
{
    Selection s;
    s.keyFields = QBitArray(int(m_fields.size()));
    if (filtered && !filterText.trimmed().isEmpty()) {
        const FilterExpression expr = FilterExpression::parse(filterText);
        const FilterExpression::Sql sql =
            expr.toSql(m_fields, options.testFlag(FoCaseInsensitive));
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
        order << (f.isTextual() ? quoted(f.name) + QStringLiteral(" COLLATE ") +
                                      QLatin1String(turkish::collationName)
                                : quoted(f.name));
    }
    order << QStringLiteral("rowid");
    s.order = order.join(QStringLiteral(", "));
    return s;
}

void Dataset::applySelection(const Selection &s) { m_selection = s; }

void Dataset::rebuild()
{
    Statement &st = m_db.cached(QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3")
                                    .arg(m_quotedTable, m_selection.where, m_selection.order));
    StatementScope scope(st);
    st.bindAll(m_selection.binds);
    m_ids.clear();
    sqlite3_stmt *raw = st.raw();
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_ROW) {
            m_ids.push_back(sqlite3_column_int64(raw, 0));
        } else if (rc == SQLITE_DONE) {
            break;
        } else {
            m_db.fail(rc);
        }
    }
    m_posOfValid = false;
    m_syncedGeneration = m_db.generation();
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

void Dataset::resyncIfStale() { sync(); }

void Dataset::positionOn(qint64 id, int fallback)
{
    if (m_ids.empty()) {
        m_pos = -1;
        m_eof = m_bof = true;
        return;
    }
    const int found = id ? indexOfId(id) : -1;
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
    checkBrowseMode();
    const bool wasApplied = m_filtered && !m_filterText.trimmed().isEmpty();
    const bool willApply = filtered && !text.trimmed().isEmpty();
    m_filterText = text;
    m_filterOptions = options;
    if (!isActive()) {
        m_filtered = filtered;
        return;
    }
    if (!willApply && !wasApplied) {
        m_filtered = filtered;
        return;
    }
    try {
        applySelection(compileSelection(filtered, text, options, m_indexFieldNames));
        m_filtered = filtered;
    } catch (const EngineError &) {
        // A filter that cannot be used leaves the view unfiltered.
        m_filtered = false;
        applySelection(compileSelection(false, text, options, m_indexFieldNames));
        rebuild();
        goFirstAfterChange();
        throw;
    }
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
    m_cache.clear();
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
    const int found = indexOfId(target);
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
        throw EngineError(QStringLiteral("Kayıt düzenleme durumunda değil; değer yazılamadı (%1).")
                              .arg(m_table));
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
    loadFullRow(m_pos);
    const qint64 id = currentId();
    const auto it = m_cache.constFind(id);
    if (it == m_cache.constEnd())
        throw EngineError(QStringLiteral("Düzenlenecek kayıt artık tabloda yok; liste yenilendi."));
    m_buffer = it->values;
    m_dirty.fill(false);
    m_modified = false;
    m_editId = id;
    setState(State::Edit);
}

void Dataset::insert() { startInsert(false); }

void Dataset::append() { startInsert(true); }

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
        const QString sql =
            columns.isEmpty()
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
        Statement &st =
            m_db.cached(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?%3")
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
        throw EngineError(QStringLiteral("Silinecek kayıt yok: '%1' tablosunda görünen kayıt yok.")
                              .arg(m_table));
    const bool wasSynced = m_syncedGeneration == m_db.generation();
    const qint64 id = currentId();
    {
        Statement &st = m_db.cached(QStringLiteral("DELETE FROM %1 WHERE rowid=?1").arg(m_quotedTable));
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
    const QString col = quoted(f.name);
    QVariantList binds = m_selection.binds;
    auto bind = [&binds](const QVariant &v) {
        binds << v;
        return QStringLiteral("?%1").arg(binds.size());
    };
    QString cond;
    const bool missing = !value.isValid() || value.isNull() ||
                         (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    if (missing) {
        cond = f.isTextual() ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(col)
                             : QStringLiteral("%1 IS NULL").arg(col);
    } else if (f.isTextual()) {
        const bool ci = options.testFlag(LoCaseInsensitive);
        const QString text = ci ? turkish::fold(value.toString()) : value.toString();
        const QString lhs = ci ? QStringLiteral("tr_fold(%1)").arg(col) : col;
        if (options.testFlag(LoPartialKey)) {
            const QString length = bind(qint64(text.size()));
            const QString prefix = bind(text);
            cond = QStringLiteral("substr(%1, 1, %2) = %3").arg(lhs, length, prefix);
        } else {
            cond = QStringLiteral("%1 = %2").arg(lhs, bind(text));
        }
    } else {
        // Numbers, dates and logical values match exactly, whatever the options.
        const QVariant v = value.typeId() == QMetaType::QString
                               ? fieldformat::parse(f, value.toString())
                               : fieldformat::normalise(f, value);
        cond = QStringLiteral("%1 = %2").arg(col, bind(v));
    }
    Statement &st = m_db.cached(QStringLiteral("SELECT rowid FROM %1 WHERE (%2) AND (%3) ORDER BY "
                                               "%4 LIMIT 1")
                                    .arg(m_quotedTable, m_selection.where, cond,
                                         m_selection.order));
    qint64 id = 0;
    {
        StatementScope scope(st);
        st.bindAll(binds);
        if (!st.step())
            return false;
        id = st.int64(0);
    }
    int pos = indexOfId(id);
    if (pos < 0) {
        rebuild();
        pos = indexOfId(id);
        emit rowsChanged();
        if (pos < 0)
            return false;
    }
    m_pos = pos;
    m_eof = m_bof = false;
    emit recordChanged();
    return true;
}

// ---------------------------------------------------------------- values

void Dataset::dropCacheIfStale()
{
    const quint64 generation = m_db.generation();
    if (generation != m_cacheGeneration) {
        m_cache.clear();
        m_cacheGeneration = generation;
    }
}

void Dataset::loadBlock(int pos, const QBitArray &columns)
{
    const int start = pos - pos % blockSize;
    const int count = std::min(blockSize, int(m_ids.size()) - start);
    if (count <= 0)
        return;
    QStringList names;
    QList<int> indexes;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.testBit(i)) {
            names << quoted(m_fields[i].name);
            indexes << i;
        }
    }
    if (m_cache.size() + count > cacheLimit)
        m_cache.clear();
    Statement &st = m_db.cached(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                                    .arg(names.join(QLatin1Char(',')), m_quotedTable,
                                         placeholders(1, blockSize)));
    StatementScope scope(st);
    sqlite3_stmt *raw = st.raw();
    for (int i = 0; i < blockSize; ++i)
        sqlite3_bind_int64(raw, i + 1, i < count ? m_ids[size_t(start + i)] : -1);
    const int fieldCount = int(m_fields.size());
    while (st.step()) {
        const qint64 id = st.int64(0);
        CachedRow &row = m_cache[id];
        if (row.values.isEmpty()) {
            row.values.resize(fieldCount);
            row.loaded = QBitArray(fieldCount);
        }
        for (int c = 0; c < indexes.size(); ++c) {
            row.values[indexes[c]] = st.value(c + 1);
            row.loaded.setBit(indexes[c]);
        }
    }
}

void Dataset::loadFullRow(int pos)
{
    dropCacheIfStale();
    const qint64 id = m_ids[size_t(pos)];
    const auto it = m_cache.constFind(id);
    if (it != m_cache.constEnd() && it->loaded.count(true) == m_fields.size())
        return;
    Statement &st = m_db.cached(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?1")
                                    .arg(m_selectColumns, m_quotedTable));
    StatementScope scope(st);
    st.bind(1, id);
    if (!st.step())
        return;
    CachedRow &row = m_cache[id];
    row.values.resize(m_fields.size());
    row.loaded = QBitArray(int(m_fields.size()), true);
    for (int i = 0; i < m_fields.size(); ++i)
        row.values[i] = st.value(i);
}

QVariant Dataset::stored(int pos, int field)
{
    if (pos < 0 || pos >= int(m_ids.size()))
        return QVariant();
    dropCacheIfStale();
    const qint64 id = m_ids[size_t(pos)];
    auto it = m_cache.constFind(id);
    if (it != m_cache.constEnd() && it->loaded.testBit(field))
        return it->values[field];
    QBitArray columns;
    if (it != m_cache.constEnd()) {
        // The block is there but lacks this field: read just the field.
        columns = QBitArray(int(m_fields.size()));
        columns.setBit(field);
    } else {
        columns = m_hot;
        columns.setBit(field);
    }
    m_hot.setBit(field);
    loadBlock(pos, columns);
    it = m_cache.constFind(id);
    if (it != m_cache.constEnd() && it->loaded.testBit(field))
        return it->values[field];
    return QVariant();
}

QVariant Dataset::natural(int field, const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (m_fields[field].type) {
    case FieldType::Float:
        return QVariant(v.toDouble());
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::AutoInc:
        return QVariant(v.toLongLong());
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
        return QVariant(v.toString());
    }
}

QVariant Dataset::value(int index)
{
    if (index < 0 || index >= m_fields.size())
        throw EngineError(QStringLiteral("Geçersiz alan sırası: %1").arg(index));
    if (isEditing())
        return natural(index, m_buffer[index]);
    sync();
    return natural(index, stored(m_pos, index));
}

bool Dataset::isNull(const QString &name) { return !value(name).isValid(); }

QString Dataset::asString(const QString &name)
{
    const int index = checkedFieldIndex(name);
    FieldDef plain = m_fields[index];
    plain.displayFormat.clear();
    return fieldformat::displayText(plain, value(index));
}

qint64 Dataset::asInteger(const QString &name)
{
    const QVariant v = value(name);
    if (!v.isValid())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(v.toDouble()));
    return v.toLongLong();
}

double Dataset::asFloat(const QString &name) { return value(name).toDouble(); }

bool Dataset::asBoolean(const QString &name) { return value(name).toBool(); }

QDate Dataset::asDate(const QString &name) { return value(name).toDate(); }

QString Dataset::displayText(int index)
{
    return fieldformat::displayText(m_fields[index], value(index));
}

QString Dataset::editText(int index) { return fieldformat::editText(m_fields[index], value(index)); }

void Dataset::setValue(int index, const QVariant &v)
{
    requireEditing();
    if (index < 0 || index >= m_fields.size())
        throw EngineError(QStringLiteral("Geçersiz alan sırası: %1").arg(index));
    const FieldDef &f = m_fields[index];
    if (f.type == FieldType::AutoInc)
        throw EngineError(QStringLiteral("%1 alanı tablo tarafından verilir; değiştirilemez.")
                              .arg(f.name));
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
