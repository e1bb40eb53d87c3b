// Streams through the virtual loopback device: what comes back on the
// reference and measurement channels, the order and thread of the buffer
// messages, stop, reset and close in the middle of a stream, and the errors.
#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/serial.h"
#include "platform/serial/virtual_turntable.h"
#include "platform/window.h"

namespace {

using namespace plat;

struct Received {
  Message message;
  WParam wParam;
  LParam lParam;
  bool onUiThread;
};

std::vector<Received>* g_received = nullptr;
std::thread::id g_uiThread;

LResult SinkProc(Hwnd window, Message message, WParam wParam, LParam lParam) {
  if (message == Msg::WaveInData || message == Msg::WaveOutDone || message == kMsgWaveProblem) {
    if (g_received) {
      g_received->push_back({message, wParam, lParam, std::this_thread::get_id() == g_uiThread});
    }
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

int ThreadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] != '.') ++n;
    }
    closedir(d);
  }
  return n;
}

// Pseudo-random 16-bit samples from a linear congruential generator, at most
// a quarter of full scale so that gains up to 4 do not clip.
std::vector<int16_t> TestSignal(size_t n, uint32_t seed) {
  std::vector<int16_t> s(n);
  for (auto& v : s) {
    seed = seed * 1664525u + 1013904223u;
    v = int16_t(int32_t(seed >> 16) - 32768) / 4;
  }
  return s;
}

struct Buffer {
  std::vector<char> bytes;
  WaveHeader header;
  explicit Buffer(size_t n) : bytes(n) {
    header.data = bytes.data();
    header.bufferLength = uint32_t(n);
  }
};

class VirtualLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    g_uiThread = std::this_thread::get_id();
    g_received = &received_;
    WindowClass wc;
    wc.name = "AudioTestSink";
    wc.proc = SinkProc;
    ASSERT_TRUE(RegisterClass(wc));
    window_ = CreateWindow("AudioTestSink", "sink", 0, 0, 0, 100, 100, nullptr);
    ASSERT_NE(window_, nullptr);
    inDevice_ = VirtualLoopbackInDevice();
    outDevice_ = VirtualLoopbackOutDevice();
    SetVirtualDutSettings(VirtualDutSettings{});
    SetVirtualPacing(VirtualPacing::AsFastAsPossible);
    baselineThreads_ = ThreadCount();
  }
  void TearDown() override {
    // A failed assertion may leave streams open; the next test needs the device.
    for (HWaveIn* h : {&wi_, &wi2_}) {
      if (*h) {
        WaveInReset(*h);
        WaveInClose(*h);
      }
    }
    if (wo_) {
      WaveOutReset(wo_);
      WaveOutClose(wo_);
    }
    DestroyWindow(window_);
    g_received = nullptr;
    SetVirtualDutProcessor({});
  }

  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      PumpMessages();
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PumpMessages();
    return true;
  }

  size_t CountOf(Message m) const {
    size_t n = 0;
    for (const auto& r : received_) n += r.message == m;
    return n;
  }

  // Plays `played` (16-bit, channel 0 of an outChannels-channel stream) and
  // captures as many frames in the capture format; returns the capture bytes.
  std::vector<char> PlayAndCapture(const std::vector<int16_t>& played, uint16_t outChannels,
                                   const WaveFormat& inFormat) {
    const WaveFormat outFormat = MakePcm16Format(outChannels, inFormat.samplesPerSec);
    Buffer out(played.size() * outFormat.blockAlign);
    for (size_t i = 0; i < played.size(); ++i) {
      for (uint16_t c = 0; c < outChannels; ++c) {
        const int16_t v = c == 0 ? played[i] : int16_t(-played[i]);
        std::memcpy(out.bytes.data() + i * outFormat.blockAlign + c * 2, &v, 2);
      }
    }
    Buffer in(played.size() * inFormat.blockAlign);
    HWaveOut& wo = wo_;
    HWaveIn& wi = wi_;
    EXPECT_EQ(WaveOutOpen(&wo, outDevice_, &outFormat, window_), WaveError::Ok);
    EXPECT_EQ(WaveOutPrepareHeader(wo, &out.header), WaveError::Ok);
    EXPECT_EQ(WaveInOpen(&wi, inDevice_, &inFormat, window_), WaveError::Ok);
    EXPECT_EQ(WaveInPrepareHeader(wi, &in.header), WaveError::Ok);
    EXPECT_EQ(WaveInAddBuffer(wi, &in.header), WaveError::Ok);
    EXPECT_EQ(WaveInStart(wi), WaveError::Ok);
    EXPECT_EQ(WaveOutWrite(wo, &out.header), WaveError::Ok);
    EXPECT_TRUE(PumpUntil([&] { return CountOf(Msg::WaveInData) == 1; }));
    EXPECT_EQ(in.header.bytesRecorded, in.header.bufferLength);
    EXPECT_EQ(WaveInStop(wi), WaveError::Ok);
    EXPECT_EQ(WaveInReset(wi), WaveError::Ok);
    EXPECT_EQ(WaveInUnprepareHeader(wi, &in.header), WaveError::Ok);
    EXPECT_EQ(WaveInClose(wi), WaveError::Ok);
    EXPECT_TRUE(PumpUntil([&] { return CountOf(Msg::WaveOutDone) == 1; }));
    EXPECT_EQ(WaveOutReset(wo), WaveError::Ok);
    EXPECT_EQ(WaveOutUnprepareHeader(wo, &out.header), WaveError::Ok);
    EXPECT_EQ(WaveOutClose(wo), WaveError::Ok);
    return in.bytes;
  }

  std::vector<Received> received_;
  HWaveIn wi_ = nullptr;
  HWaveIn wi2_ = nullptr;
  HWaveOut wo_ = nullptr;
  Hwnd window_ = nullptr;
  int32_t inDevice_ = -1;
  int32_t outDevice_ = -1;
  int baselineThreads_ = 0;
};

// A captured sample as a fraction of full scale.
double SampleAt(const std::vector<char>& bytes, const WaveFormat& f, size_t frame, int channel) {
  const char* p = bytes.data() + frame * f.blockAlign + channel * (f.bitsPerSample / 8);
  if (f.bitsPerSample == 16) {
    int16_t s;
    std::memcpy(&s, p, 2);
    return s / 32768.0;
  }
  int32_t s;
  std::memcpy(&s, p, 4);
  EXPECT_EQ(s & 0xFF, 0) << "24 valid bits sit in the upper part of the container";
  return s / 2147483648.0;
}

TEST_F(VirtualLoopback, IsListedLastInBothDeviceLists) {
  WaveDeviceCaps caps;
  ASSERT_EQ(WaveInGetCaps(inDevice_, &caps), WaveError::Ok);
  EXPECT_STREQ(caps.name, "Kelvanora Virtual Loopback");
  EXPECT_EQ(caps.channels, 2);
  ASSERT_EQ(WaveOutGetCaps(outDevice_, &caps), WaveError::Ok);
  EXPECT_STREQ(caps.name, "Kelvanora Virtual Loopback");
  EXPECT_EQ(caps.channels, 8);
  EXPECT_EQ(inDevice_, WaveInDeviceCount() - 1);
  EXPECT_EQ(outDevice_, WaveOutDeviceCount() - 1);
  EXPECT_EQ(WaveInGetCaps(inDevice_ + 1, &caps), WaveError::BadDeviceId);
  EXPECT_EQ(WaveOutGetCaps(-1, &caps), WaveError::BadDeviceId);
}

// Reference = the played channel 0; measurement = gain x FIR of the played
// signal, delayed, computed here directly from the definition.
struct TransferCase {
  const char* name;
  uint16_t outChannels;
  bool capture24;
  uint32_t rate;
  double gain;
  int32_t delay;
  std::vector<float> fir;
};

