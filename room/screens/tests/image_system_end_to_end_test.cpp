// "Your System" end to end: two driver files and a project written by the program's own
// writers, the project opened through "File > Open Project 1", a two-way circuit file loaded
// through "Crossover Tools > Load Circuit", then the room set by hand on the "Room Image
// Method" screen and "Your System" pressed in plot mode 1. The stored levels and the
// analyser's pixels lie where the two-way's closed form heard at the microphone puts them; plot
// mode 10 is refused with its message and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/circuit_file.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "numerics/constants.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/project_record.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_corner_location.h"
#include "resources/dialog_projectfile.h"
#include "room/image/image_curves.h"
#include "room/screens/image_method_control.h"
#include "room/screens/tests/analyser_picture.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace image_system_end_to_end_test {
namespace {

using Cd = std::complex<double>;

std::vector<std::string> ShownBoxTexts() {
  return plat::ShownMessageTexts();
}

// A driver of flat 90 dB and a flat 8 ohm, its SPL flag set, written as a driver file.
void WriteFlatDriver(const std::string& path) {
  DriverRecord& r = *CurrentDriverRecord;
  for (int32_t m = 0; m < kDriverCurvePoints; ++m) {
    r.curves.spl_db[m] = 90.0f;
    r.curves.spl_phase[m] = 0.0f;
    r.curves.spl_real[m] = 1.0f;
    r.curves.spl_imag[m] = 0.0f;
    r.curves.impedance[m] = 8.0f;
    r.curves.impedance_phase[m] = 0.0f;
    r.curves.impedance_real[m] = 8.0f;
    r.curves.impedance_imag[m] = 0.0f;
  }
  r.spl_complex_valid = 1;
  CopyFieldText(r.parameters.efficiency, "90");
  ASSERT_EQ(SaveDriverFile(FrameWindow, path.c_str()), 1);
}

// The two-way: 10 ohm into net 2 with 100 uF and the woofer (kind 1) across it; 10 uF into
// net 3 with the tweeter (kind 4) across it. Slot 1 reads net 2, slot 2 net 3.
void DrawTwoWay() {
  using namespace solver_test;
  ClearCad();
  CadNodeCount = 0;
  AddInput(1);
  AddR(1, 2, 10.0f);
  AddC(2, 0, 100.0f);
  CadElements[AddElement(kCadDriver, 2, 0)]->driver_kind = 1;
  AddC(1, 3, 10.0f);
  CadElements[AddElement(kCadDriver, 3, 0)]->driver_kind = 4;
  AddGround(0);
  SetTrace(0, "2");
  SetTrace(1, "3");
  SystemDriverSlots.driver_kinds[0] = 1;
  SystemDriverSlots.driver_kinds[1] = 4;
}

// The pressure of the two-way at f for 1 V behind 0.001 ohm: both drivers flat 1 + 0j with gain
// 1, the eight other slots off (1e-13 + 1e-13j each).
Cd TwoWayAt(double f) {
  const Cd zc100 = 1.0 / Cd(0.0, kv::kExactTwoPi * f * 100e-6),
           zc10 = 1.0 / Cd(0.0, kv::kExactTwoPi * f * 10e-6);
  const Cd zp = 8.0 * zc100 / (8.0 + zc100);
  const Cd low = 10.0 + zp, high = zc10 + 8.0;
  const Cd zin = low * high / (low + high);
  const Cd v1 = zin / (zin + 0.001);
  return v1 * zp / low + v1 * 8.0 / high + 8.0 * Cd(1e-13, 1e-13);
}

class ImageSystemEndToEnd : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    for (int32_t s = 0; s < kImageCurveBuffers; ++s) {
      std::fill_n(ImageMethodCurveStore[s], 756, 0.0f);
      ImageMethodLegends[s][0] = '\0';
    }
    ImageRoomSlotIndex = 0;
    ImageSystemSlotIndex = 0;
    Preferences.integerSettings[kCycleColour] = 1;
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
  }
  void TearDown() override {
    plat::ClearFileDialogRecord();
    StartedProgram::TearDown();
  }
};

