// The pages of the entry window: every field of the student record with its
// label, its control and its answers. Controls are made in tab order, which is
// also the order Enter moves through them.

#include "data/datalar.h"
#include "data/picklists.h"
#include "dbui/dateedit.h"
#include "dbui/dbcheckbox.h"
#include "dbui/dbcombobox.h"
#include "dbui/dbedit.h"
#include "dbui/dblookupcombobox.h"
#include "dbui/dbmemo.h"
#include "dbui/dbradiogroup.h"
#include "dbui/guard.h"
#include "records/kayit_girisi.h"
#include "records/pagecontrol.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Width of a box that shows about `chars` average characters.
int charsWide(const QWidget *box, int chars)
{
    // The width is the font's average character width times `chars`, plus a fixed 18: with an
    // average width of 7, a 10-character box is 7 * 10 + 18 = 88 pixels wide. Every sizing helper
    // below starts from this value.
    return box->fontMetrics().averageCharWidth() * chars + 18;
}

// Makes and binds the controls of one page, children of the page.
class Controls {
public:
    // Every control made through one Controls object is bound to `data.DKayitlar`. `DOgretmenler`
    // is used only as the list source of the lookup boxes. A new Controls is made for each page or
    // sub-page, because the controls are created as children of `m_page`.
    Controls(QWidget *page, Tdatalar &data)
        : m_page(page), m_source(data.DKayitlar), m_teachers(data.DOgretmenler)
    {
    }

    DBEdit *edit(const char *name, const char *field, int chars)
    {
        // The object name is set before anything else, so the finished control can always be found
        // by that name. The header's commands reach most controls that way.
        auto *box = named(new DBEdit(m_page), name);
        box->bind(m_source, QString::fromLatin1(field));
        // The width is fixed, not merely a minimum, so the grid column never widens or narrows the
        // box.
        box->setFixedWidth(charsWide(box, chars));
        return box;
    }

    DBMemo *memo(const char *name, const char *field, int chars, int lines)
    {
        // A memo is sized like an edit box and also gets a fixed height.
        auto *box = named(new DBMemo(m_page), name);
        box->bind(m_source, QString::fromLatin1(field));
        box->setFixedWidth(charsWide(box, chars));
        // The height is the font's line spacing times `lines`, plus a fixed 12: with a line
        // spacing of 16, a 3-line memo is 16 * 3 + 12 = 60 pixels tall.
        box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + 12);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        return box;
    }

    // The `kind` parameter defaults to DropDownList. Callers pass DropDown for the eğitsel kol,
    // heating and income lists.
    DBComboBox *list(const char *name, const char *field, const QStringList &items, int chars,
                     DBComboBox::Kind kind = DBComboBox::Kind::DropDownList)
    {
        auto *box = named(new DBComboBox(m_page), name);
        box->setKind(kind);
        box->setItems(items);
        // At least 8 rows drop down, or every item when there are more. A 5-item list still shows
        // 8 rows, and a 12-item list shows all 12 without scrolling. An empty list, as with
        // DBComboBox1, gets 8.
        box->setMaxVisibleItems(std::max(8, int(items.size())));
        box->bind(m_source, QString::fromLatin1(field));
        // The width is 20 pixels more than an edit box of the same `chars`: for 12 characters at
        // average width 7, that is 7 * 12 + 18 + 20 = 122.
        box->setFixedWidth(charsWide(box, chars) + 20);
        return box;
    }

    // `columns` defaults to 1, which stacks the answers. Yes/no and sex questions pass 2 so both
    // answers sit side by side, and the interest questions pass 3.
    DBRadioGroup *radio(const char *name, const char *field, const QStringList &items,
                        int columns = 1)
    {
        auto *group = named(new DBRadioGroup(m_page), name);
        // Without a frame of its own the group reads as the answer to the
        // label beside it.
        group->setFlat(true);
        group->setStyleSheet(
            QStringLiteral("QGroupBox { border: none; margin: 0px; padding: 0px; }"));
        // The two casts below assume the group's layout is a QGridLayout. The 18-pixel horizontal
        // spacing separates the answers when there are two or three columns.
        group->layout()->setContentsMargins(2, 2, 2, 2);
        static_cast<QGridLayout *>(group->layout())->setHorizontalSpacing(18);
        static_cast<QGridLayout *>(group->layout())->setVerticalSpacing(2);
        // Items and columns are set before `bind`, in the same order as the other helpers, which
        // set their items before binding.
        group->setItems(items);
        group->setColumns(columns);
        group->bind(m_source, QString::fromLatin1(field));
        // With a fixed size policy the group keeps its natural size inside the grid cell instead
        // of stretching across it.
        group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return group;
    }

    DBDateEdit *date(const char *name, const char *field)
    {
        auto *box = named(new DBDateEdit(m_page), name);
        box->bind(m_source, QString::fromLatin1(field));
        // The box is as wide as 12 average characters plus another 24, for example 7 * 12 + 18 +
        // 24 = 126.
        box->setFixedWidth(charsWide(box, 12) + 24);
        return box;
    }

    // The dropped list shows the `listField` column of the teachers dataset, and the control is
    // bound to `field` of the record source. Both the class box (SINIFI) and the class-teacher box
    // (OGRETMEN_ADI) draw their lists from `DOgretmenler`.
    DBLookupComboBox *lookup(const char *name, const char *field, const char *listField, int chars)
    {
        auto *box = named(new DBLookupComboBox(m_page), name);
        box->setListSource(m_teachers, QString::fromLatin1(listField));
        // The visible rows are capped at 12 whatever the length of the list, so a long teacher
        // list scrolls.
        box->setMaxVisibleItems(12);
        box->bind(m_source, QString::fromLatin1(field));
        box->setFixedWidth(charsWide(box, chars) + 20);
        return box;
    }

    DBCheckBox *check(const char *name, const char *field, const QString &caption)
    {
        // The caption is part of the check box itself, so a check box needs no separate label row.
        auto *box = named(new DBCheckBox(caption, m_page), name);
        box->bind(m_source, QString::fromLatin1(field));
        return box;
    }

    QGroupBox *group(const char *name, const QString &title)
    {
        // A group box is only named and parented, with no binding. Its contents are added by the
        // caller through a layout of its own.
        return named(new QGroupBox(title, m_page), name);
    }

