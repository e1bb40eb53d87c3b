// Slots of something the test programs share across the machine, such as the
// names of the private JACK servers (platform/testing/jack_server.h): slot N is
// taken by holding the lock file FOLDER/PREFIX_N.lock (flock, released by the
// kernel however the holder ends). A program that finds every slot held waits
// for one to free, up to a bound it names when it gives up, rather than going
// on without one: the parallel runs of ctest -j, copies of one program and
// other checkouts' tests take slots at the same moments.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace plat::testing {

// How often a waiting program tries the held slots again.
constexpr std::chrono::milliseconds kSlotRetry{50};

// A wait as a text: "600 s", "300 ms".
inline std::string WaitText(std::chrono::milliseconds wait) {
  if (wait.count() % 1000 == 0) return std::to_string(wait.count() / 1000) + " s";
  return std::to_string(wait.count()) + " ms";
}

class SlotLocks {
 public:
  SlotLocks(std::filesystem::path folder, std::string prefix, int count)
      : folder_(std::move(folder)), prefix_(std::move(prefix)), count_(count) {}
  SlotLocks(const SlotLocks&) = delete;
  SlotLocks& operator=(const SlotLocks&) = delete;
  ~SlotLocks() { Release(); }

  std::filesystem::path LockFile(int slot) const {
    return folder_ / (prefix_ + "_" + std::to_string(slot) + ".lock");
  }

  // Takes the first slot, of those not in `tried`, that no process holds (releasing the one
  // held before). When every such slot is held, tries them again every kSlotRetry for at
  // most `wait`, saying once on standard output that it waits, for what and how long at
  // most. Returns the slot, or -1: every slot was tried already, a lock file could not be
  // opened, or the wait ran out; Said() then says which.
  int Take(std::chrono::milliseconds wait, const std::vector<int>& tried = {}) {
    Release();
    said_.clear();
    const auto start = std::chrono::steady_clock::now();
    bool announced = false;
    for (;;) {
      int untried = 0;
      for (int slot = 0; slot < count_; ++slot) {
        if (std::find(tried.begin(), tried.end(), slot) != tried.end()) continue;
        ++untried;
        const std::filesystem::path file = LockFile(slot);
        const int fd = ::open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        if (fd < 0) {
          said_ = "the lock file " + file.string() + " cannot be opened";
          return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
          fd_ = fd;
          slot_ = slot;
          if (announced) {
            std::printf("[ slots    ] took %s after %s\n", file.c_str(),
                        WaitText(Since(start)).c_str());
            std::fflush(stdout);
          }
          return slot;
        }
        ::close(fd);
      }
      if (untried == 0) {
        said_ = "every one of the " + std::to_string(count_) + " slots " + Pattern() +
                " was tried already";
        return -1;
      }
      if (Since(start) >= wait) {
        said_ = "every one of the " + std::to_string(count_) + " slots " + Pattern() +
                " stayed held by other programs for " + WaitText(wait) + ", the longest this "
                "program waits for one";
        std::printf("[ slots    ] %s\n", said_.c_str());
        std::fflush(stdout);
        return -1;
      }
      if (!announced) {
        std::printf("[ slots    ] every one of the %d slots %s is held: waiting up to %s for "
                    "one to free\n",
                    count_, Pattern().c_str(), WaitText(wait).c_str());
        std::fflush(stdout);
        announced = true;
      }
      std::this_thread::sleep_for(kSlotRetry);
    }
  }

  // Gives the held slot back (nothing when none is held).
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    slot_ = -1;
  }

  int Held() const { return slot_; }
  // Why the last Take returned -1.
  const std::string& Said() const { return said_; }

 private:
  static std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
  }
  std::string Pattern() const { return (folder_ / (prefix_ + "_N.lock")).string(); }

  std::filesystem::path folder_;
  std::string prefix_;
  int count_;
  int fd_ = -1;
  int slot_ = -1;
  std::string said_;
};

}  // namespace plat::testing
