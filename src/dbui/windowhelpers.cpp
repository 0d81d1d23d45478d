/*
 * Window helpers: flag sets for fixed-size windows, centring on a screen, and the owner search for
 * message boxes and dialogs. noteActivated keeps a short list of recently active windows.
 * dialogOwner falls back on that list when no window is modal or active. keepAboveOwner copies the
 * owner's stay-on-top flag to a dialog.
 */
#include "dbui/windowhelpers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <deque>

namespace windowhelpers {

Qt::WindowFlags fixedDialogFlags()
{
    // CustomizeWindowHint makes only the listed hints apply, so these windows get a close button
    // but no minimise or maximise button.
    return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
           Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint;
}

Qt::WindowFlags fixedSingleFlags()
{
    return fixedDialogFlags() | Qt::WindowMinimizeButtonHint;
}

void centerOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before a window is first shown its frame geometry may be invalid, and then its plain size is
    // used. For an area of 1920 x 1040 at (0, 0), center() is (959, 519), so a 400 x 300 window
    // moves to (759, 369).
    const QSize size =
        window->frameGeometry().size().isValid() ? window->frameGeometry().size() : window->size();
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

namespace {

// The windows most recently active, the latest first.
std::deque<QPointer<QWidget>> &recentlyActive()
{
    static std::deque<QPointer<QWidget>> windows;
    return windows;
}

bool keptOnTop(const QWidget *w)
{
    // Tests the top-level window that holds w, so a child widget counts as kept on top when its
    // window is.
    return w && w->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace

void noteActivated(QWidget *window)
{
    auto &recent = recentlyActive();
    // Destroyed windows (null QPointers) and any earlier entry for this window are dropped, so
    // each window appears only once.
    std::erase_if(recent, [window](const QPointer<QWidget> &w) { return !w || w == window; });
    recent.push_front(window);
    constexpr size_t remembered = 16;
    // At most 16 entries remain. After the erase there are at most 16, the push makes 17, and the
    // oldest is dropped.
    if (recent.size() > remembered)
        recent.pop_back();
}

QWidget *dialogOwner()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // Just after a dialog closes, neither of the first two checks finds a window, so the newest
    // remembered window that is still visible is used.
    for (const QPointer<QWidget> &w : recentlyActive()) {
        if (w && w->isVisible())
            return w;
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && keptOnTop(w))
            return w;
    }
    return nullptr;
}

void keepAboveOwner(QWidget *dialog, QWidget *owner)
{
    // A null owner, or one not kept on top, leaves the dialog's flags unchanged.
    if (keptOnTop(owner))
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

} // namespace windowhelpers
