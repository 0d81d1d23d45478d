#include "yearend/yilsonu.h"

#include "data/backup.h"
#include "data/classlist.h"
#include "data/datalar.h"
#include "data/schema.h"
#include "data/transaction.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/query.h"
#include "dataset/statement.h"
#include "dbui/datasource.h"
#include "dbui/dbctrlgrid.h"
#include "dbui/dbgrid.h"
#include "dbui/fieldlink.h"
#include "dbui/guard.h"
#include "dbui/listpopup.h"
#include "dbui/messages.h"
#include "dbui/windowhelpers.h"
#include "yearend/onizleme.h"
#include "yearend/planpreview.h"
#include "yearend/promotion.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString windowCaption = QStringLiteral("Sene Sonu İşlemleri");
const QString automaticRunCaption =
    QStringLiteral("OTOMATİK SINIF GEÇİRME İŞLEMLERİ DEVAM EDİYOR...");
const QString freeRunCaption = QStringLiteral("SINIF GEÇİRME İŞLEMLERİ DEVAM EDİYOR...");
const QString untickingCaption = QStringLiteral("ONAYLAR KALDIRILIYOR...");
const QString tickingCaption = QStringLiteral("GÖRÜNTÜLENEN KAYITLAR ONAYLANIYOR...");

const QString sameClassText =
    QStringLiteral("işlem durduruldu.\r\n\r\nEski ve Yeni sınıflar aynı olamaz.");
const QString noSourceText =
    QStringLiteral("İşlem durduruldu.\r\n\r\nişlem yapılacak sınıfı listeden seçiniz.");
const QString noTargetText =
    QStringLiteral("İşlem durduruldu.\r\n\r\nYeni sınıfı listeden seçiniz.");
const QString deleteRowCaption = QStringLiteral("Dikkat");
const QString deleteRowQuestion = QStringLiteral("Seçili (Aktif) İşlemi silmek istiyor musunuz.");
const QString orderWarning = QStringLiteral("SIRALAMAYI BÜYÜK SINIFTAN KÜÇÜK SINIFA DOĞRU YAPIN.");
const QString confirmCaption = QStringLiteral("ONAY");
const QString startQuestion = QStringLiteral("SINIF ATLATMA İŞLEMİ BAŞLATILSIN mı?");
const QString endCaption = QStringLiteral("İŞLEM SONU");
const QString emptyClassSuffix = QStringLiteral(" Sınıfıda Hiçbir Kayıt Bulunamadı.");
const QString moveNoticeSuffix = QStringLiteral(" sınıf atlatılacak");
const QString notApprovedSuffix = QStringLiteral(" adlı kayıt onaysız");
const QString lastStateQuestion =
    QStringLiteral("İşlem yapılan sınıfın Son halini görmek istermisiniz.?");
const QString deleteStudentQuestion = QStringLiteral("Kayıt silinsin mi?");
const QString previewCaption = QStringLiteral("ÖNİZLE");
const QString againCaption = QStringLiteral("DİKKAT");

const QString sourceLabel = QStringLiteral("İşlem Yapılacak Sınıf");
const QString targetLabel = QStringLiteral("Yeni Sınıf");
const QString listLabel = QStringLiteral("Listelenecek Sınıf");
const QString listCaption = QStringLiteral("SININIF LİSTELE");
const QString allCaption = QStringLiteral("TÜM KAYITLARI\r\nGÖSTER");
const QString progressTitle = QStringLiteral("Güncellemer Devam Ediyor Lütfen Bekleyin...");
const QString teacherOptionText =
    QStringLiteral("Otomatik Olarak Öğretmenlerin\r\nGirdiği Sınıflarıda Değiştir");
const QString teachersHeading =
    QStringLiteral("YENİ DÖNEMDE HANGİ SINIF ÖĞRETMENİNİN\r\nHANGİ SINIFA GİRECEĞİNİ AYARLAYINIZ");
const QString teachersAdvice =
    QStringLiteral("Dikkat :Bu işlemi Sınıf Geçirme İşleminden Sonra Yapmanız önerilir.");
const QString freeExplanation = QStringLiteral(
    "Açıklama: Sınıfı değiştirilecek ya da mezun edilecek her öğrencinin \"İşlem\" kutusunu "
    "işaretleyin. Yalnız işaretli öğrenciler işleme alınır.\r\n\r\n\"Geçti/Kaldı\" (Okul "
    "Durumu) kutusu işaretli olan öğrenci sınıfta kalmıştır.\r\n\r\nİşaretli (True) -> "
    "Evet\r\nİşaretsiz (False) -> Hayır");
const QString marksExplanation =
    QStringLiteral("Açıklama: Bu bölümü kullanarak öğrencilerin Geçti/Kaldı durumlarını\r\n"
                   "rahatlık girebilirsiniz.\r\n\r\nOnaylı  -> Kaldı\r\nOaysız -> Geçti");

const QStringList clearApprovalsSql{QStringLiteral("UPDATE Veriler Set"),
                                    QStringLiteral("ONAY = False")};

const QString classOrder = QStringLiteral("OB_SINIFI;OB_OKUL_NO");
const QString nameOrder = QStringLiteral("OB_ADI_SOYADI");
const QString approvalField = QStringLiteral("ONAY");

// Progress is repainted at most this often during a run.
constexpr int progressIntervalMs = 100;

