// Whole-file reading and writing of the program's record files. A save writes
// a temporary file beside the target, flushes it to disk, renames it over the
// old file and flushes the folder, so a failed save or a killed program leaves
// the old file or the new one, whole. Every record file is written here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

enum class FileStatus {
  Ok = 0,
  OpenFailed,   // the file (or the temporary file) could not be opened or created
  ReadFailed,   // reading stopped with an error
  WriteFailed,  // a write failed or wrote fewer bytes than asked
  FlushFailed,  // the data could not be flushed to the disk
  RenameFailed  // the temporary file could not replace the target
};

struct ReadResult {
  FileStatus status = FileStatus::OpenFailed;
  size_t bytesRead = 0;   // bytes placed into the caller's buffer
  int64_t fileSize = -1;  // size of the file on disk, -1 when it could not be opened
};

// Reads up to `capacity` bytes from the start of the file at `path` into
// `buffer` (bytes past what the file holds are left untouched) and reports how
// many bytes were read and how large the file is. The caller compares the two
// with the record size it expects.
ReadResult ReadWholeFile(const char* path, void* buffer, size_t capacity);

// Writes exactly `size` bytes as the whole new content of `path`, atomically:
// either the file afterwards holds these bytes, or the result is not Ok, the
// old file (if any) is unchanged and no temporary file is left. A program
// killed during a save leaves the old file or the new one, whole, and perhaps
// a temporary beside it, which the next successful save of the file removes.
FileStatus WriteWholeFileAtomic(const char* path, const void* data, size_t size);

// True when a file (or anything else) exists at `path`.
bool FileExists(const char* path);

// Test hook: the steps of a save or a read that can be made to fail.
enum class FileStep { None = 0, Open, Read, Write, ShortWrite, Flush, Rename };

// Makes the next system call that reaches `step` fail as the system would:
// it returns an error (Open: EACCES; Read, Write, Flush, Rename: EIO), or, for
// ShortWrite, a write accepts half of its data and the write after it finds
// the disk full (ENOSPC). The hook disarms itself after firing once; None
// disarms it. Tests only (platform/files/file_calls.h replaces the calls).
void SetFileFailureForTest(FileStep step);

}  // namespace plat
