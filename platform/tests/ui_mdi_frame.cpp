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
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/ui/window_internal.h"
#include "platform/window.h"
#include "platform/window_placement.h"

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
    // Its outer rectangle, the frame round the client included.
    const Rect r = GetWindowRect(dialog);
    if (c.y == 0 && c.height < 1000) {
      EXPECT_GE(r.top, barBottom) << c.what;
    }
    EXPECT_GE(r.left, area.left()) << c.what;
    // A dialog taller than the screen keeps its title bar in reach, just below the menu bar.
    if (c.height < 1000) EXPECT_LE(r.bottom, area.bottom() + 1) << c.what;
    else
      EXPECT_EQ(r.top, barBottom) << c.what;
    EXPECT_LE(r.right, area.right() + 1) << c.what;
    DestroyWindow(dialog);
  }
  DestroyWindow(child);
}

// A dialog the frame owns, moved to a screen position. The screen is the offscreen one,
// `area` wide and high; a 240 x 160 window fits it, a 3000 or 2000 pixel one does not and
// keeps only its title bar in reach.
TEST_F(MdiFrame, MovedDialogsKeepAPlaceThatFitsAndComeBackOntoTheScreenOtherwise) {
  SetMenu(frame_, menu_);
  MainOf(frame_)->show();
  Settle();
  QMenuBar* bar = MainOf(frame_)->menuBar();
  const int top = bar->mapToGlobal(QPoint(0, bar->height())).y();  // below the menu bar
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const int left = area.left(), right = area.left() + area.width();
  const int bottom = area.top() + area.height();
  const int title = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  ASSERT_GT(top, area.top());
  auto proc = [](Hwnd h, Message m, WParam w, LParam l) -> LResult {
    return m == Msg::InitDialog ? 1 : DefWindowProc(h, m, w, l);
  };
  const DialogTemplate tmpl{"PlaceBox", "Place", 0, 0, 100, 50, "", 8, kDlgSysMenu, {}};
  const struct {
    int32_t x, y, width, height;  // asked for
    int32_t left, top;            // where it lies
    const char* what;
  } cases[] = {
      {200, top + 100, 240, 160, 200, top + 100, "on the screen below the menu bar: kept"},
      {right - 240, bottom - 160, 240, 160, right - 240, bottom - 160, "in the corner: kept"},
      {200, top - 1, 240, 160, 200, top, "one row over the menu bar"},
      {200, 0, 240, 160, 200, top, "over the menu bar"},
      {200, bottom - 20, 240, 160, 200, bottom - 160, "past the bottom"},
      {right - 20, top + 50, 240, 160, right - 240, top + 50, "past the right edge"},
      {-500, top + 50, 240, 160, left, top + 50, "left of the screen"},
      {5000, 5000, 240, 160, right - 240, bottom - 160, "beyond the corner"},
      // Too large to fit: kept while its title bar (its height down, four times across) is in
      // reach.
      {100, 300, 240, 2000, 100, 300, "taller than the screen, title bar on it: kept"},
      {100, 0, 240, 2000, 100, top, "taller than the screen, over the menu bar"},
      {100, bottom - 5, 240, 2000, 100, bottom - title, "taller, title bar past the bottom"},
      {300, 200, 3000, 160, 300, 200, "wider than the screen, title bar on it: kept"},
      {-100, 200, 3000, 160, left, 200, "wider than the screen, left of it"},
      {right - 10, 200, 3000, 160, right - 4 * title, 200, "wider, title bar past the right"},
  };
  for (const auto& c : cases) {
    Hwnd dialog = CreateDialog(tmpl, frame_, proc);
    ASSERT_NE(dialog, nullptr) << c.what;
    MoveWindow(dialog, c.x, c.y, c.width, c.height);
    ShowWindow(dialog, kShowNormal);  // framed as the frame window is: the outer size comes out
    const Rect r = GetWindowRect(dialog);
    EXPECT_EQ(r.left, c.left) << c.what;
    EXPECT_EQ(r.top, c.top) << c.what;
    EXPECT_EQ(r.Width(), c.width) << c.what;
    EXPECT_EQ(r.Height(), c.height) << c.what;
    DestroyWindow(dialog);
  }
  // A top-level window of no frame has the whole work area, and goes where it is moved.
  RegisterClass({"PlaceTopLevel", ChildProc, 0, 0, Rgb(255, 255, 255)});
  Hwnd top_level = CreateWindow("PlaceTopLevel", "Alone", kStyleVisible, 10, 10, 100, 100, nullptr);
  ASSERT_NE(top_level, nullptr);
  MoveWindow(top_level, 200, area.top(), 240, 160);
  EXPECT_EQ(GetWindowRect(top_level).top, area.top());
  MoveWindow(top_level, -600, -600, 240, 160);
  EXPECT_EQ(GetWindowRect(top_level).top, -600);
  EXPECT_EQ(VisibleArea(top_level).top, area.top());
  DestroyWindow(top_level);
}