QToolButton *speedButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(MessageService::screenText(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setMinimumSize(120, 40);
    QFont f = button->font();
    f.setBold(true);
    button->setFont(f);
    return button;
}

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(MessageService::screenText(text), parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QComboBox *classList(const char *name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    box->setMaxVisibleItems(16);
    box->setMinimumWidth(100);
    dbui_detail::setUpDataBox(box);
    return box;
}

void copyItems(const QComboBox *from, QComboBox *to)
{
    to->clear();
    for (int i = 0; i < from->count(); ++i)
        to->addItem(from->itemText(i));
}

// Filter text for a class, as every listing and the plan rows write it.
void filterOnClass(Dataset *ds, const QString &className)
{
    ds->setFiltered(false);
    ds->setFilter(promotion::classFilter(className));
    ds->setFiltered(true);
}

const QStringList panelTitles{QStringLiteral("Sınıfı"),      QStringLiteral("Numarası"),
                              QStringLiteral("Adı Soyadı"),  QStringLiteral("Cinsiyeti"),
                              QStringLiteral("Okul Durumu"), QStringLiteral("İşleme Tabi")};

// Each column as wide as its field or its bold title, whichever is wider.
int columnWidth(const QWidget *grid, int column, int chars)
{
    QFont bold = grid->font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(panelTitles[column]) + 8;
    return std::max(title, grid->fontMetrics().averageCharWidth() * chars + 8);
}

QList<PanelControl> studentPanel(const QWidget *grid, bool freePromotion)
{
    QList<PanelControl> controls{
        {PanelControl::Kind::Text,
         QStringLiteral("OB_SINIFI"),
         QStringLiteral("DBText1"),
         {},
         columnWidth(grid, 0, 7),
         true,
         Qt::AlignCenter},
        {PanelControl::Kind::Text,
         QStringLiteral("OB_OKUL_NO"),
         QStringLiteral("DBText2"),
         {},
         columnWidth(grid, 1, 8),
         true,
         Qt::AlignCenter},
        {PanelControl::Kind::Text,
         QStringLiteral("OB_ADI_SOYADI"),
         QStringLiteral("DBText3"),
         {},
         columnWidth(grid, 2, 33),
         true,
         {}},
        {PanelControl::Kind::Text,
         QStringLiteral("OB_CINSIYETI"),
         QStringLiteral("DBText4"),
         {},
         columnWidth(grid, 3, 8),
         true,
         {}},
    };
    if (freePromotion) {
        controls << PanelControl{PanelControl::Kind::CheckBox,
                                 QStringLiteral("OB_GECDI_KALDI"),
                                 QStringLiteral("DBCheckBox1"),
                                 QStringLiteral("Geçti/Kaldı"),
                                 0,
                                 true,
                                 {}};
        controls << PanelControl{PanelControl::Kind::CheckBox,
                                 approvalField,
                                 QStringLiteral("DBCheckBox2"),
                                 QStringLiteral("İşlem"),
                                 0,
                                 false,
                                 {}};
    } else {
        controls << PanelControl{PanelControl::Kind::CheckBox,
                                 QStringLiteral("OB_GECDI_KALDI"),
                                 QStringLiteral("DBCheckBox3"),
                                 QStringLiteral("Geçti/Kaldı"),
                                 0,
                                 false,
                                 {}};
    }
    return controls;
}

// A summary under a plan or beside a free promotion: wrapped, in a frame.
QLabel *summaryLabel(const char *name, QWidget *parent, bool warning)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setMargin(4);
    if (warning) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, QColor(170, 0, 0));
        label->setPalette(p);
    } else {
        label->setFrameShape(QFrame::StyledPanel);
    }
    label->hide();
    return label;
}

void showText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// What a preview of the plan says it previews: the rows in their order.
QString planSubject(const QList<promotion::PlanRow> &plan)
{
    QStringList rows;
    for (const promotion::PlanRow &row : plan)
        rows << row.from + QStringLiteral(" -> ") + row.to;
    return QStringLiteral("Plan: ") + rows.join(QStringLiteral("; "));
}

// What a run did, each student once.
promotion::Totals countSteps(const QList<promotion::Step> &steps)
{
    promotion::Totals t;
    for (const promotion::Step &step : steps) {
        if (step.action == promotion::Action::Move)
            ++t.moved;
        else if (step.action == promotion::Action::Graduate)
            ++t.graduated;
        else
            ++t.unchanged;
    }
    return t;
}

// "Bu kez 3 öğrenci sınıf geçecek, 36 öğrenci mezun olacak (kayıtları
// silinecek)." for a run asked about again.
QString againCounts(const planpreview::Summary &summary)
{
    return QStringLiteral("Bu kez %1 öğrenci sınıf geçecek, %2 öğrenci mezun olacak (kayıtları "
                          "silinecek).")
        .arg(summary.moved)
        .arg(summary.graduated);
}

FieldList planFields()
{
    return schema::yearEndFields();
}

} // namespace

