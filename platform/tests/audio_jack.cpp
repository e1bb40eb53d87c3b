// The real sound-card path through PortAudio: a private JACK server with its
// dummy driver, the program's playback ports connected to its capture ports,
// a known signal played and found again in the capture at a constant delay.
// The test starts and stops its own server; without a JACK device it fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/testing/jack_server.h"
#include "platform/window.h"

namespace {

using namespace plat;
namespace fs = std::filesystem;

constexpr uint32_t kRate = 48000;

int g_inData = 0;
int g_outDone = 0;
int g_problems = 0;

LResult JackSinkProc(Hwnd window, Message message, WParam wParam, LParam lParam) {
  if (message == Msg::WaveInData) ++g_inData;
  if (message == Msg::WaveOutDone) ++g_outDone;
  if (message == kMsgWaveProblem) ++g_problems;
  return DefWindowProc(window, message, wParam, lParam);
}

// Runs a program to its end with the test's environment; returns its output.
std::string RunProgram(const std::vector<std::string>& args, int* status) {
  std::string cmd;
  for (const auto& a : args) cmd += "'" + a + "' ";
  return plat::testing::CommandOutput(cmd, status);
}

std::vector<int16_t> Probe(size_t n) {
  std::vector<int16_t> s(n);
  uint32_t seed = 12345;
  for (auto& v : s) {
    seed = seed * 1664525u + 1013904223u;
    v = int16_t(int32_t(seed >> 16) - 32768) / 4;
  }
  return s;
}

class JackLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kv_jack_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    server_ = std::make_unique<plat::testing::PrivateJackServer>(
        dir_, plat::testing::PrivateJackServer::Options{.periodFrames = 1024});
    ASSERT_TRUE(server_->Running()) << "the JACK server did not come up:\n" << server_->Said();
    // No JACK client in this process yet, so no real-time thread either.
    ASSERT_EQ(plat::testing::RealTimeThreads(getpid()), 0);

