/*
 * Drives the student entry window's search page through its widgets, then checks the filter text,
 * the found rows, the count label, the messages and the focus that follow. Each test builds a
 * fresh AppFixture and seeds it with seedNames. It opens the window on record 1, switches to the
 * search page with KaytBul1 and fills the criteria through runSearch. Other tests cover clearing
 * the criteria, jumping from a found row back to the record with a save first, the class list
 * after the teachers window, and the calendar windows that Takvim1 opens.
 */
#include "entrytesting.h"

#include "dbui/dbedit.h"
#include "dbui/dbgrid.h"
#include "records/pagecontrol.h"
#include "records/takvim.h"
#include "reference/ogretmenler.h"
#include "reference/siniflar.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

using namespace entry;

namespace {

// The school of the entry tests and students whose names try the search:
// Turkish capitals, a small first letter, a quote and a percent sign.
void seedNames(Database &db)
{
    // seedSchool comes first; school numbers 1, 2 and 3, which the search rows expect, come from
    // it and not from the rows added below.
    seedSchool(db);
    insertTeacher(db, "Sevgi ACAR", "9-B");
    // The first letter is small, so "ay" finds this student when letter case counts, while number
    // 5, in capitals, joins only in the caseless search.
    insertStudent(db, 4, "ayla DEMİR", "9-B");
    insertStudent(db, 5, "AYDIN KOÇ", "10-A");
    insertStudent(db, 6, "IŞIK ERDEM", "9-B");
    // A dotted capital İ: the caseless "i" finds this student but not number 6, so İ pairs with i
    // and not with I.
    insertStudent(db, 7, "İsmail ŞEN", "9-B");
    // A quote, which the filter must double to ''.
    insertStudent(db, 8, "O'Brien KAYA", "9-A");
    // Number 10 is the near miss: "Ali %" must find only this student, so % is matched as a plain
    // character and not as a wildcard.
    insertStudent(db, 9, "Ali %Veli", "9-B");
    insertStudent(db, 10, "Ali Veli", "9-B");
}

// School numbers the record browser lists, in its order.
QList<int> listed(Dataset *found)
{
    // Walks from first() to eof(), so the cursor ends past the last row; the order is the
    // dataset's own.
    QList<int> numbers;
    for (found->first(); !found->eof(); found->next())
        numbers << int(found->asInteger("OB_OKUL_NO"));
    return numbers;
}

// Every criterion is set before SpeedButton2 is clicked, so the search sees all boxes at once. An
// empty class name gives index -1, which clears the box; a name that is not in the list also gets
// -1 from findText.
void runSearch(Tfrm_kayit_girisi *w, const QString &className, const QString &number,
               const QString &name, bool caseless)
{
    w->Siniflar->setCurrentIndex(className.isEmpty() ? -1 : w->Siniflar->findText(className));
    w->Edit7->setText(number);
    w->Edit8->setText(name);
    w->CheckBox2->setChecked(caseless);
    click(w->SpeedButton2);
}

} // namespace

class TestRecordBrowser : public QObject {
    Q_OBJECT
private slots:
    void search_data();
    void search();
    void refusedNumberLeavesLastResult();
    void newSearchClearsCriteria();
    void showRecordSavesFirst();
    void classListAfterTeachersWindow();
    void calendarJumpsToToday();
};

