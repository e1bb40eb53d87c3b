/*
 * Fits a sealed, vented or band-pass box to a chosen filter alignment by direct search. The
 * alignment's response goes into EnclosureFit.reference, the response of the trial volumes, Qs and
 * tunings into EnclosureFit.model, and the search moves the variables to shrink the sum of squared
 * dB differences. RunOptimizerFit drives one run from page texts and driver record to a stored
 * result row, from which the best is later marked and loaded back. The steps pass data through
 * globals (EnclosureFit, EnclosureOptimizerVariables, the curve slots), so two runs cannot
 * overlap; corners must be set before the reference is computed, and the reference before the
 * model is evaluated.
 */
#include "enclosure/solver/enclosure_optimizer_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "numerics/angle_factors.h"
#include "numerics/constants.h"
#include "records/driver_record_texts.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace kv {

// Starting texts in the order of kRanges in OptimizerPageTextFault: corner, volume and tuning of
// the box, then corner, tuning and volume of the front chamber. The front tuning comes before the
// front volume here, while the search variables hold them the other way round.
char EnclosureOptimizerPageTexts[6][kPageTextBytes] = {"45.0",  "200.0", "50.0",
                                                       "110.0", "100.0", "50.0"};
EnclosureFitState EnclosureFit;

namespace {

constexpr int32_t kValueChars = 8;
// Nominal start columns of the nine values of a result row; FormatOptimizerResultRow adds a
// running shift to them.
constexpr int32_t kColumns[kOptimizerResultValues] = {0, 15, 30, 45, 60, 75, 90, 105, 115};
// Beyond this many trials a run ends on its best point, so that a tick always ends.
constexpr int32_t kTrialLimit = 20000;

// The position in each of these lists is the alignment number: it also selects the coefficient
// row, so list and table must keep the same order. The last sealed and the last vented entry have
// no row and are computed by their own formulas.
constexpr const char* kSealedAlignments[] = {"Chebyshev, 2-nd, 0.5dB", "Chebyshev, 2-nd, 1.0dB",
                                             "Chebyshev, 2-nd, 2.0dB", "Chebyshev, 2-nd, 3.0dB",
                                             "Bessel,    2-nd",        "Butterworth, 2-nd",
                                             "Variable-Qtc 2nd Order"};
constexpr const char* kVentedAlignments[] = {
    "Chebyshev, 3-rd, 0.5dB", "Chebyshev, 3-rd, 1.0dB", "Chebyshev, 3-rd, 2.0dB",
    "Chebyshev, 3-rd, 3.0dB", "Chebyshev, 4-th, 0.5dB", "Chebyshev, 4-th, 1.0dB",
    "Chebyshev, 4-th, 2.0dB", "Chebyshev, 4-th, 3.0dB", "Bessel,    3-rd",
    "Bessel,    4-th",        "Butterworth, 3-rd",      "Butterworth, 4-th",
    "Quasi-Butterworth QB3"};
constexpr const char* kBandpassAlignments[] = {"Narrow (Chebyshev)", "Medium (Chebyshev)",
                                               "Wide (Butterworth)"};

// D = (1 - c2 g^2) + j c1 g.
struct Second {
  // g is corner / f. With the Butterworth row (1.0, 1.4142) at g = 1 the real part is 0 and the
  // imaginary part squared is 2, which gives -3.01 dB at the corner.
  double c2, c1;
};
constexpr Second kSealedRows[6] = {{1.3827, 1.3614}, {1.5515, 1.3022}, {1.7776, 1.1813},
                                   {1.9305, 1.065},  {0.618, 1.3617},  {1.0, 1.4142}};
// D = (1 - a2 g^2 + a4 g^4) + j (a1 g - a3 g^3).
struct Fourth {
  // Third-order rows have a4 = 0. For {2, 0, 2, 1} at g = 1 the parts are -1 and 1, their squares
  // sum to 2, and the level is again -3.01 dB.
  double a2, a4, a1, a3;
};
// The 2 dB fourth-order row carries the Chebyshev value 6.7462 of g^2: the value 6.97462
// gives a ripple of 2.9 dB with unequal peaks.
constexpr Fourth kVentedRows[12] = {{2.3863, 0, 2.5038, 2.2235},
                                    {2.4114, 0, 2.7598, 2.6713},
                                    {2.4072, 0, 3.2294, 3.3694},
                                    {2.3844, 0, 3.7055, 3.9937},
                                    {5.5438, 3.9523, 2.993, 4.2776},
                                    {6.087, 4.831, 2.8943, 4.285},
                                    {6.7462, 5.9316, 2.6399, 4.0417},
                                    {7.164, 6.6457, 2.3817, 3.7112},
                                    {1.2332, 0, 1.7556, 0.361},
                                    {1.9149, 0.1902, 2.114, 0.8994},
                                    {2.0, 0, 2.0, 1.0},
                                    {3.4156, 1.0, 2.614, 2.614}};
struct Bandpass {
  // l4 and l1 shape the low-frequency side, whose other two coefficients are fixed in
  // OptimizerReferenceDb; hc2 and hc1 shape the high side, and k scales the product, lowering the
  // whole curve by 10 log10(k) dB.
  double l4, l1, hc2, hc1, k;
};
constexpr Bandpass kBandpassRows[3] = {{1.65, 2.0, 3.0, 1.0, 2.8},
                                       {1.45, 2.34, 1.8827, 1.2014, 1.8},
                                       {1.3, 2.514, 1.5515, 1.3022, 2.0}};

// First step of each variable by box: 2 for a volume, 0.2 for a Q, 1 for a tuning, in the order of
// EnclosureOptimizerVariables. The search multiplies them by a scale that doubles at each restart.
constexpr float kInitialSteps[3][6] = {
    {2.0f, 0.2f}, {2.0f, 0.2f, 1.0f}, {2.0f, 0.2f, 1.0f, 2.0f, 0.2f, 1.0f}};

// Sealed uses volume and Q; vented adds the tuning; band-pass has volume, Q and tuning of one
// chamber, then the same three of the other.
int32_t VariableCount(int32_t box) {
  return box == kOptSealed ? 2 : (box == kOptVented ? 3 : 6);
}

// Clamped so that loops over the grid stay inside the curve arrays whatever count EnclosureFit
// holds.
int32_t Points() {
  return std::clamp(EnclosureFit.points, 0, kOptimizerPoints);
}

// Null means there is nowhere to draw: the callers then still compute the curve into EnclosureFit
// and skip only the plot copy.
float* Slot(int32_t slot) {
  if (EnclosureOptimizerCurves == nullptr || slot < 0 || slot >= kOptimizerCurveSlots)
    return nullptr;
  return EnclosureOptimizerCurves[slot];
}

double Mag2(double re, double im) {
  return re * re + im * im;
}

}  // namespace

