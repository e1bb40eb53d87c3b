// The system plot control's "Frequency" and "Nodes" pages in a started program, opened through
// "System Tools > Frequency/Time Domain" and driven through their controls: the plot sequence
// over modes, "Multiplot" and the open windows; the Zoom Window's system curves against the
// main grid's; a generated polar set against the path-difference closed form; the component
// tweak; the Nodes page; and the user's whole path from "File > Open Project 1" to the Zoom
// Window's pixels and a horizontal polar set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <complex>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "baffle/baffle_edges.h"
#include "baffle/front_panel_state.h"
#include "crossover/plots/component_tweak_list.h"
#include "crossover/plots/enter_node_page.h"
#include "crossover/plots/plot_mapping.h"
#include "crossover/plots/zoom_painter.h"
#include "store/cad_labels.h"
#include "crossover/schematic/value_stepping.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/tests/part_measured_turntable.h"
#include "crossover/solver/zoom_grid.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "platform/testing/text_fit.h"
#include "platform/window.h"
#include "resources/dialog_cad_control_pages.h"
#include "shell/child_window_rules.h"
#include "shell/tab_pages.h"
#include "shell/window_blocks.h"
#include "system/screens/polar_curve_store.h"
#include "system/screens/system_plot_state.h"
#include "system/screens/system_freq_pages.h"
#include "system/solver/system_ansi.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_history.h"
#include "system/solver/tests/two_way_fixture.h"

namespace kv {
namespace {

using namespace two_way;

constexpr int32_t kNodesTab = 0;
constexpr int32_t kFrequencyTab = 1;
constexpr int32_t kWords = 770;
constexpr double kSystemSource = 0.001;  // ohm, the system response's source resistance

plat::Colour PenColour(int32_t pen) {
  const PenEntry& p = PenColourTable[pen + 1];  // curve pens start at table row 1
  return plat::Rgb(uint32_t(p.red), uint32_t(p.green), uint32_t(p.blue));
}

std::vector<std::string> Shown() {
  return plat::ShownMessageTexts();
}

// The grid point nearest f on `grid`.
int32_t NearestBin(const float* grid, double f) {
  int32_t best = 0;
  for (int32_t i = 1; i < kGridPoints; ++i)
    if (std::abs(grid[i] - f) < std::abs(grid[best] - f)) best = i;
  return best;
}

class SystemPlotControl : public TwoWayProgramTest {
 protected:
  void SetUp() override {
    TwoWayProgramTest::SetUp();
    ResetCadPlotSettings();  // the settings outlive a start of the program
    ResetSystemHistory();
    for (int32_t s = 0; s < kSystemHistoryRecords; ++s)
      for (int32_t w = 0; w < kWords; ++w) SystemCurve(s)[w] = 0.0f;
    for (int32_t& flag : SystemOverlapCurveFlags) flag = 0;
    ComponentTweakState = {};
  }

  // The control's tab `tab`, the container opened through the menu when it is not.
  plat::Hwnd Tab(int32_t tab) {
    if (WindowHandle(kWinSystemPlotControl) == nullptr) Choose(cmd::kSystemFrequencyTimeDomain);
    const plat::Hwnd control = WindowHandle(kWinSystemPlotControl);
    EXPECT_NE(control, nullptr);
    EXPECT_TRUE(plat::SelectRow(control, kContainerTabControlId, tab));
    plat::PumpMessages();
    return TabContainerPage[kTabSystemPlotControl];
  }
  // "Auto Nodes" on and the first `slots` slots switched on.
  void NodesOn(int32_t slots = 2) {
    const plat::Hwnd nodes = Tab(kNodesTab);
    SetBox(nodes, kNodeAutoNodes, false);  // pressed again, it traces the schematic as it is now
    SetBox(nodes, kNodeAutoNodes, true);
    for (int32_t k = 0; k < slots; ++k) SetBox(nodes, kNodeFirstOn + k, true);
  }
  static void SetBox(plat::Hwnd page, int32_t id, bool on) {
    if (plat::IsDlgButtonChecked(page, id) != on) {
      ASSERT_TRUE(plat::PressButton(page, id));
    }
  }
  // The Frequency page in `mode` with "Multiplot" as given.
  plat::Hwnd FrequencyPage(int32_t mode, bool multiplot) {
    const plat::Hwnd page = Tab(kFrequencyTab);
    EXPECT_TRUE(plat::SelectRow(page, kFreqPlotMode, mode));
    SetBox(page, kFreqMultiplot, multiplot);
    plat::ClearMessageBoxRecord();
    return page;
  }
  static void Press(plat::Hwnd page, int32_t id) {
    ASSERT_TRUE(plat::PressButton(page, id));
    plat::PumpMessages();
  }
};

// ---- The plot sequence -------------------------------------------------------------------

// One table over the plot modes, "Multiplot" and the two windows. What ran shows in the rings:
// each response solve fills one SPL record with the ON flags of the slots it summed (in order:
// the woofer alone, the tweeter alone, then both), each impedance solve one impedance record,
// the zoom solve the zoom records; the beam legend tells the averages of mode 10 from the
// response. Modes 2 and 4 leave the drivers, the angles and the microphone point as they were.
TEST_F(SystemPlotControl, PlotSequenceTable) {
  OpenProject();
  // Mode 10 reads the turntable sets, which the written files hold only as the record's
  // defaults (no data): one pressure in every direction instead.
  for (const int32_t slot : {0, 3})
    for (auto* plane : {DriverSlotRecords[slot]->turntable.horizontal_complex,
                        DriverSlotRecords[slot]->turntable.vertical_complex})
      for (int32_t row = 0; row < kTurntableAngleSlots; ++row)
        for (int32_t i = 0; i < kTurntablePoints; ++i) plane[row][i] = {1.0f, 0.0f};
  LoadCircuit();
  PlaceDrivers(20.0f, 40.0f);
  NodesOn();
  struct Case {
    int32_t mode;
    bool multiplot, window, zoom;
    int32_t spl_records;  // SPL records written, in order of the slots' ON flags below
    int32_t impedance_records;
    const char* beam;  // the legend of SPL record 0
  };
  const Case cases[] = {
      {kPlotCrossoverOnly, false, true, true, 1, 1, "Single Beam"},
      {kPlotCrossoverOnly, true, true, false, 3, 3, "Single Beam"},
      {kPlotHorizontalMeasured, false, true, true, 1, 1, "Single Beam"},
      {kPlotHorizontalMeasured, true, false, true, 0, 0, ""},
      {kPlotOffAxisDiffraction, false, true, false, 1, 1, "Single Beam"},
      {kPlotOffAxisFiltered, true, true, true, 3, 3, "Single Beam"},
      {kPlotAnsiSoundPower, false, true, false, 1, 1, "ANSI Sound Power"},
      {kPlotCrossoverOnly, false, false, false, 0, 0, ""},
  };
  const float kOrder[3][2] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.multiplot ? " multiplot" : "") +
                 (c.window ? " window" : "") + (c.zoom ? " zoom" : ""));
    if (WindowHandle(kWinSystemFrequencyDomain) == nullptr) {
      Choose(cmd::kSystemFrequencyTimeDomain);
    }
    const plat::Hwnd page = FrequencyPage(c.mode, c.multiplot);
    SetBox(page, kFreqZoomShow, c.zoom);
    ASSERT_EQ(IsOpen(kWinZoom), c.zoom);
    if (!c.window) plat::DestroyWindow(WindowHandle(kWinSystemFrequencyDomain));
    plat::PumpMessages();
    ResetSystemHistory();
    for (int32_t s = 0; s < kSystemHistoryRecords; ++s)
      for (int32_t w = 0; w < kWords; ++w) SystemCurve(s)[w] = 0.0f;
    BeamLegends[0][0] = '\0';
    for (int32_t s = kZoomSplSlot; s < kZoomSplSlot + kZoomSlotCount; ++s)
      for (int32_t w = 0; w < kWords; ++w) CadCurve(s)[w] = 0.0f;
    const auto woofer = std::make_unique<DriverRecord>(*DriverSlotRecords[0]);
    const auto tweeter = std::make_unique<DriverRecord>(*DriverSlotRecords[3]);
    const BafflePointBlock mk = BaffleRecord->points[kBaffleMicPoint];
    const int32_t vertical = ListeningVertical(), horizontal = ListeningHorizontal();
    plat::ClearMessageBoxRecord();

