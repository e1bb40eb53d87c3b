// The slots that parallel test programs share (platform/testing/slot_locks.h): the first free
// one is taken, a program that finds every slot held waits for one to free and gives up after
// its bound, naming it; a private JACK server gives up the same way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/jack_server.h"
#include "platform/testing/slot_locks.h"

namespace {

namespace fs = std::filesystem;
using plat::testing::SlotLocks;
using std::chrono::milliseconds;

// A folder of its own for the lock files, and locks held on them as another program holds
// them (each through an open of its own: flock locks belong to the open file).
class SlotLockFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kv_slots_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    for (int fd : held_) ::close(fd);
    fs::remove_all(folder_);
  }
  fs::path File(int slot) const { return folder_ / ("kv_slot_" + std::to_string(slot) + ".lock"); }
  // Holds slot `slot` as another program would; its descriptor.
  int Hold(int slot) {
    const int fd = ::open(File(slot).c_str(), O_CREAT | O_RDWR, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "slot " << slot << " is held already";
    held_.push_back(fd);
    return fd;
  }
  // Whether another program could take slot `slot` now.
  bool Free(int slot) const {
    const int fd = ::open(File(slot).c_str(), O_CREAT | O_RDWR, 0644);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return free;
  }

  fs::path folder_;
  std::vector<int> held_;
};

TEST_F(SlotLockFolder, TakesTheFirstSlotNeitherHeldNorTried) {
  struct Case {
    std::vector<int> held, tried;
    int taken;
  };
  const Case cases[] = {
      {{}, {}, 0}, {{0}, {}, 1}, {{0, 1, 2}, {}, 3}, {{1}, {0}, 2}, {{}, {0, 1}, 2}, {{3}, {}, 0},
  };
  for (const Case& c : cases) {
    for (int slot : c.held) Hold(slot);
    {
      SlotLocks slots(folder_, "kv_slot", 4);
      EXPECT_EQ(slots.Take(milliseconds(0), c.tried), c.taken);
      EXPECT_EQ(slots.Held(), c.taken);
      EXPECT_FALSE(Free(c.taken)) << "slot " << c.taken << " is not held by the taker";
    }
    EXPECT_TRUE(Free(c.taken)) << "slot " << c.taken << " stayed held after its taker ended";
    for (int fd : held_) ::close(fd);
    held_.clear();
  }
}

TEST_F(SlotLockFolder, ReleaseAndATakeGiveTheHeldSlotBack) {
  SlotLocks slots(folder_, "kv_slot", 2);
  ASSERT_EQ(slots.Take(milliseconds(0)), 0);
  ASSERT_EQ(slots.Take(milliseconds(0), {0}), 1);
  EXPECT_TRUE(Free(0)) << "a second take keeps the first slot";
  slots.Release();
  EXPECT_EQ(slots.Held(), -1);
  EXPECT_TRUE(Free(1));
}

TEST_F(SlotLockFolder, EverySlotHeldWaitsForOneToFree) {
  for (int slot = 0; slot < 4; ++slot) Hold(slot);
  const int third = held_[2];
  std::thread other([third] {
    std::this_thread::sleep_for(milliseconds(300));
    ::close(third);
  });
  SlotLocks slots(folder_, "kv_slot", 4);
  const auto start = std::chrono::steady_clock::now();
  const int taken = slots.Take(milliseconds(60'000));
  const auto waited = std::chrono::steady_clock::now() - start;
  other.join();
  held_.erase(held_.begin() + 2);
  EXPECT_EQ(taken, 2) << slots.Said();
  EXPECT_GE(waited, milliseconds(300)) << "taken before the other program let go";
}

TEST_F(SlotLockFolder, EverySlotHeldPastTheBoundGivesUpNamingIt) {
  for (int slot = 0; slot < 3; ++slot) Hold(slot);
  SlotLocks slots(folder_, "kv_slot", 3);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(slots.Take(milliseconds(250)), -1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(250));
  EXPECT_EQ(slots.Held(), -1);
  EXPECT_EQ(slots.Said(), "every one of the 3 slots " + (folder_ / "kv_slot_N.lock").string() +
                              " stayed held by other programs for 250 ms, the longest this "
                              "program waits for one");
}

TEST_F(SlotLockFolder, RefusalsSayWhy) {
  SlotLocks tried(folder_, "kv_slot", 2);
  EXPECT_EQ(tried.Take(milliseconds(60'000), {0, 1}), -1) << "waited for slots it had tried";
  EXPECT_EQ(tried.Said(), "every one of the 2 slots " + (folder_ / "kv_slot_N.lock").string() +
                              " was tried already");

  SlotLocks nowhere(folder_ / "missing", "kv_slot", 2);
  EXPECT_EQ(nowhere.Take(milliseconds(60'000)), -1);
  EXPECT_EQ(nowhere.Said(), "the lock file " + (folder_ / "missing" / "kv_slot_0.lock").string() +
                                " cannot be opened");
}

// A private JACK server whose every name is held gives up after its bound, names it and starts
// nothing: no server, JACK_DEFAULT_SERVER as it was.
TEST_F(SlotLockFolder, AJackServerWithEveryNameHeldStartsNothing) {
  for (int slot = 0; slot < plat::testing::kJackSlots; ++slot) {
    const int fd = ::open((folder_ / ("kelvanora_jack_" + std::to_string(slot) + ".lock")).c_str(),
                          O_CREAT | O_RDWR, 0644);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    held_.push_back(fd);
  }
  const char* before = ::getenv("JACK_DEFAULT_SERVER");
  const std::string kept = before != nullptr ? before : "";
  ::setenv("JACK_DEFAULT_SERVER", "kv_slot_test_before", 1);
  plat::testing::PrivateJackServer server(
      folder_, {.slotWait = milliseconds(200), .slotFolder = folder_});
  EXPECT_FALSE(server.Running());
  EXPECT_EQ(server.Said(), "no JACK server started: every one of the 4 slots " +
                               (folder_ / "kelvanora_jack_N.lock").string() +
                               " stayed held by other programs for 200 ms, the longest this "
                               "program waits for one\n");
  EXPECT_STREQ(::getenv("JACK_DEFAULT_SERVER"), "kv_slot_test_before");
  if (before != nullptr) {
    ::setenv("JACK_DEFAULT_SERVER", kept.c_str(), 1);
  } else {
    ::unsetenv("JACK_DEFAULT_SERVER");
  }
}

}  // namespace
