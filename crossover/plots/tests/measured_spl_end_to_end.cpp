// A measured driver behind a network, from the files to the picture: the driver's impedance
// and SPL are imported through the Import/Export Data menu and the converter dialog, the
// driver is loaded by a first-order low-pass (series R, C across the driver), its trace is
// switched on from the plot control's Nodes page as the user does, and "Plot" in the default
// mode ("H-Measured SPL+Flt") draws the measured SPL through the network. The curve, its
// read-out, the trace's angle in the curve record and legend ("D1 OnAxis" for "Standard"),
// and the pixels the plot geometry predicts are checked against the file's levels through the
// network's closed form. Then the user's angle goes through a project file and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <complex>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "crossover/plots/cad_plot_pages.h"
#include "crossover/plots/enter_node_page.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/schematic/tests/reference_circuits.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/driver_spl_solve.h"
#include "data/driver_file.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_control_pages.h"
#include "resources/dialog_import_column.h"
#include "resources/dialog_projectfile.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

using Cd = std::complex<double>;

// ---- The measured driver (the files' contents) ---------------------------------------------
// SPL: 88 dB behind a second-order Butterworth high-pass at 60 Hz.
double FileLevel(double f) {
  const Cd s(0.0, f / 60.0);
  return 88.0 + 20.0 * std::log10(std::abs(s * s / (s * s + std::sqrt(2.0) * s + 1.0)));
}
// Impedance: Re 6 ohm, Le 0.3 mH, a resonance of 30 ohm at 40 Hz with Qms 3.
Cd FileImpedance(double f) {
  const Cd j(0.0, 1.0);
  return 6.0 + j * (2.0 * std::numbers::pi * f * 0.3e-3) + 30.0 / (1.0 + 3.0 * j * (f / 40.0 - 40.0 / f));
}

// ---- The network: In - R - (C || driver) - ground -----------------------------------------
constexpr double kSeriesOhm = 4.0;
constexpr double kShuntMicrofarad = 20.0;
constexpr double kSourceOhm = 0.00001;  // the driver solves' input resistance

// The driver's terminal voltage for 1 V in, with the driver's impedance z at frequency f.
Cd DriverVoltage(double f, Cd z) {
  const Cd zc = 1.0 / Cd(0.0, 2.0 * std::numbers::pi * f * kShuntMicrofarad * 1e-6);
  const Cd shunt = zc * z / (zc + z);
  return shunt / (kSourceOhm + kSeriesOhm + shunt);
}

