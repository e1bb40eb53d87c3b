// The "Frequency" page of the crossover plot control in a started program, opened through the
// menu and the container's tab: what it shows, what its controls store, Clear and "Disable
// History" on the curve rings, Plot with the windows closed or a refused netlist, the Zoom
// Window box; and the user's whole path: a second-order crossover with two 8 ohm drivers drawn
// in the schematic, "Auto Nodes" and the ON boxes on the "Nodes" page, Plot, and the SPL, phase,
// group delay and impedance curves against the network's closed form; the sound power and
// listening window of part-measured turntable sets refused, of whole ones drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/testing/program_hooks.h"
#include "crossover/plots/cad_freq_plots_page.h"
#include "crossover/plots/enter_node_page.h"
#include "crossover/plots/live_resolve.h"
#include "crossover/schematic/cad_edit_input.h"
#include "crossover/schematic/cad_edit_ops.h"
#include "crossover/schematic/cad_nets.h"
#include "crossover/schematic/cad_trace_nodes.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/tests/part_measured_turntable.h"
#include "crossover/solver/zoom_grid.h"
#include "data/driver_file.h"
#include "numerics/constants.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_control_pages.h"
#include "shell/child_creators.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

using Cd = std::complex<double>;

constexpr int32_t kNodesTab = 0;
constexpr int32_t kFrequencyTab = 1;
constexpr int32_t kWords = 770;
constexpr double kDegreesPerRadian = 57.288;     // the curves' phase scale
constexpr double kOmegaPerHz = kv::kExactTwoPi;  // the system's omega = 2 pi f

bool IsOpen(int32_t id) {
  const plat::Hwnd w = WindowHandle(id);
  return w != nullptr && plat::IsWindow(w);
}

class FrequencyPage : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    ClearCad();
    ResetCadPlotSettings();
    ResetCadRings();
    ZoomRangeCodes = ZoomRangeCodesRecord{};
    for (int32_t s = 0; s < 70; ++s)
      for (int32_t w = 0; w < kWords; ++w) CadCurve(s)[w] = 0.0f;
  }

  plat::Hwnd OpenTab(int32_t tab) {
    Choose(cmd::kCadFrequencyTimeDomain);
    const plat::Hwnd container = WindowHandle(kWinCadPlotControl);
    EXPECT_NE(container, nullptr);
    if (tab != kNodesTab) {
      EXPECT_TRUE(plat::SelectRow(container, kContainerTabControlId, tab));
    }
    plat::ClearMessageBoxRecord();
    return CurrentTabPage;
  }
  // An 8 ohm resistor across the input, its node the first trace.
  static void LoadTheInputWithEightOhms() {
    solver_test::AddInput(1);
    solver_test::AddR(1, 0, 8.0f);
    solver_test::AddGround(0);
    solver_test::SetTrace(0, "1");
  }
  static void Fill(int32_t slot, float v) {
    for (int32_t w = 0; w < kWords; ++w) CadCurve(slot)[w] = v;
  }
};

TEST_F(FrequencyPage, OpeningShowsTheSettings) {
  ResponsePlotMode = kPlotOffAxisFiltered;
  OverlapCurveFlags[kOverlapImpedance] = 1;
  PlotControlOptions.disable_history = 1;
  CopyFieldText(PlotControlOptions.plot_offset, "1.5");
  ListeningWindowIndex = 3;
  ZoomRangeCodes.start_code = 2;
  ZoomRangeCodes.stop_code = 14;
  CadRingIndices[kRingSpl] = 2;
  const plat::Hwnd page = OpenTab(kFrequencyTab);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(plat::GetClassName(page), "CAD_FreqPlots");
  EXPECT_EQ(SharedPlotKind, 1);
  EXPECT_EQ(plat::ComboGetCount(page, kFreqPlotMode), 12);
  EXPECT_EQ(plat::ComboGetText(page, kFreqPlotMode, 10), "ANSI Sound Power");
  EXPECT_EQ(plat::ComboGetCurSel(page, kFreqPlotMode), kPlotOffAxisFiltered);
  // The mode goes into the SPL slot the next solve fills and into the zoom SPL slot.
  EXPECT_EQ(CadCurve(2)[kCurvePlotModeWord], float(kPlotOffAxisFiltered));
  EXPECT_EQ(CadCurve(35)[kCurvePlotModeWord], float(kPlotOffAxisFiltered));
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kFreqOverlapAmplitude + int32_t(kOverlapImpedance)));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kFreqOverlapAmplitude));
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kFreqDisableHistory));
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kFreqMultiplot));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kFreqExcludeSystem));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kFreqZoomShow));
  EXPECT_EQ(plat::GetDlgItemText(page, kFreqOffset), "1.5");
  EXPECT_EQ(plat::ListGetCount(page, kFreqZoomFrom), 16);
  EXPECT_EQ(plat::ListGetText(page, kFreqZoomTo, 15), "100000.0 Hz");
  EXPECT_EQ(plat::ListGetCurSel(page, kFreqZoomFrom), 2);
  EXPECT_EQ(plat::ListGetCurSel(page, kFreqZoomTo), 14);
  EXPECT_EQ(plat::ListGetCount(page, kFreqListeningWindow), 19);
  EXPECT_EQ(plat::ListGetText(page, kFreqListeningWindow, 18), "+/- 90deg");
  EXPECT_EQ(plat::ListGetCurSel(page, kFreqListeningWindow), 3);
  for (const plat::ClippedText& c : plat::FindClippedTexts(page))
    ADD_FAILURE() << "clipped: " << c.id << " \"" << c.text << "\" " << c.needed << " > " << c.room;
}

