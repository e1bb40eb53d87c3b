// The frame's directivity, export, side-file and notes commands.
#include "data/export_commands.h"

#include "data/directivity_balloon.h"
#include "data/directivity_clio_dialog.h"
#include "data/directivity_export.h"
#include "data/export_curves.h"
#include "data/side_files_dialogs.h"
#include "data/side_files_room.h"
#include "data/side_files_wavelet.h"
#include "data/target_file.h"

namespace kv {

// Connects the frame's commands to the chooser, export and notes routines. A typical command fills
// its chooser record for the frame, then runs the chooser on a name and title buffer that lives as
// long as the program, and hands the result back unchanged. Commands that share a buffer pair also
// share the last name chosen.
char ClioDirectivityFileName[kExportChooserBufferSize] = "";
char ClioDirectivityFileTitle[kExportChooserBufferSize] = "";
char DirectivityExportChooserName[kExportChooserBufferSize] = "";
char DirectivityExportChooserTitle[kExportChooserBufferSize] = "";
char BalloonFileName[kExportChooserBufferSize] = "";
char BalloonFileTitle[kExportChooserBufferSize] = "";
char WaveletFileName[kExportChooserBufferSize] = "";
char WaveletFileTitle[kExportChooserBufferSize] = "";
char RoomCorrectionFileName[kExportChooserBufferSize] = "";
char RoomCorrectionFileTitle[kExportChooserBufferSize] = "";

// The step in chosen is only passed on here; a null one is allowed, as it is the declared default.
int32_t ImportClioDirectivityCommand(plat::Hwnd frame, FileChosenStep chosen) {
  SetClioBalloonFileFilter(frame);
  return ChooseClioBalloonFiles(frame, ClioDirectivityFileName, ClioDirectivityFileTitle, chosen);
}

int32_t ExportDirectivityCommand(plat::Hwnd frame) {
  SetDirectivityExportFilter(frame);
  return ChooseAndExportDirectivity(frame, DirectivityExportChooserName,
                                    DirectivityExportChooserTitle);
}

int32_t ImportBalloonCommand(plat::Hwnd frame, FileChosenStep chosen) {
  SetBalloonFileFilter(frame);
  return ChooseAndImportBalloon(frame, BalloonFileName, BalloonFileTitle, chosen);
}

// The four curve and target exports use one buffer pair, so a name picked in this one is what the
// next of them starts from.
int32_t ExportSplPhaseCommand(plat::Hwnd frame) {
  SetDriverSplExportFilter(frame);
  return ExportDriverSplPhaseText(frame, CurveFileName, CurveFileTitle);
}

int32_t ExportImpedancePhaseCommand(plat::Hwnd frame) {
  SetDriverImpedanceExportFilter(frame);
  return ExportDriverImpedanceText(frame, CurveFileName, CurveFileTitle);
}

int32_t ExportTargetCommand(plat::Hwnd frame) {
  SetTargetFileFilter(frame);
  return ChooseAndExportTarget(frame, CurveFileName, CurveFileTitle);
}

// Same filter and buffers as the target export; only the source differs, as the values come from
// the measurement master buffer and not from an open plot window.
int32_t ExportAbTargetCommand(plat::Hwnd frame) {
  SetTargetFileFilter(frame);
  return ChooseAndExportAbTarget(frame, CurveFileName, CurveFileTitle);
}

int32_t SaveWaveletCommand(plat::Hwnd frame) {
  SetWaveletFileFilter(frame);
  return ChooseAndWriteWavelet(frame, WaveletFileName, WaveletFileTitle);
}

// Works on the buffers of the save command, so a wavelet just saved is the name offered here.
int32_t OpenWaveletCommand(plat::Hwnd frame) {
  SetWaveletFileFilter(frame);
  return ChooseAndReadWavelet(frame, WaveletFileName, WaveletFileTitle);
}

int32_t EditDriverNotesCommand(plat::Hwnd frame) {
  return RunDriverNotesDialog(frame);
}
int32_t EditProjectNotesCommand(plat::Hwnd frame) {
  return RunProjectNotesDialog(frame);
}

// No filter is set here, unlike in the wavelet commands: SetRoomFileFilter fills the room chooser
// record when the frame is created.
int32_t OpenRoomFileCommand(plat::Hwnd frame) {
  return ChooseAndOpenRoomFile(frame, RoomCorrectionFileName, RoomCorrectionFileTitle);
}

int32_t SaveRoomFileCommand(plat::Hwnd frame) {
  return ChooseAndSaveRoomFile(frame, RoomCorrectionFileName, RoomCorrectionFileTitle);
}

}  // namespace kv
