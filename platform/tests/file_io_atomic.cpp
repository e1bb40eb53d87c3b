// Whole-file reader and atomic writer: content, sizes, and that every failing
// step of a save keeps the old file and leaves no temporary file.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace {

// Each test gets a fresh folder under /tmp holding at most one target, record.bin, and the fixture
// removes both afterwards. A test builds its bytes with Pattern, runs the plat calls on path_,
// then checks the result from outside: Slurp gives the target's content and Entries gives every
// name in the folder, so a leftover temporary shows up as an extra entry. Failures are armed
// through SetFileFailureForTest just before the call that must fail. That setting lives outside
// the fixture object, so TearDown disarms it.
class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the template must be a writable array
    // and not a string literal.
    char tmpl[] = "/tmp/kv_file_io_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/record.bin";
  }
  void TearDown() override {
    plat::SetFileFailureForTest(plat::FileStep::None);
    // rmdir removes only an empty folder, so the files go first. Entries has already closed the
    // folder and returned a finished list, so nothing is deleted while it is being read.
    for (const std::string& name : Entries()) std::remove((dir_ + "/" + name).c_str());
    rmdir(dir_.c_str());
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    DIR* d = opendir(dir_.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    return names;
  }
  // Reads through stdio instead of ReadWholeFile, so that checks of the writer do not depend on
  // the reader. A missing file gives an empty vector, just as an empty one does.
  std::vector<unsigned char> Slurp() const {
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen(path_.c_str(), "rb");
    if (!f) return bytes;
    // An int keeps EOF apart from the byte 0xFF, which Pattern does produce: seed 7 gives 8 * 31 +
    // 7 = 255 at index 8.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return bytes;
  }
  // Because 31 is odd, the values repeat only after 256 bytes, so shifted or missing blocks are
  // noticed. Two seeds that differ modulo 256 differ at every index, so old and new content cannot
  // be confused anywhere.
  static std::vector<unsigned char> Pattern(size_t n, unsigned seed) {
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>((i * 31 + seed) & 0xFF);
    return v;
  }
  std::string dir_;
  std::string path_;
};

TEST_F(FileIoTest, WriteThenReadGivesTheSameBytesAndSize) {
  auto data = Pattern(15952, 7);
  ASSERT_EQ(plat::WriteWholeFileAtomic(path_.c_str(), data.data(), data.size()),
            plat::FileStatus::Ok);
  EXPECT_EQ(Slurp(), data);
  EXPECT_EQ(Entries(), std::vector<std::string>{"record.bin"});

  std::vector<unsigned char> back(data.size(), 0xEE);
  plat::ReadResult r = plat::ReadWholeFile(path_.c_str(), back.data(), back.size());
  EXPECT_EQ(r.status, plat::FileStatus::Ok);
  EXPECT_EQ(r.bytesRead, data.size());
  EXPECT_EQ(r.fileSize, static_cast<int64_t>(data.size()));
  EXPECT_EQ(back, data);
}

TEST_F(FileIoTest, ReadReportsShortAndLongFilesAndLeavesTheRestOfTheBuffer) {
  auto data = Pattern(100, 3);
  ASSERT_EQ(plat::WriteWholeFileAtomic(path_.c_str(), data.data(), data.size()),
            plat::FileStatus::Ok);

  std::vector<unsigned char> big(160, 0xAB);
  plat::ReadResult r = plat::ReadWholeFile(path_.c_str(), big.data(), big.size());
  EXPECT_EQ(r.status, plat::FileStatus::Ok);
  EXPECT_EQ(r.bytesRead, 100u);
  EXPECT_EQ(r.fileSize, 100);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), big.begin()));
  for (size_t i = 100; i < big.size(); ++i) ASSERT_EQ(big[i], 0xAB) << i;

  // With a buffer smaller than the file, bytesRead stops at 40 while fileSize still says 100;
  // comparing the two tells a caller the content was cut.
  std::vector<unsigned char> small(40, 0);
  r = plat::ReadWholeFile(path_.c_str(), small.data(), small.size());
  EXPECT_EQ(r.bytesRead, 40u);
  EXPECT_EQ(r.fileSize, 100);
  EXPECT_TRUE(std::equal(small.begin(), small.end(), data.begin()));
}

