// The "Driver Transfer Function" window as the started program paints it:
// the rows of the work curves for their kinds of value (level on the seventh
// line at the reference, the guiding filter at +90 dB, phase clamped at the
// bottom, impedance at the decimal ohms per division), the left labels of
// each plot kind, the frequency marks and labels of two ranges, and the
// window's filter read-out at the bin under the mouse.
#include "dsp/screens/transfer_function_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/solver/cad_plot_settings.h"
#include "dsp/screens/tests/design_plot_test_support.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_transfer_function.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr plat::Colour kGridGreen = plat::Rgb(0, 128, 0);

class TransferFunctionPlot : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    FrequencyRangeCodes[0] = 4;
    FrequencyRangeCodes[1] = 5;
    plat::SendMessage(FrameWindow, plat::Msg::Command, plat::WParam(cmd::kDriverEditor), 0);
    ASSERT_TRUE(plat::SelectRow(WindowHandle(kWinTabEditorControl), kContainerTabControlId, 3));
    plot_ = WindowHandle(kWinTransferFunction);
    ASSERT_NE(plot_, nullptr);
    for (int32_t c = 0; c < 38; ++c) TransferFunctionCurves[c][750] = 0.0f;
    SetScales("90", "5", "10");
  }
  void TearDown() override {
    plat::Dc::TraceTexts(nullptr);
    StartedProgram::TearDown();
  }

  static void SetScales(const char* reference, const char* dbStep, const char* ohmStep) {
    CopyFieldText(ScaleText(kScaleSplCentre), 11, reference);
    CopyFieldText(ScaleText(kScaleSplResolution), 11, dbStep);
    CopyFieldText(ScaleText(kScaleImpedance), 11, ohmStep);
  }
  void Repaint() {
    RepaintChild(kWinTransferFunction);
    plat::PumpMessages();
  }
  static void ShowConstant(int32_t curve, float value) {
    std::fill_n(TransferFunctionCurves[curve], 750, value);
    TransferFunctionCurves[curve][750] = 1.0f;
  }
  // Whether the colour lies in column x within one row of y.
  bool Near(int32_t x, int32_t y, plat::Colour colour) {
    plat::Dc* dc = plat::GetDc(plot_);
    bool found = false;
    for (int32_t d = -1; d <= 1; ++d) found = found || dc->GetPixel(x, y + d) == colour;
    plat::ReleaseDc(plot_, dc);
    return found;
  }
  ClientSize Size() const { return ChildClientSize[kWinTransferFunction]; }
  double Division() const { return (Size().height - 40) / 18.0; }

  plat::Hwnd plot_ = nullptr;
};

TEST_F(TransferFunctionPlot, CurvesLieOnTheRowsOfTheirKindOfValue) {
  struct Case {
    const char* name;
    int32_t curve;
    float value;
    const char* ohmStep;
    plat::Colour pen;
    double row;  // by hand, from H and e
  };
  const double H = Size().height, e = Division();
  const Case cases[] = {
      {"SPL reference at R: the seventh line", 0, 90.0f, "10", plat::Rgb(192, 0, 192), 20 + 7 * e},
      {"a level 10 dB under R, two divisions lower", 2, 80.0f, "10", plat::Rgb(0, 0, 192),
       20 + 9 * e},
      {"guiding filter at R - 90 (dB re 90 dB): the seventh line", 9, 0.0f, "10",
       plat::Rgb(255, 128, 0), 20 + 7 * e},
      {"phase lag 180 (a true -180): the bottom, clamped", 3, 180.0f, "10", plat::Rgb(128, 0, 0),
       H - 21},
      {"phase lag 60: three divisions under the middle", 7, 60.0f, "10", plat::Rgb(128, 0, 0),
       20 + 12 * e},
      {"10 ohm at 2.5 ohm a division: four divisions up", 4, 10.0f, "2.5", plat::Rgb(192, 0, 192),
       H - 20 - 4 * e},
      {"10 ohm at a refused 0 ohm a division: the start-up 10 ohm a division, one up", 6, 10.0f,
       "0", plat::Rgb(0, 0, 192), H - 20 - e},
      {"40 degrees a division", 13, 80.0f, "10", plat::Rgb(192, 0, 0), 20 + 11 * e},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32_t k = 0; k < 38; ++k) TransferFunctionCurves[k][750] = 0.0f;
    SetScales("90", "5", c.ohmStep);
    ShowConstant(c.curve, c.value);
    Repaint();
    const int32_t x = int32_t(60.0 + 301.0 * (Size().width - 80) / 750.0);  // bin 300
    EXPECT_TRUE(Near(x, int32_t(c.row), c.pen)) << "column " << x << " row " << int32_t(c.row);
  }
}

