// The MLS page's calibration, channel-difference, export and target commands
// in the running program, driven through the page's buttons and the modal
// dialogs as a user does, measuring through the virtual device: a device of
// gain and delay, and one that realises an analog high-pass by frequency
// sampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/networks/optimization_target.h"
#include "crossover/solver/reference_network.h"
#include "data/optimizer_target_settings.h"
#include "records/driver_record.h"
#include "measurement/processing/calibration_curves.h"
#include "measurement/processing/channel_difference.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/matched_filter.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "measurement/screens/mls_calibration_dialogs.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "numerics/fft.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/file_io.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_mls_calibration.h"
#include "resources/dialog_preferences.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 48000.0;

using Response = std::function<std::complex<double>(double f)>;

// The rate of the runs through the sampled devices ("22050"): their FIR is
// half as long as at 48 kHz for the same low-frequency accuracy.
constexpr int32_t kSampledRateRow = 2;
constexpr double kSampledRate = 22050.0;

// A device realising `h` by frequency sampling at 22,050 Hz: the response at
// the bins of a 65,536-point transform, back to time, the first 4,096
// samples (186 ms) as the FIR.
plat::VirtualDutSettings SampledDevice(const Response& h) {
  constexpr int32_t m = 65536;
  constexpr double kRate = kSampledRate;
  std::vector<float> x(2 * size_t(m));
  for (int32_t k = 0; k <= m / 2; ++k) {
    std::complex<double> v = k == 0 ? std::complex<double>(0.0) : h(k * kRate / m);
    if (k == m / 2) v = std::real(v);
    x[2 * size_t(k)] = float(v.real());
    x[2 * size_t(k) + 1] = float(v.imag());
    if (k > 0 && k < m / 2) {
      x[2 * size_t(m - k)] = float(v.real());
      x[2 * size_t(m - k) + 1] = float(-v.imag());
    }
  }
  ComplexFft(2 * m, 1, x.data(), nullptr, nullptr);
  plat::VirtualDutSettings d;
  d.firTaps = 4096;
  for (int32_t n = 0; n < d.firTaps; ++n) d.fir[size_t(n)] = x[2 * size_t(n)];
  return d;
}

// The third-order Butterworth high-pass at 30 Hz ("HP +18dB/oct").
std::complex<double> Butterworth18(double f) {
  const std::complex<double> s(0.0, f / 30.0);
  return s * s * s / ((s + 1.0) * (s * s + s + 1.0));
}

class MlsCalibrationTest : public MeasurementScreenTest {
 protected:
  void SetUp() override {
    MeasurementScreenTest::SetUp();
    plat::ClearFileDialogRecord();
  }
  void TearDown() override {
    plat::SetFileFailureForTest(plat::FileStep::None);
    MeasurementScreenTest::TearDown();
  }
  // "Run MLS" through `device`, then "IR -> SPL"; the SPL slot written.
  void Measure(const plat::VirtualDutSettings& device, bool convert = true) {
    plat::SetVirtualDutSettings(device);
    ASSERT_TRUE(plat::PressButton(page_, 10102));
    ASSERT_TRUE(WaitForRun());
    ASSERT_NE(MlsRun.inPeakIndex, 0);
    if (convert) {
      ASSERT_TRUE(plat::PressButton(page_, 10151));
      plat::PumpMessages();
    }
  }
  void Press(int32_t id) {
    ASSERT_TRUE(plat::PressButton(page_, id)) << id;
    plat::PumpMessages();
  }
  void SetUseIt(bool mike, bool preamp) {
    if ((MlsSettings.mikeCalibrationOn == 1) != mike) Press(10198);
    if ((MlsSettings.preampCalibrationOn == 1) != preamp) Press(10223);
    ASSERT_EQ(MlsSettings.mikeCalibrationOn, mike ? 1 : 0);
    ASSERT_EQ(MlsSettings.preampCalibrationOn, preamp ? 1 : 0);
    EXPECT_EQ(plat::IsDlgButtonChecked(page_, 10198), mike);
    EXPECT_EQ(plat::IsDlgButtonChecked(page_, 10223), preamp);
  }
  // "Create" with the high-pass section at its default and the low-pass
  // sections clicked to "By-Pass" in the dialog.
  void CreateHighPassCurve() {
    plat::QueueDialogAction([](plat::Hwnd dialog) {
      EXPECT_EQ(plat::GetWindowText(dialog), "Calibration File Data");
      EXPECT_EQ(plat::GetDlgItemText(dialog, 10605), "30.0");
      EXPECT_EQ(plat::ListGetCurSel(dialog, 10604), 1);
      EXPECT_EQ(plat::ListGetCurSel(dialog, 10603), 7);
      for (int32_t k = 1; k < 5; ++k)
        EXPECT_TRUE(plat::SelectRow(dialog, kCalibrationSectionIds[k].type, kFilterByPass));
      EXPECT_TRUE(plat::ReplaceText(dialog, 10605, "30"));
      EXPECT_TRUE(plat::PressButton(dialog, 1));
    });
    Press(10600);
  }
  static plat::Colour PenColour(const float* record) {
    return plat::Rgb(uint32_t(record[751]), uint32_t(record[752]), uint32_t(record[753]));
  }
  int32_t ShownTab() {
    return plat::TabGetCurSel(WindowHandle(kWinMlsFrequencyDomain),
                              plat::GetDlgCtrlId(TabHostControl[kWinMlsFrequencyDomain]));
  }
  std::string Title() { return plat::GetWindowText(WindowHandle(kWinMlsFrequencyDomain)); }
  int32_t W() const { return TabPlotArea[kWinMlsFrequencyDomain].width; }
  int32_t H() const { return TabPlotArea[kWinMlsFrequencyDomain].height; }
  static std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> MessageTexts() {
    return plat::ShownMessageTexts();
  }
};

