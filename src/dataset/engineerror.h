#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one error type of the table engine: a key violation, a filter that does
// not parse, a text that is not a number, a locked or damaged file. It carries a
// Turkish message that tells the user what went wrong and what to do. Handlers
// do not catch it; the command wrapper of the user interface shows it.
class EngineError : public std::exception {
public:
    explicit EngineError(const QString &message, int sqliteCode = 0);

    const QString &message() const { return m_message; }
    // The SQLite result code (extended) behind the error, so a caller can tell
    // a damaged file from a full disk; 0 when SQLite did not raise it.
    int sqliteCode() const { return m_code; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    int m_code = 0;
};