// Each row gives the criteria, the filter the dataset must carry (a null QString means no filter
// at all) and the school numbers listed, in order.
void TestRecordBrowser::search_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("caseless");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("found");

    // Class by class in the school's order (10-A after 9-B), then by number.
    const QList<int> everyone{1, 3, 8, 2, 4, 6, 7, 9, 10, 5};
    // With no criteria the dataset stays unfiltered and the count label keeps its question marks.
    QTest::newRow("nothing given") << ""
                                   << ""
                                   << "" << false << QString() << everyone;
    // The class is matched as a prefix ("9-A*"), so a class whose name begins with 9-A is taken
    // too.
    QTest::newRow("class is a prefix")
        << "9-A"
        << ""
        << "" << false << "([OB_SINIFI] = '9-A*')" << QList<int>{1, 3, 8, 2};
    QTest::newRow("number") << ""
                            << "3"
                            << "" << false << "(OB_OKUL_NO = 3)" << QList<int>{3};
    // The filter text is the same in this row and the next; only FoCaseInsensitive differs, and it
    // turns the result {4} into {1, 4, 5}.
    QTest::newRow("name, letter case counts")
        << ""
        << ""
        << "ay" << false << "([OB_ADI_SOYADI] = 'ay*')" << QList<int>{4};
    QTest::newRow("name, letter case ignored")
        << ""
        << ""
        << "ay" << true << "([OB_ADI_SOYADI] = 'ay*')" << QList<int>{1, 4, 5};
    QTest::newRow("dotless i folds")
        << ""
        << ""
        << "ış" << true << "([OB_ADI_SOYADI] = 'ış*')" << QList<int>{6};
    QTest::newRow("dotted capital folds")
        << ""
        << ""
        << "i" << true << "([OB_ADI_SOYADI] = 'i*')" << QList<int>{7};
    // Criteria join with AND in the order class, number, name, each in its own parentheses.
    QTest::newRow("number before name")
        << ""
        << "1"
        << "Ay" << false << "(OB_OKUL_NO = 1) AND ([OB_ADI_SOYADI] = 'Ay*')" << QList<int>{1};
    QTest::newRow("all three")
        << "9-A"
        << "3"
        << "Zey" << false
        << "([OB_SINIFI] = '9-A*') AND (OB_OKUL_NO = 3) AND ([OB_ADI_SOYADI] = 'Zey*')"
        << QList<int>{3};
    QTest::newRow("quote in the name")
        << ""
        << ""
        << "O'Br" << false << "([OB_ADI_SOYADI] = 'O''Br*')" << QList<int>{8};
    QTest::newRow("percent is a letter")
        << ""
        << ""
        << "Ali %" << false << "([OB_ADI_SOYADI] = 'Ali %*')" << QList<int>{9};
    // Blanks are cut from both ends before the filter is built, and the boxes are left showing the
    // trimmed text.
    QTest::newRow("blanks trimmed")
        << ""
        << " 3 "
        << "  Zeynep " << false << "(OB_OKUL_NO = 3) AND ([OB_ADI_SOYADI] = 'Zeynep*')"
        << QList<int>{3};
}

void TestRecordBrowser::search()
{
    QFETCH(QString, className);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(bool, caseless);
    QFETCH(QString, filter);
    QFETCH(QList<int>, found);

    AppFixture f;
    seedNames(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openOn(f, 1));
    w->KaytBul1->trigger();
    QCOMPARE(w->PageControl1->currentIndex(), 6);
    // Before any search the count label shows question marks.
    QCOMPARE(w->Label110->text(), QString("?????"));

    runSearch(w, className, number, name, caseless);
    Dataset *results = f.data().TSorgulama;
    QCOMPARE(f.messages.count(), 0);
    // The boxes must end up holding the trimmed text that the search used.
    QCOMPARE(w->Edit7->text(), number.trimmed());
    QCOMPARE(w->Edit8->text(), name.trimmed());
    // A null filter in the row means the dataset must stay unfiltered, so filter() is compared
    // only when one is expected.
    QCOMPARE(results->filtered(), !filter.isNull());
    if (!filter.isNull())
        QCOMPARE(results->filter(), filter);
    // The case option is checked even in rows that set no filter.
    QCOMPARE(results->filterOptions().testFlag(Dataset::FoCaseInsensitive), caseless);
    QCOMPARE(w->Label110->text(),
             filter.isNull() ? QString("?????") : QString::number(found.size()));
    QCOMPARE(w->DBGrid1->model()->rowCount(), found.size());
    QCOMPARE(listed(results), found);
}

