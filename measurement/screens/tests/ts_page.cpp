// The Thiele-Small page in the running program, driven through its controls:
// a synthetic driver's curves written into the driver record, captured and
// analysed with and without Fit Motor, the motional circuit, the box
// methods, the messages of bad input, the captures kept across other tabs,
// the phase weight and "Clear"; and the measured walk: "driver-180" through
// "Run MLS " and "IR -> Zin", captured and analysed, drawn in "TS Frequency
// Domain", then "driver-180-box" and "TS using Delta V".
#include "measurement/processing/curve_slots.h"
#include "measurement/screens/ts_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/driver_plot_mapping.h"
#include "numerics/constants.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/tests/ts_driver_fixture.h"
#include "measurement/processing/ts_analysis.h"
#include "measurement/processing/ts_fits.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "measurement/screens/ts_plot.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_enterscales.h"
#include "resources/dialog_preferences.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

using testing::TsDriver;

constexpr int32_t kTsPageMls = 0, kTsPageEss = 1, kTsPageTs = 2, kTsPageCsd = 4;

class TsPageTest : public MeasurementScreenTest {
 protected:
  void ResetPageSettings() override {
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    for (float* slot : TsPlotCurves) std::fill_n(slot, kTsPlotWords, 0.0f);
    TsBoxResults = {};
    // The MLS page's settings the walk measures with and the ring positions, as a start
    // leaves them: earlier cases of the program move them.
    MlsSettings = MlsAcquisitionSettings{};
    ImpulseViewState = ImpulseView{};
    for (int32_t& r : CurveRings) r = 0;
  }
  void ShowTab(int32_t tab) {
    page_ = ShowMeasurementTab(tab);
    ASSERT_NE(page_, nullptr);
  }
  // The screen the fixture opened, on its TS tab.
  void OpenTsPage() {
    ASSERT_NO_FATAL_FAILURE(ShowTab(kTsPageTs));
    ASSERT_NE(WindowHandle(kWinTsFrequencyDomain), nullptr);
    ComputeDriverPlotFrequencyGrid(4, 5, 900, FrequencyGrid, FrequencyGridColumns);
  }
  void Press(int32_t id) {
    ASSERT_TRUE(plat::PressButton(page_, id));
    plat::PumpMessages();
  }
  void Type(int32_t id, const std::string& text) {
    ASSERT_TRUE(plat::ReplaceText(page_, id, text));
    plat::PumpMessages();
  }
  void SetFitMotor(bool on) {
    if (plat::IsDlgButtonChecked(page_, 10210) != on) Press(10210);
    ASSERT_EQ(plat::IsDlgButtonChecked(page_, 10210), on);
  }
  // The driver's curve into the record, as a measurement leaves it.
  static void Measure(const TsDriver& d) {
    TsCurve c;
    FillTsCurve(d, FrequencyGrid, c);
    for (int32_t i = 0; i < kGridPoints; ++i) {
      CurrentDriverRecord->curves.impedance[i] = c[size_t(i)].magnitude;
      CurrentDriverRecord->curves.impedance_phase[i] = c[size_t(i)].phase;
    }
  }
  std::string Readout(int32_t id) const { return plat::GetDlgItemText(page_, id); }
  static double Text(const char (&field)[11]) { return ParseFieldNumber(field); }
  static DriverParameterTexts& Texts() { return CurrentDriverRecord->parameters; }
  static char (&Model(int32_t k))[11] { return CurrentDriverRecord->impedance_model_texts[11 + k]; }
  static std::vector<std::string> Messages() {
    return plat::ShownMessageTexts();
  }
  plat::Colour PixelOf(plat::Hwnd w, int32_t x, int32_t y) {
    plat::InvalidateWindow(w, true);
    plat::UpdateWindow(w);
    plat::Dc* dc = plat::GetDc(w);
    const plat::Colour c = dc->GetPixel(x, y);
    plat::ReleaseDc(w, dc);
    return c;
  }
  // The reference driver on this grid, with Re and the diameter typed in.
  TsDriver FreeAirDriver() {
    TsDriver d = testing::ReferenceDriver(FrequencyGrid);
    Type(10180, "6.0");
    Type(10181, std::to_string(d.DiameterCm()).substr(0, 9));
    return d;
  }

  plat::Hwnd page_ = nullptr;
};

// A message with its numbers taken out, and the numbers in their order.
std::string TsPageWords(const std::string& text) {
  return std::regex_replace(text, std::regex("-?[0-9]+\\.[0-9]+"), "#");
}
std::vector<double> TsPageNumbers(const std::string& text) {
  std::vector<double> numbers;
  const std::regex number("-?[0-9]+\\.[0-9]+");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
       it != std::sregex_iterator(); ++it)
    numbers.push_back(std::stod(it->str()));
  return numbers;
}

void ExpectWithin(double value, double truth, double fraction, const char* what) {
  EXPECT_NEAR(value, truth, std::abs(truth) * fraction) << what;
}

