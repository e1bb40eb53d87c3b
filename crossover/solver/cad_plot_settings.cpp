// The crossover plot control's settings read by the solves, with their start-up values.
#include "crossover/solver/cad_plot_settings.h"

#include "records/plot_scale_texts.h"
#include "records/record_text.h"

namespace kv {

PlotControlOptionsRecord PlotControlOptions;
int32_t ListeningWindowIndex = 0;
float CadReferenceResistance = 5.4f;
int32_t OverlapCurveFlags[kOverlapCurveCount] = {};
int32_t SharedPlotKind = 0;

namespace {

constexpr const char* kListeningWindowNames[kListeningWindowCount] = {
    "+/- 0deg",  "+/- 5deg",  "+/- 10deg", "+/- 15deg", "+/- 20deg", "+/- 25deg", "+/- 30deg",
    "+/- 35deg", "+/- 40deg", "+/- 45deg", "+/- 50deg", "+/- 55deg", "+/- 60deg", "+/- 65deg",
    "+/- 70deg", "+/- 75deg", "+/- 80deg", "+/- 85deg", "+/- 90deg"};

// The "Offset" field up to its end (a field without one is read no further than it holds).
std::string PlotOffsetText() {
  return std::string(FieldText(PlotControlOptions.plot_offset, sizeof PlotControlOptions.plot_offset));
}

int32_t BoundedWindow(int32_t index) {
  return index >= 0 && index < kListeningWindowCount ? index : 0;
}

}  // namespace

double PlotOffsetDb() {
  return PlotScaleTextValue(plot_scales::kPlotOffset, PlotOffsetText().c_str(), 0.0);
}

std::string PlotOffsetFault() {
  return PlotScaleTextFault(plot_scales::kPlotOffset, PlotOffsetText().c_str());
}

PolarSlotRange ListeningWindowRange() {
  const int32_t w = BoundedWindow(ListeningWindowIndex);
  return {18 - w, 19 + w};
}

const char* ListeningWindowName(int32_t index) {
  return kListeningWindowNames[BoundedWindow(index)];
}

void ResetCadPlotSettings() {
  PlotControlOptions = PlotControlOptionsRecord{};
  ListeningWindowIndex = 0;
  CadReferenceResistance = 5.4f;
  ResponsePlotMode = 1;
  for (int32_t& flag : OverlapCurveFlags) flag = 0;
  SharedPlotKind = 0;
}

}  // namespace kv
