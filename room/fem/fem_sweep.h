// "Calculate Frequency Response" of the brick model: the damped room (or, in "My Enclosure",
// the box) solved at the 750 frequencies of its own grid in the room sweep's worker. Per point
// the speaker slots are driven with their delays, the complex system is solved, and the level
// at the microphone node (shaped by the source mode), the level at each speaker node or the
// box impedance go into FemResponseCurves, with the field into `nodeValues` and the progress
// into the "FEM Frequency Response" window's title.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "numerics/solver_kernel.h"  // ComplexPair
#include "platform/window.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_response_plot.h"
#include "room/fem/room_frequency_grid.h"
#include "room/fem/room_sweep.h"

namespace kv {

// The source modes of the sweep (FemSourceMode[0]).
enum FemSweepSource : int32_t {
  kFemSourceFlat = 0,
  kFemSourceMyRoom = 1,
  kFemSourceMyEnclosure = 2,
  kFemSourceMyWoofer = 3,
  kFemSourceMySystem = 4
};

// Values on a rising grid of frequencies (Hz): the complex value at f is interpolated
// linearly in log f between the neighbouring points; none outside the grid's span.
struct FemSweepCurve {
  std::vector<float> frequency;
  std::vector<ComplexPair> value;
};
bool InterpolateFemSweepCurve(const FemSweepCurve& curve, float f, ComplexPair& out);

// Everything the worker reads, copied when the sweep starts.
struct FemSweepJob {
  std::array<float, kRoomGridPoints> frequency{};
  int32_t n = 0;
  FemSpeakerSlots slots{};
  float delaysMs[kFemSpeakerSlots] = {};
  int32_t sourceMode = kFemSourceFlat;
  float finishA = 0.0f;  // imaginary part a K + (b / omega) M (+ a_i^2)
  float finishB = 0.0f;
  std::vector<float> absorption;  // one coefficient per node
  float beta = 0.0f;              // "My Enclosure": beta K + 0.00001 M
  float efficiencyDb = 0.0f;
  FemSweepCurve transfer;  // the last enclosure or system response
  FemSweepCurve driver;    // the driver's complex SPL
  float boxVolume = 0.0f;  // m^3
  int32_t mikeNode = 0;
  // The model's own constants; the brick model's by default.
  float systemScale = 1.0f;   // on the system matrix but its absorption term
  // Forms the system matrix at a point (FormFemComplexSystem's arguments); the brick model's
  // reads K and M, the wedge model's its kept element matrices.
  void (*formSystem)(float frequency, float a, float b, const float* absorption, int32_t n,
                     float scale) = FormFemComplexSystem;
  float flatFloor = 1e-12f;   // Flat: 10 log10(|p|^2 + flatFloor)
  float fieldScale = 48.0f;   // `nodeValues` at the largest |p|
  const char* title = kFemResponseTitle;
};

// The source data of the job, read now: the efficiency, the driver's complex SPL on its grid
// and the points of the last enclosure or system response on theirs.
void ReadFemSweepSources(FemSweepJob& job);

// The field's sign rule: whether the phase atan2(im, x) lies below 0, told without the angle
// except where it could round to -0 (x positive and |im| vanishing beside it). The field is
// |p| where this holds and -|p| elsewhere, with x = re + 1e-9.
bool FemPhaseBelowZero(float im, float x);

// One point b of the job on the worker: the drives, the system matrix, the solve and the
// results (nothing of the records). false when the solve fails.
bool SolveFemSweepPoint(const FemSweepJob& job, int32_t b, RoomSweepPoint& out);
// The title line of a solved point, for the point that is shown: "<name>, Fr = %.2f Hz, SPL =
// %.2f dB, Proc = %.2f ms", or in "My Enclosure" "<name>, Fr = %.2f Hz, Re = %.2f, Im = %.2f,
// Proc = %.2f ms" with R and -X.
std::string FemSweepPointTitle(const RoomSweepPoint& p);

// The "Fr/Response" page's controls the sweep disables while it runs (Abort stays enabled):
// the speaker, delay and microphone edits, the source radios, "Log Scale", "Calculate
// Frequency Response" and "Clear". Those the page has are enabled again at the sweep's end.
constexpr int32_t kFemSweepAbortId = 2548;
constexpr int32_t kFemSweepPageControls[] = {2513, 2514, 2549, 2550, 2581, 2582, 2583, 2584, 2585,
                                             2590, 2591, 2592, 2593, 2594, 2595, 2596, 2597, 2598,
                                             2542, 2552, 2543, 2545, 2556, 2557, 2576, 2575, 2546,
                                             2570, 2577, 2580};

// The page's controls (those it has) enabled or disabled; the sweep's Abort is not among them.
void EnableRoomSweepPage(plat::Hwnd page, bool enable);

// The button: with the three windows open and no sweep running, the checks (range,
// mesh, speaker slots, microphone, "My Enclosure" slots), the axis tag in word 757 of buffers
// 0-7, the solution reset, the mesh, the pressure view, the assembly, then the worker. 0 when
// the sweep started; 1 when refused (after its message, where it has one). `page` (may be
// null) has its controls disabled until the sweep ends.
int32_t StartFemSweep(plat::Hwnd page);
// "Abort": the worker ends after its point; "Process Aborted". Nothing while no sweep runs.
void AbortFemSweep();
bool FemSweepRunning();

constexpr char kFemMikeNodeText[] = "Mike Node Assigned Incorrectly";
constexpr char kFemRearQbText[] = "Rear Box Qb Must Be Above 0";
constexpr char kFemSlotCountText[] = "ONLY 4 Or 9 Nodes Allowed";
constexpr char kFemProcessAbortedText[] = "Process Aborted";

}  // namespace kv
