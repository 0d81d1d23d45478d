/*
 * Drives data-aware controls bound to the student dataset with real key, mouse and wheel events in
 * a shown, active window. Form holds a DataFixture, a ScriptedMessages that records reported
 * messages, and a window with a plain line edit used only to take focus away. control() builds one
 * control of each Kind and binds it to DKayitlar. Tests store one student, show the form, then
 * type, retype, click or tick, and check the control's text, the dataset's state and value,
 * stored() after post, and the message count. commitPendingEdits on the window tells whether every
 * control's pending text was accepted.
 */
#include "support/testsupport.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/statement.h"
#include "dbui/dateedit.h"
#include "dbui/dbcheckbox.h"
#include "dbui/dbcombobox.h"
#include "dbui/dbedit.h"
#include "dbui/dblookupcombobox.h"
#include "dbui/dbmemo.h"
#include "dbui/dbradiogroup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Items of the List control; Down moves through them by index, so index 4 is "AB RH+".
const QStringList bloodGroups{"A RH+",  "A RH-",  "B RH+", "B RH-",
                              "AB RH+", "AB RH-", "0 RH+", "0 RH-"};
// Items of the editable drop-down; typed text outside them is accepted as well.
const QStringList heating{"Soba", "Kalörifer", "Elektrik", "Doğal Gaz"};

// Selects what Form::control builds; firstChangeEditsTheRecord passes it through its test data as
// an int.
enum Kind { Edit, Memo, List, Editable, Radio, Check, Date, Lookup };

// A window of bound controls over the student dataset, shown and active so that
// focus changes happen as they do for a user.
struct Form {
    // Members are destroyed in reverse order, so the window and its bound controls go before the
    // messages and the fixture whose datasets they are bound to.
    DataFixture fixture;
    ScriptedMessages messages;
    QWidget window;
    // Bound to nothing; tests focus it to make the control they typed into lose focus and write or
    // refuse its text.
    QLineEdit *other = new QLineEdit(&window);

    Form()
    {
        // A layout constructed with a widget parent installs itself on that widget, so
        // window.layout() below returns it.
        new QVBoxLayout(&window);
        window.layout()->addWidget(other);
    }
    Tdatalar &data() { return fixture.data(); }
    Dataset *students() { return data().TKayitlar; }
    Database &db() { return fixture.db(); }

    // Adding to the layout reparents w to window, which then deletes it; w is returned with its
    // own type so the caller can bind it.
    template <typename W> W *add(W *w)
    {
        window.layout()->addWidget(w);
        return w;
    }
    bool show()
    {
        window.show();
        // Returns false if the window does not become active in time; the focus changes the tests
        // rely on need an active window.
        return QTest::qWaitForWindowActive(&window);
    }
    // One stored student, current in the dataset.
    void student(QVariantMap fields = {})
    {
        // take removes the class from the map because insertStudent gets it as a separate
        // argument; a missing class gives an empty string. The student is always number 1.
        const QString className = fields.take(QStringLiteral("OB_SINIFI")).toString();
        insertStudent(db(), 1, QStringLiteral("Ali Yılmaz"), className, fields);
        // Refresh makes the inserted row visible and current in TKayitlar.
        students()->refresh();
    }
    QString stored(const QString &field)
    {
        // Reads straight from the table, so a test sees what a post wrote and not the edit buffer.
        return sqlValue(db(),
                        QStringLiteral("SELECT %1 FROM Veriler WHERE OB_OKUL_NO = 1").arg(field))
            .toString();
    }

    // List and Editable get their items before binding, and Lookup gets its list source, the
    // SINIFI field of DOgretmenler.
    QWidget *control(Kind kind)
    {
        DataSource *source = data().DKayitlar;
        switch (kind) {
        case Edit: {
            auto *w = add(new DBEdit);
            w->bind(source, QStringLiteral("OB_DOGUM_YERI"));
            return w;
        }
        case Memo: {
            auto *w = add(new DBMemo);
            w->bind(source, QStringLiteral("OB_EV_ADRESI"));
            return w;
        }
        case List: {
            auto *w = add(new DBComboBox);
            w->setItems(bloodGroups);
            w->bind(source, QStringLiteral("OB_KAN_GRUBU"));
            return w;
        }
        case Editable: {
            auto *w = add(new DBComboBox);
            w->setKind(DBComboBox::Kind::DropDown);
            w->setItems(heating);
            w->bind(source, QStringLiteral("OG2_NASIL_ISITILIR"));
            return w;
        }
        case Radio: {
            auto *w = add(new DBRadioGroup);
            w->setItems({"Kız", "Erkek"});
            w->setColumns(2);
            w->bind(source, QStringLiteral("OB_CINSIYETI"));
            return w;
        }
        case Check: {
            auto *w = add(new DBCheckBox(QStringLiteral("Kızamık")));
            w->bind(source, QStringLiteral("OS_KIZAMIK"));
            return w;
        }
        case Date: {
            auto *w = add(new DBDateEdit);
            w->bind(source, QStringLiteral("OB_DOGUM_YILI"));
            return w;
        }
        case Lookup: {
            auto *w = add(new DBLookupComboBox);
            w->setListSource(data().DOgretmenler, QStringLiteral("SINIFI"));
            w->bind(source, QStringLiteral("OB_SINIFI"));
            return w;
        }
        }
        // Reached only for a value outside Kind.
        return nullptr;
    }
};

