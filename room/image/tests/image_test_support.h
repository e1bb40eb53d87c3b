// Shared by the image method's tests: the started program with a stand-in for the control
// screen (its mode list, "Abort" and read-outs, the "Abort" wired to the run as the control
// screen wires it), and the room of project slot 1 set from texts and centimetre positions.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/project_file.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/project_record.h"
#include "records/record_text.h"
#include "room/image/image_curves.h"
#include "room/image/room_check.h"
#include "room/image/room_image_model.h"
#include "room/image/room_only_run.h"
#include "shell/child_creators.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr plat::ControlDef kControlStandInControls[] = {
    {plat::ControlKind::Static, kRoomModeCaption, "Room Modes", 294, 1, 45, 8, 0},
    {plat::ControlKind::ListBox, kRoomModeList, "", 288, 10, 54, 48, plat::kCtlVScroll},
    {plat::ControlKind::Button, kImageAbortButton, "Abort", 253, 58, 25, 15, 0},
    {plat::ControlKind::Static, kRoomDistanceText, "Trans. Dist. = ", 250, 86, 62, 8, 0},
    {plat::ControlKind::Static, kRoomVolumeText, "Encl. Vol. = ", 250, 95, 62, 8, 0},
};
constexpr plat::DialogTemplate kControlStandIn = {
    "ImageMethodControlStandIn", "Image Method Control", 0, 0, 345, 129, "", 8,
    plat::kDlgSysMenu, kControlStandInControls};

plat::LResult ControlStandInProc(plat::Hwnd, plat::Message message, plat::WParam wParam,
                                 plat::LParam) {
  if (message == plat::Msg::Command && plat::LowWord(wParam) == uint32_t(kImageAbortButton))
    AbortImageMethodRun();
  return 0;
}

struct RoomSetting {
  const char* lx;
  const char* ly;
  const char* lz;
  const char* beta;
  std::array<int32_t, 6> cm;  // Xs, Ys, Zs, Xm, Ym, Zm
};

void SetRoom(const RoomSetting& room) {
  ProjectRecord* p = ProjectSlotRecord(0);
  CopyFieldText(p->room_dimension_texts[0], room.lx);
  CopyFieldText(p->room_dimension_texts[1], room.ly);
  CopyFieldText(p->room_dimension_texts[2], room.lz);
  CopyFieldText(p->wall_reflection_text, room.beta);
  for (int32_t k = 0; k < 6; ++k) p->room_switches[k] = room.cm[size_t(k)];
  RefreshRoomPositions();
}

[[maybe_unused]] std::vector<std::string> ShownTexts() {
  return plat::ShownMessageTexts();
}

class ImageMethodProgram : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    plat::ClearMessageBoxRecord();
    ClearStore();
    control_ = plat::CreateDialog(kControlStandIn, FrameWindow, ControlStandInProc);
    ASSERT_NE(control_, nullptr);
  }
  void TearDown() override {
    if (control_ != nullptr && plat::IsWindow(control_)) plat::DestroyWindow(control_);
    ClearStore();
    StartedProgram::TearDown();
  }
  // The "Image Method Analyser" open at the origin, 860 x 640, painted; null when it did not open.
  static plat::Hwnd OpenAnalyser() {
    CreateImageMethodAnalyserWindow();
    const plat::Hwnd analyser = WindowHandle(kWinImageMethodAnalyser);
    if (analyser == nullptr) return nullptr;
    plat::MoveWindow(analyser, 0, 0, 860, 640);
    plat::UpdateWindow(analyser);
    return analyser;
  }
  static void ClearStore() {
    for (int32_t s = 0; s < kImageCurveBuffers; ++s) {
      std::fill_n(ImageMethodCurveStore[s], 756, 0.0f);
      ImageMethodLegends[s][0] = '\0';
    }
  }
  plat::Hwnd control_ = nullptr;
};

}  // namespace
}  // namespace kv
