#pragma once

#include <QDialog>
#include <memory>

class DBEdit;
class DBGrid;
class DBLookupComboBox;
class FunctionKeys;
class QLabel;
class QPushButton;
class QToolButton;
class Query;
class Dataset;
class Tdatalar;

// The teachers window: each teacher's name and the class he or she leads.
// Renaming a saved teacher offers to carry the new name into every student
// record that still holds the old one. Lives for the whole run and is shown
// modally; closing it drops an unsaved change.
class Tfrm_ogretmenler : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ogretmenler(Tdatalar &data, QWidget *parent = nullptr);
    ~Tfrm_ogretmenler() override;

    static QString caption();
    // Caption while an accepted rename rewrites the students.
    static QString runningCaption();

    QLabel *Label1 = nullptr;
    DBEdit *DBEdit1 = nullptr;
    QLabel *Label2 = nullptr;
    DBLookupComboBox *DBLookupComboBox1 = nullptr;
    QToolButton *SpeedButton1 = nullptr; // ... opens the classes window
    DBGrid *DBGrid1 = nullptr;
    QPushButton *RzButton1 = nullptr; // Yeni [F2]
    QPushButton *RzButton2 = nullptr; // Kaydet [F4]
    QPushButton *RzButton3 = nullptr; // Kayıt Sil [F5]
    QPushButton *RzButton6 = nullptr; // İPTAL [F9]
    QPushButton *RzButton4 = nullptr; // Geri Dön... [F12]

    // Students of class :SNF whose class teacher is :ADS.
    std::unique_ptr<Query> Bul;
    // Every student whose class teacher is :Eski gets :Yeni.
    std::unique_ptr<Query> Gulcelle;

    void FormShow();
    void FormClose();
    void RzButton1Click();
    void RzButton2Click();
    void RzButton3Click();
    void RzButton6Click();
    void SpeedButton1Click();
    void RzButton4Click();

signals:
    // "..." beside the class: the classes window is wanted over this one.
    void classesWindowWanted();
    // The window closed; the teachers' classes may have changed.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    Dataset *teachers() const;
    // Writes the saved name into ESKI_ADI_SOYADI and posts the teacher.
    void keepNameAsSaved(const QString &name);
    void renameStudents(const QString &oldName, const QString &newName);

    Tdatalar &m_data;
    FunctionKeys *m_keys = nullptr;
};
