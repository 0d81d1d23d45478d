#include "support/testsupport.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dbui/dbctrlgrid.h"
#include "dbui/dbgrid.h"
#include "support/typing.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Thirty students over the search cursor, listed by school number.
struct Form {
    DataFixture fixture;
    ScriptedMessages messages;
    QWidget window;
    Dataset *ds = nullptr;

    Form()
    {
        for (int no = 1; no <= 30; ++no)
            insertStudent(fixture.db(), no, QStringLiteral("Öğrenci %1").arg(no, 2, 10, QChar('0')),
                          no <= 12 ? "9-A" : "9-B", {{"OB_GECDI_KALDI", no % 5 == 0 ? 1 : 0}});
        ds = fixture.data().TSorgulama;
        ds->refresh();
        ds->first();
        new QVBoxLayout(&window);
        window.resize(640, 420);
    }
    Database &db() { return fixture.db(); }
    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

QString label(DBCtrlGrid *grid, int row, const char *name)
{
    auto *l = qobject_cast<QLabel *>(grid->control(row, name));
    return l ? l->text() : QStringLiteral("<none>");
}

QCheckBox *box(DBCtrlGrid *grid, int row, const char *name)
{
    return qobject_cast<QCheckBox *>(grid->control(row, name));
}

DBCtrlGrid *panelGrid(Form &f)
{
    auto *grid = new DBCtrlGrid(&f.window);
    grid->setRowCount(5);
    grid->bind(f.fixture.data().DSorgulama,
               {{PanelControl::Kind::Text, "OB_OKUL_NO", "no", {}, 60, true, {}},
                {PanelControl::Kind::Text, "OB_ADI_SOYADI", "name", {}, 200, true, {}},
                {PanelControl::Kind::CheckBox, "OB_GECDI_KALDI", "mark", "Kaldı", 0, true, {}},
                {PanelControl::Kind::CheckBox, "ONAY", "tick", "İşlem", 0, false, {}}});
    f.window.layout()->addWidget(grid);
    return grid;
}

} // namespace

class TestGridEditing : public QObject {
    Q_OBJECT
private slots:
    void onlyVisiblePanelsFollowTheList();
    void clicksAndKeysMoveAndWrite();
    void editableGridCells();
    void refusedCellKeepsItsText();
    void insertAndDeleteRows();
};

void TestGridEditing::onlyVisiblePanelsFollowTheList()
{
    Form f;
    DBCtrlGrid *grid = panelGrid(f);
    f.show();
    QCOMPARE(grid->recordCount(), 30);
    QCOMPARE(grid->findChildren<QFrame *>(QRegularExpression("^panel\\d+$")).size(), 5);
    QCOMPARE(label(grid, 0, "no"), QString("1"));
    QCOMPARE(label(grid, 4, "name"), QString("Öğrenci 05"));
    QVERIFY(box(grid, 4, "mark")->isChecked());
    QVERIFY(!grid->panelFor(5));

    // The current record is always on screen; scrolling alone moves nothing.
    f.ds->moveTo(20);
    QCOMPARE(grid->topRow(), 16);
    QCOMPARE(label(grid, 20, "no"), QString("21"));
    QVERIFY(!grid->panelFor(0));
    grid->verticalScrollBar()->setValue(0);
    QCOMPARE(label(grid, 0, "no"), QString("1"));
    QCOMPARE(f.ds->recNo(), 20);

    // Changes made behind the cursor show once the change is over.
    f.ds->moveTo(1);
    f.db().execScript("UPDATE Veriler SET OB_ADI_SOYADI='Değişti' WHERE OB_OKUL_NO=2");
    f.db().notifyChanged();
    QTRY_COMPARE(label(grid, 1, "name"), QString("Değişti"));

    // Panels shown while the window was disabled look enabled again after.
    f.window.setEnabled(false);
    f.ds->moveTo(2);
    f.window.setEnabled(true);
    QWidget *panel = grid->panelFor(3);
    QCOMPARE(panel->palette().color(QPalette::Active, QPalette::WindowText),
             grid->palette().color(QPalette::Active, QPalette::Text));
    QCOMPARE(panel->palette().color(QPalette::Active, QPalette::Window),
             grid->palette().color(QPalette::Active, QPalette::Base));

    // A shorter list hides the panels it does not need.
    f.ds->setFilter("[OB_SINIFI]='9-A'");
    f.ds->setFiltered(true);
    f.ds->setIndexFieldNames("OB_OKUL_NO");
    f.ds->last();
    QCOMPARE(grid->recordCount(), 12);
    QCOMPARE(grid->topRow(), 7);
    f.ds->setFilter("OB_OKUL_NO = 3");
    QCOMPARE(grid->recordCount(), 1);
    QVERIFY(grid->panelFor(0)->isVisible());
    QVERIFY(!grid->panelFor(1));
    QCOMPARE(grid->findChildren<QFrame *>(QRegularExpression("^panel\\d+$"))[1]->isVisible(),
             false);
}

