/*
 * Draws the marks and texts that accompany the enclosure curves and computes the figures behind
 * them. A legend row takes its title, tag and legend from the curve store, while the excursion
 * line and the box proposal read the current driver record through Field. For the panel, the
 * driver's values pass through ComputeProposedBox and VentedFourthOrderFigures, and
 * ProposedBoxLines then turns the result into placed texts. The legend row draws with the pen its
 * caller has selected, so that pen must be in place before the call.
 */
#include "enclosure/screens/enclosure_curve_legends.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "enclosure/solver/enclosure_curve_store.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"

namespace kv {

namespace {

// The zeroed struct and the copy limit of one byte less than the array keep the face name
// terminated even when it is cut.
plat::Font Font(const char* face, int32_t height, int32_t width) {
  plat::Font f{};
  std::strncpy(f.face, face, sizeof f.face - 1);
  f.height = height;
  f.width = width;
  f.weight = 100;
  return f;
}

// Offsets from W by tag 1..13.
constexpr int32_t kLegendOffsets[13] = {-285, -370, -370, -380, -285, -520, -580,
                                        -580, -500, -580, -380, -370, -370};

// Without a driver record each figure reads as 0, which makes ComputeProposedBox return an invalid
// result and the panel show its waiting text.
float Field(int32_t offset) {
  return CurrentDriverRecord != nullptr ? float(DriverTextValue(*CurrentDriverRecord, offset))
                                        : 0.0f;
}

// A text of a 265-byte table entry, never read past its end.
void TextOfField(plat::Dc& dc, int32_t x, int32_t y, const char* text) {
  // The length is bounded by kLegendBytes because an entry that fills its whole field has no
  // terminator.
  if (text == nullptr) return;
  dc.TextOut(x, y, text, int32_t(strnlen(text, kLegendBytes)));
}

}  // namespace

plat::Font BoxLabelFont() {
  return SharedGdiObjects.created ? SharedGdiObjects.FontHelv : Font("Helv", 6, 4);
}

plat::Font BoxCompareFont() {
  return SharedGdiObjects.created ? SharedGdiObjects.FontArial : Font("Arial", 12, 5);
}

// On false, *offset stays unwritten, so a caller may read it only after true.
bool BoxLegendOffset(int32_t tag, int32_t* offset) {
  if (tag < 1 || tag > 13) return false;
  *offset = kLegendOffsets[tag - 1];
  return true;
}

void DrawBoxCurveLegendRow(plat::Dc& dc, const BoxPlotArea& a, int32_t block, int32_t row,
                           bool withTitle) {
  const int32_t w = a.width;
  dc.Rectangle(w - 60, 30 + 15 * row, w - 25, 32 + 15 * row);
  // The legend starts where its tag puts it, but never over the title before it (a narrow
  // window brings the two together).
  int32_t titleEnd = 0;
  if (withTitle) {
    constexpr int32_t kTitleX = 280, kGap = 8;
    const char* title = EnclosureCurveTitles[block];
    TextOfField(dc, kTitleX, 25 + 15 * row, title);
    const int32_t n = int32_t(strnlen(title, kLegendBytes));
    // An empty title leaves titleEnd at 0 and the legend at its tagged place. With w = 800, tag 7
    // asks for 800 - 580 = 220, left of the title at 280, so a title 60 pixels wide moves the
    // legend to 280 + 60 + 8 = 348.
    if (n > 0) titleEnd = kTitleX + dc.TextExtent(title, n).cx + kGap;
  }
  const float tagWord = EnclosureCurveStore[block][kSlotTagWord];
  // The tag is stored as a float. NaN and huge values become tag 0, which has no legend, because
  // converting them to int is undefined.
  const int32_t tag = std::isfinite(tagWord) && std::fabs(tagWord) < 1e6f ? int32_t(tagWord) : 0;
  int32_t offset;
  if (BoxLegendOffset(tag, &offset))
    TextOfField(dc, std::max(w + offset, titleEnd), 25 + 15 * row, EnclosureCurveLegends[block]);
}

// Equal heights take the second branch. A 12 mm coil in an 8 mm gap gives 2 mm, overhung; an 8 mm
// coil in a 12 mm gap gives 2 + 0.15 * 8 = 3.2 mm, underhung.
XmaxMarker XmaxOfMotor(float gapHeight, float coilHeight) {
  if (coilHeight > gapHeight) return {(coilHeight - gapHeight) / 2.0f, true};
  return {(gapHeight - coilHeight) / 2.0f + 0.15f * coilHeight, false};
}

void DrawXmaxMarker(plat::Dc& dc, const BoxPlotArea& a, float excursion) {
  const XmaxMarker m = XmaxOfMotor(Field(kFieldGapHeight), Field(kFieldCoilHeight));
  // Zero excursion lies on the row 20 pixels above the bottom, and one division is worth
  // `excursion`, so 3 mm at 1.5 per division lies two divisions up. The divisor must not be 0,
  // hence the floored value.
  const double y = double(a.height - 20) - double(m.mm) * a.division / excursion;
  const plat::Pen old = dc.SelectPen(kBoxFramePen);
  dc.TextOut(a.width - 80, BoxDrawRow(y - 15.0, a), m.overhung ? "Overhung" : "Underhung");
  const int32_t row = BoxDrawRow(y, a);
  dc.MoveTo(BoxPointColumn(0, a), row);
  for (int32_t i = 0; i < kGridPoints; i++) dc.LineTo(BoxPointColumn(i, a), row);
  dc.SelectPen(old);
}

ProposedBoxFigures ComputeProposedBox(float fs, float qms, float qes, float vas, float vb,
                                      float qb) {
  ProposedBoxFigures p;
  // The mechanical and box Q combine like parallel resistors, and the result then combines with
  // the electrical Q. Qms 4 and Qb 12 give 3, and with Qes 0.6 that makes Qtb 0.5. A Q that is not
  // above 0 leaves Qtb at 0.
  if (qms > 0.0f && qes > 0.0f && qb > 0.0f) {
    const float qmb = qms * qb / (qms + qb);
    p.qtb = qmb * qes / (qmb + qes);
  }
  // The test is a negated "all above 0" so that a NaN also ends here, with valid still false.
  if (!(vb > 0.0f && vas > 0.0f && p.qtb > 0.0f)) return p;
  p.valid = true;
  // The box raises Q and resonance by the same factor: Vas = 3 Vb doubles both, so Qtb 0.5 becomes
  // Qtc 1.0 and fc is 2 Fs.
  p.qtc = p.qtb * std::sqrt(vas / vb + 1.0f);
  const float fc = fs * p.qtc / p.qtb;
  // At Qtc = 0.7071 t is 0, the root is 1 and the -3 dB point equals fc; a higher Qtc makes t
  // negative and moves the point below fc.
  const float t = 1.0f / (p.qtc * p.qtc) - 2.0f;
  p.f3Sealed = fc * std::sqrt((t + std::sqrt(t * t + 4.0f)) / 2.0f);
  // Up to 0.707 the sealed response has no hump, so the peak is 0. The limit also keeps the
  // divisor away from its zero at Qtc = 0.5. Qtc 1 gives 10 log10(1 / 0.75), about 1.25 dB.
  p.peakSealed = p.qtc > 0.707f
                     ? 10.0f * std::log10(std::pow(p.qtc, 4.0f) / (p.qtc * p.qtc - 0.25f))
                     : 0.0f;
  // Qtb 0.4 proposes about 1.08 Vas, tuned to about 0.98 Fs.
  p.vbVented = 15.0f * vas * std::pow(p.qtb, 2.87f);
  p.fb1 = fs * std::pow(vas / p.vbVented, 0.32f);
  // The -3 dB point and the peak of the proposed box itself (Vb and Fb1 as shown), not the
  // alignment's rules of thumb for them, which miss its curve by several per cent.
  const VentedResponseFigures v =
      VentedFourthOrderFigures(fs, p.qtb, vas / p.vbVented, p.fb1 / fs);
  p.f3Vented = float(v.f3);
  p.peakVented = float(v.peakDb);
  return p;
}

VentedResponseFigures VentedFourthOrderFigures(double fs, double qt, double alpha, double h) {
  VentedResponseFigures out;
  if (!(fs > 0.0 && qt > 0.0 && alpha > 0.0 && h > 0.0)) return out;
  // H(s) = s^4 / (s^4 + a1 s^3 + a2 s^2 + a3 s + 1) in s T0, T0 = 1 / sqrt(ws wb), without box
  // losses; u = w T0 = (f / Fs) / sqrt(h).
  const double a1 = 1.0 / (qt * std::sqrt(h)), a2 = (alpha + 1.0 + h * h) / h;
  const double a3 = std::sqrt(h) / qt;
  const auto power = [&](double ratio) {  // |H|^2 at f = ratio Fs
    const double u = ratio / std::sqrt(h), u2 = u * u;
    const double re = u2 * u2 - a2 * u2 + 1.0, im = a3 * u - a1 * u2 * u;
    return u2 * u2 * u2 * u2 / (re * re + im * im);
  };
  // Fs / 100 to 100 Fs in 4000 steps of 0.23 %: the peak, and the first step up from the bottom
  // above -3 dB, the crossing below it refined by bisection.
  constexpr int32_t kSteps = 4000;
  // The factor is the 4000th root of 10^4, so repeated multiplication carries the ratio from 0.01
  // to 100.
  const double step = std::pow(1e4, 1.0 / kSteps);
  double best = 0.0, ratio = 0.01, above = 0.0;
  for (int32_t n = 0; n <= kSteps; ++n, ratio *= step) {
    const double g = power(ratio);
    best = std::max(best, g);
    if (above == 0.0 && g > 0.5) above = ratio;
  }
  out.peakDb = best > 1.0 ? 10.0 * std::log10(best) : 0.0;
  // A response already above -3 dB at the first sample has no step below it to bracket the
  // crossing, and f3 stays 0.
  if (above > 0.01) {
    double lo = above / step, hi = above;
    for (int32_t k = 0; k < 60; ++k) {
      // The geometric mean halves the interval on a log scale. Throughout, hi is above half power
      // and lo is not, so the crossing stays between them.
      const double mid = std::sqrt(lo * hi);
      (power(mid) > 0.5 ? hi : lo) = mid;
    }
    out.f3 = fs * 0.5 * (lo + hi);
  }
  return out;
}

// Only the returned number of lines is filled; an invalid proposal writes lines[0] alone.
int32_t ProposedBoxLines(const ProposedBoxFigures& p, PanelLine lines[8]) {
  if (!p.valid) {
    lines[0] = {100, 42, "WAITING FOR DATA"};
    return 1;
  }
  const struct {
    int32_t x, y;
    const char* format;
    float value;
  } rows[8] = {{70, 25, "Qtc=%.2f (S)", p.qtc},          {70, 37, "F3dB=%.2f Hz (S)", p.f3Sealed},
               {70, 49, "Peak=%.2f dB (S)", p.peakSealed}, {70, 61, "Peak=%.2f dB (V)", p.peakVented},
               {170, 25, "Vented Proposed", 0.0f},        {170, 37, "Vb=%.1f Lt (V)", p.vbVented},
               {170, 49, "F3dB=%.2f Hz (V)", p.f3Vented},  {170, 61, "Fb1=%.2f Hz (V)", p.fb1}};
  for (int32_t n = 0; n < 8; n++) {
    lines[n].x = rows[n].x;
    lines[n].y = rows[n].y;
    // "Vented Proposed" has no conversion, and snprintf ignores its unused value.
    std::snprintf(lines[n].text, sizeof lines[n].text, rows[n].format, double(rows[n].value));
  }
  return 8;
}

ProposedBoxFigures CurrentProposedBox() {
  return ComputeProposedBox(Field(kFieldFs), Field(kFieldQms), Field(kFieldQes), Field(kFieldVas),
                            Field(kFieldRearVb), Field(kFieldRearQb));
}

int32_t DrawProposedBoxLegend(plat::Dc& dc) {
  const plat::Brush oldBrush = dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 64)));
  const plat::Font oldFont = dc.SelectFont(BoxLabelFont());
  // Transparent mode keeps the texts from painting background boxes over the yellow panel.
  dc.SetBkMode(plat::BkMode::Transparent);
  dc.RoundRect(65, 24, 270, 76, 10, 10);
  PanelLine lines[8];
  const int32_t count = ProposedBoxLines(CurrentProposedBox(), lines);
  for (int32_t n = 0; n < count; n++) dc.TextOut(lines[n].x, lines[n].y, lines[n].text);
  dc.SelectFont(oldFont);
  dc.SelectBrush(oldBrush);
  dc.SetBkMode(plat::BkMode::Opaque);
  return 0;
}

}  // namespace kv
