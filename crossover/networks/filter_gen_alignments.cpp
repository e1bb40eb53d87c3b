// The generators of the special alignments: Linkwitz, All-Pass, Bullock, Butterworth Qo/Fo and
// Q-Boost, the biquads, the notched and shelving networks, the active time delay and the
// passive lattices. Each takes the selector's current inputs, plans its values and carries the
// plan out with the shared apply step; the few messages the frame window owns (biquads, the
// shelving Co and component checks, the notched k-ratio, "Data Error") are shown here.
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "crossover/networks/filter_generators.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/filter_templates.h"
#include "crossover/schematic/network_calculators.h"
#include "crossover/solver/reference_network.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"

namespace kv {

namespace {

// ApplyFilterPlan with the plan's message shown by the frame when `frame_owned` says so.
int32_t ApplyPlan(const FilterPlan& plan, bool (*frame_owned)(const char*)) {
  if (!plan.Refused() || frame_owned == nullptr || !frame_owned(plan.message))
    return ApplyFilterPlan(plan);
  if (plan.template_name != nullptr && ReadFilterTemplate(plan.template_name) != 0) return 1;
  WarnFromFrame(plan.message);
  return 1;
}

bool AllFrameOwned(const char*) {
  return true;
}
bool ShelvingFrameOwned(const char* m) {
  return std::strcmp(m, kMsgEnterCo) == 0 || std::strcmp(m, kMsgComponentNotPositive) == 0;
}
bool NotchedFrameOwned(const char* m) {
  return std::strcmp(m, kMsgCheckKRatio) == 0;
}

// Runs a plan of the current inputs and keeps the frequencies it converted.
template <typename Planner>
int32_t Run(Planner plan_of, bool (*frame_owned)(const char*) = nullptr) {
  FilterGenInputs in = CurrentFilterGenInputs();
  const FilterPlan plan = plan_of(in);
  StoreFilterFrequencies(in);
  return ApplyPlan(plan, frame_owned);
}

}  // namespace

int32_t BuildLinkwitzFilter() {
  return Run([](FilterGenInputs& in) { return PlanLinkwitzFilter(FilterType, in); });
}

int32_t BuildAllPassFilter() {
  return Run([](FilterGenInputs& in) { return PlanAllPassFilter(FilterType, in); });
}

int32_t BuildBullockFilter() {
  return Run([](FilterGenInputs& in) { return PlanBullockFilter(FilterType, in); });
}

int32_t BuildButterworthQoFoFilter() {
  return Run([](FilterGenInputs& in) {
    FilterPlan plan = PlanButterworthQoFoFilter(FilterType, in);
    // The active sections replace a seed float, kept until the selector converts its text.
    FilterDesignInputs.co_active = in.co;
    FilterDesignInputs.ro_active = in.ro;
    return plan;
  });
}

int32_t BuildQBoostActive() {
  return Run(PlanQBoostActive);
}

int32_t BuildBiquadBandPass() {
  return Run(PlanBiquadBandPass, AllFrameOwned);
}
int32_t BuildBiquadLowPass() {
  return Run(PlanBiquadLowPass, AllFrameOwned);
}
int32_t BuildBiquadHighPass() {
  return Run(PlanBiquadHighPass, AllFrameOwned);
}

int32_t BuildNotchedFilter() {
  return Run([](FilterGenInputs& in) { return PlanNotchedFilter(FilterType, in); },
             NotchedFrameOwned);
}

int32_t BuildShelvingLowPass() {
  return Run(PlanShelvingLowPass, ShelvingFrameOwned);
}
int32_t BuildShelvingHighPass() {
  return Run(PlanShelvingHighPass, ShelvingFrameOwned);
}

int32_t BuildActiveTimeDelay(plat::Hwnd) {
  const FilterGenInputs in = CurrentFilterGenInputs();
  return ApplyPlan(PlanActiveTimeDelay(in), AllFrameOwned);
}

namespace {

// The lattice calculator's figures, each read whole in its range; false after the first
// refusal's message (nothing built).
bool LatticeFigures(std::initializer_list<std::pair<CalcFigure, float*>> figures) {
  for (const auto& [figure, value] : figures) {
    double v = 0.0;
    if (std::string fault = CalculatorTextFault(figure, &v); !fault.empty()) {
      WarnFromFrame(fault);
      return false;
    }
    *value = float(v);
  }
  return true;
}

}  // namespace

int32_t BuildPassiveLattice1(plat::Hwnd schematic) {
  ShowLatticeEntry(schematic);
  float r_load = 0.0f, fo = 0.0f;
  if (!LatticeFigures({{CalcFigure::kRload, &r_load}, {CalcFigure::kFo, &fo}})) return 1;
  return ApplyPlan(PlanPassiveLattice1(r_load, fo), AllFrameOwned);
}

int32_t BuildPassiveLattice2(plat::Hwnd schematic) {
  ShowLatticeEntry(schematic);
  float r_load = 0.0f, fo = 0.0f, q = 0.0f;
  if (!LatticeFigures(
          {{CalcFigure::kRload, &r_load}, {CalcFigure::kFo, &fo}, {CalcFigure::kQ, &q}}))
    return 1;
  return ApplyPlan(PlanPassiveLattice2(r_load, fo, q), AllFrameOwned);
}

}  // namespace kv