// Key by key, Turkish letters included.
void type(QWidget *box, const QString &text)
{
    for (QChar c : text) {
        // Qt key codes for A to Z and 0 to 9 equal the uppercase ASCII codes, so 'k' is sent as
        // Qt::Key_K. Turkish letters, blanks and signs go as Key_unknown, and the widget takes the
        // character from the event's text.
        const Qt::Key key = c.unicode() < 128 && c.isLetterOrNumber()
                                ? Qt::Key(c.toUpper().unicode())
                                : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, box, key, QString(c), Qt::NoModifier);
    }
}

void retype(QWidget *box, const QString &text)
{
    box->setFocus();
    // Ctrl+A selects everything, so the typed text replaces the old value; for empty text, a
    // Backspace deletes the selection.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        type(box, text);
}

void tick(QCheckBox *box)
{
    // Space toggles a check box just as a click does.
    QTest::keyClick(box, Qt::Key_Space);
}

} // namespace

class TestControls : public QObject {
    Q_OBJECT
private slots:
    void firstChangeEditsTheRecord_data();
    void firstChangeEditsTheRecord();
    void editShowsFormatsAndStores_data();
    void editShowsFormatsAndStores();
    void editTakesOnlyWhatTheFieldHolds_data();
    void editTakesOnlyWhatTheFieldHolds();
    void editShowsWholeTextLongerThanItsField();
    void numberBoxTakesWhatItShows_data();
    void numberBoxTakesWhatItShows();
    void refusedTextIsKeptAndReported();
    void memoKeepsLinesAndStopsAtFieldSize();
    void dropDownLists();
    void radioGroupShowsOnlyExactCaptions_data();
    void radioGroupShowsOnlyExactCaptions();
    void radioGroupStoresCaptionAndSignalsClick();
    void checkBoxShowsDefaultAndStores();
    void dateBox_data();
    void dateBox();
    void dateBoxCalendar();
    void lookupKeepsUnknownValueAndFollowsItsTable();
    void sharedFieldStaysInStepWithoutLoops();
};

// Each kind runs once with the stored student, which should go into Edit, and once on an empty
// table, which should go into Insert: 8 kinds twice, 16 rows.
void TestControls::firstChangeEditsTheRecord_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("emptyTable");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // Kinds without typing are clicked, or get the Down key.
    const struct {
        const char *name;
        Kind kind;
        const char *typed;
        const char *field;
        const char *value;
    } rows[] = {{"edit", Edit, "K", "OB_DOGUM_YERI", "K"},
                {"memo", Memo, "K", "OB_EV_ADRESI", "K"},
                {"drop-down list", List, "", "OB_KAN_GRUBU", "A RH+"},
                {"editable drop-down", Editable, "Odun", "OG2_NASIL_ISITILIR", "Odun"},
                {"radio group", Radio, "", "OB_CINSIYETI", "Erkek"},
                {"check box", Check, "", "OS_KIZAMIK", "true"},
                {"date box", Date, "05.03.2010", "OB_DOGUM_YILI", "2010-03-05"},
                {"lookup box", Lookup, "", "OB_SINIFI", "10-B"}};
    // value is the changed field read as a string. It is "A RH+" after Down with nothing chosen,
    // "Erkek" for button 1, "true" for a ticked box, and the date in ISO form. For the lookup it
    // is "10-B", the only class a teacher holds.
    for (bool empty : {false, true})
        for (const auto &r : rows)
            QTest::addRow("%s%s", r.name, empty ? ", empty table" : "")
                << int(r.kind) << empty << QString::fromUtf8(r.typed) << QString::fromUtf8(r.field)
                << QString::fromUtf8(r.value);
}

void TestControls::firstChangeEditsTheRecord()
{
    QFETCH(int, kind);
    QFETCH(bool, emptyTable);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, value);
    Form f;
    // This single teacher gives the lookup list its one item, 10-B.
    insertTeacher(f.db(), QStringLiteral("Ece Kaya"), QStringLiteral("10-B"));
    f.data().TOgretmenler->refresh();
    if (!emptyTable)
        f.student();
    QWidget *w = f.control(Kind(kind));
    QVERIFY(f.show());
    // Binding and showing alone must not start an edit.
    QCOMPARE(f.students()->state(), Dataset::State::Browse);

    switch (Kind(kind)) {
    case Edit:
    case Memo:
    case Editable:
    case Date:
        w->setFocus();
        type(w, typed);
        break;
    case List:
    case Lookup:
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Down);
        break;
    case Radio:
        QTest::mouseClick(static_cast<DBRadioGroup *>(w)->button(1), Qt::LeftButton);
        break;
    case Check:
        tick(static_cast<QCheckBox *>(w));
        break;
    }
    // The first change alone takes the dataset out of Browse, and no message appears.
    QCOMPARE(f.students()->state(), emptyTable ? Dataset::State::Insert : Dataset::State::Edit);
    QVERIFY(f.students()->modified());
    QCOMPARE(f.students()->value(field).toString(), value);
    QCOMPARE(f.messages.count(), 0);
}

