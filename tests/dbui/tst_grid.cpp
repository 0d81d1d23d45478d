/*
 * Tests DBGrid over the application's data module: binding columns and titles, keeping the
 * selected row in step with the dataset cursor, moving the cursor by mouse and keys, saving an
 * edited record when another row is clicked, following inserted, cancelled and externally changed
 * rows, the double-click signal, and reading only the rows a view paints. GridForm builds one
 * window holding the grid and any extra editors over a DataFixture's data, and ScriptedMessages
 * records the message boxes so tests can count them. Most tests seed rows with the insert helpers,
 * refresh the dataset, bind the grid, show the window, act on it, then check that recNo,
 * selectedRow and the shown text agree.
 */
#include "support/testsupport.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/statement.h"
#include "dbui/dateedit.h"
#include "dbui/dbedit.h"
#include "dbui/dbgrid.h"

#include <QHeaderView>
#include <QSet>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// A grid and an edit box over the same data, in one active window.
struct GridForm {
    // Declared before window, so the widgets bound to its datasets are destroyed before the
    // fixture.
    DataFixture fixture;
    // Takes the place of message boxes shown during a test; tests check how many there were and
    // their captions.
    ScriptedMessages messages;
    QWidget window;
    // Owned by window through its parent; made before the constructor body so the layout there can
    // take it.
    DBGrid *grid = new DBGrid(&window);

    GridForm()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        window.resize(500, 400);
    }
    Tdatalar &data() { return fixture.data(); }
    Database &db() { return fixture.db(); }
    // Adding the widget to the layout reparents it to window, which then owns it; it is returned
    // so the caller can bind it.
    template <typename W> W *add(W *w)
    {
        window.layout()->addWidget(w);
        return w;
    }
    bool show()
    {
        window.show();
        // Key, focus and click checks need an active window, so callers wrap this in QVERIFY and
        // stop if activation times out.
        return QTest::qWaitForWindowActive(&window);
    }
    // Classes "C0", "C1", ... in table order, the first one current.
    void classes(int count)
    {
        for (int i = 0; i < count; ++i)
            insertClass(db(), QStringLiteral("C%1").arg(i));
        // The rows were written straight to the database, so the dataset is refreshed before being
        // read, then put on its first record.
        data().TSiniflar->refresh();
        data().TSiniflar->first();
    }
    int selectedRow() const
    {
        const QModelIndexList rows = grid->selectionModel()->selectedRows();
        // -1 when no row or more than one row is selected, so a stray multi-selection fails every
        // comparison with a row number.
        return rows.size() == 1 ? rows.first().row() : -1;
    }
    QPoint rowCentre(int row) const
    {
        // Five pixels into the first column of the row, which lands inside the cell whatever the
        // widths are.
        return QPoint(grid->columnViewportPosition(0) + 5, grid->rowViewportPosition(row) + 5);
    }
    void click(int row) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowCentre(row)); }
};

// Data rows store these as int; userMovesDataset casts them back.
enum Move { Click, Down, Up, End, Home, Letter, RightClick };

} // namespace

class TestGrid : public QObject {
    Q_OBJECT
private slots:
    void columnsAndTitles();
    void selectionFollowsDataset();
    void userMovesDataset_data();
    void userMovesDataset();
    void saveOnMoveKeepsTheClickedRecord();
    void refusedSaveStaysOnEditedRecord();
    void insertedRowComesAndGoes();
    void followsChangesBehindTheCursor();
    void doubleClick();
    void largeTableReadsOnlyShownRows();
};

