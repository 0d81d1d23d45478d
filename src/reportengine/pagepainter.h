#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

class QIODevice;
class QPainter;

namespace report {

class PageList;

// The one painter of pages: the preview at any zoom, a printer, a PDF file
// and an image all draw a page through it, so what is previewed is exactly
// what is printed.
namespace pagepainter {

// Draws page `index` with the paper's top-left corner at `origin` (device
// pixels), `pixelsPerMm` device pixels to the millimetre. Fonts take the
// device's resolution into account. With an `exposed` rectangle (device
// pixels), primitives wholly outside it are skipped.
void paint(QPainter &painter, const PageList &list, int index, const QPointF &origin,
           double pixelsPerMm, const QRectF &exposed = QRectF());

// The page as a picture at `dpi` dots per inch, white paper.
QImage render(const PageList &list, int index, double dpi);

// Writes every page to a PDF: one page of the list's paper size per page,
// vector drawing with real text, the list's title as the document's title.
// Returns false with a reason when the device cannot be written.
bool writePdf(const PageList &list, QIODevice *device, QString *error = nullptr);
// The same into a file, which is only replaced once the whole PDF is written.
// Throws EngineError with a Turkish message when it cannot be written.
void writePdfFile(const PageList &list, const QString &path);

} // namespace pagepainter
} // namespace report
