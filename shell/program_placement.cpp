// The program's own placement of a window with no place of the user's.
#include "shell/program_placement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <vector>

#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace {

std::array<int32_t, kChildWindowCount> g_axisRows{};

// The place the program last chose for the window of each geometry entry, and the place the
// entry held before.
struct ProgramPlace {
  plat::Point corner;
  int32_t rememberedX = 0, rememberedY = 0;
};
std::array<std::optional<ProgramPlace>, kWindowGeometryCount> g_programPlaces;

bool ValidEntry(int32_t entry) {
  return entry >= 0 && entry < kWindowGeometryCount;
}

}  // namespace

void InstallPlotAxisRows(int32_t childId, int32_t rows) {
  if (IsChildWindowId(childId)) g_axisRows[size_t(childId)] = std::max(0, rows);
}

plat::Rect PlotAxisOnScreen(int32_t childId) {
  if (!IsChildWindowId(childId) || g_axisRows[size_t(childId)] <= 0 || !IsOpen(childId)) return {};
  const plat::Hwnd plot = WindowHandle(childId);
  const plat::Rect client = plat::GetClientRect(plot);
  const plat::Point origin = plat::ClientToScreen(plot, {0, 0});
  const int32_t rows = std::min(g_axisRows[size_t(childId)], client.Height());
  return {origin.x, origin.y + client.Height() - rows, origin.x + client.Width(),
          origin.y + client.Height()};
}

bool IsUsersPlace(int32_t entry, const plat::Rect& place, const plat::Rect& area) {
  if (!ValidEntry(entry)) return false;
  if (entry < kDefaultWindowRectCount) {
    const WindowRect d = DefaultWindowRect(entry);
    if (place.left == d.x && place.top == d.y) return false;
  }
  // A window larger than the room, one way or both, lies as far inside as it can with its
  // corner in the room.
  const bool acrossInside = place.left >= area.left && place.left < area.right &&
                            (place.right <= area.right || place.Width() > area.Width());
  const bool downInside = place.top >= area.top && place.top < area.bottom &&
                          (place.bottom <= area.bottom || place.Height() > area.Height());
  return acrossInside && downInside;
}

plat::Point PlaceClearOfAxis(const plat::Rect& asked, const plat::Rect& area,
                             const plat::Rect& keep, const std::vector<plat::Rect>& cover) {
  const int32_t w = asked.Width(), h = asked.Height();
  // The cover of rectangles is least, and the nearest of the least covering places lies, at
  // the place asked, at the room's edges or where an edge of the window meets an edge of one of
  // them: every such column and row is tried.
  std::vector<int32_t> xs{asked.left, area.left, area.right - w};
  std::vector<int32_t> ys{asked.top, area.top, area.bottom - h};
  std::vector<plat::Rect> edges = cover;
  edges.push_back(keep);
  for (const plat::Rect& r : edges) {
    if (r.Width() <= 0 || r.Height() <= 0) continue;
    xs.insert(xs.end(), {r.left - w, r.right, r.left, r.right - w});
    ys.insert(ys.end(), {r.top - h, r.bottom, r.top, r.bottom - h});
  }
  const auto inside = [&](int32_t x, int32_t y) {
    x = std::clamp(x, area.left, std::max(area.left, area.right - w));
    y = std::clamp(y, area.top, std::max(area.top, area.bottom - h));
    return plat::Rect{x, y, x + w, y + h};
  };
  const auto cost = [&](const plat::Rect& at) {
    int64_t covered = 0;
    for (const plat::Rect& r : cover) covered += plat::OverlapArea(at, r);
    return std::tuple(plat::OverlapArea(at, keep), covered,
                      std::abs(at.left - asked.left) + std::abs(at.top - asked.top));
  };
  plat::Rect best = inside(asked.left, asked.top);
  for (const int32_t x : xs)
    for (const int32_t y : ys) {
      const plat::Rect at = inside(x, y);
      if (cost(at) < cost(best)) best = at;
    }
  return {best.left, best.top};
}

plat::Point PlaceClearOfAxis(const plat::Rect& asked, const plat::Rect& area,
                             const plat::Rect& keep, const plat::Rect& cover) {
  return PlaceClearOfAxis(asked, area, keep, std::vector<plat::Rect>{cover});
}

void ShowWindowOffPlotAxis(plat::Hwnd window, int32_t entry, int32_t x, int32_t y, int32_t width,
                           int32_t height, std::initializer_list<int32_t> servedIds) {
  if (!ValidEntry(entry) || servedIds.size() == 0) return;
  const plat::Rect asked{x, y, x + width, y + height};
  const plat::Rect area = plat::VisibleArea(window);
  if (IsUsersPlace(entry, asked, area)) {
    g_programPlaces[size_t(entry)].reset();
    ShowWindowAt(window, x, y, width, height);
    return;
  }
  std::vector<plat::Rect> cover;
  for (const int32_t id : servedIds)
    if (IsOpen(id)) cover.push_back(ChildScreenRect(id));
  const plat::Point at = PlaceClearOfAxis(asked, area, PlotAxisOnScreen(*servedIds.begin()), cover);
  // Noted before the window goes there: the moves it reports on the way are the program's.
  g_programPlaces[size_t(entry)] = ProgramPlace{at, x, y};
  ShowWindowAt(window, at.x, at.y, width, height);
  const plat::Rect shown = plat::GetWindowRect(window);
  g_programPlaces[size_t(entry)]->corner = {shown.left, shown.top};
  WindowGeometryTable[entry].x = x;
  WindowGeometryTable[entry].y = y;
}

void ShowWindowOffPlotAxis(plat::Hwnd window, int32_t entry, int32_t x, int32_t y, int32_t width,
                           int32_t height, int32_t servedId) {
  ShowWindowOffPlotAxis(window, entry, x, y, width, height, {servedId});
}

bool IsProgramsOwnPlace(int32_t entry, plat::Point corner) {
  if (!ValidEntry(entry) || !g_programPlaces[size_t(entry)]) return false;
  const ProgramPlace& p = *g_programPlaces[size_t(entry)];
  if (corner.x != p.corner.x || corner.y != p.corner.y) return false;
  WindowGeometryTable[entry].x = p.rememberedX;
  WindowGeometryTable[entry].y = p.rememberedY;
  return true;
}

}  // namespace kv
