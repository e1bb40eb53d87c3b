// The component tweak list on a host page of its controls: the row numbering and labels, the
// scroll bar's 1..1000 % of the value at selection and "Restore Cmp Value", the arrow keys and
// the wheel (a signed dB gain keeps its sign, a delay recomputes its transfer), the selection
// limits, "Global Restore", the highlight, and a step that re-solves an open plot window.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "crossover/plots/component_tweak_list.h"
#include "crossover/plots/live_resolve.h"
#include "store/cad_labels.h"
#include "crossover/schematic/cad_symbols.h"
#include "crossover/schematic/value_stepping.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/tests/driver_loaded_support.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

using plat::ControlDef;
using K = plat::ControlKind;

constexpr std::array<ControlDef, 5> kHostControls{{
    {K::ListBox, kTweakList, "", 4, 4, 120, 80},
    {K::Static, kTweakValueStatic, "", 4, 88, 160, 9},
    {K::ScrollBar, kTweakScrollBar, "", 4, 100, 160, 10},
    {K::Button, kTweakGlobalRestore, "Global Restore", 4, 114, 70, 14},
    {K::Button, kTweakRestoreValue, "Restore Cmp Value", 80, 114, 80, 14},
}};
constexpr plat::DialogTemplate kHostTemplate{"TweakHost",       "Tweak",      0, 0, 180, 134, "", 8,
                                             plat::kDlgSysMenu, kHostControls};

// The host page as a Frequency page calls the tweak list.
plat::LResult HostProc(plat::Hwnd page, plat::Message m, plat::WParam w, plat::LParam l) {
  switch (m) {
    case plat::Msg::InitDialog:
      OpenTweakList(page);
      return 1;
    case plat::Msg::Command:
      HandleTweakCommand(page, int32_t(plat::LowWord(w)), plat::HighWord(w));
      return 0;
    case plat::Msg::HScroll:
      OnTweakScroll(page, w);
      return 0;
    default:
      return plat::DefWindowProc(page, m, w, l);
  }
}

class TweakList : public solver_test::DriverLoadedTest {
 protected:
  void SetUp() override {
    DriverLoadedTest::SetUp();
    InstallCadPlotResolver(ResolveOpenCadPlots);
    PlotControlOptions.multiplot = 0;
    ComponentTweakState = {};
    TweakReplotHook = nullptr;
    WindowHandleTable[kWinCadFrequencyDomain] = nullptr;
  }
  void TearDown() override {
    if (page_ != nullptr) plat::DestroyWindow(page_);
    if (probe_ != nullptr) plat::DestroyWindow(probe_);
    WindowHandleTable[kWinCadFrequencyDomain] = nullptr;
  }
  void Open() {
    BuildComponentLabels();
    page_ = plat::CreateDialog(kHostTemplate, nullptr, HostProc);
    ASSERT_NE(page_, nullptr);
    list_ = plat::GetDlgItem(page_, kTweakList);
  }
  void Key(uint32_t key) { plat::SendMessage(list_, plat::Msg::KeyDown, key, 0); }
  void Wheel(int16_t delta, bool ctrl = false) {
    plat::SendMessage(list_, plat::Msg::MouseWheel,
                      plat::MakeWParam(ctrl ? uint32_t(plat::kMouseControl) : 0u, uint16_t(delta)),
                      0);
  }
  void Select(int32_t row) { ASSERT_TRUE(plat::SelectRow(page_, kTweakList, row)); }
  std::string ValueText() const { return plat::GetDlgItemText(page_, kTweakValueStatic); }
  static float P(int32_t e, int32_t k) { return CadValueRecords[e]->parameters[k]; }
  // A "T" delay element (sub-kind 15) of `ms` with its transfer computed.
  static int32_t AddDelay(int32_t a, int32_t b, float ms) {
    const int32_t t =
        solver_test::AddElement(kCadSuperComponent, a, b, {{0, 1.0f}, {3, 15.0f}, {11, ms}});
    ComputeDelayTransfer(t);
    return t;
  }

  plat::Hwnd page_ = nullptr;
  plat::Hwnd list_ = nullptr;
  plat::Hwnd probe_ = nullptr;
};

