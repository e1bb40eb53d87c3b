// The Butterworth (alignment 3) and Butterworth-Type (alignment 5) filter generators: passive
// ladders of 6 to 96 dB/oct, coupled and asymmetric band-passes, active sections of 12 to
// 24 dB/oct and two asymmetric active band-passes, from the Butterworth tables.
// Butterworth-Type differs in the passive band-passes.
#include "crossover/networks/alignment_rows.h"
#include "crossover/networks/filter_gen_shared.h"
#include "crossover/networks/filter_generators.h"
#include "crossover/networks/filter_inputs.h"

namespace kv {

using namespace filter_tables;
namespace al = alignment;

namespace {

// Turns a filter type and the selector's inputs into a plan: a template name and the values for
// its rows. Both planners refuse a load that is not positive, give an empty plan for types out of
// range and run the class check before SymbolsOf, because that check fills in the frequencies,
// centre and bandwidth. The Butterworth-Type planner builds a few band-passes itself and sends
// other types to the shared Butterworth function. The Build functions read the selector state,
// plan, store the converted frequencies and apply the plan.
constexpr Ld kSeriesR = 0.0001L;

void LowPass(FilterPlan& p, const Symbols& s, int32_t first, al::Coeffs k, Ld scale_l = 1,
             Ld scale_c = 1) {
  al::Ladder(p, first, k, true, s.R, s.fL, kSeriesR, scale_l, scale_c);
}
void HighPass(FilterPlan& p, const Symbols& s, int32_t first, al::Coeffs k, Ld scale_l = 1,
              Ld scale_c = 1) {
  al::Ladder(p, first, k, false, s.R, s.fH, kSeriesR, scale_l, scale_c);
}

al::ActiveInputs<Ld> ActiveOf(const Symbols& s) {
  return {s.wL, s.wH, s.Ro, s.Co, al::Butterworth18()};
}

void Butterworth(FilterPlan& p, int32_t type, const Symbols& s) {
  // Every inductor has 0.0001 ohm; the 18 dB/oct low-pass's last one 0.1 ohm.
  const al::PassiveInputs<Ld> in{s.R, s.fL, s.fH, s.fc, s.B, kSeriesR, kSeriesR, 0.1L};
  // The active builder goes first; a null name from it hands the type to the passive one.
  if (const char* name = al::ButterworthActive(p, type, ActiveOf(s)))
    p.template_name = name;
  else
    p.template_name = al::ButterworthPassive(p, type, in);
}

}  // namespace

FilterPlan PlanButterworthFilter(int32_t type, FilterGenInputs& in) {
  FilterPlan p;
  // The negated comparison also refuses a NaN load, which a plain `<= 0` test would let through.
  if (!(in.r_load > 0)) {
    p.message = kMsgEnterRLoad;
    return p;
  }
  if (type < 0 || type > 46) return p;
  p.message = CheckStandardFilterInputs(type, in);
  if (p.message != nullptr) return p;
  Butterworth(p, type, SymbolsOf(in));
  return p;
}

FilterPlan PlanButterworthTypeFilter(int32_t type, FilterGenInputs& in) {
  FilterPlan p;
  if (!(in.r_load > 0)) {
    p.message = kMsgEnterRLoad;
    return p;
  }
  if (type < 0 || type > 28) return p;  // 29 to 46: "Option Not Implemented"
  p.message = CheckStandardFilterInputs(type, in);
  if (p.message != nullptr) return p;
  const Symbols s = SymbolsOf(in);
  switch (type) {
    // The high-pass half of order n starts at row 1, the low-pass half at row n + 1 and the load
    // is row 2n + 1: 1, 3, 5 here, 1, 6, 11 for type 25 and 1, 7, 13 for type 26.
    case 9:
      p.template_name = "BP_P12_12.FLT";
      HighPass(p, s, 1, al::kButterworthHighPass2);
      LowPass(p, s, 3, al::kButterworthLowPass2);
      p.R(5, s.R);
      return p;
    // Types 10 and 11 use only the centre fc, not the two cut-offs, so 500 and 5000 Hz give the
    // same values as any other pair with a centre of about 1581 Hz.
    case 10:
      p.template_name = "BP_P18_b_12.FLT";
      al::Ladder(p, 1, al::kButterworthTypeBand3, true, s.R, s.fc, kSeriesR);
      p.R(7, s.R);
      return p;
    case 11:
      p.template_name = "BP_P24_12.FLT";
      al::MixedLadder(p, 1, al::kButterworthTypeBand4, al::kButterworthTypeBand4IsL, s.R, s.fc,
                      kSeriesR);
      p.R(9, s.R);
      return p;
    case 25:
      p.template_name = "BP_P30_12.FLT";
      HighPass(p, s, 1, al::kButterworthHighPass5);
      LowPass(p, s, 6, al::kButterworthLowPass5);
      p.R(11, s.R);
      return p;
    case 26:
      p.template_name = "BP_P36_12.FLT";
      HighPass(p, s, 1, al::kButterworthHighPass6);
      LowPass(p, s, 7, al::kButterworthLowPass6);
      p.R(13, s.R);
      return p;
    case 28: {
      Butterworth(p, type, s);
      // Row 7 receives only its inductance: drop the series resistance write.
      FilterPlan q;
      q.template_name = p.template_name;
      // Filtering keeps the plan order, so where a row and field are written twice the later value
      // still wins.
      for (int32_t i = 0; i < p.count; ++i)
        if (!(p.writes[i].row == 7 && p.writes[i].field == kFieldR))
          q.writes[q.count++] = p.writes[i];
      return q;
    }
    default:
      Butterworth(p, type, s);
      return p;
  }
}

int32_t BuildButterworthFilter() {
  FilterGenInputs in = CurrentFilterGenInputs();
  const FilterPlan plan = PlanButterworthFilter(FilterType, in);
  // Runs for a refused plan too, so frequencies converted before the refusal are kept.
  StoreFilterFrequencies(in);
  return ApplyFilterPlan(plan);
}

int32_t BuildButterworthTypeFilter() {
  FilterGenInputs in = CurrentFilterGenInputs();
  const FilterPlan plan = PlanButterworthTypeFilter(FilterType, in);
  StoreFilterFrequencies(in);
  return ApplyFilterPlan(plan);
}

}  // namespace kv
