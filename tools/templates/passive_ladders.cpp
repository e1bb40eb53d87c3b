// Passive filter templates: low- and high-pass ladders of 6 to 96 dB/oct, band-passes as a
// high-pass ladder followed by a low-pass ladder, the coupled "_c_" band-passes of series and
// parallel resonators, and the asymmetric "BPP" band-passes. Each ladder runs from the input
// terminal (row 0) along one line; shunt branches hang down to one ground rail; the load
// resistor is the last shunt branch and its top is the output of driver slot 1.
#include <vector>

#include "records/circuit_image.h"
#include "tools/templates/ladder.h"
#include "tools/templates/template_builder.h"

namespace kvtpl {
namespace {

using namespace kv;

// Rows first..first+n-1 of a low-pass (series L first) or high-pass (series C first) ladder.
void LowPassSteps(std::vector<Step>& out, int32_t first, int32_t n) {
  for (int32_t k = 0; k < n; ++k)
    out.push_back(k % 2 == 0 ? SeriesL(first + k) : ShuntC(first + k));
}
void HighPassSteps(std::vector<Step>& out, int32_t first, int32_t n) {
  for (int32_t k = 0; k < n; ++k)
    out.push_back(k % 2 == 0 ? SeriesC(first + k) : ShuntL(first + k));
}

// A plain ladder of `order` elements in rows 1..order, the load next, one ground after it.
void PlainLadder(TemplateSet& set, const char* name, bool low_pass, int32_t order) {
  std::vector<Step> steps;
  if (low_pass)
    LowPassSteps(steps, 1, order);
  else
    HighPassSteps(steps, 1, order);
  steps.push_back(Load(order + 1));
  Ladder(set, name, steps, {order + 2});
}

}  // namespace

KVTPL_FAMILY(PassiveLowAndHighPass) {
  // 6 dB/oct: the low-pass keeps row 2 for its ground, the high-pass has its load in row 2.
  Ladder(set, "LP_P6_12.FLT", {SeriesL(1), Load(3)}, {2});
  Ladder(set, "HP_P6_12.FLT", {SeriesC(1), Load(2)}, {3});
  const struct {
    const char* lp;
    const char* hp;
    int32_t order;
  } plain[] = {{"LP_P12_12.FLT", "HP_P12_12.FLT", 2}, {"LP_P18_12.FLT", "HP_P18_12.FLT", 3},
               {"LP_P24_12.FLT", "HP_P24_12.FLT", 4}, {"LP_P30_12.FLT", "HP_P30_12.FLT", 5},
               {"LP_P36_12.FLT", "HP_P36_12.FLT", 6}, {"LP_P42_12.FLT", "HP_P42_12.FLT", 7}};
  for (const auto& p : plain) {
    PlainLadder(set, p.lp, true, p.order);
    PlainLadder(set, p.hp, false, p.order);
  }
  // 48 dB/oct: ladder rows 1..8, grounds 9..12, load 13.
  for (bool low : {true, false}) {
    std::vector<Step> steps;
    if (low)
      LowPassSteps(steps, 1, 8);
    else
      HighPassSteps(steps, 1, 8);
    steps.push_back(Load(13));
    Ladder(set, low ? "LP_P48_12.FLT" : "HP_P48_12.FLT", steps, {9, 10, 11, 12});
  }
  // 96 dB/oct: ladder rows 1..8 then 15..22, grounds 9..12 and 14, load 13.
  for (bool low : {true, false}) {
    std::vector<Step> steps;
    if (low) {
      LowPassSteps(steps, 1, 8);
      LowPassSteps(steps, 15, 8);
    } else {
      HighPassSteps(steps, 1, 8);
      HighPassSteps(steps, 15, 8);
    }
    steps.push_back(Load(13));
    Ladder(set, low ? "LP_P96_12.FLT" : "HP_P96_12.FLT", steps, {9, 10, 11, 12, 14});
  }
}

KVTPL_FAMILY(PassiveBandPass) {
  Ladder(set, "BP_P6_12.FLT", {SeriesC(1), SeriesL(2), Load(3)}, {4});
  // High-pass ladder of n elements, then low-pass ladder of n elements.
  const struct {
    const char* name;
    int32_t order;
  } cascades[] = {{"BP_P12_12.FLT", 2},
                  {"BP_P18_12.FLT", 3},
                  {"BP_P24_12.FLT", 4},
                  {"BP_P30_12.FLT", 5},
                  {"BP_P36_12.FLT", 6}};
  for (const auto& c : cascades) {
    std::vector<Step> steps;
    HighPassSteps(steps, 1, c.order);
    LowPassSteps(steps, 1 + c.order, c.order);
    steps.push_back(Load(2 * c.order + 1));
    Ladder(set, c.name, steps, {2 * c.order + 2});
  }
  // The further 18 dB/oct band-pass sized at the centre frequency: a low-pass T (L, C, L)
  // followed by a high-pass T (C, L, C).
  Ladder(set, "BP_P18_b_12.FLT",
         {SeriesL(1), ShuntC(2), SeriesL(3), SeriesC(4), ShuntL(5), SeriesC(6), Load(7)}, {8});
  // Coupled band-passes: series resonators and parallel resonators in turn.
  const struct {
    const char* name;
    int32_t order;
  } coupled[] = {{"BP_P12_c_12.FLT", 2},
                 {"BP_P18_c_12.FLT", 3},
                 {"BP_P24_c_12.FLT", 4},
                 {"BP_P30_c_12.FLT", 5},
                 {"BP_P36_c_12.FLT", 6}};
  for (const auto& c : coupled) {
    std::vector<Step> steps;
    for (int32_t k = 0; k < c.order; ++k)
      steps.push_back(k % 2 == 0 ? SeriesRlc(k + 1) : ShuntRlc(k + 1));
    steps.push_back(Load(c.order + 1));
    Ladder(set, c.name, steps, {c.order + 2});
  }
}

KVTPL_FAMILY(PassiveAsymmetricBandPass) {
  // "BPPa_b": high-pass side of slope a and low-pass side of slope b merged into one ladder;
  // where both sides put a series element at the same place it is one series resonator, where
  // both put a shunt element it is one parallel resonator.
  const struct {
    const char* name;
    std::vector<Step> steps;
    int32_t ground;
  } bpp[] = {
      {"BPP6_12_12.FLT", {SeriesRlc(1), ShuntC(2), Load(3)}, 4},
      {"BPP6_18_12.FLT", {SeriesRlc(1), ShuntC(2), SeriesL(3), Load(4)}, 5},
      {"BPP6_24_12.FLT", {SeriesRlc(1), ShuntC(2), SeriesL(3), ShuntC(4), Load(5)}, 6},
      {"BPP12_6_12.FLT", {SeriesRlc(1), ShuntRl(2), Load(3)}, 4},
      {"BPP12_18_12.FLT", {SeriesRlc(1), ShuntRlc(2), SeriesL(3), Load(4)}, 5},
      {"BPP12_24_12.FLT", {SeriesRlc(1), ShuntRlc(2), SeriesL(3), ShuntC(4), Load(5)}, 6},
      {"BPP18_6_12.FLT", {SeriesRlc(1), ShuntRl(2), SeriesC(3), Load(4)}, 5},
      {"BPP18_12_12.FLT", {SeriesRlc(1), ShuntRlc(2), SeriesC(3), Load(4)}, 5},
      {"BPP18_24_12.FLT", {SeriesRlc(1), ShuntRlc(2), SeriesRlc(3), ShuntC(4), Load(5)}, 6},
      {"BPP24_6_12.FLT", {SeriesRlc(1), ShuntRl(2), SeriesC(3), ShuntRl(4), Load(5)}, 6},
      {"BPP24_12_12.FLT", {SeriesRlc(1), ShuntRlc(2), SeriesC(3), ShuntRl(4), Load(5)}, 6},
      {"BPP24_18_12.FLT", {SeriesRlc(1), ShuntRlc(2), SeriesRlc(3), ShuntRl(4), Load(5)}, 6},
  };
  for (const auto& b : bpp) Ladder(set, b.name, b.steps, {b.ground});
}

}  // namespace kvtpl
