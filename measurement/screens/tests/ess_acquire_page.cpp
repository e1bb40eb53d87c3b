// The sweep page in the running program: the measurement screen's "ESS" tab,
// runs through the virtual device as the user starts them, the conversions,
// the harmonics of the "distortion" device, capture files through the
// chooser, and the refusals.
#include "measurement/screens/ess_acquire_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "measurement/processing/calibration_curves.h"
#include "measurement/processing/calibration_text.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_conversions.h"
#include "measurement/processing/ess_deconvolution.h"
#include "measurement/processing/ess_file.h"
#include "measurement/processing/ess_run.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/last_measurement_flags.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "measurement/screens/mls_calibration_dialogs.h"
#include "measurement/screens/tests/ess_page_fixture.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "numerics/time_windows.h"
#include "numerics/analog_filter.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/file_io.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_import_txt_ir.h"
#include "resources/dialog_mls_calibration.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/side_files_state.h"

namespace kv {
namespace {

// A capture file of silence with the given slots.
std::vector<uint8_t> SilentCaptureFile(const EssFileSlots& slots) {
  std::vector<uint8_t> bytes(kEssFileBytes, 0);
  uint8_t tail[28];
  FormatEssFileSlots(slots, tail);
  std::memcpy(bytes.data() + kEssFileSlotsOffset, tail, sizeof tail);
  return bytes;
}

class EssPageTest : public EssScreenTest {
 protected:
  bool Press(int32_t id) {
    const bool pressed = plat::PressButton(page_, id);
    plat::PumpMessages();
    return pressed;
  }
  bool WaitForRun() {
    return plat::uitest::PumpUntil([] { return EssRun.busy == 0 && !EssRunUnderWay(); }, 120000);
  }
  std::string Text(int32_t id) { return plat::GetDlgItemText(page_, id); }
  static plat::Colour PenColour(const float* record) {
    return plat::Rgb(uint32_t(record[751]), uint32_t(record[752]), uint32_t(record[753]));
  }
  std::string LastMessage() {
    const auto& shown = plat::ShownMessageBoxes();
    return shown.empty() ? std::string() : shown.back().text;
  }
  // Ticks the two "Use It" boxes of the page shown to the given states.
  void SetUseIt(bool mike, bool preamp) {
    if ((MlsSettings.mikeCalibrationOn == 1) != mike) {
      ASSERT_TRUE(Press(10198));
    }
    if ((MlsSettings.preampCalibrationOn == 1) != preamp) {
      ASSERT_TRUE(Press(10223));
    }
    ASSERT_EQ(plat::IsDlgButtonChecked(page_, 10198), mike);
    ASSERT_EQ(plat::IsDlgButtonChecked(page_, 10223), preamp);
  }
  // On tab 0 (MLS) or 1 (sweep) of the measurement container, at 65,536 points on both and the
  // sweep's rate `essRate` (0, 1, 2: 44.1, 48, 96 kHz) on both, and the output level dragged to
  // `level` per cent unless it is negative: the run of button `run` waited for, then button
  // `convert` pressed with no message shown.
  void RunAndConvertOnTab(int32_t tab, int32_t run, int32_t convert, int32_t essRate = 1,
                          int32_t level = -1) {
    ASSERT_TRUE(plat::SelectRow(WindowHandle(kWinTabMlsControl), kContainerTabControlId, tab));
    plat::PumpMessages();
    page_ = MeasurementTabPage;
    // The MLS page lists 11,025 .. 192,000 Hz: 44.1 kHz is its fifth row.
    ASSERT_TRUE(plat::SelectRow(page_, 10120, tab == 0 ? 4 + essRate : essRate));
    ASSERT_TRUE(plat::SelectRow(page_, 10144, tab == 0 ? 3 : 0));
    if (level >= 0) {
      ASSERT_TRUE(plat::DragSlider(page_, 10125, level));
      ASSERT_EQ(tab == 0 ? MlsSettings.outputLevel : EssSettings.outputLevel, level);
    }
    ASSERT_TRUE(Press(run));
    if (tab == 0) {
      ASSERT_TRUE(plat::uitest::PumpUntil([] { return !MlsRunUnderWay() && !MlsDeviceBusy(); },
                                          300000));
    } else {
      ASSERT_TRUE(WaitForRun());
    }
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(Press(convert));
    EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << LastMessage();
  }
  // A sweep run through the identity device, then "IR -> SPL"; the driver's SPL.
  std::vector<float> SweepSpl() {
    EXPECT_TRUE(Press(10102));
    EXPECT_TRUE(WaitForRun());
    EXPECT_NE(EssRun.inImpulseFlag, 0) << LastMessage();
    EXPECT_TRUE(Press(10151));
    return std::vector<float>(CurrentDriverRecord->curves.spl_db,
                              CurrentDriverRecord->curves.spl_db + kGridPoints);
  }
  int32_t ShownTab() {
    return plat::TabGetCurSel(WindowHandle(kWinMlsFrequencyDomain),
                              plat::GetDlgCtrlId(TabHostControl[kWinMlsFrequencyDomain]));
  }
  // The texts a window draws when it repaints.
  static std::vector<plat::Dc::TracedText> TextsPaintedBy(plat::Hwnd w) {
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    plat::InvalidateWindow(w, true);
    plat::UpdateWindow(w);
    plat::Dc::TraceTexts(nullptr);
    return texts;
  }
};

TEST_F(EssPageTest, OpensWithItsOwnRateAndLengthAndSharesTheWindowSettings) {
  OpenEssPage();
  EXPECT_EQ(plat::ComboGetCurSel(page_, 10120), 1);
  EXPECT_EQ(plat::ListGetCurSel(page_, 10144), 1);
  EXPECT_EQ(plat::ComboGetCurSel(page_, 10148), MlsSettings.windowType);
  ASSERT_TRUE(plat::SelectRow(page_, 10148, 2));
  EXPECT_EQ(MlsSettings.windowType, 2);
  EXPECT_EQ(Text(10174), "20.0");
  EXPECT_EQ(Text(10129), "1.000000");
  EXPECT_TRUE(EssWorkBlocksAllocated());
  ASSERT_TRUE(plat::SelectRow(page_, 10120, 2));
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 0));
  EXPECT_EQ(EssSettings.rateIndex, 2);
  EXPECT_EQ(PreferencesRecordPtr->essSampleRate, 2);  // kept with the preferences
  EXPECT_EQ(EssSettings.lengthIndex, 0);
  EXPECT_EQ(PreferencesRecordPtr->essLengthIndex, 0);
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "960"));
  EXPECT_EQ(Text(10230), "10.0000");  // 960 samples at 96 kHz
  EXPECT_STREQ(MlsSettings.windowWidthText, "960");
}

