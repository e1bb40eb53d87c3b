// PaintCadPlotFrame and DrawCadCurves: the crossover frequency pages' frame, grid, axes and
// curves. Every paint redraws everything from the history; nothing is cached. Driver labels of
// ring position k read the driver flags and polar angles the SPL solve wrote for that position.
#include "crossover/plots/cad_plot_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "crossover/plots/cad_scales.h"
#include "crossover/solver/branch_power_solve.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "records/project_record.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr plat::Colour kGridDot = plat::Rgb(0, 128, 0);
constexpr plat::Pen kFramePen = plat::SolidPen(2, plat::Rgb(0, 0, 192));
constexpr plat::Pen kRow9Pen = plat::SolidPen(1, plat::Rgb(192, 0, 0));
constexpr plat::Pen kRowsPen = plat::SolidPen(1, plat::Rgb(0, 0, 164));

const plat::Font& kHelv = kCadHelvFont;
const plat::Font& kArial = kCadArialFont;

// What a paint needs beyond the device context: the pixels of the curves drawn so far, where
// the legend blocks placed after them keep clear.
struct PaintState {
  CadPlotArea area;
  CadScaleValues scales;
  CurveCover cover;
};

PaintState CurrentState(int32_t width, int32_t height) {
  return {MakeCadPlotArea(width, height), CurrentCadScaleValues(), CurveCover()};
}

// Rows of the saved measurement curves in the first project record.
enum SavedRow : int32_t {
  kSavedSpl = 0,
  kSavedPhase,
  kSavedGroupDelay,
  kSavedImpedance,
  kSavedImpedancePhase
};
constexpr plat::Pen kSavedImpedancePen = plat::SolidPen(1, plat::Rgb(0, 0, 0));
constexpr plat::Pen kSavedImpedancePhasePen = plat::SolidPen(1, plat::Rgb(192, 0, 192));
constexpr plat::Pen kSavedGroupDelayPen = plat::SolidPen(1, plat::Rgb(0, 128, 0));

bool Shown(const float* r) {
  return r[kCurveValidWord] == 1.0f;
}
int32_t PlotModeOf(const float* r) {
  return static_cast<int32_t>(r[kCurvePlotModeWord]);
}