// Returns an empty string when the text is accepted. The range is judged first and the length only
// for an acceptable number, because the text must fit its page field with the terminator.
std::string OptimizerPageTextFault(int32_t text, const std::string& typed, double* value) {
  // By OptimizerPageText: a box's corners and tunings lie in the audio band; its volumes in the
  // range of the box texts. Each is divided by, so each takes 0 (none: the run refuses to start)
  // or a value from 0.001 of its unit, as the box texts do.
  static constexpr struct {
    const char* name;
    double high;
    const char* unit;
  } kRanges[6] = {{"F[3dB]", 20000.0, "Hz"},     {"Vbox", 100000.0, "litres"},
                  {"Fbox", 20000.0, "Hz"},       {"Front F[3dB]", 20000.0, "Hz"},
                  {"Front Fbox", 20000.0, "Hz"}, {"Front Vbox", 100000.0, "litres"}};
  if (text < 0 || text >= 6) return "Page Text " + std::to_string(text) + " Unknown";
  const auto& r = kRanges[text];
  std::string fault =
      LeastValueTextFault(r.name, typed.c_str(), 0.0, 0.001, r.high, r.unit, value);
  if (fault.empty() && typed.size() >= size_t(kPageTextBytes))
    fault = std::string(r.name) + " " + typed + " Too Long (At Most " +
            std::to_string(kPageTextBytes - 1) + " Characters)";
  return fault;
}

// A refused text comes back as NaN, which fails the !(v > 0) tests in RunOptimizerFit just as 0
// does, so neither can start a run. The index is used unchecked and must be 0 to 5.
double OptimizerPageValue(int32_t text) {
  const std::string kept(FieldText(EnclosureOptimizerPageTexts[text], kPageTextBytes));
  double value = 0.0;
  if (!OptimizerPageTextFault(text, kept, &value).empty()) return std::nan("");
  return value;
}

// Stores without judging the value and cuts it to the field size; the range is applied when the
// text is read by OptimizerPageValue.
void SetOptimizerPageText(int32_t text, const char* value) {
  std::snprintf(EnclosureOptimizerPageTexts[text], kPageTextBytes, "%s", value);
}

void ResetEnclosureFit() {
  std::fill(std::begin(EnclosureFit.d), std::end(EnclosureFit.d), 0.0f);
  EnclosureFit.error = 0.0;
  EnclosureFit.corner = 0.0f;
  EnclosureFit.upperCorner = 0.0f;
  EnclosureFit.points = kOptimizerPoints;
}

