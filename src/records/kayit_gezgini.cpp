// The record browser of the entry window (its seventh page) and the commands
// that open side windows: the calendar, the classes and the teachers.

#include "data/classlist.h"
#include "data/crosswindow.h"
#include "data/datalar.h"
#include "data/studentsearch.h"
#include "dataset/dataset.h"
#include "dbui/dbedit.h"
#include "dbui/dbgrid.h"
#include "dbui/guard.h"
#include "dbui/listpopup.h"
#include "dbui/messages.h"
#include "records/kayit_girisi.h"
#include "records/pagecontrol.h"
#include "records/takvim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown in the count label until a search sets the number of students found.
const QString countUnknown = QStringLiteral("?????");
// The class list of the search: a drop-down list that looks and behaves like
// the entry boxes beside it, though it is bound to no field.
class ClassBox : public QComboBox {
public:
    explicit ClassBox(QWidget *parent) : QComboBox(parent) { dbui_detail::setUpDataBox(this); }

protected:
    // Drawn through the shared entry-box painter rather than the combo box's own style, so it
    // looks like the bound boxes beside it.
    void paintEvent(QPaintEvent *) override
    {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        dbui_detail::paintAsEntryBox(this, option);
    }
    void wheelEvent(QWheelEvent *event) override
    {
        // The wheel changes the chosen class only when wheelMayChange allows it; otherwise the
        // event never reaches QComboBox.
        if (dbui_detail::wheelMayChange(this, event))
            QComboBox::wheelEvent(event);
    }
};

// Makes one bold, text-only page command at least 130x44 pixels with a fixed height. The two-line
// captions put their second row after a \n.
QToolButton *pageButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Tab skips the page's buttons; they answer the mouse.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumSize(130, 44);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QFont f = button->font();
    f.setBold(true);
    button->setFont(f);
    return button;
}

} // namespace

