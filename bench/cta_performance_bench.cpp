// The CTA-2034 performance curves of group "All" beside a plain loop that reads the same 74
// complex and 35 level rows and sums their powers at the 750 points, in the same iteration; and
// the paint of the performance and the front-baffle polar window at 1020 x 620 into a backing
// image.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/pair_timing.h"
#include "crossover/plots/cad_scales.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "directivity/processing/cta_display_state.h"
#include "directivity/processing/cta_performance.h"
#include "directivity/screens/cta_performance_plot.h"
#include "directivity/screens/front_baffle_polar.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "records/record_text.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/side_files_state.h"
#include "system/screens/system_polar_dialog.h"

namespace {

// Times the curve computation and two window paints on the same synthetic rows. The curve
// benchmark fills a record of its own on the heap and hands it to both sides of the pair. The
// paint benchmarks fill the turntable record of project slot 0 instead and choose what is drawn
// through global settings, which outlast each function. main therefore allocates the global
// buffers first, then sets the frequency range, scale and polar frequency that the benchmarks
// leave alone.
constexpr int32_t kPerfW = 1020, kPerfH = 620;

// Rows that differ from angle to angle and along the grid, complex rows of the same magnitude.
void FillPerfRows(kv::TurntablePolarData& t) {
  for (int32_t r = 0; r < 75; r++)
    for (int32_t i = 0; i < 758; i++) {
      // Stays within 70 to 90 dB. The factor 1 + r % 4 changes the ripple's rate from row to row,
      // and 0.3 * r shifts its phase, so rows with the same rate still differ.
      const float level = float(80.0 + 10.0 * std::sin(0.011 * i * (1 + r % 4) + 0.3 * r));
      const float m = float(std::pow(10.0, level / 20.0));
      t.horizontal_db[r][i] = level;
      t.vertical_db[r][i] = level - 1.0f;
      // Since 0.6² + 0.8² = 1, the magnitude stays m: at 80 dB m is 10000, the pair is (6000,
      // 8000) and its power 1e8, which is 80 dB again. The vertical pair is the same value turned
      // by -90 degrees, so it does not follow the 1 dB drop of vertical_db.
      t.horizontal_complex[r][i] = {m * 0.6f, m * 0.8f};
      t.vertical_complex[r][i] = {m * 0.8f, -m * 0.6f};
    }
  std::fill_n(t.result_curves[0], 758, 85.0f);
}

// The rows group 0 reads: the 2 x 37 complex rows of the 10-degree angles and the 35 level rows
// of the listening window (9) and the five early-reflection components (26).
constexpr int32_t kPerfLevelSlots[35][2] = {
    {1, 0},  {1, 2},  {1, 4},  {1, 6},  {1, 70}, {1, 68}, {1, 66}, {0, 2},  {0, 70},
    {0, 68}, {0, 66}, {0, 64}, {0, 8},  {0, 10}, {0, 12}, {1, 0},  {1, 2},  {1, 4},
    {1, 6},  {1, 70}, {1, 68}, {1, 66}, {1, 8},  {1, 10}, {1, 12}, {1, 14}, {1, 16},
    {1, 64}, {1, 62}, {1, 60}, {1, 58}, {1, 56}, {1, 18}, {1, 54}, {1, 36}};

// Gives the cost of merely reading the rows and summing powers. Each point gathers 74 + 35 = 109
// terms; if all were 80 dB, the result would be 80 + 10 log10(109), about 100.4 dB.
void PlainPowerLoop(const kv::TurntablePolarData& t, double* sum) {
  for (int32_t i = 0; i < 750; i++) sum[i] = 0.0;
  for (int32_t j = 0; j < 37; j++)
    for (const auto* rows : {t.horizontal_complex, t.vertical_complex})
      for (int32_t i = 0; i < 750; i++) {
        // Only even rows are read, 0 to 72, which are the 10-degree steps of a 5-degree table.
        const kv::ComplexFloat p = rows[2 * j][i];
        sum[i] += double(p.re) * p.re + double(p.im) * p.im;
      }
  // The first number of a slot picks the table, 1 for horizontal and 0 for vertical, and the
  // second the row. Repeated slots, such as {1, 0}, are added again each time.
  for (const auto& s : kPerfLevelSlots) {
    const float* row = (s[0] == 1 ? t.horizontal_db : t.vertical_db)[s[1]];
    // The factor is ln(10) / 10, so this is 10^(level / 10): 80 dB becomes 1e8, the same scale as
    // the squared magnitudes above.
    for (int32_t i = 0; i < 750; i++) sum[i] += std::exp(double(row[i]) * 0.23025850929940458);
  }
  for (int32_t i = 0; i < 750; i++) sum[i] = 10.0 * std::log10(sum[i]);
}

void BM_CtaCurvesBesidePlainLoop(benchmark::State& state) {
  auto data = std::make_unique<kv::TurntablePolarData>();
  // Defaults go in first, so that whatever FillPerfRows does not write keeps its default value.
  kv::SetDefaultTurntablePolarData(*data);
  FillPerfRows(*data);
  static kv::CtaCurveSet set;
  static double sum[750];
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {}, [&] { kv::ComputeCta2034Curves(*data, 0, set); },
        [&] { PlainPowerLoop(*data, sum); });
    // Using one value of each result keeps the compiler from dropping work whose output is
    // otherwise unread.
    benchmark::DoNotOptimize(set.curves[6].values[100]);
    benchmark::DoNotOptimize(sum[100]);
  }
  timing.Report(state);
  state.SetLabel("group \"All\" beside a plain power sum over its 74 complex and 35 level rows "
                 "(library_us)");
}
BENCHMARK(BM_CtaCurvesBesidePlainLoop)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_PerformanceWindowPaint(benchmark::State& state) {
  FillPerfRows(kv::ProjectSlotRecord(0)->turntable);
  kv::PolarDataSource = 6;
  // The accessor returns a reference, so this assignment selects the group for the paints below.
  kv::CtaDisplaySelection() = int32_t(state.range(0));
  plat::Image image(kPerfW, kPerfH);
  auto dc = plat::MakeImageDc(image);
  for (auto _ : state) {
    kv::PaintCta2034PerformancePlot(*dc, kPerfW, kPerfH);
    dc->Flush();
  }
  state.SetLabel("performance window, 1020 x 620, group " + std::to_string(state.range(0)));
}
BENCHMARK(BM_PerformanceWindowPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PolarWindowPaint(benchmark::State& state) {
  FillPerfRows(kv::ProjectSlotRecord(0)->turntable);
  kv::PolarDataSource = 6;
  kv::TurntableStrideFlag = 0;
  plat::Image image(kPerfW, kPerfH);
  auto dc = plat::MakeImageDc(image);
  for (auto _ : state) {
    kv::PaintFrontBafflePolarPlots(*dc, kPerfW, kPerfH);
    dc->Flush();
  }
  state.SetLabel("front-baffle polar window, 1020 x 620, 5-degree stride");
}
BENCHMARK(BM_PolarWindowPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::StartApplication(argc, argv);
  // Must come before the settings and the project record are touched; a nonzero result ends the
  // program before any benchmark runs.
  if (kv::AllocateGlobalBuffers() != 0) return 1;
  kv::CreateSharedGdiObjects();
  kv::FrequencyRangeCodes[0] = 2;
  kv::FrequencyRangeCodes[1] = 7;
  kv::CopyFieldText(kv::WorkingDesign.cad_scale_texts[kv::kScaleSplCentre], "90");
  kv::CopyFieldText(kv::WorkingDesign.cad_scale_texts[kv::kScaleSplResolution], "5");
  kv::CopyFieldText(kv::CtaPolarFrequencyText(), kv::kCtaPolarFrequencyTextSize, "1700.0");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  plat::StopApplication();
  return 0;
}
