// "EnclosureOptimizationBox": the reference pages of the enclosure alignment
// optimizer, the list of its 30 run results, the timers that make one run per
// 100 ms tick, "Clear", "Print", and the result row a click applies to the
// current driver's box texts before the box is evaluated again.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/tab_containers.h"
#include "enclosure/screens/enclosure_optimizer_runs.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/window.h"
#include "records/record_text.h"
#include "resources/dialog_tab_containers.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kRowTextBytes = kOptimizerRowTextBytes;
constexpr int32_t kOptimizerHeaderPieceId = -1;
// Pixels from the list box's outer left edge to the first character of its rows: its sunken
// frame and the item's text margin.
constexpr int32_t kOptimizerListTextInset = 4;

// Values of a row: error, reference F(-3 dB), Vb1, Qb1, Fb1, second
// reference, Vb2, Qb2, Fb2.
enum RowValue : int32_t { kVb1 = 2, kQb1 = 3, kFb1 = 4, kVb2 = 6, kQb2 = 7, kFb2 = 8 };

// Box-response curves of `EnclosureOptimizerCurves` and their shown word.
constexpr int32_t kBoxResponseCurve[3] = {17, 20, 23};
constexpr int32_t kShownWord = 750;

// Entries of the current driver's `EnclosureBoxTexts`.
enum BoxText : int32_t {
  kRearVb = 0,
  kFrontVb = 1,
  kRearQb = 2,
  kFrontQb = 3,
  kRearFb = 4,
  kFrontFb = 5
};

const TabContainerDef& DefTabContainersOptimizer() {
  return TabContainer(kTabEnclosureOptimization);
}

bool StoresReady() {
  return EnclosureOptimizerResultRows != nullptr && EnclosureOptimizerResultTexts != nullptr;
}

void FillResultList(plat::Hwnd dialog) {
  plat::ListResetContent(dialog, kOptimizerResultList);
  if (!StoresReady()) return;
  for (int32_t row = 0; row < kOptimizerRuns; ++row) {
    char* text = EnclosureOptimizerResultTexts[row];
    if (EnclosureOptimizerResultRows[row] == nullptr || text == nullptr) continue;
    FormatOptimizerResultRow(EnclosureOptimizerResultRows[row], text, kRowTextBytes);
    plat::ListAddString(dialog, kOptimizerResultList, text);
  }
}

// Character indexes where the runs of non-blanks of a row start: its columns.
std::vector<size_t> OptimizerRowColumnStarts(const std::string& row) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < row.size(); ++i)
    if (row[i] != ' ' && (i == 0 || row[i - 1] == ' ')) starts.push_back(i);
  return starts;
}

// Character indexes of the header's column names: the words that begin with a letter
// ("Error", "Ref-3dB", ... "Fb2[Hz]"); the dashes between them only lead the eye.
std::vector<size_t> OptimizerHeaderNameStarts(const std::string& header) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < header.size(); ++i)
    if (std::isalpha(static_cast<unsigned char>(header[i])) && (i == 0 || header[i - 1] == ' '))
      starts.push_back(i);
  return starts;
}

