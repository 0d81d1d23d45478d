/*
 * Tests the school details window, which edits the one row of Okul_Blg, and the main-window links
 * that open it and the other reference windows. storeSchool writes a full row with SQL and
 * announces the change; stored reads one field back, and boxTexts reads the seven boxes in tab
 * order. The tests cover the first save and later ones, F4, F9 and F12 pressed inside the address
 * memo, cancelling, and the window each link shows.
 */
#include "support/testsupport.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dbui/dbedit.h"
#include "dbui/dbmemo.h"
#include "dbui/linklabel.h"
#include "reference/ogretmenler.h"
#include "reference/okulblg.h"
#include "reference/siniflar.h"
#include "support/typing.h"

#include <QApplication>
#include <QPushButton>

namespace {

// The same order as boxTexts, so the third entry is the school name.
const QStringList fields{"OKUL_KODU", "ILCE_KODU", "OKUL_ADI",  "ADRES",
                         "TELEFON",   "MUDUR",     "MUDUR_YUDR"};

QVariant stored(Database &db, const QString &field)
{
    // There is no WHERE clause; the table is expected to hold a single row.
    return sqlValue(db, QStringLiteral("SELECT %1 FROM Okul_Blg").arg(field));
}

void storeSchool(Database &db)
{
    // The address holds \r\n, and the memo shows it as a single \n.
    sqlValue(db, "INSERT INTO Okul_Blg (OKUL_KODU, ILCE_KODU, OKUL_ADI, ADRES, TELEFON, MUDUR, "
                 "MUDUR_YUDR) VALUES ('751020', '0634', 'ATATÜRK İLKOKULU', "
                 "'Cumhuriyet Mah.\r\nOkul Sok. No: 3', '0312 555 12 12', 'HASAN ÇELİK', "
                 "'Elif Ş. Doğan')");
    // Raised after the raw SQL insert, as cancelRestoresEveryBox also does after its delete, so
    // that open datasets learn of the change.
    db.notifyChanged();
}

// The texts the window's boxes show, in tab order.
QStringList boxTexts(Tfrm_okulblg &w)
{
    return {w.DBEdit1->text(), w.DBEdit2->text(), w.DBEdit3->text(), w.DBMemo1->toPlainText(),
            w.DBEdit4->text(), w.DBEdit5->text(), w.DBEdit6->text()};
}

using typing::press;
using typing::retype;

} // namespace

class TestOkulBlg : public QObject {
    Q_OBJECT
private slots:
    void firstSaveThenLaterSaves();
    void keysFromInsideTheMemo_data();
    void keysFromInsideTheMemo();
    void cancelRestoresEveryBox();
    void mainWindowOpensTheWindows_data();
    void mainWindowOpensTheWindows();
};

void TestOkulBlg::firstSaveThenLaterSaves()
{
    AppFixture f;
    Tfrm_okulblg w(f.data());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("OKUL BİLGİLERİ"));
    QCOMPARE(QApplication::focusWidget(), w.DBEdit1);

    // Nothing typed: Kaydet still creates the one record, every field empty.
    QTest::mouseClick(w.RzButton4, Qt::LeftButton);
    QCOMPARE(sqlCount(f.db(), "SELECT COUNT(*) FROM Okul_Blg"), 1);

    retype(w.DBEdit3, QStringLiteral("GAZİ ORTAOKULU"));
    retype(w.DBMemo1, QStringLiteral("Yeni Mah."));
    QTest::keyClick(w.DBMemo1, Qt::Key_Return);
    typing::type(w.DBMemo1, QStringLiteral("Okul Sok. 5"));
    QTest::mouseClick(w.RzButton4, Qt::LeftButton);
    QCOMPARE(sqlCount(f.db(), "SELECT COUNT(*) FROM Okul_Blg"), 1);
    QCOMPARE(stored(f.db(), "OKUL_ADI").toString(), QStringLiteral("GAZİ ORTAOKULU"));
    QVERIFY(stored(f.db(), "ADRES").toString().contains(QStringLiteral("Okul Sok. 5")));
    QCOMPARE(QApplication::focusWidget(), w.DBEdit1);

    // A save without a change rewrites nothing and says nothing.
    QTest::mouseClick(w.RzButton4, Qt::LeftButton);
    QCOMPARE(sqlCount(f.db(), "SELECT COUNT(*) FROM Okul_Blg"), 1);
    QCOMPARE(f.data().TOkul_Blg->state(), Dataset::State::Browse);
    QCOMPARE(f.messages.count(), 0);
}

void TestOkulBlg::keysFromInsideTheMemo_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("open");
    QTest::newRow("F4 saves") << int(Qt::Key_F4) << true << true;
    QTest::newRow("F9 cancels") << int(Qt::Key_F9) << false << true;
    QTest::newRow("F12 closes and drops the change") << int(Qt::Key_F12) << false << false;
}