// The blank case does not pass `value` on, so it stays as the caller set it; use it only when the
// returned string is empty.
std::string SealedQtcTextFault(const std::string& typed, double* value) {
  const DriverTextRange& r = *FindDriverRecordTextRange(size_t{kFieldVariableQtc});
  // A blank text is no Q: the record's rule takes it as not given, the reference refuses it.
  if (typed.find_first_not_of(" \t") == std::string::npos)
    return ValueTextFault(r.name, typed.c_str(), r.low, r.high, r.unit);
  return DriverTextFault(r, typed, value);
}

// Returns the defaults when there is no current record. Texts that are refused arrive as NaN, and
// the later checks are written as !(x > 0) so that they catch it.
OptimizerDriverValues ReadOptimizerDriver() {
  OptimizerDriverValues v;
  if (CurrentDriverRecord == nullptr) return v;
  const DriverRecord& r = *CurrentDriverRecord;
  v.fs = DriverTextValue(r, kFieldFs);
  v.qts = DriverTextValue(r, kFieldQts);
  v.vas = DriverTextValue(r, kFieldVas);
  v.sensitivity = DriverTextValue(r, kFieldEfficiency);
  double qtc = 0.0;
  v.qtc = SealedQtcTextFault(std::string(FieldText(DriverField(r, kFieldVariableQtc),
                                                   kDriverParameterTextSize)),
                             &qtc)
                  .empty()
              ? qtc
              : std::nan("");
  // The arrangement changes the effective driver: 1 adds 6 dB and doubles Vas, 2 only doubles Vas,
  // 3 adds 6 dB and multiplies Vas by 4. A driver of 90 dB and Vas 100 becomes 96 dB and 400 under
  // arrangement 3.
  const int32_t arrangement = DriverInt(r, kFieldConfiguration);
  if (arrangement == 1 || arrangement == 3) v.sensitivity += 6.0;
  if (arrangement == 1 || arrangement == 2) v.vas *= 2.0;
  if (arrangement == 3) v.vas *= 4.0;
  return v;
}

// The counts must equal the array lengths, since the caller has only `count` to bound its reading.
// Any box other than sealed or vented gets the band-pass list.
const char* const* OptimizerAlignmentTexts(int32_t box, int32_t* count) {
  if (box == kOptSealed) {
    *count = 7;
    return kSealedAlignments;
  }
  if (box == kOptVented) {
    *count = 13;
    return kVentedAlignments;
  }
  *count = 3;
  return kBandpassAlignments;
}

// Level in dB of the target alignment at f, before the sensitivity offset. f must be positive, as
// must `upper` for a band-pass box and `qtc` for the variable-Qtc alignment, since each is a
// divisor.
double OptimizerReferenceDb(int32_t box, int32_t alignment, double f, double corner, double upper,
                            double qtc) {
  // The ratio is inverted, so g falls as the frequency rises and the high-pass forms level off at
  // 0 dB well above the corner.
  const double g = corner / f;
  const double g2 = g * g;
  if (box == kOptSealed) {
    const int32_t i = std::clamp(alignment, 0, 6);
    // At g = 1 only the second part remains and the level is 20 log10(qtc): about -3 dB for 0.707
    // and 0 dB for 1.0.
    if (i == 6) return -10.0 * std::log10(Mag2(1.0 - g2, g / qtc));
    return -10.0 * std::log10(Mag2(1.0 - kSealedRows[i].c2 * g2, kSealedRows[i].c1 * g));
  }
  if (box == kOptVented) {
    const int32_t i = std::clamp(alignment, 0, 12);
    if (i == 12) {
      // Only the sixth and eighth powers of u appear, so the curve stays flat until close to the
      // corner. At g = 1.77, u is 1 and the level is -10 log10(12.5625), about -11 dB.
      const double u = g / 1.77, u2 = u * u;
      return -10.0 * std::log10(1.0 + 10.5625 * u2 * u2 * u2 + u2 * u2 * u2 * u2);
    }
    const Fourth& c = kVentedRows[i];
    return -10.0 * std::log10(Mag2(1.0 - c.a2 * g2 + c.a4 * g2 * g2, c.a1 * g - c.a3 * g2 * g));
  }
  // The low side uses corner / f and the high side f / upper; both factors approach 1 inside the
  // band, where the level nears -10 log10(k), or -3 dB for k = 2.0.
  const Bandpass& c = kBandpassRows[std::clamp(alignment, 0, 2)];
  const double h = f / upper;
  const double low = Mag2(1.0 - 3.4156 * g2 + c.l4 * g2 * g2, c.l1 * g - 2.614 * g2 * g);
  const double high = Mag2(1.0 - c.hc2 * h * h, c.hc1 * h);
  return -10.0 * std::log10(c.k * high * low);
}

