// POSIX implementation of the whole-file reader and the atomic writer: the new content goes
// to a temporary file in the target's folder, is flushed with fsync, closed and renamed over
// the target, and the folder is flushed so that the rename itself lasts; any failure before
// the rename removes the temporary. Temporaries of killed saves are removed by the next save.
#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/file_calls.h"

namespace plat {
namespace {

int RealCreateTemp(char* pathTemplate) {
  return ::mkostemp(pathTemplate, O_CLOEXEC);
}
int RealOpenRead(const char* path) {
  return ::open(path, O_RDONLY | O_CLOEXEC);
}
ssize_t RealRead(int fd, void* buffer, size_t size) {
  return ::read(fd, buffer, size);
}
ssize_t RealWrite(int fd, const void* data, size_t size) {
  return ::write(fd, data, size);
}
int RealFsync(int fd) {
  return ::fsync(fd);
}
int RealClose(int fd) {
  return ::close(fd);
}
int RealRename(const char* from, const char* to) {
  return ::rename(from, to);
}
int RealUnlink(const char* path) {
  return ::unlink(path);
}
int RealOpenFolder(const char* path) {
  return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

constexpr FileCalls kRealCalls = {RealCreateTemp, RealOpenRead, RealRead,
                                  RealWrite,      RealFsync,    RealClose,
                                  RealRename,     RealUnlink,   RealOpenFolder};

std::atomic<const FileCalls*> g_calls{&kRealCalls};

const FileCalls& Calls() {
  return *g_calls.load();
}

// ---- The one-shot failure hook ------------------------------------------------------------
// It fires inside the call wrappers below, as the system would fail: the call returns -1
// with errno set, or a write accepts half of the data and the write after it finds the disk
// full. The seam's own logic has no test branches.

std::atomic<FileStep> g_failStep{FileStep::None};
std::atomic<bool> g_diskFullAfterShortWrite{false};

// True (and disarms the hook) when the test hook wants `step` to fail now.
bool FailsNow(FileStep step) {
  FileStep expected = step;
  return g_failStep.compare_exchange_strong(expected, FileStep::None);
}

int CreateTemp(char* pathTemplate) {
  if (FailsNow(FileStep::Open)) {
    errno = EACCES;
    return -1;
  }
  return Calls().createTemp(pathTemplate);
}

int OpenRead(const char* path) {
  if (FailsNow(FileStep::Open)) {
    errno = EACCES;
    return -1;
  }
  return Calls().openRead(path);
}

ssize_t Read(int fd, void* buffer, size_t size) {
  if (FailsNow(FileStep::Read)) {
    errno = EIO;
    return -1;
  }
  return Calls().read(fd, buffer, size);
}

ssize_t Write(int fd, const void* data, size_t size) {
  if (g_diskFullAfterShortWrite.exchange(false)) {
    errno = ENOSPC;
    return -1;
  }
  if (FailsNow(FileStep::Write)) {
    errno = EIO;
    return -1;
  }
  if (size >= 2 && FailsNow(FileStep::ShortWrite)) {
    g_diskFullAfterShortWrite.store(true);
    return Calls().write(fd, data, size / 2);
  }
  return Calls().write(fd, data, size);
}

int Fsync(int fd) {
  if (FailsNow(FileStep::Flush)) {
    errno = EIO;
    return -1;
  }
  return Calls().fsync(fd);
}

int Rename(const char* from, const char* to) {
  if (FailsNow(FileStep::Rename)) {
    errno = EIO;
    return -1;
  }
  return Calls().rename(from, to);
}

// ---- The seam -----------------------------------------------------------------------------

// Writes all of `size` bytes, continuing after partial writes and interruptions; false on an
// error, or when the system accepts no more data without naming an error.
bool WriteAll(int fd, const unsigned char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = Write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes the rename itself durable. The file has already been replaced by then, so a folder
// that cannot be opened or flushed (some file systems refuse it) does not turn the save into
// a failure: the old content is gone either way, and the new one is whole.
void SyncFolder(const std::string& folder) {
  int fd = Calls().openFolder(folder.c_str());
  if (fd < 0) return;
  Fsync(fd);
  Calls().close(fd);
}

// Removes the temporaries that earlier saves of the same file left when they were killed
// between creating and renaming them. A save holds a lock on its temporary while it writes
// and flushes it, so a save of another process under way is left alone (the kernel drops the
// lock of a killed process). In the instant between its close and its rename, another
// process's save is not protected: it then fails cleanly with RenameFailed.
void RemoveStaleTemps(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = ::readdir(dir)) {
    if (!IsSaveTempOf(name.c_str(), entry->d_name)) continue;
    const std::string path = folder + "/" + entry->d_name;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      Calls().unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace

const FileCalls& RealFileCalls() {
  return kRealCalls;
}

void SetFileCallsForTest(const FileCalls* calls) {
  g_calls.store(calls != nullptr ? calls : &kRealCalls);
}

bool IsSaveTempOf(const char* targetName, const char* entry) {
  const size_t nameLength = std::strlen(targetName);
  const size_t markerLength = sizeof kSaveTempMarker - 1;
  if (nameLength == 0 || std::strlen(entry) != nameLength + markerLength + 6) return false;
  if (std::memcmp(entry, targetName, nameLength) != 0) return false;
  if (std::memcmp(entry + nameLength, kSaveTempMarker, markerLength) != 0) return false;
  for (const char* c = entry + nameLength + markerLength; *c != '\0'; ++c) {
    const bool letterOrDigit =
        (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

ReadResult ReadWholeFile(const char* path, void* buffer, size_t capacity) {
  ReadResult result;
  int fd = OpenRead(path);
  if (fd < 0) return result;
  struct stat st {};
  if (::fstat(fd, &st) == 0) result.fileSize = static_cast<int64_t>(st.st_size);
  auto* out = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  bool failed = false;
  while (done < capacity) {
    ssize_t n = Read(fd, out + done, capacity - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed = true;
      break;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  Calls().close(fd);
  result.bytesRead = done;
  result.status = failed ? FileStatus::ReadFailed : FileStatus::Ok;
  return result;
}

FileStatus WriteWholeFileAtomic(const char* path, const void* data, size_t size) {
  const std::string target(path);
  std::string temp = target + kSaveTempMarker + "XXXXXX";
  int fd = CreateTemp(temp.data());
  if (fd < 0) return FileStatus::OpenFailed;
  // Marks the temporary as in use for the stale-temporary clean-up of other saves; a file
  // system without locks only loses that protection.
  ::flock(fd, LOCK_EX | LOCK_NB);
  // mkstemp creates the file private to the user; a saved record is an ordinary file,
  // readable as any other the user creates.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);

  FileStatus status = FileStatus::Ok;
  if (!WriteAll(fd, static_cast<const unsigned char*>(data), size)) {
    status = FileStatus::WriteFailed;
  } else if (Fsync(fd) != 0) {
    status = FileStatus::FlushFailed;
  }
  // Data that a network file system reports lost only at close is lost all the same.
  if (Calls().close(fd) != 0 && status == FileStatus::Ok) status = FileStatus::FlushFailed;
  if (status == FileStatus::Ok && Rename(temp.c_str(), target.c_str()) != 0)
    status = FileStatus::RenameFailed;
  if (status != FileStatus::Ok) {
    Calls().unlink(temp.c_str());
    return status;
  }
  const std::string folder = FolderOf(target);
  SyncFolder(folder);
  RemoveStaleTemps(folder, NameOf(target));
  return FileStatus::Ok;
}

bool FileExists(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0;
}

void SetFileFailureForTest(FileStep step) {
  g_diskFullAfterShortWrite.store(false);
  g_failStep.store(step);
}

}  // namespace plat
