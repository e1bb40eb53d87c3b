// The atomic save killed by SIGKILL at random moments, a few hundred times, with contents of
// the size of a project file and of a preferences file: after every kill the file is one of
// the two contents, whole, and the next save removes the temporaries the killed ones left.
// KV_CRASH_KILLS sets the number of kills of each case for a longer run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/testing/kill_loop.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Content(size_t size, uint8_t seed) {
  Bytes v(size);
  for (size_t i = 0; i < size; ++i) v[i] = static_cast<uint8_t>(i * 251 + seed * 17 + (i >> 12));
  return v;
}

class SaveKillTest : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    dir_ = plat::testing::MakeKillLoopFolder();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_P(SaveKillTest, EveryKillLeavesOneOfTheTwoContentsWhole) {
  const std::string target = dir_ + "/record.bin";
  const Bytes contents[2] = {Content(GetParam(), 1), Content(GetParam(), 2)};
  auto save = [&](int k) {
    return plat::WriteWholeFileAtomic(target.c_str(), contents[k].data(), contents[k].size()) ==
           plat::FileStatus::Ok;
  };
  ASSERT_TRUE(save(0));
  const int kills = plat::testing::KillCount(80);
  const plat::testing::KillLoopResult r = plat::testing::RunKillLoop(
      target, contents[0], contents[1], save, kills, uint32_t(GetParam()));
  std::printf(
      "%zu bytes: %d kills, %d left the first content, %d the "
      "second, %d a temporary beside it (at most %d at once)%s\n",
      GetParam(), r.kills, r.foundFirst, r.foundSecond, r.tempLeft, r.maxTempsSeen,
      r.failure.empty() ? "; every file whole" : "");
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.kills, kills);
  // The kills fell on both contents and inside saves, or the loop proved nothing.
  EXPECT_GT(r.foundFirst, 0);
  EXPECT_GT(r.foundSecond, 0);
  EXPECT_GT(r.tempLeft, 0);

  ASSERT_TRUE(save(1));
  EXPECT_TRUE(plat::testing::FileBytes(target) == contents[1]);
  EXPECT_EQ(plat::testing::CountSaveTemps(target), 0);
}

// A project file and a preferences file.
INSTANTIATE_TEST_SUITE_P(Sizes, SaveKillTest, ::testing::Values(size_t(3674224), size_t(15952)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return info.param > 100000 ? std::string("ProjectSized")
                                                      : std::string("PreferencesSized");
                         });

}  // namespace
