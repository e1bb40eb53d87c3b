// Page templates of the tab containers: name and size in dialog units, or the
// page's own template with its controls once the page is built. Sizes
// marked "chosen" are not fixed anywhere: such a page takes the size of a
// sibling page of its container, or (the three reference pages of the
// enclosure optimizer) a size that fits its tab control.
#include "resources/dialog_tab_pages.h"

#include <array>
#include <cassert>

#include "resources/dialog_amplitudemodel.h"
#include "resources/dialog_cad_control_pages.h"
#include "resources/dialog_cad_opt_targets.h"
#include "resources/dialog_cad_optimization_main.h"
#include "resources/dialog_cepstrum_page.h"
#include "resources/dialog_csd_page.h"
#include "resources/dialog_del_pages.h"
#include "resources/dialog_drivereditor.h"
#include "resources/dialog_enclosure_design.h"
#include "resources/dialog_impedancemodel.h"
#include "resources/dialog_ess_acquire.h"
#include "resources/dialog_fem_pages.h"
#include "resources/dialog_fem_response_page.h"
#include "resources/dialog_mls_acquire.h"
#include "resources/dialog_mls_turntable.h"
#include "resources/dialog_mls_process.h"
#include "resources/dialog_optimizer_pages.h"
#include "resources/dialog_rlc_page.h"
#include "resources/dialog_rt60_page.h"
#include "resources/dialog_system_optimizer.h"
#include "resources/dialog_time_pages.h"
#include "resources/dialog_transfer_function.h"
#include "resources/dialog_ts_page.h"