void TestGridEditing::clicksAndKeysMoveAndWrite()
{
    Form f;
    DBCtrlGrid *grid = panelGrid(f);
    f.show();

    QTest::mouseClick(grid->control(3, "name"), Qt::LeftButton);
    QCOMPARE(f.ds->recNo(), 3);
    QVERIFY(grid->hasFocus());

    // A tick moves to its record and writes; the record is posted on leaving.
    QTest::mouseClick(box(grid, 1, "tick"), Qt::LeftButton);
    QCOMPARE(f.ds->recNo(), 1);
    QVERIFY(f.ds->isEditing());
    QVERIFY(f.ds->asBoolean("ONAY"));
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler WHERE ONAY"), 0);
    QTest::mouseClick(grid->control(2, "no"), Qt::LeftButton);
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler WHERE ONAY AND OB_OKUL_NO=2"), 1);
    QVERIFY(box(grid, 1, "tick")->isChecked());

    // A read-only box only selects its record.
    QTest::mouseClick(box(grid, 4, "mark"), Qt::LeftButton);
    QCOMPARE(f.ds->recNo(), 4);
    QVERIFY(!f.ds->isEditing());
    QVERIFY(box(grid, 4, "mark")->isChecked());

    // Keys: Space ticks the current record's editable box, Down posts it.
    QTest::keyClick(grid, Qt::Key_Space);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(f.ds->recNo(), 5);
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler WHERE ONAY AND OB_OKUL_NO=5"), 1);
    QTest::keyClick(grid, Qt::Key_End);
    QCOMPARE(f.ds->recNo(), 29);
    QVERIFY(grid->panelFor(29));
    QTest::keyClick(grid, Qt::Key_PageUp);
    QCOMPARE(f.ds->recNo(), 24);
    QTest::keyClick(grid, Qt::Key_Home);
    QCOMPARE(f.ds->recNo(), 0);
    // Nothing else changed on the way.
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler WHERE ONAY"), 2);
}

namespace {

DBGrid *editGrid(Form &f, bool insertDelete, std::function<bool()> confirm = {})
{
    auto *grid = new DBGrid(&f.window);
    grid->setEditable(true);
    grid->setInsertDelete(insertDelete, std::move(confirm));
    grid->bind(f.fixture.data().DSorgulama, {{"OB_SINIFI"}, {"OB_OKUL_NO"}, {"OB_ADI_SOYADI"}});
    f.window.layout()->addWidget(grid);
    return grid;
}

QLineEdit *cellEditor(DBGrid *grid)
{
    return qobject_cast<QLineEdit *>(grid->cellEditor());
}

// The first key opens the current cell; the rest go where the focus is then.
void typeIntoCell(DBGrid *grid, const QString &text)
{
    typing::type(grid, text.left(1));
    typing::type(QApplication::focusWidget(), text.mid(1));
}

} // namespace

