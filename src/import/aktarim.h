#pragma once

#include <QDialog>

class QLabel;
class Tdatalar;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// "PARADOX VERİLERİNİ AKTAR": the user chooses the folder of an earlier
// program's Paradox tables and brings them into the empty data folder. The
// progress bar follows the records read, "Durdur" stops the import with
// nothing changed, and the table lists per file how many records were read,
// imported and set aside, with the report file that names every one set aside.
// Made for one opening and shown modally from the main window.
class Tfrm_paradox_aktarimi : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_paradox_aktarimi(Tdatalar &data, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("PARADOX VERİLERİNİ AKTAR"); }

    QLabel *Label1 = nullptr;
    QLineEdit *KlasorEdit = nullptr;
    QPushButton *GozatButton = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *AktarButton = nullptr;
    QPushButton *DurdurButton = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTableWidget *SonucTablosu = nullptr;
    QLabel *RaporLabel = nullptr;
    QPushButton *RaporuAcButton = nullptr;
    QPushButton *KapatButton = nullptr;

    void GozatButtonClick();
    void AktarButtonClick();
    void DurdurButtonClick();
    void RaporuAcButtonClick();

    bool isRunning() const { return m_running; }
    const QString &reportPath() const { return m_report; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void setRunning(bool running);

    Tdatalar &m_data;
    bool m_running = false;
    bool m_stop = false;
    QString m_report;
};
