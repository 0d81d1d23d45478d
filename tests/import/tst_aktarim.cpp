// The import window opened from the main window's right-click menu: choosing
// the folder, the progress bar and its stop button, the result table and the
// refusals, each followed by the next ordinary step.

#include "support/paradoxschool.h"
#include "support/testsupport.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "import/aktarim.h"
#include "import/paradoximport.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace px = paradoxfixture;

namespace {

// Opens the window from the menu and runs `steps` in it; the window is closed after.
void inImportWindow(AppFixture &f, const std::function<void(Tfrm_paradox_aktarimi *)> &steps)
{
    bool ran = false;
    onNextModal([&](QWidget *modal) {
        auto *w = qobject_cast<Tfrm_paradox_aktarimi *>(modal);
        QVERIFY(w);
        ran = true;
        steps(w);
    });
    f.context().frm_anasayfa->PARADOXVERILERINIAKTAR1->trigger();
    QVERIFY(ran);
}

// "Gözat..." and the folder picked in the chooser.
void chooseFolder(Tfrm_paradox_aktarimi *w, const QString &folder)
{
    onNextModal([&](QWidget *modal) {
        auto *chooser = qobject_cast<QFileDialog *>(modal);
        QVERIFY(chooser);
        QCOMPARE(chooser->fileMode(), QFileDialog::Directory);
        chooseInFileDialog(chooser, folder);
    });
    QTest::mouseClick(w->GozatButton, Qt::LeftButton);
}

QStringList tableRows(QTableWidget *t)
{
    QStringList rows;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c)
            cells << t->item(r, c)->text();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TestImportWindow : public QObject {
    Q_OBJECT
private slots:
    void menuItem();
    void importsTheChosenFolder();
    void refusalsKeepTheWindowUsable();
    void stopChangesNothing();
    void refusedWhenTheFolderHoldsData();
};

void TestImportWindow::menuItem()
{
    AppFixture f;
    const QList<QAction *> actions = f.context().frm_anasayfa->PopupMenu1->actions();
    QAction *item = f.context().frm_anasayfa->PARADOXVERILERINIAKTAR1;
    QVERIFY(actions.contains(item));
    QCOMPARE(item->text(), QStringLiteral("PARADOX VERİLERİNİ AKTAR"));
    QVERIFY(actions.indexOf(f.context().frm_anasayfa->SERBESTSQL1) < actions.indexOf(item));
}

void TestImportWindow::importsTheChosenFolder()
{
    QTemporaryDir source;
    px::SchoolTables school = px::makeSchool(300);
    school.students[10]["OB_OKUL_NO"] = 1004.0; // set aside: a second 1004
    school.writeTo(source.path());
    AppFixture f;
    inImportWindow(f, [&](Tfrm_paradox_aktarimi *w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("PARADOX VERİLERİNİ AKTAR"));
        QVERIFY(w->KlasorEdit->hasFocus() || !w->isActiveWindow());
        QVERIFY(!w->RaporuAcButton->isEnabled());
        chooseFolder(w, source.path());
        QCOMPARE(QDir::fromNativeSeparators(w->KlasorEdit->text()), source.path());
        QTest::mouseClick(w->AktarButton, Qt::LeftButton);
        QCOMPARE(f.messages.count(), 0);
        QCOMPARE(tableRows(w->SonucTablosu),
                 QStringList({"Veriler.DB|300|299|1", "Okul_Blg.db|1|1|0", "Siniflar.db|24|24|0",
                              "ogretmenler.db|24|24|0", "yilsonu.db|6|6|0"}));
        QCOMPARE(w->ProgressBar1->value(), w->ProgressBar1->maximum());
        QCOMPARE(w->ProgressBar1->maximum(), 355);
        QVERIFY(QFileInfo::exists(w->reportPath()));
        QVERIFY(w->RaporLabel->text().contains(QStringLiteral("1 kayıt aktarılamadı")));
        QVERIFY(w->RaporLabel->text().contains(QDir::toNativeSeparators(w->reportPath())));
        QVERIFY(w->RaporuAcButton->isEnabled());
        // The folder holds data now: the window offers no second import.
        QVERIFY(!w->AktarButton->isEnabled());
        QVERIFY(w->KapatButton->isEnabled());
        QTest::mouseClick(w->KapatButton, Qt::LeftButton);
        QVERIFY(!w->isVisible());
    });
    // The main window's class list and the student dataset see the new data.
    QCOMPARE(f.context().frm_anasayfa->Sinif_List->count(), 25);
    // In Turkish order: 4-Ç after 4-C.
    QCOMPARE(f.context().frm_anasayfa->Sinif_List->itemText(21), QStringLiteral("4-C"));
    QCOMPARE(f.context().frm_anasayfa->Sinif_List->itemText(22), QStringLiteral("4-Ç"));
    QCOMPARE(f.data().TKayitlar->recordCount(), 299);
    QVERIFY(f.data().TKayitlar->locate("OB_OKUL_NO", 1003));
    QCOMPARE(f.data().TKayitlar->asString("OB_ADI_SOYADI"), QStringLiteral("İsmail Ayşe 3 Muğla"));
}

