// The "Impedance Model" page driven offscreen in a started program: opening
// fills the texts (taking Le and Ze from the driver when they read 0), typing
// stores texts cut to 7 characters and values as floats, the radio buttons
// and the type list choose the model and the enclosure, "Plot" names the
// type that has no model and leaves the record byte-identical,
// "Copy" arms the selected-area copy of the page, and the picture windows draw
// their circuits.
#include "data/impedance_model_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "records/record_text.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/msgbox.h"
#include "resources/dialog_impedancemodel.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "resources/command_ids.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

// Leaves the edit that has the focus for the edit `to`, whose own text is typed again (what
// a user does who clicks into the next field and types its value).
void LeaveImpedanceEdit(plat::Hwnd dialog, int32_t to) {
  ASSERT_TRUE(plat::ReplaceText(dialog, to, plat::GetDlgItemText(dialog, to)));
}


plat::Image LastClipboardImage;
bool CaptureClipboard(const plat::Image& image) {
  LastClipboardImage = image;
  return true;
}

class ImpedancePage : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ResetImpedanceModelState();
    DriverRecord& r = *CurrentDriverRecord;
    CopyFieldText(r.parameters.le, "1.25");
    CopyFieldText(r.parameters.eddy_r, "12.5");
    for (auto& text : r.impedance_model_texts) CopyFieldText(text, "10.0");
    CopyFieldText(r.impedance_model_texts[12], "0.5");  // Xr and Xi: slopes of w^X
    CopyFieldText(r.impedance_model_texts[14], "0.5");
    CopyFieldText(r.impedance_model_texts[0], "0.0");
    CopyFieldText(r.impedance_model_texts[1], "abc");
    r.voice_coil_model_values[0] = 0.099f;  // Leb
    r.voice_coil_model_values[1] = 0.252f;  // Ke
    r.voice_coil_model_values[2] = 5.37f;   // Le
    r.voice_coil_model_values[3] = 508.7f;  // Rss
    r.voice_coil_model = 2;
    r.impedance_model_type = 9;
    ASSERT_NE(WindowHandle(kWinDriverEditor), nullptr);
    Open();
  }
  void TearDown() override {
    SetClipboardWriterForTest(nullptr);
    SelectedAreaArmed = 0;
    if (page_ != nullptr && plat::IsWindow(page_)) plat::DestroyWindow(page_);
    StartedProgram::TearDown();
  }
  void Open() {
    page_ = plat::CreateDialog(ImpedanceModelTemplate(), FrameWindow, ImpedanceModel);
    ASSERT_NE(page_, nullptr);
    plat::ClearMessageBoxRecord();
  }

  plat::Hwnd page_ = nullptr;
};

TEST_F(ImpedancePage, OpeningTakesLeAndZeFromTheDriverWhenTheyReadZero) {
  const DriverRecord& r = *CurrentDriverRecord;
  EXPECT_EQ(FieldText(r.impedance_model_texts[0]), "1.25");
  EXPECT_EQ(FieldText(r.impedance_model_texts[1]), "12.5");
  EXPECT_EQ(plat::GetDlgItemText(page_, kImpLeText), "1.25");
  EXPECT_EQ(plat::GetDlgItemText(page_, kImpLeText + 1), "12.5");
  EXPECT_EQ(plat::GetDlgItemText(page_, kImpR5Text), "10.0");
  EXPECT_EQ(plat::GetDlgItemText(page_, kImpKrText), "10.0");
  EXPECT_EQ(plat::GetDlgItemText(page_, kImpXiText), "0.5");
}

TEST_F(ImpedancePage, OpeningShowsValuesModelAndStoredTypeRow) {
  EXPECT_EQ(plat::GetDlgItemText(page_, kImpLeValue), "5.370");
  EXPECT_EQ(plat::GetDlgItemText(page_, kImpLebValue), "0.099");
  EXPECT_EQ(plat::GetDlgItemText(page_, kImpKeValue), "0.252");
  EXPECT_EQ(plat::GetDlgItemText(page_, kImpRssValue), "508.7");
  EXPECT_FALSE(plat::IsDlgButtonChecked(page_, kImpLrRadio));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page_, kImpMotorRadio));
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, kImpSemiRadio));
  EXPECT_EQ(plat::ListGetCount(page_, kImpTypeList), 15);
  EXPECT_EQ(plat::ListGetText(page_, kImpTypeList, 12), "TLine/Vented");
  EXPECT_EQ(plat::ListGetCurSel(page_, kImpTypeList), 9);
  // The list shows the stored row, the computation uses the row clicked last.
  EXPECT_EQ(ImpedanceModelTypeIndex, 0);
}

