/*
 * Paints the pages of the MLS frequency window. PaintFrequencyDomainPlot lays down frame, grid,
 * axis, value labels and shading, then hands over to PaintFrequencyDomainCurves, which builds a
 * Painter and runs the method of the page. The page methods walk their ranges of curve slots or
 * buffers, draw the records marked as shown with their legends, and note curves that lie wholly
 * off their scale; SayOffScale reports those at the end. FrequencyAxis also refills the shared
 * frequency grid, so it has to run before the shading limit is looked up.
 */
#include "measurement/screens/frequency_plot_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/driver_plot_mapping.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_conversions.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

using plat::Rgb;

constexpr plat::Colour kShadeGrey = Rgb(128, 128, 128);

// Records keep colours, styles and kinds as floats. Casting a NaN or a huge float to an integer is
// undefined, so non-finite words become 0 and the rest are limited first; fractions are dropped.
int32_t Word(float v) {
  return std::isfinite(v) ? int32_t(std::clamp(double(v), -1e6, 1e6)) : 0;
}

// The preferences' "Show F2,F3,F4 / F5,F6,F7 ESS Plots" and "Show THD Plots".
bool SixHarmonicsOn() {
  // Without loaded preferences the switch counts as off, which leaves three harmonics.
  return PreferencesRecordPtr != nullptr && PreferencesRecordPtr->nonLinearSwitches[0] == 1;
}
bool ThdCurveOn() {
  return PreferencesRecordPtr != nullptr && PreferencesRecordPtr->nonLinearSwitches[1] == 1;
}

// Covers the null record too, so callers may read the record's other words once this returns true.
bool Shown(const float* record) {
  return record != nullptr && record[kShownWord] == 1.0f;
}

// Leaves its font selected; each text helper here selects its own before writing.
void Text(plat::Dc& dc, int32_t x, int32_t y, const char* text, bool arial = false) {
  dc.SelectFont(arial ? SharedGdiObjects.FontArial : SharedGdiObjects.FontHelv);
  dc.TextOut(x, y, text);
}

// A label no wider than `room` pixels: where the font's own width would run
// the text into the next column or out of the window, the same face a pixel
// narrower at a time (down to 2) writes it.
void FittedText(plat::Dc& dc, int32_t x, int32_t y, const char* text, bool arial, int32_t room) {
  // Works on a copy, so narrowing one label does not change the shared font.
  plat::Font f = arial ? SharedGdiObjects.FontArial : SharedGdiObjects.FontHelv;
  dc.SelectFont(f);
  // The extent is measured with the selected font, so each narrower font must be selected before
  // the next test. At width 2 the text is written even if it is still too wide.
  while (f.width > 2 && dc.TextExtent(text).cx > room) {
    --f.width;
    dc.SelectFont(f);
  }
  dc.TextOut(x, y, text);
}

// The room of each label of the columns: up to 3 pixels before the next
// column on the left of the frame (or the frame itself at x = 59), up to 6
// pixels before the window's edge on its right (a page can stand a few
// pixels narrower than its plot area). Texts less than 4 pixels apart
// belong to one column.
std::vector<int32_t> LabelRooms(const std::vector<MlsLabel>& labels, int32_t width) {
  // Just the columns left of the frame limit each other; sorting makes the first start found
  // further right the nearest one.
  std::vector<int32_t> starts;
  for (const MlsLabel& l : labels)
    if (l.x < 59) starts.push_back(l.x);
  std::sort(starts.begin(), starts.end());
  std::vector<int32_t> rooms;
  for (const MlsLabel& l : labels) {
    if (l.x >= 59) {
      // At least 1, so a very narrow window does not give a zero or negative room.
      rooms.push_back(std::max(1, width - l.x - 6));
      continue;
    }
    // On the SPL page the columns start at 2, 21 and 40, and each gets 16 pixels: 21 - 2 - 3, 40 -
    // 21 - 3 and 59 - 40 - 3. On the comparison page the unit text at 42 lies within 4 pixels of
    // the column at 40, so it does not narrow it.
    int32_t next = 59;
    for (int32_t s : starts)
      if (s >= l.x + 4) {
        next = s;
        break;
      }
    rooms.push_back(std::max(1, next - l.x - 3));
  }
  // One entry per label, in the same order; the caller pairs them by index.
  return rooms;
}

