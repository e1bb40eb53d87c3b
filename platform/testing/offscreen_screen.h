// For test programs that need a headless screen of a size of their own (a desktop of
// 1600 x 1000, say): writes the offscreen platform's screen description and points
// QT_QPA_PLATFORM at it. Call it before the application starts, from a static initializer.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace plat::testing {

// True when this process was started to run the one test file `source` (--kv_source=NAME.cpp):
// a file that needs a screen of its own size asks for it only then.
inline bool RunsSource(const char* source) {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return line.find(std::string("--kv_source=") + source) != std::string::npos;
}

// False, changing nothing, when a platform other than the offscreen one was asked for.
inline bool UseOffscreenScreen(int width, int height, const char* tag) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && std::strcmp(platform, "offscreen") != 0) return false;
  const std::string path =
      "/tmp/kv-" + std::string(tag) + "-screen-" + std::to_string(getpid()) + ".json";
  if (FILE* f = std::fopen(path.c_str(), "w")) {
    std::fprintf(f,
                 "{\"screens\": [{\"name\": \"%s\", \"x\": 0, \"y\": 0, \"width\": %d, "
                 "\"height\": %d, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n",
                 tag, width, height);
    std::fclose(f);
  }
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).c_str(), 1);
  return true;
}

}  // namespace plat::testing
