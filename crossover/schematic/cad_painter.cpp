// The schematic painters. They only read the schematic store and draw; the pen of each
// element follows its type, its flags and its state, and every loop is bounded by the
// tables' 256 slots whatever the counts say.
#include "crossover/schematic/cad_painter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "crossover/schematic/cad_symbols.h"
#include "crossover/schematic/cad_value_labels.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

plat::Font MakeFont(const char* face, int32_t height, int32_t width, int32_t weight) {
  plat::Font f{};
  std::strncpy(f.face, face, sizeof f.face - 1);
  f.height = height;
  f.width = width;
  f.weight = weight;
  return f;
}

int32_t BoundedCadPainter(int32_t count) {
  return std::clamp(count, 0, kCadMaxElements);
}

struct View {
  int32_t sx;
  int32_t sy;
  int32_t width;
  int32_t height;
};

View CurrentView() {
  const ClientSize& size = ChildClientSize[kWinCadEditor];
  return {CadScrollOffsets[0], CadScrollOffsets[1], size.width, size.height};
}

// A wire as two strokes (across at y1, then down to y2); both x limited to the client width.
void DrawWire(plat::Dc& dc, const View& v, const CadWire& w) {
  const int32_t x1 = std::min(w.x1 - v.sx, v.width);
  const int32_t x2 = std::min(w.x2 - v.sx, v.width);
  dc.MoveTo(x1, w.y1 - v.sy);
  dc.LineTo(x2, w.y1 - v.sy);
  dc.LineTo(x2, w.y2 - v.sy);
}

bool Visible(const View& v, const CadElementRecord& e) {
  return e.pin1_x - v.sx < v.width;
}

// Walks the selected wires and elements with the pen already chosen.
void DrawSelection(plat::Dc& dc) {
  if (!CadTablesExist()) return;
  const View v = CurrentView();
  for (int32_t i = 0; i < BoundedCadPainter(CadWireCount); ++i)
    if (CadWires[i]->selection > 0) DrawWire(dc, v, *CadWires[i]);
  for (int32_t i = 0; i < BoundedCadPainter(CadElementCount); ++i) {
    const CadElementRecord& e = *CadElements[i];
    if (e.selected == 1 && Visible(v, e))
      DrawCadSymbolPlain(e.type, dc, e.pin1_x - v.sx, e.pin1_y - v.sy);
  }
}

// The element walk of the numbers: record 0, then on while the next record's pin-1 x is
// above 0.
template <typename Visit>
void WalkNumberedElements(Visit visit) {
  for (int32_t e = 0; e < kCadMaxElements; ++e) {
    visit(*CadElements[e]);
    if (e + 1 >= kCadMaxElements || CadElements[e + 1]->pin1_x <= 0) break;
  }
}

}  // namespace

plat::Pen CadElementPen(int32_t element) {
  const CadElementRecord& e = *CadElements[element];
  if (e.type == kCadDriver) return e.inverted == 1 ? kCadWirePen : kCadSelectionPen;
  if (e.type == kCadMonitorNode && e.monitor_on == 1)
    return e.inverted == 1 ? kCadShortPen : kCadLastEditedPen;
  const float state = CadValueRecords[element]->parameters[14];
  if (state == kCadStateShort) return kCadShortPen;
  if (state == kCadStateOpen) return kCadOpenPen;
  return element == CadLastEditedElement ? kCadLastEditedPen : kCadElementPen;
}

namespace {
int32_t SchematicPaints = 0;
}  // namespace

int32_t CadSchematicPaintCount() {
  return SchematicPaints;
}

