// The value dialogs and their dispatch. Every dialog reaches the element only through
// EditedElementIndex. Each value edit holds its parameter's range for the element's type
// (records/component_value_ranges.h): the whole text, one finite number inside the range. An
// edit left with a text out of range shows its message and gets back the last accepted text
// whole; "Done" refuses the same way, and the dialog stays open with nothing stored.
#include "crossover/schematic/component_value_dialogs.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

#include "crossover/schematic/cad_edit_input.h"
#include "store/cad_labels.h"
#include "crossover/schematic/cad_painter.h"
#include "store/cad_store.h"
#include "crossover/schematic/cad_symbols.h"
#include "crossover/schematic/cad_trace_nodes.h"
#include "crossover/schematic/cad_value_labels.h"
#include "crossover/schematic/calculator_sketches.h"
#include "crossover/schematic/filter_module_dialog.h"
#include "crossover/schematic/network_calculators.h"
#include "crossover/schematic/super_component_dialog.h"
#include "crossover/schematic/value_stepping.h"
#include "data/driver_file.h"
#include "records/component_value_ranges.h"
#include "records/project_record.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_component_values.h"
#include "resources/dialog_module_values.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/program_messages.h"
#include "shell/shared_gdi.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"

namespace kv {

bool ComponentValueText(const std::string& text, float* value) {
  const char* start = text.c_str();
  while (*start == ' ' || *start == '\t') ++start;
  char* end = nullptr;
  const double v = *start ? std::strtod(start, &end) : 0.0;
  if (end != nullptr)
    while (*end == ' ' || *end == '\t') ++end;
  const bool whole = *start == '\0' || (end != start && *end == '\0');
  if (!whole || !std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) return false;
  *value = float(v);
  return true;
}

const char* const kDriverKindTexts[kDriverKindRows] = {
    "Default for *.WFR, *.UBA,*.MRD, *.TWE, *.STW Driver Files",
    "Associates WOOFER SPL data with this Icon in Projects",
    "Associates U/BASS SPL data with this Icon in Projects",
    "Associates MIDRANGE SPL data with this Icon in Projects",
    "Associates TWEETER SPL data with this Icon in Projects",
    "Associates S/TWEETER SPL data with this Icon in Projects",
};

namespace {

constexpr int32_t kStateParameter = 14;
plat::Hwnd AmpPreviewFrame = nullptr;  // the open "EnterAmp" dialog's preview
constexpr const char* kDataError = kComponentValueRefused;
constexpr std::array<int32_t, 3> kValueEdits{kValueEditParam0, kValueEditParam1, kValueEditParam2};

int32_t ParameterOfEdit(int32_t id) {
  return id == kValueEditParam0 ? 0 : id == kValueEditParam1 ? 1 : 2;
}

CadElementRecord& Element() {
  return *CadElements[EditedElementIndex];
}
CadValueRecord& Values() {
  return *CadValueRecords[EditedElementIndex];
}

void ShowParameter(plat::Hwnd dialog, int32_t id) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", double(Values().parameters[ParameterOfEdit(id)]));
  plat::SetDlgItemText(dialog, id, text);
}

// The range of edit `id` for the edited element's type; null when the type keeps no value there.
const ComponentValueRange* RangeOfEdit(int32_t id) {
  return ComponentValueRangeOf(Element().type, ParameterOfEdit(id));
}

EditTextCheck CheckOfEdit(int32_t id) {
  return [range = RangeOfEdit(id)](const std::string& text) {
    float value = 0.0f;
    if (range == nullptr) return std::string(ComponentValueText(text, &value) ? "" : kDataError);
    return ComponentValueTextFault(*range, text);
  };
}

// The edits' texts as shown, their last accepted ones.
void KeepEditTexts(plat::Hwnd dialog) {
  for (const int32_t id : kValueEdits)
    if (plat::GetDlgItem(dialog, id) != nullptr)
      KeptTextOf(dialog, id) = {WholeEditText(dialog, id), false};
}

// An edit left: refused with its message and given back its last accepted text unless its
// whole text is in range.
void LeaveEdit(plat::Hwnd dialog, int32_t id) {
  if (plat::IsWindow(dialog)) RefuseEditText(dialog, id, CheckOfEdit(id), KeptTextOf(dialog, id));
}

// Reads every edit of the dialog that exists; stores them all, or none when one is refused
// (its message shown, its last accepted text back, the focus on it).
bool ReadEdits(plat::Hwnd dialog, std::array<float, 3>* read) {
  for (const int32_t id : kValueEdits)
    if (plat::GetDlgItem(dialog, id) != nullptr &&
        RefuseEditText(dialog, id, CheckOfEdit(id), KeptTextOf(dialog, id))) {
      plat::SetFocus(plat::GetDlgItem(dialog, id));
      return false;
    }
  for (size_t k = 0; k < kValueEdits.size(); ++k) {
    (*read)[k] = Values().parameters[ParameterOfEdit(kValueEdits[k])];
    if (plat::GetDlgItem(dialog, kValueEdits[k]) == nullptr) continue;
    const std::string text = WholeEditText(dialog, kValueEdits[k]);
    double v = 0.0;
    if (const ComponentValueRange* range = RangeOfEdit(kValueEdits[k])) {
      ComponentValueTextFault(*range, text, &v);
      (*read)[k] = float(v);
    } else {
      ComponentValueText(text, &(*read)[k]);
    }
  }
  return true;
}
void StoreEdits(const std::array<float, 3>& read) {
  for (size_t k = 0; k < kValueEdits.size(); ++k)
    Values().parameters[ParameterOfEdit(kValueEdits[k])] = read[k];
}

void ShowState(plat::Hwnd dialog) {
  const float state = Values().parameters[kStateParameter];
  plat::CheckDlgButton(dialog, kValueStateValue, state == 0.0f);
  plat::CheckDlgButton(dialog, kValueStateShort, state == 1.0f);
  plat::CheckDlgButton(dialog, kValueStateOpen, state == 2.0f);
}

bool IsAmpType(int32_t type, int32_t a, int32_t b) {
  return type == a || type == b;
}

void CompleteAmpOnOpening() {
  float* p = Values().parameters;
  const int32_t type = Element().type;
  if (IsAmpType(type, kCadInvertingAmpRight, kCadInvertingAmpLeft) && p[0] <= 0.0f)
    p[0] = 100000.0f;
  if (IsAmpType(type, kCadNonInvertingAmpRight, kCadNonInvertingAmpLeft) && p[0] <= 0.0f)
    p[0] = 1.0f;
  if (IsAmpType(type, kCadDifferentialAmpRight, kCadDifferentialAmpLeft) && p[0] <= 1.0f)
    p[0] = 100000.0f;
  if (p[1] <= 0.0f) p[1] = 1.0f;
  if (p[2] <= 0.0f) p[2] = 0.1f;
}

void CompleteAmpOnDone(std::array<float, 3>* read) {
  const int32_t type = Element().type;
  float& gain = (*read)[0];  // edit 1020
  float& rin = (*read)[1];   // edit 1022
  float& rout = (*read)[2];  // edit 1021
  if (gain <= 0.0f) {
    if (IsAmpType(type, kCadInvertingAmpRight, kCadInvertingAmpLeft)) gain = 1000.0f;
    if (IsAmpType(type, kCadNonInvertingAmpRight, kCadNonInvertingAmpLeft)) gain = 1.0f;
  }
  if (rin <= 0.0f) rin = 10.0f;
  if (rout <= 0.0f) rout = 100.0f;
}

int32_t Toggle(int32_t v) {
  return v == 1 ? 0 : 1;
}

void RepaintSchematicComponentValueDialogs() {
  RepaintCadSchematicWindow();
}

void RebuildTweakList() {
  constexpr int32_t kComponentTweakList = 202;
  if (CurrentTabPage == nullptr || CurrentTabPageKind != kPageKindFrequencyPlots) return;
  if (plat::GetDlgItem(CurrentTabPage, kComponentTweakList) == nullptr) return;
  for (int32_t i = 0; i < kComponentLabelCount; ++i) {
    plat::ListDeleteString(CurrentTabPage, kComponentTweakList, i);
    plat::ListInsertString(CurrentTabPage, kComponentTweakList, i,
                           std::string(FieldText(ComponentLabels[i], kComponentLabelBytes)));
  }
}

void DataError(plat::Hwnd dialog) {
  WarnUser(dialog, kDataError);
}

// The figures a calculator left, each read whole in its range; false after the first refusal's
// message (nothing designed, nothing stored).
bool ReadFigures(plat::Hwnd dialog, std::initializer_list<std::pair<CalcFigure, double*>> figures) {
  for (const auto& [figure, value] : figures)
    if (std::string fault = CalculatorTextFault(figure, value); !fault.empty()) {
      WarnUser(dialog, fault);
      return false;
    }
  return true;
}

// R, L and C of a calculator into parameters 0, 1 and 2 (L < 0: no L), the edits refilled. A
// design with a part outside its range (a Zobel capacitor below 0.1 pF for a tiny Le) is named
// and nothing is stored: a file holding it would not open again.
void StoreDesign(plat::Hwnd dialog, double r, double l, double c) {
  const double design[3] = {r, l, c};
  for (int32_t k = 0; k < 3; ++k) {
    const ComponentValueRange* range = ComponentValueRangeOf(Element().type, k);
    if (range == nullptr || (k == 1 && l < 0.0)) continue;
    // Checked as the record will hold it.
    char text[48];
    std::snprintf(text, sizeof text, "%.9g", double(float(design[k])));
    if (std::string fault = ComponentValueTextFault(*range, text); !fault.empty()) {
      WarnUser(dialog, fault);
      return;
    }
  }
  float* p = Values().parameters;
  p[0] = float(r);
  if (l >= 0.0) p[1] = float(l);
  p[2] = float(c);
  for (const int32_t id : kValueEdits)
    if (plat::GetDlgItem(dialog, id) != nullptr) ShowParameter(dialog, id);
  KeepEditTexts(dialog);
}

// "Zobel": the Zobel calculator, then its Re, Le and Rel design the R-C element.
void ZobelButton(plat::Hwnd dialog) {
  ShowZobelEntry(dialog);
  double re = 0.0, le = 0.0, rel = 0.0;
  if (!ReadFigures(dialog,
                   {{CalcFigure::kRe, &re}, {CalcFigure::kLe, &le}, {CalcFigure::kRel, &rel}}))
    return;
  ZobelDesign d;
  if (DesignZobel(re, le, rel, &d) != kCalcDesigned) {
    DataError(dialog);
    return;
  }
  StoreDesign(dialog, d.rz, -1.0, d.cz_uf);
  plat::SetFocus(plat::GetDlgItem(dialog, kValueEditParam0));
}

// "Notch": the impedance-peak equaliser designs the R-L-C element.
void NotchButton(plat::Hwnd dialog) {
  ShowNotchEntry(dialog);
  double fs = 0.0, qm = 0.0, qe = 0.0, re = 0.0;
  if (!ReadFigures(dialog, {{CalcFigure::kFs, &fs},
                            {CalcFigure::kQm, &qm},
                            {CalcFigure::kQe, &qe},
                            {CalcFigure::kRe, &re}}))
    return;
  NotchDesign d;
  if (DesignNotch(fs, qm, qe, re, &d) != kCalcDesigned) {
    DataError(dialog);
    return;
  }
  StoreDesign(dialog, d.rs, d.ls_mh, d.cs_uf);
}

// "Bump": the amplitude-peak equaliser designs the tank; without a real solution the value
// dialog closes with 2 and nothing is stored.
void BumpButton(plat::Hwnd dialog) {
  ShowBumpEntry(dialog);
  double re = 0.0, ao = 0.0, fl = 0.0, fh = 0.0, alh = 0.0;
  if (!ReadFigures(dialog, {{CalcFigure::kRe, &re},
                            {CalcFigure::kAo, &ao},
                            {CalcFigure::kFl, &fl},
                            {CalcFigure::kFh, &fh},
                            {CalcFigure::kAlh, &alh}}))
    return;
  BumpDesign d;
  const int32_t r = DesignBump(re, ao, fl, fh, alh, &d);
  if (r == kCalcDataError) {
    DataError(dialog);
  } else if (r == kCalcNoSolution) {
    plat::EndDialog(dialog, 2);
  } else {
    StoreDesign(dialog, d.rp, d.lp_mh, d.cp_uf);
  }
}

const plat::DialogTemplate* ValueTemplateOf(int32_t type) {
  switch (type) {
    case kCadResistorV:
    case kCadResistorH:
      return &EnterRTemplate();
    case kCadCapacitorV:
    case kCadCapacitorH:
      return &EnterCTemplate();
    case kCadSeriesLRV:
    case kCadSeriesLRH:
    case kCadParallelRLH:
    case kCadParallelRLV:
      return &EnterRLTemplate();
    case kCadSeriesRCV:
    case kCadSeriesRCH:
    case kCadParallelRCH:
    case kCadParallelRCV:
      return &EnterRCTemplate();
    case kCadSeriesLRCH:
    case kCadSeriesLRCV:
    case kCadParallelRLCH:
    case kCadParallelRLCV:
      return &EnterRLCTemplate();
    case kCadVariableResistorH:
      return &EnterVRTemplate();
    case kCadVariableInductorH:
      return &EnterVLTemplate();
    default:
      return nullptr;
  }
}

}  // namespace

