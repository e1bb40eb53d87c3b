// The schematic's value labels: beside every element its values in engineering units with their
// designators, or the designators alone when "Comp Values" is off; drivers add their model,
// position and efficiency, filter modules their settings. The walk hands out the component
// numbers exactly as BuildComponentLabels does, whether or not a text is drawn. An element's
// lines stay at their offsets unless one of them would cross a wire; then the block moves
// beside the symbol where it crosses none. Afterwards the component labels are rebuilt and
// copied into the palette's list.
#include "crossover/schematic/cad_value_labels.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "crossover/schematic/cad_symbols.h"
#include "crossover/schematic/component_numbers.h"
#include "crossover/schematic/value_label_texts.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr plat::Colour kLabelColour = plat::Rgb(0, 0, 128);
constexpr int32_t kPaletteList = 1003;
constexpr int32_t kDesignatorMargin = 260;  // designators stop this far left of the right edge

enum class Quantity : uint8_t { R, C, L };
struct Placed {
  Quantity quantity;
  int8_t dx;
  int8_t dy;
};
// The R, L and C lines of a passive type in value mode (A) and designator mode (B), in the
// order of their component numbers.
struct PassiveLayout {
  int32_t type;
  int32_t count;
  Placed value[3];
  Placed designator[3];
};
using Q = Quantity;
constexpr PassiveLayout kPassive[] = {
    {kCadResistorV, 1, {{Q::R, 5, 12}}, {{Q::R, 5, 10}}},
    {kCadResistorH, 1, {{Q::R, 10, 3}}, {{Q::R, 10, 3}}},
    {kCadCapacitorV, 1, {{Q::C, 2, 22}}, {{Q::C, 2, 22}}},
    {kCadCapacitorH, 1, {{Q::C, 10, 5}}, {{Q::C, 10, 5}}},
    {kCadSeriesLRV, 2, {{Q::L, 5, 9}, {Q::R, 5, 18}}, {{Q::L, 5, 5}, {Q::R, 5, 20}}},
    {kCadSeriesLRH, 2, {{Q::L, 5, 3}, {Q::R, 5, 12}}, {{Q::L, 0, 3}, {Q::R, 20, 3}}},
    {kCadSeriesRCV, 2, {{Q::C, 5, 18}, {Q::R, 5, 9}}, {{Q::C, 5, 5}, {Q::R, 5, 20}}},
    {kCadParallelRLH, 2, {{Q::L, 5, -15}, {Q::R, 5, -24}}, {{Q::L, 0, -15}, {Q::R, 20, -15}}},
    {kCadSeriesLRCH,
     3,
     {{Q::C, 5, 4}, {Q::L, 5, 13}, {Q::R, 5, 22}},
     {{Q::C, 20, 3}, {Q::L, 0, 3}, {Q::R, 15, -15}}},
    {kCadParallelRCH, 2, {{Q::C, 5, -15}, {Q::R, 5, -24}}, {{Q::C, 0, -15}, {Q::R, 20, -15}}},
    {kCadSeriesLRCV,
     3,
     {{Q::C, 5, 27}, {Q::L, 5, 9}, {Q::R, 5, 18}},
     {{Q::C, 6, 22}, {Q::L, 5, -2}, {Q::R, 5, 10}}},
    {kCadParallelRLCH,
     3,
     {{Q::C, 5, -24}, {Q::L, 5, 10}, {Q::R, 5, 19}},
     {{Q::C, 20, -25}, {Q::L, 0, 12}, {Q::R, 20, 12}}},
    {kCadParallelRLCV,
     3,
     {{Q::C, 14, 15}, {Q::L, 14, 6}, {Q::R, 14, 24}},
     {{Q::C, 14, 12}, {Q::L, 14, 0}, {Q::R, 14, 24}}},
    {kCadSeriesRCH, 2, {{Q::C, 5, 5}, {Q::R, 5, 14}}, {{Q::C, 20, 4}, {Q::R, 0, 4}}},
    {kCadParallelRCV, 2, {{Q::C, 14, 10}, {Q::R, 14, 19}}, {{Q::C, -21, 5}, {Q::R, -21, 25}}},
    {kCadParallelRLV, 2, {{Q::L, 5, 10}, {Q::R, 5, 19}}, {{Q::L, 5, 5}, {Q::R, 5, 20}}},
};

const PassiveLayout* PassiveLayoutOf(int32_t type) {
  for (const PassiveLayout& p : kPassive)
    if (p.type == type) return &p;
  return nullptr;
}

