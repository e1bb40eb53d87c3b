/*
 * Common behaviour for the instrument dialogs: output level bars, checked generator edits, signal
 * choice, shared window messages, opening, and small plot drawing. Edits are tested as they are
 * typed, and accepted texts go into the shared generator settings, from which
 * FillAnalyserGenerator takes its frequencies when a buffer is filled. Closing first tests the
 * edits again, then stops the streams and destroys the window. Destruction by another route still
 * releases the screen and its window entry.
 */
#include "instruments/screens/instrument_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "baffle/dialog_position.h"
#include "instruments/signal/generators.h"
#include "instruments/signal/instrument_settings.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "records/record_text.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/screen_copy.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {

// `which` counts the bars from 0, while OutputLevel counts from 1, hence the + 1. Label and bar
// are both set from the stored level, so they agree.
void ShowInstrumentLevel(plat::Hwnd dialog, const InstrumentLevelIds& ids, int32_t which) {
  char text[32];
  std::snprintf(text, sizeof text, "Output = %d", OutputLevel(which + 1));
  plat::SetDlgItemText(dialog, ids.labels[which], text);
  plat::ScrollBarSetPos(dialog, ids.bars[which], OutputLevel(which + 1));
}

void InitInstrumentLevels(plat::Hwnd dialog, const InstrumentLevelIds& ids) {
  for (int32_t which = 0; which < 3; ++which) {
    plat::ScrollBarSetRange(dialog, ids.bars[which], 0, 100);
    ShowInstrumentLevel(dialog, ids, which);
  }
}

// Returns false when `bar` is not one of this dialog's level bars, so the caller can try other
// controls.
bool ScrollInstrumentLevel(plat::Hwnd dialog, const InstrumentLevelIds& ids, const InstrumentStream& s,
                           int32_t bar, uint32_t code, int32_t position) {
  const auto* at = std::find(std::begin(ids.bars), std::end(ids.bars), bar);
  if (at == std::end(ids.bars)) return false;
  const int32_t which = int32_t(at - std::begin(ids.bars));
  // A reference into the stored levels: the assignment below changes the setting itself, which
  // ShowInstrumentLevel then reads back.
  int32_t& level = OutputLevel(which + 1);
  level = ScrolledValue(code, position, level, 0, 100);
  ShowInstrumentLevel(dialog, ids, which);
  // Only the first level is passed on to the stream's WAV volume; the other two are just stored
  // and shown.
  if (which == 0) SetInstrumentWavVolume(s, level);
  return true;
}

namespace {

EditTextCheck FrequencyCheck(int32_t index) {
  return [index](const std::string& text) { return GeneratorFrequencyTextFault(index, text.c_str()); };
}

// The toneburst's count of F1 cycles under its envelope: a whole count of 1 or more, and no
// more than 1000 (a longer burst is a steady tone to any analyser here). The whole text is read,
// and it fits the generator's text.
std::string CycleTextFault(const std::string& text) {
  double count = 0.0;
  std::string fault = ValueTextFault("F1 Cycles", text.c_str(), 1.0, 1000.0, "", &count);
  // The range test alone would accept 2.5, which lies between 1 and 1000; comparing it with its
  // floor, 2, refuses it.
  if (fault.empty() && (count != std::floor(count) || text.size() >= size_t(kGeneratorTextSize)))
    fault = "F1 Cycles " + text + " Out Of Range (1-1000)";
  return fault;
}

// The generator's text behind edit `id` (`index` 0..2 a frequency, else the cycle count), kept
// as the last accepted from the first key until the edit is left: the keys pass through texts
// the check takes, and a refusal puts back the one before them.
void HoldGeneratorText(plat::Hwnd dialog, int32_t id, int32_t index) {
  HoldKeptText(KeptTextOf(dialog, id), index < 3 ? InstrumentGenerator.frequencyTexts[index]
                                                 : std::to_string(InstrumentGenerator.cycles));
}

}  // namespace

