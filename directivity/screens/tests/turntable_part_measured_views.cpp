// Sets saved at some angles only in both planes, each converted with "IRs -> SPLs" on the turntable
// page, shown by "Performance SPL" and "Polar SPL Plots". The identity on the virtual loopback
// reads 20 log10(2 x 83,386 x 256 / 65,536 x 10) = 76.2777 dB at every measured angle and
// frequency, so a curve made of measured angles alone lies on that level and its directivity
// indices on 0 dB; an angle that holds no measurement is drawn nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "crossover/plots/cad_scales.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/sound_power_solve.h"
#include "data/driver_file.h"
#include "directivity/processing/turntable_impulse.h"
#include "directivity/processing/turntable_link.h"
#include "directivity/screens/front_baffle_polar.h"
#include "directivity/screens/tests/cta_test_fixture.h"
#include "directivity/screens/tests/turntable_tab_fixture.h"
#include "platform/controls.h"
#include "platform/draw_trace.h"
#include "platform/audio.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv::turntable_part_measured_views_test {
namespace {

const double kIdentityDb = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);

constexpr int32_t kAll = 10803, kHorizontalGroup = 10806, kEarly = 10807, kVerticalGroup = 10805;

// What a window drew: its texts, its lines and its filled shapes.
struct Drawn {
  std::vector<plat::Dc::TracedText> texts;
  std::vector<plat::TracedPath> paths;
  std::vector<plat::TracedShape> shapes;
  bool Said(const std::string& text) const {
    for (const auto& t : texts)
      if (t.text == text) return true;
    return false;
  }
  // The notes, their lines joined.
  std::vector<std::string> Notes() const {
    std::vector<std::string> out;
    for (const cta_test::CtaNote& n : cta_test::CtaNotes(texts)) out.push_back(n.text);
    return out;
  }
  bool SaidNote(const std::string& note) const {
    for (const std::string& n : Notes())
      if (n == note) return true;
    return false;
  }
};

class TurntablePartMeasuredViewsTest : public TurntableTabTest {
 protected:
  void SetUp() override {
    TurntableTabTest::SetUp();
    CopyFieldText(WorkingDesign.cad_scale_texts[kScaleSplCentre], "90");
    CopyFieldText(WorkingDesign.cad_scale_texts[kScaleSplResolution], "5");
  }
  // The identity measured, the table turned by hand, and in the horizontal and then the
  // vertical plane `angles` saved and the set converted with the 5-degree stride; the two
  // conversions' messages.
  void SaveAndConvert(const std::vector<int32_t>& angles, std::vector<std::string>* said) {
    ASSERT_NO_FATAL_FAILURE(RunHorizontalMls("identity"));
    ASSERT_EQ(Turntable.tenDegreeStride, 0);
    ASSERT_TRUE(plat::ReplaceText(page_, 10149, "4000"));  // within the samples a slot keeps
    for (int32_t plane : {10184, 10185}) {  // "Horizontal", "Vertical"
      Press(plane);
      ASSERT_NO_FATAL_FAILURE(SaveAt(angles));
      plat::ClearMessageBoxRecord();
      Press(10640);  // "IRs -> SPLs"
      for (const std::string& m : Messages()) said->push_back(m);
    }
    ASSERT_TRUE(plat::SelectRow(page_, 10631, 6));  // "Show:" "Project File"
    ASSERT_EQ(PolarDataSource, 6);
  }
  void SaveAt(const std::vector<int32_t>& angles) {
    if (TurntableHandMode() != 1) Press(10634);  // "Move TT By Hand"
    ASSERT_EQ(TurntableHandMode(), 1);
    for (int32_t angle : angles) {
      while (Turntable.currentAngle > angle) Press(10222);         // "-180 Degrees"
      while (Turntable.currentAngle + 180 <= angle) Press(10400);  // "+180 Degrees"
      while (Turntable.currentAngle < angle) Press(10231);         // "+5 Degrees"
      ASSERT_EQ(Turntable.currentAngle, angle);
      Press(10636);  // "Save At Angle"
    }
  }
  static void Trace(plat::Hwnd window, Drawn& d) {
    plat::Dc::TraceTexts(&d.texts);
    plat::TracePaths(&d.paths);
    plat::TraceShapes(&d.shapes);
    plat::InvalidateWindow(window);
    plat::UpdateWindow(window);
    plat::PumpMessages();
    plat::TraceShapes(nullptr);
    plat::TracePaths(nullptr);
    plat::Dc::TraceTexts(nullptr);
  }
  // "Performance SPL" in a group: what it drew.
  Drawn Performance(int32_t group) {
    Press(group);
    Press(10800);  // "Performance SPL"
    Drawn d;
    const plat::Hwnd window = WindowHandle(kWinPerformanceSpl);
    EXPECT_NE(window, nullptr);
    if (window != nullptr) Trace(window, d);
    return d;
  }
  // The curves of a performance paint: its long lines.
  static std::vector<plat::TracedPath> Curves(const Drawn& d) {
    std::vector<plat::TracedPath> out;
    for (const auto& p : d.paths)
      if (p.points.size() >= 100) out.push_back(p);
    return out;
  }
  // Every drawn curve lies on the identity's level (a level curve) or on 0 dB (an index, the
  // clamp's H - 21 row) at every point from 50 Hz to 10 kHz.
  static void ExpectCurvesOnTheIdentity(const Drawn& d, const char* what) {
    const int32_t w = ChildClientSize[kWinPerformanceSpl].width,
                  h = ChildClientSize[kWinPerformanceSpl].height;
    const double dy = (h - 40) / 18.0;
    const int32_t level_y = int32_t(20.0 + dy * (7.0 + (90.0 - kIdentityDb) / 5.0));
    for (const auto& curve : Curves(d)) {
      int32_t checked = 0;
      for (int32_t i = 0; i < int32_t(curve.points.size()); i++) {
        if (FrequencyGrid[i] < 50.0f || FrequencyGrid[i] > 10000.0f) continue;
        const plat::Point p = curve.points[size_t(i)];
        EXPECT_EQ(p.x, int32_t(60.0 + (i + 1) * (w - 80) / 750.0)) << what << " point " << i;
        const bool on_level = std::abs(p.y - level_y) <= 1, on_zero_index = p.y == h - 21;
        EXPECT_TRUE(on_level || on_zero_index) << what << " point " << i << " at " << p.y;
        checked++;
      }
      EXPECT_GT(checked, 100) << what;
    }
  }

