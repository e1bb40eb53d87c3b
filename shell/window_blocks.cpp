// The window building blocks and the window work after the file commands.
#include "shell/window_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window_placement.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

using W = Workspace;

namespace {

ScreenOpener g_frontPanelOpener = nullptr;

// Destroys an open front panel layout dialog and makes it again (nothing before the program
// installed the opener).
void ReopenFrontPanelLayout() {
  if (g_frontPanelOpener != nullptr) g_frontPanelOpener();
}

}  // namespace

bool IsOpen(int32_t id) {
  const plat::Hwnd window = WindowHandle(id);
  return window != nullptr && plat::IsWindow(window);
}

void CloseGroups(std::initializer_list<Workspace> groups) {
  for (Workspace group : groups) {
    switch (group) {
      case Workspace::Cad:
        CloseCadWorkspace();
        break;
      case Workspace::Driver:
        CloseDriverWorkspace();
        break;
      case Workspace::System:
        CloseSystemWorkspace();
        break;
      case Workspace::Measurement:
        CloseMeasurementWorkspace();
        break;
      case Workspace::Dsp:
        CloseDspWorkspace();
        break;
    }
  }
}

void CloseWindows(std::initializer_list<int32_t> ids) {
  for (int32_t id : ids) {
    const plat::Hwnd window = WindowHandle(id);
    if (window == nullptr) continue;
    if (plat::IsWindow(window)) plat::DestroyWindow(window);
    // A child has emptied its entry while it was destroyed; a dialog's entry,
    // or one left behind by a window already gone, is emptied here.
    if (WindowHandleTable[id] == window) WindowHandleTable[id] = nullptr;
  }
}

void EnsureWindow(int32_t childId) {
  if (IsOpen(childId)) return;
  if (ChildCreator create = ChildCreatorOf(childId)) create();
}

void RefreshWindow(int32_t childId) {
  if (IsOpen(childId))
    plat::InvalidateWindow(WindowHandle(childId), true);
  else
    EnsureWindow(childId);
}

namespace {

void ShowWindowSized(plat::Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height) {
  // A dialog made too large for the room below the frame's menu bar scrolls inside a frame the
  // room holds: one taller than the room starts at the room's top (its title bar below the menu
  // bar, whatever frame the desktop gives it); one wider moves as far left as it takes to stand
  // inside the room.
  const plat::Rect area = plat::VisibleArea(window);
  if (area.Height() > 0 && height > area.Height()) y = area.top;
  plat::MoveWindow(window, x, y, width, height);
  // The frame as sized (a scrolled one has its bars besides) is kept inside the room it fits,
  // before it is shown.
  const plat::Rect sized = plat::GetWindowRect(window);
  if (area.Width() > 0 && sized.Width() <= area.Width() && sized.Height() <= area.Height()) {
    const int32_t left = std::clamp(sized.left, area.left, area.right - sized.Width());
    const int32_t top = std::clamp(sized.top, area.top, area.bottom - sized.Height());
    if (left != sized.left || top != sized.top) {
      x = left;
      y = top;
      plat::MoveWindow(window, x, y, width, height);
    }
  }
  plat::ShowWindow(window, plat::kShowNormal);
  if (plat::ClientToScreen(window, {0, 0}).y > plat::GetWindowRect(window).top)
    plat::MoveWindow(window, x, y, width, height);
  // Shown, a scrolled frame may have grown by its bars: its right and bottom edges are kept on
  // the screen.
  const plat::Rect shown = plat::GetWindowRect(window);
  if (area.Width() <= 0 || shown.Width() > area.Width() || shown.Height() > area.Height()) return;
  const int32_t left = std::min(shown.left, area.right - shown.Width());
  const int32_t top = std::min(y, area.bottom - shown.Height());
  if (left != shown.left || top != y) plat::MoveWindow(window, left, top, width, height);
}

}  // namespace

