#include "dsp/solver/phase_methods.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "dsp/solver/minimum_phase_state.h"
#include "dsp/solver/phase_extraction.h"
#include "dsp/solver/phase_fits.h"
#include "dsp/solver/treble_knee.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_settings.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kStartRuns = 10;
constexpr int32_t kDelayRuns = 20;
constexpr float kHbtBestBound = 1e11f;
constexpr float kIhbtBestBound = 1e9f;
constexpr float kSweepBestBound = 1e9f;

std::string Format(const char* format, ...) {
  char text[512];  // the longest message with its figure fits
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

const float* RunRecord(int32_t run) {
  return TransferFunctionCurves[kMpFirstRunCurve + std::clamp(run, 0, kMpRunCurves - 1)] +
         kMpRunRecordWord;
}

std::string ProgressLine(bool gainAngle, const float* r, const char* delayFormat) {
  const std::string f = std::string(gainAngle ? "Run %.0f,  Bin %.0f,  Error %.2f,  Gain %.2f,  Angle %.2f,  Del "
                                              : "Run %.0f,  Bin %.0f,  Error %.2f,  LPO %.2f,  HPO %.2f,  Del ") +
                        delayFormat;
  return Format(f.c_str(), double{r[0]}, double{r[1]}, double{r[2]}, double{r[3]}, double{r[4]},
                double{r[5]});
}

std::string QuotientText(const char* format, double value, int32_t bins) {
  if (bins <= 0) return Format(format, 0.0).substr(0, std::strcspn(format, "%")) + "-";
  return Format(format, value / bins);
}

// ---- What a method changes and puts back ------------------------------------------

// The driver's LP start text is put back on every way out; its SPL and phase
// only when the method did not finish.
class MethodRestore {
 public:
  MethodRestore() {
    DriverRecord& d = *CurrentDriverRecord;
    std::memcpy(lpStart_, d.transfer_function_texts[1], sizeof lpStart_);
    std::copy_n(d.curves.spl_db, kGridPoints, spl_.begin());
    std::copy_n(d.curves.spl_phase, kGridPoints, phase_.begin());
  }
  ~MethodRestore() {
    if (CurrentDriverRecord == nullptr) return;
    DriverRecord& d = *CurrentDriverRecord;
    RestoreLpStart();
    if (!finished_) {
      std::copy(spl_.begin(), spl_.end(), d.curves.spl_db);
      std::copy(phase_.begin(), phase_.end(), d.curves.spl_phase);
    }
  }
  void RestoreLpStart() {
    std::memcpy(CurrentDriverRecord->transfer_function_texts[1], lpStart_, sizeof lpStart_);
  }
  void Finished() { finished_ = true; }

 private:
  char lpStart_[11];
  std::array<float, kGridPoints> spl_, phase_;
  bool finished_ = false;
};

struct MethodRun {
  plat::Hwnd dialog;
  plat::Hwnd strip;
  int32_t start;  // the impulse window's first sample
  float step;     // ms
  float centre = 0.0f;  // ms: where the delay stage is centred (set after the start stage)

  float Delay(int32_t k) const { return centre + float(k) * step - 10.0f * step; }

  void Readout(int32_t id, const std::string& text) const {
    if (dialog != nullptr) plat::SetDlgItemText(dialog, id, text);
  }
  void Paint(PhaseStripPainter painter, int32_t mode, int32_t best = 0) const {
    if (PhaseMethodDisplayHooks.paint != nullptr)
      PhaseMethodDisplayHooks.paint(strip, painter, mode, best);
  }
  void Write(const std::vector<PhaseStripLine>& lines, bool clear) const {
    if (PhaseMethodDisplayHooks.write != nullptr) PhaseMethodDisplayHooks.write(strip, lines, clear);
  }
  void RepaintPlot() const {
    if (PhaseMethodDisplayHooks.repaintPlot != nullptr) PhaseMethodDisplayHooks.repaintPlot(dialog);
  }
  void Check(int32_t id) const {
    if (dialog != nullptr) plat::CheckDlgButton(dialog, id, true);
  }
};

MethodRun BeginRun(plat::Hwnd dialog) {
  MethodRun run;
  run.dialog = dialog;
  run.strip = dialog == nullptr                   ? nullptr
              : PhaseMethodDisplayHooks.strip != nullptr ? PhaseMethodDisplayHooks.strip(dialog)
                                                         : plat::GetDlgItem(dialog, kMpStripControl);
  run.start = ImpulseViewState.windowStart;
  run.step = MinimumPhaseScreen.timeStepMs;
  return run;
}

void ShowOnly(std::initializer_list<int32_t> curves) {
  for (int32_t c : curves) ShowMinimumPhaseCurve(c, true);
}

void ClearSummary() {
  for (auto& row : MinimumPhaseScreen.summary) std::fill(std::begin(row), std::end(row), 0.0f);
  MinimumPhaseScreen.sweepBest = -1;
}

void WriteSummaryRow(int32_t r, float bin, float delay, float value, float last) {
  MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  float* row = st.summary[r];
  const int32_t bins = st.lpIdx - st.hpIdx;
  row[kSweepBin] = bin;
  row[kSweepDelay] = delay;
  row[kSweepError] = st.ordersError;
  row[kSweepValue] = value;
  row[kSweepNormError] = bins > 0 ? st.ordersError / float(bins) : 0.0f;
  row[kSweepLpSlope] = st.lpSlope;
  row[kSweepHpSlope] = st.hpSlope;
  row[kSweepLast] = last;
}

double MeasurementRateHz() {
  return MinimumPhaseScreen.source == kMpSourceEss ? double(EssRateHz(EssSettings.rateIndex))
                                                   : double(MlsRateHz(MlsSettings));
}

// The start stage tries whole samples, but the criterion's minimum may lie anywhere between
// them, and the delay stage reaches only about half a sample either way at 44.1 and 48 kHz: a
// place half a sample from two starts was reached from neither when the nearer-looking start
// lay on the wrong side (up to 0.5 sample out, at 55.9 samples from start 55). The delay stage
// is therefore centred on the vertex of the parabola through the best start's error and its
// two neighbours' (at most half a sample from the best start, towards the lower neighbour);
// at the first or last start it stays on the start. The centre is in ms.
float StartStageCentreMs(const double* errors, int32_t count, int32_t best) {
  if (best <= 0 || best >= count - 1) return 0.0f;
  const double below = errors[best - 1], at = errors[best], above = errors[best + 1];
  const double curvature = below + above - 2.0 * at;
  if (!(curvature > 0.0) || !std::isfinite(curvature)) return 0.0f;
  const double vertex = std::clamp(0.5 * (below - above) / curvature, -0.5, 0.5);
  return float(vertex * 1000.0 / MeasurementRateHz());
}

// The tail-slope search of one run: 10 start samples, 20 delays at the best
// one, the final fit there. The start and delay found are returned.
struct FoundShift {
  int32_t bin;
  float delay;
  double tails = 0.0;  // samples: the lag the fit's tails stand for at the place the search found
  bool moved = false;  // the delay moved by that lag
};

// Every trial reads the measurement through the window laid from the impulse window's start;
// the trial's start sample is the time origin only (see ExtractMeasuredAmplitudePhase).
bool ExtractAt(const MethodRun& run, int32_t bin, float delay) {
  return ExtractMeasuredAmplitudePhase(run.dialog, bin, delay, run.start) == 0;
}

bool ExtractAndFitOrders(const MethodRun& run, int32_t bin, float delay) {
  if (!ExtractAt(run, bin, delay)) return false;
  return RunFilterOrderFit(run.dialog, bin, delay) == 0;
}

// The fit's tails are straight lines from the band's ends, and their lag in the band trades
// with delay: a roll-off at or above the grid's top (a tweeter's) lags the band like a delay,
// and the fitted low-pass tail takes a share of it that the phase in the band cannot fix (a
// sealed box with a 20 kHz roll-off at 96 kHz: the delay came out 0.67 sample late, and 0.98
// with a 15 kHz one). The measured level, read from the impulse beyond the grid and continued by
// its own slope, holds that lag as the level has it: the delay found is moved by the lag the
// tails stand for against it (TailDelaySamples), and the extraction and the fit are made again
// there. Tails that fall faster than the level by more than half a sample are no such share: a
// crossover's phase turn, flat in level, is fitted so; the delay is then left where the fit put
// it, and said. A band narrower than an octave between the high-pass stop and the low-pass
// start holds no delay against a lag (one of two grid points: the lag moved it 7 samples): the
// delay is left there too, and a lag left out of more than 0.45 sample said.
constexpr double kDelayShareSamples = 0.5;
constexpr double kDelayLateSamples = 0.45;
// At the place steeper tails point to, a delay's fit holds the measured phase within this (rms
// over its bins; flat boxes 0.6 to 2.5 degrees) with a low-pass tail falling by no more than
// this (flat boxes 0 to 0.22 dB/oct).
constexpr double kMovedFitRmsDegrees = 5.0;
constexpr double kFlatTailDbPerOctave = 1.0;

bool TakeTheMeasuredLevelsLag(const MethodRun& run, FoundShift& found) {
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  const double fs = MeasurementRateHz();
  found.tails = TailDelaySamples(fs);
  const bool octave = st.hpIdx >= 0 && st.lpIdx < kGridPoints && st.hpIdx < st.lpIdx &&
                      FrequencyGrid[st.lpIdx] >= 2.0f * FrequencyGrid[st.hpIdx];
  if (!std::isfinite(found.tails) || found.tails == 0.0 || !octave) return true;
  const float moved = float(double{found.delay} - found.tails * 1000.0 / fs);
  if (-found.tails <= kDelayShareSamples) {
    found.delay = moved;
    found.moved = true;
    return ExtractAndFitOrders(run, found.bin, found.delay);
  }
  // Steeper tails are tried at the place their lag points to. A box flat far above the low-pass
  // start lets the fit trade the tail's slope for delay: a straight tail steeper than the level
  // lags the band as a delay does, and the fit's error falls slowly towards the early side, so a
  // start one or two samples early wins by a degree or two (a sealed box flat to half the rate
  // at 48 kHz: 0.8 to 1.8 samples early). At the place the lag points to, such a box's phase is
  // its level's minimum phase and that delay: the fit holds it within a few degrees with a
  // low-pass tail that hardly falls, and that place is taken. A crossover's phase turn is no
  // delay: there the fit still needs a tail falling by 1.7 dB/oct or more for a lag the level
  // does not have (or misses by tens of degrees), and the place the fit found is kept, and said.
  if (!ExtractAndFitOrders(run, found.bin, moved)) return false;
  const double tailsThere = TailDelaySamples(fs);
  const double rmsThere = std::sqrt(double{st.ordersError} / double(st.lpIdx - st.hpIdx));
  if (rmsThere <= kMovedFitRmsDegrees && double{st.lpSlope} <= kFlatTailDbPerOctave &&
      std::isfinite(tailsThere) && std::fabs(tailsThere) <= kDelayShareSamples) {
    found.delay = moved;
    found.tails = tailsThere;
    found.moved = true;
    return true;
  }
  return ExtractAndFitOrders(run, found.bin, found.delay);
}

bool HbtSearch(MethodRun& run, FoundShift& found) {
  MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  double errors[kStartRuns];
  for (int32_t i = 0; i < kStartRuns; ++i) {
    st.runCounter = i;
    if (!ExtractAndFitOrders(run, run.start + i, 0.0f)) return false;
    errors[i] = st.ordersError;
    run.Paint(PhaseStripPainter::FilterOrderProgress, 0);
  }
  const int32_t iBest = std::max(BestRunRecord(kStartRuns, kHbtBestBound), 0);
  run.centre = StartStageCentreMs(errors, kStartRuns, iBest);
  run.Write({BestRunLine(false, iBest)}, true);
  for (int32_t k = 0; k < kDelayRuns; ++k) {
    st.runCounter = k;
    if (!ExtractAndFitOrders(run, run.start + iBest, run.Delay(k))) return false;
    run.Paint(PhaseStripPainter::FilterOrderSummary, 2);
  }
  ShowMinimumPhaseCurves(2, 35, false);
  run.RepaintPlot();
  const int32_t kBest = std::max(BestRunRecord(kDelayRuns, kHbtBestBound), 0);
  run.Write({BestRunLine(false, kBest)}, true);
  found = {run.start + iBest, run.Delay(kBest)};
  return ExtractAndFitOrders(run, found.bin, found.delay) && TakeTheMeasuredLevelsLag(run, found);
}

// The low-pass roll-offs and errors of the tail-slope fits at each start and delay of one IHBT
// method: the fit does not depend on the constraint, so the runs of a sweep fit each point once.
struct TailFit {
  float lpSlope;
  double error;
};
using TailSlopes = std::map<std::pair<int32_t, float>, TailFit>;

// One trial of the IHBT search: the measured phase is continued beyond the band by the
// Hilbert-Bode phase of the SPL whose low-pass tail takes the roll-off the tail-slope fit finds
// at this start and delay (within the constraint), and the level from that phase is fitted.
bool GainAngleTrial(const MethodRun& run, int32_t bin, float delay, int32_t mode,
                    TailSlopes& slopes) {
  MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  const auto point = std::make_pair(bin, delay);
  if (const auto known = slopes.find(point); known != slopes.end()) {
    if (!ExtractAt(run, bin, delay)) return false;
    st.lpSlope = known->second.lpSlope;
  } else {
    if (!ExtractAndFitOrders(run, bin, delay)) return false;
    slopes.emplace(point, TailFit{st.lpSlope, double{st.ordersError}});
  }
  if (ComputeHilbertBodeDriverSpl(mode) != 0) return false;
  std::strcpy(st.gainText, "0.0");
  std::strcpy(st.angleText, "0.0");
  run.Readout(kMpGainEdit, st.gainText);
  run.Readout(kMpAngleEdit, st.angleText);
  if (RunGainAngleFit(run.dialog, bin, delay) != 0) return false;
  float* curve = TransferFunctionCurves[kMpFirstRunCurve + st.runCounter];
  std::copy_n(TransferFunctionCurves[kMpLevelFromPhaseCurve], kGridPoints, curve);
  curve[kMpShownWord] = 1.0f;
  return true;
}

// The start is chosen by the tail-slope fit that each trial runs first, not by the level fit:
// over whole samples the level fit's error can be least far from the place (a sealed box at
// 55.5 samples, 48 kHz: 1.87 and 3.37 at starts 55 and 56, but 1.50 at start 58 when the window
// moved with the start and cut the impulse's first samples), where the phase fit's error is
// four times its least.
// The delays are then searched by the level fit, centred as the HBT method centres them.
bool IhbtSearch(MethodRun& run, int32_t mode, TailSlopes& slopes, FoundShift& found) {
  MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  double errors[kStartRuns];
  int32_t iBest = 0;
  for (int32_t i = 0; i < kStartRuns; ++i) {
    st.runCounter = i;
    if (!GainAngleTrial(run, run.start + i, 0.0f, mode, slopes)) return false;
    errors[i] = slopes.at(std::make_pair(run.start + i, 0.0f)).error;
    if (std::isfinite(errors[i]) && !(errors[i] >= errors[iBest])) iBest = i;
    run.Paint(PhaseStripPainter::GainAngleProgress, 0);
  }
  ShowMinimumPhaseCurve(0, true);
  for (int32_t c : {1, 2, 3, 12}) ShowMinimumPhaseCurve(c, false);
  run.RepaintPlot();
  run.centre = StartStageCentreMs(errors, kStartRuns, iBest);
  run.Write({BestRunLine(true, iBest)}, true);
  for (int32_t k = 0; k < kDelayRuns; ++k) {
    st.runCounter = k;
    if (!GainAngleTrial(run, run.start + iBest, run.Delay(k), mode, slopes)) return false;
    run.Paint(PhaseStripPainter::GainAngleSummary, 2);
  }
  ShowMinimumPhaseCurves(0, 35, false);
  ShowOnly({0, 1, 2, 3});
  ShowMinimumPhaseCurves(kMpFirstRunCurve, kMpFirstRunCurve + kMpRunCurves - 1, true);
  run.RepaintPlot();
  const int32_t kBest = std::max(BestRunRecord(kDelayRuns, kIhbtBestBound), 0);
  run.Write({BestRunLine(true, kBest)}, true);
  found = {run.start + iBest, run.Delay(kBest)};
  return ExtractAndFitOrders(run, found.bin, found.delay) && TakeTheMeasuredLevelsLag(run, found);
}

// A result whose tail-slope fit misses the measured phase by more than 30 degrees (rms over
// its bins) is no result: it is said, the run's figures staying on show.
constexpr double kPoorFitRmsDegrees = 30.0;

// A delay that the fit's tails may have taken the place of by more than half a sample is said
// as well (a fit that misses far says that alone): tails steeper than the level measured beyond
// them add a lag in the band that the fit takes in place of delay (a crossover's phase turn,
// flat in level, is fitted so). The tails' share is a sign, not a bound: the crossovers tried
// show 1.1 to 5.3 samples of it with misses of 5 to 7 samples. A delay left where the fit put it
// with tails that fall more slowly than the level says the lag they leave out from 0.45 sample.
bool SayPoorFit(const MethodRun& run, const FoundShift& found) {
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  const int32_t bins = st.lpIdx - st.hpIdx;
  const double rms = bins > 0 ? std::sqrt(double(st.ordersError) / bins) : 0.0;
  if (std::isfinite(rms) && rms <= kPoorFitRmsDegrees) {
    if (-found.tails > kDelayShareSamples) {
      plat::MessageBox(run.dialog, Format(kMpDelayUncertainFormat, -found.tails),
                       "Kelvanora Message", plat::MbIcon::Warning);
      return true;
    }
    if (!found.moved && found.tails > kDelayLateSamples) {
      plat::MessageBox(run.dialog, Format(kMpDelayLateFormat, found.tails), "Kelvanora Message",
                       plat::MbIcon::Warning);
      return true;
    }
    // A crossover's phase turn at or below the low-pass start fits in the band as delay with
    // tails the level does not contradict (a two-way crossed at 3.5 to 5 kHz: 4 to 6 samples
    // late, its tails' lag within 0.3 sample of the level's), but above the band the measured
    // phase then leads the level's minimum phase by 1.4 to 3.1 samples, where minimum-phase
    // boxes placed within half a sample stay within 0.3 of a lead (and lag by up to 0.75 under
    // a treble roll-off).
    const double lead = -AboveBandDelaySamples(MeasurementRateHz());
    if (std::isfinite(lead) && lead > kDelayShareSamples) {
      plat::MessageBox(run.dialog, Format(kMpPhaseAboveBandFormat, lead), "Kelvanora Message",
                       plat::MbIcon::Warning);
      return true;
    }
    // The roll-off the level read shows at the top, as that reading fitted it.
    const TrebleKnee& knee = LastTrebleKnee();
    if (knee.undescribed && knee.lagMostSamples - knee.lagLeastSamples > kTrebleKneeAgreementSamples) {
      plat::MessageBox(run.dialog,
                       Format(kMpTrebleUndescribedFormat, knee.rmsDb, knee.lagLeastSamples,
                              knee.lagMostSamples),
                       "Kelvanora Message", plat::MbIcon::Warning);
      return true;
    }
    if (knee.lagMostSamples - knee.lagLeastSamples > kTrebleKneeAgreementSamples) {
      plat::MessageBox(run.dialog,
                       Format(kMpTrebleRollOffFormat, knee.lagLeastSamples, knee.lagMostSamples),
                       "Kelvanora Message", plat::MbIcon::Warning);
      return true;
    }
    return false;
  }
  plat::MessageBox(run.dialog, Format(kMpPoorFitFormat, rms), "Kelvanora Message",
                   plat::MbIcon::Warning);
  return true;
}

void WriteLpStartText(float hz) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", double{hz});
  CopyFieldText(CurrentDriverRecord->transfer_function_texts[1], text);
}

