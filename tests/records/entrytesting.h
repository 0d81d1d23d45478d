#pragma once

// Driving the student entry window as a user would: opening it the way the
// main and query windows do, typing into its boxes, choosing and clicking.

#include "support/testsupport.h"
#include "support/typing.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/datalar.h"
#include "dataset/dataset.h"
#include "records/kayit_girisi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace entry {

// Classes 9-A and 9-AB with a teacher each, and three students.
inline void seedSchool(Database &db)
{
    insertClass(db, QStringLiteral("9-A"));
    insertClass(db, QStringLiteral("9-AB"));
    insertTeacher(db, QStringLiteral("Hatice KAYA"), QStringLiteral("9-AB"));
    insertTeacher(db, QStringLiteral("Murat DEMİR"), QStringLiteral("9-A"));
    insertStudent(db, 1, QStringLiteral("Ayşe YILMAZ"), QStringLiteral("9-A"),
                  {{QStringLiteral("OG1_SINIF_OGRETMENI"), QStringLiteral("Murat DEMİR")}});
    insertStudent(db, 2, QStringLiteral("Mehmet ÖZ"), QStringLiteral("9-AB"),
                  {{QStringLiteral("OG1_SINIF_OGRETMENI"), QStringLiteral("Hatice KAYA")}});
    insertStudent(db, 3, QStringLiteral("Zeynep KARA"), QStringLiteral("9-A"),
                  {{QStringLiteral("OG1_SINIF_OGRETMENI"), QStringLiteral("Murat DEMİR")}});
}

// The entry window with its pages made, as it has them once it was opened.
inline Tfrm_kayit_girisi *window(AppFixture &f)
{
    f.context().frm_kayit_girisi->ensurePages();
    return f.context().frm_kayit_girisi;
}

inline bool showWindow(Tfrm_kayit_girisi *w)
{
    w->show();
    return QTest::qWaitForWindowActive(w);
}

// As the main window's "Yeni Öğrenci Girişi" does.
inline bool openNew(AppFixture &f)
{
    f.context().frm_anasayfa->RzLabel4Click();
    return QTest::qWaitForWindowActive(window(f));
}

// As the query window does: the student made current, then the window shown.
inline bool openOn(AppFixture &f, double schoolNo)
{
    f.context().frm_anasayfa->RebuildSinifList();
    if (!f.data().TKayitlar->locate(QStringLiteral("OB_OKUL_NO"), schoolNo))
        return false;
    f.context().values.EntryMode = QLatin1Char('2');
    return showWindow(window(f));
}

template <typename W> W *control(Tfrm_kayit_girisi *w, const char *name)
{
    return w->findChild<W *>(QString::fromLatin1(name));
}

using typing::retype;
using typing::type;

// Chooses an item of a drop-down with the keyboard.
inline bool choose(QComboBox *box, const QString &item)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i <= box->count(); ++i) {
        if (box->currentText() == item)
            return true;
        QTest::keyClick(box, Qt::Key_Down);
    }
    return box->currentText() == item;
}

// Clicks where a check box or radio button has its mark.
inline void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

inline QVariant stored(Database &db, double schoolNo, const QString &field)
{
    return sqlValue(db, QStringLiteral("SELECT %1 FROM Veriler WHERE OB_OKUL_NO = ?1").arg(field),
                    {schoolNo});
}

inline int studentCount(Database &db)
{
    return sqlCount(db, QStringLiteral("SELECT COUNT(*) FROM Veriler"));
}

} // namespace entry