TEST_F(FrequencyPage, ControlsStoreTheirSettingsWithoutSolving) {
  const plat::Hwnd page = OpenTab(kFrequencyTab);
  ASSERT_TRUE(plat::SelectRow(page, kFreqPlotMode, kPlotAnsiListenWindow));
  EXPECT_EQ(ResponsePlotMode, kPlotAnsiListenWindow);
  EXPECT_EQ(CadCurve(0)[kCurvePlotModeWord], float(kPlotAnsiListenWindow));
  EXPECT_EQ(CadCurve(35)[kCurvePlotModeWord], float(kPlotAnsiListenWindow));
  // The setting keeps four characters: a longer text is shown whole and never stored in part.
  const std::string offset = PlotControlOptions.plot_offset;
  ASSERT_TRUE(plat::TypeText(page, kFreqOffset, "-12.5"));
  EXPECT_EQ(plat::GetDlgItemText(page, kFreqOffset), "-12.5");
  EXPECT_EQ(std::string(PlotControlOptions.plot_offset), offset);
  ASSERT_TRUE(plat::ReplaceText(page, kFreqOffset, "-12."));
  EXPECT_STREQ(PlotControlOptions.plot_offset, "-12.");
  ASSERT_TRUE(plat::SelectRow(page, kFreqListeningWindow, 18));
  EXPECT_EQ(ListeningWindowRange().first, 0);
  EXPECT_EQ(ListeningWindowRange().end, 37);
  ASSERT_TRUE(plat::PressButton(page, kFreqOverlapGroupDelay));
  EXPECT_EQ(OverlapCurveFlags[kOverlapGroupDelay], 1);
  ASSERT_TRUE(plat::PressButton(page, kFreqExcludeSystem));
  EXPECT_EQ(PlotControlOptions.exclude_system_plot, 1);
  ASSERT_TRUE(plat::PressButton(page, kFreqSavedMeasurement));
  EXPECT_EQ(PlotControlOptions.saved_measurement, 1);
  // "Multiplot" is the preferences' option.
  ASSERT_TRUE(plat::PressButton(page, kFreqMultiplot));
  EXPECT_EQ(Preferences.automaticMultiplot, 0);
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kFreqMultiplot));
  for (int32_t r = 0; r < kCadRingCount; ++r) EXPECT_EQ(CadRingIndices[r], 0) << r;
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// The "Offset" setting keeps four characters; each text that is no offset of at most four
// characters, typed key by key, is not stored, is refused with its range when the edit is left with Tab (the text accepted
// before back whole, in the edit and the setting) and again by "Plot", which then marks no
// slot. The range's ends are taken, and the solves shift by them.
TEST_F(FrequencyPage, OffsetTextsAreRefusedOnLeavingAndOnPlot) {
  const plat::Hwnd page = OpenTab(kFrequencyTab);
  const plat::Hwnd control = WindowHandle(kWinCadPlotControl);
  plat::BringWindowToTop(control);  // the window the user works in has the keyboard
  plat::PumpMessages();
  ASSERT_TRUE(plat::ReplaceText(page, kFreqOffset, "3.5"));
  ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const struct {
    const char* typed;
    const char* shown;  // as the message names it
    bool tooLong = false;
  } cases[] = {{"nan", "nan"}, {"inf", "inf"},   {"1e300", "1e+300"}, {"", ""},
               {"abc", "abc"}, {"5x", "5x"},     {"7 7", "7 7"},     {"201", "201"},
               {"-201", "-201"}, {"2e3", "2000"}, {"-12.5", "-12.5", true},
               {"1.0e+01", "1.0e+01", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string message =
        std::string("Offset ") + c.shown +
        (c.tooLong ? " Too Long (At Most 4 Characters)" : " Out Of Range (-200-200 dB)");
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, kFreqOffset, c.typed));
    // No keystroke stored the refused text (a number on the way to it was).
    EXPECT_NE(plat::GetDlgItemText(page, kFreqOffset), PlotControlOptions.plot_offset);
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(plat::GetDlgItemText(page, kFreqOffset), "3.5");
    EXPECT_STREQ(PlotControlOptions.plot_offset, "3.5");

    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, kFreqOffset, c.typed));
    ASSERT_TRUE(plat::PressButton(page, kFreqPlot));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, message);
    EXPECT_EQ(plat::GetDlgItemText(page, kFreqOffset), "3.5");
    for (const int32_t slot : {0, 5, 10, 15, 20, 65})
      EXPECT_EQ(CadCurve(slot)[kCurveValidWord], 0.0f) << slot;
  }
  plat::ClearMessageBoxRecord();
  for (const char* end : {"-200", "200"}) {
    ASSERT_TRUE(plat::ReplaceText(page, kFreqOffset, end));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_STREQ(PlotControlOptions.plot_offset, end);
    EXPECT_EQ(PlotOffsetDb(), std::atof(end));
  }
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(FrequencyPage, ClearEmptiesTheRingsAndKeepsCompareTargetAndBranchCurves) {
  for (int32_t s = 0; s < 70; ++s) Fill(s, 2.0f);
  for (int32_t r = 0; r < kCadRingCount; ++r) CadRingIndices[r] = 3;
  CopyFieldText(CadCurveLegends[1], 265, "R1 = 8.0 ohm");
  CopyFieldText(CadBeamLabels[4], 265, "Single Beam");
  CopyFieldText(CompareCurveLegends[14], "legend");
  CopyFieldText(CompareCurveLabels[2], "label");
  const plat::Hwnd page = OpenTab(kFrequencyTab);
  ASSERT_TRUE(plat::PressButton(page, kFreqClear));
  for (int32_t s = 0; s < 70; ++s) {
    const bool cleared = s <= 24 || s >= 65;
    const bool zoom = s >= 35 && s <= 39;
    EXPECT_EQ(CadCurve(s)[300], cleared ? 0.0f : 2.0f) << s;
    EXPECT_EQ(CadCurve(s)[kCurveValidWord], cleared || zoom ? 0.0f : 2.0f) << s;
  }
  for (int32_t r = 0; r < kCadRingCount; ++r) EXPECT_EQ(CadRingIndices[r], 0) << r;
  EXPECT_STREQ(CadCurveLegends[1], "");
  EXPECT_STREQ(CadBeamLabels[4], "");
  EXPECT_STREQ(CompareCurveLegends[14], "");
  EXPECT_STREQ(CompareCurveLabels[2], "label");
}

