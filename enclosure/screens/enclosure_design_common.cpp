/*
 * Holds the plot state and shared actions of the enclosure tab pages. Switches write straight into
 * the selection words of the current driver record, CheckEnclosurePlotSelection tests those same
 * words, and PlotEnclosureCurves runs the dispatcher and then invalidates the windows that show
 * curves. Clearing works on the shared curve store, its next-slot indices and the dipole runs
 * rather than on the type switches. Code that reaches the selection or the arrangement needs a
 * current driver record first.
 */
#include "enclosure/screens/enclosure_design_common.h"

#include <algorithm>

#include <cstddef>
#include <cstring>
#include <string>

#include "crossover/schematic/calculator_sketches.h"
#include "enclosure/screens/enclosure_sketches.h"
#include "enclosure/solver/dipole_polar_runs.h"
#include "enclosure/solver/enclosure_curve_store.h"
#include "enclosure/solver/enclosure_dispatcher.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/screens/vertical_resolution_dialog.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "resources/dialog_enclosure_design.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

int32_t ResponsePlotKind = 0;
float FamilyCurveStart = 0.0f;
float FamilyCurveStop = 0.0f;
int32_t TimeDomainOption = 0;

// Start-up leaves the plot kind at 0, whereas ClearEnclosureCurves sets it to 1. The curve store
// and its next-slot indices are not touched here.
void ResetEnclosureDesignState() {
  ResponsePlotKind = 0;
  FamilyCurveStart = 0.0f;
  FamilyCurveStop = 0.0f;
  TimeDomainOption = 0;
  DipolePolarRunIndex[kDipoleRunIndexU] = DipolePolarRunIndex[kDipoleRunIndexH] = 0;
}

namespace {

constexpr int32_t kArrangementField = 28140;
constexpr const char* kNothingTicked =
    "Nothing To Plot:\nTick An Enclosure Type And A Curve On The \"Transfer Functions\" Page";
// EnclosureDataErrorText inserts its list at the first line break, so the first line has to stay a
// heading that reads well on its own.
constexpr const char* kDataError =
    "Detected Data Error\nPlease Check DRIVER, ENCLOSURE, PORT, T-LINE, HORN, TL/VENTED, Pin, "
    "Rg\nAnd Impedance Model Parameters For Completness And Accuracy";

bool IsOpen(int32_t window) {
  const plat::Hwnd h = WindowHandle(window);
  return h != nullptr && plat::IsWindow(h);
}

// The record test has to come before EnclosureSelection, which dereferences the record. Every path
// returns 0, whether or not anything was drawn.
int32_t PaintSketchFrame(plat::Hwnd frame) {
  if (frame == nullptr || !plat::IsWindow(frame) || CurrentDriverRecord == nullptr) return 0;
  plat::Dc* dc = plat::GetDc(frame);
  if (dc == nullptr) return 0;
  // Transparent mode keeps text from filling its background over the sketch; the old mode goes
  // back before the DC is released.
  const plat::BkMode old = dc->SetBkMode(plat::BkMode::Transparent);
  DrawEnclosureSketches(*dc, EnclosureSelection() + kSelectionTypeFlags);
  dc->SetBkMode(old);
  plat::ReleaseDc(frame, dc);
  return 0;
}

}  // namespace

// The pointer leads into the record itself, so writes through it change the record at once. Fetch
// it again after the current record changes, and call only while one is set.
int32_t* EnclosureSelection() {
  return CurrentDriverRecord->enclosure_plot_selection;
}

bool EnclosureCurveWindowOpen() {
  return IsOpen(kWinEnclosureDesign);
}

void RepaintEnclosureCurves() {
  RepaintChild(kWinEnclosureDesign);
  const plat::Hwnd page = TabHostPage[kWinEnclosureDesign];
  if (page != nullptr && plat::IsWindow(page)) plat::InvalidateWindow(page, true);
  RepaintChild(kWinDipolePolar);
}

// The result indexes the type flags directly, so callers must rule out -1 before passing it to
// ToggleEnclosureType.
int32_t EnclosureTypeOfSwitch(int32_t id) {
  for (int32_t t = 0; t < kEnclosureTypeCount; ++t)
    if (kEncTypeSwitchIds[t] == id) return t;
  return -1;
}

