// The component tweak list: the row walk over the schematic's values, the host page's value
// display, scroll bar and restores, the list's own procedure and the highlight of the element
// whose value is selected. Values change in the working value records; every change is
// followed by the re-solve of the open plot windows and a repaint of the schematic.
#include "crossover/plots/component_tweak_list.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "crossover/plots/live_resolve.h"
#include "crossover/solver/cad_plot_settings.h"
#include "store/cad_labels.h"
#include "crossover/schematic/cad_painter.h"
#include "store/cad_store.h"
#include "crossover/schematic/cad_symbols.h"
#include "crossover/schematic/cad_value_labels.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "shell/child_window_rules.h"
#include "shell/program_messages.h"
#include "shell/shared_gdi.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

ComponentTweakStateRecord ComponentTweakState;
int32_t BackupElementTypes[kCadMaxElements] = {};
int32_t (*TweakReplotHook)() = nullptr;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kDelayWord = 11;
constexpr int32_t kMaxRowsPerElement = 5;
// The largest value the bar scales: at 1000 % it is still a float (FLT_MAX is 3.40282e38).
constexpr double kTweakHighestValue = 3.4e37;
static_assert(kTweakHighestValue * kTweakPercentMax / 100 <= double(FLT_MAX));

TweakRow Value(int32_t word, const char* format, StepKind step = StepKind::Magnitude) {
  TweakRow r;
  r.word = word;
  r.format = format;
  r.step = step;
  return r;
}

int32_t SubKind(const CadValueRecord& v) {
  const float raw = v.parameters[3];
  if (!(raw > -1.0f) || !(raw < 1.0e6f)) return -1;
  return int32_t(raw);  // truncated toward zero
}

// The rows of one element, in order; the count.
int32_t ElementRows(const CadElementRecord& el, const CadValueRecord& v,
                    TweakRow out[kMaxRowsPerElement]) {
  int32_t n = 0;
  auto add = [&](const TweakRow& r) { out[n++] = r; };
  if (IsAmplifierType(el.type)) {
    add(Value(0, "A%d = %.4f Ku"));
    return n;
  }
  switch (el.type) {
    case kCadResistorV:
    case kCadResistorH:
      add(Value(0, "R%d = %.5f ohm"));
      break;
    case kCadCapacitorV:
    case kCadCapacitorH:
      add(Value(2, "C%d = %.5f uF"));
      break;
    case kCadSeriesLRV:
    case kCadSeriesLRH:
    case kCadParallelRLH:
    case kCadParallelRLV:
      add(Value(1, "L%d = %.5f mH"));
      add(Value(0, "R%d = %.5f ohm"));
      break;
    case kCadSeriesRCV:
    case kCadParallelRCH:
    case kCadSeriesRCH:
    case kCadParallelRCV:
      add(Value(2, "C%d = %.5f uF"));
      add(Value(0, "R%d = %.5f ohm"));
      break;
    case kCadSeriesLRCH:
    case kCadSeriesLRCV:
    case kCadParallelRLCH:
    case kCadParallelRLCV:
      add(Value(2, "C%d = %.5f uF"));
      add(Value(1, "L%d = %.5f mH"));
      add(Value(0, "R%d = %.5f ohm"));
      break;
    case kCadDriver: {
      TweakRow r;
      r.kind = TweakRowKind::Driver;
      add(r);
      break;
    }
    case kCadVariableResistorH:
      add(Value(0, "R%d = %f Kr"));
      break;
    case kCadVariableInductorH:
      add(Value(0, "L%d = %f Ki"));
      break;
    case kCadSuperComponent: {
      const SuperComponentEntries entries = SuperComponentEntriesOf(v.parameters[3]);
      if (entries == SuperComponentEntries::Gain) {
        add(Value(0, "A%d = %.4f Ku"));
      } else if (entries == SuperComponentEntries::NotImplemented) {
        TweakRow r = Value(0, "T%d = Not Implemented");
        r.kind = TweakRowKind::NotImplemented;
        add(r);
      } else if (entries == SuperComponentEntries::GainAndDelay) {
        add(Value(0, "A%d = %.4f Ku"));
        TweakRow delay = Value(kDelayWord, "T%d = %.4f ms", StepKind::Delay);
        delay.delay_transfer = true;
        add(delay);
      }
      break;
    }
    case kCadFilterModule: {
      const int32_t sub = SubKind(v);
      if (sub < 0 || sub >= 8) break;
      const int32_t numbers = FilterModuleNumberCount(v.parameters[3]);
      add(Value(13, "F%d = %.2f Ku[dB]", StepKind::SignedDb));
      add(Value(6, "F%d = %.2f Hz[Fo]"));
      add(Value(kDelayWord, "F%d = %f Del[ms]", StepKind::Delay));
      if (numbers == 5) add(Value(9, "F%d = %f [Q]"));
      if (numbers >= 4) add(Value(10, "F%d = %.2f Ku[dB]", StepKind::SignedDb));
      break;
    }
    default:
      break;  // input, monitor marker and grounds hold no value
  }
  return n;
}