void TestRecordBrowser::refusedNumberLeavesLastResult()
{
    AppFixture f;
    seedNames(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openOn(f, 1));
    w->KaytBul1->trigger();
    runSearch(w, "9-A", "", "", false);
    QCOMPARE(w->Label110->text(), QString("4"));

    // Typed letters do not get into the number box ...
    retype(w->Edit7, "1x2");
    // retype goes through the keys, so the box drops the letter. runSearch uses setText, which
    // skips that check and lets "12a" reach the search.
    QCOMPARE(w->Edit7->text(), QString("12"));
    // ... and a pasted one is refused before the last result is touched.
    runSearch(w, "9-B", "12a", "Ali", false);
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().kind, MsgKind::Standard);
    QCOMPARE(f.messages.last().text, QString("İşlem durduruldu.\r\n\r\nOkul Numarası yalnızca "
                                             "rakamlardan oluşan bir tam sayı olmalıdır."));
    // The dataset still carries the 9-A filter, and the label still shows its count of 4.
    QCOMPARE(f.data().TSorgulama->filter(), QString("([OB_SINIFI] = '9-A*')"));
    QVERIFY(f.data().TSorgulama->filtered());
    QCOMPARE(w->Label110->text(), QString("4"));
    // Focus goes back to the number box so that the bad text can be corrected.
    QVERIFY(w->Edit7->hasFocus());
}

// SpeedButton4 sets the class to index 0, the blank entry, empties both text boxes, drops the
// filter and puts focus on the class box. It leaves the case box ticked and leaves the label at
// the last count, 1, while the grid shows all ten students.
void TestRecordBrowser::newSearchClearsCriteria()
{
    AppFixture f;
    seedNames(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openOn(f, 1));
    w->KaytBul1->trigger();
    runSearch(w, "9-A", "3", "Zey", true);
    click(w->SpeedButton4);
    QCOMPARE(w->Siniflar->currentIndex(), 0);
    QCOMPARE(w->Edit7->text(), QString());
    QCOMPARE(w->Edit8->text(), QString());
    QVERIFY(w->CheckBox2->isChecked());
    QCOMPARE(w->Label110->text(), QString("1"));
    QCOMPARE(f.data().TSorgulama->filter(), QString());
    QVERIFY(!f.data().TSorgulama->filtered());
    QVERIFY(w->Siniflar->hasFocus());
    QCOMPARE(w->DBGrid1->model()->rowCount(), 10);
}

void TestRecordBrowser::showRecordSavesFirst()
{
    AppFixture f;
    seedNames(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openOn(f, 1));
    // The birthplace change leaves TKayitlar modified, so the later jump from the search page has
    // to save it first.
    retype(w->DBEdit19, "Konya");

    // Nothing found: nothing happens, the changed record stays as it is.
    w->KaytBul1->trigger();
    runSearch(w, "", "", "Yok", false);
    QCOMPARE(w->Label110->text(), QString("0"));
    click(w->SpeedButton3);
    QCOMPARE(f.messages.count(), 0);
    QVERIFY(f.data().TKayitlar->modified());

    // "Zey" finds school number 3. SpeedButton3 then stores the pending birthplace of record 1,
    // moves to number 3, sets EditedSchoolNo to 3 and EntryMode to '2', and returns to page 0 with
    // focus on the name box.
    runSearch(w, "", "", "Zey", false);
    click(w->SpeedButton3);
    QCOMPARE(f.messages.count(), 0);
    QCOMPARE(stored(f.db(), 1, "OB_DOGUM_YERI").toString(), QString("Konya"));
    QCOMPARE(w->DBEdit16->text(), QString("Zeynep KARA"));
    QCOMPARE(f.context().values.EditedSchoolNo, 3);
    QCOMPARE(f.context().values.EntryMode, QChar('2'));
    QCOMPARE(w->PageControl1->currentIndex(), 0);
    QVERIFY(w->DBEdit16->hasFocus());
    // Save switched the search off; the count is the last search's.
    QVERIFY(!f.data().TSorgulama->filtered());
    QCOMPARE(w->Label110->text(), QString("1"));

    // A Save that is refused keeps the window on its student.
    retype(w->DBEdit16, " ");
    w->KaytBul1->trigger();
    // The blank name makes the save fail, so the jump to number 2 never happens and the window
    // stays on number 3.
    runSearch(w, "", "2", "", false);
    click(w->SpeedButton3);
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().text,
             QString("Kayıt işlemi durduruldu...\r\r\nÖğrenci Adı Soyadı Boş Olamaz..."));
    QCOMPARE(f.context().values.EditedSchoolNo, 3);
    QCOMPARE(f.data().TKayitlar->asInteger("OB_OKUL_NO"), 3);
    QCOMPARE(w->PageControl1->currentIndex(), 0);
}