private:
    // Returning the same pointer with its own type lets creating, naming and binding be chained in
    // a single expression inside each helper.
    template <typename W> W *named(W *w, const char *name)
    {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    QWidget *m_page;
    // This is the dataset every control of the page is bound to.
    DataSource *m_source;
    // This is the list source of the lookup boxes only, never a binding target.
    DataSource *m_teachers;
};

// Labelled rows: the label in the first column, its control in the second and
// anything that stands beside it in the third.
class Rows {
public:
    // Rows start at 0 and fill downwards. Column 3 holds nothing but takes all spare width, so
    // columns 0–2 keep their natural widths at the left.
    explicit Rows(QGridLayout *grid) : m_grid(grid)
    {
        m_grid->setHorizontalSpacing(10);
        m_grid->setVerticalSpacing(6);
        m_grid->setColumnStretch(3, 1);
    }

    template <typename W> W *add(const QString &label, W *control, QWidget *beside = nullptr)
    {
        // The label is made without a parent. Adding it to the grid below reparents it to the
        // grid's widget, which is what lets the identity card find it later with `findChildren`.
        auto *caption = new QLabel(label);
        // With the buddy set, the label's mnemonic or a click on it moves focus to the control.
        caption->setBuddy(control);
        // A control counts as tall when its size hint or its minimum height exceeds twice the
        // label's height. With a 16-pixel label, a 3-line memo of 60 pixels is tall, while a
        // single-line edit of about 22 pixels is not.
        const bool tall = control->sizeHint().height() > 2 * caption->sizeHint().height() ||
                          control->minimumHeight() > 2 * caption->sizeHint().height();
        m_grid->addWidget(caption, m_row, 0,
                          tall ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
        // A tall control gets its label at the top of the cell, pushed down 4 pixels so it lines
        // up with the control's first line instead of floating at its middle.
        if (tall)
            caption->setContentsMargins(0, 4, 0, 0);
        m_grid->addWidget(control, m_row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        // The optional `beside` widget goes in column 2. Examples are the explanation boxes next
        // to sight and hearing, and the note beside the question about someone else living in the
        // home.
        if (beside)
            m_grid->addWidget(beside, m_row, 2, Qt::AlignLeft | Qt::AlignVCenter);
        // The label is remembered only so that `labelFor` can retarget it. Each `add` replaces it,
        // so `labelFor` must be called straight after the row it means.
        m_lastLabel = caption;
        ++m_row;
        return control;
    }

    // The label of the last row names this control (one inside a row widget).
    void labelFor(QWidget *control)
    {
        // This is used when the row control is a wrapper such as the class row. Without it, the
        // label would focus the wrapper instead of the combo box inside it.
        if (m_lastLabel)
            m_lastLabel->setBuddy(control);
    }

    // Labels at least this wide, so that rows of neighbouring groups line up.
    void setLabelWidth(int width) { m_grid->setColumnMinimumWidth(0, width); }

    // A control across the whole row, with no label of its own.
    void span(QWidget *control, Qt::Alignment alignment = Qt::AlignLeft)
    {
        // The control spans columns 0 to 3 of its own row, and the row counter moves on so the
        // next `add` goes below it.
        m_grid->addWidget(control, m_row++, 0, 1, 4, alignment);
    }

    // Keeps the rows together at the top.
    void end() { m_grid->setRowStretch(m_row, 1); }

private:
    QGridLayout *m_grid;
    QLabel *m_lastLabel = nullptr;
    // This is the row the next `add` or `span` fills. `end` puts the stretch after the last filled
    // row.
    int m_row = 0;
};

QGridLayout *gridIn(QWidget *parent)
{
    // The grid is installed as the parent's layout, so the parent must not already have one.
    auto *grid = new QGridLayout(parent);
    grid->setContentsMargins(10, 10, 10, 10);
    return grid;
}

// Two columns side by side, each of labelled rows.
struct Columns {
    explicit Columns(QWidget *page)
    {
        // The page's layout is a row of two grids followed by a stretch, so both columns keep
        // their natural widths at the left. Callers wrap each grid in Rows.
        auto *layout = new QHBoxLayout(page);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(24);
        // These grids have no parent until they are added to the layout below. Their widgets
        // become children of the page.
        left = new QGridLayout;
        right = new QGridLayout;
        layout->addLayout(left);
        layout->addLayout(right);
        layout->addStretch(1);
    }
    // Callers own the rows through `Rows left(columns.left)`. Nothing in this struct fills them.
    QGridLayout *left;
    QGridLayout *right;
};

// The six illnesses in two columns of three, then the other illnesses; on the
// health page and again on the observations page, over the same fields.
void illnesses(Controls &c, QGroupBox *box, const char *const names[6], const char *memoName)
{
    // The field names and captions are fixed here. Only the object names passed in differ, so the
    // health page and the observations page edit the very same record columns through different
    // check boxes.
    struct Illness {
        const char *field;
        const char *caption;
    };
    static const Illness list[6] = {
        {"OS_MENENJIT", "Menenjit"}, {"OS_KABAKULAK", "Kabakulak"}, {"OS_KIZAMIK", "Kızamık"},
        {"OS_SARILIK", "Sarılık"},   {"OS_DIFTERI", "Difteri"},     {"OS_BOGMACA", "Boğmaca"},
    };
    auto *grid = gridIn(box);
    grid->setHorizontalSpacing(30);
    grid->setVerticalSpacing(4);
    // Item i goes to row i % 3 and column i / 3. For example, i = 4 (Difteri) lands in row 1,
    // column 1, so the first three illnesses fill the left column and the rest fill the right.
    for (int i = 0; i < 6; ++i)
        grid->addWidget(c.check(names[i], list[i].field, QString::fromUtf8(list[i].caption)), i % 3,
                        i / 3, Qt::AlignLeft);
    // The memo for other illnesses is 26 characters wide and 2 lines tall. It and its label take
    // rows 3 and 4 across both check-box columns.
    auto *other = c.memo(memoName, "OS_DIGER_HASTALIK", 26, 2);
    auto *otherLabel = new QLabel(QStringLiteral("Diğer..."));
    otherLabel->setBuddy(other);
    grid->addWidget(otherLabel, 3, 0, 1, 2);
    grid->addWidget(other, 4, 0, 1, 2, Qt::AlignLeft);
    // Stretching the empty column 2 keeps the two check-box columns packed at the left.
    grid->setColumnStretch(2, 1);
}

} // namespace

// The order of the `pages` array decides each tab's position and index. The browser must stay
// seventh, because it is fetched by index 6 below.
void Tfrm_kayit_girisi::buildPages()
{
    PageControl1 = new PageControl(PageControl::Style::Tabs, this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    setCentralWidget(PageControl1);

    // Each builder is called through a member-function pointer, so adding a page means adding one
    // row to the table and one builder.
    struct Page {
        const char *name;
        const char *caption;
        void (Tfrm_kayit_girisi::*build)(QWidget *);
    };
    const Page pages[] = {
        {"TabSheet1", "Öğrenci Bilgileri [1]", &Tfrm_kayit_girisi::buildStudentPage},
        {"TabSheet2", "Veli Bilgileri [2]", &Tfrm_kayit_girisi::buildGuardianPage},
        {"TabSheet3", "Aile Bilgileri [3]", &Tfrm_kayit_girisi::buildFamilyPage},
        {"TabSheet4", "Öğrenci Sağlık Bilgileri [4]", &Tfrm_kayit_girisi::buildHealthPage},
        {"TabSheet5", "Öğrenci Genel Durumu [5]", &Tfrm_kayit_girisi::buildSchoolingPage},
        {"TabSheet6", "Gözlem Bilgileri [6]", &Tfrm_kayit_girisi::buildObservationPage},
        {"TabSheet12", "Kayıt Gezgini [7]", &Tfrm_kayit_girisi::buildBrowserPage},
    };
    for (const Page &p : pages) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(p.name));
        // Each page is added to the tab control first, and only then does its builder fill it with
        // controls.
        PageControl1->addPage(page, QString::fromUtf8(p.caption));
        (this->*p.build)(page);
    }
    // `page(6)` is the seventh entry, the browser. If the table gains or loses an earlier page,
    // this index must change with it.
    TabSheet12 = PageControl1->page(6);
}