void PrintTo(const TransferCase& c, std::ostream* os) {
  *os << c.name;
}

class LoopbackTransfer : public VirtualLoopback,
                         public ::testing::WithParamInterface<TransferCase> {};

TEST_P(LoopbackTransfer, ReferenceUnchangedMeasurementDelayedScaledAndFiltered) {
  const TransferCase& c = GetParam();
  VirtualDutSettings dut;
  dut.gain = c.gain;
  dut.delaySamples = c.delay;
  dut.firTaps = int32_t(c.fir.size());
  std::copy(c.fir.begin(), c.fir.end(), dut.fir.begin());
  SetVirtualDutSettings(dut);

  const std::vector<int16_t> played = TestSignal(5000, 7);
  const WaveFormat inFormat =
      c.capture24 ? MakePcm24In32Format(2, c.rate) : MakePcm16Format(2, c.rate);
  const std::vector<char> captured = PlayAndCapture(played, c.outChannels, inFormat);
  const double lsb = c.capture24 ? 1.0 / 8388608.0 : 1.0 / 32768.0;

  for (size_t n = 0; n < played.size(); ++n) {
    ASSERT_EQ(SampleAt(captured, inFormat, n, 0), played[n] / 32768.0) << "frame " << n;
    double expected = 0.0;
    for (size_t k = 0; k < c.fir.size(); ++k) {
      const long m = long(n) - c.delay - long(k);
      if (m >= 0) expected += double(c.fir[k]) * played[size_t(m)] / 32768.0;
    }
    expected *= c.gain;
    ASSERT_NEAR(SampleAt(captured, inFormat, n, 1), expected, 0.5 * lsb + 1e-12) << "frame " << n;
  }
}

// `n` decaying taps of alternating sign (their absolute sum below 0.9, so nothing clips),
// for the devices whose taps run by fast convolution.
std::vector<float> LongTaps(size_t n) {
  std::vector<float> taps(n);
  for (size_t k = 0; k < n; ++k)
    taps[k] = float((k % 3 == 0 ? 0.3 : -0.17) * std::exp(-double(k) / double(n / 4 + 1)) *
                    (k == 0 ? 1.0 : 0.02));
  return taps;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LoopbackTransfer,
    ::testing::Values(
        TransferCase{"Identity16", 2, false, 48000, 1.0, 0, {1.0f}},
        // From 512 taps on: the first tap past a block, a delay that is no whole block, the most.
        TransferCase{"Fir2001Delay513", 2, true, 48000, 1.0, 513, LongTaps(2001)},
        TransferCase{"Fir512", 2, true, 96000, 2.0, 0, LongTaps(512)},
        TransferCase{"Fir16384Delay3", 2, true, 48000, 1.0, 3, LongTaps(16384)},
        TransferCase{"Delay37Gain05Fir16", 2, false, 48000, 0.5, 37, {0.5f, 0.25f, -0.125f}},
        TransferCase{"Fir24In32", 2, true, 44100, 1.5, 300, {0.3f, -0.2f, 0.1f, 0.05f, 0.7f}},
        TransferCase{"EightChannelPlayback", 8, true, 96000, 2.0, 1, {1.0f, -1.0f}}),
    [](const ::testing::TestParamInfo<TransferCase>& info) { return info.param.name; });

TEST_F(VirtualLoopback, PolynomialNonlinearityAndSeededNoise) {
  VirtualDutSettings dut;
  dut.polynomial = {0.01, 0.5, 0.0, 2.0, 0.0, 0.0};  // 0.01 + x/2 + 2x^3
  SetVirtualDutSettings(dut);
  const std::vector<int16_t> played = TestSignal(3000, 11);
  const WaveFormat f = MakePcm24In32Format(2, 48000);
  std::vector<char> captured = PlayAndCapture(played, 2, f);
  for (size_t n = 0; n < played.size(); ++n) {
    const double x = played[n] / 32768.0;
    ASSERT_NEAR(SampleAt(captured, f, n, 1), 0.01 + 0.5 * x + 2.0 * x * x * x,
                0.5 / 8388608.0 + 1e-12);
  }

  // Noise alone: Gaussian of the set RMS, the same for the same seed.
  dut = VirtualDutSettings{};
  dut.noiseRms = 0.01;
  dut.noiseSeed = 42;
  SetVirtualDutSettings(dut);
  const std::vector<int16_t> silence(20000, 0);
  received_.clear();
  const std::vector<char> a = PlayAndCapture(silence, 2, f);
  received_.clear();
  const std::vector<char> b = PlayAndCapture(silence, 2, f);
  dut.noiseSeed = 43;
  SetVirtualDutSettings(dut);
  received_.clear();
  const std::vector<char> other = PlayAndCapture(silence, 2, f);
  double sum = 0.0, sumSquares = 0.0;
  bool differs = false;
  for (size_t n = 0; n < silence.size(); ++n) {
    const double v = SampleAt(a, f, n, 1);
    sum += v;
    sumSquares += v * v;
    ASSERT_EQ(v, SampleAt(b, f, n, 1));
    differs |= v != SampleAt(other, f, n, 1);
    ASSERT_EQ(SampleAt(a, f, n, 0), 0.0);
  }
  const double mean = sum / silence.size();
  const double rms = std::sqrt(sumSquares / silence.size());
  EXPECT_NEAR(mean, 0.0, 0.0005);  // 5 standard errors of the mean
  EXPECT_NEAR(rms, 0.01, 0.0005);
  EXPECT_TRUE(differs);
}

// The left channel as the settings choose it, the named suffixes that choose it for any preset,
// and the "harmonics" preset's curve, y = x + 0.05 x^2 + 0.03 x^3, against the formula.
TEST_F(VirtualLoopback, LeftChannelChoicesAndTheHarmonicsPreset) {
  VirtualDutSettings dut;
  ASSERT_TRUE(VirtualDutPreset("harmonics", &dut));
  EXPECT_EQ(dut.leftChannel, VirtualLeftChannel::Played);
  struct Case {
    const char* name;
    VirtualLeftChannel left;
  } cases[] = {{"harmonics", VirtualLeftChannel::Played},
               {"harmonics:stereo", VirtualLeftChannel::Device},
               {"harmonics:mono", VirtualLeftChannel::Silent}};
  const std::vector<int16_t> played = TestSignal(3000, 5);
  const WaveFormat f = MakePcm24In32Format(2, 48000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualDutSettings s;
    ASSERT_TRUE(VirtualDutPreset(c.name, &s));
    EXPECT_EQ(s.leftChannel, c.left);
    SetVirtualDutSettings(s);
    received_.clear();
    const std::vector<char> captured = PlayAndCapture(played, 2, f);
    for (size_t n = 0; n < played.size(); ++n) {
      const double x = played[n] / 32768.0;
      const double y = x + 0.05 * x * x + 0.03 * x * x * x;
      const double left = c.left == VirtualLeftChannel::Played   ? x
                          : c.left == VirtualLeftChannel::Device ? y
                                                                 : 0.0;
      ASSERT_NEAR(SampleAt(captured, f, n, 1), y, 0.5 / 8388608.0 + 1e-12) << n;
      ASSERT_NEAR(SampleAt(captured, f, n, 0), left, 0.5 / 8388608.0 + 1e-12) << n;
    }
  }
  VirtualDutSettings kept;
  kept.gain = 0.25;
  EXPECT_TRUE(VirtualDutPreset("woofer:mono", &kept));
  EXPECT_EQ(kept.leftChannel, VirtualLeftChannel::Silent);
  EXPECT_NE(kept.gain, 0.25);
  kept.gain = 0.25;
  EXPECT_FALSE(VirtualDutPreset("woofer:surround", &kept));
  EXPECT_FALSE(VirtualDutPreset("nothing:stereo", &kept));
  EXPECT_EQ(kept.gain, 0.25);  // a refused name leaves the settings
}

