// The Volterra screen's sweep through the virtual sound card, driven as a user does (the menu,
// typed frequencies, the rate list, the buttons): the harmonics of a polynomial device against
// their closed form with the analysis window's own transform at the played tone; the read-outs
// and the live picture of a capture; the sweep's stop rules, a repaint during a sweep, Done and
// Stop/Show; the rate check and the device faults; and the large-signal driver's F2 and F3
// against the test's own integration of the same driver at the same drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/volterra_capture.h"
#include "measurement/processing/volterra_model.h"
#include "measurement/processing/volterra_sweep.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "measurement/screens/volterra_screen.h"
#include "measurement/screens/volterra_sweep_run.h"
#include "numerics/soundcard/level_meter.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "records/driver_record.h"
#include "resources/command_ids.h"
#include "resources/dialog_volterra.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace volterra_sweep_run_test {

constexpr double kSweepRunTwoPi = 6.283185307179586;
constexpr int32_t kSweepRunWindowLength = 32768;  // w[2n] of the 65,536-point window

// The analysis window's transform at angle theta (radians per sample of the 32,768-frame
// block), from its closed form: w(n) = 0.42 - 0.5 cos(2 pi n / N) + 0.08 cos(4 pi n / N) is a sum
// of five complex exponentials, each summed over n = 0..N-1 as a geometric series.
std::complex<double> WindowTransform(double theta) {
  const double n = kSweepRunWindowLength;
  auto series = [n](double phi) {
    const std::complex<double> z = std::polar(1.0, phi);
    if (std::abs(1.0 - z) < 1e-12) return std::complex<double>(n, 0.0);
    return (1.0 - std::polar(1.0, phi * n)) / (1.0 - z);
  };
  const double a = kSweepRunTwoPi / n;
  return 0.42 * series(-theta) - 0.25 * (series(a - theta) + series(-a - theta)) +
         0.04 * (series(2 * a - theta) + series(-2 * a - theta));
}

// The largest bin power near frequency f (Hz) of a sine of amplitude `amplitude` (16-bit units)
// through the window and a 65,536-point transform at `rate`, as 10 log10 of it.
double ExpectedLevel(double amplitude, double f, double rate) {
  const double binWidth = rate / 65536.0;
  const int32_t centre = int32_t(std::lround(f / binWidth));
  double best = 0.0;
  for (int32_t b = centre - 2; b <= centre + 2; ++b) {
    const double theta = kSweepRunTwoPi * (b * binWidth - f) / rate;
    best = std::max(best, std::norm(amplitude / 2.0 * WindowTransform(theta)));
  }
  return 10.0 * std::log10(best);
}

// The direct transform of a block (16-bit units) at the bins near f, largest power in dB.
double BlockLevel(const std::vector<double>& y, double f, double rate) {
  const double binWidth = rate / 65536.0;
  const int32_t centre = int32_t(std::lround(f / binWidth));
  double best = 0.0;
  for (int32_t b = centre - 1; b <= centre + 1; ++b) {
    std::complex<double> sum = 0.0;
    const double step = kSweepRunTwoPi * b / 65536.0;
    for (int32_t n = 0; n < kSweepRunWindowLength; ++n) {
      const double w = 0.42 - 0.5 * std::cos(kSweepRunTwoPi * n / kSweepRunWindowLength) +
                       0.08 * std::cos(2.0 * kSweepRunTwoPi * n / kSweepRunWindowLength);
      sum += y[size_t(n)] * w * std::polar(1.0, -step * n);
    }
    best = std::max(best, std::norm(sum));
  }
  return 10.0 * std::log10(best);
}

