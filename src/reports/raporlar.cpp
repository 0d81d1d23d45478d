#include "reports/raporlar.h"

#include "app/context.h"
#include "data/datalar.h"
#include "reportengine/report.h"
#include "reports/forms.h"

Tfrm_raporlar::Tfrm_raporlar(Dataset *students, QObject *parent)
    : Tfrm_raporlar(students, false, parent)
{
}

Tfrm_raporlar::Tfrm_raporlar(Dataset *students, bool bulk, QObject *parent) : QObject(parent)
{
    setObjectName(bulk ? QStringLiteral("frm_raporlartoplu") : QStringLiteral("frm_raporlar"));
    QuickRep1 = new report::Report(QStringLiteral("QuickRep1"), this);
    QuickRep1->dataset = students;
    QuickRep1->bandPerRecord = bulk;
    forms::buildGozlemDefteri(*QuickRep1, bulk);
    QuickRep2 = new report::Report(QStringLiteral("QuickRep2"), this);
    QuickRep2->dataset = students;
    QuickRep2->bandPerRecord = bulk;
    forms::buildTanimaFisi(*QuickRep2);
    // The identity card copy prints no record, in either set.
    Cuzdan_Ornegi = new report::Report(QStringLiteral("Cuzdan_Ornegi"), this);
    forms::buildCuzdanOrnegi(*Cuzdan_Ornegi);
}

Tfrm_raporlar::~Tfrm_raporlar() = default;

Tfrm_raporlartoplu::Tfrm_raporlartoplu(Dataset *students, QObject *parent)
    : Tfrm_raporlar(students, true, parent)
{
}

namespace reportsets {

namespace {

Dataset *students()
{
    return app().datalar->TKayitlar;
}

} // namespace

void createBoth()
{
    AppContext &a = app();
    delete a.SingleReports;
    a.SingleReports = new Tfrm_raporlar(students());
    delete a.BulkReports;
    a.BulkReports = new Tfrm_raporlartoplu(students());
}

void createSingle()
{
    AppContext &a = app();
    delete a.SingleReports;
    a.SingleReports = new Tfrm_raporlar(students());
}

void freeBoth()
{
    AppContext &a = app();
    delete a.SingleReports;
    a.SingleReports = nullptr;
    delete a.BulkReports;
    a.BulkReports = nullptr;
}

void freeSingle()
{
    AppContext &a = app();
    delete a.SingleReports;
    a.SingleReports = nullptr;
}

} // namespace reportsets
