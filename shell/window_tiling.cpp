#include "shell/window_tiling.h"

#include <algorithm>
#include <utility>

#include "platform/window.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {

namespace {

// The ways of sharing out more windows than this are too many to weigh one by one.
constexpr size_t kMostTiledWindows = 8;

plat::Rect Transposed(const plat::Rect& r) {
  return {r.top, r.left, r.bottom, r.right};
}

// The widest common width `c` the columns of widths `widths` narrow to (each column as wide as
// it is or c, the narrower) so that together they are no wider than `room`.
int32_t CommonWidth(const std::vector<int32_t>& widths, int32_t room) {
  const auto total = [&](int32_t c) {
    int64_t sum = 0;
    for (const int32_t w : widths) sum += std::min(w, c);
    return sum;
  };
  int32_t lo = 0, hi = *std::max_element(widths.begin(), widths.end());
  if (total(hi) <= room) return hi;
  while (lo < hi) {  // the largest c with total(c) <= room
    const int32_t mid = lo + (hi - lo + 1) / 2;
    if (total(mid) <= room)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// The windows in the columns `column` names (column k holds the windows i with column[i] == k,
// one under another in their order), the columns left to right in `room`.
TiledLayout ColumnLayout(const std::vector<plat::Point>& sizes, const std::vector<int32_t>& column,
                         int32_t columns, const plat::Rect& room) {
  TiledLayout layout;
  std::vector<int32_t> widths(size_t(columns), 0), heights(size_t(columns), 0);
  for (size_t i = 0; i < sizes.size(); ++i) {
    const size_t k = size_t(column[i]);
    widths[k] = std::max(widths[k], sizes[i].x);
    heights[k] += sizes[i].y;
  }
  for (const int32_t h : heights)
    if (h > room.Height()) return layout;
  const int32_t c = CommonWidth(widths, room.Width());
  std::vector<int32_t> left(size_t(columns), room.left), top(size_t(columns), room.top);
  for (int32_t k = 1; k < columns; ++k)
    left[size_t(k)] = left[size_t(k - 1)] + std::min(widths[size_t(k - 1)], c);
  for (size_t i = 0; i < sizes.size(); ++i) {
    const size_t k = size_t(column[i]);
    const int32_t w = std::min(sizes[i].x, c), h = sizes[i].y;
    if (int64_t(w) * 10 < int64_t(sizes[i].x) * kLeastKeptTenths) return TiledLayout{};
    layout.rects.push_back({left[k], top[k], left[k] + w, top[k] + h});
    top[k] += h;
    layout.keptArea += int64_t(w) * h;
  }
  layout.found = true;
  return layout;
}

// Every way of sharing the windows out into columns (each sharing once, the columns in the order
// of their first window), the best kept in `best`.
void WeighColumns(const std::vector<plat::Point>& sizes, const plat::Rect& room,
                  std::vector<int32_t>& column, size_t next, int32_t columns, TiledLayout* best) {
  if (next == sizes.size()) {
    TiledLayout layout = ColumnLayout(sizes, column, columns, room);
    if (layout.found && (!best->found || layout.keptArea > best->keptArea))
      *best = std::move(layout);
    return;
  }
  for (int32_t k = 0; k <= columns; ++k) {
    column[next] = k;
    WeighColumns(sizes, room, column, next + 1, std::max(columns, k + 1), best);
  }
}

TiledLayout BestColumns(const std::vector<plat::Point>& sizes, const plat::Rect& room) {
  TiledLayout best;
  std::vector<int32_t> column(sizes.size(), 0);
  WeighColumns(sizes, room, column, 0, 0, &best);
  return best;
}

// The remembered rectangle of a child window; null for one that has none.
WindowRect* RememberedRect(int32_t childId) {
  const int32_t slot = ChildRow(childId).slot;
  return slot >= 0 && slot < kWindowGeometryCount ? &WindowGeometryTable[slot] : nullptr;
}

}  // namespace

TiledLayout TileInRoom(const std::vector<plat::Point>& sizes, const plat::Rect& room) {
  if (sizes.empty() || sizes.size() > kMostTiledWindows || room.Width() <= 0 || room.Height() <= 0)
    return {};
  for (const plat::Point& s : sizes)
    if (s.x <= 0 || s.y <= 0) return {};
  TiledLayout best = BestColumns(sizes, room);
  // Rows are columns of the room turned about its diagonal.
  std::vector<plat::Point> turned;
  for (const plat::Point& s : sizes) turned.push_back({s.y, s.x});
  TiledLayout rows = BestColumns(turned, Transposed(room));
  if (rows.found && (!best.found || rows.keptArea > best.keptArea)) {
    for (plat::Rect& r : rows.rects) r = Transposed(r);
    best = std::move(rows);
  }
  return best;
}

void TileServedWindows(int32_t controlId, std::initializer_list<int32_t> childIds) {
  if (!IsOpen(controlId) || IsChildWindowId(controlId) || MdiClientWindow == nullptr) return;
  const plat::Hwnd controlWindow = WindowHandle(controlId);
  const plat::Rect control = plat::GetWindowRect(controlWindow);
  // The frame's client area as far as the screen shows it.
  const plat::Rect client =
      plat::Intersection(FrameClientOnScreen(), plat::VisibleArea(controlWindow));
  std::vector<int32_t> ids;
  std::vector<plat::Rect> now;
  for (const int32_t id : childIds) {
    if (!IsChildWindowId(id) || !IsOpen(id)) continue;
    ids.push_back(id);
    now.push_back(ChildScreenRect(id));
  }
  if (ids.empty()) return;
  bool clear = true;
  for (size_t a = 0; a < now.size(); ++a) {
    clear = clear && plat::Contains(client, now[a]) && !plat::Overlaps(now[a], control);
    for (size_t b = a + 1; b < now.size(); ++b) clear = clear && !plat::Overlaps(now[a], now[b]);
  }
  if (clear) return;

  std::vector<plat::Rect> rooms;
  if (!plat::Overlaps(control, client)) {
    rooms.push_back(client);
  } else {
    rooms.push_back({client.left, client.top, control.left, client.bottom});
    rooms.push_back({control.right, client.top, client.right, client.bottom});
    rooms.push_back({client.left, client.top, client.right, control.top});
    rooms.push_back({client.left, control.bottom, client.right, client.bottom});
  }
  std::vector<plat::Point> sizes;
  for (const plat::Rect& r : now) sizes.push_back({r.Width(), r.Height()});
  TiledLayout best;
  for (const plat::Rect& room : rooms) {
    TiledLayout layout = TileInRoom(sizes, room);
    if (layout.found && (!best.found || layout.keptArea > best.keptArea)) best = std::move(layout);
  }
  if (!best.found) return;
  const plat::Point origin = plat::ClientToScreen(MdiClientWindow, {0, 0});
  for (size_t i = 0; i < ids.size(); ++i) {
    const plat::Rect& r = best.rects[i];
    plat::MoveWindow(WindowHandle(ids[i]), r.left - origin.x, r.top - origin.y, r.Width(),
                     r.Height());
    // The size is the screen's, not the user's: the window keeps its own size remembered.
    if (WindowRect* remembered = RememberedRect(ids[i])) {
      remembered->width = sizes[i].x;
      remembered->height = sizes[i].y;
    }
  }
}

void ReturnToRememberedSize(int32_t childId) {
  if (!IsChildWindowId(childId) || !IsOpen(childId)) return;
  const WindowRect* remembered = RememberedRect(childId);
  if (remembered == nullptr || remembered->width <= 0 || remembered->height <= 0) return;
  const plat::Hwnd child = WindowHandle(childId);
  const plat::Rect r = plat::GetWindowRect(child);
  if (r.Width() == remembered->width && r.Height() == remembered->height) return;
  plat::MoveWindow(child, r.left, r.top, remembered->width, remembered->height);
}

}  // namespace kv
