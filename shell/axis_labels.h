// The labels of a plot's horizontal axis, written along one text row so that
// none touches another: a label that would is left out. Callers write the
// unit text and the decades first, so that those are the labels kept where
// the lines between them stand too close for their texts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/draw.h"

namespace kv {

class AxisLabelRow {
 public:
  // Labels at row y, in the font selected in dc when each is written.
  AxisLabelRow(plat::Dc& dc, int32_t y) : dc_(dc), y_(y) {}
  // Writes text with its left edge at x, unless it would come closer to a
  // label already written than Gap(); tells which.
  bool Write(int32_t x, const char* text);
  // The least space between two labels: a space of the selected font, and
  // never less than 3 pixels, so that neighbours read as two numbers.
  int32_t Gap() const;

 private:
  plat::Dc& dc_;
  int32_t y_;
  std::vector<std::pair<int32_t, int32_t>> taken_;  // first and last column
};

// Shortens a number's text in place until it is at most `width` pixels wide in the font
// selected in dc, by dropping digits after its decimal point, the point going with the last of
// them; the digits before the point are never cut. Tells whether it fits.
bool FitNumberText(const plat::Dc& dc, char* text, int32_t width);

// Fits a number's text into `width` pixels: FitNumberText first, then, where its whole digits are
// still wider, the selected font a pixel narrower at a time (down to 2 pixels average width). The
// narrowed font stays selected: the caller selects its own again. Returns the text's width.
int32_t FitNumberInWidth(plat::Dc& dc, char* text, int32_t width);

// The selected font a pixel narrower at a time (down to 2 pixels average width) until `text` is
// at most `width` pixels wide; no character is dropped. The narrowed font stays selected.
// Returns the text's width.
int32_t NarrowFontToWidth(plat::Dc& dc, const char* text, int32_t width);

// The step between the labelled rows of a value axis whose rows stand `pitch` pixels apart:
// 1 where a text line of dc's font fits between two rows, otherwise the smallest that does.
int32_t AxisLabelRowStep(const plat::Dc& dc, float pitch);

// The pixels a plot's curves (and the legends already placed) cover, column by column, so that a
// legend can be put where it covers none.
class CurveCover {
 public:
  // A curve through `count` points, as wide as its pen.
  void AddPolyline(const plat::Point* points, int32_t count, int32_t penWidth);
  // A box (right and bottom exclusive), such as a legend placed.
  void AddBox(const plat::Rect& box);
  // How many of the box's columns something covered passes through.
  int32_t Crossings(const plat::Rect& box) const;
  // For each column from left to right (exclusive), how many of its rows 0..r-1 something
  // covered passes through, for r = 0..rows: column by column, rows + 1 counts each.
  std::vector<int32_t> RowCounts(int32_t left, int32_t right, int32_t rows) const;
  // A solid horizontal line of the frame on row y from column left to right (exclusive): a
  // legend may stand on it where it has to, but its text reads as struck through, so a place
  // clear of curves and of such lines is preferred to one clear of curves alone.
  void AddRule(int32_t y, int32_t left, int32_t right);
  // How many of the rules pass through the box.
  int32_t RuleHits(const plat::Rect& box) const;
  // How far a legend moves further to get clear of the rules too, crossing no more curves: a
  // block is not sent across the page for a line through its text.
  static constexpr int32_t kRuleReach = 2 * 13;

 private:
  void AddSpan(int32_t x, int32_t top, int32_t bottom);
  std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> spans_;  // x: rows, inclusive
  struct Rule {
    int32_t y, left, right;
  };
  std::vector<Rule> rules_;
};

// The top of a legend block spanning columns left..right (exclusive) and `height` rows: `preferred`
// where nothing covered passes through it, else the nearest top from `lowest` to `highest` that is
// clear, else the one crossed least (the nearest of those). A top that a rule of the cover passes
// through gives way to the nearest within kRuleReach rows clear of rules that crosses no more.
int32_t PlaceLegendBlock(const CurveCover& cover, int32_t left, int32_t right, int32_t preferred,
                         int32_t height, int32_t lowest, int32_t highest);

// PlaceLegendBlock inside the frame of a plot `plotHeight` rows high: tops from 21 to
// plotHeight - 22 - height (21 where the block is taller). The block's box at the top found is
// added to `cover`, so that the next block keeps clear of it. Returns the top.
int32_t PlaceLegendInFrame(CurveCover& cover, int32_t left, int32_t right, int32_t preferred,
                           int32_t height, int32_t plotHeight);

// The rows of text a legend line takes: a text line and its pen sample.
inline constexpr int32_t kLegendRowHeight = 13;

// A legend block: texts and pen samples written at the places a page gives, then moved up or
// down together, so that its texts cover no curve and no block placed before it, and drawn.
// Only the texts count: a pen sample may cross a curve. A place where a rule of the cover strikes a
// text gives way to the nearest within kRuleReach rows where none does and no more curves do. Rows
// keep their order and spacing, so blocks naming the same curves row by row still do after each is
// moved.
class LegendBlock {
 public:
  // Texts are measured in the font selected in dc when added, and drawn in the one selected
  // when drawn.
  explicit LegendBlock(plat::Dc& dc) : dc_(dc) {}
  // Where a text stands against the cover's rules: by the cell at the place the page gives it
  // (the default), or by the rows its letters are drawn in (plat::Dc::TextCellTop lower).
  enum class RuleRows { GivenCell, DrawnCell };
  void TestRulesAgainst(RuleRows rows) { rule_rows_ = rows; }
  // An empty text (or none) writes nothing and takes no room.
  void Text(int32_t x, int32_t y, const char* text);
  // A horizontal sample line from x0 to x1 on row y, in `pen`.
  void Sample(int32_t x0, int32_t x1, int32_t y, const plat::Pen& pen);
  // Nothing added yet.
  bool Empty() const { return items_.empty(); }
  // Moves the block to the top PlaceLegendInFrame finds for its texts' box (from the box's own
  // top) in a plot of plotWidth x plotHeight, adds the box to `cover`, and draws it. Where every
  // row crosses something, the block goes the fewest columns sideways (up to kLegendSideways,
  // left first, texts and samples inside the frame) that leaves a row free with kSidewaysSpace
  // columns clear on either side. Returns how far the block moved down.
  int32_t PlaceAndDraw(CurveCover& cover, int32_t plotWidth, int32_t plotHeight);
  static constexpr int32_t kLegendSideways = 60;
  static constexpr int32_t kSidewaysSpace = 6;

 private:
  struct Item {
    int32_t x, y, x1;  // x1: a sample's end, a text's right edge (exclusive)
    int32_t height;    // a text's cell
    int32_t drop;      // how far below y the text's cell is drawn
    std::string text;  // empty: a sample line to x1 in pen
    plat::Pen pen;
  };
  plat::Dc& dc_;
  std::vector<Item> items_;
  plat::Rect box_{0, 0, 0, 0};
  bool has_text_ = false;
  RuleRows rule_rows_ = RuleRows::GivenCell;
};

// True for 1, 10, 100 ... Hz (and 0.1, 0.01 ...), within float rounding.
bool IsDecadeFrequency(double hz);

}  // namespace kv
