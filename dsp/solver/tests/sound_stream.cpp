// The players' stream on the virtual loopback device with a bare test window
// as the owner: seeded line-in noise and WAV files through known filters,
// every played channel against the test's own direct convolution; the format
// records against the extensible-format definition; the WAV messages; Start
// and Stop with their checks, faults and undo.
#include "dsp/solver/sound_stream.h"

#include <dirent.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "dsp/solver/tests/store_blocks.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/filedialog.h"
#include "platform/mixer.h"
#include "platform/msgbox.h"
#include "platform/wav.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace kv {
namespace sound_stream_test {

// The window procedure is a plain function with no fixture at hand, so it reaches the stream
// through this pointer. SetUp sets it once the owner window exists, and TearDown clears it after
// DestroyWindow, so that the Destroy message still finds the stream to release. While it is null,
// the owner behaves as a default window.
SoundStream* g_soundStreamUnderTest = nullptr;
// Called after each stream message the owner handled: a test's stop at an exact moment.
std::function<void()> g_afterStreamMessage;

// Offers each message to SoundStreamMessage, whose true result means the message was the stream's;
// such a message ends here with 0 and the others go on to DefWindowProc. The tests' streams move
// forward through this path, so a stream makes progress when the test pumps messages.
plat::LResult SoundStreamOwnerProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam) {
  // There is no return after the release: Destroy goes on to the stream's handler and, if that
  // doesn't claim it, to the default procedure.
  if (g_soundStreamUnderTest != nullptr && message == plat::Msg::Destroy)
    ReleaseSoundStream(*g_soundStreamUnderTest);
  if (g_soundStreamUnderTest != nullptr &&
      SoundStreamMessage(*g_soundStreamUnderTest, window, message, wParam, lParam)) {
    // The hook runs after SoundStreamMessage has returned, so a StopStream called from it is not
    // nested inside the stream's own handling of that message.
    if (g_afterStreamMessage) g_afterStreamMessage();
    return 0;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

// The process's descriptors open on `path`. Only the file's own: other threads of the program
// (the sound layer's, a measurement's) open and close descriptors of their own at any time.
int DescriptorsOn(const std::string& path) {
  // Walks /proc/self/fd, where each entry is a symbolic link to what the descriptor has open, and
  // counts the links that lead to the file.
  int n = 0;
  std::error_code error;
  // The links give resolved absolute paths, so the wanted path is resolved the same way first.
  // weakly_canonical also accepts a file that doesn't exist, and with the error argument it
  // reports a failure there instead of throwing.
  const std::filesystem::path file = std::filesystem::weakly_canonical(path, error);
  if (DIR* d = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(d)) {
      // Skips "." and "..", which are not descriptors. The descriptor opendir itself uses is
      // listed too, but it leads to the directory and so doesn't match the file.
      if (e->d_name[0] == '.') continue;
      char target[4096];
      const std::string link = std::string("/proc/self/fd/") + e->d_name;
      // readlink writes no terminating zero, so one byte of the buffer is held back for the one
      // added below.
      const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
      if (length <= 0) continue;
      target[length] = '\0';
      if (std::filesystem::path(target) == file) ++n;
    }
    closedir(d);
  }
  return n;
}

// Little-endian bytes of a WAV file written by hand.
struct RawWavLayout {
  // The defaults describe an acceptable file, PCM at 48000 Hz in 16-bit stereo, so a test needs to
  // change just the field it is about.
  uint16_t tag = 1;
  uint16_t channels = 2;
  uint32_t rate = 48000;
  uint16_t bits = 16;
  // The raw bytes of the 'data' chunk, written as they are. Nothing ties their number to the frame
  // size, so a chunk shorter than one frame can be made: 3 bytes where a 16-bit stereo frame takes
  // 4.
  std::vector<uint8_t> data;
  // False spells the file's first four letters RIFX instead of RIFF.
  bool riff = true;
  // False leaves the chunk out altogether; shortFmt is looked at first and writes its own cut-off
  // chunk whatever this says.
  bool fmt = true;
  bool shortFmt = false;  // the size word says 16, the file ends after 8
  bool dataChunk = true;
};

// Writes the low `bytes` bytes of x, lowest first; `bytes` must not exceed 4, the width of x. A
// negative 24-bit sample works as well: -2 arrives as 0xFFFFFFFE and three bytes of it give FE FF
// FF.
void PutLe(std::vector<uint8_t>& v, uint32_t x, int bytes) {
  for (int i = 0; i < bytes; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// Builds everything after the RIFF size word in `body` first, because that size is known only at
// the end. With the default layout and 256 bytes of data the body has 4 + 24 + 8 + 256 = 292
// bytes.
void WriteRawWav(const std::string& path, const RawWavLayout& s) {
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  auto data = [&] {
    body.insert(body.end(), {'d', 'a', 't', 'a'});
    PutLe(body, uint32_t(s.data.size()), 4);
    body.insert(body.end(), s.data.begin(), s.data.end());
  };
  // Bytes in one frame over all channels: 2 * 16 / 8 = 4 for the defaults, 2 * 24 / 8 = 6 for
  // 24-bit stereo.
  const uint16_t align = uint16_t(s.channels * s.bits / 8);
  if (s.shortFmt) {
    // The 'data' chunk first, then a 'fmt ' chunk cut off by the end of the file.
    if (s.dataChunk) data();
    body.insert(body.end(), {'f', 'm', 't', ' '});
    PutLe(body, 16, 4);
    PutLe(body, s.tag, 2);
    PutLe(body, s.channels, 2);
    PutLe(body, s.rate, 4);
  } else {
    if (s.fmt) {
      body.insert(body.end(), {'f', 'm', 't', ' '});
      PutLe(body, 16, 4);
      PutLe(body, s.tag, 2);
      PutLe(body, s.channels, 2);
      PutLe(body, s.rate, 4);
      // The average bytes per second, 48000 * 4 = 192000 for the defaults.
      PutLe(body, s.rate * align, 4);
      PutLe(body, align, 2);
      PutLe(body, s.bits, 2);
    }
    if (s.dataChunk) data();
  }
  std::vector<uint8_t> file;
  file.insert(file.end(), {'R', 'I', 'F', uint8_t(s.riff ? 'F' : 'X')});
  // The RIFF size counts what follows it, so the four letters and the size word itself are left
  // out.
  PutLe(file, uint32_t(body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete on disk when the function returns and the stream under test can open it. An older
  // file of the same name is truncated.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              std::streamsize(file.size()));
}

// TempDir ends with a separator, so the prefix can follow directly. Names are fixed per test, not
// unique per run: a later case that uses the same name writes its file over the earlier one.
std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "kv_sound_stream_" + name;
}

// The filters of the test: link L has a few taps, some past the first
// partition, their absolute sum below 1 so nothing clamps.
std::vector<double> StreamTestTaps(int32_t link) {
  // 8192 taps are the eight partitions of 1024 that SetTaps transforms. Link 1 gets 0.5 at tap 0,
  // -0.25 at 10, 0.125 at 1124, 0.0625 at 2053 and 0.03125 at 8191, an absolute sum of 0.96875,
  // the largest of the four links.
  std::vector<double> taps(8192, 0.0);
  // Position and size both depend on the link, so two links exchanged by mistake differ in delay
  // as well as in level: 0.5 at tap 0 for link 1, 0.125 at tap 3 for link 4.
  taps[size_t(link - 1)] = 0.5 / link;
  taps[size_t(3 + 7 * link)] = -0.25;
  taps[size_t(1024 + 100 * link)] = 0.125;
  taps[size_t(2 * 1024 + 5)] = 0.0625 * link;
  taps[8191] = 0.03125 * link;  // the last tap: a file's tail rings a whole filter length
  return taps;
}

// The expected played channel: side signal through a link, times volume, in
// the stream's integer units, truncated toward zero (24-bit: times 256).
std::vector<int64_t> DirectConvolution(const std::vector<int32_t>& x, const std::vector<double>& h,
                                       double volume, bool wide, size_t length) {
  // The test filters have five taps that are not zero out of 8192, so listing those first makes
  // the direct sum cheap enough to run for each output frame.
  std::vector<size_t> nonZero;
  for (size_t k = 0; k < h.size(); ++k)
    if (h[k] != 0.0) nonZero.push_back(k);
  std::vector<int64_t> y(length, 0);
  for (size_t n = 0; n < length; ++n) {
    double sum = 0.0;
    // Input before frame 0 and after the end of x counts as silence. The test k <= n has to come
    // first: the indices are unsigned, and n - k would wrap to a huge value.
    for (const size_t k : nonZero)
      if (k <= n && n - k < x.size()) sum += h[k] * x[n - k];
    // The clamp is symmetric, so -32768 is not an expected value even though a 16-bit sample could
    // hold it.
    const double limit = wide ? 8388607.0 : 32767.0;
    // Truncation happens in the stream's own units, before the widening below: -3.7 becomes -3,
    // and in a 24-bit stream -3 * 256 = -768.
    const int64_t v = int64_t(std::trunc(std::clamp(sum * volume, -limit, limit)));
    y[n] = wide ? v * 256 : v;
  }
  return y;
}

// The latency of `played` behind `expected`: the first offset at which 64
// frames in a row agree within the tolerance, not all of them zero; npos when
// none does.
size_t FindLatency(const std::vector<int32_t>& played, const std::vector<int64_t>& expected,
                   int64_t tolerance) {
  // A run this long makes a chance match of noise at a wrong offset most unlikely, as all 64
  // frames have to lie within the tolerance.
  constexpr size_t kRun = 64;
  // A shorter expectation would be read past its end in the loop below.
  if (expected.size() < kRun) return std::string::npos;
  for (size_t d = 0; d + kRun <= played.size(); ++d) {
    // `any` rejects a run whose expected frames are all zero; without it the silence played ahead
    // of the signal would match at once and give latency 0.
    bool agree = true, any = false;
    for (size_t n = 0; n < kRun && agree; ++n) {
      agree = std::llabs(played[d + n] - expected[n]) <= tolerance;
      any = any || expected[n] != 0;
    }
    if (agree && any) return d;
  }
  return std::string::npos;
}

// Gives each test an owner window, a stream bound to it, the loopback as both devices and the same
// starting settings. Much of that state is global, so SetUp puts it in place anew and TearDown
// stops the stream and restores the parts that would disturb a later test.
class SoundStreamTest : public DspStoreTest {
 public:
  void SetUp() override {
    // The base goes first, because SetTaps writes the filters into the inherited b_.
    DspStoreTest::SetUp();
    plat::WindowClass wc;
    wc.name = "SoundStreamTestOwner";
    wc.proc = SoundStreamOwnerProc;
    // The same class name is registered again for each test in the process, and success is
    // required each time.
    ASSERT_TRUE(plat::RegisterClass(wc));
    owner_ = plat::CreateWindow("SoundStreamTestOwner", "owner", 0, 0, 0, 100, 100, nullptr);
    ASSERT_NE(owner_, nullptr);
    g_soundStreamUnderTest = &stream_;
    Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
    Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
    Preferences.mixerControl = 0;
    Preferences.sampleWidth = 0;
    Preferences.referenceChannelSign = 1;
    Preferences.dataChannelSign = 1;
    // The device runs ahead of real time, so tests that play tens of blocks don't wait for their
    // true duration.
    plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    StreamRunning = 0;
    WavFileSource = 0;
    SetStreamSampleRateIndex(5);  // 48000
    ResetDigitalFilterSettings();
    // These follow ResetDigitalFilterSettings, which sets the links to 0; with no link on,
    // StartStream would stop at its output check. Links 1 and 2 are what a two-way plan plays.
    DriverOutputLink[0] = 1;
    DriverOutputLink[1] = 2;
    plat::ClearMessageBoxRecord();
    // All four links get their taps, so a test can go from two ways to four by switching on more
    // links.
    for (int32_t l = 1; l <= 4; ++l) SetTaps(l, StreamTestTaps(l));
  }
  void TearDown() override {
    // The hook goes first: it may hold references to locals of the test body, which no longer
    // exist here, and the pump below could still call it.
    g_afterStreamMessage = nullptr;
    StopStream(stream_);
    // Messages of buffers returned by the stop are dispatched while both the window and the stream
    // are still there to receive them.
    plat::PumpMessages();
    plat::DestroyWindow(owner_);
    g_soundStreamUnderTest = nullptr;
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    StreamRunning = 0;
    WavFileSource = 0;
  }

  // Writes one link's filter as eight spectra. Each partition takes 1024 taps as the real parts of
  // a 2048-point complex signal whose second half stays zero, the padding that block convolution
  // by FFT needs against wrap-around. Tap 2053 lands in partition 2 at j = 5, float index 10.
  void SetTaps(int32_t link, const std::vector<double>& taps) {
    for (int32_t p = 0; p < 8; ++p) {
      float* part = b_.filterPartitionSpectra[link - 1][p];
      std::fill_n(part, 4096, 0.0f);
      for (int32_t j = 0; j < 1024; ++j) part[2 * j] = float(taps[size_t(1024 * p + j)]);
      // Transforms in place. The length counts floats, so 4096 stands for 2048 complex points.
      ComplexFft(4096, -1, part, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
    }
  }

  // Pumps the owner's messages until `done`; a generous guard against a hang.
  bool PumpUntil(const std::function<bool()>& done) {
    // A steady clock keeps the guard independent of changes to the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The condition is looked at before the first pump, so one that already holds handles no
    // message. A time-out returns false, and the callers turn that into a failed assertion.
    while (!done()) {
      plat::PumpMessages();
      if (std::chrono::steady_clock::now() > end) return false;
      // The short sleep leaves the device time to return buffers instead of spinning on an empty
      // queue.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  // Fields other than the ways and the volume position keep the plan's defaults.
  ConvolverPlan Plan(int32_t ways, int32_t volume = 50) const {
    ConvolverPlan p;
    p.ways = ways;
    p.volumePosition = volume;
    return p;
  }

  // Every played channel against the direct convolution of its side and
  // link, after the latency found on channel 0.
  // Without `mustHavePlayed`, a stream that ended before its output came
  // through passes when nothing but silence was played.
  void ExpectPlayedChannels(const std::vector<int32_t> side[2], const ConvolverPlan& plan,
                            bool wide, const InputPolarityPair& polarity, size_t frames,
                            bool mustHavePlayed = true) {
    // One vector of played samples per channel, taken from the loopback device.
    const auto tap = plat::VirtualPlayedTap();
    const int32_t w = plan.ways;
    ASSERT_EQ(int32_t(tap.size()), 2 * w);
    const double volume = VolumeFactor(plan.volumePosition);
    std::vector<std::vector<int64_t>> expected;
    for (int32_t c = 0; c < 2 * w; ++c) {
      // The left side fills the first w channels and the right side the rest, each running through
      // links 1 to w. With three ways, channels 0 to 2 are left through links 1 to 3 and channels
      // 3 to 5 are right through the same links.
      const int32_t s = c < w ? 0 : 1;
      std::vector<int32_t> x = side[s];
      const int32_t sign = s == 0 ? polarity.left : polarity.right;
      // The polarity is applied to the input samples before the convolution, one sign for each
      // side.
      for (auto& v : x) v *= sign;
      expected.push_back(DirectConvolution(x, StreamTestTaps(c % w + 1), volume, wide, frames));
    }
    // One step of the stream's sample: 1 in 16 bits, 256 in 24 bits held in the upper bytes of 32.
    // It covers results that fall on either side of a whole number when single-precision spectra
    // and this double-precision sum round differently.
    const int64_t tolerance = wide ? 256 : 1;
    // The offset is measured on channel 0 and applied to the others, so a channel that runs late
    // or early against the first shows up as a mismatch.
    const size_t latency = FindLatency(tap[0], expected[0], tolerance);
    if (latency == std::string::npos) {
      const bool silent = std::all_of(tap.begin(), tap.end(), [](const std::vector<int32_t>& c) {
        return std::all_of(c.begin(), c.end(), [](int32_t v) { return v == 0; });
      });
      // Without a match the check passes in one case alone: the caller allowed it and every
      // channel is pure silence. Sound that fits no offset fails either way.
      EXPECT_TRUE(!mustHavePlayed && silent) << "the filtered signal was not found on channel 0";
      return;
    }
    EXPECT_LE(latency + frames, tap[0].size()) << "the tap ends before the compared frames";
    for (int32_t c = 0; c < 2 * w; ++c) {
      int32_t bad = 0;
      // Stops at the end of the tap as well as at `frames`; the check on the tap's length above
      // reports a short tap but doesn't end the function.
      for (size_t n = 0; n + latency < tap[size_t(c)].size() && n < frames; ++n) {
        const int64_t got = tap[size_t(c)][n + latency];
        // The count rises on each mismatch, but the text is added for the first three, so a wholly
        // wrong channel doesn't flood the report.
        if (std::llabs(got - expected[size_t(c)][n]) > tolerance && ++bad < 4)
          ADD_FAILURE() << "channel " << c << " frame " << n << ": " << got << " vs "
                        << expected[size_t(c)][n];
      }
      EXPECT_EQ(bad, 0) << "channel " << c;
    }
  }

  plat::Hwnd owner_ = nullptr;
  SoundStream stream_;
};

// ---- Formats ------------------------------------------------------------------

TEST(SoundStreamFormats, MatchTheExtensibleFormatDefinition) {
  // The definition: tag 0xFFFE, extra size 22, sub-format GUID
  // {00000001-0000-0010-8000-00AA00389B71} stored as Data1 (LE), Data2 (LE), Data3 (LE), Data4.
  const uint8_t guid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                            0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  struct Row {
    StreamDirection dir;
    int32_t wordLength;
    ConvolverSource source;
    uint16_t tag, bits, valid;
    uint32_t mask;
  };
  // 16-bit capture stays plain PCM with tag 1. 24-bit capture is extensible: packed in three bytes
  // when the source is a WAV file, in a 32-bit container for the line input. Playback is
  // extensible throughout and its container doesn't depend on the source; the channel mask is set
  // in the 16-bit rows alone.
  const Row rows[] = {
      {StreamDirection::Capture, 0, ConvolverSource::LineInput, 1, 16, 16, 0},
      {StreamDirection::Capture, 0, ConvolverSource::WavFile, 1, 16, 16, 0},
      {StreamDirection::Capture, 1, ConvolverSource::LineInput, 0xFFFE, 32, 24, 0},
      {StreamDirection::Capture, 1, ConvolverSource::WavFile, 0xFFFE, 24, 24, 0},
      {StreamDirection::Playback, 0, ConvolverSource::LineInput, 0xFFFE, 16, 16, 0x80000000u},
      {StreamDirection::Playback, 0, ConvolverSource::WavFile, 0xFFFE, 16, 16, 0x80000000u},
      {StreamDirection::Playback, 1, ConvolverSource::LineInput, 0xFFFE, 32, 24, 0},
      {StreamDirection::Playback, 1, ConvolverSource::WavFile, 0xFFFE, 32, 24, 0},
  };
  for (const Row& r : rows) {
    for (const int32_t channels : {4, 6, 8}) {
      for (const uint32_t rate : {44100u, 48000u}) {
        const StreamFormatRecord got = StreamFormatFor(r.dir, r.wordLength, r.source, channels, rate);
        // Capture is stereo whatever number of channels is asked for.
        const uint16_t ch = r.dir == StreamDirection::Capture ? 2 : uint16_t(channels);
        SCOPED_TRACE(::testing::Message() << "dir " << int(r.dir) << " word " << r.wordLength
                                          << " source " << int(r.source) << " ch " << channels);
        EXPECT_EQ(got.format.formatTag, r.tag);
        EXPECT_EQ(got.format.channels, ch);
        EXPECT_EQ(got.format.samplesPerSec, rate);
        EXPECT_EQ(got.format.bitsPerSample, r.bits);
        // The valid-bits field belongs to the extensible form, so it isn't compared for plain PCM.
        if (r.tag == 0xFFFE) {
          EXPECT_EQ(got.format.validBitsPerSample, r.valid);
        }
        // Eight channels of 32 bits give 8 * 32 / 8 = 32 bytes a frame, and at 48000 Hz 1536000
        // bytes a second.
        EXPECT_EQ(got.format.blockAlign, ch * r.bits / 8);
        EXPECT_EQ(got.format.avgBytesPerSec, uint32_t(ch * r.bits / 8) * rate);
        EXPECT_EQ(got.format.channelMask, r.mask);
        // The 22 extra bytes are the valid-bits word (2), the channel mask (4) and the sub-format
        // GUID (16).
        EXPECT_EQ(got.extraSize, r.tag == 0xFFFE ? 22 : 0);
        if (r.tag == 0xFFFE) {
          EXPECT_EQ(std::memcmp(got.subFormat.data(), guid, 16), 0);
        } else {
          EXPECT_EQ(got.subFormat, (std::array<uint8_t, 16>{}));
        }
      }
    }
  }
}

// ---- Line input end to end ----------------------------------------------------

struct LineInCase {
  // Ways per side, so the stream plays twice as many channels: 4, 6 or 8.
  int32_t ways;
  // 0 is a 16-bit stream, 1 a 24-bit one.
  int32_t wordLength;
  InputPolarityPair polarity;
};

class SoundStreamLineIn : public SoundStreamTest,
                          public ::testing::WithParamInterface<LineInCase> {};

// Feeds seeded noise through the virtual line input, runs the stream until the device has recorded
// enough played frames, stops it, and compares each channel with the direct sum. The stop, the
// handles, the message boxes and the underrun and overrun counts are checked before the sound.
TEST_P(SoundStreamLineIn, EveryPlayedChannelIsTheDirectConvolutionTimesTheVolume) {
  const LineInCase& k = GetParam();
  const bool wide = k.wordLength == 1;
  Preferences.sampleWidth = k.wordLength;
  Preferences.referenceChannelSign = k.polarity.left;
  Preferences.dataChannelSign = k.polarity.right;
  // The links in use are numbered from 1 and the rest are 0, so two ways give 1, 2, 0, 0.
  for (int32_t d = 0; d < 4; ++d) DriverOutputLink[d] = d < k.ways ? float(d + 1) : 0.0f;

  // Seeded noise on both sides, in the capture's integer units.
  constexpr size_t kNoiseFrames = 6 * 1024 + 300;
  // The seed depends on ways and word length but not on polarity: the three polarity cases of one
  // setting filter the same noise, which makes a failure easy to set side by side with its
  // neighbours.
  std::mt19937 rng(uint32_t(113 + k.ways * 10 + k.wordLength));
  // With the largest absolute tap sum of 0.96875, an input of 12000 filters to at most 11625, well
  // inside 16 bits before the volume is applied.
  const int32_t amplitude = wide ? 3000000 : 12000;
  std::uniform_int_distribution<int32_t> u(-amplitude, amplitude);
  std::vector<int32_t> side[2];
  auto lineIn = std::make_shared<std::vector<double>>();
  // The device takes its line input as doubles with full scale at 1.0, left and right in turn.
  // Dividing by a power of two is exact, so the stream can get back the same integers.
  const double scale = wide ? 8388608.0 : 32768.0;
  for (size_t n = 0; n < kNoiseFrames; ++n) {
    for (auto& s : side) s.push_back(u(rng));
    lineIn->push_back(side[0].back() / scale);
    lineIn->push_back(side[1].back() / scale);
  }
  plat::VirtualDutSettings dut;
  dut.lineIn = lineIn;
  // The filters end at tap 2053; the output trails by a few blocks.
  constexpr size_t kCompared = kNoiseFrames + 2100;
  // 6444 frames of noise and 2100 more make 8544 compared frames; ten further blocks leave room
  // for the latency, 18784 frames in all.
  dut.playedTapFrames = int64_t(kCompared + 10 * 1024);
  plat::SetVirtualDutSettings(dut);

  const ConvolverPlan plan = Plan(k.ways, 40);
  ASSERT_TRUE(StartStream(stream_, owner_, plan));
  EXPECT_EQ(StreamRunning, 1);
  ASSERT_TRUE(PumpUntil([&] {
    const auto tap = plat::VirtualPlayedTap();
    return !tap.empty() && int64_t(tap[0].size()) >= dut.playedTapFrames;
  }));
  StopStream(stream_);
  EXPECT_EQ(StreamRunning, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // A dropped or late block would shift the sound after it, so both counts have to be zero for the
  // comparison with one fixed latency to mean anything.
  EXPECT_EQ(stream_.underruns, 0u);
  EXPECT_EQ(stream_.overruns, 0u);
  ExpectPlayedChannels(side, plan, wide, k.polarity, kCompared);
}

// Three ways, two word lengths and three polarity pairs give 18 cases. Each side is inverted on
// its own, so a sign applied to the wrong side is seen.
std::vector<LineInCase> LineInCases() {
  std::vector<LineInCase> cases;
  for (const int32_t ways : {2, 3, 4})
    for (const int32_t word : {0, 1})
      for (const InputPolarityPair pol : {InputPolarityPair{1, 1}, InputPolarityPair{-1, 1},
                                          InputPolarityPair{1, -1}})
        cases.push_back({ways, word, pol});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(WaysWordLengthsPolarities, SoundStreamLineIn,
                         ::testing::ValuesIn(LineInCases()),
                         [](const ::testing::TestParamInfo<LineInCase>& i) {
                           // Test names have to be unique and limited to letters, digits and
                           // underscores, so the signs are spelled p and m, as in
                           // Ways2_16bit_LmRp.
                           return "Ways" + std::to_string(i.param.ways) + "_" +
                                  (i.param.wordLength ? "24bit" : "16bit") + "_L" +
                                  (i.param.polarity.left > 0 ? "p" : "m") + "R" +
                                  (i.param.polarity.right > 0 ? "p" : "m");
                         });

// ---- WAV source -----------------------------------------------------------------

struct WavCase {
  int32_t fileBits;
  int32_t wordLength;
};

class SoundStreamWav : public SoundStreamTest, public ::testing::WithParamInterface<WavCase> {};

// The file ends the stream by itself: the test pumps until StreamRunning drops, then checks the
// block counts, the closed handles and the played sound including the filters' tail.
TEST_P(SoundStreamWav, PlaysTheWholeFileScaledToTheStreamWithItsTailThenStops) {
  const WavCase& k = GetParam();
  const bool wide = k.wordLength == 1;
  Preferences.sampleWidth = k.wordLength;
  // 2560 frames are two and a half blocks, so the last block is half file and half fill.
  constexpr size_t kFileFrames = 2 * 1024 + 512;
  std::mt19937 rng(uint32_t(7 + k.fileBits + k.wordLength));
  const int32_t amplitude = k.fileBits == 16 ? 12000 : 3000000;
  std::uniform_int_distribution<int32_t> u(-amplitude, amplitude);
  std::vector<int32_t> file[2];  // the file's samples in its own units
  for (size_t n = 0; n < kFileFrames; ++n)
    for (auto& s : file) s.push_back(u(rng));
  const std::string path = TempPath("source" + std::to_string(k.fileBits) + ".wav");
  if (k.fileBits == 16) {
    plat::WavFile* f = nullptr;
    ASSERT_EQ(plat::WavOpenWrite16Stereo(path, 48000, &f), plat::WavResult::Ok);
    std::vector<int16_t> frames;
    for (size_t n = 0; n < kFileFrames; ++n) {
      frames.push_back(int16_t(file[0][n]));
      frames.push_back(int16_t(file[1][n]));
    }
    ASSERT_EQ(plat::WavWriteFrames16(f, frames.data(), int64_t(kFileFrames)), plat::WavResult::Ok);
    ASSERT_EQ(plat::WavClose(f), plat::WavResult::Ok);
  } else {
    // The writer used above takes 16-bit frames, so a 24-bit file is laid out by hand, three bytes
    // a sample.
    RawWavLayout layout;
    layout.bits = 24;
    for (size_t n = 0; n < kFileFrames; ++n)
      for (auto& s : file) PutLe(layout.data, uint32_t(s[n]), 3);
    WriteRawWav(path, layout);
  }
  // The file's samples as the stream takes them: 16 to 24 bits x 256, 24 to 16 bits >> 8.
  std::vector<int32_t> side[2];
  // The shift rounds down where a division would round toward zero: 300 >> 8 is 1, but -1 >> 8 is
  // -1. The expected samples have to use the same rounding as the stream.
  for (int32_t c = 0; c < 2; ++c)
    for (const int32_t v : file[c])
      side[c].push_back(k.fileBits == 16 ? (wide ? v * 256 : v) : (wide ? v : v >> 8));

  plat::VirtualDutSettings dut;
  // 40960 frames of tap are more than the 2560 of the file, the 8192 of the tail and the latency
  // together, so the stream ends before the tap is full.
  dut.playedTapFrames = 40 * 1024;
  plat::SetVirtualDutSettings(dut);
  WavFileSource = 1;
  // The answer has to be waiting before StartStream, which asks for the file while it starts.
  plat::QueueFileAnswer(path);
  const ConvolverPlan plan = Plan(2, 50);
  ASSERT_TRUE(StartStream(stream_, owner_, plan));
  EXPECT_EQ(DescriptorsOn(path), 1) << "the file is open while it plays";
  ASSERT_TRUE(PumpUntil([] { return StreamRunning == 0; })) << "the end of the file stops it";
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(stream_.wavBlocks, 3) << "ceil(2560 / 1024) blocks of the file";
  EXPECT_EQ(stream_.blocksConvolved, 3 + 8) << "and eight of silence for the whole tail";
  EXPECT_EQ(PartitionedConvolver.peaks[0], 0.0f);
  EXPECT_EQ(PartitionedConvolver.peaks[1], 0.0f);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  EXPECT_EQ(stream_.wavFile, nullptr);
  EXPECT_EQ(DescriptorsOn(path), 0);

  // Everything played: the file, its zero-filled last block (stale bytes
  // there would replay the block before) and the filters' tail.
  ExpectPlayedChannels(side, plan, wide, InputPolarityPair{1, 1}, kFileFrames + 8192);
}

INSTANTIATE_TEST_SUITE_P(FileBitsAndWordLengths, SoundStreamWav,
                         ::testing::Values(WavCase{16, 0}, WavCase{16, 1}, WavCase{24, 0},
                                           WavCase{24, 1}),
                         [](const ::testing::TestParamInfo<WavCase>& i) {
                           return "File" + std::to_string(i.param.fileBits) + "_Stream" +
                                  (i.param.wordLength ? "24" : "16");
                         });

TEST_F(SoundStreamTest, EachRefusedWavFileShowsItsTextOnceAndLeavesNothingOpen) {
  // 64 frames of 16-bit stereo, enough data that a row is refused for its own change and not for
  // an empty chunk.
  std::vector<uint8_t> someFrames(4 * 64, 0);
  struct Row {
    const char* name;
    RawWavLayout layout;
    const char* text;
  };
  // Starts from an acceptable file and applies the row's change last, so that a change to the data
  // itself, such as clear or resize, isn't overwritten.
  auto layout = [&](auto change) {
    RawWavLayout s;
    s.data = someFrames;
    change(s);
    return s;
  };
  // One thing is wrong in each row, and the texts are compared in full. The last two share a text:
  // an empty chunk and one of 3 bytes, less than a single 4-byte frame, both hold no whole sample.
  const Row rows[] = {
      {"rate96k", layout([](RawWavLayout& s) { s.rate = 96000; }), "Sampling = 96000"},
      {"mono", layout([](RawWavLayout& s) { s.channels = 1; }), "Channels = 1"},
      {"bits8", layout([](RawWavLayout& s) { s.bits = 8; }), "Bits Per Channel = 8"},
      {"bits32", layout([](RawWavLayout& s) { s.bits = 32; }), "Bits Per Channel = 32"},
      {"nofmt", layout([](RawWavLayout& s) { s.fmt = false; }), "Unable to locate 'fmt' chunk"},
      {"shortfmt", layout([](RawWavLayout& s) { s.shortFmt = true; }), "Error reading 'fmt' chunk"},
      {"nodata", layout([](RawWavLayout& s) { s.dataChunk = false; }), "Unable to locate 'data' chunk"},
      {"notriff", layout([](RawWavLayout& s) { s.riff = false; }), "Not a WAV-audio file"},
      {"emptydata", layout([](RawWavLayout& s) { s.data.clear(); }),
       "The WAV File's 'data' Chunk Holds No Whole Sample"},
      {"noframe", layout([](RawWavLayout& s) { s.data.resize(3); }),
       "The WAV File's 'data' Chunk Holds No Whole Sample"},
  };
  WavFileSource = 1;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = TempPath(std::string(r.name) + ".wav");
    WriteRawWav(path, r.layout);
    // Clearing the record for each row is what makes the count of one below speak for this file
    // alone.
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(path);
    EXPECT_FALSE(StartStream(stream_, owner_, Plan(2)));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, r.text);
    // A file that opens but is refused shows no icon, while one that can't be opened, at the end
    // of this test, shows the warning icon.
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::None);
    EXPECT_EQ(DescriptorsOn(path), 0);
    EXPECT_EQ(StreamRunning, 0);
    EXPECT_EQ(WaveIoState.waveIn, nullptr);
    EXPECT_EQ(WaveIoState.waveOut, nullptr);
    EXPECT_EQ(stream_.wavFile, nullptr);
    EXPECT_FALSE(stream_.formatCopyHeld);
  }
  // A cancelled chooser: nothing starts, nothing is said.
  plat::ClearMessageBoxRecord();
  // An empty answer stands for the user closing the chooser without picking a file.
  plat::QueueFileAnswer(std::nullopt);
  EXPECT_FALSE(StartStream(stream_, owner_, Plan(2)));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  // A file that cannot be opened.
  plat::QueueFileAnswer(TempPath("missing-file.wav"));
  EXPECT_FALSE(StartStream(stream_, owner_, Plan(2)));
  // The record was last cleared before the cancelled chooser, which added nothing, so the single
  // box here belongs to the missing file.
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Failed to open file");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
}

// ---- Start and Stop -------------------------------------------------------------

TEST_F(SoundStreamTest, RateCheckComesBeforeTheOutputCheckAndNothingOpens) {
  struct Row {
    int32_t rateIndex;
    bool linksOn;
    const char* text;
  };
  // The row with index 2 and the links off settles the order: both checks would fail, and the rate
  // text is the one shown.
  const Row rows[] = {
      {0, true, kStreamRateText},      // 11025
      {2, true, kStreamRateText},      // 22050
      {6, true, kStreamRateText},      // 96000
      {2, false, kStreamRateText},     // both wrong: the rate is told
      {5, false, kStreamOutputsOffText},
      {4, false, kStreamOutputsOffText},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.rateIndex);
    SetStreamSampleRateIndex(r.rateIndex);
    DriverOutputLink[0] = r.linksOn ? 1.0f : 0.0f;
    DriverOutputLink[1] = r.linksOn ? 2.0f : 0.0f;
    plat::ClearMessageBoxRecord();
    EXPECT_FALSE(StartStream(stream_, owner_, Plan(2)));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, r.text);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    EXPECT_EQ(WaveIoState.waveIn, nullptr);
    EXPECT_EQ(WaveIoState.waveOut, nullptr);
    EXPECT_EQ(StreamRunning, 0);
  }
  // The output check comes before the running check: a running stream and
  // every link 0 still gives the message.
  SetStreamSampleRateIndex(5);
  // One link is enough to pass the output check. The other is still 0 from the loop's last row, so
  // clearing this one again further down leaves no output on.
  DriverOutputLink[0] = 1.0f;
  ASSERT_TRUE(StartStream(stream_, owner_, Plan(2)));
  DriverOutputLink[0] = 0.0f;
  plat::ClearMessageBoxRecord();
  EXPECT_FALSE(StartStream(stream_, owner_, Plan(2)));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kStreamOutputsOffText);
  // The refused second Start leaves the first run going; TearDown stops it.
  EXPECT_EQ(StreamRunning, 1);
}

TEST_F(SoundStreamTest, StartWhileRunningAndStopWhileIdleDoNothing) {
  StopStream(stream_);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  ASSERT_TRUE(StartStream(stream_, owner_, Plan(2)));
  const plat::HWaveIn in = WaveIoState.waveIn;
  const plat::HWaveOut out = WaveIoState.waveOut;
  ASSERT_TRUE(PumpUntil([&] { return stream_.blocksConvolved >= 3; }));
  // Start on a running stream reports success but opens nothing: the handles stay the same and the
  // four-way plan is dropped.
  EXPECT_TRUE(StartStream(stream_, owner_, Plan(4)));
  EXPECT_EQ(WaveIoState.waveIn, in);
  EXPECT_EQ(WaveIoState.waveOut, out);
  EXPECT_EQ(stream_.plan.ways, 2) << "the stream keeps what it took at Start";
  // The wave handles are global, so a stop has to tell whether the run is its own stream's. This
  // object started nothing and must not close them.
  SoundStream another;  // another screen's Stop, or its destruction, leaves this stream be
  StopStream(another);
  ReleaseSoundStream(another);
  EXPECT_EQ(StreamRunning, 1);
  EXPECT_EQ(WaveIoState.waveIn, in);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  StopStream(stream_);
  EXPECT_EQ(StreamRunning, 0);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(StreamCaptureHeader(i).flags.load() & plat::kWaveHeaderPrepared, 0u);
    EXPECT_EQ(StreamPlaybackHeader(i).flags.load() & plat::kWaveHeaderPrepared, 0u);
  }
  // Messages of buffers returned after the stop are ignored.
  const int64_t blocks = stream_.blocksConvolved;
  // The stop returned buffers whose messages are still in the queue; this pump delivers them, and
  // the block count must not move.
  plat::PumpMessages();
  EXPECT_EQ(stream_.blocksConvolved, blocks);
}

// Makes the open of one direction fail in turn, checks that everything taken before the failure
// has been given back, then clears the fault and runs a normal stream on the same object.
TEST_F(SoundStreamTest, FailedOpensLeaveNothingOpenAndTheNextStartWorks) {
  for (const bool input : {true, false}) {
    SCOPED_TRACE(input ? "capture" : "playback");
    plat::VirtualDutSettings dut;
    (input ? dut.failInputOpen : dut.failOutputOpen) = plat::WaveError::BadFormat;
    plat::SetVirtualDutSettings(dut);
    // With a WAV source too, so the file must be closed again.
    const std::string path = TempPath("undo.wav");
    RawWavLayout layout;
    layout.data.assign(4 * 2048, 0);
    WriteRawWav(path, layout);
    WavFileSource = 1;
    plat::QueueFileAnswer(path);
    plat::ClearMessageBoxRecord();
    EXPECT_FALSE(StartStream(stream_, owner_, Plan(2)));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    // The expected text comes from the error function of the direction that failed, so a message
    // fetched through the wrong one is noticed if the two differ.
    char text[128];
    if (input)
      plat::WaveInGetErrorText(plat::WaveError::BadFormat, text, sizeof text);
    else
      plat::WaveOutGetErrorText(plat::WaveError::BadFormat, text, sizeof text);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, text);
    EXPECT_EQ(WaveIoState.waveIn, nullptr);
    EXPECT_EQ(WaveIoState.waveOut, nullptr);
    EXPECT_EQ(stream_.wavFile, nullptr);
    EXPECT_EQ(DescriptorsOn(path), 0);
    EXPECT_EQ(StreamRunning, 0);

    // Default settings take the injected fault away, and the source goes back to the line input so
    // the next Start asks for no file.
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    WavFileSource = 0;
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(StartStream(stream_, owner_, Plan(2)));
    ASSERT_TRUE(PumpUntil([&] { return stream_.blocksConvolved >= 2; }));
    StopStream(stream_);
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    EXPECT_EQ(StreamRunning, 0);
  }
}

TEST_F(SoundStreamTest, LostDeviceMidStreamIsToldOnceAndStopsCleanly) {
  plat::VirtualDutSettings dut;
  // The device disappears after ten blocks, when the stream is well under way with buffers out in
  // both directions.
  dut.lostAtFrame = 10 * 1024;
  plat::SetVirtualDutSettings(dut);
  ASSERT_TRUE(StartStream(stream_, owner_, Plan(3)));
  ASSERT_TRUE(PumpUntil([] { return StreamRunning == 0; }));
  // The loss may leave more messages in the queue. Handling them here, before the boxes are
  // counted, shows that they bring no second box.
  plat::PumpMessages();
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  char text[128];
  plat::WaveInGetErrorText(plat::WaveError::DeviceLost, text, sizeof text);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, text);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(StartStream(stream_, owner_, Plan(2)));
  StopStream(stream_);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(SoundStreamTest, AHeaderNotOfTheStreamIsIgnored) {
  ASSERT_TRUE(StartStream(stream_, owner_, Plan(2)));
  ASSERT_TRUE(PumpUntil([&] { return stream_.blocksConvolved >= 2; }));
  // Handed in directly, between two pumps: a foreign buffer on the stream's
  // handle, and the stream's buffer under a foreign handle.
  plat::WaveHeader foreign;
  // A plausible buffer with non-zero bytes: if it were taken for captured sound, the block count
  // or the header's flags would change.
  std::vector<char> bytes(8192, 1);
  foreign.data = bytes.data();
  foreign.bufferLength = 4096;
  const int64_t blocks = stream_.blocksConvolved;
  // True means the message is consumed, not that the buffer was used; the two checks after the
  // calls show that nothing was done with it.
  EXPECT_TRUE(SoundStreamMessage(stream_, owner_, plat::Msg::WaveInData,
                                 reinterpret_cast<plat::WParam>(WaveIoState.waveIn),
                                 reinterpret_cast<plat::LParam>(&foreign)));
  EXPECT_TRUE(SoundStreamMessage(stream_, owner_, plat::Msg::WaveInData, plat::WParam(0x1234),
                                 reinterpret_cast<plat::LParam>(&StreamCaptureHeader(0))));
  EXPECT_TRUE(SoundStreamMessage(stream_, owner_, plat::Msg::WaveOutDone,
                                 reinterpret_cast<plat::WParam>(WaveIoState.waveOut),
                                 reinterpret_cast<plat::LParam>(&foreign)));
  // No messages are pumped between reading the count and this check, so a change could come only
  // from the three direct calls.
  EXPECT_EQ(stream_.blocksConvolved, blocks);
  EXPECT_EQ(foreign.flags.load(), 0u) << "never queued";
  StopStream(stream_);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// Destroying the window sends Destroy to the owner procedure, which releases the stream. The
// checks are the same as after a normal stop, and a new window then serves as owner for another
// run.
TEST_F(SoundStreamTest, AnOwnerDestroyedMidStreamStopsItAndTheNextStartWorks) {
  ASSERT_TRUE(StartStream(stream_, owner_, Plan(4)));
  ASSERT_TRUE(PumpUntil([&] { return stream_.blocksConvolved >= 3; }));
  plat::DestroyWindow(owner_);
  // The replacement goes into the same member, so TearDown destroys this window and not the one
  // already gone.
  owner_ = plat::CreateWindow("SoundStreamTestOwner", "owner", 0, 0, 0, 100, 100, nullptr);
  ASSERT_NE(owner_, nullptr);
  EXPECT_EQ(StreamRunning, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  // Goes through the headers up to the maximum and not just those a four-way run uses, so one left
  // prepared anywhere is found.
  for (int32_t i = 0; i < kMaxStreamHeaders; ++i) {
    EXPECT_EQ(StreamCaptureHeader(i).flags.load() & plat::kWaveHeaderPrepared, 0u);
    EXPECT_EQ(StreamPlaybackHeader(i).flags.load() & plat::kWaveHeaderPrepared, 0u);
  }
  plat::PumpMessages();
  ASSERT_TRUE(StartStream(stream_, owner_, Plan(2)));
  ASSERT_TRUE(PumpUntil([&] { return stream_.blocksConvolved >= 2; }));
  StopStream(stream_);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(SoundStreamTest, MixerSetUpWarnsOnlyWhenTheProgramControlsAFailingMixer) {
  struct Row {
    int32_t mode;
    plat::MixerResult failOpen;
    bool warned;
  };
  // The mixer fails to open in both rows; the setting alone decides whether the user is told.
  for (const Row r : {Row{1, 1, true}, Row{0, 1, false}}) {
    SCOPED_TRACE(r.mode);
    std::vector<plat::MixerDeviceModel> mixers(1);
    mixers[0].failOpen = r.failOpen;
    plat::SetMixerModelForTest(&mixers);
    Preferences.mixerControl = r.mode;
    plat::ClearMessageBoxRecord();
    SetupStreamMixer();
    const auto& boxes = plat::ShownMessageBoxes();
    if (r.warned) {
      ASSERT_FALSE(boxes.empty());
      // Looks at the last box, so the test doesn't depend on how many the failure shows before it.
      EXPECT_EQ(boxes.back().text, kStreamMixerErrorText);
      EXPECT_EQ(boxes.back().icon, plat::MbIcon::Warning);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    CloseStreamMixer();
    EXPECT_EQ(WaveIoState.mixer, nullptr);
    // The model was handed over by pointer to a local of this loop, so it is taken back before
    // that local goes away.
    plat::SetMixerModelForTest(nullptr);
  }
  Preferences.mixerControl = 0;
}

// A player of two channels at a fixed 48 kHz that plays the output block
// itself and finds its played buffers by their done flag: no rate or output
// check, four capture buffers at 8192 bytes apart, left through link 1 and
// right through link 2.
TEST_F(SoundStreamTest, APollingPlayerOfTwoChannelsPlaysEachBlockOnce) {
  // The step of 8192 bytes is one full block of 24-bit capture: 1024 frames of two channels at 4
  // bytes each.
  constexpr SoundStreamProfile kPolling{4, 8192, 4, 32768, 48000, 48000, 48000, 2, 16, 16,
                                        false, false, PlaybackReturn::Polling};
  stream_.profile = &kPolling;
  SetStreamSampleRateIndex(0);  // 11025: not this player's concern
  ResetDigitalFilterSettings();  // every link 0
  Preferences.sampleWidth = 1;
  constexpr size_t kNoiseFrames = 5 * 1024;
  std::mt19937 rng(4);
  std::uniform_int_distribution<int32_t> u(-3000000, 3000000);
  std::vector<int32_t> side[2];
  auto lineIn = std::make_shared<std::vector<double>>();
  for (size_t n = 0; n < kNoiseFrames; ++n) {
    for (auto& x : side) x.push_back(u(rng));
    lineIn->push_back(side[0].back() / 8388608.0);
    lineIn->push_back(side[1].back() / 8388608.0);
  }
  plat::VirtualDutSettings dut;
  dut.lineIn = lineIn;
  // 5120 frames of noise and 2100 more, 7220 compared frames; the tap below asks for eight blocks
  // beyond that for the latency.
  constexpr size_t kCompared = kNoiseFrames + 2100;
  dut.playedTapFrames = int64_t(kCompared + 8 * 1024);
  plat::SetVirtualDutSettings(dut);
  ConvolverPlan plan;
  plan.filters = ConvolverFilters::Link1LeftLink2Right;
  plan.output = ConvolverOutput::Direct;
  plan.volumePosition = 50;
  ASSERT_TRUE(StartStream(stream_, owner_, plan));
  ASSERT_TRUE(PumpUntil([&] {
    const auto tap = plat::VirtualPlayedTap();
    return !tap.empty() && int64_t(tap[0].size()) >= dut.playedTapFrames;
  }));
  StopStream(stream_);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const auto tap = plat::VirtualPlayedTap();
  ASSERT_EQ(tap.size(), 2u);
  for (int32_t c = 0; c < 2; ++c) {
    // Channel 0 is the left side through link 1 and channel 1 the right side through link 2.
    // Position 50 is expected to play at a factor of exactly 1.
    const std::vector<int64_t> e =
        DirectConvolution(side[c], StreamTestTaps(c + 1), 1.0, true, kCompared);
    const size_t latency = FindLatency(tap[size_t(c)], e, 256);
    ASSERT_NE(latency, std::string::npos) << "channel " << c;
    // The comparison below indexes the tap without a bound of its own, so a short tap has to end
    // the test here.
    ASSERT_LE(latency + kCompared, tap[size_t(c)].size());
    int32_t bad = 0;
    for (size_t n = 0; n < kCompared; ++n)
      if (std::llabs(tap[size_t(c)][n + latency] - e[n]) > 256) ++bad;
    EXPECT_EQ(bad, 0) << "channel " << c;
  }
}

// Every player, stopped in the middle of loud noise and started again on a
// silent input: the new run plays exact zeros from its first block on (no
// spectrum history, overlap tail, queued block or playback buffer of the
// last run comes back). The filters ring to tap 8191, so a kept history
// would sound for seven blocks.
TEST_F(SoundStreamTest, EveryPlayerStartsAgainInSilenceAfterAStop) {
  constexpr SoundStreamProfile kPolling{4, 8192, 4, 32768, 48000, 48000, 48000, 2, 16, 16,
                                        false, false, PlaybackReturn::Polling};
  constexpr SoundStreamProfile kNoOutputCheck{.checkOutputs = false};
  // The default profile with just the output check switched off.
  struct Player {
    const char* name;
    const SoundStreamProfile* profile;
    ConvolverFilters filters;
    ConvolverOutput output;
    int32_t ways;
  };
  // Covers both ways out, queued and direct, and all three ways of assigning filters, since each
  // may keep state of its own from the last run.
  const Player players[] = {
      {"digital filter, 2x4-way", &kDigitalFilterStreamProfile, ConvolverFilters::EveryLink,
       ConvolverOutput::Queued, 4},
      {"equalizer, 2x2-way", &kNoOutputCheck, ConvolverFilters::EveryLink, ConvolverOutput::Queued,
       2},
      {"room correction", &kPolling, ConvolverFilters::Link1LeftLink2Right,
       ConvolverOutput::Direct, 2},
      {"linearizer", &kNoOutputCheck, ConvolverFilters::OneLinkBothSides, ConvolverOutput::Direct,
       2},
  };
  for (const int32_t word : {0, 1}) {
    for (const Player& player : players) {
      SCOPED_TRACE(::testing::Message() << player.name << (word ? ", 24-bit" : ", 16-bit"));
      stream_.profile = player.profile;
      Preferences.sampleWidth = word;
      for (int32_t d = 0; d < 4; ++d) DriverOutputLink[d] = float(d + 1);
      ConvolverPlan plan;
      plan.filters = player.filters;
      plan.output = player.output;
      plan.ways = player.ways;
      plan.link = 3;
      plan.volumePosition = 100;

      std::mt19937 rng(uint32_t(31 + word));
      std::uniform_real_distribution<double> u(-0.5, 0.5);
      auto loud = std::make_shared<std::vector<double>>(2 * 40 * 1024);
      for (double& v : *loud) v = u(rng);
      plat::VirtualDutSettings dut;
      dut.lineIn = loud;
      dut.playedTapFrames = 6 * 1024;
      plat::SetVirtualDutSettings(dut);
      ASSERT_TRUE(StartStream(stream_, owner_, plan));
      ASSERT_TRUE(PumpUntil([&] {
        const auto tap = plat::VirtualPlayedTap();
        // Ten blocks are more than the eight partitions of the filter, so the whole spectrum
        // history is full of noise when the stop comes.
        return stream_.blocksConvolved >= 10 && !tap.empty() &&
               int64_t(tap[0].size()) >= dut.playedTapFrames;
      }));
      const auto loudTap = plat::VirtualPlayedTap();
      ASSERT_FALSE(loudTap.empty());
      // Proves that the first run really made sound; without it the silence checked afterwards
      // would prove nothing.
      EXPECT_TRUE(std::any_of(loudTap[0].begin(), loudTap[0].end(), [](int32_t v) { return v; }))
          << "the first run played its noise";
      StopStream(stream_);
      ASSERT_EQ(StreamRunning, 0);

      // Same length as the noise but all zeros, so any sound in the second run has to come from
      // the first.
      dut.lineIn = std::make_shared<std::vector<double>>(2 * 40 * 1024, 0.0);
      dut.playedTapFrames = 12 * 1024;
      plat::SetVirtualDutSettings(dut);
      ASSERT_TRUE(StartStream(stream_, owner_, plan));
      const DspBuffers b = StoreDspBuffers();
      // The bytes of one output block: eight channels of 24 bits take 8 * 1024 * 4 = 32768, two
      // channels of 16 bits 2 * 1024 * 2 = 4096.
      const size_t blockBytes = size_t(plan.Channels()) * 1024 * (word ? 4 : 2);
      ASSERT_TRUE(PumpUntil([&] { return stream_.blocksConvolved >= 1; }));
      EXPECT_TRUE(std::all_of(b.outputBlock, b.outputBlock + blockBytes,
                              [](uint8_t v) { return v == 0; }))
          << "the first convolved block is silent";
      ASSERT_TRUE(PumpUntil([&] {
        const auto tap = plat::VirtualPlayedTap();
        // Nine blocks go past the eight partitions, so a leftover in any of them has had its turn
        // to be heard.
        return stream_.blocksConvolved >= 9 && !tap.empty() &&
               int64_t(tap[0].size()) >= dut.playedTapFrames;
      }));
      StopStream(stream_);
      const auto tap = plat::VirtualPlayedTap();
      ASSERT_EQ(int32_t(tap.size()), plan.Channels());
      for (size_t c = 0; c < tap.size(); ++c) {
        // Finds the first sample that isn't zero, so a failure names the frame; the block it falls
        // in hints at which leftover played.
        const auto loudSample =
            std::find_if(tap[c].begin(), tap[c].end(), [](int32_t v) { return v != 0; });
        EXPECT_EQ(loudSample, tap[c].end())
            << "channel " << c << " frame " << (loudSample - tap[c].begin()) << " plays "
            << (loudSample == tap[c].end() ? 0 : *loudSample);
      }
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    }
  }
}

TEST_F(SoundStreamTest, DeviceQueriesFillTheNameRowsAndTheCaptionNames) {
  char in[128] = {}, out[128] = {};
  ASSERT_TRUE(QueryStreamDevices(in, out));
  EXPECT_STREQ(in, plat::kVirtualLoopbackName);
  EXPECT_STREQ(out, plat::kVirtualLoopbackName);
  // The table may be absent and its rows are limited, so the row is read only when it exists and
  // the index lies inside.
  if (SoundDeviceNameRowsIn != nullptr && Preferences.waveInDevice < 64) {
    EXPECT_STREQ(SoundDeviceNameRowsIn[Preferences.waveInDevice], plat::kVirtualLoopbackName);
  }
  struct Row {
    bool badIn;
    const char* text;
  };
  // One device is spoiled at a time with an index that no device is expected to have, so the text
  // has to name the query that failed.
  for (const Row r : {Row{true, "Failed on waveInGetDevCaps"}, Row{false, "Failed on waveOutGetDevCaps"}}) {
    Preferences.waveInDevice = r.badIn ? 999 : plat::VirtualLoopbackInDevice();
    Preferences.waveOutDevice = r.badIn ? plat::VirtualLoopbackOutDevice() : 999;
    plat::ClearMessageBoxRecord();
    EXPECT_FALSE(QueryStreamDevices(in, out));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, r.text);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  }
}

}  // namespace sound_stream_test
}  // namespace kv

namespace kv {
namespace sound_stream_test {

// A stop at each moment of a stream, the way a user's "Stop" or the end of a file meets it:
// buffers of both directions still out, returned ones not yet handled, the file's last
// buffers still playing. Each stop says nothing, leaves nothing open, and the next run,
// started while the stopped run's messages still wait in the queue, takes none of them.
struct StopMoment {
  const char* name;
  bool wavSource;
  // Stops inside the owner's procedure once this holds after a handled message; null: the
  // test stops from outside, as described by `afterDeviceReturnedAll`.
  std::function<bool(const SoundStream&)> stopWhen;
  // Without `stopWhen`: false stops right after Start, before any buffer came back; true
  // waits (without handling a message) until the device has returned every capture buffer.
  bool afterDeviceReturnedAll;
};

// For each moment the stream is stopped there, checked for silence and released resources, and
// started again at once. The second run uses the line input whatever the first used, and begins
// with the first run's messages still in the queue.
TEST_F(SoundStreamTest, AStopAtAnyMomentSaysNothingLeavesNothingOpenAndTheNextRunStartsClean) {
  const std::string path = TempPath("stop-moments.wav");
  RawWavLayout layout;
  layout.data.assign(4 * 4096, 0);  // four blocks of 16-bit stereo
  // Sets the low byte of each 16-bit sample to the frame number plus one, modulo 256, the same on
  // both sides: a quiet ramp that is not silence.
  for (size_t i = 0; i < layout.data.size(); i += 2) layout.data[i] = uint8_t(i / 4 + 1);
  WriteRawWav(path, layout);
  const StopMoment moments[] = {
      {"before the first block returns", false, nullptr, false},
      {"returned buffers not yet handled", false, nullptr, true},
      {"after the first block, the others out",
       false, [](const SoundStream& s) { return s.blocksConvolved >= 1; }, false},
      {"mid-stream", false, [](const SoundStream& s) { return s.blocksConvolved >= 6; }, false},
      {"the file read, its tail still convolving", true,
       [](const SoundStream& s) { return s.wavEnded && s.wavTailBlocks > 0; }, false},
      {"while the last buffers are out", true,
       [](const SoundStream& s) { return s.wavEnded && s.wavPlayedOut >= 1; }, false},
  };
  for (const StopMoment& m : moments) {
    SCOPED_TRACE(m.name);
    plat::ClearMessageBoxRecord();
    WavFileSource = m.wavSource ? 1 : 0;
    if (m.wavSource) plat::QueueFileAnswer(path);
    // Keeps the hook to a single stop and tells the loop outside that it has happened; messages
    // handled in the same pump after the stop still reach the hook.
    bool stopped = false;
    if (m.stopWhen) {
      g_afterStreamMessage = [&] {
        if (!stopped && stream_.running && m.stopWhen(stream_)) {
          stopped = true;
          StopStream(stream_);
        }
      };
    }
    ASSERT_TRUE(StartStream(stream_, owner_, Plan(2)));
    if (m.stopWhen) {
      ASSERT_TRUE(PumpUntil([&] { return stopped; }));
      EXPECT_EQ(stream_.running, false);
      g_afterStreamMessage = nullptr;
    } else {
      if (m.afterDeviceReturnedAll) {
        // The device runs while every direction has a buffer: with no message handled, the
        // capture buffers all come back and wait in the queue.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // Reads just the atomic flags and handles no message, so the returned buffers stay unseen
        // by the stream.
        auto allBack = [] {
          for (int32_t i = 0; i < kDigitalFilterStreamProfile.captureHeaders; ++i)
            if (StreamCaptureHeader(i).flags.load() & plat::kWaveHeaderInQueue) return false;
          return true;
        };
        while (!allBack() && std::chrono::steady_clock::now() < guard)
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_TRUE(allBack());
        // Confirms the moment is the intended one: the buffers are back but none has been
        // processed.
        EXPECT_EQ(stream_.blocksConvolved, 0);
      }
      StopStream(stream_);
    }
    EXPECT_TRUE(plat::ShownMessageBoxes().empty())
        << plat::ShownMessageBoxes().front().text;
    EXPECT_EQ(StreamRunning, 0);
    EXPECT_EQ(WaveIoState.waveIn, nullptr);
    EXPECT_EQ(WaveIoState.waveOut, nullptr);
    EXPECT_EQ(stream_.wavFile, nullptr);
    EXPECT_EQ(DescriptorsOn(path), 0);
    // Neither flag may remain: a header still marked as queued would mean the device holds a
    // buffer after its handle was closed.
    for (int32_t i = 0; i < kMaxStreamHeaders; ++i) {
      EXPECT_EQ(StreamCaptureHeader(i).flags.load() &
                    (plat::kWaveHeaderPrepared | plat::kWaveHeaderInQueue), 0u) << i;
      EXPECT_EQ(StreamPlaybackHeader(i).flags.load() &
                    (plat::kWaveHeaderPrepared | plat::kWaveHeaderInQueue), 0u) << i;
    }

    // The next run, with the stopped run's buffer messages still queued for the owner.
    WavFileSource = 0;
    // Nothing is pumped between the stop and this Start, so the old messages are met by a running
    // stream and have to be told apart from its own.
    ASSERT_TRUE(StartStream(stream_, owner_, Plan(2)));
    ASSERT_TRUE(PumpUntil([&] { return stream_.blocksConvolved >= 3; }));
    // A message naming this run's handle and a buffer the device still holds (what a handle
    // given again would bring) is left alone.
    plat::WaveHeader* queued = nullptr;
    // Takes the first capture buffer still marked as held by the device; if none is at this
    // instant, the check below is left out.
    for (int32_t i = 0; i < kDigitalFilterStreamProfile.captureHeaders && !queued; ++i)
      if (StreamCaptureHeader(i).flags.load() & plat::kWaveHeaderInQueue)
        queued = &StreamCaptureHeader(i);
    // (The device may return it meanwhile; then it is a buffer come back like any other.)
    if (queued != nullptr) {
      EXPECT_TRUE(SoundStreamMessage(stream_, owner_, plat::Msg::WaveInData,
                                     reinterpret_cast<plat::WParam>(WaveIoState.waveIn),
                                     reinterpret_cast<plat::LParam>(queued)));
    }
    EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes().front().text;
    // A buffer wrongly taken above would still be in the device's hands, so this last stop also
    // has to end without a message and with both handles closed.
    StopStream(stream_);
    EXPECT_TRUE(plat::ShownMessageBoxes().empty())
        << plat::ShownMessageBoxes().front().text;
    EXPECT_EQ(StreamRunning, 0);
    EXPECT_EQ(WaveIoState.waveIn, nullptr);
    EXPECT_EQ(WaveIoState.waveOut, nullptr);
  }
}

}  // namespace sound_stream_test
}  // namespace kv
