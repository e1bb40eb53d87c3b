// The component value list in a real page's value-list window with the real schematic window:
// the lines by element kind and selection (numbered by the label walk), the ten-line limit, the
// eight-character numbers, the working copy's values, the locks written on the way, the
// symbols redrawn green or black at pin minus scroll offsets, the list without the schematic,
// the list repainting itself, and the path from menu 804 and the "Optimization" tab to the
// green symbol in the schematic's picture.
#include "crossover/schematic/component_value_list.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/command_ids.h"
#include "shell/child_window_rules.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/optimizer_state.h"

namespace kv::cad_test {
namespace {

constexpr plat::Colour kGreen = plat::Rgb(0, 164, 0);
constexpr plat::Colour kListRed = plat::Rgb(164, 0, 0);

constexpr std::array<plat::ControlDef, 1> kListPageControls = {
    {{plat::ControlKind::Static, kComponentValueListStatic, "", 4, 4, 100, 90}}};
constexpr plat::DialogTemplate kListPage = {
    "ValueListTestPage", "Value list",     10, 10, 120, 110, "", 8,
    plat::kDlgVisible,   kListPageControls};

plat::LResult ListPageProc(plat::Hwnd, plat::Message, plat::WParam, plat::LParam) {
  return 0;
}

struct Part {
  int32_t type;
  std::vector<std::pair<int32_t, float>> values;  // into the live and the working copy
  int32_t x = 100, y = 100;
};

class ValueList : public CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    ClearCad();
    CadScrollOffsets[0] = CadScrollOffsets[1] = 0;
    page_ = plat::CreateDialog(kListPage, frame_, ListPageProc);
    ASSERT_NE(page_, nullptr);
    list_ = MakeComponentValueListWindow(page_, kComponentValueListStatic);
    ASSERT_NE(list_, nullptr);
    ASSERT_EQ(ComponentValueListWindowOf(page_, kComponentValueListStatic), list_);
  }
  void TearDown() override {
    plat::Dc::TraceTexts(nullptr);
    if (plat::IsWindow(page_)) plat::DestroyWindow(page_);
    CadProgramTest::TearDown();
  }

  static void Place(std::initializer_list<Part> parts) {
    for (const Part& p : parts) {
      const int32_t i = CadElementCount++;
      CadElementRecord& e = *CadElements[i];
      e.type = p.type;
      e.pin1_x = p.x;
      e.pin1_y = p.y;
      for (const auto& [k, v] : p.values) {
        CadValueRecords[i]->parameters[k] = v;
        OptimizerValueRecords[i]->parameters[k] = v;
      }
    }
  }
  static void Flags(std::initializer_list<int32_t> flags) {
    int32_t s = 0;
    for (const int32_t f : flags) ComponentOptimizeFlags[s++] = f;
  }

  // The lines written at x = 5 by one call, top to bottom, with their rows 11 pixels apart.
  std::vector<std::string> ListedLines() {
    std::vector<plat::Dc::TracedText> drawn;
    plat::Dc::TraceTexts(&drawn);
    EXPECT_EQ(DrawComponentValueList(list_), 0);
    plat::Dc::TraceTexts(nullptr);
    std::vector<std::string> lines;
    int32_t top = -1;
    for (const auto& t : drawn) {
      if (t.cell.left != 5) continue;
      if (top >= 0) {
        EXPECT_EQ(t.cell.top, top + 11) << t.text;
      }
      top = t.cell.top;
      lines.push_back(t.text);
    }
    return lines;
  }

  plat::Hwnd page_ = nullptr;
  plat::Hwnd list_ = nullptr;
};

using LineTexts = std::vector<std::string>;

