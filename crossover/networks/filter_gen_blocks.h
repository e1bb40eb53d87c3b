// The transient-perfect block and the Linkwitz transformer: their persistent parameters, the
// dialogs "TPCrossover" and "LinkwitzRiley" that edit them, and the generators that size the
// templates "TP_2ND_12.FLT" and "Link_1_12.FLT" from them. User-interface thread only.
#pragma once

#include <cstdint>

#include "crossover/networks/filter_gen_values.h"
#include "platform/window.h"

namespace kv {

// The seven figures of the transient-perfect block: Fc, overlap, Qf, low-pass Fc, high-pass Fc,
// gain, Qe. Their texts are the working crossover designer texts
// (WorkingDesign.crossover_designer_texts), which the driver and project files save and
// restore; the dialog shows those texts on every opening and sets these figures from them.
extern TpBlockParameters TpCrossoverParameters;
// The start-up texts and their figures: "1000.0", "2.00", "0.40", "2000.0", "500.0", "1.417",
// "0.333".
void SetDefaultTpCrossoverParameters();

// Fo, Qo, Fp, Qp and C1 (uF) of the Linkwitz transformer, 0 at start-up, kept between
// openings; separate from the selector's Qo.
extern LinkwitzTransformerInputs LinkwitzTransformerFigures;

// "TPCrossover": ends only through "Done" (1824) once every figure is in range. Each edit holds
// ten characters; Fc and the overlap reach their texts key by key when the whole text is one
// number in range, and every edit left, or read by "Done", with a text that is not is named
// ("Crossover Fc 5x Out Of Range (0-98686.91 Hz)") and given back its last accepted text.
plat::LResult TPCrossover(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam);
// "LinkwitzRiley": ends only through "Load Filter" (1823). Its five edits are checked the same
// way when left and before "Calculate" and "Load Filter" ("Fo 70x Out Of Range (0-98686.91
// Hz)"), which then read and compute nothing.
plat::LResult LinkwitzRiley(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                            plat::LParam lParam);

// Reads "TP_2ND_12.FLT" and writes its 13 rows; 1 after "Reduce Qf".
int32_t BuildTpActiveFilter();
// Reads "Link_1_12.FLT" and writes its 11 rows; 1 after "Data Error" (a figure not above 0,
// or Qo / Qp equal to Fp / Fo).
int32_t BuildLinkwitzTransformer();

}  // namespace kv
