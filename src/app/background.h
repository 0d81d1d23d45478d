#pragma once

#include <QPixmap>
#include <QSize>

// The main window's background picture, drawn by the program itself: an
// evening-blue school yard with the school building, its flag and a stack of
// books, dark enough on the left for white link texts.
QPixmap mainWindowBackground(const QSize &size);
