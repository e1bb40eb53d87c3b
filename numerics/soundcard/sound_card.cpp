// Closing the wave devices, the WAV chooser record and the mixer set-up. The
// set-up walks every destination line of the last mixer: list controls
// select the wanted sources, faders go to full (tone controls to the middle),
// mutes off; then every source line gets full level and sound on when it is
// the wave output, a "PCM" line or a line/auxiliary input of the recording
// destination, and its minimum and mute otherwise.
#include "numerics/soundcard/sound_card.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/msgbox.h"

namespace kv {

// Closes the playback and capture devices, resets the WAV chooser record and drives the last mixer
// to a fixed set of levels, all through the two program-wide records defined here. The close
// routines take handle and headers from WaveIoState, so the device must already be open there.
// SetupMixerLines classifies each destination, passes its own controls to SetDestinationControls
// and then each connected source to SetSourceControls; both write through SetValue. A helper that
// fails shows its message and returns 1, which its callers pass up at once, so controls written
// earlier keep their new settings.
WaveIoStateRecord WaveIoState;
WaveFileDialogRecord WaveFileDialog;

namespace {

constexpr const char* kMessageTitle = "Kelvanora Message";
constexpr int32_t kMaxLineControls = 53;  // controls handled per line
constexpr int32_t kMaxListItems = 50;     // items handled per list control
constexpr int32_t kErrorTextSize = 128;

plat::Hwnd FrameWindowHandle() {
  return plat::FindWindow("Frame");
}

void Warn(const char* text, const char* title = kMessageTitle) {
  plat::MessageBox(FrameWindowHandle(), text, title, plat::MbIcon::Warning);
}

void ShowWaveError(plat::WaveResult result, bool input) {
  char text[kErrorTextSize];
  if (input) {
    plat::WaveInGetErrorText(result, text, kErrorTextSize);
  } else {
    plat::WaveOutGetErrorText(result, text, kErrorTextSize);
  }
  Warn(text);
}

// Case-sensitive: "Line In" starts with "Line", "line in" does not. A text shorter than the prefix
// fails at its terminator.
bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Decides which sources are wanted. Under Other no list item is selected, and only a source whose
// name starts with "PCM" gets full level.
enum class DestinationClass { Speakers, Recording, Other };

// One list control of a destination: select the wanted items, clear the rest.
int32_t SetListControl(plat::HMixer m, const plat::MixerControlInfo& c, DestinationClass dc,
                       plat::MixerComponent destinationType) {
  std::array<plat::MixerListItem, kMaxListItems> items{};
  int32_t count = 0;
  if (plat::MixerGetListItems(m, c.id, items.data(), kMaxListItems, &count) != 0) {
    Warn("Error 2");
    return 1;
  }
  count = std::min(count, kMaxListItems);
  std::array<int32_t, kMaxListItems> values{};
  // The loop below overwrites each value read here, so the read only serves as a check: a control
  // that cannot be read fails before anything is written.
  if (plat::MixerGetValues(m, c.id, values.data(), count) != 0) {
    Warn("Error 3");
    return 1;
  }
  for (int32_t i = 0; i < count; ++i) {
    const plat::MixerListItem& item = items[size_t(i)];
    bool on = false;
    if (dc == DestinationClass::Speakers) on = item.component == destinationType;
    if (dc == DestinationClass::Recording) {
      // Type and name must both match: an auxiliary item named "CD Audio" stays cleared.
      on = (item.component == plat::MixerComponent::Line ||
            item.component == plat::MixerComponent::Auxiliary) &&
           StartsWith(item.name, "Line");
    }
    values[size_t(i)] = on ? 1 : 0;
  }
  if (plat::MixerSetValues(m, c.id, values.data(), count) != 0) {
    Warn("Error 4");
    return 1;
  }
  return 0;
}

// Reads a one-value control, sets it, writes it back; the texts name the step.
int32_t SetValue(plat::HMixer m, int32_t id, int32_t value, const char* readError,
                 const char* writeError) {
  // The value read is not used afterwards; a failed read stops the routine before the write.
  int32_t current = 0;
  if (plat::MixerGetValues(m, id, &current, 1) != 0) {
    Warn(readError);
    return 1;
  }
  if (plat::MixerSetValues(m, id, &value, 1) != 0) {
    Warn(writeError);
    return 1;
  }
  return 0;
}

int32_t SetDestinationControls(plat::HMixer m, int32_t d, const plat::MixerLineInfo& line,
                               DestinationClass dc) {
  std::array<plat::MixerControlInfo, kMaxLineControls> controls{};
  int32_t count = 0;
  // Source index -1 asks for the controls of the destination line itself, not of a source
  // connected to it.
  if (plat::MixerGetLineControls(m, d, -1, controls.data(), kMaxLineControls, &count) != 0) {
    Warn("Error 1");
    return 1;
  }
  // Keeps the loop inside the array: a reported count of 60 would become 53.
  count = std::min(count, kMaxLineControls);
  for (int32_t i = 0; i < count; ++i) {
    const plat::MixerControlInfo& c = controls[size_t(i)];
    int32_t failed = 0;
    switch (c.kind) {
      case plat::MixerControlKind::Mux:
      case plat::MixerControlKind::SingleSelect:
      case plat::MixerControlKind::Mixer:
      case plat::MixerControlKind::MultipleSelect:
        failed = SetListControl(m, c, dc, line.component);
        break;
      case plat::MixerControlKind::Volume:
        failed = SetValue(m, c.id, 0xFFFF, "Error 5", "Error 6");
        break;
      case plat::MixerControlKind::Bass:
      case plat::MixerControlKind::Treble:
        // 0x8000 is 32768, the middle of the range 0 to 65535 whose top, 0xFFFF, is used for the
        // volume.
        failed = SetValue(m, c.id, 0x8000, "Error 5", "Error 6");
        break;
      case plat::MixerControlKind::Mute:
        failed = SetValue(m, c.id, 0, "Error 7", "Error 8");
        break;
      // Other kinds are left alone and count as success.
      default:
        break;
    }
    if (failed) return 1;
  }
  return 0;
}

int32_t SetSourceControls(plat::HMixer m, int32_t d, int32_t s, DestinationClass dc) {
  plat::MixerLineInfo source;
  if (plat::MixerGetLineInfo(m, d, s, &source) != 0) {
    Warn("Error 9");
    return 1;
  }
  // A source without controls is a success, not a failure; returning here skips the query and its
  // "Error 10".
  if (source.controls <= 0) return 0;
  std::array<plat::MixerControlInfo, kMaxLineControls> controls{};
  int32_t count = 0;
  const plat::MixerResult r =
      plat::MixerGetLineControls(m, d, s, controls.data(), kMaxLineControls, &count);
  if (r != 0) {
    // The longest text is 8 characters plus an 11-character negative int and the terminator, 20 in
    // all, so 32 is enough.
    char caption[32];
    std::snprintf(caption, sizeof caption, "mmres = %d", int(r));
    Warn("Error 10", caption);
    return 1;
  }
  count = std::min(count, kMaxLineControls);
  const bool lineInput = source.component == plat::MixerComponent::Line ||
                         source.component == plat::MixerComponent::Auxiliary;
  // The "PCM" test ignores the destination class, so such a source is also full on a recording
  // line. A wave output under any other name is full on the speakers only.
  const bool full =
      (dc == DestinationClass::Speakers && source.component == plat::MixerComponent::WaveOut) ||
      StartsWith(source.name, "PCM") || (dc == DestinationClass::Recording && lineInput);
  for (int32_t i = 0; i < count; ++i) {
    const plat::MixerControlInfo& c = controls[size_t(i)];
    int32_t failed = 0;
    if (c.kind == plat::MixerControlKind::Volume) {
      failed = SetValue(m, c.id, full ? 0xFFFF : c.minimum, "Error 11", "Error 12");
    } else if (c.kind == plat::MixerControlKind::Mute) {
      // A mute control's minimum means sound on: with a range of 0 to 1, a wanted source gets 0
      // and the others get 1.
      failed = SetValue(m, c.id, full ? c.minimum : c.maximum, "Error 13", "Error 14");
    } else if (c.kind == plat::MixerControlKind::OnOff) {
      int32_t current = 0;  // read only: the switch stays as the user set it
      if (plat::MixerGetValues(m, c.id, &current, 1) != 0) {
        Warn("Error 15");
        failed = 1;
      }
    }
    if (failed) return 1;
  }
  return 0;
}

}  // namespace

int32_t CloseWaveOutDevice() {
  WaveIoStateRecord& s = WaveIoState;
  // The reset must come first: it hands back queued buffers, and a header still in the queue can
  // be neither unprepared nor the device closed. Each later step runs only if the one before
  // returned 0.
  plat::WaveResult r = plat::WaveOutReset(s.waveOut);
  if (r == 0) r = plat::WaveOutUnprepareHeader(s.waveOut, &s.outputHeader1);
  if (r == 0) r = plat::WaveOutUnprepareHeader(s.waveOut, &s.outputHeader2);
  if (r == 0) r = plat::WaveOutClose(s.waveOut);
  // On failure the handle is kept too, so a null waveOut, not the return value, marks a completed
  // close.
  if (r != 0) {
    ShowWaveError(r, false);
    return 1;
  }
  s.waveOut = nullptr;
  s.outputRunning = 0;
  return 1;
}

int32_t CloseWaveInDevice() {
  WaveIoStateRecord& s = WaveIoState;
  // Capture is stopped and reset before the headers are released, since the driver may still hold
  // their buffers.
  plat::WaveResult r = plat::WaveInStop(s.waveIn);
  if (r == 0) r = plat::WaveInReset(s.waveIn);
  if (r == 0) r = plat::WaveInUnprepareHeader(s.waveIn, &s.inputHeader2);
  if (r == 0) r = plat::WaveInUnprepareHeader(s.waveIn, &s.inputHeader1);
  if (r == 0) r = plat::WaveInClose(s.waveIn);
  if (r != 0) {
    ShowWaveError(r, true);
    return 1;
  }
  s.waveIn = nullptr;
  s.inputRunning = 0;
  return 1;
}

void InitWaveFileDialog(plat::Hwnd owner) {
  WaveFileDialogRecord& r = WaveFileDialog;
  // Replaces the whole request, so a title or name from an earlier use does not carry over;
  // callers add theirs after this call.
  r.request = plat::FileRequest{};
  r.request.owner = owner;
  r.request.filters = {{"Wave Files (*.wav)", "*.wav"}};
  r.request.filterIndex = 0;
  // The record's default extension is the text "*.*": no extension is added.
  r.request.defaultExtension.clear();
  r.fileBufferSize = 256;
  r.fileTitleSize = 256;
  r.flags = 0;
}

int32_t SetupMixerLines() {
  WaveIoStateRecord& s = WaveIoState;
  const int32_t n = plat::MixerDeviceCount();
  s.mixerDeviceCount = n;
  if (n <= 0) return 0;  // no mixer on this machine: the user's levels stay
  if (s.mixer) {
    plat::MixerClose(s.mixer);
    // Cleared at once so that the record never keeps a closed handle.
    s.mixer = nullptr;
  }
  // Device indices start at 0: with three mixers the last is 2.
  s.mixerDeviceIndex = n - 1;
  if (plat::MixerOpen(&s.mixer, n - 1) != 0) {
    s.mixer = nullptr;
    return 1;
  }
  int32_t destinations = 0;
  // From here on a failure returns with the mixer still open in the record; the next call that
  // finds a mixer device closes it.
  if (plat::MixerGetDestinationCount(s.mixer, &destinations) != 0) return 1;
  for (int32_t d = 0; d < destinations; ++d) {
    plat::MixerLineInfo line;
    if (plat::MixerGetLineInfo(s.mixer, d, -1, &line) != 0) return 1;
    DestinationClass dc = DestinationClass::Other;
    if (line.component == plat::MixerComponent::Speakers) dc = DestinationClass::Speakers;
    if (line.component == plat::MixerComponent::WaveIn ||
        line.component == plat::MixerComponent::VoiceIn) {
      dc = DestinationClass::Recording;
    }
    if (line.controls > 0 && SetDestinationControls(s.mixer, d, line, dc) != 0) return 1;
    // Sources are visited even when the destination has no controls of its own.
    for (int32_t src = 0; src < line.connections; ++src) {
      if (SetSourceControls(s.mixer, d, src, dc) != 0) return 1;
    }
  }
  return 0;
}

}  // namespace kv
