// The polar views' painters on images: the band rule against its definition, the direct pass of
// the map and the disc against the band-by-band scan, a piston's directivity through the map,
// the perspective stack's rows, the disc's bounds and labels, and the refusals.
#include "system/screens/polar_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "baffle/front_panel_state.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "system/screens/polar_bands.h"
#include "system/screens/polar_curve_store.h"
#include "system/screens/system_polar_dialog.h"
#include "system/screens/tests/polar_band_scan.h"
#include "system/screens/tests/system_test_support.h"

namespace kv {
namespace {

using system_test::kBlack;
using system_test::kWhite;

constexpr double kFs = 20.0, kFe = 20000.0;

// The grid the painters of views 0 and 1 compute: point i at fs (fe/fs)^((i + 1) / 750).
double GridHz(int32_t i) {
  return kFs * std::pow(kFe / kFs, (i + 1) / 750.0);
}

class PolarViews : public system_test::SystemStoreTest {
 protected:
  void SetUp() override {
    SystemStoreTest::SetUp();
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    PolarViewMode = 0;
    PolarNormalise = 0;
    PolarDataSource = 6;
    CopyFieldText(PolarLowestLevelText, "45.0");
    CopyFieldText(PolarStepUpText, "1.3");
    ProjectSlotRecord(0)->polar_display_switch = 0;
    for (int32_t i = 0; i < 750; i++) FrequencyGrid[i] = float(GridHz(i));
    Fill([](int32_t, int32_t) { return 0.0f; });
    ArmPolarScaleMessage();
  }
  // The polar texts are the program's, not the test's: the next test finds them as the
  // program starts with them, whatever this one typed.
  void TearDown() override {
    CopyFieldText(PolarLowestLevelText, "45.0");
    CopyFieldText(PolarStepUpText, "1.3");
    ArmPolarScaleMessage();
    SystemStoreTest::TearDown();
  }
  // Every stored level of both planes of the project: f(angle index, bin).
  template <typename F>
  static void Fill(F f) {
    ProjectRecord& p = *ProjectSlotRecord(0);
    for (int32_t a = 0; a < 37; a++)
      for (int32_t j = 0; j < 750; j++) {
        p.horizontal_polar_rows[a].values[j] = f(a, j);
        ProjectVerticalPolarRow(p, a)[1 + j] = f(a, j);
      }
  }
  static float* Row(int32_t a) { return ProjectSlotRecord(0)->horizontal_polar_rows[a].values; }
  // One stored level of both planes.
  static void Set(int32_t a, int32_t j, float v) {
    Row(a)[j] = v;
    ProjectVerticalPolarRow(*ProjectSlotRecord(0), a)[1 + j] = v;
  }
  static plat::Image Paint(int32_t mode, int32_t w, int32_t h, bool horizontal = true,
                           int32_t* result = nullptr) {
    PolarViewMode = mode;
    plat::Image image(w, h, kWhite);
    auto dc = plat::MakeImageDc(image);
    const int32_t r =
        horizontal ? PaintHorizontalPolarViews(*dc, w, h) : PaintVerticalPolarViews(*dc, w, h);
    if (result != nullptr) *result = r;
    dc->Flush();
    return image;
  }
  static plat::Colour Band(int32_t c) { return ColourRampColour(band_scan::RampOfBand(c)); }
};

// Dark: every channel below 64.
bool Dark(plat::Colour c) {
  return plat::RedOf(c) < 64 && plat::GreenOf(c) < 64 && plat::BlueOf(c) < 64;
}

// Light: every channel above 190.
bool Light(plat::Colour c) {
  return plat::RedOf(c) > 190 && plat::GreenOf(c) > 190 && plat::BlueOf(c) > 190;
}

// True when every core pixel (dark) of `text` drawn alone in the Helv font at (x, y) is dark in
// `image` too (light, for a text written in white), whatever lies under the text; a text one
// pixel off fails.
::testing::AssertionResult InkAt(const plat::Image& image, int32_t x, int32_t y, const char* text,
                                 bool white = false) {
  plat::Image alone(image.Width(), image.Height(), kWhite);
  {
    auto dc = plat::MakeImageDc(alone);
    dc->SetBkMode(plat::BkMode::Transparent);
    dc->SelectFont(kCadHelvFont);
    dc->TextOut(x, y, text);
    dc->Flush();
  }
  int32_t core = 0;
  for (int32_t py = std::max(0, y - 4); py < std::min(image.Height(), y + 16); py++)
    for (int32_t px = std::max(0, x - 4);
         px < std::min(image.Width(), x + 8 * int32_t(std::strlen(text)) + 8); px++)
      if (Dark(alone.Pixel(px, py))) {
        core++;
        if (white ? !Light(image.Pixel(px, py)) : !Dark(image.Pixel(px, py)))
          return ::testing::AssertionFailure()
                 << "'" << text << "' at (" << x << ", " << y << ") lacks (" << px << ", " << py
                 << ") " << std::hex << image.Pixel(px, py);
      }
  if (core < 3) return ::testing::AssertionFailure() << "'" << text << "' has no core pixels";
  return ::testing::AssertionSuccess();
}

// The highest band whose definition holds L, -1 for none.
int32_t DefinedBand(float L, float base, float step, bool normalised) {
  for (int32_t c = 36; c >= 0; c--)
    if (band_scan::InBand(c, L, base, step, normalised)) return c;
  return -1;
}

// ---- The band rule ------------------------------------------------------------------------------

TEST_F(PolarViews, BandRuleAgainstItsDefinition) {
  struct Case {
    const char* what;
    float base, step;
    bool normalised;
    float level;
    int32_t band;
  };
  const Case cases[] = {
      {"defaults: 91.9 dB is above 45 + 36 x 1.3", 45.0f, 1.3f, false, 91.9f, 36},
      {"defaults: 45 dB is the base itself", 45.0f, 1.3f, false, 45.0f, -1},
      {"defaults: just above the base", 45.0f, 1.3f, false, 45.01f, 0},
      {"on the edge base + 10 step", 45.0f, 1.25f, false, 57.5f, 9},
      {"just above that edge", 45.0f, 1.25f, false, 57.51f, 10},
      {"normalised: 36 steps", 0.0f, 2.0f, true, 72.0f, 36},
      {"normalised: within 0.0001 of 36 steps", 0.0f, 2.0f, true, 71.995f, 36},
      {"normalised: on the edge 35 steps", 0.0f, 2.0f, true, 70.0f, 34},
      {"normalised: zero", 0.0f, 2.0f, true, 0.0f, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PolarLevelBand({c.base, c.step, c.normalised}, c.level), c.band) << c.what;
    EXPECT_EQ(DefinedBand(c.level, c.base, c.step, c.normalised), c.band) << c.what;
  }
  // And across the whole scale, every level a band test meets.
  for (const bool normalised : {false, true})
    for (float L = -5.0f; L < 100.0f; L += 0.013f)
      ASSERT_EQ(PolarLevelBand({45.0f, 1.3f, normalised}, L),
                DefinedBand(L, 45.0f, 1.3f, normalised))
          << L << (normalised ? " normalised" : "");
  EXPECT_EQ(ColourRampColour(BandRampEntry(36)), plat::Rgb(128, 0, 0));
  EXPECT_EQ(ColourRampColour(BandRampEntry(0)), plat::Rgb(0, 0, 128));
  for (int32_t k = 0; k < 37; k++)
    if (k != 18 && k != 19) {
      EXPECT_EQ(LegendColourOrder(k), BandColourOrder(k)) << k;
    }
  EXPECT_EQ(LegendColourOrder(18), 18);
  EXPECT_EQ(BandColourOrder(18), 36);
  EXPECT_EQ(LegendColourOrder(19), 36);
  EXPECT_EQ(BandColourOrder(19), 18);
}

// Normalised, the global maximum takes the top band; a point whose stored level is below
// base - 115 stays blank however loud it is against the on-axis curve.
TEST_F(PolarViews, NormalisedTopBandAndBlankBelowTheFloor) {
  PolarNormalise = 1;
  Fill([](int32_t, int32_t) { return -20.0f; });
  Row(10)[300] = 0.0f;
  const int32_t w = 847, h = 568;
  const float q = float(h - 40) / 18.0f;
  plat::Image map(w, h, kWhite);
  {
    auto dc = plat::MakeImageDc(map);
    PaintDirectivityMapCells(*dc, w, h, true);
  }
  EXPECT_EQ(map.Pixel(int32_t(61 + 300 * (w - 80) / 750.0f), int32_t(19 + 10 * q / 2)), Band(36));
  // The disc, which subtracts no Max_Diff: the sector from +60 to +65 degrees (angle index 30,
  // stored -71 < 45 - 115) is blank, the one before it (-69) in the top band.
  Fill([](int32_t a, int32_t) {
    return a == 18 ? -72.0f : a == 29 ? -69.0f : a == 30 ? -71.0f : -20.0f;
  });
  plat::Image disc(w, h, kWhite);
  {
    auto dc = plat::MakeImageDc(disc);
    PaintCircularDirectivityCells(*dc, w, h, true);
  }
  const float cx = 60.0f + (w - 80) / 2.0f, cy = 20.0f + q;
  auto at = [&](double deg, double r) {
    return disc.Pixel(int32_t(cx + r * std::sin(deg * M_PI / 180)),
                      int32_t(cy + r * std::cos(deg * M_PI / 180)));
  };
  EXPECT_EQ(at(62.5, 150), kWhite);
  EXPECT_EQ(at(57.0, 150), Band(36));
  EXPECT_EQ(at(-30.0, 150), Band(36));
}

TEST_F(PolarViews, TiesGoToTheLowerAngleThenBinAndTheVerticalTextSitsBelow) {
  Fill([](int32_t, int32_t) { return -30.0f; });
  Set(7, 100, 3.0f);
  Set(5, 400, 3.0f);
  Set(5, 200, 3.0f);
  Set(18, 600, -10.0f);
  Set(18, 500, -10.0f);
  const PolarMaxima m = SearchPolarMaxima(PolarLevelsOf(true, 6));
  EXPECT_EQ(m.global_angle, 5);
  EXPECT_EQ(m.global_bin, 200);
  EXPECT_EQ(m.global_max, 3.0f);
  EXPECT_EQ(m.on_axis_bin, 500);
  EXPECT_FLOAT_EQ(m.max_diff, 27.0f);  // | |3| - |-30| |
  const int32_t w = 847, h = 568;
  const float q = float(h - 40) / 18.0f;
  const int32_t x = int32_t(61 + 200 * (w - 80) / 750.0f - 30), y = int32_t(19 + 5 * q / 2);
  const plat::Image horizontal = Paint(1, w, h, true);
  const plat::Image vertical = Paint(1, w, h, false);
  EXPECT_TRUE(InkAt(horizontal, x, y - 17, "Global_Max = 3.0dB"));
  EXPECT_TRUE(InkAt(vertical, x, y + 5, "Global_Max = 3.0dB"));
  // At the first row the horizontal text would climb onto the title, at the last row the
  // vertical one would fall onto the frequency labels: each goes to the other side instead.
  struct Edge {
    int32_t angle;
    bool horizontal;
    int32_t dy;
  };
  for (const Edge e : {Edge{0, true, 5}, Edge{36, false, -17}, Edge{36, true, -17},
                       Edge{0, false, 5}}) {
    Fill([](int32_t, int32_t) { return -30.0f; });
    Set(e.angle, 200, 4.0f);
    const int32_t ye = int32_t(19 + e.angle * q / 2);
    EXPECT_TRUE(InkAt(Paint(1, w, h, e.horizontal), x, ye + e.dy, "Global_Max = 4.0dB"))
        << e.angle << (e.horizontal ? " horizontal" : " vertical");
  }
  // At the ends of the frequency axis the texts move sideways into the frame (61 .. w - 21):
  // the global maximum at the last bin, the on-axis maximum at the first.
  Fill([](int32_t, int32_t) { return -30.0f; });
  Set(5, 748, 4.0f);
  Set(18, 0, -10.0f);
  int32_t width = 0;
  {
    plat::Image scratch(10, 10, kWhite);
    auto dc = plat::MakeImageDc(scratch);
    dc->SelectFont(kCadHelvFont);
    width = dc->TextExtent("Global_Max = 4.0dB").cx;
  }
  const plat::Image ends = Paint(1, w, h, true);
  EXPECT_TRUE(InkAt(ends, w - 21 - width, y - 17, "Global_Max = 4.0dB"));
  EXPECT_TRUE(InkAt(ends, 61, int32_t(19 + 18 * q / 2) + 5, "On_Axis_Max = -10.0dB"));
}

// ---- The direct pass against the scan ----------------------------------------------------------

// A set with every band, sharp steps between neighbouring angles and a few rows below the floor.
void FillVaried() {
  ProjectRecord& p = *ProjectSlotRecord(0);
  for (int32_t a = 0; a < 37; a++)
    for (int32_t j = 0; j < 750; j++) {
      float v = float(-38.0 + 40.0 * std::fabs(std::sin(0.013 * j * (1 + a % 5) + 0.7 * a)));
      if (a == 33 && j % 97 < 40) v = -80.0f;
      if (a == 18) v = float(-2.0 + std::sin(0.02 * j));
      p.horizontal_polar_rows[a].values[j] = v;
      ProjectVerticalPolarRow(p, a)[1 + j] = v;
    }
}

TEST_F(PolarViews, DirectPassPaintsWhatTheBandScanPaints) {
  FillVaried();
  const PolarLevelSet set = PolarLevelsOf(true, 6);
  for (const bool disc : {false, true})
    for (const auto& [w, h] : {std::pair{500, 460}, std::pair{847, 568}})
      for (const bool normalised : {false, true}) {
        SCOPED_TRACE(::testing::Message() << (disc ? "disc " : "map ") << w << " x " << h
                                          << (normalised ? " normalised" : ""));
        PolarNormalise = normalised ? 1 : 0;
        plat::Image direct(w, h, kWhite), scan(w, h, kWhite);
        {
          auto dc = plat::MakeImageDc(direct);
          disc ? PaintCircularDirectivityCells(*dc, w, h, true)
               : PaintDirectivityMapCells(*dc, w, h, true);
          dc->Flush();
        }
        {
          auto dc = plat::MakeImageDc(scan);
          const band_scan::ScanInput in{set.rows, 45.0f, 1.3f, normalised, w, h};
          disc ? band_scan::DiscScan(*dc, in) : band_scan::MapScan(*dc, in);
          dc->Flush();
        }
        int32_t differ = 0, painted = 0;
        for (int32_t y = 0; y < h; y++)
          for (int32_t x = 0; x < w; x++) {
            differ += direct.Pixel(x, y) != scan.Pixel(x, y);
            painted += scan.Pixel(x, y) != kWhite;
          }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(painted, w * h / 8);
      }
}

// ---- A piston through the map ------------------------------------------------------------------

// 20 log10 |2 J1(x) / x|, x = k a sin(theta), a = 12.5 cm.
double PistonDb(double theta_deg, double f) {
  const double x = std::fabs(2 * M_PI * f / 343.0 * 0.125 * std::sin(theta_deg * M_PI / 180));
  if (std::fabs(x) < 1e-9) return 0.0;
  return 20 * std::log10(std::fabs(2 * std::cyl_bessel_j(1.0, x) / x) + 1e-30);
}

TEST_F(PolarViews, PistonDirectivityThroughTheMap) {
  Fill([](int32_t a, int32_t j) { return float(PistonDb(5.0 * a - 90, GridHz(j))); });
  CopyFieldText(PolarLowestLevelText, "55");
  CopyFieldText(PolarStepUpText, "1");
  const int32_t w = 847, h = 568;
  const float q = float(h - 40) / 18.0f, dx = float(w - 80) / 750.0f;
  const plat::Image image = Paint(1, w, h);
  // The band a pixel shows: the highest of the cells over it, each from the closed form at its
  // two angles, interpolated in 20 steps; nullopt-like -2 when a level lies near an edge.
  auto expected = [&](int32_t px, int32_t py) {
    int32_t best = -1;
    for (int32_t a = 0; a < 36; a++)
      for (int32_t n = 0; n < 20; n++) {
        const float y = 19.0f + a * q / 2.0f + 0.75f * n;
        if (!(y < h - 22) || py < int32_t(y - 2) || py >= int32_t(y + 2)) continue;
        for (int32_t j = std::max(0, int32_t((px - 63) / dx) - 2); j < 748; j++) {
          const float x = 61.0f + j * dx;
          if (int32_t(x - 2) > px) break;
          if (px >= int32_t(x + 2)) continue;
          const double la = 90 + PistonDb(5.0 * a - 90, GridHz(j)),
                       lb = 90 + PistonDb(5.0 * a - 85, GridHz(j));
          const double L = la + n * (lb - la) * 0.05;
          const double above = (L - 55.0);
          if (std::fabs(above - std::round(above)) < 0.02) return -2;
          const int32_t c = L <= 55.0 ? -1 : L > 91.0 ? 36 : int32_t(std::ceil(above)) - 1;
          best = std::max(best, c);
        }
      }
    return best;
  };
  int32_t probes = 0;
  for (int32_t py = 40; py < h - 30 && probes < 20; py += 23)
    for (int32_t px = 150; px < w - 30 && probes < 20; px += 97) {
      const int32_t band = expected(px, py);
      if (band == -2 || image.Pixel(px, py) == plat::Rgb(0, 128, 0)) continue;
      EXPECT_EQ(image.Pixel(px, py), band < 0 ? kWhite : Band(band))
          << px << ", " << py << " band " << band;
      probes++;
    }
  EXPECT_EQ(probes, 20);
}

// ---- View 0 ------------------------------------------------------------------------------------

TEST_F(PolarViews, StackRowsLabelsClampReverseAndNormalise) {
  const int32_t w = 847, h = 568;
  const float q = float(h - 40) / 18.0f, kx = (w - 125) / 750.0f, yf = 11 * q + 25;
  const plat::Colour back = ColourRampColour(0), front = ColourRampColour(19);
  plat::Image image = Paint(0, w, h);
  // The labels beside the rows; the top one kept clear of the frame's top line (18, 2 wide).
  for (int32_t n = 0; n <= 10; n++) {
    const std::string text = std::to_string(100 - 5 * n);
    EXPECT_TRUE(InkAt(image, w - 41, std::max(int32_t(n * q + 19), 20), text.c_str()));
  }
  // Stored 0 = 90 dB: the back curve's outline on the third row; its fill (angle -90, ramp 0)
  // just under it, above the next curve's outline.
  const int32_t x = int32_t(80 + 375 * kx);
  EXPECT_EQ(image.Pixel(x, int32_t(25 + 2 * q)), kBlack);
  EXPECT_EQ(image.Pixel(x, int32_t(25 + 2 * q) + 2), back);
  EXPECT_TRUE(InkAt(image, w - 44, int32_t(11 * q + 20), "-90 deg"));
  // 110 dB at the back stops at y = 20.
  Row(0)[375] = 20.0f;
  image = Paint(0, w, h);
  EXPECT_EQ(image.Pixel(x, 20), kBlack);
  EXPECT_NE(image.Pixel(x, 19), kBlack);
  // Reversed: +90 degrees at the back in its own colour (ramp 19), -90 at the front (ramp 0).
  ProjectSlotRecord(0)->polar_display_switch = 1;
  Row(0)[375] = 0.0f;
  image = Paint(0, w, h);
  EXPECT_EQ(image.Pixel(x, int32_t(25 + 2 * q) + 2), front);
  const float lift = 36 * q / 6;
  EXPECT_EQ(image.Pixel(int32_t(80 + 375 * kx - 72), int32_t(25 + 2 * q + lift) + 2), back);
  EXPECT_TRUE(InkAt(image, w - 44, int32_t(11 * q + 20), "+90 deg"));
  // A 2 from a file reverses curves and labels alike.
  ProjectSlotRecord(0)->polar_display_switch = 2;
  EXPECT_EQ(Paint(0, w, h), image);
  // Normalised: bins 300..449 with the on-axis level at -50 get no fill; the front outline runs
  // on its baseline there.
  ProjectSlotRecord(0)->polar_display_switch = 0;
  PolarNormalise = 1;
  for (int32_t j = 300; j < 450; j++) Row(18)[j] = -50.0f;
  image = Paint(0, w, h);
  const int32_t yb = int32_t(yf + lift);
  for (const int32_t j : {200, 375, 600}) {
    const int32_t fx = int32_t(80 + j * kx - 72);
    const bool blank = j >= 300 && j < 450;
    EXPECT_EQ(image.Pixel(fx, yb - 2) == front, !blank) << j;
    EXPECT_EQ(image.Pixel(fx, yb) == kBlack, blank) << j;
  }
}

// ---- View 2 ------------------------------------------------------------------------------------

TEST_F(PolarViews, DiscBoundsRingLabelsAndTheGlobalMaximumText) {
  const plat::Colour band = Band(PolarLevelBand({45.0f, 1.3f, false}, 90.0f));
  struct Case {
    int32_t w;
    bool cut;
  };
  for (const Case c : {Case{847, false}, Case{700, true}, Case{600, true}}) {
    const int32_t h = 568;
    const float q = float(h - 40) / 18.0f, cx = 60.0f + (c.w - 80) / 2.0f, cy = 20 + q;
    const plat::Image image = Paint(2, c.w, h);
    auto any_band = [&](int32_t x) {
      for (int32_t y = int32_t(cy) - 2; y < int32_t(cy) + 30; y++)
        if (image.Pixel(x, y) == band) return true;
      return false;
    };
    if (c.cut) {
      EXPECT_TRUE(any_band(61)) << c.w;
      EXPECT_FALSE(any_band(59)) << c.w;
      EXPECT_TRUE(any_band(c.w - 22)) << c.w;
      EXPECT_FALSE(any_band(c.w - 21)) << c.w;
    } else {
      EXPECT_TRUE(any_band(int32_t(cx - 372))) << "the -90 degree end fits";
      EXPECT_TRUE(any_band(int32_t(cx + 372))) << "the +90 degree ray fits";
      EXPECT_FALSE(any_band(int32_t(cx - 378)));
      // Ring labels: bin m in kHz, the last ring the stop frequency.
      for (const int32_t m : {0, 100, 700}) {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", GridHz(m) / 1000);
        const int32_t lx = int32_t(cx - 4 + m / 2.0f), ly = int32_t(q + 5);
        EXPECT_TRUE(InkAt(image, lx, ly, text)) << m;
      }
      const int32_t lx = int32_t(cx - 4 - 375), ly = int32_t(q + 5);
      EXPECT_TRUE(InkAt(image, lx, ly, "20.00"));
    }
  }
  // The global maximum at -90 degrees, bin 100: its text held at y = q + 22, in white on the
  // dark cells of 90 dB.
  Row(0)[100] = 5.0f;
  const int32_t w = 847, h = 568;
  const float q = float(h - 40) / 18.0f, cx = 60.0f + (w - 80) / 2.0f;
  const plat::Image image = Paint(2, w, h);
  const int32_t x = int32_t(cx + 50 * std::sin(-90 / 57.288f) - 30);
  EXPECT_TRUE(InkAt(image, x, int32_t(q + 22), "Global_Max = 5.0dB", true));
}

// ---- Texts against the frame and the cells ------------------------------------------------------

// Every view's frame has its top line at y = 18, two pixels wide (rows 18 and 19). No text over
// the frame's columns may stand on it: the box each text is laid out in (its traced cell widened
// by the drop the Helv font's cell shows when drawn alone) keeps off those rows. The title sits
// in its own box above.
TEST_F(PolarViews, NoTextSitsOnTheFramesTopLine) {
  int32_t drop = 0;
  {
    std::vector<plat::Dc::TracedText> alone;
    plat::Image scratch(100, 100, kWhite);
    auto dc = plat::MakeImageDc(scratch);
    dc->SelectFont(kCadHelvFont);
    plat::Dc::TraceTexts(&alone);
    dc->TextOut(0, 50, "100");
    plat::Dc::TraceTexts(nullptr);
    ASSERT_EQ(alone.size(), 1u);
    drop = alone[0].cell.top - 50;
  }
  struct View {
    int32_t mode, frame_left, frame_right_inset;
    const char* title;
  };
  const int32_t w = 847, h = 568;
  Set(18, 300, 3.0f);  // the maxima away from the top row
  for (const View v : {View{0, 2, 5, "Polar Spectrum vs. Frequency"},
                       View{1, 59, 19, "Directivity vs. Frequency"},
                       View{2, 59, 10, "Directivity vs. Frequency"}}) {
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    Paint(v.mode, w, h);
    plat::Dc::TraceTexts(nullptr);
    ASSERT_FALSE(texts.empty()) << v.mode;
    for (const plat::Dc::TracedText& t : texts) {
      if (t.text == v.title) continue;
      const plat::Rect& c = t.cell;
      const bool over_columns = c.right > v.frame_left && c.left < w - v.frame_right_inset;
      const bool on_line = c.top - drop < 20 && c.bottom + drop > 18;
      EXPECT_FALSE(over_columns && on_line)
          << "view " << v.mode << ": \"" << t.text << "\" laid out at " << c.left << ","
          << c.top - drop << "-" << c.right << "," << c.bottom + drop;
    }
  }
}

// The maxima texts read on whatever cells lie under them: a loud field (the dark red end of the
// scale) and a quiet one (the pale middle), on the map and on the disc. Within each text's cell
// the commonest colour is the cell's, the rest the glyphs' ink; ink and cell stand at least 100
// apart in luminance.
TEST_F(PolarViews, MaximaTextsReadOnTheirCells) {
  auto luma = [](plat::Colour c) {
    return 0.299 * plat::RedOf(c) + 0.587 * plat::GreenOf(c) + 0.114 * plat::BlueOf(c);
  };
  struct Case {
    int32_t mode;
    float level;  // stored level of the field; 90 dB added (base 45, step 1.3)
  };
  const int32_t w = 847, h = 568;
  for (const Case c : {Case{1, 2.0f}, Case{1, -25.0f}, Case{2, 2.0f}, Case{2, -25.0f}}) {
    SCOPED_TRACE(::testing::Message() << "view " << c.mode << ", level " << c.level);
    Fill([&](int32_t, int32_t) { return c.level; });
    Set(8, 300, c.level + 2.0f);
    PolarViewMode = c.mode;
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    plat::Image image(w, h, kWhite);
    {
      auto dc = plat::MakeImageDc(image);
      PaintHorizontalPolarViews(*dc, w, h);
      dc->Flush();
    }
    plat::Dc::TraceTexts(nullptr);
    int32_t checked = 0;
    for (const plat::Dc::TracedText& t : texts) {
      if (t.text.rfind("Global_Max", 0) != 0 && t.text.rfind("On_Axis_Max", 0) != 0) continue;
      std::vector<std::pair<plat::Colour, int32_t>> counts;
      for (int32_t y = t.cell.top; y < t.cell.bottom; y++)
        for (int32_t x = t.cell.left; x < t.cell.right; x++) {
          const plat::Colour p = image.Pixel(x, y);
          auto it = std::find_if(counts.begin(), counts.end(),
                                 [&](const auto& e) { return e.first == p; });
          if (it == counts.end())
            counts.push_back({p, 1});
          else
            it->second++;
        }
      ASSERT_FALSE(counts.empty()) << t.text;
      const plat::Colour cell =
          std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
          })->first;
      // The ink: the pixels farthest in luminance from the cell's colour.
      double farthest = 0.0;
      for (const auto& [colour, n] : counts)
        farthest = std::max(farthest, std::abs(luma(colour) - luma(cell)));
      EXPECT_GE(farthest, 100.0) << "\"" << t.text << "\" on " << std::hex << cell;
      checked++;
    }
    EXPECT_EQ(checked, 2);
  }
}

