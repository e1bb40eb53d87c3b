// The system calls of the atomic save, recorded through the seam's call table: their order on
// a good save (written whole, flushed, closed, renamed, folder flushed), real failures of each
// call (errors, short writes, interruptions), and the removal of temporaries of killed saves.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/files/file_calls.h"
#include "platform/testing/file_bytes.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ReadFileBytes(const std::string& path) {
  return plat::testing::FileBytes<unsigned char>(path);
}

// ---- The recording layer ------------------------------------------------------------------
// Every call is logged with what it was made on, then forwarded to the real call, unless a
// planned fault of that call answers instead.

enum class Kind { CreateTemp, OpenRead, Read, Write, Fsync, Close, Rename, Unlink, OpenFolder };

struct Fault {
  Kind kind;
  int occurrence;       // 1 = the first call of that kind during the save
  int error;            // errno of the failure, or 0 with `accept`
  ssize_t accept = -1;  // writes only: the call writes this many bytes (0: none) and succeeds
};

struct Recorder {
  std::string folder;
  std::vector<std::string> log;
  std::vector<Fault> faults;
  std::map<Kind, int> counts;
  std::map<int, std::string> fdRoles;  // "temp", "folder" or "file"
  size_t writeChunk = 0;               // when non-zero, the system takes at most this per write
  Bytes expectedAtRename;              // the temporary's content the rename must find
  bool tempWholeAtRename = false;
};

Recorder* g_rec = nullptr;

std::string Name(const std::string& path) {
  if (path == g_rec->folder) return "<folder>";
  const std::string name = path.substr(path.rfind('/') + 1);
  return plat::IsSaveTempOf("record.bin", name.c_str()) ? "<temp>" : name;
}

std::string Role(int fd) {
  auto it = g_rec->fdRoles.find(fd);
  return it == g_rec->fdRoles.end() ? "fd?" : it->second;
}

// The planned fault for the current call of `kind`, if any.
const Fault* Planned(Kind kind) {
  const int n = ++g_rec->counts[kind];
  for (const Fault& f : g_rec->faults)
    if (f.kind == kind && f.occurrence == n) return &f;
  return nullptr;
}

int Fail(const Fault& f) {
  errno = f.error;
  return -1;
}

int RecCreateTemp(char* pathTemplate) {
  g_rec->log.push_back("createTemp");
  if (const Fault* f = Planned(Kind::CreateTemp)) return Fail(*f);
  int fd = plat::RealFileCalls().createTemp(pathTemplate);
  if (fd >= 0) {
    g_rec->fdRoles[fd] = "temp";
    g_rec->log.back() += " " + Name(pathTemplate);
  }
  return fd;
}
int RecOpenRead(const char* path) {
  g_rec->log.push_back("openRead " + Name(path));
  if (const Fault* f = Planned(Kind::OpenRead)) return Fail(*f);
  int fd = plat::RealFileCalls().openRead(path);
  if (fd >= 0) g_rec->fdRoles[fd] = "file";
  return fd;
}
ssize_t RecRead(int fd, void* buffer, size_t size) {
  g_rec->log.push_back("read " + Role(fd));
  if (const Fault* f = Planned(Kind::Read)) return Fail(*f);
  return plat::RealFileCalls().read(fd, buffer, size);
}
// Consecutive writes on one file are logged as one entry with the bytes written in total.
ssize_t RecWrite(int fd, const void* data, size_t size) {
  const std::string prefix = "write " + Role(fd) + " ";
  auto logWritten = [&](ssize_t n) {
    size_t before = 0;
    if (!g_rec->log.empty() && g_rec->log.back().rfind(prefix, 0) == 0) {
      before = std::stoul(g_rec->log.back().substr(prefix.size()));
      g_rec->log.pop_back();
    }
    g_rec->log.push_back(prefix + std::to_string(before + size_t(n > 0 ? n : 0)));
  };
  if (const Fault* f = Planned(Kind::Write)) {
    if (f->accept < 0) {
      logWritten(0);
      g_rec->log.push_back("write failed");
      return Fail(*f);
    }
    size = size_t(f->accept) < size ? size_t(f->accept) : size;
  }
  if (g_rec->writeChunk != 0 && size > g_rec->writeChunk) size = g_rec->writeChunk;
  const ssize_t n = size == 0 ? 0 : plat::RealFileCalls().write(fd, data, size);
  logWritten(n);
  return n;
}
int RecFsync(int fd) {
  g_rec->log.push_back("fsync " + Role(fd));
  if (const Fault* f = Planned(Kind::Fsync)) return Fail(*f);
  return plat::RealFileCalls().fsync(fd);
}
int RecClose(int fd) {
  g_rec->log.push_back("close " + Role(fd));
  const Fault* f = Planned(Kind::Close);
  const int result = plat::RealFileCalls().close(fd);  // the descriptor is gone either way
  g_rec->fdRoles.erase(fd);
  return f != nullptr ? Fail(*f) : result;
}
int RecRename(const char* from, const char* to) {
  g_rec->log.push_back("rename " + Name(from) + " " + Name(to));
  g_rec->tempWholeAtRename = ReadFileBytes(from) == g_rec->expectedAtRename;
  if (const Fault* f = Planned(Kind::Rename)) return Fail(*f);
  return plat::RealFileCalls().rename(from, to);
}
int RecUnlink(const char* path) {
  g_rec->log.push_back("unlink " + Name(path));
  if (const Fault* f = Planned(Kind::Unlink)) return Fail(*f);
  return plat::RealFileCalls().unlink(path);
}
int RecOpenFolder(const char* path) {
  g_rec->log.push_back("openFolder " + Name(path));
  if (const Fault* f = Planned(Kind::OpenFolder)) return Fail(*f);
  int fd = plat::RealFileCalls().openFolder(path);
  if (fd >= 0) g_rec->fdRoles[fd] = "folder";
  return fd;
}

