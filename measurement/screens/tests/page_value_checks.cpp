// The measurement pages' edits whose numbers feed "IR -> SPL", "VariableWin->SPL" and "IR -> Zin",
// set as the user sets them: each text typed key by key into the focused edit is taken while
// typed; a text that is not one finite number within the field's range is refused by the
// conversion before anything is written and again when the edit is left, which brings back
// the last accepted text whole. The identity device on the virtual loopback gives an impulse
// of known level: twice the played peak, 24-bit words at level 10, 20 log10(2 x 83,386 x 256 /
// 65,536 x 10) = 76.28 dB, read whole by a rectangular window from 16 samples on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "measurement/processing/ess_run.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/tests/ess_page_fixture.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "store/global_store.h"

namespace kv::page_value_checks_test {
namespace {

constexpr int32_t kTabMls = 0;
constexpr int32_t kTabSweep = 1;
constexpr int32_t kPulseDelay = 10147, kWidth = 10149, kIrToSpl = 10151, kAddDb = 10170;
constexpr int32_t kHarmonics = 10124, kHarmonicsAddDb = 10174, kCalFactor = 10129;
constexpr int32_t kLong = 10401, kShort = 10402, kVariableWindow = 10400, kLength = 10144;
constexpr int32_t kRun = 10102, kFrontText = 10236, kResistor = 10139, kLeadR = 10380;
constexpr int32_t kIrToZin = 10159, kPreEmphasis = 10228, kTime = 10230, kDelayMs = 10189;
constexpr int32_t kCutoff = 10370, kQ = 10371, kSlope = 10372, kFilterActive = 10373;
const double kIdentityDb = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);

struct Typed {
  const char* text;
  const char* message;  // null: accepted
};

class PageValueTest : public EssScreenTest {
 protected:
  // Tab `tab` with the identity run and a rectangular window of 480 samples, left: accepted.
  void RunRectangularIdentity(int32_t tab) {
    ASSERT_NO_FATAL_FAILURE(RunIdentity(tab));
    ASSERT_TRUE(plat::SelectRow(page_, 10148, 2));  // "Rectangular"
    ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "480"));
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));  // the width edit left
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
  }
  // `steps` typed into edit `id` in turn; each refused text is refused by pressing `button` (the
  // driver record byte for byte as it was) and again when the edit is left for `other`, the last
  // accepted text back in the edit; each accepted text converts without a message, to the
  // identity's level at 1 kHz when `level`.
  void TypeEach(int32_t id, int32_t other, int32_t button, const std::vector<Typed>& steps,
                const char* tabName, bool level = true) {
    std::string kept = plat::GetDlgItemText(page_, id);
    for (const Typed& s : steps) {
      SCOPED_TRACE(::testing::Message() << tabName << ", edit " << id << ", typed \"" << s.text
                                        << "\"");
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(page_, id, s.text));
      ASSERT_EQ(plat::GetDlgItemText(page_, id), s.text);
      std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 1.0f);
      const std::vector<uint8_t> before = DriverBytes();
      ASSERT_TRUE(Press(button));
      if (s.message != nullptr) {
        ASSERT_EQ(Messages(), std::vector<std::string>{s.message});
        EXPECT_TRUE(DriverBytes() == before);
        ASSERT_TRUE(plat::ReplaceText(page_, other, plat::GetDlgItemText(page_, other)));
        EXPECT_EQ(Messages(), (std::vector<std::string>{s.message, s.message}));
        EXPECT_EQ(plat::GetDlgItemText(page_, id), kept);
        continue;
      }
      ASSERT_TRUE(Messages().empty()) << Messages()[0];
      if (level) {
        EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[PointAt(1000.0)], kIdentityDb, 0.05);
      }
      ASSERT_TRUE(plat::ReplaceText(page_, other, plat::GetDlgItemText(page_, other)));
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
      kept = s.text;
    }
  }
};

