#pragma once

#include <QString>
#include <memory>

class QPrinter;
class QWidget;

namespace report {

class PageList;

struct PrintJob {
    // Shown by the printer's queue; the page list's title.
    QString documentName;
    int copies = 1;
    // Text of the small progress window while pages are sent.
    QString progressText;
};

enum class PrintResult { Printed, Cancelled, Failed };

// Sends page lists to a printer. The program uses the Qt one; tests install a
// recording one, so no test ever needs a real printer.
class PrintService {
public:
    virtual ~PrintService() = default;

    // False when the machine has no printer installed.
    virtual bool hasPrinter() = 0;
    // Prints every page of the list, A4 portrait as laid out, in the copies
    // asked for. `error` receives the reason of a failure.
    virtual PrintResult print(const PageList &pages, const PrintJob &job, QWidget *parent,
                              QString *error) = 0;
    // The printer set-up dialog; the printer chosen there prints from then on.
    virtual void setup(QWidget *parent) = 0;
};

// The service in use; the Qt one unless a test installed its own.
PrintService &printService();
// Installs a service (nullptr goes back to the Qt one). The caller keeps ownership.
void setPrintService(PrintService *service);

// Qt Print Support: the default printer until the set-up dialog picks another;
// a progress window while pages are sent, whose Cancel aborts the job.
class QtPrintService : public PrintService {
public:
    QtPrintService();
    ~QtPrintService() override;

    bool hasPrinter() override;
    PrintResult print(const PageList &pages, const PrintJob &job, QWidget *parent,
                      QString *error) override;
    void setup(QWidget *parent) override;

private:
    QString m_printerName;
};

} // namespace report
