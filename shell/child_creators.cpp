// The creators of the MDI child windows and their table by child id.
#include "shell/child_creators.h"

#include <array>

#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace {

// The placeholder title a window shows until its procedure sets its own.
const char* PlaceholderTitle(int32_t id) {
  if (id == kWinEnclosureTimeDomain) return "Enclosure Time Domain";
  if (id == kWinFemSolidModel) return "Allocating Memory, Setting Internal Fields....";
  // Every id not named above falls through to this title, so a new child window works without an
  // entry of its own here.
  return "Setting Internal Fields....";
}

}  // namespace

// Creates the child window of an id from three sources: its class row (slot and scroll style), the
// geometry stored under that slot, and the placeholder title. The new handle goes into
// WindowHandleTable under the same id. No check is made for a window that already exists: a second
// call creates another and overwrites the entry of the first. EnsureChildWindow makes that check
// before it runs a creator.
plat::Hwnd CreateChildWindow(int32_t id) {
  // Tested before anything else because id indexes WindowHandleTable below and selects the class
  // row.
  if (!IsChildWindowId(id)) return nullptr;
  const ChildClassRow& row = ChildRow(id);
  // A row whose slot lies outside the geometry table has no stored place to open at, so no window
  // is created and the handle table keeps what it had.
  if (row.slot < 0 || row.slot >= kWindowGeometryCount) return nullptr;
  // Copied out of the table, so the four values passed on belong together even if the table entry
  // changes while the window is being created.
  const WindowRect r = WindowGeometryTable[row.slot];
  // The entry is assigned once CreateMdiChild has returned, so code that runs during the creation
  // cannot count on finding the new handle here. Whatever comes back is stored, a null included.
  WindowHandleTable[id] =
      plat::CreateMdiChild(MdiClientWindow, WindowHandleName(id), PlaceholderTitle(id), r.x, r.y,
                           r.width, r.height, row.scrollStyle);
  // Has to follow the assignment above, since it is given only the id and not the handle.
  KeepServedWindowClear(id);
  // Read from the table again instead of from a local, so the caller gets what the entry holds
  // after the call above.
  return WindowHandleTable[id];
}

// This creator and those that follow take no arguments, which lets kCreators hold one for each id.
// The result is 0 whether or not a window came up, so it says nothing about success: a caller that
// needs to know looks up the handle afterwards, as EnsureChildWindow does.
int32_t CreateEnclosureDesignWindow() {
  CreateChildWindow(kWinEnclosureDesign);
  return 0;
}

// Opens under its own placeholder title, which PlaceholderTitle picks by this id.
int32_t CreateEnclosureTimeDomainWindow() {
  CreateChildWindow(kWinEnclosureTimeDomain);
  return 0;
}

int32_t CreateEnclosureOptimizerWindow() {
  CreateChildWindow(kWinEnclosureOptimizer);
  return 0;
}

int32_t CreateDriverEditorWindow() {
  CreateChildWindow(kWinDriverEditor);
  return 0;
}

int32_t CreateTransferFunctionWindow() {
  CreateChildWindow(kWinTransferFunction);
  return 0;
}

int32_t CreateCadEditorWindow() {
  CreateChildWindow(kWinCadEditor);
  return 0;
}

int32_t CreateCadFrequencyDomainWindow() {
  CreateChildWindow(kWinCadFrequencyDomain);
  return 0;
}

int32_t CreateCadTimeDomainWindow() {
  CreateChildWindow(kWinCadTimeDomain);
  return 0;
}

int32_t CreateCadOptimizerWindow() {
  CreateChildWindow(kWinCadOptimizer);
  return 0;
}

int32_t CreateTiltWindow() {
  CreateChildWindow(kWinTilt);
  return 0;
}

int32_t CreateSystemFrequencyDomainWindow() {
  CreateChildWindow(kWinSystemFrequencyDomain);
  return 0;
}

int32_t CreateSystemTimeDomainWindow() {
  CreateChildWindow(kWinSystemTimeDomain);
  return 0;
}

