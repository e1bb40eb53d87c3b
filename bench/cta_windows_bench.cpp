// The CTA-2034 windows at 847 x 560 into a backing image: the 5-degree waterfall (74 slices of
// 750 fill lines and an outline) beside drawing the same lines from coordinates worked out
// beforehand, in the same iteration; the frame of each view alone; the 5-degree level map's
// cells beside the polar views' map cells on a window of the same size, and the literal 37-pass
// rendering of the map that its one pass replaces (the two pictures checked identical).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/pair_timing.h"
#include "data/project_file.h"
#include "directivity/processing/cta_display_state.h"
#include "directivity/screens/cta_windows.h"
#include "directivity/screens/tests/cta_map_scan.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "platform/draw_trace.h"
#include "records/record_text.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/side_files_state.h"
#include "system/screens/polar_curve_store.h"
#include "system/screens/polar_views.h"
#include "system/screens/system_polar_dialog.h"

namespace {

constexpr int32_t kW = 847, kH = 560;

// Rows over the whole scale with ripples that differ from angle to angle.
void FillRows() {
  kv::ProjectRecord& p = *kv::ProjectSlotRecord(0);
  for (int32_t r = 0; r < 75; r++)
    for (int32_t i = 0; i < 758; i++)
      p.turntable.horizontal_db[r][i] =
          float(70.0 + 25.0 * std::sin(0.011 * i * (1 + r % 4) + 0.3 * r));
  // The polar views' set of the same project, for their map beside this one.
  for (int32_t a = 0; a < 37; a++)
    for (int32_t j = 0; j < 750; j++) {
      const float v = float(-38.0 + 40.0 * std::fabs(std::sin(0.013 * j * (1 + a % 5) + 0.7 * a)));
      p.horizontal_polar_rows[a].values[j] = v;
      kv::ProjectVerticalPolarRow(p, a)[1 + j] = v;
    }
  kv::PolarNormalise = 0;
  kv::FrequencyRangeCodes[0] = 2;
  kv::FrequencyRangeCodes[1] = 7;
  kv::PolarDataSource = 6;
  kv::CopyFieldText(kv::PolarLowestLevelText, "45.0");
  kv::CopyFieldText(kv::PolarStepUpText, "1.3");
}

// Two pictures painted in turn in one timing pair: before each run, white paper for the one
// about to paint.
struct PicturePair {
  plat::Image ours{kW, kH}, other{kW, kH};
  std::unique_ptr<plat::Dc> ours_dc = plat::MakeImageDc(ours);
  std::unique_ptr<plat::Dc> other_dc = plat::MakeImageDc(other);
  const plat::Image white{kW, kH};
  bool clear_ours = true;
  void Clear() {
    (clear_ours ? ours_dc : other_dc)->BitBlt(0, 0, kW, kH, white, 0, 0, plat::Rop3::SrcCopy);
    clear_ours = !clear_ours;
  }
};

void BM_CtaWaterfallBesideItsLines(benchmark::State& state) {
  FillRows();
  kv::TurntableStrideFlag = 0;
  PicturePair pair;
  plat::Dc* ours_dc = pair.ours_dc.get();
  plat::Dc* lines_dc = pair.other_dc.get();
  // The coordinates of one paint, then drawn again with the slices' pens.
  std::vector<plat::TracedPath> paths;
  plat::TracePaths(&paths);
  kv::PaintHorizontalCsdWaterfall(*ours_dc, kW, kH);
  plat::TracePaths(nullptr);
  if (paths.size() != 74u * 751u) {
    state.SkipWithError("unexpected number of lines");
    return;
  }
  std::vector<plat::Pen> pens;
  for (int32_t pass = 0; pass < 74; pass++)
    pens.push_back(plat::SolidPen(1, kv::ColourRampColour(kv::CtaSliceAt(0, pass).ramp)));
  const plat::Pen black = plat::SolidPen(1, plat::Rgb(0, 0, 0));
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [&] { pair.Clear(); },
        [&] {
          kv::PaintHorizontalCsdWaterfall(*ours_dc, kW, kH);
          ours_dc->Flush();
        },
        [&] {
          for (size_t pass = 0; pass < 74; pass++) {
            lines_dc->SelectPen(pens[pass]);
            for (size_t i = 0; i < 750; i++) {
              const plat::TracedPath& f = paths[pass * 751 + i];
              lines_dc->MoveTo(f.points[0].x, f.points[0].y);
              lines_dc->LineTo(f.points[1].x, f.points[1].y);
            }
            lines_dc->SelectPen(black);
            const plat::TracedPath& o = paths[pass * 751 + 750];
            lines_dc->Polyline(o.points.data(), int32_t(o.points.size()));
          }
          lines_dc->Flush();
        });
    if (!(pair.ours == pair.other)) {
      state.SkipWithError("the waterfall and its lines differ");
      break;
    }
  }
  timing.Report(state);
  state.SetLabel("5-degree waterfall, 847 x 560, beside its 55,500 lines and 74 outlines "
                 "drawn from ready coordinates (library_us)");
}
BENCHMARK(BM_CtaWaterfallBesideItsLines)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

