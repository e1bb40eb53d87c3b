// Whole-file reading and writing of the program's record files. A save writes
// a temporary file beside the target, flushes it to disk and renames it over
// the old file, so a failed save leaves the old file as it was and no
// temporary file behind. Every record file of the program is written here.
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
// old file (if any) is unchanged and no temporary file is left.
FileStatus WriteWholeFileAtomic(const char* path, const void* data, size_t size);

// True when a file (or anything else) exists at `path`.
bool FileExists(const char* path);

// Test hook: the steps of a save or a read that can be made to fail.
enum class FileStep { None = 0, Open, Read, Write, ShortWrite, Flush, Rename };

// Makes the next operation that reaches `step` fail as the system would (a
// ShortWrite writes half the data and reports success from the system call, so
// the length check must catch it). The hook disarms itself after firing once;
// None disarms it. Tests only.
void SetFileFailureForTest(FileStep step);

}  // namespace plat
