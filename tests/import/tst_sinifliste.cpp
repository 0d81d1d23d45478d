// "SINIF LİSTESİ AL" from the main window's right-click menu, driven as a
// teacher does: the file chosen, the preview read, a differing value and an
// offer ticked, "Aktar"; the columns of unknown headings mapped once; a file
// that is no list refused with nothing changed.

#include "support/listfixtures.h"
#include "support/testsupport.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/backup.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "import/listimport.h"
#include "import/sinifliste.h"
#include "import/sutunesleme.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

namespace fx = listfixtures;

namespace {

// The menu item, the file chosen in the dialog, then `steps` in the preview.
void throughTheMenu(AppFixture &f, const QString &file,
                    const std::function<void(Tfrm_sinif_listesi *)> &steps)
{
    // Set only from inside the preview handler, so the check after the trigger fails if the menu
    // ends in a message or some other window instead of the preview.
    bool ran = false;
    // The file chooser is the first modal. The preview handler is registered from inside it, just
    // before the file is chosen, so it catches the window that the choice opens.
    onNextModal([&](QWidget *chooser) {
        QCOMPARE(chooser->objectName(), QStringLiteral("DosyaSecici"));
        onNextModal([&](QWidget *modal) {
            // qobject_cast yields null for any other window, such as a message box, so the QVERIFY
            // stops the test there rather than handing null to `steps`.
            auto *w = qobject_cast<Tfrm_sinif_listesi *>(modal);
            QVERIFY(w);
            ran = true;
            steps(w);
        });
        chooseInFileDialog(chooser, file);
    });
    // The test expects the whole menu flow, with both modals, to have run by the time trigger
    // returns.
    f.context().frm_anasayfa->SINIFLISTESIAL1->trigger();
    QVERIFY(ran);
}

// A column of the preview, top to bottom.
QStringList column(QTableView *view, const QString &title)
{
    QAbstractItemModel *m = view->model();
    // `c` stops at the first header equal to `title`. With no match it equals columnCount, the
    // indexes are invalid, and the list holds empty strings rather than failing.
    int c = 0;
    while (c < m->columnCount() && m->headerData(c, Qt::Horizontal).toString() != title)
        ++c;
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

// Unlike `column`, this returns an invalid index when no header matches, so data() on it gives an
// empty value.
QModelIndex cell(QTableView *view, int row, const QString &title)
{
    QAbstractItemModel *m = view->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal).toString() == title)
            return m->index(row, c);
    }
    return {};
}

