// "ManualDiffractionEntry": the corner table (list view 10235, created here),
// "Update This Node", "Update Driver Location", "Update Mike Location" and
// "Close". Refusals show their warning owned by this dialog and keep what was
// stored before them.
#include "baffle/node_entry_dialog.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "baffle/baffle_edges.h"
#include "baffle/baffle_sketch_painter.h"
#include "baffle/dialog_position.h"
#include "baffle/diffraction_options.h"
#include "baffle/outline_editor.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "records/record_text.h"
#include "resources/dialog_diffraction.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

int32_t NodeEntryCurrentRow = 0;

namespace {

constexpr float kMaxXCm = 603.0f;
constexpr float kMaxYCm = 806.0f;
constexpr int32_t kRows = kBaffleNodeSlots;
constexpr int32_t kColumnWidth = 40;

constexpr float kHalfSteps[2] = {0.5f, 1.0f};
constexpr float kFifthSteps[5] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
constexpr float kTenthSteps[10] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};

// The row texts of the table: corner number, x and y.
char g_rowTexts[3][kRows][36];

// The label " N %d " of the current row, drawn green into the static's box on
// every paint of the dialog; empty until a row is clicked.
char g_rowLabel[16] = "";
constexpr plat::Colour kRowLabelColour = plat::Rgb(0, 164, 0);

void PaintRowLabel(plat::Hwnd dialog, plat::Dc& dc) {
  if (g_rowLabel[0] == '\0') return;
  const plat::Rect box = DialogControlRect(dialog, kNeRowLabel);
  const plat::Colour oldColour = dc.SetTextColour(kRowLabelColour);
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  dc.TextOut(box.left, box.top, g_rowLabel);
  dc.SetBkMode(oldMode);
  dc.SetTextColour(oldColour);
}

void PaintRowLabelNow(plat::Hwnd dialog) {
  plat::InvalidateWindow(dialog);
  plat::UpdateWindow(dialog);
}

void Warn(plat::Hwnd dialog, const std::string& text) {
  plat::MessageBox(dialog, text, kFrameMessageTitle, plat::MbIcon::Warning);
}

// One coordinate edit: what its refusal calls it, the largest value the baffle holds there (cm),
// the dialog's own warnings for a negative value and, for a corner, one past the baffle.
struct CoordinateEdit {
  int32_t id;
  std::string name;
  float high;
  std::string negative;
  const char* tooLarge;
};

CoordinateEdit CoordinateEditOf(int32_t id) {
  if (id == kNeNodeX)
    return {id, "Node X", kMaxXCm, "Selected X-Coordinate Is Negative",
            "Selected X-Coordinate Is Exceeds The Baffle Size"};
  if (id == kNeNodeY)
    return {id, "Node Y", kMaxYCm, "Selected Y-Coordinate Is Negative",
            "Selected Y-Coordinate Is Exceeds The Baffle Size"};
  if (id == kNeMicX || id == kNeMicY) {
    const char axis = id == kNeMicX ? 'X' : 'Y';
    return {id, std::string("MK ") + axis, axis == 'X' ? kMaxXCm : kMaxYCm,
            std::string("Selected MK ") + axis + "-Coordinate Is Negative", nullptr};
  }
  for (int32_t k = 0; k < 2 * kBaffleDriverPoints; ++k) {
    if (kNeDriverEdits[k] != id) continue;
    const char axis = k % 2 == 0 ? 'X' : 'Y';
    const std::string driver = "DR" + std::to_string(k / 2 + 1);
    return {id, driver + " " + axis, axis == 'X' ? kMaxXCm : kMaxYCm,
            "Selected " + driver + " " + axis + "-Coordinate Is Negative", nullptr};
  }
  return {0, "", 0.0f, "", nullptr};
}

