/*
 * Runs the student entry window over the current row of TKayitlar. Menus, toolbar and status bar
 * are built at construction; the pages are built lazily on first use. CrossWindowValues holds what
 * other windows share with it. EntryMode is '1' for a new record, '2' for a stored one and '0'
 * once closed. SaveSucceeded is reset by every save path, and only a completed post sets it.
 * EditedSchoolNo is the stored number the duplicate check over TSorgulama leaves out. FormShow
 * fits the commands to the mode on each show, and FormClose settles the record and resets the
 * shared state before the main window returns.
 */
#include "records/kayit_girisi.h"

#include "data/crosswindow.h"
#include "data/datalar.h"
#include "dataset/dataset.h"
#include "dbui/dbcombobox.h"
#include "dbui/dbedit.h"
#include "dbui/dblookupcombobox.h"
#include "dbui/dbradiogroup.h"
#include "dbui/fieldlink.h"
#include "dbui/guard.h"
#include "dbui/icons.h"
#include "dbui/messages.h"
#include "dbui/windowhelpers.h"
#include "records/pagecontrol.h"
#include "reports/reportmenus.h"
#include "reports/reportservice.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <limits>

namespace {

const QString attention = QStringLiteral("Dikkat");
const QString deleteCaption = QStringLiteral("DİKKAT - KAYIT SİLME ONAYI");
// Heading line put before each save refusal below and before the duplicate message.
const QString saveStopped = QStringLiteral("Kayıt işlemi durduruldu...\r\r\n");
const QString noNameText = saveStopped + QStringLiteral("Öğrenci Adı Soyadı Boş Olamaz...");
const QString noNumberText = saveStopped + QStringLiteral("Öğrenci Okul Numarası Boş Olamaz...");
// The upper bound is std::numeric_limits<qint32>::max(), the same bound saveRecord checks.
const QString wholeNumberText =
    saveStopped + QStringLiteral("Öğrenci Okul Numarası 0 ile 2147483647 arasında bir tam sayı "
                                 "olmalıdır...\r\nKüsuratlı veya eksi bir numara girilemez.");
const QString noTeacherText = saveStopped + QStringLiteral("Danışman/Sınıf Öğretmeni Boş Olamaz. "
                                                           "Otomatik Olarak Atansın mı?");
const QString changedOnNewText =
    QStringLiteral("Kayıt Değişti... Değişiklikleri Kaydetmek İstiyormusunuz...");
const QString changedOnCloseText =
    QStringLiteral("Kayıt Değişmiş... Değişiklikler Kaydedilsin mi?");
const QString nothingToDeleteText =
    QStringLiteral("Kayıt işlemi durduruldu.\r\n\r\nSilinecek Hiçbir Kayıt Bulunamadı.");
const QString countLabel = QStringLiteral("Kayıt Sayısı :");
const QString enterHint = QStringLiteral("Enter: sonraki alan     Ctrl+Enter: notlarda yeni satır");

// Example: for number 123 and name N it gives the heading, then "123 Okul Numaralı [N] isimli
// kayıt var...", then the question whether to see the found record.
QString duplicateText(const QString &number, const QString &name)
{
    return saveStopped + number + QStringLiteral(" Okul Numaralı [") + name +
           QStringLiteral("] isimli kayıt var...\r\nOkul Numarasını kontrol edin...\r\r\n"
                          "Bulunan kaydı görmek istermisiniz...");
}

QString deleteText(const QString &number, const QString &name)
{
    return number + QStringLiteral(" Okul Numaralı ") + name +
           QStringLiteral(" İsimli Öğrenci Silinecek.\r\r\nSİLME İşlemini Onaylıyormusunuz.");
}

// What a lookup box shows: its stored value when that value is in its list,
// otherwise nothing.
QString shownText(DBLookupComboBox *box)
{
    Dataset *ds = box->dataSource()->dataset();
    // With no row, and none being inserted or edited, there is no field to read, so empty is
    // returned.
    if (!ds->isEditing() && ds->recordCount() == 0)
        return QString();
    const QString value = ds->asString(box->dataField());
    // A value missing from the box's list counts as empty. saveRecord then treats a teacher no
    // longer listed as missing, and assignTeacher finds nothing for a class no longer listed.
    return !value.isEmpty() && box->listItems().contains(value) ? value : QString();
}

} // namespace

