// The image method's curve-drawing rule.
#include "room/image/image_curves.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "crossover/plots/cad_scales.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

// Turns the level curves of the image method into pixels and draws each with its pen and legend
// row. A scale is made from the SPL texts and the plot size, ImageCurvePoint maps each value
// through it, and DrawImageCurve joins the points. The pen comes from words stored behind the
// values in the same buffer, so drawing does not consult the preferences.
constexpr int32_t kPlotLeft = 60;
constexpr int32_t kTopLine = 19;
constexpr int32_t kBottomMargin = 21;
constexpr int32_t kCentreRow = 7;        // grid line of the centre value T
constexpr int32_t kLegendTop = 25;       // slot 0
constexpr int32_t kLegendStep = 15;
constexpr int32_t kLowerLegendRise = 180;  // slots 5..9 from H - 180 + 15s

// A word as the integer it holds; words no int32 can hold give 0.
int32_t WordValue(double v) {
  // Tested before the cast, since converting a double outside the int32 range is undefined.
  // Fractions are cut towards zero: 89.9 gives 89.
  if (!std::isfinite(v) || v <= -2147483648.0 || v >= 2147483648.0) return 0;
  return int32_t(v);
}

}  // namespace

ImagePlotScale MakeImagePlotScale(int32_t centre, int32_t resolution, int32_t width,
                                  int32_t height) {
  ImagePlotScale s{};
  s.centre = centre;
  s.resolution = std::max(resolution, 1);
  s.width = width;
  s.height = height;
  s.division = (height - 40) / 18.0;
  s.span = width - 80;
  return s;
}

ImagePlotScale CurrentImagePlotScale() {
  const ClientSize& size = ImagePlotSize();
  return MakeImagePlotScale(WordValue(ScaleNumber(kScaleSplCentre)),
                            WordValue(ScaleNumber(kScaleSplResolution)), size.width, size.height);
}

plat::Point ImageCurvePoint(const ImagePlotScale& scale, int32_t j, float v) {
  const int32_t x = kPlotLeft + int32_t(int64_t(j) * scale.span / 750);
  const double perDb = scale.division / scale.resolution;
  const double bottom = scale.height - kBottomMargin;
  double y = 20.0 + kCentreRow * scale.division - perDb * double(v) +
             perDb * double(scale.centre - 90);
  // Must come before the clamp, which would pass a NaN on to the integer conversion.
  if (std::isnan(y)) y = bottom;
  // The inner max keeps the upper bound from falling below the lower one when the height is under
  // 40.
  y = std::clamp(y, double(kTopLine), std::max(bottom, double(kTopLine)));
  return {x, int32_t(y)};
}

plat::Pen ImageCurvePen(const float* buffer) {
  const float* w = buffer + kImagePenWord;
  auto channel = [&](int32_t k) { return uint32_t(WordValue(w[k])) & 0xFFu; };
  const int32_t style = WordValue(w[4]);
  plat::Pen pen;
  pen.colour = plat::Rgb(channel(0), channel(1), channel(2));
  pen.width = std::max(WordValue(w[3]), 1);
  pen.style = style == 2 ? plat::PenStyle::Dot : style == 3 ? plat::PenStyle::Dash
                                                            : plat::PenStyle::Solid;
  return pen;
}

int32_t ImageLegendTop(const ImagePlotScale& scale, int32_t slot) {
  return slot < kImageRoomSlots ? kLegendTop + kLegendStep * slot
                                : scale.height - kLowerLegendRise + kLegendStep * slot;
}

void DrawImageLegendRow(plat::Dc& dc, const ImagePlotScale& scale, int32_t slot) {
  const int32_t y = ImageLegendTop(scale, slot);
  dc.TextOut(scale.width - 400, y, "SPL");
  const char* legend = ImageMethodLegends[slot];
  // The length stops at the field's 265 bytes, so a legend without a terminator is not read past
  // its end.
  dc.TextOut(scale.width - 375, y, legend, int32_t(strnlen(legend, kImageLegendBytes)));
  dc.MoveTo(scale.width - 50, y + 5);
  dc.LineTo(scale.width - 25, y + 5);
}

void DrawImageCurve(plat::Dc& dc, const ImagePlotScale& scale, int32_t slot) {
  const float* buffer = ImageMethodCurveStore[slot];
  const plat::Pen old = dc.SelectPen(ImageCurvePen(buffer));
  const plat::Font oldFont = dc.SelectFont(SharedGdiObjects.FontHelv);
  const plat::Point first = ImageCurvePoint(scale, 0, buffer[0]);
  dc.MoveTo(first.x, first.y);
  for (int32_t j = 0; j < kGridPoints; ++j) {
    const plat::Point p = ImageCurvePoint(scale, j, buffer[j]);
    dc.LineTo(p.x, p.y);
  }
  // Drawn before the old pen returns, because the sample line uses the curve's pen.
  DrawImageLegendRow(dc, scale, slot);
  dc.SelectFont(oldFont);
  dc.SelectPen(old);
}

void ImageMethodPenWords(int32_t slot, float words[kImagePenWords]) {
  const bool cycle = Preferences.integerSettings[kCycleColour] != 0;
  const PenEntry& pen = CurvePenEntry(cycle ? slot : kSingleCurvePenRow);
  const int32_t values[kImagePenWords] = {pen.red, pen.green, pen.blue, pen.thickness, pen.style};
  for (int32_t k = 0; k < kImagePenWords; ++k) words[k] = float(values[k]);
}

}  // namespace kv
