/*
 * Shoots the reference windows: school information, the class list in its normal and short
 * layouts, the teachers, and a sheet of every toolbar icon at several sizes. The class and teacher
 * shots step their datasets a few records past the start so that a row other than the first is
 * current, stopping early at eof. classes_short presses the same toolbar button twice: once to
 * change the layout for the shot and once to restore it for later shots.
 */
#include "shots.h"

#include "app/context.h"
#include "data/datalar.h"
#include "dataset/dataset.h"
#include "dbui/icons.h"
#include "reference/ogretmenler.h"
#include "reference/okulblg.h"
#include "reference/siniflar.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

VELMORA_SHOT(school_info)
{
    // Unlike the other windows here, this one is built on the stack over the shared data and is
    // destroyed when the shot ends.
    Tfrm_okulblg window(*ctx.app.datalar);
    ctx.save(&window, QStringLiteral("school_info"));
}

VELMORA_SHOT(classes)
{
    Tfrm_siniflar *window = ctx.app.frm_siniflar;
    Dataset *classes = ctx.app.datalar->TSiniflar;
    classes->first();
    // Three steps from the first record leave the fourth class current when there are at least
    // four.
    for (int i = 0; i < 3 && !classes->eof(); ++i)
        classes->next();
    ctx.save(window, QStringLiteral("classes"));
}

VELMORA_SHOT(classes_short)
{
    Tfrm_siniflar *window = ctx.app.frm_siniflar;
    window->RzToolbarButton5Click();
    ctx.save(window, QStringLiteral("classes_short"));
    window->RzToolbarButton5Click();
}

VELMORA_SHOT(teachers)
{
    Tfrm_ogretmenler *window = ctx.app.frm_ogretmenler;
    Dataset *teachers = ctx.app.datalar->TOgretmenler;
    teachers->first();
    // Four steps leave the fifth teacher current when there are enough teachers.
    for (int i = 0; i < 4 && !teachers->eof(); ++i)
        teachers->next();
    ctx.save(window, QStringLiteral("teachers"));
}

VELMORA_SHOT(toolbar_icons)
{
    const QList<QPair<QString, QIcon>> all{{QStringLiteral("Yeni"), icons::newRecord()},
                                           {QStringLiteral("Kaydet"), icons::save()},
                                           {QStringLiteral("Sil"), icons::remove()},
                                           {QStringLiteral("İptal"), icons::cancel()},
                                           {QStringLiteral("Bul"), icons::find()},
                                           {QStringLiteral("Geri Dön"), icons::back()},
                                           {QStringLiteral("Ana Sayfa"), icons::home()},
                                           {QStringLiteral("Liste"), icons::listToggle()},
                                           {QStringLiteral("Sınıflar"), icons::classes()},
                                           {QStringLiteral("Öğretmenler"), icons::teachers()},
                                           {QStringLiteral("Takvim"), icons::calendar()}};
    QWidget sheet;
    sheet.setWindowTitle(QStringLiteral("Simgeler"));
    auto *grid = new QGridLayout(&sheet);
    // Each icon is drawn at these four sizes in columns 1 to 4, next to its name in column 0, and
    // then once at 32 pixels in its disabled state in column 5.
    const int sizes[] = {16, 24, 32, 48};
    for (int row = 0; row < all.size(); ++row) {
        grid->addWidget(new QLabel(all[row].first), row, 0);
        for (int c = 0; c < 4; ++c) {
            auto *picture = new QLabel;
            picture->setPixmap(all[row].second.pixmap(sizes[c], sizes[c]));
            grid->addWidget(picture, row, c + 1, Qt::AlignCenter);
        }
        auto *disabled = new QLabel;
        disabled->setPixmap(all[row].second.pixmap(QSize(32, 32), QIcon::Disabled));
        grid->addWidget(disabled, row, 5, Qt::AlignCenter);
    }
    ctx.save(&sheet, QStringLiteral("toolbar_icons"));
}
