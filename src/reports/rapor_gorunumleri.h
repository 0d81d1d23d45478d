#pragma once

#include <QMainWindow>

#include "dbui/later.h"

class QFileDialog;
class QLabel;
class QSpinBox;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace report {
class PageList;
class PreviewControl;
} // namespace report

// The report preview window: shows the pages of a prepared report, pages and
// zooms through them, prints them in one to ten copies, saves them to a
// report file (.QRP) or a PDF, and opens a saved report file in a viewer of
// its own. Created hidden at start-up, shown by the report menus after they
// hand it a page list, and only hidden again ("Çıkış", F12, the close box).
class TRAPOR_GORUNUMLERI : public QMainWindow {
    Q_OBJECT
public:
    explicit TRAPOR_GORUNUMLERI(QWidget *parent = nullptr);
    ~TRAPOR_GORUNUMLERI() override;

    static QString caption() { return QStringLiteral("Rapor Önizlemesi"); }
    static QString savedReportTitle()
    {
        return QStringLiteral("YAZICI ÇIKTI GÖRÜNÜMÜ - YEDEK RAPORLAMA");
    }

    // Hands the pages to Sonuc (page 1), writes "Aktif Rapor :" and their
    // title into the third panel and shows the window.
    void showPages(report::PageList *pages);

    // Text of status panel 0, 1 or 2.
    QString panelText(int panel) const;

    QToolBar *RzToolbar1 = nullptr;
    QToolButton *RzToolbarButton11 = nullptr; // ilk sayfa
    QToolButton *RzToolbarButton2 = nullptr;  // önceki sayfa
    QToolButton *RzToolbarButton3 = nullptr;  // sonraki sayfa
    QToolButton *RzToolbarButton12 = nullptr; // son sayfa
    QToolButton *RzToolbarButton5 = nullptr;  // rapor yazdır
    QToolButton *RzToolbarButton8 = nullptr;  // standart görünüm
    QToolButton *RzToolbarButton6 = nullptr;  // +25 Büyüt
    QToolButton *RzToolbarButton7 = nullptr;  // -25 Küçült
    QToolButton *RzToolbarButton9 = nullptr;  // Rapor Kaydet...
    QToolButton *RzToolbarButton13 = nullptr; // PDF olarak kaydet...
    QToolButton *RzToolbarButton1 = nullptr;  // Kayıtlı Rapor Aç...
    QToolButton *RzToolbarButton10 = nullptr; // yazıcı ayarları
    QSpinBox *RzSpinEdit1 = nullptr;
    QToolButton *RzToolbarButton4 = nullptr; // Çıkış
    report::PreviewControl *Sonuc = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    // Made when first used: a file dialog reads its folder as it is made.
    Later<QFileDialog> SaveDialog1;
    Later<QFileDialog> OpenDialog1;

    void FormShow();
    void ShowPageStatus();
    void RzToolbarButton11Click();
    void RzToolbarButton2Click();
    void RzToolbarButton3Click();
    void RzToolbarButton12Click();
    void RzToolbarButton6Click();
    void RzToolbarButton7Click();
    void RzToolbarButton8Click();
    void SonucMouseDown(Qt::MouseButton button);
    void RzToolbarButton5Click();
    void RzToolbarButton10Click();
    void RzToolbarButton9Click();
    void RzToolbarButton13Click();
    void RzToolbarButton1Click();
    void RzToolbarButton4Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFileDialog *makeSaveDialog();
    QFileDialog *makeOpenDialog();
    void showZoom();
    // Turns on the commands that need pages only while there are pages; when
    // the shown pages go with the report that made them, the status no longer
    // names that report.
    void showPagesState();
    QLabel *m_panels[3] = {nullptr, nullptr, nullptr};
    bool m_reportShown = false;
};