class MeasuredSplEndToEnd : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
    Preferences.integerSettings[kCycleColour] = 0;
    Preferences.automaticMultiplot = 0;
    ResetCadRings();
    grid_ = BinMiddles();
  }
  void TearDown() override {
    plat::ClearFileDialogRecord();
    StartedProgram::TearDown();
  }

  // The import's bins run from grid point k to k + 1; each file has one row in the middle
  // of each bin, so that bin k holds exactly that row's values.
  static std::vector<double> BinMiddles() {
    std::vector<double> rows;
    for (int32_t k = 0; k + 1 < kGridPoints; ++k)
      rows.push_back(std::sqrt(double(FrequencyGrid[k]) * double(FrequencyGrid[k + 1])));
    return rows;
  }

  // A three-column file (frequency, value, phase) through "Import LMS SPL, Z, TS"; the
  // dialog opens with columns 1 to 3 ticked, and the user presses `button`. A driver an
  // earlier import wrote is unsaved work: the command asks first, and the user goes on.
  void Import(const std::string& name, int32_t button, double (*value)(double),
              double (*phase)(double)) {
    const std::string path = folder_ + "/" + name;
    std::ofstream out(path, std::ios::binary);
    char line[96];
    for (const double f : grid_) {
      std::snprintf(line, sizeof line, "%.6f\t%.6f\t%.6f\r\n", f, value(f), phase(f));
      out << line;
    }
    out.close();
    plat::QueueFileAnswer(path);
    plat::QueueDialogAction([button](plat::Hwnd d) { ASSERT_TRUE(plat::PressButton(d, button)); });
    for (const plat::ShownMessageBox& box : plat::ShownMessageBoxes()) ADD_FAILURE() << box.text;
    plat::ClearMessageBoxRecord();
    const bool asks = CurrentDriverEdited();
    if (asks) plat::QueueMessageBoxAnswer(plat::kAnswerYes);
    Choose(cmd::kImportLms);
    std::vector<std::string> shown = plat::ShownMessageTexts();
    if (asks) {
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown.front(),
                "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW DRIVER ?");
      shown.erase(shown.begin());
    }
    for (const std::string& text : shown) ADD_FAILURE() << text;
    plat::ClearMessageBoxRecord();
    EXPECT_TRUE(CurrentDriverEdited()) << "an imported curve is unsaved work";
  }

  // The input on net 1, R from 1 to 2, C and the current driver (kind 0) from 2 to ground.
  static void DrawLowPass() {
    ClearCad();
    CadNodeCount = 0;
    solver_test::PlaceParts({{kCadInput, -1, 1},
                             {kCadResistorV, 1, 2, {{0, float(kSeriesOhm)}}},
                             {kCadCapacitorV, 2, 0, {{2, float(kShuntMicrofarad)}}},
                             {kCadDriver, 2, 0},
                             {kCadGround, 0, -1}});
  }

  plat::Hwnd ControlTab(int32_t tab) {
    const plat::Hwnd control = WindowHandle(kWinCadPlotControl);
    EXPECT_NE(control, nullptr);
    if (control == nullptr) return nullptr;
    EXPECT_TRUE(plat::SelectRow(control, kContainerTabControlId, tab));
    plat::PumpMessages();
    return TabContainerPage[kTabCadPlotControl];
  }

  void PressPlot() {
    const plat::Hwnd page = ControlTab(kFrequencyTab);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(plat::PressButton(page, kFreqPlot));
    plat::PumpMessages();
  }

  // The SPL page of the frequency window, painted; its texts traced while it paints.
  plat::Image SplPage(std::vector<std::string>* texts) {
    window_ = WindowHandle(kWinCadFrequencyDomain);
    EXPECT_NE(window_, nullptr);
    EXPECT_TRUE(plat::SelectRow(window_, 1, 0));
    plat::PumpMessages();
    page_ = TabHostPage[kWinCadFrequencyDomain];
    EXPECT_NE(page_, nullptr);
    texts->clear();
    for (const auto& t : plat::text_fit::TextsOfPaint(page_)) texts->push_back(t.text);
    plat::PumpMessages();
    return plat::CaptureClientArea(page_);
  }

  // The plot geometry, written out: x = 60 + (i + 1)(W - 80) / 750; with the default scale
  // (centre 90 dB, 5 dB a division, 18 divisions) a level v relative to 90 dB sits at
  // 20 + 7Q - vQ/5 with Q = (H - 40) / 18.
  int32_t X(int32_t i) const {
    return int32_t(60.0 + double(i + 1) * double(area_.width - 80) / 750.0);
  }
  double Row(double v) const {
    const double q = (area_.height - 40) / 18.0;
    return 20.0 + 7.0 * q - q / 5.0 * v;
  }

  static constexpr int32_t kNodesTab = 0;
  static constexpr int32_t kFrequencyTab = 1;
  std::vector<double> grid_;
  plat::Hwnd window_ = nullptr;
  plat::Hwnd page_ = nullptr;
  CadPlotArea area_{};
};

double ImpedanceOhm(double f) {
  return std::abs(FileImpedance(f));
}
double ImpedanceDegrees(double f) {
  return std::arg(FileImpedance(f)) * 180.0 / std::numbers::pi;
}
double Zero(double) {
  return 0.0;
}