// Builds only the menus, toolbar and status bar. The pages come later through ensurePages, which
// every command handler and showEvent call before they touch a page widget.
Tfrm_kayit_girisi::Tfrm_kayit_girisi(Tdatalar &data, CrossWindowValues &values,
                                     ReportService &reports, QWidget *parent)
    : QMainWindow(parent, windowhelpers::fixedSingleFlags()), m_data(data), m_values(values),
      m_reports(reports)
{
    setObjectName(QStringLiteral("frm_kayit_girisi"));
    setWindowTitle(newRecordCaption());
    setAttribute(Qt::WA_AlwaysShowToolTips);

    buildMenus();
    buildToolbar();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Two panels: panel 0 holds the record count, and panel 1 holds the Enter hint and stretches
    // over the rest of the bar.
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        m_panels[i]->setContentsMargins(6, 0, 6, 0);
    }
    m_panels[0]->setMinimumWidth(180);
    m_panels[0]->setText(countLabel);
    m_panels[1]->setText(enterHint);
    StatusBar1->addWidget(m_panels[0]);
    StatusBar1->addWidget(m_panels[1], 1);
    setStatusBar(StatusBar1);

    // Room for every page at 1024x768, the tabs on two rows.
    setFixedSize(1000, 680);
    windowhelpers::centerOnScreen(this);
}

void Tfrm_kayit_girisi::ensurePages()
{
    // A non-null PageControl1 marks that the pages already exist, so they are built only once.
    if (PageControl1)
        return;
    buildPages();
    // Applied only after buildPages has created the page widgets.
    windowhelpers::useEntryColors(this);
    windowhelpers::keepEntryColor(DBComboBox8);
    windowhelpers::installEnterAsTab(this);
}

Tfrm_kayit_girisi::~Tfrm_kayit_girisi() = default;

QString Tfrm_kayit_girisi::newRecordCaption()
{
    return QStringLiteral("YENİ KAYIT GİRİŞİ");
}

QString Tfrm_kayit_girisi::editRecordCaption()
{
    return QStringLiteral("KAYIT DÜZENLEME");
}

QString Tfrm_kayit_girisi::panelText(int panel) const
{
    // A panel outside 0..1 yields an empty string.
    return panel >= 0 && panel < 2 ? m_panels[panel]->text() : QString();
}

Dataset *Tfrm_kayit_girisi::students() const
{
    return m_data.TKayitlar;
}

Dataset *Tfrm_kayit_girisi::searches() const
{
    return m_data.TSorgulama;
}

