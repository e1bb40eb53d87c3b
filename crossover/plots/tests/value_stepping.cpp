// Value stepping: the step rule for R, L, C, a delay and a signed dB gain; the value dialogs'
// edits stepped by the arrow keys and the wheel; and the live re-solve of an open crossover
// plot window, which changes the curves as the circuit says and leaves every driver record
// byte for byte as it was.
#include "crossover/schematic/value_stepping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "crossover/plots/cad_plot_pages.h"
#include "crossover/plots/live_resolve.h"
#include "crossover/schematic/component_value_dialogs.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/tests/driver_loaded_support.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_component_values.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace {

// ---- The step rule ------------------------------------------------------------------------

struct StepCase {
  const char* name;
  float value;
  StepKind kind;
  bool up, fine;
  float floor;
  float want;
};

TEST(StepRule, Table) {
  const float k11 = 1.0f + 0.1f, k101 = 1.0f + 0.01f;  // the factors as 32-bit floats
  const StepCase cases[] = {
      {"R up", 8.0f, StepKind::Magnitude, true, false, kValueEditFloor, 8.0f * k11},
      {"R down", 8.0f, StepKind::Magnitude, false, false, kValueEditFloor, 8.0f / k11},
      {"R fine up", 8.0f, StepKind::Magnitude, true, true, kValueEditFloor, 8.0f * k101},
      {"L fine down", 0.33f, StepKind::Magnitude, false, true, kValueEditFloor, 0.33f / k101},
      {"C up", 4.7f, StepKind::Magnitude, true, false, kTweakListFloor, 4.7f * k11},
      {"floor raises 1e-6 / 1.1", 1e-6f, StepKind::Magnitude, false, false, kValueEditFloor, 1e-6f},
      {"zero up", 0.0f, StepKind::Magnitude, true, false, kValueEditFloor, 1e-6f},
      {"negative up", -5.0f, StepKind::Magnitude, true, false, kValueEditFloor, 1e-6f},
      {"list floor", 5e-8f, StepKind::Magnitude, true, false, kTweakListFloor, 1e-7f},
      {"delay up", 2.5f, StepKind::Delay, true, false, kTweakListFloor, 2.5f * k11},
      {"delay 0 stays 0", 0.0f, StepKind::Delay, false, false, kTweakListFloor, 0.0f},
      {"delay tiny down", 1e-9f, StepKind::Delay, false, false, kTweakListFloor, 1e-9f / k11},
      {"dB -6 up", -6.0f, StepKind::SignedDb, true, false, kTweakListFloor, -5.0f},
      {"dB -6 down", -6.0f, StepKind::SignedDb, false, false, kTweakListFloor, -7.0f},
      {"dB -6 fine up", -6.0f, StepKind::SignedDb, true, true, kTweakListFloor, -5.9f},
      {"dB +3 fine down", 3.0f, StepKind::SignedDb, false, true, kTweakListFloor, 2.9f},
  };
  for (const StepCase& c : cases)
    EXPECT_EQ(StepValue(c.value, c.kind, c.up, c.fine, c.floor), c.want) << c.name;
}

// Three Up presses on 8 ohm, in the texts "%f" gives them.
TEST(StepRule, RepeatedStepsKeepFloatProducts) {
  float r = 8.0f;
  std::vector<std::string> texts;
  for (int k = 0; k < 3; ++k) {
    r = StepValue(r, StepKind::Magnitude, true, false, kValueEditFloor);
    char t[32];
    std::snprintf(t, sizeof t, "%f", double(r));
    texts.push_back(t);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"8.800000", "9.680000", "10.648001"}));
}

// A negative gain in dB never flips sign or collapses to the floor, however often it steps.
TEST(StepRule, SignedGainKeepsItsSign) {
  float g = -0.5f;
  for (int k = 0; k < 20; ++k) g = StepValue(g, StepKind::SignedDb, false, false, 1e-7f);
  EXPECT_FLOAT_EQ(g, -20.5f);
}

