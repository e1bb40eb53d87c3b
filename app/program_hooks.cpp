// The composition root's hooks: what the shell's window machinery needs of
// the program above it (the tables that name every subsystem's screens, the
// frame's own steps, the windows of the shell's own screens), installed
// before the first window class is registered.
#include "app/program_hooks.h"

#include "app/child_procs.h"
#include "app/commands.h"
#include "app/pen_colours_window.h"
#include "app/preferences_window.h"
#include "app/shutdown.h"
#include "app/tab_containers.h"
#include "baffle/baffle_edges.h"
#include "baffle/diffraction_sums.h"
#include "baffle/front_panel_dialog.h"
#include "crossover/networks/filter_selector.h"
#include "crossover/networks/reference_generators.h"
#include "crossover/plots/cad_freq_plots_page.h"
#include "crossover/plots/live_resolve.h"
#include "store/cad_store.h"
#include "crossover/plots/time_response.h"
#include "crossover/schematic/cad_commands.h"
#include "crossover/schematic/cad_group_ops.h"
#include "crossover/schematic/component_value_dialogs.h"
#include "crossover/schematic/crossover_view_painter.h"
#include "crossover/schematic/group_component_editor.h"
#include "crossover/schematic/value_stepping.h"
#include "crossover/solver/circuit_file_dialog.h"
#include "crossover/solver/driver_spl_solve.h"
#include "data/file_chooser_setup.h"
#include "dsp/screens/digital_filter_screen.h"
#include "dsp/screens/phase_fit_strip.h"
#include "data/export_curves.h"
#include "data/file_commands.h"
#include "data/driver_plot_mapping.h"
#include "data/impedance_model_page.h"
#include "enclosure/screens/dipole_polar_painter.h"
#include "enclosure/solver/enclosure_dispatcher.h"
#include "enclosure/solver/impedance_models.h"
#include "enclosure/screens/vertical_resolution_dialog.h"
#include "measurement/processing/blcas_fit.h"
#include "measurement/screens/blcas_screen.h"
#include "measurement/processing/csd_decay.h"
#include "measurement/processing/ess_run.h"
#include "measurement/processing/impulse_to_spl.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_cycle.h"
#include "instruments/signal/instrument_settings.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/sweep_range.h"
#include "platform/window.h"
#include "records/record_text.h"
#include "room/del/del_wedge_box.h"
#include "room/fem/fem_enclosure_solve.h"
#include "room/fem/fem_progress.h"
#include "room/fem/room_sweep.h"
#include "room/image/room_only_run.h"
#include "room/del/room_file_filters.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/program_placement.h"
#include "shell/tab_pages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_history.h"
#include "system/solver/system_response.h"
#include "system/screens/balloon_sweep.h"
#include "system/screens/polar_views.h"
#include "system/screens/system_freq_plots_page.h"
#include "system/screens/system_polar_dialog.h"