constexpr plat::FileCalls kRecordingCalls = {RecCreateTemp, RecOpenRead, RecRead,
                                             RecWrite,      RecFsync,    RecClose,
                                             RecRename,     RecUnlink,   RecOpenFolder};

class FileCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kv_file_calls_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/record.bin";
    rec_.folder = dir_;
  }
  void TearDown() override {
    plat::SetFileCallsForTest(nullptr);
    plat::SetFileFailureForTest(plat::FileStep::None);
    g_rec = nullptr;
    for (const std::string& name : Entries()) std::remove((dir_ + "/" + name).c_str());
    rmdir(dir_.c_str());
  }
  // Saves `data` through the recording layer, with `faults` planned.
  plat::FileStatus RecordedSave(const Bytes& data, std::vector<Fault> faults = {}) {
    rec_.log.clear();
    rec_.counts.clear();
    rec_.faults = std::move(faults);
    rec_.expectedAtRename = data;
    rec_.tempWholeAtRename = false;
    g_rec = &rec_;
    plat::SetFileCallsForTest(&kRecordingCalls);
    const plat::FileStatus status =
        plat::WriteWholeFileAtomic(path_.c_str(), data.data(), data.size());
    plat::SetFileCallsForTest(nullptr);
    g_rec = nullptr;
    return status;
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
    std::sort(names.begin(), names.end());
    return names;
  }
  void Put(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(dir_ + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  static Bytes Pattern(size_t n, unsigned seed) {
    Bytes v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>((i * 131 + seed) & 0xFF);
    return v;
  }

  std::string dir_;
  std::string path_;
  Recorder rec_;
};

// The order that makes a save survive a crash at any instant: the temporary holds every byte
// and is on the disk before it replaces the target, and the folder entry of the rename is on
// the disk before the save reports success.
TEST_F(FileCallsTest, AGoodSaveWritesFlushesClosesRenamesAndFlushesTheFolder) {
  Put("record.bin", Pattern(100, 1));
  const Bytes data = Pattern(15952, 2);
  ASSERT_EQ(RecordedSave(data), plat::FileStatus::Ok);
  const std::vector<std::string> expected = {
      "createTemp <temp>",        "write temp 15952",    "fsync temp",   "close temp",
      "rename <temp> record.bin", "openFolder <folder>", "fsync folder", "close folder",
  };
  EXPECT_EQ(rec_.log, expected);
  EXPECT_TRUE(rec_.tempWholeAtRename);
  EXPECT_EQ(ReadFileBytes(path_), data);
  EXPECT_EQ(Entries(), std::vector<std::string>{"record.bin"});
}

TEST_F(FileCallsTest, ShortWritesAndInterruptionsAreContinuedUntilEveryByteIsWritten) {
  rec_.writeChunk = 4000;
  const Bytes data = Pattern(15952, 3);
  ASSERT_EQ(RecordedSave(data, {{Kind::Write, 2, EINTR}, {Kind::Write, 4, 0, 1}}),
            plat::FileStatus::Ok);
  // 4000, EINTR, 4000, 1, then the rest in chunks: all logged as one run of writes.
  const std::vector<std::string> expected = {
      "createTemp <temp>",
      "write temp 4000",
      "write failed",
      "write temp 11952",
      "fsync temp",
      "close temp",
      "rename <temp> record.bin",
      "openFolder <folder>",
      "fsync folder",
      "close folder",
  };
  EXPECT_EQ(rec_.log, expected);
  EXPECT_GT(rec_.counts[Kind::Write], 5);
  EXPECT_TRUE(rec_.tempWholeAtRename);
  EXPECT_EQ(ReadFileBytes(path_), data);
}

// Each call failing as the system fails it: the save reports the step, the old file is
// untouched, the temporary is removed and nothing is renamed.
TEST_F(FileCallsTest, EveryFailingCallKeepsTheOldFileAndRemovesTheTemporary) {
  struct Case {
    const char* what;
    std::vector<Fault> faults;
    plat::FileStatus expected;
    bool tempCreated;
  };
  const Case cases[] = {
      {"folder not writable", {{Kind::CreateTemp, 1, EACCES}}, plat::FileStatus::OpenFailed, false},
      {"read-only file system",
       {{Kind::CreateTemp, 1, EROFS}},
       plat::FileStatus::OpenFailed,
       false},
      {"no inode left", {{Kind::CreateTemp, 1, ENOSPC}}, plat::FileStatus::OpenFailed, false},
      {"write I/O error", {{Kind::Write, 1, EIO}}, plat::FileStatus::WriteFailed, true},
      {"disk full at once", {{Kind::Write, 1, ENOSPC}}, plat::FileStatus::WriteFailed, true},
      {"disk full after a short write",
       {{Kind::Write, 1, 0, 5000}, {Kind::Write, 2, ENOSPC}},
       plat::FileStatus::WriteFailed,
       true},
      {"write accepts nothing", {{Kind::Write, 1, 0, 0}}, plat::FileStatus::WriteFailed, true},
      {"flush I/O error", {{Kind::Fsync, 1, EIO}}, plat::FileStatus::FlushFailed, true},
      {"flush finds the disk full",
       {{Kind::Fsync, 1, ENOSPC}},
       plat::FileStatus::FlushFailed,
       true},
      {"close reports lost data", {{Kind::Close, 1, EIO}}, plat::FileStatus::FlushFailed, true},
      {"rename I/O error", {{Kind::Rename, 1, EIO}}, plat::FileStatus::RenameFailed, true},
      {"rename refused", {{Kind::Rename, 1, EACCES}}, plat::FileStatus::RenameFailed, true},
  };
  const Bytes old = Pattern(15952, 4);
  const Bytes fresh = Pattern(15952, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("record.bin", old);
    EXPECT_EQ(RecordedSave(fresh, c.faults), c.expected);
    EXPECT_EQ(ReadFileBytes(path_), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"record.bin"});
    EXPECT_EQ(rec_.counts[Kind::Rename], c.expected == plat::FileStatus::RenameFailed ? 1 : 0);
    if (c.tempCreated) {
      ASSERT_FALSE(rec_.log.empty());
      EXPECT_EQ(rec_.log.back(), "unlink <temp>");
      EXPECT_EQ(std::count(rec_.log.begin(), rec_.log.end(), "close temp"), 1);
    }
    // Nothing stays armed: the next save goes through.
    EXPECT_EQ(RecordedSave(fresh), plat::FileStatus::Ok);
    EXPECT_EQ(ReadFileBytes(path_), fresh);
  }
}