// The summary cleared; false (after the warning) when the LP start is not
// above the HP stop, or without the store.
bool MethodMayStart(plat::Hwnd dialog) {
  if (CurrentDriverRecord == nullptr || TransferFunctionCurves == nullptr) return false;
  ClearSummary();
  if (MinimumPhaseScreen.lpIdx <= MinimumPhaseScreen.hpIdx) {
    plat::MessageBox(dialog, kMpLowPassBelowHighPassText, "Kelvanora Message",
                     plat::MbIcon::Warning);
    return false;
  }
  return true;
}

}  // namespace

// ---- Lines ---------------------------------------------------------------------

std::vector<PhaseStripLine> PhaseStripLines(PhaseStripPainter painter, int32_t mode, int32_t best) {
  std::vector<PhaseStripLine> lines;
  if (TransferFunctionCurves == nullptr || mode == 1) return lines;
  const bool gainAngle = painter == PhaseStripPainter::GainAngleProgress ||
                         painter == PhaseStripPainter::GainAngleSummary;
  const bool progress = painter == PhaseStripPainter::GainAngleProgress ||
                        painter == PhaseStripPainter::FilterOrderProgress;
  const int32_t last = std::clamp(MinimumPhaseScreen.runCounter, 0, kMpRunCurves - 1);
  if (progress) {
    if (mode != 0) return lines;
    for (int32_t i = 0; i <= last; ++i)
      lines.push_back({ProgressLine(gainAngle, RunRecord(i), "%.3f"), 2, 13 * i + 2,
                       PhaseStripFont::Helv, false});
    return lines;
  }
  if (mode != 2 && mode != 3) return lines;
  auto summaryLine = [](int32_t i, bool red) {
    const float* r = RunRecord(i);
    PhaseStripLine line{Format("Run %.0f, Bin %.0f, Error %.2f, Del %.3f", double{r[0]}, double{r[1]},
                               double{r[2]}, double{r[5]}),
                        i < 10 ? 2 : 205, i < 10 ? 13 * i + 2 : 13 * i - 128, PhaseStripFont::Arial,
                        red};
    return line;
  };
  for (int32_t i = 0; i <= last; ++i) lines.push_back(summaryLine(i, false));
  if (mode == 3 && best >= 0 && best < kMpRunCurves) lines.push_back(summaryLine(best, true));
  return lines;
}