TEST_F(MlsCalibrationTest, ACreatedMikeCurveIsDrawnAndFlattensTheMatchingDevice) {
  ChooseVirtualLoopback();
  ASSERT_TRUE(plat::SelectRow(page_, 10120, kSampledRateRow));
  ASSERT_EQ(MlsRateHz(MlsSettings), 22050u);
  SetUseIt(true, false);
  float preampBefore[4];
  for (int32_t s = 27; s <= 28; ++s) CurveSlot(s)[kShownWord] = 0.0f;
  std::copy_n(CurveSlot(27), 2, preampBefore);
  CreateHighPassCurve();
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // The curve, its driver copy and slots 25 and 26 against the closed form.
  const float* level = CurveSlot(kMikeLevelSlot);
  const float* phase = CurveSlot(kMikePhaseSlot);
  for (int32_t i = 0; i < 750; ++i) {
    const double f = FrequencyGrid[i];
    ASSERT_NEAR(level[i], -10.0 * std::log10(1.0 + std::pow(30.0 / f, 6)), 0.01) << f;
    ASSERT_NEAR(std::remainder(phase[i] - std::arg(Butterworth18(f)) * 180.0 / kPi, 360.0), 0.0,
                0.1)
        << f;
    ASSERT_EQ(CalibrationCurveWork[0][2 * i], level[i]);
    ASSERT_EQ(CurrentDriverRecord->calibration_first[i][0], level[i]);
    ASSERT_EQ(CurrentDriverRecord->calibration_first[i][1], phase[i]);
  }
  EXPECT_EQ(CurveSlot(27)[kShownWord], 0.0f);  // the preamplifier curve is off: untouched
  EXPECT_EQ(std::memcmp(CurveSlot(27), preampBefore, sizeof(float) * 2), 0);

  // "Mike + Preamp" shows both traces where the mapping puts them.
  ASSERT_EQ(ShownTab(), kMlsPageMikePreamp);
  plat::Hwnd plot = TabHostPage[kWinMlsFrequencyDomain];
  plat::InvalidateWindow(plot, true);
  const MlsPlotScales s = CurrentMlsPlotScales();
  const PenEntry& mikePen = CurvePenEntry(4);
  for (double hz : {35.0, 1000.0}) {
    const int32_t j = PointAt(hz);
    EXPECT_EQ(PaintedPixelOf(plot, MlsPointColumn(j, W()), MlsRow(MlsScale::Spl, level[j], s, H())),
              plat::Rgb(mikePen.red, mikePen.green, mikePen.blue))
        << hz;
  }
  const int32_t jp = PointAt(60.0);
  EXPECT_EQ(
      PaintedPixelOf(plot, MlsPointColumn(jp, W()), MlsRow(MlsScale::Phase, phase[jp], s, H())),
      PenColour(phase));

  // The identity, uncalibrated, then the high-pass itself with the curve in use.
  SetUseIt(false, false);
  Measure(plat::VirtualDutSettings{});
  ASSERT_TRUE(plat::ShownMessageBoxes().empty());
  std::vector<float> identity(CurrentDriverRecord->curves.spl_db,
                              CurrentDriverRecord->curves.spl_db + 750);
  SetUseIt(true, false);
  Measure(SampledDevice(Butterworth18));
  ASSERT_EQ(ShownTab(), kMlsPageSplPhaseGd);
  const int32_t splSlot = LatestRecord(kGroupSpl);
  const float* spl = CurveSlot(splSlot);
  const int32_t from = PointAt(50.0), to = PointAt(10000.0);
  double lowest = 1e9, highest = -1e9;
  for (int32_t j = from; j <= to; ++j) {
    const double d = CurrentDriverRecord->curves.spl_db[j] - identity[size_t(j)];
    ASSERT_NEAR(d, 0.0, 0.1) << FrequencyGrid[j];
    lowest = std::min(lowest, double(MlsRow(MlsScale::Spl, spl[j], s, H())));
    highest = std::max(highest, double(MlsRow(MlsScale::Spl, spl[j], s, H())));
  }
  EXPECT_LE(highest - lowest, 1.0);
  plot = TabHostPage[kWinMlsFrequencyDomain];
  plat::InvalidateWindow(plot, true);
  for (int32_t j : {from, PointAt(1000.0), to})
    EXPECT_EQ(PaintedPixelOf(plot, MlsPointColumn(j, W()), MlsRow(MlsScale::Spl, spl[j], s, H())),
              PenColour(spl))
        << FrequencyGrid[j];
}

TEST_F(MlsCalibrationTest, ExportWritesTheDriverCopyAndResetClearsEverything) {
  SetUseIt(true, false);
  CreateHighPassCurve();
  const std::string path = folder_ + "/mike.txt";
  plat::QueueFileAnswer(path);
  Press(10601);
  ASSERT_EQ(plat::AskedFileDialogs().size(), 1u);
  EXPECT_TRUE(plat::AskedFileDialogs()[0].save);
  EXPECT_EQ(plat::AskedFileDialogs()[0].request.filters[0].text, "Export SPL/Phase (*.TXT)");
  std::string bytes = FileBytes(path);
  // Line by line: the grid frequency, the closed-form level and phase, two decimals.
  size_t p = 0;
  for (int32_t i = 0; i < 750; ++i) {
    const size_t end = bytes.find("  \r\n", p);
    ASSERT_NE(end, std::string::npos) << i;
    double f = 0, l = 0, ph = 0;
    ASSERT_EQ(std::sscanf(bytes.c_str() + p, "%lf    %lf    %lf", &f, &l, &ph), 3) << i;
    EXPECT_NEAR(f, FrequencyGrid[i], 0.005);
    EXPECT_NEAR(l, -10.0 * std::log10(1.0 + std::pow(30.0 / FrequencyGrid[i], 6)), 0.016) << i;
    p = end + 4;
  }
  EXPECT_EQ(p, bytes.size());

  // "Reset": slots 25..28, both curves and both copies at 0; the export of
  // the reset copy is the golden file of zeros.
  Press(10602);
  EXPECT_EQ(ShownTab(), kMlsPageMikePreamp);
  for (int32_t slot = 25; slot <= 28; ++slot) {
    EXPECT_EQ(CurveSlot(slot)[kShownWord], 1.0f) << slot;
    for (int32_t i = 0; i < 750; ++i) ASSERT_EQ(CurveSlot(slot)[i], 0.0f) << slot;
  }
  for (int32_t i = 0; i < 1500; ++i) {
    ASSERT_EQ(CalibrationCurveWork[0][i], 0.0f);
    ASSERT_EQ(CalibrationCurveWork[1][i], 0.0f);
    ASSERT_EQ((&CurrentDriverRecord->calibration_second[0][0])[i], 0.0f);
  }
  plat::QueueFileAnswer(path);
  Press(10601);
  std::string golden;
  char line[64];
  for (int32_t i = 0; i < 750; ++i) {
    std::snprintf(line, sizeof line, "%.2f    0.00    0.00  \r\n", double(FrequencyGrid[i]));
    golden += line;
  }
  EXPECT_EQ(FileBytes(path), golden);

  // Both switches on, or neither: refused before any chooser or file.
  plat::ClearFileDialogRecord();
  std::filesystem::remove(path);
  for (bool both : {true, false}) {
    SetUseIt(both, both);
    plat::ClearMessageBoxRecord();
    Press(10601);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, both ? kExportBothText : kExportNeitherText);
    EXPECT_TRUE(plat::AskedFileDialogs().empty());
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // "Create" with both on is refused before the dialog.
  SetUseIt(true, true);
  plat::ClearMessageBoxRecord();
  Press(10600);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kCreateBothText);
}

TEST_F(MlsCalibrationTest, LoadsRememberThePathOnlyWhenTheCurveWasRead) {
  SetUseIt(true, true);
  const std::string good = folder_ + "/mic.trg";
  {
    std::ofstream out(good, std::ios::binary);
    for (int32_t i = 0; i < 750; ++i) out << FrequencyGrid[i] << "\t" << -0.5 << "\t" << 10 << "\r\n";
  }
  const std::string shortFile = folder_ + "/short.txt";
  {
    std::ofstream out(shortFile, std::ios::binary);
    for (int32_t i = 0; i < 700; ++i) out << "1 2 3\n";
  }
  const std::string oldTitle = Title();
  std::vector<float> before(CalibrationCurveWork[0], CalibrationCurveWork[0] + 1500);

  // Cancelled, then refused: curve, path and title stay.
  for (const std::optional<std::string>& answer :
       {std::optional<std::string>(), std::optional<std::string>(shortFile)}) {
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(answer);
    Press(10163);
    EXPECT_EQ(std::vector<float>(CalibrationCurveWork[0], CalibrationCurveWork[0] + 1500), before);
    EXPECT_STREQ(PreferencesRecordPtr->mlsTargetFilePath, "");
    EXPECT_EQ(Title(), oldTitle);
    EXPECT_EQ(ShownTab(), kMlsPageMikePreamp);  // the display step still runs
  }
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_NE(plat::ShownMessageBoxes()[0].text.find(shortFile), std::string::npos);

  // A good microphone file: curve, path, title, slots 25 and 26.
  plat::QueueFileAnswer(good);
  Press(10163);
  EXPECT_EQ(plat::AskedFileDialogs().back().request.filters[0].text, "Target Files (*.trg)");
  EXPECT_FLOAT_EQ(CalibrationCurveWork[0][0], -0.5f);
  EXPECT_FLOAT_EQ(CalibrationCurveWork[0][1499], 10.0f);
  EXPECT_EQ(std::string(PreferencesRecordPtr->mlsTargetFilePath), good);
  EXPECT_EQ(Title(), "MLS Frequency Domain  " + good);
  EXPECT_FLOAT_EQ(CurveSlot(25)[100], -0.5f);
  // The load writes the working curve only: the driver copy stays.
  EXPECT_EQ(CurrentDriverRecord->calibration_first[0][0], before[0]);

  // A preamplifier file of a path too long for the 128-byte field: read,
  // not remembered, and said so.
  const std::string deep = folder_ + "/" + std::string(140, 'p') + ".txt";
  std::filesystem::copy_file(good, deep);
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(deep);
  Press(10224);
  EXPECT_EQ(plat::AskedFileDialogs().back().request.filters[0].text, "Text Files (*.txt)");
  EXPECT_FLOAT_EQ(CalibrationCurveWork[1][0], -0.5f);
  EXPECT_STREQ(PreferencesRecordPtr->calibrationFilePath, "");
  ASSERT_EQ(MessageTexts(), std::vector<std::string>{kPathNotKeptText});
  EXPECT_EQ(Title(), "MLS Frequency Domain  " + good);  // the preamplifier leaves the title
}