void TestGrid::columnsAndTitles()
{
    GridForm f;
    insertStudent(f.db(), 7, QStringLiteral("Ali Yılmaz"), QStringLiteral("9-A"),
                  {{"OB_CINSIYETI", "Erkek"}, {"OB_GECDI_KALDI", 1}});
    f.data().TSorgulama->refresh();
    f.data().TKayitlar->refresh();
    // An empty title lets the bound data source's field label show, so the same columns bound to
    // two sources give two sets of titles.
    const QList<GridColumn> found{{"OB_OKUL_NO", {}, Qt::AlignCenter, 0},
                                  {"OB_ADI_SOYADI", {}, {}, 0},
                                  {"OB_CINSIYETI", {}, {}, 0},
                                  {"OB_SINIFI", {}, Qt::AlignCenter, 0}};
    auto titles = [](DatasetGridModel *m) {
        QStringList out;
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    };

    f.grid->bind(f.data().DSorgulama, found);
    DatasetGridModel *m = f.grid->gridModel();
    QCOMPARE(titles(m), QStringList({"Okul No", "Adı Soyadı", "Cinsiyeti", "Sınıfı"}));
    QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("7"));
    // An alignment given for a column is kept; a text column given none is left and vertically
    // centred.
    QCOMPARE(m->data(m->index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignCenter);
    QCOMPARE(m->data(m->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignLeft | Qt::AlignVCenter);

    f.grid->bind(f.data().DKayitlar, found);
    QCOMPARE(titles(f.grid->gridModel()),
             QStringList({"OKUL NO", "ADI SOYADI", "CİNSİYETİ", "SINIFI"}));

    // Every field shown in grids, in order; logical fields as their texts,
    // numbers to the right when nobody said otherwise.
    f.grid->bind(f.data().DSorgulama);
    // Bound without a column list, the grid shows every field marked for grids, and a number field
    // given no alignment is right-aligned.
    m = f.grid->gridModel();
    QCOMPARE(titles(m),
             QStringList({"Sınıfı", "Okul No", "Adı Soyadı", "Cinsiyeti", "Geçti/Kaldı", "ONAY"}));
    // OB_GECDI_KALDI was stored as 1 and is shown as its logical text, not the number.
    QCOMPARE(m->data(m->index(0, 4)).toString(), QStringLiteral("Kaldı"));
    QCOMPARE(m->data(m->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignRight | Qt::AlignVCenter);
    QVERIFY(f.grid->columnWidth(2) > f.grid->columnWidth(0)); // 33 characters against 7

    f.grid->bind(f.data().DSiniflar, {{"SINIF_ADI", "Kayıtlı Sınıflar", Qt::AlignCenter, 0}});
    QCOMPARE(titles(f.grid->gridModel()), QStringList({"Kayıtlı Sınıflar"}));

    // Binding a column the grid rejects throws EngineError.
    QVERIFY_THROWS_EXCEPTION(EngineError, f.grid->bind(f.data().DSorgulama, {{"OB_DOGUM_YERI"}}));
}

void TestGrid::selectionFollowsDataset()
{
    GridForm f;
    f.classes(5);
    Dataset *ds = f.data().TSiniflar;
    f.grid->bind(f.data().DSiniflar);
    // With tab stop off the focus policy becomes NoFocus, as checked at the end, so the grid never
    // has focus here.
    f.grid->setTabStop(false);
    QVERIFY(f.show());
    QCOMPARE(f.selectedRow(), 0);

    // Each kind of cursor move (moveTo, last, locate) must move the selection with it.
    ds->moveTo(3);
    QCOMPARE(f.selectedRow(), 3);
    ds->last();
    QCOMPARE(f.selectedRow(), 4);
    QVERIFY(ds->locate("SINIF_ADI", "C1"));
    QCOMPARE(f.selectedRow(), 1);

    // The row stays marked while another control has the focus.
    QVERIFY(!f.grid->hasFocus());
    QCOMPARE(f.grid->palette().color(QPalette::Inactive, QPalette::Highlight),
             f.grid->palette().color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(f.grid->focusPolicy(), Qt::NoFocus);
}

void TestGrid::userMovesDataset_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("move");
    QTest::addColumn<int>("expected");
    // Each row gives the start record, the move, and the record expected after it, out of 40
    // classes numbered 0 to 39.
    QTest::newRow("click") << 0 << int(Click) << 3;
    QTest::newRow("down") << 2 << int(Down) << 3;
    QTest::newRow("up at the top") << 0 << int(Up) << 0;
    QTest::newRow("down at the bottom") << 39 << int(Down) << 39;
    QTest::newRow("end") << 5 << int(End) << 39;
    QTest::newRow("home") << 5 << int(Home) << 0;
    // Every class name starts with C, and typing C must not move the cursor.
    QTest::newRow("typed letter") << 5 << int(Letter) << 5;
    QTest::newRow("right click") << 5 << int(RightClick) << 5;
}

void TestGrid::userMovesDataset()
{
    QFETCH(int, start);
    QFETCH(int, move);
    QFETCH(int, expected);
    GridForm f;
    f.classes(40);
    Dataset *ds = f.data().TSiniflar;
    f.grid->bind(f.data().DSiniflar);
    QVERIFY(f.show());
    ds->moveTo(start);

    switch (Move(move)) {
    case Click:
        // The click aims at the expected row, and it also gives the grid the focus.
        f.click(expected);
        QVERIFY(f.grid->hasFocus());
        break;
    case Down:
        QTest::keyClick(f.grid, Qt::Key_Down);
        break;
    case Up:
        QTest::keyClick(f.grid, Qt::Key_Up);
        break;
    case End:
        QTest::keyClick(f.grid, Qt::Key_End);
        break;
    case Home:
        QTest::keyClick(f.grid, Qt::Key_Home);
        break;
    case Letter:
        QTest::keyClick(f.grid, Qt::Key_C);
        break;
    case RightClick:
        // The right click lands on row 2, yet the cursor must stay on 5.
        QTest::mouseClick(f.grid->viewport(), Qt::RightButton, {}, f.rowCentre(2));
        break;
    }
    // Cursor, selection and the value read from the dataset must all agree.
    QCOMPARE(ds->recNo(), expected);
    QCOMPARE(f.selectedRow(), expected);
    QCOMPARE(ds->asString("SINIF_ADI"), QStringLiteral("C%1").arg(expected));
}

void TestGrid::saveOnMoveKeepsTheClickedRecord()
{
    GridForm f;
    const QStringList names{"Ayla", "Burak", "Cem", "Deniz"};
    for (int i = 0; i < names.size(); ++i)
        insertStudent(f.db(), i + 1, names[i], QStringLiteral("9-A"));
    Dataset *ds = f.data().TKayitlar;
    // Sorted by name, so row 0 is Ayla and the DBEdit starts on her.
    ds->setIndexFieldNames("OB_ADI_SOYADI");
    f.grid->bind(f.data().DKayitlar, {{"OB_ADI_SOYADI"}});
    auto *name = f.add(new DBEdit);
    name->bind(f.data().DKayitlar, "OB_ADI_SOYADI");
    QVERIFY(f.show());
    QCOMPARE(name->text(), QStringLiteral("Ayla"));

    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Zeynep");
    // The unsaved edit already shows in the grid's row 0.
    QCOMPARE(f.grid->gridModel()->index(0, 0).data().toString(), QStringLiteral("Zeynep"));

    // Posting moves Zeynep to the end; the grid still lands on Cem.
    f.click(2);
    QCOMPARE(ds->state(), Dataset::State::Browse);
    QCOMPARE(sqlValue(f.db(), "SELECT OB_ADI_SOYADI FROM Veriler WHERE OB_OKUL_NO = 1").toString(),
             QStringLiteral("Zeynep"));
    QCOMPARE(ds->asString("OB_ADI_SOYADI"), QStringLiteral("Cem"));
    // Cem was row 2 when clicked; after saving, Zeynep sorts last and Cem sits at row 1.
    QCOMPARE(f.selectedRow(), 1);
    QCOMPARE(name->text(), QStringLiteral("Cem"));
    QCOMPARE(f.grid->gridModel()->index(3, 0).data().toString(), QStringLiteral("Zeynep"));
    // Saving on move shows no message.
    QCOMPARE(f.messages.count(), 0);
}

void TestGrid::refusedSaveStaysOnEditedRecord()
{
    GridForm f;
    insertStudent(f.db(), 1, QStringLiteral("Ayla"), QStringLiteral("9-A"));
    insertStudent(f.db(), 2, QStringLiteral("Burak"), QStringLiteral("9-A"));
    Dataset *ds = f.data().TKayitlar;
    ds->refresh();
    f.grid->bind(f.data().DKayitlar, {{"OB_OKUL_NO"}, {"OB_ADI_SOYADI"}});
    auto *number = f.add(new DBEdit);
    number->bind(f.data().DKayitlar, "OB_OKUL_NO");
    auto *born = f.add(new DBDateEdit);
    born->bind(f.data().DKayitlar, "OB_DOGUM_YILI");
    QVERIFY(f.show());

    // A date the engine cannot take: the grid does not move.
    born->setFocus();
    // 31 February cannot be stored, so clicking another row is refused with one message and the
    // cursor stays on record 0.
    QTest::keyClicks(born, "31.02.2010");
    f.click(1);
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(ds->recNo(), 0);
    QCOMPARE(f.selectedRow(), 0);
    QCOMPARE(born->text(), QStringLiteral("31.02.2010"));
    born->setFocus();
    born->selectAll();
    // Clearing the date means only the duplicate number below blocks the next save.
    QTest::keyClick(born, Qt::Key_Backspace);

    // A school number another record has: the post fails, the edit stays.
    number->setFocus();
    number->selectAll();
    // 2 is Burak's school number, so posting it must fail.
    QTest::keyClicks(number, "2");
    f.click(1);
    QCOMPARE(f.messages.count(), 2);
    QCOMPARE(f.messages.last().caption, QStringLiteral("Error"));
    // The dataset stays in Edit on Ayla, the typed number is kept, and the stored record still has
    // number 1.
    QCOMPARE(ds->state(), Dataset::State::Edit);
    QCOMPARE(ds->asString("OB_ADI_SOYADI"), QStringLiteral("Ayla"));
    QCOMPARE(f.selectedRow(), 0);
    QCOMPARE(number->text(), QStringLiteral("2"));
    QCOMPARE(sqlCount(f.db(), "SELECT COUNT(*) FROM Veriler WHERE OB_OKUL_NO = 1"), 1);
}

void TestGrid::insertedRowComesAndGoes()
{
    GridForm f;
    f.classes(3);
    Dataset *ds = f.data().TSiniflar;
    f.grid->bind(f.data().DSiniflar);
    QVERIFY(f.show());
    DatasetGridModel *m = f.grid->gridModel();

    // Appending adds a fourth row at the end and selects it; clicking that same row must not post
    // it.
    ds->append();
    QCOMPARE(m->rowCount(), 4);
    QCOMPARE(f.selectedRow(), 3);
    ds->setValue("SINIF_ADI", "12-F");
    QCOMPARE(m->index(3, 0).data().toString(), QStringLiteral("12-F"));
    f.click(3); // the new row itself: nothing to do
    QCOMPARE(ds->state(), Dataset::State::Insert);
    ds->cancel();
    // Cancel drops the row, and the selection returns to row 0, where the cursor was before
    // append.
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(f.selectedRow(), 0);

    ds->moveTo(1);
    // Insert puts the new row at the cursor, pushing C1 down to row 2.
    ds->insert();
    QCOMPARE(m->rowCount(), 4);
    QCOMPARE(f.selectedRow(), 1);
    QCOMPARE(m->index(2, 0).data().toString(), QStringLiteral("C1"));
    ds->setValue("SINIF_ADI", "8-E");
    // Row 3 is C2 now, so the click posts 8-E and lands on C2.
    f.click(3); // save-on-move posts the new class
    QCOMPARE(sqlCount(f.db(), "SELECT COUNT(*) FROM Siniflar"), 4);
    QCOMPARE(ds->asString("SINIF_ADI"), QStringLiteral("C2"));
}

void TestGrid::followsChangesBehindTheCursor()
{
    GridForm f;
    f.classes(3);
    f.grid->bind(f.data().DSiniflar);
    QVERIFY(f.show());
    // A width set by the user must survive the grid reloading after a change behind it.
    f.grid->setColumnWidth(0, 123); // as the user dragged it
    insertClass(f.db(), "11-B");
    // QTRY_COMPARE polls, because the grid picks up the new row later, not during the call.
    QTRY_COMPARE(f.grid->gridModel()->rowCount(), 4);
    QCOMPARE(f.grid->columnWidth(0), 123);
    QCOMPARE(f.grid->gridModel()->index(3, 0).data().toString(), QStringLiteral("11-B"));
    Statement(f.db().sqliteHandle(), "DELETE FROM Siniflar WHERE SINIF_ADI = 'C0'").execute();
    // The delete runs as a raw statement, so the change is announced by hand before waiting for
    // the grid.
    f.db().notifyChanged();
    QTRY_COMPARE(f.grid->gridModel()->rowCount(), 3);
    QCOMPARE(f.grid->gridModel()->index(0, 0).data().toString(), QStringLiteral("C1"));
}

void TestGrid::doubleClick()
{
    GridForm f;
    f.classes(3);
    f.grid->bind(f.data().DSiniflar);
    QVERIFY(f.show());
    QSignalSpy spy(f.grid, &DBGrid::recordDoubleClicked);
    // A double-click on a row emits once and moves the cursor to it; one near the viewport bottom,
    // below the three rows, emits nothing.
    QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, f.rowCentre(2));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.data().TSiniflar->recNo(), 2);
    QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {},
                       QPoint(5, f.grid->viewport()->height() - 5));
    QCOMPARE(spy.count(), 1);
}

