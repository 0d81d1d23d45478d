/*
 * Builds the main window by hand and sends each of its links and right-click menu entries to the
 * job it opens. The constructor lays out a background picture, a title, nine links placed from a
 * table, a hidden class combo box, a credits panel in the lower right corner and the popup menu,
 * and it wraps every connected handler in guarded. The handlers reach the data module, the shared
 * windows, the paths and the message boxes through app(). The student jobs first check that
 * students exist and offer to define missing classes and teachers. The restore, class-list and
 * import jobs end by refreshing the class list, which showEvent also refreshes every time the
 * window appears.
 */
#include "app/anasayfa.h"

#include "app/background.h"
#include "app/context.h"
#include "app/help.h"
#include "data/classlist.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dbui/guard.h"
#include "dbui/helpguide.h"
#include "dbui/linklabel.h"
#include "dbui/messages.h"
#include "dbui/windowhelpers.h"
#include "import/aktarim.h"
#include "import/paradoximport.h"
#include "import/sinifliste.h"
#include "query/sorgulama.h"
#include "records/kayit_girisi.h"
#include "reference/ogretmenler.h"
#include "reference/okulblg.h"
#include "reference/siniflar.h"
#include "reports/reportservice.h"
#include "tools/serbestsql.h"
#include "tools/yedekler.h"
#include "yearend/yilsonu.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Also the size of the background picture, which is drawn once for it in the constructor; the
// window is fixed to this size.
const QSize windowSize(640, 470);

const QString noStudentText =
    QStringLiteral("İşlem durduruldu.\r\n\r\nHiçbir kayıtlı öğrenci bulunamadı.");
const QString noClassQuestion =
    QStringLiteral("Hiçbir tanımlı sınıf bulunamadı. Tanımlamak istermisiniz. (ÖNERİLİR)");
const QString noTeacherQuestion =
    QStringLiteral("Hiçbir tanımlı Öğretmen bulunamadı. Tanımlamak istermisiniz. (ÖNERİLİR)");
// Shown when the launcher path from app().paths does not exist on disk.
const QString launcherMissingText = QStringLiteral("\r\nDosya bulunamadı.\r\n\r\nabout.exe");
const QString questionCaption = QStringLiteral("DİKKAT");

// Makes a label in white text at the given point size and fits it to its text, so a caller can
// right-align it by its width, as the version label does.
QLabel *whiteText(const QString &text, int pointSize, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    label->adjustSize();
    return label;
}

} // namespace

