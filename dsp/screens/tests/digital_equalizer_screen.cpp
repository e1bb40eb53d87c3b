// The "Digital Equalizer" screen in the running program, driven through menu 806 and its
// controls: a driver with a 60 Hz high-pass behind a plain wire equalized to the wire, its
// curves at the pixels of the plot mapping, the exported target file against the first
// output's response, line-in noise played through the virtual loopback against the direct
// convolution with the designed taps; the opening's texts, the curve choices of "Plot System"
// and "Driver 1", the refusals and the bad inputs.
#include "dsp/screens/digital_equalizer_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/schematic/tests/reference_circuits.h"
#include "crossover/solver/circuit_file.h"
#include "data/project_file.h"
#include "dsp/screens/digital_filter_plot.h"
#include "dsp/solver/equalizer_solve.h"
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
#include "resources/dialog_cad_plots.h"
#include "resources/dialog_digi_equalizer.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/digital_filter_settings.h"
#include "store/equalizer_settings.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace kv {
namespace digital_equalizer_screen_test {

using Cd = std::complex<double>;

// The driver: a 60 Hz second-order high-pass (Q 0.7), minimum phase by construction.
Cd DeScreenHighPass(double f) {
  const Cd s(0.0, f / 60.0);
  return s * s / (s * s + s / 0.7 + 1.0);
}

class DigitalEqualizerScreenTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
    stream_screen_test::UseVirtualLoopbackStream();
    CopyFieldText(ScaleText(kScaleSplCentre), 11, "90");
    CopyFieldText(ScaleText(kScaleSplResolution), 11, "5");
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    // The schematic: a wire from the source to the driver on net 1, trace 0.
    ClearCad();
    CadNodeCount = 0;
    solver_test::PlaceParts({{15, -1, 1, {}}, {14, 1, 0, {}}, {18, 0, -1, {}}});
    for (int32_t t = 0; t < kCadTraceSlots; t++) {
      SystemDriverSlots.on_flags[t] = 0;
      SystemDriverSlots.driver_kinds[t] = 0;
      solver_test::SetTrace(t, "*");
    }
    solver_test::SetTrace(0, "1");
    CopyFieldText(FilterLoadText, "8.0");
    // The settings of a fresh program (the tests share one process), with no equalizer solve
    // since the start.
    ResetEqualizerSettings();
    EqualizerResponseWritten = false;
    plat::ClearMessageBoxRecord();
  }

  void TearDown() override {
    if (dialog_ != nullptr && plat::IsWindow(dialog_)) {
      StopStream(DigitalEqualizerScreen.stream);
      plat::DestroyWindow(dialog_);
    }
    plat::PumpMessages();
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    StreamRunning = 0;
    StartedProgram::TearDown();
  }

  // The driver's SPL on the grid the window's painter uses.
  void FillDriver() {
    DriverRecord& driver = *CurrentDriverRecord;
    for (int32_t i = 0; i < kGridPoints; i++) {
      const Cd v = DeScreenHighPass(FrequencyGrid[i]);
      driver.curves.spl_db[i] = float(90.0 + 20.0 * std::log10(std::abs(v)));
      driver.curves.spl_real[i] = float(v.real());
      driver.curves.spl_imag[i] = float(v.imag());
    }
    CopyFieldText(driver.parameters.efficiency, "90.0");
  }

  void OpenScreen() {
    // The schematic goes through a circuit file and "Load Circuit", as a user's would.
    const std::string path = folder_ + "/wire.cir";
    ASSERT_EQ(WriteCircuitFile(FrameWindow, path.c_str()), 1);
    ClearCad();
    plat::QueueFileAnswer(path);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kLoadCircuit));
    plat::PumpMessages();
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kDigitalEqualizer));
    plat::PumpMessages();
    dialog_ = WindowHandle(kWinDigiEqualizer);
    ASSERT_NE(dialog_, nullptr);
    ASSERT_NE(WindowHandle(kWinDigitalEqualizerDesign), nullptr);
    FillDriver();
  }

  void Press(int32_t id) { ASSERT_TRUE(plat::PressButton(dialog_, id)); }
  void Type(int32_t edit, const std::string& text) {
    ASSERT_TRUE(plat::ReplaceText(dialog_, edit, text));
  }
  std::string Text(int32_t id) const { return plat::GetDlgItemText(dialog_, id); }
  bool Checked(int32_t id) const { return plat::IsDlgButtonChecked(dialog_, id); }
  // "Dr n" pressed until it shows `on` (a loaded circuit switches its traces on).
  void SwitchOn(int32_t n, bool on = true) {
    if (Checked(kDspDriver1 + n - 1) != on) Press(kDspDriver1 + n - 1);
    ASSERT_EQ(SystemDriverSlots.on_flags[n - 1], on ? 1 : 0);
  }

  std::vector<std::string> Messages() const {
    return plat::ShownMessageTexts();
  }

  // The dark-red pixels of the plot's text line n (1 the first) under its top edge.
  static int32_t LineInk(int32_t n) {
    const plat::Image picture = plat::CaptureClientArea(WindowHandle(kWinDigitalEqualizerDesign));
    const int32_t w = ChildClientSize[kWinDigitalEqualizerDesign].width;
    int32_t ink = 0;
    for (int32_t y = 24 + 13 * (n - 1); y < 37 + 13 * (n - 1); ++y)
      for (int32_t x = 66; x < std::min(w, 460); ++x)
        if (picture.Pixel(x, y) == plat::Rgb(164, 0, 0)) ++ink;
    return ink;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  plat::Hwnd dialog_ = nullptr;
};

