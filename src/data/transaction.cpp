#include "data/transaction.h"

#include "dataset/database.h"
#include "dataset/engineerror.h"

WriteTransaction::WriteTransaction(Database &db) : m_db(db)
{
    m_db.execScript(QStringLiteral("BEGIN IMMEDIATE"));
}

WriteTransaction::~WriteTransaction()
{
    if (!m_open)
        return;
    try {
        m_db.execScript(QStringLiteral("ROLLBACK"));
    } catch (const EngineError &) {
        // The failure that ended the work early is the one to report.
    }
}

void WriteTransaction::commit()
{
    m_db.execScript(QStringLiteral("COMMIT"));
    m_open = false;
}
