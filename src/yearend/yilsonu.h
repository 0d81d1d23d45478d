#pragma once

#include "data/backup.h"
#include "yearend/promotion.h"

#include <QElapsedTimer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

class DBCtrlGrid;
class DBGrid;
class DataSource;
class Dataset;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QTabWidget;
class QTimer;
class QToolButton;
class Query;
class Database;
class Tdatalar;

// The year-end window: once a year the whole school moves up a class.
//  - "Otomatik Sınıf Geçirme": a plan of class moves (a class to its next
//    class, the last class to MEZUN) run over every student in one go;
//  - "Öğretmen Düzenleme": the class each teacher leads in the new year;
//  - "Serbest Sınıf Geçirme": chosen students of one class moved or graduated;
//  - "Öğrenci İşlemleri": the pass/fail marks, class by class.
// A new window is made for each opening; it hides the main window while it is
// open and shows it again when it closes. Every run copies the data file into
// Veriler/Yedekler first and is one transaction: it lands whole, or an error
// leaves every record as it was.
class Tfrm_yilsonu : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_yilsonu(Tdatalar &data, QWidget *parent = nullptr);
    ~Tfrm_yilsonu() override;

    static QString caption();

    QTabWidget *PageControl1 = nullptr;

    // Otomatik Sınıf Geçirme
    QComboBox *L1 = nullptr; // İşlem Yapılacak Sınıf
    QComboBox *L2 = nullptr; // Yeni Sınıf
    DBGrid *DBGrid2 = nullptr;
    QToolButton *SpeedButton1 = nullptr;  // SİL
    QToolButton *SpeedButton2 = nullptr;  // EKLE
    QToolButton *SpeedButton15 = nullptr; // UYARI
    QToolButton *SpeedButton4 = nullptr;  // BAŞLA
    QToolButton *SpeedButton16 = nullptr; // ÖNİZLE
    QLabel *PlanOzeti = nullptr;          // what the plan will do, under the plan grid
    QLabel *PlanUyarilari = nullptr;      // where the plan looks wrong
    QToolButton *SpeedButton5 = nullptr;  // SININIF LİSTELE
    QToolButton *SpeedButton6 = nullptr;  // TÜM KAYITLARI GÖSTER
    DBGrid *DBGrid1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Label10 = nullptr; // class being processed
    QLabel *Label12 = nullptr; // student being processed
    QProgressBar *ilerleme = nullptr;
    QCheckBox *CheckBox1 = nullptr; // teacher option, kept hidden
    QLabel *Label5 = nullptr;

    // Öğretmen Düzenleme
    QLabel *Label6 = nullptr;
    DBGrid *wwDBGrid1 = nullptr;
    QLabel *Label7 = nullptr;
    QToolButton *SpeedButton3 = nullptr; // Değişiklikleri Kaydet

    // Serbest Sınıf Geçirme
    QComboBox *G1 = nullptr;
    QComboBox *G2 = nullptr;
    DBCtrlGrid *DBCtrlGrid1 = nullptr;
    QToolButton *SpeedButton7 = nullptr;  // SININIF LİSTELE
    QToolButton *SpeedButton8 = nullptr;  // TÜM KAYITLARI GÖSTER
    QToolButton *SpeedButton9 = nullptr;  // İşleme Başla
    QToolButton *SpeedButton17 = nullptr; // ÖNİZLE
    QLabel *IslemOzeti = nullptr;         // what "İşleme Başla" will do
    QToolButton *SpeedButton10 = nullptr; // Onayları Kaldır
    QToolButton *SpeedButton11 = nullptr; // Tümünü Onayla
    QLabel *Label16 = nullptr;

    // Öğrenci İşlemleri
    QComboBox *Lis1 = nullptr;
    QToolButton *SpeedButton12 = nullptr; // SININIF LİSTELE
    QToolButton *SpeedButton13 = nullptr; // TÜM KAYITLARI GÖSTER
    QToolButton *SpeedButton14 = nullptr; // KAYITLARI GÜNCELLE
    DBCtrlGrid *DBCtrlGrid2 = nullptr;
    QLabel *Label28 = nullptr;

    // The year-end plan (yilsonu) and the query that clears every student's
    // approval mark.
    Dataset *TPlan = nullptr;
    DataSource *DPlan = nullptr;
    std::unique_ptr<Query> sifitla;

    void FormShow();
    void FormClose();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void SpeedButton15Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton4Click();
    void SpeedButton16Click();
    void Label5Click();
    void SpeedButton3Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton9Click();
    void SpeedButton17Click();
    void SpeedButton10Click();
    void SpeedButton11Click();
    void SpeedButton12Click();
    void SpeedButton13Click();
    void SpeedButton14Click();

    // The work of "BAŞLA" after its question and the backup: the whole plan in
    // one transaction, with the progress panel. Returns what it did to each
    // student of the plan's classes, once.
    promotion::Totals runPlan();
    // The work of "İşleme Başla" after its checks, question and backup: the
    // ticked students of `from` in one transaction.
    promotion::Totals runFreePromotion(const QString &from, const QString &to);

    bool isRunning() const { return m_running; }

    // Works out both summaries now. They follow the plan, the chosen classes
    // and the data on their own, once the change that moves them is over.
    void updateSummaries();

signals:
    // The progress panel has just been repainted during a run.
    void progressShown();
    // The window closed and hands back to the main window.
    void showMainWindow();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Running;

    Dataset *students() const;
    Database &database() const;

    void buildAutomaticPage(QWidget *page);
    void buildTeachersPage(QWidget *page);
    void buildFreePage(QWidget *page);
    void buildMarksPage(QWidget *page);
    void fillClassLists();
    // The plan-row checks shared by "EKLE" and "İşleme Başla"; false when
    // refused (message shown, focus moved).
    bool checkClasses(QComboBox *from, QComboBox *to);
    void listClass(const QString &className);
    // "SININIF LİSTELE" of the first and fourth pages: the class chosen in
    // `list`, in class order; the empty entry lists every student.
    void listChosenClass(QComboBox *list);
    void showAllStudents();
    void clearApprovals();
    void setApproval(bool on, const QString &runningCaption);
    // Copies the data file before a run and returns the copy's path; throws
    // when it cannot.
    QString makeBackup(backup::Reason reason);
    // A run that ended tells what it did and where the data as it was lies.
    void reportRun(const promotion::Totals &done, const QString &copy, bool freePromotion);
    // Runs the promotion; when it fails, the engine's message says too that
    // the run was undone whole and where the copy taken before it is.
    promotion::Totals runWhole(const std::function<promotion::Totals()> &run, const QString &copy);
    // Asked before a run that would take again students a run of this opening
    // has just moved: true to go on. No is the default answer.
    bool confirmPlanAgain();
    bool confirmClassAgain(const QString &from, const QString &to);
    // Shows the progress now, or at most a few times a second.
    void showProgress(bool now);
    void scheduleSummaries();

    bool m_shown = false;
    bool m_running = false;
    int m_position = 0;
    QString m_className;
    QString m_studentName;
    QElapsedTimer m_sincePaint;
    QTimer *m_summaryTimer = nullptr;
    // Classes that a run of this opening took students from or moved
    // students into.
    QSet<QString> m_processed;
    Tdatalar &m_data;
};
