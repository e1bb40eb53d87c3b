// The image method in a 6 x 5 x 3 m room (beta 0.9): SumImageSources at n = 6, 12 and 20 beside
// a plain float loop that sums A cos(kr) and A sin(kr) over the same images' r and A arrays,
// made once; the whole "Slow" run (n = 20, 750 frequencies, no window open); the analyser's
// paint with ten curves at 1000 x 700; the "Your System" factor over 750 bins on the benches'
// three-way beside the system solver's SumSystemResponse over the same 750 points; and a "Fast"
// "Your System" run beside a "Fast" "Your Room" run.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/crossover_network.h"
#include "bench/pair_timing.h"
#include "crossover/solver/super_elements.h"
#include "data/import_resample.h"
#include "data/project_file.h"
#include "numerics/constants.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "records/project_record.h"
#include "records/record_text.h"
#include "room/image/image_curves.h"
#include "room/image/image_plot_painter.h"
#include "room/image/room_image_model.h"
#include "room/image/room_only_run.h"
#include "room/image/system_run.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "system/solver/system_network.h"
#include "system/solver/system_response.h"

namespace {

// Both halves of the pair sum this many bins, and the step of the starting bin in the loop keeps
// the same number clear at the end of the grid.
constexpr int32_t kBinsPerCall = 10;

// Fills project slot 0 and rebuilds the image model from it. Speeds 0, 1 and 2 stand for n = 6, 12
// and 20. The speed is set after the reset and before the distance tables are built, so the tables
// are made with the wanted value in place.
void SetRoom(int32_t speed) {
  kv::ProjectRecord* p = kv::ProjectSlotRecord(0);
  kv::CopyFieldText(p->room_dimension_texts[0], "6");
  kv::CopyFieldText(p->room_dimension_texts[1], "5");
  kv::CopyFieldText(p->room_dimension_texts[2], "3");
  kv::CopyFieldText(p->wall_reflection_text, "0.9");
  const int32_t cm[6] = {100, 130, 120, 410, 320, 160};
  for (int32_t k = 0; k < 6; ++k) p->room_switches[k] = cm[k];
  kv::ResetRoomImageModel();
  kv::RefreshRoomPositions();
  kv::RoomImage.speed = speed;
  kv::BuildImageDistanceTables();
}

// The r and A arrays are collected once before the loop, so the plain loop is timed for its sums
// alone and not for finding the images.
void BM_ImageSumBesidePlainLoop(benchmark::State& state) {
  SetRoom(int32_t(state.range(0)));
  std::vector<float> r, a;
  // The float literal is widened on purpose of type: beta holds the single-precision value nearest
  // 0.9, not the double one.
  const double beta = 0.9f;
  kv::ForEachImage([&](float distance, int32_t walls) {
    r.push_back(distance);
    // A is beta to the number of wall hits, divided by the distance: two walls at 3 m give 0.81 /
    // 3 = 0.27.
    a.push_back(float(std::pow(beta, walls)) / distance);
  });
  const auto& grid = kv::ImageGridFrequencies();
  kvbench::PairTiming timing;
  int32_t first = 0;
  for (auto _ : state) {
    timing.Iteration(
        state, kBinsPerCall, [] {},
        [&] {
          for (int32_t b = first; b < first + kBinsPerCall; ++b) {
            // Cleared for each bin so that the sum starts from zero, as re and im do in the plain
            // loop.
            kv::RoomImage.re = kv::RoomImage.im = 0.0f;
            kv::SumImageSources(b);
            benchmark::DoNotOptimize(kv::RoomImage.re);
          }
        },
        [&] {
          for (int32_t b = first; b < first + kBinsPerCall; ++b) {
            // The wave number is -2 pi f / 344, so 100 Hz gives about -1.83 radians per metre. The
            // minus sign turns only the sine sum; the cosine sum is the same either way.
            const float k = float(-kv::kExactTwoPi * double(grid[size_t(b)]) / 344.0);
            float re = 0.0f, im = 0.0f;
            for (size_t t = 0; t < r.size(); ++t) {
              re += a[t] * std::cos(k * r[t]);
              im += a[t] * std::sin(k * r[t]);
            }
            benchmark::DoNotOptimize(re);
            benchmark::DoNotOptimize(im);
          }
        });
    // Moves the ten bins over the grid so that low and high frequencies are both timed. The start
    // runs 0, 97, ... 679, then 776 wraps to 36. Since 97 and 740 share no factor, all 740 starts
    // come up before one repeats, and the last bin read is at most 748 of 0 to 749.
    first = (first + 97) % (kv::kGridPoints - kBinsPerCall);
  }
  timing.Report(state);
  // 64 n^3 images: 13,824 for n = 6, 110,592 for n = 12 and 512,000 for n = 20.
  state.counters["images"] = double(r.size());
  state.SetLabel("10 frequencies of 64 n^3 images beside a plain float loop over r and A");
}
BENCHMARK(BM_ImageSumBesidePlainLoop)
    ->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The room and its tables are set up before the loop, so only the run itself is timed. Its size is
// 512,000 images times 750 frequencies, or 384 million, hence the fixed count of two iterations.
void BM_ImageSlowRun(benchmark::State& state) {
  SetRoom(2);
  const float pen[kv::kImagePenWords] = {0, 0, 200, 1, 1};
  for (auto _ : state)
    benchmark::DoNotOptimize(kv::RunImageMethodRoomOnly(nullptr, 0, pen, "slow"));
  state.SetLabel("\"Slow\": n = 20, 750 frequencies, 384 million images");
}
BENCHMARK(BM_ImageSlowRun)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_ImagePlotPaintTenCurves(benchmark::State& state) {
  kv::ImagePlotSize() = {1000, 700};
  // Fills the curve buffers directly, without a run. Curve s swings 15 either side of -20 + 2s,
  // from -35 to -5 for s = 0, and its period grows with s, so the lines cross without coinciding.
  for (int32_t s = 0; s < kv::kImageCurveBuffers; ++s) {
    float* b = kv::ImageMethodCurveStore[s];
    for (int32_t j = 0; j < kv::kGridPoints; ++j)
      b[j] = float(-20.0 + 2.0 * s + 15.0 * std::sin(j / (10.0 + s)));
    // The used mark and the pen words live in the same float buffer as the points, at their own
    // word offsets.
    b[kv::kImageUsedWord] = 1.0f;
    // Pens repeat after five, so curves 0 and 5 are given the same one.
    kv::ImageMethodPenWords(s % 5, b + kv::kImagePenWord);
    kv::FormatFieldText(kv::ImageMethodLegends[s], kv::kImageLegendBytes, "curve %d", s);
  }
  plat::Image image(1000, 700);
  auto dc = plat::MakeImageDc(image);
  for (auto _ : state) {
    kv::DrawImageMethodPlot(*dc);
    // Flushed inside the loop so that drawing still held back by the device context is counted in
    // the paint.
    dc->Flush();
  }
  state.SetLabel("frame, grid, scales and ten 750-point curves with legends, 1000 x 700");
}
BENCHMARK(BM_ImagePlotPaintTenCurves)->Unit(benchmark::kMillisecond);

// The benches' three-way with its drivers on a system range of 20 Hz .. 20 kHz, plot mode 1.
void SetUpSystemThreeWay() {
  namespace net = kv::bench_network;
  kv::ClearCad();
  // The range codes are set before SystemFrequencyGrid is called, and its result is copied to the
  // shared FrequencyGrid before the driver records are filled and the network is placed.
  kv::FrequencyRangeCodes[0] = 4;  // 20 Hz
  kv::FrequencyRangeCodes[1] = 5;  // 20 kHz
  const kv::FrequencyGridArray grid = kv::SystemFrequencyGrid();
  std::copy(grid.begin(), grid.end(), kv::FrequencyGrid);
  net::FillDriverImpedance(*kv::DriverSlotRecords[0], 5.6, 1.2);
  net::FillDriverImpedance(*kv::DriverSlotRecords[2], 6.2, 0.4);
  net::FillDriverImpedance(*kv::DriverSlotRecords[3], 4.8, 0.05);
  net::FillDriverResponse(*kv::DriverSlotRecords[0], 35.0);
  net::FillDriverResponse(*kv::DriverSlotRecords[2], 300.0);
  net::FillDriverResponse(*kv::DriverSlotRecords[3], 1200.0);
  net::PlaceThreeWayWithDrivers();
  kv::ResponsePlotMode = kv::kPlotHorizontalMeasured;
}

void BM_ImageSystemFactorBesideSystemSum(benchmark::State& state) {
  SetUpSystemThreeWay();
  kv::ImageSystemFactor h;
  // Static keeps the 750 complex values off the stack.
  static kv::ComplexPair sum[kv::kGridPoints];
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] { benchmark::DoNotOptimize(kv::ComputeImageSystemFactor(1, h)); },
        [&] {
          // The system solver's own steps over the driver-data grid.
          kv::PrecomputeSuperElements();
          // Prepared again in each iteration, so the baseline's time covers the network's set-up
          // as well as the sum.
          kv::PrepareSystemNetwork(kv::SystemNetworkUse::Response);
          benchmark::DoNotOptimize(kv::SumSystemResponse(1, 0, kv::kGridPoints, sum));
        });
  }
  timing.Report(state);
  state.SetLabel("system factor, 750 bins, 3-way, beside SumSystemResponse over 750 points");
}
BENCHMARK(BM_ImageSystemFactorBesideSystemSum)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FastYourSystemBesideYourRoom(benchmark::State& state) {
  SetUpSystemThreeWay();
  // Speed 0 gives the n = 6 of a "Fast" run. It applies to both halves, which therefore work on
  // the same room and image count.
  SetRoom(0);
  const float pen[kv::kImagePenWords] = {0, 0, 200, 1, 1};
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] {
          // Writes to the slot at kImageRoomSlots while the room run uses slot 0, so neither
          // overwrites the other's curve.
          benchmark::DoNotOptimize(
              kv::RunImageMethodAnalyser(nullptr, kv::kImageRoomSlots, pen, "system"));
        },
        [&] { benchmark::DoNotOptimize(kv::RunImageMethodRoomOnly(nullptr, 0, pen, "room")); });
  }
  timing.Report(state);
  state.counters["done"] = kv::ImageMethodCurveStore[kv::kImageRoomSlots][kv::kImageUsedWord];
  state.SetLabel("\"Fast\" run, n = 6: \"Your System\" beside \"Your Room\"");
}
BENCHMARK(BM_FastYourSystemBesideYourRoom)->UseManualTime()->Iterations(5)->Unit(
    benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The variable above must be set before the application starts, as Qt picks its platform then;
  // the 0 keeps a value already in the environment.
  plat::StartApplication(argc, argv);
  kv::CreateSharedGdiObjects();
  // The benchmarks write to the shared records and curve stores, so the buffers are allocated
  // before they run and freed only after Shutdown.
  if (kv::AllocateGlobalBuffers() != 0) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kv::FreeGlobalBuffers();
  plat::StopApplication();
  return 0;
}
