// The virtual loopback device: a clock thread that moves one block at a time
// from the playback queue through a simulated device under test into the
// capture queue. Capture channel 0 is the played channel 0 (unchanged, or
// lagging as a card's converters make it lag, or the device's output, or
// silence), channel 1 the same signal through polynomial, FIR, gain and delay
// plus seeded noise, or through the large-signal driver or the caller's
// processor in place of polynomial and FIR.
// A test may put a line-in source in place of the loop-back and tap what is
// played. Everything the block loop needs is allocated when the clock starts.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio/host.h"
#include "platform/audio/partitioned_fir.h"

namespace plat::audio {

namespace {

std::atomic<int64_t> g_frameBudget{-1};  // SetVirtualFrameBudget

constexpr uint32_t kBlockFrames = 256;
// Taps from which the device filters by fast convolution (PartitionedFir).
constexpr uint32_t kFastFirTaps = 2 * kBlockFrames;

double DecodeChannel0(const unsigned char* frame, const WaveFormat& f) {
  switch (f.bitsPerSample) {
    case 16: {
      int16_t s;
      std::memcpy(&s, frame, 2);
      return s / 32768.0;
    }
    case 24: {
      const uint32_t u =
          uint32_t(frame[0]) << 8 | uint32_t(frame[1]) << 16 | uint32_t(frame[2]) << 24;
      return double(int32_t(u)) / 2147483648.0;
    }
    default: {
      int32_t s;
      std::memcpy(&s, frame, 4);
      return s / 2147483648.0;
    }
  }
}

// Rounds a full-scale value to the sample of the format and stores it.
void EncodeSample(unsigned char* p, double v, const WaveFormat& f) {
  auto quantise = [v](int bits) {
    const double scale = std::ldexp(1.0, bits - 1);
    const double q = std::nearbyint(v * scale);
    return int64_t(std::clamp(q, -scale, scale - 1.0));
  };
  switch (f.bitsPerSample) {
    case 16: {
      const int16_t s = int16_t(quantise(16));
      std::memcpy(p, &s, 2);
      break;
    }
    case 24: {
      const int32_t s = int32_t(quantise(24));
      p[0] = uint8_t(s & 0xFF);
      p[1] = uint8_t((s >> 8) & 0xFF);
      p[2] = uint8_t((s >> 16) & 0xFF);
      break;
    }
    default: {
      const int valid = f.formatTag == kWaveFormatExtensible && f.validBitsPerSample > 0
                            ? f.validBitsPerSample
                            : 32;
      const int32_t s = int32_t(uint32_t(quantise(valid)) << (32 - valid));
      std::memcpy(p, &s, 4);
      break;
    }
  }
}

// The sum of a[j] * b[j] for j = 0 .. n - 1, in sixteen running sums (eight
// pairs that the vector unit multiplies and adds together) so that the
// products do not wait on one another; added up in one fixed order, so every
// machine gives the same bits. The caller checks both ranges first: this is
// the device's inner loop, run per sample over up to 8,192 taps, and the
// sanitisers' check of every load would cost the tests measuring through it
// most of their time.
using DotPair = double __attribute__((vector_size(16)));
__attribute__((no_sanitize("address", "undefined"))) double DotProduct(const double* a,
                                                                       const double* b, int n) {
  DotPair sum[8] = {};
  int j = 0;
  for (; j + 16 <= n; j += 16) {
    for (int v = 0; v < 8; ++v) {
      DotPair x, y;
      std::memcpy(&x, a + j + 2 * v, sizeof x);
      std::memcpy(&y, b + j + 2 * v, sizeof y);
      sum[v] += x * y;
    }
  }
  const DotPair s = ((sum[0] + sum[1]) + (sum[2] + sum[3])) + ((sum[4] + sum[5]) + (sum[6] + sum[7]));
  double total = s[0] + s[1];
  for (; j < n; ++j) total += a[j] * b[j];
  return total;
}

// The samples a stream played, written by its clock thread only; `filled`
// frames of every channel are complete and may be read by another thread.
struct VirtualTapStore {
  explicit VirtualTapStore(int64_t frames) : frames(frames) {
    for (auto& c : channels) c.assign(size_t(frames), 0);
  }
  int64_t frames;
  std::array<std::vector<int32_t>, 8> channels;
  std::atomic<int64_t> filled{0};
  std::atomic<int32_t> channelCount{0};
};

std::mutex g_virtualTapMutex;
std::shared_ptr<VirtualTapStore> g_virtualTap;  // the newest stream's tap

// A sample as the format stores it, as an integer.
int32_t RawTapSample(const unsigned char* p, const WaveFormat& f) {
  switch (f.bitsPerSample) {
    case 16: {
      int16_t s;
      std::memcpy(&s, p, 2);
      return s;
    }
    case 24: {
      const uint32_t u = uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24;
      return int32_t(u) >> 8;
    }
    default: {
      int32_t s;
      std::memcpy(&s, p, 4);
      return s;
    }
  }
}

class Dut {
 public:
  Dut(const VirtualDutSettings& s, VirtualDutProcessor processor, uint32_t rate)
      : s_(s), processor_(std::move(processor)), rate_(rate) {
    if (!processor_ && s_.driver.on) driver_.emplace(s_.driver, rate);
    s_.firTaps = std::clamp(s_.firTaps, 1, VirtualDutSettings::kMaxFirTaps);
    s_.delaySamples = std::clamp(s_.delaySamples, 0, VirtualDutSettings::kMaxDelay);
    uint32_t size = 1;
    while (size < uint32_t(s_.delaySamples + s_.firTaps + 1)) size <<= 1;
    // Each sample is kept twice, at its place and `size` further on, so the
    // taps' window always lies in one piece of memory.
    history_.assign(2 * size_t(size), 0.0);
    // The taps oldest first, as the history lies in memory: the filter is then
    // one plain dot product of two arrays.
    firOldestFirst_.resize(size_t(s_.firTaps));
    for (int32_t k = 0; k < s_.firTaps; ++k) {
      firOldestFirst_[size_t(s_.firTaps - 1 - k)] = double(s_.fir[size_t(k)]);
    }
    size_ = size;
    mask_ = size - 1;
    rng_ = s_.noiseSeed ? s_.noiseSeed : 0x9E3779B97F4A7C15ull;
    // Long taps run by fast convolution, a block at a time: a driver's or a
    // band-limited device's thousands of taps per sample would otherwise be
    // most of a measurement's time.
    if (s_.firTaps >= int32_t(kFastFirTaps)) {
      std::vector<double> taps(size_t(s_.firTaps));
      for (int32_t k = 0; k < s_.firTaps; ++k) taps[size_t(k)] = double(s_.fir[size_t(k)]);
      fastFir_.emplace(taps, kBlockFrames);
      delayed_.resize(kBlockFrames);
      filtered_.resize(kBlockFrames);
    }
  }

