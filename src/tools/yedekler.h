#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class Tdatalar;

// "YEDEKTEN GERİ YÜKLE": the copies of the data file in Veriler/Yedekler,
// newest first, with the date and time each was taken, the number of
// students it holds and why it was taken. The chosen copy is checked, the user confirms, the
// current data is backed up and the copy takes its place; every window then
// shows the restored records. Made for each use, shown modally.
class Tfrm_yedekler : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_yedekler(Tdatalar &data, QWidget *parent = nullptr);

    static QString caption();

    QTreeWidget *ListView1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *RzButton1 = nullptr; // Geri Yükle
    QPushButton *RzButton2 = nullptr; // Vazgeç

    // Restores the selected copy after the checks and the question; closes
    // the window when the restore is done.
    void RzButton1Click();

private:
    void fillList();
    Tdatalar &m_data;
};
