/*
 * Converts between stored field values and the text that boxes show or take, using each field's
 * display and edit formats. Printing goes through displayText or editText, which pick
 * formatNumber, plainNumber, boolText or the date form. Reading goes through parse for typed text
 * and normalise for values set by code, and normalise hands any string to parse, so both follow
 * one set of rules. splitFormat cuts a pattern into unit text and a run of placeholders, and
 * formatNumber, unitTexts and the unit stripping of typed text all use that same split. Every
 * refusal is thrown as an EngineError that names the field.
 */
#include "dataset/fieldformat.h"

#include "dataset/engineerror.h"
#include "dataset/turkish.h"

#include <QRegularExpression>
#include <cmath>

namespace fieldformat {

namespace {

// In a pattern ',' asks for grouping and '.' marks the decimal point, while the text produced and
// read uses '.' between thousands and ',' before decimals.
bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') ||
           c == QLatin1Char('.');
}

// Puts a dot before each digit that has a multiple of three digits after it, never before the
// first. "1250000" has seven digits, so dots go before positions 1 and 4, giving "1.250.000"; the
// sign is added by the caller.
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
    // Whole values below 9e15 are exact in a double and fit qint64, so they print with no ".0";
    // others print with up to 15 significant digits and a decimal comma, so 12.5 gives "12,5".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9.0e15)
        return QString::number(qint64(v));
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

[[noreturn]] void reject(const FieldDef &field, const QString &what)
{
    throw EngineError::forField(what, field.title());
}

[[noreturn]] void rejectRange(const FieldDef &field, const QString &typed)
{
    // Short fields hold 16-bit values; long and autoincrement fields hold the 32-bit range,
    // although values travel as qint64.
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
        reject(field,
               QStringLiteral("'%1' bu alan için çok büyük.").arg(QVariant(typed).toString()));
    return v;
}

// A display format split into the text before the number, the number's
// placeholders and the unit after it: "###,###,### TL" gives "", "###,###,###"
// and " TL".
struct FormatParts {
    QString prefix;
    QString number;
    QString suffix;
    bool hasNumber = false;
};

FormatParts splitFormat(const QString &pattern)
{
    FormatParts parts;
    int start = -1, end = -1;
    // The first unbroken run of placeholders is the number and anything after it, later
    // placeholders included, is suffix. "### CM" gives "###" and " CM"; an empty pattern or one
    // without placeholders is all prefix, with hasNumber false.
    for (int i = 0; i < pattern.size(); ++i) {
        if (isPlaceholder(pattern.at(i))) {
            if (start < 0)
                start = i;
            end = i + 1;
        } else if (start >= 0) {
            break;
        }
    }
    if (start < 0) {
        parts.prefix = pattern;
        return parts;
    }
    parts.hasNumber = true;
    parts.prefix = pattern.left(start);
    parts.number = pattern.mid(start, end - start);
    parts.suffix = pattern.mid(end);
    return parts;
}

// Decimals a number field takes: none for whole-number fields and for a
// field whose display format shows none (a box cannot take what it cannot
// show), the format's places otherwise; -1 for any.
int decimalsTaken(const FieldDef &field)
{
    if (field.isInteger())
        return 0;
    if (field.displayFormat.isEmpty())
        return -1;
    const FormatParts parts = splitFormat(field.displayFormat);
    // Counts the places after the pattern's point: in "#,##0.00" the point is at index 5 of 8
    // characters, giving 2 decimals, and "###,###,### TL" has no point and takes none.
    const int point = int(parts.number.indexOf(QLatin1Char('.')));
    return point < 0 ? 0 : int(parts.number.size()) - point - 1;
}

// More digits than a double holds exactly would store another number.
constexpr int mostDigits = 15;

// A number typed as the box shows it, made plain ("-1250000.75"): an optional
// sign, digits grouped in threes by dots or not grouped at all, a decimal
// comma, and the unit of the field's format around it ("1.250.000 TL"). A
// unit alone stands for zero, which the format shows as the unit alone.
// Empty text gives an empty result.
QString plainNumberText(const FieldDef &field, const QString &text)
{
    QString t = text.trimmed();
    bool unitFound = false;
    // Both formats are tried, display first, so a unit from either is stripped; within each format
    // the suffix goes before the prefix, and case is ignored.
    for (const QString &format : {field.displayFormat, field.editFormat}) {
        const FormatParts parts = splitFormat(format);
        const QString suffix = parts.suffix.trimmed();
        const QString prefix = parts.prefix.trimmed();
        if (!suffix.isEmpty() && t.endsWith(suffix, Qt::CaseInsensitive)) {
            t = t.chopped(suffix.size()).trimmed();
            unitFound = true;
        }
        if (!prefix.isEmpty() && t.startsWith(prefix, Qt::CaseInsensitive)) {
            t = t.mid(prefix.size()).trimmed();
            unitFound = true;
        }
    }
    // A box shows zero through a "#" pattern as the unit alone, so text that was only a unit reads
    // back as 0, while truly empty text gives an empty string that parse turns into null.
    if (t.isEmpty())
        return unitFound ? QStringLiteral("0") : QString();

    const int decimals = decimalsTaken(field);
    // Digits are either grouped, one to three followed by groups of three after dots, or not
    // grouped at all. A dot used as a decimal point, as in "12.50", fits neither shape and is
    // refused instead of being read as 1250.
    static const QRegularExpression shape(
        QStringLiteral("^([+-]?)([0-9]{1,3}(?:\\.[0-9]{3})+|[0-9]*)(?:,([0-9]*))?$"));
    const QRegularExpressionMatch m = shape.match(t);
    const QString example = decimals == 0 ? QStringLiteral("1.250.000 gibi")
                                          : QStringLiteral("1.250.000 ya da 12,5 gibi");
    // A sign alone or a lone comma matches the shape with no digits, so it is refused here as
    // well.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        reject(field,
               QStringLiteral("'%1' geçerli bir %2 değil: rakamlarla yazın, binlikleri "
                              "noktayla%3 ayırın (%4).")
                   .arg(text.trimmed(),
                        field.isInteger() ? QStringLiteral("tam sayı") : QStringLiteral("sayı"),
                        decimals == 0 ? QString() : QStringLiteral(", küsuratı virgülle"),
                        example));
    QString whole = m.captured(2);
    whole.remove(QLatin1Char('.'));
    QString fraction = m.captured(3);
    // Trailing zeros are dropped before the decimals checks, so "5,00" fits a whole-number field
    // and "12,50" fits a field with one decimal.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (decimals == 0 && !fraction.isEmpty())
        reject(field, QStringLiteral("'%1' tam sayı değil: bu alan küsurat almaz; küsuratsız "
                                     "yazın.")
                          .arg(text.trimmed()));
    if (decimals > 0 && fraction.size() > decimals)
        reject(field, QStringLiteral("'%1': bu alan virgülden sonra en çok %2 basamak alır.")
                          .arg(text.trimmed())
                          .arg(decimals));
    // Leading zeros do not count toward the digit limit, and one digit is always kept, so "0"
    // stays "0". Example: "1.250.000,75" gives whole "1250000" and fraction "75", nine digits.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.size() + fraction.size() > mostDigits)
        reject(field, QStringLiteral("'%1' bu alan için çok büyük; en çok %2 basamaklı bir sayı "
                                     "yazın.")
                          .arg(text.trimmed())
                          .arg(mostDigits));
    QString plain = m.captured(1) + (whole.isEmpty() ? QStringLiteral("0") : whole);
    if (!fraction.isEmpty())
        plain += QLatin1Char('.') + fraction;
    return plain;
}

} // namespace