PhaseStripLine BestRunLine(bool gainAngle, int32_t run) {
  return {ProgressLine(gainAngle, RunRecord(run), "%.4f"), 2, 10, PhaseStripFont::Helv, false};
}

std::vector<PhaseStripLine> SingleRunReadoutLines(bool ihbt, int32_t summaryRow) {
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  const float* row = st.summary[std::clamp(summaryRow, 0, kSweepRuns - 1)];
  const int32_t bins = st.lpIdx - st.hpIdx;
  const int32_t hiBins = st.lpIdx - st.splitIdx;
  auto line = [](std::string text, int32_t y) {
    return PhaseStripLine{std::move(text), 2, y, PhaseStripFont::System, false};
  };
  std::vector<PhaseStripLine> lines = {
      line(Format("Bin %d,  Del %.4f,   Freq Bins %d", int32_t(row[kSweepBin]),
                  double{row[kSweepDelay]}, bins),
           30),
      line(Format("Error %.3f,  LPO %.2f,  HPO %.2f", double{row[kSweepError]},
                  double{row[kSweepLpSlope]}, double{row[kSweepHpSlope]}),
           45),
      line(QuotientText("Average Error %.5f ", st.ordersError, bins), 60),
      line(Format("Hi-End Error %.5f ", double{st.hiEndError}), 75),
      line(QuotientText("Hi-End Norm %.5f ", st.hiEndError, hiBins), 90),
      line(Format("Bins %d ", hiBins), 105),
  };
  if (ihbt) lines.push_back(line(Format("Constraint = %.0f dB", double{row[kSweepValue]}), 120));
  return lines;
}

