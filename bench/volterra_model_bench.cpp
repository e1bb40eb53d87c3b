// The Volterra model's part of one harmonic-fit evaluation: the texts parsed
// once, then the fundamental, second and third harmonic powers at 600 grid
// points; beside it, painting the same three 600-point polylines and three
// 51-point polynomials into a 1000 x 690 image, as the evaluation's drawing
// does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/pair_timing.h"
#include "measurement/processing/volterra_model.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "records/record_text.h"
#include "shell/shared_gdi.h"

namespace {

// Must not exceed kv::kVolterraGridPoints, because the evaluation loop reads grid[i] from an array
// of that size.
constexpr int32_t kVolterraModelPoints = 600;

// Writes one default per text slot, by position, so the list has to follow the slot order. The
// array is sized by kVolterraTextCount: a longer list does not compile, while a shorter one would
// leave null pointers for the copy loop.
void FillTexts(kv::VolterraTexts& texts) {
  const char* defaults[kv::kVolterraTextCount] = {
      "4.9",    "82.0", "-20000.0", "28.8",  "-6067.0", "9000000.0", "0.0015",
      "0.0873", "10.0", "2.6",      "0.014", "7.4",     "17.0",      "17.0",
      "15.0",   "5.0",  "200.0",    "-15.0", "100.0"};
  for (int32_t k = 0; k < kv::kVolterraTextCount; ++k)
    kv::CopyFieldText(texts[k], kv::kVolterraTextBytes, defaults[k]);
}

void BM_VolterraLevelsBesidePainting(benchmark::State& state) {
  kv::VolterraTexts texts = {};
  FillTexts(texts);
  float grid[kv::kVolterraGridPoints];
  kv::BuildVolterraGrid(2, 3, grid);
  std::vector<float> p1(kVolterraModelPoints), p2(kVolterraModelPoints), p3(kVolterraModelPoints);

  // The polylines the drawing paints, at rows the levels give.
  std::vector<plat::Point> curves[3], polynomials[3];
  // Fixed shapes that stay inside the 1000 x 690 image: the curves run from x = 80 to 679 and y =
  // 100 to 300. For c = 2 the polynomial spans x = 520 to 720, and its y goes from 600 at i = 0 to
  // 538 at i = 25 (625 / 10 is cut to 62).
  for (int32_t c = 0; c < 3; ++c) {
    for (int32_t i = 0; i < kVolterraModelPoints; ++i)
      curves[c].push_back({80 + i, 200 + int32_t(100.0 * std::sin(i / (40.0 + 10 * c)))});
    for (int32_t i = -25; i <= 25; ++i)
      polynomials[c].push_back({120 + 250 * c + 4 * i, 600 - (i * i) / 10});
  }
  const plat::Pen pens[3] = {plat::SolidPen(1, plat::Rgb(192, 0, 0)),
                             plat::SolidPen(1, plat::Rgb(0, 128, 0)),
                             plat::SolidPen(1, plat::Rgb(0, 0, 164))};
  plat::Image image(1000, 690);
  auto dc = plat::MakeImageDc(image);

  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] {
          // Parsing sits inside the timed callback because every evaluation starts from the texts;
          // it runs once per evaluation and not once per grid point.
          const kv::VolterraModel model = kv::VolterraModelFromTexts(texts);
          for (int32_t i = 0; i < kVolterraModelPoints; ++i) {
            const kv::VolterraHarmonicPowers p =
                kv::VolterraHarmonicPowersAt(model.values, model.eg, grid[i]);
            p1[size_t(i)] = p.p1;
            p2[size_t(i)] = p.p2;
            p3[size_t(i)] = p.p3;
          }
          // Nothing reads the results, so the compiler is told that the p3 buffer is used and
          // keeps the work that fills it.
          benchmark::DoNotOptimize(p3.data());
        },
        [&] {
          for (int32_t c = 0; c < 3; ++c) {
            dc->SelectPen(pens[c]);
            dc->Polyline(curves[c].data(), kVolterraModelPoints);
            dc->Polyline(polynomials[c].data(), int32_t(polynomials[c].size()));
          }
          // Flushed inside the callback so that drawing the context may still hold back counts as
          // painting time.
          dc->Flush();
        });
  }
  timing.Report(state);
  state.SetLabel("F1..F3 at 600 points beside painting 3 x 600 + 3 x 51 points");
}
BENCHMARK(BM_VolterraLevelsBesidePainting)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

// The platform variable has to be set before the application starts, since Qt reads it then; the
// last argument 0 keeps a value already set in the environment.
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
