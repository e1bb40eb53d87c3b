// "Load MLS/ESS Settings" from the MLS page's right-click menu, with one word of a settings file
// the page saved changed as a hand or another program might change it: a word its page would
// not take is refused naming the field and its range, nothing of the page changed, and the
// next "IR -> SPL" writes the driver record byte for byte as before the load; the ends of each
// range load without a word. The identity device on the virtual loopback gives an impulse of
// known level: twice the played peak, 24-bit words at level 10, 20 log10(2 x 83,386 x 256 /
// 65,536 x 10) = 76.28 dB, read whole by a rectangular window from 16 samples on. Besides, the
// settings whose range the record gives (the variable windows, the window time) as every road
// that sets the rate or length leaves them: a pick, a saved impulse or capture read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "measurement/processing/matched_filter.h"
#include "measurement/processing/mls_files.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/mls_variable_window.h"
#include "measurement/screens/tests/ess_page_fixture.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/file_bytes.h"
#include "records/driver_record.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::settings_file_checks_test {
namespace {

constexpr int32_t kTabMls = 0, kTabSweep = 1;
constexpr int32_t kWidth = 10149, kIrToSpl = 10151, kAddDb = 10170, kWindowType = 10148;
constexpr int32_t kSaveSettings = 10000, kLoadSettings = 10001;
constexpr int32_t kMikeUse = 10198, kPreampUse = 10223;
const double kIdentityDb = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);
const double kNoLevel = std::nan("");

class SettingsFileChecks : public EssScreenTest {
 protected:
  // A command of the page's right-click menu.
  void Popup(int32_t id) {
    plat::QueuePopupMenuChoice(id);
    plat::SendMessage(page_, plat::Msg::RButtonDown, 0, plat::MakeLParam(20, 20));
    plat::PumpMessages();
  }
  // `bytes` written to the file the chooser answers, loaded through the menu.
  void Load(const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    plat::QueueFileAnswer(path_);
    Popup(kLoadSettings);
  }
  double LevelAt1k() const {
    return CurrentDriverRecord->curves.spl_db[PointAt(1000.0)];
  }
  // "Save MLS/ESS Settings" once more: nothing said, and the file holds `saved` word for word.
  void ExpectSavedAgainAlike(const std::vector<uint8_t>& saved) {
    plat::QueueFileAnswer(path_);
    Popup(kSaveSettings);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    const std::vector<uint8_t> again = plat::testing::FileBytes(path_);
    ASSERT_EQ(again.size(), saved.size());
    for (size_t b = 0; b < saved.size(); b += 4)
      EXPECT_EQ(std::memcmp(&saved[b], &again[b], 4), 0) << "word at " << b;
  }

  const std::string path_ = std::string(::testing::TempDir()) + "kv_checked.mes";
};

struct Case {
  const char* field;
  size_t offset;
  bool word;     // an int word, else a float
  double value;  // the word written
  const char* refusal;  // null: loaded
  double levelDb;       // after "IR -> SPL" of a loaded file; NaN: not a level this case sets
  const char* conversionRefusal = nullptr;
};

