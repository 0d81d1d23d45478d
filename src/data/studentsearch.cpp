/*
 * Builds the record filter of a student search from the class, number and name boxes, and checks
 * the number box before its text goes into that filter.
 */
#include "data/studentsearch.h"

#include "dataset/filterexpression.h"

#include <QStringList>

namespace studentsearch {

QString filter(const QString &className, const QString &number, const QString &name)
{
    QStringList terms;
    if (!className.isEmpty())
        terms << QStringLiteral("[OB_SINIFI] = ") + FilterExpression::quote(className + u'*');
    // The number goes in unquoted, just as typed, so callers check it with isSchoolNumber first.
    if (!number.isEmpty())
        terms << QStringLiteral("OB_OKUL_NO = ") + number;
    if (!name.isEmpty())
        terms << QStringLiteral("[OB_ADI_SOYADI] = ") + FilterExpression::quote(name + u'*');
    if (terms.isEmpty())
        return QString();
    // With class and name given, the result reads (class term) AND (name term). A single term
    // still gets its brackets.
    return QLatin1Char('(') + terms.join(QStringLiteral(") AND (")) + QLatin1Char(')');
}

bool isSchoolNumber(const QString &text)
{
    // Empty text passes because the loop never runs. A 16-digit entry is refused here before any
    // digit is looked at.
    if (text.size() > schoolNumberDigits)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString badNumberText()
{
    return QStringLiteral("İşlem durduruldu.\r\n\r\nOkul Numarası yalnızca rakamlardan oluşan bir "
                          "tam sayı olmalıdır.");
}

} // namespace studentsearch
