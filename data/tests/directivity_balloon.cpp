// Balloon import: a crafted image with a few known values, converted with 5- and 10-degree
// steps and compared with levels, phases and slots computed by hand; broken files refused
// with the records unchanged.
#include "data/directivity_balloon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "data/tests/balloon_image.h"
#include "data/tests/driver_file_fixture.h"
#include "platform/msgbox.h"
#include "store/global_store.h"
#include "store/side_files_state.h"

namespace kv::testing {
namespace {

// The 0.99986 factor of the program's 57.288 degrees per radian.
constexpr double kBalloonPhaseScale = 57.288 / 57.29577951308232;

class BalloonTest : public FileModuleTest {
 protected:
  void SetUp() override {
    FileModuleTest::SetUp();
    ResetSideFileWorkingValues();
    image_.Trailer(3.7f, 2.2f, 5.9f, 4, 6, 0);
    image_.Set(5, 10, 0.5f, 0.0f);         // horizontal 25 degrees
    image_.Set(0, 3, 1.0f, 0.0f);          // horizontal 0 degrees ...
    image_.Set(72, 3, 0.0f, 1.0f);         // ... and 360 degrees: their mean
    image_.Set(60, 7, 0.1f, 0.0f);         // horizontal -60 degrees
    image_.Set(1332 + 3, 0, 0.0f, -0.1f);  // vertical 15 degrees, real component 0
    image_.Set(1332, 20, 0.2f, 0.0f);      // vertical 0 and 360 degrees
    image_.Set(1332 + 72, 20, 0.2f, 0.0f);
  }
  std::string WriteImage(const std::string& name, size_t size = size_t(kBalloonFileSize)) {
    const std::string path = PathOf(name);
    WriteBytes(path, image_.bytes().data(), size);
    return path;
  }
  DriverRecord& Driver() { return *CurrentDriverRecord; }
  ProjectRecord& Project() { return *ProjectSlotRecord(0); }
  BalloonImage image_;
};

TEST_F(BalloonTest, FiveDegreeConversionGivesTheHandComputedLevelsPhasesAndSlots) {
  ReadBalloonFile(FrameWindow, WriteImage("a.BAL").c_str());
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  for (const TurntablePolarData* t : {&Driver().turntable, &Project().turntable}) {
    // 0.5 x 31622.77 = 15811.385: 90 dB - 6.0206 dB.
    EXPECT_NEAR(t->horizontal_complex[5][10].re, 15811.385, 0.01);
    EXPECT_NEAR(t->horizontal_db[5][10], 83.9794, 1e-3);
    // Mean of 0 and 360 degrees: (1, 1) x 15811.388, |p| = 22360.68 = 86.9897 dB.
    EXPECT_NEAR(t->horizontal_db[0][3], 86.9897, 1e-3);
    EXPECT_NEAR(t->horizontal_db[72][3], 86.9897, 1e-3);
    EXPECT_NEAR(t->horizontal_complex[0][3].im, 15811.388, 0.01);
    // Both sweeps write the on-axis curve; the vertical one comes last.
    EXPECT_NEAR(t->result_curves[0][20], 76.0206, 1e-3);
    EXPECT_NEAR(t->vertical_db[3][0], 70.0, 1e-3);
  }
  // Use For CAD (on by default): the vertical 15-degree slot 37 and project vertical row 21.
  DriverPolarSlot v15(Driver(), 37);
  EXPECT_NEAR(v15.LevelDb()[0], -20.0, 1e-3);
  EXPECT_NEAR(v15.PhaseDegrees()[0], -90.0 * kBalloonPhaseScale, 1e-3);
  EXPECT_EQ(v15.DataFlag(), 1.0f);
  EXPECT_EQ(Project().schematic.values[16 + 21].parameters[14], 1.0f);
  EXPECT_NEAR(Project().schematic.values[16 + 21].transfer_real[0], -20.0, 1e-3);
  // Horizontal -60 degrees: slot 216 + 6 and project horizontal row 6.
  DriverPolarSlot h60(Driver(), 222);
  EXPECT_NEAR(h60.LevelDb()[7], -20.0, 1e-3);
  EXPECT_EQ(Project().horizontal_polar_rows[6].words[0], 1.0f);
  EXPECT_EQ(Project().horizontal_polar_rows[6].words[6], 1.0f);
  EXPECT_NEAR(Project().horizontal_polar_rows[6].values[7], -20.0, 1e-3);
  // The 0-degree slot holds the mean's phase, 45 degrees in the program's scale.
  EXPECT_NEAR(DriverPolarSlot(Driver(), 216 + 18).PhaseDegrees()[3], 45.0 * kBalloonPhaseScale, 1e-3);
  // The driver's SPL curves end with the vertical 0/360 mean: 0.4 x 15811.388 = 76.0206 dB.
  EXPECT_NEAR(Driver().curves.spl_db[20], 76.0206, 1e-3);
  EXPECT_NEAR(Driver().curves.spl_phase[20], 0.0, 1e-6);
  EXPECT_NEAR(Driver().curves.spl_real[20], 0.2, 1e-5);
  EXPECT_NEAR(Driver().curves.spl_imag[20], 0.0, 1e-6);
  // The trailer: indices truncated, the system range taken without a question.
  EXPECT_EQ(MeasurementTimeWindowType, 3);
  EXPECT_EQ(SampleRateIndex, 2);
  EXPECT_EQ(SmoothingIndex, 5);
  EXPECT_EQ(FrequencyRangeCodes[0], 4);
  EXPECT_EQ(FrequencyRangeCodes[1], 6);
  EXPECT_EQ(TurntableStrideFlag, 0);
}

TEST_F(BalloonTest, UseForCadOffChangesOnlyThePolarBlocks) {
  TurntableUseForCad = 0;
  const float spl_before = Driver().curves.spl_db[20];
  const float slot_before = DriverPolarSlot(Driver(), 37).LevelDb()[0];
  ReadBalloonFile(FrameWindow, WriteImage("b.BAL").c_str());
  EXPECT_NEAR(Driver().turntable.horizontal_db[5][10], 83.9794, 1e-3);
  EXPECT_EQ(Driver().curves.spl_db[20], spl_before);
  EXPECT_EQ(DriverPolarSlot(Driver(), 37).LevelDb()[0], slot_before);
}

TEST_F(BalloonTest, AddDbStartsAgainFromTheRawImageEachTime) {
  ReadBalloonFile(FrameWindow, WriteImage("c.BAL").c_str());
  std::strcpy(TurntableAddDbText, "6.0206");  // a gain of 2
  ConvertBalloonToCurves(FrameWindow);
  EXPECT_NEAR(Driver().turntable.horizontal_db[5][10], 90.0, 1e-3);
  std::strcpy(TurntableAddDbText, "0");
  ConvertBalloonToCurves(FrameWindow);
  EXPECT_NEAR(Driver().turntable.horizontal_db[5][10], 83.9794, 1e-3);
}

// "Add dB" is read whole within +-200 dB: a text outside is refused with its message and the
// polar data stay as the last conversion left them (6.0206 dB, a gain of 2: 90 dB); the ends
// of the range convert (83.9794 + 200).
TEST_F(BalloonTest, AnAddDbTextOutsideItsRangeConvertsNothing) {
  ReadBalloonFile(FrameWindow, WriteImage("c.BAL").c_str());
  std::strcpy(TurntableAddDbText, "6.0206");
  ConvertBalloonToCurves(FrameWindow);
  ASSERT_NEAR(Driver().turntable.horizontal_db[5][10], 90.0, 1e-3);
  struct Case {
    const char* text;
    const char* refusal;
  };
  const Case cases[] = {{"700", "Add dB 700 Out Of Range (-200-200 dB)"},
                        {"nan", "Add dB nan Out Of Range (-200-200 dB)"},
                        {"-inf", "Add dB -inf Out Of Range (-200-200 dB)"},
                        {"6x", "Add dB 6x Out Of Range (-200-200 dB)"},
                        {"7 7", "Add dB 7 7 Out Of Range (-200-200 dB)"}};
  for (const Case& c : cases) {
    std::strcpy(TurntableAddDbText, c.text);
    plat::ClearMessageBoxRecord();
    ConvertBalloonToCurvesAlt(FrameWindow);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.refusal});
    EXPECT_NEAR(Driver().turntable.horizontal_db[5][10], 90.0, 1e-3) << c.text;
  }
  std::strcpy(TurntableAddDbText, "200");
  ConvertBalloonToCurves(FrameWindow);
  EXPECT_NEAR(Driver().turntable.horizontal_db[5][10], 283.9794, 1e-3);
}

