/*
 * Qt Test cases that drive the student entry window Tfrm_kayit_girisi end to end against a seeded
 * database held by an AppFixture. Each test builds its own fixture, seeds the school, and opens
 * the window either for a new record (mode '1') or on a stored school number (mode '2'). It then
 * types through fill and retype, fires commands by action, button or shortcut key, and checks four
 * things: the message boxes recorded in f.messages, the context values EntryMode, EditedSchoolNo
 * and SaveSucceeded, the state of the TKayitlar dataset, and the rows read back from the Veriler
 * table. Boxes take their replies from answers queued before the command, and their texts are
 * compared exactly with the strings built below.
 */
#include "entrytesting.h"
#include "yearend/promotion.h"

#include "dataset/database.h"
#include "dbui/dbcheckbox.h"
#include "dbui/dbcombobox.h"
#include "dbui/dbedit.h"
#include "dbui/dbgrid.h"
#include "dbui/dblookupcombobox.h"
#include "dbui/dbmemo.h"
#include "dbui/dbradiogroup.h"
#include "records/bulunankayitlistesi.h"
#include "records/pagecontrol.h"

#include <QAction>
#include <QHeaderView>
#include <QRadioButton>
#include <QToolButton>

using namespace entry;

namespace {

// Prefix of every refusal text from the save checks; the texts are compared exactly, so the
// "\r\r\n" must match what the window builds.
const QString stopped = QStringLiteral("Kayıt işlemi durduruldu...\r\r\n");
const QString noName = stopped + QStringLiteral("Öğrenci Adı Soyadı Boş Olamaz...");
const QString noNumber = stopped + QStringLiteral("Öğrenci Okul Numarası Boş Olamaz...");
// Of the refusal texts here, this is the only one that asks a question: saveChain expects Yes/No
// buttons for it and Ok for the others.
const QString noTeacher =
    stopped + QStringLiteral("Danışman/Sınıf Öğretmeni Boş Olamaz. Otomatik Olarak Atansın mı?");
// Asked when a changed record is left through New; leavingChangedRecord expects Yes/No/Cancel and
// an information icon for it.
const QString changedOnNew =
    QStringLiteral("Kayıt Değişti... Değişiklikleri Kaydetmek İstiyormusunuz...");
// The Close counterpart of changedOnNew, with a different wording; both prompts are checked with
// the same buttons and icon.
const QString changedOnClose = QStringLiteral("Kayıt Değişmiş... Değişiklikler Kaydedilsin mi?");

// Text shown when the typed number already belongs to another stored record, for example
// duplicate("3", name) starts with stopped + "3 Okul Numaralı [". saveChain recognises these boxes
// by their "isimli kayıt var" part and expects a warning icon with Yes/No.
QString duplicate(const QString &number, const QString &name)
{
    return stopped + number + QStringLiteral(" Okul Numaralı [") + name +
           QStringLiteral("] isimli kayıt var...\r\nOkul Numarasını kontrol edin...\r\r\n"
                          "Bulunan kaydı görmek istermisiniz...");
}

using Answers = QList<MsgAnswer>;

// Types a name, a number, a class and a teacher into a window; a null text
// leaves its box as it is.
void fill(Tfrm_kayit_girisi *w, const QString &name, const QString &number,
          const QString &className = QString(), const QString &teacher = QString())
{
    // Name and number test isNull, not isEmpty: an empty "" still retypes the box to blank, while
    // QString() leaves the stored value, which lets edited-record rows keep their number.
    if (!name.isNull())
        retype(w->DBEdit16, name);
    if (!number.isNull())
        retype(w->DBEdit18, number);
    // Class and teacher test isEmpty, so "" chooses nothing and the lookup keeps its current
    // value.
    if (!className.isEmpty())
        QVERIFY(choose(w->DBLookupComboBox2, className));
    if (!teacher.isEmpty()) {
        // The teacher lookup is chosen between renciGenelDurumu1Click and renciBilgileri1Click, so
        // the window is back where the second call leaves it before the test fires its command.
        w->renciGenelDurumu1Click();
        QVERIFY(choose(w->DBLookupComboBox1, teacher));
        w->renciBilgileri1Click();
    }
}

// The control holds its window's focus (also while a box has the screen's).
bool focusIn(QWidget *control)
{
    // The window's own focusWidget is read rather than QApplication's, so the check works even
    // when the window is not the active one; the ancestor test covers compound controls whose
    // inner editor holds the focus.
    QWidget *focus = control->window()->focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

} // namespace

// Each slot is one test; a slot ending in _data supplies the rows that QtTest feeds, one at a
// time, to the slot of the same name.
class TestEntryWindow : public QObject {
    Q_OBJECT
private slots:
    void openingSetsModeCommandsAndCount();
    void saveChain_data();
    void saveChain();
    void duplicateShowsFoundList();
    void firstSaveOfNewRecordSwitchesMode();
    void leavingChangedRecord_data();
    void leavingChangedRecord();
    void failingPostIsNoSuccess();
    void cancelChanges();
    void deleteRecord_data();
    void deleteRecord();
    void hiddenCommandsKeepShortcuts();
    void keysAndFocusMoves();
    void pagesShareIllnessFields();
    void unknownValuesShowEmptyAndStay();
    void memoStopsAtFieldSize();
    void pendingTextGoesInFirst();
};

void TestEntryWindow::openingSetsModeCommandsAndCount()
{
    AppFixture f;
    seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);