// The pulse delay on both pages: a text that is no number, has more after its number, or lies
// beyond what its field of the settings file holds (-99.999999 to 999.999999 ms) is refused; a
// delay of no time converts the identity at its level.
TEST_F(PageValueTest, BothPagesRefusePulseDelaysBeyondTheRange) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  const std::vector<Typed> steps = {
      {"0.0", nullptr},
      {"nan", "Pulse Delay nan Out Of Range (-99.999999-999.999999 ms)"},
      {"1e300", "Pulse Delay 1e+300 Out Of Range (-99.999999-999.999999 ms)"},
      {"0", nullptr},
      {"inf", "Pulse Delay inf Out Of Range (-99.999999-999.999999 ms)"},
      {"1000", "Pulse Delay 1000 Out Of Range (-99.999999-999.999999 ms)"},
      {"-100", "Pulse Delay -100 Out Of Range (-99.999999-999.999999 ms)"},
      {"2ms", "Pulse Delay 2ms Out Of Range (-99.999999-999.999999 ms)"},
      {"", "Pulse Delay  Out Of Range (-99.999999-999.999999 ms)"},
      {"0.000", nullptr},
  };
  for (const int32_t tab : {kTabMls, kTabSweep}) {
    ASSERT_NO_FATAL_FAILURE(RunRectangularIdentity(tab));
    TypeEach(kPulseDelay, kAddDb, kIrToSpl, steps, tab == kTabMls ? "MLS" : "sweep");
  }
}

// A refused width puts back the last accepted width whole: "480" accepted and left, then "48 0"
// typed (through "48 ", which alone would be a width) and left brings back "480", and the
// conversion reads 480 samples: a rectangular window of 48 samples from sample 52 would not
// reach the identity's peak at 60 + 100.
TEST_F(PageValueTest, ARefusedWidthPutsBackTheLastAcceptedWidthWhole) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  for (const int32_t tab : {kTabMls, kTabSweep}) {
    SCOPED_TRACE(tab == kTabMls ? "MLS" : "sweep");
    ASSERT_NO_FATAL_FAILURE(RunIdentity(tab, 100));
    ASSERT_TRUE(plat::SelectRow(page_, 10148, 2));  // "Rectangular"
    ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "480"));
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "48 0"));
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("Window Width 48 0 Out Of Range (16-", 0), 0u) << Messages()[0];
    EXPECT_EQ(plat::GetDlgItemText(page_, kWidth), "480");
    EXPECT_STREQ(MlsSettings.windowWidthText, "480");
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(Press(kIrToSpl));
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    // The delayed peak reads up to 0.15 dB low: the grid's mean of bins turned 0.01 rad apart.
    EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[PointAt(1000.0)], kIdentityDb, 0.15);
  }
}

// The sweep page's harmonics "Add dB", with the harmonics on: the same range as the SPL offset.
TEST_F(PageValueTest, TheSweepPageRefusesHarmonicOffsetsBeyondTheRange) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ASSERT_NO_FATAL_FAILURE(RunRectangularIdentity(kTabSweep));
  ASSERT_TRUE(Press(kHarmonics));
  ASSERT_EQ(EssSettings.harmonics, 1);
  const std::vector<Typed> steps = {
      {"20.0", nullptr},
      {"nan", "Add dB nan Out Of Range (-200-200 dB)"},
      {"1e300", "Add dB 1e+300 Out Of Range (-200-200 dB)"},
      {"inf", "Add dB inf Out Of Range (-200-200 dB)"},
      {"700", "Add dB 700 Out Of Range (-200-200 dB)"},
      {"20x", "Add dB 20x Out Of Range (-200-200 dB)"},
      {"-200", nullptr},
  };
  TypeEach(kHarmonicsAddDb, kAddDb, kIrToSpl, steps, "sweep");
  EXPECT_STREQ(EssSettings.harmonicsAddDbText, "-200");
}