// The edit's whole text as one finite number of cm inside the baffle (a blank edit, a point
// never placed, as 0): "" and the value, else the refusal: the dialog's own warning for a
// negative number (and a corner past the baffle), "DR1 X 1e300 Out Of Range (0-603 cm)" for
// anything else.
std::string CoordinateFault(plat::Hwnd dialog, int32_t id, float* value) {
  const CoordinateEdit e = CoordinateEditOf(id);
  const std::string text = plat::GetDlgItemText(dialog, id);
  if (text.find_first_not_of(" \t") == std::string::npos) {
    *value = 0.0f;
    return {};
  }
  double number = 0.0;
  const std::string fault =
      ValueTextFault(e.name.c_str(), text.c_str(), 0.0, double(e.high), "cm", &number);
  if (fault.empty()) {
    *value = float(number);
    return {};
  }
  constexpr double kAny = std::numeric_limits<double>::max();
  if (ValueTextFault(e.name.c_str(), text.c_str(), -kAny, kAny, "", &number).empty()) {
    if (number < 0.0) return e.negative;
    if (e.tooLarge != nullptr) return e.tooLarge;
  }
  return fault;
}

// The text an edit shows of what is stored: the current corner, a placed driver or the
// microphone; "" for a point not placed.
std::string StoredCoordinateText(int32_t id) {
  const BaffleImage& b = *BaffleRecord;
  char text[32] = "";
  if (id == kNeNodeX || id == kNeNodeY) {
    const BaffleNode& n = b.nodes[NodeEntryCurrentRow];
    std::snprintf(text, sizeof text, "%.1f", double(id == kNeNodeX ? n.x : n.y));
    return text;
  }
  for (int32_t k = 0; k <= 2 * kBaffleDriverPoints + 1; ++k) {
    const bool mic = k >= 2 * kBaffleDriverPoints;
    const int32_t edit = mic ? (k % 2 == 0 ? kNeMicX : kNeMicY) : kNeDriverEdits[k];
    if (edit != id) continue;
    const BafflePointBlock& p = b.points[mic ? kBaffleMicPoint : k / 2];
    if (p.placed == 1) std::snprintf(text, sizeof text, "%.2f", double(k % 2 == 0 ? p.x : p.y));
    return text;
  }
  return text;
}

// Leaving a coordinate edit with a text no update would take says so and shows the stored value
// again.
void CheckLeftCoordinate(plat::Hwnd dialog, int32_t id) {
  if (CoordinateEditOf(id).id == 0) return;
  float value = 0.0f;
  const std::string fault = CoordinateFault(dialog, id, &value);
  if (fault.empty()) return;
  Warn(dialog, fault);
  plat::SetDlgItemText(dialog, id, StoredCoordinateText(id));
}

void SetNumber(plat::Hwnd dialog, int32_t id, const char* format, float value) {
  char text[32];
  std::snprintf(text, sizeof text, format, double(value));
  plat::SetDlgItemText(dialog, id, text);
}

void FillRowTexts(int32_t row) {
  const BaffleNode& n = BaffleRecord->nodes[row];
  std::snprintf(g_rowTexts[0][row], 36, "%d", int(row));
  std::snprintf(g_rowTexts[1][row], 36, "%.1f", double(n.x));
  std::snprintf(g_rowTexts[2][row], 36, "%.1f", double(n.y));
}

// The 64 rows with the row texts, then the current row selected. Rows are
// made once and rewritten in place afterwards, so that a reset from inside
// the list's own click notification never removes the row being clicked.
void ResetRows(plat::Hwnd dialog) {
  if (plat::ListViewRowCount(dialog, kNeList) != kRows) {
    plat::ListViewDeleteAll(dialog, kNeList);
    for (int32_t row = 0; row < kRows; ++row)
      plat::ListViewInsertRow(dialog, kNeList, row, g_rowTexts[0][row]);
  }
  for (int32_t row = 0; row < kRows; ++row) {
    plat::ListViewSetCell(dialog, kNeList, row, 0, g_rowTexts[0][row]);
    plat::ListViewSetCell(dialog, kNeList, row, 1, g_rowTexts[1][row]);
    plat::ListViewSetCell(dialog, kNeList, row, 2, g_rowTexts[2][row]);
  }
  plat::ListViewSetSelected(dialog, kNeList, NodeEntryCurrentRow);
}

void ShowCurrentCorner(plat::Hwnd dialog) {
  const BaffleNode& n = BaffleRecord->nodes[NodeEntryCurrentRow];
  SetNumber(dialog, kNeNodeX, "%.1f", n.x);
  SetNumber(dialog, kNeNodeY, "%.1f", n.y);
}

void InvalidateCalculator() {
  plat::Hwnd calculator = WindowHandle(kWinDiffractionCalculator);
  if (calculator != nullptr && plat::IsWindow(calculator)) plat::InvalidateWindow(calculator);
}

