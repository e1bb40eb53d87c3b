// The turntable page as a user drives it from untouched defaults, on the identity of the virtual
// loopback with a gain of the test's own at each measurement: every impulse then reads
// 20 log10(2 x 83,386 x 256 / 65,536 x 10) + 20 log10(gain) dB at every frequency (24-bit words,
// output level 10), so each filed row names the impulse it was converted from. A model of which
// impulse was saved at which angle in which plane, and which was converted, gives each plane's
// rows after every step: a row is measured only from an impulse saved while its plane was
// selected, and an angle saved anew is unmeasured until it is converted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/driver_file.h"
#include "directivity/processing/cta_performance.h"
#include "directivity/processing/turntable_impulse.h"
#include "directivity/processing/turntable_link.h"
#include "directivity/screens/tab_mls_turntable_page.h"
#include "directivity/screens/tests/turntable_tab_fixture.h"
#include "measurement/processing/mls_settings.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "system/screens/system_polar_dialog.h"

namespace kv::turntable_plane_road_test {
namespace {

const double kIdentityDb = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);

constexpr int32_t kRunMls = 10102, kIrToSpl = 10151, kSaveAtAngle = 10636, kIrsToSpls = 10640,
                  kHorizontal = 10184, kVertical = 10185, kClearAnsi = 10198, kSaveIrs = 10638,
                  kLoadIrs = 10639, kExecute = 10379, kAbort = 10138;

// The fit the factory window (30,000 samples from sample 52) takes at 32,768 points: the
// widest that ends on the last of the 10,000 samples a slot keeps, 52 + 9,948 - 1 = 9,999.
constexpr const char* kFactoryFit =
    "Window Width 30000 (Samples 52 To 30051) Reaches Past The 10000 Samples Kept At Each Angle "
    "(Samples 0 To 9999)\nConverted With Window Width 9948 (Samples 52 To 9999)";

class TurntablePlaneRoadTest : public TurntableTabTest {
 protected:
  // The identity chosen, the page opened with every setting at its default.
  void OpenAtDefaults() {
    ASSERT_NO_FATAL_FAILURE(ChooseDevice("identity"));
    Preferences.sampleWidth = 1;  // 24-bit words, after the preferences' dialog
    ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
    const MlsAcquisitionSettings& s = MlsSettings;
    ASSERT_EQ(s.sampleRate, 5);  // "48000"
    ASSERT_EQ(s.length, 2);      // "32767"
    ASSERT_EQ(s.windowType, 1);  // "Hanning"
    ASSERT_STREQ(s.windowWidthText, "30000");
    ASSERT_EQ(s.smoothing, 2);  // "1/12 oct"
    ASSERT_EQ(s.matchedFilterActive, 0);
    ASSERT_EQ(ImpulseViewState.windowStart, 52);
    ASSERT_EQ(Turntable.horizontalPlane, 1);
    Press(10634);  // "Move TT By Hand"
    ASSERT_EQ(TurntableHandMode(), 1);
  }
  // The table turned by hand to `angle` (5-degree steps, down by 180 then up).
  void TurnTo(int32_t angle) {
    while (Turntable.currentAngle > angle) Press(10222);         // "-180 Degrees"
    while (Turntable.currentAngle + 180 <= angle) Press(10400);  // "+180 Degrees"
    while (Turntable.currentAngle < angle) Press(10231);         // "+5 Degrees"
    ASSERT_EQ(Turntable.currentAngle, angle);
  }
  // "Run MLS" at `angle` with the identity at `gain`.
  void MeasureAt(int32_t angle, double gain) {
    ASSERT_NO_FATAL_FAILURE(TurnTo(angle));
    plat::VirtualDutSettings dut;
    ASSERT_TRUE(plat::VirtualDutPreset("identity", &dut));
    dut.gain = gain;
    plat::SetVirtualDutSettings(dut);
    plat::ClearMessageBoxRecord();
    Press(kRunMls);
    ASSERT_TRUE(WaitForRun());
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    measured_ = gain;
  }

