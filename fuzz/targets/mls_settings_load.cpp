// "Load MLS/ESS Settings" of the MLS page: the input edits the program's own record of its
// default settings (or is the raw file, see ImageInput). A
// refused file leaves the settings, the stored record, the delay read and the In maximum as
// they were; a loaded one brings every number the page shows as its whole text (never cut,
// never a value that is not zero shown as zero), indices within their lists and finite floats.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "fuzz/measurement_session.h"
#include "measurement/processing/mls_files.h"
#include "measurement/processing/mls_settings.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

float FloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
  float f;
  std::memcpy(&f, bytes.data() + offset, 4);
  return f;
}

}  // namespace

KV_FUZZ_TARGET(mls_settings_load) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  static Regions* regions = [] {
    auto* r = new Regions;
    r->AddObject("MLS settings", MlsSettings);
    r->Add("settings record", MeasurementSettings, kMeasurementSettingsBytes);
    r->Add("preferences record", PreferencesRecordPtr, sizeof(PreferencesRecord));
    r->AddObject("In maximum", MlsRun.inImpulseMaximum);
    r->AddObject("smoothing span", SmoothingSpan);
    return r;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  regions->TakeBaseline();
  uint8_t defaults[kMeasurementSettingsBytes];
  PackMeasurementSettings(MlsAcquisitionSettings{}, MeasurementSettingsExtra{}, defaults);
  const std::vector<uint8_t> file = FileOfInput(SplitImageInput(data, size),
                                                std::vector<uint8_t>(defaults, std::end(defaults)));
  const std::string path = WriteWorkFile("settings.mes", file);
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(path);
  std::string problem;
  if (!LoadMlsSettingsFile()) {
    if (const char* changed = regions->FirstChanged())
      problem = std::string("a refused settings file changed the ") + changed;
  } else {
    if (file.size() != kMeasurementSettingsBytes) return "a file of " + std::to_string(file.size()) + " bytes was loaded";
    const MlsAcquisitionSettings& s = MlsSettings;
    const struct {
      size_t offset;
      const char* format;
      const char* text;
    } texts[] = {{108, "%.1f", s.windowWidthText},  {112, "%.1f", s.frontWindowText},
                 {116, "%.2f", s.windowTimeText},   {120, "%f", s.pulseDelayText},
                 {124, "%.2f", s.preEmphasisText},  {136, "%.2f", s.addDbText},
                 {140, "%.2f", s.longWindowText},   {144, "%.2f", s.shortWindowText},
                 {152, "%.2f", s.referenceResistorText}, {156, "%.2f", s.filterCutoffText},
                 {160, "%.2f", s.filterQText},      {164, "%.2f", s.filterSlopeText},
                 {168, "%.4f", s.leadResistanceText}};
    for (const auto& t : texts)
      if (problem.empty())
        problem = ShownNumberFault(("word " + std::to_string(t.offset)).c_str(), t.format,
                                   double(FloatAt(file, t.offset)), t.text);
    char shown[512];
    std::snprintf(shown, sizeof shown, "%f", double(s.zinCalibrationFactor));
    if (problem.empty())
      problem = ShownNumberFault("factor", "%f", double(s.zinCalibrationFactor), shown);
    const float delay = DelayReadMs(*PreferencesRecordPtr);
    std::snprintf(shown, sizeof shown, "%.2f", double(delay));
    if (problem.empty()) problem = ShownNumberFault("delay", "%.2f", double(delay), shown);
    if (problem.empty() && !std::isfinite(MlsRun.inImpulseMaximum))
      problem = "an In maximum that is not finite";
    if (problem.empty() &&
        (s.sampleRate < 0 || s.sampleRate > 7 || s.length < 0 || s.length > 5 ||
         s.smoothing < 0 || s.smoothing > 5 || s.windowType < 0 || s.windowType > 9 ||
         s.cycleCount < 1 || s.cycleCount > 10 || s.matchedFilterMode < 0 ||
         s.matchedFilterMode > 3))
      problem = "an index outside its list";
  }
  plat::ClearMessageBoxRecord();
  plat::ClearFileDialogRecord();  // the record of every chooser shown would grow run by run
  regions->RestoreBaseline();
  return problem;
}