void ShowEnclosureTypeSwitches(plat::Hwnd page) {
  const int32_t* selection = EnclosureSelection();
  for (int32_t t = 0; t < kEnclosureTypeCount; ++t)
    plat::CheckDlgButton(page, kEncTypeSwitchIds[t], selection[kSelectionTypeFlags + t] != 0);
}

// A stored value other than 0 or 1 leaves both switches unticked.
void ShowEnclosureArrangement(plat::Hwnd page) {
  const int32_t arrangement = DriverInt(*CurrentDriverRecord, kArrangementField);
  plat::CheckDlgButton(page, kEncStandard, arrangement == 0);
  plat::CheckDlgButton(page, kEncIsobaric, arrangement == 1);
}

void ChooseEnclosureArrangement(plat::Hwnd page, bool isobaric) {
  plat::CheckDlgButton(page, kEncStandard, !isobaric);
  plat::CheckDlgButton(page, kEncIsobaric, isobaric);
  SetDriverInt(*CurrentDriverRecord, kArrangementField, isobaric ? 1 : 0);
}

void ToggleEnclosureType(plat::Hwnd page, int32_t type) {
  int32_t* flags = EnclosureSelection() + kSelectionTypeFlags;
  // Only 1 counts as on: a flag of 1 becomes 0, and any other value becomes 1.
  flags[type] = flags[type] == 1 ? 0 : 1;
  plat::CheckDlgButton(page, kEncTypeSwitchIds[type], flags[type] == 1);
  if (type != kTypeUDipole && type != kTypeHDipole) return;
  if (flags[type] == 1) {
    const int32_t run =
        CurrentDipolePolarBuffer(type == kTypeUDipole ? DipoleFrame::U : DipoleFrame::H);
    // The run is marked before the window is created, so the mark is already there when the window
    // first reads the store. Without a store the window still opens.
    if (DipolePolarStore != nullptr) DipolePolarStore[run][kSlotVisibleWord] = 1.0f;
    if (!IsOpen(kWinDipolePolar)) CreateDipolePolarWindow();
  } else if (flags[kTypeUDipole] != 1 && flags[kTypeHDipole] != 1 && IsOpen(kWinDipolePolar)) {
    // Reached only when neither dipole is on. With U and H both ticked, unticking U leaves H at 1
    // and the window stays open.
    plat::DestroyWindow(WindowHandle(kWinDipolePolar));
  }
}

plat::Hwnd MakeEnclosureSketchFrame(plat::Hwnd page) {
  return MakeSketchFrame(page, kEncSketchFrame, PaintSketchFrame);
}

void RepaintEnclosureSketch(plat::Hwnd frame) {
  if (frame == nullptr || !plat::IsWindow(frame)) return;
  plat::InvalidateWindow(frame, true);
  // Invalidating alone would leave the paint waiting for the message loop; this forces it now.
  plat::UpdateWindow(frame);
}

void ClearEnclosureCurves(EnclosureClearForm form) {
  if (!EnclosureCurveWindowOpen()) return;
  // Every kind restarts at its first slot; the Compare kind keeps its own fill count.
  for (int32_t k = 0; k < kEnclosureCurveKinds; ++k)
    if (k != kKindCompare) EnclosureNextSlot[k] = 0;
  DipolePolarRunIndex[kDipoleRunIndexU] = DipolePolarRunIndex[kDipoleRunIndexH] = 0;
  if (form != EnclosureClearForm::Design) {
    int32_t* family = EnclosureSelection() + kSelectionFamilyFlags;
    for (int32_t f = 0; f < kFamilyFlagCount; ++f) family[f] = 0;
  }
  // Only the fill count restarts; the loop below skips the Compare slots in every form, so their
  // words stay.
  if (form == EnclosureClearForm::Plotting) EnclosureNextSlot[kKindCompare] = 0;
  // A count of floats, not bytes. The Design form stops just after the visible word, so later
  // words of a slot survive, as do its legend and title.
  const int32_t words =
      form == EnclosureClearForm::Design ? kSlotVisibleWord + 1 : kEnclosureSlotWords;
  for (int32_t k = 0; k < kEnclosureCurveKinds; ++k) {
    if (k == kKindCompare) continue;
    for (int32_t s = 0; s < kEnclosureSlotsPerKind; ++s) {
      std::memset(EnclosureSlot(k, s), 0, sizeof(float) * size_t(words));
      if (form != EnclosureClearForm::Plotting) continue;
      std::memset(EnclosureSlotLegend(k, s), 0, 5);
      std::memset(EnclosureSlotTitle(k, s), 0, 5);
    }
  }
  if (form == EnclosureClearForm::Design && DipolePolarStore != nullptr)
    for (int32_t run = 0; run < 10; ++run)
      std::memset(DipolePolarStore[run], 0, sizeof(float) * (kSlotVisibleWord + 1));
  ResponsePlotKind = 1;
  RepaintEnclosureCurves();
}