Tfrm_anasayfa::Tfrm_anasayfa(QWidget *parent) : QWidget(parent, windowhelpers::fixedDialogFlags())
{
    setObjectName(QStringLiteral("frm_anasayfa"));
    setWindowTitle(caption());
    setFixedSize(windowSize);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture covers the whole window, and it is created first so that every later child
    // stacks above it.
    Image1->setGeometry(rect());
    Image1->setPixmap(mainWindowBackground(windowSize));

    TitleLabel = whiteText(QStringLiteral("VELMORA "), 30, true, this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->move(28, 14);
    VersionLabel = whiteText(QStringLiteral("Sürüm 1.0"), 10, false, this);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    // Right-aligned 20 pixels from the edge; this needs whiteText to have already sized the label
    // to its text.
    VersionLabel->move(width() - VersionLabel->width() - 20, 22);

    // One entry per link: where to store the created label, its object name and caption, its click
    // handler, and extra space added above it.
    struct Link {
        LinkLabel **label;
        const char *name;
        const char *caption;
        void (Tfrm_anasayfa::*handler)();
        int gapBefore;
    };
    const Link links[] = {
        {&RzLabel1, "RzLabel1", "Okul Bilgileri", &Tfrm_anasayfa::RzLabel1Click, 0},
        {&RzLabel2, "RzLabel2", "Öğretmen Bilgileri", &Tfrm_anasayfa::RzLabel2Click, 0},
        {&RzLabel3, "RzLabel3", "Sınıf Bilgileri", &Tfrm_anasayfa::RzLabel3Click, 0},
        {&RzLabel4, "RzLabel4", "Yeni Öğrenci Girişi", &Tfrm_anasayfa::RzLabel4Click, 14},
        {&RzLabel5, "RzLabel5", "Kayıtlı Öğrenci Düzenleme", &Tfrm_anasayfa::RzLabel5Click, 0},
        {&RzLabel6, "RzLabel6", "Raporlama İşlemleri", &Tfrm_anasayfa::RzLabel6Click, 0},
        {&RzLabel9, "RzLabel9", "Yılsonu İşlemleri", &Tfrm_anasayfa::RzLabel9Click, 0},
        {&RzLabel7, "RzLabel7", "Diğer Programlar", &Tfrm_anasayfa::RzLabel7Click, 14},
        {&RzLabel8, "RzLabel8", "Programdan ÇIKIŞ", &Tfrm_anasayfa::RzLabel8Click, 0},
    };
    // Links start at y 92 and step 34 apart, and gapBefore adds 14 above a group: RzLabel4 lands
    // at 92 + 3*34 + 14 = 208, RzLabel9 at 310, RzLabel7 at 92 + 6*34 + 28 = 358 and RzLabel8 at
    // 392, inside the 470-pixel height.
    int y = 92;
    for (const Link &link : links) {
        // The captions are UTF-8 literals with Turkish letters, hence fromUtf8; the object names
        // are plain ASCII.
        auto *label = new LinkLabel(QString::fromUtf8(link.caption), this);
        label->setObjectName(QString::fromLatin1(link.name));
        QFont f = label->font();
        f.setPointSize(13);
        label->setFont(f);
        label->adjustSize();
        y += link.gapBefore;
        label->move(40, y);
        y += 34;
        // The handler is captured by value as a member-function pointer, so each lambda calls its
        // own link's method after the loop moves on.
        connect(label, &LinkLabel::clicked, this,
                guarded([this, h = link.handler] { (this->*h)(); }));
        *link.label = label;
    }

    Sinif_List = new QComboBox(this);
    Sinif_List->setObjectName(QStringLiteral("Sinif_List"));
    Sinif_List->hide();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette panelPalette = Panel1->palette();
    // A dark fill with alpha 200 of 255, so the background shows faintly through the credits.
    panelPalette.setColor(QPalette::Window, QColor(8, 20, 40, 200));
    Panel1->setPalette(panelPalette);
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto *credits = new QVBoxLayout(Panel1);
    credits->setContentsMargins(12, 8, 12, 8);
    credits->setSpacing(2);
    credits->addWidget(whiteText(QStringLiteral("Velmora Öğrenci Bilgi Sistemi"), 9, true, Panel1));
    credits->addWidget(whiteText(QStringLiteral("Sınıf öğretmenleri ve rehber öğretmenler için"), 8,
                                 false, Panel1));
    credits->addWidget(
        whiteText(QStringLiteral("© 2026 Velmora geliştiricileri"), 8, false, Panel1));
    Panel1->adjustSize();
    // Placed after adjustSize so the panel's final size is known: 14 pixels from the right edge
    // and 12 from the bottom.
    Panel1->move(width() - Panel1->width() - 14, height() - Panel1->height() - 12);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SERBESTSQL1 = PopupMenu1->addAction(QStringLiteral("SERBEST SQL"));
    SERBESTSQL1->setObjectName(QStringLiteral("SERBESTSQL1"));
    connect(SERBESTSQL1, &QAction::triggered, this, guarded([this] { SERBESTSQL1Click(); }));
    YEDEKTENGERIYUKLE1 = PopupMenu1->addAction(QStringLiteral("YEDEKTEN GERİ YÜKLE"));
    YEDEKTENGERIYUKLE1->setObjectName(QStringLiteral("YEDEKTENGERIYUKLE1"));
    connect(YEDEKTENGERIYUKLE1, &QAction::triggered, this,
            guarded([this] { YEDEKTENGERIYUKLE1Click(); }));
    SINIFLISTESIAL1 = PopupMenu1->addAction(QStringLiteral("SINIF LİSTESİ AL"));
    SINIFLISTESIAL1->setObjectName(QStringLiteral("SINIFLISTESIAL1"));
    connect(SINIFLISTESIAL1, &QAction::triggered, this,
            guarded([this] { SINIFLISTESIAL1Click(); }));
    PARADOXVERILERINIAKTAR1 = PopupMenu1->addAction(QStringLiteral("PARADOX VERİLERİNİ AKTAR"));
    PARADOXVERILERINIAKTAR1->setObjectName(QStringLiteral("PARADOXVERILERINIAKTAR1"));
    connect(PARADOXVERILERINIAKTAR1, &QAction::triggered, this,
            guarded([this] { PARADOXVERILERINIAKTAR1Click(); }));

    PopupMenu1->addSeparator();
    YARDIM1 = PopupMenu1->addAction(QStringLiteral("YARDIM"));
    YARDIM1->setObjectName(QStringLiteral("YARDIM1"));
    YARDIM1->setShortcut(QKeySequence(Qt::Key_F1));
    YARDIM1->setShortcutVisibleInContextMenu(true);
    connect(YARDIM1, &QAction::triggered, this,
            guarded([this] { helpguide::open(help::pageOf(this)); }));

    // Centred after setFixedSize, so the final size is used.
    windowhelpers::centerOnScreen(this);
}

void Tfrm_anasayfa::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs on every show, including each return from a job window that hid this one.
    runGuarded([this] { RebuildSinifList(); });
}

