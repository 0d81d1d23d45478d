#include "dataset/engineerror.h"

EngineError::EngineError(const QString &message, int sqliteCode)
    : m_message(message), m_utf8(message.toUtf8()), m_code(sqliteCode)
{
}
