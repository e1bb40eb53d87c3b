// The "Digital Filter" screen in the running program, driven through the menu and its controls:
// a 2-way loaded with "Load Circuit" designed into filters that realise the test's own nodal
// analysis, its curves at the pixels of the plot mapping, line-in noise played through the
// virtual loopback against the direct convolution with those filters, a delay typed while it
// plays; the tweak list against the network with the changed value; the controls a running
// stream refuses; the settings' texts, way modes and project buttons; the bad inputs.
#include "dsp/screens/digital_filter_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/networks/crossover_generators.h"
#include "crossover/networks/tests/template_test_support.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/schematic/tests/reference_circuits.h"
#include "crossover/solver/circuit_file.h"
#include "data/file_commands.h"
#include "data/project_file.h"
#include "dsp/solver/digital_filter_solve.h"
#include "dsp/solver/tests/dsp_test_circuits.h"
#include "dsp/solver/tests/store_blocks.h"
#include "dsp/screens/tests/design_plot_test_support.h"
#include "dsp/screens/tests/ranged_edit_cases.h"
#include "dsp/screens/tests/stream_screen_test_support.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_digi_filter.h"
#include "resources/dialog_editcrossover.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/digital_filter_settings.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace kv {
namespace digital_filter_screen_test {

using solver_test::Cd;
using solver_test::CircuitPart;

constexpr double kDfScreenRate = 48000.0;
constexpr double kDfScreenDf = kDfScreenRate / 8192.0;
const solver_test::DriverModel kDfScreenFlat8{8.0, 0.0};

// A 10-ohm resistor and 20 uF into the driver on net 2: rows 0 (R), 1 (C), 2 (the driver).
const std::vector<CircuitPart> kDfScreenRc = {
    {15, -1, 1}, {1, 1, 2, {{0, 10.0f}}}, {3, 2, 0, {{2, 20.0f}}}, {14, 2, 0}, {18, 0, -1}};

Cd DfScreenNetwork(const std::vector<CircuitPart>& parts, double f, int32_t net) {
  return solver_test::ReferenceOf(parts, f, kDfScreenFlat8, 0.001, solver_test::FlatBlockGain)
      .Solve()[net];
}

// The offset of `played` behind `expected` (frames 0..), found on 64 frames from frame 200 on,
// where the filtered noise is well clear of zero; -1 when none.
int64_t DfScreenLatency(const std::vector<int32_t>& played, const std::vector<int64_t>& expected) {
  constexpr size_t kFrom = 200, kRun = 64;
  for (size_t d = 0; d + kFrom + kRun <= played.size(); ++d) {
    bool agree = true;
    for (size_t n = kFrom; n < kFrom + kRun && agree; ++n)
      agree = std::llabs(played[d + n] - expected[n]) <= 2;
    if (agree) return int64_t(d);
  }
  return -1;
}

class DigitalFilterScreenTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
    stream_screen_test::UseVirtualLoopbackStream();
    ResetDigitalFilterSettings();
    DigitalFilterWayMode = 5;
    ::kv::DigitalFilterPlot = {1, 0};
    CopyFieldText(ScaleText(kScaleSplCentre), 11, "90");
    CopyFieldText(ScaleText(kScaleSplResolution), 11, "5");
    solver_test::FillDriverCurves(*CurrentDriverRecord, kDfScreenFlat8);
    for (DriverRecord* slot : DriverSlotRecords)
      if (slot != nullptr) solver_test::FillDriverCurves(*slot, kDfScreenFlat8);
    plat::ClearMessageBoxRecord();
  }

  void TearDown() override {
    if (dialog_ != nullptr && plat::IsWindow(dialog_)) {
      StopStream(DigitalFilterScreen.stream);
      plat::DestroyWindow(dialog_);
    }
    plat::PumpMessages();
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    StreamRunning = 0;
    StartedProgram::TearDown();
  }

  // The parts written into a circuit file, the schematic emptied, and the file loaded through
  // the menu; trace p takes the "from" net nets[p].
  void LoadCircuit(const std::vector<CircuitPart>& parts, const std::vector<int32_t>& nets) {
    ClearCad();
    CadNodeCount = 0;
    solver_test::PlaceParts(parts);
    for (int32_t t = 0; t < kCadTraceSlots; t++) {
      solver_test::SetTrace(t, "*");
      SystemDriverSlots.on_flags[t] = 0;
    }
    for (size_t p = 0; p < nets.size(); ++p)
      solver_test::SetTrace(int32_t(p), std::to_string(nets[p]).c_str());
    const std::string path = folder_ + "/two_way.cir";
    ASSERT_EQ(WriteCircuitFile(FrameWindow, path.c_str()), 1);
    ClearCad();
    plat::QueueFileAnswer(path);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kLoadCircuit));
    plat::PumpMessages();
    ASSERT_EQ(CadElements[0]->type, parts[0].type) << "the circuit was loaded";
  }

  void OpenScreen() {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kDigitalFilter));
    plat::PumpMessages();
    dialog_ = WindowHandle(kWinDigiFilter);
    ASSERT_NE(dialog_, nullptr);
    ASSERT_NE(WindowHandle(kWinDigitalFilterDesign), nullptr);
  }

  void Press(int32_t id) { ASSERT_TRUE(plat::PressButton(dialog_, id)); }
  void Type(int32_t edit, const std::string& text) {
    ASSERT_TRUE(plat::ReplaceText(dialog_, edit, text));
  }
  std::string Text(int32_t id) const { return plat::GetDlgItemText(dialog_, id); }

  // Links 1 and 2 typed and the filters calculated.
  void CalculateTwoLinks() {
    Type(kDspLink1, "1");
    Type(kDspLink1 + 1, "2");
    Press(kDspCalculate);
    plat::PumpMessages();
  }

  // Line-in noise on both sides (16-bit units) with a played tap of `tapFrames`.
  void PlayNoise(size_t frames, int64_t tapFrames, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> u(-12000, 12000);
    auto lineIn = std::make_shared<std::vector<double>>();
    for (auto& s : side_) s.clear();
    for (size_t n = 0; n < frames; ++n) {
      for (auto& s : side_) s.push_back(u(rng));
      lineIn->push_back(side_[0].back() / 32768.0);
      lineIn->push_back(side_[1].back() / 32768.0);
    }
    plat::VirtualDutSettings dut;
    dut.lineIn = lineIn;
    dut.playedTapFrames = tapFrames;
    plat::SetVirtualDutSettings(dut);
  }

  std::vector<double> Taps(int32_t link) const { return LinkTaps(StoreDspBuffers(), link); }

  // Every link's partitions, for an unchanged-design check.
  std::vector<float> Partitions() const {
    const DspBuffers b = StoreDspBuffers();
    std::vector<float> all;
    for (int32_t l = 0; l < kFirLinks; l++)
      for (int32_t p = 0; p < kFirPartitions; p++)
        all.insert(all.end(), b.filterPartitionSpectra[l][p],
                   b.filterPartitionSpectra[l][p] + 4096);
    return all;
  }

  // Link `link` against the network's net `net` from 40 Hz to 20 kHz: 0.05 dB and 0.5 degrees
  // wherever the network lies above -40 dB.
  void ExpectLinkRealises(const std::vector<CircuitPart>& parts, int32_t link, int32_t net,
                          const char* what) {
    const std::vector<double> taps = Taps(link);
    int32_t compared = 0;
    for (int32_t n = 0; n <= 60; n++) {
      const double f = 40.0 * std::pow(500.0, n / 60.0);
      const Cd want = DfScreenNetwork(parts, f, net);
      if (solver_test::Db(want) <= -40.0) continue;
      const Cd got = solver_test::RealisedWithoutDesignDelay(taps, f, kDfScreenRate);
      EXPECT_NEAR(solver_test::Db(got), solver_test::Db(want), 0.05) << what << " at " << f;
      EXPECT_LT(solver_test::PhaseDifference(got, want), 0.5) << what << " at " << f;
      ++compared;
    }
    EXPECT_GT(compared, 20) << what;
  }

  std::vector<std::string> Messages() const {
    return plat::ShownMessageTexts();
  }

  plat::Hwnd dialog_ = nullptr;
  std::vector<int32_t> side_[2];
};