TEST_F(BalloonTest, TenDegreeStepsFillTheEvenRowsAndKeepTheOddOnes) {
  image_.Trailer(0.0f, 0.0f, 0.0f, 2, 7, 1);
  image_.Set(666 + 36, 0, 0.0f, 0.0f);
  image_.Set(666, 0, 1.0f, 0.0f);  // vertical 0 degrees; its 360-degree row is row 702
  Driver().turntable.horizontal_db[11][0] = 123.0f;
  Driver().turntable.horizontal_db[9][10] = 321.0f;
  ReadBalloonFile(FrameWindow, WriteImage("d.BAL").c_str());
  EXPECT_EQ(TurntableStrideFlag, 1);
  // Image row 5 is 50 degrees: position 10.
  EXPECT_NEAR(Driver().turntable.horizontal_db[10][10], 83.9794, 1e-3);
  EXPECT_EQ(Driver().turntable.horizontal_db[11][0], 123.0f);
  EXPECT_EQ(Driver().turntable.horizontal_db[9][10], 321.0f);
  // Rows 0 and 36 of the vertical sweep are averaged: (1 + 0) x 15811.388 = 83.9794 dB.
  EXPECT_NEAR(Driver().turntable.vertical_db[0][0], 83.9794, 1e-3);
  EXPECT_NEAR(Driver().turntable.vertical_db[72][0], 83.9794, 1e-3);
}