const Case kCases[] = {
    // The switches and indices.
    {"Auto Run", 0, true, 2, "Auto Run 2 Out Of Range (0-1)", kNoLevel},
    {"Cycles", 8, true, 0, "Cycles 0 Out Of Range (1-10)", kNoLevel},
    {"Cycles", 8, true, 11, "Cycles 11 Out Of Range (1-10)", kNoLevel},
    {"Cycles", 8, true, 10, nullptr, kIdentityDb},
    {"Sample Rate", 12, true, 8, "Sample Rate 8 Out Of Range (0-7)", kNoLevel},
    {"Sample Rate", 12, true, -1, "Sample Rate -1 Out Of Range (0-7)", kNoLevel},
    {"MLS Length", 28, true, 6, "MLS Length 6 Out Of Range (0-5)", kNoLevel},
    {"Smoothing", 32, true, 6, "Smoothing 6 Out Of Range (0-5)", kNoLevel},
    {"Delay Read On", 52, true, 2, "Delay Read On 2 Out Of Range (0-1)", kNoLevel},
    {"Window Type", 56, true, 10, "Window Type 10 Out Of Range (0-9)", kNoLevel},
    {"Output Level", 60, true, 101, "Output Level 101 Out Of Range (0-100)", kNoLevel},
    {"Output Level", 60, true, 100, nullptr, kIdentityDb},
    {"Impulse Zoom", 68, true, 7, "Impulse Zoom 7 Out Of Range (0-6)", kNoLevel},
    {"Matched Filter Active", 96, true, 2, "Matched Filter Active 2 Out Of Range (0-1)", kNoLevel},
    {"Matched Filter Mode", 104, true, 4, "Matched Filter Mode 4 Out Of Range (0-3)", kNoLevel},
    // The numbers of the edits.
    {"Window Width", 108, false, NAN, "Window Width nan Out Of Range (16-262143 samples)", kNoLevel},
    {"Window Width", 108, false, INFINITY, "Window Width inf Out Of Range (16-262143 samples)",
     kNoLevel},
    {"Window Width", 108, false, 15, "Window Width 15 Out Of Range (16-262143 samples)", kNoLevel},
    {"Window Width", 108, false, 262144, "Window Width 262144 Out Of Range (16-262143 samples)",
     kNoLevel},
    // A width counts samples: one with a fraction is refused as stored, not cut to 480.
    {"Window Width", 108, false, 480.5, "Window Width 480.5 Out Of Range (16-262143 samples)",
     kNoLevel},
    {"Window Width", 108, false, 480.04f,
     "Window Width 480.040009 Out Of Range (16-262143 samples)", kNoLevel},
    {"Window Width", 108, false, 16, nullptr, kIdentityDb},
    // The widest width loads; the 65,536-point run's conversion refuses it as when typed: its
    // record holds no window wider than N - 1.
    {"Window Width", 108, false, 262143, nullptr, kNoLevel,
     "Please reduce Timw Window Length\n(At Most 65535 Samples At 65536 Points)"},
    {"Front Window", 112, false, 65, "Front Window 65 Out Of Range (0-64 samples)", kNoLevel},
    {"Front Window", 112, false, 6.5, "Front Window 6.5 Out Of Range (0-64 samples)", kNoLevel},
    {"Front Window", 112, false, -1, "Front Window -1 Out Of Range (0-64 samples)", kNoLevel},
    {"Front Window", 112, false, 0, nullptr, kIdentityDb},
    {"Front Window", 112, false, 64, nullptr, kIdentityDb},
    {"Pulse Delay", 120, false, NAN, "Pulse Delay nan Out Of Range (-99.999999-999.999999 ms)",
     kNoLevel},
    {"Pulse Delay", 120, false, 3.4e38,
     "Pulse Delay 3.4e+38 Out Of Range (-99.999999-999.999999 ms)", kNoLevel},
    {"Pulse Delay", 120, false, 1000, "Pulse Delay 1000 Out Of Range (-99.999999-999.999999 ms)",
     kNoLevel},
    {"Pulse Delay", 120, false, -100, "Pulse Delay -100 Out Of Range (-99.999999-999.999999 ms)",
     kNoLevel},
    // The floats nearest the ends inside (the ends themselves round to -100 and 1000).
    {"Pulse Delay", 120, false, 999.99994, nullptr, kNoLevel},
    {"Pulse Delay", 120, false, -99.99999, nullptr, kNoLevel},
    {"Pre-Emphasis", 124, false, -0.01, "Pre-Emphasis -0.01 Out Of Range (0.1-20000 Hz)", kNoLevel},
    {"Pre-Emphasis", 124, false, 20001, "Pre-Emphasis 20001 Out Of Range (0.1-20000 Hz)", kNoLevel},
    {"Pre-Emphasis", 124, false, 20000, nullptr, kNoLevel},
    // A corner the filter divides by: 0 (off) or from the least.
    {"Pre-Emphasis", 124, false, 1e-30, "Pre-Emphasis 1e-30 Out Of Range (0.1-20000 Hz)", kNoLevel},
    {"Pre-Emphasis", 124, false, 0.05, "Pre-Emphasis 0.05 Out Of Range (0.1-20000 Hz)", kNoLevel},
    {"Delay Read", 128, false, -1, "Delay Read -1 Out Of Range (0-500 ms)", kNoLevel},
    {"Delay Read", 128, false, 500.01, "Delay Read 500.01 Out Of Range (0-500 ms)", kNoLevel},
    {"Delay Read", 128, false, INFINITY, "Delay Read inf Out Of Range (0-500 ms)", kNoLevel},
    {"Delay Read", 128, false, 500, nullptr, kIdentityDb},
    {"In Impulse Maximum", 132, false, -1,
     "In Impulse Maximum -1 Out Of Range (0.01-3.40282347e+38)", kNoLevel},
    {"In Impulse Maximum", 132, false, NAN,
     "In Impulse Maximum nan Out Of Range (0.01-3.40282347e+38)", kNoLevel},
    {"In Impulse Maximum", 132, false, 0, nullptr, kIdentityDb},
    // The divisor of a normalised export: 0 (1 taken) or from the 0.01 every run keeps.
    {"In Impulse Maximum", 132, false, 1e-40,
     "In Impulse Maximum 9.99995e-41 Out Of Range (0.01-3.40282347e+38)", kNoLevel},
    {"In Impulse Maximum", 132, false, 0.005,
     "In Impulse Maximum 0.005 Out Of Range (0.01-3.40282347e+38)", kNoLevel},
    {"Add dB", 136, false, NAN, "Add dB nan Out Of Range (-200-200 dB)", kNoLevel},
    {"Add dB", 136, false, INFINITY, "Add dB inf Out Of Range (-200-200 dB)", kNoLevel},
    {"Add dB", 136, false, 3.4e38, "Add dB 3.4e+38 Out Of Range (-200-200 dB)", kNoLevel},
    {"Add dB", 136, false, 200.01, "Add dB 200.01 Out Of Range (-200-200 dB)", kNoLevel},
    {"Add dB", 136, false, -200.01, "Add dB -200.01 Out Of Range (-200-200 dB)", kNoLevel},
    {"Add dB", 136, false, 200, nullptr, kIdentityDb + 200.0},
    {"Add dB", 136, false, -200, nullptr, kIdentityDb - 200.0},
    {"Long Window", 140, false, 500.01, kReduceLongText, kNoLevel},
    {"Long Window", 140, false, 1, kIncreaseLongText, kNoLevel},
    {"Long Window", 140, false, NAN, "Long Window nan Out Of Range (1-500 ms)", kNoLevel},
    {"Long Window", 140, false, 500, nullptr, kIdentityDb},
    {"Short Window", 144, false, 50.01, kReduceShortText, kNoLevel},
    {"Short Window", 144, false, 50, nullptr, kIdentityDb},
    {"Zin Calibration Factor", 148, false, 0.49,
     "Zin Calibration Factor 0.49 Out Of Range (0.5-2)", kNoLevel},
    {"Zin Calibration Factor", 148, false, 2.01,
     "Zin Calibration Factor 2.01 Out Of Range (0.5-2)", kNoLevel},
    {"Zin Calibration Factor", 148, false, 0.5, nullptr, kIdentityDb},
    {"Zin Calibration Factor", 148, false, 2, nullptr, kIdentityDb},
    {"Reference Resistor", 152, false, 0.09,
     "Reference Resistor 0.09 Out Of Range (0.1-10000 ohm)", kNoLevel},
    {"Reference Resistor", 152, false, 10001,
     "Reference Resistor 10001 Out Of Range (0.1-10000 ohm)", kNoLevel},
    {"Reference Resistor", 152, false, 0.1, nullptr, kIdentityDb},
    {"Reference Resistor", 152, false, 10000, nullptr, kIdentityDb},
    {"Filter Cutoff", 156, false, 4.99, kFilterCutoffRangeText, kNoLevel},
    {"Filter Cutoff", 156, false, 1000.01, kFilterCutoffRangeText, kNoLevel},
    {"Filter Cutoff", 156, false, 5, nullptr, kIdentityDb},
    {"Filter Cutoff", 156, false, 1000, nullptr, kIdentityDb},
    {"Filter Q", 160, false, 0.24, kFilterQRangeText, kNoLevel},
    {"Filter Q", 160, false, 2.01, kFilterQRangeText, kNoLevel},
    {"Filter Q", 160, false, 0.25, nullptr, kIdentityDb},
    {"Filter Slope", 164, false, 0.99, kFilterSlopeRangeText, kNoLevel},
    {"Filter Slope", 164, false, 6.01, kFilterSlopeRangeText, kNoLevel},
    {"Filter Slope", 164, false, 6, nullptr, kIdentityDb},
    {"Lead Resistance", 168, false, -0.01, "Lead Resistance -0.01 Out Of Range (0-1000 ohm)",
     kNoLevel},
    {"Lead Resistance", 168, false, 1000.01,
     "Lead Resistance 1000.01 Out Of Range (0-1000 ohm)", kNoLevel},
    {"Lead Resistance", 168, false, 1000, nullptr, kIdentityDb},
};

