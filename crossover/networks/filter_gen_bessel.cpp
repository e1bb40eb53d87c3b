// The Bessel (alignment 1) and Bessel-Type (alignment 6) filter generators: passive ladders of
// 12 to 42 dB/oct, coupled or cascaded band-passes, unity-gain active sections of 12 to
// 24 dB/oct, from the Bessel tables. The two differ only in the passive band-passes.
#include "crossover/networks/alignment_rows.h"
#include "crossover/networks/filter_gen_shared.h"
#include "crossover/networks/filter_generators.h"
#include "crossover/networks/filter_inputs.h"

namespace kv {

using namespace filter_tables;

namespace {

// R(load), then the standard validation for types 0 to 28; types 29 to 46 are not built.
bool Validate(FilterPlan& p, int32_t type, FilterGenInputs& in) {
  if (!(in.r_load > 0)) {
    p.message = kMsgEnterRLoad;
    return false;
  }
  if (type < 0 || type > 28) return false;
  p.message = CheckStandardFilterInputs(type, in);
  return p.message == nullptr;
}

FilterPlan PlanBessel(int32_t type, FilterGenInputs& in, bool bessel_type) {
  FilterPlan p;
  if (!Validate(p, type, in)) return p;
  const Symbols s = SymbolsOf(in);
  // Inductors 0.0001 ohm; the angular high-pass ladders' 1e-05 ohm, the Bessel-Type 12 dB/oct
  // band-pass's low-pass inductor 0.001 ohm; the 42 dB/oct low-pass's last one the template's.
  const alignment::BesselInputs<Ld> bi{s.R,  s.fL, s.fH,  s.wL,  s.wH,  s.fc, s.B,
                                       s.Ro, s.Co, 1e-4L, 1e-5L, 1e-3L, false};
  p.template_name = alignment::BesselActive(p, type, bi);
  if (p.template_name == nullptr)
    p.template_name = alignment::BesselPassive(p, type, bi, bessel_type);
  return p;
}

}  // namespace

FilterPlan PlanBesselFilter(int32_t type, FilterGenInputs& in) {
  return PlanBessel(type, in, false);
}

FilterPlan PlanBesselTypeFilter(int32_t type, FilterGenInputs& in) {
  return PlanBessel(type, in, true);
}

int32_t BuildBesselFilter() {
  FilterGenInputs in = CurrentFilterGenInputs();
  const FilterPlan plan = PlanBesselFilter(FilterType, in);
  StoreFilterFrequencies(in);
  return ApplyFilterPlan(plan);
}

int32_t BuildBesselTypeFilter() {
  FilterGenInputs in = CurrentFilterGenInputs();
  const FilterPlan plan = PlanBesselTypeFilter(FilterType, in);
  StoreFilterFrequencies(in);
  return ApplyFilterPlan(plan);
}

}  // namespace kv
