// The commands of the tool popups whose screens exist: the driver editor and
// data sheet, the enclosure design and optimizer screens, pen colours, the
// crossover and system plot and optimizer screens, the room models' tab
// containers and the image method's control screen, the measurement
// laboratory, help, notes and the room file, and the screen refresh after a
// project switch. Each runs the building blocks in the order of its screen:
// groups closed, single windows closed, child windows ensured or refreshed,
// the control container opened.
#include <cstdio>
#include <string>

#include "app/commands_blocks.h"
#include "app/data_sheet.h"
#include "app/pen_colours_window.h"
#include "app/startup.h"
#include "baffle/diffraction_calculator_dialog.h"
#include "baffle/front_panel_dialog.h"
#include "crossover/networks/crossover_selector.h"
#include "crossover/networks/filter_selector.h"
#include "crossover/schematic/cad_commands.h"
#include "crossover/schematic/component_palette.h"
#include "crossover/schematic/crossover_view_painter.h"
#include "crossover/schematic/dcx_link.h"
#include "crossover/schematic/network_calculators.h"
#include "crossover/solver/circuit_commands.h"
#include "data/driver_editor_page.h"
#include "data/export_commands.h"
#include "dsp/screens/advanced_linearizer_screen.h"
#include "dsp/screens/digital_equalizer_screen.h"
#include "dsp/screens/digital_filter_screen.h"
#include "dsp/screens/minimum_phase_screen.h"
#include "dsp/screens/room_correction_screen.h"
#include "dsp/screens/system_linearizer_screen.h"
#include "records/record_text.h"
#include "enclosure/screens/enclosure_calculator.h"
#include "enclosure/screens/motor_nonlinearity_dialog.h"
#include "enclosure/screens/power_compression_dialog.h"
#include "enclosure/screens/rectangular_box_calculator.h"
#include "enclosure/screens/thd_dialog.h"
#include "enclosure/screens/vent_calculator.h"
#include "enclosure/screens/vertical_resolution_dialog.h"
#include "measurement/screens/blcas_screen.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "room/fem/fem_model_clear.h"
#include "room/screens/image_method_control.h"
#include "room/del/room_model_files.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"
#include "shell/workspace_groups.h"
#include "store/global_store.h"
#include "system/screens/system_polar_dialog.h"
#include "instruments/screens/bass_processor.h"
#include "instruments/screens/non_coherence_analyser.h"
#include "instruments/screens/oscilloscope.h"
#include "instruments/screens/spectrum_analyser.h"
#include "instruments/screens/thd_analyser.h"
#include "measurement/screens/volterra_screen.h"

