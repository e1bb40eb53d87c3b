// The dialogs of the transient-perfect block and of the Linkwitz transformer, and their two
// generators. The block is built whenever its dialog closes; the transformer only after
// "Load Filter", so closing its dialog any other way cancels.
#include "crossover/networks/filter_gen_blocks.h"

#include <cstdio>
#include <string>

#include "crossover/networks/filter_generators.h"
#include "crossover/networks/filter_templates.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_filter_blocks.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/program_messages.h"
#include "shell/screen_copy.h"

namespace kv {

LinkwitzTransformerInputs LinkwitzTransformerFigures{};

namespace {

constexpr int32_t kEditChars = 10;  // characters read back from an edit
constexpr const char* kTpParameterError = "TP Crossover Parameter Error";

std::string Format(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

float ReadEdit(plat::Hwnd dialog, int32_t id, char (&buffer)[11]) {
  char text[kEditChars + 1] = {};
  plat::GetDlgItemText(dialog, id, text, sizeof text);
  CopyFieldText(buffer, FieldText(text));
  return static_cast<float>(ParseFieldNumber(buffer));
}

float ReadEdit(plat::Hwnd dialog, int32_t id) {
  char buffer[11] = {};
  return ReadEdit(dialog, id, buffer);
}

// ---- TPCrossover --------------------------------------------------------------------------

struct TpField {
  int32_t id;
  char (TpCrossoverParametersRecord::*text)[11];
  float TpBlockParameters::*value;
};
constexpr TpField kTpFields[] = {
    {kTpFc, &TpCrossoverParametersRecord::fc, &TpBlockParameters::fc},
    {kTpOverlap, &TpCrossoverParametersRecord::overlap, &TpBlockParameters::overlap},
    {kTpQf, &TpCrossoverParametersRecord::qf, &TpBlockParameters::qf},
    {kTpLowPass, &TpCrossoverParametersRecord::low_pass, &TpBlockParameters::f_low},
    {kTpHighPass, &TpCrossoverParametersRecord::high_pass, &TpBlockParameters::f_high},
    {kTpGain, &TpCrossoverParametersRecord::gain, &TpBlockParameters::gain},
    {kTpQe, &TpCrossoverParametersRecord::qe, &TpBlockParameters::qe},
};

void ConvertTpTexts() {
  TpCrossoverParametersRecord& p = TpCrossoverParameters;
  for (const TpField& f : kTpFields)
    p.values.*f.value = static_cast<float>(ParseFieldNumber(p.*f.text));
}

// Fc or the overlap changed: the derived figures follow when both are in range.
void DeriveTpEdits(plat::Hwnd dialog) {
  TpBlockParameters& v = TpCrossoverParameters.values;
  if (!(v.fc > 10 && v.overlap > 1.2f)) return;
  DeriveTpBlockParameters(v);
  plat::SetDlgItemText(dialog, kTpLowPass, Format("%.1f", v.f_low));
  plat::SetDlgItemText(dialog, kTpHighPass, Format("%.1f", v.f_high));
  plat::SetDlgItemText(dialog, kTpQf, Format("%.4f", v.qf));
  plat::SetDlgItemText(dialog, kTpQe, Format("%.4f", v.qe));
  plat::SetDlgItemText(dialog, kTpGain, Format("%.4f", v.gain));
}

void TpDone(plat::Hwnd dialog) {
  TpCrossoverParametersRecord& p = TpCrossoverParameters;
  for (const TpField& f : kTpFields) p.values.*f.value = ReadEdit(dialog, f.id, p.*f.text);
  if (TpBlockParametersValid(p.values))
    plat::EndDialog(dialog, kTpDone);
  else
    WarnUser(dialog, kTpParameterError);
}

// ---- LinkwitzRiley ------------------------------------------------------------------------

void ReadLinkwitzFigures(plat::Hwnd dialog) {
  LinkwitzTransformerInputs& f = LinkwitzTransformerFigures;
  f.fo = ReadEdit(dialog, kLrFo);
  f.qo = ReadEdit(dialog, kLrQo);
  f.fp = ReadEdit(dialog, kLrFp);
  f.qp = ReadEdit(dialog, kLrQp);
  f.c1_uf = ReadEdit(dialog, kLrC1);
}

void CalculateLinkwitz(plat::Hwnd dialog) {
  ReadLinkwitzFigures(dialog);
  LinkwitzTransformerValues v{};
  if (!ComputeLinkwitzTransformer(LinkwitzTransformerFigures, v)) {
    WarnUser(dialog, kMsgDataError);
    return;
  }
  plat::SetDlgItemText(dialog, kLrR23, Format("%.2f", v.r23));
  plat::SetDlgItemText(dialog, kLrC4, Format("%.6f", v.c4_f * 1e6));
  plat::SetDlgItemText(dialog, kLrR89, Format("%.2f", v.r89));
  plat::SetDlgItemText(dialog, kLrR05, Format("%.2f", v.r05));
  plat::SetDlgItemText(dialog, kLrC10, Format("%.6f", v.c10_f * 1e6));
  plat::SetDlgItemText(dialog, kLrC1Out, Format("%.6f", v.c1_f * 1e6));
}

TpCrossoverParametersRecord DefaultTpCrossoverParameters() {
  TpCrossoverParametersRecord p{};
  CopyFieldText(p.fc, "1000.0");
  CopyFieldText(p.overlap, "2.00");
  CopyFieldText(p.qf, "0.40");
  CopyFieldText(p.low_pass, "2000.0");
  CopyFieldText(p.high_pass, "500.0");
  CopyFieldText(p.gain, "1.417");
  CopyFieldText(p.qe, "0.333");
  for (const TpField& f : kTpFields)
    p.values.*f.value = static_cast<float>(ParseFieldNumber(p.*f.text));
  return p;
}

}  // namespace

TpCrossoverParametersRecord TpCrossoverParameters = DefaultTpCrossoverParameters();

void SetDefaultTpCrossoverParameters() {
  TpCrossoverParameters = DefaultTpCrossoverParameters();
}

plat::LResult TPCrossover(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog: {
      const TpCrossoverParametersRecord texts = TpCrossoverParameters;
      for (const TpField& f : kTpFields)
        plat::SetDlgItemText(dialog, f.id, std::string(FieldText(texts.*f.text)));
      // Setting the Fc and overlap edits derived the other figures; the kept texts win.
      TpCrossoverParameters = texts;
      ConvertTpTexts();
      plat::SetFocus(plat::GetDlgItem(dialog, kTpFc));
      return 1;
    }
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 0;
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      TpCrossoverParametersRecord& p = TpCrossoverParameters;
      switch (id) {
        case kTpFc:
          plat::EnableDlgItem(dialog, id, true);
          p.values.fc = ReadEdit(dialog, id, p.fc);
          DeriveTpEdits(dialog);
          break;
        case kTpOverlap:
          plat::EnableDlgItem(dialog, id, true);
          p.values.overlap = ReadEdit(dialog, id, p.overlap);
          DeriveTpEdits(dialog);
          break;
        case kTpQf:
        case kTpLowPass:
        case kTpHighPass:
        case kTpGain:
        case kTpQe:
          plat::EnableDlgItem(dialog, id, true);
          break;
        case kTpExample: {
          const std::pair<int32_t, const char*> example[] = {
              {kTpFc, "1000.0"},      {kTpOverlap, "2.0"}, {kTpQf, "0.40"}, {kTpLowPass, "2000.0"},
              {kTpHighPass, "500.0"}, {kTpGain, "1.417"},  {kTpQe, "0.333"}};
          for (const auto& [edit, text] : example) plat::SetDlgItemText(dialog, edit, text);
          plat::SetFocus(plat::GetDlgItem(dialog, kTpFc));
          break;
        }
        case kTpPrint:
          if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
          break;
        case kTpDone:
          TpDone(dialog);
          break;
        case plat::kIdCancel:  // the close box and Escape: leave without building
          plat::EndDialog(dialog, plat::kIdCancel);
          break;
        default:
          break;
      }
      return 0;
    }
    default:
      return plat::DefWindowProc(dialog, message, wParam, lParam);
  }
}