// Calibration files read through the page's two buttons: numbers in either exponent notation
// are read whole, and a file with one run that is not one number is refused naming its line,
// the curve, the kept path and the title as they were.
TEST_F(MlsCalibrationTest, CalibrationFilesAreReadNumberByNumberWhole) {
  SetUseIt(true, true);
  const auto write = [&](const std::string& name, const std::function<std::string(int32_t)>& line) {
    const std::string path = folder_ + "/" + name;
    std::ofstream out(path, std::ios::binary);
    for (int32_t i = 0; i < 750; ++i) out << line(i) << "\r\n";
    return path;
  };
  // Level 1.5e-1 dB and phase -2.5E+1 degrees on every line, the frequency as %e writes it.
  const std::string good = write("exponents.txt", [](int32_t i) {
    char text[64];
    std::snprintf(text, sizeof text, "%e\t1.5e-1\t-2.5E+1", double(FrequencyGrid[i]));
    return std::string(text);
  });
  for (const int32_t button : {10163, 10224}) {
    SCOPED_TRACE(button);
    const int32_t curve = button == 10163 ? 0 : 1;
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(good);
    Press(button);
    EXPECT_TRUE(MessageTexts().empty());
    for (int32_t i = 0; i < 750; ++i) {
      ASSERT_FLOAT_EQ(CalibrationCurveWork[curve][2 * i], 0.15f) << i;
      ASSERT_FLOAT_EQ(CalibrationCurveWork[curve][2 * i + 1], -25.0f) << i;
    }
  }
  const std::string keptPath = PreferencesRecordPtr->mlsTargetFilePath;
  const std::string keptTitle = Title();
  const struct {
    const char* level;  // written on line 300
    const char* said;
  } bad[] = {
      {"1.2.3", "Line 300: 1.2.3 Is Not A Number"},
      {"5-3", "Line 300: 5-3 Is Not A Number"},
      {"--", "Line 300: -- Is Not A Number"},
      {"E", "Line 300: E Is Not A Number"},
      {"1E999", "Line 300: Level 1E999 Out Of Range (-200-200 dB)"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.level);
    const std::string path = write("bad.txt", [&](int32_t i) {
      return std::string("100 ") + (i == 299 ? b.level : "3") + " 10";
    });
    for (const int32_t button : {10163, 10224}) {
      const int32_t curve = button == 10163 ? 0 : 1;
      const std::vector<float> before(CalibrationCurveWork[curve],
                                      CalibrationCurveWork[curve] + 1500);
      plat::ClearMessageBoxRecord();
      plat::QueueFileAnswer(path);
      Press(button);
      ASSERT_EQ(MessageTexts(), std::vector<std::string>{path + "\n" + b.said +
                                                          "\nThe calibration curve is unchanged."});
      EXPECT_EQ(std::vector<float>(CalibrationCurveWork[curve], CalibrationCurveWork[curve] + 1500),
                before);
    }
    EXPECT_EQ(std::string(PreferencesRecordPtr->mlsTargetFilePath), keptPath);
    EXPECT_EQ(Title(), keptTitle);
  }
}

TEST_F(MlsCalibrationTest, ChannelDifferenceOfAGainAndDelayDevice) {
  ChooseVirtualLoopback();
  plat::ClearMessageBoxRecord();
  Press(10222);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{kNoImpulseText});
  plat::VirtualDutSettings device;
  device.gain = 0.8;
  device.delaySamples = 12;
  Measure(device, false);
  const std::string path = folder_ + "/NCD_Calibration.ncd";
  const float splBefore = CurrentDriverRecord->curves.spl_db[300];

  // The window refusals come before anything changes.
  std::strcpy(MlsSettings.frontWindowText, "65");
  plat::ClearMessageBoxRecord();
  Press(10222);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{kReduceFrontWindowText});
  EXPECT_EQ(CurrentDriverRecord->curves.spl_db[300], splBefore);
  EXPECT_FALSE(std::filesystem::exists(path));
  std::strcpy(MlsSettings.frontWindowText, "64");
  // Each width is read whole, as its edit keeps it: no text is taken for a number it starts with.
  const std::string width = MlsSettings.windowWidthText;
  const struct {
    char* text;
    const char* typed;
    std::string message;
  } refused[] = {
      {MlsSettings.frontWindowText, "nan", "Front Window nan Out Of Range (0-64 samples)"},
      {MlsSettings.frontWindowText, "8x", "Front Window 8x Out Of Range (0-64 samples)"},
      {MlsSettings.frontWindowText, "-1", "Front Window -1 Out Of Range (0-64 samples)"},
      {MlsSettings.windowWidthText, "nan", "Window Width nan Out Of Range (16-262143 samples)"},
      {MlsSettings.windowWidthText, "480x", "Window Width 480x Out Of Range (16-262143 samples)"},
      {MlsSettings.windowWidthText, "", "Window Width  Out Of Range (16-262143 samples)"},
      {MlsSettings.windowWidthText, "480.5", "Window Width 480.5 Out Of Range (16-262143 samples)"},
      // The default sequence, 32,767: the widest that fits named.
      {MlsSettings.windowWidthText, "40000",
       "Please Reduce Rear Time Window Length\n(At Most 32767 Samples At 32768 Points)"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.typed);
    const std::string kept = r.text;
    std::strcpy(r.text, r.typed);
    const std::vector<uint8_t> record(reinterpret_cast<const uint8_t*>(CurrentDriverRecord),
                                      reinterpret_cast<const uint8_t*>(CurrentDriverRecord + 1));
    plat::ClearMessageBoxRecord();
    Press(10222);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{r.message});
    EXPECT_TRUE(std::equal(record.begin(), record.end(),
                           reinterpret_cast<const uint8_t*>(CurrentDriverRecord)));
    EXPECT_FALSE(std::filesystem::exists(path));
    std::strcpy(r.text, kept.c_str());
  }
  ASSERT_EQ(MlsSettings.windowWidthText, width);

  plat::ClearMessageBoxRecord();
  const int32_t ring = CurveRings[kGroupSpl];
  Press(10222);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(LastResultKind, 3);
  const float* level = CurveSlot(ring);
  const float* phase = CurveSlot(10 + ring);
  // Each point is read at its own frequency: the delay's phase there.
  for (int32_t i = 0; i < 749; ++i) {
    const double l = CurrentDriverRecord->curves.spl_db[i];
    const double p = CurrentDriverRecord->curves.spl_phase[i];
    if (FrequencyGrid[i] >= kRate / 2) {  // above the Nyquist frequency: no difference
      ASSERT_EQ(l, 0.0) << i;
      ASSERT_EQ(p, 0.0) << i;
      continue;
    }
    ASSERT_NEAR(l, 20.0 * std::log10(0.8), 0.01) << i;
    ASSERT_NEAR(std::remainder(p + 360.0 * FrequencyGrid[i] * 12.0 / kRate, 360.0), 0.0, 0.2)
        << FrequencyGrid[i];
    ASSERT_FLOAT_EQ(level[i], float(10.0 * l));
    ASSERT_FLOAT_EQ(phase[i], float(10.0 * p));
  }
  EXPECT_EQ(CurrentDriverRecord->curves.spl_db[749], 1.0f);
  EXPECT_EQ(CurrentDriverRecord->curves.spl_phase[749], 0.0f);
  EXPECT_EQ(level[kShownWord], 1.0f);
  EXPECT_EQ(CurveSlot(125 + ring)[kShownWord], 0.0f);  // no group delay
  EXPECT_EQ(ShownTab(), kMlsPageSplPhaseGd);

  // The file: 6,104 bytes, the range codes, the differences, zeroed reserve.
  const std::string bytes = FileBytes(path);
  ASSERT_EQ(bytes.size(), 6104u);
  int32_t codes[2];
  std::memcpy(codes, bytes.data(), 8);
  EXPECT_EQ(codes[0], FrequencyRangeCodes[0]);
  EXPECT_EQ(codes[1], FrequencyRangeCodes[1]);
  float first[2];
  std::memcpy(&first[0], bytes.data() + 8, 4);
  std::memcpy(&first[1], bytes.data() + 3036, 4);
  EXPECT_EQ(first[0], CurrentDriverRecord->curves.spl_db[0]);
  EXPECT_EQ(first[1], CurrentDriverRecord->curves.spl_phase[0]);
  float untouched[2];
  std::memcpy(&untouched[0], bytes.data() + 8 + 4 * 749, 4);
  std::memcpy(&untouched[1], bytes.data() + 3036 + 4 * 749, 4);
  EXPECT_EQ(untouched[0], 1.0f);
  EXPECT_EQ(untouched[1], 0.0f);
  EXPECT_EQ(bytes.substr(6064), std::string(40, '\0'));

  // A failed write keeps the old file whole and says so; the curves stand.
  plat::SetFileFailureForTest(plat::FileStep::Rename);
  device.gain = 0.5;
  Measure(device, false);
  plat::ClearMessageBoxRecord();
  Press(10222);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{kNcdSaveFailedText});
  EXPECT_EQ(FileBytes(path), bytes);
  EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[300], 20.0 * std::log10(0.5), 0.01);
}