// Slots 0 to 14 hold five references per box, so the targets of several runs can stay plotted
// together. Slots 15 to 23 hold a spare, a trial and a final curve for each box.
int32_t OptimizerReferenceSlot(int32_t box, int32_t counter) {
  return 5 * box + std::clamp(counter, 0, 4);
}
int32_t OptimizerTrialSlot(int32_t box) {
  return 16 + 3 * box;
}
int32_t OptimizerFinalSlot(int32_t box) {
  return 17 + 3 * box;
}
int32_t OptimizerSpareSlot(int32_t box) {
  return 15 + 3 * box;
}

// Visibility is a float word stored in the slot itself; a missing slot is ignored.
void SetOptimizerSlotVisible(int32_t slot, bool visible) {
  if (float* s = Slot(slot)) s[kOptimizerVisibleWord] = visible ? 1.0f : 0.0f;
}

// Fills EnclosureFit.reference and the slot of the current run from the corners already in
// EnclosureFit. When it returns false, the earlier reference is left as it was.
bool ComputeOptimizerReference(int32_t box) {
  const double corner = EnclosureFit.corner, upper = EnclosureFit.upperCorner;
  if (!(corner > 0.0) || (box == kOptBandpass && !(upper > 0.0))) return false;
  const OptimizerDriverValues dv = ReadOptimizerDriver();
  if (box == kOptSealed && EnclosureOptimizerAlignment[0] == 6 && !(dv.qtc > 0.0)) return false;
  // The model adds this same offset, so sensitivity moves both curves on the plot but cancels in
  // the fitted difference.
  const double offset = dv.sensitivity - 90.0;
  const int32_t alignment = EnclosureOptimizerAlignment[std::clamp(box, 0, 2)];
  float* slot = Slot(OptimizerReferenceSlot(box, EnclosureOptimizerSlotCounter[box]));
  for (int32_t i = 0; i < Points(); ++i) {
    const float level = float(
        OptimizerReferenceDb(box, alignment, FrequencyGrid[i], corner, upper, dv.qtc) + offset);
    EnclosureFit.reference[i] = level;
    if (slot != nullptr) slot[i] = level;
  }
  return true;
}

