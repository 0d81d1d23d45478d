#pragma once

// Driving the year-end window as a user would: opening it from the main
// window and choosing classes in its lists.

#include "support/testsupport.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "dbui/linklabel.h"
#include "yearend/yilsonu.h"

#include <QApplication>
#include <QComboBox>

namespace yearend {

// Opens the window with the main window's link, as the user does; null when
// no window came up.
inline Tfrm_yilsonu *open(AppFixture &f)
{
    Tfrm_anasayfa *main = f.context().frm_anasayfa;
    main->show();
    QTest::mouseClick(main->RzLabel9, Qt::LeftButton);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *w = qobject_cast<Tfrm_yilsonu *>(top); w && w->isVisible())
            return w;
    }
    return nullptr;
}

// Selects the entry with this text (the empty first entry for "").
inline void choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0 || text.isEmpty(), qPrintable(text));
    box->setCurrentIndex(std::max(0, index));
}

} // namespace yearend
