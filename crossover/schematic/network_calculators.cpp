// The network calculators: the closed-form designs and the five modal dialogs around them. The
// dialogs share one procedure body driven by a table per calculator (its edits and input texts,
// example texts, sketch frames and the step that designs and shows the results).
#include "crossover/schematic/network_calculators.h"

#include <array>
#include <cstddef>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "crossover/schematic/calculator_sketches.h"
#include "data/optimizer_target_settings.h"
#include "data/project_file.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_calculators.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/print_capture.h"
#include "shell/program_messages.h"
#include "shell/screen_copy.h"

namespace kv {

// One set of input texts serves all five calculators and outlives their dialogs. A dialog shows
// these texts on opening, "OK" checks the edits and copies them back here, and the design step
// then parses the numbers from here, not from the edits. Re and Rload share one text, so a
// resistance stored by one calculator appears in the next. The designs themselves work on plain
// numbers and can be called without a dialog.
CalculatorInputTextsRecord CalculatorInputTexts;

// The list must name every input text, because a text left out would not start as "0.00". A zero
// counts as not given, and the designs answer it with kCalcDataError.
void ResetCalculatorInputTexts() {
  for (char* t : {CalculatorInputTexts.re, CalculatorInputTexts.att, CalculatorInputTexts.le,
                  CalculatorInputTexts.rel, CalculatorInputTexts.fs, CalculatorInputTexts.qm,
                  CalculatorInputTexts.qe, CalculatorInputTexts.ao, CalculatorInputTexts.fl,
                  CalculatorInputTexts.fh, CalculatorInputTexts.alh, CalculatorInputTexts.fo,
                  CalculatorInputTexts.q})
    CopyFieldText(t, 11, "0.00");
}

namespace {

// The texts start as "0.00" without anyone having to call the reset.
const bool kTextsReset = (ResetCalculatorInputTexts(), true);

// A drive unit's quantity ranged as its record ranges it.
const DriverTextRange& DriverRange(size_t offset) {
  // The result is dereferenced directly, so `offset` must belong to a member of
  // DriverParameterTexts that has a range entry.
  return *FindDriverTextRange(offset);
}

// Every design needs its figures above 0 (a level it divides by, a frequency, a Q): a figure of
// its own takes 0 (not given, as the texts start) or a value from the last digit the texts
// start with ("0.00"); a drive unit's the least its record takes.
constexpr double kLeastTyped = 0.01;

// Name and text belong to the calculator, while limits, unit and least value come from the drive
// unit's record, so a change of the record's range carries over here.
CalculatorFigure DriverFigure(const char* name, char* text, size_t offset) {
  const DriverTextRange& r = DriverRange(offset);
  return {name, text, r.low, r.high, r.unit, r.least};
}

}  // namespace

// The table is built on the first call and keeps pointers into CalculatorInputTexts. That record
// has static storage and is never moved, so the pointers hold for the whole run.
const CalculatorFigure& CalculatorFigureOf(CalcFigure figure) {
  using P = DriverParameterTexts;
  CalculatorInputTextsRecord& t = CalculatorInputTexts;
  // The entries stand in the order of CalcFigure, because the enum value is the index.
  static const CalculatorFigure figures[] = {
      // The L-pad's, Zobel's, notch's and tank's Re is the voice coil's resistance, and the
      // lattice's load a drive unit's.
      DriverFigure("Re", t.re, offsetof(P, re)),
      DriverFigure("Rload", t.re, offsetof(P, re)),
      // An attenuation or a level step is any level shift the program takes.
      {"Att", t.att, 0.0, kTargetLevelLimitDb, "dB", kLeastTyped},
      DriverFigure("Le", t.le, offsetof(P, le)),
      DriverFigure("Rel", t.rel, offsetof(P, eddy_r)),
      DriverFigure("Fs", t.fs, offsetof(P, fs)),
      DriverFigure("Qm", t.qm, offsetof(P, qm)),
      DriverFigure("Qe", t.qe, offsetof(P, qe)),
      {"Ao", t.ao, 0.0, kTargetLevelLimitDb, "dB", kLeastTyped},
      // The tank's and the lattice's frequencies lie on the frequency grid.
      {"Fl", t.fl, 0.0, kTargetSpanHighestHz, "Hz", kLeastTyped},
      {"Fh", t.fh, 0.0, kTargetSpanHighestHz, "Hz", kLeastTyped},
      {"Al,h", t.alh, 0.0, kTargetLevelLimitDb, "dB", kLeastTyped},
      {"Fo", t.fo, 0.0, kTargetSpanHighestHz, "Hz", kLeastTyped},
      // A second-order section's Q, as the filter inputs range Qo.
      {"Q", t.q, 0.0, project_numbers::kFilterQo.high, "", kLeastTyped},
  };
  // This catches a missing or surplus entry, provided kQ stays the last enum value. It can't catch
  // two entries in the wrong order, which would give a figure another one's text and range.
  static_assert(std::size(figures) == size_t(CalcFigure::kQ) + 1);
  return figures[size_t(figure)];
}

// Returns an empty string when the text is accepted, else the message to show. Edits and stored
// texts both pass through here, so they're held to the same range.
std::string CalculatorFigureFault(CalcFigure figure, const std::string& text, double* value) {
  const CalculatorFigure& f = CalculatorFigureOf(figure);
  return LeastValueTextFault(f.name, text.c_str(), f.low, f.least, f.high, f.unit, value);
}

// Checks the stored text instead of an edit; 11 is the size every input text is written and read
// with.
std::string CalculatorTextFault(CalcFigure figure, double* value) {
  const CalculatorFigure& f = CalculatorFigureOf(figure);
  return CalculatorFigureFault(figure, std::string(FieldText(f.text, 11)), value);
}

namespace {

// Guards the designs at both ends: a failed input means kCalcDataError, a failed result
// kCalcNoSolution. Writing the test as !(v > 0.0) also rejects NaN, for which every comparison is
// false, and isfinite rejects infinity.
bool Positive(std::initializer_list<double> values) {
  for (const double v : values)
    if (!(v > 0.0) || !std::isfinite(v)) return false;
  return true;
}

}  // namespace

// ---- Designs ------------------------------------------------------------------------------

int32_t DesignLPad(double re, double att_db, LPadDesign* out) {
  // A positive attenuation makes k greater than 1, which keeps the divisor of rp above 0.
  if (!Positive({re, att_db})) return kCalcDataError;
  const double k = std::pow(10.0, 0.05 * att_db);
  // With k squared equal to 10^(0.1 att), this reduces to re / (k - 1). For 8 ohm and 3 dB, k is
  // 1.4125 and rp is 19.392 ohm.
  out->rp = (k + 1.0) * re / (std::pow(10.0, 0.1 * att_db) - 1.0);
  // Equals re minus rp in parallel with re, so the pad and its load together still present re. In
  // the same example 8 - 5.664 gives 2.336 ohm, and 5.664 / 8 is 0.708, the wanted 3 dB drop.
  out->rs = re * (1.0 - out->rp / (out->rp + re));
  return Positive({out->rp, out->rs}) ? kCalcDesigned : kCalcNoSolution;
}

int32_t DesignZobel(double re, double le_mh, double rel, ZobelDesign* out) {
  if (!Positive({re, le_mh, rel})) return kCalcDataError;
  // The same as re + re * re / rel: for 8 and 65 ohm, 8 * 73 / 65 = 8.985 ohm.
  out->rz = re * (re + rel) / rel;
  // C = L / R^2, where the factor 1000 turns mH into uF. With 1.5 mH and 8.985 ohm this gives
  // 18.58 uF, so rz must be set first.
  out->cz_uf = 1000.0 * le_mh / (out->rz * out->rz);
  return Positive({out->rz, out->cz_uf}) ? kCalcDesigned : kCalcNoSolution;
}

int32_t DesignNotch(double fs_hz, double qm, double qe, double re, NotchDesign* out) {
  if (!Positive({fs_hz, qm, qe, re})) return kCalcDataError;
  const double w = kCalculatorTwoPi * fs_hz;
  // The fraction reduces to re * qe / qm. With 8 ohm, Qm 4.5 and Qe 0.44 it adds 0.782, giving
  // 8.782 ohm.
  out->rs = re + re * re / (re * qm / qe);
  // ls and cs are paired so that their product in H and F is 1 / w^2, which puts their resonance
  // at fs. At 49 Hz the example gives 11.43 mH and 922.7 uF; changing one formula alone would
  // shift the resonance.
  out->ls_mh = 1000.0 * re * qe / w;
  out->cs_uf = 1.0e6 / (w * qe * re);
  return Positive({out->rs, out->ls_mh, out->cs_uf}) ? kCalcDesigned : kCalcNoSolution;
}

// Solves for a parallel Rp, Lp, Cp tank in series with the load re. Rp sets the loss at the tank's
// resonance from ao_db, and Lp is chosen so that the loss at fl and fh is alh_db. The arithmetic
// is in float, and `out` is written only on success.
int32_t DesignBump(double re_in, double ao_db, double fl_hz, double fh_hz, double alh_db,
                   BumpDesign* out) {
  if (!Positive({re_in, ao_db, fl_hz, fh_hz, alh_db})) return kCalcDataError;
  const float re = float(re_in);
  const float wl = float(kCalculatorTwoPi * fl_hz);
  const float wh = float(kCalculatorTwoPi * fh_hz);
  // At resonance only rp remains of the tank, so re / (re + rp) must equal the wanted loss: 3 dB
  // into 8 ohm gives 3.30 ohm.
  const float rp = (std::pow(10.0f, 0.05f * float(ao_db)) - 1.0f) * re;
  // Equal fl and fh make x zero, which leads to an inductance of 0 and so to kCalcNoSolution.
  const float x = (1.0f - wl / wh) * rp * re;
  const float s = rp + re;
  const float g = 1.0f / std::pow(10.0f, 0.05f * float(alh_db));
  const float wl2 = wl * wl;
  // a, b and c are the coefficients of a quadratic in the square of Lp in henries. The sign of a
  // is that of re - g * s, and s is re * 10^(ao / 20), so a is below 0 just when ao_db exceeds
  // alh_db.
  const float a = (re * re - g * g * s * s) * wl2 * wl2 * s * s;
  const float b = (2.0f * re * s + rp * rp - 2.0f * g * g * s * s) * x * x * wl2;
  const float c = (1.0f - g * g) * x * x * x * x;
  const float d = b * b - 4.0f * a * c;
  // The loss at the band edges must be smaller than the peak loss, otherwise there is no tank to
  // find. Both tests are written negated so that a NaN is refused too.
  if (!(d >= 0.0f) || !(a < 0.0f)) return kCalcNoSolution;
  // As a is negative and c is not, at most one root is positive, and subtracting the square root
  // over the negative 2a selects it. For 8 ohm, 3 dB, 1000 and 4000 Hz and 1 dB, Lp is about 0.234
  // mH.
  const float lp = 1000.0f * std::sqrt((-b - std::sqrt(d)) / (2.0f * a));
  if (!(lp > 0.0f) || !std::isfinite(lp)) return kCalcNoSolution;
  out->rp = rp;
  out->lp_mh = lp;
  // Cp places the resonance at the geometric mean of fl and fh. The factor 1e9 covers mH and uF:
  // the example gives about 27.1 uF and a resonance at 2000 Hz.
  out->cp_uf = float(1.0e9 / (double(lp) * wl * wh));
  return kCalcDesigned;
}

// Index 0 of the result arrays holds the first-order lattice, index 1 the second-order one, and
// only the latter depends on q.
int32_t DesignLattice(double rload, double fo_hz, double q, LatticeDesign* out) {
  if (!Positive({rload, fo_hz, q})) return kCalcDataError;
  const double w = kCalculatorTwoPi * fo_hz;
  const double r = rload;
  // Delays are in ms, and each distance below is its delay times 34.4 cm per ms. At 1000 Hz the
  // first-order delay of 0.3183 ms gives 10.95 cm; a changed delay formula needs its distance
  // changed with it.
  out->delay0_ms[0] = 2000.0 / w;
  out->delay_fo_ms[0] = 1000.0 / w;
  out->distance0_cm[0] = 68800.0 / w;
  out->distance_fo_cm[0] = 34400.0 / w;
  // This pair has L / C = r^2 and resonates at fo: 8 ohm and 1000 Hz give 1.273 mH and 19.89 uF.
  out->l1_mh[0] = 1000.0 * r / w;
  out->c1_uf[0] = 1.0e6 / (r * w);
  // The delay at 0 Hz falls with q while the one at fo rises, and they meet where q^2 is one half.
  // With q 0.708 they're 0.4496 and 0.4507 ms.
  out->delay0_ms[1] = 2000.0 / (q * w);
  out->delay_fo_ms[1] = 4000.0 * q / w;
  out->distance0_cm[1] = 68800.0 / (q * w);
  out->distance_fo_cm[1] = 137600.0 * q / w;
  out->c1_uf[1] = 1.0e6 * q / (r * w);
  // Each second-order inductor is derived from the capacitor just computed, so that the pair
  // resonates at fo; the capacitor must therefore come first. With 8 ohm and q 0.708, 14.09 uF
  // pairs with 1.798 mH, and 28.10 uF with 0.901 mH.
  out->l1_mh[1] = 1000.0 / (w * w * out->c1_uf[1] * 1.0e-6);
  out->c2_uf = 1.0e6 / (q * r * w);
  out->l2_mh = 1000.0 / (w * w * out->c2_uf * 1.0e-6);
  // Distances need no test of their own, being fixed multiples of the delays.
  return Positive({out->l1_mh[0], out->c1_uf[0], out->l1_mh[1], out->c1_uf[1], out->c2_uf,
                   out->l2_mh, out->delay0_ms[1], out->delay_fo_ms[1]})
             ? kCalcDesigned
             : kCalcNoSolution;
}

// ---- Dialogs ------------------------------------------------------------------------------

namespace {

// Nine characters and the NUL fit the 11 bytes of an input text, so an accepted edit is stored
// uncut.
constexpr int32_t kTextChars = 9;  // characters of an edit read into its input text
// The tank calculator fills all five places; the others leave the rest with a null example, which
// every loop over the inputs skips.
constexpr int32_t kMaxInputs = 5;

// Ties an edit control to its figure. Text, limits and unit are looked up through the figure, so
// they aren't repeated for each dialog.
struct InputBinding {
  int32_t id = 0;
  CalcFigure figure = CalcFigure::kRe;
  const char* example = nullptr;  // null: no input