// The frame alone (no slices: a stride flag that draws none), view range(0).
void BM_CtaFrame(benchmark::State& state) {
  FillRows();
  kv::TurntableStrideFlag = 2;
  kv::CtaMapStyle() = int32_t(state.range(0));
  plat::Image image(kW, kH);
  auto dc = plat::MakeImageDc(image);
  for (auto _ : state) {
    kv::PaintCta2034HorizontalPlot(*dc, kW, kH);
    dc->Flush();
  }
  kv::CtaMapStyle() = 0;
  state.SetLabel(state.range(0) == 0 ? "CSD frame, 847 x 560" : "XY frame and key, 847 x 560");
}
BENCHMARK(BM_CtaFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The map's cells (5-degree layout) beside the polar views' map cells, same window size.
void BM_CtaMapBesidePolarMap(benchmark::State& state) {
  FillRows();
  kv::TurntableStrideFlag = 0;
  PicturePair pair;
  plat::Dc* ours_dc = pair.ours_dc.get();
  plat::Dc* polar_dc = pair.other_dc.get();
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [&] { pair.Clear(); },
        [&] {
          kv::PaintCtaDirectivityMapCells(*ours_dc, kW, kH, true);
          ours_dc->Flush();
        },
        [&] {
          kv::PaintDirectivityMapCells(*polar_dc, kW, kH, true);
          polar_dc->Flush();
        });
  }
  timing.Report(state);
  state.SetLabel("5-degree map cells, 847 x 560, beside the polar views' map cells (library_us)");
}
BENCHMARK(BM_CtaMapBesidePolarMap)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The literal rendering: 37 band passes of 442,816 tests each, a rectangle per cell in band.
void BM_CtaMapLiteralScan(benchmark::State& state) {
  FillRows();
  kv::TurntableStrideFlag = 0;
  plat::Image direct(kW, kH), scan(kW, kH);
  auto direct_dc = plat::MakeImageDc(direct);
  auto scan_dc = plat::MakeImageDc(scan);
  kv::PaintCtaDirectivityMapCells(*direct_dc, kW, kH, true);
  direct_dc->Flush();
  const kv::cta_scan::MapInput in{kv::ProjectSlotRecord(0)->turntable.horizontal_db, 45.0f, 1.3f,
                                  0, kW, kH};
  for (auto _ : state) {
    kv::cta_scan::MapScan(*scan_dc, in);
    scan_dc->Flush();
  }
  if (!(direct == scan)) state.SkipWithError("the one pass and the literal scan differ");
  state.SetLabel("5-degree map, literal 37-pass scan, 847 x 560 (identical picture)");
}
BENCHMARK(BM_CtaMapLiteralScan)->Iterations(3)->Unit(benchmark::kMillisecond);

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
