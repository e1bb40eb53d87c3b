/*
 * Works on complex responses held as pairs of real and imaginary arrays in one global store, and
 * on the current driver's level and phase curves, which many commands accept as destination 0.
 * Level and phase become a complex value relative to 90 dB on the way in and return to dB and
 * degrees on the way out. Buffer commands rewrite the arrays in place; commands that change the
 * driver then copy its curves to the latest measured slots and refresh its complex form, in that
 * order. The master is built from the other buffers by sum, ratio or merge and can then be copied
 * out.
 */
#include "measurement/processing/process_buffers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/phase_unwrap.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/room_capture.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

// Degrees per radian for every conversion here except the complex SPL refresh. Both directions
// must share it: 90 degrees becomes 1.57101 rad going in and 90 again coming out, while a
// different factor on one side would shift the phase at each pass.
constexpr double kDeg = 57.288;
constexpr double kDegRefresh = 57.2958;
constexpr int32_t kWords = 760;
constexpr int32_t kPenWord = 751;

bool Store() {
  return ProcessBuffers != nullptr;
}

void SetPen(float* a, int32_t entry) {
  PutPenWords(a + kPenWord, CurvePenEntry(entry));
}

void ToComplex(double db, double deg, float& re, float& im) {
  // 90 dB maps to magnitude 1 and 110 dB to 10, so buffer values stay near unity.
  const double m = std::pow(10.0, (db - 90.0) * 0.05);
  re = float(m * std::cos(deg / kDeg));
  im = float(m * std::sin(deg / kDeg));
}

// `zeroRe` stands for a real component of exactly 0 in the phase.
void ToSpl(double re, double im, float& db, float& deg, double zeroRe = 1e-9) {
  // The 1e-16 keeps the logarithm finite: a zero value reads 10 x (-16) + 90 = -70 dB.
  db = float(10.0 * std::log10(re * re + im * im + 1e-16) + 90.0);
  // The angle comes back within about half a turn either way, so a driver phase that ran further
  // is folded when it passes through here.
  deg = float(std::atan2(im, re == 0.0 ? zeroRe : re) * kDeg);
}

// Only with "Use It As Transfer Function": the driver's complex SPL from
// its level and phase.
void RefreshComplexSpl() {
  DriverRecord* d = CurrentDriverRecord;
  if (Preferences.useMlsAsTransfer != 1 || d == nullptr) return;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double m = std::pow(10.0, (d->curves.spl_db[i] - 90.0) * 0.05);
    d->curves.spl_real[i] = float(m * std::cos(d->curves.spl_phase[i] / kDegRefresh));
    d->curves.spl_imag[i] = float(m * std::sin(d->curves.spl_phase[i] / kDegRefresh));
  }
  d->spl_complex_valid = 1;
}

// The driver's curves into the latest measured slots (dB - 90, degrees).
void DriverIntoLatestSlots(bool phaseToo) {
  // Reads the driver without a null test, so callers must have found one first. Level-only changes
  // pass false and leave the phase slot alone.
  const DriverRecord* d = CurrentDriverRecord;
  float* spl = CurveSlot(LatestMeasuredSplSlot());
  float* phase = CurveSlot(LatestMeasuredPhaseSlot());
  for (int32_t i = 0; i < kGridPoints; ++i) {
    if (spl != nullptr) spl[i] = d->curves.spl_db[i] - 90.0f;
    if (phaseToo && phase != nullptr) phase[i] = d->curves.spl_phase[i];
  }
}

struct Pair {
  double re;
  double im;
};

bool InRange(int32_t v, int32_t lo, int32_t hi) {
  return v >= lo && v <= hi;
}

// Buffer c (1..6) times w[i] (complex) at every point, or the driver (0)
// through its SPL and phase as a complex value.
template <typename W>
void MultiplyInto(int32_t c, W w, double zeroRe = 1e-9) {
  if (c >= 1) {
    float* re = BufferReal(c);
    float* im = BufferImag(c);
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const auto [wr, wi] = w(i);
      // Both parts are read before either is written, since the imaginary result still needs the
      // old real part.
      const double r = re[i], m = im[i];
      re[i] = float(r * wr - m * wi);
      im[i] = float(r * wi + m * wr);
    }
    return;
  }
  DriverRecord* d = CurrentDriverRecord;
  if (d == nullptr) return;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    float re, im;
    ToComplex(d->curves.spl_db[i], d->curves.spl_phase[i], re, im);
    const auto [wr, wi] = w(i);
    const double qr = re * wr - im * wi, qi = re * wi + im * wr;
    ToSpl(qr, qi, d->curves.spl_db[i], d->curves.spl_phase[i], zeroRe);
  }
  // The slots and the complex form are derived from the driver's curves, so they are updated once
  // the whole loop has finished.
  DriverIntoLatestSlots(true);
  RefreshComplexSpl();
}

}  // namespace

