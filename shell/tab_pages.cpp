// Shared rules of the tab containers. Every container keeps its own page
// handle besides the shared slot, so a switch only ever destroys its own page
// and the shared slot never names a page that is gone.
#include "shell/tab_pages.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window_placement.h"
#include "shell/child_creators.h"
#include "shell/frame.h"
#include "shell/program_placement.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

plat::Hwnd MeasurementTabPage = nullptr;
plat::Hwnd AcquisitionPage = nullptr;
plat::Hwnd CadNodesPage = nullptr;
plat::Hwnd SystemNodesPage = nullptr;
int32_t NodeListsFilled = 0;

plat::Hwnd TabContainerControl[kTabContainerCount] = {};
plat::Hwnd TabContainerPage[kTabContainerCount] = {};

namespace {

bool UsesSharedSlot(const TabContainerDef& def) {
  return def.container != kTabMlsControl;
}

bool IsLive(plat::Hwnd window) {
  return window != nullptr && plat::IsWindow(window);
}

const TabContainerDef* ContainerTable = nullptr;

}  // namespace

void InstallTabContainers(const TabContainerDef* table) {
  ContainerTable = table;
}

const TabContainerDef& TabContainer(TabContainerId container) {
  assert(ContainerTable != nullptr && container >= 0 && container < kTabContainerCount);
  return ContainerTable[size_t(container)];
}

plat::Font SmallContainerFont() {
  if (SharedGdiObjects.created) return SharedGdiObjects.FontHelv;
  plat::Font font{};
  std::snprintf(font.face, sizeof font.face, "%s", "Helv");
  font.height = 6;
  font.width = 4;
  font.weight = 100;
  return font;
}

plat::Hwnd CreateContainerTabControl(const TabContainerDef& def, plat::Hwnd container) {
  plat::Hwnd tabs = plat::CreateControl(container, plat::ControlKind::TabControl,
                                        kContainerTabControlId, "", def.tabControl);
  TabContainerControl[def.container] = tabs;
  if (tabs == nullptr) return nullptr;
  if (def.smallTabFont) plat::SetControlFont(tabs, SmallContainerFont());
  for (size_t i = 0; i < def.pages.size(); ++i)
    plat::TabInsertItem(container, kContainerTabControlId, int32_t(i), def.pages[i].tab);
  return tabs;
}

plat::Hwnd CreateContainerPage(const TabContainerDef& def, int32_t index) {
  if (index < 0 || size_t(index) >= def.pages.size()) return nullptr;
  plat::Hwnd tabs = TabContainerControl[def.container];
  if (!IsLive(tabs)) return nullptr;
  const TabPageDef& page = def.pages[size_t(index)];
  plat::Hwnd shown = plat::CreateDialog(TabPageTemplate(page.page), tabs, page.proc);
  TabContainerPage[def.container] = shown;
  if (UsesSharedSlot(def)) {
    CurrentTabPage = shown;
    if (page.kind != kPageKindUnchanged) CurrentTabPageKind = page.kind;
  } else {
    MeasurementTabPage = shown;
  }
  return shown;
}

bool DestroyContainerPage(const TabContainerDef& def) {
  plat::Hwnd page = TabContainerPage[def.container];
  TabContainerPage[def.container] = nullptr;
  bool heldShared = false;
  if (UsesSharedSlot(def)) {
    heldShared = page != nullptr && CurrentTabPage == page;
    if (heldShared) CurrentTabPage = nullptr;
  } else {
    MeasurementTabPage = nullptr;
    AcquisitionPage = nullptr;
  }
  if (IsLive(page)) plat::DestroyWindow(page);
  return heldShared;
}

bool IsTabSelectionChange(plat::LParam lParam) {
  const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  return header != nullptr && header->code == plat::NotifyCode::TabSelChange;
}

int32_t RequestedPageIndex(const TabContainerDef& def, plat::WParam wParam, plat::LParam lParam) {
  const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  plat::Hwnd tabs = TabContainerControl[def.container];
  const bool fromOwnTabs = header != nullptr && header->from == tabs;
  if (!fromOwnTabs && def.requestIndex == RequestIndex::MessageArgument) return int32_t(wParam);
  plat::Hwnd container = plat::GetParent(tabs);
  return plat::TabGetCurSel(container, kContainerTabControlId);
}

void InitSharedSlotContainer(const TabContainerDef& def, plat::Hwnd container) {
  if (def.caption != nullptr) plat::SetWindowText(container, def.caption);
  if (IsLive(TabContainerControl[def.container])) {
    // Initialised again while open (the schematic editor asks the open plot controls to
    // reread the schematic): the tabs stay as they are and the page shown is built afresh.
    const int32_t index = plat::TabGetCurSel(container, kContainerTabControlId);
    DestroyContainerPage(def);
    if (def.clearsNodeLists) NodeListsFilled = 0;
    CreateContainerPage(def, index);
    return;
  }
  CreateContainerTabControl(def, container);
  CreateContainerPage(def, 0);
}

int32_t SwitchSharedSlotPage(const TabContainerDef& def, plat::WParam wParam, plat::LParam lParam) {
  if (!IsTabSelectionChange(lParam)) return -1;
  DestroyContainerPage(def);
  if (def.clearsNodeLists) NodeListsFilled = 0;
  const int32_t index = RequestedPageIndex(def, wParam, lParam);
  CreateContainerPage(def, index);
  return index;
}

