// The "Add dB" edit of the MLS and sweep pages (one text, shared with the turntable page), set
// as the user sets it: a text that is no number, or an offset beyond a measurement's +-200 dB,
// is refused by "IR -> SPL" with its message before anything is written, and again when the
// edit is left, which brings back the last offset within the range; an offset within the range
// is added to every level. The identity device on the virtual loopback gives an impulse of
// known level: twice the played peak, 24-bit words at level 10, 20 log10(2 x 83,386 x 256 /
// 65,536 x 10) = 76.28 dB, read whole by a rectangular window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "measurement/processing/ess_run.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/tests/ess_page_fixture.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv::add_db_checks_test {
namespace {

constexpr int32_t kTabMls = 0;
constexpr int32_t kTabSweep = 1;
constexpr int32_t kAddDb = 10170, kWidth = 10149, kIrToSpl = 10151;

// A text typed into "Add dB": refused with `message`, or accepted adding `offset` dB.
struct Step {
  const char* typed;
  const char* message;  // null: accepted
  double offset;        // dB, when accepted
};

class AddDbTest : public EssScreenTest {
 protected:
  // Tab `tab` at 48 kHz and 65,536 points, no smoothing, output level 10 %, the identity run
  // and waited for, a rectangular window of 480 samples.
  void RunRectangularIdentity(int32_t tab) {
    ASSERT_NO_FATAL_FAILURE(RunIdentity(tab));
    ASSERT_TRUE(plat::SelectRow(page_, 10148, 2));  // "Rectangular"
    ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "480"));
  }
};

// Typed key by key into the focused edit, each refused text is taken while typed, refused by
// "IR -> SPL" (the driver record byte for byte as it was) and refused again when the edit is
// left for the width edit, the last accepted offset back in the edit and the text. Each
// accepted text converts to the plain level plus its offset, written here as a number.
TEST_F(AddDbTest, BothPagesRefuseOffsetsBeyondTheRangeAndAddTheOthers) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  const double plain = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);  // 76.28 dB
  const Step steps[] = {
      {"0.0", nullptr, 0.0},
      {"abc", "Add dB abc Out Of Range (-200-200 dB)", 0.0},
      {"12.5", nullptr, 12.5},
      {"1e30", "Add dB 1e+30 Out Of Range (-200-200 dB)", 0.0},
      {"nan", "Add dB nan Out Of Range (-200-200 dB)", 0.0},
      {"700", "Add dB 700 Out Of Range (-200-200 dB)", 0.0},
      {"-3.5", nullptr, -3.5},
      {"-200.5", "Add dB -200.5 Out Of Range (-200-200 dB)", 0.0},
      {"3dB", "Add dB 3dB Out Of Range (-200-200 dB)", 0.0},
      {"2,5", "Add dB 2,5 Out Of Range (-200-200 dB)", 0.0},
      {"0x10", "Add dB 0x10 Out Of Range (-200-200 dB)", 0.0},
      {"0x1p4", "Add dB 0x1p4 Out Of Range (-200-200 dB)", 0.0},
      {"infinity", "Add dB infinity Out Of Range (-200-200 dB)", 0.0},
      {"nan(1)", "Add dB nan(1) Out Of Range (-200-200 dB)", 0.0},
      {"-150", nullptr, -150.0},
      {"-200", nullptr, -200.0},
      {"200", nullptr, 200.0},
      {"6 ", nullptr, 6.0},
  };
  for (const int32_t tab : {kTabMls, kTabSweep}) {
    ASSERT_NO_FATAL_FAILURE(RunRectangularIdentity(tab));
    std::vector<float> level0;
    std::string kept = plat::GetDlgItemText(page_, kAddDb);
    for (const Step& s : steps) {
      SCOPED_TRACE(::testing::Message() << (tab == kTabMls ? "MLS" : "sweep") << ", typed \""
                                        << s.typed << "\"");
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, s.typed));
      ASSERT_STREQ(MlsSettings.addDbText, s.typed);  // taken while typing
      std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 1.0f);
      const std::vector<uint8_t> before = DriverBytes();
      ASSERT_TRUE(Press(kIrToSpl));
      if (s.message != nullptr) {
        ASSERT_EQ(Messages(), std::vector<std::string>{s.message});
        EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
        EXPECT_TRUE(DriverBytes() == before);
        ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "480"));  // leaving the edit
        EXPECT_EQ(Messages(), (std::vector<std::string>{s.message, s.message}));
        EXPECT_EQ(plat::GetDlgItemText(page_, kAddDb), kept);
        EXPECT_EQ(std::string(MlsSettings.addDbText), kept);
        continue;
      }
      ASSERT_TRUE(Messages().empty()) << Messages()[0];
      const float* spl = CurrentDriverRecord->curves.spl_db;
      // The calibration curves are in use (the defaults): the range's ends convert as exactly
      // as any other offset.
      EXPECT_NEAR(spl[PointAt(1000.0)], plain + s.offset, 0.05);
      if (level0.empty()) level0.assign(spl, spl + kGridPoints);
      // Every point of the band moves by the offset.
      for (int32_t j = PointAt(30.0); j <= PointAt(15000.0); ++j)
        ASSERT_NEAR(spl[j] - level0[size_t(j)], s.offset, 1e-3) << j;
      ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "480"));  // leaving the edit: kept
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
      EXPECT_STREQ(MlsSettings.addDbText, s.typed);
      kept = s.typed;
    }
  }
}

