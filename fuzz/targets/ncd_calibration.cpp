// "NCD_Calibration.ncd" as the non-coherence analyser's RUN reads it with "Input Cal" ticked.
// The input edits an image of a flat calibration (0 dB, 0 degrees) with the system's range
// codes, or is the raw file (see ImageInput). A file that cannot be read or is refused leaves
// the record in memory as it was; a taken one holds levels and phases within their ranges, and
// the analysis of a frame through it reads a finite NCD.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "instruments/screens/non_coherence_analyser.h"
#include "instruments/signal/ncd_analysis.h"
#include "measurement/processing/channel_difference.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv::fuzz {
namespace {

struct NcdCalibrationFixture {
  Regions regions;
  std::vector<uint8_t> image;
  std::unique_ptr<NcdAnalysis> analysis = std::make_unique<NcdAnalysis>();
};

NcdCalibrationFixture& Fixture() {
  static NcdCalibrationFixture* fixture = [] {
    auto* f = new NcdCalibrationFixture;
    std::vector<float> words(size_t(kNcdCalibrationSize / 4), 0.0f);
    std::memcpy(&words[0], &FrequencyRangeCodes[0], 4);
    std::memcpy(&words[1], &FrequencyRangeCodes[1], 4);
    f->image.assign(size_t(kNcdCalibrationSize), 0);
    std::memcpy(f->image.data(), words.data(), f->image.size());
    f->regions.Add("calibration record", NcdCalibrationRecord, size_t(kNcdCalibrationSize));
    f->regions.AddObject("frequency range codes", FrequencyRangeCodes);
    return f;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  fixture->regions.TakeBaseline();
  return *fixture;
}

// One frame whose reference and signal bands are the same tone through the calibration: the
// coherence of every band is 1 up to rounding, whatever the levels and phases.
std::string AnalyseThroughRecord(NcdAnalysis& a) {
  a.ClearRun();
  for (int32_t k = 0; k < kNcdBands; ++k) {
    a.signalMeans[size_t(k)] = NcdComplex(1000.0, 500.0);
    a.referenceMeans[size_t(k)] = NcdComplex(1000.0, 500.0);
  }
  NcdFrameOptions o;
  o.calLevelDb = NcdCalibrationRecord + kNcdLevelWord;
  o.calPhaseDeg = NcdCalibrationRecord + kNcdPhaseWord;
  o.frames = 1.0;
  o.fromIndex = 0;
  o.toIndex = kNcdBands;
  const double ncd = AccumulateNcdFrame(a, o);
  if (!std::isfinite(ncd)) return "the analysis through a taken calibration reads " + std::to_string(ncd);
  return {};
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(ncd_calibration) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  NcdCalibrationFixture& f = Fixture();
  const ImageInput in = SplitImageInput(data, size);
  const std::vector<uint8_t> file = FileOfInput(in, f.image);
  WriteWorkFile(kNcdFileName, file);
  plat::ClearMessageBoxRecord();
  const NcdCalibrationLoad load = LoadNcdCalibration(nullptr);
  std::string problem;
  if (load != NcdCalibrationLoad::Taken) {
    if (const char* changed = f.regions.FirstChanged())
      problem = std::string("a refused calibration file changed the ") + changed;
    else if ((load == NcdCalibrationLoad::Refused) == plat::ShownMessageBoxes().empty())
      problem = "a refusal without its message, or a message without a refusal";
  } else {
    for (int32_t i = 0; i < kNcdCalEntries && problem.empty(); ++i) {
      const float level = NcdCalibrationRecord[kNcdLevelWord + i], phase = NcdCalibrationRecord[kNcdPhaseWord + i];
      if (!(std::fabs(level) <= 200.0f) || !(std::fabs(phase) <= 100000.0f))
        problem = "a taken calibration holds entry " + std::to_string(i) + " level " + std::to_string(level) +
                  " phase " + std::to_string(phase);
    }
    if (problem.empty()) problem = AnalyseThroughRecord(*f.analysis);
  }
  plat::ClearMessageBoxRecord();
  f.regions.RestoreBaseline();
  return problem;
}
