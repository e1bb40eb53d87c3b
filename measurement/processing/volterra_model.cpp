/*
 * Parameter texts become twelve numbers, these become polynomial coefficients, and the
 * coefficients give the first, second and third order kernels at a frequency. A drawing evaluates
 * the kernels at each grid frequency below its stop index, turns them into powers and then into
 * pixel rows, and can hand the powers back to its caller. The texts, range codes, slope and level
 * offset come from the preferences record at the time of the call, with fixed defaults while that
 * record is null. Texts should pass VolterraModelTextsFault before they are used as a model,
 * because the coefficients divide by BL and nothing further down tests it.
 */
#include "measurement/processing/volterra_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "records/volterra_parameter_ranges.h"
#include "numerics/frequency_ranges.h"
#include "records/record_text.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

int32_t SweepStartIndex = 0;
int32_t SweepCurrentIndex = 0;
// While this is 0, "Plot Model" draws no harmonic curves, only the three polynomials.
int32_t SweepStopIndex = 0;
int32_t SplScaleMode = 2;

namespace {

constexpr float kTwoPi = 6.283185307179586f;
// Stands in for a power of zero only; a smaller positive power passes through VolterraPower
// unchanged.
constexpr float kPowerFloor = 1e-8f;

// ---- Complex arithmetic in single precision, as the kernels write it ----------

VolterraComplex operator+(VolterraComplex a, VolterraComplex b) {
  return {a.re + b.re, a.im + b.im};
}
VolterraComplex operator-(VolterraComplex a) {
  return {-a.re, -a.im};
}
VolterraComplex operator*(VolterraComplex a, VolterraComplex b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
VolterraComplex operator*(float s, VolterraComplex a) {
  return {s * a.re, s * a.im};
}
// j times a.
VolterraComplex TimesJ(VolterraComplex a) {
  return {-a.im, a.re};
}

float TextValue(const VolterraTexts& texts, int32_t slot) {
  return float(ParseFieldNumber(texts[slot], kVolterraTextBytes));
}

// The shared parts of every kernel: the coefficients and R at any frequency.
struct KernelContext {
  VolterraModelValues v;
  VolterraDriverCoefficients a;
  VolterraSecondCoefficients q;
  VolterraComplex R(float w) const { return ReciprocalDriverPolynomial(a.a0, a.a1, a.a2, a.a3, w); }
  VolterraComplex P(float w) const { return DriverPolynomial(a.a0, a.a1, a.a2, a.a3, w); }
};

KernelContext ContextOf(const VolterraModelValues& v) {
  return {v, VolterraDriverCoefficientsOf(v), VolterraSecondCoefficientsOf(v)};
}

// G(w1, w2) = -N2 R(w1) R(w2) R(w1 + w2), the pair term of both higher kernels.
VolterraComplex PairTerm(const KernelContext& k, float w1, float w2) {
  const VolterraSecondCoefficients& q = k.q;
  const VolterraComplex p1 = k.P(w1), p2 = k.P(w2);
  VolterraComplex n2;
  n2.re = 2.0f * q.q2 - (w1 * w1 + w2 * w2) * q.q4 + (p1.re + p2.re) * q.q1 - 2.0f * q.q6 * w1 * w2;
  n2.im = (w1 + w2) * q.q3 - (w1 * w1 * w1 + w2 * w2 * w2) * q.q5 -
          (w1 * w1 * w2 + w1 * w2 * w2) * q.q7 + (p1.im + p2.im) * q.q1;
  // The two inputs' linear responses times the response at their sum frequency, where the product
  // of the two motions acts.
  const VolterraComplex r = k.R(w1) * k.R(w2) * k.R(w1 + w2);
  // The reluctance force i^2 Le'(x) / 2 at second order: l1 i(w1) i(w2) on the cone, each
  // current Zm(w) R(w) / BL of the first-order motion, moving it as a force at w1 + w2 does
  // with the coil shorted through the source, Ze(w1 + w2) R(w1 + w2) / BL. G counts twice the
  // excursion's symmetric kernel (as the terms of N2 do).
  const VolterraModelValues& v = k.v;
  const auto mechanical = [&v](float w) { return VolterraComplex{v.k0 - v.m * w * w, w * v.rm}; };
  const VolterraComplex electrical{v.re, (w1 + w2) * v.le};
  // One factor of BL for each of the two currents and one for turning the force at the sum
  // frequency into motion.
  const float bl3 = v.bl * v.bl * v.bl;
  const VolterraComplex pull =
      (v.l1 / bl3) * (mechanical(w1) * mechanical(w2) * electrical * r);
  return -r * n2 + pull;
}

}  // namespace

// ---- The texts and the air -----------------------------------------------------

VolterraAirStiffness VolterraAirStiffnessFrom(float dia, float vasLitres, float vbLitres) {
  VolterraAirStiffness air;
  const float radius = dia * 0.005f;
  air.sd = float(3.141592653589793 * double(radius * radius));
  air.vas = vasLitres * 0.001f;
  air.vb = vbLitres * 0.001f;
  air.volumes = air.vas > 0.0f && air.vb > 0.0f;
  // Either volume at zero, negative or NaN lands here, before the divisions below. The small k0 is
  // a placeholder that keeps a0 away from zero as long as Re is not zero.
  if (!air.volumes) {
    air.k0 = kVolterraStiffnessWithoutVolume;
    return air;
  }
  const float sd2 = air.sd * air.sd;
  air.ks0 = kVolterraAirBulkModulus * sd2 / air.vas;
  air.kb0 = kVolterraAirBulkModulus * sd2 / air.vb;
  air.k0 = air.ks0 + air.kb0;
  return air;
}

VolterraBoxTerms VolterraBoxTermsFrom(const VolterraAirStiffness& air) {
  VolterraBoxTerms t;
  // Without volumes the three terms stay 0, and the division by vb is never reached.
  if (!air.volumes) return t;
  const float ratio = air.sd / air.vb;
  t.kb0 = air.kb0;
  // 2.4 is gamma + 1 for gamma 1.4. With kb0 5525 N/m, sd 0.0314 m^2 and vb 0.025 m^3 the ratio is
  // 1.257, so kb1 is about -16660 and kb2 about 35600.
  t.kb1 = -2.4f * t.kb0 * ratio;
  // (gamma + 1)(gamma + 2)/2 Kb0 (Sd/Vb)^2 = 1.7 (-Kb1) Sd/Vb for gamma 1.4.
  t.kb2 = 1.7f * -t.kb1 * ratio;
  return t;
}

VolterraModel VolterraModelFromTexts(const VolterraTexts& texts) {
  VolterraModel model;
  VolterraModelValues& v = model.values;
  // The linear stiffness has no text of its own: it follows from the diameter and the two volumes,
  // so editing any of these three moves k0 and with it all harmonics.
  model.air =
      VolterraAirStiffnessFrom(TextValue(texts, kVolterraDia), TextValue(texts, kVolterraVas),
                               TextValue(texts, kVolterraVb));
  v.re = TextValue(texts, kVolterraRe);
  v.bl = TextValue(texts, kVolterraBl);
  v.b1 = TextValue(texts, kVolterraB1);
  v.b2 = TextValue(texts, kVolterraB2);
  v.rm = TextValue(texts, kVolterraRm);
  v.le = TextValue(texts, kVolterraLe);
  v.l1 = TextValue(texts, kVolterraL1);
  v.l2 = TextValue(texts, kVolterraL2);
  v.m = TextValue(texts, kVolterraM);
  v.k0 = model.air.k0;
  v.k1 = TextValue(texts, kVolterraK1);
  v.k2 = TextValue(texts, kVolterraK2);
  model.eg = TextValue(texts, kVolterraEg);
  return model;
}

VolterraTexts* VolterraWorkingTexts() {
  return PreferencesRecordPtr == nullptr ? nullptr : &PreferencesRecordPtr->volterraTexts;
}

// The range table is indexed by text slot. This checks only the number of entries; their order
// must also follow VolterraTextSlot.
static_assert(kVolterraParameterRangeCount == kVolterraParameterCount);

std::string VolterraParameterTextFault(int32_t slot, const char* text, double* value) {
  return VolterraRangeTextFault(kVolterraParameterRanges[slot], text, value);
}

// Only the fifteen parameters are examined, not the four setting texts after them. The loop must
// finish first, since the two tests below it read the values it collected.
std::string VolterraModelTextsFault(const VolterraTexts& texts) {
  double values[kVolterraParameterCount] = {};
  for (int32_t slot = 0; slot < kVolterraParameterCount; ++slot) {
    // The copy gives the range check a terminated string whatever the fixed-width field holds.
    const std::string text(FieldText(texts[slot], kVolterraTextBytes));
    std::string fault = VolterraParameterTextFault(slot, text.c_str(), &values[slot]);
    if (!fault.empty()) return fault;
  }
  if (!(values[kVolterraBl] > 0.0)) return "BL Factor Missing or Negative";
  if (!(values[kVolterraDia] > 0.0))
    return "Unable To Calculate Stiffness Ks(x) and Compliance Cas(x)";
  return {};
}

// ---- Coefficients ----------------------------------------------------------------

VolterraDriverCoefficients VolterraDriverCoefficientsOf(const VolterraModelValues& v) {
  // These are the powers of jw in (k0 + jw rm - w^2 m)(re + jw le) / BL + jw BL: mechanical times
  // electrical impedance, plus the back EMF, which supplies the bl * bl in a1.
  VolterraDriverCoefficients c;
  c.a0 = v.k0 * v.re / v.bl;
  c.a1 = (v.re * v.rm + v.k0 * v.le + v.bl * v.bl) / v.bl;
  c.a2 = (v.m * v.re + v.le * v.rm) / v.bl;
  c.a3 = v.m * v.le / v.bl;
  return c;
}

// Each coefficient is linear in b1, k1 and l1. With all three at 0 the second-order kernel is 0
// and its power reads as the 1e-8 floor.
VolterraSecondCoefficients VolterraSecondCoefficientsOf(const VolterraModelValues& v) {
  const float bl2 = v.bl * v.bl;
  VolterraSecondCoefficients c;
  c.q1 = -2.0f * v.b1 / v.bl;
  c.q2 = (v.k1 * v.re * v.bl + v.b1 * v.k0 * v.re) / bl2;
  c.q3 = (2.0f * v.l1 * v.k0 * v.bl + v.b1 * v.re * v.rm + 2.0f * v.k1 * v.le * v.bl +
          3.0f * v.b1 * bl2) /
         bl2;
  c.q4 = (v.b1 * v.m * v.re + v.b1 * v.le * v.rm + v.l1 * v.rm * v.bl) / bl2;
  c.q5 = (v.b1 * v.m * v.le + v.l1 * v.m * v.bl) / bl2;
  c.q6 = (v.l1 * v.rm * v.bl - v.b1 * v.le * v.rm) / bl2;
  c.q7 = (v.l1 * v.m * v.bl - v.b1 * v.m * v.le) / bl2;
  return c;
}

// The products of b1, k1 and l1 in here give a third harmonic even when b2, k2 and l2 are 0. In
// the other direction b2, k2 and l2 do not enter the second-order kernel, so changing them leaves
// the second harmonic alone, while changing b1, k1 or l1 shifts the third.
VolterraThirdCoefficients VolterraThirdCoefficientsOf(const VolterraModelValues& v) {
  const float bl2 = v.bl * v.bl;
  VolterraThirdCoefficients c;
  c.r1 = (-2.0f * v.b2 * v.bl - v.b1 * v.b1) / bl2;
  c.r2 = (v.k2 * v.re * v.bl + v.b2 * v.k0 * v.re + v.b1 * v.k1 * v.re) / bl2;
  c.r3 = (v.b2 * v.re * v.rm - v.b2 * v.k0 * v.le + 3.0f * v.l2 * v.k0 * v.bl +
          3.0f * v.k2 * v.le * v.bl + 3.0f * v.b2 * bl2 + v.b1 * v.l1 * v.k0 +
          3.0f * v.k1 * v.l1 * v.bl + v.b1 * v.k1 * v.le + 3.0f * v.b1 * v.b1 * v.bl) /
         bl2;
  c.r4 = (v.b2 * v.m * v.re + v.b2 * v.le * v.rm + v.l2 * v.rm * v.bl + v.b1 * v.l1 * v.rm) / bl2;
  c.r5 = (v.b2 * v.m * v.le + v.l2 * v.m * v.bl + v.b1 * v.l1 * v.m) / bl2;
  c.r6 = (2.0f * v.l2 * v.rm * v.bl - 2.0f * v.b2 * v.le * v.rm) / bl2;
  c.r7 = (2.0f * v.l2 * v.m * v.bl - 2.0f * v.b2 * v.m * v.le) / bl2;
  return c;
}

// ---- Kernels -------------------------------------------------------------------------

VolterraComplex DriverPolynomial(float a0, float a1, float a2, float a3, float w) {
  return {a0 - a2 * w * w, a1 * w - a3 * w * w * w};
}

VolterraComplex ReciprocalDriverPolynomial(float a0, float a1, float a2, float a3, float w) {
  const VolterraComplex p = DriverPolynomial(a0, a1, a2, a3, w);
  // There is no guard for P = 0, which gives NaN; at w = 0 this happens when k0 or Re is 0.
  const float d = p.re * p.re + p.im * p.im;
  return {p.re / d, -p.im / d};
}

VolterraComplex LinearDriverResponse(const VolterraModelValues& v, float w) {
  const VolterraDriverCoefficients a = VolterraDriverCoefficientsOf(v);
  return -w * w * ReciprocalDriverPolynomial(a.a0, a.a1, a.a2, a.a3, w);
}

VolterraComplex SecondOrderVolterraKernel(const VolterraModelValues& v, float w1, float w2) {
  const KernelContext k = ContextOf(v);
  const float sum = w1 + w2;
  // The half undoes the double counting in G, and the squared sum turns excursion into
  // acceleration at the sum frequency. For the second harmonic, w1 = w2 = w, the factor is 2 w^2.
  return 0.5f * sum * sum * PairTerm(k, w1, w2);
}

VolterraComplex ThirdOrderVolterraKernel(const VolterraModelValues& v, float w1, float w2,
                                         float w3) {
  const KernelContext k = ContextOf(v);
  const VolterraSecondCoefficients& q = k.q;
  const VolterraThirdCoefficients r = VolterraThirdCoefficientsOf(v);
  const float W = w1 + w2 + w3;
  const float s2 = w1 * w1 + w2 * w2 + w3 * w3;
  const float s3 = w1 * w1 * w1 + w2 * w2 * w2 + w3 * w3 * w3;
  const VolterraComplex r1 = k.R(w1), r2 = k.R(w2), r3 = k.R(w3);

  const VolterraComplex g12 = PairTerm(k, w1, w2);
  const VolterraComplex g13 = PairTerm(k, w1, w3);
  const VolterraComplex g23 = PairTerm(k, w2, w3);
  // Each t joins one input's linear response with the second-order response of the other two, so
  // the index left out of g must be the index of r.
  const VolterraComplex t1 = r1 * g23, t2 = r2 * g13, t3 = r3 * g12;
  const VolterraComplex t = t1 + t2 + t3;
  const VolterraComplex Q = r1 * r2 * r3;
  const VolterraComplex U = r1 * r2 + r1 * r3 + r2 * r3;

  // The cross sums over (i; j, k): w_i (w_j + w_k) T_i.
  const VolterraComplex crossT =
      (w1 * (w2 + w3)) * t1 + (w2 * (w1 + w3)) * t2 + (w3 * (w1 + w2)) * t3;

  // The numbered terms follow the coefficients in order: 1 to 7 use q1 to q7, and 8 to 14 use r1
  // to r7.
  VolterraComplex n3 = q.q1 * (g12 + g13 + g23);  // 1
  n3 = n3 + (2.0f * q.q2) * t;                    // 2
  n3 = n3 + TimesJ((W * q.q3) * t);               // 3
  // s2 + 2 w2 w3 equals w1^2 + (w2 + w3)^2, the sum of squares PairTerm has for q4, with the
  // pair's sum frequency as the second input.
  n3 = n3 + -q.q4 * ((s2 + 2.0f * w2 * w3) * t1 + (s2 + 2.0f * w1 * w3) * t2 +
                     (s2 + 2.0f * w1 * w2) * t3);  // 4
  n3 = n3 + -q.q5 * (VolterraComplex{s2, 3.0f * w2 * w3 * (w2 + w3)} * t1 +
                     VolterraComplex{s2, 3.0f * w1 * w3 * (w1 + w3)} * t2 +
                     VolterraComplex{s2, 3.0f * w1 * w2 * (w1 + w2)} * t3);  // 5
  n3 = n3 + (-2.0f * q.q6) * crossT;                                         // 6
  n3 = n3 + -TimesJ((q.q7 * W) * crossT);                                    // 7
  n3 = n3 + (2.0f * r.r1) * U;                                               // 8
  // The 6 counts the orders of three inputs and is taken back by the division by 6 in the return,
  // as the 2 on q2 is by the half in the second-order kernel.
  n3 = n3 + (6.0f * r.r2) * Q;                                               // 9
  n3 = n3 + TimesJ((2.0f * r.r3 * W) * Q);                                   // 10
  n3 = n3 + (-2.0f * r.r4 * s2) * Q;                                         // 11
  n3 = n3 + -TimesJ((2.0f * r.r5 * s3) * Q);                                 // 12
  n3 = n3 + (-2.0f * r.r6 * (w1 * w2 + w1 * w3 + w2 * w3)) * Q;              // 13
  n3 = n3 + -TimesJ((r.r7 * (w1 * w1 * (w2 + w3) + w2 * w2 * (w1 + w3) + w3 * w3 * (w1 + w2))) *
                    Q);  // 14
  return (W * W / 6.0f) * (k.R(W) * n3);
}

// ---- Harmonic levels ------------------------------------------------------------------

float VolterraPower(VolterraComplex a) {
  const float p = a.re * a.re + a.im * a.im;
  // Written as p <= 0 so that a NaN fails the test and stays NaN; VolterraModelRow then leaves the
  // point out instead of drawing it at the floor.
  return p <= 0.0f ? kPowerFloor : p;
}

// The powers grow with the second, fourth and sixth power of eg. Doubling the drive raises the
// three levels by about 6, 12 and 18 dB, which is 36, 72 and 108 pixels in the drawing.
VolterraHarmonicPowers VolterraHarmonicPowersAt(const VolterraModelValues& v, float eg, float f) {
  const float w = kTwoPi * f;
  VolterraHarmonicPowers p;
  p.p1 = VolterraPower(-(eg * 0.5f) * LinearDriverResponse(v, w));
  p.p2 = VolterraPower((eg * eg * 0.25f) * SecondOrderVolterraKernel(v, w, w));
  p.p3 = VolterraPower((eg * eg * eg * 0.125f) *
                       ThirdOrderVolterraKernel(v, w, w, w));
  return p;
}

// ---- The grid ---------------------------------------------------------------------------

void BuildVolterraGrid(int32_t startCode, int32_t stopCode, float (&f)[kVolterraGridPoints]) {
  const double start = RangeStartHz(startCode), stop = RangeStopHz(stopCode);
  for (int32_t i = 0; i < kVolterraGridPoints; ++i)
    f[i] = float(start * std::pow(stop / start, double(i) / kVolterraGridPoints));
}

int32_t VolterraRangeStartCode() {
  return PreferencesRecordPtr == nullptr ? 2 : PreferencesRecordPtr->nonLinearStart;
}
int32_t VolterraRangeStopCode() {
  return PreferencesRecordPtr == nullptr ? 3 : PreferencesRecordPtr->nonLinearStop;
}

const float* VolterraFrequencyGrid() {
  static float grid[kVolterraGridPoints];
  // -1 can't equal a clamped code, so the first call builds the grid.
  static int32_t builtStart = -1, builtStop = -1;
  const int32_t start = std::clamp(VolterraRangeStartCode(), 0, 7);
  const int32_t stop = std::clamp(VolterraRangeStopCode(), 0, 7);
  // A rebuild overwrites the same array: pointers handed out earlier see the new frequencies, and
  // a grid index kept from before then names another frequency.
  if (start != builtStart || stop != builtStop) {
    BuildVolterraGrid(start, stop, grid);
    builtStart = start;
    builtStop = stop;
  }
  return grid;
}

int32_t VolterraGridIndex(const float* f, double hz) {
  float value = float(hz);
  if (!(value > 1.0f)) value = 1.0f;  // NaN reads as the lowest value too
  // Both literals round to the same float, so this limits the value to exactly 98686.90625.
  if (value > 98686.91f) value = 98686.90625f;
  for (int32_t i = 0; i < kVolterraGridPoints; ++i)
    if (f[i] > value) return i == 0 ? 0 : i - 1;
  return kVolterraGridPoints - 1;
}

int32_t VolterraGridIndexOfText(const char* text, int32_t capacity) {
  return VolterraGridIndex(VolterraFrequencyGrid(), ParseFieldNumber(text, size_t(capacity)));
}

// ---- The level offset ---------------------------------------------------------------------

const char* ModelLevelOffsetText() {
  return PreferencesRecordPtr == nullptr ? "0.0" : PreferencesRecordPtr->mlsProcessTexts[kModelLevelOffsetText];
}

float ModelLevelOffset() {
  return float(ParseFieldNumber(ModelLevelOffsetText(), 11));
}

// ---- The model curves -----------------------------------------------------------------------

VolterraCurveStyle VolterraSecondHarmonicFitStyle(bool final) {
  // The fitted harmonic's pen is the one that changes when the fit ends. At offset 0 a row above
  // the 430 limit needs p + c over about 0.32, so the additive constants don't show in the
  // picture.
  return {plat::SolidPen(1, plat::Rgb(192, 0, 0)),
          final ? plat::SolidPen(2, plat::Rgb(0, 164, 0)) : plat::SolidPen(1, plat::Rgb(0, 0, 164)),
          plat::SolidPen(1, plat::Rgb(0, 0, 164)),
          1e-11f,
          1e-8f,
          1e-11f};
}

VolterraCurveStyle VolterraThirdHarmonicFitStyle(bool final) {
  return {plat::SolidPen(1, plat::Rgb(192, 0, 0)),
          plat::SolidPen(1, plat::Rgb(0, 128, 0)),
          plat::SolidPen(final ? 2 : 1, plat::Rgb(0, 0, 164)),
          1e-11f,
          1e-10f,
          1e-11f};
}

namespace {

// Rows far outside any picture still convert to int without overflow.
constexpr float kRowLimit = 1.0e6f;

// A polyline drawn point by point; a point that is not drawn is left out and
// the line joins its neighbours.
class PointChain {
 public:
  explicit PointChain(plat::Dc& dc) : dc_(dc) {}
  void Add(int32_t x, int32_t y) {
    if (!started_) dc_.MoveTo(x, y);
    started_ = true;
    dc_.LineTo(x, y);
  }

