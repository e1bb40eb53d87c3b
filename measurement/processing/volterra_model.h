// The Volterra driver model: a lumped loudspeaker whose force factor BL(x),
// suspension stiffness K(x) and voice-coil inductance Le(x) are quadratic in
// the cone excursion x (metres), evaluated in the frequency domain through its
// first three Volterra kernels. The kernels give the complex cone acceleration
// at the fundamental (per volt), at the second harmonic (per volt squared) and
// at the third (per volt cubed). Single precision throughout; complex values
// are (real, imaginary) pairs of floats.
//
// The model reads its fifteen parameter texts at every evaluation, so an edit
// counts at the next drawing or fit. It draws its predicted F1, F2 and F3
// levels and the three polynomials over the Volterra picture, on the Volterra
// grid of this file, which nothing outside the Volterra screen reads or writes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/draw.h"

namespace kv {

// ---- The parameter texts ---------------------------------------------------

constexpr int32_t kVolterraTextBytes = 21;
constexpr int32_t kVolterraParameterCount = 15;
// The fifteen parameter texts in their slots, then the four setting texts
// (fit From, fit To, slope, corner).
enum VolterraTextSlot : int32_t {
  kVolterraBl = 0,
  kVolterraB1,
  kVolterraB2,
  kVolterraVas,
  kVolterraK1,
  kVolterraK2,
  kVolterraLe,
  kVolterraL1,
  kVolterraL2,
  kVolterraRm,
  kVolterraM,
  kVolterraRe,
  kVolterraEg,
  kVolterraVb,
  kVolterraDia,
  kVolterraFitFrom,
  kVolterraFitTo,
  kVolterraSlope,
  kVolterraCorner,
  kVolterraTextCount
};
using VolterraTexts = char[kVolterraTextCount][kVolterraTextBytes];

// rho c^2 of air at 1.18 kg/m^3 and 344.4 m/s, in Pa.
constexpr float kVolterraAirBulkModulus = 139961.4048f;
// The stiffness the model takes when a volume is not positive, N/m.
constexpr float kVolterraStiffnessWithoutVolume = 0.001f;

// ---- The model values ------------------------------------------------------

// The twelve values every kernel takes, in this order. The caller decides
// where they come from (the texts, or a fit's current variables).
struct VolterraModelValues {
  float re = 0, bl = 0, b1 = 0, b2 = 0, rm = 0, le = 0, l1 = 0, l2 = 0, m = 0, k0 = 0, k1 = 0,
        k2 = 0;
};

// The cone area and the air stiffnesses the texts give. Ks0 and Kb0 are 0 and
// K0 is 0.001 N/m unless both volumes are greater than 0.
struct VolterraAirStiffness {
  float sd = 0;          // m^2
  float vas = 0;         // m^3
  float vb = 0;          // m^3
  float ks0 = 0;         // N/m, the suspension's air-equivalent stiffness
  float kb0 = 0;         // N/m, the box's
  float k0 = 0;          // N/m, their sum or 0.001
  bool volumes = false;  // both volumes greater than 0
};
VolterraAirStiffness VolterraAirStiffnessFrom(float dia, float vasLitres, float vbLitres);

// The box's restoring force expanded to second order in the excursion, as the
// incremental stiffness Kb0 + Kb1 x + Kb2 x^2 (N/m, N/m^2, N/m^3) of an
// adiabatic box (gamma 1.4): Kb1 = -2.4 Kb0 Sd/Vb, Kb2 = 1.7 (-Kb1) Sd/Vb.
struct VolterraBoxTerms {
  float kb0 = 0, kb1 = 0, kb2 = 0;
};
VolterraBoxTerms VolterraBoxTermsFrom(const VolterraAirStiffness& air);

// The model as the texts give it: the twelve values, the drive and the air.
struct VolterraModel {
  VolterraModelValues values;
  float eg = 0;  // drive voltage, V
  VolterraAirStiffness air;
};
// Parses the texts (atof rules: what does not parse reads 0).
VolterraModel VolterraModelFromTexts(const VolterraTexts& texts);
// The working texts: those kept with the preferences (null before start-up).
VolterraTexts* VolterraWorkingTexts();

// The refusal of parameter `slot`'s text (0..14), or "": the whole text one finite number in
// the parameter's range (records/volterra_parameter_ranges.h).
std::string VolterraParameterTextFault(int32_t slot, const char* text, double* value = nullptr);
// The refusal of the fifteen parameter texts as a model, or "": the first text refused, then a
// BL not above 0 (every kernel divides by it) and a diameter not above 0 (no cone area, so no
// air stiffness for the volumes to give).
std::string VolterraModelTextsFault(const VolterraTexts& texts);

// ---- The kernels -------------------------------------------------------------

struct VolterraComplex {
  float re = 0, im = 0;
};

// Driver polynomial coefficients shared by all kernels, divided by BL.
struct VolterraDriverCoefficients {
  float a0 = 0, a1 = 0, a2 = 0, a3 = 0;
};
// Second-order coefficients (q1..q7) and third-order ones (r1..r7).
struct VolterraSecondCoefficients {
  float q1 = 0, q2 = 0, q3 = 0, q4 = 0, q5 = 0, q6 = 0, q7 = 0;
};
struct VolterraThirdCoefficients {
  float r1 = 0, r2 = 0, r3 = 0, r4 = 0, r5 = 0, r6 = 0, r7 = 0;
};
VolterraDriverCoefficients VolterraDriverCoefficientsOf(const VolterraModelValues& v);
VolterraSecondCoefficients VolterraSecondCoefficientsOf(const VolterraModelValues& v);
VolterraThirdCoefficients VolterraThirdCoefficientsOf(const VolterraModelValues& v);

// P(w) = (a0 - a2 w^2) + j (a1 w - a3 w^3): the voltage per excursion over BL.
VolterraComplex DriverPolynomial(float a0, float a1, float a2, float a3, float w);
// 1/P(w), the excursion per volt.
VolterraComplex ReciprocalDriverPolynomial(float a0, float a1, float a2, float a3, float w);
// H1(w) = -w^2 / P(w); frequencies in rad/s.
VolterraComplex LinearDriverResponse(const VolterraModelValues& v, float w);
// H2(w1, w2) = 0.5 (w1 + w2)^2 G(w1, w2).
VolterraComplex SecondOrderVolterraKernel(const VolterraModelValues& v, float w1, float w2);
// H3(w1, w2, w3) = (W^2 / 6) R(W) N3 with W = w1 + w2 + w3.
VolterraComplex ThirdOrderVolterraKernel(const VolterraModelValues& v, float w1, float w2,
                                         float w3);

// ---- Harmonic levels ---------------------------------------------------------

// Power of a complex amplitude; a power not above 0 is 1e-8 (a NaN stays NaN).
float VolterraPower(VolterraComplex a);

// The powers of the fundamental, the second and the third harmonic at f (Hz)
// for drive eg: A1 = -(Eg 0.5) H1(w), A2 = Eg^2 0.25 H2(w, w),
// A3 = Eg^3 0.125 H3(w, w, w), all three from the same values.
struct VolterraHarmonicPowers {
  float p1 = 0, p2 = 0, p3 = 0;
};
VolterraHarmonicPowers VolterraHarmonicPowersAt(const VolterraModelValues& v, float eg, float f);

// ---- The Volterra grid -------------------------------------------------------

constexpr int32_t kVolterraGridPoints = 750;
// Grid point i is drawn at pixel column kVolterraGridColumn0 + i.
constexpr int32_t kVolterraGridColumn0 = 80;

// f[i] = start (stop/start)^(i/750) for the range codes (a code outside 0..7
// reads as the nearest), so f[0] is the start frequency and f[749] lies one
// step below the stop.
void BuildVolterraGrid(int32_t startCode, int32_t stopCode, float (&f)[kVolterraGridPoints]);
// The grid of the preferences' "Non-Linear Screen" range codes, rebuilt when
// they have changed. Every Volterra computation and painter reads this one.
const float* VolterraFrequencyGrid();
// The range codes the grid stands on (the preferences', defaults before start-up).
int32_t VolterraRangeStartCode();
int32_t VolterraRangeStopCode();

// A frequency text's grid index: the value limited to 1 .. 98686.90625 Hz,
// then the index before the first grid point above it (0 when the first is
// above, 749 when none is).
int32_t VolterraGridIndex(const float* f, double hz);
int32_t VolterraGridIndexOfText(const char* text, int32_t capacity);

// ---- The Volterra screen's shared state --------------------------------------

// The grid indices of the sweep's lower frequency, of the tone being played and
// of the upper frequency (0..749), shared with the THD/IMD analyser.
extern int32_t SweepStartIndex;
extern int32_t SweepCurrentIndex;
extern int32_t SweepStopIndex;
// dB per 30-pixel division of the spectrum displays: 0 = 3, 1 = 5, 2 = 10, 3 = 20.
extern int32_t SplScaleMode;

// The slope correction of the measured curves at grid point i, in dB of
// 10 log10(r + floor) (r = 1 from the corner index on); the corner index and
// slope are the preferences' (an index outside 0..749 or a slope that is not
// finite reads as none).
float VolterraSlopeCorrectionDb(const float* grid, int32_t i, float floor);

// The "SPL" "+/-dB" text the model drawing adds (kept with the preferences;
// "0.0" before start-up), and its value.
const char* ModelLevelOffsetText();
float ModelLevelOffset();

// ---- The model curves --------------------------------------------------------

// How one drawer draws: the pens of F1, F2 and F3 and the constants c of
// 60 log10(p + c). The polynomials' pens are the same for all.
struct VolterraCurveStyle {
  plat::Pen f1, f2, f3;
  float c1 = 1e-11f, c2 = 1e-11f, c3 = 1e-11f;
};
constexpr plat::Pen kVolterraBlPen = plat::SolidPen(1, plat::Rgb(0, 0, 164));
constexpr plat::Pen kVolterraKPen = plat::SolidPen(1, plat::Rgb(0, 128, 0));
constexpr plat::Pen kVolterraLePen = plat::SolidPen(1, plat::Rgb(192, 0, 0));

constexpr VolterraCurveStyle kVolterraModelStyle{plat::SolidPen(1, plat::Rgb(192, 0, 0)),
                                                 plat::SolidPen(1, plat::Rgb(0, 196, 255)),
                                                 plat::SolidPen(1, plat::Rgb(255, 228, 0))};
constexpr VolterraCurveStyle kVolterraModelFinalStyle{plat::SolidPen(2, plat::Rgb(192, 0, 0)),
                                                      plat::SolidPen(1, plat::Rgb(0, 196, 255)),
                                                      plat::SolidPen(1, plat::Rgb(255, 228, 0))};
// The two fits' drawings; `final` is the drawing that ends a fit.
VolterraCurveStyle VolterraSecondHarmonicFitStyle(bool final);
VolterraCurveStyle VolterraThirdHarmonicFitStyle(bool final);

// What a drawing computed: the three powers per grid point below the stop
// index (the fits read their levels from here).
struct VolterraModelPowers {
  float p1[kVolterraGridPoints] = {}, p2[kVolterraGridPoints] = {}, p3[kVolterraGridPoints] = {};
  int32_t count = 0;
};

// What one drawing reads besides the model.
struct VolterraDrawing {
  const float* grid = nullptr;  // kVolterraGridPoints frequencies
  int32_t stopIndex = 0;        // F1..F3 are drawn for grid points 0 .. stopIndex - 1
  float offset = 0;             // dB; positive moves the curves down 6 px per dB
};

// The level row y = 400 - 60 log10(p + c) - 6 offset, clamped at 430 below;
// false for a point that is not drawn (a power or row that is not finite).
bool VolterraModelRow(float p, float c, float offset, int32_t& y);
// The polynomial row 680 - 10 value clamped to 470..680; false when not finite.
bool VolterraPolynomialRow(float value, int32_t& y);

// Draws F1, F2 and F3 of the model and its BL(x), K(x) and Le(x) over the
// picture in the style's pens, restoring the pen; nothing is erased. Fills
// `powers` when given.
void DrawVolterraModelCurves(plat::Dc& dc, const VolterraCurveStyle& style,
                             const VolterraModel& model, const VolterraDrawing& drawing,
                             VolterraModelPowers* powers = nullptr);

// The drawing as the screen's "Plot Model" makes it: the working texts, the
// Volterra grid, SweepStopIndex and the level offset; returns 0.
int32_t PlotVolterraModel(plat::Dc& dc);
// The same inputs for other drawers (PlotVolterraModelFinal, the fits).
VolterraDrawing VolterraWorkingDrawing();

}  // namespace kv
