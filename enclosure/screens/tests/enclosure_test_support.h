// Test support of the enclosure screens: a driver record with the default scale texts (as the
// default driver record carries them), the enclosure range 2 Hz .. 2 kHz, and slots of the
// curve store written as a family would leave them. Rows and columns are written out here from
// the plot geometry, not taken from the code's mapping.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "enclosure/solver/enclosure_curve_store.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "enclosure/solver/tests/enclosure_fixture.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/window.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::testing {

inline void SetDefaultScaleTexts(DriverRecord& r) {
  const struct {
    int32_t field;
    const char* text;
  } rows[] = {{kFieldSplCentre, "90"},           {kFieldSplResolution, "5"},
              {kFieldEmfResolution, "1.0"},      {kFieldImpedanceResolution, "10"},
              {kFieldPressureResolution, "0.5"}, {kFieldGroupDelayResolution, "2"},
              {kFieldVelocityResolution, "1"},   {kFieldExcursionResolution, "1"},
              {kFieldTimeScaleFactor, "2"},      {kFieldTimePercentPerDivision, "50"},
              {kFieldPowerResolution, "0.2"},    {kFieldTimePolarFrequency, "10.00"},
              {kFieldImpulseDuration, "1.0"}};
  for (const auto& row : rows) SetDriverText(r, row.field, row.text);
  SetDriverInt(r, kFieldSquareWaveStimulus, 1);
}

// Writes slot `slot` of `kind`: values v(i), visible, the pen, the tag, legend and title.
template <typename F>
float* WriteSlot(int32_t kind, int32_t slot, F value, plat::Colour pen, int32_t tag = 1,
                 const char* legend = "", const char* title = "") {
  float* s = EnclosureSlot(kind, slot);
  for (int32_t i = 0; i < kGridPoints; i++) s[i] = float(value(i));
  s[kSlotVisibleWord] = 1.0f;
  s[kSlotPenWord] = float(plat::RedOf(pen));
  s[kSlotPenWord + 1] = float(plat::GreenOf(pen));
  s[kSlotPenWord + 2] = float(plat::BlueOf(pen));
  s[kSlotPenWord + 3] = 1.0f;
  s[kSlotPenWord + 4] = 1.0f;
  s[kSlotTagWord] = float(tag);
  std::snprintf(EnclosureSlotLegend(kind, slot), kLegendBytes, "%s", legend);
  std::snprintf(EnclosureSlotTitle(kind, slot), kLegendBytes, "%s", title);
  return s;
}

// The enclosure container's pages driven as a user drives them: a click on a tab shows its
// page, a click on a button, text typed into a field, each followed by the messages it posts.
struct EnclosurePageInput {
  static plat::Hwnd Page(int32_t tab) {
    const plat::Hwnd container = WindowHandle(kWinTabEnclosureControl);
    EXPECT_TRUE(plat::SelectRow(container, kContainerTabControlId, tab));
    plat::PumpMessages();
    return CurrentTabPage;
  }
  static void Press(plat::Hwnd page, int32_t id) {
    ASSERT_TRUE(plat::PressButton(page, id)) << id;
    plat::PumpMessages();
  }
  static void Type(plat::Hwnd page, int32_t id, const std::string& text) {
    ASSERT_TRUE(plat::ReplaceText(page, id, text)) << id;
    plat::PumpMessages();
  }
};

// The plot geometry by hand: column of point i and the row limited to 19..H-21.
struct HandGeometry {
  int32_t w, h;
  double d() const { return (h - 40) / 18.0; }
  int32_t X(int32_t i) const { return int32_t(60.0 + i * (w - 80) / 750.0); }
  int32_t Y(double exact) const {
    if (exact < 19) return 19;
    if (exact > h - 21) return h - 21;
    return int32_t(exact);
  }
};

class EnclosureViewTest : public EnclosureTest {
 protected:
  void SetUp() override {
    EnclosureTest::SetUp();
    SetDefaultScaleTexts(Driver());
    savedCodes_[0] = FrequencyRangeCodes[2];
    savedCodes_[1] = FrequencyRangeCodes[3];
    FrequencyRangeCodes[2] = 1;
    FrequencyRangeCodes[3] = 2;
    for (int32_t s = 0; s < kEnclosureCurveKinds * kEnclosureSlotsPerKind; ++s)
      EnclosureCurveTitles[s][0] = '\0';
  }
  void TearDown() override {
    FrequencyRangeCodes[2] = savedCodes_[0];
    FrequencyRangeCodes[3] = savedCodes_[1];
    EnclosureTest::TearDown();
  }
  int32_t savedCodes_[2] = {};
};

}  // namespace kv::testing