float* BufferReal(int32_t n) {
  // Buffer 3 uses arrays 4 and 5, and the master, number 6, uses 10 and 11. Numbers outside 1 to 6
  // give null.
  return Store() && InRange(n, 1, 6) ? ProcessBuffers[2 * n - 2] : nullptr;
}
float* BufferImag(int32_t n) {
  return Store() && InRange(n, 1, 6) ? ProcessBuffers[2 * n - 1] : nullptr;
}

int32_t LatestMeasuredSplSlot() {
  return CurveRings[kGroupSpl] < 1 ? 0 : CurveRings[kGroupSpl] - 1;
}
int32_t LatestMeasuredPhaseSlot() {
  return CurveRings[kGroupSpl] < 1 ? 10 : CurveRings[kGroupPhase] + 9;
}

void LoadDriverIntoBuffer(int32_t n) {
  float* re = BufferReal(n);
  float* im = BufferImag(n);
  const DriverRecord* d = CurrentDriverRecord;
  // Stops at 5, so the master cannot be loaded from the driver. One null test covers both arrays,
  // as they share the same conditions.
  if (re == nullptr || d == nullptr || !InRange(n, 1, 5)) return;
  SetPen(re, 2 * n - 2);
  SetPen(im, 2 * n - 1);
  for (int32_t i = 0; i < kGridPoints; ++i)
    ToComplex(d->curves.spl_db[i], d->curves.spl_phase[i], re[i], im[i]);
}

void ClearBuffer(int32_t n) {
  float* re = BufferReal(n);
  float* im = BufferImag(n);
  if (re == nullptr) return;
  std::fill_n(re, kWords, 0.0f);
  std::fill_n(im, kWords, 0.0f);
  // The pens go in after the fill, which would otherwise zero them; the fill also supplies the
  // imaginary pen's two remaining zeros.
  std::fill_n(re + kPenWord, 3, 255.0f);
  im[kPenWord] = 192.0f;
}

void SumIntoMaster(const int32_t plus[5], const int32_t minus[5]) {
  if (!Store()) return;
  float* mr = BufferReal(kMasterBuffer);
  float* mi = BufferImag(kMasterBuffer);
  SetPen(mr, 0);
  SetPen(mi, 1);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    double r = 0.0, m = 0.0;
    for (int32_t n = 1; n <= 5; ++n) {
      // A buffer marked in both lists weighs 1 - 1 = 0 and drops out. The master is not among the
      // sources, so it can be overwritten point by point.
      const int32_t sign = plus[n - 1] - minus[n - 1];
      r += sign * double(BufferReal(n)[i]);
      m += sign * double(BufferImag(n)[i]);
    }
    mr[i] = float(r);
    mi[i] = float(m);
  }
}

void RatioIntoMaster() {
  if (!Store()) return;
  float* mr = BufferReal(kMasterBuffer);
  float* mi = BufferImag(kMasterBuffer);
  auto levelPhase = [](int32_t n, int32_t i, double& l, double& p) {
    const double re = BufferReal(n)[i], im = BufferImag(n)[i];
    // The floor bounds the quotient: an empty buffer 2 counts as -100 dB, so a buffer 1 value of 1
    // gives 100,000 instead of a division by zero, and two empty buffers give 1.
    l = 10.0 * std::log10(re * re + im * im + 1e-10);
    p = std::atan2(im, re == 0.0 ? 1e-8 : re) * kDeg;
  };
  for (int32_t i = 0; i < kGridPoints; ++i) {
    double l1, p1, l2, p2;
    levelPhase(1, i, l1, p1);
    levelPhase(2, i, l2, p2);
    const double m = std::pow(10.0, 0.05 * (l1 - l2)), q = (p1 - p2) / kDeg;
    mr[i] = float(m * std::cos(q));
    mi[i] = float(m * std::sin(q));
  }
  SetPen(mr, 2);
  SetPen(mi, 1);
  mr[kShownWord] = 1.0f;
}