    Press(page, kFreqPlot);

    EXPECT_EQ(SystemRingIndexes[kRingSpl], c.spl_records);
    EXPECT_EQ(SystemRingIndexes[kRingPhase], c.spl_records);
    EXPECT_EQ(SystemRingIndexes[kRingImpedance], c.window ? c.impedance_records : 0);
    for (int32_t r = 0; r < c.spl_records; ++r) {
      const float* spl = SystemCurve(r);
      EXPECT_EQ(spl[kCurveValidWord], 1.0f) << r;
      const float* on = c.multiplot ? kOrder[r] : kOrder[2];
      EXPECT_EQ(spl[kCurveTraceOnWord], on[0]) << r;
      EXPECT_EQ(spl[kCurveTraceOnWord + 1], on[1]) << r;
    }
    if (c.window) {
      EXPECT_EQ(SystemCurve(0)[kCurvePlotModeWord], float(c.mode));
    }
    const bool zoom_solved = c.zoom && c.mode <= kPlotHorizontalMeasured;
    EXPECT_EQ(CadCurve(kZoomSplSlot)[kCurveValidWord], zoom_solved ? 1.0f : 0.0f);
    EXPECT_EQ(CadCurve(kZoomImpedanceSlot)[300] != 0.0f, zoom_solved);
    EXPECT_EQ(std::string(BeamLegends[0]), c.beam);
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    EXPECT_EQ(std::memcmp(DriverSlotRecords[0], woofer.get(), sizeof(DriverRecord)), 0);
    EXPECT_EQ(std::memcmp(DriverSlotRecords[3], tweeter.get(), sizeof(DriverRecord)), 0);
    EXPECT_EQ(std::memcmp(&BaffleRecord->points[kBaffleMicPoint], &mk, sizeof mk), 0);
    EXPECT_EQ(ListeningVertical(), vertical);
    EXPECT_EQ(ListeningHorizontal(), horizontal);
  }
}


// "ANSI Sound Power" and "ANSI Listen Window" with the tweeter's turntable sets saved at only
// some angles (the woofer's at every angle, one pressure everywhere): Plot refuses the curve
// with one box that names the record and the angles it lacks, and the SPL ring, its curve and
// legend stay as they were. Once the tweeter's set holds every angle the averages read, Plot
// draws the curve the two-way ladder puts there: one pressure in every direction, so both
// averages are the level of the drivers' summed voltages.
TEST_F(SystemPlotControl, PartMeasuredTurntableSetsAreRefusedNamingTheAngles) {
  OpenProject();
  solver_test::SaveTurntableAngles(DriverSlotRecords[0]->turntable,
                                   [](bool, int32_t) { return true; }, 1.0f);
  LoadCircuit();
  PlaceDrivers(20.0f, 40.0f);
  NodesOn();
  Choose(cmd::kSystemFrequencyTimeDomain);
  for (const solver_test::PartMeasuredPattern& c : solver_test::kPartMeasuredPatterns) {
    solver_test::SaveTurntableAngles(DriverSlotRecords[3]->turntable, c.saved, 1.0f);
    for (const int32_t mode : {kPlotAnsiListenWindow, kPlotAnsiSoundPower}) {
      SCOPED_TRACE(std::string(c.name) + ", " + solver_test::AnsiCurveName(mode));
      const plat::Hwnd page = FrequencyPage(mode, false);
      ResetSystemHistory();
      for (int32_t w = 0; w < kWords; ++w) SystemCurve(0)[w] = 0.25f;
      BeamLegends[0][0] = '\0';
      Press(page, kFreqPlot);
      EXPECT_EQ(Shown(),
                std::vector<std::string>{solver_test::PartMeasuredRefusal("Tweeter", c, mode)});
      EXPECT_EQ(SystemRingIndexes[kRingSpl], 0);
      for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_EQ(SystemCurve(0)[i], 0.25f) << i;
      EXPECT_EQ(std::string(BeamLegends[0]), "");
    }
  }
  // Every 10-degree angle saved (the odd ones not): both curves drawn.
  solver_test::SaveTurntableAngles(DriverSlotRecords[3]->turntable,
                                   [](bool, int32_t a) { return a % 10 == 0; }, 1.0f);
  for (const int32_t mode : {kPlotAnsiListenWindow, kPlotAnsiSoundPower}) {
    const plat::Hwnd page = FrequencyPage(mode, false);
    ResetSystemHistory();
    Press(page, kFreqPlot);
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    ASSERT_EQ(SystemRingIndexes[kRingSpl], 1);
    EXPECT_EQ(std::string(BeamLegends[0]),
              mode == kPlotAnsiListenWindow ? "ANSI Listening Window" : "ANSI Sound Power");
    for (const int32_t i : {0, 250, 500, 749}) {
      const Voltages u = LadderVoltages(FrequencyGrid[i]);
      EXPECT_NEAR(SystemCurve(0)[i], 20.0 * std::log10(std::abs(u.woofer + u.tweeter)) - 90.0,
                  1e-3)
          << mode << " " << FrequencyGrid[i];
    }
  }
}

// The page shows every control whole inside its tab: the polar set buttons below the tweak
// group are not cut off by the container's tab control.
TEST_F(SystemPlotControl, PageFitsItsTab) {
  const plat::Hwnd page = Tab(kFrequencyTab);
  for (const plat::ClippedText& c : plat::FindClippedTexts(page))
    ADD_FAILURE() << "clipped: " << c.id << " \"" << c.text << "\" " << c.needed << " > "
                  << c.room;
  const plat::Hwnd control = WindowHandle(kWinSystemPlotControl);
  const plat::Hwnd tabs = plat::GetDlgItem(control, kContainerTabControlId);
  const plat::Rect t = plat::GetWindowRect(tabs);
  const plat::Point tab_bottom = plat::ClientToScreen(control, {t.right, t.bottom});
  for (const int32_t id : {kSystemGenerateHorizontal, kSystemGenerateVertical, kFreqGlobalRestore}) {
    const plat::Rect b = plat::GetWindowRect(plat::GetDlgItem(page, id));
    const plat::Point corner = plat::ClientToScreen(page, {b.right, b.bottom});
    EXPECT_LE(corner.y, tab_bottom.y) << id;
    EXPECT_LE(corner.x, tab_bottom.x) << id;
  }
}