TEST_F(VirtualLoopback, BuffersCompleteInOrderOnTheInterfaceThreadWithoutGaps) {
  constexpr size_t kFrames = 1000;  // not a multiple of the device block
  constexpr int kInBuffers = 6;
  constexpr int kOutBuffers = 4;
  const std::vector<int16_t> played = TestSignal(kFrames * kOutBuffers, 3);
  const WaveFormat f = MakePcm16Format(2, 48000);
  std::vector<std::unique_ptr<Buffer>> outs, ins;
  HWaveOut& wo = wo_;
  HWaveIn& wi = wi_;
  ASSERT_EQ(WaveOutOpen(&wo, outDevice_, &f, window_), WaveError::Ok);
  ASSERT_EQ(WaveInOpen(&wi, inDevice_, &f, window_), WaveError::Ok);
  for (int i = 0; i < kOutBuffers; ++i) {
    outs.push_back(std::make_unique<Buffer>(kFrames * 4));
    for (size_t k = 0; k < kFrames; ++k) {
      std::memcpy(outs.back()->bytes.data() + k * 4, &played[i * kFrames + k], 2);
    }
    outs.back()->header.user = uintptr_t(i);
    ASSERT_EQ(WaveOutPrepareHeader(wo, &outs.back()->header), WaveError::Ok);
  }
  for (int i = 0; i < kInBuffers; ++i) {
    ins.push_back(std::make_unique<Buffer>(kFrames * 4));
    ASSERT_EQ(WaveInPrepareHeader(wi, &ins.back()->header), WaveError::Ok);
    ASSERT_EQ(WaveInAddBuffer(wi, &ins.back()->header), WaveError::Ok);
    EXPECT_EQ(ins.back()->header.flags.load() & kWaveHeaderInQueue, uint32_t(kWaveHeaderInQueue));
  }
  // All playback is queued before the capture starts: in fast mode the device
  // runs as soon as both have buffers.
  for (auto& b : outs) ASSERT_EQ(WaveOutWrite(wo, &b->header), WaveError::Ok);
  ASSERT_EQ(WaveInStart(wi), WaveError::Ok);
  // The capture needs 6000 frames; playback gives 4000 and then the device
  // runs on silence only once playback is closed (it waits for it otherwise).
  ASSERT_TRUE(PumpUntil([&] { return CountOf(Msg::WaveOutDone) == kOutBuffers; }));
  ASSERT_EQ(WaveOutClose(wo), WaveError::Ok);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(Msg::WaveInData) == kInBuffers; }));

  std::vector<WaveHeader*> inOrder, outOrder;
  for (const Received& r : received_) {
    EXPECT_TRUE(r.onUiThread);
    if (r.message == Msg::WaveInData) {
      EXPECT_EQ(r.wParam, WParam(wi));
      inOrder.push_back(reinterpret_cast<WaveHeader*>(r.lParam));
    } else if (r.message == Msg::WaveOutDone) {
      EXPECT_EQ(r.wParam, WParam(wo));
      outOrder.push_back(reinterpret_cast<WaveHeader*>(r.lParam));
    }
  }
  ASSERT_EQ(inOrder.size(), size_t(kInBuffers));
  ASSERT_EQ(outOrder.size(), size_t(kOutBuffers));
  for (int i = 0; i < kInBuffers; ++i) {
    EXPECT_EQ(inOrder[size_t(i)], &ins[size_t(i)]->header);
    EXPECT_EQ(ins[size_t(i)]->header.bytesRecorded, kFrames * 4);
    EXPECT_EQ(ins[size_t(i)]->header.flags.load(), uint32_t(kWaveHeaderDone | kWaveHeaderPrepared));
  }
  for (int i = 0; i < kOutBuffers; ++i) EXPECT_EQ(outOrder[size_t(i)], &outs[size_t(i)]->header);
  // Concatenated, the capture's reference channel is the played signal, then silence.
  for (size_t n = 0; n < kFrames * kInBuffers; ++n) {
    int16_t s;
    std::memcpy(&s, ins[n / kFrames]->bytes.data() + (n % kFrames) * 4, 2);
    ASSERT_EQ(s, n < played.size() ? played[n] : 0) << "frame " << n;
  }
  EXPECT_EQ(WaveInClose(wi), WaveError::Ok);
  EXPECT_EQ(ThreadCount(), baselineThreads_);
}

TEST_F(VirtualLoopback, StopResetAndCloseMidStreamLeaveNoBufferAndNoThread) {
  SetVirtualPacing(VirtualPacing::RealTime);
  const WaveFormat f = MakePcm16Format(2, 48000);
  Buffer out1(48000 * 4 * 2), out2(48000 * 4 * 2);  // two seconds each
  Buffer in1(48000 * 4), in2(48000 * 4), in3(48000 * 4);
  HWaveOut& wo = wo_;
  HWaveIn& wi = wi_;
  ASSERT_EQ(WaveOutOpen(&wo, outDevice_, &f, window_), WaveError::Ok);
  ASSERT_EQ(WaveInOpen(&wi, inDevice_, &f, window_), WaveError::Ok);
  EXPECT_GT(ThreadCount(), baselineThreads_);
  for (Buffer* b : {&out1, &out2}) ASSERT_EQ(WaveOutPrepareHeader(wo, &b->header), WaveError::Ok);
  for (Buffer* b : {&in1, &in2, &in3}) {
    ASSERT_EQ(WaveInPrepareHeader(wi, &b->header), WaveError::Ok);
    ASSERT_EQ(WaveInAddBuffer(wi, &b->header), WaveError::Ok);
  }
  ASSERT_EQ(WaveInStart(wi), WaveError::Ok);
  ASSERT_EQ(WaveOutWrite(wo, &out1.header), WaveError::Ok);
  ASSERT_EQ(WaveOutWrite(wo, &out2.header), WaveError::Ok);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));

  // Busy buffers cannot be unprepared, and a busy stream cannot be closed.
  EXPECT_EQ(WaveInUnprepareHeader(wi, &in1.header), WaveError::StillPlaying);
  EXPECT_EQ(WaveInClose(wi), WaveError::StillPlaying);
  EXPECT_EQ(WaveOutClose(wo), WaveError::StillPlaying);

  // Stop returns the partly filled buffer with whole frames; the rest stay queued.
  ASSERT_EQ(WaveInStop(wi), WaveError::Ok);
  EXPECT_TRUE(in1.header.flags.load() & kWaveHeaderDone);
  EXPECT_GT(in1.header.bytesRecorded, 0u);
  EXPECT_LT(in1.header.bytesRecorded, in1.header.bufferLength);
  EXPECT_EQ(in1.header.bytesRecorded % 4, 0u);
  EXPECT_TRUE(in2.header.flags.load() & kWaveHeaderInQueue);

  ASSERT_EQ(WaveInReset(wi), WaveError::Ok);
  ASSERT_EQ(WaveOutReset(wo), WaveError::Ok);
  for (Buffer* b : {&in1, &in2, &in3, &out1, &out2}) {
    EXPECT_EQ(b->header.flags.load() & kWaveHeaderInQueue, 0u);
    EXPECT_TRUE(b->header.flags.load() & kWaveHeaderDone);
  }
  EXPECT_EQ(in2.header.bytesRecorded, 0u);
  for (Buffer* b : {&in1, &in2, &in3})
    EXPECT_EQ(WaveInUnprepareHeader(wi, &b->header), WaveError::Ok);
  EXPECT_EQ(WaveInClose(wi), WaveError::Ok);
  EXPECT_EQ(WaveOutClose(wo), WaveError::Ok);
  EXPECT_EQ(ThreadCount(), baselineThreads_);
  // Every buffer was reported exactly once, and nothing after the close.
  PumpUntil([&] { return CountOf(Msg::WaveInData) == 3 && CountOf(Msg::WaveOutDone) == 2; });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  PumpMessages();
  EXPECT_EQ(CountOf(Msg::WaveInData), 3u);
  EXPECT_EQ(CountOf(Msg::WaveOutDone), 2u);
  EXPECT_EQ(WaveInClose(wi), WaveError::InvalidHandle);
  EXPECT_EQ(WaveOutWrite(wo, &out1.header), WaveError::InvalidHandle);
}

