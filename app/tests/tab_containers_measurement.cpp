// The measurement container's window sets and method, its requests from
// other screens and its end; the enclosure optimizer's result list, run
// timers, "Clear" and row apply; the pressure legend of the FEM container.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/tab_containers.h"
#include "app/testing/startup_fixture.h"
#include "enclosure/screens/enclosure_optimizer_runs.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "measurement/processing/last_measurement_flags.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/testing/ui_test_support.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_tab_containers.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

bool OpenMeasurementChild(int32_t childNumber) {
  const int32_t id = ChildWindowIdOfNumber(childNumber);
  return WindowHandle(id) != nullptr && plat::IsWindow(WindowHandle(id));
}

void ClickMeasurementTab(TabContainerId container, int32_t index) {
  plat::Hwnd dialog = WindowHandleTable[TabContainer(container).handleId];
  ASSERT_TRUE(plat::SelectRow(dialog, kContainerTabControlId, index));
}

class MeasurementContainerTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    LastMeasurementWasSpl = 0;
    LastMeasurementWasImpedance = 0;
    mls_ = OpenTabContainer(kTabMlsControl);
    ASSERT_NE(mls_, nullptr);
  }
  plat::Hwnd mls_ = nullptr;
};

TEST_F(MeasurementContainerTest, OpensOnTheMlsPageWithItsTwoWindows) {
  EXPECT_EQ(plat::GetWindowText(mls_), "MLS / ESS Measurements Control");
  EXPECT_EQ(plat::TabGetCount(mls_, kContainerTabControlId), 10);
  ASSERT_NE(MeasurementTabPage, nullptr);
  EXPECT_EQ(plat::GetClassName(MeasurementTabPage), "TAB_MLS_Acquire");
  EXPECT_EQ(AcquisitionPage, MeasurementTabPage);
  EXPECT_EQ(MeasurementPageKind, 0);
  EXPECT_TRUE(OpenMeasurementChild(25));
  EXPECT_TRUE(OpenMeasurementChild(26));
  // Its page is its own: the shared slot keeps the driver editor's page.
  EXPECT_NE(CurrentTabPage, MeasurementTabPage);
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "DriverEditor");
}

TEST_F(MeasurementContainerTest, CsdKeepsImpulseAndPolarWindowsCepstrumClosesTheImpulse) {
  OpenChildIfAbsent(ChildWindowIdOfNumber(64));
  OpenChildIfAbsent(ChildWindowIdOfNumber(67));
  ClickMeasurementTab(kTabMlsControl, 4);  // "CSD"
  EXPECT_EQ(plat::GetClassName(MeasurementTabPage), "TAB_MLS_CSD");
  EXPECT_TRUE(OpenMeasurementChild(26));
  EXPECT_TRUE(OpenMeasurementChild(64));
  EXPECT_TRUE(OpenMeasurementChild(67));
  EXPECT_FALSE(OpenMeasurementChild(25));
  for (int32_t n : {29, 46, 65, 66}) EXPECT_TRUE(OpenMeasurementChild(n)) << n;
  EXPECT_EQ(AcquisitionPage, nullptr);

  ClickMeasurementTab(kTabMlsControl, 8);  // "Cepstrum"
  EXPECT_FALSE(OpenMeasurementChild(26));
  for (int32_t n : {64, 67, 29, 46, 65, 66, 25}) EXPECT_FALSE(OpenMeasurementChild(n)) << n;
  EXPECT_TRUE(OpenMeasurementChild(62));
  EXPECT_TRUE(OpenMeasurementChild(63));
}

TEST_F(MeasurementContainerTest, TurntableOpensTheFourAnsiWindows) {
  ClickMeasurementTab(kTabMlsControl, 9);
  for (int32_t n : {25, 26, 69, 70, 71, 72}) EXPECT_TRUE(OpenMeasurementChild(n)) << n;
  ClickMeasurementTab(kTabMlsControl, 7);  // "RT60" closes them and the frequency window
  for (int32_t n : {25, 69, 70, 71, 72}) EXPECT_FALSE(OpenMeasurementChild(n)) << n;
  EXPECT_TRUE(OpenMeasurementChild(58));
  EXPECT_TRUE(OpenMeasurementChild(26));
}

