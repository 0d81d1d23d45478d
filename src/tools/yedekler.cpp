/*
 * Lists the data folder's backup copies and restores the chosen one after the user confirms.
 * fillList runs once, from the constructor. It stores each copy's path, student count and time in
 * its list item under item data roles. RzButton1Click reads those values back, opens the copy as a
 * restore source and asks for confirmation. It then applies the restore under a wait cursor,
 * reports the result and closes the dialog as accepted. The restore button is enabled only while
 * the list has a current item.
 */
#include "tools/yedekler.h"

#include "data/backup.h"
#include "data/datalar.h"
#include "data/restore.h"
#include "dbui/guard.h"
#include "dbui/messages.h"
#include "dbui/windowhelpers.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString windowCaption = QStringLiteral("YEDEKTEN GERİ YÜKLE");
const QString confirmCaption = QStringLiteral("ONAY");
// These roles, and Qt::UserRole, all sit on column 0: pathRole holds the file path, studentsRole
// the student count (negative if the copy could not be read) and Qt::UserRole the time the copy
// was taken.
constexpr int pathRole = Qt::UserRole + 1;
constexpr int studentsRole = Qt::UserRole + 2;

// Formats a copy's time as day.month.year hours:minutes:seconds for the messages.
QString when(const QDateTime &taken)
{
    return taken.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

} // namespace

QString Tfrm_yedekler::caption()
{
    return windowCaption;
}

Tfrm_yedekler::Tfrm_yedekler(Tdatalar &data, QWidget *parent)
    : QDialog(parent, windowhelpers::fixedDialogFlags()), m_data(data)
{
    setObjectName(QStringLiteral("frm_yedekler"));
    setWindowTitle(windowCaption);

    auto *heading = new QLabel(QStringLiteral("Geri yüklenecek yedeği seçin:"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setHeaderLabels({QStringLiteral("Tarih"), QStringLiteral("Saat"),
                                QStringLiteral("Öğrenci Sayısı"), QStringLiteral("Neden Alındı")});
    ListView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ListView1->header()->setStretchLastSection(true);
    ListView1->setMinimumSize(620, 260);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    RzButton1 = new QPushButton(QStringLiteral("Geri Yükle"), this);
    RzButton1->setObjectName(QStringLiteral("RzButton1"));
    RzButton2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    RzButton2->setObjectName(QStringLiteral("RzButton2"));
    // With autoDefault off on both buttons, pressing Enter does not start a restore by itself.
    RzButton1->setAutoDefault(false);
    RzButton2->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RzButton1);
    buttons->addWidget(RzButton2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(heading);
    layout->addWidget(ListView1, 1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);

    connect(RzButton1, &QPushButton::clicked, this, guarded([this] { RzButton1Click(); }));
    connect(RzButton2, &QPushButton::clicked, this, &QDialog::reject);
    // A double click runs the same restore path as the button.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
            guarded([this] { RzButton1Click(); }));
    // The button follows the current item, so it is disabled when nothing is selected.
    connect(ListView1, &QTreeWidget::currentItemChanged, this,
            [this] { RzButton1->setEnabled(ListView1->currentItem() != nullptr); });

    fillList();
    adjustSize();
    windowhelpers::centerOnScreen(this);
}

void Tfrm_yedekler::fillList()
{
    const QString folder = backup::folder(m_data.dataFolder());
    // Clearing first means a repeated fill cannot leave duplicate rows.
    ListView1->clear();
    for (const backup::Entry &entry : backup::list(m_data.dataFolder())) {
        const int students = backup::students(entry.path);
        auto *item = new QTreeWidgetItem(ListView1);
        item->setText(0, entry.taken.toString(QStringLiteral("dd.MM.yyyy")));
        item->setText(1, entry.taken.toString(QStringLiteral("HH:mm:ss")));
        // A negative count is shown as "okunamıyor" and any other value as its number; for
        // example, -1 becomes "okunamıyor" and 37 stays "37".
        item->setText(2, students < 0 ? QStringLiteral("okunamıyor") : QString::number(students));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(3, backup::reasonText(entry.reason));
        item->setData(0, pathRole, entry.path);
        item->setData(0, studentsRole, students);
        item->setData(0, Qt::UserRole, entry.taken);
    }
    if (ListView1->topLevelItemCount() > 0) {
        // The first listed copy is preselected so that the button is usable at once.
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
        Label1->setText(QStringLiteral("Yedek klasörü: %1\nYıl sonu sınıf geçirmeden önce alınan "
                                       "yedekler bir yıl saklanır; diğer yedeklerden en yeni %2 "
                                       "tanesi saklanır.")
                            .arg(QDir::toNativeSeparators(folder))
                            .arg(backup::keptCopies));
    } else {
        Label1->setText(QStringLiteral("Yedek bulunamadı: %1\nYıl sonu işlemleri her çalışmadan "
                                       "önce verilerin yedeğini buraya alır.")
                            .arg(QDir::toNativeSeparators(folder)));
    }
    // Set explicitly here because an empty list has no current item that would update the button.
    RzButton1->setEnabled(ListView1->currentItem() != nullptr);
}

void Tfrm_yedekler::RzButton1Click()
{
    QTreeWidgetItem *item = ListView1->currentItem();
    if (!item)
        return;
    // The path and time come from the item's stored data, not from its display texts.
    const QString path = item->data(0, pathRole).toString();
    const QString taken = when(item->data(0, Qt::UserRole).toDateTime());

    // A damaged or foreign copy is refused before anything is asked.
    restore::Source source(path);
    // The student count in the question comes from the opened source, not from the count stored in
    // the list.
    const QString question =
        QStringLiteral("%1 tarihli yedek (%2 öğrenci) geri yüklenecek.\r\n\r\nŞu anki veriler "
                       "önce yedeklenecek, sonra bu yedekteki verilerle değiştirilecek.\r\n\r\n"
                       "Devam edilsin mi?")
            .arg(taken)
            .arg(source.students());
    // Any answer other than Yes leaves the data untouched.
    if (messages().ask(confirmCaption, question, MsgIcon::Warning, MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return;

    restore::Result result;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The scope guard restores the cursor when the block ends, even if apply throws, so the
        // cursor change is always undone.
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        result = restore::apply(m_data, source);
    }
    // result.previousData names the copy of the data taken before the restore replaced it.
    messages().notice(QStringLiteral("%1 tarihli yedek geri yüklendi (%2 öğrenci).\r\n\r\n"
                                     "Geri yüklemeden önceki verilerin yedeği:\r\n%3")
                          .arg(taken)
                          .arg(result.students)
                          .arg(QDir::toNativeSeparators(result.previousData)));
    // Accepting lets the caller tell that a restore took place.
    accept();
}
