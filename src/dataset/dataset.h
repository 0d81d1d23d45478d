#pragma once

#include <QBitArray>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QVariant>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "dataset/connection.h"
#include "dataset/fielddef.h"
#include "dataset/filterexpression.h"

class BlockCache;
struct CachedColumn;
class Database;
class HeldStatement;

// A table cursor: the records of one table that the filter lets through, in
// the chosen order, one of them current. Several cursors may stand on one table
// (the students have two); each has its own filter, order and current record,
// and each sees what another has posted the next time it reads.
//
// The cursor keeps only the list of row ids of its view; field values are read
// on demand, a block of neighbouring rows at a time, so a grid over a large
// table reads just the rows it shows.
//
// Every failing operation throws EngineError and leaves the cursor as it was.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    enum LocateOption { LoCaseInsensitive = 1, LoPartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)
    enum FilterOption { FoCaseInsensitive = 1 };
    Q_DECLARE_FLAGS(FilterOptions, FilterOption)

    // primaryOrder is the order of an empty IndexFieldNames (the table's
    // primary key, e.g. "OB_OKUL_NO"); empty means the order records were added.
    Dataset(Database &db, const QString &table, const FieldList &fields,
            const QString &primaryOrder = QString(), QObject *parent = nullptr);
    ~Dataset() override;

    Database &database() const { return m_db; }
    const QString &tableName() const { return m_table; }
    const FieldList &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(const QString &name) const
    {
        // The same string read again (a loop over records) is found at once.
        const NameMemo &memo = m_nameMemo[nameMemoSlot(name)];
        if (memo.name == name.constData() && memo.size == name.size() &&
            std::memcmp(memo.declared, name.constData(), size_t(memo.size) * sizeof(QChar)) == 0)
            return memo.index;
        return lookUpFieldIndex(name);
    }
    // Throws EngineError for a field the cursor does not expose.
    int checkedFieldIndex(const QString &name) const
    {
        const int index = fieldIndex(name);
        if (index < 0)
            missingField(name);
        return index;
    }
    const FieldDef &field(const QString &name) const { return m_fields[checkedFieldIndex(name)]; }
    const FieldDef &field(int index) const { return m_fields[index]; }

    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }

    // Walking the visible records. Eof is true after Next passes the last
    // record and at once on an empty view.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof || m_ids.empty(); }
    bool bof() const { return m_bof || m_ids.empty(); }
    int recordCount();
    bool isEmpty() { return recordCount() == 0; }
    // Position of the current record in the view, -1 when there is none.
    int recNo() const { return m_pos; }
    void moveTo(int row);

    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // Edit on an empty view starts an insert; in edit or insert state it does nothing.
    void edit();
    void insert();
    void append();
    // Writes the record in one committed transaction (on disk when Post
    // returns), then emits afterPost. Does nothing in browse state.
    void post();
    void cancel();
    // Removes the current record; the following one becomes current. On a
    // record being inserted it only drops the insertion.
    void deleteRecord();
    bool modified() const { return m_modified; }
    // Row id of the stored record being edited; 0 in browse state and for a
    // record being inserted.
    qint64 editedRowId() const { return m_state == State::Edit ? m_editId : 0; }
    // Posts a changed record, cancels an unchanged one: what every movement,
    // filter or order change and Refresh do first.
    void checkBrowseMode();

    bool locate(const QString &field, const QVariant &value, LocateOptions options = {});

    const QString &filter() const { return m_filterText; }
    void setFilter(const QString &text);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool on);
    FilterOptions filterOptions() const { return m_filterOptions; }
    void setFilterOptions(FilterOptions options);
    // "OB_SINIFI;OB_OKUL_NO", "OB_ADI_SOYADI" or empty for the primary order.
    const QString &indexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString &names);
    void refresh();

    // Fields of the current record (the edit buffer while editing).
    QVariant value(int index);
    QVariant value(const QString &name) { return value(checkedFieldIndex(name)); }
    bool isNull(const QString &name);
    QString asString(const QString &name);
    qint64 asInteger(const QString &name);
    double asFloat(const QString &name);
    bool asBoolean(const QString &name);
    QDate asDate(const QString &name);
    QString displayText(int index);
    QString displayText(const QString &name) { return displayText(checkedFieldIndex(name)); }
    QString editText(int index);
    QString editText(const QString &name) { return editText(checkedFieldIndex(name)); }

    // Writing needs edit or insert state. Values are checked against the field:
    // a text longer than the field or a number out of range throws.
    void setValue(int index, const QVariant &value);
    void setValue(const QString &name, const QVariant &v) { setValue(checkedFieldIndex(name), v); }
    // Parses typed text for the field (numbers, dates dd.MM.yyyy); empty is null.
    void setText(int index, const QString &text);
    void setText(const QString &name, const QString &t) { setText(checkedFieldIndex(name), t); }
    void clearValue(const QString &name) { setValue(name, QVariant()); }

    // Rows as a grid sees them: the visible records plus the one being
    // inserted. Reading a cell never moves the cursor.
    int viewRowCount() const;
    int currentViewRow() const;
    QVariant cellValue(int viewRow, int fieldIndex);
    QString cellText(int viewRow, int fieldIndex);
    // True when the table changed since this cursor last read its row list.
    bool isStale() const;
    void resyncIfStale();