// Puts the previous pen back, so callers need not track the selection.
void Line(plat::Dc& dc, const plat::Pen& pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const plat::Pen old = dc.SelectPen(pen);
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
  dc.SelectPen(old);
}

void LegendLine(plat::Dc& dc, const plat::Pen& pen, MlsPlotSize size, int32_t y) {
  Line(dc, pen, size.width - 50, y, size.width - 25, y);
}

// The curves drawn wholly off their scale, each then a line along the frame's edge: how many,
// and the first one's scale and side.
struct OffScaleCurves {
  int32_t count = 0;
  MlsScale scale = MlsScale::Spl;
  bool above = false;
};

// Where a curve's points lie on its scale: 0 when any finite one lies inside the frame (or none
// is finite); else -1 when most lie above it, 1 when most lie below.
int32_t SideOffScale(const float* values, const float* im, MlsValueKind kind, MlsScale scale,
                     const MlsPlotScales& s, MlsPlotSize size) {
  // Counts points on either side and gives up at the first one inside, since such a curve is
  // visible.
  int32_t above = 0, below = 0;
  for (int32_t j = 0; j < kGridCount; ++j) {
    const double row = MlsRowExact(scale, MlsCurveValue(values, im, kind, j), s, size.height);
    // Points without a finite row, such as the level of an exact zero, say nothing about the side.
    if (!std::isfinite(row)) continue;
    // The two bounds are those at which MlsRow starts to limit: a row of 18.9 would be moved to
    // 19, and one of height - 20 up to height - 21.
    if (row < 19.0) {
      ++above;
    } else if (row >= double(size.height - 20)) {
      ++below;
    } else {
      return 0;
    }
  }
  if (above + below == 0) return 0;
  // A curve split evenly between both sides is reported as above.
  return above >= below ? -1 : 1;
}

const char* ScaleName(MlsScale scale) {
  switch (scale) {
    case MlsScale::Spl:
      return "SPL";
    case MlsScale::Phase:
      return "Phase";
    case MlsScale::GroupDelay:
      return "Group Delay";
    case MlsScale::Impedance:
      return "Impedance";
    case MlsScale::Step:
      return "Step";
    case MlsScale::Thd:
      return "THD";
    case MlsScale::PhaseDifference:
      return "Phase Difference";
  }
  return "";
}

// Made afresh for each paint, so the off-scale record starts empty and the scales stay the same
// for all curves of that paint.
struct Painter {
  plat::Dc& dc;
  MlsPlotSize size;
  MlsPlotScales scales;
  OffScaleCurves off{};

  // Draws the record and then checks it against the same scale. The two pair kinds need im; a
  // plain curve does not read it.
  void Curve(const float* record, MlsScale scale, const plat::Pen& pen,
             MlsValueKind kind = MlsValueKind::Plain, const float* im = nullptr) {
    DrawMlsCurve(dc, record, im, kind, scale, scales, size, pen);
    const int32_t side = SideOffScale(record, im, kind, scale, scales, size);
    if (side == 0) return;
    // The first curve off its scale sets scale and side; later ones just raise the count.
    if (off.count++ == 0) off = {1, scale, side < 0};
  }

  // A curve drawn wholly off its scale lies as a line along the frame's edge: the plot says so
  // under its legends, so that a scale kept from another plot does not pass for the data.
  void SayOffScale() {
    if (off.count == 0) return;
    const std::string where =
        std::string(ScaleName(off.scale)) + (off.above ? " Above" : " Below");
    // Several curves share one message that names the first: "2 Curves Off Scale (SPL Above):
    // Right Click For Scales".
    const std::string text =
        (off.count == 1 ? std::string("Curve Off Scale (") + where
                        : std::to_string(off.count) + " Curves Off Scale (" + where) +
        "): Right Click For Scales";
    // Right of the group-delay legends' lines, narrowed to the frame where the plot is narrow.
    FittedText(dc, 370, size.height - 38, text.c_str(), false, size.width - 20 - 370);
  }
  // The pen words start at word 751, behind the curve's values.
  plat::Pen PenOf(const float* record) const { return MlsRecordPen(record + 751); }