int32_t PaintCadSchematic(plat::Dc& dc) {
  ++SchematicPaints;
  const View v = CurrentView();
  const plat::Brush oldBrush = dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 255)));
  dc.Rectangle(0, 0, v.width, v.height);
  dc.SelectBrush(oldBrush);
  if (Preferences.integerSettings[kShowCadNodes] != 0) {
    for (int32_t i = 1; i <= v.width / 10 - 1; ++i)
      for (int32_t j = 1; j <= v.height / 10 - 1; ++j)
        dc.SetPixel(10 * i, 10 * j, kCadGridDotColour);
  }
  if (!CadTablesExist()) return 0;
  const plat::Pen oldPen = dc.SelectPen(kCadWirePen);
  for (int32_t i = 0; i < BoundedCadPainter(CadWireCount); ++i) DrawWire(dc, v, *CadWires[i]);
  dc.SelectPen(oldPen);
  for (int32_t i = 0; i < BoundedCadPainter(CadElementCount); ++i) {
    const CadElementRecord& e = *CadElements[i];
    if (!Visible(v, e)) continue;
    const plat::Pen previous = dc.SelectPen(CadElementPen(i));
    DrawCadSymbol(e.type, dc, e.pin1_x - v.sx, e.pin1_y - v.sy);
    dc.SelectPen(previous);
  }
  return 0;
}

int32_t PaintCadSelection(plat::Dc& dc) {
  const plat::Pen old = dc.SelectPen(kCadSelectionPen);
  DrawSelection(dc);
  dc.SelectPen(old);
  return 0;
}

int32_t DrawSelectionCurrentPen(plat::Dc& dc) {
  DrawSelection(dc);
  return 0;
}

int32_t DrawPastePreview(plat::Dc& dc) {
  if (!CadTablesExist()) return 0;
  const View v = CurrentView();
  const int32_t wireEnd = std::min(
      BoundedCadPainter(CadWireCount) + BoundedCadPainter(CadPasteBuffer.wire_count), kCadMaxWires);
  for (int32_t i = BoundedCadPainter(CadWireCount); i < wireEnd; ++i) DrawWire(dc, v, *CadWires[i]);
  const int32_t elementEnd =
      std::min(BoundedCadPainter(CadElementCount) + BoundedCadPainter(CadPasteBuffer.element_count),
               kCadMaxElements);
  for (int32_t i = BoundedCadPainter(CadElementCount); i < elementEnd; ++i) {
    const CadElementRecord& e = *CadElements[i];
    if (Visible(v, e)) DrawCadSymbolPlain(e.type, dc, e.pin1_x - v.sx, e.pin1_y - v.sy);
  }
  return 0;
}

bool ElementNumberOffset(int32_t type, plat::Point* offset) {
  switch (type) {
    case 1:
    case 3:
    case 23:
      *offset = {-14, 26};
      return true;
    case 2:
    case 4:
    case 6:
    case 8:
    case 9:
    case 10:
    case 22:
      *offset = {15, -20};
      return true;
    case 5:
    case 7:
    case 11:
      *offset = {-18, 20};
      return true;
    case 12:
      *offset = {15, -35};
      return true;
    case 13:
    case 24:
      *offset = {10, 26};
      return true;
    case 14:
      *offset = {-16, 26};
      return true;
    default:
      return false;
  }
}

