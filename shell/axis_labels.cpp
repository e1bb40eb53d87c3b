#include "shell/axis_labels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv {

int32_t AxisLabelRow::Gap() const {
  return std::max<int32_t>(3, dc_.TextExtent(" ").cx);
}

bool AxisLabelRow::Write(int32_t x, const char* text) {
  const int32_t last = x + dc_.TextExtent(text).cx - 1;
  const int32_t gap = Gap();
  for (const auto& [first, end] : taken_)
    if (x <= end + gap && first <= last + gap) return false;
  taken_.emplace_back(x, last);
  dc_.TextOut(x, y_, text);
  return true;
}

bool FitNumberText(const plat::Dc& dc, char* text, int32_t width) {
  const char* point = std::strchr(text, '.');
  size_t length = std::strlen(text);
  while (dc.TextExtent(text).cx > width) {
    if (point == nullptr || length <= static_cast<size_t>(point - text)) return false;
    text[--length] = '\0';
    // A point with no decimal after it goes too ("90." reads as "90").
    if (length == static_cast<size_t>(point - text) + 1) text[--length] = '\0';
  }
  return true;
}

int32_t FitNumberInWidth(plat::Dc& dc, char* text, int32_t width) {
  if (FitNumberText(dc, text, width)) return dc.TextExtent(text).cx;
  return NarrowFontToWidth(dc, text, width);
}

int32_t NarrowFontToWidth(plat::Dc& dc, const char* text, int32_t width) {
  plat::Font font = dc.CurrentFont();
  if (font.system == 0) {
    if (font.width <= 0) font.width = dc.FontAverageWidth();
    while (font.width > 2 && dc.TextExtent(text).cx > width) {
      --font.width;
      dc.SelectFont(font);
    }
  }
  return dc.TextExtent(text).cx;
}

int32_t AxisLabelRowStep(const plat::Dc& dc, float pitch) {
  const int32_t line = dc.FontAscent() + dc.FontDescent();
  int32_t step = 1;
  while (pitch > 0.0f && static_cast<float>(step) * pitch < static_cast<float>(line)) step++;
  return step;
}

void CurveCover::AddSpan(int32_t x, int32_t top, int32_t bottom) {
  spans_[x].emplace_back(std::min(top, bottom), std::max(top, bottom));
}

void CurveCover::AddPolyline(const plat::Point* points, int32_t count, int32_t penWidth) {
  const int32_t half = std::max(1, penWidth) / 2;
  for (int32_t i = 1; i < count; i++) {
    plat::Point a = points[i - 1], b = points[i];
    if (b.x < a.x) std::swap(a, b);
    // The rows the segment passes through in each of its columns.
    for (int32_t x = a.x; x <= b.x; x++) {
      const int32_t from = a.x == b.x ? a.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
      const int32_t to =
          a.x == b.x ? b.y : a.y + (b.y - a.y) * std::min(x + 1 - a.x, b.x - a.x) / (b.x - a.x);
      for (int32_t dx = -half; dx <= half; dx++)
        AddSpan(x + dx, std::min(from, to) - half, std::max(from, to) + half);
    }
  }
}

void CurveCover::AddBox(const plat::Rect& box) {
  for (int32_t x = box.left; x < box.right; x++) AddSpan(x, box.top, box.bottom - 1);
}

int32_t CurveCover::Crossings(const plat::Rect& box) const {
  int32_t crossed = 0;
  for (auto it = spans_.lower_bound(box.left); it != spans_.end() && it->first < box.right; ++it)
    for (const auto& [top, bottom] : it->second)
      if (top < box.bottom && bottom >= box.top) {
        crossed++;
        break;
      }
  return crossed;
}

void CurveCover::AddRule(int32_t y, int32_t left, int32_t right) {
  rules_.push_back(Rule{y, left, right});
}

int32_t CurveCover::RuleHits(const plat::Rect& box) const {
  int32_t hits = 0;
  for (const Rule& r : rules_)
    hits += r.y >= box.top && r.y < box.bottom && r.left < box.right && box.left < r.right;
  return hits;
}