    // Opening for a new record hides the main window and shows no boxes.
    QVERIFY(openNew(f));
    QVERIFY(!f.context().frm_anasayfa->isVisible());
    QCOMPARE(f.messages.count(), 0);
    QCOMPARE(w->windowTitle(), QString("YENİ KAYIT GİRİŞİ"));
    // Panel 0 counts the stored students; seedSchool stores three of them.
    QCOMPARE(w->panelText(0), QString("Kayıt Sayısı :3"));
    QVERIFY(w->Yeni1->isVisible() && w->KaydetYeni1->isVisible());
    // In new mode the find command, its spacer and its separator are hidden, and page 6, the page
    // Ctrl+7 reaches in edit mode, is disabled.
    QVERIFY(!w->KaytBul1->isVisible() && !w->RzSpacer4->isVisible() && !w->N3->isVisible());
    QVERIFY(w->RzToolbarButton1->isVisible() && !w->RzToolbarButton4->isVisible());
    QVERIFY(!w->PageControl1->isPageEnabled(6));
    // An inserted but untouched record is not modified, which is why closing it below asks
    // nothing.
    QCOMPARE(f.data().TKayitlar->state(), Dataset::State::Insert);
    QVERIFY(!f.data().TKayitlar->modified());
    // A new student has passed until ticked as staying back.
    QVERIFY(!control<QCheckBox>(w, "CheckBox1")->isChecked());
    QVERIFY(focusIn(w->DBEdit16));

    // Nothing typed: closing asks nothing, leaves nothing and shows the main window.
    w->close();
    QVERIFY(!w->isVisible());
    QVERIFY(f.context().frm_anasayfa->isVisible());
    // Closing sets EntryMode back to '0' and the dataset back to Browse.
    QCOMPARE(f.context().values.EntryMode, QChar('0'));
    QCOMPARE(f.data().TKayitlar->state(), Dataset::State::Browse);
    QCOMPARE(f.messages.count(), 0);

    // Opening on school number 2 switches to edit mode, and the commands shown are the reverse of
    // those in new mode.
    QVERIFY(openOn(f, 2));
    QCOMPARE(w->windowTitle(), QString("KAYIT DÜZENLEME"));
    QVERIFY(!w->Yeni1->isVisible() && !w->KaydetYeni1->isVisible());
    QVERIFY(w->KaytBul1->isVisible() && w->RzSpacer4->isVisible() && w->N3->isVisible());
    QVERIFY(w->PageControl1->isPageEnabled(6));
    QCOMPARE(f.context().values.EditedSchoolNo, 2);
    QCOMPARE(w->DBEdit16->text(), QString("Mehmet ÖZ"));
    // The search dataset is sorted by class, then by school number.
    QCOMPARE(f.data().TSorgulama->indexFieldNames(), QString("OB_SINIFI;OB_OKUL_NO"));
    QStringList classes;
    for (int i = 0; i < w->Siniflar->count(); ++i)
        classes << w->Siniflar->itemText(i);
    // Siniflar lists an empty entry and then each class, and nothing is chosen yet (-1); 9-AB sits
    // beside 9-A.
    QCOMPARE(classes, QStringList({"", "9-A", "9-AB"}));
    QCOMPARE(w->Siniflar->currentIndex(), -1);
}

