/*
 * Runs three modal dialogs that edit shared settings records in place, and the commands that open
 * them. A chain of five filter sections is edited, checked on confirmation and then applied as a
 * calibration curve. An impulse export first asks for its text format and checks the divisor
 * before the writer runs. The target dialog builds a crossover reference from its edits and plots
 * it into two curve slots of the frequency window. In the first two dialogs a typed text is stored
 * as soon as its check accepts it, and leaving an edit with a refused text brings back a stored
 * value.
 */
#include "measurement/screens/mls_calibration_dialogs.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <span>
#include <string>

#include "baffle/dialog_position.h"
#include "crossover/networks/add_ripples_dialog.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/optimization_target.h"
#include "crossover/networks/optimizer_target_inputs.h"
#include "data/optimizer_target_settings.h"
#include "crossover/schematic/filter_codes.h"
#include "crossover/solver/reference_network.h"
#include "records/record_text.h"
#include "data/target_file.h"
#include "measurement/processing/calibration_curves.h"
#include "measurement/processing/calibration_text.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/page_value_checks.h"
#include "numerics/analog_filter.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_mls_calibration.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

using plat::Hwnd;
using plat::LParam;
using plat::LResult;
using plat::WParam;
namespace Msg = plat::Msg;

constexpr int32_t kTargetConfigurationRows = 41;
constexpr int32_t kTargetTypeRows = 15;
// Rows count from 0, so 14 is the last of the 15 type rows. BuildReference compares the stored
// alignment with it.
constexpr int32_t kSavedSplTarget = 14;

// True while the dialog itself writes its edits (their notifications then
// store nothing).
bool g_showing = false;

// The value each section edit was shown with or last left with: the keys typed on the way to a
// refused text may have stored a value the user never meant.
std::map<const float*, float> g_keptSectionValues;

// Both buffers outlive a single export, so the chooser is handed the same storage each time.
char AsciiFileName[kCurveFileNameSize];
char AsciiFileTitle[kCurveFileNameSize];

// Shows one decimal only, so a stored 0.707 appears as "0.7". The flag is up while the text is
// set, because the change notification would otherwise read "0.7" back and could store it over
// 0.707.
void ShowValue(Hwnd dialog, int32_t id, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  g_showing = true;
  plat::SetDlgItemText(dialog, id, text);
  g_showing = false;
}

void Refuse(Hwnd dialog, const std::string& fault) {
  plat::MessageBox(dialog, fault, "Kelvanora Message", plat::MbIcon::Warning);
}

// ---- "EnterCreateCalibration" ----

void InitCreateCalibration(Hwnd dialog) {
  // A reference to the shared record, not a copy: whatever the dialog changes is changed in the
  // settings at once.
  AnalogFilterSections& s = CalibrationFilterSettings;
  plat::CheckDlgButton(dialog, kIdInvertResponse, s.invert == 1);
  for (int32_t k = 0; k < 5; ++k) {
    const CalibrationSectionIds& id = kCalibrationSectionIds[k];
    for (const char* name : kAnalogFilterFamilyNames) plat::ListAddString(dialog, id.type, name);
    for (const char* name : kAnalogFilterConfigurationNames)
      plat::ListAddString(dialog, id.configuration, name);
    // The selections come after the rows are added, since a row can only be selected once it
    // exists. The stored family and configuration are used directly as row numbers.
    plat::ListSetCurSel(dialog, id.type, s.sections[k].family);
    plat::ListSetCurSel(dialog, id.configuration, s.sections[k].configuration);
    ShowValue(dialog, id.cutoff, s.sections[k].cutoff);
    ShowValue(dialog, id.q, s.sections[k].q);
    ShowValue(dialog, id.gain, s.sections[k].gain);
    // Notes the stored numbers themselves, not the rounded texts, so a later refusal restores full
    // precision. The addresses serve as map keys, which works because the sections live in the
    // global settings and do not move between openings.
    for (const float* value : {&s.sections[k].cutoff, &s.sections[k].q, &s.sections[k].gain})
      g_keptSectionValues[value] = *value;
  }
  // Only the position comes from the table; width and height are fixed constants.
  const WindowRect& at = WindowGeometryTable[kCreateCalibrationGeometryEntry];
  plat::MoveWindow(dialog, at.x, at.y, kCreateCalibrationWidth, kCreateCalibrationHeight, true);
}

// True only for the Linkwitz family with configuration row 0, 2, 5 or 7. ConfirmCreateCalibration
// keeps the dialog open while a section has such a pair.
bool IsOddLinkwitz(const AnalogFilterSection& s) {
  return s.family == kFilterLinkwitz &&
         (s.configuration == 0 || s.configuration == 2 || s.configuration == 5 ||
          s.configuration == 7);
}