TEST_F(MlsCalibrationTest, OddLinkwitzSlopesAreRefusedInsideTheDialog) {
  SetUseIt(true, false);
  std::vector<std::string> seen;
  bool stayedOpen = false;
  plat::QueueDialogAction([&](plat::Hwnd dialog) {
    // The high-pass section to Linkwitz "HP +18dB/oct", low-pass 3 to Linkwitz "LP -6dB/oct".
    EXPECT_TRUE(plat::SelectRow(dialog, 10604, kFilterLinkwitz));
    EXPECT_TRUE(plat::SelectRow(dialog, 10618, kFilterLinkwitz));
    EXPECT_TRUE(plat::SelectRow(dialog, 10619, 0));
    EXPECT_TRUE(plat::ReplaceText(dialog, 10620, "1"));  // the lowest corner, taken as typed
    EXPECT_TRUE(plat::PressButton(dialog, 1));
    EXPECT_EQ(plat::GetDlgItemText(dialog, 10620), "1");
    EXPECT_TRUE(plat::SelectRow(dialog, 10603, 8));          // "HP +24dB/oct"
    EXPECT_TRUE(plat::PressButton(dialog, 1));
    stayedOpen = plat::IsWindow(dialog);
    for (const auto& box : plat::ShownMessageBoxes()) seen.push_back(box.text);
    EXPECT_TRUE(plat::PressButton(dialog, 2));
  });
  std::vector<float> before(CalibrationCurveWork[0], CalibrationCurveWork[0] + 1500);
  Press(10600);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(seen, (std::vector<std::string>{kLinkwitzHighPassText,
                                            std::string(kLinkwitzLowPassText) + " 3"}));
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, kLinkwitzBoxTitle);
  EXPECT_EQ(std::vector<float>(CalibrationCurveWork[0], CalibrationCurveWork[0] + 1500), before);
  // Cancel keeps what was typed.
  EXPECT_EQ(CalibrationFilterSettings.sections[3].cutoff, 1.0f);
  EXPECT_EQ(CalibrationFilterSettings.sections[0].configuration, 8);
  CalibrationFilterSettings = DefaultAnalogFilterSections();

  // Moved, the dialog opens where it was left.
  plat::Rect moved{};
  plat::QueueDialogAction([&](plat::Hwnd dialog) {
    plat::MoveWindow(dialog, 140, 60, kCreateCalibrationWidth, kCreateCalibrationHeight);
    plat::PumpMessages();
    moved = plat::GetWindowRect(dialog);
    EXPECT_TRUE(plat::PressButton(dialog, 2));
  });
  Press(10600);
  plat::Rect reopened{};
  plat::QueueDialogAction([&](plat::Hwnd dialog) {
    reopened = plat::GetWindowRect(dialog);
    EXPECT_TRUE(plat::PressButton(dialog, 2));
  });
  Press(10600);
  EXPECT_EQ(reopened.left, moved.left);
  EXPECT_EQ(reopened.top, moved.top);
  // Its size is the fixed one, not the template's, give or take the frame.
  EXPECT_NEAR(reopened.right - reopened.left, kCreateCalibrationWidth, 8);
  EXPECT_NEAR(reopened.bottom - reopened.top, kCreateCalibrationHeight, 40);
}