  // "Polar SPL Plots": what it drew.
  Drawn Polar() {
    Press(10802);
    Drawn d;
    const plat::Hwnd window = WindowHandle(kWinPolarSpl);
    EXPECT_NE(window, nullptr);
    if (window != nullptr) Trace(window, d);
    return d;
  }
  // The horizontal curve's measured points: the lines' points and the dots' centres, in the
  // curve's pen, each at the identity's distance from the centre (8.2555 half-rings at 5 dB a
  // ring: (76.2777 - 35) / 5), by their angles in whole degrees.
  struct PolarTrace {
    std::vector<size_t> lines;  // points per line
    int32_t dots = 0;
    std::set<int32_t> angles;
  };
  static PolarTrace HorizontalPolar(const Drawn& d) {
    const plat::Colour pen = plat::Rgb(0, 0, 164);
    const int32_t w = ChildClientSize[kWinPolarSpl].width, h = ChildClientSize[kWinPolarSpl].height;
    const double q = (w - 40) / 30.0, r = (h - 20) * 0.05, cx = 3 * w / 4, cy = h / 2;
    const double units = (kIdentityDb - 35.0) / 5.0;
    PolarTrace t;
    // The nearest 5-degree direction, and the point within a pixel of where the identity's
    // level lies in it.
    auto take = [&](double x, double y) {
      const double u = (x - cx) / (0.5 * q), v = (y - cy) / (0.5 * r);
      const int32_t a = 5 * int32_t(std::lround(std::atan2(v, u) * 180.0 / M_PI / 5.0));
      const double rad = a * M_PI / 180.0;
      EXPECT_NEAR(x, cx + std::cos(rad) * units * 0.5 * q, 1.01) << a;
      EXPECT_NEAR(y, cy + std::sin(rad) * units * 0.5 * r, 1.01) << a;
      t.angles.insert(((a % 360) + 360) % 360);
    };
    for (const auto& p : d.paths)
      if (p.colour == pen && p.points.front().x > w / 2) {
        t.lines.push_back(p.points.size());
        for (const plat::Point& pt : p.points) take(pt.x, pt.y);
      }
    for (const auto& s : d.shapes)
      if (s.kind == plat::ShapeKind::Ellipse && s.brush.colour == pen && s.points[0].x > w / 2) {
        t.dots++;
        take(0.5 * (s.points[0].x + s.points[1].x - 1), 0.5 * (s.points[0].y + s.points[1].y - 1));
      }
    return t;
  }
  // The current driver record saved to the file `name`, its rows cleared, the file opened
  // again and shown ("Show:" "Default Driver File"): `check`, then "Project File" shown again.
  void ThroughDriverFile(const char* name, const std::function<void(const char*)>& check) {
    const std::string path = ::testing::TempDir() + name;
    ASSERT_EQ(SaveDriverFile(page_, path.c_str()), 1);
    SetDefaultTurntablePolarData(CurrentDriverRecord->turntable);
    ASSERT_EQ(OpenDriverFile(page_, path.c_str()), 1);
    std::remove(path.c_str());
    ASSERT_TRUE(plat::SelectRow(page_, 10631, 0));
    ASSERT_EQ(PolarDataSource, 0);
    check("the driver file opened again");
    ASSERT_TRUE(plat::SelectRow(page_, 10631, 6));
  }
  static std::set<int32_t> AnglesOf(const std::vector<int32_t>& angles) {
    std::set<int32_t> out;
    for (int32_t a : angles) out.insert(a % 360);
    return out;
  }
};

// Saved at 35, 150 and 290 degrees: the three are dots at the identity's level and nothing else
// is drawn (70 points once lay at the centre); the read-out at 0 degrees has no level. No
// CTA-2034 curve has all its angles: none is drawn and each says what it lacks (the listening
// window once read 0.00 dB and the sound power 61.26 dB at 1 kHz). The rows the curves write
// hold no result.
TEST_F(TurntablePartMeasuredViewsTest, ThreeScatteredAnglesAreDotsAndNoCurveIsDrawn) {
  std::vector<std::string> said;
  ASSERT_NO_FATAL_FAILURE(SaveAndConvert({35, 150, 290}, &said));
  const std::string left_out =
      "No Impulse Saved At 0 To 30, 40 To 145, 155 To 285, 295 To 360 Degrees\n"
      "Those Angles Were Left Out";
  EXPECT_EQ(said, (std::vector<std::string>{left_out, left_out}));

  const Drawn polar = Polar();
  const PolarTrace t = HorizontalPolar(polar);
  EXPECT_TRUE(t.lines.empty());
  EXPECT_EQ(t.dots, 3);
  EXPECT_EQ(t.angles, AnglesOf({35, 150, 290}));
  char readout[128];
  std::snprintf(readout, sizeof readout, "Angle=0deg, SPL Not Measured, Freq=%.1fHz",
                double(FrequencyGrid[FrontBafflePolarBin()]));
  EXPECT_TRUE(polar.Said(readout)) << readout;

  const Drawn all = Performance(kAll);
  EXPECT_TRUE(Curves(all).empty());
  const std::vector<std::string> notes = all.Notes();
  ASSERT_EQ(notes.size(), 7u);
  EXPECT_EQ(notes[0], "On Axis Not Drawn: 0 Degrees Not Measured");
  EXPECT_EQ(notes[1],
            "Sound Power Not Drawn: Horizontal 0 To 140, 160 To 280, 300 To 350 And Vertical 10 "
            "To 140, 160 To 170, 190 To 280, 300 To 350 Degrees Not Measured");
  EXPECT_EQ(notes[2],
            "Listening Window Not Drawn: Horizontal 0 To 30, 330 To 350 And Vertical 10, 350 "
            "Degrees Not Measured");
  for (int32_t row : {1, 2, 5, 6, 7, 8})
    EXPECT_EQ(Project().turntable.result_curves[row][400], -50.0f) << row;
  // The seven notes fit beside the scales, at the window's default size.
  plat::text_fit::ExpectTextsFit(WindowHandle(kWinPerformanceSpl), "seven notes");
  const Drawn horizontal = Performance(kHorizontalGroup);
  EXPECT_TRUE(Curves(horizontal).empty());
  EXPECT_EQ(horizontal.Notes().size(), 4u);
  EXPECT_TRUE(horizontal.SaidNote(
      "Rear Wall Bounces Not Drawn: Horizontal 90 To 140, 160 To 270 Degrees Not Measured"));
}

