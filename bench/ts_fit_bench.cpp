// The Thiele-Small page's work on the synthetic driver (Re 6, Fs near 45 Hz,
// Qms 3.2, Qes 0.48, Kr 0.012, Xr 0.62, Ki 0.0035, Xi 0.78, 20 Hz .. 20 kHz):
// "Basic TS" with Fit Motor (the free-air analysis, the closed-form start
// values and the voice-coil fit) and "S-I Model" with Fit Motor (the
// semi-inductance fit from a 10 % error in each coefficient), each with its
// evaluation count; and "TS Frequency Domain" painted with all eight curves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdlib>

#include "measurement/processing/tests/ts_driver_fixture.h"
#include "measurement/processing/ts_analysis.h"
#include "measurement/processing/ts_fits.h"
#include "measurement/screens/ts_plot.h"
#include "numerics/constants.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

using kv::testing::TsDriver;

// Supplies the synthetic driver's impedance curve and the working storage that the two fit
// benchmarks and the paint benchmark use. The constructor makes the grid first, then the driver on
// it, then the target curve from both. Context joins the free-air results to pointers into this
// object, so the fixture must outlive each context and stay where it is. The optimizer buffers are
// shared between fixtures and are allocated only if none exist yet.
struct Fixture {
  float grid[kv::kGridPoints];
  TsDriver driver;
  kv::TsCurve target{}, model{};
  float slot9[kv::kGridPoints] = {}, slot10[kv::kGridPoints] = {};

  Fixture() {
    // The fits search on the shared state in the optimizer buffers.
    if (kv::OptimizerStateVectors[0] == nullptr) kv::AllocateOptimizerBuffers();
    kv::testing::MakeTsGrid(20.0, 20000.0, grid);
    driver = kv::testing::ReferenceDriver(grid);
    kv::testing::FillTsCurve(driver, grid, target);
  }
  // Points at the target rather than taking a copy, so a benchmark may replace the curve before
  // calling this and the fit then sees the new one.
  kv::TsModelContext Context(const kv::TsFreeAir& fa) {
    kv::TsModelContext c;
    c.grid = grid;
    c.fs = fa.fs;
    c.qm = fa.qm;
    c.qe = fa.qe;
    c.re = driver.re;
    c.limit = 20000.0;
    c.target = &target;
    c.model = &model;
    c.magnitudeSlot = slot9;
    c.phaseSlot = slot10;
    return c;
  }
};

// Repeats the whole chain in each iteration: the free-air result feeds the context, and the
// closed-form values become the start vector in the order kr, xr, ki, xi. The counters show the
// last iteration's fit.
void BM_BasicTsWithFitMotor(benchmark::State& state) {
  Fixture f;
  int32_t count = 0;
  float error = 0;
  for (auto _ : state) {
    const kv::TsFreeAir fa = kv::AnalyseTsFreeAir(f.target, f.grid, f.driver.re);
    const kv::TsVoiceCoilStart st =
        kv::VoiceCoilStartValues(f.target, f.grid, f.driver.re, 5000.0, 10000.0);
    const float start[4] = {float(st.kr), float(st.xr), float(st.ki), float(st.xi)};
    const kv::TsFitOutcome fit = kv::FitVoiceCoilModel(f.Context(fa), start);
    count = fit.count;
    error = fit.error;
    benchmark::DoNotOptimize(fit.x);
  }
  state.counters["evaluations"] = count;
  state.counters["error"] = error;
}
BENCHMARK(BM_BasicTsWithFitMotor)->Unit(benchmark::kMillisecond);

