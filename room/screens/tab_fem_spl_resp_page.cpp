/*
 * Runs the frequency-response page as a dialog procedure. Initialisation copies the model's values
 * into the edits and into a file-wide record of accepted texts. After that, each edit command
 * checks the text, updates that record and only then writes the model, while leaving an edit or
 * pressing Calculate restores refused texts from the same record. Initialisation therefore has to
 * come before any edit handling. Source, scale and curve changes go to shared state, and the open
 * windows that draw it are invalidated.
 */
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
#include "room/fem/room_value_texts.h"
#include "room/screens/tab_fem_page_common.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "store/global_store.h"

namespace kv {
namespace {

// Characters an edit's field keeps: speakers and the microphone 8, delays 9.
constexpr int32_t kFemRespNodeChars = 8;
constexpr int32_t kFemRespDelayChars = 9;

// The last text each checked edit held that passed its check: what a refused text gives way to.
struct FemRespAccepted {
  // Index k matches kFemRespSpeakerIds[k] and kFemRespDelayIds[k]. The record outlives the dialog,
  // so FemRespInitialise refills it for each page opened with a model.
  std::string speakers[9];
  std::string delays[9];
  std::string mike;
} g_accepted;


// Every checked edit whose text is refused gets its last accepted text back; the first refusal,
// or empty.
std::string RefuseFemRespEdits(plat::Hwnd dialog) {
  std::string first;
  // Keeps only the earliest problem but lets the caller go on, so every edit is still restored. If
  // delay 2 and the microphone are both refused, both get their texts back and only the delay's
  // message is returned.
  const auto keep = [&first](std::string problem) {
    if (first.empty()) first = std::move(problem);
  };
  for (int32_t k = 0; k < 9; ++k) {
    keep(RefuseRoomCheckedEdit(dialog, kFemRespSpeakerIds[k], kFemRespNodeChars,
                               SpeakerSlotName(k, "Node"), SpeakerNodeCheck(k), g_accepted.speakers[k]));
    keep(RefuseRoomCheckedEdit(dialog, kFemRespDelayIds[k], kFemRespDelayChars,
                               SpeakerSlotName(k, "Delay"), SpeakerDelayCheck(k), g_accepted.delays[k]));
  }
  keep(RefuseRoomCheckedEdit(dialog, kFemRespMikeId, kFemRespNodeChars, "Mike Node", MikeNodeCheck,
                             g_accepted.mike));
  return first;
}

void ShowFemRespRefusal(const std::string& problem) {
  // An empty problem means the text passed, so callers can hand over the result unconditionally.
  if (!problem.empty())
    ShowFemMessage(FemMessageOwner::Frame, kRoomPageCaption, problem.c_str());
}

// An edit left: a refused text gives way to the last accepted one, with the refusal shown.
void FemRespEditLeft(plat::Hwnd dialog, int32_t id) {
  for (int32_t k = 0; k < 9; ++k) {
    if (id == kFemRespSpeakerIds[k])
      return ShowFemRespRefusal(RefuseRoomCheckedEdit(dialog, id, kFemRespNodeChars,
                                                      SpeakerSlotName(k, "Node"), SpeakerNodeCheck(k),
                                                      g_accepted.speakers[k]));
    if (id == kFemRespDelayIds[k])
      return ShowFemRespRefusal(RefuseRoomCheckedEdit(dialog, id, kFemRespDelayChars,
                                                      SpeakerSlotName(k, "Delay"), SpeakerDelayCheck(k),
                                                      g_accepted.delays[k]));
  }
  if (id == kFemRespMikeId)
    ShowFemRespRefusal(RefuseRoomCheckedEdit(dialog, id, kFemRespNodeChars, "Mike Node",
                                             MikeNodeCheck, g_accepted.mike));
}

void FemRespShowSource(plat::Hwnd dialog) {
  // A mode outside 0 to 4 matches no button and leaves all five unchecked.
  const int32_t mode = FemSourceMode[0];
  for (int32_t k = 0; k < 5; ++k) plat::CheckDlgButton(dialog, kFemRespSourceIds[k], k == mode);
}

void FemRespInitialise(plat::Hwnd dialog) {
  // Without a model the controls and the accepted texts stay untouched.
  if (FemModel == nullptr) return;
  FemModelRecord& f = *FemModel;
  // The curve buffers may not exist yet. When they do, the model's stored curve replaces curve 0,
  // kRoomGridPoints floats long.
  if (FemResponseCurves != nullptr)
    std::memcpy(FemResponseCurves[0], f.responseCurve, sizeof(float) * kRoomGridPoints);
  char text[32];
  for (int32_t k = 0; k < 9; ++k) {
    g_accepted.speakers[k] = std::string(FieldText(f.speakerNodeTexts[k]));
    plat::SetDlgItemText(dialog, kFemRespSpeakerIds[k], g_accepted.speakers[k]);
    // %f writes six decimals, so a delay of 2.5 appears as 2.500000, and that same text becomes
    // the accepted one.
    std::snprintf(text, sizeof text, "%f", double(f.speakerDelays[k]));
    g_accepted.delays[k] = text;
    plat::SetDlgItemText(dialog, kFemRespDelayIds[k], text);
  }
  std::snprintf(text, sizeof text, "%d", f.mikeNode);
  g_accepted.mike = text;
  plat::SetDlgItemText(dialog, kFemRespMikeId, text);
  plat::CheckDlgButton(dialog, kFemRespLogScaleId, f.logScale != 0);
  ShowFemEnhancedFlag(dialog);
  FemRespShowSource(dialog);
}

void FemRespCommand(plat::Hwnd dialog, int32_t id) {
  // Dereferenced without a test, so this may be called only while a model exists.
  FemModelRecord& f = *FemModel;
  for (int32_t k = 0; k < 9; ++k) {
    if (id == kFemRespSpeakerIds[k]) {
      if (TakeRoomCheckedEdit(dialog, id, kFemRespNodeChars, SpeakerNodeCheck(k),
                              g_accepted.speakers[k])) {
        // Speaker nodes are kept in the model as text, unlike the delays and the microphone node,
        // which are stored as numbers.
        CopyFieldText(f.speakerNodeTexts[k], g_accepted.speakers[k]);
        InvalidateIfOpen(kWinFemWireMesh);
      }
      return;
    }
    if (id == kFemRespDelayIds[k]) {
      double ms = 0.0;
      // The text is converted only after it has been accepted, and the model changes only if both
      // steps succeed. A refused text leaves the old delay in force.
      if (TakeRoomCheckedEdit(dialog, id, kFemRespDelayChars, SpeakerDelayCheck(k),
                              g_accepted.delays[k]) &&
          SpeakerDelayTextFault(k, g_accepted.delays[k], &ms).empty())
        f.speakerDelays[k] = float(ms);
      return;
    }
  }
  for (int32_t k = 0; k < 5; ++k) {
    if (id != kFemRespSourceIds[k]) continue;
    FemSourceMode[0] = k;
    // Choosing this source also resets the second mode entry; the other four leave it as it was.
    if (k == kFemMyEnclosure) FemSourceMode[1] = 0;
    FemRespShowSource(dialog);
    InvalidateIfOpen(kWinFemFrequencyResponse);
    InvalidateIfOpen(kWinFemWireMesh);
    return;
  }
  switch (id) {
    case kFemRespMikeId: {
      int32_t node = 0;
      // Same two steps as for a delay: accept the text, then convert it, so node is used only when
      // the conversion reported no fault.
      if (TakeRoomCheckedEdit(dialog, id, kFemRespNodeChars, MikeNodeCheck, g_accepted.mike) &&
          MikeNodeTextFault(g_accepted.mike, &node).empty()) {
        f.mikeNode = node;
        InvalidateIfOpen(kWinFemWireMesh);
      }
      return;
    }
    case kFemRespLogScaleId:
      ToggleRoomLogScale(dialog, kFemRespLogScaleId, f.logScale, FemResponseCurves,
                         kWinFemFrequencyResponse);
      return;
    case kFemRespCalculateId:
      // A text the user left no chance to refuse (the button pressed with it in its edit) is
      // refused here, before anything is computed.
      if (const std::string problem = RefuseFemRespEdits(dialog); !problem.empty())
        return ShowFemRespRefusal(problem);
      // Reached only when no edit was refused. After a refusal the edits hold accepted texts
      // again, but the button must be pressed once more to start the sweep.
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
      // Any id not matched above falls through to the handler shared by the FEM pages.
      HandleFemPageCommon(dialog, id);
      return;
  }
}

}  // namespace

plat::LResult TAB_FEM_SPL_Resp(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam) {
  // Handled ahead of RoomPageMessage and returned from directly, so the shared handler never
  // receives Destroy from here.
  if (message == plat::Msg::Destroy) {
    // The page goes with its container (or a change of tab): its sweep ends first.
    StopRoomSweepAndJoin();
    return 0;
  }
  // While the sweep runs only Abort acts (the other controls are disabled).
  return RoomPageMessage(
      dialog, message, wParam, FemModel != nullptr, FemRespInitialise,
      [](plat::Hwnd page, int32_t id, uint32_t) { FemRespCommand(page, id); }, kFemRespAbortId,
      FemRespEditLeft);
}

}  // namespace kv
