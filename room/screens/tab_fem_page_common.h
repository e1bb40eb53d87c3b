// What the brick model's control pages share: "Enchanced Resolution", "Print", the text of an
// edit cut to the characters its field keeps, and the Mesh and Modes pages' "Clear". The
// wedge model's pages share the edit text, "Print" and "Log Scale" with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/window.h"
#include "shell/kept_edit_texts.h"

namespace kv {

constexpr char kRoomPageCaption[] = "Kelvanora Message";
constexpr char kRoomWasLogText[] = "Original Plot Was LOGARITHMIC";
constexpr char kRoomWasLinearText[] = "Original Plot Was LINEAR";

// "Enchanced Resolution" (the flag toggled, the box set, the solid view repainted) and
// "Print" (the frame printed): true when `id` was one of them.
bool HandleFemPageCommon(plat::Hwnd page, int32_t id);
// The page's "Enchanced Resolution" box as the record has it.
void ShowFemEnhancedFlag(plat::Hwnd page);
// The refusal of an edit's whole text: longer than the `chars` its field keeps ("<what> <text>
// Longer Than <chars> Characters"), or what `check` says of it ("" when it passes).
using RoomTextCheck = std::function<std::string(const std::string& text)>;
// The checks of the response pages' speaker node, speaker delay and microphone node edits
// (both room models), and a speaker slot's field name: "Speaker 3 Delay".
RoomTextCheck SpeakerNodeCheck(int32_t slot);
RoomTextCheck SpeakerDelayCheck(int32_t slot);
std::string MikeNodeCheck(const std::string& text);
std::string SpeakerSlotName(int32_t slot, const char* what);
std::string RoomEditTextFault(std::string_view what, const std::string& text, int32_t chars,
                              const RoomTextCheck& check);
// A keystroke into a checked edit: true, and `accepted` the edit's whole text, when that text
// passes (the caller stores its value); else false and nothing changes. The text `accepted`
// held before the first key is kept until the edit is left.
bool TakeRoomCheckedEdit(plat::Hwnd page, int32_t id, int32_t chars, const RoomTextCheck& check,
                         std::string& accepted);
// The same edit left, or its value about to be used: when its whole text is refused, the edit
// gets back whole the text it had before the keys (or `accepted` when none was typed) and the
// refusal is returned; else empty.
std::string RefuseRoomCheckedEdit(plat::Hwnd page, int32_t id, int32_t chars,
                                  std::string_view what, const RoomTextCheck& check,
                                  const std::string& accepted);
// An element or grid size edit while the user types in it: the field's text when the typing
// began, to go back to when the edit is left holding a size out of range.
using RoomSizeEditState = KeptText;
// The edit's whole text into `field` when it is at most `chars` characters and a size within
// range; otherwise the field keeps what it holds (a number typed digit by digit passes through
// texts out of range).
void TakeRoomSizeEdit(plat::Hwnd page, int32_t id, int32_t chars, char* field, size_t bytes,
                      RoomSizeEditState& state);
// The same edit left (the focus gone or Return): when its text is refused (out of range, or
// longer than `chars`), the field and the edit get back the text the field had when the typing
// began, and the refusal naming `what` is returned; otherwise empty.
std::string LeaveRoomSizeEdit(plat::Hwnd page, int32_t id, int32_t chars, std::string_view what,
                              char* field, size_t bytes, RoomSizeEditState& state);
// A layer edit (the brick model's node, element, mode and pressure layers, the wedge model's
// node plane): it holds whatever is typed; its whole text goes into `field` as typed when it is
// at most kRoomLayerTextChars characters, else the field gets back the text it had before the
// keys.
void TakeRoomLayerEdit(plat::Hwnd page, int32_t id, char* field, size_t bytes);
// The same edit left, or its text about to be read: a longer text is refused, the field and the
// edit get back the text the field had when the typing began, and the refusal ("<what> <text>
// Longer Than 7 Characters") is returned for the page to show; otherwise empty.
std::string LeaveRoomLayerEdit(plat::Hwnd page, int32_t id, std::string_view what, char* field,
                               size_t bytes);
// The same for a brick model page: the refusal shown over the solid model ("Kelvanora Message").
// True when refused.
bool RefuseFemLayerEdit(plat::Hwnd page, int32_t id, std::string_view what, char* field,
                        size_t bytes);
// At the page's start: no typing under way in the layer edit `id`.
void ResetRoomLayerEdit(plat::Hwnd page, int32_t id);
// "Print" of any room page: the main window printed.
void PrintRoomPage(plat::Hwnd page);
// "Log Scale" of either model's response page: `logScale` toggled and the box `checkId` set;
// when the stored curves (word 757 of `curves[6]`, 1 log, 0 linear) were swept on the other
// axis, "Original Plot Was LOGARITHMIC" or "... LINEAR" on the frame and no repaint; else
// the response window `windowId` is repainted.
void ToggleRoomLogScale(plat::Hwnd page, int32_t checkId, int32_t& logScale, float** curves,
                        int32_t windowId);
// The level and impedance buffers 0-9 emptied, their axis word -1 (never swept).
void ClearFemResponseCurves();
// "Clear" of the Mesh and Modes pages: with the solid-model window open the model cleared,
// then the curves; the four windows repainted.
void ClearFemModelFromPage();

// The messages every room page handles alike: its start-up (the notifications that filling its
// edits raises are dropped), its commands (none while the model is not allocated; while a sweep
// runs only the control `duringSweep`, 0 none) and the screen copy on a right click. `command`
// gets the control and its notification code; an edit left goes to `left` (when given) while
// the page shows, and nowhere else.
plat::LResult RoomPageMessage(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                              bool modelReady, void (*initialise)(plat::Hwnd),
                              const std::function<void(plat::Hwnd, int32_t, uint32_t)>& command,
                              int32_t duringSweep, void (*left)(plat::Hwnd, int32_t) = nullptr);

// The messages the Mesh, Modes and "SPL @ Fo" pages handle alike: the page's own start-up,
// its commands (none while there is no model or a sweep runs) and the screen copy on a
// right click. `command` gets the control and its notification code, `left` an edit left.
plat::LResult FemPageMessage(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                             void (*initialise)(plat::Hwnd),
                             void (*command)(plat::Hwnd, int32_t id, uint32_t code),
                             void (*left)(plat::Hwnd, int32_t) = nullptr);

}  // namespace kv
