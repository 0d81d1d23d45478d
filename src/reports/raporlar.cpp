/*
 * Builds one report-definition set from the forms table. Each form becomes a report that the set
 * owns, is bound to the student dataset when the form prints records, and is filed under the
 * form's id. The single and bulk variants differ only in the flag passed to the shared
 * constructor.
 */
#include "reports/raporlar.h"

#include "reportengine/report.h"
#include "reports/formtable.h"

Tfrm_raporlar::Tfrm_raporlar(Dataset *students, QObject *parent)
    : Tfrm_raporlar(students, false, parent)
{
}

Tfrm_raporlar::Tfrm_raporlar(Dataset *students, bool bulk, QObject *parent) : QObject(parent)
{
    setObjectName(bulk ? QStringLiteral("frm_raporlartoplu") : QStringLiteral("frm_raporlar"));
    for (const forms::Form &form : forms::all()) {
        auto *r = new report::Report(form.reportName, this);
        // A blank form prints no record, in either set.
        if (form.printsRecords) {
            r->dataset = students;
            r->bandPerRecord = bulk;
        }
        // Build runs after the dataset and per-record flag are set, and it gets the bulk flag
        // itself.
        form.build(*r, bulk);
        m_reports.insert(form.id, r);
    }
    // Each of these is null when the table has no form with that id, because report() returns the
    // hash's default value.
    QuickRep1 = report(QStringLiteral("gozlem"));
    QuickRep2 = report(QStringLiteral("tanima"));
    Cuzdan_Ornegi = report(QStringLiteral("cuzdan"));
}

Tfrm_raporlar::~Tfrm_raporlar() = default;

report::Report *Tfrm_raporlar::report(const QString &formId) const
{
    return m_reports.value(formId);
}

Tfrm_raporlartoplu::Tfrm_raporlartoplu(Dataset *students, QObject *parent)
    : Tfrm_raporlar(students, true, parent)
{
}
