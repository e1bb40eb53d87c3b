// The main of a benchmark that draws or opens windows: the toolkit started offscreen (unless
// the caller's environment names a platform), the benchmarks run, the toolkit stopped.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/app.h"

inline int RunOffscreenBenchmarks(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::StartApplication(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  plat::StopApplication();
  return 0;
}
