#include "reports/reportmenus.h"

#include "app/context.h"
#include "data/datalar.h"
#include "dbui/fieldlink.h"
#include "dbui/guard.h"
#include "reportengine/report.h"
#include "reports/raporlar.h"
#include "reports/reportactions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <functional>

namespace reportmenus {

namespace {

enum class Form { Tanima, Gozlem, Cuzdan };
enum class Scope { Single, Bulk };

const char *const tanima = "Öğrenci Tanıma Fişi";
const char *const gozlem = "Öğrenci Gözlem Defteri";
const char *const cuzdan = "Nüfus Cüzdan Örneği";

report::Report *reportOf(Scope scope, Form form)
{
    AppContext &a = app();
    Tfrm_raporlar *set =
        scope == Scope::Single ? a.SingleReports : static_cast<Tfrm_raporlar *>(a.BulkReports);
    if (!set)
        return nullptr;
    switch (form) {
    case Form::Tanima:
        return set->QuickRep2;
    case Form::Gozlem:
        return set->QuickRep1;
    case Form::Cuzdan:
        return set->Cuzdan_Ornegi;
    }
    return nullptr;
}

QMenu *subMenu(QMenu *parent, const char *name, const char *caption)
{
    QMenu *menu = parent->addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

void separator(QMenu *menu, const char *name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

// One item; without a form it runs nothing and stays disabled.
QAction *item(QMenu *menu, const char *name, const char *caption, QWidget *window,
              std::function<void()> action)
{
    QAction *a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (!action) {
        a->setEnabled(false);
        return a;
    }
    QObject::connect(a, &QAction::triggered, window, guarded(std::move(action)));
    return a;
}

std::function<void()> previewOf(Scope scope, Form form, QWidget *window, bool commitFirst)
{
    return [=] {
        // What is still being typed goes into the record first; nothing is saved.
        if (commitFirst && !commitPendingEdits(window, app().datalar->TKayitlar))
            return;
        reportactions::preview(reportOf(scope, form));
    };
}

std::function<void()> printOf(Scope scope, Form form, QWidget *window, bool commitFirst)
{
    return [=] {
        if (commitFirst && !commitPendingEdits(window, app().datalar->TKayitlar))
            return;
        reportactions::print(reportOf(scope, form), window);
    };
}

} // namespace

void fillQueryMenu(QMenu *PopupMenu1, QWidget *w)
{
    const auto pv = [w](Scope s, Form f) { return previewOf(s, f, w, false); };
    const auto pr = [w](Scope s, Form f) { return printOf(s, f, w, false); };

    QMenu *selected = subMenu(PopupMenu1, "AktifSeiliKaytin1", "Aktif (Seçili) Kayıt İçin");
    QMenu *show = subMenu(selected, "RaporGster1", "Rapor Göster");
    item(show, "renciTanmaFii3", tanima, w, pv(Scope::Single, Form::Tanima));
    item(show, "renciGzlemDefteri3", gozlem, w, pv(Scope::Single, Form::Gozlem));
    separator(show, "N5");
    item(show, "NfusCzdanrnei3", cuzdan, w, pv(Scope::Single, Form::Cuzdan));
    separator(selected, "N2");
    QMenu *print = subMenu(selected, "RaporYazdr1", "Rapor Yazdır");
    item(print, "renciTanmaFii4", tanima, w, pr(Scope::Single, Form::Tanima));
    item(print, "renciGzlemDefteri4", gozlem, w, pr(Scope::Single, Form::Gozlem));
    separator(print, "N6");
    item(print, "NfusCzdanrnei4", cuzdan, w, pr(Scope::Single, Form::Cuzdan));

    separator(PopupMenu1, "N1");

    // The identity card copy prints no record, so the set of all found
    // students has nothing of its own to run: its two items stay disabled.
    QMenu *found = subMenu(PopupMenu1, "BulunanTmKaytlarin1", "Bulunan Tüm Kayıtlar İçin");
    QMenu *showAll = subMenu(found, "RaporGster2", "Rapor Göster");
    item(showAll, "renciTanmaFii1", tanima, w, pv(Scope::Bulk, Form::Tanima));
    item(showAll, "renciGzlemDefteri1", gozlem, w, pv(Scope::Bulk, Form::Gozlem));
    separator(showAll, "N7");
    item(showAll, "NfusCzdanrnei1", cuzdan, w, {});
    separator(found, "N3");
    QMenu *printAll = subMenu(found, "RaporYazdr2", "Rapor Yazdır");
    item(printAll, "renciTanmaFii2", tanima, w, pr(Scope::Bulk, Form::Tanima));
    item(printAll, "renciGzlemDefteri2", gozlem, w, pr(Scope::Bulk, Form::Gozlem));
    separator(printAll, "N8");
    item(printAll, "NfusCzdanrnei2", cuzdan, w, {});
}

QMenu *addEntryMenu(QMenuBar *bar, QWidget *w)
{
    const auto pv = [w](Form f) { return previewOf(Scope::Single, f, w, true); };
    const auto pr = [w](Form f) { return printOf(Scope::Single, f, w, true); };

    QMenu *menu = bar->addMenu(QStringLiteral("Raporlama İşlemleri"));
    menu->setObjectName(QStringLiteral("Raporlamalemleri1"));
    menu->menuAction()->setObjectName(QStringLiteral("Raporlamalemleri1"));
    QMenu *show = subMenu(menu, "RaporGster1", "Rapor Göster");
    item(show, "renciTanmaFii3", tanima, w, pv(Form::Tanima));
    item(show, "renciGzlemDefteri2", gozlem, w, pv(Form::Gozlem));
    separator(show, "N5");
    item(show, "NfusCzdanrnei2", cuzdan, w, pv(Form::Cuzdan));
    separator(menu, "N4");
    QMenu *print = subMenu(menu, "RaporYazdr1", "Rapor Yazdır");
    item(print, "renciTanmaFii2", tanima, w, pr(Form::Tanima));
    item(print, "renciGzlemDefteri1", gozlem, w, pr(Form::Gozlem));
    separator(print, "N6");
    item(print, "NfusCzdanrnei1", cuzdan, w, pr(Form::Cuzdan));
    return menu;
}

} // namespace reportmenus