// The MLS page's "Add dB" is read whole: "3.0000e+01" adds 30 dB as on the sweep page, not the
// 3 dB of its first nine characters; a text longer than its field's ten is held whole and refused
// whole.
TEST_F(PageValueTest, TheMlsPageReadsTheWholeAddDbText) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ASSERT_NO_FATAL_FAILURE(RunRectangularIdentity(kTabMls));
  const struct {
    const char* typed;
    double offset;
  } cases[] = {{"3.0000e+01", 30.0}, {"1.2345e-02", 0.012345}, {"-1.500e+02", -150.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, c.typed));
    ASSERT_TRUE(Press(kIrToSpl));
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[PointAt(1000.0)], kIdentityDb + c.offset, 0.01);
  }
  ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "-200.000010"));
  EXPECT_EQ(plat::GetDlgItemText(page_, kAddDb), "-200.000010");  // every key typed
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(Press(kIrToSpl));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Add dB -200.000010 Out Of Range (-200-200 dB)"});
}

// "Var. Windows" on a 8,191-point MLS at 48 kHz: texts with anything after their number are
// refused, and so is a long window past the record (no width above N - 1 = 8,191 samples, 170.646
// ms); a window inside it converts the identity at its level.
TEST_F(PageValueTest, VariableWindowsTakeWholeTextsInsideTheRecord) {
  ASSERT_NO_FATAL_FAILURE(OpenOnIdentity(kTabMls));
  ASSERT_TRUE(plat::SelectRow(page_, kLength, 0));  // "8191"
  ASSERT_TRUE(plat::SelectRow(page_, 10148, 2));    // "Rectangular"
  RunMls();
  const char* range = " Out Of Range (1-170.646 ms)";
  const struct {
    int32_t id;
    const char* typed;
    std::string message;  // "": converts
  } cases[] = {
      {kLong, "100abc", std::string("Long Window 100abc") + range},
      {kLong, "500", std::string("Long Window 500") + range},
      {kLong, "170.7", std::string("Long Window 170.7") + range},
      {kLong, "170", ""},
      {kShort, "5x", "Short Window 5x Out Of Range (1-50 ms)"},
      {kShort, "5", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    plat::ClearMessageBoxRecord();
    const std::string kept = plat::GetDlgItemText(page_, c.id);
    ASSERT_TRUE(plat::ReplaceText(page_, c.id, c.typed));
    std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 1.0f);
    const std::vector<uint8_t> before = DriverBytes();
    ASSERT_TRUE(Press(kVariableWindow));
    if (!c.message.empty()) {
      ASSERT_EQ(Messages(), std::vector<std::string>{c.message});
      EXPECT_TRUE(DriverBytes() == before);
      ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));  // leaving the edit
      EXPECT_EQ(Messages(), (std::vector<std::string>{c.message, c.message}));
      EXPECT_EQ(plat::GetDlgItemText(page_, c.id), kept);
      continue;
    }
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[PointAt(1000.0)], kIdentityDb, 0.05);
  }
}

// The Zin "Cal=" factor on both pages: a factor is taken once its whole text lies within 0.5 to
// 2.0 (the jig's two channels within 6 dB); leaving the edit with any other text refuses it
// and brings back the factor last accepted, though the keys passed through others ("1.5x").
TEST_F(PageValueTest, TheZinCalibrationFactorIsTakenOnlyInsideItsRange) {
  OpenEssPage();
  for (const int32_t tab : {kTabMls, kTabSweep}) {
    SCOPED_TRACE(tab == kTabMls ? "MLS" : "sweep");
    ASSERT_NO_FATAL_FAILURE(ShowTab(tab));
    float& factor =
        tab == kTabMls ? MlsSettings.zinCalibrationFactor : EssSettings.zinCalibrationFactor;
    ASSERT_TRUE(plat::ReplaceText(page_, kCalFactor, "1.25"));
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
    EXPECT_EQ(factor, 1.25f);
    for (const char* typed : {"3", "0.4", "nan", "1.5x", "", "1e300"}) {
      SCOPED_TRACE(typed);
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(page_, kCalFactor, typed));  // "1.5x" passes through "1.5"
      ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0], std::string("Zin Calibration Factor ") +
                                   (std::string(typed) == "1e300" ? "1e+300" : typed) +
                                   " Out Of Range (0.5-2)");
      EXPECT_EQ(plat::GetDlgItemText(page_, kCalFactor), "1.250000");
      EXPECT_EQ(factor, 1.25f);
    }
  }
}