bool NodeNumberOffset(int32_t type, int32_t pin, plat::Point* offset) {
  struct Row {
    plat::Point node1, node2, node3;
    int8_t pins;
  };
  Row r{};
  switch (type) {
    case 1:
    case 3:
    case 14:
      r = {{2, -5}, {2, -6}, {}, 2};
      break;
    case 2:
    case 4:
    case 6:
    case 8:
    case 16:
    case 19:
      r = {{4, -14}, {-10, -14}, {}, 2};
      break;
    case 5:
      r = {{-13, -7}, {-14, -5}, {}, 2};
      break;
    case 7:
      r = {{-13, -9}, {-14, -5}, {}, 2};
      break;
    case 9:
      r = {{-6, -13}, {3, -14}, {}, 2};
      break;
    case 10:
      r = {{-5, 2}, {0, 2}, {}, 2};
      break;
    case 11:
      r = {{-13, -8}, {-13, -2}, {}, 2};
      break;
    case 12:
      r = {{-8, -12}, {0, -12}, {}, 2};
      break;
    case 13:
      r = {{-12, -7}, {-12, -5}, {}, 2};
      break;
    case 15:
      r = {{0, 0}, {0, 0}, {}, 2};
      break;
    case 17:
      r = {{2, 0}, {}, {}, 1};
      break;
    case 18:
    case 26:
      r = {{2, 0}, {2, 0}, {}, 2};
      break;
    case 20:
    case 21:
    case 27:
    case 29:
    case 30:
    case 31:
      r = {{-8, -12}, {-5, -12}, {}, 2};
      break;
    case 22:
      r = {{-6, -15}, {-5, -13}, {}, 2};
      break;
    case 23:
      r = {{1, -7}, {1, -5}, {}, 2};
      break;
    case 24:
      r = {{-10, -7}, {-10, -5}, {}, 2};
      break;
    case 25:
      r = {{-8, 0}, {-8, 0}, {}, 2};
      break;
    case 28:
    case 32:
      r = {{-8, -12}, {-5, -12}, {-5, -12}, 3};
      break;
    default:
      return false;
  }
  if (pin < 1 || pin > r.pins) return false;
  *offset = pin == 1 ? r.node1 : pin == 2 ? r.node2 : r.node3;
  return true;
}

int32_t DrawElementNumbers(plat::Dc& dc) {
  if (CadShowSchematicNodes == 0 || !CadTablesExist()) return 0;
  const View v = CurrentView();
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  dc.SetTextColour(kCadElementNumberColour);
  const plat::Font oldFont = dc.SelectFont(MakeFont("Helv", 6, 4, 100));
  int32_t counter = 0;
  WalkNumberedElements([&](const CadElementRecord& e) {
    plat::Point off;
    if (!ElementNumberOffset(e.type, &off)) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", counter++);
    dc.TextOut(e.pin1_x - v.sx + off.x, e.pin1_y - v.sy + off.y, text);
  });
  dc.SelectFont(oldFont);
  dc.SetBkMode(oldMode);
  dc.SetTextColour(plat::Rgb(0, 0, 0));
  return 0;
}

int32_t PaintCadNodeNumbers(plat::Dc& dc) {
  if (CadShowSchematicNodes == 0 || !CadTablesExist()) return 0;
  DrawElementNumbers(dc);
  const View v = CurrentView();
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  dc.SetTextColour(kCadNodeNumberColour);
  const plat::Font oldFont = dc.SelectFont(MakeFont("Arial", 12, 5, 100));
  WalkNumberedElements([&](const CadElementRecord& e) {
    const int32_t nodes[3] = {e.node1, e.node2, e.node3};
    const plat::Point pins[3] = {{e.pin1_x, e.pin1_y}, {e.pin2_x, e.pin2_y}, {e.pin3_x, e.pin3_y}};
    for (int32_t p = 0; p < 3; ++p) {
      plat::Point off;
      if (nodes[p] < 0 || !NodeNumberOffset(e.type, p + 1, &off)) continue;
      char text[16];
      std::snprintf(text, sizeof text, "%d", nodes[p]);
      dc.TextOut(pins[p].x - v.sx + off.x, pins[p].y - v.sy + off.y, text);
    }
  });
  dc.SelectFont(oldFont);
  dc.SetBkMode(oldMode);
  dc.SetTextColour(plat::Rgb(0, 0, 0));
  return 0;
}

void RepaintCadSchematicWindow() {
  const plat::Hwnd window = WindowHandle(kWinCadEditor);
  if (window == nullptr) return;
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return;
  PaintCadSchematic(*dc);
  CadComponentCount = DrawCircuitValueLabels(*dc);
  PaintCadNodeNumbers(*dc);
  plat::ReleaseDc(window, dc);
}

}  // namespace kv