void ShowWindowAt(plat::Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height) {
  ShowWindowSized(window, x, y, width, height);
  // Shown, its client is what the desktop's frame leaves of that size (a scrolled one keeps its
  // own): where a control reaches past it, the window grows by as much, and is placed again.
  const plat::Size extent = plat::ContentsExtent(window);
  const plat::Rect client = plat::GetClientRect(window);
  const int32_t wider = std::max(0, extent.cx - client.Width());
  const int32_t taller = std::max(0, extent.cy - client.Height());
  if (wider == 0 && taller == 0) return;
  const plat::Rect shown = plat::GetWindowRect(window);
  ShowWindowSized(window, shown.left, shown.top, width + wider, height + taller);
}

plat::Rect ChildScreenRect(int32_t childId) {
  if (!IsChildWindowId(childId) || MdiClientWindow == nullptr) return {};
  plat::Rect r;
  if (IsOpen(childId)) {
    r = plat::GetWindowRect(WindowHandle(childId));
  } else {
    const int32_t slot = ChildRow(childId).slot;
    if (slot < 0 || slot >= kWindowGeometryCount) return {};
    const WindowRect g = WindowGeometryTable[slot];
    r = {g.x, g.y, g.x + g.width, g.y + g.height};
  }
  const plat::Point at = plat::ClientToScreen(MdiClientWindow, {r.left, r.top});
  return {at.x, at.y, at.x + r.Width(), at.y + r.Height()};
}

plat::Rect FrameClientOnScreen() {
  if (MdiClientWindow == nullptr) return {};
  const plat::Point origin = plat::ClientToScreen(MdiClientWindow, {0, 0});
  const plat::Rect client = plat::GetClientRect(MdiClientWindow);
  return {origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height()};
}

bool PlaceClearOf(const plat::Rect& wanted, const plat::Rect& keep, const plat::Rect& area,
                  plat::Point* at) {
  *at = {wanted.left, wanted.top};
  if (!plat::Overlaps(wanted, keep)) return true;
  *at = plat::PlaceBeside(wanted, keep, area);
  return !plat::Overlaps({at->x, at->y, at->x + wanted.Width(), at->y + wanted.Height()}, keep);
}

void ShowWindowBeside(plat::Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t servedId) {
  ShowWindowBeside(window, x, y, width, height, servedId, {});
}

void ShowWindowBeside(plat::Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t servedId, std::initializer_list<int32_t> inViewIds) {
  const plat::Rect served = ChildScreenRect(servedId);
  if (served.Width() > 0 && served.Height() > 0) {
    std::vector<plat::Rect> inView;
    for (const int32_t id : inViewIds) {
      if (id == servedId || !IsOpen(id) || WindowHandle(id) == window) continue;
      // A child lies in the MDI client; a top-level window on the screen.
      const plat::Rect r =
          IsChildWindowId(id) ? ChildScreenRect(id) : plat::GetWindowRect(WindowHandle(id));
      if (r.Width() > 0 && r.Height() > 0) inView.push_back(r);
    }
    const plat::Point at =
        plat::PlaceBeside({x, y, x + width, y + height}, served, plat::VisibleArea(window), inView);
    x = at.x;
    y = at.y;
  }
  ShowWindowAt(window, x, y, width, height);
}

void PlaceChildBeside(int32_t childId, int32_t servedId) {
  if (!IsChildWindowId(childId) || !IsChildWindowId(servedId) || childId == servedId) return;
  if (!IsOpen(childId) || !IsOpen(servedId) || MdiClientWindow == nullptr) return;
  const plat::Hwnd child = WindowHandle(childId);
  // Both rectangles and the room in MDI-client coordinates.
  const plat::Rect r = plat::GetWindowRect(child);
  const plat::Rect served = plat::GetWindowRect(WindowHandle(servedId));
  const plat::Point at = plat::PlaceBeside(r, served, plat::GetClientRect(MdiClientWindow));
  if (at.x != r.left || at.y != r.top) plat::MoveWindow(child, at.x, at.y, r.Width(), r.Height());
}

