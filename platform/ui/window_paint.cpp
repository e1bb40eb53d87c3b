// Device contexts on a window's backing image: the one of a Paint message
// (shown when EndPaint is called) and the ones taken outside a paint, whose
// drawing shows at once.
#include <QColor>
#include <QImage>
#include <algorithm>

#include "platform/draw.h"
#include "platform/ui/dc_internal.h"
#include "platform/ui/window_internal.h"
#include "platform/window_draws.h"

namespace plat {
using namespace ui;

Dc* BeginPaint(Hwnd window) {
  WindowData* d = Lookup(window);
  if (!d || !d->surface) return nullptr;
  if (!d->paintDc) {
    ResizeImage(d);
    d->paintDc = MakeImageDc(d->image, nullptr);
    ++d->openDcs;
  }
  return d->paintDc.get();
}

void EndPaint(Hwnd window) {
  WindowData* d = Lookup(window);
  if (!d || !d->paintDc) return;
  d->paintDc.reset();
  --d->openDcs;
  if (d->resizePending) ResizeImage(d);
  if (d->surface) d->surface->update();
}

Dc* GetDc(Hwnd window) {
  WindowData* d = Lookup(window);
  if (!d || !d->surface) return nullptr;
  ResizeImage(d);
  d->windowDcs.push_back(MakeImageDc(d->image, d->surface));
  ++d->openDcs;
  return d->windowDcs.back().get();
}

int32_t DrawCount(Hwnd window) {
  const WindowData* d = Lookup(window);
  return d != nullptr ? d->drawCount : 0;
}

void ReleaseDc(Hwnd window, Dc* dc) {
  WindowData* d = Lookup(window);
  if (!d || !dc) return;
  auto it = std::find_if(d->windowDcs.begin(), d->windowDcs.end(),
                         [dc](const std::unique_ptr<Dc>& p) { return p.get() == dc; });
  if (it == d->windowDcs.end()) return;
  d->windowDcs.erase(it);
  --d->openDcs;
  if (ui::PaintDepth() == 0) ++d->drawCount;  // a paint drawing through a window DC is one draw
  if (d->resizePending) ResizeImage(d);
  if (d->surface) d->surface->update();
}

}  // namespace plat

namespace plat::ui {

void EraseForPaint(WindowData* d) {
  Hwnd h = HandleOf(d);
  SuspendImageDcs(d);
  bool erased = false;
  {
    std::unique_ptr<Dc> dc = MakeImageDc(d->image, nullptr);
    ++d->openDcs;
    erased =
        SendMessage(h, Msg::EraseBackground, WParam(reinterpret_cast<uintptr_t>(dc.get())), 0) != 0;
    if (WindowData* live = Lookup(h)) --live->openDcs;
  }
  d = Lookup(h);
  if (!d || erased) return;
  SuspendImageDcs(d);
  d->image.fill(
      QColor(int(RedOf(d->background)), int(GreenOf(d->background)), int(BlueOf(d->background))));
}

void DropDcs(WindowData* d) {
  d->paintDc.reset();
  d->windowDcs.clear();
  d->openDcs = 0;
}

// Painting on the image is suspended before it is reallocated; the device
// contexts still open resume on the new pixels.
void SuspendImageDcs(WindowData* d) {
  if (d->openDcs > 0) ReleaseImageDcs(d->image);
}

}  // namespace plat::ui