std::vector<uint8_t> WithWord(std::vector<uint8_t> bytes, const Case& c) {
  if (c.word) {
    const int32_t v = int32_t(c.value);
    std::memcpy(bytes.data() + c.offset, &v, 4);
  } else {
    const float v = float(c.value);
    std::memcpy(bytes.data() + c.offset, &v, 4);
  }
  return bytes;
}

TEST_F(SettingsFileChecks, EachWordOutsideItsRangeIsRefusedAndTheEndsLoad) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ASSERT_NO_FATAL_FAILURE(RunIdentity(kTabMls));
  ASSERT_TRUE(plat::SelectRow(page_, kWindowType, 2));  // "Rectangular"
  ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "480"));
  ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));  // the width edit left
  // No calibration curves: the level is the device's alone, down to an offset of -200 dB.
  for (const int32_t use : {kMikeUse, kPreampUse})
    if (plat::IsDlgButtonChecked(page_, use)) {
      ASSERT_TRUE(Press(use));
    }
  ASSERT_EQ(MlsSettings.mikeCalibrationOn, 0);
  ASSERT_EQ(MlsSettings.preampCalibrationOn, 0);
  plat::QueueFileAnswer(path_);
  Popup(kSaveSettings);
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  const std::vector<uint8_t> saved = plat::testing::FileBytes(path_);
  ASSERT_EQ(saved.size(), kMeasurementSettingsBytes);
  // The saved file loads back and converts the identity at its level.
  ASSERT_NO_FATAL_FAILURE(Load(saved));
  ASSERT_TRUE(Press(kIrToSpl));
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  ASSERT_NEAR(LevelAt1k(), kIdentityDb, 0.05);
  const std::vector<uint8_t> converted = DriverBytes();
  const MlsAcquisitionSettings settings = MlsSettings;
  const float delayMs = DelayReadMs(*PreferencesRecordPtr);
  const float inMaximum = MlsRun.inImpulseMaximum;

  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.field << " " << c.value);
    plat::ClearMessageBoxRecord();
    ASSERT_NO_FATAL_FAILURE(Load(WithWord(saved, c)));
    if (c.refusal != nullptr) {
      ASSERT_EQ(Messages(), std::vector<std::string>{c.refusal});
      EXPECT_TRUE(MlsSettings == settings);
      EXPECT_EQ(plat::GetDlgItemText(page_, kWidth), "480.0");
      EXPECT_EQ(DelayReadMs(*PreferencesRecordPtr), delayMs);
      EXPECT_EQ(MlsRun.inImpulseMaximum, inMaximum);
      std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 1.0f);
      ASSERT_TRUE(Press(kIrToSpl));
      EXPECT_EQ(Messages(), std::vector<std::string>{c.refusal});
      EXPECT_TRUE(DriverBytes() == converted);
      continue;
    }
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 1.0f);
    const std::vector<uint8_t> before = DriverBytes();
    ASSERT_TRUE(Press(kIrToSpl));
    if (c.conversionRefusal != nullptr) {
      EXPECT_EQ(Messages(), std::vector<std::string>{c.conversionRefusal});
      EXPECT_TRUE(DriverBytes() == before);
    } else {
      ASSERT_TRUE(Messages().empty()) << Messages()[0];
      if (!std::isnan(c.levelDb)) {
        EXPECT_NEAR(LevelAt1k(), c.levelDb, 0.05);
      }
    }
    // The saved file again, as before the case.
    plat::ClearMessageBoxRecord();
    ASSERT_NO_FATAL_FAILURE(Load(saved));
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    ASSERT_TRUE(MlsSettings == settings);
  }
}