void TestEntryWindow::saveChain_data()
{
    // mode '1' opens a new record and '2' opens stored number 1; answers are queued replies, texts
    // the expected box texts, checkNo the school number read back afterwards, storedName and
    // storedTeacher what that row must hold ("" when it has no row), and focus the control
    // expected to hold focus ("" skips that check).
    QTest::addColumn<char>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("teacher");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<double>("checkNo");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("storedTeacher");
    QTest::addColumn<QString>("focus");

    const QString murat = QStringLiteral("Murat DEMİR");
    // Each refusal stops the chain: later checks are not reached.
    QTest::newRow("blank name first")
        << '1' << "   "
        << ""
        << ""
        << "" << Answers{} << QStringList{noName} << false << 10.0 << ""
        << ""
        << "DBEdit16";
    QTest::newRow("blank number next")
        << '1' << "Ali VELİ"
        << ""
        << ""
        << "" << Answers{} << QStringList{noNumber} << false << 10.0 << ""
        << ""
        << "DBEdit18";
    // "10,5" is refused with the range text, and the focus returns to the number box.
    QTest::newRow("fractional number")
        << '1' << "Ali VELİ"
        << "10,5"
        << "9-A" << murat << Answers{}
        << QStringList{stopped + "Öğrenci Okul Numarası 0 ile 2147483647 arasında bir tam sayı "
                                 "olmalıdır...\r\nKüsuratlı veya eksi bir numara girilemez."}
        << false << 10.0 << ""
        << ""
        << "DBEdit18";
    // Declining the automatic teacher leaves the record unsaved and focuses DBRadioGroup1, which
    // saveChain expects on page 4, sub-page 0.
    QTest::newRow("no teacher, declined")
        << '1' << "Ali VELİ"
        << "10"
        << "9-A"
        << "" << Answers{MsgAnswer::No} << QStringList{noTeacher} << false << 10.0 << ""
        << ""
        << "DBRadioGroup1";
    // Yes assigns the teacher seeded for 9-A; 9-AB also exists, so the class must match in full,
    // not by its start.
    QTest::newRow("no teacher, assigned exactly")
        << '1' << "Ali VELİ"
        << "10"
        << "9-A"
        << "" << Answers{MsgAnswer::Yes} << QStringList{noTeacher} << true << 10.0 << "Ali VELİ"
        << murat << "DBEdit19";
    // With no class there is no teacher to assign, yet Yes still saves, with the teacher left
    // empty.
    QTest::newRow("no teacher, no class to assign from")
        << '1' << "Ali VELİ"
        << "10"
        << ""
        << "" << Answers{MsgAnswer::Yes} << QStringList{noTeacher} << true << 10.0 << "Ali VELİ"
        << ""
        << "DBEdit19";
    // Number 2 is held by a stored record: No declines to view it, and row 2 keeps its own name
    // and teacher.
    QTest::newRow("duplicate of a stored record")
        << '1' << "Ali VELİ"
        << "2"
        << "9-A" << murat << Answers{MsgAnswer::No} << QStringList{duplicate("2", "Mehmet ÖZ")}
        << false << 2.0 << "Mehmet ÖZ"
        << "Hatice KAYA"
        << "DBEdit18";
    // Only the ends of the name are trimmed: the double space inside it is stored as typed.
    QTest::newRow("blanks around the name") << '1' << "  Ali  VELİ  "
                                            << "10"
                                            << "9-A" << murat << Answers{} << QStringList{} << true
                                            << 10.0 << "Ali  VELİ" << murat << "";
    // QString() leaves number 1 in place, so the changed name is stored under 1 and the count
    // stays three.
    QTest::newRow("edited record keeps its number")
        << '2' << "Ayşe YILMAZ KAYA" << QString() << ""
        << "" << Answers{} << QStringList{} << true << 1.0 << "Ayşe YILMAZ KAYA" << murat << "";
    // Moving record 1 onto number 3 hits the third stored student, and record 1 stays unchanged.
    QTest::newRow("edited record takes another's number")
        << '2' << QString() << "3"
        << ""
        << "" << Answers{MsgAnswer::No} << QStringList{duplicate("3", "Zeynep KARA")} << false
        << 1.0 << "Ayşe YILMAZ" << murat << "DBEdit18";
    // A free number renumbers the stored row, so it is read back under 44 with its name and
    // teacher kept.
    QTest::newRow("edited record moved to a free number")
        << '2' << QString() << "44"
        << ""
        << "" << Answers{} << QStringList{} << true << 44.0 << "Ayşe YILMAZ" << murat << "";
}

void TestEntryWindow::saveChain()
{
    QFETCH(char, mode);
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(QString, className);
    QFETCH(QString, teacher);
    QFETCH(Answers, answers);
    QFETCH(QStringList, texts);
    QFETCH(bool, saved);
    QFETCH(double, checkNo);
    QFETCH(QString, storedName);
    QFETCH(QString, storedTeacher);
    QFETCH(QString, focus);

    AppFixture f;
    seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);
    // Edit mode always opens school number 1.
    QVERIFY(mode == '1' ? openNew(f) : openOn(f, 1));
    fill(w, name, number, className, teacher);
    // Answers are queued only after fill, so nothing fill does can use them up.
    f.messages.answers = answers;
    // F4 is the Save shortcut.
    QTest::keyClick(w, Qt::Key_F4);

    QCOMPARE(f.messages.texts(), texts);
    for (const MessageBoxRecord &box : f.messages.boxes) {
        QCOMPARE(box.kind, MsgKind::System);
        QCOMPARE(box.caption, QString("Dikkat"));
        // A found duplicate warns; the others are errors; two of them ask.
        const bool found = box.text.contains("isimli kayıt var");
        QCOMPARE(box.icon, found ? MsgIcon::Warning : MsgIcon::Error);
        QCOMPARE(box.buttons, found || box.text == noTeacher ? MsgButtons::YesNo : MsgButtons::Ok);
    }
    // Every queued answer must be used up, so a row with an answer proves that its question was
    // asked.
    QCOMPARE(f.messages.unanswered, 0);
    QCOMPARE(f.context().values.SaveSucceeded, saved);
    // The modified flag clears only when the record is posted.
    QCOMPARE(f.data().TKayitlar->modified(), !saved);
    QCOMPARE(stored(f.db(), checkNo, "OB_ADI_SOYADI").toString(), storedName);
    QCOMPARE(stored(f.db(), checkNo, "OG1_SINIF_OGRETMENI").toString(), storedTeacher);
    // Only a saved new record adds a fourth student; edits and refusals leave three.
    QCOMPARE(studentCount(f.db()), mode == '1' && saved ? 4 : 3);
    if (mode == '1' && saved) {
        // Nothing ticked: the year-end run moves the new student up.
        QCOMPARE(stored(f.db(), checkNo, "OB_GECDI_KALDI"), QVariant(0));
        // One automatic year-end row moving 9-A to 10-A; the number of Move steps for this school
        // number is 1 only when the new student was saved into 9-A, and 0 for the no-class row.
        const QList<promotion::RowPlan> run =
            promotion::automatic(*f.data().TSorgulama, {{1, "9-A", "10-A", {}, {}}});
        int moved = 0;
        for (const promotion::Step &step : run.first().steps)
            moved += step.schoolNo == qint64(checkNo) && step.action == promotion::Action::Move;
        QCOMPARE(moved, className == "9-A" ? 1 : 0);
    }
    if (saved) {
        // After any successful save the window switches to edit mode on the saved number, and the
        // search filter is off.
        QCOMPARE(f.context().values.EntryMode, QChar('2'));
        QCOMPARE(f.context().values.EditedSchoolNo, int(checkNo));
        QVERIFY(!f.data().TSorgulama->filtered());
    }
    if (!focus.isEmpty()) {
        QVERIFY2(focusIn(w->findChild<QWidget *>(focus)), qPrintable(focus));
        // The focused control's page must be showing: page 4 for DBRadioGroup1, otherwise page 0.
        QCOMPARE(w->PageControl1->currentIndex(), focus == "DBRadioGroup1" ? 4 : 0);
        if (focus == "DBRadioGroup1")
            QCOMPARE(w->PageControl2->currentIndex(), 0);
    }
}

