// The equalizer's settings through driver and project files: the 54 words at the record's
// offset in the table's order, floats by their bits, back into EqualizerSettings on opening;
// a file whose 54 words are all 0 opens with the start values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "data/project_file.h"
#include "data/tests/driver_file_fixture.h"
#include "shell/frame.h"
#include "store/equalizer_settings.h"

namespace kv::testing {
namespace {

int32_t EqWordAt(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}
int32_t EqBitsOf(float f) {
  int32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}

// Settings unlike the start values in every field, within the ranges a file is read with (a
// delay that is no number refuses the file: see the project file's number texts).
void SetDistinctEqualizerSettings() {
  EqualizerSettingsRecord& s = EqualizerSettings;
  s.way_mode = 6;
  s.spl_curves_on = 0;
  s.phase_curves_on = 1;
  s.eq_curves_on = 1;
  for (int32_t i = 0; i < kEqualizerOutputs; i++) {
    s.delay_ms[i] = 0.25f * float(i + 1);
    s.output_link[i] = float(4 - i);
  }
  for (int32_t i = 0; i < kEqualizerTailEntries; i++) {
    s.low_pass_corner[i] = 1000.0f + float(i);
    s.high_pass_corner[i] = 20.0f + float(i);
    s.high_pass_slope[i] = 6.0f + float(i);
    s.low_pass_slope[i] = 18.0f + float(i);
  }
  s.delay_ms[4] = 999.875f;
}

// The words as the table orders them: way mode, three flags, five delays, five links, ten
// low-pass corners, ten high-pass corners, ten high-pass slopes, ten low-pass slopes.
std::vector<int32_t> ExpectedEqualizerWords() {
  std::vector<int32_t> w = {6, 0, 1, 1};
  for (int32_t i = 0; i < 5; i++)
    w.push_back(i == 4 ? EqBitsOf(999.875f) : EqBitsOf(0.25f * float(i + 1)));
  for (int32_t i = 0; i < 5; i++) w.push_back(EqBitsOf(float(4 - i)));
  for (int32_t i = 0; i < 10; i++) w.push_back(EqBitsOf(1000.0f + float(i)));
  for (int32_t i = 0; i < 10; i++) w.push_back(EqBitsOf(20.0f + float(i)));
  for (int32_t i = 0; i < 10; i++) w.push_back(EqBitsOf(6.0f + float(i)));
  for (int32_t i = 0; i < 10; i++) w.push_back(EqBitsOf(18.0f + float(i)));
  return w;
}

struct EqFileKind {
  const char* name;
  const char* file;
  size_t offset;  // of the 54 words in the file
  std::function<int32_t(const char*)> save;
  std::function<int32_t(const char*)> open;
  int32_t opened;  // the open's result: a project without driver files says so and gives 0
};

class EqualizerSettingsFiles : public FileModuleTest,
                               public ::testing::WithParamInterface<EqFileKind> {
 protected:
  void SetUp() override {
    FileModuleTest::SetUp();
    ClearCad();  // an empty schematic, whatever an earlier test left
  }
  void TearDown() override {
    ResetEqualizerSettings();
    FileModuleTest::TearDown();
  }
};

TEST_P(EqualizerSettingsFiles, RoundTripOfTheFiftyFourWords) {
  const EqFileKind& k = GetParam();
  SetDistinctEqualizerSettings();
  EqualizerSettingsRecord saved = EqualizerSettings;
  const std::string path = PathOf(k.file);
  ASSERT_EQ(k.save(path.c_str()), 1);
  std::vector<uint8_t> bytes = ReadBytes(path);
  const std::vector<int32_t> want = ExpectedEqualizerWords();
  ASSERT_EQ(want.size(), 54u);
  for (size_t i = 0; i < want.size(); i++)
    EXPECT_EQ(EqWordAt(bytes, k.offset + 4 * i), want[i]) << k.name << " word " << i;

  ResetEqualizerSettings();
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(k.open(path.c_str()), k.opened) << k.name;
  if (k.opened == 1)
    for (const auto& box : plat::ShownMessageBoxes()) ADD_FAILURE() << box.text;
  EXPECT_EQ(std::memcmp(&EqualizerSettings, &saved, sizeof saved), 0) << k.name;

  // A file from before the equalizer kept its settings: 54 zero words.
  std::memset(bytes.data() + k.offset, 0, 54 * 4);
  WriteBytes(path, bytes.data(), bytes.size());
  SetDistinctEqualizerSettings();
  k.open(path.c_str());
  const EqualizerSettingsRecord start{};
  EXPECT_EQ(std::memcmp(&EqualizerSettings, &start, sizeof start), 0) << k.name;
  EXPECT_EQ(EqualizerSettings.low_pass_corner[9], 50000.0f);
  EXPECT_EQ(EqualizerSettings.way_mode, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, EqualizerSettingsFiles,
    ::testing::Values(EqFileKind{"Driver", "eq.WFR", 2143084,
                                 [](const char* p) { return SaveDriverFile(FrameWindow, p); },
                                 [](const char* p) { return OpenDriverFile(FrameWindow, p); }, 1},
                      // A project applies its settings even when its driver files are missing.
                      EqFileKind{"Project", "eq.HIF", 2120824,
                                 [](const char* p) { return SaveProjectFile(FrameWindow, p); },
                                 [](const char* p) { return OpenProjectFile(FrameWindow, p); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv::testing