// The variable windows are checked against the file's own sequence: at 8,191 points and 48 kHz
// no window is wider than N - 1 = 8,191 samples (170.646 ms), as "VariableWin->SPL" refuses.
TEST_F(SettingsFileChecks, VariableWindowsArePlacedInTheFilesOwnRecord) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ASSERT_NO_FATAL_FAILURE(ShowTab(kTabMls));
  plat::QueueFileAnswer(path_);
  Popup(kSaveSettings);
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  std::vector<uint8_t> bytes = plat::testing::FileBytes(path_);
  ASSERT_EQ(bytes.size(), kMeasurementSettingsBytes);
  const int32_t shortest = 0;  // "8191"
  std::memcpy(bytes.data() + 28, &shortest, 4);
  const MlsAcquisitionSettings settings = MlsSettings;
  const struct {
    float longMs;
    const char* refusal;
  } cases[] = {{500.0f, "Long Window 500 Out Of Range (1-170.646 ms)"},
               {170.7f, "Long Window 170.7 Out Of Range (1-170.646 ms)"},
               {170.6f, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.longMs);
    std::memcpy(bytes.data() + 140, &c.longMs, 4);
    plat::ClearMessageBoxRecord();
    ASSERT_NO_FATAL_FAILURE(Load(bytes));
    if (c.refusal != nullptr) {
      EXPECT_EQ(Messages(), std::vector<std::string>{c.refusal});
      EXPECT_TRUE(MlsSettings == settings);
      continue;
    }
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_EQ(MlsSettings.length, 0);
    EXPECT_STREQ(MlsSettings.longWindowText, "170.60");
    EXPECT_EQ(plat::GetDlgItemText(page_, 10401), "170.60");
  }
}

