/*
 * A window for running free SQL against the application's database. The statement typed in the
 * editor runs on a SqlWorker, its rows show in a grid through ResultGridModel, and the status bar
 * counts the rows shown or changed. Answers come through the worker's signals: updated drives
 * workerUpdated, which hands the first answer to answered() and later row counts to the grid;
 * failed goes to workerFailed; cellsArrived repaints rows. m_awaitingAnswer marks a run whose
 * answer has not been shown, m_closing silences messages while the window closes, and m_export
 * exists while a CSV export runs on the worker.
 */
#include "tools/serbestsql.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/sqlworker.h"
#include "dbui/csvexport.h"
#include "dbui/guard.h"
#include "dbui/messages.h"
#include "dbui/windowhelpers.h"
#include "tools/resultgridmodel.h"
#include "tools/sqlyardim.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString fieldsHeading = QStringLiteral("VERİ TABANINDAKİ ÖZEL ALANLAR");
const QString rowCountStart = QStringLiteral("Görüntülenen Kayıt Sayısı");
const QString rowCountLabel = QStringLiteral("Görüntülenen Kayıt Sayısı :");
const QString changedCountLabel = QStringLiteral("Etkilenen Kayıt Sayısı :");
const QString helpHint = QStringLiteral("SQL Yardımı için F1 Tuşunu kullanın...");
const QString noFieldSelectedText =
    QStringLiteral("İşlem durduruldu.\r\n\r\nEklenecek alan adını önce listeden seçin.");

const QString readingMark = QStringLiteral(" (okunuyor...)");
const QString stoppedMark = QStringLiteral(" (durduruldu)");
const QString runningText = QStringLiteral("SQL çalışıyor... (durdurmak için Durdur ya da Esc)");

QString rowsStoppedText(int rows)
{
    if (rows == 0)
        return QStringLiteral("İşlem durduruldu.\r\n\r\nSorgu durdurulana kadar hiçbir kayıt "
                              "vermedi.");
    return QStringLiteral("İşlem durduruldu.\r\n\r\nSorgunun okunan ilk %1 kaydı gösteriliyor; "
                          "kalan kayıtlar okunmadı.")
        .arg(rows);
}

// The widest a result column opens; wider texts are read in the cell's tip.
constexpr int widestColumn = 320;
// A statement that answers within this time shows as though it had run at
// once: no waiting state flickers by.
constexpr int answerWaitMs = 150;
// A stop is awaited this long, so its message comes with the press.
constexpr int stopWaitMs = 1000;
// An export that takes longer than this shows its progress window.
constexpr int exportBarAfterMs = 400;

// A double click on "SQL ÇALIŞTIR" is one press: its second click does not
// run the statement again. The clicks are told apart by the times the window
// system gave them, so a second click waiting behind a quick statement is
// still seen as part of the double click.
class SingleClick : public QObject {
public:
    using QObject::QObject;
    // Swallows every double-click event, and any press that comes within the double-click interval
    // of the previous press by event timestamp. A timestamp of 0, or one earlier than the last,
    // never counts as a second click.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        const ulong at = static_cast<QMouseEvent *>(event)->timestamp();
        const bool second = at != 0 && m_lastPress != 0 && at >= m_lastPress &&
                            at - m_lastPress < ulong(QApplication::doubleClickInterval());
        // Every press is remembered, swallowed ones too, so in a triple click both the second and
        // the third press are dropped.
        m_lastPress = at;
        return second;
    }

private:
    ulong m_lastPress = 0;
};

// Builds a bold, text-only tool button that stretches across its row.
QToolButton *speedButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(30);
    QFont f = button->font();
    f.setBold(true);
    button->setFont(f);
    return button;
}

} // namespace

