// The BL/Cas capture file "*.blc" as the Reference that "Show" (low and high), "Find System
// Gain" and the fit's load read. The input is the whole file. A refused file (another size than
// 3,000 bytes, a value that is no number) leaves the record image, the slots, the fit's target
// and the system gain as they were; a taken one becomes the image exactly and leaves only
// finite values in the slots and the target, and a gain that is finite.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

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
    r->AddObject("system gain", PreferencesRecordPtr->blCasSystemGain);
    return r;
  }();
  PreferencesRecordPtr->blCasLinearVin.value = 2.5f;  // Linear Vin
  regions->TakeBaseline();
  WriteWorkFile(kBlCasLowReferenceFile, data, size);
  WriteWorkFile(kBlCasHighReferenceFile, data, size);
  plat::ClearMessageBoxRecord();
  const BlCasSink sink;  // messages to the recorded boxes
  BlCasRecord decoded;
  const bool taken = DecodeBlcFile(data, size, decoded);
  const bool shown = ShowBlCasReference(false, sink) && ShowBlCasReference(true, sink);
  FindBlCasSystemGain(sink);
  const bool loaded = LoadBlCasFitReference(sink);
  std::string problem;
  if (!taken) {
    if (shown || loaded) problem = "a refused capture file was read";
    else if (const char* changed = regions->FirstChanged())
      problem = std::string("a refused capture file changed the ") + changed;
  } else if (!shown || !loaded) {
    problem = "a capture file of 3,000 finite bytes was refused";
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
    if (problem.empty() && !std::isfinite(PreferencesRecordPtr->blCasSystemGain))
      problem = "the system gain is no number";
  }
  regions->RestoreBaseline();
  return problem;
}
