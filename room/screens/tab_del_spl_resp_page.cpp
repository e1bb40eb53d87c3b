#include "room/screens/tab_del_spl_resp_page.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "enclosure/solver/enclosure_services.h"
#include "platform/controls.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/dialog_del_pages.h"
#include "room/del/del_sweep.h"
#include "room/del/del_views.h"
#include "room/fem/fem_response_plot.h"
#include "room/fem/room_sweep.h"
#include "room/fem/room_value_texts.h"
#include "room/screens/tab_del_page_common.h"
#include "room/screens/tab_fem_page_common.h"
#include "shell/window_blocks.h"
#include "store/global_store.h"

namespace kv {
namespace tab_del_spl_resp_page {

constexpr int32_t kNodeChars = 8;   // speakers and the microphone
constexpr int32_t kDelayChars = 9;

// The last text each checked edit held that passed its check: what a refused text gives way to.
struct Accepted {
  std::string speakers[9];
  std::string delays[9];
  std::string mike;
} g_accepted;


std::string RefuseSpeakerEdit(plat::Hwnd dialog, int32_t k) {
  return RefuseRoomCheckedEdit(dialog, kDelRespSpeakerIds[k], kNodeChars, SpeakerSlotName(k, "Node"),
                               SpeakerNodeCheck(k), g_accepted.speakers[k]);
}
std::string RefuseDelayEdit(plat::Hwnd dialog, int32_t k) {
  return RefuseRoomCheckedEdit(dialog, kDelRespDelayIds[k], kDelayChars, SpeakerSlotName(k, "Delay"),
                               SpeakerDelayCheck(k), g_accepted.delays[k]);
}
std::string RefuseMikeEdit(plat::Hwnd dialog) {
  return RefuseRoomCheckedEdit(dialog, kDelRespMikeId, kNodeChars, "Mike Node", MikeNodeCheck,
                               g_accepted.mike);
}

void ShowRefusal(const std::string& problem) {
  if (!problem.empty()) ShowDelMessage(problem.c_str());
}

// Every checked edit whose text is refused gets its last accepted text back; the first refusal,
// or empty.
std::string RefuseEdits(plat::Hwnd dialog) {
  std::string first;
  const auto keep = [&first](std::string problem) {
    if (first.empty()) first = std::move(problem);
  };
  for (int32_t k = 0; k < 9; ++k) {
    keep(RefuseSpeakerEdit(dialog, k));
    keep(RefuseDelayEdit(dialog, k));
  }
  keep(RefuseMikeEdit(dialog));
  return first;
}

// An edit left: a refused text gives way to the last accepted one, with the refusal shown.
void EditLeft(plat::Hwnd dialog, int32_t id) {
  for (int32_t k = 0; k < 9; ++k) {
    if (id == kDelRespSpeakerIds[k]) return ShowRefusal(RefuseSpeakerEdit(dialog, k));
    if (id == kDelRespDelayIds[k]) return ShowRefusal(RefuseDelayEdit(dialog, k));
  }
  if (id == kDelRespMikeId) ShowRefusal(RefuseMikeEdit(dialog));
}

void ShowSource(plat::Hwnd dialog) {
  for (int32_t k = 0; k < 5; ++k)
    plat::CheckDlgButton(dialog, kDelRespSourceIds[k], k == FemSourceMode[1]);
}

void Initialise(plat::Hwnd dialog) {
  const DelModelRecord& d = *DelModel;
  if (DelResponseCurves != nullptr)
    std::memcpy(DelResponseCurves[0], d.responseCurve, sizeof d.responseCurve);
  char text[32];
  for (int32_t k = 0; k < 9; ++k) {
    g_accepted.speakers[k] = std::string(FieldText(d.speakerNodeTexts[k]));
    plat::SetDlgItemText(dialog, kDelRespSpeakerIds[k], g_accepted.speakers[k]);
    std::snprintf(text, sizeof text, "%f", double(d.speakerDelays[k]));
    g_accepted.delays[k] = text;
    plat::SetDlgItemText(dialog, kDelRespDelayIds[k], text);
  }
  std::snprintf(text, sizeof text, "%d", d.mikeNode);
  g_accepted.mike = text;
  plat::SetDlgItemText(dialog, kDelRespMikeId, text);
  plat::CheckDlgButton(dialog, kDelRespLogScaleId, d.logScale == 1);
  ShowSource(dialog);
  ParseDelGridSizes();
}

// The node plane of a speaker or microphone text drawn in the 3-D window. An absent speaker
// ("*") names no node; an inverted one (a minus sign) is the same node.
void ShowNodePlane(const std::string& text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos || text[start] == '*') return;
  const int32_t node = std::abs(int32_t(std::strtol(text.c_str(), nullptr, 10)));
  const int32_t plane = FindNodePlane(node);
  if (plane == -1) return;
  DrawIntoDelWindow(kWinDelaunayModes, [plane](plat::Dc& dc) { PaintRoomModes(dc, plane); });
}

// All thirteen buffers: the plot draws speakers 7-9 (buffers 10-12) whatever they hold.
void ClearCurves() {
  if (DelResponseCurves == nullptr) return;
  for (int32_t k = 0; k < kRoomSweepCurves; ++k) {
    std::memset(DelResponseCurves[k], 0, sizeof(float) * kRoomCurveWords);
    DelResponseCurves[k][kFemCurveAxisWord] = -1.0f;
  }
  InvalidateIfOpen(kWinDelaunayFrequencyResponse);
}

void Command(plat::Hwnd dialog, int32_t id, uint32_t) {
  DelModelRecord& d = *DelModel;
  for (int32_t k = 0; k < 9; ++k) {
    if (id == kDelRespSpeakerIds[k]) {
      if (TakeRoomCheckedEdit(dialog, id, kNodeChars, SpeakerNodeCheck(k), g_accepted.speakers[k])) {
        CopyFieldText(d.speakerNodeTexts[k], g_accepted.speakers[k]);
        ShowNodePlane(g_accepted.speakers[k]);
      }
      return;
    }
    if (id == kDelRespDelayIds[k]) {
      double ms = 0.0;
      if (TakeRoomCheckedEdit(dialog, id, kDelayChars, SpeakerDelayCheck(k), g_accepted.delays[k]) &&
          SpeakerDelayTextFault(k, g_accepted.delays[k], &ms).empty())
        d.speakerDelays[k] = float(ms);
      return;
    }
  }
  for (int32_t k = 0; k < 5; ++k) {
    if (id != kDelRespSourceIds[k]) continue;
    FemSourceMode[1] = k;
    // The enclosure simulations take the box of one model only.
    if (k == kFemMyEnclosure) FemSourceMode[0] = 0;
    ShowSource(dialog);
    InvalidateIfOpen(kWinDelaunayFrequencyResponse);
    return;
  }
  switch (id) {
    case kDelRespMikeId: {
      int32_t node = 0;
      if (TakeRoomCheckedEdit(dialog, id, kNodeChars, MikeNodeCheck, g_accepted.mike) &&
          MikeNodeTextFault(g_accepted.mike, &node).empty()) {
        d.mikeNode = node;
        ShowNodePlane(g_accepted.mike);
      }
      return;
    }
    case kDelRespLogScaleId:
      ToggleRoomLogScale(dialog, kDelRespLogScaleId, d.logScale, DelResponseCurves,
                         kWinDelaunayFrequencyResponse);
      return;
    case kDelRespClearId:
      ClearCurves();
      return;
    case kDelRespCalculateId:
      // A text the user left no chance to refuse (the button pressed with it in its edit) is
      // refused here, before anything is computed.
      if (const std::string problem = RefuseEdits(dialog); !problem.empty())
        return ShowRefusal(problem);
      StartDelSweep(dialog);
      return;
    case kDelRespAbortId:
      AbortDelSweep();
      return;
    default:
      return;
  }
}

}  // namespace tab_del_spl_resp_page

plat::LResult TAB_DEL_SPL_Resp(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam) {
  if (message == plat::Msg::Destroy) {
    // The page goes with its container (or a change of tab): its sweep ends first.
    StopDelSweepAndJoin();
    return 0;
  }
  return DelPageMessage(dialog, message, wParam, tab_del_spl_resp_page::Initialise,
                        tab_del_spl_resp_page::Command, kDelRespAbortId,
                        tab_del_spl_resp_page::EditLeft);
}

}  // namespace kv