class VolterraSweepRunTest : public MeasurementScreenTest {
 protected:
  bool OpensScreenAtStart() const override { return false; }
  void SetUp() override {
    MeasurementScreenTest::SetUp();
    Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
    Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kNonLinearParameters1));
    plat::PumpMessages();
    dialog_ = WindowHandle(kWinVolterra);
    ASSERT_NE(dialog_, nullptr);
  }
  // The polynomial device y = x + 0.01 x^2 + 0.02 x^3 with a flat response, the reference
  // channel silent.
  static void PolynomialDevice() {
    plat::VirtualDutSettings dut;
    dut.polynomial = {0.0, 1.0, 0.01, 0.02, 0.0, 0.0};
    dut.leftChannel = plat::VirtualLeftChannel::Silent;
    plat::SetVirtualDutSettings(dut);
  }
  void Range(const std::string& from, const std::string& to) {
    ASSERT_TRUE(plat::ReplaceText(dialog_, kVolterraSweepFrom, from));
    ASSERT_TRUE(plat::ReplaceText(dialog_, kVolterraSweepTo, to));
  }
  void Rate(int32_t row) { ASSERT_TRUE(plat::SelectRow(dialog_, kVolterraRateList, row)); }
  void Volume(int32_t v) {
    plat::SendMessage(dialog_, plat::Msg::HScroll,
                      plat::MakeWParam(plat::kScrollThumbPosition, uint32_t(v)),
                      plat::LParam(plat::GetDlgItem(dialog_, kVolterraVolumeBar)));
  }
  // Sweep, then the messages until the sweep has ended.
  bool SweepToTheEnd() {
    if (!plat::PressButton(dialog_, kVolterraSweep)) return false;
    return plat::uitest::PumpUntil([] { return !VolterraSweepRunning(); }, 120000);
  }
  std::vector<std::string> Messages() const {
    return plat::ShownMessageTexts();
  }
  static float Curve(int32_t k, int32_t i) { return CurrentDriverRecord->volterra_curves[k][i]; }
  static float Tone(int32_t i) { return VolterraFrequencyGrid()[i]; }
  static plat::Colour Pixel(int32_t x, int32_t y) { return PixelOf(VolterraScreenPlot(), x, y); }
  plat::Hwnd dialog_ = nullptr;
};

// One capture at a grid point per sweep (From = To): F2 - F1 and F3 - F1 stored at the point
// equal 20 log10 of the closed-form amplitude ratios, with the window's transform at the tone
// and at its harmonics (the largest bin each); the THD read-out within 1 % (and the rounding of
// its two decimals) of the same amplitudes' value. Both formats, three rates, five grid points
// from 50 Hz to 2 kHz.
TEST_F(VolterraSweepRunTest, PolynomialDeviceGivesTheClosedFormHarmonics) {
  // The screen's range 20 Hz .. 20 kHz, so that the third harmonic of 2 kHz lies on the grid.
  PreferencesRecordPtr->nonLinearStart = 4;
  PreferencesRecordPtr->nonLinearStop = 5;
  PolynomialDevice();
  Volume(90);
  std::vector<plat::Dc::TracedText> texts;
  const char* points[] = {"50", "150", "400", "1000", "2000"};
  const struct {
    int32_t row;
    double rate;
  } rates[] = {{4, 44100.0}, {5, 48000.0}, {6, 96000.0}};
  for (int32_t width = 0; width < 2; ++width)
    for (const auto& r : rates)
      for (const char* point : points) {
        SCOPED_TRACE(std::string(width ? "24-bit " : "16-bit ") + std::to_string(int(r.rate)) +
                     " Hz at " + point);
        Preferences.sampleWidth = width;
        Rate(r.row);
        Range(point, point);
        const int32_t i = SweepStartIndex;
        VolterraTonePhase = 0.0;
        texts.clear();
        plat::Dc::TraceTexts(&texts);
        ASSERT_TRUE(SweepToTheEnd());
        plat::Dc::TraceTexts(nullptr);
        ASSERT_TRUE(Messages().empty()) << Messages()[0];
        const double f = Tone(i);
        // The played amplitude in full scale, the device's harmonics, the levels at the bins.
        const double a = width ? 90.0 * 83386.0 * 256.0 / 2147483648.0 : 90.0 * 320.0 / 32768.0;
        const double amp[3] = {a + 0.75 * 0.02 * a * a * a, 0.01 * a * a / 2, 0.02 * a * a * a / 4};
        double level[3], power[3];
        for (int32_t k = 0; k < 3; ++k) {
          level[k] = ExpectedLevel(amp[k] * 32768.0, (k + 1) * f, r.rate);
          power[k] = std::pow(10.0, level[k] / 10.0);
        }
        EXPECT_NEAR(Curve(1, i) - Curve(0, i), level[1] - level[0], 0.1);
        EXPECT_NEAR(Curve(2, i) - Curve(0, i), level[2] - level[0], 0.1);
        EXPECT_NEAR(Curve(0, i), level[0], 0.1);
        // The read-out.
        const double thd = 100.0 * std::sqrt((power[1] + power[2]) / (power[0] + power[1] + power[2]));
        double shown = -1.0;
        for (const auto& t : texts) std::sscanf(t.text.c_str(), "THD: %lf %%", &shown);
        EXPECT_NEAR(shown, thd, 0.01 * thd + 0.005);
      }
}