// Tests all four texts before storing any, so one refusal leaves every stored frequency as it was.
// The cycle count is only tested here; InstrumentEditChanged stores it while it is typed.
bool ReadInstrumentFrequencyEdits(plat::Hwnd dialog, const InstrumentEditIds& ids) {
  const CheckedEditText edits[] = {{ids.frequencies[0], FrequencyCheck(0)},
                                   {ids.frequencies[1], FrequencyCheck(1)},
                                   {ids.frequencies[2], FrequencyCheck(2)},
                                   {ids.cycles, CycleTextFault}};
  // The loop index doubles as the generator index, so the order of `edits` matters: 0 to 2 are the
  // frequencies and 3 makes HoldGeneratorText take the cycle count.
  for (int32_t i = 0; i < 4; ++i) HoldGeneratorText(dialog, edits[i].id, i);
  if (RefuseEditTexts(dialog, edits)) return false;
  for (int32_t i = 0; i < 3; ++i)
    SetGeneratorFrequencyText(i, WholeEditText(dialog, ids.frequencies[i]).c_str());
  return true;
}

// Returns true when `id` is one of the generator edits, whether or not its text was accepted;
// false means the notification belongs to another control.
bool InstrumentEditChanged(plat::Hwnd dialog, const InstrumentEditIds& ids, int32_t id, uint32_t code) {
  const auto* at = std::find(std::begin(ids.frequencies), std::end(ids.frequencies), id);
  if (at == std::end(ids.frequencies) && id != ids.cycles) return false;
  // For the cycle edit the search ends past the last frequency, giving index 3, which
  // HoldGeneratorText reads as the cycle count.
  const int32_t index = int32_t(at - std::begin(ids.frequencies));
  const EditTextCheck check = id == ids.cycles ? EditTextCheck(CycleTextFault) : FrequencyCheck(index);
  if (code == plat::Notification::KillFocus) {
    HoldGeneratorText(dialog, id, index);
    RefuseEditText(dialog, id, check, KeptTextOf(dialog, id));
    return true;
  }
  if (code != plat::Notification::EditChange) return true;
  // Only a text the check takes is stored: a refused one leaves the last accepted, and one
  // longer than the generator's text gives it back the text before the keys, never the part of
  // it a key stored on the way.
  HoldGeneratorText(dialog, id, index);
  std::string text = WholeEditText(dialog, id);
  if (!TakeEditText(dialog, id, code, check)) {
    if (text.size() <= size_t(kGeneratorTextLimit)) return true;
    text = KeptTextOf(dialog, id).text;
  }
  if (id == ids.cycles)
    SetGeneratorCycleText(text.c_str());
  else
    SetGeneratorFrequencyText(index, text.c_str());
  return true;
}

// Returns -1 for notifications other than a selection change, so callers must test for it before
// using the row.
int32_t InstrumentListRow(plat::Hwnd dialog, int32_t id, uint32_t code) {
  if (code != plat::Notification::SelChange) return -1;
  return plat::ListGetCaretIndex(dialog, id);
}

bool ChooseInstrumentKind(const InstrumentStream& s, int32_t kind) {
  const bool playing = WaveIoState.outputRunning == 1;
  const bool wavPlays = playing && s.wavFile != nullptr;
  // While a WAV file plays, only kGenReadWave is accepted; while the output runs without a file,
  // only kGenReadWave is refused. With the output stopped, either choice is taken. A refusal
  // leaves the waveform unchanged.
  const bool refused = kind == kGenReadWave ? playing && !wavPlays : wavPlays;
  if (!refused) InstrumentGenerator.waveform = kind;
  return !refused;
}

// True means the message was handled and `*result` holds the reply; false leaves `*result`
// untouched for the caller's own handling.
bool InstrumentDialogMessage(InstrumentStream& s, const InstrumentEditIds& ids, int32_t windowEntry,
                             int32_t geometryEntry, plat::Hwnd dialog, plat::Message message,
                             plat::WParam wParam, plat::LParam lParam, plat::LResult* result) {
  switch (message) {
    case plat::kMsgWaveProblem:
      InstrumentStreamProblem(s, wParam, lParam);
      *result = 1;
      return true;
    case plat::Msg::Move:
      RememberDialogPosition(geometryEntry, lParam);
      *result = 0;
      return true;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      *result = 1;
      return true;
    case plat::Msg::Close:
      *result = 1;
      // A refused edit cancels the close: the dialog stays open and its streams are not closed.
      if (!ReadInstrumentFrequencyEdits(dialog, ids)) return true;
      CloseInstrumentStreams(s);
      plat::DestroyWindow(dialog);
      return true;
    case plat::Msg::Destroy:
      // Destroyed by the frame for another screen, too: no stream outlives the dialog.
      ReleaseInstrumentScreen(s);
      // The entry is cleared only if it still names this dialog, so the handle of another dialog
      // stored there survives.
      if (WindowHandleTable[windowEntry] == dialog) WindowHandleTable[windowEntry] = nullptr;
      *result = 0;
      return true;
    default:
      return false;
  }
}

