// The MLS measurement's processing at order 18: the whole processing of one
// 24-bit capture (de-interleaving, both channels deconvolved twice with the
// fold, alignment, previews); one channel's deconvolution beside FFTW's
// single-precision circular cross-correlation of the same length (r2c,
// multiplication by the conjugate spectrum of the sequence, c2r); and the
// impulse window painted at 830 x 600.
#include <fftw3.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "bench/offscreen_main.h"
#include "bench/mls_loopback.h"
#include "bench/pair_timing.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_processing.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/impulse_window.h"
#include "numerics/mls.h"
#include "numerics/signals.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

constexpr int32_t kOrder = 18;
constexpr int32_t kMlsProcessingLength = (1 << kOrder) - 1;

// The measurement store with an order-18 sequence in the play buffer and a
// loop-back recording of it (24 bits in 32-bit containers).
struct MlsBench {
  kv::MlsWorkBuffers b;
  std::vector<uint8_t> recording = std::vector<uint8_t>(kv::kRecordingBytes, 0);

  MlsBench() {
    kv::AllocateGlobalBuffers();
    kv::AllocateMeasurementBuffers();
    b = kv::StoreMlsBuffers();
    kvbench::GenerateLoopbackRecording(kOrder, b, recording.data());
  }
  ~MlsBench() {
    kv::FreeMeasurementBuffers();
    kv::FreeGlobalBuffers();
  }
  void Deinterleave() {
    kv::DeinterleaveOptions o;
    o.format24 = 1;
    kv::DeinterleaveRecording(recording.data(), o, b.ref, b.in);
  }
};

void BM_MlsProcessCapture24BitOrder18(benchmark::State& state) {
  MlsBench m;
  kv::SplProcessOptions opt;
  opt.order = kOrder;
  for (auto _ : state) {
    std::fill_n(m.b.refSum, kv::kMlsTableValues, 0.0f);
    std::fill_n(m.b.inSum, kv::kMlsTableValues, 0.0f);
    m.Deinterleave();
    const kv::SplProcessResult r = kv::ProcessSplCapture(opt, m.b);
    benchmark::DoNotOptimize(r.refPeakIndex);
  }
  state.SetLabel("de-interleave, 2 channels x 2 deconvolutions, alignment, previews");
}
BENCHMARK(BM_MlsProcessCapture24BitOrder18)->Unit(benchmark::kMillisecond);

// One channel's deconvolution (both passes and the fold) beside FFTW's
// circular cross-correlation of one period with the +-1 sequence.
void BM_MlsDeconvolveChannelVsFftwCorrelation(benchmark::State& state) {
  MlsBench m;
  m.Deinterleave();
  std::vector<float> channel(m.b.ref, m.b.ref + kv::kMlsTableValues);
  const int32_t bins = kMlsProcessingLength / 2 + 1;
  float* x = fftwf_alloc_real(kMlsProcessingLength);
  float* y = fftwf_alloc_real(kMlsProcessingLength);
  fftwf_complex* spectrum = fftwf_alloc_complex(bins);
  fftwf_complex* sequence = fftwf_alloc_complex(bins);
  fftwf_plan forward = fftwf_plan_dft_r2c_1d(kMlsProcessingLength, x, spectrum, FFTW_MEASURE);
  fftwf_plan backward = fftwf_plan_dft_c2r_1d(kMlsProcessingLength, spectrum, y, FFTW_MEASURE);
  // The sequence's spectrum, conjugated once beforehand.
  for (int32_t q = 0; q < kMlsProcessingLength; ++q) {
    int32_t v;
    std::memcpy(&v, m.b.play + (size_t(100 + q) * 2) * 4, 4);
    x[q] = v < 0 ? -1.0f : 1.0f;
  }
  fftwf_execute(forward);
  for (int32_t k = 0; k < bins; ++k) {
    sequence[k][0] = spectrum[k][0];
    sequence[k][1] = -spectrum[k][1];
  }
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          std::copy(channel.begin(), channel.end(), m.b.ref);
          std::copy_n(channel.begin(), kMlsProcessingLength, x);
        },
        [&] { benchmark::DoNotOptimize(kv::DeconvolveChannel(m.b.ref, kOrder, m.b)); },
        [&] {
          fftwf_execute(forward);
          for (int32_t k = 0; k < bins; ++k) {
            const float re = spectrum[k][0] * sequence[k][0] - spectrum[k][1] * sequence[k][1];
            const float im = spectrum[k][0] * sequence[k][1] + spectrum[k][1] * sequence[k][0];
            spectrum[k][0] = re;
            spectrum[k][1] = im;
          }
          fftwf_execute(backward);
          benchmark::DoNotOptimize(y[0]);
        });
  }
  timing.Report(state);
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(backward);
  fftwf_free(x);
  fftwf_free(y);
  fftwf_free(spectrum);
  fftwf_free(sequence);
}
BENCHMARK(BM_MlsDeconvolveChannelVsFftwCorrelation)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PaintImpulseWindow830x600(benchmark::State& state) {
  MlsBench m;
  m.Deinterleave();
  kv::SplProcessOptions opt;
  opt.order = kOrder;
  kv::ProcessSplCapture(opt, m.b);
  kv::InitPreferenceWorkingValues();
  kv::CreateSharedGdiObjects();
  kv::ChildClientSize[kv::kWinMlsImpulseResponse] = {830, 600};
  kv::MlsSettings.showTimeWindow = 1;
  kv::RefreshImpulseWindow();
  plat::Image image(830, 600, plat::Rgb(158, 194, 216));
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  for (auto _ : state) {
    kv::PaintImpulseWindow(nullptr, *dc);
    dc->Flush();
    benchmark::ClobberMemory();
  }
  kv::DeleteSharedGdiObjects();
}
BENCHMARK(BM_PaintImpulseWindow830x600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