TEST_F(VirtualLoopback, RealTimeCaptureAndPlaybackStartTogether) {
  SetVirtualPacing(VirtualPacing::RealTime);
  const WaveFormat f = MakePcm16Format(2, 48000);
  const std::vector<int16_t> played = TestSignal(4800, 5);
  Buffer out(played.size() * 4), in(played.size() * 4);
  for (size_t i = 0; i < played.size(); ++i) std::memcpy(out.bytes.data() + i * 4, &played[i], 2);
  HWaveOut& wo = wo_;
  HWaveIn& wi = wi_;
  // Before the device's clock starts (at the first open): the clock never runs ahead of the
  // wall clock from its start, though a clock that fell behind catches up block by block, so
  // the time from the write alone may be shorter on a loaded machine.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(WaveOutOpen(&wo, outDevice_, &f, window_), WaveError::Ok);
  ASSERT_EQ(WaveOutPrepareHeader(wo, &out.header), WaveError::Ok);
  ASSERT_EQ(WaveInOpen(&wi, inDevice_, &f, window_), WaveError::Ok);
  ASSERT_EQ(WaveInPrepareHeader(wi, &in.header), WaveError::Ok);
  ASSERT_EQ(WaveInAddBuffer(wi, &in.header), WaveError::Ok);
  ASSERT_EQ(WaveInStart(wi), WaveError::Ok);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the capture waits for playback
  ASSERT_EQ(WaveOutWrite(wo, &out.header), WaveError::Ok);
  ASSERT_TRUE(
      PumpUntil([&] { return CountOf(Msg::WaveInData) == 1 && CountOf(Msg::WaveOutDone) == 1; }));
  // The device keeps the wall clock: 4800 frames at 48 kHz take a tenth of a second, less
  // one of its blocks.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(90));
  for (size_t n = 0; n < played.size(); ++n) {
    int16_t s;
    std::memcpy(&s, in.bytes.data() + n * 4, 2);
    ASSERT_EQ(s, played[n]) << "frame " << n;
  }
  EXPECT_EQ(WaveInClose(wi), WaveError::Ok);
  EXPECT_EQ(WaveOutClose(wo), WaveError::Ok);
}

// A 24-bit WAV file is played in its own packed format (three bytes a
// sample), here mono, and captured in 24-in-32 containers.
TEST_F(VirtualLoopback, PackedTwentyFourBitPlayback) {
  WaveFormat packed;
  packed.formatTag = kWaveFormatPcm;
  packed.channels = 1;
  packed.samplesPerSec = 44100;
  packed.bitsPerSample = 24;
  packed.validBitsPerSample = 24;
  packed.blockAlign = 3;
  packed.avgBytesPerSec = 3 * 44100;
  const WaveFormat capture = MakePcm24In32Format(2, 44100);
  std::vector<int32_t> samples(2000);
  uint32_t seed = 99;
  for (auto& v : samples) {
    seed = seed * 1664525u + 1013904223u;
    v = int32_t(seed >> 8) - (1 << 23);  // the whole 24-bit range
  }
  Buffer out(samples.size() * 3), in(samples.size() * 8);
  for (size_t i = 0; i < samples.size(); ++i) {
    for (int b = 0; b < 3; ++b) out.bytes[i * 3 + size_t(b)] = char((samples[i] >> (8 * b)) & 0xFF);
  }
  HWaveOut& wo = wo_;
  HWaveIn& wi = wi_;
  ASSERT_EQ(WaveOutOpen(&wo, outDevice_, &packed, window_), WaveError::Ok);
  ASSERT_EQ(WaveInOpen(&wi, inDevice_, &capture, window_), WaveError::Ok);
  ASSERT_EQ(WaveOutPrepareHeader(wo, &out.header), WaveError::Ok);
  ASSERT_EQ(WaveInPrepareHeader(wi, &in.header), WaveError::Ok);
  ASSERT_EQ(WaveInAddBuffer(wi, &in.header), WaveError::Ok);
  ASSERT_EQ(WaveOutWrite(wo, &out.header), WaveError::Ok);
  ASSERT_EQ(WaveInStart(wi), WaveError::Ok);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(Msg::WaveInData) == 1; }));
  for (size_t n = 0; n < samples.size(); ++n) {
    int32_t left, right;
    std::memcpy(&left, in.bytes.data() + n * 8, 4);
    std::memcpy(&right, in.bytes.data() + n * 8 + 4, 4);
    ASSERT_EQ(left, int32_t(uint32_t(samples[n]) << 8)) << n;
    ASSERT_EQ(right, left) << n;  // the default device under test passes it unchanged
  }
  ASSERT_EQ(WaveInClose(wi), WaveError::Ok);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(Msg::WaveOutDone) == 1; }));
  ASSERT_EQ(WaveOutClose(wo), WaveError::Ok);
}

// A buffer queued late leaves a gap: the device counts it once and reports
// it once. Whether a gap is played depends on the device's clock thread: on a
// loaded machine it may not run at all while the test waits (no gap is
// played, the late buffer simply plays on, nothing is counted) or fall behind
// its late limit (a second, honest count). Such an attempt is logged and
// made again with a longer wait, at most four times.
TEST_F(VirtualLoopback, QueueRunningDryIsCountedAndReported) {
  SetVirtualPacing(VirtualPacing::RealTime);
  constexpr int kAttempts = 4;
  const WaveFormat f = MakePcm16Format(2, 48000);
  std::vector<std::unique_ptr<Buffer>> buffers;  // 50 ms each, kept until the device is closed
  auto next = [&buffers]() -> Buffer& {
    return *buffers.emplace_back(std::make_unique<Buffer>(2400 * 4));
  };
  // Queues late buffers (after waits of 30, 60, 120, 240 ms) through
  // `queue` until one attempt sees `lost` (the stream's count of underruns or
  // overruns) go up by exactly one, with its problem message naming the
  // stream and its direction (0 playback, 1 capture). `done` counts the
  // stream's completed buffers, `doneBefore` of them before the first.
  auto lateBufferCountsOnce = [&](const char* what, auto stream, LParam direction, auto queue,
                                  Message done, size_t doneBefore, auto lost) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      const uint32_t before = lost();
      const size_t messagesBefore = received_.size();
      const auto wait = std::chrono::milliseconds(30 << attempt);
      std::this_thread::sleep_for(wait);
      if (!queue(next())) return false;
      if (!PumpUntil([&] { return CountOf(done) == doneBefore + size_t(attempt) + 1; }))
        return false;
      const uint32_t counted = lost() - before;
      if (counted != 1) {
        std::cout << what << " attempt " << attempt + 1 << ": " << counted
                  << " counted over a wait of " << wait.count() << " ms; again\n";
        continue;
      }
      if (!PumpUntil([&] {
            size_t problems = 0;
            for (size_t i = messagesBefore; i < received_.size(); ++i)
              problems += received_[i].message == kMsgWaveProblem;
            return problems >= 1;
          }))
        return false;
      for (size_t i = messagesBefore; i < received_.size(); ++i) {
        if (received_[i].message != kMsgWaveProblem) continue;
        EXPECT_EQ(received_[i].wParam, WParam(stream));
        EXPECT_EQ(received_[i].lParam, direction);
      }
      return true;
    }
    return false;
  };

  HWaveOut& wo = wo_;
  ASSERT_EQ(WaveOutOpen(&wo, outDevice_, &f, window_), WaveError::Ok);
  Buffer& first = next();
  ASSERT_EQ(WaveOutPrepareHeader(wo, &first.header), WaveError::Ok);
  ASSERT_EQ(WaveOutWrite(wo, &first.header), WaveError::Ok);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(Msg::WaveOutDone) == 1; }));
  WaveStreamStatus st;
  EXPECT_TRUE(lateBufferCountsOnce(
      "playback", wo, 0,
      [&](Buffer& late) {  // late: a gap was played
        return WaveOutPrepareHeader(wo, &late.header) == WaveError::Ok &&
               WaveOutWrite(wo, &late.header) == WaveError::Ok;
      },
      Msg::WaveOutDone, 1,
      [&] {
        EXPECT_EQ(WaveOutGetStatus(wo, &st), WaveError::Ok);
        EXPECT_FALSE(st.deviceLost);
        return st.underruns;
      }))
      << "no attempt counted its one gap";
  EXPECT_EQ(WaveOutClose(wo), WaveError::Ok);

  // Capture: a buffer queued after the only one filled means frames were lost.
  HWaveIn& wi = wi_;
  ASSERT_EQ(WaveInOpen(&wi, inDevice_, &f, window_), WaveError::Ok);
  Buffer& filled = next();
  ASSERT_EQ(WaveInPrepareHeader(wi, &filled.header), WaveError::Ok);
  ASSERT_EQ(WaveInAddBuffer(wi, &filled.header), WaveError::Ok);
  ASSERT_EQ(WaveInStart(wi), WaveError::Ok);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(Msg::WaveInData) == 1; }));
  EXPECT_TRUE(lateBufferCountsOnce(
      "capture", wi, 1,
      [&](Buffer& late) {
        return WaveInPrepareHeader(wi, &late.header) == WaveError::Ok &&
               WaveInAddBuffer(wi, &late.header) == WaveError::Ok;
      },
      Msg::WaveInData, 1,
      [&] {
        EXPECT_EQ(WaveInGetStatus(wi, &st), WaveError::Ok);
        return st.overruns;
      }))
      << "no attempt counted its one loss";
  ASSERT_EQ(WaveInReset(wi), WaveError::Ok);
  EXPECT_EQ(WaveInClose(wi), WaveError::Ok);
}

