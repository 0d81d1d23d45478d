/*
 * Presents a student query window. Its criteria are class, school number, name and a case option,
 * and it has search commands, a grid over DKayitlar and a status bar with total and found counts.
 * One widget serves two variants: the search variant shows the command panel, and the reporting
 * variant shows the toolbar with the report menu and export. A search sets a filter on the
 * students dataset TKayitlar. Closing, and choosing a record, clear that dataset's filter, options
 * and index again. Choosing a record stores its school number in the shared CrossWindowValues,
 * sets EntryMode and asks for the entry window through a signal.
 */
#include "query/sorgulama.h"

#include "data/studentsearch.h"

#include "data/classlist.h"
#include "data/crosswindow.h"
#include "data/datalar.h"
#include "dataset/dataset.h"
#include "dbui/csvexport.h"
#include "dbui/dbgrid.h"
#include "dbui/guard.h"
#include "dbui/icons.h"
#include "dbui/listpopup.h"
#include "dbui/messages.h"
#include "dbui/windowhelpers.h"
#include "reports/reportmenus.h"
#include "reports/reportservice.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString designCaption = QStringLiteral("Kayıt Sorgulama");
const QString searchCaption = QStringLiteral("KAYIT ARAMA İŞLEMLERİ");
const QString reportingCaption = QStringLiteral("RAPORLAMA İŞLEMLERİ");

// The count is appended directly, e.g. "Toplam Kayıt Sayısı :245".
const QString totalLabel = QStringLiteral("Toplam Kayıt Sayısı :");
const QString foundLabel = QStringLiteral("Bulunan Kayıt Sayısı :");

const QString recordGoneText = QStringLiteral(
    "İşlem durduruldu.\r\n\r\nSeçilen öğrencinin kaydı bulunamadı. Aramayı yeniden yapın.");

const QString exportCaption = QStringLiteral("Dışa Aktar (CSV)...");
const QString nothingToExportText =
    QStringLiteral("İşlem durduruldu.\r\n\r\nListede dışa aktarılacak öğrenci yok.");

// Index fields separated by a semicolon; set on show so students list by class, then school
// number.
const QString classOrder = QStringLiteral("OB_SINIFI;OB_OKUL_NO");
const QString schoolNoField = QStringLiteral("OB_OKUL_NO");
const QString nameField = QStringLiteral("OB_ADI_SOYADI");

