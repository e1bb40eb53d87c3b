// The number of descriptors the test process holds open, for tests that check a port or a file
// is closed again.
#pragma once

#include <dirent.h>

namespace plat::testfiles {

// Entries of /proc/self/fd (the listing's own descriptor and the dots included); -1 when the
// folder cannot be read.
inline int OpenFdCount() {
  int n = 0;
  DIR* d = ::opendir("/proc/self/fd");
  if (d == nullptr) return -1;
  while (::readdir(d) != nullptr) ++n;
  ::closedir(d);
  return n;
}

}  // namespace plat::testfiles