TEST_F(VirtualLoopback, OutputVolumeScalesEachSide) {
  const WaveFormat f = MakePcm16Format(2, 48000);
  Buffer out(1024 * 4), in(1024 * 4);
  const std::vector<int16_t> played = TestSignal(1024, 9);
  for (size_t i = 0; i < played.size(); ++i) std::memcpy(out.bytes.data() + i * 4, &played[i], 2);
  HWaveOut& wo = wo_;
  HWaveIn& wi = wi_;
  ASSERT_EQ(WaveOutOpen(&wo, outDevice_, &f, window_), WaveError::Ok);
  uint32_t volume = 0;
  ASSERT_EQ(WaveOutGetVolume(wo, &volume), WaveError::Ok);
  EXPECT_EQ(volume, 0xFFFFFFFFu);
  ASSERT_EQ(WaveOutSetVolume(wo, 0xFFFF0000u | 13100u), WaveError::Ok);  // left 20 %
  ASSERT_EQ(WaveInOpen(&wi, inDevice_, &f, window_), WaveError::Ok);
  ASSERT_EQ(WaveOutPrepareHeader(wo, &out.header), WaveError::Ok);
  ASSERT_EQ(WaveInPrepareHeader(wi, &in.header), WaveError::Ok);
  ASSERT_EQ(WaveInAddBuffer(wi, &in.header), WaveError::Ok);
  ASSERT_EQ(WaveInStart(wi), WaveError::Ok);
  ASSERT_EQ(WaveOutWrite(wo, &out.header), WaveError::Ok);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(Msg::WaveInData) == 1; }));
  for (size_t n = 0; n < played.size(); ++n) {
    int16_t s;
    std::memcpy(&s, in.bytes.data() + n * 4, 2);
    ASSERT_NEAR(s, played[n] * 13100.0 / 65535.0, 1.0);
  }
  ASSERT_EQ(WaveInClose(wi), WaveError::Ok);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(Msg::WaveOutDone) == 1; }));
  ASSERT_EQ(WaveOutClose(wo), WaveError::Ok);
}

TEST_F(VirtualLoopback, RefusedCallsAndTheirTexts) {
  const WaveFormat f16 = MakePcm16Format(2, 48000);
  WaveFormat threeChannels = MakePcm16Format(3, 48000);
  WaveFormat eightBit = f16;
  eightBit.bitsPerSample = 8;
  eightBit.blockAlign = 2;
  WaveFormat badAlign = f16;
  badAlign.blockAlign = 6;
  HWaveIn& wi = wi_;
  HWaveOut& wo = wo_;
  EXPECT_EQ(WaveInOpen(&wi, inDevice_, &threeChannels, window_), WaveError::BadFormat);
  EXPECT_EQ(WaveInOpen(&wi, inDevice_, &eightBit, window_), WaveError::BadFormat);
  EXPECT_EQ(WaveOutOpen(&wo, outDevice_, &badAlign, window_), WaveError::BadFormat);
  EXPECT_EQ(WaveInOpen(&wi, inDevice_ + 1, &f16, window_), WaveError::BadDeviceId);
  EXPECT_EQ(wi, nullptr);
  EXPECT_EQ(WaveInOpen(&wi, inDevice_, nullptr, window_), WaveError::InvalidParam);

  ASSERT_EQ(WaveInOpen(&wi, inDevice_, &f16, window_), WaveError::Ok);
  HWaveIn second = nullptr;
  EXPECT_EQ(WaveInOpen(&second, inDevice_, &f16, window_), WaveError::Allocated);
  const WaveFormat other = MakePcm16Format(2, 44100);
  EXPECT_EQ(WaveOutOpen(&wo, outDevice_, &other, window_), WaveError::BadFormat);

  Buffer b(4096);
  EXPECT_EQ(WaveInAddBuffer(wi, &b.header), WaveError::Unprepared);
  WaveHeader empty;
  EXPECT_EQ(WaveInPrepareHeader(wi, &empty), WaveError::InvalidParam);
  ASSERT_EQ(WaveInPrepareHeader(wi, &b.header), WaveError::Ok);
  ASSERT_EQ(WaveInAddBuffer(wi, &b.header), WaveError::Ok);
  EXPECT_EQ(WaveInAddBuffer(wi, &b.header), WaveError::StillPlaying);
  EXPECT_EQ(WaveInReset(wi), WaveError::Ok);
  EXPECT_EQ(WaveInClose(wi), WaveError::Ok);
  EXPECT_EQ(WaveInStart(wi), WaveError::InvalidHandle);
  EXPECT_EQ(WaveInStart(nullptr), WaveError::InvalidHandle);

  char text[128];
  WaveInGetErrorText(WaveError::BadFormat, text, sizeof text);
  EXPECT_STREQ(text, "The device does not support this sample rate, channel count or sample size.");
  WaveOutGetErrorText(WaveError::StillPlaying, text, sizeof text);
  EXPECT_STREQ(text, "Buffers are still playing.");
  char tiny[8];
  WaveOutGetErrorText(WaveError::Allocated, tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "The spe");
}

