// The polar views in a started program: the controls of the "Polar Plots" dialog as one table of
// effects, "Reverse CSD Angles" kept in the project, and the user's path from the plot control's
// "Generate H-Polar Plots" through the three views, normalisation and a right click on the
// scales, each checked at the pixels the views' mappings predict.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "crossover/plots/cad_plot_painter.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/plots/enter_node_page.h"
#include "crossover/solver/cad_plot_settings.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/testing/text_fit.h"
#include "platform/window.h"
#include "platform/window_draws.h"
#include "records/record_text.h"
#include "resources/dialog_cad_control_pages.h"
#include "resources/dialog_cad_plots.h"
#include "resources/dialog_system_polar.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/tab_pages.h"
#include "shell/window_blocks.h"
#include "store/preferences.h"
#include "system/screens/polar_bands.h"
#include "system/screens/polar_curve_store.h"
#include "system/screens/polar_views.h"
#include "system/screens/system_polar_dialog.h"
#include "system/screens/tests/polar_band_scan.h"
#include "system/solver/tests/two_way_fixture.h"

namespace kv {
namespace {

using namespace two_way;

constexpr plat::Colour kPolarViewsDialogBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kGridGreen = plat::Rgb(0, 128, 0);

class PolarViewsProgram : public TwoWayProgramTest {
 protected:
  void SetUp() override {
    TwoWayProgramTest::SetUp();
    ResetCadPlotSettings();
    PolarViewMode = 0;
    PolarNormalise = 0;
    PolarDataSource = 6;
    CopyFieldText(PolarLowestLevelText, "45.0");
    CopyFieldText(PolarStepUpText, "1.3");
    CopyFieldText(WorkingDesign.cad_scale_texts[kScaleSplCentre], "90");
    CopyFieldText(WorkingDesign.cad_scale_texts[kScaleSplResolution], "5");
  }
  // The polar texts are the program's, not the test's: the next test finds them as the
  // program starts with them, whatever this one typed.
  void TearDown() override {
    CopyFieldText(PolarLowestLevelText, "45.0");
    CopyFieldText(PolarStepUpText, "1.3");
    ArmPolarScaleMessage();
    TwoWayProgramTest::TearDown();
  }
  // The frame's usable extent on a 1600 x 1000 desktop (the test screen is narrower than 860)
  // while it lives.
  struct DesktopExtent {
    int32_t width = UsableWidth, height = UsableHeight;
    DesktopExtent() {
      UsableWidth = std::max(UsableWidth, 1590);
      UsableHeight = std::max(UsableHeight, 880);
    }
    ~DesktopExtent() {
      UsableWidth = width;
      UsableHeight = height;
    }
  };
  plat::Hwnd Open() {
    Choose(cmd::kSystemPolarPlots);
    plat::PumpMessages();
    const plat::Hwnd dialog = WindowHandle(kWinSystemPolar);
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }
  static void Press(plat::Hwnd dialog, int32_t id) {
    ASSERT_TRUE(plat::PressButton(dialog, id));
    plat::PumpMessages();
  }
  static std::string Range(plat::Hwnd dialog) { return plat::GetDlgItemText(dialog, kSpRangeText); }
  // The window's picture; the cells of the texts its paint wrote into `texts` when given.
  static plat::Image Picture(int32_t id, std::vector<plat::Dc::TracedText>* texts = nullptr) {
    const plat::Hwnd window = WindowHandle(id);
    plat::Dc::TraceTexts(texts);
    plat::InvalidateWindow(window);
    plat::UpdateWindow(window);
    plat::PumpMessages();
    plat::Dc::TraceTexts(nullptr);
    return plat::CaptureClientArea(window);
  }
  // The project, the circuit and the drivers, then "Generate H-Polar Plots" (and, when asked,
  // "Generate V-Polar Plots") on the plot control's Frequency page in mode 4: no message.
  void GenerateSets(bool vertical) {
    OpenProject();
    LoadCircuit();
    PlaceDrivers(20.0f, 40.0f);
    const plat::Hwnd page = FrequencyPage(kPlotOffAxisFiltered);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::PressButton(page, kSystemGenerateHorizontal));
    plat::PumpMessages();
    if (vertical) {
      ASSERT_TRUE(plat::PressButton(page, kSystemGenerateVertical));
      plat::PumpMessages();
    }
    ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes().front().text;
  }
  // The plot control's Nodes page with both slots on, then its Frequency page in `mode`.
  plat::Hwnd FrequencyPage(int32_t mode) {
    Choose(cmd::kSystemFrequencyTimeDomain);
    const plat::Hwnd control = WindowHandle(kWinSystemPlotControl);
    EXPECT_TRUE(plat::SelectRow(control, kContainerTabControlId, 0));
    plat::PumpMessages();
    const plat::Hwnd nodes = TabContainerPage[kTabSystemPlotControl];
    for (const auto& [id, on] : {std::pair<int32_t, bool>{kNodeAutoNodes, false},
                                 std::pair<int32_t, bool>{kNodeAutoNodes, true},
                                 std::pair<int32_t, bool>{kNodeFirstOn, true},
                                 std::pair<int32_t, bool>{kNodeFirstOn + 1, true}})
      if (plat::IsDlgButtonChecked(nodes, id) != on) {
        EXPECT_TRUE(plat::PressButton(nodes, id));
      }
    EXPECT_TRUE(plat::SelectRow(control, kContainerTabControlId, 1));
    plat::PumpMessages();
    const plat::Hwnd page = TabContainerPage[kTabSystemPlotControl];
    EXPECT_TRUE(plat::SelectRow(page, kFreqPlotMode, mode));
    return page;
  }
};

// ---- The controls ------------------------------------------------------------------------------

TEST_F(PolarViewsProgram, ControlsAsOneTable) {
  OpenProject();
  // The dialog's start place lies over the frame's title and menu bar: it opens with its top at
  // the frame's client area or below, the menus left in reach, and over no more of "Horizontal
  // Polar Plots" than it would cover at that start place's x, right under the menus.
  const int32_t client_top = plat::ClientToScreen(FrameWindow, {0, 0}).y;
  ASSERT_LT(WindowGeometryTable[51].y, client_top);
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const plat::Rect at = plat::GetWindowRect(dialog);
  EXPECT_GE(at.top, client_top);
  const plat::Hwnd view = WindowHandle(kWinHorizontalPolar);
  ASSERT_NE(view, nullptr);
  const plat::Rect viewRect = plat::GetWindowRect(view);
  const plat::Rect startPlace{WindowGeometryTable[51].x, client_top,
                              WindowGeometryTable[51].x + (at.right - at.left),
                              client_top + (at.bottom - at.top)};
  EXPECT_LE(plat::OverlapArea(at, viewRect), plat::OverlapArea(startPlace, viewRect));
  // The range text: defaults, normalise alone, then a step typed.
  EXPECT_EQ(Range(dialog), "Range: 45.0 To 91.8[dB]");
  Press(dialog, kSpNormalize);
  EXPECT_EQ(PolarNormalise, 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog, kSpNormalize));
  EXPECT_EQ(Range(dialog), "Range: 45.0 To 91.8[dB]");
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpStepUp, "2.0"));
  EXPECT_STREQ(PolarStepUpText, "2.0");
  EXPECT_EQ(Range(dialog), "Range: 0.0 To -72.0[dB]");
  Press(dialog, kSpNormalize);
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpLowestLevel, "50"));
  EXPECT_EQ(Range(dialog), "Range: 50.0 To 122.0[dB]");
  // The scale texts are read whole: all ten characters the text keeps count (12.345 + 36 x 2.0);
  // a number with more after it is no level: the range line stays and the views' check refuses
  // it with its message.
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpLowestLevel, "1.2345e+01"));
  EXPECT_EQ(plat::GetDlgItemText(dialog, kSpLowestLevel), "1.2345e+01");
  EXPECT_STREQ(PolarLowestLevelText, "1.2345e+01");
  EXPECT_EQ(Range(dialog), "Range: 12.3 To 84.3[dB]");
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpLowestLevel, "50x"));
  EXPECT_EQ(Range(dialog), "Range: 50.0 To 122.0[dB]");
  EXPECT_FALSE(PolarScaleTextsAccepted());
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kBaseLevelMessage);
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpLowestLevel, "50"));
  // The Show flags' start: the horizontal view is wanted and made with the dialog, the vertical
  // one is not.
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog, kSpShowHorizontal));
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog, kSpShowVertical));
  EXPECT_TRUE(IsOpen(kWinHorizontalPolar));
  EXPECT_FALSE(IsOpen(kWinVerticalPolar));
  Press(dialog, kSpShowHorizontal);
  EXPECT_EQ(SystemPolarShowFlags[0], 0);
  EXPECT_FALSE(IsOpen(kWinHorizontalPolar));
  // View modes with both Show flags 0: the setting only.
  struct Mode {
    int32_t id, mode;
  };
  for (const Mode m : {Mode{kSpShowXy, 1}, Mode{kSpShowCircular, 2}, Mode{kSpShowCsd, 0}}) {
    Press(dialog, m.id);
    EXPECT_EQ(PolarViewMode, m.mode);
    for (const int32_t id : {kSpShowCsd, kSpShowXy, kSpShowCircular})
      EXPECT_EQ(plat::IsDlgButtonChecked(dialog, id), id == m.id) << m.id << " " << id;
    EXPECT_FALSE(IsOpen(kWinHorizontalPolar));
    EXPECT_FALSE(IsOpen(kWinVerticalPolar));
  }
  // "Show": on makes the window, the user's close clears the flag and the box, on again makes it.
  for (const auto& [box, flag, window] : {std::tuple{kSpShowHorizontal, 0, kWinHorizontalPolar},
                                          std::tuple{kSpShowVertical, 1, kWinVerticalPolar}}) {
    Press(dialog, box);
    EXPECT_EQ(SystemPolarShowFlags[flag], 1);
    ASSERT_TRUE(IsOpen(window));
    plat::SendMessage(WindowHandle(window), plat::Msg::Close, 0, 0);
    plat::PumpMessages();
    EXPECT_FALSE(IsOpen(window));
    EXPECT_EQ(SystemPolarShowFlags[flag], 0);
    EXPECT_FALSE(plat::IsDlgButtonChecked(dialog, box));
    Press(dialog, box);
    EXPECT_TRUE(IsOpen(window));
    EXPECT_TRUE(plat::IsDlgButtonChecked(dialog, box));
    Press(dialog, box);
    EXPECT_FALSE(IsOpen(window));
    EXPECT_EQ(SystemPolarShowFlags[flag], 0);
  }
  // "Replot" with a flag set and no window: the window is made.
  SystemPolarShowFlags[1] = 1;
  Press(dialog, kSpReplotViews);
  EXPECT_TRUE(IsOpen(kWinVerticalPolar));
  // A source change redraws both columns of marks: the woofer's 0 degree curves of both planes.
  DriverPolarSlotWords(*DriverSlotRecords[0], 216 + 18)[0] = 1.0f;
  DriverPolarSlotWords(*DriverSlotRecords[0], 16 + 18)[0] = 1.0f;
  ASSERT_TRUE(plat::SelectRow(dialog, kSpDataSource, 1));
  plat::PumpMessages();
  EXPECT_EQ(PolarDataSource, 1);
  const plat::Image marks = plat::CaptureClientArea(dialog);
  for (const int32_t id : {kSpHorizontalMarksLeft, kSpVerticalMarksLeft}) {
    const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(dialog, id));
    EXPECT_EQ(marks.Pixel(r.left + 5, r.top + kPolarMarkTops[0] + 5), ColourRampColour(2)) << id;
    EXPECT_EQ(marks.Pixel(r.left + 5, r.top + kPolarMarkTops[1] + 5), ColourRampColour(17)) << id;
  }
  ASSERT_TRUE(plat::SelectRow(dialog, kSpDataSource, 6));
  plat::PumpMessages();
  EXPECT_EQ(PolarDataSource, 6);
}

