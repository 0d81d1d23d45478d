#include "shots.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/backup.h"
#include "data/datalar.h"
#include "dataset/dataset.h"
#include "dbui/dbctrlgrid.h"
#include "dbui/dbgrid.h"
#include "reportengine/pagelist.h"
#include "reportengine/pagepainter.h"
#include "tools/yedekler.h"
#include "yearend/onizleme.h"
#include "yearend/planpreview.h"
#include "yearend/promotion.h"
#include "yearend/yilsonu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

Tfrm_yilsonu *openYearEnd(ShotContext &ctx)
{
    Tfrm_anasayfa *main = ctx.app.frm_anasayfa;
    main->show();
    main->RzLabel9Click();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *yearEnd = qobject_cast<Tfrm_yilsonu *>(w); yearEnd && yearEnd->isVisible())
            return yearEnd;
    }
    return nullptr;
}

void choose(QComboBox *box, const QString &text)
{
    box->setCurrentIndex(box->findText(text));
}

// The demo school's plan: the last classes graduate, every other class moves
// up one, highest first.
void addDemoPlan(Tfrm_yilsonu *w)
{
    const QList<QPair<QString, QString>> moves{
        {"12-A", "MEZUN"}, {"12-B", "MEZUN"}, {"11-A", "12-A"}, {"11-B", "12-B"},
        {"10-A", "11-A"},  {"10-B", "11-B"},  {"9-A", "10-A"},  {"9-B", "10-B"}};
    for (const auto &[from, to] : moves) {
        choose(w->L1, from);
        choose(w->L2, to);
        w->SpeedButton2Click();
    }
}

// Answers the message boxes that come up next, in order: each is saved as a
// shot when it has a name, then closed with its button.
void answerBoxes(ShotContext &ctx,
                 const QList<QPair<QString, QMessageBox::StandardButton>> &answers)
{
    auto *timer = new QTimer(qApp);
    auto next = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [&ctx, timer, next, answers] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const auto &[shot, button] = answers[*next];
        if (!shot.isEmpty())
            ctx.save(box, shot);
        if (QAbstractButton *b = box->button(button))
            b->click();
        if (++*next == answers.size())
            timer->deleteLater();
    });
    timer->start(30);
}

} // namespace

// The four tabs, each as a teacher would see it while working on it. Runs
// before the progress shot, which changes the school.
VELMORA_SHOT(yearend_a_tabs)
{
    Tfrm_yilsonu *w = openYearEnd(ctx);
    if (!w)
        return;
    addDemoPlan(w);
    choose(w->L1, "9-A");
    choose(w->L2, "10-A");
    w->SpeedButton5Click();
    ctx.app.datalar->TSorgulama->moveTo(3);
    w->PageControl1->setCurrentIndex(0);
    w->updateSummaries();
    ctx.save(w, QStringLiteral("yearend_automatic"));

    // The outcome of the plan, student by student, and its printed list.
    {
        const QList<promotion::PlanRow> plan = promotion::readPlan(ctx.app.datalar->database());
        const planpreview::Preview preview =
            planpreview::ofPlan(*ctx.app.datalar->TSorgulama, plan, false, true);
        QStringList rows;
        for (const promotion::PlanRow &row : plan)
            rows << row.from + QStringLiteral(" -> ") + row.to;
        Tfrm_onizleme list(ctx.app.datalar->database(), preview, false, QStringLiteral("Plan: ") + rows.join("; "), w);
        list.OnizlemeListesi->selectRow(4);
        ctx.save(&list, QStringLiteral("yearend_preview"));
        report::PageList *pages = list.buildPages(&list);
        const QString file = QDir(ctx.outDir).filePath(QStringLiteral("yearend_preview_print.png"));
        if (report::pagepainter::render(*pages, 0, 110).save(file))
            std::printf("%s\n", qPrintable(file));
    }

    // A plan that looks wrong: listed from the lowest class up, 11-B
    // graduating below 12-B, three classes left out.
    while (w->TPlan->recordCount() > 0) {
        w->TPlan->first();
        w->TPlan->deleteRecord();
    }
    const QList<QPair<QString, QString>> doubtful{
        {"9-A", "10-A"}, {"10-A", "11-A"}, {"11-A", "12-A"}, {"12-A", "MEZUN"}, {"11-B", "MEZUN"}};
    for (const auto &[from, to] : doubtful) {
        choose(w->L1, from);
        choose(w->L2, to);
        w->SpeedButton2Click();
    }
    w->updateSummaries();
    ctx.save(w, QStringLiteral("yearend_summary"));

    w->PageControl1->setCurrentIndex(1);
    ctx.app.datalar->TOgretmenler->moveTo(2);
    // The class cell open on its drop-down list of classes.
    w->wwDBGrid1->setFocus();
    w->wwDBGrid1->setCurrentColumn(1);
    w->wwDBGrid1->editCurrentCell();
    ctx.save(w, QStringLiteral("yearend_teachers"));
    w->wwDBGrid1->commitCellEditor();

    w->PageControl1->setCurrentIndex(2);
    choose(w->G1, "11-B");
    choose(w->G2, "12-B");
    w->SpeedButton7Click();
    Dataset *students = ctx.app.datalar->TSorgulama;
    for (int row : {1, 2, 4}) {
        students->moveTo(row);
        students->edit();
        students->setValue("ONAY", true);
        students->post();
    }
    students->moveTo(4);
    w->DBCtrlGrid1->setFocus();
    w->updateSummaries();
    ctx.save(w, QStringLiteral("yearend_free"));

    w->PageControl1->setCurrentIndex(3);
    choose(w->Lis1, "10-A");
    w->SpeedButton12Click();
    students->moveTo(5);
    w->DBCtrlGrid2->setFocus();
    ctx.save(w, QStringLiteral("yearend_marks"));
    w->close();
}

VELMORA_SHOT(yearend_b_progress)
{
    Tfrm_yilsonu *w = openYearEnd(ctx);
    if (!w)
        return;
    addDemoPlan(w);
    w->show();
    QApplication::processEvents();
    bool taken = false;
    QObject::connect(w, &Tfrm_yilsonu::progressShown, w, [&] {
        if (taken || w->Label10->text() != QStringLiteral("10-A"))
            return;
        taken = true;
        ctx.save(w, QStringLiteral("yearend_progress"));
    });
    // BAŞLA as the teacher presses it: the question, the run, the box that
    // ends it; pressed again, the question that guards a second run.
    answerBoxes(ctx,
                {{QString(), QMessageBox::Yes}, {QStringLiteral("yearend_done"), QMessageBox::Ok}});
    w->SpeedButton4Click();
    answerBoxes(
        ctx, {{QString(), QMessageBox::Yes}, {QStringLiteral("yearend_again"), QMessageBox::No}});
    w->SpeedButton4Click();
    w->close();
}

// The backups the year-end runs left, ready to be put back.
VELMORA_SHOT(yearend_c_restore)
{
    for (backup::Reason reason :
         {backup::Reason::YearEnd, backup::Reason::FreePromotion, backup::Reason::Restore})
        backup::make(ctx.app.datalar->database(), ctx.app.datalar->dataFolder(), reason);
    Tfrm_yedekler window(*ctx.app.datalar, ctx.app.frm_anasayfa);
    ctx.save(&window, QStringLiteral("restore"));
}
