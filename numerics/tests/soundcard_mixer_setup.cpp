// The mixer set-up against mixers described in memory: which device is set,
// the selection of the line input, the levels and mutes of every source, the
// failures with their messages, and a machine without a mixer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "numerics/soundcard/sound_card.h"
#include "platform/app.h"
#include "platform/msgbox.h"

namespace {

using namespace plat;
using C = MixerComponent;
using K = MixerControlKind;

// The name goes into a fixed array; snprintf cuts a longer one to fit and still ends it with a
// zero.
MixerListItem Item(const char* name, C component) {
  MixerListItem i;
  std::snprintf(i.name, sizeof i.name, "%s", name);
  i.component = component;
  return i;
}

// Makes a control with a single value, so tests read it as values[0]. Without explicit limits the
// range is 0 to 0xFFFF.
MixerControlModel Control(K kind, int32_t value, int32_t minimum = 0, int32_t maximum = 0xFFFF) {
  MixerControlModel c;
  c.kind = kind;
  c.name = "control";
  c.minimum = minimum;
  c.maximum = maximum;
  c.values = {value};
  return c;
}

// The two vectors run in parallel: values[i] is 1 when items[i] is selected and 0 when it isn't,
// so both need the same length.
MixerControlModel List(K kind, std::vector<MixerListItem> items, std::vector<int32_t> values) {
  MixerControlModel c;
  c.kind = kind;
  c.name = "Select";
  c.items = std::move(items);
  c.values = std::move(values);
  return c;
}

// A source line with a volume (range 100..60000), a mute (0..1) and an on/off switch.
MixerLineModel Source(const char* name, C component) {
  // The order of the controls is relied on by index throughout the tests: 0 is the volume, 1 the
  // mute and 2 the switch. The volume starts at 30000, which is neither of the levels the set-up
  // writes, so an untouched source can be recognised.
  MixerLineModel l;
  l.name = name;
  l.component = component;
  l.controls = {Control(K::Volume, 30000, 100, 60000), Control(K::Mute, 0, 0, 1),
                Control(K::OnOff, 1, 0, 1)};
  return l;
}

// A sound card: speakers with a selection list, volume, bass, treble and
// mute; recording with an input multiplexer; sources on both.
MixerDeviceModel Card() {
  // Tests address this card by position: destination 0 is the speakers, 1 the recording line, and
  // the failure cases pick controls and sources by index too. Reordering anything here changes
  // what they test. The starting values of the speakers' controls differ from the expected
  // results, so each check needs a real write.
  MixerDeviceModel d;
  MixerDestinationModel speakers;
  speakers.line.name = "Speakers";
  speakers.line.component = C::Speakers;
  speakers.line.controls = {
      List(K::Mixer, {Item("Out", C::Speakers), Item("Headset", C::Analog)}, {0, 1}),
      Control(K::Volume, 100), Control(K::Bass, 0), Control(K::Treble, 0xFFFF),
      Control(K::Mute, 1, 0, 1)};
  speakers.sources = {Source("Wave", C::WaveOut), Source("PCM Front", C::Analog),
                      Source("Mic", C::Microphone), Source("Line", C::Line)};
  MixerDestinationModel recording;
  recording.line.name = "Recording";
  recording.line.component = C::WaveIn;
  recording.line.controls = {
      List(K::Mux,
           {Item("Mic", C::Microphone), Item("Line", C::Line), Item("Line 2", C::Auxiliary),
            Item("Aux", C::Auxiliary), Item("Line Mic", C::Microphone)},
           {1, 0, 0, 1, 1})};
  recording.sources = {Source("Line In", C::Line), Source("Aux", C::Auxiliary),
                       Source("Mic", C::Microphone), Source("PCM Capture", C::Undefined),
                       Source("Wave", C::WaveOut)};
  d.destinations = {speakers, recording};
  return d;
}

class MixerSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTestMode(true);
    ClearMessageBoxRecord();
    // The model gets the address of the vector member, not of its contents, so tests can assign
    // system_ afterwards.
    SetMixerModelForTest(&system_);
  }
  void TearDown() override {
    // The handle is closed while the model is still installed, and the global is cleared so that
    // the next test doesn't close it again.
    if (kv::WaveIoState.mixer) MixerClose(kv::WaveIoState.mixer);
    kv::WaveIoState.mixer = nullptr;
    SetMixerModelForTest(nullptr);
  }
  // The reference points into system_ and is void once a test assigns that vector anew.
  MixerDestinationModel& Dest(size_t device, size_t d) { return system_[device].destinations[d]; }
  std::vector<MixerDeviceModel> system_;
};

