// The impedance walk of the MLS page in the running program: "Calibrate" on
// the loop-back, "Run MLS " and "IR -> Zin" on the driver behind 180 ohm,
// the "Zin + Phase" page's pixel at the resonance where the plot mapping
// puts it, "Save IR", "Clear IR" and a run from that file, "Calculate",
// and "VariableWin->SPL" with its label and the user's width kept.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "records/driver_record.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "crossover/plots/cad_scales.h"
#include "measurement/screens/frequency_pages.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

class MlsImpedancePage : public MeasurementScreenTest {
 protected:
  // What these cases read, as a start leaves it: the page's settings (the rate of the
  // legends), the ring positions (the legend read from slot 0) and the impedance scale (the
  // peak's row, 10 ohm a division). Each earlier case of the program may have changed them.
  void ResetPageSettings() override {
    MlsSettings = MlsAcquisitionSettings{};
    ImpulseViewState = ImpulseView{};
    for (int32_t& r : CurveRings) r = 0;
    std::snprintf(WorkingDesign.cad_scale_texts[kScaleImpedance],
                  sizeof WorkingDesign.cad_scale_texts[kScaleImpedance], "10");
  }
  bool Press(int32_t id) {
    const bool pressed = plat::PressButton(page_, id);
    plat::PumpMessages();
    return pressed;
  }
  // A command of the page's right-click menu.
  void Popup(int32_t id) {
    plat::QueuePopupMenuChoice(id);
    plat::SendMessage(page_, plat::Msg::RButtonDown, 0, plat::MakeLParam(20, 20));
    plat::PumpMessages();
  }
  std::vector<float> Impedance() const {
    return {CurrentDriverRecord->curves.impedance, CurrentDriverRecord->curves.impedance + 750};
  }
};

TEST_F(MlsImpedancePage, CalibrateMeasureDrawSaveReloadAndCalculate) {
  ChooseVirtualLoopback();
  plat::VirtualDutSettings device;
  ASSERT_TRUE(plat::VirtualDutPreset("identity", &device));
  plat::SetVirtualDutSettings(device);
  ASSERT_TRUE(Press(10138));  // "Calibrate"
  ASSERT_TRUE(WaitForRun());
  plat::PumpMessages();
  EXPECT_EQ(plat::GetDlgItemText(page_, 10129), "1.000000");
  EXPECT_EQ(MlsSettings.zinCalibrationFactor, 1.0f);
  EXPECT_EQ(CurveSlot(kCalibrationInSlot)[kShownWord], 1.0f);

  ASSERT_TRUE(plat::VirtualDutPreset("driver-180", &device));
  plat::SetVirtualDutSettings(device);
  ASSERT_TRUE(Press(10140));  // "Run MLS "
  ASSERT_TRUE(WaitForRun());
  ASSERT_NE(MlsRun.refPeakIndex, 0);
  ASSERT_TRUE(Press(10159));  // "IR -> Zin"
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const std::vector<float> z = Impedance();
  // The driver editor's curve is the slot's.
  EXPECT_EQ(std::memcmp(z.data(), CurveSlot(30), 750 * sizeof(float)), 0);
  int32_t peak = 0;
  for (int32_t j = 0; j < 750; ++j)
    if (FrequencyGrid[j] > 10.0f && FrequencyGrid[j] < 1000.0f && z[size_t(j)] > z[size_t(peak)])
      peak = j;
  EXPECT_NEAR(FrequencyGrid[peak], 52.0, 4.0);
  // Re (1 + Qms / Qes) = 47.5 ohm at the resonance.
  EXPECT_NEAR(z[size_t(peak)], 6.2 * (1.0 + 2.8 / 0.42), 2.0);

  // The "Zin + Phase" page is shown, with |Z| where the mapping puts it.
  plat::Hwnd host = WindowHandle(kWinMlsFrequencyDomain);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(plat::TabGetCurSel(host, plat::GetDlgCtrlId(TabHostControl[kWinMlsFrequencyDomain])),
            1);
  plat::Hwnd zinPage = TabHostPage[kWinMlsFrequencyDomain];
  plat::InvalidateWindow(zinPage, true);
  plat::UpdateWindow(zinPage);
  const int32_t w = TabPlotArea[kWinMlsFrequencyDomain].width;
  const int32_t h = TabPlotArea[kWinMlsFrequencyDomain].height;
  const float* slot = CurveSlot(30);
  const plat::Colour pen =
      plat::Rgb(uint32_t(slot[751]), uint32_t(slot[752]), uint32_t(slot[753]));
  const int32_t x = MlsPointColumn(peak, w);
  const int32_t y = MlsRow(MlsScale::Impedance, z[size_t(peak)], CurrentMlsPlotScales(), h);
  // y = H - 20 - (d / z) |Z|, d the division and z the ohms per division.
  const double d = MlsDivision(h);
  EXPECT_EQ(y, int32_t(h - 20 - d / CurrentMlsPlotScales().ohmStep * z[size_t(peak)]));
  EXPECT_EQ(PaintedPixelOf(zinPage, x, y), pen);

  // "Save IR", "Clear IR", then a run from the saved file gives the same curve.
  const std::string path = std::string(::testing::TempDir()) + "kv55_walk.res";
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(Press(10196));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  ASSERT_TRUE(Press(10150));  // "Clear IR"
  EXPECT_EQ(MlsRun.refPeakIndex, 0);
  ASSERT_TRUE(Press(10199));  // "Use Saved Buffer"
  EXPECT_EQ(MlsSettings.useSavedBuffer, 1);
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(Press(10140));
  ASSERT_NE(MlsRun.refPeakIndex, 0);
  ASSERT_TRUE(Press(10159));
  EXPECT_EQ(Impedance(), z);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  // "Calculate": the mean of |Z| over 50 < f < 5000 Hz into the field.
  double sum = 0.0;
  int32_t count = 0;
  for (int32_t j = 0; j < 750; ++j)
    if (FrequencyGrid[j] > 50.0f && FrequencyGrid[j] < 5000.0f) {
      sum += z[size_t(j)];
      ++count;
    }
  ASSERT_TRUE(Press(10379));
  char expected[32];
  std::snprintf(expected, sizeof expected, "%.4f", sum / count);
  EXPECT_EQ(plat::GetDlgItemText(page_, 10380), expected);
  EXPECT_STREQ(MlsSettings.leadResistanceText, expected);
}

