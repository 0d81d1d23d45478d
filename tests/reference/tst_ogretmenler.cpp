/*
 * Tests the teachers window from keyboard and mouse: its look, new records, refused saves, renames
 * that may rewrite the students' class-teacher field, deletion, cancel, closing, and the button
 * that opens the classes window. The Window helper holds an AppFixture with classes 9-A, 9-B and
 * 10-A, plus the context's teachers window. Tests seed teachers and students through it before
 * open(), then act with F2, F4, F5, F9 and F12 and the mouse. They read the results back with SQL
 * through stored() and holding(). Message texts are constants, so each test compares the exact
 * wording, including the mixed \r\n and \r\r\n breaks.
 */
#include "support/testsupport.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dbui/dbedit.h"
#include "dbui/dbgrid.h"
#include "dbui/dblookupcombobox.h"
#include "reference/ogretmenler.h"
#include "reference/siniflar.h"
#include "support/typing.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString emptyName =
    QStringLiteral("Kayıt işlemi durduruldu\r\n\r\nÖğretmen'in Adı-Soyadı bilgisi boş geçilemez.");
const QString noClass = QStringLiteral(
    "Kayıt işlemi durduruldu\r\n\r\nÖğretmen'in gireceği sınıf bilgisi boş geçilemez.");
const QString deleteQuestion = QStringLiteral("Aktif kayıt silinecek.\r\r\nonaylıyormusunuz...");
const QString caption = QStringLiteral("ÖĞRETMEN GİRİŞİ ve DÜZENLEME");

// Builds the question a rename asks. Both names go into one arg call, so a name holding "%2" is
// not read as a placeholder; the student count fills %3 after that. For example, a count of 3 ends
// the text in "SAYISI:3".
QString renameQuestion(const QString &oldName, const QString &newName, int count)
{
    return QStringLiteral(
               "DİKKAT...\r\r\nÖĞRETMEN ADINI DEĞİŞTİRDİNİZ...\r\nDEĞİŞTİRİLEN ÖĞRETMENE "
               "BAĞLI BÜTÜN ÖĞRENCİLERİN SINIF ÖĞRETMENİ BÖLÜMÜNÜN OTOMATİK "
               "GÜNCELLENMESİNİ İSTERMİSİNİZ.\r\r\nÖĞRETMENİN ESKİ İSMİ ->\t%1\r\n"
               "ÖĞRETMENİN YENİ İSMİ ->\t%2\r\nBU KAYDA BAĞLI ÖĞRENCİ SAYISI:%3")
        .arg(oldName, newName)
        .arg(count);
}

// The teachers window of a running program over the classes 9-A, 9-B, 10-A.
struct Window {
    // Inserts the three classes the tests choose from, then takes the teachers window that the
    // context already holds.
    Window()
    {
        for (const char *c : {"9-A", "9-B", "10-A"})
            insertClass(f.db(), QString::fromUtf8(c));
        w = f.context().frm_ogretmenler;
    }
    // Waits until the window is active, because the focus checks and the key presses go to the
    // focused widget.
    void open()
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // A teacher saved before, made current.
    void teacher(const QString &name, const QString &className)
    {
        // locate makes the new row current, so a window opened afterwards shows this teacher; the
        // QVERIFY stops the test if the row cannot be found.
        insertTeacher(f.db(), name, className);
        QVERIFY(teachers()->locate("OGRETMEN_ADI", name));
    }
    // Makes one student per entry, so {"9-A", "9-A"} makes two. School numbers run on from 1
    // across all calls, and each student stores teacherName as class teacher.
    void students(const QString &teacherName, const QStringList &classes)
    {
        for (const QString &c : classes) {
            ++schoolNo;
            insertStudent(f.db(), schoolNo, QStringLiteral("ÖĞRENCİ %1").arg(schoolNo), c,
                          {{"OG1_SINIF_OGRETMENI", teacherName}});
        }
    }
    void typeName(const QString &text) { typing::retype(w->DBEdit1, text); }
    // Chooses with Home and then Down until the text matches, so the combo reacts as it would to a
    // user. The loop stops after count() steps, and the QCOMPARE fails when the name is not in the
    // list.
    void chooseClass(const QString &name)
    {
        QComboBox *box = w->DBLookupComboBox1;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentText() != name; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), name);
    }
    void press(Qt::Key key) { typing::press(key); }
    // The field name is put into the SQL text and the teacher name is bound as ?1. A teacher who
    // does not exist gives an invalid QVariant.
    QVariant stored(const QString &field, const QString &name)
    {
        return sqlValue(
            f.db(), QStringLiteral("SELECT %1 FROM ogretmenler WHERE OGRETMEN_ADI = ?1").arg(field),
            {name});
    }
    // Counts the students whose class-teacher field equals the name exactly, letter case included.
    int holding(const QString &teacherName)
    {
        return sqlCount(f.db(), "SELECT COUNT(*) FROM Veriler WHERE OG1_SINIF_OGRETMENI = ?1",
                        {teacherName});
    }
    Dataset *teachers() { return f.data().TOgretmenler; }

    AppFixture f;
    Tfrm_ogretmenler *w = nullptr;
    int schoolNo = 0;
};