void TestControls::editShowsFormatsAndStores_data()
{
    // Each row gives the text out of focus and in focus, what is typed, what the table holds after
    // post, and what shows once focus has left.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("unfocused");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("shownAfter");
    QTest::newRow("text") << "OB_DOGUM_YERI" << QVariant("Sivas") << "Sivas"
                          << "Sivas"
                          << "Kars"
                          << "Kars"
                          << "Kars";
    // Income shows grouped with a " TL" suffix but is edited as bare digits: 1250 shows as "1.250
    // TL" and then "1250"; typing 125000 shows "125.000 TL" afterwards.
    QTest::newRow("income") << "AN_AYLIK_GELIR" << QVariant(1250.0) << "1.250 TL"
                            << "1250"
                            << "125000"
                            << "125000"
                            << "125.000 TL";
    // A zero income shows only the suffix out of focus and an empty box in focus.
    QTest::newRow("zero income") << "BA_AYLIK_GELIR" << QVariant(0.0) << " TL"
                                 << ""
                                 << "13"
                                 << "13"
                                 << "13 TL";
    QTest::newRow("height") << "OS_BOY" << QVariant(175) << "175 CM"
                            << "175"
                            << "-3"
                            << "-3"
                            << "-3 CM";
    // Clearing a number stores null, which stored() reads as an empty string.
    QTest::newRow("plain number cleared") << "DI_KIZ" << QVariant(2) << "2"
                                          << "2"
                                          << ""
                                          << ""
                                          << "";
}

void TestControls::editShowsFormatsAndStores()
{
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    QFETCH(QString, unfocused);
    QFETCH(QString, focused);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, shownAfter);
    Form f;
    f.student({{field, stored}});
    auto *edit = f.add(new DBEdit);
    edit->bind(f.data().DKayitlar, field);
    QVERIFY(f.show());
    QCOMPARE(edit->text(), unfocused);
    edit->setFocus();
    QCOMPARE(edit->text(), focused);

    retype(edit, typed);
    // The dataset already holds the change before focus leaves the box.
    QVERIFY(f.students()->modified());
    f.other->setFocus();
    // Losing focus brings back the formatted text.
    QCOMPARE(edit->text(), shownAfter);
    f.students()->post();
    QCOMPARE(f.stored(field), written);
    QCOMPARE(f.messages.count(), 0);
}

void TestControls::editTakesOnlyWhatTheFieldHolds_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("value");
    // OB_SINIFI holds five characters, so "9-ABCDEF" stops at "9-ABC".
    QTest::newRow("text at its size") << "OB_SINIFI"
                                      << "9-ABCDEF"
                                      << "9-ABC"
                                      << "9-ABC";
    // Letters are dropped as they are typed, so "1a7b5" leaves 175.
    QTest::newRow("letters in a number") << "OS_BOY"
                                         << "1a7b5"
                                         << "175"
                                         << "175";
    // A minus is taken only as the first character, so "-1-2" becomes "-12".
    QTest::newRow("sign only at the start") << "DI_KIZ"
                                            << "-1-2"
                                            << "-12"
                                            << "-12";
}

void TestControls::editTakesOnlyWhatTheFieldHolds()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, value);
    Form f;
    f.student();
    auto *edit = f.add(new DBEdit);
    edit->bind(f.data().DKayitlar, field);
    QVERIFY(f.show());
    retype(edit, typed);
    QCOMPARE(edit->text(), shown);
    // The dataset value matches the box without focus leaving it.
    QCOMPARE(f.students()->asString(field), value);
}

void TestControls::editShowsWholeTextLongerThanItsField()
{
    // A class name stored before the file checked text sizes.
    Form f;
    f.student();
    // With check constraints off, the 7-letter value gets past the size check; they are switched
    // on again at once.
    f.db().execScript("PRAGMA ignore_check_constraints = ON;"
                      "UPDATE Veriler SET OB_SINIFI = 'ABCDEFG';"
                      "PRAGMA ignore_check_constraints = OFF;");
    f.students()->refresh();
    auto *edit = f.add(new DBEdit);
    edit->bind(f.data().DKayitlar, QStringLiteral("OB_SINIFI"));
    QVERIFY(f.show());
    // The box shows the whole stored text, in focus or not, rather than cutting it to five.
    QCOMPARE(edit->text(), QStringLiteral("ABCDEFG"));
    edit->setFocus();
    QCOMPARE(edit->text(), QStringLiteral("ABCDEFG"));

    // Shortened by one letter it still does not fit: refused, nothing stored.
    QTest::keyClick(edit, Qt::Key_End);
    // Six letters still exceed five: leaving reports one message and stores nothing.
    QTest::keyClick(edit, Qt::Key_Backspace);
    f.other->setFocus();
    QCOMPARE(f.messages.count(), 1);
    QVERIFY(f.messages.last().text.contains(QStringLiteral("en çok 5 karakter")));
    QCOMPARE(f.stored(QStringLiteral("OB_SINIFI")), QStringLiteral("ABCDEFG"));
    retype(edit, QStringLiteral("9-A"));
    // The accepted text is committed before post writes it.
    QVERIFY(commitPendingEdits(&f.window));
    f.students()->post();
    QCOMPARE(f.stored(QStringLiteral("OB_SINIFI")), QStringLiteral("9-A"));
}