// "Export Zin" after "IR -> Zin", and the menu's impedance export with the MLS window open: the
// grid points from the run's Nyquist frequency on hold no measurement (the conversion holds the
// last bin there), so both files end below it, line by line the same; an impedance changed since
// the conversion (its band then unknown) is written whole, 750 lines.
TEST_F(MlsImpedancePage, ExportZinWritesOnlyTheMeasuredBand) {
  ChooseVirtualLoopback();
  plat::VirtualDutSettings device;
  ASSERT_TRUE(plat::VirtualDutPreset("driver-180", &device));
  plat::SetVirtualDutSettings(device);
  ASSERT_TRUE(Press(10140));  // "Run MLS "
  ASSERT_TRUE(WaitForRun());
  ASSERT_TRUE(Press(10159));  // "IR -> Zin"
  const double nyquist = MlsRateHz(MlsSettings) / 2.0;
  ASSERT_GT(FrequencyGrid[749], nyquist) << "the grid ends below the run's Nyquist frequency";
  size_t below = 0;
  while (FrequencyGrid[below] < nyquist) ++below;
  const auto lines = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    for (size_t p = 0, end; (end = text.find("\r\n", p)) != std::string::npos; p = end + 2)
      out.push_back(text.substr(p, end - p));
    return out;
  };
  const std::string page = folder_ + "/zin.txt";
  plat::QueueFileAnswer(page);
  ASSERT_TRUE(Press(10177));  // "Export Zin"
  const std::vector<std::string> measured = lines(page);
  ASSERT_EQ(measured.size(), below);
  EXPECT_LT(std::atof(measured.back().c_str()), nyquist);
  char first[96];
  std::snprintf(first, sizeof first, "%.2f    %.2f    %.2f  ", double(FrequencyGrid[0]),
                double(CurrentDriverRecord->curves.impedance[0]),
                double(CurrentDriverRecord->curves.impedance_phase[0]));
  EXPECT_EQ(measured[0], first);
  const std::string menu = folder_ + "/menu.txt";
  plat::QueueFileAnswer(menu);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kExportImpedancePhase));
  plat::PumpMessages();
  EXPECT_EQ(lines(menu), measured);

  CurrentDriverRecord->curves.impedance[10] += 1.0f;
  const std::string edited = folder_ + "/edited.txt";
  plat::QueueFileAnswer(edited);
  ASSERT_TRUE(Press(10177));
  EXPECT_EQ(lines(edited).size(), 750u);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(MlsImpedancePage, VariableWindowLabelRefusalAndTheUsersWidth) {
  EXPECT_EQ(plat::GetDlgItemText(page_, 134), "Fl=20.5 Fh=4091");
  // Typing into "Short" updates the label.
  ASSERT_TRUE(plat::ReplaceText(page_, 10402, "4.0"));
  plat::PumpMessages();
  EXPECT_STREQ(MlsSettings.shortWindowText, "4.0");
  EXPECT_EQ(plat::GetDlgItemText(page_, 134), "Fl=20.5 Fh=2045");
  ASSERT_TRUE(Press(10400));  // no impulse yet
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Please Generate Impulse Response First");

  ChooseVirtualLoopback();
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(Press(10102));  // "Run MLS" (SPL) on the loop-back
  ASSERT_TRUE(WaitForRun());
  const std::string width = plat::GetDlgItemText(page_, 10149);
  ASSERT_TRUE(Press(10400));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::GetDlgItemText(page_, 10149), width);
  EXPECT_EQ(std::string(MlsSettings.windowWidthText), width);
  EXPECT_EQ(std::string(SplLegends()[0]).rfind("Var Win 48kHz", 0), 0u) << SplLegends()[0];
}