TEST_F(MeasurementContainerTest, MethodFollowsTheMethodTabsOnly) {
  struct Step {
    int32_t tab;
    int32_t kind;
    bool acquisition;
  };
  const Step steps[] = {
      {1, 1, true},   // ESS
      {3, 1, false},  // Post Processing keeps the method
      {5, 5, true},   // RLC
      {6, 5, false},  // Calculator keeps it
      {9, 0, true},   // MLS Turntable: MLS again
      {2, 2, false},  // T/S
  };
  for (const Step& s : steps) {
    ClickMeasurementTab(kTabMlsControl, s.tab);
    EXPECT_EQ(MeasurementPageKind, s.kind) << "tab " << s.tab;
    EXPECT_EQ(AcquisitionPage, s.acquisition ? MeasurementTabPage : nullptr) << "tab " << s.tab;
  }
}

TEST_F(MeasurementContainerTest, PostProcessingShowsItsPageOfTheFrequencyWindow) {
  const int32_t window = ChildWindowIdOfNumber(25);
  plat::Hwnd tabs = TabHostControl[window];
  ASSERT_NE(tabs, nullptr) << "the MLS frequency window holds its pages in a tab control";
  ClickMeasurementTab(kTabMlsControl, 3);
  EXPECT_EQ(plat::TabGetCurSel(plat::GetParent(tabs), plat::GetDlgCtrlId(tabs)), 6);
  ClickMeasurementTab(kTabMlsControl, 5);  // "RLC"
  EXPECT_EQ(plat::TabGetCurSel(plat::GetParent(tabs), plat::GetDlgCtrlId(tabs)), 4);
}

TEST_F(MeasurementContainerTest, ARequestTakesTheIndexFromTheMessage) {
  // As "Import Balloon Data" opens the turntable page: the index travels as
  // the first argument, the source is another window.
  const plat::NotifyHeader header{FrameWindow, 9, plat::NotifyCode::TabSelChange};
  plat::SendMessage(TabContainerControl[kTabMlsControl], plat::Msg::Notify, 9,
                    reinterpret_cast<plat::LParam>(&header));
  EXPECT_EQ(plat::GetClassName(MeasurementTabPage), "TAB_MLS_Turntable");
}

struct EndCase {
  int32_t spl;
  int32_t impedance;
  int32_t modeBefore;
  int32_t modeAfter;
};

class MeasurementEnd : public MeasurementContainerTest,
                       public ::testing::WithParamInterface<EndCase> {};

TEST_P(MeasurementEnd, LeavesTheDriverEditorInTheViewOfTheLastAcquisition) {
  const EndCase& c = GetParam();
  ASSERT_NE(CurrentDriverRecord, nullptr);
  ClickMeasurementTab(kTabMlsControl, 1);
  CurrentDriverRecord->driver_plot_mode = c.modeBefore;
  LastMeasurementWasSpl = c.spl;
  LastMeasurementWasImpedance = c.impedance;
  plat::Hwnd page = MeasurementTabPage;
  plat::SendMessage(mls_, plat::Msg::Close);
  EXPECT_FALSE(plat::IsWindow(mls_));
  EXPECT_FALSE(plat::IsWindow(page));
  EXPECT_EQ(WindowHandle(kWinTabMlsControl), nullptr);
  EXPECT_EQ(MeasurementTabPage, nullptr);
  EXPECT_EQ(AcquisitionPage, nullptr);
  EXPECT_EQ(MeasurementPageKind, 0);
  EXPECT_EQ(CurrentDriverRecord->driver_plot_mode, c.modeAfter);
}

