// The "Equalizer" page of the enclosure screen in the started program: a component row chosen
// by double-click and scaled by the slider (the value, label and read-out), the delay row of
// a "T" block giving its pure-delay transfer, "Restore Component"; "Load Simple EQ" cancelled
// or refused leaving the schematic byte for byte as it was, and accepted opening
// "Enter_EQ_Fcomp" on element 1 with its limits and its refusal of odd-order Linkwitz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/plots/component_tweak_list.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/circuit_file.h"
#include "crossover/solver/circuit_file_dialog.h"
#include "enclosure/screens/enclosure_design_common.h"
#include "enclosure/screens/tab_box_eq_plots_page.h"
#include "enclosure/screens/tests/enclosure_test_support.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_enclosure_design.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"

namespace kv::testing {
namespace {

class BoxEqPageTest : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
    plat::ClearMessageBoxRecord();
    SetDefaultScaleTexts(*CurrentDriverRecord);
    WriteVentedDesign(*CurrentDriverRecord, VentedDesign{});
    ResetEnclosureDesignState();
    for (int32_t i = 0; i < kCadMaxElements; ++i) CadElements[i]->type = 0;
    CadElementCount = 0;
    ComponentTweakState.selected_row = 0;
  }
  plat::Hwnd OpenEqPage() {
    EXPECT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kEnclosureDesign));
    plat::PumpMessages();
    BuildComponentLabels();
    EXPECT_TRUE(
        plat::SelectRow(WindowHandle(kWinTabEnclosureControl), kContainerTabControlId, 2));
    plat::PumpMessages();
    EXPECT_EQ(plat::GetClassName(CurrentTabPage), "TAB_BOX_EQ_Plots");
    return CurrentTabPage;
  }
  static std::vector<uint8_t> SchematicBytes() {
    auto image = std::make_unique<CircuitImage>();
    PackCircuitFileImage(*image);
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.get());
    return std::vector<uint8_t>(bytes, bytes + sizeof(CircuitImage));
  }
};

// An 8 ohm resistor at 250 % is 20 ohm: value, label and read-out; "Restore Component" puts the
// 8 back. The delay row of a "T" block of sub-type 15 at 200 % doubles the delay, and the
// block's transfer is the pure delay at every grid point.
TEST_F(BoxEqPageTest, SliderScalesTheChosenRowAndTheDelayTransfer) {
  solver_test::AddElement(kCadResistorV, 1, 0, {{0, 8.0f}});                            // row 0
  solver_test::AddElement(kCadSuperComponent, 1, 2, {{0, 1.0f}, {3, 15.0f}, {11, 0.25f}});  // 1, 2
  const plat::Hwnd page = OpenEqPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(plat::DoubleClickRow(page, kEqList, 0));
  EXPECT_EQ(plat::GetDlgItemText(page, kEqValueStatic), "8.000000   100%");
  ASSERT_TRUE(plat::DragSlider(page, kEqSlider, 250));
  plat::PumpMessages();
  EXPECT_EQ(CadValueRecords[0]->parameters[0], 20.0f);
  EXPECT_EQ(plat::ListGetText(page, kEqList, 0), "R0 = 20.00000 ohm");
  EXPECT_EQ(plat::GetDlgItemText(page, kEqValueStatic), "20.000000   250%");
  ASSERT_TRUE(plat::PressButton(page, kEqRestore));
  EXPECT_EQ(CadValueRecords[0]->parameters[0], 8.0f);
  EXPECT_EQ(plat::GetDlgItemText(page, kEqValueStatic), "8.000000   100%");

  ASSERT_TRUE(plat::DoubleClickRow(page, kEqList, 2));
  ASSERT_TRUE(plat::DragSlider(page, kEqSlider, 200));
  plat::PumpMessages();
  const CadValueRecord& t = *CadValueRecords[1];
  ASSERT_EQ(t.parameters[11], 0.5f);
  EXPECT_EQ(plat::ListGetText(page, kEqList, 2), "T2 = 0.5000 ms");
  for (int32_t i = 0; i < 750; ++i) {
    // T = 0.5 ms: the phase 2 pi f T, with 2 pi = 6.283185307179586.
    const double phase = 6.283185307179586 * double(FrequencyGrid[i]) * 0.5 / 1000.0;
    ASSERT_EQ(t.transfer_real[i], float(std::cos(phase))) << i;
    ASSERT_EQ(t.transfer_imag[i], float(-std::sin(phase))) << i;
  }
  // Dragging the thumb changes nothing until it is released.
  plat::SendMessage(page, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollThumbTrack, 900),
                    reinterpret_cast<plat::LParam>(plat::GetDlgItem(page, kEqSlider)));
  EXPECT_EQ(t.parameters[11], 0.5f);
}