// Lays out two parts side by side. On the left is the criteria column: class, school number, name,
// the case option, the search buttons, the found count and the show buttons. On the right is the
// found-students grid, which takes all the spare width. Every button and the grid's double click
// reach their handler through guarded.
void Tfrm_kayit_girisi::buildBrowserPage(QWidget *page)
{
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(18);

    auto *criteria = new QVBoxLayout;
    layout->addLayout(criteria);
    auto *heading = new QLabel(QStringLiteral("Bilgilerini Görmek İstediğiniz Öğrencinin :"), page);
    heading->setObjectName(QStringLiteral("Label109"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    criteria->addWidget(heading);

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    criteria->addLayout(form);
    Siniflar = new ClassBox(page);
    Siniflar->setObjectName(QStringLiteral("Siniflar"));
    Siniflar->setMaxVisibleItems(12);
    // Room for about eight average characters plus 40 pixels for the box's frame and button.
    Siniflar->setFixedWidth(fontMetrics().averageCharWidth() * 8 + 40);
    Edit7 = new QLineEdit(page);
    Edit7->setObjectName(QStringLiteral("Edit7"));
    // Digits only; a pasted text that is no number is refused on Search.
    Edit7->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\s*\\d{0,10}\\s*")), Edit7));
    Edit7->setFixedWidth(fontMetrics().averageCharWidth() * 10 + 18);
    Edit8 = new QLineEdit(page);
    Edit8->setObjectName(QStringLiteral("Edit8"));
    Edit8->setMaxLength(40);
    Edit8->setFixedWidth(fontMetrics().averageCharWidth() * 30 + 18);
    const struct {
        const char *label;
        QWidget *box;
    } rows[] = {{"Sınıfı :", Siniflar}, {"Okul Numarası :", Edit7}, {"Adı Soyadı :", Edit8}};
    int row = 0;
    // Each label gets its box as buddy, so the rows stay in table order; the case option then goes
    // into the box column on the row after the three labelled rows.
    for (const auto &r : rows) {
        auto *label = new QLabel(QString::fromUtf8(r.label), page);
        label->setBuddy(r.box);
        form->addWidget(label, row, 0);
        form->addWidget(r.box, row++, 1, Qt::AlignLeft);
    }
    CheckBox2 = new QCheckBox(QStringLiteral("BÜYÜK/küçük &Ayrımı Yapma"), page);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    form->addWidget(CheckBox2, row, 1);

    auto *searchButtons = new QHBoxLayout;
    SpeedButton2 = pageButton("SpeedButton2", QStringLiteral("Kayıt Bul"), page);
    SpeedButton4 = pageButton("SpeedButton4", QStringLiteral("Yeni Kayıt\nArama"), page);
    searchButtons->addWidget(SpeedButton2);
    searchButtons->addWidget(SpeedButton4);
    criteria->addSpacing(8);
    criteria->addLayout(searchButtons);

    auto *countRow = new QHBoxLayout;
    auto *countCaption = new QLabel(QStringLiteral("Bulunan Kayıt Sayısı"), page);
    countCaption->setObjectName(QStringLiteral("Label111"));
    Label110 = new QLabel(countUnknown, page);
    Label110->setObjectName(QStringLiteral("Label110"));
    QFont countFont = Label110->font();
    countFont.setBold(true);
    countFont.setPointSize(countFont.pointSize() + 4);
    Label110->setFont(countFont);
    countRow->addWidget(countCaption);
    countRow->addWidget(Label110);
    countRow->addStretch(1);
    criteria->addSpacing(16);
    criteria->addLayout(countRow);

    auto *showButtons = new QHBoxLayout;
    SpeedButton3 = pageButton("SpeedButton3", QStringLiteral("Kayıt Bilgilerini\nGöster"), page);
    SpeedButton5 = pageButton("SpeedButton5", QStringLiteral("Öğrenci\nBilgileri"), page);
    showButtons->addWidget(SpeedButton3);
    showButtons->addWidget(SpeedButton5);
    criteria->addSpacing(8);
    criteria->addLayout(showButtons);
    criteria->addStretch(1);

    DBGrid1 = new DBGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->bind(m_data.DSorgulama, {{QStringLiteral("OB_OKUL_NO"), {}, Qt::AlignCenter},
                                      {QStringLiteral("OB_ADI_SOYADI")},
                                      {QStringLiteral("OB_CINSIYETI")},
                                      {QStringLiteral("OB_SINIFI"), {}, Qt::AlignCenter}});
    DBGrid1->setTabStop(false);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(DBGrid1, 1);

    connect(SpeedButton2, &QToolButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, guarded([this] { SpeedButton4Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, guarded([this] { SpeedButton3Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, guarded([this] { SpeedButton5Click(); }));
    // A double click on a found student shows him, as the button does.
    connect(DBGrid1, &DBGrid::recordDoubleClicked, this, guarded([this] { SpeedButton3Click(); }));
}

// Refills the class box from the class list and leaves nothing chosen. A search made right after
// it therefore passes an empty class name to the filter.
void Tfrm_kayit_girisi::copyClassList()
{
    Siniflar->clear();
    Siniflar->addItems(m_data.classList().names());
    Siniflar->setCurrentIndex(-1);
}

void Tfrm_kayit_girisi::KaytBul1Click()
{
    // A window opened for a new record keeps its browser page disabled, also
    // once the record has been saved; the page opens in edit mode only.
    if (m_values.EntryMode == QLatin1Char('1') || !PageControl1->isPageEnabled(6))
        return;
    // Index 6 is the seventh page, the record browser.
    PageControl1->setCurrentIndex(6);
    Siniflar->setFocus();
}

// Searches TSorgulama. The trimmed texts are written back into the boxes and the school number is
// checked. studentsearch then builds the filter text from the chosen class (empty when no item is
// chosen), the number and the name.
void Tfrm_kayit_girisi::SpeedButton2Click()
{
    Edit7->setText(Edit7->text().trimmed());
    Edit8->setText(Edit8->text().trimmed());
    const QString number = Edit7->text();
    // Checked before the dataset is touched, so a refused search leaves the
    // last result as it was.
    if (!studentsearch::isSchoolNumber(number)) {
        messages().error(studentsearch::badNumberText());
        Edit7->setFocus();
        Edit7->selectAll();
        return;
    }
    const QString className = Siniflar->currentIndex() < 0 ? QString() : Siniflar->currentText();
    const QString filter = studentsearch::filter(className, number, Edit8->text());

    Dataset *found = searches();
    // The old filter is switched off and the case option is set before the empty check. With no
    // criteria at all, the dataset therefore stays unfiltered and the count label keeps its last
    // value.
    found->setFiltered(false);
    found->setFilterOptions(CheckBox2->isChecked()
                                ? Dataset::FilterOptions(Dataset::FoCaseInsensitive)
                                : Dataset::FilterOptions());
    if (filter.isEmpty())
        return;
    found->setFilter(filter);
    found->setFiltered(true);
    // Read after filtering, so it is the number of matches.
    Label110->setText(QString::number(found->recordCount()));
}

// Clears the criteria for a new search. The first class is chosen when the list has any; unlike
// after copyClassList, the class box is then not empty. The texts are emptied and TSorgulama loses
// its filter, so every row shows again. The count label is left as it was.
void Tfrm_kayit_girisi::SpeedButton4Click()
{
    Siniflar->setCurrentIndex(Siniflar->count() > 0 ? 0 : -1);
    Edit7->clear();
    Edit8->clear();
    Dataset *found = searches();
    found->setFilter(QString());
    found->setFiltered(false);
    Siniflar->setFocus();
}

// Opens the found student under the grid cursor. The number is read before saving because
// saveRecord locates in TSorgulama and moves its cursor. Only if the save succeeds is TKayitlar
// moved to that number.
void Tfrm_kayit_girisi::SpeedButton3Click()
{
    Dataset *found = searches();
    if (found->recordCount() == 0)
        return;
    const qint64 number = found->asInteger(QStringLiteral("OB_OKUL_NO"));
    Kaydet1Click();
    if (!m_values.SaveSucceeded)
        return;
    firstPages();
    DBEdit16->setFocus();
    Dataset *record = students();
    record->locate(QStringLiteral("OB_OKUL_NO"), QString::number(number),
                   Dataset::LoCaseInsensitive);
    // Taken from wherever TKayitlar stands after locate. This becomes the number the next save's
    // duplicate check leaves out.
    m_values.EditedSchoolNo = qint32(record->asInteger(QStringLiteral("OB_OKUL_NO")));
}

void Tfrm_kayit_girisi::SpeedButton5Click()
{
    // Goes to the first page and focuses the name box.
    renciBilgileri1Click();
}

void Tfrm_kayit_girisi::Takvim1Click()
{
    // Each click makes a new, parentless calendar window.
    auto *calendar = new Tfrmtakvim;
    calendar->show();
}

void Tfrm_kayit_girisi::SnfBilgiGirii1Click()
{
    // The receiver decides what opens; this window only signals.
    emit classesWindowWanted();
}

void Tfrm_kayit_girisi::renciBilgiGirii1Click()
{
    emit teachersWindowWanted();
    // The teachers' classes may have changed meanwhile.
    copyClassList();
}
