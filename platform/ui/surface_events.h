// Shared by the class-window surface and the dialog widget: turns one Qt event
// of the widget that shows a window's backing image into the window's messages.
#pragma once

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/window.h"

namespace plat::ui {

// True when the event was consumed.
bool SurfaceEvent(QWidget* widget, Hwnd window, QEvent* e);

// Draws `image` with its top-left corner at the painter's origin, setting the pixels that
// QPainter::drawImage(0, 0, image) sets. Where the painter writes a raster image of the same
// format (no alpha channel, one device pixel per pixel) through a whole-pixel translation, with
// a system clip and no clip or opacity of its own, the rows are copied on the calling thread
// (drawImage hands a large image to Qt's thread pool in bands, each hand-off waiting for a
// processor); anything else goes through drawImage. true when the rows were copied.
bool DrawBackingImage(QPainter& painter, const QImage& image);

// The key code of a Qt key (0 for keys the program has no code for).
uint32_t KeyCodeOf(int qtKey);
// The MouseKeys flags of the buttons and modifiers held now.
WParam MouseKeysNow(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

}  // namespace plat::ui
