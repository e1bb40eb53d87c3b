// Menus and the MDI frame: a table loads into the frame's menu bar, items
// change by id, a chosen item reaches the frame procedure and then its default
// handling, the window list of open children follows the File menu, and
// floating menus send their command to their owner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/window.h"

namespace {

using namespace plat;

constexpr MenuItemDef kRecent[] = {{"One", 301}, {"Two", 302, kMenuGrayed}};
constexpr MenuItemDef kMenuFile[] = {{"New", 101},
                                 {"", 0, kMenuSeparator},
                                 {"Last Driver File", 113},
                                 {"Recent", 0, 0, kRecent},
                                 {"Exit", 108}};
constexpr MenuItemDef kTools[] = {{"Make Project 1 Active", 811, kMenuChecked},
                                  {"Make Project 2 Active", 812}};
constexpr MenuItemDef kMenuBar[] = {{"File", 0, 0, kMenuFile}, {"Tools", 0, 0, kTools}};
constexpr MenuDef kMenuDefinition{"TestMenu", kMenuBar};

std::vector<int32_t> g_menuCommands;
std::function<void(int32_t)> g_onCommand;
LResult MenuFrameProc(Hwnd h, Message m, WParam w, LParam l) {
  if (m == Msg::Command) g_menuCommands.push_back(int32_t(LowWord(w)));
  if (m == Msg::Command && g_onCommand) g_onCommand(int32_t(LowWord(w)));
  return DefWindowProc(h, m, w, l);  // every command goes on to the default handling
}
LResult MenuChildProc(Hwnd h, Message m, WParam w, LParam l) {
  return DefWindowProc(h, m, w, l);
}

class Menus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterClass({"MenuFrame", MenuFrameProc, 0, 0, Rgb(158, 194, 216)});
    RegisterClass({"MenuChild", MenuChildProc, kClassRedrawOnSize, 2, Rgb(158, 194, 216)});
  }
  void SetUp() override {
    g_menuCommands.clear();
    frame_ = CreateWindow("MenuFrame", "Kelvanora V31.0", kStyleFrame | kStyleVisible, 0, 0, 800,
                          600, nullptr);
    ASSERT_NE(frame_, nullptr);
    menu_ = LoadMenu(kMenuDefinition);
    SetMenu(frame_, menu_);
  }
  void TearDown() override {
    g_onCommand = nullptr;
    DestroyWindow(frame_);
    DestroyMenu(menu_);
    PumpMessages();
  }
  Hwnd frame_ = nullptr;
  Hmenu menu_ = nullptr;
};

TEST_F(Menus, TheTableLoadsAsWritten) {
  const auto items = ReadMenu(menu_);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "File");
  ASSERT_EQ(items[0].popup.size(), 5u);
  EXPECT_EQ(items[0].popup[0].text, "New");
  EXPECT_EQ(items[0].popup[0].id, 101);
  EXPECT_TRUE(items[0].popup[1].flags & kMenuSeparator);
  ASSERT_EQ(items[0].popup[3].popup.size(), 2u);
  EXPECT_EQ(items[0].popup[3].popup[1].id, 302);
  EXPECT_TRUE(items[0].popup[3].popup[1].flags & kMenuGrayed);
  EXPECT_TRUE(items[1].popup[0].flags & kMenuChecked);
  EXPECT_EQ(GetMenu(frame_), menu_);
  EXPECT_EQ(ReadMenu(GetSubMenu(menu_, 1)).size(), 2u);
  EXPECT_EQ(GetSubMenu(menu_, 2), nullptr);
}

TEST_F(Menus, ItemsChangeInPlaceById) {
  EXPECT_TRUE(SetMenuItemText(menu_, 113, "/home/user/woofer.WFR"));
  EXPECT_TRUE(SetMenuItemText(GetSubMenu(menu_, 1), 812, "/home/user/p2.HIF"));
  EXPECT_TRUE(CheckMenuItem(menu_, 811, false));
  EXPECT_TRUE(EnableMenuItem(menu_, 302, true));
  EXPECT_FALSE(SetMenuItemText(menu_, 999, "nothing"));
  const auto items = ReadMenu(menu_);
  EXPECT_EQ(items[0].popup[2].text, "/home/user/woofer.WFR");
  EXPECT_EQ(items[0].popup[2].id, 113);
  EXPECT_EQ(items[1].popup[1].text, "/home/user/p2.HIF");
  EXPECT_FALSE(items[1].popup[0].flags & kMenuChecked);
  EXPECT_FALSE(items[0].popup[3].popup[1].flags & kMenuGrayed);
}