TEST_F(TsPageTest, BasicTsWritesTheDriverWithAndWithoutFitMotor) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  const TsDriver d = FreeAirDriver();
  Measure(d);
  Press(10140);  // "Get Current Zin"
  SetFitMotor(false);
  Press(10135);  // "Basic TS"
  EXPECT_TRUE(Messages().empty());
  char fs[16];
  std::snprintf(fs, sizeof fs, "%.2f", d.fs);
  EXPECT_STREQ(Texts().fs, fs);
  EXPECT_EQ(Readout(1001), std::string("Fs[Hz]=") + fs);
  EXPECT_EQ(Readout(1000), "Re[ohm]=6.0");
  ExpectWithin(Text(Texts().qm), d.qms, 0.03, "Qms");
  ExpectWithin(Text(Texts().qe), d.qes, 0.03, "Qes");
  ExpectWithin(Text(Texts().qt), d.qms * d.qes / (d.qms + d.qes), 0.03, "Qts");
  EXPECT_EQ(Readout(1004), std::string("Qe=") + Texts().qe);
  // Closed-form start values straight into the record ("%f").
  EXPECT_NEAR(Text(Model(0)), 0.01201, 0.00001);
  EXPECT_NEAR(Text(Model(3)), 0.7902, 0.0001);
  EXPECT_EQ(std::string(Model(2)).size(), 8u);  // "0.003120"
  EXPECT_EQ(Readout(1008), std::string("Ki=") + Model(2));
  EXPECT_NE(TsPlotCurves[kTsModelMagnitudeSlot][kTsVisibleWord], 1.0f);
  // Only what the free-air method measured carries a value: the record's
  // Vas, BL, SPL and Le and the box results are not this run's.
  const struct {
    int32_t id;
    const char* text;
  } blanks[] = {{1015, "Vas[Lt]="},  {1016, "Mms[g]="},  {1017, "BL[N/A]="},   {1018, "no[%]="},
                {1019, "SPL[dB]="},  {1020, "Le[mH]="},  {1021, "Rms[kg/s]="}, {1010, "Fsb[Hz]="},
                {1011, "Zsb[ohm]="}, {1012, "Qmb="},     {1013, "Qeb="},       {1014, "Qtb="},
                {1023, "Fbf[Hz]="},  {1024, "Zbf[ohm]="}, {1022, "Qb="}};
  for (const auto& b : blanks) EXPECT_EQ(Readout(b.id), b.text) << b.id;

  // Fit Motor: the model slots are shown, the count and error run, and the
  // fitted coefficients are the model's.
  SetFitMotor(true);
  Press(10135);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(TsPlotCurves[kTsModelMagnitudeSlot][kTsVisibleWord], 1.0f);
  const int32_t count = std::atoi(Readout(1100).c_str() + 6);
  EXPECT_GT(count, 10) << Readout(1100);
  const double truth[4] = {d.kr, d.xr, d.ki, d.xi};
  for (int32_t k = 0; k < 4; ++k)
    EXPECT_NEAR(Text(Model(k)), truth[k], (k == 2 ? 0.15 : 0.02) * truth[k]) << k;
  // The model magnitude lies on the pixels of the mapping in "TS Frequency Domain".
  plat::Hwnd plot = WindowHandle(kWinTsFrequencyDomain);
  const ClientSize size = ChildClientSize[kWinTsFrequencyDomain];
  const int32_t i = 650;
  const double u = (size.height - 40) / 18.0;
  const int32_t x = int32_t(60 + (i + 1) * (size.width - 80) / 750.0);
  const int32_t y =
      int32_t(size.height - 20 - TsPlotCurves[kTsModelMagnitudeSlot][i] * u / TsImpedanceScale());
  EXPECT_EQ(PixelOf(plot, x, y), plat::Rgb(164, 0, 0));
}

// The fit's parameters are the user's new work in the driver: a later Open asks for them, and No
// keeps them. The page's capture and its Fit Motor switch write nothing of the driver.
TEST_F(TsPageTest, ABasicTsFitIsUnsavedWorkOfTheDriver) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  const TsDriver d = FreeAirDriver();
  Measure(d);
  KeepCurrentDriverAsHeld();
  DataStateFlag = 3;  // as after the start: only the driver's own state may ask
  Press(10140);       // "Get Current Zin"
  SetFitMotor(false);
  EXPECT_FALSE(CurrentDriverEdited());
  Press(10135);  // "Basic TS"
  ASSERT_TRUE(Messages().empty());
  EXPECT_TRUE(CurrentDriverEdited());
  const auto* bytes = reinterpret_cast<const uint8_t*>(CurrentDriverRecord);
  const std::vector<uint8_t> fitted(bytes, bytes + sizeof(DriverRecord));
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kOpenDriverFile));
  plat::PumpMessages();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Last chance to save current data !\n\nDO YOU "
                                                 "WISH TO LOAD NEW DRIVER ?"});
  EXPECT_TRUE(std::equal(fitted.begin(), fitted.end(), bytes));
  EXPECT_TRUE(CurrentDriverEdited());
}

// A value the analysis derives that its text's range refuses (the Qm of a suspension without
// losses, far past 1000) is said by that range and not written; the texts after it (Qe, Qt, the
// voice coil's start values) keep their bytes, as nothing is derived from the refused value.
TEST_F(TsPageTest, ADerivedValueItsRangeRefusesIsSaidAndNotWritten) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  TsDriver d = FreeAirDriver();
  d.qms = 1e6;
  Measure(d);
  Press(10140);  // "Get Current Zin"
  SetFitMotor(false);
  CopyFieldText(Texts().qm, "3.2");
  const DriverParameterTexts before = Texts();
  char model[4][11];
  for (int32_t k = 0; k < 4; ++k) std::memcpy(model[k], Model(k), sizeof model[k]);
  plat::ClearMessageBoxRecord();
  Press(10135);  // "Basic TS"
  ASSERT_EQ(Messages().size(), 1u);
  const std::string said = Messages()[0];
  EXPECT_EQ(said.rfind("Mechanical Qm ", 0), 0u) << said;
  const std::string range = " Out Of Range (0.0001-1000)";
  ASSERT_GT(said.size(), range.size());
  EXPECT_EQ(said.substr(said.size() - range.size()), range) << said;
  EXPECT_GT(std::strtod(said.c_str() + 14, nullptr), 1000.0) << said;
  EXPECT_STREQ(Texts().qm, before.qm);
  EXPECT_STREQ(Texts().qe, before.qe);
  EXPECT_STREQ(Texts().qt, before.qt);
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(std::memcmp(model[k], Model(k), 11), 0) << k;
}

