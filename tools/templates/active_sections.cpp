// Active filter templates: unity-gain Sallen-Key sections of 12 dB/oct (equal resistors for
// the low-pass, equal capacitors for the high-pass), buffered first-order sections, the
// single-amplifier 18 dB/oct sections, and their cascades into 18 and 24 dB/oct filters and
// band-passes. Sections run left to right along one line from the input terminal (row 0);
// feedback parts sit above the line, shunt parts hang down to the ground rail; a 1000-ohm
// load closes the last section and its top is the output of driver slot 1.
#include <vector>

#include "records/circuit_image.h"
#include "tools/templates/sheet.h"
#include "tools/templates/template_builder.h"

namespace kvtpl {
namespace {

using namespace kv;

constexpr int32_t kLine = 100;  // y of the signal line
constexpr int32_t kTop = 40;    // y of the feedback parts
constexpr int32_t kRail = 200;  // y of the ground rail

// A drawing under way: the sheet, the x of the signal line's current end (a wire end), and
// the rail points.
struct Drawing {
  Sheet sheet;
  int32_t x = 60;
  std::vector<int32_t> rail;

  // A shunt part from the line point (x, kLine) down to the rail.
  void Shunt(int32_t row, int32_t type, int32_t at) {
    sheet.Wire(at, kLine, at, kLine + 20);
    sheet.Put(row, type, at, kLine + 20);
    sheet.Wire(at, kLine + 60, at, kRail);
    rail.push_back(at);
  }
  // A series part from the current end, then a wire to the new end, clear of its label.
  void Series(int32_t row, int32_t type) {
    sheet.Put(row, type, x, kLine);
    sheet.Wire(x + 40, kLine, x + kLabelRoom, kLine);
    x += kLabelRoom;
  }
  // A feedback part above the line from the line point `from` to the line point `to`.
  void Feedback(int32_t row, int32_t type, int32_t from, int32_t to) {
    const int32_t left = from + (to - from) / 2 - 20;
    sheet.Wire(left, kTop, from, kLine);
    sheet.Put(row, type, left, kTop);
    sheet.Wire(left + 40, kTop, to, kLine);
  }
};

struct SecondOrderRows {
  int32_t series1, series2, shunt, buffer, feedback;
};

// Sallen-Key section: two series parts, the shunt part at their far end, the buffer, and the
// feedback part from the middle node to the buffer's output.
void SallenKey(Drawing& d, const SecondOrderRows& r, bool low_pass) {
  const int32_t series = low_pass ? kCadResistorH : kCadCapacitorH;
  const int32_t across = low_pass ? kCadCapacitorV : kCadResistorV;
  const int32_t feedback = low_pass ? kCadCapacitorH : kCadResistorH;
  d.Series(r.series1, series);
  const int32_t middle = d.x;
  d.Series(r.series2, series);
  d.Shunt(r.shunt, across, d.x);
  d.Series(r.buffer, kCadNonInvertingAmpRight);
  d.Feedback(r.feedback, feedback, middle, d.x);
}

struct FirstOrderRows {
  int32_t series, shunt, buffer;
};

void FirstOrder(Drawing& d, const FirstOrderRows& r, bool low_pass) {
  d.Series(r.series, low_pass ? kCadResistorH : kCadCapacitorH);
  d.Shunt(r.shunt, low_pass ? kCadCapacitorV : kCadResistorV, d.x);
  d.Series(r.buffer, kCadNonInvertingAmpRight);
}

struct ThirdOrderRows {
  int32_t series1, shunt1, series2, series3, shunt3, feedback, buffer;
};

// Single-amplifier third-order section: series part, shunt part, two series parts, shunt
// part, buffer; the feedback part runs from the node between the second and third series
// parts to the output.
void ThirdOrder(Drawing& d, const ThirdOrderRows& r, bool low_pass) {
  const int32_t series = low_pass ? kCadResistorH : kCadCapacitorH;
  const int32_t across = low_pass ? kCadCapacitorV : kCadResistorV;
  const int32_t feedback = low_pass ? kCadCapacitorH : kCadResistorH;
  d.Series(r.series1, series);
  d.Shunt(r.shunt1, across, d.x);
  d.Series(r.series2, series);
  const int32_t middle = d.x;
  d.Series(r.series3, series);
  d.Shunt(r.shunt3, across, d.x);
  d.Series(r.buffer, kCadNonInvertingAmpRight);
  d.Feedback(r.feedback, feedback, middle, d.x);
}

// Starts a template: input terminal in row 0 and the wire to the first section.
Drawing Begin() {
  Drawing d;
  d.sheet.Put(0, kCadInput, 40, kLine);
  d.sheet.Wire(40, kLine, 60, kLine);
  return d;
}

// Closes it: the 1000-ohm load in row `load`, the rail, the ground symbol in row `ground`.
void Finish(TemplateSet& set, const char* name, Drawing& d, int32_t load, int32_t ground) {
  Template& t = set.Add(name, TemplateKind::kFilter);
  d.sheet.Wire(d.x, kLine, d.x + 20, kLine);
  d.x += 20;
  d.Shunt(load, kCadResistorV, d.x);
  d.sheet.Values(load, 1000.0f, 10.0f, 0.1f);
  for (size_t i = 1; i < d.rail.size(); ++i) d.sheet.Wire(d.rail[i - 1], kRail, d.rail[i], kRail);
  d.sheet.Put(ground, kCadGround, d.rail.front(), kRail);
  d.sheet.Emit(t);
  t.DriverNodes(1, NodeAt(d.x, kLine), NoNode());
}

// Stored values of the rows no generator writes keep the element defaults; the buffers are
// stored as unity-gain buffers and the seed parts at the selector's seeds.
void StoreBuffers(Drawing& d, std::initializer_list<int32_t> rows) {
  for (int32_t r : rows) d.sheet.Values(r, 1.0f, 1000.0f, 0.0001f);
}

}  // namespace

KVTPL_FAMILY(ActiveSections) {
  {
    Drawing d = Begin();
    SallenKey(d, {1, 2, 3, 4, 5}, true);
    StoreBuffers(d, {4});
    Finish(set, "LP_A12_12.FLT", d, 6, 7);
  }
  {
    Drawing d = Begin();
    ThirdOrder(d, {1, 2, 3, 4, 5, 6, 7}, true);
    StoreBuffers(d, {7});
    Finish(set, "LP_A18_12.FLT", d, 8, 9);
  }
  {
    Drawing d = Begin();
    SallenKey(d, {1, 2, 3, 4, 5}, true);
    FirstOrder(d, {6, 7, 8}, true);
    StoreBuffers(d, {4, 8});
    Finish(set, "LP_A18_B_12.FLT", d, 9, 10);
  }
  {
    Drawing d = Begin();
    SallenKey(d, {1, 2, 5, 3, 4}, true);
    SallenKey(d, {6, 7, 8, 9, 10}, true);
    StoreBuffers(d, {3, 9});
    Finish(set, "LP_A24_12.FLT", d, 11, 12);
  }
  {
    Drawing d = Begin();
    SallenKey(d, {1, 2, 3, 4, 5}, false);
    StoreBuffers(d, {4});
    Finish(set, "HP_A12_12.FLT", d, 6, 7);
  }
  {
    Drawing d = Begin();
    ThirdOrder(d, {1, 2, 3, 4, 5, 6, 7}, false);
    StoreBuffers(d, {7});
    Finish(set, "HP_A18_12.FLT", d, 8, 9);
  }
  {
    Drawing d = Begin();
    SallenKey(d, {1, 2, 3, 4, 5}, false);
    FirstOrder(d, {6, 7, 8}, false);
    StoreBuffers(d, {4, 8});
    Finish(set, "HP_A18_B_12.FLT", d, 9, 10);
  }
  {
    Drawing d = Begin();
    SallenKey(d, {1, 2, 5, 3, 4}, false);
    SallenKey(d, {6, 7, 8, 9, 10}, false);
    StoreBuffers(d, {3, 9});
    Finish(set, "HP_A24_12.FLT", d, 11, 12);
  }
  {
    Drawing d = Begin();
    SallenKey(d, {1, 2, 5, 3, 4}, false);
    SallenKey(d, {6, 7, 8, 9, 10}, true);
    StoreBuffers(d, {3, 9});
    Finish(set, "BP_A12_12.FLT", d, 11, 12);
  }
  {
    Drawing d = Begin();
    ThirdOrder(d, {1, 2, 3, 4, 5, 6, 7}, false);
    ThirdOrder(d, {8, 9, 10, 11, 12, 13, 14}, true);
    StoreBuffers(d, {7, 14});
    Finish(set, "BP_A18_12.FLT", d, 15, 16);
  }
  {
    Drawing d = Begin();
    SallenKey(d, {1, 2, 3, 4, 5}, false);
    FirstOrder(d, {6, 7, 8}, false);
    SallenKey(d, {9, 11, 13, 12, 10}, true);
    FirstOrder(d, {14, 15, 16}, true);
    StoreBuffers(d, {4, 8, 12, 16});
    Finish(set, "BP_A18_B_12.FLT", d, 17, 18);
  }
  {
    Drawing d = Begin();
    SallenKey(d, {1, 2, 5, 3, 4}, false);
    SallenKey(d, {6, 7, 8, 9, 10}, false);
    SallenKey(d, {11, 13, 14, 15, 12}, true);
    SallenKey(d, {16, 17, 18, 19, 20}, true);
    StoreBuffers(d, {3, 9, 15, 19});
    Finish(set, "BP_A24_12.FLT", d, 21, 22);
  }
  {
    Drawing d = Begin();
    SallenKey(d, {1, 2, 5, 3, 4}, false);
    SallenKey(d, {6, 7, 8, 9, 10}, false);
    SallenKey(d, {11, 13, 14, 15, 12}, true);
    StoreBuffers(d, {3, 9, 15});
    Finish(set, "BPA24_12_12.FLT", d, 16, 17);
  }
  {
    Drawing d = Begin();
    SallenKey(d, {1, 2, 5, 3, 4}, false);
    SallenKey(d, {6, 7, 8, 9, 10}, true);
    SallenKey(d, {11, 13, 14, 15, 12}, true);
    StoreBuffers(d, {3, 9, 15});
    Finish(set, "BPA12_24_12.FLT", d, 16, 17);
  }
}

}  // namespace kvtpl
