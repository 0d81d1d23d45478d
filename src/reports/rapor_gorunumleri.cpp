/*
 * Builds the report preview window: a toolbar of navigation, print, zoom, save, PDF, open and exit
 * buttons over a PreviewControl, and a three-panel status bar for zoom, page and active report
 * title. showPages hands it a page list and brings it to the front; the buttons then work on
 * whatever list the control holds, and showPagesState, run on every viewChanged, enables the
 * page-dependent buttons only while there are pages. Button and mouse handlers run through guarded
 * or runGuarded, and an application-wide event filter turns F12 into the exit button.
 */
#include "reports/rapor_gorunumleri.h"

#include "dbui/guard.h"
#include "dbui/windowhelpers.h"
#include "reportengine/pagelist.h"
#include "reportengine/previewcontrol.h"
#include "reportengine/reportfile.h"
#include "reports/previewicons.h"
#include "reports/reportactions.h"
#include "reports/standardpreview.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Status-bar prefixes: the zoom and page panels get numbers appended, the report panel the page
// list's title.
const QString zoomLabel = QStringLiteral("Görünüm % ");
const QString pageLabel = QStringLiteral("Sayfa : ");
const QString reportLabel = QStringLiteral("Aktif Rapor :");
// Percent added or taken away by the zoom buttons and by left or right clicks on the page.
constexpr int zoomStep = 25;

} // namespace

QFileDialog *TRAPOR_GORUNUMLERI::makeSaveDialog()
{
    // Parented to the window, so Qt deletes it along with the window.
    auto *dialog = new QFileDialog(this);
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The default suffix adds QRP when the typed name has none.
    dialog->setDefaultSuffix(QStringLiteral("QRP"));
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilter(QStringLiteral("Rapor Dosyaları (*.QRP)"));
    return dialog;
}

