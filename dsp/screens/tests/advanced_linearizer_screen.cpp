// The "System Phase Linearizer - Advanced" screen in the running program, opened from menu 1303
// with a driver loaded from its file whose record holds the closed form of a second-order
// high-pass at 60 Hz, Q 0.7: the steps driven through the buttons and edits as a user does, each
// step's curves found at the pixels the plot mapping gives the closed forms, the picture kept
// through repaints, the designed filter against the target, the monitor against the direct
// convolution with the designed taps; the refusals while monitoring and of a Q of 0 or below;
// the screen's own tails leaving the equalizer's settings and a saved project as they were.
#include "dsp/screens/advanced_linearizer_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "dsp/screens/linearizer_plot.h"
#include "dsp/screens/tests/ranged_edit_cases.h"
#include "dsp/solver/dsp_buffers.h"
#include "dsp/solver/linearizer_filter.h"
#include "dsp/solver/tests/linearizer_closed_forms.h"
#include "dsp/solver/tests/store_blocks.h"
#include "dsp/screens/tests/linearizer_screen_test_support.h"
#include "dsp/screens/tests/stream_screen_test_support.h"
#include "numerics/analog_filter.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_system_linearizer.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/digital_filter_settings.h"
#include "store/equalizer_settings.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace kv {
namespace advanced_linearizer_screen_test {

using Complex = std::complex<double>;
using linearizer_closed_forms::HighPass;
using linearizer_closed_forms::kJ;
using linearizer_closed_forms::LowPass;
constexpr double kAlsPi = std::numbers::pi;
constexpr plat::Colour kAlsRed = plat::Rgb(192, 0, 0);        // the target's level
constexpr plat::Colour kAlsMagenta = plat::Rgb(255, 0, 255);   // the correction's level
constexpr plat::Colour kAlsBlack = plat::Rgb(0, 0, 0);         // the correction's phase
constexpr plat::Colour kAlsGreen = plat::Rgb(0, 164, 0);       // P's level
constexpr plat::Colour kAlsGrey = plat::Rgb(164, 164, 164);    // P's phase taken away

// The measured driver: a second-order high-pass at 60 Hz, Q 0.7 (minimum phase, so M = H).
Complex AlsDriver(double f) {
  const Complex s = kJ * f / 60.0;
  return s * s / (s * s + s / 0.7 + 1.0);
}

// A peaking section of g dB at fo, Q q: (1 + a s + s^2) / (1 + b s + s^2).
Complex AlsPeak(double fo, double g, double q, double f) {
  const double r2 = std::pow(10.0, g / 20.0);
  const double a = g >= 0.0 ? r2 / q : 1.0 / q, b = g >= 0.0 ? 1.0 / q : 1.0 / (q * r2);
  const Complex s = kJ * f / fo;
  return (1.0 + a * s + s * s) / (1.0 + b * s + s * s);
}

// "All Filters OFF" (Linkwitz-Riley 48 dB/oct at 1 kHz) with a 6 dB peak at 2 kHz, Q 1.
Complex AlsTarget(double f) {
  const Complex lp = LowPass(4, f, 1000.0), hp = HighPass(4, f, 1000.0);
  return (lp * lp + hp * hp) * AlsPeak(2000.0, 6.0, 1.0, f);
}

// The plot's row of a level |z| (4 pixels a dB, 0 dB on y = 90) and of a phase in degrees.
int32_t AlsLevelRow(double magnitude) {
  return int32_t(90.0 - 40.0 * std::log10(magnitude * magnitude + 1e-13));
}
int32_t AlsPhaseRow(double degrees) {
  return int32_t(190.0 - degrees);
}

// Whether `colour` lies within `slack` rows of row y at grid point i.
bool AlsDrawnNear(const plat::Image& picture, int32_t i, int32_t y, plat::Colour colour,
                  int32_t slack) {
  for (int32_t dy = -slack; dy <= slack; ++dy)
    if (picture.Pixel(kLinearizerPlotLeft + i, y + dy) == colour) return true;
  return false;
}

// The grid points the pixel checks look at: 50 Hz to 8 kHz.
std::vector<int32_t> AlsCheckedPoints() {
  std::vector<int32_t> points;
  for (int32_t i = 0; i < kGridPoints; i += 37)
    if (FrequencyGrid[i] >= 50.0f && FrequencyGrid[i] <= 8000.0f) points.push_back(i);
  return points;
}

std::vector<float> AlsPartitions() {
  const DspBuffers b = StoreDspBuffers();
  std::vector<float> all;
  for (int32_t p = 0; p < kFirPartitions; ++p)
    all.insert(all.end(), b.filterPartitionSpectra[0][p], b.filterPartitionSpectra[0][p] + 4096);
  return all;
}

// Everything a design step writes: S, C, both bin arrays and the partitions.
std::vector<uint8_t> AlsDesignBytes() {
  const DspBuffers b = StoreDspBuffers();
  const std::vector<float> partitions = AlsPartitions();
  std::vector<uint8_t> bytes;
  // Taken once at its whole size: megabytes grown by doubling are fresh pages at every step.
  bytes.reserve(sizeof LinearizerSystemResponse + sizeof HbtCorrectionCurve +
                2 * 131072 * sizeof(ComplexPair) + partitions.size() * sizeof(float));
  const auto add = [&bytes](const void* p, size_t n) {
    const auto* q = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), q, q + n);
  };
  add(LinearizerSystemResponse, sizeof LinearizerSystemResponse);
  add(HbtCorrectionCurve, sizeof HbtCorrectionCurve);
  add(b.driverTransferBins[0], 131072 * sizeof(ComplexPair));
  add(b.driverTransferBins[1], 131072 * sizeof(ComplexPair));
  add(partitions.data(), partitions.size() * sizeof(float));
  return bytes;
}

