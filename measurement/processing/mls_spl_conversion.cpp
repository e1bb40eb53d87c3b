/*
 * Turns a captured pair of impulses, reference and measured, into the level, phase and group delay
 * of the current driver. ConvertImpulseToSpl leads the way: it checks settings and buffers,
 * generates the time windows, checks the window against the impulse, runs the passes and files the
 * result. The steps share program-wide buffers and settings, so their order matters: the passes
 * parse texts that the checks have accepted, and filing reads the curves that the passes left in
 * the driver record. Other functions here word the refusals and clear the impulses.
 */
#include "measurement/processing/mls_spl_conversion.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "records/driver_record.h"
#include "records/project_record.h"
#include "records/whole_value_text.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/level_offset.h"
#include "measurement/processing/matched_filter.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/page_value_checks.h"
#include "measurement/processing/room_capture.h"
#include "numerics/fft.h"
#include "numerics/signals.h"
#include "numerics/soundcard/level_meter.h"
#include "numerics/soundcard/sound_card.h"
#include "numerics/time_windows.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

// A count of floats, as is the next one: each buffer cleared with it must be at least that long.
constexpr int32_t kMlsSplConversionSpectrumColumnValues = 536000;
constexpr int32_t kClearedImpulseValues = 268000;
constexpr uintptr_t kTimerRunMls = 10702;
// Indexed by the group delay's ring position. Position 0 gives row 4, the same row that is used
// when colours do not cycle.
constexpr int32_t kGroupDelayPenRows[10] = {4, 0, 9, 7, 6, 10, 8, 1, 3, 2};

// What the passes leave (program-wide, as the rest of the conversion's buffers).
SplPassCurves g_splPasses;

// Tests a range, so the symmetric types must stay next to each other in the numbering, with these
// two as first and last.
bool IsSymmetric(int32_t type) {
  return type >= kWindowBlackmanHarrisSymm && type <= kWindowRectangularSymm;
}

// The transform has one point more than the sequence: length "32767" is order 15 and gives 32768
// points. The clamp holds the result within 8192 to 262144.
int32_t FftPoints() {
  return int32_t(1) << std::clamp(MlsOrderOf(MlsSettings), 13, 18);
}

void WarnMlsSplConversion(plat::Hwnd owner, const char* text) {
  plat::MessageBox(owner, text, "Kelvanora Message", plat::MbIcon::Warning);
}

// The matched filter's processed spectrum into the transform buffer.
void MatchedFilterSpectrum(int32_t n, double rate, float* fft) {
  MatchedFilterRun run;
  run.shape = CurrentMatchedFilter();
  run.mode = std::clamp(MlsSettings.matchedFilterMode, 0, 3);
  run.n = n;
  run.rate = rate;
  run.rawIn = LongCaptureArray;
  run.rawInValues = kRawInImpulseValues;
  run.windowStart = ImpulseViewState.windowStart;
  run.refWindow = TimeWindowA;
  run.pulseDelayMs = std::atof(MlsSettings.pulseDelayText);
  const MatchedFilterBuffers buffers{HadamardBuffer, fft, CepstrumWorkArrays[2]};
  // Worked out before the filter is applied: both calls are given the same buffers, fft among
  // them, and the filtered spectrum has to be what remains in fft for the passes.
  LastMatchedFilterTrustHz = MatchedFilterTrustedFromHz(run, FrequencyGrid, buffers);
  ApplyMatchedFilter(run, FrequencyGrid, buffers, fft);
}

// The setting alone is not enough: if one of these three buffers is null, RunSplConversionPasses
// takes the windowed impulse instead.
bool MatchedFilterActive() {
  return MlsSettings.matchedFilterActive == 1 && LongCaptureArray != nullptr &&
         HadamardBuffer != nullptr && CepstrumWorkArrays[2] != nullptr;
}

// The trust note of the last conversion, with every setting that shapes it (the filter, its
// mode, the window, the sequence and the rate): "" when there is nothing to say.
std::string TrustNoteKey() {
  if (LastMatchedFilterTrustHz <= 0.0) return {};
  const MatchedFilterShape f = CurrentMatchedFilter();
  char key[200];
  // The settings follow the note's text after a line break, so a change in either the frequency or
  // a setting gives a new key and lets the note appear again.
  std::snprintf(key, sizeof key, "\n%.9g %.9g %.9g %d %d %d %d %d %s %d %d", f.fc, f.q, f.slope,
                f.cad ? 1 : 0, f.startCode, f.stopCode, MlsSettings.matchedFilterMode,
                MlsSettings.windowType, MlsSettings.windowWidthText, FftPoints(),
                int32_t(MlsRateHz(MlsSettings)));
  return MatchedFilterTrustText(LastMatchedFilterTrustHz) + key;
}

