// One paint of the directivity balloon: 32,761 grid points computed, projected and painted
// as dots band by band, with the axes, the readout, the colour key and the mesh sphere, into
// a 640 x 480 image (what the balloon window keeps between changes). The grid is a smooth
// directivity falling off the axis, so the dots spread over many bands. Gap filling adds up to
// three dots per point; it is measured as the second case.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "bench/offscreen_main.h"
#include "baffle/directivity_balloon_painter.h"
#include "baffle/front_panel_state.h"
#include "platform/app.h"
#include "platform/draw.h"

namespace {

void FillGrid() {
  for (int32_t v = 0; v < kv::kBalloonAngles; ++v)
    for (int32_t h = 0; h < kv::kBalloonAngles; ++h) {
      const double off = std::hypot(v - 90.0, h - 90.0);
      kv::DirectivityBalloonGrid[v][h] = float(90.0 - 0.3 * off);
    }
}

void BalloonPaint(benchmark::State& state) {
  FillGrid();
  kv::BalloonOptions = kv::BalloonViewOptions{};
  kv::BalloonOptions.fillGaps = int32_t(state.range(0));
  kv::BalloonOptions.showAxes = 1;
  kv::BalloonOptions.horizontalRotation = 120;
  plat::Image image(640, 480, plat::Rgb(220, 220, 220));
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  const plat::Rect client{0, 0, 640, 480};
  for (auto _ : state) {
    kv::PaintDirectivityBalloon(*dc, client, 30.0f, -20.0f, 0.0f, 320.0f, 240.0f, 1200.0f);
    dc->Flush();
    benchmark::ClobberMemory();
  }
  state.counters["points"] = kv::kBalloonAngles * kv::kBalloonAngles;
}
BENCHMARK(BalloonPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