TEST_F(TsPageTest, BadInputGivesThePagesMessagesAndWritesNothingFurther) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  const TsDriver d = FreeAirDriver();
  SetFitMotor(false);
  TsDriver inverted = d;  // a capacitive voice coil: negative phase at Fl and Fh
  inverted.ki = -0.0035;
  // A loss resistance falling with frequency under a rising reactance: |Zin|
  // rises from Fl to Fh while its resistive part falls.
  TsDriver falling = d;
  falling.kr = 5.0;
  falling.xr = -0.3;
  const auto firstAbove = [](double f) {
    int32_t i = 0;
    while (i < kGridPoints - 1 && !(FrequencyGrid[i] > f)) ++i;
    return i;
  };
  const int32_t lo = firstAbove(5000.0), hi = firstAbove(10000.0);
  const double flo = FrequencyGrid[lo], fhi = FrequencyGrid[hi];
  ASSERT_GT(std::abs(falling.Z(fhi)), std::abs(falling.Z(flo)));
  const std::string head = "Unable to Calculate Kr,Xr for These Parameters\n";
  char reAbove[256], fallingText[256];
  std::snprintf(reAbove, sizeof reAbove,
                "Resistive part |Zin| cos(phase) - Re at Fl = %.1f Hz is %.3f ohm: "
                "Re is not below the real part of Zin there",
                flo, d.Z(flo).real() - 20.0);
  std::snprintf(fallingText, sizeof fallingText,
                "Resistive part |Zin| cos(phase) - Re falls from %.3f ohm at Fl = %.1f Hz "
                "to %.3f ohm at Fh = %.1f Hz",
                falling.Z(flo).real() - 6.0, flo, falling.Z(fhi).real() - 6.0, fhi);
  struct Case {
    const char* name;
    std::string re, fl, fh;
    const TsDriver* driver;
    std::string message;
  } cases[] = {
      {"no Re", "0", "5000.0", "10000.0", &d, "Please Enter Re AND/OR modulus Zin Curve"},
      {"Fl and Fh on one point", "6.0", "5000", "5001", &d,
       "Unable to Calculate Kr,Xr,Ki,Xi in This Frequency Range \n"
       "Please try to move marked frequencies higher up"},
      {"Fh above the grid", "6.0", "5000", "30000", &d,
       "Unable to Calculate Kr,Xr,Ki,Xi in This Frequency Range \n"
       "Please try to move marked frequencies higher up"},
      {"Re above the real part of Zin at Fl", "20", "5000", "10000", &d, head + reAbove},
      {"resistive part falling while |Zin| rises", "6.0", "5000", "10000", &falling,
       head + fallingText},
      {"phase negative", "6.0", "5000", "10000", &inverted,
       "Unable to Calculate Ki,Xi for These Parameters\n"
       "Possibly Phase Response is negative at Fl or Fh frequency"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Type(10180, c.re);
    Type(10215, c.fl);
    Type(10216, c.fh);
    Measure(*c.driver);
    Press(10140);
    CopyFieldText(Model(2), "marker");
    plat::ClearMessageBoxRecord();
    Press(10135);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    const plat::ShownMessageBox& box = plat::ShownMessageBoxes()[0];
    // The words exactly; the ohms read off the stored curve within 10 milliohm
    // of the driver's own impedance.
    EXPECT_EQ(TsPageWords(box.text), TsPageWords(c.message));
    const std::vector<double> shown = TsPageNumbers(box.text), truth = TsPageNumbers(c.message);
    ASSERT_EQ(shown.size(), truth.size());
    for (size_t k = 0; k < shown.size(); ++k) EXPECT_NEAR(shown[k], truth[k], 0.01) << k;
    EXPECT_EQ(box.title, "Kelvanora Message");
    EXPECT_EQ(box.icon, plat::MbIcon::Warning);
    EXPECT_STREQ(Model(2), "marker");  // Ki was not written
  }
  // Delta V and Delta M say the range message in its first line only.
  Type(10180, "6.0");
  Type(10215, "5000");
  Type(10216, "5001");
  Measure(d);
  Press(10140);
  plat::ClearMessageBoxRecord();
  Press(10150);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Unable to Calculate Kr,Xr,Ki,Xi in This Frequency Range"});
}

// A 25 mm dome (Re 4.7, Fs 800, Qms 1.4, Qes 1.1, Kr 0.0008, Xr 0.70, Ki 0.0009, Xi 0.75) at the
// page's own Fl and Fh: the closed form there gives Ki 8e-06 (above Fs the motional branch
// still bends the phase), a value the Ki text cannot hold. With Fit Motor that start is the
// page's own: the fit starts from it within the texts' ranges, runs and writes the four fitted
// values. Without Fit Motor the closed-form value is refused as what it is, and the model is
// left whole: no text of it changes.
TEST_F(TsPageTest, BasicTsFitsATweetersCoilAndLeavesTheModelWholeWhenItCannot) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  TsDriver d;
  d.re = 4.7;
  d.fs = 800.0;
  d.qms = 1.4;
  d.qes = 1.1;
  d.kr = 0.0008;
  d.xr = 0.70;
  d.ki = 0.0009;
  d.xi = 0.75;
  Type(10180, "4.7");
  Type(10215, "5000");
  Type(10216, "10000");
  Measure(d);
  Press(10140);  // "Get Current Zin"
  for (int32_t k = 0; k < 4; ++k) CopyFieldText(Model(k), "marker");
  CopyFieldText(Texts().fs, "1.0");
  SetFitMotor(false);
  plat::ClearMessageBoxRecord();
  Press(10135);  // "Basic TS"
  ASSERT_EQ(Messages().size(), 1u);
  const std::string said = Messages()[0];
  EXPECT_EQ(said.rfind("Closed-Form Ki ", 0), 0u) << said;
  const std::string tail = " Out Of Range (0.0001-100000 ohm s^Xi)\nThe Voice-Coil Model Is Left As It Was";
  ASSERT_GT(said.size(), tail.size());
  EXPECT_EQ(said.substr(said.size() - tail.size()), tail) << said;
  for (int32_t k = 0; k < 4; ++k) EXPECT_STREQ(Model(k), "marker") << k;
  EXPECT_STRNE(Texts().fs, "1.0");  // the free-air values are measured all the same

  SetFitMotor(true);
  plat::ClearMessageBoxRecord();
  Press(10135);
  EXPECT_TRUE(Messages().empty());
  EXPECT_GT(std::atoi(Readout(1100).c_str() + 6), 10) << Readout(1100);
  EXPECT_EQ(Readout(1008), std::string("Ki=") + Model(2));
  // The page's fit ends at the minimum of its objective (the measured Fs, Qm and Qe, the data
  // limit, the phase weight) that the search from the true coil finds: its error there, with
  // the texts' six decimals, within 0.1 %. (Kr and Xr trade along a flat valley.)
  TsModelContext c;
  c.grid = FrequencyGrid;
  c.fs = Text(Texts().fs);
  c.qm = Text(Texts().qm);
  c.qe = Text(Texts().qe);
  c.re = 4.7;
  c.limit = TsDataLimit();
  c.phaseWeight = std::clamp(PreferencesRecordPtr->measurementSwitches[2], 0, 100);
  c.target = &TsFitTarget;
  const float fromTruth[4] = {float(d.kr), float(d.xr), float(d.ki), float(d.xi)};
  const TsFitOutcome best = FitVoiceCoilModel(c, fromTruth);
  ASSERT_EQ(best.end, RosenbrockEnd::Converged);
  OptimizerState& state = SharedOptimizerState();
  for (int32_t k = 0; k < 4; ++k) state.x[k] = float(Text(Model(k)));
  ASSERT_EQ(EvaluateVoiceCoilModelError(c, state), 0);
  EXPECT_LE(state.error, 1.001f * best.error);
}

