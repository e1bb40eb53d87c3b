// Crossover templates (".CRS"): the standard passive 2- to 5-way networks of 6 to 24 dB/oct,
// their "_a_" variants whose middle ways are a high-pass ladder followed by a low-pass ladder,
// the active Sallen-Key networks, the passive transient-perfect and the notched networks (the
// active transient-perfect block is drawn with the special networks). Each way runs
// along its own line from the input bus on the left; its elements take consecutive rows in the
// order their generator writes them, its load is the last shunt part and the load's top is
// the output of the way's driver slot. The ground symbols take the rows after the last load.
#include <algorithm>
#include <deque>
#include <vector>

#include "crossover/schematic/cad_edit_ops.h"
#include "records/circuit_image.h"
#include "tools/templates/sheet.h"
#include "tools/templates/template_builder.h"

namespace kvtpl {
namespace {

using namespace kv;

constexpr int32_t kInputX = 40;         // x of the input terminal and of the feed down the edge
constexpr int32_t kBusX = 60;           // x where every way's line starts
constexpr int32_t kFirstLine = 100;     // y of way 1's signal line
constexpr int32_t kPassivePitch = 120;  // between the lines of passive ways
constexpr int32_t kActivePitch = 220;   // between the lines of active ways
constexpr int32_t kPassiveRail = 80;    // ground rail below the line, passive
constexpr int32_t kActiveRail = 100;    // ground rail below the line, active
constexpr int32_t kFeedbackRise = 60;   // Sallen-Key feedback parts above the line

// One way drawn along its own line: series parts on the line, shunt parts down to the way's
// ground rail, Sallen-Key feedback parts above the line.
class Way {
 public:
  Way(Sheet& sheet, int32_t line, int32_t rail_depth)
      : s_(sheet), line_(line), rail_(line + rail_depth) {}

  void Series(int32_t row, int32_t type) {
    if (last_shunt_ != 0) {
      const int32_t lead = LeadAfterShunt(last_shunt_, type);
      s_.Wire(x_, line_, x_ + lead, line_);
      x_ += lead;
    }
    s_.Put(row, type, x_, line_);
    s_.Wire(x_ + 40, line_, x_ + kLabelRoom, line_);
    x_ += kLabelRoom;
    last_shunt_ = 0;
    last_series_ = type;
  }
  void Shunt(int32_t row, int32_t type) {
    const int32_t lead =
        last_shunt_ != 0 ? ShuntAfterShunt(last_shunt_, type) : LeadBeforeShunt(last_series_, type);
    if (lead != 0) {
      s_.Wire(x_, line_, x_ + lead, line_);
      x_ += lead;
    }
    s_.Wire(x_, line_, x_, line_ + 20);
    s_.Put(row, type, x_, line_ + 20);
    s_.Wire(x_, line_ + 60, x_, rail_);
    rails_.push_back(x_);
    last_shunt_ = type;
    last_series_ = 0;
  }
  // Unity-gain Sallen-Key section in rows first..first+4: two series parts, the shunt part at
  // their far end, the buffer, the feedback part from the middle node to the buffer's output.
  void SallenKey(int32_t first, bool low_pass) {
    const int32_t series = low_pass ? kCadResistorH : kCadCapacitorH;
    const int32_t across = low_pass ? kCadCapacitorV : kCadResistorV;
    const int32_t feedback = low_pass ? kCadCapacitorH : kCadResistorH;
    Series(first, series);
    const int32_t middle = x_;
    Series(first + 1, series);
    s_.Wire(x_, line_, x_, line_ + 20);
    s_.Put(first + 2, across, x_, line_ + 20);
    s_.Wire(x_, line_ + 60, x_, rail_);
    rails_.push_back(x_);
    Series(first + 3, kCadNonInvertingAmpRight);
    s_.Values(first + 3, 1.0f, 1000.0f, 0.0001f);
    const int32_t top = line_ - kFeedbackRise;
    const int32_t left = middle + (x_ - middle) / 2 - 20;
    s_.Wire(left, top, middle, line_);
    s_.Put(first + 4, feedback, left, top);
    s_.Wire(left + 40, top, x_, line_);
  }
  // The load resistor; returns the output point's x (its top, on the line).
  int32_t Load(int32_t row, float stored_r) {
    Shunt(row, kCadResistorV);
    s_.Values(row, stored_r, 10.0f, 0.1f);
    return x_;
  }
  void Ground(int32_t row) {
    for (size_t i = 1; i < rails_.size(); ++i) s_.Wire(rails_[i - 1], rail_, rails_[i], rail_);
    s_.Put(row, kCadGround, rails_.front(), rail_);
  }
  int32_t line() const { return line_; }

