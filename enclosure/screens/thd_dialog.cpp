// The distortion dialog. The curve and the bar windows stand over the statics 1910 and 1911 and
// paint the axes, the grid and the frames; a run draws straight into them, and what it drew is
// kept as two pictures (760 x 310 of the curve area from (75, 5), 450 x 170 of the bar area)
// that a repaint puts back.
#include "enclosure/screens/thd_dialog.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "records/record_text.h"
#include "enclosure/screens/calculator_pictures.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/motor_nonlinearity.h"
#include "enclosure/screens/thd_engine.h"
#include "numerics/frequency_ranges.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_thd.h"
#include "shell/window_blocks.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

// Runs a dialog that plots percent THD against frequency, with a bar window beside it for
// harmonics and a legend. Opening it fills the enclosure list and lays two drawing windows over
// the dialog; a plot command stores the input power, lets the engine member for the chosen
// enclosure draw into both windows, and copies the result into two pictures. Painting redraws the
// frames first and then blits those pictures over them. The window handles, pictures and validity
// flag are shared by all these steps and are reset when the dialog is destroyed. The frequency
// grid is global: painting the plot frame refills it, so it is rebuilt once the dialog closes.
int32_t ThdSelectedEnclosure = 0;

namespace {

constexpr int32_t kFieldEqOutput = 25812;
// Stops short of the THD labels (x 45 to 75) and of the frequency strip that starts at y 315, so
// those come back only from the frame painters, not from the picture.
constexpr plat::Rect kCurvePictureArea{75, 5, 835, 315};
constexpr plat::Rect kBarPictureArea{0, 0, 450, 170};

// The row index is stored as ThdSelectedEnclosure and handed to ThdMemberOfType, so the order here
// must match the engine's type numbers.
constexpr const char* kEnclosureRows[kThdEnclosureTypes] = {
    "Sealed Enclosure",  "Vented Enclosure",  "B/Pass1 Enclosure",   "B/Pass2 Enclosure",
    "B/Pass3 Enclosure", "B/Pass4 Enclosure", "B/Pass5 Enclosure",   "P/Radiator Enclosure",
    "T/Line Enclosure",  "Horn Enclosure",    "TL-Vented Enclosure", "U-Dipole Enclosure",
    "H-Dipole Enclosure"};

plat::Hwnd curveWindow = nullptr;
plat::Hwnd barWindow = nullptr;
plat::Image curvePicture;
plat::Image barPicture;
// Set once a plot has been copied out; until then a repaint must not blit the blank pictures over
// the frames.
bool picturesValid = false;

plat::Colour PlotBackground() {
  const PenEntry& bg = PenColourTable[0];
  return plat::Rgb(uint8_t(bg.red), uint8_t(bg.green), uint8_t(bg.blue));
}

// Runs `draw` on the window's context with its state restored afterwards.
template <typename Draw>
void OnWindow(plat::Hwnd window, Draw draw) {
  // A missing or destroyed window makes every painter a no-op, so they can be called without
  // checking the handle first.
  if (window == nullptr || !plat::IsWindow(window)) return;
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return;
  const plat::Pen oldPen = dc->CurrentPen();
  const plat::Brush oldBrush = dc->CurrentBrush();
  const plat::Font oldFont = dc->CurrentFont();
  // Each painter starts with opaque text and must switch to transparent itself where the fill
  // should show through behind the letters.
  const plat::BkMode oldMode = dc->SetBkMode(plat::BkMode::Opaque);
  draw(*dc, plat::GetClientRect(window));
  dc->SetBkMode(oldMode);
  dc->SelectFont(oldFont);
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  plat::ReleaseDc(window, dc);
}

// The axis of the enclosure range codes: k pixels per decade and the offset g, so that
// frequency p sits at x = k log10(p) + g and the start at x = 80.
struct ThdAxis {
  double start, stop, k, g;
};
// The range maps onto 750 pixels. With 10 to 1000 Hz, k = 750 / 2 = 375 and g = 80 - 375 = -295,
// so 100 Hz sits at x = 375 * 2 - 295 = 455.
ThdAxis EnclosureAxis() {
  ThdAxis a;
  a.start = RangeStartHz(FrequencyRangeCodes[2]);
  a.stop = RangeStopHz(FrequencyRangeCodes[3]);
  a.k = 750.0 / std::log10(a.stop / a.start);
  a.g = 80.0 - a.k * std::log10(a.start);
  return a;
}

// Log-spaced points, one per pixel column. Index 0 is already one step above start and index 749
// lands on stop: for 10 to 1000 Hz, i = 374 gives 100 Hz. Both arrays are global, so each call
// replaces the grid for every other user.
void FillGrid(double start, double stop) {
  for (int32_t i = 0; i < kGridPoints; ++i) {
    FrequencyGrid[i] = float(start * std::pow(stop / start, double(i + 1) / 750.0));
    FrequencyGridColumns[i] = 80 + i;
  }
}

void PaintAll() {
  DrawTHDAxis(curveWindow);
  DrawTHDPlotFrame(curveWindow);
  DrawTHDSpectrumFrame(barWindow);
  DrawTHDBarCaption(barWindow);
}

// Must follow the frame painters: the pictures include the frame as well as the curves, and a
// frame drawn later would cover them.
void RestorePictures() {
  if (!picturesValid) return;
  OnWindow(curveWindow, [](plat::Dc& dc, plat::Rect) {
    dc.BitBlt(kCurvePictureArea.left, kCurvePictureArea.top, kCurvePictureArea.Width(),
              kCurvePictureArea.Height(), curvePicture, 0, 0, plat::Rop3::SrcCopy);
  });
  OnWindow(barWindow, [](plat::Dc& dc, plat::Rect) {
    dc.BitBlt(0, 0, kBarPictureArea.Width(), kBarPictureArea.Height(), barPicture, 0, 0,
              plat::Rop3::SrcCopy);
  });
}

// The two windows over the statics: either one's paint repaints both areas (the bar frame
// resets the legend, so the run numbers start again after a repaint) and puts the pictures
// back; the mouse goes to the dialog in its coordinates.
constexpr const char* kAreaClass = "THDDataArea";

plat::LResult AreaProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                       plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    // The empty pair only marks the window as painted, since otherwise the paint message would
    // keep coming. The drawing below takes its own context and so is not clipped to the invalid
    // part.
    plat::BeginPaint(window);
    plat::EndPaint(window);
    if (window == curveWindow) {
      DrawTHDAxis(curveWindow);
      DrawTHDPlotFrame(curveWindow);
    } else if (window == barWindow) {
      DrawTHDSpectrumFrame(barWindow);
      DrawTHDBarCaption(barWindow);
    }
    RestorePictures();
    return 0;
  }
  plat::LResult passed = 0;
  if (PassMouseToDialog(window, message, wParam, lParam, &passed)) return passed;
  return plat::DefWindowProc(window, message, wParam, lParam);
}