int32_t MergeIndex(double hz) {
  float f = hz <= 1.0 ? 1.0f : float(hz);
  if (hz > 98686.91) f = 98686.906f;
  for (int32_t i = 0; i < kGridPoints; ++i)
    if (FrequencyGrid[i] > f) return i == 0 ? 0 : i - 1;
  return kGridPoints - 1;
}

const char* MergeIntoMaster(int32_t a, int32_t b, double hz) {
  if (!InRange(a, 1, 5)) return kMerge1Text;
  if (!InRange(b, 1, 5)) return kMerge2Text;
  if (!Store()) return nullptr;
  const int32_t k = MergeIndex(hz);
  for (int32_t p = 0; p < 2; ++p) {
    float* m = ProcessBuffers[10 + p];
    std::copy_n(ProcessBuffers[2 * a - 2 + p], k, m);
    // Buffer b is copied to the end of the array, so the words behind the curve, pen included,
    // come from b. With k = 0 the master is all b.
    std::copy(ProcessBuffers[2 * b - 2 + p] + k, ProcessBuffers[2 * b - 2 + p] + kWords, m + k);
  }
  return nullptr;
}

const char* AddLevel(int32_t c, double db) {
  if (!InRange(c, 0, 6)) return kSaveDestinationText;
  if (c >= 1) {
    const double g = std::pow(10.0, 0.05 * db);
    MultiplyInto(c, [g](int32_t) { return Pair{g, 0.0}; });
    return nullptr;
  }
  DriverRecord* d = CurrentDriverRecord;
  if (d == nullptr) return nullptr;
  // Adding directly to the dB curve leaves the phase untouched, whereas the complex route would
  // fold it.
  for (float& v : d->curves.spl_db) v = float(v + db);
  DriverIntoLatestSlots(false);
  RefreshComplexSpl();
  return nullptr;
}

const char* AddDelay(int32_t c, double ms) {
  if (!InRange(c, 0, 6)) return kSaveDestinationText;
  MultiplyInto(c, [ms](int32_t i) {
    // A positive delay turns the phase back: 1 ms at 250 Hz gives psi = pi/2 and the factor 0 -
    // 1i, which is -90 degrees. A negative one advances it.
    const double psi = ms * 2.0 * std::numbers::pi * FrequencyGrid[i] * 0.001;
    return Pair{std::cos(psi), -std::sin(psi)};
  });
  return nullptr;
}

const char* AddDiffraction(int32_t c, bool subtract) {
  if (!InRange(c, 0, 6)) return subtract ? kSubtractDestinationText : kAddDestinationText;
  if (DiffractionCurveStore == nullptr) return nullptr;
  // These numbers point one past the latest curve, and 0 falls back to the first. Phase curves
  // start at the sixth entry of the store.
  const int32_t li = DiffractionNextSlots[0], pi = DiffractionNextSlots[1];
  const float* level = DiffractionCurveStore[li < 1 ? 0 : li - 1];
  const float* phase = DiffractionCurveStore[5 + (pi < 1 ? 0 : pi - 1)];
  MultiplyInto(c, [&](int32_t i) {
    const double m = std::pow(10.0, 0.05 * level[i]), p = phase[i] / kDeg;
    const Pair dv{m * std::cos(p), m * std::sin(p)};
    if (!subtract) return dv;
    // Dividing out multiplies by the reciprocal, the conjugate over the squared magnitude: a
    // factor of 2 at 0 degrees becomes 2 / 4 = 0.5.
    const double n = dv.re * dv.re + dv.im * dv.im;
    return Pair{dv.re / n, -dv.im / n};
  }, 1e-12);
  return nullptr;
}

const char* CopyMaster(int32_t c) {
  if (!InRange(c, 0, 5)) return kSaveDestinationText;
  if (!Store()) return nullptr;
  const float* mr = BufferReal(kMasterBuffer);
  const float* mi = BufferImag(kMasterBuffer);
  if (c >= 1) {
    std::copy_n(mr, kWords, BufferReal(c));
    std::copy_n(mi, kWords, BufferImag(c));
    // The full-length copy brought the master's pen along, so the destination's pens must be set
    // after it.
    SetPen(BufferReal(c), 0);
    SetPen(BufferImag(c), 1);
    BufferReal(c)[kShownWord] = 1.0f;
    return nullptr;
  }
  DriverRecord* d = CurrentDriverRecord;
  if (d == nullptr) return nullptr;
  for (int32_t i = 0; i < kGridPoints; ++i)
    ToSpl(mr[i], mi[i], d->curves.spl_db[i], d->curves.spl_phase[i]);
  CaptureRoomCorrection(d->curves.spl_db, 90.0f);
  DriverIntoLatestSlots(true);
  RefreshComplexSpl();
  return nullptr;
}