// A closed stream's buffer messages may still wait in the owner's queue when the next stream
// opens; the handle they carry must not be the new stream's, however the memory is reused.
TEST_F(VirtualLoopback, AClosedStreamsHandleIsNeverGivenAgain) {
  const WaveFormat f16 = MakePcm16Format(2, 48000);
  std::set<const void*> seen;
  HWaveIn& wi = wi_;
  HWaveOut& wo = wo_;
  HWaveIn firstIn = nullptr;
  HWaveOut firstOut = nullptr;
  for (int run = 0; run < 200; ++run) {
    ASSERT_EQ(WaveInOpen(&wi, inDevice_, &f16, window_), WaveError::Ok);
    ASSERT_EQ(WaveOutOpen(&wo, outDevice_, &f16, window_), WaveError::Ok);
    EXPECT_TRUE(seen.insert(wi).second) << "capture handle given again at open " << run;
    EXPECT_TRUE(seen.insert(wo).second) << "playback handle given again at open " << run;
    if (run == 0) {
      firstIn = wi;
      firstOut = wo;
    } else {
      // The first run's handles name nothing now, with streams open on the same device.
      EXPECT_EQ(WaveInStart(firstIn), WaveError::InvalidHandle);
      EXPECT_EQ(WaveOutReset(firstOut), WaveError::InvalidHandle);
    }
    // A capture handle is no playback handle, nor the other way.
    EXPECT_EQ(WaveOutReset(reinterpret_cast<HWaveOut>(wi)), WaveError::InvalidHandle);
    EXPECT_EQ(WaveInReset(reinterpret_cast<HWaveIn>(wo)), WaveError::InvalidHandle);
    ASSERT_EQ(WaveInClose(wi), WaveError::Ok);
    ASSERT_EQ(WaveOutClose(wo), WaveError::Ok);
  }
  wi = nullptr;
  wo = nullptr;
}

// Past 180 degrees the table shows the piston's other side of the same plane: its response at
// 360 - theta is the one at theta, sin(theta) < 0 taken as its magnitude (and no throw from the
// Bessel function, whose argument must not be negative).
TEST(PistonFir, TheFarHalfOfTheTurnMirrorsTheNearHalf) {
  for (double angle : {10.0, 90.0, 170.0}) {
    VirtualDutSettings near, far;
    PistonFir(angle, 48000, &near);
    ASSERT_NO_THROW(PistonFir(360.0 - angle, 48000, &far)) << angle;
    for (int32_t n = 0; n < near.firTaps; ++n)
      ASSERT_NEAR(far.fir[size_t(n)], near.fir[size_t(n)], 1e-6f) << angle << " tap " << n;
  }
}

// The piston's taps against its closed form D = 2 J1(x) / x, x = k a sin(theta): the taps'
// transform, turned back by the fixed delay, is real (linear phase, one group delay for every
// angle) and equals D within 0.05 dB wherever D lies above -25 dB. Prints the largest
// deviation of each angle.
TEST(PistonFir, MatchesTheBaffledPistonAtEveryAngleWithOneDelay) {
  const double angles[] = {0.0, 10.0, 30.0, 60.0, 90.0, 150.0};
  for (uint32_t rate : {48000u, 96000u}) {
    for (double angle : angles) {
      SCOPED_TRACE(::testing::Message() << angle << " degrees at " << rate << " Hz");
      VirtualDutSettings s;
      s.delaySamples = 12;
      PistonFir(angle, rate, &s);
      ASSERT_EQ(s.firTaps, 2047);
      EXPECT_EQ(s.delaySamples, 0);
      const int32_t centre = 1023;
      for (int32_t k = 1; k <= centre; ++k) {
        ASSERT_EQ(s.fir[size_t(centre + k)], s.fir[size_t(centre - k)]) << k;
      }
      if (angle == 0.0) {  // a pure delay
        for (int32_t n = 0; n < s.firTaps; ++n) {
          ASSERT_EQ(s.fir[size_t(n)], n == centre ? 1.0f : 0.0f) << n;
        }
      }
      const double a = 0.1, c = 344.0;
      const double f0 = 50.0, f1 = 0.4 * rate;
      double worst = 0.0;
      int checked = 0;
      for (int i = 0; i < 200; ++i) {
        const double f = f0 * std::pow(f1 / f0, i / 199.0);
        const double w = 2.0 * M_PI * f / rate;
        double re = 0.0, im = 0.0;
        for (int32_t n = 0; n < s.firTaps; ++n) {
          re += s.fir[size_t(n)] * std::cos(w * (n - centre));
          im -= s.fir[size_t(n)] * std::sin(w * (n - centre));
        }
        const double x = 2.0 * M_PI * f / c * a * std::sin(angle * M_PI / 180.0);
        const double d = x == 0.0 ? 1.0 : 2.0 * std::cyl_bessel_j(1.0, x) / x;
        ASSERT_NEAR(im, 0.0, 1e-9) << f << " Hz";
        if (20.0 * std::log10(std::fabs(d)) <= -25.0) continue;
        ++checked;
        EXPECT_EQ(re > 0.0, d > 0.0) << f << " Hz";
        const double deviation = std::fabs(20.0 * std::log10(std::fabs(re) / std::fabs(d)));
        EXPECT_LE(deviation, 0.05) << f << " Hz";
        worst = std::max(worst, deviation);
      }
      EXPECT_GT(checked, 20);
      std::printf("piston %5.1f deg at %u Hz: largest deviation %.2e dB over %d frequencies\n",
                  angle, rate, worst, checked);
    }
  }
}

// The controller turned to 30 degrees, a stream opened on the piston, an impulse played: the
// measurement channel is the 30-degree taps.
TEST_F(VirtualLoopback, PistonTurnsWithTheSimulatedTurntable) {
  VirtualTurntable controller;
  const SerialPort port = OpenSerialPort(controller.DevicePath());
  ASSERT_NE(port, kNoSerialPort);
  const std::string move = "(.1\r\nP.1=41670\r\n^.1\r\n";  // 30 x 1389 counts
  ASSERT_TRUE(SendSerialBytes(port, move.data(), move.size()));
  ASSERT_TRUE(controller.WaitForLines(3));
  CloseSerialPort(port);
  ASSERT_DOUBLE_EQ(VirtualTurntableAngle(), 30.0);

  VirtualDutSettings piston;
  ASSERT_TRUE(VirtualDutPreset("piston", &piston));
  EXPECT_TRUE(piston.pistonOnTurntable);
  SetVirtualDutSettings(piston);
  std::vector<int16_t> played(4096, 0);
  played[0] = 16384;  // half of full scale
  const WaveFormat inFormat = MakePcm24In32Format(2, 48000);
  const std::vector<char> captured = PlayAndCapture(played, 2, inFormat);

  VirtualDutSettings expected;
  PistonFir(30.0, 48000, &expected);
  VirtualDutSettings onAxis;
  PistonFir(0.0, 48000, &onAxis);
  double differsFromAxis = 0.0;
  for (size_t n = 0; n < played.size(); ++n) {
    const double tap = n < size_t(expected.firTaps) ? expected.fir[n] : 0.0;
    ASSERT_NEAR(SampleAt(captured, inFormat, n, 1), 0.5 * tap, 0.5 / 8388608.0 + 1e-9) << n;
    if (n < size_t(onAxis.firTaps))
      differsFromAxis = std::max(differsFromAxis, std::fabs(tap - onAxis.fir[n]));
  }
  EXPECT_GT(differsFromAxis, 0.01);  // the angle reached the device
}

