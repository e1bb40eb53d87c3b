#include "measurement/processing/channel_difference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "records/driver_record.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/page_value_checks.h"
#include "numerics/signals.h"
#include "numerics/fft.h"
#include "numerics/time_windows.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr float kEmptyPoint = -150.0f;
constexpr int32_t kDifferencePoints = 749;

float g_refGrid[2 * kGridPoints];  // RefGridSpectrum
float g_inGrid[2 * kGridPoints];   // InGridSpectrum

void WarnChannelDifference(plat::Hwnd owner, const char* text) {
  plat::MessageBox(owner, text, "Kelvanora Message", plat::MbIcon::Warning);
}

// The channel windowed from `first` through the forward FFT, read onto the grid (the points
// from the Nyquist frequency on hold -150 + j0). The transform's time 0 is window sample
// `origin`: the samples before it are its negative times, the end of the period, so that a
// two-sided window, which reaches back before the start, measures about the start as the
// one-sided ones do, and the grid's mean of neighbouring bins meets no steep phase.
void ChannelGridSpectrum(const float* channel, int64_t first, int64_t origin, const float* window,
                         int32_t n, double rate, float* fft, float* h) {
  for (int32_t k = 0; k < n; ++k) {
    const int64_t j = (k + origin) % n;  // window sample at time k
    const int64_t at = first + j;
    fft[2 * k] = at >= 0 && at < 1072000 ? channel[at] * window[j] : 0.0f;
    fft[2 * k + 1] = 0.0f;
  }
  ComplexFft(2 * n, -1, fft, nullptr, nullptr);
  GridMapping mapping;
  mapping.topHz = rate / 2.0;
  mapping.above = GridAboveTop::Fill;
  mapping.fill[0] = kEmptyPoint;
  SpectrumOntoGrid(fft, n, rate, mapping, h);
}

// Writes a ring's next record with `values` at points 0..748 (the record
// keeps its point 749), its pen and `shown`, and advances the ring.
void StoreDifferenceRing(CurveGroup group, const float* values, const PenEntry& pen, bool shown) {
  const CurveGroupInfo info = CurveGroupOf(group);
  const float* slot = CurveSlot(info.base + std::clamp(CurveRings[group], 0, info.wrap - 1));
  if (slot == nullptr) return;
  float curve[kGridPoints];
  std::copy_n(slot, kGridPoints, curve);
  if (values != nullptr) std::copy_n(values, kDifferencePoints, curve);
  const int32_t written = StoreRingResult(group, curve, nullptr, pen);
  if (!shown && written >= 0) ShowCurveSlot(written, false);
}

}  // namespace

void SaveChannelDifferenceRecord() {
  float* ncd = NcdCalibrationRecord;
  if (ncd == nullptr) return;
  std::memcpy(ncd, &FrequencyRangeCodes[0], 4);
  std::memcpy(ncd + 1, &FrequencyRangeCodes[1], 4);
  std::fill_n(ncd + kNcdReservedWord, kNcdReservedWords, 0.0f);
  const std::string path = std::string(BaseDirectory) + kNcdFileName;
  if (plat::WriteWholeFileAtomic(path.c_str(), ncd, size_t(kNcdCalibrationSize)) !=
      plat::FileStatus::Ok)
    WarnChannelDifference(FrameWindow, kNcdSaveFailedText);
}

ChannelDifferenceSource MlsChannelDifferenceSource() {
  ChannelDifferenceSource s;
  s.impulses = MlsRun.refPeakIndex != 0 && MlsRun.inPeakIndex != 0;
  s.points = int32_t(1) << std::clamp(MlsOrderOf(MlsSettings), 13, 18);
  s.rate = double(MlsRateHz(MlsSettings));
  s.frontWindowText = MlsSettings.frontWindowText;
  s.windowWidthText = MlsSettings.windowWidthText;
  s.windowType = MlsSettings.windowType;
  s.windowStart = ImpulseViewState.windowStart;
  s.buildWindows = GenerateMlsTimeWindows;
  return s;
}

