#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "dataset/fielddef.h"

// How field values become text and how typed text becomes a value.
// Numbers with a display format ("###,###,### TL", "### CM") show no decimals,
// group thousands with the Turkish dot and print no digits for zero; while
// edited they show the bare number. Dates read and print as dd.MM.yyyy.
namespace fieldformat {

QString displayText(const FieldDef &field, const QVariant &value);
QString editText(const FieldDef &field, const QVariant &value);

// Formats a number with a "#,0" pattern and its literal suffix.
QString formatNumber(double value, const QString &pattern);

// The unit texts of a field's formats, without the blanks around them ("TL").
QStringList unitTexts(const FieldDef &field);

// Typed text to a stored value; empty text gives null. A number is read as the
// box shows it: thousands grouped by dots ("1.250.000"), a decimal comma where
// the field takes decimals, the unit of its format ("1.250.000 TL"). Throws
// EngineError with a Turkish message for a text that does not fit the field,
// never reading it as another number.
QVariant parse(const FieldDef &field, const QString &text);

// A value assigned by code, checked and converted to the stored form (text
// size, integer range, date). Throws EngineError.
QVariant normalise(const FieldDef &field, const QVariant &value);

// dd.MM.yyyy, d.M.yy (two-digit years are 1950 to 2049), yyyy-MM-dd; '/', '-'
// and '.' all separate. Returns an invalid date when the text is no date.
QDate parseDate(const QString &text);

// Logical values as the user sees them.
QString boolText(const FieldDef &field, bool value);

} // namespace fieldformat
