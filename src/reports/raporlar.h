#pragma once

#include <QObject>

class Dataset;

namespace report {
class Report;
}

// The report definitions of one set: the observation notebook QuickRep1, the
// identification form QuickRep2 and the identity card copy Cuzdan_Ornegi.
// Tfrm_raporlar prints the current record of the student dataset;
// Tfrm_raporlartoplu prints the notebook and the identification form once for
// every record the dataset presents. A set is never shown; it owns its
// reports, and they own the page lists they last prepared.
class Tfrm_raporlar : public QObject {
    Q_OBJECT
public:
    explicit Tfrm_raporlar(Dataset *students, QObject *parent = nullptr);
    ~Tfrm_raporlar() override;

    report::Report *QuickRep1 = nullptr;
    report::Report *QuickRep2 = nullptr;
    report::Report *Cuzdan_Ornegi = nullptr;

protected:
    Tfrm_raporlar(Dataset *students, bool bulk, QObject *parent);
};

class Tfrm_raporlartoplu : public Tfrm_raporlar {
    Q_OBJECT
public:
    explicit Tfrm_raporlartoplu(Dataset *students, QObject *parent = nullptr);
};

// The program-wide sets SingleReports and BulkReports (AppContext), created
// and freed by the windows that use them.
namespace reportsets {

// "Raporlama İşlemleri": both sets anew.
void createBoth();
// The entry window's own single-record set while it is open.
void createSingle();
// The query window closing in its reporting variant.
void freeBoth();
// The entry window closing.
void freeSingle();

} // namespace reportsets