TEST_F(ImageSystemEndToEnd, ATwoWayFromItsFilesHeardInTheRoom) {
  // The files, written by the program's writers.
  FrequencyRangeCodes[0] = 0;  // the system range 1 .. 500 Hz
  FrequencyRangeCodes[1] = 0;
  const std::string woofer = folder_ + "/woofer.drv", tweeter = folder_ + "/tweeter.drv";
  WriteFlatDriver(woofer);
  WriteFlatDriver(tweeter);
  ProjectRecord& project = *ProjectSlotRecord(ActiveProjectSlot);
  CopyFieldText(ProjectDriverPath(project, kDriverSlotWoofer), size_t(kProjectPathBytes), woofer.c_str());
  CopyFieldText(ProjectDriverPath(project, kDriverSlotTweeter), size_t(kProjectPathBytes), tweeter.c_str());
  const std::string projectPath = folder_ + "/two_way.hif";
  ASSERT_EQ(SaveProjectFile(FrameWindow, projectPath.c_str()), 1);
  DrawTwoWay();
  const std::string circuit = folder_ + "/two_way.cir";
  ASSERT_EQ(WriteCircuitFile(FrameWindow, circuit.c_str()), 1);
  ASSERT_TRUE(ShownBoxTexts().empty()) << ShownBoxTexts()[0];

  // A new program state, then the project and the circuit through their commands.
  ClearCad();
  for (int32_t k = 0; k < kDriverSlotCount; ++k) {
    std::fill_n(DriverSlotRecords[k]->curves.spl_real, kDriverCurvePoints, 0.0f);
    std::fill_n(DriverSlotRecords[k]->curves.impedance_real, kDriverCurvePoints, 0.0f);
  }
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  plat::QueueDialogAction(
      [](plat::Hwnd d) { ASSERT_TRUE(plat::PressButton(d, kProjectFileLoadId)); });
  plat::QueueFileAnswer(projectPath);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kOpenProject1));
  plat::PumpMessages();
  for (const int32_t kind : {1, 4}) {
    EXPECT_EQ(DriverSlotRecords[kind - 1]->curves.impedance_real[400], 8.0f) << kind;
    EXPECT_EQ(DriverSlotRecords[kind - 1]->curves.spl_real[400], 1.0f) << kind;
    EXPECT_EQ(DriverSlotRecords[kind - 1]->spl_complex_valid, 1) << kind;
  }
  plat::QueueFileAnswer(circuit);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kLoadCircuit));
  plat::PumpMessages();
  ASSERT_EQ(CadElementCount, 7);
  ASSERT_EQ(SystemDriverSlots.driver_kinds[1], 4);
  ASSERT_EQ(SystemDriverSlots.on_flags[1], 1);
  ASSERT_TRUE(ShownBoxTexts().empty()) << ShownBoxTexts()[0];
  ResponsePlotMode = kPlotHorizontalMeasured;

  // The room by hand: 5 x 4 x 3 m with almost no reflection, speaker (1, 1, 1) m, microphone
  // (3.5, 2.5, 1.5) m, "Fast"; then "Your System".
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomImageMethod));
  plat::PumpMessages();
  const plat::Hwnd d = WindowHandle(kWinCornerLocation);
  ASSERT_NE(d, nullptr);
  const plat::Hwnd analyser = WindowHandle(kWinImageMethodAnalyser);
  ASSERT_NE(analyser, nullptr);
  plat::MoveWindow(analyser, 0, 0, 860, 640);
  plat::UpdateWindow(analyser);
  ASSERT_TRUE(plat::TypeText(d, kClLengthEdit, "5.0"));
  ASSERT_TRUE(plat::TypeText(d, kClWidthEdit, "4.0"));
  ASSERT_TRUE(plat::TypeText(d, kClHeightEdit, "3.0"));
  ASSERT_TRUE(plat::TypeText(d, kClReflectionEdit, "0.0000101"));
  const std::pair<int32_t, int32_t> bars[] = {{kClSpeakerXBar, 100}, {kClSpeakerYBar, 100},
                                              {kClSpeakerZBar, 100}, {kClMikeXBar, 350},
                                              {kClMikeYBar, 250},    {kClMikeZBar, 150}};
  for (const auto& [bar, cm] : bars) ASSERT_TRUE(plat::DragSlider(d, bar, cm));
  ASSERT_TRUE(plat::SelectRow(d, kClSpeedList, 0));
  ASSERT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(d, kClYourSystem)));
  ASSERT_TRUE(plat::PressButton(d, kClYourSystem));
  ASSERT_TRUE(ShownBoxTexts().empty()) << ShownBoxTexts()[0];
  EXPECT_EQ(ImageSystemSlotIndex, 1);
  const float* curve = ImageMethodCurveStore[kImageRoomSlots];
  EXPECT_EQ(curve[kImageUsedWord], 1.0f);
  EXPECT_STREQ(ImageMethodLegends[kImageRoomSlots],
               "Mike X = 3.5, Y = 2.5, Z = 1.5m, Speaker X = 1.0, Y = 1.0, Z = 1.0m");

  // Bin j: the two-way at the first system-grid frequency above f_j, over the direct path r0
  // (the walls' 1e-5 adds no more than 0.001 dB).
  const double r0 = std::sqrt(2.5 * 2.5 + 1.5 * 1.5 + 0.5 * 0.5);
  auto expected = [&](int32_t j) {
    const double f = 10.0 + 4.0 * j / 15.0;
    int32_t m = 0;
    while (float(std::pow(500.0, (m + 1) / 750.0)) <= float(f)) ++m;
    return 20.0 * std::log10(std::abs(TwoWayAt(std::pow(500.0, (m + 1) / 750.0))) / r0);
  };
  const analyser_picture::AnalyserPicture picture = analyser_picture::CaptureAnalyser(analyser);
  for (const int32_t j : {30, 250, 700}) {
    const double level = expected(j);
    EXPECT_NEAR(curve[j], level, 0.01) << j;
    EXPECT_TRUE(picture.DrawnAt(j, level, analyser_picture::PenRowColour(0)))
        << "bin " << j << " at " << picture.Column(j) << "," << picture.Row(level);
  }

  // Plot mode 10 is refused: its message, the slot index and every buffer as they were.
  const std::vector<float> before(curve, curve + 756);
  const std::vector<float> next(ImageMethodCurveStore[kImageRoomSlots + 1],
                                ImageMethodCurveStore[kImageRoomSlots + 1] + 756);
  ResponsePlotMode = 10;
  ASSERT_TRUE(plat::PressButton(d, kClYourSystem));
  EXPECT_EQ(ShownBoxTexts(), std::vector<std::string>{"Option Not Implemented"});
  EXPECT_EQ(ImageSystemSlotIndex, 1);
  EXPECT_EQ(std::vector<float>(curve, curve + 756), before);
  EXPECT_EQ(std::vector<float>(ImageMethodCurveStore[kImageRoomSlots + 1],
                               ImageMethodCurveStore[kImageRoomSlots + 1] + 756),
            next);
}

}  // namespace
}  // namespace image_system_end_to_end_test
}  // namespace kv
