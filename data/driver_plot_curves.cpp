// Painters of the driver editor plot: frame, grid and labels, and the SPL and
// impedance views of the current driver record. Rows and columns come from the
// mappings of driver_plot_mapping.h; the painters draw only what they return.
#include "data/driver_plot_curves.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/amplitude_model.h"
#include "data/curve_repair.h"
#include "data/driver_efficiency.h"
#include "data/driver_plot_mapping.h"
#include "records/plot_scale_texts.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

using plat::Rgb;

constexpr plat::Colour kGridDot = Rgb(0, 128, 0);
constexpr plat::Colour kPanel = Rgb(158, 194, 216);
constexpr plat::Colour kWhite = Rgb(255, 255, 255);
constexpr int32_t kGridFrequencyCapacity = 64;  // 1 Hz .. 100 kHz has 46 lines
constexpr float kPlotEfficiencyFloorDb = 50.0f;
constexpr double kDegreesPerRadianDraw = 57.288;    // phase drawn from a complex value
constexpr double kDegreesPerRadianStore = 57.2958;  // phase turned into a complex value
constexpr float kZeroRealPart = 1e-12f;
constexpr int32_t kScaleReference = 0;  // box_plot_scale_texts rows
constexpr int32_t kScaleDbStep = 1;
constexpr int32_t kScaleOhmStep = 3;

// The shared pens and fonts that the frame made; painters only read them.
const SharedGdiSet& Gdi() {
  return SharedGdiObjects;
}

int32_t SplY(const DriverPlotScales& s, float spl) {
  return DriverPlotSplRow(spl, s.reference, s.dbStep, s.height);
}
int32_t ImpedanceY(const DriverPlotScales& s, float ohms) {
  return DriverPlotImpedanceRow(ohms, s.ohmStep, s.height);
}
int32_t PhaseY(const DriverPlotScales& s, float degrees) {
  return DriverPlotPhaseRow(degrees, s.height);
}
int32_t PointX(const DriverPlotScales& s, int32_t bin) {
  return int32_t(DriverPlotPointColumn(bin, s.width));
}

// A curve: a move to point 0 and a line through points 0..749, each row given
// by `row(i)`.
template <typename Row>
void DrawCurve(plat::Dc& dc, const DriverPlotScales& s, const plat::Pen& pen, Row row) {
  const plat::Pen old = dc.SelectPen(pen);
  dc.MoveTo(PointX(s, 0), row(0));
  for (int32_t i = 0; i < kDriverPlotPoints; ++i) dc.LineTo(PointX(s, i), row(i));
  dc.SelectPen(old);
}

void DrawSplMagnitude(plat::Dc& dc, const DriverPlotScales& s, const DriverRecord& r) {
  if (!(s.dbStep > 0.0f)) return;  // no drawing is defined for such a scale
  DrawCurve(dc, s, Gdi().PenMagenta4, [&](int32_t i) { return SplY(s, r.curves.spl_db[i]); });
}

void DrawImpedanceMagnitude(plat::Dc& dc, const DriverPlotScales& s, const DriverRecord& r) {
  if (!(s.ohmStep > 0.0f)) return;
  DrawCurve(dc, s, Gdi().PenMagenta4,
            [&](int32_t i) { return ImpedanceY(s, r.curves.impedance[i]); });
}

void DrawPhase(plat::Dc& dc, const DriverPlotScales& s, const float* phase, const plat::Pen& pen) {
  DrawCurve(dc, s, pen, [&](int32_t i) { return PhaseY(s, phase[i]); });
}

// 57.288 atan2(im, re), an exactly zero real component taken as 1e-12.
float PhaseOf(float re, float im) {
  if (re == 0.0f) re = kZeroRealPart;
  return float(kDegreesPerRadianDraw * std::atan2(double(im), double(re)));
}

// The left margin's two columns: the level labels from x = 3 and the phase labels from 30, each
// on its panel, laid out as every plot's margin columns are: where the widest level label needs
// more than the 25 pixels left of the phase column, the phase column moves right, and what room
// is still missing the fonts make up. Every level the plot's scales allow (a level of
// -200..200 dB at 1..100 dB, 1..10,000 ohm per division, three decimals at most) fits so.
constexpr int32_t kLevelColumnX = 3;
constexpr int32_t kPhaseColumnX = 30;
constexpr int32_t kPanelWidth = 25;