// A dialog that is still open is returned as it stands, without being moved or resized. The
// IsWindow test keeps a stale handle from being returned.
plat::Hwnd OpenInstrumentDialog(const plat::DialogTemplate& tmpl, plat::WndProc proc,
                                int32_t windowEntry, const InstrumentProfile& profile) {
  plat::Hwnd open = WindowHandle(windowEntry);
  if (open != nullptr && plat::IsWindow(open)) return open;
  plat::Hwnd dialog = plat::CreateDialog(tmpl, FrameWindow, proc);
  // Stored before the null test, so a failed creation also replaces a stale handle with null.
  WindowHandleTable[windowEntry] = dialog;
  if (dialog == nullptr) return nullptr;
  // Only the position comes from the geometry table; the size is fixed by the profile.
  const WindowRect at = WindowGeometryTable[profile.geometryEntry];
  ShowWindowAt(dialog, at.x, at.y, profile.width, profile.height);
  return dialog;
}

// Until the shared drawing objects are created, a locally described font stands in, so callers can
// ask at any time.
plat::Font InstrumentArialFont() {
  if (SharedGdiObjects.created) return SharedGdiObjects.FontArial;
  plat::Font f{};
  std::snprintf(f.face, sizeof f.face, "Arial");
  f.height = 12;
  f.width = 5;
  f.weight = 100;
  return f;
}

plat::Font InstrumentSystemFont() {
  if (SharedGdiObjects.created) return SharedGdiObjects.FontSystem;
  return plat::Font{};
}

plat::Brush InstrumentYellowBrush() {
  return SharedGdiObjects.created ? SharedGdiObjects.BrushYellow : plat::SolidBrush(plat::Rgb(255, 255, 64));
}

void InstrumentStatusText(plat::Hwnd plot, int32_t x, int32_t y, const char* text) {
  plat::Dc* dc = plat::GetDc(plot);
  if (dc == nullptr) return;
  const plat::Font old = dc->SelectFont(InstrumentSystemFont());
  dc->SetTextColour(plat::Rgb(228, 128, 0));
  dc->SetBkColour(plat::Rgb(48, 106, 165));
  // Opaque mode fills the background behind the letters, so new text does not mix with what was
  // drawn there.
  dc->SetBkMode(plat::BkMode::Opaque);
  dc->TextOut(x, y, text);
  dc->SelectFont(old);
  plat::ReleaseDc(plot, dc);
}

void SaveInstrumentFace(InstrumentStream& s, const plat::Rect& r) {
  plat::Dc* dc = plat::GetDc(s.plotArea);
  if (dc == nullptr) return;
  // Pending drawing must be finished before the copy, or the saved picture could lack it.
  dc->Flush();
  s.memory = dc->CopyOut(r);
  plat::ReleaseDc(s.plotArea, dc);
}

void FillAnalyserGenerator(std::span<std::byte> buffer, int32_t frames, int32_t rate, int32_t) {
  const InstrumentGeneratorSettings& g = InstrumentGenerator;
  FillGeneratorBuffer(buffer, g.frequencies[0], g.frequencies[1], g.frequencies[2], frames, rate);
}

plat::LResult InstrumentPreviewProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    // The paint is begun and ended without drawing, which marks the area as painted; otherwise the
    // window would keep being asked to paint.
    plat::BeginPaint(window);
    plat::EndPaint(window);
    return 0;
  }
  plat::LResult passed = 0;
  if (PassMouseToDialog(window, message, wParam, lParam, &passed)) return passed;
  return plat::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace kv
