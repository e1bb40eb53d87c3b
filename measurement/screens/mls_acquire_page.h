// The MLS acquisition page "TAB_MLS_Acquire": the settings of an MLS
// measurement, the run buttons, the level meter, the option controls, the
// floating menu, and the messages of the sound card that drive a run.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

plat::LResult TAB_MLS_Acquire(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam);

// "Output = %.1fdB (%d%%)" of an output level in per cent.
void OutputLevelText(int32_t level, char* text, int32_t size);

// The window-width edits of the MLS, sweep and turntable pages: every text typed is taken (a width is
// typed through shorter ones); one that is no usable width (no number, below the smallest) is
// refused when the edit is left, with its message owned by `page`, and the last usable width
// typed or shown comes back into the edit `editId` (whose echo takes it). True when refused.
// KeepUsableWindowWidth notes the width text as it stands when it is usable. The sweep page's
// width edit is checked the same way, against its own transform length `points` (0: the MLS
// length's).
void KeepUsableWindowWidth();
bool RefuseUnusableWindowWidth(plat::Hwnd page, int32_t editId, int32_t points = 0);

// The "Add dB" edits of the MLS and sweep pages, which share the text: every text typed is taken
// (an offset is typed through others); one that is no number or lies beyond a measurement's
// +-200 dB (LevelOffsetTextFault) is refused when the edit is left, with its message owned by
// `page`, and the last offset within the range that was left or shown comes back into the edit
// `editId` and the text. True when refused. KeepUsableAddDb notes the text as it stands when it
// is within the range (after the edit is shown).
void KeepUsableAddDb();
bool RefuseUnusableAddDb(plat::Hwnd page, int32_t editId);

// The mixer's warning text.
inline constexpr const char* kMixerWarningText =
    "GENERAL MIXER DEVICE ERROR - DETECTED INCOMPATIBILITY PROBLEM\nPlease Close The Measurement "
    "Screen And DISABLE Mixer Control\nBy Kelvanora From The Preferences Screen";

}  // namespace kv
