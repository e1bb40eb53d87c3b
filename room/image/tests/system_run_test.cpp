// The "Your System" run: the system factor against the system solver on the same schematic, a
// divider against its closed form heard through the test's own image lattice, the slot rules,
// the engine's stamps, the bin search over the whole driver-data grid, the refusals that write
// nothing, and the off-axis modes leaving the drivers and the microphone point as they were.
#include "room/image/system_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "crossover/plots/live_resolve.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/driver_spl_solve.h"
#include "data/import_resample.h"
#include "numerics/constants.h"
#include "room/image/tests/image_test_support.h"
#include "shell/child_creators.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/preferences.h"
#include "system/solver/system_network.h"
#include "system/solver/system_response.h"
#include "system/solver/tests/listening_fixture.h"

namespace kv {
namespace system_run_test {
namespace {

using solver_test::AddC;
using solver_test::AddElement;
using solver_test::AddGround;
using solver_test::AddInput;
using solver_test::AddR;
using solver_test::AddRL;
using solver_test::Cd;
using solver_test::SetTrace;

constexpr float kSystemRunPen[kImagePenWords] = {0, 120, 0, 1, 0};
constexpr int32_t kSystemBuffer = kImageRoomSlots;  // the first "Your System" buffer

// 5 x 4 x 3 m, speaker (1, 1, 1), microphone (3.5, 2.5, 1.5).
const RoomSetting kNearlyFreeRoom = {"5", "4", "3", "0.0000101", {100, 100, 100, 350, 250, 150}};
const RoomSetting kLiveRoom = {"5", "4", "3", "0.7", {100, 100, 100, 350, 250, 150}};

// The driver-data grid of the range 1 .. 500 Hz: f_m = 500^((m + 1)/750).
double DriverGridHz(int32_t m) {
  return std::pow(500.0, (m + 1) / 750.0);
}
// The first driver-data bin above an image frequency, by a plain search.
int32_t BinAboveImageBin(int32_t j) {
  const float f = float(10.0 + 4.0 * j / 15.0);
  for (int32_t m = 0; m < kGridPoints; ++m)
    if (float(DriverGridHz(m)) > f) return m;
  return -1;
}

// The room factor as the image lattice defines it: on each axis the images 2nL + s and
// 2nL - s, n = -(N-1) .. N, met |2n| and |2n - 1| walls, N = 6 ("Fast"); the sum of
// beta^walls e^(-jkr)/r with k = 2 pi f / 344, in long double.
Cd LatticeRoomFactor(const RoomSetting& room, double f) {
  constexpr int32_t kN = 6;
  const long double lengths[3] = {std::stold(room.lx), std::stold(room.ly), std::stold(room.lz)};
  const long double beta = std::stold(room.beta);
  long double power[6 * kN + 1];
  power[0] = 1.0L;
  for (int32_t w = 1; w <= 6 * kN; ++w) power[w] = power[w - 1] * beta;
  struct Image {
    long double offset;
    int32_t walls;
  };
  std::vector<Image> axes[3];
  for (int32_t a = 0; a < 3; ++a) {
    const long double s = room.cm[size_t(a)] * 0.01L, mic = room.cm[size_t(a + 3)] * 0.01L;
    for (int32_t n = -(kN - 1); n <= kN; ++n) {
      axes[a].push_back({2.0L * n * lengths[a] + s - mic, std::abs(2 * n)});
      axes[a].push_back({2.0L * n * lengths[a] - s - mic, std::abs(2 * n - 1)});
    }
  }
  const long double k = (2.0L * std::numbers::pi_v<long double>)*f / 344.0L;
  std::complex<long double> sum = 0.0L;
  for (const Image& x : axes[0])
    for (const Image& y : axes[1])
      for (const Image& z : axes[2]) {
        const long double r =
            std::sqrt(x.offset * x.offset + y.offset * y.offset + z.offset * z.offset);
        const long double a = power[x.walls + y.walls + z.walls] / r;
        sum += std::complex<long double>(a * std::cos(k * r), -a * std::sin(k * r));
      }
  return Cd(double(sum.real()), double(sum.imag()));
}

// A polar slot's factor: 10^(dB/20) at the phase in degrees (0.017453286 rad each).
Cd PolarSlotFactor(double db, double degrees) {
  return std::polar(std::pow(10.0, db / 20.0), degrees * 0.017453286);
}

DriverRecord& RecordOfKind(int32_t kind) {
  return kind == 0 ? *CurrentDriverRecord : *DriverSlotRecords[kind - 1];
}

// A record with on-axis response s(m) and impedance z(m) over the driver-data bins, its SPL
// flag on and efficiency text `efficiency`.
void SetDriverCurves(int32_t kind, const std::function<Cd(int32_t)>& s,
                     const std::function<Cd(int32_t)>& z, const char* efficiency) {
  DriverRecord& r = RecordOfKind(kind);
  for (int32_t m = 0; m < kGridPoints; ++m) {
    r.curves.spl_real[m] = float(s(m).real());
    r.curves.spl_imag[m] = float(s(m).imag());
    r.curves.impedance_real[m] = float(z(m).real());
    r.curves.impedance_imag[m] = float(z(m).imag());
  }
  r.spl_complex_valid = 1;
  CopyFieldText(r.parameters.efficiency, efficiency);
}

// Every polar slot of a set (216 horizontal, 16 vertical) with level dB and phase degrees.
void SetPolarSet(int32_t kind, int32_t base, const std::function<double(int32_t, int32_t)>& db,
                 const std::function<double(int32_t, int32_t)>& phase) {
  for (int32_t q = 0; q < kPolarAngles; ++q) {
    CadValueRecord& slot = RecordOfKind(kind).circuit.schematic.values[base + q];
    for (int32_t m = 0; m < kGridPoints; ++m) {
      slot.transfer_real[m] = float(db(q, m));
      slot.transfer_imag[m] = float(phase(q, m));
    }
  }
}

void SetSlot(int32_t p, const char* from, const char* to, int32_t kind, int32_t angle = 37) {
  SetTrace(p, from, to);
  SystemDriverSlots.driver_kinds[p] = kind;
  SystemDriverSlots.polar_angle_indexes[p] = angle;
}

class SystemRunTest : public ImageMethodProgram {
 protected:
  void SetUp() override {
    ImageMethodProgram::SetUp();
    analyser_ = OpenAnalyser();
    ASSERT_NE(analyser_, nullptr);
    ClearCad();
    CadNodeCount = 0;
    FrequencyRangeCodes[0] = 0;  // 1 Hz
    FrequencyRangeCodes[1] = 0;  // 500 Hz
    const auto& grid = ImageGridFrequencies();
    std::copy(grid.begin(), grid.end(), FrequencyGrid);
    RoomImage.speed = 0;
    SetRoom(kNearlyFreeRoom);
    solver_test::ResetListeningSetup();
    ResponsePlotMode = kPlotHorizontalMeasured;
    for (int32_t k = 0; k <= kDriverSlotCount; ++k) {
      DriverRecord& r = RecordOfKind(k);
      std::memset(&r.curves, 0, sizeof r.curves);
      for (int32_t q = 0; q < kPolarAngles; ++q) {
        std::memset(&r.circuit.schematic.values[kPolarVerticalBase + q], 0, sizeof(CadValueRecord));
        std::memset(&r.circuit.schematic.values[kPolarHorizontalBase + q], 0,
                    sizeof(CadValueRecord));
      }
      SetDriverCurves(k, [](int32_t) { return Cd(0.0, 0.0); }, [](int32_t) { return Cd(8.0, 0.0); },
                      "90");
      r.spl_complex_valid = 0;
    }
    plat::ClearMessageBoxRecord();
  }