std::vector<PhaseStripLine> SweepSummaryLines(bool ihbt, int32_t best) {
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  const char* format =
      ihbt ? "B %.0f, Del %.3f, E %.2f, Con %.0f, NE %.4f, LP %.2f, HP %.2f, E-LP %.2f"
           : "B %.0f,  Del %.3f,  E %.2f,  Freq %.0f,  NE %.4f,  LP %.2f,  HP %.2f,  To %.0f ";
  auto row = [&](int32_t r, bool red) {
    const float* v = st.summary[r];
    return PhaseStripLine{Format(format, double{v[0]}, double{v[1]}, double{v[2]}, double{v[3]},
                                 double{v[4]}, double{v[5]}, double{v[6]}, double{v[7]}),
                          2, 10 * r + 1, PhaseStripFont::Arial, red};
  };
  std::vector<PhaseStripLine> lines;
  for (int32_t r = 0; r < kSweepRuns; ++r) lines.push_back(row(r, false));
  if (best >= 0 && best < kSweepRuns) lines.push_back(row(best, true));
  return lines;
}

std::vector<PhaseStripLine> ReadoutModeLines() {
  switch (MinimumPhaseScreen.readout) {
    case PhaseReadoutMode::HbtSingle: return SingleRunReadoutLines(false);
    case PhaseReadoutMode::IhbtSingle: return SingleRunReadoutLines(true);
    case PhaseReadoutMode::HbtSweep: return SweepSummaryLines(false, MinimumPhaseScreen.sweepBest);
    case PhaseReadoutMode::IhbtSweep: return SweepSummaryLines(true, MinimumPhaseScreen.sweepBest);
    case PhaseReadoutMode::None: break;
  }
  return {PhaseStripLine{"READY", 135, 60, PhaseStripFont::BoldTimes, true}};
}

