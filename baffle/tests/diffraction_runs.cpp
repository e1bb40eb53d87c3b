// The calculator's runs through its buttons: what they write into the curve
// store (slots, pens, wrap-around, interference), their refusals (nothing
// written), the room-gain term against its closed form, the polar sweep's
// on-axis curve against the on-axis run, the restore after a sweep, and the
// driver editor's seam that reads the latest curves.
#include "baffle/diffraction_runs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "baffle/diffraction_sums.h"
#include "baffle/tests/calculator_fixture.h"
#include "data/curve_repair.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "numerics/constants.h"
#include "records/record_text.h"
#include "store/preferences.h"

namespace kv {
namespace {

using testing::CalculatorTest;

class DiffractionRunTest : public CalculatorTest {
 protected:
  void SetUp() override {
    CalculatorTest::SetUp();
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    SetPistonSegments(0);        // the driver centre alone
  }
  float* Buffer(int32_t k) { return DiffractionCurveStore[k]; }
  bool Used(int32_t k) { return Buffer(k)[750] == 1.0f; }
};

TEST_F(DiffractionRunTest, FrequencyTableSpansTheSystemRange) {
  FillDiffractionFrequencyTable();
  EXPECT_NEAR(DiffractionFrequencyTable[0], 20.0 * std::pow(1000.0, 1.0 / 750.0), 1e-4);
  EXPECT_FLOAT_EQ(DiffractionFrequencyTable[749], 20000.0f);
}

TEST_F(DiffractionRunTest, PlotWritesLevelAndPhaseWithTheirPensAndAdvancesTheSlots) {
  Press(kDcExample1);
  Press(kDcPlot);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kDcSegmentsLabel), "Segments = 80");
  ASSERT_TRUE(Used(0));
  ASSERT_TRUE(Used(5));
  EXPECT_FALSE(Used(10));  // one driver: no interference curve
  EXPECT_EQ(DiffractionNextSlots[0], 1);
  EXPECT_EQ(DiffractionNextSlots[1], 1);
  EXPECT_EQ(DiffractionNextSlots[2], 0);
  // Level pen: colour of pen row 1 (row 0 is the plot's background), width
  // and style of row 0; phase: colour row 2, width and style of row 1.
  for (int32_t word = 0; word < 3; ++word) {
    const PenEntry& row1 = PenColourTable[1];
    const PenEntry& row2 = PenColourTable[2];
    EXPECT_EQ(Buffer(0)[751 + word], float(word == 0 ? row1.red : word == 1 ? row1.green : row1.blue));
    EXPECT_EQ(Buffer(5)[751 + word], float(word == 0 ? row2.red : word == 1 ? row2.green : row2.blue));
  }
  EXPECT_EQ(Buffer(0)[754], float(PenColourTable[0].thickness));
  EXPECT_EQ(Buffer(0)[755], float(PenColourTable[0].style));
  EXPECT_EQ(Buffer(5)[755], float(PenColourTable[1].style));
  // The front size went to the driver record.
  EXPECT_EQ(std::string(FieldText(FrontWidthText(*CurrentDriverRecord))), "80.00");
  EXPECT_EQ(std::string(FieldText(FrontHeightText(*CurrentDriverRecord))), "80.00");
  // Far above the step the level averages the free-field +6 dB of 2 / r0 (r0 = 1 m).
  double power = 0.0;
  for (int32_t i = 600; i < 750; ++i) power += std::pow(10.0, Buffer(0)[i] / 10.0);
  EXPECT_NEAR(10.0 * std::log10(power / 150.0), 20.0 * std::log10(2.0), 1.0);
}

TEST_F(DiffractionRunTest, SixPlotsWrapToTheFirstSlot) {
  Press(kDcExample1);
  for (int32_t run = 0; run < 5; ++run) Press(kDcPlot);
  Buffer(0)[0] = -999.0f;
  Buffer(5)[0] = -999.0f;
  Press(kDcPlot);
  EXPECT_NE(Buffer(0)[0], -999.0f);
  EXPECT_NE(Buffer(5)[0], -999.0f);
  EXPECT_EQ(DiffractionNextSlots[0], 1);
  EXPECT_EQ(DiffractionNextSlots[1], 1);
}