TEST_F(FrequencyPage, DisableHistoryRestartsTheRingsAtPositionZero) {
  for (const int32_t ring :
       {kRingSpl, kRingPhase, kRingImpedance, kRingImpedancePhase, kRingGroupDelay, kRingPpdr}) {
    CadRingIndices[ring] = 3;
    CadRingLastWritten[ring] = 2;
    for (int32_t p = 0; p < 5; ++p) CadCurve(kCadRingBase[ring] + p)[kCurveValidWord] = 1.0f;
  }
  CadRingIndices[kRingTargetSpl] = 2;
  ResponsePlotMode = kPlotVerticalWindow;
  const plat::Hwnd page = OpenTab(kFrequencyTab);
  ASSERT_TRUE(plat::PressButton(page, kFreqDisableHistory));
  EXPECT_EQ(PlotControlOptions.disable_history, 1);
  for (const int32_t ring :
       {kRingSpl, kRingPhase, kRingImpedance, kRingImpedancePhase, kRingGroupDelay, kRingPpdr}) {
    EXPECT_EQ(CadRingIndices[ring], 0) << ring;
    for (int32_t p = 0; p < 5; ++p)
      EXPECT_EQ(CadCurve(kCadRingBase[ring] + p)[kCurveValidWord], p == 0 ? 1.0f : 0.0f) << ring;
  }
  for (int32_t p = 0; p < 5; ++p)
    EXPECT_EQ(CadCurve(p)[kCurvePlotModeWord], float(kPlotVerticalWindow)) << p;
  // The read-outs follow the one slot left visible, not the hidden one written last.
  for (const int32_t ring :
       {kRingSpl, kRingPhase, kRingImpedance, kRingImpedancePhase, kRingGroupDelay, kRingPpdr})
    EXPECT_EQ(LatestCurveSlot(ring), kCadRingBase[ring]) << ring;
  EXPECT_EQ(CadRingIndices[kRingTargetSpl], 2);
  // Off again only clears the flag.
  ASSERT_TRUE(plat::PressButton(page, kFreqDisableHistory));
  EXPECT_EQ(PlotControlOptions.disable_history, 0);
  EXPECT_EQ(CadCurve(0)[kCurveValidWord], 1.0f);
}

TEST_F(FrequencyPage, PlotWithNeitherWindowOpenOnlyUnticksShow) {
  const plat::Hwnd page = OpenTab(kFrequencyTab);
  plat::DestroyWindow(WindowHandle(kWinCadFrequencyDomain));
  ASSERT_FALSE(IsOpen(kWinCadFrequencyDomain));
  ASSERT_FALSE(IsOpen(kWinZoom));
  plat::CheckDlgButton(page, kFreqZoomShow, true);  // the Zoom Window was closed by its own box
  ASSERT_TRUE(plat::PressButton(page, kFreqPlot));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kFreqZoomShow));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());  // not even the netlist check
  for (int32_t s = 0; s < 70; ++s) EXPECT_EQ(CadCurve(s)[kCurveValidWord], 0.0f) << s;
  for (int32_t r = 0; r < kCadRingCount; ++r) EXPECT_EQ(CadRingIndices[r], 0) << r;
}