// Computes the response of the box described by EnclosureOptimizerVariables and its error against
// the current reference. Mode 0 draws into the trial slot, any other mode into the final slot.
// When it returns false, error and model keep their former values.
bool EvaluateOptimizerModel(int32_t box, int32_t mode) {
  const int32_t n = VariableCount(box);
  const float* x = EnclosureOptimizerVariables;
  for (int32_t i = 0; i < n; ++i)
    if (!(x[i] > 0.0f)) return false;
  const OptimizerDriverValues dv = ReadOptimizerDriver();
  if (!(dv.fs > 0.0) || !(dv.qts > 0.0) || !(dv.vas > 0.0)) return false;
  const double ts = 1.0 / (kExactTwoPi * dv.fs), qts = dv.qts, vas = dv.vas;
  const double offset = dv.sensitivity - 90.0;
  float* slot = Slot(mode == 0 ? OptimizerTrialSlot(box) : OptimizerFinalSlot(box));

  // Coefficients that do not depend on frequency.
  double tc = 0, qt = 0;                                                  // sealed
  double a1 = 0, a2 = 0, a3 = 0, a4 = 0, n3 = 0;                          // vented
  double c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0, c6 = 0, m4 = 0, m3 = 0;  // band-pass
  if (box == kOptSealed) {
    const double vb = x[0], qb = x[1];
    // Box and driver compliance combine to raise resonance and Q by r. With Vas = 300 and a volume
    // of 100, r is 2: the resonance doubles and so does Qts.
    const double r = std::sqrt((vas + vb) / vb);
    tc = ts / r;
    const double qtcv = qts * r;
    // The box losses combine like parallel resistances, so the total is below either Q: 7 with 0.7
    // gives about 0.64.
    qt = qb * qtcv / (qb + qtcv);
  } else if (box == kOptVented) {
    // The coefficients belong to the fourth-order polynomial of a box with leakage loss; a1 and a3
    // go with odd powers of w and form the imaginary part, a2 and a4 the real part.
    const double vb = x[0], ql = x[1], tb = 1.0 / (kExactTwoPi * x[2]);
    a4 = ts * ts * tb * tb;
    n3 = ts * ts * tb / ql;
    a3 = n3 + tb * tb * ts / qts;
    a2 = ts * tb / (qts * ql) + ts * ts + tb * tb * (vas + vb) / vb;
    a1 = ts / qts + tb / ql;
  } else {
    // Variables 0 to 2 describe the first chamber and 3 to 5 the second, each as volume, Q,
    // tuning.
    const double vb1 = x[0], qb1 = x[1], vb2 = x[3], qb2 = x[4];
    const double t1 = 1.0 / (kExactTwoPi * x[2]), t2 = 1.0 / (kExactTwoPi * x[5]);
    const double A1s = t1 * t1 * vas / vb1, A2s = t2 * t2 * vas / vb2;
    const double ts2 = ts * ts, t12 = t1 * t1, t22 = t2 * t2;
    c6 = ts2 * t12 * t22;
    c5 = ts2 * t22 * t1 / qb1 + ts2 * t12 * t2 / qb2 + t12 * t22 * ts / qts;
    c4 = ts2 * t1 * t2 / (qb1 * qb2) + t22 * ts * t1 / (qb1 * qts) + t12 * t2 * ts / (qb2 * qts) +
         (ts2 + A2s) * t12 + (A1s + ts2) * t22 + t12 * t22;
    c3 = (A2s + t22 + ts2) * t1 / qb1 + (A1s + t12 + ts2) * t2 / qb2 + (t12 + t22) * ts / qts +
         ts * t1 * t2 / (qts * qb1 * qb2);
    c2 = A1s + A2s + ts2 + t12 + t22 + ts * t2 / (qts * qb2) + ts * t1 / (qts * qb1) +
         t1 * t2 / (qb1 * qb2);
    c1 = ts / qts + t1 / qb1 + t2 / qb2;
    // The output is a difference between the two chambers, so it shrinks as their tunings and Qs
    // approach each other.
    m4 = (t12 - t22) * ts2;
    m3 = (t1 / qb1 - t2 / qb2) * ts2;
  }

  double error = 0.0;
  for (int32_t i = 0; i < Points(); ++i) {
    const double w = kExactTwoPi * double(FrequencyGrid[i]), w2 = w * w;
    double num = 0, den = 0;
    if (box == kOptSealed) {
      const double wt2 = w2 * tc * tc;
      // At w = 1 / tc the ratio num / den is qt squared, so the level at the box resonance is 20
      // log10(qt) plus the offset.
      num = wt2 * wt2;
      den = Mag2(1.0 - wt2, w * tc / qt);
    } else if (box == kOptVented) {
      num = Mag2(a4 * w2 * w2, n3 * w2 * w);
      den = Mag2(1.0 - a2 * w2 + a4 * w2 * w2, a1 * w - a3 * w2 * w);
    } else {
      num = Mag2(m4 * w2 * w2, m3 * w2 * w);
      den = Mag2(1.0 - c2 * w2 + c4 * w2 * w2 - c6 * w2 * w2 * w2,
                 c1 * w - c3 * w2 * w + c5 * w2 * w2 * w);
    }
    const float level = float(10.0 * std::log10(num / den) + offset);
    EnclosureFit.model[i] = level;
    if (slot != nullptr) slot[i] = level;
    // Each grid point weighs the same: 100 points that each miss by 0.1 dB add up to 1.0, the
    // limit below which the search calls the fit finished.
    const double diff = double(EnclosureFit.reference[i]) - double(level);
    error += diff * diff;
  }
  EnclosureFit.error = error;
  return true;
}

