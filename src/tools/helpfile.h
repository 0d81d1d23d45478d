#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The SQL help file as the help window shows it: an HTML document as rich
// text, an RTF document (the format older help files were kept in) as its
// text, anything else as plain text. Text that is not UTF-8 is read in the
// Turkish Windows code page.
struct HelpText {
    QString text;
    bool rich = false;
};

HelpText helpTextFromBytes(const QByteArray &bytes);

// Reads the file; nothing when it is missing or unreadable.
std::optional<HelpText> readHelpFile(const QString &path);

// The text of an RTF document: paragraphs, tabs, special characters and
// Unicode escapes kept, formatting and embedded tables (fonts, colours,
// styles, pictures) dropped.
QString rtfToPlainText(const QByteArray &rtf);