// "Reverse CSD Angles" lives in the project: the box writes it, the project saved before brings
// back its own value, and a file holding 2 is refused.
TEST_F(PolarViewsProgram, ReverseAnglesIsKeptInTheProject) {
  OpenProject();  // two.HIF holds 0
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog, kSpReverseCsd));
  Press(dialog, kSpReverseCsd);
  EXPECT_EQ(ProjectSlotRecord(0)->polar_display_switch, 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog, kSpReverseCsd));
  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);  // "DO YOU WISH TO LOAD NEW PROJECT ?"
  plat::QueueFileAnswer(PathOf("two.HIF"));
  Choose(cmd::kOpenProject1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << plat::ShownMessageBoxes().back().text;
  EXPECT_EQ(ProjectSlotRecord(0)->polar_display_switch, 0);
  // A file holding 2: refused with its field named, the value in memory kept.
  std::vector<uint8_t> bytes(sizeof(ProjectRecord));
  std::memcpy(bytes.data(), ProjectSlotRecord(0), bytes.size());
  reinterpret_cast<ProjectRecord*>(bytes.data())->polar_display_switch = 2;
  cad_test::WriteBytes(PathOf("two.HIF"), bytes);
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  plat::QueueFileAnswer(PathOf("two.HIF"));
  Choose(cmd::kOpenProject1);
  ASSERT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_NE(plat::ShownMessageBoxes().back().text.find("Reverse CSD Angles"), std::string::npos)
      << plat::ShownMessageBoxes().back().text;
  EXPECT_EQ(ProjectSlotRecord(0)->polar_display_switch, 0);
}