plat::LResult EnterValueDialog(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      for (const int32_t id : kValueEdits)
        if (plat::GetDlgItem(dialog, id) != nullptr) ShowParameter(dialog, id);
      KeepEditTexts(dialog);
      ShowState(dialog);
      SubclassValueEdits(dialog);
      return 1;
    case plat::Msg::Close:  // the close box: typed texts are dropped
      plat::EndDialog(dialog, 1);
      return 0;
    case plat::Msg::Destroy:
      RestoreValueEdits(dialog);
      return 0;
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      if (id == kValueStateValue || id == kValueStateShort || id == kValueStateOpen) {
        Values().parameters[kStateParameter] = id == kValueStateValue   ? 0.0f
                                               : id == kValueStateShort ? 1.0f
                                                                        : 2.0f;
        ShowState(dialog);
      } else if (id == kValueEditParam0 || id == kValueEditParam1 || id == kValueEditParam2) {
        if (plat::HighWord(wParam) == plat::Notification::KillFocus)
          LeaveEdit(dialog, id);
        else
          plat::EnableDlgItem(dialog, id, true);
      } else if (id == kValueZobel) {
        ZobelButton(dialog);
      } else if (id == kValueNotch) {
        NotchButton(dialog);
      } else if (id == kValueBump) {
        BumpButton(dialog);
      } else if (id == plat::kIdOk) {
        std::array<float, 3> read{};
        if (!ReadEdits(dialog, &read)) return 0;
        StoreEdits(read);
        plat::EndDialog(dialog, 1);
      }
      return 0;  // Escape (kIdCancel) does nothing
    }
    default:
      return plat::DefWindowProc(dialog, message, wParam, lParam);
  }
}