// Each Item holds five things: the member that receives the action, the object name, the caption
// (null for a separator), the shortcut and the handler. Each handler runs through guarded after
// ensurePages.
void Tfrm_kayit_girisi::buildMenus()
{
    struct Item {
        QAction **action;
        const char *name;
        const char *caption;
        QKeySequence key;
        void (Tfrm_kayit_girisi::*handler)();
    };
    const auto addItems = [this](QMenu *menu, std::initializer_list<Item> items) {
        for (const Item &item : items) {
            // A null caption makes a separator. Its member pointer may itself be null, as for N1,
            // and then only the menu keeps the separator.
            if (!item.caption) {
                QAction *separator = menu->addSeparator();
                separator->setObjectName(QString::fromLatin1(item.name));
                if (item.action)
                    *item.action = separator;
                continue;
            }
            QAction *action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            action->setShortcut(item.key);
            // Makes the key work anywhere in this window, not only while the menu is open.
            action->setShortcutContext(Qt::WindowShortcut);
            connect(action, &QAction::triggered, this, guarded([this, h = item.handler] {
                        ensurePages();
                        (this->*h)();
                    }));
            *item.action = action;
        }
    };

    KaytIlemleri1 = menuBar()->addMenu(QStringLiteral("Kayıt İşlemleri"));
    KaytIlemleri1->setObjectName(QStringLiteral("KaytIlemleri1"));
    addItems(
        KaytIlemleri1,
        {
            {&Yeni1, "Yeni1", "YENİ Kayıt", Qt::Key_F2, &Tfrm_kayit_girisi::Yeni1Click},
            {&Kaydet1, "Kaydet1", "Kayıt KAYDET", Qt::Key_F4, &Tfrm_kayit_girisi::Kaydet1Click},
            {&KaydetYeni1, "KaydetYeni1", "Kaydet -> Yeni", Qt::CTRL | Qt::Key_F4,
             &Tfrm_kayit_girisi::KaydetYeni1Click},
            {&N2, "N2", nullptr, {}, nullptr},
            {&Deiiklikptali1, "Deiiklikptali1", "Değişiklik İPTAL'i", Qt::Key_F9,
             &Tfrm_kayit_girisi::Deiiklikptali1Click},
            {&KaytSil1, "KaytSil1", "Kayıt SİL", Qt::Key_F5, &Tfrm_kayit_girisi::KaytSil1Click},
            {&N3, "N3", nullptr, {}, nullptr},
            {&KaytBul1, "KaytBul1", "Kayıt BUL", Qt::CTRL | Qt::Key_7,
             &Tfrm_kayit_girisi::KaytBul1Click},
        });

    Dierilemler1 = menuBar()->addMenu(QStringLiteral("Diğer İşlemler"));
    Dierilemler1->setObjectName(QStringLiteral("Dierilemler1"));
    addItems(Dierilemler1,
             {
                 {&Takvim1, "Takvim1", "Takvim", {}, &Tfrm_kayit_girisi::Takvim1Click},
                 {nullptr, "N1", nullptr, {}, nullptr},
                 {&SnfBilgiGirii1,
                  "SnfBilgiGirii1",
                  "Sınıf Bilgi Girişi",
                  {},
                  &Tfrm_kayit_girisi::SnfBilgiGirii1Click},
                 {&renciBilgiGirii1,
                  "renciBilgiGirii1",
                  "Öğretmen Bilgi Girişi",
                  {},
                  &Tfrm_kayit_girisi::renciBilgiGirii1Click},
             });

    BilgiBlmleri1 = menuBar()->addMenu(QStringLiteral("Bilgi Bölümleri"));
    BilgiBlmleri1->setObjectName(QStringLiteral("BilgiBlmleri1"));
    addItems(BilgiBlmleri1,
             {
                 {&renciBilgileri1, "renciBilgileri1", "Öğrenci Bilgileri", Qt::CTRL | Qt::Key_1,
                  &Tfrm_kayit_girisi::renciBilgileri1Click},
                 {&VeliBilgileri1, "VeliBilgileri1", "Veli Bilgileri", Qt::CTRL | Qt::Key_2,
                  &Tfrm_kayit_girisi::VeliBilgileri1Click},
                 {&AileBilgileri1, "AileBilgileri1", "Aile Bilgileri", Qt::CTRL | Qt::Key_3,
                  &Tfrm_kayit_girisi::AileBilgileri1Click},
                 {&renciSalkBilgileri1, "renciSalkBilgileri1", "Öğrenci Sağlık Bilgileri",
                  Qt::CTRL | Qt::Key_4, &Tfrm_kayit_girisi::renciSalkBilgileri1Click},
                 {&renciGenelDurumu1, "renciGenelDurumu1", "Öğrenci Genel Durumu",
                  Qt::CTRL | Qt::Key_5, &Tfrm_kayit_girisi::renciGenelDurumu1Click},
                 {&GzlemBilgileri1, "GzlemBilgileri1", "Gözlem Bilgileri", Qt::CTRL | Qt::Key_6,
                  &Tfrm_kayit_girisi::GzlemBilgileri1Click},
             });

    reportmenus::addEntryMenu(menuBar(), this, m_reports);

    // Yeni1, KaydetYeni1 and KaytBul1 are the three items showCommand hides in one mode or the
    // other. Each gets its own QShortcut, so its key still runs the handler while the item is
    // hidden.
    keepShortcut(Yeni1, &Tfrm_kayit_girisi::Yeni1Click);
    keepShortcut(KaydetYeni1, &Tfrm_kayit_girisi::KaydetYeni1Click);
    keepShortcut(KaytBul1, &Tfrm_kayit_girisi::KaytBul1Click);
}

void Tfrm_kayit_girisi::keepShortcut(QAction *menuItem, void (Tfrm_kayit_girisi::*handler)())
{
    // A hidden action takes no keys; this stand-in takes them while it is hidden.
    auto *shortcut = new QShortcut(menuItem->shortcut(), this);
    shortcut->setObjectName(menuItem->objectName() + QStringLiteral("Key"));
    shortcut->setContext(Qt::WindowShortcut);
    // Off while the menu item is visible, so a key never runs its handler twice; showCommand turns
    // it on and off.
    shortcut->setEnabled(false);
    connect(shortcut, &QShortcut::activated, this, guarded([this, handler] {
                ensurePages();
                (this->*handler)();
            }));
    // Looked up by showCommand with the menu item as the key.
    m_hiddenShortcuts.insert(menuItem, shortcut);
}

