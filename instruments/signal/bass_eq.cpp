/*
 * Turns the bass equalizer's stored rows and texts into complex frequency responses.
 * ReadBassEqParameters limits the settings, the per-section functions evaluate one frequency, and
 * ChainAt multiplies high-pass, two shelves, low-pass and notch. FillBassEqTables samples that
 * product at the transform's bins, next to the fixed synthesizer low-pass. A flat section returns
 * a default-constructed BassComplex, so the chain relies on that default being 1 + 0j. Terms that
 * do not depend on frequency are worked out once, before the loop over the bins.
 */
#include "instruments/signal/bass_eq.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "records/record_text.h"

namespace kv {

BassEqSettingsRecord BassEqSettings;

namespace bass_eq {

[[gnu::always_inline]] inline BassComplex Mul(const BassComplex& a, const BassComplex& b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// Bessel polynomials from s^0 upwards, their c and the k that puts Fo near -3 dB.
struct BesselRow {
  int32_t order;
  double c, k;
  // Entry i multiplies s^i, and entry 0 equals c, which makes the low-pass c / B(s) exactly 1 at 0
  // Hz.
  double coefficients[9];
};
constexpr BesselRow kBesselRows[] = {
    {1, 1.0, 1.0, {1, 1}},
    {2, 3.0, 1.35994, {3, 3, 1}},
    {3, 15.0, 1.74993, {15, 15, 6, 1}},
    {4, 105.0, 2.13011, {105, 105, 45, 10, 1}},
    {8, 2027025.0, 3.17002, {2027025, 2027025, 945945, 270270, 51975, 6930, 630, 36, 1}},
};

// An order without a row falls back to first order; the orders from BassSlopeOrder each have a
// row.
[[gnu::always_inline]] inline const BesselRow& BesselOf(int32_t order) {
  for (const BesselRow& r : kBesselRows)
    if (r.order == order) return r;
  return kBesselRows[0];
}

// B(jw): the even powers with alternating signs as the real part, the odd
// ones as the imaginary part.
[[gnu::always_inline]] inline BassComplex BesselAt(const BesselRow& r, double w) {
  const double w2 = w * w;
  double re = 0.0, im = 0.0;
  // Both loops are Horner steps in -w^2, starting from the highest even and the highest odd power.
  // Order 3 gives re = 15 - 6w^2 and im = w (15 - w^2).
  for (int32_t i = r.order - (r.order % 2); i >= 0; i -= 2)
    re = re * -w2 + r.coefficients[i];
  for (int32_t i = r.order - 1 + (r.order % 2); i >= 1; i -= 2)
    im = im * -w2 + r.coefficients[i];
  return {re, im * w};
}

// (jx)^n.
[[gnu::always_inline]] inline BassComplex JPower(int32_t n, double x) {
  double m = 1.0;
  for (int32_t i = 0; i < n; ++i) m *= x;
  switch (n % 4) {
    case 0: return {m, 0.0};
    case 1: return {0.0, m};
    case 2: return {-m, 0.0};
    default: return {0.0, -m};
  }
}

double Limited(double v, double lo, double hi) {
  return std::clamp(v, lo, hi);
}

// A row out of range becomes flat instead of the nearest valid row, so a bad setting switches its
// section off.
int32_t RowOrFlat(int32_t row, int32_t count, int32_t flat) {
  return row >= 0 && row < count ? row : flat;
}

}  // namespace bass_eq

// The field needs room for kBassEqTextLimit characters plus the terminator. Longer text is cut,
// and a null text leaves an empty field without reaching memcpy.
void SetBassEqText(char* field, const char* text) {
  size_t n = 0;
  if (text)
    while (n < size_t(kBassEqTextLimit) && text[n] != '\0') ++n;
  if (n) std::memcpy(field, text, n);
  field[n] = '\0';
}

// Changes the types alone; slopes, frequencies, gains and Q stay in the record for when a type is
// chosen again.
void SetBassEqAllFlat(BassEqSettingsRecord& settings) {
  settings.highPassType = kBassFilterFlat;
  settings.shelf1Type = kBassShelfFlat;
  settings.shelf2Type = kBassShelfFlat;
  settings.lowPassType = kBassFilterFlat;
  settings.notchType = kBassNotchFlat;
}

// Reads the leading number, so "50 Hz" gives 50. Text without a number, an overflow and a NaN all
// give 0, which keeps the later clamp from passing a NaN on.
double BassEqTextValue(const char* text) {
  if (!text) return 0.0;
  const double v = std::strtod(text, nullptr);
  return std::isfinite(v) ? v : 0.0;
}

// Indexed by BassEqText, so the rows must stay in the order of its enumerators. The lower limits
// above 0 for each Fo and for Q matter because the responses divide by them.
const BassEqTextRange kBassEqTextRanges[kBassEqTextCount] = {
    {"High-Pass Fo", 5.0, 20000.0, "Hz"},   {"Shelf 1 Fo", 5.0, 1e7, "Hz"},
    {"Shelf 1 Gain", -100.0, 100.0, "dB"},  {"Shelf 2 Fo", 5.0, 1e7, "Hz"},
    {"Shelf 2 Gain", -100.0, 100.0, "dB"},  {"Low-Pass Fo", 5.0, 20000.0, "Hz"},
    {"Notch Q", 0.1, 100.0, ""},            {"Notch Gain", -100.0, 40.0, "dB"},
    {"Notch Fo", 5.0, 1e7, "Hz"},
};

// The value is written only when both the range and the length pass; on a fault the caller's
// number is untouched.
std::string BassEqTextFault(BassEqText which, const char* text, double* value) {
  const BassEqTextRange& r = kBassEqTextRanges[which];
  double number = 0.0;
  std::string fault = ValueTextFault(r.name, text, r.low, r.high, r.unit, &number);
  if (fault.empty()) fault = TextLengthFault(r.name, text, size_t(kBassEqTextLimit));
  if (fault.empty() && value != nullptr) *value = number;
  return fault;
}

BassEqParameters ReadBassEqParameters(const BassEqSettingsRecord& s) {
  // A text from the settings file is taken within its range.
  const auto Within = [](BassEqText which, const char* text) {
    const BassEqTextRange& r = kBassEqTextRanges[which];
    // An empty frequency reads as 0 and is raised to its lower limit, 5 Hz; an empty gain stays at
    // 0 dB.
    return bass_eq::Limited(BassEqTextValue(text), r.low, r.high);
  };
  using bass_eq::RowOrFlat;
  BassEqParameters p;
  p.highPass.type = RowOrFlat(s.highPassType, kBassFilterTypeCount, kBassFilterFlat);
  p.highPass.slope = std::clamp(s.highPassSlope, 0, kBassSlopeCount - 1);
  // A slope that had to be clamped makes the section flat, so a wrong row never selects some other
  // filter.
  if (s.highPassSlope != p.highPass.slope) p.highPass.type = kBassFilterFlat;
  p.highPass.fo = Within(kBassEqHighPassFo, s.highPassFo);
  p.lowPass.type = RowOrFlat(s.lowPassType, kBassFilterTypeCount, kBassFilterFlat);
  p.lowPass.slope = std::clamp(s.lowPassSlope, 0, kBassSlopeCount - 1);
  if (s.lowPassSlope != p.lowPass.slope) p.lowPass.type = kBassFilterFlat;
  p.lowPass.fo = Within(kBassEqLowPassFo, s.lowPassFo);
  auto shelf = [&](int32_t type, const char* gain, BassEqText gainText, const char* fo,
                   BassEqText foText) {
    BassShelfSection r;
    r.type = RowOrFlat(type, kBassShelfCount, kBassShelfFlat);
    r.gainDb = Within(gainText, gain);
    r.fo = Within(foText, fo);
    return r;
  };
  p.shelf1 = shelf(s.shelf1Type, s.shelf1Gain, kBassEqShelf1Gain, s.shelf1Fo, kBassEqShelf1Fo);
  p.shelf2 = shelf(s.shelf2Type, s.shelf2Gain, kBassEqShelf2Gain, s.shelf2Fo, kBassEqShelf2Fo);
  p.notch.type = RowOrFlat(s.notchType, kBassNotchCount, kBassNotchFlat);
  p.notch.q = Within(kBassEqNotchQ, s.notchQ);
  p.notch.gainDb = Within(kBassEqNotchGain, s.notchGain);
  p.notch.fo = Within(kBassEqNotchFo, s.notchFo);
  return p;
}

// The slope row alone sets the direction: FilterAt does not know whether it was handed the
// highPass or the lowPass section.
bool BassSlopeIsHighPass(int32_t slope) {
  return slope >= 5;
}

// Rows 0..4 and 5..9 share the orders; row 7 is a high-pass with 7 % 5 = 2, thus order 3.
int32_t BassSlopeOrder(int32_t slope) {
  static constexpr int32_t kOrders[5] = {1, 2, 3, 4, 8};
  return kOrders[std::clamp(slope, 0, kBassSlopeCount - 1) % 5];
}

namespace bass_eq {

[[gnu::always_inline]] inline BassComplex ButterworthAt(int32_t order, bool highPass, double x) {
  const double x2 = x * x;
  // These starting values are the first-order case, which the default branch keeps: D = 1 + jx and
  // |D|^2 = 1 + x^2.
  double dr = 1.0, di = x, p = 1.0 + x2;
  switch (order) {
    case 2:
      dr = 1.0 - x2;
      di = 1.414 * x;
      p = dr * dr + 2.0 * x2;
      break;
    case 3:
      dr = 1.0 - 2.0 * x2;
      di = 2.0 * x - x2 * x;
      p = dr * dr + di * di;
      break;
    case 4: {
      const double u = 1.0 - x2;
      dr = 1.0 - 3.4145 * x2 + x2 * x2;
      di = 2.6134 * x * u;
      p = dr * dr + 6.8429 * x2 * u * u;
      break;
    }
    case 8:
      dr = 1.0 + x2 * (-13.137 + x2 * (25.688 + x2 * (-13.137 + x2)));
      di = x * (5.126 + x2 * (-21.846 + x2 * (21.846 - 5.126 * x2)));
      p = dr * dr + di * di;
      break;
    default:
      break;
  }
  const double ip = 1.0 / p;
  // 1 / D is formed as conj(D) / |D|^2. First order at x = 1 gives (1 - j) / 2, magnitude 0.707.
  // The high-pass multiplies this by (jx)^n.
  const BassComplex lp{dr * ip, -di * ip};
  return highPass ? Mul(JPower(order, x), lp) : lp;
}

[[gnu::always_inline]] inline BassComplex FilterAt(const BassFilterSection& s, double f) {
  const bool high = BassSlopeIsHighPass(s.slope);
  const int32_t n = BassSlopeOrder(s.slope);
  switch (s.type) {
    case kBassFilterBessel: {
      const BesselRow& r = BesselOf(n);
      // Low-pass c / B(jw), w = k f / Fo; high-pass c / conj B(jv), v = k Fo / f.
      const BassComplex b = BesselAt(r, high ? r.k * s.fo / f : r.k * f / s.fo);
      const double m = r.c / (b.re * b.re + b.im * b.im);
      // Dividing by B flips the sign of its imaginary part, while dividing by conj B leaves it;
      // hence the two signs. The high-pass needs f above 0.
      return high ? BassComplex{b.re * m, b.im * m} : BassComplex{b.re * m, -b.im * m};
    }
    case kBassFilterButterworth:
      return ButterworthAt(n, high, f / s.fo);
    case kBassFilterLinkwitz: {
      // The square of the Butterworth of half the order; odd orders stay flat.
      if (n == 1 || n == 3) return {};
      // Each factor is about 0.707 at Fo, so the squared response is about 0.5 there, or -6 dB.
      const BassComplex h = ButterworthAt(n / 2, high, f / s.fo);
      return Mul(h, h);
    }
    default:
      return {};
  }
}

// A shelving section's terms that do not depend on f.
struct ShelfTerms {
  bool flat = true;
  bool mirrored = false;  // rows 3..5: x = Fo / f and sigma = -1
  double fo = 1.0, a = 1.0, l = 0.0;
};

ShelfTerms ShelfTermsOf(const BassShelfSection& s) {
  ShelfTerms t;
  if (s.type < 0 || s.type >= kBassShelfFlat) return t;
  const bool hiQ = s.type == 2 || s.type == 5;
  const double first = (s.type == 0 || s.type == 3) ? 1.0 : 0.0;
  t.flat = false;
  t.mirrored = s.type > 2;
  t.fo = s.fo;
  // The square root of the linear gain: 12 dB gives a = 1.995, and the shelf reaches a^2 = 3.98 on
  // its far side but a at Fo.
  t.a = std::pow(10.0, 0.025 * s.gainDb);
  // For rows 0 and 3 this reduces to l = a + 1, where a factor 1 + jx cancels and the shelf
  // becomes first order. Otherwise l is sqrt(2a), or about sqrt(a) for the rows with higher Q.
  t.l = std::sqrt(t.a) * std::sqrt(first * (t.a + 1.0 / t.a) + 2.0) / (hiQ ? 1.4142 : 1.0);
  return t;
}

[[gnu::always_inline]] inline BassComplex ShelfAt(const ShelfTerms& t, double f) {
  if (t.flat) return {};
  const double x = t.mirrored ? t.fo / f : f / t.fo;
  const double x2 = x * x;
  const double u = t.a - x2, v = 1.0 - t.a * x2;
  const double l2x2 = t.l * t.l * x2;
  // The response is a (v + jlx) / (u + jlx), expanded with the conjugate denominator. It tends to
  // 1 as x nears 0 and to a^2 for large x; mirroring x swaps the two ends and conjugates the
  // result.
  const double m = t.a / (u * u + l2x2);
  return {(u * v + l2x2) * m, (t.mirrored ? -t.l : t.l) * x * (u - v) * m};
}

// The peak/notch's damping terms of numerator and denominator.
struct NotchTerms {
  bool flat = true;
  double fo = 1.0, gn = 0.0, gd = 0.0;
};

NotchTerms NotchTermsOf(const BassNotchSection& s) {
  NotchTerms t;
  if (s.type != 0) return t;
  const double a = std::pow(10.0, 0.025 * s.gainDb);
  // Splitting by sign makes a cut the exact inverse of the equal boost: a boost has gd = 1 / Q, a
  // cut has gn = 1 / Q. With +20 dB and Q = 2, gn = 5 and gd = 0.5.
  const double damping = s.gainDb >= 0.0 ? s.q / a : s.q * a;
  t.flat = false;
  t.fo = s.fo;
  t.gn = a / damping;
  t.gd = 1.0 / (a * damping);
  return t;
}

[[gnu::always_inline]] inline BassComplex NotchAt(const NotchTerms& t, double f) {
  if (t.flat) return {};
  const double x = f / t.fo;
  const double u = 1.0 - x * x;
  const double ip = 1.0 / (u * u + t.gd * t.gd * x * x);
  // This is (u + j gn x) / (u + j gd x). At Fo u is 0 and gn / gd = a^2 remains, the full gain;
  // far from Fo it returns to 1.
  return {(u * u + t.gn * t.gd * x * x) * ip, (t.gn - t.gd) * x * u * ip};
}

struct ChainTerms {
  ShelfTerms shelf1, shelf2;
  NotchTerms notch;
};

[[gnu::always_inline]] inline BassComplex ChainAt(const BassEqParameters& p, const ChainTerms& t, double f) {
  BassComplex h = FilterAt(p.highPass, f);
  h = Mul(h, ShelfAt(t.shelf1, f));
  h = Mul(h, ShelfAt(t.shelf2, f));
  h = Mul(h, FilterAt(p.lowPass, f));
  return Mul(h, NotchAt(t.notch, f));
}

ChainTerms ChainTermsOf(const BassEqParameters& p) {
  return {ShelfTermsOf(p.shelf1), ShelfTermsOf(p.shelf2), NotchTermsOf(p.notch)};
}

}  // namespace bass_eq

BassComplex BassButterworth(int32_t order, bool highPass, double x) {
  return bass_eq::ButterworthAt(order, highPass, x);
}

BassComplex BassFilterResponse(const BassFilterSection& s, double f) {
  return bass_eq::FilterAt(s, f);
}

BassComplex BassShelfResponse(const BassShelfSection& s, double f) {
  return bass_eq::ShelfAt(bass_eq::ShelfTermsOf(s), f);
}

BassComplex BassNotchResponse(const BassNotchSection& s, double f) {
  return bass_eq::NotchAt(bass_eq::NotchTermsOf(s), f);
}

BassComplex BassEqChainResponse(const BassEqParameters& p, double f) {
  return bass_eq::ChainAt(p, bass_eq::ChainTermsOf(p), f);
}

BassComplex BassSynthLowPassAt(double f) {
  // The factor 0.0125 is 1 / 80, placing the eighth-order corner at 80 Hz.
  return BassButterworth(8, false, f * 0.0125);
}

int32_t BassEqCurveY(const BassComplex& h) {
  // Three pixels per dB, upwards from row 100. The small addend keeps log10 finite for a zero
  // response, whose -390 is then limited to -330, giving row 430.
  const double level = 30.0 * std::log10(h.re * h.re + h.im * h.im + 1e-13);
  // A NaN level (none arises from limited settings) reads as the floor.
  return int32_t(100.0 - (level > -330.0 ? level : -330.0));
}

double BassBinWidth(double rate, int32_t blockBytes) {
  // Half the byte count is the number of transform points: 16,384 bytes are 4,096 stereo frames,
  // padded to 8,192 points, so 44,100 Hz gives 5.38 Hz per bin.
  return rate / (double(blockBytes) * 0.5);
}

// Both arrays need 2 x kBassEqTableEntries floats, stored as (re, im) pairs. BassBlockSpectra
// reads them by bin number, so they must be refilled when the rate or block length changes the bin
// width.
void FillBassEqTables(const BassEqParameters& p, double binWidth, float* eq, float* lowPass) {
  const bass_eq::ChainTerms terms = bass_eq::ChainTermsOf(p);
  for (int32_t j = 0; j < kBassEqTableEntries; ++j) {
    // Bin j lies at j x the bin width. Bin 0 takes the response's limit at 0 Hz, read a
    // millionth of a bin above it: the Bessel high-pass and the mirrored shelves divide by f.
    const double f = j == 0 ? 1e-6 * binWidth : double(j) * binWidth;
    const BassComplex h = bass_eq::ChainAt(p, terms, f);
    eq[2 * j] = float(h.re);
    eq[2 * j + 1] = float(h.im);
    const BassComplex c = bass_eq::ButterworthAt(8, false, f * 0.0125);
    lowPass[2 * j] = float(c.re);
    lowPass[2 * j + 1] = float(c.im);
  }
}

}  // namespace kv