// The caption passes through MessageService::screenText, and expanding buttons share the panel
// grid evenly.
QToolButton *speedButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(MessageService::screenText(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setMinimumSize(128, 44);
    QFont f = button->font();
    f.setBold(true);
    button->setFont(f);
    return button;
}

// Unlike speedButton, the caption is used as given.
QToolButton *toolbarButton(const char *name, const QString &caption, const QString &hint,
                           const QIcon &icon, QToolBar *bar)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

Tfrm_sorgulama::Tfrm_sorgulama(Tdatalar &data, CrossWindowValues &values, ReportService &reports,
                               QWidget *parent)
    : QWidget(parent, Qt::Window), m_data(data), m_values(values), m_reports(reports)
{
    setObjectName(QStringLiteral("frm_sorgulama"));
    setWindowTitle(designCaption);
    resize(680, 560);
    setMinimumSize(560, 420);

    // Reporting toolbar. Its first button is the back arrow at the left; the
    // labelled "Geri Dön" closes the row on the right.
    RzToolbar1 = new QToolBar(this);
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolbar1->setMovable(false);
    RzToolbar1->setIconSize(QSize(20, 20));
    RzToolbarButton4 = toolbarButton("RzToolbarButton4", QStringLiteral("Geri Dön"),
                                     QStringLiteral("Finish"), icons::back(), RzToolbar1);
    // Icon only; this back arrow and RzToolbarButton3 both run RzToolbarButton3Click, which closes
    // the window.
    RzToolbarButton4->setToolButtonStyle(Qt::ToolButtonIconOnly);
    RzToolbarButton1 = toolbarButton("RzToolbarButton1", QStringLiteral("Yeni Arama"),
                                     QStringLiteral("New"), icons::newRecord(), RzToolbar1);
    RzToolbarButton2 =
        toolbarButton("RzToolbarButton2", QStringLiteral("Kayıt Bul"), QStringLiteral("Search"),
                      icons::find(), RzToolbar1);
    RzMenuToolbarButton1 =
        toolbarButton("RzMenuToolbarButton1", QStringLiteral("Raporlama"), QStringLiteral("Find"),
                      icons::report(), RzToolbar1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    reportmenus::fillQueryMenu(PopupMenu1, this, m_reports);
    RzMenuToolbarButton1->setMenu(PopupMenu1);
    // InstantPopup opens the report menu on any click of the button, not only on an arrow.
    RzMenuToolbarButton1->setPopupMode(QToolButton::InstantPopup);
    RzToolbarButton3 =
        toolbarButton("RzToolbarButton3", QStringLiteral("Geri Dön"), QStringLiteral("Finish"),
                      icons::home(), RzToolbar1);
    // The expanding spacer pushes RzToolbarButton3 to the right end of the row.
    auto *spacer = new QWidget(RzToolbar1);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    RzToolbar1->addWidget(RzToolbarButton4);
    RzToolbar1->addSeparator();
    RzToolbar1->addWidget(RzToolbarButton1);
    RzToolbar1->addWidget(RzToolbarButton2);
    RzToolbar1->addSeparator();
    RzToolbar1->addWidget(RzMenuToolbarButton1);
    RzToolbarButton5 = toolbarButton("RzToolbarButton5", exportCaption, QStringLiteral("Export"),
                                     icons::exportList(), RzToolbar1);
    RzToolbar1->addWidget(RzToolbarButton5);
    RzToolbar1->addWidget(spacer);
    RzToolbar1->addWidget(RzToolbarButton3);

    // Criteria.
    Label105 = new QLabel(QStringLiteral("Bilgilerini Görmek İstediğiniz Öğrencinin :"), this);
    Label105->setObjectName(QStringLiteral("Label105"));
    QFont headingFont = Label105->font();
    headingFont.setBold(true);
    Label105->setFont(headingFont);

    Siniflar = new QComboBox(this);
    Siniflar->setObjectName(QStringLiteral("Siniflar"));
    Siniflar->setEditable(false);
    Siniflar->setMaxVisibleItems(12);
    Siniflar->setMinimumWidth(110);
    dbui_detail::useDropDownList(Siniflar);

    Edit7 = new QLineEdit(this);
    Edit7->setObjectName(QStringLiteral("Edit7"));
    Edit7->setMaxLength(studentsearch::schoolNumberDigits);
    Edit7->setMaximumWidth(130);

    Edit8 = new QLineEdit(this);
    Edit8->setObjectName(QStringLiteral("Edit8"));
    // The name box cannot take more characters than the size the dataset gives OB_ADI_SOYADI.
    Edit8->setMaxLength(students()->field(nameField).size);
    Edit8->setMinimumWidth(260);

    CheckBox1 = new QCheckBox(QStringLiteral("BÜYÜK/küçük &Ayrımı Yapma"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    auto *classLabel = new QLabel(QStringLiteral("Sınıfı :"), this);
    auto *numberLabel = new QLabel(QStringLiteral("Okul Numarası :"), this);
    auto *nameLabel = new QLabel(QStringLiteral("Adı Soyadı :"), this);
    classLabel->setBuddy(Siniflar);
    numberLabel->setBuddy(Edit7);
    nameLabel->setBuddy(Edit8);

    auto *criteria = new QGridLayout;
    criteria->setHorizontalSpacing(8);
    criteria->setVerticalSpacing(6);
    // The heading spans three columns; column 2 takes the spare width so the boxes stay at their
    // own sizes on the left.
    criteria->addWidget(Label105, 0, 0, 1, 3);
    criteria->addWidget(classLabel, 1, 0, Qt::AlignRight);
    criteria->addWidget(Siniflar, 1, 1, Qt::AlignLeft);
    criteria->addWidget(numberLabel, 2, 0, Qt::AlignRight);
    criteria->addWidget(Edit7, 2, 1, Qt::AlignLeft);
    criteria->addWidget(nameLabel, 3, 0, Qt::AlignRight);
    criteria->addWidget(Edit8, 3, 1, 1, 2);
    criteria->addWidget(CheckBox1, 4, 1, 1, 2);
    criteria->setColumnStretch(2, 1);

    // Search commands.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    SpeedButton2 = speedButton("SpeedButton2", QStringLiteral("Kayıt Bul"), Panel1);
    SpeedButton4 = speedButton("SpeedButton4", QStringLiteral("Yeni Kayıt\r\nArama"), Panel1);
    SpeedButton3 =
        speedButton("SpeedButton3", QStringLiteral("Kayıt Bilgilerini\r\nGöster"), Panel1);
    SpeedButton5 = speedButton("SpeedButton5", QStringLiteral("Geri Dön..."), Panel1);
    auto *commands = new QGridLayout(Panel1);
    commands->setContentsMargins(6, 6, 6, 6);
    commands->setSpacing(6);
    commands->addWidget(SpeedButton2, 0, 0);
    commands->addWidget(SpeedButton4, 0, 1);
    commands->addWidget(SpeedButton3, 1, 0);
    commands->addWidget(SpeedButton5, 1, 1);
    SpeedButton6 = speedButton("SpeedButton6", exportCaption, Panel1);
    SpeedButton6->setMinimumHeight(30);
    commands->addWidget(SpeedButton6, 2, 0, 1, 2);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(12, 10, 12, 6);
    top->setSpacing(16);
    top->addLayout(criteria, 1);
    top->addWidget(Panel1);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid shows DKayitlar while the search filters TKayitlar; the bound columns are number,
    // name, sex and class, so section 1 below is the name.
    DBGrid1->bind(m_data.DKayitlar, {{schoolNoField, {}, Qt::AlignCenter},
                                     {nameField},
                                     {QStringLiteral("OB_CINSIYETI")},
                                     {QStringLiteral("OB_SINIFI"), {}, Qt::AlignCenter}});
    DBGrid1->setTabStop(false);
    // The name takes whatever width the window gives the grid.
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    // Three panels: the total and found counts get at least 200 pixels each, and the third takes
    // the rest of the bar.
    const QString panelTexts[3] = {totalLabel, foundLabel, QStringLiteral(" ")};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(panelTexts[i], StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        m_panels[i]->setMinimumWidth(i < 2 ? 200 : 0);
        StatusBar1->addWidget(m_panels[i], i < 2 ? 0 : 1);
    }

    auto *gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(12, 0, 12, 6);
    gridBox->addWidget(DBGrid1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(RzToolbar1);
    layout->addLayout(top);
    layout->addLayout(gridBox, 1);
    layout->addWidget(StatusBar1);

    // Tab moves through the criteria top to bottom, then the command buttons row by row.
    setTabOrder(Siniflar, Edit7);
    setTabOrder(Edit7, Edit8);
    setTabOrder(Edit8, CheckBox1);
    setTabOrder(CheckBox1, SpeedButton2);
    setTabOrder(SpeedButton2, SpeedButton4);
    setTabOrder(SpeedButton4, SpeedButton3);
    setTabOrder(SpeedButton3, SpeedButton5);
    setTabOrder(SpeedButton5, SpeedButton6);

    // Panel and toolbar buttons share handlers: RzToolbarButton1 starts a new search,
    // RzToolbarButton2 searches, and RzToolbarButton3 and RzToolbarButton4 both close.
    connect(SpeedButton2, &QToolButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, guarded([this] { SpeedButton4Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, guarded([this] { SpeedButton3Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, guarded([this] { SpeedButton5Click(); }));
    connect(RzToolbarButton1, &QToolButton::clicked, this,
            guarded([this] { SpeedButton4Click(); }));
    connect(RzToolbarButton2, &QToolButton::clicked, this,
            guarded([this] { SpeedButton2Click(); }));
    connect(RzToolbarButton3, &QToolButton::clicked, this,
            guarded([this] { RzToolbarButton3Click(); }));
    connect(RzToolbarButton4, &QToolButton::clicked, this,
            guarded([this] { RzToolbarButton3Click(); }));
    connect(SpeedButton6, &QToolButton::clicked, this, guarded([this] { DisaAktarClick(); }));
    connect(RzToolbarButton5, &QToolButton::clicked, this, guarded([this] { DisaAktarClick(); }));
    connect(DBGrid1, &DBGrid::recordDoubleClicked, this, guarded([this] { DBGrid1DblClick(); }));
    // Enter in a criterion box searches, as the user has finished typing.
    connect(Edit7, &QLineEdit::returnPressed, this, guarded([this] { SpeedButton2Click(); }));
    connect(Edit8, &QLineEdit::returnPressed, this, guarded([this] { SpeedButton2Click(); }));

    windowhelpers::useEntryColors(this);
    // prepareSearchVariant sets the search caption and hides the toolbar; the title is then set
    // back, so the window opens in the search layout under designCaption.
    prepareSearchVariant();
    setWindowTitle(designCaption);
    windowhelpers::centerOnScreen(this);
}

void Tfrm_sorgulama::prepareSearchVariant()
{
    setWindowTitle(searchCaption);
    RzToolbar1->hide();
    Panel1->show();
}

void Tfrm_sorgulama::prepareReportingVariant()
{
    setWindowTitle(reportingCaption);
    Panel1->hide();
    RzToolbar1->show();
}

// The toolbar's own hidden flag tells the variant even before the window is shown, which isVisible
// would not.
bool Tfrm_sorgulama::isReportingVariant() const
{
    return !RzToolbar1->isHidden();
}

QString Tfrm_sorgulama::panelText(int panel) const
{
    // A panel outside 0 to 2 reads as empty; setPanel does no such check, so callers pass 0, 1 or
    // 2.
    return panel >= 0 && panel < 3 ? m_panels[panel]->text() : QString();
}

void Tfrm_sorgulama::setPanel(int panel, const QString &text)
{
    m_panels[panel]->setText(text);
}

void Tfrm_sorgulama::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from the task bar is not opened again.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void Tfrm_sorgulama::closeEvent(QCloseEvent *event)
{
    runGuarded([this] { FormClose(); });
    // The close is never refused.
    event->accept();
}

void Tfrm_sorgulama::FormShow()
{
    RzMenuToolbarButton1->setEnabled(true);
    // FormClose leaves the dataset unfiltered, so on a later opening this is the whole table's
    // count.
    setPanel(0, totalLabel + QString::number(students()->recordCount()));
    // A count left from an earlier opening would describe a search that is gone.
    setPanel(1, foundLabel);
    Siniflar->clear();
    Siniflar->addItems(m_data.classList().names());
    // The class list is reloaded on each showing, so classes added since the last opening appear.
    Siniflar->setCurrentIndex(0);
    // Clears the criteria and any filter before the class order is set.
    SpeedButton4Click();
    students()->setIndexFieldNames(classOrder);
}

void Tfrm_sorgulama::SpeedButton2Click()
{
    // The trimmed text is written back so the boxes show exactly what was searched for.
    const QString number = Edit7->text().trimmed();
    const QString name = Edit8->text().trimmed();
    Edit7->setText(number);
    Edit8->setText(name);
    // Refused before the filter changes, so the last result stays listed.
    if (!studentsearch::isSchoolNumber(number)) {
        messages().error(studentsearch::badNumberText());
        Edit7->setFocus();
        Edit7->selectAll();
        return;
    }

    Dataset *ds = students();
    // Filtering is switched off before the options change, so the new options take effect with the
    // new filter.
    ds->setFiltered(false);
    ds->setFilterOptions(CheckBox1->isChecked() ? Dataset::FoCaseInsensitive
                                                : Dataset::FilterOptions());
    const QString filter = studentsearch::filter(Siniflar->currentText(), number, name);
    // When studentsearch::filter yields nothing, the dataset stays unfiltered, and the found count
    // and report menu keep their earlier state.
    if (filter.isEmpty())
        return;
    ds->setFilter(filter);
    ds->setFiltered(true);
    const int found = ds->recordCount();
    // The report menu is usable only with results: 3 matches show "Bulunan Kayıt Sayısı :3" and
    // enable it, while 0 disables it.
    RzMenuToolbarButton1->setEnabled(found > 0);
    setPanel(1, foundLabel + QString::number(found));
}

// The index order set in FormShow stays in place, and the found count is not reset here.
void Tfrm_sorgulama::SpeedButton4Click()
{
    Siniflar->setCurrentIndex(0);
    Edit7->clear();
    Edit8->clear();
    students()->setFilter(QString());
    students()->setFiltered(false);
    CheckBox1->setChecked(false);
    Siniflar->setFocus();
}

void Tfrm_sorgulama::SpeedButton3Click()
{
    Dataset *ds = students();
    // With nothing listed there is no current record to show.
    if (ds->recordCount() == 0)
        return;
    // The stored value finds this very record again, even one whose number
    // is no whole number or too large for the cross-window value.
    const QVariant stored = ds->value(schoolNoField);
    // The cross-window value is the 32-bit integer form, while the record itself is found again by
    // the stored value.
    m_values.SelectedSchoolNo = qint32(ds->asInteger(schoolNoField));
    // Clearing the filter and index moves the dataset, so the chosen student must be located again
    // in the full table before the entry window reads it.
    resetStudents();
    if (!ds->locate(schoolNoField, stored, Dataset::LoCaseInsensitive)) {
        messages().error(recordGoneText);
        return;
    }
    // The window is hidden, not closed, so FormClose does not run and the dataset stays on the
    // located record.
    hide();
    m_values.EntryMode = QLatin1Char('2');
    emit entryWindowWanted();
}

void Tfrm_sorgulama::DBGrid1DblClick()
{
    // In the reporting variant the panel is hidden and a double click does nothing.
    if (!Panel1->isHidden())
        SpeedButton3Click();
}

void Tfrm_sorgulama::SpeedButton5Click()
{
    // close() then reaches closeEvent, whose FormClose also emits showMainWindow.
    emit showMainWindow();
    close();
}

void Tfrm_sorgulama::RzToolbarButton3Click()
{
    close();
}

void Tfrm_sorgulama::FormClose()
{
    // Reports are freed only when the window was in its reporting variant.
    if (isReportingVariant())
        m_reports.freeBoth();
    resetStudents();
    emit showMainWindow();
}

Dataset *Tfrm_sorgulama::students() const
{
    return m_data.TKayitlar;
}

void Tfrm_sorgulama::resetStudents()
{
    // Clears options, index order and filter together, so the dataset holds no state from this
    // window.
    Dataset *ds = students();
    ds->setFilterOptions({});
    ds->setIndexFieldNames(QString());
    ds->setFilter(QString());
    ds->setFiltered(false);
}

void Tfrm_sorgulama::DisaAktarClick()
{
    // This is the filtered count, so an empty search result is refused before any file dialog.
    if (students()->recordCount() == 0) {
        messages().error(nothingToExportText);
        return;
    }
    // Rows are taken from the grid as it shows them; "ogrenci-listesi.csv" is the suggested file
    // name.
    const std::unique_ptr<csvexport::Rows> rows = csvexport::gridRows(DBGrid1);
    csvexport::exportRows(this, *rows, QStringLiteral("ogrenci-listesi.csv"));
}