// ---- End to end ------------------------------------------------------------------------------

// Load a fourth-order Linkwitz-Riley 2-way, menu 805, links 1 and 2, Calculate: the filters
// realise the network, the window shows both drivers where the mapping puts them; line-in noise
// plays as the direct convolution on L1, L2, R1, R2; a delay of 1 ms typed into driver 2 while
// it plays moves L2 by 48 samples from the next blocks on; Stop closes every device.
TEST_F(DigitalFilterScreenTest, TwoWayIsDesignedShownAndPlayedLive) {
  const std::vector<CircuitPart>& parts = solver_test::kLr4TwoWay2k;
  LoadCircuit(parts, {3, 5});
  OpenScreen();
  EXPECT_EQ(plat::GetWindowText(dialog_), std::string("DFilter, In = ") +
                                              plat::kVirtualLoopbackName +
                                              ", Out = " + plat::kVirtualLoopbackName);
  CalculateTwoLinks();
  EXPECT_TRUE(Messages().empty());
  ExpectLinkRealises(parts, 1, 3, "link 1");
  ExpectLinkRealises(parts, 2, 5, "link 2");

  // The picture: level rows of the reference "90" and 5 dB per division.
  const plat::Hwnd window = WindowHandle(kWinDigitalFilterDesign);
  plat::PumpMessages();
  const plat::Image picture = plat::CaptureClientArea(window);
  const int32_t w = ChildClientSize[kWinDigitalFilterDesign].width;
  const int32_t h = ChildClientSize[kWinDigitalFilterDesign].height;
  const float d = float(h - 40) / 18.0f;
  const int32_t nets[2] = {3, 5};
  int32_t seen = 0;
  for (int32_t driver = 0; driver < 2; driver++) {
    const PenEntry& pen = CurvePenEntry(driver);
    const plat::Colour colour =
        plat::Rgb(uint32_t(pen.red), uint32_t(pen.green), uint32_t(pen.blue));
    for (int32_t i : {150, 300, 450, 600}) {
      const double f = std::floor(FrequencyGrid[i] / kDfScreenDf) * kDfScreenDf;
      const double level = solver_test::Db(DfScreenNetwork(parts, f, nets[driver]));
      // Eleven divisions of 5 dB below the "90" row stay inside the plot.
      if (level < -50.0) continue;
      const int32_t x = design_plot_test::Column(i, w);
      const int32_t y = int32_t(20.0f + 7.0f * d - float(level) * d / 5.0f);
      bool found = false;
      for (int32_t dy = -1; dy <= 1; dy++) found = found || picture.Pixel(x, y + dy) == colour;
      EXPECT_TRUE(found) << "driver " << driver + 1 << " at " << f << " Hz, row " << y;
      ++seen;
    }
  }
  EXPECT_GE(seen, 4);

  const std::vector<double> taps[2] = {Taps(1), Taps(2)};
  constexpr size_t kNoise = 40000;
  PlayNoise(kNoise, int64_t(kNoise + 12000), 115);
  Press(kDspStart);
  ASSERT_EQ(StreamRunning, 1);
  ASSERT_TRUE(stream_screen_test::PumpUntilPlayed(12 * 1024));
  Type(kDspDelay1 + 1, "1");
  EXPECT_FLOAT_EQ(DriverDelayMs[1], 1.0f);
  const size_t playedAtChange = plat::VirtualPlayedTap()[0].size();
  ASSERT_TRUE(stream_screen_test::PumpUntilPlayed(playedAtChange + 10 * 1024));
  Press(kDspStop);
  EXPECT_EQ(StreamRunning, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(DigitalFilterScreen.stream.underruns, 0u);

  // Before the change: L1, L2, R1, R2 (channels 0..3) are the direct convolutions.
  const auto tap = plat::VirtualPlayedTap();
  ASSERT_EQ(tap.size(), 4u);
  const double volume = 50 * 0.02;
  constexpr size_t kCompared = 2048;
  const std::vector<int64_t> l1 =
      stream_screen_test::PlayedConvolution(side_[0], taps[0], volume, 0, kCompared);
  const int64_t latency = DfScreenLatency(tap[0], l1);
  ASSERT_GE(latency, 0) << "the filtered noise was not found on L1";
  for (int32_t c = 0; c < 4; ++c) {
    const std::vector<int64_t> want = c == 0 ? l1
                                             : stream_screen_test::PlayedConvolution(
                                                   side_[c / 2], taps[c % 2], volume, 0, kCompared);
    int32_t bad = 0;
    for (size_t n = 0; n < kCompared; ++n)
      if (std::llabs(tap[size_t(c)][n + size_t(latency)] - want[n]) > 2 && ++bad < 4)
        ADD_FAILURE() << "channel " << c << " frame " << n << ": "
                      << tap[size_t(c)][n + size_t(latency)] << " vs " << want[n];
    EXPECT_EQ(bad, 0) << "channel " << c;
  }

  // After the change: L2 against the undelayed L2, its cross-correlation peaks 48 samples later.
  const size_t from = playedAtChange + 6 * 1024 - size_t(latency);
  constexpr size_t kSpan = 2048;
  constexpr size_t kLags = 100;
  ASSERT_LT(from + kSpan, kNoise);
  const std::vector<int64_t> undelayed =
      stream_screen_test::PlayedConvolution(side_[0], taps[1], volume, from - kLags, from + kSpan);
  size_t best = 0;
  double bestSum = -1e300;
  for (size_t lag = 0; lag <= kLags; ++lag) {
    double sum = 0.0;
    for (size_t n = 0; n < kSpan; ++n)
      sum += double(tap[1][from + n + size_t(latency)]) * double(undelayed[n + kLags - lag]);
    if (sum > bestSum) {
      bestSum = sum;
      best = lag;
    }
  }
  EXPECT_EQ(best, 48u) << "1 ms at 48 kHz";
}

// "Plot System" after the design, with driver 2 delayed by 0.1 ms: the system level (curve 10)
// is the sum of both drivers' networks, the second turned by its delay, at the grid points,
// shown by the "Amplitude" choice, and the phase (curve 11) hidden.
TEST_F(DigitalFilterScreenTest, PlotSystemSumsTheDrivers) {
  const std::vector<CircuitPart>& parts = solver_test::kLr4TwoWay2k;
  LoadCircuit(parts, {3, 5});
  OpenScreen();
  CalculateTwoLinks();
  Type(kDspDelay1 + 1, "0.1");
  Press(kDspPlotSystem);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(DigitalFilterCurves[kSystemLevelCurve][kCurveVisibleWord], 1.0f);
  EXPECT_EQ(DigitalFilterCurves[kSystemPhaseCurve][kCurveVisibleWord], 0.0f);
  for (int32_t i = 0; i < 750; i += 25) {
    const double f = FrequencyGrid[i];
    const Cd turn = std::exp(Cd(0.0, -2.0 * solver_test::kPi * f * 0.1e-3));
    const Cd sum = DfScreenNetwork(parts, f, 3) + DfScreenNetwork(parts, f, 5) * turn;
    EXPECT_NEAR(DigitalFilterCurves[kSystemLevelCurve][i], solver_test::Db(sum), 0.05) << f;
  }
}

// ---- Tweak -----------------------------------------------------------------------------------

// The 10-ohm resistor picked by a double-click (a single click picks nothing), the bar at 150
// and at 50, then "Restore Component": the value, the readout, the row's label and the designed
// filter follow, always relative to the value at selection.
TEST_F(DigitalFilterScreenTest, TweakScalesTheResistorAndTheFilterFollows) {
  LoadCircuit(kDfScreenRc, {2});
  OpenScreen();
  Type(kDspLink1, "1");
  Press(kDspCalculate);
  ASSERT_TRUE(plat::DoubleClickRow(dialog_, kDspTweakList, 1));
  EXPECT_EQ(Text(kDspTweakReadout), "20.000000   100%");
  ASSERT_TRUE(plat::SelectRow(dialog_, kDspTweakList, 0));
  EXPECT_EQ(Text(kDspTweakReadout), "20.000000   100%") << "a single click picks nothing";
  ASSERT_TRUE(plat::DoubleClickRow(dialog_, kDspTweakList, 0));
  EXPECT_EQ(Text(kDspTweakReadout), "10.000000   100%");

  struct Step {
    int32_t percent;  // 0: "Restore Component"
    float ohms;
    const char* readout;
  };
  const Step steps[] = {{150, 15.0f, "15.000000   150%"},
                        {50, 5.0f, "5.000000   50%"},
                        {0, 10.0f, "10.000000   100%"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.readout);
    if (s.percent > 0) {
      ASSERT_TRUE(plat::DragSlider(dialog_, kDspTweakBar, s.percent));
    } else {
      Press(kDspTweakRestore);
    }
    EXPECT_EQ(CadValueRecords[1]->parameters[0], s.ohms);
    EXPECT_EQ(Text(kDspTweakReadout), s.readout);
    char label[64];
    std::snprintf(label, sizeof label, "R0 = %.5f ohm", double(s.ohms));
    EXPECT_EQ(plat::ListGetText(dialog_, kDspTweakList, 0), label);
    EXPECT_EQ(FieldText(ComponentLabels[0], kComponentLabelBytes), label);
    EXPECT_EQ(plat::ListGetCurSel(dialog_, kDspTweakList), 0);
    std::vector<CircuitPart> changed = kDfScreenRc;
    changed[1].params = {{0, s.ohms}};
    ExpectLinkRealises(changed, 1, 2, s.readout);
  }
  // The bar's ends: the bottom code jumps to 1000 %.
  plat::SendMessage(dialog_, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollBottom, 0),
                    plat::LParam(plat::GetDlgItem(dialog_, kDspTweakBar)));
  EXPECT_EQ(CadValueRecords[1]->parameters[0], 100.0f);
  EXPECT_EQ(Text(kDspTweakReadout), "100.000000   1000%");

  // The driver's row has no value: the bar leaves the element and the readout as they are.
  ASSERT_TRUE(plat::DoubleClickRow(dialog_, kDspTweakList, 2));
  const std::string driverText = Text(kDspTweakReadout);
  ASSERT_TRUE(plat::DragSlider(dialog_, kDspTweakBar, 300));
  EXPECT_EQ(Text(kDspTweakReadout), driverText);
  EXPECT_EQ(plat::ScrollBarGetPos(dialog_, kDspTweakBar), 100);
  EXPECT_EQ(CadElements[3]->type, kCadDriver);
}

