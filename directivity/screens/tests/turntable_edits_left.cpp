// The turntable page's window time, front window and pre-emphasis edits in the running program,
// typed key by key and then left as a user leaves them: a text beyond its range is refused with
// the message the MLS page gives, and the last accepted text comes back whole into the edit and
// the settings the conversions read; a text within the range is kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directivity/processing/cta_display_state.h"
#include "directivity/screens/front_baffle_polar.h"
#include "directivity/screens/tests/turntable_tab_fixture.h"
#include "measurement/processing/mls_settings.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv {
namespace turntable_edits_left_test {
namespace {

constexpr int32_t kRate = 10120, kWidth = 10149, kAddDb = 10170, kPreEmphasis = 10228,
                  kTime = 10230, kFrontText = 10236;

class TurntableEditsLeftTest : public TurntableTabTest {
 protected:
  std::string Text(int32_t id) { return plat::GetDlgItemText(page_, id); }
  // Types into the edit, then leaves it for "Add dB".
  void TypeAndLeave(int32_t id, const char* typed) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, id, typed));
    ASSERT_TRUE(Messages().empty()) << Messages()[0];  // nothing said while typing
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
  }
};

TEST_F(TurntableEditsLeftTest, FrontWindowAndPreEmphasisBeyondTheirRangesAreRefusedWhenLeft) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  const struct {
    int32_t id;
    const char* typed;
    const char* message;  // null: kept
    const char* after;    // the edit and the settings text after leaving
  } steps[] = {
      {kFrontText, "64", nullptr, "64"},
      {kFrontText, "65", "Front Window 65 Out Of Range (0-64 samples)", "64"},
      {kFrontText, "6.5", "Front Window 6.5 Out Of Range (0-64 samples)", "64"},
      {kFrontText, "6 6", "Front Window 6 6 Out Of Range (0-64 samples)", "64"},
      {kFrontText, "-1", "Front Window -1 Out Of Range (0-64 samples)", "64"},
      {kFrontText, "nan", "Front Window nan Out Of Range (0-64 samples)", "64"},
      {kFrontText, "", "Front Window  Out Of Range (0-64 samples)", "64"},
      {kFrontText, "0", nullptr, "0"},
      {kPreEmphasis, "100", nullptr, "100"},
      {kPreEmphasis, "100Hz", "Pre-Emphasis 100Hz Out Of Range (0.1-20000 Hz)", "100"},
      {kPreEmphasis, "-5", "Pre-Emphasis -5 Out Of Range (0.1-20000 Hz)", "100"},
      {kPreEmphasis, "20000.5", "Pre-Emphasis 20000.5 Out Of Range (0.1-20000 Hz)", "100"},
      {kPreEmphasis, "inf", "Pre-Emphasis inf Out Of Range (0.1-20000 Hz)", "100"},
      {kPreEmphasis, "1e300", "Pre-Emphasis 1e+300 Out Of Range (0.1-20000 Hz)", "100"},
      {kPreEmphasis, "0", nullptr, "0"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.id == kFrontText ? "front window " : "pre-emphasis ") + s.typed);
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(s.id, s.typed));
    if (s.message == nullptr) {
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
    } else {
      EXPECT_EQ(Messages(), std::vector<std::string>{s.message});
      EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    }
    EXPECT_EQ(Text(s.id), s.after);
    EXPECT_STREQ(s.id == kFrontText ? MlsSettings.frontWindowText : MlsSettings.preEmphasisText,
                 s.after);
  }
  // The state beside the corner follows the text put back: 100 Hz was on, 0 is off.
  EXPECT_EQ(Text(114), "Pre-emphasis OFF");
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kPreEmphasis, "100"));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kPreEmphasis, "abc"));
  EXPECT_EQ(Text(114), "Pre-emphasis ON");
}

// At 48 kHz the width edit takes 16 to 262,143 samples, 0.3125 to 5,461.29 ms. A time beyond
// them is refused when the edit is left, though its keys passed through times that set a width,
// and the last accepted width comes back with its time; the time window ends there again.
TEST_F(TurntableEditsLeftTest, AWindowTimeBeyondTheWidthsIsRefusedAndTheLastWidthComesBack) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  ASSERT_TRUE(plat::SelectRow(page_, kRate, 5));  // 48000 Hz
  ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "480"));
  ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
  const std::string time = Text(kTime);
  ASSERT_EQ(time.rfind("10.000", 0), 0u) << time;  // 480 x 1000 / 48,000 ms
  const int32_t end = ImpulseViewState.windowEnd;
  for (const char* typed : {"0", "0.3", "abc", "10ms", "6000", "nan", "1 0"}) {
    SCOPED_TRACE(typed);
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kTime, typed));
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("Window Time ") + typed +
                                                   " Out Of Range (0.3125-5461.29 ms)"});
    EXPECT_EQ(Text(kTime), time);
    EXPECT_EQ(Text(kWidth), "480");
    EXPECT_STREQ(MlsSettings.windowWidthText, "480");
    EXPECT_EQ(ImpulseViewState.windowEnd, end);
  }
  // A window spanning t ms holds its first sample and every one up to t after it, as on the MLS
  // page: 0.3125 ms at 48 kHz is 15 sample steps, 16 samples (the narrowest width taken); 20 ms
  // is 960 steps, 961 samples.
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kTime, "0.3125"));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(Text(kWidth), "16");
  EXPECT_EQ(ImpulseViewState.windowEnd, end - 480 + 16);
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kTime, "20"));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(Text(kWidth), "961");
  EXPECT_EQ(ImpulseViewState.windowEnd, end + 481);
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kTime, "-4"));
  EXPECT_EQ(Text(kWidth), "961");
  EXPECT_EQ(Text(kTime), "20.0208");  // the width's time, 961 x 1000 / 48,000 ms
}

