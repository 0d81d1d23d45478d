#pragma once

#include <QString>

namespace report {
class Report;
}

// The three A4 forms, each written as a table of elements in reading order.
namespace forms {

// Titles, which the preview shows after "Aktif Rapor :".
QString tanimaTitle();
QString gozlemTitle();
QString cuzdanTitle();

// The student identification form. The bulk set binds the report to its
// dataset; the layout is the same.
void buildTanimaFisi(report::Report &report);
// The observation notebook with its twenty answer boxes and the five rows
// that turn a stored word into a tick. `bulk`: the interest-of-the-family cell
// starts at the band's left edge.
void buildGozlemDefteri(report::Report &report, bool bulk);
// The blank identity card copy; it prints no record data.
void buildCuzdanOrnegi(report::Report &report);

} // namespace forms