TEST_F(DiffractionRunTest, TwoDriversAddTheInterferenceCurveOfTheirSpacing) {
  Press(kDcExample2);  // DR1 (20, 40), DR2 (60, 40): 0.4 m apart
  Press(kDcPlot);
  ASSERT_TRUE(Used(10));
  EXPECT_EQ(DiffractionNextSlots[2], 1);
  EXPECT_EQ(Buffer(10)[751], float(PenColourTable[6].red));
  EXPECT_EQ(Buffer(10)[753], float(PenColourTable[6].blue));
  EXPECT_EQ(Buffer(10)[754], float(PenColourTable[2].thickness));
  for (int32_t i : {0, 200, 400, 749}) {
    const double q = kv::kExactTwoPi * DiffractionFrequencyTable[i] * 0.4 / 344.0;
    EXPECT_NEAR(Buffer(10)[i], 10.0 * std::log10(1.0 + std::sin(q) / q), 1e-4) << i;
  }
  // Two drivers at 0.73 each, in phase on the axis between them, sum to 1.46
  // times one of them: +3.3 dB at the lowest frequency over a single driver there.
  const float twoDrivers = Buffer(0)[0];
  CurrentDriverRecord->driver_configuration = 0;
  Press(kDcPlot);
  EXPECT_NEAR(twoDrivers - Buffer(1)[0], 20.0 * std::log10(2 * 0.73), 0.05);
}

// The calculator's typed values, each typed key by key and left for another edit: a text its
// range refuses is said when left and the text before the typing comes back, value and all;
// a wall reflection no edit took (the project's) stops a room-gain plot before it runs.
TEST_F(DiffractionRunTest, TypedValuesAreTakenWholeAndRefusedWhenLeft) {
  plat::BringWindowToTop(dialog_);  // active, as the user's click makes it
  plat::PumpMessages();
  const auto leave = [this](int32_t id, const char* typed, int32_t next) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(dialog_, id, typed));
    ASSERT_TRUE(Shown().empty()) << "said while typing " << typed;
    ASSERT_TRUE(plat::ReplaceText(dialog_, next, plat::GetDlgItemText(dialog_, next)));
  };
  const auto named = [](const char* typed) {
    return std::string(typed) == "1e300" ? std::string("1e+300") : std::string(typed);
  };
  ASSERT_NO_FATAL_FAILURE(leave(kDcBevelEdit, "2.5", kDcRadiusEdit));
  for (const char* typed : {"nan", "inf", "1e300", "abc", "5x", "7 7", "-1", "5.1", ""}) {
    SCOPED_TRACE(typed);
    ASSERT_NO_FATAL_FAILURE(leave(kDcBevelEdit, typed, kDcRadiusEdit));
    EXPECT_EQ(Shown(),
              std::vector<std::string>{"Bevel Width " + named(typed) + " Out Of Range (0-5 cm)"});
    EXPECT_EQ(plat::GetDlgItemText(dialog_, kDcBevelEdit), "2.5");
    EXPECT_EQ(DiffractionOptions.bevelWidth, 2.5f);
  }
  ASSERT_NO_FATAL_FAILURE(leave(kDcNodeEdit, "2", kDcRadiusEdit));
  for (const char* typed : {"1.5", "64", "-64", "2x", "nan", "1e300", ""}) {
    SCOPED_TRACE(typed);
    ASSERT_NO_FATAL_FAILURE(leave(kDcNodeEdit, typed, kDcRadiusEdit));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Insert After Node " + named(typed) +
                                                " Out Of Range (-63-63)"});
    EXPECT_EQ(plat::GetDlgItemText(dialog_, kDcNodeEdit), "2");
    EXPECT_EQ(BaffleRecord->selected_node, 2);
  }
  ProjectRecord* project = ProjectSlotRecord(ActiveProjectSlot);
  ASSERT_NE(project, nullptr);
  ASSERT_NO_FATAL_FAILURE(leave(kDcReflectionEdit, "0.5", kDcRadiusEdit));
  for (const char* typed : {"1.5", "-0.1", "nan", "0.5x", "1e300"}) {
    SCOPED_TRACE(typed);
    ASSERT_NO_FATAL_FAILURE(leave(kDcReflectionEdit, typed, kDcRadiusEdit));
    EXPECT_EQ(Shown(),
              std::vector<std::string>{"Wall Reflection " + named(typed) + " Out Of Range (0-1)"});
    EXPECT_EQ(plat::GetDlgItemText(dialog_, kDcReflectionEdit), "0.5");
    EXPECT_STREQ(project->wall_reflection_text, "0.5");
  }

  Press(kDcExample1);
  Press(kDcIncludeRoomGain);
  RoomGainSpeaker = {1.5f, 2.3f, 1.0f};
  CopyFieldText(project->wall_reflection_text, "nan");
  Buffer(0)[0] = -999.0f;
  plat::ClearMessageBoxRecord();
  Press(kDcPlot);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Wall Reflection nan Out Of Range (0-1)"});
  EXPECT_EQ(Buffer(0)[0], -999.0f);
  EXPECT_FALSE(Used(0));
}