  // The measured values of one block of played values.
  void Block(const double* played, double* measured, uint32_t frames) {
    if (processor_) {
      processor_(played, measured, frames, rate_);
      for (uint32_t i = 0; i < frames; ++i) measured[i] = Finish(measured[i]);
    } else if (driver_) {
      for (uint32_t i = 0; i < frames; ++i) measured[i] = Finish(driver_->Next(played[i]));
    } else if (fastFir_ && frames == fastFir_->block()) {
      // The polynomial's values into the history, then the delayed ones through the taps.
      const uint32_t first = write_;
      for (uint32_t i = 0; i < frames; ++i) Keep(Polynomial(played[i]));
      for (uint32_t i = 0; i < frames; ++i)
        delayed_[i] = history_[(first + i - uint32_t(s_.delaySamples)) & mask_];
      fastFir_->Filter(delayed_.data(), filtered_.data());
      for (uint32_t i = 0; i < frames; ++i) measured[i] = Finish(filtered_[i]);
    } else {
      // Another block length: sample by sample from here on (the fast filter's
      // past would miss these samples).
      fastFir_.reset();
      for (uint32_t i = 0; i < frames; ++i) measured[i] = Next(played[i]);
    }
  }

 private:
  double Finish(double y) {
    y *= s_.gain;
    if (s_.noiseRms > 0.0) y += s_.noiseRms * Gaussian();
    return y;
  }