// The test's own integration of the driver's equations, written from the physics: the coil's
// flux Le(x) i changes with the drive less the resistive drop and the back EMF, the cone moves
// under the motor force, the suspension, the losses and the reluctance force 1/2 i^2 dLe/dx.
// Classic Runge-Kutta at `perSample` steps per device sample, the played value held over the
// sample; returns the chosen output at the end of every sample.
std::vector<double> DriverByTheTest(const VirtualLargeSignalDriver& d, const std::vector<double>& volts,
                                    uint32_t rate, int perSample) {
  struct S {
    double x, v, i;
  };
  auto rates = [&d](const S& s, double u) {
    const double bl = d.bl0 + d.b1 * s.x + d.b2 * s.x * s.x;
    const double k = d.k0 + d.k1 * s.x + d.k2 * s.x * s.x;
    const double le = d.le0 + d.l1 * s.x + d.l2 * s.x * s.x;
    const double dle = d.l1 + 2.0 * d.l2 * s.x;
    // d(le i)/dt = le di/dt + i dle/dx v
    const double di = (u - d.re * s.i - bl * s.v - s.i * dle * s.v) / le;
    const double force = bl * s.i - d.rms * s.v - k * s.x + 0.5 * s.i * s.i * dle;
    return S{s.v, force / d.mms, di};
  };
  const double h = 1.0 / (double(rate) * perSample);
  S s{0.0, 0.0, 0.0};
  std::vector<double> out;
  for (const double u : volts) {
    for (int n = 0; n < perSample; ++n) {
      const S a = rates(s, u);
      const S b = rates({s.x + h / 2 * a.x, s.v + h / 2 * a.v, s.i + h / 2 * a.i}, u);
      const S c = rates({s.x + h / 2 * b.x, s.v + h / 2 * b.v, s.i + h / 2 * b.i}, u);
      const S e = rates({s.x + h * c.x, s.v + h * c.v, s.i + h * c.i}, u);
      s.x += h / 6 * (a.x + 2 * b.x + 2 * c.x + e.x);
      s.v += h / 6 * (a.v + 2 * b.v + 2 * c.v + e.v);
      s.i += h / 6 * (a.i + 2 * b.i + 2 * c.i + e.i);
    }
    const double y = d.output == VirtualDriverOutput::Velocity    ? s.v
                     : d.output == VirtualDriverOutput::Excursion ? s.x
                                                                  : rates(s, u).v;
    out.push_back(y * d.outputScale);
  }
  return out;
}

// A 40 Hz burst at 10 V (half of the preset's 20 V full scale) of `frames` frames.
std::vector<int16_t> TenVoltBurst(size_t frames, uint32_t rate) {
  std::vector<int16_t> s(frames);
  for (size_t n = 0; n < frames; ++n) s[n] = int16_t(std::lround(16384.0 * std::sin(2.0 * M_PI * 40.0 * n / rate)));
  return s;
}

// The preset's driver is the driver-180 driver on a 20 cm cone: the closed forms of Vas, Fs,
// Qes and Qms give its stiffness, mass, BL and losses; through the device its measured channel
// follows the test's own integration at eight times the device rate within 0.1 % of the peak.
TEST_F(VirtualLoopback, NonlinearDriverPresetFollowsTheDriverEquations) {
  VirtualDutSettings dut;
  ASSERT_TRUE(VirtualDutPreset("driver-nonlinear", &dut));
  const VirtualLargeSignalDriver& d = dut.driver;
  ASSERT_TRUE(d.on);
  EXPECT_EQ(d.output, VirtualDriverOutput::Acceleration);
  const double sd = M_PI * 0.01, k0 = 1.18 * 344.4 * 344.4 * sd * sd / 0.04;  // N/m
  const double mms = k0 / std::pow(2 * M_PI * 52.0, 2);
  EXPECT_NEAR(d.k0, k0, 1e-9 * k0);
  EXPECT_NEAR(d.mms, mms, 1e-9 * mms);
  EXPECT_NEAR(d.bl0, std::sqrt(2 * M_PI * 52.0 * mms * 6.2 / 0.42), 1e-9);
  EXPECT_NEAR(d.rms, 2 * M_PI * 52.0 * mms / 2.8, 1e-9);
  EXPECT_EQ(d.re, 6.2);
  EXPECT_EQ(d.le0, 0.35e-3);
  SetVirtualDutSettings(dut);
  const uint32_t rate = 48000;
  const std::vector<int16_t> played = TenVoltBurst(6000, rate);
  const WaveFormat f = MakePcm24In32Format(2, rate);
  const std::vector<char> captured = PlayAndCapture(played, 2, f);
  std::vector<double> volts;
  for (const int16_t p : played) volts.push_back(p / 32768.0 * d.voltsPerFullScale);
  const std::vector<double> expected = DriverByTheTest(d, volts, rate, 8);
  double peak = 0.0;
  for (const double y : expected) peak = std::max(peak, std::fabs(y));
  ASSERT_GT(peak, 0.05);
  for (size_t n = 0; n < played.size(); ++n)
    ASSERT_NEAR(SampleAt(captured, f, n, 1), expected[n], 0.001 * peak) << "frame " << n;
}

// The preset's figure: a steady 40 Hz tone at 10 V gives between 1 % and 5 % of third harmonic
// in the sound pressure, and twice as much at 20 Hz.
TEST_F(VirtualLoopback, NonlinearDriverPresetShowsAFewPercentOfThirdHarmonic) {
  VirtualDutSettings dut;
  ASSERT_TRUE(VirtualDutPreset("driver-nonlinear", &dut));
  const uint32_t rate = 8000;  // the driver alone, no device: its model at a low rate
  auto thirdHarmonic = [&](double f) {
    VirtualDriverModel m(dut.driver, rate);
    const int settle = int(rate), length = int(rate);  // 1 s to settle, 1 s analysed
    std::complex<double> h1, h3;
    for (int n = 0; n < settle + length; ++n) {
      const double y = m.Next(0.5 * std::sin(2 * M_PI * f * n / rate));
      if (n < settle) continue;
      const double t = 2 * M_PI * f * n / rate;
      h1 += y * std::polar(1.0, -t);
      h3 += y * std::polar(1.0, -3 * t);
    }
    return std::abs(h3) / std::abs(h1);
  };
  const double at40 = thirdHarmonic(40.0), at20 = thirdHarmonic(20.0);
  EXPECT_GT(at40, 0.01);
  EXPECT_LT(at40, 0.05);
  EXPECT_GT(at20, 2.0 * at40);
}

// A processor of the test's own in place of polynomial and FIR: it sees the played values and
// the rate on the device's clock thread, the gain still applies, each stream starts from the
// callable's state as set, and an empty processor gives the device back its filter.
TEST_F(VirtualLoopback, ProcessorSeamReplacesPolynomialAndFir) {
  VirtualDutSettings dut;
  dut.gain = 0.5;
  dut.polynomial = {0.0, 3.0, 0.0, 0.0, 0.0, 0.0};  // not run while the processor is set
  SetVirtualDutSettings(dut);
  std::atomic<uint32_t> seenRate{0};
  std::atomic<bool> onUiThread{false};
  const std::thread::id ui = std::this_thread::get_id();
  // A running sum: its state must start at 0 for every stream.
  SetVirtualDutProcessor([sum = 0.0, &seenRate, &onUiThread, ui](const double* played, double* measured,
                                                          uint32_t frames, uint32_t rate) mutable {
    seenRate = rate;
    if (std::this_thread::get_id() == ui) onUiThread = true;
    for (uint32_t i = 0; i < frames; ++i) measured[i] = sum += played[i] * 0.01;
  });
  const std::vector<int16_t> played = TestSignal(3000, 9);
  const WaveFormat f = MakePcm24In32Format(2, 96000);
  for (int run = 0; run < 2; ++run) {
    received_.clear();
    const std::vector<char> captured = PlayAndCapture(played, 2, f);
    double sum = 0.0;
    for (size_t n = 0; n < played.size(); ++n) {
      sum += played[n] / 32768.0 * 0.01;
      ASSERT_NEAR(SampleAt(captured, f, n, 1), 0.5 * sum, 1e-6) << "run " << run << " frame " << n;
    }
  }
  EXPECT_EQ(seenRate.load(), 96000u);
  EXPECT_FALSE(onUiThread.load());
  SetVirtualDutProcessor({});
  received_.clear();
  const std::vector<char> captured = PlayAndCapture(played, 2, f);
  for (size_t n = 0; n < played.size(); ++n)
    ASSERT_NEAR(SampleAt(captured, f, n, 1), 1.5 * played[n] / 32768.0, 1e-6) << n;
}

}  // namespace