TEST_F(FrequencyPage, PlotStopsAtARefusedNetlistWithTheSlotsMarked) {
  Fill(0, 4.0f);
  CadCurve(0)[kCurveValidWord] = 0.0f;
  SystemDriverSlots.on_flags[0] = 1;
  const plat::Hwnd page = OpenTab(kFrequencyTab);
  ASSERT_TRUE(IsOpen(kWinCadFrequencyDomain));
  ASSERT_TRUE(plat::PressButton(page, kFreqPlot));  // an empty schematic
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 1u);
  for (const int32_t slot : {0, 5, 10, 15, 20, 65})
    EXPECT_EQ(CadCurve(slot)[kCurveValidWord], 1.0f) << slot;
  EXPECT_EQ(CadCurve(0)[300], 4.0f);  // the previous contents
  EXPECT_EQ(CadRingIndices[kRingSpl], 0);
}

// In an off-axis mode a refused baffle ends "Plot": neither the crossover curves nor the Zoom
// Window's curves are touched.
TEST_F(FrequencyPage, PlotEndsAtARefusedBaffleAndKeepsTheZoomCurves) {
  LoadTheInputWithEightOhms();
  const plat::Hwnd page = OpenTab(kFrequencyTab);
  ASSERT_TRUE(plat::PressButton(page, kFreqZoomShow));
  ASSERT_TRUE(IsOpen(kWinZoom));
  ASSERT_TRUE(plat::SelectRow(page, kFreqPlotMode, kPlotOffAxisFiltered));
  InstallOffAxisPlotSteps({[] { return 1; }, nullptr});
  Fill(0, 4.0f);
  for (int32_t s = kZoomSplSlot; s < kZoomSplSlot + kZoomSlotCount; ++s) {
    Fill(s, 7.0f);
    CadCurve(s)[kCurveValidWord] = 0.0f;
  }
  ZoomArray(0)[300] = 5.0f;
  ASSERT_TRUE(plat::PressButton(page, kFreqPlot));
  testing::InstallProgramHooksForTest();
  EXPECT_EQ(CadCurve(0)[300], 4.0f);
  EXPECT_EQ(ZoomArray(0)[300], 5.0f);  // the zoom results were not reset
  for (int32_t s = kZoomSplSlot; s < kZoomSplSlot + kZoomSlotCount; ++s) {
    EXPECT_EQ(CadCurve(s)[300], 7.0f) << s;
    EXPECT_EQ(CadCurve(s)[kCurveValidWord], 0.0f) << s;
  }
}

// "Off-Axis Dif ONLY" as the first Plot of a fresh program reads the baffle's frequency table as
// this plot's grid fills it, not as an earlier frequency range left it (here the grid an
// octave up, copied in by the program's own step): the curve is the one the same Plot gives
// after an "Off-Axis SPL+Dif+Flt" Plot, and it follows the baffle (not flat).
TEST_F(FrequencyPage, FirstDiffractionOnlyPlotMatchesThePlotAfterAFilteredOffAxisPlot) {
  LoadTheInputWithEightOhms();
  const plat::Hwnd page = OpenTab(kFrequencyTab);
  if (plat::IsDlgButtonChecked(page, kFreqMultiplot)) {
    ASSERT_TRUE(plat::PressButton(page, kFreqMultiplot));
  }
  ASSERT_TRUE(IsOpen(kWinCadFrequencyDomain));
  auto plot = [&](int32_t mode) {
    EXPECT_TRUE(plat::SelectRow(page, kFreqPlotMode, mode));
    const float* spl = CadCurve(CurrentRingSlot(kRingSpl));
    EXPECT_TRUE(plat::PressButton(page, kFreqPlot));
    EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << mode;
    return std::vector<float>(spl, spl + kGridPoints);
  };
  const std::vector<float> grid(FrequencyGrid, FrequencyGrid + kGridPoints);
  for (int32_t i = 0; i < kGridPoints; ++i) FrequencyGrid[i] = 2.0f * grid[i];
  ASSERT_NE(InstalledCadResolveHooks().fill_diffraction_frequencies, nullptr);
  InstalledCadResolveHooks().fill_diffraction_frequencies();
  std::copy(grid.begin(), grid.end(), FrequencyGrid);
  const std::vector<float> first = plot(kPlotOffAxisDiffractionOnly);
  plot(kPlotOffAxisFiltered);
  const std::vector<float> again = plot(kPlotOffAxisDiffractionOnly);
  float low = first[0], high = first[0];
  for (int32_t i = 0; i < kGridPoints; ++i) {
    ASSERT_EQ(first[i], again[i]) << FrequencyGrid[i];
    low = std::min(low, first[i]);
    high = std::max(high, first[i]);
  }
  EXPECT_GT(high - low, 1.0f);  // the baffle step and its ripple
}

// With every trace off, "Plot" says so and adds nothing: no slot marked, no ring moved, the
// plot window as it was.
TEST_F(FrequencyPage, PlotWithNoTraceOnSaysSoAndDrawsNothing) {
  Fill(0, 4.0f);
  CadCurve(0)[kCurveValidWord] = 0.0f;
  for (int32_t& on : SystemDriverSlots.on_flags) on = 0;
  const plat::Hwnd page = OpenTab(kFrequencyTab);
  ASSERT_TRUE(IsOpen(kWinCadFrequencyDomain));
  ASSERT_TRUE(plat::PressButton(page, kFreqPlot));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_NE(plat::ShownMessageBoxes()[0].text.find("No Trace Is Switched ON"), std::string::npos);
  for (int32_t s = 0; s < 70; ++s) EXPECT_EQ(CadCurve(s)[kCurveValidWord], 0.0f) << s;
  EXPECT_EQ(CadRingIndices[kRingSpl], 0);
  EXPECT_STREQ(CadCurveLegends[0], "");
}

