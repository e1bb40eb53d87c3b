// The sound-card runs through PortAudio on a private JACK server with its
// dummy driver (platform/testing/jack_server.h): the JACK devices of the wave layer, and a client that connects the
// program's playback ports back to its capture ports once a run opened them.
#pragma once

#include <jack/jack.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/testing/jack_server.h"
#include "store/preferences.h"

namespace kv::testing {

using plat::testing::PrivateJackServer;

// How many times a run through the server is tried for one that ends without a
// message: a server without real-time scheduling (where the machine does not
// allow it) on a loaded machine may run late (an xrun), and the program then
// rightly reports lost samples.
constexpr int kJackRunAttempts = 6;

// Logs an attempt that ended with a message, so a later failure shows them all.
inline void LogRefusedAttempt(int attempt, const std::string& message) {
  std::printf("[ attempt  ] %d of %d ended with \"%s\"; measuring again\n", attempt + 1,
              kJackRunAttempts, message.c_str());
  std::fflush(stdout);
}

inline int32_t JackDevice(bool input) {
  const int32_t n = input ? plat::WaveInDeviceCount() : plat::WaveOutDeviceCount();
  for (int32_t i = 0; i < n; ++i) {
    plat::WaveDeviceCaps caps;
    const plat::WaveResult r =
        input ? plat::WaveInGetCaps(i, &caps) : plat::WaveOutGetCaps(i, &caps);
    if (r == plat::WaveError::Ok && std::strstr(caps.name, "JACK") != nullptr) return i;
  }
  return -1;
}

// The server up, the device lists scanned again and the JACK devices chosen
// as the preferences' capture and playback devices; a failure says which.
inline ::testing::AssertionResult ChooseJackDevices(const PrivateJackServer& server) {
  if (!server.Running()) return ::testing::AssertionFailure() << "jackd did not come up";
  if (!plat::RefreshWaveDevices())
    return ::testing::AssertionFailure() << "the device lists were not scanned again";
  kv::Preferences.waveInDevice = JackDevice(true);
  kv::Preferences.waveOutDevice = JackDevice(false);
  if (kv::Preferences.waveInDevice < 0)
    return ::testing::AssertionFailure() << "no JACK capture device";
  if (kv::Preferences.waveOutDevice < 0)
    return ::testing::AssertionFailure() << "no JACK playback device";
  return ::testing::AssertionSuccess();
}

// A client of the test's own that joins the graph before the run and, once
// the run's ports appear, connects the program's playback ports to its
// capture ports within one JACK cycle, so both channels start together.
// Paced::OneLateCycle also forces an xrun: the looper then takes part in the
// server's cycles, watching the program's playback, and holds one cycle three
// periods long once the playback carries a signal.
class PortLooper {
 public:
  enum class Paced { RealTime, OneLateCycle };
  // JACK keeps each client's socket under its name alone, for every server of the machine:
  // two test programs whose loopers shared a name would take each other's socket. Each
  // process's looper is named after it (kv_loop_PID), as its PortAudio client is (kv_pa_PID),
  // and takes that name exactly or not at all.
  static std::string ClientName() { return "kv_loop_" + std::to_string(::getpid()); }
  explicit PortLooper(Paced paced = Paced::RealTime) : stallOnce_(paced == Paced::OneLateCycle) {
    // Counted before this client exists: its process thread, when it has
    // one, runs real-time under a real-time server.
    realTimeThreads_ = plat::testing::RealTimeThreads(::getpid());
    client_ = jack_client_open(ClientName().c_str(),
                               static_cast<jack_options_t>(JackNoStartServer | JackUseExactName),
                               nullptr);
    if (client_ == nullptr || paced == Paced::RealTime) {
      if (client_ != nullptr) jack_activate(client_);
      return;
    }
    for (int c = 0; c < 2; ++c) {
      const std::string name = "watch_" + std::to_string(c + 1);
      watchPorts_[c] = jack_port_register(client_, name.c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                          JackPortIsInput, 0);
    }
    period_ = jack_get_buffer_size(client_);
    rate_ = jack_get_sample_rate(client_);
    jack_set_process_callback(client_, &PortLooper::Process, this);
    if (jack_activate(client_) != 0 || watchPorts_[0] == nullptr || watchPorts_[1] == nullptr) {
      jack_client_close(client_);
      client_ = nullptr;
    }
  }
  PortLooper(const PortLooper&) = delete;
  PortLooper& operator=(const PortLooper&) = delete;
  ~PortLooper() {
    if (watcher_.joinable()) watcher_.join();
    if (client_ != nullptr) jack_client_close(client_);
  }
  bool Open() const { return client_ != nullptr; }
  // The name the server gave this client ("" when it is not open).
  std::string Name() const { return client_ != nullptr ? jack_get_client_name(client_) : ""; }
  void Watch() {
    watcher_ = std::thread([this] {
      // Under a real-time server the run keeps real time however loaded the
      // machine is, so the connection must too: the watcher then runs
      // real-time as well (below the server's clients).
      sched_param param{};
      param.sched_priority = 1;
      if (jack_is_realtime(client_) != 0)
        ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param);
      for (int tries = 0; tries < 1000 && !done_; ++tries) {
        std::vector<std::string> outs = Ports(JackPortIsOutput), ins = Ports(JackPortIsInput);
        if (outs.size() >= 2 && ins.size() >= 2) {
          bool connected = true;
          for (size_t c = 0; c < 2; ++c) {
            connected = jack_connect(client_, outs[c].c_str(), ins[c].c_str()) == 0 && connected;
            if (watchPorts_[c] != nullptr)
              connected = jack_connect(client_, outs[c].c_str(),
                                       jack_port_name(watchPorts_[c])) == 0 &&
                          connected;
          }
          connected_ = connected;
          done_ = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  bool Connected() {
    if (watcher_.joinable()) watcher_.join();
    return connected_;
  }
  // The threads of this process that ran real-time before the looper joined
  // the graph: the program's process thread, its client active since the
  // device lists were scanned.
  int RealTimeThreadsAtConnect() const { return realTimeThreads_; }

 private:
  static int Process(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<PortLooper*>(arg);
    if (!self->stallOnce_) return 0;
    bool flowing = false;
    for (jack_port_t* port : self->watchPorts_) {
      const auto* samples = static_cast<const float*>(jack_port_get_buffer(port, frames));
      for (jack_nframes_t i = 0; i < frames && !flowing; ++i) flowing = samples[i] != 0.0f;
    }
    if (flowing) {
      self->stallOnce_ = false;
      std::this_thread::sleep_for(
          std::chrono::microseconds(3 * 1000000LL * self->period_ /
                                    std::max<jack_nframes_t>(1, self->rate_)));
    }
    return 0;
  }
  // The audio ports of clients other than the server's and this one.
  std::vector<std::string> Ports(unsigned long flags) {
    std::vector<std::string> names;
    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags);
    for (const char** p = ports; p != nullptr && *p != nullptr; ++p) {
      const std::string name = *p;
      if (name.rfind("system:", 0) != 0 && name.rfind(ClientName() + ":", 0) != 0)
        names.push_back(name);
    }
    if (ports != nullptr) jack_free(ports);
    return names;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* watchPorts_[2] = {nullptr, nullptr};
  jack_nframes_t period_ = 0;
  jack_nframes_t rate_ = 0;
  std::thread watcher_;
  bool stallOnce_;  // the process thread's once the client is active
  bool done_ = false;
  bool connected_ = false;
  int realTimeThreads_ = -1;
};

// A real-time server gives the program's JACK client a real-time process
// thread; a server without real-time scheduling gives none.
inline ::testing::AssertionResult ClientsMatchTheServer(const PortLooper& looper,
                                                        const PrivateJackServer& server) {
  const int threads = looper.RealTimeThreadsAtConnect();
  if (server.RealTime() ? threads < 1 : threads != 0)
    return ::testing::AssertionFailure()
           << threads << " real-time threads in the test process during the run, with a "
           << (server.RealTime() ? "real-time" : "non-real-time") << " server";
  return ::testing::AssertionSuccess();
}

}  // namespace kv::testing
