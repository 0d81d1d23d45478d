/*
 * Tests the SQL help window, which loads the help file as plain UTF-8 text, as text in a Turkish
 * code page, as HTML or as RTF, and shows it read-only. It reads the file again only when the
 * window goes from hidden to shown. A missing file raises an "Error" message and leaves the
 * earlier text in place. A Ctrl key press raises a credit box but is still handled normally by the
 * editor. Each test builds its own AppFixture, and `f.messages` records the message boxes shown.
 */
#include "support/testsupport.h"

#include "app/context.h"
#include "data/datalar.h"
#include "tools/helpfile.h"
#include "tools/sqlyardim.h"

#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QTextEdit>

namespace {

// Truncating matters because a shorter text, such as "birinci metin" written over the longer
// default file, must leave nothing of the old content behind. A failed QVERIFY here returns only
// from this helper, not from the calling test.
void writeHelp(AppFixture &f, const QByteArray &bytes)
{
    QFile file(f.data().helpFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestSqlYardim : public QObject {
    Q_OBJECT
private slots:
    void helpFileIsReadInItsKind_data();
    void helpFileIsReadInItsKind();
    void editedFileShowsAtNextShowing();
    void missingFileIsReportedAndTextKept();
    void ctrlKeysShowCredit_data();
    void ctrlKeysShowCredit();
};

// Each row gives the raw file bytes, whether helpTextFromBytes should mark them as rich, and the
// plain text the editor should end up showing.
void TestSqlYardim::helpFileIsReadInItsKind_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("rich");
    QTest::addColumn<QString>("text");
    // The text contains "<listesi>", but it must still count as plain, so a tag-like word alone
    // does not make a file HTML.
    QTest::newRow("plain UTF-8") << QByteArray("SELECT * FROM Veriler\nÖğrenci <listesi>") << false
                                 << "SELECT * FROM Veriler\nÖğrenci <listesi>";
    // The heading and the paragraph become two lines, and the "&lt;" entity is shown as "<".
    QTest::newRow("HTML") << QByteArray("<html><body><h2>SQL Yardımı</h2><p>a &lt; b</p>"
                                        "</body></html>")
                          << true << "SQL Yardımı\na < b";
    QTest::newRow("Turkish code page")
        << QByteArray("\xd6\xf0renci \xfe\xfd\xdd") << false << "Öğrenci şıİ";
    QTest::newRow("RTF") << QByteArray(
                                "{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                                "{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator Msftedit;}"
                                "\\viewkind4\\uc1\\pard\\f0\\fs20 SELECT * FROM Veriler\\par\r\n"
                                "\\b \\'d6\\'f0renci\\b0\\tab \\u351?ifre \\{a\\}\\par\r\n}")
                         << false << "SELECT * FROM Veriler\nÖğrenci\tşifre {a}";
}

void TestSqlYardim::helpFileIsReadInItsKind()
{
    // The same bytes are checked twice, once by classification alone and once through the window
    // after being written to disk, and neither check may show a message.
    QFETCH(QByteArray, bytes);
    QFETCH(bool, rich);
    QFETCH(QString, text);
    const HelpText help = helpTextFromBytes(bytes);
    QCOMPARE(help.rich, rich);

    AppFixture f;
    writeHelp(f, bytes);
    Tfrmsqlyardim *w = f.context().frmsqlyardim;
    w->show();
    QCOMPARE(w->RichEdit1->toPlainText(), text);
    QVERIFY(w->RichEdit1->isReadOnly());
    QCOMPARE(f.messages.count(), 0);
}

void TestSqlYardim::editedFileShowsAtNextShowing()
{
    AppFixture f;
    Tfrmsqlyardim *w = f.context().frmsqlyardim;
    QCOMPARE(w->windowTitle(), QString("SQL Yardım"));
    // The file written on a fresh data folder is rich text.
    w->show();
    // A fresh data folder gets a rich help file, so its markup must not appear as literal text.
    QVERIFY(w->RichEdit1->toPlainText().contains("SELECT * FROM Veriler"));
    QVERIFY(!w->RichEdit1->toPlainText().contains("<pre>"));

    writeHelp(f, "birinci metin");
    w->hide();
    w->show();
    QCOMPARE(w->RichEdit1->toPlainText(), QString("birinci metin"));
    writeHelp(f, "ikinci metin");
    w->show(); // already visible: no new reading
    QCOMPARE(w->RichEdit1->toPlainText(), QString("birinci metin"));
    w->hide();
    w->show();
    QCOMPARE(w->RichEdit1->toPlainText(), QString("ikinci metin"));
}

void TestSqlYardim::missingFileIsReportedAndTextKept()
{
    AppFixture f;
    Tfrmsqlyardim *w = f.context().frmsqlyardim;
    writeHelp(f, "eski metin");
    w->show();
    w->hide();
    // The remove must succeed, otherwise the next show would read a file and the missing-file case
    // would not be tested.
    QVERIFY(QFile::remove(f.data().helpFile()));
    w->show();
    QVERIFY(w->isVisible());
    QCOMPARE(w->RichEdit1->toPlainText(), QString("eski metin"));
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().caption, QString("Error"));
    QVERIFY(f.messages.last().text.contains("yardim"));
}

void TestSqlYardim::ctrlKeysShowCredit_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("credit");
    // A credit box appears only when Control is the sole modifier, whatever the key is, including
    // Ctrl pressed on its own. Adding Shift or Alt, or using no modifier, gives no box.
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl+Shift+C") << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << false;
    QTest::newRow("Ctrl+Alt+C") << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::AltModifier)
                                << false;
    QTest::newRow("C") << int(Qt::Key_C) << int(Qt::NoModifier) << false;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << int(Qt::NoModifier) << false;
}

void TestSqlYardim::ctrlKeysShowCredit()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, credit);
    AppFixture f;
    Tfrmsqlyardim *w = f.context().frmsqlyardim;
    w->show();
    // Selecting all the text and clearing the clipboard lets the Ctrl+C row show that the copy
    // took the whole editor text.
    w->RichEdit1->selectAll();
    QApplication::clipboard()->clear();
    // One key going down, the modifiers already held.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers),
                    key == Qt::Key_C ? QStringLiteral("c") : QString());
    QApplication::sendEvent(w->RichEdit1, &press);
    QCOMPARE(f.messages.count(), credit ? 1 : 0);
    // The key still does its own work.
    if (key == Qt::Key_C && modifiers == Qt::ControlModifier)
        QCOMPARE(QApplication::clipboard()->text(), w->RichEdit1->toPlainText());
    // The credit box has a fixed form: the caption "OK", creditText as its body, a question icon,
    // one Ok button and the System kind.
    if (credit) {
        const MessageBoxRecord &box = f.messages.last();
        QCOMPARE(box.caption, QString("OK"));
        QCOMPARE(box.text, Tfrmsqlyardim::creditText());
        QCOMPARE(box.icon, MsgIcon::Question);
        QCOMPARE(box.buttons, MsgButtons::Ok);
        QCOMPARE(box.kind, MsgKind::System);
    }
}

VELMORA_TEST_MAIN(TestSqlYardim)
#include "tst_sqlyardim.moc"
