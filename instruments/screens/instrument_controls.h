// The controls every instrument dialog handles alike: a scroll bar's step, the
// rows of the three output levels, the generator's frequency and cycle edits,
// the rule that keeps a WAV replay's kind, and the Arial font of their labels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "instruments/screens/instrument_stream.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/window.h"
#include "shell/scroll_steps.h"

namespace kv {


// The controls of the three output levels: "Output = %d" statics and scroll bars.
struct InstrumentLevelIds {
  int32_t labels[3];
  int32_t bars[3];
};
// Level `which` (0..2) shown in its static and on its bar.
void ShowInstrumentLevel(plat::Hwnd dialog, const InstrumentLevelIds& ids, int32_t which);
// The bars' range and all three levels shown.
void InitInstrumentLevels(plat::Hwnd dialog, const InstrumentLevelIds& ids);
// A scroll of one of the level bars: the level stepped, shown, and level 1 put on a WAV
// replay's volume. False when `bar` is none of them.
bool ScrollInstrumentLevel(plat::Hwnd dialog, const InstrumentLevelIds& ids, const InstrumentStream& s,
                           int32_t bar, uint32_t code, int32_t position);

// The generator's edits: F1..F3 and the cycle count.
struct InstrumentEditIds {
  int32_t frequencies[3];
  int32_t cycles;
};
// The three frequency edits read into the settings and the cycle count checked (at ON). False,
// with the refusal shown and the last accepted text back in its edit, when an edit holds a text
// the check refuses.
bool ReadInstrumentFrequencyEdits(plat::Hwnd dialog, const InstrumentEditIds& ids);
// An edit's notification: a frequency or cycle text stored as typed when the check takes it, and refused
// with its message and the last accepted text put back when the edit is left. False when `id`
// is none of the generator's edits.
bool InstrumentEditChanged(plat::Hwnd dialog, const InstrumentEditIds& ids, int32_t id, uint32_t code);

// The row a list's SelChange moved to, or -1 for another notification. It is the list's caret:
// a mouse press notifies as the caret moves, before the row is marked selected.
int32_t InstrumentListRow(plat::Hwnd dialog, int32_t id, uint32_t code);

// A kind button: refused while a WAV file plays, and "Read WAVE" refused while the generator
// plays, so that a refill never reads a file that is not open. True when the kind was taken.
bool ChooseInstrumentKind(const InstrumentStream& s, int32_t kind);

// The messages every instrument dialog answers alike: a stream problem (counted), a move
// (the place remembered in the geometry entry; the streams go on), a right click (the frame to
// the clipboard), the close (a generator edit `ids` names still holding a refused text is named
// and put back as leaving it does, and the dialog stays open; else both streams stopped and the
// dialog destroyed) and the destruction (the streams closed and the window table's entry
// cleared). True, with the result, for one of them.
bool InstrumentDialogMessage(InstrumentStream& s, const InstrumentEditIds& ids, int32_t windowEntry,
                             int32_t geometryEntry, plat::Hwnd dialog, plat::Message message,
                             plat::WParam wParam, plat::LParam lParam, plat::LResult* result);

// An instrument's menu command: the dialog created when it is not open (its handle in the
// window table's entry), at the profile's geometry entry with its fixed size, and shown;
// returns it.
plat::Hwnd OpenInstrumentDialog(const plat::DialogTemplate& tmpl, plat::WndProc proc,
                                int32_t windowEntry, const InstrumentProfile& profile);

// The "Arial" 12 x 5 label font of the frame's shared set (its description before the set exists).
plat::Font InstrumentArialFont();
// The stock system font of the shared set (the default font before the set exists).
plat::Font InstrumentSystemFont();
// The light yellow brush of the plots' title boxes.
plat::Brush InstrumentYellowBrush();

// A status text of the analysers' ON and OFF on their plot window: opaque on the plot's face
// RGB(48, 106, 165), in RGB(228, 128, 0), in the system font.
void InstrumentStatusText(plat::Hwnd plot, int32_t x, int32_t y, const char* text);
// The plot window's rectangle `r` into the stream's memory image.
void SaveInstrumentFace(InstrumentStream& s, const plat::Rect& r);
// The analysers' generator fill: FillGeneratorBuffer with the shared F1..F3.
void FillAnalyserGenerator(std::span<std::byte> buffer, int32_t frames, int32_t rate, int32_t sampleFormat);
// The procedure of a drawing window over a window-preview control: its pictures are drawn
// from outside; a mouse click goes on to the dialog.
plat::LResult InstrumentPreviewProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam);

}  // namespace kv