void TestEntryWindow::duplicateShowsFoundList()
{
    AppFixture f;
    seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openOn(f, 1));
    // Record 1 is given number 3, which the third stored student already holds.
    fill(w, QString(), "3");

    QStringList listed;
    QString selected;
    QStringList titles;
    // The callback runs while the found-records window is shown modally; a failing check inside it
    // returns only from the lambda.
    onNextModal([&](QWidget *modal) {
        auto *list = qobject_cast<Tfrm_bulunankayitlistesi *>(modal);
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QString("Bulunan Kayıt Bilgi Listesi"));
        QAbstractItemModel *model = list->DBGrid1->model();
        for (int c = 0; c < model->columnCount(); ++c)
            titles << model->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < model->rowCount(); ++r)
            listed << model->index(r, 1).data().toString();
        selected = model->index(list->DBGrid1->currentIndex().row(), 1).data().toString();
    });
    // Yes to the duplicate question is what opens the list.
    f.messages.answer(MsgAnswer::Yes);
    w->Kaydet1->trigger();

    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().text, duplicate("3", "Zeynep KARA"));
    QCOMPARE(f.messages.last().buttons, MsgButtons::YesNo);
    QCOMPARE(titles, QStringList({"Okul No", "Adı Soyadı", "Cinsiyeti", "Sınıfı"}));
    // Every other student, the record found chosen.
    QCOMPARE(listed.size(), 2);
    QVERIFY(!listed.contains("Ayşe YILMAZ"));
    QCOMPARE(selected, QString("Zeynep KARA"));
    QVERIFY(!f.context().values.SaveSucceeded);
    QVERIFY(focusIn(w->DBEdit18));
    QCOMPARE(w->DBEdit18->text(), QString("3"));
    QCOMPARE(stored(f.db(), 1, "OB_ADI_SOYADI").toString(), QString("Ayşe YILMAZ"));
    // The filter is still on while the window stays open.
    QVERIFY(f.data().TSorgulama->filtered());
    QCOMPARE(f.data().TSorgulama->filter(), QString("[OB_OKUL_NO] <> 1"));

    // Closing without saving hands back with the shared search switched off.
    f.messages.answer(MsgAnswer::No);
    w->close();
    QVERIFY(!w->isVisible());
    QVERIFY(!f.data().TSorgulama->filtered());
    QCOMPARE(stored(f.db(), 1, "OB_ADI_SOYADI").toString(), QString("Ayşe YILMAZ"));
}

void TestEntryWindow::firstSaveOfNewRecordSwitchesMode()
{
    AppFixture f;
    seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openNew(f));
    fill(w, "Ali VELİ", "10", "9-A", "Murat DEMİR");
    w->Kaydet1->trigger();
    // A complete record saves without a box; the window turns to edit mode on number 10, and the
    // count rises to 4.
    QCOMPARE(f.messages.count(), 0);
    QCOMPARE(f.context().values.EntryMode, QChar('2'));
    QCOMPARE(f.context().values.EditedSchoolNo, 10);
    QCOMPARE(w->panelText(0), QString("Kayıt Sayısı :4"));
    // What opening set stays until the next opening.
    QCOMPARE(w->windowTitle(), QString("YENİ KAYIT GİRİŞİ"));
    QVERIFY(w->Yeni1->isVisible() && !w->KaytBul1->isVisible());
    QVERIFY(!w->PageControl1->isPageEnabled(6));
    // Find leaves the page alone even in mode '2' while its page is disabled.
    QTest::keyClick(w, Qt::Key_7, Qt::ControlModifier);
    QCOMPARE(w->PageControl1->currentIndex(), 0);

    // Saving again changes the same stored record, finding no duplicate in it.
    retype(w->DBEdit19, "Konya");
    retype(w->DBEdit18, "11");
    w->Kaydet1->trigger();
    QCOMPARE(f.messages.count(), 0);
    QCOMPARE(studentCount(f.db()), 4);
    QCOMPARE(stored(f.db(), 11, "OB_DOGUM_YERI").toString(), QString("Konya"));
    QCOMPARE(f.context().values.EditedSchoolNo, 11);
}

