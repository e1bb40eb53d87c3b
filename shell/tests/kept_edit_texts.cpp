// The keeper of checked edits on a real dialog, driven as a user drives it: keys typed one by
// one into the focused edit, the edit left with Tab or by a click into another, a command
// pressed. The dialog stores each edit's number as typed, as the screens do.
#include "shell/kept_edit_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "records/record_text.h"

namespace {

using namespace kv;

enum : int32_t { kFrequency = 201, kLevel = 202, kCompute = 203 };

const plat::ControlDef kKeeperControls[] = {
    {plat::ControlKind::Edit, kFrequency, "", 4, 4, 60, 12, 0},
    {plat::ControlKind::Edit, kLevel, "", 4, 20, 60, 12, 0},
    {plat::ControlKind::Button, kCompute, "Compute", 70, 4, 40, 14, 0},
};
const plat::DialogTemplate kKeeperTemplate{"KeeperDialog", "Keeper", 10, 10, 120, 40, "", 8,
                                           plat::kDlgSysMenu | plat::kDlgVisible, kKeeperControls};

std::string FrequencyFault(const std::string& text) {
  return ValueTextFault("Frequency", text.c_str(), 1.0, 1000.0, "Hz");
}
std::string LevelFault(const std::string& text) {
  return ValueTextFault("Level", text.c_str(), -200.0, 200.0, "dB");
}

// What the dialog's calculation reads, stored as typed: the frequency's kept text noted when
// the dialog shows it; the level's store follows the keys and holds its text from the first.
double g_frequency = 0.0;
double g_level = 0.0;
std::string g_levelText;
std::vector<double> g_computed;  // the frequency each "Compute" used
int32_t g_echoes = 0;            // put-backs whose change notification reached the dialog

void ShowStart(plat::Hwnd dialog) {
  KeptTextOf(dialog, kFrequency) = KeptText{"250", false};
  plat::SetDlgItemText(dialog, kFrequency, "250");
  g_levelText = "-6";
  plat::SetDlgItemText(dialog, kLevel, g_levelText);
}

plat::LResult KeeperProc(plat::Hwnd dialog, plat::Message m, plat::WParam w, plat::LParam) {
  if (m == plat::Msg::InitDialog) {
    ShowStart(dialog);
    return 1;
  }
  if (m != plat::Msg::Command) return 0;
  const int32_t id = int32_t(plat::LowWord(w));
  const uint32_t code = plat::HighWord(w);
  if (PuttingBackEditText()) ++g_echoes;
  switch (id) {
    case kFrequency:
      if (TakeEditText(dialog, id, code, FrequencyFault))
        g_frequency = std::atof(WholeEditText(dialog, id).c_str());
      if (code == plat::Notification::KillFocus)
        RefuseEditText(dialog, id, FrequencyFault, KeptTextOf(dialog, id));
      return 1;
    case kLevel:
      if (code == plat::Notification::EditChange) HoldKeptText(KeptTextOf(dialog, id), g_levelText);
      if (TakeEditText(dialog, id, code, LevelFault)) {
        g_levelText = WholeEditText(dialog, id);
        g_level = std::atof(g_levelText.c_str());
      }
      if (code == plat::Notification::KillFocus)
        RefuseEditText(dialog, id, LevelFault, KeptTextOf(dialog, id));
      return 1;
    case kCompute: {
      const CheckedEditText edits[] = {{kFrequency, FrequencyFault}, {kLevel, LevelFault}};
      if (!RefuseEditTexts(dialog, edits)) g_computed.push_back(g_frequency);
      return 1;
    }
    default:
      return 0;
  }
}

class EditKeeper : public ::testing::Test {
 protected:
  void SetUp() override {
    g_computed.clear();
    g_echoes = 0;
    dialog_ = plat::CreateDialog(kKeeperTemplate, nullptr, KeeperProc);
    ASSERT_NE(dialog_, nullptr);
    plat::BringWindowToTop(dialog_);
    plat::PumpMessages();
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override {
    plat::DestroyWindow(dialog_);
    plat::PumpMessages();
    plat::ClearMessageBoxRecord();
  }
  // The one box shown since the record was last cleared: its text, or a mark of how many.
  std::string OnlyBox() const {
    const auto& shown = plat::ShownMessageBoxes();
    if (shown.size() != 1) return "boxes: " + std::to_string(shown.size());
    EXPECT_EQ(shown[0].title, "Kelvanora Message");
    EXPECT_EQ(shown[0].icon, plat::MbIcon::Warning);
    EXPECT_EQ(shown[0].owner, dialog_);
    return shown[0].text;
  }
  plat::Hwnd dialog_ = nullptr;
};

// Each refused text typed key by key, the edit left by Tab or by a click into the other edit:
// one warning over the dialog names the whole text, the edit gets back "250" whole (not a text
// the keys passed through on the way), the stored number follows it, and "Compute" then uses
// 250 without a word.
TEST_F(EditKeeper, ARefusedTextIsShownAndTheLastAcceptedComesBackWhole) {
  const struct {
    const char* typed;
    const char* message;
    double passedThrough;  // the number stored by the last key the check took
  } cases[] = {
      {"48 0", "Frequency 48 0 Out Of Range (1-1000 Hz)", 48.0},
      {"1000.5", "Frequency 1000.5 Out Of Range (1-1000 Hz)", 1000.0},
      {"0", "Frequency 0 Out Of Range (1-1000 Hz)", 250.0},
      {"5x", "Frequency 5x Out Of Range (1-1000 Hz)", 5.0},
      {"nan", "Frequency nan Out Of Range (1-1000 Hz)", 250.0},
      {"1e300", "Frequency 1e+300 Out Of Range (1-1000 Hz)", 1000.0},
      {"7 7", "Frequency 7 7 Out Of Range (1-1000 Hz)", 7.0},
  };
  for (const bool byClick : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + (byClick ? " left by a click" : " left by Tab"));
      plat::ClearMessageBoxRecord();
      g_computed.clear();
      ASSERT_TRUE(plat::ReplaceText(dialog_, kFrequency, c.typed));
      EXPECT_EQ(g_frequency, c.passedThrough);
      EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << "nothing is said while typing";
      if (byClick)
        ASSERT_TRUE(plat::ReplaceText(dialog_, kLevel, plat::GetDlgItemText(dialog_, kLevel)));
      else
        ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
      EXPECT_EQ(OnlyBox(), c.message);
      EXPECT_EQ(plat::GetDlgItemText(dialog_, kFrequency), "250");
      EXPECT_EQ(g_frequency, 250.0);
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::PressButton(dialog_, kCompute));
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      EXPECT_EQ(g_computed, std::vector<double>{250.0});
    }
  }
  EXPECT_GT(g_echoes, 0) << "each put-back reaches the dialog as a change";
}

