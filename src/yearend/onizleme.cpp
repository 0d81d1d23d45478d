/*
 * Shows, before a class promotion is carried out, what would happen to each student: a summary,
 * warnings and a table that two combo boxes filter by class and by outcome, which can be printed
 * or saved as PDF. The constructor hands the preview's students to the Model and fills the class
 * combo from the class-by-class list. Every change in either combo calls applyFilters(), which
 * rebuilds the Model's row list and the count label. Printing and PDF both go through
 * freshPages(), which lays out exactly the rows the table currently shows, with the school name
 * and date fixed when the window was made.
 */
#include "yearend/onizleme.h"

#include "data/datalar.h"
#include "data/schema.h"
#include "dataset/database.h"
#include "dataset/statement.h"
#include "dbui/guard.h"
#include "dbui/windowhelpers.h"
#include "reportengine/fonts.h"
#include "reportengine/pagelist.h"
#include "reports/reportactions.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using promotion::Action;
using promotion::Step;

namespace {

const QString windowCaption = QStringLiteral("Sınıf Geçirme Önizlemesi");
const QString automaticTitle = QStringLiteral("SINIF GEÇİRME ÖNİZLEMESİ");
const QString freeTitle = QStringLiteral("SERBEST SINIF GEÇİRME ÖNİZLEMESİ");
const QString allClasses = QStringLiteral("Tüm sınıflar");
const QString noClass = QStringLiteral("(sınıfı boş)");

// What the outcome filter offers.
enum class Outcome { All, Move, Graduate, Stay, NotInPlan };

// Any action other than Move, Graduate or NotInPlan falls to Stay, so a new kind of action would
// be listed under "Sınıfında kalacaklar".
Outcome outcomeOf(const Step &s)
{
    switch (s.action) {
    case Action::Move:
        return Outcome::Move;
    case Action::Graduate:
        return Outcome::Graduate;
    case Action::NotInPlan:
        return Outcome::NotInPlan;
    default:
        return Outcome::Stay;
    }
}

const QStringList columnTitles{QStringLiteral("Sınıfı"),          QStringLiteral("Okul No"),
                               QStringLiteral("Adı Soyadı"),      QStringLiteral("Geçti/Kaldı"),
                               QStringLiteral("Yapılacak İşlem"), QStringLiteral("Yeni Sınıfı")};

// Text of one column, shared by the table and the printout; column 5 and any higher number give
// the new class. A school number of 0 gives an empty cell.
QString cell(const Step &s, int column)
{
    switch (column) {
    case 0:
        return s.className;
    case 1:
        return s.schoolNo ? QString::number(s.schoolNo) : QString();
    case 2:
        return s.name;
    case 3:
        return planpreview::markText(s.mark);
    case 4:
        return planpreview::actionText(s);
    default:
        return planpreview::newClassText(s);
    }
}

// Takes the school name from the first row by rowid, trimmed; gives an empty string when the table
// has no row or the name is NULL. The scope ends the use of the cached statement on return.
QString readSchoolName(Database &db)
{
    Statement &st = db.cached(
        QStringLiteral("SELECT \"OKUL_ADI\" FROM \"%1\" ORDER BY rowid LIMIT 1")
            .arg(schema::school));
    StatementScope scope(st);
    return st.step() && !st.isNull(0) ? st.text(0).trimmed() : QString();
}

} // namespace

// The students the filters let through, read from the window's copy.
class Tfrm_onizleme::Model : public QAbstractTableModel {
public:
    // Every student is listed at first, in the preview's order.
    Model(const QList<Step> &all, QObject *parent) : QAbstractTableModel(parent), m_all(all)
    {
        for (int i = 0; i < m_all.size(); ++i)
            m_rows << i;
    }

