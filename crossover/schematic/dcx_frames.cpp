#include "crossover/schematic/dcx_frames.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "store/cad_store.h"
#include "crossover/schematic/filter_module_transfer.h"

namespace kv {
namespace {

constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;
constexpr uint8_t kHeader[6] = {kSysExStart, 0x00, 0x20, 0x32, 0x00, 0x0E};
constexpr uint8_t kFunctionStart = 0x3F;
constexpr uint8_t kFunctionParameters = 0x20;

constexpr int32_t kModuleChannelBase = 5;  // "Channel 1" is device channel 5
constexpr int32_t kModuleChannelParam = 8;
constexpr int32_t kFirstBandParameter = 19;

// Device parameters of a module channel.
constexpr int32_t kParamElementGain = 2;
constexpr int32_t kParamDelayOn = 4;
constexpr int32_t kParamEqualiserOn = 6;
constexpr int32_t kParamHighPassCode = 66;
constexpr int32_t kParamHighPassFrequency = 67;
constexpr int32_t kParamLowPassCode = 68;
constexpr int32_t kParamLowPassFrequency = 69;
constexpr int32_t kParamPolarity = 73;
constexpr int32_t kParamDelay = 75;

// Truncates toward zero and limits to 0..8191; not-a-number gives 0.
int32_t TruncatedCode(double x) {
  if (!(x > 0.0)) return 0;
  if (x >= kDcxMaxValue) return kDcxMaxValue;
  return static_cast<int32_t>(x);
}

// Filter codes by configuration (0..9, the high-pass half repeats the low-pass one) and filter
// type (0 Bessel, 1 Butterworth, 2 Linkwitz); 0 = refused.
constexpr int32_t kFilterCodes[5][3] = {
    {0, 1, 0},  // 6 dB/oct
    {3, 2, 4},  // 12 dB/oct
    {0, 5, 0},  // 18 dB/oct
    {7, 6, 8},  // 24 dB/oct
    {0, 9, 10}  // 48 dB/oct
};

// A float parameter holding exactly the whole number 0..limit-1, or -1.
int32_t WholeCode(float v, int32_t limit) {
  for (int32_t c = 0; c < limit; ++c) {
    if (v == static_cast<float>(c)) return c;
  }
  return -1;
}

bool RefusedElementType(int32_t type) {
  return (type >= kCadCapacitorV && type <= kCadParallelRLCV) || type == kCadVariableResistorH ||
         (type >= kCadVariableInductorH && type <= kCadParallelRLV) || type == kCadSuperComponent ||
         type == kCadDifferentialAmpRight;
}

// The filter code of a low- or high-pass module (types 0..2), 0 when the device has none.
int32_t FilterCode(int32_t type, int32_t config) {
  if (config < 0) return 0;
  return kFilterCodes[config % 5][type];
}

bool IsEqualiser(int32_t type) {
  return type >= kFilterQParametric && type <= kFilterShelvingPlus12;
}

std::string ElementMessage(const char* format, int32_t a, int32_t b) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// The checks of the first walk: the element or option the device cannot take, a module with no
// valid channel, a fifth equaliser on one channel. Returns an empty text when all can be sent.
std::string RefusalOf(int32_t count) {
  std::array<int32_t, 3> bands{};
  for (int32_t i = 0; i < count; ++i) {
    const int32_t type = CadElements[i]->type;
    if (RefusedElementType(type)) return kDcxNotImplementedText;
    if (type != kCadFilterModule) continue;
    const float* p = CadValueRecords[i]->parameters;
    const int32_t channel = WholeCode(p[kModuleChannelParam], 3);
    if (channel < 0) {
      return ElementMessage(
          "Filter Module %d Has No DCX2496 Channel: choose Channel 1, 2 or 3 in its dialog", i, 0);
    }
    const int32_t ftype = WholeCode(p[kFilterParamType], 12);
    if (ftype >= kFilterBessel && ftype <= kFilterLinkwitz &&
        FilterCode(ftype, WholeCode(p[kFilterParamConfig], 10)) == 0) {
      return kDcxNotImplementedText;
    }
    if (IsEqualiser(ftype) && ++bands[channel] > kDcxEqualiserBands) {
      return ElementMessage(
          "Filter Module %d Is A Fifth Equaliser On Channel %d: the DCX2496 has four bands", i,
          channel + 1);
    }
  }
  return {};
}

void Add(std::vector<DcxFrame>& frames, std::initializer_list<DcxGroup> groups, bool step) {
  frames.push_back({BuildDcxParameterFrame(groups), step});
}

// Appends the frames of filter module `i` (whose checks passed); `bands` counts the channel's
// equalisers.
void AddModuleFrames(std::vector<DcxFrame>& frames, int32_t i, std::array<int32_t, 3>& bands) {
  const float* p = CadValueRecords[i]->parameters;
  const int32_t channel = WholeCode(p[kModuleChannelParam], 3);
  const int32_t ch = kModuleChannelBase + channel;
  const int32_t type = WholeCode(p[kFilterParamType], 12);
  const double fc = p[kFilterParamFc];
  const double gain = p[kFilterParamGain];
  if (type >= kFilterBessel && type <= kFilterLinkwitz) {
    const int32_t config = WholeCode(p[kFilterParamConfig], 10);
    const bool low = config < 5;
    Add(frames,
        {{ch, low ? kParamLowPassFrequency : kParamHighPassFrequency, DcxFrequencyCode(fc)},
         {ch, low ? kParamLowPassCode : kParamHighPassCode, FilterCode(type, config)}},
        true);
  } else if (IsEqualiser(type)) {
    const int32_t b = kFirstBandParameter + 5 * bands[channel]++;
    const int32_t q = DcxQualityCode(p[kFilterParamQ]);
    const int32_t g = DcxGainCode(gain);
    if (type == kFilterQParametric) {
      Add(frames,
          {{ch, kParamEqualiserOn, 1},
           {ch, b, DcxFrequencyCode(fc)},
           {ch, b + 1, q},
           {ch, b + 2, g},
           {ch, b + 3, 1}},
          true);
    } else {
      const bool high = type >= kFilterShelvingPlus6;
      const int32_t slope = (type == kFilterShelvingMinus12 || type == kFilterShelvingPlus12);
      Add(frames,
          {{ch, kParamEqualiserOn, 1},
           {ch, b, DcxFrequencyCode(DcxShelfCornerFrequency(type, fc, gain))},
           {ch, b + 1, q},
           {ch, b + 4, slope},
           {ch, b + 2, g},
           {ch, b + 3, high ? 2 : 0}},
          true);
    }
  }
  Add(frames, {{ch, kParamElementGain, DcxGainCode(p[kFilterParamElementGain])}}, false);
  Add(frames, {{ch, kParamDelayOn, 1}, {ch, kParamDelay, DcxDelayCode(p[kFilterParamDelay])}},
      false);
  Add(frames, {{ch, kParamPolarity, DcxPolarityCode(p[kFilterParamPolarity])}}, true);
}

void AddFinalFrame(std::vector<DcxFrame>& frames, bool step) {
  Add(frames, {{10, 3, 0}, {5, 3, 0}, {6, 3, 0}, {7, 3, 0}, {8, 3, 0}, {9, 3, 0}}, step);
}

}  // namespace

int32_t PackDcx2496Value(int32_t value, uint8_t out[2]) {
  const int32_t v = value < 0 ? 0 : (value > kDcxMaxValue ? kDcxMaxValue : value);
  out[0] = static_cast<uint8_t>(v / 128);
  out[1] = static_cast<uint8_t>(v % 128);
  return 0;
}

std::vector<uint8_t> BuildDcxStartFrame() {
  std::vector<uint8_t> f(kDcxStartFrameBytes, 0);
  for (int32_t k = 0; k < 6; ++k) f[k] = kHeader[k];
  f[6] = kFunctionStart;
  f[7] = 0x04;
  f[8] = 0x00;
  f[9] = kSysExEnd;
  return f;
}

std::vector<uint8_t> BuildDcxParameterFrame(const DcxGroup* groups, int32_t count) {
  if (count < 1 || count > kDcxMaxGroups) return {};
  std::vector<uint8_t> f(static_cast<size_t>(9 + 4 * count), 0);
  for (int32_t k = 0; k < 6; ++k) f[k] = kHeader[k];
  f[6] = kFunctionParameters;
  f[7] = static_cast<uint8_t>(count);
  for (int32_t g = 0; g < count; ++g) {
    uint8_t* at = f.data() + 8 + 4 * g;
    at[0] = static_cast<uint8_t>(groups[g].channel & 0x7F);
    at[1] = static_cast<uint8_t>(groups[g].parameter & 0x7F);
    PackDcx2496Value(groups[g].value, at + 2);
  }
  f[8 + 4 * count] = kSysExEnd;
  return f;
}

std::vector<uint8_t> BuildDcxParameterFrame(std::initializer_list<DcxGroup> groups) {
  return BuildDcxParameterFrame(groups.begin(), static_cast<int32_t>(groups.size()));
}

int32_t DcxFrequencyCode(double f_hz) {
  return TruncatedCode(106.66 * std::log10(f_hz) - 138.77);
}
int32_t DcxGainCode(double gain_db) {
  return TruncatedCode(10.0 * gain_db + 150.0);
}
int32_t DcxQualityCode(double q) {
  return TruncatedCode(20.0 * std::log10(q) + 20.0);
}
int32_t DcxDelayCode(double delay_ms) {
  return TruncatedCode(delay_ms * 344.4 * 0.5);
}
int32_t DcxPolarityCode(float polarity) {
  return polarity == 1.0f ? 0 : 1;
}

double DcxShelfCornerFrequency(int32_t filter_type, double fc_hz, double gain_db) {
  if (filter_type < kFilterShelvingMinus6 || filter_type > kFilterShelvingPlus12) return fc_hz;
  const bool six = filter_type == kFilterShelvingMinus6 || filter_type == kFilterShelvingPlus6;
  const double r = six ? 0.02443 : 0.01222;
  const double shift = std::fabs(gain_db) * r;
  const bool high = filter_type >= kFilterShelvingPlus6;
  return std::pow(10.0, std::log10(fc_hz) + (high ? shift : -shift));
}

std::vector<DcxFrame> BuildDcx2496Defaults() {
  std::vector<DcxFrame> f;
  f.push_back({BuildDcxStartFrame(), true});
  Add(f, {{0, 5, 1}, {5, 3, 1}, {6, 3, 1}, {7, 3, 1}, {8, 3, 1}, {9, 3, 1}, {10, 3, 1}}, false);
  Add(f, {{1, 2, 150}, {2, 2, 150}, {3, 2, 150}}, true);
  Add(f, {{1, 4, 0}, {2, 4, 0}, {3, 4, 0}}, false);
  Add(f, {{1, 6, 0}, {2, 6, 0}, {3, 6, 0}}, false);
  Add(f, {{1, 13, 0}, {2, 13, 0}, {3, 13, 0}}, true);
  Add(f, {{5, 2, 150}, {6, 2, 150}, {7, 2, 150}, {8, 2, 150}, {9, 2, 150}, {10, 2, 150}}, true);
  const double edges[3][2] = {{300.0, 30.0}, {3000.0, 300.0}, {20000.0, 3000.0}};
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t ch = kModuleChannelBase + k;
    Add(f,
        {{ch, kParamLowPassFrequency, DcxFrequencyCode(edges[k][0])},
         {ch, kParamHighPassFrequency, DcxFrequencyCode(edges[k][1])},
         {ch, kParamHighPassCode, 6},
         {ch, kParamLowPassCode, 6}},
        true);
  }
  for (int32_t parameter : {70, 6, 13, 73, 4}) {
    Add(f,
        {{5, parameter, 0},
         {6, parameter, 0},
         {7, parameter, 0},
         {8, parameter, 0},
         {9, parameter, 0},
         {10, parameter, 0}},
        true);
  }
  AddFinalFrame(f, false);
  return f;
}

DcxSyncSeries BuildDcx2496Sync() {
  DcxSyncSeries series;
  const int32_t count = CadElementListLength();
  series.message = RefusalOf(count);
  if (!series.message.empty()) {
    series.result = 1;
    return series;
  }
  std::vector<DcxFrame>& f = series.frames;
  f.push_back({BuildDcxStartFrame(), false});
  Add(f,
      {{0, 5, 1},
       {5, 3, 1},
       {6, 3, 1},
       {7, 3, 1},
       {8, 3, 1},
       {9, 3, 1},
       {10, 3, 1},
       {0, 9, 0},
       {0, 8, 1},
       {0, 20, 0}},
      true);
  Add(f, {{5, 66, 0}, {5, 68, 0}, {6, 66, 0}, {6, 68, 0}, {7, 66, 0}, {7, 68, 0}}, true);
  std::array<int32_t, 3> bands{};
  for (int32_t i = 0; i < count; ++i) {
    if (CadElements[i]->type == kCadFilterModule) AddModuleFrames(f, i, bands);
  }
  AddFinalFrame(f, false);
  return series;
}

}  // namespace kv