std::vector<char> AlsFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AdvancedLinearizerScreenTest : public linearizer_screen_test::LinearizerScreenFixture {
 protected:
  void SetUp() override {
    LinearizerScreenFixture::SetUp();
    AdvancedLinearizerBypass = 0;
    AdvancedLinearizerShowSystem = 0;
  }

  void TearDown() override {
    LinearizerScreenFixture::TearDown();
    AdvancedLinearizerBypass = 0;
  }

  SoundStream& ScreenStream() override { return AdvancedLinearizerStream(); }

  // The 60 Hz high-pass written into the current record (SPL 90 + 20 log10|H|, its phase in
  // the program's degrees, efficiency "90.0"), saved to a driver file, the record spoiled, and
  // the file opened again through menu 102.
  void LoadHighPassDriver() {
    DriverRecord& record = *CurrentDriverRecord;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const Complex h = AlsDriver(FrequencyGrid[i]);
      record.curves.spl_db[i] = float(90.0 + 20.0 * std::log10(std::abs(h)));
      record.curves.spl_phase[i] = float(std::arg(h) * 57.288);
    }
    CopyFieldText(record.parameters.efficiency, "90.0");
    const std::string path = folder_ + "/highpass.WFR";
    // The file carries the schematic too: an empty one, not what an earlier test left.
    ClearCad();
    ASSERT_EQ(SaveDriverFile(FrameWindow, path.c_str()), 1);
    std::fill_n(record.curves.spl_db, kGridPoints, 0.0f);
    std::fill_n(record.curves.spl_phase, kGridPoints, 0.0f);
    DataStateFlag = 0;
    // The cleared curves are work the file does not hold: the open asks first, and Yes reads
    // the file over them.
    plat::QueueMessageBoxAnswer(plat::kAnswerYes);
    plat::QueueFileAnswer(path);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kOpenDriverFile));
    plat::PumpMessages();
    plat::ClearMessageBoxRecord();
    ASSERT_NE(CurrentDriverRecord, nullptr);
    ASSERT_NEAR(CurrentDriverRecord->curves.spl_db[400],
                90.0 + 20.0 * std::log10(std::abs(AlsDriver(FrequencyGrid[400]))), 1e-4);
    linearizer_closed_forms::UseTwentyHertzToTwentyKilohertz();
  }

  void OpenScreen() {
    OpenFromMenu(cmd::kAdvancedPhaseLinearizer, kWinSystemLinearizerHbt);
    ASSERT_NE(AdvancedLinearizerPlotWindow(), nullptr);
  }

  std::string Text(int32_t id) const { return plat::GetDlgItemText(dialog_, id); }

  plat::Image Picture() {
    plat::PumpMessages();
    return plat::CaptureClientArea(AdvancedLinearizerPlotWindow());
  }
  plat::Image Repainted() {
    plat::InvalidateWindow(AdvancedLinearizerPlotWindow(), true);
    plat::UpdateWindow(AdvancedLinearizerPlotWindow());
    return Picture();
  }

  // The plot area below the title holds only its fill and grid dots.
  static void ExpectEmptyPlotArea(const plat::Image& picture) {
    for (int32_t x = kLinearizerPlotLeft + 1; x < kLinearizerPlotRight - 1; x += 3)
      for (int32_t y = 24; y < kLinearizerPlotBottom - 1; y += 3) {
        const plat::Colour c = picture.Pixel(x, y);
        ASSERT_TRUE(c == kLinearizerPlotFill || c == kLinearizerGridDots) << x << " " << y;
      }
  }

  // The "All Filters OFF" crossover with a 6 dB peak at 2 kHz, Q 1, and the lower tail at
  // 20 Hz, 12 dB/oct, typed in.
  void EnterTheTarget() {
    Press(kSlaAllFiltersOff);
    Type(kSlaTailTo + 1, "12");
    Type(kSlaNotchFo, "2000");
    Type(kSlaNotchGain, "6");
    Type(kSlaNotchQ, "1");
  }
};