std::string SmoothingName() {
  return kSmoothingTexts[std::clamp(MlsSettings.smoothing, 0, kSmoothingCount - 1)];
}


}  // namespace

// Counts the binary digits of the span: 16 gives 5, 4 gives 3, 1 gives 1. Zero or a negative span
// gives 0.
int32_t SmoothingHalfWidth(int32_t span) {
  int32_t m = 0;
  while (span > 0) {
    ++m;
    span >>= 1;
  }
  return m;
}

std::string WindowWidthTextFault(const char* text, int32_t largest, int32_t* width) {
  double v = 0.0;
  std::string fault = WholeValueTextFault(kWindowWidthName, text, kSmallestWindowWidth, largest,
                                          "samples", true, &v);
  // The width is written just on success, so a caller's variable keeps its value when the text is
  // refused. The conversion to int comes after the range check.
  if (fault.empty() && width != nullptr) *width = int32_t(v);
  return fault;
}

std::string WindowWidthRangeFault(double width, int32_t largest) {
  char text[40];
  // Nine significant digits keep a fraction visible to the text check: 30000.5 is passed on as
  // "30000.5" and not as a rounded whole number.
  std::snprintf(text, sizeof text, "%.9g", width);
  return WindowWidthTextFault(text, largest);
}

// Checks the text against the general limit first, then the width against this transform. A width
// of 30000 passes at 32768 points but not at 16384, where 16383 is the most.
std::string WindowWidthRefusal(const char* text, int32_t n, const char* too_long) {
  int32_t width = 0;
  if (std::string fault = WindowWidthTextFault(text, kLargestWindowWidth, &width); !fault.empty())
    return fault;
  return width > n - 1 ? WindowTooLongText(too_long, n) : "";
}

// For 32768 points the second line reads "(At Most 32767 Samples At 32768 Points)"; a field name,
// when given, stands before "At Most".
std::string WindowTooLongText(const char* too_long, int32_t n, const char* field) {
  std::string text = std::string(too_long) + "\n(";
  if (field != nullptr) text += std::string(field) + " ";
  return text + "At Most " + std::to_string(n - 1) + " Samples At " + std::to_string(n) +
         " Points)";
}

std::string SymmetricStartRefusal(int64_t lead, int64_t start, bool widthFits) {
  // The lead is the half width and one sample more (the transform's quarter at most, which a
  // start short of the lead leaves above the start less one).
  const int64_t widest = start - 1;
  char fits[160];
  // A narrower width is offered only when the caller says width can help and the widest possible
  // one is still allowed. Otherwise the text names just the start that is needed.
  if (widthFits && widest >= kSmallestWindowWidth)
    std::snprintf(fits, sizeof fits, kSymmetricStartFitsText, static_cast<long long>(widest),
                  static_cast<long long>(lead));
  else
    std::snprintf(fits, sizeof fits, kSymmetricStartOnlyFitsText, static_cast<long long>(lead));
  return std::string(kSymmetricStartText) + fits;
}

std::string TimeWindowTooLongText(int32_t n) {
  return WindowTooLongText(kTimeWindowTooLongText, n);
}

bool WindowWidthTextUsable(const char* text) {
  return WindowWidthTextFault(text).empty();
}