// "Clear" empties the system rings and hides the zoom curves; "Disable History" switched on
// leaves position 0 of each ring visible with the indexes at 0, switched off changes nothing but
// the flag; the offset keeps nine characters, and a longer text never reaches it in part.
TEST_F(SystemPlotControl, ClearDisableHistoryAndOffset) {
  for (int32_t s = 0; s < kSystemHistoryRecords; ++s)
    for (int32_t w = 0; w < kWords; ++w) SystemCurve(s)[w] = 2.0f;
  for (int32_t s = kZoomSplSlot; s < kZoomSplSlot + kZoomSlotCount; ++s)
    CadCurve(s)[kCurveValidWord] = 1.0f;
  for (int32_t k = 0; k < 10; ++k) std::strcpy(BeamLegends[k], "Single Beam");
  for (int32_t& index : SystemRingIndexes) index = 3;
  ResponsePlotMode = kPlotHorizontalWindow;
  const plat::Hwnd page = Tab(kFrequencyTab);
  EXPECT_EQ(plat::GetClassName(page), "SYSTEM_FreqPlots");
  Press(page, kFreqClear);
  for (int32_t s = 0; s < 25; ++s) {
    for (int32_t w = 0; w < 758; ++w) ASSERT_EQ(SystemCurve(s)[w], 0.0f) << s << "," << w;
    EXPECT_EQ(SystemCurve(s)[760], 2.0f) << s;
  }
  for (int32_t s = 70; s < 75; ++s) EXPECT_EQ(SystemCurve(s)[kCurveValidWord], 0.0f) << s;
  for (int32_t k = 0; k < 10; ++k) EXPECT_STREQ(BeamLegends[k], "") << k;
  for (int32_t r = 0; r < kCadRingCount; ++r) EXPECT_EQ(SystemRingIndexes[r], 0) << r;
  for (int32_t s = kZoomSplSlot; s < kZoomSplSlot + kZoomSlotCount; ++s)
    EXPECT_EQ(CadCurve(s)[kCurveValidWord], 0.0f) << s;

  for (int32_t s = 0; s < kSystemHistoryRecords; ++s) SystemCurve(s)[kCurveValidWord] = 1.0f;
  for (int32_t& index : SystemRingIndexes) index = 2;
  SetBox(page, kFreqDisableHistory, false);
  Press(page, kFreqDisableHistory);
  EXPECT_EQ(SystemDisableHistory, 1);
  const int32_t bases[] = {0, 5, 10, 15, 20, 70};
  for (const int32_t base : bases) {
    EXPECT_EQ(SystemCurve(base)[kCurveValidWord], 1.0f) << base;
    for (int32_t k = 1; k < 5; ++k) EXPECT_EQ(SystemCurve(base + k)[kCurveValidWord], 0.0f);
  }
  for (int32_t k = 0; k < 5; ++k)
    EXPECT_EQ(SystemCurve(k)[kCurvePlotModeWord], float(kPlotHorizontalWindow)) << k;
  for (const int32_t ring : {kRingSpl, kRingPhase, kRingImpedance, kRingImpedancePhase,
                             kRingGroupDelay, kRingPpdr})
    EXPECT_EQ(SystemRingIndexes[ring], 0) << ring;
  EXPECT_EQ(SystemRingIndexes[kRingTargetSpl], 2);
  for (int32_t s = 0; s < kSystemHistoryRecords; ++s) SystemCurve(s)[kCurveValidWord] = 1.0f;
  Press(page, kFreqDisableHistory);
  EXPECT_EQ(SystemDisableHistory, 0);
  EXPECT_EQ(SystemCurve(3)[kCurveValidWord], 1.0f);

  ASSERT_TRUE(plat::ReplaceText(page, kFreqOffset, "-12.34567"));
  EXPECT_STREQ(PlotControlOptions.plot_offset, "-12.34567");
  ASSERT_TRUE(plat::ReplaceText(page, kFreqOffset, "-12.345678901"));
  EXPECT_NE(std::string(PlotControlOptions.plot_offset), "-12.34567");
}

// In plot mode 2 an outline that is not closed shows the baffle's warning and stops the plot
// and the polar generation before anything is divided or solved.
TEST_F(SystemPlotControl, RefusedBaffleStopsPlotAndGeneration) {
  OpenProject();
  LoadCircuit();
  NodesOn();
  BaffleNodeCount(*BaffleRecord) = 2;
  BaffleRecord->closed_state = 0;
  const auto woofer = std::make_unique<DriverRecord>(*DriverSlotRecords[0]);
  const auto current = std::make_unique<DriverRecord>(*CurrentDriverRecord);
  const plat::Hwnd page = FrequencyPage(kPlotOffAxisDiffraction, false);
  for (const int32_t button : {kFreqPlot, kSystemGenerateHorizontal}) {
    SCOPED_TRACE(button);
    plat::ClearMessageBoxRecord();
    Press(page, button);
    EXPECT_EQ(Shown(), std::vector<std::string>{kBaffleNotClosed});
    EXPECT_FALSE(ListeningGeometryCopiesPending());
    EXPECT_EQ(std::memcmp(DriverSlotRecords[0], woofer.get(), sizeof(DriverRecord)), 0);
    EXPECT_EQ(std::memcmp(CurrentDriverRecord, current.get(), sizeof(DriverRecord)), 0);
    EXPECT_EQ(SystemRingIndexes[kRingSpl], 0);
    EXPECT_EQ(SystemRingIndexes[kRingImpedance], 0);
  }
}

// The schematic's value stepping re-solves the open System Frequency Domain window through the
// installed resolver: the new value shows in the next SPL record; a refused netlist gives 1.
TEST_F(SystemPlotControl, ValueSteppingResolvesTheSystemWindow) {
  OpenProject();
  LoadCircuit();
  NodesOn();
  const plat::Hwnd page = FrequencyPage(kPlotHorizontalMeasured, false);
  Press(page, kFreqPlot);
  ASSERT_EQ(SystemRingIndexes[kRingSpl], 1);
  const int32_t i = NearestBin(FrequencyGrid, 3000.0);
  CadValueRecords[6]->parameters[2] = Values().hc1 * 2.0f;  // the tweeter's series capacitor
  EXPECT_EQ(ResolveAndRefreshCadPlots(), 0);
  EXPECT_EQ(SystemRingIndexes[kRingSpl], 2);
  const Voltages u = LadderVoltages(FrequencyGrid[i], 2.0, kSystemSource);
  EXPECT_NEAR(SystemCurve(1)[i], 20.0 * std::log10(std::abs(u.woofer + u.tweeter)), 0.01);
  CopyFieldText(SystemDriverSlots.node_texts[0], "a");
  EXPECT_EQ(ResolveAndRefreshCadPlots(), 1);
  EXPECT_EQ(SystemRingIndexes[kRingSpl], 2);
}