void BM_SiModelWithFitMotor(benchmark::State& state) {
  Fixture f;
  // The free-air analysis has to come before the loop below, which overwrites the target it reads.
  // It stays outside the timing, so only the fit is measured.
  const kv::TsFreeAir fa = kv::AnalyseTsFreeAir(f.target, f.grid, f.driver.re);
  const kv::TsMotionalCircuit m = kv::MotionalCircuit(fa.fs, f.driver.re, fa.qm, fa.qe);
  // A curve of the semi-inductance model: Leb 0.1 mH, Ke 0.05, Le 2 mH, Rss 8 ohm.
  using C = std::complex<double>;
  for (int32_t i = 0; i < kv::kGridPoints; ++i) {
    const double w = kv::kExactTwoPi * f.grid[i];
    const C j(0.0, 1.0);
    // Three impedances in parallel. At 1 kHz, w is about 6283, so the square-root term has a
    // magnitude near 3.96 ohm, the 2 mH inductance 12.6 ohm and the resistor 8 ohm.
    const C branch = 1.0 / (1.0 / (0.05 * std::sqrt(j * w)) + 1.0 / (j * w * 2e-3) + 1.0 / 8.0);
    // The motional part is rp, cp and lp in parallel, taken from the analysed driver so that the
    // curve agrees with the fs, qm and qe in the context.
    const C zm = 1.0 / (1.0 / m.rp + j * w * m.cp + 1.0 / (j * w * m.lp));
    const C z = f.driver.re + zm + branch + j * w * 0.1e-3;
    // The phase is stored in degrees.
    f.target[size_t(i)] = {float(std::abs(z)), float(std::arg(z) * 57.288)};
  }
  int32_t count = 0;
  for (auto _ : state) {
    // Same order as the curve's coefficients, with both inductances in mH: the first three start
    // 10 % high (0.1 becomes 0.11) and the resistance 10 % low (8 becomes 7.2).
    const float start[4] = {0.11f, 0.055f, 2.2f, 7.2f};
    const kv::TsFitOutcome fit = kv::FitSemiInductanceModel(f.Context(fa), start);
    count = fit.count;
    benchmark::DoNotOptimize(fit.x);
  }
  state.counters["evaluations"] = count;
}
BENCHMARK(BM_SiModelWithFitMotor)->Unit(benchmark::kMillisecond);

void BM_PaintTsWindowEightCurves(benchmark::State& state) {
  Fixture f;
  kv::FrequencyRangeCodes[0] = 4;
  kv::FrequencyRangeCodes[1] = 5;
  kv::TsCurve box;
  kv::testing::FillTsCurve(f.driver.InBox(2.0), f.grid, box);
  // Entry c fills plot slot 2c with magnitude and 2c + 1 with phase, so the box curve is drawn
  // twice, in slots 2 to 5.
  const kv::TsCurve* curves[3] = {&f.target, &box, &box};
  for (int32_t c = 0; c < 3; ++c)
    for (int32_t i = 0; i < kv::kGridPoints; ++i) {
      kv::TsPlotCurves[2 * c][i] = (*curves[c])[size_t(i)].magnitude;
      kv::TsPlotCurves[2 * c + 1][i] = (*curves[c])[size_t(i)].phase;
    }
  for (int32_t i = 0; i < kv::kGridPoints; ++i) {
    // Shifted by 1 % and by one degree so that these two curves do not lie exactly on the
    // target's.
    kv::TsPlotCurves[9][i] = f.target[size_t(i)].magnitude * 1.01f;
    kv::TsPlotCurves[10][i] = f.target[size_t(i)].phase + 1.0f;
  }
  // Each curve carries its own display words behind its points; the list must name each slot
  // filled above.
  for (int32_t s : {0, 1, 2, 3, 4, 5, 9, 10}) {
    kv::TsPlotCurves[s][kv::kTsVisibleWord] = 1.0f;
    kv::TsPlotCurves[s][751] = 0.0f;
    kv::TsPlotCurves[s][752] = 0.0f;
    kv::TsPlotCurves[s][753] = 196.0f;
    kv::TsPlotCurves[s][754] = 1.0f;
    kv::TsPlotCurves[s][755] = 1.0f;
  }
  plat::Image image(1000, 700);
  auto dc = plat::MakeImageDc(image);
  for (auto _ : state) kv::PaintTsImpedancePlotSized(*dc, 1000, 700);
}
BENCHMARK(BM_PaintTsWindowEightCurves)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::StartApplication(argc, argv);
  kv::CreateSharedGdiObjects();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  plat::StopApplication();
  return 0;
}