// A subwoofer (Re 5.2, Qms 5.1, Qes 0.32) whose resonance lies at or below the plot's start
// (20.19 Hz) or whose lower half-power point does: "Basic TS" says why and writes nothing of
// the free-air values (never Fs 20000 or Q 0), or measures them right. From 10 Hz the 18 Hz
// driver is measured.
TEST_F(TsPageTest, BasicTsRefusesAResonanceAtThePlotsStartOrMeasuresIt) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  SetFitMotor(false);
  Type(10180, "5.2");
  Type(10215, "5000");
  Type(10216, "10000");
  ASSERT_NEAR(FrequencyGrid[0], 20.0 * std::pow(1000.0, 1.0 / 750.0), 0.001);
  const auto run = [&](double fs, bool mustMeasure) {
    SCOPED_TRACE(::testing::Message() << "Fs " << fs << " from " << FrequencyGrid[0] << " Hz");
    TsDriver d;
    d.re = 5.2;
    d.fs = fs;
    d.qms = 5.1;
    d.qes = 0.32;
    Measure(d);
    Press(10140);
    CopyFieldText(Texts().fs, "77.0");
    CopyFieldText(Texts().qm, "7.77");
    CopyFieldText(Texts().qe, "0.777");
    CopyFieldText(Texts().qt, "0.7");
    plat::ClearMessageBoxRecord();
    Press(10135);  // "Basic TS"
    if (!Messages().empty()) {
      EXPECT_FALSE(mustMeasure) << Messages()[0];
      ASSERT_EQ(Messages().size(), 1u);
      const std::string words = TsPageWords(Messages()[0]);
      const bool resonance =
          words == "Unable to Calculate Fs in This Frequency Range\nThe Zin Phase Does Not Fall "
                   "Through Zero Between # Hz And # Hz";
      const bool lower = words ==
                         "Unable to Calculate Qm,Qe in This Frequency Range\nThe Half-Power Point "
                         "Below Fs = # Hz Lies Under The Plot's Start (# Hz)";
      EXPECT_TRUE(resonance || lower) << Messages()[0];
      if (fs < FrequencyGrid[0]) {
        EXPECT_TRUE(resonance) << Messages()[0];
      }
      EXPECT_STREQ(Texts().fs, "77.0");
      EXPECT_STREQ(Texts().qm, "7.77");
      EXPECT_STREQ(Texts().qe, "0.777");
      EXPECT_STREQ(Texts().qt, "0.7");
      return;
    }
    // Measured: Fs on the grid point of the resonance, the Q values within the grid's 3 %.
    ExpectWithin(Text(Texts().fs), fs, 0.01, "Fs");
    ExpectWithin(Text(Texts().qm), d.qms, 0.03, "Qms");
    ExpectWithin(Text(Texts().qe), d.qes, 0.03, "Qes");
  };
  for (const double fs : {15.0, 18.0, 19.5, 21.0, 25.0, 30.0}) run(fs, false);
  run(60.0, true);
  FrequencyRangeCodes[0] = 3;  // from 10 Hz
  ComputeDriverPlotFrequencyGrid(3, 5, 900, FrequencyGrid, FrequencyGridColumns);
  ASSERT_NEAR(FrequencyGrid[0], 10.0 * std::pow(2000.0, 1.0 / 750.0), 0.001);
  run(18.0, true);
}

// A driver's Re text that its range refuses (as a driver file may hold it) counts as not given:
// the method asks for Re rather than reading the text in part ("6.0abc" as 6 ohm) or taking a
// value no coil has, and writes nothing.
TEST_F(TsPageTest, ADriverTextItsRangeRefusesCountsAsNotGiven) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  const TsDriver d = FreeAirDriver();
  SetFitMotor(false);
  for (const char* re : {"6.0abc", "1e300", "nan", "-6", "6 0"}) {
    SCOPED_TRACE(re);
    Type(10180, "6.0");
    Type(10215, "5000");
    Type(10216, "10000");
    Measure(d);
    Press(10140);
    CopyFieldText(CurrentDriverRecord->parameters.re, re);
    CopyFieldText(Model(2), "marker");
    plat::ClearMessageBoxRecord();
    Press(10135);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please Enter Re AND/OR modulus Zin Curve"});
    EXPECT_STREQ(Model(2), "marker");
  }
}

TEST_F(TsPageTest, SiModelCircuitAndCoefficientEdits) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  const TsDriver d = FreeAirDriver();
  Measure(d);
  Press(10140);
  SetFitMotor(false);
  Press(10136);  // "S-I Model"
  EXPECT_TRUE(Messages().empty());
  const double fs = Text(Texts().fs), re = 6.0, qm = Text(Texts().qm), qe = Text(Texts().qe);
  const double t = 1.0 / (kv::kExactTwoPi * fs);
  const float* v = CurrentDriverRecord->voice_coil_model_values;
  EXPECT_EQ(v[4], float(t * qe / re));
  EXPECT_EQ(v[5], float(t * re / qe));
  EXPECT_EQ(v[6], float(re * qm / qe));
  char text[32];
  std::snprintf(text, sizeof text, "Cp[uF]=%.2f", t * qe / re * 1e6);
  EXPECT_EQ(Readout(1040), text);
  std::snprintf(text, sizeof text, "Rp[ohm]=%.2f", re * qm / qe);
  EXPECT_EQ(Readout(1042), text);
  EXPECT_EQ(Readout(1035), std::string("Fs[Hz]=") + Texts().fs);
  // Typing a coefficient stores it at every keystroke.
  Type(1046, "0.123");
  EXPECT_EQ(v[0], 0.123f);
  Type(1045, "12.5");
  EXPECT_EQ(v[3], 12.5f);
}

TEST_F(TsPageTest, SiModelFitWritesTheShownCoefficients) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  const TsDriver d = FreeAirDriver();
  Measure(d);
  Press(10140);
  SetFitMotor(true);
  Type(1046, "0.05");  // Leb
  Type(1047, "0.02");  // Ke
  Type(1048, "1.0");   // Le
  Type(1045, "20.0");  // Rss
  Press(10136);
  EXPECT_TRUE(Messages().empty());
  EXPECT_GT(std::atoi(Readout(1100).c_str() + 6), 2) << Readout(1100);
  EXPECT_EQ(TsPlotCurves[kTsModelPhaseSlot][kTsVisibleWord], 1.0f);
  // The boxes show the result in their formats, and the driver holds what
  // they show.
  const float* v = CurrentDriverRecord->voice_coil_model_values;
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", double(v[3]));
  EXPECT_EQ(Readout(1045), text);
  std::snprintf(text, sizeof text, "%.5f", double(v[0]));
  EXPECT_EQ(Readout(1046), text);
  EXPECT_EQ(v[3], float(std::atof(Readout(1045).c_str())));
  EXPECT_NE(Readout(1045), "20.000");  // the fit moved it
  // A non-positive start refuses the fit with its message and keeps the values.
  Type(1047, "0");
  plat::ClearMessageBoxRecord();
  Press(10136);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Leb,Ke,Rss or Le is Equal or Less Than ZERO"});
  EXPECT_EQ(v[1], 0.0f);
}