// The bar scales the chosen value whole: 4.7 pF (0.0000047 uF, which "%f" would show as
// 0.000005) doubles to 9.4 pF, and "Restore Component" puts 0.1234567 uF back to the last digit.
// A "T" block whose entries are not implemented has no value: the bar and "Restore Component"
// leave the schematic byte for byte as it was.
TEST_F(BoxEqPageTest, TheBarScalesTheWholeValueAndLeavesARowWithoutOne) {
  solver_test::AddElement(kCadCapacitorV, 1, 0, {{2, 0.0000047f}});           // row 0
  solver_test::AddElement(kCadCapacitorV, 1, 0, {{2, 0.1234567f}});           // row 1
  solver_test::AddElement(kCadSuperComponent, 1, 2, {{0, 2.5f}, {3, 9.0f}});  // row 2
  const plat::Hwnd page = OpenEqPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(plat::DoubleClickRow(page, kEqList, 0));
  ASSERT_TRUE(plat::DragSlider(page, kEqSlider, 200));
  plat::PumpMessages();
  EXPECT_FLOAT_EQ(CadValueRecords[0]->parameters[2], 0.0000094f);

  ASSERT_TRUE(plat::DoubleClickRow(page, kEqList, 1));
  ASSERT_TRUE(plat::DragSlider(page, kEqSlider, 250));
  plat::PumpMessages();
  EXPECT_FLOAT_EQ(CadValueRecords[1]->parameters[2], 0.30864175f);
  ASSERT_TRUE(plat::PressButton(page, kEqRestore));
  EXPECT_EQ(CadValueRecords[1]->parameters[2], 0.1234567f);

  ASSERT_TRUE(plat::DoubleClickRow(page, kEqList, 2));
  EXPECT_EQ(plat::ListGetText(page, kEqList, 2), "T2 = Not Implemented");
  const std::vector<uint8_t> before = SchematicBytes();
  ASSERT_TRUE(plat::DragSlider(page, kEqSlider, 250));
  plat::PumpMessages();
  ASSERT_TRUE(plat::PressButton(page, kEqRestore));
  EXPECT_EQ(CadValueRecords[2]->parameters[0], 2.5f);
  EXPECT_TRUE(SchematicBytes() == before);
  EXPECT_EQ(plat::ListGetText(page, kEqList, 2), "T2 = Not Implemented");
}

// "Load Simple EQ": cancelled, then refused (a file of the wrong size): the schematic byte for
// byte as before (the value dialog would have forced element 1's parameters 1 and 2, here 5
// and 6), the title kept. Accepted: "Enter_EQ_Fcomp" on element 1,
// its opening forcing parameters 1 and 2, gain and Q limited, Linkwitz refused on an
// odd-order slope and accepted on -12 dB/oct.
TEST_F(BoxEqPageTest, LoadSimpleEqStopsAfterCancelOrRefusal) {
  solver_test::AddElement(kCadResistorV, 1, 0, {{0, 8.0f}});
  solver_test::AddElement(kCadFilterModule, 1, 2,
                          {{1, 5.0f}, {2, 6.0f}, {3, 1.0f}, {4, 1.0f}, {6, 500.0f}});
  const std::string file = "eq.cir";
  ASSERT_EQ(WriteCircuitFile(nullptr, file.c_str()), 1);
  std::snprintf(CircuitFileTitle, sizeof CircuitFileTitle, "%s", "before.cir");
  const plat::Hwnd page = OpenEqPage();
  const std::vector<uint8_t> before = SchematicBytes();

  plat::QueueFileAnswer(std::nullopt);
  ASSERT_TRUE(plat::PressButton(page, kEqLoad));
  plat::PumpMessages();
  EXPECT_TRUE(SchematicBytes() == before);
  {
    std::ofstream bad("bad.cir", std::ios::binary);
    bad << "not a circuit";
  }
  plat::QueueFileAnswer(std::string("bad.cir"));
  ASSERT_TRUE(plat::PressButton(page, kEqLoad));
  plat::PumpMessages();
  EXPECT_TRUE(SchematicBytes() == before);
  EXPECT_STREQ(CircuitFileTitle, "before.cir");
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, "This File is NOT Recognized");

  // Accepted: the value dialog on element 1.
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(file);
  bool ran = false;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    ran = true;
    EXPECT_EQ(plat::GetWindowText(d), "Enter Modular-Component Data");
    EXPECT_EQ(plat::GetDlgItemText(d, kFcompFrequency), "500.0");
    EXPECT_EQ(CadValueRecords[1]->parameters[1], 1000.0f);
    EXPECT_EQ(CadValueRecords[1]->parameters[2], 0.0001f);
    ASSERT_TRUE(plat::SelectRow(d, kFcompFilterType, 2));     // Linkwitz
    ASSERT_TRUE(plat::SelectRow(d, kFcompConfiguration, 2));  // LP -18dB/oct
    ASSERT_TRUE(plat::ReplaceText(d, kFcompShelvingGain, "150"));
    ASSERT_TRUE(plat::ReplaceText(d, kFcompQ, "5000"));
    ASSERT_TRUE(plat::ReplaceText(d, kFcompFrequency, "2000"));
    ASSERT_TRUE(plat::PressButton(d, kFcompDone));
    EXPECT_TRUE(plat::IsWindow(d));  // refused, still open
    ASSERT_TRUE(plat::SelectRow(d, kFcompConfiguration, 1));  // LP -12dB/oct
    ASSERT_TRUE(plat::PressButton(d, kFcompDone));
  });
  ASSERT_TRUE(plat::PressButton(page, kEqLoad));
  plat::PumpMessages();
  ASSERT_TRUE(ran);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Option NOT Applicable");
  const float* p = CadValueRecords[1]->parameters;
  EXPECT_EQ(p[3], 2.0f);
  EXPECT_EQ(p[4], 1.0f);
  EXPECT_EQ(p[10], 100.0f);
  EXPECT_EQ(p[9], 1000.0f);
  EXPECT_EQ(p[6], 2000.0f);
  EXPECT_STREQ(CircuitFileTitle, "eq.cir");
  EXPECT_EQ(plat::GetDlgItemText(page, kEqPath), "eq.cir");
}

