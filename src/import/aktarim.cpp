/*
 * Builds and runs a modal window that brings an earlier program's Paradox tables into the empty
 * data folder through paradoximport::Import. The constructor lays out the widgets and wires each
 * button to a handler. AktarButtonClick checks the folder and the target, runs the import with a
 * progress callback, and fills the result table and report line. The callback pumps events and
 * reads m_stop, which DurdurButtonClick, closeEvent and reject set while m_running holds.
 * setRunning keeps the buttons in step with m_running and m_report, so after one finished import
 * only the report and closing stay available.
 */
#include "import/aktarim.h"

#include "data/datalar.h"
#include "dbui/guard.h"
#include "dbui/messages.h"
#include "dbui/windowhelpers.h"
#include "import/paradoximport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Shown when Aktar is pressed while the folder field is empty.
const QString noFolderText =
    QStringLiteral("İşlem durduruldu.\r\n\r\nÖnce Paradox tablolarının bulunduğu klasörü seçin.");
// Shown when the progress callback has asked the import to stop and run gives no outcome.
const QString stoppedText =
    QStringLiteral("Aktarım durduruldu. Veri klasöründe hiçbir şey değiştirilmedi.");
const QString chooserCaption = QStringLiteral("Paradox Tablolarının Bulunduğu Klasörü Seçin");

// Makes a named push button that does not become the default when it gets focus, so Enter in the
// folder field is left to its returnPressed connection instead of also clicking a focused button.
QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