void TestControls::numberBoxTakesWhatItShows_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("stored"); // invalid: refused, the old value stays
    const QVariant refused;
    // A decimal part of zero passes, so "15.000,00" is 15000. "15.000,75" and "12,7" carry real
    // decimals and are refused. A dot must be followed by groups of three digits, so "1.250000",
    // "1.25" and "1..250" are refused. A suffix must be whole, so "1.250.000 T" is refused. OS_BOY
    // refuses "1.72", since the dot is taken for a group separator, and OS_AGIRLIK takes "48,0" as
    // 48. OB_OKUL_NO takes a comma decimal: "12,5" is 12.5.
    const struct {
        const char *field;
        // The same text is used for both typing and pasting; whole-number fields expect a
        // qlonglong and the others a double.
        const char *text;
        QVariant stored;
    } rows[] = {
        // "###,###,### TL", a whole amount
        {"AN_AYLIK_GELIR", "1.250.000", 1250000.0},
        {"AN_AYLIK_GELIR", "2.500.000", 2500000.0},
        {"AN_AYLIK_GELIR", "1250000", 1250000.0},
        {"AN_AYLIK_GELIR", "1.250.000 TL", 1250000.0},
        {"AN_AYLIK_GELIR", "950 tl", 950.0},
        {"AN_AYLIK_GELIR", " TL", 0.0},
        {"AN_AYLIK_GELIR", "-1.250", -1250.0},
        {"AN_AYLIK_GELIR", "15.000,00", 15000.0},
        {"AN_AYLIK_GELIR", "15.000,75", refused},
        {"AN_AYLIK_GELIR", "12,7", refused},
        {"AN_AYLIK_GELIR", "1.250000", refused},
        {"AN_AYLIK_GELIR", "1.25", refused},
        {"AN_AYLIK_GELIR", "1..250", refused},
        {"AN_AYLIK_GELIR", "1.250.000 T", refused},
        // "### CM" and "### KG", whole numbers
        {"OS_BOY", "172", 172LL},
        {"OS_BOY", "172 CM", 172LL},
        {"OS_BOY", "172cm", 172LL},
        {"OS_BOY", "1,5", refused},
        {"OS_BOY", "1.72", refused},
        {"OS_AGIRLIK", "48 KG", 48LL},
        {"OS_AGIRLIK", "48,0", 48LL},
        // no format: a whole number and a number with decimals
        {"DI_KIZ", "1.000", 1000LL},
        {"DI_KIZ", "3,5", refused},
        {"OB_OKUL_NO", "1.250", 1250.0},
        {"OB_OKUL_NO", "12,5", 12.5},
        {"OB_OKUL_NO", "2.25", refused},
        {"OB_OKUL_NO", "1234567890123456", refused},
    };
    for (const auto &r : rows)
        QTest::addRow("%s %s", r.field, r.text)
            << QString::fromLatin1(r.field) << QString::fromUtf8(r.text) << r.stored;
}

// Typed key by key and pasted, a number is stored as the box reads it in
// Turkish, or refused with a message and nothing stored.
void TestControls::numberBoxTakesWhatItShows()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QVariant, stored);
    Form f;
    // The field starts at 7, which before keeps, so a refused text can be checked against it.
    f.student({{field, 7}});
    auto *edit = f.add(new DBEdit);
    edit->bind(f.data().DKayitlar, field);
    // The one student's value, straight from the table.
    const auto value = [&] { return sqlValue(f.db(), "SELECT " + field + " FROM Veriler"); };
    const QVariant before = value();
    QVERIFY(f.show());
    // Each text is tried twice: retyped key by key, then pasted over a full selection with Ctrl+V.
    for (const bool pasted : {false, true}) {
        if (pasted) {
            QApplication::clipboard()->setText(text);
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            retype(edit, text);
        }
        // While it has focus, the box keeps the text exactly as it was entered.
        QCOMPARE(edit->text(), text);
        f.other->setFocus();
        if (!stored.isValid()) {
            QCOMPARE(f.messages.count(), 1);
            // Focus is handed back after the focus change, so pending events are processed before
            // focus is checked.
            QCoreApplication::processEvents();
            QVERIFY(edit->hasFocus());
            QCOMPARE(edit->text(), text);
            // The command that asks for the text stops; the old value stays.
            QVERIFY(!commitPendingEdits(&f.window));
            // Cancel drops the edit that the typing started; the table still holds the starting 7.
            f.students()->cancel();
            QCOMPARE(value(), before);
            // Clearing lets the pasted pass count its messages from zero.
            f.messages.clear();
            continue;
        }
        QCOMPARE(f.messages.count(), 0);
        QVERIFY(commitPendingEdits(&f.window));
        f.students()->post();
        QCOMPARE(value(), stored);
        // What the box shows, typed back key by key, stores the same value.
        retype(edit, edit->text());
        f.other->setFocus();
        QVERIFY(commitPendingEdits(&f.window));
        f.students()->post();
        QCOMPARE(value(), stored);
        QCOMPARE(f.messages.count(), 0);
    }
}

