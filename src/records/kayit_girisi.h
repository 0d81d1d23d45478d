#pragma once

#include <QHash>
#include <QMainWindow>

class DBEdit;
class DBGrid;
class DBComboBox;
class DBLookupComboBox;
class DBMemo;
class DBRadioGroup;
class Dataset;
class ReportService;
class Tdatalar;
struct CrossWindowValues;
class PageControl;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QShortcut;
class QStatusBar;
class QToolBar;
class QToolButton;

// The student entry window: one record of the student table typed in or
// changed, on seven pages of fields. It opens for a new record (EntryMode '1',
// from the main window) or on the record the query window made current
// (EntryMode '2'), and hands back to the main window when it closes.
//
// Save runs the validation chain: the name, the school number (a whole number),
// a class teacher (offering to fill in the teacher of the student's class) and
// no other stored record with the same school number; only then is the record
// posted. New, Save+New, Cancel changes and Delete work on the same record;
// closing asks before changes are lost.
//
// The seventh page, the record browser, finds students by class, number and
// name and shows a found one in the window after saving the current one.
//
// Created once at start-up and only shown and hidden afterwards.
class Tfrm_kayit_girisi : public QMainWindow {
    Q_OBJECT
public:
    Tfrm_kayit_girisi(Tdatalar &data, CrossWindowValues &values, ReportService &reports,
                      QWidget *parent = nullptr);
    ~Tfrm_kayit_girisi() override;

    static QString newRecordCaption();
    static QString editRecordCaption();

    // Text of status panel 0 (the record count) or 1.
    QString panelText(int panel) const;

    // Makes the seven pages of fields, once: the window does so when it is
    // first shown or a command of it first runs, so start-up does not wait
    // for them. Until then the page controls below are null.
    void ensurePages();

    // Pages.
    PageControl *PageControl1 = nullptr;
    PageControl *PageControl2 = nullptr; // sub-pages of page 5
    PageControl *PageControl3 = nullptr; // sub-pages of page 3
    QWidget *TabSheet12 = nullptr;       // the record browser

    // Controls the commands work with; every other control is found by name.
    DBEdit *DBEdit16 = nullptr;                    // name
    DBEdit *DBEdit18 = nullptr;                    // school number
    DBEdit *DBEdit19 = nullptr;                    // place of birth
    DBEdit *DBEdit11 = nullptr;                    // guardian's name
    DBEdit *DBEdit29 = nullptr;                    // mother's name
    DBEdit *DBEdit1 = nullptr;                     // height
    DBLookupComboBox *DBLookupComboBox2 = nullptr; // class
    DBLookupComboBox *DBLookupComboBox1 = nullptr; // class teacher
    QToolButton *SpeedButton1 = nullptr;           // teacher assignment
    DBRadioGroup *DBRadioGroup15 = nullptr;        // sex
    DBComboBox *DBComboBox5 = nullptr;             // blood group
    DBComboBox *DBComboBox8 = nullptr;             // father's education
    DBRadioGroup *DBRadioGroup1 = nullptr;         // schooling, first control of page 5
    DBRadioGroup *DBRadioGroup24 = nullptr;        // first control of page 6
    DBMemo *DBMemo9 = nullptr;

    // Record browser.
    QComboBox *Siniflar = nullptr;
    QLineEdit *Edit7 = nullptr; // school number
    QLineEdit *Edit8 = nullptr; // beginning of the name
    QCheckBox *CheckBox2 = nullptr;
    DBGrid *DBGrid1 = nullptr;
    QLabel *Label110 = nullptr;
    QToolButton *SpeedButton2 = nullptr; // Kayıt Bul
    QToolButton *SpeedButton4 = nullptr; // Yeni Kayıt Arama
    QToolButton *SpeedButton3 = nullptr; // Kayıt Bilgilerini Göster
    QToolButton *SpeedButton5 = nullptr; // Öğrenci Bilgileri

