// The driver plot painters drawn into an image of 830 x 400 pixels (one pixel
// per bin, e = 20 pixels per division) on the 5 Hz .. 100 kHz range: the
// curves of a known record land on the rows the mapping formulas give, grid
// dots and lines sit where they are computed, labels are where they belong,
// and the complex refreshes store what the closed formulas give.
#include "data/driver_plot_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include <memory>

#include "app/testing/startup_fixture.h"
#include "data/amplitude_model.h"
#include "data/driver_plot_mapping.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr int32_t kCurvesW = 830;
constexpr int32_t kCurvesH = 400;
constexpr plat::Colour kCurvesMagenta = plat::Rgb(255, 0, 255);
constexpr plat::Colour kCurvesBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kGreenPhase = plat::Rgb(0, 164, 0);
constexpr plat::Colour kGridDot = plat::Rgb(0, 128, 0);
constexpr plat::Colour kRed = plat::Rgb(192, 0, 0);
constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);
constexpr plat::Colour kGrey = plat::Rgb(128, 128, 128);  // image background

// Hand-computed rows on this plot (reference 90 dB, 5 dB and 10 ohm per division).
int32_t SplRow(double spl) {
  return int32_t(20 + 7 * 20 + (90.0 - spl) * 20 / 5);
}
int32_t PhaseRow(double deg) {
  return int32_t(20 + 9 * 20 - deg * 0.05 * 20);
}
int32_t OhmRow(double ohm) {
  return int32_t(kCurvesH - 20 - ohm * 20 / 10);
}

class DriverPlotCurvesTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_NE(CurrentDriverRecord, nullptr);
    r_ = CurrentDriverRecord;
    FrequencyRangeCodes[0] = 2;  // 5 Hz
    FrequencyRangeCodes[1] = 7;  // 100 kHz
    ChildClientSize[kWinDriverEditor] = ClientSize{kCurvesW, kCurvesH};
    CopyFieldText(r_->box_plot_scale_texts[0], "90");
    CopyFieldText(r_->box_plot_scale_texts[1], "5");
    CopyFieldText(r_->box_plot_scale_texts[3], "10");
    r_->import_source = 0;
    // SPL rising 60 -> 120 dB, phase falling +150 -> -150 degrees,
    // impedance rising 2 -> 152 ohm.
    for (int32_t i = 0; i < 750; ++i) {
      r_->curves.spl_db[i] = 60.0f + 0.08f * float(i);
      r_->curves.spl_phase[i] = 150.0f - 0.4f * float(i);
      r_->curves.impedance[i] = 2.0f + 0.2f * float(i);
      r_->curves.impedance_phase[i] = -60.0f + 0.16f * float(i);
    }
    image_ = plat::Image(kCurvesW, kCurvesH, kGrey);
    dc_ = plat::MakeImageDc(image_);
  }
  void TearDown() override {
    dc_.reset();
    StartedProgram::TearDown();
  }

  plat::Colour At(int32_t x, int32_t y) {
    dc_->Flush();
    return image_.Pixel(x, y);
  }
  // Whether a pixel of colour c lies within `slack` rows of y at column x.
  bool Near(int32_t x, int32_t y, plat::Colour c, int32_t slack = 1) {
    dc_->Flush();
    for (int32_t d = -slack; d <= slack; ++d)
      if (image_.Pixel(x, y + d) == c) return true;
    return false;
  }
  // Pixels inside a rectangle that differ from the colour `bg` (ink of text,
  // or a label's opaque cell on the image's background).
  int32_t Inked(int32_t left, int32_t top, int32_t right, int32_t bottom, plat::Colour bg) {
    dc_->Flush();
    int32_t n = 0;
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x) n += image_.Pixel(x, y) != bg;
    return n;
  }

  DriverRecord* r_ = nullptr;
  plat::Image image_;
  std::unique_ptr<plat::Dc> dc_;
};