// ---- The Zoom Window against the main grid ------------------------------------------------

// "Crossover ONLY" and "H-Measured SPL+Flt" with both windows open: the Zoom Window's system SPL
// equals the main grid's at the frequencies the two grids share (within 1e-4, as each grid
// is computed on its own).
TEST_F(SystemPlotControl, ZoomCurveMatchesTheMainGrid) {
  OpenProject();
  LoadCircuit();
  NodesOn();
  for (const int32_t mode : {kPlotCrossoverOnly, kPlotHorizontalMeasured}) {
    SCOPED_TRACE(mode);
    const plat::Hwnd page = FrequencyPage(mode, false);
    SetBox(page, kFreqZoomShow, true);
    ResetSystemHistory();
    Press(page, kFreqPlot);
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    const float* main = SystemCurve(0);
    int32_t shared = 0;
    for (int32_t j = 0; j < kGridPoints; ++j) {
      const int32_t i = NearestBin(FrequencyGrid, ZoomFrequencyGrid[j]);
      if (std::abs(FrequencyGrid[i] / ZoomFrequencyGrid[j] - 1.0f) > 1e-4f) continue;
      ++shared;
      EXPECT_NEAR(CadCurve(kZoomSplSlot)[j], main[i], 0.01) << FrequencyGrid[i] << " Hz";
    }
    EXPECT_GE(shared, 2);
  }
}

// ---- The component tweak ----------------------------------------------------------------

// The divider: input, 1 + 1 + 2 ohm in series (rows 0..2), 8 ohm to ground (row 3) beside the
// woofer (row 4, flat 8 ohm).
void LoadDivider() {
  ClearCad();
  CadNodeCount = 0;
  solver_test::PlaceParts({{kCadInput, -1, 1, {}},
                           {kCadResistorH, 1, 2, {{0, 1.0f}}},
                           {kCadResistorH, 2, 3, {{0, 1.0f}}},
                           {kCadResistorH, 3, 4, {{0, 2.0f}}},
                           {kCadResistorV, 4, 0, {{0, 8.0f}}},
                           {kCadDriver, 4, 0, {}},
                           {kCadGround, 0, -1, {}}});
  CadElements[5]->driver_kind = 1;
  BuildComponentLabels();
}
// Two "T" blocks: a delay block (sub-kind 15: rows 0 gain, 1 delay) and one of sub-kind 8
// (row 2, "Not Implemented").
void LoadDelayBlocks() {
  ClearCad();
  CadNodeCount = 0;
  solver_test::AddElement(kCadSuperComponent, 1, 0, {{0, 1.0f}, {3, 15.0f}, {11, 0.25f}});
  solver_test::AddElement(kCadSuperComponent, 1, 0, {{0, 2.0f}, {3, 8.0f}});
  BuildComponentLabels();
}

// The level (dB) at the driver of the divider with `r3` ohm, behind the system's source.
double DividerDb(double r3) {
  const double load = r3 * 8.0 / (r3 + 8.0);
  return 20.0 * std::log10(load / (kSystemSource + 4.0 + load));
}

// One table: what a pick and a scroll do to the picked parameter, the "Value" text, the row's
// label and the Zoom curve.
TEST_F(SystemPlotControl, TweakTable) {
  OpenProject();
  struct Scroll {
    int32_t code, position;
  };
  struct Case {
    const char* what;
    void (*load)();
    int32_t row;
    std::vector<Scroll> scrolls;
    int32_t element, word;  // the parameter the row edits
    float value;            // its value afterwards
    const char* shown;      // the start of "Value"
  };
  const Case cases[] = {
      {"250 %", LoadDivider, 3, {{plat::kScrollThumbPosition, 250}}, 4, 0, 20.0f,
       "20.000000   250%"},
      {"thumb track", LoadDivider, 3, {{plat::kScrollThumbTrack, 400}}, 4, 0, 8.0f,
       "8.000000   100%"},
      {"995 % and a page", LoadDivider, 3,
       {{plat::kScrollThumbPosition, 995}, {plat::kScrollPageDown, 0}}, 4, 0, 80.0f,
       "80.000000   1000%"},
      {"1 % less a line", LoadDivider, 3,
       {{plat::kScrollThumbPosition, 1}, {plat::kScrollLineUp, 0}}, 4, 0, 0.08f,
       "0.080000   1%"},
      {"driver row", LoadDivider, 4, {{plat::kScrollThumbPosition, 300}}, 4, 0, 8.0f, ""},
      {"delay 0.5 ms", LoadDelayBlocks, 1, {{plat::kScrollThumbPosition, 200}}, 0, 11, 0.5f,
       "0.500000   200%"},
      {"not implemented", LoadDelayBlocks, 2, {{plat::kScrollThumbPosition, 300}}, 1, 0, 2.0f,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.load();
    const bool divider = c.load == LoadDivider;
    if (divider) NodesOn(1);
    const plat::Hwnd page = FrequencyPage(kPlotCrossoverOnly, false);
    SetBox(page, kFreqZoomShow, divider);
    SetBox(page, kFreqOverlapAmplitude, true);
    if (IsOpen(kWinSystemFrequencyDomain)) {
      plat::DestroyWindow(WindowHandle(kWinSystemFrequencyDomain));
    }
    ASSERT_TRUE(plat::SelectRow(page, kFreqTweakList, c.row));
    std::vector<CadValueRecord> others;
    others.resize(size_t(CadElementCount));
    for (int32_t e = 0; e < CadElementCount; ++e) others[size_t(e)] = *CadValueRecords[e];
    const plat::LParam bar = reinterpret_cast<plat::LParam>(plat::GetDlgItem(page, kFreqTweakScroll));
    for (const Scroll& s : c.scrolls)
      plat::SendMessage(page, plat::Msg::HScroll, plat::MakeWParam(s.code, s.position), bar);
    plat::PumpMessages();
    EXPECT_FLOAT_EQ(CadValueRecords[c.element]->parameters[c.word], c.value);
    if (*c.shown != '\0') {
      EXPECT_EQ(plat::GetDlgItemText(page, kFreqTweakValue), c.shown);
    }
    // Every other parameter as it was.
    others[size_t(c.element)].parameters[c.word] = c.value;
    for (int32_t e = 0; e < CadElementCount; ++e)
      for (int32_t w = 0; w < 15; ++w)
        EXPECT_EQ(CadValueRecords[e]->parameters[w], others[size_t(e)].parameters[w]) << e << "," << w;
    if (c.value == 20.0f) {
      EXPECT_EQ(plat::ListGetText(page, kFreqTweakList, 3), "R3 = 20.00000 ohm");
      for (int32_t j = 0; j < kGridPoints; j += 50)
        EXPECT_NEAR(CadCurve(kZoomSplSlot)[j], DividerDb(20.0), 0.01) << j;
    }
    if (c.word == 11) {
      for (int32_t i = 0; i < kGridPoints; ++i) {
        const double f = FrequencyGrid[i];
        ASSERT_NEAR(CadValueRecords[0]->transfer_real[i], std::cos(3.14159265358979 * f / 1000.0),
                    1e-6) << f;
        ASSERT_NEAR(CadValueRecords[0]->transfer_imag[i], -std::sin(3.14159265358979 * f / 1000.0),
                    1e-6) << f;
      }
    }
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    plat::DestroyWindow(WindowHandle(kWinSystemPlotControl));
    plat::PumpMessages();
  }
}

// "Global Restore" gives back the value records of the moment the page opened, byte for byte,
// after tweaks on the page and a change made elsewhere.
TEST_F(SystemPlotControl, GlobalRestoreGivesBackTheValuesOfTheOpening) {
  OpenProject();
  LoadCircuit();
  NodesOn();
  const plat::Hwnd page = FrequencyPage(kPlotCrossoverOnly, false);
  std::vector<CadValueRecord> opened(kCadMaxElements);
  for (int32_t e = 0; e < kCadMaxElements; ++e) opened[size_t(e)] = *CadValueRecords[e];
  ASSERT_TRUE(plat::SelectRow(page, kFreqTweakList, 7));
  ASSERT_TRUE(plat::DragSlider(page, kFreqTweakScroll, 300));
  ASSERT_TRUE(plat::SelectRow(page, kFreqTweakList, 0));
  ASSERT_TRUE(plat::DragSlider(page, kFreqTweakScroll, 50));
  CadValueRecords[4]->parameters[2] = 99.0f;
  Press(page, kFreqGlobalRestore);
  for (int32_t e = 0; e < kCadMaxElements; ++e)
    ASSERT_EQ(std::memcmp(CadValueRecords[e], &opened[size_t(e)], sizeof(CadValueRecord)), 0) << e;
  EXPECT_EQ(ComponentTweakState.selected_row, 0);
  EXPECT_TRUE(Shown().empty()) << Shown().front();
}

// While a value dialog steps its edits, the Frequency page's commands and scrolls and the Nodes
// page's commands change nothing.
TEST_F(SystemPlotControl, ValueDialogOpenFreezesBothPages) {
  OpenProject();
  LoadCircuit();
  NodesOn();
  const plat::Hwnd page = FrequencyPage(kPlotCrossoverOnly, false);
  ASSERT_TRUE(plat::SelectRow(page, kFreqTweakList, 0));
  const float before = CadValueRecords[1]->parameters[1];
  ValueEditSavedProcs[0] = ComponentValueEditProc;
  plat::SendMessage(page, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollThumbPosition, 300),
                    reinterpret_cast<plat::LParam>(plat::GetDlgItem(page, kFreqTweakScroll)));
  plat::SendMessage(page, plat::Msg::Command, plat::MakeWParam(kFreqPlot, 0), 0);
  plat::SendMessage(page, plat::Msg::Command, plat::MakeWParam(kFreqMultiplot, 0), 0);
  ValueEditSavedProcs[0] = nullptr;
  EXPECT_EQ(CadValueRecords[1]->parameters[1], before);
  EXPECT_EQ(SystemRingIndexes[kRingSpl], 0);
  EXPECT_EQ(PlotControlOptions.multiplot, 0);
  const plat::Hwnd nodes = Tab(kNodesTab);
  ValueEditSavedProcs[0] = ComponentValueEditProc;
  plat::SendMessage(nodes, plat::Msg::Command, plat::MakeWParam(kNodeFirstOn + 5, 0), 0);
  ValueEditSavedProcs[0] = nullptr;
  EXPECT_EQ(SystemDriverSlots.on_flags[5], 0);
}

