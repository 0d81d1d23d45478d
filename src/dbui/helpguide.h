#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QApplication;
class QWidget;

// The user guide, one HTML document whose pages are its sections, opened in
// the system's browser at the page of the window the user is in.
namespace helpguide {

// The guide's index.html: beside the program (kilavuz/), in the installed
// share folder (../share/velmora/kilavuz/) or in the build tree; empty when
// none is there.
QString indexFile();
// Overrides where the guide is looked for (tests; empty: the usual places).
void setIndexFile(const QString &path);

// The address of a page ("yil-sonu"; empty: the first page).
QUrl pageUrl(const QString &page);

// Asks the system to show the guide at the page; says so in Turkish when the
// guide is missing or cannot be shown. Tests replace the opener.
bool open(const QString &page);
using Opener = std::function<bool(const QUrl &)>;
void setOpener(Opener opener);

// The page of a window: given the window F1 was pressed in, the page to open,
// or empty when the window answers F1 itself.
using PageOf = std::function<QString(QWidget *window)>;
// F1 in any window of the application opens the guide at that window's page.
void installF1(QApplication &application, PageOf pageOf);

} // namespace helpguide
