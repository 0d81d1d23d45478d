#pragma once

// The program with a dozen students in three classes, the query window open
// in its reporting variant (so both report sets exist), a recording printer,
// and ways to reach the report menu items and the preview window.

#include "support/recordingprinter.h"
#include "support/testsupport.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/datalar.h"
#include "dataset/dataset.h"
#include "dbui/linklabel.h"
#include "query/sorgulama.h"
#include "reportengine/pagelist.h"
#include "reportengine/previewcontrol.h"
#include "reports/rapor_gorunumleri.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace reporttest {

struct Student {
    int no;
    const char *name;
    const char *className;
};

// Twelve students of 9-A, 9-B and 10-A, added out of order.
inline const QList<Student> &students()
{
    static const QList<Student> list{
        {12, "Ümit Şahin", "9-B"}, {3, "Çağla Işık", "9-A"}, {25, "Deniz Ak", "10-A"},
        {7, "İlkay Ünlü", "9-A"},  {15, "Oğuz Kaya", "9-B"}, {1, "Şükrü Öğüt", "9-A"},
        {30, "Gül Demir", "10-A"}, {9, "Ece Yıldız", "9-B"}, {21, "Ahmet Koç", "10-A"},
        {5, "Zeynep Ay", "9-A"},   {18, "Berk Tan", "9-B"},  {27, "Can Er", "10-A"},
    };
    return list;
}

// The names in class and school-number order.
inline QStringList namesInOrder()
{
    QList<Student> sorted = students();
    std::sort(sorted.begin(), sorted.end(), [](const Student &a, const Student &b) {
        const QString ca = QString::fromUtf8(a.className), cb = QString::fromUtf8(b.className);
        return ca != cb ? ca < cb : a.no < b.no;
    });
    QStringList out;
    for (const Student &s : sorted)
        out << QString::fromUtf8(s.name);
    return out;
}

struct ReportFixture {
    explicit ReportFixture(const QVariantMap &more = {})
    {
        for (const char *c : {"9-A", "9-B", "10-A"}) {
            insertClass(f.db(), c);
            insertTeacher(f.db(), QStringLiteral("Öğretmen ") + c, c);
        }
        for (const Student &s : students())
            insertStudent(f.db(), s.no, QString::fromUtf8(s.name), QString::fromUtf8(s.className),
                          more);
        main = f.context().frm_anasayfa;
        query = f.context().frm_sorgulama;
        preview = f.context().RAPOR_GORUNUMLERI;
        ds = f.data().TKayitlar;
        main->show();
    }

    // "Raporlama İşlemleri" on the main window.
    void openReporting() { QTest::mouseClick(main->RzLabel6, Qt::LeftButton); }

    // A search in the query window by class.
    void searchClass(const QString &className)
    {
        query->Siniflar->setCurrentIndex(query->Siniflar->findText(className));
        QTest::mouseClick(query->SpeedButton2, Qt::LeftButton);
    }

    QAction *item(QWidget *window, const char *name)
    {
        auto *a = window->findChild<QAction *>(QString::fromLatin1(name));
        if (!a)
            qWarning("no menu item %s", name);
        return a;
    }

    QToolButton *button(const char *name)
    {
        return preview->findChild<QToolButton *>(QString::fromLatin1(name));
    }

    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Texts of the page the preview shows.
    QStringList shownTexts()
    {
        QStringList out;
        report::PageList *list = preview->Sonuc->pageList();
        if (!list)
            return out;
        const auto &page = list->pages[size_t(preview->Sonuc->pageNumber() - 1)];
        for (const report::Primitive &p : page.items) {
            if (p.kind == report::PrimitiveKind::Text)
                out << list->string(p.ref);
        }
        return out;
    }

    AppFixture f;
    RecordingPrinter printer;
    Tfrm_anasayfa *main = nullptr;
    Tfrm_sorgulama *query = nullptr;
    TRAPOR_GORUNUMLERI *preview = nullptr;
    Dataset *ds = nullptr;
};

} // namespace reporttest