INSTANTIATE_TEST_SUITE_P(Flags, MeasurementEnd,
                         ::testing::Values(EndCase{0, 1, 0, 1},  // impedance
                                           EndCase{1, 0, 1, 0},  // SPL
                                           EndCase{0, 0, 1, 1},  // neither: unchanged
                                           EndCase{0, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                           const EndCase& c = info.param;
                           return "Spl" + std::to_string(c.spl) + "Impedance" +
                                  std::to_string(c.impedance) + "Mode" +
                                  std::to_string(c.modeBefore);
                         });

// ---- Enclosure optimizer ------------------------------------------------------

TEST(OptimizerRowText, ColumnsShiftByTheShortValuesBefore) {
  // "0.00" is 4 characters: each such value shifts the following ones by 4.
  const float zeros[9] = {};
  char text[200];
  FormatOptimizerResultRow(zeros, text, sizeof text);
  ASSERT_EQ(std::strlen(text), 158u);
  std::string expected(158, ' ');
  const int32_t starts[9] = {0, 19, 38, 57, 76, 95, 114, 133, 147};
  for (int32_t s : starts) expected.replace(size_t(s), 4, "0.00");
  EXPECT_EQ(std::string(text), expected);

  // 8 characters or more fill their column and shift nothing; longer ones are cut.
  const float mixed[9] = {12345.678f, 1.5f, 98765432.0f, 0, 0, 0, 0, 0, 0};
  FormatOptimizerResultRow(mixed, text, sizeof text);
  EXPECT_EQ(std::string(text, 8), "12345.68");
  EXPECT_EQ(std::string(text + 15, 4), "1.50");
  EXPECT_EQ(std::string(text + 34, 8), "98765432");  // 30 + (8 - 4), cut from 11
  EXPECT_EQ(std::string(text + 49, 4), "0.00");      // 45 + 4
}

TEST(OptimizerValueText, SixDecimalsCutToSevenCharacters) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{0.25f, "0.25000"},   {123.5f, "123.500"},     {42.0f, "42.0000"},
               {-1.125f, "-1.1250"}, {1234567.0f, "1234567"}, {0.0f, "0.00000"}};
  for (const auto& c : cases) {
    char text[11];
    FormatOptimizerValueText(c.value, text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

class OptimizerBoxTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    box_ = OpenTabContainer(kTabEnclosureOptimization);
    ASSERT_NE(box_, nullptr);
  }
  plat::Hwnd box_ = nullptr;
};

TEST_F(OptimizerBoxTest, ListShowsThirtyRowsAndClearResetsEverything) {
  EXPECT_EQ(plat::ListGetCount(box_, kOptimizerResultList), 30);
  EXPECT_EQ(EnclosureOptimizerListOwner, box_);
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "EditSealedReference");
  ASSERT_NE(EnclosureOptimizerResultRows, nullptr);
  EnclosureOptimizerResultRows[4][0] = 1.25f;
  EnclosureOptimizerRun = 17;
  EnclosureOptimizerBoxType = 2;
  ASSERT_TRUE(plat::PressButton(box_, kOptimizerClearButton));
  EXPECT_EQ(EnclosureOptimizerResultRows[4][0], 0.0f);
  EXPECT_EQ(EnclosureOptimizerRun, 0);
  EXPECT_EQ(EnclosureOptimizerBoxType, 0);
  ASSERT_EQ(plat::ListGetCount(box_, kOptimizerResultList), 30);
  EXPECT_EQ(plat::ListGetText(box_, kOptimizerResultList, 4).substr(0, 4), "0.00");
}

TEST_F(OptimizerBoxTest, ATimerSeriesMakesThirtyRunsOnePerTick) {
  // A driver the vented runs can fit (a failing guard would end the series at once).
  ASSERT_NE(CurrentDriverRecord, nullptr);
  for (const auto& [field, text] : {std::pair<int32_t, const char*>{kFieldFs, "30"},
                                    {kFieldQts, "0.4"},
                                    {kFieldVas, "80"},
                                    {kFieldEfficiency, "88"}})
    SetDriverText(*CurrentDriverRecord, field, text);
  EnclosureOptimizerRun = 0;
  ASSERT_TRUE(plat::SetTimer(box_, kVentedOptimizerTimer, kOptimizerTickMs));
  // Switching the tab does not stop the series.
  ASSERT_TRUE(plat::SelectRow(box_, kContainerTabControlId, 2));
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "EditBP2Reference");
  // Thirty fits take a few seconds under the sanitisers and longer on a loaded machine: the
  // wait ends when the thirtieth run is in, the deadline only bounds a series that stalls.
  EXPECT_TRUE(plat::uitest::PumpUntil([] { return EnclosureOptimizerRun >= 30; }, 120000));
  // No tick follows the last run.
  plat::uitest::PumpUntil([] { return false; }, 300);
  EXPECT_EQ(EnclosureOptimizerRun, 30);
}

