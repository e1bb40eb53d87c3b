// The system "Nodes" page: the shared page procedure with the system's opening, front-view
// refresh and help file.
#include "system/screens/system_enter_node_page.h"

#include "baffle/front_panel_drawing.h"
#include "crossover/plots/component_tweak_list.h"
#include "crossover/plots/enter_node_page.h"
#include "platform/draw.h"
#include "shell/window_handles.h"

namespace kv {

namespace {

constexpr int32_t kBackedUpParameters = 3;  // resistance, inductance, capacitance
// The name the page opens first and the one its message and the help index give; a
// case-sensitive file system may hold either.
constexpr const char* kHelpFiles[] = {"Nodes.CHM", "NODES.CHM"};

plat::Hwnd OpenWindowSystemEnterNodePage(int32_t id) {
  const plat::Hwnd window = WindowHandle(id);
  return window != nullptr && plat::IsWindow(window) ? window : nullptr;
}

void Opening() {
  BackUpComponentValues(kCadMaxElements, kBackedUpParameters);
}

// The front 3-D view and the flat front view show the slots as they are now.
void RefreshFrontViews() {
  if (const plat::Hwnd rotation = OpenWindowSystemEnterNodePage(kWinFrontRotation)) {
    RefreshSlotDrivers();
    UpdateSlotDelayList();
    plat::InvalidateWindow(rotation);
  }
  if (const plat::Hwnd front = OpenWindowSystemEnterNodePage(kWinTilt)) {
    if (plat::Dc* dc = plat::GetDc(front)) {
      DrawFrontPanel(*dc);
      UpdateSlotDelayList();
      plat::ReleaseDc(front, dc);
    }
  }
}

}  // namespace

plat::LResult SystemEnterNode(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam) {
  static const EnterNodePageKind kSystem = {Opening, RefreshFrontViews, kHelpFiles, 2,
                                            "Unable To Locate NODES.CHM", true};
  return EnterNodePageProc(kSystem, page, message, wParam, lParam);
}

}  // namespace kv
