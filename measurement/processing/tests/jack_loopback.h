// The sound-card runs through PortAudio on a private JACK server with its
// dummy driver: the server (a lock file per slot keeps parallel test programs
// apart), the JACK devices of the wave layer, and a client that connects the
// program's playback ports back to its capture ports once a run opened them.
#pragma once

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "store/preferences.h"

namespace kv::testing {

namespace fs = std::filesystem;

// Output of a command line run to its end.
inline std::string Output(const std::string& command, int* status) {
  std::string text;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) {
    *status = -1;
    return text;
  }
  char line[512];
  while (std::fgets(line, sizeof line, p)) text += line;
  *status = pclose(p);
  return text;
}

// A jackd with the dummy driver at 48 kHz under the first free name of the
// slots the sound-card tests share (a lock file per slot keeps parallel test
// programs apart; JACK's table of servers is small).
class PrivateJackServer {
 public:
  // Port counts of 0 leave the dummy driver's own (2 capture, 2 playback).
  explicit PrivateJackServer(const fs::path& home, int capturePorts = 0, int playbackPorts = 0)
      : home_(home), capturePorts_(capturePorts), playbackPorts_(playbackPorts) {
    for (int slot = 0; slot < 4 && pid_ <= 0; ++slot) {
      const fs::path lock =
          fs::temp_directory_path() / ("kelvanora_jack_" + std::to_string(slot) + ".lock");
      lock_ = ::open(lock.c_str(), O_CREAT | O_RDWR, 0644);
      if (lock_ >= 0 && ::flock(lock_, LOCK_EX | LOCK_NB) == 0) {
        name_ = "kelvanora_test_" + std::to_string(slot);
        if (Launch()) return;
      }
      if (lock_ >= 0) ::close(lock_);
      lock_ = -1;
    }
  }
  ~PrivateJackServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      for (int i = 0; i < 500 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
      }
    }
    if (lock_ >= 0) ::close(lock_);
  }
  bool Running() const { return pid_ > 0; }

 private:
  bool Launch() {
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) _exit(1);
      const int log = ::open((home_ / "jackd.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (log >= 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
      }
      ::setenv("HOME", home_.c_str(), 1);
      ::setenv("TMPDIR", home_.c_str(), 1);
      // Periods of 2048 frames (43 ms): a client scheduled late by a loaded
      // machine has twice the time of the usual 1024 before the cycle is lost.
      std::vector<std::string> args = {"jackd", "-n",     name_, "--no-realtime", "-d",
                                        "dummy", "-r",     "48000", "-p",           "2048"};
      if (capturePorts_ > 0) args.insert(args.end(), {"-C", std::to_string(capturePorts_)});
      if (playbackPorts_ > 0) args.insert(args.end(), {"-P", std::to_string(playbackPorts_)});
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp("jackd", argv.data());
      _exit(127);
    }
    if (child < 0) return false;
    ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    for (int i = 0; i < 200; ++i) {
      if (::waitpid(child, nullptr, WNOHANG) == child) return false;
      int status = 0;
      if (Output("jack_lsp", &status).find("system:playback_1") != std::string::npos &&
          status == 0) {
        pid_ = child;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return false;
  }

  fs::path home_;
  int capturePorts_ = 0;
  int playbackPorts_ = 0;
  std::string name_;
  pid_t pid_ = -1;
  int lock_ = -1;
};

// How many times a run through the server is tried for one that ends without a
// message: a server without real-time scheduling on a loaded machine may run
// late (an xrun), and the program then rightly reports lost samples.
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
class PortLooper {
 public:
  static constexpr const char* kLooperName = "kv_loopback_looper";
  PortLooper() {
    client_ = jack_client_open(kLooperName, JackNoStartServer, nullptr);
    if (client_ != nullptr) jack_activate(client_);
  }
  ~PortLooper() {
    if (watcher_.joinable()) watcher_.join();
    if (client_ != nullptr) jack_client_close(client_);
  }
  bool Open() const { return client_ != nullptr; }
  void Watch() {
    watcher_ = std::thread([this] {
      for (int tries = 0; tries < 1000 && !done_; ++tries) {
        std::vector<std::string> outs = Ports(JackPortIsOutput), ins = Ports(JackPortIsInput);
        if (outs.size() >= 2 && ins.size() >= 2) {
          connected_ = jack_connect(client_, outs[0].c_str(), ins[0].c_str()) == 0 &&
                       jack_connect(client_, outs[1].c_str(), ins[1].c_str()) == 0;
          done_ = true;
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  bool Connected() {
    if (watcher_.joinable()) watcher_.join();
    return connected_;
  }

 private:
  // The audio ports of clients other than the server's and this one.
  std::vector<std::string> Ports(unsigned long flags) {
    std::vector<std::string> names;
    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags);
    for (const char** p = ports; p != nullptr && *p != nullptr; ++p) {
      const std::string name = *p;
      if (name.rfind("system:", 0) != 0 && name.rfind(std::string(kLooperName) + ":", 0) != 0)
        names.push_back(name);
    }
    if (ports != nullptr) jack_free(ports);
    return names;
  }

  jack_client_t* client_ = nullptr;
  std::thread watcher_;
  bool done_ = false;
  bool connected_ = false;
};

}  // namespace kv::testing
