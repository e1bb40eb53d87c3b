// The players' stream through PortAudio on a private JACK server with its
// dummy driver (2 capture, 8 playback ports): a 4 s WAV file played through
// a 2x4-way plan ends by itself, without a stream problem, after reading
// ceil(frames / 1024) blocks of the file, and leaves no device open. Without
// jackd the test fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dsp/solver/sound_stream.h"
#include "dsp/solver/tests/store_blocks.h"
#include "measurement/processing/tests/jack_loopback.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/wav.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace kv {
namespace sound_stream_jack_test {

namespace fs = std::filesystem;

SoundStream* g_jackStream = nullptr;

plat::LResult JackStreamOwner(plat::Hwnd w, plat::Message m, plat::WParam wp, plat::LParam lp) {
  if (g_jackStream != nullptr && SoundStreamMessage(*g_jackStream, w, m, wp, lp)) return 0;
  return plat::DefWindowProc(w, m, wp, lp);
}

class SoundStreamJack : public DspStoreTest {
 protected:
  void SetUp() override {
    DspStoreTest::SetUp();
    home_ = fs::temp_directory_path() / ("kv_stream_jack_" + std::to_string(::getpid()));
    fs::create_directories(home_);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    server_ = std::make_unique<testing::PrivateJackServer>(
        home_, testing::PrivateJackServer::Options{.capturePorts = 2, .playbackPorts = 8});
    plat::WindowClass wc;
    wc.name = "SoundStreamJackOwner";
    wc.proc = JackStreamOwner;
    ASSERT_TRUE(plat::RegisterClass(wc));
    owner_ = plat::CreateWindow("SoundStreamJackOwner", "owner", 0, 0, 0, 100, 100, nullptr);
    g_jackStream = &stream_;
  }
  void TearDown() override {
    ReleaseSoundStream(stream_);
    plat::PumpMessages();
    plat::DestroyWindow(owner_);
    g_jackStream = nullptr;
    plat::ReleaseWaveDevices();
    server_.reset();
    fs::remove_all(home_);
    StreamRunning = 0;
    WavFileSource = 0;
  }

  fs::path home_;
  std::unique_ptr<testing::PrivateJackServer> server_;
  plat::Hwnd owner_ = nullptr;
  SoundStream stream_;
};

TEST_F(SoundStreamJack, AFourSecondWavFilePlaysToItsEnd) {
  ASSERT_TRUE(testing::ChooseJackDevices(*server_));
  Preferences.sampleWidth = 0;
  Preferences.mixerControl = 0;
  SetStreamSampleRateIndex(5);  // 48000
  ResetDigitalFilterSettings();
  for (int32_t d = 0; d < 4; ++d) DriverOutputLink[d] = float(d + 1);
  for (const auto& link : b_.filterPartitionSpectra)
    for (float* p : link) std::fill_n(p, 4096, 0.0f);

  constexpr int64_t kFrames = 4 * 48000;
  const std::string path = (home_ / "four_seconds.wav").string();
  plat::WavFile* f = nullptr;
  ASSERT_EQ(plat::WavOpenWrite16Stereo(path, 48000, &f), plat::WavResult::Ok);
  std::vector<int16_t> frames(2 * kFrames);
  for (size_t i = 0; i < frames.size(); ++i) frames[i] = int16_t((i * 37) % 2000 - 1000);
  ASSERT_EQ(plat::WavWriteFrames16(f, frames.data(), kFrames), plat::WavResult::Ok);
  ASSERT_EQ(plat::WavClose(f), plat::WavResult::Ok);

  ConvolverPlan plan;
  plan.ways = 4;  // all eight ports
  // A server without real-time scheduling on a loaded machine may run late: a
  // few tries for one run without a stream problem.
  bool clean = false;
  for (int attempt = 0; attempt < testing::kJackRunAttempts && !clean; ++attempt) {
    plat::ClearMessageBoxRecord();
    WavFileSource = 1;
    plat::QueueFileAnswer(path);
    {
      // The stream's blocks are convolved on this thread as its messages come,
      // and the sound layer's thread that hands the finished buffers over is
      // started by it: under a real-time server both run real-time too, at the
      // lowest priority, below the server's clients (this one sleeping between
      // messages), so they keep pace with the server on a loaded machine as the
      // program does on a quiet one.
      const plat::testing::RealTimeSection paced(server_->RealTime());
      ASSERT_TRUE(StartStream(stream_, owner_, plan)) << plat::ShownMessageBoxes().size();
      // The program's JACK process thread runs real-time, above that lowest
      // priority, exactly when the server does.
      EXPECT_EQ(plat::testing::RealTimeThreads(::getpid(), 1) > 0, server_->RealTime());
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (StreamRunning == 1 && std::chrono::steady_clock::now() < end) {
        plat::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    ASSERT_EQ(StreamRunning, 0) << "the stream did not end by itself";
    clean = stream_.underruns == 0 && stream_.overruns == 0 && !stream_.deviceLost;
    if (!clean) {
      char text[128];
      std::snprintf(text, sizeof text, "%u underruns, %u overruns, longest block %.1f ms",
                    stream_.underruns, stream_.overruns, stream_.longestBlockMs);
      testing::LogRefusedAttempt(attempt, text);
    }
  }
  EXPECT_TRUE(clean);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(stream_.wavBlocks, (kFrames + 1023) / 1024);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  EXPECT_EQ(stream_.wavFile, nullptr);
  std::printf("JACK stream: %lld blocks convolved, the longest handled in %.2f ms\n",
              static_cast<long long>(stream_.blocksConvolved), stream_.longestBlockMs);
}

}  // namespace sound_stream_jack_test
}  // namespace kv
