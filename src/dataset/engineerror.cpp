#include "dataset/engineerror.h"

EngineError::EngineError(const QString &message) : m_message(message), m_utf8(message.toUtf8())
{
}