void InitialiseNodeEntryDialog(plat::Hwnd dialog) {
  g_rowLabel[0] = '\0';  // drawn once a row is clicked
  plat::CreateControl(dialog, plat::ControlKind::ListView, kNeList, "", plat::Rect{2, 2, 143, 402});
  plat::ListViewInsertColumn(dialog, kNeList, 0, "Node", kColumnWidth);
  plat::ListViewInsertColumn(dialog, kNeList, 1, "X[cm]", kColumnWidth);
  plat::ListViewInsertColumn(dialog, kNeList, 2, "Y[cm]", kColumnWidth);
  if (NodeEntryCurrentRow < 0 || NodeEntryCurrentRow >= kRows) NodeEntryCurrentRow = 0;
  for (int32_t row = 0; row < kRows; ++row) FillRowTexts(row);
  ResetRows(dialog);
  ShowCurrentCorner(dialog);
  const BaffleImage& b = *BaffleRecord;
  for (int32_t k = 0; k < kBaffleDriverPoints; ++k) {
    if (b.points[k].placed != 1) continue;
    SetNumber(dialog, kNeDriverEdits[2 * k], "%.2f", b.points[k].x);
    SetNumber(dialog, kNeDriverEdits[2 * k + 1], "%.2f", b.points[k].y);
  }
  if (b.points[kBaffleMicPoint].placed == 1) {
    SetNumber(dialog, kNeMicX, "%.2f", b.points[kBaffleMicPoint].x);
    SetNumber(dialog, kNeMicY, "%.2f", b.points[kBaffleMicPoint].y);
  }
}

void SelectRow(plat::Hwnd dialog) {
  const int32_t row = plat::ListViewGetSelected(dialog, kNeList);
  if (row < 0) return;
  NodeEntryCurrentRow = row;
  if (row >= BaffleNodeCount(*BaffleRecord)) {
    Warn(dialog, "Selected Row Exceeds Number of Nodes");
    return;
  }
  ShowCurrentCorner(dialog);
  std::snprintf(g_rowLabel, sizeof g_rowLabel, " N %d ", int(row));
  PaintRowLabelNow(dialog);
  plat::SetFocus(plat::GetDlgItem(dialog, kNeList));
  ResetRows(dialog);
}

void UpdateNode(plat::Hwnd dialog) {
  BaffleImage& b = *BaffleRecord;
  float x = 0.0f, y = 0.0f;
  for (const auto& [id, value] : {std::pair{kNeNodeX, &x}, {kNeNodeY, &y}})
    if (const std::string fault = CoordinateFault(dialog, id, value); !fault.empty())
      return Warn(dialog, fault);
  x = std::fmin(RoundToRaster(x, DiffractionOptions.drawScale), kMaxXCm);
  y = std::fmin(RoundToRaster(y, DiffractionOptions.drawScale), kMaxYCm);
  const int32_t row = NodeEntryCurrentRow;
  b.nodes[row].x = x;
  b.nodes[row].y = y;
  FillRowTexts(row);
  const int32_t count = BaffleNodeCount(b);
  if (count >= 0 && count < kBaffleNodeSlots) {
    b.nodes[count].x = b.nodes[0].x;
    b.nodes[count].y = b.nodes[0].y;
    FillRowTexts(count);
  }
  ResetRows(dialog);
  InvalidateCalculator();
}

void UpdateDrivers(plat::Hwnd dialog) {
  BaffleImage& b = *BaffleRecord;
  for (int32_t k = 0; k < 2 * kBaffleDriverPoints; ++k) {
    float v = 0.0f;
    if (const std::string fault = CoordinateFault(dialog, kNeDriverEdits[k], &v); !fault.empty())
      return Warn(dialog, fault);
    (k % 2 == 0 ? b.points[k / 2].x : b.points[k / 2].y) = v;
  }
  InvalidateCalculator();
  WriteDriverLabels(WindowHandle(kWinDiffractionCalculator));
}

void UpdateMicrophone(plat::Hwnd dialog) {
  BafflePointBlock& mk = BaffleRecord->points[kBaffleMicPoint];
  float x = 0.0f, y = 0.0f;
  for (const auto& [id, value] : {std::pair{kNeMicX, &x}, {kNeMicY, &y}})
    if (const std::string fault = CoordinateFault(dialog, id, value); !fault.empty())
      return Warn(dialog, fault);
  mk.x = x;
  mk.y = y;
  mk.placed = 1;
  InvalidateCalculator();
  WriteMicrophoneLabel(WindowHandle(kWinDiffractionCalculator));
}

}  // namespace