// A circuit loaded through the menu while the screen is open (its list showing an empty
// schematic's "***"): the list shows the loaded elements at once, the value rows with their
// values, before any "Calculate"; "Calculate" designs it; a tweak in progress on the same
// schematic keeps its pick and percent at the next "Calculate".
TEST_F(DigitalFilterScreenTest, ACircuitLoadedWhileTheScreenIsOpenIsListedAtOnce) {
  ClearCad();
  CadNodeCount = 0;
  BuildComponentLabels();
  OpenScreen();
  ASSERT_EQ(plat::ListGetText(dialog_, kDspTweakList, 0), "***");
  LoadCircuit(kDfScreenRc, {2});
  EXPECT_EQ(plat::ListGetText(dialog_, kDspTweakList, 0), "R0 = 10.00000 ohm");
  EXPECT_EQ(plat::ListGetText(dialog_, kDspTweakList, 1).rfind("C1 = 20", 0), 0u)
      << plat::ListGetText(dialog_, kDspTweakList, 1);
  EXPECT_NE(plat::ListGetText(dialog_, kDspTweakList, 2), "***") << "the driver's row";
  EXPECT_EQ(plat::ListGetText(dialog_, kDspTweakList, 3), "***");
  Type(kDspLink1, "1");
  Press(kDspCalculate);
  plat::PumpMessages();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(plat::ListGetText(dialog_, kDspTweakList, 0), "R0 = 10.00000 ohm");
  ExpectLinkRealises(kDfScreenRc, 1, 2, "the loaded circuit");

  ASSERT_TRUE(plat::DoubleClickRow(dialog_, kDspTweakList, 0));
  ASSERT_TRUE(plat::DragSlider(dialog_, kDspTweakBar, 150));
  Press(kDspCalculate);
  plat::PumpMessages();
  EXPECT_EQ(Text(kDspTweakReadout), "15.000000   150%");
  EXPECT_EQ(plat::ListGetText(dialog_, kDspTweakList, 0), "R0 = 15.00000 ohm");
  Press(kDspTweakRestore);
  EXPECT_EQ(CadValueRecords[1]->parameters[0], 10.0f);
}