// Rates and lengths picked in the page's lists from a long window of 400 ms: a window the
// new record cannot hold comes down to what it holds, (2^order - 1) x 1000 / rate, to within a
// hundredth of a ms, and is said; the settings then saved load back without a word and as they
// were, and the preferences written at the exit start the program again without a word.
TEST_F(SettingsFileChecks, SettingsSavedAtEveryRateAndLengthLoadBack) {
  constexpr int32_t kRate = 10120, kLength = 10144, kLong = 10401, kShort = 10402;
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ASSERT_NO_FATAL_FAILURE(ShowTab(kTabMls));
  // What the record of `length` at `rate` holds, and the long window's text after a pick.
  const auto holds = [](int32_t rate, int32_t length) {
    return double((int64_t(1) << (length + 13)) - 1) * 1000.0 / plat::kSampleRates[size_t(rate)];
  };
  const auto checkPick = [&](double before, double holdsMs) {
    const double now = std::atof(plat::GetDlgItemText(page_, kLong).c_str());
    EXPECT_EQ(std::string(MlsSettings.longWindowText), plat::GetDlgItemText(page_, kLong));
    const std::vector<std::string> said = Messages();
    plat::ClearMessageBoxRecord();
    if (before <= holdsMs) {
      EXPECT_EQ(now, before);
      EXPECT_TRUE(said.empty()) << said[0];
      return;
    }
    EXPECT_LE(now, holdsMs);
    EXPECT_GT(now, holdsMs - 0.01);
    char named[64];
    std::snprintf(named, sizeof named, "Long Window %g Out Of Range (1-", before);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind(named, 0), 0u) << said[0];
    EXPECT_NE(said[0].find(std::string(": Now ") + MlsSettings.longWindowText + " ms"),
              std::string::npos)
        << said[0];
  };
  // Every rate with the shortest sequence, every length at the highest rate: the records that
  // hold the least.
  std::vector<std::pair<int32_t, int32_t>> picks;
  for (int32_t rate = 0; rate < 8; ++rate) picks.emplace_back(rate, 0);
  for (int32_t length = 1; length < kMlsLengthCount; ++length) picks.emplace_back(7, length);
  for (const auto& [rate, length] : picks) {
      SCOPED_TRACE(::testing::Message() << plat::kSampleRates[size_t(rate)] << " Hz, "
                                        << kMlsLengthTexts[length]);
      ASSERT_TRUE(plat::SelectRow(page_, kRate, 5));
      ASSERT_TRUE(plat::SelectRow(page_, kLength, 2));
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(page_, kLong, "400.0"));
      ASSERT_TRUE(plat::ReplaceText(page_, kShort, "2.0"));  // the long window's edit left
      ASSERT_TRUE(Messages().empty()) << Messages()[0];
      ASSERT_TRUE(plat::SelectRow(page_, kRate, rate));
      checkPick(400.0, holds(rate, 2));
      const double afterRate = std::atof(MlsSettings.longWindowText);
      ASSERT_TRUE(plat::SelectRow(page_, kLength, length));
      checkPick(afterRate, holds(rate, length));
      EXPECT_EQ(MlsRateHz(MlsSettings), plat::kSampleRates[size_t(rate)]);
      EXPECT_EQ(MlsSettings.length, length);

      plat::QueueFileAnswer(path_);
      Popup(kSaveSettings);
      ASSERT_TRUE(Messages().empty()) << Messages()[0];
      const std::vector<uint8_t> saved = plat::testing::FileBytes(path_);
      const double longMs = std::atof(MlsSettings.longWindowText);
      ASSERT_NO_FATAL_FAILURE(Load(saved));
      ASSERT_TRUE(Messages().empty()) << Messages()[0];
      EXPECT_EQ(MlsRateHz(MlsSettings), plat::kSampleRates[size_t(rate)]);
      EXPECT_EQ(MlsSettings.length, length);
      EXPECT_NEAR(std::atof(plat::GetDlgItemText(page_, kLong).c_str()), longMs, 0.005);
      // Saved again, the same words: the window time too, shown at the rate it was picked at.
      ASSERT_NO_FATAL_FAILURE(ExpectSavedAgainAlike(saved));
    }
  // The last pick (192 kHz, 262,143 points: 170.66 ms from the pick at 32,767) kept at the exit.
  const std::string kept = MlsSettings.longWindowText;
  ASSERT_TRUE(plat::SelectRow(page_, kLength, 0));  // 8,191 points: 42.66 ms
  plat::ClearMessageBoxRecord();
  const std::vector<std::string> said = RestartOnEditedPreferences([](std::vector<char>&) {});
  EXPECT_TRUE(said.empty()) << said[0];
  EXPECT_EQ(MlsSettings.length, 0);
  EXPECT_LE(std::atof(MlsSettings.longWindowText), holds(7, 0));
  EXPECT_NE(kept, MlsSettings.longWindowText);
}