void Tfrm_kayit_girisi::buildStudentPage(QWidget *page)
{
    // Every control on this page is made through `c`, so each one is a child of `page` and is
    // bound to the records dataset.
    Controls c(page, m_data);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(12, 12, 12, 12);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(24);
    outer->addLayout(columns);

    auto *own = new QGridLayout;
    columns->addLayout(own);
    Rows left(own);
    // The name and school-number boxes are kept in members because the Save checks refuse and
    // focus them.
    DBEdit16 = left.add(QStringLiteral("Adı - Soyadı"), c.edit("DBEdit16", "OB_ADI_SOYADI", 36));
    DBEdit18 = left.add(QStringLiteral("Okul No"), c.edit("DBEdit18", "OB_OKUL_NO", 10));
    // The class box is made outside a row because it is wrapped, together with its button, in a
    // composite row widget.
    DBLookupComboBox2 = c.lookup("DBLookupComboBox2", "OB_SINIFI", "SINIFI", 7);
    SpeedButton1 = new QToolButton(page);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Karşılığı olan Sınıf Öğretmnini Otomatik Ata"));
    // With no focus, Tab and Enter pass from the class box straight on to the place of birth,
    // skipping the button.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    // The button's height matches the class box so that the two line up in the row.
    SpeedButton1->setFixedHeight(DBLookupComboBox2->sizeHint().height());
    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    auto *classRow = new QWidget(page);
    auto *classLayout = new QHBoxLayout(classRow);
    classLayout->setContentsMargins(0, 0, 0, 0);
    classLayout->setSpacing(4);
    classLayout->addWidget(DBLookupComboBox2);
    classLayout->addWidget(SpeedButton1);
    // The row is added with the wrapper as its control. The next call retargets the label to the
    // combo box itself.
    left.add(QStringLiteral("Sınıfı"), classRow);
    left.labelFor(DBLookupComboBox2);
    DBEdit19 = left.add(QStringLiteral("Doğum Yeri"), c.edit("DBEdit19", "OB_DOGUM_YERI", 20));
    left.add(QStringLiteral("Doğum Yılı"), c.date("wwDBDateTimePicker2", "OB_DOGUM_YILI"));
    DBRadioGroup15 = left.add(QStringLiteral("Cinsiyeti"),
                              c.radio("DBRadioGroup15", "OB_CINSIYETI", picklists::sexes(), 2));
    // Clicking the sex answer runs `DBRadioGroup15Click`.
    connect(DBRadioGroup15, &DBRadioGroup::clicked, this,
            guarded([this] { DBRadioGroup15Click(); }));
    DBComboBox5 = left.add(QStringLiteral("Kan Grubu"),
                           c.list("DBComboBox5", "OB_KAN_GRUBU", picklists::bloodGroups(), 7));
    left.add(QStringLiteral("Ev Adresi"), c.memo("DBMemo6", "OB_EV_ADRESI", 30, 3));
    left.add(QStringLiteral("Okula Kayıt Tarihi"),
             c.date("wwDBDateTimePicker3", "OB_KAYIT_TARIHI"));
    left.end();

    // The identity data sits in a bold-titled group box in the second column, aligned to the top
    // so it does not stretch down beside a taller left column.
    QGroupBox *card = c.group("GroupBox10", QStringLiteral("Nüfus Bilgileri"));
    QFont bold = card->font();
    bold.setBold(true);
    card->setFont(bold);
    columns->addWidget(card, 0, Qt::AlignTop);
    // The grid is installed directly on the card, so the card's controls are laid out inside the
    // group box.
    Rows right(gridIn(card));
    // Only the heading is bold; what stands under it is not.
    QFont regular = bold;
    // The font set on the card would otherwise be inherited by everything inside it. Each control
    // is given the regular font explicitly through `plain`.
    regular.setBold(false);
    const auto plain = [regular](QWidget *w) {
        w->setFont(regular);
        return w;
    };
    right.add(QStringLiteral("T.C. Kimlik Numarası"),
              plain(c.edit("DBEdit20", "OB_TCKIMLIK_NO", 15)));
    right.add(QStringLiteral("İli"), plain(c.edit("DBEdit21", "OB_ILI", 15)));
    right.add(QStringLiteral("İlçesi"), plain(c.edit("DBEdit23", "OB_ILCESI", 15)));
    right.add(QStringLiteral("Mahallesi"), plain(c.edit("DBEdit22", "OB_MAHALLESI", 15)));
    right.add(QStringLiteral("Cilt No"), plain(c.edit("DBEdit25", "OB_CILTNO", 8)));
    right.add(QStringLiteral("Aile Sıra No"), plain(c.edit("DBEdit24", "OB_AILE_SIRANO", 8)));
    right.add(QStringLiteral("Sıra No"), plain(c.edit("DBEdit26", "OB_SIRANO", 8)));
    right.add(QStringLiteral("Verildiği Nüfus İdaresi"),
              plain(c.edit("DBEdit27", "OB_VERILDIGI_NUF_IDR", 20)));
    right.add(QStringLiteral("Veriliş Nedeni"),
              plain(c.list("DBComboBox6", "OB_VERILIS_NEDENI", picklists::cardReasons(), 11)));
    right.add(QStringLiteral("Kayıt Numarası"), plain(c.edit("DBEdit28", "OB_KAYIT_NUM", 8)));
    right.add(QStringLiteral("Veriliş Tarihi"),
              plain(c.date("wwDBDateTimePicker4", "OB_VERILIS_TAR")));
    // The row labels are not passed through `plain`. They became children of the card when they
    // were added to its grid, so this loop finds them and makes them regular too.
    for (QLabel *label : card->findChildren<QLabel *>())
        label->setFont(regular);
    right.end();
    // The stretch after the card keeps both columns at the left when the window is wide.
    columns->addStretch(1);

    // The repeat mark, apart from the identity data, with its warning.
    auto *repeat = new QHBoxLayout;
    // This row, under both columns, holds the GEÇTİ / KALDI check box and the warning text beside
    // it.
    repeat->setSpacing(16);
    repeat->addWidget(c.check("CheckBox1", "OB_GECDI_KALDI", QStringLiteral("GEÇTİ / KALDI")));
    auto *note =
        new QLabel(QStringLiteral("Dikkat: Sene sonunda sadece KALANLAR için onaylayınız."), page);
    note->setObjectName(QStringLiteral("Label120"));
    QPalette warn = note->palette();
    // The warning is drawn in dark red through the palette's WindowText role, which a QLabel uses
    // for its text.
    warn.setColor(QPalette::WindowText, QColor(170, 0, 0));
    note->setPalette(warn);
    repeat->addWidget(note);
    repeat->addStretch(1);
    outer->addSpacing(8);
    outer->addLayout(repeat);
    // The trailing stretch keeps the whole page packed at the top.
    outer->addStretch(1);
}

