// Menus: a tree of items loaded from a table, mirrored into the frame's Qt
// menu bar. The tree is the truth; the menu bar is rebuilt from it after every
// change, from the message loop, so that a command handler may change the very
// menu whose item it was chosen from. While a command chosen from the bar runs
// (and with it any modal loop it opens: a chooser, a message box) the bar is
// left as it is: the popup that sent the command is still inside its click
// handler, and refilling the bar would pull it from under that handler. The
// rebuild follows once the last such command has returned. A change of the
// window list alone (a child made, closed, activated or renamed: a run naming
// each frequency in its title renames one hundreds of times) refills only the
// popup that shows the list.
#include "platform/menu.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <deque>
#include <set>

#include "platform/app.h"
#include "platform/ui/window_internal.h"

namespace plat::ui {
namespace {

struct MenuNode {
  std::string text;
  int32_t id = 0;
  uint32_t flags = 0;
  bool popup = false;
  MenuNode* root = nullptr;
  std::vector<std::unique_ptr<MenuNode>> items;
};

std::set<const MenuNode*>& LiveMenus() {
  static auto* live = new std::set<const MenuNode*>;
  return *live;
}
std::deque<int32_t>& PopupChoices() {
  static auto* choices = new std::deque<int32_t>;
  return *choices;
}
std::set<Hwnd>& PendingRebuilds() {
  static auto* pending = new std::set<Hwnd>;
  return *pending;
}
std::set<Hwnd>& PendingListRefills() {
  static auto* pending = new std::set<Hwnd>;
  return *pending;
}

// Commands chosen from a bar that are still running (nested when a modal loop
// inside one lets another be chosen).
int32_t g_barCommandsRunning = 0;

void ScheduleRebuild(Hwnd frame);
void ScheduleListRefill(Hwnd frame);

// Sends a command chosen from the bar, holding rebuilds until it returns.
void SendBarCommand(Hwnd frame, int32_t id) {
  ++g_barCommandsRunning;
  SendMessage(frame, Msg::Command, MakeWParam(uint32_t(id), 0), 0);
  if (--g_barCommandsRunning > 0) return;
  std::vector<Hwnd> waiting(PendingRebuilds().begin(), PendingRebuilds().end());
  PendingRebuilds().clear();
  for (Hwnd f : waiting) ScheduleRebuild(f);
  std::vector<Hwnd> lists(PendingListRefills().begin(), PendingListRefills().end());
  PendingListRefills().clear();
  for (Hwnd f : lists) ScheduleListRefill(f);
}

MenuNode* NodeOf(Hmenu menu) {
  auto* node = reinterpret_cast<MenuNode*>(menu);
  return LiveMenus().count(node) ? node : nullptr;
}
Hmenu HandleOfNode(MenuNode* node) {
  return reinterpret_cast<Hmenu>(node);
}

void Track(MenuNode* node, bool live) {
  if (live)
    LiveMenus().insert(node);
  else
    LiveMenus().erase(node);
  for (auto& child : node->items)
    if (child->popup) Track(child.get(), live);
}

void Fill(MenuNode* node, std::span<const MenuItemDef> defs, MenuNode* root) {
  for (const MenuItemDef& def : defs) {
    auto item = std::make_unique<MenuNode>();
    item->text = def.text ? def.text : "";
    item->id = def.id;
    item->flags = def.flags;
    item->root = root;
    item->popup = !def.popup.empty();
    if (item->popup) Fill(item.get(), def.popup, root);
    node->items.push_back(std::move(item));
  }
}

MenuNode* FindById(MenuNode* node, int32_t id) {
  for (auto& item : node->items) {
    if (!item->popup && !(item->flags & kMenuSeparator) && item->id == id) return item.get();
    if (item->popup)
      if (MenuNode* found = FindById(item.get(), id)) return found;
  }
  return nullptr;
}

// The frame's MDI children for its window list, in creation order.
std::vector<WindowData*> WindowListOf(WindowData* frame) {
  std::vector<WindowData*> children;
  for (WindowData* c : ChildrenOf(frame->mdiClient))
    if (c->kind == Kind::MdiChild) children.push_back(c);
  return children;
}

bool IsActiveChild(WindowData* frame, WindowData* child) {
  WindowData* client = Lookup(frame->mdiClient);
  auto* area = client ? qobject_cast<QMdiArea*>(client->outer.data()) : nullptr;
  return area && child->outer && area->activeSubWindow() == child->outer.data();
}

std::vector<MenuItemInfo> Read(MenuNode* node) {
  std::vector<MenuItemInfo> out;
  for (auto& item : node->items) {
    MenuItemInfo info{item->text, item->id, item->flags, {}};
    if (item->popup) info.popup = Read(item.get());
    out.push_back(std::move(info));
  }
  // The window list of a frame that shows this popup.
  for (WindowData* frame : AllWindows()) {
    if (frame->kind != Kind::Frame || frame->windowListPopup != HandleOfNode(node)) continue;
    auto children = WindowListOf(frame);
    if (children.empty()) break;
    out.push_back({"", 0, kMenuSeparator, {}});
    int32_t n = 0;
    for (WindowData* c : children) {
      const std::string title = GetWindowText(HandleOf(c));
      out.push_back({std::to_string(n + 1) + " " + title,
                     frame->windowListFirstId + n,
                     IsActiveChild(frame, c) ? uint32_t(kMenuChecked) : 0u,
                     {}});
      ++n;
    }
    break;
  }
  return out;
}

// Notes the Qt popup made for the frame's window-list node.
void NoteWindowListMenu(Hwnd frame, const MenuNode* node, QMenu* menu) {
  WindowData* d = Lookup(frame);
  if (d && node && d->windowListPopup == HandleOfNode(const_cast<MenuNode*>(node)))
    d->windowListMenu = menu;
}

// Adds the items; with a frame, choosing one sends its Command to the frame.
// `node`, when known, is the tree node whose items lead `items` (Read's order).
void AddItems(QMenu* menu, const std::vector<MenuItemInfo>& items, Hwnd frame,
              const MenuNode* node = nullptr) {
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItemInfo& item = items[i];
    if (item.flags & kMenuSeparator) {
      menu->addSeparator();
      continue;
    }
    const QString text = QString::fromLatin1(item.text.data(), qsizetype(item.text.size()));
    if (!item.popup.empty()) {
      const MenuNode* child = node && i < node->items.size() ? node->items[i].get() : nullptr;
      QMenu* sub = menu->addMenu(text);
      NoteWindowListMenu(frame, child, sub);
      AddItems(sub, item.popup, frame, child);
      continue;
    }
    QAction* action = menu->addAction(text);
    action->setData(item.id);
    action->setCheckable((item.flags & kMenuChecked) != 0);
    action->setChecked((item.flags & kMenuChecked) != 0);
    action->setEnabled(!(item.flags & kMenuGrayed));
    if (frame) {
      const int32_t id = item.id;
      QObject::connect(action, &QAction::triggered, action,
                       [frame, id]() { SendBarCommand(frame, id); });
    }
  }
}

// A title of the bar without a marked letter is reached with Alt and its
// first letter, as the menus of the program expect (Alt+F opens "File").
QString BarTitle(const std::string& text) {
  QString title = QString::fromLatin1(text.data(), qsizetype(text.size()));
  if (!title.isEmpty() && !title.contains(QLatin1Char('&'))) title.prepend(QLatin1Char('&'));
  return title;
}

// The bar is refilled, never replaced: a new bar is shown only a moment after
// it is set, and meanwhile the frame lays out its client area without one, which
// moves the minimised children lined up along its bottom. Children that name
// themselves again when moved would then rebuild the bar without end, and the
// frame would never show its menu.
void RebuildMenuBar(Hwnd frame) {
  if (g_barCommandsRunning > 0) {  // after the running command (SendBarCommand)
    PendingRebuilds().insert(frame);
    return;
  }
  PendingRebuilds().erase(frame);
  PendingListRefills().erase(frame);
  WindowData* d = Lookup(frame);
  auto* main = d ? qobject_cast<QMainWindow*>(d->outer.data()) : nullptr;
  if (!main) return;
  d->windowListMenu = nullptr;
  auto* bar = qobject_cast<QMenuBar*>(main->menuWidget());
  if (!bar) {
    bar = new QMenuBar;
    main->setMenuBar(bar);
  }
  for (QAction* a : bar->actions())
    if (QMenu* popup = a->menu(); popup && popup->parent() == bar) popup->deleteLater();
  bar->clear();
  if (MenuNode* root = NodeOf(d->menu)) {
    const std::vector<MenuItemInfo> items = Read(root);
    for (size_t i = 0; i < items.size(); ++i) {
      const MenuItemInfo& item = items[i];
      const QString text = BarTitle(item.text);
      if (!item.popup.empty() || (item.id == 0 && !(item.flags & kMenuSeparator))) {
        const MenuNode* child = i < root->items.size() ? root->items[i].get() : nullptr;
        QMenu* popup = bar->addMenu(text);
        NoteWindowListMenu(frame, child, popup);
        AddItems(popup, item.popup, frame, child);
      } else if (!(item.flags & kMenuSeparator)) {
        QAction* action = bar->addAction(text);
        action->setData(item.id);
        action->setEnabled(!(item.flags & kMenuGrayed));
        const int32_t id = item.id;
        QObject::connect(action, &QAction::triggered, action,
                         [frame, id]() { SendBarCommand(frame, id); });
      }
    }
  }
}

void ScheduleRebuild(Hwnd frame) {
  if (!frame || PendingRebuilds().count(frame)) return;
  PendingRebuilds().insert(frame);
  if (g_barCommandsRunning > 0) return;  // SendBarCommand posts it when the command is done
  PostTask([frame]() {
    if (PendingRebuilds().count(frame)) RebuildMenuBar(frame);
  });
}

// Refills the window-list popup from the tree; without one on the bar yet the
// whole bar is rebuilt.
void RefillWindowList(Hwnd frame) {
  PendingListRefills().erase(frame);
  if (PendingRebuilds().count(frame)) return;  // the rebuild refills it as well
  WindowData* d = Lookup(frame);
  const MenuNode* node = d ? NodeOf(d->windowListPopup) : nullptr;
  auto* menu = d ? qobject_cast<QMenu*>(d->windowListMenu.data()) : nullptr;
  if (!node) return;
  if (!menu) {
    ScheduleRebuild(frame);
    return;
  }
  for (QAction* a : menu->actions())
    if (QMenu* popup = a->menu(); popup && popup->parent() == menu) popup->deleteLater();
  menu->clear();
  AddItems(menu, Read(const_cast<MenuNode*>(node)), frame, node);
}

void ScheduleListRefill(Hwnd frame) {
  if (!frame || PendingListRefills().count(frame) || PendingRebuilds().count(frame)) return;
  PendingListRefills().insert(frame);
  if (g_barCommandsRunning > 0) return;  // SendBarCommand posts it when the command is done
  PostTask([frame]() {
    if (PendingListRefills().count(frame)) RefillWindowList(frame);
  });
}

void MenuChanged(MenuNode* node) {
  for (WindowData* d : AllWindows())
    if (d->kind == Kind::Frame && NodeOf(d->menu) && NodeOf(d->menu)->root == node->root)
      ScheduleRebuild(HandleOf(d));
}

QAction* FindAction(const QList<QAction*>& actions, int32_t id) {
  for (QAction* a : actions) {
    if (a->menu()) {
      if (QAction* found = FindAction(a->menu()->actions(), id)) return found;
    } else if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == id) {
      return a;
    }
  }
  return nullptr;
}

}  // namespace