namespace kv {
namespace {

// The file-chooser records, made once the frame exists.
void OnFrameCreated(plat::Hwnd frame) {
  ResetMlsSettings();
  ResetInstrumentSettings();
  SetDriverFileFilter(frame);
  SetProjectFileFilter(frame);
  SetFemFileFilter(frame);
  SetDelFileFilter(frame);
  SetRoomFileFilter(frame);
  InitCircuitFileDialog(frame);
}

// What the live re-solve of the plot windows and the time responses need of the baffle and the
// system solver: the outline check, the grid copied into the diffraction sums' frequency table
// and the drivers divided by (and multiplied back from) the diffraction at the listening point.
CadResolveHooks ResolveHooks() {
  CadResolveHooks h;
  h.prepare_baffle_edges = PrepareBaffleEdges;
  h.fill_diffraction_frequencies = [] {
    for (int32_t i = 0; i < kGridPoints; ++i) DiffractionFrequencyTable[i] = FrequencyGrid[i];
  };
  h.apply_listening_geometry = [](int32_t divide) { ApplyListeningGeometryToDrivers(divide); };
  h.resolve_system_plots = ReplotSystemCurves;
  h.resolve_system_polars = SweepTickedPlanes;
  return h;
}

// Plot modes 2, 4 and 5 of the crossover "Frequency" page, around its solve: the steps of the live
// re-solve, with the microphone point kept here between the two.
BafflePointBlock OffAxisPlotMicrophone{};
int32_t BeginOffAxisPlot() {
  return BeginListeningGeometrySolve(&OffAxisPlotMicrophone) ? 0 : 1;
}
void EndOffAxisPlot() {
  EndListeningGeometrySolve(OffAxisPlotMicrophone);
}

}  // namespace

void InstallProgramHooks() {
  InstallChildClassRows(ChildClassRows());
  InstallTabContainers(TabContainerTable());
  // The driver parameter editor opens clear of the driver plot's frequency axis.
  InstallPlotAxisRows(kWinDriverEditor, kDriverPlotAxisRows);
  InstallRightClickDialogs(RunCadScalesDialog, RunVerticalResolutionDialog);
  InstallChildCreator(kWinSystemPreferences, CreateSystemPreferencesWindow);
  InstallChildCreator(kWinPenColours, CreatePenColoursWindow);
  InstallComponentValueDialogs();
  InstallCadResolveHooks(ResolveHooks());
  InstallCadPlotResolver(ResolveOpenCadPlots);
  // A schematic cleared or replaced takes the plots drawn from the one before with it.
  InstallCadReplacedStep(DropCadSchematicPlots);
  InstallGroupImportSteps({EditFilter, RunFilterAlignment});
  InstallBuiltInReferenceGenerators();
  InstallOffAxisPlotSteps({BeginOffAxisPlot, EndOffAxisPlot});
  InstallDriverPathFactorHooks(
      {ComputeDriverDirectResponse, ComputeDriverDiffractedResponse, ListeningDriversRefusal});
  InstallSystemResponseSolver(SolveSystemResponse);
  InstallFrontPanelOpener([] { OpenFrontPanelLayout(); });
  EnclosureDispatch.paintDipolePolar = DrawDipolePolarTraces;
  InstallDelEnclosureBox();
  InstallFemEnclosureBox();
  InstallPhaseMethodDisplay();
  for (int32_t type = 0; type < kImpedanceModelTypeCount; ++type)
    SetImpedanceModelRoutine(type, kImpedanceModelRoutines[type]);
  // The BL/Cas fit plays the generator's tone: its frequency text as it stands.
  BlCasToneFrequency = [] { return ParseFieldNumber(InstrumentGenerator.frequencyTexts[0]); };
  // The BL/Cas screen edits the generator's first frequency as the instruments do.
  BlCasGeneratorF1Hook = [] {
    return BlCasGeneratorF1{InstrumentGenerator.frequencyTexts[0], kGeneratorTextSize,
                            &InstrumentGenerator.frequencies[0]};
  };
  LatestSystemHistoryRecord = [](int32_t kind) {
    return SystemRingLastWritten[kind == 0 ? kRingSpl : kRingImpedance];
  };
  // The exit path and the teardown report whether they ran; the frame does
  // not need to know.
  // A project opened: the polar views' level and step checks speak again at their next paint.
  InstallProjectOpenedStep(ArmPolarScaleMessage);
  InstallSchematicShownStep(ShowSchematicAsHeld);
  // The curve exports write a measurement's curves only up to the top of what it measured.
  MeasuredDriverCurvePoints = MeasuredCurvePoints;
  // A circuit loaded or a group pasted: the digital filter screen and the polar dialog, when
  // open, list it at once.
  // The same after a project made active or all data cleared: the polar dialog, when open,
  // shows the project's settings and its windows are painted from the project now held.
  CadSchematicReplacedHook = [] {
    RefillDigitalFilterTweakList();
    ShowSystemPolarAsHeld();
  };
  // The balloon sweep pumps the queue between its rows, so the frame's menu commands would run
  // inside it: they could clear the schematic or load other drivers and another geometry while
  // the sweep holds the drivers divided and the old geometry to put back. The frame drops them
  // until the sweep ends ("Abort Plots" ends it at once). The frame's close never runs inside a
  // computation that pumps the queue: the frame stops the computation and closes afterwards.
  // The image method's runs pump once per frequency: menu commands are dropped the same way,
  // and so are they while a room model's sweep runs in its worker.
  // So does an enclosure run with the brick box, whose "Cancel" on the frame is let through,
  // and every other computation that pumps the queue (the wavelet and RT60 runs, the fits, the
  // optimizers): a command of another workspace would close the screen it works in.
  InstallFrameSteps({OnFrameCreated,
                     [](plat::Hwnd frame, int32_t id) {
                       if (HandleFemProgressCommand(id)) return;
                       if (!plat::ComputationRunning() && !BalloonSweepRunning() &&
                           !ImageMethodRunning() && !FemProgressRunning() && !RoomSweepActive())
                         RunFrameCommand(frame, id);
                     },
                     [](plat::Hwnd frame) {
                       // The MLS page's kept settings go into the record saved on the way out.
                       if (MlsSettingsLoaded && PreferencesRecordPtr != nullptr)
                         PackMlsSettings(MlsSettings, *PreferencesRecordPtr);
                       if (InstrumentSettingsLoaded && PreferencesRecordPtr != nullptr)
                         PackInstrumentSettings(*PreferencesRecordPtr);
                       // So do the decay page's and the sweeps' From and To.
                       if (PreferencesRecordPtr != nullptr) {
                         PackCsdKeptSettings(CsdSettings, *PreferencesRecordPtr);
                         PackSweepRangeTexts(*PreferencesRecordPtr);
                       }
                       // A run under way ends: its buffers go with the teardown.
                       AbandonMlsRun();
                       AbandonEssRun();
                       RunExitPath(frame);
                     },
                     [] {
                       // No stream may outlive the buffers it plays and records.
                       AbandonMlsRun();
                       AbandonEssRun();
                       Teardown();
                     }});
}

}  // namespace kv