// The level check speaks once per change of the texts: a lowest level of 150 typed shows its
// message at the map's first paint only; the focus leaving the edit (a notification that copies
// the same text) does not bring it back. The project saved and opened again does: the next paint
// of the view, made this time by the plot control's "Generate H-Polar Plots" without the dialog,
// shows it once more, and once only.
TEST_F(PolarViewsProgram, BadLevelSpeaksOncePerChangeAndAgainAfterOpeningTheProject) {
  OpenProject();
  LoadCircuit();
  PlaceDrivers(20.0f, 40.0f);
  auto level_messages = [] {
    return std::count_if(plat::ShownMessageBoxes().begin(), plat::ShownMessageBoxes().end(),
                         [](const auto& box) { return box.text == kBaseLevelMessage; });
  };
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(IsOpen(kWinHorizontalPolar));
  Press(dialog, kSpShowXy);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpLowestLevel, "150"));
  ASSERT_STREQ(PolarLowestLevelText, "150");
  Picture(kWinHorizontalPolar);
  Picture(kWinHorizontalPolar);
  EXPECT_EQ(level_messages(), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << plat::ShownMessageBoxes().back().text;
  plat::SetFocus(plat::GetDlgItem(dialog, kSpStepUp));
  plat::PumpMessages();
  Picture(kWinHorizontalPolar);
  EXPECT_EQ(level_messages(), 1);
  // A refused paint draws the frame, grid and 0 degree line but no cells: inside the frame only
  // paper, grid dots and the red line.
  {
    const plat::Image refused = Picture(kWinHorizontalPolar);
    // The plot's extent, as far as the window shows it (the test screen is narrower than 860).
    const int32_t w = std::min(ChildClientSize[kWinHorizontalPolar].width, refused.Width() + 22),
                  h = std::min(ChildClientSize[kWinHorizontalPolar].height, refused.Height() + 24);
    int32_t cells = 0;
    for (int32_t y = 22; y < h - 24; y += 3)
      for (int32_t x = 62; x < w - 22; x += 5) {
        const plat::Colour c = refused.Pixel(x, y);
        cells += c != plat::Rgb(255, 255, 255) && c != kGridGreen && c != plat::Rgb(192, 0, 0);
      }
    EXPECT_EQ(cells, 0);
  }

  const std::string path = PathOf("bad_level.HIF");
  plat::QueueFileAnswer(path);
  Choose(cmd::kSaveActiveProject);
  EXPECT_EQ(level_messages(), 1);
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);  // "DO YOU WISH TO LOAD NEW PROJECT ?"
  plat::QueueFileAnswer(path);
  Choose(cmd::kOpenProject1);
  EXPECT_FALSE(IsOpen(kWinHorizontalPolar));  // the project's opening closed the system screens
  EXPECT_FALSE(IsOpen(kWinSystemPolar));
  EXPECT_STREQ(PolarLowestLevelText, "150");
  plat::ClearMessageBoxRecord();
  const plat::Hwnd page = FrequencyPage(kPlotOffAxisFiltered);
  ASSERT_TRUE(plat::PressButton(page, kSystemGenerateHorizontal));
  plat::PumpMessages();
  ASSERT_TRUE(IsOpen(kWinHorizontalPolar));
  Picture(kWinHorizontalPolar);
  Picture(kWinHorizontalPolar);
  EXPECT_EQ(level_messages(), 1);
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 1u) << plat::ShownMessageBoxes().back().text;
}