  // The divider of the closed form: source -> 10 ohm -> net 2, 100 uF and a driver of kind 1
  // (flat 8 ohm, flat 0 dB, flag on, efficiency 90) from net 2 to ground; slot 1 reads net 2.
  static void BuildDivider() {
    AddInput(1);
    AddR(1, 2, 10.0f);
    AddC(2, 0, 100.0f);
    const int32_t d = AddElement(kCadDriver, 2, 0);
    CadElements[d]->driver_kind = 1;
    AddGround(0);
    SetSlot(0, "2", "*", 1);
    SetDriverCurves(1, [](int32_t) { return Cd(1.0, 0.0); }, [](int32_t) { return Cd(8.0, 0.0); },
                    "90");
  }
  static Cd DividerAt(double f) {
    const Cd zc = 1.0 / Cd(0.0, kv::kExactTwoPi * f * 100e-6);
    const Cd zp = 8.0 * zc / (8.0 + zc);
    return zp / (zp + 10.001);
  }

  static void FillBuffer(int32_t slot, float value) {
    std::fill_n(ImageMethodCurveStore[slot], 756, value);
    CopyFieldText(ImageMethodLegends[slot], kImageLegendBytes, "kept");
  }

  // Every third stored level against 20 log10 |sigma(m) R(f_i)|, m the driver-data bin above
  // f_i and R the lattice's, within `tolerance` dB wherever the expected level lies within 40 dB
  // of its maximum.
  static void ExpectLevels(const RoomSetting& room, const std::function<Cd(int32_t)>& sigma,
                           double tolerance) {
    std::vector<int32_t> bins;
    std::vector<double> expected;
    for (int32_t j = 0; j < kGridPoints; j += 3) {
      bins.push_back(j);
      const Cd r = LatticeRoomFactor(room, 10.0 + 4.0 * j / 15.0);
      expected.push_back(20.0 * std::log10(std::abs(sigma(BinAboveImageBin(j)) * r)));
    }
    const double top = *std::max_element(expected.begin(), expected.end());
    const float* curve = ImageMethodCurveStore[kSystemBuffer];
    for (size_t k = 0; k < bins.size(); ++k)
      if (expected[k] > top - 40.0) {
        ASSERT_NEAR(curve[bins[k]], expected[k], tolerance) << bins[k];
      }
  }