// ---- End to end ------------------------------------------------------------------------------

// Menu 806 on a fresh program: the start texts; "Dr 1", link 1, Calculate: the equalized driver
// lies on 0 dB and the EQ at -20 log10 |H| (its boost held to +12 dB, and said) at the rows
// the mapping gives; the export writes
// 750 lines of the first output's response; "2x2-way" and Start play line-in noise on L1 and R1
// as the direct convolution with link 1's taps, links 2 silent; Stop closes every device.
TEST_F(DigitalEqualizerScreenTest, DriverIsEqualizedShownExportedAndPlayed) {
  OpenScreen();
  EXPECT_EQ(plat::GetWindowText(dialog_), std::string("Digital EQ, In = ") +
                                              plat::kVirtualLoopbackName +
                                              ", Out = " + plat::kVirtualLoopbackName);
  for (int32_t id = kDspWay2; id <= kDspWay5; ++id) EXPECT_FALSE(Checked(id)) << id;
  EXPECT_TRUE(Checked(kDeSysSpl));
  EXPECT_FALSE(Checked(kDeSysPhase));
  EXPECT_FALSE(Checked(kDeSysEq));
  for (int32_t d = 0; d < 4; ++d) {
    EXPECT_EQ(Text(kDeTail1 + 4 * d), "10.0");
    EXPECT_EQ(Text(kDeTail1 + 4 * d + 1), "12.00");
    EXPECT_EQ(Text(kDeTail1 + 4 * d + 2), "50000.0");
    EXPECT_EQ(Text(kDeTail1 + 4 * d + 3), "12.00");
    EXPECT_EQ(Text(kDspDelay1 + d), "0.0000");
    EXPECT_EQ(Text(kDspLink1 + d), "0");
    EXPECT_EQ(Text(kDspDelayOffset1 + d), "0.0000");
  }

  // Before any solve the export refuses.
  const std::string target = std::filesystem::current_path().string() + "/eq.trg";
  Press(kDeExport);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("No Curve To Export", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(target));
  plat::ClearMessageBoxRecord();

  SwitchOn(1);
  Press(kDeSysEq);
  Type(kDeTail1 + 3, "0");  // no low-pass tail
  Type(kDspLink1, "1");
  Press(kDspCalculate);
  plat::PumpMessages();
  EXPECT_TRUE(Messages().empty());

  const plat::Hwnd window = WindowHandle(kWinDigitalEqualizerDesign);
  const plat::Image picture = plat::CaptureClientArea(window);
  const int32_t w = ChildClientSize[kWinDigitalEqualizerDesign].width;
  const int32_t h = ChildClientSize[kWinDigitalEqualizerDesign].height;
  const float d = float(h - 40) / 18.0f;
  const PenEntry& pen = CurvePenEntry(0);
  const plat::Colour eqColour =
      plat::Rgb(uint32_t(pen.red), uint32_t(pen.green), uint32_t(pen.blue));
  auto nearRow = [&](int32_t x, int32_t y, plat::Colour c) {
    for (int32_t dy = -1; dy <= 1; dy++)
      if (picture.Pixel(x, y + dy) == c) return true;
    return false;
  };
  for (int32_t i : {150, 300, 450, 600}) {
    const int32_t x = design_plot_test::Column(i, w);
    EXPECT_TRUE(nearRow(x, int32_t(20.0f + 7.0f * d), plat::Rgb(0, 0, 192))) << "point " << i;
  }
  // The EQ where it lifts the driver's low end clear of the 0 dB row: the inverse of the
  // high-pass, whose boost without end (the filter plays down to 0 Hz) is held to +12 dB by a
  // second-order Butterworth high-pass, said on the plot with its corner and slope. The closed
  // forms' ratio |B(f)| / |H(f)| with the stated corner peaks between 11 and 12 dB over the grid
  // and below it down to 0 Hz (its shelf there is (60 / corner)^2).
  const double corner = EqualizerOutputBoostLimit(1).lowCornerHz;
  EXPECT_EQ(EqualizerOutputBoostLimit(1).lowOrder, 2);
  double peak = 0.0;
  for (int32_t k = -80; k < kGridPoints; ++k) {
    const double f = k < 0 ? FrequencyGrid[0] * std::exp2(0.25 * k) : FrequencyGrid[k];
    const double u = corner / f;
    peak = std::max(peak, 1.0 / std::sqrt(1.0 + u * u * u * u) / std::abs(DeScreenHighPass(f)));
  }
  EXPECT_GT(20.0 * std::log10(peak), 11.0);
  EXPECT_LE(20.0 * std::log10(peak), 12.0);
  char said[112];
  std::snprintf(said, sizeof said,
                "Driver 1: EQ Boost Limited To +12 dB, Target Rolled Off Below %.0f Hz At 12 dB/Oct",
                corner);
  EXPECT_EQ(EqualizerBoostLimitText(1), said);
  EXPECT_EQ(EqualizerPlayedMissText(1), "") << "the taps play the design";
  // The line is on the picture, in dark red under the plot's top edge.
  EXPECT_GT(LineInk(1), 100);
  for (int32_t i : {20, 60, 100}) {
    const int32_t x = design_plot_test::Column(i, w);
    const double f = FrequencyGrid[i], u = corner / f;
    const double eq = -20.0 * std::log10(std::abs(DeScreenHighPass(f))) -
                      10.0 * std::log10(1.0 + u * u * u * u);
    EXPECT_TRUE(nearRow(x, int32_t(20.0f + 7.0f * d - float(eq) * d / 5.0f), eqColour))
        << "point " << i << " EQ " << eq << " dB";
  }

  // The export: a cancel writes nothing; then 750 lines of E_1 by the file's formula, and E_1
  // itself the inverse of the high-pass (the wire's 8 / 8.001 aside) where the tails do not
  // reach.
  plat::QueueFileAnswer(std::nullopt);
  Press(kDeExport);
  EXPECT_FALSE(std::filesystem::exists(target));
  plat::QueueFileAnswer(target);
  Press(kDeExport);
  EXPECT_TRUE(Messages().empty());
  const std::string written = ReadFile(target);
  const ComplexPair* e1 = EqualizerOutputTransfers(1);
  ASSERT_NE(e1, nullptr);
  // Each line "%.4f    %.4f    %.4f  " CR LF; the numbers E_1's by the test's formula, to the
  // printed precision (the writer keeps single precision).
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = written.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(written.substr(at, end - at));
  ASSERT_EQ(lines.size(), size_t(kEqualizerGridPoints));
  EXPECT_EQ(written.size(), written.rfind("\r\n") + 2) << "nothing after the last line";
  for (int32_t i = 0; i < kEqualizerGridPoints; ++i) {
    const std::string& line = lines[size_t(i)];
    double f = 0, level = 0, phase = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf    %lf    %lf", &f, &level, &phase), 3) << line;
    EXPECT_EQ(line.substr(line.size() - 2), "  ");
    const double re = e1[i].re, im = e1[i].im;
    EXPECT_NEAR(f, FrequencyGrid[i], 6e-5 + 1e-7 * f) << i;
    EXPECT_NEAR(level, 10.0 * std::log10(re * re + im * im), 2e-4) << i;
    EXPECT_NEAR(phase, -std::atan2(-im, re) * 57.29577951308232, 2e-4) << i;
  }
  const std::string want = written;
  for (int32_t i : {250, 400, 550}) {
    const Cd inverse = 1.0 / DeScreenHighPass(FrequencyGrid[i]);
    const Cd got(e1[i].re, e1[i].im);
    EXPECT_NEAR(20.0 * std::log10(std::abs(got)), 20.0 * std::log10(std::abs(inverse)), 0.3)
        << "point " << i;
  }
  // "Plot System" in between leaves the export's array as it was.
  Press(kDspPlotSystem);
  Press(kDeExport);
  EXPECT_EQ(ReadFile(target), want);

  // The stream.
  const std::vector<double> taps = LinkTaps(StoreDspBuffers(), 1);
  constexpr size_t kNoise = 30000;
  std::mt19937 rng(119);
  std::uniform_int_distribution<int32_t> u(-2000, 2000);
  std::vector<int32_t> side[2];
  auto lineIn = std::make_shared<std::vector<double>>();
  for (size_t n = 0; n < kNoise; ++n) {
    for (auto& s : side) s.push_back(u(rng));
    lineIn->push_back(side[0].back() / 32768.0);
    lineIn->push_back(side[1].back() / 32768.0);
  }
  plat::VirtualDutSettings dut;
  dut.lineIn = lineIn;
  dut.playedTapFrames = int64_t(kNoise + 12000);
  plat::SetVirtualDutSettings(dut);
  Press(kDspWay2);
  Press(kDspStart);
  ASSERT_EQ(StreamRunning, 1);
  ASSERT_TRUE(stream_screen_test::PumpUntilPlayed(10 * 1024));
  // While it plays: the refused commands, and a delay that redesigns.
  Press(kDspWay2 + 1);
  EXPECT_TRUE(Checked(kDspWay2));
  EXPECT_EQ(EqualizerSettings.way_mode, 5);
  Press(kDspDone);
  EXPECT_TRUE(plat::IsWindow(dialog_));
  const float shown = EqualizerDesignCurves(0)[300];
  Press(kDspClear);
  Press(kDspPlotSystem);
  Press(kDeExport);  // no chooser is answered: none may open
  EXPECT_EQ(EqualizerDesignCurves(0)[300], shown);
  EXPECT_EQ(EqualizerDesignCurves(0)[kEqualizerVisibleWord], 1.0f);
  Type(kDspDelay1, "1");
  EXPECT_EQ(Text(kDspDelayOffset1), "34.4000");
  const size_t playedAtChange = plat::VirtualPlayedTap()[0].size();
  ASSERT_TRUE(stream_screen_test::PumpUntilPlayed(playedAtChange + 8 * 1024));
  Press(kDspStop);
  EXPECT_EQ(StreamRunning, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  EXPECT_TRUE(Messages().empty());

  const auto tap = plat::VirtualPlayedTap();
  ASSERT_EQ(tap.size(), 4u);
  constexpr size_t kCompared = 1024;
  const std::vector<int64_t> l1 =
      stream_screen_test::PlayedConvolution(side[0], taps, 1.0, 0, 300 + kCompared);
  int64_t latency = -1;
  for (size_t lag = 0; lag + 400 < tap[0].size() && latency < 0; ++lag) {
    bool agree = true;
    for (size_t n = 300; n < 364 && agree; ++n) agree = std::llabs(tap[0][lag + n] - l1[n]) <= 2;
    if (agree) latency = int64_t(lag);
  }
  ASSERT_GE(latency, 0) << "the equalized noise was not found on L1";
  const std::vector<int64_t> r1 =
      stream_screen_test::PlayedConvolution(side[1], taps, 1.0, 0, 300 + kCompared);
  int32_t bad = 0;
  for (size_t n = 300; n < 300 + kCompared; ++n) {
    const size_t at = n + size_t(latency);
    bad += std::llabs(tap[0][at] - l1[n]) > 2;
    bad += std::llabs(tap[2][at] - r1[n]) > 2;
    bad += tap[1][at] != 0;  // link 2 names no driver
    bad += tap[3][at] != 0;
  }
  EXPECT_EQ(bad, 0);

  // After the delay: L1 against the undelayed L1 peaks 48 samples later (1 ms at 48 kHz).
  const size_t from = playedAtChange + 6 * 1024 - size_t(latency);
  constexpr size_t kSpan = 1024;
  constexpr size_t kLags = 100;
  ASSERT_LT(from + kSpan, kNoise);
  const std::vector<int64_t> undelayed =
      stream_screen_test::PlayedConvolution(side[0], taps, 1.0, from - kLags, from + kSpan);
  size_t best = 0;
  double bestSum = -1e300;
  for (size_t lag = 0; lag <= kLags; ++lag) {
    double sum = 0.0;
    for (size_t n = 0; n < kSpan; ++n)
      sum += double(tap[0][from + n + size_t(latency)]) * double(undelayed[n + kLags - lag]);
    if (sum > bestSum) {
      bestSum = sum;
      best = lag;
    }
  }
  EXPECT_EQ(best, 48u);
}

// A delay typed for driver 1 and Calculate: 5 ms plays, and the plot says only the boost limit;
// 250 ms is longer than the 8192 taps hold at 48 kHz (171 ms), so the taps play the design far
// off in phase, and a second dark-red line under the first names both misses.
TEST_F(DigitalEqualizerScreenTest, ADelayTheTapsCannotHoldIsSaidOnThePlot) {
  OpenScreen();
  SwitchOn(1);
  Type(kDeTail1 + 3, "0");  // no low-pass tail
  Type(kDspLink1, "1");
  for (const char* delay : {"5", "250"}) {
    SCOPED_TRACE(delay);
    Type(kDspDelay1, delay);
    Press(kDspCalculate);
    plat::PumpMessages();
    EXPECT_TRUE(Messages().empty());
    const int32_t secondLineInk = LineInk(2);
    ASSERT_FALSE(EqualizerBoostLimitText(1).empty());
    const std::string said = EqualizerPlayedMissText(1);
    if (std::string(delay) == "5") {
      EXPECT_EQ(said, "");
      EXPECT_EQ(secondLineInk, 0);
      continue;
    }
    double db = 0.0, degrees = 0.0;
    ASSERT_EQ(std::sscanf(said.c_str(),
                          "Driver 1: Filter Misses The Design By %lf dB / %lf Deg From 50 Hz To "
                          "10 kHz",
                          &db, &degrees),
              2)
        << said;
    EXPECT_GT(degrees, 90.0);
    EXPECT_GT(secondLineInk, 100);
  }
}

// The tails as a fresh program gives them (12 dB/Oct at each end), nothing typed but the link:
// the 60 Hz driver, flat at the grid's top, is read as a second order below the grid and as no
// roll-off above it, so the plot says the boost limit alone and the taps times the driver play
// the wire times the roll-off it names within 0.5 dB / 5 degrees from 50 Hz to 10 kHz. A driver
// whose bass ripples by 0.8 dB (no clean roll-off) leaves its order unknown: with "18" typed as
// the high-pass slope the plot says so on a second dark-red line.
TEST_F(DigitalEqualizerScreenTest, FreshTailsPlayAndAnUnknownOrderIsSaid) {
  OpenScreen();
  SwitchOn(1);
  Type(kDspLink1, "1");
  Press(kDspCalculate);
  plat::PumpMessages();
  EXPECT_TRUE(Messages().empty());
  const std::string limit = EqualizerBoostLimitText(1);
  double corner = 0.0;
  ASSERT_EQ(std::sscanf(limit.c_str(),
                        "Driver 1: EQ Boost Limited To +12 dB, Target Rolled Off Below %lf Hz At "
                        "12 dB/Oct",
                        &corner),
            1)
      << limit;
  EXPECT_EQ(limit.find("Above"), std::string::npos) << limit;
  EXPECT_EQ(EqualizerTailOrderText(1), "");
  EXPECT_EQ(EqualizerPlayedMissText(1), "");
  const std::vector<double> taps = LinkTaps(StoreDspBuffers(), 1);
  double worstDb = 0.0, worstDeg = 0.0;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double f = FrequencyGrid[i];
    if (f < 50.0 || f > 10000.0) continue;
    const Cd s(0.0, f / corner);
    const Cd want = 8.0 / 8.001 * s * s / (s * s + std::sqrt(2.0) * s + 1.0);
    const Cd got = solver_test::RealisedWithoutDesignDelay(taps, f, StreamSampleRateHz()) *
                   DeScreenHighPass(f);
    worstDb = std::max(worstDb, std::abs(20.0 * std::log10(std::abs(got) / std::abs(want))));
    worstDeg = std::max(worstDeg, std::abs(std::arg(got / want)) * 180.0 / M_PI);
  }
  std::printf("[ measured ] fresh tails: played %.3f dB %.2f deg\n", worstDb, worstDeg);
  EXPECT_LT(worstDb, 0.5);
  EXPECT_LT(worstDeg, 5.0);

  DriverRecord& driver = *CurrentDriverRecord;
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double f = FrequencyGrid[i];
    const double ripple =
        f < 160.0 ? 1.0 + 0.1 * std::sin(8.0 * M_PI * std::log2(f / 20.0)) : 1.0;
    const Cd v = DeScreenHighPass(f) * ripple;
    driver.curves.spl_db[i] = float(90.0 + 20.0 * std::log10(std::abs(v)));
    driver.curves.spl_real[i] = float(v.real());
    driver.curves.spl_imag[i] = float(v.imag());
  }
  EXPECT_EQ(LineInk(2), 0) << "the plot says the limit alone";
  Type(kDeTail1 + 1, "18");
  Press(kDspCalculate);
  plat::PumpMessages();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(EqualizerTailOrderText(1),
            "Driver 1: Tail Order Unknown Below 21 Hz, 18 dB/Oct As Set");
  EXPECT_GT(LineInk(2), 30);
}