// While a run or a tick-all walk is in progress the window is disabled and
// carries the running caption (the progress panel shows for the automatic
// promotion); all of it ends with the work, also when the work fails, and the
// grids then read the records again.
class Tfrm_yilsonu::Running {
public:
    Running(Tfrm_yilsonu *window, const QString &runningCaption, bool progressPanel)
        : m_window(window), m_panel(progressPanel)
    {
        m_window->m_running = true;
        m_window->setEnabled(false);
        m_window->setWindowTitle(runningCaption);
        if (m_panel) {
            m_window->Label10->setText(QStringLiteral("?"));
            m_window->Label12->setText(QStringLiteral("?"));
            m_window->Panel1->show();
            m_window->Panel1->raise();
        }
        m_window->m_sincePaint.invalidate();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Running()
    {
        QApplication::restoreOverrideCursor();
        if (m_panel)
            m_window->Panel1->hide();
        m_window->setEnabled(true);
        m_window->setWindowTitle(windowCaption);
        m_window->m_running = false;
        // After a rollback every list shows the records as they are again.
        m_window->database().notifyChanged();
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    Tfrm_yilsonu *m_window;
    bool m_panel;
};

QString Tfrm_yilsonu::caption()
{
    return windowCaption;
}

Dataset *Tfrm_yilsonu::students() const
{
    return m_data.TSorgulama;
}

Database &Tfrm_yilsonu::database() const
{
    return m_data.database();
}

Tfrm_yilsonu::Tfrm_yilsonu(Tdatalar &data, QWidget *parent)
    : QWidget(parent, Qt::Window), sifitla(std::make_unique<Query>(data.database())), m_data(data)
{
    setObjectName(QStringLiteral("frm_yilsonu"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(windowCaption);

    TPlan = new Dataset(database(), schema::yearEndPlan, planFields(), QStringLiteral("SN"), this);
    TPlan->setObjectName(QStringLiteral("TPlan"));
    TPlan->open();
    DPlan = new DataSource(TPlan, this);
    sifitla->setSql(clearApprovalsSql);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const char *pageNames[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4"};
    const QString pageCaptions[] = {
        QStringLiteral("Otomatik Sınıf Geçirme"), QStringLiteral("Öğretmen Düzenleme"),
        QStringLiteral("Serbest Sınıf Geçirme"), QStringLiteral("Öğrenci İşlemleri")};
    QWidget *pages[4];
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget(PageControl1);
        pages[i]->setObjectName(QString::fromLatin1(pageNames[i]));
        PageControl1->addTab(pages[i], pageCaptions[i]);
    }
    buildAutomaticPage(pages[0]);
    buildTeachersPage(pages[1]);
    buildFreePage(pages[2]);
    buildMarksPage(pages[3]);
    PageControl1->setCurrentIndex(0);

    // The summaries follow every change of the plan, the data and the chosen
    // classes, worked out once the change is over.
    m_summaryTimer = new QTimer(this);
    m_summaryTimer->setSingleShot(true);
    m_summaryTimer->setInterval(0);
    connect(m_summaryTimer, &QTimer::timeout, this, [this] { updateSummaries(); });
    connect(&database(), &Database::changed, this, [this] { scheduleSummaries(); });
    // A change to a student not posted yet counts as the run will post it.
    connect(students(), &Dataset::fieldChanged, this, [this] { scheduleSummaries(); });
    connect(students(), &Dataset::stateChanged, this, [this] { scheduleSummaries(); });
    for (QComboBox *box : {G1, G2})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { scheduleSummaries(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PageControl1);

    windowhelpers::useEntryColors(this);
    resize(sizeHint().expandedTo(QSize(900, 580)));
    windowhelpers::centerOnScreen(this);
}

Tfrm_yilsonu::~Tfrm_yilsonu() = default;

void Tfrm_yilsonu::buildAutomaticPage(QWidget *page)
{
    L1 = classList("L1", page);
    L2 = classList("L2", page);
    auto *sourceCaption = boldLabel(sourceLabel, page);
    auto *targetCaption = boldLabel(targetLabel, page);
    sourceCaption->setBuddy(L1);
    targetCaption->setBuddy(L2);

    SpeedButton2 = speedButton("SpeedButton2", QStringLiteral("EKLE"), page);
    SpeedButton1 = speedButton("SpeedButton1", QStringLiteral("SİL"), page);
    SpeedButton15 = speedButton("SpeedButton15", QStringLiteral("UYARI"), page);
    SpeedButton4 = speedButton("SpeedButton4", QStringLiteral("BAŞLA"), page);
    SpeedButton16 = speedButton("SpeedButton16", previewCaption, page);
    for (QToolButton *b : {SpeedButton15, SpeedButton16, SpeedButton4})
        b->setMinimumWidth(80);
    PlanOzeti = summaryLabel("PlanOzeti", page, false);
    PlanUyarilari = summaryLabel("PlanUyarilari", page, true);
    SpeedButton5 = speedButton("SpeedButton5", listCaption, page);
    SpeedButton6 = speedButton("SpeedButton6", allCaption, page);

    auto *planCaption = boldLabel(QStringLiteral("Yapılacak İşlem Planı :"), page);
    DBGrid2 = new DBGrid(page);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->bind(DPlan, {{QStringLiteral("A1"), {}, Qt::AlignCenter},
                          {QStringLiteral("A2"), {}, Qt::AlignCenter},
                          {QStringLiteral("A3"), {}, Qt::AlignCenter}});
    DBGrid2->horizontalHeader()->hide();
    DBGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGrid2->setMinimumWidth(240);

    CheckBox1 = new QCheckBox(page);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label5 = new QLabel(MessageService::screenText(teacherOptionText), page);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->installEventFilter(this);
    // Where the promoted students' teacher would come from is not settled:
    // the option stays hidden and off.
    CheckBox1->hide();
    Label5->hide();

    auto *left = new QGridLayout;
    left->setSpacing(6);
    left->addWidget(sourceCaption, 0, 0);
    left->addWidget(L1, 0, 1);
    left->addWidget(targetCaption, 1, 0);
    left->addWidget(L2, 1, 1);
    auto *planButtons = new QHBoxLayout;
    planButtons->addWidget(SpeedButton2);
    planButtons->addWidget(SpeedButton1);
    left->addLayout(planButtons, 2, 0, 1, 2);
    left->addWidget(planCaption, 3, 0, 1, 2);
    left->addWidget(DBGrid2, 4, 0, 1, 2);
    left->addWidget(PlanOzeti, 5, 0, 1, 2);
    left->addWidget(PlanUyarilari, 6, 0, 1, 2);
    auto *runButtons = new QHBoxLayout;
    runButtons->addWidget(SpeedButton15);
    runButtons->addWidget(SpeedButton16);
    runButtons->addWidget(SpeedButton4);
    left->addLayout(runButtons, 7, 0, 1, 2);
    left->addWidget(CheckBox1, 8, 0);
    left->addWidget(Label5, 8, 1);
    left->setRowStretch(4, 1);
    // The plan's column keeps its width; the summary wraps inside it.
    auto *leftPanel = new QWidget(page);
    leftPanel->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftPanel->setFixedWidth(fontMetrics().averageCharWidth() * 46);

    auto *listCaptionLabel = boldLabel(QStringLiteral("Kayıtlı Sınıf Listesi :"), page);
    DBGrid1 = new DBGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditable(true);
    DBGrid1->setInsertDelete(true, [] {
        return messages().ask(confirmCaption, deleteStudentQuestion, MsgIcon::Question,
                              MsgButtons::YesNo) == MsgAnswer::Yes;
    });
    DBGrid1->bind(m_data.DSorgulama,
                  {{QStringLiteral("OB_SINIFI"), QStringLiteral("SINIFI"), Qt::AlignCenter},
                   {QStringLiteral("OB_OKUL_NO"), QStringLiteral("OKUL NO"), Qt::AlignCenter},
                   {QStringLiteral("OB_ADI_SOYADI"), QStringLiteral("ADI - SOYADI")},
                   {QStringLiteral("OB_CINSIYETI"), QStringLiteral("CİNSİYETİ")}});
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    DBGrid1->installEventFilter(this);

    // The progress panel lies over the student grid while a run goes on.
    Panel1 = new QFrame(DBGrid1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setAutoFillBackground(true);
    Panel1->setBackgroundRole(QPalette::Window);
    auto *title = boldLabel(progressTitle, Panel1);
    title->setObjectName(QStringLiteral("Label9"));
    title->setAlignment(Qt::AlignCenter);
    auto *classTitle = boldLabel(QStringLiteral("İşlenen Sınıf"), Panel1);
    auto *studentTitle = boldLabel(QStringLiteral("İşlenen Öğrenci"), Panel1);
    Label10 = new QLabel(QStringLiteral("?"), Panel1);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label12 = new QLabel(QStringLiteral("?"), Panel1);
    Label12->setObjectName(QStringLiteral("Label12"));
    Label12->setMinimumWidth(fontMetrics().averageCharWidth() * 34);
    ilerleme = new QProgressBar(Panel1);
    ilerleme->setObjectName(QStringLiteral("ilerleme"));
    ilerleme->setTextVisible(false);
    ilerleme->setRange(0, 1);
    ilerleme->setValue(0);
    auto *progress = new QGridLayout(Panel1);
    progress->setContentsMargins(16, 12, 16, 14);
    progress->setVerticalSpacing(8);
    progress->addWidget(title, 0, 0, 1, 2);
    progress->addWidget(classTitle, 1, 0);
    progress->addWidget(Label10, 1, 1);
    progress->addWidget(studentTitle, 2, 0);
    progress->addWidget(Label12, 2, 1);
    progress->addWidget(ilerleme, 3, 0, 1, 2);
    // The panel stays readable in the disabled window: it is what the user
    // watches during the run.
    QPalette readable = Panel1->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        readable.setColor(QPalette::Disabled, r, readable.color(QPalette::Active, r));
    }
    Panel1->setPalette(readable);
    Panel1->adjustSize();
    Panel1->hide();

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(listCaptionLabel, 1, Qt::AlignBottom);
    listButtons->addWidget(SpeedButton5);
    listButtons->addWidget(SpeedButton6);
    auto *right = new QVBoxLayout;
    right->addLayout(listButtons);
    right->addWidget(DBGrid1, 1);

    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(14);
    layout->addWidget(leftPanel);
    layout->addLayout(right, 1);

    setTabOrder(L1, L2);
    setTabOrder(L2, SpeedButton2);
    setTabOrder(SpeedButton15, SpeedButton16);

    connect(SpeedButton2, &QToolButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton15, &QToolButton::clicked, this, guarded([this] { SpeedButton15Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, guarded([this] { SpeedButton4Click(); }));
    connect(SpeedButton16, &QToolButton::clicked, this, guarded([this] { SpeedButton16Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, guarded([this] { SpeedButton5Click(); }));
    connect(SpeedButton6, &QToolButton::clicked, this, guarded([this] { SpeedButton6Click(); }));
}

void Tfrm_yilsonu::buildTeachersPage(QWidget *page)
{
    Label6 = boldLabel(teachersHeading, page);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setAlignment(Qt::AlignCenter);
    QFont headingFont = Label6->font();
    headingFont.setPointSize(headingFont.pointSize() + 2);
    Label6->setFont(headingFont);

    wwDBGrid1 = new DBGrid(page);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setEditable(true);
    wwDBGrid1->setEnterMovesToNextCell(true);
    wwDBGrid1->bind(m_data.DOgretmenler,
                    {{QStringLiteral("OGRETMEN_ADI"), QStringLiteral("ADI SOYADI")},
                     {QStringLiteral("SINIFI"), QStringLiteral("SINIFI"), Qt::AlignCenter}});
    wwDBGrid1->setColumnLookup(1, m_data.DSiniflar, QStringLiteral("SINIF_ADI"),
                               QStringLiteral("wwDBLookupCombo1"));
    wwDBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    wwDBGrid1->setMinimumWidth(460);

    Label7 = boldLabel(teachersAdvice, page);
    Label7->setObjectName(QStringLiteral("Label7"));
    QPalette advice = Label7->palette();
    advice.setColor(QPalette::WindowText, QColor(170, 0, 0));
    Label7->setPalette(advice);

    SpeedButton3 = speedButton("SpeedButton3", QStringLiteral("Değişiklikleri Kaydet"), page);
    SpeedButton3->setMinimumWidth(200);

    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    column->addWidget(Label6);
    column->addWidget(wwDBGrid1, 1);
    column->addWidget(Label7);
    column->addWidget(SpeedButton3, 0, Qt::AlignRight);

    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addStretch(1);
    layout->addLayout(column, 3);
    layout->addStretch(1);

    connect(SpeedButton3, &QToolButton::clicked, this, guarded([this] { SpeedButton3Click(); }));
}

void Tfrm_yilsonu::buildFreePage(QWidget *page)
{
    G1 = classList("G1", page);
    G2 = classList("G2", page);
    auto *sourceCaption = boldLabel(sourceLabel, page);
    auto *targetCaption = boldLabel(targetLabel, page);
    sourceCaption->setBuddy(G1);
    targetCaption->setBuddy(G2);
    SpeedButton7 = speedButton("SpeedButton7", listCaption, page);
    SpeedButton8 = speedButton("SpeedButton8", allCaption, page);
    SpeedButton9 = speedButton("SpeedButton9", QStringLiteral("İşleme Başla"), page);
    SpeedButton17 = speedButton("SpeedButton17", previewCaption, page);
    IslemOzeti = summaryLabel("IslemOzeti", page, false);
    IslemOzeti->setMaximumWidth(230);
    SpeedButton10 = speedButton("SpeedButton10", QStringLiteral("Onayları Kaldır"), page);
    SpeedButton11 = speedButton("SpeedButton11", QStringLiteral("Tümünü Onayla"), page);

    DBCtrlGrid1 = new DBCtrlGrid(page);
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->setRowCount(17);
    DBCtrlGrid1->bind(m_data.DSorgulama, studentPanel(DBCtrlGrid1, true));
    QWidget *header = DBCtrlGrid1->makeHeader(panelTitles, page);

    Label16 = new QLabel(MessageService::screenText(freeExplanation), page);
    Label16->setObjectName(QStringLiteral("Label16"));
    Label16->setWordWrap(true);
    Label16->setFrameShape(QFrame::StyledPanel);
    Label16->setMargin(6);
    Label16->setMaximumWidth(230);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(sourceCaption);
    top->addWidget(G1);
    top->addSpacing(12);
    top->addWidget(targetCaption);
    top->addWidget(G2);
    top->addStretch(1);
    top->addWidget(SpeedButton7);
    top->addWidget(SpeedButton8);

    auto *gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(2);
    gridColumn->addWidget(header);
    gridColumn->addWidget(DBCtrlGrid1);
    gridColumn->addStretch(1);

    auto *commands = new QVBoxLayout;
    commands->setSpacing(8);
    commands->addWidget(SpeedButton17);
    commands->addWidget(SpeedButton9);
    commands->addWidget(IslemOzeti);
    commands->addWidget(SpeedButton10);
    commands->addWidget(SpeedButton11);
    commands->addSpacing(10);
    commands->addWidget(Label16);
    commands->addStretch(1);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(12);
    middle->addLayout(gridColumn);
    middle->addLayout(commands);
    middle->addStretch(1);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addLayout(middle, 1);

    setTabOrder(SpeedButton17, SpeedButton9);

    connect(SpeedButton7, &QToolButton::clicked, this, guarded([this] { SpeedButton7Click(); }));
    connect(SpeedButton8, &QToolButton::clicked, this, guarded([this] { SpeedButton8Click(); }));
    connect(SpeedButton9, &QToolButton::clicked, this, guarded([this] { SpeedButton9Click(); }));
    connect(SpeedButton17, &QToolButton::clicked, this, guarded([this] { SpeedButton17Click(); }));
    connect(SpeedButton10, &QToolButton::clicked, this, guarded([this] { SpeedButton10Click(); }));
    connect(SpeedButton11, &QToolButton::clicked, this, guarded([this] { SpeedButton11Click(); }));
}

void Tfrm_yilsonu::buildMarksPage(QWidget *page)
{
    Lis1 = classList("Lis1", page);
    auto *listCaptionLabel = boldLabel(listLabel, page);
    listCaptionLabel->setBuddy(Lis1);
    SpeedButton12 = speedButton("SpeedButton12", listCaption, page);
    SpeedButton13 = speedButton("SpeedButton13", allCaption, page);
    SpeedButton14 = speedButton("SpeedButton14", QStringLiteral("KAYITLARI GÜNCELLE"), page);

    DBCtrlGrid2 = new DBCtrlGrid(page);
    DBCtrlGrid2->setObjectName(QStringLiteral("DBCtrlGrid2"));
    DBCtrlGrid2->setRowCount(17);
    DBCtrlGrid2->bind(m_data.DSorgulama, studentPanel(DBCtrlGrid2, false));
    QWidget *header = DBCtrlGrid2->makeHeader(panelTitles.mid(0, 5), page);

    Label28 = new QLabel(MessageService::screenText(marksExplanation), page);
    Label28->setObjectName(QStringLiteral("Label28"));
    Label28->setFrameShape(QFrame::StyledPanel);
    Label28->setMargin(6);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(listCaptionLabel);
    top->addWidget(Lis1);
    top->addStretch(1);
    top->addWidget(SpeedButton12);
    top->addWidget(SpeedButton13);
    top->addWidget(SpeedButton14);

    auto *gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(2);
    gridColumn->addWidget(header);
    gridColumn->addWidget(DBCtrlGrid2);
    gridColumn->addStretch(1);

    auto *side = new QVBoxLayout;
    side->addWidget(Label28);
    side->addStretch(1);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(12);
    middle->addLayout(gridColumn);
    middle->addLayout(side);
    middle->addStretch(1);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addLayout(middle, 1);

    connect(SpeedButton12, &QToolButton::clicked, this, guarded([this] { SpeedButton12Click(); }));
    connect(SpeedButton13, &QToolButton::clicked, this, guarded([this] { SpeedButton13Click(); }));
    connect(SpeedButton14, &QToolButton::clicked, this, guarded([this] { SpeedButton14Click(); }));
}

// ------------------------------------------------------------------ opening and closing

void Tfrm_yilsonu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    runGuarded([this] { FormShow(); });
}

void Tfrm_yilsonu::closeEvent(QCloseEvent *event)
{
    // A run finishes first; it is one transaction.
    if (m_running) {
        event->ignore();
        return;
    }
    runGuarded([this] { FormClose(); });
    event->accept();
}

bool Tfrm_yilsonu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label5 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label5Click();
        return true;
    }
    if (watched == DBGrid1 && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        // The progress panel stays in the middle of the student grid.
        const QSize size = Panel1->sizeHint().expandedTo(QSize(380, 0));
        Panel1->setGeometry(QRect(
            QPoint((DBGrid1->width() - size.width()) / 2, (DBGrid1->height() - size.height()) / 2),
            size));
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrm_yilsonu::FormShow()
{
    // Every opening starts with an empty plan.
    while (TPlan->recordCount() > 0) {
        TPlan->first();
        TPlan->deleteRecord();
    }
    fillClassLists();
    sifitla->execSQL();
    Dataset *ds = students();
    ds->setFiltered(false);
    ds->setIndexFieldNames(classOrder);
    ds->refresh();
}

void Tfrm_yilsonu::fillClassLists()
{
    // The classes teachers lead, grade by grade, after an empty entry.
    const QStringList classes = m_data.classList().names();
    L1->clear();
    L2->clear();
    L1->addItems(classes);
    L2->addItems(classes);
    L2->addItem(promotion::graduation);
    L1->setCurrentIndex(0);
    L2->setCurrentIndex(0);
    copyItems(L1, G1);
    copyItems(L2, G2);
    G1->setCurrentIndex(0);
    G2->setCurrentIndex(0);
    copyItems(L1, Lis1);
    Lis1->setCurrentIndex(-1);
}

void Tfrm_yilsonu::FormClose()
{
    // The main window comes back whatever else fails here: without it the
    // program would have no window left.
    const auto showMain = qScopeGuard([this] { emit showMainWindow(); });
    commitPendingEdits(this);
    Dataset *ds = students();
    ds->setIndexFieldNames(QString());
    ds->refresh();
    // A teacher's change still in its row is kept, as leaving the row would.
    m_data.TOgretmenler->checkBrowseMode();
}

// ------------------------------------------------------------------ automatic promotion

bool Tfrm_yilsonu::checkClasses(QComboBox *from, QComboBox *to)
{
    if (from->currentText() == to->currentText()) {
        messages().error(sameClassText);
        from->setFocus();
        return false;
    }
    if (from->currentText().isEmpty()) {
        messages().error(noSourceText);
        from->setFocus();
        return false;
    }
    if (to->currentText().isEmpty()) {
        messages().error(noTargetText);
        to->setFocus();
        return false;
    }
    return true;
}

void Tfrm_yilsonu::SpeedButton2Click()
{
    if (!checkClasses(L1, L2))
        return;
    const QString from = L1->currentText();
    TPlan->append();
    TPlan->setValue(QStringLiteral("A1"), from);
    TPlan->setValue(QStringLiteral("A2"), QStringLiteral("->"));
    TPlan->setValue(QStringLiteral("A3"), L2->currentText());
    TPlan->setValue(QStringLiteral("SQL_KOD"), promotion::classFilter(from));
    TPlan->post();
}

void Tfrm_yilsonu::SpeedButton1Click()
{
    if (TPlan->recordCount() == 0)
        return;
    if (messages().ask(deleteRowCaption, deleteRowQuestion, MsgIcon::Warning, MsgButtons::YesNo) ==
        MsgAnswer::Yes)
        TPlan->deleteRecord();
}

void Tfrm_yilsonu::SpeedButton15Click()
{
    messages().warning(orderWarning);
}

void Tfrm_yilsonu::SpeedButton5Click()
{
    listChosenClass(L1);
}

void Tfrm_yilsonu::listChosenClass(QComboBox *list)
{
    if (!commitPendingEdits(this))
        return;
    if (list->currentIndex() == 0) {
        students()->setFiltered(false);
        return;
    }
    // With no entry chosen the filter names an empty class.
    filterOnClass(students(), list->currentText());
    students()->setIndexFieldNames(classOrder);
}

void Tfrm_yilsonu::SpeedButton6Click()
{
    if (!commitPendingEdits(this))
        return;
    Dataset *ds = students();
    ds->setIndexFieldNames(classOrder);
    ds->setFilter(QString());
    ds->setFiltered(false);
}

QString Tfrm_yilsonu::makeBackup(backup::Reason reason)
{
    return backup::make(database(), m_data.dataFolder(), reason);
}

void Tfrm_yilsonu::SpeedButton4Click()
{
    if (!commitPendingEdits(this))
        return;
    if (TPlan->recordCount() == 0)
        return;
    if (messages().ask(confirmCaption, startQuestion, MsgIcon::Information, MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return;
    if (!confirmPlanAgain())
        return;
    // A change still being made in a student row is stored before the copy.
    students()->checkBrowseMode();
    const QString copy = makeBackup(backup::Reason::YearEnd);
    reportRun(runPlan(), copy, false);
}

bool Tfrm_yilsonu::confirmPlanAgain()
{
    // Every opening starts with an empty plan, so a row is "OK" only when a
    // run of this opening has processed it; "BAŞLA" runs every row again.
    Statement &st = database().cached(
        QStringLiteral("SELECT count(*), total(\"A2\"='OK') FROM \"%1\"").arg(schema::yearEndPlan));
    qint64 rows = 0, done = 0;
    {
        StatementScope scope(st);
        st.step();
        rows = st.int64(0);
        done = qint64(st.real(1));
    }
    if (done == 0)
        return true;
    const planpreview::Summary again =
        planpreview::ofPlan(*students(), promotion::readPlan(database()), CheckBox1->isChecked(),
                            false)
            .summary;
    const QString state =
        done == rows ? QStringLiteral("Bu plan az önce çalıştırıldı; bütün satırları \"OK\".")
                     : QStringLiteral("Bu planın \"OK\" olan satırları az önce çalıştırıldı; BAŞLA "
                                      "bütün satırları yeniden çalıştırır.");
    const QString question =
        state +
        QStringLiteral(
            "\r\n\r\nYeniden çalıştırılırsa az önce sınıf geçen öğrenciler bir sınıf daha "
            "geçer ya da mezun sayılıp kayıtları silinir. ") +
        againCounts(again) + QStringLiteral("\r\n\r\nPlan yeniden çalıştırılsın mı?");
    return messages().ask(againCaption, question, MsgIcon::Warning, MsgButtons::YesNo,
                          MsgAnswer::No) == MsgAnswer::Yes;
}

bool Tfrm_yilsonu::confirmClassAgain(const QString &from, const QString &to)
{
    if (!m_processed.contains(from))
        return true;
    const planpreview::Summary again = planpreview::ofFreePromotion(*students(), from, to).summary;
    const QString question =
        QStringLiteral("%1 sınıfı bu pencerede az önce işlendi.\r\n\r\nYeniden işlenirse az önce "
                       "sınıf geçen öğrenciler bir sınıf daha geçer ya da mezun sayılıp kayıtları "
                       "silinir. ")
            .arg(from) +
        againCounts(again) + QStringLiteral("\r\n\r\nİşlem yine de başlatılsın mı?");
    return messages().ask(againCaption, question, MsgIcon::Warning, MsgButtons::YesNo,
                          MsgAnswer::No) == MsgAnswer::Yes;
}

void Tfrm_yilsonu::reportRun(const promotion::Totals &done, const QString &copy, bool freePromotion)
{
    const QString text =
        QStringLiteral("%1 bitti.\r\n\r\n%2 öğrenci sınıf geçti, %3 öğrenci mezun oldu (kayıtları "
                       "silindi), %4 öğrenci %5sınıfında kaldı.\r\n\r\nİşlemden önceki verilerin "
                       "yedeği: %6\r\nGeri yüklemek için: ana sayfada Diğer Programlar, YEDEKTEN "
                       "GERİ YÜKLE.")
            .arg(freePromotion ? QStringLiteral("Serbest sınıf geçirme")
                               : QStringLiteral("Otomatik sınıf geçirme"))
            .arg(done.moved)
            .arg(done.graduated)
            .arg(done.unchanged)
            .arg(freePromotion ? QStringLiteral("işaretli olmadığı için ") : QString(),
                 QFileInfo(copy).fileName());
    messages().ask(endCaption, text, MsgIcon::Information, MsgButtons::Ok);
}

void Tfrm_yilsonu::SpeedButton16Click()
{
    if (!commitPendingEdits(this))
        return;
    // As "BAŞLA": nothing to show for an empty plan.
    if (TPlan->recordCount() == 0)
        return;
    // Nothing is posted: a change still being made to a student counts as
    // the run will post it.
    const QList<promotion::PlanRow> plan = promotion::readPlan(database());
    const planpreview::Preview preview =
        planpreview::ofPlan(*students(), plan, CheckBox1->isChecked(), true);
    Tfrm_onizleme window(database(), preview, false, planSubject(plan), this);
    window.exec();
}

void Tfrm_yilsonu::scheduleSummaries()
{
    m_summaryTimer->start();
}

void Tfrm_yilsonu::updateSummaries()
{
    // A run changes the data under the summaries; they follow when it is over.
    if (m_running)
        return;
    m_summaryTimer->stop();
    try {
        const planpreview::Preview plan = planpreview::ofPlan(
            *students(), promotion::readPlan(database()), CheckBox1->isChecked(), false);
        showText(PlanOzeti, plan.summary.text());
        showText(PlanUyarilari, plan.summary.warnings.join(QLatin1Char('\n')));
    } catch (const EngineError &e) {
        // A plan row whose filter does not read: the run would stop on it too.
        showText(PlanOzeti, QStringLiteral("Planın sonucu hesaplanamadı: ") + e.message());
        showText(PlanUyarilari, QString());
    }
    try {
        // Only once both classes are chosen, and differ, as "İşleme Başla"
        // asks.
        const bool chosen = G1->currentIndex() > 0 && G2->currentIndex() > 0 &&
                            G1->currentText() != G2->currentText();
        showText(IslemOzeti, chosen ? planpreview::ofFreePromotion(*students(), G1->currentText(),
                                                                   G2->currentText())
                                          .summary.sentence()
                                    : QString());
    } catch (const EngineError &e) {
        showText(IslemOzeti, QStringLiteral("İşlemin sonucu hesaplanamadı: ") + e.message());
    }
}

promotion::Totals Tfrm_yilsonu::runPlan()
{
    Database &db = database();
    const QList<promotion::RowPlan> plan =
        promotion::automatic(*students(), promotion::readPlan(db), CheckBox1->isChecked());
    // The bar counts against every student of the school.
    ilerleme->setRange(0, std::max(1, m_data.TKayitlar->recordCount()));
    ilerleme->setValue(0);
    m_position = 0;
    m_className.clear();
    m_studentName.clear();
    {
        Running running(this, automaticRunCaption, true);
        // The student list shows the class being processed, by name, the
        // students leaving it as they are moved: a few hundred records to
        // read again at each repaint, not the school.
        Dataset *ds = students();
        if (!plan.isEmpty()) {
            ds->setFilter(promotion::classFilter(plan.first().row.from));
            ds->setFiltered(true);
            ds->setIndexFieldNames(nameOrder);
        }
        {
            WriteTransaction transaction(db);
            promotion::Writer writer(db);
            for (const promotion::RowPlan &row : plan) {
                m_className = row.row.from;
                m_studentName = row.steps.isEmpty() ? QString() : row.steps.first().name;
                ds->setFilter(promotion::classFilter(row.row.from));
                showProgress(true);
                for (const promotion::Step &step : row.steps) {
                    m_studentName = step.name;
                    writer.apply(step);
                    ++m_position;
                    showProgress(false);
                }
                writer.markDone(row.row.sn);
            }
            transaction.commit();
        }
        db.notifyChanged();
        SpeedButton6Click();
        TPlan->first();
    }
    for (const promotion::RowPlan &row : plan) {
        m_processed.insert(row.row.from);
        if (row.row.to != promotion::graduation)
            m_processed.insert(row.row.to);
    }
    return countSteps(promotion::outcomes(plan));
}

void Tfrm_yilsonu::showProgress(bool now)
{
    if (!now && m_sincePaint.isValid() && m_sincePaint.elapsed() < progressIntervalMs)
        return;
    Label10->setText(m_className.isEmpty() ? QStringLiteral("?") : m_className);
    Label12->setText(m_studentName.isEmpty() ? QStringLiteral("?") : m_studentName);
    ilerleme->setValue(std::min(m_position, ilerleme->maximum()));
    // This window's lists show the records as the run has left them so far;
    // windows not on screen catch up when the run is over.
    students()->resyncIfStale();
    TPlan->resyncIfStale();
    // Only painting runs meanwhile: the window is disabled and the run is one
    // transaction that nothing else may write into.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sincePaint.restart();
    emit progressShown();
}

void Tfrm_yilsonu::Label5Click()
{
    CheckBox1->setChecked(!CheckBox1->isChecked());
}

// ------------------------------------------------------------------ teachers

void Tfrm_yilsonu::SpeedButton3Click()
{
    if (!commitPendingEdits(this))
        return;
    Dataset *teachers = m_data.TOgretmenler;
    // The refresh posts a changed row (an unchanged edit is dropped) and reads
    // the table again.
    teachers->edit();
    teachers->refresh();
}

// ------------------------------------------------------------------ free promotion

void Tfrm_yilsonu::clearApprovals()
{
    // A tick not yet posted would otherwise outlive the clearing.
    students()->checkBrowseMode();
    sifitla->execSQL();
}

void Tfrm_yilsonu::listClass(const QString &className)
{
    clearApprovals();
    filterOnClass(students(), className);
    students()->setIndexFieldNames(classOrder);
}

void Tfrm_yilsonu::showAllStudents()
{
    clearApprovals();
    Dataset *ds = students();
    ds->setFilter(QString());
    ds->setFiltered(false);
    ds->setIndexFieldNames(classOrder);
    ds->refresh();
}

void Tfrm_yilsonu::SpeedButton7Click()
{
    if (!commitPendingEdits(this))
        return;
    if (G1->currentIndex() == 0) {
        students()->setFiltered(false);
        return;
    }
    listClass(G1->currentText());
}

void Tfrm_yilsonu::SpeedButton8Click()
{
    if (!commitPendingEdits(this))
        return;
    showAllStudents();
}

void Tfrm_yilsonu::setApproval(bool on, const QString &runningCaption)
{
    if (!commitPendingEdits(this))
        return;
    Dataset *ds = students();
    ds->checkBrowseMode();
    {
        Running running(this, runningCaption, false);
        WriteTransaction transaction(database());
        ds->first();
        while (!ds->eof()) {
            ds->edit();
            ds->setValue(approvalField, on);
            ds->post();
            ds->next();
            showProgress(false);
        }
        transaction.commit();
    }
    ds->first();
}

void Tfrm_yilsonu::SpeedButton10Click()
{
    setApproval(false, untickingCaption);
}

void Tfrm_yilsonu::SpeedButton11Click()
{
    setApproval(true, tickingCaption);
}

void Tfrm_yilsonu::SpeedButton9Click()
{
    if (!commitPendingEdits(this))
        return;
    if (!checkClasses(G1, G2))
        return;
    const QString from = G1->currentText();
    const QString to = G2->currentText();
    if (messages().ask(confirmCaption, startQuestion, MsgIcon::Information, MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return;
    // The ticks the user made are the selection: they are not cleared here.
    Dataset *ds = students();
    filterOnClass(ds, from);
    ds->setIndexFieldNames(nameOrder);
    if (ds->recordCount() == 0) {
        messages().ask(endCaption, from + emptyClassSuffix, MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    if (!confirmClassAgain(from, to))
        return;
    const QString copy = makeBackup(backup::Reason::FreePromotion);
    Running running(this, freeRunCaption, false);
    reportRun(runFreePromotion(from, to), copy, true);
    // The class that was processed, as it is now, or every student.
    if (messages().ask(confirmCaption, lastStateQuestion, MsgIcon::Information,
                       MsgButtons::YesNo) == MsgAnswer::Yes) {
        G1->setCurrentIndex(G1->findText(from));
        listClass(from);
    } else {
        showAllStudents();
    }
}

void Tfrm_yilsonu::SpeedButton17Click()
{
    if (!commitPendingEdits(this))
        return;
    if (!checkClasses(G1, G2))
        return;
    const QString from = G1->currentText();
    const QString to = G2->currentText();
    // The ticks as they stand, the last one not posted yet included.
    const planpreview::Preview preview = planpreview::ofFreePromotion(*students(), from, to);
    Tfrm_onizleme window(database(), preview, true,
                         QStringLiteral("İşlem: ") + from + QStringLiteral(" -> ") + to, this);
    window.exec();
}

promotion::Totals Tfrm_yilsonu::runFreePromotion(const QString &from, const QString &to)
{
    Database &db = database();
    const promotion::RowPlan plan = promotion::selected(*students(), from, to);
    m_sincePaint.invalidate();
    {
        WriteTransaction transaction(db);
        promotion::Writer writer(db);
        for (const promotion::Step &step : plan.steps) {
            if (step.action == promotion::Action::Move)
                messages().notice(step.name + moveNoticeSuffix);
            else if (step.action == promotion::Action::NotApproved)
                messages().notice(step.name + notApprovedSuffix);
            writer.apply(step);
            if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= progressIntervalMs) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                m_sincePaint.restart();
            }
        }
        transaction.commit();
    }
    db.notifyChanged();
    m_processed.insert(from);
    if (to != promotion::graduation)
        m_processed.insert(to);
    return countSteps(plan.steps);
}

// ------------------------------------------------------------------ pass/fail marks

void Tfrm_yilsonu::SpeedButton12Click()
{
    listChosenClass(Lis1);
}

void Tfrm_yilsonu::SpeedButton13Click()
{
    if (!commitPendingEdits(this))
        return;
    Dataset *ds = students();
    ds->setFilter(QString());
    ds->setFiltered(false);
    ds->setIndexFieldNames(classOrder);
    ds->refresh();
}

void Tfrm_yilsonu::SpeedButton14Click()
{
    SpeedButton14->setEnabled(false);
    const auto enable = qScopeGuard([this] { SpeedButton14->setEnabled(true); });
    if (!commitPendingEdits(this))
        return;
    // The refresh posts the mark still being changed in the current row.
    Dataset *ds = students();
    ds->refresh();
    ds->first();
}