// One element's texts, collected relative to its pin 1 (empty texts left out).
struct LabelSpot {
  bool show;  // false: designators of an element too far right
  std::vector<ValueLabelText>* lines;
  void Text(int32_t dx, int32_t dy, const char* text) const {
    if (show && text[0] != '\0') lines->push_back({dx, dy, text});
  }
  template <typename... Args>
  void Line(int32_t dx, int32_t dy, const char* format, Args... args) const {
    ValueLabelLine line;
    std::snprintf(line, sizeof line, format, args...);
    Text(dx, dy, line);
  }
};

void ValueLine(const LabelSpot& pen, const Placed& at, int32_t number, const float* p) {
  ValueLabelLine line;
  switch (at.quantity) {
    case Q::R:
      FormatResistanceLabel(line, number, p[0]);
      break;
    case Q::C:
      FormatCapacitanceLabel(line, number, p[2]);
      break;
    case Q::L:
      FormatInductanceLabel(line, number, p[1]);
      break;
  }
  pen.Text(at.dx, at.dy, line);
}

void DesignatorLine(const LabelSpot& pen, const Placed& at, int32_t number) {
  static constexpr const char* kFormats[] = {"R%d", "C%d", "L%d"};
  pen.Line(at.dx, at.dy, kFormats[static_cast<int32_t>(at.quantity)], number);
}

// The driver block (value mode): name and model, then X, Y, Z and the efficiency of the record
// its kind selects.
void DriverBlock(const LabelSpot& pen, const CadElementRecord& e, int32_t n) {
  const int32_t kind = e.driver_kind;
  if (kind < 0 || kind > kDriverSlotCount) {
    pen.Text(15, 2, "");
    return;
  }
  const DriverRecord* r = DriverRecordOfKind(kind);
  if (r == nullptr) return;
  const std::string efficiency(FieldText(r->parameters.efficiency));
  const float x = r->mounting_position[0];
  const float y = r->mounting_position[1];
  const float z = r->mounting_position[2];
  pen.Line(15, 2, "%s", DriverDesignatorText(kind, n).c_str());
  pen.Line(15, 12, "X=%.2fcm", double(x));
  pen.Line(15, 22, "Y=%.2fcm", double(y));
  pen.Line(15, 32, "Z=%.2fcm", double(z));
  pen.Line(15, 42, "SPL=%sdB", efficiency.c_str());
}

// A super-component's designator.
void SuperDesignator(const LabelSpot& pen, const float* p, int32_t n) {
  switch (SuperComponentEntriesOf(p[3])) {
    case SuperComponentEntries::Gain:
      pen.Line(10, 10, "A%d", n);
      break;
    case SuperComponentEntries::NotImplemented:
      pen.Line(10, 10, "T%d", n);
      break;
    case SuperComponentEntries::GainAndDelay:
      pen.Line(6, 10, "A%d,T%d", n, n + 1);
      break;
    case SuperComponentEntries::None:
      break;
  }
}

// The filter module's block.
void ModuleBlock(const LabelSpot& pen, const float* p, int32_t n, bool values) {
  pen.Line(values ? 15 : 5, 10, "F%d", n);
  pen.Line(5, 20, "Element Gain: %.2f dB", double(p[13]));
  pen.Line(5, 30, "Fo: %.2f Hz", double(p[6]));
  pen.Line(5, 40, "Delay: %.6f ms", double(p[11]));
  const float type = p[3];
  const int32_t numbers = FilterModuleTypeKnown(type) ? FilterModuleNumberCount(type) : 0;
  if (numbers == 3) {
    pen.Line(5, 50, "Type: %s", FilterModuleTypeName(type));
    pen.Line(5, 60, "Config: %s", FilterModuleConfigName(p[4]));
  } else if (numbers == 5) {
    pen.Line(5, 50, "Type: %s", FilterModuleTypeName(type));
    pen.Line(5, 60, "Q-factor: %.2f", double(p[9]));
    pen.Line(5, 70, "Gain (Q-Circuit): %.2f", double(p[10]));
  } else if (numbers == 4) {
    pen.Line(5, 50, "Type: %s", FilterModuleTypeName(type));
    pen.Line(5, 60, "Shelf Gain: %.2f", double(p[10]));
    pen.Line(5, 70, "DCX 2496 Corrected Fo: %.2f Hz",
             double(CorrectedShelvingFrequency(type, p[6], p[10])));
  }
  pen.Line(5, 80, "%s", FilterModuleChannelName(p[8]));
}

