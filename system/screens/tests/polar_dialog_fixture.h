// The "Polar Plots" dialog in a started program with the two-way of the system tests: the
// project, the circuit and the drivers prepared through the screens, the dialog opened from the
// menu, and the level of the two drivers at a listening point written out.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <utility>

#include "baffle/front_panel_state.h"
#include "crossover/plots/component_tweak_list.h"
#include "crossover/plots/enter_node_page.h"
#include "crossover/solver/cad_plot_settings.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "resources/dialog_cad_control_pages.h"
#include "resources/dialog_system_polar.h"
#include "shell/child_window_rules.h"
#include "shell/tab_pages.h"
#include "system/screens/front_baffle_views.h"
#include "system/solver/tests/two_way_fixture.h"
#include "system/screens/system_polar_dialog.h"

namespace kv::two_way {

constexpr double kSystemSource = 0.001;  // ohm, the system solves' source resistance

inline void ResetPolarState() {
  ClearPolarOverlays();
  for (int32_t k = 0; k < 20; ++k)
    for (int32_t w = 0; w < kOverlayRecordWords; ++w) PolarOverlayCurves[k][w] = 0.0f;
  PolarSweepVertical = 0;
  PolarSweepHorizontal = 1;
  PolarTrackComponent = 0;
  PolarDataSource = 6;
  ProjectPolarDrawMode = 0;
}

class PolarDialog : public TwoWayProgramTest {
 protected:
  void SetUp() override {
    TwoWayProgramTest::SetUp();
    ResetCadPlotSettings();
    ResetPolarState();
    ComponentTweakState = {};
  }
  // The project, the circuit, the drivers at Y = 20 and 40 cm (POINT, all delays) and both
  // slots on through the Nodes page.
  void Prepare() {
    OpenProject();
    LoadCircuit();
    PlaceDrivers(20.0f, 40.0f);
    TickBothSlots();
  }
  void TickBothSlots() { TickBothSystemSlots(); }
  plat::Hwnd Open() {
    Choose(cmd::kSystemPolarPlots);
    plat::PumpMessages();
    const plat::Hwnd dialog = WindowHandle(kWinSystemPolar);
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }
  // The four edits a run reads, typed in turn and each left with Tab, taken without a word.
  static void TypeRunSettings(plat::Hwnd dialog) {
    for (const auto& [edit, text] : {std::pair{kSpFo, "1000"}, std::pair{kSpOffset, "0.0"},
                                     std::pair{kSpFrom, "1000"}, std::pair{kSpStep, "5"}}) {
      ASSERT_TRUE(plat::ReplaceText(dialog, edit, text));
      ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    }
  }
  static void SetBox(plat::Hwnd page, int32_t id, bool on) {
    if (plat::IsDlgButtonChecked(page, id) != on) {
      ASSERT_TRUE(plat::PressButton(page, id));
    }
  }
  static void Press(plat::Hwnd dialog, int32_t id) {
    ASSERT_TRUE(plat::PressButton(dialog, id));
    plat::PumpMessages();
  }
  // The level of the two drivers at listening angle j of the vertical plane, by the ladders'
  // voltages and two point sources at (25, 20) and (25, 40) cm, the tweeter's capacitor scaled.
  // The two drivers' summed pressure (re 90 dB) heard at `l` (cm) at f: point sources at
  // (25, 20) and (25, 40) cm fed by the ladders' voltages, the tweeter's capacitor scaled.
  static Cd TwoSourcePressure(double f, const MicrophoneCm& l, double hc1_scale = 1.0) {
    const Voltages u = LadderVoltages(f, hc1_scale, kSystemSource);
    auto e = [&](double y) {
      const double r = std::sqrt((l.x - 25.0) * (l.x - 25.0) + (l.y - y) * (l.y - y) + l.z * l.z);
      return 100.0 / r * std::exp(Cd(0.0, -kOmega * f * r / 34400.0));
    };
    return u.woofer * e(20.0) + u.tweeter * e(40.0);
  }
  // The level of the two drivers at listening angle j of the vertical plane.
  static double ClosedFormDb(int32_t j, double f, double hc1_scale = 1.0) {
    const int32_t saved = ListeningVertical();
    ListeningVertical() = j;
    const MicrophoneCm l = ComputeMicrophonePosition();
    ListeningVertical() = saved;
    return 20.0 * std::log10(std::abs(TwoSourcePressure(f, l, hc1_scale)));
  }
  // The same at the point of listening angles (v, h) on the sphere, written out.
  static double ClosedFormDbAt(int32_t v, int32_t h, double f) {
    const Point p = ListeningPoint(v, h, ListeningDistanceMm(), WorkingDesign.pivot_cm[0],
                                   WorkingDesign.pivot_cm[1]);
    return 20.0 * std::log10(std::abs(TwoSourcePressure(f, MicrophoneCm{p.x, p.y, p.z})));
  }
};

}  // namespace kv::two_way
