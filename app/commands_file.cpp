// The commands of the popups "File" and "Import/Export Data" that the frame
// carries out itself: printing, the About box, the clipboard commands,
// preferences and their defaults, and the window work around the directivity,
// export and wavelet routines.
#include <string>

#include "app/commands_blocks.h"
#include "app/preferences_window.h"
#include "app/print_reports.h"
#include "app/shutdown.h"
#include "data/export_commands.h"
#include "data/file_commands.h"
#include "measurement/screens/csd_time_frequency_runs.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "shell/enter_scales.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr const char* kAboutTitle = "About Kelvanora";
constexpr const char* kAboutText =
    "Kelvanora is the property of its developers. All rights reserved.\n"
    "Release: Kelvanora 31 MME\n"
    "Platform: Linux/64bit (Qt 6)";
static_assert(sizeof(void*) == 8, "the About box names a 64-bit platform");

constexpr const char* kCopyScreenHint =
    "To Copy Any Screen/Dialogue Box to Clipboard\n\nClick RIGHT Mouse Button";

void Warn(plat::Hwnd frame, const char* text) {
  plat::MessageBox(frame, text, kFrameMessageTitle, plat::MbIcon::Warning);
}

// ---- "File" ------------------------------------------------------------------

void Print(plat::Hwnd) {
  if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, nullptr);
}

// The reports ask for their layout in the "Printout Control" dialog.
void PrintReportWithLayout(int32_t mode) {
  SetReportPrintoutDialog(RunReportPrintoutDialog);
  PrintReport(FrameWindow, mode);
}

void PrintDriver(plat::Hwnd) {
  PrintReportWithLayout(kReportDriver);
}
void PrintProjectDrivers(plat::Hwnd) {
  PrintReportWithLayout(kReportProjectDrivers);
}

void PrintSchematic(plat::Hwnd frame) {
  if (IsOpen(kWinCadEditor))
    PrintWindowCapture(WindowHandle(kWinCadEditor), nullptr);
  else
    Warn(frame, "Please Open CAD Window To Print Schematic");
}

void PrintPartsList(plat::Hwnd frame) {
  SetReportPrintoutDialog(RunReportPrintoutDialog);
  RunPrintPartsListCommand(frame, IsOpen(kWinCadEditor));
}

// The same way out as closing the frame: a run under way is stopped first.
void Exit(plat::Hwnd frame) {
  plat::SendMessage(frame, plat::Msg::Close);
}

void About(plat::Hwnd frame) {
  plat::MessageBox(frame, kAboutText, kAboutTitle, plat::MbIcon::Information);
}

void CopySelectedArea(plat::Hwnd) {
  SelectedAreaArmed = 1;
}

void CopyScreenHint(plat::Hwnd frame) {
  plat::MessageBox(frame, kCopyScreenHint, kFrameMessageTitle, plat::MbIcon::Information);
}

void OpenPreferences(plat::Hwnd) {
  CloseGroups({Workspace::Driver, Workspace::Cad, Workspace::System, Workspace::Measurement,
               Workspace::Dsp});
  RunPreferencesCommand();
}

// Only the record's defaults: the working values it writes (the window
// rectangles among them) apply from now on, and the last driver and project
// paths keep the defaults into the file written at exit.
void RestoreDefaults(plat::Hwnd) {
  if (PreferencesRecordPtr != nullptr) SetDefaultPreferences(*PreferencesRecordPtr);
}

// ---- "Import/Export Data" ------------------------------------------------------

// The directivity imports write the current driver's polar data (with "Use For CAD" its SPL
// curves too): a driver holding unsaved work is asked for first, and No changes nothing. The
// screens the import changes close once a file was chosen; a cancelled chooser closes none.
void CloseForClioDirectivity(plat::Hwnd) {
  CloseWindows({kWinEnclosureDesign, kWinEnclosureTimeDomain, kWinTabEnclosureControl,
                kWinEnclosureOptimizer, kWinEnclosureOptimizationBox, kWinTransferFunction});
  CloseGroups({Workspace::Cad, Workspace::System, Workspace::Measurement});
}

