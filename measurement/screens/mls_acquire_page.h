// The MLS acquisition page "TAB_MLS_Acquire": the settings of an MLS
// measurement, the run buttons, the level meter, the option controls, the
// floating menu, and the messages of the sound card that drive a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "measurement/processing/page_value_checks.h"
#include "platform/window.h"

namespace kv {

plat::LResult TAB_MLS_Acquire(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam);

// "Output = %.1fdB (%d%%)" of an output level in per cent.
void OutputLevelText(int32_t level, char* text, int32_t size);

// The edits of the MLS, sweep and turntable pages whose texts a conversion reads: the window
// width (WindowWidthTextFault; a width above the record is refused by the conversion), the
// "Add dB" offsets (LevelOffsetTextFault), the pulse delay (PulseDelayTextFault) and the
// "Var. Windows" long and short windows (VariableWindowTextFault, at the MLS length and rate).
// Every text typed is taken into its settings text (a value is typed through others); the
// last accepted text is the one the page showed, or the edit held when it was last left or
// when a conversion took it.
// Besides these, by the same rule: the front window, the pre-emphasis corner, the reference
// resistor and lead resistance of each page (PageValueTextFault), and the matched filter's
// three texts (MatchedFilterTextRefusal).
enum class CheckedText : int32_t {
  WindowWidth,
  AddDb,
  PulseDelay,
  HarmonicsAddDb,
  LongWindow,
  ShortWindow,
  FrontWindow,
  PreEmphasis,
  ReferenceResistor,
  LeadResistance,
  SweepReferenceResistor,
  SweepLeadResistance,
  FilterCutoff,
  FilterQ,
  FilterSlope,
};
// Notes the settings text as it stands as the last accepted when its check passes.
void KeepAcceptedText(CheckedText which);
// The characters a settings text keeps. The edits take whatever is typed: a longer text is
// refused whole ("Add dB 1.0000e+002 Too Long (At Most 10 Characters)"), never cut to its first
// characters.
inline constexpr size_t kCheckedTextChars = 10;
// A key typed into the edit `editId` of `which`: its whole text into the settings text, or,
// for a text longer than the field, the last accepted text (the edit keeps what was typed
// until it is left).
void TakeTypedText(plat::Hwnd page, int32_t editId, CheckedText which);
// An edit of a page and the settings text it writes.
struct TypedEdit {
  int32_t id;
  CheckedText which;
};
// Before a command that reads the texts: the first of `edits` whose edit holds a text longer
// than its field is refused as leaving it refuses it (message, last accepted text back); true
// then, and the command does nothing.
bool RefuseOverlongTexts(plat::Hwnd page, std::span<const TypedEdit> edits);
// On leaving the edit `editId`: a text its check passes is kept; any other is refused with its
// message owned by `page`, and the last accepted text comes back whole into the edit and the
// settings text. True when refused.
bool RefuseUnacceptedText(plat::Hwnd page, int32_t editId, CheckedText which);
// After the rate or length changed: the long and short windows brought inside the new record
// (FitVariableWindows), their last accepted texts too; a change is shown in `windowIds` (long,
// short; 0 for a page without them) and said in a message owned by `page`.
void FitVariableWindowsToRecord(plat::Hwnd page, const int32_t (&windowIds)[2]);
// The window width's and "Add dB"'s forms of the two above.
void KeepUsableWindowWidth();
bool RefuseUnusableWindowWidth(plat::Hwnd page, int32_t editId);
void KeepUsableAddDb();
bool RefuseUnusableAddDb(plat::Hwnd page, int32_t editId);

// The Zin calibration factor's edit ("Cal="): each text typed whose whole text is a factor
// within 0.5 to 2.0 (ZinFactorTextFault) becomes `factor` (MlsSettings' or EssSettings'); leaving
// the edit with any other text shows the refusal owned by `page` and brings back the last
// accepted factor ("%f") into the edit and `factor`. True when refused. KeepZinFactor notes the
// factor as accepted (as the page shows it).
void KeepZinFactor(const float& factor);
void TakeZinFactorText(plat::Hwnd page, int32_t editId, float& factor);
bool RefuseUnacceptedZinFactor(plat::Hwnd page, int32_t editId, float& factor);

// The edits whose values are kept as numbers, the cycles and the "Delay Read" offset: a text
// typed is taken into `value` when its whole text is a value within the range
// (PageValueTextFault), which TakeValueText says; leaving the edit with such a text keeps
// `value` as the last accepted (as KeepValue does when a page shows it), with any other text
// shows the refusal owned by `page` and puts the last accepted value back into `value` and,
// written with `format`, into the edit. True when refused.
bool TakeValueText(plat::Hwnd page, int32_t editId, PageValue which, double* value);
void KeepValue(PageValue which, double value);
bool RefuseUnacceptedValue(plat::Hwnd page, int32_t editId, PageValue which, const char* format,
                           double* value);
// The "Delay Read" offset's edit of either page, `edit` when its text changed, `leaving` when it
// lost the focus: the offset kept in the preferences record, by the rule above ("%.2f").
void HandleDelayReadEdit(plat::Hwnd page, int32_t editId, bool edit, bool leaving);
// Leaving the window time edit `timeEditId`: a time whose width the width edit takes
// (WindowTimeTextFault at `rate`, in at most kCheckedTextChars characters) keeps its width as
// the last accepted; any other shows the refusal owned by `page` and puts the last accepted
// width back into the settings (true), which the page then shows with its time.
bool RefuseUnacceptedWindowTime(plat::Hwnd page, double rate, int32_t timeEditId);
// Whether the window time edit holds a text longer than its field.
bool HoldsOverlongText(plat::Hwnd page, int32_t editId);

// The mixer's warning text.
inline constexpr const char* kMixerWarningText =
    "GENERAL MIXER DEVICE ERROR - DETECTED INCOMPATIBILITY PROBLEM\nPlease Close The Measurement "
    "Screen And DISABLE Mixer Control\nBy Kelvanora From The Preferences Screen";

}  // namespace kv