// The S-I model's starting coefficients: each refused text is named with its range when the
// edit is left, the text before the keys comes back (though "7 7" passed through "7") and the
// driver keeps its coefficient; the ends are taken; "S-I Model" with a refused text not yet
// left fits nothing and writes nothing into the driver.
TEST_F(TsPageTest, SiModelCoefficientEditsRefuseTextsOutsideTheirRanges) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  const struct {
    int32_t id;
    int32_t word;
    const char* name;
    const char* start;
    const char* range;
  } edits[] = {{1046, 0, "Leb", "0.05", " Out Of Range (0.001-1000 mH)"},
               {1047, 1, "Ke", "0.02", " Out Of Range (0.001-1000 sH)"},
               {1048, 2, "Le", "1.0", " Out Of Range (0.001-1000 mH)"},
               {1045, 3, "Rss", "20.0", " Out Of Range (0.001-100000 ohm)"}};
  const struct {
    const char* typed;
    const char* named;
  } bad[] = {{"nan", "nan"},     {"inf", "inf"}, {"1e300", "1e+300"}, {"", ""},
             {"abc", "abc"},     {"5x", "5x"},   {"7 7", "7 7"},      {"-0.001", "-0.001"},
             {"1e6", "1e+06"},
             // A vanishing coefficient, which the model would divide by: from the least up.
             {"1e-320", "1e-320"}, {"1e-300", "1e-300"}, {"0.0009", "0.0009"}};
  float* v = CurrentDriverRecord->voice_coil_model_values;
  // Leaves edit `id` by clicking into another coefficient edit (its text unchanged).
  const auto leave = [&](int32_t id) {
    const int32_t other = id == 1046 ? 1047 : 1046;
    Type(other, Readout(other));
  };
  for (const auto& e : edits) {
    plat::ClearMessageBoxRecord();
    Type(e.id, e.start);
    leave(e.id);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const float kept = v[e.word];
    EXPECT_EQ(kept, std::strtof(e.start, nullptr));
    for (const auto& b : bad) {
      SCOPED_TRACE(std::to_string(e.id) + " " + b.typed);
      plat::ClearMessageBoxRecord();
      Type(e.id, b.typed);
      EXPECT_TRUE(Messages().empty());
      leave(e.id);
      EXPECT_EQ(Messages(), std::vector<std::string>{std::string(e.name) + " " + b.named + e.range});
      EXPECT_EQ(Readout(e.id), e.start);
      EXPECT_EQ(v[e.word], kept);
    }
  }
  plat::ClearMessageBoxRecord();
  Type(1047, "0.001");
  Type(1048, "0");
  leave(1048);
  Type(1046, "1000");
  Type(1045, "100000");
  leave(1045);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(v[1], 0.001f);
  EXPECT_EQ(v[2], 0.0f);
  EXPECT_EQ(v[0], 1000.0f);
  EXPECT_EQ(v[3], 100000.0f);
  Type(1048, "1.0");
  leave(1048);

  const TsDriver d = FreeAirDriver();
  Measure(d);
  Press(10140);
  SetFitMotor(true);
  Type(1047, "0.02x");
  std::vector<float> before(v, v + 7);
  plat::ClearMessageBoxRecord();
  Press(10136);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Ke 0.02x Out Of Range (0.001-1000 sH)"});
  EXPECT_EQ(std::vector<float>(v, v + 7), before);
}

// Re and the diameter typed on the page are driver texts: stored whole (ten characters, not the
// first nine), and a text their ranges refuse is named when the edit is left, the text before
// the keys comes back and the driver keeps its text.
TEST_F(TsPageTest, ReAndDiameterEditsAreReadWholeAndCheckedWhenLeft) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  plat::ClearMessageBoxRecord();
  Type(10181, "1.2345e+01");
  Type(10180, "6.25");
  Type(10181, Readout(10181));  // Re left
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_STREQ(Texts().diameter, "1.2345e+01");
  EXPECT_EQ(Text(Texts().diameter), 12.345);
  const struct {
    int32_t id;
    const char* typed;
    const char* message;
  } cases[] = {{10180, "6.0abc", "DC Resistance 6.0abc Out Of Range (0.001-1000 ohm)"},
               {10180, "nan", "DC Resistance nan Out Of Range (0.001-1000 ohm)"},
               {10180, "7 7", "DC Resistance 7 7 Out Of Range (0.001-1000 ohm)"},
               {10181, "-1", "Effective Diameter -1 Out Of Range (0.01-1000 cm)"},
               {10181, "1e300", "Effective Diameter 1e+300 Out Of Range (0.01-1000 cm)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string shown = Readout(c.id);
    const std::string re = Texts().re, dia = Texts().diameter;
    plat::ClearMessageBoxRecord();
    Type(c.id, c.typed);
    EXPECT_TRUE(Messages().empty());
    const int32_t other = c.id == 10180 ? 10181 : 10180;
    Type(other, Readout(other));
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(Readout(c.id), shown);
    EXPECT_EQ(std::string(Texts().re), re);
    EXPECT_EQ(std::string(Texts().diameter), dia);
  }
}

