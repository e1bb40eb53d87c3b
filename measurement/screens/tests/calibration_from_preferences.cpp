// The preferences' "Calibration" as the program takes it from "KV_Pref_10.pre" at start-up and
// adds it in "IR -> SPL" on the MLS and sweep pages. A stored text that is not one finite number
// within +-200 dB keeps the default 0 dB with one start-up message naming the field and the
// range; a text read whole is added whole. A calibration that reaches a conversion out of range
// all the same is refused there, the driver record byte for byte as it was. The identity device
// on the virtual loopback gives an impulse of known level: twice the played peak, 24-bit words
// at level 10, 20 log10(2 x 83,386 x 256 / 65,536 x 10) = 76.28 dB, read whole by a rectangular
// window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "measurement/processing/mls_settings.h"
#include "measurement/screens/tests/ess_page_fixture.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "resources/command_ids.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::calibration_from_preferences_test {
namespace {

constexpr int32_t kTabMls = 0;
constexpr int32_t kTabSweep = 1;
constexpr int32_t kWidth = 10149, kIrToSpl = 10151;
constexpr size_t kCalibrationAt = 660;  // the calibration's 11 bytes in the preferences file

const double kPlainDb = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);

class CalibrationFromPreferencesTest : public EssScreenTest {
 protected:
  // The program ended as the user ends it (the exit writes the preferences file), the file's
  // calibration replaced by `stored`, and the program started again on that file.
  void RestartWithCalibration(const char* stored) {
    startMessages_ = RestartOnEditedPreferences([&](std::vector<char>& file) {
      std::memset(file.data() + kCalibrationAt, 0, 11);
      std::memcpy(file.data() + kCalibrationAt, stored, std::strlen(stored));
    });
    plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
    std::fill(std::begin(CurveRings), std::end(CurveRings), 0);
    ResetPageSettings();
    Preferences.sampleWidth = 1;
    OpenEssPage();
  }
  // The identity on tab `tab`, a rectangular window of 480 samples, "IR -> SPL" pressed.
  void ConvertIdentity(int32_t tab) {
    ASSERT_NO_FATAL_FAILURE(RunIdentity(tab));
    ASSERT_TRUE(plat::SelectRow(page_, 10148, 2));  // "Rectangular"
    ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "480"));
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(Press(kIrToSpl));
  }
  static std::string Calibration() { return Preferences.generalTexts[kCalibrationDbText]; }

  std::vector<std::string> startMessages_;
};

// Each stored text through a start, both pages' "IR -> SPL" on the identity: a refused text
// reads the default 0 dB, said once at the start; an accepted one is added whole ("3.0000e+01"
// is 30 dB, not the 3 dB of its first nine characters). The levels are checked against the
// identity's closed form over the band, and a refused text leaves the record as the default.
TEST_F(CalibrationFromPreferencesTest, AStoredCalibrationIsReadWholeOrRefusedAtTheStart) {
  const struct {
    const char* stored;
    double readDb;        // the calibration the conversions add
    const char* refusal;  // what the start says of the field; null: read quietly
  } cases[] = {
      {"0.00", 0.0, nullptr},
      {"nan", 0.0, "Calibration nan Out Of Range (-200-200 dB)"},
      {"inf", 0.0, "Calibration inf Out Of Range (-200-200 dB)"},
      {"1e300", 0.0, "Calibration 1e+300 Out Of Range (-200-200 dB)"},
      {"1000", 0.0, "Calibration 1000 Out Of Range (-200-200 dB)"},
      {"abc", 0.0, "Calibration abc Out Of Range (-200-200 dB)"},
      {"-1e30", 0.0, "Calibration -1e+30 Out Of Range (-200-200 dB)"},
      {"-200.00001", 0.0, "Calibration -200.00001 Out Of Range (-200-200 dB)"},
      {"3.0000e+01", 30.0, nullptr},
      {"1.2345e-02", 0.012345, nullptr},
      {"0x10", 0.0, "Calibration 0x10 Out Of Range (-200-200 dB)"},
      {"-200", -200.0, nullptr},
  };
  std::vector<uint8_t> defaultRecord[2];
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
    ASSERT_NO_FATAL_FAILURE(RestartWithCalibration(c.stored));
    if (c.refusal != nullptr) {
      ASSERT_EQ(startMessages_,
                std::vector<std::string>{std::string("Preferences File Holds Invalid Settings:\n") +
                                         c.refusal + "\n\nThese Keep Their Defaults"});
      EXPECT_EQ(Calibration(), "0.00");
    } else {
      EXPECT_TRUE(startMessages_.empty()) << startMessages_[0];
      EXPECT_EQ(Calibration(), c.stored);
    }
    for (const int32_t tab : {kTabMls, kTabSweep}) {
      SCOPED_TRACE(tab == kTabMls ? "MLS" : "sweep");
      ASSERT_NO_FATAL_FAILURE(ConvertIdentity(tab));
      ASSERT_TRUE(Messages().empty()) << Messages()[0];
      const float* spl = CurrentDriverRecord->curves.spl_db;
      for (int32_t j = PointAt(30.0); j <= PointAt(15000.0); ++j)
        ASSERT_NEAR(spl[j], kPlainDb + c.readDb, 0.1) << FrequencyGrid[j] << " Hz";
      if (c.readDb == 0.0) {
        // The default's record, byte for byte, whatever the file held.
        std::vector<uint8_t>& first = defaultRecord[tab];
        if (first.empty()) first = DriverBytes();
        EXPECT_TRUE(DriverBytes() == first);
      }
    }
  }
}

// A calibration that reaches "IR -> SPL" beyond the range all the same (set in memory, past
// every edit and read) is refused by both pages with the field's message before anything is
// written: the driver record stays byte for byte as it was.
TEST_F(CalibrationFromPreferencesTest, BothPagesRefuseACalibrationBeyondTheRange) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  const struct {
    const char* held;
    const char* message;
  } cases[] = {
      {"nan", "Calibration nan Out Of Range (-200-200 dB)"},
      {"-inf", "Calibration -inf Out Of Range (-200-200 dB)"},
      {"1e300", "Calibration 1e+300 Out Of Range (-200-200 dB)"},
      {"700", "Calibration 700 Out Of Range (-200-200 dB)"},
      {"abc", "Calibration abc Out Of Range (-200-200 dB)"},
      {"30 dB", "Calibration 30 dB Out Of Range (-200-200 dB)"},
      {"", "Calibration  Out Of Range (-200-200 dB)"},
  };
  for (const int32_t tab : {kTabMls, kTabSweep}) {
    SCOPED_TRACE(tab == kTabMls ? "MLS" : "sweep");
    std::strcpy(Preferences.generalTexts[kCalibrationDbText], "0.00");
    ASSERT_NO_FATAL_FAILURE(ConvertIdentity(tab));
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string("held \"") + c.held + "\"");
      std::snprintf(Preferences.generalTexts[kCalibrationDbText], 11, "%s", c.held);
      std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 1.0f);
      const std::vector<uint8_t> before = DriverBytes();
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(Press(kIrToSpl));
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
      EXPECT_TRUE(DriverBytes() == before);
    }
  }
}

}  // namespace
}  // namespace kv::calibration_from_preferences_test