// The front window on both pages: whole samples from 0 to the 64 the conversions take. With the
// front taper off it shapes no window here, so every accepted text converts the identity whole.
TEST_F(PageValueTest, BothPagesTakeWholeFrontWindowsUpTo64) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  const std::vector<Typed> steps = {
      {"6", nullptr},
      {"6x", "Front Window 6x Out Of Range (0-64 samples)"},
      {"6.5", "Front Window 6.5 Out Of Range (0-64 samples)"},
      {"-1", "Front Window -1 Out Of Range (0-64 samples)"},
      {"nan", "Front Window nan Out Of Range (0-64 samples)"},
      {"64", nullptr},
      {"0", nullptr},
  };
  for (const int32_t tab : {kTabMls, kTabSweep}) {
    ASSERT_NO_FATAL_FAILURE(RunRectangularIdentity(tab));
    TypeEach(kFrontText, kAddDb, kIrToSpl, steps, tab == kTabMls ? "MLS" : "sweep");
    ASSERT_TRUE(plat::ReplaceText(page_, kFrontText, "6"));
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
  }
}

// The impedance jig's reference resistor and lead resistance on both pages, pressed into
// "IR -> Zin": a resistor of 0.1 to 10,000 ohm and a lead of 0 to 1,000 ohm, whole texts.
TEST_F(PageValueTest, BothPagesRefuseResistancesBeyondTheRange) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  const std::vector<Typed> resistor = {
      {"47.5", nullptr},
      {"0", "Reference Resistor 0 Out Of Range (0.1-10000 ohm)"},
      {"-180", "Reference Resistor -180 Out Of Range (0.1-10000 ohm)"},
      {"180 ohm", "Reference Resistor 180 ohm Out Of Range (0.1-10000 ohm)"},
      {"1e300", "Reference Resistor 1e+300 Out Of Range (0.1-10000 ohm)"},
      {"180.0", nullptr},
  };
  const std::vector<Typed> lead = {
      {"0.25", nullptr},
      {"-0.5", "Lead Resistance -0.5 Out Of Range (0-1000 ohm)"},
      {"nan", "Lead Resistance nan Out Of Range (0-1000 ohm)"},
      {"0.2.5", "Lead Resistance 0.2.5 Out Of Range (0-1000 ohm)"},
      {"0.00", nullptr},
  };
  for (const int32_t tab : {kTabMls, kTabSweep}) {
    const char* name = tab == kTabMls ? "MLS" : "sweep";
    ASSERT_NO_FATAL_FAILURE(RunRectangularIdentity(tab));
    TypeEach(kResistor, kAddDb, kIrToZin, resistor, name, false);
    TypeEach(kLeadR, kAddDb, kIrToZin, lead, name, false);
  }
}