int32_t CreateSystemCadOptimizerWindow() {
  CreateChildWindow(kWinSystemCadOptimizer);
  return 0;
}

int32_t CreateImageMethodAnalyserWindow() {
  CreateChildWindow(kWinImageMethodAnalyser);
  return 0;
}

int32_t CreateFemSolidModelWindow() {
  CreateChildWindow(kWinFemSolidModel);
  return 0;
}

// The two ids before this one in the table, kWinSystemPreferences and kWinPenColours, have no
// creator here: their entries start null and are filled through InstallChildCreator.
int32_t CreateDigitalFilterDesignWindow() {
  CreateChildWindow(kWinDigitalFilterDesign);
  return 0;
}

int32_t CreateDigitalEqualizerDesignWindow() {
  CreateChildWindow(kWinDigitalEqualizerDesign);
  return 0;
}

// Unlike its neighbours, this creator may first widen the stored geometry. With a stored width of
// 700, an MDI client 1150 or more wide (850 + 300) gives 850, while one of 1149 leaves 700. A
// stored width of 850 or more is never reduced.
int32_t CreateMlsFrequencyDomainWindow() {
  // Wide enough for its longest read-out title where the frame has room for it beside the
  // measurement control.
  constexpr int32_t kReadoutWidth = 850, kControlWidth = 300;
  // A reference, not a copy: CreateChildWindow reads the width from this table, so the change must
  // be made there. It also stays for later openings of the window.
  WindowRect& slot = WindowGeometryTable[ChildRow(kWinMlsFrequencyDomain).slot];
  // The null test comes first, so the client area is not asked for before the MDI client window
  // exists.
  if (MdiClientWindow != nullptr && slot.width < kReadoutWidth &&
      plat::GetClientRect(MdiClientWindow).Width() >= kReadoutWidth + kControlWidth)
    slot.width = kReadoutWidth;
  // Must come after the widening, because the geometry is read during this call.
  CreateChildWindow(kWinMlsFrequencyDomain);
  return 0;
}

int32_t CreateMlsImpulseResponseWindow() {
  CreateChildWindow(kWinMlsImpulseResponse);
  return 0;
}

int32_t CreateCsdFrequencyDomainWindow() {
  CreateChildWindow(kWinCsdFrequencyDomain);
  return 0;
}

int32_t CreateTsFrequencyDomainWindow() {
  CreateChildWindow(kWinTsFrequencyDomain);
  return 0;
}

int32_t CreateFemFloorPlanWindow() {
  CreateChildWindow(kWinFemFloorPlan);
  return 0;
}

int32_t CreateFemWireMeshWindow() {
  CreateChildWindow(kWinFemWireMesh);
  return 0;
}

int32_t CreateFemFrequencyResponseWindow() {
  CreateChildWindow(kWinFemFrequencyResponse);
  return 0;
}

int32_t CreateEnclosureDiffractionWindow() {
  CreateChildWindow(kWinEnclosureDiffraction);
  return 0;
}

int32_t CreateSystemPolarWindow() {
  CreateChildWindow(kWinSystemPolarPlots);
  return 0;
}

int32_t CreateDipolePolarWindow() {
  CreateChildWindow(kWinDipolePolar);
  return 0;
}

int32_t CreateCsdToneBurstWindow() {
  CreateChildWindow(kWinCsdToneBurst);
  return 0;
}

int32_t CreateDelaunayFloorPlanWindow() {
  CreateChildWindow(kWinDelaunayFloorPlan);
  return 0;
}

int32_t CreateDelaunayFloorMeshWindow() {
  CreateChildWindow(kWinDelaunayFloorMesh);
  return 0;
}

int32_t CreateDelaunayModesWindow() {
  CreateChildWindow(kWinDelaunayModes);
  return 0;
}

int32_t CreateZoomWindow() {
  CreateChildWindow(kWinZoom);
  return 0;
}

int32_t CreateRoomCorrectionWindow() {
  CreateChildWindow(kWinRoomCorrectionPlot);
  return 0;
}

int32_t CreateFilterPreviewWindow() {
  CreateChildWindow(kWinFilterPreview);
  return 0;
}