TEST_F(EssPageTest, DistortionRunGivesTheClosedFormHarmonics) {
  OpenEssPageOn("distortion");
  ASSERT_TRUE(plat::SelectRow(page_, 10120, 1));
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 1));
  ASSERT_TRUE(plat::DragSlider(page_, 10125, 50));
  ASSERT_TRUE(Press(10124));  // "Harmonics"
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "2000"));
  ASSERT_TRUE(plat::SelectRow(page_, 10158, 5));  // "None"
  ASSERT_TRUE(Press(10102));
  ASSERT_TRUE(WaitForRun());
  ASSERT_NE(EssRun.refImpulseFlag, 0);
  ASSERT_NE(EssRun.inImpulseFlag, 0);
  ASSERT_EQ(EssRun.harmonicsCut, 1) << LastMessage();
  ASSERT_TRUE(Press(10151));  // "IR -> SPL"
  // The woofer is a 60 Hz high-pass at -6 dB; the harmonics ride on it.
  const double a = 50 * 83386.0 * 256.0 / 2147483648.0;
  const double h2 = 0.01 * a / 2.0 / (1.0 + 0.015 * a * a);
  int32_t checked = 0;
  for (int32_t m = 0; m < kGridPoints; ++m) {
    const double f = FrequencyGrid[m];
    if (f < 300.0 || f > 2000.0) continue;
    const double fund = CurrentDriverRecord->curves.spl_db[m] - 90.0;
    EXPECT_NEAR(EssCurveSlots[0][m] - fund, 20.0 * std::log10(h2) + 20.0, 0.5) << f;
    ++checked;
  }
  EXPECT_GT(checked, 30);
  EXPECT_EQ(EssCurveSlots[0][kShownWord], 1.0f);
  EXPECT_EQ(EssCurveSlots[1][kShownWord], 1.0f);
  EXPECT_EQ(LastMeasurementWasSpl, 1);

  // Page 0 of the frequency window, where the conversion left it: the SPL and
  // the F2 and F3 curves on the pixels of the plot mapping, with their legends.
  plat::Hwnd window = WindowHandle(kWinMlsFrequencyDomain);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(plat::TabGetCurSel(window, plat::GetDlgCtrlId(TabHostControl[kWinMlsFrequencyDomain])),
            kMlsPageSplPhaseGd);
  plat::Hwnd plot = TabHostPage[kWinMlsFrequencyDomain];
  ASSERT_NE(plot, nullptr);
  const std::vector<plat::Dc::TracedText> texts = TextsPaintedBy(plot);
  for (const char* legend : {"Harmonic F2", "Harmonic F3", "Harmonic F4"})
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [&](const plat::Dc::TracedText& t) { return t.text == legend; }))
        << legend;
  const int32_t w = TabPlotArea[kWinMlsFrequencyDomain].width;
  const int32_t h = TabPlotArea[kWinMlsFrequencyDomain].height;
  const MlsPlotScales scales = CurrentMlsPlotScales();
  const float* spl = CurveSlot(0);
  const float* f2 = EssCurveSlots[0];
  const float* f3 = EssCurveSlots[1];
  ASSERT_NE(PenColour(spl), PenColour(f2));
  ASSERT_NE(PenColour(f2), PenColour(f3));
  plat::Dc* dc = plat::GetDc(plot);
  for (const double hz : {400.0, 1000.0, 1800.0}) {
    int32_t j = 0;
    while (j < 749 && FrequencyGrid[j] < hz) ++j;
    const int32_t x = MlsPointColumn(j, w);
    for (const float* curve : {spl, f2, f3})
      EXPECT_EQ(dc->GetPixel(x, MlsRow(MlsScale::Spl, curve[j], scales, h)), PenColour(curve))
          << hz << " Hz";
    // F2 where the closed form puts it: some pixel of its pen in this column
    // within 0.5 dB of the closed-form row.
    const double closed = spl[j] + 20.0 * std::log10(h2) + 20.0;
    const double slack = 0.5 * MlsDivision(h) / scales.dbStep;
    const int32_t y0 = int32_t(MlsRowExact(MlsScale::Spl, closed, scales, h) - slack);
    const int32_t y1 = int32_t(MlsRowExact(MlsScale::Spl, closed, scales, h) + slack);
    bool found = false;
    for (int32_t y = y0; y <= y1 && !found; ++y) found = dc->GetPixel(x, y) == PenColour(f2);
    EXPECT_TRUE(found) << hz << " Hz: rows " << y0 << ".." << y1;
  }
  plat::ReleaseDc(plot, dc);
  ASSERT_TRUE(Press(10137));  // "Clear SPL/Zin" clears the harmonic blocks too
  for (int32_t b = 0; b < 14; ++b) {
    EXPECT_EQ(EssCurveSlots[b][100], 0.0f) << b;
    EXPECT_EQ(EssCurveSlots[b][kShownWord], 0.0f) << b;
  }
}

TEST_F(EssPageTest, SixteenBitSettingAsksBeforeLoadingAndKeepsItsFormat) {
  Preferences.sampleWidth = 0;
  OpenEssPage();
  const std::vector<uint8_t> bytes = SilentCaptureFile({2, 2, 1, 150.0f, 1.25f});
  const std::string path = folder_ + "/silent.ess";
  ASSERT_EQ(plat::WriteWholeFileAtomic(path.c_str(), bytes.data(), bytes.size()),
            plat::FileStatus::Ok);
  ASSERT_TRUE(Press(10199));
  plat::QueueFileAnswer(path);
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  ASSERT_TRUE(Press(10102));
  ASSERT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::ShownMessageBoxes().back().buttons, plat::MbButtons::YesNo);
  EXPECT_EQ(EssSettings.rateIndex, 1);
  plat::QueueFileAnswer(path);
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  ASSERT_TRUE(Press(10102));
  EXPECT_EQ(plat::ComboGetCurSel(page_, 10120), 2);
  EXPECT_EQ(plat::ListGetCurSel(page_, 10144), 2);
  EXPECT_EQ(Text(10139), "150.00");
  EXPECT_EQ(Preferences.sampleWidth, 0);  // the file's flag leaves the live setting
  EXPECT_EQ(EssRun.inImpulseFlag, 0);     // an empty capture holds no impulse
  EXPECT_EQ(EssRun.busy, 0);
}

TEST_F(EssPageTest, CaptureFileSavesReloadsAndRefusesStrangers) {
  OpenEssPageOn("woofer");
  ASSERT_TRUE(plat::SelectRow(page_, 10120, 2));
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 2));
  ASSERT_TRUE(plat::ReplaceText(page_, 10129, "1.75"));  // within the 0.5 to 2.0 the edit takes
  ASSERT_TRUE(Press(10102));
  ASSERT_TRUE(WaitForRun());
  ASSERT_NE(EssRun.inImpulseFlag, 0);
  const std::vector<float> in(ImpulseInChannel, ImpulseInChannel + 4000);
  const std::string path = (folder_ + "/" + "run.ess");
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(Press(10196));  // "Save IR"
  std::vector<uint8_t> first(kEssFileBytes + 1);
  ASSERT_EQ(plat::ReadWholeFile(path.c_str(), first.data(), first.size()).fileSize,
            int64_t(kEssFileBytes));
  EXPECT_EQ(std::memcmp(first.data() + 4962818, "2\0", 2), 0);
  EXPECT_EQ(std::memcmp(first.data() + 4962822, "2\0", 2), 0);
  EXPECT_EQ(std::memcmp(first.data() + 4962830, "180.00\0", 7), 0);
  EXPECT_EQ(std::memcmp(first.data() + 4962838, "1.750000", 8), 0);

  // Another rate and length, Clear IR, then the file in place of a run.
  ASSERT_TRUE(plat::SelectRow(page_, 10120, 0));
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 0));
  ASSERT_TRUE(Press(10150));
  EXPECT_EQ(EssRun.inImpulseFlag, 0);
  ASSERT_TRUE(Press(10199));  // "Use Saved Buffer"
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(Press(10102));
  EXPECT_EQ(plat::ComboGetCurSel(page_, 10120), 2);
  EXPECT_EQ(plat::ListGetCurSel(page_, 10144), 2);
  EXPECT_EQ(Text(10129), "1.750000");
  ASSERT_NE(EssRun.inImpulseFlag, 0);
  for (int32_t i = 0; i < 4000; ++i) ASSERT_EQ(ImpulseInChannel[i], in[i]) << i;
  const std::string again = (folder_ + "/" + "again.ess");
  plat::QueueFileAnswer(again);
  ASSERT_TRUE(Press(10196));
  std::vector<uint8_t> second(kEssFileBytes + 1);
  ASSERT_EQ(plat::ReadWholeFile(again.c_str(), second.data(), second.size()).fileSize,
            int64_t(kEssFileBytes));
  EXPECT_EQ(std::memcmp(first.data(), second.data(), kEssFileBytes), 0);

  // A file of another size, and a slot out of range: refused, nothing changed.
  const std::string shortFile = (folder_ + "/" + "short.ess");
  ASSERT_EQ(plat::WriteWholeFileAtomic(shortFile.c_str(), first.data(), 1000), plat::FileStatus::Ok);
  first[4962818] = '7';
  const std::string badSlot = (folder_ + "/" + "bad.ess");
  ASSERT_EQ(plat::WriteWholeFileAtomic(badSlot.c_str(), first.data(), kEssFileBytes),
            plat::FileStatus::Ok);
  std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 55.0f);
  for (const std::string& p : {shortFile, badSlot}) {
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(p);
    ASSERT_TRUE(Press(10102));
    EXPECT_EQ(LastMessage(), kEssNotRecognizedText) << p;
    EXPECT_EQ(CurrentDriverRecord->curves.spl_db[300], 55.0f);
    EXPECT_NE(EssRun.inImpulseFlag, 0);
  }
  // A cancelled chooser changes nothing either.
  plat::QueueFileAnswer(std::nullopt);
  ASSERT_TRUE(Press(10102));
  EXPECT_EQ(CurrentDriverRecord->curves.spl_db[300], 55.0f);
}