int32_t BuildTpActiveFilter() {
  return ApplyFilterPlan(PlanTpActiveFilter(TpCrossoverParameters.values));
}

// The block is built only from figures "Done" accepted; leaving the dialog otherwise builds
// nothing and returns 1.
int32_t ShowTPCrossover(plat::Hwnd schematic) {
  if (plat::DialogBox(TPCrossoverTemplate(), schematic, TPCrossover) != kTpDone) return 1;
  BuildTpActiveFilter();
  return 0;
}

plat::LResult LinkwitzRiley(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                            plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog: {
      const LinkwitzTransformerInputs f = LinkwitzTransformerFigures;
      plat::SetDlgItemText(dialog, kLrFo, Format("%.2f", f.fo));
      plat::SetDlgItemText(dialog, kLrQo, Format("%.4f", f.qo));
      plat::SetDlgItemText(dialog, kLrFp, Format("%.2f", f.fp));
      plat::SetDlgItemText(dialog, kLrQp, Format("%.4f", f.qp));
      plat::SetDlgItemText(dialog, kLrC1, Format("%.6f", f.c1_uf));
      plat::SetFocus(plat::GetDlgItem(dialog, kLrFo));
      return 1;
    }
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 0;
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      switch (id) {
        case kLrFo:
        case kLrQo:
        case kLrFp:
        case kLrQp:
        case kLrC1:
          plat::EnableDlgItem(dialog, id, true);
          break;
        case kLrLoadFilter:
          ReadLinkwitzFigures(dialog);
          plat::EndDialog(dialog, kLrLoadFilter);
          break;
        case kLrCalculate:
          CalculateLinkwitz(dialog);
          break;
        case kLrExample: {
          const std::pair<int32_t, const char*> example[] = {
              {kLrFo, "70.0"}, {kLrQo, "2.0"}, {kLrFp, "20.0"}, {kLrQp, "2.0"}, {kLrC1, "0.0100"}};
          for (const auto& [edit, text] : example) plat::SetDlgItemText(dialog, edit, text);
          plat::SetFocus(plat::GetDlgItem(dialog, kLrFo));
          CalculateLinkwitz(dialog);
          break;
        }
        case kLrPrint:
          if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
          break;
        default:
          break;  // the dialog ends only through "Load Filter"
      }
      return 0;
    }
    default:
      return plat::DefWindowProc(dialog, message, wParam, lParam);
  }
}

int32_t BuildLinkwitzTransformer() {
  const FilterPlan plan = PlanLinkwitzTransformer(LinkwitzTransformerFigures);
  if (plan.Refused()) {
    WarnUser(FrameWindow, plan.message);
    return 1;
  }
  return ApplyFilterPlan(plan);
}

int32_t ShowLinkwitzRiley(plat::Hwnd schematic) {
  if (plat::DialogBox(LinkwitzRileyTemplate(), schematic, LinkwitzRiley) == kLrLoadFilter)
    BuildLinkwitzTransformer();
  return 0;
}

}  // namespace kv
