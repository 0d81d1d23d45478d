/*
 * Drives the student query window from the main window and checks the dataset filter it builds,
 * the grid order, the status-bar counts and where each button leads. QueryFixture fills the
 * database with three classes, their teachers and seven students and shows the main window. Its
 * helpers open the window in the search or reporting variant, fill the class, number and name
 * criteria, press Kayıt Bul, and read the listed school numbers. Every check goes through the
 * shared TKayitlar dataset, so filter text, options and index order are also what the rest of the
 * program sees after the window closes.
 */
#include "support/testsupport.h"

#include "data/studentsearch.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dbui/dbedit.h"
#include "dbui/dbgrid.h"
#include "dbui/linklabel.h"
#include "query/sorgulama.h"
#include "records/kayit_girisi.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// Prefixes of status panels 0 and 1. The count follows directly, and found with nothing after it
// means no search has run yet.
const QString total = QStringLiteral("Toplam Kayıt Sayısı :");
const QString found = QStringLiteral("Bulunan Kayıt Sayısı :");
// The index order the window sets: class, then number.
const QString classOrder = QStringLiteral("OB_SINIFI;OB_OKUL_NO");
// The refusal text is taken from studentsearch, so the tests follow its wording.
const QString badNumber = studentsearch::badNumberText();

QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The main window with three classes, their teachers and seven students, and
// the query window opened from it in either variant.
struct QueryFixture {
    QueryFixture()
    {
        for (const char *c : {"9-A", "9-AB", "10-B"})
            insertClass(f.db(), c);
        insertTeacher(f.db(), "AYŞE KAYA", "9-A");
        insertTeacher(f.db(), "ALİ VURAL", "9-AB");
        insertTeacher(f.db(), "CAN ÖZ", "10-B");
        insertStudent(f.db(), 1, "IŞIK DEMİR", "9-A");
        insertStudent(f.db(), 2, "İsmail Kaya", "9-AB");
        insertStudent(f.db(), 3, "ismet Öz", "10-B");
        insertStudent(f.db(), 4, "O'Brien Ali", "9-A");
        insertStudent(f.db(), 5, "Ayşe Işık", "9-A", {{"OB_CINSIYETI", "Kız"}});
        insertStudent(f.db(), 7, "Mehmet Can", "10-B");
        insertStudent(f.db(), 12, "Mehmet Yılmaz", "9-AB", {{"OG1_SINIF_OGRETMENI", "ALİ VURAL"}});
        main = f.context().frm_anasayfa;
        w = f.context().frm_sorgulama;
        ds = f.data().TKayitlar;
        main->show();
    }

    void open(bool reporting)
    {
        // Opening from the main window hides it; RzLabel6 leads to the reporting variant and
        // RzLabel5 to the search variant.
        QTest::mouseClick(reporting ? main->RzLabel6 : main->RzLabel5, Qt::LeftButton);
    }

    void search(const QString &className, const QString &number, const QString &name)
    {
        // An empty className selects the blank first item, since findText("") matches it at index
        // 0.
        w->Siniflar->setCurrentIndex(w->Siniflar->findText(className));
        w->Edit7->setText(number);
        w->Edit8->setText(name);
        QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    }

    // School numbers the grid lists, top to bottom.
    QList<int> listed()
    {
        QList<int> out;
        // Reads the dataset's view rows rather than the grid widget, so the result is the
        // filtered, indexed order.
        for (int row = 0; row < ds->viewRowCount(); ++row)
            out << ds->cellValue(row, ds->fieldIndex("OB_OKUL_NO")).toInt();
        return out;
    }

    void doubleClickRow(int row)
    {
        // Double-clicks 5 pixels inside the name column's cell of the given row, in viewport
        // coordinates.
        QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {},
                           QPoint(w->DBGrid1->columnViewportPosition(1) + 5,
                                  w->DBGrid1->rowViewportPosition(row) + 5));
    }

    void verifyReset()
    {
        // A reset dataset has no filter text, no filtering, no filter options and no index order.
        QCOMPARE(ds->filter(), QString());
        QVERIFY(!ds->filtered());
        QCOMPARE(ds->filterOptions(), Dataset::FilterOptions());
        QCOMPARE(ds->indexFieldNames(), QString());
    }

    AppFixture f;
    Tfrm_anasayfa *main = nullptr;
    Tfrm_sorgulama *w = nullptr;
    Dataset *ds = nullptr;
};

} // namespace