// What one capture draws while the sweep goes on: the trace between DC (the square term's) and
// the tone on the floor row 428, the fundamental's marker (red, 2 px) up to its level's row, the read-outs of the
// capture; Stop/Show then ends the sweep, repaints the measured curves and frees the card.
TEST_F(VolterraSweepRunTest, CaptureDrawsTraceMarkersAndReadouts) {
  PolynomialDevice();
  Volume(90);
  Preferences.sampleWidth = 1;
  Rate(5);
  Range("1000", "2000");
  std::vector<plat::Dc::TracedText> texts;
  plat::Dc::TraceTexts(&texts);
  ASSERT_TRUE(plat::PressButton(dialog_, kVolterraSweep));
  const int32_t start = SweepStartIndex;
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return VolterraRecordCounter >= 3.0f; }, 60000));
  plat::Dc::TraceTexts(nullptr);
  ASSERT_TRUE(VolterraSweepRunning());
  const int32_t analysed = SweepCurrentIndex - 1;
  EXPECT_GE(analysed, start + 1);
  // At 100 Hz (grid point 325) nothing sounds: the trace lies on the floor.
  EXPECT_EQ(Pixel(80 + 325, 428), plat::Rgb(255, 228, 0));
  // The marker of F1 stands in one of the four cells searched around the tone.
  bool marker = false;
  for (int32_t j = analysed - 2; j <= analysed + 1; ++j)
    marker = marker || Pixel(80 + j, 200) == plat::Rgb(192, 0, 0);
  EXPECT_TRUE(marker);
  char frequency[64], record[64];
  std::snprintf(frequency, sizeof frequency, "Frequency: %.1f Hz", double(Tone(analysed)));
  std::snprintf(record, sizeof record, "Record: %.0f,  %d  ", double(analysed - start + 1), analysed);
  auto shown = [&](const std::string& text) {
    for (const auto& t : texts)
      if (t.text == text) return true;
    return false;
  };
  EXPECT_TRUE(shown(frequency)) << frequency;
  EXPECT_TRUE(shown(record)) << record;
  bool peak = false, thd = false, f1 = false;
  for (const auto& t : texts) {
    peak = peak || t.text.rfind("Peak: ", 0) == 0;
    thd = thd || (t.text.rfind("THD: ", 0) == 0 && t.text.back() == '%');
    f1 = f1 || t.text.rfind("F1 = ", 0) == 0;
  }
  EXPECT_TRUE(peak && thd && f1);
  // The meters: the played peak 90 x 320 / 904 = 31.9 and the captured one light their lowest
  // segment (level 0 and up) in the ramp's bottom colour.
  const plat::Image dialogImage = plat::CaptureClientArea(dialog_);
  for (int32_t meter : {kVolterraOutputMeter, kVolterraCaptureMeter}) {
    const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(dialog_, meter));
    const plat::Rect s = LevelMeterSegmentRect(r, LevelMeterPitch(r.Height()), 0, 0);
    EXPECT_EQ(dialogImage.Pixel(s.left + 6, (s.top + s.bottom) / 2), LevelMeterSegmentColour(0))
        << meter;
  }

  ASSERT_TRUE(plat::PressButton(dialog_, kVolterraStopShow));
  EXPECT_FALSE(VolterraSweepRunning());
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  EXPECT_TRUE(Messages().empty());
  // The measured F1 at 3 px/dB with 0 dB at row 601: level 165.x lies near row 104.
  const int32_t row = int32_t(601.0f - 3.0f * Curve(0, start) - 3.0f * VolterraSlopeCorrectionDb(VolterraFrequencyGrid(), start, 1e-11f));
  EXPECT_EQ(Pixel(80 + start, row), plat::Rgb(255, 0, 255));
  // Stop/Show while idle does nothing.
  ASSERT_TRUE(plat::PressButton(dialog_, kVolterraStopShow));
  EXPECT_TRUE(Messages().empty());
}