TEST_F(TransferFunctionPlot, LeftLabelsFollowThePlotKind) {
  std::vector<plat::Dc::TracedText> texts;
  auto column = [&](int32_t x) {
    std::vector<std::string> out;
    for (const auto& t : texts)
      if (t.cell.left == x && t.cell.top < Size().height - 16) out.push_back(t.text);
    return out;
  };
  SharedPlotKind = 2;
  plat::Dc::TraceTexts(&texts);
  Repaint();
  plat::Dc::TraceTexts(nullptr);
  std::vector<std::string> ohms = column(3);
  ASSERT_EQ(ohms.size(), 19u);
  EXPECT_EQ(ohms.front(), "180");  // 18 x 10 ohm, whole
  EXPECT_EQ(ohms[17], "10");
  EXPECT_EQ(ohms.back(), "0");
  std::vector<std::string> degrees = column(30);
  ASSERT_EQ(degrees.size(), 19u);
  EXPECT_EQ(degrees.front(), "180");
  EXPECT_EQ(degrees[9], "0");
  EXPECT_EQ(degrees.back(), "-180");
  std::vector<std::string> right = column(Size().width - 17);
  ASSERT_EQ(right.size(), 18u);
  EXPECT_EQ(right.front(), "180");
  EXPECT_EQ(right.back(), "10");

  SharedPlotKind = 1;
  texts.clear();
  plat::Dc::TraceTexts(&texts);
  Repaint();
  plat::Dc::TraceTexts(nullptr);
  const std::vector<std::string> decibels = column(3);
  ASSERT_EQ(decibels.size(), 19u);
  EXPECT_EQ(decibels.front(), "125");  // 7 D + R
  EXPECT_EQ(decibels[7], "90");
  EXPECT_EQ(decibels.back(), "35");
  const auto title = std::find_if(texts.begin(), texts.end(), [](const auto& t) {
    return t.text == "SPL / Phase vs. Frequency";
  });
  ASSERT_NE(title, texts.end());
  EXPECT_EQ(title->cell.left, Size().width / 2 - 80);

  // Another kind: no left labels, no title.
  SharedPlotKind = 3;
  texts.clear();
  plat::Dc::TraceTexts(&texts);
  Repaint();
  plat::Dc::TraceTexts(nullptr);
  EXPECT_TRUE(column(3).empty());
  EXPECT_TRUE(column(30).empty());
}