TEST_F(DriverPlotCurvesTest, SplViewDrawsTheCurveOnItsRowsOverTheGrid) {
  r_->driver_plot_mode = 1;
  EXPECT_EQ(PaintDriverSplCurve(*dc_, kSplOverlayNone), 0);
  EXPECT_EQ(r_->driver_plot_mode, 0);

  // Bin i lies at column 60 + i.
  for (int32_t bin : {50, 200, 375, 500, 700}) {
    const double spl = 60.0 + 0.08 * bin;
    EXPECT_TRUE(Near(60 + bin, SplRow(spl), kCurvesMagenta)) << bin;
    EXPECT_FALSE(Near(60 + bin, SplRow(spl) - 12, kCurvesMagenta, 2)) << bin;
  }
  // Levels above the top line stay on row 19.
  r_->curves.spl_db[740] = 200.0f;
  PaintDriverSplCurve(*dc_, kSplOverlayNone);
  EXPECT_EQ(At(60 + 740, 19), kCurvesMagenta);

  // Frame, horizontal dots on even columns of lines 1..17, zero-phase line.
  const plat::Colour navy = plat::Rgb(0, 0, 164);
  EXPECT_EQ(At(59, 210), navy);
  EXPECT_EQ(At(58, 210), kGrey);
  EXPECT_EQ(At(200, 18), navy);
  EXPECT_EQ(At(200, 17), kGrey);
  EXPECT_EQ(At(401, 310), kWhite);  // inside the frame, off the lines
  for (int32_t line : {1, 4, 10, 17}) {
    EXPECT_EQ(At(64, 20 + 20 * line), kGridDot) << line;
    EXPECT_EQ(At(65, 20 + 20 * line), kWhite) << line;
  }
  EXPECT_EQ(At(700, 200), kRed);
  EXPECT_EQ(At(100, 200), kRed);

  // Vertical lines at x = 60 + 750 log10(f / 5) / log10(20000), dots on odd rows.
  for (double f : {10.0, 30.0, 1000.0}) {
    const int32_t x = int32_t(60.0 + 750.0 * std::log10(f / 5.0) / std::log10(20000.0));
    EXPECT_EQ(At(x, 101), kGridDot) << f;
    EXPECT_EQ(At(x, 102), kWhite) << f;
  }

  // Title box and text.
  EXPECT_EQ(At(kCurvesW / 2 + 130, 11), plat::Rgb(255, 255, 64));
  EXPECT_GT(Inked(kCurvesW / 2 - 80, 4, kCurvesW / 2 + 100, 18, plat::Rgb(255, 255, 64)), 20);

  // Frequency labels below the plot for 1k, none for 5k.
  auto column = [](double f) {
    return int32_t(60.0 + 750.0 * std::log10(f / 5.0) / std::log10(20000.0));
  };
  const plat::Colour panel = plat::Rgb(158, 194, 216);
  EXPECT_GT(Inked(column(1000) - 1, kCurvesH - 15, column(1000) + 9, kCurvesH - 2, kGrey), 10);
  EXPECT_EQ(Inked(column(5000) - 1, kCurvesH - 15, column(5000) + 9, kCurvesH - 2, kGrey), 0);
  EXPECT_GT(Inked(kCurvesW - 20, kCurvesH - 15, kCurvesW - 4, kCurvesH - 2, kGrey), 10);  // "Hz"

  // Level and phase panels with a label on every line.
  EXPECT_EQ(At(4, 3), plat::Rgb(158, 194, 216));
  EXPECT_EQ(At(31, kCurvesH - 3), plat::Rgb(158, 194, 216));
  for (int32_t line : {0, 7, 17}) {
    const int32_t y = 10 + 20 * line;
    EXPECT_GT(Inked(3, y, 28, y + 8, panel), 0) << line;
    EXPECT_GT(Inked(30, y, 55, y + 8, panel), 0) << line;
  }
  // The grid painter recomputed the plot's frequency grid.
  EXPECT_NEAR(FrequencyGrid[749], 100000.0f, 20.0f);
  EXPECT_EQ(FrequencyGridColumns[100], 161);
}

TEST_F(DriverPlotCurvesTest, ReferenceLevelMovesTheCurveToLine7) {
  CopyFieldText(r_->box_plot_scale_texts[0], "100");
  for (float& v : r_->curves.spl_db) v = 100.0f;
  PaintDriverSplCurve(*dc_, kSplOverlayNone);
  EXPECT_EQ(At(300, 160), kCurvesMagenta);
  EXPECT_NE(At(300, 200), kCurvesMagenta);
}

