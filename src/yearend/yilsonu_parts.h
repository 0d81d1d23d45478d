/*
 * Shared pieces of the year-end window's pages: the Turkish texts they show, factory helpers that
 * build their bold tool buttons, labels and class combo boxes, the column set of a student panel,
 * and small helpers that format plan summaries and count a run's steps. Page builders create their
 * widgets through these helpers, and handlers use filterOnClass and the order strings to steer the
 * student dataset. Running ties the window's busy state to a C++ scope. Its constructor sets the
 * flag, disables the window, sets the caption and optionally shows the progress panel. Its
 * destructor undoes all of this, also when the scope is left by an exception, and then asks the
 * database to notify its listeners.
 */
#pragma once

// What the pages of the year-end window share: their texts, the look of their
// buttons, lists and summaries, the helpers more than one page calls, and the
// running state of a run. Included by the window's own source files only.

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

namespace yilsonu_parts {

// The title Running's destructor puts back after every run.
inline const QString windowCaption = QStringLiteral("Sene Sonu İşlemleri");
// Captions a window carries while busy, passed to Running; runPlan uses automaticRunCaption.
inline const QString automaticRunCaption =
    QStringLiteral("OTOMATİK SINIF GEÇİRME İŞLEMLERİ DEVAM EDİYOR...");
inline const QString freeRunCaption = QStringLiteral("SINIF GEÇİRME İŞLEMLERİ DEVAM EDİYOR...");
inline const QString untickingCaption = QStringLiteral("ONAYLAR KALDIRILIYOR...");
inline const QString tickingCaption = QStringLiteral("GÖRÜNTÜLENEN KAYITLAR ONAYLANIYOR...");

// Texts for a promotion stopped before it starts.
inline const QString sameClassText =
    QStringLiteral("işlem durduruldu.\r\n\r\nEski ve Yeni sınıflar aynı olamaz.");
inline const QString noSourceText =
    QStringLiteral("İşlem durduruldu.\r\n\r\nişlem yapılacak sınıfı listeden seçiniz.");
inline const QString noTargetText =
    QStringLiteral("İşlem durduruldu.\r\n\r\nYeni sınıfı listeden seçiniz.");
inline const QString deleteRowCaption = QStringLiteral("Dikkat");
inline const QString deleteRowQuestion =
    QStringLiteral("Seçili (Aktif) İşlemi silmek istiyor musunuz.");
inline const QString orderWarning =
    QStringLiteral("SIRALAMAYI BÜYÜK SINIFTAN KÜÇÜK SINIFA DOĞRU YAPIN.");
inline const QString confirmCaption = QStringLiteral("ONAY");
inline const QString startQuestion = QStringLiteral("SINIF ATLATMA İŞLEMİ BAŞLATILSIN mı?");
inline const QString endCaption = QStringLiteral("İŞLEM SONU");
inline const QString emptyClassSuffix = QStringLiteral(" Sınıfıda Hiçbir Kayıt Bulunamadı.");
inline const QString moveNoticeSuffix = QStringLiteral(" sınıf atlatılacak");
inline const QString notApprovedSuffix = QStringLiteral(" adlı kayıt onaysız");
inline const QString lastStateQuestion =
    QStringLiteral("İşlem yapılan sınıfın Son halini görmek istermisiniz.?");
inline const QString deleteStudentQuestion = QStringLiteral("Kayıt silinsin mi?");
inline const QString previewCaption = QStringLiteral("ÖNİZLE");
inline const QString againCaption = QStringLiteral("DİKKAT");

inline const QString sourceLabel = QStringLiteral("İşlem Yapılacak Sınıf");
inline const QString targetLabel = QStringLiteral("Yeni Sınıf");
inline const QString listLabel = QStringLiteral("Listelenecek Sınıf");
// Shared by the automatic page (SpeedButton5, SpeedButton6) and the marks page (SpeedButton12,
// SpeedButton13), so both pages' list buttons read alike.
inline const QString listCaption = QStringLiteral("SININIF LİSTELE");
inline const QString allCaption = QStringLiteral("TÜM KAYITLARI\r\nGÖSTER");
inline const QString progressTitle = QStringLiteral("Güncellemer Devam Ediyor Lütfen Bekleyin...");
inline const QString teacherOptionText =
    QStringLiteral("Otomatik Olarak Öğretmenlerin\r\nGirdiği Sınıflarıda Değiştir");
inline const QString teachersHeading =
    QStringLiteral("YENİ DÖNEMDE HANGİ SINIF ÖĞRETMENİNİN\r\nHANGİ SINIFA GİRECEĞİNİ AYARLAYINIZ");
inline const QString teachersAdvice =
    QStringLiteral("Dikkat :Bu işlemi Sınıf Geçirme İşleminden Sonra Yapmanız önerilir.");
inline const QString freeExplanation = QStringLiteral(
    "Açıklama: Sınıfı değiştirilecek ya da mezun edilecek her öğrencinin \"İşlem\" kutusunu "
    "işaretleyin. Yalnız işaretli öğrenciler işleme alınır.\r\n\r\n\"Geçti/Kaldı\" (Okul "
    "Durumu) kutusu işaretli olan öğrenci sınıfta kalmıştır.\r\n\r\nİşaretli (True) -> "
    "Evet\r\nİşaretsiz (False) -> Hayır");
// Shown in the framed Label28 beside the marks grid.
inline const QString marksExplanation =
    QStringLiteral("Açıklama: Bu bölümü kullanarak öğrencilerin Geçti/Kaldı durumlarını\r\n"
                   "rahatlık girebilirsiniz.\r\n\r\nOnaylı  -> Kaldı\r\nOaysız -> Geçti");

inline const QStringList clearApprovalsSql{QStringLiteral("UPDATE Veriler Set"),
                                           QStringLiteral("ONAY = False")};

// Index field names are separated by a semicolon: here class first, then school number within a
// class. The show-all handlers use classOrder; runPlan orders the class being processed by
// nameOrder.
inline const QString classOrder = QStringLiteral("OB_SINIFI;OB_OKUL_NO");
inline const QString nameOrder = QStringLiteral("OB_ADI_SOYADI");
// The field behind the free promotion's "İşlem" box in studentPanel.
inline const QString approvalField = QStringLiteral("ONAY");

// Progress is repainted at most this often during a run.
constexpr int progressIntervalMs = 100;

// Caption text goes through MessageService::screenText before it is set. The fixed vertical policy
// with a 40-pixel minimum keeps buttons in one row at one height.
inline QToolButton *speedButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(MessageService::screenText(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Callers may lower this afterwards, as buildAutomaticPage does to 80 for three buttons.
    button->setMinimumSize(120, 40);
    QFont f = button->font();
    f.setBold(true);
    button->setFont(f);
    return button;
}

inline QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(MessageService::screenText(text), parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// A non-editable chooser that shows up to 16 entries before scrolling and is at least 100 pixels
// wide; dbui_detail::setUpDataBox completes its setup.
inline QComboBox *classList(const char *name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    box->setMaxVisibleItems(16);
    box->setMinimumWidth(100);
    dbui_detail::setUpDataBox(box);
    return box;
}

// Only the item texts are copied, in the same order; whatever the target held before is cleared
// first.
inline void copyItems(const QComboBox *from, QComboBox *to)
{
    to->clear();
    for (int i = 0; i < from->count(); ++i)
        to->addItem(from->itemText(i));
}

// Filter text for a class, as every listing and the plan rows write it.
inline void filterOnClass(Dataset *ds, const QString &className)
{
    // The text is set while filtering is off and filtering is turned on afterwards, so the dataset
    // ends up filtered on this class whatever state it was in.
    ds->setFiltered(false);
    ds->setFilter(promotion::classFilter(className));
    ds->setFiltered(true);
}

// Titles in studentPanel's column order: the marks page header takes the first five, and
// columnWidth indexes the first four.
inline const QStringList panelTitles{QStringLiteral("Sınıfı"),      QStringLiteral("Numarası"),
                                     QStringLiteral("Adı Soyadı"),  QStringLiteral("Cinsiyeti"),
                                     QStringLiteral("Okul Durumu"), QStringLiteral("İşleme Tabi")};

// Each column as wide as its field or its bold title, whichever is wider.
inline int columnWidth(const QWidget *grid, int column, int chars)
{
    QFont bold = grid->font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(panelTitles[column]) + 8;
    return std::max(title, grid->fontMetrics().averageCharWidth() * chars + 8);
}

// Every panel starts with the same four text columns: class, school number, name and gender, sized
// for 7, 8, 33 and 8 characters. Only class and number are centred. The check boxes that follow
// get width 0. freePromotion chooses between the two box sets below.
inline QList<PanelControl> studentPanel(const QWidget *grid, bool freePromotion)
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
        // In a free promotion the pass/fail box carries true in its sixth entry, and the ONAY box
        // ("İşlem") after it carries false.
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
        // Otherwise the panel ends with this single pass/fail box, named DBCheckBox3 and carrying
        // false in its sixth entry.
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
inline QLabel *summaryLabel(const char *name, QWidget *parent, bool warning)
{
    // Plain text format, so summary text is never read as rich text.
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setMargin(4);
    // A warning label gets dark red text and no frame, while a summary gets a framed panel. Both
    // start hidden until showText gives them text.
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

inline void showText(QLabel *label, const QString &text)
{
    label->setText(text);
    // Empty text hides the label, so in a layout it takes no room until there is something to say.
    label->setVisible(!text.isEmpty());
}

// What a preview of the plan says it previews: the rows in their order.
inline QString planSubject(const QList<promotion::PlanRow> &plan)
{
    // Example: rows 9A to 10A and 10A to 11A give "Plan: 9A -> 10A; 10A -> 11A"; an empty plan
    // gives "Plan: " alone.
    QStringList rows;
    for (const promotion::PlanRow &row : plan)
        rows << row.from + QStringLiteral(" -> ") + row.to;
    return QStringLiteral("Plan: ") + rows.join(QStringLiteral("; "));
}

// What a run did, each student once.
inline promotion::Totals countSteps(const QList<promotion::Step> &steps)
{
    promotion::Totals t;
    // Each step lands in exactly one total; any action other than Move or Graduate counts as
    // unchanged.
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
inline QString againCounts(const planpreview::Summary &summary)
{
    // %1 takes the moved count and %2 the graduated count, in that order.
    return QStringLiteral("Bu kez %1 öğrenci sınıf geçecek, %2 öğrenci mezun olacak (kayıtları "
                          "silinecek).")
        .arg(summary.moved)
        .arg(summary.graduated);
}

inline FieldList planFields()
{
    return schema::yearEndFields();
}

} // namespace yilsonu_parts

// While a run or a tick-all walk is in progress the window is disabled and
// carries the running caption (the progress panel shows for the automatic
// promotion); all of it ends with the work, also when the work fails, and the
// grids then read the records again.
class Tfrm_yilsonu::Running {
public:
    // m_running is set before anything else, and the window is disabled with the running caption.
    // With the progress panel, both progress labels are reset to "?" and Panel1 is shown and
    // raised above the grid it lies on. The wait cursor is pushed last.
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
        // Qt stacks override cursors, so the destructor's single restore matches this single set.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Runs on normal exit and during exception unwinding alike, so the window is never left
    // disabled and captioned by a failed run.
    ~Running()
    {
        QApplication::restoreOverrideCursor();
        if (m_panel)
            m_window->Panel1->hide();
        m_window->setEnabled(true);
        m_window->setWindowTitle(yilsonu_parts::windowCaption);
        m_window->m_running = false;
        // After a rollback every list shows the records as they are again.
        m_window->database().notifyChanged();
    }
    // Copying is deleted, so each Running sets and restores the window state and cursor exactly
    // once.
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    Tfrm_yilsonu *m_window;
    // Remembers whether the constructor showed Panel1, so the destructor hides it only in that
    // case.
    bool m_panel;
};
