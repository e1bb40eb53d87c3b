// The DEL frequency sweep as the user runs it: the program started offscreen, the node limit of
// 1,350 typed into the Preferences, "Room/House DEL 3D" chosen (the floor plan, mesh, 3-D modes
// and response windows open), the duct of 0.2 x 0.2 x 1.0 m meshed (36 nodes), the response
// window 880 x 440. One iteration: "Calculate Frequency Response" (StartDelSweep), the message
// loop run until the sweep has ended and its pictures are drawn, then 750 bare cgesv of the same
// systems. Reported: the sweep beside the bare solves (the last pair, the median of the pairs
// and the best of each), the last sweep's parts (the start to the worker's last point, and from
// there to the end with the pictures drawn) and the median of that tail, how often each window
// was drawn per sweep (draw counter), and one paint of each window. On a loaded machine the
// wall times measure the waits for a processor as much as the work: the processor times of the
// start, the worker and the interface thread's tail, in series beside the bare run's
// (cpu_ratio), estimate the sweep where nothing waits.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/startup.h"
#include "bench/program_main.h"
#include "bench/room_sweep_bench.h"
#include "enclosure/solver/enclosure_services.h"
#include "numerics/constants.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/window_draws.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesh_tables.h"
#include "room/del/del_mesher.h"
#include "room/del/del_sweep.h"
#include "room/del/del_wedge_element.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_sweep.h"
#include "room/fem/room_frequency_grid.h"
#include "room/fem/room_sweep.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

constexpr int32_t kPlotW = 880, kPlotH = 440;