void Line(plat::Dc& dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

void Text(plat::Dc& dc, int32_t x, int32_t y, const char* text) {
  dc.TextOut(x, y, text);
}

// One curve as a polyline through its 750 points with `pen`, its pixels added to the cover.
void Curve(plat::Dc& dc, const float* r, CadQuantity quantity, int32_t plotMode, PaintState& s,
           const plat::Pen& pen) {
  DrawCadCurve(dc, r, quantity, plotMode, s.scales, s.area, pen);
  CoverCadCurve(s.cover, r, quantity, plotMode, s.scales, s.area, pen.width);
}
void Curve(plat::Dc& dc, const float* r, CadQuantity quantity, PaintState& s) {
  Curve(dc, r, quantity, PlotModeOf(r), s, CurveRecordPen(r));
}

// A saved measurement curve, when "Saved Measurement" is ticked.
void SavedCurve(plat::Dc& dc, int32_t row, CadQuantity quantity, const plat::Pen& pen,
                PaintState& s) {
  if (PlotControlOptions.saved_measurement != 1 || ProjectSlotRecords[0] == nullptr) return;
  const auto* project = reinterpret_cast<const ProjectRecord*>(ProjectSlotRecords[0]->bytes);
  Curve(dc, project->curve_rows[row].values, quantity, PlotModeOf(project->curve_rows[row].values),
        s, pen);
}

// A sample line in the curve's pen.
void Sample(LegendBlock& block, const float* r, int32_t x0, int32_t x1, int32_t y) {
  block.Sample(x0, x1, y, CurveRecordPen(r));
}

// A legend row: tag, legend text, sample line.
void LegendRow(LegendBlock& block, const float* r, const char* tag, const char* legend, int32_t y,
               const PaintState& s, int32_t shift = 0) {
  const int32_t w = s.area.width - shift;
  block.Text(w - 310, y, tag);
  if (legend != nullptr) block.Text(w - 285, y, legend);
  Sample(block, r, w - 50, w - 25, y + 5);
}

const char* TableText(char** table, int32_t k) {
  return table != nullptr && table[k] != nullptr ? table[k] : "";
}

// The beam legend line of ring position k under a legend row at y.
void BeamLine(LegendBlock& block, const float* r, int32_t k, int32_t y) {
  Sample(block, r, 65, 85, y + 80);
  block.Text(90, y + 75, TableText(CadBeamLabels, k));
}

// The driver labels of ring position k on a row at y, in the pen of `r`.
void DriverLabels(LegendBlock& block, const float* r, int32_t k, int32_t y) {
  const float* spl = CadCurve(kCadRingBase[kRingSpl] + k);
  for (int32_t d = 1; d <= 10; d++) {
    if (spl[kCurveTraceOnWord + d - 1] != 1.0f) continue;
    const int32_t angle = CadDriverAngleTable[d - 1][k];
    char text[32];
    if (angle == 37)
      std::snprintf(text, sizeof text, "D%d OnAxis", d);
    else
      std::snprintf(text, sizeof text, "D%d %ddeg", d, angle * 5 - 90);
    const int32_t x = 65 + 68 * (d - 1);
    block.Text(x, y, text);
    Sample(block, r, x + 52, x + 62, y + 5);
  }
}

// The legend blocks of a page, each placed after the curves (and the blocks before it) nearest
// the rows the page gives, in the order given.
void PlaceBlocks(std::initializer_list<LegendBlock*> blocks, PaintState& s) {
  for (LegendBlock* block : blocks) block->PlaceAndDraw(s.cover, s.area.width, s.area.height);
}
// As PlaceBlocks, on a page of one quantity: its one rule, the centre line, is kept off the
// letters as drawn.
void PlaceBlocksOffTheCentreLine(std::initializer_list<LegendBlock*> blocks, PaintState& s) {
  for (LegendBlock* block : blocks) block->TestRulesAgainst(LegendBlock::RuleRows::DrawnCell);
  PlaceBlocks(blocks, s);
}

// The SPL and phase pages: the ring's curves and targets first, then the legend rows on the
// right, the driver labels, the beam lines and the target rows.
void DrawSplOrPhasePage(plat::Dc& dc, PaintState& s, int32_t ring, int32_t targetRing,
                        CadQuantity quantity, CadQuantity targetQuantity, const char* tag,
                        const char* targetTag) {
  for (int32_t k = 0; k < kCadRingSize; k++) {
    const float* r = CadCurve(kCadRingBase[ring] + k);
    if (Shown(r)) Curve(dc, r, quantity, s);
  }
  for (int32_t n = 0; n < kCadRingSize; n++) {
    const float* r = CadCurve(kCadRingBase[targetRing] + n);
    if (Shown(r)) Curve(dc, r, targetQuantity, s);
  }
  LegendBlock rows(dc), drivers(dc), beams(dc), targets(dc);
  for (int32_t k = 0; k < kCadRingSize; k++) {
    const float* r = CadCurve(kCadRingBase[ring] + k);
    if (!Shown(r)) continue;
    const int32_t y = 25 + 15 * k;
    LegendRow(rows, r, tag, TableText(CadCurveLegends, k), y, s);
    BeamLine(beams, r, k, y);
    DriverLabels(drivers, r, k, y);
  }
  for (int32_t n = 0; n < kCadRingSize; n++) {
    const float* r = CadCurve(kCadRingBase[targetRing] + n);
    if (Shown(r)) LegendRow(targets, r, targetTag, nullptr, 100 + 15 * n, s);
  }
  PlaceBlocksOffTheCentreLine({&rows, &drivers, &beams, &targets}, s);
}

// A ring's curves, then their legend rows (impedance, impedance phase pages).
void DrawRingPage(plat::Dc& dc, PaintState& s, int32_t ring, CadQuantity quantity, const char* tag,
                  bool legendText) {
  LegendBlock rows(dc);
  for (int32_t k = 0; k < kCadRingSize; k++) {
    const float* r = CadCurve(kCadRingBase[ring] + k);
    if (!Shown(r)) continue;
    Curve(dc, r, quantity, s);
    LegendRow(rows, r, tag, legendText ? TableText(CadCurveLegends, k) : nullptr, 25 + 15 * k, s);
  }
  PlaceBlocksOffTheCentreLine({&rows}, s);
}

void DrawGroupDelayPage(plat::Dc& dc, PaintState& s) {
  SavedCurve(dc, kSavedGroupDelay, CadQuantity::GroupDelay, kSavedGroupDelayPen, s);
  const bool power =
      ResponsePlotMode == kPlotHorizontalWindow || ResponsePlotMode == kPlotVerticalWindow;
  LegendBlock rows(dc), drivers(dc), powers(dc);
  for (int32_t k = 0; k < kCadRingSize; k++) {
    const float* r = CadCurve(kCadRingBase[kRingGroupDelay] + k);
    if (!Shown(r)) continue;
    Curve(dc, r, CadQuantity::GroupDelay, s);
    const int32_t y = 25 + 15 * k;
    DriverLabels(drivers, r, k, y);
    LegendRow(rows, r, "GDL", nullptr, y, s);
    if (power) {
      powers.Text(65, y + 75, "Power");
      powers.Text(130, y + 75, TableText(CadBeamLabels, k));
      Sample(powers, r, 105, 125, y + 80);
    }
  }
  PlaceBlocksOffTheCentreLine({&rows, &drivers, &powers}, s);
}

void DrawOverlapPage(plat::Dc& dc, PaintState& s) {
  struct Row {
    int32_t flag, ring, top;
    CadQuantity quantity;
    const char* tag;
  };
  constexpr Row kRows[] = {
      {kOverlapAmplitude, kRingSpl, 25, CadQuantity::Spl, "SPL"},
      {kOverlapPhase, kRingPhase, 100, CadQuantity::Phase, "PH"},
      {kOverlapImpedance, kRingImpedance, 175, CadQuantity::Impedance, "Zin"},
      {kOverlapImpedancePhase, kRingImpedancePhase, 250, CadQuantity::Phase, "ZPH"},
      {kOverlapGroupDelay, kRingGroupDelay, 325, CadQuantity::GroupDelay, "GDL"}};
  // The curves first. Each group's legend rows then stand 15 pixels apart as a block, placed
  // nearest its own place (the groups 75 pixels apart, closer on a short page).
  for (const Row& row : kRows) {
    if (OverlapCurveFlags[row.flag] != 1) continue;
    for (int32_t k = 0; k < kCadRingSize; k++) {
      const float* r = CadCurve(kCadRingBase[row.ring] + k);
      if (Shown(r)) Curve(dc, r, row.quantity, s);
    }
  }
  // The groups shown and their rows.
  struct Group {
    const Row* row;
    int32_t shown;
  };
  std::vector<Group> groups;
  for (const Row& row : kRows) {
    if (OverlapCurveFlags[row.flag] != 1) continue;
    int32_t shown = 0;
    for (int32_t k = 0; k < kCadRingSize; k++) shown += Shown(CadCurve(kCadRingBase[row.ring] + k));
    if (shown > 0) groups.push_back({&row, shown});
  }
  // Stacked in one column the blocks need their rows (15 pixels apart, the last a text line
  // high) and a little between; where the frame is not that high, the later groups stand in a
  // second column left of the first, clear of its texts and pen samples, so that no block has to
  // be drawn over another. A page too narrow for two columns keeps one.
  constexpr int32_t kColumnShift = 300;
  auto blockHeight = [](const Group& g) { return 15 * (g.shown - 1) + kLegendRowHeight + 2; };
  const int32_t room = s.area.height - 43;
  int32_t needed = 0;
  for (const Group& g : groups) needed += blockHeight(g);
  size_t firstColumn = groups.size();
  if (needed > room && s.area.width - 310 - kColumnShift >= 62)
    firstColumn = (groups.size() + 1) / 2;
  const bool oneColumn = firstColumn == groups.size();
  for (size_t c = 0; c < 2; c++) {
    const size_t begin = c == 0 ? 0 : firstColumn, end = c == 0 ? firstColumn : groups.size();
    // One column: the groups at their own places 75 pixels apart (closer on a short page);
    // two: each column's groups from the top down.
    const int32_t count = int32_t(end - begin);
    const int32_t pitch = oneColumn ? std::min(75, (s.area.height - 60) / 4)
                                    : std::min(75, (s.area.height - 60) / std::max(1, count - 1));
    const int32_t shift = c == 0 ? 0 : kColumnShift;
    for (size_t i = begin; i < end; i++) {
      const Row& row = *groups[i].row;
      LegendBlock rows(dc);
      int32_t y = 25 + (oneColumn ? (row.top - 25) / 75 : int32_t(i - begin)) * pitch;
      for (int32_t k = 0; k < kCadRingSize; k++) {
        const float* r = CadCurve(kCadRingBase[row.ring] + k);
        if (!Shown(r)) continue;
        LegendRow(rows, r, row.tag, TableText(CadCurveLegends, k), y, s, shift);
        y += 15;
      }
      PlaceBlocks({&rows}, s);
    }
  }
}

void DrawComparePage(plat::Dc& dc, PaintState& s) {
  constexpr const char* kTags[] = {"", "SPL", "PH", "Zin", "ZPh", "GDL"};
  const int32_t w = s.area.width;
  for (int32_t j = 0; j < kCompareSlots; j++) {
    const float* r = CompareCurve(j);
    const int32_t kind = CompareKindOf(r);
    if (Shown(r) && kind != kCompareEmpty) Curve(dc, r, CompareKindQuantity(kind), s);
  }
  // The names on the left, the tags and legends on the right, the PPDR resistance.
  LegendBlock names(dc), legends(dc), ppdr(dc);
  for (int32_t j = 0; j < kCompareSlots; j++) {
    const float* r = CompareCurve(j);
    const int32_t kind = CompareKindOf(r);
    if (!Shown(r) || kind == kCompareEmpty) continue;
    if (kind == kComparePpdr) {
      if (ppdr.Empty()) {
        char text[48];
        ppdr.Text(w - 85, 125, "PPDR");
        std::snprintf(text, sizeof text, "%.2f ohm", double(CadReferenceResistance));
        ppdr.Text(w - 95, 135, text);
      }
      Sample(ppdr, r, w - 50, w - 25, 125 + 3 * j);
      const int32_t y = 30 + 12 * j;
      Sample(names, r, 65, 100, y);
      names.Text(110, y - 7, CompareCurveLabels[j]);
      continue;
    }
    const int32_t y = 30 + 15 * j;
    Sample(names, r, 65, 100, y);
    names.Text(110, y - 7, CompareCurveLabels[j]);
    if (Preferences.cadCompareLabels == 1) {
      legends.Text(w - 310, y - 5, kTags[kind]);
      legends.Text(w - 285, y - 5, CompareCurveLegends[j]);
      Sample(legends, r, w - 50, w - 25, y);
    }
  }
  PlaceBlocks({&names, &legends, &ppdr}, s);
}

void DrawPowerPage(plat::Dc& dc, PaintState& s) {
  const int32_t w = s.area.width;
  LegendBlock rows(dc);
  for (int32_t b = 0; b < kBranchPowerCount; b++) {
    const float* r = CadCurve(kBranchPowerBase + b);
    if (!Shown(r)) continue;
    Curve(dc, r, CadQuantity::Power, s);
    const int32_t y = 25 + 15 * b;
    rows.Text(w - 120, y, "Branch");
    char text[8];
    std::snprintf(text, sizeof text, "%.4s", BranchPowerSelection.branch_texts[b]);
    rows.Text(w - 80, y, text);
    Sample(rows, r, w - 50, w - 25, y + 5);
  }
  PlaceBlocks({&rows}, s);
}

void DrawPpdrPage(plat::Dc& dc, PaintState& s) {
  const int32_t w = s.area.width;
  struct Group {
    int32_t ring;
    CadQuantity quantity;
    const char* tag;
    int32_t tagX, y;
  };
  constexpr Group kGroups[] = {{kRingImpedance, CadQuantity::Impedance, "Zin", 75, 25},
                               {kRingImpedancePhase, CadQuantity::Phase, "ZPh", 75, 55},
                               {kRingPpdr, CadQuantity::Ppdr, "PPDR", 85, 85}};
  for (const Group& g : kGroups) {
    if (g.ring == kRingImpedance)
      SavedCurve(dc, kSavedImpedance, CadQuantity::Impedance, kSavedImpedancePen, s);
    if (g.ring == kRingImpedancePhase)
      SavedCurve(dc, kSavedImpedancePhase, CadQuantity::Phase, kSavedImpedancePhasePen, s);
    for (int32_t k = 0; k < kCadRingSize; k++) {
      const float* r = CadCurve(kCadRingBase[g.ring] + k);
      if (Shown(r)) Curve(dc, r, g.quantity, s);
    }
  }
  // Each group's tag (and the PPDR resistance) once, a sample line per curve 3 rows apart.
  for (const Group& g : kGroups) {
    LegendBlock block(dc);
    for (int32_t k = 0; k < kCadRingSize; k++) {
      const float* r = CadCurve(kCadRingBase[g.ring] + k);
      if (!Shown(r)) continue;
      if (block.Empty()) {
        block.Text(w - g.tagX, g.y, g.tag);
        if (g.ring == kRingPpdr) {
          char text[48];
          std::snprintf(text, sizeof text, "%.2f ohm", double(CadReferenceResistance));
          block.Text(w - 95, 95, text);
        }
      }
      Sample(block, r, w - 50, w - 25, g.y + 3 * k);
    }
    PlaceBlocks({&block}, s);
  }
}

// Dotted rows and columns of the grid.
void Grid(plat::Dc& dc, bool powerRows, const CadPlotArea& a, const DriverPlotAxis& axis) {
  const int32_t w = a.width, h = a.height;
  const int32_t rows = powerRows ? 20 : 17;
  for (int32_t i = 1; i <= rows; i++) {
    const int32_t y = powerRows ? int32_t(30.0f + float(i) * (5.0f / 6.0f) * a.q)
                                : int32_t(20.0f + float(i) * a.q);
    for (int32_t x = 60; x < w - 20; x += 2) dc.SetPixel(x, y, kGridDot);
  }
  float lines[64];
  const int32_t count = DriverPlotGridFrequencies(axis, lines, 64);
  for (int32_t i = 0; i < count; i++) {
    const int32_t x = int32_t(DriverPlotFrequencyColumn(axis, lines[i]));
    for (int32_t y = 19; y < h - 22; y += 2) dc.SetPixel(x, y, kGridDot);
  }
}

void FrequencyLabels(plat::Dc& dc, const CadPlotArea& a, const DriverPlotAxis& axis) {
  DrawCadFrequencyLabels(dc, a.width, a.height, axis);
}

}  // namespace