TEST_F(FrequencyPage, ShowOpensAndClosesTheZoomWindowAndHelpWarns) {
  const plat::Hwnd page = OpenTab(kFrequencyTab);
  ASSERT_TRUE(plat::PressButton(page, kFreqZoomShow));
  EXPECT_EQ(PlotControlOptions.zoom_shown, 1);
  EXPECT_TRUE(IsOpen(kWinZoom));
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kFreqZoomShow));
  ASSERT_TRUE(plat::PressButton(page, kFreqZoomShow));
  EXPECT_EQ(PlotControlOptions.zoom_shown, 0);
  EXPECT_FALSE(IsOpen(kWinZoom));
  // A page that opens with the flag set brings a missing Zoom Window back.
  PlotControlOptions.zoom_shown = 1;
  const plat::Hwnd again = OpenTab(kFrequencyTab);
  EXPECT_TRUE(IsOpen(kWinZoom));
  EXPECT_TRUE(plat::IsDlgButtonChecked(again, kFreqZoomShow));
  ASSERT_TRUE(plat::PressButton(again, kFreqHelp));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Unable To Locate CAD_PLOTTING.CHM File");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::None);
}

// "Select Scale" on the page and "Plotting Scale Resolution" in the menu run the one scale
// dialog, owned by the frame.
TEST_F(FrequencyPage, SelectScaleAndTheMenuCommandRunTheScaleDialog) {
  const plat::Hwnd page = OpenTab(kFrequencyTab);
  std::vector<std::string> shown;
  auto record = [&shown](plat::Hwnd dialog) {
    shown.push_back(plat::GetClassName(dialog));
    EXPECT_EQ(plat::GetParent(dialog), FrameWindow);
  };
  plat::QueueDialogAction(record);
  ASSERT_TRUE(plat::PressButton(page, kFreqSelectScale));
  plat::QueueDialogAction(record);
  Choose(cmd::kPlottingScaleResolution);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "CAD_SCALES");
  EXPECT_EQ(shown[1], "CAD_SCALES");
}

// ---- The user's path ---------------------------------------------------------------------------
// Second-order Butterworth sections for an 8 ohm load at 2 kHz (omega = 2 pi f):
// L = sqrt2 R / w0, C = 1 / (sqrt2 R w0), in both the low-pass (series L, shunt C) and the
// high-pass (series C, shunt L). Inductors carry 0.1 milliohm.
constexpr double kLoad = 8.0;
constexpr double kW0 = kOmegaPerHz * 2000.0;
constexpr double kInductorR = 1e-4;
const double kLmH = std::sqrt(2.0) * kLoad / kW0 * 1e3;
const double kCuF = 1.0 / (std::sqrt(2.0) * kLoad * kW0) * 1e6;

struct Network {
  Cd zin, low, high;  // input impedance; node voltages of the two drivers for a 1 V source
};
Network Solve(double f, double source_ohm) {
  const Cd jw(0.0, kOmegaPerHz * f);
  const Cd zl = kInductorR + jw * (kLmH * 1e-3);
  const Cd zc = 1.0 / (jw * (kCuF * 1e-6));
  auto par = [](Cd a, Cd b) { return a * b / (a + b); };
  const Cd low_shunt = par(kLoad, zc), high_shunt = par(kLoad, zl);
  const Cd low_branch = zl + low_shunt, high_branch = zc + high_shunt;
  const Cd zin = par(low_branch, high_branch);
  const Cd vin = zin / (source_ohm + zin);
  return {zin, vin * low_shunt / low_branch, vin * high_shunt / high_branch};
}

double WrappedDifference(double a, double b) {
  double d = a - b;
  d -= 360.0 * std::round(d / 360.0);
  return std::abs(d);
}

// The elements laid as the editor lays them, joined by wires at their pins, one ground.
void DrawCrossover() {
  struct Placed {
    int32_t type;
    int32_t x, y;
  };
  const Placed placed[] = {{kCadInput, 20, 100},       {kCadSeriesLRH, 40, 100},
                           {kCadCapacitorV, 120, 100}, {kCadDriver, 160, 100},
                           {kCadCapacitorH, 40, 200},  {kCadSeriesLRV, 120, 200},
                           {kCadDriver, 160, 200},     {kCadGround, 200, 240}};
  for (const Placed& p : placed) {
    const int32_t e = CadElementCount++;
    CadElements[e]->type = p.type;
    LayCadElement(e, p.x, p.y);
  }
  for (const int32_t e : {1, 5}) {
    CadValueRecords[e]->parameters[0] = float(kInductorR);
    CadValueRecords[e]->parameters[1] = float(kLmH);
  }
  for (const int32_t e : {2, 4}) CadValueRecords[e]->parameters[2] = float(kCuF);
  CadElements[6]->inverted = 1;  // the tweeter wired out of phase
  const int32_t wires[][4] = {{120, 140, 160, 140}, {160, 140, 200, 140}, {200, 140, 200, 240},
                              {120, 240, 160, 240}, {160, 240, 200, 240}, {20, 100, 40, 100},
                              {20, 100, 20, 200},   {20, 200, 40, 200},   {80, 100, 120, 100},
                              {120, 100, 160, 100}, {80, 200, 120, 200},  {120, 200, 160, 200}};
  for (const auto& w : wires) *CadWires[CadWireCount++] = {w[0], w[1], w[2], w[3], 0, 0};
  ResetElementNodes();
  RebuildJointTable();
}