// The repaint happens whatever the dispatcher returned, so a failed run also refreshes the
// windows.
int32_t PlotEnclosureCurves(float start, float stop) {
  const int32_t result = DispatchEnclosureCurves(start, stop);
  RepaintEnclosureCurves();
  return result;
}

void ScaleEnclosurePlots() {
  RunVerticalResolutionDialog(FrameWindow);
  RepaintChild(kWinEnclosureTimeDomain);
  RepaintChild(kWinEnclosureDesign);
}

void PrintEnclosurePage(plat::Hwnd page) {
  if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, page);
}

bool CheckEnclosurePlotSelection(plat::Hwnd owner) {
  const int32_t* selection = EnclosureSelection();
  // A word counts as ticked only when it is exactly 1. One type flag at 1 with every curve switch
  // at 0 still fails, because both groups need a tick.
  const auto anyOf = [&](int32_t first, int32_t count) {
    return std::any_of(selection + first, selection + first + count,
                       [](int32_t word) { return word == 1; });
  };
  if (anyOf(kSelectionTypeFlags, kEnclosureTypeCount) &&
      anyOf(kSelectionCurveSwitches, kCurveSwitchCount))
    return true;
  plat::MessageBox(owner, kNothingTicked, "Kelvanora Message", plat::MbIcon::Warning);
  return false;
}

// Each offset serves twice, to read the number and to look up its display name, so an offset added
// to the list must also have an entry that FindDriverTextRange can find.
std::string EnclosureDataErrorText() {
  // The driver values the response members need above 0: those not given (0) are named, as
  // the members refuse them without a word.
  static constexpr size_t kNeeded[] = {
      offsetof(DriverParameterTexts, re),          offsetof(DriverParameterTexts, qe),
      offsetof(DriverParameterTexts, qm),          offsetof(DriverParameterTexts, fs),
      offsetof(DriverParameterTexts, vas),         offsetof(DriverParameterTexts, diameter),
      offsetof(DriverParameterTexts, moving_mass), offsetof(DriverParameterTexts, bl),
      offsetof(DriverParameterTexts, le),          offsetof(DriverParameterTexts, pin)};
  std::string missing;
  if (CurrentDriverRecord != nullptr)
    for (const size_t offset : kNeeded) {
      // Zero and negative values both fail this test and are listed as not given.
      if (DriverTextNumber(CurrentDriverRecord->parameters, offset) > 0.0) continue;
      missing += missing.empty() ? "" : ", ";
      missing += FindDriverTextRange(offset)->name;
    }
  const std::string text = kDataError;
  if (missing.empty()) return text;
  const size_t line = text.find('\n');
  // The tail keeps its leading line break, so the list gets a line of its own. With only the
  // inductance at 0 the text runs "Detected Data Error", "Not Given (0): VC Inductance", "Please
  // Check DRIVER...".
  return text.substr(0, line) + "\nNot Given (0): " + missing + text.substr(line);
}

void ShowEnclosureDataError(plat::Hwnd owner) {
  // The temporary string lives until the call returns, so its c_str pointer stays valid while the
  // box is open.
  plat::MessageBox(owner, EnclosureDataErrorText().c_str(), "Kelvanora Message",
                   plat::MbIcon::Warning);
}

}  // namespace kv
