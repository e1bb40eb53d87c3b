// The mixer's line model: the machine's own mixers (none on a machine without
// sound cards, and then nothing fails), and the model calls on a mixer
// described in memory: line infos, control lists, values and refusals.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <vector>

#include "platform/mixer.h"

namespace {

using namespace plat;

// With no sound card n is 0: the loop body never runs and only the refusals at the end are
// checked, so the test passes on such a machine too.
TEST(MixerLines, MachineMixersOpenReadAndClose) {
  SetMixerModelForTest(nullptr);
  const int32_t n = MixerDeviceCount();
  ASSERT_GE(n, 0);
  for (int32_t i = 0; i < n; ++i) {
    HMixer m = nullptr;
    ASSERT_EQ(MixerOpen(&m, i), MixerError::Ok);
    int32_t destinations = 0;
    ASSERT_EQ(MixerGetDestinationCount(m, &destinations), MixerError::Ok);
    // Each machine mixer is expected to show two destinations, playback at index 0 and recording
    // at index 1, and the component check below relies on that order.
    EXPECT_EQ(destinations, 2);
    for (int32_t d = 0; d < destinations; ++d) {
      MixerLineInfo line;
      ASSERT_EQ(MixerGetLineInfo(m, d, -1, &line), MixerError::Ok);
      EXPECT_EQ(line.component, d == 0 ? MixerComponent::Speakers : MixerComponent::WaveIn);
      std::array<MixerControlInfo, 16> controls{};
      int32_t count = 0;
      // Source -1 stands for the destination line itself, and 0 to connections - 1 for the lines
      // feeding it, so one loop covers them all.
      for (int32_t s = -1; s < line.connections; ++s) {
        ASSERT_EQ(MixerGetLineControls(m, d, s, controls.data(), 16, &count), MixerError::Ok);
        // The count is the line's total and can exceed the 16 entries offered, so it is clamped
        // before indexing the array.
        for (int32_t c = 0; c < std::min(count, 16); ++c) {
          std::array<int32_t, 64> values{};
          EXPECT_EQ(MixerGetValues(m, controls[size_t(c)].id, values.data(), 64), MixerError::Ok);
        }
      }
    }
    EXPECT_EQ(MixerClose(m), MixerError::Ok);
  }
  // Valid indexes run from 0 to n - 1, so n is the first one refused, and the refusal must leave
  // the handle null.
  HMixer m = nullptr;
  EXPECT_EQ(MixerOpen(&m, n), MixerError::BadDeviceId);
  EXPECT_EQ(m, nullptr);
  EXPECT_EQ(MixerClose(nullptr), MixerError::InvalidHandle);
}

// Builds one device from the inside out, then checks reads, refusals and writes against it. Each
// part is copied into its parent, so later changes have to go through `system`, not through the
// local parts.
TEST(MixerLines, ModelCallsAndRefusals) {
  MixerDeviceModel device;
  MixerDestinationModel dest;
  dest.line.name = "Recording";
  dest.line.component = MixerComponent::WaveIn;
  MixerControlModel mux;
  mux.kind = MixerControlKind::Mux;
  mux.name = "Input";
  for (const char* name : {"Mic", "Line"}) {
    MixerListItem item;
    std::snprintf(item.name, sizeof item.name, "%s", name);
    mux.items.push_back(item);
    // A mux holds one value per list item, here two zeros, so nothing is selected at first.
    mux.values.push_back(0);
  }
  dest.line.controls = {mux};
  MixerLineModel source;
  source.name = "Line";
  source.component = MixerComponent::Line;
  MixerControlModel volume;
  volume.kind = MixerControlKind::Volume;
  volume.values = {10};
  // Two controls on the source make the one-entry list further down too short.
  source.controls = {volume, volume};
  dest.sources = {source};
  device.destinations = {dest};
  std::vector<MixerDeviceModel> system = {device};
  // The mixer works on this vector itself: the checks below see writes arrive in it and plant a
  // failure in it after the open.
  SetMixerModelForTest(&system);

  EXPECT_EQ(MixerDeviceCount(), 1);
  HMixer m = nullptr;
  ASSERT_EQ(MixerOpen(&m, 0), MixerError::Ok);
  MixerLineInfo info;
  ASSERT_EQ(MixerGetLineInfo(m, 0, -1, &info), MixerError::Ok);
  EXPECT_STREQ(info.name, "Recording");
  EXPECT_EQ(info.connections, 1);
  EXPECT_EQ(info.controls, 1);
  ASSERT_EQ(MixerGetLineInfo(m, 0, 0, &info), MixerError::Ok);
  EXPECT_EQ(info.component, MixerComponent::Line);
  EXPECT_EQ(info.connections, 0);
  // One source and one destination exist, so index 1 is the first past the end for either.
  EXPECT_EQ(MixerGetLineInfo(m, 0, 1, &info), MixerError::InvalidLine);
  EXPECT_EQ(MixerGetLineInfo(m, 1, -1, &info), MixerError::InvalidLine);

  // A list shorter than the line's controls is filled as far as it goes.
  MixerControlInfo one;
  int32_t count = 0;
  ASSERT_EQ(MixerGetLineControls(m, 0, 0, &one, 1, &count), MixerError::Ok);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(one.kind, MixerControlKind::Volume);
  const int32_t volumeId = one.id;

  MixerControlInfo muxInfo;
  ASSERT_EQ(MixerGetLineControls(m, 0, -1, &muxInfo, 1, &count), MixerError::Ok);
  EXPECT_EQ(muxInfo.items, 2);
  std::array<MixerListItem, 2> items{};
  ASSERT_EQ(MixerGetListItems(m, muxInfo.id, items.data(), 2, &count), MixerError::Ok);
  EXPECT_STREQ(items[1].name, "Line");
  EXPECT_EQ(MixerGetListItems(m, volumeId, items.data(), 2, &count), MixerError::InvalidControl);

  // One flag per item in list order: {0, 1} selects "Line".
  const int32_t select[2] = {0, 1};
  ASSERT_EQ(MixerSetValues(m, muxInfo.id, select, 2), MixerError::Ok);
  EXPECT_EQ(system[0].destinations[0].line.controls[0].values, (std::vector<int32_t>{0, 1}));
  int32_t value = 0;
  ASSERT_EQ(MixerGetValues(m, volumeId, &value, 1), MixerError::Ok);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(MixerGetValues(m, 99, &value, 1), MixerError::InvalidControl);
  EXPECT_EQ(MixerGetValues(nullptr, volumeId, &value, 1), MixerError::InvalidHandle);
  // The planted code must come back unchanged from the write.
  system[0].destinations[0].sources[0].controls[0].failWrite = 7;
  EXPECT_EQ(MixerSetValues(m, volumeId, &value, 1), 7u);
  EXPECT_EQ(MixerClose(m), MixerError::Ok);
  // Detaches the model before `system` goes out of scope.
  SetMixerModelForTest(nullptr);
}

}  // namespace