class TestSorgulama : public QObject {
    Q_OBJECT
private slots:
    void opensInEitherVariant();
    void reopeningIsFresh();
    void filterTexts_data();
    void filterTexts();
    void caseOption_data();
    void caseOption();
    void noCriteriaTouchesNothing();
    void badNumberIsRefusedBeforeFiltering_data();
    void badNumberIsRefusedBeforeFiltering();
    void newSearchClearsCriteria();
    void showRecordOpensStudent();
    void showRecordWithNothingFound();
    void doubleClickOpensOnlyInSearchVariant_data();
    void doubleClickOpensOnlyInSearchVariant();
    void closingRestoresStudents_data();
    void closingRestoresStudents();
};

void TestSorgulama::opensInEitherVariant()
{
    QueryFixture q;
    QCOMPARE(q.w->Label105->text(), QString("Bilgilerini Görmek İstediğiniz Öğrencinin :"));
    QCOMPARE(q.w->CheckBox1->text(), QString("BÜYÜK/küçük &Ayrımı Yapma"));
    QCOMPARE(q.w->SpeedButton2->text(), QString("Kayıt Bul"));
    QCOMPARE(q.w->SpeedButton4->text(), QString("Yeni Kayıt\nArama"));
    QCOMPARE(q.w->SpeedButton3->text(), QString("Kayıt Bilgilerini\nGöster"));
    QCOMPARE(q.w->SpeedButton5->text(), QString("Geri Dön..."));
    // RzToolbarButton3 and RzToolbarButton4 both carry Geri Dön and Finish.
    const QList<QPair<QToolButton *, QStringList>> tools{
        {q.w->RzToolbarButton1, {"Yeni Arama", "New"}},
        {q.w->RzToolbarButton2, {"Kayıt Bul", "Search"}},
        {q.w->RzMenuToolbarButton1, {"Raporlama", "Find"}},
        {q.w->RzToolbarButton4, {"Geri Dön", "Finish"}},
        {q.w->RzToolbarButton3, {"Geri Dön", "Finish"}}};
    for (const auto &[button, texts] : tools) {
        QCOMPARE(button->text(), texts[0]);
        QCOMPARE(button->toolTip(), texts[1]);
    }
    QCOMPARE(q.w->RzMenuToolbarButton1->menu(), q.w->PopupMenu1);
    QCOMPARE(q.w->DBGrid1->focusPolicy(), Qt::NoFocus);
    QCOMPARE(q.w->Siniflar->nextInFocusChain(), q.w->Edit7);
    QCOMPARE(q.w->Edit7->nextInFocusChain(), q.w->Edit8);
    QCOMPARE(q.w->Edit8->nextInFocusChain(), q.w->CheckBox1);

    // Each pass reopens from the main window, which closing the query window shows again. The
    // guard shows the main window only if it is hidden.
    for (const bool reporting : {false, true}) {
        q.f.messages.clear();
        if (!q.main->isVisible())
            q.main->show();
        q.open(reporting);
        QCOMPARE(q.f.messages.count(), 0);
        QVERIFY(!q.main->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(q.w));
        QCOMPARE(q.w->windowTitle(),
                 reporting ? QString("RAPORLAMA İŞLEMLERİ") : QString("KAYIT ARAMA İŞLEMLERİ"));
        QCOMPARE(q.w->Panel1->isVisible(), !reporting);
        QCOMPARE(q.w->RzToolbar1->isVisible(), reporting);
        QCOMPARE(q.w->isReportingVariant(), reporting);
        QVERIFY(q.w->RzMenuToolbarButton1->isEnabled());
        // Panel 0 holds the total of 7, panel 1 only its prefix until a search runs, and panel 2 a
        // single space.
        QCOMPARE(q.w->panelText(0), total + "7");
        QCOMPARE(q.w->panelText(1), found);
        QCOMPARE(q.w->panelText(2), QString(" "));
        // The class box starts on a blank item, followed by each class.
        QCOMPARE(items(q.w->Siniflar), (QStringList{"", "9-A", "9-AB", "10-B"}));
        QCOMPARE(q.w->Siniflar->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), q.w->Siniflar);
        QCOMPARE(q.ds->indexFieldNames(), classOrder);
        QVERIFY(!q.ds->filtered());
        // Under class-then-number text order, 10-B's 3 and 7 come first, then 9-A's 1, 4 and 5,
        // then 9-AB's 2 and 12.
        QCOMPARE(q.listed(), (QList<int>{3, 7, 1, 4, 5, 2, 12}));
        QStringList titles;
        for (int c = 0; c < q.w->DBGrid1->gridModel()->columnCount(); ++c)
            titles << q.w->DBGrid1->gridModel()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"OKUL NO", "ADI SOYADI", "CİNSİYETİ", "SINIFI"}));
        q.w->close();
    }
}