// A record with an SPL curve alone whose bass ripples (no clean roll-off, its order unknown):
// "1. Calculate" designs it and the plot says, on a third dark-red line, that the miss is judged
// against the minimum phase of its SPL. With "60" typed as the high-pass slope the rise below
// the grid is steeper than any roll-off the limit places: the design is refused with its reason,
// link 1's taps are silent, and "2. Start EQ" refuses to start that filter; the slope typed back
// designs and starts again.
TEST_F(DigitalEqualizerScreenTest, APhaseAssumedIsSaidAndABoostNotHeldIsNotStarted) {
  OpenScreen();
  DriverRecord& driver = *CurrentDriverRecord;
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double f = FrequencyGrid[i];
    const double ripple = f < 160.0 ? 1.0 + 0.1 * std::sin(8.0 * M_PI * std::log2(f / 20.0)) : 1.0;
    driver.curves.spl_db[i] =
        float(90.0 + 20.0 * std::log10(std::abs(DeScreenHighPass(f)) * ripple));
    driver.curves.spl_real[i] = 0.0f;
    driver.curves.spl_imag[i] = 0.0f;
  }
  SwitchOn(1);
  Type(kDspLink1, "1");
  Press(kDspCalculate);
  plat::PumpMessages();
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(EqualizerBoostLimitText(1).empty());
  EXPECT_FALSE(EqualizerTailOrderText(1).empty());
  EXPECT_EQ(EqualizerAssumedPhaseText(1),
            "Driver 1: No Measured Phase: Played Against The Minimum Phase Of Its SPL");
  // No all-pole tail meets a rippled level within its precision: there is nothing to bound the
  // phase over, and the tail line alone says the order was set.
  EXPECT_EQ(EqualizerPhaseBoundText(1), "");
  EXPECT_GT(LineInk(3), 30);

  const std::string refusal =
      "Driver 1: EQ Boost Cannot Be Held To +12 dB: No Filter Designed, Output Silent";
  Type(kDeTail1 + 1, "60");
  Press(kDspCalculate);
  plat::PumpMessages();
  EXPECT_EQ(Messages(), std::vector<std::string>{refusal});
  for (const double t : LinkTaps(StoreDspBuffers(), 1)) ASSERT_EQ(t, 0.0);
  plat::ClearMessageBoxRecord();
  Press(kDspWay2);
  Press(kDspStart);
  plat::PumpMessages();
  EXPECT_EQ(StreamRunning, 0);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{refusal});

  plat::ClearMessageBoxRecord();
  Type(kDeTail1 + 1, "12");
  Press(kDspCalculate);
  plat::PumpMessages();
  EXPECT_TRUE(Messages().empty());
  double energy = 0.0;
  for (const double t : LinkTaps(StoreDspBuffers(), 1)) energy += t * t;
  EXPECT_GT(energy, 0.1);
  Press(kDspStart);
  EXPECT_EQ(StreamRunning, 1);
  Press(kDspStop);
  EXPECT_EQ(StreamRunning, 0);
  EXPECT_TRUE(Messages().empty());
}