// The section value an edit holds, or null for another control.
float* SectionValueOf(int32_t id, CalibrationSectionValue* which) {
  for (int32_t k = 0; k < 5; ++k) {
    const CalibrationSectionIds& ids = kCalibrationSectionIds[k];
    AnalogFilterSection& section = CalibrationFilterSettings.sections[k];
    // Built anew for each section, pairing its three control ids with the kind of check and the
    // address of the value. The table is local, but the pointer returned leads into the global
    // settings and stays valid. `which` is written only on a match.
    const struct {
      int32_t id;
      CalibrationSectionValue which;
      float* value;
    } edits[] = {{ids.cutoff, CalibrationSectionValue::Cutoff, &section.cutoff},
                 {ids.q, CalibrationSectionValue::Q, &section.q},
                 {ids.gain, CalibrationSectionValue::Gain, &section.gain}};
    for (const auto& e : edits)
      if (e.id == id) {
        *which = e.which;
        return e.value;
      }
  }
  return nullptr;
}

// A section edit's whole text refused with its message and the last accepted value put back;
// false when the text is accepted.
bool RefuseSectionText(Hwnd dialog, int32_t id) {
  CalibrationSectionValue which{};
  float* value = SectionValueOf(id, &which);
  // A control that is no section edit counts as not refused, so callers need not sort the ids
  // first.
  if (value == nullptr) return false;
  double typed = 0.0;
  const std::string fault =
      CalibrationSectionTextFault(which, plat::GetDlgItemText(dialog, id).c_str(), &typed);
  const auto kept = g_keptSectionValues.find(value);
  if (fault.empty()) {
    *value = float(typed);
    // An accepted text becomes the new value to fall back on. Typing alone does not do this; only
    // leaving the edit or confirming does.
    g_keptSectionValues[value] = *value;
    return false;
  }
  Refuse(dialog, fault);
  // Typing may already have overwritten the value. If 100 was kept and "5" was accepted on the way
  // to a refused "5x", the setting holds 5 by now, and this puts 100 back before the edit is
  // rewritten.
  if (kept != g_keptSectionValues.end()) *value = kept->second;
  ShowValue(dialog, id, double(*value));
  return true;
}

// Two passes, both stopping at the first refusal with the dialog still open. The texts are checked
// again here because confirming with the Enter key need not take the focus from the edit, so its
// leaving check may not have run.
void ConfirmCreateCalibration(Hwnd dialog) {
  AnalogFilterSections& s = CalibrationFilterSettings;
  for (int32_t k = 0; k < 5; ++k) {
    const CalibrationSectionIds& ids = kCalibrationSectionIds[k];
    for (int32_t id : {ids.cutoff, ids.q, ids.gain})
      if (RefuseSectionText(dialog, id)) return;
  }
  for (int32_t k = 0; k < 5; ++k) {
    if (!IsOddLinkwitz(s.sections[k])) continue;
    // Section 0 gets the high-pass text; the others get the low-pass text with their index, so k =
    // 2 gives "LP Option NOT Applicable To Linkwitz Filters 2".
    const std::string text =
        k == 0 ? kLinkwitzHighPassText : std::string(kLinkwitzLowPassText) + " " + std::to_string(k);
    plat::MessageBox(dialog, text, kLinkwitzBoxTitle, plat::MbIcon::Warning);
    return;
  }
  // CreateCalibrationCurve applies the chain only on result 1; Cancel and closing the window give
  // 2.
  plat::EndDialog(dialog, 1);
}

void CreateCalibrationCommand(Hwnd dialog, int32_t id, uint32_t code) {
  AnalogFilterSections& s = CalibrationFilterSettings;
  if (id == plat::kIdOk) return ConfirmCreateCalibration(dialog);
  if (id == plat::kIdCancel) return plat::EndDialog(dialog, 2);
  if (id == kIdInvertResponse) {
    // A stored value other than 1 counts as off, so the first click turns it into 1.
    s.invert = s.invert == 1 ? 0 : 1;
    plat::CheckDlgButton(dialog, id, s.invert == 1);
    return;
  }
  for (int32_t k = 0; k < 5; ++k) {
    const CalibrationSectionIds& ids = kCalibrationSectionIds[k];
    AnalogFilterSection& section = s.sections[k];
    // List rows are stored as plain indexes, the same numbers InitCreateCalibration selects by.
    // Other notifications of the lists leave the settings alone.
    if (code == plat::Notification::SelChange) {
      if (id == ids.type) section.family = plat::ListGetCaretIndex(dialog, id);
      if (id == ids.configuration) section.configuration = plat::ListGetCaretIndex(dialog, id);
    }
  }
  CalibrationSectionValue which{};
  float* value = SectionValueOf(id, &which);
  // The type and configuration lists end here too, having no section value; what follows concerns
  // the fifteen edits.
  if (value == nullptr) return;
  // Typed, an accepted text is taken at once; left, a refused one is put back.
  double typed = 0.0;
  // g_showing is tested before the text is read, so the dialog's own writes are passed over. The
  // kept value is deliberately left as it was: RefuseSectionText needs it if the finished text is
  // refused.
  if (code == plat::Notification::EditChange && !g_showing &&
      CalibrationSectionTextFault(which, plat::GetDlgItemText(dialog, id).c_str(), &typed).empty())
    *value = float(typed);
  if (code == plat::Notification::KillFocus) RefuseSectionText(dialog, id);
}