// Saved at every other 5-degree angle (0, 10, ..., 360): every angle the CTA-2034 curves read
// was measured, so every group draws all its curves, on the identity's level (indices on 0),
// and says nothing; the sound power row at 1 kHz is the identity's. The polar plot with the
// 5-degree stride has 37 dots, with the 10-degree stride one closed line of 37 points.
TEST_F(TurntablePartMeasuredViewsTest, EveryOtherAngleDrawsEveryCurveOnTheIdentity) {
  std::vector<int32_t> angles;
  std::string odd;
  for (int32_t a = 0; a <= 360; a += 10) angles.push_back(a);
  for (int32_t a = 5; a < 360; a += 10) odd += (odd.empty() ? "" : ", ") + std::to_string(a);
  std::vector<std::string> said;
  ASSERT_NO_FATAL_FAILURE(SaveAndConvert(angles, &said));
  const std::string left_out = "No Impulse Saved At " + odd + " Degrees\nThose Angles Were Left Out";
  EXPECT_EQ(said, (std::vector<std::string>{left_out, left_out}));

  struct Group {
    int32_t button;
    size_t curves;
  };
  for (const Group g : {Group{kAll, 7}, Group{kEarly, 6}, Group{kHorizontalGroup, 4},
                        Group{kVerticalGroup, 3}}) {
    const Drawn d = Performance(g.button);
    EXPECT_EQ(Curves(d).size(), g.curves) << g.button;
    EXPECT_TRUE(d.Notes().empty()) << d.Notes()[0];
    ExpectCurvesOnTheIdentity(d, "every other angle");
  }
  Performance(kAll);
  int32_t k = 0;
  while (FrequencyGrid[k] < 1000.0f) k++;
  EXPECT_NEAR(Project().turntable.result_curves[6][k], kIdentityDb, 0.05);
  EXPECT_NEAR(Project().turntable.result_curves[1][k], kIdentityDb, 0.05);

  PolarTrace t = HorizontalPolar(Polar());
  EXPECT_TRUE(t.lines.empty());
  EXPECT_EQ(t.dots, 37);
  EXPECT_EQ(t.angles, AnglesOf(angles));
  Press(10197);  // "10 Deg Stride"
  t = HorizontalPolar(Polar());
  EXPECT_EQ(t.lines, std::vector<size_t>{37});
  EXPECT_EQ(t.dots, 0);
  EXPECT_EQ(t.angles, AnglesOf(angles));
}

// Saved at every angle but 0: the polar plot is one line from 5 to 360 degrees, with no point
// at the centre, and its read-out at 0 degrees has no level. "All" draws nothing (each of its
// curves reads 0 degrees; on axis was once drawn at -50 dB); "Horizontal" draws the side and
// rear walls on the identity's level and names 0 degrees for the front wall (which once read
// 75.61 dB) and the total; the vertical plane's curves are all drawn. Saved to a driver file,
// cleared and opened again, the driver's views show the same.
TEST_F(TurntablePartMeasuredViewsTest, AllButZeroDegreesLeavesOutWhatReadsZeroDegrees) {
  std::vector<int32_t> angles;
  for (int32_t a = 5; a <= 360; a += 5) angles.push_back(a);
  std::vector<std::string> said;
  ASSERT_NO_FATAL_FAILURE(SaveAndConvert(angles, &said));
  const std::string left_out = "No Impulse Saved At 0 Degrees\nThose Angles Were Left Out";
  EXPECT_EQ(said, (std::vector<std::string>{left_out, left_out}));

  auto check_views = [&](const char* what) {
    SCOPED_TRACE(what);
    const PolarTrace t = HorizontalPolar(Polar());
    EXPECT_EQ(t.lines, std::vector<size_t>{72});
    EXPECT_EQ(t.dots, 0);
    EXPECT_EQ(t.angles, AnglesOf(angles));
    const Drawn all = Performance(kAll);
    EXPECT_TRUE(Curves(all).empty());
    EXPECT_EQ(all.Notes().size(), 7u);
    EXPECT_TRUE(all.SaidNote("On Axis Not Drawn: 0 Degrees Not Measured"));
    const Drawn h = Performance(kHorizontalGroup);
    EXPECT_EQ(Curves(h).size(), 2u);
    ExpectCurvesOnTheIdentity(h, "horizontal");
    EXPECT_EQ(h.Notes(),
              (std::vector<std::string>{
                  "Front Wall Bounce Not Drawn: Horizontal 0 Degrees Not Measured",
                  "Horizontal Total Not Drawn: Horizontal 0 Degrees Not Measured"}));
    const Drawn v = Performance(kVerticalGroup);
    EXPECT_EQ(Curves(v).size(), 3u);
    EXPECT_TRUE(v.Notes().empty());
    ExpectCurvesOnTheIdentity(v, "vertical");
  };
  check_views("project record 1");
  char readout[128];
  std::snprintf(readout, sizeof readout, "Angle=0deg, SPL Not Measured, Freq=%.1fHz",
                double(FrequencyGrid[FrontBafflePolarBin()]));
  EXPECT_TRUE(Polar().Said(readout)) << readout;

  // The driver record holds the same rows: through its file and back.
  ASSERT_NO_FATAL_FAILURE(ThroughDriverFile("part_measured.drv", check_views));
}

// Saved at the odd 5-degree angles only: the 5-degree stride draws 36 dots and no CTA-2034
// curve (every horizontal curve once read 0.00 dB and the sound power -116.99 dB); the
// 10-degree stride draws no polar point at all, and "IRs -> SPLs" with it refuses and names
// the saved angles it leaves out.
TEST_F(TurntablePartMeasuredViewsTest, OddAnglesOnlyDrawDotsAndNoCurve) {
  std::vector<int32_t> angles;
  for (int32_t a = 5; a < 360; a += 10) angles.push_back(a);
  std::vector<std::string> said;
  ASSERT_NO_FATAL_FAILURE(SaveAndConvert(angles, &said));
  ASSERT_EQ(said.size(), 2u);

  PolarTrace t = HorizontalPolar(Polar());
  EXPECT_TRUE(t.lines.empty());
  EXPECT_EQ(t.dots, 36);
  EXPECT_EQ(t.angles, AnglesOf(angles));
  for (int32_t group : {kAll, kEarly, kHorizontalGroup, kVerticalGroup}) {
    const Drawn d = Performance(group);
    EXPECT_TRUE(Curves(d).empty()) << group;
    EXPECT_FALSE(d.Notes().empty()) << group;
  }
  EXPECT_TRUE(Performance(kHorizontalGroup)
                  .SaidNote("Horizontal Total Not Drawn: Horizontal 0 To 350 Degrees Not Measured"));

  Press(10197);  // "10 Deg Stride"
  t = HorizontalPolar(Polar());
  EXPECT_TRUE(t.lines.empty());
  EXPECT_EQ(t.dots, 0);
  plat::ClearMessageBoxRecord();
  const std::vector<uint8_t> before = RecordBytes();
  Press(10640);  // "IRs -> SPLs"
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "No Impulse Saved At Any Angle Of The 10 Deg Stride\n"
                            "Impulse Saved At 5 To 355 Degrees\nLeft Out By The 10 Deg Stride"});
  EXPECT_TRUE(RecordBytes() == before);
}