// A sixth-order Bessel high-pass at 12 Hz: the reverse Bessel polynomial B(s) = sum a_k s^k,
// a_k = (12 - k)! / (2^(6 - k) k! (6 - k)!), the low-pass B(0) / B(w s) with w where its level is
// 1/2 (by bisection), at s = 12 / (j f) for the high-pass.
Cd DeScreenBesselHp6(double f) {
  static const double w = [] {
    double lo = 0.1, hi = 10.0;
    for (int32_t i = 0; i < 200; i++) {
      const double mid = 0.5 * (lo + hi);
      Cd b = 0.0;
      for (int32_t k = 6; k >= 0; k--)
        b = b * Cd(0.0, mid) +
            std::tgamma(13.0 - k) /
                (std::pow(2.0, 6 - k) * std::tgamma(k + 1.0) * std::tgamma(7.0 - k));
      (std::norm(10395.0 / b) > 0.5 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  }();
  const Cd s = w * Cd(0.0, -12.0 / f);
  Cd b = 0.0;
  for (int32_t k = 6; k >= 0; k--)
    b = b * s + std::tgamma(13.0 - k) /
                    (std::pow(2.0, 6 - k) * std::tgamma(k + 1.0) * std::tgamma(7.0 - k));
  return 10395.0 / b;
}

// Records with an SPL curve alone, each designed through "1. Calculate": a sixth-order Bessel
// high-pass at 12 Hz, whose level leaves the bass order open (orders from the third to the eighth
// meet it within its single precision and lead the phase at 50 Hz tens of degrees apart), is said
// with the bound of the phase it leaves open, on the last dark-red line under the miss; the taps
// times the closed form play within it. The 60 Hz second-order driver, its order read, says no
// bound.
TEST_F(DigitalEqualizerScreenTest, APhaseTheLevelLeavesOpenIsSaidWithItsBound) {
  OpenScreen();
  SwitchOn(1);
  Type(kDspLink1, "1");
  DriverRecord& driver = *CurrentDriverRecord;
  for (const bool bessel : {true, false}) {
    SCOPED_TRACE(bessel ? "Bessel HP6 12 Hz" : "second order 60 Hz");
    for (int32_t i = 0; i < kGridPoints; i++) {
      const double f = FrequencyGrid[i];
      const Cd v = bessel ? DeScreenBesselHp6(f) : DeScreenHighPass(f);
      driver.curves.spl_db[i] = float(90.0 + 20.0 * std::log10(std::abs(v)));
      driver.curves.spl_real[i] = 0.0f;
      driver.curves.spl_imag[i] = 0.0f;
    }
    Press(kDspCalculate);
    plat::PumpMessages();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(EqualizerAssumedPhaseText(1),
              "Driver 1: No Measured Phase: Played Against The Minimum Phase Of Its SPL");
    const std::string bound = EqualizerPhaseBoundText(1);
    // The lines under the plot's top edge, the bound last.
    int32_t lines = 0;
    for (const std::string& text :
         {EqualizerBoostLimitText(1), EqualizerTailOrderText(1), EqualizerAssumedPhaseText(1),
          EqualizerPlayedMissText(1), bound})
      lines += !text.empty();
    EXPECT_GT(LineInk(lines), 30);
    EXPECT_EQ(LineInk(lines + 1), 0);
    if (!bessel) {
      EXPECT_EQ(EqualizerTailOrderText(1), "");
      EXPECT_EQ(bound, "");
      continue;
    }
    EXPECT_FALSE(EqualizerTailOrderText(1).empty());
    double belowHz = 0.0, degrees = 0.0;
    ASSERT_EQ(std::sscanf(bound.c_str(),
                          "Driver 1: Phase Below %lf Hz Uncertain Up To %lf Deg (Tail Order "
                          "Unknown)",
                          &belowHz, &degrees),
              2)
        << bound;
    const std::vector<double> taps = LinkTaps(StoreDspBuffers(), 1);
    const EqualizerBoostLimit& limit = EqualizerOutputBoostLimit(1);
    ASSERT_EQ(limit.highOrder, 0);
    ASSERT_EQ(limit.fills, 0);
    double worst = 0.0;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double f = FrequencyGrid[i];
      if (f < 50.0 || f > 10000.0) continue;
      // The wire times the stated roll-off: a Butterworth high-pass from its poles.
      const Cd s(0.0, f / double(limit.lowCornerHz));
      Cd want = 8.0 / 8.001;
      const int32_t n = limit.lowOrder;
      for (int32_t k = 0; k < n; k++)
        want *= s / (s - std::polar(1.0, M_PI * (2.0 * k + n + 1.0) / (2.0 * n)));
      const Cd got = solver_test::RealisedWithoutDesignDelay(taps, f, StreamSampleRateHz()) *
                     DeScreenBesselHp6(f);
      worst = std::max(worst, std::abs(std::arg(got / want)) * 180.0 / M_PI);
    }
    std::printf("[ measured ] Bessel HP6 12 Hz: played %.2f deg; %s\n", worst, bound.c_str());
    EXPECT_GT(worst, 5.0);
    EXPECT_GE(degrees, worst);
    EXPECT_GT(belowHz, 50.0);
  }
}

// ---- Refusals and bad input ----------------------------------------------------------------

// Start with no way chosen is refused with nothing opened; at 22050 Hz the rate message.
TEST_F(DigitalEqualizerScreenTest, StartRefusesNoWayAndOtherRates) {
  OpenScreen();
  Press(kDspStart);
  EXPECT_EQ(StreamRunning, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], kEqNoWayText);
  plat::ClearMessageBoxRecord();
  Press(kDspWay2 + 1);
  EXPECT_EQ(EqualizerSettings.way_mode, 6);
  SetStreamSampleRateIndex(2);
  Press(kDspStart);
  EXPECT_EQ(StreamRunning, 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], kStreamRateText);

  // Another command destroys the screen while it streams: the stream stops first.
  SetStreamSampleRateIndex(5);
  Press(kDspStart);
  ASSERT_EQ(StreamRunning, 1);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kDigitalFilter));
  plat::PumpMessages();
  EXPECT_FALSE(plat::IsWindow(dialog_));
  EXPECT_EQ(WindowHandle(kWinDigiEqualizer), nullptr);
  EXPECT_EQ(WindowHandle(kWinDigitalEqualizerDesign), nullptr);
  EXPECT_EQ(StreamRunning, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
}

