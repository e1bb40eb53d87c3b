// PaintSystemPlotFrame and DrawSystemPlotCurves. Every paint redraws everything from the
// stores; nothing is cached. A record is drawn only when its visible word is exactly 1.
#include "system/screens/system_plot_painter.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "crossover/plots/cad_scales.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/zoom_grid.h"
#include "records/project_record.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "system/solver/system_history.h"
#include "system/screens/system_plot_state.h"

namespace kv {
namespace {

constexpr plat::Pen kFramePen = plat::SolidPen(2, plat::Rgb(0, 0, 192));
// The digit in a pen's name is its width in pixels. The same colour name need not mean the same
// shade: kGreen1 has green 128, kGreen2 has 164.
constexpr plat::Pen kRed1 = plat::SolidPen(1, plat::Rgb(192, 0, 0));
constexpr plat::Pen kBlue1 = plat::SolidPen(1, plat::Rgb(0, 0, 164));
constexpr plat::Pen kBlack1 = plat::SolidPen(1, plat::Rgb(0, 0, 0));
constexpr plat::Pen kMagenta1 = plat::SolidPen(1, plat::Rgb(192, 0, 192));
constexpr plat::Pen kGreen1 = plat::SolidPen(1, plat::Rgb(0, 128, 0));
constexpr plat::Pen kGrey1 = plat::SolidPen(1, plat::Rgb(164, 164, 164));
constexpr plat::Pen kGreen2 = plat::SolidPen(2, plat::Rgb(0, 164, 0));
constexpr plat::Pen kMagenta2 = plat::SolidPen(2, plat::Rgb(255, 0, 255));
constexpr plat::Pen kRed2 = plat::SolidPen(2, plat::Rgb(192, 0, 0));
constexpr plat::Pen kRose2 = plat::SolidPen(2, plat::Rgb(164, 128, 128));
constexpr plat::Pen kBlack2 = plat::SolidPen(2, plat::Rgb(0, 0, 0));
constexpr plat::Pen kBlue2 = plat::SolidPen(2, plat::Rgb(0, 0, 164));

// A paint: the curves drawn so far cover pixels the legend blocks placed after them keep clear
// of.
struct Paint {
  // Held by reference, so a Paint lives no longer than the paint call that made it.
  plat::Dc& dc;
  CadPlotArea area;
  CadScaleValues scales;
  CurveCover cover;
  int32_t w() const { return area.width; }
};

// The flag is a float compared exactly, so any other value, 0.5 or 2 for instance, hides the
// record.
bool Shown(const float* r) {
  return r[kCurveValidWord] == 1.0f;
}

void Text(Paint& p, int32_t x, int32_t y, const char* text) {
  p.dc.TextOut(x, y, text);
}

// A missing table or entry gives an empty text, so the row builders can pass the result on
// untested. The index itself is not checked.
const char* Legend(char** table, int32_t s) {
  return table != nullptr && table[s] != nullptr ? table[s] : "";
}

// The values in `pen`, their pixels added to the cover.
void Curve(Paint& p, const float* values, CadQuantity quantity, int32_t mode,
           const plat::Pen& pen) {
  // Both calls must get the same values, mode, scales and area. Otherwise the cover would mark
  // other pixels than the drawn ones and a legend could land on the curve.
  DrawCadCurve(p.dc, values, quantity, mode, p.scales, p.area, pen);
  CoverCadCurve(p.cover, values, quantity, mode, p.scales, p.area, pen.width);
}
// A record in its own pen.
void Curve(Paint& p, const float* r, CadQuantity quantity, int32_t mode) {
  Curve(p, r, quantity, mode, CurveRecordPen(r));
}

// The legend blocks, each placed after the curves (and the blocks before it) nearest the rows
// the page gives, in the order given.
void PlaceBlocks(Paint& p, std::initializer_list<LegendBlock*> blocks) {
  for (LegendBlock* block : blocks) block->PlaceAndDraw(p.cover, p.area.width, p.area.height);
}

// A saved measurement row of the first project record, with its fixed pen and no legend.
enum SavedRow : int32_t { kSavedSpl = 0, kSavedPhase, kSavedGroupDelay, kSavedZin, kSavedZinPhase };
// The enum value is used directly as the index into curve_rows, so its order must match the
// record's rows. Nothing is drawn unless the flag is 1 and the first project slot is loaded.
void SavedRowCurve(Paint& p, int32_t row, CadQuantity quantity, const plat::Pen& pen) {
  if (SystemSavedMeasurementFlag != 1 || ProjectSlotRecords[0] == nullptr) return;
  const auto* project = reinterpret_cast<const ProjectRecord*>(ProjectSlotRecords[0]->bytes);
  Curve(p, project->curve_rows[row].values, quantity, 0, pen);
}

// ---- Single-quantity pages (kinds 0..4) --------------------------------------------------

struct RingPage {
  // First record of the ring; position s is record base + s, so position 2 of the phase page is
  // record 7.
  int32_t base;
  CadQuantity quantity;
  const char* name;
  int32_t saved_row;
  plat::Pen saved_pen;
  // Kept apart from the ring's quantity because the SPL page draws its saved row as TargetSpl
  // while its ring is drawn as Spl.
  CadQuantity saved_quantity;
};
// Indexed by page kind and also by the group number of SystemOverlapCurveFlags, so entries must
// not be reordered.
constexpr RingPage kRingPages[5] = {
    {0, CadQuantity::Spl, "SPL", kSavedSpl, kRed1, CadQuantity::TargetSpl},
    {5, CadQuantity::Phase, "PH", kSavedPhase, kBlue1, CadQuantity::Phase},
    {10, CadQuantity::Impedance, "Zin", kSavedZin, kBlack1, CadQuantity::Impedance},
    {15, CadQuantity::Phase, "ZPH", kSavedZinPhase, kMagenta1, CadQuantity::Phase},
    {20, CadQuantity::GroupDelay, "GDL", kSavedGroupDelay, kGreen1, CadQuantity::GroupDelay}};

// Labels up to ten drivers of ring position s. The flags come from the SPL record of that position
// whichever page is shown; only the pen belongs to the page's own record.
void DriverLabels(LegendBlock& b, const plat::Pen& pen, int32_t s, int32_t y) {
  const float* spl = SystemCurve(s);
  for (int32_t n = 1; n <= 10; n++) {
    if (spl[kCurveTraceOnWord + n - 1] != 1.0f) continue;
    const int32_t index = SlotAngleSnapshot[n - 1][s];
    char text[32];
    // Other indices are steps of 5 degrees from -90: index 0 gives -90deg, 18 gives 0deg and 36
    // gives 90deg. Index 37 lies past that scale and stands for on axis.
    if (index == 37)
      std::snprintf(text, sizeof text, "D%d OnAxis", n);
    else
      std::snprintf(text, sizeof text, "D%d %ddeg", n, 5 * index - 90);
    // Columns follow the driver number, so a driver that is off leaves its place empty: D1 starts
    // at 65, D3 at 201. The pen sample sits in the last part of the 68-pixel column.
    const int32_t x = 65 + 68 * (n - 1);
    b.Text(x, y, text);
    b.Sample(x + 52, x + 62, y + 5, pen);
  }
}

// Here and in RowB, y is the top of the text and the sample line lies 5 pixels below it. The
// columns are measured from the right edge, so they follow the window's width.
void RowA(Paint& p, LegendBlock& b, const plat::Pen& pen, const char* name, int32_t s, int32_t y) {
  b.Text(p.w() - 265, y, name);
  b.Text(p.w() - 240, y, Legend(GeometryLegends, s));
  b.Sample(p.w() - 50, p.w() - 25, y + 5, pen);
}
void RowB(Paint& p, LegendBlock& b, const plat::Pen& pen, const char* name, int32_t s, int32_t y) {
  b.Text(p.w() - 310, y, name);
  b.Text(p.w() - 285, y, Legend(SystemComponentValueLegends, s));
  b.Sample(p.w() - 50, p.w() - 25, y + 5, pen);
}
// Here yB is the height of the sample line and the text starts 5 pixels above it, unlike RowB. For
// position 0 both get 105: this text starts at 100, RowB's at 105.
void RowC(LegendBlock& b, const plat::Pen& pen, int32_t s, int32_t yB) {
  b.Sample(65, 85, yB, pen);
  b.Text(90, yB - 5, Legend(BeamLegends, s));
}
// The layout of RowC with the word in front, which moves the sample and the legend 40 pixels to
// the right.
void PowerRow(LegendBlock& b, const plat::Pen& pen, int32_t s, int32_t yB) {
  b.Text(65, yB - 5, "Power");
  b.Text(130, yB - 5, Legend(BeamLegends, s));
  b.Sample(105, 125, yB, pen);
}

// The target ring's curves, then its rows into `rows`.
void TargetCurves(Paint& p, int32_t base, CadQuantity quantity) {
  for (int32_t t = 0; t < kCadRingSize; t++) {
    const float* r = SystemCurve(base + t);
    if (Shown(r)) Curve(p, r, quantity, 0);
  }
}
// A row's height depends on its slot, not on how many are shown: with top 180, slot 2 asks for 210
// even when slots 0 and 1 are hidden.
void TargetRows(Paint& p, LegendBlock& rows, int32_t base, const char* name, int32_t top) {
  for (int32_t t = 0; t < kCadRingSize; t++) {
    const float* r = SystemCurve(base + t);
    if (!Shown(r)) continue;
    rows.Text(p.w() - 310, top + 15 * t, name);
    rows.Sample(p.w() - 50, p.w() - 25, top + 5 + 15 * t, CurveRecordPen(r));
  }
}

// The ring's curves (and the targets of the SPL and phase pages) first, then the legend blocks:
// the geometry rows (A), the driver labels, the component rows (B), the beam or power lines
// (C) and the target rows.
void DrawRingPage(Paint& p, int32_t kind) {
  // The kind indexes the table unchecked and must be 0..4. DrawSystemPlotCurves sees to that by
  // rejecting kinds out of range and sending the other pages elsewhere.
  const RingPage& page = kRingPages[kind];
  // Drawn first, so the ring's curves lie over the saved measurement.
  SavedRowCurve(p, page.saved_row, page.saved_quantity, page.saved_pen);
  // Used by the group delay page alone, to choose whether it gets the "Power" rows.
  const bool power =
      ResponsePlotMode == kPlotHorizontalWindow || ResponsePlotMode == kPlotVerticalWindow;
  // No legend is placed in this loop, since a block placed now could not keep clear of the curves
  // still to come.
  for (int32_t s = 0; s < kCadRingSize; s++) {
    const float* r = SystemCurve(page.base + s);
    if (Shown(r)) Curve(p, r, page.quantity, SystemRecordPlotMode(r));
  }
  if (kind == kPageSpl) TargetCurves(p, 25, CadQuantity::Spl);
  if (kind == kPagePhase) TargetCurves(p, 30, CadQuantity::Phase);
  // The blocks only gather rows here; nothing of them reaches the screen until PlaceBlocks at the
  // end.
  LegendBlock rowsA(p.dc), drivers(p.dc), rowsB(p.dc), rowsC(p.dc), targets(p.dc);
  // A page of one quantity: its one rule, the centre line, is kept off the letters as drawn.
  for (LegendBlock* block : {&rowsA, &drivers, &rowsB, &rowsC, &targets})
    block->TestRulesAgainst(LegendBlock::RuleRows::DrawnCell);
  for (int32_t s = 0; s < kCadRingSize; s++) {
    const float* r = SystemCurve(page.base + s);
    if (!Shown(r)) continue;
    const plat::Pen pen = CurveRecordPen(r);
    // Wanted heights, fixed by ring position: position 2 asks for 55 in the upper rows and 135 in
    // the lower ones.
    const int32_t yA = 25 + 15 * s, yB = 105 + 15 * s;
    RowA(p, rowsA, pen, page.name, s, yA);
    RowB(p, rowsB, pen, page.name, s, yB);
    // RowC and PowerRow share one block and the same heights. Their page kinds exclude each other,
    // so they never meet. The two impedance pages get neither.
    if (kind == kPageSpl || kind == kPagePhase) RowC(rowsC, pen, s, yB);
    if (kind == kPageGroupDelay && power) PowerRow(rowsC, pen, s, yB);
    if (kind == kPageSpl || kind == kPagePhase || kind == kPageGroupDelay)
      DriverLabels(drivers, pen, s, yA);
  }
  // The wanted tops put the phase targets 75 pixels below where the SPL targets go. A given page
  // has only one of the two.
  if (kind == kPageSpl) TargetRows(p, targets, 25, "Target SPL", 180);
  if (kind == kPagePhase) TargetRows(p, targets, 30, "Target Phase", 255);
  // The order is a priority: an earlier block gets the first choice of free space and the later
  // ones must avoid it.
  PlaceBlocks(p, {&rowsA, &drivers, &rowsB, &rowsC, &targets});
}

// ---- Overlap, Compare, Power / Directivity, PPDR ----------------------------------------

void DrawOverlapPage(Paint& p) {
  // The curves of all flagged groups come before any legend, so that even the first block placed
  // knows the full cover.
  for (int32_t g = 0; g < 5; g++) {
    if (SystemOverlapCurveFlags[g] != 1) continue;
    const RingPage& ring = kRingPages[g];
    for (int32_t s = 0; s < kCadRingSize; s++) {
      const float* r = SystemCurve(ring.base + s);
      if (Shown(r)) Curve(p, r, ring.quantity, SystemRecordPlotMode(r));
    }
  }
  // Row A of each ring position once (in the pen of the first group showing it), then each
  // group's rows B.
  LegendBlock rowsA(p.dc);
  // Marks the ring positions already named. Groups are searched from 0 up, so when SPL and phase
  // both show position 1, its row takes the SPL record's pen.
  bool named[kCadRingSize] = {};
  for (int32_t g = 0; g < 5; g++) {
    if (SystemOverlapCurveFlags[g] != 1) continue;
    for (int32_t s = 0; s < kCadRingSize; s++) {
      const float* r = SystemCurve(kRingPages[g].base + s);
      if (!Shown(r) || named[s]) continue;
      named[s] = true;
      RowA(p, rowsA, CurveRecordPen(r), "SPL", s, 25 + 15 * s);
    }
  }
  PlaceBlocks(p, {&rowsA});
  for (int32_t g = 0; g < 5; g++) {
    if (SystemOverlapCurveFlags[g] != 1) continue;
    const RingPage& ring = kRingPages[g];
    // One block per group, placed before the next is built, so each group can move on its own and
    // later groups avoid it.
    LegendBlock rowsB(p.dc);
    for (int32_t s = 0; s < kCadRingSize; s++) {
      const int32_t j = ring.base + s;
      const float* r = SystemCurve(j);
      // The height uses the record number j, not s, which stacks the groups: the first phase row
      // (record 5) asks for 175, the first group delay row (record 20) for 400.
      if (Shown(r)) RowB(p, rowsB, CurveRecordPen(r), ring.name, s, 100 + 15 * j);
    }
    PlaceBlocks(p, {&rowsB});
  }
}

// Indexed by the code from CompareKindOf without a range check, so a new kind needs its name added
// here at its own number.
constexpr const char* kCopyNames[7] = {"", "SPL", "PH", "Zin", "ZPH", "GDL", "PPDR"};

void DrawComparePage(Paint& p) {
  for (int32_t c = 0; c < kCompareSlots; c++) {
    const float* r = SystemCurve(kCompareBase + c);
    const int32_t code = CompareKindOf(r);
    // Being shown is not enough: a slot whose code says empty is skipped, here and again in the
    // legend loop, so both loops must keep the same test.
    if (Shown(r) && code != kCompareEmpty)
      Curve(p, r, CompareKindQuantity(code), SystemRecordPlotMode(r));
  }
  // The names on the left, the kinds and legends on the right.
  LegendBlock names(p.dc), legends(p.dc);
  for (int32_t c = 0; c < kCompareSlots; c++) {
    const float* r = SystemCurve(kCompareBase + c);
    const int32_t code = CompareKindOf(r);
    if (!Shown(r) || code == kCompareEmpty) continue;
    const plat::Pen pen = CurveRecordPen(r);
    // Height of the sample line; the name starts 7 pixels above it and the legend 5. Slot 3 gives
    // 75, 68 and 70.
    const int32_t y = 30 + 15 * c;
    names.Sample(65, 100, y, pen);
    names.Text(110, 23 + 15 * c, CompareCurveNames[c]);
    legends.Text(p.w() - 310, 25 + 15 * c, kCopyNames[code]);
    // "PPDR" is the longest kind name, so its legend starts 5 pixels further right to clear it.
    legends.Text(p.w() - (code == kComparePpdr ? 280 : 285), 25 + 15 * c,
                 Legend(CompareLegends, c));
    legends.Sample(p.w() - 50, p.w() - 25, y, pen);
  }
  PlaceBlocks(p, {&names, &legends});
}

struct PowerCurve {
  // Index into PowerCurveFlags; one flag switches the three curves of its triple together.
  int32_t triple;
  int32_t record;
  const char* legend;
  int32_t right;  // the legend's x is W - right
  int32_t y;
  plat::Pen pen;
  CadQuantity quantity;
};
// Table order is drawing order: record 57 comes before 56, so the on-axis SPL lies over the
// measured power. The rows run from 25 to 145 in steps of 15, which stacks the three blocks
// without overlap at their wanted places.
constexpr PowerCurve kPowerCurves[9] = {
    {kPowerMeasured, 57, "Measured Pwr", 125, 25, kGreen2, CadQuantity::TargetSpl},
    {kPowerMeasured, 56, "On-Axis SPL", 115, 40, kGrey1, CadQuantity::TargetSpl},
    {kPowerMeasured, 58, "Directivity Ind", 125, 55, kMagenta2, CadQuantity::Directivity},
    {kPowerHorizontal, 59, "Calculated H-SPL", 140, 70, kGreen1, CadQuantity::TargetSpl},
    {kPowerHorizontal, 60, "Horiz Pwr Calc", 125, 85, kRed2, CadQuantity::TargetSpl},
    {kPowerHorizontal, 61, "Directivity Ind", 125, 100, kRose2, CadQuantity::Directivity},
    {kPowerVertical, 62, "Calculated V-SPL", 140, 115, kRed1, CadQuantity::TargetSpl},
    {kPowerVertical, 63, "Vert Pwr Calc", 125, 130, kBlack2, CadQuantity::TargetSpl},
    {kPowerVertical, 64, "Directivity Ind", 125, 145, kBlue2, CadQuantity::Directivity}};

// The flagged triples' curves, then each triple's three legend rows as a block.
void DrawPowerPage(Paint& p) {
  // The triple's flag decides here instead of the record's visible word, and the pen comes from
  // the table instead of the record.
  for (const PowerCurve& c : kPowerCurves)
    if (PowerCurveFlags[c.triple] == 1) Curve(p, SystemCurve(c.record), c.quantity, 0, c.pen);
  for (const int32_t triple : {kPowerMeasured, kPowerHorizontal, kPowerVertical}) {
    if (PowerCurveFlags[triple] != 1) continue;
    LegendBlock rows(p.dc);
    for (const PowerCurve& c : kPowerCurves) {
      if (c.triple != triple) continue;
      rows.Text(p.w() - c.right, c.y, c.legend);
      rows.Sample(p.w() - 50, p.w() - 25, c.y + 4, c.pen);
    }
    // A triple that is off adds no block, and the rows of the others keep their wanted heights.
    PlaceBlocks(p, {&rows});
  }
}

void DrawPpdrPage(Paint& p) {
  struct Group {
    int32_t base;
    CadQuantity quantity;
    const char* name;
    int32_t top;
  };
  // The base also tells the groups apart further down: 15 brings in the saved impedance phase and
  // 70 selects the resistance text. Changing a base means changing those tests too.
  constexpr Group kGroups[3] = {{10, CadQuantity::Impedance, "Zin", 25},
                                {15, CadQuantity::Phase, "ZPH", 100},
                                {70, CadQuantity::Ppdr, "PPDR", 175}};
  SavedRowCurve(p, kSavedZin, CadQuantity::Impedance, kBlack1);
  for (const Group& g : kGroups) {
    // Drawn just before the phase ring, so it lies over the impedance curves but under the phase
    // curves it is compared with.
    if (g.base == 15) SavedRowCurve(p, kSavedZinPhase, CadQuantity::Phase, kMagenta1);
    for (int32_t s = 0; s < kCadRingSize; s++) {
      const float* r = SystemCurve(g.base + s);
      if (Shown(r)) Curve(p, r, g.quantity, 0);
    }
  }
  for (const Group& g : kGroups) {
    LegendBlock rows(p.dc);
    for (int32_t s = 0; s < kCadRingSize; s++) {
      const float* r = SystemCurve(g.base + s);
      if (!Shown(r)) continue;
      const int32_t y = g.top + 15 * s;
      rows.Text(p.w() - 310, y, g.name);
      // These rows show the reference resistance in place of a component legend. It is one global
      // value read at paint time, so all of them show the same number.
      if (g.base == 70) {
        char text[48];
        std::snprintf(text, sizeof text, "Res = %.2f ohm", double(CadReferenceResistance));
        rows.Text(p.w() - 275, y, text);
      } else {
        rows.Text(p.w() - 285, y, Legend(SystemComponentValueLegends, s));
      }
      rows.Sample(p.w() - 50, p.w() - 25, y + 5, CurveRecordPen(r));
    }
    PlaceBlocks(p, {&rows});
  }
}

// ---- Value axes ---------------------------------------------------------------------------

// Group delay row i: 9G - iG, "%.0f" when G > 1, else "%.1f", cut to four characters.
void GroupDelayAxis(Paint& p, int32_t x) {
  // The step between two rows. With G = 2 the labels run from 18 through 0 at row 9 down to -18;
  // with G = 1 the last is "-9.0", which just fills the four characters.
  const float g = p.scales.groupDelay;
  for (int32_t i = 0; i <= 18; i++) {
    char text[64];
    std::snprintf(text, sizeof text, g > 1.0f ? "%.0f" : "%.1f", double(9.0f * g - float(i) * g));
    // Within the buffer for any length; a shorter text already ends earlier and is unchanged.
    text[4] = '\0';
    Text(p, x, CadAxisLabelRow(i, p.area), text);
  }
}

// Directivity row i: 36 - 2i dB, its decimal where the column has room, inside the plot area.
void DirectivityAxis(Paint& p, int32_t x) {
  // Row 0 reads 36 and row 18 reads 0, two dB a row.
  for (int32_t i = 0; i <= 18; i++) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", double(36 - 2 * i));
    FitNumberText(p.dc, text, p.w() - x);
    // A text wider than the column is moved left until it ends at the window's edge: 22 pixels
    // wide with x = w - 18, it starts at w - 22.
    Text(p, std::min(x, p.w() - p.dc.TextExtent(text).cx), CadAxisLabelRow(i, p.area), text);
  }
}

void ValueAxes(Paint& p, int32_t kind) {
  const int32_t w = p.w();
  // The caller's font is kept here once. Cases that switch to the Arial font need not save
  // anything, since the end of the function puts this one back.
  const plat::Font old = p.dc.SelectFont(kCadHelvFont);
  switch (kind) {
    case kPageSpl:
      DrawCadSplAxis(p.dc, 21, p.area);
      Text(p, 21, 1, "dB");
      break;
    case kPagePhase:
    case kPageZinPhase:
      DrawCadPhaseAxis(p.dc, 21, 21, p.area);
      Text(p, 21, 1, "deg");
      break;
    case kPageZin:
      DrawCadImpedanceAxis(p.dc, 21, p.area, p.scales);
      Text(p, 20, 1, "ohm");
      break;
    case kPageGroupDelay:
      GroupDelayAxis(p, 21);
      Text(p, 21, 1, "ms");
      break;
    case kPageOverlap:
    case kPageCompare:
      p.dc.SelectFont(kCadArialFont);
      DrawCadOverlapValueAxes(p.dc, p.area, p.scales);
      break;
    case kPagePower:
      DrawCadSplAxis(p.dc, 21, p.area);
      Text(p, 21, 1, "dB");
      p.dc.SelectFont(kCadArialFont);
      DirectivityAxis(p, w - 18);
      Text(p, std::min(w - 16, w - p.dc.TextExtent("Dir").cx), 1, "Dir");
      break;
    case kPagePpdr:
      DrawCadImpedanceAxis(p.dc, 5, p.area, p.scales);
      Text(p, 5, 1, "ohm");
      DrawCadPhaseAxis(p.dc, 35, 35, p.area);
      Text(p, 35, 1, "deg");
      // The labels 4 down to 1 stand four grid rows apart, starting two rows down. With q = 20
      // they are at 52, 132, 212 and 292.
      for (int32_t m = 0; m <= 3; m++) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", 4 - m);
        Text(p, w - 16, int32_t(float(4 * m + 2) * p.area.q + 12.0f), text);
      }
      Text(p, w - 30, 1, "Pd(rel)");
      break;
    default:
      break;
  }
  p.dc.SelectFont(old);
}