void DrawCadFrequencyLabels(plat::Dc& dc, int32_t width, int32_t height,
                            const DriverPlotAxis& axis) {
  float lines[64];
  const int32_t count = DriverPlotGridFrequencies(axis, lines, 64);
  char text[16];
  // The unit and the decades first; a label touching one written is left out.
  AxisLabelRow row(dc, height - 15);
  row.Write(width - 20, "Hz");
  for (const bool decades : {true, false}) {
    for (int32_t i = 0; i < count; i++) {
      if (!(lines[i] < axis.stop)) break;
      if (IsDecadeFrequency(lines[i]) != decades) continue;
      if (DriverPlotFrequencyLabel(lines[i], text, sizeof text))
        row.Write(int32_t(DriverPlotFrequencyColumn(axis, lines[i])) - 1, text);
    }
  }
}

void DrawCadPlotTitle(plat::Dc& dc, int32_t width) {
  constexpr int32_t kTitleLeftColumns = 60;  // the dB, ohm and ms labels left of the frame
  constexpr int32_t kTitleRightColumn = 23;  // the degree labels at the right edge, and a gap
  const int32_t half = width / 2;
  const plat::Pen old_pen = dc.SelectPen(plat::SolidPen(2, plat::Rgb(0, 0, 192)));
  const plat::Brush old_brush = dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 64)));
  // The box keeps off the value columns on either side where the window is narrow.
  dc.RoundRect(std::max(half - 120, kTitleLeftColumns), 1,
               std::min(half + 135, width - kTitleRightColumn), 21, 15, 15);
  const plat::Font old_font = dc.SelectFont(SharedGdiObjects.FontSystem);
  // The title right of the value columns where the window is too narrow to centre it.
  const auto title = [&](int32_t offset, const char* text) {
    dc.TextOut(std::max(half - offset, kTitleLeftColumns), 2, text);
  };
  switch (SharedPlotKind) {
    case 1:
      title(80, "SPL / Phase vs. Frequency");
      break;
    case 2:
      title(100, "Impedance / Phase vs. Frequency");
      break;
    case 3:
      title(80, "Group Delay vs. Frequency");
      break;
    default:
      break;
  }
  dc.SelectFont(old_font);
  dc.SelectBrush(old_brush);
  dc.SelectPen(old_pen);
}