// ---- "ASCII_IR_Formating" ----

void ShowMaximum(Hwnd dialog, int32_t id, float value) {
  // Three decimals here, with the same flag against storing the rounded text.
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", double(value));
  g_showing = true;
  plat::SetDlgItemText(dialog, id, text);
  g_showing = false;
}

// Returns a reference so that callers can store through it. An id other than the ESS edit's
// selects the MLS maximum, so pass only the two maximum ids.
float& ImpulseMaximumOf(int32_t id) {
  return id == kIdAsciiEssMaximum ? EssRun.inImpulseMaximum : MlsRun.inImpulseMaximum;
}

// A maximum edit's whole text refused with its message and the last accepted value put back;
// false when the text is accepted.
bool RefuseMaximumText(Hwnd dialog, int32_t id) {
  // Unlike the section edits, there is no separate kept value: the edit returns to what the last
  // accepted keystroke stored. After an accepted "2" and a refused "2x" it shows "2.000".
  const std::string fault = ImpulseMaximumTextFault(plat::GetDlgItemText(dialog, id).c_str());
  if (fault.empty()) return false;
  Refuse(dialog, fault);
  ShowMaximum(dialog, id, ImpulseMaximumOf(id));
  return true;
}

void MaximumCommand(Hwnd dialog, int32_t id, uint32_t code) {
  double typed = 0.0;
  if (code == plat::Notification::EditChange && !g_showing &&
      ImpulseMaximumTextFault(plat::GetDlgItemText(dialog, id).c_str(), &typed).empty())
    ImpulseMaximumOf(id) = float(typed);
  // Nothing is stored on leaving, since an accepted text was already taken while it was typed.
  if (code == plat::Notification::KillFocus) RefuseMaximumText(dialog, id);
}

// ---- "MLS_Opt_Targets" ----

// The dialog's seven edits: the ones the crossover target pages have on the same settings texts
// (the same ids, ranges and lengths).
std::span<const TargetPageEdit> TargetEdits() {
  // Static because the returned span points into it. Each call refills the same array, so spans
  // from earlier calls see the new contents, and only the first kTargetPageCommonEdits of the 11
  // entries are exposed.
  static std::array<TargetPageEdit, 11> edits;
  edits = TargetPageEdits();
  return std::span<const TargetPageEdit>(edits.data(), kTargetPageCommonEdits);
}

// The texts into the target settings and the generator inputs, then the reference of the
// type: 0 built, 1 refused (a text out of its range named, nothing computed), failed or not
// available (after its message).
int32_t BuildReference(Hwnd dialog, bool forRipples) {
  const OptimizerTargetSettingsNames& s = OptimizerTargetSettings;
  // The edits are checked as a group before the first is read into the settings, so one refused
  // text stops the reading of all of them.
  if (RefuseTargetPageEdits(dialog, TargetEdits())) return 1;
  for (const TargetPageEdit& e : TargetEdits()) ReadTargetPageEdit(dialog, e);
  if (!TakeTargetReferenceInputs(dialog, true)) return 1;
  // The ripples are put on a generated reference, not on an imported one.
  const int32_t type = s.alignment;
  // Only the ripples are barred from this row; a plot with it goes on to BuildTargetReference.
  if (type == kSavedSplTarget && forRipples) {
    plat::MessageBox(dialog, kOptionNotImplementedText, "Kelvanora Message",
                     plat::MbIcon::Question);
    return 1;
  }
  return BuildTargetReference(dialog) == kTargetReferenceReady ? 0 : 1;
}

// Slots that CurveSlot does not give are skipped, so callers need not check that the curves exist.
void SetTargetSlotsShown(float value) {
  for (int32_t slot : {kMlsTargetLevelSlot, kMlsTargetPhaseSlot})
    if (float* w = CurveSlot(slot)) w[kShownWord] = value;
}

