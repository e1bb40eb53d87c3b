/*
 * Runs the frequency-response page of the brick model: it fills the controls from FemModel, writes
 * edits and clicks back as they arrive, and starts, aborts or clears a sweep. The dialog procedure
 * filters messages first, then FemRespCommand picks the action by control id and leaves ids it
 * does not know to HandleFemPageCommon. Settings go to the shared FemModel record and
 * FemSourceMode, so nothing is kept in the page itself, and the windows that draw them are
 * invalidated after a change.
 */
#include "room/tab_fem_spl_resp_page.h"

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
#include "room/tab_fem_page_common.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "shell/window_blocks.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr char kFemRespCaption[] = "Kelvanora Message";
// Characters an edit keeps: speakers and the microphone 8, delays 9.
constexpr int32_t kFemRespNodeChars = 8;
constexpr int32_t kFemRespDelayChars = 9;

// Sets all five buttons on each call, so the old choice is unticked along with the new one being
// ticked; a mode outside 0-4 would leave none ticked.
void FemRespShowSource(plat::Hwnd dialog) {
  const int32_t mode = FemSourceMode[0];
  for (int32_t k = 0; k < 5; ++k) plat::CheckDlgButton(dialog, kFemRespSourceIds[k], k == mode);
}

void FemRespInitialise(plat::Hwnd dialog) {
  if (FemModel == nullptr) return;
  FemModelRecord& f = *FemModel;
  // The record's saved curve goes into buffer 0 only; the axis mark that FemRespLogScale reads
  // sits in buffer 6 and is not touched here.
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

// The toggle stays; a plot swept on the other axis is named.
void FemRespLogScale(plat::Hwnd dialog) {
  FemModelRecord& f = *FemModel;
  f.logScale = f.logScale != 0 ? 0 : 1;
  plat::CheckDlgButton(dialog, kFemRespLogScaleId, f.logScale != 0);
  // The mark is 1 for curves swept on a log axis, 0 for linear and -1 for never swept; missing
  // buffers count as never swept. With mark 1, unticking the box makes logScale 0, so the message
  // appears and the plot is not repainted; ticking it again matches and repaints.
  const float axis = FemResponseCurves != nullptr ? FemResponseCurves[6][kFemCurveAxisWord] : -1.0f;
  if (axis == 1.0f && f.logScale == 0)
    ShowFemMessage(FemMessageOwner::Frame, kFemRespCaption, kFemWasLogText);
  else if (axis == 0.0f && f.logScale == 1)
    ShowFemMessage(FemMessageOwner::Frame, kFemRespCaption, kFemWasLinearText);
  else
    InvalidateIfOpen(kWinFemFrequencyResponse);
}

// Needs a non-null FemModel, which the dialog procedure checks before calling.
void FemRespCommand(plat::Hwnd dialog, int32_t id) {
  FemModelRecord& f = *FemModel;
  for (int32_t k = 0; k < 9; ++k) {
    if (id == kFemRespSpeakerIds[k]) {
      // The node is stored as text, not as a number, so entries such as "*" or "-17" keep their
      // form in the record.
      CopyFieldText(f.speakerNodeTexts[k], FemPageEditText(dialog, id, kFemRespNodeChars));
      InvalidateIfOpen(kWinFemWireMesh);
      return;
    }
    if (id == kFemRespDelayIds[k]) {
      // A text that does not read as a finite number ("abc", "nan", "1e99") is a delay of 0.
      const float ms =
          float(std::strtod(FemPageEditText(dialog, id, kFemRespDelayChars).c_str(), nullptr));
      f.speakerDelays[k] = std::isfinite(ms) ? ms : 0.0f;
      return;
    }
  }
  for (int32_t k = 0; k < 5; ++k) {
    if (id != kFemRespSourceIds[k]) continue;
    FemSourceMode[0] = k;
    // Choosing this source also resets the second mode word; the other four leave it as it was.
    if (k == kFemMyEnclosure) FemSourceMode[1] = 0;
    FemRespShowSource(dialog);
    InvalidateIfOpen(kWinFemFrequencyResponse);
    InvalidateIfOpen(kWinFemWireMesh);
    return;
  }
  switch (id) {
    case kFemRespMikeId:
      // At most 8 characters are read, so the largest value is 99999999, which fits int32_t.
      f.mikeNode = int32_t(std::strtol(FemPageEditText(dialog, id, kFemRespNodeChars).c_str(),
                                       nullptr, 10));
      InvalidateIfOpen(kWinFemWireMesh);
      return;
    case kFemRespLogScaleId:
      FemRespLogScale(dialog);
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
  switch (message) {
    case plat::Msg::InitDialog:
      FemRespInitialise(dialog);
      return 1;
    case plat::Msg::Command:
      if (FemModel == nullptr) return 0;
      // While the sweep runs only Abort acts (the other controls are disabled).
      if (RoomSweepActive() && int32_t(plat::LowWord(wParam)) != kFemRespAbortId) return 0;
      // Only the control id is passed on; the notification code is dropped, so any notification
      // from an edit stores its text again.
      FemRespCommand(dialog, int32_t(plat::LowWord(wParam)));
      return 0;
    case plat::Msg::Destroy:
      // The page goes with its container (or a change of tab): its sweep ends first.
      StopRoomSweepAndJoin();
      return 0;
    case plat::Msg::RButtonDown:
      // Needs no model and bypasses the sweep check above, so the screen can be copied while a
      // sweep runs.
      if (FrameWindow != nullptr) CopyScreenToClipboard(FrameWindow);
      return 0;
    default:
      return 0;
  }
}

}  // namespace kv
