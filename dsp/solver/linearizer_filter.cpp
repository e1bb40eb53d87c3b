// The linearizers' way sum and their phase-inverse FIR design.
#include "dsp/solver/linearizer_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "dsp/solver/dsp_buffers.h"
#include "dsp/solver/fir_design.h"
#include "numerics/fft.h"
#include "numerics/analog_filter.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "store/preferences.h"

namespace kv {

LinearizerWaySettings LinearizerWays = DefaultLinearizerWaySettings();
ComplexPair LinearizerSystemResponse[kGridPoints];
ComplexPair HbtCorrectionCurve[kGridPoints];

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
  double gain[kLinearizerWayCount];  // linear, the advanced screen's way gains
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
    p.gain[w] = std::pow(10.0, 0.05 * TextValue(settings.ways[w].gain));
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

// Way `way` at f turned by its delay and polarity; `advanced` drops the enclosure's high-pass
// from the woofer way and applies the way's gain.
Complex WayValue(const ParsedWays& p, int32_t way, double f, bool advanced) {
  const int32_t highPass = 2 * way;
  // The enclosure's high-pass is no crossover section: OFF leaves the woofer way without it.
  const bool noEnclosure = way == kWooferWay && (advanced || p.type[highPass] == kSectionOff);
  Complex w = noEnclosure ? 1.0 : SectionValue(p, highPass, f);
  if (highPass + 1 < kLinearizerSectionCount) w *= SectionValue(p, highPass + 1, f);
  if (w == 0.0) return w;
  if (p.delayMs[way] != 0.0) {
    const double theta = p.delayMs[way] * (f * 2.0 * std::numbers::pi) * 0.001;
    w *= Complex(std::cos(theta), -std::sin(theta));
  }
  w *= p.polarity[way];
  return advanced ? w * p.gain[way] : w;
}

Complex SystemValue(const ParsedWays& p, double f) {
  Complex sum = 0.0;
  for (int32_t way = 0; way < kLinearizerWayCount; ++way) sum += WayValue(p, way, f, false);
  return sum;
}

Complex AdvancedValue(const ParsedWays& p, const LinearizerNotch& notch, double f) {
  Complex sum = 0.0;
  for (int32_t way = 0; way < kLinearizerWayCount; ++way) sum += WayValue(p, way, f, true);
  return notch.valid ? sum * LinearizerNotchValue(notch, f) : sum;
}

// Whether ways `first`..5 are silent: each holds an OFF section (the super tweeter its
// high-pass).
bool WaysSilentFrom(const LinearizerWaySettings& settings, int32_t first) {
  for (int32_t way = first; way < kLinearizerWayCount; ++way) {
    const int32_t highPass = 2 * way;
    const bool hasLowPass = highPass + 1 < kLinearizerSectionCount;
    const bool highPassOff = way != kWooferWay && settings.sections[highPass].type == kSectionOff;
    const bool silent =
        highPassOff || (hasLowPass && settings.sections[highPass + 1].type == kSectionOff);
    if (!silent) return false;
  }
  return true;
}

// The last minimum-phase response M with what it was made from: the record, its SPL curve and
// efficiency text, the tails and the frequency range. "HBT Corrections" and "System Phase EQ"
// both need M; the second repeats the Bode integral only when one of these changed.
struct MinimumPhaseMemo {
  bool held = false;
  const DriverRecord* record = nullptr;
  float spl[kGridPoints] = {};
  char efficiency[sizeof(std::declval<DriverRecord&>().parameters.efficiency)] = {};
  MinimumPhaseTails tails;
  int32_t startCode = -1, stopCode = -1;
  ComplexPair m[kGridPoints] = {};
};
MinimumPhaseMemo g_minimumPhaseMemo;

bool MemoMatches(const MinimumPhaseMemo& memo, const DriverRecord* record,
                 const MinimumPhaseTails& tails) {
  const MinimumPhaseTails& t = memo.tails;
  return memo.held && record != nullptr && memo.record == record &&
         memo.startCode == FrequencyRangeCodes[0] && memo.stopCode == FrequencyRangeCodes[1] &&
         t.to == tails.to && t.toSlope == tails.toSlope && t.from == tails.from &&
         t.fromSlope == tails.fromSlope &&
         std::memcmp(memo.spl, record->curves.spl_db, sizeof memo.spl) == 0 &&
         std::memcmp(memo.efficiency, record->parameters.efficiency, sizeof memo.efficiency) == 0;
}

// M := 1, then the current record's minimum-phase response with `tails` into
// EnclosureTransferBuffer, taken from the memo when nothing it depends on changed.
void LinearizerMinimumPhase(const MinimumPhaseTails& tails) {
  MinimumPhaseMemo& memo = g_minimumPhaseMemo;
  const DriverRecord* record = CurrentDriverRecord;
  if (MemoMatches(memo, record, tails)) {
    std::copy_n(memo.m, kGridPoints, EnclosureTransferBuffer);
    return;
  }
  std::fill_n(EnclosureTransferBuffer, kGridPoints, ComplexPair{1.0f, 0.0f});
  memo.held = ComputeDriverMinimumPhaseResponse(0, tails) == 0 && record != nullptr;
  if (!memo.held) return;
  memo.record = record;
  std::memcpy(memo.spl, record->curves.spl_db, sizeof memo.spl);
  std::memcpy(memo.efficiency, record->parameters.efficiency, sizeof memo.efficiency);
  memo.tails = tails;
  memo.startCode = FrequencyRangeCodes[0];
  memo.stopCode = FrequencyRangeCodes[1];
  std::copy_n(EnclosureTransferBuffer, kGridPoints, memo.m);
}

int32_t g_lastLead = kFirRotationTaps;
EqualizerBoostLimit g_correctionLimit;
FirPlayedMiss g_lastMiss;
std::vector<float> g_lastTaps;  // the last design's taps, as link 1 holds them

// A cut of the last design's impulse: its lead and taps.
struct LinearizerCut {
  int32_t lead = kFirRotationTaps;
  std::vector<float> taps;
};
std::vector<LinearizerCut> g_cuts;  // the last design's cuts, until its judge has chosen
std::vector<float> g_impulse;        // the last design's impulse read whole, for its need

// The filter's spectrum sampled 8 times as densely as its taps' own transform: bin k (k = 0 ..
// kLinearizerDenseBins - 1) at k fs / kLinearizerDensePoints. Its impulse spans 8 times the taps,
// so a correction that reaches further back than the taps is read whole before they are cut.
constexpr int32_t kLinearizerDensePoints = 8 * kFirTaps;
constexpr int32_t kLinearizerDenseBins = kLinearizerDensePoints / 2;

// The one-sided spectrum `x` (kLinearizerDenseBins bins) into link 1 with the lead it needs. Only
// the real parts of the transform become taps, so every bin plays at half its value, but bin 0
// (which has no mirror) would play at its full value: a constant of half bin 0 over all the taps,
// which the windows shape into a ripple across the bass (0.6 dB / 4 degrees between 50 and 100 Hz
// under a +12 dB bass shelf). Bin 0 therefore goes in at half its value, and 0 Hz plays at one
// half like the rest. The lead is read from the spectrum faded out above fs / 16 (a raised cosine
// to 0 at fs / 4): the step a phase leaves at fs / 2, or the advanced design's target where the
// grid stops, rings for the whole span at the top of the band and holds nothing of the bass the
// lead is for.
//
// The taps are cut with that lead from the impulse read whole, and from it wrapped round onto the
// taps' own span (the taps' own transform then holds the bins at their frequencies, which keeps a
// ring that no lead holds, such as an odd order's quarter turn at 0 Hz, true at the lowest bins);
// where the taps cannot hold the lead and ring-out it needs, also with the longest lead they take
// and with the lead in their middle. The design's judge (JudgeLastTaps) keeps the cut that plays
// it best; the first stands until then.
int32_t DesignWithLead(const ComplexPair* x) {
  const DspBuffers b = StoreDspBuffers();
  g_cuts.clear();
  if (x == nullptr || !b.Complete()) return 1;
  std::vector<float> h(2 * size_t(kLinearizerDensePoints), 0.0f);
  std::copy_n(&x[0].re, 2 * size_t(kLinearizerDenseBins), h.begin());
  h[0] *= 0.5f;
  h[1] *= 0.5f;
  std::vector<float> faded = h;
  constexpr int32_t kFadeFrom = kLinearizerDenseBins / 8, kFadeTo = kLinearizerDenseBins / 2;
  for (int32_t k = kFadeFrom; k < kLinearizerDenseBins; ++k) {
    const double u = std::min(double(k - kFadeFrom) / double(kFadeTo - kFadeFrom), 1.0);
    const float fade = float(0.5 + 0.5 * std::cos(std::numbers::pi * u));
    faded[2 * size_t(k)] *= fade;
    faded[2 * size_t(k) + 1] *= fade;
  }
  for (std::vector<float>* v : {&h, &faded})
    ComplexFft(2 * kLinearizerDensePoints, 1, v->data(), SharedFftWorkAreas.ip,
               SharedFftWorkAreas.w);
  g_lastMiss = FirPlayedMiss{};
  g_lastMiss.split = FirLeadSplitForImpulse(faded.data(), kLinearizerDensePoints, kLeadEnergyShare);
  const FirLeadSplit& split = g_lastMiss.split;
  std::vector<float> wrapped(2 * size_t(kFirTaps), 0.0f);
  for (int32_t n = 0; n < kLinearizerDensePoints; ++n)
    wrapped[2 * size_t(n % kFirTaps)] += h[2 * size_t(n)];
  std::vector<int32_t> leads{split.lead};
  if (!split.held)
    for (const int32_t more : {std::min(split.neededLead, kFirMaxLeadTaps), kFirTaps / 2})
      if (std::find(leads.begin(), leads.end(), more) == leads.end()) leads.push_back(more);
  for (const int32_t lead : leads)
    for (const auto& [impulse, points] : {std::pair{&h, kLinearizerDensePoints},
                                          std::pair{&wrapped, kFirTaps}}) {
      LinearizerCut cut{lead, std::vector<float>(kFirTaps, 0.0f)};
      if (CutTapsFromImpulse(impulse->data(), points, lead, FirLeadOnset::Taps32,
                             cut.taps.data()) != 0) {
        // A transfer that is not finite: the link is silent.
        g_cuts.clear();
        g_lastTaps.clear();
        std::fill(cut.taps.begin(), cut.taps.end(), 0.0f);
        DesignLinkFromTaps(cut.taps.data(), 1);
        return 1;
      }
      g_cuts.push_back(std::move(cut));
    }
  g_lastLead = g_cuts[0].lead;
  g_lastTaps = g_cuts[0].taps;
  g_impulse = std::move(h);
  return DesignLinkFromTaps(g_lastTaps.data(), 1);
}

// Where the last design's taps miss it, what its impulse needs, measured by what plays over the
// judged band (FirTapsNeed); the impulse is let go either way.
void MeasureLastNeed(double fs) {
  const double df = fs / kLinearizerDensePoints;
  if (!DescribeFirPlayedMiss(g_lastMiss).empty() && df > 0.0 &&
      g_impulse.size() == 2 * size_t(kLinearizerDensePoints))
    g_lastMiss.need =
        MeasureFirTapsNeed(g_impulse.data(), kLinearizerDensePoints,
                           int32_t(std::ceil(g_lastMiss.fromHz / df)),
                           int32_t(std::floor(g_lastMiss.toHz / df)));
  g_impulse.clear();
  g_impulse.shrink_to_fit();
}

// How taps cut with `lead` play, times `through` (what they correct) and the lead's delay back,
// against `want` (what the design says plays) at the frequencies `at` gives (rising), where
// `want` lies within 60 dB of its largest among them.
template <typename At, typename Through, typename Want>
FirPlayedMiss JudgeTaps(const LinearizerCut& cut, double fs, int32_t count, At at,
                        Through through, Want want) {
  FirPlayedMiss miss = g_lastMiss;
  miss.db = miss.degrees = 0.0;
  if (cut.taps.size() != size_t(kFirTaps) || count < 1) return miss;
  miss.fromHz = at(0);
  miss.toHz = at(count - 1);
  double top = 0.0;
  for (int32_t i = 0; i < count; ++i) top = std::max(top, std::abs(want(i)));
  for (int32_t i = 0; i < count; ++i) {
    const Complex w = want(i);
    if (!(std::abs(w) > 1e-3 * top)) continue;
    const double f = at(i);
    const Complex got = FirTapsResponse(cut.taps.data(), f, fs) * through(i) *
                        std::polar(1.0, 2.0 * std::numbers::pi * f * cut.lead / fs);
    if (!(std::abs(got) > 0.0) || !std::isfinite(std::abs(got))) {
      miss.db = 999.0;
      miss.degrees = 180.0;
      return miss;
    }
    miss.db = std::max(miss.db, std::fabs(20.0 * std::log10(std::abs(got / w))));
    miss.degrees =
        std::max(miss.degrees, std::fabs(std::arg(got / w)) * 180.0 / std::numbers::pi);
  }
  return miss;
}

// The last design's cuts judged, the one that misses least kept (in link 1, as the last taps and
// lead) and its miss as the last design's.
template <typename At, typename Through, typename Want>
void JudgeLastTaps(double fs, int32_t count, At at, Through through, Want want) {
  const auto score = [](const FirPlayedMiss& m) {
    return std::max(m.db / kFirPlayedMissDb, m.degrees / kFirPlayedMissDegrees);
  };
  size_t best = 0;
  FirPlayedMiss bestMiss;
  for (size_t c = 0; c < g_cuts.size(); ++c) {
    const FirPlayedMiss miss = JudgeTaps(g_cuts[c], fs, count, at, through, want);
    if (c == 0 || score(miss) < score(bestMiss)) {
      best = c;
      bestMiss = miss;
    }
  }
  if (g_cuts.empty()) return;
  g_lastMiss = bestMiss;
  if (best != 0) {
    g_lastLead = g_cuts[best].lead;
    g_lastTaps = g_cuts[best].taps;
    DesignLinkFromTaps(g_lastTaps.data(), 1);
  }
  g_cuts.clear();
}

// The band the linearizers claim: from 20 Hz to 20 kHz, below 0.45 fs.
constexpr double kLinearizerBandFromHz = 20.0;
constexpr double kLinearizerBandToHz = 20000.0;
constexpr double kAdvancedBandTopShare = 0.95;
double LinearizerBandTop(double fs) {
  return std::min(kLinearizerBandToHz, 0.45 * fs);
}

}  // namespace linearizer_filter

