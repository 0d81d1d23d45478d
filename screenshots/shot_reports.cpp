#include "shots.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/datalar.h"
#include "dataset/dataset.h"
#include "query/sorgulama.h"
#include "reportengine/pagelist.h"
#include "reportengine/pagepainter.h"
#include "reportengine/report.h"
#include "reports/rapor_gorunumleri.h"
#include "reports/raporlar.h"
#include "reports/reportactions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <cstdio>

namespace {

// The reporting variant of the query window, opened from the main window as
// the user does, standing on a demo student with a well-filled record.
void openReporting(ShotContext &ctx)
{
    Tfrm_anasayfa *main = ctx.app.frm_anasayfa;
    main->show();
    main->RzLabel6Click();
    Dataset *students = ctx.app.datalar->TKayitlar;
    students->first();
    while (!students->eof() && (students->isNull(QStringLiteral("AN_ADI_SOYADI")) ||
                                students->isNull(QStringLiteral("OS_BOY")) ||
                                students->isNull(QStringLiteral("VB_IS_ADRESI"))))
        students->next();
    if (students->eof())
        students->first();
}

// A prepared page as a picture beside the window shots, and as a PDF when asked.
void savePage(ShotContext &ctx, report::Report *r, const QString &name)
{
    report::PageList *pages = r->prepare();
    const QString file = QDir(ctx.outDir).filePath(name + QStringLiteral(".png"));
    if (report::pagepainter::render(*pages, 0, 110).save(file))
        std::printf("%s\n", qPrintable(file));
    if (qEnvironmentVariableIsSet("VELMORA_SHOT_PDF")) {
        const QString pdf = QDir(ctx.outDir).filePath(name + QStringLiteral(".pdf"));
        report::pagepainter::writePdfFile(*pages, pdf);
        std::printf("%s\n", qPrintable(pdf));
    }
}

} // namespace

VELMORA_SHOT(report_preview)
{
    openReporting(ctx);
    ctx.app.frm_sorgulama->findChild<QAction *>(QStringLiteral("renciTanmaFii3"))->trigger();
    TRAPOR_GORUNUMLERI *preview = ctx.app.RAPOR_GORUNUMLERI;
    preview->setWindowState(Qt::WindowNoState);
    preview->resize(1100, 820);
    ctx.save(preview, QStringLiteral("report_preview"));
    preview->hide();
    ctx.app.frm_sorgulama->close();
}

// A demo student whose every graded row of the notebook has a tick (one box
// per row: five in all), with another illness written in.
void standOnGradedStudent(ShotContext &ctx)
{
    Dataset *students = ctx.app.datalar->TKayitlar;
    report::Report *notebook = ctx.app.SingleReports->QuickRep1;
    for (students->first(); !students->eof(); students->next()) {
        notebook->prepare();
        int ticks = 0;
        for (int i = 1; i <= 20; ++i)
            ticks += notebook->element(QStringLiteral("QRCheckBox%1").arg(i))->checked ? 1 : 0;
        if (ticks == 5 && !students->isNull(QStringLiteral("OS_DIGER_HASTALIK")))
            return;
    }
    students->first();
}

VELMORA_SHOT(form_gozlem)
{
    openReporting(ctx);
    standOnGradedStudent(ctx);
    savePage(ctx, ctx.app.SingleReports->QuickRep1, QStringLiteral("form_gozlem"));
    ctx.app.frm_sorgulama->close();
}

VELMORA_SHOT(form_cuzdan)
{
    openReporting(ctx);
    savePage(ctx, ctx.app.SingleReports->Cuzdan_Ornegi, QStringLiteral("form_cuzdan"));
    ctx.app.frm_sorgulama->close();
}

VELMORA_SHOT(form_tanima)
{
    openReporting(ctx);
    savePage(ctx, ctx.app.SingleReports->QuickRep2, QStringLiteral("form_tanima"));
    ctx.app.frm_sorgulama->close();
}
