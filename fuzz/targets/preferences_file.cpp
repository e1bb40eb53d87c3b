// The preferences file as start-up reads it, as "KV_Pref_10.pre" in the base directory. The
// input edits the file the program writes from its defaults (or is the raw file, of any
// size; see ImageInput). A refused file changes nothing; a read one leaves only checked
// values in the record and the working values (the calibration one finite number within
// +-200 dB, the speed of sound 300 to 400 m/s, the T/S page's, the Volterra and BL/Cas screens'
// texts inside their ranges, all read whole; "Delay Read" 0 to 500 ms and its switch 0 or 1;
// the decay page's window width 1 to 262,143 samples), and the pure check gives the same record
// as the read.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "measurement/processing/level_offset.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/page_value_checks.h"
#include "records/blcas_text_ranges.h"
#include "records/import_column_ranges.h"
#include "records/record_text.h"
#include "records/volterra_parameter_ranges.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::fuzz {
namespace {

constexpr size_t kDriverPlotResolutionOffset = 28807;

struct PreferencesFixture {
  Regions regions;
  std::vector<uint8_t> image;
};

PreferencesFixture& Fixture() {
  static PreferencesFixture* fixture = [] {
    auto* f = new PreferencesFixture;
    auto packed = std::make_unique<PreferencesRecord>(*PreferencesRecordPtr);
    // The pack repairs the working window rectangles in place; they are put back.
    WindowRect geometry[kWindowGeometryCount];
    std::memcpy(geometry, WindowGeometryTable, sizeof geometry);
    PackPreferences(*packed, UsableWidth, UsableHeight);
    std::memcpy(WindowGeometryTable, geometry, sizeof geometry);
    std::string message;
    if (WritePreferencesFile(*packed, &message) != 1) std::abort();
    const auto* bytes = reinterpret_cast<const uint8_t*>(packed.get());
    f->image.assign(bytes, bytes + sizeof(PreferencesRecord));
    Regions* r = &f->regions;
    r->Add("preferences record", PreferencesRecordPtr, sizeof(PreferencesRecord));
    r->AddObject("preference working values", Preferences);
    r->AddObject("window geometry", WindowGeometryTable);
    r->AddObject("frequency range codes", FrequencyRangeCodes);
    r->AddObject("room plot range codes", RoomPlotRangeCodes);
    r->AddObject("room node limit", RoomNodeLimit);
    r->AddObject("pen colours", PenColourTable);
    r->AddObject("pen selection", PenSelection);
    for (float* curve : CalibrationCurveWork)
      r->Add("calibration curve", curve, sizeof(float) * 2 * kGridPoints);
    r->Add("driver plot resolution",
           reinterpret_cast<uint8_t*>(CurrentDriverRecord) + kDriverPlotResolutionOffset, 11);
    return f;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  fixture->regions.TakeBaseline();
  return *fixture;
}

bool Terminated(const char* field, size_t size) {
  return std::memchr(field, 0, size) != nullptr;
}

// The measurement pages' texts the record keeps, as the pages take them at start-up: each one a
// conversion or a run reads is whole, finite and within its range, whatever the file held.
std::string CheckWindowTexts(const PreferencesRecord& r) {
  MlsAcquisitionSettings s;
  UnpackMlsSettings(r, s);
  const struct {
    const char* what;
    std::string fault;
  } checks[] = {
      {"pulse delay", PulseDelayTextFault(s.pulseDelayText)},
      {"Add dB", LevelOffsetTextFault(s.addDbText)},
      {"pre-emphasis", PageValueTextFault(PageValue::PreEmphasis, s.preEmphasisText)},
      {"reference resistor",
       PageValueTextFault(PageValue::ReferenceResistor, s.referenceResistorText)},
      {"lead resistance", PageValueTextFault(PageValue::LeadResistance, s.leadResistanceText)},
  };
  for (const auto& c : checks)
    if (!c.fault.empty()) return std::string(c.what) + " taken: " + c.fault;
  if (!(s.zinCalibrationFactor >= kZinFactorLowest && s.zinCalibrationFactor <= kZinFactorHighest))
    return "Zin factor taken: " + std::to_string(s.zinCalibrationFactor);
  if (std::string fault = WindowWidthTextFault(s.windowWidthText); !fault.empty())
    return "window width taken: " + fault;
  return {};
}

// The Volterra screen's nineteen texts, the model's level offset and the BL/Cas screen's texts
// (with the drive voltages' values beside them), each read whole inside its screen's range.
std::string CheckNonLinearTexts(const PreferencesRecord& r) {
  for (int32_t k = 0; k < kVolterraParameterRangeCount + kVolterraSettingRangeCount; ++k) {
    const VolterraParameterRange& range =
        k < kVolterraParameterRangeCount ? kVolterraParameterRanges[k]
                                         : kVolterraSettingRanges[k - kVolterraParameterRangeCount];
    const std::string text(FieldText(r.volterraTexts[k], sizeof r.volterraTexts[k]));
    if (std::string fault = VolterraRangeTextFault(range, text.c_str()); !fault.empty())
      return "Volterra text taken: " + fault;
  }
  const std::string spl(FieldText(r.mlsProcessTexts[kModelLevelOffsetText]));
  if (std::string fault = LevelTextFault("SPL", spl.c_str()); !fault.empty())
    return "model level offset taken: " + fault;
  namespace bt = blcas_texts;
  const struct {
    const char* text;
    size_t size;
    const BlCasTextRange& range;
  } texts[] = {{r.blCasSimulationFrequencyText, 12, bt::kSimulationFrequency},
               {r.blCasTimeStepText, 12, bt::kTimeStep},
               {r.blCasLinearVin.text, 12, bt::kLinearVin},
               {r.blCasNonlinearVin.text, 12, bt::kNonlinearVin},
               {r.blCasSkipTransitions.text, 12, bt::kSkipTransitions}};
  for (const auto& t : texts)
    if (std::string fault = BlCasTextFault(t.range, std::string(FieldText(t.text, t.size)).c_str());
        !fault.empty())
      return "BL/Cas text taken: " + fault;
  for (const float v : {r.blCasLinearVin.value, r.blCasNonlinearVin.value})
    if (!(v >= bt::kLinearVin.low && v <= bt::kLinearVin.high))
      return "BL/Cas drive voltage taken: " + std::to_string(v);
  // The values the runs read are the numbers the screen shows.
  const struct {
    const char* text;
    double value;
  } pairs[] = {{r.blCasLinearVin.text, double(r.blCasLinearVin.value)},
               {r.blCasNonlinearVin.text, double(r.blCasNonlinearVin.value)},
               {r.blCasSkipTransitions.text, double(r.blCasSkipTransitions.value)}};
  for (const auto& p : pairs) {
    const double shown = std::strtod(std::string(FieldText(p.text, 12)).c_str(), nullptr);
    if (float(shown) != float(p.value))
      return "BL/Cas value beside its text taken: " + std::to_string(p.value);
  }
  // The converters' column words, each within what its dialog edit takes.
  for (int32_t k = 0; k <= import_columns::kTotalColumnsWord; ++k)
    if (std::string fault = ImportColumnWordFault(k, r.importSettings[k]); !fault.empty())
      return "import column word taken: " + fault;
  return {};
}

// What a read record may hold, checked field by field.
std::string CheckReadRecord(const PreferencesRecord& r) {
  for (const int32_t code : r.rangeCodes)
    if (code < 0 || code > 7) return "range code " + std::to_string(code);
  for (const PenEntry& p : r.pens)
    if (p.red < 0 || p.red > 255 || p.green < 0 || p.green > 255 || p.blue < 0 || p.blue > 255 ||
        p.thickness < 1 || p.thickness > 4 || p.style < 0 || p.style > 3)
      return "pen out of range";
  for (const WindowRect& w : r.windowGeometry)
    if (w.x < 0 || w.y < 0 || w.width < 0 || w.height < 0 || w.x > UsableWidth ||
        w.y > UsableHeight || w.width > UsableWidth || w.height > UsableHeight)
      return "window rectangle beyond the screen";
  if (r.waveInDevice < 0 || r.waveInDevice > 63 || r.waveOutDevice < 0 || r.waveOutDevice > 63)
    return "sound device out of range";
  if (r.roomNodeLimit < 1 || r.roomNodeLimit > kRoomNodeCapacity) return "room node limit";
  std::string found = NonFiniteIn("calibration curves", &r.calibrationCurves[0][0][0],
                                  sizeof r.calibrationCurves / sizeof(float));
  if (found.empty()) found = NonFiniteIn("measurement factor", &r.measurementFactor, 1);
  if (found.empty()) found = NonFiniteIn("Volterra values", r.volterraFitted, 4);
  if (!found.empty()) return found;
  for (const float v : r.integerSettings)
    if (!std::isfinite(v)) return "integer setting not finite";
  if (!Terminated(r.lastDriverPath, sizeof r.lastDriverPath) ||
      !Terminated(r.lastProjectPath, sizeof r.lastProjectPath) ||
      !Terminated(r.mlsTargetFilePath, sizeof r.mlsTargetFilePath) ||
      !Terminated(r.calibrationFilePath, sizeof r.calibrationFilePath))
    return "path text without its end";
  for (const auto& text : r.generalTexts)
    if (!Terminated(text, sizeof text)) return "general text without its end";
  // The calibration is added to every measured level: read whole, finite, within +-200 dB.
  if (std::string fault = CalibrationTextFault(r.generalTexts[kCalibrationDbText]); !fault.empty())
    return "calibration taken: " + fault;
  if (std::string fault = CalibrationTextFault(Preferences.generalTexts[kCalibrationDbText]);
      !fault.empty())
    return "working calibration: " + fault;
  // The speed of sound, taken by every acoustic calculation: a speed in air, read whole.
  if (std::string fault = SpeedOfSoundTextFault(r.generalTexts[kSpeedOfSoundText]); !fault.empty())
    return "speed of sound taken: " + fault;
  if (std::string fault = SpeedOfSoundTextFault(Preferences.generalTexts[kSpeedOfSoundText]);
      !fault.empty())
    return "working speed of sound: " + fault;
  // "Delay Read", the milliseconds the MLS and sweep conversions drop from a capture, and its
  // switch: within what a capture can drop, and on or off.
  if (std::string fault = DelayReadValueFault(r.delayReadMs); !fault.empty())
    return "delay read taken: " + fault;
  if (r.nonLinearSwitches[3] != 0 && r.nonLinearSwitches[3] != 1)
    return "delay read switch taken: " + std::to_string(r.nonLinearSwitches[3]);
  // The decay page's window width, in whole samples of the longest impulse.
  if (std::string fault = CsdWindowWidthTextFault(std::to_string(r.waveletSetting).c_str());
      !fault.empty())
    return "CSD window width taken: " + fault;
  // The instruments' words, each within what its control sets: rate indices, generator levels,
  // the oscilloscope's switches, baselines, triggers and delay, the waveform's codes, the flags.
  const struct {
    const int32_t* words;
    int32_t count, lo, hi;
  } kInstrumentWords[] = {
      {r.instrumentChoices, 2, 0, 7},
      {r.measurementWords, 2, 0, 100},
      {r.oscilloscopeSettings, 2, 0, 1},
      {r.oscilloscopeSettings + 2, 2, 11, 429},
      {r.oscilloscopeSettings + 4, 2, 0, 16384},
      {r.oscilloscopeSettings + 6, 1, 0, 200},
      {r.instrumentSwitches, 1, 0, 8},
      {r.instrumentSwitches + 1, 4, 0, 1},
  };
  for (const auto& w : kInstrumentWords)
    for (int32_t k = 0; k < w.count; ++k)
      if (w.words[k] < w.lo || w.words[k] > w.hi)
        return "instrument word taken: " + std::to_string(w.words[k]);
  // The T/S page's test volume, test mass and fit band, read by its methods as they stand.
  for (int32_t k = kTsTestVolume; k <= kTsFh; ++k)
    if (std::string fault = TsPageTextFault(TsPageText(k), r.tsPageTexts[k]); !fault.empty())
      return "T/S page text taken: " + fault;
  for (const auto& text : r.volterraTexts)
    if (!Terminated(text, sizeof text)) return "Volterra text without its end";
  if (std::string fault = CheckNonLinearTexts(r); !fault.empty()) return fault;
  return CheckWindowTexts(r);
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(preferences_file) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  PreferencesFixture& f = Fixture();
  Regions& regions = f.regions;
  const ImageInput in = SplitImageInput(data, size);
  const std::vector<uint8_t> file = FileOfInput(in, f.image);
  WriteWorkFile(kPreferencesFile, file);
  auto before = std::make_unique<PreferencesRecord>(*PreferencesRecordPtr);
  std::string message;
  const int32_t result =
      ReadPreferencesFile(*PreferencesRecordPtr, UsableWidth, UsableHeight, &message);
  std::string problem;
  if (result != kPreferencesRead) {
    if (const char* changed = regions.FirstChanged())
      problem = std::string("a refused preferences file changed the ") + changed;
  } else {
    problem = CheckReadRecord(*PreferencesRecordPtr);
    if (problem.empty()) problem = NonFiniteInWorkingState();
    if (problem.empty()) {
      auto checked = std::make_unique<PreferencesRecord>();
      std::string pure_message;
      CheckPreferencesImage(file, *before, UsableWidth, UsableHeight, *checked, &pure_message);
      if (std::memcmp(checked.get(), PreferencesRecordPtr, sizeof(PreferencesRecord)) != 0 ||
          pure_message != message)
        problem = "the pure check and the read disagree";
    }
    if (!problem.empty()) problem = "read preferences file: " + problem;
  }
  regions.RestoreBaseline();
  return problem;
}