void Tfrm_kayit_girisi::buildGuardianPage(QWidget *page)
{
    Controls c(page, m_data);
    Columns columns(page);
    Rows left(columns.left);
    // The guardian's name box is kept in a member because a command works with it.
    DBEdit11 = left.add(QStringLiteral("Adı Soyadı"), c.edit("DBEdit11", "VB_ADI_SOYADI", 36));
    left.add(QStringLiteral("Doğum Yeri"), c.edit("DBEdit15", "VB_DOGUM_YERI", 20));
    left.add(QStringLiteral("Doğum Yılı"), c.date("wwDBDateTimePicker1", "VB_DOGUM_YILI"));
    left.add(QStringLiteral("Öğrenimi"),
             c.list("DBComboBox4", "VB_OGRENIMI", picklists::educations(), 12));
    left.add(QStringLiteral("Yakınlığı"), c.edit("DBEdit12", "VB_YAKINLIGI", 15));
    left.add(QStringLiteral("Mesleği"), c.edit("DBEdit14", "VB_MESLEGI", 25));
    left.end();
    Rows right(columns.right);
    // The trailing space in "Ev adresi " is part of the label text as shown.
    right.add(QStringLiteral("Ev adresi "), c.memo("DBMemo4", "VB_EV_ADRESI", 30, 3));
    right.add(QStringLiteral("Ev Telefon"), c.edit("DBEdit13", "VB_EV_TELEFON", 15));
    right.add(QStringLiteral("İş adresi"), c.memo("DBMemo5", "VB_IS_ADRESI", 30, 3));
    right.add(QStringLiteral("İş Telefonu"), c.edit("DBEdit17", "VB_IS_TELEFON", 15));
    right.end();
}

