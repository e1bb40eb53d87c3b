// The enclosure views: one paint of the "Sys SPL" page with five overlay curves and their
// legend rows (frame, grids, labels, the recomputed frequency grid and the proposed-box panel
// included) into a 900 x 500 image, the same on the Compare page; and the time responses of
// all 13 enclosure types from their kept transfers (two 16384-point transforms each).
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/offscreen_main.h"
#include "enclosure/screens/enclosure_curve_painter.h"
#include "enclosure/solver/enclosure_curve_store.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "enclosure/solver/enclosure_time_response.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

// Benchmarks that need no user input: one setup object fills the program's global stores with a
// synthetic driver, curves and transfers, and the timed loops then only call the painter or the
// time-response solver on them. The setup is built on the first call of Shared(), which each
// benchmark makes before its loop, so its cost stays out of the timings. Both paint benchmarks go
// through PaintPage and differ only in the page number.
constexpr int32_t kWidth = 900, kHeight = 500;

struct SetupEnclosureViews {
  // Owns the record that the global CurrentDriverRecord points at, so this object must outlive
  // every use of that global; the static in Shared() sees to that.
  std::unique_ptr<kv::DriverRecord> driver = std::make_unique<kv::DriverRecord>();

  SetupEnclosureViews() {
    // Skipped when the curve store already exists, so buffers made earlier in the process are
    // kept.
    if (kv::EnclosureCurveStore == nullptr) kv::AllocateGlobalBuffers();
    kv::InitPreferenceWorkingValues();
    // Clears every field first, so those missing from the table below read as zero bytes, not
    // leftovers.
    std::memset(driver.get(), 0, sizeof(kv::DriverRecord));
    kv::CurrentDriverRecord = driver.get();
    kv::DriverRecord& r = *driver;
    const struct {
      int32_t field;
      const char* text;
    } texts[] = {{kv::kFieldSplCentre, "90"},          {kv::kFieldSplResolution, "5"},
                 {kv::kFieldImpedanceResolution, "10"}, {kv::kFieldTimeScaleFactor, "2"},
                 {kv::kFieldTimePolarFrequency, "10"},  {kv::kFieldFs, "30"},
                 {kv::kFieldQms, "3"},                  {kv::kFieldQes, "0.4"},
                 {kv::kFieldVas, "100"},                {kv::kFieldRearVb, "50"},
                 {kv::kFieldRearQb, "10"}};
    for (const auto& t : texts) kv::SetDriverText(r, t.field, t.text);
    kv::SetDriverInt(r, kv::kFieldSquareWaveStimulus, 1);
    kv::FrequencyRangeCodes[2] = 1;
    kv::FrequencyRangeCodes[3] = 2;
    const plat::Colour pens[5] = {plat::Rgb(196, 0, 0), plat::Rgb(0, 164, 0), plat::Rgb(0, 0, 196),
                                  plat::Rgb(196, 0, 196), plat::Rgb(96, 0, 0)};
    for (int32_t kind : {kv::kKindSystemSpl, kv::kKindCompare})
      for (int32_t s = 0; s < 5; s++) {
        float* slot = kv::EnclosureSlot(kind, s);
        // A sine between 70 and 90, shifted by s radians per slot so the five curves do not
        // coincide: slot 0 peaks near i = 157, slot 1 near i = 57.
        for (int32_t i = 0; i < kv::kGridPoints; i++)
          slot[i] = float(80.0 + 10.0 * std::sin(0.01 * i + s));
        slot[kv::kSlotVisibleWord] = 1.0f;
        slot[kv::kSlotPenWord] = float(plat::RedOf(pens[s]));
        slot[kv::kSlotPenWord + 1] = float(plat::GreenOf(pens[s]));
        slot[kv::kSlotPenWord + 2] = float(plat::BlueOf(pens[s]));
        slot[kv::kSlotPenWord + 3] = 1.0f;
        // Cycles through 1, 2, 3, 1, 2 over the five slots.
        slot[kv::kSlotPenWord + 4] = float(1 + s % 3);
        slot[kv::kSlotTagWord] = float(1 + s);
        slot[kv::kSlotCompareWord] = 1.0f;
        std::snprintf(kv::EnclosureSlotLegend(kind, s), kv::kLegendBytes,
                      "Vented Vb = %d Lt, Fb = 30 Hz, Qb = 10", 40 + 10 * s);
        std::snprintf(kv::EnclosureSlotTitle(kind, s), kv::kLegendBytes, "woofer.drv");
      }
    // A second-order high-pass at 30 + 5 t Hz, Q 0.7, as each type's transfer.
    for (int32_t t = 0; t < kv::kEnclosureTypeCount; t++) {
      for (int32_t i = 0; i < kv::kGridPoints; i++) {
        // Depends on i alone, so each type rewrites the same grid: i = 749 gives 2 * 1000 = 2000
        // Hz.
        kv::FrequencyGrid[i] = float(2.0 * std::pow(1000.0, (i + 1) / 750.0));
        // Frequency normalised to the corner: at 30 Hz with t = 0, s = j and h = 0.7j, a magnitude
        // equal to Q.
        const std::complex<double> s(0.0, kv::FrequencyGrid[i] / (30.0 + 5.0 * t));
        const std::complex<double> h = s * s / (s * s + s / 0.7 + 1.0);
        kv::EnclosureTransferBuffer[i] = {float(h.real()), float(h.imag())};
      }
      // The transfer buffer is shared and refilled for the next type, so each one must be kept
      // before t advances.
      kv::KeepEnclosureTypeTransfer(t);
    }
  }
};

SetupEnclosureViews& Shared() {
  static SetupEnclosureViews setup;
  return setup;
}

void PaintPage(benchmark::State& state, int32_t page) {
  Shared();
  plat::Image image(kWidth, kHeight);
  auto dc = plat::MakeImageDc(image);
  for (auto _ : state) {
    kv::PaintBoxCurvePage(*dc, page, kWidth, kHeight);
    // Inside the loop, so drawing still pending in the context is charged to this iteration and
    // comes before the pixel read.
    dc->Flush();
    benchmark::DoNotOptimize(image.Pixel(400, 200));
  }
}

void BM_PaintSplPageFiveOverlays(benchmark::State& state) {
  PaintPage(state, 0);
}
void BM_PaintComparePageFiveCopies(benchmark::State& state) {
  PaintPage(state, 21);
}

void BM_TimeResponsesOf13Types(benchmark::State& state) {
  Shared();
  for (auto _ : state) {
    // Kinds count from 1 here while the transfers were kept from index 0; the curve read below at
    // index 12 belongs to kind 13.
    for (int32_t kind = 1; kind <= kv::kEnclosureTypeCount; kind++)
      kv::ComputeEnclosureTimeResponse(0, kind);
    benchmark::DoNotOptimize(kv::EnclosureTimeCurves[12][100]);
  }
}

BENCHMARK(BM_PaintSplPageFiveOverlays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintComparePageFiveCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeResponsesOf13Types)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