QString formatNumber(double value, const QString &pattern)
{
    const FormatParts parts = splitFormat(pattern);
    // A pattern without placeholders is printed as it stands, whatever the value.
    if (!parts.hasNumber)
        return pattern;
    const QString &prefix = parts.prefix;
    const QString &number = parts.number;
    const QString &suffix = parts.suffix;

    // A comma anywhere in the number turns grouping on. '0' before the point sets the fewest whole
    // digits, '0' after it sets the fewest decimals, and '#' and '0' after it together set the
    // most.
    const bool grouping = number.contains(QLatin1Char(','));
    const int point = int(number.indexOf(QLatin1Char('.')));
    const QString intPart = point < 0 ? number : number.left(point);
    const QString fracPart = point < 0 ? QString() : number.mid(point + 1);
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int decimals = int(fracPart.count(QLatin1Char('#')) + fracPart.count(QLatin1Char('0')));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));

    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    // The value is rounded to the most decimals here, and then trailing zeros are cut down to the
    // fewest. For 12.5, "#,##0.00" keeps "12.50" and gives "12,50", while "#.##" gives "12,5".
    QString digits = QString::number(magnitude, 'f', decimals);
    QString whole = digits, fraction;
    if (decimals > 0) {
        const int dot = int(digits.indexOf(QLatin1Char('.')));
        whole = digits.left(dot);
        fraction = digits.mid(dot + 1);
        while (fraction.size() > minFrac && fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    }
    // Without a '0' placeholder a zero whole part prints nothing: 0 with "###,###,### TL" gives "
    // TL", and 0.5 with "#.##" gives ",5".
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    if (grouping)
        whole = groupDigits(whole);
    QString text = whole;
    if (!fraction.isEmpty())
        text += QLatin1Char(',') + fraction;
    // The sign comes from the value before rounding, but it is dropped when no digits are left, so
    // -0.3 with "###" gives an empty text and not "-".
    if (negative && !text.isEmpty())
        text.prepend(QLatin1Char('-'));
    return prefix + text + suffix;
}

