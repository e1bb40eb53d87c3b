// The target pages' inputs: the frequency-to-index rule over the grid as it stands, the range
// checks, the generators' inputs and the reference dispatch by alignment.
#include "crossover/networks/optimizer_target_inputs.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "crossover/networks/checked_number_edits.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/optimization_target.h"
#include "crossover/solver/reference_network.h"
#include "data/optimizer_target_settings.h"
#include "crossover/schematic/filter_codes.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/target_file.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_cad_opt_targets.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace kv {

// Turns the target settings' texts into the grid indexes and design inputs a target is built from,
// and runs the target pages' edits on those texts. Accepted keystrokes land directly in
// OptimizerTargetSettings, and the reading functions go back to those texts, not to the controls,
// so a page's edits are checked before a command reads them. One flag, raised while this code
// writes to controls, keeps the echoes from being taken as typing. The generators' inputs have to
// be set before BuildTargetReference runs a generator. The rows below are indexed by alignment, so
// their order must match the numbers tested there.
const char* const kTargetAlignmentTexts[kTargetAlignmentCount] = {
    "All-Pass selected",      "Bessel selected",      "Bullock selected",
    "Butterworth selected",   "Linkwitz selected",    "Butterworth-Type selected",
    "Bessel-Type selected",   "TP Active 2-nd Order", "Linkwitz Transformer",
    "Active Time Delay 1-ST", "Passive Lattice 1-ST", "Passive Lattice 2-ND",
    "Butterworth Qo/Fo-Type", "Q-Boost Active",       "Saved SPL Target",
    "Flat SPL Line"};

// Clips first, then scans for the first grid point strictly above the frequency and steps back
// one, which relies on FrequencyGrid rising.
int32_t GridIndexOfFrequency(float hz) {
  float f = hz;
  if (!(f > kTargetLowestHz)) f = kTargetLowestHz;  // also a text that gave no number
  if (f > kTargetHighestHz) f = kTargetClippedHz;
  // With grid points 10, 20 and 40, a frequency of 20 or 30 stops at 40 (i = 2) and gives 1. An
  // exact hit therefore gives its own point, not the one before.
  for (int32_t i = 0; i < kGridPoints; ++i)
    if (FrequencyGrid[i] > f) return i == 0 ? 0 : i - 1;
  return kGridPoints - 1;
}

namespace {

// A target settings text read whole as its edit and the project files check it.
std::string TargetTextFault(const ProjectNumberRange& range, const char* text, double* value) {
  // The field is read within its fixed size, and the copy supplies the terminator that c_str()
  // promises the check.
  const std::string whole(FieldText(text, kTargetTextBytes));
  return ProjectNumberTextFault(range, whole.c_str(), value);
}

}  // namespace

void ShowTargetPageMessage(plat::Hwnd page, const char* text) {
  plat::MessageBox(page, text, "Kelvanora Message", plat::MbIcon::Question);
}

// Works in two passes over one table whose index members are references into OptimizerWords, so
// writing ranges[i].index changes the optimizer's words directly.
int32_t ReadOptimizerTargetRanges(plat::Hwnd page) {
  const OptimizerTargetSettingsNames& s = OptimizerTargetSettings;
  OptimizerEvaluationWords& w = OptimizerWords;
  namespace pn = project_numbers;
  const struct {
    const ProjectNumberRange& range;
    const char* text;
    int32_t& index;
  } ranges[] = {{pn::kOptimizeFrom, s.optimizeFromText, w.optimizeStart},
                {pn::kOptimizeTo, s.optimizeToText, w.optimizeEnd},
                {pn::kExcludeFrom, s.excludeFromText, w.excludeStart},
                {pn::kExcludeTo, s.excludeToText, w.excludeEnd}};
  double hz[std::size(ranges)] = {};
  // All four texts are parsed before any index is written. Merging this loop with the next would
  // leave some indexes new and some old when a later text is refused.
  for (size_t i = 0; i < std::size(ranges); ++i) {
    const std::string fault = TargetTextFault(ranges[i].range, ranges[i].text, &hz[i]);
    if (!fault.empty()) {
      WarnUser(page, fault);
      return 1;
    }
  }
  for (size_t i = 0; i < std::size(ranges); ++i)
    ranges[i].index = GridIndexOfFrequency(float(hz[i]));
  // The test compares indexes, not Hz: two rising frequencies that fall between the same two grid
  // points get equal indexes and are refused as well.
  if (w.optimizeStart >= w.optimizeEnd) {
    ShowTargetPageMessage(page, kOptimizeRangeErrorText);
    return 1;
  }
  if (w.excludeStart >= w.excludeEnd) {
    ShowTargetPageMessage(page, kExcludeRangeErrorText);
    return 1;
  }
  return 0;
}