// "Done" (or Escape) while an edit still holds a typed text it has not left: a wall reflection
// longer than the ten characters its field keeps (its first ten a reflection in range, never
// stored), or a text out of range whose first keys stored a value on the way, is named as leaving
// the edit names it, the text before comes back with its value, and the calculator stays open.
// "Done" then closes it without a word.
TEST_F(DiffractionRunTest, DoneOverARefusedTypedTextNamesItAndStaysOpen) {
  plat::BringWindowToTop(dialog_);
  plat::PumpMessages();
  ProjectRecord* project = ProjectSlotRecord(ActiveProjectSlot);
  ASSERT_NE(project, nullptr);
  const auto left = [this](int32_t id, const char* typed) {
    ASSERT_TRUE(plat::ReplaceText(dialog_, id, typed));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  };
  ASSERT_NO_FATAL_FAILURE(left(kDcReflectionEdit, "0.5"));
  ASSERT_NO_FATAL_FAILURE(left(kDcBevelEdit, "2.5"));
  ASSERT_NO_FATAL_FAILURE(left(kDcNodeEdit, "2"));
  ASSERT_TRUE(Shown().empty()) << Shown().front();
  const auto record = [project] {
    std::vector<char> bytes(project->wall_reflection_text,
                            project->wall_reflection_text + sizeof project->wall_reflection_text);
    const auto* b = reinterpret_cast<const char*>(&DiffractionOptions.bevelWidth);
    bytes.insert(bytes.end(), b, b + sizeof DiffractionOptions.bevelWidth);
    const auto* n = reinterpret_cast<const char*>(&BaffleRecord->selected_node);
    bytes.insert(bytes.end(), n, n + sizeof BaffleRecord->selected_node);
    return bytes;
  };
  const struct {
    int32_t id;
    const char* typed;
    const char* message;
  } cases[] = {
      {kDcReflectionEdit, "0.250000001",
       "Wall Reflection 0.250000001 Too Long (At Most 10 Characters)"},
      {kDcReflectionEdit, "0.25x", "Wall Reflection 0.25x Out Of Range (0-1)"},
      {kDcBevelEdit, "4x", "Bevel Width 4x Out Of Range (0-5 cm)"},
      {kDcNodeEdit, "7x", "Insert After Node 7x Out Of Range (-63-63)"},
  };
  for (const auto& c : cases) {
    for (const bool escape : {false, true}) {
      SCOPED_TRACE(std::string(c.typed) + (escape ? " then Escape" : " then Done"));
      const std::vector<char> before = record();
      const std::string shown = plat::GetDlgItemText(dialog_, c.id);
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(dialog_, c.id, c.typed));
      EXPECT_TRUE(Shown().empty());
      if (std::string(c.typed).size() > 10) {
        EXPECT_STREQ(project->wall_reflection_text, "0.5");  // never "0.25000000"
      }
      if (escape)
        ASSERT_TRUE(plat::PressKey(plat::Key::Escape));
      else
        Press(kDcDone);
      plat::PumpMessages();
      ASSERT_TRUE(plat::IsWindow(dialog_));
      EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
      EXPECT_EQ(plat::GetDlgItemText(dialog_, c.id), shown);
      EXPECT_TRUE(record() == before);
    }
  }
  plat::ClearMessageBoxRecord();
  Press(kDcDone);
  plat::PumpMessages();
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(plat::IsWindow(dialog_));
}

// The driver's diameter is read through its range: a text that range refuses (a driver file's
// "25x", once read as 25 cm) is no diameter, and the plot stops at its message with nothing
// written.
TEST_F(DiffractionRunTest, DriverDiameterTheRangeRefusesStopsThePlot) {
  Press(kDcExample1);
  for (const char* text : {"nan", "25x", "1e300", "-5", "12,5"}) {
    SCOPED_TRACE(text);
    CopyFieldText(CurrentDriverRecord->parameters.diameter, text);
    plat::ClearMessageBoxRecord();
    Press(kDcPlot);
    EXPECT_EQ(Shown(), std::vector<std::string>{kDiameterError});
    EXPECT_FALSE(Used(0));
  }
  CopyFieldText(CurrentDriverRecord->parameters.diameter, "25");
  plat::ClearMessageBoxRecord();
  Press(kDcPlot);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(Used(0));
}