// Rows are dense in element order; each type gives its rows and formats.
TEST_F(TweakList, RowsAndLabels) {
  solver_test::AddInput(1);                                                           // no row
  solver_test::AddElement(kCadSeriesLRCV, 1, 0, {{0, 2.0f}, {1, 0.5f}, {2, 47.0f}});  // 0..2
  solver_test::AddElement(kCadDriver, 1, 0);                                          // 3
  AddDelay(1, 2, 0.25f);                                                              // 4, 5
  solver_test::AddElement(kCadFilterModule, 2, 0, {{3, 3.0f}, {13, -6.0f}, {6, 1000.0f}});  // 6..10
  solver_test::AddR(2, 0, 4.7f);                                                            // 11
  solver_test::AddGround(0);
  CopyFieldText(CurrentDriverRecord->parameters.driver_model, "XW-8");
  struct Want {
    int32_t word;
    TweakRowKind kind;
    StepKind step;
    const char* label;
  };
  const Want want[] = {
      {2, TweakRowKind::Value, StepKind::Magnitude, "C0 = 47.00000 uF"},
      {1, TweakRowKind::Value, StepKind::Magnitude, "L1 = 0.50000 mH"},
      {0, TweakRowKind::Value, StepKind::Magnitude, "R2 = 2.00000 ohm"},
      {0, TweakRowKind::Driver, StepKind::Magnitude, "D3 XW-8"},
      {0, TweakRowKind::Value, StepKind::Magnitude, "A4 = 1.0000 Ku"},
      {11, TweakRowKind::Value, StepKind::Delay, "T5 = 0.2500 ms"},
      {13, TweakRowKind::Value, StepKind::SignedDb, "F6 = -6.00 Ku[dB]"},
      {6, TweakRowKind::Value, StepKind::Magnitude, "F7 = 1000.00 Hz[Fo]"},
      {11, TweakRowKind::Value, StepKind::Delay, "F8 = 0.000000 Del[ms]"},
      {9, TweakRowKind::Value, StepKind::Magnitude, "F9 = 0.333000 [Q]"},
      {10, TweakRowKind::Value, StepKind::SignedDb, "F10 = 8.00 Ku[dB]"},
      {0, TweakRowKind::Value, StepKind::Magnitude, "R11 = 4.70000 ohm"},
  };
  for (int32_t row = 0; row < int32_t(std::size(want)); ++row) {
    SCOPED_TRACE(row);
    TweakRow r;
    ASSERT_TRUE(FindTweakRow(row, &r));
    EXPECT_EQ(r.word, want[row].word);
    EXPECT_EQ(r.kind, want[row].kind);
    EXPECT_EQ(r.step, want[row].step);
    EXPECT_EQ(TweakRowLabel(row, r), want[row].label);
  }
  TweakRow r;
  EXPECT_FALSE(FindTweakRow(12, &r));
}

// 2.2 uF scrolled to 1000 % is 22 uF; "Restore Cmp Value" gives 2.2 uF and 100 % again.
TEST_F(TweakList, ScrollBarScalesFromTheValueAtSelection) {
  solver_test::AddInput(1);
  solver_test::AddR(1, 2, 1.0f);
  const int32_t c = solver_test::AddC(2, 0, 2.2f);
  solver_test::AddGround(0);
  Open();
  Select(1);
  EXPECT_EQ(ValueText(), "2.200000   100%");
  ASSERT_TRUE(plat::DragSlider(page_, kTweakScrollBar, 1000));
  EXPECT_FLOAT_EQ(P(c, 2), 22.0f);
  EXPECT_EQ(ValueText(), "22.000000   1000%");
  EXPECT_EQ(plat::ListGetText(page_, kTweakList, 1), "C1 = 22.00000 uF");
  EXPECT_STREQ(ComponentLabels[1], "C1 = 22.00000 uF");
  // Line steps and the thumb track: the track changes nothing yet.
  plat::SendMessage(page_, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollThumbTrack, 50), 0);
  EXPECT_FLOAT_EQ(P(c, 2), 22.0f);
  plat::SendMessage(page_, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollTop, 0), 0);
  EXPECT_NEAR(P(c, 2), 0.022f, 1e-7);
  plat::SendMessage(page_, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollLineUp, 0), 0);
  EXPECT_EQ(ComponentTweakState.percentage, 1) << "not below 1 %";
  ASSERT_TRUE(plat::PressButton(page_, kTweakRestoreValue));
  EXPECT_FLOAT_EQ(P(c, 2), 2.2f);
  EXPECT_EQ(ValueText(), "2.200000   100%");
  EXPECT_EQ(plat::ScrollBarGetPos(page_, kTweakScrollBar), 100);
}