// A built-in crossover pasted into the schematic while the screen is open: "Built-in Crossover"
// through the menu (Linkwitz-Riley 24 dB per octave at 1 kHz into 8 ohm), the click in the
// schematic that drops it, and the list names the pasted elements at once: first the series
// coil of 300 x 8 / 1000 = 2.4 mH with its 0.1 milliohm resistance.
TEST_F(DigitalFilterScreenTest, ACrossoverPastedWhileTheScreenIsOpenIsListedAtOnce) {
  ClearCad();
  CadNodeCount = 0;
  BuildComponentLabels();
  OpenScreen();
  ASSERT_EQ(plat::ListGetText(dialog_, kDspTweakList, 0), "***");
  cad_test::CopyShippedTemplates(folder_);
  plat::QueueDialogAction(cad_test::PickLinkwitz24);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kBuiltInCrossover));
  plat::PumpMessages();
  ASSERT_EQ(CadEditorMode, kCadModePaste);
  ASSERT_EQ(WindowHandle(kWinDigiFilter), dialog_) << "the screen stays open";
  EXPECT_EQ(plat::ListGetText(dialog_, kDspTweakList, 0), "***") << "nothing pasted yet";
  const plat::Hwnd editor = WindowHandle(kWinCadEditor);
  ASSERT_NE(editor, nullptr);
  plat::SendMessage(editor, plat::Msg::LButtonDown, 0, plat::MakeLParam(100, 100));
  plat::SendMessage(editor, plat::Msg::LButtonUp, 0, plat::MakeLParam(100, 100));
  plat::PumpMessages();
  ASSERT_GT(CadElementCount, 4);
  std::vector<std::string> rows;
  for (int32_t i = 0; i < plat::ListGetCount(dialog_, kDspTweakList); ++i)
    rows.push_back(plat::ListGetText(dialog_, kDspTweakList, i));
  ASSERT_GT(rows.size(), 1u);
  EXPECT_EQ(rows[0], "L0 = 2.400000 mH");
  EXPECT_EQ(rows[1], "R1 = 0.000100 ohm");
}