plat::LResult EnterAmp(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                       plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog: {
      CompleteAmpOnOpening();
      char text[64];
      std::snprintf(text, sizeof text, "%f", double(Values().parameters[0]));
      text[9] = '\0';  // the gain shows its first 9 characters
      plat::SetDlgItemText(dialog, kValueEditParam0, text);
      ShowParameter(dialog, kValueEditParam1);
      ShowParameter(dialog, kValueEditParam2);
      KeepEditTexts(dialog);
      SubclassValueEdits(dialog);
      AmpPreviewFrame = MakeSketchFrame(dialog, kAmpPreviewFrame, DrawAmplifierPreview);
      return 1;
    }
    case plat::Msg::Paint:
      DrawAmplifierPreview(AmpPreviewFrame);
      return plat::DefWindowProc(dialog, message, wParam, lParam);
    case plat::Msg::Close:
      plat::EndDialog(dialog, 1);
      return 0;
    case plat::Msg::Destroy:
      RestoreValueEdits(dialog);
      AmpPreviewFrame = nullptr;
      return 0;
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      if (id == kValueEditParam0 || id == kValueEditParam1 || id == kValueEditParam2) {
        if (plat::HighWord(wParam) == plat::Notification::KillFocus)
          LeaveEdit(dialog, id);
        else
          plat::EnableDlgItem(dialog, id, true);
      } else if (id == plat::kIdOk) {
        std::array<float, 3> read{};
        if (!ReadEdits(dialog, &read)) return 0;
        CompleteAmpOnDone(&read);
        StoreEdits(read);
        plat::EndDialog(dialog, 1);
      }
      return 0;
    }
    default:
      return plat::DefWindowProc(dialog, message, wParam, lParam);
  }
}