void Tfrm_anasayfa::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu opens at the screen position of the click; popup returns at once without waiting
    // for a choice.
    PopupMenu1->popup(event->globalPos());
}

void Tfrm_anasayfa::RebuildSinifList()
{
    // Does nothing before the application context or its data module exists, so a show that comes
    // before setup does no work.
    if (!hasApp() || !app().datalar)
        return;
    app().datalar->classList().refresh();
}

void Tfrm_anasayfa::askForClasses()
{
    // Asks only when the classes table is empty; a Yes opens the classes window, which exec keeps
    // open until it is closed.
    if (app().datalar->TSiniflar->recordCount() > 0)
        return;
    if (messages().ask(questionCaption, noClassQuestion, MsgIcon::Warning, MsgButtons::YesNo) ==
        MsgAnswer::Yes)
        RzLabel3Click();
}

void Tfrm_anasayfa::askForTeachers()
{
    if (app().datalar->TOgretmenler->recordCount() > 0)
        return;
    if (messages().ask(questionCaption, noTeacherQuestion, MsgIcon::Warning, MsgButtons::YesNo) ==
        MsgAnswer::Yes)
        RzLabel2Click();
}

bool Tfrm_anasayfa::studentsPresent()
{
    if (app().datalar->TKayitlar->recordCount() > 0)
        return true;
    messages().error(noStudentText);
    return false;
}

void Tfrm_anasayfa::RzLabel1Click()
{
    // A new window per opening, freed as soon as it closes.
    Tfrm_okulblg window(*app().datalar, this);
    window.exec();
}

void Tfrm_anasayfa::RzLabel2Click()
{
    // The teachers window is the one instance held by app(), reused on each opening.
    app().frm_ogretmenler->exec();
}

void Tfrm_anasayfa::RzLabel3Click()
{
    app().frm_siniflar->exec();
}

// The offers come before the hide, so a chosen definition window opens while the main window is
// still up; EntryMode is set before the entry window is shown, so it is in place when that window
// appears.
void Tfrm_anasayfa::RzLabel4Click()
{
    askForClasses();
    askForTeachers();
    app().values.EntryMode = QLatin1Char('1');
    hide();
    app().frm_kayit_girisi->show();
}