void DrawPanels(plat::Dc& dc, const DriverPlotScales& s, int32_t kind) {
  const SharedGdiSet& g = Gdi();
  const bool labelled = kind == kDriverPlotKindSpl || kind == kDriverPlotKindImpedance;
  const bool impedance = kind == kDriverPlotKindImpedance;
  std::vector<MarginLabelColumn> columns(2);
  MarginLabelColumn& level = columns[0];
  MarginLabelColumn& phase = columns[1];
  level.unit = impedance ? "ohm" : "dB";
  level.x = kLevelColumnX;
  phase.unit = "deg";
  phase.x = kPhaseColumnX;
  std::vector<int32_t> rows;
  const float e = DriverPlotDivision(s.height);
  for (int32_t i = 0; i <= kDriverPlotDivisions; ++i) {
    char text[16];
    if (impedance)
      DriverPlotImpedanceLabel(i, s.ohmStep, text, sizeof text);
    else
      DriverPlotSplLabel(i, s.reference, s.dbStep, text, sizeof text);
    level.texts.push_back(text);
    DriverPlotPhaseLabel(i, text, sizeof text);
    phase.texts.push_back(text);
    rows.push_back(int32_t(10.0f + float(i) * e));
  }
  const plat::Font oldFont = dc.SelectFont(g.FontHelv);
  if (labelled) LayOutMarginLabelColumns(dc, columns);
  const int32_t phaseX = phase.x;

  const plat::Pen oldPen = dc.SelectPen(plat::SolidPen(1, kPanel));
  const plat::Brush oldBrush = dc.SelectBrush(plat::SolidBrush(kPanel));
  dc.Rectangle(kLevelColumnX, 1, phaseX - kMarginLabelGap, s.height - 1);
  dc.Rectangle(phaseX, 1, std::min(phaseX + kPanelWidth, kMarginLabelEnd + 1), s.height - 1);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);

  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Opaque);
  const plat::Colour oldBk = dc.SetBkColour(kPanel);
  if (labelled) {
    dc.TextOut(level.x, s.height - 15, level.unit.c_str());
    dc.TextOut(phase.x, s.height - 15, phase.unit.c_str());
    DrawMarginLabelColumn(dc, phase, rows.data());
    DrawMarginLabelColumn(dc, level, rows.data());
  }
  dc.SetBkColour(oldBk);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
}

void DrawGrid(plat::Dc& dc, const DriverPlotScales& s, int32_t kind) {
  const SharedGdiSet& g = Gdi();
  const int32_t W = s.width;
  const int32_t H = s.height;

  // Frame.
  const plat::Pen oldPen = dc.SelectPen(g.PenNavy2);
  const plat::Brush oldBrush = dc.SelectBrush(plat::SolidBrush(kWhite));
  dc.Rectangle(59, 18, W - 19, H - 20);

  // Horizontal grid lines 1..17.
  for (int32_t i = 1; i < kDriverPlotDivisions; ++i) {
    const int32_t y = DriverPlotGridRow(i, H);
    for (int32_t x = kDriverPlotLeft; x < W - kDriverPlotRightMargin; x += 2)
      dc.SetPixel(x, y, kGridDot);
  }

  // Frequency axis, grid and columns.
  ComputeDriverPlotFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1], W, FrequencyGrid,
                                 FrequencyGridColumns);
  const DriverPlotAxis axis = MakeDriverPlotAxis(FrequencyRangeCodes[0], FrequencyRangeCodes[1], W);
  float lines[kGridFrequencyCapacity];
  const int32_t lineCount = DriverPlotGridFrequencies(axis, lines, kGridFrequencyCapacity);
  for (int32_t n = 0; n < lineCount; ++n) {
    const int32_t x = int32_t(DriverPlotFrequencyColumn(axis, lines[n]));
    for (int32_t y = 19; y < H - 22; y += 2) dc.SetPixel(x, y, kGridDot);
  }

  // Zero-phase line.
  dc.SelectPen(g.PenRed1);
  const int32_t zero = int32_t(float(kDriverPlotTop) + 9.0f * DriverPlotDivision(H));
  dc.MoveTo(kDriverPlotLeft, zero);
  dc.LineTo(W - kDriverPlotRightMargin, zero);

  // Title box.
  dc.SelectPen(g.PenBlue2);
  dc.SelectBrush(g.BrushYellow);
  dc.RoundRect(W / 2 - 120, 1, W / 2 + 135, 21, 15, 15);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
  const plat::Font oldFont = dc.SelectFont(g.FontSystem);
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  if (kind == kDriverPlotKindImpedance)
    dc.TextOut(W / 2 - 100, 2, "Impedance / Phase vs. Frequency");
  else if (kind == kDriverPlotKindSpl)
    dc.TextOut(W / 2 - 80, 2, "SPL / Phase vs. Frequency");

  // Frequency labels.
  dc.SelectFont(g.FontHelv);
  dc.SetBkMode(plat::BkMode::Opaque);
  const plat::Colour oldBk = dc.SetBkColour(kPanel);
  char text[16];
  AxisLabelRow row(dc, H - 15);
  row.Write(W - 20, "Hz");
  for (const bool decades : {true, false})
    for (int32_t n = 0; n < lineCount; ++n)
      if (IsDecadeFrequency(lines[n]) == decades &&
          DriverPlotFrequencyLabel(lines[n], text, sizeof text))
        row.Write(int32_t(DriverPlotFrequencyColumn(axis, lines[n])) - 1, text);
  dc.SetBkColour(oldBk);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);

  DrawPanels(dc, s, kind);
}