QStringList items(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

class TestOgretmenler : public QObject {
    Q_OBJECT
private slots:
    void window();
    void firstSaveAsksNothing();
    void refusals_data();
    void refusals();
    void classOnlyChange();
    void rename_data();
    void rename();
    void answerNoIsFinal();
    void deleteAndCancel();
    void closeDropsHalfTypedTeacherAndRebuildsClassList();
    void classesButton();
};

void TestOgretmenler::window()
{
    Window t;
    t.open();
    QCOMPARE(t.w->windowTitle(), caption);
    QCOMPARE(QApplication::focusWidget(), t.w->DBEdit1);
    // Listed left to right, so the same list checks both the tooltips and the buttons' order on
    // screen.
    const QList<QPair<QPushButton *, QString>> hints{
        {t.w->RzButton1, "yeni kayıt açar"},
        {t.w->RzButton2, "değişiklikleri kaydeder"},
        {t.w->RzButton3, "aktif kaydı siler"},
        {t.w->RzButton6, "Kayıt üzerinde yapılan değişiklikleri iptal eder"},
        {t.w->RzButton4, "önceki forma geri döner"}};
    for (const auto &[button, hint] : hints)
        QCOMPARE(button->toolTip(), hint);
    // Buttons left to right along the bottom.
    for (int i = 1; i < hints.size(); ++i)
        QVERIFY(hints[i - 1].first->x() < hints[i].first->x());
    QCOMPARE(t.w->RzButton3->text(), QStringLiteral("Kayıt Sil\n[F5]"));
    QCOMPARE(t.w->DBLookupComboBox1->maxVisibleItems(), 12);
    QAbstractItemModel *grid = t.w->DBGrid1->model();
    QCOMPARE(grid->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ADI SOYADI"));
    QCOMPARE(grid->headerData(1, Qt::Horizontal).toString(), QStringLiteral("SINIFI"));
}

// Two students already hold the name, yet saving a new teacher asks no question. ESKI_ADI_SOYADI
// gets the trimmed name, and KAYIT_DURUMU goes from false to 1.
void TestOgretmenler::firstSaveAsksNothing()
{
    Window t;
    t.students(QStringLiteral("AYŞE KAYA"), {"9-A", "9-A"});
    t.open();
    t.press(Qt::Key_F2);
    QCOMPARE(t.teachers()->state(), Dataset::State::Insert);
    QCOMPARE(t.teachers()->asBoolean("KAYIT_DURUMU"), false);
    // The blanks around the name are cut on save, as the box and the stored row both show.
    t.typeName(QStringLiteral(" AYŞE KAYA "));
    t.chooseClass(QStringLiteral("9-A"));
    t.press(Qt::Key_F4);
    QCOMPARE(t.f.messages.count(), 0);
    QCOMPARE(t.w->DBEdit1->text(), QStringLiteral("AYŞE KAYA"));
    QCOMPARE(t.stored("SINIFI", "AYŞE KAYA").toString(), QStringLiteral("9-A"));
    QCOMPARE(t.stored("ESKI_ADI_SOYADI", "AYŞE KAYA").toString(), QStringLiteral("AYŞE KAYA"));
    QCOMPARE(t.stored("KAYIT_DURUMU", "AYŞE KAYA").toInt(), 1);
    QCOMPARE(t.teachers()->state(), Dataset::State::Browse);
    QCOMPARE(QApplication::focusWidget(), t.w->DBEdit1);
}

// Three saves that must be refused; each row names the widget that gets the focus back.
void TestOgretmenler::refusals_data()
{
    QTest::addColumn<QString>("stored"); // class of a saved teacher; empty: a new one
    QTest::addColumn<QString>("name");   // typed over the name
    QTest::addColumn<QString>("chosen"); // class chosen, if any
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("blank name") << ""
                                << "   "
                                << "9-A" << emptyName << "DBEdit1";
    QTest::newRow("no class") << ""
                              << "ALİ VURAL"
                              << "" << noClass << "DBLookupComboBox1";
    // A saved teacher whose class, 12-Z, is not defined shows an empty class box, and the save is
    // refused as if no class were given.
    QTest::newRow("class no longer defined") << "12-Z"
                                             << "ALİ VURAL"
                                             << "" << noClass << "DBLookupComboBox1";
}

void TestOgretmenler::refusals()
{
    QFETCH(QString, stored);
    QFETCH(QString, name);
    QFETCH(QString, chosen);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Window t;
    // For a saved teacher the name is not retyped, because the window opens on the stored row.
    if (!stored.isEmpty())
        t.teacher(QStringLiteral("ALİ VURAL"), stored);
    t.open();
    if (stored.isEmpty()) {
        t.press(Qt::Key_F2);
        t.typeName(name);
    } else {
        // The box shows only classes of the list.
        QCOMPARE(t.w->DBLookupComboBox1->currentIndex(), -1);
        QCOMPARE(t.w->DBLookupComboBox1->currentText(), QString());
    }
    if (!chosen.isEmpty())
        t.chooseClass(chosen);
    t.press(Qt::Key_F4);
    // One error box and nothing written: no new row, and a saved teacher keeps the stored class.
    QCOMPARE(t.f.messages.count(), 1);
    const MessageBoxRecord &box = t.f.messages.last();
    QCOMPARE(box.kind, MsgKind::Standard);
    QCOMPARE(box.caption, QStringLiteral("Error"));
    QCOMPARE(box.text, message);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(sqlCount(t.f.db(), "SELECT COUNT(*) FROM ogretmenler"), stored.isEmpty() ? 0 : 1);
    if (!stored.isEmpty())
        QCOMPARE(t.stored("SINIFI", "ALİ VURAL").toString(), stored);
}

// A change of class alone is saved without any question, and the student keeps the teacher's name;
// F12 then closes the window.
void TestOgretmenler::classOnlyChange()
{
    Window t;
    t.teacher(QStringLiteral("AYŞE KAYA"), QStringLiteral("9-A"));
    t.students(QStringLiteral("AYŞE KAYA"), {"9-A"});
    t.open();
    t.chooseClass(QStringLiteral("9-B"));
    t.press(Qt::Key_F4);
    t.press(Qt::Key_F12);
    QVERIFY(!t.w->isVisible());
    QCOMPARE(t.f.messages.count(), 0);
    QCOMPARE(t.stored("SINIFI", "AYŞE KAYA").toString(), QStringLiteral("9-B"));
    QCOMPARE(t.holding(QStringLiteral("AYŞE KAYA")), 1);
}

// The count in the question is the number of holders in the class being saved: 9-A, or newClass
// when one is given. For example, holders {9-A, 9-A, 9-A, 10-A} give 3. A Yes still rewrites every
// holder in any class, since holding(newName) must equal holders.size(), so the 10-A student moves
// as well.
void TestOgretmenler::rename_data()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QStringList>("holders"); // classes of the students holding the old name
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("newClass"); // empty: the class stays 9-A
    QTest::addColumn<int>("asked");        // count in the question; -1: no question
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("rewritten");

    const QString ayse = QStringLiteral("AYŞE KAYA");
    const int yes = int(MsgAnswer::Yes);
    const int no = int(MsgAnswer::No);
    QTest::newRow("three in the class, Yes")
        << ayse << QStringList{"9-A", "9-A", "9-A", "10-A"} << "AYŞE YILMAZ"
        << "" << 3 << yes << true;
    QTest::newRow("three in the class, No")
        << ayse << QStringList{"9-A", "9-A", "9-A", "10-A"} << "AYŞE YILMAZ"
        << "" << 3 << no << false;
    // No holder is in 9-A, so there is no question and nobody is rewritten, even though two
    // students hold the old name elsewhere.
    QTest::newRow("none in the class") << ayse << QStringList{"9-B", "10-A"} << "AYŞE YILMAZ"
                                       << "" << -1 << 0 << false;
    // A change of letter case alone still counts as a rename and asks the question.
    QTest::newRow("letter case only") << ayse << QStringList{"9-A", "9-A"} << "Ayşe Kaya"
                                      << "" << 2 << yes << true;
    // The class moves to 9-B at the same time as the name, and the count, 2, is of the 9-B
    // holders.
    QTest::newRow("name and class together")
        << ayse << QStringList{"9-A", "9-B", "9-B"} << "AYŞE YILMAZ"
        << "9-B" << 2 << yes << true;
    // Quotes in both names must pass through the SQL and into the question unchanged.
    QTest::newRow("apostrophes") << QStringLiteral("ŞULE O'NEİL") << QStringList{"9-A"}
                                 << "ŞULE D'ARCY"
                                 << "" << 1 << yes << true;
}

void TestOgretmenler::rename()
{
    QFETCH(QString, oldName);
    QFETCH(QStringList, holders);
    QFETCH(QString, newName);
    QFETCH(QString, newClass);
    QFETCH(int, asked);
    QFETCH(int, answer);
    QFETCH(bool, rewritten);
    Window t;
    // A second teacher with two students of their own shows that the rewrite touches only the old
    // name. Those students take numbers 1 and 2, so the first holder is number 3, which is read
    // back below.
    const QString other = QStringLiteral("CAN ÖZ");
    t.teacher(other, QStringLiteral("9-B"));
    t.students(other, {"9-A", "9-B"});
    t.students(oldName, holders);
    t.teacher(oldName, QStringLiteral("9-A"));
    t.open();

    // How the window looks each time the tables change.
    QList<QPair<bool, QString>> during;
    // Stores whether the window is enabled and its title each time the database reports a change,
    // to see the window's state during the update.
    QObject::connect(&t.f.db(), &Database::changed, t.w, [&] {
        during.append({t.w->isEnabled(), t.w->windowTitle()});
    });
    // The answer is queued before the save asks. When no question is expected none is queued, and
    // unanswered must still be 0.
    if (asked >= 0)
        t.f.messages.answer(MsgAnswer(answer));
    t.typeName(newName);
    if (!newClass.isEmpty())
        t.chooseClass(newClass);
    t.press(Qt::Key_F4);

    if (asked < 0) {
        QCOMPARE(t.f.messages.count(), 0);
    } else {
        QCOMPARE(t.f.messages.count(), 1);
        const MessageBoxRecord &box = t.f.messages.last();
        QCOMPARE(box.kind, MsgKind::System);
        QCOMPARE(box.caption, QStringLiteral("DEĞİŞİM ONAYI"));
        QCOMPARE(box.icon, MsgIcon::Information);
        QCOMPARE(box.buttons, MsgButtons::YesNo);
        QCOMPARE(box.text, renameQuestion(oldName, newName, asked));
    }
    QCOMPARE(t.f.messages.unanswered, 0);

    const QString savedClass = newClass.isEmpty() ? QStringLiteral("9-A") : newClass;
    QCOMPARE(t.stored("SINIFI", newName).toString(), savedClass);
    QCOMPARE(t.stored("ESKI_ADI_SOYADI", newName).toString(), newName);
    // After Yes every holder carries the new name. After No, or with no question, all holders keep
    // the old one.
    QCOMPARE(t.holding(newName), rewritten ? holders.size() : 0);
    QCOMPARE(t.holding(oldName), rewritten ? 0 : holders.size());
    QCOMPARE(t.holding(other), 2);
    QVERIFY(!during.isEmpty());
    if (rewritten) {
        // The students are rewritten first, while the window is disabled
        // and says so; every cursor reads the new name afterwards.
        QCOMPARE(during.first(),
                 qMakePair(false, QStringLiteral("DEĞİŞİKLİKLER SINIFLARA YANSITILIYOR...")));
        // TKayitlar must also read the new name, so the students' dataset is reread after the
        // rewrite as well as the table.
        Dataset *students = t.f.data().TKayitlar;
        QVERIFY(students->locate("OB_OKUL_NO", 3));
        QCOMPARE(students->asString("OG1_SINIF_OGRETMENI"), newName);
    }
    QVERIFY(t.w->isEnabled());
    QCOMPARE(t.w->windowTitle(), caption);
    QCOMPARE(QApplication::focusWidget(), t.w->DBEdit1);
}

void TestOgretmenler::answerNoIsFinal()
{
    Window t;
    t.students(QStringLiteral("AYŞE KAYA"), {"9-A", "9-A"});
    t.teacher(QStringLiteral("AYŞE KAYA"), QStringLiteral("9-A"));
    t.open();
    // No leaves both students on the old name, but the save still records the new name as
    // ESKI_ADI_SOYADI.
    t.f.messages.answer(MsgAnswer::No);
    t.typeName(QStringLiteral("AYŞE YILMAZ"));
    t.press(Qt::Key_F4);
    QCOMPARE(t.f.messages.count(), 1);

    // The next rename compares with the name saved last: the students who
    // kept the first name are not offered the update again.
    t.typeName(QStringLiteral("AYŞE DEMİR"));
    t.press(Qt::Key_F4);
    // The count is still one: the second save asks nothing, because no student holds the name
    // saved last.
    QCOMPARE(t.f.messages.count(), 1);
    QCOMPARE(t.stored("ESKI_ADI_SOYADI", "AYŞE DEMİR").toString(), QStringLiteral("AYŞE DEMİR"));
    QCOMPARE(t.holding(QStringLiteral("AYŞE KAYA")), 2);
}

void TestOgretmenler::deleteAndCancel()
{
    Window t;
    t.open();
    // F5 on an empty table asks nothing.
    t.press(Qt::Key_F5);
    QCOMPARE(t.f.messages.count(), 0);

    t.teacher(QStringLiteral("AYŞE KAYA"), QStringLiteral("9-A"));
    t.teacher(QStringLiteral("CAN ÖZ"), QStringLiteral("9-B"));
    t.students(QStringLiteral("CAN ÖZ"), {"9-B"});

    // İPTAL drops a change and a new record alike.
    t.typeName(QStringLiteral("CAN ÖZTÜRK"));
    // F9 puts the stored name back into the box.
    t.press(Qt::Key_F9);
    QCOMPARE(t.w->DBEdit1->text(), QStringLiteral("CAN ÖZ"));
    t.press(Qt::Key_F2);
    t.typeName(QStringLiteral("YARIM"));
    t.press(Qt::Key_F9);
    QCOMPARE(t.teachers()->state(), Dataset::State::Browse);
    QCOMPARE(sqlCount(t.f.db(), "SELECT COUNT(*) FROM ogretmenler"), 2);

    // One answer is queued for each F5. No keeps both rows; Yes deletes the current teacher, the
    // one made current last.
    t.f.messages.answer(MsgAnswer::No);
    t.press(Qt::Key_F5);
    QCOMPARE(sqlCount(t.f.db(), "SELECT COUNT(*) FROM ogretmenler"), 2);
    t.f.messages.answer(MsgAnswer::Yes);
    t.press(Qt::Key_F5);
    QCOMPARE(t.f.messages.texts(), (QStringList{deleteQuestion, deleteQuestion}));
    const MessageBoxRecord &box = t.f.messages.last();
    QCOMPARE(box.caption, QStringLiteral("UYARI"));
    QCOMPARE(box.icon, MsgIcon::Warning);
    QCOMPARE(box.buttons, MsgButtons::YesNo);
    // An invalid QVariant means no row has that name any more.
    QCOMPARE(t.stored("OGRETMEN_ADI", "CAN ÖZ"), QVariant());
    QCOMPARE(sqlCount(t.f.db(), "SELECT COUNT(*) FROM ogretmenler"), 1);
    // Students keep the name of their deleted teacher.
    QCOMPARE(t.holding(QStringLiteral("CAN ÖZ")), 1);
    QCOMPARE(QApplication::focusWidget(), t.w->DBEdit1);
}

void TestOgretmenler::closeDropsHalfTypedTeacherAndRebuildsClassList()
{
    Window t;
    t.teacher(QStringLiteral("AYŞE KAYA"), QStringLiteral("9-A"));
    Tfrm_anasayfa *main = t.f.context().frm_anasayfa;
    main->show();
    QCOMPARE(items(main->Sinif_List), (QStringList{"", "9-A"}));

    t.open();
    // The first new teacher is saved with F4. The second is still being inserted when close()
    // runs, and closing drops it instead of saving it.
    t.press(Qt::Key_F2);
    t.typeName(QStringLiteral("NUR TAN"));
    t.chooseClass(QStringLiteral("10-A"));
    t.press(Qt::Key_F4);
    t.press(Qt::Key_F2);
    t.typeName(QStringLiteral("YARIM KAL"));
    t.chooseClass(QStringLiteral("9-B"));
    t.w->close();

    QCOMPARE(sqlCount(t.f.db(), "SELECT COUNT(*) FROM ogretmenler"), 2);
    QCOMPARE(t.teachers()->state(), Dataset::State::Browse);
    // The main window's class list gains 10-A from the saved teacher. 9-B, chosen only for the
    // dropped teacher, does not appear, although it is a defined class.
    QCOMPARE(items(main->Sinif_List), (QStringList{"", "9-A", "10-A"}));
}

void TestOgretmenler::classesButton()
{
    Window t;
    t.teacher(QStringLiteral("AYŞE KAYA"), QStringLiteral("9-A"));
    t.open();
    Tfrm_siniflar *classes = t.f.context().frm_siniflar;
    QWidget *shown = nullptr;
    // Runs while the classes window is shown modally: it adds class 11-C from inside that window,
    // and after the click returns the window is hidden.
    onNextModal([&](QWidget *modal) {
        shown = modal;
        QTest::keyClick(classes->DBEdit1, Qt::Key_F2);
        typing::type(classes->DBEdit1, QStringLiteral("11-C"));
        QTest::keyClick(classes->DBEdit1, Qt::Key_F4);
    });
    QTest::mouseClick(t.w->SpeedButton1, Qt::LeftButton);
    QCOMPARE(shown, classes);
    QVERIFY(!classes->isVisible());

    // The popup is opened so that the list is read as a user would see it. The new class is there,
    // while the current teacher's 9-A stays selected.
    t.w->DBLookupComboBox1->showPopup();
    QVERIFY(items(t.w->DBLookupComboBox1).contains(QStringLiteral("11-C")));
    t.w->DBLookupComboBox1->hidePopup();
    QCOMPARE(t.w->DBLookupComboBox1->currentText(), QStringLiteral("9-A"));
}

VELMORA_TEST_MAIN(TestOgretmenler)
#include "tst_ogretmenler.moc"
