// The MLS impulse file "*.RES" as a run from a file loads it into the program. Byte 0 of the
// input: bit 0 raw (the rest is the whole file), else bits 1-2 the layout (long 16-bit, short
// 16-bit, long 24-bit, short 24-bit, the recording silent) and bit 3 the "24 Bit Sound Card"
// switch; the edits (see ImageInput) apply to the slots after the recording. A refused file
// leaves the settings, the switch and the channels as they were; a loaded one sets the switch
// to the format its size says, brings the resistor as its whole "%.2f" text and a factor the
// page's "%f" field shows whole, and leaves finite channels.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/measurement_session.h"
#include "measurement/processing/mls_files.h"
#include "measurement/processing/mls_import.h"
#include "platform/msgbox.h"
#include "store/preferences.h"

KV_FUZZ_TARGET(mls_impulse_load) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  static Regions* regions = [] {
    auto* r = new Regions;
    AddImpulseChannelRegions(*r);
    r->AddObject("MLS settings", MlsSettings);
    r->AddObject("preference working values", Preferences);
    return r;
  }();
  const ImageInput in = SplitImageInput(data, size);
  constexpr size_t kSizes[4] = {kImpulseFileLong16, kImpulseFileShort16, kImpulseFileLong24,
                                kImpulseFileShort24};
  const size_t total = kSizes[in.base & 3];
  const int32_t format24 = total >= kImpulseFileShort24 ? 1 : 0;
  std::vector<uint8_t> file;
  if (in.raw) {
    file.assign(in.rest.begin(), in.rest.end());
  } else {
    file.assign(kImpulseFileLargest, 0);
    const std::vector<uint8_t> recording(kImpulseRecording24, 0);
    FormatImpulseFile(recording.data(), format24, MlsSettings, file.data());
    const size_t n = format24 != 0 ? kImpulseRecording24 : kImpulseRecording16;
    std::vector<uint8_t> tail(file.begin() + ptrdiff_t(n), file.begin() + ptrdiff_t(n + 28));
    ApplyEdits(in.rest, tail);
    std::memcpy(file.data() + n, tail.data(), tail.size());
    file.resize(total);
  }
  const int32_t width = Preferences.sampleWidth;  // put back at the end for the other targets
  Preferences.sampleWidth = (in.base >> 2) & 1;
  regions->TakeBaseline();
  const std::string path = WriteWorkFile("impulse.res", file);
  plat::ClearMessageBoxRecord();
  // A file the reader takes is processed even when its recording gives no impulse (the run
  // then returns false), so what was taken is judged by the file, not by the result.
  ImpulseFileContent content;
  const bool taken = ParseImpulseFile(file.data(), file.size(), &content) &&
                     content.format24 == Preferences.sampleWidth;
  const bool imported = ImportMlsImpulseFile(nullptr, path.c_str());
  std::string problem;
  if (!taken) {
    if (imported) problem = "a file the reader refuses was imported";
    else if (const char* changed = regions->FirstChanged())
      problem = std::string("a refused impulse file changed the ") + changed;
  } else {
    const int32_t fileFormat = file.size() >= kImpulseFileShort24 ? 1 : 0;
    if (Preferences.sampleWidth != fileFormat)
      problem = "a " + std::string(fileFormat != 0 ? "24" : "16") +
                "-bit file set the switch to " + std::to_string(Preferences.sampleWidth);
    if (problem.empty() && (file.size() == kImpulseFileLong16 || file.size() == kImpulseFileLong24)) {
      const uint8_t* slots = file.data() + (fileFormat != 0 ? kImpulseRecording24
                                                               : kImpulseRecording16);
      char text[9] = {};
      std::memcpy(text, slots + 12, 8);
      problem = ShownNumberFault("resistor", "%.2f", double(float(std::atof(text))),
                                 MlsSettings.referenceResistorText);
      char shown[512];
      std::snprintf(shown, sizeof shown, "%f", double(MlsSettings.zinCalibrationFactor));
      if (problem.empty())
        problem = ShownNumberFault("factor", "%f", double(MlsSettings.zinCalibrationFactor),
                                   shown);
    }
    if (problem.empty()) problem = NonFiniteInChannels();
  }
  plat::ClearMessageBoxRecord();
  regions->RestoreBaseline();
  Preferences.sampleWidth = width;
  return problem;
}
