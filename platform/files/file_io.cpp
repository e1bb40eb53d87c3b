// POSIX implementation of the whole-file reader and the atomic writer: the
// new content goes to a temporary file in the target's folder, is flushed
// with fsync and renamed over the target; any failure removes the temporary.
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace plat {
namespace {

std::atomic<FileStep> g_failStep{FileStep::None};

// True (and disarms the hook) when the test hook wants `step` to fail now.
bool FailsNow(FileStep step) {
  FileStep expected = step;
  return g_failStep.compare_exchange_strong(expected, FileStep::None);
}

// Writes all of `size` bytes, retrying partial writes; false on an error or
// when the system stops accepting data.
bool WriteAll(int fd, const unsigned char* data, size_t size) {
  if (FailsNow(FileStep::Write)) return false;
  size_t limit = size;
  if (FailsNow(FileStep::ShortWrite)) limit = size / 2;
  size_t done = 0;
  while (done < limit) {
    ssize_t n = ::write(fd, data + done, limit - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done == size;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the rename itself durable; a folder that cannot be opened or synced
// does not undo a save that has already replaced the file.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

ReadResult ReadWholeFile(const char* path, void* buffer, size_t capacity) {
  ReadResult result;
  if (FailsNow(FileStep::Open)) return result;
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return result;
  struct stat st {};
  if (::fstat(fd, &st) == 0) result.fileSize = static_cast<int64_t>(st.st_size);
  auto* out = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  bool failed = false;
  if (FailsNow(FileStep::Read)) failed = true;
  while (!failed && done < capacity) {
    ssize_t n = ::read(fd, out + done, capacity - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed = true;
      break;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  result.bytesRead = done;
  result.status = failed ? FileStatus::ReadFailed : FileStatus::Ok;
  return result;
}

FileStatus WriteWholeFileAtomic(const char* path, const void* data, size_t size) {
  const std::string target(path);
  std::string temp = target + ".XXXXXX";
  if (FailsNow(FileStep::Open)) return FileStatus::OpenFailed;
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return FileStatus::OpenFailed;
  // mkstemp creates the file private to the user; a saved record is an
  // ordinary file, readable as any other the user creates.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);

  FileStatus status = FileStatus::Ok;
  if (!WriteAll(fd, static_cast<const unsigned char*>(data), size)) {
    status = FileStatus::WriteFailed;
  } else if (FailsNow(FileStep::Flush) || ::fsync(fd) != 0) {
    status = FileStatus::FlushFailed;
  }
  if (::close(fd) != 0 && status == FileStatus::Ok) status = FileStatus::FlushFailed;
  if (status == FileStatus::Ok &&
      (FailsNow(FileStep::Rename) || ::rename(temp.c_str(), target.c_str()) != 0)) {
    status = FileStatus::RenameFailed;
  }
  if (status != FileStatus::Ok) {
    ::unlink(temp.c_str());
    return status;
  }
  SyncFolder(FolderOf(target));
  return FileStatus::Ok;
}

bool FileExists(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0;
}

void SetFileFailureForTest(FileStep step) {
  g_failStep.store(step);
}

}  // namespace plat