using namespace linearizer_filter;

int32_t LinearizerFilterLead() {
  return g_lastLead;
}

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
    CopyFieldText(way.gain, sizeof way.gain, "0.0");
  }
  CopyFieldText(w.ways[kSuperTweeterWay].gain, kLinearizerTextBytes, "2.0");
  CopyFieldText(w.notch.fo, sizeof w.notch.fo, "1000.0");
  CopyFieldText(w.notch.gain, sizeof w.notch.gain, "0.00");
  CopyFieldText(w.notch.q, sizeof w.notch.q, "1.00");
  return w;
}

void TurnLinearizerSectionsOff(LinearizerWaySettings& settings) {
  for (LinearizerSection& s : settings.sections) s.type = kSectionOff;
}

bool IsOddLinkwitzSection(const LinearizerSection& section) {
  return section.type == kSectionLinkwitz &&
         (section.slope == 0 || section.slope == 2 || section.slope == 4);
}

std::string LinearizerSectionFault(const LinearizerWaySettings& settings, int32_t firstSection) {
  for (int32_t s = std::max(firstSection, 0); s < kLinearizerSectionCount; ++s)
    if (IsOddLinkwitzSection(settings.sections[s])) return kLinearizerOddLinkwitzText;
  return {};
}

bool LinearizerWaysSilent(const LinearizerWaySettings& settings) {
  return WaysSilentFrom(settings, kWooferWay);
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

namespace {

struct LinearizerRange {
  const char* name;
  double low;
  double high;
  const char* unit;
  double least = 0.0;  // above 0: the smallest value taken other than 0 (off)
};
// The notch divides by its Q (r / Q and 1 / (r Q), squared): 0 (no notch) or a Q from 0.01, the
// last digit its "%.2f" text shows.
constexpr LinearizerRange kLinearizerRanges[] = {
    {"Fo", 1.0, 96000.0, "Hz"},         {"Delay", -1000.0, 1000.0, "ms"},
    {"Gain", -100.0, 100.0, "dB"},      {"Fo", 5.0, 96000.0, "Hz"},
    {"Gain", -40.0, 40.0, "dB"},        {"Q-factor", 0.0, 100.0, "", 0.01},
    {"To", 1.0, 98686.91, "Hz"},        {"From", 1.0, 98686.91, "Hz"},
    {"Slope", -200.0, 200.0, "dB"},
};

}  // namespace

std::string LinearizerTextFault(LinearizerValue which, const std::string& text, double* value) {
  const LinearizerRange& r = kLinearizerRanges[static_cast<int32_t>(which)];
  double number = 0.0;
  std::string fault =
      LeastValueTextFault(r.name, text.c_str(), r.low, r.least, r.high, r.unit, &number);
  if (fault.empty() && text.size() >= size_t{kLinearizerTextBytes})
    fault = std::string(r.name) + " " + text + " Too Long (At Most " +
            std::to_string(kLinearizerTextBytes - 1) + " Characters)";
  if (fault.empty() && value != nullptr) *value = number;
  return fault;
}

std::string LinearizerSettingsFault(const LinearizerWaySettings& settings) {
  const auto fault = [](LinearizerValue which, const char (&field)[kLinearizerTextBytes]) {
    return LinearizerTextFault(which, std::string(FieldText(field)));
  };
  for (const LinearizerSection& section : settings.sections)
    if (std::string f = fault(LinearizerValue::Corner, section.corner); !f.empty()) return f;
  for (const LinearizerWay& way : settings.ways) {
    if (std::string f = fault(LinearizerValue::Delay, way.delay); !f.empty()) return f;
    if (std::string f = fault(LinearizerValue::WayGain, way.gain); !f.empty()) return f;
  }
  const LinearizerNotchSettings& n = settings.notch;
  for (const auto& [which, field] : {std::pair{LinearizerValue::NotchFo, &n.fo},
                                     std::pair{LinearizerValue::NotchGain, &n.gain},
                                     std::pair{LinearizerValue::NotchQ, &n.q}})
    if (std::string f = fault(which, *field); !f.empty()) return f;
  return {};
}

LinearizerNotch ParseLinearizerNotch(const LinearizerNotchSettings& notch) {
  LinearizerNotch n;
  n.fo = std::max(TextValue(notch.fo), 5.0);
  n.gain = std::min(TextValue(notch.gain), 40.0);
  n.q = std::min(TextValue(notch.q), 100.0);
  n.valid = n.q > 0.0 && std::isfinite(n.fo) && std::isfinite(n.gain);
  return n;
}

std::complex<double> LinearizerNotchValue(const LinearizerNotch& notch, double f) {
  const double x = f / notch.fo;
  const double r = std::pow(10.0, 0.025 * notch.gain);
  const double qs = notch.gain >= 0.0 ? notch.q / r : notch.q * r;
  const double a = r / qs, b = 1.0 / (r * qs);
  const double u = 1.0 - x * x;
  const double d = b * b * x * x + u * u;
  return {(a * b * x * x + u * u) / d, u * x * (a - b) / d};
}

bool AdvancedLinearizerWaysSilent(const LinearizerWaySettings& settings) {
  return settings.sections[kWooferLowPass].type == kSectionOff &&
         WaysSilentFrom(settings, kUpperBassWay);
}

std::complex<double> AdvancedLinearizerSystemValue(const LinearizerWaySettings& settings,
                                                   double f) {
  return AdvancedValue(Parse(settings), ParseLinearizerNotch(settings.notch), f);
}

void ComputeAdvancedLinearizerResponse(const LinearizerWaySettings& settings) {
  const ParsedWays p = Parse(settings);
  const LinearizerNotch notch = ParseLinearizerNotch(settings.notch);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const Complex s = AdvancedValue(p, notch, FrequencyGrid[i]);
    LinearizerSystemResponse[i] = {float(s.real()), float(s.imag())};
  }
}