// Rosenbrock's rotating-direction search: it steps along n orthogonal directions, lengthens steps
// that help, reverses and halves those that do not, then turns the directions toward the progress
// made. The variables must be positive and the corners set on entry. On return the variables,
// F.error and F.model belong to the best point.
int32_t OptimizeEnclosureBox(int32_t box, const OptimizerSearchHooks& hooks) {
  EnclosureFitState& F = EnclosureFit;
  const int32_t n = VariableCount(box);
  F.n = n;
  float* x = EnclosureOptimizerVariables;
  float best[6];
  auto draw = [&](int32_t what) {
    if (hooks.drawn != nullptr) hooks.drawn(hooks.context, what);
  };
  auto evaluate = [&](int32_t mode) {
    EvaluateOptimizerModel(box, mode);
    draw(mode);
  };
  // Must follow an evaluation at x, since it pairs x with whatever F.error holds.
  auto keepBest = [&] {
    std::copy(x, x + n, best);
    F.bestError = F.error;
  };
  // Every end of a run lands on the best point found, evaluated once more.
  auto finish = [&](int32_t result, int32_t mode) {
    // Mode 1 puts the best curve in the final slot; a runaway ends with mode 0, so its curve stays
    // in the trial slot.
    std::copy(best, best + n, x);
    evaluate(mode);
    return result;
  };

  // A run never reads an earlier run's error history.
  std::fill(std::begin(F.history), std::end(F.history), 0.0f);
  double scale = 1.0;
  int32_t trials = 0;
  // Each pass starts again from the current point with the coordinate axes as directions. It is
  // repeated only when a stage's moves cannot span all n directions.
  for (;;) {
    // Restart point.
    if (ComputeOptimizerReference(box)) draw(-1);
    for (int32_t i = 0; i < 6; ++i)
      for (int32_t j = 0; j < 6; ++j) {
        F.a[i][j] = 0.0f;
        F.v[i][j] = i == j ? 1.0f : 0.0f;
      }
    std::fill(std::begin(F.success), std::end(F.success), 0);
    std::fill(std::begin(F.failure), std::end(F.failure), 0);
    evaluate(0);
    keepBest();
    if (F.error < 1.0) return finish(kSearchFinished, 1);

    bool restart = false;
    while (!restart) {
      // Stage start.
      std::copy(x, x + n, F.x0);
      // Steps return to their initial size at each stage, enlarged by any doubling of `scale` so
      // far.
      for (int32_t i = 0; i < n; ++i) F.d[i] = kInitialSteps[box][i] * float(scale);
      int32_t failures = 0;
      // A stage lasts until every direction has had a success and, after it, a failure, which
      // shows that progress along each one has been bracketed.
      while (failures < n) {
        for (int32_t i = 0; i < n; ++i) {
          for (int32_t j = 0; j < n; ++j) x[j] += F.d[i] * F.v[i][j];
          bool inside = true;
          for (int32_t j = 0; j < n; ++j) inside = inside && x[j] > 0.0f;
          // A point with a zero or negative variable cannot be evaluated. Giving it the best error
          // makes it count as no improvement, so the move is undone below, and it uses up no
          // trial.
          if (!inside) {
            F.error = F.bestError;
          } else {
            evaluate(0);
            ++trials;
            // x[1] is the Q of the box. A fit that keeps raising it is heading for a lossless box
            // and would not settle, so the run ends with its own result.
            if (x[1] > 100000.0f) {
              if (F.error < F.bestError) keepBest();
              return finish(kSearchRunaway, 0);
            }
            // No comparison is needed before keeping this point: the best error so far is at least
            // 1, or the run would already have ended.
            if (F.error < 1.0) {
              keepBest();
              return finish(kSearchFinished, 1);
            }
            F.history[0] = F.history[1];
            F.history[1] = F.history[2];
            F.history[2] = float(F.error);
            const double e01 = F.history[0] - F.history[1], e12 = F.history[1] - F.history[2];
            // Stops when three successive trials hardly differ: errors 50.0, 49.8 and 49.7 give
            // 0.04 + 0.01 = 0.05. The history starts at zero and errors here are at least 1, so
            // the test needs three real trials before it can hold.
            if (e01 * e01 + e12 * e12 < 0.1) {
              if (F.error < F.bestError) keepBest();
              return finish(kSearchFinished, 1);
            }
            if (hooks.abortRequested != nullptr && hooks.abortRequested(hooks.context)) {
              if (F.error < F.bestError) keepBest();
              return finish(kSearchAborted, 1);
            }
            if (trials >= kTrialLimit) return finish(kSearchFinished, 1);
          }
          if (F.error < F.bestError) {
            keepBest();
            // A step of 2 grows to 6 after a success; after failures it goes to -1, then 0.5,
            // trying both sides at ever shorter range.
            F.d[i] *= 3.0f;
            F.success[i] = 1;
          } else {
            for (int32_t j = 0; j < n; ++j) x[j] -= F.d[i] * F.v[i][j];
            F.d[i] *= -0.5f;
            // A failure counts only once this direction has succeeded in the stage; before that it
            // merely shortens the step.
            if (F.success[i] == 1) F.failure[i] = 1;
          }
        }
        failures = 0;
        for (int32_t i = 0; i < n; ++i) failures += F.failure[i];
      }

      // Rotation: the moves of the stage, orthonormalised against every earlier direction.
      for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) F.a[i][j] = j >= i ? x[j] - F.x0[j] : 0.0f;
      for (int32_t i = 0; i < n && !restart; ++i) {
        double b[6];
        double lengthA = 0.0;
        for (int32_t j = 0; j < n; ++j) {
          b[j] = F.a[i][j];
          lengthA += b[j] * b[j];
        }
        // F.v[k] for k < i already holds this stage's new directions, so subtracting the
        // projections leaves the part of row i at right angles to them.
        for (int32_t k = 0; k < i; ++k) {
          double p = 0.0;
          for (int32_t j = 0; j < n; ++j) p += b[j] * F.v[k][j];
          for (int32_t j = 0; j < n; ++j) b[j] -= p * F.v[k][j];
        }
        double length = 0.0;
        for (int32_t j = 0; j < n; ++j) length += b[j] * b[j];
        // Almost nothing left means the row depends on earlier ones, as when the last variable did
        // not move and its row is zero. Normalising it would yield noise, so the search restarts
        // with doubled steps; the partly replaced directions are reset there.
        if (!(length > 1e-10 * lengthA) || !(length > 0.0)) {
          scale *= 2.0;
          restart = true;
          break;
        }
        length = std::sqrt(length);
        for (int32_t j = 0; j < n; ++j) F.v[i][j] = float(b[j] / length);
      }
      std::fill(std::begin(F.success), std::end(F.success), 0);
      std::fill(std::begin(F.failure), std::end(F.failure), 0);
    }
    if (trials >= kTrialLimit) return finish(kSearchFinished, 1);
  }
}