TEST_F(DriverPlotCurvesTest, PhaseOverlayAndImportedPhaseUseTheirPens) {
  PaintDriverSplCurve(*dc_, kSplOverlayPhase);
  for (int32_t bin : {100, 600})  // away from where the level crosses
    EXPECT_TRUE(Near(60 + bin, PhaseRow(150.0 - 0.4 * bin), kGreenPhase)) << bin;

  // The window's paint draws the phase only for an imported measurement.
  r_->driver_plot_mode = 0;
  image_ = plat::Image(kCurvesW, kCurvesH, kGrey);
  dc_ = plat::MakeImageDc(image_);
  PaintDriverEditorPlot(*dc_);
  EXPECT_FALSE(Near(60 + 100, PhaseRow(150.0 - 40.0), kCurvesBlack));
  r_->import_source = 1;
  PaintDriverEditorPlot(*dc_);
  EXPECT_TRUE(Near(60 + 100, PhaseRow(150.0 - 40.0), kCurvesBlack));
  EXPECT_TRUE(Near(60 + 100, SplRow(68.0), kCurvesMagenta));

  // Impedance view: magnitude, and the phase in dark red when imported.
  r_->driver_plot_mode = 1;
  PaintDriverEditorPlot(*dc_);
  EXPECT_TRUE(Near(60 + 200, OhmRow(42.0), kCurvesMagenta));
  EXPECT_TRUE(Near(60 + 600, PhaseRow(-60.0 + 96.0), kRed));
}

TEST_F(DriverPlotCurvesTest, ImpedanceViewDrawsMagnitudeOnly) {
  EXPECT_EQ(PaintDriverImpedanceCurve(*dc_), 0);
  EXPECT_EQ(r_->driver_plot_mode, 1);
  for (int32_t bin : {0, 100, 300, 600})
    EXPECT_TRUE(Near(60 + bin, OhmRow(2.0 + 0.2 * bin), kCurvesMagenta)) << bin;
  // No phase curve, and the impedance labels panel reads ohms.
  EXPECT_FALSE(Near(60 + 600, PhaseRow(-60.0 + 96.0), kRed));
  EXPECT_GT(Inked(3, kCurvesH - 15, 28, kCurvesH - 2, plat::Rgb(158, 194, 216)), 0);
}

TEST_F(DriverPlotCurvesTest, DipMarkerStandsAtTheSelectedSectionsFrequency) {
  CurrentDipSection = 3;
  CopyFieldText(r_->amplitude_frequency_texts[3], "1000.0");
  PaintDriverSplCurve(*dc_, kSplOverlayDipMarker);
  // The last bin not above 1000 Hz of f = 5 * 20000^((i + 1) / 750), at 61 + o.
  const int32_t o = int32_t(std::floor(750.0 * std::log10(200.0) / std::log10(20000.0))) - 1;
  for (int32_t y : {20, 101, 300, kCurvesH - 23}) EXPECT_EQ(At(61 + o, y), kRed) << y;
  EXPECT_NE(At(63 + o, 300), kRed);  // one pixel wide
  CurrentDipSection = 0;
}