// ---- Streaming refusals ----------------------------------------------------------------------

// While a stream runs, every control that would disturb it leaves the settings, the design, the
// curves, the project and the screen as they were.
TEST_F(DigitalFilterScreenTest, ControlsThatWouldDisturbTheStreamAreRefused) {
  LoadCircuit(solver_test::kLr4TwoWay2k, {3, 5});
  OpenScreen();
  CalculateTwoLinks();
  PlayNoise(200000, 0, 7);
  Press(kDspStart);
  ASSERT_EQ(StreamRunning, 1);
  const std::vector<float> partitions = Partitions();
  const std::vector<float> curve0(DigitalFilterCurves[0], DigitalFilterCurves[0] + 758);
  const std::vector<float> curve10(DigitalFilterCurves[10], DigitalFilterCurves[10] + 758);
  const std::string path = folder_ + "/refused.hif";
  struct Refused {
    const char* what;
    std::function<void()> act;
  };
  const std::vector<Refused> refused = {
      {"rate", [&] { ASSERT_TRUE(plat::SelectRow(dialog_, kDspRateCombo, 4)); }},
      {"2x3-way", [&] { Press(kDspWay2 + 1); }},
      {"2x4-way", [&] { Press(kDspWay2 + 2); }},
      {"Calculate", [&] { Press(kDspCalculate); }},
      {"Plot System", [&] { Press(kDspPlotSystem); }},
      {"Clear", [&] { Press(kDspClear); }},
      {"Project 2", [&] { Press(kDspProject1 + 1); }},
      {"Project 3", [&] { Press(kDspProject1 + 2); }},
      {"Done", [&] { Press(kDspDone); }},
      {"close box", [&] { plat::SendMessage(dialog_, plat::Msg::Close, 0, 0); }},
      {"Read WAV File", [&] { Press(kDspReadWav); }},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    r.act();
    plat::PumpMessages();
    EXPECT_EQ(StreamRunning, 1);
    EXPECT_TRUE(plat::IsWindow(dialog_));
    EXPECT_EQ(WindowHandle(kWinDigiFilter), dialog_);
    EXPECT_EQ(StreamSampleRateIndex(), 5);
    EXPECT_EQ(plat::ComboGetCurSel(dialog_, kDspRateCombo), 5);
    EXPECT_EQ(DigitalFilterWayMode, 5);
    EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kDspWay2));
    EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kDspWay2 + 1));
    EXPECT_EQ(WavFileSource, 0);
    EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kDspReadWav));
    EXPECT_EQ(ActiveProjectSlot, 0);
    EXPECT_TRUE(Partitions() == partitions);
    EXPECT_TRUE(std::equal(curve0.begin(), curve0.end(), DigitalFilterCurves[0]));
    EXPECT_TRUE(std::equal(curve10.begin(), curve10.end(), DigitalFilterCurves[10]));
    EXPECT_TRUE(Messages().empty());
  }
  Press(kDspStop);
  EXPECT_EQ(StreamRunning, 0);
}

