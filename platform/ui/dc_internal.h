// Bridges between the drawing layer and the rest of the Qt side of the
// platform layer: device contexts on a window's backing image or on any paint
// device (a printer page), and conversions between Image and QImage.
// Everything here runs on the user-interface thread only.
#pragma once

#include <memory>

#include "platform/draw.h"

class QImage;
class QPaintDevice;
class QWidget;

namespace plat {

// A device context drawing into `image` (format RGB32 or ARGB32). When
// `showOn` is set, that widget is asked to repaint after each drawing call,
// so drawing outside a paint message shows at once; pass null from inside
// the widget's own paint handling. The Dc must not outlive the image.
std::unique_ptr<Dc> MakeImageDc(QImage& image, QWidget* showOn);

// A device context on any paint device (used for printer pages). Pixel reads
// and raster operations other than copy are not available there. Without
// startNow, nothing is drawn until BeginPainting.
std::unique_ptr<Dc> MakePaintDeviceDc(QPaintDevice& device, bool startNow = true);

// Opens the context's painter on its device now (for a printer: starts the
// document); false when the device refuses. EndPainting closes it (for a
// printer: finishes the document), and nothing is drawn until the next
// BeginPainting; false when finishing failed.
bool BeginPainting(Dc& dc);
bool EndPainting(Dc& dc);

// Ends any painting still open on `image` so it can be resized, replaced or
// read by a painter of its own. Device contexts on it stay usable: the next
// drawing call resumes.
void ReleaseImageDcs(QImage& image);

// The pixels behind an Image, and an Image made from a copy of a QImage's
// pixels (converted to RGB32).
QImage& QImageOf(Image& image);
const QImage& QImageOf(const Image& image);
Image ImageFromQImage(const QImage& image);

}  // namespace plat
