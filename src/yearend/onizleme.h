#pragma once

#include "yearend/planpreview.h"

#include <QDate>
#include <QDialog>

class Database;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace report {
class PageList;
}

// The outcome of a year-end run before it runs: every student class by
// class, with their class, school number, name, pass/fail mark, what the run
// will do to them and their class afterwards. The list filters by class and
// by outcome and goes to the printer or into a PDF as it is filtered. It shows
// a copy made when it opened and never touches the data. Made for each use,
// shown modally over the year-end window.
class Tfrm_onizleme : public QDialog {
    Q_OBJECT
public:
    // `freePromotion` chooses the heading and leaves out the not-in-plan
    // choice; `subject` says what is previewed ("11-B -> 12-B"). The school's
    // name for the printed heading is read from `db` as the window opens.
    Tfrm_onizleme(Database &db, const planpreview::Preview &preview, bool freePromotion,
                  const QString &subject, QWidget *parent = nullptr);
    ~Tfrm_onizleme() override;

    static QString caption();
    // Title of the printed list and of the PDF.
    QString listTitle() const;

    QLabel *OzetLabel = nullptr;
    QLabel *UyariLabel = nullptr;
    QComboBox *SinifSecimi = nullptr; // "Tüm sınıflar", then each class
    QComboBox *SonucSecimi = nullptr; // "Tüm öğrenciler", then each outcome
    QTableView *OnizlemeListesi = nullptr;
    QLabel *SayiLabel = nullptr;
    QPushButton *YazdirButton = nullptr;
    QPushButton *PdfButton = nullptr;
    QPushButton *KapatButton = nullptr;

    // The students the filters let through, in list order.
    QList<promotion::Step> listed() const;

    // The listed students on A4 pages: the school's name and the date at the
    // top of every page, the title, the summary and the filter on the first,
    // a title row per page, a heading per class, page numbers at the foot.
    report::PageList *buildPages(QObject *owner) const;

    // The school's name and the date printed on the pages; read when the
    // window opens.
    QString schoolName;
    QDate printDate;

    void YazdirButtonClick();
    void PdfButtonClick();

private:
    class Model;
    void applyFilters();
    report::PageList *freshPages();

    planpreview::Preview m_preview;
    bool m_free;
    QString m_subject;
    Model *m_model = nullptr;
    report::PageList *m_pages = nullptr;
};