// ---- The user's path ---------------------------------------------------------------------------

// Probe pixels of a view's cells against the band-by-band scan of the stored levels: grid dots,
// frame, markers and the cells of the texts (black or white, whichever reads) are left out.
void ExpectCellsOfBands(const plat::Image& window, const std::vector<plat::Dc::TracedText>& texts,
                        bool disc, bool normalised, float base, float step) {
  const int32_t w = ChildClientSize[kWinHorizontalPolar].width,
                h = ChildClientSize[kWinHorizontalPolar].height;
  const PolarLevelSet set = PolarLevelsOf(true, 6);
  plat::Image reference(w, h);
  {
    auto dc = plat::MakeImageDc(reference);
    const band_scan::ScanInput in{set.rows, base, step, normalised, w, h};
    disc ? band_scan::DiscScan(*dc, in) : band_scan::MapScan(*dc, in);
    dc->Flush();
  }
  int32_t probes = 0, coloured = 0;
  for (int32_t y = 40; y < h - 40; y += 13)
    for (int32_t x = 70; x < w - 40; x += 17) {
      const plat::Colour c = window.Pixel(x, y);
      if (c == kPolarViewsDialogBlack || c == kGridGreen || c == plat::Rgb(0, 0, 192) ||
          c == plat::Rgb(192, 0, 0))
        continue;
      if (std::any_of(texts.begin(), texts.end(), [&](const plat::Dc::TracedText& t) {
            return x >= t.cell.left && x < t.cell.right && y >= t.cell.top && y < t.cell.bottom;
          }))
        continue;
      bool ramp_or_paper = c == plat::Rgb(255, 255, 255);
      for (int32_t e = 0; e < 37; e++) ramp_or_paper = ramp_or_paper || c == ColourRampColour(e);
      if (!ramp_or_paper) continue;  // a glyph's edge blended into the cells
      EXPECT_EQ(c, reference.Pixel(x, y)) << x << ", " << y;
      probes++;
      coloured += c != plat::Rgb(255, 255, 255);
    }
  EXPECT_GT(probes, 200);
  EXPECT_GT(coloured, 50);
}

