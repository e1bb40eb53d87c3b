// The system mixer as lines and controls: each mixer device has destination
// lines (the speakers, the recording input) with source lines connected to
// them, and every line has controls (volume, bass, treble, mute, on/off, and
// source-selection lists). Built on ALSA's simple-mixer elements: one mixer
// per sound card; a machine without cards has no mixer, and nothing fails.
// All functions are for the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

using MixerResult = uint32_t;
namespace MixerError {
inline constexpr MixerResult Ok = 0;
inline constexpr MixerResult Failed = 1;  // the sound system refused the call
inline constexpr MixerResult BadDeviceId = 2;
inline constexpr MixerResult InvalidHandle = 5;
inline constexpr MixerResult InvalidParam = 11;
inline constexpr MixerResult InvalidLine = 1024;
inline constexpr MixerResult InvalidControl = 1025;
}  // namespace MixerError

// What a line (or a list item) carries.
enum class MixerComponent : uint8_t {
  Undefined,
  Speakers,  // destination: the playback output
  WaveIn,    // destination: the recording input
  VoiceIn,   // destination: a second recording input
  Line,      // source: line input
  Microphone,
  Auxiliary,
  CompactDisc,
  Synthesizer,
  WaveOut,  // source: the program's playback
  Analog,
};

enum class MixerControlKind : uint8_t {
  Mux,  // one item selected
  SingleSelect,
  Mixer,  // several items selected
  MultipleSelect,
  Volume,  // fader
  Bass,
  Treble,
  Mute,   // switch: 1 muted
  OnOff,  // switch
  Other,
};

inline bool IsListControl(MixerControlKind k) {
  return k == MixerControlKind::Mux || k == MixerControlKind::SingleSelect ||
         k == MixerControlKind::Mixer || k == MixerControlKind::MultipleSelect;
}

struct MixerLineInfo {
  char name[64] = {};
  MixerComponent component = MixerComponent::Undefined;
  int32_t connections = 0;  // destinations: number of source lines
  int32_t controls = 0;
};

struct MixerControlInfo {
  int32_t id = 0;  // unique within the open mixer
  MixerControlKind kind = MixerControlKind::Other;
  char name[64] = {};
  int32_t minimum = 0;  // faders: 0..0xFFFF; switches: 0..1
  int32_t maximum = 0;
  int32_t items = 0;  // list controls: number of items
};

struct MixerListItem {
  char name[64] = {};
  MixerComponent component = MixerComponent::Undefined;
};

struct MixerTag;
using HMixer = MixerTag*;

int32_t MixerDeviceCount();
MixerResult MixerOpen(HMixer* mixer, int32_t device);
MixerResult MixerClose(HMixer mixer);
MixerResult MixerGetDestinationCount(HMixer mixer, int32_t* count);
// source -1 gives the destination line itself.
MixerResult MixerGetLineInfo(HMixer mixer, int32_t destination, int32_t source,
                             MixerLineInfo* info);
// Fills up to capacity controls of the line; count receives how many it has.
MixerResult MixerGetLineControls(HMixer mixer, int32_t destination, int32_t source,
                                 MixerControlInfo* controls, int32_t capacity, int32_t* count);
MixerResult MixerGetListItems(HMixer mixer, int32_t controlId, MixerListItem* items,
                              int32_t capacity, int32_t* count);
// Values: one per item for list controls (1 selected), else one value.
MixerResult MixerGetValues(HMixer mixer, int32_t controlId, int32_t* values, int32_t count);
MixerResult MixerSetValues(HMixer mixer, int32_t controlId, const int32_t* values, int32_t count);

// ---- For tests: a mixer system described in memory -------------------------
// While set, the functions above work on these devices instead of the
// machine's; writes change the values in the model. A nonzero fail code makes
// that call fail with the code.
struct MixerControlModel {
  MixerControlKind kind = MixerControlKind::Volume;
  std::string name;
  int32_t minimum = 0;
  int32_t maximum = 0xFFFF;
  std::vector<MixerListItem> items;  // list controls
  std::vector<int32_t> values;       // one per item, or one
  MixerResult failItems = 0;
  MixerResult failRead = 0;
  MixerResult failWrite = 0;
};
struct MixerLineModel {
  std::string name;
  MixerComponent component = MixerComponent::Undefined;
  std::vector<MixerControlModel> controls;
  MixerResult failInfo = 0;
  MixerResult failControls = 0;
};
struct MixerDestinationModel {
  MixerLineModel line;
  std::vector<MixerLineModel> sources;
};
struct MixerDeviceModel {
  std::vector<MixerDestinationModel> destinations;
  MixerResult failOpen = 0;
  MixerResult failCaps = 0;
};
// Null goes back to the machine's mixers.
void SetMixerModelForTest(std::vector<MixerDeviceModel>* devices);

}  // namespace plat
