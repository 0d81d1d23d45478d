#include "dataset/fieldformat.h"

#include "dataset/engineerror.h"
#include "dataset/turkish.h"

#include <QRegularExpression>
#include <cmath>

namespace fieldformat {

namespace {

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') ||
           c == QLatin1Char('.');
}

QString groupDigits(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(QLatin1Char('.'));
        out.append(digits.at(i));
    }
    return out;
}

QString plainNumber(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9.0e15)
        return QString::number(qint64(v));
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

[[noreturn]] void reject(const FieldDef &field, const QString &what)
{
    throw EngineError(QStringLiteral("%1 (%2 alanı)").arg(what, field.title()));
}

[[noreturn]] void rejectRange(const FieldDef &field, const QString &typed)
{
    const qint64 lo = field.type == FieldType::Short ? -32768 : -2147483648LL;
    const qint64 hi = field.type == FieldType::Short ? 32767 : 2147483647LL;
    reject(field, QStringLiteral("'%1' bu alanın sınırları dışında; %2 ile %3 arasında bir sayı "
                                 "yazın.")
                      .arg(typed, QString::number(lo), QString::number(hi)));
}

// The value as the user would read it is made only for the message.
template <typename Typed>
qint64 integerRangeChecked(const FieldDef &field, qint64 v, const Typed &typed)
{
    const qint64 lo = field.type == FieldType::Short ? -32768 : -2147483648LL;
    const qint64 hi = field.type == FieldType::Short ? 32767 : 2147483647LL;
    if (v < lo || v > hi)
        rejectRange(field, QVariant(typed).toString());
    return v;
}

template <typename Typed> double finiteChecked(const FieldDef &field, double v, const Typed &typed)
{
    if (!std::isfinite(v))
        reject(field, QStringLiteral("'%1' bu alan için çok büyük.").arg(QVariant(typed).toString()));
    return v;
}

} // namespace

QString formatNumber(double value, const QString &pattern)
{
    int start = -1, end = -1;
    for (int i = 0; i < pattern.size(); ++i) {
        if (isPlaceholder(pattern.at(i))) {
            if (start < 0)
                start = i;
            end = i + 1;
        } else if (start >= 0) {
            break;
        }
    }
    if (start < 0)
        return pattern;
    const QString prefix = pattern.left(start);
    const QString number = pattern.mid(start, end - start);
    const QString suffix = pattern.mid(end);

    const bool grouping = number.contains(QLatin1Char(','));
    const int point = int(number.indexOf(QLatin1Char('.')));
    const QString intPart = point < 0 ? number : number.left(point);
    const QString fracPart = point < 0 ? QString() : number.mid(point + 1);
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int decimals = int(fracPart.count(QLatin1Char('#')) + fracPart.count(QLatin1Char('0')));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));

    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    QString digits = QString::number(magnitude, 'f', decimals);
    QString whole = digits, fraction;
    if (decimals > 0) {
        const int dot = int(digits.indexOf(QLatin1Char('.')));
        whole = digits.left(dot);
        fraction = digits.mid(dot + 1);
        while (fraction.size() > minFrac && fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    }
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    if (grouping)
        whole = groupDigits(whole);
    QString text = whole;
    if (!fraction.isEmpty())
        text += QLatin1Char(',') + fraction;
    if (negative && !text.isEmpty())
        text.prepend(QLatin1Char('-'));
    return prefix + text + suffix;
}

QString boolText(const FieldDef &field, bool value)
{
    const QString texts =
        field.boolTexts.isEmpty() ? QStringLiteral("Evet;Hayır") : field.boolTexts;
    const int semicolon = int(texts.indexOf(QLatin1Char(';')));
    return value ? texts.left(semicolon) : texts.mid(semicolon + 1);
}

