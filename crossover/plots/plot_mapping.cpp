// The crossover plots' value mappings and pointer index; see plot_mapping.h.
#include "crossover/plots/plot_mapping.h"

#include <cmath>
#include <cstdio>

namespace kv {

CadPlotArea MakeCadPlotArea(int32_t width, int32_t height) {
  CadPlotArea a;
  a.width = width;
  a.height = height;
  a.q = float(height - 40) / 18.0f;
  return a;
}

float CurvePowerScale(float typed) {
  return typed < 0.1f || !std::isfinite(typed) ? 0.1f : typed;
}

bool SplIsRelative(int32_t plotMode) {
  return plotMode == 0 || plotMode == 2;
}

float CadCurveRowExact(CadQuantity quantity, float v, int32_t plotMode, const CadScaleValues& s,
                       const CadPlotArea& area) {
  const float q = area.q;
  const float h = float(area.height);
  switch (quantity) {
    case CadQuantity::Spl:
      if (SplIsRelative(plotMode)) return 20.0f + 7.0f * q - (q / s.resolution) * v;
      [[fallthrough]];
    case CadQuantity::TargetSpl:
      return 20.0f + 7.0f * q - (q / s.resolution) * v + (q / s.resolution) * (s.centre - 90.0f);
    case CadQuantity::Phase:
      return 20.0f + 9.0f * q - 0.05f * q * v;
    case CadQuantity::Impedance:
      return h - 20.0f - (q / s.impedance) * v;
    case CadQuantity::GroupDelay:
      return 20.0f + 9.0f * q - (q / s.groupDelay) * v;
    case CadQuantity::Ppdr:
      return h - 20.0f - 0.2f * q * v;
    case CadQuantity::Power:
      return 30.0f + 17.5f * q - (q / CurvePowerScale(s.power)) * v;
    case CadQuantity::Directivity:
      return 20.0f + 18.0f * q - 2.5f * (q / s.resolution) * v +
             (q / s.resolution) * (s.centre - 90.0f);
  }
  return h - 21.0f;
}

int32_t CadCurveRow(CadQuantity quantity, float v, int32_t plotMode, const CadScaleValues& s,
                    const CadPlotArea& area) {
  const float y = CadCurveRowExact(quantity, v, plotMode, s, area);
  const float bottom = float(area.height - 21);
  if (!std::isfinite(y) || y > bottom) return area.height - 21;
  if (y < 19.0f) return 19;
  return int32_t(y);
}

int32_t CadPointColumn(int32_t i, const CadPlotArea& area) {
  return int32_t(DriverPlotPointColumn(i, area.width));
}

int32_t CadPlotIndexAt(int32_t x, int32_t y, const CadPlotArea& area) {
  if (!area.HasArea()) return -1;
  const int32_t n = DriverPlotBinAtColumn(x, area.width);
  if (n < 0 || n > 749 || y < 20 || y >= area.height - 20) return -1;
  return n;
}

void GroupDelayAxisLabel(int32_t row, float groupDelay, char* text, size_t size) {
  if (size == 0) return;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, groupDelay > 1.0f ? "%.0f" : "%.2f",
                double(9 - row) * double(groupDelay));
  std::snprintf(text, size, "%.5s", buffer);
}

void PowerAxisLabel(int32_t index, float typedPower, char* text, size_t size) {
  if (size == 0) return;
  std::snprintf(text, size, "%.2f", double(index) * double(typedPower) / 10.0);
}

}  // namespace kv