// Each toolbar command is an action. The QToolButton the toolbar makes for it is renamed and
// recorded in m_toolActions, so showCommand can hide the button by hiding its action.
void Tfrm_kayit_girisi::buildToolbar()
{
    RzToolbar1 = addToolBar(QStringLiteral("Araçlar"));
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolbar1->setMovable(false);
    RzToolbar1->setFloatable(false);
    RzToolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    RzToolbar1->setIconSize(QSize(22, 22));
    RzToolbar1->setContextMenuPolicy(Qt::PreventContextMenu);

    const auto button = [this](const char *name, const QString &hint, const QIcon &icon,
                               void (Tfrm_kayit_girisi::*handler)()) {
        QAction *action = RzToolbar1->addAction(icon, hint);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, guarded([this, handler] {
                    ensurePages();
                    (this->*handler)();
                }));
        // The toolbar makes a QToolButton for each action it holds, which widgetForAction returns.
        auto *tool = static_cast<QToolButton *>(RzToolbar1->widgetForAction(action));
        tool->setObjectName(QString::fromLatin1(name));
        tool->setMinimumWidth(72);
        m_toolActions.insert(tool, action);
        return tool;
    };
    const auto groove = [this](const char *name) {
        QAction *separator = RzToolbar1->addSeparator();
        separator->setObjectName(QString::fromLatin1(name));
        return separator;
    };

    // The program's own pictures, drawn when shown: the style's stock icons
    // would be decoded from files at start-up.
    RzToolbarButton1 = button("RzToolbarButton1", QStringLiteral("Yeni"), icons::newRecord(),
                              &Tfrm_kayit_girisi::Yeni1Click);
    RzToolbarButton2 = button("RzToolbarButton2", QStringLiteral("Kaydet"), icons::save(),
                              &Tfrm_kayit_girisi::Kaydet1Click);
    RzToolbarButton5 = button("RzToolbarButton5", QStringLiteral("Değişiklik İptali"),
                              icons::cancel(), &Tfrm_kayit_girisi::Deiiklikptali1Click);
    RzToolbarButton3 = button("RzToolbarButton3", QStringLiteral("Kayıt Sil"), icons::remove(),
                              &Tfrm_kayit_girisi::KaytSil1Click);
    groove("RzSpacer1");
    RzToolbarButton4 = button("RzToolbarButton4", QStringLiteral("Kayıt Bul"), icons::find(),
                              &Tfrm_kayit_girisi::KaytBul1Click);
    // Only this separator is kept, because FormShow hides it together with the Kayıt Bul button
    // before it.
    RzSpacer4 = groove("RzSpacer4");
    RzToolbarButton6 = button("RzToolbarButton6", QStringLiteral("Sınıf Bilgileri"),
                              icons::classes(), &Tfrm_kayit_girisi::SnfBilgiGirii1Click);
    RzToolbarButton7 = button("RzToolbarButton7", QStringLiteral("Öğretmen Bilgileri"),
                              icons::teachers(), &Tfrm_kayit_girisi::renciBilgiGirii1Click);
    groove("RzSpacer5");
    RzToolbarButton8 = button("RzToolbarButton8", QStringLiteral("Ana Sayfa"), icons::home(),
                              &Tfrm_kayit_girisi::RzToolbarButton8Click);
}

// Shows or hides a command in the menu and, when a button is given, on the toolbar. Its separate
// shortcut is on exactly while the command is hidden.
void Tfrm_kayit_girisi::showCommand(QAction *menuItem, QToolButton *toolButton, bool shown)
{
    menuItem->setVisible(shown);
    if (toolButton)
        m_toolActions.value(toolButton)->setVisible(shown);
    if (QShortcut *stand_in = m_hiddenShortcuts.value(menuItem))
        stand_in->setEnabled(!shown);
}

void Tfrm_kayit_girisi::setRecordCount()
{
    // Example: with 42 rows the panel reads "Kayıt Sayısı :42".
    m_panels[0]->setText(countLabel + QString::number(students()->recordCount()));
}