// Saved at 35, 150 and 290 in 5-degree mode, then "10 Deg Stride": "IRs -> SPLs" converts 150
// and 290 and names 35 degrees, which the stride leaves out (once dropped without a word); its
// rows stay as they were.
TEST_F(TurntablePartMeasuredViewsTest, ASavedAngleTheStrideLeavesOutIsNamed) {
  ASSERT_NO_FATAL_FAILURE(RunHorizontalMls("identity"));
  ASSERT_NO_FATAL_FAILURE(SaveAt({35, 150, 290}));
  // Rows marked, so that a row written is seen.
  for (int32_t s = 0; s < kTurntableAngleSlots; ++s)
    std::fill_n(Project().turntable.horizontal_db[s], kTurntablePoints, -77.0f);
  Press(10197);  // "10 Deg Stride"
  ASSERT_EQ(Turntable.tenDegreeStride, 1);
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "4000"));
  plat::ClearMessageBoxRecord();
  Press(10640);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{
                "No Impulse Saved At 0 To 140, 160 To 280, 300 To 360 Degrees\n"
                "Those Angles Were Left Out\n"
                "Impulse Saved At 35 Degrees\nLeft Out By The 10 Deg Stride"});
  int32_t k = 0;
  while (FrequencyGrid[k] < 1000.0f) k++;
  EXPECT_EQ(Project().turntable.horizontal_db[7][k], -77.0f);
  EXPECT_NEAR(Project().turntable.horizontal_db[30][k], kIdentityDb, 0.05);
  EXPECT_NEAR(Project().turntable.horizontal_db[58][k], kIdentityDb, 0.05);
}

// ---- What "Save At Angle" files --------------------------------------------------------------

// The information "Save At Angle" gives when it stores no level: the angle saved, why, and the
// saved angles of the plane whose rows hold no measurement ("" when none).
std::string SavedNotConverted(int32_t angle, const char* reason, const char* plane,
                              const std::string& waiting) {
  std::string text = "Impulse Saved At " + std::to_string(angle) +
                     " Degrees\nIts Level Is Not Stored: " + reason;
  if (!waiting.empty())
    text += std::string("\nSaved But Not Converted Into The ") + plane + " Plane: " + waiting +
            " Degrees";
  return text + "\nPress [ IRs -> SPLs ] To Convert The Saved Impulses";
}

class TurntableSavedLevelsTest : public TurntablePartMeasuredViewsTest {
 protected:
  void TearDown() override {
    plat::SetVirtualDutProcessor({});
    TurntablePartMeasuredViewsTest::TearDown();
  }
  static int32_t MeasuredRows(bool horizontal) {
    int32_t count = 0;
    for (int32_t slot = 0; slot < kTurntableAngleSlots; slot++) {
      const bool driver = TurntableRowMeasured(CurrentDriverRecord->turntable, horizontal, slot);
      EXPECT_EQ(TurntableRowMeasured(Project().turntable, horizontal, slot), driver) << slot;
      count += driver ? 1 : 0;
    }
    return count;
  }
  // The crossover's sound power (or listening window) on the current driver record: its refusal.
  std::vector<std::string> CrossoverRefusal(int32_t mode) {
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(RefuseAnsiUnmeasuredAngles(0, mode, page_), 1);
    return Messages();
  }
  // "Run MLS" again with the identity scaled by `gain`, waited for.
  void RunScaledIdentity(double gain) {
    plat::VirtualDutSettings dut;
    ASSERT_TRUE(plat::VirtualDutPreset("identity", &dut));
    dut.gain = gain;
    plat::SetVirtualDutSettings(dut);
    Press(10102);
    ASSERT_TRUE(WaitForRun());
  }
  static double Row(bool horizontal, int32_t slot, double hz) {
    const auto& rows = horizontal ? Project().turntable.horizontal_db : Project().turntable.vertical_db;
    return rows[slot][PointAt(hz)];
  }
};

