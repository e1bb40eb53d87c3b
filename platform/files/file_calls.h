// The system calls under the whole-file reader and the atomic writer, as a table the seam
// calls through, and the naming of a save's temporary file. The default table is the real
// POSIX calls; a test installs its own to record the order of the calls or to make one of
// them fail as the system would (an error code in errno, a short write).
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace plat {

struct FileCalls {
  // Creates and opens a new file from `pathTemplate`, whose last six characters are
  // "XXXXXX" and are replaced in place (mkstemp semantics).
  int (*createTemp)(char* pathTemplate);
  int (*openRead)(const char* path);
  ssize_t (*read)(int fd, void* buffer, size_t size);
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*openFolder)(const char* path);
};

// The table that forwards to the system.
const FileCalls& RealFileCalls();

// Makes the seam call through `calls` (which must outlive its use); null restores the real
// calls. Tests only; not to be changed while another thread saves.
void SetFileCallsForTest(const FileCalls* calls);

// A save of "name" writes "name" + kSaveTempMarker + six characters, in the same folder,
// and renames it over "name".
inline constexpr const char kSaveTempMarker[] = ".kvsave-";

// True when `entry` (a name inside the target's folder) is a temporary file of a save of
// the file named `targetName` (the target's own name, without its folder).
bool IsSaveTempOf(const char* targetName, const char* entry);

}  // namespace plat