// Each section value typed key by key into its edit: a refused text is not taken while typed
// and is refused by "Done", which keeps the dialog open, puts the last accepted value back and
// leaves the curve as it was; the ends of each range are taken as typed.
TEST_F(MlsCalibrationTest, CreateCalibrationRefusesSectionValuesOutOfRange) {
  SetUseIt(true, false);
  const CalibrationSectionIds& ids = kCalibrationSectionIds[2];  // 1000 Hz, Q 10, gain 5
  struct Case {
    int32_t id;
    const char* typed;
    const char* message;  // null: accepted
    float value;          // stored, when accepted
  };
  const Case cases[] = {
      {ids.cutoff, "0", "Cut-Off 0 Out Of Range (1-96000 Hz)", 0},
      {ids.cutoff, "0.5", "Cut-Off 0.5 Out Of Range (1-96000 Hz)", 0},
      {ids.cutoff, "nan", "Cut-Off nan Out Of Range (1-96000 Hz)", 0},
      {ids.cutoff, "1e300", "Cut-Off 1e+300 Out Of Range (1-96000 Hz)", 0},
      {ids.cutoff, "1.2345e+02", nullptr, 123.45f},  // more than nine characters, read whole
      {ids.cutoff, "1000Hz", "Cut-Off 1000Hz Out Of Range (1-96000 Hz)", 0},
      {ids.cutoff, "1", nullptr, 1.0f},
      {ids.cutoff, "96000", nullptr, 96000.0f},
      {ids.q, "-1", "Q -1 Out Of Range (0.1-100)", 0},
      {ids.q, "inf", "Q inf Out Of Range (0.1-100)", 0},
      // The section divides by its Q: 0 (off) or from the least the dialog shows.
      {ids.q, "1e-320", "Q 1e-320 Out Of Range (0.1-100)", 0},
      {ids.q, "1e-300", "Q 1e-300 Out Of Range (0.1-100)", 0},
      {ids.q, "0.05", "Q 0.05 Out Of Range (0.1-100)", 0},
      {ids.q, "0.1", nullptr, 0.1f},
      {ids.q, "0", nullptr, 0.0f},
      {ids.q, "100", nullptr, 100.0f},
      {ids.gain, "700", "Gain / Slope 700 Out Of Range (-100-100 dB)", 0},
      {ids.gain, "", "Gain / Slope  Out Of Range (-100-100 dB)", 0},
      {ids.gain, "6 6", "Gain / Slope 6 6 Out Of Range (-100-100 dB)", 0},
      {ids.gain, "-100", nullptr, -100.0f},
      {ids.gain, "100", nullptr, 100.0f},
  };
  const std::vector<float> curve(CalibrationCurveWork[0], CalibrationCurveWork[0] + 1500);
  plat::QueueDialogAction([&](plat::Hwnd dialog) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.id << " typed \"" << c.typed << "\"");
      float* stored = c.id == ids.cutoff ? &CalibrationFilterSettings.sections[2].cutoff
                      : c.id == ids.q    ? &CalibrationFilterSettings.sections[2].q
                                         : &CalibrationFilterSettings.sections[2].gain;
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(dialog, c.id, c.typed));
      if (c.message == nullptr) {
        EXPECT_EQ(*stored, c.value);
        EXPECT_TRUE(MessageTexts().empty());
        EXPECT_EQ(plat::GetDlgItemText(dialog, c.id), c.typed);
        continue;
      }
      // Typed key by key, a number the text begins with may have been taken on the way; the value
      // the dialog opened with comes back.
      const float kept = c.id == ids.cutoff ? 1000.0f : c.id == ids.q ? 10.0f : 5.0f;
      ASSERT_TRUE(plat::PressButton(dialog, 1));  // "Done"
      EXPECT_TRUE(plat::IsWindow(dialog));
      EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
      char back[32];
      std::snprintf(back, sizeof back, "%.1f", double(kept));
      EXPECT_EQ(plat::GetDlgItemText(dialog, c.id), back);  // the last accepted value put back
      EXPECT_EQ(*stored, kept);
    }
    EXPECT_TRUE(plat::PressButton(dialog, 2));
  });
  Press(10600);
  EXPECT_EQ(std::vector<float>(CalibrationCurveWork[0], CalibrationCurveWork[0] + 1500), curve);
  CalibrationFilterSettings = DefaultAnalogFilterSections();
}

// The section edits left as a user leaves them, with the Tab key into the next control while the
// dialog is open (and active, as it is to a user once it opens): a refused text says so at once and the value the edit was last left with comes
// back, not one its keys passed through ("15x" passes through 1 and 15).
TEST_F(MlsCalibrationTest, CreateCalibrationEditsLeftWithTabPutBackTheLastLeftValue) {
  SetUseIt(true, false);
  const CalibrationSectionIds& ids = kCalibrationSectionIds[2];  // 1000 Hz, Q 10, gain 5
  float& cutoff = CalibrationFilterSettings.sections[2].cutoff;
  const struct {
    const char* typed;
    const char* message;  // null: accepted
    const char* shown;    // the edit's text after leaving
    float value;          // the cut-off stored after leaving
  } steps[] = {
      {"15x", "Cut-Off 15x Out Of Range (1-96000 Hz)", "1000.0", 1000.0f},
      {"250", nullptr, "250", 250.0f},
      {"7 7", "Cut-Off 7 7 Out Of Range (1-96000 Hz)", "250.0", 250.0f},
      {"1e300", "Cut-Off 1e+300 Out Of Range (1-96000 Hz)", "250.0", 250.0f},
      {"96000", nullptr, "96000", 96000.0f},
      {"960000", "Cut-Off 960000 Out Of Range (1-96000 Hz)", "96000.0", 96000.0f},
  };
  bool left = false;
  plat::QueueDialogAction([&](plat::Hwnd dialog) {
    plat::BringWindowToTop(dialog);
    plat::PumpMessages();
    for (const auto& step : steps) {
      SCOPED_TRACE(std::string("typed \"") + step.typed + "\"");
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(dialog, ids.cutoff, step.typed));
      EXPECT_TRUE(MessageTexts().empty());
      ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
      EXPECT_EQ(MessageTexts(), step.message == nullptr ? std::vector<std::string>{}
                                                        : std::vector<std::string>{step.message});
      EXPECT_EQ(plat::GetDlgItemText(dialog, ids.cutoff), step.shown);
      EXPECT_EQ(cutoff, step.value);
      left = true;
    }
    EXPECT_TRUE(plat::PressButton(dialog, 2));
  });
  Press(10600);
  EXPECT_TRUE(left);
  CalibrationFilterSettings = DefaultAnalogFilterSections();
}

TEST_F(MlsCalibrationTest, MatchedFilterModesOnTheDeviceThatRealisesTheFilter) {
  ChooseVirtualLoopback();
  ASSERT_TRUE(plat::SelectRow(page_, 10120, kSampledRateRow));
  ASSERT_EQ(MlsRateHz(MlsSettings), 22050u);
  SetUseIt(false, false);
  // The second-order high-pass at 80 Hz, Q 0.7 (slope 2).
  const auto highPass = [](double f) {
    const std::complex<double> p(0.0, f / 80.0);
    return p * p / (p * p + p / 0.7 + 1.0);
  };
  Measure(SampledDevice(highPass), false);
  ASSERT_TRUE(plat::ReplaceText(page_, 10370, "80"));
  ASSERT_TRUE(plat::ReplaceText(page_, 10371, "0.7"));
  ASSERT_TRUE(plat::ReplaceText(page_, 10372, "2"));
  Press(10373);  // "Active"
  ASSERT_EQ(MlsSettings.matchedFilterActive, 1);
  ASSERT_TRUE(plat::SelectRow(page_, 10158, 5));  // smoothing "None"
  ASSERT_EQ(SmoothingSpan, 0);
  const MatchedFilterShape shape = CurrentMatchedFilter();
  const double offset = std::atof(MlsSettings.addDbText) +
                        std::atof(Preferences.generalTexts[kCalibrationDbText]);

  // Mode 1: the device divided by its own filter is flat above 2 fc.
  Press(10374);
  Press(10151);
  ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << MessageTexts()[0];
  const float* spl = CurrentDriverRecord->curves.spl_db;
  const double ref = spl[PointAt(1000.0)];
  for (int32_t j = PointAt(160.0); j <= PointAt(10000.0); ++j)
    ASSERT_NEAR(spl[j], ref, 0.2) << FrequencyGrid[j];

  // Mode 0: the filter itself, 20 log10(31200) up, without the reference correction.
  Press(10377);
  Press(10151);
  const float* slot = CurveSlot(LatestRecord(kGroupSpl));
  for (int32_t j = PointAt(100.0); j <= PointAt(10000.0); ++j)
    ASSERT_NEAR(slot[j],
                MatchedFilterLevelDb(shape, 1.0, FrequencyGrid[j]) + 20.0 * std::log10(31200.0) -
                    90.0 + offset,
                0.05)
        << FrequencyGrid[j];

  // Mode 2 windows the flat result; mode 3 multiplies the filter back in. What the window cuts
  // of the divided response reaches no grid point from 200 Hz up, where either says it holds.
  const auto levelOf = [&](double f) { return 20.0 * std::log10(std::abs(highPass(f))); };
  for (int32_t id : {10376, 10375}) {
    Press(id);
    plat::ClearMessageBoxRecord();
    Press(10151);
    if (LastMatchedFilterTrustHz > 0.0) {
      EXPECT_EQ(MessageTexts(),
                std::vector<std::string>{MatchedFilterTrustText(LastMatchedFilterTrustHz)});
      EXPECT_LT(LastMatchedFilterTrustHz, 200.0);
    } else {
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    }
    const double at1k = spl[PointAt(1000.0)];
    for (int32_t j = PointAt(200.0); j <= PointAt(10000.0); ++j) {
      const double expected = id == 10376 ? 0.0 : levelOf(FrequencyGrid[j]) - levelOf(1000.0);
      ASSERT_NEAR(spl[j] - at1k, expected, 0.3) << id << " " << FrequencyGrid[j];
    }
  }
  // "CAD" with nothing simulated is refused.
  std::fill_n(EnclosureTransferBuffer, 750, ComplexPair{0.0f, 0.0f});
  Press(10378);  // "CAD"
  plat::ClearMessageBoxRecord();
  Press(10151);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{kFilterCadEmptyText});
}

