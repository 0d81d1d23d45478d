/*
 * Builds and runs the teachers dialog over the shared teacher dataset. It has a name box, a class
 * drop-down filled from the class list, a grid, and five command buttons that F2, F4, F5, F9 and
 * F12 also press. The first save copies the name into ESKI_ADI_SOYADI and sets KAYIT_DURUMU. A
 * later change of name counts, through Bul, the students of the teacher's class who still hold the
 * old name. If there are any and the user agrees, Gulcelle rewrites them before the saved name
 * moves on. Closing cancels the pending change and emits closed.
 */
#include "reference/ogretmenler.h"

#include "data/datalar.h"
#include "dataset/dataset.h"
#include "dataset/query.h"
#include "dbui/dbedit.h"
#include "dbui/dbgrid.h"
#include "dbui/dblookupcombobox.h"
#include "dbui/fieldlink.h"
#include "dbui/guard.h"
#include "dbui/icons.h"
#include "dbui/messages.h"
#include "dbui/windowhelpers.h"
#include "reference/functionkeys.h"
#include "reference/referencelook.h"
#include "reference/siniflar.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString windowCaption = QStringLiteral("ÖĞRETMEN GİRİŞİ ve DÜZENLEME");
const QString renamingCaption = QStringLiteral("DEĞİŞİKLİKLER SINIFLARA YANSITILIYOR...");

const QString nameField = QStringLiteral("OGRETMEN_ADI");
const QString savedNameField = QStringLiteral("ESKI_ADI_SOYADI");
const QString savedField = QStringLiteral("KAYIT_DURUMU");
const QString classField = QStringLiteral("SINIFI");

const QString emptyNameText =
    QStringLiteral("Kayıt işlemi durduruldu\r\n\r\nÖğretmen'in Adı-Soyadı bilgisi boş geçilemez.");
const QString noClassText = QStringLiteral(
    "Kayıt işlemi durduruldu\r\n\r\nÖğretmen'in gireceği sınıf bilgisi boş geçilemez.");
const QString renameCaption = QStringLiteral("DEĞİŞİM ONAYI");

// Puts the old name, the new name and Bul's count each on its own line. For example, 3 students
// ends the text with "SAYISI:3".
QString renameQuestion(const QString &oldName, const QString &newName, int students)
{
    return QStringLiteral("DİKKAT...\r\r\nÖĞRETMEN ADINI DEĞİŞTİRDİNİZ...\r\nDEĞİŞTİRİLEN "
                          "ÖĞRETMENE BAĞLI BÜTÜN ÖĞRENCİLERİN SINIF ÖĞRETMENİ BÖLÜMÜNÜN "
                          "OTOMATİK GÜNCELLENMESİNİ İSTERMİSİNİZ.\r\r\nÖĞRETMENİN ESKİ İSMİ "
                          "->\t") +
           oldName + QStringLiteral("\r\n") + QStringLiteral("ÖĞRETMENİN YENİ İSMİ ->\t") +
           newName + QStringLiteral("\r\n") + QStringLiteral("BU KAYDA BAĞLI ÖĞRENCİ SAYISI:") +
           QString::number(students);
}

// Bul matches both the old name and the class, so only students of the teacher's present class are
// counted.
const QStringList findStudentsSql{
    QStringLiteral("SELECT * FROM veriler"),
    QStringLiteral(" WHERE  (OG1_SINIF_OGRETMENI = :ADS ) AND (OB_SINIFI = :SNF )")};
// Gulcelle has no class condition. The count shown in the question can therefore be lower than the
// number of rows it changes.
const QStringList renameStudentsSql{QStringLiteral("UPDATE Veriler Set"),
                                    QStringLiteral(" OG1_SINIF_OGRETMENI = :Yeni"),
                                    QStringLiteral("WHERE  OG1_SINIF_OGRETMENI= :Eski")};