namespace {

// The top nearest `preferred` (from lowest to highest, the one below first at equal distance)
// where crossings(top) is 0, else the one crossed least (the nearest of those).
template <class Crossings>
int32_t NearestTop(int32_t preferred, int32_t lowest, int32_t highest, Crossings crossings) {
  int32_t best = preferred, fewest = crossings(preferred);
  for (int32_t d = 1; fewest > 0 && (preferred - d >= lowest || preferred + d <= highest); d++) {
    for (const int32_t top : {preferred + d, preferred - d}) {
      if (top < lowest || top > highest) continue;
      const int32_t n = crossings(top);
      if (n < fewest) {
        best = top;
        fewest = n;
      }
      if (n == 0) break;
    }
  }
  return best;
}

// From `top` (the nearest crossed least), the nearest top within kRuleReach rows that crosses
// no more and is clear of rules (ruleHits 0); `top` where none is. A block that cannot keep off
// every curve still keeps off the frame's lines where it may.
template <class Crossings, class RuleHits>
int32_t ClearOfRules(int32_t top, int32_t lowest, int32_t highest, Crossings crossings,
                     RuleHits ruleHits) {
  if (ruleHits(top) == 0) return top;
  const int32_t crossed = crossings(top);
  for (int32_t d = 1; d <= CurveCover::kRuleReach; d++)
    for (const int32_t t : {top + d, top - d})
      if (t >= lowest && t <= highest && crossings(t) <= crossed && ruleHits(t) == 0) return t;
  return top;
}

// The tops a block `height` rows high may take inside the frame of a plot `plotHeight` rows
// high: from row 21 to plotHeight - 22 - height (21 where the block is taller).
struct FrameTops {
  int32_t lowest, highest;
};
FrameTops TopsInFrame(int32_t height, int32_t plotHeight) {
  constexpr int32_t kLowest = 21;
  return {kLowest, std::max(kLowest, plotHeight - 22 - height)};
}

}  // namespace

int32_t PlaceLegendBlock(const CurveCover& cover, int32_t left, int32_t right, int32_t preferred,
                         int32_t height, int32_t lowest, int32_t highest) {
  auto crossings = [&](int32_t top) {
    return cover.Crossings(plat::Rect{left, top, right, top + height});
  };
  return ClearOfRules(NearestTop(preferred, lowest, highest, crossings), lowest, highest, crossings,
                      [&](int32_t top) {
                        return cover.RuleHits(plat::Rect{left, top, right, top + height});
                      });
}

std::vector<int32_t> CurveCover::RowCounts(int32_t left, int32_t right, int32_t rows) const {
  const int32_t stride = rows + 1;
  std::vector<int32_t> counts(size_t(std::max(0, right - left)) * size_t(stride), 0);
  std::vector<uint8_t> covered(static_cast<size_t>(rows));
  for (int32_t x = left; x < right; x++) {
    const auto it = spans_.find(x);
    if (it == spans_.end()) continue;
    std::fill(covered.begin(), covered.end(), uint8_t{0});
    for (const auto& [top, bottom] : it->second)
      for (int32_t y = std::max(0, top); y <= std::min(rows - 1, bottom); y++) covered[y] = 1;
    int32_t* column = &counts[size_t(x - left) * size_t(stride)];
    for (int32_t y = 0; y < rows; y++) column[y + 1] = column[y] + covered[y];
  }
  return counts;
}

int32_t PlaceLegendInFrame(CurveCover& cover, int32_t left, int32_t right, int32_t preferred,
                           int32_t height, int32_t plotHeight) {
  const auto [lowest, highest] = TopsInFrame(height, plotHeight);
  const int32_t top = PlaceLegendBlock(cover, left, right, std::clamp(preferred, lowest, highest),
                                       height, lowest, highest);
  cover.AddBox(plat::Rect{left, top, right, top + height});
  return top;
}

void LegendBlock::Text(int32_t x, int32_t y, const char* text) {
  if (text == nullptr || text[0] == '\0') return;  // nothing to write, nothing to keep clear
  const plat::Size extent = dc_.TextExtent(text);
  const plat::Rect cell{x, y, x + extent.cx, y + std::max(kLegendRowHeight, extent.cy)};
  if (!has_text_) {
    box_ = cell;
    has_text_ = true;
  } else {
    box_ = plat::Rect{std::min(box_.left, cell.left), std::min(box_.top, cell.top),
                      std::max(box_.right, cell.right), std::max(box_.bottom, cell.bottom)};
  }
  items_.push_back(Item{x, y, x + extent.cx, extent.cy, dc_.TextCellTop(), text, plat::Pen{}});
}

void LegendBlock::Sample(int32_t x0, int32_t x1, int32_t y, const plat::Pen& pen) {
  items_.push_back(Item{x0, y, x1, 0, 0, std::string(), pen});
}