TEST_F(PolarViewsProgram, FromGeneratedSetThroughTheThreeViews) {
  // "System plot control", mode 4, "Generate H-Polar Plots": the set, and its window in view 0.
  ASSERT_NO_FATAL_FAILURE(GenerateSets(false));
  ASSERT_TRUE(IsOpen(kWinHorizontalPolar));
  CloseWindows({kWinHorizontalPolar});
  // "System Tools > System Polar Plots": the horizontal view comes with the dialog, its "Show"
  // ticked.
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(IsOpen(kWinHorizontalPolar));
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog, kSpShowHorizontal));
  // Resized by the user beyond its limits: held at 608 high (a plot 568 high) and at most 860
  // wide within the frame's usable extent.
  plat::MoveWindow(WindowHandle(kWinHorizontalPolar), 0, 0, 1200, 900);
  plat::PumpMessages();
  const int32_t w = ChildClientSize[kWinHorizontalPolar].width,
                h = ChildClientSize[kWinHorizontalPolar].height;
  ASSERT_GE(w, 700);
  ASSERT_LE(w, 847);
  ASSERT_EQ(h, 568);
  const float* on_axis = ProjectSlotRecord(0)->horizontal_polar_rows[18].values;
  // The on-axis curve (depth 18) on the rows its levels map to at centre c and resolution r.
  auto expect_on_axis = [&](const plat::Image& image, float resolution) {
    const float qt = float(h - 40) / 18.0f, kx = float(w - 125) / 750.0f, yf = 11 * qt + 25;
    for (const int32_t j : {100, 375, 600}) {
      const float y =
          std::clamp(25 + 2 * qt - on_axis[j] * qt / resolution, 20.0f, yf) + 18 * qt / 6;
      const int32_t x = int32_t(80 + j * kx - 36);
      bool found = false;
      for (int32_t dy = -1; dy <= 1; dy++)
        found = found || image.Pixel(x, int32_t(y) + dy) == kPolarViewsDialogBlack;
      EXPECT_TRUE(found) << "bin " << j << " level " << on_axis[j] + 90 << " at " << x << ", "
                         << int32_t(y);
    }
  };
  expect_on_axis(Picture(kWinHorizontalPolar), 5.0f);
  // A right click, "CAD_Scales", resolution 10: the rows move.
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::TypeText(d, kCadScalesSplResolution, "10");
    plat::PressButton(d, kCadScalesDone);
  });
  plat::SendMessage(WindowHandle(kWinHorizontalPolar), plat::Msg::RButtonDown, 0,
                    plat::MakeLParam(300, 300));
  plat::PumpMessages();
  ASSERT_STREQ(WorkingDesign.cad_scale_texts[kScaleSplResolution], "10");
  expect_on_axis(Picture(kWinHorizontalPolar), 10.0f);
  // "Show CD XY Plots": the cells in the bands of the stored levels.
  std::vector<plat::Dc::TracedText> texts;
  Press(dialog, kSpShowXy);
  texts.clear();
  ExpectCellsOfBands(Picture(kWinHorizontalPolar, &texts), texts, false, false, 45.0f, 1.3f);
  // "Show CD Circular", then "Normalize To On-Axis SPL" with a step of 2 typed.
  Press(dialog, kSpShowCircular);
  texts.clear();
  ExpectCellsOfBands(Picture(kWinHorizontalPolar, &texts), texts, true, false, 45.0f, 1.3f);
  Press(dialog, kSpNormalize);
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpStepUp, "2"));
  Press(dialog, kSpReplotViews);
  EXPECT_EQ(Range(dialog), "Range: 0.0 To -72.0[dB]");
  texts.clear();
  ExpectCellsOfBands(Picture(kWinHorizontalPolar, &texts), texts, true, true, 45.0f, 2.0f);
  // A step typed out of range: the message once, however often the window paints.
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpStepUp, "25"));
  Picture(kWinHorizontalPolar);
  Picture(kWinHorizontalPolar);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kStepUpMessage);
}