// ---- End to end ------------------------------------------------------------------------------

// Menu 1303, "All Filters OFF", the target typed in, steps 2 to 4 at 48 kHz: each step's curves
// at the rows the closed forms give them; the picture kept through a repaint; the filter times
// H following 0.5 |S| at phase 0 from 1.5 to 10 kHz; step 4 again designing the same filter;
// "Start" with line-in noise playing on both sides the direct convolution with the designed
// taps, and with "Bypass EQ" the input x 1/2.
TEST_F(AdvancedLinearizerScreenTest, TheStepsDesignTheFilterTheMonitorPlays) {
  LoadHighPassDriver();
  OpenScreen();
  EXPECT_EQ(plat::GetWindowText(dialog_), std::string("Advanced System Linearizer, In = ") +
                                              plat::kVirtualLoopbackName +
                                              ", Out = " + plat::kVirtualLoopbackName);
  EXPECT_FALSE(AdvancedLinearizerPictureHeld());
  ExpectEmptyPlotArea(Repainted());

  EnterTheTarget();
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kSlWooferType), kSectionLinkwitz);
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kSlWooferType + 1), 6);
  EXPECT_EQ(Text(kSlWooferType + 2), "1000.00");
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kSlSuperTweeterType), kSectionLinkwitz);
  EXPECT_EQ(plat::ListGetText(dialog_, kSlSuperTweeterType + 1, 6), "+48dB/oct");
  EXPECT_EQ(plat::ListGetCurSel(dialog_, kSlTweeterGroup), kSectionOff);
  EXPECT_EQ(Text(kSlaSuperTweeterGain), "0.0");
  EXPECT_EQ(Text(kSlaTailTo), "20.0");
  EXPECT_EQ(Text(kSlaTailTo + 2), "10000.0");
  EXPECT_EQ(Text(kSlaTailTo + 3), "0.00");
  EXPECT_FALSE(AdvancedLinearizerPictureHeld()) << "nothing is computed";

  const std::vector<int32_t> points = AlsCheckedPoints();
  Press(kSlaShowCrossover);
  plat::Image picture = Picture();
  for (int32_t i : points)
    EXPECT_TRUE(AlsDrawnNear(picture, i, AlsLevelRow(std::abs(AlsTarget(FrequencyGrid[i]))),
                             kAlsRed, 1))
        << "target at " << FrequencyGrid[i];

  // C = |S| B / M with M = H: its level and its phase arg B - arg H, B the second-order
  // Butterworth high-pass that holds the boost |S| / |H| (without end below 60 Hz) to +12 dB,
  // at the corner where the closed forms' |S| |B| / |H| peaks at 12 dB on the grid.
  const auto rollOff = [](double f, double fc) {
    const Complex s = kJ * f / fc;
    return s * s / (s * s + std::sqrt(2.0) * s + 1.0);
  };
  double lo = 1.0, hi = 60.0;
  for (int32_t step = 0; step < 50; ++step) {
    const double fc = 0.5 * (lo + hi);
    double peak = 0.0;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double f = FrequencyGrid[i];
      peak = std::max(peak, std::abs(AlsTarget(f) * rollOff(f, fc) / AlsDriver(f)));
    }
    (peak > std::pow(10.0, 12.0 / 20.0) ? lo : hi) = fc;
  }
  Press(kSlaHbtCorrections);
  picture = Picture();
  for (int32_t i : points) {
    const double f = FrequencyGrid[i];
    const Complex c = AlsTarget(f) * rollOff(f, hi) / AlsDriver(f);
    EXPECT_TRUE(AlsDrawnNear(picture, i, AlsLevelRow(std::abs(c)), kAlsMagenta, 2))
        << "correction's level at " << f;
    EXPECT_TRUE(AlsDrawnNear(picture, i,
                             AlsPhaseRow((std::arg(rollOff(f, hi)) - std::arg(AlsDriver(f))) *
                                         180.0 / kAlsPi),
                             kAlsBlack, 2))
        << "correction's phase at " << f;
  }
  EXPECT_NEAR(LinearizerCorrectionLimit().lowCornerHz, hi, 0.02 * hi);
  EXPECT_TRUE(AdvancedLinearizerPictureHeld());
  // A notch gain taken draws steps 2 and 3 again for it; a repaint shows that picture and
  // computes nothing; the gain put back draws the picture as it was.
  Type(kSlaNotchGain, "12");
  const plat::Image twelve = Picture();
  EXPECT_FALSE(twelve == picture) << "the 12 dB peak is drawn";
  const std::vector<uint8_t> design = AlsDesignBytes();
  EXPECT_TRUE(Repainted() == twelve) << "a repaint shows the kept picture";
  EXPECT_TRUE(AlsDesignBytes() == design) << "a repaint computes nothing";
  Type(kSlaNotchGain, "6");
  EXPECT_TRUE(Picture() == picture) << "the 6 dB peak as before";

  // P = C D = |S| B H / M: the rolled-off target's level, B's phase (taken away again by the
  // bins K of C, so the filter times H plays |S| |B| at phase 0).
  Press(kSlaPhaseEq);
  picture = Picture();
  for (int32_t i : points) {
    const double f = FrequencyGrid[i];
    const Complex b = rollOff(f, hi);
    EXPECT_TRUE(AlsDrawnNear(picture, i, AlsLevelRow(std::abs(AlsTarget(f) * b)), kAlsGreen, 2))
        << f;
    EXPECT_TRUE(AlsDrawnNear(picture, i, AlsPhaseRow(-std::arg(b) * 180.0 / kAlsPi), kAlsGrey, 2))
        << f;
  }
  const std::vector<double> taps = LinkTaps(StoreDspBuffers(), 1);
  const linearizer_closed_forms::FilterDeviation d = linearizer_closed_forms::MeasureFilter(
      taps, 48000.0, 1500.0, 10000.0, AlsDriver, [](double f) { return std::abs(AlsTarget(f)); });
  EXPECT_LT(d.db, 0.2);
  EXPECT_LT(d.degrees, 3.0);
  const std::vector<float> first = AlsPartitions();
  Press(kSlaPhaseEq);
  EXPECT_TRUE(AlsPartitions() == first) << "step 4 twice designs the same filter";

  constexpr size_t kFrames = 16 * 1024;
  PlayNoise(kFrames, 21u);
  Press(kSlStart);
  ASSERT_EQ(StreamRunning, 1);
  EXPECT_EQ(AdvancedLinearizerStream().rate, 48000u);
  ASSERT_TRUE(stream_screen_test::PumpUntilPlayed(kFrames));
  Press(kSlStop);
  EXPECT_EQ(StreamRunning, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  EXPECT_GE(linearizer_screen_test::ExpectBothSidesConvolved(side_, taps), 0);

  Press(kSlBypass);
  EXPECT_EQ(AdvancedLinearizerBypass, 1);
  PlayNoise(8 * 1024, 22u);
  Press(kSlStart);
  ASSERT_TRUE(stream_screen_test::PumpUntilPlayed(8 * 1024));
  Press(kSlStop);
  EXPECT_GE(linearizer_screen_test::ExpectBothSidesBypassed(side_), 0);
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
}

