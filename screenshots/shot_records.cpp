/*
 * Shoots each page of the record entry window, its record browser, a blank new record, the
 * found-records list and the calendar. openOnStudent moves to the first student with both
 * AN_ADI_SOYADI and OS_BOY filled, falling back to the first student. It then rebuilds the main
 * window's class list and opens the entry window in mode '2'. page then switches tabs:
 * PageControl3 holds the sub-pages of tab 2 and PageControl2 those of tab 4.
 */
#include "shots.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/datalar.h"
#include "dataset/dataset.h"
#include "records/bulunankayitlistesi.h"
#include "records/kayit_girisi.h"
#include "records/pagecontrol.h"
#include "records/takvim.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// The entry window opened on a well-filled demo student, as the query window
// opens it.
Tfrm_kayit_girisi *openOnStudent(ShotContext &ctx)
{
    Dataset *students = ctx.app.datalar->TKayitlar;
    students->first();
    // A student with the family and health pages filled in shows them best.
    while (!students->eof() && (students->isNull(QStringLiteral("AN_ADI_SOYADI")) ||
                                students->isNull(QStringLiteral("OS_BOY"))))
        students->next();
    // When no student qualifies, the loop stops at eof and the first student is used instead.
    if (students->eof())
        students->first();
    // The main window keeps the class list up to date whenever it shows.
    ctx.app.frm_anasayfa->RebuildSinifList();
    // Mode '2' opens the window on the current record; entry_new opens it blank with mode '1'.
    ctx.app.values.EntryMode = QLatin1Char('2');
    Tfrm_kayit_girisi *window = ctx.app.frm_kayit_girisi;
    window->show();
    QApplication::setActiveWindow(window);
    return window;
}

void page(ShotContext &ctx, int index, int sub, const char *name)
{
    Tfrm_kayit_girisi *window = openOnStudent(ctx);
    window->PageControl1->setCurrentIndex(index);
    // The sub-page index is used only on tabs 2 and 4 and is ignored on the others.
    if (index == 2)
        window->PageControl3->setCurrentIndex(sub);
    if (index == 4)
        window->PageControl2->setCurrentIndex(sub);
    ctx.save(window, QString::fromLatin1(name));
    // The window is hidden after each shot because it belongs to the shared context and is opened
    // again by the next shot.
    window->hide();
}

} // namespace

VELMORA_SHOT(entry_student)
{
    page(ctx, 0, 0, "entry_student");
}
VELMORA_SHOT(entry_guardian)
{
    page(ctx, 1, 0, "entry_guardian");
}
VELMORA_SHOT(entry_mother)
{
    page(ctx, 2, 0, "entry_mother");
}
VELMORA_SHOT(entry_father)
{
    page(ctx, 2, 1, "entry_father");
}
VELMORA_SHOT(entry_siblings)
{
    page(ctx, 2, 2, "entry_siblings");
}
VELMORA_SHOT(entry_health)
{
    page(ctx, 3, 0, "entry_health");
}
VELMORA_SHOT(entry_schooling1)
{
    page(ctx, 4, 0, "entry_schooling1");
}
VELMORA_SHOT(entry_schooling2)
{
    page(ctx, 4, 1, "entry_schooling2");
}
VELMORA_SHOT(entry_observations)
{
    page(ctx, 5, 0, "entry_observations");
}

VELMORA_SHOT(entry_browser)
{
    Tfrm_kayit_girisi *window = openOnStudent(ctx);
    window->KaytBul1Click();
    // findText gives -1 when 10-A is missing, and index 0 is also passed over, so in both cases
    // index 1 is used.
    const int tenA = window->Siniflar->findText(QStringLiteral("10-A"));
    window->Siniflar->setCurrentIndex(tenA > 0 ? tenA : 1);
    window->Edit8->setText(QStringLiteral("a"));
    window->CheckBox2->setChecked(true);
    window->SpeedButton2Click();
    ctx.save(window, QStringLiteral("entry_browser"));
    window->SpeedButton4Click();
    window->hide();
}

VELMORA_SHOT(entry_new)
{
    ctx.app.values.EntryMode = QLatin1Char('1');
    Tfrm_kayit_girisi *window = ctx.app.frm_kayit_girisi;
    window->show();
    QApplication::setActiveWindow(window);
    ctx.save(window, QStringLiteral("entry_new"));
    window->hide();
    // Cancelling on the students dataset drops whatever the blank-record mode left pending, so
    // nothing from this shot is kept.
    ctx.app.datalar->TKayitlar->cancel();
}

VELMORA_SHOT(found_records)
{
    Dataset *others = ctx.app.datalar->TSorgulama;
    // Uses the same class-then-number sort as the controls shot, and clears it again at the end.
    others->setIndexFieldNames(QStringLiteral("OB_SINIFI;OB_OKUL_NO"));
    others->moveTo(12);
    Tfrm_bulunankayitlistesi *list = ctx.app.frm_bulunankayitlistesi;
    ctx.save(list, QStringLiteral("found_records"));
    list->hide();
    others->setIndexFieldNames(QString());
}

VELMORA_SHOT(calendar)
{
    // Created with new and no parent; the shot closes it once it has been saved.
    auto *calendar = new Tfrmtakvim;
    ctx.save(calendar, QStringLiteral("calendar"));
    calendar->close();
}