namespace {

void GroupDelayLabels(plat::Dc& dc, int32_t x, const CadPlotArea& a, const CadScaleValues& s) {
  char text[16];
  for (int32_t i = 0; i <= 18; i++) {
    GroupDelayAxisLabel(i, s.groupDelay, text, sizeof text);
    Text(dc, x, CadAxisLabelRow(i, a), text);
  }
}

void ValueLabels(plat::Dc& dc, int32_t kind, const PaintState& s) {
  const CadPlotArea& a = s.area;
  const int32_t w = a.width;
  switch (kind) {
    case kPageSpl:
      DrawCadSplAxis(dc, 21, a);
      Text(dc, 21, 1, "dB");
      break;
    case kPagePhase:
    case kPageZinPhase:
      DrawCadPhaseAxis(dc, 21, 21, a);
      Text(dc, 21, 1, "deg");
      break;
    case kPageZin:
      DrawCadImpedanceAxis(dc, 21, a, s.scales);
      Text(dc, 20, 1, "ohm");
      break;
    case kPageGroupDelay:
      GroupDelayLabels(dc, 21, a, s.scales);
      Text(dc, 21, 1, "ms");
      break;
    case kPageOverlap:
    case kPageCompare: {
      const plat::Font old = dc.SelectFont(kArial);
      DrawCadOverlapValueAxes(dc, a, s.scales);
      dc.SelectFont(old);
      break;
    }
    case kPagePower: {
      char text[32];
      for (int32_t i = 0; i <= 10; i++) {
        PowerAxisLabel(i, s.scales.power, text, sizeof text);
        Text(dc, 21, int32_t(float(a.height - 30) - float(i) * (5.0f / 3.0f) * a.q), text);
      }
      Text(dc, 21, 1, "Watt");
      break;
    }
    case kPagePpdr: {
      DrawCadImpedanceAxis(dc, 5, a, s.scales);
      Text(dc, 5, 1, "ohm");
      DrawCadPhaseAxis(dc, 35, 35, a);
      Text(dc, 35, 1, "deg");
      char text[16];
      for (int32_t i = 0; i <= 3; i++) {
        std::snprintf(text, sizeof text, "%.0f", double(4 - i));
        Text(dc, w - 16, int32_t(12.0f + 4.0f * float(i) * a.q + 2.0f * a.q), text);
      }
      Text(dc, w - 30, 1, "Pd(rel)");
      break;
    }
    default:
      break;
  }
}

}  // namespace