void PlotTarget(Hwnd dialog) {
  // The reference comes before the window test, so the texts are taken and refusals shown even
  // when the frequency window is closed; only the drawing is left out then.
  if (BuildReference(dialog, false) != 0) return;
  if (WindowHandle(kWinMlsFrequencyDomain) == nullptr) return;
  SetTargetSlotsShown(1.0f);
  ComputeOptimizationTarget(0);
  RepaintChild(kWinMlsFrequencyDomain);
}

void ClearTarget() {
  if (WindowHandle(kWinMlsFrequencyDomain) == nullptr) return;
  // The count is kShownWord + 1 because the fill starts at word 0: it clears the words up to and
  // including the shown flag, which switches the curve off as well.
  for (int32_t slot : {kMlsTargetLevelSlot, kMlsTargetPhaseSlot})
    if (float* w = CurveSlot(slot)) std::fill_n(w, kShownWord + 1, 0.0f);
  RepaintChild(kWinMlsFrequencyDomain);
}

void InitTargets(Hwnd dialog) {
  FillTargetPageEdits(dialog, TargetEdits());
  // The rows go in by table order, because the row number is what is stored as the alignment and,
  // below, as the filter type.
  for (int32_t k = 0; k < kTargetTypeRows; ++k)
    plat::ListAddString(dialog, kIdTargetType, kFilterAlignmentTexts[k]);
  for (int32_t k = 0; k < kTargetConfigurationRows; ++k)
    plat::ListAddString(dialog, kIdTargetConfiguration, kFilterTypeTexts[k]);
  plat::ListSetCurSel(dialog, kIdTargetType, OptimizerTargetSettings.alignment);
  plat::ListSetCurSel(dialog, kIdTargetConfiguration, OptimizerTargetSettings.filterType);
  plat::SetFocus(plat::GetDlgItem(dialog, kIdTargetHighPass));
}

}  // namespace

LResult EnterCreateCalibration(Hwnd dialog, plat::Message message, WParam wParam, LParam lParam) {
  switch (message) {
    case Msg::InitDialog:
      InitCreateCalibration(dialog);
      return 1;
    case Msg::Move:
      // Stored under the same geometry entry that InitCreateCalibration reads when it places the
      // dialog.
      RememberDialogPosition(kCreateCalibrationGeometryEntry, lParam);
      return 0;
    case Msg::Command:
      CreateCalibrationCommand(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case Msg::Close:
      plat::EndDialog(dialog, 2);
      return 1;
    default:
      return 0;
  }
}

LResult AsciiIrFormating(Hwnd dialog, plat::Message message, WParam wParam, LParam) {
  switch (message) {
    case Msg::InitDialog:
      // The two buttons act as a pair: a style other than 1 shows as single column, and a click on
      // either sets both.
      plat::CheckDlgButton(dialog, kIdAsciiSingleColumn, AsciiFormat.mlssaStyle != 1);
      plat::CheckDlgButton(dialog, kIdAsciiMlssaStyle, AsciiFormat.mlssaStyle == 1);
      plat::CheckDlgButton(dialog, kIdAsciiNormalize, AsciiFormat.normalizeOn == 1);
      ShowMaximum(dialog, kIdAsciiMlsMaximum, MlsRun.inImpulseMaximum);
      ShowMaximum(dialog, kIdAsciiEssMaximum, EssRun.inImpulseMaximum);
      return 1;
    case Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      switch (id) {
        case kIdAsciiSingleColumn:
        case kIdAsciiMlssaStyle:
          AsciiFormat.mlssaStyle = id == kIdAsciiMlssaStyle ? 1 : 0;
          plat::CheckDlgButton(dialog, kIdAsciiSingleColumn, AsciiFormat.mlssaStyle == 0);
          plat::CheckDlgButton(dialog, kIdAsciiMlssaStyle, AsciiFormat.mlssaStyle == 1);
          break;
        case kIdAsciiNormalize:
          AsciiFormat.normalizeOn = AsciiFormat.normalizeOn == 1 ? 0 : 1;
          plat::CheckDlgButton(dialog, id, AsciiFormat.normalizeOn == 1);
          break;
        case kIdAsciiMlsMaximum:
        case kIdAsciiEssMaximum:
          MaximumCommand(dialog, id, plat::HighWord(wParam));
          break;
        case plat::kIdOk:
          // The maxima matter only when normalizing, so a bad text does not hold the dialog open
          // otherwise. The MLS edit is checked first, and its refusal skips the ESS check, so one
          // message appears at a time.
          if (AsciiFormat.normalizeOn == 1 && (RefuseMaximumText(dialog, kIdAsciiMlsMaximum) ||
                                               RefuseMaximumText(dialog, kIdAsciiEssMaximum)))
            break;
          plat::EndDialog(dialog, 1);
          break;
        case plat::kIdCancel:
          plat::EndDialog(dialog, 1);
          break;
        default:
          break;
      }
      return 1;
    }
    case Msg::Close:
      plat::EndDialog(dialog, 1);
      return 1;
    default:
      return 0;
  }
}

