// The sweep capture file "*.ESS" as "Use Saved Buffer" on the sweep page loads it. Byte 0 of
// the input: bit 0 raw (the rest is the whole file), else bit 1 the "24 Bit Sound Card" switch
// (off: the 16-bit question, answered by byte 1's bit 0); the edits (see ImageInput) apply to
// the 28 bytes of slots after a silent capture. A refused file leaves the sweep settings, the
// switch, the channels and the current driver as they were; a loaded one brings the resistor as its whole "%.2f"
// text and a factor the page's "%f" field shows whole, and leaves finite channels.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/measurement_session.h"
#include "measurement/processing/ess_deconvolution.h"
#include "measurement/processing/ess_file.h"
#include "measurement/processing/ess_run.h"
#include "measurement/processing/ess_settings.h"
#include "platform/msgbox.h"
#include "store/global_store.h"
#include "store/preferences.h"

KV_FUZZ_TARGET(ess_capture_load) {
  using namespace kv;
  using namespace kv::fuzz;
  static Regions* regions = [] {
    StartProgramStores();
    if (!AllocateEssWorkBlocks()) std::abort();
    auto* r = new Regions;
    AddImpulseChannelRegions(*r);
    r->AddObject("sweep settings", EssSettings);
    r->AddObject("preference working values", Preferences);
    // A loaded capture is processed into the current driver's curves.
    r->Add("current driver record", CurrentDriverRecord, sizeof(DriverRecord));
    return r;
  }();
  const ImageInput in = SplitImageInput(data, size);
  std::vector<uint8_t> file;
  if (in.raw) {
    file.assign(in.rest.begin(), in.rest.end());
  } else {
    file.assign(kEssFileBytes, 0);
    uint8_t tail[28];
    FormatEssFileSlots(EssFileSlots{}, tail);
    std::vector<uint8_t> slots(tail, tail + sizeof tail);
    ApplyEdits(in.rest, slots);
    std::memcpy(file.data() + kEssFileSlotsOffset, slots.data(), slots.size());
  }
  const int32_t width = Preferences.sampleWidth;  // put back at the end for the other targets
  Preferences.sampleWidth = (in.base & 1) != 0 ? 1 : 0;
  regions->TakeBaseline();
  const std::string path = WriteWorkFile("capture.ess", file);
  plat::ClearMessageBoxRecord();
  QueueAnswers(in.answers);
  std::string problem;
  if (!LoadEssCaptureFile(nullptr, path.c_str(), EssRunKind::Spl)) {
    if (const char* changed = regions->FirstChanged())
      problem = std::string("a refused capture file changed the ") + changed;
  } else {
    char text[9] = {};
    std::memcpy(text, file.data() + kEssFileSlotsOffset + 12, 8);
    problem = ShownNumberFault("resistor", "%.2f", double(float(std::atof(text))),
                               EssSettings.referenceResistorText);
    char shown[512];
    std::snprintf(shown, sizeof shown, "%f", double(EssSettings.zinCalibrationFactor));
    if (problem.empty())
      problem = ShownNumberFault("factor", "%f", double(EssSettings.zinCalibrationFactor), shown);
    if (problem.empty()) problem = NonFiniteInChannels();
  }
  plat::ClearMessageBoxRecord();
  regions->RestoreBaseline();
  Preferences.sampleWidth = width;
  return problem;
}