TEST_F(FileIoTest, MissingFileIsAnOpenFailure) {
  unsigned char b[8] = {};
  plat::ReadResult r = plat::ReadWholeFile((dir_ + "/absent.pre").c_str(), b, sizeof b);
  EXPECT_EQ(r.status, plat::FileStatus::OpenFailed);
  EXPECT_EQ(r.bytesRead, 0u);
  // -1 keeps a file that could not be opened apart from an empty one, whose size is 0.
  EXPECT_EQ(r.fileSize, -1);
  EXPECT_FALSE(plat::FileExists((dir_ + "/absent.pre").c_str()));
}

TEST_F(FileIoTest, WriteIntoAMissingFolderFailsWithoutLeavingAnything) {
  std::string bad = dir_ + "/no/such/folder/x.bin";
  auto data = Pattern(10, 1);
  EXPECT_EQ(plat::WriteWholeFileAtomic(bad.c_str(), data.data(), data.size()),
            plat::FileStatus::OpenFailed);
  // A created parent folder would be listed here as "no".
  EXPECT_TRUE(Entries().empty());
}

TEST_F(FileIoTest, EveryFailingStepKeepsTheOldFileAndNoTemporary) {
  struct Case {
    plat::FileStep step;
    plat::FileStatus expected;
  };
  const Case cases[] = {
      {plat::FileStep::Open, plat::FileStatus::OpenFailed},
      {plat::FileStep::Write, plat::FileStatus::WriteFailed},
      {plat::FileStep::ShortWrite, plat::FileStatus::WriteFailed},
      {plat::FileStep::Flush, plat::FileStatus::FlushFailed},
      {plat::FileStep::Rename, plat::FileStatus::RenameFailed},
  };
  auto old = Pattern(15952, 1);
  ASSERT_EQ(plat::WriteWholeFileAtomic(path_.c_str(), old.data(), old.size()),
            plat::FileStatus::Ok);
  auto fresh = Pattern(15952, 99);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    // Armed again on each pass, since one arming covers a single failure.
    plat::SetFileFailureForTest(c.step);
    EXPECT_EQ(plat::WriteWholeFileAtomic(path_.c_str(), fresh.data(), fresh.size()), c.expected);
    EXPECT_EQ(Slurp(), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"record.bin"});
  }
  // The hook fires once: the next save goes through.
  EXPECT_EQ(plat::WriteWholeFileAtomic(path_.c_str(), fresh.data(), fresh.size()),
            plat::FileStatus::Ok);
  EXPECT_EQ(Slurp(), fresh);
}

TEST_F(FileIoTest, FailingFirstSaveCreatesNoFile) {
  auto data = Pattern(64, 5);
  plat::SetFileFailureForTest(plat::FileStep::ShortWrite);
  EXPECT_NE(plat::WriteWholeFileAtomic(path_.c_str(), data.data(), data.size()),
            plat::FileStatus::Ok);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(FileIoTest, ReadFailureIsReported) {
  auto data = Pattern(64, 5);
  ASSERT_EQ(plat::WriteWholeFileAtomic(path_.c_str(), data.data(), data.size()),
            plat::FileStatus::Ok);
  unsigned char b[64];
  // Armed only after the save above; Open in particular is a step that the writer goes through
  // too.
  plat::SetFileFailureForTest(plat::FileStep::Read);
  EXPECT_EQ(plat::ReadWholeFile(path_.c_str(), b, sizeof b).status, plat::FileStatus::ReadFailed);
  plat::SetFileFailureForTest(plat::FileStep::Open);
  EXPECT_EQ(plat::ReadWholeFile(path_.c_str(), b, sizeof b).status, plat::FileStatus::OpenFailed);
}

TEST_F(FileIoTest, SavedFileIsReadableByOthersLikeAnyUserFile) {
  // Fixes the mask so the expected mode does not depend on the environment: 0666 without 022 is
  // 0644.
  mode_t old = umask(022);
  auto data = Pattern(8, 2);
  ASSERT_EQ(plat::WriteWholeFileAtomic(path_.c_str(), data.data(), data.size()),
            plat::FileStatus::Ok);
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