    // Menus.
    QMenu *KaytIlemleri1 = nullptr;
    QAction *Yeni1 = nullptr;
    QAction *Kaydet1 = nullptr;
    QAction *KaydetYeni1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Deiiklikptali1 = nullptr;
    QAction *KaytSil1 = nullptr;
    QAction *N3 = nullptr;
    QAction *KaytBul1 = nullptr;
    QMenu *Dierilemler1 = nullptr;
    QAction *Takvim1 = nullptr;
    QAction *SnfBilgiGirii1 = nullptr;
    QAction *renciBilgiGirii1 = nullptr;
    QMenu *BilgiBlmleri1 = nullptr;
    QAction *renciBilgileri1 = nullptr;
    QAction *VeliBilgileri1 = nullptr;
    QAction *AileBilgileri1 = nullptr;
    QAction *renciSalkBilgileri1 = nullptr;
    QAction *renciGenelDurumu1 = nullptr;
    QAction *GzlemBilgileri1 = nullptr;

    // Toolbar.
    QToolBar *RzToolbar1 = nullptr;
    QToolButton *RzToolbarButton1 = nullptr; // Yeni
    QToolButton *RzToolbarButton2 = nullptr; // Kaydet
    QToolButton *RzToolbarButton5 = nullptr; // Değişiklik İptali
    QToolButton *RzToolbarButton3 = nullptr; // Kayıt Sil
    QToolButton *RzToolbarButton4 = nullptr; // Kayıt Bul
    QAction *RzSpacer4 = nullptr;
    QToolButton *RzToolbarButton6 = nullptr; // Sınıf Bilgileri
    QToolButton *RzToolbarButton7 = nullptr; // Öğretmen Bilgileri
    QToolButton *RzToolbarButton8 = nullptr; // Ana Sayfa

    QStatusBar *StatusBar1 = nullptr;

    // Record commands.
    void FormShow();
    void Yeni1Click();
    void Kaydet1Click();
    void KaydetYeni1Click();
    void Deiiklikptali1Click();
    void KaytSil1Click();
    void RzToolbarButton8Click();
    // Closing: false when the close is refused.
    bool FormClose();
    void SpeedButton1Click();
    void DBRadioGroup15Click();

    // Page commands.
    void renciBilgileri1Click();
    void VeliBilgileri1Click();
    void AileBilgileri1Click();
    void renciSalkBilgileri1Click();
    void renciGenelDurumu1Click();
    void GzlemBilgileri1Click();

    // Record browser and side windows.
    void KaytBul1Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void SpeedButton3Click();
    void SpeedButton5Click();
    void Takvim1Click();
    void SnfBilgiGirii1Click();
    void renciBilgiGirii1Click();

signals:
    // Save found another student with the number and the user wants to see
    // him: the found-records list is wanted, shown modally.
    void foundRecordsWanted();
    // The classes or the teachers window is wanted, shown modally.
    void classesWindowWanted();
    void teachersWindowWanted();
    // The window closed and hands back to the main window.
    void showMainWindow();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildPages();
    void buildStudentPage(QWidget *page);
    void buildGuardianPage(QWidget *page);
    void buildFamilyPage(QWidget *page);
    void buildHealthPage(QWidget *page);
    void buildSchoolingPage(QWidget *page);
    void buildObservationPage(QWidget *page);
    void buildBrowserPage(QWidget *page);

    // Shows or hides a command in the menu and on the toolbar; a hidden
    // command keeps its keyboard shortcut.
    void showCommand(QAction *menuItem, QToolButton *toolButton, bool shown);
    void keepShortcut(QAction *menuItem, void (Tfrm_kayit_girisi::*handler)());
    void firstPages();
    void setRecordCount();
    void copyClassList();
    // The steps of Save after the name; Kaydet1Click sets SaveSucceeded.
    void saveRecord();
    void refuse(const QString &text, QWidget *focus);
    void showDuplicate(const QString &foundName);
    void assignTeacher(bool focusBirthPlace);

    Dataset *students() const;
    Dataset *searches() const;

    Tdatalar &m_data;
    CrossWindowValues &m_values;
    ReportService &m_reports;
    QLabel *m_panels[2] = {nullptr, nullptr};
    QHash<QAction *, QShortcut *> m_hiddenShortcuts;
    QHash<QToolButton *, QAction *> m_toolActions;
};