void Tfrm_kayit_girisi::buildFamilyPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    // Page 3 holds its own control of flat-button sub-pages: mother, father and other information.
    PageControl3 = new PageControl(PageControl::Style::FlatButtons, page);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    layout->addWidget(PageControl3);

    // Mother and father: the same questions, each over their own fields.
    struct Parent {
        // `names` and `fields` are parallel arrays. Index k of one belongs with index k of the
        // other, and the row code below fixes what each index means. For example, index 3 is the
        // education list, so for the father "DBComboBox8" is bound to "BA_OGRENIMI".
        const char *sheet;
        const char *caption;
        const char *group;
        const char *title;
        const char *names[13];
        const char *fields[13];
    };
    // The mother's and father's entries must list their 13 names and fields in the same order,
    // because one loop builds both sheets from the same row code.
    const Parent parents[] = {
        {"TabSheet7",
         "&Anne Bilgileri",
         "GroupBox1",
         "Anne Bilgileri",
         {"DBEdit29", "DBEdit30", "wwDBDateTimePicker5", "DBComboBox7", "DBEdit33",
          "DBRadioGroup16", "DBRadioGroup17", "DBRadioGroup18", "DBEdit36", "DBMemo8", "DBEdit31",
          "DBMemo7", "DBEdit38"},
         {"AN_ADI_SOYADI", "AN_DOGUM_YERI", "AN_DOGUM_TARIHI", "AN_OGRENIMI", "AN_MESLEGI",
          "AN_OZ_UVEY", "AN_SAG_OLU", "AN_BIRLIK_AYRI", "AN_AYLIK_GELIR", "AN_EVADRESI",
          "AN_EV_TELEFONU", "AN_IS_ADRESI", "AN_IS_TELEFONU"}},
        {"TabSheet8",
         "&Baba Bilgileri",
         "GroupBox2",
         "Baba Bilgileri",
         {"DBEdit32", "DBEdit34", "wwDBDateTimePicker6", "DBComboBox8", "DBEdit35",
          "DBRadioGroup19", "DBRadioGroup20", "DBRadioGroup21", "DBEdit39", "DBMemo11", "DBEdit40",
          "DBMemo10", "DBEdit37"},
         {"BA_ADI_SOYADI", "BA_DOGUM_YERI", "BA_DOGUM_TARIHI", "BA_OGRENIMI", "BA_MESLEGI",
          "BA_OZ_UVEY", "BA_SAG_OLU", "BA_BIRLIK_AYRI", "BA_AYLIK_GELIR", "BA_EV_ADRESI",
          "BA_EV_TELEFONU", "BA_IS_ADRESI", "BA_IS_TELEFONU"}},
    };
    for (int i = 0; i < 2; ++i) {
        const Parent &p = parents[i];
        auto *sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(p.sheet));
        PageControl3->addPage(sheet, QString::fromUtf8(p.caption));
        // A Controls object is made for each sheet, so the sheet's controls are created as its
        // children, not as children of page 3.
        Controls c(sheet, m_data);
        auto *sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(4, 4, 4, 4);
        QGroupBox *box = c.group(p.group, QString::fromUtf8(p.title));
        sheetLayout->addWidget(box);
        auto *inner = new QHBoxLayout(box);
        inner->setSpacing(24);
        auto *leftGrid = new QGridLayout;
        auto *rightGrid = new QGridLayout;
        inner->addLayout(leftGrid);
        inner->addLayout(rightGrid);
        inner->addStretch(1);

        Rows left(leftGrid);
        // The name and education controls are kept so that one of each can be stored in a member
        // after the rows are built.
        auto *name = left.add(QStringLiteral("Adı Soyadı"), c.edit(p.names[0], p.fields[0], 36));
        left.add(QStringLiteral("Doğum Yeri"), c.edit(p.names[1], p.fields[1], 20));
        left.add(QStringLiteral("Doğum Tarihi"), c.date(p.names[2], p.fields[2]));
        auto *education = left.add(QStringLiteral("Öğrenim Durumu"),
                                   c.list(p.names[3], p.fields[3], picklists::educations(), 12));
        left.add(QStringLiteral("Mesleği"), c.edit(p.names[4], p.fields[4], 25));
        left.add(QStringLiteral("Öz/Üvey"),
                 c.radio(p.names[5], p.fields[5], picklists::birthOrStep()));
        left.add(QStringLiteral("Sağ/Ölü"),
                 c.radio(p.names[6], p.fields[6], picklists::aliveOrDead()));
        left.add(QStringLiteral("Anne Baba Birlikte/Ayrı"),
                 c.radio(p.names[7], p.fields[7], picklists::togetherOrApart()));
        left.add(QStringLiteral("Aylık Geliri"), c.edit(p.names[8], p.fields[8], 16));
        left.end();
        Rows right(rightGrid);
        right.add(QStringLiteral("Ev Adresi"), c.memo(p.names[9], p.fields[9], 30, 3));
        right.add(QStringLiteral("Ev Telefonu"), c.edit(p.names[10], p.fields[10], 15));
        right.add(QStringLiteral("İş Adresi"), c.memo(p.names[11], p.fields[11], 30, 3));
        right.add(QStringLiteral("İş Telefonu"), c.edit(p.names[12], p.fields[12], 15));
        right.end();

        // From the first sheet, the mother's name box is stored as DBEdit29. From the second, the
        // father's education list is stored as DBComboBox8. These match the header's member
        // comments.
        if (i == 0)
            DBEdit29 = name;
        else
            DBComboBox8 = education;
    }

    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("TabSheet9"));
    // The third sheet is built outside the loop because its questions are about the student's
    // brothers and sisters, not about a parent.
    PageControl3->addPage(sheet, QStringLiteral("&Diğer Bilgiler"));
    Controls c(sheet, m_data);
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(4, 4, 4, 4);
    QGroupBox *box = c.group("GroupBox3", QStringLiteral("Öğrencinin;"));
    sheetLayout->addWidget(box);
    auto *boxLayout = new QHBoxLayout(box);
    auto *grid = new QGridLayout;
    boxLayout->addLayout(grid);
    boxLayout->addStretch(1);
    Rows rows(grid);
    // The counts are plain 5-character edit boxes. Nothing here limits them to numbers.
    rows.add(QStringLiteral("Kaç Kardeşi Var?"), c.edit("DBEdit41", "DI_KAC_KARDES", 5));
    rows.add(QStringLiteral("Kız Kardeş Sayısı?"), c.edit("DBEdit42", "DI_KIZ", 5));
    rows.add(QStringLiteral("Erkek Kardeş Sayısı?"), c.edit("DBEdit43", "DI_ERKEK", 5));
    rows.add(QStringLiteral("Okuyan kardeş Sayısı?"), c.edit("DBEdit44", "DI_OKUYAN", 5));
    rows.add(QStringLiteral("Çalışan Kardeş Sayısı?"), c.edit("DBEdit45", "DI_CALISAN", 5));
    rows.add(QStringLiteral("Özürlü Kardeş Var mı?"),
             c.radio("DBRadioGroup22", "DI_OZURLU_VARMI", picklists::yesNo(), 2));
    rows.add(QStringLiteral("Açıklama"), c.memo("DBMemo12", "DI_ACIKLAMA", 30, 3));
    rows.end();
}

