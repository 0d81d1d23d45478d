/*
 * Builds the query and entry windows' report menus from the forms table, one item per form in each
 * submenu. Each item previews or prints the form's report from the single or bulk set, looked up
 * through ReportService when clicked, so sets made or freed later are the ones used. Item names
 * come from the table's MenuItems; submenus and separators use fixed names.
 */
#include "reports/reportmenus.h"

#include "dbui/fieldlink.h"
#include "dbui/guard.h"
#include "reports/formtable.h"
#include "reports/reportservice.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <functional>

namespace reportmenus {

namespace {

enum class Scope { Single, Bulk };
enum class Job { Preview, Print };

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

// One item; without an action it runs nothing and stays disabled.
QAction *item(QMenu *menu, const char *name, const QString &caption, QWidget *window,
              std::function<void()> action)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    // An empty function marks a form with nothing to run in this scope; its item is still added,
    // disabled, so every submenu lists every form.
    if (!action) {
        a->setEnabled(false);
        return a;
    }
    // The window is the connection's context, so the connection ends when the window is destroyed.
    QObject::connect(a, &QAction::triggered, window, guarded(std::move(action)));
    return a;
}

std::function<void()> actionOf(ReportService &reports, const forms::Form &form, Scope scope,
                               Job job, QWidget *window, bool commitFirst)
{
    // The set of all found students has nothing of its own to run for a
    // blank form.
    if (scope == Scope::Bulk && !form.printsRecords)
        return {};
    // The service and the form are captured by reference, so both must outlive the menu. reportOf
    // runs on each click, and a missing set yields null, which preview and print ignore.
    return [&reports, &form, scope, job, window, commitFirst] {
        // What is still being typed goes into the record first; nothing is saved.
        if (commitFirst && !commitPendingEdits(window, reports.students()))
            return;
        report::Report *r = reports.reportOf(form, scope == Scope::Bulk);
        if (job == Job::Preview)
            reports.preview(r);
        else
            reports.print(r, window);
    };
}

// One submenu's items, a form each in the table's order; `line` parts the
// blank forms from those that print a student's data.
void fillForms(QMenu *menu, const char *line, forms::MenuItems forms::Form::*items, Job job,
               Scope scope, ReportService &reports, QWidget *window, bool commitFirst)
{
    const forms::Form *previous = nullptr;
    for (const forms::Form &form : forms::all()) {
        // A separator goes in only where printsRecords changes between neighbours, so the table
        // must keep each kind together; blank, blank, record gives one separator before the third.
        if (previous && previous->printsRecords != form.printsRecords)
            separator(menu, line);
        // The member pointer picks which name set labels the items: chosen, found or entry.
        const forms::MenuItems names = form.*items;
        item(menu, job == Job::Preview ? names.preview : names.print, form.caption, window,
             actionOf(reports, form, scope, job, window, commitFirst));
        previous = &form;
    }
}

} // namespace

void fillQueryMenu(QMenu *PopupMenu1, QWidget *w, ReportService &reports)
{
    QMenu *selected = subMenu(PopupMenu1, "AktifSeiliKaytin1", "Aktif (Seçili) Kayıt İçin");
    fillForms(subMenu(selected, "RaporGster1", "Rapor Göster"), "N5", &forms::Form::chosen,
              Job::Preview, Scope::Single, reports, w, false);
    separator(selected, "N2");
    fillForms(subMenu(selected, "RaporYazdr1", "Rapor Yazdır"), "N6", &forms::Form::chosen,
              Job::Print, Scope::Single, reports, w, false);

    separator(PopupMenu1, "N1");

    QMenu *found = subMenu(PopupMenu1, "BulunanTmKaytlarin1", "Bulunan Tüm Kayıtlar İçin");
    fillForms(subMenu(found, "RaporGster2", "Rapor Göster"), "N7", &forms::Form::found,
              Job::Preview, Scope::Bulk, reports, w, false);
    separator(found, "N3");
    fillForms(subMenu(found, "RaporYazdr2", "Rapor Yazdır"), "N8", &forms::Form::found, Job::Print,
              Scope::Bulk, reports, w, false);
}

QMenu *addEntryMenu(QMenuBar *bar, QWidget *w, ReportService &reports)
{
    QMenu *menu = bar->addMenu(QStringLiteral("Raporlama İşlemleri"));
    menu->setObjectName(QStringLiteral("Raporlamalemleri1"));
    menu->menuAction()->setObjectName(QStringLiteral("Raporlamalemleri1"));
    // Only the entry menu passes commitFirst, so typing in progress reaches the record before the
    // report reads it.
    fillForms(subMenu(menu, "RaporGster1", "Rapor Göster"), "N5", &forms::Form::entry,
              Job::Preview, Scope::Single, reports, w, true);
    separator(menu, "N4");
    fillForms(subMenu(menu, "RaporYazdr1", "Rapor Yazdır"), "N6", &forms::Form::entry, Job::Print,
              Scope::Single, reports, w, true);
    return menu;
}

} // namespace reportmenus