// "woofer" through the sweep page at 44.1, 48 and 96 kHz: the SPL's shape, relative to 1 kHz,
// is the stated high-pass, 60 Hz and Q 0.7, |s^2 / (s^2 + s / Q + 1)| with s = j f / 60 Hz,
// from 100 Hz to 0.4 of the rate (20 kHz at most), within 0.1 dB at every rate.
TEST_F(EssPageTest, WooferHoldsItsStatedHighPassAtEveryRate) {
  OpenEssPageOn("woofer");
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 1));  // "131072"
  ASSERT_TRUE(plat::SelectRow(page_, 10158, 5));  // "None"
  ASSERT_TRUE(plat::SelectRow(page_, 10148, 2));  // "Rectangular"
  auto shape = [](double f) {
    const std::complex<double> s(0.0, f / 60.0);
    return 20.0 * std::log10(std::abs(s * s / (s * s + s / 0.7 + 1.0)));
  };
  for (int32_t rate : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << "rate " << kEssRateTexts[rate]);
    ASSERT_TRUE(plat::SelectRow(page_, 10120, rate));
    const std::vector<float> spl = SweepSpl();
    const int32_t at1k = PointAt(1000.0);
    const double top = std::min(20000.0, 0.4 * EssRateHz(rate));
    int32_t checked = 0;
    for (int32_t j = PointAt(100.0); j < kGridPoints && FrequencyGrid[j] <= top; ++j) {
      const double f = FrequencyGrid[j];
      EXPECT_NEAR(spl[size_t(j)] - spl[size_t(at1k)], shape(f) - shape(FrequencyGrid[at1k]), 0.1)
          << f;
      ++checked;
    }
    EXPECT_GT(checked, 200);
  }
}

TEST_F(EssPageTest, SixteenBitRunOfTheIdentityIsFlatAndExportsItsImpulse) {
  Preferences.sampleWidth = 0;
  OpenEssPage();
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 0));
  ASSERT_TRUE(plat::DragSlider(page_, 10125, 60));
  ASSERT_TRUE(plat::SelectRow(page_, 10158, 5));  // "None"
  ASSERT_TRUE(plat::SelectRow(page_, 10148, 2));  // "Rectangular"
  ASSERT_TRUE(Press(10102));
  ASSERT_TRUE(WaitForRun());
  ASSERT_NE(EssRun.inImpulseFlag, 0) << LastMessage();
  ASSERT_TRUE(Press(10151));
  double reference = 0.0;
  for (int32_t j = 0; j < kGridPoints; ++j)
    if (FrequencyGrid[j] >= 1000.0f) {
      reference = CurrentDriverRecord->curves.spl_db[j];
      break;
    }
  for (int32_t j = 0; j < kGridPoints; ++j)
    if (FrequencyGrid[j] >= 40.0f && FrequencyGrid[j] <= 18000.0f) {
      ASSERT_NEAR(CurrentDriverRecord->curves.spl_db[j], reference, 0.1) << FrequencyGrid[j];
    }

  const std::string path = folder_ + "/impulse_export.txt";
  plat::QueueDialogAction([](plat::Hwnd dialog) {
    EXPECT_EQ(plat::GetWindowText(dialog), "ASCII Formating Style");
    // The dialog offers the style chosen last (an earlier export may have chosen another):
    // "Single Column", not normalised, chosen here.
    EXPECT_TRUE(plat::PressButton(dialog, kIdAsciiSingleColumn));
    if (plat::IsDlgButtonChecked(dialog, kIdAsciiNormalize)) {
      EXPECT_TRUE(plat::PressButton(dialog, kIdAsciiNormalize));
    }
    EXPECT_TRUE(plat::PressButton(dialog, 1));
  });
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(Press(10231));  // "Export IR in ASCII"
  std::vector<char> text(20 << 20);
  const plat::ReadResult r = plat::ReadWholeFile(path.c_str(), text.data(), text.size());
  ASSERT_GT(r.fileSize, 0);
  const std::string written(text.data(), r.bytesRead);
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1048576);
  char line[64];
  std::snprintf(line, sizeof line, "%.6f    \r\n", double(ImpulseInChannel[60]));
  size_t at = 0;
  for (int i = 0; i < 60; ++i) at = written.find('\n', at) + 1;
  EXPECT_EQ(written.substr(at, std::strlen(line)), line);
}

// A run as the user sees it on the page and the frequency window: the
// preview strip draws the two capture traces inside its own height (Ref in
// navy about 40/150 of the way down, In in dark red about 110/150), "Clear
// IR" returns it to "Ready..", and "IR -> SPL" after an "In1 - In2" labels
// the window for SPL and phase again (the dB and degree columns, 180 at the
// top of the degrees, where the difference showed 18).
TEST_F(EssPageTest, StripTracesAndSplLabelsAfterARun) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 0));
  ASSERT_TRUE(Press(10102));
  ASSERT_TRUE(WaitForRun());
  ASSERT_NE(EssRun.inImpulseFlag, 0) << LastMessage();

  plat::Hwnd strip = plat::FindWindow("KvEssProgressStrip");
  ASSERT_NE(strip, nullptr);
  const plat::Rect r = plat::GetClientRect(strip);
  const int32_t h = r.bottom - r.top;
  ASSERT_LT(h, 110);  // the strip is shorter than the rows it is laid out for
  auto rowHas = [&](int32_t layoutRow, plat::Colour colour) {
    const int32_t y = r.top + layoutRow * h / 150;
    for (int32_t dy = -1; dy <= 1; ++dy)
      if (PaintedPixelOf(strip, 60, y + dy) == colour) return true;
    return false;
  };
  const plat::Colour navy = plat::Rgb(0, 0, 164), darkRed = plat::Rgb(164, 0, 0);
  EXPECT_TRUE(rowHas(40, navy));
  EXPECT_TRUE(rowHas(110, darkRed));
  // Its labels in the strip's small font, inside the strip.
  const std::vector<plat::Dc::TracedText> labels = TextsPaintedBy(strip);
  for (const char* label : {"Ref", "In"}) {
    const auto at = std::find_if(labels.begin(), labels.end(),
                                 [&](const plat::Dc::TracedText& t) { return t.text == label; });
    ASSERT_NE(at, labels.end()) << label;
    EXPECT_GE(at->cell.top, r.top) << label;
    EXPECT_LE(at->cell.bottom, r.bottom) << label;
  }
  // Neither label runs into the other or out of the strip; each stands at its trace's end.
  plat::text_fit::ExpectTextsFit(strip, "ESS strip");

  // "In1 - In2" labels a difference; "IR -> SPL" labels SPL again.
  ASSERT_TRUE(Press(10173));
  ASSERT_EQ(LastResultKind, 3);
  ASSERT_TRUE(Press(10151));
  EXPECT_EQ(LastResultKind, 1);
  plat::Hwnd plot = TabHostPage[kWinMlsFrequencyDomain];
  ASSERT_NE(plot, nullptr);
  std::vector<plat::Dc::TracedText> texts = TextsPaintedBy(plot);
  auto drawn = [&](const char* text) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const plat::Dc::TracedText& t) { return t.text == text; });
  };
  EXPECT_TRUE(drawn("dB"));
  EXPECT_TRUE(drawn("deg"));
  EXPECT_TRUE(drawn("180"));
  EXPECT_FALSE(drawn("18"));

  ASSERT_TRUE(Press(10150));  // "Clear IR"
  EXPECT_FALSE(rowHas(40, navy));
  texts = TextsPaintedBy(strip);
  EXPECT_TRUE(drawn("Ready.."));
}

TEST_F(EssPageTest, TextImpulseImportsThroughItsDialog) {
  OpenEssPage();
  const std::string path = folder_ + "/impulse.TXT";
  const std::string text = "0.0\n0.25\n-1.5e1\n2\n";
  ASSERT_EQ(plat::WriteWholeFileAtomic(path.c_str(), text.data(), text.size()),
            plat::FileStatus::Ok);
  ASSERT_TRUE(Press(10199));  // "Use Saved Buffer"
  // Cancel first: nothing changes.
  plat::QueueFileAnswer(path);
  plat::QueueDialogAction([](plat::Hwnd d) { plat::SendMessage(d, plat::Msg::Close, 0, 0); });
  ASSERT_TRUE(Press(10102));
  EXPECT_EQ(EssRun.inImpulseFlag, 0);
  plat::QueueFileAnswer(path);
  plat::QueueDialogAction([](plat::Hwnd d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kTxtIrPointsStatic).find('4') != std::string::npos, true);
    plat::ReplaceText(d, kTxtIrInputEdit, "2");
    plat::PressButton(d, kTxtIrImportButton);
  });
  ASSERT_TRUE(Press(10102));
  EXPECT_EQ(EssRun.refImpulseFlag, 1);
  EXPECT_EQ(EssRun.inImpulseFlag, 1);
  EXPECT_FLOAT_EQ(ImpulseInChannel[1], 0.5f);
  EXPECT_FLOAT_EQ(ImpulseInChannel[2], -30.0f);
  EXPECT_FLOAT_EQ(ImpulseInChannel[3], 4.0f);
  EXPECT_FLOAT_EQ(ImpulseRefChannel[TxtImpulseImportValues.fft_bin],
                  TxtImpulseImportValues.reference_factor);
  EXPECT_FLOAT_EQ(CurveSlot(21)[3], 0.04f);
}

