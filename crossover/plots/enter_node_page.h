// Page "EnterNode" (tab "Nodes" of the crossover plot control and of the crossover optimizer
// container): the ten driver traces of SystemDriverSlots, each with the two nodes its voltage is
// taken between, its driver kind, its ON flag and its polar angle; "Auto Nodes" lets the
// schematic fill the nodes and kinds.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

constexpr int32_t kDriverKindCount = 7;    // "Default" .. "Port"
constexpr int32_t kPolarChoiceCount = 38;  // "-90deg" .. "+90deg", "Standard"
constexpr int32_t kNodeTextTyped = 4;      // characters a node edit keeps

// Text of driver kind k (0..6) and of polar angle index i (0..37).
const char* DriverKindText(int32_t kind);
const char* PolarChoiceText(int32_t index);

// What a "Nodes" page does its own way; the crossover and system pages share the rest.
struct EnterNodePageKind {
  void (*opening)();        // at every opening, before the controls are filled
  void (*slots_changed)();  // after a kind or ON change
  const char* const* help_files;  // tried in order in the base directory
  int32_t help_file_count;
  const char* help_missing;  // shown when none opens
  bool frozen_by_value_dialog;  // commands ignored while a value dialog steps its edits
};
plat::LResult EnterNodePageProc(const EnterNodePageKind& kind, plat::Hwnd page,
                                plat::Message message, plat::WParam wParam, plat::LParam lParam);

plat::LResult EnterNode(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                        plat::LParam lParam);

}  // namespace kv