void TestSorgulama::reopeningIsFresh()
{
    QueryFixture q;
    // The first session leaves behind a search, a failed search that disables the report button, a
    // checked case box, and new data added while the window is open.
    q.open(false);
    q.search("9-A", "", "");
    QCOMPARE(q.w->panelText(1), found + "5");
    q.search("", "999", "");
    QVERIFY(!q.w->RzMenuToolbarButton1->isEnabled());
    q.w->CheckBox1->setChecked(true);
    insertStudent(q.f.db(), 20, "Zehra Ak", "10-B");
    insertTeacher(q.f.db(), "DENİZ SU", "11-C");
    q.w->close();

    // Reopening rebuilds everything. The total of 8 counts the new student, the class list gains
    // 11-C with the new teacher, the criteria and case box are cleared, and all 8 students show.
    q.open(false);
    QCOMPARE(q.w->panelText(0), total + "8");
    QCOMPARE(q.w->panelText(1), found);
    QVERIFY(q.w->RzMenuToolbarButton1->isEnabled());
    QCOMPARE(items(q.w->Siniflar), (QStringList{"", "9-A", "9-AB", "10-B", "11-C"}));
    QCOMPARE(q.w->Edit7->text(), QString());
    QVERIFY(!q.w->CheckBox1->isChecked());
    QCOMPARE(q.ds->recordCount(), 8);
}

void TestSorgulama::filterTexts_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("students");

    // Class and name become prefix matches with a trailing * on bracketed field names, while the
    // number is an unquoted equality. Each part is parenthesised, and parts are joined with AND in
    // class, number, name order.
    const QString s = "[OB_SINIFI] = '9-AB*'";
    const QString k = "OB_OKUL_NO = 12";
    const QString d = "[OB_ADI_SOYADI] = 'Meh*'";
    const QList<int> mehmet{12};
    QTest::newRow("class only") << "9-AB"
                                << ""
                                << ""
                                << "(" + s + ")" << QList<int>{2, 12};
    QTest::newRow("number only") << ""
                                 << "12"
                                 << ""
                                 << "(" + k + ")" << mehmet;
    QTest::newRow("name only") << ""
                               << ""
                               << "Meh"
                               << "(" + d + ")" << QList<int>{7, 12};
    QTest::newRow("class and number") << "9-AB"
                                      << "12"
                                      << ""
                                      << "(" + s + ") AND (" + k + ")" << mehmet;
    QTest::newRow("class and name") << "9-AB"
                                    << ""
                                    << "Meh"
                                    << "(" + s + ") AND (" + d + ")" << mehmet;
    QTest::newRow("number and name") << ""
                                     << "12"
                                     << "Meh"
                                     << "(" + k + ") AND (" + d + ")" << mehmet;
    QTest::newRow("all three") << "9-AB"
                               << "12"
                               << "Meh"
                               << "(" + s + ") AND (" + k + ") AND (" + d + ")" << mehmet;
    QTest::newRow("blanks trimmed") << ""
                                    << "  12 "
                                    << "   Meh  "
                                    << "(" + k + ") AND (" + d + ")" << mehmet;
    // '9-A*' also matches 9-AB, so the list holds 9-A's 1, 4 and 5 and then 9-AB's 2 and 12.
    QTest::newRow("class prefix") << "9-A"
                                  << ""
                                  << ""
                                  << "([OB_SINIFI] = '9-A*')" << QList<int>{1, 4, 5, 2, 12};
    // A quote in the name is doubled inside the literal.
    QTest::newRow("apostrophe") << ""
                                << ""
                                << "O'Brien"
                                << "([OB_ADI_SOYADI] = 'O''Brien*')" << QList<int>{4};
    // % and _ pass through as plain characters and match nobody.
    QTest::newRow("percent, underscore") << ""
                                         << ""
                                         << "%_"
                                         << "([OB_ADI_SOYADI] = '%_*')" << QList<int>{};
    QTest::newRow("no match") << ""
                              << "999"
                              << ""
                              << "(OB_OKUL_NO = 999)" << QList<int>{};
}