TEST_F(ImpedancePage, OpeningDoesNotRoundTheStoredValues) {
  plat::DestroyWindow(page_);
  CurrentDriverRecord->voice_coil_model_values[1] = 0.25249f;
  CurrentDriverRecord->voice_coil_model_values[0] = 0.0014f;
  Open();
  EXPECT_EQ(plat::GetDlgItemText(page_, kImpKeValue), "0.252");
  EXPECT_EQ(plat::GetDlgItemText(page_, kImpLebValue), "0.001");
  EXPECT_EQ(CurrentDriverRecord->voice_coil_model_values[1], 0.25249f);
  EXPECT_EQ(CurrentDriverRecord->voice_coil_model_values[0], 0.0014f);
}

// The page as the user reaches it: "Driver Editor" from the menu, then its tab.
class ImpedanceTab : public ImpedancePage {
 protected:
  void SetUp() override {
    ImpedancePage::SetUp();
    plat::DestroyWindow(page_);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kDriverEditor));
    plat::PumpMessages();
    ASSERT_TRUE(plat::SelectRow(WindowHandle(kWinTabEditorControl), kContainerTabControlId, 2));
    page_ = CurrentTabPage;
    ASSERT_EQ(plat::GetClassName(page_), "ImpedanceModel");
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override {
    page_ = nullptr;  // the container's page
    ImpedancePage::TearDown();
  }
};