// The new user's path: "Horizontal", "Run MLS" without "IR -> SPL", "Move TT By Hand", "Save At
// Angle" at every 5 degrees, then "Vertical", the saves again and "IRs -> SPLs". Each save says
// that no level was
// stored and names the saved angles still to convert; no horizontal row holds a level (each
// once held the run's fill, 1.00 dB at 0 degrees, and counted as measured). The polar plot's
// horizontal curve draws nothing and its read-out has no level (73 points once lay at its
// centre, "SPL=1.0dB"); every CTA-2034 curve that reads a horizontal angle is left out with a
// note and the vertical ones and on axis (0 degrees of the vertical plane) lie on the identity; the crossover refuses naming the horizontal
// angles. Saved to a driver file, cleared and opened again: the same.
TEST_F(TurntableSavedLevelsTest, SavesWithoutAConversionStoreNoLevelAnywhere) {
  ASSERT_NO_FATAL_FAILURE(RunHorizontalMls("identity"));
  std::vector<int32_t> angles;
  for (int32_t a = 0; a <= 360; a += 5) angles.push_back(a);
  plat::ClearMessageBoxRecord();
  ASSERT_NO_FATAL_FAILURE(SaveAt(angles));
  const std::vector<std::string> said = Messages();
  ASSERT_EQ(said.size(), angles.size());
  EXPECT_EQ(said[0], SavedNotConverted(0, kNotConvertedReason, "Horizontal", "0"));
  EXPECT_EQ(said[1], SavedNotConverted(5, kNotConvertedReason, "Horizontal", "0 To 5"));
  EXPECT_EQ(said[72], SavedNotConverted(360, kNotConvertedReason, "Horizontal", "0 To 360"));
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(MeasuredRows(true), 0);
  EXPECT_EQ(MeasuredRows(false), 0);
  EXPECT_EQ(Project().turntable.result_curves[0][400], -50.0f);

  // "Vertical" and "IRs -> SPLs": the horizontal saves are no vertical rows (every one was
  // once converted into the vertical plane), named; saved again in the vertical plane, they are.
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "4000"));  // within the samples a slot keeps
  Press(10185);                                          // "Vertical"
  plat::ClearMessageBoxRecord();
  Press(10640);  // "IRs -> SPLs"
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "No Impulse Saved At Any Angle In The Vertical Plane\nImpulse Saved "
                            "In The Horizontal Plane At 0 To 360 Degrees\nLeft Out Of The "
                            "Vertical Plane"});
  EXPECT_EQ(MeasuredRows(false), 0);
  ASSERT_NO_FATAL_FAILURE(SaveAt(angles));
  plat::ClearMessageBoxRecord();
  Press(10640);
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(MeasuredRows(true), 0);
  EXPECT_EQ(MeasuredRows(false), 73);
  for (double hz : {200.0, 1000.0, 10000.0}) EXPECT_NEAR(Row(false, 36, hz), kIdentityDb, 0.05);
  ASSERT_TRUE(plat::SelectRow(page_, 10631, 6));  // "Show:" "Project File"

  auto check_views = [&](const char* what) {
    SCOPED_TRACE(what);
    const Drawn polar = Polar();
    const PolarTrace t = HorizontalPolar(polar);
    EXPECT_TRUE(t.lines.empty());
    EXPECT_EQ(t.dots, 0);
    char readout[128];
    std::snprintf(readout, sizeof readout, "Angle=0deg, SPL Not Measured, Freq=%.1fHz",
                  double(FrequencyGrid[FrontBafflePolarBin()]));
    EXPECT_TRUE(polar.Said(readout)) << readout;
    // On axis is the vertical plane's 0 degrees too: drawn alone, on the identity.
    const Drawn all = Performance(kAll);
    EXPECT_EQ(Curves(all).size(), 1u);
    ExpectCurvesOnTheIdentity(all, "on axis");
    EXPECT_EQ(all.Notes().size(), 6u);
    EXPECT_TRUE(all.SaidNote("Sound Power Not Drawn: Horizontal 0 To 350 Degrees Not Measured"));
    EXPECT_TRUE(all.SaidNote(
        "Listening Window Not Drawn: Horizontal 0 To 30, 330 To 350 Degrees Not Measured"));
    const Drawn h = Performance(kHorizontalGroup);
    EXPECT_TRUE(Curves(h).empty());
    EXPECT_TRUE(
        h.SaidNote("Horizontal Total Not Drawn: Horizontal 0 To 350 Degrees Not Measured"));
    const Drawn v = Performance(kVerticalGroup);
    EXPECT_EQ(Curves(v).size(), 3u);
    EXPECT_TRUE(v.Notes().empty());
    ExpectCurvesOnTheIdentity(v, "vertical");
    EXPECT_EQ(CrossoverRefusal(kPlotAnsiSoundPower),
              std::vector<std::string>{"UNABLE TO EXECUTE\nThe Current Driver Record Holds No "
                                       "Turntable (Polar) Data At Horizontal 0 To 350 Degrees\n"
                                       "ANSI Sound Power Not Computed"});
    EXPECT_EQ(CrossoverRefusal(kPlotAnsiListenWindow),
              std::vector<std::string>{"UNABLE TO EXECUTE\nThe Current Driver Record Holds No "
                                       "Turntable (Polar) Data At Horizontal 0 To 30, 330 To 350 "
                                       "Degrees\nANSI Listening Window Not Computed"});
  };
  check_views("project record 1");
  ASSERT_NO_FATAL_FAILURE(ThroughDriverFile("saved_levels.drv", check_views));
}

// One save at 355 degrees, and the odd 5-degree angles under the 10-degree stride, without a
// conversion: no row holds a level, so the polar plot draws no point (a single dot once lay at
// its centre) and the crossover says the record holds no turntable data at all (it once listed
// the angles around the 1.00 dB rows).
TEST_F(TurntableSavedLevelsTest, UnconvertedSavesLeaveTheRecordWithoutTurntableData) {
  ASSERT_NO_FATAL_FAILURE(RunHorizontalMls("identity"));
  const std::string empty = "UNABLE TO EXECUTE\nThe Current Driver Record Holds No Turntable "
                            "(Polar) Data";
  plat::ClearMessageBoxRecord();
  ASSERT_NO_FATAL_FAILURE(SaveAt({355}));
  EXPECT_EQ(Messages(), std::vector<std::string>{SavedNotConverted(355, kNotConvertedReason,
                                                                   "Horizontal", "355")});
  ASSERT_TRUE(plat::SelectRow(page_, 10631, 6));  // "Show:" "Project File"
  PolarTrace t = HorizontalPolar(Polar());
  EXPECT_TRUE(t.lines.empty());
  EXPECT_EQ(t.dots, 0);
  EXPECT_EQ(CrossoverRefusal(kPlotAnsiSoundPower), std::vector<std::string>{empty});

  std::vector<int32_t> odd;
  for (int32_t a = 5; a < 360; a += 10) odd.push_back(a);
  ASSERT_NO_FATAL_FAILURE(SaveAt(odd));
  Press(10197);  // "10 Deg Stride"
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "4000"));
  plat::ClearMessageBoxRecord();
  Press(10640);  // "IRs -> SPLs": no impulse at the stride's angles, nothing converted
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("No Impulse Saved At Any Angle Of The 10 Deg Stride", 0), 0u);
  EXPECT_EQ(MeasuredRows(true), 0);
  EXPECT_EQ(MeasuredRows(false), 0);
  t = HorizontalPolar(Polar());
  EXPECT_TRUE(t.lines.empty());
  EXPECT_EQ(t.dots, 0);
  EXPECT_EQ(CrossoverRefusal(kPlotAnsiSoundPower), std::vector<std::string>{empty});
  EXPECT_EQ(CrossoverRefusal(kPlotAnsiListenWindow), std::vector<std::string>{empty});
}

