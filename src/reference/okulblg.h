#pragma once

#include <QDialog>

class DBEdit;
class DBMemo;
class FunctionKeys;
class Tdatalar;
class QFrame;
class QLabel;
class QPushButton;

// The school information window: the one record of the school's details
// (codes, name, address, telephone, head and deputy head), edited in place on
// the shared school dataset. Made for one opening, shown modally and freed
// after. Closing it drops a change that was neither saved nor cancelled, so
// nothing is saved by surprise at a later opening.
class Tfrm_okulblg : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_okulblg(Tdatalar &data, QWidget *parent = nullptr);

    static QString caption();

    QLabel *Label1 = nullptr; // OKUL KODU
    QLabel *Label2 = nullptr; // İLÇE KODU
    QLabel *Label3 = nullptr; // OKUL ADI
    QLabel *Label4 = nullptr; // ADRES
    QLabel *Label5 = nullptr; // TELEFON
    QLabel *Label6 = nullptr; // MÜDÜR
    QLabel *Label7 = nullptr; // MÜDÜR YARDIMCISI
    DBEdit *DBEdit1 = nullptr;
    DBEdit *DBEdit2 = nullptr;
    DBEdit *DBEdit3 = nullptr;
    DBMemo *DBMemo1 = nullptr;
    DBEdit *DBEdit4 = nullptr;
    DBEdit *DBEdit5 = nullptr;
    DBEdit *DBEdit6 = nullptr;
    QFrame *Bevel1 = nullptr;
    QPushButton *RzButton4 = nullptr; // Kaydet [F4]
    QPushButton *RzButton1 = nullptr; // İptal [F9]
    QPushButton *RzButton2 = nullptr; // Geri Dön... [F12]

    void FormShow();
    void RzButton4Click();
    void RzButton1Click();
    void RzButton2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    Tdatalar &m_data;
    FunctionKeys *m_keys = nullptr;
};
