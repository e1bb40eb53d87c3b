// The "Your System" run. The system factor is the system solver's own: the network engine
// prepared for the room run, solved bin by bin on the driver-data grid, and the slot sum of the
// crossover's combination table, so the room shows the same system the system plots show.
#include "room/image/system_run.h"

#include <algorithm>

#include "baffle/baffle_edges.h"
#include "crossover/plots/live_resolve.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/netlist_validation.h"
#include "crossover/solver/nodal_solve.h"
#include "crossover/solver/super_elements.h"
#include "data/import_resample.h"
#include "measurement/processing/mls_settings.h"
#include "room/image/room_check.h"
#include "room/image/room_image_model.h"
#include "room/image/room_only_run.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "store/cad_store.h"
#include "system/solver/system_network.h"
#include "system/solver/system_response.h"

namespace kv {

namespace {

plat::Hwnd SystemRunOwner() {
  const plat::Hwnd analyser = ImageAnalyserWindow();
  return analyser != nullptr ? analyser : FrameWindow;
}

int32_t RefuseSystemRun(const char* text) {
  WarnUser(SystemRunOwner(), text);
  return kImageRunRefused;
}

// Some loudspeaker element names a driver slot (1..5).
bool SchematicNamesADriver() {
  for (int32_t e = 0; e < kCadMaxElements && CadElements[e]->type >= 1; ++e)
    if (CadElements[e]->type == kCadDriver && CadElements[e]->driver_kind > 0) return true;
  return false;
}

// The off-axis modes' setting around the system factor, on the grid FrequencyGrid holds: the
// baffle checked, the diffraction table filled from the grid, and in modes 2 and 4 the drivers'
// on-axis curves divided by their diffraction at the listening point. The drivers' curves and
// the microphone point of the baffle are put back when it ends, whatever the way out.
class SystemRunGeometry {
 public:
  explicit SystemRunGeometry(int32_t mode) {
    if (!ListeningGeometryMode(mode)) return;
    if (BaffleRecord == nullptr || BaffleNodeCount(*BaffleRecord) < 3) {
      RefuseSystemRun(kBaffleNotClosed);  // the baffle check refuses it without a message
      refused_ = true;
      return;
    }
    refused_ = !BeginListeningGeometrySolve(&mic_);
    begun_ = !refused_;
  }
  ~SystemRunGeometry() {
    if (begun_) EndListeningGeometrySolve(mic_);
  }
  SystemRunGeometry(const SystemRunGeometry&) = delete;
  SystemRunGeometry& operator=(const SystemRunGeometry&) = delete;
  bool refused() const { return refused_; }

 private:
  BafflePointBlock mic_{};
  bool begun_ = false;
  bool refused_ = false;
};

// FrequencyGrid holding another grid for as long as it lives.
class BorrowedFrequencyGrid {
 public:
  explicit BorrowedFrequencyGrid(const FrequencyGridArray& grid) {
    std::copy(FrequencyGrid, FrequencyGrid + kGridPoints, saved_.begin());
    std::copy(grid.begin(), grid.end(), FrequencyGrid);
  }
  ~BorrowedFrequencyGrid() { std::copy(saved_.begin(), saved_.end(), FrequencyGrid); }
  BorrowedFrequencyGrid(const BorrowedFrequencyGrid&) = delete;
  BorrowedFrequencyGrid& operator=(const BorrowedFrequencyGrid&) = delete;

 private:
  std::array<float, kGridPoints> saved_{};
};

}  // namespace

int32_t DriverDataBinAbove(const float* grid, float f) {
  const float* end = grid + kGridPoints;
  const float* above = std::upper_bound(grid, end, f);
  return above == end ? kGridPoints - 1 : int32_t(above - grid);
}

int32_t ComputeImageSystemFactor(int32_t mode, ImageSystemFactor& h) {
  const SystemNetworkMessageOwner owned(SystemRunOwner());
  const BorrowedFrequencyGrid grid(SystemFrequencyGrid());
  const SystemRunGeometry geometry(mode);
  if (geometry.refused()) return 1;
  // A refused super-element would leave a stale transfer table, and a list too long for the
  // precomputation is refused as the system solver refuses it.
  if (PrecomputeSuperElements() != 0) return 1;
  if (PrepareSystemNetwork(SystemNetworkUse::RoomImage) != 0) return 1;
  const SplCombination run = SplCombinationFor(mode);
  for (int32_t m = 0; m < kGridPoints; ++m) {
    if (SolveNetworkAtGridPoint(m) != kBinSolved) return 1;
    h[size_t(m)] = CombinedResponseAt(run, m, 1);
  }
  return 0;
}

int32_t RunImageMethodAnalyser(plat::Hwnd control, int32_t slot,
                               const float penWords[kImagePenWords], const char* legend) {
  if (ImageMethodRunning() || slot < 0 || slot >= kImageCurveBuffers ||
      ImageMethodCurveStore == nullptr || !CadTablesExist())
    return kImageRunRefused;
  if (!SchematicNamesADriver()) return RefuseSystemRun(kImageNoDriverText);
  RefreshRoomPositions();
  if (ValidateRoomAndListModes(control) == 0) return kImageRunRefused;
  if (CheckNetlist() > 0) return kImageRunRefused;
  // Modes 10 and 11 are the sound-power solves' own; the slot sum has no case for them.
  const int32_t mode = ResponsePlotMode;
  if (mode < kPlotCrossoverOnly || mode > kPlotVerticalWindow)
    return RefuseSystemRun(kSystemOptionNotImplemented);
  if (HasVariableRorL()) return RefuseSystemRun(kSystemVariableElementsRefused);
  if (NoDriverTypeNominated()) return RefuseSystemRun(kDriverTypeNotNominated);
  if (const char* refusal = PathFactorRefusal(mode, 1)) return RefuseSystemRun(refusal);

  ImageSystemFactor h;
  if (ComputeImageSystemFactor(mode, h) != 0) return kImageRunRefused;
  // Each image frequency takes the factor of the first driver-data frequency above it.
  const FrequencyGridArray driverGrid = SystemFrequencyGrid();
  std::copy(driverGrid.begin(), driverGrid.end(), LogDisplayFrequencyTable);
  const auto& imageGrid = ImageGridFrequencies();
  ImageSystemFactor perImageBin;
  for (int32_t j = 0; j < kGridPoints; ++j) {
    const int32_t m = DriverDataBinAbove(LogDisplayFrequencyTable, imageGrid[size_t(j)]);
    perImageBin[size_t(j)] = h[size_t(m)];
    if (h[size_t(m)] == std::complex<double>(0.0, 0.0))
      return RefuseSystemRun(kImageDriverDataMissingText);
  }
  return RunImageCurve(slot, penWords, legend, perImageBin.data());
}

}  // namespace kv