// The labels show whole decibels: a level or a step with a fraction, from the shared scale
// dialog or a project, is said by the tab's command that draws and drawn at its start-up value
// (90 dB, 5 dB per division), never cut to the whole number below it. Labels: line k reads the
// reference plus (7 - k) steps.
TEST_F(TransferFunctionPlot, LevelScalesTheLabelsCannotShowAreSaidAndDrawnAtTheirStartUpValues) {
  const design_plot_test::LevelScaleCase cases[] = {
      {"87", "3", 87, 3, ""},
      {"-200", "10", -200, 10, ""},
      {"87", "2.5", 87, 5, "SPL Resolution 2.5 Out Of Range (1-100 dB)"},  // was drawn as 2
      {"87.5", "3", 90, 3, "SPL Centre 87.5 Out Of Range (-200-200 dB)"},  // was drawn as 87
      {"87", "0.5", 87, 5, "SPL Resolution 0.5 Out Of Range (1-100 dB)"},  // was 0: no divisions
  };
  plat::Hwnd page = CurrentTabPage;
  ASSERT_EQ(plat::GetClassName(page), "TransferFunction");
  std::vector<plat::Dc::TracedText> texts;
  for (const auto& c : cases) {
    const std::string where = std::string(c.reference) + " dB, " + c.step + " dB/div";
    SCOPED_TRACE(where);
    SetScales(c.reference, c.step, "10");
    plat::ClearMessageBoxRecord();
    texts.clear();
    plat::Dc::TraceTexts(&texts);
    ASSERT_TRUE(plat::PressButton(page, kTfClear));  // the tab's command that repaints the plot
    plat::PumpMessages();
    plat::Dc::TraceTexts(nullptr);
    EXPECT_EQ(plat::ShownMessageTexts(), *c.message == '\0' ? std::vector<std::string>{}
                                                            : std::vector<std::string>{c.message});
    std::vector<std::string> decibels;
    for (const auto& t : texts)
      if (t.cell.left == 3 && t.cell.top < Size().height - 16) decibels.push_back(t.text);
    ASSERT_EQ(decibels.size(), 19u);
    design_plot_test::ExpectLevelLabels([&](int32_t line) { return decibels[size_t(line)]; },
                                        c.drawnReference, c.drawnStep, where);
  }
}

TEST_F(TransferFunctionPlot, FrequencyMarksAndLabelsOfTwoRanges) {
  // Wide enough for every label of five decades.
  plat::MoveWindow(plot_, 0, 0, 1500, 500, true);
  plat::PumpMessages();
  struct Case {
    int32_t start, stop;
    int32_t marks, labels;
    const char* dropped;  // a label left out
  };
  // 20 Hz to 20 kHz has 18 marks that take a label; the last, "20k", would
  // cover "Hz" at the same place and is left out.
  const Case cases[] = {{0, 7, 46, 30, nullptr}, {4, 5, 28, 17, "20k"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.stop));
    FrequencyRangeCodes[0] = c.start;
    FrequencyRangeCodes[1] = c.stop;
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    Repaint();
    plat::Dc::TraceTexts(nullptr);
    // The dotted vertical lines cross row 25 (rows 19, 21, ... carry their dots).
    plat::Dc* dc = plat::GetDc(plot_);
    int32_t marks = 0;
    for (int32_t x = 59; x <= Size().width - 19; ++x) marks += dc->GetPixel(x, 25) == kGridGreen;
    plat::ReleaseDc(plot_, dc);
    EXPECT_EQ(marks, c.marks);
    int32_t labels = 0;
    bool hz = false;
    for (const auto& t : texts) {
      if (t.cell.top < Size().height - 16 || t.cell.left < 58) continue;
      hz = hz || t.text == "Hz";
      labels += t.text != "Hz";
      if (c.dropped != nullptr) {
        EXPECT_NE(t.text, c.dropped);
      }
    }
    EXPECT_EQ(labels, c.labels);
    EXPECT_TRUE(hz);
  }
}

TEST_F(TransferFunctionPlot, FilterReadoutIsCurveNineAtTheBinPlus90) {
  CurrentDriverRecord->driver_plot_mode = 0;
  for (int32_t i = 0; i < 750; ++i) TransferFunctionCurves[9][i] = -0.01f * float(i);
  Repaint();
  // Beyond bin 660, where a read 90 bins further on would leave the curve.
  for (int32_t bin : {100, 700}) {
    const int32_t x = int32_t(60.0 + (bin + 0.5) * (Size().width - 80) / 750.0);
    plat::SendMessage(plot_, plat::Msg::MouseMove, 0, plat::MakeLParam(x, 100));
    const std::string title = plat::GetWindowText(plot_);
    const size_t at = title.find("Bin = ");
    ASSERT_NE(at, std::string::npos) << title;
    const int32_t shown = std::atoi(title.c_str() + at + 6);
    EXPECT_NEAR(shown, bin, 1);
    char expected[32];
    std::snprintf(expected, sizeof expected, "Filter = %.2fdB", 90.0 - 0.01 * shown);
    EXPECT_NE(title.find(expected), std::string::npos) << title;
  }
}

}  // namespace
}  // namespace kv
