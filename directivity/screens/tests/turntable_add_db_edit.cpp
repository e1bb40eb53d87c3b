// The turntable page's "Add dB" edit in the running program: an offset beyond a measurement's
// +-200 dB is taken while it is typed and refused when the edit is left, with its message and
// the last offset within the range back in the edit; "Load IRs" of a set holding such an offset
// is refused and leaves the edit and the set as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "directivity/processing/turntable_ir_file.h"
#include "directivity/processing/turntable_link.h"
#include "directivity/screens/tests/turntable_tab_fixture.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/mls_acquire_page.h"
#include "platform/controls.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "store/global_store.h"

namespace kv {
namespace turntable_add_db_edit_test {
namespace {

constexpr int32_t kAddDb = 10170, kWidth = 10149, kLoadIrs = 10639;

class TurntableAddDbEditTest : public TurntableTabTest {
 protected:
  void SetUp() override {
    TurntableTabTest::SetUp();
    plat::ClearFileDialogRecord();
  }
  std::string Text(int32_t id) { return plat::GetDlgItemText(page_, id); }
  // Types into "Add dB", then leaves it for the width edit.
  void TypeAndLeave(const char* typed) {
    ASSERT_TRUE(plat::ReplaceText(page_, kAddDb, typed));
    EXPECT_STREQ(MlsSettings.addDbText, typed);  // taken while typing
    ASSERT_TRUE(plat::ReplaceText(page_, kWidth, "480"));
  }
};

TEST_F(TurntableAddDbEditTest, AnOffsetBeyondTheRangeIsRefusedWhenTheEditIsLeft) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  ASSERT_EQ(Text(kAddDb), "0.0");
  const struct {
    const char* typed;
    const char* message;  // null: kept
    const char* after;    // the edit and the text after leaving
  } steps[] = {
      {"700", "Add dB 700 Out Of Range (-200-200 dB)", "0.0"},
      {"12.5", nullptr, "12.5"},
      {"30000", "Add dB 30000 Out Of Range (-200-200 dB)", "12.5"},
      {"-200", nullptr, "-200"},
      {"-200.5", "Add dB -200.5 Out Of Range (-200-200 dB)", "-200"},
      {"1e30", "Add dB 1e+30 Out Of Range (-200-200 dB)", "-200"},
      {"nan", "Add dB nan Out Of Range (-200-200 dB)", "-200"},
      {"200", nullptr, "200"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.typed);
    plat::ClearMessageBoxRecord();
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(s.typed));
    if (s.message == nullptr) {
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    } else {
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text, s.message);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    }
    EXPECT_EQ(Text(kAddDb), s.after);
    EXPECT_STREQ(MlsSettings.addDbText, s.after);
  }
}

// The offset the page opens with is the one a refusal brings back, whatever another page left
// as its last accepted offset.
TEST_F(TurntableAddDbEditTest, ARefusalBringsBackTheOffsetThePageOpenedWith) {
  CopyFieldText(MlsSettings.addDbText, "-150");
  KeepUsableAddDb();  // another page's last accepted offset
  CopyFieldText(MlsSettings.addDbText, "6.5");
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  ASSERT_EQ(Text(kAddDb), "6.5");
  plat::ClearMessageBoxRecord();
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave("700"));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(Text(kAddDb), "6.5");
  EXPECT_STREQ(MlsSettings.addDbText, "6.5");
}

TEST_F(TurntableAddDbEditTest, LoadIrsRefusesASetWithAnOffsetBeyondTheRange) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  char pattern[] = "/tmp/kv_add_db_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(TurntableIrSet),
                             reinterpret_cast<const uint8_t*>(TurntableIrSet) +
                                 sizeof(TurntableIrSetRecord));
  const float offset = 700.0f, width = 30000.0f;  // the width as "Save IRs" writes it
  std::memcpy(bytes.data() + 3000012, &offset, sizeof offset);
  std::memcpy(bytes.data() + 3000000, &width, sizeof width);
  const std::string path = folder + "/loud.ans";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const std::vector<uint8_t> set(reinterpret_cast<const uint8_t*>(TurntableIrSet),
                                 reinterpret_cast<const uint8_t*>(TurntableIrSet) +
                                     sizeof(TurntableIrSetRecord));
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(plat::PressButton(page_, kLoadIrs));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Add dB 700 Out Of Range (-200-200 dB)");
  EXPECT_EQ(Text(kAddDb), "0.0");
  EXPECT_STREQ(MlsSettings.addDbText, "0.0");
  EXPECT_TRUE(std::equal(set.begin(), set.end(), reinterpret_cast<const uint8_t*>(TurntableIrSet)));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace turntable_add_db_edit_test
}  // namespace kv