signals:
    void recordChanged();
    void fieldChanged(int fieldIndex);
    void stateChanged();
    void rowsChanged();
    void afterPost();

private:
    // The view's WHERE and ORDER BY with their bound values and statements.
    struct Selection;

    [[noreturn]] void missingField(const QString &name) const;
    // The same filter and order give the same selection: compiled once.
    std::shared_ptr<Selection> compileSelection(bool filtered, const QString &filterText,
                                                FilterOptions options,
                                                const QString &indexNames) const;
    void applySelection(std::shared_ptr<Selection> s);
    void startInsert(bool appending);
    void rebuild();
    // Rereads the row list when the table changed; true when the record the
    // cursor stood on is gone and another one took its place.
    bool sync();
    void positionOn(qint64 id, int fallback);
    void goFirstAfterChange();
    // Position of a row id: index, for repeated look-ups (Locate) ...
    int indexOfId(qint64 id);
    void buildPositionIndex();
    // ... and a single look-up, tried first at the position given.
    int positionOf(qint64 id, int hint);
    qint64 currentId() const;
    QVariant stored(int pos, int field);
    // The stored value of the current record: the edit buffer while editing.
    QVariant current(int index);
    // The column holding the current record's stored value and the record's
    // row in it; null while editing and on an empty view. Reads without a
    // QVariant in between.
    const CachedColumn *currentColumn(int index, int &row);
    // Reads the record into the edit image; false when it is gone.
    bool readRecord(qint64 id);
    // A field of the edit buffer: taken from the image on first use.
    const QVariant &buffered(int index);
    void requireEditing() const;
    void setState(State s);
    void applyFilterChange(bool filtered, const QString &text, FilterOptions options);
    QVariant natural(int field, const QVariant &storedValue) const;

    Database &m_db;
    QString m_table;
    QString m_quotedTable;
    FieldList m_fields;
    QHash<QString, int> m_fieldIndex; // by upper-case name
    // Open addressing over the declared names, for the look-ups of every read;
    // index -1 marks a free slot.
    struct NameSlot {
        const QChar *name = nullptr;
        qsizetype size = 0;
        int index = -1;
    };
    std::vector<NameSlot> m_nameSlots;
    // The names looked up lately, by where their characters lie: code that
    // reads the same fields row after row passes the same strings again.
    // A hit is compared in full, as a string's place can be reused.
    struct NameMemo {
        const QChar *name = nullptr;
        const QChar *declared = nullptr; // the field's own name
        qsizetype size = 0;
        int index = -1;
    };
    static constexpr size_t nameMemoSize = 8;
    static size_t nameMemoSlot(const QString &name)
    {
        return (quintptr(name.constData()) >> 4) & (nameMemoSize - 1);
    }
    int lookUpFieldIndex(const QString &name) const;
    mutable std::array<NameMemo, nameMemoSize> m_nameMemo;
    QString m_primaryOrder;
    std::unique_ptr<HeldStatement> m_readRecord;

    State m_state = State::Inactive;
    QString m_filterText;
    bool m_filtered = false;
    FilterOptions m_filterOptions;
    QString m_indexFieldNames;
    std::shared_ptr<Selection> m_selection;
    // Selections compiled so far, by filter, filter options and order.
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;

    std::vector<qint64> m_ids;
    std::vector<qint64> m_spareIds; // the list before the last reread, kept for its memory
    // Position of every row id of the view, made by the first Locate after the
    // row list changed: a table by id where the ids lie close together (row
    // ids nearly always do), else open addressing; -1 marks no row.
    std::vector<qint32> m_posIndex;
    qint64 m_posBase = 0;
    bool m_posDirect = false;
    bool m_posOfValid = false;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
    quint64 m_syncedGeneration = 0;

    QVector<QVariant> m_buffer;
    // The record as Edit found it: numbers as they are, texts as the file's
    // bytes, made into values only for the fields read or written (a form
    // shows a few of a hundred fields; Post writes the ones changed).
    struct ImageCell {
        ColumnType type = ColumnType::Null;
        qint64 integer = 0;
        double real = 0;
        qsizetype offset = 0;
        qsizetype size = 0;
    };
    std::vector<ImageCell> m_image;
    std::vector<char> m_imageBytes;
    QBitArray m_inImage; // fields of m_buffer still to be taken from the image
    QBitArray m_dirty;
    // The UPDATE written for each set of changed fields.
    QHash<QBitArray, QString> m_updateSql;
    bool m_modified = false;
    qint64 m_editId = 0;
    int m_posBeforeInsert = -1;
    bool m_appending = false;

    // Stored values read so far, valid for the current row list and table
    // generation only.
    std::unique_ptr<BlockCache> m_cache;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Dataset::LocateOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(Dataset::FilterOptions)