plat::LResult EnterDR(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                      plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog: {
      float& p2 = Values().parameters[2];
      if (p2 < 1.0f) p2 = 0.0f;
      if (p2 > 5.0f) p2 = 5.0f;
      for (const char* row : kDriverKindTexts) plat::ListAddString(dialog, kDriverKindList, row);
      plat::ListSetCurSel(dialog, kDriverKindList, Element().driver_kind);
      const bool autoNodes = WorkingCadAutoMode() == 1;
      plat::EnableDlgItem(dialog, kDriverOutOfPhase, autoNodes);
      plat::CheckDlgButton(dialog, kDriverOutOfPhase, autoNodes && Element().inverted == 1);
      return 1;
    }
    case plat::Msg::Close:
      return 0;  // only "Done" closes it
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      if (id == kDriverKindList) {
        const int32_t row = plat::ListGetCaretIndex(dialog, kDriverKindList);
        Element().driver_kind = row;
        plat::SetWindowText(dialog, "Selected " + std::to_string(row));
      } else if (id == kDriverOutOfPhase) {
        Element().inverted = Toggle(Element().inverted);
        plat::CheckDlgButton(dialog, kDriverOutOfPhase, Element().inverted == 1);
      } else if (id == plat::kIdOk) {
        plat::EndDialog(dialog, 1);  // the element holds its kind; the project's are its own
      }
      return 0;
    }
    default:
      return plat::DefWindowProc(dialog, message, wParam, lParam);
  }
}