// ---- The Nodes page --------------------------------------------------------------------------

// A tab round trip lists each combo's entries once; "Auto Nodes" fills the nodes and kinds from
// the schematic and disables their controls; a node typed with its sign keeps it, a text of
// more than four characters never reaches it in part; "Standard" stores 37; every opening
// refreshes the first three
// parameters of the value backup.
TEST_F(SystemPlotControl, NodesPageStoresWhatIsTyped) {
  OpenProject();
  LoadCircuit();
  Tab(kNodesTab);
  for (const int32_t tab : {kFrequencyTab, 2, 3, kNodesTab, kFrequencyTab, kNodesTab}) Tab(tab);
  plat::Hwnd nodes = TabContainerPage[kTabSystemPlotControl];
  EXPECT_EQ(plat::GetClassName(nodes), "SystemEnterNode");
  for (int32_t k = 0; k < 10; ++k) {
    EXPECT_EQ(plat::ComboGetCount(nodes, kNodeFirstKind + k), 7) << k;
    EXPECT_EQ(plat::ComboGetCount(nodes, kNodeFirstPolar + k), 38) << k;
  }
  SetBox(nodes, kNodeAutoNodes, false);
  ASSERT_TRUE(plat::TypeText(nodes, kNodeFirstEdit + 2, "-3"));
  EXPECT_STREQ(SystemDriverSlots.node_texts[2], "-3");
  const std::string node = SystemDriverSlots.node_texts[3];
  ASSERT_TRUE(plat::TypeText(nodes, kNodeFirstEdit + 3, "12345"));
  EXPECT_EQ(std::string(SystemDriverSlots.node_texts[3]), node);
  ASSERT_TRUE(plat::ReplaceText(nodes, kNodeFirstEdit + 3, "1234"));
  EXPECT_STREQ(SystemDriverSlots.node_texts[3], "1234");
  ASSERT_TRUE(plat::SelectRow(nodes, kNodeFirstPolar + 4, 37));
  EXPECT_EQ(SystemDriverSlots.polar_angle_indexes[4], 37);
  EXPECT_EQ(plat::ComboGetText(nodes, kNodeFirstPolar + 4, 37), "Standard");

  Press(nodes, kNodeAutoNodes);
  nodes = TabContainerPage[kTabSystemPlotControl];
  EXPECT_STREQ(SystemDriverSlots.node_texts[0], "3");
  EXPECT_STREQ(SystemDriverSlots.node_texts[2], "5");
  EXPECT_EQ(SystemDriverSlots.driver_kinds[0], 1);
  EXPECT_EQ(SystemDriverSlots.driver_kinds[1], 4);
  for (int32_t t = 0; t < 20; ++t)
    EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDlgItem(nodes, kNodeFirstEdit + t))) << t;
  for (int32_t k = 0; k < 10; ++k) {
    EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDlgItem(nodes, kNodeFirstKind + k)));
    EXPECT_EQ(plat::ComboGetCount(nodes, kNodeFirstKind + k), 7) << k;
  }
  EXPECT_EQ(plat::GetDlgItemText(nodes, kNodeFirstEdit + 2), "5");

  // The backup: the first three parameters at every opening, the rest as they were.
  BackupValueRecords[1]->parameters[1] = -1.0f;
  BackupValueRecords[1]->parameters[5] = -1.0f;
  Tab(kFrequencyTab);
  Tab(kNodesTab);
  EXPECT_EQ(BackupValueRecords[1]->parameters[1], CadValueRecords[1]->parameters[1]);
}