// A negative delay typed while streaming: refused as the edit is left, the running filters
// unchanged.
// Another screen closing the schematic group while the stream runs stops it first; the screen
// opened again starts the next stream.
TEST_F(DigitalFilterScreenTest, NegativeDelayAndAClosingScreenLeaveTheStreamSound) {
  LoadCircuit(solver_test::kLr4TwoWay2k, {3, 5});
  OpenScreen();
  CalculateTwoLinks();
  PlayNoise(400000, 0, 9);
  Press(kDspStart);
  ASSERT_EQ(StreamRunning, 1);
  const std::vector<float> partitions = Partitions();
  const std::string kept = Text(kDspDelay1);
  Type(kDspDelay1, "-2");
  EXPECT_TRUE(Messages().empty());
  plat::SetFocus(plat::GetDlgItem(dialog_, kDspCalculate));
  plat::PumpMessages();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Delay -2 Out Of Range (0-1000 ms)"});
  EXPECT_EQ(Text(kDspDelay1), kept);
  EXPECT_TRUE(Partitions() == partitions);
  EXPECT_EQ(StreamRunning, 1);
  plat::ClearMessageBoxRecord();
  Type(kDspDelay1, "0");

  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kMeasurementSystems));
  plat::PumpMessages();
  EXPECT_EQ(WindowHandle(kWinDigiFilter), nullptr);
  EXPECT_EQ(StreamRunning, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  dialog_ = nullptr;

  OpenScreen();
  Press(kDspStart);
  EXPECT_EQ(StreamRunning, 1);
  EXPECT_TRUE(Messages().empty());
  Press(kDspStop);
  EXPECT_EQ(StreamRunning, 0);
}

// ---- Settings --------------------------------------------------------------------------------

