#pragma once

class QMenu;
class QMenuBar;
class QWidget;
class ReportService;

// The report menus: the query window's PopupMenu1 (for the selected student
// and for every student found) and the entry window's "Raporlama İşlemleri"
// (for the student shown). Each item previews or prints one form of the
// forms table in the right report set of `reports`; items are found by their
// names.
namespace reportmenus {

// Fills the query window's report menu.
void fillQueryMenu(QMenu *PopupMenu1, QWidget *window, ReportService &reports);
// Adds "Raporlama İşlemleri" to the entry window's menu bar.
QMenu *addEntryMenu(QMenuBar *bar, QWidget *window, ReportService &reports);

} // namespace reportmenus