void TestSorgulama::filterTexts()
{
    QFETCH(QString, className);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QList<int>, students);
    QueryFixture q;
    q.open(true);
    q.search(className, number, name);
    QCOMPARE(q.f.messages.count(), 0);
    QCOMPARE(q.ds->filter(), filter);
    QVERIFY(q.ds->filtered());
    QCOMPARE(q.ds->filterOptions(), Dataset::FilterOptions());
    QCOMPARE(q.ds->indexFieldNames(), classOrder);
    QCOMPARE(q.listed(), students);
    QCOMPARE(q.w->panelText(1), found + QString::number(students.size()));
    // The report menu button is enabled only when the search found at least one student.
    QCOMPARE(q.w->RzMenuToolbarButton1->isEnabled(), !students.isEmpty());
    // After the search the edits hold the trimmed text.
    QCOMPARE(q.w->Edit7->text(), number.trimmed());
    QCOMPARE(q.w->Edit8->text(), name.trimmed());
}

void TestSorgulama::caseOption_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<QList<int>>("students");
    QTest::newRow("ış exact") << "ış" << false << QList<int>{};
    QTest::newRow("ış folded") << "ış" << true << QList<int>{1};
    QTest::newRow("i exact") << "i" << false << QList<int>{3};
    QTest::newRow("i folded, not I") << "i" << true << QList<int>{3, 2};
    QTest::newRow("İS folded") << "İS" << true << QList<int>{3, 2};
    QTest::newRow("İS exact") << "İS" << false << QList<int>{};
    QTest::newRow("AYŞE IŞIK folded") << "AYŞE IŞIK" << true << QList<int>{5};
    QTest::newRow("mehmet exact") << "mehmet" << false << QList<int>{};
    QTest::newRow("mehmet folded") << "mehmet" << true << QList<int>{7, 12};
}

void TestSorgulama::caseOption()
{
    QFETCH(QString, name);
    QFETCH(bool, ignoreCase);
    QFETCH(QList<int>, students);
    QueryFixture q;
    q.open(false);
    q.w->CheckBox1->setChecked(ignoreCase);
    q.search("", "", name);
    // The checkbox turns into FoCaseInsensitive on the dataset; unchecked, no options are set.
    QCOMPARE(q.ds->filterOptions(), ignoreCase ? Dataset::FilterOptions(Dataset::FoCaseInsensitive)
                                               : Dataset::FilterOptions());
    QCOMPARE(q.listed(), students);
}

void TestSorgulama::noCriteriaTouchesNothing()
{
    QueryFixture q;
    q.open(true);
    // A search that finds nothing first sets the found count to 0 and disables the report button.
    q.search("", "999", "");
    QCOMPARE(q.w->panelText(1), found + "0");
    QVERIFY(!q.w->RzMenuToolbarButton1->isEnabled());

    // Criteria made only of blanks trim to nothing. There is no message, the filter is dropped and
    // all 7 students show, yet the found count and the disabled report button stay as the previous
    // search left them.
    q.search("", "   ", " ");
    QCOMPARE(q.f.messages.count(), 0);
    QVERIFY(!q.ds->filtered());
    QCOMPARE(q.ds->recordCount(), 7);
    QCOMPARE(q.ds->indexFieldNames(), classOrder);
    QCOMPARE(q.w->panelText(1), found + "0");
    QVERIFY(!q.w->RzMenuToolbarButton1->isEnabled());
    QCOMPARE(q.w->Edit7->text(), QString());
    QCOMPARE(q.w->Edit8->text(), QString());
}

void TestSorgulama::badNumberIsRefusedBeforeFiltering_data()
{
    QTest::addColumn<QString>("number");
    // Only plain digits are accepted, so a sign, a decimal comma, an inner blank, a quote or SQL
    // text is refused.
    QTest::newRow("letters") << "12a";
    QTest::newRow("percent") << "%";
    QTest::newRow("apostrophe") << "1'";
    QTest::newRow("sign") << "-3";
    QTest::newRow("decimal") << "1,5";
    QTest::newRow("inner blank") << "1 2";
    QTest::newRow("clause") << "1 OR 1 = 1";
}