// "Use Saved Buffer" with a capture file whose resistor the "Ohm" edit would refuse, then
// a text impulse that the input factor scales beyond the float range, then one with a value
// that is not one number: each refused with its message, the field, the settings and the
// impulses as they were.
TEST_F(EssPageTest, FilesThePageCannotTakeWholeAreRefused) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  std::vector<uint8_t> bytes = SilentCaptureFile({2, 2, 1, 150.0f, 1.25f});
  std::memcpy(bytes.data() + kEssFileSlotsOffset + 12, "1e38\0\0\0\0", 8);
  const std::string capture = folder_ + "/huge.ess";
  ASSERT_EQ(plat::WriteWholeFileAtomic(capture.c_str(), bytes.data(), bytes.size()),
            plat::FileStatus::Ok);
  const std::string resistor = Text(10139);
  ASSERT_TRUE(Press(10199));  // "Use Saved Buffer"
  const EssAcquisitionSettings settings = EssSettings;
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(capture);
  ASSERT_TRUE(Press(10102));
  EXPECT_EQ(LastMessage(), "Reference Resistor 1e+38 Out Of Range (0.1-10000 ohm)");
  EXPECT_EQ(Text(10139), resistor);
  EXPECT_TRUE(EssSettings == settings);

  const std::string text = "1\n3e38\n2\n";
  const std::string impulse = folder_ + "/huge.txt";
  ASSERT_EQ(plat::WriteWholeFileAtomic(impulse.c_str(), text.data(), text.size()),
            plat::FileStatus::Ok);
  std::fill_n(ImpulseInChannel, 100, 7.0f);
  const int32_t inFlag = EssRun.inImpulseFlag;
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(impulse);
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::ReplaceText(d, kTxtIrInputEdit, "10");
    plat::PressButton(d, kTxtIrImportButton);
  });
  ASSERT_TRUE(Press(10102));
  EXPECT_EQ(LastMessage(),
            "Value 2 (3e+38) Times The Input Factor 10 Is Not A Finite Number\n"
            "Nothing Was Imported");
  EXPECT_EQ(EssRun.inImpulseFlag, inFlag);
  for (int32_t i = 0; i < 100; ++i) ASSERT_EQ(ImpulseInChannel[i], 7.0f) << i;

  // A value that is not one number: refused before the import dialog, naming its line.
  const std::string partly = "1\n1.2.3\n2\n";
  const std::string dotted = folder_ + "/dotted.txt";
  ASSERT_EQ(plat::WriteWholeFileAtomic(dotted.c_str(), partly.data(), partly.size()),
            plat::FileStatus::Ok);
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(dotted);
  ASSERT_TRUE(Press(10102));
  EXPECT_EQ(LastMessage(), "Line 2: 1.2.3 Is Not A Number\nNothing Was Imported");
  EXPECT_EQ(EssRun.inImpulseFlag, inFlag);
  for (int32_t i = 0; i < 100; ++i) ASSERT_EQ(ImpulseInChannel[i], 7.0f) << i;
}

TEST_F(EssPageTest, FailuresLeaveThePageIdleAndTheCurvesAlone) {
  plat::VirtualDutSettings dut;
  dut.failOutputOpen = plat::WaveError::BadDeviceId;
  plat::SetVirtualDutSettings(dut);
  OpenEssPage();
  std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 55.0f);
  ASSERT_TRUE(Press(10102));
  EXPECT_EQ(EssRun.busy, 0);
  EXPECT_FALSE(LastMessage().empty());
  EXPECT_EQ(CurrentDriverRecord->curves.spl_db[10], 55.0f);

  // A measurement channel that dies during the sweep: nothing is stored.
  dut = plat::VirtualDutSettings{};
  dut.deadChannelFromFrame = 20000;
  plat::SetVirtualDutSettings(dut);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(Press(10102));
  ASSERT_TRUE(WaitForRun());
  EXPECT_EQ(LastMessage(), kMlsSilentChannelText);
  EXPECT_EQ(EssRun.inImpulseFlag, 0);
  EXPECT_EQ(CurrentDriverRecord->curves.spl_db[10], 55.0f);
  ASSERT_TRUE(Press(10151));
  EXPECT_EQ(LastMessage(), kEssGenerateFirstText);

  // Lost samples and a lost device: a message, nothing stored, the page idle.
  for (int32_t fault = 0; fault < 3; ++fault) {
    SCOPED_TRACE(fault);
    dut = plat::VirtualDutSettings{};
    (fault == 0 ? dut.underrunAtFrame : fault == 1 ? dut.overrunAtFrame : dut.lostAtFrame) = 5000;
    plat::SetVirtualDutSettings(dut);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(Press(10102));
    ASSERT_TRUE(WaitForRun());
    EXPECT_FALSE(LastMessage().empty());
    EXPECT_EQ(EssRun.inImpulseFlag, 0);
    EXPECT_EQ(CurrentDriverRecord->curves.spl_db[10], 55.0f);
    EXPECT_EQ(WaveIoState.waveIn, nullptr);
    EXPECT_EQ(WaveIoState.waveOut, nullptr);
  }

  // Level 0: silence, no flag, no division by a zero peak.
  plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
  ASSERT_TRUE(plat::DragSlider(page_, 10125, 0));
  ASSERT_TRUE(Press(10102));
  ASSERT_TRUE(WaitForRun());
  EXPECT_EQ(EssRun.refImpulseFlag, 0);
  EXPECT_EQ(EssRun.inImpulseFlag, 0);
}

TEST_F(EssPageTest, CalibrationCurvesAndLeadResistance) {
  OpenEssPage();
  SetUseIt(true, true);
  for (int32_t j = 0; j < kGridPoints; ++j) {
    CalibrationCurveWork[0][2 * j] = 1.5f;
    CalibrationCurveWork[0][2 * j + 1] = -10.0f;
    CalibrationCurveWork[1][2 * j] = -2.0f;
    CurrentDriverRecord->curves.impedance[j] = FrequencyGrid[j] > 50.0f && FrequencyGrid[j] < 5000.0f
                                                   ? 8.0f
                                                   : 100.0f;
  }
  ASSERT_TRUE(Press(10225));  // "Show Cal. Files"
  EXPECT_EQ(CurveSlot(25)[300], 1.5f);
  EXPECT_EQ(CurveSlot(26)[300], -10.0f);
  EXPECT_EQ(CurveSlot(27)[300], -2.0f);
  for (int32_t slot = 25; slot <= 28; ++slot) EXPECT_TRUE(CurveSlotShown(slot)) << slot;
  EXPECT_EQ(ShownTab(), kMlsPageMikePreamp);
  ASSERT_TRUE(Press(10602));  // "Reset"
  EXPECT_EQ(CalibrationCurveWork[0][2 * 300], 0.0f);
  EXPECT_EQ(CurrentDriverRecord->calibration_first[300][0], 0.0f);
  EXPECT_EQ(CurveSlot(25)[300], 0.0f);
  EXPECT_TRUE(CurveSlotShown(27));
  ASSERT_TRUE(Press(10379));  // "Calculate"
  EXPECT_EQ(Text(10380), "8.0000");

  // "Cal. Mike File": a text curve, one triple a grid point.
  std::string text;
  for (int32_t j = 0; j < kGridPoints; ++j) text += std::to_string(j) + " 2.5 -7.25\r\n";
  const std::string path = folder_ + "/mike.txt";
  ASSERT_EQ(plat::WriteWholeFileAtomic(path.c_str(), text.data(), text.size()),
            plat::FileStatus::Ok);
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(Press(10163));
  EXPECT_EQ(CalibrationCurveWork[0][2 * 700], 2.5f);
  EXPECT_EQ(CalibrationCurveWork[0][2 * 700 + 1], -7.25f);
  EXPECT_EQ(CurveSlot(25)[700], 2.5f);
  EXPECT_STREQ(PreferencesRecordPtr->mlsTargetFilePath, path.c_str());

  // "Export" with both boxes ticked refuses; with the microphone's alone it
  // writes the driver record's microphone copy.
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(Press(10601));
  EXPECT_EQ(LastMessage(), kExportBothText);
  SetUseIt(true, false);
  for (int32_t j = 0; j < kGridPoints; ++j) {
    CurrentDriverRecord->calibration_first[j][0] = 1.25f;
    CurrentDriverRecord->calibration_first[j][1] = -3.5f;
  }
  const std::string out = folder_ + "/mike_out.txt";
  plat::QueueFileAnswer(out);
  ASSERT_TRUE(Press(10601));
  std::vector<char> written(100000);
  const plat::ReadResult r = plat::ReadWholeFile(out.c_str(), written.data(), written.size());
  const std::string lines(written.data(), r.bytesRead);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), kGridPoints);
  char first[96];
  std::snprintf(first, sizeof first, "%.2f    1.25    -3.50  \r\n", double(FrequencyGrid[0]));
  EXPECT_EQ(lines.substr(0, std::strlen(first)), first);
}

