/*
 * Drives the classes entry window of a running program as a user would, and checks both the screen
 * and the Siniflar table. The Window helper seeds the table, opens and focuses the form, and moves
 * the dataset to its first row. Tests then press keys or click rows, and read back the stored
 * names in insertion order. Message boxes are recorded in the fixture rather than shown, and
 * answers for them are queued before the key that raises them.
 */
#include "support/testsupport.h"

#include "app/context.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dbui/dbedit.h"
#include "dbui/dbgrid.h"
#include "dbui/windowhelpers.h"
#include "reference/siniflar.h"
#include "support/typing.h"

#include <QApplication>
#include <QToolBar>
#include <QToolButton>

namespace {

// Expected text of the error box when a save finds the name empty after trimming; it is compared
// whole, line breaks included.
const QString emptyName =
    QStringLiteral("Kayıt işlemi durduruldu.\r\n\r\nSINIF ADI bilgisi boş geçilemez.");
// Expected text of the delete question, compared character for character, so its line breaks must
// match exactly.
const QString deleteQuestion = QStringLiteral("Aktif kayıt silinecek.\r\r\nonaylıyormusunuz...");

// The classes window of a running program, shown, with classes in the table.
struct Window {
    // Rows go in before the form opens. The wait for an active window lets later key presses reach
    // it. first() leaves the current record on the first seeded class, which the retype and
    // clickRow tests start from.
    explicit Window(const QStringList &classes = {})
    {
        for (const QString &name : classes)
            insertClass(f.db(), name);
        w = f.context().frm_siniflar;
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        f.data().TSiniflar->first();
    }
    void retype(const QString &text) { typing::retype(w->DBEdit1, text); }
    void press(Qt::Key key) { typing::press(key); }
    void clickRow(int row)
    {
        // Five pixels inside the first column's cell of that row, so the click lands on the row
        // itself rather than on a border or the header.
        const QPoint at(w->DBGrid1->columnViewportPosition(0) + 5,
                        w->DBGrid1->rowViewportPosition(row) + 5);
        QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, at);
    }
    QStringList stored()
    {
        QStringList names;
        // Counts first, then reads one name per query by rowid offset, which gives insertion
        // order. A deleted row drops out and the rest close up: deleting 9-B from 9-A, 9-B, 10-A
        // yields 9-A, 10-A.
        const int n = sqlCount(f.db(), "SELECT COUNT(*) FROM Siniflar");
        for (int i = 0; i < n; ++i)
            names << sqlValue(f.db(),
                              "SELECT SINIF_ADI FROM Siniflar ORDER BY rowid LIMIT 1 "
                              "OFFSET ?1",
                              {i})
                         .toString();
        return names;
    }
    Dataset *classes() { return f.data().TSiniflar; }

    // Declared before w and built before the constructor body runs; w points at the form held by
    // the fixture's context and is not owned here.
    AppFixture f;
    Tfrm_siniflar *w = nullptr;
};

} // namespace

class TestSiniflar : public QObject {
    Q_OBJECT
private slots:
    void window();
    void save_data();
    void save();
    void deleteAsksFirst();
    void clickingAnotherRowSavesWithoutTheCheck();
    void closeDropsAHalfTypedClass();
    void listHiddenStaysHidden();
};

