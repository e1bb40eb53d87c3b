// The turntable tab of the measurement screen in the running program: the page's settings at
// their defaults and the table at 0 degrees before and after each test (the piston device turns
// with it). Each test has a controller of its own on "COM3", started at 0 degrees: the piston
// reads the angle of the most recently started controller, so a table an earlier test left
// turned would otherwise turn this test's piston off axis.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/fresh_values.h"
#include "directivity/processing/cta_display_state.h"
#include "directivity/processing/turntable_impulse.h"
#include "directivity/processing/turntable_ir_file.h"
#include "directivity/processing/turntable_link.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/serial/virtual_turntable.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "store/global_store.h"
#include "store/side_files_state.h"
#include "system/screens/system_polar_dialog.h"

namespace kv {

// The turntable page's program-wide values that no start sets (the table's own state is put
// back by ResetTurntableState, which also closes its port).
inline std::vector<testing::FreshValue> TurntableFreshValues() {
  using testing::Fresh;
  return {Fresh(CtaPolarPlotSelection), Fresh(PolarCurvePenIndex), Fresh(TurntableWorkCurves),
          Fresh(AnsiIrFileDialog),      Fresh(TurntableTimerScale), Fresh(TurntableUseForCad),
          Fresh(TurntableAddDbText),    Fresh(PolarLowestLevelText), Fresh(PolarStepUpText)};
}
inline testing::FreshValues* const TurntableFresh = testing::KeepFreshValues(&TurntableFreshValues);

class TurntableTabTest : public MeasurementScreenTest {
 protected:
  static constexpr int32_t kTurntableTab = 9;

  void SetUp() override {
    TurntableFresh->Restore();
    controller_ = std::make_unique<plat::VirtualTurntable>();
    ASSERT_TRUE(controller_->Running());
    ::setenv("KELVANORA_SERIAL_COM3", controller_->DevicePath().c_str(), 1);
    ResetTurntableState();
    MeasurementScreenTest::SetUp();
  }
  void TearDown() override {
    MeasurementScreenTest::TearDown();
    ResetTurntableState();
    ::unsetenv("KELVANORA_SERIAL_COM3");
    controller_.reset();
  }
  void ResetPageSettings() override {
    MlsSettings = MlsAcquisitionSettings{};
    ImpulseViewState = ImpulseView{};
  }
  void OpenTurntablePage() {
    page_ = ShowMeasurementTab(kTurntableTab);
    ASSERT_NE(page_, nullptr);
    ASSERT_EQ(plat::GetClassName(page_), "TAB_MLS_Turntable");
  }
  void Press(int32_t id) {
    ASSERT_TRUE(plat::PressButton(page_, id));
    plat::PumpMessages();
  }
  // One MLS run of the virtual `device` (delayed by `delay` samples more) on the turntable page
  // at 48 kHz (or 96 kHz), 65,536 points, "Rectangular", no smoothing, into the horizontal
  // plane; nothing said.
  void RunHorizontalMls(const char* device, int32_t delay = 0, bool at96kHz = false) {
    ASSERT_NO_FATAL_FAILURE(ChooseDevice(device));
    if (delay != 0) {
      plat::VirtualDutSettings dut;
      ASSERT_TRUE(plat::VirtualDutPreset(device, &dut));
      dut.delaySamples += delay;
      plat::SetVirtualDutSettings(dut);
    }
    Preferences.sampleWidth = 1;  // after the preferences' dialog, which sets it from its own
    ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
    ASSERT_TRUE(plat::SelectRow(page_, 10144, 3));                // "65535"
    ASSERT_TRUE(plat::SelectRow(page_, 10120, at96kHz ? 6 : 5));  // "96000", "48000"
    ASSERT_TRUE(plat::SelectRow(page_, 10148, 2));  // "Rectangular"
    ASSERT_TRUE(plat::SelectRow(page_, 10158, 5));  // "None"
    Press(10184);                                   // "Horizontal"
    ASSERT_EQ(Turntable.horizontalPlane, 1);
    Press(10102);  // "Run MLS"
    ASSERT_TRUE(WaitForRun());
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
  }
  // The texts of the boxes shown since the record was last cleared, but the questions "Save At
  // Angle" asks of an impulse measured at another angle. A test that saves one capture of an
  // angle-independent device (the identity) at many angles answers them with their default,
  // "Yes"; the tests of that question read ShownMessageBoxes.
  static std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const plat::ShownMessageBox& b : plat::ShownMessageBoxes())
      if (!(b.icon == plat::MbIcon::Question && b.text.rfind("The Impulse Was Measured At ", 0) == 0))
        out.push_back(b.text);
    return out;
  }
  // Project record 1, which holds the set's polar rows.
  static ProjectRecord& Project() {
    return *reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes);
  }
  // The records a conversion writes into: the driver record, then project record 1, as bytes.
  static std::vector<uint8_t> RecordBytes() {
    const auto* d = reinterpret_cast<const uint8_t*>(CurrentDriverRecord);
    std::vector<uint8_t> bytes;
    bytes.reserve(sizeof(DriverRecord) + kProjectRecordSize);  // one block, not two
    bytes.insert(bytes.end(), d, d + sizeof(DriverRecord));
    bytes.insert(bytes.end(), ProjectSlotRecords[0]->bytes,
                 ProjectSlotRecords[0]->bytes + kProjectRecordSize);
    return bytes;
  }

  std::unique_ptr<plat::VirtualTurntable> controller_;
};

}  // namespace kv