  double Polynomial(double x) const {
    double p = 0.0;
    for (int k = VirtualDutSettings::kPolynomialTerms - 1; k >= 0; --k) {
      p = p * x + s_.polynomial[size_t(k)];
    }
    return p;
  }

  // Stores the newest value twice (see the constructor) and moves on.
  void Keep(double p) {
    history_[write_ & mask_] = p;
    history_[(write_ & mask_) + size_] = p;
    ++write_;
  }

  double Next(double x) {
    const uint32_t now = write_;
    Keep(Polynomial(x));
    // The newest delayed sample at h[0], older ones at h[-1], h[-2], ...: the
    // window reaches back firTaps - 1 < size_ places from the upper copy.
    const size_t newest = ((now - uint32_t(s_.delaySamples)) & mask_) + size_;
    // Checked here once for the whole window, which the kernel then reads unchecked.
    if (newest + 1 < size_t(s_.firTaps) || newest >= history_.size()) std::abort();
    const double y = DotProduct(firOldestFirst_.data(),
                                history_.data() + (newest + 1 - size_t(s_.firTaps)), s_.firTaps);
    return Finish(y);
  }

  uint64_t NextBits() {  // xorshift64*
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    return rng_ * 0x2545F4914F6CDD1Dull;
  }
  double Uniform() { return (double(NextBits() >> 11) + 1.0) / 9007199254740993.0; }
  double Gaussian() {
    if (haveSpare_) {
      haveSpare_ = false;
      return spare_;
    }
    const double r = std::sqrt(-2.0 * std::log(Uniform()));
    const double a = 2.0 * M_PI * Uniform();
    spare_ = r * std::sin(a);
    haveSpare_ = true;
    return r * std::cos(a);
  }

  VirtualDutSettings s_;
  VirtualDutProcessor processor_;
  uint32_t rate_;
  std::optional<VirtualDriverModel> driver_;
  std::vector<double> history_;
  std::vector<double> firOldestFirst_;  // fir[firTaps - 1] .. fir[0]
  std::optional<PartitionedFir> fastFir_;
  std::vector<double> delayed_, filtered_;  // one block through fastFir_
  uint32_t size_ = 1;
  uint32_t mask_ = 0;
  uint32_t write_ = 0;
  uint64_t rng_ = 1;
  double spare_ = 0.0;
  bool haveSpare_ = false;
};

class VirtualBackend final : public Backend {
 public:
  VirtualBackend(Engine& engine, const VirtualDutSettings& settings,
                 VirtualDutProcessor processor, VirtualPacing pacing)
      : engine_(engine),
        dut_(settings, std::move(processor), engine.rate()),
        faults_(settings),
        pacing_(pacing),
        left_(settings.leftChannel),
        lineIn_(settings.lineIn) {
    if (lineIn_ && lineIn_->empty()) lineIn_.reset();
    referenceLag_.assign(
        size_t(std::clamp(settings.referenceDelaySamples, 0, VirtualDutSettings::kMaxDelay)), 0.0);
    if (settings.referenceFirTaps > 0) {
      // The reference path: the played signal through its own taps, nothing else.
      VirtualDutSettings path;
      path.firTaps = settings.referenceFirTaps;
      path.fir = settings.referenceFir;
      referencePath_.emplace(path, VirtualDutProcessor{}, engine.rate());
    }
    if (settings.playedTapFrames > 0) {
      tap_ = std::make_shared<VirtualTapStore>(settings.playedTapFrames);
      const std::lock_guard<std::mutex> lock(g_virtualTapMutex);
      g_virtualTap = tap_;
    }
    out_.assign(size_t(kBlockFrames) * 8 * 4, 0);
    in_.assign(size_t(kBlockFrames) * 2 * 4, 0);
    played_.assign(kBlockFrames, 0.0);
    measured_.assign(kBlockFrames, 0.0);
    reference_.assign(kBlockFrames, 0.0);
    engine_.SetGraceLimit(pacing == VirtualPacing::AsFastAsPossible
                              ? std::numeric_limits<uint32_t>::max()
                              : engine.rate() / 4);
  }
  ~VirtualBackend() override { Stop(); }

  WaveResult Start() override {
    if (thread_.joinable()) return WaveError::Ok;
    quit_.store(false);
    engine_.SetLive(true);
    thread_ = std::thread([this] { Run(); });
    return WaveError::Ok;
  }

