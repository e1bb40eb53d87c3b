// The horn-loaded box: a closed rear chamber behind the cone, a horn of 32 equal segments of
// (optionally stuffed) air in front of it, radiating from its mouth. Its members, called with
// an enclosure curve code, return 0 after writing the curve into the next slot of the code's
// kind (pens, legend, slot advanced, last simulated type 10), or 1 after a data error; the
// refused "Tractrix" law is a data error too, announced once per plot.
//   response  0 SPL, 1 phase, 2 group delay
//   cone      0 excursion, 1 velocity, 2 back EMF, 3 rear chamber pressure
//   impedance 0 Zin, 1 power demand, 2 Zin phase
// The segment table and the horn at one frequency serve the members and the horn's
// impedance model.
#pragma once

#include <complex>
#include <cstdint>

#include "enclosure/solver/line_model.h"

namespace kv {

int32_t ComputeHornResponseCurves(int32_t code);
int32_t ComputeHornConeCurves(int32_t code);
int32_t ComputeHornImpedanceCurves(int32_t code);

// The start of a plot: the next refusal of the "Tractrix" law shows its message again.
void ResetHornRefusalNotice();

// The horn's texts and list word in the driver record (the rear chamber, length and stuffing
// are the box's and the line's).
constexpr int32_t kFieldHornFlare = 27659;   // m (1/m) of the exponential law, T of the hyperbolic
constexpr int32_t kFieldHornThroat = 27670;  // throat area / cone area
constexpr int32_t kFieldHornType = 27684;    // int, HornFlareType
constexpr int32_t kFieldHornF3 = 28080;      // Hz, cut-off of the hyperbolic law

inline constexpr const char* kHornOverstuffed = "Horn Overstuffed or Too Long";
inline constexpr const char* kOptionNotImplemented = "Option Not Implemented In This Release";

// The flare laws of the "Horn Type" list.
enum HornFlareType : int32_t {
  kHornConical = 0,
  kHornExponential = 1,
  kHornTractrix = 2,  // refused
  kHornHyperbolic = 3,
};

constexpr int32_t kHornSegments = 32;

template <typename T>
struct HornSegmentTable {
  T length{};                 // of every segment, L / 32 (m)
  T area[kHornSegments]{};    // at the segment's start x_j = j L / 32 (m^2)
  T radius[kHornSegments]{};  // of the circle of that area (m); the last is the mouth's
};

// The table of a horn of length L (m) and throat area St (m^2) by the law: conical
// St (1 + x)^2, exponential St e^(m x), hyperbolic St (cosh(x / x0) + T sinh(x / x0))^2
// (`flare` is m or T, `x0` the hyperbolic length constant). False for "Tractrix" and unknown
// laws (the table is then not filled).
template <typename T>
bool BuildHornSegmentTable(int32_t law, T length, T throatArea, T flare, T x0,
                           HornSegmentTable<T>& table);

// The horn at one frequency f (Hz) with its air: the impedance at the throat (the chain of
// the segments' input impedances from the mouth's radiation impedance back to the throat) and
// the mouth's volume velocity per unit throat volume velocity (the march of pressure and flow
// from the throat to the mouth, segment by segment).
template <typename T>
struct HornAtFrequency {
  std::complex<T> throat;
  std::complex<T> mouthPerThroat;
};

template <typename T>
HornAtFrequency<T> SolveHorn(const HornSegmentTable<T>& table, const LineStuffing<T>& air, T f);

}  // namespace kv