  char* Text() const { return CalculatorFigureOf(figure).text; }
  // The figure's range, then the characters its text keeps: a longer text is refused whole.
  EditTextCheck Check() const {
    // The lambda captures the figure by value, not the binding, so the returned check doesn't
    // depend on the binding's lifetime.
    return WithinField(CalculatorFigureOf(figure).name, size_t(kTextChars),
                       [f = figure](const std::string& text) { return CalculatorFigureFault(f, text); });
  }
};

struct SketchBinding {
  int32_t id = 0;
  FramePainter painter = nullptr;
};

// Everything in which the five dialogs differ. The first input also receives the focus on opening,
// so its place must be filled.
struct CalculatorDef {
  std::array<InputBinding, kMaxInputs> inputs;
  int32_t example_id;
  int32_t print_id;
  std::array<SketchBinding, 2> sketches;  // id 0: none
  // Designs from the input texts and shows the results; the outcome code.
  int32_t (*calculate)(plat::Hwnd dialog);
  // When true, closing the dialog also checks and stores the edits, and a refused one prevents the
  // close. When false, edits not yet calculated are dropped on closing.
  bool read_on_done;
};

// A figure's stored text as its number; NaN (a "Data Error" for the designs) when it is refused,
// which the dialogs' checks before every read leave to texts written elsewhere.
double Text(CalcFigure figure) {
  double v = 0.0;
  // NaN passes through as an ordinary argument and fails the design's first Positive test, so the
  // callers need no error path of their own.
  return CalculatorTextFault(figure, &v).empty() ? v : std::nan("");
}

// prefix + the first seven characters of "%f" + suffix.
void ShowResult(plat::Hwnd dialog, int32_t id, const char* prefix, double value,
                const char* suffix) {
  char number[64];
  std::snprintf(number, sizeof number, "%f", value);
  // "%f" writes six decimals, so there are always at least eight characters and the cut falls
  // inside the text. It truncates and doesn't round: 19.392174 is shown as "19.3921".
  number[7] = '\0';
  plat::SetDlgItemText(dialog, id, std::string(prefix) + number + suffix);
}
void ShowBare(plat::Hwnd dialog, int32_t id, double value) {
  char number[64];
  // Rounds to four decimals, unlike ShowResult: 1.27324 is shown as "1.2732".
  std::snprintf(number, sizeof number, "%2.4f", value);
  plat::SetDlgItemText(dialog, id, number);
}

int32_t CalculateLPad(plat::Hwnd dialog) {
  LPadDesign d;
  const int32_t r = DesignLPad(Text(CalcFigure::kRe), Text(CalcFigure::kAtt), &d);
  // `d` is read only after kCalcDesigned. On any other code the controls are left alone, so
  // earlier results stay visible behind the warning; the other four calculators do the same.
  if (r != kCalcDesigned) return r;
  ShowResult(dialog, kLPadRp, "L-Pad Rp = ", d.rp, " ohm");
  ShowResult(dialog, kLPadRs, "L-Pad Rs = ", d.rs, " ohm");
  return r;
}

int32_t CalculateZobel(plat::Hwnd dialog) {
  ZobelDesign d;
  const int32_t r =
      DesignZobel(Text(CalcFigure::kRe), Text(CalcFigure::kLe), Text(CalcFigure::kRel), &d);
  if (r != kCalcDesigned) return r;
  ShowResult(dialog, kZobelRz, "Zobel Rz = ", d.rz, " ohm");
  ShowResult(dialog, kZobelCz, "Zobel Cz = ", d.cz_uf, " uF");
  return r;
}

int32_t CalculateNotch(plat::Hwnd dialog) {
  NotchDesign d;
  const int32_t r = DesignNotch(Text(CalcFigure::kFs), Text(CalcFigure::kQm), Text(CalcFigure::kQe),
                                Text(CalcFigure::kRe), &d);
  if (r != kCalcDesigned) return r;
  ShowResult(dialog, kNotchRs, "Notch Rs = ", d.rs, " ohm");
  ShowResult(dialog, kNotchLs, "Notch Ls = ", d.ls_mh, " mH");
  ShowResult(dialog, kNotchCs, "Notch Cs = ", d.cs_uf, " uF");
  return r;
}

int32_t CalculateBump(plat::Hwnd dialog) {
  BumpDesign d;
  // Arguments follow DesignBump's order, in which the peak level comes before the two frequencies
  // and the edge level last. All are doubles, so the compiler wouldn't notice a swap.
  const int32_t r = DesignBump(Text(CalcFigure::kRe), Text(CalcFigure::kAo), Text(CalcFigure::kFl),
                               Text(CalcFigure::kFh), Text(CalcFigure::kAlh), &d);
  if (r != kCalcDesigned) return r;
  ShowResult(dialog, kBumpRp, "Tank Rp = ", d.rp, " ohm");
  ShowResult(dialog, kBumpLp, "Tank Lp = ", d.lp_mh, " mH");
  ShowResult(dialog, kBumpCp, "Tank Cp = ", d.cp_uf, " uF");
  return r;
}

int32_t CalculateLattice(plat::Hwnd dialog) {
  LatticeDesign d;
  // Takes kRload rather than kRe only for the name in messages; both read the same stored text.
  const int32_t r =
      DesignLattice(Text(CalcFigure::kRload), Text(CalcFigure::kFo), Text(CalcFigure::kQ), &d);
  if (r != kCalcDesigned) return r;
  // The statics in their order of writing: first order, then second order.
  const std::pair<int32_t, double> rows[] = {{6007, d.delay0_ms[0]},    {6009, d.delay_fo_ms[0]},
                                             {6011, d.distance0_cm[0]}, {6013, d.distance_fo_cm[0]},
                                             {6015, d.l1_mh[0]},        {6017, d.c1_uf[0]},
                                             {6008, d.delay0_ms[1]},    {6010, d.delay_fo_ms[1]},
                                             {6012, d.distance0_cm[1]}, {6014, d.distance_fo_cm[1]},
                                             {6018, d.c1_uf[1]},        {6016, d.l1_mh[1]},
                                             {6020, d.c2_uf},           {6019, d.l2_mh}};
  for (const auto& [id, value] : rows) ShowBare(dialog, id, value);
  return r;
}

using F = CalcFigure;

const CalculatorDef kLPadDef{{{{kLPadRe, F::kRe, "8.00"}, {kLPadAtt, F::kAtt, "3.00"}}},
                             kLPadExample,
                             kLPadPrint,
                             {{{kLPadSketch, DrawLPadSketch}}},
                             CalculateLPad,
                             false};
const CalculatorDef kZobelDef{
    {{{kZobelRe, F::kRe, "8.00"}, {kZobelLe, F::kLe, "1.50"}, {kZobelRel, F::kRel, "65.00"}}},
    kZobelExample,
    kZobelPrint,
    {{{kZobelSketch, DrawZobelSketch}}},
    CalculateZobel,
    false};
const CalculatorDef kNotchDef{{{{kNotchFs, F::kFs, "49.00"},
                                {kNotchQm, F::kQm, "4.50"},
                                {kNotchQe, F::kQe, "0.44"},
                                {kNotchRe, F::kRe, "8.00"}}},
                              kNotchExample,
                              kNotchPrint,
                              {{{kNotchSketch, DrawNotchSketch}}},
                              CalculateNotch,
                              false};
// The example levels, 3 dB at the peak and 1 dB at the edges, meet the design's condition that the
// first be greater, so "Example" yields a result.
const CalculatorDef kBumpDef{
    {{{kBumpRe, F::kRe, "8.00"},
      {kBumpAo, F::kAo, "3.00"},
      {kBumpFl, F::kFl, "1000.0"},
      {kBumpFh, F::kFh, "4000.0"},
      {kBumpAlh, F::kAlh, "1.00"}}},
    kBumpExample,
    kBumpPrint,
    {{{kBumpCurveSketch, DrawBumpCurveSketch}, {kBumpCircuitSketch, DrawBumpCircuitSketch}}},
    CalculateBump,
    false};
// The only calculator whose figures are also taken on closing.
const CalculatorDef kLatticeDef{{{{kLatticeRload, F::kRload, "8.00"},
                                  {kLatticeFo, F::kFo, "1000.0"},
                                  {kLatticeQ, F::kQ, "0.708"}}},
                                kLatticeExample,
                                kLatticePrint,
                                {{{kLatticeSketch, DrawLatticeSketch}}},
                                CalculateLattice,
                                true};

// The sketch frames of the calculator that is open (one modal calculator at a time).
std::array<plat::Hwnd, 2> SketchFrames{};

// Before the texts are read: each edit refused (its message, the last accepted text back in it)
// unless its whole text is in its figure's range. True when one was, and nothing is read.
bool RefuseEdits(plat::Hwnd dialog, const CalculatorDef& def) {
  // Stops at the first refused edit, so the user gets one message at a time.
  for (const InputBinding& in : def.inputs)
    if (in.example != nullptr &&
        RefuseEditText(dialog, in.id, in.Check(), KeptTextOf(dialog, in.id)))
      return true;
  return false;
}

// The edits' whole texts into the input texts, once every one is in range.
bool ReadEdits(plat::Hwnd dialog, const CalculatorDef& def) {
  // All edits are checked before any is copied, so a refusal leaves the whole stored set as it
  // was.
  if (RefuseEdits(dialog, def)) return false;
  for (const InputBinding& in : def.inputs)
    if (in.example != nullptr) CopyFieldText(in.Text(), 11, WholeEditText(dialog, in.id));
  return true;
}

void Calculate(plat::Hwnd dialog, const CalculatorDef& def) {
  // The refusal has already shown its own message, so no second warning follows.
  if (!ReadEdits(dialog, def)) return;
  const int32_t r = def.calculate(dialog);
  if (r == kCalcDesigned) return;
  // An edit can pass its range check and still end here, for instance a figure left at 0 where 0
  // counts as not given.
  WarnUser(dialog, r == kCalcDataError ? kCalcDataErrorText : kCalcNoSolutionText);
}

const InputBinding* InputOf(const CalculatorDef& def, int32_t id) {
  // Unused places have id 0 and a null example; without the example test, a command with id 0
  // would match one of them.
  for (const InputBinding& in : def.inputs)
    if (in.example != nullptr && in.id == id) return &in;
  return nullptr;
}

void PaintSketches(const CalculatorDef& def) {
  for (size_t k = 0; k < def.sketches.size(); ++k)
    if (def.sketches[k].id != 0 && SketchFrames[k] != nullptr)
      def.sketches[k].painter(SketchFrames[k]);
}

// Shared body of the five dialog procedures: opening fills the edits from the stored texts,
// leaving an edit checks that edit alone, and "OK" or "Example" runs the design. Only Calculate
// and a close with read_on_done store typed figures.
plat::LResult CalculatorProc(const CalculatorDef& def, plat::Hwnd dialog, plat::Message message,
                             plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog: {
      for (const InputBinding& in : def.inputs)
        if (in.example != nullptr) {
          const std::string text(FieldText(in.Text(), 11));
          plat::SetDlgItemText(dialog, in.id, text);
          // The text just shown becomes the one a refused edit falls back to, so this must be set
          // before the user can leave the edit.
          KeptTextOf(dialog, in.id) = {text, false};
        }
      // Both places are assigned, so a calculator with a single sketch holds null in the second
      // and PaintSketches skips it.
      for (size_t k = 0; k < def.sketches.size(); ++k)
        SketchFrames[k] = def.sketches[k].id != 0
                              ? MakeSketchFrame(dialog, def.sketches[k].id, def.sketches[k].painter)
                              : nullptr;
      plat::SetFocus(plat::GetDlgItem(dialog, def.inputs[0].id));
      return 1;
    }
    case plat::Msg::Paint:
      PaintSketches(def);
      return plat::DefWindowProc(dialog, message, wParam, lParam);
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 0;
    case plat::Msg::Destroy:
      // The frames go with the dialog; clearing the handles keeps a later paint from drawing into
      // windows that no longer exist.
      SketchFrames = {};
      return 0;
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      const InputBinding* input = InputOf(def, id);
      if (input != nullptr) {
        // Focus can also be lost while the dialog is being taken down, so the edit is checked only
        // while the window still exists.
        if (plat::HighWord(wParam) == plat::Notification::KillFocus && plat::IsWindow(dialog))
          RefuseEditText(dialog, id, input->Check(), KeptTextOf(dialog, id));
        else
          plat::EnableDlgItem(dialog, id, true);
      } else if (id == plat::kIdOk) {
        Calculate(dialog, def);
      } else if (id == def.example_id) {
        // Examples go into both the stored texts and the edits, because Calculate reads the edits
        // again and would otherwise overwrite the examples with the old figures.
        for (const InputBinding& in : def.inputs) {
          if (in.example == nullptr) continue;
          CopyFieldText(in.Text(), 11, in.example);
          plat::SetDlgItemText(dialog, in.id, in.example);
        }
        Calculate(dialog, def);
      } else if (id == plat::kIdCancel) {
        // The lattice's figures are taken by "Done": a refused one keeps the dialog open.
        if (def.read_on_done && !ReadEdits(dialog, def)) return 0;
        plat::EndDialog(dialog, plat::kIdCancel);
      } else if (id == def.print_id) {
        PrintWindowCapture(FrameWindow, dialog);
      }
      return 0;
    }
    default:
      return plat::DefWindowProc(dialog, message, wParam, lParam);
  }
}

}  // namespace

