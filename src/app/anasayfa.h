#pragma once

#include <QWidget>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class LinkLabel;

// The main window: nine links over a background picture, each opening one job,
// a right-click menu (free SQL, restore, class lists from spreadsheets, the
// import of Paradox tables), and the hidden
// class list Sinif_List, which shows the data module's class list (an empty
// entry, then every class a teacher leads, by grade and section), read again
// every time the window is shown.
class Tfrm_anasayfa : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_anasayfa(QWidget *parent = nullptr);

    static QString caption()
    {
        return QStringLiteral("Velmora Programı 1.0  [ Ücretsiz ve Sınırsız ]");
    }

    // Reads the class list again from the teachers.
    void RebuildSinifList();

    QLabel *Image1 = nullptr;
    QLabel *TitleLabel = nullptr;
    QLabel *VersionLabel = nullptr;
    LinkLabel *RzLabel1 = nullptr; // Okul Bilgileri
    LinkLabel *RzLabel2 = nullptr; // Öğretmen Bilgileri
    LinkLabel *RzLabel3 = nullptr; // Sınıf Bilgileri
    LinkLabel *RzLabel4 = nullptr; // Yeni Öğrenci Girişi
    LinkLabel *RzLabel5 = nullptr; // Kayıtlı Öğrenci Düzenleme
    LinkLabel *RzLabel6 = nullptr; // Raporlama İşlemleri
    LinkLabel *RzLabel9 = nullptr; // Yılsonu İşlemleri
    LinkLabel *RzLabel7 = nullptr; // Diğer Programlar
    LinkLabel *RzLabel8 = nullptr; // Programdan ÇIKIŞ
    QComboBox *Sinif_List = nullptr;
    QFrame *Panel1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *SERBESTSQL1 = nullptr;
    QAction *YEDEKTENGERIYUKLE1 = nullptr;
    QAction *SINIFLISTESIAL1 = nullptr;
    QAction *PARADOXVERILERINIAKTAR1 = nullptr;
    QAction *YARDIM1 = nullptr;

    void RzLabel1Click();
    void RzLabel2Click();
    void RzLabel3Click();
    void RzLabel4Click();
    void RzLabel5Click();
    void RzLabel6Click();
    void RzLabel9Click();
    void RzLabel7Click();
    void RzLabel8Click();
    void SERBESTSQL1Click();
    void YEDEKTENGERIYUKLE1Click();
    void SINIFLISTESIAL1Click();
    void PARADOXVERILERINIAKTAR1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The two offers made before the student windows open when classes or
    // teachers are still missing.
    void askForClasses();
    void askForTeachers();
    // Refuses a job with a message when there is no student; true when the
    // job may go on.
    bool studentsPresent();
};