void TestControls::refusedTextIsKeptAndReported()
{
    Form f;
    f.student();
    auto *name = f.add(new DBEdit);
    name->bind(f.data().DKayitlar, QStringLiteral("OB_ADI_SOYADI"));
    auto *grade = f.add(new DBEdit);
    grade->bind(f.data().DKayitlar, QStringLiteral("OG1_KACINCI_SINIFTAKAL"));
    QVERIFY(f.show());

    retype(name, QStringLiteral("Ayşe Demir"));
    // 99999 is above 32767, so this text is refused while the name is accepted.
    retype(grade, QStringLiteral("99999"));

    // Leaving the box reports once and gives the focus back.
    f.other->setFocus();
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().caption, QStringLiteral("Error"));
    QVERIFY(f.messages.last().text.contains(QStringLiteral("32767")));
    // QTRY because focus comes back only after the focus change completes.
    QTRY_VERIFY(grade->hasFocus());
    QCOMPARE(grade->text(), QStringLiteral("99999"));

    // A command that asks for pending text is told it was refused.
    QVERIFY(!commitPendingEdits(&f.window));
    // The commit reports the refusal again, as a second message.
    QCOMPARE(f.messages.count(), 2);
    QCOMPARE(grade->text(), QStringLiteral("99999"));
    // The accepted name has reached the dataset even though the grade was refused.
    QCOMPARE(f.students()->asString(QStringLiteral("OB_ADI_SOYADI")), QStringLiteral("Ayşe Demir"));

    // With a valid grade the commit succeeds, and post stores both fields.
    retype(grade, QStringLiteral("3"));
    QVERIFY(commitPendingEdits(&f.window));
    f.students()->post();
    QCOMPARE(f.stored(QStringLiteral("OG1_KACINCI_SINIFTAKAL")), QStringLiteral("3"));
    QCOMPARE(f.stored(QStringLiteral("OB_ADI_SOYADI")), QStringLiteral("Ayşe Demir"));
}

