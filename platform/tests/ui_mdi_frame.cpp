// The MDI frame keeps its menu bar whatever its children do: minimised,
// maximised, restored or all closed, the bar stays shown with its menus, and
// its items still send their commands to the frame. The frame, its children and
// its dialogs wear the program's icon.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/ui/window_internal.h"
#include "platform/window.h"

namespace {

using namespace plat;

constexpr MenuItemDef kFile[] = {{"New", 101}, {"Exit", 108}};
constexpr MenuItemDef kView[] = {{"Driver Editor", 201}};
constexpr MenuItemDef kBar[] = {{"File", 0, 0, kFile}, {"View", 0, 0, kView}};
constexpr MenuDef kMenu{"FrameMenu", kBar};

std::vector<int32_t> g_commands;
LResult FrameProc(Hwnd h, Message m, WParam w, LParam l) {
  if (m == Msg::Command) g_commands.push_back(int32_t(LowWord(w)));
  return DefWindowProc(h, m, w, l);
}
// Like the program's child windows, it names itself again on every move and
// size, here with its place in the title (the File menu's window list follows
// child titles).
int g_geometryMessages = 0;
LResult ChildProc(Hwnd h, Message m, WParam w, LParam l) {
  if (m == Msg::Size || m == Msg::Move) {
    ++g_geometryMessages;
    SetWindowText(h, "Driver Editor " + std::to_string(LowWord(uintptr_t(l))) + "," +
                         std::to_string(HighWord(uintptr_t(l))));
  }
  return DefWindowProc(h, m, w, l);
}

QMainWindow* MainOf(Hwnd frame) {
  ui::WindowData* d = ui::Lookup(frame);
  return d ? qobject_cast<QMainWindow*>(d->outer.data()) : nullptr;
}

class MdiFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterClass({"MdiTestFrame", FrameProc, 0, 0, Rgb(158, 194, 216)});
    RegisterClass({"MdiTestChild", ChildProc, kClassRedrawOnSize, 0, Rgb(158, 194, 216)});
  }
  void SetUp() override {
    g_commands.clear();
    frame_ = CreateWindow("MdiTestFrame", "Kelvanora", kStyleFrame | kStyleVisible, 0, 0, 800, 600,
                          nullptr);
    ASSERT_NE(frame_, nullptr);
    menu_ = LoadMenu(kMenu);
    SetMenu(frame_, menu_);
    SetWindowListMenu(frame_, GetSubMenu(menu_, 0), 40);
    bar_ = nullptr;
  }
  void TearDown() override {
    DestroyWindow(frame_);
    DestroyMenu(menu_);
    PumpMessages();
  }
  // Lets the layer and the toolkit settle (posted rebuilds, layouts, moves),
  // and tells whether they did: a quiet last stretch of pumping.
  bool Settle() {
    int before = -1;
    for (int round = 0; round < 20; ++round) {
      before = g_geometryMessages;
      for (int i = 0; i < 5; ++i) {
        PumpMessages();
        QApplication::processEvents();
      }
      if (g_geometryMessages == before) return true;
    }
    return false;
  }
  // The bar as the user sees it: the same bar, shown on the frame, holding the
  // two menus, the client area below it, its items working.
  void ExpectMenuBarUsable(const char* when) {
    EXPECT_TRUE(Settle()) << when << ": the child's moves and sizes never stop";
    QMainWindow* main = MainOf(frame_);
    ASSERT_NE(main, nullptr) << when;
    auto* bar = qobject_cast<QMenuBar*>(main->menuWidget());
    ASSERT_NE(bar, nullptr) << when;
    if (!bar_) bar_ = bar;
    EXPECT_EQ(bar, bar_) << when << ": the bar was replaced";
    EXPECT_TRUE(bar->isVisible()) << when;
    EXPECT_GT(bar->height(), 0) << when;
    EXPECT_EQ(bar->parentWidget(), main) << when;
    const QList<QAction*> menus = bar->actions();
    ASSERT_GE(menus.size(), 2) << when;
    EXPECT_EQ(menus[0]->text(), "&File") << when << ": reached with Alt+F";
    EXPECT_EQ(menus[1]->text(), "&View") << when;
    auto* area = qobject_cast<QMdiArea*>(main->centralWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_GE(area->geometry().top(), bar->geometry().bottom()) << when;
    // An item chosen in the bar's own menu, as a click does, and by id.
    ASSERT_NE(menus[0]->menu(), nullptr) << when;
    QAction* exit = nullptr;
    for (QAction* a : menus[0]->menu()->actions())
      if (a->text() == "Exit") exit = a;
    ASSERT_NE(exit, nullptr) << when;
    g_commands.clear();
    exit->trigger();
    EXPECT_TRUE(ChooseMenuItem(frame_, 201)) << when;
    EXPECT_EQ(g_commands, (std::vector<int32_t>{108, 201})) << when;
    // Alt and a title's first letter open its menu from the keyboard.
    main->activateWindow();
    QApplication::setActiveWindow(main);
    QTest::keyClick(main, Qt::Key_V, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(menus[1]->menu()->isVisible()) << when << ": Alt+V";
    menus[1]->menu()->hide();
    QApplication::processEvents();
  }
  QMenuBar* bar_ = nullptr;
  Hwnd frame_ = nullptr;
  Hmenu menu_ = nullptr;
};

TEST_F(MdiFrame, TheMenuBarStaysWhateverTheChildrenDo) {
  ExpectMenuBarUsable("no child");
  Hwnd child =
      CreateMdiChild(GetMdiClient(frame_), "MdiTestChild", "Driver Editor", 0, 0, 300, 200);
  ASSERT_NE(child, nullptr);
  ExpectMenuBarUsable("one child");
  ShowWindow(child, kShowMinimized);
  ExpectMenuBarUsable("child minimised");
  ShowWindow(child, kShowNormal);
  ExpectMenuBarUsable("child restored");
  ShowWindow(child, kShowMaximized);
  ExpectMenuBarUsable("child maximised");
  ShowWindow(child, kShowMinimized);
  ExpectMenuBarUsable("maximised child minimised");
  ShowWindow(child, kShowNormal);
  DestroyWindow(child);
  ExpectMenuBarUsable("all children closed");
}

// The user's own minimise (the sub-window's button) goes through Qt, not the layer.
TEST_F(MdiFrame, TheMenuBarStaysWhenTheUserMinimisesTheOnlyChild) {
  Hwnd child =
      CreateMdiChild(GetMdiClient(frame_), "MdiTestChild", "Driver Editor", 0, 0, 300, 200);
  ASSERT_NE(child, nullptr);
  ui::WindowData* d = ui::Lookup(child);
  auto* sub = qobject_cast<QMdiSubWindow*>(d->outer.data());
  ASSERT_NE(sub, nullptr);
  sub->showMinimized();
  ExpectMenuBarUsable("minimised by the user");
  sub->showMaximized();
  ExpectMenuBarUsable("maximised by the user");
  sub->showMinimized();
  ExpectMenuBarUsable("minimised from maximised by the user");
  sub->close();
  ExpectMenuBarUsable("closed by the user");
}

// A PNG of one colour at the given size.
std::vector<uint8_t> Png(int size, QColor colour) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

QRgb IconCentre(const QIcon& icon) {
  const QImage image = icon.pixmap(32, 32).toImage();
  return image.isNull() ? 0 : image.pixel(16, 16);
}

TEST_F(MdiFrame, FrameChildrenAndDialogsWearTheProgramsIcon) {
  const std::vector<uint8_t> big = Png(64, QColor(200, 30, 40)),
                             small = Png(32, QColor(200, 30, 40));
  const std::span<const uint8_t> images[] = {big, small};
  ASSERT_TRUE(SetAppIcon(images));
  Hwnd child =
      CreateMdiChild(GetMdiClient(frame_), "MdiTestChild", "Driver Editor", 0, 0, 300, 200);
  ASSERT_NE(child, nullptr);
  const DialogTemplate tmpl{"IconBox", "Icon", 0, 0, 100, 50, "", 8, kDlgSysMenu, {}};
  Hwnd dialog = CreateDialog(tmpl, frame_, [](Hwnd h, Message m, WParam w, LParam l) -> LResult {
    return m == Msg::InitDialog ? 1 : DefWindowProc(h, m, w, l);
  });
  ASSERT_NE(dialog, nullptr);
  const QRgb red = qRgb(200, 30, 40);
  EXPECT_EQ(IconCentre(MainOf(frame_)->windowIcon()), red);
  EXPECT_EQ(IconCentre(ui::Lookup(child)->outer->windowIcon()), red);
  EXPECT_EQ(IconCentre(ui::Lookup(dialog)->outer->windowIcon()), red);
  // Images that do not decode leave the icon as it was.
  const std::vector<uint8_t> garbage(100, 0x5A);
  const std::span<const uint8_t> bad[] = {garbage};
  EXPECT_FALSE(SetAppIcon(bad));
  EXPECT_FALSE(SetAppIcon({}));
  EXPECT_EQ(IconCentre(MainOf(frame_)->windowIcon()), red);
  DestroyWindow(dialog);
  DestroyWindow(child);
}

// A dialog's template position counts from the frame's client area, below the
// menu bar, as it does from an MDI child (whose owner is the frame); whatever
// the template says, the dialog stays on the screen.
TEST_F(MdiFrame, DialogsOpenBelowTheMenuBarAndOnTheScreen) {
  SetMenu(frame_, menu_);
  MainOf(frame_)->show();
  Settle();
  Hwnd child =
      CreateMdiChild(GetMdiClient(frame_), "MdiTestChild", "Driver Editor", 0, 0, 300, 200);
  ASSERT_NE(child, nullptr);
  QMenuBar* bar = MainOf(frame_)->menuBar();
  const int barBottom = bar->mapToGlobal(QPoint(0, bar->height())).y();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  auto proc = [](Hwnd h, Message m, WParam w, LParam l) -> LResult {
    return m == Msg::InitDialog ? 1 : DefWindowProc(h, m, w, l);
  };
  const struct {
    Hwnd owner;
    int16_t x, y, width, height;
    const char* what;
  } cases[] = {{frame_, 0, 0, 100, 50, "at the frame's origin"},
               {child, 0, 0, 100, 50, "from a child"},
               {frame_, 0, 2000, 100, 50, "below the screen"},
               {frame_, 3000, 0, 100, 50, "right of the screen"},
               {frame_, 0, 0, 100, 2000, "taller than the screen"}};
  for (const auto& c : cases) {
    const DialogTemplate tmpl{"PlaceBox", "Place", c.x, c.y, c.width, c.height, "", 8,
                              kDlgSysMenu, {}};
    Hwnd dialog = CreateDialog(tmpl, c.owner, proc);
    ASSERT_NE(dialog, nullptr) << c.what;
    QWidget* w = ui::Lookup(dialog)->outer;
    if (c.y == 0 && c.height < 1000) EXPECT_GE(w->pos().y(), barBottom) << c.what;
    EXPECT_GE(w->pos().x(), area.left()) << c.what;
    if (c.height < 1000) EXPECT_LE(w->pos().y() + w->height(), area.bottom() + 1) << c.what;
    else EXPECT_EQ(w->pos().y(), area.top()) << c.what;
    EXPECT_LE(w->pos().x() + w->width(), area.right() + 1) << c.what;
    DestroyWindow(dialog);
  }
  DestroyWindow(child);
}

}  // namespace