// ---- Screen ----------------------------------------------------------------------------------

// While monitoring, steps 2..4 and "All Filters OFF" change nothing; a notch Q of 0 or below is
// refused by every step with its message, leaving everything as it was; Q "200" is refused as
// the edit is left, and the top of its range, 100, is taken.
TEST_F(AdvancedLinearizerScreenTest, StepsAreRefusedWhileMonitoringAndWithoutAQ) {
  LoadHighPassDriver();
  OpenScreen();
  EnterTheTarget();
  for (int32_t step : {kSlaShowCrossover, kSlaHbtCorrections, kSlaPhaseEq}) Press(step);
  const std::vector<uint8_t> designed = AlsDesignBytes();
  const plat::Image picture = AdvancedLinearizerPicture();
  const LinearizerWaySettings ways = LinearizerWays;

  Type(kSlaNotchGain, "-9");
  PlayNoise(4096, 23u);
  Press(kSlStart);
  ASSERT_EQ(StreamRunning, 1);
  for (int32_t id : {kSlaShowCrossover, kSlaHbtCorrections, kSlaPhaseEq, kSlaAllFiltersOff}) {
    SCOPED_TRACE(id);
    Press(id);
    EXPECT_TRUE(AlsDesignBytes() == designed);
    EXPECT_TRUE(AdvancedLinearizerPicture() == picture);
    EXPECT_EQ(LinearizerWays.sections[kTweeterWay * 2].type, ways.sections[kTweeterWay * 2].type);
    EXPECT_EQ(Text(kSlaTailTo + 1), "12") << "the edits stay";
  }
  Press(kSlDone);
  EXPECT_TRUE(plat::IsWindow(dialog_));
  Press(kSlStop);
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());

  for (const char* q : {"0", "-1", "0.0"}) {
    SCOPED_TRACE(q);
    Type(kSlaNotchQ, q);
    for (int32_t step : {kSlaShowCrossover, kSlaHbtCorrections, kSlaPhaseEq}) {
      plat::ClearMessageBoxRecord();
      Press(step);
      const auto& shown = plat::ShownMessageBoxes();
      ASSERT_EQ(shown.size(), 1u) << step;
      EXPECT_EQ(shown[0].text, kLinearizerQFactorText);
      EXPECT_EQ(shown[0].icon, plat::MbIcon::Warning);
      EXPECT_TRUE(AlsDesignBytes() == designed) << step;
      EXPECT_TRUE(AdvancedLinearizerPicture() == picture) << step;
    }
  }
  plat::ClearMessageBoxRecord();
  Type(kSlaNotchQ, "200");
  plat::SetFocus(plat::GetDlgItem(dialog_, kSlaShowCrossover));
  plat::PumpMessages();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Q-factor 200 Out Of Range (0.01-100)"});
  // Back to the text the edit was last left with, the target's.
  EXPECT_EQ(Text(kSlaNotchQ), "1");
  EXPECT_STREQ(LinearizerWays.notch.q, "1");
  // The notch divides by its Q, squared: a vanishing Q (which made the response NaN) is refused
  // with the least, and the settings keep their text.
  for (const char* typed : {"1e-320", "1e-300", "0.009"}) {
    SCOPED_TRACE(typed);
    plat::ClearMessageBoxRecord();
    Type(kSlaNotchQ, typed);
    plat::SetFocus(plat::GetDlgItem(dialog_, kSlaShowCrossover));
    plat::PumpMessages();
    EXPECT_EQ(Messages(), std::vector<std::string>{"Q-factor " + std::string(typed) +
                                                   " Out Of Range (0.01-100)"});
    EXPECT_EQ(Text(kSlaNotchQ), "1");
    EXPECT_STREQ(LinearizerWays.notch.q, "1");
  }
  plat::ClearMessageBoxRecord();
  Type(kSlaNotchQ, "100");
  Press(kSlaShowCrossover);
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  const double f = 2000.0 * std::pow(2.0, 0.05);  // just off the centre, where Q shows
  const LinearizerNotch used = ParseLinearizerNotch(LinearizerWays.notch);
  EXPECT_DOUBLE_EQ(used.q, 100.0);
  // Within the 48 dB/oct pair's 0.4 % (its 6.8429 term); Q 200 would lie 5 % higher there.
  const double want =
      std::abs(AlsTarget(f) / AlsPeak(2000.0, 6.0, 1.0, f) * AlsPeak(2000.0, -9.0, 100.0, f));
  EXPECT_NEAR(std::abs(AdvancedLinearizerSystemValue(LinearizerWays, f)), want, 5e-3 * want);
}

