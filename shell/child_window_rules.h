// The behaviour every MDI child window procedure shares, driven by one row per
// class (`ChildClassRow`): the remembered rectangle written on every move and
// resize and clamped to the usable extents, the title, painting through the
// owner's painter, the right-click action, the selected-area copy, tab
// hosting and size limits. The per-class procedures handle only what their
// class adds and pass everything else to ChildWindowDefault.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

struct ClientSize {
  int32_t width;
  int32_t height;
};

// The selected-area copy of one window: armed (mouse taken), dragging, start
// point and signed extent, in client pixels.
struct SelectionDrag {
  int32_t armed;
  int32_t dragging;
  int32_t x0;
  int32_t y0;
  int32_t dx;
  int32_t dy;
};

// Program-wide window state (user-interface thread), indexed by child id.
extern ClientSize ChildClientSize[kChildWindowCount];  // drawing area of the painters
extern ClientSize TabPlotArea[kChildWindowCount];      // plot area of a tab host's pages
extern SelectionDrag SelectionDragState[kChildWindowCount];
extern plat::Hwnd TabHostControl[kChildWindowCount];  // tab control of a tab host
extern plat::Hwnd TabHostPage[kChildWindowCount];     // its page shown
extern int32_t TabWindowMaximized;                    // last Size of any tab host was a maximise
extern int32_t SelectedTabIndex;                      // CAD, system and MLS frequency windows
extern int32_t EnclosureSelectedTabIndex;             // enclosure design window
extern int32_t CadScrollOffsets[2];                   // schematic: horizontal, vertical, 0..500
extern int32_t CadClickGuard;            // 2: the schematic's next click only activates it
extern int32_t SystemPolarShowFlags[3];  // "Show" boxes: horizontal, vertical, balloon
// The frequency axis of the plots (Hz) and the pixel column of each point.
extern float FrequencyGrid[kGridPoints];
extern int32_t FrequencyGridColumns[kGridPoints];

// What a right button press does.
enum class RightClick : uint8_t {
  None,
  ScreenCopy,            // copy the frame, then the default procedure
  CadScales,             // "CAD_Scales", repaint, return 1
  VerticalResolution,    // "VerticalResolution", repaint, return 1
  CadScalesThenDefault,  // "CAD_Scales", repaint, then the default procedure
  FloatingMenu           // the "Jump To" popup
};

// Extra system metrics a class adds to its remembered outer size.
enum class SlotMetric : uint8_t { None, VScrollWidth, HScrollHeight };

using ChildPainter = void (*)(plat::Hwnd window, plat::Dc& dc);
using TitleFormatter = void (*)(char* text, size_t size);

struct TabHostRow {
  const char* const* tabs;
  int32_t tabCount;
  const plat::DialogTemplate* page;
  const plat::WndProc* pageProcs;  // one per tab
  bool enclosure;                  // the enclosure design window's constants
};

// Limits of the size-limited windows; 0 = no limit.
struct SizeBounds {
  int32_t maxWidth;
  int32_t minHeight;
  int32_t maxHeight;
  bool clientFromSlot;  // ChildClientSize = (slot width - 13, slot height - 40)
};

struct ChildClassRow {
  const char* title;           // the title, or the first text of a formatted one
  TitleFormatter formatTitle;  // null: the plain title
  int32_t slot;                // WindowGeometryTable entry; -1 for none
  bool doubleClicks;
  uint32_t scrollStyle;  // plat::kStyleHScroll / kStyleVScroll
  SlotMetric addWidth;
  SlotMetric addHeight;
  bool areaCopy;
  RightClick rightClick;
  ChildPainter painter;  // null: paints nothing of its own
  bool keepsClientSize;  // false: the tilt window keeps none
  const TabHostRow* tabs;
  const SizeBounds* bounds;
  plat::WndProc proc;
  plat::Colour background;  // kSharedBackground: the shared background brush
};

// Stands for `BackgroundBrush`, which start-up makes after the table exists.
constexpr plat::Colour kSharedBackground = 0xFFFFFFFFu;
// The colour a class erases with.
plat::Colour ChildBackground(int32_t id);

// The rows of the child classes, one per child id in order. The program
// installs its table at start-up (it names every subsystem's painters and
// procedures); ChildRow may be asked only after that, for ids in range.
void InstallChildClassRows(const ChildClassRow* rows);
const ChildClassRow& ChildRow(int32_t id);

