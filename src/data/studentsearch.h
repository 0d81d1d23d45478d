#pragma once

#include <QString>

// Finding students by class, school number and name, as the query window and
// the entry window's record browser both do.
namespace studentsearch {

// The record filter of a search: each criterion given is one term, in the
// order class, number, name, each in brackets, joined by AND; class and name
// match as beginnings, and a quote typed by the user stands for itself.
// Empty when no criterion is given.
QString filter(const QString &className, const QString &number, const QString &name);

// The number box holds nothing or a whole number written in digits only.
bool isSchoolNumber(const QString &text);

// Digits a school number box takes: the largest number the table keeps exactly.
inline constexpr int schoolNumberDigits = 15;

// Shown when the number box holds anything else.
QString badNumberText();

} // namespace studentsearch