// The rows place each column by counting characters in the list's small font, whose digits
// are twice as wide as its blank; the header, in the dialog's font, has other proportions and
// would drift a column off by the fifth name. So the header is shown in pieces, each piece of
// its text from one name to the next, starting above the pixel where that column of a row
// starts (measured in the list's font). The template's label keeps the whole text, hidden.
void LayOutResultHeader(plat::Hwnd dialog) {
  plat::Hwnd label = plat::GetDlgItem(dialog, kOptimizerResultHeaderLabel);
  plat::Hwnd list = plat::GetDlgItem(dialog, kOptimizerResultList);
  if (label == nullptr || list == nullptr) return;
  // A row of five-character values ("10.00"), the most common width of its numbers.
  float typical[kOptimizerResultValues];
  std::fill(typical, typical + kOptimizerResultValues, 10.0f);
  char rowText[kRowTextBytes] = {};
  FormatOptimizerResultRow(typical, rowText, kRowTextBytes);
  const std::string row(rowText);
  const std::string header(kOptimizerResultHeader);
  const std::vector<size_t> columns = OptimizerRowColumnStarts(row),
                            names = OptimizerHeaderNameStarts(header);
  if (columns.size() != names.size() || names.empty()) return;
  plat::Image probe(1, 1);
  auto dc = plat::MakeImageDc(probe);
  dc->SelectFont(SmallContainerFont());
  const plat::Rect labelBox = plat::GetWindowRect(label), listBox = plat::GetWindowRect(list);
  const int32_t left = listBox.left + kOptimizerListTextInset, right = listBox.right;
  for (size_t k = 0; k < names.size(); ++k) {
    const int32_t x = left + dc->TextExtent(row.c_str(), int32_t(columns[k])).cx;
    const int32_t end = k + 1 < names.size()
                            ? left + dc->TextExtent(row.c_str(), int32_t(columns[k + 1])).cx
                            : right;
    const size_t stop = k + 1 < names.size() ? names[k + 1] : header.size();
    const std::string piece = header.substr(names[k], stop - names[k]);
    plat::CreateControl(dialog, plat::ControlKind::Static, kOptimizerHeaderPieceId, piece.c_str(),
                        plat::Rect{x, labelBox.top, std::max(x + 1, end), labelBox.bottom});
  }
  plat::ShowWindow(label, plat::kShowHide);
}

void OnInitDialogTabContainersOptimizer(plat::Hwnd dialog) {
  CreateContainerTabControl(DefTabContainersOptimizer(), dialog);
  CreateContainerPage(DefTabContainersOptimizer(), 0);
  if (plat::Hwnd list = plat::GetDlgItem(dialog, kOptimizerResultList))
    plat::SetControlFont(list, SmallContainerFont());
  LayOutResultHeader(dialog);
  FillResultList(dialog);
  EnclosureOptimizerListOwner = dialog;
}

void OnTimer(plat::Hwnd dialog, uintptr_t timer) {
  plat::KillTimer(dialog, timer);
  plat::Hwnd page = TabContainerPage[kTabEnclosureOptimization];
  if (timer == kSealedOptimizerTimer)
    RunSealedBoxOptimization(page, EnclosureOptimizerRun);
  else if (timer == kVentedOptimizerTimer)
    RunVentedBoxOptimization(page, EnclosureOptimizerRun);
  else
    RunBandpassBoxOptimization(page, EnclosureOptimizerRun);
  ++EnclosureOptimizerRun;
  if (EnclosureOptimizerRun < kOptimizerRuns) plat::SetTimer(dialog, timer, kOptimizerTickMs);
}

void OnClear(plat::Hwnd dialog) {
  RefreshEnclosureOptimizerPlot();
  if (EnclosureOptimizerResultRows != nullptr)
    for (int32_t row = 0; row < kOptimizerRuns; ++row)
      if (float* values = EnclosureOptimizerResultRows[row])
        std::fill(values, values + kOptimizerResultValues, 0.0f);
  plat::ListResetContent(dialog, kOptimizerResultList);
  EnclosureOptimizerSelectedRow = 0;
  EnclosureOptimizerBoxType = 0;
  EnclosureOptimizerRun = 0;
  FillResultList(dialog);
}

void WriteBoxText(DriverRecord& driver, int32_t text, float value) {
  FormatOptimizerValueText(value, driver.enclosure_box_texts[text]);
}