float& Word(const TweakRow& r) {
  return CadValueRecords[r.element]->parameters[r.word];
}

void SetLabel(int32_t row, const std::string& text) {
  if (ComponentLabels != nullptr && row < kComponentLabelCount && ComponentLabels[row] != nullptr)
    CopyFieldText(ComponentLabels[row], kComponentLabelBytes, text);
}

void ReplaceListRow(plat::Hwnd page, int32_t row, const std::string& text) {
  plat::ListDeleteString(page, kTweakList, row);
  plat::ListInsertString(page, kTweakList, row, text);
}

// The text the value display starts from: the value as "%f", a driver's label, or
// "Not Implemented". False beyond the last row.
bool BaseTextOf(int32_t row, std::string* text) {
  TweakRow r;
  if (!FindTweakRow(row, &r)) return false;
  if (r.kind == TweakRowKind::Driver) {
    *text = TweakRowLabel(row, r);
  } else if (r.kind == TweakRowKind::NotImplemented) {
    *text = "Not Implemented";
  } else {
    *text = ValueBaseText(Word(r));
  }
  return true;
}

// Whether the selected row names a value the bar may scale.
bool SelectedRowHasValue() {
  TweakRow r;
  return FindTweakRow(ComponentTweakState.selected_row, &r) && r.kind == TweakRowKind::Value;
}

// A row the schematic no longer has (cleared, replaced by a smaller one) has no text: the
// read-out shows no value of a part that is gone.
void TakeBaseText(int32_t row) {
  std::string text;
  if (!BaseTextOf(row, &text)) text.clear();
  CopyFieldText(ComponentTweakState.base_text, sizeof ComponentTweakState.base_text, text);
}

// The base text of a value row read whole, as the number the bar scales; false after the
// refusal (a value no float holds at 1000 %), with nothing changed. Rows without a value read 0,
// which no store uses.
bool BaseValue(plat::Hwnd page, double* value) {
  *value = 0.0;
  if (!SelectedRowHasValue()) return true;
  const std::string text(
      FieldText(ComponentTweakState.base_text, sizeof ComponentTweakState.base_text));
  const std::string fault =
      ValueTextFault("Component Value", text.c_str(), -kTweakHighestValue, kTweakHighestValue,
                     "", value);
  if (fault.empty()) return true;
  WarnUser(page, fault);
  return false;
}

void RepaintSchematic() {
  const plat::Hwnd window = WindowHandle(kWinCadEditor);
  if (window == nullptr) return;
  if (plat::Dc* dc = plat::GetDc(window)) {
    PaintCadSchematic(*dc);
    CadComponentCount = DrawCircuitValueLabels(*dc);
    PaintCadNodeNumbers(*dc);
    HighlightTweakedComponent(*dc);
    plat::ReleaseDc(window, dc);
  }
}

