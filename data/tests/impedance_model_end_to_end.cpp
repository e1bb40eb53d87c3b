// The "Impedance Model" page end to end in the started program: "Driver Editor" from the
// frame's menu command, its "Impedance Model" tab clicked, the L-R model typed into the page,
// the "Driver" row and "Plot": the driver's impedance curves are the free-air driver's closed
// form, and the driver editor's plot shows the magnitude at the rows its mapping predicts.
// A line too long for its model gives the line's own warning, then the data-error message,
// and leaves curves and plot as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/driver_plot_curves.h"
#include "data/driver_plot_mapping.h"
#include "data/impedance_model_page.h"
#include "numerics/constants.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_impedancemodel.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr double kImpedancePi = 3.14159265358979323846;
constexpr plat::Colour kImpedanceMagnitudePen = plat::Rgb(255, 0, 255);

// A 25 cm driver of Fs 40 Hz, Qms 3, Qes 0.6, Vas 80 l, Re 6 ohm; BL made consistent with the
// free-air model's compliance (air 1.18 kg/m^3 at 344.8 m/s).
struct FreeAirDriver {
  double fs = 40.0, qms = 3.0, qes = 0.6, vas = 80.0, diameter = 25.0, re = 6.0;
  double Bl() const {
    const double sd = kv::kExactPi * diameter * diameter * 2.5e-5;
    const double cas = vas * 0.001 / (1.18 * 344.8 * 344.8);
    const double ws = 2.0 * kImpedancePi * fs;
    const double mms = sd * sd / (ws * ws * cas);
    return std::sqrt(ws * mms * re / qes);
  }
  std::complex<double> Z(double f) const {
    return re + re * qms / qes / std::complex<double>(1.0, qms * (f / fs - fs / f));
  }
};

void SetText(char* field, double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  CopyFieldText(field, 11, text);
}

char* At(DriverRecord& r, int32_t offset) {
  return reinterpret_cast<char*>(&r) + offset;
}

class ImpedanceModelEndToEnd : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ResetImpedanceModelState();
    DriverRecord& r = *CurrentDriverRecord;
    SetText(r.parameters.fs, driver_.fs);
    SetText(r.parameters.qm, driver_.qms);
    SetText(r.parameters.qe, driver_.qes);
    SetText(r.parameters.vas, driver_.vas);
    SetText(r.parameters.diameter, driver_.diameter);
    SetText(r.parameters.re, driver_.re);
    SetText(r.parameters.bl, driver_.Bl());
    // No thermal data (data given in part is refused): no hot coil, the texts as they are.
    for (char* thermal : {r.parameters.rvc, r.parameters.rmt, r.parameters.rtot, r.parameters.ktmp})
      CopyFieldText(thermal, kDriverParameterTextSize, "0");
    r.driver_configuration = 0;
    r.isobaric_pair = 0;
    CopyFieldText(r.box_plot_scale_texts[3], "5");  // the plot's ohms per division

    // The user opens the driver editor and clicks its "Impedance Model" tab.
    plat::SendMessage(FrameWindow, plat::Msg::Command, plat::WParam(cmd::kDriverEditor), 0);
    plat::Hwnd container = WindowHandle(kWinTabEditorControl);
    ASSERT_NE(container, nullptr);
    ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, 2));
    page_ = CurrentTabPage;
    ASSERT_EQ(plat::GetClassName(page_), "ImpedanceModel");
    plot_ = WindowHandle(kWinDriverEditor);
    ASSERT_NE(plot_, nullptr);
    plat::ClearMessageBoxRecord();
  }

  const FreeAirDriver driver_;
  plat::Hwnd page_ = nullptr;
  plat::Hwnd plot_ = nullptr;
};