// The user moves a dialog but does not size it: the dialog's client size is fixed at what
// the program gives it, made and moved to another size (a window of fixed size gets no sizing
// border from the desktop, which would show as a strip along its bottom). The frame window
// and its children stay sizeable.
TEST_F(MdiFrame, DialogsHaveTheFixedSizeTheProgramGivesThem) {
  SetMenu(frame_, menu_);
  MainOf(frame_)->show();
  Settle();
  auto proc = [](Hwnd h, Message m, WParam w, LParam l) -> LResult {
    return m == Msg::InitDialog ? 1 : DefWindowProc(h, m, w, l);
  };
  const DialogTemplate tmpl{"FixedBox", "Fixed", 10, 10, 100, 50, "", 8, kDlgSysMenu, {}};
  Hwnd dialog = CreateDialog(tmpl, frame_, proc);
  ASSERT_NE(dialog, nullptr);
  QWidget* w = ui::Lookup(dialog)->outer;
  const Rect made = DialogUnitsToPixels(tmpl, {10, 10, 110, 60});
  const struct {
    int32_t width, height;  // outer size asked for; 0: as made
    const char* what;
  } cases[] = {{0, 0, "as made"}, {300, 200, "moved to a larger size"}, {150, 90, "smaller"}};
  for (const auto& c : cases) {
    if (c.width > 0) MoveWindow(dialog, 40, 120, c.width, c.height);
    ShowWindow(dialog, kShowNormal);
    const Rect outer = GetWindowRect(dialog);
    if (c.width > 0) {
      EXPECT_EQ(outer.Width(), c.width) << c.what;
      EXPECT_EQ(outer.Height(), c.height) << c.what;
    } else {
      EXPECT_NEAR(w->width(), made.Width(), 1) << c.what;  // dialog units, rounded
      EXPECT_NEAR(w->height(), made.Height(), 1) << c.what;
    }
    EXPECT_EQ(w->minimumSize(), w->size()) << c.what;
    EXPECT_EQ(w->maximumSize(), w->size()) << c.what;
  }
  DestroyWindow(dialog);
  EXPECT_NE(MainOf(frame_)->minimumSize(), MainOf(frame_)->maximumSize()) << "the frame";
}

// A dialog sized before the desktop frames it (its frame is guessed from the frame window's)
// reports the outer rectangle it was given: moved to where it stands, as the placement rules move
// a control among its views, it keeps its size, and once shown it stands at that size (each move
// took the frame off the client again: a 413-row control came out 75 rows short under a desktop
// with a 25-row frame).
TEST_F(MdiFrame, ADialogMovedToWhereItStandsBeforeItIsFramedKeepsItsSize) {
  SetMenu(frame_, menu_);
  MainOf(frame_)->show();
  Settle();
  QWidget* main = MainOf(frame_);
  ASSERT_NE(main->frameGeometry().size(), main->geometry().size()) << "no frame to guess";
  auto proc = [](Hwnd h, Message m, WParam w, LParam l) -> LResult {
    return m == Msg::InitDialog ? 1 : DefWindowProc(h, m, w, l);
  };
  const DialogTemplate tmpl{"GuessedBox", "Guessed", 10, 10, 100, 50, "", 8, kDlgSysMenu, {}};
  Hwnd dialog = CreateDialog(tmpl, frame_, proc);
  ASSERT_NE(dialog, nullptr);
  MoveWindow(dialog, 40, 120, 353, 413);
  for (int32_t move = 0; move < 3; ++move) {
    const Rect r = GetWindowRect(dialog);
    EXPECT_EQ(r.Width(), 353) << "before move " << move;
    EXPECT_EQ(r.Height(), 413) << "before move " << move;
    MoveWindow(dialog, r.left, r.top, r.Width(), r.Height());
  }
  ShowWindow(dialog, kShowNormal);
  Settle();
  const Rect shown = GetWindowRect(dialog);
  EXPECT_EQ(shown.Width(), 353);
  EXPECT_EQ(shown.Height(), 413);
  DestroyWindow(dialog);
}

