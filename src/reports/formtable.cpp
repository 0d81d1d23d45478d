/*
 * Holds the one static table of the three forms and two lookups over it. all() builds the table on
 * its first call and returns the same vector after that, so the Form pointers byId hands out stay
 * valid for the rest of the run. Each row binds an id, report name, caption, builder, whether it
 * prints records, and the object names of its three pairs of menu items.
 */
#include "reports/formtable.h"

#include "reportengine/report.h"
#include "reports/forms.h"

#include <QStringList>

namespace forms {

const std::vector<Form> &all()
{
    // The tanima and cuzdan builders ignore bulk because their layouts never change with it; only
    // gozlem passes it on. cuzdan is the one row with printsRecords false.
    static const std::vector<Form> table{
        {QStringLiteral("tanima"), QStringLiteral("QuickRep2"),
         QStringLiteral("Öğrenci Tanıma Fişi"),
         [](report::Report &r, bool) { buildTanimaFisi(r); }, true,
         {"renciTanmaFii3", "renciTanmaFii4"}, {"renciTanmaFii1", "renciTanmaFii2"},
         {"renciTanmaFii3", "renciTanmaFii2"}},
        {QStringLiteral("gozlem"), QStringLiteral("QuickRep1"),
         QStringLiteral("Öğrenci Gözlem Defteri"),
         [](report::Report &r, bool bulk) { buildGozlemDefteri(r, bulk); }, true,
         {"renciGzlemDefteri3", "renciGzlemDefteri4"}, {"renciGzlemDefteri1", "renciGzlemDefteri2"},
         {"renciGzlemDefteri2", "renciGzlemDefteri1"}},
        {QStringLiteral("cuzdan"), QStringLiteral("Cuzdan_Ornegi"),
         QStringLiteral("Nüfus Cüzdan Örneği"),
         [](report::Report &r, bool) { buildCuzdanOrnegi(r); }, false,
         {"NfusCzdanrnei3", "NfusCzdanrnei4"}, {"NfusCzdanrnei1", "NfusCzdanrnei2"},
         {"NfusCzdanrnei2", "NfusCzdanrnei1"}},
    };
    return table;
}

const Form *byId(const QString &id)
{
    for (const Form &form : all()) {
        // Exact, case-sensitive match; the first matching row wins, and an unknown id falls
        // through to nullptr.
        if (form.id == id)
            return &form;
    }
    return nullptr;
}

QStringList ids()
{
    // Names come out in table order, the same order as the menus.
    QStringList names;
    for (const Form &form : all())
        names << form.id;
    return names;
}

} // namespace forms
