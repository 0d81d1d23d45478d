#pragma once

// Layouts as data: what a form must print, element by element, checked
// against the primitives of a prepared page within a tenth of a millimetre.

#include <QList>
#include <QStringList>
#include <QTest>
#include <QVariantMap>
#include <cmath>

#include "data/schema.h"
#include "reportengine/pagelist.h"

namespace formtesting {

using report::PageList;
using report::Primitive;
using report::PrimitiveKind;

constexpr double tolerance = 0.1;

struct Expect {
    PrimitiveKind kind;
    double x, y;
    double w = -1, h = -1; // -1: not given by the layout (a box that grows to its text)
    QString text;          // texts: what is printed; boxes: "X" ticked, "" empty
    // A caption inside a cell may start anywhere from 0.5 to 1.1 mm right of
    // the cell's edge: x is then the edge and inCell true.
    bool inCell = false;
    bool checkText = true;
    // A value in a narrow cell, which a long one may not fit: printed whole,
    // or its start followed by "…".
    bool mayBeCut = false;
    // A caption centred in the cell from x to centredTo.
    double centredTo = -1;
    // A caption whose height the layout leaves open: from y - yBelow to y.
    double yBelow = 0;
};

inline Expect cell(double x1, double x2, double y, double h = 5.0)
{
    return {PrimitiveKind::Cell, x1, y, x2 - x1, h, {}};
}
inline Expect text(double x, double y, const QString &t)
{
    return {PrimitiveKind::Text, x, y, -1, -1, t};
}
// A caption or value in the cell whose left edge is x and top y.
inline Expect inCell(double cellX, double cellY, const QString &t)
{
    Expect e{PrimitiveKind::Text, cellX, cellY + 0.3, -1, -1, t};
    e.inCell = true;
    return e;
}
// A caption centred between the cell edges x1 and x2, its top at y.
inline Expect centred(double x1, double x2, double y, const QString &t)
{
    Expect e{PrimitiveKind::Text, x1, y, -1, -1, t};
    e.centredTo = x2;
    return e;
}
// A value in a narrow cell whose left edge is x and top y.
inline Expect narrowCell(double cellX, double cellY, const QString &t)
{
    Expect e = inCell(cellX, cellY, t);
    e.mayBeCut = true;
    return e;
}
// A box's caption 4.8 mm to its right, no lower than the box's top.
inline Expect besideBox(double boxX, double boxY, const QString &t)
{
    Expect e{PrimitiveKind::Text, boxX + 4.8, boxY, -1, -1, t};
    e.yBelow = 1.0;
    return e;
}
inline Expect boxText(double x, double y, double w, double h, const QString &t)
{
    return {PrimitiveKind::Text, x, y, w, h, t};
}
inline Expect box(double x, double y, double w, double h, bool ticked)
{
    return {PrimitiveKind::Box, x, y, w, h, ticked ? QStringLiteral("X") : QString()};
}
inline Expect line(double x1, double y1, double x2, double y2)
{
    return {PrimitiveKind::Line, x1, y1, x2 - x1, y2 - y1, {}};
}
inline Expect rotated(double x, double y, const QString &t)
{
    return {PrimitiveKind::RotatedText, x, y, -1, -1, t};
}

inline bool near(double a, double b)
{
    return std::fabs(a - b) <= tolerance + 1e-4;
}

inline QString describe(const Expect &e)
{
    return QStringLiteral("kind %1 at (%2, %3) size (%4, %5) '%6'")
        .arg(int(e.kind))
        .arg(e.x)
        .arg(e.y)
        .arg(e.w)
        .arg(e.h)
        .arg(e.text);
}

inline bool matches(const PageList &list, const Primitive &p, const Expect &e, QPointF origin)
{
    if (p.kind != e.kind)
        return false;
    const double x = p.x - origin.x();
    const double y = p.y - origin.y();
    const quint8 align = p.flags & report::primflag::AlignMask;
    bool xOk = near(x, e.x);
    if (e.inCell) // left-aligned, a little right of the cell's edge
        xOk =
            align == report::primflag::AlignLeft && x >= e.x + 0.5 - 1e-4 && x <= e.x + 1.1 + 1e-4;
    else if (e.centredTo > 0)
        xOk = align == report::primflag::AlignCenter &&
              std::fabs(x + p.w / 2 - (e.x + e.centredTo) / 2) <= 0.3;
    const bool yOk = e.yBelow > 0 ? (y >= e.y - e.yBelow - 1e-4 && y <= e.y + 1e-4) : near(y, e.y);
    if (!xOk || !yOk)
        return false;
    if (e.w >= 0 && !near(p.w, e.w))
        return false;
    if (e.h >= 0 && !near(p.h, e.h))
        return false;
    if (!e.checkText)
        return true;
    if (p.kind == PrimitiveKind::Box)
        return bool(p.flags & report::primflag::Checked) == (e.text == QLatin1String("X"));
    if (p.kind == PrimitiveKind::Text || p.kind == PrimitiveKind::RotatedText) {
        QString printed = list.string(p.ref);
        printed.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (e.mayBeCut && printed.endsWith(QChar(0x2026)))
            return e.text.startsWith(printed.chopped(1));
        return printed == e.text;
    }
    return true;
}

// Every expected element is on the page, once, and the page holds nothing else.
inline void checkLayout(const PageList &list, int page, const QList<Expect> &expected,
                        QPointF origin)
{
    const auto &items = list.pages[size_t(page)].items;
    QList<bool> used(qsizetype(items.size()), false);
    QStringList missing;
    for (const Expect &e : expected) {
        bool found = false;
        for (size_t i = 0; i < items.size() && !found; ++i) {
            if (!used[qsizetype(i)] && matches(list, items[i], e, origin)) {
                used[qsizetype(i)] = true;
                found = true;
            }
        }
        if (!found)
            missing << describe(e);
    }
    QStringList extra;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!used[qsizetype(i)]) {
            const Primitive &p = items[i];
            const bool textual =
                p.kind == PrimitiveKind::Text || p.kind == PrimitiveKind::RotatedText;
            extra << QStringLiteral("kind %1 at (%2, %3) size (%4, %5) '%6'")
                         .arg(int(p.kind))
                         .arg(p.x - origin.x())
                         .arg(p.y - origin.y())
                         .arg(p.w)
                         .arg(p.h)
                         .arg(textual ? list.string(p.ref) : QString());
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing:\n") + missing.join('\n')));
    QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("unexpected:\n") + extra.join('\n')));
}