// What the edits store from what is typed key by key and left (the focus moved to a button, as a
// click does): a delay and a link only as a whole number within their ranges, any other text
// refused with the edit's message and the text it had put back, the settings as they were.
TEST_F(DigitalEqualizerScreenTest, EditsStoreWhatIsTyped) {
  OpenScreen();
  struct EditCase {
    int32_t edit;
    const char* text;
    const float* field;
    float want;           // stored, when taken
    const char* refusal;  // null: taken
  };
  const EqualizerSettingsRecord& s = EqualizerSettings;
  const EditCase cases[] = {
      {kDspLink1, "1234", &s.output_link[0], 0, "Link 1234 Out Of Range (0-4)"},
      {kDspLink1 + 2, "two", &s.output_link[2], 0, "Link two Out Of Range (0-4)"},
      {kDspLink1 + 2, "2.5", &s.output_link[2], 0, "Link 2.5 Out Of Range (0-4)"},
      {kDspLink1 + 2, "2", &s.output_link[2], 2.0f, nullptr},
      {kDeTail1 + 7, "18", &s.low_pass_slope[1], 18.0f, nullptr},
      {kDspDelay1 + 3, "nan", &s.delay_ms[3], 0, "Delay nan Out Of Range (0-1000 ms)"},
      {kDspDelay1 + 3, "1e300", &s.delay_ms[3], 0, "Delay 1e+300 Out Of Range (0-1000 ms)"},
      {kDspDelay1 + 3, "-1", &s.delay_ms[3], 0, "Delay -1 Out Of Range (0-1000 ms)"},
      {kDspDelay1 + 3, "1 ms", &s.delay_ms[3], 0, "Delay 1 ms Out Of Range (0-1000 ms)"},
      {kDspDelay1 + 3, "1000", &s.delay_ms[3], 1000.0f, nullptr},
      {kDspDelay1 + 3, "1", &s.delay_ms[3], 1.0f, nullptr},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.text);
    plat::ClearMessageBoxRecord();
    const std::string before = Text(c.edit);
    const float kept = *c.field;
    Type(c.edit, c.text);
    plat::SetFocus(plat::GetDlgItem(dialog_, kDspCalculate));
    plat::PumpMessages();
    if (c.refusal == nullptr) {
      EXPECT_TRUE(Messages().empty());
      EXPECT_FLOAT_EQ(*c.field, c.want);
      continue;
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{c.refusal});
    EXPECT_EQ(Text(c.edit), before);
    EXPECT_EQ(*c.field, kept);
  }
  EXPECT_EQ(Text(kDspDelayOffset1 + 3), "34.4000");
}

