// The crossover optimizer's "Optimization" page template.
#include "resources/dialog_cad_optimization_main.h"

#include <array>

namespace kv {
namespace dialog_cad_optimization_main {

using plat::ControlDef;
using K = plat::ControlKind;

// Pages sit below the tab strip of their container's tab control.
constexpr int16_t kPageX = 2;
// Describes the optimizer page as one constexpr table and returns it through a getter as a static
// child-dialog template. The left side holds the component list, step bar and value display, the
// right side the commands and impedance settings, and two status lines run along the bottom.
constexpr int16_t kPageY = 16;

// The count of 27 must match the rows, because a missing row would leave a blank entry. The value
// display is a bordered Static and not a list box, so it has no selection or scrolling of its own.
// The option combo's height of 90 reaches past the page bottom, since it covers the opened list.
// Texts such as "100.0" are only what the page shows until code replaces them.
constexpr std::array<ControlDef, 27> kControls{{
    {K::Static, kOptMainListHeading, "Doubleclick to Highlight ==> Optimize These Items", 4, 2,
     196, 9},
    {K::ListBox, kOptMainComponentList, "", 4, 11, 128, 62,
     plat::kCtlMultiSelect | plat::kCtlVScroll},
    {K::DefButton, kOptMainOptimize, "OPTIMIZE", 136, 11, 64, 11},
    {K::DefButton, kOptMainAbort, "Abort", 136, 24, 64, 11},
    {K::DefButton, kOptMainLockAll, "Lock ALL", 136, 37, 64, 11},
    {K::DefButton, kOptMainNewValues, "New Val", 136, 50, 31, 11},
    {K::DefButton, kOptMainOldValues, "Old Val", 169, 50, 31, 11},
    {K::DefButton, kOptMainAccept, "Accept New Values", 136, 63, 64, 11},
    {K::DefButton, kOptMainPrint, "Print", 136, 76, 31, 11},
    {K::DefButton, kOptMainClear, "Clear", 169, 76, 31, 11},
    {K::Static, kOptMainStepText, "Step = 0.5", 4, 76, 46, 9},
    {K::ScrollBar, kOptMainStepBar, "", 52, 76, 80, 9},
    {K::Static, kOptMainValueList, "", 4, 88, 128, 64, plat::kCtlBorder},
    {K::GroupBox, 104, "Zin [ohm] Constr", 136, 89, 64, 22},
    {K::Edit, kOptMainZinLimit, "", 140, 98, 23, 11},
    {K::CheckBox, kOptMainConstraintApply, "Apply ", 165, 99, 34, 9},
    {K::GroupBox, 122, "Ampl ------ Zin", 136, 112, 64, 32},
    {K::Static, kOptMainWeightSpl, "100.0", 140, 121, 28, 9},
    {K::Static, kOptMainWeightZin, "100.0", 170, 121, 28, 9},
    {K::ScrollBar, kOptMainWeightBar, "", 140, 132, 58, 9},
    {K::GroupBox, 103, "Zin [ohm] Conj", 136, 145, 64, 22},
    {K::Edit, kOptMainZinTarget, "", 140, 154, 23, 11},
    {K::CheckBox, kOptMainConjugateApply, "Apply", 165, 155, 34, 9},
    {K::Static, 102, "Optimization:", 4, 156, 46, 9},
    {K::ComboBox, kOptMainOptionCombo, "", 52, 155, 80, 90, plat::kCtlVScroll},
    {K::Static, kOptMainProgressLine, "CMP... SPL...", 4, 169, 196, 9},
    {K::Static, kOptMainImpedanceLine, "Zmin...", 4, 180, 196, 9},
}};

}  // namespace dialog_cad_optimization_main

// The template is created on the first call and shared by later ones.
const plat::DialogTemplate& CadOptimizationMainTemplate() {
  // This page has the same origin and size as the optimizer's main target page, but names its own
  // font at size 10. The last status line ends at 180 + 9 = 189, two units above the page bottom,
  // so nothing more fits below it.
  static const plat::DialogTemplate kTemplate{"CAD_Optimization_Main",
                                              "",
                                              dialog_cad_optimization_main::kPageX,
                                              dialog_cad_optimization_main::kPageY,
                                              204,
                                              191,
                                              "Times New Roman",
                                              10,
                                              plat::kDlgChild,
                                              dialog_cad_optimization_main::kControls};
  return kTemplate;
}

}  // namespace kv
