// Window procedures of the driver, enclosure, crossover, system, front-panel
// and room screens' MDI children. Each handles what its class adds; the shared
// rules (child_window_rules.h) do the rest.
#include <algorithm>
#include <cstdio>

#include "app/child_procs.h"
#include "app/pen_colours_window.h"
#include "app/preferences_window.h"
#include "baffle/baffle_view_painter.h"
#include "crossover/networks/cad_optimizer_run.h"
#include "crossover/schematic/cad_painter.h"
#include "crossover/schematic/crossover_view_painter.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/driver_plot_painter.h"
#include "records/driver_record.h"
#include "platform/controls.h"
#include "room/del/del_floor_plan.h"
#include "room/fem/fem_floor_plan.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "shell/window_blocks.h"
#include "store/global_store.h"
#include "system/screens/system_optimizer_run.h"
#include "system/screens/system_polar_dialog.h"

namespace kv {
namespace {

using plat::LParam;
using plat::LResult;
using plat::Message;
using plat::WParam;
namespace Msg = plat::Msg;

constexpr int32_t kComponentValueList = 1400;  // list control of the optimizer pages
constexpr int32_t kCadScrollMax = 500;
constexpr int32_t kAngleMax = 180;

int32_t DriverPlotMode() {
  return CurrentDriverRecord != nullptr ? CurrentDriverRecord->driver_plot_mode : 0;
}

// Value of the current driver's SPL (mode 0) or impedance (otherwise) at a bin.
float DriverCurveAt(int32_t mode, int32_t bin) {
  if (CurrentDriverRecord == nullptr) return 0.0f;
  const DriverRecordCurves& c = CurrentDriverRecord->curves;
  return mode == 0 ? c.spl_db[bin] : c.impedance[bin];
}

void SetDriverReadout(plat::Hwnd window, const char* title, int32_t bin) {
  const int32_t mode = DriverPlotMode();
  SetAmplitudeReadoutTitle(window, title, mode == 0 ? "Amplitude" : "Impedance",
                           DriverCurveAt(mode, bin), mode == 0 ? "dB" : "ohm", bin);
}

// A value of a program-wide curve row, or false when the row does not reach
// the index (the rows are shorter than some read-outs would index).
bool CurveValue(float** rows, int32_t row, int32_t rowLength, int32_t index, float* value) {
  if (rows == nullptr || rows[row] == nullptr || index < 0 || index >= rowLength) return false;
  *value = rows[row][index];
  return true;
}

// The driver editor's cursor follows the SPL plot (mode 0) or the impedance plot.
const CursorPlot kDriverCursorPlot = {
    "Driver Editor",
    [](uint32_t key) {
      return DriverPlotMode() == 0 ? HandleSplPlotCursorKey(key)
                                   : HandleImpedancePlotCursorKey(key);
    },
    [](Message message, LParam lParam) {
      if (DriverPlotMode() == 0)
        HandleSplPlotCursorClick(message, lParam);
      else
        HandleImpedancePlotCursorClick(message, lParam);
    },
    SetDriverReadout,
};

// ---- Readable sizes ----------------------------------------------------------

// A remembered size below `least` (the start-up default among them) grows to it; a larger size,
// the user's or a preferences file's, stays. The grown window is then held within the frame's
// usable extents, moved in as far as needed. `plot` (when given) takes the drawing area of the
// grown size before the usable extents cut it, as the size bounds compute it. True when the
// remembered rectangle changed.
bool RaiseToReadableSize(int32_t id, PolarWindowSize least, ClientSize* plot = nullptr) {
  const int32_t slot = ChildRow(id).slot;
  if (slot < 0 || slot >= kWindowGeometryCount) return false;
  WindowRect& r = WindowGeometryTable[slot];
  if (r.width >= least.width && r.height >= least.height) return false;
  r.width = std::max(r.width, least.width);
  r.height = std::max(r.height, least.height);
  if (plot != nullptr) *plot = {r.width - 13, r.height - 40};
  if (UsableWidth > 0) {
    r.width = std::min(r.width, UsableWidth);
    r.x = std::clamp(r.x, 0, UsableWidth - r.width);
  }
  if (UsableHeight > 0) {
    r.height = std::min(r.height, UsableHeight);
    r.y = std::clamp(r.y, 0, UsableHeight - r.height);
  }
  return true;
}

// At creation the window takes its readable size at once.
void OpenAtReadableSize(int32_t id, plat::Hwnd window, PolarWindowSize least) {
  if (!RaiseToReadableSize(id, least)) return;
  const WindowRect& r = WindowGeometryTable[ChildRow(id).slot];
  plat::MoveWindow(window, r.x, r.y, r.width, r.height);
}

// ---- Clear of the "Polar Plots" dialog ---------------------------------------

// The dialog stands above every window of the frame: a polar window that would open under it
// opens beside it instead, inside the frame's client area, as near its own place as there is
// room (the dialog opened where there is). With no room beside the dialog it stays.
void OpenClearOfPolarDialog(int32_t id, plat::Hwnd window) {
  const plat::Hwnd dialog = WindowHandle(kWinSystemPolar);
  if (dialog == nullptr || !plat::IsWindow(dialog) || !plat::IsWindowVisible(dialog) ||
      MdiClientWindow == nullptr)
    return;
  const plat::Rect wanted = ChildScreenRect(id);
  plat::Point at;
  if (!PlaceClearOf(wanted, plat::GetWindowRect(dialog), FrameClientOnScreen(), &at) ||
      (at.x == wanted.left && at.y == wanted.top))
    return;
  const plat::Point local = plat::ScreenToClient(MdiClientWindow, at);
  plat::MoveWindow(window, local.x, local.y, wanted.Width(), wanted.Height());
}

// ---- Rotation windows ------------------------------------------------------

struct RotationWindow {
  int32_t id;
  RotationViewState* view;
  bool dragging;
  float centreX;
  float centreY;
};
RotationWindow g_front = {kWinFrontRotation, &FrontViewState, false, 0.0f, 0.0f};
RotationWindow g_balloon = {kWinBalloonRotation, &BalloonViewState, false, 0.0f, 0.0f};

void DrawRotation(plat::Hwnd window, const RotationWindow& r) {
  const RotationViewState& v = *r.view;
  const float scale = float(201 - v.zoom) * 4.0f;
  if (r.id == kWinFrontRotation) {
    if (BuildFront3DScene() == 1)
      DrawFront3DRotation(window, v.horizontal - 90, v.vertical - 90, 0, r.centreX, r.centreY,
                          scale);
  } else {
    DrawDirectivityBalloon(window, v.horizontal - 90, v.vertical - 90, 0, r.centreX, r.centreY,
                           scale);
  }
}

void SetRotationBars(plat::Hwnd window, const RotationViewState& v) {
  plat::SetScrollPos(window, plat::kBarHorizontal, v.horizontal);
  plat::SetScrollPos(window, plat::kBarVertical, v.vertical);
}

// Both angles from the pointer: 4 pixels per degree from the client centre.
void AnglesFromPointer(plat::Hwnd window, RotationWindow& r, LParam lParam) {
  const ClientSize& c = ChildClientSize[r.id];
  const int32_t x = plat::LowSigned(uintptr_t(lParam));
  const int32_t y = plat::HighSigned(uintptr_t(lParam));
  r.view->horizontal = std::clamp(90 + (c.width / 2 - x) / 4, 0, kAngleMax);
  r.view->vertical = std::clamp(90 + (y - c.height / 2) / 4, 0, kAngleMax);
  SetRotationBars(window, *r.view);
  DrawRotation(window, r);
}

LResult RotationWindowProc(RotationWindow& r, plat::Hwnd window, Message message, WParam wParam,
                           LParam lParam) {
  RotationViewState& v = *r.view;
  switch (message) {
    case Msg::Create:
      if (r.id == kWinBalloonRotation) {
        OpenAtReadableSize(r.id, window, kBalloonReadable);
        OpenClearOfPolarDialog(r.id, window);
      }
      plat::SetScrollRange(window, plat::kBarHorizontal, 0, kAngleMax);
      plat::SetScrollRange(window, plat::kBarVertical, 0, kAngleMax);
      SetRotationBars(window, v);
      r.dragging = false;
      if (r.id == kWinFrontRotation) {
        if (plat::Dc* dc = plat::GetDc(window)) {
          UpdateSlotDelayList();
          RefreshSlotDrivers(*dc);
          plat::ReleaseDc(window, dc);
        }
        BuildFront3DScene();
      }
      break;
    case Msg::Paint: {
      plat::Dc* dc = plat::BeginPaint(window);
      const plat::Rect client = plat::GetClientRect(window);
      if (dc != nullptr)
        dc->FillRect(client, plat::Brush{plat::BrushStyle::Solid, ChildBackground(r.id)});
      r.centreX = float(client.Width()) * 0.5f;
      r.centreY = float(client.Height()) * 0.5f;
      DrawRotation(window, r);
      plat::EndPaint(window);
      return plat::DefWindowProc(window, message, wParam, lParam);
    }
    case Msg::HScroll:
    case Msg::VScroll: {
      int32_t& angle = message == Msg::HScroll ? v.horizontal : v.vertical;
      angle = std::clamp(ScrollTarget(angle, wParam, 1, 10, 1), 0, kAngleMax);
      plat::SetScrollPos(
          window, message == Msg::HScroll ? plat::kBarHorizontal : plat::kBarVertical, angle);
      DrawRotation(window, r);
      break;
    }
    case Msg::LButtonDown:
      r.dragging = true;
      AnglesFromPointer(window, r, lParam);
      break;
    case Msg::MouseMove:
      if (r.dragging) AnglesFromPointer(window, r, lParam);
      break;
    case Msg::LButtonUp:
      r.dragging = false;
      break;
    case Msg::Destroy:
      r.dragging = false;
      if (r.id == kWinBalloonRotation && IsOpen(kWinSystemPolar)) {
        plat::CheckDlgButton(WindowHandle(kWinSystemPolar), 4043, false);
        SystemPolarShowFlags[2] = 0;
      }
      break;
    default:
      break;
  }
  return ChildWindowDefault(r.id, window, message, wParam, lParam);
}

// ---- Polar windows -----------------------------------------------------------

LResult PolarWindowProc(int32_t id, int32_t showBox, int32_t flag, plat::Hwnd window,
                        Message message, WParam wParam, LParam lParam) {
  if (message == Msg::Create) {
    OpenAtReadableSize(id, window, kPolarViewsReadable);
    OpenClearOfPolarDialog(id, window);
  }
  if (message == Msg::Size) {
    // A size below the readable one is remembered as that size; the next paint springs back
    // to it, as it does beyond the bounds.
    const LResult result = ChildWindowDefault(id, window, message, wParam, lParam);
    RaiseToReadableSize(id, kPolarViewsReadable, &ChildClientSize[id]);
    return result;
  }
  if (message == Msg::Close) {
    if (IsOpen(kWinSystemPolar)) {
      plat::CheckDlgButton(WindowHandle(kWinSystemPolar), showBox, false);
      SystemPolarShowFlags[flag] = 0;
    }
    if (WindowHandleTable[id] == window) WindowHandleTable[id] = nullptr;
  }
  return ChildWindowDefault(id, window, message, wParam, lParam);
}

// The handle entry of a window whose procedure belongs to another screen.
LResult TrackedWindowProc(int32_t id, plat::WndProc proc, plat::Hwnd window, Message message,
                          WParam wParam, LParam lParam) {
  if (message == Msg::Create) WindowHandleTable[id] = window;
  const LResult result = proc(window, message, wParam, lParam);
  if (message == Msg::Destroy && WindowHandleTable[id] == window) WindowHandleTable[id] = nullptr;
  return result;
}

}  // namespace

// ---- Driver and enclosure ------------------------------------------------------

LResult DriverEditorWindowProc(plat::Hwnd window, Message message, WParam wParam, LParam lParam) {
  constexpr int32_t id = kWinDriverEditor;
  LResult result = 0;
  if (HandleCursorPlot(id, kDriverCursorPlot, window, message, wParam, lParam, &result))
    return result;
  if (message == Msg::Command) ForwardFloatingMenuCommand(wParam);
  return ChildWindowDefault(id, window, message, wParam, lParam);
}

LResult TransferFunctionWindowProc(plat::Hwnd window, Message message, WParam wParam,
                                   LParam lParam) {
  constexpr int32_t id = kWinTransferFunction;
  if (message != Msg::MouseMove) return ChildWindowDefault(id, window, message, wParam, lParam);
  const int32_t bin = FrequencyReadoutBin(id, lParam);
  if (bin < 0) return 0;  // outside the plot the title stays
  const int32_t mode = DriverPlotMode();
  if (mode != 0) {
    SetAmplitudeReadoutTitle(window, "Driver Transfer Function", "Impedance",
                             DriverCurveAt(mode, bin), "ohm", bin);
    return 0;
  }
  // The guiding filter's level is kept in dB re 90 dB.
  float filter = 0.0f;
  if (!CurveValue(TransferFunctionCurves, 9, 770, bin, &filter)) return 0;
  filter += 90.0f;
  char text[256];
  std::snprintf(text, sizeof text, "%s  %s = %.2f %s, Freq = %.1f Hz, Bin = %d, Filter = %.2fdB",
                "Driver Transfer Function", "Amplitude", double(DriverCurveAt(0, bin)), "dB",
                double(FrequencyGrid[bin]), bin, double(filter));
  plat::SetWindowText(window, text);
  return 0;
}

// Registered for the enclosure container's class name; no window of it is made.
LResult EnclosureControlClassProc(plat::Hwnd window, Message message, WParam wParam,
                                  LParam lParam) {
  return plat::DefWindowProc(window, message, wParam, lParam);
}

// ---- Crossover ---------------------------------------------------------------

LResult CadEditorWindowProc(plat::Hwnd window, Message message, WParam wParam, LParam lParam) {
  constexpr int32_t id = kWinCadEditor;
  switch (message) {
    case Msg::Create:
      plat::SetScrollRange(window, plat::kBarHorizontal, 0, kCadScrollMax);
      plat::SetScrollRange(window, plat::kBarVertical, 0, kCadScrollMax);
      plat::SetScrollPos(window, plat::kBarHorizontal, CadScrollOffsets[0]);
      plat::SetScrollPos(window, plat::kBarVertical, CadScrollOffsets[1]);
      break;
    case Msg::Paint: {
      const LResult result = ChildWindowDefault(id, window, message, wParam, lParam);
      if (CurrentTabPageKind == 4 && CurrentTabPage != nullptr)
        DrawComponentValueList(CurrentTabPage, kComponentValueList);
      CadClickGuard = 1;
      SetChildTitle(id, window);
      return result;
    }
    case Msg::HScroll:
    case Msg::VScroll: {
      const bool horizontal = message == Msg::HScroll;
      int32_t& offset = CadScrollOffsets[horizontal ? 0 : 1];
      offset = std::clamp(ScrollTarget(offset, wParam, 10, 100, 10), 0, kCadScrollMax);
      plat::SetScrollPos(window, horizontal ? plat::kBarHorizontal : plat::kBarVertical, offset);
      // Drawn straight onto the window at the new offsets without erasing, so scrolling
      // does not flash.
      RepaintCadSchematicWindow();
      if ((CurrentTabPageKind == 4 || CurrentTabPageKind == 5) && CurrentTabPage != nullptr)
        DrawComponentValueList(CurrentTabPage, kComponentValueList);
      SetChildTitle(id, window);
      return 0;
    }
    case Msg::MouseMove:
      if (SelectedAreaArmed != 0) {
        LResult ignored = 0;
        HandleAreaCopy(id, window, message, wParam, lParam, &ignored);
      } else {
        HandleCadSchematicInput(message, lParam);
      }
      return plat::DefWindowProc(window, message, wParam, lParam);
    case Msg::LButtonDown:
    case Msg::LButtonDblClk:
    case Msg::RButtonDown:
    case Msg::LButtonUp:
      if (SelectedAreaArmed != 0) {
        // Every button press acts as the left press of the area copy.
        const Message areaMessage = message == Msg::LButtonUp ? Msg::LButtonUp : Msg::LButtonDown;
        LResult ignored = 0;
        HandleAreaCopy(id, window, areaMessage, wParam, lParam, &ignored);
      } else if (CadClickGuard == 2) {
        CadClickGuard = 1;  // this click only activates the schematic
      } else {
        HandleCadSchematicInput(message, lParam);
      }
      return plat::DefWindowProc(window, message, wParam, lParam);
    case Msg::Destroy:
      CadScrollOffsets[0] = 0;
      CadScrollOffsets[1] = 0;
      ClearCadSchematicInputState();
      break;
    default:
      break;
  }
  return ChildWindowDefault(id, window, message, wParam, lParam);
}

LResult CadFrequencyDomainWindowProc(plat::Hwnd window, Message message, WParam wParam,
                                     LParam lParam) {
  if (message == Msg::Destroy) {
    CadClickGuard = 2;
    if (IsOpen(kWinZoom)) plat::DestroyWindow(WindowHandle(kWinZoom));
  }
  return ChildWindowDefault(kWinCadFrequencyDomain, window, message, wParam, lParam);
}

// Closing the Zoom Window unticks the Frequency page's "Show" box (the flag it keeps).
LResult ZoomWindowProc(plat::Hwnd window, Message message, WParam wParam, LParam lParam) {
  if (message == Msg::Destroy) PlotControlOptions.zoom_shown = 0;
  return ChildWindowDefault(kWinZoom, window, message, wParam, lParam);
}

LResult CadTimeDomainWindowProc(plat::Hwnd window, Message message, WParam wParam, LParam lParam) {
  const LResult result = ChildWindowDefault(kWinCadTimeDomain, window, message, wParam, lParam);
  if (message == Msg::Paint || message == Msg::Destroy) CadClickGuard = 2;
  return result;
}

LResult SystemCadOptimizerWindowProc(plat::Hwnd window, Message message, WParam wParam,
                                     LParam lParam) {
  if (message == Msg::Close && SystemOptimizerRunning) return 0;  // the run draws into it
  return ChildWindowDefault(kWinSystemCadOptimizer, window, message, wParam, lParam);
}

LResult CadOptimizerWindowProc(plat::Hwnd window, Message message, WParam wParam, LParam lParam) {
  constexpr int32_t id = kWinCadOptimizer;
  if (message == Msg::Close && CadOptimizerRunning) return 0;  // the run draws into it
  if (message != Msg::MouseMove) return ChildWindowDefault(id, window, message, wParam, lParam);
  LResult result = 0;
  if (HandleAreaCopy(id, window, message, wParam, lParam, &result)) return result;
  const int32_t bin = FrequencyReadoutBin(id, lParam);
  float spl = 0.0f, filter = 0.0f, zin = 0.0f;
  // Slot 7 holds the optimised level in dB re 90 dB.
  if (bin >= 0 && CurveValue(CrossoverOptimizerCurveSlots, 7, 751, bin, &spl) &&
      CurveValue(CrossoverOptimizerCurveSlots, 8, 751, bin, &filter) &&
      CurveValue(CrossoverOptimizerCurveSlots, 11, 751, bin, &zin)) {
    spl += 90.0f;
    char text[256];
    std::snprintf(
        text, sizeof text, "%s  SPL = %.2f dB, Filter = %.2f dB, Zin = %.1f ohm, Freq = %.1f Hz",
        "CAD Optimizer", double(spl), double(filter), double(zin), double(FrequencyGrid[bin]));
    plat::SetWindowText(window, text);
  }
  return 0;
}

// ---- System and front panel ------------------------------------------------------

LResult TiltWindowProc(plat::Hwnd window, Message message, WParam wParam, LParam lParam) {
  if (message == Msg::Command) ForwardFloatingMenuCommand(wParam);
  return ChildWindowDefault(kWinTilt, window, message, wParam, lParam);
}

LResult SystemPolarWindowProc(plat::Hwnd window, Message message, WParam wParam, LParam lParam) {
  if (message == Msg::Create) {
    OpenAtReadableSize(kWinSystemPolarPlots, window, kSystemPolarReadable);
    OpenClearOfPolarDialog(kWinSystemPolarPlots, window);
  }
  if (message == Msg::RButtonDown) {
    RunCadScalesDialog(window);
    RepaintChild(kWinSystemPolarPlots);
    RepaintChild(kWinHorizontalPolar);
    return 1;
  }
  return ChildWindowDefault(kWinSystemPolarPlots, window, message, wParam, lParam);
}

LResult HorizontalPolarWindowProc(plat::Hwnd window, Message message, WParam wParam,
                                  LParam lParam) {
  return PolarWindowProc(kWinHorizontalPolar, 4041, 0, window, message, wParam, lParam);
}

LResult VerticalPolarWindowProc(plat::Hwnd window, Message message, WParam wParam, LParam lParam) {
  return PolarWindowProc(kWinVerticalPolar, 4040, 1, window, message, wParam, lParam);
}

LResult FrontRotationWindowProc(plat::Hwnd window, Message message, WParam wParam, LParam lParam) {
  return RotationWindowProc(g_front, window, message, wParam, lParam);
}

LResult BalloonRotationWindowProc(plat::Hwnd window, Message message, WParam wParam,
                                  LParam lParam) {
  return RotationWindowProc(g_balloon, window, message, wParam, lParam);
}

LResult EnclosureDiffractionWindowProc(plat::Hwnd window, Message message, WParam wParam,
                                       LParam lParam) {
  if (message == Msg::LButtonDown) {
    if (!IsOpen(kWinSystemPreferences) && !IsOpen(kWinPenColours)) {
      CreatePenColoursWindow();
      if (FrameWindow != nullptr) plat::UpdateWindow(FrameWindow);
    }
    return 1;
  }
  return ChildWindowDefault(kWinEnclosureDiffraction, window, message, wParam, lParam);
}

LResult SystemPreferencesEntryProc(plat::Hwnd window, Message message, WParam wParam,
                                   LParam lParam) {
  return TrackedWindowProc(kWinSystemPreferences, SystemPreferencesWindowProc, window, message,
                           wParam, lParam);
}

LResult PenColoursEntryProc(plat::Hwnd window, Message message, WParam wParam, LParam lParam) {
  return TrackedWindowProc(kWinPenColours, PenColoursWindowProc, window, message, wParam, lParam);
}

// ---- Room models -----------------------------------------------------------------

// The floor plan's cells are wide enough for their "row,column" labels from a client width of
// 590 pixels (25 pixels a cell): the window opens at least that wide.
constexpr PolarWindowSize kFemFloorPlanReadable = {610, 360};

LResult FemFloorPlanWindowProc(plat::Hwnd window, Message message, WParam wParam, LParam lParam) {
  if (message == Msg::Create) OpenAtReadableSize(kWinFemFloorPlan, window, kFemFloorPlanReadable);
  if (message == Msg::LButtonDown || message == Msg::RButtonDown) {
    MarkFloorPlanCellAtCursor(message, lParam);
    return 0;
  }
  return ChildWindowDefault(kWinFemFloorPlan, window, message, wParam, lParam);
}

// The plan's frame reaches (755, 635): the window opens large enough to show all of it.
constexpr PolarWindowSize kDelFloorPlanReadable = {775, 680};

LResult DelaunayFloorPlanWindowProc(plat::Hwnd window, Message message, WParam wParam,
                                    LParam lParam) {
  if (message == Msg::Create)
    OpenAtReadableSize(kWinDelaunayFloorPlan, window, kDelFloorPlanReadable);
  if (message == Msg::MouseMove || message == Msg::LButtonDown || message == Msg::LButtonUp ||
      message == Msg::RButtonDown) {
    EditFloorPlan(message, lParam);
    return 0;
  }
  return ChildWindowDefault(kWinDelaunayFloorPlan, window, message, wParam, lParam);
}

}  // namespace kv
