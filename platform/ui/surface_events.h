// Shared by the class-window surface and the dialog widget: turns one Qt event
// of the widget that shows a window's backing image into the window's messages.
#pragma once

#include <QEvent>
#include <QWidget>

#include "platform/window.h"

namespace plat::ui {

// True when the event was consumed.
bool SurfaceEvent(QWidget* widget, Hwnd window, QEvent* e);

// The key code of a Qt key (0 for keys the program has no code for).
uint32_t KeyCodeOf(int qtKey);
// The MouseKeys flags of the buttons and modifiers held now.
WParam MouseKeysNow(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

}  // namespace plat::ui
