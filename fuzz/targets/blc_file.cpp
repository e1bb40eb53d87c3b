// The BL/Cas capture file "*.blc" as the Reference that "Show" (low and high), "Find System
// Gain" and the fit's load read, and the steps the user takes next: "Show BL/Cas Fit" and
// "Nonlinear Fit" on the record taken. The input is the whole file. A refused file (another
// size than 3,000 bytes, a value that is no number or beyond what a capture can hold) leaves
// the record image, the slots, the fit's target, the terms and the system gain as they were; a
// taken one becomes the image exactly and leaves only finite values in the slots and the
// target, a gain that is finite and not above what the fit takes (a refused gain leaves the
// one before), and after the fit terms within their bars. A taken file whose smoothed record
// (the mean of each value and its neighbours) is 0 over elements 1..748 is silent: "Show"
// shows it, but the gain search and the fit's load refuse it and the gain stays.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/motor_nonlinearity.h"
#include "fuzz/harness.h"
#include "measurement/processing/blcas_capture.h"
#include "measurement/processing/blcas_fit.h"
#include "platform/msgbox.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "store/preferences.h"

KV_FUZZ_TARGET(blc_file) {
  using namespace kv;
  using namespace kv::fuzz;
  static Regions* regions = [] {
    StartProgramStores();
    if (OptimizerStateVectors[0] == nullptr && AllocateOptimizerBuffers() != 0) std::abort();
    auto* r = new Regions;
    r->AddObject("record image", BlcCaptureImage);
    for (const int32_t slot : {kBlCasLowSlot, kBlCasHighSlot, kBlCasGainSlot})
      r->Add("BL/Cas curve slot", BlCasCurves[slot], sizeof(float) * 751);
    r->Add("measured excursion", BlCasMeasuredExcursion(), sizeof(float) * kBlCasRecordLength);
    r->Add("BL/Cas fit slot", BlCasCurves[kBlCasFitSlot], sizeof(float) * 751);
    r->AddObject("system gain", PreferencesRecordPtr->blCasSystemGain);
    r->AddObject("BL/Cas terms", PreferencesRecordPtr->blCasModelWords);
    return r;
  }();
  // The driver, Linear Vin and the gain below are this input's; the records as they were are
  // put back at the end for the targets that run next (another target's record never stands
  // in for this one's driver).
  static Regions* kept = [] {
    auto* k = new Regions;
    k->Add("current driver record", CurrentDriverRecord, sizeof(DriverRecord));
    k->Add("preferences record", PreferencesRecordPtr, sizeof(PreferencesRecord));
    return k;
  }();
  kept->TakeBaseline();
  // The "driver-nonlinear" driver in the screen's edits, so that the fit's trials run.
  const std::pair<int32_t, const char*> texts[] = {
      {kFieldRe, "6.2"},      {kFieldFs, "52"},   {kFieldQes, "0.42"},
      {kFieldQms, "2.8"},     {kFieldLe, "0.35"}, {kFieldBl, "12.49"},
      {kFieldDiameter, "20"}, {kFieldVas, "40"},  {kFieldRearVb, "50"}};
  for (const auto& [field, text] : texts) SetDriverText(*CurrentDriverRecord, field, text);
  PreferencesRecordPtr->blCasLinearVin.value = 2.5f;  // Linear Vin
  PreferencesRecordPtr->blCasSystemGain = 1.0f;       // a gain found before
  regions->TakeBaseline();
  WriteWorkFile(kBlCasLowReferenceFile, data, size);
  WriteWorkFile(kBlCasHighReferenceFile, data, size);
  plat::ClearMessageBoxRecord();
  const BlCasSink sink;  // messages to the recorded boxes
  BlCasRecord decoded;
  const bool taken = DecodeBlcFile(data, size, decoded) && BlcSampleOutOfRange(decoded) < 0;
  bool silent = taken;
  for (size_t i = 1; i + 1 < decoded.size() && silent; ++i)
    silent = double(decoded[i - 1]) + decoded[i] + decoded[i + 1] == 0.0;
  const bool shown = ShowBlCasReference(false, sink) && ShowBlCasReference(true, sink);
  FindBlCasSystemGain(sink);
  const bool loaded = LoadBlCasFitReference(sink);
  const char* changed = regions->FirstChanged();
  const BlCasModelTerms termsBefore = BlCasModel();
  const bool gainTaken = BlCasGainDetermined();
  const bool showed = ShowBlCasFit(sink);
  BlCasModelFit fit;
  const bool fitted = RunBlCasNonlinearFit(sink, fit);
  std::string problem;
  if (!taken) {
    if (shown || loaded || fitted) problem = "a refused capture file was read";
    else if (changed != nullptr)
      problem = std::string("a refused capture file changed the ") + changed;
    else if (const BlCasModelTerms after = BlCasModel();
             std::memcmp(&termsBefore, &after, sizeof after) != 0)
      problem = "\"Nonlinear Fit\" on a refused capture file changed the terms";
  } else if (silent) {
    if (!shown) problem = "a silent capture file was not shown";
    else if (loaded || fitted) problem = "a silent capture file was taken for the fit";
    else if (PreferencesRecordPtr->blCasSystemGain != 1.0f)
      problem = "a silent capture file changed the system gain";
  } else if (!shown || !loaded) {
    problem = "a capture file of 3,000 bytes of values a capture can hold was refused";
  } else if (BlcCaptureImage != decoded) {
    problem = "the record image is not the file";
  } else {
    for (const int32_t slot : {kBlCasLowSlot, kBlCasHighSlot, kBlCasGainSlot})
      for (int32_t k = 0; k <= kBlCasRecordLength && problem.empty(); ++k)
        if (!std::isfinite(BlCasCurves[slot][k]))
          problem = "slot " + std::to_string(slot) + " holds a value that is no number";
    for (int32_t k = 0; k < kBlCasRecordLength && problem.empty(); ++k)
      if (!std::isfinite(BlCasMeasuredExcursion()[k]))
        problem = "the measured excursion holds a value that is no number";
    if (problem.empty() && !(PreferencesRecordPtr->blCasSystemGain <= kBlCasGainLimit))
      problem = "the system gain is beyond what the fit takes";
    if (problem.empty() && gainTaken && !showed) problem = "\"Show BL/Cas Fit\" was refused";
    if (problem.empty() && gainTaken && !fitted) problem = "\"Nonlinear Fit\" was refused";
    for (int32_t k = 0; k < kBlCasRecordLength && problem.empty(); ++k)
      if (!std::isfinite(BlCasCurves[kBlCasFitSlot][k]))
        problem = "the fit's curve holds a value that is no number";
    const BlCasModelTerms t = BlCasModel();
    for (int32_t type = 1; type <= kBlCasPairCount && problem.empty(); ++type) {
      const BlCasPairRow& row = kBlCasPairs[type];
      if (!row.Holds(t.*row.bl, t.*row.cas))
        problem = std::string("the fitted ") + row.blName + " or " + row.casName +
                  " lies beyond its bar";
    }
  }
  regions->RestoreBaseline();
  kept->RestoreBaseline();
  return problem;
}
