// What the polar views (the perspective stack, the directivity map, the half disc) and the
// balloon share about the stored polar sets: the curves of a plane in the chosen source, the
// level bands of the colour scale with their two colour orders, and the searches for the loudest
// points. A stored level v stands for v + 90 dB.
#pragma once

#include <cstdint>

namespace kv {

constexpr int32_t kPolarBandCount = 37;  // bands 0..36, 36 the highest
constexpr int32_t kPolarOnAxisIndex = 18;

// Ramp entry of legend row p (0..36, top first): p for 0..18, 55 - p for 19..36.
int32_t LegendColourOrder(int32_t p);
// Ramp entry of position k (0..36: the angle index of the stack, the level band of the map and
// the disc): k for 0..17, 36 for 18, 18 for 19, 55 - k for 20..36.
int32_t BandColourOrder(int32_t k);
// Ramp entry of band c: BandColourOrder[36 - c], so band 36 is dark red and band 0 dark blue.
inline int32_t BandRampEntry(int32_t band) {
  return BandColourOrder(36 - band);
}

// The 37 level curves (750 bins each) of one plane in source 0..6 (0 the current driver, 1..5
// the driver slots, 6 the first project record); all null when the source is out of range or
// its record is missing.
struct PolarLevelSet {
  const float* rows[kPolarBandCount] = {};
  bool Valid() const { return rows[0] != nullptr; }
  float Level(int32_t a, int32_t j) const { return rows[a][j]; }
};
PolarLevelSet PolarLevelsOf(bool horizontal, int32_t source);

// The colour scale: base (the lowest level) and step in dB as 32-bit floats, each 11-byte text
// read whole (one that is not one finite number with nothing after it gives NaN, which the
// checks below refuse).
struct PolarBandScale {
  float base;
  float step;
  bool normalised;
};
PolarBandScale PolarBandScaleOf(const char* lowest, const char* step, bool normalised);
// The views' checks: 1 <= base <= 100 and 0.01 <= step <= 20.
bool PolarBaseValid(float base);
bool PolarStepValid(float step);

// The band of level L (dB, or dB relative to the reference when normalised), -1 for none.
// Absolute: band c < 36 holds base + c step < L <= base + (c + 1) step, band 36 L > base + 36
// step. Normalised: band c < 36 holds c step < L <= (c + 1) step and band 36 L > 0.9999 x 36
// step, which wins where the two meet. The edges are the same float sums a band-by-band scan
// compares against.
int32_t PolarLevelBand(const PolarBandScale& scale, float level);

// The same rule with the edges worked out once, for the painters' many levels per paint.
class PolarBandEdges {
 public:
  explicit PolarBandEdges(const PolarBandScale& scale);
  int32_t Band(float level) const {
    if (normalised_ && double(level) > top_) return 36;
    if (level > edge_[36]) return 36;
    if (!(level > edge_[0])) return -1;  // also NaN
    // A first guess from the quotient, then the edges themselves decide.
    int32_t c = int32_t((level - edge_[0]) * inverse_step_);
    c = c < 0 ? 0 : c > 35 ? 35 : c;
    while (c > 0 && !(level > edge_[c])) c--;
    while (c < 35 && level > edge_[c + 1]) c++;
    return c;
  }

 private:
  float edge_[kPolarBandCount];  // base + c step, or c step when normalised
  float inverse_step_;
  double top_;  // 0.9999 x 36 step
  bool normalised_;
};

// The loudest points: the on-axis maximum over bins 0..748, the global maximum over angles
// 0..36 and bins 0..748 (the first found wins a tie: lower angle, then lower bin), and
// Max_Diff = | |global maximum| - |on-axis level at its bin| |. Stored levels.
struct PolarMaxima {
  float on_axis_max;
  int32_t on_axis_bin;
  float global_max;
  int32_t global_angle;
  int32_t global_bin;
  float max_diff;
};
PolarMaxima SearchPolarMaxima(const PolarLevelSet& set);

}  // namespace kv
