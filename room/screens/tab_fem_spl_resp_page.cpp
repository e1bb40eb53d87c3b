#include "room/screens/tab_fem_spl_resp_page.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "enclosure/solver/enclosure_services.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/dialog_fem_response_page.h"
#include "room/fem/fem_response_plot.h"
#include "room/fem/fem_sweep.h"
#include "room/fem/room_sweep.h"
#include "room/screens/tab_fem_page_common.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "store/global_store.h"

namespace kv {
namespace {

// Characters an edit keeps: speakers and the microphone 8, delays 9.
constexpr int32_t kFemRespNodeChars = 8;
constexpr int32_t kFemRespDelayChars = 9;

void FemRespShowSource(plat::Hwnd dialog) {
  const int32_t mode = FemSourceMode[0];
  for (int32_t k = 0; k < 5; ++k) plat::CheckDlgButton(dialog, kFemRespSourceIds[k], k == mode);
}

void FemRespInitialise(plat::Hwnd dialog) {
  if (FemModel == nullptr) return;
  FemModelRecord& f = *FemModel;
  if (FemResponseCurves != nullptr)
    std::memcpy(FemResponseCurves[0], f.responseCurve, sizeof(float) * kRoomGridPoints);
  char text[32];
  for (int32_t k = 0; k < 9; ++k) {
    plat::SetDlgItemText(dialog, kFemRespSpeakerIds[k], std::string(FieldText(f.speakerNodeTexts[k])));
    std::snprintf(text, sizeof text, "%f", double(f.speakerDelays[k]));
    plat::SetDlgItemText(dialog, kFemRespDelayIds[k], text);
  }
  std::snprintf(text, sizeof text, "%d", f.mikeNode);
  plat::SetDlgItemText(dialog, kFemRespMikeId, text);
  plat::CheckDlgButton(dialog, kFemRespLogScaleId, f.logScale != 0);
  ShowFemEnhancedFlag(dialog);
  FemRespShowSource(dialog);
}

void FemRespCommand(plat::Hwnd dialog, int32_t id) {
  FemModelRecord& f = *FemModel;
  for (int32_t k = 0; k < 9; ++k) {
    if (id == kFemRespSpeakerIds[k]) {
      CopyFieldText(f.speakerNodeTexts[k], RoomPageEditText(dialog, id, kFemRespNodeChars));
      InvalidateIfOpen(kWinFemWireMesh);
      return;
    }
    if (id == kFemRespDelayIds[k]) {
      // A text that does not read as a finite number ("abc", "nan", "1e99") is a delay of 0.
      const float ms =
          float(std::strtod(RoomPageEditText(dialog, id, kFemRespDelayChars).c_str(), nullptr));
      f.speakerDelays[k] = std::isfinite(ms) ? ms : 0.0f;
      return;
    }
  }
  for (int32_t k = 0; k < 5; ++k) {
    if (id != kFemRespSourceIds[k]) continue;
    FemSourceMode[0] = k;
    if (k == kFemMyEnclosure) FemSourceMode[1] = 0;
    FemRespShowSource(dialog);
    InvalidateIfOpen(kWinFemFrequencyResponse);
    InvalidateIfOpen(kWinFemWireMesh);
    return;
  }
  switch (id) {
    case kFemRespMikeId:
      f.mikeNode = int32_t(std::strtol(RoomPageEditText(dialog, id, kFemRespNodeChars).c_str(),
                                       nullptr, 10));
      InvalidateIfOpen(kWinFemWireMesh);
      return;
    case kFemRespLogScaleId:
      ToggleRoomLogScale(dialog, kFemRespLogScaleId, f.logScale, FemResponseCurves,
                         kWinFemFrequencyResponse);
      return;
    case kFemRespCalculateId:
      StartFemSweep(dialog);
      return;
    case kFemRespAbortId:
      AbortFemSweep();
      return;
    case kFemRespClearId:
      ClearFemResponseCurves();
      InvalidateIfOpen(kWinFemFrequencyResponse);
      return;
    default:
      HandleFemPageCommon(dialog, id);
      return;
  }
}

}  // namespace

plat::LResult TAB_FEM_SPL_Resp(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam) {
  if (message == plat::Msg::Destroy) {
    // The page goes with its container (or a change of tab): its sweep ends first.
    StopRoomSweepAndJoin();
    return 0;
  }
  // While the sweep runs only Abort acts (the other controls are disabled).
  return RoomPageMessage(
      dialog, message, wParam, FemModel != nullptr, FemRespInitialise,
      [](plat::Hwnd page, int32_t id, uint32_t) { FemRespCommand(page, id); }, kFemRespAbortId);
}

}  // namespace kv