TEST_F(MixerSetup, SpeakersAndRecordingLinesOfTheLastMixer) {
  // Two equal cards, so only the position can decide which is set; index 1 below shows that it is
  // the last one.
  system_ = {Card(), Card()};
  ASSERT_EQ(kv::SetupMixerLines(), 0);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_EQ(kv::WaveIoState.mixerDeviceIndex, 1);
  EXPECT_NE(kv::WaveIoState.mixer, nullptr);

  // The first mixer is untouched.
  const MixerDeviceModel untouched = Card();
  EXPECT_EQ(system_[0].destinations[0].line.controls[0].values,
            untouched.destinations[0].line.controls[0].values);
  EXPECT_EQ(system_[0].destinations[1].sources[0].controls[0].values[0], 30000);

  // Speakers: the item of the destination's own type selected, faders full
  // (tone controls in the middle), sound on.
  const MixerLineModel& speakers = Dest(1, 0).line;
  // The list started as {0, 1}. The item of type Speakers is switched on and the Analog headset
  // item is switched off.
  EXPECT_EQ(speakers.controls[0].values, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(speakers.controls[1].values[0], 0xFFFF);
  // Bass started at the bottom and treble at the top of 0 to 65535, and both must end in the
  // middle: 32767.5, rounded up to 0x8000.
  EXPECT_EQ(speakers.controls[2].values[0], 0x8000);
  EXPECT_EQ(speakers.controls[3].values[0], 0x8000);
  EXPECT_EQ(speakers.controls[4].values[0], 0);
  // Recording: line and auxiliary items whose names begin with "Line".
  EXPECT_EQ(Dest(1, 1).line.controls[0].values, (std::vector<int32_t>{0, 1, 1, 0, 0}));

  // Sources: {destination, source, full level and sound on?}
  struct Expect {
    size_t d, s;
    bool full;
  };
  // The two PCM sources have the types Analog and Undefined, so it is their names that bring them
  // to full level. For the others the type and the destination decide together: the wave output is
  // full on the speakers and down on the recording line, and the line input is the other way
  // round.
  const std::vector<Expect> sources = {
      {0, 0, true},   // wave output on the speakers
      {0, 1, true},   // a "PCM" line anywhere
      {0, 2, false},  // microphone on the speakers
      {0, 3, false},  // line input on the speakers
      {1, 0, true},   // line input on the recording line
      {1, 1, true},   // auxiliary input on the recording line
      {1, 2, false},  // microphone on the recording line
      {1, 3, true},   // "PCM" on the recording line
      {1, 4, false},  // wave output on the recording line
  };
  for (const Expect& e : sources) {
    const MixerLineModel& line = Dest(1, e.d).sources[e.s];
    SCOPED_TRACE(line.name);
    // The low level is the control's own minimum, 100. The full level is 0xFFFF whatever the
    // control's maximum, which is 60000 here.
    EXPECT_EQ(line.controls[0].values[0], e.full ? 0xFFFF : 100);
    // A mute value of 1 means silent, so it is the inverse of full.
    EXPECT_EQ(line.controls[1].values[0], e.full ? 0 : 1);
    EXPECT_EQ(line.controls[2].values[0], 1) << "on/off switches stay as they were";
  }
}

TEST_F(MixerSetup, NoMixerNothingHappens) {
  system_.clear();
  // A machine without a mixer counts as success: the result is 0, unlike the failures below, which
  // give 1.
  EXPECT_EQ(kv::SetupMixerLines(), 0);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_EQ(kv::WaveIoState.mixer, nullptr);
}

TEST_F(MixerSetup, ARepeatedCallOpensTheMixerAnew) {
  system_ = {Card()};
  ASSERT_EQ(kv::SetupMixerLines(), 0);
  // Written straight into the model, as if another program had moved the fader. The second call
  // must bring it back to 0xFFFF although the first one had already set it.
  Dest(0, 0).sources[0].controls[0].values[0] = 5;
  ASSERT_EQ(kv::SetupMixerLines(), 0);
  EXPECT_EQ(Dest(0, 0).sources[0].controls[0].values[0], 0xFFFF);
}

TEST_F(MixerSetup, FailuresStopWithTheirMessage) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*inject)(MixerDeviceModel&);
    const char* text;  // null: no message
    const char* title;
  };
  // Each case breaks one step, and the number in the text tells which step failed. The first three
  // stop without a message. Control indices on the speakers follow Card: 0 is the list, 1 the
  // volume, 2 the bass and 4 the mute. "Error 10" differs from the rest in that its title carries
  // the result code, so the injected 1025 must show up there.
  const std::vector<Case> cases = {
      {"open", [](MixerDeviceModel& d) { d.failOpen = 1; }, nullptr, nullptr},
      {"capabilities", [](MixerDeviceModel& d) { d.failCaps = 1; }, nullptr, nullptr},
      {"destination line", [](MixerDeviceModel& d) { d.destinations[1].line.failInfo = 1024; },
       nullptr, nullptr},
      {"destination controls", [](MixerDeviceModel& d) { d.destinations[0].line.failControls = 1; },
       "Error 1", "Kelvanora Message"},
      {"list items", [](MixerDeviceModel& d) { d.destinations[0].line.controls[0].failItems = 1; },
       "Error 2", "Kelvanora Message"},
      {"list read", [](MixerDeviceModel& d) { d.destinations[1].line.controls[0].failRead = 1; },
       "Error 3", "Kelvanora Message"},
      {"list write", [](MixerDeviceModel& d) { d.destinations[0].line.controls[0].failWrite = 1; },
       "Error 4", "Kelvanora Message"},
      {"fader read", [](MixerDeviceModel& d) { d.destinations[0].line.controls[2].failRead = 1; },
       "Error 5", "Kelvanora Message"},
      {"fader write", [](MixerDeviceModel& d) { d.destinations[0].line.controls[1].failWrite = 1; },
       "Error 6", "Kelvanora Message"},
      {"mute read", [](MixerDeviceModel& d) { d.destinations[0].line.controls[4].failRead = 1; },
       "Error 7", "Kelvanora Message"},
      {"mute write", [](MixerDeviceModel& d) { d.destinations[0].line.controls[4].failWrite = 1; },
       "Error 8", "Kelvanora Message"},
      {"source line", [](MixerDeviceModel& d) { d.destinations[0].sources[2].failInfo = 1; },
       "Error 9", "Kelvanora Message"},
      {"source controls",
       [](MixerDeviceModel& d) { d.destinations[1].sources[0].failControls = 1025; }, "Error 10",
       "mmres = 1025"},
      {"source volume read",
       [](MixerDeviceModel& d) { d.destinations[0].sources[0].controls[0].failRead = 1; },
       "Error 11", "Kelvanora Message"},
      {"source volume write",
       [](MixerDeviceModel& d) { d.destinations[0].sources[0].controls[0].failWrite = 1; },
       "Error 12", "Kelvanora Message"},
      {"source mute read",
       [](MixerDeviceModel& d) { d.destinations[0].sources[0].controls[1].failRead = 1; },
       "Error 13", "Kelvanora Message"},
      {"source mute write",
       [](MixerDeviceModel& d) { d.destinations[0].sources[0].controls[1].failWrite = 1; },
       "Error 14", "Kelvanora Message"},
      {"source switch read",
       [](MixerDeviceModel& d) { d.destinations[0].sources[0].controls[2].failRead = 1; },
       "Error 15", "Kelvanora Message"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh card for every case, since the one before carries an injected fault and the settings
    // made before it struck.
    system_ = {Card()};
    c.inject(system_[0]);
    ClearMessageBoxRecord();
    // Silent failures return 1 as well, so the result is the only sign of them.
    EXPECT_EQ(kv::SetupMixerLines(), 1);
    const auto& boxes = ShownMessageBoxes();
    if (!c.text) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    // Exactly one box shows that the set-up stopped at the fault instead of going on to further
    // messages. It is an ASSERT because the lines below read boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].title, c.title);
    EXPECT_EQ(boxes[0].icon, MbIcon::Warning);
  }
}

