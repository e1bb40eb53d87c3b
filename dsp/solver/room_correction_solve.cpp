// The room correction's targets, minimum-phase responses, EQs and filters. The Bode integral
// is the shared extend-and-transform of the minimum-phase tools; the EQ reaches the bins at
// their own frequencies, as the digital filter's and equalizer's designs do.
#include "dsp/solver/room_correction_solve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>

#include "dsp/solver/dsp_buffers.h"
#include "dsp/solver/fir_design.h"
#include "numerics/minimum_phase.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "shell/child_window_rules.h"
#include "store/preferences.h"

namespace kv {

RoomRippleSections RoomRippleSet = {
    {{"100.0", 1.0f, 1.0f}, {"500.0", 1.0f, 1.0f}, {"2500.0", 1.0f, 1.0f}}};

namespace room_correction_solve {

constexpr double kTwoPi = 6.283185307179586;  // the delays use the exact value
constexpr float kSingularShift = 0.08f;
constexpr int32_t kFirstWorkPoint = kHilbertBodeFirstGridPoint;  // work point of grid point 0

// A ripple as the level formula reads it: its centre parsed once per target.
struct PreparedRipple {
  double centre;
  double qz;
  double qp;
  bool flat;  // Qz = Qp, or a value the formula cannot take
};

PreparedRipple Prepare(const RoomRipple& r) {
  const double centre = ParseFieldNumber(r.centreText);
  const double qz = r.qz, qp = r.qp;
  const bool usable = centre > 0.0 && std::isfinite(centre) && qz > 0.0 && qp > 0.0 &&
                      std::isfinite(qz) && std::isfinite(qp);
  return {centre, qz, qp, !usable || qz == qp};
}

// 10 log10(a^2 + b^2 + 1e-16) of (s^2 + s/Qz + 1) / (s^2 + s/Qp + 1) at s = j f / centre.
double RippleLevelDb(const PreparedRipple& r, double hz) {
  if (r.flat) return 0.0;
  const double u = hz / r.centre;
  const double w = 1.0 - u * u;
  const double d = w * w + u * u / (r.qp * r.qp);
  const double a = (w * w + u * u / (r.qz * r.qp)) / d;
  const double b = w * (u / r.qz - u / r.qp) / d;
  return 10.0 * std::log10(a * a + b * b + 1e-16);
}

// Roll-off level in dB at f: 0 up to From, R log10(f / From) up to To, held above To.
double RollOffDb(double f, double from, double to, double perDecade) {
  double exponent = 0.0;
  if (f <= from)
    exponent = 0.0;
  else if (f <= to)
    exponent = 0.1 * perDecade * (std::log10(f) - std::log10(from));
  else
    exponent = 0.1 * perDecade * (std::log10(to) - std::log10(from));
  return 10.0 * std::log10(std::pow(10.0, exponent) + 1e-34);
}

int32_t BuildTarget(int32_t side) {
  RoomCorrectionRecord* r = RoomCorrection;
  if (r == nullptr) return 0;
  const double from = r->rollOffFromHz >= 1.0f ? double(r->rollOffFromHz) : 1.0;
  const double to = r->rollOffToHz >= 2.0f ? double(r->rollOffToHz) : 2.0;
  const double perDecade = r->rollOffDbPerDecade;
  const float* spl = r->Block(side, kRoomSpl);

  PreparedRipple ripples[kRoomRipples];
  for (int32_t n = 0; n < kRoomRipples; ++n) ripples[n] = Prepare(RoomRippleSet.ripple[n]);
  std::array<float, kRoomCurvePoints> target;
  for (int32_t j = 0; j < kRoomCurvePoints; ++j) {
    const double f = FrequencyGrid[j];
    double level = RollOffDb(f, from, to, perDecade) + double(spl[j]);
    for (const PreparedRipple& ripple : ripples) level += RippleLevelDb(ripple, f);
    target[size_t(j)] = static_cast<float>(level);
  }

  const RoomChannelTails& tails = r->tails[side];
  HbtExtension ext;
  ext.startCode = FrequencyRangeCodes[0];
  ext.stopCode = FrequencyRangeCodes[1];
  ext.firstPoint = kFirstWorkPoint;
  ext.hpStopHz = tails.highPassHz;
  ext.hpSlope = tails.highPassSlope;
  ext.lpStartHz = tails.lowPassHz;
  ext.lpSlope = tails.lowPassSlope;
  ext.singularShift = kSingularShift;
  std::fill_n(HbtWorkGrid.Row(1), kHilbertBodePoints, 0.0f);
  std::array<float, kHilbertBodePoints> phase;
  if (ExtendAndTransformHbt(ext, target, phase) != 0) return 0;

  const float* level = HbtWorkGrid.Row(1);
  float* re = r->Block(side, kRoomResponseRe);
  float* im = r->Block(side, kRoomResponseIm);
  for (int32_t j = 0; j < kRoomCurvePoints; ++j) {
    const size_t k = size_t(kFirstWorkPoint + j);
    const double m = std::pow(10.0, 0.05 * double(level[k]));
    re[j] = static_cast<float>(m * std::cos(double(phase[k])));
    im[j] = static_cast<float>(m * std::sin(double(phase[k])));
  }
  return 0;
}

// EQ = e^(-j theta) / H at every grid point, into the channel's EQ blocks and `eq`.
void ComputeEq(RoomCorrectionRecord& r, int32_t side, ComplexPair* eq) {
  const float* hr = r.Block(side, kRoomResponseRe);
  const float* hi = r.Block(side, kRoomResponseIm);
  float* er = r.Block(side, kRoomEqRe);
  float* ei = r.Block(side, kRoomEqIm);
  const double tauMs = r.delayMs[side];
  for (int32_t j = 0; j < kRoomCurvePoints; ++j) {
    const double a = hr[j], b = hi[j];
    const double d = a * a + b * b;
    // A response of 0 has no inverse: the point passes nothing.
    const double p = d > 0.0 ? a / d : 0.0;
    const double q = d > 0.0 ? -b / d : 0.0;
    const double theta = kTwoPi * double(FrequencyGrid[j]) * tauMs * 0.001;
    const double c = std::cos(theta), s = std::sin(theta);
    er[j] = static_cast<float>(p * c + q * s);
    ei[j] = static_cast<float>(q * c - p * s);
    eq[j] = {er[j], ei[j]};
  }
}

}  // namespace room_correction_solve

void ResetRoomRipples() {
  static constexpr const char* kCentres[kRoomRipples] = {"100.0", "500.0", "2500.0"};
  for (int32_t n = 0; n < kRoomRipples; ++n) {
    RoomRipple& r = RoomRippleSet.ripple[n];
    std::memset(r.centreText, 0, sizeof r.centreText);
    std::strncpy(r.centreText, kCentres[n], sizeof r.centreText - 1);
    r.qz = 1.0f;
    r.qp = 1.0f;
  }
}

double RoomRippleLevelDb(const RoomRipple& r, double hz) {
  return room_correction_solve::RippleLevelDb(room_correction_solve::Prepare(r), hz);
}

int32_t BuildLeftRoomTarget() {
  return room_correction_solve::BuildTarget(kRoomLeft);
}

int32_t BuildRightRoomTarget() {
  return room_correction_solve::BuildTarget(kRoomRight);
}

void BuildRoomCorrectionFilters() {
  BuildLeftRoomTarget();
  BuildRightRoomTarget();
  RoomCorrectionRecord* r = RoomCorrection;
  if (r == nullptr) return;
  const DspBuffers buffers = StoreDspBuffers();
  std::array<ComplexPair, kRoomCurvePoints> eq;
  for (int32_t side : {kRoomLeft, kRoomRight}) {
    room_correction_solve::ComputeEq(*r, side, eq.data());
    ComplexPair* bins = buffers.driverTransferBins[side];  // slot 1 left, slot 2 right
    if (bins == nullptr) continue;
    std::fill_n(bins, kRoomSpectrumBins, ComplexPair{0.0f, 0.0f});
    InterpolateGridOntoFirBins(eq.data(), FrequencyGrid, kRoomBinHz, bins, kRoomSpectrumBins);
    // The room's resonances ring longer than half the filter (a Q 5 mode at 60 Hz
    // decays by 1/e in 27 ms, 1270 taps): the taper spans all 8192 taps.
    DesignLinkPartitions(bins, SpectrumCompletion::Hermitian, FirWindowSet::CausalFull, side + 1);
  }
}

}  // namespace kv
