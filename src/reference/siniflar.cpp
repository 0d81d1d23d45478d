/*
 * Builds the classes dialog. It has a toolbar of icon buttons, a class-name box and an eight-row
 * grid bound to the class data source, with F2, F4, F5 and F12 pressing the matching toolbar
 * buttons. The list can be hidden or shown, which switches the dialog between two fixed heights
 * measured once in the constructor, while the width never changes. Saving refuses an empty name,
 * then runs edit and post on the shared class dataset. done() cancels any pending change before
 * the dialog closes.
 */
#include "reference/siniflar.h"

#include "data/datalar.h"
#include "dataset/dataset.h"
#include "dbui/dbedit.h"
#include "dbui/dbgrid.h"
#include "dbui/fieldlink.h"
#include "dbui/guard.h"
#include "dbui/icons.h"
#include "dbui/messages.h"
#include "dbui/windowhelpers.h"
#include "reference/functionkeys.h"
#include "reference/referencelook.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString windowCaption = QStringLiteral("SINIF GİRİŞİ");
const QString nameField = QStringLiteral("SINIF_ADI");
const QString emptyNameText =
    QStringLiteral("Kayıt işlemi durduruldu.\r\n\r\nSINIF ADI bilgisi boş geçilemez.");

// Rows of the list in the full form.
constexpr int listRows = 8;

} // namespace

Dataset *Tfrm_siniflar::classes() const
{
    return m_data.TSiniflar;
}

QString Tfrm_siniflar::caption()
{
    return windowCaption;
}

Tfrm_siniflar::Tfrm_siniflar(Tdatalar &data, QWidget *parent)
    : QDialog(parent, windowhelpers::fixedDialogFlags()), m_data(data)
{
    setObjectName(QStringLiteral("frm_siniflar"));
    setWindowTitle(windowCaption);
    DataSource *source = m_data.DSiniflar;

    RzToolbar1 = new QToolBar(this);
    RzToolbar1->setObjectName(QStringLiteral("RzToolbar1"));
    RzToolbar1->setMovable(false);
    RzToolbar1->setFloatable(false);
    RzToolbarButton1 = referencelook::toolbarButton("RzToolbarButton1", QStringLiteral("Yeni [F2]"),
                                                    icons::newRecord(), this);
    RzToolbarButton2 = referencelook::toolbarButton(
        "RzToolbarButton2", QStringLiteral("Kaydet [F4]"), icons::save(), this);
    RzToolbarButton3 = referencelook::toolbarButton("RzToolbarButton3", QStringLiteral("Sil [F5]"),
                                                    icons::remove(), this);
    RzToolbarButton5 = referencelook::toolbarButton(
        "RzToolbarButton5", QStringLiteral("Liste Gizle/Göster"), icons::listToggle(), this);
    RzToolbarButton4 = referencelook::toolbarButton(
        "RzToolbarButton4", QStringLiteral("Geri Dön... [F12]"), icons::back(), this);
    RzToolbar1->addWidget(RzToolbarButton1);
    RzToolbar1->addWidget(RzToolbarButton2);
    RzToolbar1->addWidget(RzToolbarButton3);
    RzToolbar1->addSeparator();
    RzToolbar1->addWidget(RzToolbarButton5);
    RzToolbar1->addSeparator();
    RzToolbar1->addWidget(RzToolbarButton4);

    Label1 = new QLabel(QStringLiteral("SINIF ADI"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    referencelook::boldLabel(Label1);
    DBEdit1 = new DBEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->bind(source, nameField);
    // The name box fits 11 average characters plus 16 pixels, for example 11*7+16 = 93.
    DBEdit1->setFixedWidth(fontMetrics().averageCharWidth() * 11 + 16);
    Label1->setBuddy(DBEdit1);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->bind(source, {{nameField, QStringLiteral("Kayıtlı Sınıflar"), Qt::AlignCenter}});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid height is the header, listRows rows and 4 more pixels. For example, 25+8*24+4 =
    // 221.
    DBGrid1->setFixedHeight(DBGrid1->horizontalHeader()->sizeHint().height() +
                            DBGrid1->verticalHeader()->defaultSectionSize() * listRows + 4);

    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(10, 0, 10, 0);
    nameRow->addWidget(Label1);
    nameRow->addWidget(DBEdit1);
    nameRow->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(8);
    layout->addWidget(RzToolbar1);
    layout->addLayout(nameRow);
    auto *listMargin = new QHBoxLayout;
    listMargin->setContentsMargins(10, 0, 10, 0);
    listMargin->addWidget(DBGrid1);
    layout->addLayout(listMargin);
    // The window's size follows the form chosen, never the user's dragging.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    connect(RzToolbarButton1, &QToolButton::clicked, this,
            guarded([this] { RzToolbarButton1Click(); }));
    connect(RzToolbarButton2, &QToolButton::clicked, this,
            guarded([this] { RzToolbarButton2Click(); }));
    connect(RzToolbarButton3, &QToolButton::clicked, this,
            guarded([this] { RzToolbarButton3Click(); }));
    connect(RzToolbarButton5, &QToolButton::clicked, this,
            guarded([this] { RzToolbarButton5Click(); }));
    connect(RzToolbarButton4, &QToolButton::clicked, this,
            guarded([this] { RzToolbarButton4Click(); }));

    m_keys = new FunctionKeys(this);
    m_keys->bind(Qt::Key_F2, RzToolbarButton1);
    m_keys->bind(Qt::Key_F4, RzToolbarButton2);
    m_keys->bind(Qt::Key_F5, RzToolbarButton3);
    m_keys->bind(Qt::Key_F12, RzToolbarButton4);

    windowhelpers::useEntryColors(this);
    windowhelpers::keepEntryColor(DBEdit1);
    // One width for both forms, wide enough for the list and the caption.
    setFixedWidth(qMax(layout->sizeHint().width(), 260));
    // The full height is the layout's hint with the grid in it.
    m_fullHeight = layout->sizeHint().height();
    // The short form removes the grid's fixed height and the spacing above it. For example,
    // 300-221-8 = 71.
    m_shortHeight = m_fullHeight - DBGrid1->height() - layout->spacing();
    // Applies the form that m_listShown starts with, before the dialog is first shown.
    applyForm();
    windowhelpers::centerOnScreen(this);
}

void Tfrm_siniflar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    runGuarded([this] { FormShow(); });
}