void TestControls::memoKeepsLinesAndStopsAtFieldSize()
{
    Form f;
    f.student();
    auto *memo = f.add(new DBMemo);
    memo->bind(f.data().DKayitlar, QStringLiteral("OB_EV_ADRESI")); // 30 characters
    QCOMPARE(memo->maxLength(), 30);
    QVERIFY(f.show());

    memo->setFocus();
    type(memo, QStringLiteral("Çınar Sk. 5"));
    QTest::keyClick(memo, Qt::Key_Return);
    // Typing stops at 30 characters: 11 for "Çınar Sk. 5", the line break, and 18 more, "Merkez /
    // Sivas 012".
    type(memo, QStringLiteral("Merkez / Sivas 0123456789ABCDE"));
    QCOMPARE(memo->toPlainText().size(), 30);
    QCOMPARE(memo->toPlainText(), QStringLiteral("Çınar Sk. 5\nMerkez / Sivas 012"));

    // Pasting replaces the selection with as much as fits.
    QTextCursor cursor = memo->textCursor();
    // Positions 12 to 18 select "Merkez", the six characters after the line break.
    cursor.setPosition(12);
    cursor.setPosition(18, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    QApplication::clipboard()->setText(QStringLiteral("Yenişehir Mahallesi"));
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    // The paste can fill the text only up to 30 again. With 24 characters outside the selection, 6
    // fit, so "Yenişe" replaces "Merkez".
    QCOMPARE(memo->toPlainText(), QStringLiteral("Çınar Sk. 5\nYenişe / Sivas 012"));

    f.other->setFocus();
    f.students()->post();
    QCOMPARE(f.stored(QStringLiteral("OB_EV_ADRESI")), memo->toPlainText());
    QCOMPARE(f.messages.count(), 0);

    // A memo field has no size to stop at; stored Windows line breaks read as lines.
    Statement(f.db().sqliteHandle(), QStringLiteral("INSERT INTO Okul_Blg (OKUL_ADI, ADRES) VALUES "
                                              "('Okul', 'Birinci satır\r\nİkinci satır')"))
        .execute();
    // The address went in through a Statement on the program's connection with a CRLF break;
    // refresh lets TOkul_Blg read it.
    f.data().TOkul_Blg->refresh();
    auto *address = f.add(new DBMemo);
    address->bind(f.data().DOkul_Blg, QStringLiteral("ADRES"));
    // A maxLength of 0 puts no limit on ADRES, and the \r of the stored break does not show.
    QCOMPARE(address->maxLength(), 0);
    QCOMPARE(address->toPlainText(), QStringLiteral("Birinci satır\nİkinci satır"));
}

void TestControls::dropDownLists()
{
    Form f;
    // "XY" is no blood group and "Odun" is not a heating item, so both values lie outside the
    // items.
    f.student({{"OB_KAN_GRUBU", "XY"}, {"OG2_NASIL_ISITILIR", "Odun"}});
    auto *list = static_cast<DBComboBox *>(f.control(List));
    auto *editable = static_cast<DBComboBox *>(f.control(Editable));
    QVERIFY(f.show());
    // Showing values that are not items must not start an edit.
    QCOMPARE(f.students()->state(), Dataset::State::Browse);

    // A value that is not an item shows empty and stays stored.
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(list->currentText(), QString());
    QVERIFY(!list->isEditable());
    QCOMPARE(editable->currentText(), QStringLiteral("Odun"));
    // An edit and post that leave the list untouched must not overwrite XY.
    f.students()->edit();
    f.students()->post();
    QCOMPARE(f.stored("OB_KAN_GRUBU"), QStringLiteral("XY"));

    list->setCurrentIndex(3); // the program choosing writes nothing
    editable->setCurrentIndex(0);
    // Scrolling the window over a box it does not hold the focus of changes nothing.
    const QPoint centre = list->rect().center();
    QWheelEvent wheel(centre, list->mapToGlobal(centre), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
    // The index stays at 3 and the dataset stays in Browse.
    QCOMPARE(list->currentIndex(), 3);
    QCOMPARE(f.students()->state(), Dataset::State::Browse);
    list->setFocus();
    // From index 3, "B RH-", Down moves to 4, "AB RH+", and writes it to the field.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(f.students()->asString("OB_KAN_GRUBU"), QStringLiteral("AB RH+"));

    // Completion finishes an item's text; what the box shows is what is stored.
    retype(editable, QStringLiteral("El"));
    QCOMPARE(editable->currentText(), QStringLiteral("Elektrik"));
    QCOMPARE(f.students()->asString("OG2_NASIL_ISITILIR"), QStringLiteral("Elektrik"));

    // The field holds 15 characters, so typing stops at "Kömür ve odun s", and that is what is
    // stored.
    retype(editable, QStringLiteral("Kömür ve odun sobası"));
    QCOMPARE(editable->currentText(), QStringLiteral("Kömür ve odun s"));
    QCOMPARE(f.students()->asString("OG2_NASIL_ISITILIR"), QStringLiteral("Kömür ve odun s"));
    // Two Down keys leave "Kalörifer", item 1 of heating, in both the box and the field.
    QTest::keyClick(editable, Qt::Key_Down);
    QTest::keyClick(editable, Qt::Key_Down);
    QCOMPARE(f.students()->asString("OG2_NASIL_ISITILIR"), QStringLiteral("Kalörifer"));
    f.students()->post();
    QCOMPARE(f.stored("OG2_NASIL_ISITILIR"), QStringLiteral("Kalörifer"));
    QCOMPARE(f.stored("OB_KAN_GRUBU"), QStringLiteral("AB RH+"));

    // The list drops down below the box with the rows asked for.
    list->setMaxVisibleItems(5);
    list->showPopup();
    const QRect popup = list->view()->window()->geometry();
    const QRect box(list->mapToGlobal(QPoint(0, 0)), list->size());
    QVERIFY(popup.top() >= box.bottom());
    const int rowHeight = list->view()->sizeHintForRow(0);
    QVERIFY(popup.height() >= 5 * rowHeight && popup.height() < 6 * rowHeight);
    list->hidePopup();
}

void TestControls::radioGroupShowsOnlyExactCaptions_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("chosen");
    // Only an exact match chooses a button. A different case, a trailing blank or null leaves none
    // chosen, which is -1.
    QTest::newRow("first") << QVariant("Kız") << 0;
    QTest::newRow("second") << QVariant("Erkek") << 1;
    QTest::newRow("other case") << QVariant("erkek") << -1;
    QTest::newRow("trailing blank") << QVariant("Kız ") << -1;
    QTest::newRow("empty") << QVariant() << -1;
}

void TestControls::radioGroupShowsOnlyExactCaptions()
{
    QFETCH(QVariant, stored);
    QFETCH(int, chosen);
    Form f;
    // Student 2, stored with "Erkek", is the last record, so moving from it to student 1 shows
    // whether the group follows each record.
    insertStudent(f.db(), 2, QStringLiteral("Sonraki"), QString(), {{"OB_CINSIYETI", "Erkek"}});
    f.student({{"OB_CINSIYETI", stored}});
    f.students()->last();
    auto *group = static_cast<DBRadioGroup *>(f.control(Radio));
    // On student 2 button 1 is chosen; on student 1 it must change to the stored value's index or
    // be cleared, not keep "Erkek".
    QCOMPARE(group->itemIndex(), 1);
    f.students()->first();
    // The expected index is chosen, which is -1 when no caption matches.
    QCOMPARE(group->itemIndex(), chosen);
    // One stop for Tab: the chosen button, or the first when none is.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(bool(group->button(i)->focusPolicy() & Qt::TabFocus), i == std::max(chosen, 0));
}

void TestControls::radioGroupStoresCaptionAndSignalsClick()
{
    Form f;
    f.student({{"OB_CINSIYETI", "Kız"}});
    auto *group = static_cast<DBRadioGroup *>(f.control(Radio));
    QSignalSpy clicks(group, &QGroupBox::clicked);
    QVERIFY(f.show());

    f.students()->refresh(); // a re-read is no click
    QCOMPARE(clicks.count(), 0);
    group->setFocus();
    QVERIFY(group->hasFocus());
    // Focus given to the group passes to the chosen button, here 0 for "Kız".
    QCOMPARE(QApplication::focusWidget(), group->button(0));
    QTest::mouseClick(group->button(1), Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(group->itemIndex(), 1);
    f.students()->post();
    // The clicked button's caption is what gets stored.
    QCOMPARE(f.stored("OB_CINSIYETI"), QStringLiteral("Erkek"));

    // Two columns: the buttons stand side by side.
    QCOMPARE(group->button(0)->y(), group->button(1)->y());
    QVERIFY(group->button(0)->x() < group->button(1)->x());
}

void TestControls::checkBoxShowsDefaultAndStores()
{
    Form f;
    f.student();
    auto *repeats = f.add(new DBCheckBox(QStringLiteral("GEÇTİ / KALDI")));
    repeats->bind(f.data().DKayitlar, QStringLiteral("OB_GECDI_KALDI"));
    QVERIFY(f.show());
    QVERIFY(!repeats->isChecked()); // stored empty

    f.students()->append();
    QVERIFY(!repeats->isChecked()); // a new record's default: passed, not empty
    QCOMPARE(f.students()->value("OB_GECDI_KALDI"), QVariant(false));
    // Number 2 keeps the new record apart from student 1.
    f.students()->setValue("OB_OKUL_NO", 2);
    tick(repeats);
    QCOMPARE(f.students()->value("OB_GECDI_KALDI"), QVariant(true));
    f.students()->post();
    // A ticked box is stored as 1.
    QCOMPARE(sqlValue(f.db(), "SELECT OB_GECDI_KALDI FROM Veriler WHERE OB_OKUL_NO = 2").toInt(),
             1);
}

void TestControls::dateBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<bool>("refused");
    // Two-digit years below 50 fall in the 2000s and those from 50 in the 1900s, so "5.3.49" is
    // 2049 and "5.3.50" is 1950. Eight digits read as ddMMyyyy and six as ddMMyy. Refused rows
    // keep the typed text in the box and leave 2001-09-01 stored.
    QTest::newRow("full") << "05.03.2010"
                          << "2010-03-05"
                          << "05.03.2010" << false;
    QTest::newRow("short, 49") << "5.3.49"
                               << "2049-03-05"
                               << "05.03.2049" << false;
    QTest::newRow("short, 50") << "5.3.50"
                               << "1950-03-05"
                               << "05.03.1950" << false;
    QTest::newRow("slashes") << "5/3/2010"
                             << "2010-03-05"
                             << "05.03.2010" << false;
    QTest::newRow("digits only") << "12032010"
                                 << "2010-03-12"
                                 << "12.03.2010" << false;
    QTest::newRow("six digits, 49") << "120349"
                                    << "2049-03-12"
                                    << "12.03.2049" << false;
    QTest::newRow("six digits, 50") << "120350"
                                    << "1950-03-12"
                                    << "12.03.1950" << false;
    QTest::newRow("digits, no such day") << "31022010"
                                         << "2001-09-01"
                                         << "31022010" << true;
    // Clearing stores null, which reads as empty.
    QTest::newRow("cleared") << ""
                             << ""
                             << "" << false;
    QTest::newRow("no such day") << "31.02.2010"
                                 << "2001-09-01"
                                 << "31.02.2010" << true;
    QTest::newRow("half typed") << "12.03."
                                << "2001-09-01"
                                << "12.03." << true;
}

void TestControls::dateBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shownAfter);
    QFETCH(bool, refused);
    Form f;
    f.student({{"OB_DOGUM_YILI", "2001-09-01"}});
    auto *date = static_cast<DBDateEdit *>(f.control(Date));
    QVERIFY(f.show());
    // The stored 2001-09-01 shows as 01.09.2001.
    QCOMPARE(date->text(), QStringLiteral("01.09.2001"));

    retype(date, typed);
    f.other->setFocus();
    QCOMPARE(date->text(), shownAfter);
    QCOMPARE(f.messages.count(), refused ? 1 : 0);
    if (refused)
        QVERIFY(f.messages.last().text.contains(QStringLiteral("geçerli bir tarih değil")));
    // The commit fails exactly when the typed text was refused.
    QCOMPARE(commitPendingEdits(&f.window), !refused);
    f.students()->post();
    QCOMPARE(f.stored("OB_DOGUM_YILI"), stored);
}