void TestEntryWindow::leavingChangedRecord_data()
{
    // command picks New (Yeni1), save-and-new (Ctrl+F4) or close (RzToolbarButton8); a name of " "
    // makes the save refused with noName, and goesOn tells whether the command went through.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("goesOn");

    const QStringList newAsks{changedOnNew};
    const QStringList closeAsks{changedOnClose};
    QTest::newRow("new, yes") << "new"
                              << "Ali VELİ" << Answers{MsgAnswer::Yes} << newAsks << true << true;
    QTest::newRow("new, yes, save refused")
        << "new"
        << " " << Answers{MsgAnswer::Yes} << QStringList{changedOnNew, noName} << false << false;
    // No discards the typed record and still starts a new one; Cancel stays on it.
    QTest::newRow("new, no") << "new"
                             << "Ali VELİ" << Answers{MsgAnswer::No} << newAsks << false << true;
    QTest::newRow("new, cancel") << "new"
                                 << "Ali VELİ" << Answers{MsgAnswer::Cancel} << newAsks << false
                                 << false;
    // Save-and-new asks nothing, it saves straight away.
    QTest::newRow("save and new") << "savenew"
                                  << "Ali VELİ" << Answers{} << QStringList{} << true << true;
    QTest::newRow("save and new, refused")
        << "savenew"
        << " " << Answers{} << QStringList{noName} << false << false;
    QTest::newRow("close, yes") << "close"
                                << "Ali VELİ" << Answers{MsgAnswer::Yes} << closeAsks << true
                                << true;
    QTest::newRow("close, yes, save refused")
        << "close"
        << " " << Answers{MsgAnswer::Yes} << QStringList{changedOnClose, noName} << false << false;
    QTest::newRow("close, no") << "close"
                               << "Ali VELİ" << Answers{MsgAnswer::No} << closeAsks << false
                               << true;
    QTest::newRow("close, cancel")
        << "close"
        << "Ali VELİ" << Answers{MsgAnswer::Cancel} << closeAsks << false << false;
}

void TestEntryWindow::leavingChangedRecord()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(Answers, answers);
    QFETCH(QStringList, texts);
    QFETCH(bool, saved);
    QFETCH(bool, goesOn);

    AppFixture f;
    seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openNew(f));
    // Number, class and teacher are always valid, so only the name decides whether the save
    // passes.
    fill(w, name, "10", "9-A", "Murat DEMİR");
    f.messages.answers = answers;
    if (command == "new")
        w->Yeni1->trigger();
    else if (command == "savenew")
        QTest::keyClick(w, Qt::Key_F4, Qt::ControlModifier);
    else
        w->RzToolbarButton8->click();

    QCOMPARE(f.messages.texts(), texts);
    // Only New and close ask first, so only they have a box 0 to check.
    if (command != "savenew") {
        QCOMPARE(f.messages.boxes[0].icon, MsgIcon::Information);
        QCOMPARE(f.messages.boxes[0].buttons, MsgButtons::YesNoCancel);
    }
    QCOMPARE(studentCount(f.db()), saved ? 4 : 3);
    Dataset *record = f.data().TKayitlar;
    if (command == "close") {
        // A close that goes through hides the window, shows the main window and sets mode '0'; a
        // stopped close keeps mode '1'.
        QCOMPARE(w->isVisible(), !goesOn);
        QCOMPARE(f.context().frm_anasayfa->isVisible(), goesOn);
        QCOMPARE(f.context().values.EntryMode, goesOn ? QChar('0') : QChar('1'));
        if (goesOn)
            QVERIFY(!record->isEditing());
    } else if (goesOn) {
        // A fresh new record on the first page, the name focused.
        QCOMPARE(record->state(), Dataset::State::Insert);
        QVERIFY(!record->modified());
        QCOMPARE(w->DBEdit16->text(), QString());
        QCOMPARE(f.context().values.EntryMode, QChar('1'));
        QVERIFY(focusIn(w->DBEdit16));
    }
    // When the command stopped, the typed values stay unposted in the window.
    if (!goesOn) {
        // The record stays in the window as typed.
        QVERIFY(record->modified());
        QCOMPARE(w->DBEdit18->text(), QString("10"));
    }
}

void TestEntryWindow::failingPostIsNoSuccess()
{
    AppFixture f;
    seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openNew(f));
    fill(w, "Ali VELİ", "10", "9-A", "Murat DEMİR");
    // The table refuses every write: the post fails after the checks passed.
    f.db().execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Veriler BEGIN "
                                     "SELECT RAISE(ABORT, 'disk dolu'); END"));
    // KaydetYeni1 saves and starts a new record; on the failure the single "Error" box is shown
    // and no new record follows.
    w->KaydetYeni1->trigger();
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().caption, QString("Error"));
    QVERIFY(!f.context().values.SaveSucceeded);
    // No new record was started over the unsaved one.
    QVERIFY(f.data().TKayitlar->modified());
    QCOMPARE(w->DBEdit16->text(), QString("Ali VELİ"));
    QCOMPARE(f.context().values.EntryMode, QChar('1'));

    // Closing with Yes runs the same failing save and keeps the window open.
    f.messages.answer(MsgAnswer::Yes);
    w->close();
    QVERIFY(w->isVisible());
    QCOMPARE(f.messages.boxes[1].text, changedOnClose);
    QCOMPARE(f.messages.boxes[2].caption, QString("Error"));
    QCOMPARE(studentCount(f.db()), 3);
}

