/*
 * Builds the school details dialog. It has seven labelled boxes bound to the school data source,
 * one of them a four-line memo for the address. Its Kaydet, İptal and Geri Dön buttons are also
 * pressed by F4, F9 and F12. Saving runs edit then post on the shared school dataset. Cancelling
 * runs edit then cancel. done() cancels whatever is still pending before the dialog closes.
 */
#include "reference/okulblg.h"

#include "data/datalar.h"
#include "dataset/dataset.h"
#include "dbui/dbedit.h"
#include "dbui/dbmemo.h"
#include "dbui/fieldlink.h"
#include "dbui/guard.h"
#include "dbui/icons.h"
#include "dbui/messages.h"
#include "dbui/windowhelpers.h"
#include "reference/functionkeys.h"
#include "reference/referencelook.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString windowCaption = QStringLiteral("OKUL BİLGİLERİ");
const QString cancelCaption = QStringLiteral("İptal\r\n[F9]");

} // namespace

QString Tfrm_okulblg::caption()
{
    return windowCaption;
}

Tfrm_okulblg::Tfrm_okulblg(Tdatalar &data, QWidget *parent)
    : QDialog(parent, windowhelpers::fixedDialogFlags()), m_data(data)
{
    setObjectName(QStringLiteral("frm_okulblg"));
    setWindowTitle(windowCaption);
    DataSource *source = m_data.DOkul_Blg;

    // Each row holds the place to store its label pointer, the label's object name, its caption,
    // the bound field, and the box width in average characters.
    struct Row {
        QLabel **label;
        const char *labelName;
        const char *text;
        const char *field;
        int characters;
    };
    // In tab order; the boxes are as wide as the field is long, up to the
    // width of the name.
    const Row rows[] = {
        {&Label1, "Label1", "OKUL KODU", "OKUL_KODU", 14},
        {&Label2, "Label2", "İLÇE KODU", "ILCE_KODU", 14},
        {&Label3, "Label3", "OKUL ADI", "OKUL_ADI", 46},
        {&Label4, "Label4", "ADRES", "ADRES", 46},
        {&Label5, "Label5", "TELEFON", "TELEFON", 18},
        {&Label6, "Label6", "MÜDÜR", "MUDUR", 46},
        {&Label7, "Label7", "MÜDÜR YARDIMCISI", "MUDUR_YUDR", 46},
    };
    // This runs parallel to rows. The null at index 3 marks the address row, which gets the memo
    // in place of a line edit. The edits are therefore numbered 1 to 6, skipping the address.
    DBEdit **edits[] = {&DBEdit1, &DBEdit2, &DBEdit3, nullptr, &DBEdit4, &DBEdit5, &DBEdit6};

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    const int charWidth = fontMetrics().averageCharWidth();
    int editNumber = 0;
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row &row = rows[i];
        // Captions such as "İLÇE KODU" hold non-ASCII letters and are read as UTF-8. Object and
        // field names are plain ASCII.
        auto *label = new QLabel(QString::fromUtf8(row.text), this);
        label->setObjectName(QString::fromLatin1(row.labelName));
        referencelook::boldLabel(label);
        *row.label = label;
        QWidget *box = nullptr;
        if (!edits[i]) {
            DBMemo1 = new DBMemo(this);
            DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
            DBMemo1->bind(source, QString::fromLatin1(row.field));
            // The memo is four text lines plus 12 pixels. For example, 16-pixel line spacing gives
            // 76 pixels.
            DBMemo1->setFixedHeight(fontMetrics().lineSpacing() * 4 + 12);
            DBMemo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            box = DBMemo1;
            // The label sits at the top with a 4-pixel margin, so it lines up with the memo's
            // first line rather than its middle.
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setContentsMargins(0, 4, 0, 0);
        } else {
            auto *edit = new DBEdit(this);
            edit->setObjectName(QStringLiteral("DBEdit%1").arg(++editNumber));
            edit->bind(source, QString::fromLatin1(row.field));
            *edits[i] = edit;
            box = edit;
        }
        // For example, OKUL ADI at 46 characters of 7 pixels gives 46*7+16 = 338 pixels. The memo
        // follows the same rule.
        box->setFixedWidth(row.characters * charWidth + 16);
        label->setBuddy(box);
        form->addWidget(label, i, 0, Qt::AlignLeft | (edits[i] ? Qt::AlignVCenter : Qt::AlignTop));
        form->addWidget(box, i, 1, Qt::AlignLeft);
    }

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    RzButton4 =
        referencelook::commandButton("RzButton4", referencelook::saveCaption, icons::save(), this);
    RzButton1 = referencelook::commandButton("RzButton1", cancelCaption, icons::cancel(), this);
    RzButton2 =
        referencelook::commandButton("RzButton2", referencelook::backCaption, icons::back(), this);
    auto *buttons = new QHBoxLayout;
    // The stretch pushes the three buttons to the right edge, in the order save, cancel, back.
    buttons->addStretch(1);
    buttons->addWidget(RzButton4);
    buttons->addWidget(RzButton1);
    buttons->addWidget(RzButton2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(form);
    layout->addWidget(Bevel1);
    layout->addLayout(buttons);
    // The dialog is pinned to its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(RzButton4, &QPushButton::clicked, this, guarded([this] { RzButton4Click(); }));
    connect(RzButton1, &QPushButton::clicked, this, guarded([this] { RzButton1Click(); }));
    connect(RzButton2, &QPushButton::clicked, this, guarded([this] { RzButton2Click(); }));

    m_keys = new FunctionKeys(this);
    m_keys->bind(Qt::Key_F4, RzButton4);
    m_keys->bind(Qt::Key_F9, RzButton1);
    m_keys->bind(Qt::Key_F12, RzButton2);

    windowhelpers::useEntryColors(this);
    adjustSize();
    windowhelpers::centerOnScreen(this);
}

void Tfrm_okulblg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The school code box takes the focus each time the dialog appears.
    runGuarded([this] { FormShow(); });
}

void Tfrm_okulblg::FormShow()
{
    DBEdit1->setFocus();
}

void Tfrm_okulblg::RzButton4Click()
{
    if (!commitPendingEdits(this))
        return;
    // Edit starts the school's one record when the table is still empty.
    Dataset *school = m_data.TOkul_Blg;
    school->edit();
    school->post();
    DBEdit1->setFocus();
}

void Tfrm_okulblg::RzButton1Click()
{
    Dataset *school = m_data.TOkul_Blg;
    // After edit, cancel sets the record back to its stored values, dropping what was typed since
    // the last save.
    school->edit();
    school->cancel();
    DBEdit1->setFocus();
}

void Tfrm_okulblg::RzButton2Click()
{
    close();
}

void Tfrm_okulblg::done(int result)
{
    // A change neither saved nor cancelled goes with the window; left on the
    // shared dataset it would be saved by the next opening's Kaydet.
    runGuarded([this] { m_data.TOkul_Blg->cancel(); });
    QDialog::done(result);
}