TEST_F(MeasuredSplEndToEnd, AnImportedDriverBehindALowPassPlotsItsMeasuredSpl) {
  Import("driver_z.txt", kImportImpedanceButton, ImpedanceOhm, ImpedanceDegrees);
  Import("driver_spl.txt", kImportAmplitudeButton, FileLevel, Zero);
  const DriverRecord& driver = *CurrentDriverRecord;
  ASSERT_EQ(driver.spl_complex_valid, 1);
  for (const int32_t k : {0, 200, 400, 748}) {
    EXPECT_NEAR(driver.curves.spl_db[k], FileLevel(grid_[k]), 1e-3) << k;
    EXPECT_NEAR(driver.curves.impedance[k], ImpedanceOhm(grid_[k]), 1e-4) << k;
  }

  // The schematic, then the trace as the user switches it on: net 2 against ground, ON.
  Choose(cmd::kCadSchematicEditor);
  DrawLowPass();
  Choose(cmd::kCadFrequencyTimeDomain);
  const plat::Hwnd nodes = ControlTab(kNodesTab);
  ASSERT_NE(nodes, nullptr);
  ASSERT_EQ(plat::GetClassName(nodes), "EnterNode");
  EXPECT_EQ(plat::ComboGetCurSel(nodes, kNodeFirstPolar), kPolarStandardIndex);
  EXPECT_EQ(plat::ComboGetText(nodes, kNodeFirstPolar, kPolarStandardIndex), "Standard");
  ASSERT_TRUE(plat::ReplaceText(nodes, kNodeFirstEdit, "2"));
  ASSERT_TRUE(plat::PressButton(nodes, kNodeFirstOn));
  EXPECT_STREQ(SystemDriverSlots.node_texts[0], "2");
  EXPECT_EQ(SystemDriverSlots.on_flags[0], 1);
  EXPECT_EQ(ResponsePlotMode, kPlotHorizontalMeasured);

  PressPlot();
  for (const plat::ShownMessageBox& box : plat::ShownMessageBoxes()) ADD_FAILURE() << box.text;
  const int32_t slot = LatestCurveSlot(kRingSpl);
  ASSERT_GE(slot, 0);
  const float* curve = CadCurve(slot);
  ASSERT_FLOAT_EQ(curve[kCurveValidWord], 1.0f);

  // The record: trace 1 on at "Standard", the others off.
  EXPECT_FLOAT_EQ(curve[kCurveTraceOnWord], 1.0f);
  for (int32_t t = 1; t < kCadTraceSlots; ++t) EXPECT_FLOAT_EQ(curve[kCurveTraceOnWord + t], 0.0f);
  const int32_t ring_position = slot - kCadRingBase[kRingSpl];
  EXPECT_EQ(CadDriverAngleTable[0][ring_position], kPolarStandardIndex);

  // Every point against the file's level through the network's closed form: bin i of the
  // driver holds the file's row in the middle of the bin, the network is solved at f[i].
  auto expected = [&](int32_t i) {
    const double f = FrequencyGrid[i];
    const Cd z = std::polar(ImpedanceOhm(grid_[i]), ImpedanceDegrees(grid_[i]) * std::numbers::pi / 180.0);
    return FileLevel(grid_[i]) - 90.0 + 20.0 * std::log10(std::abs(DriverVoltage(f, z)));
  };
  for (int32_t i = 0; i + 1 < kGridPoints; ++i)
    ASSERT_NEAR(curve[i], expected(i), 0.01) << "point " << i << " at " << FrequencyGrid[i];
  // The closed form by hand at 2 kHz: the driver is 6.00 + j3.57 ohm, the capacitor -j3.98
  // ohm, the two in parallel 2.63 - j3.80 ohm, and the divider by 4 ohm gives 0.605 (-4.37 dB).
  EXPECT_NEAR(20.0 * std::log10(std::abs(DriverVoltage(2000.0, FileImpedance(2000.0)))), -4.37,
              0.01);

  // The picture: the legend names the trace and its angle, the curve lies on its rows.
  area_ = CadPageArea();
  ASSERT_TRUE(area_.HasArea());
  std::vector<std::string> texts;
  const plat::Image image = SplPage(&texts);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "D1 OnAxis"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "D1 -90deg"), texts.end());
  const plat::Colour pen = plat::Rgb(uint32_t(curve[751]) & 255, uint32_t(curve[752]) & 255,
                                     uint32_t(curve[753]) & 255);
  int32_t checked = 0;
  for (int32_t i = 100; i < 740; i += 40) {
    const double y = Row(expected(i));
    if (y < 120 || y > area_.height - 21) continue;  // the legend rows, or off the scale
    EXPECT_EQ(image.Pixel(X(i), int32_t(y)), pen) << "point " << i << " at " << X(i) << ", " << y;
    ++checked;
  }
  EXPECT_GE(checked, 8);

  // The read-out over point 300: the level in dB, the file's level through the network.
  const int32_t n = 300;
  plat::SendMessage(page_, plat::Msg::MouseMove, 0, plat::MakeLParam(X(n), 200));
  const std::string title = plat::GetWindowText(window_);
  const size_t at = title.find("Ampl = ");
  ASSERT_NE(at, std::string::npos) << title;
  EXPECT_NEAR(std::atof(title.c_str() + at + 7), expected(n) + 90.0, 0.006) << title;
}