// ---- Narrow windows -----------------------------------------------------------------------------

// The dark columns of the frequency labels' row, in runs parted by at least 3 blank columns.
std::vector<std::pair<int32_t, int32_t>> LabelRuns(const plat::Image& image, int32_t h) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  int32_t blank = 3;
  for (int32_t x = 0; x < image.Width(); x++) {
    bool ink = false;
    for (int32_t y = h - 15; y < std::min(h, h - 5); y++) ink = ink || Dark(image.Pixel(x, y));
    if (ink && blank >= 3) runs.push_back({x, x});
    if (ink) runs.back().second = x;
    blank = ink ? 0 : blank + 1;
  }
  return runs;
}

// A window as narrow as the one the views open in by default: the frequency labels of views 0
// and 1 never run into each other (no run of ink is wider than the widest label), and the disc
// of view 2, whose radius does not shrink with the window, keeps its grid and labels inside the
// frame: the legend's boxes keep their own colours and nothing is drawn right of the frame.
TEST_F(PolarViews, NarrowWindowsKeepLabelsApartAndTheDiscInsideItsFrame) {
  const int32_t h = 460;
  int32_t widest = 0;
  {
    plat::Image scratch(10, 10, kWhite);
    auto dc = plat::MakeImageDc(scratch);
    dc->SelectFont(kCadHelvFont);
    for (const char* t : {"100", "200", "400", "600", "10k", "20k", "Hz"})
      widest = std::max(widest, dc->TextExtent(t).cx);
  }
  // Up to 20 kHz and up to 100 kHz, where the last labels reach the unit "Hz".
  for (const int32_t stop_code : {5, 7})
    for (const int32_t mode : {0, 1})
      for (const int32_t w : {287, 400, 847}) {
        FrequencyRangeCodes[1] = stop_code;
        const plat::Image image = Paint(mode, w, h);
        const auto runs = LabelRuns(image, h);
        const std::string where = "view " + std::to_string(mode) + " width " + std::to_string(w) +
                                  " code " + std::to_string(stop_code);
        EXPECT_GE(runs.size(), w > 400 ? 15u : 5u) << where;
        for (const auto& [from, to] : runs)
          EXPECT_LE(to - from + 1, widest + 1)
              << where << ": labels meet at x " << from << ".." << to;
      }
  FrequencyRangeCodes[1] = 5;
  const int32_t w = 447;
  const float q = float(h - 40) / 18.0f;
  const plat::Image image = Paint(2, w, h);
  for (int32_t row = 0; row < kPolarBandCount; row++) {
    const int32_t y = int32_t(row * q / 2.0f + 12.0f);
    const plat::Colour box = ColourRampColour(LegendColourOrder(row));
    for (int32_t by = y + 2; by < y + 9; by++)
      for (int32_t bx = 27; bx < 39; bx++)
        ASSERT_EQ(image.Pixel(bx, by), box) << "legend row " << row << " at " << bx << ", " << by;
  }
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = w - 8; x < w; x++)
      ASSERT_EQ(image.Pixel(x, y), kWhite) << x << ", " << y;
}