void Tfrm_siniflar::FormShow()
{
    DBEdit1->setFocus();
}

void Tfrm_siniflar::applyForm()
{
    DBGrid1->setVisible(m_listShown);
    // setFixedHeight sets both the minimum and the maximum, so only the toolbar toggle changes the
    // height.
    setFixedHeight(m_listShown ? m_fullHeight : m_shortHeight);
}

void Tfrm_siniflar::RzToolbarButton1Click()
{
    if (!commitPendingEdits(this))
        return;
    classes()->insert();
    DBEdit1->setFocus();
}

void Tfrm_siniflar::RzToolbarButton2Click()
{
    if (!commitPendingEdits(this))
        return;
    Dataset *ds = classes();
    const QString name = DBEdit1->trimText();
    if (name.isEmpty()) {
        messages().error(emptyNameText);
        DBEdit1->setFocus();
        return;
    }
    // Only emptiness is checked here. This code makes no test for a name that another class
    // already has.
    ds->edit();
    ds->post();
}

void Tfrm_siniflar::RzToolbarButton3Click()
{
    Dataset *ds = classes();
    if (ds->recordCount() == 0)
        return;
    if (messages().ask(referencelook::deleteCaption, referencelook::deleteQuestion,
                       MsgIcon::Warning, MsgButtons::YesNo) == MsgAnswer::Yes)
        ds->deleteRecord();
    DBEdit1->setFocus();
}

void Tfrm_siniflar::RzToolbarButton5Click()
{
    // Each click flips the list, and applyForm switches the grid and the height together.
    m_listShown = !m_listShown;
    applyForm();
}

void Tfrm_siniflar::RzToolbarButton4Click()
{
    close();
}

void Tfrm_siniflar::FormClose()
{
    // The pending change to the class dataset is dropped. Unlike the teachers window, no signal is
    // emitted.
    classes()->cancel();
}

void Tfrm_siniflar::done(int result)
{
    // Every way of closing passes through done(), so FormClose runs before the dialog hides.
    runGuarded([this] { FormClose(); });
    QDialog::done(result);
}