int32_t Replot() {
  return TweakReplotHook != nullptr ? TweakReplotHook() : ResolveAndRefreshCadPlots();
}

// The read-out under the list: the value and its percentage, or nothing while the selected row
// names no part of the schematic.
void ShowPercentage(plat::Hwnd page, const std::string& value) {
  TweakRow r;
  if (!FindTweakRow(ComponentTweakState.selected_row, &r)) {
    plat::SetDlgItemText(page, kTweakValueStatic, "");
    return;
  }
  char text[192];
  std::snprintf(text, sizeof text, "%s   %d%%", value.c_str(), ComponentTweakState.percentage);
  plat::SetDlgItemText(page, kTweakValueStatic, text);
}

// The label of the selected row into static 120 of the Frequency page shown.
void ShowLabelOnFrequencyPage(int32_t row) {
  if (CurrentTabPage == nullptr || CurrentTabPageKind != kPageKindFrequencyPlots) return;
  TweakRow r;
  if (!FindTweakRow(row, &r)) return;
  plat::SetDlgItemText(CurrentTabPage, kTweakValueStatic, TweakRowLabel(row, r));
}

// Writes the row's new label; value rows also replace their list row.
void RelabelRow(plat::Hwnd page, int32_t row, const TweakRow& r) {
  const std::string label = TweakRowLabel(row, r);
  SetLabel(row, label);
  if (r.kind != TweakRowKind::Driver && page != nullptr) ReplaceListRow(page, row, label);
}

// Stores the tweak value into the selected row: the readout, the bar `bar`, the value with its
// label in ComponentLabels and in the list, the row selected again.
void StoreTweakValue(plat::Hwnd page, int32_t bar) {
  ComponentTweakStateRecord& s = ComponentTweakState;
  char value[64];
  std::snprintf(value, sizeof value, "%f", double(s.tweak_value));
  ShowPercentage(page, value);
  plat::ScrollBarSetPos(page, bar, s.percentage);
  TweakRow r;
  if (FindTweakRow(s.selected_row, &r)) {
    // A driver row and a "Not Implemented" row name no value: only their label is written.
    if (r.kind == TweakRowKind::Value) {
      Word(r) = KeepInComponentRange(r.element, r.word, s.tweak_value);
      if (r.delay_transfer) ComputeDelayTransfer(r.element);
    }
    RelabelRow(r.kind == TweakRowKind::Value ? page : nullptr, s.selected_row, r);
  }
  plat::ListSetCurSel(page, kTweakList, s.selected_row);
}

// Stores the tweak value into the selected row, then the repaint and the re-plot.
void Apply(plat::Hwnd page) {
  StoreTweakValue(page, kTweakScrollBar);
  RepaintSchematic();
  Replot();
}

// The percent a scroll notification of `bar` leaves, clamped to 1..1000; false when the
// notification changes no value (the thumb dragged: only its place is kept; the end of a
// scroll).
bool ScrolledPercent(plat::Hwnd page, int32_t bar, plat::WParam wParam) {
  ComponentTweakStateRecord& s = ComponentTweakState;
  const uint32_t code = plat::LowWord(wParam);
  if (code == plat::kScrollThumbTrack) {
    s.percentage = std::clamp(int32_t(plat::HighSigned(wParam)), kTweakPercentMin, kTweakPercentMax);
    return false;  // nothing changes while the thumb is dragged
  }
  if (code > plat::kScrollBottom) return false;  // end of scroll
  s.percentage = ScrollTargetWithin(plat::ScrollBarGetPos(page, bar), wParam, 1, 10,
                                    kTweakPercentMin, kTweakPercentMax);
  double base = 0.0;
  if (!BaseValue(page, &base)) return false;
  s.tweak_value = float(base * s.percentage * 0.01);
  return true;
}