  // ---- The model ----
  struct Impulse {
    bool horizontal;
    double gain;
  };
  std::optional<Impulse> slots_[kTurntableAngleSlots];
  std::optional<double> rows_[2][kTurntableAngleSlots];  // [0] horizontal: the gain filed
  double measured_ = 0.0;

  bool Horizontal() const { return Turntable.horizontalPlane == 1; }
  // "Save At Angle" at the table's angle, without "IR -> SPL": the row unmeasured.
  void Save() {
    plat::ClearMessageBoxRecord();
    Press(kSaveAtAngle);
    const int32_t slot = Turntable.currentAngle / 5;
    slots_[slot] = Impulse{Horizontal(), measured_};
    rows_[Horizontal() ? 0 : 1][slot].reset();
  }
  // "IRs -> SPLs" with the 5-degree stride: what it said.
  std::vector<std::string> Convert() {
    plat::ClearMessageBoxRecord();
    Press(kIrsToSpls);
    for (int32_t slot = 0; slot <= 72; ++slot)
      if (slots_[slot] && slots_[slot]->horizontal == Horizontal())
        rows_[Horizontal() ? 0 : 1][slot] = slots_[slot]->gain;
    return Messages();
  }
  void ClearAnsi() {
    Press(kClearAnsi);
    for (auto& plane : rows_)
      for (auto& row : plane) row.reset();
  }
  // Both records' rows of both planes against the model.
  void ExpectRows(const char* what) {
    SCOPED_TRACE(what);
    const int32_t k = PointAt(1000.0);
    for (const TurntablePolarData* d : {&Project().turntable, &CurrentDriverRecord->turntable})
      for (int32_t plane = 0; plane < 2; ++plane)
        for (int32_t slot = 0; slot <= 72; ++slot) {
          const bool horizontal = plane == 0;
          const std::optional<double>& want = rows_[plane][slot];
          ASSERT_EQ(TurntableRowMeasured(*d, horizontal, slot), want.has_value())
              << (horizontal ? "horizontal " : "vertical ") << 5 * slot;
          if (!want) continue;
          const float got = (horizontal ? d->horizontal_db : d->vertical_db)[slot][k];
          EXPECT_NEAR(got, kIdentityDb + 20.0 * std::log10(*want), 0.05)
              << (horizontal ? "horizontal " : "vertical ") << 5 * slot;
        }
  }
};

// Untouched defaults (48,000 Hz, 32,767, "Hanning" 30,000 samples wide, "1/12 oct", the window
// from sample 52): measured at 0, 30, 10 and 20 degrees, each at its own gain, and saved where it
// was measured, "IRs -> SPLs" converts every angle through the window the slot holds and says
// which width it used (the factory window was once refused by both buttons, so no road filed a
// row). "IR -> SPL" reads the impulse through the same window, to 1e-4 dB of its slot's row, and
// says nothing more; a save after it files its own level. "Execute" runs on the same defaults and
// files the 0-degree row of the run.
TEST_F(TurntablePlaneRoadTest, FactorySettingsRunTheWholeRoad) {
  ASSERT_NO_FATAL_FAILURE(OpenAtDefaults());
  const struct {
    int32_t angle;
    double gain;
  } saves[] = {{0, 1.0}, {30, 0.5}, {10, 0.8}, {20, 0.63}};
  for (const auto& s : saves) {
    ASSERT_NO_FATAL_FAILURE(MeasureAt(s.angle, s.gain));
    Save();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("Impulse Saved At " + std::to_string(s.angle) + " Degrees\n", 0),
              0u);
  }
  ASSERT_NO_FATAL_FAILURE(ExpectRows("saved"));
  EXPECT_EQ(Convert(), std::vector<std::string>{
                           std::string(kFactoryFit) +
                           "\nNo Impulse Saved At 5, 15, 25, 35 To 360 Degrees\nThose Angles "
                           "Were Left Out"});
  ASSERT_NO_FATAL_FAILURE(ExpectRows("converted"));
  // CTA-2034 "All": on axis from the 0-degree row, at the identity's level; every other curve
  // reads angles not measured and is noted.
  static CtaCurveSet cta;
  ComputeCta2034Curves(Project().turntable, 0, cta);
  ASSERT_EQ(cta.count, 7);
  EXPECT_TRUE(cta.curves[0].complete);
  EXPECT_NEAR(cta.curves[0].values[PointAt(1000.0)], kIdentityDb, 0.05);
  for (int32_t c = 1; c < cta.count; ++c) EXPECT_FALSE(cta.curves[c].complete) << c;