void TestEntryWindow::cancelChanges()
{
    AppFixture f;
    seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openOn(f, 1));
    retype(w->DBEdit16, "Değişmiş Ad");
    // F9 cancels the changes: the box shows the stored name again, and nothing is written.
    QTest::keyClick(w, Qt::Key_F9);
    QCOMPARE(w->DBEdit16->text(), QString("Ayşe YILMAZ"));
    QVERIFY(!f.data().TKayitlar->modified());
    QCOMPARE(stored(f.db(), 1, "OB_ADI_SOYADI").toString(), QString("Ayşe YILMAZ"));

    // A changed new record is dropped for a fresh empty one: no stored
    // student comes into the window, so what is typed next is a new student.
    w->close();
    QVERIFY(openNew(f));
    // Every stored student as one text.
    const auto students = [&] {
        return sqlValue(f.db(), "SELECT group_concat(OB_OKUL_NO || OB_ADI_SOYADI || OB_SINIFI || "
                                "OG1_SINIF_OGRETMENI, '|') FROM Veriler WHERE OB_OKUL_NO <> 4")
            .toString();
    };
    const QString before = students();
    fill(w, "Yeni Öğrenci", "77");
    // F9 on a changed new record drops it for a fresh empty insert in new mode, with page 6 still
    // disabled.
    QTest::keyClick(w, Qt::Key_F9);
    QCOMPARE(f.data().TKayitlar->state(), Dataset::State::Insert);
    QVERIFY(!f.data().TKayitlar->modified());
    QCOMPARE(w->DBEdit16->text(), QString());
    QCOMPARE(w->DBEdit18->text(), QString());
    QCOMPARE(f.context().values.EntryMode, QChar('1'));
    QCOMPARE(w->windowTitle(), Tfrm_kayit_girisi::newRecordCaption());
    QVERIFY(!w->PageControl1->isPageEnabled(6));
    // F9 on the untouched new record keeps it.
    QTest::keyClick(w, Qt::Key_F9);
    QCOMPARE(f.data().TKayitlar->state(), Dataset::State::Insert);

    // Saving number 4 now inserts a new student instead of changing stored record 1.
    fill(w, "Deniz AK", "4", "9-A", "Murat DEMİR");
    QTest::keyClick(w, Qt::Key_F4);
    QVERIFY(f.context().values.SaveSucceeded);
    QCOMPARE(f.messages.count(), 0);
    QCOMPARE(studentCount(f.db()), 4);
    QCOMPARE(stored(f.db(), 4, "OB_ADI_SOYADI").toString(), QString("Deniz AK"));
    QCOMPARE(stored(f.db(), 1, "OB_ADI_SOYADI").toString(), QString("Ayşe YILMAZ"));
    QCOMPARE(stored(f.db(), 1, "OB_SINIFI").toString(), QString("9-A"));
    QCOMPARE(students(), before);
}

void TestEntryWindow::deleteRecord_data()
{
    // emptyTable seeds nothing; text is the expected box; left is the student count afterwards;
    // closes tells whether the window hides and the main window shows.
    QTest::addColumn<bool>("emptyTable");
    QTest::addColumn<char>("mode");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("closes");

    const QString confirm = QStringLiteral(" İsimli Öğrenci Silinecek.\r\r\nSİLME İşlemini "
                                           "Onaylıyormusunuz.");
    // A never-saved new record removes no stored row, yet the window still closes.
    QTest::newRow("new record never saved")
        << false << '1' << MsgAnswer::Yes << "10 Okul Numaralı Ali VELİ" + confirm << 3 << true;
    // Deleting edited record 1 leaves two students; the confirmation carries the typed name, not
    // the stored one.
    QTest::newRow("edited record with changes")
        << false << '2' << MsgAnswer::Yes << "1 Okul Numaralı Ali VELİ" + confirm << 2 << true;
    QTest::newRow("declined") << false << '2' << MsgAnswer::No
                              << "1 Okul Numaralı Ali VELİ" + confirm << 3 << false;
    // With no rows at all, a standard "Error" box is shown and nothing is asked.
    QTest::newRow("empty table")
        << true << '1' << MsgAnswer::Ok
        << "Kayıt işlemi durduruldu.\r\n\r\nSilinecek Hiçbir Kayıt Bulunamadı." << 0 << false;
}

void TestEntryWindow::deleteRecord()
{
    QFETCH(bool, emptyTable);
    QFETCH(char, mode);
    QFETCH(MsgAnswer, answer);
    QFETCH(QString, text);
    QFETCH(int, left);
    QFETCH(bool, closes);

    AppFixture f;
    if (!emptyTable)
        seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(mode == '1' ? openNew(f) : openOn(f, 1));
    // Only a new record gets a number; edit mode keeps number 1, which is the one the confirmation
    // shows.
    fill(w, "Ali VELİ", mode == '1' ? "10" : QString());
    // With no classes and teachers the main window offered to define them.
    f.messages.clear();
    f.messages.answer(answer);
    // F5 is the Delete shortcut.
    QTest::keyClick(w, Qt::Key_F5);

    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().text, text);
    if (emptyTable) {
        QCOMPARE(f.messages.last().kind, MsgKind::Standard);
        QCOMPARE(f.messages.last().caption, QString("Error"));
    } else {
        QCOMPARE(f.messages.last().caption, QString("DİKKAT - KAYIT SİLME ONAYI"));
        QCOMPARE(f.messages.last().icon, MsgIcon::Warning);
        QCOMPARE(f.messages.last().buttons, MsgButtons::YesNo);
    }
    QCOMPARE(studentCount(f.db()), left);
    QCOMPARE(w->isVisible(), !closes);
    QCOMPARE(f.context().frm_anasayfa->isVisible(), closes);
    // The changes of a deleted record are not saved first.
    QCOMPARE(sqlCount(f.db(), "SELECT COUNT(*) FROM Veriler WHERE OB_ADI_SOYADI = 'Ali VELİ'"), 0);
}