// The real-time screens' Apply: the value stored, then the screen's solve and repaint.
void ApplyRealTime(plat::Hwnd screen, const RealTimeTweakHost& host) {
  StoreTweakValue(screen, host.bar);
  if (host.resolve != nullptr) host.resolve();
}

// One arrow-key or wheel step of the selected row's value.
void Step(plat::Hwnd page, bool up, bool fine) {
  const int32_t row = ComponentTweakState.selected_row;
  TweakRow r;
  if (FindTweakRow(row, &r)) {
    if (r.kind == TweakRowKind::Value) {
      Word(r) = KeepInComponentRange(r.element, r.word,
                                     StepValue(Word(r), r.step, up, fine, kTweakListFloor));
      if (r.delay_transfer) ComputeDelayTransfer(r.element);
    }
    RelabelRow(r.kind == TweakRowKind::Value ? page : nullptr, row, r);
  }
  plat::ListSetCurSel(page, kTweakList, row);
  ShowLabelOnFrequencyPage(row);
  ResolveAndRefreshCadPlots();
  RepaintSchematic();
}

void MoveSelection(plat::Hwnd page, int32_t delta) {
  int32_t& row = ComponentTweakState.selected_row;
  row = std::clamp(row + delta, 0, kTweakRowCount - 1);
  plat::ListSetCurSel(page, kTweakList, row);
  TakeBaseText(row);
  ComponentTweakState.percentage = 100;
  RepaintSchematic();
  ShowLabelOnFrequencyPage(row);
}

}  // namespace

bool FindTweakRow(int32_t row, TweakRow* out) {
  if (row < 0 || !CadTablesExist()) return false;
  int32_t n = 0;
  for (int32_t e = 0; e < kCadMaxElements && CadElements[e]->type >= 1; ++e) {
    TweakRow rows[kMaxRowsPerElement];
    const int32_t count = ElementRows(*CadElements[e], *CadValueRecords[e], rows);
    if (row < n + count) {
      *out = rows[row - n];
      out->element = e;
      return true;
    }
    n += count;
  }
  return false;
}

std::string ValueBaseText(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", double(value));
  for (int32_t digits = 6; std::strtof(text, nullptr) != value && digits <= 9; ++digits)
    std::snprintf(text, sizeof text, "%.*g", digits, double(value));
  return text;
}

std::string TweakRowLabel(int32_t row, const TweakRow& r) {
  char text[kComponentLabelBytes + 64];
  if (r.kind == TweakRowKind::Driver) {
    return DriverDesignatorText(CadElements[r.element]->driver_kind, row);
  } else if (r.kind == TweakRowKind::NotImplemented) {
    std::snprintf(text, sizeof text, r.format, row);
  } else {
    std::snprintf(text, sizeof text, r.format, row, double(Word(r)));
  }
  return text;
}

void ComputeDelayTransfer(int32_t element) {
  CadValueRecord& v = *CadValueRecords[element];
  const double t_ms = v.parameters[kDelayWord];
  for (int32_t i = 0; i < kCadGridPoints; ++i) {
    const double phase = kTwoPi * double(FrequencyGrid[i]) * t_ms / 1000.0;
    v.transfer_real[i] = float(std::cos(phase));
    v.transfer_imag[i] = float(-std::sin(phase));
  }
}

void OpenTweakList(plat::Hwnd page) {
  plat::ListResetContent(page, kTweakList);
  for (int32_t i = 0; i < kComponentLabelCount; ++i)
    plat::ListInsertString(page, kTweakList, i,
                           ComponentLabels != nullptr && ComponentLabels[i] != nullptr
                               ? std::string(FieldText(ComponentLabels[i], kComponentLabelBytes))
                               : std::string("***"));
  plat::ListSetCurSel(page, kTweakList, ComponentTweakState.selected_row);
  plat::SubclassControl(plat::GetDlgItem(page, kTweakList), ComponentTweakListProc);
  ShowTweakValue(page);
}

