/*
 * Tests of the student entry window that work its controls with keyboard and mouse the way a user
 * would. everyFieldRoundTrips finds each control bound to the student data source, derives an
 * Answer for its field with answerFor, enters it with enter, saves, checks the stored values, then
 * reopens the record and reads the controls back with shownBy. enterFollowsTabOrder opens one page
 * or subpage, presses Return from a starting control and records where the focus goes. numberBoxes
 * checks what a number box shows while typing, after Return and on regaining focus, and the focus
 * colour of two education boxes.
 */
#include "entrytesting.h"

#include "dataset/fielddef.h"
#include "dbui/dateedit.h"
#include "dbui/dbcheckbox.h"
#include "dbui/dbcombobox.h"
#include "dbui/dbedit.h"
#include "dbui/dblookupcombobox.h"
#include "dbui/dbmemo.h"
#include "dbui/dbradiogroup.h"
#include "dbui/fieldlink.h"
#include "records/pagecontrol.h"

#include <QMultiHash>
#include <QRadioButton>

using namespace entry;

namespace {

// Every control of the window bound to a field of the student record.
QMultiHash<QString, QWidget *> boundControls(Tfrm_kayit_girisi *w, DataSource *students)
{
    // A multi-hash because one field can be bound to more than one control; the round-trip test
    // expects two controls each for OS_KIZAMIK and OS_DIGER_HASTALIK.
    QMultiHash<QString, QWidget *> out;
    for (QWidget *child : w->findChildren<QWidget *>()) {
        // Widgets that are not data-aware give null here, and controls bound to another data
        // source are skipped.
        auto *aware = dynamic_cast<DataAware *>(child);
        if (aware && aware->dataSource() == students)
            out.insert(aware->dataField(), child);
    }
    return out;
}

// Brings the pages holding the control to the front.
void reveal(Tfrm_kayit_girisi *w, QWidget *control)
{
    // The outer PageControl1 is handled before the nested PageControl3 and PageControl2, so a
    // control on a subpage gets both its page and its subpage made current; a page control that
    // does not hold the control keeps its index.
    for (PageControl *pages : {w->PageControl1, w->PageControl3, w->PageControl2}) {
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->page(i)->isAncestorOf(control))
                pages->setCurrentIndex(i);
        }
    }
    // A page shown for the first time lays its controls out before a click
    // can find them.
    QCoreApplication::processEvents();
}

// What the user enters into a field, what the table then holds and what the
// control shows afterwards.
struct Answer {
    // The text typed into a box, or the item text chosen from a list.
    QString typed;
    // What the Veriler column should hold; it is compared as a string, so 1 and "1" match.
    QVariant stored;
    // What the control shows after the record is reopened, which can differ from the typed text,
    // e.g. "12.500 TL" for 12500.
    QString shown;
    // Index of the item to pick; -1 means an editable combo box is typed into instead.
    int item = -1;
    // Only used for check boxes.
    bool ticked = false;
};

// A text of exactly the field's size, different for every field, with the
// Turkish letters in it; memos get a line break too.
QString textFor(int index, int size, bool memo)
{
    // For index 5 and size 10 this gives "Ş5ğüİçöı A"; the index makes texts of different fields
    // differ.
    QString text = QStringLiteral("Ş%1ğüİçöı").arg(index);
    if (memo)
        text += QStringLiteral("\nİkinci satır");
    text += QStringLiteral(" ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ abcçdefgğhıijklmnoöprsştuüvyz");
    // left returns the whole text when the size is at least its length.
    return text.left(size);
}

