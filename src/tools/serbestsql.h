#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QStatusBar;
class QTableView;
class QTimer;
class QToolButton;
class ResultGridModel;
class SqlWorker;
class Tdatalar;
class Tfrmsqlyardim;

// The free SQL window: the user types one SQL statement over the tables of the
// data folder and runs it. The statement runs on a connection and a thread of
// its own (SqlWorker), so the window keeps answering and the program's own
// connection is never used meanwhile. Rows it gives are shown in a read-only
// grid: the first ones at once, the rest counted on in the status bar as they
// are read. A statement that changes records is executed and the number of
// records it changed is shown instead. A statement that runs long, rows that
// keep coming, or an export can be stopped with "Durdur" or Escape. "SQL
// ÇALIŞTIR" waits while a statement runs, and a double click on it runs the
// statement once. The field names of the student table can be listed and
// pasted into the statement. F1 anywhere opens the SQL help window.
//
// Made for one opening and shown modally; the statement and its rows go with it.
class TSerbestSQL : public QDialog {
    Q_OBJECT
public:
    // `help` is the SQL help window F1 shows.
    TSerbestSQL(Tdatalar &data, Tfrmsqlyardim &help, QWidget *parent = nullptr);
    ~TSerbestSQL() override;

    static QString caption() { return QStringLiteral("SerbestSQL"); }

    // Text of status panel 0 (row count) or 1 (help hint).
    QString panelText(int panel) const;

    QPlainTextEdit *KOD = nullptr;
    std::unique_ptr<SqlWorker> Serbest;
    ResultGridModel *DSerbest = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QToolButton *SpeedButton1 = nullptr; // SQL ÇALIŞTIR
    QToolButton *SpeedButton2 = nullptr; // YENİ SQL
    QToolButton *SpeedButton3 = nullptr; // ALAN EKLE
    QToolButton *SpeedButton6 = nullptr; // ALAN EKLE,
    QToolButton *SpeedButton4 = nullptr; // ÇIKIŞ
    QToolButton *SpeedButton5 = nullptr; // ÖZEL ALANLARI ÇAĞIR
    QToolButton *SpeedButton8 = nullptr; // Durdur
    QToolButton *SpeedButton7 = nullptr; // Dışa Aktar (CSV)...
    QStatusBar *StatusBar1 = nullptr;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void ListBox1DblClick();
    void SpeedButton6Click();
    void SpeedButton5Click();
    void SpeedButton4Click();
    // Durdur, and Escape: stops the statement that runs or the reading of its rows.
    void SpeedButton8Click();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Writes every row of the statement the grid shows to a CSV file; the
    // statement runs again on the worker, stoppable with "Durdur".
    void SpeedButton7Click();

    // True while a statement runs, rows are still being read or an export
    // writes.
    bool isBusy() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void closeResult();
    void workerUpdated();
    void answered();
    void workerFailed(const QString &text);
    void exportFinished(qint64 written, const QString &error);
    void showCount();
    void reportStop();
    void updateControls();
    void setBusyCursor(bool on);
    void appendSelectedField(const QString &after);
    void fitColumns();
    void watchKeys(QWidget *widget);

    Tdatalar &m_data;
    Tfrmsqlyardim &m_help;
    QLabel *m_panels[2] = {nullptr, nullptr};
    // The statement was run and has not answered yet.
    bool m_awaitingAnswer = false;
    bool m_stopReported = false;
    bool m_fitPending = false;
    QString m_countBeforeRun;
    bool m_closing = false;
    bool m_busyCursor = false;
    // The export under way: its file, its progress window and the timer
    // that keeps the window up to date.
    struct Export;
    std::unique_ptr<Export> m_export;
};