// Returns the first refusal found, or an empty text when the conversion may run. The passes later
// read the window width, "Add dB" and the pulse delay without checking them again, so a new text
// setting used there needs its check here.
std::string SplConversionRefusal() {
  // A peak index of 0 stands for no impulse, which is also how ClearImpulseResponses marks the
  // pair as gone.
  if (MlsRun.refPeakIndex == 0 || MlsRun.inPeakIndex == 0) return kNoImpulseText;
  if (std::string width = WindowWidthRefusal(MlsSettings.windowWidthText, FftPoints());
      !width.empty())
    return width;
  if (std::string offset = LevelOffsetTextFault(MlsSettings.addDbText); !offset.empty())
    return offset;
  if (std::string calibration = CalibrationTextFault(Preferences.generalTexts[kCalibrationDbText]);
      !calibration.empty())
    return calibration;
  if (std::string delay = PulseDelayTextFault(MlsSettings.pulseDelayText); !delay.empty())
    return delay;
  if (std::string front = PageValueTextFault(PageValue::FrontWindow, MlsSettings.frontWindowText);
      !front.empty())
    return front;
  if (MlsSettings.matchedFilterActive == 1) {
    std::string refusal = MatchedFilterRefusal();
    if (!refusal.empty()) return refusal;
  } else if (const int64_t lead = WindowBLeadSamples(MlsSettings.windowType,
                                                     MlsSettings.windowWidthText, FftPoints());
             lead > ImpulseViewState.windowStart) {
    // Without this the window would begin before the capture: a lead of 300 samples at start 52
    // would read from sample -248. The matched filter takes the other branch and has its own
    // refusal.
    return SymmetricStartRefusal(lead, ImpulseViewState.windowStart);
  }
  if (CurrentDriverRecord == nullptr || ImpulseRefChannel == nullptr || TimeWindowA == nullptr ||
      CepstrumWorkArrays[3] == nullptr || ImpulseWorkArray == nullptr)
    return kNoImpulseText;
  return "";
}

void GenerateMlsTimeWindows() {
  TimeWindowSettings w;
  w.type = MlsSettings.windowType;
  w.windowLengthText = MlsSettings.windowWidthText;
  w.preWindowLengthText = MlsSettings.frontWindowText;
  w.preWindowOn = MlsSettings.frontWindowOn;
  w.mlsOrder = MlsOrderOf(MlsSettings);
  // Set even when the window buffers are null and nothing is generated. The shift is done in 64
  // bits to match the variable.
  TimeWindowPoints = int64_t(1) << w.mlsOrder;
  if (TimeWindowA != nullptr && TimeWindowB != nullptr)
    GenerateTimeWindow(w, std::span<float>(TimeWindowA, kMlsChannelValues),
                       std::span<float>(TimeWindowB, kMlsChannelValues));
}

// Call after GenerateMlsTimeWindows, as it reads TimeWindowB. It looks from the same first sample
// that RunSplConversionPasses uses, the start less the lead, so both see the same stretch of the
// impulse.
std::string MeasurementWindowRefusal() {
  // The matched filter reads its own copy of the capture.
  if (MlsSettings.matchedFilterActive == 1) return {};
  const int64_t first =
      int64_t(ImpulseViewState.windowStart) -
      WindowBLeadSamples(MlsSettings.windowType, MlsSettings.windowWidthText, FftPoints());
  return WindowPeakRefusal(ImpulseInChannel, kMlsChannelValues, first, TimeWindowB, FftPoints());
}

// Returns false only after a refusal, which has then been shown to the user; in that case the
// driver's curves are left as they were.
bool ConvertImpulseToSpl(plat::Hwnd owner) {
  std::string refusal = SplConversionRefusal();
  if (refusal.empty()) {
    // Comes after the text checks, since the windows are built from the width and front window
    // texts.
    GenerateMlsTimeWindows();
    refusal = MeasurementWindowRefusal();
  }
  if (!refusal.empty()) {
    WarnMlsSplConversion(owner, refusal.c_str());
    return false;
  }
  plat::SetWaitCursor(true);
  LastResultKind = 1;
  // Of the steps here, only the matched filter sets this. Without the reset, a plain conversion
  // after a filtered one would raise the earlier filter's note.
  LastMatchedFilterTrustHz = 0.0;
  RunSplConversionPasses(false);
  StoreMeasuredResponse();
  for (int32_t b = 0; b < 3; ++b)
    std::fill_n(CepstrumWorkArrays[b], kMlsSplConversionSpectrumColumnValues, 0.0f);
  plat::SetWaitCursor(false);
  RepaintChild(kWinDriverEditor);
  // The automatic repeat is set going first: no message holds it back.
  if (MlsSettings.autoRun == 1 && MlsRun.splRunFlag == 1) {
    WaveIoState.deviceBusy = 0;
    if (owner != nullptr) plat::SetTimer(owner, kTimerRunMls, 1000);
  }
  // A windowed matched-filter reading says where it stops being the device's, once for each
  // setting that gives it: conversions again on the same settings (an automatic repeat's
  // among them) say nothing more.
  if (const std::string said = TrustNoteKey();
      !said.empty() && said.compare(0, std::string::npos, SaidMatchedFilterTrustNote) != 0) {
    // Recorded before the message opens, so a repeat conversion that runs while it is showing
    // finds the key and does not open a second one.
    std::snprintf(SaidMatchedFilterTrustNote, sizeof SaidMatchedFilterTrustNote, "%s",
                  said.c_str());
    WarnMlsSplConversion(owner, MatchedFilterTrustText(LastMatchedFilterTrustHz).c_str());
  }
  return true;
}