    WindowClass wc;
    wc.name = "JackTestSink";
    wc.proc = JackSinkProc;
    ASSERT_TRUE(RegisterClass(wc));
    window_ = CreateWindow("JackTestSink", "sink", 0, 0, 0, 100, 100, nullptr);
    ASSERT_TRUE(RefreshWaveDevices());
  }

  void TearDown() override {
    if (wi_) {
      WaveInReset(wi_);
      WaveInClose(wi_);
    }
    if (wo_) {
      WaveOutReset(wo_);
      WaveOutClose(wo_);
    }
    if (window_) DestroyWindow(window_);
    ReleaseWaveDevices();  // leaves the server before it goes
    server_.reset();
    fs::remove_all(dir_);
  }

  static int32_t FindJackDevice(bool input) {
    const int32_t n = input ? WaveInDeviceCount() : WaveOutDeviceCount();
    for (int32_t i = 0; i < n; ++i) {
      WaveDeviceCaps caps;
      if ((input ? WaveInGetCaps(i, &caps) : WaveOutGetCaps(i, &caps)) != WaveError::Ok) continue;
      if (std::strstr(caps.name, "JACK")) return i;
    }
    return -1;
  }

  bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      PumpMessages();
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // The silence played before the probe on a first run, in frames.
  static constexpr size_t kLead = 2 * kRate;
  // A connection from a JACK client back to itself is one period late.
  static constexpr long kLoopDelay = 1024;

  // Queues `leadFrames` of silence and then the probe twice, `gap` frames
  // apart; connects the program's playback ports to its capture ports while
  // the silence plays, and returns the delays at which the two copies come
  // back, and in *playedAtConnect the frames the playback had taken when the
  // connection was made.
  void MeasureDelays(int32_t inDevice, int32_t outDevice, bool capture24, size_t leadFrames,
                     long* first, long* second, uint64_t* playedAtConnect, uint32_t* lost) {
    const std::vector<int16_t> probe = Probe(4096);
    constexpr size_t kGap = 9000;
    const size_t playFrames = probe.size() + kGap + probe.size();
    const size_t captureFrames = leadFrames + kRate;
    std::vector<int16_t> lead(leadFrames * 2, 0), play(playFrames * 2, 0);
    std::vector<int32_t> capture(captureFrames * 2, 0);  // room for either capture format
    const WaveFormat outFormat = MakePcm16Format(2, kRate);
    const WaveFormat inFormat =
        capture24 ? MakePcm24In32Format(2, kRate) : MakePcm16Format(2, kRate);
    for (size_t i = 0; i < probe.size(); ++i) {
      for (size_t at : {i, i + probe.size() + kGap}) play[2 * at] = play[2 * at + 1] = probe[i];
    }
    WaveHeader leadHeader, playHeader, captureHeader;
    leadHeader.data = reinterpret_cast<char*>(lead.data());
    leadHeader.bufferLength = uint32_t(lead.size() * 2);
    playHeader.data = reinterpret_cast<char*>(play.data());
    playHeader.bufferLength = uint32_t(play.size() * 2);
    captureHeader.data = reinterpret_cast<char*>(capture.data());
    captureHeader.bufferLength = uint32_t(captureFrames * inFormat.blockAlign);
    // An assertion that returns early would leave the streams playing from and
    // capturing into the buffers above: they stop before those go.
    struct StopStreams {
      JackLoopback* test;
      ~StopStreams() {
        if (test->wi_) {
          WaveInReset(test->wi_);
          WaveInClose(test->wi_);
          test->wi_ = nullptr;
        }
        if (test->wo_) {
          WaveOutReset(test->wo_);
          WaveOutClose(test->wo_);
          test->wo_ = nullptr;
        }
      }
    } stopStreams{this};

    g_inData = g_outDone = 0;
    // With a real-time server the stream keeps real time however loaded the
    // machine is, so the steps that must keep its pace run real-time too:
    // both directions start on one cycle, and the ports are connected within
    // the two seconds of silence before the probe.
    std::optional<plat::testing::RealTimeSection> paced(std::in_place, server_->RealTime());
    ASSERT_EQ(WaveOutOpen(&wo_, outDevice, &outFormat, window_), WaveError::Ok);
    ASSERT_EQ(WaveInOpen(&wi_, inDevice, &inFormat, window_), WaveError::Ok);
    ASSERT_EQ(WaveOutPrepareHeader(wo_, &leadHeader), WaveError::Ok);
    ASSERT_EQ(WaveOutPrepareHeader(wo_, &playHeader), WaveError::Ok);
    ASSERT_EQ(WaveInPrepareHeader(wi_, &captureHeader), WaveError::Ok);
    ASSERT_EQ(WaveInAddBuffer(wi_, &captureHeader), WaveError::Ok);
    ASSERT_EQ(WaveInStart(wi_), WaveError::Ok);
    ASSERT_EQ(WaveOutWrite(wo_, &leadHeader), WaveError::Ok);
    ASSERT_EQ(WaveOutWrite(wo_, &playHeader), WaveError::Ok);

    // The stream's ports exist now; loop them back.
    int status = 0;
    std::string ports;
    std::vector<std::string> outs, ins;
    for (int tries = 0; tries < 50 && (outs.size() < 2 || ins.size() < 2); ++tries) {
      ports = RunProgram({"jack_lsp"}, &status);
      outs.clear();
      ins.clear();
      std::istringstream lines(ports);
      for (std::string line; std::getline(lines, line);) {
        if (line.rfind("system:", 0) == 0) continue;
        if (line.find("out") != std::string::npos) outs.push_back(line);
        if (line.find("in") != std::string::npos) ins.push_back(line);
      }
      if (outs.size() < 2 || ins.size() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GE(outs.size(), 2u) << ports;
    ASSERT_GE(ins.size(), 2u) << ports;
    for (int c = 0; c < 2; ++c) {
      const std::string said =
          RunProgram({"jack_connect", outs[size_t(c)], ins[size_t(c)]}, &status);
      ASSERT_EQ(status, 0) << said;
    }
    paced.reset();
    // The program's JACK process thread runs real-time exactly when the server does.
    EXPECT_EQ(plat::testing::RealTimeThreads(getpid()) > 0, server_->RealTime());
    WaveStreamStatus st;
    ASSERT_EQ(WaveOutGetStatus(wo_, &st), WaveError::Ok);
    *playedAtConnect = st.framesDone;
    ASSERT_TRUE(PumpUntil([] { return g_inData == 1 && g_outDone == 2; }, 15000));
    ASSERT_EQ(WaveInGetStatus(wi_, &st), WaveError::Ok);
    EXPECT_FALSE(st.deviceLost);
    EXPECT_EQ(st.framesDone, captureFrames);
    WaveStreamStatus played;
    ASSERT_EQ(WaveOutGetStatus(wo_, &played), WaveError::Ok);
    *lost = st.overruns + played.underruns;
    // A captured sample on the 16-bit scale.
    const char* bytes = reinterpret_cast<const char*>(capture.data());
    auto Sample = [&](size_t index) {
      if (capture24) return capture[index] >> 16;
      int16_t v;
      std::memcpy(&v, bytes + 2 * index, 2);
      return int32_t(v);
    };
    if (capture24) {
      for (size_t i = 0; i < captureFrames * 2; ++i) {
        ASSERT_EQ(capture[i] & 0xFF, 0) << "24 valid bits in the upper part, at " << i;
      }
    }
    // Host xruns (a client joining the graph may cause one) are counted in the
    // status; they are the server's business here, not the test's.

    // Where each copy of the probe lies in the left capture channel: the
    // offset where every sample matches (PortAudio's float path may lose one
    // step of the 16-bit scale).
    auto matches = [&](size_t at) {
      for (size_t i = 0; i < probe.size(); ++i) {
        for (size_t c = 0; c < 2; ++c) {
          if (std::abs(Sample(2 * (at + i) + c) - probe[i]) > 1) return false;
        }
      }
      return true;
    };
    const size_t frames = captureFrames;
    *first = *second = -1;
    for (size_t at = 0; at + probe.size() <= frames; ++at) {
      if (!matches(at)) continue;
      if (*first < 0) {
        *first = long(at) - long(leadFrames);
      } else {
        *second = long(at) - long(leadFrames + probe.size() + kGap);
        break;
      }
    }
    EXPECT_EQ(WaveInUnprepareHeader(wi_, &captureHeader), WaveError::Ok);
    EXPECT_EQ(WaveInClose(wi_), WaveError::Ok);
    wi_ = nullptr;
    EXPECT_EQ(WaveOutClose(wo_), WaveError::Ok);
    wo_ = nullptr;
  }

  // MeasureDelays until a run's loop-back connection is made while its lead
  // still plays and its streams lost nothing that moved the probe. The
  // connection is made by other programs (jack_lsp, jack_connect); on a starved
  // machine they may finish only after the probe has started playing, and
  // nothing of it comes back: such a run proves nothing either way, and is
  // measured again with twice the lead. A server without real-time scheduling
  // on a loaded machine may also run late (an xrun): the streams then report
  // the samples they lost, and a probe that fell into the gap is mangled or
  // moved; a run that lost samples and did not find both copies at the loop's
  // delay is measured again. Each attempt is logged, their number bounded; a
  // run that lost nothing is judged as it came out. False when no run
  // connected in time.
  bool MeasureConnectedDelays(int32_t inDevice, int32_t outDevice, bool capture24, long* first,
                              long* second) {
    constexpr int kAttempts = 6;
    constexpr int kLongestLeadDoublings = 3;
    // The frames of one period may be on their way when the count is read.
    constexpr uint64_t kInFlight = 2 * 1024;
    size_t lead = kLead;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
      uint64_t played = 0;
      uint32_t lost = 0;
      MeasureDelays(inDevice, outDevice, capture24, lead, first, second, &played, &lost);
      if (HasFatalFailure()) return false;
      if (played + kInFlight > lead) {
        std::printf(
            "[ attempt  ] %d of %d: the loop-back connection was made after %llu of the "
            "%zu lead frames had played; measuring again\n",
            attempt, kAttempts, static_cast<unsigned long long>(played), lead);
        if (lead < (kLead << kLongestLeadDoublings)) lead *= 2;
      } else if (lost != 0 && (*first != kLoopDelay || *second != kLoopDelay)) {
        std::printf(
            "[ attempt  ] %d of %d: %u frames lost, delays %ld and %ld; measuring "
            "again\n",
            attempt, kAttempts, lost, *first, *second);
      } else {
        return true;
      }
      std::fflush(stdout);
    }
    return false;
  }

  // After the server went away: the sound system stops with nothing of the
  // old server left behind (the JACK client's real-time thread gone with it),
  // and a server started again is found and streams.
  void ExpectANewServerStreams() {
    ASSERT_TRUE(ReleaseWaveDevices());
    EXPECT_EQ(plat::testing::RealTimeThreads(getpid()), 0);
    server_.reset();
    server_ = std::make_unique<plat::testing::PrivateJackServer>(
        dir_, plat::testing::PrivateJackServer::Options{.periodFrames = 1024});
    ASSERT_TRUE(server_->Running()) << "the JACK server did not come up again:\n"
                                    << server_->Said();
    ASSERT_TRUE(RefreshWaveDevices());
    const int32_t in = FindJackDevice(true);
    ASSERT_GE(in, 0) << "the new server's capture device is not listed";
    constexpr uint32_t kFrames = 4096;
    std::vector<int16_t> capture(kFrames * 2, 0);
    WaveHeader header;
    header.data = reinterpret_cast<char*>(capture.data());
    header.bufferLength = uint32_t(capture.size() * 2);
    const WaveFormat f = MakePcm16Format(2, kRate);
    ASSERT_EQ(WaveInOpen(&wi_, in, &f, window_), WaveError::Ok);
    ASSERT_EQ(WaveInPrepareHeader(wi_, &header), WaveError::Ok);
    ASSERT_EQ(WaveInAddBuffer(wi_, &header), WaveError::Ok);
    ASSERT_EQ(WaveInStart(wi_), WaveError::Ok);
    const bool delivered =
        PumpUntil([&] { return (header.flags.load() & kWaveHeaderDone) != 0; }, 15000);
    WaveStreamStatus st;
    EXPECT_EQ(WaveInGetStatus(wi_, &st), WaveError::Ok);
    EXPECT_EQ(WaveInReset(wi_), WaveError::Ok);
    EXPECT_EQ(WaveInClose(wi_), WaveError::Ok);
    wi_ = nullptr;
    ASSERT_TRUE(delivered) << "the stream on the new server delivered nothing";
    EXPECT_FALSE(st.deviceLost);
    EXPECT_EQ(st.framesDone, kFrames);
    EXPECT_EQ(header.bytesRecorded, header.bufferLength);
  }

  fs::path dir_;
  std::unique_ptr<plat::testing::PrivateJackServer> server_;
  Hwnd window_ = nullptr;
  HWaveIn wi_ = nullptr;
  HWaveOut wo_ = nullptr;
};

