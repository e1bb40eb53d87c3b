#include "dsp/solver/minimum_phase_state.h"

#include <cstdlib>

#include "data/driver_plot_mapping.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace kv {

int32_t MinimumPhaseGridIndex(float hz) {
  return DriverPlotBinBeforeFrequency(FrequencyGrid, hz);
}

void ReadMinimumPhaseIndexes() {
  MinimumPhaseExtractionState& s = MinimumPhaseScreen;
  if (const DriverRecord* d = CurrentDriverRecord) {
    s.hpStopHz = float(ParseFieldNumber(d->transfer_function_texts[3]));
    s.lpStartHz = float(ParseFieldNumber(d->transfer_function_texts[1]));
  }
  s.fromIdx = MinimumPhaseGridIndex(s.fromHz);
  s.toIdx = MinimumPhaseGridIndex(s.toHz);
  s.hpIdx = MinimumPhaseGridIndex(s.hpStopHz);
  s.lpIdx = MinimumPhaseGridIndex(s.lpStartHz);
  s.splitIdx = MinimumPhaseGridIndex(float(std::atof(s.splitText)));
}

namespace {

constexpr double kMpHighestHz = 98686.91;

bool MpOutOfRange(double hz) {
  return !(hz >= 1.0 && hz <= kMpHighestHz);
}

// A time step is a finite number of milliseconds in 0.0001..0.005 ("nan" typed is none).
bool MpStepAllowed(float ms) {
  return ms >= 0.0001f && ms <= 0.005f;
}

constexpr const char* kMpStepText = " Allowed Time Step 0.005....0.0001 ms ";

}  // namespace

const char* CheckIhbtMethodStart() {
  MinimumPhaseExtractionState& s = MinimumPhaseScreen;
  if (!MpStepAllowed(s.timeStepMs)) return kMpStepText;
  if (MpOutOfRange(std::atof(s.splitText))) return "Error Split Frequency Is Out Of Range";
  ReadMinimumPhaseIndexes();
  if (s.fromHz < s.hpStopHz) return "'FROM' Frequency Should Be Higher Than HBT 'High-Pass'";
  if (s.toHz > s.lpStartHz) return "'TO' Frequency Should Be Lower Than HBT 'Low-Pass'";
  if (MpOutOfRange(s.fromHz)) return "'FROM' Frequency Is Out Of Range";
  if (MpOutOfRange(s.toHz)) return "'TO' Frequency Is Out Of Range";
  if (s.toHz <= s.fromHz) return "'TO' Frequency Should Be Higher Than 'FROM' Frequency";
  return nullptr;
}

const char* CheckHbtMethodStart() {
  if (!MpStepAllowed(MinimumPhaseScreen.timeStepMs)) return kMpStepText;
  if (MpOutOfRange(std::atof(MinimumPhaseScreen.splitText)))
    return "Error Split Frequency Is Out Of Range";
  ReadMinimumPhaseIndexes();
  return nullptr;
}

void ShowMinimumPhaseCurve(int32_t curve, bool shown) {
  if (TransferFunctionCurves == nullptr || curve < 0 || curve >= kMpCurveCount) return;
  TransferFunctionCurves[curve][kMpShownWord] = shown ? 1.0f : 0.0f;
}

void ShowMinimumPhaseCurves(int32_t first, int32_t last, bool shown) {
  for (int32_t c = first; c <= last; ++c) ShowMinimumPhaseCurve(c, shown);
}

}  // namespace kv