namespace linearizer_filter {

// The system filter of the parsed ways at rate `fs`, its bins built in `bins`: as
// DesignLinearizerFilter says.
int32_t DesignSystemFilter(const ParsedWays& p, double fs, ComplexPair* bins) {
  const double df = fs / kLinearizerDensePoints;
  for (int32_t k = 0; k < kLinearizerDenseBins; ++k) {
    const double f = k == 0 ? 0.001 * df : k * df;
    const Complex s = SystemValue(p, f);
    const float phase = float(std::atan2(double(float(s.imag())), double(float(s.real()))));
    bins[k] = {float(std::cos(double(phase))), float(-std::sin(double(phase)))};
  }
  const int32_t result = DesignWithLead(bins);
  if (result != 0) return result;
  // What the taps play through the sum, judged from 20 Hz in 1/48 octaves: one half at 0 degrees.
  const double top = LinearizerBandTop(fs);
  const int32_t count =
      int32_t(std::floor(48.0 * std::log2(top / kLinearizerBandFromHz) + 1e-9)) + 1;
  const auto at = [top, count](int32_t i) {
    return i == count - 1 ? top : kLinearizerBandFromHz * std::exp2(double(i) / 48.0);
  };
  std::vector<Complex> sums(size_t(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) sums[size_t(i)] = SystemValue(p, at(i));
  JudgeLastTaps(
      fs, count, at,
      [&sums](int32_t i) {
        const Complex s = sums[size_t(i)];
        return std::abs(s) > 0.0 ? s / std::abs(s) : Complex(0.0);
      },
      [&sums](int32_t i) { return Complex(std::abs(sums[size_t(i)]) > 0.0 ? 0.5 : 0.0); });
  MeasureLastNeed(fs);
  return 0;
}

// The last DesignLinearizerFilter: all it read (each section's type, slope and corner and each
// way's delay and polarity as the sum takes them, and the rate) and all it left (its result,
// the lead, the judge's miss and link 1's taps). A design cuts and judges up to six sets of
// 8192 taps at some 480 frequencies, and the screen's plot asks for one at every repaint; one
// whose inputs are those of the last takes its outcome from here. The advanced screen's design
// shares the last lead, miss and taps, and any screen may write link 1 in between, so a repeat
// puts all of them back.
struct SystemDesignMemo {
  bool held = false;
  ParsedWays ways{};
  double fs = 0.0;
  int32_t result = 1;
  int32_t lead = kFirRotationTaps;
  FirPlayedMiss miss;
  std::vector<float> taps;  // empty: the link was left silent
};
SystemDesignMemo g_systemDesign;
int32_t g_systemDesigns = 0;

// Whether `p` at `fs` are the inputs of the memo's design (bit for bit: a NaN delay repeats).
bool SystemDesignRepeats(const ParsedWays& p, double fs) {
  const SystemDesignMemo& m = g_systemDesign;
  const ParsedWays& q = m.ways;
  return m.held && std::memcmp(&m.fs, &fs, sizeof fs) == 0 &&
         std::memcmp(q.type, p.type, sizeof p.type) == 0 &&
         std::memcmp(q.slope, p.slope, sizeof p.slope) == 0 &&
         std::memcmp(q.corner, p.corner, sizeof p.corner) == 0 &&
         std::memcmp(q.delayMs, p.delayMs, sizeof p.delayMs) == 0 &&
         std::memcmp(q.polarity, p.polarity, sizeof p.polarity) == 0;
}

void KeepSystemDesign(const ParsedWays& p, double fs, int32_t result) {
  SystemDesignMemo& m = g_systemDesign;
  m.held = true;
  m.ways = p;
  m.fs = fs;
  m.result = result;
  m.lead = g_lastLead;
  m.miss = g_lastMiss;
  m.taps = g_lastTaps;
}

// The memo's design as the last one again, its taps in link 1 (silence when it left none).
int32_t RepeatSystemDesign() {
  const SystemDesignMemo& m = g_systemDesign;
  g_cuts.clear();
  g_lastLead = m.lead;
  g_lastMiss = m.miss;
  g_lastTaps = m.taps;
  if (m.taps.empty()) {
    const std::vector<float> silence(kFirTaps, 0.0f);
    DesignLinkFromTaps(silence.data(), 1);
  } else {
    DesignLinkFromTaps(m.taps.data(), 1);
  }
  return m.result;
}

}  // namespace linearizer_filter

int32_t LinearizerFilterDesignCount() {
  return g_systemDesigns;
}

int32_t DesignLinearizerFilter(const LinearizerWaySettings& settings, double fs) {
  const DspBuffers b = StoreDspBuffers();
  ComplexPair* bins = b.driverTransferBins[0];
  if (bins == nullptr || !b.Complete() || !(fs > 0.0)) return 1;
  if (!LinearizerSectionFault(settings, kEnclosureHighPass).empty()) return 2;
  const ParsedWays p = Parse(settings);
  if (SystemDesignRepeats(p, fs)) return RepeatSystemDesign();
  ++g_systemDesigns;
  const int32_t result = DesignSystemFilter(p, fs, bins);
  KeepSystemDesign(p, fs, result);
  return result;
}


const FirPlayedMiss& LinearizerFilterMiss() {
  return g_lastMiss;
}

std::string LinearizerFilterMissText() {
  return DescribeFirPlayedMiss(g_lastMiss);
}

void ResetHbtCorrectionCurve() {
  std::fill_n(HbtCorrectionCurve, kGridPoints, ComplexPair{1.0f, 0.0f});
}

void ComputeLinearizerCorrection(const MinimumPhaseTails& tails, ComplexPair* out) {
  if (EnclosureTransferBuffer == nullptr) return;
  LinearizerMinimumPhase(tails);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const Complex s(LinearizerSystemResponse[i].re, LinearizerSystemResponse[i].im);
    const Complex m(EnclosureTransferBuffer[i].re, EnclosureTransferBuffer[i].im);
    const Complex c = m / std::sqrt(std::norm(s) + 1e-13);
    const Complex inverse = std::conj(c) / std::norm(c);
    out[i] = {float(inverse.real()), float(inverse.imag())};
  }
  g_correctionLimit = LimitBoostOnGrid(out);
}

