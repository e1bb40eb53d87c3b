// The frame window: its creation (MDI client with the window list in "File",
// the shared drawing objects, the file-chooser records), the dispatch of the
// menu commands, the exit path on Close and the teardown on Destroy, and the
// title convention.
#include "shell/frame.h"

#include <cstdio>

#include "resources/command_ids.h"
#include "shell/shared_gdi.h"

namespace kv {

plat::Hwnd FrameWindow = nullptr;
plat::Hwnd MdiClientWindow = nullptr;
plat::Hmenu MainMenu = nullptr;
plat::Hmenu FileMenu = nullptr;
plat::Hmenu CrossoverDesignMenu = nullptr;
char FrameTitle[kFrameTitleSize] = "Kelvanora V31.0";

namespace {

FrameSteps Steps = {};

void OnCreate(plat::Hwnd frame) {
  // The menu bar belongs to the frame from its creation; the MDI client lists
  // the open child windows at the end of "File", numbered from 40.
  if (MainMenu != nullptr) plat::SetMenu(frame, MainMenu);
  MdiClientWindow = plat::GetMdiClient(frame);
  if (FileMenu != nullptr) plat::SetWindowListMenu(frame, FileMenu, cmd::kFirstMdiChild);

  CreateSharedGdiObjects();
  if (Steps.created != nullptr) Steps.created(frame);
}

}  // namespace

void InstallFrameSteps(const FrameSteps& steps) {
  Steps = steps;
}

plat::LResult FrameWndProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam) {
  switch (message) {
    case plat::Msg::Create:
      OnCreate(window);
      break;
    case plat::Msg::Command:
      if (Steps.command != nullptr) Steps.command(window, int32_t(plat::LowWord(wParam)));
      break;  // every command also reaches the default frame procedure
    case plat::Msg::Close:
      // A computation that pumps the queue works on the buffers the teardown frees: it stops
      // and joins its workers first, then the close comes again.
      if (plat::ComputationRunning()) {
        plat::StopComputationsThenPost(window, plat::Msg::Close);
        return 0;
      }
      // No keeps the frame open; Yes has torn down and asked the loop to end.
      if (Steps.close != nullptr) Steps.close(window);
      return 0;
    case plat::Msg::Destroy:
      if (Steps.destroyed != nullptr) Steps.destroyed();
      if (window == FrameWindow) {
        FrameWindow = nullptr;
        MdiClientWindow = nullptr;
      }
      return 0;
    default:
      break;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

void ShowFrameTitle(const char* title) {
  if (FrameWindow != nullptr && plat::IsWindow(FrameWindow))
    plat::SetWindowText(FrameWindow, title);
}

void SetFrameTitleToPath(const char* path) {
  // A project without a file yet (a new one) has no name to follow the dash.
  if (path == nullptr || path[0] == '\0') {
    ResetFrameTitle();
    return;
  }
  std::snprintf(FrameTitle, sizeof FrameTitle, "%s - %s", kProgramTitle, path);
  ShowFrameTitle(FrameTitle);
}

void ResetFrameTitle() {
  std::snprintf(FrameTitle, sizeof FrameTitle, "%s", kProgramTitle);
  ShowFrameTitle(FrameTitle);
}

}  // namespace kv