int32_t BestRunRecord(int32_t count, float bound) {
  if (TransferFunctionCurves == nullptr) return -1;
  int32_t best = -1;
  float smallest = bound;
  for (int32_t i = 0; i < std::min(count, kMpRunCurves); ++i) {
    const float e = RunRecord(i)[2];
    if (e < smallest) {
      smallest = e;
      best = i;
    }
  }
  return best;
}

int32_t BestSummaryRow(int32_t column, const bool* ran, float bound) {
  int32_t best = -1;
  float smallest = bound;
  for (int32_t r = 0; r < kSweepRuns; ++r) {
    const float v = MinimumPhaseScreen.summary[r][column];
    if (ran[r] && v < smallest) {
      smallest = v;
      best = r;
    }
  }
  return best;
}

// ---- The methods -------------------------------------------------------------------

int32_t StartHbtMethod(plat::Hwnd dialog) {
  if (!MethodMayStart(dialog)) return 1;
  MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  MethodRestore restore;
  MethodRun run = BeginRun(dialog);
  const bool sweep = st.lpStartSweep != 0;
  const int32_t baseLp = st.lpIdx;
  bool inGrid[kSweepRuns] = {};
  for (int32_t j = 0; j < kSweepRuns; ++j) {
    const int32_t idx = baseLp - 5 + j;
    inGrid[j] = idx >= 0 && idx < kGridPoints;
    if (inGrid[j]) st.lpStartTable[j] = FrequencyGrid[idx];
  }
  bool ran[kSweepRuns] = {};
  FoundShift shifts[kSweepRuns] = {};
  const int32_t runs = sweep ? kSweepRuns : 1;
  for (int32_t r = 0; r < runs; ++r) {
    st.hbtSweepRun = r;
    if (sweep) {
      // Runs whose low-pass start lies off the grid or not above the
      // high-pass stop are left out.
      if (!inGrid[r] || baseLp - 5 + r <= st.hpIdx) continue;
      run.Readout(kMpConField, Format("Freq %.0f Hz", double{st.lpStartTable[r]}));
      WriteLpStartText(st.lpStartTable[r]);
      st.lpStartHz = st.lpStartTable[r];
      st.lpIdx = MinimumPhaseGridIndex(st.lpStartTable[r]);
      run.Readout(kMpStepField, Format("To Go %.1f %% ", (14 - r) * 100.0 / 14.0));
    } else {
      run.Readout(kMpConField,
                  Format("%s Hz", std::string(FieldText(CurrentDriverRecord->transfer_function_texts[1])).c_str()));
    }
    run.Readout(kMpBinsField, Format("Bins %d", st.lpIdx - st.hpIdx));
    FoundShift found{};
    if (!HbtSearch(run, found)) return 1;
    shifts[r] = found;
    WriteSummaryRow(r, float(found.bin), found.delay, sweep ? st.lpStartTable[r] : st.lpStartHz,
                    float(st.lpIdx));
    ran[r] = true;
    run.Write(SingleRunReadoutLines(false, r), false);
    ShowMinimumPhaseCurves(2, 35, false);
    ShowOnly({0, 1, 2, 3, 36});
    run.RepaintPlot();
    if (!sweep) {
      st.hbtErrorFlag = 1;
      run.Check(kMpHbtErrorCheck);
      run.Check(kMpIhbtErrorCheck);
      st.readout = PhaseReadoutMode::HbtSingle;
      restore.Finished();
      SayPoorFit(run, found);
      return 0;
    }
  }
  restore.RestoreLpStart();
  const int32_t best = BestSummaryRow(kSweepError, ran, kSweepBestBound);
  st.sweepBest = best;
  run.Write(SweepSummaryLines(false, best), true);
  st.readout = PhaseReadoutMode::HbtSweep;
  if (best < 0) return 1;
  std::fill_n(TransferFunctionCurves[kMpHbtErrorCurve], kGridPoints, 0.0f);
  const float* row = st.summary[best];
  WriteLpStartText(row[kSweepValue]);
  st.lpStartHz = row[kSweepValue];
  st.lpIdx = int32_t(row[kSweepLast]);
  if (!ExtractAndFitOrders(run, int32_t(row[kSweepBin]), row[kSweepDelay])) return 1;
  ShowMinimumPhaseCurves(0, kMpCurveCount - 1, false);
  ShowOnly({0, 1, 2, 3, 36});
  run.RepaintPlot();
  restore.Finished();
  SayPoorFit(run, shifts[best]);
  return 0;
}