  // Slots i, 10 + i and 125 + i hold level, phase and group delay under one legend text i. Legend
  // rows are tied to the slot number, so a hidden curve leaves its row empty. What is drawn later
  // covers what came before.
  void SplPage() {
    const int32_t w = size.width, h = size.height;
    // The legend table may be null; the curve then keeps its caption and line but has no name.
    char** spl = SplLegends();
    for (int32_t i = 0; i < 10; ++i) {
      const float* r = CurveSlot(i);
      if (!Shown(r)) continue;
      Curve(r, MlsScale::Spl, PenOf(r));
      Text(dc, w - 310, 25 + 15 * i, "SPL");
      if (spl != nullptr) Text(dc, w - 285, 25 + 15 * i, spl[i]);
      LegendLine(dc, PenOf(r), size, 30 + 15 * i);
    }
    if (MlsSettings.showPhase == 1)
      for (int32_t i = 0; i < 10; ++i) {
        const float* r = CurveSlot(10 + i);
        if (!Shown(r)) continue;
        Curve(r, MlsScale::Phase, PenOf(r));
        Text(dc, 65, 25 + 15 * i, "PHA");
        if (spl != nullptr) Text(dc, 95, 25 + 15 * i, spl[i]);
        Line(dc, PenOf(r), 330, 30 + 15 * i, 350, 30 + 15 * i);
      }
    if (MlsSettings.showGroupDelay == 1)
      for (int32_t i = 0; i < 10; ++i) {
        const float* r = CurveSlot(125 + i);
        if (!Shown(r)) continue;
        Curve(r, MlsScale::GroupDelay, PenOf(r));
        Text(dc, 65, h - 170 + 15 * i, "GDL");
        if (spl != nullptr) Text(dc, 95, h - 170 + 15 * i, spl[i]);
        Line(dc, PenOf(r), 330, h - 165 + 15 * i, 350, h - 165 + 15 * i);
      }
    if (EssSettings.harmonics == 1) HarmonicCurves();
    // This curve and the next two take fixed pens instead of the ones in their records, and get no
    // legend.
    if (Shown(CurveSlot(kSystemSplSlot)))
      Curve(CurveSlot(kSystemSplSlot), MlsScale::Spl, SharedGdiObjects.PenBlack1);
    if (Shown(CurveSlot(100))) Curve(CurveSlot(100), MlsScale::Spl, SharedGdiObjects.PenRed1);
    if (Shown(CurveSlot(103))) Curve(CurveSlot(103), MlsScale::Phase, SharedGdiObjects.PenBlue1);
    for (int32_t slot = 50; slot < 60; ++slot) {
      const float* r = CurveSlot(slot);
      if (!Shown(r)) continue;
      Curve(r, MlsScale::Spl, PenOf(r));
      Text(dc, w - 105, 65, "HBT SPL");
      // The ten lines share one caption and lie 3 pixels apart, from y = 65 for slot 50 to y = 92
      // for slot 59.
      LegendLine(dc, PenOf(r), size, 3 * slot - 85);
    }
    if (MlsSettings.showPhase == 1)
      for (int32_t slot = 60; slot < 70; ++slot) {
        const float* r = CurveSlot(slot);
        if (!Shown(r)) continue;
        Curve(r, MlsScale::Phase, PenOf(r));
        Text(dc, w - 105, 85, "HBT PH");
        // Same stacking as for the levels: slot 60 at y = 85, slot 69 at y = 112.
        LegendLine(dc, PenOf(r), size, 3 * slot - 95);
      }
  }

