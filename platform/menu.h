// Menus declared as constant tables, loaded into a frame's menu bar or shown as
// floating popups. A chosen item sends Msg::Command (its id, code Clicked) to the
// frame or to the popup's owner. The frame's window list (its open MDI children)
// can be appended to one popup, with ids from a first id.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/window.h"

namespace plat {

enum MenuFlags : uint32_t {
  kMenuSeparator = 1,
  kMenuChecked = 2,
  kMenuGrayed = 4  // shown disabled
};

// One item of a menu table: a command (text, id), a separator (kMenuSeparator,
// id 0) or a popup (text and its items in `popup`).
struct MenuItemDef {
  const char* text = "";
  int32_t id = 0;
  uint32_t flags = 0;
  std::span<const MenuItemDef> popup = {};
};

// A whole menu: the top-level items (for a menu bar, the popups) by name.
struct MenuDef {
  const char* name = "";
  std::span<const MenuItemDef> items = {};
};

struct MenuTag;
using Hmenu = MenuTag*;

Hmenu LoadMenu(const MenuDef& def);
void DestroyMenu(Hmenu menu);  // also every popup below it
// Popup `index` of a menu (0 = first), or null.
Hmenu GetSubMenu(Hmenu menu, int32_t index);

// Shows the menu as the frame's menu bar (replacing any earlier one; the
// frame keeps referring to it, it is not copied).
void SetMenu(Hwnd frame, Hmenu menu);
Hmenu GetMenu(Hwnd frame);
// Appends the frame's open MDI children to `popup`: a separator, then one item
// per child, "1 title", "2 title", ..., with ids firstId, firstId + 1, ...; the
// active child is checked. Choosing one sends the Command to the frame, whose
// DefWindowProc activates the child.
void SetWindowListMenu(Hwnd frame, Hmenu popup, int32_t firstId);

// Changes an item found by id anywhere below the menu. False when there is none.
bool SetMenuItemText(Hmenu menu, int32_t id, const std::string& text);
bool CheckMenuItem(Hmenu menu, int32_t id, bool checked);
bool EnableMenuItem(Hmenu menu, int32_t id, bool enabled);

// Shows a popup at a screen point; the chosen item's Command is sent to the
// owner after the popup closed. Returns the chosen id, 0 for none.
int32_t TrackPopupMenu(Hmenu popup, Point screen, Hwnd owner);

// Reading a menu back, as shown (the window list included).
struct MenuItemInfo {
  std::string text;
  int32_t id = 0;
  uint32_t flags = 0;
  std::vector<MenuItemInfo> popup;
};
std::vector<MenuItemInfo> ReadMenu(Hmenu menu);

// For tests: chooses the item of the frame's menu bar with this id as the user
// would (nothing happens when it is grayed or absent); returns whether it ran.
bool ChooseMenuItem(Hwnd frame, int32_t id);
// For tests: the next TrackPopupMenu chooses this id instead of showing itself
// (0: the user dismisses it). Without a queued choice in test mode, nothing is
// chosen.
void QueuePopupMenuChoice(int32_t id);

}  // namespace plat