// Bad node texts are stored as typed; Plot then shows the netlist check's own message and
// nothing else changes. "Help" with no file says so; with "NODES.CHM" alone, it opens that.
TEST_F(SystemPlotControl, NodesPageBadTextsAndHelp) {
  OpenProject();
  LoadCircuit();
  NodesOn();
  plat::Hwnd nodes = Tab(kNodesTab);
  SetBox(nodes, kNodeAutoNodes, false);
  for (const char* text : {"a", "-", "999"}) {
    SCOPED_TRACE(text);
    nodes = Tab(kNodesTab);
    ASSERT_TRUE(plat::ReplaceText(nodes, kNodeFirstEdit, text));
    EXPECT_STREQ(SystemDriverSlots.node_texts[0], text);
    const plat::Hwnd page = FrequencyPage(kPlotCrossoverOnly, false);
    Press(page, kFreqPlot);
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_EQ(SystemRingIndexes[kRingSpl], 0);
    EXPECT_EQ(SystemRingIndexes[kRingImpedance], 0);
  }
  plat::ClearOpenedDocuments();
  nodes = Tab(kNodesTab);
  plat::ClearMessageBoxRecord();
  Press(nodes, kNodeHelp);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Unable To Locate NODES.CHM"});
  cad_test::WriteBytes(PathOf("NODES.CHM"), {1, 2, 3});
  plat::ClearMessageBoxRecord();
  Press(nodes, kNodeHelp);
  EXPECT_TRUE(Shown().empty());
  ASSERT_EQ(plat::OpenedDocuments().size(), 1u);
  EXPECT_EQ(plat::OpenedDocuments()[0], PathOf("NODES.CHM"));
  cad_test::WriteBytes(PathOf("Nodes.CHM"), {1, 2, 3});
  Press(nodes, kNodeHelp);
  ASSERT_EQ(plat::OpenedDocuments().size(), 2u);
  EXPECT_EQ(plat::OpenedDocuments()[1], PathOf("Nodes.CHM"));
  const plat::Hwnd page = FrequencyPage(kPlotCrossoverOnly, false);
  Press(page, kFreqHelp);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Unable To Locate CAD_PLOTTING.CHM File"});
}

// Ticking an ON box redraws the open "Front 3D Rotation" window with the slot added.
TEST_F(SystemPlotControl, OnBoxRedrawsTheFrontRotation) {
  OpenProject();
  LoadCircuit();
  PlaceDrivers(20.0f, 40.0f);
  ASSERT_TRUE(IsOpen(kWinFrontRotation));
  const plat::Hwnd rotation = WindowHandle(kWinFrontRotation);
  plat::Hwnd nodes = Tab(kNodesTab);
  SetBox(nodes, kNodeAutoNodes, true);
  SetBox(nodes, kNodeFirstOn, true);
  SetBox(nodes, kNodeFirstOn + 1, false);
  plat::UpdateWindow(rotation);
  plat::PumpMessages();
  const plat::Image before = plat::CaptureClientArea(rotation);
  Press(nodes, kNodeFirstOn + 1);
  plat::UpdateWindow(rotation);
  plat::PumpMessages();
  const plat::Image after = plat::CaptureClientArea(rotation);
  int32_t changed = 0;
  for (int32_t y = 0; y < after.Height(); ++y)
    for (int32_t x = 0; x < after.Width(); ++x)
      if (after.Pixel(x, y) != before.Pixel(x, y)) ++changed;
  EXPECT_GT(changed, 20);
}

// ---- Polar set generation ----------------------------------------------------------------

// Two drivers fed from the input node: woofer and tweeter, no filter.
void LoadParallelPair() {
  ClearCad();
  CadNodeCount = 0;
  solver_test::PlaceParts(
      {{kCadInput, -1, 1, {}}, {kCadDriver, 1, 0, {}}, {kCadDriver, 1, 0, {}}, {kCadGround, 0, -1, {}}});
  CadElements[1]->driver_kind = 1;
  CadElements[2]->driver_kind = 4;
}

// The angle (degrees off axis, on the side of `sign`) where two point sources at (x, y1) and
// (x, y2) cm, driven alike, cancel most at f, heard on the listening sphere of the front panel.
double NullAngle(double f, double x, double y1, double y2, int32_t sign) {
  double best = 0.0, lowest = 1e300;
  for (double a = 0.0; a <= 90.0; a += 0.01) {
    // Off axis by a degrees in the vertical plane, about the front panel's pivot.
    const double b = sign * a * std::numbers::pi / 180.0;
    const double d = ListeningDistanceMm() / 10.0;
    const Point p{double(WorkingDesign.pivot_cm[0]), d * std::sin(b) + WorkingDesign.pivot_cm[1],
                  d * std::cos(b)};
    auto e = [&](double y) {
      const double r = std::sqrt((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) + p.z * p.z);
      return 100.0 / r * std::exp(Cd(0.0, -kOmega * f * r / 34400.0));
    };
    const double level = std::abs(e(y1) + e(y2));
    if (level < lowest) lowest = level, best = a;
  }
  return sign * best;
}