// Texts typed key by key into the delay and link edits as they stand: a whole number within its
// range is stored as typed (the offset the distance sound travels in the delay); any other is
// not taken, and leaving the edit with it (the focus moved to a button, as a click does) says the
// edit's message and puts back the text it had, the settings as they were.
TEST_F(DigitalFilterScreenTest, DelayAndLinkTextsTakenWholeWithinTheirRanges) {
  OpenScreen();
  struct Case {
    int32_t edit;
    const char* text;
    float* value;
    float want;           // stored, when taken
    const char* offset;   // the driver's offset static, or null
    const char* refusal;  // null: taken
  };
  const Case cases[] = {
      {kDspDelay1, "1", &DriverDelayMs[0], 1.0f, "34.4000", nullptr},
      {kDspDelay1 + 2, "0.5", &DriverDelayMs[2], 0.5f, "17.2000", nullptr},
      {kDspDelay1 + 2, "1000", &DriverDelayMs[2], 1000.0f, "34400.0000", nullptr},
      {kDspDelay1 + 3, "0", &DriverDelayMs[3], 0.0f, "0.0000", nullptr},
      {kDspDelay1 + 3, "abc", &DriverDelayMs[3], 0, nullptr, "Delay abc Out Of Range (0-1000 ms)"},
      {kDspDelay1 + 1, "1234567891", &DriverDelayMs[1], 0, nullptr,
       "Delay 1.23457e+09 Out Of Range (0-1000 ms)"},
      {kDspDelay1 + 1, "nan", &DriverDelayMs[1], 0, nullptr, "Delay nan Out Of Range (0-1000 ms)"},
      {kDspDelay1 + 1, "1e300", &DriverDelayMs[1], 0, nullptr,
       "Delay 1e+300 Out Of Range (0-1000 ms)"},
      {kDspDelay1 + 1, "-0.5", &DriverDelayMs[1], 0, nullptr, "Delay -0.5 Out Of Range (0-1000 ms)"},
      {kDspDelay1 + 1, "", &DriverDelayMs[1], 0, nullptr, "Delay  Out Of Range (0-1000 ms)"},
      {kDspDelay1 + 1, "2 ms", &DriverDelayMs[1], 0, nullptr, "Delay 2 ms Out Of Range (0-1000 ms)"},
      {kDspLink1, "1234", &DriverOutputLink[0], 0, nullptr, "Link 1234 Out Of Range (0-4)"},
      {kDspLink1 + 1, "xyz", &DriverOutputLink[1], 0, nullptr, "Link xyz Out Of Range (0-4)"},
      {kDspLink1 + 1, "1.5", &DriverOutputLink[1], 0, nullptr, "Link 1.5 Out Of Range (0-4)"},
      {kDspLink1 + 1, "inf", &DriverOutputLink[1], 0, nullptr, "Link inf Out Of Range (0-4)"},
      {kDspLink1 + 1, "-1", &DriverOutputLink[1], 0, nullptr, "Link -1 Out Of Range (0-4)"},
      {kDspLink1 + 1, "5", &DriverOutputLink[1], 0, nullptr, "Link 5 Out Of Range (0-4)"},
      {kDspLink1 + 2, "3", &DriverOutputLink[2], 3.0f, nullptr, nullptr},
      {kDspLink1 + 2, "0", &DriverOutputLink[2], 0.0f, nullptr, nullptr},
      {kDspLink1 + 2, "4", &DriverOutputLink[2], 4.0f, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    plat::ClearMessageBoxRecord();
    const std::string before = Text(c.edit);
    const float kept = *c.value;
    Type(c.edit, c.text);
    plat::SetFocus(plat::GetDlgItem(dialog_, kDspCalculate));
    plat::PumpMessages();
    if (c.refusal == nullptr) {
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(*c.value, c.want);
      EXPECT_EQ(Text(c.edit), c.text);
      if (c.offset != nullptr) {
        EXPECT_EQ(Text(kDspDelayOffset1 + c.edit - kDspDelay1), c.offset);
      }
      continue;
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{c.refusal});
    EXPECT_EQ(Text(c.edit), before);
    EXPECT_EQ(*c.value, kept);
  }
}

// Calculate and "Plot System" check each delay and link text as the edit holds it: a text typed
// and not left (the command pressed with the edit still focused) is refused with the edit's
// message, the design buffers byte for byte as the last good design left them.
TEST_F(DigitalFilterScreenTest, DesignCommandsRefuseATextTypedAndNotLeft) {
  LoadCircuit(solver_test::kLr4TwoWay2k, {3, 5});
  OpenScreen();
  CalculateTwoLinks();
  ASSERT_TRUE(Messages().empty());
  const auto designBytes = [] {
    std::vector<float> words;
    // The drivers' curves and the system's, each with its values, flag and pen words.
    for (int32_t c : {0, 1, 5, 6, kSystemLevelCurve, kSystemPhaseCurve})
      words.insert(words.end(), DigitalFilterCurves[c], DigitalFilterCurves[c] + kCurvePenWords + 5);
    return words;
  };
  const std::vector<float> designed = designBytes();
  const dsp_test::RangedEdit fields[] = {
      {kDspDelay1 + 1, "Delay", "(0-1000 ms)", {{"-1", "-1"}, {"1001", "1001"}}, {}},
      {kDspLink1, "Link", "(0-4)", {{"-1", "-1"}, {"5", "5"}, {"1.5", "1.5"}}, {}},
  };
  for (const dsp_test::RangedEdit& f : fields) {
    const std::string opening = Text(f.id);
    for (const auto& [typed, message] : dsp_test::RefusedTexts(f)) {
      for (const int32_t command : {kDspCalculate, kDspPlotSystem}) {
        SCOPED_TRACE(::testing::Message() << f.name << " typed \"" << typed << "\", command "
                                          << command);
        Type(f.id, typed);
        plat::ClearMessageBoxRecord();
        Press(command);
        plat::PumpMessages();
        EXPECT_EQ(Messages(), std::vector<std::string>{message});
        EXPECT_TRUE(designBytes() == designed);
      }
    }
    Type(f.id, opening);
  }
  plat::ClearMessageBoxRecord();
  Press(kDspCalculate);
  plat::PumpMessages();
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(designBytes() == designed);
}

// The way boxes: each sets its mode and channel count and checks itself alone; "2x5-way" is shown
// disabled and changes nothing. A project whose way mode is 7 checks "2x4-way" when it becomes
// active; the button of the active slot does nothing.
TEST_F(DigitalFilterScreenTest, WayModesAndProjectButtons) {
  OpenScreen();
  for (const int32_t mode : {6, 7, 5}) {
    Press(kDspWay2 + mode - 5);
    EXPECT_EQ(DigitalFilterWayMode, mode);
    for (int32_t m = 5; m <= 7; ++m)
      EXPECT_EQ(plat::IsDlgButtonChecked(dialog_, kDspWay2 + m - 5), m == mode) << mode;
  }
  EXPECT_FALSE(plat::PressButton(dialog_, kDspWay5)) << "2x5-way is disabled";
  EXPECT_EQ(DigitalFilterWayMode, 5);
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kDspWay5));

  // Project 2 holds way mode 7 and a delay of 2 ms on driver 3.
  ProjectRecord* second = ProjectSlotRecord(1);
  ASSERT_NE(second, nullptr);
  DigitalFilterWayMode = 7;
  DriverDelayMs[2] = 2.0f;
  PackProjectRecord(*second);
  DigitalFilterWayMode = 5;
  DriverDelayMs[2] = 0.0f;
  Type(kDspDelay1, "0.25");

  Press(kDspProject1);  // the active slot
  EXPECT_EQ(ActiveProjectSlot, 0);
  EXPECT_EQ(DriverDelayMs[0], 0.25f);

  Press(kDspProject1 + 1);
  EXPECT_EQ(ActiveProjectSlot, 1);
  EXPECT_EQ(DigitalFilterWayMode, 7);
  EXPECT_EQ(DigitalFilterChannelCount(DigitalFilterWayMode), 8);
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kDspWay2 + 2));
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kDspWay2));
  EXPECT_EQ(Text(kDspDelay1 + 2), "2.0000");
  EXPECT_EQ(Text(kDspDelayOffset1 + 2), "68.8000");
  EXPECT_EQ(DriverDelayMs[2], 2.0f) << "the refresh's texts are not read back";

  // Project 1 was packed on the way out: going back brings its delay.
  Press(kDspProject1);
  EXPECT_EQ(ActiveProjectSlot, 0);
  EXPECT_EQ(DriverDelayMs[0], 0.25f);
  EXPECT_EQ(DigitalFilterWayMode, 5);
}

