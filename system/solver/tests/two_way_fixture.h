// A started program with the two-way of the system tests: two driver files of flat 90 dB and
// 8 ohm opened with "File > Open Project 1" (woofer and tweeter), a two-way of 24 dB/oct
// Linkwitz-Riley ladders (its ways sum to an all-pass) saved and brought back with "Crossover
// Tools > Load Circuit", the drivers placed with "Front Panel Layout"; and the closed forms the
// tests compare with: the ladders' slot voltages by the test's own nodal analysis and the
// level of the two drivers heard at a listening point.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <complex>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "baffle/front_panel_state.h"
#include "numerics/constants.h"
#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/schematic/tests/reference_circuits.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/curve_history.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_control_pages.h"
#include "resources/dialog_frontpanel.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::two_way {

using Cd = std::complex<double>;
using solver_test::Reference;

constexpr double kOmega = kv::kExactTwoPi;  // the system's 2 pi
constexpr double kFc = 2000.0;        // crossover frequency, Hz
constexpr double kLoad = 8.0;
constexpr double kCoilR = 1e-4;  // ohm in series with each inductor
// Linkwitz-Riley 4th order into R: the low-pass ladder L1, C1, L2, C2 makes the denominator
// (1 + sqrt2 s + s^2)^2 when L1 = 1.8856, C1 = 1.5910, L2 = 0.9428, C2 = 0.35355 (normalised);
// the high-pass takes the reciprocals as series C and shunt L.
constexpr double kN[4] = {1.885618, 1.590990, 0.942809, 0.353553};
inline const double kW0 = kOmega * kFc;
inline double HenryOf(double n) {
  return n * kLoad / kW0;
}
inline double FaradOf(double n) {
  return n / (kLoad * kW0);
}

struct Ladder {
  float l1, c1, l2, c2;      // low-pass: mH, uF
  float hc1, hl1, hc2, hl2;  // high-pass
};
inline Ladder Values() {
  return {float(HenryOf(kN[0]) * 1e3),       float(FaradOf(kN[1]) * 1e6),
          float(HenryOf(kN[2]) * 1e3),       float(FaradOf(kN[3]) * 1e6),
          float(FaradOf(1.0 / kN[0]) * 1e6), float(HenryOf(1.0 / kN[1]) * 1e3),
          float(FaradOf(1.0 / kN[2]) * 1e6), float(HenryOf(1.0 / kN[3]) * 1e3)};
}

// The slot voltages of the two drivers (nets 3 and 5) by the test's own nodal analysis, behind
// the source resistance `rs` (the driver solves' 10 micro-ohm by default), the tweeter's first
// series capacitor scaled by `hc1_scale`.
struct Voltages {
  Cd woofer, tweeter;
};
inline Voltages LadderVoltages(double f, double hc1_scale = 1.0, double rs = 1e-5) {
  const Ladder v = Values();
  const Cd jw(0.0, kOmega * f);
  auto zl = [&](float mh) { return kCoilR + jw * (mh * 1e-3); };
  auto zc = [&](float uf) { return 1.0 / (jw * (uf * 1e-6)); };
  Reference ref;
  ref.nets = 6;
  ref.input = 1;
  ref.rs = rs;
  ref.Impedance(1, 2, zl(v.l1));
  ref.Impedance(2, 0, zc(v.c1));
  ref.Impedance(2, 3, zl(v.l2));
  ref.Impedance(3, 0, zc(v.c2));
  ref.Impedance(3, 0, kLoad);
  ref.Impedance(1, 4, zc(float(v.hc1 * hc1_scale)));
  ref.Impedance(4, 0, zl(v.hl1));
  ref.Impedance(4, 5, zc(v.hc2));
  ref.Impedance(5, 0, zl(v.hl2));
  ref.Impedance(5, 0, kLoad);
  const std::vector<Cd> n = ref.Solve();
  return {n[3], n[5]};
}

// The listening point (cm) of the front panel's geometry, written out: angles about 90 with
// exact degrees, on the sphere.
struct Point {
  double x, y, z;
};
inline Point ListeningPoint(int32_t v, int32_t h, int32_t d_mm, double px, double py) {
  const double a = (h - 90) * std::numbers::pi / 180.0, b = (v - 90) * std::numbers::pi / 180.0,
               d = d_mm / 10.0;
  return {d * std::sin(a) * std::cos(b) + px, d * std::sin(b) + py, d * std::cos(b) * std::cos(a)};
}

// Level (dB re 90) of the two drivers at f, heard at `l` from (x, y1) and (x, y2) cm.
inline double PredictedDb(double f, const Point& l, double x, double y1, double y2) {
  const Voltages u = LadderVoltages(f);
  auto e = [&](double y) {
    const double r = std::sqrt((l.x - x) * (l.x - x) + (l.y - y) * (l.y - y) + l.z * l.z);
    return 100.0 / r * std::exp(Cd(0.0, -kOmega * f * r / 34400.0));
  };
  return 20.0 * std::log10(std::abs(u.woofer * e(y1) + u.tweeter * e(y2)));
}

