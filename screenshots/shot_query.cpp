/*
 * Shoots the query window in its two modes, plain search and reporting, each opened through the
 * main window's own label handlers. openAndSearch picks a class, fills in and ticks the name
 * filter only when a name is given, presses the search button, and then moves the student cursor
 * so that a row other than the first is current.
 */
#include "shots.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/datalar.h"
#include "dataset/dataset.h"
#include "dbui/dbgrid.h"
#include "query/sorgulama.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Opens the query window from the main window, as the user does, and runs a
// search over the demo school.
Tfrm_sorgulama *openAndSearch(ShotContext &ctx, bool reporting, const QString &className,
                              const QString &name)
{
    Tfrm_anasayfa *main = ctx.app.frm_anasayfa;
    main->show();
    // RzLabel6Click opens the reporting variant and RzLabel5Click the plain search; either way the
    // window is then read from ctx.app.frm_sorgulama.
    if (reporting)
        main->RzLabel6Click();
    else
        main->RzLabel5Click();
    Tfrm_sorgulama *w = ctx.app.frm_sorgulama;
    // findText returns -1 for a class that is absent, which clears the selection; the empty
    // className in query_reports matches only an item whose text is empty.
    w->Siniflar->setCurrentIndex(w->Siniflar->findText(className));
    w->Edit8->setText(name);
    // The name filter is switched on only when a name is given.
    w->CheckBox1->setChecked(!name.isEmpty());
    w->SpeedButton2Click();
    ctx.app.datalar->TKayitlar->moveTo(2);
    return w;
}

} // namespace

VELMORA_SHOT(query_search)
{
    Tfrm_sorgulama *w = openAndSearch(ctx, false, QStringLiteral("9-A"), QString());
    ctx.save(w, QStringLiteral("query_search"));
}

VELMORA_SHOT(query_reports)
{
    Tfrm_sorgulama *w = openAndSearch(ctx, true, QString(), QStringLiteral("a"));
    ctx.save(w, QStringLiteral("query_reports"));
}