void TestGridEditing::editableGridCells()
{
    Form f;
    DBGrid *grid = editGrid(f, false);
    f.show();
    grid->setFocus();
    grid->setCurrentColumn(2);

    // Typing opens the cell with the first key; moving down writes and posts.
    typeIntoCell(grid, "Yeni Ad");
    QVERIFY(cellEditor(grid));
    QCOMPARE(cellEditor(grid)->text(), QString("Yeni Ad"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(f.ds->recNo(), 1);
    QVERIFY(!grid->cellEditor());
    QCOMPARE(sqlValue(f.db(), "SELECT OB_ADI_SOYADI FROM Veriler WHERE OB_OKUL_NO=1").toString(),
             QString("Yeni Ad"));

    // The number shown is typed back unchanged: nothing is edited.
    QTest::keyClick(grid, Qt::Key_Left);
    QCOMPARE(grid->currentColumn(), 1);
    QTest::keyClick(grid, Qt::Key_F2);
    QCOMPARE(cellEditor(grid)->text(), QString("2"));
    QTest::keyClick(cellEditor(grid), Qt::Key_Return);
    QTRY_VERIFY(!grid->cellEditor());
    QVERIFY(!f.ds->isEditing());

    // Esc drops the cell's text, a second Esc the record's changes.
    typeIntoCell(grid, "Z");
    QTest::keyClick(cellEditor(grid), Qt::Key_Escape);
    QVERIFY(!grid->cellEditor());
    QVERIFY(!f.ds->isEditing());
    grid->setCurrentColumn(2);
    typeIntoCell(grid, "Geçici");
    QTest::keyClick(cellEditor(grid), Qt::Key_Return);
    QTRY_VERIFY(f.ds->isEditing());
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!f.ds->isEditing());
    QCOMPARE(sqlValue(f.db(), "SELECT OB_ADI_SOYADI FROM Veriler WHERE OB_OKUL_NO=2").toString(),
             QString("Öğrenci 02"));

    // A text longer than the field cannot be typed.
    grid->setCurrentColumn(0);
    typeIntoCell(grid, "10-ABCD");
    QCOMPARE(cellEditor(grid)->text(), QString("10-AB"));
    QTest::keyClick(cellEditor(grid), Qt::Key_Escape);

    // Without inserting allowed, the keys for it do nothing.
    QTest::keyClick(grid, Qt::Key_Insert);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.ds->state(), Dataset::State::Browse);
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler"), 30);
    QCOMPARE(f.messages.count(), 0);
}

void TestGridEditing::refusedCellKeepsItsText()
{
    Form f;
    DBGrid *grid = editGrid(f, false);
    f.show();
    grid->setFocus();
    grid->setCurrentColumn(1);
    typeIntoCell(grid, "12x");
    QTest::keyClick(cellEditor(grid), Qt::Key_Return);
    QTRY_COMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().caption, QString("Error"));
    QVERIFY(cellEditor(grid));
    QCOMPARE(cellEditor(grid)->text(), QString("12x"));
    // Moving away is refused as well, and the record stays as stored.
    QTest::keyClick(cellEditor(grid), Qt::Key_Down);
    QCOMPARE(f.ds->recNo(), 0);
    QCOMPARE(f.messages.count(), 2);
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler WHERE OB_OKUL_NO=1"), 1);

    // The next ordinary thing: a good number, then on.
    cellEditor(grid)->selectAll();
    typing::type(cellEditor(grid), "77");
    QTest::keyClick(cellEditor(grid), Qt::Key_Down);
    // The renumbered record sorts last; the next one is current.
    QCOMPARE(f.ds->asInteger("OB_OKUL_NO"), 2);
    QCOMPARE(sqlValue(f.db(), "SELECT OB_ADI_SOYADI FROM Veriler WHERE OB_OKUL_NO=77").toString(),
             QString("Öğrenci 01"));
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler"), 30);
}

void TestGridEditing::insertAndDeleteRows()
{
    Form f;
    bool allow = false;
    int asked = 0;
    DBGrid *grid = editGrid(f, true, [&] {
        ++asked;
        return allow;
    });
    f.show();
    grid->setFocus();

    // Down on the last row appends one empty record, once; Esc drops it.
    f.ds->last();
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(f.ds->state(), Dataset::State::Insert);
    QCOMPARE(grid->model()->rowCount(), 31);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->model()->rowCount(), 31);
    QTest::keyClick(grid, Qt::Key_Escape);
    QCOMPARE(grid->model()->rowCount(), 30);

    // Insert, fill two cells, move on: the new record is stored.
    QTest::keyClick(grid, Qt::Key_Insert);
    QCOMPARE(f.ds->state(), Dataset::State::Insert);
    grid->setCurrentColumn(1);
    typeIntoCell(grid, "500");
    QTest::keyClick(cellEditor(grid), Qt::Key_Return);
    QTRY_VERIFY(!grid->cellEditor());
    grid->setCurrentColumn(2);
    typeIntoCell(grid, "Yeni Öğrenci");
    QTest::keyClick(cellEditor(grid), Qt::Key_Up);
    QCOMPARE(sqlValue(f.db(), "SELECT OB_ADI_SOYADI FROM Veriler WHERE OB_OKUL_NO=500").toString(),
             QString("Yeni Öğrenci"));

    // Delete asks first; the plain Delete key empties nothing.
    f.ds->locate("OB_OKUL_NO", 500);
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(asked, 0);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler"), 31);
    allow = true;
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler WHERE OB_OKUL_NO=500"), 0);
    QCOMPARE(sqlCount(f.db(), "SELECT count(*) FROM Veriler"), 30);
}

VELMORA_TEST_MAIN(TestGridEditing)
#include "tst_gridediting.moc"