void Tfrm_kayit_girisi::buildHealthPage(QWidget *page)
{
    Controls c(page, m_data);
    Columns columns(page);

    Rows left(columns.left);
    // The height box is kept in a member because a command works with it.
    DBEdit1 = left.add(QStringLiteral("Boy"), c.edit("DBEdit1", "OS_BOY", 8));
    left.add(QStringLiteral("Ağırlrk"), c.edit("DBEdit2", "OS_AGIRLIK", 8));
    left.add(QStringLiteral("Herhangi bir engeli var mı?"),
             c.radio("DBRadioGroup2", "OS_ENGELI_VARMI", picklists::yesNo(), 2));
    // The explanation of a handicap sits in its own titled group box under the yes/no question,
    // spanning the whole column.
    QGroupBox *handicap = c.group("GroupBox4", QStringLiteral("Açıklama"));
    auto *handicapLayout = gridIn(handicap);
    handicapLayout->addWidget(c.memo("DBMemo1", "OS_ENGEL_ACIKLAMA", 40, 2), 0, 0, Qt::AlignLeft);
    // An empty alignment lets the group box fill its cell across the four columns, instead of
    // shrinking to its size hint at the left.
    left.span(handicap, {});

    // Sight and hearing: each side's answer with a free explanation beside it.
    struct Sense {
        // Each sense names the right side first and then the left. The rows follow that order,
        // with each radio group's explanation box beside it.
        const char *group;
        const char *title;
        const char *rightCaption;
        const char *rightRadio;
        const char *rightField;
        const char *rightEdit;
        const char *rightNote;
        const char *leftCaption;
        const char *leftRadio;
        const char *leftField;
        const char *leftEdit;
        const char *leftNote;
    };
    const Sense senses[] = {
        {"GroupBox6", "Görme Durumu", "Sağ Göz", "DBRadioGroup3", "OS_SAG_GOZ", "Edit1",
         "OS_SAG_GOZ_A", "Sol Göz", "DBRadioGroup4", "OS_SOL_GOZ", "Edit2", "OS_SOL_GOZ_A"},
        {"GroupBox7", "İşitme Durumu", "Sağ Kulak", "DBRadioGroup6", "OS_SAG_KULAK", "Edit3",
         "OS_SAG_KULAK_A", "Sol Kulak", "DBRadioGroup5", "OS_SOL_KULAK", "Edit4", "OS_SOL_KULAK_A"},
    };
    for (const Sense &s : senses) {
        QGroupBox *box = c.group(s.group, QString::fromUtf8(s.title));
        Rows rows(gridIn(box));
        // Both sense boxes use the same minimum label width, measured from "Sağ Kulak" plus 8
        // pixels, so the sight and hearing rows line up even though "Sağ Göz" is shorter.
        rows.setLabelWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("Sağ Kulak")) + 8);
        auto *rightRadio = c.radio(s.rightRadio, s.rightField, picklists::sightHearing());
        rows.add(QString::fromUtf8(s.rightCaption), rightRadio,
                 c.edit(s.rightEdit, s.rightNote, 26));
        auto *leftRadio = c.radio(s.leftRadio, s.leftField, picklists::sightHearing());
        rows.add(QString::fromUtf8(s.leftCaption), leftRadio, c.edit(s.leftEdit, s.leftNote, 26));
        // Each box is spanned into the left column under the handicap group, sight first and then
        // hearing.
        left.span(box, {});
    }
    left.end();

    Rows right(columns.right);
    QGroupBox *illnessBox = c.group("GroupBox5", QStringLiteral("Geçirdiği önemli hastalıklar"));
    static const char *const boxes[6] = {"DBCheckBox1", "DBCheckBox2", "DBCheckBox3",
                                         "DBCheckBox4", "DBCheckBox5", "DBCheckBox6"};
    // The health page uses check boxes 1–6 and DBMemo2. The observations page binds 7–12 and
    // DBMemo13 to the same illness fields.
    illnesses(c, illnessBox, boxes, "DBMemo2");
    right.span(illnessBox, {});
    // The embedded newline makes this a two-line label. The memo is tall, so `Rows::add` still
    // aligns the label to its top.
    right.add(QStringLiteral("Geçirdiği Kaza\nve Ameliyatlar"),
              c.memo("DBMemo3", "OS_GECIRDIGI_KAZA", 30, 3));
    right.end();
}

