// A crossover drawn in the started program is work no file holds: "Open Driver File", "New
// Project" and "Open Project" ask the last-chance question before they replace it (a drawing as
// a file holds it is not asked for). No keeps the
// schematic and the plot drawn from it as they were; Yes loads the file's schematic, and the
// crossover frequency window then shows nothing of the drawing it replaced.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "crossover/networks/crossover_generators.h"
#include "crossover/networks/tests/template_test_support.h"
#include "crossover/solver/curve_history.h"
#include "data/project_file.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_control_pages.h"
#include "resources/dialog_editcrossover.h"
#include "resources/dialog_projectfile.h"
#include "shell/child_window_rules.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr int32_t kTabControlId = 1;  // the tab control of the frequency window

// What the schematic holds: counts and every element record in use.
struct Schematic {
  int32_t elements = 0, wires = 0;
  std::vector<CadElementRecord> records;
  std::vector<float> values;
  bool operator==(const Schematic& o) const {
    return elements == o.elements && wires == o.wires &&
           std::memcmp(records.data(), o.records.data(),
                       records.size() * sizeof(CadElementRecord)) == 0 &&
           records.size() == o.records.size() && values == o.values;
  }
};
Schematic Current() {
  Schematic s;
  s.elements = CadElementCount;
  s.wires = CadWireCount;
  for (int32_t i = 0; i < CadElementCount; ++i) {
    s.records.push_back(*CadElements[i]);
    for (int32_t p = 0; p < 4; ++p) s.values.push_back(CadValueRecords[i]->parameters[p]);
  }
  return s;
}

class DrawnCrossoverFileCommands : public cad_test::TemplateProgramTest {
 protected:
  void SetUp() override {
    TemplateProgramTest::SetUp();
    SetDefaultCrossoverInputs();
    // The file: a driver saved with a drawing of two resistors.
    ClearCad();
    Choose(cmd::kCadSchematicEditor);
    DrawTwoResistors();
    file_ = folder_ + "/tw8.WFR";
    plat::QueueFileAnswer(file_);
    Choose(cmd::kSaveDriverFile);
    saved_ = Current();
    ASSERT_EQ(saved_.elements, 2);
    // The work: the built-in two-way dropped on an emptied sheet, then plotted.
    ClearCad();
    plat::ClearMessageBoxRecord();
    plat::QueueDialogAction(cad_test::PickLinkwitz24);
    Choose(cmd::kBuiltInCrossover);
    ASSERT_TRUE(plat::ShownMessageBoxes().empty());
    const plat::Hwnd editor = WindowHandle(kWinCadEditor);
    ASSERT_NE(editor, nullptr);
    plat::SendMessage(editor, plat::Msg::LButtonDown, 0, plat::MakeLParam(100, 100));
    plat::SendMessage(editor, plat::Msg::LButtonUp, 0, plat::MakeLParam(100, 100));
    plat::PumpMessages();
    drawn_ = Current();
    ASSERT_GT(drawn_.elements, 8);
    ASSERT_EQ(DataStateFlag, 3);  // nothing loaded since the start: only the drawing asks
    Choose(cmd::kCadFrequencyTimeDomain);
    ASSERT_NE(WindowHandle(kWinCadFrequencyDomain), nullptr);
    ShowSplPage();
    empty_plot_ = PlotPicture();  // the page with no curve drawn yet
    SystemDriverSlots.on_flags[0] = 1;
    SystemDriverSlots.on_flags[1] = 1;
    cad_test::PressCadFrequencyPlot();
    ASSERT_FLOAT_EQ(CadCurve(LatestCurveSlot(kRingSpl))[kCurveValidWord], 1.0f);
    plotted_ = PlotPicture();
    ASSERT_NE(CurvePixels(plotted_), 0) << "the plot draws the drawn crossover";
    plat::ClearMessageBoxRecord();
  }