TEST_F(EssPageTest, WorkBlocksThatCannotBeHadRefuseTheRuns) {
  FailEssWorkBlocksForTest = true;
  OpenEssPage();
  EXPECT_FALSE(EssWorkBlocksAllocated());
  EXPECT_EQ(LastMessage(), kEssBlocksMissingText);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(Press(10102));
  EXPECT_EQ(LastMessage(), kEssBlocksMissingText);
  EXPECT_EQ(EssRun.busy, 0);
}

TEST_F(EssPageTest, CalibrateMeasuresTheChannelGainRatio) {
  plat::VirtualDutSettings dut;
  dut.gain = 1.05;
  plat::SetVirtualDutSettings(dut);
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ASSERT_TRUE(Press(10138));
  ASSERT_TRUE(WaitForRun());
  EXPECT_NEAR(EssSettings.zinCalibrationFactor, 1.05, 0.0005);
  EXPECT_EQ(Text(10129).substr(0, 5), "1.050");
}

TEST_F(EssPageTest, ChannelDifferenceAndStepOfTheWoofer) {
  OpenEssPageOn("woofer");
  ASSERT_TRUE(Press(10102));
  ASSERT_TRUE(WaitForRun());
  ASSERT_TRUE(Press(10173));  // "In1 - In2"
  std::vector<float> ncd(1526);
  const std::string path = std::string(BaseDirectory) + "NCD_Calibration.ncd";
  ASSERT_EQ(plat::ReadWholeFile(path.c_str(), ncd.data(), 6104).bytesRead, size_t(6104));
  // In - Ref: the woofer's -6 dB in its pass band.
  for (int32_t j = 0; j < 749; ++j)
    if (FrequencyGrid[j] > 1000.0f && FrequencyGrid[j] < 10000.0f) {
      EXPECT_NEAR(ncd[2 + j], -6.0, 0.1) << FrequencyGrid[j];
    }
  ASSERT_TRUE(Press(10200));  // "FR -> Step"
  EXPECT_EQ(CurveRings[kGroupStep], 1);
  EXPECT_EQ(CurveSlot(70)[kShownWord], 1.0f);
}

// "Create" on the sweep page: the dialog's chain (a third-order Butterworth
// high-pass at 30 Hz, the rest "By-Pass") into the microphone's working curve,
// its driver copy and slots 25/26, drawn on "Mike + Preamp".
TEST_F(EssPageTest, CreateBuildsTheMikeCurveThroughTheDialog) {
  OpenEssPage();
  SetUseIt(true, true);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(Press(10600));
  EXPECT_EQ(LastMessage(), kCreateBothText);
  SetUseIt(true, false);
  plat::QueueDialogAction([](plat::Hwnd dialog) {
    EXPECT_EQ(plat::GetWindowText(dialog), "Calibration File Data");
    for (int32_t k = 1; k < 5; ++k)
      EXPECT_TRUE(plat::SelectRow(dialog, kCalibrationSectionIds[k].type, kFilterByPass));
    EXPECT_TRUE(plat::ReplaceText(dialog, 10605, "30"));
    EXPECT_TRUE(plat::PressButton(dialog, 1));
  });
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(Press(10600));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << LastMessage();
  const float* level = CurveSlot(kMikeLevelSlot);
  const float* phase = CurveSlot(kMikePhaseSlot);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double f = FrequencyGrid[i];
    const std::complex<double> s(0.0, f / 30.0);
    const std::complex<double> h = s * s * s / ((s + 1.0) * (s * s + s + 1.0));
    ASSERT_NEAR(level[i], -10.0 * std::log10(1.0 + std::pow(30.0 / f, 6)), 0.01) << f;
    ASSERT_NEAR(std::remainder(phase[i] - std::arg(h) * 180.0 / 3.14159265358979, 360.0), 0.0,
                0.1)
        << f;
    ASSERT_EQ(CalibrationCurveWork[0][2 * i], level[i]);
    ASSERT_EQ(CurrentDriverRecord->calibration_first[i][1], phase[i]);
  }
  EXPECT_EQ(level[kShownWord], 1.0f);
  ASSERT_EQ(ShownTab(), kMlsPageMikePreamp);
  plat::Hwnd plot = TabHostPage[kWinMlsFrequencyDomain];
  plat::InvalidateWindow(plot, true);
  const MlsPlotScales scales = CurrentMlsPlotScales();
  const PenEntry& pen = CurvePenEntry(4);
  const int32_t w = TabPlotArea[kWinMlsFrequencyDomain].width;
  const int32_t hgt = TabPlotArea[kWinMlsFrequencyDomain].height;
  for (double hz : {35.0, 1000.0}) {
    const int32_t j = PointAt(hz);
    EXPECT_EQ(
        PaintedPixelOf(plot, MlsPointColumn(j, w), MlsRow(MlsScale::Spl, level[j], scales, hgt)),
        plat::Rgb(pen.red, pen.green, pen.blue))
        << hz;
  }
}

// The calibration commands of both pages write the working curves, and the
// sweep page's "IR -> SPL" divides by them: a curve loaded on the sweep page
// and one created on the MLS page each lower the sweep's SPL by their level.
TEST_F(EssPageTest, CurvesOfEitherPageAreAppliedBySweepConversion) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 0));
  ASSERT_TRUE(plat::DragSlider(page_, 10125, 60));
  ASSERT_TRUE(plat::SelectRow(page_, 10158, 5));  // "None"
  ASSERT_TRUE(plat::SelectRow(page_, 10148, 2));  // "Rectangular"
  SetUseIt(false, false);
  const std::vector<float> plain = SweepSpl();

  // "Cal. Mike File": +3 dB and -20 degrees everywhere.
  std::string text;
  for (int32_t j = 0; j < kGridPoints; ++j)
    text += std::to_string(FrequencyGrid[j]) + "  3.0  -20.0\r\n";
  const std::string path = folder_ + "/mike.trg";
  ASSERT_EQ(plat::WriteWholeFileAtomic(path.c_str(), text.data(), text.size()),
            plat::FileStatus::Ok);
  SetUseIt(true, false);
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(Press(10163));
  ASSERT_EQ(CalibrationCurveWork[0][2 * 400], 3.0f);
  EXPECT_STREQ(PreferencesRecordPtr->mlsTargetFilePath, path.c_str());
  EXPECT_EQ(CurveSlot(kMikeLevelSlot)[400], 3.0f);
  EXPECT_EQ(ShownTab(), kMlsPageMikePreamp);
  const std::vector<float> loaded = SweepSpl();
  for (int32_t j = PointAt(40.0); j <= PointAt(18000.0); ++j)
    ASSERT_NEAR(loaded[size_t(j)] - plain[size_t(j)], -3.0, 0.01) << FrequencyGrid[j];

  // A curve created on the MLS page: the 30 Hz high-pass, -3.01 dB at 30 Hz
  // and -0.0021 dB at 300 Hz (1/sqrt(1 + (fc/f)^6)), divided out as a gain.
  plat::Hwnd container = WindowHandle(kWinTabMlsControl);
  ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, 0));
  plat::PumpMessages();
  plat::QueueDialogAction([](plat::Hwnd dialog) {
    for (int32_t k = 1; k < 5; ++k)
      EXPECT_TRUE(plat::SelectRow(dialog, kCalibrationSectionIds[k].type, kFilterByPass));
    EXPECT_TRUE(plat::ReplaceText(dialog, 10605, "30"));
    EXPECT_TRUE(plat::PressButton(dialog, 1));
  });
  ASSERT_TRUE(plat::PressButton(MeasurementTabPage, 10600));
  plat::PumpMessages();
  ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, 1));
  plat::PumpMessages();
  page_ = MeasurementTabPage;
  const std::vector<float> created = SweepSpl();
  for (int32_t j = PointAt(40.0); j <= PointAt(18000.0); ++j) {
    const double f = FrequencyGrid[j];
    ASSERT_NEAR(created[size_t(j)] - plain[size_t(j)],
                10.0 * std::log10(1.0 + std::pow(30.0 / f, 6)), 0.02)
        << f;
  }
}