void Tfrm_kayit_girisi::buildSchoolingPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    // Page 5 holds two flat-button sub-pages of general information.
    PageControl2 = new PageControl(PageControl::Style::FlatButtons, page);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    layout->addWidget(PageControl2);

    auto *first = new QWidget;
    first->setObjectName(QStringLiteral("TabSheet10"));
    PageControl2->addPage(first, QStringLiteral("Genel Durum-1"));
    {
        // The first sub-page's controls are built in a block so that its `c` and layout names do
        // not clash with those of the second sub-page below.
        Controls c(first, m_data);
        Columns columns(first);
        Rows left(columns.left);
        // This radio group is kept in a member as the first control of page 5.
        DBRadioGroup1 =
            left.add(QStringLiteral("Okula Ara Verdi mi"),
                     c.radio("DBRadioGroup1", "OG1_ARA_VERDIMI", picklists::yesNo(), 2));
        left.add(QStringLiteral("Sınıfta Hiç Kaldı mı"),
                 c.radio("DBRadioGroup7", "OG1_KALDIMI", picklists::yesNo(), 2));
        left.add(QStringLiteral("Kaçıncı Sınıfta Kaldı"),
                 c.edit("DBEdit3", "OG1_KACINCI_SINIFTAKAL", 4));
        left.add(QStringLiteral("Başarılı Olduğu Dersler"),
                 c.edit("DBEdit4", "OG1_BASARILI_DERSLERI", 40));
        left.add(QStringLiteral("Başarısız Olduğu Dersler"),
                 c.edit("DBEdit5", "OG1_BASARISIZ_DERSLER", 40));
        left.add(QStringLiteral("En Çok Hoşlandığı Desler"),
                 c.edit("DBEdit8", "OG1_SEVDIGI_DERSLER", 40));
        left.add(QStringLiteral("En Az Hoşlandığı Dersler"),
                 c.edit("DBEdit9", "OG1_SEVMEDIGI_DERSLER", 40));
        left.end();
        Rows right(columns.right);
        auto *clubs =
            c.list("DBComboBox1", "OG1_KAT_EGITSEL_KOL", {}, 15, DBComboBox::Kind::DropDown);
        clubs->setMaxVisibleItems(10);
        right.add(QStringLiteral("Katılmak İstediği Eğitsel Kol"), clubs);
        right.add(QStringLiteral("İleride Seçmek İstediği Meslek"),
                  c.edit("DBEdit6", "OG1_ILERIDE_IST_MES", 20));
        right.add(QStringLiteral("Boş zamanlarını nasıl değerlendiriyor"),
                  c.edit("DBEdit7", "OG1_BOS_ZAMAN", 30));
        // The class-teacher lookup is kept in a member. Save's teacher check and the teacher
        // assignment work with it.
        DBLookupComboBox1 =
            right.add(QStringLiteral("Danışman/Sınıf Öğretmeni"),
                      c.lookup("DBLookupComboBox1", "OG1_SINIF_OGRETMENI", "OGRETMEN_ADI", 30));
        DBMemo9 = c.memo("DBMemo9", "OG1_ACIKLAMA", 38, 6);
        // The scroll bar is always shown here, overriding the as-needed policy that `memo` set.
        DBMemo9->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        DBMemo9->setToolTip(
            QStringLiteral("Yeni satır için Ctrl + Enter tuş birleşimini kullanın"));
        right.add(QStringLiteral("Açıklama"), DBMemo9);
        right.end();
    }

    auto *second = new QWidget;
    second->setObjectName(QStringLiteral("TabSheet11"));
    PageControl2->addPage(second, QStringLiteral("Genel Durum-2"));
    Controls c(second, m_data);
    auto *secondLayout = new QHBoxLayout(second);
    secondLayout->setContentsMargins(12, 12, 12, 12);
    auto *grid = new QGridLayout;
    secondLayout->addLayout(grid);
    secondLayout->addStretch(1);
    Rows rows(grid);
    rows.add(QStringLiteral("Kiminle Oturuyor"), c.edit("DBEdit10", "OG2_KIMLE_OTURUYOR", 20));
    rows.add(QStringLiteral("Bir İşte Çalışıyor mu"),
             c.radio("DBRadioGroup8", "OG2_CALISIYORMU", picklists::yesNo(), 2));
    rows.add(QStringLiteral("Oturduğu Ev Kiralık mı"),
             c.radio("DBRadioGroup9", "OG2_KIRALIKMI", picklists::yesNo(), 2));
    rows.add(QStringLiteral("Oturduğu Ev Ne İle Isıtılıyor"),
             c.list("DBComboBox2", "OG2_NASIL_ISITILIR", picklists::heatings(), 15,
                    DBComboBox::Kind::DropDown));
    rows.add(QStringLiteral("Çalışma Odası Var mı"),
             c.radio("DBRadioGroup10", "OG2_CALISMA_ODASI", picklists::yesNo(), 2));
    // The question about someone else living in the home has a composite widget beside it: its own
    // "Açıklama" label and an edit box, placed in column 2 of the same row.
    auto *stays = c.radio("DBRadioGroup11", "OG2_SUREKLI_KALAN", picklists::yesNo(), 2);
    auto *staysNote = new QWidget(second);
    auto *noteLayout = new QHBoxLayout(staysNote);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    auto *noteLabel = new QLabel(QStringLiteral("Açıklama"), staysNote);
    noteLayout->addWidget(noteLabel);
    auto *note = c.edit("Edit5", "OG2_SUREKLI_KALAN_A", 30);
    // The inner label focuses the note edit box. The row's own label focuses the radio group,
    // because the radio group is the row's control.
    noteLabel->setBuddy(note);
    noteLayout->addWidget(note);
    rows.add(QStringLiteral("Aile Dışında Evde Sürekli Kalan Var mı"), stays, staysNote);
    // At 44 characters this is the widest list: at average width 7 it is 7 * 44 + 18 + 20 = 346
    // pixels.
    rows.add(QStringLiteral("Ailenin Toplam Aylık Geliri Ne Kadar"),
             c.list("DBComboBox3", "OG2_ALIK_GELIR", picklists::incomeBrackets(), 44,
                    DBComboBox::Kind::DropDown));
    rows.add(QStringLiteral("Ailede Kalıtsal Bir Hastalık Vaı mı"),
             c.radio("DBRadioGroup12", "OG2_KALITSAL_HAS", picklists::yesNo(), 2));
    rows.add(QStringLiteral("Ailede Engelli Birey Var mı"),
             c.radio("DBRadioGroup13", "OG2_ENGELLI", picklists::yesNo(), 2));
    rows.add(QStringLiteral("Bu Okulda Okuyan kardeşi Var mı"),
             c.radio("DBRadioGroup14", "OG2_BU_OKULDA_OK", picklists::yesNo(), 2));
    rows.end();
}