// The tails: at the opening output 1's corners of the equalizer with both slopes 0; typed ones
// reach the next step 4 at once; the equalizer's settings and a saved project stay byte for
// byte as they were.
TEST_F(AdvancedLinearizerScreenTest, TheTailsAreTheScreensOwn) {
  LoadHighPassDriver();
  EqualizerSettings.high_pass_corner[0] = 30.0f;
  EqualizerSettings.high_pass_slope[0] = 6.0f;
  EqualizerSettings.low_pass_corner[0] = 15000.0f;
  EqualizerSettings.low_pass_slope[0] = -12.0f;
  std::vector<uint8_t> equalizer(sizeof EqualizerSettings);
  std::memcpy(equalizer.data(), &EqualizerSettings, equalizer.size());
  const std::string before = folder_ + "/before.HIF", after = folder_ + "/after.HIF";
  ASSERT_EQ(SaveProjectFile(FrameWindow, before.c_str()), 1);

  OpenScreen();
  EXPECT_EQ(Text(kSlaTailTo), "30.0");
  EXPECT_EQ(Text(kSlaTailTo + 1), "0.00");
  EXPECT_EQ(Text(kSlaTailTo + 2), "15000.0");
  EXPECT_EQ(Text(kSlaTailTo + 3), "0.00");
  EXPECT_EQ(Text(kSlaNotchFo), "1000.0");
  EXPECT_EQ(Text(kSlaSuperTweeterGain), "2.0");

  Type(kSlaTailTo, "25");
  Type(kSlaTailTo + 1, "12");
  Type(kSlaTailTo + 2, "8000");
  Type(kSlaTailTo + 3, "-6");
  const MinimumPhaseTails& t = AdvancedLinearizerTails;
  EXPECT_EQ(t.to, 25.0f);
  EXPECT_EQ(t.toSlope, 12.0f);
  EXPECT_EQ(t.from, 8000.0f);
  EXPECT_EQ(t.fromSlope, -6.0f);
  for (int32_t step : {kSlaShowCrossover, kSlaHbtCorrections, kSlaPhaseEq}) Press(step);
  const std::vector<float> first = AlsPartitions();
  Type(kSlaTailTo + 1, "24");
  Press(kSlaPhaseEq);
  EXPECT_FALSE(AlsPartitions() == first) << "the new slope reached step 4";

  EXPECT_EQ(std::memcmp(equalizer.data(), &EqualizerSettings, equalizer.size()), 0);
  ASSERT_EQ(SaveProjectFile(FrameWindow, after.c_str()), 1);
  EXPECT_TRUE(AlsFileBytes(before) == AlsFileBytes(after));
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
}