// "Target" opens the target dialog of the measurement pages: a band-pass
// plotted into slots 100 and 103.
TEST_F(EssPageTest, TargetPlotsThroughTheTargetDialog) {
  for (const auto& entry : std::filesystem::directory_iterator(KV_TEMPLATE_DIR))
    std::filesystem::copy_file(entry.path(),
                               std::filesystem::path(folder_) / entry.path().filename());
  OpenEssPage();
  plat::QueueDialogAction([&](plat::Hwnd dialog) {
    EXPECT_EQ(plat::GetWindowText(dialog), "Optimization Control");
    EXPECT_TRUE(plat::SelectRow(dialog, 1509, 9));  // "B-P Passive,+/-12dB/oct"
    EXPECT_TRUE(plat::ReplaceText(dialog, 1506, "200"));
    EXPECT_TRUE(plat::ReplaceText(dialog, 1507, "2000"));
    EXPECT_TRUE(plat::PressButton(dialog, 4307));  // "Plot Target"
    EXPECT_TRUE(plat::PressButton(dialog, 2));
  });
  ASSERT_TRUE(Press(10227));
  const float* level = CurveSlot(100);
  EXPECT_EQ(level[kShownWord], 1.0f);
  EXPECT_EQ(CurveSlot(103)[kShownWord], 1.0f);
  // Second order each side: a decade outside the band 40 dB down.
  const double middle = level[PointAt(632.0)];
  EXPECT_NEAR(level[PointAt(20.0)] - middle, -40.0, 3.0);
  EXPECT_NEAR(level[PointAt(20000.0)] - middle, -40.0, 3.0);
}

// "In1 - In2" of the same device on both pages, at one transform length,
// writes the same file: the gain that turns the reference channel into the
// measurement channel, its phase the difference of the two wrapped angles.
TEST_F(EssPageTest, ChannelDifferenceFileIsTheSameFromBothPages) {
  struct Case {
    const char* name;
    plat::VirtualDutSettings device;
  };
  plat::VirtualDutSettings gainAndDelay;
  gainAndDelay.gain = 0.8;
  gainAndDelay.delaySamples = 12;
  plat::VirtualDutSettings woofer;
  ASSERT_TRUE(plat::VirtualDutPreset("woofer", &woofer));
  const Case cases[] = {{"gain 0.8, 12 samples", gainAndDelay}, {"woofer", woofer}};
  Preferences.sampleWidth = 1;
  OpenEssPage();
  const std::string path = std::string(BaseDirectory) + "NCD_Calibration.ncd";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::SetVirtualDutSettings(c.device);
    std::vector<float> files[2];
    for (int32_t tab : {0, 1}) {
      ASSERT_NO_FATAL_FAILURE(RunAndConvertOnTab(tab, 10102, tab == 0 ? 10222 : 10173));
      EXPECT_EQ(LastResultKind, 3);  // the frequency window labels a difference
      EXPECT_EQ(ShownTab(), kMlsPageSplPhaseGd);
      files[tab].assign(1526, 0.0f);
      ASSERT_EQ(plat::ReadWholeFile(path.c_str(), files[tab].data(), 6104).bytesRead,
                size_t(6104));
      std::filesystem::remove(path);
    }
    for (int32_t j = PointAt(100.0); j <= PointAt(15000.0); ++j) {
      ASSERT_NEAR(files[1][size_t(2 + j)], files[0][size_t(2 + j)], 0.05) << FrequencyGrid[j];
      // Both pages subtract the wrapped angles of the same transform length,
      // so the phases agree as they stand (within half a degree here).
      ASSERT_NEAR(files[1][size_t(759 + j)], files[0][size_t(759 + j)], 2.0)
          << FrequencyGrid[j];
    }
    EXPECT_EQ(std::memcmp(&files[1][1516], &files[0][1516], 40), 0);  // reserved: zeros
    if (&c == &cases[0]) {
      const int32_t j = PointAt(1000.0);
      EXPECT_NEAR(files[1][size_t(2 + j)], 20.0 * std::log10(0.8), 0.01);
      // Ref 8 samples into its window at 48 kHz (-60 degrees at 1 kHz), In
      // 20 samples (-150): -90 degrees, 12 samples of delay.
      EXPECT_NEAR(files[1][size_t(759 + j)], -360.0 * FrequencyGrid[j] * 12.0 / 48000.0, 1.5);
    }
  }
}

// One device measured on both pages gives one SPL and one impedance: the same transform
// length, window and smoothing, "IR -> SPL" and "IR -> Zin" on each, every point read at its
// own frequency by the one mapping, at each of the sweep's rates.
TEST_F(EssPageTest, BothPagesGiveTheSameSplAndImpedanceOfOneDevice) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  struct Case {
    const char* device;
    int32_t run, convert;  // "Run MLS"/"Run Zin", "IR -> SPL"/"IR -> Zin"
  };
  for (int32_t rate : {0, 1, 2}) {
    for (const Case& c : {Case{"woofer", 10102, 10151}, Case{"driver-180", 10140, 10159}}) {
      SCOPED_TRACE(::testing::Message() << c.device << " at " << kEssRateTexts[rate] << " Hz");
      plat::VirtualDutSettings device;
      ASSERT_TRUE(plat::VirtualDutPreset(c.device, &device));
      plat::SetVirtualDutSettings(device);
      std::vector<float> curve[2];
      for (int32_t tab : {0, 1}) {
        ASSERT_NO_FATAL_FAILURE(RunAndConvertOnTab(tab, c.run, c.convert, rate));
        const float* values = c.run == 10102 ? CurrentDriverRecord->curves.spl_db
                                             : CurrentDriverRecord->curves.impedance;
        curve[tab].assign(values, values + 750);
      }
      // The largest difference and where it lies.
      double worst = 0.0, at = 0.0;
      auto note = [&](double d, int32_t j) {
        if (std::fabs(d) > std::fabs(worst)) {
          worst = d;
          at = FrequencyGrid[j];
        }
      };
      if (c.run == 10102) {
        // Absolute levels: the same output level plays the same peak on both pages.
        for (int32_t j = PointAt(30.0); j <= PointAt(15000.0); ++j)
          note(curve[1][size_t(j)] - curve[0][size_t(j)], j);
        EXPECT_LT(std::fabs(worst), 0.05) << worst << " dB at " << at << " Hz";
      } else {
        // From 20 Hz, where the sweep's own excitation has risen from its start. The driver
        // rings for some 8,000 samples at 96 kHz: the MLS page once folded only 2,048 of
        // them back from behind the period's end and read the resonance up to 0.87 % apart
        // from the sweep page.
        for (int32_t j = PointAt(20.0); j <= PointAt(15000.0); ++j)
          note(curve[1][size_t(j)] / curve[0][size_t(j)] - 1.0, j);
        EXPECT_LT(std::fabs(worst), 0.005) << worst << " at " << at << " Hz";
      }
      std::printf("%s at %s Hz: largest difference %.4f at %.0f Hz\n", c.device,
                  kEssRateTexts[rate], worst, at);
    }
  }
}

