// The polar views at 847 x 568 into a backing image: the perspective stack (37 x 750 fill lines
// and outlines), the directivity map and the half disc, normalised and not; and the cells of the
// map and the disc by the views' direct pass beside the band-by-band scan that defines them, on
// the same set in the same iteration, the two pictures checked identical.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/pair_timing.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "system/screens/polar_bands.h"
#include "system/screens/polar_curve_store.h"
#include "system/screens/polar_views.h"
#include "system/screens/system_polar_dialog.h"
#include "system/screens/tests/polar_band_scan.h"

namespace {

constexpr int32_t kPolarViewsW = 847, kPolarViewsH = 568;

// A set over every band with sharp steps between neighbouring angles.
void FillSet() {
  kv::ProjectRecord& p = *kv::ProjectSlotRecord(0);
  for (int32_t a = 0; a < 37; a++)
    for (int32_t j = 0; j < 750; j++) {
      const float v = float(-38.0 + 40.0 * std::fabs(std::sin(0.013 * j * (1 + a % 5) + 0.7 * a)));
      p.horizontal_polar_rows[a].values[j] = v;
      kv::ProjectVerticalPolarRow(p, a)[1 + j] = v;
    }
  kv::FrequencyRangeCodes[0] = 4;
  kv::FrequencyRangeCodes[1] = 5;
  kv::PolarDataSource = 6;
  kv::CopyFieldText(kv::PolarLowestLevelText, "45.0");
  kv::CopyFieldText(kv::PolarStepUpText, "1.3");
}

// The whole view of mode range(0), normalised when range(1) is 1.
void BM_PolarView(benchmark::State& state) {
  FillSet();
  kv::PolarViewMode = int32_t(state.range(0));
  kv::PolarNormalise = int32_t(state.range(1));
  plat::Image image(kPolarViewsW, kPolarViewsH);
  auto dc = plat::MakeImageDc(image);
  for (auto _ : state) {
    kv::PaintHorizontalPolarViews(*dc, kPolarViewsW, kPolarViewsH);
    dc->Flush();
  }
  static const char* const kNames[3] = {"stack", "map", "disc"};
  state.SetLabel(std::string(kNames[state.range(0)]) + (state.range(1) ? " normalised" : "") +
                 ", 847 x 568");
}
BENCHMARK(BM_PolarView)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// The cells of the map (range(0) 0) or the disc (1): the direct pass beside the band scan.
void BM_PolarCellsBesideBandScan(benchmark::State& state) {
  FillSet();
  const bool disc = state.range(0) == 1;
  kv::PolarNormalise = int32_t(state.range(1));
  const kv::PolarLevelSet set = kv::PolarLevelsOf(true, 6);
  const kv::band_scan::ScanInput in{set.rows, 45.0f, 1.3f, state.range(1) == 1, kPolarViewsW, kPolarViewsH};
  plat::Image direct(kPolarViewsW, kPolarViewsH), scan(kPolarViewsW, kPolarViewsH);
  auto direct_dc = plat::MakeImageDc(direct);
  auto scan_dc = plat::MakeImageDc(scan);
  const plat::Image white(kPolarViewsW, kPolarViewsH);
  kvbench::PairTiming timing;
  bool clear_direct = true;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {  // before each of the two runs: white paper for the one about to paint
          (clear_direct ? direct_dc : scan_dc)
              ->BitBlt(0, 0, kPolarViewsW, kPolarViewsH, white, 0, 0, plat::Rop3::SrcCopy);
          clear_direct = !clear_direct;
        },
        [&] {
          disc ? kv::PaintCircularDirectivityCells(*direct_dc, kPolarViewsW, kPolarViewsH, true)
               : kv::PaintDirectivityMapCells(*direct_dc, kPolarViewsW, kPolarViewsH, true);
          direct_dc->Flush();
        },
        [&] {
          disc ? kv::band_scan::DiscScan(*scan_dc, in) : kv::band_scan::MapScan(*scan_dc, in);
          scan_dc->Flush();
        });
    if (!(direct == scan)) {
      int32_t differ = 0;
      for (int32_t y = 0; y < kPolarViewsH; y++)
        for (int32_t x = 0; x < kPolarViewsW; x++)
          if (direct.Pixel(x, y) != scan.Pixel(x, y) && differ++ < 3)
            std::fprintf(stderr, "differ at %d, %d: %06x %06x\n", x, y, direct.Pixel(x, y),
                         scan.Pixel(x, y));
      std::fprintf(stderr, "%d pixels differ\n", differ);
      state.SkipWithError("the direct pass and the band scan differ");
      break;
    }
  }
  timing.Report(state);
  state.SetLabel(std::string(disc ? "disc" : "map") + (state.range(1) ? " normalised" : "") +
                 " cells: direct pass beside the band scan (library_us), identical images");
}
BENCHMARK(BM_PolarCellsBesideBandScan)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::StartApplication(argc, argv);
  if (kv::AllocateGlobalBuffers() != 0) return 1;
  kv::CreateSharedGdiObjects();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  plat::StopApplication();
  return 0;
}
