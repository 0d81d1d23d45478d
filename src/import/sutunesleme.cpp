/*
 * Builds the dialog in which the teacher matches each column of a class list to a student field.
 * The constructor fills one table row per heading with the column number, the heading, up to two
 * sample values and a drop-down of fields. Each drop-down starts on the earlier choice for that
 * column or on the field its heading names. Tamam reads the drop-downs back through mapping() and
 * closes the dialog only when a school number and a name column are chosen. Vazgeç rejects at
 * once.
 */
#include "import/sutunesleme.h"

#include "dbui/guard.h"
#include "dbui/messages.h"
#include "dbui/windowhelpers.h"
#include "sheets/sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using listimport::Field;

Tfrm_sutun_esleme::Tfrm_sutun_esleme(const QStringList &headings, const QList<QStringList> &samples,
                                     const QList<Field> &current, QWidget *parent)
    : QDialog(parent, windowhelpers::fixedDialogFlags())
{
    setObjectName(QStringLiteral("frm_sutun_esleme"));
    setWindowTitle(caption());
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Listenin sütun başlıkları tanınmadı. Her sütunun hangi "
                                       "bilgiyi tuttuğunu seçin; Okul No ile Adı Soyadı (ya da "
                                       "Adı) gereklidir. Seçiminiz bu başlıklar için saklanır, "
                                       "aynı biçimdeki listelerde yeniden sorulmaz."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    // Row i stands for column i of the list, so mapping() returns the fields in column order; the
    // fourth column holds the drop-down.
    EslemeTablosu = new QTableWidget(int(headings.size()), 4, this);
    EslemeTablosu->setObjectName(QStringLiteral("EslemeTablosu"));
    EslemeTablosu->setHorizontalHeaderLabels({QStringLiteral("Sütun"), QStringLiteral("Başlık"),
                                              QStringLiteral("Örnek"),
                                              QStringLiteral("Programdaki bilgi")});
    // The text cells cannot be edited or selected; only the drop-downs take input.
    EslemeTablosu->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EslemeTablosu->setSelectionMode(QAbstractItemView::NoSelection);
    EslemeTablosu->verticalHeader()->hide();
    const QList<Field> fields = listimport::mappableFields();
    for (int i = 0; i < headings.size(); ++i) {
        QStringList examples;
        // Collects the first two non-empty values of column i in row order. A sample row shorter
        // than the headings gives an empty value through value(i) and is passed over. For example,
        // rows ["12","Ali"], ["","Veli"], ["15","Can"] give "12, 15" for column 0.
        for (const QStringList &row : samples) {
            if (!row.value(i).isEmpty() && examples.size() < 2)
                examples << row.value(i);
        }
        const QString cells[3] = {QString::number(i + 1), headings[i],
                                  examples.join(QStringLiteral(", "))};
        for (int c = 0; c < 3; ++c)
            EslemeTablosu->setItem(i, c, new QTableWidgetItem(cells[c]));
        auto *box = new QComboBox(EslemeTablosu);
        box->setObjectName(QStringLiteral("Alan%1").arg(i));
        // None is always item 0, so a column can be left unmatched.
        box->addItem(listimport::fieldCaption(Field::None), int(Field::None));
        for (Field f : fields)
            box->addItem(listimport::fieldCaption(f), int(f));
        // The earlier choice for column i wins; where current has no entry i (for instance when it
        // is empty), the field read from the heading is used.
        const Field chosen = current.value(i, listimport::fieldOfHeading(headings[i]));
        // findData gives -1 when the field is not among the items, and max turns that into item 0,
        // None.
        box->setCurrentIndex(std::max(0, box->findData(int(chosen))));
        EslemeTablosu->setCellWidget(i, 3, box);
    }
    EslemeTablosu->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    EslemeTablosu->horizontalHeader()->setStretchLastSection(true);
    EslemeTablosu->setMinimumSize(620, 260);

    TamamButton = new QPushButton(QStringLiteral("&Tamam"), this);
    TamamButton->setObjectName(QStringLiteral("TamamButton"));
    IptalButton = new QPushButton(QStringLiteral("&Vazgeç"), this);
    IptalButton->setObjectName(QStringLiteral("IptalButton"));
    for (QPushButton *b : {TamamButton, IptalButton})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(TamamButton);
    buttons->addWidget(IptalButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(EslemeTablosu, 1);
    layout->addLayout(buttons);

    // Tamam goes through TamamButtonClick, which checks the choices before accepting, while Vazgeç
    // rejects without a check.
    connect(TamamButton, &QPushButton::clicked, this, guarded([this] { TamamButtonClick(); }));
    connect(IptalButton, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
    windowhelpers::centerOnScreen(this);
}

QList<Field> Tfrm_sutun_esleme::mapping() const
{
    QList<Field> out;
    for (int i = 0; i < EslemeTablosu->rowCount(); ++i) {
        auto *box = qobject_cast<QComboBox *>(EslemeTablosu->cellWidget(i, 3));
        // The item data is the Field stored as an int by addItem in the constructor.
        out << Field(box->currentData().toInt());
    }
    return out;
}

void Tfrm_sutun_esleme::TamamButtonClick()
{
    const QList<Field> chosen = mapping();
    // Passes when SchoolNo and at least one of FullName, FirstName or Surname are chosen. For
    // example, [SchoolNo, Surname, None] passes, while [None, FullName] stops for lack of
    // SchoolNo. The same field chosen for two columns is not looked at here.
    if (!chosen.contains(Field::SchoolNo) ||
        !(chosen.contains(Field::FullName) || chosen.contains(Field::FirstName) ||
          chosen.contains(Field::Surname))) {
        messages().error(QStringLiteral("İşlem durduruldu.\r\n\r\nOkul No ile Adı Soyadı (ya da "
                                        "Adı) sütunlarını seçin."));
        // The dialog stays open with the choices as they were, so the teacher can correct them.
        return;
    }
    accept();
}