TEST_F(TsPageTest, BoxMethodsFromTheirCurves) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  const TsDriver d = FreeAirDriver();
  SetFitMotor(false);
  Measure(d);
  Press(10140);
  // Delta V: the free-air curve again as the "box" gives no compliance.
  Measure(d);
  Press(10102);
  Type(10184, "20.0");
  CopyFieldText(Texts().vas, "keep");
  Press(10150);
  EXPECT_EQ(Messages(), std::vector<std::string>{kTsVasNotPositiveText});
  EXPECT_STREQ(Texts().vas, "keep");
  // A 20-litre box on the 40-litre driver.
  plat::ClearMessageBoxRecord();
  Measure(d.InBox(2.0));
  Press(10102);
  Press(10150);
  EXPECT_TRUE(Messages().empty());
  ExpectWithin(Text(Texts().vas), d.vas, 0.08, "Vas");
  ExpectWithin(Text(Texts().bl), d.Bl(), 0.05, "BL");
  EXPECT_NEAR(Text(Texts().efficiency), 112.2 + 10 * std::log10(d.Eta0()), 0.3);
  EXPECT_EQ(Readout(1015), std::string("Vas[Lt]=") + Texts().vas);
  EXPECT_EQ(Readout(1021).rfind("Rms[kg/s]=", 0), 0u);
  // Calculate Qb: the box filled with an absorption of Q 5.
  Measure(d.InBox(2.0).WithBoxLoss(5.0));
  Press(10212);
  Press(10214);
  EXPECT_TRUE(Messages().empty());
  ExpectWithin(std::atof(Readout(1022).c_str() + 3), 5.0, 0.10, "Qb");
  // The box results come back when the page opens again; Qb keeps its template.
  const std::string fsb = Readout(1010), fbf = Readout(1023);
  ASSERT_NO_FATAL_FAILURE(ShowTab(kTsPageMls));
  ASSERT_NO_FATAL_FAILURE(ShowTab(kTsPageTs));
  EXPECT_EQ(Readout(1010), fsb);
  EXPECT_EQ(Readout(1023), fbf);
  EXPECT_EQ(Readout(1022), "Qb=?");
  // Delta M: a mass that puts the loaded resonance on a grid point.
  const int32_t r = testing::NearestGridPoint(FrequencyGrid, d.fs / std::sqrt(1.0 + 0.020 / d.mms));
  const double m = d.mms * (std::pow(d.fs / FrequencyGrid[r], 2) - 1.0);
  Measure(d.WithMass(m));
  Press(10102);
  Type(10185, std::to_string(m * 1000.0).substr(0, 9));
  Press(10160);
  EXPECT_TRUE(Messages().empty());
  ExpectWithin(Text(Texts().moving_mass), d.mms * 1000.0, 0.02, "Mms");
  ExpectWithin(Text(Texts().vas), d.vas, 0.03, "Vas");
}

TEST_F(TsPageTest, DeltaMRefusesATestMassThatGivesNoMovingMass) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  const TsDriver d = FreeAirDriver();
  SetFitMotor(false);
  Measure(d);
  Press(10140);
  // The loaded curve is a real one (20 g lowers the resonance); the typed mass is not.
  Measure(d.WithMass(0.020));
  Press(10102);
  DriverParameterTexts& t = Texts();
  CopyFieldText(t.moving_mass, "keep");
  CopyFieldText(t.vas, "keep");
  CopyFieldText(t.bl, "keep");
  CopyFieldText(t.efficiency, "keep");
  CopyFieldText(t.le, "keep");
  // A negative mass or none at all is refused with the edit's range when the edit is left.
  for (const char* mass : {"-20", "0"}) {
    SCOPED_TRACE(mass);
    plat::ClearMessageBoxRecord();
    Type(10185, mass);
    Type(10180, "6.0");
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Test M ") + mass +
                                                   " Out Of Range (0.01-10000 g)"});
    EXPECT_EQ(Readout(10185), "50.0");
    for (const char* field : {t.moving_mass, t.vas, t.bl, t.efficiency, t.le})
      EXPECT_STREQ(field, "keep");
  }
}

// The four texts the box methods and the voice-coil fit read, typed key by key and left: a text
// beyond its range is refused with its message and the last accepted text comes back whole into
// the edit and the setting; one within is kept.
TEST_F(TsPageTest, MethodTextsBeyondTheirRangesAreRefusedWhenLeft) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  const struct {
    int32_t id;
    int32_t setting;
    const char* typed;
    const char* message;  // null: kept
    const char* after;
  } steps[] = {
      {10184, 0, "20.0", nullptr, "20.0"},
      {10184, 0, "nan", "Test Vb nan Out Of Range (0.01-10000 lt)", "20.0"},
      {10184, 0, "1e300", "Test Vb 1e+300 Out Of Range (0.01-10000 lt)", "20.0"},
      {10184, 0, "0", "Test Vb 0 Out Of Range (0.01-10000 lt)", "20.0"},
      {10184, 0, "100abc", "Test Vb 100abc Out Of Range (0.01-10000 lt)", "20.0"},
      {10184, 0, "2 0", "Test Vb 2 0 Out Of Range (0.01-10000 lt)", "20.0"},
      {10184, 0, "", "Test Vb  Out Of Range (0.01-10000 lt)", "20.0"},
      {10184, 0, "10000", nullptr, "10000"},
      {10185, 1, "inf", "Test M inf Out Of Range (0.01-10000 g)", "50.0"},
      {10185, 1, "-20", "Test M -20 Out Of Range (0.01-10000 g)", "50.0"},
      {10185, 1, "10000.5", "Test M 10000.5 Out Of Range (0.01-10000 g)", "50.0"},
      {10185, 1, "2.0e1", nullptr, "2.0e1"},
      // Longer than the setting keeps: refused whole, never stored as its first ten.
      {10185, 1, "2.50000e+01", "Test M 2.50000e+01 Too Long (At Most 10 Characters)", "2.0e1"},
      {10185, 1, "2.5000e+01", nullptr, "2.5000e+01"},
      {10215, 2, "0.5", "Fl 0.5 Out Of Range (1-100000 Hz)", "5000.0"},
      {10215, 2, "abc", "Fl abc Out Of Range (1-100000 Hz)", "5000.0"},
      {10215, 2, "4000", nullptr, "4000"},
      {10216, 3, "100001", "Fh 100001 Out Of Range (1-100000 Hz)", "10000.0"},
      {10216, 3, "-nan", "Fh -nan Out Of Range (1-100000 Hz)", "10000.0"},
      {10216, 3, " 12000 ", nullptr, " 12000 "},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.id) + " typed \"" + s.typed + "\"");
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, s.id, s.typed));
    ASSERT_TRUE(Messages().empty()) << Messages()[0];  // nothing said while typing
    Type(10180, "6.0");                                // leaving the edit for Re
    if (s.message == nullptr)
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
    else
      EXPECT_EQ(Messages(), std::vector<std::string>{s.message});
    EXPECT_EQ(Readout(s.id), s.after);
    EXPECT_STREQ(PreferencesRecordPtr->tsPageTexts[s.setting], s.after);
  }
}