// The matched filter's three texts, typed key by key and left: a text beyond the filter's range
// is refused with the filter's own message, and the last accepted text comes back whole into
// the edit and the settings the conversions read.
TEST_F(TurntableEditsLeftTest, MatchedFilterTextsBeyondTheirRangesAreRefusedWhenLeft) {
  constexpr int32_t kCutoff = 10370, kQ = 10371, kSlope = 10372;
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  const char* cutoff = "Filter Cut-Off Frequency Out Of Range (5-1000Hz)";
  const char* q = "Filter Q-factor Out Of Range (0.25-2.0)";
  const char* slope = "Filter Slope Out Of Range (1.0-6.0)";
  const struct {
    int32_t id;
    const char* typed;
    const char* message;  // null: kept
    const char* after;
    const char* field;
  } steps[] = {
      {kCutoff, "80.0", nullptr, "80.0", MlsSettings.filterCutoffText},
      {kCutoff, "80x", cutoff, "80.0", MlsSettings.filterCutoffText},
      {kCutoff, "4.99", cutoff, "80.0", MlsSettings.filterCutoffText},
      {kCutoff, "nan", cutoff, "80.0", MlsSettings.filterCutoffText},
      {kCutoff, "1e300", cutoff, "80.0", MlsSettings.filterCutoffText},
      {kCutoff, "1000", nullptr, "1000", MlsSettings.filterCutoffText},
      {kQ, "0.70", nullptr, "0.70", MlsSettings.filterQText},
      {kQ, "0.7 0", q, "0.70", MlsSettings.filterQText},
      {kQ, "2.01", q, "0.70", MlsSettings.filterQText},
      {kQ, "0.25", nullptr, "0.25", MlsSettings.filterQText},
      {kSlope, "4.0", nullptr, "4.0", MlsSettings.filterSlopeText},
      {kSlope, "4,0", slope, "4.0", MlsSettings.filterSlopeText},
      {kSlope, "inf", slope, "4.0", MlsSettings.filterSlopeText},
      {kSlope, "6", nullptr, "6", MlsSettings.filterSlopeText},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.typed);
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(s.id, s.typed));
    if (s.message == nullptr)
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
    else
      EXPECT_EQ(Messages(), std::vector<std::string>{s.message});
    EXPECT_EQ(Text(s.id), s.after);
    EXPECT_STREQ(s.field, s.after);
  }
}

// The polar frequency edit holds the project's Fo text: typed key by key, a text its range
// refuses is refused when left (though keys on the way stored frequencies), and the last
// accepted text comes back whole into the edit and the project; the polar plot's point follows
// the text kept (the grid's last point at or below it).
TEST_F(TurntableEditsLeftTest, APolarFrequencyOutOfItsRangeIsRefusedWhenLeft) {
  constexpr int32_t kPolarFrequency = 10195;
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  const auto pointAtOrBelow = [](double hz) {
    int32_t n = 0;
    for (int32_t i = 0; i < kGridPoints; ++i)
      if (FrequencyGrid[i] <= hz) n = i;
    return n;
  };
  const struct {
    const char* typed;
    const char* message;  // null: kept
    const char* after;
    double hz;
  } steps[] = {
      {"1000", nullptr, "1000", 1000.0},
      {"nan", "Polar Fo nan Out Of Range (0-98686.91 Hz)", "1000", 1000.0},
      {"inf", "Polar Fo inf Out Of Range (0-98686.91 Hz)", "1000", 1000.0},
      {"1e300", "Polar Fo 1e+300 Out Of Range (0-98686.91 Hz)", "1000", 1000.0},
      {"abc", "Polar Fo abc Out Of Range (0-98686.91 Hz)", "1000", 1000.0},
      {"5x", "Polar Fo 5x Out Of Range (0-98686.91 Hz)", "1000", 1000.0},
      {"7 7", "Polar Fo 7 7 Out Of Range (0-98686.91 Hz)", "1000", 1000.0},
      {"-1", "Polar Fo -1 Out Of Range (0-98686.91 Hz)", "1000", 1000.0},
      {"98686.92", "Polar Fo 98686.92 Out Of Range (0-98686.91 Hz)", "1000", 1000.0},
      {"98686.91", nullptr, "98686.91", 98686.91},
      {"2.5e3", nullptr, "2.5e3", 2500.0},
      // Ten characters are all the field keeps: one more is refused whole, never cut.
      {"1234.567891", "Polar Fo 1234.567891 Too Long (At Most 10 Characters)", "2.5e3", 2500.0},
      {"1234.56789", nullptr, "1234.56789", 1234.56789},
      // A blank text is the project's 0 Hz, the grid's first point.
      {"", nullptr, "", 0.0},
      {"1e3x", "Polar Fo 1e3x Out Of Range (0-98686.91 Hz)", "", 0.0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.typed);
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kPolarFrequency, s.typed));
    if (s.message == nullptr)
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
    else
      EXPECT_EQ(Messages(), std::vector<std::string>{s.message});
    EXPECT_EQ(Text(kPolarFrequency), s.after);
    EXPECT_STREQ(CtaPolarFrequencyText(), s.after);
    EXPECT_EQ(FrontBafflePolarBin(), pointAtOrBelow(s.hz));
  }
}

}  // namespace
}  // namespace turntable_edits_left_test
}  // namespace kv
