// The three reference pages of the enclosure alignment optimizer. A page proposes a box from
// the current driver when it opens, keeps its fields in the shared page texts, draws reference
// curves into the optimizer plot and arms the container's timer for a series of runs.
#include <cmath>
#include <cstdio>
#include <string>

#include "enclosure/screens/edit_bp2_reference_page.h"
#include "enclosure/screens/edit_sealed_reference_page.h"
#include "enclosure/screens/edit_vented_reference_page.h"
#include "enclosure/screens/enclosure_optimizer_runs.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/dialog_optimizer_pages.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kFirstTimer = 3028;  // + box type
constexpr uint32_t kTickMs = 100;

// One page's controls: its list, its buttons and its fields with their page texts.
struct FieldText {
  int32_t id, text;
};
struct PageLayout {
  int32_t box, list, reference, optimise;
  FieldText fields[6];
  int32_t fieldCount;
};
constexpr PageLayout kLayouts[3] = {
    {kOptSealed,
     kSealedList,
     kSealedReference,
     kSealedOptimise,
     {{kSealedF3, kTextF3}, {kSealedVbox, kTextVbox}},
     2},
    {kOptVented,
     kVentedList,
     kVentedReference,
     kVentedOptimise,
     {{kVentedF3, kTextF3}, {kVentedFbox, kTextFbox}, {kVentedVbox, kTextVbox}},
     3},
    {kOptBandpass,
     kBandpassList,
     kBandpassReference,
     kBandpassOptimise,
     {{kBandpassRearF3, kTextF3},
      {kBandpassRearFbox, kTextFbox},
      {kBandpassRearVbox, kTextVbox},
      {kBandpassFrontF3, kTextUpperF3},
      {kBandpassFrontFbox, kTextFrontFbox},
      {kBandpassFrontVbox, kTextFrontVbox}},
     6}};

// Band-pass alignments: rear F[3dB], front F[3dB], rear Fbox, front Fbox, as multiples of Fs.
constexpr double kBandpassDefaults[3][4] = {
    {0.7, 6.5, 0.8, 6.0}, {0.5, 7.5, 0.6, 6.5}, {0.4, 10.0, 0.5, 9.0}};

// The texts the fields held when last shown or left accepted, what a refused text gives way to.
std::string KeptPageTexts[6];

// "Variable-Qtc 2nd Order", the sealed alignment that reads the Qtc edit.
constexpr int32_t kVariableQtcAlignment = 6;

// The driver record's Qtc text, whole.
std::string StoredQtcText() {
  return std::string(
      kv::FieldText(DriverField(*CurrentDriverRecord, kFieldVariableQtc), kDriverParameterTextSize));
}
// The Qtc text when the edit was last shown or left accepted, what a refused text gives way to.
std::string KeptQtcText;

void Propose(plat::Hwnd page, int32_t id, int32_t text, double value) {
  SetOptimizerPageText(text, DerivedValueText("%.2f", value).c_str());
  plat::SetDlgItemText(page, id, EnclosureOptimizerPageTexts[text]);
  KeptPageTexts[text] = EnclosureOptimizerPageTexts[text];
}

// The vented corner of an alignment that fixes it from Fs; other alignments keep `corner`.
double VentedCorner(int32_t alignment, double fs, double corner) {
  switch (alignment) {
    case 2:
      return 0.8 * fs;
    case 4:
      return 0.65 * fs;
    case 7:
      return 0.46 * fs;
    case 11:
      return 1.0 * fs;
    case 12:
      return 1.77 * fs;
    default:
      return corner;
  }
}

void ProposeBandpassCorners(plat::Hwnd page, double fs) {
  const double* m = kBandpassDefaults[EnclosureOptimizerAlignment[kOptBandpass]];
  Propose(page, kBandpassRearF3, kTextF3, m[0] * fs);
  Propose(page, kBandpassFrontF3, kTextUpperF3, m[1] * fs);
  Propose(page, kBandpassRearFbox, kTextFbox, m[2] * fs);
  Propose(page, kBandpassFrontFbox, kTextFrontFbox, m[3] * fs);
}

// The corners a page proposes; a run under way keeps its own (the page may open while the run
// handles its messages between trials).
void SetCorners(double corner, double upper) {
  if (EnclosureOptimizerSearching) return;
  EnclosureFit.corner = float(corner);
  EnclosureFit.upperCorner = float(upper);
}

void Keep(int32_t text) {
  KeptPageTexts[text] = EnclosureOptimizerPageTexts[text];
}