// The control's class is tested first, in this order, and the first match decides; only plain
// edits and memos fall through to the field type.
Answer answerFor(QWidget *control, const FieldDef &field, int index)
{
    Answer a;
    if (auto *group = qobject_cast<DBRadioGroup *>(control)) {
        // Items are cycled by field index: index 7 with three items picks item 1, and both stored
        // and shown values are that item's text.
        a.item = index % int(group->items().size());
        a.stored = a.shown = group->items().at(a.item);
        return a;
    }
    if (qobject_cast<DBCheckBox *>(control)) {
        // Even field indexes are ticked and stored as 1, odd ones unticked and stored as 0.
        a.ticked = index % 2 == 0;
        a.stored = a.ticked ? 1 : 0;
        return a;
    }
    if (qobject_cast<DBLookupComboBox *>(control)) {
        // Lookup boxes get values that seedSchool created: class 9-A for OB_SINIFI, the teacher
        // Murat DEMİR otherwise.
        a.typed = a.shown = field.name == "OB_SINIFI" ? "9-A" : "Murat DEMİR";
        a.stored = a.typed;
        return a;
    }
    if (auto *box = qobject_cast<DBComboBox *>(control)) {
        // Drop-down lists and OG2_ALIK_GELIR are chosen by item; other editable combo boxes get
        // free text.
        if (box->kind() == DBComboBox::Kind::DropDownList || field.name == "OG2_ALIK_GELIR") {
            a.item = index % box->count();
            if (field.name == "OG2_ALIK_GELIR")
                a.item = 3; // the item written with two blanks
            a.typed = box->itemText(a.item);
        } else {
            // a.item stays -1 here, so enter types this text into the box's line edit.
            a.typed = field.name == "OG2_NASIL_ISITILIR" ? "Odun ve kömür" : "Satranç";
        }
        a.stored = a.shown = a.typed;
        return a;
    }
    switch (field.type) {
    case FieldType::Date: {
        // Dates step 37 days from 1990-01-01: index 2 gives 74 days, typed as 16.03.1990 and
        // stored as 1990-03-16.
        const QDate date = QDate(1990, 1, 1).addDays(index * 37);
        a.typed = a.shown = date.toString("dd.MM.yyyy");
        a.stored = date.toString(Qt::ISODate);
        return a;
    }
    case FieldType::Float:
    case FieldType::Long:
    case FieldType::Short: {
        // Fields whose boxes show a unit or thousands separator get fixed numbers with their
        // displayed form; OB_OKUL_NO is 777, the school number the test later looks the record up
        // by.
        static const QHash<QString, QPair<int, QString>> formatted{
            {"OB_OKUL_NO", {777, "777"}},           {"AN_AYLIK_GELIR", {12500, "12.500 TL"}},
            {"BA_AYLIK_GELIR", {8000, "8.000 TL"}}, {"OS_BOY", {172, "172 CM"}},
            {"OS_AGIRLIK", {64, "64 KG"}},          {"OG1_KACINCI_SINIFTAKAL", {3, "3"}}};
        // Other number fields get 100 plus the index, shown plainly, e.g. 140 for index 40.
        const auto known = formatted.value(field.name, {100 + index, QString::number(100 + index)});
        a.typed = QString::number(known.first);
        a.stored = known.first;
        a.shown = known.second;
        return a;
    }
    default:
        // Only a memo gets the line break in its text.
        a.typed = a.shown = textFor(index, field.size, qobject_cast<DBMemo *>(control) != nullptr);
        a.stored = a.typed;
        return a;
    }
}

void enter(Tfrm_kayit_girisi *w, QWidget *control, const Answer &a)
{
    // Revealing first lets the clicks and keys reach a control on a hidden page.
    reveal(w, control);
    if (auto *group = qobject_cast<DBRadioGroup *>(control)) {
        // The button at a.item is clicked on its mark, which selects that item.
        click(group->button(a.item));
    } else if (auto *box = qobject_cast<DBCheckBox *>(control)) {
        // An unticked box is ticked and unticked again, so that it stores false.
        if (box->isChecked() == a.ticked)
            click(box);
        // Either way the box ends as a.ticked after at least one change: equal states take two
        // clicks, differing states one.
        click(box);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // A failed choice fails the test with the control's object name.
        if (combo->isEditable() && a.item < 0)
            retype(combo->lineEdit(), a.typed);
        else
            QVERIFY2(choose(combo, a.typed), qPrintable(control->objectName()));
    } else {
        retype(control, a.typed);
    }
}

// Reads each control's text back by its class; a radio group with no selection and any other
// control class give an empty string.
QString shownBy(QWidget *control)
{
    if (auto *group = qobject_cast<DBRadioGroup *>(control))
        return group->itemIndex() < 0 ? QString() : group->items().at(group->itemIndex());
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    if (auto *memo = qobject_cast<DBMemo *>(control))
        return memo->toPlainText();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    return QString();
}

} // namespace

class TestEntryPages : public QObject {
    Q_OBJECT
private slots:
    void everyFieldRoundTrips();
    void enterFollowsTabOrder_data();
    void enterFollowsTabOrder();
    void numberBoxes();
};

