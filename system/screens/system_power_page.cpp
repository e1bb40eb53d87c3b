// SystemPowerTabProc and the power and directivity computations.
#include "system/screens/system_power_page.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_sums.h"
#include "baffle/front_panel_state.h"
#include "crossover/plots/cad_plot_pages.h"
#include "crossover/solver/cad_plot_settings.h"
#include "records/project_record.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_history.h"
#include "system/solver/system_response.h"
#include "system/screens/listening_sweep_guard.h"
#include "system/screens/system_freq_pages.h"
#include "system/screens/system_plot_painter.h"
#include "system/screens/system_plot_state.h"

namespace kv {
namespace {

// Divisor of both power means. It must match the measured row count and the calculated sweep's
// steps: 180 / 5 + 1 = 37.
constexpr int32_t kAngles = 37;
constexpr int32_t kSmoothScratch = 65;

float* Record(int32_t r) {
  return SystemCurve(r);
}

// Squared magnitude without a root, so 10 log10 of it is already the level in dB: re 3, im 4 gives
// 25, about 14 dB. Widening to double comes before the multiplication.
double Power(ComplexPair h) {
  return double(h.re) * h.re + double(h.im) * h.im;
}

// Repaints the "Front 3D Rotation" window through its own paint, when it is open.
void RepaintFrontRotationWindow() {
  // Invalidating only marks the window. The update paints it at once, which the sweep needs
  // because its loop does not go back to the message loop between angles.
  if (plat::Hwnd w = WindowHandle(kWinFrontRotation)) {
    if (!plat::IsWindow(w)) return;
    plat::InvalidateWindow(w, true);
    plat::UpdateWindow(w);
  }
}

void SetBox(plat::Hwnd page, int32_t id, int32_t flag) {
  if (page != nullptr) plat::CheckDlgButton(page, id, flag == 1);
}

// Any value other than 1 counts as off, so the flag is always 0 or 1 afterwards.
void Toggle(plat::Hwnd page, int32_t id, int32_t& flag) {
  flag = flag == 1 ? 0 : 1;
  SetBox(page, id, flag);
}

// The three power levels are shown 90 above their stored values and the indices as stored, so a
// cleared power record of -210 reads -120.0. The caller must rule out a negative n, since it
// indexes the records directly.
std::string PowerReadout(int32_t n) {
  return FormatText(
      "%s  Meas_P=%.1fdB, Meas_DI=%.1fdB, Horiz_P=%.1fdB, Horiz_DI=%.1fdB,  Vert_P=%.1fdB, "
      "Vert_DI=%.2f, Freq=%.1f Hz",
      kSystemFrequencyTitle, double(Record(57)[n] + 90.0f), double(Record(58)[n]),
      double(Record(60)[n] + 90.0f), double(Record(61)[n]), double(Record(63)[n] + 90.0f),
      double(Record(64)[n]), double(FrequencyGrid[n]));
}

void CreateButtons(plat::Hwnd page) {
  using plat::ControlKind;
  struct Button {
    int32_t id;
    const char* text;
    ControlKind kind;
    int32_t x, y, w, h;
  };
  constexpr Button kButtons[6] = {
      {kPowerMeasuredBox, "Measured Power", ControlKind::CheckBox, 60, 2, 140, 14},
      {kPowerHorizontalBox, "Horizontal Power", ControlKind::CheckBox, 210, 2, 135, 14},
      {kPowerHorizontalCalculate, "Calculate", ControlKind::Button, 350, 1, 65, 15},
      {kPowerVerticalBox, "Vertical Power", ControlKind::CheckBox, 440, 2, 120, 14},
      {kPowerVerticalCalculate, "Calculate", ControlKind::Button, 565, 1, 65, 15},
      {kPowerClearButton, "Clear", ControlKind::Button, 655, 1, 50, 15}};
  for (const Button& b : kButtons)
    plat::CreateControl(page, b.kind, b.id, b.text, plat::Rect{b.x, b.y, b.x + b.w, b.y + b.h});
  // The flags are globals that outlive the controls, so a newly created page takes its check marks
  // from them.
  SetBox(page, kPowerMeasuredBox, PowerCurveFlags[kPowerMeasured]);
  SetBox(page, kPowerHorizontalBox, PowerCurveFlags[kPowerHorizontal]);
  SetBox(page, kPowerVerticalBox, PowerCurveFlags[kPowerVertical]);
}

// Cases that break repaint the plot at the end. The calculate buttons return instead, having
// repainted only after a successful sweep.
void Command(plat::Hwnd page, int32_t id) {
  switch (id) {
    case kPowerMeasuredBox:
      // Switching on recomputes the records from the project as it is now. Without a project
      // record the flag keeps its value, and SetBox puts the check mark back in line with it.
      if (PowerCurveFlags[kPowerMeasured] == 1) {
        PowerCurveFlags[kPowerMeasured] = 0;
      } else if (ComputeMeasuredPower()) {
        PowerCurveFlags[kPowerMeasured] = 1;
      }
      SetBox(page, id, PowerCurveFlags[kPowerMeasured]);
      break;
    case kPowerHorizontalBox:
      // Shows or hides the curves already in the records; only "Calculate" fills them.
      Toggle(page, id, PowerCurveFlags[kPowerHorizontal]);
      break;
    case kPowerVerticalBox:
      Toggle(page, id, PowerCurveFlags[kPowerVertical]);
      break;
    case kPowerClearButton:
      ClearPowerRecords();
      break;
    case kPowerHorizontalCalculate:
    case kPowerVerticalCalculate: {
      const bool vertical = id == kPowerVerticalCalculate;
      if (CalculatePowerSweep(vertical) == 0) {
        const int32_t triple = vertical ? kPowerVertical : kPowerHorizontal;
        PowerCurveFlags[triple] = 1;
        SetBox(page, vertical ? kPowerVerticalBox : kPowerHorizontalBox, 1);
        InvalidateSystemPlotWindow(page);
        // The last forced paint inside the sweep showed 180 degrees, so the window is marked again
        // now that the listening angle is restored.
        if (plat::Hwnd w = WindowHandle(kWinFrontRotation))
          if (plat::IsWindow(w)) plat::InvalidateWindow(w, true);
      }
      return;
    }
    default:
      return;
  }
  InvalidateSystemPlotWindow(page);
}

}  // namespace

// Goes through the scratch record because smoothing in place would feed already smoothed values
// into the next point. The two end points keep their values; 0, 3, 9 makes the middle point 4. The
// curve must not be record 65 itself.
void SmoothThreePoints(float* curve) {
  float* scratch = Record(kSmoothScratch);
  for (int32_t m = 1; m < kGridPoints - 1; m++)
    scratch[m] = (curve[m - 1] + curve[m] + curve[m + 1]) / 3.0f;
  std::copy(scratch + 1, scratch + kGridPoints - 1, curve + 1);
}

bool ComputeMeasuredPower() {
  if (ProjectSlotRecords[0] == nullptr) return false;
  const auto* project = reinterpret_cast<const ProjectRecord*>(ProjectSlotRecords[0]->bytes);
  const auto& rows = project->horizontal_polar_rows;
  float* on = Record(56);
  float* power = Record(57);
  float* index = Record(58);
  for (int32_t m = 0; m < kGridPoints; m++) {
    double sum = 0.0;
    // Levels are averaged as power, not as dB. With row 18 at 0 dB and the others negligible, the
    // mean is 1/37: power is about -15.7 dB and the index about +15.7 dB.
    for (int32_t k = 0; k < kAngles; k++) sum += std::pow(10.0, double(rows[k].values[m]) / 10.0);
    double mean = sum / kAngles;
    // Keeps the logarithm and the division below finite when every term has underflowed to zero.
    if (mean == 0.0) mean = 1.0;
    const double p_on = std::pow(10.0, double(rows[18].values[m]) / 10.0);
    on[m] = rows[18].values[m];
    power[m] = float(10.0 * std::log10(mean));
    index[m] = float(10.0 * std::log10(p_on / mean + 1e-12));
  }
  // Only the power curve is smoothed here. The index was formed from the unsmoothed mean, so
  // record 56 minus record 57 need not equal record 58 exactly.
  SmoothThreePoints(power);
  return true;
}

int32_t CalculatePowerSweep(bool vertical) {
  plat::SetWaitCursor(true);
  struct Arrow {
    // The destructor ends the wait cursor on the early returns as well.
    ~Arrow() { plat::SetWaitCursor(false); }
  } arrow;
  if (PrepareBaffleEdges() != 0) return 1;
  std::copy(FrequencyGrid, FrequencyGrid + kGridPoints, DiffractionFrequencyTable);
  ListeningSweepGuard geometry(SweepDividesDrivers());
  // The network is the same at every angle: solved once, combined at each.
  SystemResponseSweep response;
  if (response.Prepare() != 0) return 1;
  // A reference to the live listening angle: assigning to it in the loop is what turns the next
  // solve.
  int32_t& swept = vertical ? ListeningVertical() : ListeningHorizontal();
  std::vector<double> sum(kGridPoints, 0.0);
  for (int32_t angle = 0; angle <= 180; angle += 5) {
    swept = angle;
    RepaintFrontRotationWindow();
    response.SolveDirection();
    // Each solve overwrites the transfer buffer, so its power is added before the next angle.
    for (int32_t m = 0; m < kGridPoints; m++) sum[m] += Power(EnclosureTransferBuffer[m]);
  }
  // The restore must come before this last solve, which leaves the response at the user's own
  // listening angles in the buffer. The loop below takes its on-axis level from it.
  geometry.RestorePoint();
  response.SolveDirection();
  // The vertical sweep's floor is 1e-10, the horizontal one's 1e-12.
  const double floor = vertical ? 1e-10 : 1e-12;
  const double offset = PlotOffsetDb();
  float* level = Record(vertical ? 62 : 59);
  float* power = Record(vertical ? 63 : 60);
  float* index = Record(vertical ? 64 : 61);
  for (int32_t m = 0; m < kGridPoints; m++) {
    double mean = sum[m] / kAngles;
    if (mean == 0.0) mean = 1.0;
    const double on_db = 10.0 * std::log10(Power(EnclosureTransferBuffer[m]) + floor);
    const double power_db = 10.0 * std::log10(mean + floor);
    level[m] = float(on_db + offset);
    power[m] = float(power_db + offset);
    // The offset is left out because it would cancel. On-axis power 4, mean 1 and offset 10 give
    // level 16.02, power 10 and index 6.02.
    index[m] = float(on_db - power_db);
  }
  SmoothThreePoints(power);
  SmoothThreePoints(index);
  return 0;
}

// The curve flags are not touched, so a curve that was switched on stays on and is drawn from
// these values.
void ClearPowerRecords() {
  for (int32_t r : {57, 59, 60, 62, 63}) std::fill_n(Record(r), kGridPoints, -210.0f);
  for (int32_t r : {56, 58, 61, 64}) std::fill_n(Record(r), kGridPoints, 0.0f);
}

plat::LResult SystemPowerTabProc(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                 plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      CreateButtons(page);
      return 0;
    case plat::Msg::Command:
      Command(page, int32_t(plat::LowWord(wParam)));
      return 0;
    case plat::Msg::MouseMove: {
      const plat::Point p = PointerOf(lParam);
      const int32_t n = CadPlotIndexAt(p.x, p.y, SystemPageArea());
      // Off the plot the index is negative and the plain title returns, which also keeps
      // PowerReadout from being called with it.
      SetSystemPlotTitle(n < 0 ? std::string(kSystemFrequencyTitle) : PowerReadout(n));
      return 0;
    }
    default: {
      plat::LResult result = 0;
      if (HandleSystemPageMessage(kPagePower, page, message, wParam, lParam, &result))
        return result;
      return 0;
    }
  }
}

}  // namespace kv