void TestEntryWindow::hiddenCommandsKeepShortcuts()
{
    AppFixture f;
    seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openOn(f, 1));
    QVERIFY(!w->Yeni1->isVisible());
    // F2 still starts a new record while Yeni1 is hidden in edit mode.
    QTest::keyClick(w, Qt::Key_F2);
    QCOMPARE(f.context().values.EntryMode, QChar('1'));
    QCOMPARE(f.data().TKayitlar->state(), Dataset::State::Insert);

    fill(w, "Ali VELİ", "10", "9-A", "Murat DEMİR");
    // Ctrl+F4 saves and starts another new record, with no box shown.
    QTest::keyClick(w, Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(studentCount(f.db()), 4);
    QCOMPARE(f.data().TKayitlar->state(), Dataset::State::Insert);
    QCOMPARE(f.messages.count(), 0);

    // In a window opened for a new record Ctrl+7 reaches Find, which does nothing.
    w->close();
    QVERIFY(openNew(f));
    QVERIFY(!w->KaytBul1->isVisible());
    w->PageControl1->setCurrentIndex(1);
    // In new mode Ctrl+7 leaves the current page alone; in edit mode it opens page 6 and focuses
    // Siniflar.
    QTest::keyClick(w, Qt::Key_7, Qt::ControlModifier);
    QCOMPARE(w->PageControl1->currentIndex(), 1);
    w->close();
    QVERIFY(openOn(f, 1));
    QTest::keyClick(w, Qt::Key_7, Qt::ControlModifier);
    QCOMPARE(w->PageControl1->currentIndex(), 6);
    QVERIFY(focusIn(w->Siniflar));
}

void TestEntryWindow::keysAndFocusMoves()
{
    AppFixture f;
    seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openOn(f, 1));

    w->DBEdit16->setFocus();
    // Return moves the focus from the name box to the number box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(focusIn(w->DBEdit18));

    // Enter leaves a memo; Ctrl+Enter breaks its line.
    auto *memo = control<DBMemo>(w, "DBMemo6");
    // A retyped line break stays in the memo text, while Return itself moves the focus on.
    retype(memo, "Gül Sk.\nNo 5");
    QCOMPARE(memo->toPlainText(), QString("Gül Sk.\nNo 5"));
    QTest::keyClick(memo, Qt::Key_Return);
    QVERIFY(focusIn(control<QWidget>(w, "wwDBDateTimePicker3")));

    // Choosing a sex goes on to the blood group.
    click(w->DBRadioGroup15->button(1));
    QVERIFY(focusIn(w->DBComboBox5));
    QCOMPARE(f.data().TKayitlar->asString("OB_CINSIYETI"), QString("Erkek"));

    // The page commands, whatever sub-page showed before.
    w->PageControl3->setCurrentIndex(2);
    w->PageControl2->setCurrentIndex(1);
    const struct {
        Qt::Key key;
        int page;
        const char *focus;
    } pages[] = {{Qt::Key_2, 1, "DBEdit11"},       {Qt::Key_3, 2, "DBEdit29"},
                 {Qt::Key_4, 3, "DBEdit1"},        {Qt::Key_5, 4, "DBRadioGroup1"},
                 {Qt::Key_6, 5, "DBRadioGroup24"}, {Qt::Key_1, 0, "DBEdit16"}};
    for (const auto &p : pages) {
        // Ctrl+n opens page n-1 of PageControl1 and focuses that page's first control.
        QTest::keyClick(w, p.key, Qt::ControlModifier);
        QCOMPARE(w->PageControl1->currentIndex(), p.page);
        QVERIFY2(focusIn(w->findChild<QWidget *>(p.focus)), p.focus);
    }
    QCOMPARE(w->PageControl3->currentIndex(), 0);
    QCOMPARE(w->PageControl2->currentIndex(), 0);

    // The Alt letters of the family sub-pages.
    w->AileBilgileri1->trigger();
    QTest::keyClick(w, Qt::Key_B, Qt::AltModifier);
    // QTRY_COMPARE keeps running the event loop until the page matches or its timeout runs out.
    QTRY_COMPARE(w->PageControl3->currentIndex(), 1);
    QTest::keyClick(w, Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(w->PageControl3->currentIndex(), 2);
}