// Draws one element's texts, its values numbered from n in the order of its numbers.
void DrawElement(const LabelSpot& pen, const CadElementRecord& e, const float* p, int32_t n,
                 bool values) {
  if (const PassiveLayout* layout = PassiveLayoutOf(e.type)) {
    for (int32_t k = 0; k < layout->count; k++) {
      if (values)
        ValueLine(pen, layout->value[k], n + k, p);
      else
        DesignatorLine(pen, layout->designator[k], n + k);
    }
    return;
  }
  switch (e.type) {
    case kCadDriver:
      if (values) {
        DriverBlock(pen, e, n);
      } else {
        static constexpr const char* kNames[] = {"D%d ", "W%d ", "U%d ", "M%d ", "T%d ", "S%d "};
        if (e.driver_kind >= 0 && e.driver_kind <= kDriverSlotCount)
          pen.Line(13, 12, kNames[e.driver_kind], n);
        else
          pen.Text(13, 12, "");
      }
      return;
    case kCadVariableResistorH:
    case kCadVariableInductorH:
      if (values) {
        pen.Line(5, 10, "Kr%d %.1f ohm", n, double(p[0]));
        pen.Line(5, 19, "Ki%d %.1f ohm", n, double(p[1]));
      } else {
        pen.Line(8, 8, e.type == kCadVariableResistorH ? "R%d" : "L%d", n);
      }
      return;
    case kCadInvertingAmpRight:
    case kCadNonInvertingAmpRight:
    case kCadDifferentialAmpRight:
      if (values)
        pen.Line(15, e.type == kCadDifferentialAmpRight ? 20 : 10, "A%d Ku=%.1f", n, double(p[0]));
      else
        pen.Line(15, 5, "A%d", n);
      return;
    case kCadInvertingAmpLeft:
    case kCadNonInvertingAmpLeft:
    case kCadDifferentialAmpLeft:
      if (values)
        pen.Line(5, 14, "A%d Ku=%.1f", n, double(p[0]));
      else
        pen.Line(0, 5, "A%d", n);
      return;
    case kCadSuperComponent:
      SuperDesignator(pen, p, n);
      return;
    case kCadFilterModule:
      ModuleBlock(pen, p, n, values);
      return;
    default:
      return;  // input, marker, grounds, unknown types
  }
}

// ---- Labels off the wires ------------------------------------------------------------------

// Pixels between a moved label block and the symbol it names.
constexpr int32_t kBlockGap = 2;

// Whether a wire's strokes (across at y1, then down or up at x2) touch the rectangle.
bool WireCrosses(const CadWire& w, const plat::Rect& r) {
  const bool across = w.y1 >= r.top && w.y1 < r.bottom && std::max(w.x1, w.x2) >= r.left &&
                      std::min(w.x1, w.x2) < r.right;
  const bool down = w.x2 >= r.left && w.x2 < r.right && std::max(w.y1, w.y2) >= r.top &&
                    std::min(w.y1, w.y2) < r.bottom;
  return across || down;
}

