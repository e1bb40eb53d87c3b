/*
 * Fills, clears, loads and exports the two calibration curves and puts them on the frequency
 * window, with index 0 for the microphone and 1 for the preamplifier. A curve starts as
 * interleaved {dB, degrees} pairs, read from a text file or computed from the filter chain.
 * ShowCurve splits those pairs into a level slot and a phase slot, and SwitchToMikePage then
 * brings up the page that shows them. A working curve, slot or driver record that is null is
 * passed over without a message.
 */
#include "measurement/processing/calibration_curves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "numerics/angle_factors.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "measurement/processing/calibration_text.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr int32_t kPenRows[2][2] = {{4, 5}, {2, 3}};  // level, phase curve pens per curve

// The chosen file names of the two loads (the microphone's chooser keeps 256
// characters, the preamplifier's 2048).
char MikeFileName[256];
char MikeFileTitle[256];
char PreampFileName[2048];
char PreampFileTitle[2048];
char ExportFileName[2048];
char ExportFileTitle[2048];

void Warn(plat::Hwnd owner, const char* text) {
  plat::MessageBox(owner, text, "Kelvanora Message", plat::MbIcon::Warning);
}

void SwitchToMikePage() {
  if (ShowFrequencyWindowPage != nullptr) ShowFrequencyWindowPage(kMikePlusPreampPage);
  RepaintChild(kWinMlsFrequencyDomain);
}

// Slots of curve c from `pairs`, shown, with their fixed pens.
void ShowCurve(int32_t c, const float* pairs) {
  // Level and phase slots alternate, so curve 1 lands on 25 + 2 = 27 and 26 + 2 = 28.
  float* level = CurveSlot(kMikeLevelSlot + 2 * c);
  float* phase = CurveSlot(kMikePhaseSlot + 2 * c);
  if (level == nullptr || phase == nullptr || pairs == nullptr) return;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    level[i] = pairs[2 * i];
    phase[i] = pairs[2 * i + 1];
  }
  // The shown flag follows the points and the pen words follow the flag, which is why the pens are
  // written from kShownWord + 1.
  level[kShownWord] = 1.0f;
  phase[kShownWord] = 1.0f;
  PutPenWords(level + kShownWord + 1, CurvePenEntry(kPenRows[c][0]));
  PutPenWords(phase + kShownWord + 1, CurvePenEntry(kPenRows[c][1]));
}

float* DriverCopy(int32_t c) {
  if (CurrentDriverRecord == nullptr) return nullptr;
  return c == 0 ? &CurrentDriverRecord->calibration_first[0][0]
                : &CurrentDriverRecord->calibration_second[0][0];
}

// Curve 0 keeps its path in mlsTargetFilePath and curve 1 in calibrationFilePath; both fields are
// written as 128-character texts.
char* RememberedPath(int32_t c) {
  if (PreferencesRecordPtr == nullptr) return nullptr;
  return c == 0 ? PreferencesRecordPtr->mlsTargetFilePath
                : PreferencesRecordPtr->calibrationFilePath;
}

}  // namespace

void SynthesizeCalibrationCurve(const AnalogFilterSections& chain, const float* grid,
                                CalibrationFloors floors, float (*out)[2]) {
  for (int32_t i = 0; i < kGridPoints; ++i) {
    double re = 1.0, im = 0.0;
    for (int32_t k = 0; k < 5; ++k) {
      const AnalogFilterSection& s = chain.sections[k];
      float h[2];
      EvaluateAnalogFilterResponse(h, grid[i], s.family, s.configuration, s.cutoff, k, chain);
      // The new real part waits in r because the imaginary part still needs the old re.
      const double r = re * h[0] - im * h[1];
      im = re * h[1] + im * h[0];
      re = r;
    }
    // The inverse is the conjugate over the squared magnitude: a response of 2 becomes 0.5, so
    // +6.02 dB turns into -6.02 dB. A response of exactly 0 cannot be inverted and stays 0 for the
    // level floor to catch.
    if (chain.invert == 1) {
      const double m = re * re + im * im;
      if (m > 0.0) {
        re = re / m;
        im = -im / m;
      }
    }
    // The floor bounds a level from below (a correction never divides by nothing); a level
    // above it stays exactly as the chain gives it.
    out[i][0] = float(10.0 * std::log10(std::max(re * re + im * im, floors.level)));
    out[i][1] = float(kCurveDegreesPerRadian * std::atan2(im, re == 0.0 ? floors.real : re));
  }
}

