/*
 * Prints a prepared page list, saves it as a PDF, or opens the printer set-up, all through the
 * shared print service and the messages() dialogs. With no printer installed, printing becomes an
 * offer to save a PDF instead, and set-up shows a notice.
 */
#include "reports/reportactions.h"

#include "dbui/messages.h"
#include "reportengine/pagelist.h"
#include "reportengine/pagepainter.h"
#include "reportengine/printservice.h"
#include "reportengine/report.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace reportactions {

namespace {

const QString warningCaption = QStringLiteral("UYARI");

const QString noPrinterText =
    QStringLiteral("Bu bilgisayarda kurulu bir yazıcı bulunamadı; rapor yazdırılmadı.\r\n\r\n"
                   "Raporu bir PDF dosyası olarak kaydetmek ister misiniz?");
const QString noPrinterForSetupText =
    QStringLiteral("Bu bilgisayarda kurulu bir yazıcı bulunamadı.\r\n\r\nYazıcı ayarları için önce "
                   "işletim sisteminin ayarlarından bir yazıcı kurun.");

// Suggests a PDF path in the user's Documents folder from the list's title. The preview suffix is
// dropped, characters that file names can't hold become spaces, and runs of spaces collapse; "A/B
// ÖNİZLEME GÖRÜNÜMÜ" becomes "A B.pdf", and an empty result falls back to "Rapor.pdf".
QString suggestedPdfName(const report::PageList &pages)
{
    QString name = pages.title;
    name.remove(QStringLiteral(" ÖNİZLEME GÖRÜNÜMÜ"));
    for (QChar bad : {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        name.replace(bad, QLatin1Char(' '));
    name = name.simplified();
    if (name.isEmpty())
        name = QStringLiteral("Rapor");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

} // namespace

QString printingText()
{
    return QStringLiteral("Sayfalar yazıcıya gönderiliyor...");
}

bool printPages(const report::PageList &pages, int copies, QWidget *parent)
{
    report::PrintService &service = report::printService();
    if (!service.hasPrinter()) {
        // A Yes sends the user to the PDF dialog, so the result then tells whether a file was
        // written.
        if (messages().ask(warningCaption, noPrinterText, MsgIcon::Warning, MsgButtons::YesNo) ==
            MsgAnswer::Yes)
            return savePdf(pages, parent);
        return false;
    }
    report::PrintJob job;
    job.documentName = pages.title;
    job.copies = copies;
    job.progressText = printingText();
    QString reason;
    switch (service.print(pages, job, parent, &reason)) {
    case report::PrintResult::Printed:
        return true;
    case report::PrintResult::Cancelled:
        return false;
    // Failed falls out of the switch to the error message, which shows the reason in parentheses
    // after the headline when there is one.
    case report::PrintResult::Failed:
        break;
    }
    messages().error(QStringLiteral("Rapor yazdırılamadı%1.\r\nYazıcının açık, bağlı ve hazır "
                                    "olduğunu denetleyip yeniden deneyin.")
                         .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
    return false;
}

bool savePdf(const report::PageList &pages, QWidget *parent)
{
    QString file = QFileDialog::getSaveFileName(parent, QStringLiteral("PDF olarak kaydet"),
                                                suggestedPdfName(pages),
                                                QStringLiteral("PDF Dosyaları (*.pdf)"));
    if (file.isEmpty())
        return false;
    // The extension is added only when the name lacks it, compared without case, so "X.PDF" is
    // kept as it is.
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    report::pagepainter::writePdfFile(pages, file);
    messages().notice(QStringLiteral("Rapor PDF dosyası olarak kaydedildi:\r\n%1")
                          .arg(QDir::toNativeSeparators(file)));
    return true;
}

void setupPrinter(QWidget *parent)
{
    report::PrintService &service = report::printService();
    if (!service.hasPrinter()) {
        messages().ask(warningCaption, noPrinterForSetupText, MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    service.setup(parent);
}

} // namespace reportactions