TEST(StepRule, DirectionOfKeysAndWheel) {
  using plat::Msg::KeyDown;
  using plat::Msg::MouseWheel;
  EXPECT_EQ(StepDirection(KeyDown, plat::Key::Up, plat::Key::Up, plat::Key::Down), 1);
  EXPECT_EQ(StepDirection(KeyDown, plat::Key::Down, plat::Key::Up, plat::Key::Down), -1);
  EXPECT_EQ(StepDirection(KeyDown, plat::Key::Left, plat::Key::Up, plat::Key::Down), 0);
  EXPECT_EQ(StepDirection(MouseWheel, plat::MakeWParam(0, 240), 0, 0), 1);  // one step only
  EXPECT_EQ(StepDirection(MouseWheel, plat::MakeWParam(0, 1), 0, 0), 1);
  EXPECT_EQ(StepDirection(MouseWheel, plat::MakeWParam(0, 0), 0, 0), -1);
  EXPECT_EQ(StepDirection(MouseWheel, plat::MakeWParam(0, uint16_t(-120)), 0, 0), -1);
  EXPECT_TRUE(FineStep(MouseWheel, plat::MakeWParam(plat::kMouseControl, 120)));
  EXPECT_FALSE(FineStep(MouseWheel, plat::MakeWParam(0, 120)));
}

// ---- The value dialogs' edits and the live re-solve ------------------------------------------

class Stepping : public solver_test::DriverLoadedTest {
 protected:
  void SetUp() override {
    DriverLoadedTest::SetUp();
    InstallCadPlotResolver(ResolveOpenCadPlots);
    PlotControlOptions.multiplot = 0;
    WindowHandleTable[kWinCadFrequencyDomain] = nullptr;
  }
  void TearDown() override {
    if (probe_ != nullptr) plat::DestroyWindow(probe_);
    WindowHandleTable[kWinCadFrequencyDomain] = nullptr;
  }
  // A window standing in for the crossover plot window.
  void OpenPlotWindow() {
    plat::WindowClass c;
    c.name = "SteppingPlotProbe";
    c.proc = plat::DefWindowProc;
    plat::RegisterClass(c);
    probe_ = plat::CreateWindow("SteppingPlotProbe", "CAD Frequency Domain ", 0, 0, 0, 100, 100,
                                nullptr);
    WindowHandleTable[kWinCadFrequencyDomain] = probe_;
  }
  // Opens element e's value dialog and runs `keys` on it: each a message to one edit.
  struct Input {
    int32_t edit;
    plat::Message message;
    plat::WParam wParam;
  };
  std::vector<std::string> Send(int32_t e, const std::vector<Input>& inputs) {
    std::vector<std::string> texts;
    plat::QueueDialogAction([&](plat::Hwnd d) {
      EXPECT_TRUE(ValueEditsSubclassed());
      for (const Input& in : inputs) {
        plat::SendMessage(plat::GetDlgItem(d, in.edit), in.message, in.wParam, 0);
        texts.push_back(plat::GetDlgItemText(d, in.edit));
      }
      plat::SendMessage(d, plat::Msg::Close, 0, 0);
    });
    EditComponentValue(e);
    EXPECT_FALSE(ValueEditsSubclassed()) << "the edits are restored with the dialog";
    return texts;
  }
  static float Impedance(int32_t i) { return CadCurve(LatestCurveSlot(kRingImpedance))[i]; }

  plat::Hwnd probe_ = nullptr;
};

TEST_F(Stepping, EditsStepTheirOwnParameter) {
  using plat::Msg::KeyDown;
  using plat::Msg::MouseWheel;
  const int32_t r = solver_test::AddR(1, 0, 8.0f);
  const auto texts = Send(r, {{kValueEditParam0, KeyDown, plat::Key::Up},
                              {kValueEditParam0, KeyDown, plat::Key::Up},
                              {kValueEditParam0, KeyDown, plat::Key::Up},
                              {kValueEditParam0, KeyDown, plat::Key::Left},  // the edit's own
                              {kValueEditParam0, MouseWheel, plat::MakeWParam(0, 240)},
                              {kValueEditParam0, MouseWheel, plat::MakeWParam(0, 0)}});
  EXPECT_EQ(texts, (std::vector<std::string>{"8.800000", "9.680000", "10.648001", "10.648001",
                                             "11.712801", "10.648001"}));
  // The close box keeps stepped values (only typed text waits for "Done").
  EXPECT_FLOAT_EQ(CadValueRecords[r]->parameters[0], 10.648001f);

  ClearCad();
  const int32_t rlc =
      solver_test::AddElement(kCadSeriesLRCV, 1, 0, {{0, 2.0f}, {1, 1.0f}, {2, 10.0f}});
  const auto t2 =
      Send(rlc, {{kValueEditParam1, KeyDown, plat::Key::Down},
                 {kValueEditParam2, MouseWheel, plat::MakeWParam(plat::kMouseControl, 120)}});
  EXPECT_EQ(t2, (std::vector<std::string>{"0.909091", "10.100000"}));
  EXPECT_FLOAT_EQ(CadValueRecords[rlc]->parameters[0], 2.0f);
  EXPECT_FLOAT_EQ(CadValueRecords[rlc]->parameters[1], 1.0f / 1.1f);
}