TEST_F(DriverPlotCurvesTest, RefreshAfterImportStoresTheComplexSplRelativeToTheEfficiency) {
  for (int32_t i = 0; i < 750; ++i) {
    r_->curves.spl_db[i] = 96.0f;
    r_->curves.spl_phase[i] = 45.0f;
  }
  CopyFieldText(r_->parameters.efficiency, "50");
  r_->spl_complex_valid = 0;
  plat::ClearMessageBoxRecord();
  r_->curves.spl_real[10] = 7.0f;
  EXPECT_EQ(RefreshEditorAfterImport(*dc_), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Efficiency Error");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  EXPECT_EQ(r_->curves.spl_real[10], 7.0f);
  EXPECT_EQ(r_->spl_complex_valid, 0);
  EXPECT_EQ(At(400, 100), kGrey);  // nothing drawn

  CopyFieldText(r_->parameters.efficiency, "90");
  r_->driver_plot_mode = 1;
  EXPECT_EQ(RefreshEditorAfterImport(*dc_), 0);
  EXPECT_EQ(r_->driver_plot_mode, 0);
  EXPECT_EQ(r_->spl_complex_valid, 1);
  // a = 10^(6 / 20) = 1.99526, at 45 degrees.
  const double a = std::pow(10.0, 0.3);
  EXPECT_NEAR(r_->curves.spl_real[10], a * std::cos(M_PI / 4), 1e-4);
  EXPECT_NEAR(r_->curves.spl_imag[10], a * std::sin(M_PI / 4), 1e-4);
  EXPECT_EQ(r_->curves.spl_db[10], 96.0f);
  EXPECT_TRUE(Near(300, SplRow(96.0), kCurvesMagenta));
  EXPECT_TRUE(Near(500, PhaseRow(45.0), kCurvesBlack));
}

TEST_F(DriverPlotCurvesTest, ComplexImpedanceFromMagnitudeAndPhase) {
  for (int32_t i = 0; i < 750; ++i) {
    r_->curves.impedance[i] = 8.0f;
    r_->curves.impedance_phase[i] = -30.0f;
  }
  r_->impedance_complex_valid = 0;
  r_->driver_plot_mode = 0;
  EXPECT_EQ(PaintDriverComplexImpedance(*dc_), 0);
  EXPECT_EQ(r_->driver_plot_mode, 1);
  EXPECT_EQ(r_->impedance_complex_valid, 1);
  EXPECT_NEAR(r_->curves.impedance_real[400], 8.0 * std::cos(M_PI / 6), 1e-4);
  EXPECT_NEAR(r_->curves.impedance_imag[400], -8.0 * std::sin(M_PI / 6), 1e-4);
  EXPECT_TRUE(Near(300, OhmRow(8.0), kCurvesMagenta));
  EXPECT_TRUE(Near(300, PhaseRow(-30.0), kCurvesBlack));
}

// A refused step (no number, not finite, none at all or below 1) draws at the start-up 10 ohm
// per division: 8 ohm at 8 x 20 / 10 = 16 pixels above the bottom line, with the grid.
TEST_F(DriverPlotCurvesTest, RefusedStepsDrawAtTheStartUpScale) {
  for (float& ohm : r_->curves.impedance) ohm = 8.0f;
  for (const char* refused : {"0", "-5", "0.5", "nan", "inf", "1e300", "abc", "5x", ""}) {
    SCOPED_TRACE(refused);
    CopyFieldText(r_->box_plot_scale_texts[3], refused);
    PaintDriverPlotFrame(*dc_, CurrentDriverPlotScales(), 1);
    PaintDriverImpedanceCurve(*dc_);
    EXPECT_TRUE(Near(300, OhmRow(8.0), kCurvesMagenta));
    EXPECT_EQ(At(64, 40), kGridDot);
  }
}

TEST_F(DriverPlotCurvesTest, WindowPaintDrawsThePlotAndRestoresTheTitle) {
  if (WindowHandle(kWinDriverEditor) == nullptr) CreateChildWindow(kWinDriverEditor);
  plat::Hwnd w = WindowHandle(kWinDriverEditor);
  ASSERT_NE(w, nullptr);
  plat::SendMessage(w, plat::Msg::Size, plat::kSizeRestored, plat::MakeLParam(kCurvesW, kCurvesH));
  plat::SetWindowText(w, "something else");
  r_->driver_plot_mode = 0;
  plat::InvalidateWindow(w, true);
  plat::UpdateWindow(w);
  EXPECT_EQ(plat::GetWindowText(w), "Driver Editor");
  plat::Dc* dc = plat::GetDc(w);
  ASSERT_NE(dc, nullptr);
  bool found = false;
  for (int32_t d = -1; d <= 1; ++d) found |= dc->GetPixel(60 + 300, SplRow(84.0) + d) == kCurvesMagenta;
  plat::ReleaseDc(w, dc);
  EXPECT_TRUE(found);
}

// The margin columns' layout in the label font, from the places 1, 21 and 40 before the frame's
// column 57: columns that fit keep their places; a wide first column moves the next one right
// just clear of it (2 pixels) and leaves the last where it was; columns too wide for the margin
// together stand in order, 2 pixels apart, the last ending at 57, each given room in proportion
// to its widest text (to the pixel), so that each is narrowed by the same share.
TEST_F(DriverPlotCurvesTest, MarginColumnsMoveRightThenShareTheRoom) {
  const plat::Font old = dc_->SelectFont(SharedGdiObjects.FontArial);
  const auto columns = [](const char* a, const char* b, const char* c) {
    return std::vector<MarginLabelColumn>{{{a}, "", 1, 0}, {{b}, "", 21, 0}, {{c}, "", 40, 0}};
  };
  const auto width = [&](const char* text) { return dc_->TextExtent(text).cx; };

  std::vector<MarginLabelColumn> narrow = columns("9", "9", "9");
  LayOutMarginLabelColumns(*dc_, narrow);
  EXPECT_EQ(narrow[0].x, 1);
  EXPECT_EQ(narrow[1].x, 21);
  EXPECT_EQ(narrow[2].x, 40);
  EXPECT_EQ(narrow[0].room, 18);
  EXPECT_EQ(narrow[1].room, 17);
  EXPECT_EQ(narrow[2].room, 17);

  ASSERT_GT(width("-1300"), 18);
  ASSERT_LE(1 + width("-1300") + 2 + width("9") + 2 + width("9"), 57);
  std::vector<MarginLabelColumn> wide = columns("-1300", "9", "9");
  LayOutMarginLabelColumns(*dc_, wide);
  EXPECT_EQ(wide[1].x, 1 + width("-1300") + 2);
  EXPECT_EQ(wide[0].room, width("-1300"));
  EXPECT_EQ(wide[2].x, std::max(40, wide[1].x + width("9") + 2));

  const char* texts[3] = {"-1300", "180000", "-8999.991"};
  const int32_t w[3] = {width(texts[0]), width(texts[1]), width(texts[2])};
  ASSERT_GT(1 + w[0] + w[1] + w[2] + 4, 57);
  std::vector<MarginLabelColumn> packed = columns(texts[0], texts[1], texts[2]);
  LayOutMarginLabelColumns(*dc_, packed);
  const double share = double(57 - 1 - 4) / double(w[0] + w[1] + w[2]);
  EXPECT_EQ(packed[0].x, 1);
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_NEAR(packed[i].room, w[i] * share, 1.0);
    EXPECT_EQ(packed[i].x + packed[i].room + 2, i < 2 ? packed[i + 1].x : 59);
  }
  dc_->SelectFont(old);
}