plat::LResult MonitorNode(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog: {
      const bool autoNodes = WorkingCadAutoMode() == 1;
      plat::EnableDlgItem(dialog, kMonitorNodeCheck, autoNodes);
      plat::EnableDlgItem(dialog, kMonitorOutOfPhase, autoNodes);
      plat::CheckDlgButton(dialog, kMonitorNodeCheck, autoNodes && Element().monitor_on == 1);
      plat::CheckDlgButton(dialog, kMonitorOutOfPhase, autoNodes && Element().inverted == 1);
      return 1;
    }
    case plat::Msg::Close:
      return 0;
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      if (id == kMonitorNodeCheck) {
        Element().monitor_on = Toggle(Element().monitor_on);
        plat::CheckDlgButton(dialog, id, Element().monitor_on == 1);
      } else if (id == kMonitorOutOfPhase) {
        Element().inverted = Toggle(Element().inverted);
        plat::CheckDlgButton(dialog, id, Element().inverted == 1);
      } else if (id == plat::kIdOk) {
        plat::EndDialog(dialog, 1);
      }
      return 0;
    }
    default:
      return plat::DefWindowProc(dialog, message, wParam, lParam);
  }
}

namespace {

// The preview's shared parts: the equivalence mark, the input and output lines and the
// amplifier triangle.
void AmplifierBody(plat::Dc& dc) {
  for (const int32_t y : {60, 65, 70}) {
    dc.MoveTo(45, y);
    dc.LineTo(55, y);
  }
  dc.MoveTo(70, 65);
  dc.LineTo(150, 65);
  static constexpr plat::Point kTriangle[] = {{150, 45}, {150, 105}, {200, 75}, {150, 45}};
  dc.Polyline(kTriangle, 4);
  dc.MoveTo(200, 75);
  dc.LineTo(260, 75);
}

void NodeDot(plat::Dc& dc, int32_t x, int32_t y) {
  const plat::Brush old = dc.SelectBrush(plat::SolidBrush(plat::Rgb(0, 0, 0)));
  dc.Ellipse(x - 2, y - 2, x + 3, y + 3);
  dc.SelectBrush(old);
}

}  // namespace

