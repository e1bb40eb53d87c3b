/*
 * Maps stored curve values to pixels and pointer positions back to grid points, for each page of
 * enclosure curves. A page takes its scale from kBoxPages, or by compare code from
 * CompareCodeScale; ReadEnclosureScales supplies the resolutions from the current driver record.
 * BoxValueRow combines these with a BoxPlotArea into an exact row, which may lie outside the plot
 * or not be finite, and BoxDrawRow then limits it to a row that can be drawn. The functions keep
 * no state of their own.
 */
#include "enclosure/screens/enclosure_plot_mapping.h"

#include <cmath>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "store/global_store.h"

namespace kv {

namespace {

using F = BoxScaleForm;
using R = BoxResolution;

constexpr BoxScale kLevel{F::Level, R::None};
constexpr BoxScale kEq{F::Eq, R::None};
constexpr BoxScale kPhase{F::Phase, R::None};
constexpr BoxScale kDelay{F::Delay, R::None};
constexpr BoxScale Magnitude(R r) {
  return {F::Magnitude, r};
}

// All read-out formats take the same four arguments in the same order: a string, an integer, the
// value and the frequency.
constexpr const char* kAmpl = "%s - Selected Curve %d, Ampl = %.2f dB, Freq = %.1f Hz";
constexpr const char* kPhaseOut = "%s - Selected Curve %d, Phase = %.2f Deg, Freq = %.1f Hz";
constexpr const char* kExc = "%s - Selected Curve %d, Exc = %.2f mm, Freq = %.1f Hz";
constexpr const char* kVel = "%s - Selected Curve %d, Vel = %.2f m/s, Freq = %.1f Hz";
constexpr const char* kPress = "%s - Selected Curve %d, Press = %.2f kPa, Freq = %.1f Hz";

// With flooring on, zero and negative values also become 0.001, so a division by the result cannot
// be a division by zero.
float Floored(float v, bool floored) {
  // A NaN (a garbage text cannot give one, but a record can) counts as "0.001 or less".
  return floored && !(v > kEnclosureResolutionFloor) ? kEnclosureResolutionFloor : v;
}

}  // namespace

// The array index is the tab index, so the order of rows matters. The scale of a row has to agree
// with what CompareCodeScale returns for its code, or the same curve would be drawn differently on
// the Compare page.
const BoxPageRow kBoxPages[kEnclosurePageCount] = {
    {"Sys SPL", 0, kLevel, "", "", 1, kAmpl},
    {"Sys Phase", 1, kPhase, "", "", 2, kPhaseOut},
    {"Gr Del", 2, kDelay, "", "", 3,
     "%s - Selected Curve %d, Group delay = %.2f ms, Freq = %.1f Hz"},
    {"Zin", 3, Magnitude(R::Impedance), "%.1f", "ohm", 4,
     "%s - Selected Curve %d, Zin = %.2f ohm, Freq = %.1f Hz"},
    {"Zin Phase", 18, kPhase, "", "", 5, kPhaseOut},
    {"Cone Exc", 4, Magnitude(R::Excursion), "%.1f", "mm", 6, kExc},
    {"Cone Vel", 5, Magnitude(R::Velocity), "%.0f", "m/s", 7, kVel},
    {"Power Demand", 8, Magnitude(R::Power), "%.1f", "W", 8,
     "%s - Selected Curve %d, Pow = %.2f W, Freq = %.1f Hz"},
    {"Back EMF", 6, Magnitude(R::Emf), "%.1f", "V", 9,
     "%s - Selected Curve %d, EMF = %.2f V, Freq = %.1f Hz"},
    {"Front Vent Air Exc", 14, Magnitude(R::Excursion), "%.1f", "mm", 14, kExc},
    {"Front Vent Air Vel", 15, Magnitude(R::Velocity), "%.0f", "m/s", 15, kVel},
    {"Front Vent SPL", 16, kLevel, "", "", 16, kAmpl},
    {"Front Box Press", 13, Magnitude(R::Pressure), "%.1f", "kPa", 17, kPress},
    {"Driver SPL", 20, kLevel, "", "", 19, kAmpl},
    {"Driver Phase", 21, kPhase, "", "", 20, kPhaseOut},
    {"Vent Phase", 12, kPhase, "", "", 18, kPhaseOut},
    {"Rear Vent Air Exc", 9, Magnitude(R::Excursion), "%.1f", "mm", 11, kExc},
    {"Rear Vent Air Vel", 10, Magnitude(R::Velocity), "%.0f", "m/s", 12, kVel},
    {"Rear Vent SPL", 11, kLevel, "", "", 13, kAmpl},
    {"Rear Box Press", 7, Magnitude(R::Pressure), "%.1f", "kPa", 10, kPress},
    {"EQ", 17, kEq, "", "", 21, kAmpl},
    {"Compare", 19, kLevel, "", "", 0, nullptr},
};

// A page of 880 x 400 gives a span of 800 and a division of 20 pixels.
BoxPlotArea MakeBoxPlotArea(int32_t width, int32_t height) {
  BoxPlotArea a;
  a.width = width;
  a.height = height;
  a.span = float(width - 80);
  a.division = float(height - 40) / 18.0f;
  return a;
}

EnclosureScaleValues ReadEnclosureScales(bool floored) {
  EnclosureScaleValues s;
  if (CurrentDriverRecord == nullptr) return s;
  const DriverRecord& r = *CurrentDriverRecord;
  auto value = [&](int32_t offset) { return Floored(float(DriverTextValue(r, offset)), floored); };
  // The centre is a level and not a divisor, so zero and negative values are legitimate and it is
  // not floored.
  s.centre = float(DriverTextValue(r, kFieldSplCentre));
  s.spl = value(kFieldSplResolution);
  s.impedance = value(kFieldImpedanceResolution);
  s.groupDelay = value(kFieldGroupDelayResolution);
  s.excursion = value(kFieldExcursionResolution);
  s.velocity = value(kFieldVelocityResolution);
  s.power = value(kFieldPowerResolution);
  s.emf = value(kFieldEmfResolution);
  s.pressure = value(kFieldPressureResolution);
  return s;
}

// On false, *scale is left untouched, so the caller must check the result before using it.
bool CompareCodeScale(int32_t code, BoxScale* scale) {
  switch (code) {
    case 1:
    case 13:
    case 16:
    case 19:
      *scale = kLevel;
      return true;
    case 2:
    case 5:
    case 18:
    case 20:
      *scale = kPhase;
      return true;
    case 3:
      *scale = kDelay;
      return true;
    case 21:
      *scale = kEq;
      return true;
    case 4:
      *scale = Magnitude(R::Impedance);
      return true;
    case 6:
    case 11:
    case 14:
      *scale = Magnitude(R::Excursion);
      return true;
    case 7:
    case 12:
    case 15:
      *scale = Magnitude(R::Velocity);
      return true;
    case 8:
      *scale = Magnitude(R::Power);
      return true;
    case 9:
      *scale = Magnitude(R::Emf);
      return true;
    case 10:
    case 17:
      *scale = Magnitude(R::Pressure);
      return true;
    default:
      return false;
  }
}

float ScaleResolution(const BoxScale& scale, const EnclosureScaleValues& s) {
  switch (scale.form) {
    case F::Level:
    case F::Eq:
      return s.spl;
    case F::Delay:
      return s.groupDelay;
    case F::Phase:
      // Phase has a fixed 20 degrees per division, the same figure as the factor 0.05 in
      // BoxValueRow.
      return 20.0f;
    case F::Magnitude:
      break;
  }
  switch (scale.resolution) {
    case R::Impedance:
      return s.impedance;
    case R::Excursion:
      return s.excursion;
    case R::Velocity:
      return s.velocity;
    case R::Power:
      return s.power;
    case R::Emf:
      return s.emf;
    case R::Pressure:
      return s.pressure;
    case R::None:
      break;
  }
  return 1.0f;
}

double BoxValueRow(const BoxScale& scale, float v, const EnclosureScaleValues& s,
                   const BoxPlotArea& a) {
  const double d = a.division;
  const double r = ScaleResolution(scale, s);
  switch (scale.form) {
    case F::Level:
      return 20.0 + 7.0 * d + (double(s.centre) - v) * d / r;
    case F::Eq:
      return 20.0 + 7.0 * d - double(v) * d / r;
    case F::Phase:
      return 20.0 + 9.0 * d - 0.05 * d * v;
    case F::Delay:
      return 20.0 + 9.0 * d - double(v) * d / r;
    case F::Magnitude:
      break;
  }
  // Magnitudes start from the bottom edge: at 10 ohm per division, 5 ohm lies half a division
  // above it, at row 370 of 400.
  return double(a.height - 20) - double(v) * d / r;
}

int32_t BoxDrawRow(double exact, const BoxPlotArea& a) {
  const int32_t bottom = a.height - 21;
  // Limiting before the conversion matters, because converting NaN or a huge value to an integer
  // is undefined.
  if (std::isnan(exact) || exact > double(bottom)) return bottom;
  if (exact < 19.0) return 19;
  return int32_t(exact);
}

int32_t BoxPointColumn(int32_t i, const BoxPlotArea& a) {
  return int32_t(float(i) * a.span / 750.0f + 60.0f);
}

int32_t BoxPlotIndexAt(int32_t x, int32_t y, const BoxPlotArea& a) {
  // Rejects pages without a plot area first, which also keeps the span from being zero in the
  // division below.
  if (a.width <= 80 || a.height <= 40) return -1;
  // Undoes BoxPointColumn: at a width of 880, column 460 gives 400 * 750 / 800 = 375, and point
  // 375 is drawn in column 460.
  const int32_t n = int32_t(float(x - 60) * 750.0f / a.span);
  if (n < 0 || n > 749) return -1;
  if (!(19 < y && y < a.height - 20)) return -1;
  return n;
}

}  // namespace kv
