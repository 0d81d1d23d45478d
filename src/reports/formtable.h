#pragma once

#include <QString>
#include <vector>

namespace report {
class Report;
}

// The printed forms, one row each: everything the report sets, the report
// menus of the query and entry windows, the batch PDF and --form know of a
// form. A new form is a row here and its layout file.
namespace forms {

// Object names of a form's two items in one report menu, "Rapor Göster" and
// "Rapor Yazdır".
struct MenuItems {
    const char *preview;
    const char *print;
};

struct Form {
    // Its name on the command line: velmora --pdf FILE --form tanima.
    QString id;
    // The report's object name in a set (QuickRep2).
    QString reportName;
    // The text of its menu items.
    QString caption;
    // Lays the form out on a report; `bulk` is true in the set that prints it
    // once for every found student.
    void (*build)(report::Report &report, bool bulk);
    // It prints the student's data: bound to the student dataset, and in the
    // bulk set a page for every found student. A blank form prints one page
    // whatever is chosen, and its items for all found students stay
    // disabled; a line parts the blank forms from the others in every menu.
    bool printsRecords;
    // Its items in the query window's menu, for the chosen student and for
    // every found one, and in the entry window's menu.
    MenuItems chosen;
    MenuItems found;
    MenuItems entry;
};

// Every form, in the order of the menus.
const std::vector<Form> &all();
// The form with this command-line name, or null.
const Form *byId(const QString &id);
// The command-line names, in the table's order.
QStringList ids();

} // namespace forms