// Mode 4, two POINT drivers 20 cm apart vertically on one node, placed symmetrically on the
// default baffle with the listening point turning about their middle, "Generate V-Polar
// Plots": at 1 kHz the lowest stored level on each side lies where the path difference puts the
// first null (about 59 degrees at 1 m), within the 5-degree step. (Placed off the baffle's
// middle, the edges' diffraction moves the two minima apart.) The set is flagged, its window made,
// and the drivers, the angles and the microphone point are as before; the SPL, phase and group
// delay rings stay in step.
TEST_F(SystemPlotControl, GeneratedVerticalSetHasThePathDifferenceNull) {
  OpenProject();
  LoadParallelPair();
  // 10 cm below and above the point the listening point turns about ("Pivot X", "Pivot Y").
  const float centre = 40.0f;  // the default baffle's middle height
  PlaceDrivers(centre - 10.0f, centre + 10.0f);
  ASSERT_TRUE(plat::DragSlider(dialog_, kFpPivotXBar, 25));
  ASSERT_TRUE(plat::DragSlider(dialog_, kFpPivotYBar, int32_t(centre)));
  ASSERT_EQ(WorkingDesign.pivot_cm[1], 40);
  NodesOn();
  const plat::Hwnd page = FrequencyPage(kPlotOffAxisFiltered, false);
  const auto woofer = std::make_unique<DriverRecord>(*DriverSlotRecords[0]);
  const auto tweeter = std::make_unique<DriverRecord>(*DriverSlotRecords[3]);
  const BafflePointBlock mk = BaffleRecord->points[kBaffleMicPoint];
  const int32_t vertical = ListeningVertical(), horizontal = ListeningHorizontal();
  SystemRingIndexes[kRingSpl] = SystemRingIndexes[kRingPhase] = 3;
  SystemRingIndexes[kRingGroupDelay] = 2;
  SystemPolarShowFlags[1] = 0;
  Press(page, kSystemGenerateVertical);
  EXPECT_TRUE(Shown().empty()) << Shown().front();

  const int32_t bin = NearestBin(FrequencyGrid, 1000.0);
  const double f = FrequencyGrid[bin];
  for (const int32_t sign : {-1, 1}) {
    int32_t lowest = -1;
    for (int32_t b = 0; b < kPolarAngleCount; ++b) {
      const int32_t angle = 5 * b - 90;
      if (angle * sign <= 0) continue;
      const float level = DriverPolarSlotWords(*CurrentDriverRecord, 16 + b)[1 + bin];
      if (lowest < 0 || level < DriverPolarSlotWords(*CurrentDriverRecord, 16 + lowest)[1 + bin])
        lowest = b;
    }
    const double null_angle = NullAngle(f, 25.0, centre - 10.0, centre + 10.0, sign);
    EXPECT_NEAR(std::abs(null_angle), 59.0, 2.0);
    EXPECT_LE(std::abs((5 * lowest - 90) - null_angle), 5.0) << "side " << sign << ": lowest at "
                                                              << 5 * lowest - 90;
  }
  for (int32_t b = 0; b < kPolarAngleCount; ++b) {
    EXPECT_EQ(DriverPolarSlotWords(*CurrentDriverRecord, 16 + b)[0], 1.0f) << b;
    EXPECT_EQ(ProjectVerticalPolarRow(*ProjectSlotRecord(0), b)[0], 1.0f) << b;
    EXPECT_EQ(ProjectVerticalPolarRow(*ProjectSlotRecord(0), b)[1 + bin],
              DriverPolarSlotWords(*CurrentDriverRecord, 16 + b)[1 + bin]);
  }
  EXPECT_EQ(SystemPolarShowFlags[1], 1);
  EXPECT_TRUE(IsOpen(kWinVerticalPolar));
  EXPECT_EQ(std::memcmp(DriverSlotRecords[0], woofer.get(), sizeof(DriverRecord)), 0);
  EXPECT_EQ(std::memcmp(DriverSlotRecords[3], tweeter.get(), sizeof(DriverRecord)), 0);
  EXPECT_EQ(std::memcmp(&BaffleRecord->points[kBaffleMicPoint], &mk, sizeof mk), 0);
  EXPECT_EQ(ListeningVertical(), vertical);
  EXPECT_EQ(ListeningHorizontal(), horizontal);
  // The curve at the listening point went into position 0 of the three rings, which moved on
  // together; the other positions are hidden.
  EXPECT_EQ(SystemRingIndexes[kRingSpl], 1);
  EXPECT_EQ(SystemRingIndexes[kRingPhase], 1);
  EXPECT_EQ(SystemRingIndexes[kRingGroupDelay], 1);
  EXPECT_EQ(SystemCurve(0)[kCurveValidWord], 1.0f);
  EXPECT_EQ(SystemCurve(5)[kCurveValidWord], 1.0f);
  for (int32_t k = 1; k < kCadRingSize; ++k) {
    EXPECT_EQ(SystemCurve(k)[kCurveValidWord], 0.0f) << k;
    EXPECT_EQ(SystemCurve(5 + k)[kCurveValidWord], 0.0f) << k;
  }
}

// Modes 10 and 11 refuse before anything is solved; a netlist the check refuses stores nothing
// of the set (its own message), the set-shown flag stays clear and the angles come back; mode 1
// does not depend on the listening angle, so its 37 curves are equal.
TEST_F(SystemPlotControl, GenerationRefusalsAndAngleFreeModes) {
  OpenProject();
  LoadParallelPair();
  PlaceDrivers(20.0f, 40.0f);
  NodesOn();
  const auto before = std::make_unique<DriverRecord>(*CurrentDriverRecord);
  const int32_t vertical = ListeningVertical(), horizontal = ListeningHorizontal();
  for (const int32_t mode : {kPlotAnsiSoundPower, kPlotAnsiListenWindow}) {
    const plat::Hwnd page = FrequencyPage(mode, false);
    Press(page, kSystemGenerateHorizontal);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Option Not Implemented"});
    ASSERT_FALSE(plat::ShownMessageBoxes().empty());
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(std::memcmp(CurrentDriverRecord, before.get(), sizeof(DriverRecord)), 0);
  }
  // A node text the netlist check refuses.
  const plat::Hwnd nodes = Tab(kNodesTab);
  SetBox(nodes, kNodeAutoNodes, false);
  ASSERT_TRUE(plat::TypeText(nodes, kNodeFirstEdit, "a"));
  const plat::Hwnd page = FrequencyPage(kPlotOffAxisDiffraction, false);
  Press(page, kSystemGenerateVertical);
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_EQ(std::memcmp(CurrentDriverRecord, before.get(), sizeof(DriverRecord)), 0);
  EXPECT_EQ(SystemPolarShowFlags[1], 0);
  EXPECT_EQ(ListeningVertical(), vertical);
  EXPECT_EQ(ListeningHorizontal(), horizontal);
  EXPECT_FALSE(ListeningGeometryCopiesPending());
  // Mode 1: 37 equal curves.
  SetBox(Tab(kNodesTab), kNodeAutoNodes, true);
  const plat::Hwnd again = FrequencyPage(kPlotHorizontalMeasured, false);
  Press(again, kSystemGenerateHorizontal);
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  const float* on_axis = DriverPolarSlotWords(*CurrentDriverRecord, 234);
  for (int32_t b = 0; b < kPolarAngleCount; ++b)
    EXPECT_EQ(std::memcmp(DriverPolarSlotWords(*CurrentDriverRecord, 216 + b) + 1, on_axis + 1,
                          1500 * sizeof(float)),
              0)
        << b;
}

// ---- The user's path ------------------------------------------------------------------------

// The zoom curve's level at zoom point j: the two drivers (flat, 1 + 0j) summed behind the
// system's source, the tweeter's first series capacitor scaled by `scale`.
double ZoomClosedFormDb(int32_t j, double scale) {
  const Voltages u = LadderVoltages(ZoomFrequencyGrid[j], scale, kSystemSource);
  return 20.0 * std::log10(std::abs(u.woofer + u.tweeter));
}