void TestEntryPages::everyFieldRoundTrips()
{
    AppFixture f;
    seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);
    Dataset *students = f.data().TKayitlar;
    const QMultiHash<QString, QWidget *> controls = boundControls(w, f.data().DKayitlar);

    // Every field has a control but the approval mark of the year-end window.
    QCOMPARE(students->fieldCount(), 126);
    // Fields with no bound control are collected; only ONAY may be among them.
    QStringList missing;
    for (const FieldDef &field : students->fields()) {
        if (!controls.contains(field.name))
            missing << field.name;
    }
    QCOMPARE(missing, QStringList{"ONAY"});
    QCOMPARE(controls.values("OS_KIZAMIK").size(), 2);
    QCOMPARE(controls.values("OS_DIGER_HASTALIK").size(), 2);

    QVERIFY(openNew(f));
    QHash<QString, Answer> answers;
    for (int i = 0; i < students->fieldCount(); ++i) {
        const FieldDef &field = students->field(i);
        if (!controls.contains(field.name))
            continue;
        // Only one control of a doubly bound field is entered; the later check compares every
        // control, so both must show the value.
        QWidget *control = controls.values(field.name).constLast();
        const Answer a = answerFor(control, field, i);
        enter(w, control, a);
        answers.insert(field.name, a);
    }
    // Saving through the menu action must raise no message and set SaveSucceeded.
    w->Kaydet1->trigger();
    QCOMPARE(f.messages.texts(), QStringList());
    QVERIFY(f.context().values.SaveSucceeded);

    QStringList wrong;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        // The record is found by the 777 that answerFor gave OB_OKUL_NO, and each value is
        // compared as a string.
        const QVariant value = stored(f.db(), 777, it.key());
        if (value.toString() != it.value().stored.toString())
            wrong << it.key() + "=" + value.toString();
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
    // ONAY has no control, so saving must leave it null.
    QVERIFY(stored(f.db(), 777, "ONAY").isNull());

    w->close();
    // The record is reopened the way the query window opens it, so the controls are filled from
    // the table, not left over from typing.
    QVERIFY(openOn(f, 777));
    // DBEdit16 comes first in the student page's tab order; it is unfocused so it is read in its
    // unfocused form, since numberBoxes shows that a number box changes its text on focus.
    w->DBEdit16->clearFocus();
    for (auto it = controls.cbegin(); it != controls.cend(); ++it) {
        const Answer &a = answers[it.key()];
        QWidget *control = it.value();
        if (auto *box = qobject_cast<DBCheckBox *>(control))
            QVERIFY2(box->isChecked() == a.ticked, qPrintable(it.key()));
        else
            QVERIFY2(shownBy(control) == a.shown,
                     qPrintable(it.key() + ": " + shownBy(control) + " / " + a.shown));
    }
    // Reopening and reading the controls must not raise any message either.
    QCOMPARE(f.messages.count(), 0);
}

void TestEntryPages::enterFollowsTabOrder_data()
{
    // The page index in PageControl1, the subpage index and the control names in the expected
    // focus order.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("sub");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("student") << 0 << 0
                             << QStringList{"DBEdit16",
                                            "DBEdit18",
                                            "DBLookupComboBox2",
                                            "DBEdit19",
                                            "wwDBDateTimePicker2",
                                            "DBRadioGroup15",
                                            "DBComboBox5",
                                            "DBMemo6",
                                            "wwDBDateTimePicker3",
                                            "DBEdit20",
                                            "DBEdit21",
                                            "DBEdit23",
                                            "DBEdit22",
                                            "DBEdit25",
                                            "DBEdit24",
                                            "DBEdit26",
                                            "DBEdit27",
                                            "DBComboBox6",
                                            "DBEdit28",
                                            "wwDBDateTimePicker4",
                                            "CheckBox1"};
    QTest::newRow("guardian") << 1 << 0
                              << QStringList{"DBEdit11",    "DBEdit15", "wwDBDateTimePicker1",
                                             "DBComboBox4", "DBEdit12", "DBEdit14",
                                             "DBMemo4",     "DBEdit13", "DBMemo5",
                                             "DBEdit17"};
    QTest::newRow("mother") << 2 << 0
                            << QStringList{
                                   "DBEdit29",       "DBEdit30",       "wwDBDateTimePicker5",
                                   "DBComboBox7",    "DBEdit33",       "DBRadioGroup16",
                                   "DBRadioGroup17", "DBRadioGroup18", "DBEdit36",
                                   "DBMemo8",        "DBEdit31",       "DBMemo7",
                                   "DBEdit38"};
    QTest::newRow("father") << 2 << 1
                            << QStringList{
                                   "DBEdit32",       "DBEdit34",       "wwDBDateTimePicker6",
                                   "DBComboBox8",    "DBEdit35",       "DBRadioGroup19",
                                   "DBRadioGroup20", "DBRadioGroup21", "DBEdit39",
                                   "DBMemo11",       "DBEdit40",       "DBMemo10",
                                   "DBEdit37"};
    QTest::newRow("siblings") << 2 << 2
                              << QStringList{"DBEdit41", "DBEdit42",       "DBEdit43", "DBEdit44",
                                             "DBEdit45", "DBRadioGroup22", "DBMemo12"};
    QTest::newRow("health") << 3 << 0
                            << QStringList{
                                   "DBEdit1",       "DBEdit2",     "DBRadioGroup2", "DBMemo1",
                                   "DBRadioGroup3", "Edit1",       "DBRadioGroup4", "Edit2",
                                   "DBRadioGroup6", "Edit3",       "DBRadioGroup5", "Edit4",
                                   "DBCheckBox1",   "DBCheckBox2", "DBCheckBox3",   "DBCheckBox4",
                                   "DBCheckBox5",   "DBCheckBox6", "DBMemo2",       "DBMemo3"};
    QTest::newRow("schooling") << 4 << 0
                               << QStringList{"DBRadioGroup1", "DBRadioGroup7",     "DBEdit3",
                                              "DBEdit4",       "DBEdit5",           "DBEdit8",
                                              "DBEdit9",       "DBComboBox1",       "DBEdit6",
                                              "DBEdit7",       "DBLookupComboBox1", "DBMemo9"};
    QTest::newRow("home") << 4 << 1
                          << QStringList{"DBEdit10",       "DBRadioGroup8",  "DBRadioGroup9",
                                         "DBComboBox2",    "DBRadioGroup10", "DBRadioGroup11",
                                         "Edit5",          "DBComboBox3",    "DBRadioGroup12",
                                         "DBRadioGroup13", "DBRadioGroup14"};
    QTest::newRow("observations")
        << 5 << 0
        << QStringList{"DBRadioGroup24", "Edit6",        "DBRadioGroup23", "DBCheckBox7",
                       "DBCheckBox8",    "DBCheckBox9",  "DBCheckBox10",   "DBCheckBox11",
                       "DBCheckBox12",   "DBMemo13",     "DBCheckBox13",   "DBCheckBox14",
                       "DBCheckBox15",   "DBCheckBox21", "DBCheckBox20",   "DBCheckBox19",
                       "DBCheckBox16",   "DBCheckBox17", "DBCheckBox18",   "DBCheckBox24",
                       "DBCheckBox23",   "DBCheckBox22", "DBRadioGroup25", "DBRadioGroup26",
                       "DBRadioGroup27"};
    QTest::newRow("browser") << 6 << 0 << QStringList{"Siniflar", "Edit7", "Edit8", "CheckBox2"};
}