TEST_F(FrequencyPage, DrawnCrossoverPlotsTheClosedFormCurves) {
  DrawCrossover();
  ASSERT_EQ(CadElements[3]->node2, CadElements[7]->node1);  // both drivers to the ground
  ASSERT_EQ(CadElements[6]->node2, CadElements[7]->node1);
  for (int32_t k = 0; k <= kDriverSlotCount; ++k) {
    DriverRecord& r = k == 0 ? *CurrentDriverRecord : *DriverSlotRecords[k - 1];
    for (int32_t i = 0; i < kGridPoints; ++i) {
      r.curves.impedance_real[i] = float(kLoad);
      r.curves.impedance_imag[i] = 0.0f;
    }
  }

  // "Nodes": "Auto Nodes", then both traces switched on.
  const plat::Hwnd nodes = OpenTab(kNodesTab);
  ASSERT_EQ(plat::GetClassName(nodes), "EnterNode");
  ASSERT_TRUE(plat::PressButton(nodes, kNodeAutoNodes));
  ASSERT_TRUE(plat::PressButton(nodes, kNodeFirstOn));
  ASSERT_TRUE(plat::PressButton(nodes, kNodeFirstOn + 1));
  const std::string low = std::to_string(CadElements[3]->node1);
  const std::string high = "-" + std::to_string(CadElements[6]->node1);
  EXPECT_EQ(plat::GetDlgItemText(nodes, kNodeFirstEdit), low);
  EXPECT_EQ(plat::GetDlgItemText(nodes, kNodeFirstEdit + 1), "*");
  EXPECT_EQ(plat::GetDlgItemText(nodes, kNodeFirstEdit + 2), high);
  EXPECT_EQ(plat::GetDlgItemText(nodes, kNodeFirstEdit + 3), "*");

  // "Frequency": "Crossover ONLY", multiplot on, Plot.
  const plat::Hwnd container = WindowHandle(kWinCadPlotControl);
  ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, kFrequencyTab));
  const plat::Hwnd page = CurrentTabPage;
  ASSERT_EQ(plat::GetClassName(page), "CAD_FreqPlots");
  ASSERT_TRUE(IsOpen(kWinCadFrequencyDomain));
  ASSERT_TRUE(plat::SelectRow(page, kFreqPlotMode, kPlotCrossoverOnly));
  ASSERT_TRUE(plat::IsDlgButtonChecked(page, kFreqMultiplot));
  ASSERT_TRUE(plat::PressButton(page, kFreqPlot));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  // Woofer alone, tweeter alone (inverted), then both: three positions of every ring.
  for (const int32_t ring :
       {kRingSpl, kRingPhase, kRingGroupDelay, kRingImpedance, kRingImpedancePhase, kRingPpdr})
    EXPECT_EQ(CadRingIndices[ring], 3) << ring;
  const float* spl[3] = {CadCurve(0), CadCurve(1), CadCurve(2)};
  const float* phase = CadCurve(kCadRingBase[kRingPhase] + 2);
  const float* delay = CadCurve(kCadRingBase[kRingGroupDelay] + 2);
  const float* z = CadCurve(kCadRingBase[kRingImpedance] + 2);
  const float* zphase = CadCurve(kCadRingBase[kRingImpedancePhase] + 2);
  const float* ppdr = CadCurve(kCadRingBase[kRingPpdr] + 2);
  for (int32_t p = 0; p < 3; ++p) {
    EXPECT_EQ(spl[p][kCurveValidWord], 1.0f) << p;
    EXPECT_EQ(spl[p][kCurvePlotModeWord], float(kPlotCrossoverOnly)) << p;
  }
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double f = FrequencyGrid[i];
    const Network n = Solve(f, 1e-5);
    const Cd sum = n.low - n.high;
    ASSERT_NEAR(spl[0][i], 20.0 * std::log10(std::abs(n.low)), 2e-3) << f;
    ASSERT_NEAR(spl[1][i], 20.0 * std::log10(std::abs(n.high)), 2e-3) << f;
    ASSERT_NEAR(spl[2][i], 20.0 * std::log10(std::abs(sum)), 2e-3) << f;
    ASSERT_LT(WrappedDifference(phase[i], std::arg(sum) * kDegreesPerRadian), 0.05) << f;
    const Cd zin = Solve(f, 600.0).zin;
    ASSERT_NEAR(z[i], std::abs(zin), 1e-4 * std::abs(zin)) << f;
    const double degrees = std::arg(zin) * kDegreesPerRadian;
    ASSERT_NEAR(zphase[i], degrees, 0.02) << f;
    const double want_ppdr =
        20.0 * CadReferenceResistance / std::abs(zin) * (1.0 + std::abs(0.04 * degrees));
    ASSERT_NEAR(ppdr[i], want_ppdr, 1e-3 * want_ppdr) << f;
  }
  // The sum is (1 + x^2) / D with D the Butterworth denominator: its group delay is the
  // section's, (sqrt2 / w0)(1 + x^2) / (1 + x^4), x = w / w0, between neighbouring points.
  for (int32_t i = 1; i < kGridPoints; ++i) {
    const double mid = std::sqrt(double(FrequencyGrid[i]) * FrequencyGrid[i - 1]);
    const double x = kOmegaPerHz * mid / kW0;
    const double tau_ms = 1000.0 * std::sqrt(2.0) / kW0 * (1.0 + x * x) / (1.0 + x * x * x * x);
    ASSERT_NEAR(delay[i], tau_ms, 3e-3 * tau_ms + 2e-5) << mid;
  }
  // The user's ON flags are back after the multiplot.
  EXPECT_EQ(SystemDriverSlots.on_flags[0], 1);
  EXPECT_EQ(SystemDriverSlots.on_flags[1], 1);
}