TEST_F(MlsCalibrationTest, MatchedFilterRangesAcceptTheirLimits) {
  MlsRun.refPeakIndex = MlsRun.inPeakIndex = 100;
  MlsSettings.matchedFilterActive = 1;
  struct Case {
    int32_t id;
    const char* text;
    const char* refusal;  // "" accepted
  };
  const Case cases[] = {
      {10370, "4.99", kFilterCutoffRangeText}, {10370, "5", ""},
      {10370, "1000", ""},                     {10370, "1000.1", kFilterCutoffRangeText},
      {10372, "0.9", kFilterSlopeRangeText},   {10372, "1.0", ""},
      {10372, "6.0", ""},                      {10372, "6.1", kFilterSlopeRangeText},
      {10371, "0.24", kFilterQRangeText},      {10371, "0.25", ""},
      {10371, "2.0", ""},                      {10371, "2.01", kFilterQRangeText},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(plat::ReplaceText(page_, 10370, "80"));
    ASSERT_TRUE(plat::ReplaceText(page_, 10371, "0.70"));
    ASSERT_TRUE(plat::ReplaceText(page_, 10372, "4.0"));
    ASSERT_TRUE(plat::ReplaceText(page_, c.id, c.text));
    EXPECT_EQ(SplConversionRefusal(), c.refusal) << c.id << " " << c.text;
  }
}

TEST_F(MlsCalibrationTest, TargetDialogPlotsAButterworthBandPassAndRefusesWhatIsNotBuilt) {
  // The reference filters come from the shipped templates in the working folder.
  for (const auto& entry : std::filesystem::directory_iterator(KV_TEMPLATE_DIR))
    std::filesystem::copy_file(entry.path(), std::filesystem::path(folder_) / entry.path().filename());
  const int32_t bandPass = 9;  // "B-P Passive,+/-12dB/oct"
  plat::QueueDialogAction([&](plat::Hwnd dialog) {
    EXPECT_EQ(plat::GetWindowText(dialog), "Optimization Control");
    EXPECT_EQ(plat::ListGetCount(dialog, 1512), 15);
    EXPECT_EQ(plat::ListGetCount(dialog, 1509), 41);
    EXPECT_EQ(plat::ListGetCurSel(dialog, 1512), 3);
    EXPECT_TRUE(plat::SelectRow(dialog, 1509, bandPass));
    EXPECT_TRUE(plat::ReplaceText(dialog, 1506, "200"));
    EXPECT_TRUE(plat::ReplaceText(dialog, 1507, "2000"));
    EXPECT_TRUE(plat::PressButton(dialog, 4307));  // "Plot Target"
    for (int32_t type : {8, 9, 10, 11, 13}) {
      EXPECT_TRUE(plat::SelectRow(dialog, 1512, type));
      EXPECT_TRUE(plat::PressButton(dialog, 4307));
    }
    EXPECT_TRUE(plat::SelectRow(dialog, 1512, 14));  // "Saved SPL Target" with "Add Ripples"
    EXPECT_TRUE(plat::PressButton(dialog, 4312));
    EXPECT_TRUE(plat::SelectRow(dialog, 1512, 3));
    // "Add Ripples" on the generated band-pass: the ripple dialog, one "Peak" on ripple 1.
    bool ripples = false;
    plat::QueueDialogAction([&](plat::Hwnd d) {
      ripples = true;
      EXPECT_EQ(plat::GetWindowText(d), "Add Ripples");
      EXPECT_TRUE(plat::PressButton(d, 4313));
      EXPECT_TRUE(plat::PressButton(d, 1823));
    });
    EXPECT_TRUE(plat::PressButton(dialog, 4312));
    EXPECT_TRUE(ripples);
    EXPECT_TRUE(plat::PressButton(dialog, 2));
  });
  Press(10227);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 6u) << ::testing::PrintToString(MessageTexts());
  for (const auto& box : plat::ShownMessageBoxes()) {
    EXPECT_EQ(box.text, kOptionNotImplementedText);
    EXPECT_EQ(box.icon, plat::MbIcon::Question);
  }
  const float* level = CurveSlot(100);
  const float* phase = CurveSlot(103);
  EXPECT_EQ(level[kShownWord], 1.0f);
  EXPECT_EQ(phase[kShownWord], 1.0f);
  EXPECT_EQ(ReferenceFilterSettings.filter_type, bandPass);
  // The page edits the settings the driver and project files carry.
  EXPECT_EQ(OptimizerTargetSettings.filterType, bandPass);
  EXPECT_STREQ(OptimizerTargetSettings.lowPassText, "2000");
  EXPECT_STREQ(OptimizerTargetSettings.highPassText, "200");
  EXPECT_FLOAT_EQ(OptimizerTargetSettings.RippleNumeratorQ(0), 0.9875f);
  EXPECT_FLOAT_EQ(OptimizerTargetSettings.RippleDenominatorQ(0), 1.0125f);
  // A second-order band-pass from 200 Hz to 2 kHz: the band's middle near
  // its top, a decade outside 40 dB down (the target is 90 dB up).
  const double middle = level[PointAt(632.0)];
  EXPECT_NEAR(level[PointAt(20.0)] - middle, -40.0, 3.0);
  EXPECT_NEAR(level[PointAt(20000.0)] - middle, -40.0, 3.0);
  EXPECT_GT(phase[PointAt(50.0)], 45.0);

  // "Clear" hides and zeroes both.
  plat::QueueDialogAction([](plat::Hwnd dialog) {
    EXPECT_TRUE(plat::PressButton(dialog, 4011));
    EXPECT_TRUE(plat::PressButton(dialog, 2));
  });
  Press(10227);
  EXPECT_EQ(level[kShownWord], 0.0f);
  EXPECT_EQ(level[400], 0.0f);
  EXPECT_EQ(phase[kShownWord], 0.0f);
}