void WindowListChanged(Hwnd frame) {
  WindowData* d = Lookup(frame);
  if (d && d->kind == Kind::Frame && d->windowListPopup) ScheduleListRefill(frame);
}

}  // namespace plat::ui

namespace plat {
using namespace ui;

Hmenu LoadMenu(const MenuDef& def) {
  auto root = std::make_unique<MenuNode>();
  root->text = def.name ? def.name : "";
  root->popup = true;
  root->root = root.get();
  Fill(root.get(), def.items, root.get());
  MenuNode* raw = root.release();
  Track(raw, true);
  return HandleOfNode(raw);
}

void DestroyMenu(Hmenu menu) {
  MenuNode* node = NodeOf(menu);
  if (!node || node->root != node) return;  // only whole menus are destroyed
  for (WindowData* d : AllWindows()) {
    if (d->kind != Kind::Frame) continue;
    if (d->menu == menu) {
      d->menu = nullptr;
      ScheduleRebuild(HandleOf(d));
    }
    if (NodeOf(d->windowListPopup) && NodeOf(d->windowListPopup)->root == node)
      d->windowListPopup = nullptr;
  }
  Track(node, false);
  delete node;
}

Hmenu GetSubMenu(Hmenu menu, int32_t index) {
  MenuNode* node = NodeOf(menu);
  if (!node || index < 0 || size_t(index) >= node->items.size()) return nullptr;
  MenuNode* item = node->items[size_t(index)].get();
  return item->popup ? HandleOfNode(item) : nullptr;
}

void SetMenu(Hwnd frame, Hmenu menu) {
  WindowData* d = Lookup(frame);
  if (!d || d->kind != Kind::Frame) return;
  d->menu = NodeOf(menu) ? menu : nullptr;
  RebuildMenuBar(frame);
}

Hmenu GetMenu(Hwnd frame) {
  WindowData* d = Lookup(frame);
  return d ? d->menu : nullptr;
}

void SetWindowListMenu(Hwnd frame, Hmenu popup, int32_t firstId) {
  WindowData* d = Lookup(frame);
  if (!d || d->kind != Kind::Frame) return;
  d->windowListPopup = NodeOf(popup) ? popup : nullptr;
  d->windowListFirstId = firstId;
  ScheduleRebuild(frame);
}

bool SetMenuItemText(Hmenu menu, int32_t id, const std::string& text) {
  MenuNode* node = NodeOf(menu);
  MenuNode* item = node ? FindById(node, id) : nullptr;
  if (!item) return false;
  item->text = text;
  MenuChanged(item);
  return true;
}

bool CheckMenuItem(Hmenu menu, int32_t id, bool checked) {
  MenuNode* node = NodeOf(menu);
  MenuNode* item = node ? FindById(node, id) : nullptr;
  if (!item) return false;
  item->flags = checked ? (item->flags | kMenuChecked) : (item->flags & ~uint32_t(kMenuChecked));
  MenuChanged(item);
  return true;
}

bool EnableMenuItem(Hmenu menu, int32_t id, bool enabled) {
  MenuNode* node = NodeOf(menu);
  MenuNode* item = node ? FindById(node, id) : nullptr;
  if (!item) return false;
  item->flags = enabled ? (item->flags & ~uint32_t(kMenuGrayed)) : (item->flags | kMenuGrayed);
  MenuChanged(item);
  return true;
}

int32_t TrackPopupMenu(Hmenu popup, Point screen, Hwnd owner) {
  MenuNode* node = NodeOf(popup);
  if (!node || !IsUiThread() || InsidePaint()) return 0;
  int32_t chosen = 0;
  if (!PopupChoices().empty()) {
    chosen = PopupChoices().front();
    PopupChoices().pop_front();
    MenuNode* item = chosen ? FindById(node, chosen) : nullptr;
    if (!item || (item->flags & kMenuGrayed)) chosen = 0;
  } else if (!IsTestMode()) {
    QMenu menu;
    AddItems(&menu, Read(node), nullptr);
    if (QAction* action = menu.exec(QPoint(screen.x, screen.y))) chosen = action->data().toInt();
  }
  if (chosen) SendMessage(owner, Msg::Command, MakeWParam(uint32_t(chosen), 0), 0);
  return chosen;
}

std::vector<MenuItemInfo> ReadMenu(Hmenu menu) {
  MenuNode* node = NodeOf(menu);
  return node ? Read(node) : std::vector<MenuItemInfo>{};
}

bool ChooseMenuItem(Hwnd frame, int32_t id) {
  WindowData* d = Lookup(frame);
  if (!d || d->kind != Kind::Frame) return false;
  if (PendingRebuilds().count(frame)) RebuildMenuBar(frame);
  if (PendingListRefills().count(frame)) RefillWindowList(frame);
  d = Lookup(frame);
  auto* main = d ? qobject_cast<QMainWindow*>(d->outer.data()) : nullptr;
  if (!main) return false;
  QAction* action = FindAction(main->menuBar()->actions(), id);
  if (!action || !action->isEnabled()) return false;
  action->trigger();
  return true;
}

void QueuePopupMenuChoice(int32_t id) {
  PopupChoices().push_back(id);
}

}  // namespace plat
