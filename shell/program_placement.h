// Where the program places a window that has no place of the user's own: a control that opens
// over the plot it edits leaves the plot's frequency axis in view and covers as little of the
// plot as the screen allows. A place the user gave the window (moved it, and the program
// remembered it) stays, and a place the program chose is never remembered as the user's.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/types.h"
#include "platform/window.h"

namespace kv {

// The rows along the bottom of the child window `childId`'s client area where its plot draws
// its frequency axis (the plot area's bottom edge and the labels under it), installed at
// start-up by the program above; a child with none installed has no axis to keep in view.
void InstallPlotAxisRows(int32_t childId, int32_t rows);
// That strip on the screen across the client's whole width; empty when the child is not open
// or has no axis rows installed.
plat::Rect PlotAxisOnScreen(int32_t childId);

// True when `place`, remembered in the geometry entry `entry` for a top-level window of its
// outer size, is one the user gave it: one other than the program's default for the entry, where
// the window lies whole inside `area` (one larger than the area with its corner in it and its
// far edges inside where it fits).
bool IsUsersPlace(int32_t entry, const plat::Rect& place, const plat::Rect& area);

// Where a window of `size` goes inside `area` (all on the screen) clear of `keep` and over as
// little of `cover` as it can, the nearest such place to `asked`; where no place is clear of
// `keep`, the one covering least of it.
plat::Point PlaceClearOfAxis(const plat::Rect& asked, const plat::Rect& area,
                             const plat::Rect& keep, const plat::Rect& cover);
// The same over as little of every rectangle of `cover` together.
plat::Point PlaceClearOfAxis(const plat::Rect& asked, const plat::Rect& area,
                             const plat::Rect& keep, const std::vector<plat::Rect>& cover);

// Shows a top-level window of the outer size width x height that remembers its place in the
// geometry entry `entry` (x, y as read before the window was made) and serves the plot child
// `servedId`: at x, y when that is the user's own place (IsUsersPlace); else by
// PlaceClearOfAxis, clear of the plot's axis and over the least of the plot, nearest x, y, which
// the entry keeps.
void ShowWindowOffPlotAxis(plat::Hwnd window, int32_t entry, int32_t x, int32_t y, int32_t width,
                           int32_t height, int32_t servedId);
// The same for a window that serves every open child of `servedIds`: clear of the first one's
// axis and over the least of them all together.
void ShowWindowOffPlotAxis(plat::Hwnd window, int32_t entry, int32_t x, int32_t y, int32_t width,
                           int32_t height, std::initializer_list<int32_t> servedIds);

// For the handler of a window's Move message: true when the window at the geometry entry
// `entry` has come to the place the program last chose for it (`corner`, its outer corner), and
// the entry then holds again the place remembered before, so that the program's choice is never
// taken for the user's. False for any other place, which the caller remembers.
bool IsProgramsOwnPlace(int32_t entry, plat::Point corner);

}  // namespace kv
