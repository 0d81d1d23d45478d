/*
 * Picks the print service in use and implements the one built on Qt Print Support. printService
 * returns the installed service when one is set, otherwise a function-static QtPrintService made
 * on first use. QtPrintService::print sets up a high-resolution, full-page printer with no margins
 * at the list's paper size and paints each page through pagepainter while a modal progress window
 * offers cancelling. setup remembers the native printer picked in the dialog, and later print
 * calls use it while it is still installed.
 */
#include "reportengine/printservice.h"

#include "reportengine/pagelist.h"
#include "reportengine/pagepainter.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>

namespace report {

namespace {

// Not owned; null means the Qt service is used.
PrintService *installed = nullptr;

QtPrintService &qtService()
{
    static QtPrintService service;
    return service;
}

} // namespace

PrintService &printService()
{
    return installed ? *installed : qtService();
}

void setPrintService(PrintService *service)
{
    installed = service;
}

QtPrintService::QtPrintService() = default;
QtPrintService::~QtPrintService() = default;

bool QtPrintService::hasPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

PrintResult QtPrintService::print(const PageList &pages, const PrintJob &job, QWidget *parent,
                                  QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    // A remembered printer that is no longer installed is skipped, leaving Qt's default printer.
    if (!m_printerName.isEmpty() && QPrinterInfo::availablePrinterNames().contains(m_printerName))
        printer.setPrinterName(m_printerName);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setDocName(job.documentName);
    printer.setFullPage(true);
    // Always portrait: the page size itself carries the paper's width and height.
    printer.setPageLayout(QPageLayout(QPageSize(pages.paperSize, QPageSize::Millimeter),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // For example 0 becomes 1 and 5000 becomes 999.
    const int copies = qBound(1, job.copies, 999);
    // A printer that cannot make copies itself gets the pages that many times.
    int rounds = 1;
    printer.setCopyCount(copies);
    // When the printer did not keep the count or cannot make copies, every copy is sent as its own
    // round of all pages; 3 copies of a 2-page list send 6 pages.
    if (printer.copyCount() != copies || !printer.supportsMultipleCopies()) {
        printer.setCopyCount(1);
        rounds = copies;
    }

    QPainter painter;
    if (!painter.begin(&printer)) {
        // The printer's name is the only reason given.
        if (error)
            *error = printer.printerName();
        return PrintResult::Failed;
    }
    const int total = pages.pageCount() * rounds;
    // Qt's own Cancel button, in the program's language.
    QProgressDialog progress(parent);
    progress.setLabelText(job.progressText);
    progress.setRange(0, total);
    progress.setWindowModality(Qt::WindowModal);
    // Shown at once and kept open at the end, so reaching the total does not close it early.
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    const double dpi = printer.resolution();
    int sent = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < pages.pageCount(); ++i) {
            // A new page goes before every page but the very first, across rounds too.
            if (sent > 0)
                printer.newPage();
            progress.setValue(sent);
            // Lets pending events other than user input, such as repaints of the window, run
            // between pages.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (progress.wasCanceled()) {
                // The print run is stopped before the painter is ended.
                printer.abort();
                painter.end();
                return PrintResult::Cancelled;
            }
            // A full page: the painter starts at the paper's corner.
            pagepainter::paint(painter, pages, i, QPointF(0, 0), dpi / 25.4);
            ++sent;
        }
    }
    progress.setValue(total);
    // Ending the painter finishes the job; a failure here is reported like a failure to begin.
    if (!painter.end()) {
        if (error)
            *error = printer.printerName();
        return PrintResult::Failed;
    }
    return PrintResult::Printed;
}

void QtPrintService::setup(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_printerName.isEmpty())
        printer.setPrinterName(m_printerName);
    QPrintDialog dialog(&printer, parent);
    // Clearing all options hides the dialog's extra choices such as page ranges and printing to a
    // file.
    dialog.setOptions({});
    // Only a real printer is remembered, never file output chosen in the dialog.
    if (dialog.exec() == QDialog::Accepted && printer.outputFormat() == QPrinter::NativeFormat)
        m_printerName = printer.printerName();
}

} // namespace report