// Needs the checks of SplConversionRefusal and current windows: it dereferences
// CurrentDriverRecord without a test, and the curves it makes go straight into that record.
void RunSplConversionPasses(bool complexReferenceSmoothing) {
  SplPassSettings s;
  s.n = FftPoints();
  s.rate = double(MlsRateHz(MlsSettings));
  s.fft = ImpulseWorkArray;
  s.halfWidth = SmoothingHalfWidth(SmoothingSpan);
  s.ref = ImpulseRefChannel;
  s.refValues = kMlsChannelValues;
  s.refWindow = TimeWindowA;
  s.symmetric = IsSymmetric(MlsSettings.windowType);
  s.complexReferenceSmoothing = complexReferenceSmoothing;
  if (MatchedFilterActive()) {
    // The lambda holds its own copies of the point count and rate, so it does not refer back to
    // the local s.
    s.measuredSpectrum = [n = s.n, rate = s.rate](float* fft) { MatchedFilterSpectrum(n, rate, fft); };
    // The filter's preview shows the filter alone.
    s.referenceCorrection = MlsSettings.matchedFilterMode != 0;
  } else {
    s.in = ImpulseInChannel;
    s.inValues = kMlsChannelValues;
    // A two-sided window reaches back before the start; the start stays the time origin.
    s.inOrigin = WindowBLeadSamples(MlsSettings.windowType, MlsSettings.windowWidthText, s.n);
    // With the start at 9000 and a lead of 8000, reading begins at sample 1000 and the origin lies
    // 8000 samples in, which is sample 9000 again. Both values must change together or the phase
    // would tilt.
    s.inStart = int64_t(ImpulseViewState.windowStart) - s.inOrigin;
    s.inWindow = TimeWindowB;
    // The text is in milliseconds: "2.5" becomes 0.0025 s. The matched filter is handed the delay
    // by its own run settings, so it is not set on that branch.
    s.pulseDelaySeconds = std::atof(MlsSettings.pulseDelayText) / 1000.0;
  }
  double calibrationDb = 0.0;  // checked whole by SplConversionRefusal
  // Called for the number it delivers; the returned text is not needed here.
  CalibrationTextFault(Preferences.generalTexts[kCalibrationDbText], &calibrationDb);
  s.offsetDb = std::atof(MlsSettings.addDbText) + calibrationDb;
  if (MlsSettings.mikeCalibrationOn == 1 && CalibrationCurveWork[0] != nullptr)
    s.mike = reinterpret_cast<const float(*)[2]>(CalibrationCurveWork[0]);
  if (MlsSettings.preampCalibrationOn == 1 && CalibrationCurveWork[1] != nullptr)
    s.preamp = reinterpret_cast<const float(*)[2]>(CalibrationCurveWork[1]);
  DriverRecord& record = *CurrentDriverRecord;
  RunSplPasses(s, g_splPasses, record.curves.spl_db, record.curves.spl_phase);
  std::fill_n(CepstrumWorkArrays[3], kClearedImpulseValues, 0.0f);
}

// With cycling on, ring position 3 gives rows 3, 4 and 7 for level, phase and group delay; phase
// wraps from 9 to row 0. With it off the rows stay 0, 1 and 4, which position 0 gives too.
MeasuredRingPens CurrentMeasuredRingPens() {
  const bool cycle = Preferences.integerSettings[kCycleColour] != 0;
  const int32_t r = std::clamp(CurveRings[kGroupSpl], 0, 9);
  const int32_t rp = std::clamp(CurveRings[kGroupPhase], 0, 9);
  const int32_t rg = std::clamp(CurveRings[kGroupGroupDelay], 0, 9);
  return {MeasuredRingPen(cycle ? r : 0, 0), MeasuredRingPen(cycle ? (rp + 1) % 10 : 1, 1),
          MeasuredRingPen(cycle ? kGroupDelayPenRows[rg] : 4, 4)};
}