TEST_F(Menus, AChosenItemSendsItsCommandToTheFrame) {
  EXPECT_TRUE(ChooseMenuItem(frame_, 108));
  EXPECT_TRUE(ChooseMenuItem(frame_, 301));  // in a nested popup
  EXPECT_FALSE(ChooseMenuItem(frame_, 302)) << "a grayed item cannot be chosen";
  EXPECT_FALSE(ChooseMenuItem(frame_, 4242));
  EXPECT_EQ(g_menuCommands, (std::vector<int32_t>{108, 301}));
  // A changed item is chosen under its new text.
  SetMenuItemText(menu_, 108, "Quit");
  EnableMenuItem(menu_, 302, true);
  EXPECT_TRUE(ChooseMenuItem(frame_, 302));
  EXPECT_EQ(g_menuCommands.back(), 302);
}

TEST_F(Menus, TheWindowListFollowsTheFileMenuFromItsFirstId) {
  Hmenu file = GetSubMenu(menu_, 0);
  SetWindowListMenu(frame_, file, 40);
  EXPECT_EQ(ReadMenu(file).size(), 5u) << "no children: nothing appended";
  Hwnd client = GetMdiClient(frame_);
  Hwnd a = CreateMdiChild(client, "MenuChild", "Driver Editor", 0, 0, 300, 200);
  Hwnd b = CreateMdiChild(client, "MenuChild", "Enclosure Design", 20, 20, 300, 200);
  ASSERT_TRUE(a && b);
  auto items = ReadMenu(file);
  ASSERT_EQ(items.size(), 8u);
  EXPECT_TRUE(items[5].flags & kMenuSeparator);
  EXPECT_EQ(items[6].text, "1 Driver Editor");
  EXPECT_EQ(items[6].id, 40);
  EXPECT_EQ(items[7].text, "2 Enclosure Design");
  EXPECT_EQ(items[7].id, 41);
  // Choosing an entry reaches the frame and activates that child by default.
  BringWindowToTop(b);
  ASSERT_TRUE(ChooseMenuItem(frame_, 40));
  EXPECT_EQ(g_menuCommands.back(), 40);
  items = ReadMenu(file);
  EXPECT_TRUE(items[6].flags & kMenuChecked) << "the chosen child is active";
  EXPECT_FALSE(items[7].flags & kMenuChecked);
  // A retitled child shows its new title; a destroyed one leaves the list.
  SetWindowText(b, "Zoom Window");
  DestroyWindow(a);
  items = ReadMenu(file);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[6].text, "1 Zoom Window");
  EXPECT_EQ(items[6].id, 40);
}

LResult QuietDialogProc(Hwnd h, Message m, WParam w, LParam) {
  if (m == Msg::Command && LowWord(w) == kIdCancel) EndDialog(h, kIdCancel);
  return 0;
}
constexpr ControlDef kChooserControls[] = {{ControlKind::Button, kIdCancel, "Cancel", 4, 4, 40, 14}};
constexpr DialogTemplate kChooser{"Chooser", "Open", 10, 10, 60, 30, "", 8, kDlgSysMenu,
                                  kChooserControls};

QMenuBar* BarOfFrame() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* bar = qobject_cast<QMenuBar*>(w);
        bar && bar->window()->isVisible() && bar->window()->windowTitle() == "Kelvanora V31.0")
      return bar;
  return nullptr;
}

// A command chosen with a click in the open popup that closes a window (the
// window list, and with it the bar, must change) and then opens a modal
// chooser, whose own loop runs while the popup's click handler is still on the
// stack: the popup must outlive that handler, and the bar follows afterwards.
TEST_F(Menus, AClickedCommandThatClosesWindowsAndOpensAChooserLeavesItsPopupAlive) {
  Hmenu file = GetSubMenu(menu_, 0);
  SetWindowListMenu(frame_, file, 40);
  Hwnd child = CreateMdiChild(GetMdiClient(frame_), "MenuChild", "CAD Schematic Editor", 0, 0, 300,
                              200);
  ASSERT_NE(child, nullptr);
  PumpMessages();
  QMenuBar* bar = BarOfFrame();
  ASSERT_NE(bar, nullptr);
  QPointer<QMenu> popup = bar->actions().value(0) ? bar->actions()[0]->menu() : nullptr;
  ASSERT_TRUE(popup);
  QAction* newItem = nullptr;
  for (QAction* a : popup->actions())
    if (a->text() == "New") newItem = a;
  ASSERT_NE(newItem, nullptr);
  bool popupAliveAfterChooser = false;
  g_onCommand = [&](int32_t id) {
    if (id != 101) return;
    DestroyWindow(child);
    // The chooser stays open a moment, as while a user picks a file.
    QueueDialogAction([](Hwnd) {
      QEventLoop reading;
      QTimer::singleShot(100, &reading, &QEventLoop::quit);
      reading.exec();
    });
    DialogBox(kChooser, frame_, QuietDialogProc);
    // Still the bar's own popup: neither taken off the bar nor queued for deletion.
    popupAliveAfterChooser = !popup.isNull() && BarOfFrame()->actions()[0]->menu() == popup.data();
  };
  popup->popup(QPoint(20, 20));
  ASSERT_TRUE(popup->isVisible());
  QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(newItem).center());
  EXPECT_EQ(g_menuCommands, std::vector<int32_t>{101});
  EXPECT_TRUE(popupAliveAfterChooser) << "the popup was deleted under its own click handler";
  PumpMessages();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  bar = BarOfFrame();
  ASSERT_NE(bar, nullptr);
  QStringList texts;
  for (QAction* a : bar->actions()[0]->menu()->actions()) texts << a->text();
  EXPECT_FALSE(texts.contains("1 CAD Schematic Editor")) << "the bar follows once the handler is done";
}