// A test mass typed and accepted, then "1e300" typed and refused: "TS using Delta M" takes the
// accepted mass and finds the driver's moving mass, Mms = m / ((Fs / Fsb)^2 - 1).
TEST_F(TsPageTest, DeltaMAfterARefusedMassTakesTheLastAcceptedOne) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  const TsDriver d = FreeAirDriver();
  SetFitMotor(false);
  Measure(d);
  Press(10140);
  const int32_t r = testing::NearestGridPoint(FrequencyGrid, d.fs / std::sqrt(1.0 + 0.020 / d.mms));
  const double m = d.mms * (std::pow(d.fs / FrequencyGrid[r], 2) - 1.0);
  Measure(d.WithMass(m));
  Press(10102);
  const std::string grams = std::to_string(m * 1000.0).substr(0, 9);
  Type(10185, grams);
  Type(10180, "6.0");
  plat::ClearMessageBoxRecord();
  Type(10185, "1e300");
  Type(10180, "6.0");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Test M 1e+300 Out Of Range (0.01-10000 g)"});
  EXPECT_EQ(Readout(10185), grams);
  plat::ClearMessageBoxRecord();
  Press(10160);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  ExpectWithin(Text(Texts().moving_mass), d.mms * 1000.0, 0.02, "Mms");
}

// A new driver's impedance curve (8 ohm and 0 degrees at every point) is no measurement: the
// T/S tab of a fresh start shows the readouts' marks, where it once showed "Re(measured) =
// 8.00 Ohm". A measured curve, the tab shown again, shows its values.
TEST_F(TsPageTest, ANewDriversImpedanceIsNotShownAsMeasured) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  EXPECT_EQ(Readout(158), "Re(measured) = XX.XX Ohm");
  const std::string limit = Readout(111);
  EXPECT_EQ(limit.rfind("Data Till F = ", 0), 0u) << limit;
  EXPECT_NE(limit.find(" Hz, Zin = XX.XX Ohm"), std::string::npos) << limit;
  TsCurve c;
  FillTsCurve(testing::ReferenceDriver(FrequencyGrid), FrequencyGrid, c);
  Measure(testing::ReferenceDriver(FrequencyGrid));
  ASSERT_NO_FATAL_FAILURE(ShowTab(kTsPageEss));
  ASSERT_NO_FATAL_FAILURE(ShowTab(kTsPageTs));
  char text[64];
  std::snprintf(text, sizeof text, "Re(measured) = %.2f Ohm ",
                (double(c[0].magnitude) + c[1].magnitude) / 2.0);
  EXPECT_EQ(Readout(158), text);
  EXPECT_EQ(Readout(111).find("XX.XX"), std::string::npos) << Readout(111);
}

TEST_F(TsPageTest, CapturesSurviveOtherTabsAndClearKeepsThePens) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  const TsDriver d = FreeAirDriver();
  Measure(d);
  Press(10140);
  const TsCurve captured = TsFreeAirImpedance;
  ASSERT_NO_FATAL_FAILURE(ShowTab(kTsPageEss));
  ASSERT_NO_FATAL_FAILURE(ShowTab(kTsPageCsd));
  ASSERT_NO_FATAL_FAILURE(ShowTab(kTsPageTs));
  for (int32_t i = 0; i < kGridPoints; ++i)
    ASSERT_EQ(TsFreeAirImpedance[size_t(i)].magnitude, captured[size_t(i)].magnitude) << i;
  EXPECT_EQ(TsPlotCurves[0][kTsVisibleWord], 1.0f);
  // The reopened page reads the data limit (MLS at 48 kHz: 20 kHz, no grid
  // point above it on this grid: the last) and the low-frequency |Z|.
  char text[96];
  const std::string limit = Readout(111);
  EXPECT_NEAR(std::atof(limit.c_str() + 14), 20000.0, 2.0) << limit;
  std::snprintf(text, sizeof text, " Hz, Zin = %.2f Ohm ",
                double(CurrentDriverRecord->curves.impedance[749]));
  EXPECT_NE(limit.find(text), std::string::npos) << limit;
  std::snprintf(text, sizeof text, "Re(measured) = %.2f Ohm ",
                (double(CurrentDriverRecord->curves.impedance[0]) +
                 CurrentDriverRecord->curves.impedance[1]) /
                    2.0);
  EXPECT_EQ(Readout(158), text);
  EXPECT_EQ(Readout(1002), "Zs[ohm]=?");
  // "Pen Colours" opens the pen colour window once and raises it after.
  Press(310);
  plat::Hwnd pens = WindowHandle(kWinPenColours);
  ASSERT_NE(pens, nullptr);
  Press(310);
  EXPECT_EQ(WindowHandle(kWinPenColours), pens);
  // The phase weight: a step right, a page left, a drag.
  plat::SendMessage(page_, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollLineDown, 0), 0);
  const int32_t w = PreferencesRecordPtr->measurementSwitches[2];
  std::snprintf(text, sizeof text, "%d Ph - %d Am", w, 100 - w);
  EXPECT_EQ(Readout(119), text);
  plat::SendMessage(page_, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollPageUp, 0), 0);
  EXPECT_EQ(PreferencesRecordPtr->measurementSwitches[2], std::max(w - 10, 0));
  ASSERT_TRUE(plat::DragSlider(page_, 10211, 100));
  EXPECT_EQ(Readout(119), "100 Ph - 0 Am");
  // The ends, a released thumb, and a thumb still dragged: that one moves
  // only the read-out, the weight stays where it was.
  const struct {
    uint32_t code;
    int32_t position, stored;
    const char* shown;
  } moves[] = {{plat::kScrollTop, 0, 0, "0 Ph - 100 Am"},
               {plat::kScrollThumbPosition, 35, 35, "35 Ph - 65 Am"},
               {plat::kScrollThumbTrack, 80, 35, "80 Ph - 20 Am"},
               {plat::kScrollBottom, 0, 100, "100 Ph - 0 Am"},
               {plat::kScrollLineDown, 0, 100, "100 Ph - 0 Am"}};
  for (const auto& m : moves) {
    plat::SendMessage(page_, plat::Msg::HScroll, plat::MakeWParam(m.code, m.position), 0);
    EXPECT_EQ(PreferencesRecordPtr->measurementSwitches[2], m.stored) << m.code;
    EXPECT_EQ(Readout(119), m.shown) << m.code;
  }
  // "Clear": values and flags to zero, pens kept.
  const float pen = TsPlotCurves[0][751];
  Press(10137);
  EXPECT_EQ(TsPlotCurves[0][kTsVisibleWord], 0.0f);
  EXPECT_EQ(TsPlotCurves[0][100], 0.0f);
  EXPECT_EQ(TsPlotCurves[0][751], pen);
}