// A text accepted when the edit is left becomes the one a later refusal puts back; the texts
// the keys pass through on the way to a refused one never do. The level's store follows the
// keys: what it held before them is held until the edit is left.
TEST_F(EditKeeper, TheTextLeftAcceptedIsTheOneALaterRefusalPutsBack) {
  const struct {
    int32_t id;
    const char* accepted;
    const char* refused;
    const char* message;
    double* stored;
  } cases[] = {
      {kFrequency, "480", "99 9", "Frequency 99 9 Out Of Range (1-1000 Hz)", &g_frequency},
      {kLevel, "-12.5", "-1e3", "Level -1000 Out Of Range (-200-200 dB)", &g_level},
      {kLevel, "30", "4 4", "Level 4 4 Out Of Range (-200-200 dB)", &g_level},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(dialog_, c.id, c.accepted));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    ASSERT_TRUE(plat::ReplaceText(dialog_, c.id, c.refused));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_EQ(OnlyBox(), c.message);
    EXPECT_EQ(plat::GetDlgItemText(dialog_, c.id), c.accepted);
    EXPECT_EQ(*c.stored, std::atof(c.accepted));
  }
}

// A text that reached an edit by no key (written by code, never left) is refused by the command
// before anything is computed: only the first refused edit is named, and it gets its last
// accepted text back; with both put right the command runs.
TEST_F(EditKeeper, ACommandRefusesTheFirstRefusedEditBeforeUse) {
  plat::SetFocus(plat::GetDlgItem(dialog_, kCompute));
  plat::SetDlgItemText(dialog_, kFrequency, "abc");
  plat::SetDlgItemText(dialog_, kLevel, "inf");
  ASSERT_TRUE(plat::PressButton(dialog_, kCompute));
  EXPECT_EQ(OnlyBox(), "Frequency abc Out Of Range (1-1000 Hz)");
  EXPECT_TRUE(g_computed.empty());
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kFrequency), "250");
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kLevel), "inf");

  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(dialog_, kCompute));
  EXPECT_EQ(OnlyBox(), "Level inf Out Of Range (-200-200 dB)");
  EXPECT_TRUE(g_computed.empty());
  EXPECT_EQ(plat::GetDlgItemText(dialog_, kLevel), "-6");

  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(dialog_, kCompute));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(g_computed, std::vector<double>{250.0});
}

}  // namespace