void TestImportWindow::refusalsKeepTheWindowUsable()
{
    QTemporaryDir source;
    px::makeSchool(12).writeTo(source.path());
    QTemporaryDir incomplete;
    px::makeSchool(3).writeTo(incomplete.path());
    QVERIFY(QFile::remove(QDir(incomplete.path()).filePath("Veriler.DB")));
    AppFixture f;
    inImportWindow(f, [&](Tfrm_paradox_aktarimi *w) {
        // No folder yet.
        QTest::mouseClick(w->AktarButton, Qt::LeftButton);
        QCOMPARE(f.messages.last().text,
                 QStringLiteral("İşlem durduruldu.\r\n\r\nÖnce Paradox tablolarının bulunduğu "
                                "klasörü seçin."));
        // A folder without the student table: the message names the file.
        w->KlasorEdit->setText(QDir::toNativeSeparators(incomplete.path()));
        QTest::keyClick(w->KlasorEdit, Qt::Key_Return);
        QCOMPARE(f.messages.count(), 2);
        QVERIFY(f.messages.last().text.contains(
            QDir::toNativeSeparators(QDir(incomplete.path()).filePath("Veriler.DB"))));
        QCOMPARE(w->SonucTablosu->rowCount(), 0);
        QVERIFY(w->AktarButton->isEnabled() && w->KlasorEdit->isEnabled());
        // The chooser cancelled keeps the typed folder.
        onNextModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
        QTest::mouseClick(w->GozatButton, Qt::LeftButton);
        QCOMPARE(QDir::fromNativeSeparators(w->KlasorEdit->text()), incomplete.path());
        // Then the right folder goes in.
        chooseFolder(w, source.path());
        QTest::mouseClick(w->AktarButton, Qt::LeftButton);
        QCOMPARE(f.messages.count(), 2);
        QCOMPARE(w->SonucTablosu->item(0, 2)->text(), QStringLiteral("12"));
    });
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler"), 12);
}

void TestImportWindow::stopChangesNothing()
{
    QTemporaryDir source;
    px::makeSchool(300).writeTo(source.path());
    AppFixture f;
    inImportWindow(f, [&](Tfrm_paradox_aktarimi *w) {
        w->KlasorEdit->setText(source.path());
        // "Durdur" as soon as the import lets the window take a click.
        QTimer::singleShot(0, w, [w] {
            QVERIFY(w->isRunning());
            QVERIFY(w->DurdurButton->isEnabled());
            QVERIFY(!w->KapatButton->isEnabled() && !w->AktarButton->isEnabled());
            QTest::mouseClick(w->DurdurButton, Qt::LeftButton);
        });
        QTest::mouseClick(w->AktarButton, Qt::LeftButton);
        QCOMPARE(f.messages.last().text, QStringLiteral("Aktarım durduruldu. Veri klasöründe "
                                                        "hiçbir şey değiştirilmedi."));
        QVERIFY(!w->isRunning());
        QCOMPARE(w->SonucTablosu->rowCount(), 0);
        QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler"), 0);
        QVERIFY(QDir(f.data().dataFolder()).entryList({"aktarim-*"}, QDir::Files).isEmpty());
        // Going again brings everything in.
        QTest::mouseClick(w->AktarButton, Qt::LeftButton);
        QCOMPARE(w->SonucTablosu->rowCount(), 5);
    });
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler"), 300);
}

void TestImportWindow::refusedWhenTheFolderHoldsData()
{
    AppFixture f;
    insertTeacher(f.db(), QStringLiteral("Ali Veli"), QStringLiteral("1-A"));
    {
        // The import window does not open (were it to, it is closed and named here).
        ModalWatch watch;
        f.context().frm_anasayfa->PARADOXVERILERINIAKTAR1->trigger();
        QCOMPARE(watch.seen, QStringList());
    }
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().text, paradoximport::notEmptyText());
    QCOMPARE(f.messages.last().kind, MsgKind::Standard);
    // The next ordinary thing: the free SQL item still opens its window.
    onNextModal(
        [](QWidget *modal) { QCOMPARE(modal->objectName(), QStringLiteral("SerbestSQL")); });
    f.context().frm_anasayfa->SERBESTSQL1->trigger();
}

VELMORA_TEST_MAIN(TestImportWindow)
#include "tst_aktarim.moc"