void OnTweakListSelection(plat::Hwnd page) {
  const int32_t caret = plat::ListGetCaretIndex(page, kTweakList);
  if (caret >= 0 && caret < kTweakRowCount) ComponentTweakState.selected_row = caret;
  ShowTweakValue(page);
}

void ShowTweakValue(plat::Hwnd page) {
  ComponentTweakState.percentage = 100;
  plat::ScrollBarSetRange(page, kTweakScrollBar, kTweakPercentMin, kTweakPercentMax);
  plat::ScrollBarSetPos(page, kTweakScrollBar, 100);
  TakeBaseText(ComponentTweakState.selected_row);
  ShowPercentage(page, ComponentTweakState.base_text);
  RepaintSchematic();
  // The baffle takes part only in the plot modes at a listening point; in the others an open
  // outline is no reason for a message.
  if (!ListeningGeometryMode(ResponsePlotMode)) return;
  const CadResolveHooks& hooks = InstalledCadResolveHooks();
  if (hooks.prepare_baffle_edges != nullptr) hooks.prepare_baffle_edges();
  if (hooks.fill_diffraction_frequencies != nullptr) hooks.fill_diffraction_frequencies();
}

void OnTweakScroll(plat::Hwnd page, plat::WParam wParam) {
  if (ScrolledPercent(page, kTweakScrollBar, wParam)) Apply(page);
}

void OnTweakRestoreValue(plat::Hwnd page) {
  double base = 0.0;
  if (!BaseValue(page, &base)) return;
  ComponentTweakState.tweak_value = float(base);
  ComponentTweakState.percentage = 100;
  Apply(page);
}

void BackUpComponentValues(int32_t records, int32_t words) {
  if (!CadTablesExist() || BackupValueRecords == nullptr) return;
  records = std::clamp(records, 0, int32_t(kCadMaxElements));
  constexpr int32_t kFullRecord = int32_t(sizeof(CadValueRecord) / sizeof(float));
  words = std::clamp(words, 0, kFullRecord);
  for (int32_t i = 0; i < records; ++i) {
    if (BackupValueRecords[i] == nullptr) continue;
    std::memcpy(BackupValueRecords[i], CadValueRecords[i], size_t(words) * sizeof(float));
    // A part of a record makes no record restorable that was not backed up whole as it is.
    if (words == kFullRecord)
      BackupElementTypes[i] = CadElements[i]->type;
    else if (BackupElementTypes[i] != CadElements[i]->type)
      BackupElementTypes[i] = 0;
  }
}

void OnTweakGlobalRestore(plat::Hwnd page) {
  if (!CadTablesExist()) return;
  // An element drawn (or replaced by another type) since the backup keeps its own values: the
  // backup holds nothing of it.
  if (BackupValueRecords != nullptr)
    for (int32_t i = 0; i < kCadMaxElements; ++i)
      if (BackupValueRecords[i] != nullptr && BackupElementTypes[i] >= 1 &&
          BackupElementTypes[i] == CadElements[i]->type)
        std::memcpy(CadValueRecords[i], BackupValueRecords[i], sizeof(CadValueRecord));
  BuildComponentLabels();
  for (int32_t i = 0; i < kComponentLabelCount; ++i)
    ReplaceListRow(page, i, std::string(FieldText(ComponentLabels[i], kComponentLabelBytes)));
  if (Replot() > 0) return;
  ComponentTweakState.selected_row = 0;
  plat::ListSetCurSel(page, kTweakList, 0);
  ShowTweakValue(page);
}

bool HandleTweakCommand(plat::Hwnd page, int32_t id, uint32_t code) {
  if (id == kTweakList) {
    if (code == plat::Notification::SelChange || code == plat::Notification::DblClk)
      OnTweakListSelection(page);
    return true;
  }
  if (id == kTweakRestoreValue) {
    OnTweakRestoreValue(page);
    return true;
  }
  if (id == kTweakGlobalRestore) {
    OnTweakGlobalRestore(page);
    return true;
  }
  return false;
}

