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
    // `sqliteCode` is SQLite's result code when the engine refused, else 0;
    // another back end gives the SQLite code of the same kind of failure
    // (SQLITE_BUSY for a lock it waited for in vain, SQLITE_CONSTRAINT ...).
    explicit EngineError(const QString &message, int sqliteCode = 0);
    // A value refused for one field: the message names the field; a box that
    // shows the field can say the same with its own caption.
    static EngineError forField(const QString &reason, const QString &fieldTitle);

    const QString &message() const { return m_message; }
    // Of forField(): the reason alone and the field's title; empty otherwise.
    const QString &reason() const { return m_reason; }
    const QString &field() const { return m_field; }
    int sqliteCode() const { return m_sqliteCode; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QString m_reason;
    QString m_field;
    QByteArray m_utf8;
    int m_sqliteCode = 0;
};