QFileDialog *TRAPOR_GORUNUMLERI::makeOpenDialog()
{
    auto *dialog = new QFileDialog(this);
    dialog->setObjectName(QStringLiteral("OpenDialog1"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile only lets a file that exists be chosen; RzToolbarButton1Click still checks that
    // it is a regular file.
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(QStringLiteral("QRP"));
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilter(QStringLiteral("Rapor Dosyaları (*.QRP) (*.QRP)"));
    return dialog;
}

// Stays above other windows and opens maximized; the 1000 by 720 size and the centring are what it
// returns to when restored.
TRAPOR_GORUNUMLERI::TRAPOR_GORUNUMLERI(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      SaveDialog1([this] { return makeSaveDialog(); }),
      OpenDialog1([this] { return makeOpenDialog(); })
{
    setObjectName(QStringLiteral("RAPOR_GORUNUMLERI"));
    setWindowTitle(caption());
    setAttribute(Qt::WA_AlwaysShowToolTips);
    resize(1000, 720);
    windowhelpers::centerOnScreen(this);
    setWindowState(Qt::WindowMaximized);

    RzToolbar1 = addToolBar(QStringLiteral("Önizleme"));
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolbar1->setMovable(false);
    RzToolbar1->setFloatable(false);
    RzToolbar1->setIconSize(QSize(26, 26));
    // No context menu, so the user cannot hide the fixed toolbar through it.
    RzToolbar1->setContextMenuPolicy(Qt::PreventContextMenu);

    // Makes one icon-only button: the hint is both tooltip and accessible name, NoFocus keeps
    // keyboard focus on the page, and a click calls the given member through guarded.
    const auto button = [this](const char *name, const QString &hint, const QIcon &icon,
                               void (TRAPOR_GORUNUMLERI::*handler)()) {
        auto *b = new QToolButton(RzToolbar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(icon);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        RzToolbar1->addWidget(b);
        connect(b, &QToolButton::clicked, this, guarded([this, handler] { (this->*handler)(); }));
        return b;
    };
    using W = TRAPOR_GORUNUMLERI;
    RzToolbarButton11 = button("RzToolbarButton11", QStringLiteral("ilk sayfa"),
                               previewicons::firstPage(), &W::RzToolbarButton11Click);
    RzToolbarButton2 = button("RzToolbarButton2", QStringLiteral("önceki sayfa"),
                              previewicons::previousPage(), &W::RzToolbarButton2Click);
    RzToolbarButton3 = button("RzToolbarButton3", QStringLiteral("sonraki sayfa"),
                              previewicons::nextPage(), &W::RzToolbarButton3Click);
    RzToolbarButton12 = button("RzToolbarButton12", QStringLiteral("son sayfa"),
                               previewicons::lastPage(), &W::RzToolbarButton12Click);
    RzToolbar1->addSeparator();
    RzToolbarButton5 = button("RzToolbarButton5", QStringLiteral("rapor yazdır"),
                              previewicons::print(), &W::RzToolbarButton5Click);
    RzToolbar1->addSeparator();
    RzToolbarButton8 = button("RzToolbarButton8", QStringLiteral("standart görünüm"),
                              previewicons::actualSize(), &W::RzToolbarButton8Click);
    RzToolbar1->addSeparator();
    RzToolbarButton6 = button("RzToolbarButton6", QStringLiteral("+25 Büyüt"),
                              previewicons::zoomIn(), &W::RzToolbarButton6Click);
    RzToolbarButton7 = button("RzToolbarButton7", QStringLiteral("-25 Küçült"),
                              previewicons::zoomOut(), &W::RzToolbarButton7Click);
    RzToolbar1->addSeparator();
    RzToolbarButton9 = button("RzToolbarButton9", QStringLiteral("Rapor Kaydet..."),
                              previewicons::saveReport(), &W::RzToolbarButton9Click);
    RzToolbarButton13 = button("RzToolbarButton13", QStringLiteral("PDF olarak kaydet..."),
                               previewicons::pdf(), &W::RzToolbarButton13Click);
    RzToolbarButton1 = button("RzToolbarButton1", QStringLiteral("Kayıtlı Rapor Aç..."),
                              previewicons::openReport(), &W::RzToolbarButton1Click);
    RzToolbar1->addSeparator();
    RzToolbarButton10 = button("RzToolbarButton10", QStringLiteral("yazıcı ayarları"),
                               previewicons::printerSetup(), &W::RzToolbarButton10Click);
    RzToolbar1->addSeparator();
    // Copies are limited to 1 to 10; the value is read only when the print button is clicked.
    RzSpinEdit1 = new QSpinBox(RzToolbar1);
    RzSpinEdit1->setObjectName(QStringLiteral("RzSpinEdit1"));
    RzSpinEdit1->setToolTip(QStringLiteral("yazdırılacak kopya adeti"));
    RzSpinEdit1->setRange(1, 10);
    RzSpinEdit1->setSingleStep(1);
    RzSpinEdit1->setValue(1);
    RzSpinEdit1->setMinimumWidth(56);
    RzToolbar1->addWidget(RzSpinEdit1);
    RzToolbar1->addSeparator();
    RzToolbarButton4 = button("RzToolbarButton4", QStringLiteral("Çıkış"), previewicons::exit(),
                              &W::RzToolbarButton4Click);

    Sonuc = new report::PreviewControl(this);
    Sonuc->setObjectName(QStringLiteral("Sonuc"));
    setCentralWidget(Sonuc);
    // Presses on the page zoom in or out through SonucMouseDown, guarded like the toolbar
    // handlers.
    connect(Sonuc, &report::PreviewControl::mousePressed, this,
            [this](Qt::MouseButton b) { runGuarded([this, b] { SonucMouseDown(b); }); });
    // Any change in the control re-checks which buttons have pages to act on.
    connect(Sonuc, &report::PreviewControl::viewChanged, this, [this] { showPagesState(); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Starting texts; the page panel shows the xx / xx placeholder until a report is shown or the
    // window is shown.
    const QString texts[3] = {QStringLiteral("Görünüm :"), QStringLiteral("Sayfa : xx / xx"),
                              reportLabel};
    const int widths[3] = {100, 80, 400};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(texts[i], StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        // At least the widths of the layout; wider where the screen's font needs it.
        m_panels[i]->setMinimumWidth(widths[i]);
        m_panels[i]->setContentsMargins(4, 0, 4, 0);
        StatusBar1->addWidget(m_panels[i]);
    }
    setStatusBar(StatusBar1);


    // F12 closes the window wherever the focus is in it.
    qApp->installEventFilter(this);
    // Run once here so the page buttons start disabled while the control has no pages.
    showPagesState();
}

TRAPOR_GORUNUMLERI::~TRAPOR_GORUNUMLERI()
{
    // Removes the application-wide filter so key presses stop reaching a destroyed window.
    qApp->removeEventFilter(this);
}

QString TRAPOR_GORUNUMLERI::panelText(int panel) const
{
    // A panel number outside 0 to 2 gives an empty string instead of reading past the three
    // labels.
    return panel >= 0 && panel < 3 ? m_panels[panel]->text() : QString();
}

void TRAPOR_GORUNUMLERI::showPages(report::PageList *pages)
{
    // From here on showPagesState may reset the panels when the list goes away.
    m_reportShown = true;
    Sonuc->setPageList(pages);
    // A null list is accepted: the title part is then empty and the panel reads the bare label.
    m_panels[2]->setText(reportLabel + (pages ? pages->title : QString()));
    // A window already open shows the new list's pages at once.
    ShowPageStatus();
    show();
    raise();
    activateWindow();
    // The page takes the wheel and the arrow keys, not the copies box.
    Sonuc->setFocus();
}

void TRAPOR_GORUNUMLERI::showPagesState()
{
    // Every page-dependent button follows the same test; zoom, printer setup, open and exit stay
    // usable with no pages.
    const bool pages = Sonuc->pageCount() > 0;
    for (QToolButton *b : {RzToolbarButton11, RzToolbarButton2, RzToolbarButton3, RzToolbarButton12,
                           RzToolbarButton5, RzToolbarButton9, RzToolbarButton13})
        b->setEnabled(pages);
    // Until the first report is shown the panels keep their first texts.
    if (!Sonuc->pageList() && m_reportShown) {
        // Once a report has been shown and its list is gone, the title panel returns to the bare
        // label and the page panel is redrawn from the control's count.
        m_panels[2]->setText(reportLabel);
        ShowPageStatus();
    }
}

void TRAPOR_GORUNUMLERI::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only non-spontaneous shows, those the program asks for such as show() in showPages, reset
    // the zoom; a window restored by the window system keeps its zoom.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

bool TRAPOR_GORUNUMLERI::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees key presses for every widget in the application, so it acts only while this
    // window is visible and the target widget belongs to it.
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (key->key() == Qt::Key_F12 && widget && widget->window() == this) {
            runGuarded([this] { RzToolbarButton4Click(); });
            // Returning true consumes F12, so the focused widget never receives it.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TRAPOR_GORUNUMLERI::FormShow()
{
    // Each programmatic show starts at 100 percent and refreshes both the zoom and page panels.
    Sonuc->setZoom(100);
    showZoom();
    ShowPageStatus();
}

void TRAPOR_GORUNUMLERI::showZoom()
{
    m_panels[0]->setText(zoomLabel + QString::number(Sonuc->zoom()));
}

void TRAPOR_GORUNUMLERI::ShowPageStatus()
{
    const int count = Sonuc->pageCount();
    // With no pages the number shown is 0, giving Sayfa : 0 / 0, whatever the control holds as its
    // current page.
    const int page = count > 0 ? Sonuc->pageNumber() : 0;
    m_panels[1]->setText(pageLabel + QString::number(page) + QStringLiteral(" / ") +
                         QString::number(count));
}

void TRAPOR_GORUNUMLERI::RzToolbarButton11Click()
{
    Sonuc->setPageNumber(1);
    ShowPageStatus();
}

void TRAPOR_GORUNUMLERI::RzToolbarButton2Click()
{
    // No bound is checked here: from page 1 this asks for page 0, and what the control does with
    // it decides the page shown.
    Sonuc->setPageNumber(Sonuc->pageNumber() - 1);
    ShowPageStatus();
}

void TRAPOR_GORUNUMLERI::RzToolbarButton3Click()
{
    Sonuc->setPageNumber(Sonuc->pageNumber() + 1);
    ShowPageStatus();
}

void TRAPOR_GORUNUMLERI::RzToolbarButton12Click()
{
    Sonuc->setPageNumber(Sonuc->pageCount());
    ShowPageStatus();
}

void TRAPOR_GORUNUMLERI::RzToolbarButton6Click()
{
    // From 100, one click gives 125 and two give 150; the panel shows the zoom read back from the
    // control after setting it.
    Sonuc->setZoom(Sonuc->zoom() + zoomStep);
    showZoom();
}

void TRAPOR_GORUNUMLERI::RzToolbarButton7Click()
{
    Sonuc->setZoom(Sonuc->zoom() - zoomStep);
    showZoom();
}

void TRAPOR_GORUNUMLERI::RzToolbarButton8Click()
{
    Sonuc->setZoom(100);
    showZoom();
}

void TRAPOR_GORUNUMLERI::SonucMouseDown(Qt::MouseButton button)
{
    // Left click zooms in and right click out by 25; other buttons change nothing but still
    // refresh the zoom panel.
    if (button == Qt::LeftButton)
        Sonuc->setZoom(Sonuc->zoom() + zoomStep);
    else if (button == Qt::RightButton)
        Sonuc->setZoom(Sonuc->zoom() - zoomStep);
    showZoom();
}

void TRAPOR_GORUNUMLERI::RzToolbarButton5Click()
{
    // What the preview shows is printed; nothing is built again.
    if (report::PageList *pages = Sonuc->pageList())
        reportactions::printPages(*pages, RzSpinEdit1->value(), this);
}

void TRAPOR_GORUNUMLERI::RzToolbarButton10Click()
{
    reportactions::setupPrinter(this);
}

void TRAPOR_GORUNUMLERI::RzToolbarButton9Click()
{
    // Only a complete page list is written; with none there is nothing to save.
    report::PageList *pages = Sonuc->pageList();
    if (!pages || !pages->complete)
        return;
    // Clears the name left from the previous save, so each save starts with an empty file name.
    SaveDialog1->selectFile(QString());
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    const QString file = SaveDialog1->selectedFiles().constFirst();
    // The list may have gone while the dialog was open.
    if (!file.isEmpty() && Sonuc->pageList() == pages)
        report::reportfile::save(*pages, file);
}

void TRAPOR_GORUNUMLERI::RzToolbarButton13Click()
{
    // Unlike saving a report, no complete flag is checked here; only a null list is skipped.
    if (report::PageList *pages = Sonuc->pageList())
        reportactions::savePdf(*pages, this);
}

void TRAPOR_GORUNUMLERI::RzToolbarButton1Click()
{
    OpenDialog1->selectFile(QString());
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    const QString file = OpenDialog1->selectedFiles().constFirst();
    // An empty name, or a path that is not a regular file such as a folder, ends the open quietly.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // The saved pages go into the engine's shared page list, not into Sonuc.
    report::PageList *shared = StandardPreview::loadShared(file);
    // The shared list takes savedReportTitle before the viewer opens, so that title is what its
    // preview shows.
    shared->title = savedReportTitle();
    // The viewer is modal and lives on the stack until exec returns; this window's own list in
    // Sonuc is left as it was.
    StandardPreview viewer(shared, this);
    viewer.exec();
}

void TRAPOR_GORUNUMLERI::RzToolbarButton4Click()
{
    // Reached from the Çıkış button and from F12 through the event filter.
    close();
}
