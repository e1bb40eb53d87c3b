// Geometry of the enclosure curve pages: the plot of a W x H page, the five scale forms that
// map a stored value to a row, the page table (the kind each tab shows, its scale, its axis
// labels, its compare code and its read-out), the scale of a compare code, and the grid index
// under the pointer. The painter, the pages' hit tests, read-outs and highlights all map
// through these, so the picture and the clicks agree.
#pragma once

#include <cstdint>

namespace kv {

constexpr int32_t kEnclosurePageCount = 22;
constexpr int32_t kEnclosureComparePage = 21;
constexpr int32_t kConeExcursionPage = 5;
constexpr int32_t kEqualiserPage = 20;
// The smallest resolution the plots draw with (units per division).
constexpr float kEnclosureResolutionFloor = 0.001f;
constexpr const char* kEnclosureDesignTitle = "Enclosure Design";

// A page of W x H pixels: span P = W - 80 for 750 grid points from x = 60, 18 divisions of
// d = (H - 40) / 18 from y = 20 to y = H - 20.
struct BoxPlotArea {
  int32_t width = 0;
  int32_t height = 0;
  float span = 0.0f;
  float division = 0.0f;
};
BoxPlotArea MakeBoxPlotArea(int32_t width, int32_t height);

// The scale texts of the current driver record, parsed anew on every call.
struct EnclosureScaleValues {
  float centre = 90.0f;  // dB on division line 7
  float spl = 5.0f;      // dB per division
  float impedance = 10.0f;
  float groupDelay = 2.0f;
  float excursion = 1.0f;
  float velocity = 1.0f;
  float power = 0.2f;
  float emf = 1.0f;
  float pressure = 0.5f;
};
// The values as typed, or with every resolution of 0.001 or less raised to 0.001 (the centre
// stays as typed). Without a driver record: the defaults.
EnclosureScaleValues ReadEnclosureScales(bool floored);

enum class BoxScaleForm : int32_t { Level, Eq, Phase, Delay, Magnitude };
enum class BoxResolution : int32_t { None, Impedance, Excursion, Velocity, Power, Emf, Pressure };

// One scale: its form and, for the magnitude form, which resolution it reads.
struct BoxScale {
  BoxScaleForm form = BoxScaleForm::Level;
  BoxResolution resolution = BoxResolution::None;
};

// One row of the page table, by tab index.
struct BoxPageRow {
  const char* caption;
  int32_t kind;  // EnclosureCurveKind whose five slots the page shows
  BoxScale scale;
  const char* labelFormat;  // the magnitude axis labels
  const char* unit;         // the magnitude axis caption
  int32_t code;             // CompareSourceCode of the page, 0 for Compare
  const char* readout;      // the caption format of the read-out, null for Compare
};
extern const BoxPageRow kBoxPages[kEnclosurePageCount];

// The scale of a compare code 1..21; false for any other code (a cleared slot).
bool CompareCodeScale(int32_t code, BoxScale* scale);

// The resolution R of a scale: SPL for level and EQ, group delay for delay, the magnitude's own.
float ScaleResolution(const BoxScale& scale, const EnclosureScaleValues& s);

// The unlimited row of value v; not finite when the value or the resolution makes it so.
double BoxValueRow(const BoxScale& scale, float v, const EnclosureScaleValues& s,
                   const BoxPlotArea& a);
// The row a point is drawn at: the exact row limited to 19..H-21 and truncated toward zero; a
// row that is not a number lies on H - 21.
int32_t BoxDrawRow(double exact, const BoxPlotArea& a);
// The column of grid point i: trunc(60 + P i / 750).
int32_t BoxPointColumn(int32_t i, const BoxPlotArea& a);

// The grid index under the pointer, trunc((x - 60) 750 / (W - 80)), or -1 when the pointer is
// outside the plot (index outside 0..749, or y <= 19, or y >= H - 20, or no plot area).
int32_t BoxPlotIndexAt(int32_t x, int32_t y, const BoxPlotArea& a);

}  // namespace kv