// MDI children, made and moved, inside the client area of a shown frame: kept where they fit,
// moved no more than they must otherwise; a child larger than the area keeps its title bar
// in it.
TEST_F(MdiFrame, ChildrenKeepAPlaceThatFitsAndComeBackIntoTheClientAreaOtherwise) {
  SetMenu(frame_, menu_);
  MainOf(frame_)->show();
  Settle();
  auto* mdi = qobject_cast<QMdiArea*>(MainOf(frame_)->centralWidget());
  ASSERT_NE(mdi, nullptr);
  const int w = mdi->viewport()->width(), h = mdi->viewport()->height();
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  ASSERT_GT(w, 400);
  ASSERT_GT(h, 300);
  const struct {
    int32_t x, y, width, height;
    int32_t left, top;
    const char* what;
  } cases[] = {
      {20, 30, 300, 200, 20, 30, "inside: kept"},
      {w - 300, h - 200, 300, 200, w - 300, h - 200, "in the far corner: kept"},
      {w - 100, 30, 300, 200, w - 300, 30, "past the right edge"},
      {20, h + 50, 300, 200, 20, h - 200, "below the area"},
      {-40, -10, 300, 200, 0, 0, "above and left of the area"},
      {50, 60, w + 100, 200, 50, 60, "wider than the area, title bar inside: kept"},
      {50, 60, 300, h + 100, 50, 60, "taller than the area, title bar inside: kept"},
      {-30, -20, w + 100, h + 100, 0, 0, "larger than the area, above and left of it"},
      {50, h - 5, 300, h + 100, 50, h - bar, "taller, title bar below the area"},
  };
  for (const auto& c : cases) {
    Hwnd made = CreateMdiChild(GetMdiClient(frame_), "MdiTestChild", "Driver Editor", c.x, c.y,
                               c.width, c.height);
    ASSERT_NE(made, nullptr) << c.what;
    Rect r = GetWindowRect(made);
    EXPECT_EQ(r.left, c.left) << "made " << c.what;
    EXPECT_EQ(r.top, c.top) << "made " << c.what;
    EXPECT_EQ(r.Width(), c.width) << "made " << c.what;
    DestroyWindow(made);
    Hwnd moved =
        CreateMdiChild(GetMdiClient(frame_), "MdiTestChild", "Driver Editor", 10, 10, 100, 100);
    ASSERT_NE(moved, nullptr) << c.what;
    MoveWindow(moved, c.x, c.y, c.width, c.height);
    r = GetWindowRect(moved);
    EXPECT_EQ(r.left, c.left) << "moved " << c.what;
    EXPECT_EQ(r.top, c.top) << "moved " << c.what;
    EXPECT_EQ(r.Height(), c.height) << "moved " << c.what;
    DestroyWindow(moved);
    Settle();
  }
}

// Beside what it serves: the five places tried, the nearest to the place asked for that stays
// inside the room and leaves the kept rectangle free. Room 0..1000 x 0..800; a 200 x 100 window.
TEST(PlaceBeside, TheNearestPlaceInsideTheRoomThatLeavesTheRectangleFree) {
  const Rect room{0, 0, 1000, 800};
  const struct {
    Rect wanted, clear;
    Point at;
    const char* what;
  } cases[] = {
      {{50, 50, 250, 150}, {400, 400, 600, 600}, {50, 50}, "clear already: where asked"},
      {{900, 50, 1100, 150}, {400, 400, 600, 600}, {800, 50}, "clear, past the edge: moved in"},
      {{450, 420, 650, 520}, {400, 400, 600, 600}, {450, 300}, "over it: above is nearest"},
      {{450, 500, 650, 600}, {400, 400, 600, 700}, {600, 500}, "tall rectangle: right of it"},
      {{100, 700, 300, 800}, {0, 600, 1000, 800}, {100, 500}, "a band at the bottom: above it"},
      {{150, 650, 350, 750}, {100, 640, 300, 700}, {150, 700}, "below it, still on the room"},
      {{100, 100, 300, 200}, {0, 0, 1000, 800}, {100, 100}, "no room anywhere: kept"},
      {{-50, 900, 150, 1000}, {0, 0, 1000, 800}, {0, 700}, "no room, off the room: moved in"},
      // 1000 rows never fit: beside is good enough where it shows as many rows as asked.
      {{100, 50, 300, 1050}, {0, 0, 400, 700}, {400, 50}, "taller than the room: right of it"},
      {{100, 50, 300, 1050}, {0, 0, 900, 700}, {100, 50}, "taller, no room beside: kept"},
  };
  for (const auto& c : cases) {
    const Point at = PlaceBeside(c.wanted, c.clear, room);
    EXPECT_EQ(at.x, c.at.x) << c.what;
    EXPECT_EQ(at.y, c.at.y) << c.what;
  }
}