// The proposals of the driver's values into the page texts and fields.
void ProposeFields(plat::Hwnd page, const PageLayout& p) {
  const OptimizerDriverValues dv = ReadOptimizerDriver();
  if (p.box == kOptSealed && CurrentDriverRecord != nullptr) {
    KeptQtcText = StoredQtcText();
    plat::SetDlgItemText(page, kSealedQtc, KeptQtcText);
  }
  int32_t count = 0;
  const char* const* texts = OptimizerAlignmentTexts(p.box, &count);
  for (int32_t i = 0; i < count; ++i) plat::ListAddString(page, p.list, texts[i]);
  plat::ListSetCurSel(page, p.list, EnclosureOptimizerAlignment[p.box]);
  if (!(dv.fs > 0.0) || !(dv.qts > 0.0) || !(dv.vas > 0.0) || !(dv.sensitivity > 0.0)) return;

  const double fs = dv.fs, qts = dv.qts, vas = dv.vas;
  if (p.box == kOptSealed) {
    const double corner = fs / std::sqrt(qts);
    SetCorners(corner, EnclosureFit.upperCorner);
    Propose(page, kSealedF3, kTextF3, corner);
    Propose(page, kSealedVbox, kTextVbox, 10.0 * vas * qts * qts);
  } else if (p.box == kOptVented) {
    Propose(page, kVentedVbox, kTextVbox, 15.0 * vas * std::pow(qts, 2.87));
    Propose(page, kVentedFbox, kTextFbox, 0.42 * fs / std::pow(qts, 0.9));
    const double corner =
        VentedCorner(EnclosureOptimizerAlignment[kOptVented], fs, 0.28 * fs / std::pow(qts, 1.4));
    SetCorners(corner, EnclosureFit.upperCorner);
    Propose(page, kVentedF3, kTextF3, corner);
  } else {
    Propose(page, kBandpassRearVbox, kTextVbox, 15.0 * vas * std::pow(qts, 2.87));
    Propose(page, kBandpassFrontVbox, kTextFrontVbox, 5.0 * vas * std::pow(qts, 2.87));
    ProposeBandpassCorners(page, fs);
    SetCorners(OptimizerPageValue(kTextF3), OptimizerPageValue(kTextUpperF3));
  }
}

void OnInit(plat::Hwnd page, const PageLayout& p) {
  if (!EnclosureOptimizerSearching) ResetEnclosureFit();
  ProposeFields(page, p);
  for (int32_t i = 0; i < p.fieldCount; ++i)
    KeptPageTexts[p.fields[i].text] = plat::GetDlgItemText(page, p.fields[i].id);
}

// Says the refusal of a field's text and puts back, into the edit and the page text, the text
// kept when the field was last shown or left accepted.
void Refuse(plat::Hwnd page, const FieldText& f, const std::string& fault) {
  plat::MessageBox(page, fault, "Kelvanora Message", plat::MbIcon::Warning);
  SetOptimizerPageText(f.text, KeptPageTexts[f.text].c_str());
  plat::SetDlgItemText(page, f.id, KeptPageTexts[f.text]);
}

// The sealed page's Qtc edit, whole: kept when accepted; else false after its refusal, which
// puts the kept text back into the edit and the driver record.
bool QtcAccepted(plat::Hwnd page) {
  const std::string text = plat::GetDlgItemText(page, kSealedQtc);
  const std::string fault = SealedQtcTextFault(text);
  if (fault.empty()) {
    KeptQtcText = text;
    return true;
  }
  plat::MessageBox(page, fault, "Kelvanora Message", plat::MbIcon::Warning);
  CopyFieldText(DriverField(*CurrentDriverRecord, kFieldVariableQtc), kDriverParameterTextSize,
                KeptQtcText);
  plat::SetDlgItemText(page, kSealedQtc, KeptQtcText);
  return false;
}

// Every field's whole text before a reference or a series: false, after the first refusal,
// when one is not a number its range takes (the Qtc when the variable-Qtc alignment uses it).
bool ReadFields(plat::Hwnd page, const PageLayout& p) {
  if (p.box == kOptSealed && EnclosureOptimizerAlignment[kOptSealed] == kVariableQtcAlignment &&
      CurrentDriverRecord != nullptr && !QtcAccepted(page))
    return false;
  for (int32_t i = 0; i < p.fieldCount; ++i) {
    const std::string text = plat::GetDlgItemText(page, p.fields[i].id);
    if (const std::string fault = OptimizerPageTextFault(p.fields[i].text, text); !fault.empty()) {
      Refuse(page, p.fields[i], fault);
      return false;
    }
    SetOptimizerPageText(p.fields[i].text, text.c_str());
    Keep(p.fields[i].text);
  }
  return true;
}

void OnListChange(plat::Hwnd page, const PageLayout& p) {
  const int32_t index = plat::ListGetCaretIndex(page, p.list);
  if (index < 0) return;
  EnclosureOptimizerAlignment[p.box] = index;
  const double fs = ReadOptimizerDriver().fs;
  if (p.box == kOptVented) {
    const double corner = VentedCorner(index, fs, EnclosureFit.corner);
    SetCorners(corner, EnclosureFit.upperCorner);
    Propose(page, kVentedF3, kTextF3, corner);
  } else if (p.box == kOptBandpass) {
    ProposeBandpassCorners(page, fs);
  }
}

