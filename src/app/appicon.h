#pragma once

#include <QIcon>
#include <QImage>

// The program's own icon, painted in code: an open white book under a
// graduation cap on a blue rounded square. Used for the windows and, written
// out at the usual sizes when the program is built, for the desktop entry.
namespace appicon {

QImage image(int size);
QIcon icon();

// Sizes the desktop's icon theme asks for.
inline constexpr int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

} // namespace appicon