LResult MlsOptTargets(Hwnd dialog, plat::Message message, WParam wParam, LParam) {
  switch (message) {
    case Msg::InitDialog:
      InitTargets(dialog);
      // Zero tells the dialog manager to leave the focus alone, since InitTargets has already put
      // it on the high-pass edit.
      return 0;
    case Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 0;
    case Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      const uint32_t code = plat::HighWord(wParam);
      // Runs ahead of the switch, as the edits have no case of their own there. Nothing is checked
      // while the page is being filled by the program.
      if (code == plat::Notification::KillFocus && !TargetPageFilling())
        for (const TargetPageEdit& e : TargetEdits())
          if (e.id == id) RefuseTargetPageEdit(dialog, e);
      switch (id) {
        case kIdTargetType:
          if (code == plat::Notification::SelChange)
            OptimizerTargetSettings.alignment = plat::ListGetCaretIndex(dialog, id);
          break;
        case kIdTargetConfiguration:
          if (code == plat::Notification::SelChange)
            OptimizerTargetSettings.filterType = plat::ListGetCaretIndex(dialog, id);
          break;
        case kIdTargetPlot:
          PlotTarget(dialog);
          break;
        case kIdTargetRipples:
          // The ripples need a finished reference, so after a refusal neither the ripple dialog
          // nor the repaint follows.
          if (BuildReference(dialog, true) == 0) {
            RunAddRipplesDialog();
            RepaintChild(kWinMlsFrequencyDomain);
          }
          break;
        case kIdTargetClear:
          ClearTarget();
          break;
        case kIdTargetPrint:
          if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
          break;
        case plat::kIdCancel:
          plat::EndDialog(dialog, 0);
          break;
        default:
          break;
      }
      return 1;
    }
    case Msg::Close:
      plat::EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

void CreateCalibrationCurve() {
  // The chain goes into the one curve in use, so with both on there would be no single
  // destination.
  if (MlsSettings.mikeCalibrationOn == 1 && MlsSettings.preampCalibrationOn == 1) {
    plat::MessageBox(FrameWindow, kCreateBothText, "Kelvanora Message", plat::MbIcon::Warning);
    return;
  }
  if (plat::DialogBox(EnterCreateCalibrationTemplate(), FrameWindow, EnterCreateCalibration) != 1)
    return;
  ApplyCreatedCalibration();
}

void ExportImpulseAscii(int32_t page) {
  // Both the reference and the input impulse are required. Page 1 reads the ESS flags; other pages
  // read the MLS peak indexes, where 0 counts as no impulse.
  const bool impulses = page == 1 ? EssRun.refImpulseFlag != 0 && EssRun.inImpulseFlag != 0
                                  : MlsRun.refPeakIndex != 0 && MlsRun.inPeakIndex != 0;
  if (!impulses) {
    plat::MessageBox(FrameWindow, "Please Ggenerate Impulse Response", "Kelvanora Message",
                     plat::MbIcon::Warning);
    return;
  }
  plat::DialogBox(AsciiIrFormatingTemplate(), FrameWindow, AsciiIrFormating);
  // The divisor as the run or the settings file left it, checked before any sample is divided.
  if (AsciiFormat.normalizeOn == 1) {
    char text[40];
    // Nine significant digits are enough to carry a float through text unchanged, so the check
    // judges the very divisor. The dialog's "%.3f" would turn 0.0004 into "0.000".
    std::snprintf(text, sizeof text, "%.9g",
                  double(page == 1 ? EssRun.inImpulseMaximum : MlsRun.inImpulseMaximum));
    if (const std::string fault = ImpulseMaximumTextFault(text); !fault.empty())
      return Refuse(FrameWindow, fault);
  }
  ChooseAndExportAsciiImpulse(FrameWindow, AsciiFileName, AsciiFileTitle, page);
}

// The result is not read: the dialog writes the target settings while it is open, so nothing
// remains to be applied afterwards.
void RunMlsTargetDialog() {
  plat::DialogBox(MlsOptTargetsTemplate(), FrameWindow, MlsOptTargets);
}

}  // namespace kv