TEST_F(OptimizerBoxTest, AClickedRowGoesIntoTheDriverWhileThePlotIsOpen) {
  ASSERT_NE(CurrentDriverRecord, nullptr);
  ASSERT_NE(EnclosureOptimizerCurves, nullptr);
  float* row = EnclosureOptimizerResultRows[3];
  const float values[9] = {0.5f, 30.0f, 0.25f, 123.5f, 42.0f, 31.0f, 55.5f, 0.7f, 61.0f};
  std::memcpy(row, values, sizeof values);
  CopyFieldText(CurrentDriverRecord->enclosure_box_texts[0], "180.0");

  // Without the optimizer plot only the plot refresh happens.
  EnclosureOptimizerBoxType = 2;
  ASSERT_TRUE(plat::SelectRow(box_, kOptimizerResultList, 3));
  EXPECT_STREQ(CurrentDriverRecord->enclosure_box_texts[0], "180.0");

  OpenChildIfAbsent(kWinEnclosureOptimizer);
  EnclosureOptimizerCurves[23][750] = 0.0f;
  ASSERT_TRUE(plat::SelectRow(box_, kOptimizerResultList, 2));
  ASSERT_TRUE(plat::SelectRow(box_, kOptimizerResultList, 3));
  const char(*t)[11] = CurrentDriverRecord->enclosure_box_texts;
  EXPECT_STREQ(t[0], "0.25000");  // rear Vb from Vb1
  EXPECT_STREQ(t[1], "55.5000");  // front Vb from Vb2
  EXPECT_STREQ(t[2], "123.500");  // rear Qb from Qb1
  EXPECT_STREQ(t[3], "0.70000");  // front Qb from Qb2
  EXPECT_STREQ(t[4], "42.0000");  // rear Fb from Fb1
  EXPECT_STREQ(t[5], "61.0000");  // front Fb from Fb2
  EXPECT_EQ(EnclosureOptimizerVariables[kOptVb2], 55.5f);
  EXPECT_EQ(EnclosureOptimizerCurves[23][750], 1.0f);
  EXPECT_EQ(EnclosureOptimizerSelectedRow, 3);
}

// The left edges of the runs of dark ink in rows top..bottom (exclusive) of a picture, runs
// closer than `gap` columns joined: the words of a line of text.
std::vector<int32_t> OptimizerInkRunStarts(const plat::Image& image, int32_t left, int32_t right,
                                           int32_t top, int32_t bottom, int32_t gap) {
  std::vector<int32_t> starts;
  int32_t last = -1000;
  for (int32_t x = left; x < right; ++x) {
    bool ink = false;
    for (int32_t y = top; y < bottom && !ink; ++y) {
      const plat::Colour c = image.Pixel(x, y);
      ink = plat::RedOf(c) + plat::GreenOf(c) + plat::BlueOf(c) < 3 * 110;
    }
    if (!ink) continue;
    if (x - last > gap) starts.push_back(x);
    last = x;
  }
  return starts;
}

// The first rows from `from` down that hold dark ink between left and right: a line of text.
std::pair<int32_t, int32_t> OptimizerInkRows(const plat::Image& image, int32_t left, int32_t right,
                                             int32_t from, int32_t to) {
  auto inked = [&](int32_t y) {
    return !OptimizerInkRunStarts(image, left, right, y, y + 1, 0).empty();
  };
  int32_t top = from;
  while (top < to && !inked(top)) ++top;
  int32_t bottom = top;
  while (bottom < to && inked(bottom)) ++bottom;
  return {top, bottom};
}

