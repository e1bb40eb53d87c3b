// The frame's commands that run the directivity, export, side-file and notes routines: each
// sets up its chooser record and runs its chooser on the frame's buffers of that file family
// (kept between commands, so a chooser reopens on the last name). The frame calls these from
// its command dispatch and does the window work the command asks for afterwards.
#pragma once

#include <cstdint>

#include "data/driver_choosers.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kExportChooserBufferSize = 2048;

// Chooser buffers of the families (the curve exports and targets share CurveFileName and
// CurveFileTitle of data/target_file.h).
extern char ClioDirectivityFileName[kExportChooserBufferSize];
extern char ClioDirectivityFileTitle[kExportChooserBufferSize];
extern char DirectivityExportChooserName[kExportChooserBufferSize];
extern char DirectivityExportChooserTitle[kExportChooserBufferSize];
extern char BalloonFileName[kExportChooserBufferSize];
extern char BalloonFileTitle[kExportChooserBufferSize];
extern char WaveletFileName[kExportChooserBufferSize];
extern char WaveletFileTitle[kExportChooserBufferSize];
// The room-correction pair (256 characters are used, as the room chooser's record says).
extern char RoomCorrectionFileName[kExportChooserBufferSize];
extern char RoomCorrectionFileTitle[kExportChooserBufferSize];

// Each returns its chooser's or routine's result.
// The directivity imports run `chosen` (when given) once a file was chosen, before reading it.
int32_t ImportClioDirectivityCommand(plat::Hwnd frame,
                                     FileChosenStep chosen = nullptr);  // 407; result unused
int32_t ExportDirectivityCommand(plat::Hwnd frame);      // 408
int32_t ImportBalloonCommand(plat::Hwnd frame,
                             FileChosenStep chosen = nullptr);  // 409; the chooser's result
int32_t ExportSplPhaseCommand(plat::Hwnd frame);         // 501
int32_t ExportImpedancePhaseCommand(plat::Hwnd frame);   // 502
int32_t ExportTargetCommand(plat::Hwnd frame);           // 503
int32_t SaveWaveletCommand(plat::Hwnd frame);            // 504
int32_t OpenWaveletCommand(plat::Hwnd frame);            // 505; 1: open the measurement screen
int32_t ExportAbTargetCommand(plat::Hwnd frame);         // 506
int32_t EditDriverNotesCommand(plat::Hwnd frame);        // 206
int32_t EditProjectNotesCommand(plat::Hwnd frame);       // 908
// 1305 and 1306: 1 when the record was loaded or written; the frame then sets its title to
// "Kelvanora V31.0 - " and RoomCorrectionFileName (and 1305 opens the room-correction screen).
int32_t OpenRoomFileCommand(plat::Hwnd frame);
int32_t SaveRoomFileCommand(plat::Hwnd frame);

}  // namespace kv
