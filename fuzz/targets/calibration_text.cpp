// Calibration curve texts as "Cal. Preamp File" reads them: the input is the file. A file that
// is not read leaves both calibration curves as they were; a read one holds 2,247 numbers, each
// run of number characters one whole number, and puts 750 finite pairs with phases within
// -180..180 into the preamplifier curve.
#include "measurement/processing/calibration_text.h"

#include <span>
#include <string>

#include "data/import_parse.h"
#include "fuzz/harness.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv::fuzz {
namespace {

Regions& CalibrationRegions() {
  static Regions* regions = [] {
    auto* r = new Regions;
    r->Add("microphone curve", CalibrationCurveWork[0], sizeof(float) * 1500);
    r->Add("preamplifier curve", CalibrationCurveWork[1], sizeof(float) * 1500);
    return r;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  regions->TakeBaseline();
  return *regions;
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(calibration_text) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  Regions& regions = CalibrationRegions();
  const std::string path = WriteWorkFile("fuzz.txt", data, size);
  plat::ClearMessageBoxRecord();
  const int32_t result = ReadTextCurve(nullptr, path.c_str());
  std::string problem;
  if (result != 1) {
    if (const char* changed = regions.FirstChanged())
      problem = std::string("a calibration text that was not read changed the ") + changed;
  } else {
    // Every number the curve took was one whole number.
    size_t pos = 0;
    const std::span<const char> text(reinterpret_cast<const char*>(data), size);
    for (int32_t n = 0; problem.empty() && n < kCalibrationTextNumbers; ++n) {
      ScannedNumber run;
      if (!ScanNumber(text, pos, NumberChars::kWithExponent, run))
        problem = "fewer than 2247 numbers";
      else if (!run.whole)
        problem = "a run that is not one number taken at byte " +
                  std::to_string(run.begin);
    }
    if (problem.empty()) problem = NonFiniteIn("calibration pair", CalibrationCurveWork[1], 1500);
    for (int32_t i = 0; problem.empty() && i < 750; ++i)
      if (CalibrationCurveWork[1][2 * i + 1] < -180.0f || CalibrationCurveWork[1][2 * i + 1] > 180.0f)
        problem = "a phase outside -180..180 at point " + std::to_string(i);
    if (!problem.empty()) problem = "read calibration text: " + problem;
  }
  plat::ClearMessageBoxRecord();
  regions.RestoreBaseline();
  return problem;
}
