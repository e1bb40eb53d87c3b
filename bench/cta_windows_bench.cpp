// The CTA-2034 windows at 847 x 560 into a backing image: the 5-degree waterfall (74 slices of
// 750 fill lines and an outline) beside drawing the same lines from coordinates worked out
// beforehand, in the same iteration; and the frame of each view alone.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/pair_timing.h"
#include "data/project_file.h"
#include "directivity/processing/cta_display_state.h"
#include "directivity/screens/cta_windows.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "platform/draw_trace.h"
#include "records/record_text.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/side_files_state.h"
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
  kv::FrequencyRangeCodes[0] = 2;
  kv::FrequencyRangeCodes[1] = 7;
  kv::PolarDataSource = 6;
  kv::CopyFieldText(kv::PolarLowestLevelText, "45.0");
  kv::CopyFieldText(kv::PolarStepUpText, "1.3");
}

void BM_CtaWaterfallBesideItsLines(benchmark::State& state) {
  FillRows();
  kv::TurntableStrideFlag = 0;
  plat::Image ours(kW, kH), lines(kW, kH);
  auto ours_dc = plat::MakeImageDc(ours);
  auto lines_dc = plat::MakeImageDc(lines);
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
  const plat::Image white(kW, kH);
  kvbench::PairTiming timing;
  bool clear_ours = true;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {  // before each of the two runs: white paper for the one about to paint
          (clear_ours ? ours_dc : lines_dc)->BitBlt(0, 0, kW, kH, white, 0, 0, plat::Rop3::SrcCopy);
          clear_ours = !clear_ours;
        },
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
    if (!(ours == lines)) {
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
    ->Iterations(5)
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