plat::Hwnd MakeArea(plat::Hwnd dialog, int32_t id) {
  return MakeDrawingWindowOver(dialog, id, kAreaClass, AreaProc, PlotBackground());
}

// The flag is cleared before the windows are made, so a paint arriving early finds nothing to
// restore. The list selection comes from a global and so survives from one opening to the next.
void OnInitThdDialog(plat::Hwnd dialog) {
  ResetCalculatorAreaCopy();
  for (const char* row : kEnclosureRows) plat::ListAddString(dialog, kThdEnclosureList, row);
  plat::ListSetCurSel(dialog, kThdEnclosureList, ThdSelectedEnclosure);
  ShowText(dialog, kThdPin, kFieldPin);
  ResetThdLegendState();
  curvePicture = plat::Image(kCurvePictureArea.Width(), kCurvePictureArea.Height());
  barPicture = plat::Image(kBarPictureArea.Width(), kBarPictureArea.Height());
  picturesValid = false;
  curveWindow = MakeArea(dialog, kThdCurveArea);
  barWindow = MakeArea(dialog, kThdBarArea);
}

// Neither window is cleared first, so a run draws over what is already there and the copy holds
// both. If only one context is obtained nothing is drawn, but that one is still released.
void Plot() {
  if (CurrentDriverRecord == nullptr || curveWindow == nullptr || barWindow == nullptr) return;
  plat::Dc* curve = plat::GetDc(curveWindow);
  plat::Dc* bar = plat::GetDc(barWindow);
  if (curve != nullptr && bar != nullptr) {
    ComputeMotorNonlinearity();
    DriverRecord& r = *CurrentDriverRecord;
    const int32_t eqOutput = DriverInt(r, kFieldEqOutput);
    // The field is zero only while the engine member runs; the saved value goes back straight
    // after, so the driver record keeps its setting.
    SetDriverInt(r, kFieldEqOutput, 0);
    if (ThdMember member = ThdMemberOfType(ThdSelectedEnclosure)) member(*curve, *bar);
    SetDriverInt(r, kFieldEqOutput, eqOutput);
    curvePicture = curve->CopyOut(kCurvePictureArea);
    barPicture = bar->CopyOut(kBarPictureArea);
    picturesValid = true;
  }
  if (curve != nullptr) plat::ReleaseDc(curveWindow, curve);
  if (bar != nullptr) plat::ReleaseDc(barWindow, bar);
}