void TestEntryPages::enterFollowsTabOrder()
{
    QFETCH(int, page);
    QFETCH(int, sub);
    QFETCH(QStringList, order);

    AppFixture f;
    seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openOn(f, 1));
    w->PageControl1->setCurrentIndex(page);
    // The subpage only applies to page 2 (PageControl3) and page 4 (PageControl2); the other page
    // control is reset to 0.
    w->PageControl3->setCurrentIndex(page == 2 ? sub : 0);
    w->PageControl2->setCurrentIndex(page == 4 ? sub : 0);
    w->findChild<QWidget *>(order.first())->setFocus();
    QStringList visited;
    for (int i = 0; i < order.size(); ++i) {
        QWidget *focus = w->focusWidget();
        QString name;
        // Focus can rest on an inner widget, such as a radio button of a group or a combo box's
        // line edit, so parents are walked up to the nearest one named in the order.
        for (QWidget *at = focus; at && name.isEmpty(); at = at->parentWidget()) {
            if (order.contains(at->objectName()))
                name = at->objectName();
        }
        // With no named ancestor the class name is recorded, so a mismatch shows where the focus
        // went.
        visited << (name.isEmpty() ? focus->metaObject()->className() : name);
        // Return moves the focus on; the press on the last control is made too, but its result is
        // not checked.
        QTest::keyClick(focus, Qt::Key_Return);
    }
    QCOMPARE(visited, order);
    QCOMPARE(f.messages.count(), 0);
}

void TestEntryPages::numberBoxes()
{
    AppFixture f;
    seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openOn(f, 1));
    // On this page DBEdit1 is typed into: the test expects the letter dropped while typing, " CM"
    // added when Return leaves the box and dropped again when it regains the focus.
    w->renciSalkBilgileri1Click();
    auto *height = control<DBEdit>(w, "DBEdit1");
    retype(height, "17a2");
    QCOMPARE(height->text(), QString("172"));
    QTest::keyClick(height, Qt::Key_Return);
    QCOMPARE(height->text(), QString("172 CM"));
    height->setFocus();
    QCOMPARE(height->text(), QString("172"));

    // The father's education box stays yellow while it has the focus; the
    // mother's turns white.
    w->AileBilgileri1Click();
    auto *motherEducation = control<DBComboBox>(w, "DBComboBox7");
    motherEducation->setFocus();
    // The mother's focused box is expected white, while the father's focused box below keeps the
    // yellow 255, 255, 128.
    QCOMPARE(motherEducation->palette().color(QPalette::Button), QColor(Qt::white));
    w->PageControl3->setCurrentIndex(1);
    w->DBComboBox8->setFocus();
    QCOMPARE(w->DBComboBox8->palette().color(QPalette::Button), QColor(255, 255, 128));
}

VELMORA_TEST_MAIN(TestEntryPages)
#include "tst_entrypages.moc"