// A child renamed again and again (a run naming each frequency in its title)
// refills the window list's popup only: the bar and its other popups stay the
// same widgets, and the list shows and chooses the latest title.
TEST_F(Menus, ARetitledChildRefillsOnlyTheWindowList) {
  Hmenu file = GetSubMenu(menu_, 0);
  SetWindowListMenu(frame_, file, 40);
  Hwnd child = CreateMdiChild(GetMdiClient(frame_), "MenuChild", "Room Analyser", 0, 0, 300, 200);
  ASSERT_NE(child, nullptr);
  PumpMessages();
  QMenuBar* bar = BarOfFrame();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 2);
  QPointer<QMenu> filePopup = bar->actions()[0]->menu();
  QPointer<QMenu> toolsPopup = bar->actions()[1]->menu();
  QPointer<QMenu> recentPopup;
  for (QAction* a : filePopup->actions())
    if (a->menu()) recentPopup = a->menu();
  ASSERT_TRUE(filePopup && toolsPopup && recentPopup);
  for (int i = 0; i < 50; ++i) {
    SetWindowText(child, "Room Analyser  F=" + std::to_string(20 + i));
    PumpMessages();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(BarOfFrame(), bar);
  EXPECT_EQ(bar->actions()[0]->menu(), filePopup.data()) << "the bar was rebuilt";
  EXPECT_EQ(bar->actions()[1]->menu(), toolsPopup.data()) << "the bar was rebuilt";
  ASSERT_TRUE(filePopup);
  QStringList texts;
  QMenu* recentNow = nullptr;
  for (QAction* a : filePopup->actions()) {
    texts << a->text();
    if (a->menu()) recentNow = a->menu();
  }
  EXPECT_TRUE(texts.contains("1 Room Analyser  F=69")) << texts.join('|').toStdString();
  EXPECT_EQ(texts.size(), 7);  // five items, the separator and the one child
  ASSERT_NE(recentNow, nullptr) << "the refilled list keeps its nested popup";
  EXPECT_EQ(recentNow->actions().size(), 2);
  EXPECT_TRUE(ChooseMenuItem(frame_, 301)) << "an item of the refilled nested popup";
  EXPECT_TRUE(ChooseMenuItem(frame_, 40)) << "the child's entry";
  EXPECT_EQ(g_menuCommands, (std::vector<int32_t>{301, 40}));
  // A change of the tree itself still rebuilds the whole bar.
  SetMenuItemText(menu_, 811, "Make Project One Active");
  PumpMessages();
  QStringList tools;
  for (QAction* a : BarOfFrame()->actions()[1]->menu()->actions()) tools << a->text();
  EXPECT_TRUE(tools.contains("Make Project One Active"));
}

std::vector<int32_t> g_ownerCommands;
LResult OwnerProc(Hwnd h, Message m, WParam w, LParam l) {
  if (m == Msg::Command) g_ownerCommands.push_back(int32_t(LowWord(w)));
  return DefWindowProc(h, m, w, l);
}

TEST_F(Menus, AFloatingMenuSendsTheChosenCommandToItsOwner) {
  RegisterClass({"MenuOwner", OwnerProc, 0, 0, 0});
  Hwnd owner = CreateWindow("MenuOwner", "owner", kStyleVisible, 0, 0, 50, 50, nullptr);
  g_ownerCommands.clear();
  Hmenu popup = GetSubMenu(menu_, 0);
  QueuePopupMenuChoice(113);
  EXPECT_EQ(TrackPopupMenu(popup, {10, 10}, owner), 113);
  QueuePopupMenuChoice(302);  // grayed: nothing happens
  EXPECT_EQ(TrackPopupMenu(popup, {10, 10}, owner), 0);
  EXPECT_EQ(TrackPopupMenu(popup, {10, 10}, owner), 0) << "test user dismisses it";
  EXPECT_EQ(g_ownerCommands, std::vector<int32_t>{113});
  EXPECT_TRUE(g_menuCommands.empty()) << "the frame must not get a floating menu's command";
  DestroyWindow(owner);
}

}  // namespace