// The popup's "Save MLS/ESS Settings", a change on the page, then "Load
// MLS/ESS Settings": every control shows the loaded value again.
TEST_F(MlsImpedancePage, SettingsSavedChangedAndLoadedThroughThePopup) {
  const std::string path = std::string(::testing::TempDir()) + "kv55_page.mes";
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 4));  // the fifth sequence length
  const int32_t length = MlsSettings.length;
  ASSERT_TRUE(plat::ReplaceText(page_, 10401, "300.0"));
  ASSERT_TRUE(plat::ReplaceText(page_, 10129, "1.05"));
  ASSERT_TRUE(Press(10234));  // "Auto"
  plat::PumpMessages();
  ASSERT_EQ(MlsSettings.autoRun, 1);
  plat::QueueFileAnswer(path);
  Popup(10000);
  ASSERT_TRUE(plat::ShownMessageBoxes().empty());

  // The shortest sequence holds 8,191 samples, 170.646 ms at 48 kHz: the long window comes down
  // to them, and the page says so.
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 0));
  EXPECT_EQ(plat::ShownMessageTexts(),
            std::vector<std::string>{"Long Window 300 Out Of Range (1-170.646 ms): Now 170.64 ms"});
  EXPECT_EQ(plat::GetDlgItemText(page_, 10401), "170.64");
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page_, 10401, "50.0"));
  ASSERT_TRUE(plat::ReplaceText(page_, 10129, "1.0"));
  ASSERT_TRUE(Press(10234));
  ASSERT_EQ(MlsSettings.autoRun, 0);

  plat::QueueFileAnswer(path);
  Popup(10001);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(MlsSettings.length, length);
  EXPECT_EQ(plat::ListGetCurSel(page_, 10144), length);
  EXPECT_EQ(plat::GetDlgItemText(page_, 10401), "300.00");
  EXPECT_STREQ(MlsSettings.longWindowText, "300.00");
  EXPECT_EQ(plat::GetDlgItemText(page_, 10129), "1.050000");
  EXPECT_EQ(MlsSettings.zinCalibrationFactor, 1.05f);
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, 10234));
  EXPECT_EQ(MlsSettings.autoRun, 1);
  EXPECT_EQ(plat::GetDlgItemText(page_, 134), "Fl=27.3 Fh=4091");
}

// "Load MLS/ESS Settings" through the popup with a factor the "Cal=" field would show as
// 0.000000 (its edit then re-reads 0): refused naming the field and the range its edit takes,
// the field and the factor as they were. A file whose numbers fit: the fields show their whole
// texts and the edits' re-reads leave the factor and the width exactly as the file holds them.
TEST_F(MlsImpedancePage, SettingsNumbersTheFieldsCannotShowAreRefusedThroughThePopup) {
  const std::string path = std::string(::testing::TempDir()) + "kv143_page.mes";
  ASSERT_TRUE(plat::ReplaceText(page_, 10129, "1.05"));
  plat::QueueFileAnswer(path);
  Popup(10000);
  ASSERT_TRUE(plat::ShownMessageBoxes().empty());
  std::vector<uint8_t> bytes(MeasurementSettings, MeasurementSettings + 272);
  auto write = [&](size_t offset, float value) {
    std::memcpy(bytes.data() + offset, &value, 4);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  write(148, 2.3e-38f);
  plat::QueueFileAnswer(path);
  Popup(10001);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "Zin Calibration Factor 2.3e-38 Out Of Range (0.5-2)");
  EXPECT_EQ(plat::GetDlgItemText(page_, 10129), "1.05");  // as typed
  EXPECT_EQ(MlsSettings.zinCalibrationFactor, 1.05f);

  plat::ClearMessageBoxRecord();
  write(148, 0.5f);
  write(108, 262143.0f);
  plat::QueueFileAnswer(path);
  Popup(10001);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::GetDlgItemText(page_, 10129), "0.500000");
  EXPECT_EQ(MlsSettings.zinCalibrationFactor, 0.5f);
  EXPECT_EQ(plat::GetDlgItemText(page_, 10149), "262143.0");
  EXPECT_STREQ(MlsSettings.windowWidthText, "262143.0");
}

}  // namespace
}  // namespace kv