// A click in the list puts the row's box into the current driver and shows
// its response, while the optimizer plot is open.
void ApplyResultRow(plat::Hwnd dialog) {
  RefreshEnclosureOptimizerPlot();
  plat::Hwnd plot = WindowHandle(kWinEnclosureOptimizer);
  if (plot == nullptr || !plat::IsWindow(plot)) return;
  const int32_t row = plat::ListGetCaretIndex(dialog, kOptimizerResultList);
  const int32_t type = EnclosureOptimizerBoxType;
  if (row < 0 || row >= kOptimizerRuns || type < 0 || type > 2) return;
  if (!StoresReady() || EnclosureOptimizerResultRows[row] == nullptr ||
      CurrentDriverRecord == nullptr)
    return;
  EnclosureOptimizerSelectedRow = row;
  const float* v = EnclosureOptimizerResultRows[row];
  DriverRecord& driver = *CurrentDriverRecord;
  WriteBoxText(driver, kRearVb, v[kVb1]);
  WriteBoxText(driver, kRearQb, v[kQb1]);
  if (type >= 1) WriteBoxText(driver, kRearFb, v[kFb1]);
  if (type == 2) {
    WriteBoxText(driver, kFrontVb, v[kVb2]);
    WriteBoxText(driver, kFrontQb, v[kQb2]);
    WriteBoxText(driver, kFrontFb, v[kFb2]);
  }

  EnclosureOptimizerVariables[kOptVb1] = v[kVb1];
  EnclosureOptimizerVariables[kOptQb1] = v[kQb1];
  EnclosureOptimizerVariables[kOptFb1] = v[kFb1];
  if (type == 2) {
    EnclosureOptimizerVariables[kOptVb2] = v[kVb2];
    EnclosureOptimizerVariables[kOptQb2] = v[kQb2];
    EnclosureOptimizerVariables[kOptFb2] = v[kFb2];
  }
  if (type == 0) EvaluateSealedBox(1);
  if (type == 1) EvaluateVentedBox(1);
  if (type == 2) EvaluateBandpassBox(1);

  if (EnclosureOptimizerCurves != nullptr)
    if (float* curve = EnclosureOptimizerCurves[kBoxResponseCurve[type]]) curve[kShownWord] = 1.0f;
  plat::InvalidateWindow(plot, true);
}

void OnCommand(plat::Hwnd dialog, int32_t id) {
  switch (id) {
    case kOptimizerClearButton:
      OnClear(dialog);
      break;
    case kOptimizerPrintButton:
      if (FrameWindow != nullptr) PrintWindowCapture(dialog, nullptr);
      break;
    case kOptimizerResultList:
      ApplyResultRow(dialog);
      break;
    default:
      break;
  }
}

}  // namespace

void FormatOptimizerValueText(float value, char (&text)[11]) {
  char full[64];
  std::snprintf(full, sizeof full, "%f", double(value));
  CopyFieldText(text, std::string_view(full, std::min<size_t>(std::strlen(full), 7)));
}

plat::LResult EnclosureOptimizationBox(plat::Hwnd dialog, plat::Message message,
                                       plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      OnInitDialogTabContainersOptimizer(dialog);
      break;
    case plat::Msg::Notify:
      EnclosureOptimizerListOwner = dialog;
      if (IsTabSelectionChange(lParam)) {
        DestroyContainerPage(DefTabContainersOptimizer());
        CreateContainerPage(DefTabContainersOptimizer(),
                            RequestedPageIndex(DefTabContainersOptimizer(), wParam, lParam));
      }
      break;
    case plat::Msg::Command:
      EnclosureOptimizerListOwner = dialog;
      OnCommand(dialog, int32_t(plat::LowWord(wParam)));
      break;
    case plat::Msg::Timer:
      if (wParam == kSealedOptimizerTimer || wParam == kVentedOptimizerTimer ||
          wParam == kBandpassOptimizerTimer)
        OnTimer(dialog, wParam);
      break;
    case plat::Msg::Move:
      RememberContainerPosition(DefTabContainersOptimizer(), dialog, lParam);
      break;
    case plat::Msg::Close:
      plat::DestroyWindow(dialog);
      break;
    case plat::Msg::Destroy:
      DestroyContainerPage(DefTabContainersOptimizer());
      ForgetContainer(DefTabContainersOptimizer());
      if (EnclosureOptimizerListOwner == dialog) EnclosureOptimizerListOwner = nullptr;
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace kv
