/*
 * Builds engine errors, keeping a UTF-8 copy of the message that what() returns, and for one
 * refused field a message that names it.
 */
#include "dataset/engineerror.h"

EngineError::EngineError(const QString &message, int sqliteCode)
    : m_message(message), m_utf8(message.toUtf8()), m_sqliteCode(sqliteCode)
{
}

EngineError EngineError::forField(const QString &reason, const QString &fieldTitle)
{
    EngineError e(QStringLiteral("%1 (%2 alanı)").arg(reason, fieldTitle));
    e.m_reason = reason;
    e.m_field = fieldTitle;
    return e;
}