// A rate picked after step 4 draws the steps the picture holds again for it, without a button:
// the filter designed for the new rate (the partitions step 4 designs when pressed at that rate),
// the plot as pressing steps 2 to 4 at that rate draws it, the latency line the new rate's. A
// notch Q the steps refuse, taken, leaves the frame saying so in the plot instead of the last
// design.
TEST_F(AdvancedLinearizerScreenTest, ARatePickedDrawsTheStepsAgainForIt) {
  LoadHighPassDriver();
  OpenScreen();
  EnterTheTarget();
  for (int32_t step : {kSlaShowCrossover, kSlaHbtCorrections, kSlaPhaseEq}) Press(step);
  ASSERT_EQ(StreamSampleRateIndex(), 5);  // 48 kHz
  const plat::Image at48 = Picture();
  const std::vector<float> filter48 = AlsPartitions();

  std::vector<plat::Dc::TracedText> traced;
  plat::Dc::TraceTexts(&traced);
  Select(kSlRate, 4);  // 44.1 kHz
  const plat::Image redrawn = Picture();
  plat::Dc::TraceTexts(nullptr);
  ASSERT_EQ(StreamSampleRateIndex(), 4);
  EXPECT_FALSE(redrawn == at48);
  const std::vector<float> filter44 = AlsPartitions();
  EXPECT_FALSE(filter44 == filter48) << "the filter is designed for 44.1 kHz";
  const std::string latency = LinearizerLatencyText(LinearizerFilterLead(), 44100.0);
  EXPECT_TRUE(std::any_of(traced.begin(), traced.end(),
                          [&latency](const plat::Dc::TracedText& t) { return t.text == latency; }))
      << latency;
  for (int32_t step : {kSlaShowCrossover, kSlaHbtCorrections, kSlaPhaseEq}) Press(step);
  EXPECT_TRUE(Picture() == redrawn) << "as the steps pressed at 44.1 kHz draw it";
  EXPECT_TRUE(AlsPartitions() == filter44);

  traced.clear();
  plat::Dc::TraceTexts(&traced);
  Type(kSlaNotchQ, "0");
  Picture();
  plat::Dc::TraceTexts(nullptr);
  EXPECT_TRUE(std::any_of(traced.begin(), traced.end(), [](const plat::Dc::TracedText& t) {
    return t.text == kLinearizerQFactorText;
  }));
  EXPECT_TRUE(AlsPartitions() == filter44) << "nothing designed for a refused notch";
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
}