// ---- Refusals and edges
// --------------------------------------------------------------------------

TEST_F(PolarViews, RefusedScaleSpeaksOnceAndLeavesFrameAndTitle) {
  struct Case {
    const char* base;
    const char* step;
    const char* message;  // nullptr: accepted
  };
  const Case cases[] = {{"100", "1.3", nullptr},
                        {"1", "20", nullptr},
                        {"100.5", "1.3", kBaseLevelMessage},
                        {"0.5", "1.3", kBaseLevelMessage},
                        {"45", "20.5", kStepUpMessage},
                        {"45", "0", kStepUpMessage}};
  const int32_t w = 847, h = 568;
  const plat::Colour yellow = plat::Rgb(255, 255, 64);
  for (const Case& c : cases)
    for (const int32_t mode : {1, 2}) {
      SCOPED_TRACE(::testing::Message() << c.base << " / " << c.step << " view " << mode);
      CopyFieldText(PolarLowestLevelText, c.base);
      CopyFieldText(PolarStepUpText, c.step);
      ArmPolarScaleMessage();
      plat::ClearMessageBoxRecord();
      int32_t result = -1;
      const plat::Image first = Paint(mode, w, h, true, &result);
      Paint(mode, w, h, false);  // the other window with the same texts
      EXPECT_EQ(result, c.message == nullptr ? 0 : 1);
      EXPECT_EQ(first.Pixel(w / 2 - 140, 11), yellow);
      const bool legend = first.Pixel(32, 17) != kWhite;
      EXPECT_EQ(legend, c.message == nullptr);
      if (c.message == nullptr) {
        EXPECT_TRUE(plat::ShownMessageBoxes().empty());
        continue;
      }
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
      // A new text speaks again.
      CopyFieldText(PolarLowestLevelText, c.base[0] == '1' ? "101" : "0.25");
      Paint(mode, w, h);
      EXPECT_EQ(plat::ShownMessageBoxes().size(), 2u);
    }
}

TEST_F(PolarViews, SourceOutOfRangeDrawsTheFrameOnlyAndTinyWindowsStayFinite) {
  PolarDataSource = 7;
  const int32_t w = 847, h = 568;
  for (const int32_t mode : {0, 1, 2}) {
    const plat::Image image = Paint(mode, w, h);
    int32_t ramp = 0;
    for (int32_t y = 30; y < h - 30; y += 3)
      for (int32_t x = 70; x < w - 30; x += 3)
        for (int32_t e = 0; e < 37; e++)
          ramp += image.Pixel(x, y) == ColourRampColour(e) && e != 18;
    EXPECT_EQ(ramp, 0) << mode;
  }
  PolarDataSource = 6;
  for (const int32_t mode : {0, 1, 2})
    for (const int32_t width : {0, 10, 80, 125}) {
      Paint(mode, width, 460);
      for (const float f : FrequencyGrid) ASSERT_TRUE(std::isfinite(f)) << mode << " " << width;
    }
}

}  // namespace
}  // namespace kv