  // "IR -> SPL" of the 20-degree impulse: the slot's row, nothing said again.
  plat::ClearMessageBoxRecord();
  Press(kIrToSpl);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  for (int32_t k = PointAt(50.0); k <= PointAt(15000.0); ++k)
    ASSERT_NEAR(CurrentDriverRecord->curves.spl_db[k], Project().turntable.horizontal_db[4][k],
                1e-4)
        << FrequencyGrid[k];
  // Measured again at 20 degrees, converted and saved: its own level filed.
  ASSERT_NO_FATAL_FAILURE(MeasureAt(20, 0.4));
  Press(kIrToSpl);
  Save();
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  rows_[0][4] = 0.4;
  ASSERT_NO_FATAL_FAILURE(ExpectRows("saved after IR -> SPL"));

  // "Execute" on the same defaults: the run starts with nothing refused and files its first
  // angle's row.
  Press(10177);  // "Connect via RS232"
  ASSERT_EQ(Turntable.connected, 1);
  ASSERT_NO_FATAL_FAILURE(TurnTo(0));
  TurntableTimerScale = 0.01;
  SetDefaultTurntablePolarData(Project().turntable);
  plat::VirtualDutSettings dut;
  ASSERT_TRUE(plat::VirtualDutPreset("identity", &dut));
  plat::SetVirtualDutSettings(dut);
  plat::ClearMessageBoxRecord();
  Press(kExecute);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  ASSERT_EQ(Turntable.autoRunActive, 1);
  ASSERT_TRUE(plat::uitest::PumpUntil(
      [] { return TurntableRowMeasured(Project().turntable, true, 0); }, 300000));
  Press(kAbort);
  EXPECT_EQ(Turntable.autoRunActive, 0);
  EXPECT_NEAR(Project().turntable.horizontal_db[0][PointAt(1000.0)], kIdentityDb, 0.05);
}

// A run measured at one angle and saved at another: "Save At Angle" asks, naming both; "No"
// saves nothing, "Yes" saves it there. Measured where the table stands, nothing is asked.
TEST_F(TurntablePlaneRoadTest, ARunSavedUnderAnotherAngleIsAsked) {
  ASSERT_NO_FATAL_FAILURE(OpenAtDefaults());
  ASSERT_NO_FATAL_FAILURE(MeasureAt(0, 1.0));
  ASSERT_NO_FATAL_FAILURE(TurnTo(30));
  for (int32_t answer : {plat::kAnswerNo, plat::kAnswerYes}) {
    plat::ClearMessageBoxRecord();
    plat::QueueMessageBoxAnswer(answer);
    Press(kSaveAtAngle);
    const auto& boxes = plat::ShownMessageBoxes();
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "The Impulse Was Measured At 0 Degrees, Not At 30 Degrees\nSave It As The Impulse "
              "Of 30 Degrees?");
    EXPECT_EQ(boxes[0].icon, plat::MbIcon::Question);
    EXPECT_EQ(boxes[0].buttons, plat::MbButtons::YesNo);
    EXPECT_EQ(boxes.size(), answer == plat::kAnswerYes ? 2u : 1u);
    EXPECT_EQ(TurntableSlotHoldsImpulse(6), answer == plat::kAnswerYes);
  }
  ASSERT_NO_FATAL_FAILURE(MeasureAt(30, 0.5));
  plat::ClearMessageBoxRecord();
  Press(kSaveAtAngle);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Information);
}

