// "Save IRs" from the turntable page writes only a set that "Load IRs" takes back: an "Add dB"
// the page accepts but the set's field cannot hold whole (finer than 0.01 dB) is refused by name
// with no chooser asked and no file written; the same offset put right is saved, and loaded it
// comes back into the edit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "directivity/processing/turntable_ir_file.h"
#include "directivity/screens/tests/turntable_tab_fixture.h"
#include "measurement/processing/mls_settings.h"
#include "platform/controls.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv {
namespace turntable_save_irs_test {
namespace {

constexpr int32_t kAddDb = 10170, kWidth = 10149, kSaveIrs = 10638, kLoadIrs = 10639;

class TurntableSaveIrsTest : public TurntableTabTest {
 protected:
  void SetUp() override {
    TurntableTabTest::SetUp();
    plat::ClearFileDialogRecord();
    char pattern[] = "/tmp/kv_save_irs_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    TurntableTabTest::TearDown();
  }
  std::string Text(int32_t id) { return plat::GetDlgItemText(page_, id); }
  // Types the offset into "Add dB", then leaves it for the width edit.
  void TypeOffsetAndLeave(const char* typed) {
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, typed));
    ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "480"));
  }
  std::string folder_;
};

TEST_F(TurntableSaveIrsTest, AnOffsetTheSetCannotHoldWholeIsRefusedAndNothingIsWritten) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  const std::string path = folder_ + "/fine.ans";
  plat::ClearMessageBoxRecord();
  ASSERT_NO_FATAL_FAILURE(TypeOffsetAndLeave("0.001"));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());  // within the page's +-200 dB
  EXPECT_STREQ(MlsSettings.addDbText, "0.001");
  ASSERT_TRUE(plat::PressButton(page_, kSaveIrs));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Add dB 0.001 Below The Field's Resolution (0.01)");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_TRUE(plat::AskedFileDialogs().empty());
  EXPECT_FALSE(std::filesystem::exists(path));

  ASSERT_NO_FATAL_FAILURE(TypeOffsetAndLeave("-0.25"));
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(plat::PressButton(page_, kSaveIrs));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  ASSERT_TRUE(std::filesystem::exists(path));
  ASSERT_NO_FATAL_FAILURE(TypeOffsetAndLeave("3"));
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(plat::PressButton(page_, kLoadIrs));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(Text(kAddDb), "-0.25");
  EXPECT_STREQ(MlsSettings.addDbText, "-0.25");
  EXPECT_EQ(Text(kWidth), "480.00");
}

}  // namespace
}  // namespace turntable_save_irs_test
}  // namespace kv