// Offsets written in more characters than "Add dB" keeps (ten), typed key by key and "IR ->
// SPL" pressed without leaving the edit: refused whole, never read as their first ten
// characters ("1.0000e+00" would add 1 dB), the driver record byte for byte as it was and the
// last accepted offset back in the edit; the same offsets in ten characters add their value.
TEST_F(AddDbTest, OffsetsLongerThanTheFieldAreRefusedWholeByTheConversion) {
  Preferences.sampleWidth = 1;
  OpenEssPage();
  const double plain = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);  // 76.28 dB
  const Step steps[] = {
      {"1.0000e+002", "Add dB 1.0000e+002 Too Long (At Most 10 Characters)", 0.0},
      {"1.0000e+02", nullptr, 100.0},
      {"-1.5000e+002", "Add dB -1.5000e+002 Too Long (At Most 10 Characters)", 0.0},
      {"-1.500e+02", nullptr, -150.0},
      {"5.0000e-001", "Add dB 5.0000e-001 Too Long (At Most 10 Characters)", 0.0},
      {"200.00000001", "Add dB 200.00000001 Out Of Range (-200-200 dB)", 0.0},
      {"5.0000e-01", nullptr, 0.5},
  };
  for (const int32_t tab : {kTabMls, kTabSweep}) {
    ASSERT_NO_FATAL_FAILURE(RunRectangularIdentity(tab));
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
    ASSERT_TRUE(Press(kIrToSpl));
    const std::vector<float> level0(CurrentDriverRecord->curves.spl_db,
                                    CurrentDriverRecord->curves.spl_db + kGridPoints);
    ASSERT_NEAR(level0[size_t(PointAt(1000.0))], plain, 0.05);
    std::string kept = "0.0";
    for (const auto& s : steps) {
      SCOPED_TRACE(::testing::Message() << (tab == kTabMls ? "MLS" : "sweep") << ", typed \""
                                        << s.typed << "\"");
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, s.typed));
      EXPECT_EQ(plat::GetDlgItemText(page_, kAddDb), s.typed);
      std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 1.0f);
      const std::vector<uint8_t> before = DriverBytes();
      ASSERT_TRUE(Press(kIrToSpl));
      if (s.message != nullptr) {
        EXPECT_EQ(Messages(), std::vector<std::string>{s.message});
        EXPECT_TRUE(DriverBytes() == before);
        EXPECT_EQ(plat::GetDlgItemText(page_, kAddDb), kept);
        EXPECT_EQ(std::string(MlsSettings.addDbText), kept);
        continue;
      }
      ASSERT_TRUE(Messages().empty()) << Messages()[0];
      const float* spl = CurrentDriverRecord->curves.spl_db;
      for (int32_t j = PointAt(30.0); j <= PointAt(15000.0); ++j)
        ASSERT_NEAR(spl[j] - level0[size_t(j)], s.offset, 1e-3) << j;
      kept = s.typed;
    }
  }
}

}  // namespace
}  // namespace kv::add_db_checks_test