// "Enter_EQ_Fcomp" reads each value whole: a text that is not one finite number in its range is
// refused by "Done" naming it, the dialog stays and element 1 keeps every parameter; a gain or Q
// above the top is still brought down to it, and the range's ends are taken.
TEST_F(BoxEqPageTest, EqValuesAreReadWholeAndRefusedByDone) {
  solver_test::AddElement(kCadResistorV, 1, 0, {{0, 8.0f}});
  solver_test::AddElement(kCadFilterModule, 1, 2,
                          {{3, 0.0f}, {4, 1.0f}, {6, 500.0f}, {9, 0.7f}, {10, 3.0f}});
  const std::string file = "eq.cir";
  ASSERT_EQ(WriteCircuitFile(nullptr, file.c_str()), 1);
  const plat::Hwnd page = OpenEqPage();
  const struct {
    int32_t id;
    const char* typed;
    const char* message;
  } refused[] = {
      {kFcompQ, "0", "Q 0 Out Of Range (0.01-1000)"},
      {kFcompQ, "-1", "Q -1 Out Of Range (0.01-1000)"},
      {kFcompQ, "nan", "Q nan Out Of Range (0.01-1000)"},
      {kFcompQ, "2x", "Q 2x Out Of Range (0.01-1000)"},
      {kFcompFrequency, "0", "Element Frequency 0 Out Of Range (1-100000 Hz)"},
      {kFcompFrequency, "1e300", "Element Frequency 1e+300 Out Of Range (1-100000 Hz)"},
      {kFcompFrequency, "1000.5x", "Element Frequency 1000.5x Out Of Range (1-100000 Hz)"},
      {kFcompFrequency, "", "Element Frequency  Out Of Range (1-100000 Hz)"},
      {kFcompGain, "inf", "Element Gain inf Out Of Range (-200-200 dB)"},
      {kFcompGain, "-12.000001x", "Element Gain -12.000001x Out Of Range (-200-200 dB)"},
      {kFcompGain, "7 7", "Element Gain 7 7 Out Of Range (-200-200 dB)"},
      {kFcompShelvingGain, "-101", "Q-Circuit Gain -101 Out Of Range (-100-100 dB)"},
      {kFcompShelvingGain, "abc", "Q-Circuit Gain abc Out Of Range (-100-100 dB)"},
  };
  std::vector<float> kept;
  plat::QueueFileAnswer(file);
  plat::QueueDialogAction([&](plat::Hwnd d) {
    const float* p = CadValueRecords[1]->parameters;
    kept.assign(p, p + 16);
    for (const auto& row : refused) {
      SCOPED_TRACE(row.typed);
      const std::string before = plat::GetDlgItemText(d, row.id);
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(d, row.id, row.typed));
      ASSERT_TRUE(plat::PressButton(d, kFcompDone));
      ASSERT_TRUE(plat::IsWindow(d));
      const std::vector<std::string> shown = plat::ShownMessageTexts();
      EXPECT_EQ(shown, std::vector<std::string>{row.message});
      EXPECT_TRUE(std::equal(kept.begin(), kept.end(), p)) << "a parameter was stored";
      ASSERT_TRUE(plat::ReplaceText(d, row.id, before));
    }
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(d, kFcompQ, "5000"));             // brought down to 1000
    ASSERT_TRUE(plat::ReplaceText(d, kFcompShelvingGain, "-100"));  // the range's low end
    ASSERT_TRUE(plat::ReplaceText(d, kFcompFrequency, "100000"));
    ASSERT_TRUE(plat::ReplaceText(d, kFcompGain, " -12.5 "));
    ASSERT_TRUE(plat::PressButton(d, kFcompDone));
  });
  ASSERT_TRUE(plat::PressButton(page, kEqLoad));
  plat::PumpMessages();
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const float* p = CadValueRecords[1]->parameters;
  EXPECT_EQ(p[9], 1000.0f);
  EXPECT_EQ(p[10], -100.0f);
  EXPECT_EQ(p[6], 100000.0f);
  EXPECT_EQ(p[13], -12.5f);
}