int32_t CreateCrossoverPreviewWindow() {
  CreateChildWindow(kWinCrossoverPreview);
  return 0;
}

int32_t CreateDelaunayFrequencyResponseWindow() {
  CreateChildWindow(kWinDelaunayFrequencyResponse);
  return 0;
}

int32_t CreateRt60Window() {
  CreateChildWindow(kWinRt60);
  return 0;
}

int32_t CreateDriverCharacteristicsWindow() {
  CreateChildWindow(kWinDriverCharacteristics);
  return 0;
}

int32_t CreateFrontRotationWindow() {
  CreateChildWindow(kWinFrontRotation);
  return 0;
}

int32_t CreateCepstrumAnalysisWindow() {
  CreateChildWindow(kWinCepstrumAnalysis);
  return 0;
}

int32_t CreateCepstrumEditorWindow() {
  CreateChildWindow(kWinCepstrumEditor);
  return 0;
}

int32_t CreateHorizontalPolarWindow() {
  CreateChildWindow(kWinHorizontalPolar);
  return 0;
}

int32_t CreateSpectrogramWindow() {
  CreateChildWindow(kWinSpectrogram);
  return 0;
}

int32_t CreateWaveletSpectrogramWindow() {
  CreateChildWindow(kWinWaveletSpectrogram);
  return 0;
}

int32_t CreateVerticalPolarWindow() {
  CreateChildWindow(kWinVerticalPolar);
  return 0;
}

int32_t CreateBalloonRotationWindow() {
  CreateChildWindow(kWinBalloonRotation);
  return 0;
}

int32_t CreateCsdHorizontalWindow() {
  CreateChildWindow(kWinCsdHorizontal);
  return 0;
}

int32_t CreateCsdVerticalWindow() {
  CreateChildWindow(kWinCsdVertical);
  return 0;
}

int32_t CreatePerformanceSplWindow() {
  CreateChildWindow(kWinPerformanceSpl);
  return 0;
}

// A further child window needs a creator like these and an entry in kCreators at the position of
// its id.
int32_t CreatePolarSplWindow() {
  CreateChildWindow(kWinPolarSpl);
  return 0;
}

