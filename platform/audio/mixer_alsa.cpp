// The mixer on ALSA's simple-mixer elements. Opening a card builds its line
// model: destination 0 "Speakers" (the "Master" element's playback controls,
// every other playback element as a source), destination 1 "Recording" (the
// "Capture" element's controls, a selection list of the elements with a
// capture switch, every capture element as a source). Faders are presented
// as 0..0xFFFF over the element's range. A test may replace the machine's
// mixers by a model in memory; the same functions then work on it.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/mixer.h"

namespace plat {

// A control's kind and handles; MixerTag (platform/mixer.h names it) holds them, so they stay
// out of the file's anonymous namespace.
enum class Aspect : uint8_t {
  // Controls of a test model keep this aspect: Refresh leaves them alone and Apply reports
  // success, so their values live only in the model.
  None,
  PlaybackVolume,
  PlaybackMute,
  CaptureVolume,
  CaptureMute,
  CaptureSelect,
};

struct ControlRef {
  // Points into the line model's control vectors and is not owned. Adding or removing controls
  // after IndexControls has run could leave it dangling.
  MixerControlModel* model = nullptr;
  Aspect aspect = Aspect::None;
  // Stays null for None and for CaptureSelect, which works through itemElems instead. The elements
  // belong to the ALSA mixer and last until it is closed.
  snd_mixer_elem_t* elem = nullptr;
  std::vector<snd_mixer_elem_t*> itemElems;  // CaptureSelect: one per item
};

namespace {

// While this is set, MixerDeviceCount and MixerOpen use it and never look at the machine's cards.
std::vector<MixerDeviceModel>* g_testModel = nullptr;

// Matches case-sensitive prefixes, so "Mic Boost" still counts as a microphone, while a name
// matching no prefix, such as "Headphone", becomes Analog. "Front Mic" and "Rear Mic" need their
// own tests because they do not begin with "Mic".
MixerComponent ComponentOfName(const char* name) {
  auto starts = [name](const char* p) { return std::strncmp(name, p, std::strlen(p)) == 0; };
  if (starts("PCM") || starts("Wave")) return MixerComponent::WaveOut;
  if (starts("Line")) return MixerComponent::Line;
  if (starts("Mic") || starts("Front Mic") || starts("Rear Mic")) return MixerComponent::Microphone;
  if (starts("Aux")) return MixerComponent::Auxiliary;
  if (starts("CD")) return MixerComponent::CompactDisc;
  if (starts("Synth")) return MixerComponent::Synthesizer;
  return MixerComponent::Analog;
}

// Scales linearly and drops the fraction: over a range of -20..20, raw 0 gives 20 * 65535 / 40 =
// 32767. An empty range returns 0, which also avoids dividing by zero. The 64-bit arithmetic keeps
// the product from overflowing where long has 32 bits.
int32_t ToFader(long raw, long lo, long hi) {
  if (hi <= lo) return 0;
  return int32_t((int64_t(raw) - lo) * 0xFFFF / (int64_t(hi) - lo));
}
// Clamps first, because MixerSetValues passes on callers' numbers unchecked and the result must
// stay within the element's range. Over 0..100, a fader of 0x4000 gives 16384 * 100 / 65535 = 25.
long FromFader(int32_t v, long lo, long hi) {
  v = std::clamp(v, 0, 0xFFFF);
  return long(lo + (int64_t(hi) - lo) * v / 0xFFFF);
}

}  // namespace

struct MixerTag {
  // Filled only for a real card; with a test model it stays empty and unused.
  MixerDeviceModel own;
  // Points at own or at an entry of the test model. The query functions go through this pointer,
  // which is why they need not know which of the two is in use.
  MixerDeviceModel* model = nullptr;
  // Null for a test model, which tells MixerClose that there is no ALSA mixer to close.
  snd_mixer_t* alsa = nullptr;
  std::vector<ControlRef> controls;                    // index = control id
  std::vector<std::vector<std::vector<int32_t>>> ids;  // [destination][source + 1] -> ids
};

namespace {

// Numbers the controls by walking the destinations in order, each destination's own line before
// its sources. If "Speakers" has a volume and a mute and its first source a volume, ids[0][0]
// holds 0 and 1, and ids[0][1] holds 2. The refs store addresses of controls, so the model must
// have its final shape before this runs.
void IndexControls(MixerTag* m) {
  m->controls.clear();
  m->ids.assign(m->model->destinations.size(), {});
  for (size_t d = 0; d < m->model->destinations.size(); ++d) {
    MixerDestinationModel& dest = m->model->destinations[d];
    m->ids[d].resize(dest.sources.size() + 1);
    for (size_t s = 0; s <= dest.sources.size(); ++s) {
      MixerLineModel& line = s == 0 ? dest.line : dest.sources[s - 1];
      for (MixerControlModel& c : line.controls) {
        m->ids[d][s].push_back(int32_t(m->controls.size()));
        m->controls.push_back(ControlRef{&c, Aspect::None, nullptr, {}});
      }
    }
  }
}

// Also makes mutes and the selection list: any kind but Volume gets the range 0..1. The single 0
// is a placeholder until Refresh reads the element.
MixerControlModel Fader(MixerControlKind kind, const char* name) {
  MixerControlModel c;
  c.kind = kind;
  c.name = name;
  c.minimum = 0;
  c.maximum = kind == MixerControlKind::Volume ? 0xFFFF : 1;
  c.values = {0};
  return c;
}

// Builds the line model of an ALSA mixer; the aspects are bound afterwards in
// the same order, so control k of the model is binding k.
void BuildFromAlsa(MixerTag* m) {
  MixerDeviceModel& dm = m->own;
  // Both destinations exist even on a card without matching elements, so index 0 means playback
  // and 1 recording on every card.
  dm.destinations.resize(2);
  dm.destinations[0].line.name = "Speakers";
  dm.destinations[0].line.component = MixerComponent::Speakers;
  dm.destinations[1].line.name = "Recording";
  dm.destinations[1].line.component = MixerComponent::WaveIn;
  struct Pending {
    size_t dest;
    int source;  // -1: the destination line
    Aspect aspect;
    snd_mixer_elem_t* elem;
  };
  // Elements are noted here rather than in the controls because the ids they bind to exist only
  // after IndexControls.
  std::vector<Pending> pending;
  // Collected apart from the recording line while the elements are walked, and appended after the
  // loop. That keeps it behind the line's volume and mute, where the binding step expects it.
  MixerControlModel select = Fader(MixerControlKind::Mixer, "Capture Source");
  // Drops Fader's single value, so that values, items and selectElems grow together and share one
  // index.
  select.values.clear();
  std::vector<snd_mixer_elem_t*> selectElems;

  for (snd_mixer_elem_t* e = snd_mixer_first_elem(m->alsa); e; e = snd_mixer_elem_next(e)) {
    if (!snd_mixer_selem_is_active(e)) continue;
    const char* name = snd_mixer_selem_get_name(e);
    const bool pv = snd_mixer_selem_has_playback_volume(e);
    const bool ps = snd_mixer_selem_has_playback_switch(e);
    const bool cv = snd_mixer_selem_has_capture_volume(e);
    const bool cs = snd_mixer_selem_has_capture_switch(e);
    // An element with playback and capture controls passes both this test and the capture test
    // below, and so appears under both destinations.
    if (pv || ps) {
      MixerDestinationModel& dest = dm.destinations[0];
      const bool master = std::strcmp(name, "Master") == 0;
      MixerLineModel* line = &dest.line;
      int source = -1;
      if (!master) {
        dest.sources.push_back(MixerLineModel{name, ComponentOfName(name), {}, 0, 0});
        // This pointer is used only until the next element; a later push_back may move the
        // sources.
        line = &dest.sources.back();
        source = int(dest.sources.size()) - 1;
      }
      if (pv) {
        line->controls.push_back(Fader(MixerControlKind::Volume, "Volume"));
        pending.push_back({0, source, Aspect::PlaybackVolume, e});
      }
      if (ps) {
        line->controls.push_back(Fader(MixerControlKind::Mute, "Mute"));
        pending.push_back({0, source, Aspect::PlaybackMute, e});
      }
    }
    if (cv || cs) {
      MixerDestinationModel& dest = dm.destinations[1];
      const bool master = std::strcmp(name, "Capture") == 0;
      if (master) {
        if (cv) {
          dest.line.controls.push_back(Fader(MixerControlKind::Volume, "Volume"));
          pending.push_back({1, -1, Aspect::CaptureVolume, e});
        }
        if (cs) {
          dest.line.controls.push_back(Fader(MixerControlKind::Mute, "Mute"));
          pending.push_back({1, -1, Aspect::CaptureMute, e});
        }
        // The "Capture" element controls the recording line itself, so it must not also appear as
        // a selectable item or as a source.
        continue;
      }
      // The switch and the volume are handled separately: an element with only a capture switch
      // gets a list item but no source line, and one with only a capture volume gets a source line
      // but no list item.
      if (cs) {
        MixerListItem item;
        std::snprintf(item.name, sizeof item.name, "%s", name);
        item.component = ComponentOfName(name);
        select.items.push_back(item);
        select.values.push_back(0);
        selectElems.push_back(e);
      }
      if (cv) {
        dest.sources.push_back(MixerLineModel{name, ComponentOfName(name), {}, 0, 0});
        dest.sources.back().controls.push_back(Fader(MixerControlKind::Volume, "Volume"));
        pending.push_back({1, int(dest.sources.size()) - 1, Aspect::CaptureVolume, e});
      }
    }
  }
  if (!select.items.empty()) dm.destinations[1].line.controls.push_back(select);
  m->model = &m->own;
  // Must follow the last change to the lines, including the selection list, because the refs keep
  // pointers into these vectors.
  IndexControls(m);
  // Bind: the controls of each line were appended in the order of `pending`
  // (the selection list last on the recording line).
  std::vector<std::vector<size_t>> used(2);
  for (size_t d = 0; d < 2; ++d) used[d].assign(dm.destinations[d].sources.size() + 1, 0);
  for (const Pending& p : pending) {
    // Shifts the source so that -1, the destination line, becomes slot 0 and source 0 becomes slot
    // 1, as in ids.
    const size_t slot = size_t(p.source + 1);
    // The counter steps through a line's ids as its pending entries come up. For a "Master" with
    // volume and mute, the volume takes ids[0][0][0] and the mute ids[0][0][1].
    const int32_t id = m->ids[p.dest][slot][used[p.dest][slot]++];
    m->controls[size_t(id)].aspect = p.aspect;
    m->controls[size_t(id)].elem = p.elem;
  }
  if (!select.items.empty()) {
    // The list was pushed last on the recording line, so its id is the last one there.
    const int32_t id = m->ids[1][0].back();
    m->controls[size_t(id)].aspect = Aspect::CaptureSelect;
    m->controls[size_t(id)].itemElems = selectElems;
  }
}

// Reads the element behind a control into the model.
void Refresh(ControlRef& c) {
  // The zeros matter when a range call fails: ToFader then sees an empty range and returns 0.
  long lo = 0, hi = 0, raw = 0;
  int sw = 0;
  switch (c.aspect) {
    case Aspect::None:
      return;
    case Aspect::PlaybackVolume:
      snd_mixer_selem_get_playback_volume_range(c.elem, &lo, &hi);
      // One channel stands for the whole element, while Apply writes all channels. Setting a
      // volume therefore evens out any difference between left and right.
      snd_mixer_selem_get_playback_volume(c.elem, SND_MIXER_SCHN_FRONT_LEFT, &raw);
      c.model->values = {ToFader(raw, lo, hi)};
      return;
    case Aspect::CaptureVolume:
      snd_mixer_selem_get_capture_volume_range(c.elem, &lo, &hi);
      snd_mixer_selem_get_capture_volume(c.elem, SND_MIXER_SCHN_FRONT_LEFT, &raw);
      c.model->values = {ToFader(raw, lo, hi)};
      return;
    case Aspect::PlaybackMute:
      snd_mixer_selem_get_playback_switch(c.elem, SND_MIXER_SCHN_FRONT_LEFT, &sw);
      // ALSA's switch is 1 when sound passes and the model's mute is 1 when it does not, hence the
      // inversion here and again in Apply.
      c.model->values = {sw ? 0 : 1};
      return;
    case Aspect::CaptureMute:
      snd_mixer_selem_get_capture_switch(c.elem, SND_MIXER_SCHN_FRONT_LEFT, &sw);
      c.model->values = {sw ? 0 : 1};
      return;
    case Aspect::CaptureSelect:
      for (size_t i = 0; i < c.itemElems.size(); ++i) {
        snd_mixer_selem_get_capture_switch(c.itemElems[i], SND_MIXER_SCHN_FRONT_LEFT, &sw);
        c.model->values[i] = sw ? 1 : 0;
      }
      return;
  }
}

// Writes the model's values to the element behind the control, the reverse of Refresh. False means
// that ALSA refused at least one write.
bool Apply(ControlRef& c) {
  long lo = 0, hi = 0;
  const std::vector<int32_t>& v = c.model->values;
  switch (c.aspect) {
    case Aspect::None:
      return true;
    case Aspect::PlaybackVolume:
      snd_mixer_selem_get_playback_volume_range(c.elem, &lo, &hi);
      return snd_mixer_selem_set_playback_volume_all(c.elem, FromFader(v[0], lo, hi)) == 0;
    case Aspect::CaptureVolume:
      snd_mixer_selem_get_capture_volume_range(c.elem, &lo, &hi);
      return snd_mixer_selem_set_capture_volume_all(c.elem, FromFader(v[0], lo, hi)) == 0;
    case Aspect::PlaybackMute:
      return snd_mixer_selem_set_playback_switch_all(c.elem, v[0] ? 0 : 1) == 0;
    case Aspect::CaptureMute:
      return snd_mixer_selem_set_capture_switch_all(c.elem, v[0] ? 0 : 1) == 0;
    case Aspect::CaptureSelect: {
      bool ok = true;
      for (size_t i = 0; i < c.itemElems.size(); ++i) {
        // Does not stop at a failure: the remaining items are still written, and the result is
        // false if any of them failed.
        ok &= snd_mixer_selem_set_capture_switch_all(c.itemElems[i], v[i] ? 1 : 0) == 0;
      }
      return ok;
    }
  }
  return true;
}

std::vector<int> AlsaCards() {
  std::vector<int> cards;
  // snd_card_next takes -1 to mean "start at the first card" and sets the number back to -1 after
  // the last one, which ends the loop.
  int card = -1;
  while (snd_card_next(&card) == 0 && card >= 0) cards.push_back(card);
  return cards;
}

// Accepts a null mixer, so callers may look up the control before they check the handle.
ControlRef* ControlOf(HMixer m, int32_t id) {
  if (!m || id < 0 || id >= int32_t(m->controls.size())) return nullptr;
  return &m->controls[size_t(id)];
}

// Source -1 names the destination's own line. Unlike ControlOf this does not check the mixer, so
// callers must reject a null handle first.
const MixerLineModel* LineOf(HMixer m, int32_t d, int32_t s) {
  if (d < 0 || d >= int32_t(m->model->destinations.size())) return nullptr;
  const MixerDestinationModel& dest = m->model->destinations[size_t(d)];
  if (s < -1 || s >= int32_t(dest.sources.size())) return nullptr;
  return s < 0 ? &dest.line : &dest.sources[size_t(s)];
}

}  // namespace

// The vector is not copied: it must outlive its use here and any mixer opened on it. Passing null
// returns to the machine's own cards.
void SetMixerModelForTest(std::vector<MixerDeviceModel>* devices) {
  g_testModel = devices;
}

int32_t MixerDeviceCount() {
  if (g_testModel) return int32_t(g_testModel->size());
  return int32_t(AlsaCards().size());
}

MixerResult MixerOpen(HMixer* mixer, int32_t device) {
  if (!mixer) return MixerError::InvalidParam;
  *mixer = nullptr;
  if (g_testModel) {
    if (device < 0 || device >= int32_t(g_testModel->size())) return MixerError::BadDeviceId;
    MixerDeviceModel& dm = (*g_testModel)[size_t(device)];
    if (dm.failOpen) return dm.failOpen;
    // The tag refers to the test's device directly, so values written through one handle remain in
    // the test model after it is closed.
    auto* m = new MixerTag;
    m->model = &dm;
    IndexControls(m);
    *mixer = m;
    return MixerError::Ok;
  }
  const std::vector<int> cards = AlsaCards();
  if (device < 0 || device >= int32_t(cards.size())) return MixerError::BadDeviceId;
  char name[32];
  // The device number is a position in the card list, not ALSA's card number: with cards 0 and 2
  // present, device 1 opens "hw:2".
  std::snprintf(name, sizeof name, "hw:%d", cards[size_t(device)]);
  snd_mixer_t* alsa = nullptr;
  if (snd_mixer_open(&alsa, 0) < 0) return MixerError::Failed;
  // The order is fixed: the card is attached, the simple-element class registered, and only then
  // does loading create the elements that BuildFromAlsa walks.
  if (snd_mixer_attach(alsa, name) < 0 || snd_mixer_selem_register(alsa, nullptr, nullptr) < 0 ||
      snd_mixer_load(alsa) < 0) {
    snd_mixer_close(alsa);
    return MixerError::Failed;
  }
  auto* m = new MixerTag;
  m->alsa = alsa;
  BuildFromAlsa(m);
  *mixer = m;
  return MixerError::Ok;
}

MixerResult MixerClose(HMixer mixer) {
  if (!mixer) return MixerError::InvalidHandle;
  // Closing frees the elements that the controls point to, so no control may be used after this.
  if (mixer->alsa) snd_mixer_close(mixer->alsa);
  delete mixer;
  return MixerError::Ok;
}

MixerResult MixerGetDestinationCount(HMixer mixer, int32_t* count) {
  if (!mixer) return MixerError::InvalidHandle;
  if (!count) return MixerError::InvalidParam;
  if (mixer->model->failCaps) return mixer->model->failCaps;
  *count = int32_t(mixer->model->destinations.size());
  return MixerError::Ok;
}

MixerResult MixerGetLineInfo(HMixer mixer, int32_t destination, int32_t source,
                             MixerLineInfo* info) {
  if (!mixer) return MixerError::InvalidHandle;
  if (!info) return MixerError::InvalidParam;
  const MixerLineModel* line = LineOf(mixer, destination, source);
  if (!line) return MixerError::InvalidLine;
  if (line->failInfo) return line->failInfo;
  *info = MixerLineInfo{};
  std::snprintf(info->name, sizeof info->name, "%s", line->name.c_str());
  info->component = line->component;
  // Only a destination has connections, counted as its sources; a source line reports 0.
  info->connections =
      source < 0 ? int32_t(mixer->model->destinations[size_t(destination)].sources.size()) : 0;
  info->controls = int32_t(line->controls.size());
  return MixerError::Ok;
}

MixerResult MixerGetLineControls(HMixer mixer, int32_t destination, int32_t source,
                                 MixerControlInfo* controls, int32_t capacity, int32_t* count) {
  if (!mixer) return MixerError::InvalidHandle;
  if (!count || (!controls && capacity > 0)) return MixerError::InvalidParam;
  const MixerLineModel* line = LineOf(mixer, destination, source);
  if (!line) return MixerError::InvalidLine;
  if (line->failControls) return line->failControls;
  // LineOf has already checked both indexes; the + 1 puts the destination line, source -1, in slot
  // 0.
  const std::vector<int32_t>& ids = mixer->ids[size_t(destination)][size_t(source + 1)];
  *count = int32_t(ids.size());
  // The count reports the full number even when fewer fit, so a caller can pass null with capacity
  // 0 to learn the size first.
  for (int32_t i = 0; i < std::min(capacity, *count); ++i) {
    const MixerControlModel& c = *mixer->controls[size_t(ids[size_t(i)])].model;
    MixerControlInfo& out = controls[i];
    out = MixerControlInfo{};
    out.id = ids[size_t(i)];
    out.kind = c.kind;
    std::snprintf(out.name, sizeof out.name, "%s", c.name.c_str());
    out.minimum = c.minimum;
    out.maximum = c.maximum;
    out.items = int32_t(c.items.size());
  }
  return MixerError::Ok;
}

MixerResult MixerGetListItems(HMixer mixer, int32_t controlId, MixerListItem* items,
                              int32_t capacity, int32_t* count) {
  ControlRef* c = ControlOf(mixer, controlId);
  // Tested before c, because ControlOf also returns null for a null mixer and that case must
  // report InvalidHandle rather than InvalidControl.
  if (!mixer) return MixerError::InvalidHandle;
  if (!c || !IsListControl(c->model->kind)) return MixerError::InvalidControl;
  if (!count || (!items && capacity > 0)) return MixerError::InvalidParam;
  if (c->model->failItems) return c->model->failItems;
  *count = int32_t(c->model->items.size());
  for (int32_t i = 0; i < std::min(capacity, *count); ++i) items[i] = c->model->items[size_t(i)];
  return MixerError::Ok;
}

MixerResult MixerGetValues(HMixer mixer, int32_t controlId, int32_t* values, int32_t count) {
  ControlRef* c = ControlOf(mixer, controlId);
  if (!mixer) return MixerError::InvalidHandle;
  if (!c) return MixerError::InvalidControl;
  if (!values || count < 0) return MixerError::InvalidParam;
  if (c->model->failRead) return c->model->failRead;
  Refresh(*c);
  // Copies no more than the control holds; entries of the caller's array beyond that are left
  // untouched.
  const int32_t n = std::min(count, int32_t(c->model->values.size()));
  for (int32_t i = 0; i < n; ++i) values[i] = c->model->values[size_t(i)];
  return MixerError::Ok;
}

MixerResult MixerSetValues(HMixer mixer, int32_t controlId, const int32_t* values, int32_t count) {
  ControlRef* c = ControlOf(mixer, controlId);
  if (!mixer) return MixerError::InvalidHandle;
  if (!c) return MixerError::InvalidControl;
  if (!values || count < 0) return MixerError::InvalidParam;
  if (c->model->failWrite) return c->model->failWrite;
  const int32_t n = std::min(count, int32_t(c->model->values.size()));
  // Values are stored as given. For a real card Apply brings them into range: volumes are clamped,
  // and any nonzero switch value counts as 1. A test model keeps the raw number.
  for (int32_t i = 0; i < n; ++i) c->model->values[size_t(i)] = values[i];
  return Apply(*c) ? MixerError::Ok : MixerError::Failed;
}

}  // namespace plat