namespace {
plat::Font MakeFont(const char* face, int32_t height, int32_t width) {
  plat::Font f{};
  std::snprintf(f.face, sizeof f.face, "%s", face);
  f.height = height;
  f.width = width;
  f.weight = 100;
  return f;
}
}  // namespace
const plat::Font kCadHelvFont = MakeFont("Helv", 6, 4);
const plat::Font kCadArialFont = MakeFont("Arial", 12, 5);

plat::Pen CurveRecordPen(const float* r) {
  auto byte = [](float v) { return static_cast<uint8_t>(static_cast<int32_t>(v) & 0xFF); };
  const int32_t style = static_cast<int32_t>(r[kCurvePenWord + 4]);
  plat::Pen pen;
  pen.colour =
      plat::Rgb(byte(r[kCurvePenWord]), byte(r[kCurvePenWord + 1]), byte(r[kCurvePenWord + 2]));
  pen.width = static_cast<int32_t>(r[kCurvePenWord + 3]);
  pen.style = style == 2 ? plat::PenStyle::Dot
                         : (style == 3 ? plat::PenStyle::Dash : plat::PenStyle::Solid);
  return pen;
}

CadQuantity CompareKindQuantity(int32_t kind) {
  switch (kind) {
    case kComparePhase:
    case kCompareImpedancePhase:
      return CadQuantity::Phase;
    case kCompareImpedance:
      return CadQuantity::Impedance;
    case kCompareGroupDelay:
      return CadQuantity::GroupDelay;
    case kComparePpdr:
      return CadQuantity::Ppdr;
    default:
      return CadQuantity::Spl;
  }
}