namespace kv {

namespace dialog_tab_pages {

// Pages sit below the tab strip of the tab control that holds them.
constexpr int16_t kPageX = 2;
// In pixels, at the 6 / 4 and 13 / 8 scale of the container templates, the page starts 3 to the
// right and 26 down. Every entry made by Page() shares this origin, so a taller tab strip is
// allowed for here.
constexpr int16_t kPageY = 16;

// Describes an empty page: a child dialog without caption or controls. Only name and size differ
// between pages; the name must be a string literal because the template keeps referring to it.
constexpr plat::DialogTemplate Page(const char* name, int16_t width, int16_t height) {
  return plat::DialogTemplate{name, "", kPageX, kPageY, width, height, "", 8, plat::kDlgChild, {}};
}

// The position in this table is the TabPageId, so the entries must stand in the order of the enum;
// "TAB_BOX_EQ_Plots", for example, is third because kPageBoxEqPlots is 2. Swapping two entries
// still compiles but gives a page the name and size of another. An entry too many is a compile
// error, while one too few leaves an empty template at the end without any warning. Add a new page
// to the enum and to this table at the same place, before kTabPageCount.
constexpr std::array<plat::DialogTemplate, kTabPageCount> kPages{{
    Page("TAB_Enclosure_Design", 207, 279),
    Page("TAB_Enclosure_Plotting", 207, 279),
    Page("TAB_BOX_EQ_Plots", 165, 234),
    Page("EditSealedReference", 116, 114),
    Page("EditVentedReference", 116, 114),
    Page("EditBP2Reference", 116, 114),
    Page("TAB_FEM_Mesh", 156, 185),
    Page("TAB_FEM_Modes", 156, 185),     // chosen
    Page("TAB_FEM_Freq", 156, 185),      // chosen
    Page("TAB_FEM_SPL_Resp", 156, 185),  // chosen
    Page("TAB_DEL_Mesh", 156, 185),
    Page("TAB_DEL_Modes", 156, 185),
    Page("TAB_DEL_SPL_Resp", 156, 185),
    Page("SystemOptimization_Targets", 204, 191),  // chosen
    Page("SystemOptimization_Main", 204, 191),
    Page("CAD_Opt_Targets_Main", 204, 191),        // chosen
    Page("CAD_Optimization_Main", 204, 191),
    Page("EnterNode", 205, 182),  // chosen
    Page("SystemEnterNode", 205, 182),
    Page("CAD_FreqPlots", 207, 182),  // chosen
    Page("SYSTEM_FreqPlots", 207, 182),
    Page("SelectTimePlots", 165, 182),
    Page("SelectSystemTimePlots", 165, 182),
    Page("CAD_Opt_Targets", 205, 182),  // chosen
    Page("EnterBranches", 205, 182),    // chosen
    Page("DriverEditor", 466, 120),
    Page("AmplitudeModel", 467, 125),
    Page("ImpedanceModel", 468, 125),
    Page("TransferFunction", 467, 125),
    Page("TAB_MLS_Acquire", 163, 394),
    Page("TAB_ESS_Acquire", 163, 394),  // chosen
    Page("TAB_MLS_TS", 163, 395),
    Page("TAB_MLS_Process", 163, 394),
    Page("TAB_MLS_CSD", 163, 395),
    Page("TAB_MLS_RLC", 163, 394),  // chosen
    Page("TAB_REFLECTION", 163, 347),
    Page("TAB_MLS_RT60", 163, 394),  // chosen
    Page("TAB_MLS_CEPSTRUM", 163, 347),
    Page("TAB_MLS_Turntable", 163, 394),
}};

}  // namespace dialog_tab_pages

// Maps a page id to its template. The tests compare against different ids, so their order does not
// matter, and the first match returns the page's own template with its own size; the size in
// kPages then plays no part. To resize such a page, change the template that its function returns.
const plat::DialogTemplate& TabPageTemplate(TabPageId page) {
  // The range is a precondition for the caller. kTabPageCount is a count and not a page, so it is
  // refused too; with NDEBUG defined the check is gone.
  assert(page >= 0 && page < kTabPageCount);
  // Pages that are built carry their controls in their own template.
  if (page == kPageDriverEditor) return DriverEditorTemplate();
  // The enclosure pages have one function each, even where the table gives them equal sizes, as
  // with 207 x 279 for design and plotting.
  if (page == kPageEnclosureDesign) return EnclosureDesignTemplate();
  if (page == kPageEnclosurePlotting) return EnclosurePlottingTemplate();
  if (page == kPageBoxEqPlots) return BoxEqPlotsTemplate();
  if (page == kPageAmplitudeModel) return AmplitudeModelTemplate();
  if (page == kPageImpedanceModel) return ImpedanceModelTemplate();
  if (page == kPageTransferFunction) return TransferFunctionTemplate();
  if (page == kPageMlsAcquire) return MlsAcquireTemplate();
  if (page == kPageMlsTurntable) return MlsTurntableTemplate();
  if (page == kPageEssAcquire) return EssAcquireTemplate();
  if (page == kPageMlsCsd) return CsdPageTemplate();
  if (page == kPageMlsTs) return TsPageTemplate();
  if (page == kPageMlsProcess) return MlsProcessTemplate();
  if (page == kPageMlsRlc) return RlcPageTemplate();
  if (page == kPageMlsRt60) return Rt60PageTemplate();
  if (page == kPageMlsCepstrum) return CepstrumPageTemplate();
  if (page == kPageReflection) return ReflectionTemplate();
  // The CAD and system versions of a page are separate ids with separate templates, so a control
  // added to one does not appear in the other.
  if (page == kPageCadFreqPlots) return CadFreqPlotsTemplate();
  if (page == kPageEnterNode) return EnterNodeTemplate();
  if (page == kPageSystemFreqPlots) return SystemFreqPlotsTemplate();
  if (page == kPageSystemEnterNode) return SystemEnterNodeTemplate();
  if (page == kPageEnterBranches) return EnterBranchesTemplate();
  if (page == kPageSelectTimePlots) return SelectTimePlotsTemplate();
  if (page == kPageSelectSystemTimePlots) return SelectSystemTimePlotsTemplate();
  if (page == kPageEditSealedReference) return EditSealedReferenceTemplate();
  if (page == kPageEditVentedReference) return EditVentedReferenceTemplate();
  if (page == kPageEditBp2Reference) return EditBP2ReferenceTemplate();
  // kPageCadOptTargetsMain and kPageCadOptTargets are two different pages with nearly the same
  // name. Both functions return the same type, so the compiler does not notice if they are mixed
  // up.
  if (page == kPageCadOptTargetsMain) return CadOptTargetsMainTemplate();
  if (page == kPageCadOptTargets) return CadOptTargetsTemplate();
  if (page == kPageCadOptimizationMain) return CadOptimizationMainTemplate();
  if (page == kPageSystemOptimizationTargets) return SystemOptimizationTargetsTemplate();
  if (page == kPageFemSplResp) return FemSplRespPageTemplate();
  if (page == kPageFemMesh) return FemMeshPageTemplate();
  if (page == kPageFemModes) return FemModesPageTemplate();
  if (page == kPageFemFreq) return FemFreqPageTemplate();
  if (page == kPageDelMesh) return DelMeshPageTemplate();
  if (page == kPageDelModes) return DelModesPageTemplate();
  if (page == kPageDelSplResp) return DelSplRespPageTemplate();
  if (page == kPageSystemOptimizationMain) return SystemOptimizationMainTemplate();
  // An id without a test above gets the empty page from its own position in the table.
  return dialog_tab_pages::kPages[size_t(page)];
}

}  // namespace kv
