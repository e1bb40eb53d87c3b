/*
 * Keeps the instruments' settings in globals, moves them to and from the preferences record, and
 * turns them into the request a generator fill reads. Loading bounds the numbers and sends the
 * frequency texts through the same check as a typed edit, so a text and its parsed value change
 * together. Packing writes back the slots that loading reads, so a change to the layout has to be
 * made in both. Output level 1 lives in the measurement settings and is reached by reference.
 */
#include "instruments/signal/instrument_settings.h"

#include <algorithm>
#include <cstring>

#include "instruments/signal/spectrum_analysis.h"
#include "measurement/processing/mls_settings.h"
#include "numerics/signals.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "records/record_text.h"
#include "store/stream_settings.h"

namespace kv {

InstrumentGeneratorSettings InstrumentGenerator;
ScopeSettingsRecord ScopeSettings;
bool InstrumentSettingsLoaded = false;
int32_t BassRecording = 0;

namespace {

// Clearing the whole field first and copying at most 10 characters leaves a NUL at the end. The
// source must not be the destination field itself, which is wiped before the copy.
void CopyText(char (&to)[kGeneratorTextSize], const char* from, size_t fromSize) {
  std::memset(to, 0, sizeof to);
  const size_t n = std::min(strnlen(from, fromSize), size_t(kGeneratorTextLimit));
  std::memcpy(to, from, n);
}

int32_t Flag(int32_t v) {
  return v != 0 ? 1 : 0;
}

// Kind 8 passes although the block fill writes nothing for it; 5 is a gap in the enum.
bool KnownKind(int32_t kind) {
  return (kind >= kGenSine && kind <= kGenToneburst) || kind == kGenPulse ||
         kind == kGenBipolarPulse || kind == kGenReadWave;
}

}  // namespace

int32_t& OutputLevel1() {
  return MlsSettings.outputLevel;
}

int32_t& OutputLevel(int32_t which) {
  if (which == 2) return InstrumentGenerator.outputLevel2;
  if (which == 3) return InstrumentGenerator.outputLevel3;
  return OutputLevel1();
}

// Output level 1, WavFileSource and BassRecording are not reset here.
void ResetInstrumentSettings() {
  InstrumentGenerator = InstrumentGeneratorSettings{};
  ScopeSettings = ScopeSettingsRecord{};
  SpectrumSettings = SpectrumSettingsRecord{};
  InstrumentSettingsLoaded = false;
}

// F3, level 3, the lock and the cycle count are not touched, so they keep their values from this
// run.
void UnpackInstrumentSettings(const PreferencesRecord& r) {
  InstrumentGeneratorSettings& g = InstrumentGenerator;
  // A kind the instruments do not offer (an old file's 5) plays pink noise.
  g.waveform = KnownKind(r.instrumentSwitches[0]) ? r.instrumentSwitches[0] : kGenPinkNoise;
  const InstrumentGeneratorSettings defaults;
  for (int32_t i = 0; i < 2; ++i) {
    char text[kGeneratorTextSize];
    std::memset(text, 0, sizeof text);
    // The record's text may fill its field without a NUL; the cleared local copy, filled to one
    // byte short of its size, is terminated either way.
    std::memcpy(text, r.measurementTexts[i], std::min(sizeof text - 1, sizeof r.measurementTexts[i]));
    if (std::string fault = SetGeneratorFrequencyText(i, text); !fault.empty()) {
      // A refused text leaves the earlier frequency in place, so the default has to be stored
      // explicitly.
      SetGeneratorFrequencyText(i, defaults.frequencyTexts[i]);
      plat::MessageBox(plat::FindWindow("Frame"), fault, "Kelvanora Message",
                       plat::MbIcon::Warning);
    }
  }
  g.outputLevel2 = std::clamp(r.measurementWords[1], 0, 100);
  ScopeSettingsRecord& s = ScopeSettings;
  const int32_t* w = r.oscilloscopeSettings;
  s.showChannel1 = Flag(w[0]);
  s.showChannel2 = Flag(w[1]);
  s.y1 = std::clamp(w[2], 11, 429);
  s.y2 = std::clamp(w[3], 11, 429);
  s.trigger1 = std::clamp(w[4], 0, 16384);
  s.trigger2 = std::clamp(w[5], 0, 16384);
  s.delay = std::clamp(w[6], 0, 200);
  // The rate slots run against the order of use here: choice 1 is the oscilloscope's, choice 0 the
  // spectrum analyser's.
  s.rateIndex = std::clamp(r.instrumentChoices[1], 0, 7);
  SpectrumSettings.rateIndex = std::clamp(r.instrumentChoices[0], 0, 7);
  s.syncChannel = Flag(r.instrumentSwitches[1]);
  s.slope = Flag(r.instrumentSwitches[2]);
  WavFileSource = Flag(r.instrumentSwitches[3]);
  BassRecording = Flag(r.instrumentSwitches[4]);
  InstrumentSettingsLoaded = true;
}

void PackInstrumentSettings(PreferencesRecord& r) {
  const InstrumentGeneratorSettings& g = InstrumentGenerator;
  r.instrumentSwitches[0] = g.waveform;
  for (int32_t i = 0; i < 2; ++i) {
    // Clearing first keeps the tail of a longer old text out of the record: "50" over "10000.0"
    // leaves no stray digits. The copy below stops one byte short, so a NUL remains.
    std::memset(r.measurementTexts[i], 0, sizeof r.measurementTexts[i]);
    std::memcpy(r.measurementTexts[i], g.frequencyTexts[i],
                strnlen(g.frequencyTexts[i], sizeof r.measurementTexts[i] - 1));
  }
  r.measurementWords[1] = g.outputLevel2;
  const ScopeSettingsRecord& s = ScopeSettings;
  // The order must match w[0] to w[6] in UnpackInstrumentSettings, as the block is copied whole.
  const int32_t words[7] = {s.showChannel1, s.showChannel2, s.y1,   s.y2,
                            s.trigger1,     s.trigger2,     s.delay};
  std::memcpy(r.oscilloscopeSettings, words, sizeof words);
  r.instrumentChoices[1] = s.rateIndex;
  r.instrumentChoices[0] = SpectrumSettings.rateIndex;
  r.instrumentSwitches[1] = s.syncChannel;
  r.instrumentSwitches[2] = s.slope;
  r.instrumentSwitches[3] = WavFileSource;
  r.instrumentSwitches[4] = BassRecording;
}

std::string GeneratorFrequencyTextFault(int32_t index, const char* text, double* hz) {
  constexpr double kHighestHz = 96000.0;
  const char* const names[3] = {"F1", "F2", "F3"};
  // An index outside 0..2 is only brought to the nearest name and range here; the setter turns it
  // away before asking.
  const int32_t at = std::clamp(index, 0, 2);
  // Length is judged apart from value: "1000.000000" has 11 characters and is refused, though its
  // number is in range.
  const double low = at == 0 ? 0.0 : -kHighestHz;
  // A text longer than the settings keep would be read in part: refused as it stands.
  if (text != nullptr && std::strlen(text) > size_t(kGeneratorTextLimit))
    return std::string(names[at]) + " " + text + " Out Of Range (" + (at == 0 ? "0" : "-96000") +
           "-96000 Hz)";
  return ValueTextFault(names[at], text ? text : "", low, kHighestHz, "Hz", hz);
}

// The check runs before either store, so a refusal leaves text and value still agreeing. An index
// outside 0..2 stores nothing and also returns an empty string.
std::string SetGeneratorFrequencyText(int32_t index, const char* text) {
  if (index < 0 || index > 2) return {};
  double hz = 0.0;
  if (std::string fault = GeneratorFrequencyTextFault(index, text, &hz); !fault.empty())
    return fault;
  CopyText(InstrumentGenerator.frequencyTexts[index], text, kGeneratorTextSize);
  InstrumentGenerator.frequencies[index] = float(hz);
  return {};
}

// Unlike a frequency, a longer text is cut to 10 characters and then parsed, not refused.
void SetGeneratorCycleText(const char* text) {
  char bounded[kGeneratorTextSize];
  CopyText(bounded, text ? text : "", kGeneratorTextSize);
  InstrumentGenerator.cycles = TextToInt(bounded);  // a fill plays a count below 1 as 1
}

GeneratorRequest CurrentGeneratorRequest(int32_t rate) {
  const InstrumentGeneratorSettings& g = InstrumentGenerator;
  GeneratorRequest r;
  r.kind = g.waveform;
  r.f1 = g.frequencies[0];
  r.f2 = g.frequencies[1];
  r.f3 = g.frequencies[2];
  // OutputLevel hands out plain references, so a level can be set to any number; the limit is
  // applied here, on the copy.
  r.level1 = std::clamp(OutputLevel1(), 0, 100);
  r.level2 = std::clamp(g.outputLevel2, 0, 100);
  r.level3 = std::clamp(g.outputLevel3, 0, 100);
  r.lock = g.lock != 0;
  // This points at the live setting while the other fields are copies, so a tone-burst fill that
  // raises the count to 1 changes the setting itself.
  r.cycles = &InstrumentGenerator.cycles;
  r.rate = rate;
  r.sampleFormat = Preferences.sampleWidth != 0 ? kSampleFormatPcm24In32 : kSampleFormatPcm16;
  return r;
}

}  // namespace kv