// Each text takes 7 characters: "1.23456" is stored as typed; "1.2345678" is shown whole, never
// stored in part, and refused whole when its edit is left ("<name> 1.2345678 Too Long (At Most 7
// Characters)"), the text before coming back into the edit and the record.
TEST_F(ImpedanceTab, TypingStoresTextsOfAtMost7CharactersInTheirSlots) {
  struct Case {
    int32_t control;
    int slot;
  };
  const Case cases[] = {{4201, 0},  {4203, 2},  {4210, 9}, {4211, 10},
                        {4213, 11}, {4214, 12}, {4216, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const std::string before(FieldText(CurrentDriverRecord->impedance_model_texts[c.slot]));
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, c.control, "1.2345678"));
    EXPECT_EQ(plat::GetDlgItemText(page_, c.control), "1.2345678");
    EXPECT_EQ(FieldText(CurrentDriverRecord->impedance_model_texts[c.slot]), before);
    LeaveImpedanceEdit(page_, kImpRssValue);
    const std::vector<std::string> shown = plat::ShownMessageTexts();
    ASSERT_EQ(shown.size(), 1u);
    const std::string tail = " 1.2345678 Too Long (At Most 7 Characters)";
    EXPECT_TRUE(shown[0].size() > tail.size() &&
                shown[0].compare(shown[0].size() - tail.size(), tail.size(), tail) == 0)
        << shown[0];
    EXPECT_EQ(plat::GetDlgItemText(page_, c.control), before);
    EXPECT_EQ(FieldText(CurrentDriverRecord->impedance_model_texts[c.slot]), before);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, c.control, "1.23456"));
    LeaveImpedanceEdit(page_, kImpRssValue);
    EXPECT_EQ(FieldText(CurrentDriverRecord->impedance_model_texts[c.slot]), "1.23456");
  }
  ASSERT_TRUE(plat::TypeText(page_, 4205, "0.5"));
  EXPECT_EQ(FieldText(CurrentDriverRecord->impedance_model_texts[4]), "0.5");
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// A model text its range refuses, typed key by key and left: the refusal, and the last
// accepted text back in the edit and the record.
TEST_F(ImpedanceTab, AModelTextOutsideItsRangeIsRefusedWhenLeft) {
  struct Case {
    int32_t control;
    int slot;
    const char* typed;
    const char* refusal;
  };
  const Case cases[] = {
      {4201, 0, "nan", "Le(1kHz) nan Out Of Range (0.001-1000 mH)"},
      {4201, 0, "1001", "Le(1kHz) 1001 Out Of Range (0.001-1000 mH)"},
      {4202, 1, "inf", "Ze(10kHz) inf Out Of Range (0.001-100000 ohm)"},
      {4203, 2, "-1", "R1 -1 Out Of Range (0.001-100000 % of Ze)"},
      {4204, 3, "abc", "L1 abc Out Of Range (0.001-100000 % of Le)"},
      {4211, 10, "5x", "R5 5x Out Of Range (0.001-100000 % of Re)"},
      {4213, 11, "7 7", "Kr 7 7 Out Of Range (0.0001-100000 ohm s^Xr)"},
      {4214, 12, "4.5", "Xr 4.5 Out Of Range (0.0001-4)"},
      {4215, 13, "1e300", "Ki 1e+300 Out Of Range (0.0001-100000 ohm s^Xi)"},
      {4216, 14, "-0.1", "Xi -0.1 Out Of Range (0.0001-4)"},
      // Every model value is one the models need above 0: a vanishing one is none.
      {4201, 0, "1e-320", "Le(1kHz) 1e-320 Out Of Range (0.001-1000 mH)"},
      {4202, 1, "0.0009", "Ze(10kHz) 0.0009 Out Of Range (0.001-100000 ohm)"},
      {4203, 2, "1e-320", "R1 1e-320 Out Of Range (0.001-100000 % of Ze)"},
      {4204, 3, "0.0009", "L1 0.0009 Out Of Range (0.001-100000 % of Le)"},
      {4205, 4, "1e-320", "R2 1e-320 Out Of Range (0.001-100000 % of Ze)"},
      {4206, 5, "0.0009", "L2 0.0009 Out Of Range (0.001-100000 % of Le)"},
      {4207, 6, "1e-320", "R3 1e-320 Out Of Range (0.001-100000 % of Ze)"},
      {4208, 7, "0.0009", "L3 0.0009 Out Of Range (0.001-100000 % of Le)"},
      {4209, 8, "1e-320", "R4 1e-320 Out Of Range (0.001-100000 % of Ze)"},
      {4210, 9, "0.0009", "L4 0.0009 Out Of Range (0.001-100000 % of Le)"},
      {4211, 10, "1e-320", "R5 1e-320 Out Of Range (0.001-100000 % of Re)"},
      {4213, 11, "0.00009", "Kr 9e-05 Out Of Range (0.0001-100000 ohm s^Xr)"},
      {4214, 12, "1e-320", "Xr 1e-320 Out Of Range (0.0001-4)"},
      {4215, 13, "0.00009", "Ki 9e-05 Out Of Range (0.0001-100000 ohm s^Xi)"},
      {4216, 14, "1e-320", "Xi 1e-320 Out Of Range (0.0001-4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string kept = plat::GetDlgItemText(page_, c.control);
    const std::string stored(FieldText(CurrentDriverRecord->impedance_model_texts[c.slot]));
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, c.control, c.typed));
    LeaveImpedanceEdit(page_, kImpRssValue);
    const std::vector<std::string> shown = plat::ShownMessageTexts();
    EXPECT_EQ(shown, std::vector<std::string>{c.refusal});
    EXPECT_EQ(plat::GetDlgItemText(page_, c.control), kept);
    EXPECT_EQ(FieldText(CurrentDriverRecord->impedance_model_texts[c.slot]), stored);
  }
  // The ends of a range are taken.
  for (const char* end : {"0", "4"}) {
    ASSERT_TRUE(plat::ReplaceText(page_, 4214, end));
    LeaveImpedanceEdit(page_, kImpRssValue);
    EXPECT_EQ(FieldText(CurrentDriverRecord->impedance_model_texts[12]), end);
  }
}