// A student with every field filled: texts are 'Ş' and the field's name, cut
// to the field's size, so each printed value says where it came from.
inline QVariantMap filledStudent()
{
    QVariantMap values;
    for (const FieldDef &f : schema::studentFields()) {
        switch (f.type) {
        case FieldType::Text:
        case FieldType::Memo:
            values[f.name] = (QStringLiteral("Ş") + f.name).left(f.size);
            break;
        case FieldType::Date:
            values[f.name] = QStringLiteral("2009-05-01");
            break;
        case FieldType::Logical:
            values[f.name] = 1;
            break;
        default:
            values[f.name] = 3;
        }
    }
    // Answers from the pick lists, which fit their narrow boxes.
    for (const char *f : {"OS_SAG_GOZ", "OS_SOL_GOZ", "OS_SAG_KULAK", "OS_SOL_KULAK"})
        values[QString::fromLatin1(f)] = QStringLiteral("Normal");
    values["GB_BEDEN_ARIZA"] = QStringLiteral("Hayır");
    values["OB_OKUL_NO"] = 351;
    values["OS_BOY"] = 172;
    values["OS_AGIRLIK"] = 63;
    values["AN_AYLIK_GELIR"] = 28000;
    values["BA_AYLIK_GELIR"] = 1234567;
    return values;
}

// What the filled student prints for a field, its display format applied.
inline QString printed(const QVariantMap &values, const QString &field)
{
    if (values.isEmpty())
        return QString();
    if (field == QLatin1String("OB_OKUL_NO"))
        return QStringLiteral("351");
    if (field == QLatin1String("OS_BOY"))
        return QStringLiteral("172 CM");
    if (field == QLatin1String("OS_AGIRLIK"))
        return QStringLiteral("63 KG");
    if (field == QLatin1String("AN_AYLIK_GELIR"))
        return QStringLiteral("28.000 TL");
    if (field == QLatin1String("BA_AYLIK_GELIR"))
        return QStringLiteral("1.234.567 TL");
    const QVariant v = values.value(field);
    if (v.toString() == QLatin1String("2009-05-01"))
        return QStringLiteral("01.05.2009");
    return v.toString();
}

} // namespace formtesting
