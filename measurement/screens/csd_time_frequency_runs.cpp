/*
 * Runs the tone burst, STFT and wavelet analyses of the decay page and carries the wavelet
 * settings to and from the file's working values. Each run takes its texts from CsdSettings and
 * MlsSettings, has them checked as whole numbers, shows the first refusal and stops there, or else
 * fills a shared result map and repaints its window. The burst and the STFT compute inside the
 * call and report through a callback. The wavelet run hands g_job to workers and polls them while
 * pumping messages, so other page commands can arrive in the middle of it; g_running and
 * g_abortRequested keep those in order.
 */
#include "measurement/screens/csd_time_frequency_runs.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "measurement/processing/csd_decay.h"
#include "measurement/processing/level_offset.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/stft.h"
#include "measurement/processing/tone_burst.h"
#include "measurement/processing/wavelet_analysis.h"
#include "measurement/screens/csd_page.h"
#include "measurement/screens/impulse_window.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "records/plot_scale_texts.h"
#include "records/record_text.h"
#include "records/wavelet_texts.h"
#include "store/global_store.h"
#include "store/side_files_state.h"

namespace kv {

namespace {

using plat::Hwnd;

constexpr char kCsdTimeFrequencyRunsTitle[] = "Kelvanora Message";
constexpr int32_t kIdStftStatus = 30;
constexpr int32_t kIdWaveletStatus1 = 35;
constexpr int32_t kIdWaveletStatus2 = 36;

void WarnCsdTimeFrequencyRuns(Hwnd owner, const char* text) {
  plat::MessageBox(owner, text, kCsdTimeFrequencyRunsTitle, plat::MbIcon::Warning);
}


// A null channel becomes an empty span, so the size tells the computation whether there is data. A
// non-null pointer must have kMlsChannelValues floats behind it.
std::span<const float> Channel(const float* a) {
  return a != nullptr ? std::span<const float>(a, kMlsChannelValues) : std::span<const float>();
}

// The source and job of the current run; they outlive the run's command so
// that workers of an aborted run never read freed memory.
WaveletJob g_job;
// True from just before the poll loop until it has returned. A second run is refused on it, and an
// abort without a run does nothing.
bool g_running = false;
// Set by AbortWaveletAnalysis, which is reached from the message pump inside the poll loop; the
// loop tests it at its next pass.
bool g_abortRequested = false;

// The workers over the job, the queue pumped and the status lines written until they end (or
// "Abort" or the program's close stops them), then joined. From the first worker to the join a
// close of the program waits: it stops the workers first.
void RunWaveletWorkers(Hwnd page) {
  const plat::ComputationScope computing;
  // A failed start is only reported: the loop below still waits for the workers that did start.
  if (StartWaveletWorkers(g_job, WaveletResultMap) > 0)
    WarnCsdTimeFrequencyRuns(page, kWorkerFailedText);
  // Progress starts at 0, so -1 makes the first pass write the line.
  int32_t shown = -1;
  char text[96];
  while (WaveletWorkersRunning() && !g_abortRequested) {
    // The program is closing: the workers stop without a message.
    if (plat::PumpMessages()) StopWaveletWorkers();
    // Read once per pass, so the step and the frequency shown belong together. The clamp guards
    // only the grid index; the step is printed as read.
    const int32_t progress = WaveletWorkers.progress.load();
    if (progress != shown) {
      shown = progress;
      std::snprintf(text, sizeof text, "Cursor: %d Step: %d Freq: %.1fHz",
                    ImpulseViewState.windowStart, progress,
                    double(g_job.grid[size_t(std::clamp(progress, 0, kGridPoints - 1))]));
      plat::SetDlgItemText(page, kIdWaveletStatus1, text);
    }
    std::snprintf(text, sizeof text, "%d %d %d %d ", WaveletWorkers.running[0].load(),
                  WaveletWorkers.running[1].load(), WaveletWorkers.running[2].load(),
                  WaveletWorkers.running[3].load());
    plat::SetDlgItemText(page, kIdWaveletStatus2, text);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // After an abort the workers have already been joined, so this call must accept having nothing
  // left to join.
  JoinWaveletWorkers();
}

}  // namespace

// The page's fields hold kCsdTextSize - 1 characters: a longer text would be stored cut.
static_assert(size_t(kCsdTextSize) - 1 == kShortPageTextChars);

std::string CsdValueTextFault(CsdValue which, const char* text, double* value) {
  namespace w = wavelet_texts;
  // Indexed by the value of CsdValue: the rows must stay in the enum's order, and a new value
  // needs its row at the same place. The table is built at each call because its limits come from
  // FrequencyGrid.
  const PlotScaleRange kRanges[] = {
      {"Slice Frequency", FrequencyGrid[1], FrequencyGrid[748], "Hz", false},
      {"Cycles", 1.0, 10.0, "", false},
      {"Frequency", FrequencyGrid[0], FrequencyGrid[kGridPoints - 1], "Hz", false},
      {"Width", 5.0, 1000.0, "samples", false},
      plot_scales::kStftBase,
      plot_scales::kStftIncrement,
      w::kWidth,
      w::kScale,
      w::kBase,
      w::kIncrement,
      w::kIrShift,
  };
  return ShortPageTextFault(kRanges[int32_t(which)], text, value);
}

// The checks run from the window type through the impulse, the one-sided window and the width to
// the typed values, and the first that fails gives the message. Nothing is computed or repainted
// before all have passed.
bool RunToneBurst(Hwnd page) {
  const CsdPageSettings& s = CsdSettings;
  const int32_t type = MlsSettings.windowType;
  const char* refused = nullptr;
  // `refused` may point into this string or into valueFault below, so both live until the message
  // has been shown.
  const std::string widthFault = CsdWindowWidthFault();
  if (type == 10) refused = kBurstMorletText;
  else if (!CsdImpulsePairReady()) refused = kCsdNoImpulseText;
  else if (type >= 5 && type <= 9) refused = kCsdOneSidedText;
  else if (!widthFault.empty()) refused = widthFault.c_str();
  // The cycles and the frequency are each read whole: "3abc" is no count of cycles.
  double cycles = 0.0, frequency = 0.0;
  std::string valueFault;
  if (refused == nullptr &&
      (!(valueFault = CsdValueTextFault(CsdValue::BurstCycles, s.burstCyclesText, &cycles))
            .empty() ||
       !(valueFault =
             CsdValueTextFault(CsdValue::BurstFrequency, s.burstFrequencyText, &frequency))
            .empty()))
    refused = valueFault.c_str();
  if (refused != nullptr) {
    WarnCsdTimeFrequencyRuns(page, refused);
    return true;
  }
  double levelOffset = 0.0;
  if (const std::string fault = LevelOffsetTextFault(MlsSettings.addDbText, &levelOffset);
      !fault.empty()) {
    WarnCsdTimeFrequencyRuns(page, fault.c_str());
    return true;
  }
  if (ToneBurstMap == nullptr) return false;
  plat::SetWaitCursor(true);
  const int32_t rateIndex = CsdSourceRateIndex();
  ToneBurstInputs in;
  in.in = Channel(ImpulseInChannel);
  in.start = ImpulseViewState.windowStart;
  in.width = CsdWindowWidth();
  in.windowType = type;
  // The length is a power of two: an order of 16 gives 65,536 points.
  in.n = 1 << MlsOrderOf(MlsSettings);
  in.rate = CsdRateHz(rateIndex);
  in.fMax = CsdAnalysisLimitHz(rateIndex);
  in.cycles = cycles;
  in.frequency = frequency;
  in.resolution = s.burstResolution;
  in.levelOffset = levelOffset;
  in.sweep = s.burstSweep == 1;
  in.envelope = s.burstEnvelope == 1;
  in.grid = FrequencyGrid;
  Hwnd window = WindowHandle(kWinCsdToneBurst);
  // Shows the frequency of the row in the burst window's title while the computation runs. Window
  // and sweep flag are captured by value; without a window the callback does nothing.
  in.onRow = [window, sweep = in.sweep](int32_t, double f) {
    if (window == nullptr) return;
    char title[96];
    std::snprintf(title, sizeof title, sweep ? "%s, Burst at: %.1f Hz " : "%s, Burst at: %.1f Hz",
                  "CSD Tone Burst", f);
    plat::SetWindowText(window, title);
  };
  const ToneBurstResult result = ComputeToneBurst(in, ToneBurstMap);
  plat::SetWaitCursor(false);
  if (result == ToneBurstResult::WindowTooLong) {
    WarnCsdTimeFrequencyRuns(page,
                             WindowTooLongText(kBurstWindowText, in.n, "CSD Window Width").c_str());
    return false;
  }
  RepaintChild(kWinCsdToneBurst);
  BringToTop(kWinCsdToneBurst);
  return false;
}

// Base and increment are checked but their numbers are not kept, since the frames are computed
// without them. Only the half width goes on into the inputs.
void RunStft(Hwnd page) {
  const CsdPageSettings& s = CsdSettings;
  const char* refused = nullptr;
  double width = 0.0;
  std::string fault;
  if (!CsdImpulsePairReady()) refused = kCsdNoImpulseText;
  else if (!(fault = CsdValueTextFault(CsdValue::StftHalfWidth, s.stftHalfWidthText, &width))
                  .empty() ||
           !(fault = CsdValueTextFault(CsdValue::StftBase, s.stftBaseText)).empty() ||
           !(fault = CsdValueTextFault(CsdValue::StftIncrement, s.stftIncrementText)).empty())
    refused = fault.c_str();
  double levelOffset = 0.0;
  // The offset is read only if nothing was refused so far: `refused` may already point into
  // `fault`, and assigning to it would replace that message.
  if (refused == nullptr &&
      !(fault = LevelOffsetTextFault(MlsSettings.addDbText, &levelOffset)).empty())
    refused = fault.c_str();
  if (refused != nullptr) {
    WarnCsdTimeFrequencyRuns(page, refused);
    return;
  }
  if (StftCurves == nullptr || ImpulseWorkArray == nullptr) return;
  plat::SetWaitCursor(true);
  const int32_t rateIndex = CsdSourceRateIndex();
  StftInputs in;
  in.ref = Channel(ImpulseRefChannel);
  in.in = Channel(ImpulseInChannel);
  in.n = 1 << MlsOrderOf(MlsSettings);
  in.rate = CsdRateHz(rateIndex);
  in.fMax = CsdAnalysisLimitHz(rateIndex);
  in.start = ImpulseViewState.windowStart;
  in.windowType = MlsSettings.windowType;
  // The width goes in twice, as typed and cut to whole samples: 12.7 gives 12.7 and 12. The
  // checked range of 5 to 1,000 keeps the conversion within int32_t.
  in.widthValue = width;
  in.widthInteger = int32_t(width);
  in.step = CsdTimeStepSamples(s.stftTimeStepIndex);
  in.levelOffset = levelOffset;
  in.passes = SmoothingSpanOf(std::clamp(MlsSettings.smoothing, 0, 5));
  // Null stands for no calibration.
  in.calibration = MlsSettings.mikeCalibrationOn == 1 ? CalibrationCurveWork[0] : nullptr;
  in.grid = FrequencyGrid;
  in.fftWork = std::span<float>(ImpulseWorkArray, kMlsChannelValues);
  // k counts from 0, so the first frame reads "Run: 1 of 74".
  in.onFrame = [page](int32_t k, int32_t location, double w) {
    char text[96];
    std::snprintf(text, sizeof text, "Run: %d of 74 Loc = %d  Width = %.0f", k + 1, location, w);
    plat::SetDlgItemText(page, kIdStftStatus, text);
  };
  const StftResult result = ComputeStftFrames(in, StftCurves);
  plat::SetWaitCursor(false);
  if (result == StftResult::NotCentred) WarnCsdTimeFrequencyRuns(page, kStftCentreText);
  if (result == StftResult::ReachesBeforeStart)
    WarnCsdTimeFrequencyRuns(page, kTwoSidedBeforeStartText);
  // Any result but Done leaves the map window and the time windows as they are.
  if (result != StftResult::Done) return;
  RepaintChild(kWinSpectrogram);
  BringToTop(kWinSpectrogram);  // the map drawn shows in front
  GenerateMlsTimeWindows();
  RefreshImpulseWindow();
}

namespace {

// The (file value, page value) pairs: five texts and eight words.
template <typename File, typename Page, typename Text, typename Word>
void VisitPairs(File& f, Page& p, Text text, Word word) {
  // One list serves both directions, and the callbacks decide which side is written. A setting
  // added here is therefore both saved and loaded; one left out is silently lost in both.
  text(f.base_level, p.waveletBaseText);
  text(f.increment, p.waveletIncrementText);
  text(f.shift_ir, p.irShiftText);
  text(f.constant_width, p.waveletWidthText);
  text(f.constant_q_scale, p.waveletScaleText);
  word(f.time_step_row, p.waveletTimeStepIndex);
  word(f.width_mode, p.constantQ);
  word(f.self_test, p.selfTest);
  word(f.wavelet_kind, p.complexWavelet);
  word(f.scale, p.waveletLinScale);
  word(f.show_measured_spl, p.showMeasuredSpl);
  word(f.show_wavelet_spl, p.showWaveletSpl);
}

}  // namespace

void PutWaveletSettingsForFile() {
  VisitPairs(
      WaveletSettings, CsdSettings, [](auto& file, const auto& page) { CopyFieldText(file, FieldText(page)); },
      [](int32_t& file, const int32_t& page) { file = page; });
}

void TakeWaveletSettingsFromFile() {
  VisitPairs(
      WaveletSettings, CsdSettings, [](const auto& file, auto& page) { CopyFieldText(page, FieldText(file)); },
      [](const int32_t& file, int32_t& page) { page = file; });
  // The row from the file is later used to look up the time step, so it is forced into the list:
  // -1 becomes 0. This comes before the refresh, so the controls show the value kept.
  CsdSettings.waveletTimeStepIndex = std::clamp(CsdSettings.waveletTimeStepIndex, 0, kCsdTimeStepCount - 1);
  RefreshCsdWaveletControls();
}

bool WaveletAnalysisRunning() {
  return g_running;
}

// The workers are stopped and joined before the message, so none still writes the map while it is
// open. g_running stays true until the poll loop has returned, which keeps a new run from starting
// meanwhile.
void AbortWaveletAnalysis() {
  if (!g_running) return;
  CsdSettings.waveletAborted = 1;
  g_abortRequested = true;
  StopWaveletWorkers();
  JoinWaveletWorkers();
  WarnCsdTimeFrequencyRuns(FrameWindow, kAbortedText);
  plat::SetWaitCursor(false);
}

void RunWaveletAnalysis(Hwnd page, Hwnd preview) {
  if (g_running) return;
  CsdPageSettings& s = CsdSettings;
  // The self tests make their own signal, so the impulse, the level offset and the window width
  // are checked for a measured source only.
  if (s.selfTest == 0 && !CsdImpulsePairReady()) {
    WarnCsdTimeFrequencyRuns(page, kCsdNoImpulseText);
    return;
  }
  // Each text read once, whole, through its check.
  double widthMs = 0.0, scale = 0.0, shiftMs = 0.0, levelOffset = 0.0;
  const char* refused = nullptr;
  std::string valueFault;
  if (!(valueFault = CsdValueTextFault(CsdValue::WaveletWidth, s.waveletWidthText, &widthMs))
           .empty() ||
      !(valueFault = CsdValueTextFault(CsdValue::WaveletScale, s.waveletScaleText, &scale))
           .empty() ||
      !(valueFault = CsdValueTextFault(CsdValue::WaveletBase, s.waveletBaseText)).empty() ||
      !(valueFault = CsdValueTextFault(CsdValue::WaveletIncrement, s.waveletIncrementText))
           .empty() ||
      !(valueFault = CsdValueTextFault(CsdValue::IrShift, s.irShiftText, &shiftMs)).empty())
    refused = valueFault.c_str();
  std::string fault;
  if (refused == nullptr && s.selfTest == 0)
    fault = LevelOffsetTextFault(MlsSettings.addDbText, &levelOffset);
  // A two-sided window reaches back its width before the cursor: the width read whole.
  const int32_t type = MlsSettings.windowType;
  const int32_t N = 1 << MlsOrderOf(MlsSettings);
  if (refused == nullptr && fault.empty() && s.selfTest == 0 && type >= 5 && type <= 9)
    fault = WindowWidthRefusal(MlsSettings.windowWidthText, N);
  if (refused == nullptr && !fault.empty()) refused = fault.c_str();
  if (refused != nullptr) {
    WarnCsdTimeFrequencyRuns(page, refused);
    return;
  }
  if (WaveletResultMap == nullptr) return;
  // No earlier worker may still be at work when the map rows are cleared and g_job is replaced
  // below.
  JoinWaveletWorkers();
  s.waveletAborted = 0;
  WaveletWorkers.progress.store(0);
  plat::SetWaitCursor(true);
  RepaintChild(kWinWaveletSpectrogram);
  BringToTop(kWinWaveletSpectrogram);  // the map fills in front as the run goes
  // Each row holds kGridPoints values and one more float behind them, set to 1 here; a row must
  // have room for both.
  for (int32_t r = 0; r < kWaveletMapRows; ++r) {
    std::fill_n(WaveletResultMap[r], kGridPoints, 0.0f);
    WaveletResultMap[r][kGridPoints] = 1.0f;
  }
  MlsSettings.showTimeWindow = 1;

  const int32_t rateIndex = CsdSourceRateIndex();
  const double fs = CsdRateHz(rateIndex);
  // Self test 3 writes 67,000 samples whatever N is, so kWaveletSourceSamples must not fall below
  // that. The zeros fill whatever a source leaves unwritten.
  std::vector<float> S(size_t(std::max(kWaveletSourceSamples, N)), 0.0f);
  switch (s.selfTest) {
    case 1: S[288] = 40000.0f; break;
    case 2:
      // Five pulses 96 samples apart, each half the one before, about 6 dB down: the last is 1/16
      // of the first, some 24 dB lower.
      S[96] = 40000.0f, S[192] = 20000.0f, S[288] = 10000.0f, S[384] = 5000.0f, S[480] = 2500.0f;
      break;
    case 3:
      // The phase is taken from i / fs, so the tone stays at 1006.9 Hz at any sample rate.
      for (int32_t i = 0; i < 67000; ++i)
        S[size_t(i)] = float(10000.0 * std::sin(2.0 * 3.14159265358979 * 1006.9 * i / fs));
      break;
    default: {
      // Decibels to an amplitude factor: 20 dB gives 10, -6 dB about 0.5.
      const double gain = std::pow(10.0, 0.05 * levelOffset);
      int64_t from = ImpulseViewState.windowStart;
      if (type >= 5 && type <= 9) {
        // The text has passed WindowWidthRefusal above, so it can be converted directly. A width
        // of 256 gives L = 257: a cursor at 300 starts the segment at sample 43, one at 200 is
        // refused.
        const int64_t L = int64_t(std::strtod(MlsSettings.windowWidthText, nullptr)) + 1;
        if (from < L) {
          plat::SetWaitCursor(false);
          WarnCsdTimeFrequencyRuns(page, SymmetricStartRefusal(L, from).c_str());
          return;
        }
        from -= L;
      }
      // The window is indexed from the start of the segment and the channel from `from`. Samples
      // outside the channel, or a missing array, count as 0.
      for (int64_t n = 0; n < N; ++n) {
        const int64_t at = from + n;
        const float x = ImpulseInChannel != nullptr && at >= 0 && at < kMlsChannelValues
                            ? ImpulseInChannel[at]
                            : 0.0f;
        const float w = TimeWindowB != nullptr && n < kMlsChannelValues ? TimeWindowB[n] : 0.0f;
        S[size_t(n)] = float(x * w * gain);
      }
    }
  }
  PaintCsdImpulsePreview(preview, 0, S.data());
  // Milliseconds to whole samples, cut toward zero: at 48,000 Hz, 1.5 ms gives 72 and -0.01 ms
  // gives 0.
  const int32_t shift = int32_t(std::trunc(shiftMs * 0.001 * fs));
  // This replaces the whole job, so the fields below must be set after it and before the workers
  // start.
  g_job = MakeWaveletJob(S, N, shift);
  g_job.rate = fs;
  g_job.fMax = CsdAnalysisLimitHz(rateIndex);
  g_job.step = CsdTimeStepSamples(s.waveletTimeStepIndex);
  g_job.constantQ = s.constantQ == 1;
  g_job.scale = scale;
  g_job.widthMs = widthMs;
  g_job.complex = s.complexWavelet == 1;
  std::copy_n(FrequencyGrid, kGridPoints, g_job.grid.begin());

  g_running = true;
  // An earlier abort leaves this true. Without the reset the poll loop would end at once, and the
  // join would wait without pumping messages.
  g_abortRequested = false;
  RunWaveletWorkers(page);
  g_running = false;
  plat::SetWaitCursor(false);
  // Reached after an abort as well, so the window then shows the rows finished so far.
  RepaintChild(kWinWaveletSpectrogram);
}

}  // namespace kv