int32_t DrawAmplifierPreview(plat::Hwnd frame) {
  if (frame == nullptr || !plat::IsWindow(frame) || !CadTablesExist() || EditedElementIndex < 0 ||
      EditedElementIndex >= kCadMaxElements)
    return 0;
  plat::Dc* dc = plat::GetDc(frame);
  if (dc == nullptr) return 0;
  const plat::Rect r = plat::GetClientRect(frame);
  const plat::Brush fill = plat::SolidBrush(kSketchFill);
  dc->FillRect(r, fill);
  dc->FillRect({r.left + 80, r.top + 10, r.right - 20, r.bottom - 10}, fill);
  const plat::Pen oldPen = dc->SelectPen(SharedGdiObjects.PenBlack1);
  const plat::Font oldFont = dc->SelectFont(SharedGdiObjects.FontHelv);
  const plat::BkMode oldMode = dc->SetBkMode(plat::BkMode::Transparent);
  dc->SetTextColour(plat::Rgb(0, 0, 0));
  const int32_t type = Element().type;
  if (type == kCadDifferentialAmpRight || type == kCadDifferentialAmpLeft) {
    DrawDifferentialAmp(*dc, 140, 70);
    dc->TextOut(100, 12, "DIFFERENTIAL AMPLIFIER");
    dc->TextOut(100, 25, "GAIN = OPEN LOOP GAIN");
  } else if (type == kCadInvertingAmpRight || type == kCadInvertingAmpLeft) {
    DrawInvertingAmpRight(*dc, 10, 50);
    AmplifierBody(*dc);
    dc->MoveTo(150, 80);
    dc->LineTo(134, 80);
    dc->LineTo(134, 115);
    DrawGround(*dc, 134, 114);
    dc->TextOut(155, 53, "_");
    dc->TextOut(155, 73, "+");
    dc->TextOut(110, 12, "INVERTING AMPLIFIER");
    dc->TextOut(100, 25, "GAIN = OPEN LOOP GAIN");
  } else if (type == kCadNonInvertingAmpRight || type == kCadNonInvertingAmpLeft) {
    DrawNonInvertingAmpRight(*dc, 10, 50);
    AmplifierBody(*dc);
    DrawResistorH(*dc, 86, 114);
    DrawGround(*dc, 86, 114);
    DrawResistorH(*dc, 160, 114);
    dc->MoveTo(127, 114);
    dc->LineTo(158, 114);
    dc->MoveTo(134, 115);
    dc->LineTo(134, 80);
    dc->LineTo(150, 80);
    NodeDot(*dc, 134, 114);
    dc->MoveTo(202, 114);
    dc->LineTo(210, 114);
    dc->LineTo(210, 75);
    NodeDot(*dc, 211, 75);
    dc->TextOut(155, 57, "+");
    dc->TextOut(155, 69, "_");
    dc->TextOut(105, 95, "R2");
    dc->TextOut(170, 95, "R1");
    dc->TextOut(90, 12, "NON-INVERTING AMPLIFIER");
    dc->TextOut(110, 25, "GAIN = R1/R2 + 1");
  }
  dc->SetBkMode(oldMode);
  dc->SelectFont(oldFont);
  dc->SelectPen(oldPen);
  plat::ReleaseDc(frame, dc);
  return 0;
}