void Tfrm_kayit_girisi::firstPages()
{
    // Puts the main page control and both inner page controls on their first page.
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
    PageControl3->setCurrentIndex(0);
}

void Tfrm_kayit_girisi::showEvent(QShowEvent *event)
{
    // Runs before the base event so the pages exist when the window appears.
    ensurePages();
    QMainWindow::showEvent(event);
    // Coming back from the task bar is no new opening.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

// Fits the window to the mode the caller set in EntryMode. In mode '1' the new-record commands
// show, the search command and the browser page are off, and a blank record is inserted. In any
// other mode the search command shows. Mode '2' also unfilters TSorgulama, remembers the current
// student's number for the duplicate check, refills the class list and orders the search rows by
// class, then by number.
void Tfrm_kayit_girisi::FormShow()
{
    CrossWindowValues &values = m_values;
    values.SaveSucceeded = false;
    // Counted before a new record is started.
    setRecordCount();
    firstPages();
    DBEdit16->setFocus();
    // Paired with freeSingle in FormClose.
    m_reports.createSingle();

    const bool newRecord = values.EntryMode == QLatin1Char('1');
    setWindowTitle(newRecord ? newRecordCaption() : editRecordCaption());
    showCommand(Yeni1, RzToolbarButton1, newRecord);
    showCommand(KaydetYeni1, nullptr, newRecord);
    showCommand(KaytBul1, RzToolbarButton4, !newRecord);
    RzSpacer4->setVisible(!newRecord);
    N3->setVisible(!newRecord);
    // KaytBul1Click checks the same mode and this same flag before going to the page.
    PageControl1->setPageEnabled(6, !newRecord);
    if (newRecord) {
        students()->insert();
        return;
    }
    if (values.EntryMode == QLatin1Char('2')) {
        searches()->setFiltered(false);
        values.EditedSchoolNo = qint32(students()->asInteger(QStringLiteral("OB_OKUL_NO")));
        copyClassList();
        searches()->setIndexFieldNames(QStringLiteral("OB_SINIFI;OB_OKUL_NO"));
    }
}

// SaveSucceeded is reset first, so a caller testing it sees false when commitPendingEdits refuses.
void Tfrm_kayit_girisi::Kaydet1Click()
{
    CrossWindowValues &values = m_values;
    values.SaveSucceeded = false;
    // What the focused box still holds goes into the record first.
    if (!commitPendingEdits(this, students()))
        return;
    saveRecord();
}

// Shows the refusal, goes back to the first page and focuses the box at fault; the caller then
// returns without saving.
void Tfrm_kayit_girisi::refuse(const QString &text, QWidget *focus)
{
    messages().ask(attention, text, MsgIcon::Error, MsgButtons::Ok);
    PageControl1->setCurrentIndex(0);
    focus->setFocus();
}

// Checks in order: a non-empty name, a school number, a whole number in 0..2147483647, a teacher
// (offering to assign one), and no other row of TSorgulama with the same number. Only when all of
// these pass does it post.
void Tfrm_kayit_girisi::saveRecord()
{
    CrossWindowValues &values = m_values;
    Dataset *record = students();
    const QString nameField = QStringLiteral("OB_ADI_SOYADI");
    const QString numberField = QStringLiteral("OB_OKUL_NO");

    // With no row, and none being inserted or edited, there is no name to read, so the name counts
    // as empty.
    const bool hasRecord = record->isEditing() || record->recordCount() > 0;
    const QString name = hasRecord ? record->asString(nameField).trimmed() : QString();
    if (name.isEmpty()) {
        refuse(noNameText, DBEdit16);
        return;
    }

    // Blanks around the name are not stored.
    record->edit();
    if (record->asString(nameField) != name)
        record->setValue(nameField, name);

    if (record->isNull(numberField)) {
        refuse(noNumberText, DBEdit18);
        return;
    }
    // The window and the duplicate check handle school numbers as whole
    // numbers; a fraction or a number beyond them would be cut silently.
    const double typedNumber = record->asFloat(numberField);
    if (typedNumber != std::floor(typedNumber) || typedNumber < 0 ||
        typedNumber > double(std::numeric_limits<qint32>::max())) {
        refuse(wholeNumberText, DBEdit18);
        return;
    }

    // Empty also when the stored teacher is not in the box's list. No moves to the general-status
    // page without saving. Yes assigns the class teacher and goes on, even when none is found.
    if (shownText(DBLookupComboBox1).isEmpty()) {
        if (messages().ask(attention, noTeacherText, MsgIcon::Error, MsgButtons::YesNo) !=
            MsgAnswer::Yes) {
            renciGenelDurumu1Click();
            return;
        }
        // The place-of-birth box is only worth the focus when its page shows.
        assignTeacher(PageControl1->currentIndex() == 0);
    }

    values.SaveSucceeded = false;
    // Exact, because the checks above leave only whole numbers within qint32.
    const qint64 number = qint64(typedNumber);
    Dataset *others = searches();
    // Unfiltered first, so a filter left by the browser page cannot hide a duplicate.
    others->setFiltered(false);
    const bool stored = values.EntryMode == QLatin1Char('2');
    // Example: editing stored student 17 and keeping 17 finds nothing, since 17 is filtered out.
    // Changing it to 25, held by another student, finds that row.
    if (stored) {
        // The record's own stored row is no duplicate of itself.
        others->setFilter(QStringLiteral("[OB_OKUL_NO] <> ") +
                          QString::number(values.EditedSchoolNo));
        others->setFiltered(true);
    }
    if (others->locate(numberField, number, Dataset::LoCaseInsensitive | Dataset::LoPartialKey)) {
        showDuplicate(others->asString(nameField));
        return;
    }

    record->edit();
    record->post();
    values.SaveSucceeded = true;
    // The number just posted, so the next save of this record leaves out its new number.
    values.EditedSchoolNo = qint32(record->asInteger(numberField));
    others->setFiltered(false);
    // A new record has now become a stored one: the count grows and later saves take the mode '2'
    // path.
    if (!stored) {
        setRecordCount();
        values.EntryMode = QLatin1Char('2');
    }
}

void Tfrm_kayit_girisi::showDuplicate(const QString &foundName)
{
    // Names the number as the number box shows it, together with the name of the clashing row.
    const QString text = duplicateText(DBEdit18->text().trimmed(), foundName);
    if (messages().ask(attention, text, MsgIcon::Warning, MsgButtons::YesNo) == MsgAnswer::Yes)
        emit foundRecordsWanted();
    m_values.SaveSucceeded = false;
    PageControl1->setCurrentIndex(0);
    DBEdit18->setFocus();
}

void Tfrm_kayit_girisi::SpeedButton1Click()
{
    assignTeacher(true);
}

void Tfrm_kayit_girisi::assignTeacher(bool focusBirthPlace)
{
    // The class box lists only classes that teachers lead, so a class it shows
    // always has its own teacher: the exact match is looked for, never the
    // teacher of a class that merely begins the same way (9-A, 9-AB).
    const QString className = shownText(DBLookupComboBox2);
    Dataset *teachers = m_data.TOgretmenler;
    // With no class shown, or no teacher for it, the teacher field stays as it was.
    if (!className.isEmpty() &&
        teachers->locate(QStringLiteral("SINIFI"), className, Dataset::LoCaseInsensitive)) {
        Dataset *record = students();
        record->edit();
        record->setValue(QStringLiteral("OG1_SINIF_OGRETMENI"),
                         teachers->asString(QStringLiteral("OGRETMEN_ADI")));
    }
    if (focusBirthPlace)
        DBEdit19->setFocus();
}

// Settles the current record, then starts a blank one and sets EntryMode to '1'. A modified record
// is saved on Yes (stopping if that fails), dropped on No, or kept on Cancel, which starts
// nothing. An unmodified one is cancelled, so an untouched inserted row is not left behind.
void Tfrm_kayit_girisi::Yeni1Click()
{
    CrossWindowValues &values = m_values;
    values.SaveSucceeded = false;
    if (!commitPendingEdits(this, students()))
        return;
    Dataset *record = students();
    if (record->modified()) {
        switch (messages().ask(attention, changedOnNewText, MsgIcon::Information,
                               MsgButtons::YesNoCancel)) {
        case MsgAnswer::Yes:
            Kaydet1Click();
            if (!values.SaveSucceeded)
                return;
            break;
        case MsgAnswer::No:
            record->cancel();
            break;
        default:
            return;
        }
    } else {
        record->cancel();
    }
    record->append();
    firstPages();
    DBEdit16->setFocus();
    values.EntryMode = QLatin1Char('1');
}

void Tfrm_kayit_girisi::KaydetYeni1Click()
{
    Kaydet1Click();
    // Moves on to a new record only when the save worked.
    if (m_values.SaveSucceeded)
        Yeni1Click();
}

void Tfrm_kayit_girisi::Deiiklikptali1Click()
{
    Dataset *record = students();
    // An unchanged edit is dropped too, and with it a half-typed text that
    // never reached the record.
    if (!record->modified() && record->state() != Dataset::State::Edit)
        return;
    // Taken before cancel, because cancel leaves the insert state.
    const bool newRecord = record->state() == Dataset::State::Insert;
    record->cancel();
    // Dropping a new record leaves the cursor on a stored student; the window
    // still takes a new one, so what is typed next must not go into that
    // student. A fresh empty record takes its place.
    if (newRecord)
        record->append();
}

void Tfrm_kayit_girisi::KaytSil1Click()
{
    Dataset *record = students();
    if (record->recordCount() == 0) {
        messages().error(nothingToDeleteText);
        return;
    }
    // The question shows the number and the name as their boxes show them.
    if (messages().ask(deleteCaption, deleteText(DBEdit18->text(), DBEdit16->text()),
                       MsgIcon::Warning, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    record->deleteRecord();
    // Goes through closeEvent, so FormClose resets the shared state after a deletion too.
    close();
}

void Tfrm_kayit_girisi::RzToolbarButton8Click()
{
    // Same as closing the window: FormClose decides whether it goes.
    close();
}

void Tfrm_kayit_girisi::closeEvent(QCloseEvent *event)
{
    bool closes = false;
    // Accepted only when runGuarded reports success and FormClose returned true; otherwise the
    // window stays open.
    if (runGuarded([&] { closes = FormClose(); }) && closes) {
        event->accept();
        return;
    }
    event->ignore();
}

// Settles unsaved changes as Yeni1Click does, returning false on Cancel or a failed save. Then it
// resets the shared state: EntryMode becomes '0', TSorgulama is unfiltered, the main window is
// asked for and the single report is freed.
bool Tfrm_kayit_girisi::FormClose()
{
    CrossWindowValues &values = m_values;
    Dataset *record = students();
    if (record->modified()) {
        switch (messages().ask(attention, changedOnCloseText, MsgIcon::Information,
                               MsgButtons::YesNoCancel)) {
        case MsgAnswer::Yes:
            Kaydet1Click();
            if (!values.SaveSucceeded)
                return false;
            break;
        case MsgAnswer::No:
            record->cancel();
            break;
        default:
            return false;
        }
    } else {
        // An untouched new record is not left open for the next window.
        record->cancel();
    }
    values.EntryMode = QLatin1Char('0');
    searches()->setFiltered(false);
    emit showMainWindow();
    m_reports.freeSingle();
    return true;
}

void Tfrm_kayit_girisi::DBRadioGroup15Click()
{
    // The focus moves on from the radio group to the next box.
    DBComboBox5->setFocus();
}

// Each page command selects a main page and focuses its first box; the family and general-status
// commands also reset their inner page control to its first page.
void Tfrm_kayit_girisi::renciBilgileri1Click()
{
    PageControl1->setCurrentIndex(0);
    DBEdit16->setFocus();
}

void Tfrm_kayit_girisi::VeliBilgileri1Click()
{
    PageControl1->setCurrentIndex(1);
    DBEdit11->setFocus();
}

void Tfrm_kayit_girisi::AileBilgileri1Click()
{
    PageControl1->setCurrentIndex(2);
    PageControl3->setCurrentIndex(0);
    DBEdit29->setFocus();
}

void Tfrm_kayit_girisi::renciSalkBilgileri1Click()
{
    PageControl1->setCurrentIndex(3);
    DBEdit1->setFocus();
}

void Tfrm_kayit_girisi::renciGenelDurumu1Click()
{
    PageControl1->setCurrentIndex(4);
    PageControl2->setCurrentIndex(0);
    DBRadioGroup1->setFocus();
}

void Tfrm_kayit_girisi::GzlemBilgileri1Click()
{
    PageControl1->setCurrentIndex(5);
    DBRadioGroup24->setFocus();
}
