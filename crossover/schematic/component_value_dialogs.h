// The value dialogs of the schematic's elements: EditComponentValue runs the dialog of the
// element's type on EditedElementIndex and afterwards refreshes the labels, the trace
// assignment, the trial value set and the plot controls' component list. The dialogs write
// into the element's records as the user acts; typed values take effect on "Done".
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace kv {

// The dialog of element `element`'s type, modal, owned by the schematic window. Returns 0,
// or 1 when a super-component was given an alignment it cannot hold.
int32_t EditComponentValue(int32_t element);

// Installs EditComponentValue as the editor's right-click value editor.
void InstallComponentValueDialogs();

// A component value as the value dialogs and the group editor read it: true (and `value`
// stored) when the whole text, blanks around it aside, is one number a 32-bit float holds, or
// blank (0); anything else is refused with kComponentValueRefused.
bool ComponentValueText(const std::string& text, float* value);
inline constexpr const char* kComponentValueRefused = "Data Error";

// The rows of the "EnterDR" list, row n = driver kind n.
constexpr int32_t kDriverKindRows = 6;
extern const char* const kDriverKindTexts[kDriverKindRows];

// Paints the amplifier diagram of element EditedElementIndex's type into the "EnterAmp"
// preview frame. Returns 0.
int32_t DrawAmplifierPreview(plat::Hwnd frame);

// The dialog procedures.
plat::LResult EnterValueDialog(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam);
plat::LResult EnterAmp(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                       plat::LParam lParam);
plat::LResult EnterDR(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                      plat::LParam lParam);
plat::LResult MonitorNode(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam);

}  // namespace kv