// The MLS page's saved impulse read back through "Use Saved Buffer" sets the rate and length it
// was measured at, 96 kHz and 32,767 points: they hold (2^15 - 1) / 96,000 s = 341.3229 ms, so
// the long window of 400 ms typed at 48 kHz comes down to 341.32 ms, and the page says so as a
// pick of that rate does, shows the rate, the length, the window and its band, Fl =
// 1.8 / (0.22 x 0.34132 s) = 24.0 Hz, and the width's 30,000 samples as 312.5 ms. The settings
// then saved load back without a word and save again word for word, and the program starts on
// its preferences without a word. The import once set the rate and length and said nothing:
// the page showed 48 kHz, 400 ms and 625 ms.
TEST_F(SettingsFileChecks, AnImportedImpulseBringsTheWindowsInsideItsRecordAndSaysSo) {
  constexpr int32_t kRate = 10120, kLength = 10144, kLong = 10401, kShort = 10402;
  constexpr int32_t kTime = 10230, kBand = 134, kRun = 10102, kSaveIr = 10196, kSaved = 10199;
  const std::string fitted = "Long Window 400 Out Of Range (1-341.323 ms): Now 341.32 ms";
  const std::string impulse = std::string(::testing::TempDir()) + "kv_fits_96k.res";
  // 96 kHz picked at the built-in 32,767 points brings the window down, then 65,535 points.
  ASSERT_NO_FATAL_FAILURE(OpenOnIdentity(kTabMls, true));
  ASSERT_EQ(Messages(), std::vector<std::string>{fitted});
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::SelectRow(page_, kLength, 2));  // "32767" again
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  ASSERT_TRUE(Press(kRun));
  ASSERT_TRUE(WaitForRun());
  plat::QueueFileAnswer(impulse);
  ASSERT_TRUE(Press(kSaveIr));
  ASSERT_TRUE(Messages().empty()) << Messages()[0];

  // At 48 kHz the same sequence holds 682.6 ms: a long window of 400 ms is taken.
  ASSERT_TRUE(plat::SelectRow(page_, kRate, 5));
  EXPECT_EQ(plat::GetDlgItemText(page_, kTime), "625.000");
  ASSERT_TRUE(plat::ReplaceText(page_, kLong, "400.0"));
  ASSERT_TRUE(plat::ReplaceText(page_, kShort, "2.0"));  // the long window's edit left
  ASSERT_TRUE(Messages().empty()) << Messages()[0];

  ASSERT_TRUE(Press(kSaved));
  ASSERT_EQ(MlsSettings.useSavedBuffer, 1);
  plat::QueueFileAnswer(impulse);
  ASSERT_TRUE(Press(kRun));
  ASSERT_TRUE(WaitForRun());
  EXPECT_EQ(Messages(), std::vector<std::string>{fitted});
  EXPECT_EQ(MlsRateHz(MlsSettings), 96000u);
  EXPECT_EQ(plat::ComboGetCurSel(page_, kRate), 6);
  EXPECT_EQ(plat::ListGetCurSel(page_, kLength), 2);
  EXPECT_EQ(plat::GetDlgItemText(page_, kLong), "341.32");
  EXPECT_STREQ(MlsSettings.longWindowText, "341.32");
  EXPECT_EQ(plat::GetDlgItemText(page_, kBand), "Fl=24.0 Fh=4091");
  EXPECT_EQ(plat::GetDlgItemText(page_, kTime), "312.500");
  // The window as the import left it is the accepted one: leaving its edit says nothing.
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page_, kLong, "341.32"));
  ASSERT_TRUE(plat::ReplaceText(page_, kShort, "2.0"));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];

  plat::QueueFileAnswer(path_);
  Popup(kSaveSettings);
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  const std::vector<uint8_t> saved = plat::testing::FileBytes(path_);
  ASSERT_NO_FATAL_FAILURE(Load(saved));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(plat::GetDlgItemText(page_, kLong), "341.32");
  ASSERT_NO_FATAL_FAILURE(ExpectSavedAgainAlike(saved));
  const std::vector<std::string> said = RestartOnEditedPreferences([](std::vector<char>&) {});
  EXPECT_TRUE(said.empty()) << said[0];
  EXPECT_EQ(MlsRateHz(MlsSettings), 96000u);
  EXPECT_EQ(MlsSettings.length, 2);
  EXPECT_STREQ(MlsSettings.longWindowText, "341.32");
}