// "Clear" zeroes all 25 buffers with their pen words, then sets the visible flags of curves
// 0..3 and 5..8 from "Amplitude" and "Phase".
TEST_F(DigitalFilterScreenTest, ClearZeroesEveryBufferThenSetsTheFlags) {
  OpenScreen();
  for (int32_t c = 0; c < 25; c++) std::fill_n(DigitalFilterCurves[c], 758, 3.0f);
  Press(kDfPhase);      // Amplitude 1, Phase 1
  Press(kDfAmplitude);  // Amplitude 0, Phase 1
  Press(kDspClear);
  for (int32_t c = 0; c < 25; c++) {
    for (int32_t i = 0; i < 758; i++) {
      const bool flag = i == kCurveVisibleWord && c >= 5 && c <= 8;
      ASSERT_EQ(DigitalFilterCurves[c][i], flag ? 1.0f : 0.0f) << c << " " << i;
    }
  }
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kDfAmplitude));
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kDfPhase));
}

// Start with every link 0 shows the outputs message, Start at 22050 Hz the rate message; nothing
// opens. Calculate with every link 0 shows the outputs message and designs nothing.
TEST_F(DigitalFilterScreenTest, StartAndCalculateRefusals) {
  LoadCircuit(solver_test::kLr4TwoWay2k, {3, 5});
  OpenScreen();
  const std::vector<float> partitions = Partitions();
  Press(kDspCalculate);
  EXPECT_EQ(Messages(), std::vector<std::string>{kStreamOutputsOffText});
  EXPECT_TRUE(Partitions() == partitions);
  plat::ClearMessageBoxRecord();
  Press(kDspStart);
  EXPECT_EQ(Messages(), std::vector<std::string>{kStreamOutputsOffText});
  EXPECT_EQ(StreamRunning, 0);
  plat::ClearMessageBoxRecord();
  Type(kDspLink1, "1");
  ASSERT_TRUE(plat::SelectRow(dialog_, kDspRateCombo, 2));
  EXPECT_EQ(StreamSampleRateIndex(), 2);
  Press(kDspStart);
  EXPECT_EQ(Messages(), std::vector<std::string>{kStreamRateText});
  EXPECT_EQ(StreamRunning, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
}

// The command again brings the open screen to the front: one dialog, the same handle.
TEST_F(DigitalFilterScreenTest, TheCommandKeepsOneScreen) {
  OpenScreen();
  const plat::Hwnd first = dialog_;
  OpenScreen();
  EXPECT_EQ(dialog_, first);
  Press(kDspDone);
  EXPECT_FALSE(plat::IsWindow(first));
  EXPECT_EQ(WindowHandle(kWinDigiFilter), nullptr);
  EXPECT_EQ(WindowHandle(kWinDigitalFilterDesign), nullptr);
  dialog_ = nullptr;
}

}  // namespace digital_filter_screen_test
}  // namespace kv
