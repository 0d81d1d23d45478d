#include "tools/serbestsql.h"

#include "app/context.h"
#include "data/datalar.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/resultset.h"
#include "dbui/csvexport.h"
#include "dbui/guard.h"
#include "dbui/messages.h"
#include "dbui/windowhelpers.h"
#include "tools/resultgridmodel.h"
#include "tools/sqlyardim.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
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
// Rows are read on in slices this long, the window answering in between.
constexpr int sliceMs = 40;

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

TSerbestSQL::TSerbestSQL(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      Serbest(std::make_unique<ResultSet>(app().datalar->database()))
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
    // The export runs the statement again itself, so it reads every row,
    // however many the grid has read so far.
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { m_shownStatement = KOD->toPlainText(); });
    connect(SpeedButton7, &QToolButton::clicked, this, guarded([this] { SpeedButton7Click(); }));
    connect(ListBox1, &QListWidget::itemDoubleClicked, this,
            guarded([this] { ListBox1DblClick(); }));
    connect(DSerbest, &ResultGridModel::readFailed, this, [this](const QString &text) {
        closeResult();
        messages().error(text);
    });

    // A statement that runs long keeps the window answering, so that it can
    // be stopped and its first rows looked at.
    Serbest->setProgressHandler([] { QCoreApplication::processEvents(); });
    m_reader = new QTimer(this);
    m_reader->setSingleShot(true);
    m_reader->setInterval(0);
    connect(m_reader, &QTimer::timeout, this, [this] { readSlice(); });

    windowhelpers::useEntryColors(this);
    watchKeys(this);
    KOD->setFocus();
    windowhelpers::centerOnScreen(this);
}

TSerbestSQL::~TSerbestSQL()
{
    // Grid and model go before the rows they read.
    delete DBGrid1;
    delete DSerbest;
}

QString TSerbestSQL::panelText(int panel) const
{
    return panel >= 0 && panel < 2 ? m_panels[panel]->text() : QString();
}

void TSerbestSQL::watchKeys(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool TSerbestSQL::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F1) {
            runGuarded([&] { FormKeyDown(key->key(), key->modifiers()); });
            return true;
        }
        // Escape stops a statement; it would otherwise close the window and
        // lose the statement being typed.
        if (key->key() == Qt::Key_Escape && watched == this) {
            if (isBusy())
                runGuarded([this] { SpeedButton8Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSerbestSQL::done(int result)
{
    if (m_running) {
        // The statement is stopped first; the window closes once it has.
        m_closeWhenStopped = true;
        Serbest->requestStop();
        return;
    }
    // The statement holds a read of the database; it ends with the window.
    closeResult();
    QDialog::done(result);
}

bool TSerbestSQL::isBusy() const
{
    return m_running || (Serbest->isOpen() && !Serbest->isComplete() && !Serbest->wasStopped());
}

void TSerbestSQL::updateControls()
{
    SpeedButton1->setEnabled(!m_running);
    SpeedButton2->setEnabled(!m_running);
    SpeedButton8->setEnabled(isBusy());
}

template <typename Step> auto TSerbestSQL::whileRunning(Step step)
{
    // Restores the window however the step ends.
    struct Running {
        TSerbestSQL *window;
        explicit Running(TSerbestSQL *w) : window(w)
        {
            window->m_running = true;
            window->updateControls();
            QApplication::setOverrideCursor(Qt::BusyCursor);
        }
        ~Running()
        {
            QApplication::restoreOverrideCursor();
            window->m_running = false;
            window->updateControls();
            if (window->m_closeWhenStopped)
                QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        }
    } running(this);
    return step();
}

void TSerbestSQL::closeResult()
{
    m_reader->stop();
    DSerbest->beginChange();
    Serbest->close();
    DSerbest->endChange();
    updateControls();
}

void TSerbestSQL::showCount()
{
    QString text = rowCountLabel + QString::number(Serbest->rowCount());
    if (Serbest->wasStopped())
        text += stoppedMark;
    else if (!Serbest->isComplete())
        text += readingMark;
    m_panels[0]->setText(text);
}

void TSerbestSQL::reportStop()
{
    showCount();
    if (!m_closeWhenStopped)
        messages().warning(rowsStoppedText(Serbest->rowCount()));
}

void TSerbestSQL::SpeedButton1Click()
{
    if (m_running)
        return;
    closeResult();
    const QString statement = KOD->toPlainText();
    const ResultSet::Outcome outcome = whileRunning([&] { return Serbest->run(statement); });
    DSerbest->beginChange();
    DSerbest->endChange();
    switch (outcome) {
    case ResultSet::Outcome::Rows:
        fitColumns();
        if (Serbest->wasStopped())
            reportStop();
        else if (!Serbest->isComplete())
            m_reader->start();
        showCount();
        break;
    case ResultSet::Outcome::Executed:
        m_panels[0]->setText(changedCountLabel + QString::number(Serbest->changedCount()));
        break;
    case ResultSet::Outcome::Stopped:
        if (!m_closeWhenStopped)
            messages().warning(ResultSet::stoppedChangeText());
        break;
    case ResultSet::Outcome::Closed:
        break;
    }
    updateControls();
}

void TSerbestSQL::readSlice()
{
    if (m_running || !Serbest->isOpen() || Serbest->isComplete() || Serbest->wasStopped())
        return;
    bool more = false;
    try {
        more = whileRunning([&] { return Serbest->readOn(sliceMs); });
    } catch (const EngineError &e) {
        closeResult();
        messages().error(e.message());
        return;
    }
    DSerbest->showReadRows();
    DSerbest->refreshCells();
    showCount();
    if (Serbest->wasStopped())
        reportStop();
    else if (more)
        m_reader->start();
    updateControls();
}

void TSerbestSQL::SpeedButton8Click()
{
    if (!isBusy())
        return;
    // A running step ends as stopped and the code that ran it reports.
    if (m_running) {
        Serbest->requestStop();
        return;
    }
    m_reader->stop();
    Serbest->requestStop();
    DSerbest->showReadRows();
    updateControls();
    reportStop();
}

void TSerbestSQL::fitColumns()
{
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
    for (const FieldDef &field : app().datalar->TKayitlar->fields())
        names << field.name;
    ListBox1->clear();
    ListBox1->addItems(names);
}

void TSerbestSQL::appendSelectedField(const QString &after)
{
    if (ListBox1->count() == 0)
        return;
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    if (selected.isEmpty()) {
        messages().error(noFieldSelectedText);
        return;
    }
    // Typed at the end, so the user can undo it like any typing.
    KOD->moveCursor(QTextCursor::End);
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
        app().frmsqlyardim->showFor(this);
}

void TSerbestSQL::SpeedButton7Click()
{
    if (DSerbest->columnCount() == 0) {
        messages().error(QStringLiteral("İşlem durduruldu.\r\n\r\nDışa aktarılacak sonuç yok; "
                                        "önce satır getiren bir SQL çalıştırın."));
        return;
    }
    const std::unique_ptr<csvexport::Rows> rows = csvexport::statementRows(
        app().datalar->database(),
        m_shownStatement.isEmpty() ? KOD->toPlainText() : m_shownStatement);
    csvexport::exportRows(this, *rows, QStringLiteral("sorgu-sonucu.csv"));
}
