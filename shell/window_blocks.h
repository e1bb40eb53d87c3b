// The window building blocks that menu commands and file handlers are written
// with: closing workspace groups and single windows, ensuring or refreshing
// child windows, opening a tab container at its remembered place with its
// fixed size, and the window work that follows a file command.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/types.h"
#include "platform/window.h"
#include "shell/tab_pages.h"
#include "shell/workspace_groups.h"

namespace kv {

// ---- Drawing windows over a dialog's statics -------------------------------------
// A static has no picture of its own to draw on: a screen that draws into a place of its
// dialog lays a child window of a class of its own over the static `id` (the class registered
// at the first call) and draws on that.
plat::Hwnd MakeDrawingWindowOver(plat::Hwnd dialog, int32_t id, const char* className,
                                 plat::WndProc proc, plat::Colour background);
// In such a window's procedure: the mouse clicks and moves go on to the dialog, in its own
// client coordinates. True (with the dialog's answer) when `message` was one of them.
bool PassMouseToDialog(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                       plat::LParam lParam, plat::LResult* result);

// ---- Building blocks (entries of `WindowHandleTable`) ------------------------
// True while the entry holds a live window.
bool IsOpen(int32_t id);
// The closers of the groups, in the order given.
void CloseGroups(std::initializer_list<Workspace> groups);
// Closes each open window in order: a child window empties its own entry, a
// dialog's entry is emptied here.
void CloseWindows(std::initializer_list<int32_t> ids);
// Creates the child window with its creator when it is not open.
void EnsureWindow(int32_t childId);
// As EnsureWindow; an open window is repainted whole instead.
void RefreshWindow(int32_t childId);
// Repaints an open window (child or dialog); nothing when it is closed.
void InvalidateIfOpen(int32_t id);
void BringToTop(int32_t id);
// Shows a top-level window (a modeless dialog or container) with the outer
// corner of its frame at x, y and the outer size width x height; where the client
// that leaves inside the desktop's frame would cut a control, it grows by as much. It is placed
// before it is shown, so that a desktop frames it there; moved only after,
// before the desktop had framed it, its client area would land at x, y with
// the title bar above, over the frame's menu bar. Once the frame is known at
// the show, the move is made again so that the outer size comes out as asked.
void ShowWindowAt(plat::Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height);
// The outer rectangle on the screen of the child window `childId`: where it lies when open,
// else where its creator will make it (its geometry entry in the MDI client). Empty when it
// is neither.
plat::Rect ChildScreenRect(int32_t childId);
// The frame's client area, where its child windows stand, in screen coordinates.
plat::Rect FrameClientOnScreen();
// Where a window of the rectangle `wanted` opens clear of `keep` inside `area` (all on the
// screen): at its place when that is clear, else the nearest place beside `keep` with room.
// False when no side has room.
bool PlaceClearOf(const plat::Rect& wanted, const plat::Rect& keep, const plat::Rect& area,
                  plat::Point* at);
// As ShowWindowAt, for a dialog that serves the child window `servedId` (edits it, draws
// into it, controls it): a place asked for that would cover that window, open or about to
// be made, gives way to the nearest place beside it on the screen (plat::PlaceBeside); with
// no room beside it the dialog stays where asked.
void ShowWindowBeside(plat::Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t servedId);
// As ShowWindowBeside, where the open windows of `inViewIds` (entries of
// `WindowHandleTable`: children or top-level dialogs) should stay in view as well: of the
// places beside the served window, the one that covers least of them.
void ShowWindowBeside(plat::Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t servedId, std::initializer_list<int32_t> inViewIds);
// Moves the open child window `childId` within the MDI client, from where it lies, to the
// nearest place beside the open child `servedId` that leaves it in view (plat::PlaceBeside);
// it stays where it is when it covers nothing of it or no side has room.
void PlaceChildBeside(int32_t childId, int32_t servedId);
// Moves the open child window `childId` within the MDI client to a place clear of the open
// windows of `keepClearIds` that covers least of the open windows of `inViewIds` (children or
// top-level dialogs both), the nearest such place to where it lies; it stays where it is when
// it covers none of them, and where no place is clear of the first ones it covers least of all.
void PlaceChildLeastOver(int32_t childId, std::initializer_list<int32_t> keepClearIds,
                         std::initializer_list<int32_t> inViewIds);
// Open child windows the user works with together: `topId`, drawn on, standing above the views
// of `underIds` that show what it gives. Where one of those overlaps it, each goes to the top-left
// corner of the MDI client (its title and the left of its client, a plot's level labels, in
// view), the last given above the others, and `topId`, whole, to the bottom-right corner, where
// windows of their sizes share the least the room allows. Nothing moves when none overlaps it.
void PlaceChildrenApart(int32_t topId, std::initializer_list<int32_t> underIds);
// The same for the open top-level dialog `dialogId` on the screen below the frame's menu bar.
void PlaceDialogLeastOver(int32_t dialogId, std::initializer_list<int32_t> keepClearIds,
                          std::initializer_list<int32_t> inViewIds);
// A control dialog among the child windows it serves: placed as PlaceDialogLeastOver places it;
// where it still covers one of the children of `keepClearIds` or `inViewIds`, it goes where it
// covers least of them all and each child it then covers moves within the MDI client clear of
// it, over as little of the others as it can (a view a few pixels over the room the control
// needs gives way). That is kept when the control covers none of them and less of them is
// hidden than before; else everything goes back to the first placement.
void PlaceControlAmongViews(int32_t dialogId, std::initializer_list<int32_t> keepClearIds,
                            std::initializer_list<int32_t> inViewIds);
// The open top-level dialog `dialogId` where it covers least of the first open window of
// `idsInOrder`, of those places where it covers least of the second, and so on; of those the
// nearest to where it stands.
void PlaceDialogInOrder(int32_t dialogId, std::initializer_list<int32_t> idsInOrder);
// The one rule for a control dialog over the windows it works on, once it is shown: the
// crossover optimizer's and the digital filter's and equalizer's controls. Each covers the least
// of the plot it draws into, whatever else is open; of those places the least of the component
// palette, then of the schematic it edits (PlaceDialogInOrder); the enclosure optimizer's control
// the least of its plot. Nothing for other windows.
void KeepControlOffItsViews(int32_t dialogId);
// Moves the open top-level dialog `dialogId` off the open windows of `inViewIds` (children or
// top-level dialogs): to the nearest place on the screen beside the one it covers most that
// covers least of them all. It stays where it is when it covers none, or no place is better.
void MoveDialogClearOf(int32_t dialogId, std::initializer_list<int32_t> inViewIds);
// The control dialog (an entry of `WindowHandleTable`) whose pages draw into the child window
// `childId`: the measurement control for the measurement windows, the enclosure containers for
// their plots, the crossover optimizer's and the image method's controls for theirs; -1 for a
// child no single control serves.
int32_t ServingControlOf(int32_t childId);
// The one rule for a child window made while the control that serves it is open: it opens
// clear of the control and of the other open windows that control serves, nearest its
// remembered place, where the frame's client area has room; where no place beside the control
// has room for it, the control gives way to the nearest place on the screen beside the new
// window, covering as little as it can of the others. Nothing moves when nothing overlaps.
void KeepServedWindowClear(int32_t childId);
// Opens a container when it is not open, at the x and y of its geometry entry
// with its fixed size (height 0: the container's own).
void OpenContainer(TabContainerId container, int32_t height = 0);
// Destroys an open container and opens it again in the same way; a closed one
// stays closed.
void ReopenContainer(TabContainerId container);

// The opener of the front panel layout dialog (a screen above the shell), installed at
// start-up: it re-creates the dialog at its remembered place. The project commands call it.
using ScreenOpener = void (*)();
void InstallFrontPanelOpener(ScreenOpener open);

// Screens of the "Make Project n Active" commands, after the active project
// has changed: the first of the crossover, system-with-schematic and system
// cases that applies.
void RefreshScreensAfterProjectSwitch();

// The window work of the file commands, for their handlers to call once the
// file part has gone on (the question answered Yes, the file read):
// "New": every group closed and the driver editor container opened.
void ShowScreensAfterNew();
// "Open Driver File" and "Last Driver File": the groups and single windows
// that do not show a loaded driver closed; the schematic window repainted
// when it is open, else the driver editor container opened; the component
// list of an open frequency-plot page refilled.
void ShowScreensAfterDriverLoad();
// Opening a project: every group closed, the component labels rebuilt, the front panel's
// 3-D window and layout dialog made again and the component list refilled.
void ShowScreensAfterProjectOpen();
// The component list (list box 202) of the shown page, when it is a
// frequency-plot page, refilled with the 256 component labels.
void RefreshComponentList();
// The crossover optimizer's "Optimization" page, when it is the page shown, built afresh: its
// list of component numbers follows a schematic that was loaded or edited.
void RefreshOptimizationPage();

}  // namespace kv