void RememberContainerPosition(const TabContainerDef& def, plat::Hwnd container,
                               plat::LParam lParam) {
  const plat::Point corner = plat::MovedOuterCorner(lParam);
  // The place the program chose for a container with none of the user's is not the user's.
  if (IsProgramsOwnPlace(def.geometryEntry, corner)) return;
  int32_t x = corner.x;
  int32_t y = corner.y;
  if (x > UsableWidth || x < 0) x = 0;
  if (y > UsableHeight || y < 0) y = 0;
  WindowGeometryTable[def.geometryEntry].x = x;
  WindowGeometryTable[def.geometryEntry].y = y;
}

void ForgetContainer(const TabContainerDef& def) {
  WindowHandleTable[def.handleId] = nullptr;
  TabContainerControl[def.container] = nullptr;
}

void CloseChildIfOpen(int32_t childId) {
  plat::Hwnd window = WindowHandle(childId);
  if (window == nullptr) return;
  if (plat::IsWindow(window))
    plat::DestroyWindow(window);  // the window empties its own entry
  else
    WindowHandleTable[childId] = nullptr;
}

void OpenChildIfAbsent(int32_t childId) {
  if (IsLive(WindowHandle(childId))) return;
  if (ChildCreator create = ChildCreatorOf(childId)) create();
}

void OpenOrRepaintChild(int32_t childId) {
  plat::Hwnd window = WindowHandle(childId);
  if (IsLive(window))
    plat::InvalidateWindow(window, true);
  else if (ChildCreator create = ChildCreatorOf(childId))
    create();
}

// The child window a container's pages plot into or edit, which the container opens beside
// where the screen has room; -1 for the containers that serve no single window.
static int32_t ServedChildOf(TabContainerId container) {
  switch (container) {
    case kTabCadPlotControl:
      return kWinCadFrequencyDomain;
    case kTabSystemPlotControl:
      return kWinSystemFrequencyDomain;
    case kTabEditorControl:
      return kWinDriverEditor;
    case kTabEnclosureControl:
      return kWinEnclosureDesign;
    case kTabEnclosureOptimization:
      return kWinEnclosureOptimizer;
    case kTabOptimization:
      return kWinCadOptimizer;
    case kTabMlsControl:
      return kWinMlsFrequencyDomain;
    default:
      return -1;
  }
}

plat::Hwnd OpenTabContainer(TabContainerId container, int32_t height) {
  const TabContainerDef& def = TabContainer(container);
  // Read first: a new container reports its first position while it is made.
  const WindowRect at = WindowGeometryTable[def.geometryEntry];
  plat::Hwnd& handle = WindowHandleTable[def.handleId];
  if (!IsLive(handle)) handle = plat::CreateDialog(def.containerTemplate(), FrameWindow, def.proc);
  if (handle == nullptr) return nullptr;
  const int32_t w = def.width, h = height > 0 ? height : def.height;
  if (container == kTabCadPlotControl || container == kTabOptimization)
    // The component palette stays open beside the schematic while the crossover is plotted or
    // optimised.
    ShowWindowBeside(handle, at.x, at.y, w, h, ServedChildOf(container),
                     {kWinComponentCadSelection});
  else if (container == kTabMlsControl)
    // The first page's windows, the frequency plot and the impulse response, both in view.
    ShowWindowBeside(handle, at.x, at.y, w, h, kWinMlsFrequencyDomain,
                     {kWinMlsImpulseResponse});
  else if (container == kTabEditorControl)
    // The driver plot's frequency axis stays in view; a place the user gave the editor stays.
    ShowWindowOffPlotAxis(handle, def.geometryEntry, at.x, at.y, w, h, kWinDriverEditor);
  else if (container == kTabEnclosureControl)
    // The time response stays in view beside the curves where the screen has room.
    ShowWindowBeside(handle, at.x, at.y, w, h, kWinEnclosureDesign,
                     {kWinEnclosureTimeDomain});
  else if (const int32_t served = ServedChildOf(container); served >= 0)
    ShowWindowBeside(handle, at.x, at.y, w, h, served);
  else
    ShowWindowAt(handle, at.x, at.y, w, h);
  KeepControlOffItsViews(def.handleId);
  return handle;
}

void RequestContainerPage(TabContainerId container, int32_t index, plat::Hwnd source) {
  plat::Hwnd tabs = TabContainerControl[container];
  if (!IsLive(tabs)) return;
  plat::Hwnd owner = plat::GetParent(tabs);
  plat::TabSetCurSel(owner, kContainerTabControlId, index);
  const plat::NotifyHeader header{source, uintptr_t(index), plat::NotifyCode::TabSelChange};
  plat::SendMessage(tabs, plat::Msg::Notify, plat::WParam(index),
                    reinterpret_cast<plat::LParam>(&header));
}

void ResetTabPageState() {
  CurrentTabPage = nullptr;
  CurrentTabPageKind = 0;
  MeasurementTabPage = nullptr;
  AcquisitionPage = nullptr;
  MeasurementPageKind = 0;
  CadNodesPage = nullptr;
  SystemNodesPage = nullptr;
  NodeListsFilled = 0;
  for (plat::Hwnd& h : TabContainerControl) h = nullptr;
  for (plat::Hwnd& h : TabContainerPage) h = nullptr;
}

}  // namespace kv