// Both range codes must be 0..7; otherwise PaintSystemPlotFrame draws the frame alone, without
// axes or curves.
bool RangeCodesValid() {
  return FrequencyRangeCodes[0] >= 0 && FrequencyRangeCodes[0] <= 7 &&
         FrequencyRangeCodes[1] >= 0 && FrequencyRangeCodes[1] <= 7;
}

}  // namespace

// Takes the size from the system page; the overload with a width and height serves a picture of
// another size.
int32_t PaintSystemPlotFrame(plat::Dc& dc, int32_t kind) {
  const CadPlotArea a = SystemPageArea();
  return PaintSystemPlotFrame(dc, kind, a.width, a.height);
}

int32_t PaintSystemPlotFrame(plat::Dc& dc, int32_t kind, int32_t width, int32_t height) {
  // The cover made here stays empty. DrawSystemPlotCurves builds its own, because it can also be
  // called alone over a picture already painted.
  Paint p{dc, MakeCadPlotArea(width, height), SystemScaleValues(), CurveCover()};
  if (!p.area.HasArea() || !RangeCodesValid()) {
    // The frame alone; the grid still follows the (limited) range, from its closed form.
    const plat::Pen old = dc.SelectPen(kFramePen);
    // The margins are fixed, so a picture of 800 by 600 gets a frame from (60, 18) to (781, 580).
    dc.Rectangle(60, 18, width - 19, height - 20);
    dc.SelectPen(old);
    ComputeDriverPlotFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1], width,
                                   FrequencyGrid, FrequencyGridColumns);
    return 0;
  }
  CadFrameLines lines = CadPageFrameLines(kind);
  lines.power_rows = false;
  PaintCadFrameGrid(dc, p.area, lines);
  // Transparent text lets the grid show between the letters of the axis labels.
  dc.SetBkMode(plat::BkMode::Transparent);
  ValueAxes(p, kind);
  dc.SetBkMode(plat::BkMode::Opaque);
  return DrawSystemPlotCurves(dc, kind, width, height);
}