// From above To analyses one capture; a To above grid point 600 ends after point 600; a paint
// during a sweep does not restart it; Done while sweeping does nothing.
TEST_F(VolterraSweepRunTest, StopRulesPaintAndDone) {
  PolynomialDevice();
  Preferences.sampleWidth = 1;
  Rate(5);
  {
    SCOPED_TRACE("From above To");
    Range("1000", "100");
    const int32_t start = SweepStartIndex;
    ASSERT_TRUE(SweepToTheEnd());
    EXPECT_EQ(VolterraRecordCounter, 2.0f);
    for (int32_t i = 0; i < kVolterraGridPoints; ++i)
      ASSERT_EQ(Curve(0, i) != 0.0f, i == start) << i;
  }
  {
    SCOPED_TRACE("To above point 600, a paint and Done on the way");
    char from[32];  // within the ten characters the From text keeps
    std::snprintf(from, sizeof from, "%.3f", double(Tone(590)) * 1.001);
    Range(from, "4000");
    const int32_t start = SweepStartIndex;
    ASSERT_EQ(start, 590);
    ASSERT_TRUE(plat::PressButton(dialog_, kVolterraSweep));
    ASSERT_TRUE(plat::uitest::PumpUntil([] { return SweepCurrentIndex >= 593; }, 60000));
    const int32_t before = SweepCurrentIndex;
    plat::SendMessage(dialog_, plat::Msg::Paint);
    EXPECT_EQ(SweepCurrentIndex, before);
    ASSERT_TRUE(plat::PressButton(dialog_, kVolterraDone));
    EXPECT_TRUE(plat::IsWindow(dialog_));
    ASSERT_TRUE(plat::uitest::PumpUntil([] { return !VolterraSweepRunning(); }, 60000));
    EXPECT_EQ(VolterraRecordCounter, 12.0f);
    for (int32_t i = 585; i < 610; ++i)
      EXPECT_EQ(Curve(0, i) != 0.0f, i >= 590 && i <= 600) << i;
    EXPECT_EQ(WaveIoState.waveIn, nullptr);
    EXPECT_EQ(WaveIoState.waveOut, nullptr);
  }
  EXPECT_TRUE(Messages().empty());
  ASSERT_TRUE(plat::PressButton(dialog_, kVolterraDone));
  plat::PumpMessages();
  EXPECT_FALSE(plat::IsWindow(dialog_));
}