  // The sweep page's harmonic levels (F2..F4, or F2..F7 with the six-harmonics
  // preference) on the SPL scale, and with "Show THD Plots" the THD curve on
  // its own scale, whatever its shown word says.
  void HarmonicCurves() {
    if (EssCurveSlots == nullptr) return;
    // The first blocks hold the harmonics in order, block 0 being F2, which is why the caption
    // adds 2.
    const int32_t count = SixHarmonicsOn() ? 6 : 3;
    for (int32_t h = 0; h < count; ++h) {
      const float* r = EssCurveSlots[h];
      if (!Shown(r)) continue;
      Curve(r, MlsScale::Spl, PenOf(r));
      char caption[24];
      std::snprintf(caption, sizeof caption, "Harmonic F%d", h + 2);
      Text(dc, 65, 198 + 15 * h, caption);
      Line(dc, PenOf(r), 130, 205 + 15 * h, 155, 205 + 15 * h);
    }
    if (!ThdCurveOn()) return;
    Curve(EssCurveSlots[kEssThdBlock], MlsScale::Thd, SharedGdiObjects.PenDarkRed2);
    Text(dc, 65, 183, "THD");
    Line(dc, SharedGdiObjects.PenDarkRed2, 130, 190, 155, 190);
  }

  // Slots 30 + i and 40 + i are impedance and phase under legend text i. The slots from 80 on are
  // drawn afterwards, with fixed pens and no legend.
  void ZinPage() {
    const int32_t w = size.width;
    char** zin = ZinLegends();
    for (int32_t i = 0; i < 10; ++i) {
      const float* r = CurveSlot(30 + i);
      if (!Shown(r)) continue;
      Curve(r, MlsScale::Impedance, PenOf(r));
      Text(dc, w - 310, 25 + 15 * i, "ZIN");
      if (zin != nullptr) Text(dc, w - 285, 25 + 15 * i, zin[i]);
      LegendLine(dc, PenOf(r), size, 30 + 15 * i);
    }
    if (MlsSettings.showPhase == 1)
      for (int32_t i = 0; i < 10; ++i) {
        const float* r = CurveSlot(40 + i);
        if (!Shown(r)) continue;
        Curve(r, MlsScale::Phase, PenOf(r));
        Text(dc, 65, 25 + 15 * i, "ZPH");
        if (zin != nullptr) Text(dc, 95, 25 + 15 * i, zin[i]);
        Line(dc, PenOf(r), 330, 30 + 15 * i, 350, 30 + 15 * i);
      }
    for (int32_t slot = 80; slot < 90; ++slot)
      if (Shown(CurveSlot(slot)))
        Curve(CurveSlot(slot), MlsScale::Impedance, SharedGdiObjects.PenBlack1);
    // The pen has the colour of the dotted grid and serves both the second phase group and the
    // system impedance.
    const plat::Pen green = plat::SolidPen(1, kPlotGridGreen);
    for (int32_t slot = 90; slot < 100; ++slot)
      if (Shown(CurveSlot(slot))) Curve(CurveSlot(slot), MlsScale::Phase, green);
    if (Shown(CurveSlot(kSystemZinSlot)))
      Curve(CurveSlot(kSystemZinSlot), MlsScale::Impedance, green);
  }

  void StepPage() {
    for (int32_t slot = 70; slot < 80; ++slot) {
      const float* r = CurveSlot(slot);
      if (!Shown(r)) continue;
      Curve(r, MlsScale::Step, PenOf(r));
      // Two groups of five with a caption each. The offsets place slots 70 to 74 at y = 25 to 37
      // and slots 75 to 79 at y = 50 to 62, beside their captions.
      const bool first = slot < 75;
      Text(dc, size.width - 105, first ? 25 : 50, first ? "STEP SPL" : "STEP HBT");
      LegendLine(dc, PenOf(r), size, 3 * slot - (first ? 185 : 175));
    }
  }

  void MikePreampPage() {
    struct Row {
      int32_t slot;
      MlsScale scale;
      const char* caption;
      int32_t captionY, lineY;
    };
    // Slots 25 and 27 share the caption SPL, and 26 and 28 share PH; the second line of each pair
    // lies 6 pixels lower, so both stay visible.
    const Row rows[] = {{25, MlsScale::Spl, "SPL", 25, 25},
                        {26, MlsScale::Phase, "PH", 45, 45},
                        {27, MlsScale::Spl, "SPL", 25, 31},
                        {28, MlsScale::Phase, "PH", 45, 51}};
    for (const Row& row : rows) {
      const float* r = CurveSlot(row.slot);
      if (!Shown(r)) continue;
      Curve(r, row.scale, PenOf(r));
      Text(dc, size.width - 75, row.captionY, row.caption);
      LegendLine(dc, PenOf(r), size, row.lineY);
    }
  }