void TestRecordBrowser::classListAfterTeachersWindow()
{
    AppFixture f;
    seedNames(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openOn(f, 1));
    // Selects an item so the test can see the rebuild clear the selection.
    w->Siniflar->setCurrentIndex(2);

    QWidget *shown = nullptr;
    // The callback records which window runs modally; SnfBilgiGirii1 must show the context's
    // classes window.
    onNextModal([&](QWidget *modal) { shown = modal; });
    w->SnfBilgiGirii1->trigger();
    QCOMPARE(shown, static_cast<QWidget *>(f.context().frm_siniflar));

    // The teacher is added after the classes window has closed, so only work done around the
    // teachers window can bring 10-C into the list.
    insertTeacher(f.db(), "Yeni ÖĞRETMEN", "10-C");
    onNextModal([&](QWidget *modal) { shown = modal; });
    click(w->RzToolbarButton7);
    QCOMPARE(shown, static_cast<QWidget *>(f.context().frm_ogretmenler));
    QStringList classes;
    for (int i = 0; i < w->Siniflar->count(); ++i)
        classes << w->Siniflar->itemText(i);
    // The blank entry comes first. 10-A, held only by a student, is not listed, while 10-C, given
    // only to the new teacher, is.
    QCOMPARE(classes, QStringList({"", "9-A", "9-AB", "9-B", "10-C"}));
    QCOMPARE(w->Siniflar->currentIndex(), -1);
}

void TestRecordBrowser::calendarJumpsToToday()
{
    AppFixture f;
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openNew(f));
    // Two triggers open two separate calendar windows; QPointer lets the test see each one deleted
    // after it closes.
    w->Takvim1->trigger();
    w->Takvim1->trigger();
    QList<QPointer<Tfrmtakvim>> calendars;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *c = qobject_cast<Tfrmtakvim *>(top))
            calendars << c;
    }
    QCOMPARE(calendars.size(), 2);
    Tfrmtakvim *calendar = calendars.first();
    QVERIFY(calendar->isVisible());
    QCOMPARE(calendar->windowTitle(), QString("Detaylı Takvim"));
    QVERIFY(calendar->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(calendar->MonthCalendar1->selectedDate(), QDate::currentDate());

    // Coming back to it from another window turns it to today again.
    calendar->MonthCalendar1->setSelectedDate(QDate(2001, 5, 17));
    // Sending WindowActivate directly is enough to set the date back, with no real window switch.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(calendar, &activate);
    QCOMPARE(calendar->MonthCalendar1->selectedDate(), QDate::currentDate());
    QCOMPARE(calendar->MonthCalendar1->monthShown(), QDate::currentDate().month());

    // F12 closes one; a closed calendar is gone, the other stays.
    calendar->activateWindow();
    // F12 goes to the calendar widget, so its window has to be active first.
    QVERIFY(QTest::qWaitForWindowActive(calendar));
    QTest::keyClick(calendar->MonthCalendar1, Qt::Key_F12);
    // The pointer clears only when the window is deleted, which may come after the key event, so
    // the check retries.
    QTRY_VERIFY(calendars.first().isNull());
    QVERIFY(calendars.last() && calendars.last()->isVisible());
    calendars.last()->close();
    QTRY_VERIFY(calendars.last().isNull());
}

VELMORA_TEST_MAIN(TestRecordBrowser)
#include "tst_recordbrowser.moc"