// The design commands check each tail, delay and link text as the edit holds it: a text typed
// and not left (the command pressed with the edit still focused) is refused with the edit's
// message by "1. Calculate", "Plot System" and "Driver 1", each computing nothing (the 35 design
// buffers byte for byte as the last good solve left them); the range ends calculate.
TEST_F(DigitalEqualizerScreenTest, DesignCommandsRefuseATextTypedAndNotLeft) {
  OpenScreen();
  SwitchOn(1);
  Type(kDeTail1 + 3, "0");
  Type(kDspLink1, "1");
  Press(kDspCalculate);
  plat::PumpMessages();
  ASSERT_TRUE(Messages().empty());
  const auto designBytes = [] {
    std::vector<float> words;
    for (int32_t slot = 0; slot < kEqualizerCurveCount; ++slot) {
      const float* c = EqualizerDesignCurves(slot);
      words.insert(words.end(), c, c + kEqualizerCurveWords);
    }
    return words;
  };
  const std::vector<float> designed = designBytes();
  const auto calculate = [&] {
    plat::ClearMessageBoxRecord();
    Press(kDspCalculate);
    plat::PumpMessages();
    EXPECT_TRUE(Messages().empty());
  };
  const dsp_test::RangedEdit fields[] = {
      {kDeTail1, "High-Pass Tail Stop", "(0.1-100000 Hz)",
       {{"-1", "-1"}, {"1e6", "1e+06"}, {"1e-320", "1e-320"}, {"0.09", "0.09"}},
       {"0", "0.1", "100000"}},
      {kDeTail1 + 4 + 1, "High-Pass Tail Slope", "(-200-200 dB/oct)",
       {{"-201", "-201"}, {"200.5", "200.5"}}, {"-200", "200"}},
      {kDeTail1 + 8 + 2, "Low-Pass Tail Start", "(0.1-100000 Hz)",
       {{"-0.5", "-0.5"}, {"100001", "100001"}, {"1e-300", "1e-300"}}, {"0", "0.1", "100000"}},
      {kDeTail1 + 12 + 3, "Low-Pass Tail Slope", "(-200-200 dB/oct)",
       {{"-1e3", "-1000"}, {"201", "201"}}, {"-200", "200"}},
      {kDspDelay1 + 1, "Delay", "(0-1000 ms)", {{"-1", "-1"}, {"1001", "1001"}}, {"0", "1000"}},
      {kDspLink1 + 2, "Link", "(0-4)", {{"-1", "-1"}, {"5", "5"}}, {"0", "4"}},
  };
  for (const dsp_test::RangedEdit& f : fields) {
    const std::string opening = Text(f.id);
    for (const auto& [typed, message] : dsp_test::RefusedTexts(f)) {
      for (const int32_t command : {kDspCalculate, kDspPlotSystem, kDeDriverPlot1}) {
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
    for (const char* typed : f.ends) {
      SCOPED_TRACE(::testing::Message() << f.name << " typed \"" << typed << "\"");
      Type(f.id, typed);
      calculate();
    }
    // The opening text back: the design is the first one again.
    Type(f.id, opening);
    calculate();
    EXPECT_TRUE(designBytes() == designed) << f.name;
  }
}

// Settings a project or driver file gave without a check (a non-finite tail) are shown as they
// are and refused by the design commands with the tail's message, nothing computed.
TEST_F(DigitalEqualizerScreenTest, DesignCommandsRefuseANonFiniteTailFromAFile) {
  EqualizerSettingsRecord read;
  read.high_pass_corner[1] = std::numeric_limits<float>::quiet_NaN();
  read.low_pass_slope[2] = std::numeric_limits<float>::infinity();
  int32_t words[kEqualizerSettingWords];
  std::memcpy(words, &read, sizeof words);
  UnpackEqualizerWords(words);
  OpenScreen();
  EXPECT_EQ(Text(kDeTail1 + 4), "nan");
  SwitchOn(1);
  EqualizerResponseWritten = false;
  for (const int32_t command : {kDspCalculate, kDspPlotSystem, kDeDriverPlot1}) {
    SCOPED_TRACE(command);
    plat::ClearMessageBoxRecord();
    Press(command);
    plat::PumpMessages();
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"High-Pass Tail Stop nan Out Of Range (0.1-100000 Hz)"});
    EXPECT_FALSE(EqualizerResponseWritten);
    EXPECT_EQ(EqualizerDesignCurves(EqOwnLevelSlot(1))[kEqualizerVisibleWord], 0.0f);
  }
  Type(kDeTail1 + 4, "10");
  plat::ClearMessageBoxRecord();
  Press(kDspCalculate);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Low-Pass Tail Slope inf Out Of Range (-200-200 dB/oct)"});
  EXPECT_FALSE(EqualizerResponseWritten);
}