 private:
  Sheet& s_;
  int32_t line_;
  int32_t rail_;
  int32_t x_ = kBusX;
  int32_t last_shunt_ = 0;   // type of the shunt branch at x_, 0 when a series part ends there
  int32_t last_series_ = 0;  // type of the series part ending at x_, 0 when a branch is there
  std::vector<int32_t> rails_;
};

// A crossover under way: the sheet with the input terminal in row 0 and the feed down the
// left edge, one Way per output.
class Drawing {
 public:
  Drawing(int32_t pitch, int32_t rail_depth) : pitch_(pitch), rail_depth_(rail_depth) {
    sheet_.Put(0, kCadInput, kInputX, kFirstLine);
    sheet_.Wire(kInputX, kFirstLine, kBusX, kFirstLine);
  }
  Way& NextWay() {
    const int32_t line = kFirstLine + pitch_ * static_cast<int32_t>(ways_.size());
    // Every later way is fed from the input point by a wire that comes up the left edge and
    // turns into the way's line: nothing hangs down from where a way's first part starts.
    if (!ways_.empty()) sheet_.Wire(kBusX, line, kInputX, kFirstLine);
    ways_.emplace_back(sheet_, line, rail_depth_);
    return ways_.back();
  }
  // Grounds in the rows after `last_row`, then emits the template with one driver slot per
  // way (in way order) at the given output points.
  void Finish(TemplateSet& set, const char* name, int32_t last_row,
              const std::vector<int32_t>& outputs_x) {
    Template& t = set.Add(name, TemplateKind::kCrossover);
    int32_t row = last_row;
    for (Way& w : ways_) w.Ground(++row);
    sheet_.Emit(t);
    for (size_t k = 0; k < ways_.size(); ++k)
      t.DriverNodes(static_cast<int32_t>(k) + 1, NodeAt(outputs_x[k], ways_[k].line()), NoNode());
  }