QStringList unitTexts(const FieldDef &field)
{
    QStringList units;
    // Units come in the order display prefix, display suffix, edit prefix, edit suffix, each only
    // once; a format without placeholders counts as a unit in full.
    for (const QString &format : {field.displayFormat, field.editFormat}) {
        const FormatParts parts = splitFormat(format);
        for (const QString &unit : {parts.prefix.trimmed(), parts.suffix.trimmed()})
            if (!unit.isEmpty() && !units.contains(unit))
                units << unit;
    }
    return units;
}

QString boolText(const FieldDef &field, bool value)
{
    const QString texts =
        field.boolTexts.isEmpty() ? QStringLiteral("Evet;Hayır") : field.boolTexts;
    // The text before the first semicolon stands for true and the text after it for false.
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
        // Dates are stored as ISO text, but a QDate is taken too; text that is no ISO date is
        // shown unchanged and not hidden.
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
    // Only numbers differ from displayText: they use the edit format, or the full plain value
    // without one. Dates show as dd.MM.yyyy, which parseDate reads back.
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
    static const QRegularExpression ymd(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    // Digits only, day and month of two digits each: 12032010, 120310.
    static const QRegularExpression digits(
        QStringLiteral("^\\s*(\\d{2})(\\d{2})(\\d{4}|\\d{2})\\s*$"));
    // The stored ISO form is tried first; its leading four-digit year can never match the
    // day-first shapes.
    QRegularExpressionMatch m = ymd.match(text);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    m = dmy.match(text);
    if (!m.hasMatch())
        m = digits.match(text);
    if (!m.hasMatch())
        return QDate();
    // A two-digit year below 50 gives 20xx and any other gives 19xx: "12.03.10" is 12 March 2010
    // and "120399" is 12 March 1999.
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 50 ? 2000 : 1900;
    // Parts out of range, as in 31.02.2010, give an invalid QDate, which parse refuses.
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

QVariant parse(const FieldDef &field, const QString &text)
{
    const QString t = text.trimmed();
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        // Text goes to normalise untrimmed, so blanks typed around it are kept.
        return normalise(field, text);
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::AutoInc: {
        // Integer fields take no decimals, so the plain text holds only a sign and at most 15
        // digits; the range check quotes the typed text.
        const QString plain = plainNumberText(field, text);
        if (plain.isEmpty())
            return QVariant();
        bool ok = false;
        const qint64 v = plain.toLongLong(&ok);
        if (!ok)
            rejectRange(field, t);
        return QVariant(integerRangeChecked(field, v, t));
    }
    case FieldType::Float: {
        const QString plain = plainNumberText(field, text);
        if (plain.isEmpty())
            return QVariant();
        bool ok = false;
        const double v = plain.toDouble(&ok);
        if (!ok)
            reject(field, QStringLiteral("'%1' bu alan için çok büyük.").arg(t));
        return QVariant(finiteChecked(field, v, t));
    }
    case FieldType::Logical: {
        if (t.isEmpty())
            return QVariant();
        const QString l = t.toLower();
        // The fixed words are compared after lowering case; the field's own texts are compared
        // exactly as typed, so a box reads its own display back.
        if (l == QLatin1String("true") || l == QStringLiteral("evet") || l == QLatin1String("1") ||
            t == fieldformat::boolText(field, true))
            return QVariant(true);
        if (l == QLatin1String("false") || l == QStringLiteral("hayır") ||
            l == QLatin1String("0") || t == fieldformat::boolText(field, false))
            return QVariant(false);
        reject(field,
               QStringLiteral("'%1' geçerli bir mantıksal değer değil (Evet ya da Hayır).").arg(t));
    }
    case FieldType::Date: {
        if (t.isEmpty())
            return QVariant();
        const QDate d = parseDate(t);
        if (!d.isValid())
            reject(field,
                   QStringLiteral("'%1' geçerli bir tarih değil; gün.ay.yıl biçiminde (12.03.2010 "
                                  "ya da 12032010) yazın.")
                       .arg(t));
        // Stored as yyyy-MM-dd text, the form that displayText and the ymd shape read.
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
        // An empty string is stored as null, the same as no value.
        if (s.isEmpty())
            return QVariant();
        // Characters are counted as the file counts them.
        const qsizetype length = turkish::characterCount(s);
        // Only text fields with a positive size are limited; the size of a memo is not enforced.
        if (field.type == FieldType::Text && field.size > 0 && length > field.size)
            reject(field, QStringLiteral("Metin çok uzun: bu alan en çok %1 karakter alabilir, "
                                         "verilen metin %2 karakter.")
                              .arg(field.size)
                              .arg(length));
        return QVariant(s);
    }
    case FieldType::Float:
        // A string set by code is read like typed text, so it needs the decimal comma and the dot
        // grouping: "12,5" is taken and "12.5" is refused.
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
            // Doubles are checked before toLongLong: beyond 4e9 they lie outside every integer
            // range here, and a fraction such as 2.5 is refused instead of cut, while 3.0 becomes
            // 3.
            if (!std::isfinite(d) || std::fabs(d) > 4.0e9)
                rejectRange(field, value.toString());
            if (d != std::floor(d))
                reject(field, QStringLiteral("'%1' tam sayı değil.").arg(d));
        }
        // Other types, such as int, qlonglong or bool, convert by toLongLong and are range
        // checked, so a Short field refuses 40000.
        return QVariant(integerRangeChecked(field, value.toLongLong(), value));
    case FieldType::Logical:
        if (value.typeId() == QMetaType::QString)
            return parse(field, value.toString());
        return QVariant(value.toBool());
    case FieldType::Date:
        if (value.typeId() == QMetaType::QDate) {
            const QDate d = value.toDate();
            // An invalid QDate is stored as null; any other value is read as text through parse,
            // which takes both the ISO and the dd.MM.yyyy forms.
            return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
        }
        return parse(field, value.toString());
    }
    return value;
}

} // namespace fieldformat