// A save after "IR -> SPL" of the very impulse files that conversion in the plane selected; a
// new capture not converted yet (the identity at half its gain) files nothing (it once filed the
// earlier angle's curve) until "IR -> SPL" converts it, and then reads 20 log10 0.5 = -6.02 dB
// below the identity. A conversion whose window would reach past the samples a slot keeps
// reads through the widest the slot holds, says so, and is filed. The rows equal what "IRs ->
// SPLs" writes of the same slots.
TEST_F(TurntableSavedLevelsTest, ASaveFilesOnlyTheConversionOfTheImpulseItSaves) {
  ASSERT_NO_FATAL_FAILURE(RunHorizontalMls("identity"));
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "4000"));
  const double half = kIdentityDb + 20.0 * std::log10(0.5);
  plat::ClearMessageBoxRecord();
  Press(10151);  // "IR -> SPL"
  ASSERT_NO_FATAL_FAILURE(SaveAt({0}));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_NEAR(Row(true, 0, 1000.0), kIdentityDb, 0.05);
  EXPECT_NEAR(Project().turntable.result_curves[0][PointAt(1000.0)], kIdentityDb, 0.05);
  EXPECT_NEAR(CurrentDriverRecord->turntable.horizontal_db[0][PointAt(1000.0)], kIdentityDb, 0.05);

  ASSERT_NO_FATAL_FAILURE(RunScaledIdentity(0.5));
  ASSERT_NO_FATAL_FAILURE(SaveAt({10}));
  EXPECT_EQ(Messages(), std::vector<std::string>{SavedNotConverted(10, kNotConvertedReason,
                                                                   "Horizontal", "10")});
  EXPECT_FALSE(TurntableRowMeasured(Project().turntable, true, 2));
  plat::ClearMessageBoxRecord();
  Press(10151);
  ASSERT_NO_FATAL_FAILURE(SaveAt({10}));
  Press(10185);  // "Vertical": the same conversion files into the vertical row
  ASSERT_NO_FATAL_FAILURE(SaveAt({20}));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  for (double hz : {200.0, 1000.0, 10000.0}) {
    EXPECT_NEAR(Row(true, 2, hz), half, 0.05) << hz;
    EXPECT_NEAR(Row(false, 4, hz), half, 0.05) << hz;
  }
  EXPECT_FALSE(TurntableRowMeasured(Project().turntable, true, 4));
  EXPECT_FALSE(TurntableRowMeasured(Project().turntable, false, 2));

  // A window of 12,000 samples reaches past the slot: "IR -> SPL" reads through the widest
  // the slot holds, says so, and the save files it.
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "12000"));
  Press(10151);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{
                "Window Width 12000 (Samples 52 To 12051) Reaches Past The 10000 Samples Kept At "
                "Each Angle (Samples 0 To 9999)\nConverted With Window Width 9948 (Samples 52 To "
                "9999)"});
  plat::ClearMessageBoxRecord();
  ASSERT_NO_FATAL_FAILURE(SaveAt({30}));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_NEAR(Row(false, 6, 1000.0), half, 0.05);

  // "IRs -> SPLs" of the same slots with the window the saves were filed with: the same rows.
  // The impulses saved at 0 and 10 degrees in the horizontal plane are no vertical rows: left
  // out and named.
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "4000"));
  std::vector<float> filed(Project().turntable.vertical_db[4],
                           Project().turntable.vertical_db[4] + kTurntableGridPoints);
  plat::ClearMessageBoxRecord();
  Press(10640);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("\nImpulse Saved In The Horizontal Plane At 0, 10 Degrees\n"
                               "Left Out Of The Vertical Plane"),
            std::string::npos)
      << Messages()[0];
  for (int32_t k = 0; k < kTurntableGridPoints; k++)
    ASSERT_NEAR(Project().turntable.vertical_db[4][k], filed[size_t(k)], 1e-4) << k;
  EXPECT_FALSE(TurntableRowMeasured(Project().turntable, false, 0));
  EXPECT_FALSE(TurntableRowMeasured(Project().turntable, false, 2));
  EXPECT_NEAR(Row(true, 0, 1000.0), kIdentityDb, 0.05);
  EXPECT_NEAR(Row(false, 6, 1000.0), half, 0.05);
}