void TestSiniflar::window()
{
    Window t;
    QCOMPARE(t.w->windowTitle(), QStringLiteral("SINIF GİRİŞİ"));
    // Toolbar order, pictures with hints that name their keys.
    const QList<QAction *> actions = t.w->RzToolbar1->actions();
    QStringList order;
    for (QAction *a : actions) {
        QWidget *item = t.w->RzToolbar1->widgetForAction(a);
        order << (a->isSeparator() ? QStringLiteral("|") : item->objectName());
    }
    QCOMPARE(order, (QStringList{"RzToolbarButton1", "RzToolbarButton2", "RzToolbarButton3", "|",
                                 "RzToolbarButton5", "|", "RzToolbarButton4"}));
    const QStringList hints{"Yeni [F2]", "Kaydet [F4]", "Sil [F5]", "Geri Dön... [F12]",
                            "Liste Gizle/Göster"};
    QToolButton *buttons[] = {t.w->RzToolbarButton1, t.w->RzToolbarButton2, t.w->RzToolbarButton3,
                              t.w->RzToolbarButton4, t.w->RzToolbarButton5};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(buttons[i]->toolTip(), hints[i]);
        QVERIFY(!buttons[i]->icon().isNull());
    }
    QCOMPARE(t.w->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Kayıtlı Sınıflar"));
    // The name box stays yellow while it has the focus.
    QCOMPARE(QApplication::focusWidget(), t.w->DBEdit1);
    QCOMPARE(t.w->DBEdit1->palette().color(QPalette::Base), windowhelpers::entryColor);
}

void TestSiniflar::save_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("message");
    // Each row seeds before, types after F2, saves with F4, and expects after in the table plus
    // message as the only box, or no box when message is empty. Names are trimmed, blank ones are
    // refused and duplicates are accepted.
    QTest::newRow("first class") << QStringList{} << "9-A" << QStringList{"9-A"} << "";
    QTest::newRow("blanks around")
        << QStringList{"9-A"} << " 9-B " << QStringList{"9-A", "9-B"} << "";
    QTest::newRow("blanks only") << QStringList{"9-A"} << "   " << QStringList{"9-A"} << emptyName;
    QTest::newRow("nothing typed") << QStringList{} << "" << QStringList{} << emptyName;
    QTest::newRow("same name twice")
        << QStringList{"9-A"} << "9-A" << QStringList{"9-A", "9-A"} << "";
}

void TestSiniflar::save()
{
    QFETCH(QStringList, before);
    QFETCH(QString, typed);
    QFETCH(QStringList, after);
    QFETCH(QString, message);
    Window t(before);
    // F2 starts a new record; the state check confirms that the typing goes into it.
    t.press(Qt::Key_F2);
    QCOMPARE(t.classes()->state(), Dataset::State::Insert);
    typing::type(t.w->DBEdit1, typed);
    t.press(Qt::Key_F4);
    QCOMPARE(t.stored(), after);
    if (message.isEmpty()) {
        QCOMPARE(t.f.messages.count(), 0);
        QCOMPARE(t.classes()->state(), Dataset::State::Browse);
        // The edit box shows the stored, trimmed value, so " 9-B " comes back as "9-B".
        QCOMPARE(t.w->DBEdit1->text(), typed.trimmed());
    } else {
        QCOMPARE(t.f.messages.count(), 1);
        const MessageBoxRecord &box = t.f.messages.last();
        QCOMPARE(box.kind, MsgKind::Standard);
        QCOMPARE(box.caption, QStringLiteral("Error"));
        QCOMPARE(box.icon, MsgIcon::Error);
        QCOMPARE(box.text, message);
        // The new record waits to be put right.
        QCOMPARE(t.classes()->state(), Dataset::State::Insert);
        QCOMPARE(QApplication::focusWidget(), t.w->DBEdit1);
    }
}