// The driver editor's plot at the size it opens with, in both views: no label runs into another
// or out of the window, and none lies on a curve.
TEST_F(DriverPlotCurvesTest, NoLabelOverlapsAnotherOrACurveAtTheOpeningSize) {
  if (WindowHandle(kWinDriverEditor) == nullptr) CreateChildWindow(kWinDriverEditor);
  const plat::Hwnd w = WindowHandle(kWinDriverEditor);
  ASSERT_NE(w, nullptr);
  for (const int32_t mode : {0, 1}) {
    r_->driver_plot_mode = mode;
    const std::string where = mode == 1 ? "impedance view" : "SPL view";
    plat::text_fit::ExpectTextsFit(w, where);
    plat::text_fit::ExpectTextsClearOfCurves(w, where);
  }
}

// The margin's labels read back from the window's paint, at ordinary and extreme scales, in both
// views: each level label is the level of its grid line, hand-computed as R + (7 - i) step (or
// (18 - i) ohm step), written whole with the decimals the scale needs; every label's cell lies
// inside the window, left of the phase column and the frame, and the phase labels read 180 - 20 i.
TEST_F(DriverPlotCurvesTest, MarginLabelsShowTheLevelOfEveryGridLine) {
  if (WindowHandle(kWinDriverEditor) == nullptr) CreateChildWindow(kWinDriverEditor);
  const plat::Hwnd w = WindowHandle(kWinDriverEditor);
  ASSERT_NE(w, nullptr);
  plat::SendMessage(w, plat::Msg::Size, plat::kSizeRestored, plat::MakeLParam(kCurvesW, kCurvesH));
  // The painter's size: the one the window last reported.
  const double e = double(ChildClientSize[kWinDriverEditor].height - 40) / 18.0;
  struct Case {
    const char *reference, *db, *ohm;
    int32_t mode;
    double origin, step;  // line 0's level and the step down per line, by hand
    int32_t decimals;
    const char *top, *bottom;
  };
  const Case cases[] = {
      {"90", "5", "10", 0, 125.0, 5.0, 0, "125", "35"},
      {"-200", "100", "10", 0, 500.0, 100.0, 0, "500", "-1300"},
      {"200", "100", "10", 0, 900.0, 100.0, 0, "900", "-900"},
      {"90", "1.125", "10", 0, 97.875, 1.125, 3, "97.875", "77.625"},
      {"-199.999", "99.999", "10", 0, 499.994, 99.999, 3, "499.994", "-1299.988"},
      {"90.5", "1.5", "10", 0, 101.0, 1.5, 1, "101.0", "74.0"},
      {"90", "5", "10", 1, 180.0, 10.0, 0, "180", "0"},
      {"90", "5", "10000", 1, 180000.0, 10000.0, 0, "180000", "0"},
      {"90", "5", "9999.999", 1, 179999.982, 9999.999, 3, "179999.982", "0.000"},
      {"90", "5", "1.25", 1, 22.5, 1.25, 2, "22.50", "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reference) + " dB, " + c.db + " dB, " + c.ohm + " ohm, mode " +
                 std::to_string(c.mode));
    CopyFieldText(r_->box_plot_scale_texts[0], c.reference);
    CopyFieldText(r_->box_plot_scale_texts[1], c.db);
    CopyFieldText(r_->box_plot_scale_texts[3], c.ohm);
    r_->driver_plot_mode = c.mode;
    const std::vector<plat::Dc::TracedText> texts = plat::text_fit::TextsOfPaint(w);
    std::vector<plat::Dc::TracedText> levels, phases;
    for (const plat::Dc::TracedText& t : texts) {
      const bool unit = t.text == "dB" || t.text == "ohm" || t.text == "deg";
      if (t.cell.left >= kDriverPlotLeft - 1 || unit) continue;
      (t.cell.left == 3 ? levels : phases).push_back(t);
    }
    const auto by_row = [](const auto& a, const auto& b) { return a.cell.top < b.cell.top; };
    std::sort(levels.begin(), levels.end(), by_row);
    std::sort(phases.begin(), phases.end(), by_row);
    ASSERT_EQ(levels.size(), 19u);
    ASSERT_EQ(phases.size(), 19u);
    EXPECT_EQ(levels.front().text, c.top);
    EXPECT_EQ(levels.back().text, c.bottom);
    for (int32_t i = 0; i <= 18; ++i) {
      const std::string& text = levels[i].text;
      char* end = nullptr;
      const double read = std::strtod(text.c_str(), &end);
      EXPECT_EQ(*end, '\0') << text;
      EXPECT_NEAR(read, c.origin - i * c.step, 0.5 * std::pow(10.0, -c.decimals) + 1e-9) << i;
      const size_t point = text.find('.');
      EXPECT_EQ(point == std::string::npos ? 0 : int32_t(text.size() - point - 1), c.decimals)
          << text;
      EXPECT_EQ(phases[i].text, std::to_string(180 - 20 * i));
      // Row 10 + i e, each cell as far below its row as the first.
      EXPECT_EQ(levels[i].cell.top - levels[0].cell.top, int32_t(10.0 + i * e) - 10) << i;
      // Inside the window, clear of the phase column, the phase column clear of the frame.
      EXPECT_GE(levels[i].cell.left, 0);
      EXPECT_LE(levels[i].cell.right + 2, phases[i].cell.left) << text;
      EXPECT_LE(phases[i].cell.right, kDriverPlotLeft - 2) << phases[i].text;
    }
    plat::text_fit::ExpectTextsFit(w, c.reference);
  }
}

}  // namespace
}  // namespace kv
