// Level meter painter. At pitch p, segment k of a column spans rows
// B - 3 - p(k + 1) to B - 2 - pk (B = bottom of the client area, bottom edge
// exclusive), so neighbouring segments share their border row and the 18
// segments fill the bottom 18p + 3 rows: 183 at the full pitch of 10, the
// whole height of a shorter window. The left column spans x = 5..18, the
// right 22..35.
#include "numerics/soundcard/level_meter.h"

#include <algorithm>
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

void Outlines(plat::Dc& dc, const plat::Rect& client, int32_t pitch, int32_t column) {
  for (int32_t k = 0; k < kLevelMeterSegments; ++k) {
    const plat::Rect r = LevelMeterSegmentRect(client, pitch, column, k);
    dc.Rectangle(r.left, r.top, r.right, r.bottom);
  }
}

void Fills(plat::Dc& dc, const plat::Rect& client, int32_t pitch, int32_t column, float level) {
  for (int32_t k = 0; k < kLevelMeterSegments; ++k) {
    if (!(level >= 2.0f * float(k))) continue;
    const plat::Rect r = LevelMeterSegmentRect(client, pitch, column, k);
    const plat::Brush old = dc.SelectBrush(plat::SolidBrush(LevelMeterSegmentColour(k)));
    dc.Rectangle(r.left, r.top, r.right, r.bottom);
    dc.SelectBrush(old);
  }
}

int32_t Paint(plat::Hwnd window, float level1, float level2, bool mark) {
  if (!plat::IsWindow(window)) return 1;
  const bool outer = g_painting != window;
  if (outer) {
    g_painting = window;
    plat::InvalidateWindow(window, true);
    plat::UpdateWindow(window);
  }
  int32_t result = 1;
  plat::Dc* dc = plat::GetDc(window);
  if (dc) {
    const plat::Rect client = plat::GetClientRect(window);
    const int32_t fitted = LevelMeterPitch(client.Height());
    const int32_t pitch = std::max(fitted, kLevelMeterLeastPitch);
    // The mark first, so that it shows between and beside the columns and never across a
    // segment, lit or not.
    if (mark) {
      dc->MoveTo(client.left, client.top + 11);
      dc->LineTo(client.right + 5, client.top + 11);
    }
    Outlines(*dc, client, pitch, 0);
    Fills(*dc, client, pitch, 0, level1);
    Outlines(*dc, client, pitch, 1);
    Fills(*dc, client, pitch, 1, level2);
    plat::ReleaseDc(window, dc);
    result = fitted >= kLevelMeterLeastPitch && client.Width() >= kLevelMeterWidth ? 0 : 1;
  }
  if (outer) g_painting = nullptr;
  return result;
}

}  // namespace

int32_t LevelMeterPitch(int32_t height) {
  return std::clamp((height - 3) / kLevelMeterSegments, 0, kLevelMeterFullPitch);
}

plat::Rect LevelMeterSegmentRect(const plat::Rect& client, int32_t pitch, int32_t column,
                                 int32_t segment) {
  const int32_t left = client.left + kLevelMeterColumnLeft[column == 0 ? 0 : 1];
  const int32_t b = client.bottom;
  return {left, b - 3 - pitch * (segment + 1), left + kLevelMeterColumnWidth, b - 2 - pitch * segment};
}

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