TEST_F(TsPageTest, PrintPrintsTheFrameAndARightClickCopiesIt) {
  ASSERT_NO_FATAL_FAILURE(OpenTsPage());
  const std::string pdf = std::string(::testing::TempDir()) + "kv60_ts_print.pdf";
  plat::SetPrintOutputFile(pdf);
  plat::QueueDialogAction([](plat::Hwnd d) { plat::PressButton(d, kScalesDone); });
  plat::QueuePrintSetupAnswer(true);
  Press(1825);  // "Print"
  plat::SetPrintOutputFile("");
  EXPECT_EQ(plat::CountPdfPages(pdf), 1);
  EXPECT_TRUE(Messages().empty());
  plat::SendMessage(page_, plat::Msg::RButtonDown, 0, plat::MakeLParam(5, 5));
  EXPECT_FALSE(plat::ClipboardImage().IsNull());
  EXPECT_EQ(Messages(), std::vector<std::string>{"Screen Copied"});
}

// The measured walk on the virtual device.
class TsMeasuredWalk : public TsPageTest {
 protected:
  void MeasureImpedance(const char* preset) {
    plat::VirtualDutSettings device;
    ASSERT_TRUE(plat::VirtualDutPreset(preset, &device));
    plat::SetVirtualDutSettings(device);
    plat::ClearMessageBoxRecord();
    ASSERT_NO_FATAL_FAILURE(ShowTab(kTsPageMls));
    Press(10140);  // "Run MLS "
    ASSERT_TRUE(WaitForRun(120000));
    ASSERT_NE(MlsRun.refPeakIndex, 0);
    Press(10159);  // "IR -> Zin"
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    ASSERT_NO_FATAL_FAILURE(ShowTab(kTsPageTs));
  }
};

// "Fit Motor" on the "driver-180" device measured at 48 kHz finds the coil the README
// states, 0.006 w^0.6 + j 0.005 w^0.7 ohm, within 15 %: the device's taps once rang ahead of
// the samples the conversion keeps, and the fit read Kr 67 % and Ki 37 % low.
TEST_F(TsMeasuredWalk, FitMotorFindsTheDriver180sCoil) {
  ASSERT_NO_FATAL_FAILURE(ChooseVirtualLoopback());
  MlsSettings.sampleRate = 5;  // 48000 Hz
  ASSERT_NO_FATAL_FAILURE(MeasureImpedance("driver-180"));
  Type(10180, "6.2");
  Type(10181, "15.0");
  SetFitMotor(true);
  Press(10140);
  plat::ClearMessageBoxRecord();
  Press(10135);  // "Basic TS"
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  const double truth[4] = {0.006, 0.6, 0.005, 0.7};
  const char* names[4] = {"Kr", "Xr", "Ki", "Xi"};
  for (int32_t k = 0; k < 4; ++k) {
    ExpectWithin(Text(Model(k)), truth[k], 0.15, names[k]);
    std::printf("Fit Motor %s = %s (stated %g)\n", names[k], Model(k), truth[k]);
  }
}

TEST_F(TsMeasuredWalk, Driver180FreeAirThenDeltaVOnTheTwentyLitreBox) {
  ASSERT_NO_FATAL_FAILURE(ChooseVirtualLoopback());
  ASSERT_NO_FATAL_FAILURE(MeasureImpedance("driver-180"));
  Type(10180, "6.2");
  Type(10181, "15.0");
  SetFitMotor(false);
  Press(10140);
  plat::ClearMessageBoxRecord();
  Press(10135);  // "Basic TS", Fl and Fh as the page starts them: 5 and 10 kHz
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  const double fs = 52.0, qts = 2.8 * 0.42 / (2.8 + 0.42);
  ExpectWithin(Text(Texts().fs), fs, 0.015, "Fs");
  ExpectWithin(Text(Texts().qt), qts, 0.04, "Qts");
  // The coil's start values from its impedance at Fl and Fh: the device's coil is
  // 0.006 w^0.6 + j 0.005 w^0.7 ohm, and the motional branch takes 2 % and 0.7 % off the
  // reactance there (-0.15 and -0.08 ohm), which tilts the slope Xi to 0.722 and leaves the
  // reactance at 10 kHz at 11.34 ohm. The conversion reads |Z| from 10 samples before the
  // reference's peak, which trims the band-limited device's lead: up to 2.5 % low at 5 and
  // 10 kHz, the resistive part (|Z| cos less Re, a third of |Z|) by up to 10 %, and the
  // two-point slope of the resistive part by up to 0.1.
  ExpectWithin(Text(Model(3)), 0.722, 0.03, "Xi");
  const double w = 2.0 * M_PI * 10000.0;
  ExpectWithin(Text(Model(2)) * std::pow(w, Text(Model(3))), 11.34, 0.04, "Ki w^Xi at 10 kHz");
  ExpectWithin(Text(Model(1)), 0.6, 0.17, "Xr");
  EXPECT_GT(Text(Model(0)), 0.0);
  // The free-air curve on its pixels in "TS Frequency Domain".
  plat::Hwnd plot = WindowHandle(kWinTsFrequencyDomain);
  ASSERT_NE(plot, nullptr);
  const ClientSize size = ChildClientSize[kWinTsFrequencyDomain];
  const double u = (size.height - 40) / 18.0;
  const plat::Colour pen =
      plat::Rgb(uint32_t(CurvePenEntry(2).red), uint32_t(CurvePenEntry(2).green),
                uint32_t(CurvePenEntry(2).blue));
  const int32_t r = FindTsResonance(TsFreeAirImpedance, FrequencyGrid).index;
  for (int32_t i : {r, 400, 600}) {
    const int32_t x = int32_t(60 + (i + 1) * (size.width - 80) / 750.0);
    const int32_t y = int32_t(size.height - 20 -
                              TsFreeAirImpedance[size_t(i)].magnitude * u / TsImpedanceScale());
    EXPECT_EQ(PixelOf(plot, x, y), pen) << i;
  }
  // The box, with the page's own Fl and Fh for the coil.
  ASSERT_NO_FATAL_FAILURE(MeasureImpedance("driver-180-box"));
  Press(10102);
  Type(10184, "20.0");
  EXPECT_EQ(plat::GetDlgItemText(page_, 10215), "5000.0");
  EXPECT_EQ(plat::GetDlgItemText(page_, 10216), "10000.0");
  plat::ClearMessageBoxRecord();
  Press(10150);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  ExpectWithin(Text(Texts().vas), 40.0, 0.10, "Vas");
}

}  // namespace
}  // namespace kv