DriverPlotScales ScalesOrNone(DriverRecord** record) {
  *record = CurrentDriverRecord;
  return *record != nullptr ? CurrentDriverPlotScales() : DriverPlotScales{};
}

// Diffraction overlay of the SPL view: the latest level curve Ds at
// 20 + 7e + sign * Ds * e / dB step.
void DrawDiffractionOverlay(plat::Dc& dc, const DriverPlotScales& s, float sign) {
  const float* level = nullptr;
  const float* phase = nullptr;
  if (!LatestDiffractionCurves(&level, &phase) || level == nullptr) return;
  if (!(s.dbStep > 0.0f)) return;
  // As an SPL mapped about a reference of 0 dB: the row of -sign * Ds.
  DrawCurve(dc, s, Gdi().PenBlue2, [&](int32_t i) {
    return DriverPlotSplRow(-sign * level[i], 0.0f, s.dbStep, s.height);
  });
}

// Dip marker: a vertical line at the selected section's frequency.
void DrawDipMarker(plat::Dc& dc, const DriverPlotScales& s, const DriverRecord& r) {
  int32_t k = CurrentDipSection;
  if (k < 0 || k >= kDipSectionCount) k = 0;
  const float hz = float(ParseFieldNumber(r.amplitude_frequency_texts[k]));
  const int32_t o = DriverPlotBinBeforeFrequency(FrequencyGrid, hz);
  const int32_t x = int32_t(61.0f + float(o) * float(s.width - 80) / float(kDriverPlotPoints));
  const plat::Pen old = dc.SelectPen(Gdi().PenRed1);
  dc.MoveTo(x, kDriverPlotTop);
  dc.LineTo(x, s.height - 22);
  dc.SelectPen(old);
}

}  // namespace

DriverPlotScales DriverPlotScalesOf(const DriverRecord& record, int32_t width, int32_t height) {
  DriverPlotScales s{};
  s.width = width;
  s.height = height;
  // The rows share the plot-scale rows' kinds; a refused text draws at the row's start-up value.
  const auto value = [&](int32_t row) {
    char text[12] = {};
    std::memcpy(text, record.box_plot_scale_texts[row], 11);
    return float(PlotScaleRowValue(row, text));
  };
  s.reference = value(kScaleReference);
  s.dbStep = value(kScaleDbStep);
  s.ohmStep = value(kScaleOhmStep);
  return s;
}

DriverPlotScales CurrentDriverPlotScales() {
  const ClientSize& c = ChildClientSize[kWinDriverEditor];
  if (CurrentDriverRecord == nullptr) return DriverPlotScales{c.width, c.height, 0, 0, 0};
  return DriverPlotScalesOf(*CurrentDriverRecord, c.width, c.height);
}

void PaintDriverPlotFrame(plat::Dc& dc, const DriverPlotScales& scales, int32_t kind) {
  DrawGrid(dc, scales, kind);
}