bool MeasureChannelDifference(plat::Hwnd page, const ChannelDifferenceSource& source) {
  if (!source.impulses) {
    WarnChannelDifference(page, kNoImpulseText);
    return false;
  }
  const int32_t n = source.points;
  // Both widths read whole, as their edits keep them: a number past what the conversion takes
  // asks for a shorter window, any other refused text is named.
  const double front = WholeTextNumber(source.frontWindowText);
  if (front > 64.0) {
    WarnChannelDifference(page, kReduceFrontWindowText);
    return false;
  }
  if (std::string fault = PageValueTextFault(PageValue::FrontWindow, source.frontWindowText);
      !fault.empty()) {
    WarnChannelDifference(page, fault.c_str());
    return false;
  }
  if (std::string fault = WindowWidthRefusal(source.windowWidthText, n, kRearWindowTooLongText);
      !fault.empty()) {
    WarnChannelDifference(page, fault.c_str());
    return false;
  }
  DriverRecord* d = CurrentDriverRecord;
  float* ncd = NcdCalibrationRecord;
  if (d == nullptr || ncd == nullptr || ImpulseRefChannel == nullptr ||
      ImpulseWorkArray == nullptr || TimeWindowA == nullptr || TimeWindowB == nullptr) {
    WarnChannelDifference(page, kNoImpulseText);
    return false;
  }

  LastResultKind = 3;
  std::fill_n(d->curves.spl_db, kGridPoints, 1.0f);
  std::fill_n(d->curves.spl_phase, kGridPoints, 0.0f);
  plat::SetWaitCursor(true);
  if (source.buildWindows != nullptr) source.buildWindows();
  ChannelGridSpectrum(ImpulseRefChannel, kRefFirstSample, 0, TimeWindowA, n, source.rate,
                      ImpulseWorkArray, g_refGrid);
  const int64_t lead = WindowBLeadSamples(source.windowType, source.windowWidthText, n);
  ChannelGridSpectrum(ImpulseInChannel, int64_t(source.windowStart) - lead, lead, TimeWindowB, n,
                      source.rate, ImpulseWorkArray, g_inGrid);

  float level[kGridPoints];
  float phase[kGridPoints];
  for (int32_t i = 0; i < kDifferencePoints; ++i) {
    const double rr = g_refGrid[2 * i], ri = g_refGrid[2 * i + 1];
    const double mr = g_inGrid[2 * i], mi = g_inGrid[2 * i + 1];
    const double l =
        10.0 * std::log10(mr * mr + mi * mi + 1e-13) - 10.0 * std::log10(rr * rr + ri * ri + 1e-13);
    const double p = kDegreesPerRadianMls * std::atan2(mi, mr == 0.0 ? 1e-11 : mr) -
                     kDegreesPerRadianMls * std::atan2(ri, rr == 0.0 ? 1e-11 : rr);
    d->curves.spl_db[i] = float(l);
    d->curves.spl_phase[i] = float(p);
    ncd[kNcdLevelWord + i] = float(l);
    ncd[kNcdPhaseWord + i] = float(p);
    level[i] = float(10.0 * l);
    phase[i] = float(10.0 * p);
  }

  SaveChannelDifferenceRecord();

  const MeasuredRingPens pens = CurrentMeasuredRingPens();
  StoreDifferenceRing(kGroupSpl, level, pens.spl, true);
  StoreDifferenceRing(kGroupPhase, phase, pens.phase, true);
  StoreDifferenceRing(kGroupGroupDelay, nullptr, pens.groupDelay, false);
  plat::SetWaitCursor(false);
  if (ShowFrequencyWindowFirstPage != nullptr) ShowFrequencyWindowFirstPage();
  RepaintChild(kWinMlsFrequencyDomain);
  return true;
}

bool MeasureChannelDifference(plat::Hwnd page) {
  return MeasureChannelDifference(page, MlsChannelDifferenceSource());
}

}  // namespace kv