// A rate the sweep does not take, a device that does not open and the stream faults during a
// sweep: the message, both devices closed, the card free, the points measured before the fault
// kept; the next Sweep works.
TEST_F(VolterraSweepRunTest, RateCheckAndDeviceFaults) {
  PolynomialDevice();
  Preferences.sampleWidth = 1;
  Range("1000", "2000");
  CurrentDriverRecord->volterra_curves[0][10] = 42.0f;
  Rate(3);
  ASSERT_TRUE(plat::PressButton(dialog_, kVolterraSweep));
  ASSERT_EQ(Messages(), std::vector<std::string>{kVolterraInvalidRateText});
  EXPECT_EQ(Curve(0, 10), 42.0f);
  EXPECT_FALSE(VolterraSweepRunning());
  Rate(5);

  char lost[128], noDevice[128];
  plat::WaveInGetErrorText(plat::WaveError::DeviceLost, lost, sizeof lost);
  plat::WaveInGetErrorText(plat::WaveError::BadDeviceId, noDevice, sizeof noDevice);
  const std::string kept = "\nThe Sweep Was Stopped: The Points Measured So Far Are Kept";
  const struct {
    const char* name;
    void (*fault)(plat::VirtualDutSettings&);
    std::string message;
    bool pointsKept;
  } cases[] = {
      {"capture does not open",
       [](plat::VirtualDutSettings& s) { s.failInputOpen = plat::WaveError::BadDeviceId; },
       noDevice, false},
      {"underrun", [](plat::VirtualDutSettings& s) { s.underrunAtFrame = 40000; },
       "The Sound Card Lost Samples During The Measurement (Underruns 1, Overruns 0)" + kept, true},
      {"overrun", [](plat::VirtualDutSettings& s) { s.overrunAtFrame = 40000; },
       "The Sound Card Lost Samples During The Measurement (Underruns 0, Overruns 1)" + kept, true},
      {"lost device", [](plat::VirtualDutSettings& s) { s.lostAtFrame = 40000; }, lost, true},
      {"dead channel", [](plat::VirtualDutSettings& s) { s.deadChannelFromFrame = 40000; },
       "The Measurement Channel Went Silent During The Measurement\nCheck The Cable And Measure "
       "Again",
       true},
      // A dropout as short as a few milliseconds at the end of the first block is one too.
      {"the first block's last 100 frames dead",
       [](plat::VirtualDutSettings& s) { s.deadChannelFromFrame = kVolterraBlockFrames - 100; },
       kMlsSilentChannelText, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ClearMessageBoxRecord();
    plat::VirtualDutSettings dut;
    dut.polynomial = {0.0, 1.0, 0.01, 0.02, 0.0, 0.0};
    dut.leftChannel = plat::VirtualLeftChannel::Silent;
    c.fault(dut);
    plat::SetVirtualDutSettings(dut);
    ASSERT_TRUE(SweepToTheEnd());
    const int32_t start = SweepStartIndex;
    ASSERT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(WaveIoState.deviceBusy, 0);
    EXPECT_EQ(WaveIoState.waveIn, nullptr);
    EXPECT_EQ(WaveIoState.waveOut, nullptr);
    EXPECT_EQ(Curve(0, start) != 0.0f, c.pointsKept);
    EXPECT_EQ(Curve(0, 599), 0.0f);  // the sweep did not go on
  }
  plat::ClearMessageBoxRecord();
  PolynomialDevice();
  Range("1000", "1000");
  ASSERT_TRUE(SweepToTheEnd());
  EXPECT_TRUE(Messages().empty());
  EXPECT_NE(Curve(0, SweepStartIndex), 0.0f);
}

// The state of the test's own integration of the large-signal driver: RK4 over eight substeps a
// sample with the played value held, the measured value the acceleration at the sample's end.
struct DriverIntegration {
  plat::VirtualLargeSignalDriver d;
  double x = 0, v = 0, i = 0;
  void Rates(double xx, double vv, double ii, double u, double* dx, double* dv, double* di) const {
    const double bl = d.bl0 + d.b1 * xx + d.b2 * xx * xx;
    const double k = d.k0 + d.k1 * xx + d.k2 * xx * xx;
    const double le = std::max(d.le0 + d.l1 * xx + d.l2 * xx * xx, d.le0 / 10);
    const double dle = d.l1 + 2 * d.l2 * xx;
    *dx = vv;
    *dv = (bl * ii - d.rms * vv - k * xx + 0.5 * ii * ii * dle) / d.mms;
    // d(Le i)/dt = Le di/dt + i dLe/dx v
    *di = (u - d.re * ii - bl * vv - ii * dle * vv) / le;
  }
  double Step(double played, double rate) {
    const int32_t sub = 8;
    const double h = 1.0 / rate / sub, u = played * d.voltsPerFullScale;
    for (int32_t s = 0; s < sub; ++s) {
      double k1[3], k2[3], k3[3], k4[3];
      Rates(x, v, i, u, &k1[0], &k1[1], &k1[2]);
      Rates(x + h / 2 * k1[0], v + h / 2 * k1[1], i + h / 2 * k1[2], u, &k2[0], &k2[1], &k2[2]);
      Rates(x + h / 2 * k2[0], v + h / 2 * k2[1], i + h / 2 * k2[2], u, &k3[0], &k3[1], &k3[2]);
      Rates(x + h * k3[0], v + h * k3[1], i + h * k3[2], u, &k4[0], &k4[1], &k4[2]);
      x += h / 6 * (k1[0] + 2 * k2[0] + 2 * k3[0] + k4[0]);
      v += h / 6 * (k1[1] + 2 * k2[1] + 2 * k3[1] + k4[1]);
      i += h / 6 * (k1[2] + 2 * k2[2] + 2 * k3[2] + k4[2]);
    }
    double dx, dv, di;
    Rates(x, v, i, u, &dx, &dv, &di);
    return dv * d.outputScale;
  }
};

// The large-signal driver behind the virtual card: the stored F1, F2 and F3 at 30, 60 and
// 120 Hz (one capture each, 24-bit, 48 kHz, volume 50: about 10 V) within 0.5 dB of the levels
// that the window and transform give for the test's own integration of the same driver, played
// the same tone from rest.
TEST_F(VolterraSweepRunTest, LargeSignalDriverHarmonicsMeetTheTestsIntegration) {
  plat::VirtualDutSettings dut;
  ASSERT_TRUE(plat::VirtualDutPreset("driver-nonlinear", &dut));
  dut.leftChannel = plat::VirtualLeftChannel::Silent;
  plat::SetVirtualDutSettings(dut);
  Preferences.sampleWidth = 1;
  Rate(5);
  Volume(50);
  for (const char* point : {"30", "60", "120"}) {
    SCOPED_TRACE(point);
    Range(point, point);
    const int32_t i = SweepStartIndex;
    VolterraTonePhase = 0.0;
    ASSERT_TRUE(SweepToTheEnd());
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const double f = Tone(i);
    DriverIntegration run{dut.driver};
    std::vector<double> y(kSweepRunWindowLength);
    const double peak = 50.0 * 83386.0 * 256.0;
    for (int32_t n = 0; n < kSweepRunWindowLength; ++n) {
      const double s = std::trunc(std::sin(kSweepRunTwoPi * f * n / 48000.0) * peak);
      y[size_t(n)] = run.Step(s / 2147483648.0, 48000.0) * 32768.0;
    }
    for (int32_t k = 0; k < 3; ++k) {
      const double expected = BlockLevel(y, (k + 1) * f, 48000.0);
      std::printf("%s Hz F%d: stored %.2f, integration %.2f\n", point, k + 1,
                  double(Curve(k, i)), expected);
      EXPECT_NEAR(Curve(k, i), expected, 0.5) << "F" << k + 1;
    }
  }
}

}  // namespace volterra_sweep_run_test
}  // namespace kv