    // A null className lets every class through, while an empty but non-null one keeps only the
    // students without a class; applyFilters() depends on that difference. The model is reset
    // rather than changed row by row, since the whole row set may change.
    void filter(const QString &className, Outcome outcome)
    {
        beginResetModel();
        m_rows.clear();
        for (int i = 0; i < m_all.size(); ++i) {
            const Step &s = m_all[i];
            if (!className.isNull() && s.className != className)
                continue;
            if (outcome != Outcome::All && outcomeOf(s) != outcome)
                continue;
            m_rows << i;
        }
        endResetModel();
    }

    // `row` is a row of the filtered table; m_rows turns it into a position in m_all.
    const Step &step(int row) const { return m_all[m_rows[row]]; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columnTitles.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Step &s = step(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return cell(s, index.column());
        case Qt::TextAlignmentRole:
            // Name, pass/fail mark and action are read as text and left aligned; the short columns
            // are centred.
            if (index.column() == 2 || index.column() == 3 || index.column() == 4)
                return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
            return QVariant(Qt::AlignCenter);
        case Qt::ForegroundRole:
            // Graduation deletes the record: it stands out.
            if (s.action == Action::Graduate)
                return QColor(170, 0, 0);
            if (s.action == Action::NotInPlan)
                return QColor(110, 110, 110);
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return columnTitles.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // The window's own list of students, which m_rows indexes into.
    QList<Step> m_all;
    // Positions in m_all of the rows shown, always in m_all's order, so the printout keeps the
    // class-by-class order.
    QList<int> m_rows;
};

QString Tfrm_onizleme::caption()
{
    return windowCaption;
}

Tfrm_onizleme::Tfrm_onizleme(Database &db, const planpreview::Preview &preview, bool freePromotion,
                             const QString &subject, QWidget *parent)
    : QDialog(parent), m_preview(preview), m_free(freePromotion), m_subject(subject)
{
    setObjectName(QStringLiteral("frm_onizleme"));
    setWindowTitle(windowCaption);
    // Read once: every print from this window carries this name and this date, even if the window
    // stays open past midnight.
    schoolName = readSchoolName(db);
    printDate = QDate::currentDate();

    auto *heading = new QLabel(listTitle(), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *subjectLabel = new QLabel(subject, this);
    subjectLabel->setWordWrap(true);

    OzetLabel = new QLabel(m_preview.summary.text(), this);
    OzetLabel->setObjectName(QStringLiteral("OzetLabel"));
    OzetLabel->setWordWrap(true);
    UyariLabel = new QLabel(m_preview.summary.warnings.join(QLatin1Char('\n')), this);
    UyariLabel->setObjectName(QStringLiteral("UyariLabel"));
    UyariLabel->setWordWrap(true);
    QPalette warning = UyariLabel->palette();
    warning.setColor(QPalette::WindowText, QColor(170, 0, 0));
    UyariLabel->setPalette(warning);
    // The warning line takes no room when there is nothing to warn about.
    UyariLabel->setVisible(!m_preview.summary.warnings.isEmpty());

    SinifSecimi = new QComboBox(this);
    SinifSecimi->setObjectName(QStringLiteral("SinifSecimi"));
    // This item has no data, so currentData() is invalid for it and applyFilters() turns it into a
    // null class name, meaning all classes.
    SinifSecimi->addItem(allClasses);
    QString last;
    bool first = true;
    // One item per run of equal class names: since the list comes class by class, each class
    // appears once. The `first` flag is needed because `last` starts empty, and an empty QString
    // equals a null one, so a first run of students without a class would otherwise get no item.
    for (const Step &s : std::as_const(m_preview.students)) {
        // The list comes class by class.
        if (first || s.className != last)
            SinifSecimi->addItem(s.className.isEmpty() ? noClass : s.className, s.className);
        first = false;
        last = s.className;
    }
    SonucSecimi = new QComboBox(this);
    SonucSecimi->setObjectName(QStringLiteral("SonucSecimi"));
    SonucSecimi->addItem(QStringLiteral("Tüm öğrenciler"), int(Outcome::All));
    SonucSecimi->addItem(QStringLiteral("Sınıf geçecekler"), int(Outcome::Move));
    SonucSecimi->addItem(QStringLiteral("Mezun olacaklar"), int(Outcome::Graduate));
    SonucSecimi->addItem(QStringLiteral("Sınıfında kalacaklar"), int(Outcome::Stay));
    // Free promotion has no plan, so its filter never offers "Planda olmayanlar". Each item's data
    // is the Outcome as an int, which applyFilters() casts back.
    if (!m_free)
        SonucSecimi->addItem(QStringLiteral("Planda olmayanlar"), int(Outcome::NotInPlan));
    for (QComboBox *box : {SinifSecimi, SonucSecimi}) {
        box->setMaxVisibleItems(16);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    auto *classCaption = new QLabel(QStringLiteral("Sınıf:"), this);
    classCaption->setBuddy(SinifSecimi);
    auto *outcomeCaption = new QLabel(QStringLiteral("Sonuç:"), this);
    outcomeCaption->setBuddy(SonucSecimi);

    m_model = new Model(m_preview.students, this);
    OnizlemeListesi = new QTableView(this);
    OnizlemeListesi->setObjectName(QStringLiteral("OnizlemeListesi"));
    OnizlemeListesi->setModel(m_model);
    OnizlemeListesi->setSelectionBehavior(QAbstractItemView::SelectRows);
    OnizlemeListesi->setSelectionMode(QAbstractItemView::SingleSelection);
    OnizlemeListesi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OnizlemeListesi->setAlternatingRowColors(true);
    OnizlemeListesi->verticalHeader()->hide();
    OnizlemeListesi->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    const int charWidth = fontMetrics().averageCharWidth();
    // Column widths in average characters, in the order of columnTitles, plus 12 pixels each for
    // padding.
    const int widths[] = {7, 9, 32, 17, 28, 10};
    for (int c = 0; c < 6; ++c)
        OnizlemeListesi->setColumnWidth(c, charWidth * widths[c] + 12);
    OnizlemeListesi->horizontalHeader()->setStretchLastSection(true);

    SayiLabel = new QLabel(this);
    SayiLabel->setObjectName(QStringLiteral("SayiLabel"));
    YazdirButton = new QPushButton(QStringLiteral("Yazdır"), this);
    YazdirButton->setObjectName(QStringLiteral("YazdirButton"));
    PdfButton = new QPushButton(QStringLiteral("PDF olarak kaydet..."), this);
    PdfButton->setObjectName(QStringLiteral("PdfButton"));
    KapatButton = new QPushButton(QStringLiteral("Kapat"), this);
    KapatButton->setObjectName(QStringLiteral("KapatButton"));
    // With auto-default off, pressing Enter in a combo box never starts a print.
    for (QPushButton *b : {YazdirButton, PdfButton, KapatButton})
        b->setAutoDefault(false);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(8);
    filters->addWidget(classCaption);
    filters->addWidget(SinifSecimi);
    filters->addSpacing(16);
    filters->addWidget(outcomeCaption);
    filters->addWidget(SonucSecimi);
    filters->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SayiLabel, 1);
    buttons->addWidget(YazdirButton);
    buttons->addWidget(PdfButton);
    buttons->addWidget(KapatButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(heading);
    layout->addWidget(subjectLabel);
    layout->addWidget(OzetLabel);
    layout->addWidget(UyariLabel);
    layout->addLayout(filters);
    layout->addWidget(OnizlemeListesi, 1);
    layout->addLayout(buttons);

    connect(SinifSecimi, &QComboBox::currentIndexChanged, this, [this] { applyFilters(); });
    connect(SonucSecimi, &QComboBox::currentIndexChanged, this, [this] { applyFilters(); });
    connect(YazdirButton, &QPushButton::clicked, this, guarded([this] { YazdirButtonClick(); }));
    connect(PdfButton, &QPushButton::clicked, this, guarded([this] { PdfButtonClick(); }));
    connect(KapatButton, &QPushButton::clicked, this, &QDialog::reject);

    // Run once here so the count label is filled before the window first shows.
    applyFilters();
    // About 125 average characters wide and 560 pixels high, but never smaller than the layout
    // needs.
    resize(QSize(charWidth * 125, 560).expandedTo(sizeHint()));
    windowhelpers::centerOnScreen(this);
}

Tfrm_onizleme::~Tfrm_onizleme() = default;

QString Tfrm_onizleme::listTitle() const
{
    return m_free ? freeTitle : automaticTitle;
}

void Tfrm_onizleme::applyFilters()
{
    // The "all classes" item gives an invalid QVariant; a class item always gives a valid one.
    const QVariant chosen = SinifSecimi->currentData();
    const QString className = chosen.isValid() ? chosen.toString() : QString();
    // An empty class name is a class too (students without one): never null.
    m_model->filter(chosen.isValid() && className.isNull() ? QStringLiteral("") : className,
                    Outcome(SonucSecimi->currentData().toInt()));
    SayiLabel->setText(QStringLiteral("%1 öğrenci listeleniyor.").arg(m_model->rowCount()));
}

// The rows in the table's current order, filters applied, as buildPages() prints them.
QList<Step> Tfrm_onizleme::listed() const
{
    QList<Step> out;
    for (int i = 0; i < m_model->rowCount(); ++i)
        out << m_model->step(i);
    return out;
}

report::PageList *Tfrm_onizleme::buildPages(QObject *owner) const
{
    using report::FontSpec;
    const QList<Step> rows = listed();

    FontSpec normal;
    normal.pointSize = 9;
    FontSpec bold = normal;
    bold.bold = true;
    FontSpec title = bold;
    title.pointSize = 12;
    // Sizes are in millimetres on an A4 portrait page (297 high): 15 mm side margins leave 180 mm
    // of text width, and the list ends 15 mm above the page foot, where the page number goes.
    const double line = report::lineHeight(normal) + 1.2;
    const double left = 15, right = 195, width = right - left;
    const double top = 12, bottom = 297 - 15;
    // Columns: left edge and width, in millimetres.
    const double colX[] = {15, 27, 44, 107, 134, 179};
    const double colW[] = {12, 15, 62, 26, 44, 16};
    const Qt::Alignment colAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft,
                                      Qt::AlignLeft, Qt::AlignLeft,  Qt::AlignLeft};

    // What the first page says above the list.
    QStringList intro;
    intro << m_subject << m_preview.summary.sentence();
    if (!m_preview.summary.uncoveredLine().isEmpty())
        intro << m_preview.summary.uncoveredLine();
    intro << m_preview.summary.warnings;
    QStringList filters;
    if (SinifSecimi->currentIndex() > 0)
        filters << QStringLiteral("Sınıf: ") + SinifSecimi->currentText();
    if (SonucSecimi->currentIndex() > 0)
        filters << QStringLiteral("Sonuç: ") + SonucSecimi->currentText();
    if (!filters.isEmpty())
        intro << QStringLiteral("Listelenen: ") + filters.join(QStringLiteral(", "));
    intro << QStringLiteral("%1 öğrenci").arg(rows.size());
    // Drops empty lines, such as an empty subject or an empty uncovered line.
    intro.removeAll(QString());

    // Students per class, for the class headings.
    QHash<QString, int> perClass;
    // Counted over the filtered rows, so a class heading gives the number listed under it rather
    // than the class's number in the whole preview.
    for (const Step &s : rows)
        ++perClass[s.className];

    const QString date = printDate.toString(QStringLiteral("dd.MM.yyyy"));
    // Laid out twice: first to count the pages for "Sayfa i / n", then drawn.
    int pageCount = 0;
    auto *pages = new report::PageList(owner);
    pages->title = listTitle();
    // Pass 0 only moves y and counts pages; pass 1 runs the same arithmetic and draws. Both passes
    // share every step that changes y or page, so they break pages at the same rows and "Sayfa i /
    // n" is right.
    for (int pass = 0; pass < 2; ++pass) {
        const bool draw = pass == 1;
        report::PageBuilder b(*pages);
        int page = 0;
        double y = 0;
        const auto newPage = [&] {
            ++page;
            if (draw) {
                b.newPage();
                b.boxText({left, top, width * 0.7, 0}, schoolName, bold);
                b.boxText({left, top, width, 0}, date, normal, Qt::AlignRight);
                b.line({left, top + line + 0.5, width, 0});
                b.boxText({left, bottom + 4, width, 0},
                          QStringLiteral("Sayfa %1 / %2").arg(page).arg(pageCount), normal,
                          Qt::AlignCenter);
            }
            // The list starts just below the header line on every page.
            y = top + line + 3;
        };
        const auto columnTitleRow = [&] {
            if (draw) {
                for (int c = 0; c < 6; ++c)
                    b.boxText({colX[c], y, colW[c], 0}, columnTitles[c], bold, colAlign[c]);
                b.line({left, y + line - 0.6, width, 0});
            }
            y += line + 0.8;
        };
        newPage();
        if (draw)
            b.boxText({left, y, width, 0}, listTitle(), title, Qt::AlignCenter);
        y += report::lineHeight(title) + 3;
        for (const QString &text : std::as_const(intro)) {
            // The wrapped line count sets both the height of the box and how far y moves.
            const int lines = int(report::wrapLines(normal, text, width).size());
            if (draw)
                b.boxText({left, y, width, lines * report::lineHeight(normal)}, text, normal);
            y += lines * report::lineHeight(normal) + 1;
        }
        y += 3;
        columnTitleRow();
        QString currentClass;
        bool firstRow = true;
        for (const Step &s : rows) {
            const bool heading = firstRow || s.className != currentClass;
            // A class heading never stands alone at the foot of a page.
            const double need = heading ? 2 * line + 2 : line;
            if (y + need > bottom) {
                newPage();
                // Column titles are repeated at the top of every new page.
                columnTitleRow();
            }
            if (heading) {
                y += 1;
                if (draw)
                    b.boxText({left, y, width, 0},
                              QStringLiteral("%1 (%2 öğrenci)")
                                  .arg(s.className.isEmpty() ? noClass : s.className)
                                  .arg(perClass.value(s.className)),
                              bold);
                y += line + 1;
                currentClass = s.className;
                firstRow = false;
            }
            if (draw) {
                for (int c = 0; c < 6; ++c) {
                    const QString text = cell(s, c);
                    // A long name is set smaller rather than cut.
                    FontSpec font = normal;
                    const double wide = report::textWidth(normal, text);
                    if (wide > colW[c])
                        font.pointSize = std::max(6.0, normal.pointSize * colW[c] / wide * 0.98);
                    b.boxText({colX[c], y, colW[c], 0}, text, font, colAlign[c]);
                }
            }
            y += line;
        }
        // After pass 0 this is the total page count that pass 1 prints in each footer.
        pageCount = page;
    }
    pages->finishBuilding();
    return pages;
}

// Deleting the previous list keeps only one alive; on the first call m_pages is null and the
// delete does nothing. The new list is owned by this window.
report::PageList *Tfrm_onizleme::freshPages()
{
    // The list stays while the window is open: the printer may still hold it.
    delete m_pages;
    m_pages = buildPages(this);
    return m_pages;
}

void Tfrm_onizleme::YazdirButtonClick()
{
    reportactions::printPages(*freshPages(), 1, this);
}

void Tfrm_onizleme::PdfButtonClick()
{
    reportactions::savePdf(*freshPages(), this);
}