  int32_t Run() {
    return RunImageMethodAnalyser(control_, kSystemBuffer, kSystemRunPen, "system");
  }

  plat::Hwnd analyser_ = nullptr;
};

// Mode 1 through a live room (beta 0.7), system range 1 .. 500 Hz: every value of the buffer is
// written (a search over the first 400 driver-data bins would stop at 27.5 Hz) and each level
// is the divider at the driver-data frequency above f_i times the lattice's room at f_i. The
// driver's on-axis level alternates between 0 and +0.83 dB from bin to bin, so a level taken
// from a neighbouring bin would be off by 0.83 dB.
TEST_F(SystemRunTest, DividerThroughALiveRoomAgainstItsClosedForm) {
  BuildDivider();
  auto onAxis = [](int32_t m) { return 1.0 + 0.1 * (m % 2); };
  SetDriverCurves(1, [&](int32_t m) { return Cd(onAxis(m), 0.0); },
                  [](int32_t) { return Cd(8.0, 0.0); }, "90");
  SetRoom(kLiveRoom);
  FillBuffer(kSystemBuffer, 999.0f);
  ASSERT_EQ(Run(), kImageRunDone) << (ShownTexts().empty() ? "" : ShownTexts()[0]);
  EXPECT_TRUE(ShownTexts().empty());
  const float* curve = ImageMethodCurveStore[kSystemBuffer];
  for (int32_t j = 0; j < kGridPoints; ++j) ASSERT_NE(curve[j], 999.0f) << j;
  EXPECT_EQ(curve[kImageUsedWord], 1.0f);
  for (int32_t k = 0; k < kImagePenWords; ++k) EXPECT_EQ(curve[kImagePenWord + k], kSystemRunPen[k]);
  EXPECT_STREQ(ImageMethodLegends[kSystemBuffer], "system");
  ExpectLevels(kLiveRoom, [&](int32_t m) { return onAxis(m) * DividerAt(DriverGridHz(m)); }, 0.01);
  // The driver-data frequency lies within one step of the grid above the image frequency.
  // 278 x ln 500 / 750 = 2.3035 > ln 10 = 2.3026 > 277 x ln 500 / 750: bin 277, 10.009 Hz.
  EXPECT_EQ(BinAboveImageBin(0), 277);
  EXPECT_GT(BinAboveImageBin(749), 399);
}

// The system factor is the system solver's response: with the driver-data grid in
// FrequencyGrid the solver writes EnclosureTransferBuffer, which is the factor plus its floors
// (1e-13, 1e-16), in every plot mode 0..9 on a two-way with curves that change from bin to bin.
TEST_F(SystemRunTest, SystemFactorIsTheSystemSolversResponseInEveryMode) {
  AddInput(1);
  AddRL(1, 2, 0.2f, 1.0f);
  AddC(2, 0, 20.0f);
  const int32_t woofer = AddElement(kCadDriver, 2, 0);
  CadElements[woofer]->driver_kind = 1;
  AddC(1, 3, 10.0f);
  AddRL(3, 0, 0.1f, 0.5f);
  const int32_t tweeter = AddElement(kCadDriver, 3, 0);
  CadElements[tweeter]->driver_kind = 4;
  AddGround(0);
  SetSlot(0, "2", "*", 1, 37);
  SetSlot(1, "3", "*", 4, 5);
  for (const int32_t kind : {1, 4}) {
    SetDriverCurves(
        kind, [kind](int32_t m) { return std::polar(1.0 + 0.001 * m, 0.01 * m * kind); },
        [kind](int32_t m) { return Cd(5.0 + kind + 0.01 * m, 0.005 * m); }, kind == 1 ? "93" : "88");
    for (const int32_t base : {kPolarHorizontalBase, kPolarVerticalBase})
      SetPolarSet(kind, base, [base](int32_t q, int32_t m) { return -0.1 * q - 0.002 * m - base * 0.01; },
                  [](int32_t q, int32_t m) { return 3.0 * q + 0.05 * m; });
  }
  solver_test::PlaceSlot(1, 0.0f, 150.0f);
  solver_test::PlaceSlot(2, 0.0f, -150.0f);
  const FrequencyGridArray driverGrid = SystemFrequencyGrid();
  for (int32_t mode = kPlotCrossoverOnly; mode <= kPlotVerticalWindow; ++mode) {
    ResponsePlotMode = mode;
    std::copy(driverGrid.begin(), driverGrid.end(), FrequencyGrid);
    BafflePointBlock mic{};
    if (ListeningGeometryMode(mode)) {
      ASSERT_TRUE(BeginListeningGeometrySolve(&mic));
    }
    ASSERT_EQ(SolveSystemResponse(0), 0) << mode;
    if (ListeningGeometryMode(mode)) EndListeningGeometrySolve(mic);
    const std::vector<ComplexPair> solver(EnclosureTransferBuffer,
                                          EnclosureTransferBuffer + kGridPoints);
    const auto& imageGrid = ImageGridFrequencies();
    std::copy(imageGrid.begin(), imageGrid.end(), FrequencyGrid);

    ImageSystemFactor h;
    ASSERT_EQ(ComputeImageSystemFactor(mode, h), 0) << mode;
    for (int32_t m = 0; m < kGridPoints; ++m) {
      const Cd expected(double(solver[size_t(m)].re) - double(kSystemFloorReal),
                        double(solver[size_t(m)].im) - double(kSystemFloorImag));
      ASSERT_LE(std::abs(h[size_t(m)] - expected), 1e-6 * std::abs(expected) + 1e-12)
          << "mode " << mode << " bin " << m;
    }
    EXPECT_EQ(FrequencyGrid[749], imageGrid[749]) << mode;
  }
  EXPECT_TRUE(ShownTexts().empty());
}

// The slot rules of the sum in the system factor (the run multiplies it by the room, as the
// divider above shows), at every driver-data bin. The network: the
// input on net 2, four 1-ohm resistors 2-3-4-5-6 and the driver of kind 1 (8 ohm) from net 6
// to net 1; ground symbols on nets 0 and 1, so every terminal lies above two grounds. The
// current is 1 / 12.001 A: V6 = 8I, V5 = 9I, V4 = 10I, V3 = 11I. The driver's on-axis response
// a = 0.5 at 0.4 rad, its efficiency 96 dB (G = 10^0.3), its horizontal polar slots all -6 dB
// at 45 degrees and its vertical ones -3 dB at -60 degrees.
TEST_F(SystemRunTest, SlotRulesThroughTheRun) {
  AddGround(0);
  AddGround(1);
  AddInput(2);
  for (int32_t n = 2; n < 6; ++n) AddR(n, n + 1, 1.0f);
  const int32_t d = AddElement(kCadDriver, 6, 1);
  CadElements[d]->driver_kind = 1;
  const Cd a = std::polar(0.5, 0.4);
  SetDriverCurves(1, [a](int32_t) { return a; }, [](int32_t) { return Cd(8.0, 0.0); }, "96");
  SetPolarSet(1, kPolarHorizontalBase, [](int32_t, int32_t) { return -6.0; },
              [](int32_t, int32_t) { return 45.0; });
  SetPolarSet(1, kPolarVerticalBase, [](int32_t, int32_t) { return -3.0; },
              [](int32_t, int32_t) { return -60.0; });
  const double I = 1.0 / 12.001, G = std::pow(10.0, 0.3);
  auto v = [I](int32_t net) { return Cd((14 - net) * I, 0.0); };
  const Cd ph = PolarSlotFactor(-6.0, 45.0), pv = PolarSlotFactor(-3.0, -60.0);
  const Cd off(1e-13, 1e-13);

  auto direct = [](int32_t m) {
    const ComplexPair p = ComputeDriverDirectResponse(float(DriverGridHz(m)), 1, 1);
    return Cd(p.re, p.im);
  };
  auto diffracted = [](int32_t m) {
    const FrequencyGridArray grid = SystemFrequencyGrid();
    std::copy(grid.begin(), grid.end(), DiffractionFrequencyTable);
    const ComplexPair p = ComputeDriverDiffractedResponse(m, 1, 1);
    return Cd(p.re, p.im);
  };

  struct SlotCase {
    const char* name;
    int32_t mode;
    std::function<void()> slots;
    std::function<Cd(int32_t)> sigma;  // the sum of the ten slots at driver-data bin m
    double relative;
  };
  const SlotCase cases[] = {
      {"an off slot adds 1e-13 + 1e-13j", 1,
       [] {
         SetSlot(0, "6", "*", 1);
         SetSlot(1, "5", "*", 1);
         SystemDriverSlots.on_flags[0] = 0;
       },
       [&](int32_t) { return G * a * v(5) + 9.0 * off; }, 1e-5},
      {"kind 0 adds one", 1,
       [] {
         SetSlot(0, "6", "*", 1);
         SetSlot(1, "5", "*", 0);
       },
       [&](int32_t) { return G * a * v(6) + 1.0 + 8.0 * off; }, 1e-5},
      {"kind 6 adds nothing", 0,
       [] {
         SetSlot(0, "6", "*", 1);
         SetSlot(1, "5", "*", 6);
       },
       [&](int32_t) { return v(6) + 8.0 * off; }, 1e-5},
      {"5 to -3 is V5 - V3", 0, [] { SetSlot(0, "5", "-3", 1); },
       [&](int32_t) { return v(5) - v(3) + 9.0 * off; }, 1e-5},
      {"* to 4 is V4", 0, [] { SetSlot(0, "*", "4", 1); },
       [&](int32_t) { return v(4) + 9.0 * off; }, 1e-5},
      {"mode 1 on axis", 1, [] { SetSlot(0, "6", "*", 1, 37); },
       [&](int32_t) { return G * a * v(6) + 9.0 * off; }, 1e-5},
      {"mode 1 polar", 1, [] { SetSlot(0, "6", "*", 1, 3); },
       [&](int32_t) { return G * ph * v(6) + 9.0 * off; }, 1e-5},
      {"mode 2", 2, [] { SetSlot(0, "6", "*", 1, 3); },
       [&](int32_t m) { return G * a * direct(m) + 9.0 * off; }, 1e-4},
      {"mode 3 on axis", 3, [] { SetSlot(0, "6", "*", 1, 37); },
       [&](int32_t) { return G * a + 9.0 * off; }, 1e-5},
      {"mode 3 polar", 3, [] { SetSlot(0, "6", "*", 1, 3); },
       [&](int32_t) { return G * ph + 9.0 * off; }, 1e-5},
      {"mode 4", 4, [] { SetSlot(0, "6", "*", 1, 3); },
       [&](int32_t m) { return G * a * v(6) * direct(m) + 9.0 * off; }, 1e-4},
      {"mode 5", 5, [] { SetSlot(0, "6", "*", 1, 3); },
       [&](int32_t m) { return diffracted(m) + 9.0 * off; }, 1e-4},
      {"mode 6", 6, [] { SetSlot(0, "6", "*", 1, 3); },
       [&](int32_t) { return G * v(6) * ph + 9.0 * off; }, 1e-5},
      {"mode 7 polar", 7, [] { SetSlot(0, "6", "*", 1, 3); },
       [&](int32_t) { return G * pv * v(6) + 9.0 * off; }, 1e-5},
      {"mode 7 on axis", 7, [] { SetSlot(0, "6", "*", 1, 37); },
       [&](int32_t) { return G * a * v(6) + 9.0 * off; }, 1e-5},
      {"mode 8 polar", 8, [] { SetSlot(0, "6", "*", 1, 3); },
       [&](int32_t) { return G * pv + 9.0 * off; }, 1e-5},
      {"mode 9", 9, [] { SetSlot(0, "6", "*", 1, 3); },
       [&](int32_t) { return G * v(6) * pv + 9.0 * off; }, 1e-5},
  };
  for (const SlotCase& c : cases) {
    for (int32_t p = 0; p < kCadTraceSlots; ++p) SetSlot(p, "*", "*", 0);
    for (int32_t p = 0; p < kCadTraceSlots; ++p) SystemDriverSlots.on_flags[p] = 0;
    c.slots();
    ResponsePlotMode = c.mode;
    plat::ClearMessageBoxRecord();
    ImageSystemFactor h;
    ASSERT_EQ(ComputeImageSystemFactor(c.mode, h), 0)
        << c.name << ": " << (ShownTexts().empty() ? "" : ShownTexts()[0]);
    for (int32_t m = 0; m < kGridPoints; ++m) {
      const Cd expected = c.sigma(m);
      ASSERT_LE(std::abs(h[size_t(m)] - expected), c.relative * std::abs(expected))
          << c.name << " bin " << m;
    }
  }
}

// The engine's stamps as two-element dividers in mode 0, against their closed forms at the
// driver-data frequency of each bin: an Open part is 1e-8 S, a Short part joins its nets, a
// driver ignores a Short state, and a "T" block passes its stored transfer (value 12 = 1) or
// only its magnitude, each with the delay phase of the exact 2 pi.
TEST_F(SystemRunTest, StampsAsTwoElementDividers) {
  auto transfer = [](int32_t m) { return std::polar(0.5, 0.002 * m + 0.3); };
  auto superComponent = [&](float mode) {
    AddInput(1);
    const int32_t t = AddElement(kCadSuperComponent, 1, 2,
                                 {{0, 2.0f}, {1, 1.0f}, {2, 1.0f}, {3, 14.0f}, {11, 2.0f}, {12, mode}});
    CadValueRecord& r = *CadValueRecords[t];
    for (int32_t m = 0; m < kGridPoints; ++m) {
      r.transfer_real[m] = float(transfer(m).real());
      r.transfer_imag[m] = float(transfer(m).imag());
    }
    AddR(2, 0, 9.0f);
    AddGround(0);
  };
  auto delay = [](int32_t m) {
    return std::polar(1.0, -6.283185307179586 * DriverGridHz(m) * 2.0 * 0.001);
  };
  const double vin = 1e6 / (1e6 + 0.001);
  struct StampCase {
    const char* name;
    std::function<void()> build;
    std::function<Cd(int32_t)> v2;
    double relative;
  };
  const StampCase cases[] = {
      {"open part in series",
       [] {
         AddInput(1);
         AddElement(kCadResistorV, 1, 2, {{0, 8.0f}, {14, kCadStateOpen}});
         AddR(2, 0, 10.0f);
         AddGround(0);
       },
       [](int32_t) { return Cd(10.0 / (10.0 + 1e8 + 0.001), 0.0); }, 1e-4},
      {"short part in series",
       [] {
         AddInput(1);
         AddElement(kCadResistorV, 1, 2, {{0, 8.0f}, {14, kCadStateShort}});
         AddR(2, 0, 10.0f);
         AddGround(0);
       },
       [](int32_t) { return Cd(10.0 / 10.001, 0.0); }, 1e-6},
      {"driver in state Short",
       [] {
         AddInput(1);
         AddR(1, 2, 10.0f);
         const int32_t d = AddElement(kCadDriver, 2, 0, {{14, kCadStateShort}});
         CadElements[d]->driver_kind = 1;
         AddGround(0);
       },
       [](int32_t) { return Cd(8.0 / 18.001, 0.0); }, 1e-6},
      {"T with its stored transfer", [&] { superComponent(1.0f); },
       [&](int32_t m) { return vin * 2.0 * transfer(m) * delay(m) * 0.9; }, 1e-5},
      {"T by magnitude", [&] { superComponent(0.0f); },
       [&](int32_t m) { return vin * 2.0 * std::sqrt(0.25 + 1e-12) * delay(m) * 0.9; }, 1e-5},
  };
  ResponsePlotMode = kPlotCrossoverOnly;
  for (const StampCase& c : cases) {
    ClearCad();
    CadNodeCount = 0;
    c.build();
    SetSlot(0, "2", "*", 1);
    ImageSystemFactor h;
    ASSERT_EQ(ComputeImageSystemFactor(kPlotCrossoverOnly, h), 0) << c.name;
    for (int32_t m = 0; m < kGridPoints; ++m) {
      const Cd expected = c.v2(m) + 9.0 * Cd(1e-13, 1e-13);
      ASSERT_LE(std::abs(h[size_t(m)] - expected), c.relative * std::abs(expected))
          << c.name << " bin " << m;
    }
  }
  // An amplifier without output resistance leaves the source block singular (the netlist check
  // of the run refuses it first): no factor, the engine's message.
  ClearCad();
  CadNodeCount = 0;
  AddInput(1);
  AddElement(kCadNonInvertingAmpRight, 1, 2, {{0, 1.0f}, {1, 1.0f}, {2, 0.0f}});
  AddR(2, 0, 8.0f);
  AddGround(0);
  SetSlot(0, "2", "*", 1);
  {
    ImageSystemFactor refused;
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(ComputeImageSystemFactor(kPlotCrossoverOnly, refused), 1);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Please reconnect network differently 0"});
  }
  // A short to ground leaves its net at exactly 0 V, not at the 1e-5 a 1e4-S stamp leaves.
  ClearCad();
  CadNodeCount = 0;
  AddInput(1);
  AddR(1, 2, 10.0f);
  AddElement(kCadResistorV, 2, 0, {{0, 8.0f}, {14, kCadStateShort}});
  AddGround(0);
  SetSlot(0, "2", "*", 1);
  ImageSystemFactor h;
  ASSERT_EQ(ComputeImageSystemFactor(kPlotCrossoverOnly, h), 0);
  EXPECT_LT(std::abs(h[100] - 9.0 * Cd(1e-13, 1e-13)), 1e-12);
}

// Each refusal shows its message and writes nothing: the buffer's values, flag, pens and
// legend, the drivers and the microphone point stay as they were.
TEST_F(SystemRunTest, RefusalsShowTheirMessageAndWriteNothing) {
  struct Refusal {
    const char* name;
    std::function<void()> fault;
    const char* message;
  };
  const Refusal refusals[] = {
      {"no driver element",
       [] { CadElements[3]->driver_kind = 0; },
       kImageNoDriverText},
      {"all slot kinds 0", [] { SystemDriverSlots.driver_kinds[0] = 0; },
       "Plot INCLUDING Driver(s) Frequency Response Is Being Requested\n"
       "However 'Driver Type Is' Has Not Been Nominated\n"
       "Please Enter: 1, 2, 3, 4 or 5 For 'Driver Type Is'"},
      {"ten slots of kind 6",
       [] {
         for (int32_t p = 0; p < kCadTraceSlots; ++p) SetSlot(p, "2", "*", 6);
       },
       kImageDriverDataMissingText},
      {"a variable R",
       [] { AddElement(kCadVariableResistorH, 2, 0, {{0, 10.0f}, {1, 0.5f}}); },
       "Variable R and L Are Not Allowed"},
      {"beyond the workspace",
       [] {
         for (int32_t k = 0; k < 230; ++k) AddR(2, 0, 1e6f);
       },
       "Too Many Elements In Schematic"},
      {"amplifier output resistance 0",  // the netlist check stops it before the engine
       [] {
         AddElement(kCadNonInvertingAmpRight, 1, 3, {{0, 1.0f}, {1, 1.0f}, {2, 0.0f}});
         AddR(3, 0, 8.0f);
       },
       "Component Rout 3 Value Error"},
      {"plot mode 10", [] { ResponsePlotMode = 10; }, "Option Not Implemented"},
      {"plot mode 11", [] { ResponsePlotMode = 11; }, "Option Not Implemented"},
      {"mode 2 without a baffle",
       [] {
         ResponsePlotMode = kPlotOffAxisDiffraction;
         BaffleNodeCount(*BaffleRecord) = 2;
       },
       "Unable To Find Closed SPLG (Baffle)"},
      {"mode 4 with an open baffle",
       [] {
         ResponsePlotMode = kPlotOffAxisFiltered;
         BaffleRecord->closed_state = 0;
       },
       "Unable To Find Closed SPLG (Baffle)"},
  };
  for (const Refusal& r : refusals) {
    ClearCad();
    CadNodeCount = 0;
    SetDefaultBaffleRecord();
    ResponsePlotMode = kPlotHorizontalMeasured;
    BuildDivider();
    r.fault();
    FillBuffer(kSystemBuffer, 3.0f);
    const std::vector<float> before(ImageMethodCurveStore[kSystemBuffer],
                                    ImageMethodCurveStore[kSystemBuffer] + 756);
    const BafflePointBlock mic = BaffleRecord->points[kBaffleMicPoint];
    const std::vector<float> spl(RecordOfKind(1).curves.spl_real,
                                 RecordOfKind(1).curves.spl_real + kGridPoints);
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(Run(), kImageRunRefused) << r.name;
    const std::vector<std::string> shown = ShownTexts();
    ASSERT_FALSE(shown.empty()) << r.name;
    EXPECT_EQ(shown.back(), r.message) << r.name;
    EXPECT_EQ(std::vector<float>(ImageMethodCurveStore[kSystemBuffer],
                                 ImageMethodCurveStore[kSystemBuffer] + 756),
              before)
        << r.name;
    EXPECT_STREQ(ImageMethodLegends[kSystemBuffer], "kept") << r.name;
    EXPECT_EQ(std::memcmp(&BaffleRecord->points[kBaffleMicPoint], &mic, sizeof mic), 0) << r.name;
    EXPECT_EQ(std::vector<float>(RecordOfKind(1).curves.spl_real,
                                 RecordOfKind(1).curves.spl_real + kGridPoints),
              spl)
        << r.name;
    EXPECT_FALSE(ImageMethodRunning());
  }
}

// Modes 2 and 4 divide the drivers by their diffraction for the system factor and put them
// back: the driver records and the microphone point are byte for byte as before the run.
TEST_F(SystemRunTest, OffAxisModesLeaveDriversAndMicrophoneAsTheyWere) {
  BuildDivider();
  SetDriverCurves(
      1, [](int32_t m) { return std::polar(0.7 + 0.001 * m, 0.013 * m); },
      [](int32_t m) { return Cd(6.0 + 0.01 * m, 0.002 * m); }, "92");
  solver_test::PlaceSlot(1, 30.0f, 120.0f);
  for (const int32_t mode : {kPlotOffAxisDiffraction, kPlotOffAxisFiltered}) {
    ResponsePlotMode = mode;
    BaffleRecord->points[kBaffleMicPoint].x = 11.0f;
    BaffleRecord->points[kBaffleMicPoint].y = 22.0f;
    BaffleRecord->points[kBaffleMicPoint].z = 33.0f;
    const BafflePointBlock mic = BaffleRecord->points[kBaffleMicPoint];
    std::vector<unsigned char> before(sizeof(DriverRecord));
    std::memcpy(before.data(), DriverSlotRecords[0], sizeof(DriverRecord));
    // The factor is solved whole before the first image frequency, where the queued "Abort"
    // stops the run.
    plat::PostMessage(control_, plat::Msg::Command, plat::MakeWParam(kImageAbortButton, 0), 0);
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(Run(), kImageRunAborted) << mode;
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{kImageRunAbortedText});
    EXPECT_EQ(std::memcmp(before.data(), DriverSlotRecords[0], sizeof(DriverRecord)), 0) << mode;
    EXPECT_EQ(std::memcmp(&BaffleRecord->points[kBaffleMicPoint], &mic, sizeof mic), 0) << mode;
  }
}

}  // namespace
}  // namespace system_run_test
}  // namespace kv
