#pragma once

// A print service that records every job instead of printing, so tests never
// need a printer; installed for as long as it lives.

#include <QList>
#include <QString>

#include "reportengine/pagelist.h"
#include "reportengine/printservice.h"

class RecordingPrinter : public report::PrintService {
public:
    struct Job {
        const report::PageList *pages = nullptr;
        int pageCount = 0;
        QString documentName;
        int copies = 0;
        // Texts of the first page, to tell which student went to the printer.
        QStringList firstPageTexts;
    };

    RecordingPrinter() { report::setPrintService(this); }
    ~RecordingPrinter() override { report::setPrintService(nullptr); }

    bool hasPrinter() override { return printerInstalled; }

    report::PrintResult print(const report::PageList &pages, const report::PrintJob &job, QWidget *,
                              QString *error) override
    {
        Job j;
        j.pages = &pages;
        j.pageCount = pages.pageCount();
        j.documentName = job.documentName;
        j.copies = job.copies;
        if (pages.pageCount() > 0) {
            for (const report::Primitive &p : pages.pages.front().items) {
                if (p.kind == report::PrimitiveKind::Text)
                    j.firstPageTexts << pages.string(p.ref);
            }
        }
        jobs << j;
        if (result == report::PrintResult::Failed && error)
            *error = QStringLiteral("kağıt sıkıştı");
        return result;
    }

    void setup(QWidget *) override { ++setups; }

    bool printerInstalled = true;
    report::PrintResult result = report::PrintResult::Printed;
    QList<Job> jobs;
    int setups = 0;
};