void TestEntryWindow::pagesShareIllnessFields()
{
    AppFixture f;
    seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openOn(f, 1));
    w->GzlemBilgileri1->trigger();
    // DBCheckBox9 and DBMemo13 share their fields with DBCheckBox3 and DBMemo2 on another page,
    // and DBCheckBox6 shares with DBCheckBox12, so changing one shows in the other.
    click(control<DBCheckBox>(w, "DBCheckBox9"));
    retype(control<DBMemo>(w, "DBMemo13"), "Suçiçeği");
    w->renciSalkBilgileri1->trigger();
    QVERIFY(control<DBCheckBox>(w, "DBCheckBox3")->isChecked());
    QCOMPARE(control<DBMemo>(w, "DBMemo2")->toPlainText(), QString("Suçiçeği"));
    click(control<DBCheckBox>(w, "DBCheckBox6"));
    QVERIFY(control<DBCheckBox>(w, "DBCheckBox12")->isChecked());
    w->Kaydet1->trigger();
    // The shared controls write a single copy of each field.
    QCOMPARE(stored(f.db(), 1, "OS_KIZAMIK").toInt(), 1);
    QCOMPARE(stored(f.db(), 1, "OS_BOGMACA").toInt(), 1);
    QCOMPARE(stored(f.db(), 1, "OS_DIGER_HASTALIK").toString(), QString("Suçiçeği"));
}

void TestEntryWindow::unknownValuesShowEmptyAndStay()
{
    AppFixture f;
    seedSchool(f.db());
    // Number 7 holds values that none of the window's lists offer, and a class no teacher has.
    insertStudent(f.db(), 7, "Eski KAYIT", "7-Z",
                  {{"OB_CINSIYETI", "kız"},
                   {"OB_KAN_GRUBU", "O RH+"},
                   {"GB_EKONOMIK_DURUM", "Çok iyi"},
                   {"OG1_SINIF_OGRETMENI", "Emekli HOCA"}});
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openOn(f, 7));
    // Unknown values show as no choice, without being changed.
    QCOMPARE(w->DBRadioGroup15->itemIndex(), -1);
    QCOMPARE(control<DBRadioGroup>(w, "DBRadioGroup23")->itemIndex(), -1);
    QCOMPARE(w->DBComboBox5->currentText(), QString());
    QCOMPARE(w->DBLookupComboBox2->currentText(), QString());
    QCOMPARE(w->DBLookupComboBox1->currentText(), QString());

    // A teacher no longer in the teachers table counts as none; the class
    // names no teacher's class, so none is assigned and the record is saved.
    retype(w->DBEdit19, "Sivas");
    // The unknown teacher counts as none, so noTeacher is asked; Yes finds no teacher for 7-Z, the
    // save goes on, and every unknown value is stored unchanged.
    f.messages.answer(MsgAnswer::Yes);
    w->Kaydet1->trigger();
    QCOMPARE(f.messages.texts(), QStringList{noTeacher});
    QVERIFY(f.context().values.SaveSucceeded);
    QCOMPARE(stored(f.db(), 7, "OB_DOGUM_YERI").toString(), QString("Sivas"));
    QCOMPARE(stored(f.db(), 7, "OB_SINIFI").toString(), QString("7-Z"));
    QCOMPARE(stored(f.db(), 7, "OB_CINSIYETI").toString(), QString("kız"));
    QCOMPARE(stored(f.db(), 7, "OB_KAN_GRUBU").toString(), QString("O RH+"));
    QCOMPARE(stored(f.db(), 7, "OG1_SINIF_OGRETMENI").toString(), QString("Emekli HOCA"));
}

void TestEntryWindow::memoStopsAtFieldSize()
{
    AppFixture f;
    seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openOn(f, 1));
    // Thirty characters fit the home address; what would be cut off is not taken.
    auto *memo = control<DBMemo>(w, "DBMemo6");
    const QString address = QStringLiteral("Çiçek Mah. Gül Sok. No:12 D:4 Üsküdar İSTANBUL");
    retype(memo, address);
    QCOMPARE(memo->toPlainText(), address.left(30));
    w->Kaydet1->trigger();
    QCOMPARE(stored(f.db(), 1, "OB_EV_ADRESI").toString(), address.left(30));
    QCOMPARE(f.messages.count(), 0);
}

void TestEntryWindow::pendingTextGoesInFirst()
{
    AppFixture f;
    seedSchool(f.db());
    Tfrm_kayit_girisi *w = window(f);
    QVERIFY(openOn(f, 1));
    // The date is still being typed when Save is pressed: it is taken first,
    // its two-digit year read as 2049.
    auto *born = control<QLineEdit>(w, "wwDBDateTimePicker2");
    retype(born, "5.3.49");
    QTest::keyClick(w, Qt::Key_F4);
    QCOMPARE(f.messages.count(), 0);
    QCOMPARE(stored(f.db(), 1, "OB_DOGUM_YILI").toString(), QString("2049-03-05"));

    // A text that is no date is refused there, and Save goes no further.
    retype(born, "31.02.2020");
    QTest::keyClick(w, Qt::Key_F4);
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().caption, QString("Error"));
    QVERIFY(!f.context().values.SaveSucceeded);
    QCOMPARE(born->text(), QString("31.02.2020"));
    QCOMPARE(stored(f.db(), 1, "OB_DOGUM_YILI").toString(), QString("2049-03-05"));
}

VELMORA_TEST_MAIN(TestEntryWindow)
#include "tst_entrywindow.moc"