// A WAV impulse recorded at 96 kHz, read through "Use Saved Buffer" on the page at 48 kHz:
// the page takes the file's rate, and the 400 ms long window, longer than the 32,767-point
// record at that rate, is brought inside it and said, as a rate picked in the list is.
TEST_F(SettingsFileChecks, AWavImpulseSetsItsRateAndBringsTheWindowsInside) {
  constexpr int32_t kRate = 10120, kLength = 10144, kLong = 10401, kShort = 10402;
  constexpr int32_t kRun = 10102, kSaved = 10199;
  const std::string wav = std::string(::testing::TempDir()) + "kv_fits_96k.wav";
  std::vector<uint8_t> b;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  const uint32_t samples = 2000;
  tag("RIFF"), put(36 + 2 * samples, 4), tag("WAVE"), tag("fmt "), put(16, 4), put(1, 2);
  put(1, 2), put(96000, 4), put(96000 * 2, 4), put(2, 2), put(16, 2), tag("data");
  put(2 * samples, 4);
  for (uint32_t k = 0; k < samples; ++k) put(k == 100 ? 20000u : 0u, 2);
  std::FILE* f = std::fopen(wav.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(b.data(), 1, b.size(), f), b.size());
  std::fclose(f);

  ASSERT_NO_FATAL_FAILURE(OpenOnIdentity(kTabMls));
  ASSERT_EQ(MlsRateHz(MlsSettings), 48000u);
  ASSERT_TRUE(plat::SelectRow(page_, kLength, 2));  // "32767"
  ASSERT_TRUE(plat::ReplaceText(page_, kLong, "400.0"));
  ASSERT_TRUE(plat::ReplaceText(page_, kShort, "2.0"));
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(Press(kSaved));
  ASSERT_EQ(MlsSettings.useSavedBuffer, 1);
  plat::QueueFileAnswer(wav);
  plat::QueueMessageBoxAnswer(plat::kAnswerOk);
  ASSERT_TRUE(Press(kRun));
  ASSERT_TRUE(WaitForRun());
  ASSERT_EQ(Messages().size(), 2u) << Messages()[0];
  EXPECT_NE(Messages()[0].find("Sampling = 96000"), std::string::npos) << Messages()[0];
  EXPECT_EQ(Messages()[1], "Long Window 400 Out Of Range (1-341.323 ms): Now 341.32 ms");
  EXPECT_EQ(MlsRateHz(MlsSettings), 96000u);
  EXPECT_EQ(plat::ComboGetCurSel(page_, kRate), 6);
  EXPECT_EQ(plat::GetDlgItemText(page_, kLong), "341.32");
  EXPECT_EQ(ImpulseInChannel[150], 20000.0f);
}