bool Overlap(const plat::Rect& a, const plat::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

plat::Rect Shifted(const plat::Rect& r, int32_t dx, int32_t dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The box a placed element's symbol covers, in schematic coordinates.
plat::Rect SymbolBox(const CadElementRecord& e) {
  return Shifted(CadSymbolBounds(e.type), e.pin1_x, e.pin1_y);
}

// How far an element's label block moves: not at all while no line of it crosses a wire;
// otherwise to the nearest place just above, below, left or right of its symbol where no line
// crosses a wire or lies on a symbol; not at all when there is no such place. `cells` are the
// lines' cells at their given offsets, in schematic coordinates.
plat::Point BlockShift(const CadElementRecord& e, const std::vector<plat::Rect>& cells) {
  const int32_t wires = std::clamp(CadWireCount, 0, kCadMaxWires);
  auto crosses_wire = [&](const plat::Rect& cell) {
    for (int32_t i = 0; i < wires; ++i)
      if (WireCrosses(*CadWires[i], cell)) return true;
    return false;
  };
  auto clear = [&](const plat::Point& d) {
    for (const plat::Rect& c : cells) {
      const plat::Rect cell = Shifted(c, d.x, d.y);
      if (crosses_wire(cell)) return false;
      for (int32_t i = 0; i < kCadMaxElements && CadElements[i]->type >= 1; ++i)
        if (CadElements[i]->type <= kCadLastType && Overlap(cell, SymbolBox(*CadElements[i])))
          return false;
    }
    return true;
  };
  if (cells.empty() || std::none_of(cells.begin(), cells.end(), crosses_wire)) return {0, 0};
  plat::Rect block = cells.front();
  for (const plat::Rect& c : cells)
    block = {std::min(block.left, c.left), std::min(block.top, c.top),
             std::max(block.right, c.right), std::max(block.bottom, c.bottom)};
  const plat::Rect symbol = SymbolBox(e);
  plat::Point places[] = {{0, symbol.top - kBlockGap - block.bottom},
                          {0, symbol.bottom + kBlockGap - block.top},
                          {symbol.left - kBlockGap - block.right, 0},
                          {symbol.right + kBlockGap - block.left, 0}};
  std::stable_sort(std::begin(places), std::end(places), [](plat::Point a, plat::Point b) {
    return std::abs(a.x) + std::abs(a.y) < std::abs(b.x) + std::abs(b.y);
  });
  for (const plat::Point& d : places)
    if ((d.x != 0 || d.y != 0) && clear(d)) return d;
  return {0, 0};
}

// Draws an element's lines (relative to pin 1), moved off the wires they would cross.
void DrawLabelBlock(plat::Dc& dc, const CadElementRecord& e,
                    const std::vector<ValueLabelText>& lines, int32_t sx, int32_t sy) {
  std::vector<plat::Rect> cells;
  for (const ValueLabelText& line : lines) {
    const plat::Size size = dc.TextExtent(line.text.c_str());
    const int32_t x = e.pin1_x + line.dx, y = e.pin1_y + line.dy;
    cells.push_back({x, y, x + size.cx, y + size.cy});
  }
  const plat::Point d = BlockShift(e, cells);
  for (size_t k = 0; k < lines.size(); ++k)
    dc.TextOut(cells[k].left + d.x - sx, cells[k].top + d.y - sy, lines[k].text.c_str());
}

// The palette's component list and caption, when the palette exists.
void RefreshPalette(int32_t components) {
  const plat::Hwnd palette = WindowHandle(kWinComponentCadSelection);
  if (palette == nullptr || ComponentLabels == nullptr) return;
  for (int32_t i = 0; i < kComponentLabelCount; i++) {
    plat::ListDeleteString(palette, kPaletteList, i);
    plat::ListInsertString(palette, kPaletteList, i,
                           std::string(FieldText(ComponentLabels[i], kComponentLabelBytes)));
  }
  char caption[64];
  std::snprintf(caption, sizeof caption, "Elem: %d Cmp: %d", CadElementCount, components);
  plat::SetWindowText(palette, caption);
}

}  // namespace

plat::Font ValueLabelFont() {
  plat::Font f{};
  std::strncpy(f.face, "Arial", sizeof f.face - 1);
  f.height = 12;
  f.width = 5;
  f.weight = 100;
  return f;
}

std::vector<ValueLabelText> ElementValueLabels(const CadElementRecord& e, const float* p,
                                               int32_t first, bool values) {
  std::vector<ValueLabelText> lines;
  const LabelSpot pen{true, &lines};
  DrawElement(pen, e, p, first, values);
  return lines;
}

int32_t DrawCircuitValueLabels(plat::Dc& dc) {
  if (!CadTablesExist()) return BuildComponentLabels();
  dc.SelectPen(plat::Pen{plat::PenStyle::Solid, 1, plat::Rgb(0, 0, 0)});
  const plat::Font previous = dc.SelectFont(ValueLabelFont());
  dc.SetTextColour(kLabelColour);
  dc.SetBkMode(plat::BkMode::Transparent);

  const bool values = CadShowComponentValues == 1;
  const int32_t sx = CadScrollOffsets[0], sy = CadScrollOffsets[1];
  const int32_t width = ChildClientSize[kWinCadEditor].width;
  int32_t n = 0;
  for (int32_t i = 0; i < kCadMaxElements && CadElements[i]->type >= 1; i++) {
    const CadElementRecord& e = *CadElements[i];
    if (e.type > kCadLastType) continue;
    const bool show = values || e.pin1_x - sx < width - kDesignatorMargin;
    const float* p = CadValueRecords[i]->parameters;
    std::vector<ValueLabelText> lines;
    DrawElement(LabelSpot{show, &lines}, e, p, n, values);
    DrawLabelBlock(dc, e, lines, sx, sy);
    n += ComponentNumbersOf(e.type, p);
  }

  const int32_t components = BuildComponentLabels();
  RefreshPalette(components);
  dc.SelectFont(previous);
  dc.SetTextColour(plat::Rgb(0, 0, 0));
  dc.SetBkMode(plat::BkMode::Opaque);
  return components;
}

}  // namespace kv