// A loop of gain 1 through the identity device reads, on either page, the
// level of the impulse the page leaves: twice the played peak on the 16-bit
// scale, 20 log10(2 x 320 x level) with 16-bit words and 20 log10(2 x 83,386
// x 256 / 65,536 x level) with 24-bit ones (76.12 and 76.28 dB at the
// default -20 dB), flat over the band; "Add dB" and the preferences'
// calibration offset add to it. The sweep page once read 2.77 dB under the
// MLS page with 16-bit words (its sweep played 25,600 at full level where
// the sequence plays 32,000, and its capture was scaled by 1/36,000 where the
// MLS impulse is twice the 16-bit value) and 0.82 dB under with 24-bit ones.
TEST_F(EssPageTest, BothPagesReadTheIdentityAtTwiceThePlayedPeak) {
  plat::VirtualDutSettings device;
  ASSERT_TRUE(plat::VirtualDutPreset("identity", &device));
  plat::SetVirtualDutSettings(device);
  OpenEssPage();
  struct Case {
    int32_t sampleWidth, level;  // 0: 16-bit words, 1: 24-bit in 32; per cent
    const char* addDb;
    const char* calibrationDb;
    double peakPerLevel;  // the played peak per per cent on the 16-bit scale
  };
  const Case cases[] = {
      {0, 10, "0.0", "0.00", 320.0},
      {1, 10, "0.0", "0.00", 83386.0 * 256.0 / 65536.0},
      {1, 50, "3.0", "-1.25", 83386.0 * 256.0 / 65536.0},
  };
  for (const Case& c : cases) {
    Preferences.sampleWidth = c.sampleWidth;
    std::snprintf(Preferences.generalTexts[kCalibrationDbText], 11, "%s", c.calibrationDb);
    ASSERT_TRUE(plat::ReplaceText(page_, 10170, c.addDb));  // "Add dB", shared by both pages
    const double want = 20.0 * std::log10(2.0 * c.peakPerLevel * c.level) +
                        std::atof(c.addDb) + std::atof(c.calibrationDb);
    for (int32_t tab : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << (tab == 0 ? "MLS" : "sweep") << ", "
                                        << (c.sampleWidth ? 24 : 16) << "-bit, level "
                                        << c.level << ", expected " << want << " dB");
      ASSERT_NO_FATAL_FAILURE(RunAndConvertOnTab(tab, 10102, 10151, 1, c.level));
      const float* spl = CurrentDriverRecord->curves.spl_db;
      EXPECT_NEAR(spl[PointAt(1000.0)], want, 0.03);
      double worst = 0.0, at = 0.0;
      for (int32_t j = PointAt(30.0); j <= PointAt(15000.0); ++j)
        if (std::fabs(spl[j] - want) > std::fabs(worst)) {
          worst = spl[j] - want;
          at = FrequencyGrid[j];
        }
      EXPECT_LT(std::fabs(worst), 0.1) << worst << " dB at " << at << " Hz";
    }
  }
}

// The identity through either page, converted with a Rectangular, a Hanning and a
// Blackmann-Harris window at 44.1, 48 and 96 kHz, reads one absolute level: twice the played
// peak on the 16-bit scale (24-bit words, level 10: 20 log10(2 x 83,386 x 256 / 65,536 x 10)),
// flat from 20 Hz to 0.4 of the rate within 0.02 dB. The MLS page's impulse once kept the
// sequence's correlation baseline, -1/(L + 1) off the peak, which a rectangular window turned
// into a low-frequency ripple whose top the reference's level correction lifted the whole curve
// to: +0.34 / +0.39 / +0.61 dB at the default length 32,767.
TEST_F(EssPageTest, TheIdentityReadsOneLevelWithEveryWindowRateAndPage) {
  OpenEssPageOn("identity");
  const double want = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);
  for (int32_t rate : {0, 1, 2}) {
    for (int32_t tab : {0, 1}) {
      ASSERT_TRUE(plat::SelectRow(WindowHandle(kWinTabMlsControl), kContainerTabControlId, tab));
      plat::PumpMessages();
      page_ = MeasurementTabPage;
      ASSERT_TRUE(plat::SelectRow(page_, 10120, tab == 0 ? 4 + rate : rate));
      ASSERT_TRUE(plat::SelectRow(page_, 10144, tab == 0 ? 2 : 0));  // MLS "32767"
      ASSERT_TRUE(plat::SelectRow(page_, 10158, 5));                  // "None"
      ASSERT_TRUE(plat::DragSlider(page_, 10125, 10));
      ASSERT_TRUE(Press(10102));
      if (tab == 0)
        ASSERT_TRUE(plat::uitest::PumpUntil(
            [] { return !MlsRunUnderWay() && !MlsDeviceBusy(); }, 300000));
      else
        ASSERT_TRUE(WaitForRun());
      const double top = 0.4 * EssRateHz(rate);
      for (int32_t window : {2, 1, 0}) {
        SCOPED_TRACE(::testing::Message() << (tab == 0 ? "MLS" : "sweep") << " at "
                                          << kEssRateTexts[rate] << " Hz, window "
                                          << kTimeWindowTypeNames[size_t(window)]);
        ASSERT_TRUE(plat::SelectRow(page_, 10148, window));
        plat::ClearMessageBoxRecord();
        ASSERT_TRUE(Press(10151));  // "IR -> SPL"
        ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << LastMessage();
        const float* spl = CurrentDriverRecord->curves.spl_db;
        double worst = 0.0, at = 0.0;
        for (int32_t j = PointAt(20.0); j < kGridPoints && FrequencyGrid[j] <= top; ++j)
          if (std::fabs(spl[j] - want) > std::fabs(worst)) {
            worst = spl[j] - want;
            at = FrequencyGrid[j];
          }
        EXPECT_LT(std::fabs(worst), 0.02) << worst << " dB at " << at << " Hz";
        std::printf("identity, %s at %s Hz, %s: largest deviation %.4f dB at %.0f Hz\n",
                    tab == 0 ? "MLS" : "sweep", kEssRateTexts[rate],
                    kTimeWindowTypeNames[size_t(window)], worst, at);
      }
    }
  }
}

// The "driver-180" drivers, as the README states them: Re 6.2 ohm, Fs 52 Hz, Qms 2.8, Qes 0.42,
// Vas 40 litres, a voice coil of 0.006 w^0.6 + j 0.005 w^0.7 ohm; on a closed 20-litre box Fs,
// Qms and Qes rise by sqrt(1 + 40 / 20), and the filling adds a box loss of Q 5 to Qms.
std::complex<double> StatedDriver180(double f, double fs, double qms, double qes) {
  const double w = 2.0 * M_PI * f;
  return 6.2 + std::complex<double>(0.006 * std::pow(w, 0.6), 0.005 * std::pow(w, 0.7)) +
         6.2 * qms / qes / std::complex<double>(1.0, qms * (f / fs - fs / f));
}

// The divider of the jig, h = Z / (180 + Z), and the impedance a page reads from it,
// Z = 180 h / (1 - h).
std::complex<double> Driver180Divider(double f, double fs, double qms, double qes) {
  const std::complex<double> z = StatedDriver180(f, fs, qms, qes);
  return z / (180.0 + z);
}
// The stated driver as a falling Hann window of `width` samples from the window's start reads
// it: the weight 0.5 + 0.5 cos(2 pi j / (2 width - 1)) is 0.5 plus two turned copies of 0.25,
// and a copy turned by e^(+-i psi j) reads the response psi away, df = rate / (2 width - 1);
// the driver's impulse has died out long before the window ends.
std::complex<double> HannReadDriver180(double f, double fs, double qms, double qes, double rate,
                                       double width) {
  const double df = rate / (2.0 * width - 1.0);
  const std::complex<double> h = 0.5 * Driver180Divider(f, fs, qms, qes) +
                                 0.25 * Driver180Divider(f - df, fs, qms, qes) +
                                 0.25 * Driver180Divider(f + df, fs, qms, qes);
  return 180.0 * h / (1.0 - h);
}

// The largest relative |Z| and phase deviations of the driver record's impedance from `truth`
// between 20 Hz and `top`.
struct ZinDeviation {
  double z = 0.0, zAt = 0.0, degrees = 0.0, degreesAt = 0.0;
};
template <typename Truth>
ZinDeviation LargestZinDeviation(const Truth& truth, double top) {
  ZinDeviation d;
  const float* z = CurrentDriverRecord->curves.impedance;
  const float* phase = CurrentDriverRecord->curves.impedance_phase;
  for (int32_t j = 0; j < kGridPoints && FrequencyGrid[j] <= top; ++j) {
    if (FrequencyGrid[j] < 20.0f) continue;
    const std::complex<double> want = truth(double(FrequencyGrid[j]));
    const double e = z[j] / std::abs(want) - 1.0;
    double p = phase[j] - std::arg(want) * 180.0 / M_PI;
    p -= 360.0 * std::round(p / 360.0);
    if (std::fabs(e) > std::fabs(d.z)) d.z = e, d.zAt = FrequencyGrid[j];
    if (std::fabs(p) > std::fabs(d.degrees)) d.degrees = p, d.degreesAt = FrequencyGrid[j];
  }
  return d;
}