TEST_F(DiffractionRunTest, RoomGainAddsItsClosedFormTerm) {
  Press(kDcExample1);
  Press(kDcPlot);
  std::vector<float> without(Buffer(0), Buffer(0) + 750);
  // Beta 0: G = 1, the level is unchanged.
  CopyFieldText(ProjectSlotRecord(ActiveProjectSlot)->wall_reflection_text, "0.0");
  Press(kDcIncludeRoomGain);
  ASSERT_EQ(DiffractionOptions.roomGainOn, 1);
  Press(kDcPlot);
  for (int32_t i : {0, 300, 749}) EXPECT_FLOAT_EQ(Buffer(1)[i], without[i]) << i;
  // Beta 0.5 with the speaker at (1.5, 2.3, 1.0) m.
  ASSERT_TRUE(plat::TypeText(dialog_, kDcReflectionEdit, "0.5"));
  RoomGainSpeaker = {1.5f, 2.3f, 1.0f};
  Press(kDcPlot);
  const double xs = 1.5, ys = 2.3, zs = 1.0;
  const double d[7] = {xs,
                       ys,
                       zs,
                       std::hypot(xs, ys),
                       std::hypot(xs, zs),
                       std::hypot(ys, zs),
                       std::sqrt(xs * xs + ys * ys + zs * zs)};
  for (int32_t i : {0, 120, 300, 749}) {
    const double k = 4.0 * 3.141592653589793 * DiffractionFrequencyTable[i] / 344.0;
    double g = 1.0;
    for (double di : d) g += 0.25 * std::sin(k * di) / (k * di);
    EXPECT_NEAR(Buffer(2)[i] - without[i], 10.0 * std::log10(g * g), 1e-3) << i;
  }
}

struct Refusal {
  const char* name;
  void (*arrange)(plat::Hwnd dialog);
  const char* message;
};

const Refusal kRunRefusals[] = {
    {"DriverTooSmall",
     [](plat::Hwnd) { CopyFieldText(CurrentDriverRecord->parameters.diameter, "0.9"); },
     kDiameterError},
    {"MicrophoneOnTheBaffle", [](plat::Hwnd) { CurrentDriverRecord->mic_distance = 0.005f; },
     kMicDistanceError},
    {"BevelTooWide",
     [](plat::Hwnd) {
       DiffractionOptions.edgeProfile = kEdgeBevel;
       DiffractionOptions.bevelWidth = 5.5f;
     },
     kBevelTooWide},
    {"NarrowTriangle",
     [](plat::Hwnd) {
       BaffleImage& b = *BaffleRecord;
       b.nodes[0] = {0, 0, 0, 0, 0, 0};
       b.nodes[1] = {0.5f, 0, 0, 0, 0, 0};
       b.nodes[2] = {0.5f, 30, 0, 0, 0, 0};
       b.nodes[3] = {0, 0, 0, 0, 0, 0};
       BaffleNodeCount(b) = 3;
     },
     kGeometryError},
    {"DriversOnTopOfEachOther",
     [](plat::Hwnd) {
       BaffleRecord->points[1] = BaffleRecord->points[0];
       CurrentDriverRecord->driver_configuration = 1;
     },
     kDriverDistanceError},
    {"RoomGainSpeakerAtZero",
     [](plat::Hwnd) {
       DiffractionOptions.roomGainOn = 1;
       RoomGainSpeaker = {1.0f, 0.0f, 1.0f};
     },
     kRoomGainPositionError},
};

