// A private jackd with the dummy driver for the tests of the sound-card path.
// The server runs with real-time scheduling where this process may use it, so
// that neither its cycle nor its clients' process threads (which JACK gives
// real-time scheduling of their own) wait behind a loaded machine's ordinary
// processes; where it may not, the server runs without it and says so, and the
// tests measure again when a run honestly reports lost samples. A lock file
// per name keeps parallel test programs apart (JACK's table of servers is
// small, and a server that died without cleaning up keeps its row until a
// server of the same name starts, so a crashed run costs at most its own row);
// a program that finds every name taken waits for one (platform/testing/slot_locks.h).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <pa_jack.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/slot_locks.h"

namespace plat::testing {

// The real-time priority of the server's cycle; JACK runs its clients' process
// threads a few steps below it. Modest: above every ordinary process, below the
// kernel's own real-time threads.
constexpr int kJackServerPriority = 10;
// How long the server waits on a client's cycle before it throws the client out.
constexpr int kJackClientTimeoutMs = 5000;

// A command line's output (standard error included) and its exit status.
inline std::string CommandOutput(const std::string& command, int* status) {
  std::string text;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) {
    *status = -1;
    return text;
  }
  char line[512];
  while (std::fgets(line, sizeof line, p)) text += line;
  *status = ::pclose(p);
  return text;
}

// How many threads of a process run under a real-time policy (SCHED_FIFO or
// SCHED_RR) at a priority above `above`, read from /proc; -1 when the process
// cannot be read.
inline int RealTimeThreads(pid_t pid, int above = 0) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(tasks.c_str());
  if (dir == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name (which may hold spaces, so it ends at
    // the last ')'): the 40th field of the line is the real-time priority, the
    // 41st the policy.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    int policy = SCHED_OTHER;
    int priority = 0;
    for (int i = 3; i <= 41 && fields >> field; ++i) {
      if (i == 40) priority = std::atoi(field.c_str());
      if (i == 41) policy = std::atoi(field.c_str());
    }
    if ((policy == SCHED_FIFO || policy == SCHED_RR) && priority > above) ++count;
  }
  ::closedir(dir);
  return count;
}

// Whether this process may give a thread real-time scheduling at `priority`:
// tried on a thread of its own (a process may lack the right, or its control
// group may have no real-time time to give).
inline bool RealTimeAllowed(int priority) {
  bool allowed = false;
  std::thread probe([&] {
    sched_param param{};
    param.sched_priority = priority;
    allowed = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param) == 0;
  });
  probe.join();
  return allowed;
}

// The calling thread runs real-time (SCHED_FIFO 1, below the server's clients)
// while this lives, when `wanted` and the process may; the programs it starts
// meanwhile inherit that. For a test's steps that must keep pace with a
// real-time stream (starting both directions together, connecting its ports
// before the signal plays); kept short, for the thread does not yield.
class RealTimeSection {
 public:
  explicit RealTimeSection(bool wanted) {
    if (!wanted || ::pthread_getschedparam(::pthread_self(), &policy_, &param_) != 0) return;
    sched_param param{};
    param.sched_priority = 1;
    on_ = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param) == 0;
  }
  RealTimeSection(const RealTimeSection&) = delete;
  RealTimeSection& operator=(const RealTimeSection&) = delete;
  ~RealTimeSection() {
    if (on_) ::pthread_setschedparam(::pthread_self(), policy_, &param_);
  }

 private:
  int policy_ = SCHED_OTHER;
  sched_param param_{};
  bool on_ = false;
};

