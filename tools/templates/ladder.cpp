// The ladder drawing shared by the passive filter families and the notched ladders.
#include "tools/templates/ladder.h"

#include <algorithm>

#include "tools/templates/sheet.h"

namespace kvtpl {

using namespace kv;

namespace {
constexpr int32_t kLine = 100;  // y of the signal line
constexpr int32_t kRail = 180;  // y of the ground rail
}  // namespace

void Ladder(TemplateSet& set, const char* name, const std::vector<Step>& steps,
            const std::vector<int32_t>& grounds) {
  Template& t = set.Add(name, TemplateKind::kFilter);
  Sheet s;
  s.Put(0, kCadInput, 40, kLine);
  s.Wire(40, kLine, 60, kLine);
  int32_t x = 60;
  int32_t last_shunt = 0;   // type of the shunt branch at x, 0 when a series part ends there
  int32_t last_series = 0;  // type of the series part ending at x, 0 when a branch is there
  std::vector<int32_t> rail;
  for (const Step& step : steps) {
    if (!step.shunt) {
      if (last_shunt != 0) {
        const int32_t lead = LeadAfterShunt(last_shunt, step.type);
        s.Wire(x, kLine, x + lead, kLine);
        x += lead;
      }
      s.Put(step.row, step.type, x, kLine);
      s.Wire(x + 40, kLine, x + kLabelRoom, kLine);
      x += kLabelRoom;
      last_shunt = 0;
      last_series = step.type;
      continue;
    }
    const int32_t lead = last_shunt != 0 ? ShuntAfterShunt(last_shunt, step.type)
                                         : LeadBeforeShunt(last_series, step.type);
    if (lead != 0) {
      s.Wire(x, kLine, x + lead, kLine);
      x += lead;
    }
    s.Wire(x, kLine, x, kLine + 20);
    s.Put(step.row, step.type, x, kLine + 20);
    s.Wire(x, kLine + 60, x, kRail);
    rail.push_back(x);
    last_shunt = step.type;
    last_series = 0;
  }
  for (size_t i = 1; i < rail.size(); ++i) s.Wire(rail[i - 1], kRail, rail[i], kRail);
  for (size_t g = 0; g < grounds.size(); ++g)
    s.Put(grounds[g], kCadGround, rail[std::min(g, rail.size() - 1)], kRail);
  const int32_t load = steps.back().row;
  s.Values(load, 8.0f, 10.0f, 0.1f);
  for (const Step& step : steps)
    if (step.type == kCadParallelRLCV || step.type == kCadParallelRLV)
      s.Values(step.row, 10000.0f, 10.0f, 0.1f);
  s.Emit(t);
  t.DriverNodes(1, NodeAt(x, kLine), NoNode());
}

}  // namespace kvtpl