 private:
  Sheet sheet_;
  std::deque<Way> ways_;
  int32_t pitch_;
  int32_t rail_depth_;
};

// Ladder steps in record order.
void LowPassLadder(Way& w, int32_t& row, int32_t n) {
  for (int32_t k = 0; k < n; ++k)
    k % 2 == 0 ? w.Series(++row, kCadSeriesLRH) : w.Shunt(++row, kCadCapacitorV);
}
void HighPassLadder(Way& w, int32_t& row, int32_t n) {
  for (int32_t k = 0; k < n; ++k)
    k % 2 == 0 ? w.Series(++row, kCadCapacitorH) : w.Shunt(++row, kCadSeriesLRV);
}
// Band-pass of a middle way: one series R-L-C part (n = 1), series and parallel resonators in
// turn (coupled), or the high-pass ladder followed by the low-pass ladder (cascaded).
void BandPass(Way& w, int32_t& row, int32_t n, bool cascaded) {
  if (n == 1) {
    w.Series(++row, kCadSeriesLRCH);
    return;
  }
  if (cascaded) {
    HighPassLadder(w, row, n);
    LowPassLadder(w, row, n);
    return;
  }
  for (int32_t k = 0; k < n; ++k) {
    if (k % 2 == 0)
      w.Series(++row, kCadSeriesLRCH);
    else
      w.Shunt(++row, kCadParallelRLCV);
  }
}

void PassiveCrossover(TemplateSet& set, const char* name, int32_t ways, int32_t n, bool cascaded) {
  Drawing d(kPassivePitch, kPassiveRail);
  std::vector<int32_t> outputs;
  int32_t row = 0;
  for (int32_t k = 1; k <= ways; ++k) {
    Way& w = d.NextWay();
    if (k == 1)
      LowPassLadder(w, row, n);
    else if (k == ways)
      HighPassLadder(w, row, n);
    else
      BandPass(w, row, n, cascaded);
    outputs.push_back(w.Load(++row, 8.0f));
  }
  d.Finish(set, name, row, outputs);
}

// Active networks: block j (rows 11(j-1)+1..+11) is the low-pass at f_j, the load of way j and
// the high-pass at f_j; way k > 1 starts with the high-pass of block k-1 and, but for the last
// way, goes on into the low-pass of block k; the last way's load is the row after the blocks.
void ActiveCrossover(TemplateSet& set, const char* name, int32_t ways) {
  Drawing d(kActivePitch, kActiveRail);
  std::vector<int32_t> outputs;
  for (int32_t k = 1; k <= ways; ++k) {
    Way& w = d.NextWay();
    if (k > 1) w.SallenKey(11 * (k - 2) + 7, false);
    if (k < ways) {
      w.SallenKey(11 * (k - 1) + 1, true);
      outputs.push_back(w.Load(11 * (k - 1) + 6, 1000.0f));
    } else {
      outputs.push_back(w.Load(11 * (ways - 1) + 1, 1000.0f));
    }
  }
  d.Finish(set, name, 11 * (ways - 1) + 1, outputs);
}

}  // namespace

KVTPL_FAMILY(StandardCrossovers) {
  const char* const plain[4][4] = {
      {"2W_P6_12.CRS", "2W_P12_12.CRS", "2W_P18_12.CRS", "2W_P24_12.CRS"},
      {"3W_P6_12.CRS", "3W_P12_12.CRS", "3W_P18_12.CRS", "3W_P24_12.CRS"},
      {"4W_P6_12.CRS", "4W_P12_12.CRS", "4W_P18_12.CRS", "4W_P24_12.CRS"},
      {"5W_P6_12.CRS", "5W_P12_12.CRS", "5W_P18_12.CRS", "5W_P24_12.CRS"}};
  for (int32_t w = 0; w < 4; ++w)
    for (int32_t n = 0; n < 4; ++n) PassiveCrossover(set, plain[w][n], w + 2, n + 1, false);
  const char* const cascaded[3][2] = {{"3W_P12_a_12.CRS", "3W_P24_a_12.CRS"},
                                      {"4W_P12_a_12.CRS", "4W_P24_a_12.CRS"},
                                      {"5W_P12_a_12.CRS", "5W_P24_a_12.CRS"}};
  for (int32_t w = 0; w < 3; ++w) {
    PassiveCrossover(set, cascaded[w][0], w + 3, 2, true);
    PassiveCrossover(set, cascaded[w][1], w + 3, 4, true);
  }
  const char* const active[4] = {"2W_A12_12.CRS", "3W_A12_12.CRS", "4W_A12_12.CRS",
                                 "5W_A12_12.CRS"};
  for (int32_t w = 0; w < 4; ++w) ActiveCrossover(set, active[w], w + 2);
}

KVTPL_FAMILY(SpecialCrossovers) {
  {
    // Transient-perfect 3-way, 12 dB/oct: low-pass L-C, series resonator, high-pass C-L.
    Drawing d(kPassivePitch, kPassiveRail);
    Way& low = d.NextWay();
    low.Series(1, kCadSeriesLRH);
    low.Shunt(2, kCadCapacitorV);
    const int32_t out1 = low.Load(3, 8.0f);
    Way& mid = d.NextWay();
    mid.Series(4, kCadSeriesLRCH);
    const int32_t out2 = mid.Load(5, 8.0f);
    Way& high = d.NextWay();
    high.Series(6, kCadCapacitorH);
    high.Shunt(7, kCadSeriesLRV);
    const int32_t out3 = high.Load(8, 8.0f);
    d.Finish(set, "TP_P12_12.CRS", 8, {out1, out2, out3});
  }
  {
    // Transient-perfect 3-way, 24 dB/oct: low-pass ladder of four, a middle way of a series
    // resonator, a parallel resonator (with its 10 k damping), a small series resistor and a
    // 10 k shunt, and a high-pass ladder of four.
    Drawing d(kPassivePitch, kPassiveRail);
    Way& low = d.NextWay();
    int32_t row = 0;
    LowPassLadder(low, row, 4);
    const int32_t out1 = low.Load(5, 8.0f);
    Way& mid = d.NextWay();
    mid.Series(6, kCadSeriesLRCH);
    mid.Shunt(7, kCadParallelRLCV);
    mid.Series(8, kCadResistorH);
    mid.Shunt(9, kCadResistorV);
    const int32_t out2 = mid.Load(10, 8.0f);
    Way& high = d.NextWay();
    row = 10;
    HighPassLadder(high, row, 4);
    const int32_t out3 = high.Load(15, 8.0f);
    d.Finish(set, "TP_P24_12.CRS", 15, {out1, out2, out3});
  }
  {
    // Notched 2-way, 24 dB/oct: each ladder's second branch is a series L-C to ground (the
    // trap); the high-pass is the low-pass transformed at the crossover frequency.
    Drawing d(kPassivePitch, kPassiveRail);
    Way& low = d.NextWay();
    low.Series(1, kCadSeriesLRH);
    low.Shunt(2, kCadSeriesLRCV);
    low.Series(3, kCadSeriesLRH);
    low.Shunt(4, kCadCapacitorV);
    const int32_t out1 = low.Load(5, 8.0f);
    Way& high = d.NextWay();
    high.Series(6, kCadCapacitorH);
    high.Shunt(7, kCadSeriesLRCV);
    high.Series(8, kCadCapacitorH);
    high.Shunt(9, kCadSeriesLRV);
    const int32_t out2 = high.Load(10, 8.0f);
    d.Finish(set, "NOTCH_2W_P24_12.CRS", 10, {out1, out2});
  }
}

}  // namespace kvtpl