void ImportClioDirectivity(plat::Hwnd frame) {
  if (!AskBeforeReplacingDriver(frame)) return;
  ImportClioDirectivityCommand(frame, CloseForClioDirectivity);
}

void ExportDirectivity(plat::Hwnd frame) {
  ExportDirectivityCommand(frame);
}

// Once a balloon file was chosen, the screens it changes close before it is read, and the
// measurement screen then opens on its directivity page (index 9), asked for as any other
// screen asks. A cancelled chooser closes and opens nothing.
void CloseForBalloon(plat::Hwnd) {
  CloseGroups({Workspace::Driver, Workspace::Cad, Workspace::System, Workspace::Dsp});
  CloseWindows({kWinTsFrequencyDomain, kWinBlCasParameters, kWinVolterra, kWinThdAnalog,
                kWinOscilloscope, kWinSpectrumAnalyser, kWinNonCoherenceAnalyser, kWinInverseHbt});
}

void ImportBalloon(plat::Hwnd frame) {
  if (!AskBeforeReplacingDriver(frame)) return;
  if (ImportBalloonCommand(frame, CloseForBalloon) != 1) return;
  OpenContainer(kTabMlsControl);
  RequestContainerPage(kTabMlsControl, 9, MdiClientWindow);
}

void ExportSplPhase(plat::Hwnd frame) {
  ExportSplPhaseCommand(frame);
}
void ExportImpedancePhase(plat::Hwnd frame) {
  ExportImpedancePhaseCommand(frame);
}
void ExportTarget(plat::Hwnd frame) {
  ExportTargetCommand(frame);
}
void ExportAbTarget(plat::Hwnd frame) {
  ExportAbTargetCommand(frame);
}
// While the wavelet workers write the map, the files neither read nor replace it.
void SaveWavelet(plat::Hwnd frame) {
  if (WaveletAnalysisRunning()) return;
  PutWaveletSettingsForFile();
  SaveWaveletCommand(frame);
}

void OpenWavelet(plat::Hwnd frame) {
  if (WaveletAnalysisRunning()) return;
  PutWaveletSettingsForFile();
  const int32_t opened = OpenWaveletCommand(frame);
  TakeWaveletSettingsFromFile();
  if (opened == 1)
    plat::SendMessage(frame, plat::Msg::Command, plat::WParam(cmd::kMeasurementSystems), 0);
  InvalidateIfOpen(kWinWaveletSpectrogram);
}

constexpr CommandAction kFileActions[] = {
    {cmd::kPrint, Print},
    {cmd::kPrintDriver, PrintDriver},
    {cmd::kPrintProjectDrivers, PrintProjectDrivers},
    {cmd::kPrintSchematic, PrintSchematic},
    {cmd::kPrintPartsList, PrintPartsList},
    {cmd::kExit, Exit},
    {cmd::kAbout, About},
    {cmd::kCopySelectedArea, CopySelectedArea},
    {cmd::kCopyScreen, CopyScreenHint},
    {cmd::kPreferences, OpenPreferences},
    {cmd::kRestoreDefaults, RestoreDefaults},
    {cmd::kImportClioDirectivity, ImportClioDirectivity},
    {cmd::kExportDirectivity, ExportDirectivity},
    {cmd::kImportBalloon, ImportBalloon},
    {cmd::kExportSplPhase, ExportSplPhase},
    {cmd::kExportImpedancePhase, ExportImpedancePhase},
    {cmd::kExportTarget, ExportTarget},
    {cmd::kExportAbTarget, ExportAbTarget},
    {cmd::kSaveWaveletFile, SaveWavelet},
    {cmd::kOpenWaveletFile, OpenWavelet},
};

}  // namespace

std::span<const CommandAction> FileCommandActions() {
  return kFileActions;
}

}  // namespace kv