void TestSiniflar::deleteAsksFirst()
{
    {
        Window empty;
        empty.press(Qt::Key_F5);
        QCOMPARE(empty.f.messages.count(), 0);
    }

    Window t({"9-A", "9-B", "10-A"});
    insertTeacher(t.f.db(), "AYŞE KAYA", "9-B");
    t.clickRow(1);
    // The answer is queued before the key because the question is asked during the press.
    t.f.messages.answer(MsgAnswer::No);
    t.press(Qt::Key_F5);
    QCOMPARE(t.f.messages.count(), 1);
    const MessageBoxRecord &box = t.f.messages.last();
    QCOMPARE(box.kind, MsgKind::System);
    QCOMPARE(box.caption, QStringLiteral("UYARI"));
    QCOMPARE(box.icon, MsgIcon::Warning);
    QCOMPARE(box.buttons, MsgButtons::YesNo);
    QCOMPARE(box.text, deleteQuestion);
    QCOMPARE(t.stored(), (QStringList{"9-A", "9-B", "10-A"}));

    t.f.messages.answer(MsgAnswer::Yes);
    // This time the answer is Yes, and the delete goes through the toolbar button instead of the
    // key.
    QTest::mouseClick(t.w->RzToolbarButton3, Qt::LeftButton);
    QCOMPARE(t.stored(), (QStringList{"9-A", "10-A"}));
    // After the delete the form shows the following row, 10-A, and keeps the focus in the name
    // box.
    QCOMPARE(t.w->DBEdit1->text(), QStringLiteral("10-A"));
    QCOMPARE(QApplication::focusWidget(), t.w->DBEdit1);
    // The teacher of the deleted class keeps it.
    QCOMPARE(sqlValue(t.f.db(), "SELECT SINIFI FROM ogretmenler").toString(),
             QStringLiteral("9-B"));
}

void TestSiniflar::clickingAnotherRowSavesWithoutTheCheck()
{
    Window t({"9-A", "9-B"});
    // Empties the first row's name. Moving to row 1 then stores it as an empty string with no
    // error box, unlike a save with F4.
    t.retype(QString());
    t.clickRow(1);
    QCOMPARE(t.f.messages.count(), 0);
    QCOMPARE(t.stored(), (QStringList{"", "9-B"}));
    QCOMPARE(t.w->DBEdit1->text(), QStringLiteral("9-B"));

    t.retype(QStringLiteral("10-C"));
    // Editing row 1 to 10-C and going back to row 0 stores it the same way.
    t.clickRow(0);
    QCOMPARE(t.stored(), (QStringList{"", "10-C"}));
}

void TestSiniflar::closeDropsAHalfTypedClass()
{
    Window t({"9-A"});
    t.press(Qt::Key_F2);
    typing::type(t.w->DBEdit1, QStringLiteral("11"));
    // F12 hides the window and cancels the half-typed insert, so only 9-A stays.
    t.press(Qt::Key_F12);
    QVERIFY(!t.w->isVisible());
    QCOMPARE(t.classes()->state(), Dataset::State::Browse);
    QCOMPARE(t.stored(), QStringList{"9-A"});

    // A changed name goes the same way when the title bar closes the window.
    t.w->show();
    t.retype(QStringLiteral("9-Z"));
    // Closing with close() cancels the edit too, and the box shows 9-A again.
    t.w->close();
    QCOMPARE(t.stored(), QStringList{"9-A"});
    QCOMPARE(t.w->DBEdit1->text(), QStringLiteral("9-A"));
}

void TestSiniflar::listHiddenStaysHidden()
{
    Window t({"9-A"});
    const int full = t.w->height();
    QVERIFY(t.w->DBGrid1->isVisible());
    QTest::mouseClick(t.w->RzToolbarButton5, Qt::LeftButton);
    QVERIFY(!t.w->listShown());
    // QTRY keeps retrying because the shrink may not happen at once. A height below half the full
    // height shows the list's room is gone.
    QTRY_VERIFY(t.w->height() < full / 2);
    QVERIFY(t.w->DBEdit1->isVisible());

    // Kept for the next opening in the same run.
    t.w->close();
    // Reopening keeps the hidden state, so the next click shows the list and brings the height
    // back to exactly full.
    t.w->show();
    QVERIFY(!t.w->DBGrid1->isVisible());
    QTest::mouseClick(t.w->RzToolbarButton5, Qt::LeftButton);
    QVERIFY(t.w->DBGrid1->isVisible());
    QTRY_COMPARE(t.w->height(), full);
}

VELMORA_TEST_MAIN(TestSiniflar)
#include "tst_siniflar.moc"
