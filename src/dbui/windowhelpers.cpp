#include "dbui/windowhelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace windowhelpers {

Qt::WindowFlags fixedDialogFlags()
{
    return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
           Qt::CustomizeWindowHint;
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
    const QSize size = window->frameGeometry().size().isValid() ? window->frameGeometry().size()
                                                                 : window->size();
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

} // namespace windowhelpers
