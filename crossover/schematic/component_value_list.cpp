// The component value list: one walk over the component numbers that locks, redraws the symbols
// and writes the lines.
#include "crossover/schematic/component_value_list.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "crossover/schematic/cad_painter.h"
#include "crossover/schematic/cad_symbols.h"
#include "crossover/schematic/calculator_sketches.h"
#include "crossover/schematic/crossover_view_painter.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/window_draws.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/optimizer_state.h"

namespace kv {

namespace {

constexpr const char* kValueListClass = "ComponentValueList";

// The value-list windows made, each with the static it lies over.
std::vector<std::pair<plat::Hwnd, plat::Hwnd>>& ValueListWindows() {
  static std::vector<std::pair<plat::Hwnd, plat::Hwnd>> windows;
  return windows;
}

// Paints of a value-list window so far: DrawComponentValueList tells by it whether the forced
// repaint drew the list.
int32_t ValueListPaints = 0;

// How the list shows a value of each kind: its letter and unit. Kinds without a value (drivers,
// alignments without an implementation) and the variable parts have no line of a value.
struct ValueListStyle {
  char letter;
  const char* unit;
};
bool ValueListStyleOf(ComponentValueKind kind, ValueListStyle* style) {
  using K = ComponentValueKind;
  switch (kind) {
    case K::Resistance:
      *style = {'R', " ohm"};
      return true;
    case K::Capacitance:
      *style = {'C', " uF"};
      return true;
    case K::Inductance:
      *style = {'L', " mH"};
      return true;
    case K::Gain:
      *style = {'A', " Ku"};
      return true;
    case K::SuperDelay:
      *style = {'T', " ms"};
      return true;
    case K::FilterGain:
    case K::FilterShelfGain:
      *style = {'F', " Ku[dB]"};
      return true;
    case K::FilterFrequency:
      *style = {'F', " Fo[Hz]"};
      return true;
    case K::FilterDelay:
      *style = {'F', " Del[ms]"};
      return true;
    case K::FilterQ:
      *style = {'F', " Q"};
      return true;
    case K::VariableResistance:
    case K::VariableInductance:
    case K::Driver:
    case K::NotImplemented:
      break;
  }
  return false;
}

// "<letter><slot> = <value><unit>" into `text` (96 characters): the value as "%f" writes it, cut
// to its first eight characters. A search writes ten of these at every trial.
void ValueListLine(char* text, const ValueListStyle& style, int32_t slot, float value) {
  char number[64];
  const double v = value;
  char* end = number;
  if (std::isfinite(v))
    end = std::to_chars(number, number + sizeof number, v, std::chars_format::fixed, 6).ptr;
  else
    end = number + std::snprintf(number, sizeof number, "%f", v);
  const size_t digits = std::min<size_t>(size_t(end - number), 8);
  char* out = text;
  *out++ = style.letter;
  out = std::to_chars(out, out + 12, slot).ptr;
  std::memcpy(out, " = ", 3);
  out += 3;
  std::memcpy(out, number, digits);
  out += digits;
  const size_t unit = std::strlen(style.unit);
  std::memcpy(out, style.unit, unit + 1);
}

// Numbers that are never optimised, whatever the user picked: the solvers refuse variable
// parts, a driver has no value, and those alignments have no implementation.
bool ValueListLocks(ComponentValueKind kind) {
  using K = ComponentValueKind;
  return kind == K::Driver || kind == K::NotImplemented || kind == K::VariableResistance ||
         kind == K::VariableInductance;
}

// Whether the element's symbol is redrawn: every element with a number but the variable parts,
// and super-components and filter modules always.
bool ValueListRedraws(int32_t type, int32_t numbers) {
  if (type == kCadSuperComponent || type == kCadFilterModule) return true;
  return numbers > 0 && type != kCadVariableResistorH && type != kCadVariableInductorH;
}

// The value of a number from the working copy, or the schematic's own before the optimizer's
// tables exist.
float ValueListValue(int32_t element, int32_t parameter) {
  const CadValueRecord* record =
      OptimizerValueRecords != nullptr ? OptimizerValueRecords[element] : CadValueRecords[element];
  return record != nullptr ? record->parameters[parameter] : 0.0f;
}

// One symbol as the list draws it into the schematic: pin 1 less the scroll offsets, green when
// a value of its element is picked.
struct ValueListSymbol {
  int32_t type;
  int32_t x;
  int32_t y;
  bool green;
  bool operator==(const ValueListSymbol&) const = default;
};

// The symbols the list last drew into the schematic window, and that window's draws and the
// schematic's fresh paints just after. Drawn again they give the same pixels, so they are drawn
// only when one of them would differ (picks, places, scroll) or the window was drawn on since.
// During a search only the values change: the symbols are drawn once, not at every trial.
struct ValueListSymbolPicture {
  plat::Hwnd window = nullptr;
  int32_t windowDraws = -1;
  int32_t schematicPaints = -1;
  std::vector<ValueListSymbol> symbols;
};
ValueListSymbolPicture& LastSymbolPicture() {
  static ValueListSymbolPicture picture;
  return picture;
}
// The symbols of this walk (kept between calls, so a run allocates nothing once they are there).
std::vector<ValueListSymbol>& WalkSymbols() {
  static std::vector<ValueListSymbol> symbols;
  return symbols;
}

int32_t SymbolDraws = 0;

bool SymbolPictureHolds(plat::Hwnd schematic, const std::vector<ValueListSymbol>& symbols) {
  const ValueListSymbolPicture& last = LastSymbolPicture();
  return last.window == schematic && last.windowDraws == plat::DrawCount(schematic) &&
         last.schematicPaints == CadSchematicPaintCount() && last.symbols == symbols;
}

// The walk's symbols into the schematic window, when its picture does not hold them already.
void DrawValueListSymbols(plat::Hwnd schematic) {
  const std::vector<ValueListSymbol>& symbols = WalkSymbols();
  if (SymbolPictureHolds(schematic, symbols)) return;
  plat::Dc* dc = plat::GetDc(schematic);
  if (dc == nullptr) return;
  for (const ValueListSymbol& s : symbols) {
    const plat::Pen old =
        dc->SelectPen(s.green ? SharedGdiObjects.PenGreen2 : SharedGdiObjects.PenBlack1);
    DrawCadSymbol(s.type, *dc, s.x, s.y);
    dc->SelectPen(old);
  }
  plat::ReleaseDc(schematic, dc);
  ++SymbolDraws;
  ValueListSymbolPicture& last = LastSymbolPicture();
  last.window = schematic;
  last.windowDraws = plat::DrawCount(schematic);
  last.schematicPaints = CadSchematicPaintCount();
  last.symbols = symbols;
}

// Locks, symbols and lines, in one walk; the lines into `listDc` when there is one, the symbols
// gathered for DrawValueListSymbols.
void WalkValueList(plat::Dc* listDc) {
  int32_t line = 0;
  const int32_t sx = CadScrollOffsets[0], sy = CadScrollOffsets[1];
  std::vector<ValueListSymbol>& symbols = WalkSymbols();
  symbols.clear();
  WalkComponentNumbers([&](int32_t e, const ComponentValueEntry* entries, int32_t count,
                           int32_t first) {
    const int32_t numbers = std::clamp(kComponentLabelCount - first, 0, count);
    bool picked = false;
    for (int32_t k = 0; k < numbers; k++)
      picked |= ComponentOptimizeFlags[first + k] == kOptimizeOn;
    const CadElementRecord& element = *CadElements[e];
    if (ValueListRedraws(element.type, count))
      symbols.push_back({element.type, element.pin1_x - sx, element.pin1_y - sy, picked});
    for (int32_t k = 0; k < numbers; k++) {
      const int32_t s = first + k;
      int32_t& flag = ComponentOptimizeFlags[s];
      char text[96] = "";
      ValueListStyle style{};
      if (entries[k].kind == ComponentValueKind::NotImplemented) {
        std::snprintf(text, sizeof text, "T%d = Not Implemented", s);
      } else if (ValueListStyleOf(entries[k].kind, &style)) {
        ValueListLine(text, style, s, ValueListValue(e, entries[k].parameter));
      }
      if (flag == kOptimizeOn && text[0] != '\0') {
        if (listDc != nullptr && line < kValueListLines) listDc->TextOut(5, 2 + 11 * line, text);
        line++;
      }
      if (ValueListLocks(entries[k].kind)) flag = kOptimizeFixed;
    }
  });
}

// One drawing of the list into `window` (null: no list) and of the symbols.
void DrawValueListOnce(plat::Hwnd window) {
  plat::Dc* listDc = window != nullptr && plat::IsWindow(window) ? plat::GetDc(window) : nullptr;
  plat::Pen oldPen{};
  plat::Font oldFont{};
  if (listDc != nullptr) {
    oldPen = listDc->SelectPen(SharedGdiObjects.PenBlack1);
    listDc->Rectangle(2, 0, 135, 116);
    oldFont = listDc->SelectFont(SharedGdiObjects.FontHelv);
    listDc->SetTextColour(kValueListText);
  }
  WalkValueList(listDc);
  if (listDc != nullptr) {
    listDc->SetTextColour(plat::Rgb(0, 0, 0));
    listDc->SelectFont(oldFont);
    listDc->SelectPen(oldPen);
    plat::ReleaseDc(window, listDc);
  }
  if (const plat::Hwnd schematic = WindowHandle(kWinCadEditor)) DrawValueListSymbols(schematic);
}

int32_t PaintValueListWindow(plat::Hwnd window) {
  ValueListPaints++;
  DrawValueListOnce(window);
  return 0;
}

bool IsValueListWindow(plat::Hwnd window) {
  return window != nullptr && plat::IsWindow(window) &&
         plat::GetClassName(window) == kValueListClass;
}

}  // namespace

int32_t DrawComponentValueList(plat::Hwnd valueListWindow) {
  // The window repaints its background and draws the list in its own paint; where no paint
  // comes (a hidden page), or for another window, the list is drawn here.
  if (IsValueListWindow(valueListWindow) && !plat::InsidePaint()) {
    const int32_t paints = ValueListPaints;
    plat::InvalidateWindow(valueListWindow, true);
    plat::UpdateWindow(valueListWindow);
    if (ValueListPaints != paints) return 0;
  }
  DrawValueListOnce(valueListWindow);
  return 0;
}

int32_t ComponentValueListSymbolDraws() {
  return SymbolDraws;
}

void DrawComponentValueList(plat::Hwnd page, int32_t controlId) {
  DrawComponentValueList(ComponentValueListWindowOf(page, controlId));
}

plat::Hwnd MakeComponentValueListWindow(plat::Hwnd page, int32_t controlId) {
  auto& windows = ValueListWindows();
  std::erase_if(windows, [](const auto& w) { return !plat::IsWindow(w.second); });
  const plat::Hwnd window = MakePaintedFrame(page, controlId, kValueListClass,
                                             plat::Rgb(255, 255, 255), PaintValueListWindow);
  if (window != nullptr) windows.emplace_back(plat::GetDlgItem(page, controlId), window);
  return window;
}

plat::Hwnd ComponentValueListWindowOf(plat::Hwnd page, int32_t controlId) {
  if (page == nullptr) return nullptr;
  const plat::Hwnd place = plat::GetDlgItem(page, controlId);
  if (place == nullptr) return nullptr;
  for (const auto& [control, window] : ValueListWindows())
    if (control == place && plat::IsWindow(window)) return window;
  return nullptr;
}

int32_t ToggleComponentPick(int32_t number) {
  if (number < 0 || number >= kComponentLabelCount) return 0;
  int32_t& flag = ComponentOptimizeFlags[number];
  if (flag == kOptimizeFixed) return flag;
  flag = flag == kOptimizeOff ? kOptimizeOn : kOptimizeOff;
  return flag;
}

void LockAllComponentNumbers() {
  WalkComponentNumbers(
      [](int32_t, const ComponentValueEntry* entries, int32_t count, int32_t first) {
        for (int32_t k = 0; k < count && first + k < kComponentLabelCount; k++) {
          const ComponentValueKind kind = entries[k].kind;
          const bool locked = ValueListLocks(kind) || kind == ComponentValueKind::SuperDelay ||
                              kind == ComponentValueKind::FilterDelay;
          ComponentOptimizeFlags[first + k] = locked ? kOptimizeFixed : kOptimizeOff;
        }
      });
}

}  // namespace kv