// The target dialog's seven texts are checked as the crossover target pages check them: each
// refused text typed key by key and left with Tab is named and the text it had goes back; typed
// again and "Plot Target" pressed, it is named again, no target is computed and the settings
// keep their texts and the generator inputs their values. The ends of the ranges are taken: the
// attenuation lowers the whole target by itself, to the float.
TEST_F(MlsCalibrationTest, TargetDialogRefusesBadTextsWhenLeftAndBeforePlotting) {
  for (const auto& entry : std::filesystem::directory_iterator(KV_TEMPLATE_DIR))
    std::filesystem::copy_file(entry.path(),
                               std::filesystem::path(folder_) / entry.path().filename());
  struct Case {
    int32_t id;
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {1517, "nan", "Filter Qo nan Out Of Range (0.01-100)"},
      {1517, "0.001", "Filter Qo 0.001 Out Of Range (0.01-100)"},
      {1517, "7 7", "Filter Qo 7 7 Out Of Range (0.01-100)"},
      {1517, "0.7x", "Filter Qo 0.7x Out Of Range (0.01-100)"},
      {1517, "", "Filter Qo  Out Of Range (0.01-100)"},
      {4305, "700", "Attenuation 700 Out Of Range (-200-200 dB)"},
      {4305, "inf", "Attenuation inf Out Of Range (-200-200 dB)"},
      {4305, "1e300", "Attenuation 1e+300 Out Of Range (-200-200 dB)"},
      {4305, "-3dB", "Attenuation -3dB Out Of Range (-200-200 dB)"},
      {1507, "abc", "Target Low Pass abc Out Of Range (5-98686.91 Hz)"},
      {1506, "98686.92", "Target High Pass 98686.92 Out Of Range (5-98686.91 Hz)"},
      {4304, "-201", "Roll Off -201 Out Of Range (-200-200 dB/dec)"},
      {4303, "1e5", "Shape From 100000 Out Of Range (0-98686.91 Hz)"},
  };
  const OptimizerTargetSettingsNames& s = OptimizerTargetSettings;
  const float* level = CurveSlot(100);
  std::vector<std::string> leftWith, plottedWith;
  std::vector<std::string> backAfterLeaving, backAfterPlot, shownBefore;
  std::vector<float> shownWord;
  std::string settingsBefore, settingsAfter;
  FilterDesignInputsRecord inputsBefore{};
  float offsetBefore = 0.0f;
  const auto settingsTexts = [&s] {
    std::string all;
    for (const char* t : {s.lowPassText, s.highPassText, s.shapeFromText, s.shapeToText,
                          s.rollOffText, s.attenuationText, s.qoText})
      all += std::string(t) + "|";
    return all;
  };
  plat::QueueDialogAction([&](plat::Hwnd dialog) {
    plat::BringWindowToTop(dialog);  // the dialog the user works in has the keyboard
    plat::PumpMessages();
    EXPECT_TRUE(plat::PressButton(dialog, 4307));  // a target from the start-up texts
    EXPECT_TRUE(plat::PressButton(dialog, 4011));  // "Clear"
    settingsBefore = settingsTexts();
    inputsBefore = FilterDesignInputs;
    offsetBefore = TargetLevelOffset;
    for (const Case& c : cases) {
      shownBefore.push_back(plat::GetDlgItemText(dialog, c.id));
      plat::ClearMessageBoxRecord();
      plat::ReplaceText(dialog, c.id, c.typed);
      if (std::string(c.typed).empty()) plat::PressKey(plat::Key::Delete);
      plat::PressKey(plat::Key::Tab);
      leftWith.push_back(MessageTexts().empty() ? "" : MessageTexts().back());
      backAfterLeaving.push_back(plat::GetDlgItemText(dialog, c.id));
      plat::ClearMessageBoxRecord();
      plat::ReplaceText(dialog, c.id, c.typed);
      if (std::string(c.typed).empty()) plat::PressKey(plat::Key::Delete);
      EXPECT_TRUE(plat::PressButton(dialog, 4307));
      plottedWith.push_back(MessageTexts().empty() ? "" : MessageTexts().back());
      backAfterPlot.push_back(plat::GetDlgItemText(dialog, c.id));
      shownWord.push_back(level[kShownWord] + std::fabs(level[400]));
    }
    settingsAfter = settingsTexts();
    plat::ClearMessageBoxRecord();
    EXPECT_TRUE(plat::PressButton(dialog, plat::kIdCancel));
  });
  Press(10227);
  ASSERT_EQ(leftWith.size(), std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(std::string(cases[k].typed) + " in " + std::to_string(cases[k].id));
    EXPECT_EQ(leftWith[k], cases[k].message);
    EXPECT_EQ(plottedWith[k], cases[k].message);
    EXPECT_EQ(backAfterLeaving[k], shownBefore[k]);
    EXPECT_EQ(backAfterPlot[k], shownBefore[k]);
    EXPECT_EQ(shownWord[k], 0.0f);  // nothing computed after "Clear"
  }
  EXPECT_EQ(settingsAfter, settingsBefore);
  EXPECT_EQ(FilterDesignInputs.qo, inputsBefore.qo);
  EXPECT_EQ(TargetLevelOffset, offsetBefore);

  // The ends: Qo 100 and attenuation 0, then -200 dB.
  std::vector<float> atZero, atLowest;
  plat::ClearMessageBoxRecord();
  plat::QueueDialogAction([&](plat::Hwnd dialog) {
    plat::BringWindowToTop(dialog);
    plat::PumpMessages();
    EXPECT_TRUE(plat::ReplaceText(dialog, 1517, "100"));
    EXPECT_TRUE(plat::ReplaceText(dialog, 4305, "0"));
    EXPECT_TRUE(plat::PressButton(dialog, 4307));
    atZero.assign(level, level + kGridPoints);
    EXPECT_TRUE(plat::ReplaceText(dialog, 4305, "-200"));
    EXPECT_TRUE(plat::PressButton(dialog, 4307));
    atLowest.assign(level, level + kGridPoints);
    EXPECT_TRUE(plat::PressButton(dialog, plat::kIdCancel));
  });
  Press(10227);
  EXPECT_TRUE(MessageTexts().empty()) << ::testing::PrintToString(MessageTexts());
  EXPECT_EQ(FilterDesignInputs.qo, 100.0f);
  EXPECT_EQ(TargetLevelOffset, -200.0f);
  EXPECT_STREQ(s.attenuationText, "-200");
  ASSERT_EQ(atLowest.size(), size_t(kGridPoints));
  for (int32_t k : {0, 100, 400, 749}) EXPECT_NEAR(atLowest[k] - atZero[k], -200.0f, 1e-4) << k;
}