// Each "driver-180" device on both pages at 44.1, 48 and 96 kHz, with the pages' defaults (an
// MLS of 32,767, a sweep of 131,072, the "Hanning" window 30,000 samples wide): through that
// window each reads the stated driver as the window reads it, and through a rectangular one
// of the same width the stated driver itself, within 0.5 % and 0.5 degree from 20 Hz to 0.4 of
// the rate. At 96 kHz the window is 312 ms, and its fall over the resonance's decay (14 ms)
// reads the stated peak 1.4 % low, on both pages alike. Once the points below 500 Hz were read
// on a straight line between bins 2.9 Hz apart (1.6 % more), and the reference's pre-ringing
// was cut, reading 4 to 7 % low.
TEST_F(EssPageTest, TheDriver180DevicesReadTheStatedDriverOnBothPagesWithTheirDefaults) {
  Preferences.sampleWidth = 1;
  MlsSettings.cycleCount = 1;
  MlsSettings.frontWindowOn = 0;
  OpenEssPage();
  const double k = std::sqrt(3.0);
  const struct {
    const char* name;
    double fs, qms, qes;
  } devices[] = {{"driver-180", 52.0, 2.8, 0.42},
                 {"driver-180-box", 52.0 * k, 2.8 * k, 0.42 * k},
                 {"driver-180-filled", 52.0 * k, 1.0 / (1.0 / (2.8 * k) + 1.0 / 5.0), 0.42 * k}};
  for (const auto& d : devices) {
    plat::VirtualDutSettings device;
    ASSERT_TRUE(plat::VirtualDutPreset(d.name, &device));
    plat::SetVirtualDutSettings(device);
    for (int32_t rate : {0, 1, 2}) {
      for (int32_t tab : {0, 1}) {
        ASSERT_TRUE(plat::SelectRow(WindowHandle(kWinTabMlsControl), kContainerTabControlId, tab));
        plat::PumpMessages();
        page_ = MeasurementTabPage;
        ASSERT_TRUE(plat::SelectRow(page_, 10120, tab == 0 ? 4 + rate : rate));
        ASSERT_TRUE(plat::SelectRow(page_, 10144, tab == 0 ? 2 : 1));  // "32767", "131072"
        ASSERT_TRUE(plat::ReplaceText(page_, 10149, "30000"));
        ASSERT_TRUE(Press(10140));  // "Run MLS " / "Run Zin"
        if (tab == 0)
          ASSERT_TRUE(plat::uitest::PumpUntil(
              [] { return !MlsRunUnderWay() && !MlsDeviceBusy(); }, 300000));
        else
          ASSERT_TRUE(WaitForRun());
        const double fs = EssRateHz(rate);
        for (int32_t window : {1, 2}) {  // "Hanning", "Rectangular"
          SCOPED_TRACE(::testing::Message()
                       << d.name << ", " << (tab == 0 ? "MLS" : "sweep") << " at "
                       << kEssRateTexts[rate] << " Hz, " << kTimeWindowTypeNames[size_t(window)]);
          ASSERT_TRUE(plat::SelectRow(page_, 10148, window));
          plat::ClearMessageBoxRecord();
          ASSERT_TRUE(Press(10159));  // "IR -> Zin"
          ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << LastMessage();
          const auto stated = [&](double f) { return StatedDriver180(f, d.fs, d.qms, d.qes); };
          const auto hann = [&](double f) {
            return HannReadDriver180(f, d.fs, d.qms, d.qes, fs, 30000.0);
          };
          const ZinDeviation e = window == 1 ? LargestZinDeviation(hann, 0.4 * fs)
                                             : LargestZinDeviation(stated, 0.4 * fs);
          EXPECT_LT(std::fabs(e.z), 0.005) << e.z << " at " << e.zAt << " Hz";
          EXPECT_LT(std::fabs(e.degrees), 0.5) << e.degrees << " degrees at " << e.degreesAt;
          const ZinDeviation s = LargestZinDeviation(stated, 0.4 * fs);
          std::printf("%s, %s at %s Hz, %s: |Z| %+.3f %% at %.0f Hz, phase %+.3f degrees at "
                      "%.0f Hz (from the stated driver %+.3f %% at %.0f Hz)\n",
                      d.name, tab == 0 ? "MLS" : "sweep", kEssRateTexts[rate],
                      kTimeWindowTypeNames[size_t(window)], 100.0 * e.z, e.zAt, e.degrees,
                      e.degreesAt, 100.0 * s.z, s.zAt);
        }
      }
    }
  }
}

// The sweep page reads "driver-180" at every rate and sweep length up to the band the device
// states (within 0.5 % to 0.4 of the rate, 0.1 dB to 0.45). Its impedance reading once ended
// a fixed count of bins below half the rate, at a frequency that fell with the length: with
// 65,536 points at 96 kHz every point above 36.3 kHz held that bin's value (-2.7 % at
// 38.1 kHz), at 48 kHz above 21.1 kHz.
TEST_F(EssPageTest, TheSweepPageReadsTheDriverUpToTheDevicesBandAtEveryLength) {
  Preferences.sampleWidth = 1;
  MlsSettings.frontWindowOn = 0;
  OpenEssPage();
  plat::VirtualDutSettings device;
  ASSERT_TRUE(plat::VirtualDutPreset("driver-180", &device));
  plat::SetVirtualDutSettings(device);
  ASSERT_TRUE(plat::SelectRow(WindowHandle(kWinTabMlsControl), kContainerTabControlId, 1));
  plat::PumpMessages();
  page_ = MeasurementTabPage;
  const auto stated = [](double f) { return StatedDriver180(f, 52.0, 2.8, 0.42); };
  for (int32_t rate : {0, 1, 2}) {
    for (int32_t length : {0, 1, 2}) {
      SCOPED_TRACE(::testing::Message() << kEssRateTexts[rate] << " Hz, "
                                        << kEssLengthTexts[length] << " points");
      ASSERT_TRUE(plat::SelectRow(page_, 10120, rate));
      ASSERT_TRUE(plat::SelectRow(page_, 10144, length));
      ASSERT_TRUE(plat::ReplaceText(page_, 10149, "30000"));
      ASSERT_TRUE(plat::SelectRow(page_, 10148, 2));  // "Rectangular"
      ASSERT_TRUE(Press(10140));
      ASSERT_TRUE(WaitForRun());
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(Press(10159));
      ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << LastMessage();
      const double fs = EssRateHz(rate);
      const ZinDeviation band = LargestZinDeviation(stated, 0.4 * fs);
      const ZinDeviation edge = LargestZinDeviation(stated, 0.45 * fs);
      EXPECT_LT(std::fabs(band.z), 0.005) << band.z << " at " << band.zAt << " Hz";
      EXPECT_LT(std::fabs(band.degrees), 0.5) << band.degrees << " degrees at " << band.degreesAt;
      EXPECT_LT(std::fabs(20.0 * std::log10(1.0 + edge.z)), 0.1) << edge.z << " at " << edge.zAt;
      std::printf("sweep at %s Hz, %s points: |Z| %+.3f %% at %.0f Hz to 0.4 of the rate, "
                  "%+.3f %% at %.0f Hz to 0.45\n",
                  kEssRateTexts[rate], kEssLengthTexts[length], 100.0 * band.z, band.zAt,
                  100.0 * edge.z, edge.zAt);
      if (length != 0) continue;
      // "Export Zin" writes the points the sweep measured, none above the Nyquist frequency,
      // each |Z| the stated driver's: past the 0.45 of the rate read above and no further than
      // the points that still read it.
      const std::string path = folder_ + "/zin.txt";
      plat::QueueFileAnswer(path);
      ASSERT_TRUE(Press(10177));
      std::ifstream file(path, std::ios::binary);
      double f = 0.0, z = 0.0, degrees = 0.0, last = 0.0, worst = 0.0;
      int32_t rows = 0;
      while (file >> f >> z >> degrees) {
        ++rows;
        last = f;
        worst = std::max(worst, std::fabs(z / std::abs(stated(f)) - 1.0));
      }
      EXPECT_LT(last, fs / 2.0);
      EXPECT_GT(last, 0.45 * fs);
      EXPECT_LT(rows, kGridPoints);
      EXPECT_LT(worst, 0.05) << "a row holds no measurement of the driver";
      std::printf("sweep Zin export at %s Hz: %d rows to %.0f Hz, |Z| within %.2f %%\n",
                  kEssRateTexts[rate], rows, last, 100.0 * worst);
    }
  }
}

}  // namespace
}  // namespace kv
