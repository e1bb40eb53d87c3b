// Saves against real limits of the file system: a full one and a read-only one, made as a
// small memory file system in a mount namespace of a forked child, so that nothing outside
// the child sees it. Where the machine does not allow mounting, the cases skip; the failing
// calls themselves are covered through the call table in file_io_calls.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/testing/file_bytes.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kSkipped = 77;
constexpr size_t kRecordBytes = 15952;  // a preferences-sized record

Bytes Pattern(size_t n, unsigned seed) {
  Bytes v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>((i * 7 + seed) & 0xFF);
  return v;
}

Bytes DiskLimitsReadFileBytes(const std::string& path) {
  return plat::testing::FileBytes<unsigned char>(path);
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Fills the file system holding `dir` to the last byte with a file named "filler".
bool FillUp(const std::string& dir) {
  const int fd = ::open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const Bytes block(4096, 0x5A);
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  const bool full = errno == ENOSPC;
  ::close(fd);
  return full;
}

// Runs `body` in a forked child with its own mount namespace and a memory file system of
// `size` (a mount option) on `dir`. The body answers what went wrong, empty when nothing;
// the parent gets it back through a pipe. Skips when mounting is not allowed here.
void InPrivateMount(const std::string& dir, const char* size,
                    std::string (*body)(const std::string& dir)) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string report;
    int code = 0;
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("kvtest", dir.c_str(), "tmpfs", 0, size) != 0) {
      report = std::string("mounting is not allowed here: ") + std::strerror(errno);
      code = kSkipped;
    } else {
      report = body(dir);
      ::umount(dir.c_str());
    }
    const ssize_t ignored = ::write(pipeFds[1], report.data(), report.size());
    (void)ignored;
    ::_exit(code);
  }
  ::close(pipeFds[1]);
  std::string report;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) report.append(buffer, size_t(n));
  ::close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child was killed";
  if (WEXITSTATUS(status) == kSkipped) GTEST_SKIP() << report;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(report, "");
}

// Collects what differs, as text for the parent.
struct Findings {
  std::string text;
  void Expect(bool ok, const std::string& what) {
    if (!ok) text += what + "\n";
  }
};

class DiskLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kv_disk_limits_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(DiskLimits, ASaveOntoAFullFileSystemFailsAndKeepsTheOldFile) {
  // 32 KiB: room for the old record and a little more, never for a second copy of it.
  InPrivateMount(dir_, "size=32k", [](const std::string& dir) {
    Findings f;
    const std::string path = dir + "/KV_Pref_10.pre";
    const Bytes old = Pattern(kRecordBytes, 1);
    const Bytes fresh = Pattern(kRecordBytes, 2);
    f.Expect(
        plat::WriteWholeFileAtomic(path.c_str(), old.data(), old.size()) == plat::FileStatus::Ok,
        "the first save failed");
    f.Expect(FillUp(dir), "the file system did not fill up");
    const plat::FileStatus status =
        plat::WriteWholeFileAtomic(path.c_str(), fresh.data(), fresh.size());
    f.Expect(status == plat::FileStatus::WriteFailed,
             "the save onto the full disk answered " + std::to_string(int(status)));
    f.Expect(DiskLimitsReadFileBytes(path) == old, "the old file changed");
    f.Expect(Entries(dir) == std::vector<std::string>{"KV_Pref_10.pre", "filler"},
             "a temporary was left");
    // Once there is room again, the same save goes through.
    ::unlink((dir + "/filler").c_str());
    f.Expect(plat::WriteWholeFileAtomic(path.c_str(), fresh.data(), fresh.size()) ==
                 plat::FileStatus::Ok,
             "the save after freeing space failed");
    f.Expect(DiskLimitsReadFileBytes(path) == fresh, "the new file is not whole");
    return f.text;
  });
}

TEST_F(DiskLimits, ASaveIntoAFolderThatCannotBeWrittenFailsAndKeepsTheOldFile) {
  InPrivateMount(dir_, "size=1m", [](const std::string& dir) {
    Findings f;
    const std::string path = dir + "/project.HIF";
    const Bytes old = Pattern(kRecordBytes, 3);
    const Bytes fresh = Pattern(kRecordBytes, 4);
    f.Expect(
        plat::WriteWholeFileAtomic(path.c_str(), old.data(), old.size()) == plat::FileStatus::Ok,
        "the first save failed");
    if (::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return std::string("cannot make the folder read-only: ") + std::strerror(errno);
    const plat::FileStatus status =
        plat::WriteWholeFileAtomic(path.c_str(), fresh.data(), fresh.size());
    f.Expect(status == plat::FileStatus::OpenFailed,
             "the save into the read-only folder answered " + std::to_string(int(status)));
    f.Expect(DiskLimitsReadFileBytes(path) == old, "the old file changed");
    f.Expect(Entries(dir) == std::vector<std::string>{"project.HIF"}, "a temporary was left");
    return f.text;
  });
}

}  // namespace
