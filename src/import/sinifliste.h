#pragma once

#include "import/listimport.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableView;
class Tdatalar;

// "SINIF LİSTESİ AL": the preview of a class list from a spreadsheet. Every
// row of the file's student blocks is listed with what will happen to it:
// a new student, an update of one the school has (its empty fields filled; a
// value that differs is shown beside the stored one and kept unless its box
// is ticked), no change, or skipped with the reason. Classes the school lacks
// and class teachers it has not got are offered above the list. Nothing
// changes before "Aktar"; then the data file is copied and the list goes in
// in one transaction, and a message gives the counts.
// Made for one opening and shown modally from the main window.
class Tfrm_sinif_listesi : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_sinif_listesi(Tdatalar &data, QWidget *parent = nullptr);
    ~Tfrm_sinif_listesi() override;

    static QString caption() { return QStringLiteral("SINIF LİSTESİ AL"); }

    // Asks for the file (the dialog "DosyaSecici") and opens it. False when
    // the teacher cancelled, or the file could not be taken (said in a
    // message): the window then has nothing to show.
    bool chooseFile();
    // Reads the file, asks for the columns of headings the program does not
    // know (unless remembered) and fills the preview. False with a message
    // when the file cannot be taken; what was shown before stays.
    bool openFile(const QString &path);

    QLabel *DosyaLabel = nullptr;
    QPushButton *GozatButton = nullptr;
    QComboBox *SinifCombo = nullptr;
    QPushButton *EslemeButton = nullptr;
    QListWidget *TeklifListesi = nullptr;
    QTableView *OnizlemeTablosu = nullptr;
    QLabel *OzetLabel = nullptr;
    QPushButton *AktarButton = nullptr;
    QPushButton *KapatButton = nullptr;

    const listimport::Plan &plan() const { return m_plan; }
    const QString &path() const { return m_path; }

    void GozatButtonClick();
    void EslemeButtonClick();
    void AktarButtonClick();

private:
    class Model;
    bool mapColumns(listimport::Reading &reading, const QStringList &headings,
                    const QList<listimport::Field> &current);
    void replan();
    void fillClasses();
    void fillOffers();
    void fitColumns();
    void offerChanged(QListWidgetItem *item);
    void showSummary();

    Tdatalar &m_data;
    QString m_path;
    std::optional<listimport::Reading> m_reading;
    listimport::Plan m_plan;
    Model *m_model = nullptr;
};
