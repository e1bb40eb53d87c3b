// The sweep page in the running program: the measurement screen's "ESS" tab,
// runs through the virtual device as the user starts them, the conversions,
// the harmonics of the "distortion" device, capture files through the
// chooser, and the refusals.
#include "measurement/screens/ess_acquire_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_conversions.h"
#include "measurement/processing/ess_deconvolution.h"
#include "measurement/processing/ess_file.h"
#include "measurement/processing/ess_run.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/last_measurement_flags.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/file_io.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_import_txt_ir.h"
#include "platform/dialog.h"
#include "store/side_files_state.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

class EssPageTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    plat::ClearMessageBoxRecord();
    plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
    Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
    EssSettings = EssAcquisitionSettings{};
    EssRun = EssRunState{};
  }
  void TearDown() override {
    AbandonEssRun();
    FailEssWorkBlocksForTest = false;
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    StartedProgram::TearDown();
  }

  // The measurement screen from its menu command, then its "ESS" tab.
  void OpenEssPage() {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kMeasurementSystems));
    plat::PumpMessages();
    plat::Hwnd container = WindowHandle(kWinTabMlsControl);
    ASSERT_NE(container, nullptr);
    ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, 1));
    plat::PumpMessages();
    page_ = MeasurementTabPage;
    ASSERT_NE(page_, nullptr);
    ASSERT_EQ(plat::GetDlgItemText(page_, 10102), "Run ESS");
  }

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

  plat::Hwnd page_ = nullptr;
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
  plat::VirtualDutSettings dut;
  ASSERT_TRUE(plat::VirtualDutPreset("distortion", &dut));
  plat::SetVirtualDutSettings(dut);
  Preferences.sampleWidth = 1;
  OpenEssPage();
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
            kPageSplPhaseGd);
  plat::Hwnd plot = TabHostPage[kWinMlsFrequencyDomain];
  ASSERT_NE(plot, nullptr);
  std::vector<plat::Dc::TracedText> texts;
  plat::Dc::TraceTexts(&texts);
  plat::InvalidateWindow(plot, true);
  plat::UpdateWindow(plot);
  plat::Dc::TraceTexts(nullptr);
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
  std::vector<uint8_t> bytes(kEssFileBytes, 0);
  uint8_t tail[28];
  FormatEssFileSlots({2, 2, 1, 150.0f, 1.25f}, tail);
  std::memcpy(bytes.data() + kEssFileSlotsOffset, tail, sizeof tail);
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
  plat::VirtualDutSettings dut;
  ASSERT_TRUE(plat::VirtualDutPreset("woofer", &dut));
  plat::SetVirtualDutSettings(dut);
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ASSERT_TRUE(plat::SelectRow(page_, 10120, 2));
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 2));
  ASSERT_TRUE(plat::ReplaceText(page_, 10129, "10.5"));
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
  EXPECT_EQ(std::memcmp(first.data() + 4962838, "10.50000", 8), 0);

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
  EXPECT_EQ(Text(10129), "10.500000");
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
    if (FrequencyGrid[j] >= 40.0f && FrequencyGrid[j] <= 18000.0f)
      ASSERT_NEAR(CurrentDriverRecord->curves.spl_db[j], reference, 0.1) << FrequencyGrid[j];

  const std::string path = folder_ + "/impulse_export.txt";
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(Press(10231));  // "Export IR in ASCII"
  std::vector<char> text(20 << 20);
  const plat::ReadResult r = plat::ReadWholeFile(path.c_str(), text.data(), text.size());
  ASSERT_GT(r.fileSize, 0);
  const std::string written(text.data(), r.bytesRead);
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1048576);
  char line[64];
  std::snprintf(line, sizeof line, "%.6f\r\n", double(ImpulseInChannel[60]));
  size_t at = 0;
  for (int i = 0; i < 60; ++i) at = written.find('\n', at) + 1;
  EXPECT_EQ(written.substr(at, std::strlen(line)), line);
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
  for (int32_t j = 0; j < kGridPoints; ++j) {
    PreferencesRecordPtr->calibrationCurves[0][j][0] = 1.5f;
    PreferencesRecordPtr->calibrationCurves[0][j][1] = -10.0f;
    PreferencesRecordPtr->calibrationCurves[1][j][0] = -2.0f;
    CurrentDriverRecord->curves.impedance[j] = FrequencyGrid[j] > 50.0f && FrequencyGrid[j] < 5000.0f
                                                   ? 8.0f
                                                   : 100.0f;
  }
  ASSERT_TRUE(Press(10225));  // "Show Cal. Files"
  EXPECT_EQ(CurveSlot(25)[300], 1.5f);
  EXPECT_EQ(CurveSlot(26)[300], -10.0f);
  EXPECT_EQ(CurveSlot(27)[300], -2.0f);
  for (int32_t slot = 25; slot <= 28; ++slot) EXPECT_TRUE(CurveSlotShown(slot)) << slot;
  ASSERT_TRUE(Press(10602));  // "Reset"
  EXPECT_EQ(PreferencesRecordPtr->calibrationCurves[0][300][0], 0.0f);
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
  EXPECT_EQ(PreferencesRecordPtr->calibrationCurves[0][700][0], 2.5f);
  EXPECT_EQ(PreferencesRecordPtr->calibrationCurves[0][700][1], -7.25f);
  EXPECT_EQ(CurrentDriverRecord->calibration_first[700][0], 2.5f);
  EXPECT_EQ(CurveSlot(25)[700], 2.5f);
  EXPECT_STREQ(PreferencesRecordPtr->calibrationFilePath, path.c_str());

  // "Export" with both boxes ticked refuses; with the microphone's alone it
  // writes the microphone curve.
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(Press(10601));
  EXPECT_EQ(LastMessage(), "Please Select Either Mike File Or Preamp File For Saving");
  ASSERT_TRUE(Press(10223));  // the preamplifier's "Use It" off
  const std::string out = folder_ + "/mike_out.txt";
  plat::QueueFileAnswer(out);
  ASSERT_TRUE(Press(10601));
  std::vector<char> written(100000);
  const plat::ReadResult r = plat::ReadWholeFile(out.c_str(), written.data(), written.size());
  const std::string lines(written.data(), r.bytesRead);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), kGridPoints);
  char first[96];
  std::snprintf(first, sizeof first, "%.2f    2.50    -7.25\r\n", double(FrequencyGrid[0]));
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
  plat::VirtualDutSettings dut;
  ASSERT_TRUE(plat::VirtualDutPreset("woofer", &dut));
  plat::SetVirtualDutSettings(dut);
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ASSERT_TRUE(Press(10102));
  ASSERT_TRUE(WaitForRun());
  ASSERT_TRUE(Press(10173));  // "In1 - In2"
  std::vector<float> ncd(1526);
  const std::string path = std::string(BaseDirectory) + "NCD_Calibration.ncd";
  ASSERT_EQ(plat::ReadWholeFile(path.c_str(), ncd.data(), 6104).bytesRead, size_t(6104));
  // In - Ref: the woofer's -6 dB in its pass band.
  for (int32_t j = 0; j < 749; ++j)
    if (FrequencyGrid[j] > 1000.0f && FrequencyGrid[j] < 10000.0f)
      EXPECT_NEAR(ncd[2 + j], -6.0, 0.1) << FrequencyGrid[j];
  ASSERT_TRUE(Press(10200));  // "FR -> Step"
  EXPECT_EQ(CurveRings[kGroupStep], 1);
  EXPECT_EQ(CurveSlot(70)[kShownWord], 1.0f);
}

}  // namespace
}  // namespace kv
