#pragma once

#include <QHash>
#include <QObject>

class Dataset;

namespace report {
class Report;
}

// The report definitions of one set, a report for every printed form of the
// forms table (formtable.h), named as the table says: the identification form
// QuickRep2, the observation notebook QuickRep1 and the identity card copy
// Cuzdan_Ornegi among them. Tfrm_raporlar prints the current record of the
// student dataset; Tfrm_raporlartoplu prints each form that carries a
// student's data once for every record the dataset presents. A set is never
// shown; it owns its reports, and they own the page lists they last prepared.
class Tfrm_raporlar : public QObject {
    Q_OBJECT
public:
    explicit Tfrm_raporlar(Dataset *students, QObject *parent = nullptr);
    ~Tfrm_raporlar() override;

    // The report of the form with this command-line name, or null.
    report::Report *report(const QString &formId) const;

    report::Report *QuickRep1 = nullptr;
    report::Report *QuickRep2 = nullptr;
    report::Report *Cuzdan_Ornegi = nullptr;

protected:
    Tfrm_raporlar(Dataset *students, bool bulk, QObject *parent);

private:
    QHash<QString, report::Report *> m_reports;
};

class Tfrm_raporlartoplu : public Tfrm_raporlar {
    Q_OBJECT
public:
    explicit Tfrm_raporlartoplu(Dataset *students, QObject *parent = nullptr);
};
