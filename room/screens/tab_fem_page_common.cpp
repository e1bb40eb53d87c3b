/*
 * Holds what the room model pages share: message dispatch, the rules for edit texts, printing, the
 * log scale switch and clearing. RoomPageMessage is the entry, sending start-up, commands and lost
 * focus to the page's own functions. Those functions call the Take functions while the user types
 * and the Refuse or Leave functions when an edit is left or its value is needed. A kept text links
 * the two: it is held before the first key changes anything, restored on a refusal, and released
 * once the edit is left.
 */
#include "room/screens/tab_fem_page_common.h"

#include <cstring>
#include <string>

#include "platform/controls.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/dialog_fem_pages.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_model_clear.h"
#include "room/fem/fem_response_plot.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_frequency_grid.h"
#include "room/fem/room_sweep.h"
#include "room/fem/room_value_texts.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/window_blocks.h"
#include "store/global_store.h"

namespace kv {

// The box is set from the record each time, so the record decides what it shows, whatever the
// click itself did to it.
void ShowFemEnhancedFlag(plat::Hwnd page) {
  if (FemModel != nullptr)
    plat::CheckDlgButton(page, kFemPageEnhancedId, FemModel->enhancedResolution != 0);
}

bool HandleFemPageCommon(plat::Hwnd page, int32_t id) {
  if (id == kFemPageEnhancedId) {
    // Still true without a model: the id was recognised, so the caller need not look further.
    if (FemModel == nullptr) return true;
    FemModel->enhancedResolution = FemModel->enhancedResolution != 0 ? 0 : 1;
    ShowFemEnhancedFlag(page);
    InvalidateIfOpen(kWinFemSolidModel);
    return true;
  }
  if (id == kFemPagePrintId) {
    PrintRoomPage(page);
    return true;
  }
  return false;
}

void PrintRoomPage(plat::Hwnd page) {
  if (FrameWindow != nullptr && plat::IsWindow(FrameWindow)) PrintWindowCapture(FrameWindow, page);
}

void ToggleRoomLogScale(plat::Hwnd page, int32_t checkId, int32_t& logScale, float** curves,
                        int32_t windowId) {
  logScale = logScale != 0 ? 0 : 1;
  plat::CheckDlgButton(page, checkId, logScale != 0);
  // Missing curves count as never swept: -1 matches neither message below, so the window is
  // repainted.
  const float axis = curves != nullptr ? curves[6][kFemCurveAxisWord] : -1.0f;
  // The new setting stays in force even when a message appears. With curves swept on a log axis
  // (1) and `logScale` going from 1 to 0, the user is told the plot was logarithmic and the window
  // is not repainted.
  if (axis == 1.0f && logScale == 0)
    ShowFemMessage(FemMessageOwner::Frame, kRoomPageCaption, kRoomWasLogText);
  else if (axis == 0.0f && logScale == 1)
    ShowFemMessage(FemMessageOwner::Frame, kRoomPageCaption, kRoomWasLinearText);
  else
    InvalidateIfOpen(windowId);
}

std::string RoomEditTextFault(std::string_view what, const std::string& text, int32_t chars,
                              const RoomTextCheck& check) {
  // Length is tested first, so `check` never sees an overlong text. With `chars` 7, "Node Layer"
  // and "12345678" give "Node Layer 12345678 Longer Than 7 Characters".
  if (int32_t(text.size()) > chars)
    return std::string(what) + " " + text + " Longer Than " + std::to_string(chars) +
           " Characters";
  return check(text);
}

bool TakeRoomCheckedEdit(plat::Hwnd page, int32_t id, int32_t chars, const RoomTextCheck& check,
                         std::string& accepted) {
  const std::string text = WholeEditText(page, id);
  // The name is left empty because the wording is thrown away; only whether there is a fault
  // matters during typing.
  if (!RoomEditTextFault("", text, chars, check).empty()) return false;
  // `accepted` follows the keys; what the edit held before them is what a refusal puts back.
  HoldKeptText(KeptTextOf(page, id), accepted);
  accepted = text;
  return true;
}

std::string RefuseRoomCheckedEdit(plat::Hwnd page, int32_t id, int32_t chars,
                                  std::string_view what, const RoomTextCheck& check,
                                  const std::string& accepted) {
  KeptText& kept = KeptTextOf(page, id);
  // Needed when the edit is left without a key typed: no text has been held yet, and `accepted`
  // becomes the one to go back to.
  HoldKeptText(kept, accepted);
  std::string problem = PutBackRefusedText(
      page, id, [&](const std::string& t) { return RoomEditTextFault(what, t, chars, check); },
      kept.text);
  // Ends the typing whether or not the text was refused, so the next key holds a fresh text to go
  // back to.
  kept.typing = false;
  return problem;
}

namespace {

EditTextCheck RoomSizeCheck(int32_t chars, std::string_view what) {
  // `name` is a copy because the returned check can outlive the text behind `what`. The inner
  // lambda may refer to it, as it is used only during the call.
  return [chars, name = std::string(what)](const std::string& t) {
    return RoomEditTextFault(name, t, chars,
                             [&name](const std::string& s) { return RoomSizeTextProblem(name, s); });
  };
}

}  // namespace

void TakeRoomSizeEdit(plat::Hwnd page, int32_t id, int32_t chars, char* field, size_t bytes,
                      RoomSizeEditState& state) {
  // Has to come before the copy below: once a passing text is in the field, the one from before
  // the typing would be lost.
  HoldKeptText(state, FieldText(field, bytes));
  if (TakeEditText(page, id, plat::Notification::EditChange, RoomSizeCheck(chars, "")))
    CopyFieldText(field, bytes, WholeEditText(page, id));
}

std::string LeaveRoomSizeEdit(plat::Hwnd page, int32_t id, int32_t chars, std::string_view what,
                              char* field, size_t bytes, RoomSizeEditState& state) {
  HoldKeptText(state, FieldText(field, bytes));
  std::string problem = PutBackRefusedText(page, id, RoomSizeCheck(chars, what), state.text);
  // The field is restored along with the edit, since an earlier key may have stored a passing text
  // that the user never finished.
  if (!problem.empty()) CopyFieldText(field, bytes, state.text);
  state.typing = false;
  return problem;
}

namespace {

// Only the length is judged here; the inner check passes everything, and whether the text names a
// layer is left to the code that uses it.
EditTextCheck RoomLayerCheck(std::string_view what) {
  return [name = std::string(what)](const std::string& t) {
    return RoomEditTextFault(name, t, kRoomLayerTextChars,
                             [](const std::string&) { return std::string(); });
  };
}

}  // namespace

void TakeRoomLayerEdit(plat::Hwnd page, int32_t id, char* field, size_t bytes) {
  // Putting a text back changes the edit as well; that change must not be taken for typing.
  if (PuttingBackEditText()) return;
  KeptText& state = KeptTextOf(page, id);
  HoldKeptText(state, FieldText(field, bytes));
  // A text too long for a layer gives the field back the text before the keys, never the part
  // of it that fits.
  CopyFieldText(field, bytes,
                TakeEditText(page, id, plat::Notification::EditChange, RoomLayerCheck(""))
                    ? WholeEditText(page, id)
                    : state.text);
}

std::string LeaveRoomLayerEdit(plat::Hwnd page, int32_t id, std::string_view what, char* field,
                               size_t bytes) {
  KeptText& state = KeptTextOf(page, id);
  HoldKeptText(state, FieldText(field, bytes));
  std::string problem = PutBackRefusedText(page, id, RoomLayerCheck(what), state.text);
  if (!problem.empty()) CopyFieldText(field, bytes, state.text);
  state.typing = false;
  return problem;
}

bool RefuseFemLayerEdit(plat::Hwnd page, int32_t id, std::string_view what, char* field,
                        size_t bytes) {
  // Edit and field are restored and the typing ended before the message is shown, so the record is
  // already consistent while it is up.
  const std::string problem = LeaveRoomLayerEdit(page, id, what, field, bytes);
  if (!problem.empty())
    ShowFemMessage(FemMessageOwner::SolidModel, kRoomPageCaption, problem.c_str());
  return !problem.empty();
}

void ResetRoomLayerEdit(plat::Hwnd page, int32_t id) {
  KeptTextOf(page, id) = KeptText{};
}

void ClearFemResponseCurves() {
  if (FemResponseCurves == nullptr) return;
  // All ten buffers must be allocated, each with room for kRoomGridPoints values. The axis word is
  // written after the zeroing because 0 there would mean a linear sweep.
  for (int32_t k = 0; k <= 9; ++k) {
    std::memset(FemResponseCurves[k], 0, sizeof(float) * kRoomGridPoints);
    FemResponseCurves[k][kFemCurveAxisWord] = -1.0f;
  }
}

void ClearFemModelFromPage() {
  // Only the model depends on the solid-model window being open; the curves are emptied in either
  // case. The repaints come last so that the windows draw the cleared data.
  if (IsOpen(kWinFemSolidModel)) ClearFemModel();
  ClearFemResponseCurves();
  InvalidateIfOpen(kWinFemFrequencyResponse);
  InvalidateIfOpen(kWinFemWireMesh);
  InvalidateIfOpen(kWinFemFloorPlan);
  InvalidateIfOpen(kWinFemSolidModel);
}

plat::LResult RoomPageMessage(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                              bool modelReady, void (*initialise)(plat::Hwnd),
                              const std::function<void(plat::Hwnd, int32_t, uint32_t)>& command,
                              int32_t duringSweep, void (*left)(plat::Hwnd, int32_t)) {
  // The notifications the page's own start-up raises as it fills its edits are not the user's.
  static bool initialising = false;
  switch (message) {
    case plat::Msg::InitDialog:
      // Filling an edit can send its change notification back into this function before
      // `initialise` returns. The flag is static so that the nested call sees it, and all pages
      // share it.
      initialising = true;
      if (modelReady) initialise(page);
      initialising = false;
      return 1;
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      // This is what lets the pages' command functions use the model without testing it.
      if (!modelReady || initialising) return 0;
      // An edit losing the focus (a chooser opening, the page closing after a file read) has
      // not changed: taking its text then would write what it showed over the record's.
      // While a sweep runs its page's controls are disabled; what still arrives is dropped.
      if (RoomSweepActive() && (duringSweep == 0 || id != duringSweep)) return 0;
      // A lost focus ends here for every control, so `command` never receives that code.
      if (plat::HighWord(wParam) == plat::Notification::KillFocus) {
        // Only a page the user sees answers an edit left: a page closing says nothing.
        if (left != nullptr && plat::IsWindowVisible(page)) left(page, id);
        return 0;
      }
      command(page, id, plat::HighWord(wParam));
      return 0;
    }
    case plat::Msg::RButtonDown:
      // The copy is of the whole main window, not just the page that was clicked.
      if (FrameWindow != nullptr) CopyScreenToClipboard(FrameWindow);
      return 0;
    default:
      return 0;
  }
}

plat::LResult FemPageMessage(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                             void (*initialise)(plat::Hwnd),
                             void (*command)(plat::Hwnd, int32_t id, uint32_t code),
                             void (*left)(plat::Hwnd, int32_t)) {
  // The model is looked up anew for each message, so a page starts answering once one exists. The
  // 0 means no control of these pages acts during a sweep.
  return RoomPageMessage(page, message, wParam, FemModel != nullptr, initialise, command, 0, left);
}

RoomTextCheck SpeakerNodeCheck(int32_t slot) {
  // The slot is captured by value, since the check is called after this function has returned.
  return [slot](const std::string& t) { return SpeakerNodeTextFault(slot, t); };
}

RoomTextCheck SpeakerDelayCheck(int32_t slot) {
  return [slot](const std::string& t) { return SpeakerDelayTextFault(slot, t); };
}

std::string MikeNodeCheck(const std::string& text) {
  return MikeNodeTextFault(text);
}

std::string SpeakerSlotName(int32_t slot, const char* what) {
  // Slots count from 0 but names from 1: slot 0 with "Node" gives "Speaker 1 Node".
  return "Speaker " + std::to_string(slot + 1) + " " + what;
}

}  // namespace kv