// The drawn crossover in "ANSI Sound Power" and "ANSI Listen Window": the woofer's turntable
// sets saved at every angle, the tweeter's at only some (the drivers' kinds taken by "Auto
// Nodes", "Multiplot" off). Plot refuses the curve with one box naming the tweeter's record
// and the angles it lacks, and the SPL ring and its curve stay as they were. With the
// tweeter's sets saved at every 10-degree angle (the odd 5-degree ones not), both averages
// are drawn where the closed form puts them: one pressure in every direction, so the level
// of the two traces' sum, the woofer's node minus the inverted tweeter's.
TEST_F(FrequencyPage, AnsiCurvesOfPartMeasuredTurntableSetsAreRefusedNamingTheAngles) {
  DrawCrossover();
  CadElements[3]->driver_kind = 1;  // as the driver dialog sets them: woofer, tweeter
  CadElements[6]->driver_kind = 4;
  for (int32_t k = 0; k <= kDriverSlotCount; ++k) {
    DriverRecord& r = k == 0 ? *CurrentDriverRecord : *DriverSlotRecords[k - 1];
    for (int32_t i = 0; i < kGridPoints; ++i) {
      r.curves.impedance_real[i] = float(kLoad);
      r.curves.impedance_imag[i] = 0.0f;
    }
  }
  solver_test::SaveTurntableAngles(DriverSlotRecords[0]->turntable,
                                   [](bool, int32_t) { return true; }, 1.0f);

  const plat::Hwnd nodes = OpenTab(kNodesTab);
  ASSERT_TRUE(plat::PressButton(nodes, kNodeAutoNodes));
  for (int32_t k = 0; k < 2; ++k) ASSERT_TRUE(plat::PressButton(nodes, kNodeFirstOn + k));
  // "Auto Nodes" takes each trace's driver kind from its driver.
  ASSERT_EQ(plat::ComboGetCurSel(nodes, kNodeFirstKind), 1);
  ASSERT_EQ(plat::ComboGetCurSel(nodes, kNodeFirstKind + 1), 4);
  const plat::Hwnd container = WindowHandle(kWinCadPlotControl);
  ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, kFrequencyTab));
  const plat::Hwnd page = CurrentTabPage;
  ASSERT_TRUE(plat::PressButton(page, kFreqMultiplot));
  ASSERT_EQ(Preferences.automaticMultiplot, 0);

  for (const solver_test::PartMeasuredPattern& c : solver_test::kPartMeasuredPatterns) {
    solver_test::SaveTurntableAngles(DriverSlotRecords[3]->turntable, c.saved, 1.0f);
    for (const int32_t mode : {kPlotAnsiListenWindow, kPlotAnsiSoundPower}) {
      SCOPED_TRACE(std::string(c.name) + ", " + solver_test::AnsiCurveName(mode));
      ASSERT_TRUE(plat::SelectRow(page, kFreqPlotMode, mode));
      ResetCadRings();
      Fill(0, 0.25f);
      CadBeamLabels[0][0] = '\0';
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::PressButton(page, kFreqPlot));
      EXPECT_EQ(plat::ShownMessageTexts(),
                std::vector<std::string>{solver_test::PartMeasuredRefusal("Tweeter", c, mode)});
      EXPECT_EQ(CadRingIndices[kRingSpl], 0);
      for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_EQ(CadCurve(0)[i], 0.25f) << i;
      EXPECT_STREQ(CadBeamLabels[0], "");
    }
  }

  solver_test::SaveTurntableAngles(DriverSlotRecords[3]->turntable,
                                   [](bool, int32_t a) { return a % 10 == 0; }, 1.0f);
  for (const int32_t mode : {kPlotAnsiListenWindow, kPlotAnsiSoundPower}) {
    ASSERT_TRUE(plat::SelectRow(page, kFreqPlotMode, mode));
    ResetCadRings();
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::PressButton(page, kFreqPlot));
    EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageTexts().front();
    ASSERT_EQ(CadRingIndices[kRingSpl], 1);
    EXPECT_STREQ(CadBeamLabels[0],
                 mode == kPlotAnsiListenWindow ? "ANSI Listening Window" : "ANSI Sound Power");
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const Network n = Solve(FrequencyGrid[i], 1e-5);
      ASSERT_NEAR(CadCurve(0)[i], 20.0 * std::log10(std::abs(n.low - n.high)) - 90.0, 1e-3)
          << mode << " " << FrequencyGrid[i];
    }
  }
}