TEST_F(ValueList, LinesBySelectionInSlotNumbers) {
  struct Case {
    const char* name;
    std::vector<Part> parts;
    std::vector<int32_t> flags;
    LineTexts lines;
  };
  std::vector<Part> twelve;
  for (int32_t k = 0; k < 12; k++) twelve.push_back({kCadResistorH, {{0, float(k + 1)}}});
  const Case cases[] = {
      {"NumbersCountPickedAndUnpickedSlots",
       {{kCadResistorH, {{0, 8.2f}}},
        {kCadCapacitorV, {{2, 4.7f}}},
        {kCadSeriesLRV, {{0, 3.3f}, {1, 1.5f}}}},
       {1, 1, 0, 1},
       {"R0 = 8.200000 ohm", "C1 = 4.700000 uF", "R3 = 3.300000 ohm"}},
      {"TenLinesAtMost",
       twelve,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {"R0 = 1.000000 ohm", "R1 = 2.000000 ohm", "R2 = 3.000000 ohm", "R3 = 4.000000 ohm",
        "R4 = 5.000000 ohm", "R5 = 6.000000 ohm", "R6 = 7.000000 ohm", "R7 = 8.000000 ohm",
        "R8 = 9.000000 ohm", "R9 = 10.00000 ohm"}},
      {"EightCharactersOfTheNumber",
       {{kCadResistorV, {{0, 1234.5678f}}}},
       {1},
       {"R0 = 1234.567 ohm"}},
      {"DriverAndVariablePartsTakeANumberButNoLine",
       {{kCadDriver, {}}, {kCadVariableResistorH, {{0, 2.0f}}}, {kCadCapacitorH, {{2, 10.0f}}}},
       {1, 1, 1},
       {"C2 = 10.00000 uF"}},
      {"SuperComponentNotImplemented",
       {{kCadSuperComponent, {{3, 9.0f}}}},
       {1},
       {"T0 = Not Implemented"}},
      {"SuperComponentGainAndDelay",
       {{kCadSuperComponent, {{3, 15.0f}, {0, 2.0f}, {11, 0.25f}}}},
       {0, 1},
       {"T1 = 0.250000 ms"}},
      {"FilterModuleShelf",
       {{kCadFilterModule, {{3, 4.0f}, {13, -3.0f}, {6, 2500.0f}, {10, 6.0f}}}},
       {1, 1, 9999, 1},
       {"F0 = -3.00000 Ku[dB]", "F1 = 2500.000 Fo[Hz]", "F3 = 6.000000 Ku[dB]"}},
      {"FilterModuleTypeThreeQ",
       {{kCadFilterModule, {{3, 3.0f}, {9, 0.707f}}}},
       {0, 0, 9999, 1, 0},
       {"F3 = 0.707000 Q"}},
      {"AmplifierGain", {{kCadNonInvertingAmpRight, {{0, 12.5f}}}}, {1}, {"A0 = 12.50000 Ku"}},
      // Six decimals rounded, then eight characters: 0.0999999 rounds up to 0.100000, 2.6e-6 to
      // 0.000003 and 4e-7 to 0.000000; 123456789 is the float 123456792; the minus sign counts.
      {"NumbersRoundedToSixDecimalsThenCut",
       {{kCadResistorH, {{0, 0.0999999f}}},
        {kCadCapacitorH, {{2, 2.6e-6f}}},
        {kCadCapacitorV, {{2, 4e-7f}}},
        {kCadResistorV, {{0, 123456789.0f}}},
        {kCadSeriesLRV, {{1, -0.125f}, {0, 3e38f}}}},
       {1, 1, 1, 1, 1, 1},
       {"R0 = 0.100000 ohm", "C1 = 0.000003 uF", "C2 = 0.000000 uF", "R3 = 12345679 ohm",
        "L4 = -0.12500 mH", "R5 = 30000000 ohm"}},
  };
  for (const Case& c : cases) {
    ClearCad();
    for (const Part& p : c.parts) Place({p});
    int32_t s = 0;
    for (const int32_t f : c.flags) ComponentOptimizeFlags[s++] = f;
    EXPECT_EQ(ListedLines(), c.lines) << c.name;
  }
}

TEST_F(ValueList, ValuesComeFromTheWorkingCopy) {
  Place({{kCadResistorH, {{0, 8.2f}}}});
  OptimizerValueRecords[0]->parameters[0] = 6.8f;
  Flags({1});
  EXPECT_EQ(ListedLines(), LineTexts{"R0 = 6.800000 ohm"});
}