int32_t PaintDriverPlotGrid(plat::Dc& dc) {
  DriverRecord* r = nullptr;
  const DriverPlotScales s = ScalesOrNone(&r);
  if (r == nullptr) return 0;
  DrawGrid(dc, s, r->driver_plot_mode == 1 ? kDriverPlotKindImpedance : kDriverPlotKindSpl);
  return 0;
}

int32_t PaintDriverEditorPlot(plat::Dc& dc) {
  DriverRecord* r = nullptr;
  const DriverPlotScales s = ScalesOrNone(&r);
  if (r != nullptr) {
    const bool impedance = r->driver_plot_mode == 1;
    DrawGrid(dc, s, impedance ? kDriverPlotKindImpedance : kDriverPlotKindSpl);
    const bool imported = r->import_source > 0;
    if (impedance) {
      DrawImpedanceMagnitude(dc, s, *r);
      if (imported) DrawPhase(dc, s, r->curves.impedance_phase, Gdi().PenRed1);
    } else {
      DrawSplMagnitude(dc, s, *r);
      if (imported) DrawPhase(dc, s, r->curves.spl_phase, Gdi().PenBlack1);
    }
  }
  if (plat::Hwnd w = WindowHandle(kWinDriverEditor)) plat::SetWindowText(w, "Driver Editor");
  return 0;
}

int32_t PaintDriverSplCurve(plat::Dc& dc, int32_t mode) {
  DriverRecord* r = nullptr;
  const DriverPlotScales s = ScalesOrNone(&r);
  if (r == nullptr) return 0;
  r->driver_plot_mode = 0;
  DrawGrid(dc, s, kDriverPlotKindSpl);
  DrawSplMagnitude(dc, s, *r);
  switch (mode) {
    case kSplOverlayPhase:
      DrawPhase(dc, s, r->curves.spl_phase, Gdi().PenGreen2);
      break;
    case kSplOverlayMinusDiffraction:
      DrawDiffractionOverlay(dc, s, 1.0f);
      break;
    case kSplOverlayPlusDiffraction:
      DrawDiffractionOverlay(dc, s, -1.0f);
      break;
    case kSplOverlayDipMarker:
      DrawDipMarker(dc, s, *r);
      break;
    default:
      break;
  }
  return 0;
}

int32_t PaintDriverImpedanceCurve(plat::Dc& dc) {
  DriverRecord* r = nullptr;
  const DriverPlotScales s = ScalesOrNone(&r);
  if (r == nullptr) return 0;
  r->driver_plot_mode = 1;
  DrawGrid(dc, s, kDriverPlotKindImpedance);
  DrawImpedanceMagnitude(dc, s, *r);
  return 0;
}

int32_t RefreshEditorAfterImport(plat::Dc& dc) {
  DriverRecord* r = nullptr;
  const DriverPlotScales s = ScalesOrNone(&r);
  if (r == nullptr) return 0;
  const float efficiency = float(ParseFieldNumber(r->parameters.efficiency));
  if (!(efficiency > kPlotEfficiencyFloorDb)) {
    plat::MessageBox(WindowHandle(kWinDriverEditor), "Efficiency Error", kFrameMessageTitle,
                     plat::MbIcon::Warning);
    return 1;
  }
  r->driver_plot_mode = 0;
  DrawGrid(dc, s, kDriverPlotKindSpl);
  StoreSplComplexRelativeToEfficiency(*r);  // also sets SplComplexValid
  const DriverRecordCurves& c = r->curves;
  if (s.dbStep > 0.0f) {
    DrawCurve(dc, s, Gdi().PenMagenta4, [&](int32_t i) {
      const double p2 =
          double(c.spl_real[i]) * c.spl_real[i] + double(c.spl_imag[i]) * c.spl_imag[i];
      return SplY(s, float(10.0 * std::log10(p2 + 1e-16)) + efficiency);
    });
  }
  DrawCurve(dc, s, Gdi().PenBlack1,
            [&](int32_t i) { return PhaseY(s, PhaseOf(c.spl_real[i], c.spl_imag[i])); });
  return 0;
}