// The kept picture is the part of the plot window from (40, 5) that the window shows, 770 x 430
// pixels cut to its client area (the window is less than 435 rows tall): pixel for pixel what
// step 2 left on the window, and a repaint puts back exactly that, down to the window's last
// row of frame fill below the frequency labels.
TEST_F(AdvancedLinearizerScreenTest, TheKeptPictureFitsThePlotWindow) {
  OpenScreen();
  EnterTheTarget();
  Press(kSlaShowCrossover);
  ASSERT_TRUE(AdvancedLinearizerPictureHeld());
  const plat::Image shown = Picture();
  const plat::Rect client = plat::GetClientRect(AdvancedLinearizerPlotWindow());
  ASSERT_EQ(shown.Height(), client.bottom);
  const plat::Image& kept = AdvancedLinearizerPicture();
  EXPECT_EQ(kept.Width(), std::min(770, client.right - 40));
  EXPECT_EQ(kept.Height(), std::min(430, client.bottom - 5));
  EXPECT_LE(5 + kept.Height(), client.bottom) << "no rows from below the window";
  int32_t differing = 0;
  for (int32_t y = 0; y < kept.Height(); ++y)
    for (int32_t x = 0; x < kept.Width(); ++x)
      differing += kept.Pixel(x, y) != shown.Pixel(40 + x, 5 + y);
  EXPECT_EQ(differing, 0);
  const plat::Image again = Repainted();
  EXPECT_TRUE(again == shown);
  for (int32_t x = 40; x < 40 + kept.Width(); x += 7)
    EXPECT_EQ(again.Pixel(x, client.bottom - 1), kLinearizerFrameFill) << x;
}

// "Show System" draws the driver's SPL and phase with the target; "Done" closes the screen,
// deletes its picture and clears its handle; its place is remembered in entry 75.
TEST_F(AdvancedLinearizerScreenTest, ShowSystemAndTheClosing) {
  OpenScreen();
  ASSERT_NE(CurrentDriverRecord, nullptr);
  std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 80.0f);     // y = 130
  std::fill_n(CurrentDriverRecord->curves.spl_phase, kGridPoints, -90.0f);  // y = 280
  constexpr plat::Colour kPurple = plat::Rgb(192, 0, 192), kDarkGreen = plat::Rgb(0, 128, 0);
  for (int32_t on : {1, 0}) {
    SCOPED_TRACE(on);
    Press(kSlShowSystem);
    EXPECT_EQ(AdvancedLinearizerShowSystem, on);
    Press(kSlaShowCrossover);
    const plat::Image picture = Picture();
    for (int32_t i : {5, 300, 600}) {
      EXPECT_EQ(picture.Pixel(kLinearizerPlotLeft + i, 130) == kPurple, on == 1) << i;
      EXPECT_EQ(picture.Pixel(kLinearizerPlotLeft + i, 280) == kDarkGreen, on == 1) << i;
    }
  }

  plat::MoveWindow(dialog_, 120, 90, kAdvancedLinearizerWidth, kAdvancedLinearizerHeight);
  plat::PumpMessages();
  const WindowRect at = WindowGeometryTable[kAdvancedLinearizerGeometryEntry];
  EXPECT_GT(at.x, 100);
  EXPECT_GT(at.y, 60);
  Press(kSlDone);
  plat::PumpMessages();
  EXPECT_FALSE(plat::IsWindow(dialog_));
  EXPECT_EQ(WindowHandle(kWinSystemLinearizerHbt), nullptr);
  EXPECT_TRUE(AdvancedLinearizerPicture().IsNull());
  EXPECT_FALSE(AdvancedLinearizerPictureHeld());
  dialog_ = nullptr;
}