// ---- Readable at their default sizes ------------------------------------------------------------

// The two polar views from their start-up rectangles (the horizontal one's is 300 x 250): they
// open at the size their pictures need, 860 x 608 (a plot of 847 x 568) as far as the frame's
// extent allows. In each of the three views, on both windows, no text leaves the window or runs
// into another, and the stack's labels keep off its curves. A user's smaller size springs back.
TEST_F(PolarViewsProgram, ViewsReadAtTheirDefaultSizes) {
  ASSERT_NO_FATAL_FAILURE(GenerateSets(true));
  CloseWindows({kWinHorizontalPolar, kWinVerticalPolar});
  const DesktopExtent desktop;
  for (const int32_t slot : {76, 81}) WindowGeometryTable[slot] = DefaultWindowRect(slot);
  ASSERT_EQ(WindowGeometryTable[76].width, 300);
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  if (!plat::IsDlgButtonChecked(dialog, kSpShowVertical)) Press(dialog, kSpShowVertical);
  const int32_t width = 860, height = 608;
  struct Window {
    int32_t id, slot;
    const char* name;
  };
  const Window windows[] = {{kWinHorizontalPolar, 76, "horizontal"},
                            {kWinVerticalPolar, 81, "vertical"}};
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    ASSERT_TRUE(IsOpen(w.id));
    EXPECT_EQ(plat::GetWindowRect(WindowHandle(w.id)).Width(), width);
    EXPECT_EQ(plat::GetWindowRect(WindowHandle(w.id)).Height(), height);
    EXPECT_EQ(WindowGeometryTable[w.slot].width, width);
    EXPECT_EQ(WindowGeometryTable[w.slot].height, height);
    EXPECT_EQ(ChildClientSize[w.id].width, width - 13);
    EXPECT_EQ(ChildClientSize[w.id].height, height - 40);
  }
  struct View {
    int32_t button;
    const char* name;
    bool curves;
  };
  for (const View v : {View{kSpShowCsd, "stack", true}, View{kSpShowXy, "map", false},
                       View{kSpShowCircular, "disc", false}}) {
    Press(dialog, v.button);
    for (const Window& w : windows) {
      const std::string where = std::string(v.name) + " in the " + w.name + " window";
      plat::text_fit::ExpectTextsFit(WindowHandle(w.id), where);
      if (v.curves) plat::text_fit::ExpectTextsClearOfCurves(WindowHandle(w.id), where);
    }
  }
  // Made smaller by the user: remembered at the readable size, and back to it at the next paint.
  plat::MoveWindow(WindowHandle(kWinHorizontalPolar), 20, 20, 500, 400);
  plat::PumpMessages();
  EXPECT_EQ(WindowGeometryTable[76].width, width);
  EXPECT_EQ(WindowGeometryTable[76].height, height);
  Picture(kWinHorizontalPolar);
  EXPECT_EQ(plat::GetWindowRect(WindowHandle(kWinHorizontalPolar)).Width(), width);
  plat::text_fit::ExpectTextsFit(WindowHandle(kWinHorizontalPolar), "disc after a shrink");
}