  void ShowSplPage() {
    ASSERT_TRUE(plat::SelectRow(WindowHandle(kWinCadFrequencyDomain), kTabControlId, 0));
    plat::PumpMessages();
  }
  static plat::Image PlotPicture() {
    const plat::Hwnd page = TabHostPage[kWinCadFrequencyDomain];
    EXPECT_NE(page, nullptr);
    plat::PumpMessages();
    return plat::CaptureClientArea(page);
  }
  // Pixels in which two pictures of the page differ.
  int32_t Differing(const plat::Image& a) const {
    const plat::Image& b = empty_plot_;
    if (a.Width() != b.Width() || a.Height() != b.Height()) return a.Width() * a.Height();
    int32_t n = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
      for (int32_t x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
    return n;
  }
  int32_t CurvePixels(const plat::Image& a) const { return Differing(a); }

  std::string file_;
  Schematic saved_, drawn_;
  plat::Image empty_plot_, plotted_;
};

struct Replacing {
  const char* name;
  int32_t command;
  const char* question;
};
const Replacing kReplacing[] = {
    {"Open Driver File", cmd::kOpenDriverFile,
     "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW DRIVER ?"},
    {"New Project", cmd::kNewProject,
     "Last chance to save current data !\n\nDO YOU WISH TO CREATE NEW PROJECT ?"},
    {"Open Project", cmd::kOpenProject1,
     "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW PROJECT ?"},
};

// No: the command ends at once; the drawing, the curves and the picture stay.
TEST_F(DrawnCrossoverFileCommands, NoKeepsTheDrawingAndItsPlot) {
  for (const Replacing& c : kReplacing) {
    SCOPED_TRACE(c.name);
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
    plat::QueueMessageBoxAnswer(plat::kAnswerNo);
    Choose(c.command);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.question);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].buttons, plat::MbButtons::YesNo);
    EXPECT_TRUE(plat::AskedFileDialogs().empty()) << "no chooser after No";
    EXPECT_TRUE(Current() == drawn_);
    EXPECT_EQ(CadCircuitOrigin, kCadOriginEdited);
    ASSERT_NE(WindowHandle(kWinCadFrequencyDomain), nullptr);
    EXPECT_FLOAT_EQ(CadCurve(LatestCurveSlot(kRingSpl))[kCurveValidWord], 1.0f);
    const plat::Image now = PlotPicture();
    int32_t changed = 0;
    for (int32_t y = 0; y < now.Height(); ++y)
      for (int32_t x = 0; x < now.Width(); ++x) changed += now.Pixel(x, y) != plotted_.Pixel(x, y);
    EXPECT_EQ(changed, 0) << "the plot is drawn as before";
  }
}

// Yes: the file's schematic replaces the drawing; the frequency window, still open, draws no
// curve of the drawing any more.
TEST_F(DrawnCrossoverFileCommands, YesLoadsTheFilesSchematicAndDropsTheOldPlot) {
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  plat::QueueFileAnswer(file_);
  Choose(cmd::kOpenDriverFile);
  ASSERT_GE(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kReplacing[0].question);
  EXPECT_TRUE(Current() == saved_) << CadElementCount << " elements";
  EXPECT_EQ(CadCircuitOrigin, kCadOriginDriver);
  ASSERT_NE(WindowHandle(kWinCadFrequencyDomain), nullptr);
  for (const CadRing ring : {kRingSpl, kRingPhase, kRingImpedance, kRingGroupDelay})
    for (int32_t p = 0; p < kCadRingSize; ++p)
      EXPECT_FLOAT_EQ(CadCurve(kCadRingBase[ring] + p)[kCurveValidWord], 0.0f)
          << "ring " << ring << " slot " << p;
  ShowSplPage();
  EXPECT_EQ(Differing(PlotPicture()), 0) << "the page shows no curve";

  // The file's schematic, as the file holds it, is no work: nothing is asked before the chooser
  // (cancelled here); a value changed since is, and No keeps it.
  plat::ClearMessageBoxRecord();
  plat::ClearFileDialogRecord();
  Choose(cmd::kOpenDriverFile);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes()[0].text;
  EXPECT_EQ(plat::AskedFileDialogs().size(), 1u);
  EXPECT_TRUE(Current() == saved_);
  CadValueRecords[0]->parameters[0] *= 2.0f;
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  Choose(cmd::kOpenDriverFile);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kReplacing[0].question);
  EXPECT_EQ(CadValueRecords[0]->parameters[0], 2.0f * saved_.values[0]);
}

// Yes to "New Project" clears nothing before the project dialog applies the project: "Cancel"
// keeps the drawing and its plot; "Load" empties the sheet (project 1 holds no schematic) and the
// plot with it.
TEST_F(DrawnCrossoverFileCommands, NewProjectEmptiesTheSheetAndThePlotOnlyWhenItsDialogLoads) {
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  plat::QueueDialogAction(
      [](plat::Hwnd d) { ASSERT_TRUE(plat::PressButton(d, kProjectFileCancelId)); });
  Choose(cmd::kNewProject);
  EXPECT_TRUE(Current() == drawn_) << CadElementCount << " elements";
  EXPECT_EQ(CadCircuitOrigin, kCadOriginEdited);
  EXPECT_FLOAT_EQ(CadCurve(LatestCurveSlot(kRingSpl))[kCurveValidWord], 1.0f);

  ProjectRecord& first = *ProjectSlotRecord(0);
  first.schematic.element_count = first.schematic.wire_count = first.schematic.node_count = 0;
  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  const std::string woofer = file_;
  plat::QueueDialogAction([woofer](plat::Hwnd d) {
    ASSERT_TRUE(plat::TypeText(d, kProjectFileEditIds[0], woofer));
    ASSERT_TRUE(plat::PressButton(d, kProjectFileLoadId));
  });
  Choose(cmd::kNewProject);
  EXPECT_EQ(CadElementCount, 0);
  EXPECT_EQ(CadCircuitOrigin, kCadOriginProject);
  ASSERT_NE(WindowHandle(kWinCadFrequencyDomain), nullptr);
  ShowSplPage();
  EXPECT_EQ(Differing(PlotPicture()), 0) << "the page shows no curve";
}

}  // namespace
}  // namespace kv