const EqualizerBoostLimit& LinearizerCorrectionLimit() {
  return g_correctionLimit;
}

std::complex<double> LinearizerMeasuredValue(int32_t i) {
  const DriverRecord* driver = CurrentDriverRecord;
  if (driver == nullptr) return 1.0;
  const double psi = double(driver->curves.spl_phase[i]) * 0.017455662616952940;
  return std::pow(10.0, (double(driver->curves.spl_db[i]) - 90.0) * 0.05) *
         Complex(std::cos(psi), std::sin(psi));
}

int32_t DesignAdvancedLinearizerFilter(const MinimumPhaseTails& tails, double fs,
                                       ComplexPair* product) {
  const DspBuffers b = StoreDspBuffers();
  ComplexPair* target = b.driverTransferBins[0];
  ComplexPair* correction = b.driverTransferBins[1];
  if (target == nullptr || correction == nullptr || !b.Complete() || !(fs > 0.0)) return 1;
  constexpr int32_t kBins = 131072, kReached = 65536;
  const double df = fs / kLinearizerDensePoints;
  std::vector<ComplexPair> curve(kGridPoints);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const Complex p =
        Complex(HbtCorrectionCurve[i].re, HbtCorrectionCurve[i].im) * LinearizerMeasuredValue(i);
    curve[size_t(i)] = {float(p.real()), float(p.imag())};
  }
  if (product != nullptr) std::copy(curve.begin(), curve.end(), product);
  // 1 + j0 over all 131072 bins, then 0 where the interpolation reaches.
  for (ComplexPair* bins : {target, correction}) {
    std::fill_n(bins, kReached, ComplexPair{0.0f, 0.0f});
    std::fill_n(bins + kReached, kBins - kReached, ComplexPair{1.0f, 0.0f});
  }
  InterpolateGridOntoFirBins(curve.data(), FrequencyGrid, df, target, kLinearizerDenseBins);
  ComputeLinearizerCorrection(tails, curve.data());
  InterpolateGridOntoFirBins(curve.data(), FrequencyGrid, df, correction, kLinearizerDenseBins);
  const int32_t result = BuildLinearizerFirFilter();
  if (result != 0) return result;
  // What the taps play through the driver as recorded (its measured response D), at the grid's
  // points from 20 Hz to the band's top (and 0.95 of the grid's last point: the bins above it are
  // 0, a wall whose ring the taps cannot hold), against what the screen promises: one half of
  // the target |S| times the stated roll-offs, at 0 degrees, on the record's level against the
  // level the design reads (the efficiency's offset: the median of |D| / |M| over the band; 1
  // without M).
  // Not against the design's own C2 e^(-j arg P) D, which carries its minimum-phase estimate M
  // where that stands off the record (at the grid's ends, where the tails replace it).
  const double top =
      std::min(LinearizerBandTop(fs), kAdvancedBandTopShare * double(FrequencyGrid[kGridPoints - 1]));
  int32_t first = 0, last = kGridPoints - 1;
  while (first < kGridPoints && FrequencyGrid[first] < kLinearizerBandFromHz) ++first;
  while (last >= first && FrequencyGrid[last] > top) --last;
  std::vector<double> ratios;
  for (int32_t i = first; i <= last && EnclosureTransferBuffer != nullptr; ++i) {
    const double m = std::hypot(double(EnclosureTransferBuffer[i].re),
                                double(EnclosureTransferBuffer[i].im));
    if (m > 0.0 && std::isfinite(m)) ratios.push_back(std::abs(LinearizerMeasuredValue(i)) / m);
  }
  double offset = 1.0;
  if (!ratios.empty()) {
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    offset = ratios[ratios.size() / 2];
  }
  const EqualizerBoostLimit limit = g_correctionLimit;
  JudgeLastTaps(
      fs, last - first + 1, [first](int32_t i) { return double(FrequencyGrid[first + i]); },
      [first](int32_t i) { return LinearizerMeasuredValue(first + i); },
      [first, offset, &limit](int32_t i) {
        const ComplexPair s = LinearizerSystemResponse[first + i];
        const double f = FrequencyGrid[first + i];
        return Complex(0.5 * offset * std::hypot(double(s.re), double(s.im)) *
                       std::abs(BoostLimitRollOff(limit, f)));
      });
  MeasureLastNeed(fs);
  return 0;
}

int32_t BuildLinearizerFirFilter() {
  const DspBuffers b = StoreDspBuffers();
  const ComplexPair* target = b.driverTransferBins[0];
  const ComplexPair* correction = b.driverTransferBins[1];
  if (target == nullptr || correction == nullptr || !b.Complete()) return 1;
  std::vector<ComplexPair> spectrum(kLinearizerDenseBins);
  for (int32_t k = 0; k < kLinearizerDenseBins; ++k) {
    const ComplexPair t = target[k];
    const float theta =
        t.re == 0.0f && t.im == 0.0f ? 0.0f : float(std::atan2(double(t.im), double(t.re)));
    const Complex x = Complex(correction[k].re, correction[k].im) *
                      Complex(std::cos(double(theta)), -std::sin(double(theta)));
    spectrum[size_t(k)] = {float(x.real()), float(x.imag())};
  }
  return DesignWithLead(spectrum.data());
}

}  // namespace kv