void ShowCalibrationCurves() {
  // A curve whose switch is off keeps whatever its slots held; it is not hidden here.
  if (MlsSettings.mikeCalibrationOn == 1) ShowCurve(0, CalibrationCurveWork[0]);
  if (MlsSettings.preampCalibrationOn == 1) ShowCurve(1, CalibrationCurveWork[1]);
  SwitchToMikePage();
}

void ResetCalibrationCurves() {
  const float zero[2 * kGridPoints] = {};
  for (int32_t c = 0; c < 2; ++c) {
    if (CalibrationCurveWork[c] != nullptr)
      std::fill_n(CalibrationCurveWork[c], 2 * kGridPoints, 0.0f);
    if (float* copy = DriverCopy(c)) std::fill_n(copy, 2 * kGridPoints, 0.0f);
    ShowCurve(c, zero);
  }
  SwitchToMikePage();
}

void LoadCalibrationCurve(plat::Hwnd owner, int32_t curve) {
  const int32_t c = curve == 0 ? 0 : 1;
  char* name = c == 0 ? MikeFileName : PreampFileName;
  char* title = c == 0 ? MikeFileTitle : PreampFileTitle;
  const int32_t loaded = c == 0 ? ChooseAndLoadMikeCurve(owner, name, title)
                                : ChooseAndLoadTextCurve(owner, name, title);
  if (loaded == 1) {
    char* path = RememberedPath(c);
    const size_t length = std::strlen(name);
    // The field takes 127 characters and the terminator. A longer path leaves the old remembered
    // path in place, while the loaded curve stays in use.
    if (path != nullptr && length < 128) {
      CopyFieldText(path, 128, name);
    } else if (path != nullptr) {
      plat::MessageBox(FrameWindow, kPathNotKeptText, "Kelvanora Message",
                       plat::MbIcon::Information);
    }
    if (c == 0)
      if (plat::Hwnd w = WindowHandle(kWinMlsFrequencyDomain)) {
        char text[2400];
        std::snprintf(text, sizeof text, "%s  %s", "MLS Frequency Domain", name);
        plat::SetWindowText(w, text);
      }
  }
  // Runs after a cancelled load too, and a freshly loaded curve appears only when its switch is
  // on.
  ShowCalibrationCurves();
}

void ExportCalibrationCurve(plat::Hwnd owner) {
  const bool mike = MlsSettings.mikeCalibrationOn == 1;
  const bool preamp = MlsSettings.preampCalibrationOn == 1;
  if (mike && preamp) {
    Warn(FrameWindow, kExportBothText);
    return;
  }
  if (!mike && !preamp) {
    Warn(FrameWindow, kExportNeitherText);
    return;
  }
  ChooseAndExportCalibrationCurve(owner, ExportFileName, ExportFileTitle);
}

void ApplyCreatedCalibration() {
  const bool on[2] = {MlsSettings.mikeCalibrationOn == 1, MlsSettings.preampCalibrationOn == 1};
  for (int32_t c = 0; c < 2; ++c) {
    // With both switches on, both curves receive the same chain and differ only through their
    // floors.
    if (!on[c] || CalibrationCurveWork[c] == nullptr) continue;
    float(*curve)[2] = reinterpret_cast<float(*)[2]>(CalibrationCurveWork[c]);
    SynthesizeCalibrationCurve(CalibrationFilterSettings, FrequencyGrid,
                               c == 0 ? kMikeFloors : kPreampFloors, curve);
    if (float* copy = DriverCopy(c)) std::copy_n(CalibrationCurveWork[c], 2 * kGridPoints, copy);
    ShowCurve(c, CalibrationCurveWork[c]);
  }
  SwitchToMikePage();
}

}  // namespace kv