// Each plane from its own impulses, every order the issue met: horizontal 0 to 30 converted,
// then vertical saves at 10 and 0 converted (vertical 20 and 30 once came out measured with the
// horizontal levels, and each vertical save listed the horizontal ones as "Saved But Not
// Converted Into The Vertical Plane"); planes switched between saves at one angle (the later
// impulse replaces the earlier, whose plane's conversion leaves the slot out and names it);
// "Clear ANSI" then a vertical save revives no horizontal row as a vertical one; an angle
// measured and saved again is unmeasured until converted, and named as still to convert.
TEST_F(TurntablePlaneRoadTest, EachPlaneIsConvertedFromItsOwnImpulses) {
  ASSERT_NO_FATAL_FAILURE(OpenAtDefaults());
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 0));  // "8191": the shortest run
  for (int32_t angle : {0, 10, 20, 30}) {
    ASSERT_NO_FATAL_FAILURE(MeasureAt(angle, 1.0 - angle / 100.0));
    Save();
  }
  std::vector<std::string> said = Convert();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("Window Width 30000 Is Wider Than The 8192-Point Transform Holds\n"
                          "Converted With Window Width 8191\nNo Impulse Saved At ",
                          0),
            0u)
      << said[0];
  ASSERT_NO_FATAL_FAILURE(ExpectRows("horizontal 0 to 30"));

  Press(kVertical);
  ASSERT_NO_FATAL_FAILURE(MeasureAt(10, 0.3));
  Save();
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Impulse Saved At 10 Degrees\nIts Level Is Not Stored: No [ IR -> "
                            "SPL ] Of This Impulse\nSaved But Not Converted Into The Vertical "
                            "Plane: 10 Degrees\nPress [ IRs -> SPLs ] To Convert The Saved "
                            "Impulses"});
  ASSERT_NO_FATAL_FAILURE(MeasureAt(0, 0.25));
  Save();
  said = Convert();
  EXPECT_EQ(said, std::vector<std::string>{
                      "No Impulse Saved At 5, 15, 25, 35 To 360 Degrees\nThose Angles Were Left "
                      "Out\nImpulse Saved In The Horizontal Plane At 20, 30 Degrees\nLeft Out Of "
                      "The Vertical Plane"});
  ASSERT_NO_FATAL_FAILURE(ExpectRows("vertical 0 and 10"));
  // The horizontal conversion again: 0 and 10 now hold vertical impulses, left out and named;
  // the horizontal rows measured from the earlier impulses stay.
  Press(kHorizontal);
  said = Convert();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("\nImpulse Saved In The Vertical Plane At 0, 10 Degrees\nLeft Out Of "
                         "The Horizontal Plane"),
            std::string::npos)
      << said[0];
  ASSERT_NO_FATAL_FAILURE(ExpectRows("horizontal again"));

  // Re-measured at 20 and saved without "IR -> SPL": the row is unmeasured and named.
  ASSERT_NO_FATAL_FAILURE(MeasureAt(20, 0.5));
  Save();
  EXPECT_NE(Messages()[0].find("Saved But Not Converted Into The Horizontal Plane: 20 Degrees"),
            std::string::npos)
      << Messages()[0];
  ASSERT_NO_FATAL_FAILURE(ExpectRows("20 saved anew"));
  Convert();
  ASSERT_NO_FATAL_FAILURE(ExpectRows("20 converted anew"));

  // "Clear ANSI", one vertical save at 20 and its conversion: that row alone.
  ClearAnsi();
  Press(kVertical);
  ASSERT_NO_FATAL_FAILURE(MeasureAt(20, 0.2));
  Save();
  Convert();
  ASSERT_NO_FATAL_FAILURE(ExpectRows("after Clear ANSI"));
}