// The bar scales the value the row had, read back whole from the base text: a value below a
// millionth is not cut to the "0.000000" that "%f" shows (which made 200 % and "Restore Cmp
// Value" write 0), and a value that no float holds at 1000 % is refused with nothing changed.
TEST_F(TweakList, BaseTextKeepsTheValueTheBarScales) {
  solver_test::AddInput(1);
  const int32_t c = solver_test::AddC(1, 2, 4.7e-7f);
  const int32_t r = solver_test::AddR(2, 0, 1e38f);
  solver_test::AddGround(0);
  Open();
  Select(0);
  EXPECT_EQ(ValueText(), "4.7e-07   100%");
  ASSERT_TRUE(plat::DragSlider(page_, kTweakScrollBar, 200));
  EXPECT_FLOAT_EQ(P(c, 2), 9.4e-7f);
  ASSERT_TRUE(plat::PressButton(page_, kTweakRestoreValue));
  EXPECT_EQ(P(c, 2), 4.7e-7f);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  Select(1);
  const std::string label = plat::ListGetText(page_, kTweakList, 1);
  for (const auto& act : std::vector<std::function<bool()>>{
           [&] { return plat::DragSlider(page_, kTweakScrollBar, 1000); },
           [&] { return plat::PressButton(page_, kTweakRestoreValue); }}) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(act());
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
              "Component Value 1e+38 Out Of Range (-3.4e+37-3.4e+37)");
    EXPECT_EQ(P(r, 0), 1e38f);
    EXPECT_EQ(plat::ListGetText(page_, kTweakList, 1), label);
  }
}

// Right and Left step by 10 %, the wheel with Ctrl by 1 %; Up and Down move the selection
// within 0..255.
TEST_F(TweakList, KeysAndWheelStepTheSelectedValue) {
  solver_test::AddInput(1);
  const int32_t r = solver_test::AddR(1, 0, 8.0f);
  solver_test::AddGround(0);
  Open();
  Select(0);
  Key(plat::Key::Right);
  EXPECT_FLOAT_EQ(P(r, 0), 8.0f * 1.1f);
  EXPECT_EQ(plat::ListGetText(page_, kTweakList, 0), "R0 = 8.80000 ohm");
  Key(plat::Key::Left);
  EXPECT_FLOAT_EQ(P(r, 0), 8.0f * 1.1f / 1.1f);
  const float before = P(r, 0);
  Wheel(120, true);
  EXPECT_FLOAT_EQ(P(r, 0), before * 1.01f);
  Wheel(-120, true);
  Wheel(30);  // less than a notch: still a step up
  EXPECT_FLOAT_EQ(P(r, 0), before * 1.01f / 1.01f * 1.1f);
  Key(plat::Key::Up);
  EXPECT_EQ(ComponentTweakState.selected_row, 0);
  ComponentTweakState.selected_row = 255;
  Key(plat::Key::Down);
  EXPECT_EQ(ComponentTweakState.selected_row, 255);
}

