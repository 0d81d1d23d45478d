/*
 * Builds a one-off window that pairs a DBGrid over the students with a form holding one of each
 * data-aware control, all bound to the same DKayitlar source, and shoots it. Sorting the students
 * by class and then number and moving to a fixed position puts a known student under both the grid
 * cursor and the form. The sort is cleared at the end, so later shots see the dataset in its
 * unsorted order.
 */
#include "shots.h"

#include "app/context.h"
#include "data/datalar.h"
#include "dataset/dataset.h"
#include "dbui/dateedit.h"
#include "dbui/dbcheckbox.h"
#include "dbui/dbcombobox.h"
#include "dbui/dbedit.h"
#include "dbui/dbgrid.h"
#include "dbui/dblookupcombobox.h"
#include "dbui/dbmemo.h"
#include "dbui/dbradiogroup.h"
#include "dbui/windowhelpers.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QWidget>

// Every kind of data-aware control beside a grid, over the demo school's
// students, as a window built from them looks.
VELMORA_SHOT(dbui_controls)
{
    Tdatalar &data = *ctx.app.datalar;
    Dataset *students = data.TKayitlar;
    // Two field names separated by a semicolon: class first, then school number within each class.
    students->setIndexFieldNames(QStringLiteral("OB_SINIFI;OB_OKUL_NO"));
    // Chooses the current record by its position in this sort order.
    students->moveTo(4);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Veri denetimleri"));
    auto *layout = new QHBoxLayout(&window);
    auto *grid = new DBGrid(&window);
    // The number and class columns are centred; the name and sex columns keep the defaults.
    grid->bind(data.DKayitlar, {{"OB_OKUL_NO", {}, Qt::AlignCenter},
                                {"OB_ADI_SOYADI"},
                                {"OB_CINSIYETI"},
                                {"OB_SINIFI", {}, Qt::AlignCenter}});
    grid->setTabStop(false);
    grid->setMinimumWidth(470);
    layout->addWidget(grid);

    auto *form = new QFormLayout;
    layout->addLayout(form);
    DataSource *source = data.DKayitlar;
    auto *name = new DBEdit(&window);
    name->bind(source, QStringLiteral("OB_ADI_SOYADI"));
    form->addRow(QStringLiteral("Adı - Soyadı"), name);
    auto *number = new DBEdit(&window);
    number->bind(source, QStringLiteral("OB_OKUL_NO"));
    form->addRow(QStringLiteral("Okul No"), number);
    auto *className = new DBLookupComboBox(&window);
    // The list shows the SINIFI values of the teachers source, while the chosen value is written
    // into the student's OB_SINIFI.
    className->setListSource(data.DOgretmenler, QStringLiteral("SINIFI"));
    className->setMaxVisibleItems(12);
    className->bind(source, QStringLiteral("OB_SINIFI"));
    form->addRow(QStringLiteral("Sınıfı"), className);
    auto *born = new DBDateEdit(&window);
    born->bind(source, QStringLiteral("OB_DOGUM_YILI"));
    form->addRow(QStringLiteral("Doğum Yılı"), born);
    auto *gender = new DBRadioGroup(QStringLiteral("Cinsiyeti"), &window);
    gender->setItems({QStringLiteral("Kız"), QStringLiteral("Erkek")});
    // Two columns put both choices on a single row.
    gender->setColumns(2);
    gender->bind(source, QStringLiteral("OB_CINSIYETI"));
    gender->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    form->addRow(gender);
    auto *blood = new DBComboBox(&window);
    blood->setItems({"A RH+", "A RH-", "B RH+", "B RH-", "AB RH+", "AB RH-", "0 RH+", "0 RH-"});
    blood->bind(source, QStringLiteral("OB_KAN_GRUBU"));
    form->addRow(QStringLiteral("Kan Grubu"), blood);
    auto *address = new DBMemo(&window);
    address->setFixedHeight(54);
    address->bind(source, QStringLiteral("OB_EV_ADRESI"));
    form->addRow(QStringLiteral("Ev Adresi"), address);
    auto *height = new DBEdit(&window);
    height->bind(source, QStringLiteral("OS_BOY"));
    form->addRow(QStringLiteral("Boy"), height);
    auto *income = new DBEdit(&window);
    income->bind(source, QStringLiteral("AN_AYLIK_GELIR"));
    form->addRow(QStringLiteral("Aylık Geliri"), income);
    auto *heating = new DBComboBox(&window);
    // Unlike the blood group box, this one is given the DropDown kind.
    heating->setKind(DBComboBox::Kind::DropDown);
    heating->setItems({QStringLiteral("Soba"), QStringLiteral("Kalörifer"),
                       QStringLiteral("Elektrik"), QStringLiteral("Doğal Gaz")});
    heating->bind(source, QStringLiteral("OG2_NASIL_ISITILIR"));
    form->addRow(QStringLiteral("Isınma"), heating);
    auto *repeats = new DBCheckBox(QStringLiteral("GEÇTİ / KALDI"), &window);
    repeats->bind(source, QStringLiteral("OB_GECDI_KALDI"));
    form->addRow(repeats);

    // Both helpers are applied to the whole window once all its controls are in place.
    windowhelpers::useEntryColors(&window);
    windowhelpers::installEnterAsTab(&window);
    window.resize(900, 470);
    window.show();
    // The window is made active and the date edit focused, so the shot shows one control in its
    // focused state.
    QApplication::setActiveWindow(&window);
    born->setFocus();
    ctx.save(&window, QStringLiteral("dbui_controls"));
    // An empty field list clears the sort set at the start.
    students->setIndexFieldNames(QString());
}