TEST_F(FileCallsTest, AFailingFirstSaveCreatesNoFile) {
  for (Kind kind : {Kind::Write, Kind::Fsync, Kind::Rename}) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_NE(RecordedSave(Pattern(64, 6), {{kind, 1, EIO}}), plat::FileStatus::Ok);
    EXPECT_TRUE(Entries().empty());
  }
}

// Once the rename is done the old content is gone, so a folder that cannot be flushed (some
// file systems refuse it) does not make the save report a failure.
TEST_F(FileCallsTest, AFolderThatCannotBeFlushedStillLeavesTheNewFile) {
  const Bytes fresh = Pattern(300, 7);
  for (const Fault& fault : {Fault{Kind::OpenFolder, 1, EACCES}, Fault{Kind::Fsync, 2, EIO}}) {
    Put("record.bin", Pattern(300, 8));
    EXPECT_EQ(RecordedSave(fresh, {fault}), plat::FileStatus::Ok);
    EXPECT_EQ(ReadFileBytes(path_), fresh);
    EXPECT_EQ(Entries(), std::vector<std::string>{"record.bin"});
  }
}

TEST_F(FileCallsTest, AReadErrorIsReportedAndTheFileClosed) {
  Put("record.bin", Pattern(64, 9));
  g_rec = &rec_;
  rec_.faults = {{Kind::Read, 1, EIO}};
  plat::SetFileCallsForTest(&kRecordingCalls);
  unsigned char buffer[64];
  const plat::ReadResult r = plat::ReadWholeFile(path_.c_str(), buffer, sizeof buffer);
  plat::SetFileCallsForTest(nullptr);
  EXPECT_EQ(r.status, plat::FileStatus::ReadFailed);
  EXPECT_EQ(r.fileSize, 64);
  EXPECT_EQ(rec_.log, (std::vector<std::string>{"openRead record.bin", "read file", "close file"}));
}