TEST_F(ImpedanceTab, TypingAValueStoresItsFloat) {
  struct Case {
    int32_t control;
    int slot;
    const char* typed;
    float value;
  };
  // Each edit holds the 9 characters a value reads; a text with more after its number, or
  // outside its range, is refused when left and the value is what it was.
  const Case cases[] = {{kImpLebValue, 0, "0.125", 0.125f},
                        {kImpKeValue, 1, "1.5e-1", 0.15f},
                        {kImpLeValue, 2, "7x", 5.37f},
                        {kImpLeValue, 2, "nan", 5.37f},
                        {kImpLebValue, 0, "1001", 0.125f},
                        {kImpRssValue, 3, "1e300", 508.7f},
                        {kImpRssValue, 3, "1234.56789", 1234.5678f},
                        // The model divides by Ke^2 w + Le^2 w^2 and by Rss: a vanishing value
                        // is refused and 0 (not given) or the least taken.
                        {kImpKeValue, 1, "1e-320", 0.15f},
                        {kImpLeValue, 2, "1e-300", 5.37f},
                        {kImpRssValue, 3, "0.0009", 1234.5678f},
                        {kImpLebValue, 0, "0", 0.0f},
                        {kImpLebValue, 0, "0.001", 0.001f}};
  for (const Case& c : cases) {
    ASSERT_TRUE(plat::ReplaceText(page_, c.control, c.typed));
    LeaveImpedanceEdit(page_, kImpKrText);
    EXPECT_FLOAT_EQ(CurrentDriverRecord->voice_coil_model_values[c.slot], c.value) << c.typed;
  }
  const std::vector<std::string> shown = plat::ShownMessageTexts();
  EXPECT_EQ(shown, (std::vector<std::string>{"Le 7x Out Of Range (0.001-1000 mH)",
                                             "Le nan Out Of Range (0.001-1000 mH)",
                                             "Leb 1001 Out Of Range (0.001-1000 mH)",
                                             "Rss 1e+300 Out Of Range (0.001-100000 ohm)",
                                             "Ke 1e-320 Out Of Range (0.001-1000 sH)",
                                             "Le 1e-300 Out Of Range (0.001-1000 mH)",
                                             "Rss 0.0009 Out Of Range (0.001-100000 ohm)"}));
  EXPECT_EQ(plat::GetDlgItemText(page_, kImpLeValue), "5.370");
  EXPECT_EQ(plat::GetDlgItemText(page_, kImpLebValue), "0.001");
}

TEST_F(ImpedancePage, RadioButtonsChooseTheModelAndTickOnlyThemselves) {
  const int32_t radios[] = {kImpLrRadio, kImpMotorRadio, kImpSemiRadio};
  for (int model = 0; model < 3; ++model) {
    ASSERT_TRUE(plat::PressButton(page_, radios[model]));
    EXPECT_EQ(CurrentDriverRecord->voice_coil_model, model);
    for (int other = 0; other < 3; ++other)
      EXPECT_EQ(plat::IsDlgButtonChecked(page_, radios[other]), other == model);
  }
}

TEST_F(ImpedancePage, StartUpInstallsAModelForEveryType) {
  for (int type = 0; type < kImpedanceModelTypeCount; ++type)
    EXPECT_NE(ImpedanceModelRoutineOf(type), nullptr) << kImpedanceModelTypeNames[type];
}

// Stand-ins for an enclosure model routine: they record the EQ switch they see
// and either write a 6 ohm impedance or report missing data.
int32_t SeenEqSwitch = -1;
int32_t WritesSixOhm(plat::Dc&) {
  SeenEqSwitch = CurrentDriverRecord->eq_switch;
  for (float& z : CurrentDriverRecord->curves.impedance) z = 6.0f;
  return 0;
}
int32_t ReportsMissingData(plat::Dc&) {
  SeenEqSwitch = CurrentDriverRecord->eq_switch;
  return 1;
}

// Puts back the routines start-up installed, for the tests that follow.
class ImpedancePageWithRoutines : public ImpedancePage {
 protected:
  void SetUp() override {
    ImpedancePage::SetUp();
    for (int type = 0; type < kImpedanceModelTypeCount; ++type)
      installed_[type] = ImpedanceModelRoutineOf(type);
  }
  void TearDown() override {
    for (int type = 0; type < kImpedanceModelTypeCount; ++type)
      SetImpedanceModelRoutineForTest(type, installed_[type]);
    ImpedancePage::TearDown();
  }
  ImpedanceModelRoutine installed_[kImpedanceModelTypeCount] = {};
};