void TestSorgulama::badNumberIsRefusedBeforeFiltering()
{
    QFETCH(QString, number);
    QueryFixture q;
    q.open(false);
    QVERIFY(QTest::qWaitForWindowActive(q.w));
    // A case-insensitive search on 9-AB sets up state that the refused search must leave alone.
    // Unchecking the box first shows that options change only when a search succeeds.
    q.w->CheckBox1->setChecked(true);
    q.search("9-AB", "", "");
    q.w->CheckBox1->setChecked(false);

    // A name is given too; the refusal must come before any criterion is applied.
    q.search("", number, "Meh");
    QCOMPARE(q.f.messages.count(), 1);
    QCOMPARE(q.f.messages.last().caption, QString("Error"));
    QCOMPARE(q.f.messages.last().text, badNumber);
    // The previous search stands, options included.
    QCOMPARE(q.ds->filter(), QString("([OB_SINIFI] = '9-AB*')"));
    QVERIFY(q.ds->filtered());
    QCOMPARE(q.ds->filterOptions(), Dataset::FilterOptions(Dataset::FoCaseInsensitive));
    QCOMPARE(q.listed(), (QList<int>{2, 12}));
    QCOMPARE(q.w->panelText(1), found + "2");
    QCOMPARE(q.w->Edit7->text(), number);
    // Focus returns to the number edit, which keeps the refused text.
    QCOMPARE(QApplication::focusWidget(), q.w->Edit7);
}

void TestSorgulama::newSearchClearsCriteria()
{
    QueryFixture q;
    q.open(true);
    q.w->CheckBox1->setChecked(true);
    q.w->Siniflar->setCurrentIndex(q.w->Siniflar->findText("9-AB"));
    q.w->Edit7->setText("999");
    q.w->Edit8->setText("x");
    QTest::mouseClick(q.w->RzToolbarButton2, Qt::LeftButton);
    QCOMPARE(q.ds->filter(), QString("([OB_SINIFI] = '9-AB*') AND (OB_OKUL_NO = 999) AND "
                                     "([OB_ADI_SOYADI] = 'x*')"));
    QVERIFY(!q.w->RzMenuToolbarButton1->isEnabled());

    // Both the toolbar's Yeni Arama and the panel's Yeni Kayıt Arama must clear the criteria and
    // the filter alike.
    for (QToolButton *button : {q.w->RzToolbarButton1, q.w->SpeedButton4}) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(q.w->Siniflar->currentIndex(), 0);
        QCOMPARE(q.w->Edit7->text(), QString());
        QCOMPARE(q.w->Edit8->text(), QString());
        QVERIFY(!q.w->CheckBox1->isChecked());
        QCOMPARE(q.ds->filter(), QString());
        QVERIFY(!q.ds->filtered());
        QCOMPARE(q.ds->recordCount(), 7);
        // Options, counts and the report button stay as the last search left them.
        QCOMPARE(q.ds->filterOptions(), Dataset::FilterOptions(Dataset::FoCaseInsensitive));
        QCOMPARE(q.w->panelText(1), found + "0");
        QVERIFY(!q.w->RzMenuToolbarButton1->isEnabled());
    }
}

void TestSorgulama::showRecordOpensStudent()
{
    QueryFixture q;
    q.open(false);
    q.w->CheckBox1->setChecked(true);
    q.search("", "", "mehmet");
    QCOMPARE(q.listed(), (QList<int>{7, 12}));
    // Row 1, the second row, makes student 12 current.
    q.ds->moveTo(1);
    QTest::mouseClick(q.w->SpeedButton3, Qt::LeftButton);

    QCOMPARE(q.f.messages.count(), 0);
    // Showing a record passes the current school number and entry mode '2' through the context
    // values. It also hides the query window and resets the dataset, which stays on that student.
    QCOMPARE(q.f.context().values.SelectedSchoolNo, 12);
    QCOMPARE(q.f.context().values.EntryMode, QLatin1Char('2'));
    QVERIFY(!q.w->isVisible());
    q.verifyReset();
    QCOMPARE(q.ds->recordCount(), 7);
    QCOMPARE(q.ds->asString("OB_ADI_SOYADI"), QString("Mehmet Yılmaz"));

    // The entry window edits that student; closing it leads back to the main
    // window with the students still unfiltered and in their natural order.
    Tfrm_kayit_girisi *entry = q.f.context().frm_kayit_girisi;
    QVERIFY(QTest::qWaitForWindowActive(entry));
    QVERIFY(!q.main->isVisible());
    QCOMPARE(entry->DBEdit16->text(), QString("Mehmet Yılmaz"));
    // Typing a birthplace and triggering Kaydet1 must write it to student 12's Veriler row.
    entry->DBEdit19->setFocus();
    QTest::keyClicks(entry->DBEdit19, "Sivas");
    entry->Kaydet1->trigger();
    QCOMPARE(q.f.messages.count(), 0);
    QCOMPARE(sqlValue(q.f.db(), "SELECT OB_DOGUM_YERI FROM Veriler WHERE OB_OKUL_NO = 12"),
             QVariant("Sivas"));
    entry->close();
    QVERIFY(!entry->isVisible());
    QVERIFY(q.main->isVisible());
    q.verifyReset();
}