TEST_F(ImpedanceModelEndToEnd, DriverRowPlotsTheFreeAirImpedanceWhereTheMappingPutsIt) {
  // The expanded L-R model, typed field by field from the focused Le(1kHz): sections of
  // nanohenries that add nothing below 1 kHz, R5 the whole Re.
  const std::pair<int32_t, const char*> typed[] = {
      {kImpLeText, "0.001"}, {kImpLeText + 1, "1"}, {kImpLeText + 2, "1"}, {kImpLeText + 3, "1"},
      {kImpLeText + 4, "1"}, {kImpLeText + 5, "1"}, {kImpLeText + 6, "1"}, {kImpLeText + 7, "1"},
      {kImpLeText + 8, "1"}, {kImpLeText + 9, "1"}, {kImpR5Text, "100"}};
  for (const auto& [id, text] : typed) ASSERT_TRUE(plat::ReplaceText(page_, id, text)) << id;
  ASSERT_TRUE(plat::PressButton(page_, kImpLrRadio));
  ASSERT_TRUE(plat::SelectRow(page_, kImpTypeList, 0));
  CurrentDriverRecord->driver_plot_mode = 0;
  KeepCurrentDriverAsHeld();
  ASSERT_TRUE(plat::PressButton(page_, kImpPlot));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_TRUE(CurrentDriverEdited()) << "the model's impedance is the driver's unsaved work";

  const DriverRecord& r = *CurrentDriverRecord;
  EXPECT_EQ(r.impedance_complex_valid, 1);
  EXPECT_EQ(r.driver_plot_mode, 1);
  const DriverPlotScales s = CurrentDriverPlotScales();
  plat::Dc* dc = plat::GetDc(plot_);
  ASSERT_NE(dc, nullptr);
  for (int32_t bin : {120, 300, 380, 420, 460, 520, 650}) {
    SCOPED_TRACE("bin " + std::to_string(bin));
    const double f = FrequencyGrid[bin];
    const std::complex<double> truth = driver_.Z(f);
    EXPECT_NEAR(r.curves.impedance[bin], std::abs(truth), 0.005 * std::abs(truth));
    EXPECT_NEAR(r.curves.impedance_real[bin], truth.real(), 0.005 * std::abs(truth));
    EXPECT_NEAR(r.curves.impedance_imag[bin], truth.imag(), 0.005 * std::abs(truth));
    // The magnitude pen in the bin's column at the row of the true magnitude.
    const int32_t x = int32_t(DriverPlotPointColumn(bin, s.width));
    const int32_t y = DriverPlotImpedanceRow(float(std::abs(truth)), s.ohmStep, s.height);
    ASSERT_GT(y, kDriverPlotTop + 2);
    ASSERT_LT(y, s.height - kDriverPlotBottomMargin - 2);
    bool found = false;
    for (int32_t d = -2; d <= 2; ++d) found = found || dc->GetPixel(x, y + d) == kImpedanceMagnitudePen;
    EXPECT_TRUE(found) << "column " << x << " row " << y;
  }
  plat::ReleaseDc(plot_, dc);
}

TEST_F(ImpedanceModelEndToEnd, ALineTooLongWarnsThenGivesTheDataErrorAndChangesNothing) {
  DriverRecord& r = *CurrentDriverRecord;
  SetText(r.parameters.moving_mass, 50.0);
  SetText(r.parameters.pin, 1.0);
  SetText(r.parameters.zmin, 6.0);
  SetText(r.parameters.rgen, 0.0);
  SetText(At(r, 27626), 6.0);   // "TL/H Length", m: beyond the line model's 5 m
  SetText(At(r, 27637), 10.0);  // "TL/H Stuffing"
  SetText(At(r, 27648), 1.0);   // "TL Taper"
  r.voice_coil_model = 2;       // the semi-inductance values of a new driver are complete
  for (float& z : r.curves.impedance) z = 8.0f;
  r.impedance_complex_valid = 0;
  r.driver_plot_mode = 0;
  ASSERT_TRUE(plat::SelectRow(page_, kImpTypeList, 10));
  ASSERT_TRUE(plat::PressButton(page_, kImpPlot));
  const auto& shown = plat::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Line Overstuffed or Too Long");
  EXPECT_EQ(shown[1].text.rfind("----------------------- Detected Data Error", 0), 0u);
  EXPECT_EQ(r.curves.impedance[400], 8.0f);
  EXPECT_EQ(r.impedance_complex_valid, 0);
  EXPECT_EQ(r.driver_plot_mode, 0);

  // Within the limit the same line computes.
  SetText(At(r, 27626), 3.0);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page_, kImpPlot));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(r.impedance_complex_valid, 1);
  EXPECT_GT(r.curves.impedance[400], 0.0f);
  EXPECT_NE(r.curves.impedance[400], 8.0f);
}

}  // namespace
}  // namespace kv