// "Plot System" with "Sys EQ" on and drivers 1 and 3 on shows slots 27 and 29 and gives slots
// 0..14 their flags back; "Driver 1" with no driver kinds fills slots 15 and 20; "Clear" empties
// every word of the 35 buffers.
TEST_F(DigitalEqualizerScreenTest, CurveChoicesOfThePlots) {
  OpenScreen();
  SystemDriverSlots.on_flags[4] = 0;  // driver 5 has no box on this screen
  for (int32_t n = 1; n <= 4; ++n) SwitchOn(n, n == 1 || n == 3);
  Press(kDeSysEq);
  float before[15];
  for (int32_t slot = 0; slot < 15; ++slot)
    before[slot] = EqualizerDesignCurves(slot)[kEqualizerVisibleWord];
  EXPECT_EQ(before[0], 1.0f);
  EXPECT_EQ(before[12], 1.0f);
  Press(kDspPlotSystem);
  EXPECT_TRUE(Messages().empty());
  for (int32_t slot = 25; slot < kEqualizerCurveCount; ++slot)
    EXPECT_EQ(EqualizerDesignCurves(slot)[kEqualizerVisibleWord],
              slot == 25 || slot == 27 || slot == 29 ? 1.0f : 0.0f)
        << slot;
  for (int32_t slot = 0; slot < 15; ++slot)
    EXPECT_EQ(EqualizerDesignCurves(slot)[kEqualizerVisibleWord], before[slot]) << slot;

  Press(kDeDriverPlot1);
  EXPECT_EQ(EqualizerDesignCurves(15)[kEqualizerVisibleWord], 1.0f);
  EXPECT_EQ(EqualizerDesignCurves(20)[kEqualizerVisibleWord], 1.0f);
  // The current driver's level at 1 kHz-ish: the high-pass is flat there.
  EXPECT_NEAR(EqualizerDesignCurves(15)[500], 0.0f, 0.5f);

  // A right click: the scale dialog, owned by the screen; its new resolution is the plot's.
  plat::Hwnd owner = nullptr;
  plat::QueueDialogAction([&](plat::Hwnd scales) {
    owner = plat::GetParent(scales);
    plat::ReplaceText(scales, kCadScalesSplResolution, "10");
    plat::PressButton(scales, kCadScalesDone);
  });
  plat::SendMessage(dialog_, plat::Msg::RButtonDown, 0, plat::MakeLParam(20, 20));
  plat::PumpMessages();
  EXPECT_EQ(owner, dialog_);
  EXPECT_EQ(std::string(ScaleText(kScaleSplResolution)), "10");
  EXPECT_EQ(CurrentDigitalFilterScale().resolution, 10.0);

  Press(kDspClear);
  int32_t nonZero = 0;
  for (int32_t slot = 0; slot < kEqualizerCurveCount; ++slot)
    for (int32_t k = 0; k < kEqualizerCurveWords; ++k)
      nonZero += k != kEqualizerVisibleWord && EqualizerDesignCurves(slot)[k] != 0.0f;
  EXPECT_EQ(nonZero, 0);
}