// The matched filter's texts, with the filter active: the whole text within its range, else the
// filter's own range message from "IR -> SPL" and again as the edit is left.
TEST_F(PageValueTest, TheMatchedFilterTakesOnlyWholeTextsInsideItsRanges) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ASSERT_NO_FATAL_FAILURE(RunRectangularIdentity(kTabMls));
  ASSERT_TRUE(Press(kFilterActive));
  ASSERT_EQ(MlsSettings.matchedFilterActive, 1);
  const char* cutoff = "Filter Cut-Off Frequency Out Of Range (5-1000Hz)";
  const char* q = "Filter Q-factor Out Of Range (0.25-2.0)";
  const char* slope = "Filter Slope Out Of Range (1.0-6.0)";
  TypeEach(kCutoff, kAddDb, kIrToSpl,
           {{"80.0", nullptr}, {"80x", cutoff}, {"4.99", cutoff}, {"", cutoff}, {"1000", nullptr}},
           "cut-off", false);
  TypeEach(kQ, kAddDb, kIrToSpl, {{"0.70", nullptr}, {"0.7 0", q}, {"2.01", q}, {"0.25", nullptr}},
           "Q", false);
  TypeEach(kSlope, kAddDb, kIrToSpl,
           {{"4.0", nullptr}, {"4,0", slope}, {"inf", slope}, {"6", nullptr}}, "slope", false);
}

// The MLS page's run reads the pre-emphasis corner (0, off, or 0.1 to 20,000 Hz: the filter
// divides by it, and a vanishing corner made the played sequence NaN) and the front window:
// a text beyond them refuses "Run MLS" before anything plays, and leaving the edit brings back
// the last accepted text; an accepted corner runs.
TEST_F(PageValueTest, TheMlsRunRefusesPreEmphasisAndFrontWindowTextsBeyondTheRange) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ASSERT_NO_FATAL_FAILURE(RunRectangularIdentity(kTabMls));
  const struct {
    int32_t id;
    const char* typed;
    const char* message;
    const char* kept;
  } cases[] = {
      {kPreEmphasis, "100Hz", "Pre-Emphasis 100Hz Out Of Range (0.1-20000 Hz)", "0.0"},
      {kPreEmphasis, "-5", "Pre-Emphasis -5 Out Of Range (0.1-20000 Hz)", "0.0"},
      {kPreEmphasis, "nan", "Pre-Emphasis nan Out Of Range (0.1-20000 Hz)", "0.0"},
      {kPreEmphasis, "30000", "Pre-Emphasis 30000 Out Of Range (0.1-20000 Hz)", "0.0"},
      {kPreEmphasis, "1e-320", "Pre-Emphasis 1e-320 Out Of Range (0.1-20000 Hz)", "0.0"},
      {kPreEmphasis, "1e-300", "Pre-Emphasis 1e-300 Out Of Range (0.1-20000 Hz)", "0.0"},
      {kPreEmphasis, "0.09", "Pre-Emphasis 0.09 Out Of Range (0.1-20000 Hz)", "0.0"},
      {kFrontText, "6 6", "Front Window 6 6 Out Of Range (0-64 samples)", "6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, c.id, c.typed));
    std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 1.0f);
    const std::vector<uint8_t> before = DriverBytes();
    ASSERT_TRUE(Press(kRun));
    ASSERT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_FALSE(MlsRunUnderWay());
    EXPECT_TRUE(DriverBytes() == before);
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));  // leaving the edit
    EXPECT_EQ(Messages(), (std::vector<std::string>{c.message, c.message}));
    EXPECT_EQ(plat::GetDlgItemText(page_, c.id), c.kept);
  }
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page_, kPreEmphasis, "100"));
  ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
  ASSERT_NO_FATAL_FAILURE(RunMls());
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_NE(MlsRun.inPeakIndex, 0);
  ASSERT_TRUE(plat::ReplaceText(page_, kPreEmphasis, "0.0"));
  ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
}