void TestControls::dateBoxCalendar()
{
    Form f;
    f.student();
    auto *date = static_cast<DBDateEdit *>(f.control(Date));
    QVERIFY(f.show());
    date->setFocus();
    // Alt+Down opens the calendar; with no stored date it starts on today.
    QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(date->isCalendarVisible());
    QCOMPARE(date->calendar()->selectedDate(), QDate::currentDate());

    date->calendar()->setSelectedDate(QDate(2012, 4, 23));
    auto *days = date->calendar()->findChild<QTableView *>();
    QVERIFY(days);
    // Return on the day table takes the selected date, closes the calendar and writes the date to
    // the field.
    QTest::keyClick(days, Qt::Key_Return);
    QVERIFY(!date->isCalendarVisible());
    QCOMPARE(date->text(), QStringLiteral("23.04.2012"));
    QCOMPARE(f.students()->value("OB_DOGUM_YILI"), QVariant(QDate(2012, 4, 23)));
}

void TestControls::lookupKeepsUnknownValueAndFollowsItsTable()
{
    Form f;
    // The teachers hold the classes 9-B, 9-A, 9-B and none.
    insertTeacher(f.db(), QStringLiteral("Ece Kaya"), QStringLiteral("9-B"));
    insertTeacher(f.db(), QStringLiteral("Can Er"), QStringLiteral("9-A"));
    insertTeacher(f.db(), QStringLiteral("Su Ak"), QStringLiteral("9-B"));
    insertTeacher(f.db(), QStringLiteral("Yeni Öğretmen"), QString());
    f.data().TOgretmenler->refresh();
    f.student({{"OB_SINIFI", "10-C"}});
    auto *box = static_cast<DBLookupComboBox *>(f.control(Lookup));
    box->setMaxVisibleItems(12);
    QVERIFY(f.show());

    // The list holds each class once, in the order first met, and skips the teacher with no class.
    QCOMPARE(box->listItems(), QStringList({"9-B", "9-A"}));
    // No teacher holds 10-C, so nothing is chosen; a post of another field keeps 10-C stored.
    QCOMPARE(box->currentIndex(), -1);
    f.students()->edit();
    f.students()->setValue("OB_ADI_SOYADI", "Ali Yılmaz Er");
    f.students()->post();
    QCOMPARE(f.stored("OB_SINIFI"), QStringLiteral("10-C"));

    // A teacher posted through the lookup dataset shows soon after...
    Dataset *teachers = f.data().TOgretmenler;
    teachers->append();
    teachers->setValue("OGRETMEN_ADI", "Nur Tan");
    teachers->setValue("SINIFI", "10-C");
    teachers->post();
    // QTRY because the box picks up the newly posted class after a delay; the student's 10-C then
    // matches it.
    QTRY_COMPARE(box->currentText(), QStringLiteral("10-C"));

    // ...and one written behind its back at the latest when the list drops down.
    insertTeacher(f.db(), QStringLiteral("Ada Öz"), QStringLiteral("11-D"));
    box->showPopup();
    // Opening the list reads it again, giving 9-B, 9-A, 10-C and 11-D.
    QCOMPARE(box->count(), 4);
    QCOMPARE(box->itemText(3), QStringLiteral("11-D"));
    box->hidePopup();

    box->setFocus();
    // Down moves from 10-C at index 2 to 11-D at index 3.
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(f.students()->asString("OB_SINIFI"), QStringLiteral("11-D"));
    f.students()->post();
    QCOMPARE(f.stored("OB_SINIFI"), QStringLiteral("11-D"));
}