// "IR -> SPL", "Save At Angle" and "IRs -> SPLs" on the identity with "Use Matched Filter" off
// and on (its mode "Inv+Fwd+Wind", which the set's conversion takes alike) at 8,191 and 65,535
// points. The matched filter reads 2^order samples of its own copy of the capture from the
// window start (52), unwindowed. At 8,192 points those are samples 52 to 8,243, all within the
// 10,000 a slot keeps and equal to them: the save files the conversion (it once filed nothing
// whenever the matched filter was on), and "IRs -> SPLs" of the slot, another road through the
// slot's own samples, then writes the same row. (Through the "Rectangular" window the level is
// not the identity's: on a device without the high-pass, the division by it leaves a
// low-frequency response longer than the window, which cuts it.) At 65,536 points it reads up to
// sample 65,587, past the slot, where the copy is not zero: the save files nothing and says so,
// as a window past the slot does. Without the matched filter the window (4,000 wide) lies within
// the slot at either length: filed, at the identity's level. Last, two cycles averaged on the
// MLS page: the In channel is not the matched filter's copy of the last cycle, and the save says
// so.
TEST_F(TurntableSavedLevelsTest, TheMatchedFilterFilesWhatItReadsOfTheSlot) {
  ASSERT_NO_FATAL_FAILURE(RunHorizontalMls("identity"));
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "4000"));
  MlsSettings.matchedFilterMode = 3;  // "Inv+Fwd+Wind", as the MLS page's list leaves it
  struct Case {
    const char* name;
    int32_t lengthRow;  // "8191" 0, "65535" 3
    bool matched;
    const char* reason;  // why nothing is filed; null: filed
  };
  const Case cases[] = {
      {"plain, 65,535 points", 3, false, nullptr},
      {"matched filter, 8,191 points", 0, true, nullptr},
      {"matched filter, 65,535 points", 3, true, kReadPastSlotReason},
      {"plain, 8,191 points", 0, false, nullptr},
  };
  int32_t angle = -10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    angle += 10;
    ASSERT_TRUE(plat::SelectRow(page_, 10144, c.lengthRow));
    if ((MlsSettings.matchedFilterActive == 1) != c.matched) Press(10373);  // "Use Matched Filter"
    ASSERT_EQ(MlsSettings.matchedFilterActive, c.matched ? 1 : 0);
    plat::ClearMessageBoxRecord();
    Press(10102);  // "Run MLS"
    ASSERT_TRUE(WaitForRun());
    Press(10151);  // "IR -> SPL"
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const int32_t slot = angle / 5;
    ASSERT_NO_FATAL_FAILURE(SaveAt({angle}));
    if (c.reason == nullptr) {
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
      EXPECT_TRUE(TurntableRowMeasured(Project().turntable, true, slot));
      EXPECT_TRUE(TurntableRowMeasured(CurrentDriverRecord->turntable, true, slot));
      for (double hz : {200.0, 1000.0, 10000.0}) {
        EXPECT_EQ(Row(true, slot, hz), CurrentDriverRecord->curves.spl_db[PointAt(hz)]) << hz;
        if (!c.matched) {
          EXPECT_NEAR(Row(true, slot, hz), kIdentityDb, 0.05) << hz;
        }
      }
    } else {
      EXPECT_EQ(Messages(), std::vector<std::string>{SavedNotConverted(
                                angle, c.reason, "Horizontal", std::to_string(angle))});
      EXPECT_FALSE(TurntableRowMeasured(Project().turntable, true, slot));
      EXPECT_FALSE(TurntableRowMeasured(CurrentDriverRecord->turntable, true, slot));
    }
    // "IRs -> SPLs" with the same settings writes what was filed.
    const std::vector<float> level(Project().turntable.horizontal_db[slot],
                                   Project().turntable.horizontal_db[slot] + kTurntableGridPoints);
    plat::ClearMessageBoxRecord();
    Press(10640);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("No Impulse Saved At ", 0), 0u) << Messages()[0];
    if (c.reason != nullptr) continue;
    for (int32_t k = PointAt(100.0); k <= PointAt(10000.0); k++)
      ASSERT_NEAR(Project().turntable.horizontal_db[slot][k], level[size_t(k)], 1e-3) << k;
    EXPECT_TRUE(TurntableRowMeasured(Project().turntable, true, slot));
  }

  // Measured on the MLS page with two cycles: the In channel holds their average, the
  // matched filter's copy the last cycle alone. The turntable page's conversion then reads
  // other samples than a slot keeps: nothing filed, and said.
  ASSERT_NE(ShowMeasurementTab(0), nullptr);
  const plat::Hwnd mls = MeasurementTabPage;
  ASSERT_TRUE(plat::ReplaceText(mls, 10232, "2"));  // "Cycles"
  ASSERT_TRUE(plat::ReplaceText(mls, 10149, "4000"));
  ASSERT_EQ(MlsSettings.cycleCount, 2);
  // Each cycle's stream runs its own copy of the device: each copy plays 1 % louder than the
  // one before, so the two cycles differ.
  struct LouderEachCycle {
    std::shared_ptr<int32_t> copies = std::make_shared<int32_t>(0);
    int32_t index = -1;
    void operator()(const double* played, double* measured, uint32_t frames, uint32_t) {
      if (index < 0) index = (*copies)++;
      for (uint32_t i = 0; i < frames; i++) measured[i] = played[i] * (1.0 + 0.01 * index);
    }
  };
  plat::SetVirtualDutProcessor(LouderEachCycle{});
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(mls, 10102));
  ASSERT_TRUE(WaitForRun());
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  Press(10373);  // "Use Matched Filter"
  ASSERT_EQ(MlsSettings.matchedFilterActive, 1);
  ASSERT_EQ(MlsSettings.length, 0);  // 8,191 points: it reads within the slot's samples
  Press(10151);
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  ASSERT_NO_FATAL_FAILURE(SaveAt({100}));
  EXPECT_EQ(Messages(), std::vector<std::string>{SavedNotConverted(
                            100, kMatchedCopyReason, "Horizontal", "100")});
  EXPECT_FALSE(TurntableRowMeasured(Project().turntable, true, 20));
}

// The matched filter's level on the turntable page, each road a user takes: the identity, the
// default filter (80 Hz, Q 0.70, slope 4), a "Hanning" window of 4,000 samples and each mode
// the MLS page offers that the turntable's conversion reads ("Fwd Filter" only leaves out the
// reference correction, which is said, and its save files no level; the spectrum is divided by
// the filter, windowed and multiplied back by it). At 1 kHz the filter's gain is 1 to within 1e-4 dB (p^2 / (p^2 + p/Q + 1) at
// p = j (1000/80)^2), so "IR -> SPL" reads the identity's level at 8,191 and 65,535 points, the
// save files it and "IRs -> SPLs" of the slot writes it again.
TEST_F(TurntableSavedLevelsTest, TheMatchedFilterReadsTheIdentityAtEveryLengthAndMode) {
  ASSERT_NO_FATAL_FAILURE(RunHorizontalMls("identity"));
  const std::complex<double> p(0.0, (1000.0 / 80.0) * (1000.0 / 80.0));
  ASSERT_NEAR(20.0 * std::log10(std::abs(p * p / (p * p + p / 0.7 + 1.0))), 0.0, 1e-4);
  struct Case {
    const char* name;
    int32_t radio;      // on the MLS page
    int32_t lengthRow;  // "8191" 0, "65535" 3
  };
  const Case cases[] = {
      {"Fwd Filter, 8,191 points", 10377, 0},
      {"Inv+Fwd+Wind, 8,191 points", 10375, 0},
      {"Fwd Filter, 65,535 points", 10377, 3},
      {"Inv+Fwd+Wind, 65,535 points", 10375, 3},
  };
  int32_t angle = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(ShowMeasurementTab(0), nullptr);
    ASSERT_TRUE(plat::PressButton(MeasurementTabPage, c.radio));
    plat::PumpMessages();
    ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
    ASSERT_TRUE(plat::SelectRow(page_, 10144, c.lengthRow));
    ASSERT_TRUE(plat::SelectRow(page_, 10148, 1));  // "Hanning"
    ASSERT_TRUE(plat::ReplaceText(page_, 10149, "4000"));
    if (MlsSettings.matchedFilterActive == 0) Press(10373);  // "Use Matched Filter"
    ASSERT_EQ(MlsSettings.matchedFilterActive, 1);
    plat::ClearMessageBoxRecord();
    Press(10102);  // "Run MLS"
    ASSERT_TRUE(WaitForRun());
    Press(10151);  // "IR -> SPL"
    const bool fwd = c.radio == 10377;
    if (fwd)
      EXPECT_EQ(Messages(), std::vector<std::string>{
                                "The Turntable's Matched Filter Runs \"Inv+Fwd+Wind\", Not The "
                                "\"Fwd Filter\" Chosen On The MLS Page\nA Turntable Row Holds The "
                                "Measured Response"});
    else
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
    for (double hz : {1000.0, 5000.0})
      EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[PointAt(hz)], kIdentityDb, 0.5) << hz;
    if (c.lengthRow != 0) continue;  // 65,536 samples read past a slot's: no save (tested above)
    angle += 10;
    plat::ClearMessageBoxRecord();
    ASSERT_NO_FATAL_FAILURE(SaveAt({angle}));
    // "Fwd Filter" leaves out the reference correction, which the slot's conversion makes: its
    // level is not the slot's, and not filed.
    if (fwd) {
      EXPECT_EQ(Messages(), std::vector<std::string>{SavedNotConverted(
                                angle, kFwdFilterReason, "Horizontal", std::to_string(angle))});
      EXPECT_FALSE(TurntableRowMeasured(Project().turntable, true, angle / 5));
    } else {
      ASSERT_TRUE(Messages().empty()) << Messages()[0];
      EXPECT_NEAR(Row(true, angle / 5, 1000.0), kIdentityDb, 0.5);
    }
    Project().turntable.horizontal_db[angle / 5][PointAt(1000.0)] = 0.0f;
    plat::ClearMessageBoxRecord();
    Press(10640);  // "IRs -> SPLs"
    EXPECT_NEAR(Row(true, angle / 5, 1000.0), kIdentityDb, 0.5);
  }
}