namespace {

// Records each row the view asks display text for; the set is mutable because data() is const.
class CountingModel : public DatasetGridModel {
public:
    using DatasetGridModel::DatasetGridModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            rowsRead.insert(index.row());
        return DatasetGridModel::data(index, role);
    }
    mutable QSet<int> rowsRead;
};

} // namespace

void TestGrid::largeTableReadsOnlyShownRows()
{
    GridForm f;
    const int rows = 100000;
    // 100000 rows are inserted straight into the table, then announced and the dataset refreshed.
    f.db().execScript(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO Veriler (OB_OKUL_NO, OB_ADI_SOYADI, OB_SINIFI) "
            "SELECT i, 'Öğrenci ' || i, '9-A' FROM n")
            .arg(rows));
    f.db().notifyChanged();
    Dataset *ds = f.data().TKayitlar;
    ds->refresh();
    const QList<GridColumn> columns{{"OB_OKUL_NO"}, {"OB_ADI_SOYADI"}, {"OB_SINIFI"}};

    // A plain QTableView over the counting model shows which rows a view actually asks for.
    CountingModel counting(ds, columns);
    QTableView view;
    view.setModel(&counting);
    view.resize(500, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(!counting.rowsRead.isEmpty());
    // Fewer than 60 rows read for the first screen, and fewer than 120 after jumping to the
    // bottom, shows the rows in between were never read.
    QVERIFY(counting.rowsRead.size() < 60);
    view.scrollToBottom();
    // The last rows are read once they are painted.
    QTRY_VERIFY(counting.rowsRead.contains(rows - 1));
    QVERIFY(counting.rowsRead.size() < 120);
    view.hide();

    // The user's round on the real grid; its time is measured in bench/.
    f.grid->bind(f.data().DKayitlar, columns);
    QVERIFY(f.show());
    QTest::keyClick(f.grid, Qt::Key_End);
    // Polled, as the grid may reach the last record only after events are processed.
    QTRY_COMPARE(ds->recNo(), rows - 1);
    f.click(0);
    // PageUp and Home from near the top must reach record 0.
    QTest::keyClick(f.grid, Qt::Key_PageUp);
    QTest::keyClick(f.grid, Qt::Key_Home);
    QCOMPARE(ds->recNo(), 0);
}

VELMORA_TEST_MAIN(TestGrid)
#include "tst_grid.moc"