void StoreMeasuredResponse(const MeasuredResponseFiling& filing) {
  if (CurrentDriverRecord == nullptr) return;
  const DriverRecord& record = *CurrentDriverRecord;
  const float* spl = record.curves.spl_db;
  const float* phase = record.curves.spl_phase;
  float values[kGridCount];
  float gd[kGridCount];

  ComputeGroupDelayCurve(phase, FrequencyGrid, filing.smoothingSpan, gd);

  // All three pens are read before the first result is stored, so they belong to the ring
  // positions as they stood before this measurement.
  const MeasuredRingPens pens = CurrentMeasuredRingPens();
  // The driver record keeps levels raised by kSlotLevelOffset. The ring and the project get the
  // level without it, while the room correction below is given the raised curve.
  for (int32_t i = 0; i < kGridCount; ++i) values[i] = spl[i] - kSlotLevelOffset;
  StoreRingResult(kGroupSpl, values, filing.legend, pens.spl);
  StoreRingResult(kGroupPhase, phase, nullptr, pens.phase);
  StoreRingResult(kGroupGroupDelay, gd, nullptr, pens.groupDelay);

  if (ProjectSlotRecords[0] != nullptr) {
    auto& project = *reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes);
    if (filing.saveAsSystem) {
      std::copy_n(values, kGridCount, project.curve_rows[0].values);
      std::copy_n(phase, kGridCount, project.curve_rows[1].values);
    }
    // The group delay goes to the measured system whatever "Save As System" says.
    std::copy_n(gd, kGridCount, project.curve_rows[2].values);
  }
  CaptureRoomCorrection(spl, MidBandMeanLevel(spl));
  if (filing.complexWrite) {
    DriverRecord& out = *CurrentDriverRecord;
    for (int32_t i = 0; i < kGridCount; ++i) {
      // Decibels become an amplitude and the phase is taken in degrees: 20 dB at 90 degrees gives
      // 10, stored as a real part near 0 and an imaginary part near 10.
      const double a = std::pow(10.0, (double(spl[i]) - kSlotLevelOffset) / 20.0);
      out.curves.spl_real[i] = float(a * std::cos(phase[i] * 0.017453286));
      out.curves.spl_imag[i] = float(a * std::sin(phase[i] * 0.017453286));
    }
    // Set once the whole grid has been written, so the flag does not go up over half-filled
    // arrays.
    out.spl_complex_valid = 1;
  }
}

void StoreMeasuredResponse() {
  char legend[128];
  // The rate is divided as a whole number, so 44100 Hz would read 44kHz, and Len shows the
  // transform's points, 32768 for the sequence "32767".
  std::snprintf(legend, sizeof legend, "MLS Sam=%dkHz, Len=%d, Smo=%s",
                int32_t(MlsRateHz(MlsSettings) / 1000), FftPoints(), SmoothingName().c_str());
  StoreMeasuredResponse({legend, SmoothingSpan, MlsSettings.saveAsSystem == 1,
                         Preferences.useMlsAsTransfer == 1});
  if (ShowFrequencyWindowFirstPage != nullptr) ShowFrequencyWindowFirstPage();
}

// Clears the peaks, preview curves and both channels, so that conversions are refused until new
// peaks are set. The last run's inImpulseMaximum and meterDivisor keep their values.
void ClearImpulseResponses() {
  MlsRun.refPeakIndex = 0;
  MlsRun.inPeakIndex = 0;
  // Slots 20..22 keep time curves with their shown word at 752; the
  // calibration traces keep it at 750.
  for (int32_t slot = kRefPreviewSlot; slot <= kCalibrationInSlot; ++slot)
    if (float* s = CurveSlot(slot))
      std::fill_n(s, (slot <= kTimeWindowSlot ? kTimeShownWord : kShownWord) + 1, 0.0f);
  if (ImpulseRefChannel != nullptr) std::fill_n(ImpulseRefChannel, kClearedImpulseValues, 0.0f);
  if (ImpulseInChannel != nullptr) std::fill_n(ImpulseInChannel, kClearedImpulseValues, 0.0f);
  if (plat::Hwnd w = WindowHandle(kWinMlsImpulseResponse)) plat::InvalidateWindow(w, true);
  MlsRun.refPeakLevel = 0.0f;
  MlsRun.inPeakLevel = 0.0f;
}

}  // namespace kv