int32_t StartIhbtMethod(plat::Hwnd dialog) {
  if (!MethodMayStart(dialog)) return 1;
  MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  MethodRestore restore;
  MethodRun run = BeginRun(dialog);
  const bool sweep = st.constraintSweep != 0;
  run.Readout(kMpBinsField, Format("Bins %d", st.lpIdx - st.hpIdx));
  bool ran[kSweepRuns] = {};
  FoundShift shifts[kSweepRuns] = {};
  TailSlopes slopes;
  const int32_t runs = sweep ? kSweepRuns : 1;
  for (int32_t r = 0; r < runs; ++r) {
    int32_t mode = 2;
    // The kept text, checked before the start, read whole (a sweep from "40.5" runs 40.5,
    // 45.5, ...).
    const double constraint = ParseFieldNumber(st.constraintText) + 5.0 * r;
    st.constraintRun = r;
    if (sweep) {
      run.Readout(kMpConField, Format("Con %g ", constraint));
      run.Readout(kMpStepField, Format("To Go %.1f %% ", (14 - r) * 100.0 / 14.0));
      mode = 1;
    } else {
      run.Readout(kMpConField, Format("Con = %s dB", st.constraintText));
    }
    const float value = float(constraint);
    FoundShift found{};
    if (!IhbtSearch(run, mode, slopes, found)) return 1;
    shifts[r] = found;
    WriteSummaryRow(r, float(found.bin), found.delay, value, value - st.lpSlope);
    ran[r] = true;
    std::vector<PhaseStripLine> block = SingleRunReadoutLines(false, r);
    block.push_back(PhaseStripLine{sweep ? Format("Constraint %g ", constraint)
                                         : Format("Constraint = %s dB", st.constraintText),
                                   2, 120, PhaseStripFont::System, false});
    run.Write(block, false);
    ShowMinimumPhaseCurves(0, 35, false);
    ShowOnly({0, 1, 2, 3, 36, 37});
    run.RepaintPlot();
    if (!sweep) {
      st.hbtErrorFlag = st.ihbtErrorFlag = 1;
      run.Check(kMpHbtErrorCheck);
      run.Check(kMpIhbtErrorCheck);
      st.readout = PhaseReadoutMode::IhbtSingle;
      restore.Finished();
      SayPoorFit(run, found);
      return 0;
    }
  }
  const int32_t best = BestSummaryRow(kSweepNormError, ran, kSweepBestBound);
  st.sweepBest = best;
  run.Write(SweepSummaryLines(true, best), true);
  st.readout = PhaseReadoutMode::IhbtSweep;
  if (best < 0) return 1;
  const float* row = st.summary[best];
  if (!ExtractAndFitOrders(run, int32_t(row[kSweepBin]), row[kSweepDelay])) return 1;
  ShowMinimumPhaseCurves(0, 35, false);
  ShowOnly({0, 1, 2, 3, 36, 37});
  st.hbtErrorFlag = st.ihbtErrorFlag = 1;
  run.Check(kMpHbtErrorCheck);
  run.Check(kMpIhbtErrorCheck);
  run.RepaintPlot();
  restore.Finished();
  SayPoorFit(run, shifts[best]);
  return 0;
}

}  // namespace kv
