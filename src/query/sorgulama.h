#pragma once

#include <QWidget>

class DBGrid;
class Dataset;
class ReportService;
class Tdatalar;
struct CrossWindowValues;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

// The query window: finds students by class, school number and name by
// filtering the edit dataset TKayitlar, so that its grid lists exactly the
// students found. The main window shows it in one of two variants:
//  - search: the command panel Panel1, which opens the chosen student in the
//    entry window;
//  - reporting: the toolbar RzToolbar1, whose "Raporlama" menu prints the forms
//    of the chosen student or of every student found.
// Created once at start-up and only shown and hidden. While it is open
// TKayitlar carries its filter and the class order; opening a student and
// closing the window take both away again.
class Tfrm_sorgulama : public QWidget {
    Q_OBJECT
public:
    Tfrm_sorgulama(Tdatalar &data, CrossWindowValues &values, ReportService &reports,
                   QWidget *parent = nullptr);

    // Set up by the main window before it shows the window.
    void prepareSearchVariant();
    void prepareReportingVariant();
    bool isReportingVariant() const;

    // Text of status panel 0 (total), 1 (found) or 2.
    QString panelText(int panel) const;

    QLabel *Label105 = nullptr;
    QComboBox *Siniflar = nullptr;
    QLineEdit *Edit7 = nullptr; // school number
    QLineEdit *Edit8 = nullptr; // name
    QCheckBox *CheckBox1 = nullptr;
    DBGrid *DBGrid1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    QFrame *Panel1 = nullptr;
    QToolButton *SpeedButton2 = nullptr; // Kayıt Bul
    QToolButton *SpeedButton4 = nullptr; // Yeni Kayıt Arama
    QToolButton *SpeedButton3 = nullptr; // Kayıt Bilgilerini Göster
    QToolButton *SpeedButton5 = nullptr; // Geri Dön...
    QToolButton *SpeedButton6 = nullptr; // Dışa Aktar (CSV)...

    QToolBar *RzToolbar1 = nullptr;
    QToolButton *RzToolbarButton4 = nullptr;     // Geri Dön
    QToolButton *RzToolbarButton1 = nullptr;     // Yeni Arama
    QToolButton *RzToolbarButton2 = nullptr;     // Kayıt Bul
    QToolButton *RzMenuToolbarButton1 = nullptr; // Raporlama
    QToolButton *RzToolbarButton3 = nullptr;     // Geri Dön
    QToolButton *RzToolbarButton5 = nullptr;     // Dışa Aktar (CSV)...
    // The report menu of "Raporlama"; the report items are added to it.
    QMenu *PopupMenu1 = nullptr;

    void FormShow();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void SpeedButton3Click();
    void DBGrid1DblClick();
    void SpeedButton5Click();
    void RzToolbarButton3Click();
    void FormClose();
    // Writes the found students, as the grid lists them, to a CSV file.
    void DisaAktarClick();

signals:
    // The student chosen in the search variant is current in TKayitlar and
    // EntryMode is '2': the entry window is wanted on it.
    void entryWindowWanted();
    // The window goes back to the main window.
    void showMainWindow();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Dataset *students() const;
    void setPanel(int panel, const QString &text);
    // Takes the window's filter and order off TKayitlar.
    void resetStudents();

    Tdatalar &m_data;
    CrossWindowValues &m_values;
    ReportService &m_reports;
    QLabel *m_panels[3] = {nullptr, nullptr, nullptr};
};
