#pragma once

#include <QString>

class QWidget;

namespace report {
class PageList;
class Report;
} // namespace report

// What callers do with page lists: print, save as PDF, set up the printer.
// Any window that puts pages together (a report definition or a PageBuilder
// of its own) prints them through these; the report service previews and
// prints the forms.
namespace reportactions {

// Prints pages in the given number of copies, the list's title naming the
// job. With no printer installed, says so and offers to save a PDF instead.
// True only when the pages went to a printer or into a PDF the user chose.
bool printPages(const report::PageList &pages, int copies, QWidget *parent);
// Asks for a file name and writes the pages there as a PDF. True when written.
bool savePdf(const report::PageList &pages, QWidget *parent);
// The printer set-up dialog; with no printer installed, says so instead.
void setupPrinter(QWidget *parent);

// Text of the small window while pages go to the printer.
QString printingText();

} // namespace reportactions
