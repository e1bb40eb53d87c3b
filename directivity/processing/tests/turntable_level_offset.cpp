// A level offset ("Add dB") beyond a measurement's +-200 dB: the impulse set's reader refuses a
// file that holds one, and "IRs -> SPLs" refuses to convert with one, naming the field and the
// range; nothing changes, byte for byte. At the limits the set loads and the rows stay finite.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "directivity/processing/tests/turntable_set_fixture.h"
#include "directivity/processing/turntable_impulse.h"
#include "measurement/processing/mls_buffers.h"
#include "numerics/time_windows.h"
#include "records/driver_record.h"
#include "records/project_record.h"

namespace kv {
namespace turntable_level_offset_test {
namespace {

using testing::TurntableSetTest;
constexpr size_t kSetBytes = sizeof(TurntableIrSetRecord);
constexpr size_t kLevelOffsetByte = 3000012;

std::vector<uint8_t> Bytes(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  return std::vector<uint8_t>(b, b + n);
}

class TurntableLevelOffsetTest : public TurntableSetTest {
 protected:
  void SetUp() override {
    TurntableSetTest::SetUp();
    char pattern[] = "/tmp/kv_offset_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    TurntableSetTest::TearDown();
  }
  // The start-up set with its level offset replaced, as a file; its path.
  std::string SetWithOffset(float db) {
    std::vector<uint8_t> bytes = Bytes(TurntableIrSet, kSetBytes);
    std::memcpy(bytes.data() + kLevelOffsetByte, &db, sizeof db);
    const std::string path = folder_ + "/offset.ans";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  // A reference and slot 0 of single pulses: a flat response.
  void MakePulses() {
    std::fill_n(ImpulseRefChannel, 20000, 0.0f);
    std::fill_n(TurntableIrSet->slots[0], kTurntableIrSamples, 0.0f);
    ImpulseRefChannel[54] = 2.0f;
    TurntableIrSet->slots[0][54] = 2.0f;
  }
  std::string folder_;
};

TEST_F(TurntableLevelOffsetTest, TheReaderRefusesAnOffsetBeyondAMeasurementsRange) {
  const struct {
    float db;
    const char* message;  // null: loaded
    const char* text;     // the field's text after a load
  } cases[] = {
      {700.0f, "Add dB 700 Out Of Range (-200-200 dB)", nullptr},
      {30000.0f, "Add dB 30000 Out Of Range (-200-200 dB)", nullptr},
      {-700.0f, "Add dB -700 Out Of Range (-200-200 dB)", nullptr},
      {1e30f, "Add dB 1e+30 Out Of Range (-200-200 dB)", nullptr},
      {200.01f, "Add dB 200.01 Out Of Range (-200-200 dB)", nullptr},
      {200.0f, nullptr, "200.00"},
      {-200.0f, nullptr, "-200.00"},
      {12.5f, nullptr, "12.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.db);
    SetDefaultTurntableIrSet(*TurntableIrSet);
    TurntableIrSet->header.windowWidth = 30000.0f;  // as "Save IRs" writes the page's width
    MlsSettings = MlsAcquisitionSettings{};
    const std::string path = SetWithOffset(c.db);
    const std::vector<uint8_t> set = Bytes(TurntableIrSet, kSetBytes);
    const std::vector<uint8_t> settings = Bytes(&MlsSettings, sizeof MlsSettings);
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(path);
    const int32_t loaded = LoadTurntableIrSet(page_);
    if (c.message == nullptr) {
      EXPECT_EQ(loaded, 1);
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      EXPECT_STREQ(MlsSettings.addDbText, c.text);
      continue;
    }
    EXPECT_EQ(loaded, 0);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_TRUE(Bytes(TurntableIrSet, kSetBytes) == set);
    EXPECT_TRUE(Bytes(&MlsSettings, sizeof MlsSettings) == settings);
  }
}

// Typed on the MLS page (which shares the text) and converted here: refused before anything is
// written. At +200 dB the level is the plain one plus 200 and every row the views read is finite.
TEST_F(TurntableLevelOffsetTest, IrsToSplsRefusesAnOffsetBeyondTheRangeAndTakesTheLimit) {
  MlsSettings.windowType = kWindowRectangular;
  MlsSettings.smoothing = 5;  // "None"
  MlsSettings.length = 0;     // N = 8192
  std::snprintf(MlsSettings.windowWidthText, sizeof MlsSettings.windowWidthText, "4000");
  std::snprintf(Preferences.generalTexts[kCalibrationDbText], 11, "0.00");
  MakePulses();
  ASSERT_EQ(ProcessTurntableImpulse(page_, 0), 0);
  const std::vector<float> plain(CurrentDriverRecord->curves.spl_db,
                                 CurrentDriverRecord->curves.spl_db + 750);
  for (const char* typed : {"700", "30000", "-700", "1e30", "nan", "inf"}) {
    SCOPED_TRACE(typed);
    std::snprintf(MlsSettings.addDbText, sizeof MlsSettings.addDbText, "%s", typed);
    const std::vector<uint8_t> driver = Bytes(CurrentDriverRecord, sizeof(DriverRecord));
    const std::vector<uint8_t> project = Bytes(ProjectSlotRecords[0]->bytes, kProjectRecordSize);
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(ProcessTurntableImpulse(page_, 0), 1);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text.rfind("Add dB ", 0), 0u);
    EXPECT_NE(plat::ShownMessageBoxes()[0].text.find(" Out Of Range (-200-200 dB)"),
              std::string::npos);
    EXPECT_TRUE(Bytes(CurrentDriverRecord, sizeof(DriverRecord)) == driver);
    EXPECT_TRUE(Bytes(ProjectSlotRecords[0]->bytes, kProjectRecordSize) == project);
  }
  std::snprintf(MlsSettings.addDbText, sizeof MlsSettings.addDbText, "200");
  plat::ClearMessageBoxRecord();
  ASSERT_EQ(ProcessTurntableImpulse(page_, 0), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // Below the highest analysed frequency (above it a point keeps the last analysed value).
  for (int32_t k = 1; k < 748 && FrequencyGrid[k + 1] <= 18000.0f; ++k)
    ASSERT_NEAR(CurrentDriverRecord->curves.spl_db[k] - plain[size_t(k)], 200.0, 1e-3) << k;
  const ProjectRecord& p = *reinterpret_cast<const ProjectRecord*>(ProjectSlotRecords[0]->bytes);
  for (const TurntablePolarData* t :
       {static_cast<const TurntablePolarData*>(&CurrentDriverRecord->turntable), &p.turntable})
    for (int32_t k = 0; k < 750; ++k) {
      const bool h = Turntable.horizontalPlane == 1;
      const float level = h ? t->horizontal_db[0][k] : t->vertical_db[0][k];
      const ComplexFloat c = h ? t->horizontal_complex[0][k] : t->vertical_complex[0][k];
      ASSERT_TRUE(std::isfinite(level) && std::isfinite(c.re) && std::isfinite(c.im)) << k;
    }
}

// The preferences' calibration, added with the offset: one beyond the range (set past its
// edit and its read) is refused with the field's message and nothing written, the driver and
// the project record byte for byte; 700 dB once left non-finite polar rows. Within the range
// every level moves by it.
TEST_F(TurntableLevelOffsetTest, IrsToSplsRefusesACalibrationBeyondTheRange) {
  MlsSettings.windowType = kWindowRectangular;
  MlsSettings.smoothing = 5;  // "None"
  MlsSettings.length = 0;     // N = 8192
  std::snprintf(MlsSettings.windowWidthText, sizeof MlsSettings.windowWidthText, "4000");
  std::snprintf(MlsSettings.addDbText, sizeof MlsSettings.addDbText, "0.0");
  std::snprintf(Preferences.generalTexts[kCalibrationDbText], 11, "0.00");
  MakePulses();
  ASSERT_EQ(ProcessTurntableImpulse(page_, 0), 0);
  const std::vector<float> plain(CurrentDriverRecord->curves.spl_db,
                                 CurrentDriverRecord->curves.spl_db + 750);
  const struct {
    const char* held;
    const char* message;
  } refused[] = {
      {"700", "Calibration 700 Out Of Range (-200-200 dB)"},
      {"1000", "Calibration 1000 Out Of Range (-200-200 dB)"},
      {"nan", "Calibration nan Out Of Range (-200-200 dB)"},
      {"inf", "Calibration inf Out Of Range (-200-200 dB)"},
      {"-1e30", "Calibration -1e+30 Out Of Range (-200-200 dB)"},
      {"abc", "Calibration abc Out Of Range (-200-200 dB)"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.held);
    std::snprintf(Preferences.generalTexts[kCalibrationDbText], 11, "%s", c.held);
    const std::vector<uint8_t> driver = Bytes(CurrentDriverRecord, sizeof(DriverRecord));
    const std::vector<uint8_t> project = Bytes(ProjectSlotRecords[0]->bytes, kProjectRecordSize);
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(ProcessTurntableImpulse(page_, 0), 1);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_TRUE(Bytes(CurrentDriverRecord, sizeof(DriverRecord)) == driver);
    EXPECT_TRUE(Bytes(ProjectSlotRecords[0]->bytes, kProjectRecordSize) == project);
  }
  std::snprintf(Preferences.generalTexts[kCalibrationDbText], 11, "-1.25");
  plat::ClearMessageBoxRecord();
  ASSERT_EQ(ProcessTurntableImpulse(page_, 0), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  for (int32_t k = 1; k < 748 && FrequencyGrid[k + 1] <= 18000.0f; ++k)
    ASSERT_NEAR(CurrentDriverRecord->curves.spl_db[k] - plain[size_t(k)], -1.25, 1e-3) << k;
  std::snprintf(Preferences.generalTexts[kCalibrationDbText], 11, "0.00");
}

}  // namespace
}  // namespace turntable_level_offset_test
}  // namespace kv