// A step stops at the top of the value's range as it stops at the floor, and the stepped text is
// what a refused text gives way to when the edit is left.
TEST_F(Stepping, StepsStayInTheRangeAndBecomeTheKeptText) {
  const int32_t r = solver_test::AddR(1, 0, 1e9f);
  const int32_t xr = solver_test::AddElement(kCadVariableResistorH, 1, 0, {{1, 19.0f}});
  std::vector<std::string> texts;
  plat::ClearMessageBoxRecord();
  plat::QueueDialogAction([&](plat::Hwnd d) {
    plat::BringWindowToTop(d);  // the dialog the user works in has the keyboard
    plat::PumpMessages();
    plat::SendMessage(plat::GetDlgItem(d, kValueEditParam0), plat::Msg::KeyDown, plat::Key::Up, 0);
    texts.push_back(plat::GetDlgItemText(d, kValueEditParam0));
    plat::SendMessage(plat::GetDlgItem(d, kValueEditParam0), plat::Msg::KeyDown, plat::Key::Down,
                      0);
    texts.push_back(plat::GetDlgItemText(d, kValueEditParam0));
    plat::ReplaceText(d, kValueEditParam0, "2e9");
    plat::PressKey(plat::Key::Tab);
    texts.push_back(plat::GetDlgItemText(d, kValueEditParam0));
    plat::SendMessage(d, plat::Msg::Close, 0, 0);
  });
  EditComponentValue(r);
  EXPECT_EQ(texts, (std::vector<std::string>{"1000000000.000000", "909090880.000000",
                                             "909090880.000000"}));
  EXPECT_EQ(plat::ShownMessageTexts(),
            std::vector<std::string>{"R 2e+09 Out Of Range (1e-07-1e+09 ohm)"});
  EXPECT_EQ(CadValueRecords[r]->parameters[0], 1e9f / 1.1f);
  // An exponent steps up to 20 at most: 19 x 1.1 = 20.9 stops there.
  const auto t = Send(xr, {{kValueEditParam1, plat::Msg::KeyDown, plat::Key::Up}});
  EXPECT_EQ(t, std::vector<std::string>{"20.000000"});
  EXPECT_EQ(CadValueRecords[xr]->parameters[1], 20.0f);
}

TEST_F(Stepping, NoPlotWindowMeansNoSolveAndNoMessage) {
  const int32_t r = solver_test::AddR(1, 0, 8.0f);
  const int32_t before = CadRingLastWritten[kRingImpedance];
  Send(r, {{kValueEditParam0, plat::Msg::KeyDown, plat::Key::Up}});
  EXPECT_EQ(CadRingLastWritten[kRingImpedance], before);
  EXPECT_TRUE(Messages().empty());
}

// An 8 ohm load stepped to 8.8 and 9.68 ohm: the impedance curve of the open crossover window
// follows at every grid point, and the six driver records are unchanged byte for byte.
TEST_F(Stepping, OpenPlotWindowResolvesAndDriverRecordsStayIntact) {
  solver_test::ClearToEightOhmLoad();
  OpenPlotWindow();
  std::vector<std::unique_ptr<DriverRecord>> before;
  for (int32_t k = 0; k <= kDriverSlotCount; ++k)
    before.push_back(std::make_unique<DriverRecord>(solver_test::RecordOfKind(k)));
  const int32_t r = 1;  // the 8 ohm resistor of the load
  ASSERT_EQ(CadElements[r]->type, kCadResistorV);
  Send(r, {{kValueEditParam0, plat::Msg::KeyDown, plat::Key::Up}});
  for (int32_t i : {0, 300, 749}) EXPECT_NEAR(Impedance(i), 8.8f, 8.8f * 1e-4) << i;
  EXPECT_EQ(CadCurve(LatestCurveSlot(kRingSpl))[kCurveValidWord], 1.0f);
  EXPECT_EQ(CadCurve(LatestCurveSlot(kRingSpl))[kCurvePlotModeWord], float(ResponsePlotMode));
  Send(r, {{kValueEditParam0, plat::Msg::MouseWheel, plat::MakeWParam(0, 120)},
           {kValueEditParam0, plat::Msg::KeyDown, plat::Key::Down},
           {kValueEditParam0, plat::Msg::KeyDown, plat::Key::Up}});
  for (int32_t i : {0, 300, 749}) EXPECT_NEAR(Impedance(i), 9.68f, 9.68f * 1e-4) << i;
  for (int32_t k = 0; k <= kDriverSlotCount; ++k)
    EXPECT_EQ(std::memcmp(before[k].get(), &solver_test::RecordOfKind(k), sizeof(DriverRecord)), 0)
        << "driver record " << k;
  EXPECT_TRUE(Messages().empty());
}