// With no students, nothing is offered or hidden; the query window is prepared for its search
// variant before it shows, because the same window also serves reporting.
void Tfrm_anasayfa::RzLabel5Click()
{
    if (!studentsPresent())
        return;
    askForClasses();
    askForTeachers();
    hide();
    app().frm_sorgulama->prepareSearchVariant();
    app().frm_sorgulama->show();
}

// Uses the same query window as editing, prepared for the reporting variant, with
// app().reports.createBoth() called first; classes and teachers are not offered here.
void Tfrm_anasayfa::RzLabel6Click()
{
    if (!studentsPresent())
        return;
    app().reports.createBoth();
    hide();
    app().frm_sorgulama->prepareReportingVariant();
    app().frm_sorgulama->show();
}

void Tfrm_anasayfa::RzLabel9Click()
{
    if (!studentsPresent())
        return;
    hide();
    // A new window per opening; it frees itself when it closes.
    auto *yearEnd = new Tfrm_yilsonu(*app().datalar);
    // This window comes back through showMainWindow, and showEvent then rereads the class list.
    connect(yearEnd, &Tfrm_yilsonu::showMainWindow, this, &QWidget::show);
    yearEnd->show();
}

// The file is checked first, so a missing launcher gets its own message rather than a failed
// start.
void Tfrm_anasayfa::RzLabel7Click()
{
    const QString launcher = app().paths.launcher();
    if (!QFileInfo::exists(launcher)) {
        messages().error(launcherMissingText);
        return;
    }
    // Started without waiting; the main window stays as it is.
    if (!app().startDetached(launcher, {QStringLiteral(" Velmora.exe")}))
        messages().error(QStringLiteral("about.exe başlatılamadı. Dosyanın çalıştırılabilir bir "
                                        "program olduğunu denetleyin."));
}

void Tfrm_anasayfa::RzLabel8Click()
{
    close();
}

void Tfrm_anasayfa::SERBESTSQL1Click()
{
    // The whole application goes to the task bar while the free SQL window is
    // open and comes back when it closes.
    QList<QPointer<QWidget>> minimised;
    // Only visible, not yet minimised normal windows and dialogs are minimised and remembered, so
    // windows that were already minimised stay that way afterwards and tool windows or popups are
    // left alone.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && !window->isMinimized() &&
            (type == Qt::Window || type == Qt::Dialog)) {
            window->setWindowState(window->windowState() | Qt::WindowMinimized);
            // Held by QPointer, so a window destroyed while the SQL window is open reads as null
            // and is skipped when restoring.
            minimised << window;
        }
    }
    {
        // Scoped so the dialog is destroyed before the other windows come back.
        TSerbestSQL freeSql(*app().datalar, *app().frmsqlyardim);
        freeSql.exec();
    }
    for (const QPointer<QWidget> &window : minimised) {
        if (window)
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
}

void Tfrm_anasayfa::YEDEKTENGERIYUKLE1Click()
{
    Tfrm_yedekler window(*app().datalar, this);
    // The class list follows the teachers of the restored data.
    if (window.exec() == QDialog::Accepted)
        RebuildSinifList();
}

void Tfrm_anasayfa::SINIFLISTESIAL1Click()
{
    {
        // chooseFile runs before exec; when it returns false, nothing opens and the class list is
        // not refreshed.
        Tfrm_sinif_listesi window(*app().datalar, this);
        if (!window.chooseFile())
            return;
        window.exec();
    }
    // Classes and teachers the list brought.
    RebuildSinifList();
}

void Tfrm_anasayfa::PARADOXVERILERINIAKTAR1Click()
{
    // Refused before the folder is asked for: only an empty data folder takes an import.
    if (paradoximport::targetHasData(app().datalar->database())) {
        messages().error(paradoximport::notEmptyText());
        return;
    }
    {
        // Scoped so the import window is gone before the refresh.
        Tfrm_paradox_aktarimi window(*app().datalar, this);
        window.exec();
    }
    // The classes of the imported teachers.
    RebuildSinifList();
}