namespace {

// The screen rectangle of an open entry of `WindowHandleTable`: a child in the MDI client, a
// dialog on the screen; empty when it is not open.
plat::Rect OpenWindowOnScreen(int32_t id) {
  if (!IsOpen(id)) return {};
  return IsChildWindowId(id) ? ChildScreenRect(id) : plat::GetWindowRect(WindowHandle(id));
}

plat::Rect Shifted(const plat::Rect& r, int32_t dx, int32_t dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

namespace {

// The place of a window `r` inside `area` that covers least of the rectangles of `tiers[0]`,
// of those places the one covering least of `tiers[1]`, and so on, and of those the nearest to
// where it lies. The cover of rectangles is least, and the nearest such place lies, where the
// window lies, at the room's edges, or where an edge of the window meets an edge of one of
// them: every such column and row is tried.
plat::Point LeastCoveringPlace(const plat::Rect& r, const plat::Rect& area,
                               const std::vector<std::vector<plat::Rect>>& tiers) {
  const int32_t w = r.Width(), h = r.Height();
  std::vector<int32_t> xs{r.left, area.left, area.right - w}, ys{r.top, area.top, area.bottom - h};
  for (const std::vector<plat::Rect>& rects : tiers)
    for (const plat::Rect& o : rects) {
      xs.insert(xs.end(), {o.right, o.left - w, o.left, o.right - w});
      ys.insert(ys.end(), {o.bottom, o.top - h, o.top, o.bottom - h});
    }
  const auto cost = [&](const plat::Rect& at) {
    std::vector<int64_t> c;
    for (const std::vector<plat::Rect>& rects : tiers) {
      int64_t sum = 0;
      for (const plat::Rect& o : rects) sum += plat::OverlapArea(at, o);
      c.push_back(sum);
    }
    c.push_back(std::abs(at.left - r.left) + std::abs(at.top - r.top));
    return c;
  };
  plat::Rect best = r;
  std::vector<int64_t> bestCost = cost(best);
  for (int32_t x : xs)
    for (int32_t y : ys) {
      x = std::clamp(x, area.left, std::max(area.left, area.right - w));
      y = std::clamp(y, area.top, std::max(area.top, area.bottom - h));
      const plat::Rect at{x, y, x + w, y + h};
      if (std::vector<int64_t> c = cost(at); c < bestCost) {
        best = at;
        bestCost = std::move(c);
      }
    }
  return {best.left, best.top};
}

// The place of a window `r` inside `area` clear of `hard` that covers least of `soft`, the
// nearest such place to where it lies (where none is clear of `hard`, the one covering least of
// it).
plat::Point LeastCoveringPlace(const plat::Rect& r, const plat::Rect& area,
                               const std::vector<plat::Rect>& hard,
                               const std::vector<plat::Rect>& soft) {
  return LeastCoveringPlace(r, area, {hard, soft});
}

// The open windows of `ids` other than `self` on the screen, shifted by dx, dy.
std::vector<plat::Rect> OpenRects(std::initializer_list<int32_t> ids, int32_t self, int32_t dx,
                                  int32_t dy) {
  std::vector<plat::Rect> rects;
  for (const int32_t id : ids) {
    const plat::Rect w = id == self ? plat::Rect{} : OpenWindowOnScreen(id);
    if (w.Width() > 0 && w.Height() > 0) rects.push_back(Shifted(w, dx, dy));
  }
  return rects;
}

}  // namespace

void PlaceChildLeastOver(int32_t childId, std::initializer_list<int32_t> keepClearIds,
                         std::initializer_list<int32_t> inViewIds) {
  if (!IsChildWindowId(childId) || !IsOpen(childId) || MdiClientWindow == nullptr) return;
  const plat::Hwnd child = WindowHandle(childId);
  // Everything in the MDI client's terms: a dialog lies on the screen.
  const plat::Point origin = plat::ClientToScreen(MdiClientWindow, {0, 0});
  const plat::Rect r = plat::GetWindowRect(child);
  const plat::Point at = LeastCoveringPlace(r, plat::GetClientRect(MdiClientWindow),
                                            OpenRects(keepClearIds, childId, -origin.x, -origin.y),
                                            OpenRects(inViewIds, childId, -origin.x, -origin.y));
  if (at.x != r.left || at.y != r.top) plat::MoveWindow(child, at.x, at.y, r.Width(), r.Height());
}

void PlaceChildrenApart(int32_t topId, std::initializer_list<int32_t> underIds) {
  if (!IsChildWindowId(topId) || !IsOpen(topId) || MdiClientWindow == nullptr) return;
  const plat::Hwnd top = WindowHandle(topId);
  // All in the MDI client's terms.
  const plat::Rect t = plat::GetWindowRect(top);
  std::vector<int32_t> under;
  bool overlaps = false;
  for (const int32_t id : underIds) {
    if (id == topId || !IsChildWindowId(id) || !IsOpen(id)) continue;
    under.push_back(id);
    overlaps = overlaps || plat::Overlaps(t, plat::GetWindowRect(WindowHandle(id)));
  }
  if (!overlaps) return;
  const plat::Rect room = plat::GetClientRect(MdiClientWindow);
  // In opposite corners two windows share (w1 + w2 - W) x (h1 + h2 - H) where each sum passes
  // the room's side, and nothing across a side they fit along: no two places share less.
  for (const int32_t id : under) {
    const plat::Hwnd view = WindowHandle(id);
    const plat::Rect u = plat::GetWindowRect(view);
    if (u.left != room.left || u.top != room.top)
      plat::MoveWindow(view, room.left, room.top, u.Width(), u.Height());
    plat::BringWindowToTop(view);
  }
  const int32_t tx = std::max(room.left, room.right - t.Width());
  const int32_t ty = std::max(room.top, room.bottom - t.Height());
  if (t.left != tx || t.top != ty) plat::MoveWindow(top, tx, ty, t.Width(), t.Height());
  plat::BringWindowToTop(top);
}

void PlaceDialogLeastOver(int32_t dialogId, std::initializer_list<int32_t> keepClearIds,
                          std::initializer_list<int32_t> inViewIds) {
  if (!IsOpen(dialogId) || IsChildWindowId(dialogId)) return;
  const plat::Hwnd dialog = WindowHandle(dialogId);
  const plat::Rect r = plat::GetWindowRect(dialog);
  const plat::Point at =
      LeastCoveringPlace(r, plat::VisibleArea(dialog), OpenRects(keepClearIds, dialogId, 0, 0),
                         OpenRects(inViewIds, dialogId, 0, 0));
  if (at.x != r.left || at.y != r.top) plat::MoveWindow(dialog, at.x, at.y, r.Width(), r.Height());
}

namespace {

// What a control and the windows it serves hide of one another: the area the control covers of
// each open window of `ids`, and the area each two of those windows share.
int64_t HiddenArea(int32_t dialogId, const std::vector<int32_t>& ids) {
  const plat::Rect control = OpenWindowOnScreen(dialogId);
  int64_t hidden = 0;
  for (size_t a = 0; a < ids.size(); ++a) {
    const plat::Rect w = OpenWindowOnScreen(ids[a]);
    hidden += plat::OverlapArea(control, w);
    for (size_t b = a + 1; b < ids.size(); ++b)
      hidden += plat::OverlapArea(w, OpenWindowOnScreen(ids[b]));
  }
  return hidden;
}

// Moves an open entry back to the rectangle it had (a child's in the MDI client, a dialog's on
// the screen).
void MoveBack(int32_t id, const plat::Rect& r) {
  const plat::Rect now = plat::GetWindowRect(WindowHandle(id));
  if (now.left != r.left || now.top != r.top)
    plat::MoveWindow(WindowHandle(id), r.left, r.top, r.Width(), r.Height());
}

}  // namespace

void PlaceControlAmongViews(int32_t dialogId, std::initializer_list<int32_t> keepClearIds,
                            std::initializer_list<int32_t> inViewIds) {
  PlaceDialogLeastOver(dialogId, keepClearIds, inViewIds);
  if (!IsOpen(dialogId) || IsChildWindowId(dialogId) || MdiClientWindow == nullptr) return;
  std::vector<int32_t> views;
  for (const int32_t id : keepClearIds)
    if (IsChildWindowId(id) && IsOpen(id)) views.push_back(id);
  for (const int32_t id : inViewIds)
    if (IsChildWindowId(id) && IsOpen(id)) views.push_back(id);
  const plat::Rect control = OpenWindowOnScreen(dialogId);
  bool covers = false;
  for (const int32_t id : views) covers = covers || plat::Overlaps(control, OpenWindowOnScreen(id));
  if (!covers) return;
  // No room clear of them all where they stand: the control where it covers least of them
  // together, each window it then covers moved clear of it over as little of the others as it
  // can; kept when that hides less, all put back otherwise.
  const int64_t before = HiddenArea(dialogId, views);
  std::vector<plat::Rect> was;
  for (const int32_t id : views) was.push_back(plat::GetWindowRect(WindowHandle(id)));
  const plat::Rect controlWas = plat::GetWindowRect(WindowHandle(dialogId));
  const plat::Hwnd dialog = WindowHandle(dialogId);
  std::vector<plat::Rect> all = OpenRects(keepClearIds, dialogId, 0, 0);
  const std::vector<plat::Rect> more = OpenRects(inViewIds, dialogId, 0, 0);
  all.insert(all.end(), more.begin(), more.end());
  const plat::Point best = LeastCoveringPlace(controlWas, plat::VisibleArea(dialog), {}, all);
  if (best.x != controlWas.left || best.y != controlWas.top)
    plat::MoveWindow(dialog, best.x, best.y, controlWas.Width(), controlWas.Height());
  const plat::Rect placed = OpenWindowOnScreen(dialogId);
  for (const int32_t id : views) {
    if (!plat::Overlaps(placed, OpenWindowOnScreen(id))) continue;
    // The others stay in view, the windows to keep clear among them.
    const plat::Hwnd child = WindowHandle(id);
    const plat::Point origin = plat::ClientToScreen(MdiClientWindow, {0, 0});
    const plat::Rect r = plat::GetWindowRect(child);
    std::vector<plat::Rect> others;
    for (const int32_t o : views)
      if (o != id) others.push_back(Shifted(OpenWindowOnScreen(o), -origin.x, -origin.y));
    const plat::Point at = LeastCoveringPlace(r, plat::GetClientRect(MdiClientWindow),
                                              {Shifted(placed, -origin.x, -origin.y)}, others);
    if (at.x != r.left || at.y != r.top) plat::MoveWindow(child, at.x, at.y, r.Width(), r.Height());
  }
  bool clear = true;
  for (const int32_t id : views) clear = clear && !plat::Overlaps(placed, OpenWindowOnScreen(id));
  if (clear && HiddenArea(dialogId, views) < before) return;
  for (size_t i = 0; i < views.size(); ++i) MoveBack(views[i], was[i]);
  MoveBack(dialogId, controlWas);
}

void PlaceDialogInOrder(int32_t dialogId, std::initializer_list<int32_t> idsInOrder) {
  if (!IsOpen(dialogId) || IsChildWindowId(dialogId)) return;
  const plat::Hwnd dialog = WindowHandle(dialogId);
  const plat::Rect r = plat::GetWindowRect(dialog);
  std::vector<std::vector<plat::Rect>> tiers;
  for (const int32_t id : idsInOrder) tiers.push_back(OpenRects({id}, dialogId, 0, 0));
  const plat::Point at = LeastCoveringPlace(r, plat::VisibleArea(dialog), tiers);
  if (at.x != r.left || at.y != r.top) plat::MoveWindow(dialog, at.x, at.y, r.Width(), r.Height());
}

void KeepControlOffItsViews(int32_t dialogId) {
  switch (dialogId) {
    case kWinOptimization:
      PlaceDialogInOrder(dialogId, {kWinCadOptimizer, kWinComponentCadSelection, kWinCadEditor});
      break;
    case kWinDigiFilter:
      PlaceDialogInOrder(dialogId,
                         {kWinDigitalFilterDesign, kWinComponentCadSelection, kWinCadEditor});
      break;
    case kWinDigiEqualizer:
      PlaceDialogInOrder(dialogId,
                         {kWinDigitalEqualizerDesign, kWinComponentCadSelection, kWinCadEditor});
      break;
    case kWinEnclosureOptimizationBox:
      PlaceDialogInOrder(dialogId, {kWinEnclosureOptimizer});
      break;
    default:
      break;
  }
}

void MoveDialogClearOf(int32_t dialogId, std::initializer_list<int32_t> inViewIds) {
  if (!IsOpen(dialogId) || IsChildWindowId(dialogId)) return;
  const plat::Hwnd dialog = WindowHandle(dialogId);
  const plat::Rect r = plat::GetWindowRect(dialog);
  std::vector<plat::Rect> inView;
  plat::Rect most{};
  int64_t mostArea = 0;
  for (const int32_t id : inViewIds) {
    if (id == dialogId) continue;
    const plat::Rect w = OpenWindowOnScreen(id);
    if (w.Width() <= 0 || w.Height() <= 0) continue;
    inView.push_back(w);
    if (const int64_t a = plat::OverlapArea(r, w); a > mostArea) {
      mostArea = a;
      most = w;
    }
  }
  if (mostArea == 0) return;
  const plat::Point at = plat::PlaceBeside(r, most, plat::VisibleArea(dialog), inView);
  int64_t before = 0, after = 0;
  const plat::Rect moved{at.x, at.y, at.x + r.Width(), at.y + r.Height()};
  for (const plat::Rect& w : inView) {
    before += plat::OverlapArea(r, w);
    after += plat::OverlapArea(moved, w);
  }
  if (after < before) plat::MoveWindow(dialog, at.x, at.y, r.Width(), r.Height());
}

int32_t ServingControlOf(int32_t childId) {
  switch (childId) {
    case kWinEnclosureDesign:
    case kWinEnclosureTimeDomain:
      return kWinTabEnclosureControl;
    case kWinEnclosureOptimizer:
      return kWinEnclosureOptimizationBox;
    case kWinCadOptimizer:
      return kWinOptimization;
    case kWinImageMethodAnalyser:
      return kWinCornerLocation;
    default:
      break;
  }
  if (!IsChildWindowId(childId)) return -1;
  for (const int32_t member : WorkspaceMembers(W::Measurement))
    if (member == childId) return kWinTabMlsControl;
  return -1;
}

namespace {

// The open child windows other than `childId` that the control `controlId` serves, in the
// MDI client's coordinates.
std::vector<plat::Rect> OtherServedWindows(int32_t controlId, int32_t childId) {
  std::vector<plat::Rect> others;
  for (int32_t id = 0; id < kChildWindowCount; ++id) {
    if (id == childId || !IsOpen(id) || ServingControlOf(id) != controlId) continue;
    others.push_back(plat::GetWindowRect(WindowHandle(id)));
  }
  return others;
}

}  // namespace

void KeepServedWindowClear(int32_t childId) {
  const int32_t controlId = ServingControlOf(childId);
  if (controlId < 0 || !IsOpen(controlId) || !IsOpen(childId) || MdiClientWindow == nullptr) return;
  const plat::Hwnd control = WindowHandle(controlId), child = WindowHandle(childId);
  // The control lies on the screen, the child in the MDI client: all in the client's terms.
  const plat::Point origin = plat::ClientToScreen(MdiClientWindow, {0, 0});
  const plat::Rect controlOnScreen = plat::GetWindowRect(control);
  const plat::Rect keep = Shifted(controlOnScreen, -origin.x, -origin.y);
  const plat::Rect r = plat::GetWindowRect(child);
  const std::vector<plat::Rect> others = OtherServedWindows(controlId, childId);
  bool covers = plat::Overlaps(r, keep);
  for (const plat::Rect& o : others) covers = covers || plat::Overlaps(r, o);
  if (!covers) return;
  const plat::Point at = plat::PlaceBeside(r, keep, plat::GetClientRect(MdiClientWindow), others);
  const plat::Rect placed{at.x, at.y, at.x + r.Width(), at.y + r.Height()};
  if (at.x != r.left || at.y != r.top) plat::MoveWindow(child, at.x, at.y, r.Width(), r.Height());
  if (!plat::Overlaps(placed, keep)) return;
  // No room beside the control in the frame: the control gives way.
  std::vector<plat::Rect> inView;
  for (const plat::Rect& o : others) inView.push_back(Shifted(o, origin.x, origin.y));
  const plat::Point c = plat::PlaceBeside(controlOnScreen, Shifted(placed, origin.x, origin.y),
                                          plat::VisibleArea(control), inView);
  if (c.x != controlOnScreen.left || c.y != controlOnScreen.top)
    plat::MoveWindow(control, c.x, c.y, controlOnScreen.Width(), controlOnScreen.Height());
}

void InvalidateIfOpen(int32_t id) {
  if (IsOpen(id)) plat::InvalidateWindow(WindowHandle(id), true);
}

void BringToTop(int32_t id) {
  if (IsOpen(id)) plat::BringWindowToTop(WindowHandle(id));
}

void OpenContainer(TabContainerId container, int32_t height) {
  OpenTabContainer(container, height);
}

void ReopenContainer(TabContainerId container) {
  const int32_t id = TabContainer(container).handleId;
  if (!IsOpen(id)) return;
  CloseWindows({id});
  OpenTabContainer(container);
}

void RefreshOptimizationPage() {
  if (CurrentTabPageKind != kPageKindCadOptimizer) return;
  // Initialised again while open, the container builds the page shown afresh.
  if (const plat::Hwnd container = WindowHandle(kWinOptimization))
    plat::SendMessage(container, plat::Msg::InitDialog, 0, 0);
}

void RefreshComponentList() {
  constexpr int32_t kComponentListBox = 202;
  constexpr int32_t kComponentLabelCount = 256;
  constexpr size_t kComponentLabelBytes = 128;
  if (CurrentTabPageKind != kPageKindFrequencyPlots || ComponentLabels == nullptr) return;
  if (CurrentTabPage == nullptr || !plat::IsWindow(CurrentTabPage)) return;
  for (int32_t i = 0; i < kComponentLabelCount; ++i) {
    plat::ListDeleteString(CurrentTabPage, kComponentListBox, i);
    const char* label = ComponentLabels[i];
    const std::string text =
        label != nullptr ? std::string(label, strnlen(label, kComponentLabelBytes)) : std::string();
    plat::ListInsertString(CurrentTabPage, kComponentListBox, i, text);
  }
}

void ShowScreensAfterNew() {
  CloseGroups({Workspace::Driver, Workspace::Cad, Workspace::System, Workspace::Measurement,
               Workspace::Dsp});
  OpenContainer(kTabEditorControl);
}

void ShowScreensAfterDriverLoad() {
  CloseGroups({Workspace::Driver, Workspace::Measurement, Workspace::System, Workspace::Dsp});
  CloseWindows({kWinCadOptimizer, kWinOptimization, kWinDigiEqualizer, kWinDigitalEqualizerDesign,
                kWinDigiFilter, kWinDigitalFilterDesign});
  if (IsOpen(kWinCadEditor))
    InvalidateIfOpen(kWinCadEditor);
  else
    OpenContainer(kTabEditorControl);
  RefreshComponentList();
}

void InstallFrontPanelOpener(ScreenOpener open) {
  g_frontPanelOpener = open;
}

void ShowScreensAfterProjectOpen() {
  CloseGroups({Workspace::Driver, Workspace::System, Workspace::Measurement, Workspace::Cad,
               Workspace::Dsp});
  BuildComponentLabels();
  EnsureWindow(kWinFrontRotation);
  ReopenFrontPanelLayout();
  RefreshComponentList();
}

void RefreshScreensAfterProjectSwitch() {
  const bool schematic = IsOpen(kWinCadEditor);
  if (schematic && (IsOpen(kWinCadPlotControl) || IsOpen(kWinOptimization))) {
    CloseGroups({W::Driver, W::System, W::Measurement, W::Dsp});
    CloseWindows(
        {kWinDigiEqualizer, kWinDigitalEqualizerDesign, kWinDigiFilter, kWinDigitalFilterDesign});
    InvalidateIfOpen(kWinCadEditor);
    ReopenContainer(kTabCadPlotControl);
    ReopenContainer(kTabOptimization);
  } else if (schematic && IsOpen(kWinSystemPlotControl) && IsOpen(kWinSystemFrequencyDomain)) {
    CloseGroups({W::Driver, W::Measurement, W::Dsp});
    CloseWindows({kWinDigiEqualizer, kWinDigitalEqualizerDesign, kWinDigiFilter,
                  kWinDigitalFilterDesign, kWinComponentCadSelection});
    ReopenFrontPanelLayout();
    RefreshWindow(kWinFrontRotation);
    BringToTop(kWinCadEditor);
    BringToTop(kWinSystemFrequencyDomain);
  } else if (IsOpen(kWinFrontPanelLayout) || IsOpen(kWinSystemPlotControl) ||
             IsOpen(kWinSystemOptimization)) {
    CloseGroups({W::Driver, W::Measurement, W::Cad, W::Dsp});
    if (IsOpen(kWinFrontPanelLayout)) {
      EnsureWindow(kWinFrontRotation);
      ReopenFrontPanelLayout();
    }
    ReopenContainer(kTabSystemPlotControl);
    ReopenContainer(kTabSystemOptimization);
  }
}

plat::Hwnd MakeDrawingWindowOver(plat::Hwnd dialog, int32_t id, const char* className,
                                 plat::WndProc proc, plat::Colour background) {
  const plat::Hwnd place = plat::GetDlgItem(dialog, id);
  if (place == nullptr) return nullptr;
  if (!plat::IsClassRegistered(className)) {
    plat::WindowClass c;
    c.name = className;
    c.proc = proc;
    c.background = background;
    plat::RegisterClass(c);
  }
  const plat::Rect r = plat::GetWindowRect(place);
  return plat::CreateWindow(className, "", plat::kStyleVisible, r.left, r.top, r.Width(),
                            r.Height(), dialog);
}

bool PassMouseToDialog(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                       plat::LParam lParam, plat::LResult* result) {
  if (message != plat::Msg::RButtonDown && message != plat::Msg::LButtonDown &&
      message != plat::Msg::MouseMove && message != plat::Msg::LButtonUp)
    return false;
  const plat::Rect r = plat::GetWindowRect(window);
  *result = plat::SendMessage(
      plat::GetParent(window), message, wParam,
      plat::MakeLParam(plat::LowSigned(lParam) + r.left, plat::HighSigned(lParam) + r.top));
  return true;
}

}  // namespace kv