namespace {

// How far a symbol reaches around the line through its pins, pixels.
constexpr int32_t kSymbolReach = 25;

// The element's symbol on the screen: the box of its pins in the schematic window, widened by
// the reach of a symbol, so that its value dialog opens beside it (plat::OpenNextDialogNear).
plat::Rect ElementOnScreen(plat::Hwnd schematic, const CadElementRecord& r) {
  int32_t left = std::min(r.pin1_x, r.pin2_x), right = std::max(r.pin1_x, r.pin2_x);
  int32_t top = std::min(r.pin1_y, r.pin2_y), bottom = std::max(r.pin1_y, r.pin2_y);
  if (r.pin3_x != 0 || r.pin3_y != 0) {
    left = std::min(left, r.pin3_x);
    right = std::max(right, r.pin3_x);
    top = std::min(top, r.pin3_y);
    bottom = std::max(bottom, r.pin3_y);
  }
  const plat::Point at = plat::ClientToScreen(
      schematic,
      {left - CadScrollOffsets[0] - kSymbolReach, top - CadScrollOffsets[1] - kSymbolReach});
  return {at.x, at.y, at.x + right - left + 2 * kSymbolReach,
          at.y + bottom - top + 2 * kSymbolReach};
}

}  // namespace

int32_t EditComponentValue(int32_t element) {
  if (element < 0 || element >= kCadMaxElements || !CadTablesExist()) return 0;
  EditedElementIndex = element;
  const plat::Hwnd owner = WindowHandle(kWinCadEditor);
  const int32_t type = CadElements[element]->type;
  // Each value dialog opens next to its element, leaving the element in view.
  const auto nearElement = [&] {
    if (owner != nullptr) plat::OpenNextDialogNear(ElementOnScreen(owner, *CadElements[element]));
  };
  if (const plat::DialogTemplate* t = ValueTemplateOf(type)) {
    nearElement();
    plat::DialogBox(*t, owner, EnterValueDialog);
    BuildComponentLabels();
  } else if (type == kCadInvertingAmpRight || type == kCadInvertingAmpLeft ||
             type == kCadNonInvertingAmpRight || type == kCadNonInvertingAmpLeft ||
             type == kCadDifferentialAmpRight || type == kCadDifferentialAmpLeft) {
    nearElement();
    plat::DialogBox(EnterAmpTemplate(), owner, EnterAmp);
    BuildComponentLabels();
  } else if (type == kCadDriver || type == kCadMonitorNode) {
    nearElement();
    if (type == kCadDriver)
      plat::DialogBox(EnterDRTemplate(), owner, EnterDR);
    else
      plat::DialogBox(MonitorNodeTemplate(), owner, MonitorNode);
    RepaintSchematicComponentValueDialogs();
    AutoAssignDriverNodes();
    for (const plat::Hwnd page : {CadNodesPage, SystemNodesPage})
      if (page != nullptr) plat::SendMessage(page, plat::Msg::InitDialog, 0, 0);
  } else if (type == kCadSuperComponent || type == kCadFilterModule) {
    nearElement();
    const intptr_t result = type == kCadSuperComponent
                                ? plat::DialogBox(EnterTDelTemplate(), owner, EnterTDel)
                                : plat::DialogBox(EnterBehringerTemplate(), owner, EnterBehringer);
    RepaintSchematicComponentValueDialogs();
    if (result == 2) return 0;
    if (type == kCadSuperComponent && FinishSuperComponentEdit(element, owner) != 0) return 1;
  }
  for (int32_t i = 0; i < kCadMaxElements; ++i) *ZoomValueRecords[i] = *CadValueRecords[i];
  RebuildTweakList();
  return 0;
}

void InstallComponentValueDialogs() {
  CadValueEditorHook = [](int32_t element) { EditComponentValue(element); };
}

}  // namespace kv