void DrawHighlightedCurve(plat::Dc& dc, const float* record, CadQuantity quantity, int32_t plotMode,
                          const CadScaleValues& scales, const CadPlotArea& area) {
  if (!area.HasArea()) return;
  DrawCadCurve(dc, record, quantity, plotMode, scales, area, plat::SolidPen(2, kHighlightColour));
}

void DrawCadCurve(plat::Dc& dc, const float* values, CadQuantity quantity, int32_t plotMode,
                  const CadScaleValues& scales, const CadPlotArea& area, const plat::Pen& pen) {
  const plat::Pen old = dc.SelectPen(pen);
  dc.MoveTo(CadPointColumn(0, area), CadCurveRow(quantity, values[0], plotMode, scales, area));
  for (int32_t i = 0; i < kGridPoints; i++)
    dc.LineTo(CadPointColumn(i, area), CadCurveRow(quantity, values[i], plotMode, scales, area));
  dc.SelectPen(old);
}

void CoverCadCurve(CurveCover& cover, const float* values, CadQuantity quantity, int32_t plotMode,
                   const CadScaleValues& scales, const CadPlotArea& area, int32_t penWidth) {
  std::vector<plat::Point> points(kGridPoints);
  for (int32_t i = 0; i < kGridPoints; i++)
    points[i] = {CadPointColumn(i, area), CadCurveRow(quantity, values[i], plotMode, scales, area)};
  cover.AddPolyline(points.data(), kGridPoints, penWidth);
}

int32_t CadAxisLabelRow(int32_t i, const CadPlotArea& a) {
  return int32_t(12.0f + float(i) * a.q);
}

