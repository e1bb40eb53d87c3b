// The main of a benchmark that runs inside the started program: a working
// folder of its own under /tmp, the toolkit offscreen (unless the caller's
// environment names a platform) in test mode, the program's teardown and the
// folder's removal at the end.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shutdown.h"
#include "platform/app.h"

inline int RunBenchmarksInTheProgram(int argc, char** argv, const char* name) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string folder = std::string("/tmp/") + name + "_XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr || ::chdir(folder.c_str()) != 0) return 1;
  plat::StartApplication(argc, argv);
  plat::SetTestMode(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kv::Teardown();
  plat::StopApplication();
  std::filesystem::remove_all(folder);
  return 0;
}
