// Page "TAB_Enclosure_Design" (tab "Enclosure" of the enclosure container): the box, port,
// radiator, line, horn and dipole texts of the current driver record with their imperial
// read-outs, the fields each selected enclosure type uses enabled, the type switches and
// their sketch, the driver configuration and arrangement, the finite-element box and port
// resonance options, "New", "Clear", "Scale", "Print", "Plot" and the floating menu.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

plat::LResult TAB_Enclosure_Design(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam);

// Disables the 21 box controls, then enables those of every selected enclosure type.
void EnableEnclosureFields(plat::Hwnd page);

// The box texts and radiator count that the selected enclosure types read, each checked
// against its range before a plot: the first refusal is shown in a message box owned by
// `owner` and false returned, nothing plotted.
bool CheckSelectedEnclosureTexts(plat::Hwnd owner);

// The volume in litres of the finite-element box models whose source is "My Enclosure",
// solved at grid index 0 (brick model first, then wedge model); each returns false when its
// model is not in that mode. Installed by the room models; empty, nothing is written.
struct EnclosureFemBoxHooks {
  bool (*brickVolumeLitres)(double* litres) = nullptr;
  bool (*wedgeVolumeLitres)(double* litres) = nullptr;
};
extern EnclosureFemBoxHooks EnclosureFemBox;

// Shows the record's box texts, radiator count, lists and read-outs on the open design page
// (after a calculator wrote them); nothing when the page is not shown.
void RefreshEnclosureDesignPage();

}  // namespace kv
