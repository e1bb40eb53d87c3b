// The room correction's design against closed forms: a room of two analog peaking sections
// flattened by its filter, the target's roll-off, ripples and delay in the EQ, the tails and
// the grid placement in the work grid, and the bins and links the design writes.
#include "dsp/solver/room_correction_solve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/solver/fir_design.h"
#include "dsp/solver/tests/linearizer_closed_forms.h"
#include "dsp/solver/tests/store_blocks.h"
#include "numerics/minimum_phase.h"
#include "records/room_store.h"
#include "shell/child_window_rules.h"
#include "store/preferences.h"

namespace kv {
namespace room_correction_solve_test {

using Cx = std::complex<double>;
constexpr double kPiRcs = std::numbers::pi;

// (s^2 + s/Qz + 1) / (s^2 + s/Qp + 1) at s = j f / centre.
Cx RippleSection(double f, double centre, double qz, double qp) {
  const Cx s{0.0, f / centre};
  return (s * s + s / qz + 1.0) / (s * s + s / qp + 1.0);
}

// A peaking section of `gainDb` at its centre, minimum phase: Qz Qp = Q^2, Qp / Qz = gain.
Cx PeakingSection(double f, double centre, double gainDb, double q) {
  const double g = std::pow(10.0, gainDb / 20.0);
  return RippleSection(f, centre, q / std::sqrt(g), q * std::sqrt(g));
}

// The room: +8 dB at 63 Hz (Q 4) and -5 dB at 1.2 kHz (Q 2).
Cx RoomResponse(double f) {
  return PeakingSection(f, 63.0, 8.0, 4.0) * PeakingSection(f, 1200.0, -5.0, 2.0);
}

// The second-order Butterworth high-pass s^2 / (s^2 + sqrt(2) s + 1) at s = j f / corner.
Cx HighPass2(double f, double corner) {
  const Cx s{0.0, f / corner};
  return s * s / (s * s + std::sqrt(2.0) * s + 1.0);
}

// DTFT of the taps at f Hz (48 kHz), the phase turned by small steps.
Cx TapsResponse(const std::vector<double>& taps, double f) {
  const Cx step = std::polar(1.0, -2.0 * kPiRcs * f / 48000.0);
  Cx turn{1.0, 0.0}, sum{0.0, 0.0};
  for (size_t n = 0; n < taps.size(); ++n) {
    sum += taps[n] * turn;
    turn *= step;
    if (n % 512 == 511) turn = std::polar(1.0, -2.0 * kPiRcs * f * double(n + 1) / 48000.0);
  }
  return sum;
}

double LevelDb(Cx z) {
  return 20.0 * std::log10(std::abs(z));
}

// Legendre's chi function, the sum of z^(2k + 1) / (2k + 1)^2, for 0 <= z <= 1; above 1/2 from
// chi(z) + chi((1 - z) / (1 + z)) = pi^2 / 8 + ln(z) ln((1 + z) / (1 - z)) / 2.
double Chi2(double z) {
  if (z >= 1.0) return kPiRcs * kPiRcs / 8.0;
  if (z > 0.5)
    return kPiRcs * kPiRcs / 8.0 + 0.5 * std::log(z) * std::log((1.0 + z) / (1.0 - z)) -
           Chi2((1.0 - z) / (1.0 + z));
  double sum = 0.0, power = z;
  for (int32_t k = 0; power > 1e-17; ++k, power *= z * z)
    sum += power / double((2 * k + 1) * (2 * k + 1));
  return sum;
}

// The minimum phase (radians) at f of a level flat below `corner` and rising 6.02 dB per octave
// above it: (1 / pi) times the integral of ln coth(|u - u0| / 2) over u = ln f above the corner,
// (2 / pi) chi(f / corner) below it and pi / 2 - (2 / pi) chi(corner / f) above.
double Kink(double f, double corner) {
  if (f <= corner) return 2.0 / kPiRcs * Chi2(f / corner);
  return 0.5 * kPiRcs - 2.0 / kPiRcs * Chi2(corner / f);
}

// The largest level (dB) and phase (degrees) deviation of the taps times the room times the
// design's lead from 1, over `points` + 1 log-spaced frequencies from `lo` to
// `hi`, and where each lies.
struct Deviation {
  double db = 0.0, deg = 0.0, dbAt = 0.0, degAt = 0.0;
};
Deviation WorstDeviation(const std::vector<double>& taps, const std::function<Cx(double)>& room,
                         double lo, double hi, int32_t points) {
  Deviation d;
  for (int32_t n = 0; n <= points; ++n) {
    const double f = lo * std::pow(hi / lo, double(n) / points);
    const Cx total =
        TapsResponse(taps, f) * room(f) *
        std::polar(1.0, 2.0 * kPiRcs * f * double(RoomCorrectionFilterLead()) / 48000.0);
    const double db = std::abs(LevelDb(total));
    const double deg = std::abs(std::arg(total)) * 180.0 / kPiRcs;
    if (db > d.db) d.db = db, d.dbAt = f;
    if (deg > d.deg) d.deg = deg, d.degAt = f;
  }
  return d;
}

class RoomCorrectionSolve : public DspStoreTest {
 protected:
  void SetUp() override {
    DspStoreTest::SetUp();
    InitPreferenceWorkingValues();
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    ComputeSystemFrequencyGrid(4, 5, 800);
    std::memset(&record_, 0x5a, sizeof record_);
    RoomCorrection = &record_;
    InitRoomModelDefaults(4, 5);
    ResetRoomRipples();
  }
  void TearDown() override {
    RoomCorrection = nullptr;
    ResetRoomRipples();
  }

