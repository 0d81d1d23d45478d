/*
 * Reads a class list from a spreadsheet or text file, asks for column mappings where the file's
 * headings have none yet, and builds a Plan of what each row would do to the school's students,
 * shown in a preview table before anything is written. openFile reads the sheet with the
 * remembered mappings, maps any unknown heading sets, and makes the plan; only then does it
 * replace m_reading, m_plan and the view. The class combo and the mapping button rebuild the plan
 * through replan. The model and the offer list write the user's ticks straight into m_plan. Aktar
 * turns the plan into changes, applies them, reports the outcome and closes the dialog.
 */
#include "import/sinifliste.h"

#include "data/datalar.h"
#include "dataset/engineerror.h"
#include "dbui/guard.h"
#include "dbui/messages.h"
#include "dbui/windowhelpers.h"
#include "import/sutunesleme.h"
#include "sheets/sheet.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

using namespace listimport;

namespace {

const QString chooserCaption = QStringLiteral("Sınıf Listesini Seçin");
const QString allClasses = QStringLiteral("Dosyadaki bütün sınıflar");
// Shown by AktarButtonClick when nothing would change but at least one row could be taken, so
// ticking a differing cell is the hint.
const QString nothingToDoText =
    QStringLiteral("Aktarılacak bir değişiklik yok.\r\n\r\nListedeki öğrenciler zaten kayıtlı; "
                   "farklı bir değeri almak için o hücrenin kutusunu işaretleyin.");
// Shown instead of nothingToDoText when every row of the plan is Skip.
const QString nothingTakenText =
    QStringLiteral("Aktarılacak bir değişiklik yok.\r\n\r\nListenin hiçbir satırı alınamıyor; "
                   "her satırın nedeni Açıklama sütunundadır.");

// The preview's columns: the file's row, what happens and why, the fields.
constexpr int rowColumn = 0;
constexpr int actionColumn = 1;
constexpr int reasonColumn = 2;
constexpr int firstField = 3;
// Three fixed columns come first, then one per field, so field index 0 sits in column 3.
constexpr int lastColumn = firstField + ColumnCount - 1;

// Background colours for New, Update and Skip rows. differsColor is the text colour of a differing
// value whose box is not ticked.
const QColor newColor(226, 244, 222);
const QColor updateColor(222, 234, 250);
const QColor skipColor(250, 224, 224);
const QColor differsColor(160, 60, 0);

} // namespace

// Table view over the dialog's m_plan, held by reference, so any replacement of m_plan must be
// wrapped in beginReset and endReset. Ticks are written into the plan's items and reported through
// m_ticked.
class Tfrm_sinif_listesi::Model : public QAbstractTableModel {
public:
    Model(Plan &plan, std::function<void()> ticked, QObject *parent)
        : QAbstractTableModel(parent), m_plan(plan), m_ticked(std::move(ticked))
    {
    }

    // Exposes the protected reset calls so the dialog can bracket its own assignment to m_plan.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