TEST_F(MlsCalibrationTest, AsciiImpulseExportWithTheHeaderAndTheTextExports) {
  plat::ClearMessageBoxRecord();
  Press(10231);
  Press(10177);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Please Ggenerate Impulse Response",
                                                      "Please Generate Impulse Response"}));
  ChooseVirtualLoopback();
  Measure(plat::VirtualDutSettings{}, false);
  MlsRun.inImpulseMaximum = 2.0f;
  const std::string path = folder_ + "/ir.txt";
  plat::QueueDialogAction([](plat::Hwnd dialog) {
    EXPECT_EQ(plat::GetDlgItemText(dialog, 10237), "2.000");
    EXPECT_TRUE(plat::PressButton(dialog, 10381));  // "MLSSA Style "
    EXPECT_TRUE(plat::PressButton(dialog, 10249));  // "Normalize"
    EXPECT_TRUE(plat::ReplaceText(dialog, 10237, "4"));
    EXPECT_TRUE(plat::PressButton(dialog, 1));
  });
  plat::QueueFileAnswer(path);
  Press(10231);
  const int32_t n = (1 << MlsOrderOf(MlsSettings)) - 1;
  const std::string bytes = FileBytes(path);
  char header[96];
  std::snprintf(header, sizeof header, "0   \r\n0.020833   \r\n%d   \r\n", n);
  EXPECT_EQ(bytes.substr(0, std::strlen(header)), header);
  size_t lines = 0;
  for (char c : bytes) lines += c == '\n';
  EXPECT_EQ(lines, size_t(n) + 3);
  // The impulse's peak, sample 50 + lead, divided by 4.
  double peak = 0;
  size_t p = std::strlen(header);
  for (int32_t k = 0; k < 200; ++k) {
    peak = std::max(peak, std::fabs(std::atof(bytes.c_str() + p)));
    p = bytes.find('\n', p) + 1;
  }
  const double top = *std::max_element(ImpulseInChannel, ImpulseInChannel + 200,
                                       [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  EXPECT_NEAR(peak, std::fabs(top) / 4.0, 1e-5);

  // "Export SPL": the driver's SPL and phase, 750 lines.
  const std::string splPath = folder_ + "/spl.txt";
  plat::QueueFileAnswer(splPath);
  Press(10176);
  const std::string spl = FileBytes(splPath);
  char first[96];
  std::snprintf(first, sizeof first, "%.2f    %.2f    %.2f  \r\n", double(FrequencyGrid[0]),
                double(CurrentDriverRecord->curves.spl_db[0]),
                double(CurrentDriverRecord->curves.spl_phase[0]));
  EXPECT_EQ(spl.substr(0, std::strlen(first)), first);
  EXPECT_EQ(std::count(spl.begin(), spl.end(), '\n'), 750);
}

// The export's divisor typed key by key: refused by "Done" (the dialog stays open, the last
// accepted maximum back), taken whole when accepted; a divisor the run or a settings
// file left out of range is refused before anything is asked or written.
TEST_F(MlsCalibrationTest, AsciiExportRefusesMaximaThatDivideByNothing) {
  ChooseVirtualLoopback();
  Measure(plat::VirtualDutSettings{}, false);
  MlsRun.inImpulseMaximum = 2.0f;
  AsciiFormat.normalizeOn = 1;
  const char* range = " Out Of Range (0.001-1e+12)";
  const struct {
    const char* typed;
    std::string message;
  } refused[] = {{"0", "In Maximum 0"},       {"-4", "In Maximum -4"},
                 {"nan", "In Maximum nan"},   {"inf", "In Maximum inf"},
                 {"0.0005", "In Maximum 0.0005"}, {"4x", "In Maximum 4x"},
                 {"2e13", "In Maximum 2e+13"}};
  const std::string path = folder_ + "/ir.txt";
  plat::QueueDialogAction([&](plat::Hwnd dialog) {
    for (const auto& r : refused) {
      SCOPED_TRACE(r.typed);
      const std::string message = r.message + range;
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(dialog, 10237, r.typed));
      // Typed key by key, a number the text begins with ("4" of "4x") may have been taken.
      const float kept = MlsRun.inImpulseMaximum;
      EXPECT_TRUE(kept >= 0.001f && kept <= 1e12f);
      ASSERT_TRUE(plat::PressButton(dialog, 1));
      EXPECT_TRUE(plat::IsWindow(dialog));
      EXPECT_EQ(MessageTexts(), std::vector<std::string>{message});
      char back[32];
      std::snprintf(back, sizeof back, "%.3f", double(kept));
      EXPECT_EQ(plat::GetDlgItemText(dialog, 10237), back);
      EXPECT_EQ(MlsRun.inImpulseMaximum, kept);
    }
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(dialog, 10237, "0.001"));  // the lowest, taken
    EXPECT_EQ(MlsRun.inImpulseMaximum, 0.001f);
    ASSERT_TRUE(plat::ReplaceText(dialog, 10237, "0.4000000e+01"));  // read whole: 4, not 0.4
    EXPECT_EQ(MlsRun.inImpulseMaximum, 4.0f);
    EXPECT_TRUE(plat::PressButton(dialog, 1));
    EXPECT_TRUE(MessageTexts().empty());
  });
  plat::QueueFileAnswer(path);
  Press(10231);
  EXPECT_EQ(plat::AskedFileDialogs().size(), 1u);

  // A maximum of 0 left by a settings file: refused, no file asked for or written.
  std::filesystem::remove(path);
  MlsRun.inImpulseMaximum = 0.0f;
  plat::ClearMessageBoxRecord();
  plat::ClearFileDialogRecord();
  plat::QueueDialogAction([](plat::Hwnd dialog) {
    EXPECT_TRUE(plat::PressButton(dialog, 1));  // "Done" refuses the "0.000" shown
    EXPECT_TRUE(plat::IsWindow(dialog));
    plat::SendMessage(dialog, plat::Msg::Close, 0, 0);  // the window closed
  });
  Press(10231);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{std::string("In Maximum 0") + range,
                                                      std::string("In Maximum 0") + range}));
  EXPECT_TRUE(plat::AskedFileDialogs().empty());
  EXPECT_FALSE(std::filesystem::exists(path));
  AsciiFormat.normalizeOn = 0;
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// "Export SPL" after "Run MLS" and "IR -> SPL", and the menu's SPL export: the grid points from the run's Nyquist frequency
// on hold no measurement (the conversion fills them), so the file ends below it, each line in
// the format of the full file; a curve changed since the conversion (its band then unknown) is
// written whole, 750 lines.
TEST_F(MlsCalibrationTest, ExportSplWritesOnlyTheMeasuredBand) {
  ChooseVirtualLoopback();
  Measure(plat::VirtualDutSettings{});
  const double nyquist = MlsRateHz(MlsSettings) / 2.0;
  ASSERT_GT(FrequencyGrid[749], nyquist) << "the grid ends below the run's Nyquist frequency";
  int64_t below = 0;
  while (FrequencyGrid[below] < nyquist) ++below;
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    for (size_t p = 0; p < text.size();) {
      const size_t end = text.find("\r\n", p);
      if (end == std::string::npos) break;
      out.push_back(text.substr(p, end - p));
      p = end + 2;
    }
    return out;
  };
  const std::string path = folder_ + "/measured.txt";
  plat::QueueFileAnswer(path);
  Press(10176);
  const std::vector<std::string> measured = lines(FileBytes(path));
  ASSERT_EQ(int64_t(measured.size()), below);
  // The same file from the menu's "Export SPL/Phase At SPL dB" with the MLS window open.
  const std::string menu = folder_ + "/menu.txt";
  plat::QueueFileAnswer(menu);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kExportSplPhase));
  plat::PumpMessages();
  EXPECT_EQ(lines(FileBytes(menu)), measured);
  EXPECT_LT(std::atof(measured.back().c_str()), nyquist);
  // The 0-dB target of the same curves ("Export SPL/Phase At 0.0dB") ends there too.
  const std::string target = folder_ + "/target.txt";
  plat::QueueFileAnswer(target);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kExportTarget));
  plat::PumpMessages();
  EXPECT_EQ(int64_t(lines(FileBytes(target)).size()), below);
  for (int64_t k : {int64_t(0), below / 2, below - 1}) {
    char line[96];
    std::snprintf(line, sizeof line, "%.2f    %.2f    %.2f  ", double(FrequencyGrid[k]),
                  double(CurrentDriverRecord->curves.spl_db[k]),
                  double(CurrentDriverRecord->curves.spl_phase[k]));
    EXPECT_EQ(measured[size_t(k)], line) << k;
  }

  CurrentDriverRecord->curves.spl_db[10] += 1.0f;
  const std::string edited = folder_ + "/edited.txt";
  plat::QueueFileAnswer(edited);
  Press(10176);
  EXPECT_EQ(lines(FileBytes(edited)).size(), 750u);
}

}  // namespace
}  // namespace kv
