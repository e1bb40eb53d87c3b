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

// The settings with their texts parsed, once for a whole axis.
struct ParsedWays {
  int32_t type[kLinearizerSectionCount];
  int32_t slope[kLinearizerSectionCount];
  float corner[kLinearizerSectionCount];
  double delayMs[kLinearizerWayCount];
  double polarity[kLinearizerWayCount];
};

ParsedWays Parse(const LinearizerWaySettings& settings) {
  ParsedWays p;
  for (int32_t s = 0; s < kLinearizerSectionCount; ++s) {
    p.type[s] = settings.sections[s].type;
    p.slope[s] = settings.sections[s].slope;
    p.corner[s] = float(TextValue(settings.sections[s].corner));
  }
  for (int32_t w = 0; w < kLinearizerWayCount; ++w) {
    p.delayMs[w] = TextValue(settings.ways[w].delay);
    p.polarity[w] = settings.ways[w].polarity;
  }
  return p;
}

// A section's value at f; 0 when it is OFF.
Complex SectionValue(const ParsedWays& p, int32_t section, double f) {
  if (p.type[section] == kSectionOff) return 0.0;
  float r[2];
  if (IsLinearizerHighPass(section))
    HighPassSectionResponse(r, p.type[section], p.slope[section], p.corner[section], float(f));
  else
    LowPassSectionResponse(r, p.type[section], p.slope[section], p.corner[section], float(f));
  return {r[0], r[1]};
}

Complex SystemValue(const ParsedWays& p, double f) {
  Complex sum = 0.0;
  for (int32_t way = 0; way < kLinearizerWayCount; ++way) {
    const int32_t highPass = 2 * way;
    Complex w = SectionValue(p, highPass, f);
    if (highPass + 1 < kLinearizerSectionCount) w *= SectionValue(p, highPass + 1, f);
    if (w == 0.0) continue;
    if (p.delayMs[way] != 0.0) {
      const double theta = p.delayMs[way] * (f * 2.0 * std::numbers::pi) * 0.001;
      w *= Complex(std::cos(theta), -std::sin(theta));
    }
    sum += p.polarity[way] * w;
  }
  return sum;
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
  return SystemValue(Parse(settings), f);
}

void ComputeLinearizerResponse(const LinearizerWaySettings& settings) {
  const ParsedWays p = Parse(settings);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const Complex s = SystemValue(p, FrequencyGrid[i]);
    LinearizerSystemResponse[i] = {float(s.real()), float(s.imag())};
  }
}

int32_t DesignLinearizerFilter(const LinearizerWaySettings& settings, double fs) {
  const DspBuffers b = StoreDspBuffers();
  ComplexPair* bins = b.driverTransferBins[0];
  if (bins == nullptr || !b.Complete()) return 1;
  const ParsedWays p = Parse(settings);
  const double df = fs / kFirTaps;
  for (int32_t k = 0; k < kFirBins; ++k) {
    const double f = k == 0 ? 0.001 * df : k * df;
    const Complex s = SystemValue(p, f);
    const float phase = float(std::atan2(double(float(s.imag())), double(float(s.real()))));
    bins[k] = {float(std::cos(double(phase))), float(-std::sin(double(phase)))};
  }
  return DesignLinkPartitions(bins, SpectrumCompletion::OneSided, FirWindowSet::Causal, 1);
}

}  // namespace kv
