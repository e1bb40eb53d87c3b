// The horn-loaded box: a closed rear chamber behind the cone, a horn of (optionally stuffed)
// air in front of it, radiating from its mouth. Its members, called with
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
// The most sections a table holds (a finer cut of the same horn gives the same horn: each
// section is exact).
constexpr int32_t kHornMaxSegments = 128;

// A horn cut into `segments` equal sections from the throat (x = 0) to the mouth (x = L).
// Every law here keeps q = sqrt(S) with q'' / q constant along the horn (conical 0,
// exponential m^2 / 4, hyperbolic 1 / x0^2), so Webster's equation in q p has constant
// coefficients and each section is its exact two-port; the cut only serves the march of
// pressure and flow.
template <typename T>
struct HornSegmentTable {
  int32_t segments = kHornSegments;
  T length{};                       // of every section, L / segments (m)
  T area[kHornMaxSegments + 1]{};   // at the boundaries x_j = j L / segments (m^2)
  T radius[kHornMaxSegments + 1]{};  // of the circle of that area (m); radius[segments] the mouth's
  T slope[kHornMaxSegments + 1]{};  // dq/dx at the boundaries, q = sqrt(S)
  T curvature{};                    // q'' / q (1/m^2)
  T Mouth() const { return radius[segments]; }
};

// The table of a horn of length L (m) and throat area St (m^2) by the law: conical
// St (1 + x)^2, exponential St e^(m x), hyperbolic St (cosh(x / x0) + T sinh(x / x0))^2
// (`flare` is m or T, `x0` the hyperbolic length constant), cut into `segments` sections
// (1 .. kHornMaxSegments). False for "Tractrix", unknown laws and a count out of range (the
// table is then not filled).
template <typename T>
bool BuildHornSegmentTable(int32_t law, T length, T throatArea, T flare, T x0,
                           HornSegmentTable<T>& table, int32_t segments = kHornSegments);

// The horn at one frequency f (Hz) with its air: the impedance at the throat (the chain of
// the sections' input impedances from the mouth's radiation impedance back to the throat) and
// the mouth's volume velocity per unit throat volume velocity (the march of pressure and flow
// from the throat to the mouth, section by section).
template <typename T>
struct HornAtFrequency {
  std::complex<T> throat;
  std::complex<T> mouthPerThroat;
};

template <typename T>
HornAtFrequency<T> SolveHorn(const HornSegmentTable<T>& table, const LineStuffing<T>& air, T f);

// The same horn ending in the mouth load zmouth (Pa s/m^3) instead of its radiation.
template <typename T>
HornAtFrequency<T> SolveHornInto(const HornSegmentTable<T>& table, const LineStuffing<T>& air,
                                 T f, std::complex<T> zmouth);

}  // namespace kv