    int rowCount(const QModelIndex &parent) const override
    {
        // A flat table: valid parents have no children.
        return parent.isValid() ? 0 : int(m_plan.rows.size());
    }
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : lastColumn + 1;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        if (section == rowColumn)
            return QStringLiteral("Satır");
        if (section == actionColumn)
            return QStringLiteral("İşlem");
        if (section == reasonColumn)
            return QStringLiteral("Açıklama");
        // Field columns take their captions by field index, so section 3 asks columnCaption(0).
        return columnCaption(section - firstField);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Only a value that differs from the stored one can be ticked. The three leading columns
        // have no item and stay plain.
        if (const Item *item = itemAt(index); item && item->state == Item::Differs)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Row &row = m_plan.rows[index.row()];
        const Item *item = itemAt(index);
        switch (role) {
        case Qt::DisplayRole:
            if (index.column() == rowColumn)
                return row.sheetRow + 1;
            if (index.column() == actionColumn)
                return actionText(row.action);
            if (index.column() == reasonColumn)
                return row.reason;
            // Past the three fixed columns itemAt always finds an item. A differing value shows
            // the file's text with the stored one beside it, for example "Ali  (kayıtlı: Veli)".
            if (item->state == Item::Differs)
                return QStringLiteral("%1  (kayıtlı: %2)").arg(item->text, item->storedText);
            return item->text;
        case Qt::CheckStateRole:
            if (item && item->state == Item::Differs)
                return item->replace ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::BackgroundRole:
            // The whole row is tinted by its action; Unchanged rows keep the default background.
            switch (row.action) {
            case Action::New:
                return newColor;
            case Action::Update:
                return updateColor;
            case Action::Skip:
                return skipColor;
            case Action::Unchanged:
                return {};
            }
            return {};
        case Qt::ForegroundRole:
            // An unticked differing value is drawn in brown because the stored value will stay.
            // Unchanged rows are grey.
            if (item && item->state == Item::Differs && !item->replace)
                return differsColor;
            if (row.action == Action::Unchanged)
                return QColor(Qt::darkGray);
            return {};
        case Qt::FontRole:
            // Bold marks the values that will be written: an empty field being filled, or a
            // differing value that has been ticked.
            if (item &&
                (item->state == Item::Fill || (item->state == Item::Differs && item->replace))) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::ToolTipRole:
            if (item && item->state == Item::Fill)
                return QStringLiteral("Boş alan doldurulacak");
            if (item && item->state == Item::Differs)
                return QStringLiteral("Kayıtlı değer korunur; dosyadakini almak için kutuyu "
                                      "işaretleyin");
            if (index.column() == reasonColumn)
                return row.reason;
            return {};
        case Qt::TextAlignmentRole:
            // The row number and the school number field are right-aligned.
            if (index.column() == rowColumn || index.column() == firstField + NumberColumn)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // itemAt hands out a const pointer into m_plan, which the model holds as non-const, so
        // writing through it is allowed.
        Item *item = const_cast<Item *>(itemAt(index));
        if (role != Qt::CheckStateRole || !item || item->state != Item::Differs)
            return false;
        // Only the check role on a differing item is accepted. m_ticked then refreshes the
        // summary's count of ticked values.
        item->replace = Qt::CheckState(value.toInt()) == Qt::Checked;
        emit dataChanged(index, index);
        m_ticked();
        return true;
    }

private:
    // Maps a view column to a field index, so column 5 gives items[2]. Returns null for the three
    // leading columns and for invalid indexes.
    const Item *itemAt(const QModelIndex &index) const
    {
        const int c = index.column() - firstField;
        if (!index.isValid() || c < 0 || c >= ColumnCount)
            return nullptr;
        return &m_plan.rows[index.row()].items[c];
    }

    Plan &m_plan;
    std::function<void()> m_ticked;
};