// The sweep page's rate shown with the width's time at it: 30,000 samples are 312.5 ms at
// 96 kHz, 625 ms at 48 kHz, whether the rate is picked or set by a saved capture read back
// through "Use Saved Buffer". The time once kept the rate before the pick or the read.
TEST_F(SettingsFileChecks, TheSweepPagesWindowTimeFollowsItsRatePickedOrRead) {
  constexpr int32_t kRate = 10120, kTime = 10230, kRun = 10102, kSaveIr = 10196, kSaved = 10199;
  const std::string capture = std::string(::testing::TempDir()) + "kv_fits_96k.ess";
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ASSERT_NO_FATAL_FAILURE(RunIdentity(kTabSweep, 0, true));
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(plat::GetDlgItemText(page_, kTime), "312.500");
  plat::QueueFileAnswer(capture);
  ASSERT_TRUE(Press(kSaveIr));
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  ASSERT_TRUE(plat::SelectRow(page_, kRate, 1));  // "48000"
  EXPECT_EQ(plat::GetDlgItemText(page_, kTime), "625.000");
  ASSERT_TRUE(Press(kSaved));
  ASSERT_EQ(EssSettings.useSavedBuffer, 1);
  plat::QueueFileAnswer(capture);
  ASSERT_TRUE(Press(kRun));
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(EssSettings.rateIndex, 2);
  EXPECT_EQ(plat::ComboGetCurSel(page_, kRate), 2);
  EXPECT_EQ(plat::GetDlgItemText(page_, kTime), "312.500");
  EXPECT_STREQ(MlsSettings.windowTimeText, "312.500");
}

}  // namespace
}  // namespace kv::settings_file_checks_test