class TwoWayProgramTest : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
    Preferences.integerSettings[kCycleColour] = 0;
    ResetCadRings();
  }
  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  // A driver file of flat 90 dB (complex 1 + 0j) and 8 ohm, with its curve flags set.
  std::string WriteDriver(const std::string& name, const char* diameter) {
    auto r = std::make_unique<DriverRecord>();
    std::memcpy(r.get(), CurrentDriverRecord, sizeof(DriverRecord));
    for (int32_t i = 0; i < kDriverCurvePoints; i++) {
      r->curves.spl_db[i] = 90.0f;
      r->curves.spl_phase[i] = 0.0f;
      r->curves.spl_real[i] = 1.0f;
      r->curves.spl_imag[i] = 0.0f;
      r->curves.impedance[i] = 8.0f;
      r->curves.impedance_phase[i] = 0.0f;
      r->curves.impedance_real[i] = 8.0f;
      r->curves.impedance_imag[i] = 0.0f;
    }
    r->spl_complex_valid = 1;
    r->impedance_complex_valid = 1;
    CopyFieldText(r->parameters.efficiency, "90");
    CopyFieldText(r->parameters.diameter, diameter);
    const std::string path = PathOf(name);
    cad_test::WriteBytes(
        path, std::vector<uint8_t>(reinterpret_cast<uint8_t*>(r.get()),
                                   reinterpret_cast<uint8_t*>(r.get()) + sizeof(DriverRecord)));
    return path;
  }

  // "File > Open Project 1" with the woofer and tweeter files.
  void OpenProject() {
    std::vector<uint8_t> bytes(sizeof(ProjectRecord));
    std::memcpy(bytes.data(), ProjectSlotRecord(0), bytes.size());
    auto* project = reinterpret_cast<ProjectRecord*>(bytes.data());
    std::strcpy(ProjectDriverPath(*project, 0), WriteDriver("w.WFR", "20").c_str());
    std::strcpy(ProjectDriverPath(*project, 3), WriteDriver("t.TWE", "2.5").c_str());
    const std::string path = PathOf("two.HIF");
    cad_test::WriteBytes(path, bytes);
    plat::QueueFileAnswer(path);
    Choose(cmd::kOpenProject1);
    ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes().front().text;
  }

  // The two-way written with "Save Circuit" and brought back with "Load Circuit".
  void LoadCircuit() {
    const Ladder v = Values();
    ClearCad();
    CadNodeCount = 0;
    solver_test::PlaceParts({{kCadInput, -1, 1},
                             {kCadSeriesLRH, 1, 2, {{0, float(kCoilR)}, {1, v.l1}}},
                             {kCadCapacitorV, 2, 0, {{2, v.c1}}},
                             {kCadSeriesLRH, 2, 3, {{0, float(kCoilR)}, {1, v.l2}}},
                             {kCadCapacitorV, 3, 0, {{2, v.c2}}},
                             {kCadDriver, 3, 0},
                             {kCadCapacitorH, 1, 4, {{2, v.hc1}}},
                             {kCadSeriesLRV, 4, 0, {{0, float(kCoilR)}, {1, v.hl1}}},
                             {kCadCapacitorH, 4, 5, {{2, v.hc2}}},
                             {kCadSeriesLRV, 5, 0, {{0, float(kCoilR)}, {1, v.hl2}}},
                             {kCadDriver, 5, 0},
                             {kCadGround, 0, -1}});
    CadElements[5]->driver_kind = 1;   // woofer
    CadElements[10]->driver_kind = 4;  // tweeter
    RoundTripCircuit("two.cir");
    ASSERT_EQ(CadElementCount, 12);
    ASSERT_EQ(CadElements[10]->driver_kind, 4);
  }

  // The schematic written with "Save Circuit" as `name`, cleared and brought back with
  // "Load Circuit".
  void RoundTripCircuit(const std::string& name) {
    const std::string path = PathOf(name);
    plat::QueueFileAnswer(path);
    Choose(cmd::kSaveCircuit);
    ClearCad();
    plat::QueueFileAnswer(path);
    Choose(cmd::kLoadCircuit);
    ASSERT_TRUE(plat::ShownMessageBoxes().empty());
  }

  // "Front Panel Layout": slot rows 0 and 1 at X = 25 cm and the given Y (cm), POINT.
  void PlaceDrivers(float y_woofer, float y_tweeter) {
    Choose(cmd::kFrontPanelLayout);
    const plat::Hwnd dialog = WindowHandle(kWinFrontPanelLayout);
    ASSERT_NE(dialog, nullptr);
    const float ys[2] = {y_woofer, y_tweeter};
    for (int32_t row = 0; row < 2; row++) {
      ASSERT_TRUE(plat::SelectRow(dialog, kFpSlotList, row));
      ASSERT_TRUE(plat::DragSlider(dialog, kFpXBar, 250));
      ASSERT_TRUE(plat::DragSlider(dialog, kFpYBar, int32_t(ys[row] * 10.0f)));
    }
    ASSERT_TRUE(plat::PressButton(dialog, kFpPoint));
    ASSERT_TRUE(plat::PressButton(dialog, kFpDelayAll));
    EXPECT_EQ(SourceModel(), 0);
    EXPECT_EQ(SlotPlacementOf(0)->y, y_woofer * 10.0f);
    EXPECT_EQ(SlotPlacementOf(1)->y, y_tweeter * 10.0f);
    dialog_ = dialog;
  }

  // The Nodes page of "System Tools > Frequency/Time Domain": nodes found anew from the
  // schematic, slots 1 and 2 on.
  void TickBothSystemSlots() {
    Choose(cmd::kSystemFrequencyTimeDomain);
    const plat::Hwnd control = WindowHandle(kWinSystemPlotControl);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(plat::SelectRow(control, kContainerTabControlId, 0));
    plat::PumpMessages();
    const plat::Hwnd nodes = TabContainerPage[kTabSystemPlotControl];
    const std::pair<int32_t, bool> ticks[] = {
        {kNodeAutoNodes, false}, {kNodeAutoNodes, true}, {kNodeFirstOn, true}, {kNodeFirstOn + 1, true}};
    for (const auto& [id, on] : ticks)
      if (plat::IsDlgButtonChecked(nodes, id) != on) {
        ASSERT_TRUE(plat::PressButton(nodes, id));
      }
  }

  plat::Hwnd dialog_ = nullptr;
};

}  // namespace kv::two_way