// A netlist error stops the re-solve with 1; the step itself stays.
TEST_F(Stepping, NetlistErrorEndsTheResolve) {
  solver_test::AddR(1, 0, 8.0f);  // no input terminal
  OpenPlotWindow();
  EXPECT_EQ(ResolveAndRefreshCadPlots(), 1);
  EXPECT_FALSE(Messages().empty());
}

// ---- The user's path in the started program ---------------------------------------------------

// "Frequency/Time Domain" opens the plot window; the value dialog of the 8 ohm load steps it up
// ten times with the Up key; the impedance page then shows the latest curve at 8 x 1.1^10 ohm,
// on the pixels the page's geometry gives (x = 60 + i (W - 80) / 750, row = H - 20 - Q v / 10
// with Q = (H - 40) / 18 at the default 10 ohm per division).
class SteppingInTheProgram : public cad_test::CadProgramTest {};

TEST_F(SteppingInTheProgram, StepsShowOnTheImpedancePage) {
  Preferences.automaticMultiplot = 0;
  Choose(cmd::kCadFrequencyTimeDomain);
  const plat::Hwnd window = WindowHandle(kWinCadFrequencyDomain);
  ASSERT_NE(window, nullptr);
  PlotControlOptions.multiplot = 0;
  ResponsePlotMode = kPlotCrossoverOnly;
  const CadPlotArea area = CadPageArea();
  ASSERT_TRUE(area.HasArea());
  plat::InvalidateWindow(window);
  plat::PumpMessages();  // the paint computes the frequency grid of the window's width
  solver_test::ClearToEightOhmLoad();
  const int32_t r = 1;
  plat::QueueDialogAction([](plat::Hwnd d) {
    for (int k = 0; k < 10; ++k)
      plat::SendMessage(plat::GetDlgItem(d, kValueEditParam0), plat::Msg::KeyDown, plat::Key::Up,
                        0);
    plat::SendMessage(d, plat::Msg::Close, 0, 0);
  });
  EditComponentValue(r);
  float want = 8.0f;
  for (int k = 0; k < 10; ++k) want *= 1.0f + 0.1f;
  EXPECT_FLOAT_EQ(CadValueRecords[r]->parameters[0], want);
  const float* z = CadCurve(LatestCurveSlot(kRingImpedance));
  for (int32_t i : {0, 375, 749}) EXPECT_NEAR(z[i], want, want * 1e-4) << i;
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // The impedance page (tab 2) pictured.
  ASSERT_TRUE(plat::SelectRow(window, 1, 2));
  plat::PumpMessages();
  const plat::Hwnd page = TabHostPage[kWinCadFrequencyDomain];
  ASSERT_NE(page, nullptr);
  plat::InvalidateWindow(page);
  plat::PumpMessages();
  const plat::Image image = plat::CaptureClientArea(page);
  const plat::Colour pen =
      plat::Rgb(uint32_t(z[751]) & 255, uint32_t(z[752]) & 255, uint32_t(z[753]) & 255);
  const double q = (area.height - 40) / 18.0;
  const int32_t y = int32_t(area.height - 20 - q / 10.0 * want);
  int32_t checked = 0;
  for (int32_t i = 150; i < 700; i += 50) {
    const int32_t x = int32_t(60.0f + float(i) * float(area.width - 80) / 750.0f);
    if (y < 120 || y >= image.Height()) continue;
    EXPECT_EQ(image.Pixel(x, y), pen) << "point " << i << " at " << x << ", " << y;
    ++checked;
  }
  EXPECT_GE(checked, 4);
}

}  // namespace
}  // namespace kv