double SecondsSinceRoomDelSweep(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The program with the DEL windows open and the duct meshed; false when a step failed.
bool StartedWithDuct() {
  kv::StartKelvanora(plat::kShowNormal);
  plat::PumpMessages();
  if (!plat::ChooseMenuItem(kv::FrameWindow, kv::cmd::kPreferences)) return false;
  const plat::Hwnd preferences = kv::WindowHandle(kv::kWinSystemPreferences);
  if (preferences == nullptr || !plat::TypeText(preferences, kv::kIdFemNodeLimitEdit, "1350")) return false;
  plat::PumpMessages();
  if (!plat::ChooseMenuItem(kv::FrameWindow, kv::cmd::kRoomDel3d)) return false;
  plat::PumpMessages();
  const plat::Hwnd response = kv::WindowHandle(kv::kWinDelaunayFrequencyResponse);
  if (response == nullptr || kv::WindowHandle(kv::kWinDelaunayModes) == nullptr) return false;
  const plat::Rect outer = plat::GetWindowRect(response), client = plat::GetClientRect(response);
  plat::MoveWindow(response, 0, 0, kPlotW + outer.Width() - client.right,
                   kPlotH + outer.Height() - client.bottom);
  plat::UpdateWindow(response);
  // The duct: a square of one grid step, "Large Triangles", its floor driven, the microphone on
  // the top plane.
  kv::DelModelRecord& d = *kv::DelModel;
  kv::ClearDelMeshCounts();
  const int32_t plan[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  d.floorPointCount = 4;
  for (int32_t i = 0; i < 4; ++i) d.floorPoints[i] = {plan[i][0], plan[i][1], 0.0f, 0.0f};
  d.modelState = 2;
  d.meshResolution = 0;
  kv::CopyFieldText(d.gridSizeXText, "0.2");
  kv::CopyFieldText(d.gridSizeYText, "0.2");
  kv::CopyFieldText(d.gridSizeZText, "0.125");
  if (kv::CheckFloorPlanBoundary() != 0 || kv::MeshFloorPlanDelaunay(nullptr) != 0) return false;
  d.modelState = 3;
  for (int32_t k = 0; k < 9; ++k) kv::CopyFieldText(d.speakerNodeTexts[k], k < 4 ? std::to_string(k).c_str() : "*");
  d.mikeNode = 8 * 4 + 1;
  d.logScale = 1;
  kv::RoomPlotRangeCodes[0] = 3;  // 10 Hz
  kv::RoomPlotRangeCodes[1] = 0;  // 500 Hz
  kv::FemInteriorFinish = 2;
  kv::FemSourceMode[1] = kv::kFemSourceFlat;
  plat::PumpMessages();
  return d.nodeCount == 36;
}

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs the message loop until the sweep has ended, then the paints it asked for.
std::chrono::steady_clock::time_point g_endReported;

void RunUntilSweepEnd() {
  kv::RoomSweepEndHook = [] {
    g_endReported = std::chrono::steady_clock::now();
    plat::PostQuit(0);
  };
  plat::RunMessageLoop();
  kv::RoomSweepEndHook = nullptr;
  plat::PumpMessages();
}

// Seconds of one paint of `window` through its own procedure.
double PaintSeconds(plat::Hwnd window) {
  plat::InvalidateWindow(window);
  const auto start = std::chrono::steady_clock::now();
  plat::UpdateWindow(window);
  return SecondsSinceRoomDelSweep(start);
}

void BM_DelSweepWhole36InTheProgram(benchmark::State& state) {
  static const bool started = StartedWithDuct();
  if (!started) {
    state.SkipWithError("the program or the duct did not start");
    return;
  }
  const plat::Hwnd response = kv::WindowHandle(kv::kWinDelaunayFrequencyResponse);
  const plat::Hwnd modes = kv::WindowHandle(kv::kWinDelaunayModes);
  const int32_t n = kv::DelModel->nodeCount;
  kvbench::RoomSweepBareSolve bareSolve(n);
  double sweep = 0.0, bare = 0.0, bestSweep = 1e9, bestBare = 1e9;
  std::vector<double> ratios, tails;
  int32_t responseDraws = 0, modesDraws = 0, maxResponseDraws = 0;
  // When the worker put its last point into the mailbox (the hook runs on the worker), and the
  // processor time the worker and the interface thread had used by then.
  std::atomic<int64_t> lastPointNs{0};
  std::atomic<double> workerCpuAtLast{0.0}, mainCpuAtLast{0.0};
  clockid_t mainClock;
  pthread_getcpuclockid(pthread_self(), &mainClock);
  kv::RoomSweepPointHook = [&](int32_t point) {
    if (point != kv::kRoomGridPoints - 1) return;
    lastPointNs = std::chrono::steady_clock::now().time_since_epoch().count();
    workerCpuAtLast = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    mainCpuAtLast = CpuSeconds(mainClock);
  };
  double worker = 0.0, tail = 0.0, toEnd = 0.0;
  // The sweep's path on a machine where no thread waits for a processor: the start, the worker's
  // processor time and the interface thread's from the last point to the pictures drawn, in
  // series (the receiver, made meanwhile, counted in the start), beside the bare run's.
  std::vector<double> cpuRatios;
  double startCpu = 0.0, tailCpu = 0.0, workerCpu = 0.0, bareCpu = 0.0;
  for (auto _ : state) {
    const int32_t r0 = plat::DrawCount(response), m0 = plat::DrawCount(modes);
    const double cpu0 = CpuSeconds(mainClock);
    const auto start = std::chrono::steady_clock::now();
    if (kv::StartDelSweep(nullptr) != 0) {
      state.SkipWithError("the sweep did not start");
      return;
    }
    startCpu = CpuSeconds(mainClock) - cpu0;
    RunUntilSweepEnd();
    sweep = SecondsSinceRoomDelSweep(start);
    tailCpu = CpuSeconds(mainClock) - mainCpuAtLast.load();
    workerCpu = workerCpuAtLast.load();
    const double last = double(lastPointNs.load() - start.time_since_epoch().count()) * 1e-9;
    worker = last;
    tail = sweep - last;
    toEnd = double((g_endReported - start).count()) * 1e-9 - last;
    responseDraws = plat::DrawCount(response) - r0;
    modesDraws = plat::DrawCount(modes) - m0;
    maxResponseDraws = std::max(maxResponseDraws, responseDraws);
    // The same 750 systems, solved bare.
    kv::FemSpeakerSlots slots{};
    kv::ReadFemSpeakerSlots(&kv::DelModel->speakerNodeTexts[0][0], sizeof kv::DelModel->speakerNodeTexts[0], n,
                            kv::FemSpeakerMessages{nullptr, kv::FemMessageOwner::Frame, kv::FemMessageOwner::Frame},
                            slots);
    const kv::RoomFrequencyGrid grid = kv::BuildRoomFrequencyGrid(3, 0, true, kPlotW, kv::RoomRangeTable::Wedge);
    const kv::FemSweepJob job = kv::MakeDelSweepJob(grid, slots);
    const double bareCpu0 = CpuSeconds(mainClock);
    const auto bareStart = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kv::kRoomGridPoints; ++i) {
      const float f = job.frequency[size_t(i)];
      kv::SetFemComplexDrive(job.slots, kv::FemComplexDrive{kv::kExactTwoPiF * f, job.delaysMs}, n);
      // As the sweep forms them: from the kept wedge element matrices (K and M are not assembled).
      job.formSystem(f, job.finishA, job.finishB / (kv::kExactTwoPiF * f), job.absorption.data(), n,
                     kv::kDelSystemScale);
      bareSolve();
    }
    bare = SecondsSinceRoomDelSweep(bareStart);
    bareCpu = CpuSeconds(mainClock) - bareCpu0;
    cpuRatios.push_back((startCpu + workerCpu + tailCpu) / bareCpu);
    state.SetIterationTime(sweep);
    ratios.push_back(sweep / bare);
    tails.push_back(tail);
    bestSweep = std::min(bestSweep, sweep);
    bestBare = std::min(bestBare, bare);
  }
  kv::RoomSweepPointHook = nullptr;
  state.counters["worker_ms"] = worker * 1e3;  // the start to the last point in the mailbox
  state.counters["tail_ms"] = tail * 1e3;      // from there to the end, the pictures drawn
  state.counters["to_end_ms"] = toEnd * 1e3;   // of which until the end was reported
  state.counters["bare_ms"] = bare * 1e3;
  state.counters["ratio"] = sweep / bare;
  state.counters["best_ratio"] = bestSweep / bestBare;
  state.counters["median_ratio"] = Median(ratios);  // of the pairs, each sweep beside its bare run
  state.counters["median_tail_ms"] = Median(tails) * 1e3;
  state.counters["cpu_ratio"] = Median(cpuRatios);  // median of the pairs
  state.counters["start_cpu_ms"] = startCpu * 1e3;
  state.counters["worker_cpu_ms"] = workerCpu * 1e3;
  state.counters["tail_cpu_ms"] = tailCpu * 1e3;
  state.counters["bare_cpu_ms"] = bareCpu * 1e3;
  state.counters["response_draws"] = responseDraws;
  state.counters["modes_draws"] = modesDraws;
  state.counters["max_response_draws"] = maxResponseDraws;
  double plot = 1e9, view = 1e9;
  for (int32_t k = 0; k < 5; ++k) {
    plot = std::min(plot, PaintSeconds(response));
    view = std::min(view, PaintSeconds(modes));
  }
  state.counters["plot_paint_ms"] = plot * 1e3;
  state.counters["view_paint_ms"] = view * 1e3;
  state.SetLabel("750-point DEL sweep at 36 nodes in the program, windows open, beside 750 bare cgesv");
}
BENCHMARK(BM_DelSweepWhole36InTheProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(31);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksInTheProgram(argc, argv, "kv_del_sweep_bench");
}
