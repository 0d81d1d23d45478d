#pragma once

#include <QDialog>

class DBEdit;
class DBGrid;
class FunctionKeys;
class QLabel;
class QToolBar;
class QToolButton;
class Dataset;
class Tdatalar;

// The classes window: adds, renames and deletes the class names teachers are
// given. Lives for the whole run and is shown modally over whichever window
// opened it; closing it drops a class that was typed but not saved. The list
// can be hidden for a short form of the window, which stays so for the rest
// of the run.
class Tfrm_siniflar : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_siniflar(Tdatalar &data, QWidget *parent = nullptr);

    static QString caption();

    // True for the full form with the list, false for the short form.
    bool listShown() const { return m_listShown; }

    QToolBar *RzToolbar1 = nullptr;
    QToolButton *RzToolbarButton1 = nullptr; // Yeni [F2]
    QToolButton *RzToolbarButton2 = nullptr; // Kaydet [F4]
    QToolButton *RzToolbarButton3 = nullptr; // Sil [F5]
    QToolButton *RzToolbarButton5 = nullptr; // Liste Gizle/Göster
    QToolButton *RzToolbarButton4 = nullptr; // Geri Dön... [F12]
    QLabel *Label1 = nullptr;
    DBEdit *DBEdit1 = nullptr;
    DBGrid *DBGrid1 = nullptr;

    void FormShow();
    void FormClose();
    void RzToolbarButton1Click();
    void RzToolbarButton2Click();
    void RzToolbarButton3Click();
    void RzToolbarButton5Click();
    void RzToolbarButton4Click();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void applyForm();
    Dataset *classes() const;

    Tdatalar &m_data;
    FunctionKeys *m_keys = nullptr;
    bool m_listShown = true;
    int m_fullHeight = 0;
    int m_shortHeight = 0;
};