// Numbers that can never be optimised are locked on the first call, picked or not; a
// not-implemented alignment is listed once, then never again.
TEST_F(ValueList, LocksWhatCannotBeOptimised) {
  Place({{kCadDriver, {}},
         {kCadSuperComponent, {{3, 9.0f}}},
         {kCadVariableInductorH, {}},
         {kCadResistorH, {{0, 1.0f}}},
         {kCadSuperComponent, {{3, 12.0f}, {0, 1.0f}}}});
  Flags({1, 1, 0, 1, 1});
  EXPECT_EQ(ListedLines(),
            (LineTexts{"T1 = Not Implemented", "R3 = 1.000000 ohm", "A4 = 1.000000 Ku"}));
  EXPECT_EQ(ComponentOptimizeFlags[0], kOptimizeFixed);
  EXPECT_EQ(ComponentOptimizeFlags[1], kOptimizeFixed);
  EXPECT_EQ(ComponentOptimizeFlags[2], kOptimizeFixed);
  EXPECT_EQ(ComponentOptimizeFlags[3], kOptimizeOn);
  EXPECT_EQ(ComponentOptimizeFlags[4], kOptimizeOn);
  EXPECT_EQ(ListedLines(), (LineTexts{"R3 = 1.000000 ohm", "A4 = 1.000000 Ku"}));
  // The label walk keeps the locks.
  BuildComponentLabels();
  EXPECT_EQ(ComponentOptimizeFlags[2], kOptimizeFixed);
}

// Green 2-pixel symbols where a value of the element is picked (the R of an L-R only), black
// otherwise, at pin 1 minus the scroll offsets.
TEST_F(ValueList, SymbolsGreenWherePicked) {
  Choose(cmd::kCrossoverOptimizer);
  const plat::Hwnd schematic = WindowHandle(kWinCadEditor);
  ASSERT_NE(schematic, nullptr);
  CadScrollOffsets[0] = 20;
  CadScrollOffsets[1] = 10;
  Place(
      {{kCadSeriesLRH, {{0, 3.3f}, {1, 1.5f}}, 120, 110}, {kCadResistorH, {{0, 8.2f}}, 320, 110}});
  Flags({0, 1, 0});
  DrawComponentValueList(list_);
  const plat::Image image = plat::CaptureClientArea(schematic);
  const auto greenIn = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int32_t n = 0;
    for (int32_t y = top; y < bottom; y++)
      for (int32_t x = left; x < right; x++) n += image.Pixel(x, y) == kGreen;
    return n;
  };
  EXPECT_GT(greenIn(95, 85, 150, 115), 0);   // the L-R from (100, 100)
  EXPECT_EQ(greenIn(290, 80, 360, 120), 0);  // the resistor from (300, 100)
  EXPECT_EQ(greenIn(150, 80, 290, 120), 0);
  // Picking the resistor's value turns it green too.
  Flags({0, 1, 1});
  DrawComponentValueList(list_);
  const plat::Image after = plat::CaptureClientArea(schematic);
  int32_t n = 0;
  for (int32_t y = 80; y < 120; y++)
    for (int32_t x = 290; x < 360; x++) n += after.Pixel(x, y) == kGreen;
  EXPECT_GT(n, 0);
}

// The symbols are drawn into the schematic only when its picture would change: a call that
// changes no pick, place or scroll (a search's trial: only the values move) leaves the window
// undrawn and its pixels as they were, while the list follows the values; a changed pick, a
// scroll, a moved element, and a repaint that wiped the green all draw them again.
struct SymbolRedrawCase {
  const char* name;
  void (*change)();
  bool drawn;                     // the symbols drawn by the call
  int32_t greenLeft, greenRight;  // a column range that holds green afterwards (none when equal)
  bool blackBefore = false;       // and held none before the call
};

