// The turntable tab of the measurement screen in the running program: the page's settings at
// their defaults and the table at 0 degrees before and after each test (the piston device turns
// with it).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "directivity/processing/turntable_link.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "platform/controls.h"
#include "store/global_store.h"

namespace kv {

class TurntableTabTest : public MeasurementScreenTest {
 protected:
  static constexpr int32_t kTurntableTab = 9;

  void SetUp() override {
    ResetTurntableState();
    MeasurementScreenTest::SetUp();
  }
  void TearDown() override {
    MeasurementScreenTest::TearDown();
    ResetTurntableState();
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

};

}  // namespace kv