// The keys are pressed with focus in the memo. The window lives in its own scope and is destroyed
// before the dataset state and a fresh window are checked.
void TestOkulBlg::keysFromInsideTheMemo()
{
    QFETCH(int, key);
    QFETCH(bool, saved);
    QFETCH(bool, open);
    AppFixture f;
    storeSchool(f.db());
    const QString before = stored(f.db(), "ADRES").toString();
    {
        Tfrm_okulblg w(f.data());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        retype(w.DBMemo1, QStringLiteral("Kale Mah. 12"));
        QCOMPARE(QApplication::focusWidget(), w.DBMemo1);
        press(Qt::Key(key));
        QCOMPARE(w.isVisible(), open);
        QCOMPARE(stored(f.db(), "ADRES").toString(),
                 saved ? QStringLiteral("Kale Mah. 12") : before);
        if (open)
            QCOMPARE(w.DBMemo1->toPlainText(),
                     saved ? QStringLiteral("Kale Mah. 12")
                           : QStringLiteral("Cumhuriyet Mah.\nOkul Sok. No: 3"));
    }
    // Nothing stays pending for the next opening to save by surprise.
    QCOMPARE(f.data().TOkul_Blg->state(), Dataset::State::Browse);
    // A second window saves at once, and the stored address must still be the one expected for the
    // key pressed.
    Tfrm_okulblg again(f.data());
    again.show();
    QTest::mouseClick(again.RzButton4, Qt::LeftButton);
    QCOMPARE(stored(f.db(), "ADRES").toString(), saved ? QStringLiteral("Kale Mah. 12") : before);
    QCOMPARE(f.messages.count(), 0);
}

void TestOkulBlg::cancelRestoresEveryBox()
{
    AppFixture f;
    storeSchool(f.db());
    Tfrm_okulblg w(f.data());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QStringList before = boxTexts(w);
    QCOMPARE(before[2], QStringLiteral("ATATÜRK İLKOKULU"));
    QWidget *boxes[] = {w.DBEdit1, w.DBEdit2, w.DBEdit3, w.DBMemo1,
                        w.DBEdit4, w.DBEdit5, w.DBEdit6};
    // The text holds a quote, so a save would have to go through SQL quoting; cancel has to keep
    // it out of every field.
    for (QWidget *box : boxes)
        retype(box, QStringLiteral("X'Y"));
    QCOMPARE(f.data().TOkul_Blg->state(), Dataset::State::Edit);
    QTest::mouseClick(w.RzButton1, Qt::LeftButton);
    QCOMPARE(boxTexts(w), before);
    QCOMPARE(f.data().TOkul_Blg->state(), Dataset::State::Browse);
    for (const QString &field : fields)
        QVERIFY(stored(f.db(), field).toString() != QStringLiteral("X'Y"));
    QCOMPARE(QApplication::focusWidget(), w.DBEdit1);

    // On an empty table the record typing started is dropped.
    sqlValue(f.db(), "DELETE FROM Okul_Blg");
    f.db().notifyChanged();
    // refresh lets the window's dataset see the empty table, so typing starts an insert instead of
    // an edit.
    f.data().TOkul_Blg->refresh();
    retype(w.DBEdit1, QStringLiteral("1"));
    QCOMPARE(f.data().TOkul_Blg->state(), Dataset::State::Insert);
    QTest::mouseClick(w.RzButton1, Qt::LeftButton);
    QCOMPARE(w.DBEdit1->text(), QString());
    QCOMPARE(sqlCount(f.db(), "SELECT COUNT(*) FROM Okul_Blg"), 0);
}

void TestOkulBlg::mainWindowOpensTheWindows_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QList<int>>("answers"); // to the two offers of a new student
    QTest::addColumn<QString>("caption");
    QTest::newRow("school") << "RzLabel1" << QList<int>{} << "OKUL BİLGİLERİ";
    QTest::newRow("teachers") << "RzLabel2" << QList<int>{} << "ÖĞRETMEN GİRİŞİ ve DÜZENLEME";
    QTest::newRow("classes") << "RzLabel3" << QList<int>{} << "SINIF GİRİŞİ";
    // Yes to the first offer opens the classes window; the second offer, for teachers, is
    // declined.
    QTest::newRow("offer of classes")
        << "RzLabel4" << QList<int>{int(MsgAnswer::Yes), int(MsgAnswer::No)} << "SINIF GİRİŞİ";
    QTest::newRow("offer of teachers")
        << "RzLabel4" << QList<int>{int(MsgAnswer::No), int(MsgAnswer::Yes)}
        << "ÖĞRETMEN GİRİŞİ ve DÜZENLEME";
}

void TestOkulBlg::mainWindowOpensTheWindows()
{
    QFETCH(QString, link);
    QFETCH(QList<int>, answers);
    QFETCH(QString, caption);
    AppFixture f;
    Tfrm_anasayfa *main = f.context().frm_anasayfa;
    main->show();
    // The answers are queued before the click, one for each question the link asks, and all of
    // them must be used.
    for (int a : answers)
        f.messages.answer(MsgAnswer(a));
    QString shown;
    onNextModal([&](QWidget *modal) { shown = modal->windowTitle(); });
    QTest::mouseClick(main->findChild<LinkLabel *>(link), Qt::LeftButton);
    QCOMPARE(shown, caption);
    QCOMPARE(f.messages.unanswered, 0);
    // The school window is freed when it closes; the others live on.
    QVERIFY(!main->findChild<Tfrm_okulblg *>());
    QVERIFY(f.context().frm_siniflar && f.context().frm_ogretmenler);
}

VELMORA_TEST_MAIN(TestOkulBlg)
#include "tst_okulblg.moc"