// The names the sound-card tests share: kelvanora_test_0 to _3, each held through
// the lock file kelvanora_jack_N.lock in the temporary folder.
constexpr int kJackSlots = 4;
// How long a test program waits for one of them when every one is held: longer
// than the sound-card tests of a run hold them, in a parallel run of several
// copies of each program on a loaded machine.
constexpr std::chrono::milliseconds kJackSlotWait{600'000};

// jackd with the dummy driver at 48 kHz under the first free name of the slots
// the sound-card tests share, JACK_DEFAULT_SERVER set to it. It goes with the
// test process, however that ends.
struct JackServerOptions {
  int periodFrames = 2048;
  int capturePorts = 0;  // 0 leaves the dummy driver's own (2 capture, 2 playback)
  int playbackPorts = 0;
  std::chrono::milliseconds slotWait = kJackSlotWait;
  std::filesystem::path slotFolder = std::filesystem::temp_directory_path();
};

class PrivateJackServer {
 public:
  using Options = JackServerOptions;

  // Takes the first free slot; when every one is held, waits for one up to
  // options.slotWait. A slot whose server does not come up gives way to the next.
  explicit PrivateJackServer(const std::filesystem::path& home, Options options = {})
      : home_(home), options_(options), slots_(options.slotFolder, "kelvanora_jack", kJackSlots) {
    const bool realTime = RealTimeAllowed(kJackServerPriority);
    std::vector<int> tried;
    while (pid_ <= 0) {
      const int slot = slots_.Take(options_.slotWait, tried);
      if (slot < 0) {
        said_ += "no JACK server started: " + slots_.Said() + "\n";
        break;
      }
      tried.push_back(slot);
      name_ = "kelvanora_test_" + std::to_string(slot);
      // A real-time server that does not come up (or comes up without a
      // real-time thread) gives way to one without.
      if (realTime && Launch(true)) {
        realTime_ = RealTimeThreads(pid_) > 0;
        if (realTime_) break;
        Stop();
      }
      if (Launch(false)) break;
      slots_.Release();
    }
    if (pid_ > 0) {
      ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
      NameThisProcessesPortAudioClient();
      if (realTime_) {
        std::printf("[ jackd    ] %s runs with real-time scheduling (SCHED_FIFO %d)\n",
                    name_.c_str(), kJackServerPriority);
      } else {
        std::printf("[ jackd    ] %s runs without real-time scheduling (%s); a run that "
                    "loses samples is measured again\n",
                    name_.c_str(),
                    realTime ? "the real-time server did not come up"
                             : "this process may not use it");
      }
      std::fflush(stdout);
    } else {
      std::printf("[ jackd    ] %s", said_.c_str());
      std::fflush(stdout);
    }
  }
  PrivateJackServer(const PrivateJackServer&) = delete;
  PrivateJackServer& operator=(const PrivateJackServer&) = delete;
  ~PrivateJackServer() { Stop(); }

  bool Running() const { return pid_ > 0; }
  // Whether the server's cycle, and so its clients' process threads, run
  // with real-time scheduling.
  bool RealTime() const { return realTime_; }
  pid_t Pid() const { return pid_; }
  // The server's words of its last start (for a failure's message).
  const std::string& Said() const { return said_; }

  // Asked politely, then killed after five seconds.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 500 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

 private:
  // JACK keeps each client's socket under its client name alone, in one folder for every
  // server of the machine: two clients of one name open at once, even on two servers, take
  // each other's socket, and one of them is refused ("no JACK capture device"). PortAudio's
  // client of this process therefore gets a name of its own from the next device scan on
  // (kv_pa_PID: the tests tell the program's ports from others by "in" and "out").
  static void NameThisProcessesPortAudioClient() {
    static const std::string name = "kv_pa_" + std::to_string(::getpid());
    PaJack_SetClientName(name.c_str());
  }

  bool Launch(bool realTime) {
    const std::string log = (home_ / "jackd.log").string();
    std::vector<std::string> args = {"jackd", "-n", name_};
    if (realTime) {
      args.insert(args.end(), {"-R", "-P", std::to_string(kJackServerPriority)});
    } else {
      args.push_back("--no-realtime");
    }
    // A client the sanitised tests slow past the server's default half second is not thrown out
    // as if its device went away: only a server that goes away loses the device here.
    args.insert(args.end(), {"-t", std::to_string(kJackClientTimeoutMs)});
    args.insert(args.end(), {"-d", "dummy", "-r", "48000", "-p",
                             std::to_string(options_.periodFrames)});
    if (options_.capturePorts > 0)
      args.insert(args.end(), {"-C", std::to_string(options_.capturePorts)});
    if (options_.playbackPorts > 0)
      args.insert(args.end(), {"-P", std::to_string(options_.playbackPorts)});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) _exit(1);
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
      }
      ::setenv("HOME", home_.c_str(), 1);
      ::setenv("TMPDIR", home_.c_str(), 1);
      ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
      ::execvp("jackd", argv.data());
      _exit(127);
    }
    if (child < 0) return false;
    ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    for (int i = 0; i < 200; ++i) {
      if (::waitpid(child, nullptr, WNOHANG) == child) break;  // refused (name taken, ...)
      int status = 0;
      // The programs starting servers at once list their ports one at a time, for the
      // same reason (jack_lsp's client is always "lsp").
      const std::string ports = CommandOutput(
          "flock " + (options_.slotFolder / "kelvanora_jack_lsp.lock").string() + " jack_lsp",
          &status);
      if (status == 0 && ports.find("system:playback_1") != std::string::npos) {
        pid_ = child;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (::waitpid(child, nullptr, WNOHANG) == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
    said_ += name_ + (realTime ? " (real-time)" : "") + ":\n";
    std::ifstream in(log);
    said_.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return false;
  }

  std::filesystem::path home_;
  Options options_;
  std::string name_;
  std::string said_;
  SlotLocks slots_;
  pid_t pid_ = -1;
  bool realTime_ = false;
};

}  // namespace plat::testing