void DrawCadSplAxis(plat::Dc& dc, int32_t x, const CadPlotArea& a) {
  // The labels take the whole-number parts of the centre and resolution texts.
  const float c = float(std::trunc(ScaleNumber(kScaleSplCentre)));
  const float r = float(std::trunc(ScaleNumber(kScaleSplResolution)));
  char text[16];
  for (int32_t i = 0; i <= 18; i++) {
    DriverPlotSplLabel(i, c, r, text, sizeof text);
    dc.TextOut(x, CadAxisLabelRow(i, a), text);
  }
}
void DrawCadPhaseAxis(plat::Dc& dc, int32_t x, int32_t xLower, const CadPlotArea& a) {
  char text[16];
  for (int32_t i = 0; i <= 18; i++) {
    DriverPlotPhaseLabel(i, text, sizeof text);
    dc.TextOut(i <= 9 ? x : xLower, CadAxisLabelRow(i, a), text);
  }
}
void DrawCadImpedanceAxis(plat::Dc& dc, int32_t x, const CadPlotArea& a, const CadScaleValues& s) {
  char text[16];
  for (int32_t i = 0; i <= 18; i++) {
    DriverPlotImpedanceLabel(i, s.impedance, text, sizeof text);
    dc.TextOut(x, CadAxisLabelRow(i, a), text);
  }
}

namespace {
// A value column of labels 0..18 at x (x_lower from row 10 on), each fitted to `width` pixels
// and kept inside the plot area's width.
template <class Label>
void NarrowColumn(plat::Dc& dc, int32_t x, int32_t x_lower, int32_t width, const CadPlotArea& a,
                  Label label) {
  const plat::Font font = dc.CurrentFont();
  char text[16];
  for (int32_t i = 0; i <= 18; i++) {
    label(i, text, sizeof text);
    const int32_t extent = FitNumberInWidth(dc, text, width);
    dc.TextOut(std::min(i <= 9 ? x : x_lower, a.width - extent), CadAxisLabelRow(i, a), text);
    dc.SelectFont(font);
  }
}
}  // namespace

void DrawCadValueColumnHeads(plat::Dc& dc) {
  const int32_t gap = 2;
  int32_t x = kCadDbColumn.x;
  for (const auto& [column, head] :
       {std::pair{kCadDbColumn, "dB"}, {kCadOhmColumn, "ohm"}, {kCadMsColumn, "ms"}}) {
    x = std::max(x, column.x - 1);
    dc.TextOut(x, 1, head);
    x += dc.TextExtent(head).cx + gap;
  }
}

void DrawCadOverlapValueAxes(plat::Dc& dc, const CadPlotArea& a, const CadScaleValues& v) {
  // Three columns share the 60 pixels left of the frame: each label keeps the decimals its
  // column has room for; the phase column ends inside the plot area.
  const int32_t w = a.width;
  const float c = float(std::trunc(ScaleNumber(kScaleSplCentre)));
  const float r = float(std::trunc(ScaleNumber(kScaleSplResolution)));
  NarrowColumn(dc, kCadDbColumn.x, kCadDbColumn.x, kCadDbColumn.width, a,
               [&](int32_t i, char* t, size_t n) { DriverPlotSplLabel(i, c, r, t, n); });
  NarrowColumn(
      dc, kCadOhmColumn.x, kCadOhmColumn.x, kCadOhmColumn.width, a,
      [&](int32_t i, char* t, size_t n) { DriverPlotImpedanceLabel(i, v.impedance, t, n); });
  NarrowColumn(dc, kCadMsColumn.x, kCadMsColumn.x, kCadMsColumn.width, a,
               [&](int32_t i, char* t, size_t n) { GroupDelayAxisLabel(i, v.groupDelay, t, n); });
  DrawCadValueColumnHeads(dc);
  NarrowColumn(dc, w - 16, w - 18, 22, a,
               [](int32_t i, char* t, size_t n) { DriverPlotPhaseLabel(i, t, n); });
  dc.TextOut(std::min(w - 16, w - dc.TextExtent("deg").cx), 1, "deg");
}

CadFrameLines CadPageFrameLines(int32_t kind) {
  return {kind == kPagePower, kind != kPagePower,
          kind == kPageOverlap || kind == kPageCompare || kind == kPagePpdr};
}

namespace {

// The row of the red centre line and the rows of the blue quarter lines.
int32_t FrameLineRow(int32_t row, const CadPlotArea& area) {
  return int32_t(20.0f + float(row) * area.q);
}
constexpr int32_t kCentreRow = 9;
constexpr int32_t kQuarterRows[] = {2, 6, 10, 14};

}  // namespace