// A step stops at the ends of the value's range (1e-07 to 1e+09 ohm), as the value dialogs and
// the files hold it; the bar's percentages stop there too.
TEST_F(TweakList, StepsAndPercentagesStayInTheRange) {
  solver_test::AddInput(1);
  const int32_t r = solver_test::AddR(1, 2, 1e9f);
  const int32_t c = solver_test::AddC(2, 0, 1e-7f);
  solver_test::AddGround(0);
  Open();
  Select(0);
  Key(plat::Key::Right);
  EXPECT_EQ(P(r, 0), 1e9f);
  ASSERT_TRUE(plat::DragSlider(page_, kTweakScrollBar, 200));
  EXPECT_EQ(P(r, 0), 1e9f);
  Select(1);
  Key(plat::Key::Left);
  EXPECT_EQ(P(c, 2), 1e-7f);
  Key(plat::Key::Right);
  EXPECT_FLOAT_EQ(P(c, 2), 1.1e-7f);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// The F module's gain of -6 dB steps by 1 dB and stays negative; a delay row recomputes its
// transfer, the gain row of the same "T" does not.
TEST_F(TweakList, SignedGainAndDelayRows) {
  solver_test::AddInput(1);
  const int32_t f = solver_test::AddElement(kCadFilterModule, 1, 2, {{3, 0.0f}, {13, -6.0f}});
  const int32_t t = AddDelay(2, 3, 1.0f);
  solver_test::AddR(3, 0, 8.0f);
  solver_test::AddGround(0);
  Open();
  Select(0);
  Key(plat::Key::Right);
  EXPECT_FLOAT_EQ(P(f, 13), -5.0f);
  Key(plat::Key::Left);
  Key(plat::Key::Left);
  EXPECT_FLOAT_EQ(P(f, 13), -7.0f);
  EXPECT_EQ(plat::ListGetText(page_, kTweakList, 0), "F0 = -7.00 Ku[dB]");
  // Rows of "T": 3 gain, 4 delay.
  const int32_t i = 500;
  const double f_hz = FrequencyGrid[i];
  Select(3);
  Key(plat::Key::Right);
  EXPECT_FLOAT_EQ(CadValueRecords[t]->transfer_real[i],
                  float(std::cos(2 * M_PI * f_hz * 1.0 / 1000)));
  Select(4);
  Key(plat::Key::Right);
  const double ms = P(t, 11);
  EXPECT_FLOAT_EQ(float(ms), 1.1f);
  EXPECT_NEAR(CadValueRecords[t]->transfer_real[i], std::cos(2 * M_PI * f_hz * ms / 1000), 1e-5);
  EXPECT_NEAR(CadValueRecords[t]->transfer_imag[i], -std::sin(2 * M_PI * f_hz * ms / 1000), 1e-5);
}

// A driver row shows its label; the scroll bar changes no value on it.
TEST_F(TweakList, DriverRowShowsItsLabelAndKeepsValues) {
  solver_test::AddInput(1);
  const int32_t d = solver_test::AddElement(kCadDriver, 1, 0);
  solver_test::AddGround(0);
  CadElements[d]->driver_kind = 3;
  CopyFieldText(DriverSlotRecords[2]->parameters.driver_model, "MID-5");
  Open();
  Select(0);
  EXPECT_EQ(ValueText(), "M0 MID-5   100%");
  const CadValueRecord before = *CadValueRecords[d];
  plat::DragSlider(page_, kTweakScrollBar, 400);
  EXPECT_EQ(std::memcmp(&before, CadValueRecords[d], sizeof before), 0);
}

// "Global Restore" copies the saved values back, relists and selects row 0; with no plot
// window open nothing is solved.
TEST_F(TweakList, GlobalRestoreBringsEveryValueBack) {
  solver_test::AddInput(1);
  const int32_t r = solver_test::AddR(1, 2, 3.3f);
  const int32_t c = solver_test::AddC(2, 0, 4.7f);
  solver_test::AddGround(0);
  BackUpComponentValues(kCadMaxElements, int32_t(sizeof(CadValueRecord) / sizeof(float)));
  Open();
  Select(1);
  Key(plat::Key::Right);
  Select(0);
  plat::DragSlider(page_, kTweakScrollBar, 250);
  ASSERT_NE(P(r, 0), 3.3f);
  ASSERT_NE(P(c, 2), 4.7f);
  const int32_t written = CadRingLastWritten[kRingImpedance];
  ComponentTweakState.selected_row = 1;
  ASSERT_TRUE(plat::PressButton(page_, kTweakGlobalRestore));
  EXPECT_FLOAT_EQ(P(r, 0), 3.3f);
  EXPECT_FLOAT_EQ(P(c, 2), 4.7f);
  EXPECT_EQ(ComponentTweakState.selected_row, 0);
  EXPECT_EQ(plat::ListGetCurSel(page_, kTweakList), 0);
  EXPECT_EQ(plat::ListGetText(page_, kTweakList, 1), std::string(ComponentLabels[1]));
  EXPECT_EQ(ValueText(), "3.300000   100%");
  EXPECT_EQ(CadRingLastWritten[kRingImpedance], written);
  EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : Messages()[0]);
}

