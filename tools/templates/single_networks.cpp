// Templates of the special networks: the transient-perfect block (filter and 2-way crossover),
// the active first-order all-pass and the passive lattice all-passes, the Linkwitz transformer,
// the Q-Boost section, the biquads, the notched ladders and the shelving stages. Each is drawn
// as a designer draws it: the input terminal on the left, the signal running left to right
// through the amplifier stages, feedback parts above the stage they close, parts to ground
// hanging down to a ground rail at the bottom, the load last. Row numbers are the contract
// with the generators and follow the generators' value records, not the drawing order.
#include <initializer_list>
#include <vector>

#include "records/circuit_image.h"
#include "tools/templates/ladder.h"
#include "tools/templates/sheet.h"
#include "tools/templates/template_builder.h"

namespace kvtpl {
namespace {

using namespace kv;

struct Point {
  int32_t x, y;
};

// Straight wires from point to point.
void Path(Sheet& s, std::initializer_list<Point> points) {
  const Point* previous = nullptr;
  for (const Point& p : points) {
    if (previous != nullptr) s.Wire(previous->x, previous->y, p.x, p.y);
    previous = &p;
  }
}

// A vertical part with its pin 1 `lead` pixels below the line point (x, from_y) and a wire
// from its pin 2 down to (x, to_y).
void Drop(Sheet& s, int32_t row, int32_t type, int32_t x, int32_t from_y, int32_t to_y,
          int32_t lead = 20) {
  Path(s, {{x, from_y}, {x, from_y + lead}});
  s.Put(row, type, x, from_y + lead);
  Path(s, {{x, from_y + lead + 40}, {x, to_y}});
}

// The load resistor (stored as `ohms`) hanging from the line point (x, y) down to the rail; its
// top is the output.
void LoadAt(Sheet& s, int32_t row, int32_t x, int32_t y, int32_t rail, float ohms) {
  Drop(s, row, kCadResistorV, x, y, rail);
  s.Values(row, ohms, 10.0f, 0.1f);
}

// ---- The transient-perfect block and the Q-Boost ------------------------------------------

// Non-inverting stage with its + input at (x, y): the feedback resistor from the output to the
// - input runs under the amplifier, the series R-L-C hangs from the - input down to the rail.
// Returns the output point, the top of a riser 120 pixels right of the + input.
struct EqualizerRows {
  int32_t amplifier, feedback, trap;
};
Point Equalizer(Sheet& s, const EqualizerRows& r, int32_t x, int32_t y, int32_t rail) {
  s.Put(r.amplifier, kCadDifferentialAmpRight, x, y);
  s.Values(r.amplifier, 1000.0f, 1000.0f, 0.0001f);
  const Point minus{x - 40, y + 80};  // the - input's node below the amplifier
  s.Wire(x, y + 20, minus.x, minus.y);
  Path(s, {minus, {x - 20, y + 80}});
  s.Put(r.feedback, kCadResistorH, x - 20, y + 80);
  const Point out{x + 120, y + 10};
  Path(s, {{x + 20, y + 80}, {out.x, y + 80}, out});
  Path(s, {{x + 40, y + 10}, out});
  Drop(s, r.trap, kCadSeriesLRCV, minus.x, minus.y, rail, 40);
  return out;
}

// Unity-gain Sallen-Key section along the line y from (x, y): two series parts, the part to
// the rail at their far end, the buffer, the feedback part above the line from the middle node
// to the buffer's output. Returns the output point's x.
struct SallenKeyRows {
  int32_t series1, series2, across, buffer, feedback;
};
int32_t SallenKey(Sheet& s, const SallenKeyRows& r, bool low_pass, int32_t x, int32_t y,
                  int32_t rail) {
  const int32_t series = low_pass ? kCadResistorH : kCadCapacitorH;
  s.Put(r.series1, series, x, y);
  Path(s, {{x + 40, y}, {x + kLabelRoom, y}});
  const int32_t middle = x + kLabelRoom;
  s.Put(r.series2, series, middle, y);
  const int32_t far = middle + kLabelRoom;
  Path(s, {{middle + 40, y}, {far, y}});
  Drop(s, r.across, low_pass ? kCadCapacitorV : kCadResistorV, far, y, rail);
  s.Put(r.buffer, kCadNonInvertingAmpRight, far, y);
  s.Values(r.buffer, 1.0f, 1000.0f, 0.0001f);
  const int32_t out = far + kLabelRoom;
  Path(s, {{far + 40, y}, {out, y}});
  const int32_t left = middle + kLabelRoom - 20, top = y - 60;
  s.Wire(left, top, middle, y);
  s.Put(r.feedback, low_pass ? kCadCapacitorH : kCadResistorH, left, top);
  s.Wire(left + 40, top, out, y);
  return out;
}

// The equalizer driving a low-pass section above and a high-pass section below its output
// riser, each closed by its 1000-ohm load when `loads` (rows 14 and 15, the ground row 16) or
// left open (the ground row 14). Returns the two sections' output points.
struct TransientPerfectOutputs {
  Point low, high;
};
TransientPerfectOutputs TransientPerfectBlock(Template& t, bool loads) {
  constexpr int32_t kLowLine = 100, kLowRail = 200, kHighLine = 360, kRail = 460;
  // x where the low-pass rail comes down to the ground rail: right of the loads' labels, or
  // just right of the outputs when there are no loads.
  const int32_t link = loads ? 740 : 640;
  Sheet s;
  s.Put(0, kCadInput, 40, 200);
  Path(s, {{40, 200}, {160, 200}});
  const Point eq = Equalizer(s, {1, 2, 3}, 160, 200, kRail);
  // The riser carries the equalizer's output up to the low-pass line and down to the
  // high-pass line.
  Path(s, {eq, {eq.x, kLowLine}, {eq.x + 20, kLowLine}});
  Path(s, {{eq.x, eq.y + 70}, {eq.x, kHighLine}, {eq.x + 20, kHighLine}});
  const int32_t low = SallenKey(s, {4, 5, 8, 6, 7}, true, eq.x + 20, kLowLine, kLowRail);
  const int32_t high = SallenKey(s, {9, 10, 13, 11, 12}, false, eq.x + 20, kHighLine, kRail);
  const int32_t shunt = low - kLabelRoom;  // where both sections' parts to the rail hang
  if (loads) {
    Path(s, {{low, kLowLine}, {low + 20, kLowLine}});
    LoadAt(s, 14, low + 20, kLowLine, kLowRail, 1000.0f);
    Path(s, {{high, kHighLine}, {high + 20, kHighLine}});
    LoadAt(s, 15, high + 20, kHighLine, kRail, 1000.0f);
    Path(s, {{shunt, kLowRail}, {low + 20, kLowRail}, {link, kLowRail}, {link, kRail},
             {high + 20, kRail}, {shunt, kRail}, {eq.x - 160, kRail}});
  } else {
    Path(s, {{shunt, kLowRail}, {link, kLowRail}, {link, kRail}, {shunt, kRail},
             {eq.x - 160, kRail}});
  }
  s.Put(loads ? 16 : 14, kCadGround, eq.x - 160, kRail);
  s.Emit(t);
  return {{low, kLowLine}, {high, kHighLine}};
}

// ---- The all-passes ---------------------------------------------------------------------

// Lattice: the series arms along the top (input side) and bottom (ground side) lines, the
// cross arms standing between them, the one from the top-left going to the bottom-right and
// the one from the bottom-left to the top-right (their leads cross once, as a lattice's do),
// the load across the two output corners.
void Lattice(TemplateSet& set, const char* name, int32_t series_type, int32_t cross_type) {
  constexpr int32_t kTop = 80, kBottom = 260;
  constexpr int32_t kCross2 = kTop + 140, kCross3 = kTop + 120;  // the cross arms' turns
  Template& t = set.Add(name, TemplateKind::kFilter);
  Sheet s;
  s.Put(0, kCadInput, 40, kTop);
  Path(s, {{40, kTop}, {160, kTop}, {200, kTop}});
  s.Put(1, series_type, 200, kTop);
  Path(s, {{240, kTop}, {320, kTop}, {460, kTop}});
  // Cross arm from the input to the bottom-right corner.
  Drop(s, 2, cross_type, 160, kTop, kCross2, 40);
  Path(s, {{160, kCross2}, {340, kCross2}, {340, kBottom}});
  // Cross arm from the top-right corner to the ground line.
  Drop(s, 3, cross_type, 320, kTop, kCross3, 40);
  Path(s, {{320, kCross3}, {120, kCross3}, {120, kBottom}});
  s.Put(6, kCadGround, 60, kBottom);
  Path(s, {{60, kBottom}, {120, kBottom}, {200, kBottom}});
  s.Put(4, series_type, 200, kBottom);
  Path(s, {{240, kBottom}, {340, kBottom}, {460, kBottom}});
  Drop(s, 5, kCadResistorV, 460, kTop, kBottom, 80);
  s.Values(5, 8.0f, 10.0f, 0.1f);
  s.Emit(t);
  t.DriverNodes(1, NodeAt(460, kTop), MinusNodeAt(460, kBottom));
}

// First-order active all-pass: the input through R to the + input with C to ground, and
// through R along the bottom to the - input, with the feedback R from the output beside it.
void FirstOrderAllPass(TemplateSet& set) {
  Template& t = set.Add("TD_6L_12.FLT", TemplateKind::kFilter);
  constexpr int32_t kPlus = 100, kMinus = 220, kRail = 300;  // the inputs' lines, the rail
  constexpr int32_t kOut = kPlus + 10;                         // the amplifier's output line
  Sheet s;
  s.Put(0, kCadInput, 40, kPlus);
  Path(s, {{40, kPlus}, {100, kPlus}, {140, kPlus}});
  s.Put(1, kCadResistorH, 140, kPlus);
  Path(s, {{180, kPlus}, {260, kPlus}, {400, kPlus}});
  Drop(s, 2, kCadCapacitorV, 260, kPlus, kRail);
  Path(s, {{100, kPlus}, {100, kMinus}, {140, kMinus}});
  s.Put(3, kCadResistorH, 140, kMinus);
  Path(s, {{180, kMinus}, {360, kMinus}});  // crosses the capacitor's lead to ground
  s.Put(5, kCadDifferentialAmpRight, 400, kPlus);
  s.Values(5, 1000.0f, 1000.0f, 0.0001f);
  s.Wire(400, kPlus + 20, 360, kMinus);
  Path(s, {{360, kMinus}, {380, kMinus}});
  s.Put(4, kCadResistorH, 380, kMinus);
  Path(s, {{420, kMinus}, {520, kMinus}, {520, kOut}});
  Path(s, {{440, kOut}, {520, kOut}, {600, kOut}});
  LoadAt(s, 6, 600, kOut, kRail, 1000.0f);
  Path(s, {{260, kRail}, {600, kRail}});
  s.Put(7, kCadGround, 260, kRail);
  s.Emit(t);
  t.DriverNodes(1, NodeAt(520, kOut), NoNode());
}

// ---- The Linkwitz transformer -------------------------------------------------------------

// An inverting stage whose input network and feedback network are bridged T networks: each
// T (two series R with C to ground from their middle) along the signal line, the input T
// before the amplifier and the feedback T under it; each bridge (R in series with C) above.
void LinkwitzTransformer(TemplateSet& set) {
  Template& t = set.Add("Link_1_12.FLT", TemplateKind::kFilter);
  // The signal line runs at y = 110 (the transformer's dialog path test finds the wire from
  // the input T's first resistor at (200, 110)), the bridges 70 above it.
  constexpr int32_t kLine = 110, kBridge = kLine - 70, kUnder = kLine + 70, kRail = kLine + 140;
  constexpr int32_t kSum = 360, kOut = 620;  // x of the summing node and the output node
  Sheet s;
  s.Put(0, kCadInput, 40, kLine);
  Path(s, {{40, kLine}, {100, kLine}, {120, kLine}});
  // Input T.
  s.Put(3, kCadResistorH, 120, kLine);
  Path(s, {{160, kLine}, {220, kLine}, {240, kLine}});
  Drop(s, 5, kCadCapacitorV, 220, kLine, kRail);
  s.Put(4, kCadResistorH, 240, kLine);
  Path(s, {{280, kLine}, {kSum, kLine}, {380, kLine}});
  // Input bridge.
  Path(s, {{100, kLine}, {100, kBridge}, {140, kBridge}});
  s.Put(1, kCadResistorH, 140, kBridge);
  Path(s, {{180, kBridge}, {240, kBridge}});
  s.Put(2, kCadCapacitorH, 240, kBridge);
  Path(s, {{280, kBridge}, {kSum, kBridge}, {kSum, kLine}});
  // The amplifier.
  s.Put(8, kCadInvertingAmpRight, 380, kLine);
  s.Values(8, 10000.0f, 10.0f, 100.0f);
  Path(s, {{420, kLine}, {kOut, kLine}});
  // Feedback bridge.
  Path(s, {{kSum, kBridge}, {400, kBridge}});
  s.Put(6, kCadResistorH, 400, kBridge);
  Path(s, {{440, kBridge}, {500, kBridge}});
  s.Put(7, kCadCapacitorH, 500, kBridge);
  Path(s, {{540, kBridge}, {kOut, kBridge}, {kOut, kLine}});
  // Feedback T.
  Path(s, {{kSum, kLine}, {kSum, kUnder}, {380, kUnder}});
  s.Put(9, kCadResistorH, 380, kUnder);
  Path(s, {{420, kUnder}, {480, kUnder}, {500, kUnder}});
  Drop(s, 11, kCadCapacitorV, 480, kUnder, kRail);
  s.Put(10, kCadResistorH, 500, kUnder);
  Path(s, {{540, kUnder}, {kOut, kUnder}, {kOut, kLine}});
  // Load.
  Path(s, {{kOut, kLine}, {680, kLine}});
  LoadAt(s, 12, 680, kLine, kRail, 1000.0f);
  Path(s, {{220, kRail}, {480, kRail}, {680, kRail}});
  s.Put(13, kCadGround, 220, kRail);
  s.Emit(t);
  t.DriverNodes(1, NodeAt(kOut, kLine), NoNode());
}

// ---- The biquads --------------------------------------------------------------------------

// Three inverting stages left to right, each with its input resistor, its summing node and
// its feedback part above the amplifier; the loop resistor runs over the top from the last
// stage's output back to the first summing node. The load hangs from the output of stage
// `load_stage` (0 or 1); `feed` (when not -1) is a resistor from the input, under the first
// stage, to the second stage's summing node.
struct BiquadStage {
  int32_t input, amplifier, feedback, feedback_type;
};
struct Biquad {
  const char* name;
  BiquadStage stages[3];
  int32_t loop, load, ground, load_stage, feed;
};

void DrawBiquad(TemplateSet& set, const Biquad& b) {
  constexpr int32_t kLine = 200, kFeedback = 120, kLoop = 60, kRail = 280, kFeed = 280;
  // A stage: its input resistor at x, the summing node a label's room on, the amplifier 20
  // further, the output riser 120 past the summing node; the load hangs 20 past the riser.
  constexpr int32_t kStagePitch = 260, kRiser = kLabelRoom + 120;
  Template& t = set.Add(b.name, TemplateKind::kFilter);
  Sheet s;
  s.Put(0, kCadInput, 40, kLine);
  Path(s, {{40, kLine}, {60, kLine}, {80, kLine}});
  int32_t output = 0;
  int32_t sums[3] = {};
  for (int32_t k = 0; k < 3; ++k) {
    const BiquadStage& st = b.stages[k];
    const int32_t x = 80 + kStagePitch * k;
    if (k > 0) Path(s, {{output, kLine}, {x, kLine}});
    s.Put(st.input, kCadResistorH, x, kLine);
    const int32_t sum = sums[k] = x + kLabelRoom;
    Path(s, {{x + 40, kLine}, {sum, kLine}, {sum + 20, kLine}});
    s.Put(st.amplifier, kCadInvertingAmpRight, sum + 20, kLine);
    s.Values(st.amplifier, 10000.0f, 1000.0f, 10.0f);
    output = x + kRiser;
    Path(s, {{sum + 60, kLine}, {output, kLine}});
    Path(s, {{sum, kLine}, {sum, kFeedback}, {sum + 20, kFeedback}});
    s.Put(st.feedback, st.feedback_type, sum + 20, kFeedback);
    Path(s, {{sum + 60, kFeedback}, {output, kFeedback}, {output, kLine}});
    if (k == b.load_stage) {
      Path(s, {{output, kLine}, {output + 20, kLine}});
      LoadAt(s, b.load, output + 20, kLine, kRail, 1000.0f);
      s.Put(b.ground, kCadGround, output + 20, kRail);
      output += 20;
    }
  }
  // The loop over the top, its resistor above the second stage.
  const int32_t last = 80 + kStagePitch * 2 + kRiser;
  Path(s, {{sums[0], kFeedback}, {sums[0], kLoop}, {sums[1], kLoop}});
  s.Put(b.loop, kCadResistorH, sums[1], kLoop);
  Path(s, {{sums[1] + 40, kLoop}, {last, kLoop}, {last, kFeedback}});
  if (b.feed >= 0) {
    Path(s, {{60, kLine}, {60, kFeed}, {sums[0], kFeed}});
    s.Put(b.feed, kCadResistorH, sums[0], kFeed);
    Path(s, {{sums[0] + 40, kFeed}, {sums[1], kFeed}, {sums[1], kLine}});
  }
  s.Emit(t);
  const int32_t out = 80 + kStagePitch * b.load_stage + kRiser;
  t.DriverNodes(1, NodeAt(out, kLine), NoNode());
}

// ---- The shelving stages ------------------------------------------------------------------

// Inverting stage: the input network from the input terminal to the summing node, the
// feedback network over the amplifier to the output, the 1000-ohm load at the output.
// `input` and `feedback` draw their networks between the given line points.
using Network = void (*)(Sheet& s, Point from, Point to);
void ShelvingStage(TemplateSet& set, const char* name, int32_t input_width, Network input,
                   int32_t feedback_width, Network feedback) {
  constexpr int32_t kLine = 200, kFeedback = 120, kRail = 300;
  Template& t = set.Add(name, TemplateKind::kFilter);
  Sheet s;
  s.Put(5, kCadInput, 40, kLine);
  Path(s, {{40, kLine}, {60, kLine}});
  const int32_t sum = 60 + input_width;
  input(s, {60, kLine}, {sum, kLine});
  Path(s, {{sum, kLine}, {sum + 20, kLine}});
  s.Put(4, kCadInvertingAmpRight, sum + 20, kLine);
  s.Values(4, 1000.0f, 1000.0f, 10.0f);
  const int32_t out = sum + feedback_width;
  Path(s, {{sum + 60, kLine}, {out, kLine}});
  Path(s, {{sum, kLine}, {sum, kFeedback}});
  feedback(s, {sum, kFeedback}, {out, kFeedback});
  Path(s, {{out, kFeedback}, {out, kLine}, {out + 20, kLine}});
  LoadAt(s, 6, out + 20, kLine, kRail, 1000.0f);
  s.Put(7, kCadGround, out + 20, kRail);
  s.Emit(t);
  t.DriverNodes(1, NodeAt(out, kLine), NoNode());
}

}  // namespace

KVTPL_FAMILY(SpecialNetworks) {
  // Transient-perfect block: a non-inverting equalizer (feedback R, series R-L-C to ground)
  // driving a unity-gain Sallen-Key low-pass (rows 4..8) and high-pass (rows 9..13); slot 1
  // reads the low-pass output and the high-pass output.
  {
    Template& t = set.Add("TP_2ND_12.FLT", TemplateKind::kFilter);
    const TransientPerfectOutputs out = TransientPerfectBlock(t, true);
    t.DriverNodes(1, NodeAt(out.low.x, out.low.y), NodeAt(out.high.x, out.high.y));
  }
  // The first-order active all-pass and the lattices (series arms in rows 1 and 4, cross
  // arms in rows 2 and 3, the load across the two output nets; slot 1 reads the top output
  // minus the bottom one).
  FirstOrderAllPass(set);
  Lattice(set, "TD_6L_P_12.FLT", kCadSeriesLRH, kCadCapacitorV);
  Lattice(set, "TD_12L_P_12.FLT", kCadParallelRLCH, kCadSeriesLRCV);

  LinkwitzTransformer(set);

  // Q-Boost: the equalizer alone, with its load.
  {
    Template& t = set.Add("QB_A_12.FLT", TemplateKind::kFilter);
    constexpr int32_t kLine = 100, kRail = 300;
    Sheet s;
    s.Put(0, kCadInput, 40, kLine);
    Path(s, {{40, kLine}, {160, kLine}});
    const Point out = Equalizer(s, {1, 3, 2}, 160, kLine, kRail);
    Path(s, {out, {out.x + 100, out.y}});
    LoadAt(s, 4, out.x + 100, out.y, kRail, 1000.0f);
    Path(s, {{120, kRail}, {out.x + 100, kRail}});
    s.Put(5, kCadGround, 120, kRail);
    s.Emit(t);
    t.DriverNodes(1, NodeAt(out.x, out.y), NoNode());
  }

  // Biquads of two integrators and an inverter in a loop: the lossy integrator (parallel R-C
  // feedback) gives the band-pass, the second integrator the low-pass, the inverter closes
  // the loop. The third has the inverter (rows 3, 4, 6) ahead of the integrator (rows 8, 9),
  // fed at two summing nodes: Ro Qo / Go into the lossy integrator and Ro / Go (row 13) into
  // the inverter. The band-pass and low-pass parts of the loop cancel at the inverter's
  // output, which leaves -Go s^2 / (s^2 + s w / Qo + w^2) there.
  const Biquad biquads[] = {
      {"BIQAD_2ND_1_12.FLT",
       {{1, 2, 5, kCadParallelRCH}, {3, 4, 9, kCadCapacitorH}, {6, 7, 8, kCadResistorH}},
       10,
       11,
       12,
       0,
       -1},
      {"BIQAD_2ND_2_12.FLT",
       {{1, 2, 5, kCadParallelRCH}, {3, 4, 6, kCadCapacitorH}, {8, 7, 9, kCadResistorH}},
       10,
       11,
       12,
       1,
       -1},
      {"BIQAD_2ND_3_12.FLT",
       {{1, 2, 5, kCadParallelRCH}, {3, 4, 6, kCadResistorH}, {8, 7, 9, kCadCapacitorH}},
       10,
       11,
       12,
       1,
       13},
  };
  for (const Biquad& b : biquads) DrawBiquad(set, b);

  // Notched fourth-order ladders: the second branch is a series L-C to ground that resonates
  // at the cut-off divided by (low-pass) or times (high-pass) the k-ratio.
  Ladder(set, "NOTCH_LP_P24_12.FLT",
         {SeriesL(1), ShuntSeriesRlc(2), SeriesL(3), ShuntC(4), Load(5)}, {6});
  Ladder(set, "NOTCH_HP_P24_12.FLT",
         {SeriesC(1), ShuntSeriesRlc(2), SeriesC(3), ShuntL(4), Load(5)}, {6});

  // Shelving stages: an inverting stage of gain -(feedback)/(input). Low-pass: 10 k input
  // (row 3), feedback R0 in series with R1 parallel C (rows 0, 1, 2), drawn one above the
  // other. High-pass: 10 k feedback (row 3), input R2 (row 2) in parallel with C (row 0) in
  // series with R1 (row 1), drawn under it.
  ShelvingStage(
      set, "SHELV_LP_6.FLT", 100,
      [](Sheet& s, Point from, Point to) {
        s.Put(3, kCadResistorH, from.x, from.y);
        Path(s, {{from.x + 40, from.y}, to});
      },
      280,
      [](Sheet& s, Point from, Point to) {
        const int32_t pair = from.x + 140, above = from.y - 60;
        Path(s, {from, {from.x + 20, from.y}});
        s.Put(1, kCadResistorH, from.x + 20, from.y);
        Path(s, {{from.x + 60, from.y}, {pair, from.y}, {pair + 20, from.y}});
        Path(s, {from, {from.x, above}, {from.x + 20, above}});
        s.Put(2, kCadCapacitorH, from.x + 20, above);
        Path(s, {{from.x + 60, above}, {pair, above}, {pair, from.y}});
        s.Put(0, kCadResistorH, pair + 20, from.y);
        Path(s, {{pair + 60, from.y}, to});
      });
  ShelvingStage(
      set, "SHELV_HP_6.FLT", 240,
      [](Sheet& s, Point from, Point to) {
        const int32_t under = from.y + 80;
        Path(s, {from, {from.x + 70, from.y}});
        s.Put(2, kCadResistorH, from.x + 70, from.y);
        Path(s, {{from.x + 110, from.y}, to});
        Path(s, {from, {from.x, under}, {from.x + 20, under}});
        s.Put(0, kCadCapacitorH, from.x + 20, under);
        Path(s, {{from.x + 60, under}, {from.x + 120, under}});
        s.Put(1, kCadResistorH, from.x + 120, under);
        Path(s, {{from.x + 160, under}, {to.x, under}, to});
      },
      140,
      [](Sheet& s, Point from, Point to) {
        Path(s, {from, {from.x + 20, from.y}});
        s.Put(3, kCadResistorH, from.x + 20, from.y);
        Path(s, {{from.x + 60, from.y}, to});
      });
}

// Transient-perfect active 2-way: the equalizer driving the Sallen-Key low-pass (rows 4..8,
// way 1) and high-pass (rows 9..13, way 2). The ways' outputs are the buffers' outputs: the
// generator writes rows 1..13 only, and the reader takes no stored value, so the drawing has
// no load resistor.
KVTPL_FAMILY(SpecialCrossoverBlocks) {
  Template& t = set.Add("TP_2ND_12.CRS", TemplateKind::kCrossover);
  const TransientPerfectOutputs out = TransientPerfectBlock(t, false);
  t.DriverNodes(1, NodeAt(out.low.x, out.low.y), NoNode());
  t.DriverNodes(2, NodeAt(out.high.x, out.high.y), NoNode());
}

}  // namespace kvtpl