void TestSorgulama::showRecordWithNothingFound()
{
    QueryFixture q;
    q.open(false);
    q.search("", "999", "");
    // With no current record the button does nothing: no message, the window stays open and
    // EntryMode stays '0'.
    QTest::mouseClick(q.w->SpeedButton3, Qt::LeftButton);
    QCOMPARE(q.f.messages.count(), 0);
    QVERIFY(q.w->isVisible());
    QCOMPARE(q.f.context().values.EntryMode, QLatin1Char('0'));
    QCOMPARE(q.ds->filter(), QString("(OB_OKUL_NO = 999)"));
    QVERIFY(q.ds->filtered());
}

void TestSorgulama::doubleClickOpensOnlyInSearchVariant_data()
{
    QTest::addColumn<bool>("reporting");
    QTest::newRow("search") << false;
    QTest::newRow("reporting") << true;
}

void TestSorgulama::doubleClickOpensOnlyInSearchVariant()
{
    QFETCH(bool, reporting);
    QueryFixture q;
    q.open(reporting);
    QVERIFY(QTest::qWaitForWindowExposed(q.w));
    q.search("9-A", "", "");
    // Row 2 of the 9-A search, listing 1, 4, 5, 2, 12, is student 5.
    q.doubleClickRow(2);
    QCOMPARE(q.f.messages.count(), 0);
    // In the reporting variant a double click only moves the current record; only the search
    // variant opens the student.
    if (reporting) {
        QVERIFY(q.w->isVisible());
        QCOMPARE(q.f.context().values.EntryMode, QLatin1Char('0'));
        QVERIFY(q.ds->filtered());
        QCOMPARE(q.ds->asInteger("OB_OKUL_NO"), 5);
    } else {
        QVERIFY(!q.w->isVisible());
        QCOMPARE(q.f.context().values.SelectedSchoolNo, 5);
        QCOMPARE(q.f.context().values.EntryMode, QLatin1Char('2'));
        q.verifyReset();
        QCOMPARE(q.ds->asString("OB_ADI_SOYADI"), QString("Ayşe Işık"));
    }
}

void TestSorgulama::closingRestoresStudents_data()
{
    QTest::addColumn<bool>("reporting");
    QTest::addColumn<QString>("button");
    QTest::newRow("Geri Dön...") << false << "SpeedButton5";
    QTest::newRow("toolbar Geri Dön") << true << "RzToolbarButton3";
    QTest::newRow("back arrow") << true << "RzToolbarButton4";
    QTest::newRow("title bar, search") << false << "";
    QTest::newRow("title bar, reporting") << true << "";
}

void TestSorgulama::closingRestoresStudents()
{
    QFETCH(bool, reporting);
    QFETCH(QString, button);
    QueryFixture q;
    q.open(reporting);
    // The case option and a filter are set, so closing has something to undo.
    q.w->CheckBox1->setChecked(true);
    q.search("9-A", "", "a");
    QVERIFY(q.ds->filtered());
    // An empty button name closes through close(), as the title bar does; otherwise the tool
    // button is found by its object name.
    if (button.isEmpty())
        q.w->close();
    else
        QTest::mouseClick(q.w->findChild<QToolButton *>(button), Qt::LeftButton);
    QVERIFY(!q.w->isVisible());
    QVERIFY(q.main->isVisible());
    q.verifyReset();
    QCOMPARE(q.ds->recordCount(), 7);
    QCOMPARE(q.f.messages.count(), 0);
}

VELMORA_TEST_MAIN(TestSorgulama)
#include "tst_sorgulama.moc"