plat::LResult ComponentTweakListProc(plat::Hwnd list, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam) {
  const bool input = message == plat::Msg::KeyDown || message == plat::Msg::MouseWheel ||
                     message == plat::Msg::VScroll || message == plat::Msg::LButtonDown;
  // A value dialog's edits step the values while it is open; the list keeps still.
  if (input && ValueEditsSubclassed()) return 0;
  const plat::Hwnd page = plat::GetParent(list);
  if (message == plat::Msg::KeyDown && (wParam == plat::Key::Up || wParam == plat::Key::Down)) {
    MoveSelection(page, wParam == plat::Key::Up ? -1 : 1);
    return 0;
  }
  const int32_t direction = StepDirection(message, wParam, plat::Key::Right, plat::Key::Left);
  if (direction == 0) return plat::CallControlDefault(list, message, wParam, lParam);
  Step(page, direction > 0, FineStep(message, wParam));
  return 0;
}

void OpenRealTimeTweakList(plat::Hwnd screen, const RealTimeTweakHost& host) {
  plat::ListResetContent(screen, kTweakList);
  for (int32_t i = 0; i < kRealTimeTweakRows; ++i)
    plat::ListAddString(screen, kTweakList,
                        ComponentLabels != nullptr && ComponentLabels[i] != nullptr
                            ? std::string(FieldText(ComponentLabels[i], kComponentLabelBytes))
                            : std::string());
  plat::ListSetCurSel(screen, kTweakList, ComponentTweakState.selected_row);
  SelectRealTimeTweakRow(screen, host);
}

void SelectRealTimeTweakRow(plat::Hwnd screen, const RealTimeTweakHost& host) {
  ComponentTweakState.percentage = 100;
  plat::ScrollBarSetRange(screen, host.bar, kTweakPercentMin, kTweakPercentMax);
  plat::ScrollBarSetPos(screen, host.bar, 100);
  TakeBaseText(ComponentTweakState.selected_row);
  ShowPercentage(screen, ComponentTweakState.base_text);
}

void OnRealTimeTweakDoubleClick(plat::Hwnd screen, const RealTimeTweakHost& host) {
  const int32_t caret = plat::ListGetCaretIndex(screen, kTweakList);
  if (caret >= 0 && caret < kRealTimeTweakRows) ComponentTweakState.selected_row = caret;
  SelectRealTimeTweakRow(screen, host);
}

void OnRealTimeTweakScroll(plat::Hwnd screen, plat::WParam wParam, const RealTimeTweakHost& host) {
  if (!SelectedRowHasValue()) {
    // A row without a value keeps its element as it is: the bar goes back.
    ComponentTweakState.percentage = 100;
    plat::ScrollBarSetPos(screen, host.bar, 100);
    return;
  }
  if (ScrolledPercent(screen, host.bar, wParam)) ApplyRealTime(screen, host);
}

void OnRealTimeTweakRestore(plat::Hwnd screen, const RealTimeTweakHost& host) {
  double base = 0.0;
  if (!SelectedRowHasValue() || !BaseValue(screen, &base)) return;
  ComponentTweakState.tweak_value = float(base);
  ComponentTweakState.percentage = 100;
  ApplyRealTime(screen, host);
}

int32_t HighlightTweakedComponent(plat::Dc& dc) {
  TweakRow r;
  if (!FindTweakRow(ComponentTweakState.selected_row, &r)) return 0;
  const plat::Pen old = dc.SelectPen(SharedGdiObjects.PenRed2);
  const CadElementRecord& el = *CadElements[r.element];
  DrawCadSymbol(el.type, dc, el.pin1_x - CadScrollOffsets[0], el.pin1_y - CadScrollOffsets[1]);
  dc.SelectPen(old);
  return 0;
}

}  // namespace kv