  void Stop() override {
    if (!thread_.joinable()) return;
    quit_.store(true);
    thread_.join();
    engine_.SetLive(false);
  }

  bool CanJoinLive() const override { return true; }

 private:
  void Run() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(double(kBlockFrames) / engine_.rate()));
    const bool fast = pacing_ == VirtualPacing::AsFastAsPossible;
    // Behind by this much, a card would have lost data; less is caught up by
    // running the next blocks back to back.
    const auto lateLimit = std::max<Clock::duration>(4 * period, std::chrono::milliseconds(200));
    auto next = Clock::now();
    while (!quit_.load(std::memory_order_acquire)) {
      engine_.RunCommands();
      if (fast) {
        if (!engine_.AllOpenDirectionsReady()) {
          std::this_thread::sleep_for(std::chrono::microseconds(20));
          continue;
        }
      } else if (!engine_.AnyOpen()) {
        std::this_thread::sleep_for(period);
        next = Clock::now();
        continue;
      }
      if (const int64_t budget = g_frameBudget.load(std::memory_order_acquire);
          budget >= 0 && frames_ >= budget) {  // held where the test looks
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        next = Clock::now();
        continue;
      }
      if (lost_) {  // a lost device moves no more frames
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      Block();
      if (!fast) {
        next += period;
        const auto now = Clock::now();
        if (now > next + lateLimit) {  // the clock fell behind: the device ran dry
          if (engine_.dir(kOut).begun) engine_.NoteUnderrun(kOut);
          if (engine_.dir(kIn).begun) engine_.NoteOverrun(kIn);
          next = now;
        } else {
          std::this_thread::sleep_until(next);
        }
      }
    }
  }

  // True when the fault's frame falls into the block starting at `first`.
  static bool Hits(int64_t at, int64_t first) {
    return at >= 0 && at >= first && at < first + int64_t(kBlockFrames);
  }

  // The injected faults of the block that starts at frame `frames_`.
  void InjectFaults() {
    if (Hits(faults_.underrunAtFrame, frames_) && engine_.dir(kOut).open)
      engine_.NoteUnderrun(kOut);
    if (Hits(faults_.overrunAtFrame, frames_) && engine_.dir(kIn).open) engine_.NoteOverrun(kIn);
    if (Hits(faults_.lostAtFrame, frames_)) {
      lost_ = true;
      engine_.NoteLost();
    }
  }

  void Block() {
    engine_.Gate(kBlockFrames);
    const Direction& out = engine_.dir(kOut);
    const Direction& in = engine_.dir(kIn);
    // Frames count from the stream's first frame.
    const bool flowing = (out.open && out.begun) || (in.open && in.begun);
    if (flowing) {
      InjectFaults();
      if (lost_) return;
    }
    if (out.open) {
      engine_.ProduceOutput(out_.data(), kBlockFrames);
      for (uint32_t i = 0; i < kBlockFrames; ++i) {
        played_[i] = DecodeChannel0(out_.data() + size_t(i) * out.format.blockAlign, out.format);
      }
      if (out.begun) Tap(out.format);
    } else {
      std::fill(played_.begin(), played_.end(), 0.0);
    }
    const uint32_t width = in.open ? in.format.bitsPerSample / 8u : 0u;
    dut_.Block(played_.data(), measured_.data(), kBlockFrames);
    // The left channel's lag line runs with the device, captured or not.
    if (referencePath_)
      referencePath_->Block(played_.data(), reference_.data(), kBlockFrames);
    else
      for (uint32_t i = 0; i < kBlockFrames; ++i) reference_[i] = LaggedReference(played_[i]);
    for (uint32_t i = 0; i < kBlockFrames && in.open; ++i) {
      const double measured = measured_[i];
      unsigned char* frame = in_.data() + size_t(i) * in.format.blockAlign;
      if (lineIn_) {
        // The line input from the capture's first frame, then silence.
        const bool capturing = in.started && in.begun;
        const size_t at = 2 * size_t(lineInFrame_ + (capturing ? i : 0));
        const bool has = capturing && at + 1 < lineIn_->size();
        EncodeSample(frame, has ? (*lineIn_)[at] : 0.0, in.format);
        if (in.format.channels > 1) EncodeSample(frame + width, has ? (*lineIn_)[at + 1] : 0.0, in.format);
        continue;
      }
      const double left = left_ == VirtualLeftChannel::Played   ? reference_[i]
                          : left_ == VirtualLeftChannel::Device ? measured
                                                                : 0.0;
      EncodeSample(frame, left, in.format);
      const bool dead = faults_.deadChannelFromFrame >= 0 && flowing &&
                        frames_ + int64_t(i) >= faults_.deadChannelFromFrame;
      if (in.format.channels > 1) EncodeSample(frame + width, dead ? 0.0 : measured, in.format);
    }
    if (in.open && lineIn_ && in.started && in.begun) lineInFrame_ += kBlockFrames;
    if (in.open) engine_.ConsumeInput(in_.data(), kBlockFrames);
    if (flowing) frames_ += kBlockFrames;
  }

