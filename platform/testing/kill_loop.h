// A kill loop for tests of saves: a forked child saves one file over and over, alternating
// two contents, and is killed with SIGKILL at random moments; after each kill the file must
// be byte-identical to one of the two contents. The child only runs the save it is given
// (no toolkit calls) and ends with _exit. A kill does not involve the disk (the kernel keeps
// what a killed process wrote), so the loop runs in a memory file system where the machine
// has one: hundreds of multi-megabyte saves would otherwise only wait for the disk.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_calls.h"

namespace plat::testing {

struct KillLoopResult {
  int kills = 0;
  int foundFirst = 0;    // kills after which the file held the first content
  int foundSecond = 0;   // ... the second
  int tempLeft = 0;      // kills that left a temporary of the file beside it (killed mid-save)
  int maxTempsSeen = 0;  // the most temporaries seen at once
  std::string failure;   // empty when every kill left a whole file
};

// The kill count of a test run: `fallback`, or KV_CRASH_KILLS when it is set.
inline int KillCount(int fallback) {
  const char* text = std::getenv("KV_CRASH_KILLS");
  const int n = text != nullptr ? std::atoi(text) : 0;
  return n > 0 ? n : fallback;
}

inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  return bytes;
}

// A new empty folder for a kill loop: in /dev/shm when the machine has it, else in /tmp.
// Empty when neither can be used.
inline std::string MakeKillLoopFolder() {
  for (const char* base : {"/dev/shm", "/tmp"}) {
    std::string pattern = std::string(base) + "/kv_kill_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) return pattern;
  }
  return {};
}

// The temporaries of saves of `target` in its folder.
inline int CountSaveTemps(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = target.substr(0, slash);
  const std::string name = target.substr(slash + 1);
  int count = 0;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) count += IsSaveTempOf(name.c_str(), e->d_name) ? 1 : 0;
    ::closedir(d);
  }
  return count;
}

namespace detail {

// Waits up to ten seconds for one byte from the child.
inline bool NextSignal(int fd) {
  pollfd p{fd, POLLIN, 0};
  char c = 0;
  return ::poll(&p, 1, 10000) == 1 && ::read(fd, &c, 1) == 1;
}

}  // namespace detail

// Runs `kills` rounds. In each, a forked child calls save(0), save(1), save(0), ... on
// `target` (save(k) must write content k and answer false on a failure, which ends the
// child), telling the parent when it starts and after each save. The parent lets it finish
// 0, 1 or 2 saves, then kills it at a random moment within about one save's time, as the
// child's own saves measure it, so that kills land anywhere inside and between saves.
inline KillLoopResult RunKillLoop(const std::string& target, const std::vector<uint8_t>& first,
                                  const std::vector<uint8_t>& second,
                                  const std::function<bool(int)>& save, int kills, uint32_t seed) {
  using Clock = std::chrono::steady_clock;
  KillLoopResult result;
  std::mt19937 random(seed);
  double saveSeconds = 0.0;  // the longest save of a child seen so far
  for (int round = 0; round < kills; ++round) {
    int signals[2];
    if (::pipe(signals) != 0) {
      result.failure = "no pipe";
      return result;
    }
    const pid_t child = ::fork();
    if (child < 0) {
      result.failure = "no fork";
      return result;
    }
    if (child == 0) {
      ::close(signals[0]);
      const char mark = 's';
      if (::write(signals[1], &mark, 1) != 1) ::_exit(4);
      for (int k = round & 1;; k ^= 1) {
        if (!save(k)) ::_exit(3);
        if (::write(signals[1], &mark, 1) != 1) ::_exit(4);
      }
    }
    ::close(signals[1]);
    bool started = detail::NextSignal(signals[0]);
    const int wholeSaves = std::uniform_int_distribution<int>(0, 2)(random);
    for (int i = 0; i < wholeSaves && started; ++i) {
      const Clock::time_point begin = Clock::now();
      started = detail::NextSignal(signals[0]);
      saveSeconds =
          std::max(saveSeconds, std::chrono::duration<double>(Clock::now() - begin).count());
    }
    if (started) {
      const double delay = std::uniform_real_distribution<double>(0.0, 1.2 * saveSeconds)(random);
      std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(signals[0]);
    if (!started || !WIFSIGNALED(status)) {
      result.failure = "round " + std::to_string(round) + ": the saving child " +
                       (started ? "stopped by itself (a save failed)" : "stopped answering");
      return result;
    }
    ++result.kills;
    const std::vector<uint8_t> now = FileBytes(target);
    if (now == first) {
      ++result.foundFirst;
    } else if (now == second) {
      ++result.foundSecond;
    } else {
      result.failure = "round " + std::to_string(round) + ": the file holds " +
                       std::to_string(now.size()) + " bytes that are neither content";
      return result;
    }
    const int temps = CountSaveTemps(target);
    result.tempLeft += temps > 0 ? 1 : 0;
    if (temps > result.maxTempsSeen) result.maxTempsSeen = temps;
  }
  return result;
}

}  // namespace plat::testing
