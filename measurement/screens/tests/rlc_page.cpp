// The component meter in the running program: synthetic impedance curves in
// the driver record fitted by the page's buttons on the "RLC" tab, the model
// on the pixels the plot mapping predicts, "Clear" and a record without data;
// then a resistor, an inductor with its winding and a capacitor measured
// behind the jig's 180 ohm through the virtual device ("Run MLS ", "IR -> Zin").
#include "measurement/screens/rlc_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "numerics/constants.h"
#include "records/driver_record.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/rlc_fit.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "numerics/fft.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

using Cd = std::complex<double>;
constexpr int32_t kRlcTab = 5;

struct Component {
  const char* name;
  int32_t button;
  int32_t resultId;
  double r, l, c;  // ohm, henry, farad (c > 0: a capacitor)
  double shown;    // the value the result static shows
  Cd Z(double f) const {
    const double w = 2.0 * std::numbers::pi * f;
    return c > 0.0 ? Cd(0.0, -1.0 / (w * c)) : Cd(r, w * l);
  }
};

const Component kResistor{"R 8.2", 10164, 112, 8.2, 0.0, 0.0, 8.2};
const Component kInductor{"R 0.5 + L 1.5 mH", 10165, 110, 0.5, 1.5e-3, 0.0, 1.5};
const Component kCapacitor{"C 10 uF", 10166, 114, 0.0, 0.0, 10e-6, 10.0};
constexpr double kJig = 180.0;