// "Use For CAD" copies of a re-saved angle, both planes, a positive and a negative angle: an
// angle measured and saved again makes its row unmeasured, and the copies its conversion wrote
// into the driver's polar slot and project record 1's polar row go with it, so that the CAD's
// polar data no longer reads the earlier impulse as the angle's measurement. A copy that holds
// other levels than the row (written from elsewhere) is left; the other plane's copies stay as
// they were.
TEST_F(TurntablePlaneRoadTest, AnAngleSavedAgainTakesItsCadCopiesAlong) {
  ASSERT_NO_FATAL_FAILURE(OpenAtDefaults());
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 0));  // "8191"
  // "Use For CAD", ticked at the factory settings.
  ASSERT_EQ(TurntableUseForCad, 1);
  ASSERT_TRUE(plat::IsDlgButtonChecked(page_, 10637));
  const int32_t k = PointAt(1000.0);
  // The copies of `angle` (-90..90) in the plane: the gain they hold at 1 kHz, or none.
  auto expect_copies = [&](bool horizontal, int32_t angle, std::optional<double> gain) {
    SCOPED_TRACE((horizontal ? "horizontal " : "vertical ") + std::to_string(angle));
    const int32_t b = (angle + 90) / 5;
    DriverPolarSlot slot(*CurrentDriverRecord, PolarSlotOfAngle(horizontal, angle));
    const float* project = horizontal
                               ? Project().horizontal_polar_rows[b].values
                               : Project().schematic.values[kPolarVerticalBase + b].transfer_real;
    const float flag = horizontal
                           ? Project().horizontal_polar_rows[b].words[6]
                           : Project().schematic.values[kPolarVerticalBase + b].parameters[14];
    EXPECT_EQ(slot.DataFlag(), gain ? 1.0f : 0.0f);
    EXPECT_EQ(flag, gain ? 1.0f : 0.0f);
    PolarDataSource = 0;
    EXPECT_EQ(PolarDataFlag(horizontal, b), gain ? 1.0f : 0.0f);
    PolarDataSource = 6;
    EXPECT_EQ(PolarDataFlag(horizontal, b), gain ? 1.0f : 0.0f);
    PolarDataSource = 0;
    const double want = gain ? kIdentityDb + 20.0 * std::log10(*gain) - 90.0 : -150.0;
    EXPECT_NEAR(slot.LevelDb()[k], want, 0.05);
    EXPECT_NEAR(project[k], want, 0.05);
  };
  for (const auto& [angle, gain] :
       std::vector<std::pair<int32_t, double>>{{0, 0.9}, {10, 0.8}, {350, 0.7}}) {
    ASSERT_NO_FATAL_FAILURE(MeasureAt(angle, gain));
    Save();
  }
  Convert();
  Press(kVertical);
  for (const auto& [angle, gain] : std::vector<std::pair<int32_t, double>>{{10, 0.5}, {350, 0.4}}) {
    ASSERT_NO_FATAL_FAILURE(MeasureAt(angle, gain));
    Save();
  }
  Convert();
  ASSERT_NO_FATAL_FAILURE(ExpectRows("converted"));
  expect_copies(true, 0, 0.9);
  expect_copies(true, 10, 0.8);
  expect_copies(true, -10, 0.7);
  expect_copies(false, 10, 0.5);
  expect_copies(false, -10, 0.4);

  // Horizontal 10 and 350 measured and saved again, unconverted.
  Press(kHorizontal);
  for (const auto& [angle, gain] : std::vector<std::pair<int32_t, double>>{{10, 0.3}, {350, 0.2}}) {
    ASSERT_NO_FATAL_FAILURE(MeasureAt(angle, gain));
    Save();
  }
  ASSERT_NO_FATAL_FAILURE(ExpectRows("horizontal 10 and 350 saved again"));
  expect_copies(true, 0, 0.9);
  expect_copies(true, 10, std::nullopt);
  expect_copies(true, -10, std::nullopt);
  expect_copies(false, 10, 0.5);
  expect_copies(false, -10, 0.4);
  // The vertical 10 saved again; the horizontal 0 too, after its driver copy was written from
  // elsewhere: that copy stays, the project's goes.
  Press(kVertical);
  ASSERT_NO_FATAL_FAILURE(MeasureAt(10, 0.35));
  Save();
  expect_copies(false, 10, std::nullopt);
  expect_copies(false, -10, 0.4);
  Press(kHorizontal);
  DriverPolarSlot elsewhere(*CurrentDriverRecord, PolarSlotOfAngle(true, 0));
  std::fill_n(elsewhere.LevelDb(), kDriverCurvePoints, -20.0f);
  ASSERT_NO_FATAL_FAILURE(MeasureAt(0, 0.25));
  Save();
  EXPECT_EQ(elsewhere.DataFlag(), 1.0f);
  EXPECT_EQ(elsewhere.LevelDb()[k], -20.0f);
  EXPECT_EQ(Project().horizontal_polar_rows[18].words[6], 0.0f);
  EXPECT_EQ(Project().horizontal_polar_rows[18].words[0], 0.0f);

  // Converted again, the copies hold the new impulses; the horizontal 10 has none (its slot holds
  // the vertical impulse saved after it), and no copy.
  Convert();
  Press(kVertical);
  Convert();
  ASSERT_NO_FATAL_FAILURE(ExpectRows("converted again"));
  expect_copies(true, 0, 0.25);
  expect_copies(true, 10, std::nullopt);
  expect_copies(true, -10, 0.2);
  expect_copies(false, 10, 0.35);
  expect_copies(false, -10, 0.4);
}

