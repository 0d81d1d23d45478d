/*
 * Owns the two report sets as raw pointers, replacing or deleting them on request, and previews or
 * prints a report taken from them. Deleting a set deletes its reports and the page lists they
 * prepared.
 */
#include "reports/reportservice.h"

#include "reportengine/report.h"
#include "reports/formtable.h"
#include "reports/raporlar.h"
#include "reports/reportactions.h"

ReportService::ReportService(QObject *parent) : QObject(parent) {}

ReportService::~ReportService()
{
    freeBoth();
}

void ReportService::setStudents(Dataset *students)
{
    m_students = students;
}

void ReportService::createBoth()
{
    delete SingleReports;
    SingleReports = new Tfrm_raporlar(m_students);
    delete BulkReports;
    BulkReports = new Tfrm_raporlartoplu(m_students);
}

void ReportService::createSingle()
{
    delete SingleReports;
    SingleReports = new Tfrm_raporlar(m_students);
}

void ReportService::freeBoth()
{
    delete SingleReports;
    SingleReports = nullptr;
    delete BulkReports;
    BulkReports = nullptr;
}

void ReportService::freeSingle()
{
    delete SingleReports;
    SingleReports = nullptr;
}

report::Report *ReportService::reportOf(const forms::Form &form, bool bulk) const
{
    // The bulk set is cast to its base so that both branches have one type.
    const Tfrm_raporlar *set = bulk ? static_cast<Tfrm_raporlar *>(BulkReports) : SingleReports;
    return set ? set->report(form.id) : nullptr;
}

void ReportService::preview(report::Report *report)
{
    if (!report)
        return;
    // The page list stays owned by the report, so the preview may hold it only while that report's
    // set lives.
    emit pagesReady(report->prepare());
}

void ReportService::print(report::Report *report, QWidget *parent)
{
    if (!report)
        return;
    reportactions::printPages(*report->prepare(), 1, parent);
}