TEST_F(ImpedancePageWithRoutines, PlotRunsTheTypesRoutineWithTheEqSwitchOffAndShowsImpedance) {
  SetImpedanceModelRoutineForTest(2, WritesSixOhm);
  CurrentDriverRecord->eq_switch = 1;
  CurrentDriverRecord->driver_plot_mode = 0;
  ASSERT_TRUE(plat::TypeText(page_, 4203, "33.5"));
  ASSERT_TRUE(plat::SelectRow(page_, kImpTypeList, 2));
  SeenEqSwitch = -1;
  ASSERT_TRUE(plat::PressButton(page_, kImpPlot));
  EXPECT_EQ(SeenEqSwitch, 0);
  EXPECT_EQ(CurrentDriverRecord->eq_switch, 1);
  EXPECT_EQ(CurrentDriverRecord->curves.impedance[100], 6.0f);
  EXPECT_EQ(CurrentDriverRecord->driver_plot_mode, 1);  // the impedance view is drawn
  EXPECT_EQ(FieldText(CurrentDriverRecord->impedance_model_texts[2]), "33.5");
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(ImpedancePageWithRoutines, AFailingRoutineGivesTheDataErrorAndRestoresTheEqSwitch) {
  SetImpedanceModelRoutineForTest(0, ReportsMissingData);
  CurrentDriverRecord->eq_switch = 1;
  CurrentDriverRecord->driver_plot_mode = 0;
  ASSERT_TRUE(plat::PressButton(page_, kImpPlot));  // row 0 "Driver" until a row is clicked
  EXPECT_EQ(SeenEqSwitch, 0);
  EXPECT_EQ(CurrentDriverRecord->eq_switch, 1);
  EXPECT_EQ(CurrentDriverRecord->driver_plot_mode, 0);  // the plot is left as it was
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  const plat::ShownMessageBox& box = plat::ShownMessageBoxes()[0];
  EXPECT_EQ(box.text.rfind("----------------------- Detected Data Error", 0), 0u);
  EXPECT_NE(box.text.find("\nAnd Impedance Model Parameters For Completness And Accuracy\n"),
            std::string::npos);
  EXPECT_EQ(box.icon, plat::MbIcon::Warning);
  EXPECT_EQ(box.title, "Kelvanora Message");
}

TEST_F(ImpedancePage, PlotWithoutThePlotWindowComputesAndShowsNothing) {
  plat::DestroyWindow(WindowHandle(kWinDriverEditor));
  ASSERT_EQ(WindowHandle(kWinDriverEditor), nullptr);
  CurrentDriverRecord->eq_switch = 3;
  ASSERT_TRUE(plat::PressButton(page_, kImpPlot));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(CurrentDriverRecord->eq_switch, 3);
}

TEST_F(ImpedancePage, CopyArmsTheSelectedAreaCopyOfThePage) {
  SetClipboardWriterForTest(CaptureClipboard);
  LastClipboardImage = plat::Image();
  ASSERT_TRUE(plat::PressButton(page_, kImpCopy));
  EXPECT_EQ(SelectedAreaArmed, 1);
  // First press takes the mouse, the second starts the drag, the release copies.
  plat::SendMessage(page_, plat::Msg::LButtonDown, 0, plat::MakeLParam(10, 10));
  plat::SendMessage(page_, plat::Msg::LButtonDown, 0, plat::MakeLParam(50, 40));
  plat::SendMessage(page_, plat::Msg::MouseMove, 0, plat::MakeLParam(20, 10));
  plat::SendMessage(page_, plat::Msg::LButtonUp, 0, plat::MakeLParam(20, 10));
  ASSERT_FALSE(LastClipboardImage.IsNull());
  EXPECT_EQ(LastClipboardImage.Width(), 30);  // dragged up and left: upright 30 x 30
  EXPECT_EQ(LastClipboardImage.Height(), 30);
  EXPECT_EQ(SelectedAreaArmed, 0);
}

TEST_F(ImpedancePage, PicturesFillTheirFramesAndDrawTheCircuitInBlack) {
  ASSERT_NE(ImpedanceModelPreviewFrame, nullptr);
  ASSERT_NE(ImpedanceModelCurvesFrame, nullptr);
  plat::PumpMessages();  // the pictures' first paint
  for (plat::Hwnd picture : {ImpedanceModelPreviewFrame, ImpedanceModelCurvesFrame}) {
    const plat::Image image = plat::CaptureClientArea(picture);
    ASSERT_FALSE(image.IsNull());
    // The 1-pixel black frame and the fill inside it.
    EXPECT_EQ(image.Pixel(0, 0), plat::Rgb(0, 0, 0));
    EXPECT_EQ(image.Pixel(5, image.Height() - 3), plat::Rgb(142, 184, 210));
  }
  // The input resistor's wire on row 20 right of its first pin at x = 28 and x = 20.
  const plat::Image preview = plat::CaptureClientArea(ImpedanceModelPreviewFrame);
  EXPECT_EQ(preview.Pixel(34, 20), plat::Rgb(0, 0, 0));
  EXPECT_EQ(preview.Pixel(228, 26), plat::Rgb(0, 0, 0));  // the wire down to the shunt
  const plat::Image curves = plat::CaptureClientArea(ImpedanceModelCurvesFrame);
  EXPECT_EQ(curves.Pixel(26, 20), plat::Rgb(0, 0, 0));
  EXPECT_EQ(curves.Pixel(190, 15), plat::Rgb(0, 0, 0));  // the variable inductor's link
}

}  // namespace
}  // namespace kv
