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
  p.tooLong = "Please reduce Timw Window Length";
  p.saidOnConverting = {"No Impulse Saved At 5 To 360 Degrees\nThose Angles Were Left Out"};
  p.mark = [] {
    std::fill_n(Project().turntable.horizontal_db[0], kGridPoints, 1.0f);
    std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 1.0f);
  };
  p.bytes = [] { return RecordBytes(); };
  p.level = [](double hz) { return double(Project().turntable.horizontal_db[0][PointAt(hz)]); };
  ASSERT_NO_FATAL_FAILURE(width_spellings::CheckWidthSpellings(p));
}

// Each text edit takes no more than the 10 characters its stored text keeps: typed past them, the
// edit shows the first 10, the stored text is what the edit shows, and leaving it is quiet (those
// 10 characters are a text the edit takes). Once the eleventh character was typed on into the
// edit and refused there when it was left, while the stored text had been cut to the first 10
// and a conversion pressed before leaving read them: the window width "480.000000x" converted
// as 480 samples.
TEST_F(TurntableWidthSpellingTest, EveryTextEditHoldsNoMoreThanItsStoredText) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  MlsAcquisitionSettings& s = MlsSettings;
  const struct {
    int32_t id;
    const char* name;
    const char* stored;  // the text the page keeps for the edit
    const char* typed;   // 10 characters the edit takes, then more
  } edits[] = {
      {10641, "pulse delay", s.pulseDelayText, "0.00000000x"},
      {10228, "pre-emphasis", s.preEmphasisText, "0.00000000x"},
      {10170, "Add dB", s.addDbText, "0.00000000x"},
      {10230, "window time", s.windowTimeText, "10.0000000x"},
      {10149, "window width", s.windowWidthText, "480.000000x"},
      {10236, "front window", s.frontWindowText, "0000000006x"},
      {10370, "filter cutoff", s.filterCutoffText, "80.0000000x"},
      {10371, "filter Q", s.filterQText, "0.70000000x"},
      {10372, "filter slope", s.filterSlopeText, "4.00000000x"},
      {10195, "polar frequency", CtaPolarFrequencyText(), "1000.00000x"},
      {10552, "lowest level", PolarLowestLevelText, "40.0000000x"},
      {10553, "step up", PolarStepUpText, "10.0000000x"},
      {10643, "balloon Add dB", TurntableAddDbText, "0.00000000x"},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    const std::string first10 = std::string(e.typed).substr(0, 10);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, e.id, std::string(e.typed) + "12345"));
    EXPECT_EQ(plat::GetDlgItemText(page_, e.id), first10);
    EXPECT_EQ(std::string(e.stored), first10);
    // Left for another edit: taken as shown.
    ASSERT_TRUE(plat::ReplaceText(page_, e.id == 10170 ? 10641 : 10170, "0.0"));
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_EQ(plat::GetDlgItemText(page_, e.id), first10);
    EXPECT_EQ(std::string(e.stored), first10);
  }
  // The width kept is read whole as 480 samples: the window's end lies 480 past its start.
  EXPECT_EQ(ImpulseViewState.windowEnd, 480 + ImpulseViewState.windowStart);
}

}  // namespace
}  // namespace kv::turntable_width_spellings_test