void ClearAllBuffers() {
  if (!Store()) return;
  for (int32_t a = 0; a < 12; ++a) std::fill_n(ProcessBuffers[a], kWords, 0.0f);
  // Covers two arrays more than the fill above: the phase difference pair gets its pens back but
  // keeps its curve values.
  for (int32_t a = 0; a < 14; ++a) {
    float* pen = ProcessBuffers[a] + kPenWord;
    if (a % 2 == 0) {
      std::fill_n(pen, 3, 255.0f);
    } else {
      pen[0] = 192.0f;
      pen[1] = pen[2] = 0.0f;
    }
  }
}

void UnwrapPhase270(float* p, int32_t n) {
  UnwrapPhase(p, n, 360.0, 270.0, p);
}

const char* PhaseDifference(int32_t s1, int32_t s2) {
  if (!InRange(s1, 1, 5)) return kPhase1Text;
  if (!InRange(s2, 1, 5)) return kPhase2Text;
  if (!Store()) return nullptr;
  float* first = ProcessBuffers[kPhaseSourceArray];
  float* second = ProcessBuffers[kPhaseDifferenceArray];
  for (int32_t i = 0; i < kGridPoints; ++i) {
    float unused;
    ToSpl(BufferReal(s1)[i], BufferImag(s1)[i], unused, first[i]);
    ToSpl(BufferReal(s2)[i], BufferImag(s2)[i], unused, second[i]);
  }
  // Both curves are unwrapped before subtracting, because wraps at different frequencies would
  // otherwise show as 360 degree steps in the difference.
  UnwrapPhase270(first, kGridPoints);
  UnwrapPhase270(second, kGridPoints);
  first[kShownWord] = second[kShownWord] = 1.0f;
  SetPen(second, 1);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    float v = first[i] - second[i];
    // Takes off whole turns above 360, at most ten: 750 becomes 390, then 30. The bound also ends
    // the loop for an infinite value.
    for (int32_t t = 0; t < 10 && v > 360.0f; ++t) v -= 360.0f;
    second[i] = v;
  }
  return nullptr;
}

void ClearPhaseDifference() {
  if (!Store()) return;
  std::fill_n(ProcessBuffers[kPhaseSourceArray], kShownWord + 1, 0.0f);
  std::fill_n(ProcessBuffers[kPhaseDifferenceArray], kShownWord + 1, 0.0f);
}

std::string ProcessNumberTextFault(ProcessNumber which, const char* text, double* value,
                                   size_t most) {
  struct Range {
    const char* name;
    double low, high;
    const char* unit;
  };
  // Indexed by the enum's value, so the rows must keep the order of ProcessNumber.
  static const Range kRanges[] = {
      {"Merge Frequency", 1.0, 96000.0, "Hz"}, {"Delay", -1000.0, 1000.0, "ms"},
      {"Add dB", -kLevelOffsetLimitDb, kLevelOffsetLimitDb, "dB"},              {"HP Stop", 0.0, 200000.0, "Hz"},
      {"HP Roll-Off", -48.0, 48.0, "dB/oct"},    {"LP Start", 0.0, 200000.0, "Hz"},
      {"LP Roll-Off", -48.0, 48.0, "dB/oct"},    {"HBT Delay", -1000.0, 1000.0, "ms"},
      {"Cone Diameter", 1.0, 100.0, "cm"},     {"Port Diameter", 1.0, 100.0, "cm"},
  };
  const Range& r = kRanges[int32_t(which)];
  double number = 0.0;
  std::string fault = ValueTextFault(r.name, text, r.low, r.high, r.unit, &number);
  if (fault.empty() && text != nullptr) fault = TextLengthFault(r.name, text, most);
  // Written only once both the range and the length checks pass, so a refused text leaves the
  // caller's value as it was.
  if (fault.empty() && value != nullptr) *value = number;
  return fault;
}

int32_t BufferNumberOfText(const char* text) {
  double v = 0.0;
  // The range keeps the cast within int32_t. "2.0" gives 2, while "2.5" differs from its
  // truncation and gives -1.
  if (!ValueTextFault("", text, -1e6, 1e6, "", &v).empty() || v != std::trunc(v)) return -1;
  return int32_t(v);
}

}  // namespace kv