void CoverCadFrameLines(CurveCover& cover, const CadPlotArea& area, const CadFrameLines& lines) {
  if (lines.centre_line) cover.AddRule(FrameLineRow(kCentreRow, area), 60, area.width - 19);
  if (lines.quarter_lines)
    for (const int32_t row : kQuarterRows)
      cover.AddRule(FrameLineRow(row, area), 60, area.width - 19);
}

void PaintCadFrameGrid(plat::Dc& dc, const CadPlotArea& area, const CadFrameLines& lines) {
  const int32_t width = area.width, height = area.height;
  const plat::Pen oldPen = dc.SelectPen(kFramePen);
  dc.Rectangle(60, 18, width - 19, height - 20);
  dc.SelectPen(oldPen);
  const DriverPlotAxis axis =
      MakeDriverPlotAxis(FrequencyRangeCodes[0], FrequencyRangeCodes[1], width);
  ComputeDriverPlotFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1], width,
                                 FrequencyGrid, FrequencyGridColumns);
  Grid(dc, lines.power_rows, area, axis);
  if (lines.centre_line) {
    dc.SelectPen(kRow9Pen);
    const int32_t y = FrameLineRow(kCentreRow, area);
    Line(dc, 60, y, width - 20, y);
  }
  if (lines.quarter_lines) {
    dc.SelectPen(kRowsPen);
    for (const int32_t row : kQuarterRows) {
      const int32_t y = FrameLineRow(row, area);
      Line(dc, 60, y, width - 20, y);
    }
  }
  dc.SelectPen(oldPen);
  dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Font oldFont = dc.SelectFont(kHelv);
  FrequencyLabels(dc, area, axis);
  dc.SelectFont(oldFont);
}

int32_t PaintCadPlotFrame(plat::Dc& dc, int32_t kind, int32_t width, int32_t height) {
  PaintState s = CurrentState(width, height);
  if (!s.area.HasArea()) return 0;
  PaintCadFrameGrid(dc, s.area, CadPageFrameLines(kind));
  dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Font oldFont = dc.SelectFont(kHelv);
  ValueLabels(dc, kind, s);
  dc.SelectFont(oldFont);
  dc.SetBkMode(plat::BkMode::Opaque);
  return DrawCadCurves(dc, kind, width, height);
}

int32_t DrawCadCurves(plat::Dc& dc, int32_t kind, int32_t width, int32_t height) {
  PaintState s = CurrentState(width, height);
  if (!s.area.HasArea() || CadCurveHistory == nullptr) return 0;
  CoverCadFrameLines(s.cover, s.area, CadPageFrameLines(kind));
  const plat::Font oldFont = dc.SelectFont(kHelv);
  dc.SetBkMode(plat::BkMode::Opaque);
  switch (kind) {
    case kPageSpl:
      SavedCurve(dc, kSavedSpl, CadQuantity::TargetSpl, kRow9Pen, s);
      DrawSplOrPhasePage(dc, s, kRingSpl, kRingTargetSpl, CadQuantity::Spl, CadQuantity::TargetSpl,
                         "SPL", "Target SPL");
      break;
    case kPagePhase:
      SavedCurve(dc, kSavedPhase, CadQuantity::Phase, kRowsPen, s);
      DrawSplOrPhasePage(dc, s, kRingPhase, kRingTargetPhase, CadQuantity::Phase,
                         CadQuantity::Phase, "PH", "Target Phase");
      break;
    case kPageZin:
      SavedCurve(dc, kSavedImpedance, CadQuantity::Impedance, kSavedImpedancePen, s);
      DrawRingPage(dc, s, kRingImpedance, CadQuantity::Impedance, "Zin", true);
      break;
    case kPageZinPhase:
      SavedCurve(dc, kSavedImpedancePhase, CadQuantity::Phase, kSavedImpedancePhasePen, s);
      DrawRingPage(dc, s, kRingImpedancePhase, CadQuantity::Phase, "ZPH", false);
      break;
    case kPageGroupDelay:
      DrawGroupDelayPage(dc, s);
      break;
    case kPageOverlap:
      DrawOverlapPage(dc, s);
      break;
    case kPageCompare:
      DrawComparePage(dc, s);
      break;
    case kPagePower:
      DrawPowerPage(dc, s);
      break;
    case kPagePpdr:
      DrawPpdrPage(dc, s);
      break;
    default:
      break;
  }
  dc.SelectFont(oldFont);
  return 0;
}

}  // namespace kv