namespace {

// The line-in source replaces the loop-back on both capture channels from the
// first captured frame and is followed by silence; the tap keeps every played
// channel of the first frames as the format stores them.
TEST_F(VirtualLoopback, LineInSourceIsCapturedAndThePlayedTapKeepsEveryChannel) {
  const std::vector<int16_t> played = TestSignal(3000, 11);
  auto lineIn = std::make_shared<std::vector<double>>();
  std::vector<int16_t> left, right;
  for (int i = 0; i < 1000; ++i) {
    left.push_back(int16_t(7 * i - 3000));
    right.push_back(int16_t(-11 * i + 5000));
    lineIn->push_back(left.back() / 32768.0);
    lineIn->push_back(right.back() / 32768.0);
  }
  VirtualDutSettings dut;
  dut.lineIn = lineIn;
  dut.playedTapFrames = 2500;
  SetVirtualDutSettings(dut);
  const WaveFormat inFormat = MakePcm16Format(2, 48000);
  const std::vector<char> captured = PlayAndCapture(played, 6, inFormat);
  for (size_t n = 0; n < played.size(); ++n) {
    int16_t l, r;
    std::memcpy(&l, captured.data() + 4 * n, 2);
    std::memcpy(&r, captured.data() + 4 * n + 2, 2);
    ASSERT_EQ(l, n < left.size() ? left[n] : 0) << n;
    ASSERT_EQ(r, n < right.size() ? right[n] : 0) << n;
  }
  const std::vector<std::vector<int32_t>> tap = VirtualPlayedTap();
  ASSERT_EQ(tap.size(), 6u);
  for (size_t c = 0; c < tap.size(); ++c) {
    ASSERT_EQ(tap[c].size(), 2500u);
    for (size_t n = 0; n < tap[c].size(); ++n)
      ASSERT_EQ(tap[c][n], c == 0 ? played[n] : -played[n]) << "channel " << c << " frame " << n;
  }
}

// The presets' closed forms, written here from the devices they state.
namespace audio_virtual_loopback_presets {

using Cd = std::complex<double>;

// "woofer": 60 Hz, Q 0.7 second-order high-pass, -6 dB, 1 ms late.
Cd Woofer(double f) {
  const Cd s(0.0, f / 60.0);
  return std::pow(10.0, -6.0 / 20.0) * s * s / (s * s + s / 0.7 + 1.0) *
         std::polar(1.0, -2.0 * M_PI * f * 0.001);
}

// The divider Z / (180 + Z) of the driver Re 6.2, Fs 52, Qms 2.8, Qes 0.42 with the coil
// 0.006 w^0.6 + j 0.005 w^0.7; on a 20-litre box (Vas 40) its Fs, Qms and Qes rise by
// sqrt(3), and the filling adds a box loss of Q 5 to the mechanical losses.
Cd Divider(double f, double fs, double qms, double qes) {
  const double w = 2.0 * M_PI * f;
  const double re = 6.2, res = re * qms / qes;
  const Cd z = re + 0.006 * std::pow(w, 0.6) + Cd(0.0, 0.005 * std::pow(w, 0.7)) +
               res / Cd(1.0, qms * (f / fs - fs / f));
  return z / (180.0 + z);
}

const double kRoot3 = std::sqrt(3.0);

struct PresetCase {
  const char* name;
  std::function<Cd(double)> stated;
  int32_t referenceLag;  // samples of the left channel's lag; -1: a reference path of its own
};

}  // namespace audio_virtual_loopback_presets

// Each preset through a stream at 44.1, 48 and 96 kHz: an impulse played, the ratio of the
// measurement channel's transform to the reference's, as a measurement takes it, against the
// stated device from 5 Hz to 0.45 of the rate: within 0.1 dB and 1 degree.
TEST_F(VirtualLoopback, PresetsHoldTheirStatedDevicesAtEveryRate) {
  using namespace audio_virtual_loopback_presets;
  const PresetCase cases[] = {
      {"woofer", Woofer, 0},
      {"driver-180", [](double f) { return Divider(f, 52.0, 2.8, 0.42); }, -1},
      {"driver-180-box",
       [](double f) { return Divider(f, 52.0 * kRoot3, 2.8 * kRoot3, 0.42 * kRoot3); }, -1},
      {"driver-180-filled",
       [](double f) {
         return Divider(f, 52.0 * kRoot3, 1.0 / (1.0 / (2.8 * kRoot3) + 1.0 / 5.0),
                        0.42 * kRoot3);
       },
       -1},
  };
  for (const uint32_t rate : {44100u, 48000u, 96000u}) {
    for (const PresetCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << " at " << rate << " Hz");
      VirtualDutSettings s;
      ASSERT_TRUE(VirtualDutPreset(c.name, &s));
      SetVirtualDutSettings(s);
      std::vector<int16_t> played(8192 + 512, 0);
      played[0] = 16384;  // half of full scale
      const WaveFormat inFormat = MakePcm24In32Format(2, rate);
      received_.clear();
      const std::vector<char> captured = PlayAndCapture(played, 2, inFormat);
      std::vector<double> measured(played.size()), reference(played.size());
      for (size_t n = 0; n < played.size(); ++n) {
        measured[n] = SampleAt(captured, inFormat, n, 1);
        reference[n] = SampleAt(captured, inFormat, n, 0);
        if (c.referenceLag >= 0) {
          ASSERT_EQ(reference[n], n == size_t(c.referenceLag) ? 0.5 : 0.0) << n;
        }
      }
      if (c.referenceLag < 0) {
        // A jig's channels are causal where the pages' windows begin, 8 samples before the
        // reference's peak: the measurement holds nothing ahead of that (below 1e-4 of its
        // absolute sum), the reference's short remainder below 1 % (the divider's taps once
        // rang 56 samples ahead, some 5 % of the level at 0 Hz).
        size_t peak = 0;
        for (size_t n = 0; n < reference.size(); ++n)
          if (std::fabs(reference[n]) > std::fabs(reference[peak])) peak = n;
        ASSERT_GE(peak, 8u);
        for (const std::vector<double>* channel : {&measured, &reference}) {
          double ahead = 0.0, all = 0.0;
          for (size_t n = 0; n < channel->size(); ++n) {
            all += std::fabs((*channel)[n]);
            if (n + 8 < peak) ahead += std::fabs((*channel)[n]);
          }
          EXPECT_LT(ahead, (channel == &measured ? 1e-4 : 1e-2) * all)
              << (channel == &measured ? "measured" : "reference");
        }
      }
      double worstDb = 0.0, worstDegrees = 0.0;
      for (int i = 0; i < 60; ++i) {
        const double f = 5.0 * std::pow(0.45 * rate / 5.0, i / 59.0);
        const double w = 2.0 * M_PI * f / rate;
        Cd in = 0.0, ref = 0.0;
        for (size_t n = 0; n < played.size(); ++n) {
          const Cd turn = std::polar(1.0, -w * double(n));
          in += measured[n] * turn;
          ref += reference[n] * turn;
        }
        const Cd ratio = in / ref / c.stated(f);
        const double db = 20.0 * std::log10(std::abs(ratio));
        const double degrees = std::arg(ratio) * 180.0 / M_PI;
        EXPECT_LE(std::fabs(db), 0.1) << f << " Hz";
        EXPECT_LE(std::fabs(degrees), 1.0) << f << " Hz";
        worstDb = std::max(worstDb, std::fabs(db));
        worstDegrees = std::max(worstDegrees, std::fabs(degrees));
      }
      std::printf("%s at %u Hz: largest deviation %.4f dB, %.3f degrees\n", c.name, rate,
                  worstDb, worstDegrees);
    }
  }
}

}  // namespace