std::string SetTargetReferenceInputs(bool fixed_load) {
  const OptimizerTargetSettingsNames& s = OptimizerTargetSettings;
  double qo = 0.0, attenuation = 0.0;
  // The braced list evaluates both checks before the loop starts, and the first fault returns
  // before any assignment below. If both texts are bad, the Qo message is the one given.
  for (std::string fault : {TargetTextFault(project_numbers::kFilterQo, s.qoText, &qo),
                            TargetTextFault(project_numbers::kAttenuation, s.attenuationText,
                                            &attenuation)})
    if (!fault.empty()) return fault;
  FilterDesignInputs.ro_active = 20000.0f;
  FilterDesignInputs.co_active = 0.02f;
  FilterDesignInputs.qo = float(qo);
  TargetLevelOffset = float(attenuation);
  // A fixed load enters as 0 so that it takes the same fallback as an unusable text. Written as
  // !(load > 0), the test also catches a value that is not a number. A text of "4" stays 4 ohm,
  // while "0" becomes 8 ohm and is overwritten with "8.00".
  float load = fixed_load ? 0.0f : FilterTextNumber(FilterLoadText, project_numbers::kFilterLoad);
  if (!(load > 0.0f)) {
    load = 8.0f;
    CopyFieldText(FilterLoadText, "8.00");
  }
  FilterDesignInputs.r_load = load;
  return "";
}

bool TakeTargetReferenceInputs(plat::Hwnd page, bool fixed_load) {
  const std::string fault = SetTargetReferenceInputs(fixed_load);
  if (fault.empty()) return true;
  WarnUser(page, fault);
  return false;
}

namespace {

// True while this code itself writes to the controls. Setting a control's text raises the same
// change notification as typing, and ReadTargetPageEdit drops it while this is set.
bool TargetPageControlsFilling = false;

// The edit as a checked number edit on its settings text.
CheckedNumberEdit Checked(const TargetPageEdit& e) {
  return {e.id, e.field, size_t(kTargetTextBytes), e.chars, e.range, 0};
}

// The generators read their alignment, type and cut-offs from ReferenceFilterSettings (the
// super-components fill it with their own); the target pages' are the target settings.
void LoadTargetGeneratorSettings() {
  // Has to run just before a generator, as it replaces whatever alignment, type and cut-offs the
  // shared settings held.
  const OptimizerTargetSettingsNames& s = OptimizerTargetSettings;
  ReferenceFilterSettings.alignment = s.alignment;
  ReferenceFilterSettings.filter_type = s.filterType;
  CopyText(ReferenceFilterSettings.low_pass, s.lowPassText);
  CopyText(ReferenceFilterSettings.high_pass, s.highPassText);
}

}  // namespace

bool TargetPageFilling() {
  return TargetPageControlsFilling;
}

std::array<TargetPageEdit, 11> TargetPageEdits() {
  const OptimizerTargetSettingsNames& s = OptimizerTargetSettings;
  namespace pn = project_numbers;
  // The order matters: the first kTargetPageCommonEdits (7) entries are the ones both pages have,
  // so a new common edit goes before the range edits and raises that count. The field pointers aim
  // into the settings themselves, not at copies.
  return {{{kTargetsLowPass, s.lowPassText, 9, &pn::kTargetLowPass},
           {kTargetsHighPass, s.highPassText, 9, &pn::kTargetHighPass},
           {kTargetsShapeFrom, s.shapeFromText, 9, &pn::kShapeFrom},
           {kTargetsShapeTo, s.shapeToText, 9, &pn::kShapeTo},
           {kTargetsRollOff, s.rollOffText, 9, &pn::kRollOff},
           {kTargetsAttenuation, s.attenuationText, 9, &pn::kAttenuation},
           {kTargetsQo, s.qoText, 7, &pn::kFilterQo},
           {kTargetsOptimizeFrom, s.optimizeFromText, 9, &pn::kOptimizeFrom},
           {kTargetsOptimizeTo, s.optimizeToText, 9, &pn::kOptimizeTo},
           {kTargetsExcludeFrom, s.excludeFromText, 9, &pn::kExcludeFrom},
           {kTargetsExcludeTo, s.excludeToText, 9, &pn::kExcludeTo}}};
}