// The sweep run with its harmonics on reads the window width as the least spacing of the
// harmonics' impulses it cuts apart: a width that is no whole number of samples refuses "Run ESS"
// before anything plays ("480.5" was once cut to 480), and leaving the edit brings back the last
// accepted width; the whole width runs.
TEST_F(PageValueTest, TheSweepRunWithHarmonicsTakesOnlyWholeWidths) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  ASSERT_NO_FATAL_FAILURE(RunRectangularIdentity(kTabSweep));
  ASSERT_TRUE(Press(kHarmonics));
  ASSERT_EQ(EssSettings.harmonics, 1);
  for (const char* typed : {"480.5", "480.0001", "4.805e2", "48 0"}) {
    SCOPED_TRACE(typed);
    const std::string message =
        std::string("Window Width ") + typed + " Out Of Range (16-262143 samples)";
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, kWidth, typed));
    std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 5.0f);
    const std::vector<uint8_t> before = DriverBytes();
    ASSERT_TRUE(Press(kRun));
    ASSERT_EQ(Messages(), std::vector<std::string>{message});
    EXPECT_EQ(EssRun.busy, 0);
    EXPECT_FALSE(EssRunUnderWay());
    EXPECT_TRUE(DriverBytes() == before);
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));  // leaving the edit
    EXPECT_EQ(Messages(), (std::vector<std::string>{message, message}));
    EXPECT_EQ(plat::GetDlgItemText(page_, kWidth), "480");
    EXPECT_STREQ(MlsSettings.windowWidthText, "480");
  }
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(Press(kRun));
  ASSERT_TRUE(
      plat::uitest::PumpUntil([] { return EssRun.busy == 0 && !EssRunUnderWay(); }, 120000));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_NE(EssRun.inImpulseFlag, 0);
}

// The window time sets the width only when the width it gives is one the width edit takes (16
// to 262,143 samples, 0.3125 to 5,461.29 ms at 48 kHz); leaving the edit with any other time
// refuses it and brings back the width last accepted, and its time, though the keys passed
// through times that set a width. The "Delay Read" offset is taken only
// within 0 to 500 ms, and a refused one brings back the last accepted.
TEST_F(PageValueTest, WindowTimeAndDelayReadTakeOnlyValuesInsideTheirRanges) {
  OpenEssPage();
  for (const int32_t tab : {kTabMls, kTabSweep}) {
    SCOPED_TRACE(tab == kTabMls ? "MLS" : "sweep");
    ASSERT_NO_FATAL_FAILURE(ShowTab(tab));
    ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "480"));
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
    const std::string time = plat::GetDlgItemText(page_, kTime);
    ASSERT_EQ(time.rfind("10.000", 0), 0u) << time;  // 480 x 1000 / 48,000 ms
    for (const char* typed : {"0", "0.3", "abc", "10ms", "6000"}) {
      SCOPED_TRACE(typed);
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(page_, kTime, typed));  // "10ms" passes through "10"
      ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
      EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Window Time ") + typed +
                                                     " Out Of Range (0.3125-5461.29 ms)"});
      EXPECT_EQ(plat::GetDlgItemText(page_, kTime), time);
      EXPECT_STREQ(MlsSettings.windowWidthText, "480");
    }
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, kTime, "0.3125"));  // 15 samples and one: 16
    EXPECT_EQ(plat::GetDlgItemText(page_, kWidth), "16");
    ASSERT_TRUE(plat::ReplaceText(page_, kTime, "10"));
    EXPECT_EQ(plat::GetDlgItemText(page_, kWidth), "481");
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
    EXPECT_TRUE(Messages().empty()) << Messages()[0];

    ASSERT_NE(PreferencesRecordPtr, nullptr);
    ASSERT_TRUE(plat::ReplaceText(page_, kDelayMs, "2.5"));
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
    EXPECT_EQ(DelayReadMs(*PreferencesRecordPtr), 2.5f);
    for (const char* typed : {"nan", "-1", "501", "2.5.", ""}) {
      SCOPED_TRACE(typed);
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(page_, kDelayMs, typed));
      ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
      EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Delay Read ") + typed +
                                                     " Out Of Range (0-500 ms)"});
      EXPECT_EQ(plat::GetDlgItemText(page_, kDelayMs), "2.50");
      EXPECT_EQ(DelayReadMs(*PreferencesRecordPtr), 2.5f);
    }
    ASSERT_TRUE(plat::ReplaceText(page_, kDelayMs, "3.00"));
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
  }
}

}  // namespace
}  // namespace kv::page_value_checks_test