  // A flat target: roll-off 0 and both tails of `side` flat from the range's ends.
  void FlatTarget(int32_t side) {
    record_.rollOffDbPerDecade = 0.0f;
    record_.tails[side] = RoomChannelTails{0.0f, 0.0f, 1.0e6f, 0.0f};
  }

  // The left channel's room `room` on the grid with flat targets and its tail typed as `slope`
  // dB per octave from 20 Hz, the right channel flat; both designed.
  void DesignRollingOffRoom(const std::function<Cx(double)>& room, float slope) {
    FlatTarget(kRoomLeft);
    FlatTarget(kRoomRight);
    record_.tails[kRoomLeft].highPassSlope = slope;
    record_.tails[kRoomLeft].highPassHz = 20.0f;
    for (int32_t j = 0; j < kRoomCurvePoints; ++j)
      record_.Block(kRoomLeft, kRoomSpl)[j] = float(LevelDb(room(FrequencyGrid[j])));
    BuildRoomCorrectionFilters();
  }

  Cx Eq(int32_t side, int32_t j) const {
    return {record_.Block(side, kRoomEqRe)[j], record_.Block(side, kRoomEqIm)[j]};
  }
  Cx Response(int32_t side, int32_t j) const {
    return {record_.Block(side, kRoomResponseRe)[j], record_.Block(side, kRoomResponseIm)[j]};
  }

  // The grid point nearest to f.
  static int32_t NearestGridPoint(double f) {
    int32_t best = 0;
    for (int32_t j = 1; j < kRoomCurvePoints; ++j)
      if (std::abs(FrequencyGrid[j] - f) < std::abs(FrequencyGrid[best] - f)) best = j;
    return best;
  }

