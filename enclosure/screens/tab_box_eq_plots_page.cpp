/*
 * Lets the user scale one component of the loaded circuit by a percentage and see the response
 * redrawn. Choosing a row captures its current value as the base text; the scroll bar and the
 * restore button both compute from that base, then write the result into the element's record,
 * relabel the row and plot. The selected row lives in ComponentTweakState, while the base,
 * percentage and value are globals, so a row has to be chosen before scrolling means anything.
 * Loading a circuit replaces the schematic and runs a second dialog, which edits the filter
 * element in place and relies on its caller to undo a cancel.
 */
#include "enclosure/screens/tab_box_eq_plots_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "crossover/plots/component_tweak_list.h"
#include "crossover/schematic/cad_commands.h"
#include "crossover/solver/circuit_file.h"
#include "crossover/solver/circuit_file_dialog.h"
#include "crossover/solver/circuit_transfer.h"
#include "data/driver_choosers.h"
#include "data/file_commands.h"
#include "enclosure/screens/enclosure_design_common.h"
#include "enclosure/solver/enclosure_curve_store.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/dialog_enclosure_design.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_replacement.h"
#include "store/cad_store.h"
#include "store/global_store.h"

namespace kv {

// Percentage of the base value, 1 to 1000. A thumb drag changes it without touching the component,
// so it can run ahead of EqTweakValue.
int32_t EqTweakPercent = 100;
// What 100 % means for the chosen row, kept as text because rows without a number hold a label
// here. BaseValue parses it again on each use.
char EqTweakBaseText[32] = "";
float EqTweakValue = 0.0f;

namespace {

constexpr int32_t kCurveTabControl = 1;
constexpr int32_t kEqElement = 1;  // the element "Enter_EQ_Fcomp" edits
constexpr int32_t kEqPage = 20;
constexpr int32_t kSysSplPage = 0;

DriverRecord& Driver() {
  return *CurrentDriverRecord;
}

// Returns a reference, so a double-click in the list can assign the shared selection through it.
int32_t& SelectedRow() {
  return ComponentTweakState.selected_row;
}

// Shows page `tab` of the enclosure curve window, as a click on its tab would.
void SwitchCurvePage(int32_t tab) {
  if (!EnclosureCurveWindowOpen()) return;
  const plat::Hwnd window = WindowHandle(kWinEnclosureDesign);
  plat::TabSetCurSel(window, kCurveTabControl, tab);
  // Setting the selection of a tab control from code raises no change notification, so one is
  // built and sent by hand. SendMessage returns only after it is handled, which is why the header
  // can live on the stack.
  const plat::NotifyHeader header{TabHostControl[kWinEnclosureDesign], uintptr_t(tab),
                                  plat::NotifyCode::TabSelChange};
  plat::SendMessage(window, plat::Msg::Notify, plat::WParam(tab),
                    reinterpret_cast<plat::LParam>(&header));
}

void ShowPercent(plat::Hwnd page, const char* value) {
  char text[96];
  std::snprintf(text, sizeof text, "%s   %d%%", value, EqTweakPercent);
  plat::SetDlgItemText(page, kEqValueStatic, text);
}

// Adds a row for each label slot, blank when there are no labels, so that a list index is always
// the index into ComponentLabels too.
void FillList(plat::Hwnd page) {
  plat::ListResetContent(page, kEqList);
  for (int32_t row = 0; row < kComponentLabelCount; ++row)
    plat::ListAddString(page, kEqList,
                        ComponentLabels != nullptr
                            ? std::string(FieldText(ComponentLabels[row], kComponentLabelBytes))
                            : std::string());
}

// The chosen row at 100 %: its value (or label) becomes the base text.
void ChooseRow(plat::Hwnd page) {
  EqTweakPercent = 100;
  // The range goes in before the position, because a scroll bar holds its position within the
  // current range.
  plat::ScrollBarSetRange(page, kEqSlider, 1, 1000);
  plat::ScrollBarSetPos(page, kEqSlider, 100);
  TweakRow r;
  if (FindTweakRow(SelectedRow(), &r)) {
    std::string base;
    if (r.kind == TweakRowKind::Driver) {
      base = TweakRowLabel(SelectedRow(), r);
    } else if (r.kind == TweakRowKind::NotImplemented) {
      base = "Not Implemented";
    } else {
      // The base comes from the live record, so choosing a row that was already tweaked makes the
      // tweaked value the new 100 %. Restoring then goes back to that value, not to the one in the
      // circuit file.
      base = ValueBaseText(CadValueRecords[r.element]->parameters[r.word]);
    }
    CopyFieldText(EqTweakBaseText, sizeof EqTweakBaseText, base);
  }
  ShowPercent(page, EqTweakBaseText);
}

// The chosen row's value as its base text holds it, read whole; false for a row without a value
// (a driver's label, "Not Implemented"), which the bar and "Restore Component" leave alone.
bool BaseValue(double* value) {
  TweakRow r;
  if (!FindTweakRow(SelectedRow(), &r) || r.kind != TweakRowKind::Value) return false;
  const std::string text(FieldText(EqTweakBaseText, sizeof EqTweakBaseText));
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  // Trailing characters make the text a non-number. Empty text needs its own test, since strtod
  // then stops at the terminator just as it does after a full number. The output is written even
  // when the result is false, so callers must test the result first.
  return !text.empty() && *end == '\0' && std::isfinite(*value);
}

// Has two routes: with the compensation flag set, only the circuit is solved into the current
// equaliser slot; otherwise the enclosure curves are plotted, where a result of 1 means a data
// error to report. Does nothing while the curve window is closed.
plat::LResult Plot(plat::Hwnd page) {
  if (!EnclosureCurveWindowOpen()) return 0;
  if (DriverInt(Driver(), kFieldPlotCompensation) == 1) {
    const int32_t slot = EnclosureCurrentSlot(kKindEqualiser);
    CopyFieldText(EnclosureSlotTitle(kKindEqualiser, slot), kLegendBytes,
                  std::string_view(CircuitFileTitle, strnlen(CircuitFileTitle, 264)));
    // The legend names the selected component. The index is checked because it is used directly on
    // ComponentLabels; outside the range the slot keeps the legend it had.
    if (ComponentLabels != nullptr && SelectedRow() >= 0 && SelectedRow() < kComponentLabelCount)
      CopyFieldText(EnclosureSlotLegend(kKindEqualiser, slot), kLegendBytes,
                    FieldText(ComponentLabels[SelectedRow()], kComponentLabelBytes));
    float* s = EnclosureSlot(kKindEqualiser, slot);
    s[kSlotVisibleWord] = 1.0f;
    s[kSlotTagWord] = 1.0f;
    SolveCircuitResponse();
    RepaintEnclosureCurves();
  } else if (PlotEnclosureCurves(0.0f, 0.0f) == 1) {
    ShowEnclosureDataError(page);
  }
  return 0;
}

// Writes the tweak value into the chosen row, relabels it and plots.
void Update(plat::Hwnd page) {
  char value[64];
  std::snprintf(value, sizeof value, "%f", double(EqTweakValue));
  ShowPercent(page, value);
  plat::ScrollBarSetPos(page, kEqSlider, EqTweakPercent);
  const int32_t row = SelectedRow();
  TweakRow r;
  if (FindTweakRow(row, &r)) {
    if (r.kind == TweakRowKind::Driver) {
      CopyFieldText(EqTweakBaseText, sizeof EqTweakBaseText, TweakRowLabel(row, r));
    } else if (r.kind == TweakRowKind::Value && std::isfinite(EqTweakValue)) {
      CadValueRecords[r.element]->parameters[r.word] = EqTweakValue;
      if (r.delay_transfer) ComputeDelayTransfer(r.element);
      // Built after the new value is stored, so that the label can show it.
      const std::string label = TweakRowLabel(row, r);
      if (ComponentLabels != nullptr)
        CopyFieldText(ComponentLabels[row], kComponentLabelBytes, label);
      // A list box cannot change a row's text in place, so the row is removed and inserted again
      // at the same index. That loses the highlight, which the selection call further down puts
      // back.
      plat::ListDeleteString(page, kEqList, row);
      plat::ListInsertString(page, kEqList, row, label);
    }
  }
  plat::ListSetCurSel(page, kEqList, row);
  Plot(page);
}

void OnScroll(plat::Hwnd page, plat::WParam wParam) {
  const uint32_t code = plat::LowWord(wParam);
  if (code == plat::kScrollThumbTrack) {
    EqTweakPercent = plat::HighSigned(wParam);
    return;  // nothing changes while the thumb is dragged
  }
  if (code > plat::kScrollBottom) return;  // end of scroll
  // The last two bounds repeat the range that ChooseRow gives the bar; change them together.
  EqTweakPercent =
      ScrollTargetWithin(plat::ScrollBarGetPos(page, kEqSlider), wParam, 1, 10, 1, 1000);
  double base = 0.0;
  // The bar still follows the user on a row without a value, but no component is written and
  // nothing is plotted.
  if (!BaseValue(&base)) {
    plat::ScrollBarSetPos(page, kEqSlider, EqTweakPercent);
    return;
  }
  // Scales the base, not the previous result, so steps do not accumulate: a base of 8 gives 4 at
  // 50 % and then 12 at 150 %, not 6.
  EqTweakValue = float(base * EqTweakPercent * 0.01);
  Update(page);
}

void OnInitTabBoxEqPlotsPage(plat::Hwnd page) {
  ResponsePlotKind = 1;
  plat::CheckDlgButton(page, kEqInclude, DriverInt(Driver(), kFieldCrossoverOn) == 1);
  const bool showOnly = DriverInt(Driver(), kFieldPlotCompensation) == 1;
  plat::CheckDlgButton(page, kEqShowOnly, showOnly);
  if (showOnly) SwitchCurvePage(kEqPage);
  FillList(page);
  plat::ListSetCurSel(page, kEqList, SelectedRow());
  plat::SetDlgItemText(page, kEqPath, CircuitFileTitle);
  // Resets the bar to 100 % and takes the selected row's present value as the base, so a
  // percentage from an earlier visit to the page does not carry over.
  ChooseRow(page);
}

// "Load Simple EQ": over a drawing, the circuit's last-chance question first; then a chosen and
// accepted circuit, its filter element set up, the list rebuilt. The drawing replaced is the
// newest undo image, and every screen showing the schematic shows the circuit. No, a cancelled
// chooser, a refused file or a Cancel in "Enter_EQ_Fcomp" leaves the schematic and the title as
// they were.
void OnLoad(plat::Hwnd page) {
  if (!AskBeforeLoadingCircuit(page)) return;
  CadReplacement replacing;
  // The title is saved here because the chooser is given the global buffer to fill; a refused file
  // or a cancelled filter dialog copies it back.
  char title[kCircuitFileBufferSize];
  std::memcpy(title, CircuitFileTitle, sizeof title);
  if (RunFileChooser(CircuitFileDialogRecord, InitCircuitFileDialog, page, false, CircuitFilePath,
                     CircuitFileTitle) != 1)
    return;
  // SimpleEqCodesFault goes along as the acceptance check, so a circuit whose filter codes have no
  // row in the lists is refused before the dialog could show it.
  if (ReadCircuitFile(page, CircuitFilePath, SimpleEqCodesFault) != 1) {
    std::memcpy(CircuitFileTitle, title, sizeof title);
    return;
  }
  plat::SetDlgItemText(page, kEqPath, CircuitFileTitle);
  ShowSchematicAsHeld();
  // Must be set before the dialog opens, since Parameters() finds the record to edit through this
  // index.
  EditedElementIndex = kEqElement;
  // Only FcompDone ends the dialog with 1. The dialog writes into the element while it is open, so
  // any other result needs the whole drawing put back.
  if (plat::DialogBox(EnterEqFcompTemplate(), page, EnterEqFcompProc) != 1) {
    // Cancelled while setting the filter up: the command ends as if it had not begun.
    replacing.PutBack();
    std::memcpy(CircuitFileTitle, title, sizeof title);
    plat::SetDlgItemText(page, kEqPath, CircuitFileTitle);
  }
  ShowSchematicAsHeld();  // the element's values as the dialog set them, or the drawing put back
  FillList(page);
}

void OnShowOnly(plat::Hwnd page) {
  // The check mark is read, inverted and set by hand, here and for kEqInclude, so these buttons
  // must not toggle themselves as well.
  const bool on = !plat::IsDlgButtonChecked(page, kEqShowOnly);
  SetDriverInt(Driver(), kFieldPlotCompensation, on ? 1 : 0);
  plat::CheckDlgButton(page, kEqShowOnly, on);
  SwitchCurvePage(on ? kEqPage : kSysSplPage);
}

plat::LResult OnCommand(plat::Hwnd page, plat::WParam wParam) {
  const int32_t id = int32_t(plat::LowWord(wParam));
  switch (id) {
    case kEqList:
      // Only a double-click chooses a row. A single click moves the highlight but leaves the base,
      // the percentage and the tweaked component alone.
      if (plat::HighWord(wParam) != plat::Notification::DblClk) return 1;
      SelectedRow() = plat::ListGetCaretIndex(page, kEqList);
      ChooseRow(page);
      return 0;
    case kEqRestore: {
      double base = 0.0;
      // Rows without a number have nothing to restore. For the others Update writes the base back
      // as the value and returns the bar to 100 %.
      if (!BaseValue(&base)) return 0;
      EqTweakValue = float(base);
      EqTweakPercent = 100;
      Update(page);
      return 0;
    }
    case kEncPlot:
      return Plot(page);
    case kEqInclude: {
      const bool on = !plat::IsDlgButtonChecked(page, id);
      plat::CheckDlgButton(page, id, on);
      SetDriverInt(Driver(), kFieldCrossoverOn, on ? 1 : 0);
      return 1;
    }
    case kEqShowOnly:
      OnShowOnly(page);
      return 1;
    case kEqLoad:
      OnLoad(page);
      return 1;
    case kEncClear:
      ClearEnclosureCurves(EnclosureClearForm::Equalizer);
      return 1;
    case kEqPrint:
      PrintEnclosurePage(page);
      return 1;
    case kEqHelp: {
      const std::string path = std::string(FieldText(BaseDirectory)) + "WORKINGS.CHM";
      // The message covers both a missing help file and one that could not be opened.
      if (!(plat::HelpFileExists(path) && plat::OpenWithViewer(path)))
        plat::MessageBox(page, "Unable to Locate WORKINGS.CHM", "Kelvanora Message");
      return 1;
    }
    default:
      return 0;
  }
}

// ---- Enter_EQ_Fcomp -------------------------------------------------------------------------

constexpr const char* kConfigurations[] = {
    "LP -6dB/oct", "LP -12dB/oct", "LP -18dB/oct", "LP -24dB/oct", "LP -48dB/oct",
    "HP +6dB/oct", "HP +12dB/oct", "HP +18dB/oct", "HP +24dB/oct", "HP +48dB/oct"};
// A row's position is the code stored in the element, as with kConfigurations, so reordering
// either list would change the meaning of stored circuits and of the row numbers tested in
// FcompDone.
constexpr const char* kFilterTypes[] = {"Bessel",       "Butterworth",   "Linkwitz",
                                        "Q-Parametric", "Shelving-6dB",  "Shelving-12dB",
                                        "Shelving+6dB", "Shelving+12dB"};

constexpr int32_t kFilterTypeParameter = 3;
constexpr int32_t kConfigurationParameter = 4;

// Points into the live record of the element being edited, so a write through it takes effect at
// once, before the dialog is confirmed.
float* Parameters() {
  return CadValueRecords[EditedElementIndex]->parameters;
}

// A code parameter as the row of its list: a whole number below `rows`, else -1 (no row).
int32_t ListRow(float code, int32_t rows) {
  // The range test is written as a negation so that NaN fails it too, and it comes before the
  // cast, which is undefined for values an int32_t cannot hold. A code of 2.5 gives -1.
  if (!(code >= 0.0f && code < float(rows)) || code != std::floor(code)) return -1;
  return int32_t(code);
}

// The row count is deduced from the array, so the limit in the message follows the list. A filter
// type of 9 gives "Element 2 Filter Type 9 Out Of Range (0-7)"; an accepted code gives an empty
// string.
template <size_t N>
std::string CodeFault(const float* parameters, int32_t index, const char* what,
                      const char* const (&rows)[N]) {
  const float code = parameters[index];
  if (ListRow(code, int32_t(N)) >= 0) return {};
  char text[160];
  std::snprintf(text, sizeof text, "Element %d %s %g Out Of Range (0-%d)", kEqElement + 1, what,
                double(code), int32_t(N) - 1);
  return text;
}

// A nonzero cut keeps only that many characters: with 9, "-12.500000" is shown as "-12.50000".
void ShowNumber(plat::Hwnd dialog, int32_t id, const char* format, float value, size_t cut = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, double(value));
  if (cut > 0 && cut < sizeof text) text[cut] = '\0';
  plat::SetDlgItemText(dialog, id, text);
}

// A value of "Enter_EQ_Fcomp": its edit, what its refusal calls it, the values taken as typed
// and, for the Q-circuit's gain and Q, the top the dialog brings a larger number down to.
struct FcompValue {
  int32_t id;
  int32_t parameter;
  const char* name;
  double low, high;
  const char* unit;
  bool topLimits;
};
// FcompDone checks and stores the rows in this order, so the first bad one is the one reported.
// FcompInit does not use the table: a value added here also needs its own line there.
constexpr FcompValue kFcompValues[] = {
    {kFcompGain, 13, "Element Gain", -200.0, 200.0, "dB", false},
    {kFcompShelvingGain, 10, "Q-Circuit Gain", -100.0, 100.0, "dB", true},
    // A Q of 0 divides the Q-circuit's terms by zero.
    {kFcompQ, 9, "Q", 0.01, 1000.0, "", true},
    // A frequency of 0 puts every point of the section at infinity.
    {kFcompFrequency, 6, "Element Frequency", 1.0, 100000.0, "Hz", false},
};

// The edit's whole text as the value: false, after the refusal and with the focus on the edit,
// for a text that is not one finite number inside the range (above it, where the top limits,
// the top is taken).
bool ReadFcompValue(plat::Hwnd dialog, const FcompValue& v, float* value) {
  const std::string text = plat::GetDlgItemText(dialog, v.id);
  double number = 0.0;
  std::string fault = ValueTextFault(v.name, text.c_str(), v.low, v.high, v.unit, &number);
  // Tests the same text again with the top as the lower bound. Passing means that being too large
  // was the only fault, so a Q of 5000 becomes 1000, while -5 or stray letters are still refused.
  if (!fault.empty() && v.topLimits &&
      ValueTextFault(v.name, text.c_str(), v.high, std::numeric_limits<double>::max(), v.unit,
                     &number)
          .empty()) {
    number = v.high;
    fault.clear();
  }
  if (!fault.empty()) {
    plat::MessageBox(dialog, fault, "Kelvanora Message", plat::MbIcon::Warning);
    plat::SetFocus(plat::GetDlgItem(dialog, v.id));
    return false;
  }
  *value = float(number);
  return true;
}

void FcompInit(plat::Hwnd dialog) {
  float* p = Parameters();
  ShowNumber(dialog, kFcompFrequency, "%.1f", p[6]);
  ShowNumber(dialog, kFcompShelvingGain, "%f", p[10]);
  ShowNumber(dialog, kFcompQ, "%f", p[9]);
  for (const char* row : kFilterTypes) plat::ListAddString(dialog, kFcompFilterType, row);
  for (const char* row : kConfigurations) plat::ListAddString(dialog, kFcompConfiguration, row);
  // The rows have to be in the list before one can be selected. A code without a row gives -1,
  // which leaves the list with no selection.
  plat::ListSetCurSel(dialog, kFcompFilterType,
                      ListRow(p[kFilterTypeParameter], int32_t(std::size(kFilterTypes))));
  plat::ListSetCurSel(dialog, kFcompConfiguration,
                      ListRow(p[kConfigurationParameter], int32_t(std::size(kConfigurations))));
  ShowNumber(dialog, kFcompGain, "%f", p[13], 9);
  // Written as soon as the dialog opens, not on confirmation, so undoing them after a cancel is
  // left to OnLoad.
  p[1] = 1000.0f;
  p[2] = 0.0001f;
  plat::SetFocus(plat::GetDlgItem(dialog, kFcompGain));
}

void FcompDone(plat::Hwnd dialog) {
  float values[std::size(kFcompValues)] = {};
  // All the edits are read before any is stored, so one refused value leaves the element's four
  // numbers untouched.
  for (size_t k = 0; k < std::size(kFcompValues); ++k)
    if (!ReadFcompValue(dialog, kFcompValues[k], &values[k])) return;
  float* p = Parameters();
  for (size_t k = 0; k < std::size(kFcompValues); ++k) p[kFcompValues[k].parameter] = values[k];
  const int32_t configuration =
      ListRow(p[kConfigurationParameter], int32_t(std::size(kConfigurations)));
  // These rows are the 6 and 18 dB/oct slopes, low-pass and high-pass, that is first and third
  // order. Linkwitz, row 2 of the filter types, is defined for even orders only.
  const bool oddOrder =
      configuration == 0 || configuration == 2 || configuration == 5 || configuration == 7;
  if (ListRow(p[kFilterTypeParameter], int32_t(std::size(kFilterTypes))) == 2 && oddOrder) {
    plat::MessageBox(FrameWindow, "Option NOT Applicable", "Kelvanora Message",
                     plat::MbIcon::Warning);
    // The dialog stays open for another choice; the numbers stored above remain in the element.
    return;
  }
  plat::EndDialog(dialog, 1);
}

}  // namespace