namespace kv {
namespace {

constexpr const char* kHelpFile = "Kelvanora_Help.CHM";
constexpr const char* kHelpMissing = "Unable To Locate Kelvanora_Help.CHM File";

using W = Workspace;

// The title names the chooser pair the DEL model shares with the
// room-correction files.
void SetRoomFileTitle() {
  const std::string name(FieldText(RoomCorrectionFileName, sizeof RoomCorrectionFileName));
  SetFrameTitleToPath(name.c_str());
}

// ---- "Driver Tools" ---------------------------------------------------------

void DriverEditor(plat::Hwnd frame) {
  DriverEditorCommand(frame);
}
void EditDriverNotes(plat::Hwnd frame) {
  EditDriverNotesCommand(frame);
}

// The data sheet always comes back at its remembered rectangle.
template <int32_t kDriver>
void ShowDriverData(plat::Hwnd) {
  SelectDataSheetDriver(kDriver);
  CloseWindows({kWinDriverCharacteristics});
  CreateDriverCharacteristicsWindow();
}

// ---- "Enclosure Tools" --------------------------------------------------------

void EnclosureDesign(plat::Hwnd) {
  CloseGroups({W::Cad, W::System, W::Dsp, W::Measurement});
  CloseWindows({kWinEnclosureDiffraction, kWinDiffractionCalculator, kWinManualDiffractionEntry,
                kWinEnclosureOptimizer, kWinEnclosureOptimizationBox, kWinDriverEditor,
                kWinTransferFunction, kWinTabEditorControl});
  RefreshWindow(kWinEnclosureTimeDomain);
  RefreshWindow(kWinEnclosureDesign);
  OpenContainer(kTabEnclosureControl);
}

void EnclosureOptimization(plat::Hwnd) {
  CloseGroups({W::Cad, W::System, W::Measurement});
  CloseWindows({kWinEnclosureDesign, kWinEnclosureTimeDomain, kWinTabEnclosureControl,
                kWinTabEditorControl, kWinDriverEditor, kWinTransferFunction});
  EnsureWindow(kWinEnclosureOptimizer);
  OpenContainer(kTabEnclosureOptimization);
}

// "Vent/PR Dimensions/Box FEM": the vent calculator; an open enclosure container is made
// again so that its pages show what the calculator stored.
void VentDimensions(plat::Hwnd frame) {
  CloseGroups({W::Cad, W::System, W::Measurement});
  ShowVentCalculator(frame);
  plat::UpdateWindow(frame);
  if (!IsOpen(kWinTabEnclosureControl)) return;
  CloseWindows({kWinTabEnclosureControl});
  OpenContainer(kTabEnclosureControl, 588);
}

void EnclosureShapes(plat::Hwnd frame) {
  CloseGroups({W::Cad, W::System, W::Measurement, W::Dsp});
  ShowEnclosureCalculator(frame);
  plat::UpdateWindow(frame);
}

// "Power Compression/Rgen", "Non-Linear Motor" and "Total Harmonic Distortion, THD": the
// driver's thermal and motor dialogs.
template <int32_t (*kShow)(plat::Hwnd)>
void DriverModelDialog(plat::Hwnd frame) {
  CloseGroups({W::Cad, W::System, W::Measurement, W::Dsp});
  kShow(frame);
  plat::UpdateWindow(frame);
}

void RectangularBox(plat::Hwnd frame) {
  OpenRectangularBoxCalculator(frame);
  plat::UpdateWindow(frame);
}

// "Front Baffle Design / Diffraction": the plot window and the calculator.
void FrontBaffleDesign(plat::Hwnd) {
  CloseGroups({W::Cad, W::System, W::Measurement, W::Driver, W::Dsp});
  EnsureWindow(kWinEnclosureDiffraction);
  OpenDiffractionCalculator();
}

void PenColours(plat::Hwnd) {
  RunPenColoursCommand();
}

// "Scale Resolution + Pin": the enclosure plots' scale dialog, then every window that draws by
// those scales repaints.
void ScaleResolution(plat::Hwnd frame) {
  RunVerticalResolutionDialog(frame);
  plat::UpdateWindow(frame);
  for (const int32_t id : {kWinDriverEditor, kWinEnclosureTimeDomain, kWinEnclosureDesign,
                           kWinEnclosureDiffraction, kWinTilt, kWinBlCasParameters})
    InvalidateIfOpen(id);
}

// ---- "Crossover Design" ---------------------------------------------------------

// "DCX2496 Defaults" and "Synch DCX2496 to MC": the processor over the serial port.
void Dcx2496Defaults(plat::Hwnd) {
  RunDcx2496DefaultsCommand();
}

void SyncDcx2496(plat::Hwnd) {
  RunDcx2496SyncCommand();
}

// The network calculators, owned by the schematic window (none when it is closed).
template <int32_t (*kOpen)(plat::Hwnd)>
void NetworkCalculator(plat::Hwnd frame) {
  kOpen(WindowHandle(kWinCadEditor));
  plat::UpdateWindow(frame);
}

// "CAD Schematic Editor": the schematic window and its component palette.
void CadSchematicEditor(plat::Hwnd) {
  CloseGroups({W::Driver, W::Measurement, W::System, W::Dsp});
  CloseWindows({kWinDigiEqualizer, kWinDigitalEqualizerDesign, kWinDigiFilter,
                kWinDigitalFilterDesign, kWinCadOptimizer});
  EnsureWindow(kWinCadEditor);
  OpenComponentPalette();
}

void CadFrequencyTimeDomain(plat::Hwnd) {
  CloseGroups({W::Driver, W::System, W::Measurement, W::Dsp});
  CloseWindows({kWinDigiEqualizer, kWinDigitalEqualizerDesign, kWinDigiFilter,
                kWinDigitalFilterDesign, kWinOptimization, kWinCadOptimizer, kWinCadTimeDomain});
  RefreshWindow(kWinCadEditor);
  RefreshWindow(kWinCadFrequencyDomain);
  OpenContainer(kTabCadPlotControl);
}

// "Plotting Scale Resolution": the shared scale dialog, then every plot window that draws by
// its scales repaints, the THD/IMD analyser's dB strip and distortion plot last.
void PlottingScaleResolution(plat::Hwnd frame) {
  RunCadScalesDialog(frame);
  for (const int32_t number :
       {9, 51, 11, 5, 10, 13, 14, 15, 25, 29, 64, 67, 31, 46, 35, 57, 58, 44, 65, 66, 71})
    if (const int32_t id = ChildWindowIdOfNumber(number); id >= 0) InvalidateIfOpen(id);
  RedrawThdScalesIfOpen();
}

void CrossoverOptimizer(plat::Hwnd) {
  CloseGroups({W::Driver, W::System, W::Measurement, W::Dsp});
  CloseWindows({kWinDigiEqualizer, kWinDigitalEqualizerDesign, kWinDigiFilter,
                kWinDigitalFilterDesign, kWinCadPlotControl, kWinCadTimeDomain,
                kWinCadFrequencyDomain, kWinZoom});
  RefreshWindow(kWinCadEditor);
  RefreshWindow(kWinCadOptimizer);
  // The plot clear of the palette where it hides least of the schematic; the control beside it.
  PlaceChildLeastOver(kWinCadOptimizer, {kWinComponentCadSelection}, {kWinCadEditor});
  OpenContainer(kTabOptimization);
}

// "Digital Filter (DF)": the design window beside the schematic, and the screen (brought to the
// front when it is open: its stream and settings are the program's).
void DigitalFilterCommand(plat::Hwnd) {
  CloseGroups({W::Driver, W::System, W::Measurement, W::Dsp});
  CloseWindows({kWinDigiEqualizer, kWinDigitalEqualizerDesign, kWinCadOptimizer,
                kWinCadPlotControl, kWinCadFrequencyDomain, kWinZoom, kWinCadTimeDomain,
                kWinOptimization});
  RefreshWindow(kWinCadEditor);
  RefreshWindow(kWinDigitalFilterDesign);
  PlaceChildLeastOver(kWinDigitalFilterDesign, {kWinComponentCadSelection}, {kWinCadEditor});
  BringToTop(kWinDigitalFilterDesign);
  OpenDigitalFilterScreen();
}

// "Digital Equalizer (DE)": the equalizer's design window beside the schematic, and its screen
// (brought to the front when it is open).
void DigitalEqualizerCommand(plat::Hwnd) {
  CloseGroups({W::Driver, W::System, W::Measurement, W::Dsp});
  CloseWindows({kWinDigiFilter, kWinDigitalFilterDesign, kWinCadOptimizer, kWinCadPlotControl,
                kWinCadFrequencyDomain, kWinZoom, kWinCadTimeDomain, kWinOptimization});
  EnsureWindow(kWinCadEditor);
  RefreshWindow(kWinDigitalEqualizerDesign);
  PlaceChildLeastOver(kWinDigitalEqualizerDesign, {kWinComponentCadSelection}, {kWinCadEditor});
  BringToTop(kWinDigitalEqualizerDesign);
  OpenDigitalEqualizerScreen();
}

// ---- "System Tools" ---------------------------------------------------------------

// The crossover plot and optimizer windows, the digital filter and equalizer
// windows and the room models' windows: the system screens close them all.
void CloseCrossoverDspAndRoomWindows() {
  CloseWindows({kWinCadPlotControl,
                kWinCadFrequencyDomain,
                kWinZoom,
                kWinCadTimeDomain,
                kWinDigiEqualizer,
                kWinDigitalEqualizerDesign,
                kWinDigiFilter,
                kWinDigitalFilterDesign,
                kWinCadOptimizer,
                kWinOptimization,
                kWinTabFemControl,
                kWinFemFloorPlan,
                kWinFemWireMesh,
                kWinFemSolidModel,
                kWinFemFrequencyResponse,
                kWinTabDelControl,
                kWinDelaunayFloorMesh,
                kWinDelaunayFloorPlan,
                kWinDelaunayModes,
                kWinDelaunayFrequencyResponse});
}

// The system screens close everything of the crossover, digital filter,
// polar and room screens that is not theirs: first what both close, then
// (by the caller) the other system screen's windows.
void CloseForSystemScreen() {
  CloseGroups({W::Driver, W::Measurement, W::Dsp});
  CloseWindows({kWinSystemPolar, kWinSystemPolarPlots});
  CloseCrossoverDspAndRoomWindows();
}

void SystemFrequencyTimeDomain(plat::Hwnd) {
  CloseForSystemScreen();
  CloseWindows({kWinSystemCadOptimizer, kWinImageMethodAnalyser, kWinCornerLocation,
                kWinSystemTimeDomain, kWinSystemOptimization});
  OpenContainer(kTabSystemPlotControl);
  EnsureWindow(kWinSystemFrequencyDomain);
  if (!IsOpen(kWinCadEditor)) return;
  // With the schematic open the front panel comes along.
  CloseWindows({kWinComponentCadSelection});
  OpenFrontPanelLayout();
  RefreshWindow(kWinFrontRotation);
  BringToTop(kWinCadEditor);
  BringToTop(kWinSystemFrequencyDomain);
}

// "Front Panel Layout": the 3-D view and the layout dialog, made again.
void FrontPanelLayout(plat::Hwnd) {
  CloseGroups({W::Driver, W::Cad, W::Measurement, W::Dsp});
  CloseWindows({kWinTabFemControl, kWinFemFloorPlan, kWinFemWireMesh, kWinFemSolidModel,
                kWinFemFrequencyResponse, kWinTabDelControl, kWinDelaunayFloorMesh,
                kWinDelaunayFloorPlan, kWinDelaunayModes, kWinDelaunayFrequencyResponse,
                kWinImageMethodAnalyser, kWinCornerLocation});
  EnsureWindow(kWinFrontRotation);
  OpenFrontPanelLayout();
  BringToTop(kWinSystemCadOptimizer);
}

// "System Polar Plots": the "Polar Plots" dialog, the polar window and the polar views its
// "Show" boxes ask for.
void SystemPolarPlots(plat::Hwnd) {
  CloseGroups({W::Driver, W::Measurement, W::Dsp});
  CloseWindows({kWinSystemPlotControl});
  CloseCrossoverDspAndRoomWindows();
  CloseWindows({kWinSystemCadOptimizer, kWinImageMethodAnalyser, kWinCornerLocation,
                kWinSystemTimeDomain, kWinSystemFrequencyDomain, kWinSystemOptimization});
  OpenSystemPolarDialog();
  EnsureWindow(kWinSystemPolarPlots);
  // The views the command draws into, made or painted again, and brought to the front.
  constexpr int32_t kViews[] = {kWinHorizontalPolar, kWinVerticalPolar, kWinBalloonRotation};
  for (int32_t flag = 0; flag < 3; flag++) {
    if (SystemPolarShowFlags[flag] != 1) continue;
    RefreshWindow(kViews[flag]);
    BringToTop(kViews[flag]);
  }
  KeepPolarDialogOffHorizontalView();
  // A front panel dialog left open gives way to the polar windows.
  MoveDialogClearOf(kWinFrontPanelLayout, {kWinSystemPolar, kWinSystemPolarPlots,
                                           kWinHorizontalPolar, kWinVerticalPolar});
}

void SystemOptimizer(plat::Hwnd) {
  CloseForSystemScreen();
  CloseWindows({kWinSystemFrequencyDomain, kWinSystemTimeDomain, kWinSystemPlotControl,
                kWinImageMethodAnalyser, kWinCornerLocation});
  OpenContainer(kTabSystemOptimization);
  EnsureWindow(kWinSystemCadOptimizer);
}

void EditProjectNotes(plat::Hwnd frame) {
  EditProjectNotesCommand(frame);
}

// ---- "Room/Car Acoustics" ---------------------------------------------------------

// "Room Image Method": the control screen made once, the analyser window ensured (so the
// command also brings back an analyser the user has closed).
void RoomImageMethod(plat::Hwnd) {
  CloseGroups({W::Driver, W::Cad, W::Measurement, W::Dsp});
  CloseWindows({kWinTilt, kWinFrontPanelLayout, kWinSystemFrequencyDomain, kWinSystemTimeDomain,
                kWinSystemPlotControl, kWinSystemOptimization, kWinSystemCadOptimizer,
                kWinTabFemControl, kWinFemFloorPlan, kWinFemWireMesh, kWinFemSolidModel,
                kWinFemFrequencyResponse, kWinTabDelControl, kWinDelaunayFloorMesh,
                kWinDelaunayFloorPlan, kWinDelaunayModes, kWinDelaunayFrequencyResponse});
  OpenImageMethodControl();
  EnsureWindow(kWinImageMethodAnalyser);
}

// The room models' screens stand on the matrices taken at start-up: without them the
// commands show the allocation's step code and open nothing.
bool RoomModelsAllocated() {
  if (RoomModelAllocationCode == 0) return true;
  char text[64];
  std::snprintf(text, sizeof text, kRoomAllocationMessage, RoomModelAllocationCode);
  WarnFromFrame(text);
  return false;
}

// The process controls give way to the views their pages draw into: clear of the floor plan (it
// is drawn on with the mouse; the DEL control of its modes too) where the screen has room, over
// as little of the others as it can;
// where it would still cover one, a view that can stand clear of it moves aside.
void KeepFemViewsInView() {
  PlaceControlAmongViews(kWinTabFemControl, {kWinFemFloorPlan},
                         {kWinFemWireMesh, kWinFemSolidModel, kWinFemFrequencyResponse});
}

void KeepDelViewsInView() {
  PlaceChildrenApart(kWinDelaunayFloorPlan, {kWinDelaunayModes, kWinDelaunayFrequencyResponse});
  PlaceControlAmongViews(kWinTabDelControl, {kWinDelaunayFloorPlan, kWinDelaunayModes},
                         {kWinDelaunayFloorMesh, kWinDelaunayFrequencyResponse});
}

// The title names the last DEL or room-correction file (empty before any). The two models
// share the matrices, so the FEM model is emptied first.
void RoomDel3d(plat::Hwnd) {
  if (!RoomModelsAllocated()) return;
  CloseGroups({W::Driver, W::Cad, W::Measurement, W::System, W::Dsp});
  ClearFemModel();
  EnsureWindow(kWinDelaunayFloorMesh);
  EnsureWindow(kWinDelaunayModes);
  EnsureWindow(kWinDelaunayFloorPlan);
  EnsureWindow(kWinDelaunayFrequencyResponse);
  // The plan is drawn on: it stands above the views it overlaps.
  BringToTop(kWinDelaunayFloorPlan);
  OpenContainer(kTabDelControl);
  KeepDelViewsInView();
  SetRoomFileTitle();
}

void RoomFem3d(plat::Hwnd) {
  if (!RoomModelsAllocated()) return;
  CloseGroups({W::Driver, W::Cad, W::Measurement, W::System, W::Dsp});
  EnsureWindow(kWinFemFloorPlan);
  EnsureWindow(kWinFemWireMesh);
  EnsureWindow(kWinFemSolidModel);
  EnsureWindow(kWinFemFrequencyResponse);
  // The plan is drawn on: it stands above the two 3-D views (the control, where the screen has
  // no room for it below the plan, moves the plan aside over the wire-mesh view). The response
  // window keeps its title bar above the plan's bottom edge, as they open.
  BringToTop(kWinFemFloorPlan);
  BringToTop(kWinFemFrequencyResponse);
  OpenContainer(kTabFemControl);
  KeepFemViewsInView();
}

// The models' screens after a file replaced the record: the windows repainted and an open
// container made again, so that its pages read the new record.
void ShowLoadedRoomModel(std::initializer_list<int32_t> windows, int32_t container,
                         TabContainerId tabs) {
  for (const int32_t id : windows) RefreshWindow(id);
  CloseWindows({container});
  OpenContainer(tabs);
}

// "Open DEL File": on a loaded file what "Room/House DEL 3D" does. Emptying the FEM model
// clears its corner of the shared matrices, so the file's tables are applied again after it.
void OpenDelFile(plat::Hwnd frame) {
  if (!RoomModelsAllocated()) return;
  const int32_t loaded = ChooseAndOpenDelFile(frame, RoomCorrectionFileName, RoomCorrectionFileTitle);
  plat::UpdateWindow(frame);
  if (loaded != 1) return;
  CloseGroups({W::Driver, W::Cad, W::Measurement, W::System, W::Dsp});
  ClearFemModel();
  ApplyDelFile();
  ShowLoadedRoomModel({kWinDelaunayFloorMesh, kWinDelaunayModes, kWinDelaunayFloorPlan,
                       kWinDelaunayFrequencyResponse},
                      kWinTabDelControl, kTabDelControl);
  BringToTop(kWinDelaunayFloorPlan);
  KeepDelViewsInView();
  SetRoomFileTitle();
}

void SaveDelFile(plat::Hwnd frame) {
  if (!RoomModelsAllocated()) return;
  if (ChooseAndSaveDelFile(frame, RoomCorrectionFileName, RoomCorrectionFileTitle) != 1) return;
  SetRoomFileTitle();
}

void OpenFemFile(plat::Hwnd frame) {
  if (!RoomModelsAllocated()) return;
  const int32_t loaded = ChooseAndOpenFemFile(frame, FemFileName, FemFileTitle);
  plat::UpdateWindow(frame);
  if (loaded != 1) return;
  CloseGroups({W::Driver, W::Cad, W::System, W::Measurement, W::Dsp});
  ShowLoadedRoomModel(
      {kWinFemFloorPlan, kWinFemWireMesh, kWinFemSolidModel, kWinFemFrequencyResponse},
      kWinTabFemControl, kTabFemControl);
  KeepFemViewsInView();
  SetFrameTitleToPath(FemFileName);
}

void SaveFemFile(plat::Hwnd frame) {
  if (!RoomModelsAllocated()) return;
  if (ChooseAndSaveFemFile(frame, FemFileName, FemFileTitle) != 1) return;
  SetFrameTitleToPath(FemFileName);
}

// ---- "Mervane" ---------------------------------------------------------------------

void MeasurementSystems(plat::Hwnd) {
  CloseGroups({W::Driver, W::Cad, W::System, W::Dsp});
  CloseWindows({kWinTsFrequencyDomain, kWinBlCasParameters, kWinVolterra, kWinThdAnalog,
                kWinOscilloscope, kWinSpectrumAnalyser, kWinNonCoherenceAnalyser, kWinInverseHbt});
  OpenContainer(kTabMlsControl);
}

// The oscilloscope's own streams stop in its destruction when another screen closes it.
void TwoChannelCro(plat::Hwnd) {
  CloseGroups({W::Driver, W::Cad, W::System, W::Dsp, W::Measurement});
  OpenOscilloscope();
}

// The analyser's own streams stop in its destruction when another screen closes it.
void SpectrumAnalyserCommand(plat::Hwnd) {
  CloseGroups({W::Driver, W::Cad, W::System, W::Dsp, W::Measurement});
  OpenSpectrumAnalyser();
}

// The THD/IMD analyser's devices stop in its destruction when another screen closes it.
void ThdAnalyserCommand(plat::Hwnd) {
  CloseGroups({W::Driver, W::Cad, W::System, W::Dsp, W::Measurement});
  OpenThdAnalyser();
}

// The bass processor stops its devices and drops its take in its destruction.
void BassProcessorCommand(plat::Hwnd) {
  CloseGroups({W::Driver, W::Cad, W::System, W::Dsp, W::Measurement});
  OpenBassProcessor();
}

// The Volterra screen measures through the sound card: nothing else may hold it.
void NonLinearParameters1(plat::Hwnd) {
  CloseGroups({W::Driver, W::Cad, W::System, W::Dsp});
  // The rest of the measurement group (the MLS pages, the instruments) goes; an open Volterra
  // screen stays as it is.
  for (int32_t id : WorkspaceMembers(W::Measurement))
    if (id != kWinVolterra) CloseWindows({id});
  OpenVolterraScreen();
}

// The analyser's own streams stop and its delay lines go in its destruction when another screen
// closes it.
void NonCoherenceCommand(plat::Hwnd) {
  CloseGroups({W::Driver, W::Cad, W::System, W::Dsp, W::Measurement});
  OpenNonCoherenceAnalyser();
}

// "Non-linear Parameters II": the BL/Cas screen beside the measurement windows; the instruments
// give it the sound card.
void NonLinearParameters2(plat::Hwnd) {
  CloseGroups({W::Driver, W::Cad, W::System, W::Dsp});
  CloseWindows({kWinOscilloscope, kWinThdAnalog, kWinSpectrumAnalyser, kWinNonCoherenceAnalyser});
  OpenBlCasParameters();
}

// "Minimum Phase": the screen beside the measurement windows it reads.
void MinimumPhase(plat::Hwnd) {
  CloseGroups({W::Driver, W::Cad, W::System, W::Dsp});
  OpenMinimumPhaseScreen();
}

// ---- "User Help" -------------------------------------------------------------------

void Help(plat::Hwnd frame) {
  const std::string path = std::string(FieldText(BaseDirectory, sizeof BaseDirectory)) + kHelpFile;
  CopyFieldText(PathBuffer, sizeof PathBuffer, path);
  if (plat::HelpFileExists(path) && plat::OpenWithViewer(path)) return;
  plat::MessageBox(frame, kHelpMissing, kFrameMessageTitle, plat::MbIcon::None);
}

// ---- "DSP Tools" -------------------------------------------------------------------

// The room plot and its control screen, each made where absent.
void ShowRoomCorrection() {
  if (WindowHandle(kWinRoomCorrectionPlot) == nullptr) CreateRoomCorrectionWindow();
  OpenRoomCorrectionScreen();
}

// "Digital Room Correction": the other groups and the room group itself closed (a running
// player stops), then the plot and the screen made anew.
void DigitalRoomCorrection(plat::Hwnd) {
  CloseGroups({W::Driver, W::Cad, W::System, W::Measurement, W::Dsp});
  ShowRoomCorrection();
}

// An open screen stays as it is (its edits keep what they show); the file's name goes into
// the title.
void OpenRoomFile(plat::Hwnd frame) {
  if (OpenRoomFileCommand(frame) != 1) return;
  CloseGroups({W::Driver, W::Cad, W::System, W::Measurement});
  ShowRoomCorrection();
  SetRoomFileTitle();
}

void SaveRoomFile(plat::Hwnd frame) {
  if (SaveRoomFileCommand(frame) != 1) return;
  SetRoomFileTitle();
}

// "System Phase Linearizer": the other groups closed, the screen made where absent.
void SystemPhaseLinearizer(plat::Hwnd) {
  CloseGroups({W::Driver, W::Cad, W::System, W::Measurement});
  OpenSystemLinearizerScreen();
}

// "Advanced System Phase Linearizer": the other groups closed, the screen made where absent.
void AdvancedPhaseLinearizer(plat::Hwnd) {
  CloseGroups({W::Driver, W::Cad, W::System, W::Measurement});
  OpenAdvancedLinearizerScreen();
}

constexpr CommandAction kToolActions[] = {
    {cmd::kDriverEditor, DriverEditor},
    {cmd::kEditDriverNotes, EditDriverNotes},
    {cmd::kShowWooferData, ShowDriverData<0>},
    {cmd::kShowUpperBassData, ShowDriverData<1>},
    {cmd::kShowMidrangeData, ShowDriverData<2>},
    {cmd::kShowTweeterData, ShowDriverData<3>},
    {cmd::kShowSuperTweeterData, ShowDriverData<4>},
    {cmd::kShowDefaultDriverData, ShowDriverData<5>},
    {cmd::kEnclosureDesign, EnclosureDesign},
    {cmd::kEnclosureOptimization, EnclosureOptimization},
    {cmd::kFrontBaffleDesign, FrontBaffleDesign},
    {cmd::kVentDimensions, VentDimensions},
    {cmd::kEnclosureShapes, EnclosureShapes},
    {cmd::kRectangularBox, RectangularBox},
    {cmd::kPowerCompression, DriverModelDialog<ShowTemperatureData>},
    {cmd::kNonLinearMotor, DriverModelDialog<ShowNonLinearityData>},
    {cmd::kTotalHarmonicDistortion, DriverModelDialog<ShowTHDData>},
    {cmd::kPenColours, PenColours},
    {cmd::kScaleResolution, ScaleResolution},
    {cmd::kClearCad, ClearCadCommand},
    {cmd::kClearAllData, ClearAllDataCommand},
    {cmd::kBuiltInFilter, BuiltInFilterCommand},
    {cmd::kBuiltInCrossover, BuiltInCrossoverCommand},
    {cmd::kTwoWayBlock, TpTwoWayBlockCommand},
    {cmd::kResistiveLPad, NetworkCalculator<ShowLPadEntry>},
    {cmd::kZobelNetwork, NetworkCalculator<ShowZobelEntry>},
    {cmd::kParallelNotch, NetworkCalculator<ShowNotchEntry>},
    {cmd::kBumpCompensation, NetworkCalculator<ShowBumpEntry>},
    {cmd::kLatticeNetwork, NetworkCalculator<ShowLatticeEntry>},
    {cmd::kUseE12Series, UseE12SeriesCommand},
    {cmd::kUseE24Series, UseE24SeriesCommand},
    {cmd::kSaveCircuit, SaveCircuitCommand},
    {cmd::kLoadCircuit, LoadCircuitCommand},
    {cmd::kCadSchematicEditor, CadSchematicEditor},
    {cmd::kDcx2496Defaults, Dcx2496Defaults},
    {cmd::kSyncDcx2496, SyncDcx2496},
    {cmd::kCadFrequencyTimeDomain, CadFrequencyTimeDomain},
    {cmd::kPlottingScaleResolution, PlottingScaleResolution},
    {cmd::kCrossoverOptimizer, CrossoverOptimizer},
    {cmd::kDigitalFilter, DigitalFilterCommand},
    {cmd::kDigitalEqualizer, DigitalEqualizerCommand},
    {cmd::kFrontPanelLayout, FrontPanelLayout},
    {cmd::kSystemPolarPlots, SystemPolarPlots},
    {cmd::kSystemFrequencyTimeDomain, SystemFrequencyTimeDomain},
    {cmd::kSystemOptimizer, SystemOptimizer},
    {cmd::kEditProjectNotes, EditProjectNotes},
    {cmd::kRoomImageMethod, RoomImageMethod},
    {cmd::kRoomDel3d, RoomDel3d},
    {cmd::kRoomFem3d, RoomFem3d},
    {cmd::kOpenDelFile, OpenDelFile},
    {cmd::kSaveDelFile, SaveDelFile},
    {cmd::kOpenFemFile, OpenFemFile},
    {cmd::kSaveFemFile, SaveFemFile},
    {cmd::kMeasurementSystems, MeasurementSystems},
    {cmd::kTwoChannelCro, TwoChannelCro},
    {cmd::kSpectrumAnalyser, SpectrumAnalyserCommand},
    {cmd::kAnalogNonCoherence, NonCoherenceCommand},
    {cmd::kAnalogThdImd, ThdAnalyserCommand},
    {cmd::kBassProcessor, BassProcessorCommand},
    {cmd::kNonLinearParameters1, NonLinearParameters1},
    {cmd::kNonLinearParameters2, NonLinearParameters2},
    {cmd::kMinimumPhase, MinimumPhase},
    {cmd::kKelvanoraHelp, Help},
    {cmd::kDigitalRoomCorrection, DigitalRoomCorrection},
    {cmd::kOpenRoomFile, OpenRoomFile},
    {cmd::kSaveRoomFile, SaveRoomFile},
    {cmd::kSystemPhaseLinearizer, SystemPhaseLinearizer},
    {cmd::kAdvancedPhaseLinearizer, AdvancedPhaseLinearizer},
};

}  // namespace

std::span<const CommandAction> ToolCommandActions() {
  return kToolActions;
}

}  // namespace kv