void OnReference(plat::Hwnd page, const PageLayout& p) {
  plat::Hwnd plot = EnclosureOptimizerPlotWindow();
  if (plot == nullptr || EnclosureOptimizerSearching || !ReadFields(page, p)) return;
  EnclosureFit.corner = float(OptimizerPageValue(kTextF3));
  if (p.box == kOptBandpass) EnclosureFit.upperCorner = float(OptimizerPageValue(kTextUpperF3));
  int32_t& counter = EnclosureOptimizerSlotCounter[p.box];
  SetOptimizerSlotVisible(OptimizerReferenceSlot(p.box, counter), true);
  ComputeOptimizerReferenceShown(p.box);
  if (plat::Dc* dc = plat::GetDc(plot)) {
    DrawOptimizerCurve(*dc);
    plat::ReleaseDc(plot, dc);
  }
  counter = (counter + 1) % 5;
}

void OnOptimise(plat::Hwnd page, const PageLayout& p) {
  plat::Hwnd container = WindowHandle(kWinEnclosureOptimizationBox);
  if (EnclosureOptimizerPlotWindow() == nullptr || container == nullptr ||
      !plat::IsWindow(container) || EnclosureOptimizerSearching || !ReadFields(page, p))
    return;
  SetOptimizerSlotVisible(OptimizerReferenceSlot(p.box, EnclosureOptimizerSlotCounter[p.box]),
                          true);
  for (int32_t t = 0; t < 3; ++t) plat::KillTimer(container, uintptr_t(kFirstTimer + t));
  EnclosureOptimizerBoxType = p.box;
  EnclosureOptimizerRun = 0;
  // Rows of an earlier series must not compete in this one's final choice.
  ClearOptimizerRows();
  if (plat::Hwnd list = EnclosureOptimizerListOwner; list != nullptr && plat::IsWindow(list)) {
    plat::ListResetContent(list, kOptimizerResultList);
    for (int32_t r = 0; r < kOptimizerRuns; ++r)
      plat::ListAddString(list, kOptimizerResultList, EnclosureOptimizerResultTexts[r]);
  }
  plat::SetTimer(container, uintptr_t(kFirstTimer + p.box), kTickMs);
}

void OnFieldChange(plat::Hwnd page, const PageLayout& p, int32_t id) {
  if (id == kSealedQtc && p.box == kOptSealed) {
    // A keystroke reaches the record only when the whole text is a Qtc.
    if (CurrentDriverRecord == nullptr) return;
    const std::string text = plat::GetDlgItemText(page, id);
    if (SealedQtcTextFault(text).empty())
      CopyFieldText(DriverField(*CurrentDriverRecord, kFieldVariableQtc), kDriverParameterTextSize,
                    text);
    return;
  }
  // A field's text is taken whole as it is typed while its range accepts it.
  for (int32_t i = 0; i < p.fieldCount; ++i)
    if (p.fields[i].id == id) {
      const std::string text = plat::GetDlgItemText(page, id);
      if (OptimizerPageTextFault(p.fields[i].text, text).empty())
        SetOptimizerPageText(p.fields[i].text, text.c_str());
    }
}

void OnFieldLeft(plat::Hwnd page, const PageLayout& p, int32_t id) {
  if (id == kSealedQtc && p.box == kOptSealed && CurrentDriverRecord != nullptr) {
    QtcAccepted(page);
    return;
  }
  for (int32_t i = 0; i < p.fieldCount; ++i) {
    if (p.fields[i].id != id) continue;
    const std::string text = plat::GetDlgItemText(page, id);
    if (const std::string fault = OptimizerPageTextFault(p.fields[i].text, text); !fault.empty())
      Refuse(page, p.fields[i], fault);
    else
      Keep(p.fields[i].text);
  }
}

plat::LResult PageProc(const PageLayout& p, plat::Hwnd page, plat::Message message,
                       plat::WParam wParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      OnInit(page, p);
      return 1;
    case plat::Msg::RButtonDown:
      if (FrameWindow != nullptr) CopyScreenToClipboard(FrameWindow);
      return 0;
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      const uint32_t code = plat::HighWord(wParam);
      if (code == plat::Notification::EditChange) {
        OnFieldChange(page, p, id);
      } else if (code == plat::Notification::KillFocus) {
        OnFieldLeft(page, p, id);
      } else if (id == p.list && code == plat::Notification::SelChange) {
        OnListChange(page, p);
      } else if (code == plat::Notification::Clicked) {
        if (id == p.reference) OnReference(page, p);
        if (id == p.optimise) OnOptimise(page, p);
        if (id == kOptimizerPageAbort && EnclosureOptimizerSearching)
          EnclosureOptimizerAbortRequested = true;
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace

plat::LResult EditSealedReference(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                  plat::LParam) {
  return PageProc(kLayouts[kOptSealed], page, message, wParam);
}

plat::LResult EditVentedReference(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                  plat::LParam) {
  return PageProc(kLayouts[kOptVented], page, message, wParam);
}

plat::LResult EditBP2Reference(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                               plat::LParam) {
  return PageProc(kLayouts[kOptBandpass], page, message, wParam);
}

}  // namespace kv