// The user's angle for the trace goes through a project file: chosen on the Nodes page,
// saved, gone with a new project, back with the project, in the list and in the legend.
TEST_F(MeasuredSplEndToEnd, TheTraceAngleGoesThroughAProjectFile) {
  Import("driver_z.txt", kImportImpedanceButton, ImpedanceOhm, ImpedanceDegrees);
  Choose(cmd::kCadSchematicEditor);
  DrawLowPass();
  Choose(cmd::kCadFrequencyTimeDomain);
  plat::Hwnd nodes = ControlTab(kNodesTab);
  ASSERT_NE(nodes, nullptr);
  ASSERT_TRUE(plat::ReplaceText(nodes, kNodeFirstEdit, "2"));
  ASSERT_TRUE(plat::PressButton(nodes, kNodeFirstOn));
  constexpr int32_t kPlus30 = 24;
  ASSERT_TRUE(plat::SelectRow(nodes, kNodeFirstPolar, kPlus30));
  EXPECT_EQ(PolarChoiceText(kPlus30), std::string("+30deg"));

  // The imported curves are in no driver file: the save says a reopening will not bring them
  // back, and No saves the project as it is.
  const std::string project = folder_ + "/angles.hif";
  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  plat::QueueFileAnswer(project);
  Choose(cmd::kSaveActiveProject);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text.rfind("The Current Driver Is Not Saved", 0), 0u);

  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  Choose(cmd::kNew);
  EXPECT_EQ(SystemDriverSlots.polar_angle_indexes[0], kPolarStandardIndex);

  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  plat::QueueDialogAction([](plat::Hwnd d) { ASSERT_TRUE(plat::PressButton(d, kProjectFileLoadId)); });
  plat::QueueFileAnswer(project);
  Choose(cmd::kOpenProject1);
  EXPECT_EQ(SystemDriverSlots.polar_angle_indexes[0], kPlus30);
  EXPECT_STREQ(SystemDriverSlots.node_texts[0], "2");
  EXPECT_EQ(SystemDriverSlots.on_flags[0], 1);

  Choose(cmd::kCadFrequencyTimeDomain);
  nodes = ControlTab(kNodesTab);
  ASSERT_NE(nodes, nullptr);
  EXPECT_EQ(plat::ComboGetCurSel(nodes, kNodeFirstPolar), kPlus30);
  plat::ClearMessageBoxRecord();
  PressPlot();
  for (const plat::ShownMessageBox& box : plat::ShownMessageBoxes()) ADD_FAILURE() << box.text;
  const int32_t slot = LatestCurveSlot(kRingSpl);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(CadDriverAngleTable[0][slot - kCadRingBase[kRingSpl]], kPlus30);
  area_ = CadPageArea();
  std::vector<std::string> texts;
  SplPage(&texts);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "D1 30deg"), texts.end());
}

}  // namespace
}  // namespace kv
