// Every combo box of the screens shows each item it is filled with whole beside its arrow: every
// window the menus open and every page of every tab container, opened as a user opens them, with
// the items their procedures put in at initialisation, each measured against the closed box's text
// area (a layout once cut the MLS page's rate "48000" to "4800"), and the printout's scales. Every
// combo box the templates hold is seen filled on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "app/testing/every_window_walk.h"
#include "app/testing/startup_fixture.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "resources/dialog_digi_equalizer.h"
#include "resources/dialog_digi_filter.h"
#include "resources/dialog_enterscales.h"
#include "resources/dialog_system_linearizer.h"
#include "resources/dialog_system_polar.h"
#include "resources/dialog_tab_pages.h"
#include "shell/enter_scales.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"

namespace kv {
namespace {

bool IsCombo(plat::ControlKind kind) {
  return kind == plat::ControlKind::ComboBox || kind == plat::ControlKind::ComboEdit;
}

// The combo boxes of the templates that hold any: every tab page's and the dialogs'.
std::map<std::pair<std::string, int32_t>, int32_t> TemplateCombos() {
  std::vector<const plat::DialogTemplate*> templates = {
      &DigiFilterTemplate(),       &DigiEqualizerTemplate(),       &EnterScalesTemplate(),
      &SystemLinearizerTemplate(), &SystemLinearizerHbtTemplate(), &SystemPolarTemplate()};
  for (int32_t p = 0; p < kTabPageCount; ++p) templates.push_back(&TabPageTemplate(TabPageId(p)));
  std::map<std::pair<std::string, int32_t>, int32_t> combos;
  for (const plat::DialogTemplate* t : templates)
    for (const plat::ControlDef& c : t->controls)
      if (IsCombo(c.kind)) combos[{t->name, c.id}] = 0;
  return combos;
}

class ComboItemsFit : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
  }
};

TEST_F(ComboItemsFit, EveryComboShowsEachItemItIsFilledWithWhole) {
  std::map<std::pair<std::string, int32_t>, int32_t> combos = TemplateCombos();
  ASSERT_FALSE(combos.empty());
  std::set<std::string> cuts;
  const auto check = [&](const std::string& where, plat::Hwnd window) {
    const std::string name = plat::GetClassName(window);
    for (const plat::ClippedText& c : plat::FindClippedTexts(window))
      if (IsCombo(c.kind))
        cuts.insert("\"" + name + "\" (" + where + "), combo " + std::to_string(c.id) + ": \"" +
                    c.text + "\" needs " + std::to_string(c.needed) + " px, has " +
                    std::to_string(c.room) + " px");
    for (auto& [key, items] : combos)
      if (key.first == name) items = std::max(items, plat::ComboGetCount(window, key.second));
  };
  const auto inspect = [&](const std::string& item, plat::Hwnd window) {
    check(item, window);
    // A container: each of its pages in turn, chosen on its tab control.
    for (int32_t c = 0; c < kTabContainerCount; ++c) {
      const plat::Hwnd tabs = TabContainerControl[c];
      if (tabs == nullptr || plat::GetParent(tabs) != window) continue;
      const TabContainerDef& def = TabContainer(TabContainerId(c));
      for (size_t i = 0; i < def.pages.size(); ++i) {
        ASSERT_TRUE(plat::SelectRow(window, kContainerTabControlId, int32_t(i))) << item;
        plat::PumpMessages();
        if (TabContainerPage[c] != nullptr)
          check(item + ", tab \"" + def.pages[i].tab + "\"", TabContainerPage[c]);
      }
    }
  };
  testing::WalkEveryWindow(inspect);
  // The printout's scales, which the print commands open.
  plat::QueueDialogAction([&](plat::Hwnd dialog) {
    check("Printout Control", dialog);
    plat::PressButton(dialog, kScalesCancel);
  });
  RunEnterScales(FrameWindow);
  plat::PumpMessages();
  for (const std::string& cut : cuts) ADD_FAILURE() << cut;
  for (const auto& [key, items] : combos)
    EXPECT_GT(items, 0) << "\"" << key.first << "\" combo " << key.second
                        << " was never seen filled";
}

}  // namespace
}  // namespace kv