int32_t LegendBlock::PlaceAndDraw(CurveCover& cover, int32_t plotWidth, int32_t plotHeight) {
  int32_t dx = 0, dy = 0;
  if (has_text_) {
    const int32_t height = box_.bottom - box_.top;
    const FrameTops tops = TopsInFrame(height, plotHeight);
    const int32_t lowest = tops.lowest, highest = tops.highest;
    const int32_t preferred = std::clamp(box_.top, lowest, highest);
    // What is covered in the columns the block may take, counted once: per column the rows
    // covered above each row, then per top the columns crossed left of each column.
    const int32_t reach = kLegendSideways + kSidewaysSpace;
    const int32_t first = box_.left - reach, columns = box_.right + reach - first;
    const int32_t rows = std::max(plotHeight, highest + height) + 1;
    const std::vector<int32_t> counts = cover.RowCounts(first, first + columns, rows);
    std::vector<std::vector<int32_t>> crossedLeft(size_t(highest - lowest + 1));
    auto crossings = [&](int32_t left, int32_t right, int32_t top) {
      std::vector<int32_t>& line = crossedLeft[size_t(top - lowest)];
      if (line.empty()) {
        line.assign(size_t(columns) + 1, 0);
        for (int32_t c = 0; c < columns; c++) {
          const int32_t* column = &counts[size_t(c) * size_t(rows + 1)];
          line[c + 1] = line[c] + (column[top + height] - column[top] > 0 ? 1 : 0);
        }
      }
      return line[size_t(right - first)] - line[size_t(left - first)];
    };
    // The rules through the texts' own cells (a rule between two rows strikes none).
    auto ruleHits = [&](int32_t shift, int32_t top) {
      int32_t hits = 0;
      for (const Item& item : items_)
        if (!item.text.empty()) {
          const int32_t drop = rule_rows_ == RuleRows::DrawnCell ? item.drop : 0;
          const int32_t y = item.y + drop + top - box_.top;
          hits += cover.RuleHits(plat::Rect{item.x + shift, y, item.x1 + shift, y + item.height});
        }
      return hits;
    };
    auto place = [&](int32_t left, int32_t right, int32_t shift) {
      auto crossed = [&](int32_t top) { return crossings(left, right, top); };
      return ClearOfRules(NearestTop(preferred, lowest, highest, crossed), lowest, highest, crossed,
                          [&](int32_t top) { return ruleHits(shift, top); });
    };
    int32_t top = place(box_.left, box_.right, 0);
    // A line through every row of the block's columns (a phase curve's jump from +180 to -180
    // degrees, or blocks filling a short page) leaves no row free: the block then goes the
    // fewest columns sideways that frees it with a space more on either side, so that it does
    // not read as one with a block beside it, its texts and samples inside the frame.
    if (crossings(box_.left, box_.right, top) > 0) {
      int32_t leftEnd = box_.left, rightEnd = box_.right;
      for (const Item& item : items_) {
        leftEnd = std::min(leftEnd, item.x);
        rightEnd = std::max(rightEnd, item.text.empty() ? item.x1 + 1 : item.x);
      }
      const int32_t leftmost = 62 - leftEnd, rightmost = plotWidth - 20 - rightEnd;
      // The fewest columns that free it clear of rules too, else the fewest that free it.
      bool freed = false, clean = false;
      for (int32_t d = 1; d <= kLegendSideways && !clean; d++) {
        for (const int32_t shift : {-d, d}) {
          if (shift < leftmost || shift > rightmost) continue;
          const int32_t left = box_.left + shift - kSidewaysSpace;
          const int32_t right = box_.right + shift + kSidewaysSpace;
          const int32_t t = place(left, right, shift);
          if (crossings(left, right, t) != 0) continue;
          clean = ruleHits(shift, t) == 0;
          if (!freed || clean) {
            dx = shift;
            top = t;
            freed = true;
          }
          if (clean) break;
        }
      }
    }
    // Texts of the next block keep 2 columns from these, so that neighbours read apart.
    cover.AddBox(plat::Rect{box_.left + dx - 2, top, box_.right + dx + 2, top + height});
    dy = top - box_.top;
  }
  for (const Item& item : items_) {
    if (!item.text.empty()) {
      dc_.TextOut(item.x + dx, item.y + dy, item.text.c_str());
      continue;
    }
    const plat::Pen old = dc_.SelectPen(item.pen);
    dc_.MoveTo(item.x + dx, item.y + dy);
    dc_.LineTo(item.x1 + dx, item.y + dy);
    dc_.SelectPen(old);
  }
  return dy;
}

bool IsDecadeFrequency(double hz) {
  if (!(hz > 0.0)) return false;
  const double e = std::log10(hz);
  return std::abs(e - std::round(e)) < 1e-6;  // float rounding, not a neighbouring line
}

}  // namespace kv