// The project button of the active slot does nothing; another slot's loads its project with its
// equalizer settings, which the edits and way boxes show; the way out packed the first.
TEST_F(DigitalEqualizerScreenTest, ProjectButtonsLoadTheirEqualizerSettings) {
  OpenScreen();
  ProjectRecord* second = ProjectSlotRecord(1);
  ASSERT_NE(second, nullptr);
  EqualizerSettings.way_mode = 7;
  EqualizerSettings.delay_ms[2] = 2.0f;
  EqualizerSettings.high_pass_corner[1] = 45.0f;
  PackProjectRecord(*second);
  ResetEqualizerSettings();
  Type(kDspDelay1, "0.25");

  Press(kDspProject1);  // the active slot
  EXPECT_EQ(ActiveProjectSlot, 0);
  EXPECT_EQ(EqualizerSettings.delay_ms[0], 0.25f);

  Press(kDspProject1 + 1);
  EXPECT_EQ(ActiveProjectSlot, 1);
  EXPECT_EQ(EqualizerSettings.way_mode, 7);
  EXPECT_TRUE(Checked(kDspWay2 + 2));
  EXPECT_EQ(Text(kDspDelay1 + 2), "2.0000");
  EXPECT_EQ(Text(kDspDelayOffset1 + 2), "68.8000");
  EXPECT_EQ(Text(kDeTail1 + 4), "45.0");
  EXPECT_EQ(EqualizerSettings.delay_ms[2], 2.0f) << "the refresh's texts are not read back";

  Press(kDspProject1);
  EXPECT_EQ(ActiveProjectSlot, 0);
  EXPECT_EQ(EqualizerSettings.delay_ms[0], 0.25f);
  EXPECT_EQ(EqualizerSettings.way_mode, 1);
}

}  // namespace digital_equalizer_screen_test
}  // namespace kv
