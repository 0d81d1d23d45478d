/*
 * Tests the window helpers on one window of data-bound controls. installEnterAsTab makes Enter and
 * keypad Enter move focus along the tab chain without putting the record into editing. Ctrl+Enter
 * breaks lines only in a memo, while push buttons and the calendar popup keep their own Enter.
 * useEntryColors paints entry boxes yellow while unfocused and white while focused, except where
 * keepEntryColor holds the yellow. dominantColor reads the commonest pixel of a widget's grab, and
 * two threshold checks sort that colour. cleanup puts back the Fusion style, which focusColours
 * changes for the whole application.
 */
#include "support/testsupport.h"

#include "data/datalar.h"
#include "dataset/dataset.h"
#include "dbui/dateedit.h"
#include "dbui/dbcheckbox.h"
#include "dbui/dbcombobox.h"
#include "dbui/dbedit.h"
#include "dbui/dblookupcombobox.h"
#include "dbui/dbmemo.h"
#include "dbui/dbradiogroup.h"
#include "dbui/windowhelpers.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHash>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// One control of each kind, in tab order, over the student dataset.
struct EntryWindow {
    // Members initialise in declaration order, so the window exists before the controls below are
    // parented to it. Destruction runs in reverse, so the controls go before the fixture whose
    // data they are bound to.
    DataFixture fixture;
    ScriptedMessages messages;
    QWidget window;
    DBEdit *edit = new DBEdit(&window);
    DBMemo *memo = new DBMemo(&window);
    DBComboBox *list = new DBComboBox(&window);
    DBComboBox *editable = new DBComboBox(&window);
    DBCheckBox *check = new DBCheckBox(QStringLiteral("Neşeli"), &window);
    DBRadioGroup *radio = new DBRadioGroup(&window);
    DBDateEdit *date = new DBDateEdit(&window);
    DBLookupComboBox *lookup = new DBLookupComboBox(&window);
    QPushButton *button = new QPushButton(QStringLiteral("Tamam"), &window);
    QLineEdit *last = new QLineEdit(&window);

    EntryWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : chain())
            layout->addWidget(w);
        list->setItems({"Yok", "Lise"});
        editable->setKind(DBComboBox::Kind::DropDown);
        radio->setItems({"Evet", "Hayır"});
        radio->setColumns(2);
        DataSource *source = fixture.data().DKayitlar;
        edit->bind(source, "OB_DOGUM_YERI");
        memo->bind(source, "OG1_ACIKLAMA");
        list->bind(source, "VB_OGRENIMI");
        editable->bind(source, "OG2_NASIL_ISITILIR");
        check->bind(source, "GB_NESELI");
        radio->bind(source, "OG1_ARA_VERDIMI");
        date->bind(source, "OB_KAYIT_TARIHI");
        lookup->setListSource(fixture.data().DOgretmenler, "OGRETMEN_ADI");
        lookup->bind(source, "OG1_SINIF_OGRETMENI");
    }
    QList<QWidget *> chain() const
    {
        // Same order as the layout and the tab chain; enterMovesToNextControl expects focus at
        // index from + 1, and the last line edit is where focusColours parks the focus.
        return {edit, memo, list, editable, check, radio, date, lookup, button, last};
    }
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }
};

// Counts every pixel's RGB value and returns the most frequent one. Only a strictly larger count
// replaces the best, so on a tie the first value met in hash order wins. Example: 800 fill pixels
// against 200 border and text pixels gives the fill colour.
QColor dominantColor(QWidget *w)
{
    const QImage image = w->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor(best);
}

// Drop-down lists are drawn as buttons, some styles with a gradient.
bool isEntryYellow(const QColor &c)
{
    // Thresholds rather than an exact colour, so any shade of the gradient counts: (255, 250, 160)
    // is yellow, while (255, 255, 255) is not, because its blue is 175 or more.
    return c.red() > 225 && c.green() > 225 && c.blue() < 175;
}
bool isWhite(const QColor &c)
{
    // Every channel must exceed 235, so a yellow fill with blue under 175 can never pass as white.
    return c.red() > 235 && c.green() > 235 && c.blue() > 235;
}

} // namespace

class TestWindowHelpers : public QObject {
    Q_OBJECT
private slots:
    void enterMovesToNextControl_data();
    void enterMovesToNextControl();
    void ctrlEnterBreaksMemoLines();
    void popupsKeepTheirEnter();
    void focusColours_data();
    void focusColours();
    void cleanup();
};

// Runs after each test function and each data row, so a style set by focusColours does not carry
// into the next test.
void TestWindowHelpers::cleanup()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
}

void TestWindowHelpers::enterMovesToNextControl_data()
{
    QTest::addColumn<int>("from");
    const char *names[] = {"edit",      "memo",        "drop-down list", "editable drop-down",
                           "check box", "radio group", "date box",       "lookup box"};
    // Rows 0 to 7 cover every bound control, so from + 1 reaches at most the push button at index
    // 8 of the ten-entry chain.
    for (int i = 0; i < 8; ++i)
        QTest::newRow(names[i]) << i;
}