TEST_F(JackLoopback, PlayedSignalComesBackAtAConstantDelay) {
  const int32_t in = FindJackDevice(true);
  const int32_t out = FindJackDevice(false);
  ASSERT_GE(in, 0) << "no JACK capture device: PortAudio was built without JACK, or the "
                      "server is not reachable";
  ASSERT_GE(out, 0) << "no JACK playback device";

  long first = -1, second = -1;
  ASSERT_TRUE(MeasureConnectedDelays(in, out, false, &first, &second))
      << "no run connected its ports back before the probe played";
  ASSERT_GE(first, 0) << "the probe was not found in the capture";
  EXPECT_EQ(second, first) << "the delay changed within one stream";
  // A connection from a JACK client back to itself is one period (1024
  // frames) late; capture and playback started on the same cycle.
  EXPECT_EQ(first, kLoopDelay);
  RecordProperty("delay_frames", int(first));

  // A second run on a new stream, capturing 24 bits in 32-bit containers,
  // has the same delay.
  long again = -1, againSecond = -1;
  ASSERT_TRUE(MeasureConnectedDelays(in, out, true, &again, &againSecond))
      << "no run connected its ports back before the probe played";
  EXPECT_EQ(again, first);
  EXPECT_EQ(againSecond, first);
}

TEST_F(JackLoopback, ServerGoingAwayIsALostDevice) {
  const int32_t in = FindJackDevice(true);
  const int32_t out = FindJackDevice(false);
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  std::vector<int16_t> play(kRate * 2 * 4, 0), capture(kRate * 2 * 4, 0);
  WaveHeader playHeader, captureHeader, late;
  playHeader.data = reinterpret_cast<char*>(play.data());
  playHeader.bufferLength = uint32_t(play.size() * 2);
  captureHeader.data = reinterpret_cast<char*>(capture.data());
  captureHeader.bufferLength = uint32_t(capture.size() * 2);
  late.data = playHeader.data;
  late.bufferLength = 4096;
  g_inData = g_outDone = g_problems = 0;
  const WaveFormat f = MakePcm16Format(2, kRate);
  ASSERT_EQ(WaveOutOpen(&wo_, out, &f, window_), WaveError::Ok);
  ASSERT_EQ(WaveInOpen(&wi_, in, &f, window_), WaveError::Ok);
  ASSERT_EQ(WaveOutPrepareHeader(wo_, &playHeader), WaveError::Ok);
  ASSERT_EQ(WaveOutPrepareHeader(wo_, &late), WaveError::Ok);
  ASSERT_EQ(WaveInPrepareHeader(wi_, &captureHeader), WaveError::Ok);
  ASSERT_EQ(WaveInAddBuffer(wi_, &captureHeader), WaveError::Ok);
  ASSERT_EQ(WaveInStart(wi_), WaveError::Ok);
  ASSERT_EQ(WaveOutWrite(wo_, &playHeader), WaveError::Ok);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  server_->Stop();
  const int problemsBefore = g_problems;
  WaveStreamStatus st;
  ASSERT_TRUE(
      PumpUntil([&] { return WaveInGetStatus(wi_, &st) == WaveError::Ok && st.deviceLost; }, 10000))
      << "the lost device was not noticed";
  // Both directions are told (the count may include the server's last xruns).
  ASSERT_TRUE(PumpUntil([&] { return g_problems >= problemsBefore + 2; }, 15000));
  ASSERT_EQ(WaveOutGetStatus(wo_, &st), WaveError::Ok);
  EXPECT_TRUE(st.deviceLost);
  EXPECT_EQ(WaveOutWrite(wo_, &late), WaveError::DeviceLost);
  char text[128];
  WaveOutGetErrorText(WaveError::DeviceLost, text, sizeof text);
  EXPECT_STREQ(text, "The sound device was lost while streaming.");

  // The screen can still close everything.
  EXPECT_EQ(WaveInReset(wi_), WaveError::Ok);
  EXPECT_EQ(WaveOutReset(wo_), WaveError::Ok);
  EXPECT_TRUE(captureHeader.flags.load() & kWaveHeaderDone);
  EXPECT_TRUE(playHeader.flags.load() & kWaveHeaderDone);
  EXPECT_EQ(WaveInClose(wi_), WaveError::Ok);
  wi_ = nullptr;
  EXPECT_EQ(WaveOutClose(wo_), WaveError::Ok);
  wo_ = nullptr;

  ExpectANewServerStreams();
}

// The server goes away while the program has no stream open (its JACK client
// still joined): the sound system stops all the same, and a new server is
// found.
TEST_F(JackLoopback, ServerGoingAwayBetweenStreamsLeavesNothingBehind) {
  ASSERT_GE(FindJackDevice(true), 0);
  server_->Stop();
  ExpectANewServerStreams();
}

}  // namespace