  void RlcPage() {
    // Slot 102 comes first, so the curves of slots 30 to 39 are drawn over it.
    for (int32_t slot : {102, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}) {
      const float* r = CurveSlot(slot);
      if (!Shown(r)) continue;
      Curve(r, MlsScale::Impedance, PenOf(r));
      Text(dc, size.width - 75, 65, "Zin");
      LegendLine(dc, PenOf(r), size, slot == 102 ? 65 : 3 * slot - 25);
    }
  }

  void ComparePage() {
    for (int32_t k = 0; k < 20; ++k) {
      const float* r = CurveSlot(kCopyBufferFirst + k);
      if (!Shown(r)) continue;
      // The record itself says what was copied, and so which scale it needs; an empty or unknown
      // kind is skipped below.
      const int32_t kind = Word(r[757]);
      struct Kind {
        MlsScale scale;
        const char* caption;
        int32_t y;
        bool phase;
      };
      // Entry 0 is a filler that lets the kind, 1 to 4, index the table directly.
      static constexpr Kind kKinds[5] = {{MlsScale::Spl, "", 0, false},
                                         {MlsScale::Spl, "SPL", 25, false},
                                         {MlsScale::Phase, "PH", 85, true},
                                         {MlsScale::Impedance, "Zin", 145, false},
                                         {MlsScale::Phase, "ZPh", 205, true}};
      if (kind < 1 || kind > 4) continue;
      const Kind& c = kKinds[kind];
      // Both phase kinds follow the phase switch, here as on the other pages.
      if (c.phase && MlsSettings.showPhase != 1) continue;
      const plat::Pen pen = PenOf(r);
      Curve(r, c.scale, pen);
      Text(dc, size.width - 75, c.y, c.caption);
      LegendLine(dc, pen, size, c.y + 3 * k);
      // A second legend at the left has one row per buffer, whatever its kind, with the buffer's
      // label beside the line.
      Line(dc, pen, 65, 30 + 12 * k, 100, 30 + 12 * k);
      if (ComparisonLabels != nullptr) Text(dc, 110, 23 + 12 * k, ComparisonLabels[k]);
    }
  }

  void PostProcessingPage() {
    if (ProcessBuffers == nullptr) return;
    for (int32_t b = 0; b < 6; ++b) {
      // Curves are kept as real and imaginary parts in neighbouring buffers, 0 and 1 up to 10 and
      // 11. The shown word of the real part decides for both.
      const float* re = ProcessBuffers[2 * b];
      const float* im = ProcessBuffers[2 * b + 1];
      if (!Shown(re)) continue;
      Curve(re, MlsScale::Spl, PenOf(re), MlsValueKind::LevelOfPair, im);
      Text(dc, size.width - 75, 25, "SPL");
      LegendLine(dc, PenOf(re), size, 25 + 6 * b);
      if (MlsSettings.showPhase == 1) {
        // The imaginary record's pen words serve the phase curve, since the real record's pen is
        // used for the level.
        Curve(re, MlsScale::Phase, PenOf(im), MlsValueKind::PhaseOfPair, im);
        Text(dc, size.width - 75, 65, "PH");
        LegendLine(dc, PenOf(im), size, 65 + 6 * b);
      }
    }
    // Buffer 12 carries the shown word, while the curve and its pen come from buffer 13.
    if (Shown(ProcessBuffers[12])) {
      const float* second = ProcessBuffers[13];
      Curve(second, MlsScale::PhaseDifference, PenOf(second));
      Text(dc, size.width - 90, 85, "PH-DIF");
      LegendLine(dc, PenOf(second), size, 85);
    }
  }
};