// While the students are rewritten the window is disabled, carries the
// running caption and shows the wait cursor; all three end with the work,
// also when it fails.
class RenameInProgress {
public:
    // repaint draws the disabled window and the new caption at once, before the update starts,
    // rather than at a later pass of the event loop.
    explicit RenameInProgress(QWidget *window) : m_window(window)
    {
        m_window->setEnabled(false);
        m_window->setWindowTitle(renamingCaption);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_window->repaint();
    }
    // Restores the one override cursor pushed in the constructor, then gives the window back its
    // normal state and caption.
    ~RenameInProgress()
    {
        QApplication::restoreOverrideCursor();
        m_window->setEnabled(true);
        m_window->setWindowTitle(windowCaption);
    }
    // Copies are barred, so the cursor is restored and the window re-enabled exactly once for each
    // rename.
    RenameInProgress(const RenameInProgress &) = delete;
    RenameInProgress &operator=(const RenameInProgress &) = delete;

private:
    QWidget *m_window;
};

} // namespace

QString Tfrm_ogretmenler::caption()
{
    return windowCaption;
}

QString Tfrm_ogretmenler::runningCaption()
{
    return renamingCaption;
}

// Both queries run on the shared database. Their SQL is set once here, and only their parameters
// change from one save to the next.
Tfrm_ogretmenler::Tfrm_ogretmenler(Tdatalar &data, QWidget *parent)
    : QDialog(parent, windowhelpers::fixedDialogFlags()),
      Bul(std::make_unique<Query>(data.database())),
      Gulcelle(std::make_unique<Query>(data.database())), m_data(data)
{
    setObjectName(QStringLiteral("frm_ogretmenler"));
    setWindowTitle(windowCaption);
    DataSource *source = m_data.DOgretmenler;
    // Box widths are counted in average characters of the dialog font. For example, at 7 pixels a
    // character the name box is 7*44+16 = 324 pixels.
    const int charWidth = fontMetrics().averageCharWidth();

    Bul->setSql(findStudentsSql);
    Gulcelle->setSql(renameStudentsSql);

    Label1 = new QLabel(QStringLiteral("ADI SOYADI"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    referencelook::boldLabel(Label1);
    DBEdit1 = new DBEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->bind(source, nameField);
    DBEdit1->setFixedWidth(charWidth * 44 + 16);
    Label1->setBuddy(DBEdit1);

    Label2 = new QLabel(QStringLiteral("SINIFI"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    referencelook::boldLabel(Label2);
    DBLookupComboBox1 = new DBLookupComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->bind(source, classField);
    DBLookupComboBox1->setListSource(m_data.DSiniflar, QStringLiteral("SINIF_ADI"));
    DBLookupComboBox1->setMaxVisibleItems(12);
    DBLookupComboBox1->setFixedWidth(charWidth * 10 + 40);
    Label2->setBuddy(DBLookupComboBox1);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Sınıf Bilgileri"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    // The class button is square, with each side as tall as the drop-down box.
    SpeedButton1->setFixedSize(DBLookupComboBox1->sizeHint().height(),
                               DBLookupComboBox1->sizeHint().height());

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->bind(source, {{nameField, QStringLiteral("ADI SOYADI")},
                           {classField, QStringLiteral("SINIFI"), Qt::AlignCenter}});
    // The name takes the room the window gives; the class keeps its width.
    DBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid height is the header plus 12 rows plus 4. With a 25-pixel header and 24-pixel rows
    // that is 25+288+4 = 317.
    DBGrid1->setFixedHeight(DBGrid1->horizontalHeader()->sizeHint().height() +
                            DBGrid1->verticalHeader()->defaultSectionSize() * 12 + 4);

    RzButton1 = referencelook::commandButton("RzButton1", QStringLiteral("Yeni\r\n[F2]"),
                                             icons::newRecord(), this);
    RzButton2 =
        referencelook::commandButton("RzButton2", referencelook::saveCaption, icons::save(), this);
    RzButton3 = referencelook::commandButton("RzButton3", QStringLiteral("Kayıt Sil\r\n[F5]"),
                                             icons::remove(), this);
    RzButton6 = referencelook::commandButton("RzButton6", QStringLiteral("İPTAL\r\n[F9]"),
                                             icons::cancel(), this);
    RzButton4 =
        referencelook::commandButton("RzButton4", referencelook::backCaption, icons::back(), this);
    RzButton1->setToolTip(QStringLiteral("yeni kayıt açar"));
    RzButton2->setToolTip(QStringLiteral("değişiklikleri kaydeder"));
    RzButton3->setToolTip(QStringLiteral("aktif kaydı siler"));
    RzButton6->setToolTip(QStringLiteral("Kayıt üzerinde yapılan değişiklikleri iptal eder"));
    RzButton4->setToolTip(QStringLiteral("önceki forma geri döner"));

    auto *boxes = new QGridLayout;
    boxes->setHorizontalSpacing(10);
    boxes->setVerticalSpacing(8);
    boxes->addWidget(Label1, 0, 0);
    boxes->addWidget(DBEdit1, 0, 1, 1, 2, Qt::AlignLeft);
    boxes->addWidget(Label2, 1, 0);
    auto *classRow = new QHBoxLayout;
    classRow->setSpacing(4);
    classRow->addWidget(DBLookupComboBox1);
    classRow->addWidget(SpeedButton1);
    classRow->addStretch(1);
    boxes->addLayout(classRow, 1, 1);
    // Column 2 takes the spare width, so the name box and the class row stay against the labels.
    boxes->setColumnStretch(2, 1);

    auto *buttonBar = new QHBoxLayout;
    buttonBar->setSpacing(6);
    for (QPushButton *b : {RzButton1, RzButton2, RzButton3, RzButton6, RzButton4})
        buttonBar->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setSpacing(10);
    layout->addLayout(boxes);
    layout->addWidget(DBGrid1);
    layout->addLayout(buttonBar);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(RzButton1, &QPushButton::clicked, this, guarded([this] { RzButton1Click(); }));
    connect(RzButton2, &QPushButton::clicked, this, guarded([this] { RzButton2Click(); }));
    connect(RzButton3, &QPushButton::clicked, this, guarded([this] { RzButton3Click(); }));
    connect(RzButton6, &QPushButton::clicked, this, guarded([this] { RzButton6Click(); }));
    connect(RzButton4, &QPushButton::clicked, this, guarded([this] { RzButton4Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(); }));

    // The key handler is made after every control exists, so its filter reaches each of them.
    m_keys = new FunctionKeys(this);
    m_keys->bind(Qt::Key_F2, RzButton1);
    m_keys->bind(Qt::Key_F4, RzButton2);
    m_keys->bind(Qt::Key_F5, RzButton3);
    m_keys->bind(Qt::Key_F9, RzButton6);
    m_keys->bind(Qt::Key_F12, RzButton4);

    windowhelpers::useEntryColors(this);
    // adjustSize comes before centring, so the centring uses the final size.
    adjustSize();
    windowhelpers::centerOnScreen(this);
}

Dataset *Tfrm_ogretmenler::teachers() const
{
    return m_data.TOgretmenler;
}

Tfrm_ogretmenler::~Tfrm_ogretmenler() = default;

void Tfrm_ogretmenler::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The name box takes the focus each time the dialog appears.
    runGuarded([this] { FormShow(); });
}

void Tfrm_ogretmenler::FormShow()
{
    DBEdit1->setFocus();
}

void Tfrm_ogretmenler::RzButton1Click()
{
    if (!commitPendingEdits(this))
        return;
    // A new teacher starts as never saved here (KAYIT_DURUMU false).
    teachers()->append();
    DBEdit1->setFocus();
}

void Tfrm_ogretmenler::RzButton2Click()
{
    if (!commitPendingEdits(this))
        return;
    Dataset *ds = teachers();
    const QString newName = DBEdit1->trimText();
    if (newName.isEmpty()) {
        messages().error(emptyNameText);
        DBEdit1->setFocus();
        return;
    }
    // The box shows only classes of the class list: a class deleted or
    // renamed since shows empty and counts as none.
    const QString className = ds->asString(classField);
    if (className.isEmpty() || !DBLookupComboBox1->listItems().contains(className)) {
        messages().error(noClassText);
        DBLookupComboBox1->setFocus();
        return;
    }

    // However the method is left, both queries are closed, so the next save reopens them with
    // fresh parameters.
    const auto closeQueries = qScopeGuard([this] {
        Bul->close();
        Gulcelle->close();
    });
    // For a new teacher "Ayşe", the flag is false, so the saved name becomes "Ayşe" and the record
    // is posted. The names then match below, so the method posts again and returns.
    if (!ds->asBoolean(savedField)) {
        // The first save: the name is saved as it stands, no student is asked about.
        ds->edit();
        ds->setValue(savedNameField, newName);
        ds->setValue(savedField, true);
        ds->post();
        DBEdit1->setFocus();
    }

    // For a saved teacher with saved name "Ali" and "Ali Can" in the box, the two differ, so the
    // rename path runs.
    const QString oldName = ds->asString(savedNameField);
    if (oldName == newName) {
        // Saves whatever else changed, the class for one.
        ds->post();
        DBEdit1->setFocus();
        return;
    }

    // A rename: the students of the teacher's class (as it now stands) who
    // still carry the old name decide whether the question is asked.
    Bul->close();
    Bul->setParam(QStringLiteral("ADS"), oldName);
    Bul->setParam(QStringLiteral("SNF"), ds->asString(classField));
    Bul->open();
    const int students = Bul->recordCount();
    // Zero students skips the question. Both zero and No lead to keepNameAsSaved, so the new name
    // becomes the saved one and later saves do not ask again.
    if (students > 0 && messages().ask(renameCaption, renameQuestion(oldName, newName, students),
                                       MsgIcon::Information, MsgButtons::YesNo) == MsgAnswer::Yes) {
        renameStudents(oldName, newName);
    } else {
        keepNameAsSaved(newName);
    }
    DBEdit1->setFocus();
}

void Tfrm_ogretmenler::keepNameAsSaved(const QString &name)
{
    Dataset *ds = teachers();
    ds->edit();
    ds->setValue(savedNameField, name);
    ds->post();
}

void Tfrm_ogretmenler::renameStudents(const QString &oldName, const QString &newName)
{
    // The guard covers both the update and the teacher's post, so both run with the window
    // disabled and the wait cursor shown.
    RenameInProgress running(this);
    Bul->close();
    Gulcelle->close();
    Gulcelle->setParam(QStringLiteral("Yeni"), newName);
    Gulcelle->setParam(QStringLiteral("Eski"), oldName);
    // Every student holding the old name, whatever the class; the teacher is
    // posted after, so a failed update leaves the teacher's change to save again.
    Gulcelle->execSQL();
    keepNameAsSaved(newName);
}

void Tfrm_ogretmenler::RzButton3Click()
{
    Dataset *ds = teachers();
    // An empty dataset returns at once, without asking.
    if (ds->recordCount() == 0)
        return;
    // Students whose class teacher this was keep the name.
    if (messages().ask(referencelook::deleteCaption, referencelook::deleteQuestion,
                       MsgIcon::Warning, MsgButtons::YesNo) == MsgAnswer::Yes)
        ds->deleteRecord();
    DBEdit1->setFocus();
}

void Tfrm_ogretmenler::RzButton6Click()
{
    teachers()->cancel();
    DBEdit1->setFocus();
}

void Tfrm_ogretmenler::SpeedButton1Click()
{
    // The class box takes in the changes at its next drop-down.
    emit classesWindowWanted();
}

void Tfrm_ogretmenler::RzButton4Click()
{
    close();
}

// This runs from done(), so closing by F12 or by the title bar both cancel the pending teacher
// change and announce closed.
void Tfrm_ogretmenler::FormClose()
{
    teachers()->cancel();
    emit closed();
}

void Tfrm_ogretmenler::done(int result)
{
    // FormClose runs before the base class hides the dialog and sets its result.
    runGuarded([this] { FormClose(); });
    QDialog::done(result);
}