  // The played value of referenceDelaySamples frames ago (the value itself without a lag).
  double LaggedReference(double played) {
    if (referenceLag_.empty()) return played;
    const double out = referenceLag_[referenceLagAt_];
    referenceLag_[referenceLagAt_] = played;
    referenceLagAt_ = (referenceLagAt_ + 1) % referenceLag_.size();
    return out;
  }

  // The played block's frames into the tap, every channel, until it is full.
  void Tap(const WaveFormat& f) {
    if (!tap_) return;
    const int64_t done = tap_->filled.load(std::memory_order_relaxed);
    const int64_t n = std::min<int64_t>(kBlockFrames, tap_->frames - done);
    if (n <= 0) return;
    const int32_t channels = std::min<int32_t>(f.channels, 8);
    const uint32_t width = f.bitsPerSample / 8u;
    for (int64_t i = 0; i < n; ++i) {
      const unsigned char* frame = out_.data() + size_t(i) * f.blockAlign;
      for (int32_t c = 0; c < channels; ++c)
        tap_->channels[size_t(c)][size_t(done + i)] = RawTapSample(frame + size_t(c) * width, f);
    }
    tap_->channelCount.store(channels, std::memory_order_relaxed);
    tap_->filled.store(done + n, std::memory_order_release);
  }

  Engine& engine_;
  Dut dut_;
  std::optional<Dut> referencePath_;  // the reference path's taps, when it has its own
  VirtualDutSettings faults_;
  VirtualPacing pacing_;
  VirtualLeftChannel left_;
  std::shared_ptr<const std::vector<double>> lineIn_;
  int64_t lineInFrame_ = 0;  // line-in frames captured
  std::vector<double> referenceLag_;  // the left channel's lag line
  size_t referenceLagAt_ = 0;
  std::shared_ptr<VirtualTapStore> tap_;
  int64_t frames_ = 0;
  bool lost_ = false;  // clock thread only
  std::vector<unsigned char> out_;
  std::vector<unsigned char> in_;
  std::vector<double> played_;
  std::vector<double> measured_;
  std::vector<double> reference_;  // the left channel's played values, lagged
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<Backend> MakeVirtualBackend(Engine& engine, const VirtualDutSettings& settings,
                                            VirtualDutProcessor processor, VirtualPacing pacing) {
  return std::make_unique<VirtualBackend>(engine, settings, std::move(processor), pacing);
}

}  // namespace plat::audio

namespace plat {

void SetVirtualFrameBudget(int64_t frames) {
  audio::g_frameBudget.store(frames, std::memory_order_release);
}

std::vector<std::vector<int32_t>> VirtualPlayedTap() {
  std::shared_ptr<audio::VirtualTapStore> tap;
  {
    const std::lock_guard<std::mutex> lock(audio::g_virtualTapMutex);
    tap = audio::g_virtualTap;
  }
  std::vector<std::vector<int32_t>> out;
  if (!tap) return out;
  const int64_t filled = tap->filled.load(std::memory_order_acquire);
  const int32_t channels = tap->channelCount.load(std::memory_order_relaxed);
  for (int32_t c = 0; c < channels; ++c)
    out.emplace_back(tap->channels[size_t(c)].begin(), tap->channels[size_t(c)].begin() + filled);
  return out;
}

}  // namespace plat