void FrequencyAxis(plat::Dc& dc, MlsPlotSize size) {
  const int32_t startCode = FrequencyRangeCodes[0], stopCode = FrequencyRangeCodes[1];
  const DriverPlotAxis axis = MakeDriverPlotAxis(startCode, stopCode, size.width);
  // Refills the shared grid for the present range and width; MlsShadingWidthLimit reads it later
  // in the same paint.
  ComputeDriverPlotFrequencyGrid(startCode, stopCode, size.width, FrequencyGrid,
                                 FrequencyGridColumns);
  float lines[128];
  const int32_t count = DriverPlotGridFrequencies(axis, lines, 128);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t x = int32_t(DriverPlotFrequencyColumn(axis, lines[i]));
    for (int32_t y = 19; y < size.height - 22; y += 2) dc.SetPixel(x, y, kPlotGridGreen);
  }
  // "Hz" first, then the decades, then the lines between them.
  dc.SelectFont(SharedGdiObjects.FontHelv);
  AxisLabelRow row(dc, size.height - 15);
  row.Write(size.width - 20, "Hz");
  for (const bool decades : {true, false})
    for (int32_t i = 0; i < count; ++i) {
      char text[32];
      // The stop frequency's line gets no label. MlsFrequencyLabel stands last because it fills
      // the text, which is used just when it returns true.
      if (IsDecadeFrequency(lines[i]) == decades && lines[i] < axis.stop &&
          MlsFrequencyLabel(lines[i], text, sizeof text))
        row.Write(int32_t(DriverPlotFrequencyColumn(axis, lines[i])) - 1, text);
    }
}

void TimeAxis(plat::Dc& dc, MlsPlotSize size) {
  for (int32_t k = 0; k <= 37; ++k) {
    // 750 points over 37.5 steps put a line at every 20th point. The labels come every 40 points,
    // so every second line has one, 10 pixels to its right: at width 830, time zero has its line
    // at 140 and its label at 150.
    const int32_t x = int32_t(60 + k * (size.width - 80) / 37.5);
    for (int32_t y = 19; y < size.height - 22; y += 2) dc.SetPixel(x, y, kPlotGridGreen);
  }
  for (const MlsLabel& l : MlsTimeLabels(MlsRateHz(MlsSettings), size.width, size.height))
    Text(dc, l.x, l.y, l.text.c_str());
}

}  // namespace

MlsPlotSize MlsFrequencyPlotSize() {
  const ClientSize& c = TabPlotArea[kWinMlsFrequencyDomain];
  return {c.width, c.height};
}

// Takes five words: red, green, blue, width and style. Styles other than 2 and 3 are solid.
plat::Pen MlsRecordPen(const float* w) {
  const int32_t style = Word(w[4]);
  const plat::PenStyle s = style == 2   ? plat::PenStyle::Dot
                           : style == 3 ? plat::PenStyle::Dash
                                        : plat::PenStyle::Solid;
  // The remainder of a negative number is negative in C++, so 256 is added and the remainder taken
  // again: -1 becomes 255, and 300 becomes 44.
  const auto channel = [](float v) { return uint32_t(((Word(v) % 256) + 256) % 256); };
  return plat::Pen{s, std::clamp(Word(w[3]), 0, 64), Rgb(channel(w[0]), channel(w[1]), channel(w[2]))};
}

// A plain curve leaves im unread, so it may be null there; the pair kinds combine both parts point
// by point.
double MlsCurveValue(const float* values, const float* im, MlsValueKind kind, int32_t j) {
  switch (kind) {
    case MlsValueKind::LevelOfPair:
      return LevelDb(values[j], im[j]);
    case MlsValueKind::PhaseOfPair:
      return PhaseDeg(values[j], im[j]);
    default:
      return values[j];
  }
}

// Each point is drawn, on scale or not: MlsRow holds outliers and NaN at the frame's edge, so the
// polyline stays connected and inside the frame.
void DrawMlsCurve(plat::Dc& dc, const float* values, const float* im, MlsValueKind kind,
                  MlsScale scale, const MlsPlotScales& s, MlsPlotSize size, const plat::Pen& pen) {
  std::vector<plat::Point> points(kGridCount);
  for (int32_t j = 0; j < kGridCount; ++j)
    points[size_t(j)] = {MlsPointColumn(j, size.width),
                         MlsRow(scale, MlsCurveValue(values, im, kind, j), s, size.height)};
  const plat::Pen old = dc.SelectPen(pen);
  dc.Polyline(points.data(), kGridCount);
  dc.SelectPen(old);
}