// "Pin" is stored as typed while its range accepts it; leaving it, or plotting, with a text
// the range refuses says so and puts the last accepted text back.
void OnCommandThdDialog(plat::Hwnd dialog, int32_t id, uint32_t code) {
  switch (id) {
    case kThdPin:
      plat::EnableDlgItem(dialog, kThdPin, true);
      if (code == plat::Notification::KillFocus)
        StoreEditOrRefuse(dialog, kThdPin, kFieldPin);
      else
        StoreEdit(dialog, kThdPin, kFieldPin);
      return;
    case kThdEnclosureList: {
      // An index outside the list, such as -1, leaves the previous choice in force.
      const int32_t row = plat::ListGetCaretIndex(dialog, kThdEnclosureList);
      if (row >= 0 && row < kThdEnclosureTypes) ThdSelectedEnclosure = row;
      return;
    }
    case kThdPlot:
      if (StoreEditOrRefuse(dialog, kThdPin, kFieldPin)) Plot();
      return;
    case kThdPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
      return;
    case kThdClear:
      PaintAll();
      return;
    case kThdCancel:
      plat::EndDialog(dialog, kThdCancel);
      return;
    default:
      return;
  }
}

}  // namespace

// Null until the dialog has opened and again after it is destroyed, so callers must check.
plat::Hwnd ThdCurveWindow() {
  return curveWindow;
}
plat::Hwnd ThdBarWindow() {
  return barWindow;
}

// Codes 2 and 3 give the range while the enclosure design or optimizer window is open, and codes 0
// and 1 otherwise.
void RebuildThdFrequencyGrid() {
  const bool enclosure = WindowHandle(kWinEnclosureDesign) != nullptr ||
                         WindowHandle(kWinEnclosureOptimizer) != nullptr;
  const int32_t startCode = FrequencyRangeCodes[enclosure ? 2 : 0];
  const int32_t stopCode = FrequencyRangeCodes[enclosure ? 3 : 1];
  FillGrid(RangeStartHz(startCode), RangeStopHz(stopCode));
}

// Fills the whole client area, so it has to run before DrawTHDPlotFrame or it would wipe the
// frame.
int32_t DrawTHDAxis(plat::Hwnd window) {
  OnWindow(window, [](plat::Dc& dc, plat::Rect client) {
    dc.FillRect(client, plat::SolidBrush(PlotBackground()));
    dc.SelectPen(SharedGdiObjects.PenBlack1);
    dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 255)));
    dc.Rectangle(45, 2, 75, 320);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SelectFont(SharedGdiObjects.FontHelv);
    static constexpr const char* kLabels[] = {"100", " 90", " 80", " 70", " 60", " 50",
                                              " 40", " 30", " 20", " 10", "0.0"};
    // Labels are 30 pixels apart, matching the grid lines, so 1 % is 3 pixels. "50" (n = 5) is
    // written at y = 152, 8 pixels above its line at y = 160. Each label is exactly three
    // characters, as the fixed length needs.
    for (int32_t n = 0; n < 11; ++n) dc.TextOut(50, 2 + 30 * n, kLabels[n], 3);
    dc.SelectFont(plat::SystemFont());
    dc.TextOut(5, 150, "%THD");
  });
  return 0;
}