class RunRefusals : public DiffractionRunTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RunRefusals, ShowTheirMessageAndWriteNoCurve) {
  GetParam().arrange(dialog_);
  Press(kDcPlot);
  EXPECT_EQ(Shown(), std::vector<std::string>{GetParam().message});
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  for (int32_t k = 0; k < 15; ++k) EXPECT_FALSE(Used(k)) << k;
  EXPECT_EQ(DiffractionNextSlots[0], 0);
  for (int32_t i = 0; i < 750; ++i) ASSERT_FALSE(std::isnan(Buffer(0)[i]));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunRefusals, ::testing::ValuesIn(kRunRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiffractionRunTest, NoToTheZeroQuestionLeavesTheFrontTextsAsTheyWere) {
  BaffleImage& b = *BaffleRecord;
  for (int32_t k = 0; k < 4; ++k) b.nodes[k].y += 2.0f;  // lowest corner at y = 2 cm
  CopyFieldText(FrontWidthText(*CurrentDriverRecord), "12.34");
  CopyFieldText(FrontHeightText(*CurrentDriverRecord), "56.78");
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  Press(kDcPlot);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0], kStartAtZeroQuestion);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].buttons, plat::MbButtons::YesNo);
  EXPECT_EQ(std::string(FieldText(FrontWidthText(*CurrentDriverRecord))), "12.34");
  EXPECT_EQ(std::string(FieldText(FrontHeightText(*CurrentDriverRecord))), "56.78");
  EXPECT_FALSE(Used(0));

  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  Press(kDcPlot);
  EXPECT_EQ(std::string(FieldText(FrontWidthText(*CurrentDriverRecord))), "50.00");
  EXPECT_TRUE(Used(0));
}

TEST_F(DiffractionRunTest, RefusedOutlineEndsTheRunWithoutMore) {
  BaffleRecord->closed_state = 0;
  EXPECT_EQ(RunDiffractionPlot(dialog_), 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{kBaffleNotClosed});
  EXPECT_FALSE(Used(0));
}

TEST_F(DiffractionRunTest, PolarSweepRestoresTheListeningPointAndMatchesThePlotAtEachAngle) {
  Press(kDcExample4);  // 25 x 46 cm, DR1 and MK at (13, 34), MK 100 cm out
  DesignWorkingState& g = WorkingDesign;
  g.listening_distance = 1000;  // mm
  g.pivot_cm[0] = 13;
  g.pivot_cm[1] = 34;
  g.listening_horizontal_angle = 90;
  g.listening_vertical_angle = 95;
  const BafflePointBlock mic = BaffleRecord->points[kBaffleMicPoint];
  Press(kDcPolarY);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(g.listening_horizontal_angle, 90);
  EXPECT_EQ(g.listening_vertical_angle, 95);
  EXPECT_EQ(BaffleRecord->points[kBaffleMicPoint].x, mic.x);
  EXPECT_EQ(BaffleRecord->points[kBaffleMicPoint].y, mic.y);
  EXPECT_EQ(BaffleRecord->points[kBaffleMicPoint].z, mic.z);
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kDcSegmentsLabel), "Seg = 34,34");
  EXPECT_EQ(plat::GetWindowText(WindowHandle(kWinEnclosureDiffraction)),
            "Enclosure Diffraction Modeling  V. Angle = 90 deg");
  // 37 curves from slot 0: the last five angles (+70 .. +90 degrees) stay.
  EXPECT_EQ(DiffractionNextSlots[0], 37 % 5);
  // Angle 160 (70 degrees up) was curve 32, in slot 2: the microphone 100 cm
  // away, 70 degrees above the axis through (13, 34).
  std::vector<float> polar(Buffer(2), Buffer(2) + 750);
  const double up = 70.0 * std::numbers::pi / 180.0;
  BaffleRecord->points[kBaffleMicPoint] = {13.0f, float(34.0 + 100.0 * std::sin(up)), 0.0f, 1};
  CurrentDriverRecord->mic_distance = float(100.0 * std::cos(up));
  Press(kDcPlot);
  for (int32_t i : {0, 250, 500, 749}) EXPECT_NEAR(Buffer(2)[i], polar[i], 2e-3) << i;
}

TEST_F(DiffractionRunTest, LatestCurvesSeamFollowsTheRunsAndTheClearButton) {
  const float* level = nullptr;
  const float* phase = nullptr;
  EXPECT_FALSE(LatestDiffractionCurves(&level, &phase));
  Press(kDcExample1);
  Press(kDcPlot);
  Press(kDcPlot);
  ASSERT_TRUE(LatestDiffractionCurves(&level, &phase));
  EXPECT_EQ(level, Buffer(1));
  EXPECT_EQ(phase, Buffer(6));
  Press(kDcClear);
  EXPECT_FALSE(LatestDiffractionCurves(&level, &phase));
  EXPECT_EQ(DiffractionNextSlots[0], 0);
  EXPECT_EQ(Buffer(1)[100], 0.0f);
}

}  // namespace
}  // namespace kv
