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
#include "room/screens/tab_del_page_common.h"
#include "room/screens/tab_fem_page_common.h"
#include "shell/window_blocks.h"
#include "store/global_store.h"

namespace kv {
namespace tab_del_spl_resp_page {

constexpr int32_t kNodeChars = 8;   // speakers and the microphone
constexpr int32_t kDelayChars = 9;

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
    plat::SetDlgItemText(dialog, kDelRespSpeakerIds[k], std::string(FieldText(d.speakerNodeTexts[k])));
    std::snprintf(text, sizeof text, "%f", double(d.speakerDelays[k]));
    plat::SetDlgItemText(dialog, kDelRespDelayIds[k], text);
  }
  std::snprintf(text, sizeof text, "%d", d.mikeNode);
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
      const std::string text = RoomPageEditText(dialog, id, kNodeChars);
      CopyFieldText(d.speakerNodeTexts[k], text);
      ShowNodePlane(text);
      return;
    }
    if (id == kDelRespDelayIds[k]) {
      // A text that does not read as a number is a delay of 0.
      d.speakerDelays[k] =
          float(std::strtod(RoomPageEditText(dialog, id, kDelayChars).c_str(), nullptr));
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
      const std::string text = RoomPageEditText(dialog, id, kNodeChars);
      d.mikeNode = int32_t(std::strtol(text.c_str(), nullptr, 10));
      ShowNodePlane(text);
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
                        tab_del_spl_resp_page::Command, kDelRespAbortId);
}

}  // namespace kv
