// The turntable page's polar scale edits ("Lowest Level [dB]", "Step Up [dB]") and the
// balloon's "Add dB" in the running program, typed key by key and left as a user leaves them: a
// keystroke's text is stored only when it passes its range, a refused text is named with the
// range when the edit is left and the stored text comes back whole; "Add" pressed while the
// balloon's edit still holds a refused text is refused again and converts nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "directivity/screens/tests/turntable_tab_fixture.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "store/global_store.h"
#include "store/side_files_state.h"
#include "system/screens/system_polar_dialog.h"

namespace kv {
namespace turntable_scale_edits_test {
namespace {

constexpr int32_t kAddDb = 10170, kLowestLevel = 10552, kStepUp = 10553, kBalloonAdd = 10642,
                  kBalloonGain = 10643;

class TurntableScaleEditsTest : public TurntableTabTest {
 protected:
  std::string Text(int32_t id) { return plat::GetDlgItemText(page_, id); }
  static const char* StoredText(int32_t id) {
    return id == kLowestLevel ? PolarLowestLevelText
           : id == kStepUp    ? PolarStepUpText
                              : TurntableAddDbText;
  }
};

TEST_F(TurntableScaleEditsTest, RefusedTextsAreNamedWhenLeftAndTheStoredTextComesBack) {
  CopyFieldText(PolarLowestLevelText, "45.0");
  CopyFieldText(PolarStepUpText, "1.3");
  CopyFieldText(TurntableAddDbText, "00.0");
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  ASSERT_EQ(Text(kLowestLevel), "45.0");
  ASSERT_EQ(Text(kStepUp), "1.3");
  ASSERT_EQ(Text(kBalloonGain), "00.0");
  const struct {
    int32_t id;
    const char* typed;
    const char* message;  // null: taken
    const char* after;    // the edit and the stored text after leaving
  } steps[] = {
      {kLowestLevel, "nan", "Lowest Level nan Out Of Range (1-100 dB)", "45.0"},
      {kLowestLevel, "inf", "Lowest Level inf Out Of Range (1-100 dB)", "45.0"},
      {kLowestLevel, "1e300", "Lowest Level 1e+300 Out Of Range (1-100 dB)", "45.0"},
      {kLowestLevel, "", "Lowest Level  Out Of Range (1-100 dB)", "45.0"},
      {kLowestLevel, "abc", "Lowest Level abc Out Of Range (1-100 dB)", "45.0"},
      {kLowestLevel, "5x", "Lowest Level 5x Out Of Range (1-100 dB)", "45.0"},
      {kLowestLevel, "7 7", "Lowest Level 7 7 Out Of Range (1-100 dB)", "45.0"},
      {kLowestLevel, "0.5", "Lowest Level 0.5 Out Of Range (1-100 dB)", "45.0"},
      {kLowestLevel, "100.5", "Lowest Level 100.5 Out Of Range (1-100 dB)", "45.0"},
      {kLowestLevel, "1", nullptr, "1"},
      {kLowestLevel, "100", nullptr, "100"},
      {kLowestLevel, "5.5e1", nullptr, "5.5e1"},
      {kStepUp, "0", "Step Up 0 Out Of Range (0.01-20 dB)", "1.3"},
      {kStepUp, "-1", "Step Up -1 Out Of Range (0.01-20 dB)", "1.3"},
      {kStepUp, "20.01", "Step Up 20.01 Out Of Range (0.01-20 dB)", "1.3"},
      {kStepUp, "nan", "Step Up nan Out Of Range (0.01-20 dB)", "1.3"},
      {kStepUp, "2dB", "Step Up 2dB Out Of Range (0.01-20 dB)", "1.3"},
      {kStepUp, "0.01", nullptr, "0.01"},
      {kStepUp, "20", nullptr, "20"},
      {kBalloonGain, "700", "Add dB 700 Out Of Range (-200-200 dB)", "00.0"},
      {kBalloonGain, "-inf", "Add dB -inf Out Of Range (-200-200 dB)", "00.0"},
      {kBalloonGain, "1e300", "Add dB 1e+300 Out Of Range (-200-200 dB)", "00.0"},
      {kBalloonGain, "6x", "Add dB 6x Out Of Range (-200-200 dB)", "00.0"},
      {kBalloonGain, "-200.5", "Add dB -200.5 Out Of Range (-200-200 dB)", "00.0"},
      {kBalloonGain, "-200", nullptr, "-200"},
      {kBalloonGain, "6.0206", nullptr, "6.0206"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.typed));
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, s.id, s.typed));
    EXPECT_TRUE(Messages().empty());
    if (s.message == nullptr) {
      EXPECT_STREQ(StoredText(s.id), s.typed);  // taken while typing
    }
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));  // leaves the edit
    if (s.message == nullptr)
      EXPECT_TRUE(Messages().empty());
    else
      EXPECT_EQ(Messages(), std::vector<std::string>{s.message});
    EXPECT_EQ(Text(s.id), s.after);
    EXPECT_STREQ(StoredText(s.id), s.after);
  }
}

// Texts are typed through others ("60x" through "6" and "60"): a passing prefix is stored on
// its way (the views follow it), but a refusal on leaving brings back the text the edit was
// last left with, whole, not the prefix ("48 0" must not become "48 ").
TEST_F(TurntableScaleEditsTest, ARefusalPutsBackTheTextLastLeftNotAPrefix) {
  CopyFieldText(PolarLowestLevelText, "45.0");
  CopyFieldText(PolarStepUpText, "1.3");
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  for (const auto& [id, typed, prefix, message, kept] :
       {std::tuple{kLowestLevel, "60x", "60", "Lowest Level 60x Out Of Range (1-100 dB)", "45.0"},
        std::tuple{kStepUp, "2 0", "2 ", "Step Up 2 0 Out Of Range (0.01-20 dB)", "1.3"}}) {
    SCOPED_TRACE(typed);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, id, typed));
    EXPECT_STREQ(StoredText(id), prefix);
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, "0.0"));
    EXPECT_EQ(Messages(), std::vector<std::string>{message});
    EXPECT_EQ(Text(id), kept);
    EXPECT_STREQ(StoredText(id), kept);
  }
}

// "Add" with the balloon's edit still holding a refused text (not yet left): the refusal, and
// the driver record unchanged byte for byte.
TEST_F(TurntableScaleEditsTest, BalloonAddRefusesWhileItsEditHoldsARefusedText) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  ASSERT_NE(CurrentDriverRecord, nullptr);
  for (const char* typed : {"700", "nan", "3 3"}) {
    SCOPED_TRACE(typed);
    ASSERT_TRUE(plat::ReplaceText(page_, kBalloonGain, typed));
    const std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(CurrentDriverRecord),
                                      reinterpret_cast<const uint8_t*>(CurrentDriverRecord + 1));
    plat::ClearMessageBoxRecord();
    Press(kBalloonAdd);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Add dB " + std::string(typed) +
                                                   " Out Of Range (-200-200 dB)"});
    EXPECT_TRUE(std::memcmp(before.data(), CurrentDriverRecord, before.size()) == 0);
  }
}

}  // namespace
}  // namespace turntable_scale_edits_test
}  // namespace kv
