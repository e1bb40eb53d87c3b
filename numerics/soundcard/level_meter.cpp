// Level meter painter. Segment k of a column spans rows B - 13 - 10k to
// B - 2 - 10k (B = bottom of the client area, bottom edge exclusive), so
// neighbouring segments share their border row and 18 segments fill the
// bottom 183 pixels; the left column spans x = 5..18, the right 22..35.
#include "numerics/soundcard/level_meter.h"

#include <array>

#include "platform/draw.h"

namespace kv {

namespace {

// Bottom segment first.
constexpr std::array<plat::Colour, kLevelMeterSegments> kSegmentColours = {
    plat::Rgb(64, 164, 0),  plat::Rgb(64, 196, 0),  plat::Rgb(96, 228, 0),  plat::Rgb(128, 255, 0),
    plat::Rgb(164, 255, 0), plat::Rgb(196, 255, 0), plat::Rgb(228, 255, 0), plat::Rgb(255, 255, 0),
    plat::Rgb(255, 228, 0), plat::Rgb(255, 192, 0), plat::Rgb(255, 164, 0), plat::Rgb(255, 128, 0),
    plat::Rgb(255, 96, 0),  plat::Rgb(255, 64, 0),  plat::Rgb(255, 32, 0),  plat::Rgb(228, 0, 0),
    plat::Rgb(196, 0, 0),   plat::Rgb(128, 0, 0)};

plat::Colour (*g_rampSource)(int32_t) = nullptr;

// The meter window being painted: erasing it sends it a paint, which may
// paint the meter again; that inner call only draws.
plat::Hwnd g_painting = nullptr;

void Column(plat::Dc& dc, const plat::Rect& client, int32_t left, float level) {
  const int32_t b = client.bottom;
  for (int32_t k = 0; k < kLevelMeterSegments; ++k) {
    dc.Rectangle(client.left + left, b - 13 - 10 * k, client.left + left + 13, b - 2 - 10 * k);
  }
  for (int32_t k = 0; k < kLevelMeterSegments; ++k) {
    if (!(level >= 2.0f * float(k))) continue;
    const plat::Brush old = dc.SelectBrush(plat::SolidBrush(LevelMeterSegmentColour(k)));
    dc.Rectangle(client.left + left, b - 13 - 10 * k, client.left + left + 13, b - 2 - 10 * k);
    dc.SelectBrush(old);
  }
}

int32_t Paint(plat::Hwnd window, float level1, float level2, bool mark) {
  if (!plat::IsWindow(window)) return 0;
  const bool outer = g_painting != window;
  if (outer) {
    g_painting = window;
    plat::InvalidateWindow(window, true);
    plat::UpdateWindow(window);
  }
  plat::Dc* dc = plat::GetDc(window);
  if (dc) {
    const plat::Rect client = plat::GetClientRect(window);
    Column(*dc, client, 5, level1);
    if (mark) {
      dc->MoveTo(client.left, 11);
      dc->LineTo(client.right + 5, 11);
    }
    Column(*dc, client, 22, level2);
    plat::ReleaseDc(window, dc);
  }
  if (outer) g_painting = nullptr;
  return 0;
}

}  // namespace

plat::Colour LevelMeterSegmentColour(int32_t segment) {
  if (segment < 0 || segment >= kLevelMeterSegments) return plat::Rgb(0, 0, 0);
  if (g_rampSource) return g_rampSource(kLevelMeterSegments - 1 - segment);
  return kSegmentColours[size_t(segment)];
}

void SetLevelMeterRampSource(plat::Colour (*rampColour)(int32_t index)) {
  g_rampSource = rampColour;
}

int32_t PaintLevelMeter(plat::Hwnd window, float level1, float level2) {
  return Paint(window, level1, level2, false);
}

int32_t PaintLevelMeterWithMark(plat::Hwnd window, float level1, float level2) {
  return Paint(window, level1, level2, true);
}

}  // namespace kv