// The dialogs a right click opens on the plots that offer them: the shared
// scale dialog and the enclosure plots' vertical resolution. The program
// installs them at start-up; until then a right click only repaints.
using RightClickDialog = void (*)(plat::Hwnd owner);
void InstallRightClickDialogs(RightClickDialog scales, RightClickDialog verticalResolution);

// Everything a class procedure leaves to the shared rules, ending in the
// default procedure.
plat::LResult ChildWindowDefault(int32_t id, plat::Hwnd window, plat::Message message,
                                 plat::WParam wParam, plat::LParam lParam);

// The selected-area copy (only for classes with the area copy). True when it
// consumed the message, with the result in *result.
bool HandleAreaCopy(int32_t id, plat::Hwnd window, plat::Message message, plat::WParam wParam,
                    plat::LParam lParam, plat::LResult* result);

// Sets the class title (formatted where the class formats one).
void SetChildTitle(int32_t id, plat::Hwnd window);

// The one mapping of every frequency plot between grid points and pixel columns: point i lies
// at its own frequency, x = 60 + (i + 1)(W - 80) / 750 (before truncation), and the point drawn
// at column x is ceil((x - 60) 750 / (W - 80)) - 1, column 60 giving 0; -1 left of 60 or when
// W <= 80 (beyond 749 at the right the caller tests).
float GridPointColumn(int32_t i, int32_t width);
int32_t GridBinAtColumn(int32_t x, int32_t width);

// The grid bin under the pointer, GridBinAtColumn for the class's
// ChildClientSize (W, H); -1 unless 0 <= bin <= 749, y >= 20 and y < H - 20.
int32_t FrequencyReadoutBin(int32_t id, int32_t x, int32_t y);
// The same for the pointer position packed in a mouse message's lParam.
int32_t FrequencyReadoutBin(int32_t id, plat::LParam lParam);

// Sets the title "<title>  <quantity> = %.2f <unit>, Freq = %.1f Hz, Bin = %d"
// for a bin 0..749 of the frequency grid.
void SetAmplitudeReadoutTitle(plat::Hwnd window, const char* title, const char* quantity,
                              float value, const char* unit, int32_t bin);

// A plot with a frequency cursor: the cursor keys move it, the pointer drags
// it (after the selected-area copy had its turn), and the title reads the
// value under it, or is the bare `title` off the plot.
struct CursorPlot {
  const char* title;
  int32_t (*moveByKey)(uint32_t key);  // the cursor's bin after the key, -1 if none
  void (*moveByPointer)(plat::Message message, plat::LParam lParam);
  void (*setReadout)(plat::Hwnd window, const char* title, int32_t bin);
};

// The key and pointer messages of a cursor plot of class `id`. True when it
// handled the message, with the result in *result.
bool HandleCursorPlot(int32_t id, const CursorPlot& plot, plat::Hwnd window, plat::Message message,
                      plat::WParam wParam, plat::LParam lParam, plat::LResult* result);

// New scroll position for a scroll message: line and page steps, the thumb
// position for thumb messages (rounded down to `thumbUnit`), else unchanged.
int32_t ScrollTarget(int32_t current, plat::WParam wParam, int32_t line, int32_t page,
                     int32_t thumbUnit = 1);

// The same for a bar that runs from `minimum` to `maximum`: top and bottom go
// to its ends, and the result stays within them.
int32_t ScrollTargetWithin(int32_t current, plat::WParam wParam, int32_t line, int32_t page,
                           int32_t minimum, int32_t maximum);

// f[i] = start * (stop / start)^((i + 1) / 750) for the system range codes
// (0..7 each), with the pixel columns of a plot `width` pixels wide.
void ComputeSystemFrequencyGrid(int32_t startCode, int32_t stopCode, int32_t width);

// The same for the system range of FrequencyRangeCodes, with the columns of a plot of the
// default width (before any window has sized one).
void ComputeDefaultSystemFrequencyGrid();

// Invalidates the window of a child id, with erase, when it is open.
void RepaintChild(int32_t id);

// The floating menu "KelvanoraFloatingMenu" at a client point of the window,
// and the forwarding of its commands.
void ShowFloatingMenu(plat::Hwnd window, plat::LParam lParam);
void ForwardFloatingMenuCommand(plat::WParam wParam);
const plat::MenuDef& FloatingMenuDef();

// Back to the start-up state: every per-class value zero, the flags cleared,
// the grid on the default system range.
void ResetChildWindowState();

}  // namespace kv
