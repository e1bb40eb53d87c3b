// The page templates of the tab containers, as far as their owners have not
// built them yet: each an empty child dialog of the template's size, placed
// below the tab strip of its container's tab control. An owner that builds
// its page gives the template its controls here.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

enum TabPageId : int32_t {
  kPageEnclosureDesign,            // "TAB_Enclosure_Design"
  kPageEnclosurePlotting,          // "TAB_Enclosure_Plotting"
  kPageBoxEqPlots,                 // "TAB_BOX_EQ_Plots"
  kPageEditSealedReference,        // "EditSealedReference"
  kPageEditVentedReference,        // "EditVentedReference"
  kPageEditBp2Reference,           // "EditBP2Reference"
  kPageFemMesh,                    // "TAB_FEM_Mesh"
  kPageFemModes,                   // "TAB_FEM_Modes"
  kPageFemFreq,                    // "TAB_FEM_Freq"
  kPageFemSplResp,                 // "TAB_FEM_SPL_Resp"
  kPageDelMesh,                    // "TAB_DEL_Mesh"
  kPageDelModes,                   // "TAB_DEL_Modes"
  kPageDelSplResp,                 // "TAB_DEL_SPL_Resp"
  kPageSystemOptimizationTargets,  // "SystemOptimization_Targets"
  kPageSystemOptimizationMain,     // "SystemOptimization_Main"
  kPageCadOptTargetsMain,          // "CAD_Opt_Targets_Main"
  kPageCadOptimizationMain,        // "CAD_Optimization_Main"
  kPageEnterNode,                  // "EnterNode"
  kPageSystemEnterNode,            // "SystemEnterNode"
  kPageCadFreqPlots,               // "CAD_FreqPlots"
  kPageSystemFreqPlots,            // "SYSTEM_FreqPlots"
  kPageSelectTimePlots,            // "SelectTimePlots"
  kPageSelectSystemTimePlots,      // "SelectSystemTimePlots"
  kPageCadOptTargets,              // "CAD_Opt_Targets"
  kPageEnterBranches,              // "EnterBranches"
  kPageDriverEditor,               // "DriverEditor"
  kPageAmplitudeModel,             // "AmplitudeModel"
  kPageImpedanceModel,             // "ImpedanceModel"
  kPageTransferFunction,           // "TransferFunction"
  kPageMlsAcquire,                 // "TAB_MLS_Acquire"
  kPageEssAcquire,                 // "TAB_ESS_Acquire"
  kPageMlsTs,                      // "TAB_MLS_TS"
  kPageMlsProcess,                 // "TAB_MLS_Process"
  kPageMlsCsd,                     // "TAB_MLS_CSD"
  kPageMlsRlc,                     // "TAB_MLS_RLC"
  kPageReflection,                 // "TAB_REFLECTION"
  kPageMlsRt60,                    // "TAB_MLS_RT60"
  kPageMlsCepstrum,                // "TAB_MLS_CEPSTRUM"
  kPageMlsTurntable,               // "TAB_MLS_Turntable"
  kTabPageCount
};

// The template of a page; ids out of range are not allowed.
const plat::DialogTemplate& TabPageTemplate(TabPageId page);

}  // namespace kv