void FillTargetPageEdits(plat::Hwnd page, std::span<const TargetPageEdit> edits) {
  // The earlier state is saved and put back, not cleared, so a caller that is already filling its
  // own controls stays protected after this returns.
  const bool filling = TargetPageControlsFilling;
  TargetPageControlsFilling = true;
  for (const TargetPageEdit& e : edits) {
    plat::SetDlgItemText(page, e.id, std::string(FieldText(e.field, kTargetTextBytes)));
    const CheckedNumberEdit checked = Checked(e);
    KeepCheckedNumberTexts(page, std::span(&checked, 1));
  }
  TargetPageControlsFilling = filling;
}

void InitTargetPageControls(plat::Hwnd page, std::span<const TargetPageEdit> edits) {
  const OptimizerTargetSettingsNames& s = OptimizerTargetSettings;
  FillTargetPageEdits(page, edits);
  // Raised again because FillTargetPageEdits has just restored the earlier state, and the list
  // calls below notify too.
  TargetPageControlsFilling = true;
  // Rows are added in index order, which lets the settings' alignment and filter type serve
  // directly as row numbers. Nothing is cleared first, so a second call on the same page would
  // double the rows.
  for (int32_t k = 0; k < kTargetAlignmentCount; ++k)
    plat::ListAddString(page, kTargetsAlignment, kTargetAlignmentTexts[k]);
  plat::ListSetCurSel(page, kTargetsAlignment, s.alignment);
  for (int32_t k = 0; k < kTargetFilterTypeCount; ++k)
    plat::ListAddString(page, kTargetsFilterType, kFilterTypeTexts[k]);
  plat::ListSetCurSel(page, kTargetsFilterType, s.filterType);
  TargetPageControlsFilling = false;
  SharedPlotKind = 1;
  plat::SetFocus(plat::GetDlgItem(page, kTargetsHighPass));
}

void ReadTargetPageEdit(plat::Hwnd page, const TargetPageEdit& edit) {
  if (!TargetPageControlsFilling) TakeCheckedNumberText(page, Checked(edit));
}

bool RefuseTargetPageEdit(plat::Hwnd page, const TargetPageEdit& edit) {
  TargetPageControlsFilling = true;  // the put-back text's echo is no keystroke
  const bool refused = RefuseCheckedNumberEdit(page, Checked(edit));
  // Cleared outright, unlike in FillTargetPageEdits, so calling this in the middle of a fill would
  // end the fill's protection.
  TargetPageControlsFilling = false;
  return refused;
}

bool RefuseTargetPageEdits(plat::Hwnd page, std::span<const TargetPageEdit> edits) {
  // Stops at the first refusal, so the user gets one message box at a time, and the order of
  // `edits` decides which fault is shown first.
  for (const TargetPageEdit& e : edits)
    if (RefuseTargetPageEdit(page, e)) return true;
  return false;
}

// The flat line and the imported target return early without touching ReferenceFilterSettings.
// Only the generated filters load it.
int32_t BuildTargetReference(plat::Hwnd page) {
  const int32_t alignment = OptimizerTargetSettings.alignment;
  if (alignment == 15) {
    for (int32_t k = 0; k < kGridPoints; ++k) ComplexScratchBuffer[k] = {0.0f, 0.0f};
    return kTargetReferenceReady;
  }
  if (alignment == 14) {
    SetTargetFileFilter(FrameWindow);
    // The importer signals success with 1, whereas the generators below signal it with 0. Its
    // dialogs belong to the frame window, not to `page`.
    return ChooseAndImportTarget(FrameWindow, CurveFileName, CurveFileTitle) == 1
               ? kTargetReferenceReady
               : kTargetReferenceFailed;
  }
  // The range is tested before the lookup, so 8 to 11, 13 and a number outside the table all end
  // in the null branch. Alignment 9, for example, shows the message and returns 2 with the filter
  // settings unchanged.
  const ReferenceGenerator generator =
      (alignment >= 0 && alignment <= 7) || alignment == 12 ? ReferenceGeneratorOf(alignment)
                                                            : nullptr;
  if (generator == nullptr) {
    ShowTargetPageMessage(page, kTargetNotImplementedText);
    return kTargetReferenceNotImplemented;
  }
  LoadTargetGeneratorSettings();
  return generator() == 0 ? kTargetReferenceReady : kTargetReferenceFailed;
}

}  // namespace kv