// "Load Simple EQ" of a circuit whose EQ element holds a filter type or configuration that is
// no row of the value dialog's lists: refused naming the code, the schematic byte for byte as
// before, the dialog not opened (it would have forced parameters 1 and 2).
TEST_F(BoxEqPageTest, LoadSimpleEqRefusesCodesOutsideTheDialogsLists) {
  struct Case {
    float type, configuration;
    const char* message;
  } cases[] = {
      {1.0f, -1.0f, "Element 2 Configuration -1 Out Of Range (0-9)"},
      {1.0f, 10.0f, "Element 2 Configuration 10 Out Of Range (0-9)"},
      {2147483648.0f, 1.0f, "Element 2 Filter Type 2.14748e+09 Out Of Range (0-7)"},
      {2.5f, 1.0f, "Element 2 Filter Type 2.5 Out Of Range (0-7)"},
  };
  const plat::Hwnd page = OpenEqPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    for (int32_t i = 0; i < kCadMaxElements; ++i) CadElements[i]->type = 0;
    CadElementCount = 0;
    solver_test::AddElement(kCadResistorV, 1, 0, {{0, 8.0f}});
    solver_test::AddElement(kCadFilterModule, 1, 2,
                            {{1, 5.0f}, {2, 6.0f}, {3, c.type}, {4, c.configuration}});
    ASSERT_EQ(WriteCircuitFile(nullptr, "codes.cir"), 1);
    CadValueRecords[1]->parameters[3] = 1.0f;
    CadValueRecords[1]->parameters[4] = 1.0f;
    const std::vector<uint8_t> before = SchematicBytes();
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(std::string("codes.cir"));
    ASSERT_TRUE(plat::PressButton(page, kEqLoad));
    plat::PumpMessages();
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_TRUE(SchematicBytes() == before);
  }
}

// "Show EQ Circuit Only" switches the curve window to its "EQ" page and back to "Sys SPL";
// "Include EQ Circuit In System" sets the record's switch.
TEST_F(BoxEqPageTest, EqSwitchesAndTheCurvePage) {
  solver_test::AddElement(kCadResistorV, 1, 0, {{0, 8.0f}});
  const plat::Hwnd page = OpenEqPage();
  ASSERT_TRUE(plat::PressButton(page, kEqShowOnly));
  plat::PumpMessages();
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldPlotCompensation), 1);
  EXPECT_EQ(EnclosureSelectedTabIndex, 20);
  ASSERT_TRUE(plat::PressButton(page, kEqShowOnly));
  plat::PumpMessages();
  EXPECT_EQ(EnclosureSelectedTabIndex, 0);
  ASSERT_TRUE(plat::PressButton(page, kEqInclude));
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldCrossoverOn), 1);
  // The page opened again shows both switches from the record.
  plat::SelectRow(WindowHandle(kWinTabEnclosureControl), kContainerTabControlId, 0);
  plat::PumpMessages();
  const plat::Hwnd again = OpenEqPage();
  EXPECT_TRUE(plat::IsDlgButtonChecked(again, kEqInclude));
  EXPECT_FALSE(plat::IsDlgButtonChecked(again, kEqShowOnly));
  // No help file in the program's folder.
  ASSERT_TRUE(plat::PressButton(again, kEqHelp));
  ASSERT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, "Unable to Locate WORKINGS.CHM");
}

}  // namespace
}  // namespace kv::testing