// The test hook of the callers' tests fails in place of the call underneath, as the system
// would, so the seam's own code takes the same path as for a real failure.
TEST_F(FileCallsTest, TheStepHookFailsInPlaceOfTheCallUnderneath) {
  struct Case {
    plat::FileStep step;
    plat::FileStatus expected;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {plat::FileStep::Write,
       plat::FileStatus::WriteFailed,
       {"createTemp <temp>", "close temp", "unlink <temp>"}},
      {plat::FileStep::ShortWrite,
       plat::FileStatus::WriteFailed,
       {"createTemp <temp>", "write temp 7976", "close temp", "unlink <temp>"}},
      {plat::FileStep::Flush,
       plat::FileStatus::FlushFailed,
       {"createTemp <temp>", "write temp 15952", "close temp", "unlink <temp>"}},
      {plat::FileStep::Rename,
       plat::FileStatus::RenameFailed,
       {"createTemp <temp>", "write temp 15952", "fsync temp", "close temp", "unlink <temp>"}},
  };
  const Bytes old = Pattern(15952, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    Put("record.bin", old);
    plat::SetFileFailureForTest(c.step);
    EXPECT_EQ(RecordedSave(Pattern(15952, 11)), c.expected);
    EXPECT_EQ(rec_.log, c.log);
    EXPECT_EQ(ReadFileBytes(path_), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"record.bin"});
  }
  plat::SetFileFailureForTest(plat::FileStep::None);
}

// A save killed between creating and renaming its temporary leaves it behind; the next
// good save of the same file removes it, but never a temporary another save still holds,
// nor a file that only looks alike.
TEST_F(FileCallsTest, TheNextSaveRemovesTemporariesOfKilledSavesOnly) {
  const std::vector<std::string> stale = {"record.bin.kvsave-AbC123", "record.bin.kvsave-000000"};
  const std::vector<std::string> kept = {
      "record.bin.kvsave-AbC12",    // five characters
      "record.bin.kvsave-AbC1234",  // seven
      "record.bin.kvsave-Ab_123",   // not what a temporary name is made of
      "other.bin.kvsave-AbC123",    // another file's
      "record.bin.backup1",
      "record.bin.kvsave-Locked",  // a save of another process under way
  };
  for (const std::string& n : stale) Put(n, Pattern(10, 12));
  for (const std::string& n : kept) Put(n, Pattern(10, 13));
  const int held = ::open((dir_ + "/record.bin.kvsave-Locked").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  const Bytes data = Pattern(500, 14);
  ASSERT_EQ(RecordedSave(data), plat::FileStatus::Ok);
  EXPECT_EQ(ReadFileBytes(path_), data);
  std::vector<std::string> expected = kept;
  expected.push_back("record.bin");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(), expected);
  // Only after the save is complete.
  ASSERT_GE(rec_.log.size(), 10u);
  EXPECT_EQ(rec_.log[7], "close folder");

  ::close(held);  // that save was killed: its lock is gone
  ASSERT_EQ(plat::WriteWholeFileAtomic(path_.c_str(), data.data(), data.size()),
            plat::FileStatus::Ok);
  expected.erase(std::find(expected.begin(), expected.end(), "record.bin.kvsave-Locked"));
  EXPECT_EQ(Entries(), expected);
}

TEST_F(FileCallsTest, AFailedSaveLeavesOtherTemporariesAlone) {
  Put("record.bin.kvsave-AbC123", Pattern(10, 15));
  EXPECT_EQ(RecordedSave(Pattern(10, 16), {{Kind::Fsync, 1, EIO}}), plat::FileStatus::FlushFailed);
  EXPECT_EQ(Entries(), std::vector<std::string>{"record.bin.kvsave-AbC123"});
}

}  // namespace