void TestControls::sharedFieldStaysInStepWithoutLoops()
{
    Form f;
    f.student();
    DataSource *source = f.data().DKayitlar;
    // Pairs of controls are bound to the same field, as two pages of a form would be.
    auto *page4 = f.add(new DBCheckBox(QStringLiteral("Kızamık")));
    auto *page6 = f.add(new DBCheckBox(QStringLiteral("Kızamık")));
    auto *other4 = f.add(new DBMemo);
    auto *other6 = f.add(new DBMemo);
    page4->bind(source, "OS_KIZAMIK");
    page6->bind(source, "OS_KIZAMIK");
    other4->bind(source, "OS_DIGER_HASTALIK");
    other6->bind(source, "OS_DIGER_HASTALIK");
    QVERIFY(f.show());
    QSignalSpy writes(f.students(), &Dataset::fieldChanged);

    // Ticking either box updates the other.
    tick(page6);
    QVERIFY(page4->isChecked());
    tick(page4);
    QVERIFY(!page6->isChecked());

    other4->setFocus();
    type(other4, QStringLiteral("Su çiçeği"));
    // The 9 characters of "Su çiçeği" and the 2 ticks give the 11 writes counted below.
    QCOMPARE(other6->toPlainText(), QStringLiteral("Su çiçeği"));
    // One write per click and per key: no control wrote back what it was shown.
    QCOMPARE(writes.count(), 2 + 9);

    // Cancel returns every control to the stored state: unticked and empty.
    f.students()->cancel();
    QVERIFY(!page4->isChecked());
    QCOMPARE(other4->toPlainText(), QString());
    QCOMPARE(other6->toPlainText(), QString());
}

VELMORA_TEST_MAIN(TestControls)
#include "tst_controls.moc"