// Later steps draw over earlier ones: grid, centre line, labels and shading come before the
// curves.
int32_t PaintFrequencyDomainPlot(plat::Dc& dc, int32_t page) {
  const MlsPlotSize size = MlsFrequencyPlotSize();
  const int32_t w = size.width, h = size.height;
  const double d = MlsDivision(h);
  const plat::Pen old = dc.SelectPen(plat::SolidPen(2, Rgb(0, 0, 192)));
  // With a hollow brush the rectangle draws its outline and leaves the background as it is.
  const plat::Brush oldBrush = dc.SelectBrush(plat::HollowBrush());
  dc.Rectangle(59, 18, w - 19, h - 20);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(old);
  dc.SetBkMode(plat::BkMode::Transparent);
  for (int32_t k = 1; k <= 17; ++k)
    for (int32_t x = 60; x < w - 20; x += 2) dc.SetPixel(x, int32_t(20 + k * d), kPlotGridGreen);
  if (page == kMlsPageStep)
    TimeAxis(dc, size);
  else
    FrequencyAxis(dc, size);
  Line(dc, SharedGdiObjects.PenRed1, 60, int32_t(20 + 9 * d), w - 20, int32_t(20 + 9 * d));
  const MlsPlotScales scales = CurrentMlsPlotScales();
  const std::vector<MlsLabel> labels = MlsLabelColumns(page, LastResultKind, scales, w, h);
  const std::vector<int32_t> rooms = LabelRooms(labels, w);
  for (size_t k = 0; k < labels.size(); ++k)
    FittedText(dc, labels[k].x, labels[k].y, labels[k].text.c_str(), labels[k].arial, rooms[k]);
  // The switch governs the SPL page; the impedance page is shaded without asking it.
  if ((MlsSettings.showTimeWindow == 1 && page == kMlsPageSplPhaseGd) || page == kMlsPageZinPhase) {
    const int32_t n = MlsShadingWidthLimit();
    // The limit is a point index, so the dots use the curve's own horizontal scale. At width 830 a
    // limit of 100 shades columns 60 to 156.
    for (int32_t m = 0; m < n; m += 4) {
      const int32_t x = int32_t(60 + m * (w - 80) / 750.0);
      for (int32_t y = 19; y < h - 22; y += 4) dc.SetPixel(x, y, kShadeGrey);
    }
  }
  PaintFrequencyDomainCurves(dc, page);
  return 0;
}

int32_t PaintFrequencyDomainCurves(plat::Dc& dc, int32_t page) {
  // Without curve slots the plot keeps its empty grid. The page check also leaves post processing
  // as the one page that can reach the default case below.
  if (page < 0 || page >= kMlsPageCount || MeasurementCurveSlots == nullptr) return 0;
  // Opaque mode gives legend texts a background over the grid and curves; the transparent mode is
  // restored at the end.
  dc.SetBkMode(plat::BkMode::Opaque);
  Painter p{dc, MlsFrequencyPlotSize(), CurrentMlsPlotScales()};
  switch (page) {
    case kMlsPageSplPhaseGd:
      p.SplPage();
      break;
    case kMlsPageZinPhase:
      p.ZinPage();
      break;
    case kMlsPageStep:
      p.StepPage();
      break;
    case kMlsPageMikePreamp:
      p.MikePreampPage();
      break;
    case kMlsPageRlc:
      p.RlcPage();
      break;
    case kMlsPageCompare:
      p.ComparePage();
      break;
    default:
      p.PostProcessingPage();
      break;
  }
  // Has to follow the page method, which collects the curves it reports.
  p.SayOffScale();
  dc.SetBkMode(plat::BkMode::Transparent);
  return 0;
}

int32_t MlsShadingWidthLimit() {
  // The width edits' own check, up to the widest window any conversion takes.
  int32_t width = 0;
  // A width text with a fault gives 0, so the caller draws no shading at all.
  if (!WindowWidthTextFault(MlsSettings.windowWidthText, kLargestWindowWidth, &width).empty())
    return 0;
  return MlsShadingLimit(FrequencyGrid, MlsRateHz(MlsSettings), width);
}

}  // namespace kv