Tfrm_paradox_aktarimi::Tfrm_paradox_aktarimi(Tdatalar &data, QWidget *parent)
    : QDialog(parent, windowhelpers::fixedDialogFlags()), m_data(data)
{
    setObjectName(QStringLiteral("frm_paradox_aktarimi"));
    setWindowTitle(caption());
    setModal(true);

    Label1 =
        new QLabel(QStringLiteral("Eski programın Paradox tablolarının bulunduğu klasör:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    KlasorEdit = new QLineEdit(this);
    KlasorEdit->setObjectName(QStringLiteral("KlasorEdit"));
    KlasorEdit->setMinimumWidth(380);
    Label1->setBuddy(KlasorEdit);
    GozatButton = button("GozatButton", QStringLiteral("&Gözat..."), this);

    // The explanation names the table files that paradoximport::tableFiles() lists, joined with
    // commas.
    Label2 = new QLabel(
        QStringLiteral("%1 tabloları bu programın boş veri klasörüne aktarılır. Önce veri "
                       "dosyasının yedeği alınır; aktarılamayan kayıtlar nedenleriyle birlikte "
                       "bir rapor dosyasına yazılır. Kaynak klasör yalnızca okunur.")
            .arg(paradoximport::tableFiles().join(QStringLiteral(", "))),
        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);

    AktarButton = button("AktarButton", QStringLiteral("&Aktar"), this);
    DurdurButton = button("DurdurButton", QStringLiteral("&Durdur"), this);
    DurdurButton->setEnabled(false);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 1 at value 0 shows an empty bar rather than the busy indicator a zero
    // maximum gives; AktarButtonClick sets the real range before each run.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setFormat(QStringLiteral("%v / %m kayıt"));

    // Four columns per imported table file (name, records read, imported, set aside), filled after
    // a run and never edited, selected or focused.
    SonucTablosu = new QTableWidget(0, 4, this);
    SonucTablosu->setObjectName(QStringLiteral("SonucTablosu"));
    SonucTablosu->setHorizontalHeaderLabels({QStringLiteral("Tablo"), QStringLiteral("Okunan"),
                                             QStringLiteral("Aktarılan"),
                                             QStringLiteral("Ayrılan")});
    SonucTablosu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SonucTablosu->setSelectionMode(QAbstractItemView::NoSelection);
    SonucTablosu->setFocusPolicy(Qt::NoFocus);
    SonucTablosu->verticalHeader()->hide();
    SonucTablosu->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c)
        SonucTablosu->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // Rows get a fixed height of the font height plus 8 pixels, and the table is sized to its
    // header, exactly five rows and its frame, so longer results scroll instead of growing the
    // fixed-size window.
    const int rowHeight = fontMetrics().height() + 8;
    SonucTablosu->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SonucTablosu->verticalHeader()->setDefaultSectionSize(rowHeight);
    SonucTablosu->setFixedHeight(SonucTablosu->horizontalHeader()->sizeHint().height() +
                                 5 * rowHeight + 2 * SonucTablosu->frameWidth());

    RaporLabel = new QLabel(this);
    RaporLabel->setObjectName(QStringLiteral("RaporLabel"));
    RaporLabel->setWordWrap(true);
    RaporLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for the outcome and a long report path, so the window keeps its size.
    RaporLabel->setMinimumHeight(3 * fontMetrics().lineSpacing() + 4);
    RaporLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    RaporuAcButton = button("RaporuAcButton", QStringLiteral("&Raporu Aç"), this);
    RaporuAcButton->setEnabled(false);
    KapatButton = button("KapatButton", QStringLiteral("&Kapat"), this);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(KlasorEdit, 1);
    folderRow->addWidget(GozatButton);
    auto *runRow = new QHBoxLayout;
    runRow->addWidget(ProgressBar1, 1);
    runRow->addWidget(AktarButton);
    runRow->addWidget(DurdurButton);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(RaporuAcButton);
    bottom->addStretch(1);
    bottom->addWidget(KapatButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addWidget(Label1);
    layout->addLayout(folderRow);
    layout->addWidget(Label2);
    layout->addLayout(runRow);
    layout->addWidget(SonucTablosu);
    layout->addWidget(RaporLabel);
    layout->addLayout(bottom);

    setTabOrder(KlasorEdit, GozatButton);
    setTabOrder(GozatButton, AktarButton);
    setTabOrder(AktarButton, DurdurButton);
    setTabOrder(DurdurButton, RaporuAcButton);
    setTabOrder(RaporuAcButton, KapatButton);

    connect(GozatButton, &QPushButton::clicked, this, guarded([this] { GozatButtonClick(); }));
    connect(AktarButton, &QPushButton::clicked, this, guarded([this] { AktarButtonClick(); }));
    // Enter in the folder field starts the import just as the Aktar button does.
    connect(KlasorEdit, &QLineEdit::returnPressed, this, guarded([this] { AktarButtonClick(); }));
    // Durdur only raises the flag that the progress callback reads during run.
    connect(DurdurButton, &QPushButton::clicked, this, [this] { DurdurButtonClick(); });
    connect(RaporuAcButton, &QPushButton::clicked, this,
            guarded([this] { RaporuAcButtonClick(); }));
    // Kapat goes through reject, which while an import runs only asks it to stop.
    connect(KapatButton, &QPushButton::clicked, this, &QDialog::reject);

    windowhelpers::useEntryColors(this);
    adjustSize();
    // The size the layout asks for becomes fixed; RaporLabel's minimum height leaves room so later
    // result text fits without resizing.
    setFixedSize(sizeHint());
    KlasorEdit->setFocus();
    windowhelpers::centerOnScreen(this);
}

void Tfrm_paradox_aktarimi::GozatButtonClick()
{
    // Starts the chooser at the typed folder when it exists, otherwise at the home folder.
    QString start = KlasorEdit->text().trimmed();
    if (start.isEmpty() || !QDir(start).exists())
        start = QDir::homePath();
    QFileDialog chooser(this, chooserCaption, start);
    chooser.setObjectName(QStringLiteral("KlasorSecici"));
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    // A cancelled chooser or an empty selection leaves the field as it was.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    // The field shows native separators; AktarButtonClick turns them back before use.
    KlasorEdit->setText(QDir::toNativeSeparators(chooser.selectedFiles().first()));
    AktarButton->setFocus();
}

void Tfrm_paradox_aktarimi::setRunning(bool running)
{
    // m_report is set only by a finished import, so a non-empty value tells this method the window
    // is past its one import.
    m_running = running;
    KlasorEdit->setEnabled(!running);
    GozatButton->setEnabled(!running);
    // Once the tables are in, the folder holds data and takes no second import.
    AktarButton->setEnabled(!running && m_report.isEmpty());
    KapatButton->setEnabled(!running);
    if (!running && !m_report.isEmpty())
        KapatButton->setFocus();
    RaporuAcButton->setEnabled(!running && !m_report.isEmpty());
    DurdurButton->setEnabled(running);
    if (running)
        DurdurButton->setFocus();
}

void Tfrm_paradox_aktarimi::AktarButtonClick()
{
    // QCoreApplication::processEvents in the progress callback can deliver another click or Enter;
    // this keeps a second import from starting inside the first.
    if (m_running)
        return;
    const QString folder = QDir::fromNativeSeparators(KlasorEdit->text().trimmed());
    if (folder.isEmpty()) {
        messages().error(noFolderText);
        KlasorEdit->setFocus();
        return;
    }
    Tdatalar *data = &m_data;
    // Refuses before any Import is built when the target database already holds data, showing
    // paradoximport's own text.
    if (paradoximport::targetHasData(data->database())) {
        messages().error(paradoximport::notEmptyText());
        return;
    }
    paradoximport::Import import(data->database(), data->dataFolder(), folder);

    // Clears the previous result and the stop flag before the run, so an earlier Durdur does not
    // end this one.
    SonucTablosu->setRowCount(0);
    RaporLabel->clear();
    m_report.clear();
    m_stop = false;
    // qMax keeps the maximum at least 1: a record count of 0 gives the range 0 to 1 rather than
    // the busy bar of 0 to 0.
    ProgressBar1->setRange(0, qMax(1, import.recordCount()));
    ProgressBar1->setValue(0);
    setRunning(true);
    // Whatever way the import ends, the window can be used again.
    struct Idle {
        Tfrm_paradox_aktarimi *w;
        ~Idle() { w->setRunning(false); }
    } idle{this};
    // Cursor's destructor restores the override cursor on every way out of this method, an
    // exception from run included; declared after idle, it is undone before setRunning(false)
    // runs.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;

    // Each call shows the count done so far, lets queued events such as a Durdur click or a close
    // request run, and returns false once m_stop is set; an empty optional is then taken as the
    // stop.
    const std::optional<paradoximport::Outcome> outcome = import.run([this](int done) {
        ProgressBar1->setValue(done);
        QCoreApplication::processEvents();
        return !m_stop;
    });
    if (!outcome) {
        ProgressBar1->setValue(0);
        messages().notice(stoppedText);
        return;
    }
    // On success the bar is filled whatever count the callback last reported.
    ProgressBar1->setValue(ProgressBar1->maximum());
    // One row per entry of outcome->tables; the name aligns left, the counts right, and a
    // set-aside count above zero is drawn in dark red.
    for (const paradoximport::TableCount &t : outcome->tables) {
        const int row = SonucTablosu->rowCount();
        SonucTablosu->insertRow(row);
        const QString cells[4] = {t.file, QString::number(t.read), QString::number(t.imported),
                                  QString::number(t.setAside)};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                          : int(Qt::AlignRight | Qt::AlignVCenter));
            if (c == 3 && t.setAside > 0)
                item->setForeground(QColor(170, 0, 0));
            SonucTablosu->setItem(row, c, item);
        }
    }
    // Set before idle's destructor calls setRunning(false), so Aktar stays disabled and Raporu Aç
    // becomes enabled for this report.
    m_report = outcome->reportPath;
    const int setAside = outcome->setAside();
    // The first line either says every record was imported or gives the set-aside count, for
    // example 3; the second line gives the report path with native separators.
    RaporLabel->setText(
        (setAside == 0 ? QStringLiteral("Bütün kayıtlar aktarıldı.")
                       : QStringLiteral("%1 kayıt aktarılamadı; her birinin nedeni ve değerleri "
                                        "rapordadır.")
                             .arg(setAside)) +
        QStringLiteral("\nRapor: %1").arg(QDir::toNativeSeparators(m_report)));
}

void Tfrm_paradox_aktarimi::DurdurButtonClick()
{
    m_stop = true;
}

void Tfrm_paradox_aktarimi::RaporuAcButtonClick()
{
    // There is nothing to open until a finished import has given a report path.
    if (m_report.isEmpty())
        return;
    // Opens the report with the desktop's default program for the file; if that fails, the path is
    // shown so it can be opened by hand.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(m_report)))
        messages().error(QStringLiteral("Rapor dosyası açılamadı:\r\n%1\r\n\r\nDosyayı bir metin "
                                        "düzenleyiciyle açabilirsiniz.")
                             .arg(QDir::toNativeSeparators(m_report)));
}

void Tfrm_paradox_aktarimi::closeEvent(QCloseEvent *event)
{
    // Closing while the import runs stops it first; the window stays until
    // the import has let go of the data.
    if (m_running) {
        m_stop = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Tfrm_paradox_aktarimi::reject()
{
    // Esc and Kapat both arrive here; while an import runs they only ask it to stop and leave the
    // window open.
    if (m_running) {
        m_stop = true;
        return;
    }
    QDialog::reject();
}