class RlcPageTest : public MeasurementScreenTest {
 protected:
  void ResetPageSettings() override { RlcFit = RlcFitValues{}; }
  bool Press(plat::Hwnd page, int32_t id) {
    const bool pressed = plat::PressButton(page, id);
    plat::PumpMessages();
    return pressed;
  }
  static double Shown(plat::Hwnd page, int32_t id) {
    return std::atof(plat::GetDlgItemText(page, id).c_str());
  }
  // The jig's divider Z / (180 + Z) as the device's taps. A sampled device
  // cannot follow the analog divider's phase up to the Nyquist frequency (a
  // real filter's response is real there), and the divider's minimum phase
  // taken from |Z / (180 + Z)| alone bends the phase of H towards 0 in the
  // top octave, where 180 H / (1 - H) then reads far from |Z| (an inductor's
  // 181 ohm at 19 kHz read as 309). So the component itself is made minimum
  // phase in sampled form: Zd with |Zd| = |Z| on every bin (folded real
  // cepstrum of log |Z| on 32,768 bins), and the taps are the first 8,192 of
  // the impulse of Zd / (180 + Zd), causal because Re Zd >= 0. The jig then
  // shows exactly |Z| through "IR -> Zin"; the phase follows the component's
  // below the top octave.
  static plat::VirtualDutSettings Divider(const Component& c) {
    constexpr int32_t n = 32768;
    constexpr double rate = 48000.0;
    std::vector<float> a(2 * size_t(n), 0.0f);
    const auto fft = [&a](int32_t sign) {
      ComplexFft(2 * n, sign, a.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
    };
    for (int32_t k = 0; k < n; ++k) {
      // A capacitor has no finite |Z| at 0 Hz: that bin takes its neighbour's.
      const double f = std::max(std::min(k, n - k), 1) * rate / n;
      a[2 * size_t(k)] = float(std::log(std::abs(c.Z(f))));
    }
    fft(1);  // the real cepstrum
    for (int32_t k = 0; k < n; ++k) {
      const float fold = k == 0 || k == n / 2 ? 1.0f : k < n / 2 ? 2.0f : 0.0f;
      a[2 * size_t(k)] *= fold;
      a[2 * size_t(k) + 1] = 0.0f;
    }
    fft(-1);  // log Zd
    for (int32_t k = 0; k < n; ++k) {
      const Cd zd = std::exp(Cd(a[2 * size_t(k)], a[2 * size_t(k) + 1]));
      const Cd h = zd / (kJig + zd);
      a[2 * size_t(k)] = float(h.real());
      a[2 * size_t(k) + 1] = float(h.imag());
    }
    fft(1);
    plat::VirtualDutSettings s;
    s.firTaps = 8192;
    for (int32_t t = 0; t < s.firTaps; ++t) s.fir[size_t(t)] = a[2 * size_t(t)];
    return s;
  }
  static bool WaitForRun() { return MeasurementScreenTest::WaitForRun(120000); }
  void WriteRecord(const Component& c) {
    for (int32_t i = 0; i < kGridPoints; ++i)
      CurrentDriverRecord->curves.impedance[i] = float(std::abs(c.Z(FrequencyGrid[i])));
  }
};

TEST_F(RlcPageTest, FitsSyntheticCurvesOfTheDriverRecord) {
  struct Case {
    Component c;
    double tolerance;
  } cases[] = {{kResistor, 0.001}, {kCapacitor, 0.01}, {kInductor, 0.01}};
  plat::Hwnd page = ShowMeasurementTab(kRlcTab);
  ASSERT_EQ(plat::GetClassName(page), "TAB_MLS_RLC");
  // 48 kHz: the fit stops at 20 kHz, and the page names the data there.
  const int32_t lim = RlcLimitIndex(FrequencyGrid, 20000.0);
  EXPECT_EQ(plat::GetDlgItemText(page, 111).rfind("Data Till F = ", 0), 0u);
  for (const Case& k : cases) {
    WriteRecord(k.c);
    ASSERT_TRUE(Press(page, k.c.button));
    EXPECT_NEAR(Shown(page, k.c.resultId) / k.c.shown, 1.0, k.tolerance) << k.c.name;
    EXPECT_EQ(plat::GetDlgItemText(page, k.c.resultId).size(), 10u);
    EXPECT_GT(std::atoi(plat::GetDlgItemText(page, 106).c_str()), 0) << k.c.name;
    EXPECT_EQ(CurveSlot(kRlcModelSlot)[kShownWord], 1.0f);
    EXPECT_EQ(TsModelImpedanceWork[lim].re, CurveSlot(kRlcModelSlot)[lim]);
  }
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  // The inductor's model on page 4 ("RLC") of the frequency window.
  plat::Hwnd host = WindowHandle(kWinMlsFrequencyDomain);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(plat::TabGetCurSel(host, plat::GetDlgCtrlId(TabHostControl[kWinMlsFrequencyDomain])),
            4);
  plat::Hwnd plot = TabHostPage[kWinMlsFrequencyDomain];
  plat::InvalidateWindow(plot, true);
  const int32_t w = TabPlotArea[kWinMlsFrequencyDomain].width;
  const int32_t h = TabPlotArea[kWinMlsFrequencyDomain].height;
  const float* slot = CurveSlot(kRlcModelSlot);
  const plat::Colour pen = plat::Rgb(uint32_t(slot[751]), uint32_t(slot[752]), uint32_t(slot[753]));
  const PenEntry& two = CurvePenEntry(2);
  EXPECT_EQ(pen, plat::Rgb(uint32_t(two.red), uint32_t(two.green), uint32_t(two.blue)));
  int32_t j = 0;
  while (FrequencyGrid[j] < 1000.0f) ++j;
  // |Zm| = sqrt(R² + (2 pi f L)²) at that point, from the fitted values.
  const double zm =
      std::hypot(double(RlcFit.r), kv::kExactTwoPi * FrequencyGrid[j] * double(RlcFit.l));
  EXPECT_NEAR(slot[j], zm, 1e-4 * zm);
  const int32_t x = MlsPointColumn(j, w);
  const int32_t y = MlsRow(MlsScale::Impedance, zm, CurrentMlsPlotScales(), h);
  EXPECT_EQ(PaintedPixelOf(plot, x, y), pen);
  // With the model on it, no label or legend of the page runs into another, out of the page or
  // onto the curve.
  plat::text_fit::ExpectTextsFit(plot, "RLC page");
  plat::text_fit::ExpectTextsClearOfCurves(plot, "RLC page");

  ASSERT_TRUE(Press(page, 10137));  // "Clear"
  for (int32_t id : {112, 110, 114}) EXPECT_EQ(plat::GetDlgItemText(page, id), "0.000000  ");
  EXPECT_EQ(CurveSlot(kRlcModelSlot)[kShownWord], 0.0f);

  // A record without a measurement: the component is 0 and nothing is drawn.
  for (float& z : CurrentDriverRecord->curves.impedance) z = 0.0f;
  RlcFit.l = 1.0f;
  ASSERT_TRUE(Press(page, 10165));
  EXPECT_EQ(RlcFit.r, 0.0f);
  EXPECT_EQ(CurveSlot(kRlcModelSlot)[kShownWord], 0.0f);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(RlcPageTest, MeasuresThroughTheJig) {
  ChooseVirtualLoopback();
  plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
  plat::VirtualDutSettings identity;
  ASSERT_TRUE(plat::VirtualDutPreset("identity", &identity));
  plat::SetVirtualDutSettings(identity);
  ASSERT_TRUE(Press(MeasurementTabPage, 10138));  // "Calibrate"
  ASSERT_TRUE(WaitForRun());
  const auto measure = [this](const Component& c) {
    plat::Hwnd page = ShowMeasurementTab(0);
    plat::SetVirtualDutSettings(Divider(c));
    ASSERT_TRUE(Press(page, 10140));  // "Run MLS "
    ASSERT_TRUE(WaitForRun());
    ASSERT_NE(MlsRun.refPeakIndex, 0);
    ASSERT_TRUE(Press(page, 10159));  // "IR -> Zin"
  };
  // Each component measured and fitted within 2 %; the measured |Z| follows
  // the component's own up to the fit's limit (20 kHz at 48 kHz).
  for (const Component& c : {kResistor, kInductor, kCapacitor}) {
    SCOPED_TRACE(c.name);
    measure(c);
    double worst = 0.0, worstAt = 0.0;
    for (int32_t j = 0; FrequencyGrid[j] < 20000.0f; ++j) {
      const double d =
          CurrentDriverRecord->curves.impedance[j] / std::abs(c.Z(FrequencyGrid[j])) - 1.0;
      if (FrequencyGrid[j] > 20.0f && std::fabs(d) > std::fabs(worst)) {
        worst = d;
        worstAt = FrequencyGrid[j];
      }
    }
    EXPECT_LT(std::fabs(worst), 0.03) << worst << " at " << worstAt << " Hz";
    plat::Hwnd page = ShowMeasurementTab(kRlcTab);
    ASSERT_TRUE(Press(page, c.button));
    EXPECT_NEAR(Shown(page, c.resultId) / c.shown, 1.0, 0.02);
  }
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
}

}  // namespace
}  // namespace kv
