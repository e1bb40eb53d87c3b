// The system frequency window's flags, plot area, scale numbers and title.
#include "system/screens/system_plot_state.h"

#include <cmath>

#include "crossover/plots/cad_scales.h"
#include "platform/window.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"

namespace kv {

int32_t PowerCurveFlags[3] = {};
int32_t SystemSavedMeasurementFlag = 0;

CadPlotArea SystemPageArea() {
  const ClientSize& c = TabPlotArea[kWinSystemFrequencyDomain];
  return MakeCadPlotArea(c.width, c.height);
}

CadScaleValues SystemScaleValues() {
  CadScaleValues s = CurrentCadScaleValues();
  s.centre = std::trunc(s.centre);
  s.resolution = std::trunc(s.resolution);
  // A scale text of 0 (or below) read from a file would put every label on
  // 0 and divide the curves by zero: it reads as the default 1 ms per division.
  if (!(s.groupDelay > 0.0f)) s.groupDelay = 1.0f;
  return s;
}

int32_t SystemRecordPlotMode(const float* record) {
  const float w = record[756];
  return w >= 0.0f && w < 12.0f ? static_cast<int32_t>(w) : 0;
}

void SetSystemPlotTitle(const std::string& text) {
  plat::Hwnd host = WindowHandle(kWinSystemFrequencyDomain);
  if (host != nullptr && plat::IsWindow(host)) plat::SetWindowText(host, text);
}

void InvalidateSystemPlotWindow(plat::Hwnd page) {
  plat::Hwnd host = WindowHandle(kWinSystemFrequencyDomain);
  if (host != nullptr && plat::IsWindow(host)) plat::InvalidateWindow(host, true);
  if (page != nullptr && plat::IsWindow(page)) plat::InvalidateWindow(page, true);
}

void ResetSystemPlotState() {
  for (int32_t& f : PowerCurveFlags) f = 0;
  SystemSavedMeasurementFlag = 0;
}

}  // namespace kv