float RoundToRaster(float value, float drawScale) {
  // A typed value is rounded up to the raster; one already on it stays. The
  // float forms of 2.4 or 1.1 lie a few ulps above or below the step they
  // mean, so the fraction is compared with a tolerance far below the finest
  // raster (1 mm) and far above a float's error at the baffle's size.
  constexpr float kOnRaster = 1e-3f;
  const float whole = std::floor(value);
  const float q = value - whole;
  if (q == 0.0f) return value;
  if (q <= kOnRaster) return whole;
  const float* steps = kTenthSteps;
  int32_t count = 10;
  if (drawScale == 1.0f || drawScale == 2.0f) {
    steps = kHalfSteps;
    count = 2;
  } else if (drawScale == 5.0f) {
    steps = kFifthSteps;
    count = 5;
  }
  for (int32_t k = 0; k < count; ++k)
    if (q <= steps[k] + kOnRaster) return whole + steps[k];
  return whole + 1.0f;
}

plat::LResult NodeEntryDialogProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                  plat::LParam lParam) {
  if (BaffleRecord == nullptr) return 0;
  switch (message) {
    case plat::Msg::InitDialog:
      InitialiseNodeEntryDialog(dialog);
      return 1;
    case plat::Msg::Notify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      if (int32_t(wParam) == kNeList && header != nullptr &&
          header->code == plat::NotifyCode::Click)
        SelectRow(dialog);
      return 1;
    }
    case plat::Msg::Command:
      if (plat::HighWord(wParam) == plat::Notification::KillFocus) {
        CheckLeftCoordinate(dialog, int32_t(plat::LowWord(wParam)));
        return 1;
      }
      switch (int32_t(plat::LowWord(wParam))) {
        case kNeUpdateNode:
          UpdateNode(dialog);
          return 1;
        case kNeUpdateDrivers:
          UpdateDrivers(dialog);
          return 1;
        case kNeUpdateMic:
          UpdateMicrophone(dialog);
          return 1;
        case kNeClose:
          plat::DestroyWindow(dialog);
          return 1;
        default:
          return 0;
      }
    case plat::Msg::Move:
      RememberDialogPosition(kNodeEntryGeometryEntry, lParam);
      return 0;
    case plat::Msg::Paint: {
      plat::Dc* dc = plat::BeginPaint(dialog);
      if (dc != nullptr) PaintRowLabel(dialog, *dc);
      plat::EndPaint(dialog);
      return 0;
    }
    case plat::Msg::Close:
      plat::DestroyWindow(dialog);
      return 1;
    case plat::Msg::Destroy:
      if (WindowHandleTable[kWinManualDiffractionEntry] == dialog)
        WindowHandleTable[kWinManualDiffractionEntry] = nullptr;
      return 0;
    default:
      return 0;
  }
}

plat::Hwnd OpenNodeEntryDialog(plat::Hwnd calculator) {
  plat::Hwnd open = WindowHandle(kWinManualDiffractionEntry);
  if (open != nullptr && plat::IsWindow(open)) return open;
  const WindowRect at = WindowGeometryTable[kNodeEntryGeometryEntry];  // before it reports
  plat::Hwnd dialog =
      plat::CreateDialog(ManualDiffractionEntryTemplate(), calculator, NodeEntryDialogProc);
  if (dialog == nullptr) return nullptr;
  WindowHandleTable[kWinManualDiffractionEntry] = dialog;
  plat::MoveWindow(dialog, at.x, at.y, kNodeEntryWidth, kNodeEntryHeight);
  plat::ShowWindow(dialog, plat::kShowNormal);
  return dialog;
}

void CloseNodeEntryDialog() {
  plat::Hwnd open = WindowHandle(kWinManualDiffractionEntry);
  if (open != nullptr && plat::IsWindow(open))
    plat::SendMessage(open, plat::Msg::Command, plat::MakeWParam(kNeClose, 0), 0);
  else
    WindowHandleTable[kWinManualDiffractionEntry] = nullptr;
}

}  // namespace kv