int32_t DrawTHDPlotFrame(plat::Hwnd window) {
  OnWindow(window, [](plat::Dc& dc, plat::Rect) {
    dc.SelectPen(SharedGdiObjects.PenBlack1);
    dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 255)));
    dc.Rectangle(80, 10, 831, 311);
    for (int32_t y = 40; y <= 310; y += 30)
      for (int32_t x = 81; x <= 829; x += 2) dc.SetPixel(x, y, kPlotGridGreen);
    const ThdAxis a = EnclosureAxis();
    // Painting the frame also resets the shared grid to the enclosure range, so the points match
    // the axis drawn here.
    FillGrid(a.start, a.stop);
    // The extra 1 Hz lets a line that falls on stop itself be drawn despite rounding.
    for (double p = a.start; p < a.stop + 1.0; p = NextAxisFrequency(p)) {
      const int32_t x = int32_t(a.k * std::log10(p) + a.g);
      for (int32_t y = 10; y <= 308; y += 2) dc.SetPixel(x, y, kPlotGridGreen);
    }
    dc.Rectangle(76, 315, 832, 332);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SelectFont(SharedGdiObjects.FontHelv);
    char text[16];
    for (double p = a.start; p < a.stop + 1.0; p = NextAxisFrequency(p)) {
      const int32_t x = int32_t(a.k * std::log10(p) + a.g);
      // Labels from x = 800 on are dropped to leave room for "Hz" at 815.
      if (x < 800 && AxisLabel(a.start, p, text, sizeof text)) dc.TextOut(x - 1, 317, text);
    }
    dc.TextOut(815, 317, "Hz");
    const DriverRecord* r = CurrentDriverRecord;
    const bool isobaric = r != nullptr && DriverInt(*r, kFieldIsobaric) == 1;
    dc.SelectBrush(isobaric ? SharedGdiObjects.BrushYellow
                            : plat::SolidBrush(plat::Rgb(255, 255, 255)));
    dc.RoundRect(640, 18, 810, 60, 10, 10);
    dc.TextOut(650, 20, isobaric ? "Isobarik Configuration" : "Standard Configuration");
    static constexpr const char* kConfigurations[] = {"Single Driver", "2 Drivers-Parallel",
                                                      "2 Drivers-Series", "4 Parallel/Series"};
    const int32_t configuration = r != nullptr ? DriverInt(*r, kFieldConfiguration) : 0;
    if (configuration >= 0 && configuration <= 3)
      dc.TextOut(650, 40, kConfigurations[configuration]);
  });
  return 0;
}

int32_t DrawTHDSpectrumFrame(plat::Hwnd window) {
  OnWindow(window, [](plat::Dc& dc, plat::Rect client) {
    dc.FillRect(client, plat::SolidBrush(PlotBackground()));
    dc.SelectPen(SharedGdiObjects.PenBlack1);
    dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 255)));
    dc.Rectangle(5, 3, 300, 170);
    // Fourteen ticks, one for Fo and one for each of the 13 harmonics in the caption: n = 2 starts
    // at x = 42 and n = 15 at x = 250.
    for (int32_t n = 2; n <= 15; ++n) dc.Rectangle(16 * n + 10, 161, 16 * n + 20, 162);
  });
  // Stands outside the drawing call, so the legend is reset even when the window is missing.
  ResetThdLegendState();
  return 0;
}

// Runs after DrawTHDSpectrumFrame, whose fill would erase it. The caption at y = 170 lies just
// below the saved bar picture, so it is always drawn afresh.
int32_t DrawTHDBarCaption(plat::Hwnd window) {
  OnWindow(window, [](plat::Dc& dc, plat::Rect) {
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SelectFont(SharedGdiObjects.FontHelv);
    dc.TextOut(70, 170, "Fo + First 13 Harmonics");
    dc.SelectPen(SharedGdiObjects.PenBlack1);
    dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 255)));
    dc.Rectangle(310, 3, 450, 170);
    dc.SelectFont(plat::SystemFont());
    dc.TextOut(330, 10, "Legend...");
  });
  return 0;
}

int32_t ShowTHDData(plat::Hwnd owner) {
  plat::DialogBox(ThdDataTemplate(), owner, THDData);
  // Replaces the enclosure range left by the frame painter with the one that suits the windows now
  // open.
  RebuildThdFrequencyGrid();
  return 0;
}

plat::LResult THDData(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                      plat::LParam lParam) {
  // The area copy sees every message first, and one it takes never reaches the cases below, the
  // right button included.
  if (TrackCalculatorAreaCopy(dialog, message, lParam)) return 1;
  switch (message) {
    case plat::Msg::InitDialog:
      OnInitThdDialog(dialog);
      return 1;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Command:
      OnCommandThdDialog(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::Destroy:
      // With the handles null, later calls to the painters and to Plot do nothing.
      curveWindow = nullptr;
      barWindow = nullptr;
      curvePicture = plat::Image();
      barPicture = plat::Image();
      picturesValid = false;
      return 0;
    default:
      return 0;
  }
}

}  // namespace kv