// Builds the file row, the class filter, the offer list, the preview and the summary with its
// buttons. No file is read here.
Tfrm_sinif_listesi::Tfrm_sinif_listesi(Tdatalar &data, QWidget *parent)
    : QDialog(parent, windowhelpers::fixedDialogFlags() | Qt::WindowMaximizeButtonHint),
      m_data(data)
{
    setObjectName(QStringLiteral("frm_sinif_listesi"));
    setWindowTitle(caption());
    setModal(true);

    auto *fileCaption = new QLabel(QStringLiteral("Dosya:"), this);
    DosyaLabel = new QLabel(this);
    DosyaLabel->setObjectName(QStringLiteral("DosyaLabel"));
    DosyaLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    GozatButton = new QPushButton(QStringLiteral("&Başka Dosya..."), this);
    GozatButton->setObjectName(QStringLiteral("GozatButton"));

    SinifCombo = new QComboBox(this);
    SinifCombo->setObjectName(QStringLiteral("SinifCombo"));
    SinifCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    SinifCombo->setMaxVisibleItems(16);
    auto *classCaption = new QLabel(QStringLiteral("&Sınıf:"), this);
    classCaption->setBuddy(SinifCombo);
    EslemeButton = new QPushButton(QStringLiteral("Sütunları &Eşle..."), this);
    EslemeButton->setObjectName(QStringLiteral("EslemeButton"));

    TeklifListesi = new QListWidget(this);
    TeklifListesi->setObjectName(QStringLiteral("TeklifListesi"));
    // About four lines of offers are visible before the list scrolls.
    TeklifListesi->setMaximumHeight(4 * fontMetrics().height() + 16);
    TeklifListesi->setSelectionMode(QAbstractItemView::NoSelection);

    // Ticking a cell in the table recounts the summary through this callback.
    m_model = new Model(
        m_plan, [this] { showSummary(); }, this);
    OnizlemeTablosu = new QTableView(this);
    OnizlemeTablosu->setObjectName(QStringLiteral("OnizlemeTablosu"));
    OnizlemeTablosu->setModel(m_model);
    OnizlemeTablosu->setSelectionBehavior(QAbstractItemView::SelectRows);
    OnizlemeTablosu->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing is off, but check boxes still toggle through setData because the model marks those
    // cells checkable.
    OnizlemeTablosu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OnizlemeTablosu->verticalHeader()->hide();
    OnizlemeTablosu->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    const int charWidth = fontMetrics().averageCharWidth();
    // Column widths in average characters, one per column. The loop reads widths[c] up to
    // lastColumn, so the ten entries hold only while ColumnCount is at most seven.
    const int widths[] = {6, 13, 30, 8, 26, 7, 9, 13, 11, 12};
    for (int c = 0; c <= lastColumn; ++c)
        OnizlemeTablosu->setColumnWidth(c, charWidth * widths[c] + 14);
    OnizlemeTablosu->horizontalHeader()->setStretchLastSection(true);
    OnizlemeTablosu->setWordWrap(false);
    // The minimum size is about 165 characters wide and 22 rows tall.
    OnizlemeTablosu->setMinimumSize(charWidth * 165, 22 * (fontMetrics().height() + 6));

    OzetLabel = new QLabel(this);
    OzetLabel->setObjectName(QStringLiteral("OzetLabel"));
    OzetLabel->setWordWrap(true);
    AktarButton = new QPushButton(QStringLiteral("&Aktar"), this);
    AktarButton->setObjectName(QStringLiteral("AktarButton"));
    KapatButton = new QPushButton(QStringLiteral("&Kapat"), this);
    KapatButton->setObjectName(QStringLiteral("KapatButton"));
    // With auto-default off, pressing Enter in the dialog does not press a focused button such as
    // Aktar.
    for (QPushButton *b : {GozatButton, EslemeButton, AktarButton, KapatButton})
        b->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(fileCaption);
    top->addWidget(DosyaLabel, 1);
    top->addWidget(GozatButton);
    auto *filters = new QHBoxLayout;
    filters->addWidget(classCaption);
    filters->addWidget(SinifCombo);
    filters->addStretch(1);
    filters->addWidget(EslemeButton);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(OzetLabel, 1);
    bottom->addWidget(AktarButton);
    bottom->addWidget(KapatButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addLayout(filters);
    layout->addWidget(TeklifListesi);
    layout->addWidget(OnizlemeTablosu, 1);
    layout->addLayout(bottom);

    connect(GozatButton, &QPushButton::clicked, this, guarded([this] { GozatButtonClick(); }));
    connect(EslemeButton, &QPushButton::clicked, this, guarded([this] { EslemeButtonClick(); }));
    connect(AktarButton, &QPushButton::clicked, this, guarded([this] { AktarButtonClick(); }));
    connect(KapatButton, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only on a user's choice, so the clear and addItem calls in fillClasses never
    // trigger replan.
    connect(SinifCombo, &QComboBox::activated, this, guarded([this] { replan(); }));
    // fillOffers blocks this list's signals while it builds, so only a user's tick reaches
    // offerChanged.
    connect(TeklifListesi, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { offerChanged(item); });

    windowhelpers::useEntryColors(this);
    adjustSize();
    windowhelpers::centerOnScreen(this);
}

Tfrm_sinif_listesi::~Tfrm_sinif_listesi() = default;

bool Tfrm_sinif_listesi::chooseFile()
{
    // Starts in the folder of the file last opened, otherwise in Downloads, and falls back to the
    // home folder when that location is missing.
    QString start = m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath();
    if (start.isEmpty()) {
        start = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (start.isEmpty() || !QDir(start).exists())
            start = QDir::homePath();
    }
    QFileDialog chooser(this, chooserCaption, start);
    chooser.setObjectName(QStringLiteral("DosyaSecici"));
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setNameFilters({QStringLiteral("Sınıf listeleri (*.xls *.XLS *.xlsx *.XLSX *.csv "
                                           "*.CSV *.txt *.TXT)"),
                            QStringLiteral("Bütün dosyalar (*)")});
    // On cancel the file already open stays in place.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return false;
    return openFile(chooser.selectedFiles().first());
}

// Collects up to three sample rows, across all blocks with these headings, for the mapping window.
// An accepted mapping is both stored for later reads and applied to this reading. Returns false on
// cancel.
bool Tfrm_sinif_listesi::mapColumns(Reading &reading, const QStringList &headings,
                                    const QList<Field> &current)
{
    QList<QStringList> samples;
    for (const Block &b : reading.blocks) {
        if (b.headings != headings)
            continue;
        for (int r : b.rows) {
            if (samples.size() >= 3)
                break;
            QStringList row;
            for (int i = 0; i < headings.size(); ++i)
                row << reading.sheet.at(r, b.firstColumn + i).display();
            samples << row;
        }
    }
    Tfrm_sutun_esleme window(headings, samples, current, this);
    if (window.exec() != QDialog::Accepted)
        return false;
    // Stored under the data folder, so the next file with the same headings is read with this
    // mapping without asking.
    MappingStore(m_data.dataFolder()).remember(headings, window.mapping());
    reading.setMapping(headings, window.mapping());
    return true;
}

bool Tfrm_sinif_listesi::openFile(const QString &path)
{
    // The new reading stays local until a plan is made, so a failed or cancelled open keeps the
    // file and preview already shown.
    std::optional<Reading> reading;
    try {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        // The destructor restores the cursor on every exit from the try block, including a throw
        // from the read.
        struct Cursor {
            ~Cursor() { QApplication::restoreOverrideCursor(); }
        } cursor;
        const MappingStore store(m_data.dataFolder());
        reading = read(sheets::readFile(path), ClassStyle::ofSchool(m_data.database()), &store);
    } catch (const EngineError &e) {
        messages().error(QStringLiteral("İşlem durduruldu.\r\n\r\n") + e.message());
        return false;
    }
    // Each heading set that has no mapping must be mapped before planning. Cancelling any one of
    // them abandons the whole open.
    for (const QStringList &headings : reading->unmapped()) {
        if (!mapColumns(*reading, headings, {}))
            return false;
    }
    Options options;
    // Default options plan every class, which matches the combo after fillClasses puts the
    // all-classes entry first.
    const Plan plan = makePlan(m_data.database(), *reading, options);
    if (plan.rows.isEmpty()) {
        messages().error(QStringLiteral("İşlem durduruldu.\r\n\r\n%1\r\nDosyada öğrenci satırı "
                                        "bulunamadı.")
                             .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    m_reading = std::move(reading);
    m_path = path;
    DosyaLabel->setText(QDir::toNativeSeparators(path));
    // The reset bracket is needed because the model reads m_plan by reference while it is
    // replaced.
    m_model->beginReset();
    m_plan = plan;
    m_model->endReset();
    fillClasses();
    fillOffers();
    fitColumns();
    showSummary();
    AktarButton->setEnabled(true);
    return true;
}

// Fills the class filter with the all-classes entry and the file's classes. When any row lacks a
// class, the school's existing classes are added too, with no duplicates.
void Tfrm_sinif_listesi::fillClasses()
{
    SinifCombo->clear();
    SinifCombo->addItem(allClasses, QString());
    for (const QString &c : m_plan.fileClasses)
        SinifCombo->addItem(c, c);
    // Rows the file gives no class for go into the class chosen here.
    bool classless = false;
    for (const Row &r : m_plan.rows)
        classless = classless || r.items[ClassColumn].state == Item::Absent;
    if (classless) {
        const ClassStyle style = ClassStyle::ofSchool(m_data.database());
        for (const QString &c : style.existing()) {
            if (SinifCombo->findData(c) < 0)
                SinifCombo->addItem(c, c);
        }
    }
}

// Each class offer gives up to two checkable lines: create the missing class, and record its
// teacher. The UserRole code is the offer index times two, plus one for the teacher line, so offer
// 3 gives codes 6 and 7. The list is hidden when there are no lines.
void Tfrm_sinif_listesi::fillOffers()
{
    // Without the blocker, each setCheckState would reach offerChanged while the list is only half
    // built.
    const QSignalBlocker quiet(TeklifListesi);
    TeklifListesi->clear();
    for (int i = 0; i < m_plan.classes.size(); ++i) {
        const ClassOffer &o = m_plan.classes[i];
        if (o.missing) {
            auto *item = new QListWidgetItem(
                QStringLiteral("%1 sınıfı oluşturulsun%2")
                    .arg(o.className, o.title.isEmpty()
                                          ? QString()
                                          : QStringLiteral(" (dosyada: %1)").arg(o.title)),
                TeklifListesi);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(o.create ? Qt::Checked : Qt::Unchecked);
            item->setData(Qt::UserRole, i * 2);
        }
        if (!o.teacher.isEmpty()) {
            auto *item =
                new QListWidgetItem(QStringLiteral("%1 sınıfının öğretmeni olarak %2 kaydedilsin")
                                        .arg(o.className, o.teacher),
                                    TeklifListesi);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(o.addTeacher ? Qt::Checked : Qt::Unchecked);
            item->setData(Qt::UserRole, i * 2 + 1);
        }
    }
    TeklifListesi->setVisible(TeklifListesi->count() > 0);
}

// Decodes the code set by fillOffers: code 7 is classes[3], and because it is odd it sets
// addTeacher. The plan is changed in place with no replan.
void Tfrm_sinif_listesi::offerChanged(QListWidgetItem *item)
{
    const int code = item->data(Qt::UserRole).toInt();
    ClassOffer &o = m_plan.classes[code / 2];
    const bool on = item->checkState() == Qt::Checked;
    if (code % 2 == 0)
        o.create = on;
    else
        o.addTeacher = on;
}

// Rebuilds the plan for the class chosen in the combo. Cell ticks and offer choices made earlier
// are replaced by the new plan's values.
void Tfrm_sinif_listesi::replan()
{
    if (!m_reading)
        return;
    Options options;
    options.onlyClass = SinifCombo->currentData().toString();
    m_model->beginReset();
    m_plan = makePlan(m_data.database(), *m_reading, options);
    m_model->endReset();
    fillOffers();
    fitColumns();
    showSummary();
}

// Grows each column to its contents plus room for a check box and bold text, and never shrinks a
// column. The last column is left to stretch.
void Tfrm_sinif_listesi::fitColumns()
{
    // Wide enough for a value beside the stored one, in bold once ticked; a
    // long reason is cut on screen and shown whole as the cell's tip.
    const int charWidth = OnizlemeTablosu->fontMetrics().averageCharWidth();
    for (int c = 0; c < lastColumn; ++c) {
        const int before = OnizlemeTablosu->columnWidth(c);
        OnizlemeTablosu->resizeColumnToContents(c);
        const int room = c >= firstField ? charWidth * 6 : charWidth * 2; // box, bold
        int width = std::max(before, OnizlemeTablosu->columnWidth(c) + room);
        if (c == reasonColumn)
            width = std::min(width, charWidth * 48);
        OnizlemeTablosu->setColumnWidth(c, width);
    }
}

// Appends the number of ticked differing values to the plan's own summary text.
void Tfrm_sinif_listesi::showSummary()
{
    int ticked = 0;
    for (const Row &r : m_plan.rows) {
        for (const Item &item : r.items)
            ticked += item.state == Item::Differs && item.replace;
    }
    QString text = summary(m_plan) + QLatin1Char('.');
    if (ticked > 0)
        text +=
            QStringLiteral(" İşaretli %1 farklı değer dosyadaki ile değiştirilecek.").arg(ticked);
    OzetLabel->setText(text);
}

void Tfrm_sinif_listesi::GozatButtonClick()
{
    chooseFile();
}

// Opens the mapping window once for each distinct heading set, starting from its current mapping.
// A cancel stops at that set with no replan, though mappings already accepted stay stored and
// applied.
void Tfrm_sinif_listesi::EslemeButtonClick()
{
    if (!m_reading)
        return;
    QList<QStringList> done;
    for (const Block &b : m_reading->blocks) {
        if (done.contains(b.headings))
            continue;
        done << b.headings;
        if (!mapColumns(*m_reading, b.headings, b.mapping))
            return;
    }
    replan();
}

// Applies the plan's changes and reports the outcome, then closes the dialog. When there is
// nothing to change, the dialog stays open and only a notice is shown.
void Tfrm_sinif_listesi::AktarButtonClick()
{
    if (!m_reading)
        return;
    const Changes changes = changesOf(m_plan);
    if (changes.isEmpty()) {
        // The notice depends on whether every row was set aside (nothingTakenText) or the rows
        // merely match what is stored (nothingToDoText).
        messages().notice(m_plan.count(Action::Skip) == m_plan.rows.size() ? nothingTakenText
                                                                           : nothingToDoText);
        return;
    }
    Outcome outcome;
    {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        // Restores the busy cursor even if apply throws.
        struct Cursor {
            ~Cursor() { QApplication::restoreOverrideCursor(); }
        } cursor;
        outcome = apply(m_data.database(), m_data.dataFolder(), changes);
    }
    AktarButton->setEnabled(false);
    messages().notice(
        QStringLiteral("Sınıf listesi alındı.\r\n\r\n") +
        outcomeLines(outcome, m_plan.count(Action::Skip)).join(QStringLiteral("\r\n")));
    accept();
}