// The disc's ring labels stand in one row, the two inner ones 25 pixels apart: from a low start
// frequency their texts read as one ("0.01 0.01"). At the default size the labels kept stand at
// least a space apart, none repeats another, and the outer ones (the stop frequency at the row's
// left end, the ring inside it at the right end) are kept.
TEST_F(PolarViewsProgram, DiscRingLabelsKeepApartAtTheDefaultSize) {
  FrequencyRangeCodes[0] = 2;  // 5 Hz
  ASSERT_NO_FATAL_FAILURE(GenerateSets(false));
  CloseWindows({kWinHorizontalPolar, kWinVerticalPolar});
  const DesktopExtent desktop;
  WindowGeometryTable[76] = DefaultWindowRect(76);
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Press(dialog, kSpShowCircular);
  ASSERT_TRUE(IsOpen(kWinHorizontalPolar));
  ASSERT_NEAR(FrequencyGrid[0], 5.0f, 0.1f);
  plat::text_fit::ExpectTextsFit(WindowHandle(kWinHorizontalPolar), "disc from 5 Hz");
  std::vector<plat::Dc::TracedText> texts;
  Picture(kWinHorizontalPolar, &texts);
  // The stop frequency's ring (radius 375 around x = 60 + (width - 80) / 2 of the plot) at the
  // row's left end, the ring inside it (radius 350) at its right end.
  const int32_t width = ChildClientSize[kWinHorizontalPolar].width;
  ASSERT_GE(width, 840);
  const float cx = 60.0f + float(width - 80) / 2.0f;
  const int32_t first = int32_t(cx - 4.0f - 375.0f), last = int32_t(cx - 4.0f + 350.0f);
  int32_t row = -1;
  for (const auto& t : texts)
    if (t.cell.left == first && std::strchr(t.text.c_str(), '.') != nullptr) row = t.cell.top;
  ASSERT_GE(row, 0) << "no stop frequency label at x " << first;
  // The paint may run more than once: each label is taken once, by its text and place.
  std::vector<plat::Rect> labels;
  std::vector<std::string> values;
  for (const auto& t : texts) {
    if (t.cell.top != row || std::strchr(t.text.c_str(), '.') == nullptr) continue;
    const auto seen = std::find(values.begin(), values.end(), t.text);
    if (seen != values.end()) {
      EXPECT_EQ(labels[size_t(seen - values.begin())].left, t.cell.left) << t.text << " twice";
      continue;
    }
    values.push_back(t.text);
    labels.push_back(t.cell);
  }
  std::sort(labels.begin(), labels.end(),
            [](const plat::Rect& a, const plat::Rect& b) { return a.left < b.left; });
  ASSERT_GE(labels.size(), 10u);
  // A space of the Helv font: the least room between two numbers read as two.
  plat::Image scratch(10, 10, plat::Rgb(255, 255, 255));
  auto dc = plat::MakeImageDc(scratch);
  dc->SelectFont(kCadHelvFont);
  const int32_t space = std::max<int32_t>(3, dc->TextExtent(" ").cx);
  for (size_t i = 1; i < labels.size(); i++)
    EXPECT_GE(labels[i].left - labels[i - 1].right, space)
        << "ring labels at " << labels[i - 1].left << " and " << labels[i].left;
  EXPECT_EQ(labels.front().left, first);
  EXPECT_EQ(labels.back().left, last);
}