// ---- The samples a slot keeps ----------------------------------------------------------------

// The identity with a half-amplitude reflection 11,000 samples after the direct sound (at
// sample 11,060). A "Rectangular" window of 12,000 would read both (a comb between -6.02 and
// +3.52 dB), but every conversion of the page reads through the widest window a slot holds,
// samples 52 to 9,999, which ends before the reflection: "IR -> SPL" says so once and reads the
// identity, the save files that conversion, and "IRs -> SPLs" of the slot writes the same row to
// 1e-4 dB (once "IR -> SPL" read the comb while "IRs -> SPLs" refused the window). A window of
// 9,000 reads the same, and nothing is said of it.
TEST_F(TurntableSavedLevelsTest, AWindowPastTheSlotIsFittedAndBothButtonsReadAlike) {
  ASSERT_NO_FATAL_FAILURE(RunHorizontalMls("identity"));
  // y[n] = x[n] + 0.5 x[n - 11,000], through a ring of the last 11,000 played values.
  struct Reflection {
    std::vector<double> ring = std::vector<double>(11000, 0.0);
    size_t at = 0;
    void operator()(const double* played, double* measured, uint32_t frames, uint32_t) {
      for (uint32_t i = 0; i < frames; i++) {
        measured[i] = played[i] + 0.5 * ring[at];
        ring[at] = played[i];
        at = (at + 1) % ring.size();
      }
    }
  };
  plat::SetVirtualDutProcessor(Reflection{});
  Press(10102);
  ASSERT_TRUE(WaitForRun());
  ASSERT_EQ(InPeak(), 60);
  struct Case {
    const char* width;
    const char* said;  // "" nothing
  };
  const Case cases[] = {
      {"12000",
       "Window Width 12000 (Samples 52 To 12051) Reaches Past The 10000 Samples Kept At Each "
       "Angle (Samples 0 To 9999)\nConverted With Window Width 9948 (Samples 52 To 9999)"},
      {"9000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ASSERT_TRUE(plat::ReplaceText(page_, 10149, c.width));
    plat::ClearMessageBoxRecord();
    Press(10151);  // "IR -> SPL"
    if (*c.said == '\0')
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
    else
      EXPECT_EQ(Messages(), std::vector<std::string>{c.said});
    for (int32_t k = PointAt(100.0); k <= PointAt(10000.0); k++)
      ASSERT_NEAR(CurrentDriverRecord->curves.spl_db[k], kIdentityDb, 0.05) << FrequencyGrid[k];
    const std::vector<float> page(CurrentDriverRecord->curves.spl_db,
                                  CurrentDriverRecord->curves.spl_db + kTurntableGridPoints);
    plat::ClearMessageBoxRecord();
    ASSERT_NO_FATAL_FAILURE(SaveAt({0}));
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    for (int32_t k = 0; k < kTurntableGridPoints; k++)
      ASSERT_EQ(Project().turntable.horizontal_db[0][k], page[size_t(k)]) << k;
    std::fill_n(Project().turntable.horizontal_db[0], kTurntableGridPoints, 0.0f);
    plat::ClearMessageBoxRecord();
    Press(10640);  // "IRs -> SPLs": the fit was said
    EXPECT_EQ(Messages(),
              std::vector<std::string>{
                  "No Impulse Saved At 5 To 360 Degrees\nThose Angles Were Left Out"});
    for (int32_t k = 0; k < kTurntableGridPoints; k++)
      ASSERT_NEAR(Project().turntable.horizontal_db[0][k], page[size_t(k)], 1e-4) << k;
  }
}

// The identity 13,000 samples late: its peak lies at sample 13,060, past the 10,000 a slot keeps.
// "Save At Angle" refuses it naming the peak (it once saved the slot's noise without a word,
// which "IRs -> SPLs" then read at -54.7 dB or refused naming a peak at sample 2,989); the slot
// stays empty. "IR -> SPL" with the window on the peak reads the identity.
TEST_F(TurntableSavedLevelsTest, AnImpulsePeakPastTheSlotIsNotSaved) {
  ASSERT_NO_FATAL_FAILURE(RunHorizontalMls("identity", 13000));
  ASSERT_EQ(InPeak(), 13060);
  plat::ClearMessageBoxRecord();
  ASSERT_NO_FATAL_FAILURE(SaveAt({0}));
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "The Impulse Peak At Sample 13060 Lies Past The 10000 Samples Kept At "
                            "Each Angle (Samples 0 To 9999)\nNothing Was Saved At 0 Degrees"});
  EXPECT_FALSE(TurntableSlotHoldsImpulse(0));
  plat::ClearMessageBoxRecord();
  Press(10640);
  EXPECT_EQ(Messages(), std::vector<std::string>{kNoSavedImpulseText});
  EXPECT_EQ(MeasuredRows(true), 0);
}

}  // namespace
}  // namespace kv::turntable_part_measured_views_test
