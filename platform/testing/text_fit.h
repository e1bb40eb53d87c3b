// The texts a window's paint writes, and the checks that each stays inside the window, clear of
// every other text and of the curves the paint draws; where a label's ink lies in a picture.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/draw_trace.h"
#include "platform/window.h"

namespace plat::text_fit {

// Every text the window's next paint writes, with its cell.
inline std::vector<Dc::TracedText> TextsOfPaint(Hwnd w) {
  std::vector<Dc::TracedText> texts;
  Dc::TraceTexts(&texts);
  InvalidateWindow(w);
  UpdateWindow(w);
  Dc::TraceTexts(nullptr);
  return texts;
}

// Two texts on one line stand at least this many pixels apart, cell to cell: a glyph's cell
// carries about a pixel of its own spacing, so closer numbers read as one ("180" and "9.0" as
// "1809.0").
inline constexpr int32_t kTextGap = 2;

// No text leaves the window's client area (or `bounds`, when given), and no two share a pixel:
// texts side by side on a line stand kTextGap apart; lines touching by one row are apart.
inline void ExpectTextsFit(Hwnd w, const std::string& where, const Rect* bounds = nullptr) {
  const std::vector<Dc::TracedText> texts = TextsOfPaint(w);
  ASSERT_FALSE(texts.empty()) << where;
  const Rect client = bounds != nullptr ? *bounds : GetClientRect(w);
  for (size_t a = 0; a < texts.size(); ++a) {
    const Rect& r = texts[a].cell;
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
        << where << ": \"" << texts[a].text << "\" leaves the window at " << r.left << "," << r.top
        << " to " << r.right << "," << r.bottom << " (client " << client.right << " x "
        << client.bottom << ")";
    for (size_t b = a + 1; b < texts.size(); ++b) {
      const Rect& q = texts[b].cell;
      const bool apart = r.right + kTextGap <= q.left || q.right + kTextGap <= r.left ||
                         r.bottom <= q.top + 1 || q.bottom <= r.top + 1;
      EXPECT_TRUE(apart) << where << ": \"" << texts[a].text << "\" at " << r.left << "," << r.top
                         << "-" << r.right << "," << r.bottom << " and \"" << texts[b].text
                         << "\" at " << q.left << "," << q.top << "-" << q.right << "," << q.bottom;
    }
  }
}

// A path of at least this many points is a curve; frames, grid lines and the short pen samples
// beside legends are drawn with fewer.
inline constexpr size_t kCurvePoints = 16;

// The first pixel of a path's line (as wide as its pen) inside `cell`, if any.
inline bool PathCrosses(const TracedPath& path, const Rect& cell, Point* at) {
  const int32_t half = path.width / 2;
  for (size_t i = 1; i < path.points.size(); ++i) {
    const Point a = path.points[i - 1], b = path.points[i];
    const int32_t steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    for (int32_t s = 0; s <= steps; ++s) {
      const int32_t x = steps == 0 ? a.x : a.x + (b.x - a.x) * s / steps;
      const int32_t y = steps == 0 ? a.y : a.y + (b.y - a.y) * s / steps;
      if (x + half >= cell.left && x - half < cell.right && y + half >= cell.top &&
          y - half < cell.bottom) {
        *at = Point{x, y};
        return true;
      }
    }
  }
  return false;
}

// No text the window's next paint writes lies on a curve it draws.
inline void ExpectTextsClearOfCurves(Hwnd w, const std::string& where) {
  std::vector<Dc::TracedText> texts;
  std::vector<TracedPath> paths;
  Dc::TraceTexts(&texts);
  TracePaths(&paths);
  InvalidateWindow(w);
  UpdateWindow(w);
  Dc::TraceTexts(nullptr);
  TracePaths(nullptr);
  size_t curves = 0;
  for (const TracedPath& path : paths) {
    if (path.points.size() < kCurvePoints) continue;
    curves++;
    for (const Dc::TracedText& text : texts) {
      Point at{};
      EXPECT_FALSE(PathCrosses(path, text.cell, &at))
          << where << ": \"" << text.text << "\" at " << text.cell.left << "," << text.cell.top
          << "-" << text.cell.right << "," << text.cell.bottom << " lies on a curve at " << at.x
          << "," << at.y;
    }
  }
  EXPECT_GT(curves, 0u) << where << ": no curve drawn";
}

// The middle row of the ink (pixels other than `background`) inside `box`, NaN when there is
// none: where a label reads, to set against the line it names.
inline double InkMiddleRow(const Image& image, const Rect& box, Colour background) {
  int32_t top = std::numeric_limits<int32_t>::max(), bottom = std::numeric_limits<int32_t>::min();
  for (int32_t y = std::max(0, box.top); y < std::min(box.bottom, image.Height()); ++y)
    for (int32_t x = std::max(0, box.left); x < std::min(box.right, image.Width()); ++x)
      if (image.Pixel(x, y) != background) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (top > bottom) return std::numeric_limits<double>::quiet_NaN();
  return (top + bottom) / 2.0;
}

// How far below the point given to TextOut a text cell of `font` starts.
inline int32_t TextCellDrop(const Font& font) {
  Image probe(40, 40);
  auto dc = MakeImageDc(probe);
  dc->SelectFont(font);
  std::vector<Dc::TracedText> texts;
  Dc::TraceTexts(&texts);
  dc->TextOut(0, 0, "M");
  Dc::TraceTexts(nullptr);
  return texts.empty() ? 0 : texts[0].cell.top;
}

}  // namespace plat::text_fit
