/*
 * Checks that pressing Enter on an on-screen message box returns the question's default button.
 * Each data row gives an optional default and the answer expected. The test clears the message
 * service, then arms onNextModal to read the box's text and press Return. Only then does it call
 * ask. The handler has to be armed first, because ask shows the box modally and returns only once
 * it has been answered.
 */
#include "support/testsupport.h"

#include "dbui/messages.h"

#include <QMessageBox>

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void enterPressesTheDefaultButton_data();
    void enterPressesTheDefaultButton();
};

void TestMessages::enterPressesTheDefaultButton_data()
{
    QTest::addColumn<std::optional<MsgAnswer>>("defaultAnswer");
    QTest::addColumn<MsgAnswer>("answer");
    // With no default passed, Return is expected to answer Yes.
    QTest::newRow("none given: Yes") << std::optional<MsgAnswer>() << MsgAnswer::Yes;
    QTest::newRow("No") << std::optional<MsgAnswer>(MsgAnswer::No) << MsgAnswer::No;
}

void TestMessages::enterPressesTheDefaultButton()
{
    QFETCH(std::optional<MsgAnswer>, defaultAnswer);
    QFETCH(MsgAnswer, answer);
    // The screen's own boxes, as the user sees them.
    setMessageService(nullptr);
    QString shown;
    onNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        shown = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    const MsgAnswer given = messages().ask("DİKKAT", "Yeniden çalıştırılsın mı?", MsgIcon::Warning,
                                           MsgButtons::YesNo, defaultAnswer);
    QCOMPARE(shown, QString("Yeniden çalıştırılsın mı?"));
    QCOMPARE(given, answer);
}

VELMORA_TEST_MAIN(TestMessages)
#include "tst_messages.moc"