// Beside what it serves while other windows stay in view: the served rectangle is never
// covered where a place exists, and of those places the one covering least of the others.
// Room 0..1000 x 0..800; `clear` stands for a plot window, `other` for a palette beside it.
TEST(PlaceBeside, KeepsTheServedRectangleFreeAndCoversLeastOfTheOthers) {
  const Rect room{0, 0, 1000, 800};
  const struct {
    Rect wanted, clear, other;
    Point at;
    const char* what;
  } cases[] = {
      // 200 x 100 over the palette's top left: above the palette (150 up) is clear of both;
      // left of it would cover the plot window.
      {{650, 350, 850, 450}, {0, 400, 600, 800}, {700, 300, 900, 800}, {650, 200},
       "over the other only: moved clear of it"},
      // 200 x 100 over the plot window: above it (row 300) lies on the palette, right of it
      // (column 600) on nothing.
      {{450, 420, 650, 520}, {400, 400, 600, 600}, {400, 200, 700, 400}, {600, 420},
       "over the served: beside it, on the side clear of the other"},
      // 600 x 350 cannot miss the palette's left 100 columns above the plot window; moved
      // down to row 50 it covers 100 x 250 of it instead of 100 x 300.
      {{0, 0, 600, 350}, {0, 400, 600, 800}, {500, 0, 1000, 300}, {0, 50},
       "no place clear of both: the least of the other covered"},
      {{50, 50, 250, 150}, {400, 400, 600, 600}, {700, 0, 1000, 300}, {50, 50},
       "clear of both already: where asked"},
      {{100, 100, 300, 200}, {0, 0, 1000, 800}, {100, 100, 300, 200}, {100, 100},
       "the served fills the room: kept"},
  };
  for (const auto& c : cases) {
    const Point at = PlaceBeside(c.wanted, c.clear, room, {c.other});
    EXPECT_EQ(at.x, c.at.x) << c.what;
    EXPECT_EQ(at.y, c.at.y) << c.what;
  }
}

// A dialog asked to open near a rectangle of the screen opens below it, or beside it when
// the screen has no room below (the low rectangle), never over it; only the next dialog is
// placed so.
TEST_F(MdiFrame, ADialogOpensNearTheRectangleItEditsWithoutCoveringIt) {
  SetMenu(frame_, menu_);
  MainOf(frame_)->show();
  Settle();
  const Rect area = VisibleArea(frame_);
  auto proc = [](Hwnd h, Message m, WParam w, LParam l) -> LResult {
    return m == Msg::InitDialog ? 1 : DefWindowProc(h, m, w, l);
  };
  const DialogTemplate tmpl{"NearBox", "Value", 40, 40, 100, 50, "", 8, kDlgSysMenu, {}};
  const Rect high{300, area.top + 100, 340, area.top + 130};
  const Rect low{300, area.bottom - 40, 340, area.bottom - 10};
  for (const Rect& element : {high, low}) {
    OpenNextDialogNear(element);
    Hwnd dialog = CreateDialog(tmpl, frame_, proc);
    ASSERT_NE(dialog, nullptr);
    const Rect r = GetWindowRect(dialog);
    const bool covers = r.left < element.right && element.left < r.right &&
                        r.top < element.bottom && element.top < r.bottom;
    EXPECT_FALSE(covers) << "dialog " << r.left << "," << r.top << " .. " << r.right << ","
                         << r.bottom;
    EXPECT_GE(r.top, area.top);
    EXPECT_LE(r.bottom, area.bottom);
    if (element.top == high.top) {
      EXPECT_EQ(r.left, element.left) << "below the element, on its left edge";
      EXPECT_EQ(r.top, element.bottom);
    }
    DestroyWindow(dialog);
  }
  // The next dialog after those opens at its template place again: 40 x 40 dialog units
  // from the frame's client area.
  Hwnd plain = CreateDialog(tmpl, frame_, proc);
  const Point client = ClientToScreen(frame_, {0, 0});
  const Rect px = DialogUnitsToPixels(tmpl, {40, 40, 140, 90});
  EXPECT_EQ(GetWindowRect(plain).left, client.x + px.left);
  EXPECT_EQ(GetWindowRect(plain).top, client.y + px.top);
  DestroyWindow(plain);
}

}  // namespace