TEST_F(BalloonTest, BrokenFilesAreRefusedAndNothingChanges) {
  struct Case {
    const char* name;
    size_t size;
    std::function<void(BalloonImage&)> spoil;
    bool names_only;  // the message is the file name (not opened)
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {"short.BAL", size_t(kBalloonFileSize) - 1, nullptr, false},
      {"empty.BAL", 0, nullptr, false},
      {"start.BAL", size_t(kBalloonFileSize), [](BalloonImage& i) { i.Trailer(0, 0, 0, 8, 7, 0); },
       false},
      {"stop.BAL", size_t(kBalloonFileSize), [](BalloonImage& i) { i.Trailer(0, 0, 0, 2, -1, 0); },
       false},
      {"window.BAL", size_t(kBalloonFileSize),
       [](BalloonImage& i) { i.Trailer(10.0f, 0, 0, 2, 7, 0); }, false},
      {"nan.BAL", size_t(kBalloonFileSize), [&](BalloonImage& i) { i.Trailer(nan, 0, 0, 2, 7, 0); },
       false},
      {"rate.BAL", size_t(kBalloonFileSize),
       [](BalloonImage& i) { i.Trailer(0, -1.0f, 0, 2, 7, 0); }, false},
  };
  const std::vector<uint8_t> driver_before = BytesOf(Driver());
  const std::vector<uint8_t> project_before = BytesOf(Project());
  for (const Case& c : cases) {
    BalloonImage image = image_;
    if (c.spoil) c.spoil(image);
    const std::string path = PathOf(c.name);
    WriteBytes(path, image.bytes().data(), c.size);
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(ReadBalloonFile(FrameWindow, path.c_str()), 0);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << c.name;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "This Balloon File is NOT Recognized");
    EXPECT_TRUE(BytesOf(Driver()) == driver_before) << c.name;
    EXPECT_TRUE(BytesOf(Project()) == project_before) << c.name;
    EXPECT_EQ(FrequencyRangeCodes[0], 2) << c.name;
    EXPECT_EQ(FrequencyRangeCodes[1], 7) << c.name;
  }
  plat::ClearMessageBoxRecord();
  const std::string missing = PathOf("missing.BAL");
  ReadBalloonFile(FrameWindow, missing.c_str());
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, missing);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
}

TEST_F(BalloonTest, ChooserReadsTheChosenFile) {
  const std::string path = WriteImage("chosen.BAL");
  plat::QueueFileAnswer(path);
  char name[2048] = "", title[2048] = "";
  ChooseAndImportBalloon(FrameWindow, name, title);
  EXPECT_NEAR(Driver().turntable.horizontal_db[5][10], 83.9794, 1e-3);
  const auto& asked = plat::AskedFileDialogs().back();
  ASSERT_EQ(asked.request.filters.size(), 1u);
  EXPECT_EQ(asked.request.filters[0].text, "Balloon Files (*.BAL)");
}

}  // namespace
}  // namespace kv::testing