// Performs one run of a series in which `run` shifts the target corners. GuardFailed and Aborted
// also set EnclosureOptimizerRun to kOptimizerRuns, one past the last run, so the series does not
// go on.
OptimizerRunOutcome RunOptimizerFit(int32_t box, int32_t run, const OptimizerSearchHooks& hooks) {
  EnclosureFitState& F = EnclosureFit;
  const OptimizerDriverValues dv = ReadOptimizerDriver();
  const double f3 = OptimizerPageValue(kTextF3);
  auto fail = [] {
    EnclosureOptimizerRun = kOptimizerRuns;
    return OptimizerRunOutcome::GuardFailed;
  };
  // Provisional corners, used by the checks that follow; the values shifted by `run` replace them
  // once the inputs are accepted.
  if (box == kOptVented) F.corner = float(0.8 * f3);
  if (box == kOptBandpass) {
    F.corner = float(0.7 * f3);
    F.upperCorner = float(OptimizerPageValue(kTextUpperF3));
  }
  if (!(dv.qts > 0.0) || !(f3 > 0.0) || !(F.corner > 0.0f)) return fail();
  if (box == kOptBandpass && (!(dv.fs > 0.0) || !(F.upperCorner > 0.0f))) return fail();

  SetOptimizerSlotVisible(OptimizerTrialSlot(box), true);
  SetOptimizerSlotVisible(OptimizerFinalSlot(box), false);
  SetOptimizerSlotVisible(OptimizerSpareSlot(box), false);

  if (box == kOptBandpass) {
    // Each run narrows the band from both ends. With corner texts of 45 and 110 Hz and fs = 30,
    // run 2 gives 31.5 + 0.75 = 32.25 Hz and 110 - 7.5 = 102.5 Hz.
    F.corner = float(0.7 * f3 + 0.0125 * dv.fs * run);
    F.upperCorner = float(OptimizerPageValue(kTextUpperF3) - 0.125 * dv.fs * run);
  } else {
    // Runs climb from 80 % of the entered corner by 5 % each: 45 Hz gives 36 Hz for run 0 and 45
    // Hz for run 4.
    F.corner = float(f3 * (0.8 + 0.05 * run));
  }

  float* x = EnclosureOptimizerVariables;
  x[0] = float(OptimizerPageValue(kTextVbox));
  // The starting Qs come from the driver rather than the page: Qts = 0.4 starts the box at 7.5
  // and, for a band-pass box, the second chamber at 2.5.
  x[1] = float(3.0 / dv.qts);
  x[2] = box == kOptSealed ? 0.0f : float(OptimizerPageValue(kTextFbox));
  x[3] = box == kOptBandpass ? float(OptimizerPageValue(kTextFrontVbox)) : 0.0f;
  x[4] = box == kOptBandpass ? float(1.0 / dv.qts) : 0.0f;
  x[5] = box == kOptBandpass ? float(OptimizerPageValue(kTextFrontFbox)) : 0.0f;
  for (int32_t i = 0; i < VariableCount(box); ++i)
    if (!(x[i] > 0.0f)) return fail();

  const int32_t result = OptimizeEnclosureBox(box, hooks);
  // Advanced after an abort too, so the next reference goes to another slot; after five runs the
  // oldest is overwritten.
  EnclosureOptimizerSlotCounter[box] = (EnclosureOptimizerSlotCounter[box] + 1) % 5;
  if (result == kSearchAborted) {
    EnclosureOptimizerRun = kOptimizerRuns;
    return OptimizerRunOutcome::Aborted;
  }
  if (run >= 0 && run < kOptimizerRuns && EnclosureOptimizerResultRows != nullptr) {
    float* row = EnclosureOptimizerResultRows[run];
    std::fill(row, row + kOptimizerResultValues, 0.0f);
    // The search ended by evaluating its best point again, so this error belongs to the variables
    // stored beside it. Columns unused by the box stay 0. LoadOptimizerRow relies on this column
    // order.
    row[0] = float(F.error);
    row[1] = F.corner;
    row[2] = x[0];
    row[3] = x[1];
    if (box != kOptSealed) row[4] = x[2];
    if (box == kOptBandpass) {
      row[5] = F.upperCorner;
      row[6] = x[3];
      row[7] = x[4];
      row[8] = x[5];
    }
    if (EnclosureOptimizerResultTexts != nullptr && EnclosureOptimizerResultTexts[run] != nullptr)
      FormatOptimizerResultRow(row, EnclosureOptimizerResultTexts[run], kOptimizerRowTextBytes);
  }
  return result == kSearchRunaway ? OptimizerRunOutcome::Runaway : OptimizerRunOutcome::Stored;
}