void Tfrm_kayit_girisi::buildObservationPage(QWidget *page)
{
    Controls c(page, m_data);
    Columns columns(page);

    Rows left(columns.left);
    // The first answer on page 6 is kept in a member.
    DBRadioGroup24 = left.add(QStringLiteral("Her hangi bir beden arızası var mı"),
                              c.radio("DBRadioGroup24", "GB_BEDEN_ARIZA", picklists::yesNo(), 2));
    left.add(QStringLiteral("Açıklama"), c.edit("Edit6", "GB_BEDEN_ACIKLAMA", 30));
    left.add(QStringLiteral("Ailenin ekonomik durumu nasıl"),
             c.radio("DBRadioGroup23", "GB_EKONOMIK_DURUM", picklists::ratings(), 2));
    QGroupBox *illnessBox = c.group("GroupBox8", QStringLiteral("Geçirdiği önemli hastalıklar"));
    static const char *const boxes[6] = {"DBCheckBox7",  "DBCheckBox8",  "DBCheckBox9",
                                         "DBCheckBox10", "DBCheckBox11", "DBCheckBox12"};
    illnesses(c, illnessBox, boxes, "DBMemo13");
    left.span(illnessBox, {});
    left.end();

    Rows right(columns.right);
    QGroupBox *traits =
        c.group("GroupBox9", QStringLiteral("Gözlenen Duygusal ve Karakter Özellikleri"));
    struct Trait {
        const char *name;
        const char *field;
        const char *caption;
    };
    // Each trait's object name, field and caption come together in one entry. The table's order,
    // not the check-box numbers, decides where each box sits.
    static const Trait list[12] = {
        {"DBCheckBox13", "GB_NESELI", "Neşeli"},
        {"DBCheckBox14", "GB_TELASLI", "Telaşlı"},
        {"DBCheckBox15", "GB_DURGUN", "Durgun"},
        {"DBCheckBox21", "GB_ATILGAN", "Atılgan"},
        {"DBCheckBox20", "GB_SINIRLI", "Sinirli"},
        {"DBCheckBox19", "GB_SAMIMI", "Samimi Açıksözlü"},
        {"DBCheckBox16", "GB_DIKKATLI", "Dikkatli"},
        {"DBCheckBox17", "GB_KORUYUCU", "Koruyucu"},
        {"DBCheckBox18", "YARATICI", "Yaratıcı"},
        {"DBCheckBox24", "GB_LIDER", "Lider"},
        {"DBCheckBox23", "REKABETCI", "Rekabetçi"},
        {"DBCheckBox22", "GB_BAGIMLI", "Bağımlı"},
    };
    auto *traitGrid = gridIn(traits);
    traitGrid->setHorizontalSpacing(40);
    traitGrid->setVerticalSpacing(4);
    // Trait i goes to row i % 6 and column i / 6. For example, i = 7 (Koruyucu) lands in row 1 of
    // the second column, so the first six traits fill the left column.
    for (int i = 0; i < 12; ++i)
        traitGrid->addWidget(
            c.check(list[i].name, list[i].field, QString::fromUtf8(list[i].caption)), i % 6, i / 6,
            Qt::AlignLeft);
    // Stretching the empty column 2 keeps the two trait columns packed at the left of the group
    // box.
    traitGrid->setColumnStretch(2, 1);
    right.span(traits, {});
    // The student's and the family's interest questions share one list of answers, laid out in
    // three columns.
    right.add(QStringLiteral("Derslerle ilgisi"),
              c.radio("DBRadioGroup25", "GB_DERLERLE_ILGISI", picklists::interests(), 3));
    right.add(QStringLiteral("Ailenin öğrenci ile ilgisi"),
              c.radio("DBRadioGroup26", "GB_AILENEN_ILGISI", picklists::interests(), 3));
    right.add(QStringLiteral("Arkadaşları ile geçimi"),
              c.radio("DBRadioGroup27", "GB_ARKADASLARI_ILGISI", picklists::ratings(), 2));
    // This ends the right column with a stretch, so its rows stay together at the top.
    right.end();
}