// The impulse set and the driver file between steps. "Save IRs" in the vertical plane of a set
// that holds both planes writes the vertical impulses alone (the plane the file names) and says
// which horizontal angles it left out; "Load IRs" brings back that plane, and a conversion of it
// gives the same rows. The driver file keeps each plane's rows and which are measured.
// "On Axis" of the CTA-2034 views comes from the measured 0-degree row.
TEST_F(TurntablePlaneRoadTest, FilesKeepEachPlanesImpulsesAndRows) {
  ASSERT_NO_FATAL_FAILURE(OpenAtDefaults());
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 0));  // "8191"
  ASSERT_NO_FATAL_FAILURE(MeasureAt(0, 0.9));
  Save();
  ASSERT_NO_FATAL_FAILURE(MeasureAt(10, 0.8));
  Save();
  Convert();
  Press(kVertical);
  ASSERT_NO_FATAL_FAILURE(MeasureAt(10, 0.4));
  Save();
  ASSERT_NO_FATAL_FAILURE(MeasureAt(20, 0.3));
  Save();
  Convert();
  ASSERT_NO_FATAL_FAILURE(ExpectRows("both planes"));

  const std::string set = ::testing::TempDir() + "plane_road.ans";
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(set);
  Press(kSaveIrs);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Impulse Saved In The Horizontal Plane At 0 Degrees Was Left Out Of "
                            "This File, Which Holds The Vertical Plane\nSelect The Horizontal "
                            "Plane And Save IRs Again To Keep Those Angles"});
  Press(kHorizontal);
  plat::QueueFileAnswer(set);
  Press(kLoadIrs);
  ASSERT_EQ(Turntable.horizontalPlane, 0);  // the file's plane
  for (int32_t slot = 0; slot <= 72; ++slot) {
    EXPECT_EQ(TurntableSlotHoldsImpulse(slot), slot == 2 || slot == 4) << slot;
    if (slot != 2 && slot != 4) slots_[slot].reset();
  }
  ClearAnsi();
  Convert();
  ASSERT_NO_FATAL_FAILURE(ExpectRows("the vertical set loaded"));
  std::remove(set.c_str());

  // On Axis: no 0-degree row is measured, whatever the on-axis result row holds.
  static CtaCurveSet curves;
  std::fill_n(Project().turntable.result_curves[0], kTurntablePoints, 80.0f);
  ComputeCta2034Curves(Project().turntable, 0, curves);
  EXPECT_FALSE(curves.curves[0].complete);
  EXPECT_STREQ(curves.curves[0].lacks, "On Axis Not Drawn: 0 Degrees Not Measured");

  const std::string driver = ::testing::TempDir() + "plane_road.drv";
  ASSERT_EQ(SaveDriverFile(page_, driver.c_str()), 1);
  SetDefaultTurntablePolarData(CurrentDriverRecord->turntable);
  ASSERT_EQ(OpenDriverFile(page_, driver.c_str()), 1);
  std::remove(driver.c_str());
  ASSERT_NO_FATAL_FAILURE(ExpectRows("the driver file opened again"));
}

}  // namespace
}  // namespace kv::turntable_plane_road_test
