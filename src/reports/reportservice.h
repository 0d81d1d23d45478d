#pragma once

#include <QObject>

#include "reportengine/pagelist.h"

class Dataset;
class QWidget;
class Tfrm_raporlar;
class Tfrm_raporlartoplu;

namespace report {
class Report;
}

namespace forms {
struct Form;
}

// The program's reports: the two report-definition sets SingleReports (the
// current student) and BulkReports (every found student), made and freed by
// the windows that use them, and the preview and printing of their forms.
// The composition root keeps one and hands it to the windows with report
// menus; it shows prepared pages in the preview window through pagesReady().
class ReportService : public QObject {
    Q_OBJECT
public:
    explicit ReportService(QObject *parent = nullptr);
    ~ReportService() override;

    // The student dataset the sets print; set once the data module exists.
    void setStudents(Dataset *students);
    Dataset *students() const { return m_students; }

    // "Raporlama İşlemleri": both sets anew.
    void createBoth();
    // The entry window's own single-record set while it is open.
    void createSingle();
    // The query window closing in its reporting variant.
    void freeBoth();
    // The entry window closing.
    void freeSingle();

    // The report of a form in the single or the bulk set; null while that set
    // does not exist.
    report::Report *reportOf(const forms::Form &form, bool bulk) const;

    // Prepares the report and hands its pages to the preview window, which
    // shows the report's title and shows itself (not modal).
    void preview(report::Report *report);
    // Prepares the report and prints it at once: one copy, every page, no
    // print dialog.
    void print(report::Report *report, QWidget *parent = nullptr);

    Tfrm_raporlar *SingleReports = nullptr;
    Tfrm_raporlartoplu *BulkReports = nullptr;

signals:
    // Pages to show in the preview window.
    void pagesReady(report::PageList *pages);

private:
    Dataset *m_students = nullptr;
};