int32_t PaintDriverComplexImpedance(plat::Dc& dc) {
  DriverRecord* r = nullptr;
  const DriverPlotScales s = ScalesOrNone(&r);
  if (r == nullptr) return 0;
  r->driver_plot_mode = 1;
  DrawGrid(dc, s, kDriverPlotKindImpedance);
  DriverRecordCurves& c = r->curves;
  for (int32_t i = 0; i < kDriverPlotPoints; ++i) {
    const double a = double(c.impedance_phase[i]) / kDegreesPerRadianStore;
    c.impedance_real[i] = float(double(c.impedance[i]) * std::cos(a));
    c.impedance_imag[i] = float(double(c.impedance[i]) * std::sin(a));
  }
  if (s.ohmStep > 0.0f) {
    DrawCurve(dc, s, Gdi().PenMagenta4, [&](int32_t i) {
      return ImpedanceY(
          s, float(std::hypot(double(c.impedance_real[i]), double(c.impedance_imag[i]))));
    });
  }
  DrawCurve(dc, s, Gdi().PenBlack1, [&](int32_t i) {
    return PhaseY(s, PhaseOf(c.impedance_real[i], c.impedance_imag[i]));
  });
  r->impedance_complex_valid = 1;
  return 0;
}

void LayOutMarginLabelColumns(const plat::Dc& dc, std::vector<MarginLabelColumn>& columns,
                              int32_t end, int32_t gap) {
  const size_t n = columns.size();
  if (n == 0) return;
  std::vector<int32_t> widths(n);
  int32_t total = gap * int32_t(n - 1);
  for (size_t i = 0; i < n; ++i) {
    int32_t widest = dc.TextExtent(columns[i].unit.c_str()).cx;
    for (const std::string& text : columns[i].texts)
      widest = std::max(widest, dc.TextExtent(text.c_str()).cx);
    widths[i] = widest;
    total += widest;
  }
  const int32_t first = columns[0].x;
  if (first + total <= end) {
    // The furthest right each column may stand with the columns after it whole before `end`.
    std::vector<int32_t> furthest(n);
    furthest[n - 1] = end - widths[n - 1];
    for (size_t i = n - 1; i-- > 0;) furthest[i] = furthest[i + 1] - gap - widths[i];
    for (size_t i = 1; i < n; ++i)
      columns[i].x = std::max(columns[i].x,
                              std::min(columns[i - 1].x + widths[i - 1] + gap, furthest[i]));
  } else {
    // Too little room for all: each column gets its share of what is left, in proportion.
    const int64_t share = std::max<int64_t>(end - first - gap * int64_t(n - 1), 0);
    const int64_t wanted = std::max<int64_t>(total - gap * int64_t(n - 1), 1);
    int64_t given = 0;
    for (size_t i = 0; i < n; ++i) {
      const int64_t before = given;
      given += widths[i];
      columns[i].x = first + int32_t(before * share / wanted) + gap * int32_t(i);
    }
  }
  for (size_t i = 0; i < n; ++i)
    columns[i].room = (i + 1 < n ? columns[i + 1].x - gap : end) - columns[i].x;
}

// The lowest font a margin label is made to fit with: a text line of 5 pixels still reads.
constexpr int32_t kLowestLabelFont = 5;

void DrawMarginLabelColumn(plat::Dc& dc, const MarginLabelColumn& column, const int32_t* rows) {
  const plat::Font font = dc.CurrentFont();
  // Narrowing only ever narrows: once every text has been fitted, all of them fit.
  for (const std::string& text : column.texts) {
    NarrowFontToWidth(dc, text.c_str(), column.room);
    // A font as narrow as it goes is made lower a pixel at a time, so that the whole number
    // still fits rather than run into the next column.
    plat::Font lower = dc.CurrentFont();
    while (lower.system == 0 && lower.height > kLowestLabelFont &&
           dc.TextExtent(text.c_str()).cx > column.room) {
      --lower.height;
      dc.SelectFont(lower);
    }
  }
  for (size_t i = 0; i < column.texts.size(); ++i)
    dc.TextOut(column.x, rows[i], column.texts[i].c_str());
  dc.SelectFont(font);
}

void PaintDriverCurvePoint(plat::Dc& dc, const DriverPlotScales& scales, bool impedance,
                           float value, float column, const plat::Pen& pen) {
  const int32_t y = impedance ? ImpedanceY(scales, value) : SplY(scales, value);
  const plat::Pen old = dc.SelectPen(pen);
  dc.MoveTo(int32_t(column), y);
  dc.LineTo(int32_t(column), y);
  dc.SelectPen(old);
}

}  // namespace kv
