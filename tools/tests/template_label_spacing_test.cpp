// Readability of the shipped template drawings: every element's value label, placed and
// measured the way the schematic draws it, keeps clear of the other labels and of the wires
// and symbols of the other parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crossover/schematic/cad_value_labels.h"
#include "records/circuit_image.h"
#include "crossover/schematic/component_numbers.h"
#include "platform/draw.h"
#include "tools/templates/template_builder.h"

namespace {

using namespace kvtpl;

struct Box {
  int32_t left, top, right, bottom;  // right and bottom exclusive
  bool Meets(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

struct Label {
  int32_t row;
  std::string text;
  Box box;
};

std::string Describe(const Box& b) {
  std::ostringstream s;
  s << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
  return s.str();
}

// Measures in the label font. A label is at least as wide as `kWidest` (the generators write
// other values than the stored ones, and a number or a value can gain a digit).
class LabelMeter {
 public:
  LabelMeter() : image_(64, 64), dc_(plat::MakeImageDc(image_)) {
    dc_->SelectFont(kv::ValueLabelFont());
  }
  plat::Size Extent(const std::string& text) const { return dc_->TextExtent(text.c_str()); }
  int32_t Width(const std::string& text) const {
    return std::max(Extent(text).cx, Extent(kWidest).cx);
  }

  static constexpr const char* kWidest = "L10 960.0 uH";

 private:
  plat::Image image_;
  std::unique_ptr<plat::Dc> dc_;
};

// The labels of every element of `t` in value mode (`values`) or designator mode, numbered
// as the schematic numbers them.
std::vector<Label> LabelsOf(const Template& t, const LabelMeter& meter, bool values) {
  std::vector<Label> labels;
  int32_t number = 0;
  for (size_t row = 0; row < t.elements().size(); ++row) {
    const TemplateElement& te = t.elements()[row];
    kv::CadElementRecord e{};
    e.type = te.type;
    e.pin1_x = te.x1;
    e.pin1_y = te.y1;
    e.pin2_x = te.x2;
    e.pin2_y = te.y2;
    e.pin3_x = te.x3;
    e.pin3_y = te.y3;
    e.driver_kind = te.driver_kind;
    for (const kv::ValueLabelText& line : kv::ElementValueLabels(e, te.values, number, values)) {
      const int32_t x = te.x1 + line.dx, y = te.y1 + line.dy;
      const int32_t width = values ? meter.Width(line.text) : meter.Extent(line.text).cx;
      const Box box{x, y, x + width, y + meter.Extent(line.text).cy};
      labels.push_back(Label{static_cast<int32_t>(row), line.text, box});
    }
    number += kv::ComponentNumbersOf(te.type, te.values);
  }
  return labels;
}

// The wire pixels: across from (x1, y1) to (x2, y1), then to (x2, y2).
std::vector<Box> WireBoxes(const Template& t) {
  std::vector<Box> boxes;
  for (const TemplateWire& w : t.wires()) {
    boxes.push_back({std::min(w.x1, w.x2), w.y1, std::max(w.x1, w.x2) + 1, w.y1 + 1});
    boxes.push_back({w.x2, std::min(w.y1, w.y2), w.x2 + 1, std::max(w.y1, w.y2) + 1});
  }
  return boxes;
}

// How far a symbol reaches to either side of the line between its pins: resistor bodies,
// capacitor plates, coil arcs and pin marks stay within 5 pixels, the branches of the
// parallel kinds run 10 pixels off the lead (their bodies 3 more), the amplifier triangles 20.
int32_t SymbolReach(int32_t type) {
  switch (type) {
    case kv::kCadParallelRLH:
    case kv::kCadParallelRCH:
    case kv::kCadParallelRLCH:
    case kv::kCadParallelRLCV:
    case kv::kCadParallelRCV:
    case kv::kCadParallelRLV:
      return 14;
    case kv::kCadInvertingAmpRight:
    case kv::kCadNonInvertingAmpRight:
    case kv::kCadDifferentialAmpRight:
    case kv::kCadInvertingAmpLeft:
    case kv::kCadNonInvertingAmpLeft:
    case kv::kCadDifferentialAmpLeft:
      return 20;
    default:
      return 5;
  }
}

// A symbol's body between its pins (terminals, grounds and markers are single points).
bool SymbolBox(const TemplateElement& e, Box* box) {
  if (e.x1 == e.x2 && e.y1 == e.y2) return false;
  const int32_t r = SymbolReach(e.type);
  const bool vertical = e.x1 == e.x2;
  *box = {std::min(e.x1, e.x2) - (vertical ? r : 0), std::min(e.y1, e.y2) - (vertical ? 0 : r),
          std::max(e.x1, e.x2) + 1 + (vertical ? r : 0),
          std::max(e.y1, e.y2) + 1 + (vertical ? 0 : r)};
  if (e.x3 != 0 || e.y3 != 0) {
    box->left = std::min(box->left, e.x3 - r);
    box->top = std::min(box->top, e.y3 - r);
    box->right = std::max(box->right, e.x3 + r + 1);
    box->bottom = std::max(box->bottom, e.y3 + r + 1);
  }
  return true;
}

class ShippedDrawings : public ::testing::TestWithParam<bool> {
 protected:
  static TemplateSet& Set() {
    static TemplateSet set = BuildAllTemplates();
    return set;
  }
  LabelMeter meter_;
};

TEST_P(ShippedDrawings, NoTwoLabelsOverlap) {
  const bool values = GetParam();
  size_t templates = 0;
  for (const Template& t : Set().all()) {
    ++templates;
    const std::vector<Label> labels = LabelsOf(t, meter_, values);
    for (size_t i = 0; i < labels.size(); ++i)
      for (size_t j = i + 1; j < labels.size(); ++j)
        if (labels[i].row != labels[j].row) {
          EXPECT_FALSE(labels[i].box.Meets(labels[j].box))
              << t.file_name() << ": \"" << labels[i].text << "\" " << Describe(labels[i].box)
              << " meets \"" << labels[j].text << "\" " << Describe(labels[j].box);
        }
  }
  EXPECT_EQ(templates, 99u);
}

TEST_P(ShippedDrawings, LabelsKeepOffWiresAndOtherSymbols) {
  const bool values = GetParam();
  for (const Template& t : Set().all()) {
    const std::vector<Box> wires = WireBoxes(t);
    for (const Label& l : LabelsOf(t, meter_, values)) {
      for (const Box& w : wires)
        EXPECT_FALSE(l.box.Meets(w)) << t.file_name() << ": \"" << l.text << "\" "
                                     << Describe(l.box) << " on wire " << Describe(w);
      for (size_t row = 0; row < t.elements().size(); ++row) {
        Box symbol;
        if (static_cast<int32_t>(row) == l.row || !SymbolBox(t.elements()[row], &symbol)) continue;
        EXPECT_FALSE(l.box.Meets(symbol)) << t.file_name() << ": \"" << l.text << "\" "
                                          << Describe(l.box) << " on the symbol of row " << row;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ShippedDrawings, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Values" : "Designators");
                         });

}  // namespace