// "File > Open Project 1", "Crossover Tools > Load Circuit", the system plot control: "Auto
// Nodes" on the Nodes page, then "H-Measured SPL+Flt" without "Multiplot", the Zoom Window
// shown with its amplitude curve, Plot. The Zoom Window draws the system SPL where the closed
// form puts it; the tweeter's series capacitor at 200 % moves it as the closed form with 2C
// says; "Generate H-Polar Plots" fills the horizontal set and opens its window, the listening
// angles and the microphone point as before.
TEST_F(SystemPlotControl, UserPathFromProjectToZoomPixelsAndPolarSet) {
  OpenProject();
  LoadCircuit();
  NodesOn();
  const plat::Hwnd page = FrequencyPage(kPlotHorizontalMeasured, false);
  SetBox(page, kFreqZoomShow, true);
  SetBox(page, kFreqOverlapAmplitude, true);
  ASSERT_TRUE(IsOpen(kWinZoom));
  Press(page, kFreqPlot);
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  const plat::Hwnd zoom = WindowHandle(kWinZoom);
  const int32_t w = ChildClientSize[kWinZoom].width, h = ChildClientSize[kWinZoom].height;
  const float rs = float(h - 40) / 18.0f;

  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE("C x " + std::to_string(scale));
    for (int32_t j = 0; j < kGridPoints; ++j)
      ASSERT_NEAR(CadCurve(kZoomSplSlot)[j], ZoomClosedFormDb(j, scale), 0.01)
          << ZoomFrequencyGrid[j] << " Hz";
    plat::InvalidateWindow(zoom);
    plat::UpdateWindow(zoom);
    plat::PumpMessages();
    const plat::Image picture = plat::CaptureClientArea(zoom);
    for (const int32_t j : {100, 375, 650}) {
      const int32_t x = ZoomPointColumn(j, w);
      const int32_t y = int32_t(20.0f + 7.0f * rs - rs / 5.0f * float(ZoomClosedFormDb(j, scale)));
      bool found = false;
      for (int32_t dy = -1; dy <= 1; ++dy)
        if (picture.Pixel(x, y + dy) == PenColour(0)) found = true;
      EXPECT_TRUE(found) << ZoomFrequencyGrid[j] << " Hz: no curve pixel at " << x << ", " << y;
    }
    if (scale == 2.0) break;
    // The tweak list: the tweeter's first series capacitor (row 7), scrolled to 200 %.
    ASSERT_TRUE(plat::SelectRow(page, kFreqTweakList, 7));
    ASSERT_EQ(plat::GetDlgItemText(page, kFreqTweakValue).rfind(
                  std::to_string(Values().hc1).substr(0, 5), 0),
              0u);
    ASSERT_TRUE(plat::DragSlider(page, kFreqTweakScroll, 200));
    plat::PumpMessages();
    EXPECT_FLOAT_EQ(CadValueRecords[6]->parameters[2], Values().hc1 * 2.0f);
  }

  const BafflePointBlock mk = BaffleRecord->points[kBaffleMicPoint];
  const int32_t vertical = ListeningVertical(), horizontal = ListeningHorizontal();
  for (int32_t b = 0; b < kPolarAngleCount; ++b) {
    DriverPolarSlotWords(*CurrentDriverRecord, 216 + b)[0] = 0.0f;
    ProjectSlotRecord(0)->horizontal_polar_rows[b].words[6] = 0.0f;
  }
  SystemPolarShowFlags[0] = 0;
  Press(page, kSystemGenerateHorizontal);
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  for (int32_t b = 0; b < kPolarAngleCount; ++b) {
    const float* slot = DriverPolarSlotWords(*CurrentDriverRecord, 216 + b);
    const ProjectPolarRow& row = ProjectSlotRecord(0)->horizontal_polar_rows[b];
    EXPECT_EQ(slot[0], 1.0f) << b;
    EXPECT_EQ(row.words[0], 1.0f) << b;
    EXPECT_EQ(row.words[6], 1.0f) << b;
    EXPECT_EQ(row.values[375], slot[1 + 375]) << b;
    EXPECT_GT(row.values[375], -100.0f) << b;
  }
  EXPECT_EQ(SystemPolarShowFlags[0], 1);
  EXPECT_TRUE(IsOpen(kWinHorizontalPolar));
  EXPECT_EQ(ListeningVertical(), vertical);
  EXPECT_EQ(ListeningHorizontal(), horizontal);
  EXPECT_EQ(std::memcmp(&BaffleRecord->points[kBaffleMicPoint], &mk, sizeof mk), 0);
}

// ---- The legends on the SPL and phase pages ---------------------------------------------

// The two-way opened, "H-Measured SPL+Flt" with "Multiplot", "Plot" pressed twice (the ring of
// five full: woofer, tweeter, both, woofer, tweeter), then the "System Frequency Domain" window's
// SPL and Phase tabs as the user shows them, at the window's own size. The red centre line runs
// on grid row 9, y = trunc(20 + 9 q). On the SPL page no legend text is drawn across it (the
// white box behind a text leaves none of its pixels on the line's row) and none lies on a curve.
// On the Phase page the same holds for every block but the geometry rows (A) at the right: the
// five phase curves leave their five rows no place clear of them in this window, and they take
// the place that crosses fewest.
TEST_F(SystemPlotControl, LegendTextsKeepOffTheCentreLineAfterPlot) {
  OpenProject();
  LoadCircuit();
  NodesOn();
  const plat::Hwnd page = FrequencyPage(kPlotHorizontalMeasured, true);
  for (int32_t press = 0; press < 2; ++press) {
    Press(page, kFreqPlot);
    ASSERT_TRUE(Shown().empty()) << Shown().front();
  }
  for (int32_t s = 0; s < kCadRingSize; ++s) ASSERT_EQ(SystemCurve(s)[kCurveValidWord], 1.0f) << s;
  ASSERT_TRUE(IsOpen(kWinSystemFrequencyDomain));
  const plat::Hwnd window = WindowHandle(kWinSystemFrequencyDomain);
  const CadPlotArea area = SystemPageArea();
  ASSERT_TRUE(area.HasArea());
  const int32_t centre = int32_t(20.0f + 9.0f * area.q);
  const plat::Colour white = plat::Rgb(255, 255, 255);
  for (const auto& [tab, name] : {std::pair{0, "SPL"}, std::pair{1, "Phase"}}) {
    ASSERT_TRUE(plat::SelectRow(window, 1, tab));
    plat::PumpMessages();
    const plat::Hwnd view = TabHostPage[kWinSystemFrequencyDomain];
    ASSERT_NE(view, nullptr);
    const bool phase = tab == 1;
    std::vector<plat::Dc::TracedText> texts;
    std::vector<plat::TracedPath> paths;
    plat::Dc::TraceTexts(&texts);
    plat::TracePaths(&paths);
    plat::InvalidateWindow(view);
    plat::UpdateWindow(view);
    plat::Dc::TraceTexts(nullptr);
    plat::TracePaths(nullptr);
    const plat::Image picture = plat::CaptureClientArea(view);
    int32_t legends = 0, beams = 0;
    for (const auto& t : texts) {
      const plat::Rect& c = t.cell;
      // Axis labels and the frequency scale lie outside the frame.
      if (c.left <= 60 || c.right >= area.width - 19 || c.top <= 20 || c.bottom >= area.height - 20)
        continue;
      if (phase && c.left >= area.width - 265) continue;  // the geometry rows
      legends++;
      beams += t.text == "Single Beam";
      const std::string what = std::string(name) + ": \"" + t.text + "\" at " +
                               std::to_string(c.left) + "," + std::to_string(c.top) + "-" +
                               std::to_string(c.right) + "," + std::to_string(c.bottom);
      EXPECT_FALSE(c.top <= centre && centre < c.bottom) << what << " across the line at " << centre;
      for (int32_t x = c.left; x < c.right; ++x)
        EXPECT_NE(picture.Pixel(x, centre), white) << what << " covers the line at x " << x;
      for (const plat::TracedPath& path : paths) {
        plat::Point at{};
        if (path.points.size() >= plat::text_fit::kCurvePoints) {
          EXPECT_FALSE(plat::text_fit::PathCrosses(path, c, &at))
              << what << " lies on a curve at " << at.x << "," << at.y;
        }
      }
    }
    EXPECT_EQ(beams, kCadRingSize) << name;
    EXPECT_GE(legends, 3 * kCadRingSize) << name;
  }
}

}  // namespace
}  // namespace kv