namespace {

// Indexed directly by child id, so the order of the entries must follow the kWin values; the names
// at the right are comments and are not checked by the compiler. Entries missing at the end would
// become null without an error. A null entry means that no creator is known: index 5, for example,
// yields nullptr from ChildCreatorOf until one is installed. The array is not const because
// InstallChildCreator writes to it.
std::array<ChildCreator, kChildWindowCount> kCreators = {
    CreateEnclosureDesignWindow,            // kWinEnclosureDesign
    CreateEnclosureTimeDomainWindow,        // kWinEnclosureTimeDomain
    CreateEnclosureOptimizerWindow,         // kWinEnclosureOptimizer
    CreateDriverEditorWindow,               // kWinDriverEditor
    CreateTransferFunctionWindow,           // kWinTransferFunction
    nullptr,                                // kWinEnclosureControlClass
    CreateCadEditorWindow,                  // kWinCadEditor
    CreateCadFrequencyDomainWindow,         // kWinCadFrequencyDomain
    CreateCadTimeDomainWindow,              // kWinCadTimeDomain
    CreateCadOptimizerWindow,               // kWinCadOptimizer
    CreateTiltWindow,                       // kWinTilt
    CreateSystemFrequencyDomainWindow,      // kWinSystemFrequencyDomain
    CreateSystemTimeDomainWindow,           // kWinSystemTimeDomain
    CreateSystemCadOptimizerWindow,         // kWinSystemCadOptimizer
    CreateImageMethodAnalyserWindow,        // kWinImageMethodAnalyser
    CreateFemSolidModelWindow,              // kWinFemSolidModel
    nullptr,                                // kWinSystemPreferences, installed
    nullptr,                                // kWinPenColours, installed
    CreateDigitalFilterDesignWindow,        // kWinDigitalFilterDesign
    CreateDigitalEqualizerDesignWindow,     // kWinDigitalEqualizerDesign
    CreateMlsFrequencyDomainWindow,         // kWinMlsFrequencyDomain
    CreateMlsImpulseResponseWindow,         // kWinMlsImpulseResponse
    CreateCsdFrequencyDomainWindow,         // kWinCsdFrequencyDomain
    CreateTsFrequencyDomainWindow,          // kWinTsFrequencyDomain
    nullptr,                                // kWinTsImpulseResponse
    CreateFemFloorPlanWindow,               // kWinFemFloorPlan
    CreateFemWireMeshWindow,                // kWinFemWireMesh
    CreateFemFrequencyResponseWindow,       // kWinFemFrequencyResponse
    CreateEnclosureDiffractionWindow,       // kWinEnclosureDiffraction
    CreateSystemPolarWindow,                // kWinSystemPolarPlots
    CreateDipolePolarWindow,                // kWinDipolePolar
    CreateCsdToneBurstWindow,               // kWinCsdToneBurst
    CreateDelaunayFloorPlanWindow,          // kWinDelaunayFloorPlan
    CreateDelaunayFloorMeshWindow,          // kWinDelaunayFloorMesh
    CreateDelaunayModesWindow,              // kWinDelaunayModes
    CreateZoomWindow,                       // kWinZoom
    CreateRoomCorrectionWindow,             // kWinRoomCorrectionPlot
    CreateFilterPreviewWindow,              // kWinFilterPreview
    CreateCrossoverPreviewWindow,           // kWinCrossoverPreview
    CreateDelaunayFrequencyResponseWindow,  // kWinDelaunayFrequencyResponse
    CreateRt60Window,                       // kWinRt60
    CreateDriverCharacteristicsWindow,      // kWinDriverCharacteristics
    CreateFrontRotationWindow,              // kWinFrontRotation
    CreateCepstrumAnalysisWindow,           // kWinCepstrumAnalysis
    CreateCepstrumEditorWindow,             // kWinCepstrumEditor
    CreateHorizontalPolarWindow,            // kWinHorizontalPolar
    CreateSpectrogramWindow,                // kWinSpectrogram
    CreateWaveletSpectrogramWindow,         // kWinWaveletSpectrogram
    CreateVerticalPolarWindow,              // kWinVerticalPolar
    CreateBalloonRotationWindow,            // kWinBalloonRotation
    CreateCsdHorizontalWindow,              // kWinCsdHorizontal
    CreateCsdVerticalWindow,                // kWinCsdVertical
    CreatePerformanceSplWindow,             // kWinPerformanceSpl
    CreatePolarSplWindow,                   // kWinPolarSpl
};

}  // namespace

// Replaces whatever the entry held, so the last installation for an id wins and a null removes its
// creator. An id out of range is ignored without notice. It affects only lookups made afterwards
// through the table, not direct calls of the functions above.
void InstallChildCreator(int32_t id, ChildCreator create) {
  if (IsChildWindowId(id)) kCreators[size_t(id)] = create;
}

ChildCreator ChildCreatorOf(int32_t id) {
  // The range test precedes the cast, since a negative id turned into size_t would become a huge
  // index.
  return IsChildWindowId(id) ? kCreators[size_t(id)] : nullptr;
}

// Gives the window of an id, creating it only where no handle is recorded yet, so repeated calls
// do not open duplicates. The result is null where the id has no creator or its creator leaves no
// handle behind; callers have to allow for that.
plat::Hwnd EnsureChildWindow(int32_t id) {
  plat::Hwnd window = WindowHandle(id);
  if (window != nullptr) {
    // A window already open is asked to repaint, so that it shows current data, and is neither
    // moved nor recreated.
    plat::InvalidateWindow(window, true);
    return window;
  }
  // One test covers both an id out of range and an entry still null, as ChildCreatorOf returns
  // null for each.
  if (ChildCreator create = ChildCreatorOf(id)) create();
  // Looked up again because a creator returns a number, not a handle. An installed creator must
  // therefore leave its window's handle where WindowHandle finds it.
  return WindowHandle(id);
}

}  // namespace kv