// Elements drawn after the backup, or replaced by another type at the same index, keep their
// own values and delay transfers: the backup holds nothing of them, also after a backup of the
// first three parameters. The ones backed up with the same type come back.
TEST_F(TweakList, GlobalRestoreLeavesElementsTheBackupDidNotHold) {
  solver_test::AddInput(1);
  const int32_t r = solver_test::AddR(1, 2, 3.3f);
  const int32_t c = solver_test::AddC(2, 0, 4.7f);
  BackUpComponentValues(kCadMaxElements, int32_t(sizeof(CadValueRecord) / sizeof(float)));
  // After the backup: the capacitor becomes an inductor-resistor, a delay block is drawn.
  CadElements[c]->type = kCadSeriesLRV;
  CadValueRecords[c]->parameters[0] = 1.5f;
  CadValueRecords[c]->parameters[1] = 2.2f;
  const int32_t t = solver_test::AddElement(kCadSuperComponent, 2, 0, {{3, 15.0f}, {11, 0.5f}});
  ComputeDelayTransfer(t);
  const CadValueRecord added = *CadValueRecords[t];
  const CadValueRecord replaced = *CadValueRecords[c];
  // A later backup of the first three parameters (a "Nodes" page opening) makes neither whole.
  BackUpComponentValues(kCadMaxElements, 3);
  CadValueRecords[r]->parameters[0] = 9.0f;
  Open();
  ASSERT_TRUE(plat::PressButton(page_, kTweakGlobalRestore));
  EXPECT_FLOAT_EQ(P(r, 0), 3.3f);
  EXPECT_EQ(std::memcmp(&replaced, CadValueRecords[c], sizeof replaced), 0);
  EXPECT_EQ(std::memcmp(&added, CadValueRecords[t], sizeof added), 0);
}

// While a value dialog steps its edits, the list swallows keys and wheel.
TEST_F(TweakList, ValueDialogOpenFreezesTheList) {
  solver_test::AddInput(1);
  const int32_t r = solver_test::AddR(1, 0, 8.0f);
  solver_test::AddGround(0);
  Open();
  ValueEditSavedProcs[0] = ComponentValueEditProc;
  Key(plat::Key::Right);
  Wheel(120);
  ValueEditSavedProcs[0] = nullptr;
  EXPECT_FLOAT_EQ(P(r, 0), 8.0f);
}

// A step re-solves the open crossover plot window: the impedance of the stepped load follows.
TEST_F(TweakList, StepResolvesTheOpenPlotWindow) {
  solver_test::ClearToEightOhmLoad();
  plat::WindowClass c;
  c.name = "TweakPlotProbe";
  c.proc = plat::DefWindowProc;
  plat::RegisterClass(c);
  probe_ =
      plat::CreateWindow("TweakPlotProbe", "CAD Frequency Domain ", 0, 0, 0, 100, 100, nullptr);
  WindowHandleTable[kWinCadFrequencyDomain] = probe_;
  Open();
  Select(0);
  Key(plat::Key::Left);
  for (int32_t i : {0, 749})
    EXPECT_NEAR(CadCurve(LatestCurveSlot(kRingImpedance))[i], 8.0f / 1.1f, 1e-3) << i;
  EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : Messages()[0]);
}

// The highlight redraws the selected element's symbol in the 2-pixel red pen at its pin 1
// minus the scroll offsets; nothing when the row does not exist.
TEST_F(TweakList, HighlightDrawsTheSelectedElementInRed) {
  CreateSharedGdiObjects();
  const int32_t r = solver_test::AddR(1, 0, 8.0f);
  CadElements[r]->type = kCadResistorH;
  CadElements[r]->pin1_x = 100;
  CadElements[r]->pin1_y = 60;
  CadScrollOffsets[0] = 20;
  CadScrollOffsets[1] = 10;
  ComponentTweakState.selected_row = 0;
  plat::Image image(200, 120);
  auto dc = plat::MakeImageDc(image);
  HighlightTweakedComponent(*dc);
  dc->Flush();
  plat::Image plain(200, 120);
  auto pdc = plat::MakeImageDc(plain);
  pdc->SelectPen(plat::SolidPen(2, plat::Rgb(192, 0, 0)));
  DrawCadSymbol(kCadResistorH, *pdc, 80, 50);
  pdc->Flush();
  EXPECT_TRUE(image == plain);
  int red = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) red += image.Pixel(x, y) == plat::Rgb(192, 0, 0);
  EXPECT_GT(red, 10);
  ComponentTweakState.selected_row = 5;
  plat::Image empty(200, 120);
  auto edc = plat::MakeImageDc(empty);
  HighlightTweakedComponent(*edc);
  edc->Flush();
  EXPECT_TRUE(empty == plat::Image(200, 120));
  CadScrollOffsets[0] = CadScrollOffsets[1] = 0;
}

}  // namespace
}  // namespace kv