TEST_F(MixerSetup, SettingsMadeBeforeAFailureStay) {
  system_ = {Card()};
  // Source 2 has neighbours on both sides, so the checks can tell the work done before the failure
  // from the work that was never reached.
  system_[0].destinations[1].sources[2].failInfo = 1;  // the recording line's microphone
  EXPECT_EQ(kv::SetupMixerLines(), 1);
  EXPECT_EQ(Dest(0, 0).sources[0].controls[0].values[0], 0xFFFF);  // speakers done
  EXPECT_EQ(Dest(0, 1).line.controls[0].values, (std::vector<int32_t>{0, 1, 1, 0, 0}));
  EXPECT_EQ(Dest(0, 1).sources[1].controls[0].values[0], 0xFFFF);  // before the failure
  // This is "PCM Capture", which a complete run raises to full level, so 30000 proves that the
  // loop ended before it.
  EXPECT_EQ(Dest(0, 1).sources[3].controls[0].values[0], 30000);   // after it: untouched
}

// The set-up handles a bounded number of entries and ignores the rest without an error: it still
// returns 0, and what lies past the limit keeps its value.
TEST_F(MixerSetup, OnlyTheFirstFiftyItemsAndFiftyThreeControlsAreHandled) {
  system_ = {Card()};
  MixerControlModel& mux = system_[0].destinations[1].line.controls[0];
  mux.items.clear();
  mux.values.clear();
  for (int i = 0; i < 60; ++i) {
    mux.items.push_back(Item("Line", C::Line));
    // 7 is neither of the values that a selection writes, so an item left alone can't be mistaken
    // for one switched on or off.
    mux.values.push_back(7);
  }
  MixerLineModel& wave = system_[0].destinations[0].sources[0];
  wave.controls.clear();
  // Sixty volumes at 3 stand in for the usual three controls, and the wave output on the speakers
  // is a source that goes to full level.
  for (int i = 0; i < 60; ++i) wave.controls.push_back(Control(K::Volume, 3));
  ASSERT_EQ(kv::SetupMixerLines(), 0);
  for (int i = 0; i < 60; ++i) {
    // Every item qualifies as a line input, so items 0 to 49 become 1 and item 50 is the first to
    // keep its 7.
    EXPECT_EQ(mux.values[size_t(i)], i < 50 ? 1 : 7) << i;
    // Controls have their own limit, 53: index 52 is the last one raised to 0xFFFF and index 53
    // still reads 3.
    EXPECT_EQ(wave.controls[size_t(i)].values[0], i < 53 ? 0xFFFF : 3) << i;
  }
}

}  // namespace