// "Error ----- Ref-3dB ---- Vb1[lt] ..." names the nine columns of the rows below it: each
// name starts over the number it names, the ninth "Fb2[Hz]" over Fb2 as the first "Error" over
// the error. The rows count characters in the list's small font and the header stands in the
// dialog's; laid out as one label its names drifted right of their numbers ("Fb1[Hz]" over Qb1).
class OptimizerHeaderTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
  }
};

TEST_F(OptimizerHeaderTest, NamesStandOverTheirColumns) {
  ASSERT_NE(EnclosureOptimizerResultRows, nullptr);
  const float values[9] = {1.25f, 38.5f, 42.75f, 0.71f, 35.5f, 120.25f, 18.5f, 1.05f, 96.5f};
  std::memcpy(EnclosureOptimizerResultRows[0], values, sizeof values);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kEnclosureOptimization));
  plat::Hwnd box = WindowHandle(kWinEnclosureOptimizationBox);
  ASSERT_NE(box, nullptr);
  plat::Hwnd list = plat::GetDlgItem(box, kOptimizerResultList);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(plat::ListGetText(box, kOptimizerResultList, 0).substr(0, 4), "1.25");
  const plat::Rect listBox = plat::GetWindowRect(list);
  const plat::Image shown = plat::CaptureClientArea(box);
  const int32_t left = listBox.left, right = listBox.right - 20;  // short of the scroll bar
  // The header's line above the list; its capitals and digits reach its top rows, the dashes
  // between the names do not.
  const auto [headTop, headBottom] = OptimizerInkRows(shown, left, right, 0, listBox.top);
  ASSERT_LT(headTop, headBottom);
  const std::vector<int32_t> names =
      OptimizerInkRunStarts(shown, left, right, headTop, headTop + 3, 10);
  // The first row of the list.
  const auto [rowTop, rowBottom] =
      OptimizerInkRows(shown, left + 2, right, listBox.top + 2, listBox.bottom);
  ASSERT_LT(rowTop, rowBottom);
  const std::vector<int32_t> numbers =
      OptimizerInkRunStarts(shown, left, right, rowTop, rowBottom, 10);
  ASSERT_EQ(numbers.size(), 9u);
  ASSERT_EQ(names.size(), 9u);
  for (size_t k = 0; k < 9; ++k) {
    EXPECT_NEAR(names[k], numbers[k], 5) << "column " << k;
    if (k > 0) {
      EXPECT_GT(names[k], numbers[k - 1] + 10) << "column " << k;
    }
  }
}

// ---- FEM legend ----------------------------------------------------------------

TEST_F(MeasurementContainerTest, FemContainerPaintsThePressureLegend) {
  plat::Hwnd fem = OpenTabContainer(kTabFemControl);
  ASSERT_NE(fem, nullptr);
  plat::InvalidateWindow(fem, true);
  plat::UpdateWindow(fem);
  const plat::Image shown = plat::CaptureClientArea(fem);
  ASSERT_FALSE(shown.IsNull());
  // Cell k spans y = 10 + 10k .. 20 + 10k at x = 10..30; sample its middle.
  const struct {
    int32_t cell;
    plat::Colour colour;
  } cells[] = {{0, plat::Rgb(128, 0, 0)},    // dark red at the top
               {17, plat::Rgb(64, 164, 0)},  // last of the red-to-green half
               {18, plat::Rgb(0, 164, 0)},   // green again below the middle
               {35, plat::Rgb(0, 0, 128)}};  // dark blue at the bottom
  for (const auto& c : cells)
    EXPECT_EQ(shown.Pixel(20, 15 + 10 * c.cell), c.colour) << "cell " << c.cell;
  EXPECT_EQ(shown.Pixel(20, 10), plat::Rgb(0, 0, 0));  // the black frame of cell 0
}

}  // namespace
}  // namespace kv