int32_t ChooseBestOptimizerRow() {
  if (EnclosureOptimizerResultRows == nullptr) return 0;
  int32_t best = 0;
  for (int32_t r = 1; r < kOptimizerRuns; ++r) {
    const float e = EnclosureOptimizerResultRows[r][0];
    const float b = EnclosureOptimizerResultRows[best][0];
    if (e > 0.0f && (e < b || !(b > 0.0f))) best = r;
  }
  // Characters 12 to 14 lie between the first value, at most 8 characters from column 0, and the
  // second, which starts at column 15 or later, so the mark covers no digits.
  if (EnclosureOptimizerResultTexts != nullptr && EnclosureOptimizerResultTexts[best] != nullptr)
    std::memcpy(EnclosureOptimizerResultTexts[best] + 12, "***", 3);
  return best;
}

// Takes the values from the numeric row, not from its text rounded to two decimals. The variables
// are written before they are checked, so after false they hold the rejected values.
bool LoadOptimizerRow(int32_t box, int32_t row) {
  if (EnclosureOptimizerResultRows == nullptr || row < 0 || row >= kOptimizerRuns) return false;
  const float* v = EnclosureOptimizerResultRows[row];
  // Skips columns 0, 1 and 5, which hold the error and the two corners.
  constexpr int32_t kColumnOf[6] = {2, 3, 4, 6, 7, 8};
  const int32_t n = VariableCount(box);
  for (int32_t i = 0; i < n; ++i) EnclosureOptimizerVariables[i] = v[kColumnOf[i]];
  for (int32_t i = 0; i < n; ++i)
    if (!(EnclosureOptimizerVariables[i] > 0.0f)) return false;
  return true;
}

// Zeroed rows count as empty to ChooseBestOptimizerRow and are refused by LoadOptimizerRow. Each
// text buffer needs room for kOptimizerRowChars characters and the terminator.
void ClearOptimizerRows() {
  for (int32_t r = 0; r < kOptimizerRuns; ++r) {
    if (EnclosureOptimizerResultRows != nullptr && EnclosureOptimizerResultRows[r] != nullptr)
      std::fill(EnclosureOptimizerResultRows[r],
                EnclosureOptimizerResultRows[r] + kOptimizerResultValues, 0.0f);
    if (EnclosureOptimizerResultTexts != nullptr && EnclosureOptimizerResultTexts[r] != nullptr) {
      std::memset(EnclosureOptimizerResultTexts[r], ' ', kOptimizerRowChars);
      EnclosureOptimizerResultTexts[r][kOptimizerRowChars] = '\0';
    }
  }
}

// Writes a blank-padded line of fixed length, cut to the buffer, with the terminator inside
// `size`.
void FormatOptimizerResultRow(const float values[kOptimizerResultValues], char* text,
                              int32_t size) {
  if (text == nullptr || size <= 0) return;
  const int32_t length = std::min(kOptimizerRowChars, size - 1);
  std::memset(text, ' ', size_t(length));
  text[length] = '\0';
  int32_t shift = 0;
  for (int32_t i = 0; i < kOptimizerResultValues; ++i) {
    char value[64];
    std::snprintf(value, sizeof value, "%.2f", double(values[i]));
    // Longer numbers lose their tail: 123456.78 has nine characters and prints as 123456.7.
    const int32_t copied = std::min(int32_t(std::strlen(value)), kValueChars);
    const int32_t start = kColumns[i] + shift;
    const int32_t room = std::max(0, std::min(copied, length - start));
    std::memcpy(text + start, value, size_t(room));
    // Each character a value falls short of eight moves the later columns right by one: after
    // 0.50, four characters long, the second value starts at 19 instead of 15.
    shift += kValueChars - copied;
  }
}

}  // namespace kv