int32_t DrawSystemPlotCurves(plat::Dc& dc, int32_t kind) {
  const CadPlotArea a = SystemPageArea();
  return DrawSystemPlotCurves(dc, kind, a.width, a.height);
}

// Draws over whatever the device context holds and erases nothing. The result is 0 whether or not
// anything was drawn, so it tells a caller nothing about the guards below.
int32_t DrawSystemPlotCurves(plat::Dc& dc, int32_t kind, int32_t width, int32_t height) {
  Paint p{dc, MakeCadPlotArea(width, height), SystemScaleValues(), CurveCover()};
  // These tests come before any record is read: the page functions look up curves without checking
  // for a missing history.
  if (!p.area.HasArea() || SystemPlotHistory == nullptr || kind < 0 || kind >= kCadPageCount)
    return 0;
  // Must come before the page is drawn, so that the legend blocks also keep clear of the frame's
  // lines and not just of the curves.
  CoverCadFrameLines(p.cover, p.area, CadPageFrameLines(kind));
  dc.SetBkMode(plat::BkMode::Opaque);
  const plat::Font old = dc.SelectFont(kCadHelvFont);
  switch (kind) {
    case kPageOverlap:
      DrawOverlapPage(p);
      break;
    case kPageCompare:
      DrawComparePage(p);
      break;
    case kPagePower:
      DrawPowerPage(p);
      break;
    case kPagePpdr:
      DrawPpdrPage(p);
      break;
    // The kinds left over are the five single-quantity pages.
    default:
      DrawRingPage(p, kind);
      break;
  }
  dc.SelectFont(old);
  // The font goes back to the caller's, but the background mode is set to transparent whatever it
  // was before.
  dc.SetBkMode(plat::BkMode::Transparent);
  return 0;
}

}  // namespace kv