// The item texts in row order, so comparisons also check the order of the offers.
QStringList offers(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class TestClassListWindow : public QObject {
    Q_OBJECT
private slots:
    void menuItem();
    void previewTickAndImport();
    void unknownHeadingsAreMappedOnce();
    void aFileThatIsNoListChangesNothing();
};

void TestClassListWindow::menuItem()
{
    AppFixture f;
    const QList<QAction *> actions = f.context().frm_anasayfa->PopupMenu1->actions();
    // The item's position is looked up so the next check can test which action follows it.
    const int at = int(actions.indexOf(f.context().frm_anasayfa->SINIFLISTESIAL1));
    QCOMPARE(actions.value(at)->text(), QStringLiteral("SINIF LİSTESİ AL"));
    // Beside the other way of bringing students in.
    QCOMPARE(actions.value(at + 1), f.context().frm_anasayfa->PARADOXVERILERINIAKTAR1);
}

void TestClassListWindow::previewTickAndImport()
{
    AppFixture f;
    // Already in the school, typed by hand with another sex.
    insertStudent(f.db(), 102, QStringLiteral("Şükrü Doğan"), QStringLiteral("9-A"),
                  {{"OB_CINSIYETI", QStringLiteral("Kız")}});
    // The file holds six rows. The second is expected to match the seeded student 102, so it
    // becomes the one update.
    throughTheMenu(f, fx::path(QStringLiteral("eokul.XLS")), [&](Tfrm_sinif_listesi *w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("SINIF LİSTESİ AL"));
        QTableView *grid = w->OnizlemeTablosu;
        QCOMPARE(column(grid, QStringLiteral("İşlem")),
                 QStringList({"Yeni", "Güncelleme", "Yeni", "Yeni", "Yeni", "Yeni"}));
        QCOMPARE(column(grid, QStringLiteral("Adı Soyadı")).value(5),
                 QStringLiteral("ĞÜLİZAR ÖZTÜRK"));
        // The differing value beside the stored one, not ticked.
        const QModelIndex sex = cell(grid, 1, QStringLiteral("Cinsiyeti"));
        // The cell shows the file's value with the stored one in parentheses. Left unchecked, the
        // stored value is kept.
        QCOMPARE(sex.data().toString(), QStringLiteral("Erkek  (kayıtlı: Kız)"));
        QCOMPARE(sex.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(sex.flags() & Qt::ItemIsUserCheckable);
        QCOMPARE(
            offers(w->TeklifListesi),
            QStringList({"9-A sınıfı oluşturulsun (dosyada: 15 - 9. Sınıf / A Şubesi (Sayısal) "
                         "Sınıf Listesi)",
                         "9-A sınıfının öğretmeni olarak AYTEN KORKMAZ kaydedilsin",
                         "9-B sınıfı oluşturulsun (dosyada: 16 - 9. Sınıf / B Şubesi (Eşit "
                         "Ağırlık) Sınıf Listesi)",
                         "9-B sınıfının öğretmeni olarak MURAT ÖZDEMİR kaydedilsin"}));
        // The counts match the İşlem column: five Yeni and one Güncelleme make six rows.
        QCOMPARE(w->OzetLabel->text(), QStringLiteral("5 yeni öğrenci, 1 güncelleme, 0 değişmeyen, "
                                                      "0 atlanacak satır."));

        // Nothing is written while the teacher looks.
        QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler"), 1);
        QVERIFY(backup::list(f.data().dataFolder()).isEmpty());

        // Ticking goes through the model's CheckStateRole, as a click on the checkbox would. The
        // summary then counts one ticked differing value.
        QVERIFY(grid->model()->setData(sex, Qt::Checked, Qt::CheckStateRole));
        QVERIFY(w->OzetLabel->text().contains(QStringLiteral("İşaretli 1 farklı değer")));
        // Offer 3 is the 9-B teacher. Unticking it is why 9-B is still created but gets no row in
        // ogretmenler.
        w->TeklifListesi->item(3)->setCheckState(Qt::Unchecked); // not this teacher
        QTest::mouseClick(w->AktarButton, Qt::LeftButton);
        // Polled, since the window may close only after events are processed.
        QTRY_VERIFY(!w->isVisible());
    });
    QCOMPARE(f.messages.count(), 1);
    const QString end = f.messages.last().text;
    // Only the text up to "Yedek: " is compared. Two classes come from offers 0 and 2, and one
    // teacher remains because offer 3 was unticked.
    QVERIFY2(end.startsWith(QStringLiteral("Sınıf listesi alındı.\r\n\r\nYeni öğrenci: 5\r\n"
                                           "Güncellenen öğrenci: 1\r\nAtlanan satır: 0\r\n"
                                           "Oluşturulan sınıf: 2\r\nEklenen sınıf öğretmeni: 1\r\n"
                                           "Yedek: ")),
             qPrintable(end));
    // One seeded student plus five new ones.
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler"), 6);
    // The sex changes because its cell was ticked, while the stored name is left as typed.
    QCOMPARE(sqlValue(f.db(), "SELECT OB_CINSIYETI || '|' || OB_ADI_SOYADI FROM Veriler WHERE "
                              "OB_OKUL_NO = 102"),
             QVariant(QStringLiteral("Erkek|Şükrü Doğan")));
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM ogretmenler WHERE SINIFI = '9-B'"), 0);
    // The import made exactly one backup, tagged as a class list.
    QCOMPARE(backup::list(f.data().dataFolder()).size(), 1);
    QCOMPARE(backup::list(f.data().dataFolder()).first().reason, backup::Reason::ClassList);
    // The main window lists the class of the new teacher.
    QVERIFY(f.context().frm_anasayfa->Sinif_List->findText(QStringLiteral("9-A")) > 0);
}

void TestClassListWindow::unknownHeadingsAreMappedOnce()
{
    AppFixture f;
    // The class and its teacher exist beforehand so that 9-C can be picked in SinifCombo later.
    insertClass(f.db(), QStringLiteral("9-C"));
    insertTeacher(f.db(), QStringLiteral("Ayşe Yılmaz"), QStringLiteral("9-C"));
    const QString file = fx::path(QStringLiteral("bilinmeyen.csv"));
    {
        // Built directly rather than through the menu, so the test calls openFile itself.
        Tfrm_sinif_listesi w(f.data());
        bool asked = false;
        // Registered before openFile, because the mapping dialog opens modally inside that call.
        onNextModal([&](QWidget *modal) {
            auto *map = qobject_cast<Tfrm_sutun_esleme *>(modal);
            QVERIFY(map);
            asked = true;
            // Row 1 describes the file's second column: column 1 holds its heading and column 2
            // sample values.
            QCOMPARE(map->EslemeTablosu->item(1, 1)->text(), QStringLiteral("İsim Soyisim"));
            QCOMPARE(map->EslemeTablosu->item(1, 2)->text(),
                     QStringLiteral("NAZLI ERDOĞAN, ONUR İNCE"));
            // Each file column has one combo named Alan plus its row number.
            auto box = [&](int i) {
                return map->findChild<QComboBox *>(QStringLiteral("Alan%1").arg(i));
            };
            // "Numara" is offered as the school number; the name alone is not enough.
            QCOMPARE(box(0)->currentText(), QStringLiteral("Okul No"));
            // Moving box 0 off Okul No leaves only the name mapped, which the dialog must refuse.
            box(0)->setCurrentIndex(0);
            box(1)->setCurrentIndex(box(1)->findText(QStringLiteral("Adı Soyadı")));
            QTest::mouseClick(map->TamamButton, Qt::LeftButton);
            // The refused Tamam gives one message naming both required fields and keeps the dialog
            // open.
            QCOMPARE(f.messages.count(), 1);
            QVERIFY(f.messages.last().text.contains(QStringLiteral("Okul No ile Adı Soyadı")));
            QVERIFY(map->isVisible());
            // With Okul No restored and the third column mapped to Cinsiyeti, the second Tamam is
            // accepted.
            box(0)->setCurrentIndex(box(0)->findText(QStringLiteral("Okul No")));
            box(2)->setCurrentIndex(box(2)->findText(QStringLiteral("Cinsiyeti")));
            QTest::mouseClick(map->TamamButton, Qt::LeftButton);
        });
        QVERIFY(w.openFile(file));
        QVERIFY(asked);
        // The file names no class: the rows wait for one.
        QCOMPARE(column(w.OnizlemeTablosu, QStringLiteral("İşlem")),
                 QStringList({"Atlanacak", "Atlanacak"}));
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // test emits it to make the window apply the class.
        w.SinifCombo->setCurrentIndex(w.SinifCombo->findText(QStringLiteral("9-C")));
        emit w.SinifCombo->activated(w.SinifCombo->currentIndex());
        QCOMPARE(column(w.OnizlemeTablosu, QStringLiteral("İşlem")), QStringList({"Yeni", "Yeni"}));
        QCOMPARE(column(w.OnizlemeTablosu, QStringLiteral("Sınıfı")), QStringList({"9-C", "9-C"}));
        // Called directly. The window is destroyed at the closing brace, before the database is
        // read.
        w.AktarButtonClick();
    }
    // Both rows landed in 9-C, with the sex taken from the mapped third column.
    QCOMPARE(sqlValue(f.db(), "SELECT group_concat(OB_ADI_SOYADI || '/' || OB_CINSIYETI, ',') "
                              "FROM Veriler WHERE OB_SINIFI = '9-C'"),
             QVariant(QStringLiteral("NAZLI ERDOĞAN/Kız,ONUR İNCE/Erkek")));

    // The same headings again: no question.
    ModalWatch watch;
    // A fresh window on the same headings must open without any modal, because the mapping from
    // the first run is reused.
    Tfrm_sinif_listesi again(f.data());
    QVERIFY(again.openFile(file));
    QVERIFY2(watch.seen.isEmpty(), qPrintable(watch.seen.join(',')));
    // The reused mapping still yields both rows.
    QCOMPARE(again.plan().rows.size(), 2);
}

void TestClassListWindow::aFileThatIsNoListChangesNothing()
{
    AppFixture f;
    // Listing taken before anything runs, so the end can show that no file was added or removed.
    const QStringList before = QDir(f.data().dataFolder()).entryList(QDir::Files);
    for (const QString &name : {QStringLiteral("resim.xls"), QStringLiteral("parolali.xlsx")}) {
        // Cleared per file, so the count of one holds for each file separately.
        f.messages.clear();
        bool chose = false;
        // Records any modal except the file chooser, so a preview opening would show up in `seen`.
        ModalWatch previews(ModalWatch::AllButFileDialogs);
        onNextModal([&](QWidget *chooser) {
            chose = true;
            chooseInFileDialog(chooser, fx::path(name));
        });
        f.context().frm_anasayfa->SINIFLISTESIAL1->trigger();
        QVERIFY(chose);
        // A message, and no preview window.
        QVERIFY(previews.seen.isEmpty());
        QCOMPARE(f.messages.count(), 1);
        QVERIFY(f.messages.last().text.startsWith(QStringLiteral("İşlem durduruldu.")));
        // The refusal names the file with native separators.
        QVERIFY(f.messages.last().text.contains(QDir::toNativeSeparators(fx::path(name))));
    }
    // Same listing, no backup, and an empty Veriler table: neither file left any trace.
    QCOMPARE(QDir(f.data().dataFolder()).entryList(QDir::Files), before);
    QVERIFY(backup::list(f.data().dataFolder()).isEmpty());
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler"), 0);
}

VELMORA_TEST_MAIN(TestClassListWindow)
#include "tst_sinifliste.moc"