  RoomCorrectionRecord record_;
};

TEST_F(RoomCorrectionSolve, TheFilterFlattensAMinimumPhaseRoom) {
  FlatTarget(kRoomLeft);
  for (int32_t j = 0; j < kRoomCurvePoints; ++j)
    record_.Block(kRoomLeft, kRoomSpl)[j] = float(LevelDb(RoomResponse(FrequencyGrid[j])));
  BuildRoomCorrectionFilters();

  const Deviation d = WorstDeviation(LinkTaps(b_, 1), RoomResponse, 60.0, 9000.0, 150);
  EXPECT_LT(d.db, 0.5) << "at " << d.dbAt << " Hz";
  EXPECT_LT(d.deg, 12.0) << "at " << d.degAt << " Hz";
  std::printf("flattening: largest level deviation %.3f dB at %.1f Hz, phase %.2f deg at %.1f Hz\n",
              d.db, d.dbAt, d.deg, d.degAt);
}

// A +6 dB, Q 5 room mode at 60 Hz, flat below the band, corrected by its filter: the DTFT of
// the taps times the room's closed form times the design's lead of 100 samples is 1 within
// 0.3 dB and 5 degrees from 40 Hz to 18 kHz, and within 0.2 dB at the mode's centre (the mode
// rings for 1270 taps per 1/e: the taper keeps the whole filter length), on the fresh start's
// range and on 10 Hz to 20 kHz.
TEST_F(RoomCorrectionSolve, AQ5RoomModeIsCorrectedAtItsCentre) {
  const auto room = [](double f) { return PeakingSection(f, 60.0, 6.0, 5.0); };
  struct Range {
    int32_t start, stop;
  };
  for (const Range range : {Range{2, 7}, Range{3, 5}}) {
    SCOPED_TRACE(::testing::Message() << "range codes " << range.start << " " << range.stop);
    SetUp();
    FrequencyRangeCodes[0] = range.start;
    FrequencyRangeCodes[1] = range.stop;
    ComputeSystemFrequencyGrid(range.start, range.stop, 800);
    FlatTarget(kRoomLeft);
    for (int32_t j = 0; j < kRoomCurvePoints; ++j)
      record_.Block(kRoomLeft, kRoomSpl)[j] = float(LevelDb(room(FrequencyGrid[j])));
    BuildRoomCorrectionFilters();
    const std::vector<double> taps = LinkTaps(b_, 1);
    const Deviation d = WorstDeviation(taps, room, 40.0, 18000.0, 400);
    EXPECT_LT(d.db, 0.3) << "at " << d.dbAt << " Hz";
    EXPECT_LT(d.deg, 5.0) << "at " << d.degAt << " Hz";
    EXPECT_LT(WorstDeviation(taps, room, 60.0, 60.0, 1).db, 0.2) << "at the mode's centre";
  }
}

// Rooms corrected against their closed forms: the DTFT of the taps times the room times the
// design's lead is 1 within 0.3 dB and 5 degrees from 40 Hz to 18 kHz. A room that rolls off
// below the band (the Q 5 mode with a second-order high-pass at 35 Hz) has its tail typed as
// the room's own slope, 12 dB per octave, from the range's start: the correction inverts the
// high-pass in the band and returns to 0 dB below it (never the high-pass's boost without
// end), which costs a lead of its own (the room times the correction is a zero-phase return
// below the band, delayed); the mode alone with flat tails keeps the 100-tap lead.
TEST_F(RoomCorrectionSolve, ARoomThatRollsOffBelowTheBandIsCorrected) {
  struct Case {
    const char* name;
    std::function<Cx(double)> room;
    float highPassSlope;
    bool ownLead;
  };
  const Case cases[] = {
      {"mode and high-pass",
       [](double f) { return PeakingSection(f, 60.0, 6.0, 5.0) * HighPass2(f, 35.0); }, 12.0f,
       true},
      {"mode alone", [](double f) { return PeakingSection(f, 60.0, 6.0, 5.0); }, 0.0f, false},
  };
  struct Range {
    int32_t start, stop;
  };
  for (const Case& c : cases)
    for (const Range range : {Range{4, 5}, Range{3, 5}, Range{2, 7}}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", range codes " << range.start << " "
                                        << range.stop);
      SetUp();
      FrequencyRangeCodes[0] = range.start;
      FrequencyRangeCodes[1] = range.stop;
      ComputeSystemFrequencyGrid(range.start, range.stop, 800);
      DesignRollingOffRoom(c.room, c.highPassSlope);
      const std::vector<double> taps = LinkTaps(b_, 1);
      const Deviation d = WorstDeviation(taps, c.room, 40.0, 18000.0, 400);
      EXPECT_LT(d.db, 0.3) << "at " << d.dbAt << " Hz";
      EXPECT_LT(d.deg, 5.0) << "at " << d.degAt << " Hz";
      std::printf("%s %d-%d: lead %d, %.3f dB at %.1f Hz, %.2f deg at %.1f Hz\n", c.name,
                  range.start, range.stop, RoomCorrectionFilterLead(), d.db, d.dbAt, d.deg,
                  d.degAt);
      if (c.ownLead) {
        EXPECT_GT(RoomCorrectionFilterLead(), 100);
        EXPECT_LE(RoomCorrectionFilterLead(), kFirMaxLeadTaps);
        // No boost without end below the band: the high-pass's inverse would be +21.8 dB at
        // 10 Hz and +42.7 dB at 3 Hz; the filter returns to 0 dB within about an octave
        // below the band's start (20 Hz, where it is +10 dB).
        EXPECT_LT(LevelDb(TapsResponse(taps, 10.0)), 4.0);
        for (double f : {1.0, 3.0}) EXPECT_LT(LevelDb(TapsResponse(taps, f)), 1.0) << f << " Hz";
      } else {
        EXPECT_EQ(RoomCorrectionFilterLead(), 100);
      }
      // The right channel (flat) leads by as much: a pure delay of the common lead.
      const Deviation right = WorstDeviation(LinkTaps(b_, 2), [](double) { return Cx(1.0); },
                                             40.0, 18000.0, 60);
      EXPECT_LT(right.db, 0.05);
      EXPECT_LT(right.deg, 0.5);
    }
}

// Rooms with modes and dips over the high-pass a loudspeaker's bass rolls off with, below the band
// or inside it (Butterworth, second to eighth order, corners at 15 to 40 Hz), and under low-passes
// at 5 and 12 kHz, in both channels at once, each tail typed as its room's own slope from 20 Hz
// (one from 28 Hz; the low-passes' from 4 and 15 kHz), on ranges from 20 Hz, 10 Hz and 5 Hz: the
// taps' transform times the room's closed form, with the stated lead's delay
// taken back, either plays 1 within 0.5 dB and 5 degrees over the band the channel's line names
// (between its tails, from 21 Hz, and below 23.5 kHz, where the taps still play) or the line says
// by how much it misses, each figure within 10 % of the one measured here. The correction's phase
// comes from the design's straight tails, which leave the last dB of a corner near the band's
// bottom off the room (a Q 15 mode at 200 Hz and a Q 2 dip at 45 Hz over a second-order high-pass
// at 20 Hz, alone, play 27 degrees off at 21 Hz, where the line had said 12); the line says what
// the taps do to the room. A range that stops at 100 kHz was judged up to 97 kHz, far beyond what
// 48 kHz taps play; a room under a low-pass at 12 kHz, which plays 8 degrees off, was said to
// miss by 71. A lead past 4096 taps is taken where the ring-out still fits.
TEST_F(RoomCorrectionSolve, EachRoomPlaysItsCorrectionOrSaysItsMiss) {
  using Room = std::function<Cx(double)>;
  const auto hp = [](int32_t order, double f, double corner) {
    return linearizer_closed_forms::HighPass(order, f, corner);
  };
  // A room: the modes and dips (Hz, dB, Q) over a Butterworth high-pass, its order and corner.
  struct Mode {
    double hz, db, q;
  };
  const auto room = [&hp](int32_t order, double corner, std::vector<Mode> modes) -> Room {
    return [=](double f) {
      Cx h = hp(order, f, corner);
      for (const Mode& m : modes) h *= PeakingSection(f, m.hz, m.db, m.q);
      return h;
    };
  };
  const std::vector<Mode> dipAndNarrowMode = {{45.0, -4.0, 2.0}, {200.0, 9.0, 15.0}};
  const std::vector<Mode> modeAndDip = {{45.0, 8.0, 6.0}, {110.0, -6.0, 4.0}};
  const std::vector<Mode> lowModeAndDip = {{30.0, 9.0, 10.0}, {700.0, -6.0, 3.0}};
  const std::vector<Mode> lowDipAndPeak = {{35.0, -6.0, 4.0}, {2000.0, 4.0, 2.0}};
  struct Channel {
    const char* name;
    Room room;    // empty: flat
    float slope;  // dB per octave of the high-pass tail
    float tailHz = 20.0f;
    float lowPassHz = 1.0e6f;  // the low-pass tail: from the range's end, flat
    float lowPassSlope = 0.0f;
  };
  struct Case {
    Channel channel[2];
    int32_t start = 4, stop = 5;  // range codes: 20 Hz to 20 kHz
  };
  const Case cases[] = {
      {{{"sixth-order high-pass at 30 Hz (BW4 x BW2)",
         [&hp](double f) { return hp(4, f, 30.0) * hp(2, f, 30.0); }, 36.0f},
        {"a Q 6 mode at 45 Hz and a dip at 110 Hz over BW2 at 15 Hz", room(2, 15.0, modeAndDip),
         12.0f}}},
      {{{"Q 5 mode at 60 Hz over a BW4 high-pass at 40 Hz", room(4, 40.0, {{60.0, 6.0, 5.0}}),
         24.0f},
        {"a Q 10 mode at 30 Hz and a dip at 700 Hz over BW4 at 15 Hz", room(4, 15.0, lowModeAndDip),
         24.0f}},
       2,
       7},
      {{{"Q 5 mode at 60 Hz over a BW8 high-pass at 30 Hz", room(8, 30.0, {{60.0, 6.0, 5.0}}),
         48.0f},
        {"flat", Room(), 0.0f}}},
      {{{"modes at 45 and 110 Hz over a BW2 high-pass at 25 Hz",
         room(2, 25.0, {{45.0, 8.0, 6.0}, {110.0, -6.0, 4.0}}), 12.0f},
        {"a Q 4 dip at 35 Hz and a peak at 2 kHz over BW4 at 20 Hz", room(4, 20.0, lowDipAndPeak),
         24.0f}}},
      {{{"a Q 15 mode at 200 Hz and a Q 2 dip at 45 Hz over BW2 at 20 Hz",
         room(2, 20.0, dipAndNarrowMode), 12.0f},
        {"the same over BW4 at 30 Hz", room(4, 30.0, dipAndNarrowMode), 24.0f}}},
      {{{"a Q 10 mode at 30 Hz and a dip at 700 Hz over BW2 at 40 Hz", room(2, 40.0, lowModeAndDip),
         12.0f},
        {"a Q 4 dip at 35 Hz and a peak at 2 kHz over BW4 at 25 Hz", room(4, 25.0, lowDipAndPeak),
         24.0f}},
       3,
       5},
      {{{"a Q 5 mode at 90 Hz and a dip at 400 Hz over BW2 at 30 Hz, the tail from 28 Hz",
         room(2, 30.0, {{90.0, 6.0, 5.0}, {400.0, -6.0, 3.0}}), 12.0f, 28.0f},
        {"a Q 6 mode at 45 Hz and a dip at 110 Hz over BW4 at 40 Hz", room(4, 40.0, modeAndDip),
         24.0f}}},
      {{{"a Q 5 mode at 60 Hz under a BW2 low-pass at 12 kHz, its tail from 15 kHz",
         [](double f) {
           return PeakingSection(f, 60.0, 6.0, 5.0) *
                  linearizer_closed_forms::LowPass(2, f, 12000.0);
         },
         0.0f, 20.0f, 15000.0f, 12.0f},
        {"a Q 6 mode at 45 Hz over BW2 at 25 Hz under a BW4 low-pass at 5 kHz, its tail from 4 kHz",
         [](double f) {
           return PeakingSection(f, 45.0, 8.0, 6.0) *
                  linearizer_closed_forms::HighPass(2, f, 25.0) *
                  linearizer_closed_forms::LowPass(4, f, 5000.0);
         },
         12.0f, 20.0f, 4000.0f, 24.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "range codes " << c.start << " " << c.stop);
    SetUp();
    FrequencyRangeCodes[0] = c.start;
    FrequencyRangeCodes[1] = c.stop;
    ComputeSystemFrequencyGrid(c.start, c.stop, 800);
    for (int32_t side : {kRoomLeft, kRoomRight}) {
      const Channel& ch = c.channel[side];
      FlatTarget(side);
      record_.tails[side].highPassSlope = ch.slope;
      record_.tails[side].highPassHz = ch.tailHz;
      record_.tails[side].lowPassHz = ch.lowPassHz;
      record_.tails[side].lowPassSlope = ch.lowPassSlope;
      for (int32_t j = 0; j < kRoomCurvePoints; ++j)
        record_.Block(side, kRoomSpl)[j] =
            ch.room ? float(LevelDb(ch.room(FrequencyGrid[j]))) : 0.0f;
    }
    BuildRoomCorrectionFilters();
    const int32_t lead = RoomCorrectionFilterLead();
    EXPECT_LE(lead, kFirMaxLeadTaps);
    for (int32_t side : {kRoomLeft, kRoomRight}) {
      const Channel& ch = c.channel[side];
      SCOPED_TRACE(ch.name);
      const std::string said = RoomCorrectionMissText(side);
      if (!ch.room) {
        EXPECT_EQ(said, "") << "the flat channel plays its delay";
        continue;
      }
      const FirPlayedMiss& miss = RoomCorrectionFilterMiss(side);
      // The band begins above the tail's frequency, 1.02 times the range's start at the least,
      // within two of the range's points (0.93 % apart).
      const double edge = std::max(double(ch.tailHz), 1.02 * FrequencyGrid[0]);
      EXPECT_GT(miss.fromHz, edge);
      EXPECT_LT(miss.fromHz, edge * FrequencyGrid[2] / FrequencyGrid[0]);
      EXPECT_LE(miss.toHz, 23520.0) << "the taps play nothing above half the rate";
      EXPECT_GT(miss.toHz, std::min(19000.0, 0.99 * ch.lowPassHz));
      EXPECT_LT(miss.toHz, std::max(19600.0, double(ch.lowPassHz)));
      const linearizer_closed_forms::FilterDeviation d = linearizer_closed_forms::MeasurePlayed(
          LinkTaps(b_, side + 1), 48000.0, lead, miss.fromHz, miss.toHz, ch.room,
          [](double) { return Cx(1.0); });
      std::printf("[ measured ] %s: lead %d (needs %d + %d), %.3f dB / %.2f deg; said \"%s\"\n",
                  ch.name, lead, miss.split.neededLead, miss.split.neededTail, d.db, d.degrees,
                  said.c_str());
      linearizer_closed_forms::ExpectMissSaidAsMeasured(said, d);
      if (!said.empty()) {
        const std::string prefix = side == kRoomLeft ? "Left" : "Right";
        EXPECT_EQ(said.rfind(prefix + " Channel: Filter Misses The Design By ", 0), 0u) << said;
      }
    }
  }
}

// One mode in a flat room, Q 2 to 20 at 30 to 200 Hz, +6 to +12 dB, flat tails. The correction
// rings with the room's zeros, Q / sqrt(gain) at the mode: after the taps past the lead and the
// end fade (T = 7836 / 48000 s) its ring has fallen to exp(-pi f T sqrt(gain) / Q). Where that is
// below 2 % the taps hold it, and the taps times the mode's closed form, the stated lead taken
// back, are 1 within 0.5 dB and 5 degrees from 30 Hz to 2 kHz (above every mode; the band above
// is the plain delay the other tests hold) and nothing is said. A taper over all the taps after
// the lead smeared the ring (a Q 8 +10 dB mode at 35 Hz played 1.6 dB / 8 degrees off). Where
// the ring outlasts the taps, the line says the miss the taps times the room play over the band
// it names, within 10 %.
TEST_F(RoomCorrectionSolve, OneModeInAFlatRoomPlaysItsCorrection) {
  struct Case {
    double hz, db, q;
  };
  const Case cases[] = {{35.0, 10.0, 8.0},  {45.0, 12.0, 10.0}, {200.0, 10.0, 10.0},
                        {30.0, 6.0, 5.0},   {150.0, 8.0, 2.0},  {30.0, 10.0, 10.0},
                        {55.0, 12.0, 20.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.db << " dB Q " << c.q << " at " << c.hz << " Hz");
    SetUp();
    const auto room = [&c](double f) { return PeakingSection(f, c.hz, c.db, c.q); };
    DesignRollingOffRoom(room, 0.0f);
    const double ring = std::exp(-kPiRcs * c.hz * 7836.0 / 48000.0 *
                                 std::pow(10.0, c.db / 40.0) / c.q);
    const std::vector<double> taps = LinkTaps(b_, 1);
    const int32_t lead = RoomCorrectionFilterLead();
    const auto one = [](double) { return Cx(1.0); };
    const linearizer_closed_forms::FilterDeviation d =
        linearizer_closed_forms::MeasurePlayed(taps, 48000.0, lead, 30.0, 2000.0, room, one);
    const std::string said = RoomCorrectionMissText(kRoomLeft);
    std::printf("[ measured ] %.0f dB Q %.0f at %.0f Hz: ring %.3f, lead %d, %.3f dB / %.2f deg "
                "from 30 Hz; said \"%s\"\n",
                c.db, c.q, c.hz, ring, lead, d.db, d.degrees, said.c_str());
    if (ring < 0.02) {
      EXPECT_LT(d.db, 0.5);
      EXPECT_LT(d.degrees, 5.0);
      EXPECT_EQ(said, "");
      continue;
    }
    const FirPlayedMiss& miss = RoomCorrectionFilterMiss(kRoomLeft);
    linearizer_closed_forms::ExpectMissSaidAsMeasured(
        said, linearizer_closed_forms::MeasurePlayed(taps, 48000.0, lead, miss.fromHz, miss.toHz,
                                                     room, one));
  }
}

TEST_F(RoomCorrectionSolve, TheTargetShapesTheEq) {
  struct Case {
    const char* name;
    std::function<void(RoomCorrectionRecord&)> set;
    std::function<double(double)> wantEqDb;  // EQ level at f
  };
  const auto rollOff = [](double from, double to, double r) {
    return [=](double f) { return f <= from ? 0.0 : -r * std::log10(std::min(f, to) / from); };
  };
  const std::vector<Case> cases = {
      {"default record, flat ripples: 0 dB to 100 Hz, 2 dB per decade above",
       [](RoomCorrectionRecord&) {}, rollOff(100.0, 10000.0, 2.0)},
      {"a roll-off From: of 0 counts from 1 Hz",
       [](RoomCorrectionRecord& r) { r.rollOffFromHz = 0.0f; }, rollOff(1.0, 10000.0, 2.0)},
      {"one Peak at 1 kHz lowers the EQ by 20 log10(Qp/Qz) there",
       [](RoomCorrectionRecord& r) {
         r.rollOffDbPerDecade = 0.0f;
         std::strcpy(RoomRippleSet.ripple[1].centreText, "1000.0");
         RoomRippleSet.ripple[1].qz = 0.9875f;
         RoomRippleSet.ripple[1].qp = 1.0125f;
       },
       [](double f) { return -LevelDb(RippleSection(f, 1000.0, 0.9875, 1.0125)); }},
      {"ripples with Qz = Qp add nothing",
       [](RoomCorrectionRecord& r) {
         r.rollOffDbPerDecade = 0.0f;
         RoomRippleSet.ripple[0].qz = RoomRippleSet.ripple[0].qp = 2.7f;
         RoomRippleSet.ripple[2].qz = RoomRippleSet.ripple[2].qp = 0.3f;
       },
       [](double) { return 0.0; }},
  };
  for (const Case& c : cases) {
    SetUp();
    c.set(record_);
    BuildRoomCorrectionFilters();
    // Between the left tails (50 Hz, 9 kHz) the EQ level is minus the target at the point.
    for (int32_t j = 0; j < kRoomCurvePoints; ++j) {
      const double f = FrequencyGrid[j];
      if (f < 52.0 || f > 8800.0) continue;
      ASSERT_NEAR(LevelDb(Eq(kRoomLeft, j)), c.wantEqDb(f), 2e-3) << c.name << " at " << f;
    }
  }
  // The default record at the grid point next to 1 kHz (1002.3 Hz): -2 dB.
  SetUp();
  BuildRoomCorrectionFilters();
  EXPECT_NEAR(LevelDb(Eq(kRoomLeft, NearestGridPoint(1000.0))), -2.0, 3e-3);
}

// No measurement (both SPL blocks 0 dB) at the record's defaults: the correction is the
// target the roll-off's words name, 0 dB up to 100 Hz, 2 dB less per decade up to 10 kHz and
// -4 dB above, by hand: -2 dB at 1 kHz, -1 dB at 316 Hz. It holds in each channel's band (left
// 50 Hz .. 9 kHz, right 500 Hz .. 15 kHz) and an octave or more beyond it, where the tails
// (the room beyond the band) no longer enter: the left EQ at 20 Hz is 0 dB and above 18 kHz
// -4 dB, the right one 0 dB at 60 Hz and -0.6 dB at 200 Hz (not the -2.9 dB of the band's
// middle, 2.7 kHz), and so do the played filters. The room as recorded, the curve with the
// target's shape and the tails, is a chain of straight lines in log f, whose minimum phase is
// the sum of each kink's (Kink): the taps times it play 1 in each channel's band within 5
// degrees, and no line says they miss (the 3 and 6 dB per octave the default tails rise above the
// band were once said to cost 11 and 33 degrees).
TEST_F(RoomCorrectionSolve, WithNoMeasurementTheCorrectionIsTheTarget) {
  for (int32_t side : {kRoomLeft, kRoomRight})
    std::fill_n(record_.Block(side, kRoomSpl), kRoomCurvePoints, 0.0f);
  BuildRoomCorrectionFilters();
  const auto target = [](double f) {
    return -2.0 * std::log10(std::clamp(f, 100.0, 10000.0) / 100.0);
  };
  struct Band {
    int32_t side;
    double low, high;  // the tails' corners
  };
  for (const Band b : {Band{kRoomLeft, 50.0, 9000.0}, Band{kRoomRight, 500.0, 15000.0}}) {
    int32_t checked = 0;
    for (int32_t j = 0; j < kRoomCurvePoints; ++j) {
      const double f = FrequencyGrid[j];
      const bool inside = f > 1.03 * b.low && f < 0.97 * b.high;
      const bool beyond = f < 0.5 * b.low || f > 2.0 * b.high;
      if (!inside && !beyond) continue;
      ++checked;
      ASSERT_NEAR(LevelDb(Eq(b.side, j)), target(f), 0.01) << b.side << " at " << f << " Hz";
    }
    EXPECT_GT(checked, 400) << b.side;
  }
  struct Played {
    int32_t link;
    double f;
  };
  const std::vector<double> taps[2] = {LinkTaps(b_, 1), LinkTaps(b_, 2)};
  for (const Played p : {Played{1, 20.0}, Played{1, 1000.0}, Played{1, 18500.0},
                         Played{2, 60.0}, Played{2, 200.0}, Played{2, 1000.0}})
    EXPECT_NEAR(LevelDb(TapsResponse(taps[p.link - 1], p.f)), target(p.f), 0.1)
        << "link " << p.link << " at " << p.f << " Hz";

  // The slope, in orders (6.02 dB per octave), changes by `by` at `hz`.
  struct Bend {
    double hz, by;
  };
  for (int32_t side : {kRoomLeft, kRoomRight}) {
    const FirPlayedMiss& miss = RoomCorrectionFilterMiss(side);
    const double order = 20.0 * std::log10(2.0);  // dB per octave
    const double tail = -record_.tails[side].lowPassSlope / order;  // rises above the band
    // The shape rises 2 dB per decade (0.1 order) from 100 Hz to 10 kHz; below the band the
    // flat tail holds its level, above it the low-pass tail replaces it.
    std::vector<Bend> bends;
    if (side == kRoomLeft) {
      bends = {{100.0, 0.1}, {miss.toHz, tail - 0.1}};
    } else {
      bends = {{miss.fromHz, 0.1}, {10000.0, -0.1}, {miss.toHz, tail}};
    }
    const auto recorded = [&](double f) {
      double phase = 0.0;
      for (const Bend& b : bends) phase += b.by * Kink(f, b.hz);
      return std::polar(std::pow(10.0, -target(f) / 20.0), phase);
    };
    const linearizer_closed_forms::FilterDeviation d = linearizer_closed_forms::MeasurePlayed(
        taps[side], 48000.0, RoomCorrectionFilterLead(), miss.fromHz, miss.toHz, recorded,
        [](double) { return Cx(1.0); });
    std::printf("[ measured ] channel %d: %.3f dB / %.2f deg from %.0f to %.0f Hz\n", side, d.db,
                d.degrees, miss.fromHz, miss.toHz);
    EXPECT_LT(d.degrees, 5.0) << side;
    linearizer_closed_forms::ExpectMissSaidAsMeasured(RoomCorrectionMissText(side), d);
  }
}

// On a range that stops at 5 kHz (10 Hz .. 5 kHz) the work grid ends at about 9.7 kHz; a flat
// room at -20 dB with a flat target is corrected by +20 dB up to 24 kHz all the same, not by
// 0 dB above the work grid's end.
TEST_F(RoomCorrectionSolve, AShortRangeKeepsTheCorrectionUpTo24kHz) {
  FrequencyRangeCodes[0] = 3;  // 10 Hz
  FrequencyRangeCodes[1] = 3;  // 5 kHz
  ComputeSystemFrequencyGrid(3, 3, 800);
  FlatTarget(kRoomLeft);
  std::fill_n(record_.Block(kRoomLeft, kRoomSpl), kRoomCurvePoints, -20.0f);
  BuildRoomCorrectionFilters();
  const std::vector<double> taps = LinkTaps(b_, 1);
  for (const double f : {1000.0, 8000.0, 12000.0, 20000.0})
    EXPECT_NEAR(LevelDb(TapsResponse(taps, f)), 20.0, 0.1) << f << " Hz";
}

// At its centre a ripple stands 20 log10(Qp / Qz) above 0 dB (s = j: the real parts cancel and
// the section is Qp / Qz), read from the whole centre text.
TEST(RoomRippleCentre, TheWholeTextWithinTheGridsSpanGivesTheClosedFormAtTheCentre) {
  struct Case {
    const char* text;
    const char* fault;  // "" when taken
  };
  const Case cases[] = {
      {"1000", ""},
      {" 1e3 ", ""},
      {"1", ""},
      {"98686.91", ""},
      {"1000.00001", ""},
      {"0.5", "F2 0.5 Out Of Range (1-98686.91 Hz)"},
      {"98687", "F2 98687 Out Of Range (1-98686.91 Hz)"},
      {"1000abc", "F2 1000abc Out Of Range (1-98686.91 Hz)"},
      {"nan", "F2 nan Out Of Range (1-98686.91 Hz)"},
      {"inf", "F2 inf Out Of Range (1-98686.91 Hz)"},
      {"", "F2  Out Of Range (1-98686.91 Hz)"},
      {"7 7", "F2 7 7 Out Of Range (1-98686.91 Hz)"},
      {"1000.000001", ""},
      {"1000.0000001", "F2 1000.0000001 Too Long (At Most 11 Characters)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = -1.0;
    EXPECT_EQ(RoomRippleCentreTextFault(1, c.text, &value), c.fault);
    if (*c.fault != '\0') {
      EXPECT_EQ(value, -1.0);
      continue;
    }
    RoomRipple r{};
    std::strncpy(r.centreText, c.text, sizeof r.centreText - 1);
    r.qz = 0.5f;
    r.qp = 2.0f;
    EXPECT_NEAR(RoomRippleLevelDb(r, value), 20.0 * std::log10(4.0), 1e-6);
  }
}

TEST_F(RoomCorrectionSolve, RipplesFollowTheirSectionAndBadOnesAreFlat) {
  struct Case {
    const char* centre;
    float qz, qp;
    bool flat;
  };
  const Case cases[] = {{"250.0", 0.5f, 2.0f, false}, {"2500", 3.0f, 0.7f, false},
                        {"0", 0.5f, 2.0f, true},      {"abc", 0.5f, 2.0f, true},
                        {"250.0", 0.0f, 2.0f, true},  {"250.0", 0.5f, 0.0f, true},
                        {"-40", 0.5f, 2.0f, true},    {"250abc", 0.5f, 2.0f, true},
                        {"nan", 0.5f, 2.0f, true},    {"1e300", 0.5f, 2.0f, true},
                        {"98687", 0.5f, 2.0f, true},  {"2 5", 0.5f, 2.0f, true},
                        {"98686.91", 0.5f, 2.0f, false}, {"1", 0.5f, 2.0f, false}};
  for (const Case& c : cases) {
    RoomRipple r{};
    std::strcpy(r.centreText, c.centre);
    r.qz = c.qz;
    r.qp = c.qp;
    for (double f : {20.0, 99.0, 250.0, 2500.0, 19000.0}) {
      const double want = c.flat ? 0.0 : LevelDb(RippleSection(f, std::atof(c.centre), c.qz, c.qp));
      EXPECT_NEAR(RoomRippleLevelDb(r, f), want, 1e-9) << c.centre << " " << f;
    }
  }
  // A design with a broken ripple goes on and stays finite.
  std::strcpy(RoomRippleSet.ripple[2].centreText, "x");
  RoomRippleSet.ripple[0].qp = 0.0f;
  BuildRoomCorrectionFilters();
  for (int32_t j = 0; j < kRoomCurvePoints; ++j)
    ASSERT_TRUE(std::isfinite(std::abs(Eq(kRoomLeft, j)))) << j;
}

TEST_F(RoomCorrectionSolve, AFlatCurveGivesAUnitResponseAndAPureDelay) {
  FlatTarget(kRoomLeft);
  FlatTarget(kRoomRight);
  record_.delayMs[kRoomLeft] = 1.0f;
  record_.delayMs[kRoomRight] = 0.37f;
  BuildRoomCorrectionFilters();
  for (int32_t side : {kRoomLeft, kRoomRight})
    for (int32_t j = 0; j < kRoomCurvePoints; ++j) {
      ASSERT_NEAR(std::abs(Response(side, j) - Cx(1.0, 0.0)), 0.0, 1e-6) << side << " " << j;
      const double theta = 2.0 * kPiRcs * FrequencyGrid[j] * record_.delayMs[side] * 1e-3;
      ASSERT_NEAR(std::abs(Eq(side, j) - std::polar(1.0, -theta)), 0.0, 2e-4) << side << " " << j;
    }
}

TEST_F(RoomCorrectionSolve, CurvesAndTailsEnterTheWorkGridWhereTheyBelong) {
  FlatTarget(kRoomLeft);
  float* spl = record_.Block(kRoomLeft, kRoomSpl);
  for (int32_t j = 0; j < kRoomCurvePoints; ++j) spl[j] = 0.01f * float(j);
  // A high-pass tail asked for at 10 Hz starts at 1.02 x 20 Hz.
  record_.tails[kRoomLeft].highPassHz = 10.0f;
  record_.tails[kRoomLeft].highPassSlope = 6.0f;
  BuildLeftRoomTarget();
  const float* row = HbtWorkGrid.Row(1);
  // Point j at work point j + 79 (beyond the low tail).
  for (int32_t j = 3; j < 700; ++j) ASSERT_FLOAT_EQ(row[79 + j], spl[j]) << j;
  // The last point at or below 20.4 Hz: 79 + 750 log10(1.02) / 3, truncated.
  const int32_t b = 79 + int32_t(750.0 * std::log10(1.02) / 3.0);
  ASSERT_EQ(b, 81);
  // 9 octaves from 20 Hz to 10240 Hz and 9760/10240 of the next.
  const double perOctave = 750.0 / (9.0 + 9760.0 / 10240.0);
  for (int32_t k = 0; k <= b; ++k)
    ASSERT_NEAR(row[k], row[b + 1] - double(b + 1 - k) * 6.0 / perOctave, 1e-4) << k;
}

TEST_F(RoomCorrectionSolve, BinsAndLinks) {
  // Marks in the links the design must leave alone.
  for (int32_t link : {3, 4})
    for (float* p : b_.filterPartitionSpectra[link - 1]) std::fill_n(p, kConvolverFloats, 0.25f);
  BuildRoomCorrectionFilters();
  const std::vector<double> right = LinkTaps(b_, 2);
  for (int32_t side : {0, 1}) {
    const ComplexPair* bins = b_.driverTransferBins[side];
    // One octave above the left low-pass tail's corner (9 kHz) and up to 24 kHz the
    // correction is the default target there: the roll-off of 2 dB per decade from 100 Hz
    // held above 10 kHz, -4 dB; above the dense bins nothing is written.
    const double beyond = std::pow(10.0, -4.0 / 20.0);
    for (int32_t k = int32_t(18000.0 / kRoomDenseBinHz) + 1; side == 0 && k <= kRoomDenseBins; ++k)
      ASSERT_NEAR(std::hypot(bins[k].re, bins[k].im), beyond, 2e-3) << side << " " << k;
    for (int32_t k = kRoomDenseBins + 1; k < kRoomSpectrumBins; ++k)
      ASSERT_TRUE(bins[k].re == 0.0f && bins[k].im == 0.0f) << side << " " << k;
    // A bin at its own frequency: linear between the grid points around it.
    const int32_t k = 1368;  // 1001.95 Hz
    const double fk = k * kRoomDenseBinHz;
    int32_t i = 0;
    while (FrequencyGrid[i + 1] <= fk) ++i;
    const double u = (fk - FrequencyGrid[i]) / (FrequencyGrid[i + 1] - FrequencyGrid[i]);
    const float* er = record_.Block(side, kRoomEqRe);
    EXPECT_NEAR(bins[k].re, er[i] + u * (er[i + 1] - er[i]), 1e-6) << side;
  }
  for (int32_t link : {3, 4})
    for (float* p : b_.filterPartitionSpectra[link - 1])
      for (int32_t n = 0; n < kConvolverFloats; ++n) ASSERT_EQ(p[n], 0.25f) << link;

  // The right filter does not follow the left curve; the left one does (6 dB down, EQ 6 up).
  const int32_t j1k = NearestGridPoint(1000.0);
  const double leftEqDb = LevelDb(Eq(kRoomLeft, j1k));
  for (int32_t j = 0; j < kRoomCurvePoints; ++j) record_.Block(kRoomLeft, kRoomSpl)[j] = -6.0f;
  BuildRoomCorrectionFilters();
  EXPECT_EQ(LinkTaps(b_, 2), right);
  EXPECT_NEAR(LevelDb(Eq(kRoomLeft, j1k)) - leftEqDb, 6.0, 1e-3);
}

}  // namespace room_correction_solve_test
}  // namespace kv