// A dialog procedure has no parameter for a calculator's table, so each dialog gets a small
// function that supplies its own.
plat::LResult LPadEntry(plat::Hwnd d, plat::Message m, plat::WParam w, plat::LParam l) {
  return CalculatorProc(kLPadDef, d, m, w, l);
}
plat::LResult ZobelEntry(plat::Hwnd d, plat::Message m, plat::WParam w, plat::LParam l) {
  return CalculatorProc(kZobelDef, d, m, w, l);
}
plat::LResult NotchEntry(plat::Hwnd d, plat::Message m, plat::WParam w, plat::LParam l) {
  return CalculatorProc(kNotchDef, d, m, w, l);
}
plat::LResult BumpEntry(plat::Hwnd d, plat::Message m, plat::WParam w, plat::LParam l) {
  return CalculatorProc(kBumpDef, d, m, w, l);
}
plat::LResult LatticeEntry(plat::Hwnd d, plat::Message m, plat::WParam w, plat::LParam l) {
  return CalculatorProc(kLatticeDef, d, m, w, l);
}

// Returns once the modal dialog has closed, with 0 however it ended; results are only shown, not
// handed back. The four functions below work alike.
int32_t ShowLPadEntry(plat::Hwnd owner) {
  plat::DialogBox(LPadEntryTemplate(), owner, LPadEntry);
  return 0;
}
int32_t ShowZobelEntry(plat::Hwnd owner) {
  plat::DialogBox(ZobelEntryTemplate(), owner, ZobelEntry);
  return 0;
}
int32_t ShowNotchEntry(plat::Hwnd owner) {
  plat::DialogBox(NotchEntryTemplate(), owner, NotchEntry);
  return 0;
}
int32_t ShowBumpEntry(plat::Hwnd owner) {
  plat::DialogBox(BumpEntryTemplate(), owner, BumpEntry);
  return 0;
}
int32_t ShowLatticeEntry(plat::Hwnd owner) {
  plat::DialogBox(LatticeEntryTemplate(), owner, LatticeEntry);
  return 0;
}

}  // namespace kv