QString displayText(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (field.type) {
    case FieldType::Float:
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::AutoInc:
        if (!field.displayFormat.isEmpty())
            return formatNumber(value.toDouble(), field.displayFormat);
        return plainNumber(value.toDouble());
    case FieldType::Logical:
        return boolText(field, value.toBool());
    case FieldType::Date: {
        const QDate d = value.typeId() == QMetaType::QDate
                            ? value.toDate()
                            : QDate::fromString(value.toString(), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : value.toString();
    }
    default:
        return value.toString();
    }
}

QString editText(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (field.isNumeric()) {
        if (!field.editFormat.isEmpty())
            return formatNumber(value.toDouble(), field.editFormat);
        return plainNumber(value.toDouble());
    }
    return displayText(field, value);
}

QDate parseDate(const QString &text)
{
    static const QRegularExpression dmy(
        QStringLiteral("^\\s*(\\d{1,2})\\s*[./-]\\s*(\\d{1,2})\\s*[./-]\\s*(\\d{2}|\\d{4})\\s*$"));
    static const QRegularExpression ymd(
        QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    QRegularExpressionMatch m = ymd.match(text);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    m = dmy.match(text);
    if (!m.hasMatch())
        return QDate();
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 50 ? 2000 : 1900;
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

QVariant parse(const FieldDef &field, const QString &text)
{
    const QString t = text.trimmed();
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return normalise(field, text);
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::AutoInc: {
        if (t.isEmpty())
            return QVariant();
        static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
        if (!whole.match(t).hasMatch())
            reject(field, QStringLiteral("'%1' geçerli bir tam sayı değil; yalnızca rakam yazın.")
                              .arg(t));
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (!ok)
            rejectRange(field, t);
        return QVariant(integerRangeChecked(field, v, t));
    }
    case FieldType::Float: {
        if (t.isEmpty())
            return QVariant();
        static const QRegularExpression number(QStringLiteral("^[+-]?\\d+([.,]\\d+)?$"));
        // "1.250.000" in a field shown with thousands dots means what it shows.
        static const QRegularExpression grouped(
            QStringLiteral("^[+-]?\\d{1,3}(\\.\\d{3})+(,\\d+)?$"));
        QString c = t;
        if (field.displayFormat.contains(QLatin1Char(',')) && grouped.match(t).hasMatch())
            c.remove(QLatin1Char('.'));
        else if (!number.match(t).hasMatch())
            reject(field, QStringLiteral("'%1' geçerli bir sayı değil.").arg(t));
        c.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = c.toDouble(&ok);
        if (!ok)
            reject(field, QStringLiteral("'%1' bu alan için çok büyük.").arg(t));
        return QVariant(finiteChecked(field, v, t));
    }
    case FieldType::Logical: {
        if (t.isEmpty())
            return QVariant();
        const QString l = t.toLower();
        if (l == QLatin1String("true") || l == QStringLiteral("evet") || l == QLatin1String("1") ||
            t == fieldformat::boolText(field, true))
            return QVariant(true);
        if (l == QLatin1String("false") || l == QStringLiteral("hayır") ||
            l == QLatin1String("0") || t == fieldformat::boolText(field, false))
            return QVariant(false);
        reject(field, QStringLiteral("'%1' geçerli bir mantıksal değer değil (Evet ya da Hayır).")
                          .arg(t));
    }
    case FieldType::Date: {
        if (t.isEmpty())
            return QVariant();
        const QDate d = parseDate(t);
        if (!d.isValid())
            reject(field,
                   QStringLiteral("'%1' geçerli bir tarih değil; gün.ay.yıl biçiminde yazın.")
                       .arg(t));
        return QVariant(d.toString(Qt::ISODate));
    }
    }
    return QVariant();
}

QVariant normalise(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString s = value.toString();
        if (s.isEmpty())
            return QVariant();
        // Characters are counted as the file counts them.
        const qsizetype length = turkish::characterCount(s);
        if (field.type == FieldType::Text && field.size > 0 && length > field.size)
            reject(field, QStringLiteral("Metin çok uzun: bu alan en çok %1 karakter alabilir, "
                                         "verilen metin %2 karakter.")
                              .arg(field.size)
                              .arg(length));
        return QVariant(s);
    }
    case FieldType::Float:
        if (value.typeId() == QMetaType::QString)
            return parse(field, value.toString());
        return QVariant(finiteChecked(field, value.toDouble(), value));
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::AutoInc:
        if (value.typeId() == QMetaType::QString)
            return parse(field, value.toString());
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            if (!std::isfinite(d) || std::fabs(d) > 4.0e9)
                rejectRange(field, value.toString());
            if (d != std::floor(d))
                reject(field, QStringLiteral("'%1' tam sayı değil.").arg(d));
        }
        return QVariant(integerRangeChecked(field, value.toLongLong(), value));
    case FieldType::Logical:
        if (value.typeId() == QMetaType::QString)
            return parse(field, value.toString());
        return QVariant(value.toBool());
    case FieldType::Date:
        if (value.typeId() == QMetaType::QDate) {
            const QDate d = value.toDate();
            return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
        }
        return parse(field, value.toString());
    }
    return value;
}

} // namespace fieldformat
