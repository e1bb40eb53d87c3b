// The turntable page's texts as a user types them: the window width's table of
// window_width_spellings.h through "IRs -> SPLs" on the identity's set, and every text edit held
// to the characters its stored text keeps, so that what the edit shows is what is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "directivity/processing/cta_display_state.h"
#include "directivity/screens/tests/turntable_tab_fixture.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/tests/window_width_spellings.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "store/global_store.h"
#include "store/side_files_state.h"
#include "system/screens/system_polar_dialog.h"

namespace kv::turntable_width_spellings_test {
namespace {

using TurntableWidthSpellingTest = TurntableTabTest;

// The identity measured and saved at 0 degrees: each conversion writes the set's 0-degree rows
// and names the angles left out.
TEST_F(TurntableWidthSpellingTest, EverySpellingOfAWidthConvertsTheSetAlikeAndTheRestAreRefused) {
  ASSERT_NO_FATAL_FAILURE(RunHorizontalMls("identity"));
  ASSERT_EQ(InPeak(), 60);
  Press(10636);  // "Save At Angle"
  width_spellings::WidthPage p;
  p.page = page_;
  p.convert = 10640;  // "IRs -> SPLs"
  p.widest = "9948";  // from the start at sample 52 to the last of the 10,000 a slot keeps
  p.saidOnConverting = {"No Impulse Saved At 5 To 360 Degrees\nThose Angles Were Left Out"};
  // A width above the 65,536-point transform's 65,535 is converted through 9,948 (the typed
  // window's span as the transform lays it: 65,535 samples from 52), said once.
  p.fitted = [&p](const std::string& typed) {
    return std::vector<std::string>{"Window Width " + typed +
                                    " (Samples 52 To 65586) Reaches Past The 10000 Samples Kept "
                                    "At Each Angle (Samples 0 To 9999)\nConverted With Window "
                                    "Width 9948 (Samples 52 To 9999)\n" +
                                    p.saidOnConverting[0]};
  };
  p.mark = [] {
    std::fill_n(Project().turntable.horizontal_db[0], kGridPoints, 1.0f);
    std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 1.0f);
  };
  p.bytes = [] { return RecordBytes(); };
  p.level = [](double hz) { return double(Project().turntable.horizontal_db[0][PointAt(hz)]); };
  ASSERT_NO_FATAL_FAILURE(width_spellings::CheckWidthSpellings(p));
}

// Each text edit of the page typed key by key with more characters than its stored text keeps,
// a number its range would take: the edit shows every character, leaving it refuses the text
// whole ("<name> <text> Too Long (At Most <n> Characters)") and puts back the text before it, and
// the stored text is never the typed one cut to its first characters. (Once the edit held the
// first ten and a conversion read them: "1.0000e+002" in "Add dB" added 1 dB.)
TEST_F(TurntableWidthSpellingTest, EveryTextEditRefusesATextLongerThanItsStoredText) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  MlsAcquisitionSettings& s = MlsSettings;
  const struct {
    int32_t id;
    const char* name;
    const char* stored;  // the text the page keeps for the edit
    const char* typed;   // one character more than it keeps
    int32_t most;
  } edits[] = {
      {10641, "Pulse Delay", s.pulseDelayText, "0.000000000", 10},
      {10228, "Pre-Emphasis", s.preEmphasisText, "0.000000000", 10},
      {10170, "Add dB", s.addDbText, "1.0000e+002", 10},
      {10230, "Window Time", s.windowTimeText, "10.00000000", 10},
      {10149, "Window Width", s.windowWidthText, "480.0000000", 10},
      {10236, "Front Window", s.frontWindowText, "00000000006", 10},
      {10370, "Filter Cutoff", s.filterCutoffText, "80.00000000", 10},
      {10371, "Filter Q", s.filterQText, "0.700000000", 10},
      {10372, "Filter Slope", s.filterSlopeText, "4.000000000", 10},
      {10552, "Lowest Level", PolarLowestLevelText, "40.00000000", 10},
      {10553, "Step Up", PolarStepUpText, "10.00000000", 10},
      {10643, "Add dB", TurntableAddDbText, "1.0000e+002", 10},
      {10195, "Polar Fo", CtaPolarFrequencyText(), "2000.000001", 10},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    const bool time = e.id == 10230;  // typed through others, it sets the width on the way
    const std::string before = plat::GetDlgItemText(page_, e.id);
    const std::string stored = time ? std::string(s.windowWidthText) : std::string(e.stored);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, e.id, e.typed));
    EXPECT_EQ(plat::GetDlgItemText(page_, e.id), e.typed);
    if (!time) {
      EXPECT_NE(std::string(e.stored), std::string(e.typed).substr(0, 10));
    }
    // Left for another edit: refused whole, the text before back.
    ASSERT_TRUE(plat::ReplaceText(page_, e.id == 10170 ? 10641 : 10170, "0.0"));
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(e.name) + " " + e.typed +
                                                   " Too Long (At Most " +
                                                   std::to_string(e.most) + " Characters)"});
    EXPECT_EQ(plat::GetDlgItemText(page_, e.id), before);
    EXPECT_EQ(time ? std::string(s.windowWidthText) : std::string(e.stored), stored);
  }
}


// The polar frequency (the edit the crossover pages' checked number edits share) takes a text of
// exactly the ten characters its text keeps, and one more is refused whole when the edit is
// left, the polar text keeping its bytes.
TEST_F(TurntableWidthSpellingTest, ThePolarFrequencyTakesTenCharactersAndRefusesEleven) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  const std::vector<char> bytes(CtaPolarFrequencyText(),
                                CtaPolarFrequencyText() + kCtaPolarFrequencyTextSize);
  const std::string before = plat::GetDlgItemText(page_, 10195);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page_, 10195, "2000.000001"));
  ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Polar Fo 2000.000001 Too Long (At Most 10 Characters)"});
  EXPECT_EQ(plat::GetDlgItemText(page_, 10195), before);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), CtaPolarFrequencyText()));

  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page_, 10195, "2000.00000"));
  ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  EXPECT_TRUE(Messages().empty());
  EXPECT_STREQ(CtaPolarFrequencyText(), "2000.00000");
}

}  // namespace
}  // namespace kv::turntable_width_spellings_test
