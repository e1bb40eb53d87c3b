// The texts a window's paint writes, and the check that each stays inside the window and
// clear of every other.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw.h"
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

// No text leaves the window's client area (or `bounds`, when given), and no two share a pixel
// (cells touching by one column or row are apart: a glyph cell carries its own spacing).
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
      const bool apart = r.right <= q.left + 1 || q.right <= r.left + 1 || r.bottom <= q.top + 1 ||
                         q.bottom <= r.top + 1;
      EXPECT_TRUE(apart) << where << ": \"" << texts[a].text << "\" at " << r.left << "," << r.top
                         << "-" << r.right << "," << r.bottom << " and \"" << texts[b].text
                         << "\" at " << q.left << "," << q.top << "-" << q.right << "," << q.bottom;
    }
  }
}

}  // namespace plat::text_fit