 private:
  plat::Dc& dc_;
  bool started_ = false;
};

// i is the excursion in millimetres, drawn 4 pixels apart, so each plot spans x0 - 100 to x0 + 100
// with rest position at x0. The callbacks convert to metres themselves with the factors 0.001 and
// 1e-6.
template <typename Value>
void DrawPolynomial(plat::Dc& dc, const plat::Pen& pen, int32_t x0, Value value) {
  const plat::Pen old = dc.SelectPen(pen);
  PointChain chain(dc);
  for (int32_t i = -25; i <= 25; ++i) {
    int32_t y;
    if (VolterraPolynomialRow(value(float(i)), y)) chain.Add(x0 + 4 * i, y);
  }
  dc.SelectPen(old);
}

}  // namespace

bool VolterraModelRow(float p, float c, float offset, int32_t& y) {
  // 60 log10 of a power is 6 pixels per dB. A power of 100 with offset 5 gives 400 - 120 - 30 =
  // 250.
  float row = 400.0f - 60.0f * std::log10(p + c) - 6.0f * offset;
  if (!std::isfinite(row)) return false;
  if (row > 430.0f) row = 430.0f;
  // Only the bottom is limited to the picture; a high level may leave it at the top, and this
  // bound just keeps the conversion to int defined.
  y = int32_t(std::max(row, -kRowLimit));
  return true;
}

bool VolterraPolynomialRow(float value, int32_t& y) {
  // Ten pixels per unit from the base line: 12 lands on row 560, and anything from 21 up stays at
  // 470.
  float row = 680.0f - 10.0f * value;
  if (std::isnan(row)) return false;
  if (row > 680.0f) row = 680.0f;
  if (row < 470.0f) row = 470.0f;
  y = int32_t(row);
  return true;
}

void DrawVolterraModelCurves(plat::Dc& dc, const VolterraCurveStyle& style,
                             const VolterraModel& model, const VolterraDrawing& drawing,
                             VolterraModelPowers* powers) {
  const VolterraModelValues& v = model.values;
  const int32_t count =
      drawing.grid == nullptr ? 0 : std::clamp(drawing.stopIndex, 0, kVolterraGridPoints);
  // All three levels at once: the kernels share nothing between points, and
  // each curve is then one pass of the pen.
  static VolterraModelPowers scratch;
  VolterraModelPowers& p = powers == nullptr ? scratch : *powers;
  // Entries from count on are not cleared and may hold an earlier drawing's values, so readers
  // must stop at count.
  p.count = count;
  for (int32_t i = 0; i < count; ++i) {
    const VolterraHarmonicPowers h = VolterraHarmonicPowersAt(v, model.eg, drawing.grid[i]);
    p.p1[i] = h.p1;
    p.p2[i] = h.p2;
    p.p3[i] = h.p3;
  }
  const struct {
    const float* level;
    const plat::Pen& pen;
    float c;
  } curves[3] = {
      {p.p1, style.f1, style.c1}, {p.p2, style.f2, style.c2}, {p.p3, style.f3, style.c3}};
  // F3 is drawn last and covers the others where they cross. Each curve gets its own chain; a
  // shared one would join the end of one curve to the start of the next.
  for (const auto& curve : curves) {
    const plat::Pen old = dc.SelectPen(curve.pen);
    PointChain chain(dc);
    for (int32_t i = 0; i < count; ++i) {
      int32_t y;
      if (VolterraModelRow(curve.level[i], curve.c, drawing.offset, y))
        chain.Add(kVolterraGridColumn0 + i, y);
    }
    dc.SelectPen(old);
  }

  DrawPolynomial(dc, kVolterraBlPen, 120,
                 [&](float i) { return v.bl + v.b1 * 0.001f * i + v.b2 * 1e-6f * i * i; });
  // Scaled to N/mm, so 5000 N/m is drawn at 5, row 630. The inductance below is scaled to mH in
  // the same way.
  DrawPolynomial(dc, kVolterraKPen, 370, [&](float i) {
    return 0.001f * (v.k0 + v.k1 * 0.001f * i + v.k2 * 1e-6f * i * i);
  });
  DrawPolynomial(dc, kVolterraLePen, 620, [&](float i) {
    return 1000.0f * (v.le + v.l1 * 0.001f * i + v.l2 * 1e-6f * i * i);
  });
}

float VolterraSlopeCorrectionDb(const float* grid, int32_t i, float floor) {
  int32_t corner = 0;
  float s = 0.0f;
  if (PreferencesRecordPtr != nullptr) {
    corner = PreferencesRecordPtr->volterraSwitches[0];
    // The slope is kept as the bits of a float in a switch slot, so it is copied bytewise; a
    // numeric conversion would give another value.
    std::memcpy(&s, &PreferencesRecordPtr->volterraSwitches[1], sizeof s);
  }
  // Without preferences the corner stays 0, so every valid grid index takes this branch and the
  // correction is practically 0 dB. The corner test must precede the lookup of grid[corner].
  if (corner < 0 || corner >= kVolterraGridPoints || !std::isfinite(s) || i >= corner)
    return 10.0f * std::log10(1.0f + floor);
  // The correction is -s dB for each decade below the corner. With s = 20, a corner at 200 Hz and
  // a point at 20 Hz, r is 0.01, or -20 dB.
  const float r = std::pow(10.0f, (std::log10(grid[corner]) - std::log10(grid[i])) * (-s * 0.1f));
  return 10.0f * std::log10(r + floor);
}

// A snapshot of the stop index and offset, but the grid is a pointer to the shared array; take a
// new one for each drawing so that edits count.
VolterraDrawing VolterraWorkingDrawing() {
  VolterraDrawing d;
  d.grid = VolterraFrequencyGrid();
  d.stopIndex = SweepStopIndex;
  d.offset = ModelLevelOffset();
  return d;
}

int32_t PlotVolterraModel(plat::Dc& dc) {
  const VolterraTexts* texts = VolterraWorkingTexts();
  if (texts == nullptr) return 0;
  DrawVolterraModelCurves(dc, kVolterraModelStyle, VolterraModelFromTexts(*texts),
                          VolterraWorkingDrawing());
  return 0;
}

}  // namespace kv