// "Generate H-Polar Plots" with its polar window, the "System Frequency Domain" window and the
// front 3-D view open draws each of them once, after the set: the sweep itself draws nothing
// (the 3-D view drawn at each of the 37 angles cost many times the solves).
TEST_F(PolarViewsProgram, GenerationDrawsEachWindowOnceAfterTheSet) {
  GenerateSets(false);
  ASSERT_TRUE(IsOpen(kWinHorizontalPolar));
  if (!IsOpen(kWinFrontRotation)) Choose(cmd::kFrontPanelLayout);
  plat::PumpMessages();
  ASSERT_TRUE(IsOpen(kWinFrontRotation));
  const int32_t windows[3] = {kWinHorizontalPolar, kWinSystemFrequencyDomain, kWinFrontRotation};
  int32_t before[3];
  for (int32_t k = 0; k < 3; ++k) before[k] = plat::DrawCount(WindowHandle(windows[k]));
  const plat::Hwnd page = TabContainerPage[kTabSystemPlotControl];
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, kSystemGenerateHorizontal));
  plat::PumpMessages();
  ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes().front().text;
  for (int32_t k = 0; k < 3; ++k)
    EXPECT_EQ(plat::DrawCount(WindowHandle(windows[k])) - before[k], 1) << windows[k];
}

}  // namespace
}  // namespace kv
