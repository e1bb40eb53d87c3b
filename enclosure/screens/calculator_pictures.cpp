// The calculators' shared picture frame, formats, record fields and area copy.
#include "enclosure/screens/calculator_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "data/driver_editor_page.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "platform/controls.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "shell/kept_edit_texts.h"
#include "shell/screen_copy.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"

namespace kv {

namespace {

SelectionDrag CalculatorDrag{};

}  // namespace

int32_t PaintCalculatorPicture(plat::Hwnd frame, plat::Colour fill, void (*draw)(plat::Dc&)) {
  if (frame == nullptr || !plat::IsWindow(frame)) return 0;
  plat::Dc* dc = plat::GetDc(frame);
  if (dc == nullptr) return 0;
  dc->FillRect(plat::GetClientRect(frame), plat::SolidBrush(fill));
  const plat::Pen oldPen = dc->SelectPen(SharedGdiObjects.PenBlack1);
  const plat::Brush oldBrush = dc->SelectBrush(plat::HollowBrush());
  const plat::Font oldFont = dc->SelectFont(SharedGdiObjects.FontHelv);
  const plat::BkMode oldMode = dc->SetBkMode(plat::BkMode::Transparent);
  const plat::Colour oldText = dc->SetTextColour(plat::Rgb(0, 0, 0));
  draw(*dc);
  dc->SetTextColour(oldText);
  dc->SetBkMode(oldMode);
  dc->SelectFont(oldFont);
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  plat::ReleaseDc(frame, dc);
  return 0;
}

void DottedLine(plat::Dc& dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, plat::Colour c) {
  if (y0 == y1) {
    for (int32_t x = std::min(x0, x1); x <= std::max(x0, x1); x += 2) dc.SetPixel(x, y0, c);
  } else {
    for (int32_t y = std::min(y0, y1); y <= std::max(y0, y1); y += 2) dc.SetPixel(x0, y, c);
  }
}

std::string FormatValue(const char* format, double value) {
  if (!std::isfinite(value)) return "ERROR";
  char text[128];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string CutValue(double value, int32_t chars) {
  if (!std::isfinite(value)) return "ERROR";
  char text[400];
  std::snprintf(text, sizeof text, "%f", value);
  return std::string(text).substr(0, size_t(chars));
}

char* RecordText(int32_t offset) {
  return DriverField(*CurrentDriverRecord, offset);
}

double RecordValue(int32_t offset) {
  return DriverTextValue(*CurrentDriverRecord, offset);
}

// The characters a record text without a range takes from its edit.
constexpr size_t kUnrangedTextChars = 9;

std::string EditTextFault(plat::Hwnd dialog, int32_t id, int32_t offset) {
  const DriverTextRange* range = DriverFieldRange(offset);
  const std::string typed = plat::GetDlgItemText(dialog, id);
  return range != nullptr ? DriverTextFault(*range, typed)
                          : TextLengthFault("Text", typed, kUnrangedTextChars);
}

std::string StoreEdit(plat::Hwnd dialog, int32_t id, int32_t offset) {
  if (const DriverTextRange* range = DriverFieldRange(offset)) {
    const std::string typed = plat::GetDlgItemText(dialog, id);
    std::string fault = DriverTextFault(*range, typed);
    if (fault.empty()) CopyFieldText(RecordText(offset), kDriverTextBytes, typed);
    return fault;
  }
  const std::string typed = plat::GetDlgItemText(dialog, id);
  std::string fault = TextLengthFault("Text", typed, kUnrangedTextChars);
  if (fault.empty()) CopyFieldText(RecordText(offset), kDriverTextBytes, typed);
  return fault;
}

std::string& KeptEditText(plat::Hwnd dialog, int32_t id) {
  return KeptTextOf(dialog, id).text;
}

bool StoreEditOrRefuse(plat::Hwnd dialog, int32_t id, int32_t offset) {
  const std::string fault = StoreEdit(dialog, id, offset);
  if (fault.empty()) {
    KeptEditText(dialog, id) = std::string(FieldText(RecordText(offset), kDriverTextBytes));
    return true;
  }
  ShowEditRefusal(dialog, fault);
  // The keys of a refused text may have passed through texts the range took (the "48" of
  // "48 0"): the text kept when the edit was last shown or left comes back, into the record too.
  if (DriverFieldRange(offset) != nullptr && HoldsKeptText(dialog, id))
    CopyFieldText(RecordText(offset), kDriverTextBytes, KeptEditText(dialog, id));
  ShowText(dialog, id, offset);
  return false;
}

bool WriteDerivedOrRefuse(plat::Hwnd dialog, int32_t offset, const char* format, double value) {
  const std::string text = DerivedValueText(format, value);
  const DriverTextRange* range = DriverFieldRange(offset);
  const std::string fault = range != nullptr ? DriverTextFault(*range, text)
                                             : TextLengthFault("Text", text, kUnrangedTextChars);
  if (!fault.empty()) {
    ShowEditRefusal(dialog, fault);
    return false;
  }
  CopyFieldText(RecordText(offset), kDriverTextBytes, text);
  return true;
}

void ShowText(plat::Hwnd dialog, int32_t id, int32_t offset) {
  const std::string text(FieldText(RecordText(offset), kDriverTextBytes));
  KeptEditText(dialog, id) = text;
  plat::SetDlgItemText(dialog, id, text);
}

bool TrackCalculatorAreaCopy(plat::Hwnd dialog, plat::Message message, plat::LParam lParam) {
  if (SelectedAreaArmed == 0) return false;
  if (message != plat::Msg::LButtonDown && message != plat::Msg::MouseMove &&
      message != plat::Msg::LButtonUp)
    return false;
  TrackPageAreaCopy(CalculatorDrag, dialog, message, lParam);
  return true;
}

void ResetCalculatorAreaCopy() {
  CalculatorDrag = SelectionDrag{};
}

double NextAxisFrequency(double f) {
  if (f < 10.0) return f + 1.0;
  if (f < 100.0) return f + 10.0;
  if (f < 1000.0) return f + 100.0;
  if (f < 10000.0) return f + 1000.0;
  return f + 10000.0;
}

// The label of axis frequency f, or false where the axis writes none.
bool AxisLabel(double start, double f, char* text, size_t size) {
  const bool plain = (f > start && f < 7.0) || f == 8.0 || (f >= 10.0 && f < 50.0) || f == 60.0 ||
                     f == 80.0 || (f >= 100.0 && f < 500.0) || f == 600.0;
  const bool kilo = (f >= 1000.0 && f < 5000.0) || f == 6000.0 || f == 8000.0 ||
                    (f >= 10000.0 && f < 50000.0) || f == 60000.0 || f == 80000.0;
  if (plain) std::snprintf(text, size, "%.0f", f);
  if (kilo) std::snprintf(text, size, "%.0fk", f / 1000.0);
  return plain || kilo;
}

}  // namespace kv