TEST_F(ValueList, SymbolsDrawnOnlyWhenTheirPictureChanges) {
  Choose(cmd::kCrossoverOptimizer);
  const plat::Hwnd schematic = WindowHandle(kWinCadEditor);
  ASSERT_NE(schematic, nullptr);
  ASSERT_NE(CurrentTabPageKind, 4);  // its repaints leave the symbols black
  Place(
      {{kCadSeriesLRH, {{0, 3.3f}, {1, 1.5f}}, 120, 110}, {kCadResistorH, {{0, 8.2f}}, 320, 110}});
  Flags({0, 1, 0});
  DrawComponentValueList(list_);
  const SymbolRedrawCase cases[] = {
      {"a trial's value", [] { OptimizerValueRecords[0]->parameters[0] = 4.7f; }, false, 0, 0},
      {"nothing", [] {}, false, 0, 0},
      {"the resistor picked", [] { ComponentOptimizeFlags[2] = kOptimizeOn; }, true, 300, 360,
       true},
      {"scrolled", [] { CadScrollOffsets[0] = 10; }, true, 290, 350},
      {"the resistor moved", [] { CadElements[1]->pin1_x = 420; }, true, 400, 460},
      {"a repaint",
       [] {
         plat::InvalidateWindow(WindowHandle(kWinCadEditor));
         plat::PumpMessages();
       },
       true, 400, 460, true},
  };
  for (const SymbolRedrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    const plat::Image before = plat::CaptureClientArea(schematic);
    const int32_t draws = ComponentValueListSymbolDraws();
    const std::vector<std::string> lines = ListedLines();
    EXPECT_EQ(ComponentValueListSymbolDraws() - draws, c.drawn ? 1 : 0);
    EXPECT_EQ(lines.front(), "R1 = 4.700000 ohm");
    const plat::Image after = plat::CaptureClientArea(schematic);
    if (!c.drawn) {
      for (int32_t y = 0; y < after.Height(); y++)
        for (int32_t x = 0; x < after.Width(); x++)
          ASSERT_EQ(after.Pixel(x, y), before.Pixel(x, y)) << x << " " << y;
    }
    const auto greenIn = [&](const plat::Image& image) {
      int32_t n = 0;
      for (int32_t y = 80; y < 120; y++)
        for (int32_t x = c.greenLeft; x < c.greenRight; x++) n += image.Pixel(x, y) == kGreen;
      return n;
    };
    if (c.greenLeft < c.greenRight) {
      EXPECT_GT(greenIn(after), 0);
    }
    if (c.blackBefore) {
      EXPECT_EQ(greenIn(before), 0);
    }
  }
}

TEST_F(ValueList, WithoutTheSchematicTheListIsStillDrawn) {
  Choose(cmd::kCrossoverOptimizer);
  plat::DestroyWindow(WindowHandle(kWinCadEditor));
  plat::PumpMessages();
  ASSERT_EQ(WindowHandle(kWinCadEditor), nullptr);
  Place({{kCadResistorH, {{0, 8.2f}}}});
  Flags({1});
  EXPECT_EQ(ListedLines(), LineTexts{"R0 = 8.200000 ohm"});
}

// The window paints the list itself, so a page that was covered shows it when uncovered: the
// black box from (2, 0) to (135, 116) and the red lines inside it.
TEST_F(ValueList, ListWindowRepaintsItself) {
  Place({{kCadResistorH, {{0, 8.2f}}}});
  Flags({1});
  plat::InvalidateWindow(list_, true);
  plat::PumpMessages();
  const plat::Image image = plat::CaptureClientArea(list_);
  EXPECT_EQ(image.Pixel(2, 50), plat::Rgb(0, 0, 0));
  EXPECT_EQ(image.Pixel(134, 50), plat::Rgb(0, 0, 0));
  EXPECT_EQ(image.Pixel(70, 115), plat::Rgb(0, 0, 0));
  EXPECT_NE(image.Pixel(70, 116), plat::Rgb(0, 0, 0));
  int32_t red = 0;
  for (int32_t y = 1; y < 15; y++)
    for (int32_t x = 3; x < 134; x++) red += image.Pixel(x, y) == kListRed;
  EXPECT_GT(red, 0);
  for (int32_t y = 16; y < 115; y++)
    for (int32_t x = 3; x < 134; x++) ASSERT_NE(image.Pixel(x, y), kListRed) << x << " " << y;
}

// Menu 804 and the "Optimization" tab put the schematic in the optimizer's input mode: its
// repaint shows the picked element green.
TEST_F(ValueList, OptimizationTabShowsPickedSymbolsGreen) {
  Choose(cmd::kCrossoverOptimizer);
  const plat::Hwnd container = WindowHandle(kWinOptimization);
  ASSERT_NE(container, nullptr);
  ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, 1));
  plat::PumpMessages();
  ASSERT_EQ(CurrentTabPageKind, 4);
  Place({{kCadCapacitorH, {{2, 4.7f}}, 200, 200}});
  Flags({1});
  const plat::Image image = Picture();
  int32_t green = 0;
  for (int32_t y = 180; y < 225; y++)
    for (int32_t x = 190; x < 250; x++) green += image.Pixel(x, y) == kGreen;
  EXPECT_GT(green, 0);
  // Unpicked, the next repaint draws it black.
  Flags({0});
  const plat::Image black = Picture();
  green = 0;
  for (int32_t y = 180; y < 225; y++)
    for (int32_t x = 190; x < 250; x++) green += black.Pixel(x, y) == kGreen;
  EXPECT_EQ(green, 0);
}

}  // namespace
}  // namespace kv::cad_test
