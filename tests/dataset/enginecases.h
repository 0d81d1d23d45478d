#pragma once

// Small helpers shared by the table engine tests.

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"

// School numbers of the visible records, walked the way every loop of the
// program walks: First, then the work and Next while Eof is false.
inline QList<int> walkNumbers(Dataset &ds)
{
    QList<int> numbers;
    ds.first();
    while (!ds.eof()) {
        numbers << int(ds.asInteger(QStringLiteral("OB_OKUL_NO")));
        ds.next();
        if (numbers.size() > 100000)
            break; // a cursor that never reaches Eof
    }
    return numbers;
}

// Names of the visible records in walking order.
inline QStringList walkNames(Dataset &ds)
{
    QStringList names;
    ds.first();
    while (!ds.eof() && names.size() <= 100000) {
        names << ds.asString(QStringLiteral("OB_ADI_SOYADI"));
        ds.next();
    }
    return names;
}

// Seeding in one transaction: a commit per row would wait for the disk each time.
class SeedBatch {
public:
    explicit SeedBatch(Database &db) : m_db(db) { m_db.execScript(QStringLiteral("BEGIN")); }
    ~SeedBatch() { m_db.execScript(QStringLiteral("COMMIT")); }
    SeedBatch(const SeedBatch &) = delete;
    SeedBatch &operator=(const SeedBatch &) = delete;

private:
    Database &m_db;
};

// The message of the EngineError the call raises; empty when it raises none.
template <typename F> QString engineError(F &&call)
{
    try {
        std::forward<F>(call)();
    } catch (const EngineError &e) {
        return e.message().isEmpty() ? QStringLiteral("(empty message)") : e.message();
    }
    return QString();
}