void TestWindowHelpers::enterMovesToNextControl()
{
    QFETCH(int, from);
    EntryWindow w;
    windowhelpers::installEnterAsTab(&w.window);
    QVERIFY(w.show());
    QWidget *start = w.chain()[from];
    // The group itself does not take focus; its first radio button is the widget that does.
    if (auto *group = qobject_cast<DBRadioGroup *>(start))
        start = group->button(0);
    start->setFocus();
    QVERIFY(start->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QWidget *expected = w.chain()[from + 1];
    if (auto *group = qobject_cast<DBRadioGroup *>(expected))
        expected = group->button(0);
    QCOMPARE(QApplication::focusWidget(), expected);
    // The keypad's Enter does the same.
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), expected);
    // Passing through every control with Enter must not start an insert or an edit on the record.
    QCOMPARE(w.fixture.data().TKayitlar->state(), Dataset::State::Browse);
}

void TestWindowHelpers::ctrlEnterBreaksMemoLines()
{
    EntryWindow w;
    windowhelpers::installEnterAsTab(&w.window);
    QVERIFY(w.show());
    // Counts the button's clicks to show that Enter on a focused button presses it instead of
    // moving on.
    QSignalSpy pressed(w.button, &QPushButton::clicked);

    w.memo->setFocus();
    QTest::keyClicks(w.memo, "ilk");
    QTest::keyClick(w.memo, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(w.memo, "son");
    QVERIFY(w.memo->hasFocus());
    QCOMPARE(w.memo->toPlainText(), QStringLiteral("ilk\nson"));
    // The memo writes its text to the field while it still has the focus.
    QCOMPARE(w.fixture.data().TKayitlar->asString("OG1_ACIKLAMA"), QStringLiteral("ilk\nson"));

    // Elsewhere Ctrl+Enter is no line break and no move.
    w.edit->setFocus();
    QTest::keyClicks(w.edit, "Sivas");
    QTest::keyClick(w.edit, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(w.edit->hasFocus());
    QCOMPARE(w.edit->text(), QStringLiteral("Sivas"));

    // Enter presses a focused push button.
    w.button->setFocus();
    QTest::keyClick(w.button, Qt::Key_Return);
    QTRY_COMPARE(pressed.count(), 1);

    // A window without the helper keeps Qt's Enter.
    QWidget plain;
    // No installEnterAsTab here, so Return goes to the memo itself and inserts a line break.
    auto *memo = new DBMemo(&plain);
    new QVBoxLayout(&plain);
    plain.layout()->addWidget(memo);
    plain.show();
    QVERIFY(QTest::qWaitForWindowActive(&plain));
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memo->toPlainText(), QStringLiteral("\n"));
}

void TestWindowHelpers::popupsKeepTheirEnter()
{
    EntryWindow w;
    windowhelpers::installEnterAsTab(&w.window);
    QVERIFY(w.show());
    w.date->setFocus();
    w.date->showCalendar();
    w.date->calendar()->setSelectedDate(QDate(2015, 9, 14));
    // Return inside the calendar's table view is meant for the popup: it must close it and set the
    // date, and leave the focus on the date box.
    QTest::keyClick(w.date->calendar()->findChild<QTableView *>(), Qt::Key_Return);
    QVERIFY(!w.date->isCalendarVisible());
    QCOMPARE(w.date->text(), QStringLiteral("14.09.2015"));
    QVERIFY(w.date->hasFocus());
}

void TestWindowHelpers::focusColours_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("Fusion") << "Fusion";
    QTest::newRow("Windows") << "Windows";
}

void TestWindowHelpers::focusColours()
{
    QFETCH(QString, style);
    QApplication::setStyle(QStyleFactory::create(style));
    EntryWindow w;
    // Read before useEntryColors, so the loop at the end can show that the check box and radio
    // group keep the palette they had.
    const QColor plainBase = w.check->palette().color(QPalette::Base);
    windowhelpers::useEntryColors(&w.window);
    // Only this box keeps the entry colour while focused; the loop expects yellow for it where the
    // others turn white.
    windowhelpers::keepEntryColor(w.editable);
    QVERIFY(w.show());
    // Parks the focus on a control that is not checked, so every box starts out unfocused.
    w.last->setFocus();

    const QList<QWidget *> boxes{w.edit, w.memo, w.list, w.editable, w.date, w.lookup};
    for (QWidget *box : boxes) {
        const QByteArray name = box->metaObject()->className();
        // The class name becomes the failure message, naming which control had the wrong colour.
        QVERIFY2(isEntryYellow(dominantColor(box)), name);
        box->setFocus();
        const QColor focused = dominantColor(box);
        if (box == w.editable)
            QVERIFY2(isEntryYellow(focused), name);
        else
            QVERIFY2(isWhite(focused), name);
        w.last->setFocus();
        QVERIFY2(isEntryYellow(dominantColor(box)), name);
    }
    // Radio groups and check boxes keep the window's look.
    for (QWidget *other : QList<QWidget *>{w.check, w.radio, w.radio->button(0)}) {
        QCOMPARE(other->palette().color(QPalette::Base), plainBase);
        QVERIFY(!isEntryYellow(dominantColor(other)));
    }
}

VELMORA_TEST_MAIN(TestWindowHelpers)
#include "tst_windowhelpers.moc"