// Every edit whose number the sums read, a text typed key by key into it as it stands: while
// typed nothing is said; leaving it (the focus moved to a button, as a click does) with a refused
// text says the edit's message and puts back the text it was last left with, the settings as
// they were; step 4 then designs the filter it designed before, byte for byte. The ends of each
// range are taken as typed.
TEST_F(AdvancedLinearizerScreenTest, EachEditTakesOnlyAWholeNumberInItsRange) {
  LoadHighPassDriver();
  OpenScreen();
  EnterTheTarget();
  for (int32_t step : {kSlaShowCrossover, kSlaHbtCorrections, kSlaPhaseEq}) Press(step);
  const std::vector<uint8_t> designed = AlsDesignBytes();
  // The picture holds step 2 only: a value taken draws the target again, not a filter design.
  const auto picture_of_step_2 = [&] { Press(kSlaShowCrossover); };
  picture_of_step_2();
  const dsp_test::RangedEdit fields[] = {
      {kSlWooferType + 2, "Fo", "(1-96000 Hz)", {{"0", "0"}, {"96001", "96001"}}, {"1", "96000"}},
      {kSlWooferDelay, "Delay", "(-1000-1000 ms)", {{"-1001", "-1001"}, {"1e4", "10000"}},
       {"-1000", "1000"}},
      {kSlaWooferGain, "Gain", "(-100-100 dB)", {{"-101", "-101"}, {"700", "700"}}, {"-100", "100"}},
      {kSlaNotchFo, "Fo", "(5-96000 Hz)", {{"4.9", "4.9"}, {"1e5", "100000"}}, {"5", "96000"}},
      {kSlaNotchGain, "Gain", "(-40-40 dB)", {{"-41", "-41"}, {"40.5", "40.5"}}, {"-40", "40"}},
      {kSlaNotchQ, "Q-factor", "(0.01-100)",
       {{"-1", "-1"}, {"200", "200"}, {"1e-320", "1e-320"}}, {"0", "0.01", "100"}},
      {kSlaTailTo, "To", "(1-98686.91 Hz)", {{"0.5", "0.5"}, {"98687", "98687"}}, {"1", "98686.91"}},
      {kSlaTailTo + 1, "Slope", "(-200-200 dB)", {{"-201", "-201"}, {"1e3", "1000"}},
       {"-200", "200"}},
      {kSlaTailTo + 2, "From", "(1-98686.91 Hz)", {{"0", "0"}, {"1e6", "1e+06"}}, {"1", "98686.91"}},
  };
  const auto leave = [&] {
    plat::SetFocus(plat::GetDlgItem(dialog_, kSlaPhaseEq));
    plat::PumpMessages();
  };
  for (const dsp_test::RangedEdit& f : fields) {
    const auto refused = dsp_test::RefusedTexts(f);
    const std::string opening = Text(f.id);
    for (const auto& [typed, message] : refused) {
      SCOPED_TRACE(::testing::Message() << f.name << " typed \"" << typed << "\"");
      const LinearizerWaySettings ways = LinearizerWays;
      const MinimumPhaseTails tails = AdvancedLinearizerTails;
      plat::ClearMessageBoxRecord();
      Type(f.id, typed.c_str());
      EXPECT_TRUE(Messages().empty());
      leave();
      EXPECT_EQ(Messages(), std::vector<std::string>{message});
      EXPECT_EQ(Text(f.id), opening);
      EXPECT_EQ(std::memcmp(&ways, &LinearizerWays, sizeof ways), 0);
      EXPECT_EQ(std::memcmp(&tails, &AdvancedLinearizerTails, sizeof tails), 0);
      plat::ClearMessageBoxRecord();
      Press(kSlaPhaseEq);
      EXPECT_TRUE(Messages().empty());
      EXPECT_TRUE(AlsDesignBytes() == designed);
      picture_of_step_2();
    }
    for (const char* typed : f.ends) {
      SCOPED_TRACE(::testing::Message() << f.name << " typed \"" << typed << "\"");
      plat::ClearMessageBoxRecord();
      Type(f.id, typed);
      leave();
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(Text(f.id), typed);
    }
    Type(f.id, opening.c_str());
    leave();
  }
  plat::ClearMessageBoxRecord();
  Press(kSlaPhaseEq);
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  EXPECT_TRUE(AlsDesignBytes() == designed);
}

// The notch is g dB at its centre: at the top of the gain's range the system stands
// 10^(40 / 20) = 100 times above the same system with the notch flat, at Fo exactly.
TEST_F(AdvancedLinearizerScreenTest, TheNotchAtTheTopOfItsGainRangeIs40DbAtItsCentre) {
  OpenScreen();
  EnterTheTarget();
  Type(kSlaNotchGain, "0");
  const std::complex<double> flat = AdvancedLinearizerSystemValue(LinearizerWays, 2000.0);
  Type(kSlaNotchGain, "40");
  Type(kSlaNotchQ, "1");  // leaving the gain
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  EXPECT_STREQ(LinearizerWays.notch.gain, "40");
  const std::complex<double> peak = AdvancedLinearizerSystemValue(LinearizerWays, 2000.0);
  EXPECT_NEAR(std::abs(peak / flat), 100.0, 1e-9);
}

}  // namespace advanced_linearizer_screen_test
}  // namespace kv
