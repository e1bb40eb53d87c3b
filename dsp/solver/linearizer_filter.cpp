// The linearizers' way sum and their phase-inverse FIR design.
#include "dsp/solver/linearizer_filter.h"

#include <cmath>
#include <numbers>

#include "dsp/solver/dsp_buffers.h"
#include "dsp/solver/fir_design.h"
#include "numerics/analog_filter.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"

namespace kv {

LinearizerWaySettings LinearizerWays = DefaultLinearizerWaySettings();
ComplexPair LinearizerSystemResponse[kGridPoints];

namespace linearizer_filter {

using Complex = std::complex<double>;

void SetSection(LinearizerSection& s, int32_t type, int32_t slope, const char* corner) {
  s.type = type;
  s.slope = slope;
  CopyFieldText(s.corner, sizeof s.corner, corner);
}

double TextValue(const char (&text)[kLinearizerTextBytes]) {
  return ParseFieldNumber(text);
}

// A section's value at f; 0 when it is OFF.
Complex SectionValue(const LinearizerSection& s, bool highPass, double f) {
  if (s.type == kSectionOff) return 0.0;
  float r[2];
  const float fc = float(TextValue(s.corner));
  if (highPass)
    HighPassSectionResponse(r, s.type, s.slope, fc, float(f));
  else
    LowPassSectionResponse(r, s.type, s.slope, fc, float(f));
  return {r[0], r[1]};
}

}  // namespace linearizer_filter

using namespace linearizer_filter;

LinearizerWaySettings DefaultLinearizerWaySettings() {
  LinearizerWaySettings w;
  SetSection(w.sections[0], kSectionButterworth, 3, "100");
  SetSection(w.sections[1], kSectionLinkwitz, 3, "2000");
  SetSection(w.sections[2], kSectionOff, 1, "200");
  SetSection(w.sections[3], kSectionOff, 1, "500");
  SetSection(w.sections[4], kSectionOff, 1, "500");
  SetSection(w.sections[5], kSectionOff, 1, "3000");
  SetSection(w.sections[6], kSectionLinkwitz, 3, "2000");
  SetSection(w.sections[7], kSectionButterworth, 1, "25000");
  SetSection(w.sections[8], kSectionOff, 1, "10000");
  for (LinearizerWay& way : w.ways) {
    CopyFieldText(way.delay, sizeof way.delay, "0.0");
    way.polarity = 1;
  }
  return w;
}

void TurnLinearizerSectionsOff(LinearizerWaySettings& settings) {
  for (LinearizerSection& s : settings.sections) s.type = kSectionOff;
}

bool LinearizerWaysSilent(const LinearizerWaySettings& settings) {
  for (int32_t way = 0; way < kLinearizerWayCount; ++way) {
    const int32_t highPass = 2 * way;
    const bool hasLowPass = highPass + 1 < kLinearizerSectionCount;
    const bool silent = settings.sections[highPass].type == kSectionOff ||
                        (hasLowPass && settings.sections[highPass + 1].type == kSectionOff);
    if (!silent) return false;
  }
  return true;
}

std::complex<double> LinearizerSystemValue(const LinearizerWaySettings& settings, double f) {
  Complex sum = 0.0;
  for (int32_t way = 0; way < kLinearizerWayCount; ++way) {
    const int32_t highPass = 2 * way;
    Complex w = SectionValue(settings.sections[highPass], true, f);
    if (highPass + 1 < kLinearizerSectionCount)
      w *= SectionValue(settings.sections[highPass + 1], false, f);
    if (w == 0.0) continue;
    const LinearizerWay& turn = settings.ways[way];
    const double theta = TextValue(turn.delay) * (f * 2.0 * std::numbers::pi) * 0.001;
    sum += double(turn.polarity) * w * Complex(std::cos(theta), -std::sin(theta));
  }
  return sum;
}

void ComputeLinearizerResponse(const LinearizerWaySettings& settings) {
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const Complex s = LinearizerSystemValue(settings, FrequencyGrid[i]);
    LinearizerSystemResponse[i] = {float(s.real()), float(s.imag())};
  }
}

int32_t DesignLinearizerFilter(const LinearizerWaySettings& settings, double fs) {
  const DspBuffers b = StoreDspBuffers();
  ComplexPair* bins = b.driverTransferBins[0];
  if (bins == nullptr || !b.Complete()) return 1;
  const double df = fs / kFirTaps;
  for (int32_t k = 0; k < kFirBins; ++k) {
    const double f = k == 0 ? 0.001 * df : k * df;
    const Complex s = LinearizerSystemValue(settings, f);
    const float phase = float(std::atan2(double(float(s.imag())), double(float(s.real()))));
    bins[k] = {float(std::cos(double(phase))), float(-std::sin(double(phase)))};
  }
  return DesignLinkPartitions(bins, SpectrumCompletion::OneSided, FirWindowSet::Causal, 1);
}

}  // namespace kv
