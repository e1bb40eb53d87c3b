// The dialogs of the transient-perfect block and of the Linkwitz transformer, and their two
// generators. The block is built whenever its dialog closes; the transformer only after
// "Load Filter", so closing its dialog any other way cancels.
#include "crossover/networks/filter_gen_blocks.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <utility>

#include "crossover/networks/filter_generators.h"
#include "crossover/networks/filter_templates.h"
#include "data/driver_file.h"
#include "data/optimizer_target_settings.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_filter_blocks.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/print_capture.h"
#include "shell/program_messages.h"
#include "shell/screen_copy.h"

namespace kv {

LinkwitzTransformerInputs LinkwitzTransformerFigures{};

namespace {

constexpr int32_t kEditChars = 10;  // characters an edit holds and its field keeps
constexpr const char* kTpParameterError = "TP Crossover Parameter Error";

std::string Format(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// A figure of the two dialogs: its edit, the name its messages give and its range. The lower
// ends are 0: a figure the block or the transformer cannot use (any zero, and the block's own
// limits) is in range and answered by the dialog's own "TP Crossover Parameter Error" or "Data
// Error". A figure the designs divide by takes 0 or a value from `least`, the last digit the
// dialog shows it with.
struct BlockFigure {
  int32_t id;
  const char* name;
  double high;
  const char* unit;
  double least = 0.0;
};
// The block's figures are the files' crossover designer texts, whose ranges the file readers
// share (project_numbers::kTpBlockFigures, in the files' order).
constexpr BlockFigure TpFigure(int32_t id, int32_t figure) {
  const ProjectNumberRange& range = project_numbers::kTpBlockFigures[figure];
  return {id, range.name, range.high, range.unit, range.least};
}
constexpr BlockFigure kTpFigures[] = {
    TpFigure(kTpFc, 0),       TpFigure(kTpOverlap, 1), TpFigure(kTpQf, 2), TpFigure(kTpLowPass, 3),
    TpFigure(kTpHighPass, 4), TpFigure(kTpGain, 5),    TpFigure(kTpQe, 6),
};
constexpr bool TpRangesStartAtZero() {
  for (const ProjectNumberRange& range : project_numbers::kTpBlockFigures)
    if (range.low != 0.0) return false;
  return std::size(project_numbers::kTpBlockFigures) == std::size(kTpFigures);
}
static_assert(TpRangesStartAtZero());
// The transformer's frequencies end where the target span does, its Qs where the block's do;
// C1 ends at the generators' largest seed capacitor. Each is divided by: 0 or from the last
// digit the dialog shows it with (Fo and Fp "%.2f", the Qs "%.4f"), C1 from the generators'
// smallest seed capacitor.
constexpr double kBlockHighestHz = kTargetSpanHighestHz;
constexpr BlockFigure kLrFigures[] = {
    {kLrFo, "Fo", kBlockHighestHz, "Hz", 0.01},
    {kLrQo, "Qo", 100.0, "", project_numbers::kTpLeastQ},
    {kLrFp, "Fp", kBlockHighestHz, "Hz", 0.01},
    {kLrQp, "Qp", 100.0, "", project_numbers::kTpLeastQ},
    {kLrC1, "C1", project_numbers::kFilterCo.high, "uF", project_numbers::kFilterCo.low},
};

const BlockFigure* FigureOf(std::span<const BlockFigure> figures, int32_t id) {
  for (const BlockFigure& f : figures)
    if (f.id == id) return &f;
  return nullptr;
}

std::string FigureTextFault(const BlockFigure& f, const std::string& text, double* value) {
  return LeastValueTextFault(f.name, text.c_str(), 0.0, f.least, f.high, f.unit, value);
}

// The figure's range, then its field's length: a longer text is refused whole, never kept cut.
EditTextCheck CheckOf(const BlockFigure& f) {
  return WithinField(f.name, size_t(kEditChars),
                     [&f](const std::string& text) { return FigureTextFault(f, text, nullptr); });
}

// At the dialog's start, and after the dialog itself wrote the texts: the text each edit shows
// is the last accepted one.
void KeepFigureTexts(plat::Hwnd dialog, std::span<const BlockFigure> figures) {
  for (const BlockFigure& f : figures) KeptTextOf(dialog, f.id) = {WholeEditText(dialog, f.id), false};
}

// Before a command reads the figures: the first refused edit is named and given back its last
// accepted text. True when one was refused.
bool RefuseFigureTexts(plat::Hwnd dialog, std::span<const BlockFigure> figures) {
  for (const BlockFigure& f : figures)
    if (RefuseEditText(dialog, f.id, CheckOf(f), KeptTextOf(dialog, f.id))) return true;
  return false;
}

// The figure of an edit whose text the check passed, as a float.
float ReadFigure(plat::Hwnd dialog, const BlockFigure& f) {
  double value = 0.0;
  FigureTextFault(f, WholeEditText(dialog, f.id), &value);
  return static_cast<float>(value);
}

float ReadFigure(plat::Hwnd dialog, const BlockFigure& f, char (&buffer)[11]) {
  CopyFieldText(buffer, WholeEditText(dialog, f.id));
  return ReadFigure(dialog, f);
}

// ---- TPCrossover --------------------------------------------------------------------------

// The block's texts are the working crossover designer texts, row k the figure k of
// kTpFigures; its floats are converted from them.
using TpTexts = char[7][11];
static_assert(sizeof(TpTexts) == sizeof(DesignWorkingState::crossover_designer_texts));

TpTexts& WorkingTpTexts() {
  return WorkingDesign.crossover_designer_texts;
}

struct TpField {
  int32_t id;
  float TpBlockParameters::*value;
};
constexpr TpField kTpFields[] = {
    {kTpFc, &TpBlockParameters::fc},           {kTpOverlap, &TpBlockParameters::overlap},
    {kTpQf, &TpBlockParameters::qf},           {kTpLowPass, &TpBlockParameters::f_low},
    {kTpHighPass, &TpBlockParameters::f_high}, {kTpGain, &TpBlockParameters::gain},
    {kTpQe, &TpBlockParameters::qe},
};

constexpr bool TpFieldsFollowTheFigures() {
  if (std::size(kTpFields) != std::size(kTpFigures)) return false;
  for (size_t i = 0; i < std::size(kTpFields); ++i)
    if (kTpFields[i].id != kTpFigures[i].id) return false;
  return true;
}
static_assert(TpFieldsFollowTheFigures());

// The texts into the floats. The texts are ones the dialog accepted or a file reader passed; a
// refused one (only ever set by hand) leaves its float as it was.
void ConvertTpTexts(const TpTexts& texts, TpBlockParameters& values) {
  for (size_t i = 0; i < std::size(kTpFields); ++i) {
    double value = 0.0;
    if (FigureTextFault(kTpFigures[i], std::string(FieldText(texts[i])), &value).empty())
      values.*kTpFields[i].value = static_cast<float>(value);
  }
}

// Fc or the overlap changed: the derived figures follow when both are in range.
void DeriveTpEdits(plat::Hwnd dialog) {
  TpBlockParameters& v = TpCrossoverParameters;
  if (!(v.fc > 10 && v.overlap > 1.2f)) return;
  DeriveTpBlockParameters(v);
  const std::pair<int32_t, std::string> derived[] = {
      {kTpLowPass, Format("%.1f", v.f_low)}, {kTpHighPass, Format("%.1f", v.f_high)},
      {kTpQf, Format("%.4f", v.qf)},         {kTpQe, Format("%.4f", v.qe)},
      {kTpGain, Format("%.4f", v.gain)}};
  for (const auto& [id, text] : derived) {
    plat::SetDlgItemText(dialog, id, text);
    KeptTextOf(dialog, id) = {text, false};
  }
}

// Fc or the overlap typed: a key whose whole text is in range reaches the field and the
// derived figures; a text longer than the field gives them back the text accepted before the
// keys, never the part of it a key stored on the way; leaving the edit with a refused text shows
// the message and puts the last accepted one back into the edit (whose change brings it to the
// field) and the field.
void TpKeyEdit(plat::Hwnd dialog, int32_t id, uint32_t code) {
  const bool fc = id == kTpFc;
  const BlockFigure& figure = *FigureOf(kTpFigures, id);
  char (&text)[11] = WorkingTpTexts()[fc ? 0 : 1];
  float& value = fc ? TpCrossoverParameters.fc : TpCrossoverParameters.overlap;
  double number = 0.0;
  KeptText& kept = KeptTextOf(dialog, id);
  const auto give_back_kept = [&] {
    CopyFieldText(text, kept.text);
    FigureTextFault(figure, kept.text, &number);
    value = static_cast<float>(number);
  };
  if (code == plat::Notification::KillFocus) {
    if (RefuseEditText(dialog, id, CheckOf(figure), kept)) give_back_kept();
    return;
  }
  if (code == plat::Notification::EditChange && kept.typing &&
      WholeEditText(dialog, id).size() > size_t(kEditChars)) {
    give_back_kept();
    DeriveTpEdits(dialog);
    return;
  }
  if (!TakeEditText(dialog, id, code, CheckOf(figure))) return;
  HoldKeptText(KeptTextOf(dialog, id), FieldText(text));
  value = ReadFigure(dialog, figure, text);
  DeriveTpEdits(dialog);
}

void TpDone(plat::Hwnd dialog) {
  TpBlockParameters& values = TpCrossoverParameters;
  if (RefuseFigureTexts(dialog, kTpFigures)) return;
  for (size_t i = 0; i < std::size(kTpFields); ++i)
    values.*kTpFields[i].value = ReadFigure(dialog, kTpFigures[i], WorkingTpTexts()[i]);
  if (TpBlockParametersValid(values))
    plat::EndDialog(dialog, kTpDone);
  else
    WarnUser(dialog, kTpParameterError);
}

// ---- LinkwitzRiley ------------------------------------------------------------------------

void ReadLinkwitzFigures(plat::Hwnd dialog) {
  LinkwitzTransformerInputs& f = LinkwitzTransformerFigures;
  float LinkwitzTransformerInputs::*const fields[] = {
      &LinkwitzTransformerInputs::fo, &LinkwitzTransformerInputs::qo,
      &LinkwitzTransformerInputs::fp, &LinkwitzTransformerInputs::qp,
      &LinkwitzTransformerInputs::c1_uf};
  static_assert(std::size(fields) == std::size(kLrFigures));
  for (size_t i = 0; i < std::size(fields); ++i) f.*fields[i] = ReadFigure(dialog, kLrFigures[i]);
}

void CalculateLinkwitz(plat::Hwnd dialog) {
  if (RefuseFigureTexts(dialog, kLrFigures)) return;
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

// The figures of the start-up texts.
TpBlockParameters DefaultTpCrossoverParameters() {
  TpBlockParameters values{};
  ConvertTpTexts(DesignWorkingState{}.crossover_designer_texts, values);
  return values;
}

}  // namespace

TpBlockParameters TpCrossoverParameters = DefaultTpCrossoverParameters();

void SetDefaultTpCrossoverParameters() {
  std::memcpy(WorkingTpTexts(), DesignWorkingState{}.crossover_designer_texts, sizeof(TpTexts));
  TpCrossoverParameters = DefaultTpCrossoverParameters();
}

plat::LResult TPCrossover(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog: {
      // The working texts, as the user left them or a file restored them.
      TpTexts texts;
      std::memcpy(texts, WorkingTpTexts(), sizeof texts);
      for (size_t i = 0; i < std::size(kTpFields); ++i)
        plat::SetDlgItemText(dialog, kTpFields[i].id, std::string(FieldText(texts[i])));
      // Setting the Fc and overlap edits derived the other figures; the working texts win.
      std::memcpy(WorkingTpTexts(), texts, sizeof texts);
      ConvertTpTexts(texts, TpCrossoverParameters);
      KeepFigureTexts(dialog, kTpFigures);
      plat::SetFocus(plat::GetDlgItem(dialog, kTpFc));
      return 1;
    }
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 0;
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      const uint32_t code = plat::HighWord(wParam);
      switch (id) {
        case kTpFc:
        case kTpOverlap:
          plat::EnableDlgItem(dialog, id, true);
          TpKeyEdit(dialog, id, code);
          break;
        case kTpQf:
        case kTpLowPass:
        case kTpHighPass:
        case kTpGain:
        case kTpQe:
          plat::EnableDlgItem(dialog, id, true);
          if (code == plat::Notification::KillFocus)
            RefuseEditText(dialog, id, CheckOf(*FigureOf(kTpFigures, id)),
                           KeptTextOf(dialog, id));
          break;
        case kTpExample: {
          const std::pair<int32_t, const char*> example[] = {
              {kTpFc, "1000.0"},      {kTpOverlap, "2.0"}, {kTpQf, "0.40"}, {kTpLowPass, "2000.0"},
              {kTpHighPass, "500.0"}, {kTpGain, "1.417"},  {kTpQe, "0.333"}};
          for (const auto& [edit, text] : example) plat::SetDlgItemText(dialog, edit, text);
          KeepFigureTexts(dialog, kTpFigures);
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
          // A figure still holding a refused text is named and put back, as leaving its edit
          // does, and the dialog stays open on it.
          if (RefuseFigureTexts(dialog, kTpFigures)) break;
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
  return ApplyFilterPlan(PlanTpActiveFilter(TpCrossoverParameters));
}

// The block is built only from figures "Done" accepted; leaving the dialog otherwise builds
// nothing and returns 1.
int32_t ShowTPCrossover(plat::Hwnd schematic) {
  if (plat::DialogBox(TPCrossoverTemplate(), schematic, TPCrossover) != kTpDone) return 1;
  return BuildTpActiveFilter();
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
      KeepFigureTexts(dialog, kLrFigures);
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
          if (plat::HighWord(wParam) == plat::Notification::KillFocus)
            RefuseEditText(dialog, id, CheckOf(*FigureOf(kLrFigures, id)),
                           KeptTextOf(dialog, id));
          break;
        case kLrLoadFilter:
          if (RefuseFigureTexts(dialog, kLrFigures)) break;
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
          KeepFigureTexts(dialog, kLrFigures);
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