TSerbestSQL::TSerbestSQL(Tdatalar &data, Tfrmsqlyardim &help, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      Serbest(std::make_unique<SqlWorker>(data.database())), m_data(data), m_help(help)
{
    setObjectName(QStringLiteral("SerbestSQL"));
    setWindowTitle(caption());
    resize(900, 640);

    KOD = new QPlainTextEdit(this);
    KOD->setObjectName(QStringLiteral("KOD"));
    KOD->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    KOD->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    KOD->setTabChangesFocus(false);

    SpeedButton1 = speedButton("SpeedButton1", QStringLiteral("SQL ÇALIŞTIR"), this);
    SpeedButton2 = speedButton("SpeedButton2", QStringLiteral("YENİ SQL"), this);
    SpeedButton4 = speedButton("SpeedButton4", QStringLiteral("ÇIKIŞ"), this);
    SpeedButton8 = speedButton("SpeedButton8", QStringLiteral("Durdur"), this);
    SpeedButton8->setToolTip(QStringLiteral("Çalışan SQL ifadesini durdurur (Esc)"));
    SpeedButton8->setEnabled(false);

    Label1 = new QLabel(fieldsHeading, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont headingFont = Label1->font();
    headingFont.setBold(true);
    Label1->setFont(headingFont);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);

    SpeedButton5 = speedButton("SpeedButton5", QStringLiteral("ÖZEL ALANLARI ÇAĞIR"), this);
    SpeedButton3 = speedButton("SpeedButton3", QStringLiteral("ALAN EKLE"), this);
    SpeedButton6 = speedButton("SpeedButton6", QStringLiteral("ALAN EKLE,"), this);

    // The model reads cells straight from Serbest, so the worker has to outlive it; the destructor
    // keeps that order.
    DSerbest = new ResultGridModel(*Serbest, this);
    DSerbest->setObjectName(QStringLiteral("DSerbest"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(DSerbest);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setWordWrap(false);
    DBGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Uniform rows keep a grid of many thousands of rows as quick as a short one.
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Precision 0 makes resizeColumnsToContents measure only the visible rows, so fitting never
    // asks the worker for rows out of view.
    DBGrid1->horizontalHeader()->setResizeContentsPrecision(0);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    m_panels[0] = new QLabel(rowCountStart, StatusBar1);
    m_panels[0]->setObjectName(QStringLiteral("StatusBar1Panel0"));
    m_panels[0]->setMinimumWidth(280);
    m_panels[1] = new QLabel(helpHint, StatusBar1);
    m_panels[1]->setObjectName(QStringLiteral("StatusBar1Panel1"));
    StatusBar1->addWidget(m_panels[0]);
    StatusBar1->addWidget(m_panels[1], 1);

    auto *runButtons = new QHBoxLayout;
    runButtons->addWidget(SpeedButton1);
    runButtons->addWidget(SpeedButton2);
    runButtons->addWidget(SpeedButton8);
    SpeedButton7 = speedButton("SpeedButton7", QStringLiteral("Dışa Aktar (CSV)..."), this);
    runButtons->addWidget(SpeedButton7);
    runButtons->addStretch(1);
    runButtons->addWidget(SpeedButton4);
    auto *statementSide = new QVBoxLayout;
    statementSide->addWidget(KOD, 1);
    statementSide->addLayout(runButtons);

    auto *addButtons = new QHBoxLayout;
    addButtons->addWidget(SpeedButton3);
    addButtons->addWidget(SpeedButton6);
    auto *fieldSide = new QVBoxLayout;
    fieldSide->addWidget(Label1);
    fieldSide->addWidget(ListBox1, 1);
    fieldSide->addWidget(SpeedButton5);
    fieldSide->addLayout(addButtons);

    auto *top = new QHBoxLayout;
    top->addLayout(statementSide, 3);
    top->addLayout(fieldSide, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addLayout(top, 2);
    layout->addWidget(DBGrid1, 3);
    layout->addWidget(StatusBar1);

    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, guarded([this] { SpeedButton3Click(); }));
    connect(SpeedButton6, &QToolButton::clicked, this, guarded([this] { SpeedButton6Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, guarded([this] { SpeedButton4Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, guarded([this] { SpeedButton5Click(); }));
    connect(SpeedButton8, &QToolButton::clicked, this, guarded([this] { SpeedButton8Click(); }));
    // The filter's parent is the button, so it is deleted with the button.
    SpeedButton1->installEventFilter(new SingleClick(SpeedButton1));
    connect(SpeedButton7, &QToolButton::clicked, this, guarded([this] { SpeedButton7Click(); }));
    connect(ListBox1, &QListWidget::itemDoubleClicked, this,
            guarded([this] { ListBox1DblClick(); }));
    connect(Serbest.get(), &SqlWorker::updated, this, [this] { workerUpdated(); });
    connect(Serbest.get(), &SqlWorker::failed, this,
            [this](const QString &text) { workerFailed(text); });
    // The model repaints arriving rows directly; the second connection only decides when to fit
    // the columns.
    connect(Serbest.get(), &SqlWorker::cellsArrived, DSerbest, &ResultGridModel::showCells);
    // Columns are sized to their values once the first rows have come.
    connect(Serbest.get(), &SqlWorker::cellsArrived, this, [this](int first, int) {
        // Only an arrival that starts at row 0 fits the columns, and only once per run, when
        // answered() left a fit pending.
        if (m_fitPending && first == 0) {
            m_fitPending = false;
            fitColumns();
        }
    });
    connect(Serbest.get(), &SqlWorker::jobFinished, this,
            [this](qint64 written, const QString &error) { exportFinished(written, error); });

    windowhelpers::useEntryColors(this);
    // Called after all children exist, since watchKeys reaches only the widgets present at that
    // time.
    watchKeys(this);
    KOD->setFocus();
    windowhelpers::centerOnScreen(this);
}

// Lives for one CSV export: the path for the final message, the progress window, a polling timer
// and the time since the start.
struct TSerbestSQL::Export {
    QString path;
    csvexport::Progress progress;
    QTimer timer;
    QElapsedTimer clock;
    Export(QWidget *parent, const QString &file, qint64 total) : path(file), progress(parent, total)
    {
    }
};

TSerbestSQL::~TSerbestSQL()
{
    // Releases the override cursor if it is still pushed.
    setBusyCursor(false);
    // Grid and model go before the rows they read; the worker stops what
    // runs and closes its connection.
    delete DBGrid1;
    delete DSerbest;
    // The export goes before the worker, because its timer callback reads the worker.
    m_export.reset();
    Serbest.reset();
}

QString TSerbestSQL::panelText(int panel) const
{
    // Panels outside 0 and 1 give an empty string.
    return panel >= 0 && panel < 2 ? m_panels[panel]->text() : QString();
}

void TSerbestSQL::watchKeys(QWidget *widget)
{
    // The filter goes on the window and on every child it has now; widgets added later are not
    // watched.
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool TSerbestSQL::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F1) {
            // F1 is taken from any watched widget, so the editor cannot consume it first.
            runGuarded([&] { FormKeyDown(key->key(), key->modifiers()); });
            return true;
        }
        // Escape stops a statement; it would otherwise close the window and
        // lose the statement being typed.
        if (key->key() == Qt::Key_Escape && watched == this) {
            // Escape is swallowed even when nothing runs, so it never closes the window.
            if (isBusy())
                runGuarded([this] { SpeedButton8Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSerbestSQL::done(int result)
{
    // What runs is stopped with the window: a change is undone, an export
    // leaves no file, and no message comes of it.
    m_closing = true;
    if (m_export) {
        // An export is stopped and awaited here for up to stopWaitMs; the statement ends with
        // closeResult() below.
        Serbest->stopJob();
        Serbest->waitUntilIdle(stopWaitMs);
    }
    // Cleared so a late updated signal is not taken as the answer to a run.
    m_awaitingAnswer = false;
    setBusyCursor(false);
    // The statement holds a read of the database; it ends with the window.
    closeResult();
    m_closing = false;
    QDialog::done(result);
}

bool TSerbestSQL::isBusy() const
{
    return Serbest->isBusy();
}

void TSerbestSQL::updateControls()
{
    // Run, new and export are locked while a statement runs or an export is active. Stop follows
    // isBusy() instead of this flag.
    const bool running = Serbest->phase() == SqlWorker::Phase::Running || m_export;
    SpeedButton1->setEnabled(!running);
    SpeedButton2->setEnabled(!running);
    SpeedButton7->setEnabled(!running);
    SpeedButton8->setEnabled(isBusy());
}

void TSerbestSQL::setBusyCursor(bool on)
{
    // Qt stacks override cursors; m_busyCursor makes sure each push is matched by exactly one
    // restore.
    if (on == m_busyCursor)
        return;
    m_busyCursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TSerbestSQL::closeResult()
{
    // The worker is closed inside the reset, so the view lets go of its rows before the worker
    // does.
    DSerbest->beginChange();
    Serbest->close();
    DSerbest->endChange();
    updateControls();
}

void TSerbestSQL::showCount()
{
    QString text = rowCountLabel + QString::number(Serbest->rowCount());
    // Example: 250 rows read while more are coming shows the row label, 250 and the reading mark.
    if (Serbest->wasStopped())
        text += stoppedMark;
    else if (!Serbest->isComplete())
        text += readingMark;
    m_panels[0]->setText(text);
}

void TSerbestSQL::reportStop()
{
    // A stop is reported once per run; SpeedButton1Click clears m_stopReported for the next
    // statement.
    if (m_stopReported)
        return;
    m_stopReported = true;
    showCount();
    if (!m_closing)
        messages().warning(rowsStoppedText(Serbest->rowCount()));
}

void TSerbestSQL::SpeedButton1Click()
{
    // A second run is refused while one runs or while an export is using the worker.
    if (Serbest->phase() == SqlWorker::Phase::Running || m_export)
        return;
    // The previous result is closed first, so the grid never shows old rows under a new statement.
    closeResult();
    const QString statement = KOD->toPlainText();
    // The panel says the statement runs until its answer replaces the text; a
    // statement that fails or is stopped before it changed anything leaves
    // the last count as it was.
    m_countBeforeRun = m_panels[0]->text();
    m_panels[0]->setText(runningText);
    m_fitPending = false;
    m_stopReported = false;
    m_awaitingAnswer = true;
    Serbest->run(statement);
    setBusyCursor(true);
    updateControls();
    // A statement that is quick to answer shows at once; the others answer
    // through workerUpdated() while the window goes on.
    Serbest->waitForAnswer(answerWaitMs);
}

void TSerbestSQL::workerUpdated()
{
    // The buttons are right before any message box of the answer is up.
    if (m_awaitingAnswer) {
        // Still running means the answer is not in yet, so the panel keeps its running text.
        if (Serbest->phase() == SqlWorker::Phase::Running)
            return;
        // Cursor and buttons are restored before answered(), which may open a message box.
        m_awaitingAnswer = false;
        setBusyCursor(false);
        updateControls();
        answered();
    } else if (Serbest->isOpen()) {
        DSerbest->showReadRows();
        showCount();
        updateControls();
        if (Serbest->wasStopped())
            reportStop();
    } else {
        updateControls();
    }
}

void TSerbestSQL::answered()
{
    // The reset makes the model take the new column and row counts from the worker.
    DSerbest->beginChange();
    DSerbest->endChange();
    switch (Serbest->outcome()) {
    case SqlWorker::Outcome::Rows:
        fitColumns();
        // If row 0's first value has not been read yet, fitColumns measured empty cells, so the
        // columns are fitted again when row 0 arrives.
        m_fitPending = Serbest->rowCount() > 0 && !Serbest->value(0, 0).isValid();
        showCount();
        if (Serbest->wasStopped())
            reportStop();
        break;
    case SqlWorker::Outcome::Executed:
        m_panels[0]->setText(changedCountLabel + QString::number(Serbest->changedCount()));
        break;
    case SqlWorker::Outcome::Stopped:
        // Nothing was changed, so the count from before the run comes back.
        m_panels[0]->setText(m_countBeforeRun);
        if (!m_closing)
            messages().warning(ResultSet::stoppedChangeText());
        break;
    case SqlWorker::Outcome::Closed:
        m_panels[0]->setText(m_countBeforeRun);
        break;
    }
}

void TSerbestSQL::workerFailed(const QString &text)
{
    // A failure before the answer restores the old count. A failure while rows are being read
    // leaves the count panel as it is.
    if (m_awaitingAnswer)
        m_panels[0]->setText(m_countBeforeRun);
    m_awaitingAnswer = false;
    setBusyCursor(false);
    closeResult();
    messages().error(text);
}

void TSerbestSQL::SpeedButton8Click()
{
    if (m_export) {
        // An export is stopped without waiting here; exportFinished clears it when the job ends.
        Serbest->stopJob();
        return;
    }
    if (!isBusy())
        return;
    // The stop is asked for, then awaited for up to stopWaitMs so the outcome can arrive before
    // this returns.
    Serbest->requestStop();
    // The statement stops at once; its outcome is shown with the press.
    Serbest->waitUntilIdle(stopWaitMs);
}

void TSerbestSQL::fitColumns()
{
    // Columns first take the width of their contents; any wider than widestColumn is then cut
    // back.
    DBGrid1->resizeColumnsToContents();
    QHeaderView *header = DBGrid1->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        if (header->sectionSize(c) > widestColumn)
            header->resizeSection(c, widestColumn);
    }
}

void TSerbestSQL::SpeedButton2Click()
{
    closeResult();
    KOD->clear();
    KOD->setFocus();
}

void TSerbestSQL::SpeedButton5Click()
{
    QStringList names;
    // Lists the field names of TKayitlar, replacing whatever the list held before.
    for (const FieldDef &field : m_data.TKayitlar->fields())
        names << field.name;
    ListBox1->clear();
    ListBox1->addItems(names);
}

void TSerbestSQL::appendSelectedField(const QString &after)
{
    // An empty list, before it has been filled, does nothing and shows no message.
    if (ListBox1->count() == 0)
        return;
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    if (selected.isEmpty()) {
        messages().error(noFieldSelectedText);
        return;
    }
    // Typed at the end, so the user can undo it like any typing.
    KOD->moveCursor(QTextCursor::End);
    // A leading space keeps the name apart from what was typed before: with ", " as after, the
    // text added is " name, ".
    KOD->insertPlainText(QLatin1Char(' ') + selected.first()->text() + after);
    KOD->setFocus();
}

void TSerbestSQL::SpeedButton3Click()
{
    appendSelectedField(QStringLiteral(" "));
}

void TSerbestSQL::ListBox1DblClick()
{
    SpeedButton3Click();
}

void TSerbestSQL::SpeedButton6Click()
{
    appendSelectedField(QStringLiteral(", "));
}

void TSerbestSQL::SpeedButton4Click()
{
    close();
}

void TSerbestSQL::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift, Ctrl or Alt held with F1 make no difference.
    Q_UNUSED(modifiers);
    if (key == Qt::Key_F1)
        m_help.showFor(this);
}

void TSerbestSQL::SpeedButton7Click()
{
    // A statement that has not answered yet has no rows to write.
    if (m_export || Serbest->phase() == SqlWorker::Phase::Running)
        return;
    if (DSerbest->columnCount() == 0) {
        messages().error(QStringLiteral("İşlem durduruldu.\r\n\r\nDışa aktarılacak sonuç yok; "
                                        "önce satır getiren bir SQL çalıştırın."));
        return;
    }
    // A statement that wrote is not run again for the export, because the export works by running
    // the statement once more.
    if (Serbest->writes()) {
        messages().error(QStringLiteral(
            "İşlem durduruldu.\r\n\r\nBu SQL kayıtları değiştirdiği için dışa aktarmak "
            "üzere yeniden çalıştırılamaz. Aynı satırları bir SELECT ile getirip öyle dışa "
            "aktarın."));
        return;
    }
    const QString path = csvexport::chooseFile(this, QStringLiteral("sorgu-sonucu.csv"));
    if (path.isEmpty())
        return;
    // The statement runs again on the worker, so every row is written however
    // many the grid has read; the count is known when the grid read them all.
    const qint64 total = Serbest->isComplete() ? Serbest->rowCount() : -1;
    m_export = std::make_unique<Export>(this, path, total);
    // Polled every 100 ms. The progress window appears only once the export has run for
    // exportBarAfterMs, its cancel stops the job, and the worker's progress count is copied into
    // it each time.
    connect(&m_export->timer, &QTimer::timeout, this, [this] {
        if (!m_export->progress.isShown() && m_export->clock.elapsed() >= exportBarAfterMs) {
            m_export->progress.show();
            connect(m_export->progress.dialog(), &QProgressDialog::canceled, this,
                    [this] { Serbest->stopJob(); });
        }
        m_export->progress.setDone(Serbest->jobProgress());
        if (m_export->progress.wasStopped())
            Serbest->stopJob();
    });
    m_export->clock.start();
    m_export->timer.start(100);
    Serbest->runJob(
        [sql = Serbest->statement(), path](Database &db, SqlWorker::JobControl &control) {
            const std::unique_ptr<csvexport::Rows> rows = csvexport::statementRows(db, sql);
            // The callback publishes the number of rows written and answers false once
            // control.stop is set.
            return csvexport::writeFile(path, *rows, [&control](qint64 done) {
                control.progress = done;
                return !control.stop;
            });
        });
    setBusyCursor(true);
    updateControls();
}

void TSerbestSQL::exportFinished(qint64 written, const QString &error)
{
    // A job end with no export pending is ignored.
    if (!m_export)
        return;
    const QString path = m_export->path;
    // The export is cleared before any message, so the buttons are free again while the message is
    // up.
    m_export.reset();
    setBusyCursor(false);
    updateControls();
    // While the window closes, the export's result is not reported.
    if (m_closing)
        return;
    if (!error.isEmpty())
        messages().error(error);
    else
        csvexport::tellResult(written, path);
}