// A new "To:" band with the Zoom Window open: the window's frequency list follows the band and
// the ticked "Amplitude" curve is solved on it at once, against the same closed form.
// The user's path to a part in the tweak list: the schematic open in Draw mode beside the
// Frequency page, a double click on a part selects that part's first row in the page's
// component list (rows are dense in element order: the R-L-C before it takes three) and
// redraws the part in the red highlight pen; a double click on empty paper changes nothing.
TEST_F(FrequencyPage, DrawModeDoubleClickLocatesThePartInTheTweakList) {
  ASSERT_EQ(CreateCadEditorWindow(), 0);
  const plat::Hwnd editor = WindowHandle(kWinCadEditor);
  ASSERT_NE(editor, nullptr);
  plat::PumpMessages();
  ClearCad();
  CadElements[0]->type = kCadSeriesLRCH;
  LayCadElement(0, 60, 80);
  CadValueRecords[0]->parameters[0] = 0.5f;
  CadValueRecords[0]->parameters[1] = 1.0f;
  CadValueRecords[0]->parameters[2] = 10.0f;
  CadElements[1]->type = kCadResistorH;
  LayCadElement(1, 200, 80);
  CadValueRecords[1]->parameters[0] = 8.2f;
  CadElementCount = 2;
  ResetElementNodes();
  RebuildJointTable();
  OpenTab(kFrequencyTab);
  CadEditorMode = kCadModeDraw;
  plat::InvalidateWindow(editor);
  plat::UpdateWindow(editor);
  plat::PumpMessages();
  const plat::Hwnd page = CurrentTabPage;  // the page shown now
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(plat::GetClassName(page), "CAD_FreqPlots");
  ASSERT_EQ(CurrentTabPageKind, kPageKindFrequencyPlots);
  const auto red_in = [](const plat::Image& image, int32_t x0, int32_t x1) {
    int32_t n = 0;
    for (int32_t y = 70; y <= 90; ++y)
      for (int32_t x = x0; x <= x1; ++x) n += image.Pixel(x, y) == plat::Rgb(192, 0, 0);
    return n;
  };
  EXPECT_EQ(red_in(plat::CaptureClientArea(editor), 195, 245), 0);

  CadClickGuard = 1;  // the schematic already active: the click is not taken to activate it
  plat::SendMessage(editor, plat::Msg::LButtonDblClk, 0, plat::MakeLParam(220, 80));
  plat::PumpMessages();
  const int32_t row = plat::ListGetCurSel(page, kFreqTweakList);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(plat::ListGetText(page, kFreqTweakList, row), "R3 = 8.200000 ohm");  // the 8.2-ohm part
  const plat::Image shown = plat::CaptureClientArea(editor);
  EXPECT_GT(red_in(shown, 195, 245), 10);  // the resistor in the highlight pen
  EXPECT_EQ(red_in(shown, 55, 150), 0);    // not the R-L-C

  CadClickGuard = 1;
  plat::SendMessage(editor, plat::Msg::LButtonDblClk, 0, plat::MakeLParam(400, 300));
  plat::PumpMessages();
  EXPECT_EQ(plat::ListGetCurSel(page, kFreqTweakList), 3);
  EXPECT_EQ(CadElementCount, 2);
}

TEST_F(FrequencyPage, ZoomBandChangeRecomputesTheTickedCurvesOnTheNewBand) {
  DrawCrossover();
  SetWorkingCadAutoMode(1);
  AutoAssignDriverNodes();
  SystemDriverSlots.on_flags[0] = 1;
  SystemDriverSlots.on_flags[1] = 1;
  ResponsePlotMode = kPlotCrossoverOnly;
  OverlapCurveFlags[kOverlapAmplitude] = 1;
  PlotControlOptions.zoom_shown = 1;
  const plat::Hwnd page = OpenTab(kFrequencyTab);
  ASSERT_TRUE(IsOpen(kWinZoom));
  ASSERT_TRUE(plat::SelectRow(page, kFreqZoomTo, 10));  // "2000.0 Hz"
  EXPECT_EQ(ZoomRangeCodes.stop_code, 10);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_FLOAT_EQ(ZoomFrequencyGrid[749], 2000.0f);
  const float* spl = CadCurve(kZoomSplSlot);
  for (int32_t i = 0; i < kGridPoints; i += 7) {
    const Network n = Solve(ZoomFrequencyGrid[i], 1e-5);
    ASSERT_NEAR(spl[i], 20.0 * std::log10(std::abs(n.low - n.high)), 5e-3) << ZoomFrequencyGrid[i];
  }
}

}  // namespace
}  // namespace kv