// Checks the image handed in, not the current schematic, so a file can be judged before it
// replaces anything. An empty result means both codes are usable; the configuration is looked at
// only when the filter type passes.
std::string SimpleEqCodesFault(const CircuitImage& image) {
  const float* p = image.schematic.values[kEqElement].parameters;
  std::string fault = CodeFault(p, kFilterTypeParameter, "Filter Type", kFilterTypes);
  if (fault.empty()) fault = CodeFault(p, kConfigurationParameter, "Configuration", kConfigurations);
  return fault;
}

plat::LResult TAB_BOX_EQ_Plots(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam) {
  // The handlers reach the record through Driver(), which dereferences this pointer without a
  // test, so no message gets past here without a current driver.
  if (CurrentDriverRecord == nullptr) return 0;
  switch (message) {
    case plat::Msg::InitDialog:
      OnInitTabBoxEqPlotsPage(page);
      return 0;
    case plat::Msg::Command:
      return OnCommand(page, wParam);
    case plat::Msg::HScroll:
      // A scroll message carries the handle of its control in lParam; those from other bars are
      // ignored.
      if (reinterpret_cast<plat::Hwnd>(lParam) == plat::GetDlgItem(page, kEqSlider))
        OnScroll(page, wParam);
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 0;
    default:
      return 0;
  }
}

plat::LResult EnterEqFcompProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      FcompInit(dialog);
      return 1;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Command:
      switch (int32_t(plat::LowWord(wParam))) {
        case kFcompFilterType:
          // Each notification from the list, whatever its kind, stores the caret row in the
          // element, so FcompDone finds both codes already in place and reads only the numbers
          // from the dialog.
          Parameters()[3] = float(plat::ListGetCaretIndex(dialog, kFcompFilterType));
          return 1;
        case kFcompConfiguration:
          Parameters()[4] = float(plat::ListGetCaretIndex(dialog, kFcompConfiguration));
          return 1;
        case kFcompDone:
          FcompDone(dialog);
          return 1;
        case plat::kIdCancel:
          // Any result other than 1 makes OnLoad put the previous drawing and title back.
          plat::EndDialog(dialog, 2);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

}  // namespace kv
