// The templates of the tab containers: modeless dialogs with a caption, a
// system menu and a modal frame, sized as the frame sizes them. Their tab
// controls are made at run time; only "EnclosureOptimizationBox" has controls
// of its own (the result list, its header, "Print", "Clear" and a hint).
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kOptimizerClearButton = 3021;
constexpr int32_t kOptimizerPrintButton = 3023;
constexpr int32_t kOptimizerResultList = 3027;
// The label that holds the whole column header (the dialog shows it in pieces over the columns).
constexpr int32_t kOptimizerResultHeaderLabel = 3028;
constexpr const char* kOptimizerResultHeader =
    "Error ----- Ref-3dB ---- Vb1[lt] ---- Qb1---- Fb1[Hz] ---- Ref-3dB ---- Vb2[lt] ---- "
    "Qb2---- Fb2[Hz] ";

const plat::DialogTemplate& TabEnclosureControlTemplate();
const plat::DialogTemplate& EnclosureOptimizationBoxTemplate();
const plat::DialogTemplate& TabFemControlTemplate();
const plat::DialogTemplate& TabDelControlTemplate();
const plat::DialogTemplate& TabMlsControlTemplate();
const plat::DialogTemplate& SystemOptimizationTemplate();
const plat::DialogTemplate& OptimizationTemplate();
// One template for both plot controls; each sets its own caption.
const plat::DialogTemplate& TabCadControlTemplate();
const plat::DialogTemplate& TabEditorControlTemplate();

}  // namespace kv
