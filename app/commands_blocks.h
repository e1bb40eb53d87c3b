// The building blocks every menu command is written with (closing workspace
// groups and single windows, ensuring or refreshing child windows, opening a
// tab container at its remembered place with its fixed size) and the tables
// from command id to action that the dispatcher searches.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "app/tab_pages.h"
#include "app/workspace_groups.h"
#include "platform/window.h"

namespace kv {

// One menu command: its id and what it does for the frame.
struct CommandAction {
  int32_t id;
  void (*run)(plat::Hwnd frame);
};

// The commands of the popups "File" and "Import/Export Data" that the frame
// carries out itself (commands_file.cpp), and of the tool popups
// (commands_tools.cpp). File and import commands with handlers of their own
// are dispatched before these tables are searched.
std::span<const CommandAction> FileCommandActions();
std::span<const CommandAction> ToolCommandActions();

// ---- Building blocks (entries of `WindowHandleTable`) ------------------------
// True while the entry holds a live window.
bool IsOpen(int32_t id);
// The closers of the groups, in the order given.
void CloseGroups(std::initializer_list<Workspace> groups);
// Closes each open window in order: a child window empties its own entry, a
// dialog's entry is emptied here.
void CloseWindows(std::initializer_list<int32_t> ids);
// Creates the child window with its creator when it is not open.
void EnsureWindow(int32_t childId);
// As EnsureWindow; an open window is repainted whole instead.
void RefreshWindow(int32_t childId);
// Repaints an open window (child or dialog); nothing when it is closed.
void InvalidateIfOpen(int32_t id);
void BringToTop(int32_t id);
// Opens a container when it is not open, at the x and y of its geometry entry
// with its fixed size (height 0: the container's own).
void OpenContainer(TabContainerId container, int32_t height = 0);
// Destroys an open container and opens it again in the same way; a closed one
// stays closed.
void ReopenContainer(TabContainerId container);

// Screens of the "Make Project n Active" commands, after the active project
// has changed: the first of the crossover, system-with-schematic and system
// cases that applies.
void RefreshScreensAfterProjectSwitch();

}  // namespace kv
